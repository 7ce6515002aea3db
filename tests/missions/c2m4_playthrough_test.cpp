// The dam C2M4 played with its script from the program's start on the demo tree: the landing,
// the six farms made ready with their settlers, the air strip's hole found, Ferrand and his crew
// standing by; the combat engineer falling before the repairs loses the mission with its line,
// and the failure panel's retry brings him back where the mission stood. Then by mouse and keys
// to the win, Ferrand's fall and retry on the way.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m4.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tests/missions/scenario_pictures.h"
#include "tools/mkcontent/c2m4.h"
#include "tools/mkcontent/platoon.h"
#include "world/platoon/platman.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C2M4Playthrough : public PictureScenarioOf<Playthrough> {
 protected:
  // The mission's own platoon in play, as scripts/run-game puts it; the script runs.
  void BeforeStart() override {
    PictureScenarioOf<Playthrough>::BeforeStart();
    commandLine = "";
    std::filesystem::copy_file(dir.file(vnMKCONTENT_MissionPlatoonFile(VNMKCONTENT_DAM_MISSION)),
                               dir.file("platoons/inplay.plt"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  static VNC2M4_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C2M4 ? SGE_TaskData<VNC2M4_STATE>(t) : nullptr;
  }
  static VNUNIT* Engineer() {
    VNUNIT* found = nullptr;
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      if (unit->nType != VN_UNIT_TYPE_TERRAN_COMBATENG || vnUNIT_IsDeadUnit(unit)) return 1;
      *SGE_ParamPtr<VNUNIT*>(user) = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&found));
    return found;
  }
  // The team led from above towards the goal, the walker given there, until the step is met.
  template <typename Pred>
  void Reach(const SPW_VECTOR& goal, Pred met, const VNUNIT* who = nullptr) {
    for (int32_t walk = 0; walk < 4 && !met() && !HasFatalFailure(); ++walk)
      MoveTeamFromAbove(goal, met, who);
  }
  // The whole team sent after the lieutenant towards the goal until the step is met: ` selects
  // everybody, the view looks down on him, M and a click on the ground a leg on; the camera crew,
  // who follow no orders, stay where they stand.
  template <typename Pred>
  void Walk(const SPW_VECTOR& goal, Pred met) {
    const VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
    for (int32_t order = 0; lt && order < 16 && !met() && !HasFatalFailure(); ++order) {
      drawn = true;
      Tap(kBackquoteKey);
      Tap(kFromAboveKey);
      Tap(kZoomOutKey);
      Tap(kZoomOutKey);
      const float dx = goal.x - lt->vPos.x, dy = goal.y - lt->vPos.y;
      const float d = std::hypot(dx, dy), f = d > kLeg ? kLeg / d : 1.0f;
      const SPW_VECTOR leg{lt->vPos.x + f * dx, lt->vPos.y + f * dy, goal.z};
      Tap(kMKey);
      SPW_VECTOR clicked = lt->vPos;
      for (int32_t group = 0; group < 6 && !ClickGroundTowards(lt->vPos, leg, &clicked); ++group)
        Tap(kSpaceKey);
      Until([&] { return met() || SPW_VecDist(&lt->vPos, &clicked) < 4.0f; }, 150);
    }
  }
  // A soldier of the strike team who carries a grenade launcher, or null.
  static VNUNIT* Grenadier() {
    for (VNUNIT* unit : Team())
      for (const VNUNIT* w : SGE_ListRecords<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]))
        if (w->nType == VN_UNIT_TYPE_WEAPON_GRENADE_0 || w->nType == VN_UNIT_TYPE_WEAPON_GRENADE_1)
          return unit;
    return nullptr;
  }
  // The hole shelled until it blows up: the team walks from above to stand a launcher's shot off
  // it, then the grenadier, picked out with a click, gets the artillery key and a click on the
  // hole.
  template <typename Pred>
  bool ShellHole(const VNUNIT* hole, Pred down) {
    constexpr float kStandOff = 18.0f;
    for (int32_t order = 0; order < 16 && !down() && !HasFatalFailure(); ++order) {
      VNUNIT* grenadier = Grenadier();
      if (!grenadier) return false;
      const float dx = grenadier->vPos.x - hole->vPos.x, dy = grenadier->vPos.y - hole->vPos.y;
      const float d = std::max(std::hypot(dx, dy), 0.1f);
      if (d > kStandOff + 6.0f) {
        const SPW_VECTOR to{hole->vPos.x + dx / d * kStandOff, hole->vPos.y + dy / d * kStandOff,
                            hole->vPos.z};
        MoveTeamFromAbove(to, [&] { return down() || SPW_VecDist(&grenadier->vPos, &to) < 6.0f; }, grenadier);
        continue;
      }
      // The view from above takes in the hole whichever way the view faced.
      drawn = true;
      Tap(kFromAboveKey);
      Pixel at{}, holeAt{};
      if (!Hover(grenadier, &at)) {
        Tap(kSpaceKey);
        continue;
      }
      ClickAt(at);
      Tap(kFKey);
      if (!Hover(hole, &holeAt)) continue;
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      Until(down, 100);
    }
    return down();
  }
};

TEST_F(C2M4Playthrough, TheLastEngineerFallingBeforeTheRepairsLosesAndTheRetryBringsHimBack) {
  PlayingScript(VNTT_C2M4);
  if (HasFatalFailure()) return;
  VNC2M4_STATE* s = Script();
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M4_DROPSHIP_CLEAR) != 0; }, 600))
      << "the drop ship set the platoon down";
  // The picture read after the landing, with no frame drawn since the opening's black, shows the
  // mission as it is now, its ground and its HUD, not the last picture drawn long before.
  const std::optional<Picture> landed = ReadFrame();
  ASSERT_TRUE(landed);
  size_t lit = 0;
  for (size_t i = 0; i < landed->rgba.size(); i += 4)
    lit += landed->rgba[i] + landed->rgba[i + 1] + landed->rgba[i + 2] > 60;
  EXPECT_GT(lit, landed->rgba.size() / 4 / 2) << "the picture is the opening's black";
  EXPECT_EQ(s->nPhase, VN_C2M4_AIRSTRIP);
  EXPECT_EQ(HudLine(), vnLOCALE_GetString(VNC2M4_LINE_OBJECTIVE, 1));
  EXPECT_NE(s->dwAirstripHole, 0u) << "the air strip's hole of wave 5";
  EXPECT_NE(s->dwFerrand, 0u);
  EXPECT_EQ(s->nCrew, 3u);
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
    EXPECT_GE(s->aFarms[farm].nCreated, 3u) << farm;
    EXPECT_NE(s->aFarms[farm].pDome, nullptr) << farm;
    EXPECT_EQ(s->aFarms[farm].nAttackNodes, 1u) << farm;
  }
  VNUNIT* engineer = Engineer();
  ASSERT_NE(engineer, nullptr) << "the platoon brought its combat engineer";
  const uint32_t id = engineer->dwId;
  const float stepTime = s->fStepTime;
  Blast(engineer);
  ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 100));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC2M4_LINE_NO_ENGINEER));
  EXPECT_EQ(s->nPhase, VN_C2M4_ENDED);
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(id)) << "the retry left the engineer dead";
  EXPECT_EQ(s->nPhase, VN_C2M4_AIRSTRIP);
  EXPECT_GE(s->fStepTime, stepTime);
}

// The mission by mouse and keys to its win, with Ferrand's fall on the way: the air strip's hole
// shelled down, Ferrand's landing, whom the platoon wakes by walking up to him; his fall loses
// with its line and the retry brings him back; the engineer's repairs, Ferrand at the comms
// station, the first settlers he meets at their pad sealed under their farm's dome, the other
// five farms' beacons visited and their settlers sealed in, later every dome down and every
// farm's settlers taken away, and the boat the lieutenant calls with Ctrl+R.
TEST_F(C2M4Playthrough, FerrandFallsAndIsBroughtBackThenTheFarmsAreSealedAndLeftAndTheBoatWins) {
  PlayingScript(VNTT_C2M4);
  if (HasFatalFailure()) return;
  VNC2M4_STATE* s = Script();
  auto done = [s](uint32_t step) { return [s, step] { return (s->dwSteps & step) != 0; }; };
  auto phase = [s](int32_t p) { return [s, p] { return s->nPhase >= p; }; };
  ASSERT_TRUE(Until(done(SGF_C2M4_DROPSHIP_CLEAR), 600));
  const VNUNIT* hole = vnUNITMAN_GetUnit(s->dwAirstripHole);
  ASSERT_NE(hole, nullptr);
  ASSERT_TRUE(ShellHole(hole, done(SGF_C2M4_AIRSTRIP_HOLE_DESTROYED))) << "the hole stands";
  MoveTeamUntil(s->vLanding, done(SGF_C2M4_SS1_DIALOGUE));
  ASSERT_TRUE(Until(phase(VN_C2M4_FERRAND), 600)) << "SS1 never ended";
  // Ferrand's ship lands 30 s after his zone closed; he steps out and wakes when the platoon
  // comes up to him.
  ASSERT_TRUE(Until(done(SGF_C2M4_FERRAND_DROPSHIP), 600));
  const VNUNIT* ferrand = vnUNITMAN_GetUnit(s->dwFerrand);
  ASSERT_NE(ferrand, nullptr);
  ASSERT_TRUE(Until([&] { return s->anIcons[VNC2M4_ICON_FERRAND] != -1; }, 600))
      << "he never stepped out";
  Reach(ferrand->vPos, done(SGF_C2M4_SS2_DIALOGUE));
  ASSERT_TRUE(Until(phase(VN_C2M4_REPAIRS), 600)) << "Ferrand never joined";
  EXPECT_TRUE(s->dwHandedOver & 0x8) << "Ferrand is the platoon's";
  // His fall loses with line 774; the retry brings him back.
  Blast(ferrand);
  ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 100));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC2M4_LINE_FERRAND_KILLED));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(s->dwFerrand)) << "the retry left Ferrand dead";
  EXPECT_EQ(s->nPhase, VN_C2M4_REPAIRS);
  // The engineer at the generator, then Ferrand at the comms station.
  Reach(NodeAt("SS3"), done(SGF_C2M4_REPAIRS_STARTED), Engineer());
  ASSERT_TRUE(s->dwSteps & SGF_C2M4_REPAIRS_STARTED) << "no engineer reached the generator";
  ASSERT_TRUE(Until(phase(VN_C2M4_COMMS), 600)) << "the repairs never ended";
  EXPECT_TRUE(s->dwEffects & VNC2M4_WATER_SHOWN) << "no water over the dam";
  Reach(NodeAt("SS5"), done(SGF_C2M4_SS5_DIALOGUE), ferrand);
  ASSERT_TRUE(s->dwSteps & SGF_C2M4_SS5_DIALOGUE) << "Ferrand never reached the station";
  ASSERT_TRUE(Until(done(SGF_C2M4_COMMS_ONLINE), 400));
  ASSERT_TRUE(Until(done(SGF_C2M4_FIRST_SETTLERS), 1500)) << "no first settlers";
  // Ferrand meets the first settlers at their pad; they walk into their house and the dome rises.
  const VNC2M4_FARM& first = s->aFarms[VNC2M4_GREETING_FARM];
  Reach(NodeAt("HPad3e"), [&] { return (first.dwFlags & VNC2M4_FARM_FERRAND_AT_PAD) != 0; }, ferrand);
  ASSERT_TRUE(first.dwFlags & VNC2M4_FARM_FERRAND_AT_PAD) << "Ferrand never met them";
  ASSERT_TRUE(Until(phase(VN_C2M4_FARMS), 600)) << "no greeting";
  ASSERT_TRUE(Until([&] { return (first.dwFlags & VNC2M4_FARM_DOME) != 0; }, 400)) << "no dome";
  EXPECT_EQ(first.nInHouse, first.nAlive);
  ASSERT_NE(first.pDome, nullptr);
  EXPECT_FALSE(first.pDome->fFlags & SPW_DOBJ_HIDDEN) << "the dome is not shown";
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
    if (farm == VNC2M4_GREETING_FARM) continue;
    EXPECT_TRUE(s->aFarms[farm].dwFlags & VNC2M4_FARM_ENABLED) << farm;
  }
  auto beacons = [&] {
    for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
      const VNC2M4_FARM& f = s->aFarms[farm];
      Walk(NodeAt(VNC2M4_FARM_TABLE[farm].pszBeacon), [&] { return (f.dwFlags & VNC2M4_FARM_BEACON) != 0; });
      ASSERT_TRUE(f.dwFlags & VNC2M4_FARM_BEACON) << farm;
    }
  };
  beacons();
  if (HasFatalFailure()) return;
  auto all = [s](uint32_t flag, bool set) {
    return [s, flag, set] {
      for (const VNC2M4_FARM& f : s->aFarms)
        if (((f.dwFlags & flag) != 0) != set) return false;
      return true;
    };
  };
  ASSERT_TRUE(Until(all(VNC2M4_FARM_DOME, true), 900)) << "not every dome rose";
  ASSERT_TRUE(Until(done(SGF_C2M4_FARM_RETRIEVAL), 900)) << "the farms were never opened";
  beacons();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until(all(VNC2M4_FARM_RETRIEVED, true), 900)) << "not every farm was left";
  EXPECT_TRUE(all(VNC2M4_FARM_DOME, false)()) << "a dome still stands";
  // The team stands beside the zone, nobody in it, the lieutenant near enough to call the boat
  // with Ctrl+R; then everybody boards.
  const SPW_VECTOR zone = s->vRZoneCentre;
  const SPW_VECTOR beside{zone.x, zone.y + 30.0f, zone.z};
  const VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
  ASSERT_NE(lt, nullptr);
  for (int32_t call = 0; call < 4 && !(s->dwSteps & SGF_C2M4_RETRIEVAL_START); ++call) {
    Walk(beside, [&] { return SPW_VecDist(&lt->vPos, &beside) < 4.0f; });
    Until([] { return false; }, 10);
    drawn = true;
    CtrlTap(kRKey);
    Until(done(SGF_C2M4_RETRIEVAL_START), 20);
  }
  ASSERT_TRUE(s->dwSteps & SGF_C2M4_RETRIEVAL_START) << "Ctrl+R called no boat";
  ASSERT_TRUE(Until(done(SGF_C2M4_BOAT_LANDED), 400));
  Walk(zone, done(SGF_C2M4_RETRIEVAL_OUT));
  ASSERT_TRUE(s->dwSteps & SGF_C2M4_RETRIEVAL_OUT) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 400));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  // The settlers taken aboard earned the lieutenant medal 5, which the saved platoon keeps.
  VNPLATOON* saved = vnPLATMAN_OpenPlatoon(dir.file("platoons/inplay.plt").c_str());
  ASSERT_NE(saved, nullptr);
  const VNPLATOON_UNIT* savedLt = vnPLATMAN_GetLieutenant(saved);
  EXPECT_TRUE(savedLt && savedLt->anMedals[5] != 0) << "medal 5 was not saved";
  vnPLATMAN_FreePlatoon(saved);
}

}  // namespace

}  // namespace VN_UNITY_ID
