// The front end as the root task starts it, and the loading screen's switch with its parent.
// A stand-in parent records what the two tasks send it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/kernel.h"
#include "engine/object/object.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "frontend/loadscreen.h"
#include "frontend/screens.h"
#include "platform/ini.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "tests/frontend/missionpages_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/locale_writer.h"
#include "tools/writers/platoon_writer.h"

namespace VN_UNITY_ID {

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

// What the training screen's stand-in was last opened with.
SGE_PARAM g_trainingOpenedWith = -1;

// The front end's screens as its root sees them, headless: each screen is a real task whose
// end the root reads; the training screen is a stand-in of its type.
class FrontEndFlow : public FrontEndTasks {
 protected:
  void SetUp() override {
    FrontEndTasks::SetUp();
    if (HasFatalFailure()) return;
    // The stand-in keeps what it was opened with.
    const auto standIn = [](SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
      if (msg == SGM_TASK_CREATE) g_trainingOpenedWith = p2;
      return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
    };
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_FE_TRAINING, standIn, SGE_TTF_ZERO_DATA, 4, ""), 1);
    ASSERT_EQ(vnMOVIE_Register(), 1);
    // The start screen puts the campaign back on "platoons/inplay.plt" in the working folder.
    wd = std::make_unique<vntest::ScopedWorkingDir>(dir.path());
    std::filesystem::create_directories(dir.file("platoons"));
    path = VNFRONTEND_INPLAY_PLATOON;
    vnFRONTEND_SetPlatoonFileName(path.c_str());
  }
  void TearDown() override {
    if (fe) SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    vnFRONTEND_SetTrainingMode(0);
    FrontEndTasks::TearDown();
    wd.reset();
  }
  void WritePlatoon(const char* level) {
    VNWRITE_PLATOON platoon;
    platoon.currentLevel = level;
    ASSERT_TRUE(vnWRITE_PlatoonFile(path, platoon));
  }
  SGE_TASK* Start(int32_t kind) {
    fe = SGE_CreateTask(VNTT_FE_ROOT, parent, nullptr, kind, 0);
    return fe;
  }
  // The screens under the front end, by type.
  std::vector<int32_t> Screens() const {
    std::vector<int32_t> types;
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children)) types.push_back(t->nTypeId);
    return types;
  }
  // A screen of the type under the root that ends at once with the result.
  void End(int32_t type, int32_t result) {
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children)) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
    SGE_TASK* screen = type == VNTT_MOVIEPLAYER
                           ? SGE_CreateTask(type, fe, nullptr, 0, 0)
                           : SGE_CreateTask(type, fe, nullptr, SGE_PtrParam(SGE_TaskData<VNFE_ROOT_DATA>(fe)), 0);
    ASSERT_NE(screen, nullptr) << type;
    g_heard.clear();
    SGE_Send(screen, SGM_TASK_DESTROY, result, 0);
  }
  SGE_TASK* Screen(int32_t type) const {
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children))
      if (t->nTypeId == type) return t;
    return nullptr;
  }
  // A control of the screen pressed, and what it ends carried out.
  void Press(int32_t type, int32_t id) {
    SGE_TASK* screen = Screen(type);
    ASSERT_NE(screen, nullptr) << type;
    GUI_CONTROL control{};
    control.nId = id;
    SGE_Send(screen, SGM_GUI_ACTIVATE, SGE_PtrParam(&control), 0);
    SGE_DispatchMessages();
  }
  // The front end's own end, -1 while it goes on.
  static int64_t Ended() {
    SGE_DispatchMessages();
    for (const Heard& h : g_heard)
      if (h.msg == SGM_TASK_CHILD_ENDED && h.endedType == VNTT_FE_ROOT) return h.p2;
    return -1;
  }
  vntest::TempDir dir;
  std::unique_ptr<vntest::ScopedWorkingDir> wd;
  std::string path;
  SGE_TASK* fe = nullptr;
};

// Each row of the way from screen to screen: the screen that ended, its result, the screen the
// root shows next (0: none, the front end ends with the code).
TEST_F(FrontEndFlow, EachScreensResultLeadsToItsNextScreen) {
  struct Case {
    int32_t type, result, next, endCode;
  } cases[] = {
      {VNTT_FE_START, 0, VNTT_FE_CAMPAIGN, -1},
      {VNTT_FE_START, 1, VNTT_FE_NEWPLATOON, -1},
      {VNTT_FE_START, 2, VNTT_FE_PLATOONFILES, -1},
      {VNTT_FE_START, 3, VNTT_FE_OPTIONS, -1},
      {VNTT_FE_START, 4, 0, VNFRONTEND_END_QUIT},
      {VNTT_FE_START, 5, VNTT_FE_TRAINING, -1},
      {VNTT_FE_NEWPLATOON, 0, VNTT_FE_START, -1},
      {VNTT_FE_PLATOONFILES, VNFE_FILES_LOAD, VNTT_FE_CAMPAIGN, -1},
      {VNTT_FE_PLATOONFILES, VNFE_FILES_SAVE_BACK, VNTT_FE_CAMPAIGN, -1},
      {VNTT_FE_PLATOONFILES, VNFE_FILES_LOAD_BACK, VNTT_FE_START, -1},
      {VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_FILES, VNTT_FE_PLATOONFILES, -1},
      {VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_MISSION, VNTT_FE_MISSION, -1},
      {VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_BACK, VNTT_FE_START, -1},
      {VNTT_FE_MISSION, VNFE_MISSION_START, 0, VNFRONTEND_END_START_MISSION},
      {VNTT_FE_MISSION, VNFE_MISSION_BACK, VNTT_FE_CAMPAIGN, -1},
      {VNTT_FE_TRAINING, VNFE_TRAINING_BACK, VNTT_FE_START, -1},
      {VNTT_FE_OPTIONS, VNFE_OPTIONS_DONE, VNTT_FE_START, -1},
      {VNTT_FE_OPTIONS, VNFE_OPTIONS_BACK, VNTT_FE_START, -1},
      {VNTT_MOVIEPLAYER, 0, VNTT_MOVIEPLAYER, -1},
      {VNTT_MOVIEPLAYER, 2, VNTT_FE_START, -1},
  };
  for (const Case& c : cases) {
    WritePlatoon("C1M2");
    ASSERT_NE(Start(VNFRONTEND_START_NOTHING), nullptr);
    // The campaign's screens come after the platoon in play was opened.
    if (c.type == VNTT_FE_CAMPAIGN || c.type == VNTT_FE_MISSION) End(VNTT_FE_START, VNFE_START_CONTINUE);
    End(c.type, c.result);
    const std::vector<int32_t> screens = Screens();
    if (c.next)
      EXPECT_EQ(screens, std::vector<int32_t>{c.next}) << c.type << " " << c.result;
    else
      EXPECT_TRUE(screens.empty()) << c.type << " " << c.result;
    EXPECT_EQ(Ended(), c.endCode) << c.type << " " << c.result;
    if (Ended() < 0) SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    fe = nullptr;
  }
}

TEST_F(FrontEndFlow, EachStartKindShowsItsFirstScreen) {
  const struct {
    int32_t kind, screen;
  } cases[] = {{VNFRONTEND_START_MENU, VNTT_FE_START},
               {VNFRONTEND_START_DEBRIEFING, VNTT_FE_MISSION},
               {VNFRONTEND_START_NOTHING, 0},
               {VNFRONTEND_START_TRAINING, VNTT_FE_TRAINING},
               {VNFRONTEND_START_PROGRAM, VNTT_MOVIEPLAYER},
               {VNFRONTEND_START_CAMPAIGN, VNTT_FE_CAMPAIGN}};
  WritePlatoon("C1M2");
  for (const auto& c : cases) {
    ASSERT_NE(Start(c.kind), nullptr);
    EXPECT_EQ(Screens(), c.screen ? std::vector<int32_t>{c.screen} : std::vector<int32_t>{}) << c.kind;
    SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    fe = nullptr;
  }
}

// A won course comes back to the training screen, opened to say the course was passed; the start
// screen's Training opens it plainly.
TEST_F(FrontEndFlow, AWonCourseComesBackToTheTrainingScreenOpenedToSayItWasPassed) {
  ASSERT_NE(Start(VNFRONTEND_START_TRAINING), nullptr);
  EXPECT_EQ(g_trainingOpenedWith, VNFE_TRAINING_AFTER_WIN);
  SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
  fe = nullptr;
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  g_trainingOpenedWith = -1;
  End(VNTT_FE_START, VNFE_START_TRAINING);
  EXPECT_EQ(g_trainingOpenedWith, 0) << "the start screen's Training opened no training screen, or not plainly";
}

// Without a movie to play each one ends at its first frame: the start screen shows within a
// frame a movie.
TEST_F(FrontEndFlow, MissingMoviesCostAFrameEach) {
  vnMOVIE_SetBasePath(dir.file("nothing/").c_str());
  ASSERT_NE(Start(VNFRONTEND_START_PROGRAM), nullptr);
  int32_t frames = 0;
  while (frames < 10 && Screens() != std::vector<int32_t>{VNTT_FE_START}) {
    world.RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_START});
  EXPECT_LE(frames, VNFE_MOVIES + 1);
  vnMOVIE_SetBasePath("");
}

// A platoon file that does not read leaves the root without a platoon: the menu shows again
// rather than a campaign without one.
TEST_F(FrontEndFlow, APlatoonThatDoesNotReadShowsTheStartScreen) {
  vnFRONTEND_SetPlatoonFileName(dir.file("missing.plt").c_str());
  ASSERT_NE(Start(VNFRONTEND_START_NOTHING), nullptr);
  vntest::TraceCapture trace;
  End(VNTT_FE_START, VNFE_START_CONTINUE);
  EXPECT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_START});
  EXPECT_EQ(SGE_TaskData<VNFE_ROOT_DATA>(fe)->pPlatoon, nullptr);
  EXPECT_TRUE(trace.contains("no platoon"));
}

// A platoon in play that is there but does not read greys Continue, and the start screen says
// why; so does one whose file went after this run read it. Without a platoon in play ever, it
// says nothing.
TEST_F(FrontEndFlow, ADamagedOrVanishedPlatoonInPlayGreysContinueAndTheStartScreenSaysWhy) {
  const auto start = [this]() -> const VNFE_SCREEN* {
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children))
      if (t->nTypeId == VNTT_FE_START) return SGE_TaskData<VNFE_SCREEN>(t);
    return nullptr;
  };
  WritePlatoon("C1M2");
  const std::string whole = vntest::readFile(path);
  dir.write(path, whole.substr(0, whole.size() / 2));
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(start()->pPlatoon, nullptr);
  EXPECT_EQ(start()->nRefusalLine, VNFE_LINE_PLATOON_DAMAGED);
  SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
  std::filesystem::remove(path);
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(start()->nRefusalLine, 0) << "no platoon in play is no damage";
  // A platoon this run had in play whose file went: Continue is grey, and the screen says why.
  SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
  WritePlatoon("C1M2");
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  ASSERT_NE(start(), nullptr);
  ASSERT_NE(start()->pPlatoon, nullptr);
  EXPECT_EQ(start()->nRefusalLine, 0);
  SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
  std::filesystem::remove(path);
  vntest::TraceCapture trace;
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(start()->nRefusalLine, VNFE_LINE_PLATOON_GONE);
  EXPECT_TRUE(trace.contains("platoons/inplay.plt is gone"));
}

// A won platoon the disk refused stays in play: the campaign map tries the save again and says it
// failed, and a launch that cannot save comes back to it. Its way back stays once, saying what
// leaving loses, and then takes the platoon to its file if the disk allows, or lets it go.
TEST_F(FrontEndFlow, AWonPlatoonTheDiskRefusedIsSavedAgainOrTheMapSaysWhatLeavingLoses) {
  const auto line = [this] { return SGE_TaskData<VNFE_SCREEN>(Screen(VNTT_FE_CAMPAIGN))->nRefusalLine; };
  for (const bool diskAllows : {true, false}) {
    WritePlatoon("C1M2");
    ASSERT_NE(Start(VNFRONTEND_START_DEBRIEFING), nullptr);
    std::filesystem::remove(path);
    std::filesystem::create_symlink("/dev/full", path);
    Press(VNTT_FE_MISSION, VNFE_MISSION_BACK2);
    Press(VNTT_FE_MISSION, VNFE_MISSION_BACK2);  // the debriefing said so once
    ASSERT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_CAMPAIGN}) << diskAllows;
    EXPECT_EQ(line(), VNFE_LINE_PLATOON_NOT_SAVED) << diskAllows;
    const VNPLATOON* won = SGE_TaskData<VNFE_ROOT_DATA>(fe)->pPlatoon;
    ASSERT_NE(won, nullptr);
    const std::string level = won->szCurrentLevel;
    EXPECT_STRCASENE(level.c_str(), "C1M2") << "the platoon in play is not the debriefed one";
    Press(VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_MISSION);
    Press(VNTT_FE_MISSION, VNFE_MISSION_START);
    ASSERT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_CAMPAIGN}) << "a launch that cannot save leaves the map";
    EXPECT_EQ(line(), VNFE_LINE_PLATOON_NOT_SAVED) << diskAllows;
    Press(VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_BACK);
    ASSERT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_CAMPAIGN}) << "the map let the won platoon go at once";
    EXPECT_EQ(line(), VNFE_LINE_WON_MISSION_LOST) << diskAllows;
    if (diskAllows) std::filesystem::remove(path);
    vntest::TraceCapture trace;
    Press(VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_BACK);
    EXPECT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_START}) << diskAllows;
    EXPECT_EQ(trace.contains("is let go unsaved"), !diskAllows);
    if (diskAllows) {
      VNPLATOON* saved = vnPLATMAN_OpenPlatoon(path.c_str());
      ASSERT_NE(saved, nullptr);
      EXPECT_STREQ(saved->szCurrentLevel, level.c_str()) << "the file lacks the won mission";
      vnPLATMAN_FreePlatoon(saved);
    } else {
      EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the refusing file was replaced";
    }
    SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    fe = nullptr;
    std::filesystem::remove(path);
  }
}

// The end game is no mission screen's: the platoon is saved and the front end ends to start it,
// whatever the case of its name.
TEST_F(FrontEndFlow, EndGameInAnyCaseSavesAndEndsTheFrontEnd) {
  for (const char* level : {"EndGame", "ENDGAME", "endgame"}) {
    WritePlatoon(level);
    ASSERT_NE(Start(VNFRONTEND_START_NOTHING), nullptr);
    End(VNTT_FE_START, VNFE_START_CONTINUE);
    std::filesystem::remove(path);
    End(VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_MISSION);
    EXPECT_TRUE(Screens().empty()) << level;
    EXPECT_EQ(Ended(), VNFRONTEND_END_START_MISSION) << level;
    EXPECT_EQ(vnPLATMAN_CheckPlatoonFile(path.c_str()), 1) << level << ": saved";
    fe = nullptr;
  }
}

// Results 147-150 give courses 0, 3, 1, 2: the training platoon of that course, saved to the
// training file, with the training flag up.
TEST_F(FrontEndFlow, TrainingResultsPickTheirCourses) {
  const struct {
    int32_t result;
    const char* level;
  } cases[] = {{147, "C1M1A"}, {148, "C1M1D"}, {149, "C1M1B"}, {150, "C1M1C"}};
  for (const auto& c : cases) {
    vnFRONTEND_SetTrainingMode(0);
    ASSERT_NE(Start(VNFRONTEND_START_NOTHING), nullptr);
    End(VNTT_FE_TRAINING, c.result);
    EXPECT_EQ(vnFRONTEND_IsTrainingMode(), 1) << c.result;
    EXPECT_STREQ(vnFRONTEND_GetPlatoonFileName(), VNFRONTEND_TRAINING_PLATOON) << c.result;
    VNPLATOON* saved = vnPLATMAN_OpenPlatoon(VNFRONTEND_TRAINING_PLATOON);
    ASSERT_NE(saved, nullptr) << c.result;
    EXPECT_STREQ(saved->szCurrentLevel, c.level) << c.result;
    vnPLATMAN_FreePlatoon(saved);
    EXPECT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_CAMPAIGN}) << c.result;
    SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    fe = nullptr;
  }
}

// The start screen puts the campaign back on the platoon in play and turns the switches of a
// run off; the command line's "bugcam" stays.
TEST_F(FrontEndFlow, TheStartScreenResetsThePathTheTrainingFlagAndSwitchesZeroToThree) {
  vnFRONTEND_SetTrainingMode(1);
  vnFRONTEND_SetPlatoonFileName(VNFRONTEND_TRAINING_PLATOON);
  for (int32_t i = 0; i < VNFE_DEBUG_SWITCHES; ++i) vnFRONTEND_SetDebugSwitch(i, 1);
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  EXPECT_EQ(vnFRONTEND_IsTrainingMode(), 0);
  EXPECT_STREQ(vnFRONTEND_GetPlatoonFileName(), VNFRONTEND_INPLAY_PLATOON);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(vnFRONTEND_IsDebugSwitchOn(i), 0) << i;
  EXPECT_EQ(vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_BUGCAM), 1);
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_BUGCAM, 0);
}

// The start screen writes its greeting when it opens, from the platoon in play: the line that
// names his lieutenant, or the plain one without a platoon.
TEST_F(FrontEndFlow, TheStartScreensGreetingNamesTheLieutenantOfThePlatoonInPlay) {
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), VNWRITE_LOCALE_CODES[0],
                                     {{VNFE_LINE_GREETING, "Welcome, recruit"},
                                      {VNFE_LINE_GREETING_LT, "Welcome back, Lt %s"}}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  VNWRITE_PLATOON platoon;
  platoon.ltName = "Ash Corran";
  platoon.currentLevel = "C1M2";
  ASSERT_TRUE(vnWRITE_PlatoonFile(path, platoon));
  const auto greeting = [this]() -> std::string {
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children))
      if (t->nTypeId == VNTT_FE_START) return SGE_TaskData<VNFE_SCREEN>(t)->szGreeting;
    return "<no start screen>";
  };
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  EXPECT_EQ(greeting(), "Welcome back, Lt Ash Corran");
  SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
  std::filesystem::remove(path);
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  EXPECT_EQ(greeting(), "Welcome, recruit");
  vnLOCALE_Free();
}

// The demo tree's platoon in play greets a player who has never played: its lieutenant is
// welcomed by name, not welcomed back.
TEST_F(FrontEndFlow, TheDemoTreesGreetingDoesNotWelcomeANewPlayerBack) {
  namespace fs = std::filesystem;
  const fs::path demo(VN_DEMOTREE_PATH);
  fs::create_directories(dir.file("Locale"));
  fs::copy_file(demo / "Locale/LocaleData.eng", dir.file("Locale/LocaleData.eng"),
                fs::copy_options::overwrite_existing);
  fs::copy_file(demo / "platoons/inplay.plt", dir.file(path), fs::copy_options::overwrite_existing);
  PLAT_IniFlushCache();
  ASSERT_EQ(vnLOCALE_Init(), 1);
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  std::string greeting = "<no start screen>";
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children))
    if (t->nTypeId == VNTT_FE_START) greeting = SGE_TaskData<VNFE_SCREEN>(t)->szGreeting;
  EXPECT_EQ(greeting.rfind("Welcome", 0), 0u) << greeting;
  EXPECT_EQ(greeting.find("back"), std::string::npos) << greeting;
  vnLOCALE_Free();
}

// "nomissiontask" on the command line lasts the run: the start screen's reset leaves it on.
TEST_F(FrontEndFlow, TheCommandLinesNoMissionTaskOutlastsTheStartScreensReset) {
  vnMAIN_MutableSwitches()->bNoMissionTask = 1;
  ASSERT_NE(Start(VNFRONTEND_START_MENU), nullptr);
  EXPECT_EQ(vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_NOMISSIONTASK), 1);
  EXPECT_EQ(vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_NOUNITS), 0);
  vnMAIN_MutableSwitches()->bNoMissionTask = 0;
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 0);
}

// A new platoon is built from the screen's request, saved where the campaign reads it and
// taken to the campaign map.
TEST_F(FrontEndFlow, ANewPlatoonIsSavedToThePlatoonInPlay) {
  ASSERT_NE(Start(VNFRONTEND_START_NOTHING), nullptr);
  VNFE_NEWPLATOON_REQUEST& request = SGE_TaskData<VNFE_ROOT_DATA>(fe)->request;
  request = VNFE_NEWPLATOON_REQUEST{"Ash Corran", "Night Wardens", 5, 3};
  End(VNTT_FE_NEWPLATOON, 1);
  VNPLATOON* saved = vnPLATMAN_OpenPlatoon(path.c_str());
  ASSERT_NE(saved, nullptr);
  EXPECT_STREQ(saved->szLtName, "Ash Corran");
  EXPECT_STREQ(saved->szPlatoonName, "Night Wardens");
  EXPECT_STREQ(saved->szCurrentLevel, "c1m2");
  vnPLATMAN_FreePlatoon(saved);
  EXPECT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_CAMPAIGN});
}

// The campaign map opens on the platoon's next mission: its interface file fills the root's
// table, and what it excludes leaves the platoon in play; a mission without a file clears the
// table.
// The campaign map's end empties the object class table as the program's start made it: a model
// that failed to load before is tried again by the next mission.
TEST_F(FrontEndFlow, TheCampaignMapsEndStartsTheClassTableAfresh) {
  WritePlatoon("C1M2");
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  const auto tried = [] {
    vntest::TraceCapture trace;
    int32_t slot = 0;
    EXPECT_EQ(SPW_LoadObject("Export/Pows/Missing.pow", nullptr, &slot, 1.0f), 0);
    return trace.contains("Fail to open file: Export/Pows/Missing.pow");
  };
  EXPECT_TRUE(tried());
  EXPECT_FALSE(tried()) << "a failed file is not opened again";
  ASSERT_NE(Start(VNFRONTEND_START_CAMPAIGN), nullptr);
  ASSERT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_CAMPAIGN});
  {
    vntest::TraceCapture trace;
    End(VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_BACK);
    EXPECT_TRUE(trace.contains(">Destroying all DObject instances and references"));
  }
  EXPECT_TRUE(tried()) << "the class table was not made anew";
  EXPECT_EQ(SPW_FindObjectType("Camera", nullptr), 1);
  SPW_ReleaseObjectTypes();
}

// A mission the game's data lacks (the demo tree holds a few) cannot be chosen:
// the map says why instead of leading on to an empty briefing that never launches.
TEST_F(FrontEndFlow, TheCampaignMapOfAMissionTheDataLacksSaysSoAndOffersNoMission) {
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), VNWRITE_LOCALE_CODES[0],
                                     {{VNFE_LINE_MISSION_ABSENT, "No %s in the data"}}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  std::filesystem::create_directories(dir.file("missions/C1M2"));
  std::ofstream(dir.file("missions/C1M2/bstarnetwork.txt")) << "";
  const struct {
    const char* level;
    int32_t absent;
  } cases[] = {{"C1M1D", 1}, {"C1M2", 0}};
  for (const auto& c : cases) {
    WritePlatoon(c.level);
    vntest::TraceCapture trace;
    ASSERT_NE(Start(VNFRONTEND_START_CAMPAIGN), nullptr);
    ASSERT_EQ(Screens(), std::vector<int32_t>{VNTT_FE_CAMPAIGN}) << c.level;
    SGE_TASK* map = nullptr;
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children)) map = t;
    const VNFE_HUB& hub = SGE_TaskData<VNFE_SCREEN>(map)->hub;
    EXPECT_EQ(hub.bAbsent, c.absent) << c.level;
    EXPECT_EQ(std::string(hub.szAbsent), c.absent ? "No C1M1D in the data" : "") << c.level;
    EXPECT_EQ(trace.contains(std::string("mission ") + c.level + " cannot be chosen"), c.absent == 1) << c.level;
    SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    fe = nullptr;
  }
  vnLOCALE_Free();
}

TEST_F(FrontEndFlow, TheCampaignMapReadsTheNextMissionsInterfaceIntoTheRoot) {
  constexpr int32_t kWarrior = VN_UNIT_TYPE_BUG_WARRIOR, kSniper = VN_UNIT_TYPE_TERRAN_MIST;
  VNWRITE_PLATOON platoon;
  platoon.currentLevel = "C1M2";
  VNWRITE_PLATOON_UNIT sniper;
  sniper.types[2] = vnUNITMAN_GetTypeInfo(kSniper)->pszName;
  platoon.units[VNPLATOON_FIRST_SPECIALIST] = sniper;
  ASSERT_TRUE(vnWRITE_PlatoonFile(path, platoon));
  VNWRITE_INTERFACEFILE file;
  file.bugs = {vnUNITMAN_GetTypeInfo(kWarrior)->pszName};
  file.excluded = {vnUNITMAN_GetTypeInfo(kSniper)->pszName};
  ASSERT_TRUE(vnWRITE_InterfaceFile(dir.path(), "C1M2", file));
  ASSERT_NE(Start(VNFRONTEND_START_NOTHING), nullptr);
  auto* root = SGE_TaskData<VNFE_ROOT_DATA>(fe);
  End(VNTT_FE_START, VNFE_START_CONTINUE);
  const VNMISSION_INTERFACE* table = vnFRONTEND_GetMissionInterface(root);
  ASSERT_EQ(table, &root->interfaceTable);
  EXPECT_EQ(vnFRONTEND_NextBugRow(table, -1), kWarrior);
  EXPECT_EQ(vnFRONTEND_IsExcluded(table, kSniper), 1);
  ASSERT_NE(root->pPlatoon, nullptr);
  const VNPLATOON_UNIT* specialist = root->pPlatoon->apUnits[VNPLATOON_FIRST_SPECIALIST];
  ASSERT_NE(specialist, nullptr);
  EXPECT_NE(vnPLATMAN_GetUnitType(specialist), kSniper) << "the excluded specialist stays";

  std::snprintf(root->pPlatoon->szCurrentLevel, sizeof root->pPlatoon->szCurrentLevel, "C1M3");
  EXPECT_EQ(vnFRONTEND_ReadMissionInterface(root), 1);
  EXPECT_EQ(vnFRONTEND_NextBugRow(table, -1), -1) << "C1M3 has no file";
  EXPECT_EQ(vnFRONTEND_IsExcluded(table, kSniper), 0);
  EXPECT_EQ(vnFRONTEND_ReadMissionInterface(nullptr), 0);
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

// The front end ending with the mission screen's stats page up, whose reserve changed the looks
// of the interface screen's buttons, and a task of its own beside it that notes, as it ends,
// whether that interface screen is still loaded: the screens put the looks back and give the
// buttons back as they end, so the front end frees its interface screen only after them.
constexpr int32_t kNotingType = 490;
const VNFE_ROOT_DATA* g_endingRoot = nullptr;
bool g_loadedAtEnd = false;

SGE_RESULT Noting(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_DESTROY) g_loadedAtEnd = g_endingRoot && g_endingRoot->pScreen;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class FrontEndEnd : public screentest::MissionPages {};

TEST_F(FrontEndEnd, ItsScreensEndWhileTheInterfaceScreenOfTheirButtonsIsLoaded) {
  ASSERT_NE(OpenPage(VNFE_PAGE_STATS), nullptr);
  ASSERT_EQ(SGE_RegisterTaskType(kNotingType, Noting, SGE_TTF_ZERO_DATA, 4, ""), 1);
  ASSERT_NE(SGE_CreateTask(kNotingType, fe, nullptr, 0, 0), nullptr);
  g_endingRoot = root;
  g_loadedAtEnd = false;
  SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
  fe = nullptr;
  g_endingRoot = nullptr;
  EXPECT_TRUE(g_loadedAtEnd);
}

}  // namespace

}  // namespace VN_UNITY_ID
