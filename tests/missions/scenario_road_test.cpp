// The road through the game headless, from the program's start by real input: the options
// screen stores 1024 x 768; a new platoon goes from the campaign map to its mission screen,
// whose briefing opens, auto-select fills the strike team and launch saves it; its mission runs
// in the stored mode with the specialists' portraits on the HUD, is lost, retried once, lost
// again and the defeat accepted; the loading screen shows the mission-failed picture, Continue
// offers the same mission again, and the platoon file still reads as it was saved at launch.
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/gui/gui.h"
#include "frontend/ingame.h"
#include "frontend/ingame_internal.h"
#include "frontend/letterbox.h"
#include "frontend/loadscreen.h"
#include "frontend/screens.h"
#include "interface/hud/hudtask.h"
#include "interface/input/userinput.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/services/services.h"
#include "shell/fade/fade.h"
#include "tests/missions/scenario_pictures.h"
#include "world/mission/accessors.h"
#include "world/mission/missiondef.h"

namespace {

using namespace vnscenario;

constexpr int32_t kDialogueSound = 60;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour of a cell of the demo tree's icon sheet, eight cells a row, inside its rim.
uint32_t IconColour(const SPW_B2DFRAME* f) {
  const int32_t cell =
      static_cast<int32_t>(f->u * 8.0f + 0.5f) + 8 * static_cast<int32_t>(f->v * 8.0f + 0.5f);
  const auto channel = [cell](int shift) { return static_cast<uint32_t>(60 + ((cell * 37) >> shift) % 180); };
  return channel(0) << 16 | channel(2) << 8 | channel(4);
}

class RoadScenario : public PictureScenario {
 protected:
  RoadScenario() { enterMission = false; }
  static SGE_TASK* FailedPanel() { return MissionPanel(VNTT_MISSION_FAILED); }
  static SGE_RESULT BarsActive() {
    return SGE_Send(vnMISSCONT_GetLetterboxTask(), SGM_LETTERBOX_IS_ACTIVE, 0, 0);
  }
  static bool InputLocked() { return (vnUI_Get()->dwPointerFlags & VNUI_PF_LOCKED) != 0; }
  // A test script's cut-scene: the bars out and in again as a mission script moves them, the
  // player's interface away until they are gone; then the script's loss and the panel.
  void Lose() {
    vnLETTERBOX_Set(1, VNLETTERBOX_SECONDS);
    ASSERT_EQ(BarsActive(), 1) << "the cut-scene's bars did not start";
    EXPECT_TRUE(InputLocked()) << "the interface stayed the player's under the bars";
    float top = 0.0f;
    ASSERT_TRUE(FramesUntil([&] {
      SGE_Send(vnMISSCONT_GetLetterboxTask(), SGM_LETTERBOX_GET_TOP, SGE_PtrParam(&top), 0);
      return top >= VNLETTERBOX_BAR_HEIGHT;
    }, 100)) << "the bars never came fully out";
    vnLETTERBOX_Set(0, VNLETTERBOX_SECONDS);
    ASSERT_TRUE(FramesUntil([] { return BarsActive() == 0; }, 100)) << "the bars never went";
    EXPECT_FALSE(InputLocked()) << "the interface did not come back after the cut-scene";
    SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_LOST, 0);
    ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 100)) << "no mission-failed panel";
  }
  // New Platoon with the screen's own names; the campaign map's mission; on the mission screen the
  // briefing, then auto-select, which lights launch; the platoon as launched is kept in the file
  // at.
  void NewPlatoonToLaunch(const std::string& at) {
    NewPlatoonToMissionScreen();
    if (HasFatalFailure()) return;
    const auto* screen = SGE_TaskData<VNFE_SCREEN>(FrontEndScreen(VNTT_FE_MISSION));
    ASSERT_TRUE(FramesUntil([&] { return screen->hub.apPage[0] != nullptr; }, 50));
    EXPECT_EQ(screen->hub.apPage[0]->nTypeId, VNTT_FE_BRIEFING) << "the map's mission opens the briefing";
    Frames(30);
    EXPECT_EQ(FrontEndControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START), nullptr) << "launch before auto-select";
    ClickControl(VNFE_SET_STRIKETEAM, VNFE_STRIKE_AUTOSELECT_ID);
    ASSERT_NE(FrontEndControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START), nullptr) << "auto-select lights no launch";
    const VNPLATOON* platoon = SGE_TaskData<VNFE_ROOT_DATA>(RootChild(VNTT_FE_ROOT))->pPlatoon;
    EXPECT_GT(vnPLATMAN_CountSpecialists(platoon), 0) << "auto-select made no specialist";
    VNPLATOON* launched = vnPLATMAN_CopyPlatoon(platoon);
    ASSERT_NE(launched, nullptr);
    EXPECT_NE(vnPLATMAN_SavePlatoon(launched, at.c_str()), 0u);
    vnPLATMAN_FreePlatoon(launched);
    ClickControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START);
    MoveTo({0, 0});
  }
  // Each specialist's portrait on the HUD shows his picture in the frame: its colour at the
  // middle of his button. The number of specialists seen.
  int32_t SpecialistPortraitsShown() {
    const auto* hud = SGE_TaskData<VNHUD_DATA>(vnHUD_GetObject());
    if (!hud) return 0;
    // The mission's fade in goes on only with the pictures, and the first picture after frames
    // left undrawn shows the one before.
    const auto* fade = SGE_TaskData<VNFADE>(vnFADE_GetController());
    drawn = true;
    Frames(2);
    EXPECT_TRUE(FramesUntil([fade] { return !fade || fade->fLevel >= 1.0f; }, 200))
        << "the mission stays dark";
    drawn = false;
    const std::optional<Picture> p = ReadFrame();
    if (!p) return 0;
    const SPW_DISPLAY* display = vnMAIN_GetDisplay();
    int32_t shown = 0;
    for (int32_t slot = VNHUD_FIRST_SPECIALIST; slot < VNHUD_SLOTS; ++slot) {
      const GUI_CONTROL* c = hud->apControls[VNHUD_CTRL_PORTRAITS + slot];
      if (!vnPLATMAN_GetUnit(vnMISSCONT_GetPlatoon(), VNPLATOON_FIRST_FIELDED + slot) || !c) continue;
      const SPW_B2DFRAME* face = GUI_GetButtonFrame(c);
      SPW_POINT at{};
      if (!face || !GUI_GetControlPosition(c, &at)) {
        ADD_FAILURE() << "specialist " << slot << " has no portrait on the display";
        continue;
      }
      const float mx = at.x + static_cast<float>(c->nW) / 2, my = at.y + static_cast<float>(c->nH) / 2;
      const auto x = static_cast<int32_t>(mx * static_cast<float>(p->width) / display->fWidth);
      const auto y = static_cast<int32_t>(my * static_cast<float>(p->height) / display->fHeight);
      const uint8_t* px = p->At(x, y);
      const uint32_t want = IconColour(face);
      bool near = true;
      for (int i = 0; i < 3; ++i)
        near = near && std::abs(px[i] - static_cast<int>((want >> (16 - 8 * i)) & 0xFF)) <= 6;
      EXPECT_TRUE(near) << "specialist " << slot << " at (" << x << ", " << y << ") shows " << int(px[0]) << ","
                        << int(px[1]) << "," << int(px[2]) << " for " << std::hex << want;
      shown += near ? 1 : 0;
    }
    return shown;
  }
  // The options screen's entry that lists the mode, -1 when none does.
  static int32_t EntryOf(int32_t width, int32_t height) {
    const auto* screen = SGE_TaskData<VNFE_SCREEN>(FrontEndScreen(VNTT_FE_OPTIONS));
    for (int32_t i = 0; screen && i < screen->options.nListed; ++i)
      if (screen->options.anListed[i][0] == width && screen->options.anListed[i][1] == height) return i;
    return -1;
  }
};

TEST_F(RoadScenario, OptionsThenANewPlatoonsMissionLostRetriedOnceAndAcceptedThenTheSameMissionAgain) {
  drawn = false;  // only the frames read are drawn
  drawOneIn = 1;  // the portraits read are laid out on frames drawn
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_OPTIONS);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_OPTIONS) != nullptr; }, 200));
  const int32_t entry = EntryOf(1024, 768);
  ASSERT_GE(entry, 0) << "the driver lists no 1024 x 768";
  ClickControl(VNFE_SET_OPTIONS, VNFE_OPTIONS_MODE0 + entry);
  // A new speech volume is heard at once: sound 60 as a line of dialogue.
  ClickControl(VNFE_SET_OPTIONS, VNFE_OPTIONS_DIALOGUE_DOWN);
  bool spoken = false;
  for (int32_t slot = 0; slot < VN_SOUND_NUM_SLOTS; ++slot) {
    const VNSOUND_CHANNEL* c = vnSOUND_GetSlot(slot);
    spoken = spoken || (c && c->nId == kDialogueSound && (c->dwFlags & VN_SOUND_SLOT_DIALOGUE));
  }
  EXPECT_TRUE(spoken) << "no sound 60 on a dialogue channel";
  ClickControl(VNFE_SET_OPTIONS, VNFE_OPTIONS_DONE);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_START) != nullptr; }, 200));
  EXPECT_EQ(vnMAIN_GetDisplay()->fWidth, 640.0f) << "the front end keeps its own mode";

  const std::string launched = dir.file("launched.plt"), inPlay = dir.file(VNFRONTEND_INPLAY_PLATOON);
  NewPlatoonToLaunch(launched);
  if (HasFatalFailure()) return;
  PlayMission();
  if (HasFatalFailure()) return;
  EXPECT_EQ(vnMAIN_GetDisplay()->fWidth, 1024.0f);
  EXPECT_EQ(vnMAIN_GetDisplay()->fHeight, 768.0f);
  const std::string mission = vnMISSCONT_GetMissionDef()->pszName;
  EXPECT_STRCASEEQ(mission.c_str(), "C1M2") << "not the new platoon's first mission";
  EXPECT_EQ(Bytes(inPlay), Bytes(launched)) << "the platoon file is not the platoon launched";
  EXPECT_GT(SpecialistPortraitsShown(), 0);

  Lose();
  if (HasFatalFailure()) return;
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_EQ(vnMISSCONT_GetRetriesLeft(), VNMISSCONT_RETRIES - 1);
  Lose();
  if (HasFatalFailure()) return;
  ClickFailedPanel(VNGAMESCREEN_FAILED_ACCEPT);
  ASSERT_TRUE(FramesUntil([] { return RootChild(VNTT_LOADSCREEN) != nullptr; }, 600)) << "no loading screen";
  const auto* loading = SGE_TaskData<VNLOADSCREEN_DATA>(RootChild(VNTT_LOADSCREEN));
  EXPECT_EQ(loading->nPicture, VNLOADSCREEN_PICTURE_FAILED) << "not \"LoadingMissionFailed\"";
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_LOST);
  EXPECT_EQ(vnMISSCONT_GetRetriesUsed(), 1);

  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_START) != nullptr; }, 600));
  EXPECT_EQ(vnMAIN_GetDisplay()->fWidth, 640.0f);
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
  const auto* map = SGE_TaskData<VNFE_SCREEN>(FrontEndScreen(VNTT_FE_CAMPAIGN));
  ASSERT_NE(map->hub.pDef, nullptr);
  EXPECT_STRCASEEQ(map->hub.pDef->pszName, mission.c_str()) << "a lost mission is offered again";
  VNPLATOON* reread = vnPLATMAN_OpenPlatoon(inPlay.c_str());
  EXPECT_NE(reread, nullptr) << "the platoon file does not read back";
  vnPLATMAN_FreePlatoon(reread);
  EXPECT_EQ(Bytes(inPlay), Bytes(launched)) << "the lost mission changed the platoon file";
}

}  // namespace
