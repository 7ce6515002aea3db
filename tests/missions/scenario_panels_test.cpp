// The in-game panels played from the program's start with the player's keys and mouse: Escape
// opens the settings panel over the demo mission, which pauses the game and holds the mission
// while the panel goes on; its buttons resume, quit the program, restart the mission and change
// the volumes, which are on disk at once. A hit that kills the lieutenant loses the mission:
// the mission-failed panel says why and shows him, retries while retries are left and accepts.
// Both panels are read back from the program's pictures.
#include <cstring>
#include <set>
#include <string>

#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/object/object.h"
#include "frontend/ingame.h"
#include "frontend/ingame_internal.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/services/services.h"
#include "shell/options.h"
#include "shell/state.h"
#include "tests/missions/scenario_pictures.h"
#include "world/combat/combat.h"
#include "world/mission/context.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kEscapeKey = 1;

class PanelScenario : public PictureScenario {
 protected:
  static SGE_TASK* Panel(int32_t type) { return MissionPanel(type); }
  static const VNINGAME_PANEL* PanelData(int32_t type) {
    return SGE_TaskData<VNINGAME_PANEL>(Panel(type));
  }
  static GUI_CONTROL* ButtonOf(int32_t set, int32_t id) {
    GUI_SCREEN* screen = vnMISSCONT_GetGameScreen();
    return screen ? GUI_FindControl(&screen->pButtons[set], id) : nullptr;
  }
  // A click in the middle of the panel's button.
  void Click(int32_t set, int32_t id) {
    const GUI_CONTROL* c = ButtonOf(set, id);
    ASSERT_NE(c, nullptr) << "no button " << id;
    SPW_POINT at{};
    GUI_GetControlPosition(c, &at);
    ClickAt({static_cast<int32_t>(at.x) + c->nW / 2, static_cast<int32_t>(at.y) + c->nH / 2});
  }
  // Frames until the mission has given way to the front end's start screen; false when the
  // program stays in the mission.
  bool ReturnsToTheMenu(int32_t most) {
    return FramesUntil([] { return FrontEndScreen(VNTT_FE_START) != nullptr; }, most);
  }
  // A blast where the lieutenant stands, as a bomb's: the controller watches him fall.
  static void KillLieutenant() {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    const VNPLATOON_UNIT* lt = platoon ? platoon->apUnits[VNPLATOON_FIRST_FIELDED] : nullptr;
    VNUNIT* unit = lt ? vnUNITMAN_GetUnit(static_cast<uint32_t>(lt->nRosterId)) : nullptr;
    ASSERT_NE(unit, nullptr);
    VNAREA_DAMAGE blast{};
    blast.vCentre = unit->vPos;
    blast.damage.fHealth = -100000.0f;
    blast.damage.fArmour = -100000.0f;
    blast.damage.nSourceType = -1;
    vnCOMBAT_AreaDamage(&blast, 0.3f, 0.0f);
  }
  static VNUNIT* Lieutenant() {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    const VNPLATOON_UNIT* lt = platoon ? platoon->apUnits[VNPLATOON_FIRST_FIELDED] : nullptr;
    return lt ? vnUNITMAN_GetUnit(static_cast<uint32_t>(lt->nRosterId)) : nullptr;
  }
  // The lieutenant falls and the panel comes up over the darkened mission.
  // The controller watches the lieutenant only while the "nomissiontask" switch is off; it is on
  // for the free-play mission (no script) and back on before a restart loads it again.
  void LoseLieutenant() {
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 0);
    KillLieutenant();
    if (HasFatalFailure()) return;
    const bool shown = FramesUntil([] { return Panel(VNTT_MISSION_FAILED) != nullptr; }, 100);
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 1);
    ASSERT_TRUE(shown) << "no mission-failed panel after the lieutenant fell";
  }
  // Retry: the fade out, the retry, the fade back in, and the game runs again.
  void Retry() {
    Click(VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FAILED_RETRY);
    ASSERT_EQ(Panel(VNTT_MISSION_FAILED), nullptr) << "retry did not close the panel";
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1; }, 200));
  }
};

// Escape in the mission: the settings panel comes up; the world stops and the controller's tree
// is suspended, the panel's own frames go on. Escape again closes it and the mission runs on.
TEST_F(PanelScenario, EscapePausesTheGameAndSuspendsTheMissionButNotThePanel) {
  PlayMission();
  if (HasFatalFailure()) return;
  Tap(kEscapeKey);
  SGE_TASK* panel = Panel(VNTT_SETTINGS_PANEL);
  ASSERT_NE(panel, nullptr) << "Escape opened no settings panel";
  EXPECT_EQ(vnMAIN_IsPaused(), 1);
  EXPECT_GT(vnMISSCONT_GetTask()->dwSuspend, 0u);
  EXPECT_GT(vnMISSION_Context().pHud->dwSuspend, 0u);
  EXPECT_EQ(panel->dwSuspend, 0u);
  const float mission = vnMISSCONT_State().fElapsed;
  const float shown = SGE_TaskData<VNINGAME_PANEL>(panel)->fElapsed;
  Frames(20);
  EXPECT_EQ(vnMISSCONT_State().fElapsed, mission) << "the mission went on under the panel";
  EXPECT_GT(SGE_TaskData<VNINGAME_PANEL>(panel)->fElapsed, shown + 0.3f) << "the panel stood still";

  Tap(kEscapeKey);
  EXPECT_EQ(Panel(VNTT_SETTINGS_PANEL), nullptr) << "Escape did not close the panel";
  EXPECT_EQ(vnMAIN_IsPaused(), 0);
  EXPECT_EQ(vnMISSCONT_GetTask()->dwSuspend, 0u);
  EXPECT_EQ(vnMISSION_Context().pHud->dwSuspend, 0u);
  Frames(10);
  EXPECT_GT(vnMISSCONT_State().fElapsed, mission) << "the mission did not go on";
  EXPECT_EQ(vnMISSCONT_GetPlayState(), 1);
}

// The settings panel's quit ends the mission and goes back to the start screen.
TEST_F(PanelScenario, SettingsQuitEndsTheMissionAndGoesBackToTheMenu) {
  PlayMission();
  if (HasFatalFailure()) return;
  // The object classes the mission loaded, besides the built-in camera and light.
  const auto classes = [] {
    std::set<std::string> names;
    for (int32_t slot = 0; slot < SPW_MAX_OBJECT_TYPES; ++slot) {
      const SPW_DOBJTYPE* t = SPW_GetObjectType(slot);
      if (t && (t->dwFlags & SPW_OBJTYPE_IN_USE) && slot != SPW_CAMERA_TYPE && slot != SPW_DLIGHT_TYPE)
        names.insert(t->szName);
    }
    return names;
  };
  const std::set<std::string> loaded = classes();
  ASSERT_FALSE(loaded.empty());
  Tap(kEscapeKey);
  ASSERT_NE(Panel(VNTT_SETTINGS_PANEL), nullptr);
  Click(VNGAMESCREEN_SET_SETTINGS, VNGAMESCREEN_QUIT);
  ASSERT_TRUE(ReturnsToTheMenu(400)) << "the mission ran on after the quit";
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_QUIT);
  EXPECT_EQ(vnMISSCONT_GetTask(), nullptr);
  for (const std::string& name : classes())
    EXPECT_EQ(loaded.count(name), 0u) << "the mission's class " << name << " outlived it";
}

// Its restart ends the mission with a restart and the mission loads and plays again.
TEST_F(PanelScenario, SettingsRestartPlaysTheMissionAgain) {
  PlayMission();
  if (HasFatalFailure()) return;
  const int32_t played = vnMISSCONT_GetMissionsPlayed();
  Tap(kEscapeKey);
  ASSERT_NE(Panel(VNTT_SETTINGS_PANEL), nullptr);
  Click(VNGAMESCREEN_SET_SETTINGS, VNGAMESCREEN_RESTART);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 200));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_RESTART);
  PlayMission();
  if (HasFatalFailure()) return;
  EXPECT_EQ(vnMISSCONT_GetMissionsPlayed(), played + 1);
  EXPECT_EQ(vnMAIN_IsPaused(), 0);
}

// Each volume's buttons move it by a tenth, and the store on disk holds the new value at once;
// a volume at its top has its plus button off.
TEST_F(PanelScenario, VolumeButtonsChangeTheVolumesAndSaveThemAtOnce) {
  PlayMission();
  if (HasFatalFailure()) return;
  Tap(kEscapeKey);
  ASSERT_NE(Panel(VNTT_SETTINGS_PANEL), nullptr);
  // Every button and volume label stands inside the plate's rim (a sixteenth of each side of
  // the demo's plate), clear of it.
  const VNINGAME_PANEL* panel = PanelData(VNTT_SETTINGS_PANEL);
  GUI_SCREEN* screen = vnMISSCONT_GetGameScreen();
  ASSERT_NE(screen, nullptr);
  const SPW_B2DSET* set = screen->ppSets[VNGAMESCREEN_SET_SETTINGS];
  const SPW_B2DFRAME* plate = vnINGAME_Frame(set, VNGAMESCREEN_FRAME_PANEL);
  ASSERT_NE(plate, nullptr);
  constexpr float kClear = 4.0f;
  const float rimX = static_cast<float>(plate->nWidth) / 16, rimY = static_cast<float>(plate->nHeight) / 16;
  const SPW_RECT inside{panel->fX + rimX + kClear, panel->fY + rimY + kClear,
                        panel->fX + static_cast<float>(plate->nWidth) - rimX - kClear,
                        panel->fY + static_cast<float>(plate->nHeight) - rimY - kClear};
  const auto within = [&](const char* what, float x0, float y0, float x1, float y1) {
    EXPECT_TRUE(x0 >= inside.x0 && y0 >= inside.y0 && x1 <= inside.x1 && y1 <= inside.y1)
        << what << " (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1 << ") outside ("
        << inside.x0 << ", " << inside.y0 << ")-(" << inside.x1 << ", " << inside.y1 << ")";
  };
  for (const GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(&screen->pButtons[VNGAMESCREEN_SET_SETTINGS])) {
    SPW_POINT at{};
    GUI_GetControlPosition(ref->pControl, &at);
    within("a button", at.x, at.y, at.x + static_cast<float>(ref->pControl->nW),
           at.y + static_cast<float>(ref->pControl->nH));
  }
  const SPW_FONT* font = vnMAIN_GetTextFont();
  ASSERT_NE(font, nullptr);
  for (const char* label : {"SFX", "MUSIC", "DIALOGUE"}) {
    const int32_t row = label[0] == 'S' ? 0 : label[0] == 'M' ? 1 : 2;
    const SPW_B2DFRAME* f = vnINGAME_Frame(set, VNGAMESCREEN_FRAME_SFX_LABEL + 2 * row);
    ASSERT_NE(f, nullptr) << label;
    const float w = static_cast<float>(SPW_FontStringWidth(font, label)) * VNINGAME_TEXT_SCALE;
    const float h = static_cast<float>(font->nHeight) * VNINGAME_TEXT_SCALE;
    const float cx = panel->fX + static_cast<float>(f->nOffsetX + f->nWidth / 2);
    const float top = panel->fY + static_cast<float>(f->nOffsetY) + (static_cast<float>(f->nHeight) - h) / 2;
    within(label, cx - w / 2, top, cx + w / 2, top + h);
  }
  const struct Case {
    int32_t id;
    float VNOPTIONS::*field;
    float by;
  } cases[] = {
      {VNGAMESCREEN_SFX_DOWN, &VNOPTIONS::fSfxVolume, -0.1f},
      {VNGAMESCREEN_MUSIC_UP, &VNOPTIONS::fMusicVolume, 0.1f},
      {VNGAMESCREEN_MUSIC_DOWN, &VNOPTIONS::fMusicVolume, -0.1f},
      {VNGAMESCREEN_DIALOGUE_DOWN, &VNOPTIONS::fDialogueVolume, -0.1f},
      {VNGAMESCREEN_DIALOGUE_UP, &VNOPTIONS::fDialogueVolume, 0.1f},
  };
  for (const Case& c : cases) {
    const float before = vnOPTIONS_Get()->*c.field;
    Click(VNGAMESCREEN_SET_SETTINGS, c.id);
    EXPECT_NEAR(vnOPTIONS_Get()->*c.field, before + c.by, 1e-4f) << "button " << c.id;
    VNOPTIONS stored{};
    ASSERT_EQ(vnOPTIONS_Load(&stored), 1) << "button " << c.id;
    EXPECT_NEAR(stored.*c.field, before + c.by, 1e-4f) << "button " << c.id << " not on disk";
  }
  // SFX starts at the top: back up to it, its plus button goes off and does nothing.
  Click(VNGAMESCREEN_SET_SETTINGS, VNGAMESCREEN_SFX_UP);
  EXPECT_FLOAT_EQ(vnOPTIONS_Get()->fSfxVolume, 1.0f);
  EXPECT_FALSE(ButtonOf(VNGAMESCREEN_SET_SETTINGS, VNGAMESCREEN_SFX_UP)->fFlags & GUI_CONTROL_ACTIVE);
  Click(VNGAMESCREEN_SET_SETTINGS, VNGAMESCREEN_SFX_UP);
  EXPECT_FLOAT_EQ(vnOPTIONS_Get()->fSfxVolume, 1.0f);
  EXPECT_NE(Panel(VNTT_SETTINGS_PANEL), nullptr) << "a volume button closed the panel";
}

// The lieutenant falls: the mission-failed panel names the loss, shows his portrait and offers
// two retries. Each retry brings him back and plays on; once none is left the retry button is
// off and the text has no retry line; accepting the defeat ends the mission and the program.
TEST_F(PanelScenario, ALostMissionRetriesWhileRetriesAreLeftThenAccepts) {
  PlayMission();
  if (HasFatalFailure()) return;
  for (int32_t left = VNMISSCONT_RETRIES; left > 0; --left) {
    SCOPED_TRACE(left);
    LoseLieutenant();
    if (HasFatalFailure()) return;
    const VNINGAME_PANEL* panel = PanelData(VNTT_MISSION_FAILED);
    EXPECT_EQ(panel->nKind, VNMISSCONT_EXIT_LT_KILLED);
    EXPECT_STREQ(panel->pszTitle, "Lieutenant killed");
    EXPECT_NE(std::strstr(panel->szBody, ("Retries left: " + std::to_string(left)).c_str()), nullptr)
        << panel->szBody;
    EXPECT_EQ(panel->bPortrait, 1);
    EXPECT_EQ(vnMAIN_IsPaused(), 1);
    EXPECT_GT(vnMISSCONT_GetTask()->dwSuspend, 0u);
    EXPECT_TRUE(ButtonOf(VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FAILED_RETRY)->fFlags & GUI_CONTROL_ACTIVE);
    Retry();
    if (HasFatalFailure()) return;
    EXPECT_EQ(vnMISSCONT_GetRetriesLeft(), left - 1);
    EXPECT_EQ(vnMISSCONT_GetRetriesUsed(), VNMISSCONT_RETRIES - left + 1);
    ASSERT_NE(Lieutenant(), nullptr);
    EXPECT_EQ(SGE_Send(Lieutenant()->pController, SGM_UNIT_IS_DEAD, 0, 0), 0) << "not brought back";
    EXPECT_EQ(vnMAIN_IsPaused(), 0);
  }
  LoseLieutenant();
  if (HasFatalFailure()) return;
  const VNINGAME_PANEL* panel = PanelData(VNTT_MISSION_FAILED);
  EXPECT_EQ(std::strstr(panel->szBody, "Retries left"), nullptr) << panel->szBody;
  EXPECT_FALSE(ButtonOf(VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FAILED_RETRY)->fFlags & GUI_CONTROL_ACTIVE);
  Click(VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FAILED_RETRY);
  EXPECT_NE(Panel(VNTT_MISSION_FAILED), nullptr) << "a retry with none left";
  Click(VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FAILED_ACCEPT);
  ASSERT_TRUE(ReturnsToTheMenu(600)) << "the mission ran on after the defeat was accepted";
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_LT_KILLED);
}

// A lost mission's panel says why: the script's failure text when it set one, else the locale's
// line, each with the retry line under it.
TEST_F(PanelScenario, ALostMissionSaysWhyWithOrWithoutAFailureText) {
  PlayMission();
  if (HasFatalFailure()) return;
  const struct {
    const char* failure;
    const char* body;
  } cases[] = {{nullptr, "The mission's objectives were not met."}, {"The bridge fell.", "The bridge fell."}};
  for (const auto& c : cases) {
    vnMISSCONT_SetFailureText(c.failure);
    SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_LOST, 0);
    ASSERT_TRUE(FramesUntil([] { return Panel(VNTT_MISSION_FAILED) != nullptr; }, 100)) << c.body;
    const VNINGAME_PANEL* panel = PanelData(VNTT_MISSION_FAILED);
    EXPECT_EQ(panel->nKind, VNMISSCONT_EXIT_LOST);
    EXPECT_STREQ(panel->pszTitle, "Mission failed");
    EXPECT_EQ(std::string(panel->szBody),
              std::string(c.body) + "\n\nRetries left: " + std::to_string(vnMISSCONT_GetRetriesLeft()));
    Retry();
    if (HasFatalFailure()) return;
  }
}

// The mission-failed panel's restart plays the mission again from its start, retries and all.
TEST_F(PanelScenario, ALostMissionRestarts) {
  PlayMission();
  if (HasFatalFailure()) return;
  LoseLieutenant();
  if (HasFatalFailure()) return;
  Click(VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FAILED_RESTART);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 200));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_RESTART);
  PlayMission();
  if (HasFatalFailure()) return;
  EXPECT_EQ(vnMISSCONT_GetRetriesLeft(), VNMISSCONT_RETRIES);
  EXPECT_EQ(vnMISSCONT_GetRetriesUsed(), 0);
}

// A tree whose game screen is gone: a lost mission has no buttons to answer its panel with, and
// rather than hold the game for ever the panel accepts the defeat, which leads back to the
// start screen.
class NoGameScreenScenario : public PanelScenario {
 protected:
  void BeforeStart() override {
    PanelScenario::BeforeStart();
    ASSERT_TRUE(fs::remove(dir.file(VNGAMESCREEN_FILE)));
  }
};

TEST_F(NoGameScreenScenario, WithoutItsButtonsTheMissionFailedPanelAcceptsTheDefeat) {
  PlayMission();
  if (HasFatalFailure()) return;
  vntest::TraceCapture trace;
  // As LoseLieutenant: the free-play mission's lieutenant is watched from here on.
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 0);
  KillLieutenant();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ReturnsToTheMenu(600)) << "the game stayed under a panel nobody can answer";
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_LT_KILLED);
  EXPECT_TRUE(trace.contains("has no buttons"));
}

// What a picture shows in a rectangle of the display: pixels near a colour.
struct Area {
  int32_t x0, y0, x1, y1;  // display pixels
};
Area Scaled(const Picture& p, Area a) {
  const SPW_DISPLAY* d = vnMAIN_GetDisplay();
  const float sx = static_cast<float>(p.width) / d->fWidth, sy = static_cast<float>(p.height) / d->fHeight;
  return {static_cast<int32_t>(a.x0 * sx), static_cast<int32_t>(a.y0 * sy),
          static_cast<int32_t>(a.x1 * sx), static_cast<int32_t>(a.y1 * sy)};
}
int32_t Near(const Picture& p, Area a, uint32_t rgb, int32_t tolerance) {
  const Area s = Scaled(p, a);
  int32_t n = 0;
  for (int32_t y = std::max(0, s.y0); y < std::min(p.height, s.y1); ++y)
    for (int32_t x = std::max(0, s.x0); x < std::min(p.width, s.x1); ++x) {
      const uint8_t* c = p.At(x, y);
      n += std::abs(c[0] - static_cast<int32_t>((rgb >> 16) & 0xFF)) <= tolerance &&
           std::abs(c[1] - static_cast<int32_t>((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(c[2] - static_cast<int32_t>(rgb & 0xFF)) <= tolerance;
    }
  return n;
}
// A frame of the panel's set as a display area.
Area OnPanel(const VNINGAME_PANEL* panel, int32_t set, int32_t id) {
  const SPW_B2DFRAME* f = vnINGAME_Frame(vnMISSCONT_GetGameScreen()->ppSets[set], id);
  const int32_t x = static_cast<int32_t>(panel->fX) + f->nOffsetX, y = static_cast<int32_t>(panel->fY) + f->nOffsetY;
  return {x, y, x + f->nWidth, y + f->nHeight};
}

constexpr uint32_t kPanelGround = 0x223344;  // the demo panel's steel
constexpr uint32_t kText = 0xCFE1FF;
constexpr uint32_t kTitle = 0xFF0000;

// The settings panel over the darkened mission: its steel ground centred on the display, its
// buttons' labels and each volume's label and value in the panels' text colour, and the
// pointer in front of it.
TEST_F(PanelScenario, TheSettingsPanelShowsOverTheDarkenedMission) {
  PlayMission();
  if (HasFatalFailure()) return;
  const std::optional<Picture> lit = ReadFrame();
  ASSERT_TRUE(lit);
  Tap(kEscapeKey);
  const VNINGAME_PANEL* panel = PanelData(VNTT_SETTINGS_PANEL);
  ASSERT_NE(panel, nullptr);
  Frames(30);  // the darkening's 0.4 s
  // The scene under it is darkened, and stays so while the panel is up.
  const VNFADE* fade = SGE_TaskData<VNFADE>(vnFADE_GetController());
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->request.nMode, VN_FADE_HOLD);
  EXPECT_FLOAT_EQ(fade->fLevel, VNINGAME_DARK_LEVEL);
  const std::optional<Picture> shown = ReadFrame();
  ASSERT_TRUE(shown);
  const Area whole = OnPanel(panel, VNGAMESCREEN_SET_SETTINGS, VNGAMESCREEN_FRAME_PANEL);
  // The picture above the panel, the pointer's corner aside, keeps seven tenths of its light:
  // the black cover's alpha is three tenths.
  const auto light = [](const Picture& p, Area a) {
    const Area s = Scaled(p, a);
    double sum = 0;
    for (int32_t y = s.y0; y < s.y1; ++y)
      for (int32_t x = s.x0; x < s.x1; ++x) sum += p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2];
    return sum;
  };
  const Area above{64, 0, static_cast<int32_t>(vnMAIN_GetDisplay()->fWidth), whole.y0 - 8};
  ASSERT_GT(light(*lit, above), 0.0);
  EXPECT_NEAR(light(*shown, above) / light(*lit, above), 0.7, 0.03)
      << "the scene under the panel is not darkened to its level";
  const SPW_DISPLAY* d = vnMAIN_GetDisplay();
  EXPECT_NEAR((whole.x0 + whole.x1) / 2.0, d->fWidth / 2, 1.0) << "not centred";
  EXPECT_NEAR((whole.y0 + whole.y1) / 2.0, d->fHeight / 2, 1.0);
  // Between the quit button and the volumes.
  EXPECT_GT(Near(*shown, {whole.x0 + 30, whole.y0 + 124, whole.x0 + 110, whole.y0 + 136}, kPanelGround, 12), 500)
      << "no panel ground";
  for (int32_t frame : {VNGAMESCREEN_FRAME_RESUME_LABEL, VNGAMESCREEN_FRAME_RESTART_LABEL,
                        VNGAMESCREEN_FRAME_QUIT_LABEL, VNGAMESCREEN_FRAME_SFX_LABEL,
                        VNGAMESCREEN_FRAME_SFX_LABEL + 1, VNGAMESCREEN_FRAME_SFX_LABEL + 3,
                        VNGAMESCREEN_FRAME_SFX_LABEL + 5})
    EXPECT_GT(Near(*shown, OnPanel(panel, VNGAMESCREEN_SET_SETTINGS, frame), kText, 40), 10)
        << "no text on frame " << frame;

  // The pointer over the panel stays in front of it: the demo pointer's green.
  const Pixel over{whole.x0 + 40, whole.y0 + 124};
  MoveTo(over);
  const std::optional<Picture> pointed = ReadFrame();
  ASSERT_TRUE(pointed);
  int32_t green = 0;
  const Area near = Scaled(*pointed, {over.x - 4, over.y - 4, over.x + 36, over.y + 36});
  for (int32_t y = near.y0; y < near.y1; ++y)
    for (int32_t x = near.x0; x < near.x1; ++x) {
      const uint8_t* c = pointed->At(x, y);
      green += c[1] > 200 && c[0] < 170 && c[2] < 170;
    }
  EXPECT_GT(green, 20) << "the pointer hides behind the panel";
}

// The mission-failed panel: the red title, the text with its retry line, and the lieutenant's
// portrait in its place.
TEST_F(PanelScenario, TheMissionFailedPanelShowsTheTitleTextAndPortrait) {
  PlayMission();
  if (HasFatalFailure()) return;
  LoseLieutenant();
  if (HasFatalFailure()) return;
  const VNINGAME_PANEL* panel = PanelData(VNTT_MISSION_FAILED);
  Frames(70);  // the darkening's 1.2 s
  const std::optional<Picture> shown = ReadFrame();
  ASSERT_TRUE(shown);
  EXPECT_GT(Near(*shown, OnPanel(panel, VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FRAME_TITLE), kTitle, 40), 20)
      << "no red title";
  EXPECT_GT(Near(*shown, OnPanel(panel, VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FRAME_BODY), kText, 40), 50)
      << "no text";
  const Area portrait = OnPanel(panel, VNGAMESCREEN_SET_FAILED, VNGAMESCREEN_FRAME_PORTRAIT);
  EXPECT_LT(Near(*shown, portrait, kPanelGround, 12), (portrait.x1 - portrait.x0) * (portrait.y1 - portrait.y0) / 4)
      << "the portrait's place shows the panel's ground";
}

}  // namespace

}  // namespace VN_UNITY_ID
