// The drill course's script over the headless test world: its area events, dialogue ends and
// drills, driven by the messages the mission sends it; the cadet answers his aggression setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1a.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/c1m1a_fixture.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/fobj/poptarget.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscripttest::c1m1a;

TEST_F(DrillCourse, TheOpeningShowsTheStartAndWaitsForTheIntroduction) {
  EXPECT_EQ(s->nPhase, VN_C1M1A_INTRO);
  EXPECT_EQ(s->nFailedPhase, VN_C1M1A_WARNING);
  EXPECT_NE(s->dwWorker, 0u) << "no worker bug";
  RunSeconds(1.2f);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1A_INTRO);
  EXPECT_TRUE(s->dwSteps & VNMISSION_STEP_TALKING);
}

// A welcome said faster than the opening flight (a line with no voice) leaves the flight to fly
// on: the introduction ends when its second leg lands, not before.
TEST_F(DrillCourse, AWelcomeShorterThanTheFlightEndsTheIntroductionAtTheLanding) {
  const VNMISSCONT_CAMCONTROL* flight = vnMISSCONT_GetCameraControl();
  ASSERT_TRUE(flight->dwFlags & VNMISSCONT_CAMCTL_FLY) << "no opening flight";
  RunSeconds(1.2f);
  Ended(C1M1A_Dialogue_SS1);
  EXPECT_EQ(s->nPhase, VN_C1M1A_INTRO) << "the welcome's end cut the flight short";
  EXPECT_TRUE(flight->dwFlags & VNMISSCONT_CAMCTL_ACTIVE);
  Event(SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END, 2, 0);
  EXPECT_EQ(s->nPhase, VN_C1M1A_INTRO) << "the first leg's landing ended it";
  // The second leg lands; its report reaches the script.
  vnMISSCONT_CameraControlUpdate(4.5f);
  EXPECT_FALSE(flight->dwFlags & VNMISSCONT_CAMCTL_FLY);
  Event(SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END, 3, 0);
  EXPECT_EQ(s->nPhase, VN_C1M1A_WALK) << "the introduction did not go on at the landing";
  EXPECT_FALSE(flight->dwFlags & VNMISSCONT_CAMCTL_ACTIVE) << "the view was not given back";
}

// Only the human player's soldiers walk the course; any other unit's area event is consumed.
TEST_F(DrillCourse, AreaEventsOfOtherUnitsAreConsumedAndChangeNothing) {
  s->nPhase = VN_C1M1A_WALK;
  s->dwSteps = SGF_C1M1A_INTRO;
  VNUNIT* computer = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Computer(), {15, 5, 0});
  computer->dwFlags |= VNUNIT_F_SOLDIER;
  VNUNIT* plain = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {15, 5, 0});
  plain->dwFlags &= ~VNUNIT_F_SOLDIER;
  for (const VNUNIT* u : {static_cast<const VNUNIT*>(computer), static_cast<const VNUNIT*>(plain),
                          static_cast<const VNUNIT*>(nullptr)}) {
    EXPECT_EQ(Area("SS2", u), 1);
    EXPECT_EQ(s->dwSteps, SGF_C1M1A_INTRO);
  }
  EXPECT_EQ(Area("SS2", cadet), 1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1A_STATION2);
}

TEST_F(DrillCourse, ADialogueNotOfTheMissionOnlyStartsTheCoolDown) {
  const VNTH_DEF foreign[2] = {{14, 65, 908}, {-1, 65, 0}};
  s->nPhase = VN_C1M1A_INTRO;
  s->dwSteps = SGF_C1M1A_INTRO | VNMISSION_STEP_TALKING;
  s->fCoolDown = 0.5f;
  Ended(foreign);
  EXPECT_EQ(s->dwSteps, SGF_C1M1A_INTRO | VNMISSION_STEP_TALKING | VNMISSION_STEP_TALK_END);
  EXPECT_EQ(s->nPhase, VN_C1M1A_INTRO);
  EXPECT_EQ(s->fCoolDown, 0.0f);
  RunSeconds(1.1f);
  EXPECT_FALSE(s->dwSteps & (VNMISSION_STEP_TALKING | VNMISSION_STEP_TALK_END));
}

TEST_F(DrillCourse, GatedEventsAfterTheResultDoNothing) {
  s->nPhase = VN_C1M1A_WALK;
  s->dwSteps = SGF_C1M1A_INTRO;
  vnMISSCONT_SetPlayState(0);
  EXPECT_EQ(Area("SS2", cadet), 1);
  Ended(C1M1A_Dialogue_SS1);
  Ended(C1M1A_Dialogue_SS8);
  EXPECT_EQ(s->dwSteps, SGF_C1M1A_INTRO);
  EXPECT_EQ(s->nPhase, VN_C1M1A_WALK);
  EXPECT_TRUE(Results().empty());
  vnMISSCONT_SetPlayState(1);
}

// The look check's praise leaves its bit set; the stealth drill met afterwards still passes.
TEST_F(DrillCourse, AStealthDrillMetAfterTheLookCheckPraiseIsPraisedNotWarned) {
  AtStealthDrill(SGF_C1M1A_PRAISE);
  setting = VNC1M1A_STEALTH;
  w.RunFrames(2);
  EXPECT_TRUE(s->dwObjectives & VNC1M1A_OBJ_STEALTH);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1A_DRILL_ON) << "the drill goes on";
  RunSeconds(11.0f);
  EXPECT_EQ(s->nWarnings, 0);
  EXPECT_EQ(s->nPhase, VN_C1M1A_STEALTH);
}

// Leaving stealth before the next station raises the red targets and warns two seconds later.
TEST_F(DrillCourse, LeavingStealthEarlyRaisesTheRedTargetsAndWarns) {
  AtStealthDrill();
  setting = VNC1M1A_STEALTH;
  w.RunFrames(2);
  ASSERT_TRUE(s->dwObjectives & VNC1M1A_OBJ_STEALTH);
  w.ClearEvents();
  setting = VNC1M1A_AGGRESSIVE;
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1A_STEALTH_OUT);
  bool raised = false;
  for (const vnworld::Event& e : w.EventsOf(SGM_POPTARGET_UP))
    raised |= e.unitId == red->dwId && e.p1 == 1;
  EXPECT_TRUE(raised);
  RunSeconds(2.2f);
  EXPECT_EQ(s->nWarnings, 1);
  EXPECT_EQ(s->nPhase, VN_C1M1A_WARNING);
  EXPECT_EQ(s->nFailedPhase, VN_C1M1A_STEALTH);
  // The warning's end puts the cadet back before the first freeze and lowers the targets.
  w.ClearEvents();
  Ended(C1M1A_Dialogue_SS11);
  EXPECT_EQ(s->nPhase, VN_C1M1A_RESTART1);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1A_STEALTH_OUT);
  EXPECT_NEAR(cadet->vPos.x, 330.0f, 0.01f);
  bool lowered = false;
  for (const vnworld::Event& e : w.EventsOf(SGM_POPTARGET_UP))
    lowered |= e.unitId == red->dwId && e.p1 == 0;
  EXPECT_TRUE(lowered);
}

// A cadet who never freezes (he walks on, and no Freeze command comes): three warnings, whatever
// the phase, and the mission is lost; a retry starts the drill again with no warnings.
TEST_F(DrillCourse, ThreeMissedFreezesLoseTheMissionAndARetryResetsTheWarnings) {
  Walking(true);
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    s->nPhase = VN_C1M1A_FREEZE1;
    s->dwSteps |= SGF_C1M1A_FREEZE_LIVE | SGF_C1M1A_DRILL_ON;
    s->dwSteps &= ~SGF_C1M1A_MET;
    s->fDrillTime = 0.0f;
    RunSeconds(6.2f);
    EXPECT_EQ(s->nWarnings, k + 1);
    if (k < 2) {
      EXPECT_EQ(s->nPhase, VN_C1M1A_WARNING);
      Ended(k == 0 ? C1M1A_Dialogue_SS11 : C1M1A_Dialogue_SS12);
      EXPECT_EQ(s->nPhase, VN_C1M1A_RESTART1);
    }
  }
  EXPECT_EQ(s->nPhase, VN_C1M1A_ENDED);
  EXPECT_TRUE(Results().empty()) << "lost before the third warning was said";
  Ended(C1M1A_Dialogue_SS13);
  w.RunFrames(1);
  EXPECT_EQ(Results(), std::vector<SGE_PARAM>{2});
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_RESURRECT, 0, 0);
  EXPECT_EQ(s->nWarnings, 0);
  EXPECT_EQ(s->nPhase, VN_C1M1A_RESTART1);
}

// The stealth drill was met by the cadet taking the setting: the freeze ordered after it is met
// by what he does after the order, not by the stealth drill's flag.
TEST_F(DrillCourse, TheSecondFreezeIsMetOnlyByTheFreezeCommandAfterItsOrder) {
  Walking(true);
  AtStealthDrill();
  setting = VNC1M1A_STEALTH;
  w.RunFrames(2);
  ASSERT_TRUE(s->dwObjectives & VNC1M1A_OBJ_STEALTH);
  Ended(C1M1A_Dialogue_SS9);
  RunSeconds(1.2f);
  Area("SS5", cadet);
  ASSERT_EQ(s->nPhase, VN_C1M1A_FREEZE2);
  Ended(C1M1A_Dialogue_SS3);
  w.RunFrames(2);
  EXPECT_EQ(s->nPhase, VN_C1M1A_FREEZE2) << "passed on the stealth drill's flag";
  Event(SGM_VN_MISSION_OWN);  // the HUD's Freeze command
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M1A_AGGRESSIVE);
  EXPECT_EQ(s->nWarnings, 0);
}

// Each freeze order is met by the cadet standing still while it is live, or by the Freeze
// command while he walks. The first two wait for their order to be said; the third does not.
TEST_F(DrillCourse, AFreezeOrderIsMetByStandingStillOrByTheFreezeCommand) {
  struct Drill {
    int32_t phase, next;
    bool waitsForWord;
  } drills[] = {{VN_C1M1A_FREEZE1, VN_C1M1A_STEALTH, true},
                {VN_C1M1A_FREEZE2, VN_C1M1A_AGGRESSIVE, true},
                {VN_C1M1A_FREEZE3, VN_C1M1A_BERSERK, false}};
  for (const Drill& d : drills)
    for (const bool command : {false, true}) {
      SCOPED_TRACE(testing::Message() << "phase " << d.phase << (command ? ", Freeze command" : ", stands"));
      s->nPhase = d.phase;
      s->nWarnings = 0;
      s->dwSteps = (s->dwSteps | SGF_C1M1A_FREEZE_LIVE) &
                   ~(SGF_C1M1A_MET | SGF_C1M1A_DRILL_ON | VNMISSION_STEP_TALKING);
      s->fDrillTime = 0.0f;
      Walking(command);
      if (command) Event(SGM_VN_MISSION_OWN);  // the HUD's Freeze command
      w.RunFrames(3);
      if (d.waitsForWord) {
        EXPECT_EQ(s->nPhase, d.phase) << "met before the order was said";
        Ended(C1M1A_Dialogue_SS3);
        w.RunFrames(1);
      }
      EXPECT_EQ(s->nPhase, d.next);
      EXPECT_EQ(s->nWarnings, 0);
      EXPECT_FALSE(s->dwSteps & SGF_C1M1A_FREEZE_LIVE);
    }
}

// The worker killed before the cadet went berserk fails the drill: a warning, and its end brings
// the cadet back before the third freeze with a new worker. Killed after, the course goes on to
// the last station.
TEST_F(DrillCourse, AWorkerKilledBeforeTheBerserkDrillIsMetFailsTheDrill) {
  struct Case {
    const char* name;
    uint32_t objectives;
    int32_t phase, warnings;
  } cases[] = {
      {"before the drill is met", VNC1M1A_OBJ_STEALTH | VNC1M1A_OBJ_AGGRESSIVE, VN_C1M1A_WARNING, 1},
      {"after it", VNC1M1A_OBJ_STEALTH | VNC1M1A_OBJ_AGGRESSIVE | VNC1M1A_OBJ_BERSERK,
       VN_C1M1A_FINAL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->nPhase = VN_C1M1A_BERSERK;
    s->nWarnings = 0;
    s->dwSteps = SGF_C1M1A_FREEZE3 | SGF_C1M1A_BERSERK_WORD;
    s->dwObjectives = c.objectives;
    const uint32_t worker = s->dwWorker;
    ASSERT_NE(worker, 0u);
    Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, worker, VN_UNIT_TYPE_BUG_WORKER);
    EXPECT_EQ(s->nPhase, c.phase);
    EXPECT_EQ(s->nWarnings, c.warnings);
    if (c.warnings == 0) continue;
    Ended(C1M1A_Dialogue_SS11);
    EXPECT_EQ(s->nPhase, VN_C1M1A_RESTART3);
    EXPECT_NE(s->dwWorker, worker) << "no new worker to kill";
    EXPECT_NE(s->dwWorker, 0u);
  }
}

// A warning's end restarts the failed drill at its point, and the HUD shows the start's line
// again, whatever the point; lines after it in the table are not the script's.
TEST_F(DrillCourse, ARestartShowsTheStartsLineWhateverItsPoint) {
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), VNWRITE_LOCALE_CODES[0],
                                     {{VNC1M1A_LINE_START, "On to the next station"},
                                      {620, "Not a line of the course"},
                                      {621, "Not a line of the course"},
                                      {622, "Not a line of the course"}}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  struct Case {
    const char* name;
    int32_t failed, restart;
  } cases[] = {{"first freeze", VN_C1M1A_FREEZE1, VN_C1M1A_RESTART1},
               {"second freeze", VN_C1M1A_FREEZE2, VN_C1M1A_RESTART2},
               {"third freeze", VN_C1M1A_FREEZE3, VN_C1M1A_RESTART3}};
  Walking(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TraceCapture traces;
    s->nWarnings = 0;
    s->nPhase = c.failed;
    s->dwSteps |= SGF_C1M1A_FREEZE_LIVE | SGF_C1M1A_DRILL_ON;
    s->dwSteps &= ~SGF_C1M1A_MET;
    s->fDrillTime = 0.0f;
    RunSeconds(6.2f);
    ASSERT_EQ(s->nPhase, VN_C1M1A_WARNING);
    Ended(C1M1A_Dialogue_SS11);
    EXPECT_EQ(s->nPhase, c.restart);
    EXPECT_TRUE(traces.contains("C1M1A: HUD \"On to the next station\""));
    EXPECT_FALSE(traces.contains("Not a line of the course"));
  }
  vnLOCALE_Free();
}

// The last station: the course-passed dialogue's end wins once.
TEST_F(DrillCourse, TheCoursePassedDialogueWinsOnce) {
  s->nPhase = VN_C1M1A_FINAL;
  s->dwSteps = SGF_C1M1A_BERSERK_WORD | SGF_C1M1A_BUG_KILLED;
  s->dwObjectives = VNC1M1A_OBJ_STEALTH | VNC1M1A_OBJ_AGGRESSIVE | VNC1M1A_OBJ_BERSERK;
  Area("SS8", cadet);
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1A_PASSED);
  Ended(C1M1A_Dialogue_SS8);
  Ended(C1M1A_Dialogue_SS8);
  EXPECT_EQ(Results(), std::vector<SGE_PARAM>{1});
  EXPECT_EQ(s->nPhase, VN_C1M1A_ENDED);
}

// What the level lacks is named in one trace line and its step skipped: the course goes on.
TEST_F(DrillCourse, AMissingNodeCharacterOrCageIsTracedAndSkipped) {
  vntest::TraceCapture traces;
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  script = SGE_CreateTask(VNTT_C1M1A, ctx().pController, nullptr, 0, 0);
  ASSERT_NE(script, nullptr);
  vnMISSCONT_SetMissionTask(script);
  s = SGE_TaskData<VNC1M1A_STATE>(script);
  EXPECT_TRUE(traces.contains("\"Kasden\"")) << "the instructor";
  EXPECT_TRUE(traces.contains("c1m1_bugcage.pow"));
  s->nPhase = VN_C1M1A_STEALTH;
  Ended(C1M1A_Dialogue_SS4);  // its wall, "Wall4", is not in this network
  EXPECT_TRUE(traces.contains("\"Wall4\""));
  EXPECT_TRUE(s->dwSteps & SGF_C1M1A_DRILL_ON) << "the drill starts all the same";
}

}  // namespace

}  // namespace VN_UNITY_ID
