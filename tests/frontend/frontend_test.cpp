// The front end as the root task starts it, and the loading screen's switch with its parent.
// A stand-in parent records what the two tasks send it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/kernel/kernel.h"
#include "frontend/frontend.h"
#include "frontend/loadscreen.h"
#include "shell/fade/fade.h"
#include "shell/state.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/platoon_writer.h"

namespace {

constexpr int32_t kParentType = 1;

struct Heard {
  int32_t msg;
  SGE_PARAM p1, p2;
  int32_t endedType;  // of the child, for SGM_TASK_CHILD_ENDED
};
std::vector<Heard> g_heard;

SGE_RESULT Parent(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_ROOT_SWITCH_TASK || msg == SGM_ROOT_SWITCH_DONE)
    g_heard.push_back({msg, p1, p2, 0});
  if (msg == SGM_TASK_CHILD_ENDED)
    g_heard.push_back({msg, p1, p2, SGE_ParamPtr<SGE_TASK>(p1)->nTypeId});
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

const Heard* Find(int32_t msg) {
  for (const Heard& h : g_heard)
    if (h.msg == msg) return &h;
  return nullptr;
}

class FrontEndTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_RegisterTaskType(kParentType, Parent, SGE_TTF_ZERO_DATA, 4, ""), 1);
    ASSERT_EQ(vnFRONTEND_RegisterTasks(), 1);
    ASSERT_EQ(vnLOADSCREEN_Register(), 1);
    parent = SGE_CreateTask(kParentType, nullptr, nullptr, 0, 0);
    ASSERT_NE(parent, nullptr);
    g_heard.clear();
  }
  void TearDown() override {
    SGE_Send(parent, SGM_TASK_DESTROY, 0, 0);
    vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
  }
  vnworld::TestWorld world;  // memory and kernel
  SGE_TASK* parent = nullptr;
};

TEST_F(FrontEndTasks, TheFrontEndEndsToStartTheMissionOfAPlatoonInPlay) {
  vntest::TempDir dir;
  const std::string path = dir.file("inplay.plt");
  VNWRITE_PLATOON platoon;
  platoon.currentLevel = "C1M1A";
  ASSERT_TRUE(vnWRITE_PlatoonFile(path, platoon));
  vnFRONTEND_SetPlatoonFileName(path.c_str());

  ASSERT_NE(SGE_CreateTask(VNTT_FE_ROOT, parent, nullptr, VNFRONTEND_START_PROGRAM, 0), nullptr);
  // Not while its creator is still starting.
  EXPECT_EQ(Find(SGM_TASK_CHILD_ENDED), nullptr);
  world.RunFrames(3);
  const Heard* ended = Find(SGM_TASK_CHILD_ENDED);
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->endedType, VNTT_FE_ROOT);
  EXPECT_EQ(ended->p2, VNFRONTEND_END_START_MISSION);
}

TEST_F(FrontEndTasks, WithoutAReadablePlatoonTheFrontEndStays) {
  vntest::TempDir dir;
  const std::string missing = dir.file("inplay.plt");
  const std::string altered = dir.file("altered.plt");
  ASSERT_TRUE(vnWRITE_PlatoonFile(altered, VNWRITE_PLATOON{}));
  std::string text = vntest::readFile(altered);
  text[text.size() / 2] ^= 0x20;
  std::ofstream(altered, std::ios::binary | std::ios::trunc) << text;
  for (const std::string& path : {missing, altered}) {
    g_heard.clear();
    vnFRONTEND_SetPlatoonFileName(path.c_str());
    vntest::TraceCapture trace;
    SGE_TASK* fe = SGE_CreateTask(VNTT_FE_ROOT, parent, nullptr, VNFRONTEND_START_PROGRAM, 0);
    world.RunFrames(3);
    EXPECT_EQ(Find(SGM_TASK_CHILD_ENDED), nullptr) << path;
    EXPECT_TRUE(trace.contains("no platoon in play")) << path;
    SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
  }
}

// After a quit or a lost mission the front end is sent back to its menu, which it does not have:
// it ends with the program's quit and starts no mission, the platoon's next one or not.
TEST_F(FrontEndTasks, SentBackToTheMenuTheFrontEndEndsTheProgram) {
  vntest::TempDir dir;
  const std::string path = dir.file("inplay.plt");
  VNWRITE_PLATOON platoon;
  platoon.currentLevel = "C1M1A";
  ASSERT_TRUE(vnWRITE_PlatoonFile(path, platoon));
  vnFRONTEND_SetPlatoonFileName(path.c_str());
  ASSERT_NE(SGE_CreateTask(VNTT_FE_ROOT, parent, nullptr, VNFRONTEND_START_MENU, 0), nullptr);
  world.RunFrames(3);
  const Heard* ended = Find(SGM_TASK_CHILD_ENDED);
  ASSERT_NE(ended, nullptr) << "the front end stayed on a screen it does not have";
  EXPECT_EQ(ended->endedType, VNTT_FE_ROOT);
  EXPECT_EQ(ended->p2, VNFRONTEND_END_QUIT);
}

TEST_F(FrontEndTasks, ThePlatoonPathIsBoundedAndSwitchesOutsideTheTableAreNone) {
  const std::string longPath(400, 'p');
  vnFRONTEND_SetPlatoonFileName(longPath.c_str());
  EXPECT_EQ(std::string(vnFRONTEND_GetPlatoonFileName()), longPath.substr(0, VNFRONTEND_PATH_SIZE - 1));
  vnFRONTEND_SetPlatoonFileName(nullptr);
  EXPECT_EQ(std::string(vnFRONTEND_GetPlatoonFileName()).size(), VNFRONTEND_PATH_SIZE - 1u);

  EXPECT_EQ(vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_BUGCAM), 0);
  ASSERT_NE(vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_BUGCAM, 1), nullptr);
  EXPECT_EQ(vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_BUGCAM), 1);
  EXPECT_STREQ(vnFRONTEND_GetDebugSwitch(VNFE_SWITCH_BUGCAM)->pszKeyword, "bugcam");
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_BUGCAM, 0);
  // "cbugeye" on the command line turns it on as the front end registers.
  vnMAIN_MutableSwitches()->bBugEye = 1;
  ASSERT_EQ(vnFRONTEND_RegisterTasks(), 1);
  EXPECT_EQ(vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_BUGCAM), 1);
  vnMAIN_MutableSwitches()->bBugEye = 0;
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_BUGCAM, 0);
  for (int32_t i : {-1, VNFE_DEBUG_SWITCHES}) {
    EXPECT_EQ(vnFRONTEND_GetDebugSwitch(i), nullptr) << i;
    EXPECT_EQ(vnFRONTEND_SetDebugSwitch(i, 1), nullptr) << i;
    EXPECT_EQ(vnFRONTEND_IsDebugSwitchOn(i), 0) << i;
  }
}

// Without a transition controller the screen goes through the switch at once: 4371 with its
// creator's pair, then on 4372 the same pair back and its end.
TEST_F(FrontEndTasks, TheLoadingScreenAsksForTheNextTaskAndEndsWhenTheSwitchIsDone) {
  int32_t result = 3;
  SGE_TASK* screen =
      SGE_CreateTask(VNTT_LOADSCREEN, parent, nullptr, VNTT_MISSCONT, SGE_PtrParam(&result));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(vnLOADSCREEN_GetTask(), screen);
  EXPECT_EQ(Find(SGM_ROOT_SWITCH_TASK), nullptr);  // not before its creator has it
  SGE_DispatchMessages();
  const Heard* ask = Find(SGM_ROOT_SWITCH_TASK);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->p1, VNTT_MISSCONT);
  EXPECT_EQ(ask->p2, SGE_PtrParam(&result));
  EXPECT_EQ(Find(SGM_ROOT_SWITCH_DONE), nullptr);

  SGE_Send(screen, SGM_ROOT_SWITCH_DONE, 0, 0);
  SGE_DispatchMessages();
  const Heard* done = Find(SGM_ROOT_SWITCH_DONE);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->p1, VNTT_MISSCONT);
  EXPECT_EQ(done->p2, SGE_PtrParam(&result));
  const Heard* ended = Find(SGM_TASK_CHILD_ENDED);
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->endedType, VNTT_LOADSCREEN);
  EXPECT_EQ(vnLOADSCREEN_GetTask(), nullptr);
}

TEST_F(FrontEndTasks, TheLoadingScreenFadesInThenOutWithItselfAsRequester) {
  ASSERT_EQ(vnFADE_Register(), 1);
  ASSERT_NE(SGE_CreateTask(VNTT_FADE, parent, nullptr, 0, 0), nullptr);
  SGE_TASK* screen = SGE_CreateTask(VNTT_LOADSCREEN, parent, nullptr, VNTT_FE_ROOT, 0);
  const VNFADE* fade = SGE_TaskData<VNFADE>(vnFADE_GetController());
  EXPECT_EQ(fade->request.pRequester, screen);
  EXPECT_FLOAT_EQ(fade->fTarget, 1.0f);
  EXPECT_FLOAT_EQ(fade->fDuration, VNLOADSCREEN_FADE_SECONDS);
  vnworld::FrameClock clock(0.1f);
  world.RunFrames(3);
  EXPECT_EQ(Find(SGM_ROOT_SWITCH_TASK), nullptr);  // only once faded in
  world.RunFrames(3);
  ASSERT_NE(Find(SGM_ROOT_SWITCH_TASK), nullptr);
  EXPECT_EQ(Find(SGM_ROOT_SWITCH_TASK)->p1, VNTT_FE_ROOT);
  SGE_Send(screen, SGM_ROOT_SWITCH_DONE, 0, 0);
  EXPECT_EQ(fade->request.pRequester, screen);
  EXPECT_FLOAT_EQ(fade->fTarget, 0.0f);
  EXPECT_EQ(Find(SGM_ROOT_SWITCH_DONE), nullptr);  // only once covered
  world.RunFrames(6);
  ASSERT_NE(Find(SGM_ROOT_SWITCH_DONE), nullptr);
  EXPECT_EQ(Find(SGM_ROOT_SWITCH_DONE)->p1, VNTT_FE_ROOT);
}

TEST_F(FrontEndTasks, TheLoadingScreenKeepsProgressAndABoundedCaption) {
  EXPECT_EQ(vnLOADSCREEN_SetTotal(10), 10);  // none up: the value back
  EXPECT_EQ(vnLOADSCREEN_SetProgress(4), 4);
  SGE_TASK* screen = SGE_CreateTask(VNTT_LOADSCREEN, parent, nullptr, VNTT_FE_ROOT, 0);
  const auto* data = SGE_TaskData<VNLOADSCREEN_DATA>(screen);
  EXPECT_EQ(vnLOADSCREEN_SetTotal(10), 0);
  EXPECT_EQ(vnLOADSCREEN_SetTotal(12), 10);
  EXPECT_EQ(vnLOADSCREEN_SetProgress(3), 0);
  EXPECT_EQ(vnLOADSCREEN_SetProgress(5), 3);
  EXPECT_EQ(SGE_Send(screen, SGM_LOADSCREEN_GET_PROGRESS, 0, 0), 5);
  EXPECT_EQ(data->nTotal, 12);

  const std::string longCaption(300, 'c');
  vnLOADSCREEN_SetCaption(longCaption.c_str(), 0xff00ff00u);
  EXPECT_EQ(std::string(data->szCaption), longCaption.substr(0, VNLOADSCREEN_CAPTION_SIZE - 1));
  EXPECT_EQ(data->dwCaptionColour, 0xff00ff00u);
  SGE_Send(screen, SGM_LOADSCREEN_SET_PICTURE, VNLOADSCREEN_PICTURE_DEAD, 0);
  EXPECT_EQ(data->nPicture, VNLOADSCREEN_PICTURE_DEAD);
}

}  // namespace
