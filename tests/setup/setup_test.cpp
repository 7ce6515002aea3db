// Setup's dialog in-process and headless, with the recording driver as the driver library:
// the probe, Configure, Play, Exit and the About box, driven by control id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/driver/choice.h"
#include "platform/dialog/dialog.h"
#include "platform/dynlib.h"
#include "platform/guid.h"
#include "platform/registry.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "recdrv/recdrv.h"
#include "setup/setup.h"
#include "tests/support/support.h"

namespace VN_UNITY_ID {

namespace {

namespace fs = std::filesystem;

// Boxes are recorded as caption, a colon and the text, so both constants carry Setup's caption in
// front.
constexpr const char kSuccess[] = "Vantoria Setup: Driver Successfully Configured!";
constexpr const char kQuestion[] =
    "Vantoria Setup: Are you sure you want to exit without completing the setup process?";

// Reads the recorded driver text, or returns an empty string when the key cannot be opened.
std::string RecordedDriver() {
  PLAT_RegKeyHandle key;
  std::string path = std::string(SPPD_DISPLAY_KEY) + "\\" + VN_DRIVER_GENERAL_KEY;
  if (PLAT_RegOpenKey(path.c_str(), &key) != PLAT_RegResult::Ok) return "";
  std::string text;
  PLAT_RegGetString(key.get(), VN_DRIVER_VALUE, &text);
  return text;
}

void RecordDriver(const char* text) {
  PLAT_RegKeyHandle key;
  std::string path = std::string(SPPD_DISPLAY_KEY) + "\\" + VN_DRIVER_GENERAL_KEY;
  ASSERT_EQ(PLAT_RegCreateKey(path.c_str(), &key), PLAT_RegResult::Ok);
  ASSERT_EQ(PLAT_RegSetString(key.get(), VN_DRIVER_VALUE, text), PLAT_RegResult::Ok);
}

// Deleter that lets held free each loaded library when the fixture is destroyed.
struct FreeLib {
  void operator()(PLAT_Library* l) const { PLAT_FreeLibrary(l); }
};

// A working folder holding driver libraries, Setup's dialog driven step by step (one step a
// frame, by the dialog on top) and every message box recorded and answered.
class SetupDialog : public ::testing::Test {
 protected:
  // Reloads the store so that reads see the one ScopedRegistry provides. It then routes every
  // dialog frame to Drive and every message box to Box, with this fixture as user data.
  void SetUp() override {
    PLAT_RegReload();
    PLAT_DialogSetDriver(&SetupDialog::Drive, this);
    PLAT_SetMessageBoxDriver(&SetupDialog::Box, this);
  }
  void TearDown() override {
    // Both drivers are cleared so that no later code calls the static hooks with a pointer to a
    // destroyed fixture.
    PLAT_DialogSetDriver(nullptr, nullptr);
    PLAT_SetMessageBoxDriver(nullptr, nullptr);
  }

  // Copies a recording driver into the folder; keeps it loaded so that a test can make one of
  // its calls fail for Setup too (the loader hands back the same copy).
  PLAT_Library* Install(const char* variant, const char* name) {
    fs::copy_file(std::string(RECDRV_DIR) + "/lib" + variant + ".so", dir.file(name),
                  fs::copy_options::overwrite_existing);
    // held owns the handle until the fixture ends.
    held.emplace_back(PLAT_LoadLibrary(dir.file(name).c_str()));
    return held.back().get();
  }
  void Fail(PLAT_Library* lib, const char* call) {
    // Resolves RecDrv_FailCall in that library and passes it the name of the call to fail.
    auto fail = reinterpret_cast<RecDrv_FailCallFn>(PLAT_FindSymbol(lib, "RecDrv_FailCall"));
    ASSERT_NE(fail, nullptr);
    fail(call);
  }

  int32_t Run() {
    // Setup runs with the temporary folder as its working directory; cwd restores the old one when
    // Run returns.
    vntest::ScopedWorkingDir cwd(dir.path());
    return vnSETUP_Run();
  }

  static void Drive(PLAT_Dialog* d, void* user) {
    auto* self = static_cast<SetupDialog*>(user);
    // Every frame is recorded by the template id of the dialog on top, so nested dialogs show up
    // in frames.
    self->frames.push_back(PLAT_DialogTemplateId(d));
    // Each step runs once, in order; past the last step the dialog ends with -2, so a test never
    // loops.
    if (self->next < self->steps.size()) self->steps[self->next++](d);
    else PLAT_DialogEnd(d, -2);  // the test ran out of steps
  }
  static bool Box(const char* text, const char* caption, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon,
                  PLAT_MsgBoxAnswer* answer, void* user) {
    auto* self = static_cast<SetupDialog*>(user);
    self->boxes.push_back(std::string(caption) + ": " + text);
    *answer = self->answers.empty() ? PLAT_MsgBoxAnswer::Ok : self->answers.front();
    // Answers are used front first, then Ok once they run out: {No, Yes} answers the first box No,
    // the second Yes and any later box Ok.
    if (!self->answers.empty()) self->answers.erase(self->answers.begin());
    return true;
  }

  vntest::ScopedRegistry registry;
  vntest::TempDir dir;
  std::vector<std::unique_ptr<PLAT_Library, FreeLib>> held;
  std::vector<std::function<void(PLAT_Dialog*)>> steps;
  // Index of the next step; tests reset it to 0 to run Setup again with new steps.
  size_t next = 0;
  std::vector<int32_t> frames;
  std::vector<std::string> boxes;
  std::vector<PLAT_MsgBoxAnswer> answers;
};

// Builds a step that clicks one control and reports its id if the click is refused.
auto Click(int32_t id) {
  return [id](PLAT_Dialog* d) { EXPECT_TRUE(PLAT_DialogClick(d, id)) << id; };
}

TEST_F(SetupDialog, TheProbeKeepsTheFirstValidDriverInDirectoryOrder) {
  // The candidates are: a- exports nothing, b- fails its driver-info call, and c- ends in .txt. D-
  // is valid with another GUID, libgfxdrv.so is valid but later, and other.so lacks the driver
  // name.
  fs::copy_file(VN_DYNLIB_FIXTURE, dir.file("a-libgfxdrv.so"));  // no driver exports
  Fail(Install("recdrv", "b-libgfxdrv.so"), "SPPD_DriverInfo");  // describes no driver
  dir.write("c-libgfxdrv.so.txt", "not a library");
  Install("recdrv_otherguid", "D-LIBGFXDRV.SO");                   // capitals qualify
  Install("recdrv", "libgfxdrv.so");                               // valid, but later
  Install("recdrv", "other.so");                                   // not named as a driver
  bool configureEnabled = false;
  steps = {[&](PLAT_Dialog* d) {
    configureEnabled = PLAT_DialogIsEnabled(d, SETUP_ID_CONFIGURE);
    PLAT_DialogEnd(d, 0);
  }};
  vntest::TraceCapture trace;
  Run();
  // The chosen file is reported in lower case, though it was installed as D-LIBGFXDRV.SO.
  EXPECT_EQ(vnSETUP_DriverFile(), "d-libgfxdrv.so");
  EXPECT_TRUE(configureEnabled);
  // A single Found line shows that only one driver was reported, although two valid ones lie in
  // the folder.
  int found = 0;
  for (const std::string& line : trace.lines())
    if (line.find("[SETUP]: Found Korrath Software gfxdrv Driver") != std::string::npos) ++found;
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(trace.contains(
      "[SETUP]: Found Korrath Software gfxdrv Driver [d-libgfxdrv.so]->[Recording driver]"));
}

TEST_F(SetupDialog, WithoutAValidDriverTheErrorBoxEndsSetup) {
  fs::copy_file(VN_DYNLIB_FIXTURE, dir.file("libgfxdrv.so"));
  // Setup returns 0 after the error box, and frames stays empty, so the main dialog was never
  // shown.
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(frames.empty());
  const std::vector<std::string> want = {
      "Setup Driver Error: There are no valid Korrath gfxdrv Drivers installed.  Please "
      "re-install."};
  EXPECT_EQ(boxes, want);
  EXPECT_EQ(vnSETUP_DriverFile(), "");
}

TEST_F(SetupDialog, ConfigureRecordsTheDriverEnablesPlayAndExitNoLongerAsks) {
  Install("recdrv", "libgfxdrv.so");
  bool playBefore = true, playAfter = false;
  steps = {[&](PLAT_Dialog* d) {
             playBefore = PLAT_DialogIsEnabled(d, SETUP_ID_PLAY);
             // By the next frame the driver is recorded and Play is enabled.
             PLAT_DialogClick(d, SETUP_ID_CONFIGURE);
           },
           [&](PLAT_Dialog* d) {
             playAfter = PLAT_DialogIsEnabled(d, SETUP_ID_PLAY);
             PLAT_DialogClick(d, PLAT_IDCANCEL);
           }};
  // Cancel returns PLAT_IDCANCEL with no exit question, since boxes holds only the success
  // message.
  EXPECT_EQ(Run(), PLAT_IDCANCEL);
  EXPECT_FALSE(playBefore);
  EXPECT_TRUE(playAfter);
  EXPECT_EQ(RecordedDriver(), RECDRV_GUID_TEXT);
  const std::vector<std::string> want = {kSuccess};
  EXPECT_EQ(boxes, want);
}

TEST_F(SetupDialog, TheConfiguredBoxIsCentredOnSetupAndShowsItsWholeText) {
  Install("recdrv", "libgfxdrv.so");
  // Without the box driver the box becomes a dialog of its own and reaches Drive as a frame, which
  // the later steps read.
  PLAT_SetMessageBoxDriver(nullptr, nullptr);  // the box runs as the user sees it
  int sx = 0, sy = 0, sw = 0, sh = 0, bx = 0, by = 0, bw = 0, bh = 0, screenW = 0, screenH = 0;
  std::string text;
  PLAT_DlgRect drawn{};
  steps = {[&](PLAT_Dialog* d) {
             PLAT_GetWindowRect(PLAT_DialogWindow(d), &sx, &sy, &sw, &sh);
             PLAT_DialogClick(d, SETUP_ID_CONFIGURE);
           },
           [&](PLAT_Dialog* d) {
             ASSERT_EQ(PLAT_DialogTemplateId(d), PLAT_MSGBOX_DIALOG);
             PLAT_GetWindowRect(PLAT_DialogWindow(d), &bx, &by, &bw, &bh);
             text = PLAT_DialogGetText(d, PLAT_MSGBOX_TEXT);
           },
           [&](PLAT_Dialog* d) {
             EXPECT_TRUE(PLAT_DialogDrawnRect(d, PLAT_MSGBOX_TEXT, &drawn));
             PLAT_DialogClick(d, PLAT_IDOK);
           },
           [](PLAT_Dialog* d) { PLAT_DialogEnd(d, 0); }};
  ::testing::internal::CaptureStderr();
  Run();
  ::testing::internal::GetCapturedStderr();
  PLAT_GetDesktopSize(&screenW, &screenH);
  EXPECT_EQ(text, "Driver Successfully Configured!");
  // Centres are compared within one pixel because halving truncates: a box at x 101 and 200 wide
  // has centre 201, while Setup at x 0 and 401 wide has centre 200.
  EXPECT_NEAR(bx + bw / 2, sx + sw / 2, 1);
  EXPECT_NEAR(by + bh / 2, sy + sh / 2, 1);
  EXPECT_TRUE(bx >= 0 && by >= 0 && bx + bw <= screenW && by + bh <= screenH)
      << bx << "," << by << " " << bw << "x" << bh;
  EXPECT_GT(drawn.w, 0);
  // The drawn text's right end must stay within the box's width, measured from the box's own
  // origin.
  EXPECT_LE(drawn.x + drawn.w, bw);
}

TEST_F(SetupDialog, AWizardThatDoesNotCompleteRecordsNothing) {
  // With SPPD_Configure failing, the wizard never completes: no box appears, nothing is recorded
  // and Play stays off.
  Fail(Install("recdrv", "libgfxdrv.so"), "SPPD_Configure");
  bool play = true;
  steps = {Click(SETUP_ID_CONFIGURE), [&](PLAT_Dialog* d) {
             play = PLAT_DialogIsEnabled(d, SETUP_ID_PLAY);
             PLAT_DialogEnd(d, 0);
           }};
  Run();
  EXPECT_FALSE(play);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(RecordedDriver(), "");
}

TEST_F(SetupDialog, AChoiceThatCannotBeRecordedIsReportedAsAFailureNotASuccess) {
  Install("recdrv", "libgfxdrv.so");
  // The store's folder is a plain file: nothing can be written there, not even by root.
  std::string blocker = dir.write("blocker", "");
  // The store is placed under the plain file, so any write to it fails.
  ASSERT_EQ(setenv("VANTORIA_REGISTRY", (blocker + "/registry.txt").c_str(), 1), 0);
  PLAT_RegReload();
  bool play = true;
  // Ok answers the failure box, and Yes answers the exit question that follows Cancel, since
  // nothing was recorded.
  answers = {PLAT_MsgBoxAnswer::Ok, PLAT_MsgBoxAnswer::Yes};
  steps = {Click(SETUP_ID_CONFIGURE), [&](PLAT_Dialog* d) {
             play = PLAT_DialogIsEnabled(d, SETUP_ID_PLAY);
             PLAT_DialogClick(d, PLAT_IDCANCEL);
           }};
  Run();
  // The store is pointed back before any ASSERT below, so a failed check cannot leave the blocked
  // path for later tests.
  ASSERT_EQ(setenv("VANTORIA_REGISTRY", registry.storePath().c_str(), 1), 0);
  PLAT_RegReload();
  EXPECT_FALSE(play);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("could not be recorded"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[0].find("Successfully"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[1], kQuestion);
}

TEST_F(SetupDialog, ExitAsksOnlyWhileNoDriverIsRecorded) {
  Install("recdrv", "libgfxdrv.so");
  // No keeps Setup open after the first Cancel, and Yes lets the second Cancel end it.
  answers = {PLAT_MsgBoxAnswer::No, PLAT_MsgBoxAnswer::Yes};
  steps = {Click(PLAT_IDCANCEL), Click(PLAT_IDCANCEL)};
  EXPECT_EQ(Run(), PLAT_IDCANCEL);
  const std::vector<int32_t> stayedAfterNo = {SETUP_DLG_MAIN, SETUP_DLG_MAIN};
  EXPECT_EQ(frames, stayedAfterNo);
  const std::vector<std::string> asked = {kQuestion, kQuestion};
  EXPECT_EQ(boxes, asked);

  // A value left by an earlier run enables Play at once and Exit leaves without a question.
  RecordDriver(RECDRV_GUID_TEXT);
  // boxes and next are reset so Setup runs again from the first new step.
  boxes.clear();
  next = 0;
  bool play = false;
  steps = {[&](PLAT_Dialog* d) {
    play = PLAT_DialogIsEnabled(d, SETUP_ID_PLAY);
    PLAT_DialogRequestClose(d);  // the title bar's close button is Exit too
  }};
  EXPECT_EQ(Run(), PLAT_IDCANCEL);
  EXPECT_TRUE(play);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SetupDialog, EnterEndsSetupAtOnceWithoutTheQuestion) {
  Install("recdrv", "libgfxdrv.so");
  // Enter ends with PLAT_IDOK and asks nothing, even though no driver is recorded.
  steps = {[](PLAT_Dialog* d) { PLAT_DialogPressKey(d, PLAT_DlgKey::Enter); }};
  EXPECT_EQ(Run(), PLAT_IDOK);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SetupDialog, TheWindowMenuOpensTheAboutBox) {
  Install("recdrv", "libgfxdrv.so");
  std::vector<std::string> about;
  // The About box is a nested dialog: its frame comes between two of the main dialog's, and Enter
  // closes it.
  steps = {[](PLAT_Dialog* d) { EXPECT_TRUE(PLAT_DialogMenu(d, SETUP_IDM_ABOUTBOX)); },
           [&](PLAT_Dialog* d) {
             EXPECT_TRUE(PLAT_DialogHasControl(d, PLAT_IDOK));
             PLAT_DialogPressKey(d, PLAT_DlgKey::Enter);
           },
           [](PLAT_Dialog* d) { PLAT_DialogEnd(d, 9); }};
  // Only the last step returns 9, so this result shows the main dialog was ended there.
  EXPECT_EQ(Run(), 9);
  const std::vector<int32_t> order = {SETUP_DLG_MAIN, SETUP_DLG_ABOUT, SETUP_DLG_MAIN};
  EXPECT_EQ(frames, order);
}

TEST_F(SetupDialog, PlayWithoutTheGameBesideItReportsTheLaunchFailureAndEnds) {
  Install("recdrv", "libgfxdrv.so");
  RecordDriver(RECDRV_GUID_TEXT);
  steps = {Click(SETUP_ID_PLAY)};
  // No game sits in the temporary folder, so Play fails to launch and Setup returns 1 after the
  // box.
  EXPECT_EQ(Run(), 1);
  const std::vector<std::string> want = {
      "Launch Failure: There was a problem launching tha game!  Please Run from Installed Path."};
  EXPECT_EQ(boxes, want);
}

TEST_F(SetupDialog, HelpOverAButtonDoesNotPressIt) {
  Install("recdrv", "libgfxdrv.so");
  RecordDriver(RECDRV_GUID_TEXT);
  for (const int32_t id : {SETUP_ID_CONFIGURE, SETUP_ID_PLAY, PLAT_IDCANCEL, 0}) {
    SCOPED_TRACE(id);
    frames.clear();
    boxes.clear();
    next = 0;
    steps = {[id](PLAT_Dialog* d) { EXPECT_TRUE(PLAT_DialogHelp(d, id)); },
             [](PLAT_Dialog* d) { PLAT_DialogEnd(d, 9); }};
    EXPECT_EQ(Run(), 9);
    const std::vector<int32_t> stayed = {SETUP_DLG_MAIN, SETUP_DLG_MAIN};
    // Two main-dialog frames and no box show that help neither pressed the button nor opened
    // anything.
    EXPECT_EQ(frames, stayed);
    EXPECT_TRUE(boxes.empty());
  }
}

TEST(SetupRegistry, TheFirstReadCreatesTheKeysAndFailsThenWritesAreReadBack) {
  vntest::ScopedRegistry registry;
  PLAT_RegReload();
  PLAT_GUID guid{};
  int32_t created = 0;
  // The first read creates the missing keys and reports that through created = 1, but still fails
  // because the value is absent.
  EXPECT_EQ(ReadDriverGuid(&guid, &created), -1);
  EXPECT_EQ(created, 1);
  // created is set to 7 to show that a read which creates nothing leaves it untouched.
  created = 7;
  EXPECT_EQ(ReadDriverGuid(&guid, &created), -1);  // the key is there, the value is not
  EXPECT_EQ(created, 7);

  PLAT_GUID written{};
  ASSERT_TRUE(PLAT_GuidFromText(RECDRV_OTHER_GUID_TEXT, &written));
  // A write returns 1 and clears created.
  EXPECT_EQ(WriteDriverGuid(&written, &created), 1);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(RecordedDriver(), RECDRV_OTHER_GUID_TEXT);
  EXPECT_EQ(ReadDriverGuid(&guid, nullptr), 1);
  EXPECT_TRUE(PLAT_GuidEqual(guid, written));

  // Any readable value counts, even one that is no GUID.
  RecordDriver("not a guid");
  EXPECT_EQ(ReadDriverGuid(&guid, &created), 1);
  // A value that does not parse still reads as success and leaves guid equal to a
  // value-initialised PLAT_GUID.
  EXPECT_TRUE(PLAT_GuidEqual(guid, PLAT_GUID{}));
  EXPECT_EQ(ReadDriverGuid(nullptr, nullptr), -1);
  EXPECT_EQ(WriteDriverGuid(nullptr, nullptr), -1);
}

}  // namespace

}  // namespace VN_UNITY_ID
