// The mission controller task: it is the mission's controller while it lives, counts the
// mission events and passes them on to the mission script.
#include <gtest/gtest.h>

#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller_internal.h"
#include "tests/world/support/tasktest.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"

namespace VN_UNITY_ID {

namespace {

// The id under which ScriptRecorder is registered as a task type; the tests create one task of it
// and hand it to the controller as the mission task.
constexpr int32_t kScriptType = 403;  // a recorder of the mission script

// One message the script recorder caught: the message id and both parameters as they arrived.
struct Got {
  int32_t msg;
  SGE_PARAM p1, p2;
};
// The caught messages in arrival order; SetUp empties it so each test starts with none.
std::vector<Got> g_script;

// Records each message in the controller's event range, and the resurrect message, then answers 7;
// any other message goes to the default handler.
SGE_RESULT ScriptRecorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // The event range is half-open: from VNMISSCONT_FIRST_EVENT up to, but not including,
  // VNMISSCONT_FIRST_EVENT + VNMISSCONT_EVENTS.
  if ((msg >= VNMISSCONT_FIRST_EVENT && msg < VNMISSCONT_FIRST_EVENT + VNMISSCONT_EVENTS) ||
      msg == SGM_VN_MISSCONT_EVENT_RESURRECT) {
    g_script.push_back({msg, p1, p2});
    // A value unlike the 0 that comes back when no script is set, so a test can tell that
    // RaiseEvent returned the script's own answer.
    return 7;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// SetUp empties the recorded events and starts a controller task of type VNTT_MISSCONT in `task`;
// the base's BeforeTask and AfterTask hooks clear the controller's world and its mission task.
class ControllerTest : public vnworld::TaskTest {
 protected:
  void SetUp() override {
    g_script.clear();
    StartTask(&vnMISSCONT_Register, VNTT_MISSCONT);
  }
  void BeforeTask() override { vnMISSCONT_SetWorld(nullptr); }
  void AfterTask() override { vnMISSCONT_SetMissionTask(nullptr); }
};

// Counting does not depend on a script: TERRAN_KILLED is raised once before the recorder is set
// and once after, so its tally is 2, while only the raises after the script is set reach it.
TEST_F(ControllerTest, EventsAreCountedAndPassedOnToTheScript) {
  EXPECT_EQ(vnMISSCONT_GetTask(), task);
  EXPECT_EQ(vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, 12, 0), 0)
      << "without a script nothing answers";
  // The type must be registered before SGE_CreateTask can make a task of it; a nonzero return
  // means registration succeeded.
  ASSERT_NE(SGE_RegisterTaskType(kScriptType, ScriptRecorder, 0, 0, ""), 0);
  vnMISSCONT_SetMissionTask(SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0));
  EXPECT_EQ(vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_BUG_KILLED, 40, 146), 7);
  EXPECT_EQ(vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, 12, 0), 7);
  // Expected tallies: TERRAN_KILLED 2 (once without a script, once with one), BUG_KILLED 1, and
  // two events never raised stay at 0.
  const struct {
    int32_t event;
    int32_t count;
  } cases[] = {{SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, 2},
               {SGM_VN_MISSCONT_EVENT_BUG_KILLED, 1},
               {SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED, 0},
               {SGM_VN_MISSCONT_EVENT_DOOR_DONE, 0}};
  for (const auto& c : cases) EXPECT_EQ(vnMISSCONT_EventCount(c.event), c.count) << c.event;
  // Only the two raises made after the script was set arrive, in order: the bug kill with p2 146,
  // then the terran kill with p1 12.
  ASSERT_EQ(g_script.size(), 2u);
  EXPECT_EQ(g_script[0].msg, SGM_VN_MISSCONT_EVENT_BUG_KILLED);
  EXPECT_EQ(g_script[0].p2, 146);
  EXPECT_EQ(g_script[1].p1, 12);
}

TEST_F(ControllerTest, TheControllerLeavesTheMissionWhenItEnds) {
  // Once the controller task is destroyed, the slot it held and its counts are expected to be
  // empty. Clearing `task` stops the fixture from using the destroyed task.
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  task = nullptr;
  EXPECT_EQ(vnMISSCONT_GetTask(), nullptr);
  EXPECT_EQ(vnMISSCONT_EventCount(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED), 0);
}

// Type 53 as a recorder: the dialogs made, with their code.
std::vector<SGE_TASK*> g_dialogs;
// Registered as the failure dialog's type, it keeps each task at its creation so a test can reach
// the dialog and destroy it with a chosen exit code.
SGE_RESULT DialogRecorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) g_dialogs.push_back(task);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

TEST_F(ControllerTest, TheFirstResultEndsTheMissionAndASecondIsIgnored) {
  // p1 of a result is the exit code and p2 is the fade-out in seconds. Only the first result taken
  // sets them.
  SGE_Send(task, SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_WON, 3);
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  EXPECT_FLOAT_EQ(vnMISSCONT_State().fFadeOut, 3.0f) << "p2 sets the fade-out in seconds";
  SGE_Send(task, SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_QUIT, 0);
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON) << "a second result changes nothing";
  EXPECT_FLOAT_EQ(vnMISSCONT_State().fFadeOut, 3.0f) << "p2 = 0 keeps the duration";
}

// For both losing codes the controller opens one failure dialog as its child, sets the play state
// to 0 and leaves the exit code unchanged. Destroying the dialog with RETRY sets the play state
// back to 1, sends the script one resurrect event and clears bResultTaken. Destroying it with QUIT
// sets the exit code to QUIT.
TEST_F(ControllerTest, ALostMissionOpensTheFailureDialogWhoseRetryBringsItBack) {
  g_dialogs.clear();
  ASSERT_NE(SGE_RegisterTaskType(VNTT_MISSION_FAILED, DialogRecorder, 0, 0, ""), 0);
  ASSERT_NE(SGE_RegisterTaskType(kScriptType, ScriptRecorder, 0, 0, ""), 0);
  vnMISSCONT_SetMissionTask(SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0));
  // The exit code before any result; it is checked again after each retry to show that nothing set
  // it.
  const int32_t before = vnMISSCONT_GetExitCode();
  for (int32_t code : {VNMISSCONT_EXIT_LOST, VNMISSCONT_EXIT_LT_KILLED}) {
    g_script.clear();
    SGE_Send(task, SGM_VN_MISSCONT_RESULT, code, 0);
    ASSERT_EQ(g_dialogs.size(), 1u) << code;
    EXPECT_EQ(g_dialogs[0]->pParent, task);
    EXPECT_EQ(vnMISSCONT_GetPlayState(), 0) << code;
    EXPECT_EQ(vnMISSCONT_GetExitCode(), before) << "the dialog decides, code " << code;
    // The dialog's destroy message carries the player's choice in p1.
    SGE_Send(g_dialogs[0], SGM_TASK_DESTROY, VNMISSCONT_EXIT_RETRY, 0);
    g_dialogs.clear();
    EXPECT_EQ(vnMISSCONT_GetPlayState(), 1) << code;
    ASSERT_EQ(g_script.size(), 1u) << code;
    EXPECT_EQ(g_script[0].msg, SGM_VN_MISSCONT_EVENT_RESURRECT);
    EXPECT_EQ(vnMISSCONT_State().bResultTaken, 0) << "the same failure may come again";
    EXPECT_EQ(vnMISSCONT_GetExitCode(), before) << "a retry never reaches the parent";
  }
  // A third loss after two retries still opens a dialog, so each retry cleared the taken result.
  SGE_Send(task, SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_LOST, 0);
  ASSERT_EQ(g_dialogs.size(), 1u);
  SGE_Send(g_dialogs[0], SGM_TASK_DESTROY, VNMISSCONT_EXIT_QUIT, 0);
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_QUIT);
}

// The failure cuts a dialogue off; a retry plays it again from its first line, and one that did
// not play stays quiet.
TEST_F(ControllerTest, TheFailureDialogStopsADialogueThatARetryPlaysAgain) {
  ASSERT_NE(SGE_RegisterTaskType(VNTT_MISSION_FAILED, DialogRecorder, 0, 0, ""), 0);
  ASSERT_EQ(vnTALKHEAD_Register(), 1);
  SGE_TASK* talk = vnTALKHEAD_Create(task, nullptr);
  ASSERT_NE(talk, nullptr);
  vnMISSION_Context().pTalkingHead = talk;
  static const VNTH_DEF dialogue[] = {{0, 1, 0}, {1, 2, 0}, {VNTH_END_LINE, 0, 0}};
  for (const bool playing : {true, false}) {
    g_dialogs.clear();
    if (playing) {
      vnTALKHEAD_Play(talk, dialogue);
      SGE_Send(talk, SGM_TALKHEAD_NEXT, 0, 0);
      ASSERT_EQ(SGE_TaskData<VNTALKHEAD_STATE>(talk)->nLine, 2);
    }
    SGE_Send(task, SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_LOST, 0);
    ASSERT_EQ(g_dialogs.size(), 1u);
    EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 0) << "stopped under the dialog";
    EXPECT_EQ(vnMISSCONT_Outside().bDialogueInterrupted, playing ? 1 : 0);
    SGE_Send(g_dialogs[0], SGM_TASK_DESTROY, VNMISSCONT_EXIT_RETRY, 0);
    EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), playing ? 1 : 0) << playing;
    if (playing) {
      EXPECT_EQ(SGE_TaskData<VNTALKHEAD_STATE>(talk)->nLine, 1) << "from its first line";
    }
    EXPECT_EQ(vnMISSCONT_Outside().bDialogueInterrupted, 0) << playing;
    vnTALKHEAD_Stop(talk);
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
