// C3M2 played with its script from the program's start on the demo tree, by mouse and keys: the
// drop ship sets the platoon down; the team puts down the warrior by the drop zone (the Cortexes
// live: its kill comes back) and rings the three gongs, which switch on the second island's pad
// back to the first; the team steps onto it and a click on its switch takes the soldiers on it
// across. Then it puts the Cortexes down, after which the kills come back no more; with the last
// bug dead the lieutenant calls the boat with Ctrl+R and everybody boards: won.
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m2.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "world/fobj/common_scenery.h"
#include "world/fobj/teleporter.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M2Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    commandLine = "";  // the script runs
    ScriptedMissionPlatoon("C3M2");
  }
  static VNC3M2_STATE* Script() { return ScriptOf<VNC3M2_STATE>(VNTT_C3M2); }
  // Every line the HUD shows, and every bug seen alive.
  void Watch() override {
    lines.insert(HudLine());
    VNUNIT_FUNC seen = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      for (int32_t type : kBugs)
        if (unit->nType == type && !vnUNIT_IsDeadUnit(unit))
          SGE_ParamPtr<std::set<uint32_t>>(user)->insert(unit->dwId);
      return 1;
    };
    if (SGE_TASK* manager = vnUNITMAN_GetTask())
      SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(seen), SGE_PtrParam(&bugs));
  }
  static VNUNIT* AnyBug() {
    for (int32_t type : kBugs)
      if (VNUNIT* bug = LiveOfType(type); bug && type != VN_UNIT_TYPE_BUG_CHARIOT) return bug;
    return nullptr;
  }
  // The Cortexes come with a chariot.
  static constexpr int32_t kBugs[] = {VN_UNIT_TYPE_BUG_WARRIOR, VN_UNIT_TYPE_BUG_BLISTERBOMBER,
                                      VN_UNIT_TYPE_BUG_CORTEX, VN_UNIT_TYPE_BUG_CHARIOT};
  static constexpr size_t kPlaced = 5;  // three Cortexes, their chariot and a warrior
  // The team sent at the unit from above and, once it shows, ordered to attack it (a click on
  // it), until it is down. The team goes `south` short of it: the Cortexes stand at the network's
  // north-east corner, and a soldier who gathers past its last regions cannot walk back.
  void PutDown(uint32_t id, float south = 0.0f) {
    const auto down = [id] {
      const VNUNIT* b = vnUNITMAN_GetUnit(id);
      return !b || vnUNIT_IsDeadUnit(b);
    };
    for (int32_t order = 0; order < 8 && !HasFatalFailure() && !down(); ++order) {
      const SPW_VECTOR there = vnUNITMAN_GetUnit(id)->vPos, to{there.x, there.y - south, there.z};
      MoveTeamFromAbove(to, [&] {
        const SPW_VECTOR centre = TeamCentre();
        return down() || SPW_VecDist(&centre, &to) < kNear;
      });
      if (Until(down, 60)) return;
      drawn = true;
      Pixel at{};
      if (Hover(vnUNITMAN_GetUnit(id), &at)) ClickAt(at);
      Until(down, 90);
    }
  }
  static constexpr float kNear = 12.0f;  // the team stands about the bug
  static VNUNIT* Living(int32_t type) { return LiveOfType(type); }
  // A living chariot of the computer's side, also one a Cortex keeps.
  static VNUNIT* Chariot() {
    static const char kComputer[] = "Computer";
    auto* computer = SGE_Ask<VNPLAYER>(vnUNITMAN_GetTask(), SGM_UNITMAN_PLAYER_BY_NAME,
                                       SGE_PtrParam(kComputer), 0);
    if (!computer) return nullptr;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&computer->units))
      if (u->nType == VN_UNIT_TYPE_BUG_CHARIOT && !vnUNIT_IsDeadUnit(u)) return u;
    return nullptr;
  }
  // The teleporter of the pad node of that name.
  static VNTELEPORTER* Teleporter(const char* pad) {
    struct Search {
      const char* pad;
      VNUNIT* found;
    } search{pad, nullptr};
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* s = SGE_ParamPtr<Search>(user);
      if (unit->nType != VN_UNIT_TYPE_PE_TELEPORTER || std::string(unit->szLabel) != s->pad) return 1;
      s->found = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&search));
    return search.found && search.found->pController
               ? SGE_TaskData<VNTELEPORTER>(search.found->pController)
               : nullptr;
  }
  // The soldiers on the pad, as its teleporter has them.
  static std::vector<VNUNIT*> OnPad(const char* pad) {
    const VNTELEPORTER* t = Teleporter(pad);
    std::vector<VNUNIT*> on;
    for (int32_t i = 0; t && i < t->nUnits; ++i)
      if (VNUNIT* unit = vnUNITMAN_GetUnit(t->adwUnits[i])) on.push_back(unit);
    return on;
  }
  // The team sent onto the pad until some of it stands still there: the team is wider than the
  // pad, which takes whoever is on it when it goes.
  void OntoPad(const char* pad) {
    ASSERT_NE(Teleporter(pad), nullptr) << pad;
    const auto on = [pad] { return OnPad(pad).size() >= kRiders; };
    // West of the middle: the pole east of it hides the middle's ground from the pointer.
    const SPW_VECTOR centre = NodeAt(pad);
    MoveTeamUntil({centre.x - kPoleClear, centre.y, centre.z}, on, 100);
    // A second without a step: a soldier who walks off as the pad charges stays behind.
    std::vector<SPW_VECTOR> last;
    int32_t stillFrames = 0;
    const auto still = [&] {
      std::vector<SPW_VECTOR> now;
      for (const VNUNIT* soldier : Team()) now.push_back(soldier->vPos);
      bool same = now.size() == last.size();
      for (size_t i = 0; same && i < now.size(); ++i) same = SPW_VecDist(&now[i], &last[i]) < 0.01f;
      last = now;
      stillFrames = same ? stillFrames + 1 : 0;
      return stillFrames >= kStillFrames && on();
    };
    Until(still, 150);
    ASSERT_TRUE(on()) << "too few soldiers on " << pad << ": " << OnPad(pad).size();
  }
  static constexpr size_t kRiders = 2;
  static constexpr float kPoleClear = 4.0f;
  static constexpr int32_t kStillFrames = 10;
  // A click on the pad's switch, found on the picture where the pointer meets it.
  bool ClickSwitch(const char* pad) {
    const VNTELEPORTER* t = Teleporter(pad);
    if (!t || t->nSwitches < 1) return false;
    SPW_VECTOR pole = vnFOBJ_FeaturePosition(t->aSwitches[0].pFeature);
    drawn = true;
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
      for (float lift : {0.0f, 0.8f, -0.8f, 1.2f}) {
        Pixel at{};
        if (!OnScreen({pole.x, pole.y, pole.z + lift}, &at)) continue;
        MoveTo(at);
        const VNUI_DATA* ui = vnUI_Get();
        const auto onSwitch = [&] { return ui && ui->pHoverItem == t->aSwitches[0].pFeature; };
        if (!onSwitch()) continue;
        // The view may still drift: the press and the release both on the switch make a click
        // on it.
        Buttons(KOINPUT_MOUSE_LEFT);
        const bool pressed = onSwitch();
        Buttons(0);
        if (!pressed || (!onSwitch() && t->nState == VNTELEPORTER_IDLE)) continue;
        drawn = false;
        return true;
      }
      Tap(kSpaceKey);  // the camera to the team, which stands by the pad
    }
    drawn = false;
    return false;
  }
  // The team onto the pad and the switch clicked: the pad charges, and within two seconds the
  // soldiers on it when it went stand about the far pad, too far to have walked.
  void Cross(const char* pad, const char* far) {
    OntoPad(pad);
    if (HasFatalFailure()) return;
    const VNTELEPORTER* t = Teleporter(pad);
    const SPW_VECTOR to = NodeAt(far);
    ASSERT_TRUE(ClickSwitch(pad)) << "the pointer found no switch by " << pad;
    std::vector<std::pair<VNUNIT*, SPW_VECTOR>> before;
    for (VNUNIT* soldier : Team()) before.push_back({soldier, soldier->vPos});
    ASSERT_TRUE(Until([t] { return t->nState == VNTELEPORTER_ARRIVING; }, 20)) << "the pad never went";
    Until([] { return false; }, 1);
    // Whoever stood on the pad as it went: they walk on to where they were sent before, but the
    // frame after it they stand about the far pad, where no soldier was.
    int32_t crossed = 0;
    for (const auto& [soldier, was] : before)
      if (SPW_VecDist(&soldier->vPos, &to) < kFarPadReach) {
        EXPECT_GT(SPW_VecDist(&was, &to), 2.0f * kFarPadReach) << soldier->dwId;
        ++crossed;
      }
    EXPECT_GE(crossed, 1) << "nobody crossed from " << pad << " to " << far;
  }
  static constexpr float kFarPadReach = 20.0f;
  // The script once the team is set down; null, with the failure recorded, when it never is.
  VNC3M2_STATE* Deployed() {
    PlayingScript(VNTT_C3M2);
    if (HasFatalFailure()) return nullptr;
    VNC3M2_STATE* s = Script();
    if (!s) {
      ADD_FAILURE() << "no script";
      return nullptr;
    }
    if (!Until([&] { return s->nPhase == VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD; }, 400)) {
      ADD_FAILURE() << "no deployment";
      return nullptr;
    }
    return s;
  }
  std::set<std::string> lines;
  std::set<uint32_t> bugs;
};

// The team set down and left alone for a minute keeps its lieutenant: nothing on the first
// island reaches him unless the player takes the team there.
TEST_F(C3M2Playthrough, TheTeamLeftAloneAfterTheLandingKeepsItsLieutenantForAMinute) {
  VNC3M2_STATE* s = Deployed();
  if (!s) return;
  const VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
  ASSERT_NE(lt, nullptr);
  const size_t team = Team().size();
  Until([&] { return vnUNIT_IsDeadUnit(lt) != 0; }, 600);
  EXPECT_FALSE(vnUNIT_IsDeadUnit(lt)) << "the lieutenant fell untouched";
  EXPECT_EQ(Team().size(), team) << "soldiers fell untouched";
}

TEST_F(C3M2Playthrough, KillsComeBackUntilTheCortexesFallThenTheBoatTakesEverybodyOff) {
  VNC3M2_STATE* s = Deployed();
  if (!s) return;
  ASSERT_EQ(s->nCortexes, 3);
  // The warrior by the drop zone: the Cortexes live, so the kill comes back by a spawn pad.
  for (int32_t i = 0; i < 4 && !HasFatalFailure() && bugs.size() <= kPlaced; ++i) {
    if (VNUNIT* warrior = Living(VN_UNIT_TYPE_BUG_WARRIOR)) PutDown(warrior->dwId);
    Until([&] { return bugs.size() > kPlaced; }, 150);
  }
  ASSERT_GT(bugs.size(), kPlaced) << "the kills came back as nothing";
  // The second island's pad leads back to the first by a pad the gongs keep off.
  const VNTELEPORTER* padB = Teleporter("PADB");
  ASSERT_NE(padB, nullptr);
  ASSERT_EQ(padB->pads.aPads[0].nIndex, 10) << "the way back is a pad the gongs open";
  EXPECT_FALSE(padB->pads.aPads[0].dwFlags & VNTELEPORTER_PAD_ENABLED) << "on before the gongs";
  // The gongs, one temple after another, the last beside the second island's pad.
  for (const char* temple : {"TEMP1", "TEMP2", "TEMP3"}) {
    const uint32_t flag = temple[4] == '1' ? VNC3M2_F_GONG_1
                          : temple[4] == '2' ? VNC3M2_F_GONG_2 : VNC3M2_F_GONG_3;
    EXPECT_FALSE(padB->pads.aPads[0].dwFlags & VNTELEPORTER_PAD_ENABLED) << "on before " << temple;
    MoveTeamFromAbove(NodeAt(temple), [&] { return (s->dwFlags & flag) != 0; });
    ASSERT_TRUE(s->dwFlags & flag) << temple;
  }
  EXPECT_TRUE(padB->pads.aPads[0].dwFlags & VNTELEPORTER_PAD_ENABLED) << "off after the gongs";
  // The way back is on: the team crosses by it, its switch clicked.
  Cross("PADB", "PADA");
  if (HasFatalFailure()) return;
  // The Cortexes, the third island's first; then whatever is left comes back no more.
  for (int32_t island : {2, 0, 1})
    if (s->anCortex[island] != -1) PutDown(static_cast<uint32_t>(s->anCortex[island]), 8.0f);
  for (int32_t i = 0; i < 16 && !HasFatalFailure() && !(s->dwFlags & VNC3M2_F_ALL_BUGS_DEAD); ++i) {
    if (VNUNIT* bug = AnyBug()) PutDown(bug->dwId);
    Until([&] { return (s->dwFlags & VNC3M2_F_ALL_BUGS_DEAD) != 0 || AnyBug(); }, 150);
  }
  // Every Cortex is down: what is left on the stack is popped, one entry a spawn interval, and
  // makes no bug.
  for (int32_t island = 0; island < VNC3M2_ISLANDS; ++island) EXPECT_EQ(s->anCortex[island], -1);
  EXPECT_EQ(AnyBug(), nullptr);
  const size_t seen = bugs.size();
  const uint32_t waiting = s->dwSpawnCount;
  Until([&] { return s->dwSpawnCount + 2 <= waiting || s->dwSpawnCount == 0; }, 300);
  EXPECT_EQ(bugs.size(), seen) << "a bug came back with its island's Cortex dead";
  // The soldiers do not fire on the Cortexes' chariots, which stand by where their Cortexes
  // fell: a blast downs each. Then nothing that counts is left.
  for (int32_t i = 0; i < 40 && Chariot(); ++i) {
    const VNUNIT* chariot = Chariot();
    Blast(chariot);
    Until([chariot] { return vnUNIT_IsDeadUnit(chariot) != 0; }, 30);
  }
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC3M2_F_ALL_BUGS_DEAD) != 0; }, 100));
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M2_STATE_WAIT_RETRIEVAL_LAND; }, 50));
  // The boat by the zone: the lieutenant calls it with Ctrl+R, everybody boards.
  const SPW_VECTOR rzone = NodeAt("RZone");
  VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
  ASSERT_NE(lt, nullptr);
  // The lieutenant alone walks up beside the zone and calls the boat with Ctrl+R.
  const SPW_VECTOR near{rzone.x - 12.0f, rzone.y + 12.0f, rzone.z};
  const auto there = [&] { return SPW_VecDist(&lt->vPos, &near) < 6.0f; };
  MoveTeamFromAbove(near, there, lt);
  for (int32_t order = 0; order < 6 && !there() && !HasFatalFailure(); ++order) {
    drawn = true;
    Pixel at{};
    if (Hover(lt, &at)) {
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      Tap(kMKey);
      SPW_VECTOR clicked{};
      ClickGroundTowards(lt->vPos, near, &clicked);
    } else {
      Tap(kSpaceKey);
    }
    drawn = false;
    Until(there, 150);
  }
  ASSERT_TRUE(there()) << "the lieutenant did not come to the zone";
  ASSERT_TRUE(CallBoat([&] { return (s->dwFlags & VNC3M2_F_RETRIEVAL_CALLED) != 0; })) << "Ctrl+R called no boat";
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC3M2_F_BOAT_LANDED) != 0; }, 300));
  MoveTeamUntil(rzone, [&] { return (s->dwFlags & VNC3M2_F_ALL_INSIDE) != 0; });
  ASSERT_TRUE(s->dwFlags & VNC3M2_F_ALL_INSIDE) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 400));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  EXPECT_EQ(lines.count(vnLOCALE_GetLine(833)), 1u);
}

}  // namespace

}  // namespace VN_UNITY_ID
