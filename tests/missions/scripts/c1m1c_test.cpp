// The capture exercise's script over the headless test world: the tag check that bugs run on the
// troopers each frame, the marks that free them, the line-up, the cadet who must not be touched,
// the capture guns and the way out, driven by the messages the mission sends it.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1c.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/support/support.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kTrooper = VN_UNIT_TYPE_TERRAN_ZR_0;

class CaptureExercise : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Start({"LZ", "RZone", "Start", "loser1", "loser2"}); }
  void Start(const std::vector<const char*>& nodes) {
    Build(nodes, {{vnworld::Row(VN_UNIT_TYPE_BUG_HOPPER, 0), vnworld::Row(VN_UNIT_TYPE_BUG_WORKER, 0),
                   vnworld::Row(VN_UNIT_TYPE_BUG_PSYCHO_WORKER, 0),
                   vnworld::Row(VN_UNIT_TYPE_BUG_CORTEX, 0), vnworld::Row(VN_UNIT_TYPE_BUG_LARVAL, 0),
                   vnworld::Row(VN_UNIT_TYPE_AMMO_MICRO_ROCKET_PACK, 0)},
                  {VNTT_BUG_HOPPER, VNTT_BUG_WORKER, VNTT_BUG_CORTEX, VNTT_BUG_LARVAL}});
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return dead.count(unit->dwId) ? 1 : 0;
      return -1;
    });
    platoon = vnPLATMAN_CreatePlatoon();
    ASSERT_NE(platoon, nullptr);
    // The first trooper carries the capture gun, as the mission's platoon does.
    for (int32_t i = 0; i < 3; ++i) troopers.push_back(Fielded(i, {100.0f + 10 * i, 100.0f, 0.0f}));
    platoon->apUnits[VNPLATOON_FIRST_FIELDED]->anWeapons[0] = VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0;
    ctx().pPlatoon = platoon;
    ASSERT_EQ(vnMISSION_RegisterScripts(), 1);
    ASSERT_NE(StartScript(VNMISSION_C1M1C), nullptr);
    s = static_cast<VNC1M1C_STATE*>(head);
    // The line-up runs on the first frame; the cadet is the HUD's leader.
    w.RunFrames(1);
    s->dwCadet = troopers[2]->dwId;
    // Back where the case puts them: the line-up sent them to their points.
    for (size_t i = 0; i < troopers.size(); ++i) troopers[i]->vPos = {100.0f + 10 * i, 100.0f, 0.0f};
  }
  void TearDown() override {
    ScriptTest::TearDown();
    ctx().pPlatoon = nullptr;
    if (platoon) vnPLATMAN_FreePlatoon(platoon);
  }
  VNUNIT* Fielded(int32_t slot, SPW_VECTOR at) {
    VNPLATOON_UNIT* soldier = vnPLATMAN_CreateUnit(kTrooper, 0, 0, "Trooper");
    VNUNIT* unit = Soldier(at);
    soldier->nRosterId = static_cast<int32_t>(unit->dwId);
    platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot] = soldier;
    return unit;
  }
  VNUNIT* Bug(int32_t type, SPW_VECTOR at) { return w.Create(type, w.Computer(), at); }
  void Ended(const VNTH_DEF* dialogue) { Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(dialogue), 0); }
  std::vector<SGE_PARAM> Results() const { return Got(SGM_VN_MISSCONT_RESULT); }
  int32_t Button(const VNUNIT* u) const { return vnC1M1C_GetButtonState(u->dwId); }
  const BSTAR_Node* Node(const char* name) const { return BSTAR_FindNodeByName(w.network(), name); }

  VNPLATOON* platoon = nullptr;
  std::vector<VNUNIT*> troopers;
  std::set<uint32_t> dead;
  VNC1M1C_STATE* s = nullptr;
};

TEST_F(CaptureExercise, TheLineUpStandsTheTeamEastOfTheLosersAndOpensWithTheFlight) {
  EXPECT_EQ(s->nPhase, VN_C1M1C_PLAY);
  // Slot order: the first two at "loser1" and "loser2", the third at "loser3", which is missing
  // and takes the one before.
  const SPW_VECTOR l1 = Node("loser1")->vCentre, l2 = Node("loser2")->vCentre;
  EXPECT_FLOAT_EQ(s->avLineup[0].x, l1.x);
  EXPECT_FLOAT_EQ(s->avLineup[1].x, l2.x);
  EXPECT_FLOAT_EQ(s->avLineup[2].x, l2.x);
  EXPECT_FLOAT_EQ(s->avLineup[VNC1M1C_LOSERS].y, l2.y + 7.0f);
  EXPECT_FLOAT_EQ(s->avLineup[VNC1M1C_LINEUP - 1].y, l2.y + 63.0f);
  EXPECT_EQ(w.EventsOf(SGM_UNIT_SET_POSITION_FACING).size(), troopers.size());
  EXPECT_EQ(s->nLineup, 3);
  RunSeconds(5.2f);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_INTRO);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_TALKING);
}

// Without any "loser" node the line-up stands at the start, not at the map's corner.
class CaptureExerciseWithoutLosers : public CaptureExercise {
 protected:
  void SetUp() override { Start({"LZ", "RZone", "Start"}); }
};

TEST_F(CaptureExerciseWithoutLosers, TheLineUpStandsAtTheStart) {
  const SPW_VECTOR start = Node("Start")->vCentre;
  ASSERT_NE(start.x, 0.0f);
  EXPECT_FLOAT_EQ(s->avLineup[0].x, start.x);
  EXPECT_FLOAT_EQ(s->avLineup[VNC1M1C_LOSERS - 1].x, start.x);
  EXPECT_FLOAT_EQ(s->avLineup[VNC1M1C_LOSERS].y, start.y + 7.0f);
}

// Any living bug of types 13 to 28 within 3.0 tags a trooper, hoppers too.
TEST_F(CaptureExercise, TheTagCheckTakesAnyLivingBugOfTheBugTypesWithinThree) {
  struct Case {
    const char* what;
    int32_t type;
    float dx;
    bool dies, tags;
  } cases[] = {
      {"a hopper at 2.9", VN_UNIT_TYPE_BUG_HOPPER, 2.9f, false, true},
      {"a cortex (13) at 1", VN_UNIT_TYPE_BUG_CORTEX, 1.0f, false, true},
      {"a psycho worker (28) at 1", VN_UNIT_TYPE_BUG_PSYCHO_WORKER, 1.0f, false, true},
      {"a hopper at 3.1", VN_UNIT_TYPE_BUG_HOPPER, 3.1f, false, false},
      {"a dead worker at 1", VN_UNIT_TYPE_BUG_WORKER, 1.0f, true, false},
      {"a rocket pack (12) at 1", VN_UNIT_TYPE_AMMO_MICRO_ROCKET_PACK, 1.0f, false, false},
  };
  VNUNIT* trooper = troopers[1];
  for (const Case& c : cases) {
    VNUNIT* bug = Bug(c.type, {trooper->vPos.x + c.dx, trooper->vPos.y, 0.0f});
    ASSERT_NE(bug, nullptr) << c.what;
    if (c.dies) dead.insert(bug->dwId);
    w.RunFrames(1);
    EXPECT_EQ(Button(trooper), c.tags ? VNC1M1C_BUTTON_TAGGED : VNC1M1C_BUTTON_PLAIN) << c.what;
    EXPECT_EQ(s->nTags, c.tags ? 1 : 0) << c.what;
    w.Destroy(bug);
    // The next case starts untagged, as after a retry.
    Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
    trooper->vPos = {110.0f, 100.0f, 0.0f};
  }
}

// The HUD's question: 1 for an untagged trooper, no mission or no unit; 2 tagged; 4 freed. A
// tagged trooper is freed only by another trooper at his mark, not by walking there himself.
TEST_F(CaptureExercise, ATaggedTrooperIsFreedOnlyByAnotherTrooperAtHisMark) {
  VNUNIT* tagged = troopers[1];
  const SPW_VECTOR mark = tagged->vPos;
  VNUNIT* bug = Bug(VN_UNIT_TYPE_BUG_HOPPER, {mark.x + 1.0f, mark.y, 0.0f});
  w.RunFrames(1);
  ASSERT_EQ(Button(tagged), VNC1M1C_BUTTON_TAGGED);
  EXPECT_FALSE(tagged->dwFlags & VNUNIT_F_SELECTABLE) << "out of the player's hands";
  w.Destroy(bug);
  EXPECT_EQ(Button(troopers[0]), VNC1M1C_BUTTON_PLAIN);
  EXPECT_EQ(vnC1M1C_GetButtonState(0), VNC1M1C_BUTTON_PLAIN);
  tagged->vPos = mark;
  w.RunFrames(2);
  EXPECT_EQ(Button(tagged), VNC1M1C_BUTTON_TAGGED) << "freed by himself";
  tagged->vPos = {mark.x + 20.0f, mark.y, 0.0f};
  troopers[0]->vPos = {mark.x + 2.1f, mark.y, 0.0f};
  w.RunFrames(1);
  EXPECT_EQ(Button(tagged), VNC1M1C_BUTTON_TAGGED) << "freed from 2.1";
  troopers[0]->vPos = {mark.x + 1.9f, mark.y, 0.0f};
  w.RunFrames(1);
  EXPECT_EQ(Button(tagged), VNC1M1C_BUTTON_FREED);
  vnMISSCONT_SetMissionTask(nullptr);
  EXPECT_EQ(Button(tagged), VNC1M1C_BUTTON_PLAIN) << "no mission";
  vnMISSCONT_SetMissionTask(script);
}

// The check walks the human player's units in list order and stops at the first that is no
// trooper: soldiers after it are not checked.
TEST_F(CaptureExercise, TheTagCheckStopsAtTheFirstUnitThatIsNoTrooper) {
  VNUNIT* pack = w.Create(VN_UNIT_TYPE_AMMO_MICRO_ROCKET_PACK, w.Human(), {0, 0, 0});
  ASSERT_NE(pack, nullptr);
  VNUNIT* after = Soldier({200.0f, 100.0f, 0.0f});
  Bug(VN_UNIT_TYPE_BUG_HOPPER, {201.0f, 100.0f, 0.0f});
  Bug(VN_UNIT_TYPE_BUG_HOPPER, {101.0f, 100.0f, 0.0f});
  w.RunFrames(1);
  EXPECT_EQ(Button(troopers[0]), VNC1M1C_BUTTON_TAGGED);
  EXPECT_EQ(Button(after), VNC1M1C_BUTTON_PLAIN);
}

// The line-up's counter wraps past its 18 points, and the tag table takes no 19th tag: it is
// traced once and the trooper stays untagged.
TEST_F(CaptureExercise, TheLineUpWrapsAndANineteenthTagIsTracedAndSkipped) {
  std::vector<VNUNIT*> more, bugs;
  for (int32_t i = 0; i < VNC1M1C_TAGS + 1; ++i) more.push_back(Soldier({300.0f + 10 * i, 300.0f, 0.0f}));
  s->nLineup = 0;
  {
    vntest::TraceCapture traces;
    for (VNUNIT* u : more) bugs.push_back(Bug(VN_UNIT_TYPE_BUG_HOPPER, {u->vPos.x + 1.0f, u->vPos.y, 0.0f}));
    w.RunFrames(2);
    int32_t full = 0;
    for (const std::string& t : traces.lines()) full += t.find("increment VNC1M1C_TAGS") != std::string::npos;
    EXPECT_EQ(full, 1);
  }
  EXPECT_EQ(s->nTags, VNC1M1C_TAGS);
  EXPECT_EQ(Button(more[VNC1M1C_TAGS - 1]), VNC1M1C_BUTTON_TAGGED);
  EXPECT_EQ(Button(more.back()), VNC1M1C_BUTTON_PLAIN);
  EXPECT_EQ(s->nLineup, VNC1M1C_LINEUP);
  // The next point after the last is the first again.
  for (VNUNIT* bug : bugs) w.Destroy(bug);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nTags, 0);
  s->nLineup = VNC1M1C_LINEUP;
  Bug(VN_UNIT_TYPE_BUG_HOPPER, {troopers[1]->vPos.x + 1.0f, troopers[1]->vPos.y, 0.0f});
  w.RunFrames(1);
  EXPECT_EQ(Button(troopers[1]), VNC1M1C_BUTTON_TAGGED);
  EXPECT_EQ(s->nLineup, 1);
}

// The cadet touched: his words, and the loss when they end; after a retry the next touch loses at
// once.
TEST_F(CaptureExercise, TheCadetTouchedLosesWhenHisWordsEndAndAtOnceAfterARetry) {
  VNUNIT* cadet = troopers[2];
  VNUNIT* bug = Bug(VN_UNIT_TYPE_BUG_HOPPER, {cadet->vPos.x + 1.0f, cadet->vPos.y, 0.0f});
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_CADET_TOUCHED);
  EXPECT_EQ(s->nCadetTouches, 1);
  EXPECT_EQ(s->nTags, 0) << "his entry is not counted";
  EXPECT_TRUE(Results().empty());
  for (VNUNIT* t : troopers) EXPECT_FALSE(t->dwFlags & VNUNIT_F_SELECTABLE);
  Ended(C1M1C_Dialogue_SS7);
  ASSERT_EQ(Results(), (std::vector<SGE_PARAM>{VNMISSCONT_EXIT_LOST}));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M1C_LINE_CADET_TOUCHED));
  w.Destroy(bug);
  Forget();
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nPhase, VN_C1M1C_PLAY);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1C_CADET_TOUCHED);
  for (VNUNIT* t : troopers) EXPECT_TRUE(t->dwFlags & VNUNIT_F_SELECTABLE);
  cadet->vPos = {120.0f, 100.0f, 0.0f};
  Bug(VN_UNIT_TYPE_BUG_HOPPER, {121.0f, 100.0f, 0.0f});
  w.RunFrames(1);
  EXPECT_EQ(s->nCadetTouches, 2);
  EXPECT_EQ(Results(), (std::vector<SGE_PARAM>{VNMISSCONT_EXIT_LOST}));
}

// Before a bug is picked up somebody alive and untagged of the first six slots must carry a
// capture gun: the only gunner tagged, or dead, loses the mission.
TEST_F(CaptureExercise, WithNoLivingUntaggedCapturerLeftTheMissionIsLost) {
  w.RunFrames(2);
  EXPECT_TRUE(Results().empty());
  Bug(VN_UNIT_TYPE_BUG_HOPPER, {101.0f, 100.0f, 0.0f});
  w.RunFrames(2);
  ASSERT_FALSE(Results().empty());
  EXPECT_EQ(Results()[0], VNMISSCONT_EXIT_LOST);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M1C_LINE_NO_CAPTURER));
}
TEST_F(CaptureExercise, ADeadCapturerCanCaptureNoMore) {
  w.RunFrames(2);
  EXPECT_TRUE(Results().empty());
  dead.insert(troopers[0]->dwId);
  w.RunFrames(2);
  ASSERT_FALSE(Results().empty());
  EXPECT_EQ(Results()[0], VNMISSCONT_EXIT_LOST);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M1C_LINE_NO_CAPTURER));
}

// Picked up, the hole down and no psycho worker left: the retrieval opens; once everybody has
// left, the final words, the boat 10 s later and the win 10 s after that.
TEST_F(CaptureExercise, TheThreeObjectivesOpenTheRetrievalAndTheWinFollowsTheBoat) {
  ForwardSequenceEnds();
  VNUNIT* worker = Bug(VN_UNIT_TYPE_BUG_PSYCHO_WORKER, {500.0f, 500.0f, 0.0f});
  Event(SGM_VN_MISSCONT_EVENT_BUG_TAKEN, 77);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_CAPTURE);
  Event(SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, 77, VN_UNIT_TYPE_BUG_HOPPER);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_PICKED_UP);
  Event(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED, 1, 5);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M1C_PLAY) << "a psycho worker lives";
  dead.insert(worker->dwId);
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, worker->dwId, VN_UNIT_TYPE_BUG_PSYCHO_WORKER);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_NO_WORKERS);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M1C_RETRIEVAL);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_RETRIEVAL_SAID);
  // Everybody leaves the field.
  for (VNUNIT* t : troopers) t->dwFlags |= VNUNIT_F_OUT_OF_PLAY;
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_FINAL_SAID);
  RunSeconds(9.5f);
  EXPECT_EQ(s->nPhase, VN_C1M1C_RETRIEVAL);
  RunSeconds(1.0f);
  EXPECT_EQ(s->nPhase, VN_C1M1C_LEAVING);
  EXPECT_TRUE(Results().empty());
  RunSeconds(10.2f);
  EXPECT_EQ(Results(), (std::vector<SGE_PARAM>{VNMISSCONT_EXIT_WON}));
}

}  // namespace

}  // namespace VN_UNITY_ID

namespace VN_UNITY_ID {

namespace {

// Damaged level data: a named node, the instructor or the boat's sequence missing, the sequence
// cut short. Each is traced by its name as the script starts, and the script plays on.
struct Damage {
  const char* what;
  std::vector<const char*> nodes;
  bool kasden;
  int sequence;  // 0 none, 1 whole, 2 cut short
  const char* traced;
};

class CaptureExerciseDamaged : public vnscripttest::ScriptTest,
                               public ::testing::WithParamInterface<Damage> {};

TEST_P(CaptureExerciseDamaged, WhatTheLevelLacksIsTracedByNameAndTheScriptPlaysOn) {
  const Damage& d = GetParam();
  Build(d.nodes);
  constexpr char kFile[] = "Export/SSE/C1M1c/C1M1C_ret.SSE";
  if (d.sequence) WriteSequence(kFile, 2.0f, d.sequence == 2);
  VNUNIT* trooper = Soldier({100.0f, 100.0f, 0.0f});
  if (d.kasden) {
    VNUNIT* kasden = Soldier({90.0f, 100.0f, 0.0f});
    std::snprintf(kasden->szLabel, sizeof kasden->szLabel, "Kasden");
  }
  vntest::TraceCapture traces;
  ASSERT_EQ(vnMISSION_RegisterScripts(), 1);
  ASSERT_NE(StartScript(VNMISSION_C1M1C), nullptr);
  EXPECT_TRUE(traces.contains(d.traced)) << d.what;
  auto* s = static_cast<VNC1M1C_STATE*>(head);
  s->dwCadet = trooper->dwId;
  // The way out goes on without what is missing.
  s->dwSteps |= SGF_C1M1C_PICKED_UP | SGF_C1M1C_HOLE_DESTROYED | SGF_C1M1C_NO_WORKERS;
  trooper->dwFlags |= VNUNIT_F_OUT_OF_PLAY;
  RunSeconds(21.0f);
  EXPECT_EQ(Got(SGM_VN_MISSCONT_RESULT), (std::vector<SGE_PARAM>{VNMISSCONT_EXIT_WON})) << d.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureExerciseDamaged,
    ::testing::Values(
        Damage{"no landing zone", {"RZone", "Start", "loser1"}, true, 1, "\"LZ\""},
        Damage{"no retrieval zone", {"LZ", "Start", "loser1"}, true, 1, "\"RZone\""},
        Damage{"no start", {"LZ", "RZone", "loser1"}, true, 1, "\"Start\""},
        Damage{"no loser", {"LZ", "RZone", "Start"}, true, 1, "\"loser1\""},
        Damage{"no instructor", {"LZ", "RZone", "Start", "loser1"}, false, 1, "\"Kasden\""},
        Damage{"no boat", {"LZ", "RZone", "Start", "loser1"}, true, 0, "C1M1C_ret.SSE"},
        Damage{"the boat cut short", {"LZ", "RZone", "Start", "loser1"}, true, 2, "C1M1C_ret.SSE"}));

}  // namespace

}  // namespace VN_UNITY_ID
