// The root task: alternation between front end and mission controller through the loading
// screen, quitting, fonts. Stand-in task types record what the root task does to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/kernel/kernel.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/program.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "platform/clock.h"
#include "shell/app.h"
#include "shell/fade/fade.h"
#include "shell/roottask.h"
#include "shell/state.h"
#include "tests/support/support.h"
#include "tools/writers/platoon_writer.h"

namespace {

struct Event {
  int32_t type;
  int32_t msg;
  SGE_PARAM p1, p2;
};
std::vector<Event> g_events;
int g_flushes = 0;  // SGM_VRAM_FLUSH deliveries to demo-screen stand-ins (the bystanders)

SGE_RESULT StandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_VRAM_FLUSH && task->nTypeId == VNTT_FE_DEMO) ++g_flushes;
  if (msg != SGM_TASK_DESTROY && msg != SGM_VRAM_FLUSH) g_events.push_back({task->nTypeId, msg, p1, p2});
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

const Event* Find(int32_t type, int32_t msg) {
  for (const Event& e : g_events)
    if (e.type == type && e.msg == msg) return &e;
  return nullptr;
}

SGE_TASK* ChildOfType(int32_t type) {
  SGE_TASK* root = vnROOT_GetTask();
  for (SGE_TASK* r : SGE_ListRecords<SGE_TASK>(&root->children))
    if (r->nTypeId == type) return r;
  return nullptr;
}

class RootTask : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SPW_InitEngine(), 1);
    ASSERT_EQ(vnROOT_Create(), 1);
    // Over the types the root task registered: the front end it started keeps its own.
    for (int32_t type : {VNTT_MISSCONT, VNTT_FE_ROOT, VNTT_LOADSCREEN, VNTT_FE_DEMO}) {
      SGE_TASKTYPE t{};
      t.nTypeId = type;
      t.pHandler = StandIn;
      t.fFlags = SGE_TTF_ALLOC_DATA | SGE_TTF_ZERO_DATA;
      // A controller's end hands on its whole results record.
      t.nInstanceSize = static_cast<int32_t>(sizeof(VNMISSION_RESULTS));
      ASSERT_EQ(SGE_RegisterTaskType(t), 1);
    }
    g_events.clear();
    g_flushes = 0;
  }
  void TearDown() override {
    vnROOT_Destroy();
    SPW_ShutdownEngine();
  }
  // Ends a mission controller that hands on the results record; like the controller's own, it
  // outlives the task, whose instance is freed before its parent hears of the end.
  int32_t* EndMission(int32_t result) {
    SGE_TASK* mission = SGE_CreateTask(VNTT_MISSCONT, vnROOT_GetTask(), nullptr, 0, 0);
    results = VNMISSION_RESULTS{};
    results.nExitCode = result;
    SGE_Send(mission, SGM_TASK_DESTROY, SGE_PtrParam(&results), 0);
    return &results.nExitCode;
  }
  VNMISSION_RESULTS results{};
};

TEST_F(RootTask, StartsTheFrontEndForTheProgramStart) {
  SGE_TASK* frontEnd = ChildOfType(VNTT_FE_ROOT);
  ASSERT_NE(frontEnd, nullptr);
  EXPECT_EQ(frontEnd->pHandler, vnFRONTEND_TaskHandler);
  EXPECT_EQ(SGE_TaskData<VNFE_ROOT_DATA>(frontEnd)->nStartKind, VNFRONTEND_START_PROGRAM);
}

// After a win the front end shows the debriefing, but training after a training course and the
// menu when the platoon's next mission is the end sequence.
TEST_F(RootTask, AWonMissionPicksTheFrontEndsStartKind) {
  vntest::TempDir dir;
  const std::string path = dir.file("inplay.plt");
  const char* oldPath = "platoons/inplay.plt";
  struct Case {
    bool training;
    const char* next;  // null: no platoon file
    SGE_PARAM kind;
  } cases[] = {{false, "c1m2", 1}, {false, "endgame", 0}, {true, "c1m2", 3}, {false, nullptr, 1}};
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    if (c.next) {
      VNWRITE_PLATOON platoon;
      platoon.currentLevel = c.next;
      ASSERT_TRUE(vnWRITE_PlatoonFile(path, platoon));
    }
    vnFRONTEND_SetPlatoonFileName(path.c_str());
    vnFRONTEND_SetTrainingMode(c.training ? 1 : 0);
    g_events.clear();
    EndMission(VN_MISSION_WON);
    SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_TASK, VNTT_MISSCONT,
             Find(VNTT_LOADSCREEN, SGM_TASK_CREATE)->p2);
    const Event* frontEnd = Find(VNTT_FE_ROOT, SGM_TASK_CREATE);
    ASSERT_NE(frontEnd, nullptr) << (c.next ? c.next : "no file");
    EXPECT_EQ(frontEnd->p1, c.kind) << (c.next ? c.next : "no file") << " training " << c.training;
    EXPECT_EQ(frontEnd->p2 != 0, c.kind == VNFRONTEND_START_DEBRIEFING) << c.kind;
  }
  vnFRONTEND_SetTrainingMode(0);
  vnFRONTEND_SetPlatoonFileName(oldPath);
}

// A mission that could not be built sends the player back to the campaign map he came from;
// a quit or a loss to the menu.
TEST_F(RootTask, AMissionThatFailedToLoadReturnsToTheCampaignMap) {
  const struct {
    int32_t result;
    SGE_PARAM kind;
  } cases[] = {{VN_MISSION_LOAD_FAILED, VNFRONTEND_START_CAMPAIGN},
               {VN_MISSION_QUIT, VNFRONTEND_START_MENU},
               {VN_MISSION_LOST, VNFRONTEND_START_MENU}};
  for (const auto& c : cases) {
    g_events.clear();
    EndMission(c.result);
    SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_TASK, VNTT_MISSCONT,
             Find(VNTT_LOADSCREEN, SGM_TASK_CREATE)->p2);
    const Event* frontEnd = Find(VNTT_FE_ROOT, SGM_TASK_CREATE);
    ASSERT_NE(frontEnd, nullptr) << c.result;
    EXPECT_EQ(frontEnd->p1, c.kind) << c.result;
  }
}

TEST_F(RootTask, MissionResultIsCopiedWhenTheControllerEnds) {
  int32_t* gone = EndMission(1);
  const Event* created = Find(VNTT_LOADSCREEN, SGM_TASK_CREATE);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->p1, VNTT_MISSCONT);
  EXPECT_NE(created->p2, SGE_PtrParam(gone));
  // The controller's record is reused by then; the switch still sees "won".
  *gone = 0;
  SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_TASK, VNTT_MISSCONT, created->p2);
  const Event* frontEnd = Find(VNTT_FE_ROOT, SGM_TASK_CREATE);
  ASSERT_NE(frontEnd, nullptr);
  EXPECT_EQ(frontEnd->p1, 1);
  EXPECT_NE(Find(VNTT_LOADSCREEN, SGM_ROOT_SWITCH_DONE), nullptr);
}

// The debriefing reads the strike team's kill records from what the front end is handed.
TEST_F(RootTask, TheWholeResultsRecordReachesTheDebriefing) {
  SGE_TASK* mission = SGE_CreateTask(VNTT_MISSCONT, vnROOT_GetTask(), nullptr, 0, 0);
  VNMISSION_RESULTS* stored = &results;
  stored->nExitCode = VN_MISSION_WON;
  stored->aKills[0].anWords[VNMISSCONT_KILL_KILLS] = 7;
  stored->aKills[VNPLATOON_FIELDED - 1].anWords[VNMISSCONT_KILL_MISSES] = 9;
  SGE_Send(mission, SGM_TASK_DESTROY, SGE_PtrParam(stored), 0);
  const Event* created = Find(VNTT_LOADSCREEN, SGM_TASK_CREATE);
  ASSERT_NE(created, nullptr);
  const auto* handed = reinterpret_cast<const VNMISSION_RESULTS*>(created->p2);
  ASSERT_NE(handed, nullptr);
  EXPECT_NE(static_cast<const void*>(handed), static_cast<const void*>(stored));
  EXPECT_EQ(handed->nExitCode, VN_MISSION_WON);
  EXPECT_EQ(handed->aKills[0].anWords[VNMISSCONT_KILL_KILLS], 7);
  EXPECT_EQ(handed->aKills[VNPLATOON_FIELDED - 1].anWords[VNMISSCONT_KILL_MISSES], 9);
}

TEST_F(RootTask, LostMissionsPickTheLoadingPicture) {
  struct Case {
    int32_t result;
    SGE_PARAM picture;  // 0: no picture message
  } cases[] = {{3, 1}, {2, 2}, {0, 0}};
  for (const Case& c : cases) {
    g_events.clear();
    EndMission(c.result);
    const Event* picture = Find(VNTT_LOADSCREEN, 4378);
    if (c.picture) {
      ASSERT_NE(picture, nullptr) << c.result;
      EXPECT_EQ(picture->p1, c.picture);
    } else {
      EXPECT_EQ(picture, nullptr) << c.result;
    }
    SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_TASK, VNTT_MISSCONT,
             Find(VNTT_LOADSCREEN, SGM_TASK_CREATE)->p2);
    const Event* frontEnd = Find(VNTT_FE_ROOT, SGM_TASK_CREATE);
    ASSERT_NE(frontEnd, nullptr);
    EXPECT_EQ(frontEnd->p1, 0);
  }
}

// What the transition controller was last asked for.
struct FadeAsked {
  SGE_TASK* requester;
  float target;
  float seconds;
};
FadeAsked LastFade() {
  SGE_TASK* controller = vnFADE_GetController();
  if (!controller) return {nullptr, -1.0f, -1.0f};
  const VNFADE* fade = SGE_TaskData<VNFADE>(controller);
  return {fade->request.pRequester, fade->fTarget, fade->fDuration};
}

TEST_F(RootTask, CreatesTheTransitionControllerAsItsChild) {
  SGE_TASK* controller = vnFADE_GetController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller, ChildOfType(VNTT_FADE));
}

TEST_F(RootTask, EndedMissionsFadeWithTheLoadingScreenAsRequester) {
  struct Case {
    int32_t result;
    float seconds;
  } cases[] = {{3, 4.0f}, {2, 4.0f}, {0, 0.4f}, {1, 0.4f}};
  for (const Case& c : cases) {
    EndMission(c.result);
    FadeAsked fade = LastFade();
    EXPECT_EQ(fade.requester, vnROOT_GetCurrentTask()) << c.result;
    EXPECT_FLOAT_EQ(fade.target, 1.0f) << c.result;
    EXPECT_FLOAT_EQ(fade.seconds, c.seconds) << c.result;
  }
}

TEST_F(RootTask, FinishedSwitchesFadeInWithNoRequester) {
  for (int32_t ended : {VNTT_MISSCONT, VNTT_FE_DEMO, VNTT_FE_ROOT}) {
    vnFADE_Clear();
    SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_DONE, ended, 0);
    FadeAsked fade = LastFade();
    EXPECT_EQ(fade.requester, nullptr) << ended;
    EXPECT_FLOAT_EQ(fade.target, 1.0f) << ended;
    EXPECT_FLOAT_EQ(fade.seconds, 0.4f) << ended;
  }
}

TEST_F(RootTask, OtherResultsGetProgressOneOfOneAndACaption) {
  EndMission(0);
  const Event* total = Find(VNTT_LOADSCREEN, 4375);
  const Event* progress = Find(VNTT_LOADSCREEN, 4376);
  const Event* caption = Find(VNTT_LOADSCREEN, 4373);
  ASSERT_TRUE(total && progress && caption);
  EXPECT_EQ(total->p1, 1);
  EXPECT_EQ(progress->p1, 1);
  EXPECT_NE(caption->p1, 0);
  EXPECT_EQ(caption->p2, -1);

  g_events.clear();
  EndMission(3);
  EXPECT_EQ(Find(VNTT_LOADSCREEN, 4375), nullptr);
  EXPECT_EQ(Find(VNTT_LOADSCREEN, 4373), nullptr);
}

TEST_F(RootTask, ModeChangesFlushTheWholeTreeAndResultFourStartsTheNextMission) {
  // A bystander with a child of its own: the flush reaches every task of the tree.
  SGE_TASK* bystander = SGE_CreateTask(VNTT_FE_DEMO, vnROOT_GetTask(), nullptr, 0, 0);
  ASSERT_NE(SGE_CreateTask(VNTT_FE_DEMO, bystander, nullptr, 0, 0), nullptr);
  vntest::TraceCapture trace;
  EndMission(4);
  // Once for the front-end mode, once for the player's mode, to each of the two.
  EXPECT_EQ(g_flushes, 4);
  EXPECT_TRUE(trace.contains("Unable to reinitialise the driver!"));  // no driver here
  const Event* screen = Find(VNTT_LOADSCREEN, SGM_TASK_CREATE);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->p1, VNTT_FE_ROOT);
  EXPECT_EQ(screen->p2, 0);
  EXPECT_EQ(Find(VNTT_LOADSCREEN, 4378), nullptr);
  EXPECT_EQ(vnROOT_GetCurrentTask(), ChildOfType(VNTT_LOADSCREEN));
}

TEST_F(RootTask, SwitchDoneAfterTheFrontEndResumesTheMission) {
  SGE_TASK* frontEnd = SGE_CreateTask(VNTT_FE_ROOT, vnROOT_GetTask(), nullptr, 4, 0);
  SGE_Send(frontEnd, SGM_TASK_DESTROY, 1, 0);
  SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_TASK, VNTT_FE_ROOT, 0);
  SGE_TASK* mission = ChildOfType(VNTT_MISSCONT);
  ASSERT_NE(mission, nullptr);
  SGE_SuspendTaskTree(mission);
  ASSERT_NE(mission->dwSuspend, 0u);
  SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_DONE, VNTT_FE_ROOT, 0);
  EXPECT_EQ(mission->dwSuspend, 0u);
}

TEST_F(RootTask, FrontEndStartingAMissionGoesThroughTheLoadingScreen) {
  vnMAIN_SetPaused(1);
  SGE_TASK* frontEnd = SGE_CreateTask(VNTT_FE_ROOT, vnROOT_GetTask(), nullptr, 4, 0);
  SGE_Send(frontEnd, SGM_TASK_DESTROY, 1, 0);
  const Event* screen = Find(VNTT_LOADSCREEN, SGM_TASK_CREATE);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->p1, VNTT_FE_ROOT);
  EXPECT_EQ(vnROOT_GetCurrentTask(), ChildOfType(VNTT_LOADSCREEN));

  SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_TASK, VNTT_FE_ROOT, 0);
  EXPECT_NE(ChildOfType(VNTT_MISSCONT), nullptr);
  SGE_Send(vnROOT_GetTask(), SGM_ROOT_SWITCH_DONE, VNTT_FE_ROOT, 0);
  EXPECT_EQ(vnROOT_GetCurrentTask(), nullptr);
  EXPECT_EQ(vnMAIN_IsPaused(), 0);
}

TEST_F(RootTask, FrontEndQuittingOrQuitMessageEndsTheProgram) {
  for (bool viaFrontEnd : {true, false}) {
    SCOPED_TRACE(viaFrontEnd ? "front end code 0" : "SGM_ROOT_QUIT");
    if (!vnROOT_GetTask()) {
      ASSERT_EQ(vnROOT_Create(), 1);
    }
    SGE_ClearQuit();
    if (viaFrontEnd) {
      SGE_TASK* frontEnd = SGE_CreateTask(VNTT_FE_ROOT, vnROOT_GetTask(), nullptr, 4, 0);
      SGE_Send(frontEnd, SGM_TASK_DESTROY, 0, 0);
    } else {
      SGE_Send(vnROOT_GetTask(), SGM_ROOT_QUIT, 0, 0);
    }
    EXPECT_EQ(SGE_QuitRequested(), 0);  // posted, not yet delivered
    SGE_DispatchMessages();
    EXPECT_EQ(SGE_QuitRequested(), 1);
    EXPECT_EQ(vnROOT_GetTask(), nullptr);
  }
}

TEST_F(RootTask, FontIndexOutsideTheTableGivesNone) {
  vntest::TraceCapture trace;
  for (int32_t index : {-1, 11, 1000}) {
    EXPECT_EQ(vnMAIN_GetFont(index), nullptr);
  }
  EXPECT_TRUE(trace.contains("[11] is not a valid font!"));
  EXPECT_TRUE(trace.contains("[-1] is not a valid font!"));
}


// The real front end, loading screen and controller under the root task, frame by frame on a
// clock of 0.1 s a frame.
uint32_t g_clockMs = 0;
uint32_t TestClock() { return g_clockMs; }

void RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    g_clockMs += 100;
    SGE_UpdateFrameTiming();
    SGE_UpdateFrameTimers();
    SGE_DispatchMessages();
  }
}

SGE_TASK* ChildOf(SGE_TASK* parent, int32_t type) {
  if (!parent) return nullptr;
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&parent->children))
    if (t->nTypeId == type) return t;
  return nullptr;
}

// A platoon whose next mission is in no definition: continued on the start screen, it starts no
// mission; the campaign map shows without a mission to choose rather than the program ending or
// starting it again and again.
TEST(RootTaskWithTheGame, AMissionInNoDefinitionIsNeverStarted) {
  vntest::TempDir dir;
  vntest::ScopedWorkingDir wd{dir.path()};
  std::filesystem::create_directories(dir.file("platoons"));
  VNWRITE_PLATOON platoon;
  platoon.currentLevel = "C9M9Z";
  ASSERT_TRUE(vnWRITE_PlatoonFile(dir.file(VNFRONTEND_INPLAY_PLATOON), platoon));
  PLAT_SetClockOverride(TestClock);
  ASSERT_EQ(SPW_InitEngine(), 1);
  vntest::TraceCapture trace;
  ASSERT_EQ(vnROOT_Create(), 1);
  auto startScreen = [] {
    SGE_TASK* fe = ChildOf(vnROOT_GetTask(), VNTT_FE_ROOT);
    return fe ? ChildOf(fe, VNTT_FE_START) : nullptr;
  };
  for (int i = 0; i < 50 && !startScreen(); ++i) RunFrames(1);
  ASSERT_NE(startScreen(), nullptr) << "no start screen after the movies";
  SGE_Send(startScreen(), SGM_TASK_DESTROY, VNFE_START_CONTINUE, 0);  // Continue
  RunFrames(200);
  std::string log;
  size_t starts = 0;
  for (const std::string& line : trace.lines()) {
    log += line;
    if (line.find("is not in the mission table") != std::string::npos) ++starts;
  }
  EXPECT_EQ(starts, 0u) << log;
  EXPECT_EQ(ChildOf(vnROOT_GetTask(), VNTT_MISSCONT), nullptr) << log;
  EXPECT_NE(log.find("C9M9Z"), std::string::npos) << log;
  SGE_TASK* fe = ChildOf(vnROOT_GetTask(), VNTT_FE_ROOT);
  EXPECT_NE(fe ? ChildOf(fe, VNTT_FE_CAMPAIGN) : nullptr, nullptr) << "the campaign map shows\n" << log;
  EXPECT_EQ(SGE_QuitRequested(), 0) << log;
  vnROOT_Destroy();
  SPW_ShutdownEngine();
  PLAT_SetClockOverride(nullptr);
  vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
}

}  // namespace
