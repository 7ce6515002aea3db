// The shield dome C2M3 played with its script from the program's start on the demo tree, by mouse
// and keys: the platoon finds the base, the depot and the power station, a trooper switches the
// power on, the first to reach "SS5" volunteers and walks to the shield button, Dravik
// goes through the second gate, both timers run out while the depot blows up, and the platoon
// leaves by the boat it calls with Ctrl+R; before that, Dravik's death loses the mission with its
// line and the retry brings him back where the mission stood.
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "engine/dobject/dobject.h"
#include "missions/scripts/c2m3.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "world/combat/combat.h"
#include "world/unittype/attributes.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

// Keypad 5: the camera looks straight down on the group, every way in view.
constexpr int32_t kFromAboveKey = 76;
// The longest leg of a move order, in units.
constexpr float kLeg = 30.0f;

class C2M3Playthrough : public Playthrough {
 protected:
  // The mission's own platoon in play, as scripts/run-game C2M3 puts it.
  void BeforeStart() override {
    commandLine = "";  // the script runs
    fs::copy_file(dir.file("platoons/C2M3.plt"), dir.file("platoons/inplay.plt"),
                  fs::copy_options::overwrite_existing);
  }
  static VNC2M3_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C2M3 ? SGE_TaskData<VNC2M3_STATE>(t) : nullptr;
  }
  static SPW_VECTOR At(const char* name) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(vnMISSION_Context().pNetwork, name);
    return node ? node->vCentre : SPW_VECTOR{};
  }
  void Watch() override { lines.insert(HudLine()); }
  void Landed() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
    ASSERT_NE(Script(), nullptr) << "the mission runs its script";
    frameMs = 100;
  }
  // The whole team sent towards the goal until the step is met: ` selects everybody, M and a
  // click on the ground as far towards the goal as the view shows.
  template <typename Pred>
  void MoveTeamUntil(const SPW_VECTOR& goal, Pred met, const VNUNIT* who = nullptr) {
    for (int32_t order = 0; order < 24 && !met() && !HasFatalFailure(); ++order) {
      drawn = true;
      Tap(kBackquoteKey);
      Tap(kFromAboveKey);
      for (; zoomOuts > 0; --zoomOuts) Tap(kZoomOutKey);
      const SPW_VECTOR centre = TeamCentre();
      // The team keeps its shape: for one of them to arrive, the centre goes that much beside.
      SPW_VECTOR target = goal;
      if (who) target = {goal.x + centre.x - who->vPos.x, goal.y + centre.y - who->vPos.y, goal.z};
      // A leg at most as long as the view from above reaches.
      const float dx = target.x - centre.x, dy = target.y - centre.y;
      const float d = std::sqrt(dx * dx + dy * dy), f = d > kLeg ? kLeg / d : 1.0f;
      const SPW_VECTOR leg{centre.x + f * dx, centre.y + f * dy, goal.z};
      Tap(kMKey);
      // Space brings the camera to the next group, until one shows the way.
      SPW_VECTOR clicked = centre;
      for (int32_t group = 0; group < 6 && !ClickGroundTowards(centre, leg, &clicked); ++group)
        Tap(kSpaceKey);
      // Until the step is met or the team stands about the point clicked.
      Until(
          [&] {
            const SPW_VECTOR now = TeamCentre();
            return met() || SPW_VecDist(&now, &clicked) < 4.0f;
          },
          150);
    }
  }
  static SPW_VECTOR TeamCentre() {
    SPW_VECTOR centre{};
    const std::vector<VNUNIT*> team = Team();
    for (const VNUNIT* unit : team)
      centre = {centre.x + unit->vPos.x, centre.y + unit->vPos.y, centre.z + unit->vPos.z};
    const float n = team.empty() ? 1.0f : static_cast<float>(team.size());
    return {centre.x / n, centre.y / n, centre.z / n};
  }
  // The soldier the script picked out alone sent towards the goal until the step is met.
  template <typename Pred>
  void MoveSelectedUntil(const VNUNIT* unit, const SPW_VECTOR& goal, Pred met) {
    for (int32_t order = 0; order < 6 && !met() && !HasFatalFailure(); ++order) {
      drawn = true;
      Tap(kFromAboveKey);
      Tap(kMKey);
      SPW_VECTOR clicked{};
      for (int32_t group = 0; group < 6 && !ClickGroundTowards(unit->vPos, goal, &clicked); ++group)
        Tap(kSpaceKey);
      Until(met, 200);
    }
  }
  // The time a timer takes, in frames of a second: nobody walks meanwhile.
  template <typename Pred>
  bool Wait(Pred met, int32_t most) {
    frameMs = 1000;
    const bool ok = Until(met, most);
    frameMs = 100;
    return ok;
  }
  // A blast too small to reach anyone else downs the unit.
  static void Blast(const VNUNIT* unit) {
    VNAREA_DAMAGE blast{};
    blast.vCentre = unit->vPos;
    blast.damage = {-100000.0f, -100000.0f, 0, {}, unit->vPos, {0, 0, -1}, -1, 0};
    vnCOMBAT_AreaDamage(&blast, 0.3f, 0.0f);
  }
  // The strike team's living soldiers.
  static std::vector<VNUNIT*> Team() {
    std::vector<VNUNIT*> team;
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    constexpr int32_t kEnd = VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < kEnd; ++slot)
      if (const VNPLATOON_UNIT* soldier = platoon->apUnits[slot])
        if (VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId));
            unit && !vnUNIT_IsDeadUnit(unit))
          team.push_back(unit);
    return team;
  }

  std::set<std::string> lines;
  int32_t zoomOuts = 6;  // the first order's view takes in the way ahead
};

// Dravik's death on the way loses the mission with its line; the retry brings him back where the
// mission stood, and the mission is then played to its end.
TEST_F(C2M3Playthrough, DraviksDeathLosesTheRetryGoesOnAndThePlatoonLeavesAsTheDepotBlows) {
  Landed();
  if (HasFatalFailure()) return;
  VNC2M3_STATE* s = Script();
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M3_FIND_BASE; }, 600));
  VNUNIT* dravik = vnUNITMAN_GetUnit(s->dwDravik);
  ASSERT_NE(dravik, nullptr);
  Blast(dravik);
  ASSERT_TRUE(FramesUntil([] { return MissionPanel(VNTT_MISSION_FAILED) != nullptr; }, 100));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC2M3_LINE_FAILED));
  EXPECT_EQ(s->nPhase, VN_C2M3_LOST);
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil(
      [] { return vnMISSCONT_GetPlayState() == 1 && !MissionPanel(VNTT_MISSION_FAILED); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(s->dwDravik)) << "the retry left him dead";
  ASSERT_EQ(s->nPhase, VN_C2M3_FIND_BASE);
  MoveTeamUntil(At("SS2"), [&] { return s->nPhase == VN_C2M3_FIND_DEPOT; });
  MoveTeamUntil(At("SS3"), [&] { return s->nPhase == VN_C2M3_FIND_POWER; });
  MoveTeamUntil(At("SS4"), [&] { return s->nPhase == VN_C2M3_POWERING; });
  ASSERT_EQ(s->nPhase, VN_C2M3_POWERING);
  // The power unit walks in through the gate, the gate closes behind him and the power comes on.
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M3_VOLUNTEER; }, 600));
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_POWER_GATE_CLOSED);
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M3_SS4B) != 0; }, 400)) << "he came back out";
  // The first to reach "SS5" other than Dravik volunteers; the script picks him out alone.
  MoveTeamUntil(At("SS5"), [&] { return s->nPhase >= VN_C2M3_TO_BUTTON; });
  ASSERT_GE(s->nPhase, VN_C2M3_TO_BUTTON);
  VNUNIT* volunteer = vnUNITMAN_GetUnit(s->dwVolunteer);
  ASSERT_NE(volunteer, nullptr);
  EXPECT_NE(s->dwVolunteer, s->dwDravik);
  MoveSelectedUntil(volunteer, At("SS6"), [&] { return s->nPhase == VN_C2M3_SHIELD_DOWN; });
  ASSERT_EQ(s->nPhase, VN_C2M3_SHIELD_DOWN);
  ASSERT_NE(s->pDome, nullptr);
  EXPECT_TRUE(s->bDomeFailing || (s->pDome->fFlags & SPW_DOBJ_HIDDEN)) << "the dome still stands";
  // Dravik to the second gate; the script takes him through it.
  MoveTeamUntil(At("SS7"), [&] { return (s->dwSteps & SGF_C2M3_SS7) != 0; }, dravik);
  ASSERT_TRUE(s->dwSteps & SGF_C2M3_SS7) << "Dravik never reached the second gate";
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M3_FIRST_TIMER; }, 400))
      << "Dravik at " << dravik->vPos.x << ", " << dravik->vPos.y << " gate B " << s->dwGateB;
  // The first timer; Dravik walks back out by himself.
  ASSERT_TRUE(Wait([&] { return s->nPhase == VN_C2M3_EVACUATE; }, 150));
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M3_SS7C) != 0; }, 400));
  // Everybody to the zone, the lieutenant calls the boat, the depot blows up meanwhile.
  const SPW_VECTOR zone = At("RZone");
  const SPW_VECTOR nearZone{zone.x - 24.0f, zone.y, zone.z};
  VNUNIT* lieutenant = Team().front();
  MoveTeamUntil(nearZone, [&] { return SPW_VecDist(&lieutenant->vPos, &zone) < 36.0f; }, lieutenant);
  // The lieutenant, picked out with a click, calls it.
  for (int32_t call = 0; call < 6 && !(s->dwSteps & SGF_C2M3_BOAT_LANDED); ++call) {
    drawn = true;
    Tap(kFromAboveKey);
    Pixel at{};
    if (Hover(lieutenant, &at)) {
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
    }
    CtrlTap(kRKey);
    Until([&] { return (s->dwSteps & SGF_C2M3_BOAT_LANDED) != 0; }, 100);
  }
  ASSERT_TRUE(s->dwSteps & SGF_C2M3_BOAT_LANDED) << "Ctrl+R called no boat";
  ASSERT_TRUE(Wait([&] { return s->dwDestructionSteps == 0x3fu; }, 150));
  EXPECT_EQ(s->nPhase, VN_C2M3_EVACUATE);
  MoveTeamUntil(zone, [&] { return s->nPhase == VN_C2M3_EVACUATED; });
  ASSERT_EQ(s->nPhase, VN_C2M3_EVACUATED) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 300));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t line : {VNC2M3_LINE_LANDED, VNC2M3_LINE_SS2, VNC2M3_LINE_SS3, VNC2M3_LINE_POWER_ON,
                       VNC2M3_LINE_SS5, VNC2M3_LINE_SS6, VNC2M3_LINE_TIMER, VNC2M3_LINE_EVACUATE})
    EXPECT_EQ(lines.count(vnLOCALE_GetLine(line)), 1u) << "the HUD never showed line " << line;
}

}  // namespace

}  // namespace VN_UNITY_ID
