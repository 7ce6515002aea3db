// The front end played from the program's start by real input: the movies skipped with Space,
// a new platoon named on its screen and taken into its first mission, and the start screen's
// picture.
#include <cstring>
#include <vector>

#include "frontend/screens.h"
#include "shell/locale.h"
#include "shell/util.h"
#include "tests/missions/scenario_pictures.h"
#include "tools/mkcontent/common.h"

namespace {

using namespace vnscenario;

constexpr int32_t kBackspace = 14, kEnd = 207;
constexpr int32_t kK = 37, kA = 30, kI = 23;

class FrontEndScenario : public PictureScenario {
 protected:
  void BeforeStart() override {
    PictureScenario::BeforeStart();
    enterMission = false;
  }
  static VNFE_SCREEN* ScreenData(int32_t type) {
    SGE_TASK* t = FrontEndScreen(type);
    return t ? SGE_TaskData<VNFE_SCREEN>(t) : nullptr;
  }
  // A click in the middle of a place of the 640 x 480 picture.
  void ClickPlace(int32_t x, int32_t y) { ClickAt({x, y}); }
};

// The new-platoon screen's insignia wrap from 8 to 0 and name the platoon by locale line 445,
// its faces wrap between 2 and 19, Accept stays off while the lieutenant has no name, and the
// platoon it makes goes into its first mission; after a restart the start screen greets its
// lieutenant.
TEST_F(FrontEndScenario, ANewPlatoonIsNamedOnItsScreenAndGoesIntoItsFirstMission) {
  drawn = false;
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_NEWPLATOON);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_NEWPLATOON) != nullptr; }, 200));
  VNFE_SCREEN* screen = ScreenData(VNTT_FE_NEWPLATOON);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->request.nProfile, 2);

  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_PREV_INSIGNIA);
  EXPECT_EQ(screen->request.nInsignia, 8);
  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_NEXT_INSIGNIA);
  EXPECT_EQ(screen->request.nInsignia, 0);
  EXPECT_STREQ(screen->request.szPlatoonName, vnLOCALE_GetLine(VNFE_LINE_INSIGNIA0));
  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_PREV_FACE);
  EXPECT_EQ(screen->request.nProfile, 19);
  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_NEXT_FACE);
  EXPECT_EQ(screen->request.nProfile, 2);

  // The lieutenant's field emptied by the keyboard: no Accept.
  ASSERT_NE(screen->pLtField, nullptr);
  SPW_POINT at{};
  GUI_GetControlPosition(screen->pLtField, &at);
  ClickPlace(static_cast<int32_t>(at.x) + screen->pLtField->nW / 2,
             static_cast<int32_t>(at.y) + screen->pLtField->nH / 2);
  Tap(kEnd);
  for (int32_t i = 0; i < 8; ++i) Tap(kBackspace);
  Frames(2);
  EXPECT_STREQ(screen->request.szLtName, "");
  EXPECT_EQ(FrontEndControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_ACCEPT), nullptr) << "Accept with no name";
  for (int32_t key : {kK, kA, kI}) Tap(key);
  Frames(2);
  EXPECT_STREQ(screen->request.szLtName, "kai");
  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_ACCEPT);

  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() != nullptr; }, 300));
  EXPECT_STRCASEEQ(vnMISSCONT_State().def.pszName, "C1M2");
  VNPLATOON* saved = vnPLATMAN_OpenPlatoon(VNFRONTEND_INPLAY_PLATOON);
  ASSERT_NE(saved, nullptr);
  EXPECT_STREQ(saved->szLtName, "kai");
  vnPLATMAN_FreePlatoon(saved);

  vnMAIN_Stop();
  started = false;
  ASSERT_EQ(vnMAIN_Start(""), 1);
  started = true;
  mouse = KOINPUT_FindDevice(KOINPUT_TYPE_MOUSE);
  SkipMovies();
  if (HasFatalFailure()) return;
  const VNFE_SCREEN* start = ScreenData(VNTT_FE_START);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(start->pPlatoon, nullptr) << "the greeting has no platoon";
  EXPECT_STREQ(start->pPlatoon->szLtName, "kai");
  EXPECT_NE(FrontEndControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE), nullptr);
}

bool Near(const uint8_t* c, const unsigned char rgb[3]) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(c[i] - rgb[i]) > 10) return false;
  return true;
}

// The first movie shows in the middle of the picture; the start screen shows its ground, the
// logo band and the menu's panel in the bottom-right corner.
TEST_F(FrontEndScenario, TheMovieAndTheStartScreenShowInThePicture) {
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_MOVIEPLAYER) != nullptr; }, 50));
  Frames(15);
  std::optional<Picture> movie = ReadFrame();
  ASSERT_TRUE(movie);
  int32_t blue = 0;
  for (int32_t x = 250; x < 390; ++x) {
    const uint8_t* c = movie->At(x, 240);
    if (c[2] > 60 && c[2] > c[0]) ++blue;
  }
  EXPECT_GT(blue, 20) << "the first movie's blue does not show";
  EXPECT_LT(movie->At(20, 20)[0] + movie->At(20, 20)[1] + movie->At(20, 20)[2], 30) << "beside the movie is black";

  SkipMovies();
  if (HasFatalFailure()) return;
  Frames(40);  // faded in
  std::optional<Picture> start = ReadFrame();
  ASSERT_TRUE(start);
  const VNMKCONTENT_RECT logo = VNMKCONTENT_FRONTEND_LOGO_RECT;
  EXPECT_TRUE(Near(start->At(logo.x + logo.w / 2, logo.y + logo.h / 2), VNMKCONTENT_FRONTEND_LOGO));
  EXPECT_TRUE(Near(start->At(20, 300), VNMKCONTENT_FRONTEND_BACK));
  const int32_t gapY = 480 - VNMKCONTENT_START_PANEL.h + VNMKCONTENT_START_FIRST_Y + 28 + 6;
  EXPECT_TRUE(Near(start->At(640 - VNMKCONTENT_START_PANEL.w / 2, gapY), VNMKCONTENT_PANEL_GROUND));
}

// The pixels of a square of the picture, for telling two pictures of one place apart.
std::vector<uint8_t> Square(const Picture& p, int32_t x, int32_t y, int32_t side) {
  std::vector<uint8_t> out;
  for (int32_t row = y; row < y + side; ++row)
    for (int32_t col = x; col < x + side; ++col) out.insert(out.end(), p.At(col, row), p.At(col, row) + 3);
  return out;
}

// The new-platoon screen shows the chosen insignia and face at their places, and the next
// insignia or face changes what shows there.
TEST_F(FrontEndScenario, TheInsigniaAndThePortraitShowTheirChoice) {
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_NEWPLATOON);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_NEWPLATOON) != nullptr; }, 200));
  Frames(40);  // faded in
  const VNFE_SCREEN* screen = ScreenData(VNTT_FE_NEWPLATOON);
  ASSERT_NE(screen, nullptr);
  const auto x = static_cast<int32_t>(screen->fX), y = static_cast<int32_t>(screen->fY);
  // The places of the new-platoon panel in the demo tree: insignia (40, 40), portrait (296, 40).
  const Pixel insignia{x + 40, y + 40}, portrait{x + 296, y + 40};
  std::optional<Picture> before = ReadFrame();
  ASSERT_TRUE(before);
  const std::vector<uint8_t> ground = Square(*before, x + 200, y + 200, 16);
  EXPECT_NE(Square(*before, insignia.x, insignia.y, 24), Square(*before, insignia.x + 120, insignia.y + 160, 24))
      << "no insignia shows";
  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_NEXT_INSIGNIA);
  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_NEXT_FACE);
  Frames(2);
  std::optional<Picture> after = ReadFrame();
  ASSERT_TRUE(after);
  EXPECT_NE(Square(*before, insignia.x, insignia.y, 24), Square(*after, insignia.x, insignia.y, 24))
      << "the next insignia shows as the first";
  EXPECT_NE(Square(*before, portrait.x, portrait.y, 60), Square(*after, portrait.x, portrait.y, 60))
      << "the next face shows as the first";
  EXPECT_EQ(ground, Square(*after, x + 200, y + 200, 16)) << "the panel itself changed";
}

// The video memory flushed under the new-platoon screen (as the root task flushes it when a
// mission ends or the display mode is set again): the front end reloads its interface screen and
// binds the bug icons anew, and the screen takes the new controls and fields, which answer the
// player as before; so does the next screen.
TEST_F(FrontEndScenario, AfterAVideoMemoryFlushTheScreensTakeTheirControlsAgain) {
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_NEWPLATOON);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_NEWPLATOON) != nullptr; }, 200));
  const auto* root = SGE_TaskData<VNFE_ROOT_DATA>(RootChild(VNTT_FE_ROOT));
  ASSERT_NE(root, nullptr);
  const int32_t bugIcons = root->nBugIcons;
  ASSERT_GT(bugIcons, 0);
  std::vector<int32_t> types(root->anBugIconType, root->anBugIconType + bugIcons);

  SGE_Broadcast(vnROOT_GetTask(), SGM_VRAM_FLUSH, 0, 0);
  Frames(2);
  ASSERT_NE(root->pScreen, nullptr);
  EXPECT_EQ(std::vector<int32_t>(root->anBugIconType, root->anBugIconType + root->nBugIcons), types)
      << "the bug icons were not bound again";
  VNFE_SCREEN* screen = ScreenData(VNTT_FE_NEWPLATOON);
  ASSERT_NE(screen, nullptr);
  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_NEXT_FACE);
  EXPECT_EQ(screen->request.nProfile, 3) << "the new face button does not answer";
  ASSERT_NE(screen->pLtField, nullptr);
  SPW_POINT at{};
  GUI_GetControlPosition(screen->pLtField, &at);
  ClickPlace(static_cast<int32_t>(at.x) + screen->pLtField->nW / 2,
             static_cast<int32_t>(at.y) + screen->pLtField->nH / 2);
  Tap(kEnd);
  for (int32_t i = 0; i < 8; ++i) Tap(kBackspace);
  for (int32_t key : {kK, kA, kI}) Tap(key);
  Frames(2);
  EXPECT_STREQ(screen->request.szLtName, "kai") << "the new field does not take the keys";
  ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_CANCEL);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_START) != nullptr; }, 200));
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_FILES);
  EXPECT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_PLATOONFILES) != nullptr; }, 200));
}

// The campaign map's Platoon Files (its result 26) opens the files screen to save: an empty slot
// takes the platoon in play under the typed name, and the file in play stays as it was.
TEST_F(FrontEndScenario, TheFilesScreenOfTheCampaignMapSavesANamedCopyOfThePlatoonInPlay) {
  constexpr int32_t kSlot = 7;
  static constexpr char kSlotFile[] = "platoons/sg7.plt";
  ASSERT_FALSE(vnUTIL_FileExists(kSlotFile)) << "the demo tree has a platoon in the slot";
  const std::string inPlay = vntest::readFile(VNFRONTEND_INPLAY_PLATOON);
  ASSERT_FALSE(inPlay.empty());
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE);
  // The stand-in campaign map chooses the next mission at its first frame; the player's choice
  // of its Platoon Files comes first.
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
  SGE_Post(FrontEndScreen(VNTT_FE_CAMPAIGN), SGM_TASK_DESTROY, VNFE_CAMPAIGN_FILES, 0);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_PLATOONFILES) != nullptr; }, 200));
  EXPECT_EQ(FrontEndControl(VNFE_SET_LOADSAVE, VNFE_FILES_LOAD), nullptr) << "Load in save mode";
  ClickControl(VNFE_SET_LOADSAVE, VNFE_FILES_SLOT0 + kSlot);
  Tap(kEnd);
  for (int32_t i = 0; i < 16; ++i) Tap(kBackspace);
  for (int32_t key : {kK, kA, kI}) Tap(key);
  ClickControl(VNFE_SET_LOADSAVE, VNFE_FILES_SAVE);
  ASSERT_TRUE(FramesUntil([] { return vnUTIL_FileExists(kSlotFile) != 0; }, 200));
  VNPLATOON* copy = vnPLATMAN_OpenPlatoon(kSlotFile);
  VNPLATOON* played = vnPLATMAN_OpenPlatoon(VNFRONTEND_INPLAY_PLATOON);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(played, nullptr);
  EXPECT_STREQ(copy->szName, "kai");
  EXPECT_STREQ(copy->szLtName, played->szLtName);
  EXPECT_STREQ(copy->szCurrentLevel, played->szCurrentLevel);
  EXPECT_EQ(vntest::readFile(VNFRONTEND_INPLAY_PLATOON), inPlay) << "the file in play changed";
  vnPLATMAN_FreePlatoon(copy);
  vnPLATMAN_FreePlatoon(played);
}

}  // namespace
