// The options screen on the recording driver, over the demo tree: the front end's root opens it
// from the start screen's Options as the player's press does, the controls are pressed as the
// GUI reports them, and what the screen asks of the driver is read from the driver's log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/driver/driverbind.h"
#include "engine/gui/gui.h"
#include "engine/kernel/kernel.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/dynlib.h"
#include "platform/registry.h"
#include "recdrv/recdrv.h"
#include "shell/locale.h"
#include "shell/options.h"
#include "shell/state.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"

namespace {

constexpr int32_t kFlushWatcher = 1;
int32_t g_flushes = 0;

SGE_RESULT FlushWatcher(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_VRAM_FLUSH) ++g_flushes;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

struct Mode {
  int32_t w, h, bpp;
};

class OptionsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vnworld::WriteDemoTree(dir.path()));
    lib = PLAT_LoadLibrary((std::string(RECDRV_DIR) + "/librecdrv.so").c_str());
    ASSERT_NE(lib, nullptr);
    reinterpret_cast<RecDrv_ResetFn>(PLAT_FindSymbol(lib, "RecDrv_Reset"))();
    display = SPW_BindDriver(nullptr, lib);
    ASSERT_NE(display, nullptr);
    vnMAIN_SetDisplay(display);
    ASSERT_EQ(SGE_RegisterTaskType(kFlushWatcher, FlushWatcher, SGE_TTF_ZERO_DATA, 4, ""), 1);
    ASSERT_EQ(GUI_RegisterTaskTypes(), 1);
    ASSERT_EQ(vnFRONTEND_RegisterTasks(), 1);
    watcher = SGE_CreateTask(kFlushWatcher, nullptr, nullptr, 0, 0);
    g_flushes = 0;
    vnOPTIONS_SetDefaults(vnOPTIONS_Get());
  }
  void TearDown() override {
    if (fe) SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    if (watcher) SGE_Send(watcher, SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
    vnMAIN_SetDisplay(nullptr);
    if (display) SPW_DestroyDriverDisplay(display);
    if (lib) PLAT_FreeLibrary(lib);
  }
  void SetModes(const std::vector<Mode>& modes) {
    std::vector<int32_t> words;
    for (const Mode& m : modes) words.insert(words.end(), {m.w, m.h, m.bpp, 16});
    reinterpret_cast<RecDrv_SetModesFn>(PLAT_FindSymbol(lib, "RecDrv_SetModes"))(
        words.data(), static_cast<int32_t>(modes.size()));
  }
  void FailCall(const char* name) {
    reinterpret_cast<RecDrv_FailCallFn>(PLAT_FindSymbol(lib, "RecDrv_FailCall"))(name);
  }
  void ClearLog() {
    // The reset also forgets the modes and the failing call: both are set again by the caller.
    reinterpret_cast<RecDrv_ResetFn>(PLAT_FindSymbol(lib, "RecDrv_Reset"))();
  }
  // The masks of the driver's mode changes since the log was cleared, in order.
  std::vector<unsigned> ModifyMasks() const {
    std::vector<unsigned> masks;
    std::istringstream log(reinterpret_cast<RecDrv_GetLogFn>(PLAT_FindSymbol(lib, "RecDrv_GetLog"))());
    for (std::string line; std::getline(log, line);) {
      if (line.rfind("SPPD_Modify(", 0) != 0) continue;
      unsigned mask = 0;
      std::sscanf(line.c_str() + line.rfind(",0x") + 1, "0x%x", &mask);
      masks.push_back(mask);
    }
    return masks;
  }
  // The front end from its menu, then the start screen's Options as the player presses it.
  void Open() {
    fe = SGE_CreateTask(VNTT_FE_ROOT, nullptr, nullptr, VNFRONTEND_START_MENU, 0);
    ASSERT_NE(fe, nullptr);
    ASSERT_NE(SGE_TaskData<VNFE_ROOT_DATA>(fe)->pScreen, nullptr) << "no interface screen";
    Press(ScreenOf(VNTT_FE_START), VNFE_SET_SELECTOPTION, VNFE_START_OPTIONS);
    screen = ScreenOf(VNTT_FE_OPTIONS);
    ASSERT_NE(screen, nullptr) << "Options opened no options screen";
  }
  SGE_TASK* ScreenOf(int32_t type) const {
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children))
      if (t->nTypeId == type) return t;
    return nullptr;
  }
  GUI_CONTROL* ControlOf(int32_t set, int32_t id) const {
    return GUI_FindControl(&SGE_TaskData<VNFE_ROOT_DATA>(fe)->pScreen->pButtons[set], id);
  }
  bool IsActive(int32_t id) const {
    const GUI_CONTROL* c = ControlOf(VNFE_SET_OPTIONS, id);
    return c && (c->fFlags & GUI_CONTROL_ACTIVE);
  }
  void Press(SGE_TASK* task, int32_t set, int32_t id) {
    ASSERT_NE(task, nullptr);
    GUI_CONTROL* c = ControlOf(set, id);
    ASSERT_NE(c, nullptr) << "no control " << id;
    SGE_Send(task, SGM_GUI_ACTIVATE, SGE_PtrParam(c), 0);
    SGE_DispatchMessages();
  }
  void Press(int32_t id) { Press(screen, VNFE_SET_OPTIONS, id); }
  const VNFE_OPTIONS_EDIT& Edit() const { return SGE_TaskData<VNFE_SCREEN>(screen)->options; }
  std::vector<std::pair<int32_t, int32_t>> Listed() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < Edit().nListed; ++i) out.emplace_back(Edit().anListed[i][0], Edit().anListed[i][1]);
    return out;
  }
  // Ends the screen with the control; the front end shows its menu again.
  void End(int32_t id) {
    Press(id);
    ASSERT_EQ(ScreenOf(VNTT_FE_OPTIONS), nullptr) << id << " did not end the screen";
    ASSERT_NE(ScreenOf(VNTT_FE_START), nullptr);
    screen = nullptr;
  }

  vnworld::TestWorld world;  // memory and kernel
  vntest::ScopedRegistry registry;
  vntest::TempDir dir;
  vntest::ScopedWorkingDir wd{dir.path()};
  PLAT_Library* lib = nullptr;
  SPW_DISPLAY* display = nullptr;
  SGE_TASK* watcher = nullptr;
  SGE_TASK* fe = nullptr;
  SGE_TASK* screen = nullptr;
};

// Thirteen 16-bit modes of at least 640 x 480 among smaller and 32-bit ones: eleven are listed,
// the list pages one at a time, and 32-bit colour lists only the 32-bit modes.
TEST_F(OptionsScreen, TheListHoldsElevenSuitableModesAndPages) {
  std::vector<Mode> modes = {{320, 240, 16}, {640, 400, 16}, {1024, 768, 32}};
  for (int32_t i = 0; i < 13; ++i) modes.push_back({640 + 64 * i, 480 + 48 * i, 16});
  modes.push_back({1280, 1024, 32});
  SetModes(modes);
  Open();
  if (HasFatalFailure()) return;
  const auto sixteen = [](int32_t i) { return std::make_pair(640 + 64 * i, 480 + 48 * i); };
  const struct {
    int32_t press;  // 0: none
    int32_t first, count;
    bool up, down;
  } pages[] = {{0, 0, 11, false, true},
               {VNFE_OPTIONS_MODES_DOWN, 1, 11, true, true},
               {VNFE_OPTIONS_MODES_DOWN, 2, 11, true, true},
               {VNFE_OPTIONS_MODES_DOWN, 3, 10, true, false},
               {VNFE_OPTIONS_MODES_UP, 2, 11, true, true}};
  for (const auto& p : pages) {
    if (p.press) Press(p.press);
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t i = 0; i < p.count; ++i) expected.push_back(sixteen(p.first + i));
    EXPECT_EQ(Listed(), expected) << "offset " << p.first;
    for (int32_t i = 0; i < VNFE_OPTIONS_LISTED; ++i)
      EXPECT_EQ(IsActive(VNFE_OPTIONS_MODE0 + i), i < p.count) << "offset " << p.first << " entry " << i;
    EXPECT_EQ(IsActive(VNFE_OPTIONS_MODES_UP), p.up) << "offset " << p.first;
    EXPECT_EQ(IsActive(VNFE_OPTIONS_MODES_DOWN), p.down) << "offset " << p.first;
  }
  EXPECT_FALSE(IsActive(VNFE_OPTIONS_BPP16));
  ASSERT_TRUE(IsActive(VNFE_OPTIONS_BPP32));
  Press(VNFE_OPTIONS_MODES_UP);
  Press(VNFE_OPTIONS_MODES_UP);
  Press(VNFE_OPTIONS_BPP32);
  EXPECT_EQ(Listed(), (std::vector<std::pair<int32_t, int32_t>>{{1024, 768}, {1280, 1024}}));
  EXPECT_TRUE(IsActive(VNFE_OPTIONS_BPP16));
  EXPECT_FALSE(IsActive(VNFE_OPTIONS_BPP32));
}

// The depth controls offer only what the driver answers it has.
TEST_F(OptionsScreen, DepthControlsFollowTheDriversAnswers) {
  const struct {
    const char* name;
    bool trueColourMode, trueColourTextures;
  } cases[] = {{"both", true, true}, {"no 32-bit mode", false, true}, {"no 32-bit textures", true, false}};
  for (const auto& c : cases) {
    SetModes(c.trueColourMode ? std::vector<Mode>{{800, 600, 16}, {800, 600, 32}} : std::vector<Mode>{{800, 600, 16}});
    if (!c.trueColourTextures) FailCall("SPPD_DoesSupport32BitTextures");
    Open();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(IsActive(VNFE_OPTIONS_BPP16)) << c.name;  // the stored mode is 16-bit
    EXPECT_EQ(IsActive(VNFE_OPTIONS_BPP32), c.trueColourMode) << c.name;
    EXPECT_FALSE(IsActive(VNFE_OPTIONS_TBPP16)) << c.name;
    EXPECT_EQ(IsActive(VNFE_OPTIONS_TBPP32), c.trueColourTextures) << c.name;
    End(VNFE_OPTIONS_DONE);
    SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
    fe = nullptr;
    ClearLog();
  }
}

// A stored quality beyond the scale opens as the highest, named by the locale's highest quality
// line; the volumes go in tenths and stop at their ends.
TEST_F(OptionsScreen, QualitiesAreClampedAndVolumesStepByTenths) {
  vntest::ScopedWorkingDir wd{dir.path()};
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), VNWRITE_LOCALE_CODES[0], {{VNFE_LINE_OPTIONS_LEVEL0 + 2, "Highest"}}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  vnOPTIONS_Get()->dwTextureDetail = 5;
  vnOPTIONS_Get()->dwTerrainLOD = -3;
  vnOPTIONS_Get()->fMusicVolume = 0.3f;
  Open();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Edit().edited.dwTextureDetail, 2);
  EXPECT_STREQ(vnFEOPTIONS_QualityName(Edit().edited.dwTextureDetail), "Highest");
  EXPECT_FALSE(IsActive(VNFE_OPTIONS_TEXTURE_DETAIL_UP));
  EXPECT_TRUE(IsActive(VNFE_OPTIONS_TEXTURE_DETAIL_DOWN));
  EXPECT_EQ(Edit().edited.dwTerrainLOD, 0);
  EXPECT_FALSE(IsActive(VNFE_OPTIONS_TERRAIN_LOD_DOWN));
  for (int32_t i = 0; i < 5; ++i) Press(VNFE_OPTIONS_MUSIC_DOWN);
  EXPECT_EQ(Edit().edited.fMusicVolume, 0.0f);
  EXPECT_FALSE(IsActive(VNFE_OPTIONS_MUSIC_DOWN));
  for (int32_t i = 0; i < 7; ++i) Press(VNFE_OPTIONS_MUSIC_UP);
  EXPECT_FLOAT_EQ(Edit().edited.fMusicVolume, 0.7f);
  char text[8];
  vnFEOPTIONS_VolumeText(Edit().edited.fMusicVolume, text, sizeof text);
  EXPECT_STREQ(text, "7");
  EXPECT_EQ(vnOPTIONS_GetSoundSettings()->fMusicVolume, Edit().edited.fMusicVolume) << "not heard at once";
  vntest::TraceCapture trace;
  EXPECT_EQ(vnFEOPTIONS_QualityName(3), nullptr);
  EXPECT_TRUE(trace.contains("Invalid quality!"));
  vnLOCALE_Free();
}

// A depth reads as the locale's line gives it, the bits where its marker stands; a line with
// markers past the bits, or none, is shown as it is and never read as a format; an empty line
// reads as the game's own words.
TEST_F(OptionsScreen, ADepthIsTheLocalesLineWithItsBits) {
  vntest::ScopedWorkingDir wd{dir.path()};
  const struct {
    const char* line;
    int32_t bits;
    const char* shown;
  } cases[] = {{"%d Bit", 16, "16 Bit"}, {"Bits: %d", 32, "Bits: 32"}, {"%d %s %d", 32, "32 %s %d"},
               {"Deep colour", 32, "Deep colour"}, {"", 16, "16 Bit"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), VNWRITE_LOCALE_CODES[0], {{VNFE_LINE_OPTIONS_BITS, c.line}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    char text[64];
    vnFEOPTIONS_DepthText(c.bits, text, sizeof text);
    EXPECT_STREQ(text, c.shown) << c.line;
    char small[4];
    vnFEOPTIONS_DepthText(c.bits, small, sizeof small);
    EXPECT_EQ(std::string(c.shown).substr(0, 3), small) << c.line << ": cut at the size";
    vnLOCALE_Free();
  }
}

// What the driver is asked when the screen ends, by what changed; the edits are stored either way.
TEST_F(OptionsScreen, TheEndStoresTheEditsAndHandsAChangedModeToTheDriver) {
  const struct {
    const char* name;
    std::vector<int32_t> presses;
    int32_t end;
    std::vector<unsigned> masks;
    int32_t flushes;
  } cases[] = {
      {"nothing", {}, VNFE_OPTIONS_DONE, {}, 0},
      {"resolution", {VNFE_OPTIONS_MODE0 + 1}, VNFE_OPTIONS_DONE, {0x23}, 0},
      {"texture depth", {VNFE_OPTIONS_TBPP32}, VNFE_OPTIONS_DONE, {0x28, 0x83}, 1},
      {"colour depth and resolution", {VNFE_OPTIONS_BPP32, VNFE_OPTIONS_MODE0}, VNFE_OPTIONS_BACK,
       {0x27, 0x83}, 1},
  };
  for (const auto& c : cases) {
    SetModes({{800, 600, 16}, {1024, 768, 16}, {1024, 768, 32}});
    Open();
    if (HasFatalFailure()) return;
    Press(VNFE_OPTIONS_SFX_DOWN);
    for (int32_t id : c.presses) Press(id);
    const SPPD_MODE edited = Edit().mode;
    ClearLog();
    g_flushes = 0;
    End(c.end);
    if (HasFatalFailure()) return;
    EXPECT_EQ(ModifyMasks(), c.masks) << c.name;
    EXPECT_EQ(g_flushes, c.flushes) << c.name;
    VNOPTIONS stored{};
    ASSERT_EQ(vnOPTIONS_Load(&stored), 1) << c.name;
    EXPECT_FLOAT_EQ(stored.fSfxVolume, 0.9f) << c.name;
    if (c.name == std::string("resolution")) {
      EXPECT_EQ(edited.Width, 1024);
      EXPECT_EQ(edited.Height, 768);
    }
    SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
    fe = nullptr;
    vnOPTIONS_SetDefaults(vnOPTIONS_Get());
  }
}

// A driver that refuses the mode leaves the front end running as it was; the edits are kept.
// A store the disk refuses (a folder stands where the store's file should) is said on the
// screen, which stays up once; the next press leaves, the edits kept for the run.
TEST_F(OptionsScreen, AStoreTheDiskRefusesIsSaidOnTheScreenAndTheNextPressLeaves) {
  std::filesystem::create_directory(registry.storePath());
  PLAT_RegReload();
  Open();
  if (HasFatalFailure()) return;
  Press(VNFE_OPTIONS_SFX_DOWN);
  vntest::TraceCapture trace;
  Press(VNFE_OPTIONS_DONE);
  ASSERT_NE(ScreenOf(VNTT_FE_OPTIONS), nullptr) << "the refused store ended the screen unsaid";
  EXPECT_EQ(SGE_TaskData<VNFE_SCREEN>(screen)->nRefusalLine, VNFE_LINE_OPTIONS_NOT_SAVED);
  EXPECT_TRUE(trace.contains("the options were not saved"));
  End(VNFE_OPTIONS_DONE);
  EXPECT_FLOAT_EQ(vnOPTIONS_Get()->fSfxVolume, 0.9f);
}

TEST_F(OptionsScreen, ARefusedModeIsTracedAndTheOptionsAreStoredAllTheSame) {
  SetModes({{800, 600, 16}, {1024, 768, 16}});
  Open();
  if (HasFatalFailure()) return;
  Press(VNFE_OPTIONS_MODE0 + 1);
  Press(VNFE_OPTIONS_DIALOGUE_DOWN);
  FailCall("SPPD_Modify");
  vntest::TraceCapture trace;
  End(VNFE_OPTIONS_DONE);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(trace.contains("Unable to reinitialise the driver!"));
  EXPECT_EQ(g_flushes, 0);
  VNOPTIONS stored{};
  ASSERT_EQ(vnOPTIONS_Load(&stored), 1);
  EXPECT_FLOAT_EQ(stored.fDialogueVolume, 0.7f);
}

}  // namespace
