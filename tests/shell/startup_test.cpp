// Game start and shutdown end to end with the recording driver, and the hand-over to Setup
// when no usable driver is there (the game runs as a child process for those).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/driver/choice.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/memory/memblock.h"
#include "platform/dynlib.h"
#include "platform/pages.h"
#include "platform/registry.h"
#include "shell/app.h"
#include "shell/discover.h"
#include "shell/frame.h"
#include "shell/roottask.h"
#include "recdrv/recdrv.h"
#include "shell/state.h"
#include "tests/shell/gametree.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;

void RecordDriverChoice(const char* guidText) {
  std::string path = std::string(SPPD_DISPLAY_KEY) + "\\" + VN_DRIVER_GENERAL_KEY;
  PLAT_RegKeyHandle key;
  ASSERT_EQ(PLAT_RegCreateKey(path.c_str(), &key), PLAT_RegResult::Ok);
  ASSERT_EQ(PLAT_RegSetString(key.get(), VN_DRIVER_VALUE, guidText), PLAT_RegResult::Ok);
}

void InstallDriver(const vntest::TempDir& dir, const char* variant) {
  fs::copy_file(std::string(RECDRV_DIR) + "/lib" + variant + ".so", dir.file("libgfxdrv.so"),
                fs::copy_options::overwrite_existing);
}

// The names of the recorded calls, in order.
std::vector<std::string> CallNames(const char* log) {
  std::vector<std::string> names;
  std::string text = log ? log : "";
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    names.push_back(line.substr(0, line.find('(')));
    pos = end + 1;
  }
  return names;
}

long IndexOf(const std::vector<std::string>& names, const std::string& name, size_t from = 0) {
  for (size_t i = from; i < names.size(); ++i)
    if (names[i] == name) return static_cast<long>(i);
  return -1;
}

class GameRun : public ::testing::Test {
 protected:
  void Start(const char* registryGuid) {
    Prepare(registryGuid);
    if (HasFatalFailure()) return;
    ASSERT_EQ(SPW_InitEngine(), 1);
    ASSERT_EQ(vnMAIN_InitGame(), 1);
  }
  // The driver and its record in place, the game not started.
  void Prepare(const char* registryGuid) {
    ASSERT_TRUE(vntest::WriteCompleteSoundDef(dir.path()));
    InstallDriver(dir, "recdrv");
    RecordDriverChoice(registryGuid);
    // Held by the test too, so that the log outlives the game's unload.
    lib = PLAT_LoadLibrary(dir.file("libgfxdrv.so").c_str());
    ASSERT_NE(lib, nullptr);
    getLog = reinterpret_cast<RecDrv_GetLogFn>(PLAT_FindSymbol(lib, "RecDrv_GetLog"));
    auto reset = reinterpret_cast<RecDrv_ResetFn>(PLAT_FindSymbol(lib, "RecDrv_Reset"));
    ASSERT_TRUE(getLog && reset);
    reset();
  }
  void TearDown() override {
    if (lib) PLAT_FreeLibrary(lib);
  }

  vntest::ScopedRegistry registry;
  vntest::TempDir dir;
  vntest::ScopedWorkingDir wd{dir.path()};
  PLAT_Library* lib = nullptr;
  RecDrv_GetLogFn getLog = nullptr;
};

TEST_F(GameRun, RunsFramesWithTheRootTaskAndShutsDownInOrder) {
  Start(RECDRV_GUID_TEXT);
  ASSERT_NE(vnROOT_GetTask(), nullptr);
  ASSERT_NE(vnMAIN_GetDisplay(), nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(vnMAIN_Frame(), 0);
  ASSERT_NE(vnROOT_GetTask(), nullptr);

  // The quit request goes through the root task's own destruction.
  SGE_Send(vnROOT_GetTask(), SGM_ROOT_QUIT, 0, 0);
  EXPECT_EQ(SGE_QuitRequested(), 0);  // only posted so far
  int frames = 0;
  while (!vnMAIN_Frame() && ++frames < 5) {
  }
  EXPECT_EQ(SGE_QuitRequested(), 1);
  EXPECT_EQ(vnROOT_GetTask(), nullptr);
  vnMAIN_DeinitGame();
  EXPECT_EQ(vnMAIN_GetDisplay(), nullptr);
  EXPECT_EQ(SGE_GetWindow(), nullptr);
  SPW_ShutdownEngine();

  std::vector<std::string> calls = CallNames(getLog());
  long create = IndexOf(calls, "SPPD_Create");
  long modify = IndexOf(calls, "SPPD_Modify");
  long begin = IndexOf(calls, "SPPD_BeginScene");
  long clear = IndexOf(calls, "SPPD_ClearScreen");
  long destroy = IndexOf(calls, "SPPD_Destroy");
  ASSERT_GE(create, 0);
  EXPECT_GT(modify, create);
  EXPECT_GT(begin, modify);
  EXPECT_GT(clear, begin);
  ASSERT_GT(destroy, clear);
  EXPECT_EQ(destroy, static_cast<long>(calls.size()) - 1) << "nothing is drawn after the device goes";
  EXPECT_NE(std::string(getLog()).find("0x83"), std::string::npos) << "front-end mode mask 131";
}

// Two starts in one process, as a test program or a campaign of runs makes them: the second
// start's switches are its own command line's, none left over from the first.
TEST_F(GameRun, ASecondStartKeepsNoneOfTheFirstStartsSwitches) {
  Prepare(RECDRV_GUID_TEXT);
  if (HasFatalFailure()) return;
  ASSERT_EQ(vnMAIN_Start("nomissiontask cbugeye aiedit nonexclusive"), 1);
  const VNMAIN_SWITCHES* sw = vnMAIN_GetSwitches();
  EXPECT_EQ(sw->bNoMissionTask, 1);
  EXPECT_EQ(sw->bBugEye, 1);
  EXPECT_EQ(sw->bAIEdit, 1);
  EXPECT_EQ(sw->bNonExclusive, 1);
  vnMAIN_Stop();
  ASSERT_EQ(vnMAIN_Start(""), 1);
  const VNMAIN_SWITCHES none{};
  EXPECT_EQ(sw->bNoMissionTask, none.bNoMissionTask);
  EXPECT_EQ(sw->bBugEye, none.bBugEye);
  EXPECT_EQ(sw->bAIEdit, none.bAIEdit);
  EXPECT_EQ(sw->bNonExclusive, none.bNonExclusive);
  vnMAIN_Stop();
}

TEST_F(GameRun, RegistryGuidIsReplacedByTheDriverFilesOwn) {
  Start(RECDRV_OTHER_GUID_TEXT);
  EXPECT_NE(vnMAIN_GetDisplay(), nullptr);
  vnMAIN_DeinitGame();
  SPW_ShutdownEngine();
}

// What the system refuses the start is a box of its own that says what and why. The engine's
// memory refused ends the start there; a driver file the loader refuses is named with the
// loader's words before Setup takes over, as it does for any driver the game cannot use.
TEST_F(GameRun, AStartTheSystemRefusesShowsItsBoxWithItsReason) {
  const struct {
    const char* name;
    std::function<void(const vntest::TempDir&)> refuse;
    const char* caption;
    std::string words;
    size_t boxes;  // with the hand-over to Setup's (none here: the reinstall box)
  } cases[] = {
      {"the engine's main block", [](const vntest::TempDir&) { PLAT_RefusePages(1); }, "Not Enough Memory",
       "the system refused the " + std::to_string(SGE_SYSBLOCK_SIZE) + " bytes of memory it needs", 1},
      {"the driver file",
       [](const vntest::TempDir& in) {
         fs::copy_file(VN_DYNLIB_UNRESOLVED, in.file("libgfxdrv.so"), fs::copy_options::overwrite_existing);
       },
       "Library Load Error", "undefined symbol: vnfixture_nowhere", 2},
  };
  // No driver is loaded from the folder first: the loader would hand the game that library
  // again for the same path, whatever file is there now.
  ASSERT_TRUE(vntest::WriteCompleteSoundDef(dir.path()));
  RecordDriverChoice(RECDRV_GUID_TEXT);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.refuse(dir);
    vntest::BoxCapture boxes;
    const int32_t started = vnMAIN_Start("");
    PLAT_RefusePages(0);
    if (started) vnMAIN_Stop();
    EXPECT_EQ(started, 0);
    ASSERT_EQ(boxes.boxes().size(), c.boxes) << boxes.captions();
    EXPECT_EQ(boxes.boxes()[0].caption, c.caption);
    if (c.boxes > 1) EXPECT_EQ(boxes.boxes()[1].caption, "Reinstall Required");
    EXPECT_NE(boxes.boxes()[0].text.find(c.words), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_EQ(SGE_GetWindow(), nullptr) << "the window outlived the failed start";
  }
}

// A display the driver refuses is told in its box with the driver's words before Setup, where
// the player may choose another device, takes over (here there is none: the reinstall box).
TEST_F(GameRun, ADisplayTheDriverRefusesIsToldWithTheDriversWords) {
  Prepare(RECDRV_GUID_TEXT);
  if (HasFatalFailure()) return;
  auto failCall = reinterpret_cast<RecDrv_FailCallFn>(PLAT_FindSymbol(lib, "RecDrv_FailCall"));
  ASSERT_NE(failCall, nullptr);
  failCall("SPPD_Create");
  vntest::BoxCapture boxes;
  const int32_t started = vnMAIN_Start("");
  if (started) vnMAIN_Stop();
  EXPECT_EQ(started, 0);
  ASSERT_EQ(boxes.boxes().size(), 2u) << boxes.captions();
  EXPECT_EQ(boxes.boxes()[0].caption, "Display Error");
  EXPECT_EQ(boxes.boxes()[0].text, "Vantoria cannot make its display: recorded failure");
  EXPECT_EQ(boxes.boxes()[1].caption, "Reinstall Required");
}

// Runs the game in the folder as a child process (with extra environment settings, if any);
// its standard error and exit code.
struct ChildRun {
  int code;
  std::string err;
};
ChildRun RunGame(const vntest::TempDir& dir, const std::string& env = "") {
  if (!std::filesystem::exists(dir.file("sound/sounddef.txt"))) {
    EXPECT_TRUE(vntest::WriteCompleteSoundDef(dir.path()));
  }
  std::string errFile = dir.file("stderr.txt");
  std::string cmd =
      "cd '" + dir.path() + "' && " + env + " '" + VN_GAME_PATH + "' 2>'" + errFile + "'";
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, vntest::readFile(errFile)};
}

void WriteSetupStandIn(const vntest::TempDir& dir) {
  std::string path = dir.write("Setup", "#!/bin/sh\necho \"$0\" > setup-ran.txt\n");
  fs::permissions(path, fs::perms::owner_all);
}

TEST(GameHandOver, UnusableDriverStartsSetupInstead) {
  struct Case {
    const char* name;
    const char* variant;  // driver library in the folder, or none
    bool recordChoice;
    const char* message;  // on standard error, or none for a silent hand-over
  } cases[] = {
      {"no driver chosen", "recdrv", false, nullptr},
      {"no driver file", nullptr, true, "GFXDRV Driver not found"},
      {"no terrain entries", "recdrv_noterrain", true, "Fatal Setup Error"},
      {"missing table name", "recdrv_noslot", true, "GFXDRV Driver not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedRegistry registry;
    vntest::TempDir dir;
    if (c.variant) InstallDriver(dir, c.variant);
    if (c.recordChoice) RecordDriverChoice(RECDRV_GUID_TEXT);
    WriteSetupStandIn(dir);
    ChildRun run = RunGame(dir);
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(fs::exists(dir.file("setup-ran.txt"))) << run.err;
    if (c.message) {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.err.find("Reinstall Required"), std::string::npos);
  }
}

TEST(GameHandOver, WithoutSetupTheReinstallBoxIsShown) {
  vntest::ScopedRegistry registry;
  vntest::TempDir dir;
  ChildRun run = RunGame(dir);
  EXPECT_EQ(run.code, VN_EXIT_START_FAILED);
  EXPECT_NE(run.err.find("Reinstall Required"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Please uninstall and then reinstall Vantoria"), std::string::npos);
}

// A control file that never ends a line (a device, a pipe) is given up at once, and the game
// runs on and ends cleanly on SIGTERM: the reader once read /dev/zero for ever, growing, deaf to
// the signal.
TEST(GameControl, AnEndlessControlFileIsGivenUpAndSigtermEndsTheGame) {
  using namespace std::chrono;
  vntest::ScopedRegistry registry;
  vntest::TempDir dir;
  InstallDriver(dir, "recdrv");
  RecordDriverChoice(RECDRV_GUID_TEXT);
  ASSERT_TRUE(vntest::WriteCompleteSoundDef(dir.path()));
  const std::string log = dir.file("stderr.txt");
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    if (chdir(dir.path().c_str()) != 0 || !freopen(log.c_str(), "w", stderr)) _exit(126);
    setenv("VANTORIA_TEST_CONTROL", "/dev/zero", 1);
    execl(VN_GAME_PATH, "Vantoria", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Generous outer limits: the game's own log says when each step is done.
  const auto waitFor = [&](const char* words) {
    for (const auto end = steady_clock::now() + seconds(60); steady_clock::now() < end;) {
      if (vntest::readFile(log).find(words) != std::string::npos) return true;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  };
  EXPECT_TRUE(waitFor("/dev/zero is no regular file; the test control is given up")) << vntest::readFile(log);
  kill(game, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  for (const auto end = steady_clock::now() + seconds(60); steady_clock::now() < end && ended == 0;) {
    ended = waitpid(game, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(milliseconds(20));
  }
  if (ended == 0) kill(game, SIGKILL), waitpid(game, &status, 0);
  ASSERT_EQ(ended, game) << "SIGTERM did not end the game";
  ASSERT_TRUE(WIFEXITED(status)) << vntest::readFile(log);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(vntest::readFile(log).find("VNMAIN: Shutting down"), std::string::npos);
}

// A quit ends with 0 (the real driver's run shows it); a start that fails must not look like one.
TEST(GameExitStatus, AFailedEngineStartExitsWithTheFailureStatusAndStartsNothing) {
  vntest::ScopedRegistry registry;
  vntest::TempDir dir;
  InstallDriver(dir, "recdrv");
  RecordDriverChoice(RECDRV_GUID_TEXT);
  WriteSetupStandIn(dir);
  ChildRun run = RunGame(dir, "SDL_VIDEODRIVER=none-such");
  EXPECT_EQ(run.code, VN_EXIT_START_FAILED) << run.err;
  EXPECT_NE(run.err.find("SPW_InitEngine: input start failed"), std::string::npos) << run.err;
  // The box gives the system's words.
  EXPECT_NE(run.err.find("Window Error: Vantoria cannot open its window: none-such not available"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(dir.file("setup-ran.txt")));
}

// The sound trial comes before the driver: without the effects' settings the start fails, and
// no driver problem can send the player to Setup instead.
TEST(GameExitStatus, AFailedSoundTrialExitsWithTheFailureStatusBeforeTheDriver) {
  vntest::ScopedRegistry registry;
  vntest::TempDir dir;
  WriteSetupStandIn(dir);
  dir.write("sound/sounddef.txt", "[Sounds]\n");
  ChildRun run = RunGame(dir);
  EXPECT_EQ(run.code, VN_EXIT_START_FAILED) << run.err;
  EXPECT_FALSE(fs::exists(dir.file("setup-ran.txt"))) << run.err;
  EXPECT_EQ(run.err.find("GFXDRV Driver not found"), std::string::npos) << run.err;
}

}  // namespace
