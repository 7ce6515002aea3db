// The fort mission's script over the headless test world: its dialogue queue, its states driven
// by areas, sequence ends and its millisecond timer, the capture, the colonel and the bug holes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/bughole.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/scripts/c1m6.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "terran/infantry.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

std::vector<const VNTH_DEF*> g_played;

// Stands in for the talking head: what it is asked to play.
SGE_RESULT TalkingHead(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TALKHEAD_PLAY) g_played.push_back(SGE_ParamPtr<const VNTH_DEF>(p1));
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

constexpr const char* kFiles[] = {"c1m6initialize", "c1m6sDROP", "c1m6s3", "c1m6s4",
                                  "c1m6RET_IN", "c1m6RET_OUT"};

class Fort : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override {
    ScriptTest::TearDown();
    ctx().pTalkingHead = nullptr;
    ctx().pPlatoon = nullptr;
    g_played.clear();
  }
  // The world with every sequence but the one named, one cut short, every node but the one
  // named; bug holes answering the waves given.
  void Build(const char* missingSequence = nullptr, std::vector<int32_t> waves = {},
             const char* missingNode = nullptr, const char* cutSequence = nullptr) {
    g_played.clear();
    std::vector<const char*> nodes = {"SS1", "SS2", "SS3", "SS4", "SS9", "RZone", "D"};
    for (const char*& node : nodes)
      if (missingNode && std::string(node) == missingNode) node = "Other";
    ScriptTest::Build(nodes,
                      {{vnworld::Row(VN_UNIT_TYPE_PE_FORTWALL, VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE),
                        vnworld::Row(VN_UNIT_TYPE_BUG_TANKER, 0)},
                       {}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/SSE").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/SSE/c1m6").c_str()));
    for (const char* file : kFiles)
      if (!missingSequence || std::string(file) != missingSequence)
        WriteSequence(("Export/SSE/c1m6/" + std::string(file) + ".SSE").c_str(), 30.0f,
                      cutSequence && std::string(file) == cutSequence);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_TALKINGHEAD, TalkingHead, 0, 0, ""), 1);
    ctx().pTalkingHead = SGE_CreateTask(VNTT_TALKINGHEAD, nullptr, nullptr, 0, 0);
    holeWaves = waves;
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg != SGM_BUGHOLE_GET_WAVE) return -1;
      for (size_t i = 0; i < holes.size(); ++i)
        if (holes[i] == unit) return holeWaves[i];
      return -1;
    });
    for (size_t i = 0; i < waves.size(); ++i)
      holes.push_back(w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {50.0f + 10 * i, 30, 0}));
    wall = w.Create(VN_UNIT_TYPE_PE_FORTWALL, w.Human(), {20, 30, 0});
    ASSERT_NE(wall, nullptr);
    trooper = Soldier({5, 5, 0});
    ASSERT_NE(StartScript(VNMISSION_C1M6), nullptr);
    s = static_cast<VNC1M6_STATE*>(head);
  }
  void Said(const VNTH_DEF* dialogue) { vnC1M6_SayDialogue(s, dialogue); }
  void DialogueEnded(const VNTH_DEF* dialogue) {
    Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(const_cast<VNTH_DEF*>(dialogue)), 0);
  }
  // The state's millisecond timer fires, as the kernel sends it.
  void TimerFires() {
    ASSERT_NE(s->pMsTimer, nullptr) << "no timer in state " << s->nPhase;
    Event(SGM_TASK_TIMER, SGE_PtrParam(s->pMsTimer), 0);
    w.RunFrames(1);
  }
  int32_t RunnersOf(int32_t slot) const { return vnMISSION_Runner(s, slot) ? 1 : 0; }
  // Straight to a state, as the script would have reached it.
  void At(int32_t state, uint32_t flags) {
    s->dwFlags = flags;
    vnC1M6_SetState(s, state);
  }
  static int32_t Tankers() {
    int32_t n = 0;
    VNUNIT_FUNC count = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      *SGE_ParamPtr<int32_t>(user) += unit->nType == VN_UNIT_TYPE_BUG_TANKER;
      return 1;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(count),
             SGE_PtrParam(&n));
    return n;
  }
  std::vector<SGE_PARAM> Results() const { return Got(SGM_VN_MISSCONT_RESULT); }

  std::vector<VNUNIT*> holes;
  std::vector<int32_t> holeWaves;
  VNUNIT* wall = nullptr;
  VNUNIT* trooper = nullptr;
  VNC1M6_STATE* s = nullptr;
};

class FortUnbuilt : public Fort {
 protected:
  void SetUp() override {}
};
struct Damage {
  const char* missingNode;
  const char* missingSequence;
  const char* cutSequence;
  const char* traced;
};
class FortDamaged : public FortUnbuilt, public ::testing::WithParamInterface<Damage> {};

TEST_F(Fort, SetUpStartsTheDropAndBlindsTheFortWalls) {
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_DROPPING);
  EXPECT_EQ(RunnersOf(VNC1M6_SEQ_INIT), 1);
  EXPECT_EQ(RunnersOf(VNC1M6_SEQ_DROP), 1);
  EXPECT_EQ(wall->dwFlags & (VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE), 0u);
  ASSERT_NE(s->pRZone, nullptr);
  for (int32_t id : s->idUnit) EXPECT_EQ(id, -1);
}

// One dialogue plays; one more waits for two seconds after its end; a later request takes the
// waiting one's place.
TEST_F(Fort, TheDialogueQueueHoldsOneAndALaterRequestReplacesIt) {
  struct Case {
    std::vector<const VNTH_DEF*> asked;
    std::vector<const VNTH_DEF*> playedAtOnce, playedAfterPause;
  } cases[] = {
      {{C1M6_D2}, {C1M6_D2}, {C1M6_D2}},
      {{C1M6_D2, C1M6_D6}, {C1M6_D2}, {C1M6_D2, C1M6_D6}},
      {{C1M6_D2, C1M6_D6, C1M6_D7}, {C1M6_D2}, {C1M6_D2, C1M6_D7}},
      {{C1M6_D2, C1M6_D6, C1M6_D7, C1M6_D5}, {C1M6_D2}, {C1M6_D2, C1M6_D5}},
  };
  for (const Case& c : cases) {
    s->dwSteps &= ~(VNMISSION_STEP_TALKING | VNMISSION_STEP_TALK_END);
    s->pQueuedDialogue = nullptr;
    g_played.clear();
    for (const VNTH_DEF* d : c.asked) Said(d);
    EXPECT_EQ(g_played, c.playedAtOnce) << c.asked.size();
    DialogueEnded(C1M6_D2);
    RunSeconds(1.5f);
    EXPECT_EQ(g_played, c.playedAtOnce) << "within the pause " << c.asked.size();
    RunSeconds(0.5f);
    EXPECT_EQ(g_played, c.playedAfterPause) << c.asked.size();
    EXPECT_EQ(s->pQueuedDialogue, nullptr);
    if (c.asked.size() > 1) {
      EXPECT_TRUE(vnMISSION_Talking(s));
    }
  }
}

// The capture path: the drop, "SS1" and the briefing's 15 s, the capture, then "SS2", "SS9" and
// the fort; the states show their lines as they are entered.
TEST_F(Fort, TheStatesFollowTheDropTheBriefingAndTheCapture) {
  Ended(VNC1M6_SEQ_DROP);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_LANDED);
  EXPECT_EQ(Area("SS1", trooper), 1);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_BRIEFED);
  ASSERT_FALSE(g_played.empty());
  EXPECT_EQ(g_played.back(), C1M6_D1);
  TimerFires();
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_CAPTURE);
  EXPECT_EQ(s->pMsTimer, nullptr);
  Event(SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, 99, VN_UNIT_TYPE_BUG_HOPPER);
  EXPECT_FALSE(s->dwFlags & VNC1M6_F_CAPTURED) << "only a chariot counts";
  Event(SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, 99, VN_UNIT_TYPE_BUG_CHARIOT);
  w.RunFrames(1);
  EXPECT_TRUE(s->dwFlags & VNC1M6_F_CAPTURED);
  EXPECT_EQ(s->anPointers[VNC1M6_POINTER_START], -1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_CAPTURED);
  Area("SS2", trooper);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_TO_SS9);
  Area("SS9", trooper);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_TO_FORT);
  Area("SS3", trooper);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_FORT);
  EXPECT_EQ(s->dwSS3Unit, trooper->dwId);
  EXPECT_EQ(RunnersOf(VNC1M6_SEQ_S3), 1);
  EXPECT_EQ(s->anIcons[VNC1M6_ICON_SS3], -1);
}

// "SS2" before the capture skips it; "SS3" or "SS4" in state 5 start their sequences at once.
TEST_F(Fort, FromTheCaptureStateTheAreasLeadOnDirectly) {
  struct Case {
    const char* area;
    int32_t state;
    int32_t sequence;
  } cases[] = {{"SS2", VN_C1M6_STATE_TO_SS9, -1},
               {"SS3", VN_C1M6_STATE_FORT, VNC1M6_SEQ_S3},
               {"SS4", VN_C1M6_STATE_COLONEL, VNC1M6_SEQ_S4}};
  for (const Case& c : cases) {
    At(VN_C1M6_STATE_CAPTURE, 0);
    Area(c.area, trooper);
    w.RunFrames(1);
    EXPECT_EQ(s->nPhase, c.state) << c.area;
    if (c.sequence >= 0) {
      EXPECT_EQ(RunnersOf(c.sequence), 1) << c.area;
    }
  }
}

// The last carrier of a capture gun in the first squad falls: the fort is next, with D7.
TEST_F(Fort, WithNoCaptureGunLeftTheScriptGoesToTheFort) {
  At(VN_C1M6_STATE_CAPTURE, 0);
  g_played.clear();
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, trooper->dwId, 0);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_TO_FORT);
  EXPECT_TRUE(s->dwFlags & VNC1M6_F_CAPTURE_OVER);
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_EQ(g_played[0], C1M6_D7);
  // Once over, another death changes nothing.
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, trooper->dwId, 0);
  EXPECT_EQ(g_played.size(), 1u);
}

// The colonel registered by the sequence; his death before the escort skips the 45-s wait and
// wakes list B, and the retrieval gives no medal 5.
TEST_F(Fort, TheColonelsDeathSkipsTheEscortWait) {
  VNUNIT* colonel = Soldier({25, 5, 0});
  Event(SGM_SS_REPORT_4, SGE_PtrParam(colonel), VNC1M6_COLONEL);
  Event(SGM_SS_REPORT_4, SGE_PtrParam(trooper), 7);  // beyond the slots: ignored
  EXPECT_EQ(s->idUnit[VNC1M6_COLONEL], static_cast<int32_t>(colonel->dwId));
  Event(SGM_SS_REPORT_4, SGE_PtrParam(trooper), 0);
  EXPECT_EQ(Event(SGM_SS_REPORT_6), static_cast<SGE_RESULT>(trooper->dwId));
  At(VN_C1M6_STATE_ESCORT, VNC1M6_F_CAPTURE_OVER);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, colonel->dwId, 0);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_HOLD);
  EXPECT_NE(wall->dwFlags & (VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE), 0u) << "walls see again";
}

// The colonel reaches the fort after "SS4": 45 s later the walls return and the hold begins.
TEST_F(Fort, TheColonelInTheFortStartsTheFortyFiveSecondWait) {
  VNUNIT* colonel = Soldier({25, 5, 0});
  Event(SGM_SS_REPORT_4, SGE_PtrParam(colonel), VNC1M6_COLONEL);
  At(VN_C1M6_STATE_ESCORT, VNC1M6_F_CAPTURE_OVER | VNC1M6_F_SS4_BOTH | VNC1M6_F_SS3);
  Area("SS3", trooper);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_ESCORT) << "only the colonel counts";
  Area("SS3", colonel);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_ESCORT_WAIT);
  RunSeconds(44.0f);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_ESCORT_WAIT);
  RunSeconds(1.5f);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_HOLD);
  const auto possess = w.EventsOf(SGM_INFANTRY_POSSESS);
  ASSERT_EQ(possess.size(), 1u);
  EXPECT_EQ(possess[0].unitId, colonel->dwId);
  EXPECT_EQ(possess[0].p1, 40);
}

// State 17 waits past its timer while a soldier stands in "RZone"; then the boat comes in.
TEST_F(Fort, TheRetrievalWaitsForAnEmptyZone) {
  At(VN_C1M6_STATE_RETRIEVAL, VNC1M6_F_CAPTURE_OVER);
  ASSERT_NE(s->pRZone, nullptr);
  VNUNIT* inside = Soldier(s->pRZone->vCentre);
  ASSERT_NE(inside, nullptr);
  vnMISSCONT_CountRZoneUnits(s->pRZone, inside, 1);
  TimerFires();
  w.RunFrames(3);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_RETRIEVAL);
  EXPECT_EQ(RunnersOf(VNC1M6_SEQ_RET_IN), 0);
  vnMISSCONT_CountRZoneUnits(s->pRZone, inside, 0);
  w.RunFrames(1);
  // Nobody of a platoon is on this field: the boat leaves at once.
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_LEAVING);
  EXPECT_EQ(RunnersOf(VNC1M6_SEQ_RET_IN), 1);
}

// The boat gone with everybody, the win 22 s later, once; a retry lets it be sent again.
TEST_F(Fort, TheWinComesTwentyTwoSecondsAfterTheBoatLeaves) {
  At(VN_C1M6_STATE_LEAVING, VNC1M6_F_CAPTURE_OVER);
  s->fClock = 0.0f;
  RunSeconds(21.5f);
  EXPECT_TRUE(Results().empty());
  RunSeconds(1.0f);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0], 1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_WON);
  RunSeconds(1.0f);
  EXPECT_EQ(Results().size(), 1u) << "once";
}

// The holes are sorted by their wave; list A wakes on 2362; list C's hole makes a tanker.
TEST_F(FortUnbuilt, TheBugHolesAreSortedByTheirWaveAndWokenByList) {
  Build(nullptr, {2, 3, 4, 1, 2});
  if (HasFatalFailure()) return;
  EXPECT_EQ(s->nHolesA, 2);
  EXPECT_EQ(s->nHolesB, 1);
  EXPECT_EQ(s->nHolesC, 1);
  Event(SGM_VN_MISSION_OWN);
  EXPECT_EQ(w.EventsOf(SGM_BUGHOLE_TRIGGER_A).size(), 2u);
  EXPECT_EQ(w.EventsOf(SGM_BUGHOLE_TRIGGER_B).size(), 2u);
  Event(SGM_VN_MISSION_OWN + 1);
  EXPECT_EQ(w.EventsOf(SGM_BUGHOLE_RELEASE_ALL).size(), 1u) << "the hole of wave 1";
  Event(SGM_VN_MISSION_OWN + 2);
  w.RunFrames(1);
  EXPECT_EQ(Tankers(), 1);
}

// The platoon in play: its lieutenant in the first squad's first slot is the trooper, with a
// capture gun.
class FortWithPlatoon : public Fort {
 protected:
  void SetUp() override {
    Fort::SetUp();
    lieutenant.nRank = 6;
    lieutenant.nRosterId = static_cast<int32_t>(trooper->dwId);
    lieutenant.anWeapons[1] = VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1;
    platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &lieutenant;
    ctx().pPlatoon = &platoon;
  }
  VNPLATOON platoon{};
  VNPLATOON_UNIT lieutenant{};
};

// The chariot's capture earns the lieutenant medal 6, once; the boat's leaving medal 5 while the
// colonel lives, none once he died.
TEST_F(FortWithPlatoon, TheCaptureAndTheColonelsRetrievalEarnTheMedals) {
  constexpr int32_t kEarned = 2;
  Event(SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, 99, VN_UNIT_TYPE_BUG_CHARIOT);
  EXPECT_EQ(lieutenant.anMedals[6], kEarned);
  lieutenant.anMedals[6] = 1;
  Event(SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, 99, VN_UNIT_TYPE_BUG_CHARIOT);
  EXPECT_EQ(lieutenant.anMedals[6], 1) << "once";
  w.Destroy(trooper);  // the boat took him
  for (const bool colonelKilled : {true, false}) {
    lieutenant.anMedals[5] = 0;
    At(VN_C1M6_STATE_BOARDING,
       VNC1M6_F_CAPTURED | (colonelKilled ? VNC1M6_F_COLONEL_KILLED : 0u));
    EXPECT_EQ(s->nPhase, VN_C1M6_STATE_LEAVING) << "nobody of the platoon on the field";
    EXPECT_EQ(lieutenant.anMedals[5], colonelKilled ? 0 : kEarned) << colonelKilled;
  }
}

// While the lieutenant carries his capture gun another soldier's death changes nothing; his own
// death ends the capture.
TEST_F(FortWithPlatoon, OnlyTheLastCaptureGunsLossEndsTheCapture) {
  At(VN_C1M6_STATE_CAPTURE, 0);
  VNUNIT* other = Soldier({30, 5, 0});
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, other->dwId, 0);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_CAPTURE);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, trooper->dwId, 0);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_TO_FORT);
}

// Without a hole of list C the boat's wake message is traced and skipped: no tanker from nowhere.
TEST_F(Fort, WithoutAHoleOfListCTheTankerIsSkippedWithATrace) {
  vntest::TraceCapture trace;
  ASSERT_EQ(s->nHolesC, 0);
  Event(SGM_VN_MISSION_OWN + 2);
  w.RunFrames(1);
  EXPECT_TRUE(trace.contains("C1M6: no bug hole answers 4"));
  EXPECT_EQ(Tankers(), 0);
}

// Damaged content: a named node or sequence missing, a sequence cut short. Each is traced by name
// as the mission loads; the mission plays on from the landing without it.
TEST_P(FortDamaged, IsTracedByNameAndTheMissionPlaysOn) {
  const Damage& d = GetParam();
  vntest::TraceCapture trace;
  Build(d.missingSequence, {}, d.missingNode, d.cutSequence);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(trace.contains(d.traced)) << "nothing traced of " << d.traced;
  if (RunnersOf(VNC1M6_SEQ_DROP)) Ended(VNC1M6_SEQ_DROP);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_LANDED);
  // The fort, its scene and the boat's wait go on without what is missing.
  At(VN_C1M6_STATE_TO_FORT, VNC1M6_F_CAPTURE_OVER);
  Area("SS3", trooper);
  w.RunFrames(1);
  At(VN_C1M6_STATE_RETRIEVAL, VNC1M6_F_CAPTURE_OVER);
  TimerFires();
  w.RunFrames(2);
  EXPECT_GE(s->nPhase, VN_C1M6_STATE_BOARDING) << "the boat's wait";
}
INSTANTIATE_TEST_SUITE_P(
    Content, FortDamaged,
    ::testing::Values(Damage{"SS3", nullptr, nullptr, "\"SS3\""},
                      Damage{"RZone", nullptr, nullptr, "\"RZone\""},
                      Damage{nullptr, "c1m6sDROP", nullptr, "c1m6sDROP.SSE"},
                      Damage{nullptr, "c1m6s3", nullptr, "c1m6s3.SSE"},
                      Damage{nullptr, nullptr, "c1m6RET_IN", "c1m6RET_IN.SSE"}));

}  // namespace

}  // namespace VN_UNITY_ID
