// C3M5 played with its script from the program's start on the demo tree, by mouse and keys: the
// platoon lands with Tovar at its head, the script has found the consort labelled "Leader", the
// plasma bugs and the lair hole, and the intro's end sets the consort on bug path 0. Tovar's
// death loses with his line and the retry brings him back; the team then shoots the consort
// before Tovar's order: lost with the consort's line, and the retry makes it again where it
// fell. A second run waits out the nova strike, has the consort killed on Tovar's order and
// boards the boat: won.
#include <cmath>
#include <set>
#include <string>

#include "interface/camera/camstate.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/scripts/c3m5.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M5Playthrough : public Playthrough {
 protected:
  void BeforeStart() override { ScriptedMissionPlatoon("C3M5"); }
  static VNC3M5_STATE* Script() { return ScriptOf<VNC3M5_STATE>(VNTT_C3M5); }
  static bool Down(uint32_t id) {
    const VNUNIT* u = vnUNITMAN_GetUnit(id);
    return !u || vnUNIT_IsDeadUnit(u);
  }
  // The HUD's lines, where the consort is while it lives, and the warriors seen alive and dead.
  void Watch() override {
    lines.insert(HudLine());
    const VNC3M5_STATE* s = Script();
    if (s && (s->dwSteps & SGF_C3M5_CLEARED_FOR_RETRIEVAL) && clearedLine.empty())
      clearedLine = HudLine();
    if (const VNUNIT* consort = s ? vnUNITMAN_GetUnit(s->dwConsort) : nullptr;
        consort && !vnUNIT_IsDeadUnit(consort))
      consortAt = consort->vPos;
    VNUNIT_FUNC count = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* seen = SGE_ParamPtr<C3M5Playthrough>(user);
      if (vnUNIT_IsDeadUnit(unit)) return 1;
      if (unit->nType == VN_UNIT_TYPE_BUG_WARRIOR) seen->warriors.insert(unit->dwId);
      if (unit->nType == VN_UNIT_TYPE_BUG_ROYALWARRIOR) seen->royals.insert(unit->dwId);
      return 1;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(count),
             SGE_PtrParam(this));
    for (uint32_t id : warriors)
      if (const VNUNIT* w = vnUNITMAN_GetUnit(id); w && vnUNIT_IsDeadUnit(w)) fallen.insert(id);
  }

  // The team sent at the bug from above in short legs until it stands within 50 of it, then
  // ordered to attack it with a click on it, until it is down or the step is met.
  template <typename Pred>
  void PutDown(uint32_t id, Pred met) {
    const auto near = [&] {
      const VNUNIT* bug = vnUNITMAN_GetUnit(id);
      const SPW_VECTOR c = TeamCentre();
      return Down(id) || met() || std::hypot(c.x - bug->vPos.x, c.y - bug->vPos.y) < 50.0f;
    };
    for (int32_t order = 0; order < 8 && !HasFatalFailure() && !Down(id) && !met(); ++order) {
      MoveTeamFromAbove(vnUNITMAN_GetUnit(id)->vPos, near, nullptr, 10.0f, 60);
      if (Until([&] { return Down(id) || met(); }, 40)) return;
      drawn = true;
      Pixel at{};
      if (Hover(vnUNITMAN_GetUnit(id), &at)) ClickAt(at);
      Until([&] { return Down(id) || met(); }, 90);
    }
  }
  std::set<std::string> lines;
  std::string clearedLine;  // the first line the HUD shows once Tovar cleared the squad
  SPW_VECTOR consortAt{};
  std::set<uint32_t> warriors;  // every stampede warrior seen alive
  std::set<uint32_t> fallen;    // and those of them seen dead
  std::set<uint32_t> royals;    // the lair's royal warriors seen alive
};

TEST_F(C3M5Playthrough, TovarsDeathAndTheConsortsBeforeHisOrderLoseAndTheRetriesBringThemBack) {
  PlayingScript(VNTT_C3M5);
  if (HasFatalFailure()) return;
  VNC3M5_STATE* s = Script();
  const auto done = [&](uint32_t step) { return (s->dwSteps & step) == step; };
  EXPECT_EQ(s->nPlasmaBugs, 2);
  ASSERT_NE(s->dwConsort, 0u) << "no consort labelled \"Leader\"";
  EXPECT_NE(s->dwLairHole, 0u) << "no lair hole";
  ASSERT_NE(s->dwTovar, 0u);
  ASSERT_TRUE(Until([&] { return done(SGF_C3M5_CONSORT_MOVING); }, 600));
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT);
  EXPECT_TRUE(s->dwHandedOver & 1u) << "Tovar is not in the strike team";
  // Tovar falls: lost with his line, and the retry brings him back.
  const uint32_t tovar = s->dwTovar;
  Blast(vnUNITMAN_GetUnit(tovar));
  LostAndRetried(VNC3M5_LINE_TOVAR_KILLED);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(vnUNIT_IsDead(tovar)) << "the retry left him dead";
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT);
  // The team shoots the consort before Tovar's order: lost with the consort's line; the retry
  // makes it again where it fell, held a while before it walks on.
  const uint32_t first = s->dwConsort;
  PutDown(first, [] { return FailedPanel() != nullptr; });
  ASSERT_TRUE(Down(first)) << "the team did not bring the consort down";
  const SPW_VECTOR fell = consortAt;
  LostAndRetried(VNC3M5_LINE_CONSORT_KILLED);
  if (HasFatalFailure()) return;
  VNUNIT* consort = vnUNITMAN_GetUnit(s->dwConsort);
  ASSERT_NE(consort, nullptr);
  EXPECT_NE(consort->dwId, first);
  EXPECT_FALSE(vnUNIT_IsDeadUnit(consort));
  EXPECT_LT(std::hypot(consort->vPos.x - fell.x, consort->vPos.y - fell.y), 2.0f)
      << "made again where it fell";
  EXPECT_TRUE(done(SGF_C3M5_CONSORT_RESPAWN));
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT);
}

// The team holds the landing, out of the consort's way and of Tovar's reach, while the
// stampede's warriors run out of their holes along their paths; the nova strike ends the
// stampede while the consort walks to the lair, which opens with three royal warriors; then a short walk brings Tovar within
// reach, he orders the consort killed, it comes at him and the team shoots it, and his clearance
// ends the escort. The lieutenant calls the boat beside the zone, everybody boards: won.
TEST_F(C3M5Playthrough, TheStampedeTheNovaStrikeAndTheConsortKilledOnOrderWinAboardTheBoat) {
  PlayingScript(VNTT_C3M5);
  if (HasFatalFailure()) return;
  VNC3M5_STATE* s = Script();
  const auto done = [&](uint32_t step) { return (s->dwSteps & step) == step; };
  const auto lost = [&] { return done(SGF_C3M5_CONSORT_LOST) || FailedPanel() != nullptr; };
  ASSERT_TRUE(Until([&] { return done(SGF_C3M5_CONSORT_MOVING); }, 600));
  ASSERT_TRUE(Until([&] { return done(SGF_C3M5_NOVA_END) || lost(); }, 3600)) << std::hex << s->dwSteps;
  ASSERT_FALSE(lost());
  EXPECT_TRUE(done(SGF_C3M5_SS2_DIALOGUE | SGF_C3M5_SS3_DIALOGUE | SGF_C3M5_SS4_DIALOGUE |
                   SGF_C3M5_NOVA_STRIKE));
  // The stampede's warriors came out of their holes, and some ran their paths to the end, where
  // they leave the field unharmed.
  EXPECT_FALSE(warriors.empty()) << "no warrior came out of the stampede's holes";
  int32_t ranOff = 0;
  for (uint32_t id : warriors) ranOff += !vnUNITMAN_GetUnit(id) && !fallen.count(id);
  EXPECT_GE(ranOff, 1) << "no warrior of " << warriors.size() << " ran its path to the end";
  ASSERT_TRUE(Until([&] { return done(SGF_C3M5_CONSORT_AT_HOLE); }, 900)) << "the lair never opened";
  EXPECT_EQ(royals.size(), 3u) << "the lair's royal warriors";
  EXPECT_FALSE(done(SGF_C3M5_SS6_DIALOGUE)) << "Tovar gave his order from afar";
  // The strike's shake of the view over: clicks land where they are aimed.
  ASSERT_TRUE(Until([] { return vnCAMERA_CountShakes() == 0; }, 600));
  const SPW_VECTOR lair = vnUNITMAN_GetUnit(s->dwConsort)->vPos;
  MoveTeamFromAbove({lair.x - 100.0f, lair.y - 60.0f, lair.z},
                    [&] { return done(SGF_C3M5_SS6_DIALOGUE) || lost(); }, nullptr, 10.0f);
  ASSERT_TRUE(done(SGF_C3M5_SS6_DIALOGUE)) << "Tovar never came within reach of the consort";
  // It comes at Tovar.
  Until(
      [&] {
        const VNUNIT* consort = vnUNITMAN_GetUnit(s->dwConsort);
        const SPW_VECTOR c = TeamCentre();
        return !consort || done(SGF_C3M5_CONSORT_KILLED) || lost() ||
               std::hypot(c.x - consort->vPos.x, c.y - consort->vPos.y) < 60.0f;
      },
      300);
  PutDown(s->dwConsort, [&] { return done(SGF_C3M5_CONSORT_KILLED) || lost(); });
  ASSERT_TRUE(done(SGF_C3M5_CONSORT_KILLED)) << "the team did not bring the consort down";
  EXPECT_FALSE(lost());
  EXPECT_EQ(lines.count(vnLOCALE_GetLine(VNC3M5_LINE_KILL_ORDER)), 1u)
      << "the HUD never showed Tovar's order";
  // Tovar clears the squad as his line ends.
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M5_RETRIEVAL; }, 300));
  EXPECT_TRUE(done(SGF_C3M5_SS7_DIALOGUE | SGF_C3M5_CLEARED_FOR_RETRIEVAL));
  EXPECT_NE(clearedLine.find("retrieval zone"), std::string::npos)
      << "the objective once the consort is dead reads \"" << clearedLine << "\"";
  // Everybody back beside the zone, none in it, the lieutenant near enough to call the boat.
  const SPW_VECTOR zone = NodeAt("RZone");
  VNUNIT* lieutenant = Team().front();
  const SPW_VECTOR beside{zone.x + 32.0f, zone.y, zone.z};
  const auto there = [&] {
    return SPW_VecDist(&lieutenant->vPos, &beside) < 6.0f && vnMISSCONT_GetRZoneUnits(s->pRZone) == 0;
  };
  MoveTeamFromAbove(beside, there, lieutenant);
  ASSERT_TRUE(there()) << "the lieutenant stands at " << lieutenant->vPos.x << ", "
                       << lieutenant->vPos.y << ", " << vnMISSCONT_GetRZoneUnits(s->pRZone)
                       << " in the zone";
  ASSERT_TRUE(PickedLieutenantCallsBoat(lieutenant, [&] { return done(SGF_C3M5_BOAT_LANDED); }))
      << "Ctrl+R called no boat";
  // Everybody into the boat: it leaves and the mission is won with its closing fade.
  MoveTeamFromAbove(zone, [&] { return done(SGF_C3M5_RETRIEVAL_OUT); });
  ASSERT_TRUE(done(SGF_C3M5_RETRIEVAL_OUT)) << "soldiers left on the field";
  ASSERT_TRUE(Until([&] { return done(SGF_C3M5_COMPLETED); }, 300));
  EXPECT_EQ(s->nPhase, VN_C3M5_ENDED);
  EXPECT_EQ(vnMISSCONT_State().bResultTaken, 1);
  EXPECT_EQ(vnMISSCONT_State().fFadeOut, 5.0f) << "the win fades out over 5 s";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 150));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
}

}  // namespace

}  // namespace VN_UNITY_ID
