// The front end played from the program's start by real input: the movies skipped with Space,
// a new platoon named on its screen and taken through the campaign map and the mission screen
// into its first mission, and the pictures of the start screen, the map and the briefing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/briefing.h"
#include "frontend/debrief.h"
#include "frontend/interface.h"
#include "frontend/missiontext.h"
#include "frontend/screens.h"
#include "interface/pointer/pointer.h"
#include "shell/locale.h"
#include "shell/util.h"
#include "tests/missions/scenario_pictures.h"
#include "tools/mkcontent/common.h"
#include "tools/mkcontent/hub.h"
#include "tools/writers/bytesum_writer.h"
#include "tools/mkcontent/tactmaps.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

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

bool Near(const uint8_t* c, const unsigned char rgb[3]) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(c[i] - rgb[i]) > 10) return false;
  return true;
}
// The pixels of a place of the picture near the colour.
int32_t CountNear(const Picture& p, const VNMKCONTENT_RECT& r, const unsigned char rgb[3]) {
  int32_t n = 0;
  for (int32_t y = r.y; y < r.y + r.h; ++y)
    for (int32_t x = r.x; x < r.x + r.w; ++x) n += Near(p.At(x, y), rgb) ? 1 : 0;
  return n;
}
// Where the mission screen's first mandatory line shows.
constexpr VNMKCONTENT_RECT kMandatoryLine = {16, 480 - VNMKCONTENT_MISSION_PANEL.h + 34, 300, 16};

// A control's place in the picture.
VNMKCONTENT_RECT PlaceOf(const GUI_CONTROL* c) {
  SPW_POINT at{};
  GUI_GetControlPosition(c, &at);
  return {static_cast<int>(at.x), static_cast<int>(at.y), c->nW, c->nH};
}
// The pixels of a button's place, inside its rim, well brighter than most of it: a caption's ink,
// over its fill lit, dimmed or plain.
int32_t CountInk(const Picture& p, const VNMKCONTENT_RECT& r) {
  std::vector<int> reds;
  for (int32_t y = std::max(r.y + 3, 0); y < std::min(r.y + r.h - 3, p.height); ++y)
    for (int32_t x = std::max(r.x + 3, 0); x < std::min(r.x + r.w - 3, p.width); ++x) reds.push_back(p.At(x, y)[0]);
  if (reds.empty()) return 0;
  std::vector<int> sorted = reds;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(sorted.size() / 2), sorted.end());
  const int fill = sorted[sorted.size() / 2];
  return static_cast<int32_t>(std::count_if(reds.begin(), reds.end(), [&](int red) { return red > fill * 8 / 5 + 8; }));
}
// With VANTORIA_SCREENSHOTS naming a folder, the last picture read is kept there as
// frontend-<name>.png, for the README's pictures.
void KeepPicture(const std::string& dumped, const std::string& name) {
  const char* folder = std::getenv("VANTORIA_SCREENSHOTS");
  if (!folder || !*folder) return;
  std::error_code error;
  fs::copy_file(dumped, fs::path(folder) / ("frontend-" + name + ".png"), fs::copy_options::overwrite_existing, error);
}

// Each screen's buttons as the player meets them: every button's looks as large as the button
// (a hover frame covers it, no more), inside its panel, and its tool tip in words; the buttons
// without words of the screen's own carry their captions in their pictures.
struct BUTTONS {
  int32_t set;
  VNMKCONTENT_RECT panel;
  std::vector<int32_t> captioned;
};
void ExpectReadableButtons(const Picture& p, const BUTTONS& b, int32_t panelX, int32_t panelY) {
  SGE_TASK* fe = RootChild(VNTT_FE_ROOT);
  const auto* root = fe ? SGE_TaskData<VNFE_ROOT_DATA>(fe) : nullptr;
  ASSERT_TRUE(root && root->pScreen);
  for (const GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(&root->pScreen->pButtons[b.set])) {
    const GUI_CONTROL* c = ref->pControl;
    if (!c || (c->fFlags & GUI_CONTROL_HIDDEN)) continue;
    uint32_t tint = 0;
    const SPW_B2DFRAME* look = GUI_GetButtonLook(c, &tint);
    if (look) {
      EXPECT_EQ(look->nWidth, c->nW) << "set " << b.set << " control " << c->nId << ": its look is not its width";
      EXPECT_EQ(look->nHeight, c->nH) << "set " << b.set << " control " << c->nId << ": its look is not its height";
    }
    const VNMKCONTENT_RECT at = PlaceOf(c);
    EXPECT_TRUE(at.x >= panelX && at.y >= panelY && at.x + at.w <= panelX + b.panel.w &&
                at.y + at.h <= panelY + b.panel.h)
        << "set " << b.set << " control " << c->nId << " runs past its panel";
    // The strike team's positions tip their soldiers.
    const bool position = c->nId >= VNFE_STRIKE_POSITION0 && c->nId < VNFE_STRIKE_POSITION0 + VNFE_STRIKE_POSITIONS;
    if (!position) {
      EXPECT_STRNE(vnLOCALE_GetString(VNFE_TOOLTIP_TABLE, c->nId), "")
          << "control " << c->nId << " has no tool tip";
    }
  }
  for (int32_t id : b.captioned) {
    const GUI_CONTROL* c = GUI_FindControl(&root->pScreen->pButtons[b.set], id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_GT(CountInk(p, PlaceOf(c)), 25) << "set " << b.set << " control " << id << " carries no caption";
  }
}

// The new-platoon screen's insignia wrap from 8 to 0 and name the platoon by locale line 445,
// its faces wrap between 2 and 19, Accept stays off while the lieutenant has no name, and the
// platoon it makes goes into its first mission, whose briefing's bug page steps through its
// creatures; after a restart the start screen greets its lieutenant.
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

  // The campaign map shows the first mission's planet; the mission screen's launch stays off
  // until auto-select has filled the strike team and made its medic.
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
  const VNFE_SCREEN* map = ScreenData(VNTT_FE_CAMPAIGN);
  ASSERT_NE(map->hub.pDef, nullptr);
  EXPECT_STRCASEEQ(map->hub.pDef->pszName, "C1M2");
  EXPECT_NE(map->hub.pPlanet, nullptr);
  ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_MISSION);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_MISSION) != nullptr; }, 200));
  drawn = true;  // the fade in goes on with the pictures
  Frames(30);
  EXPECT_EQ(FrontEndControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START), nullptr) << "launch before auto-select";
  constexpr unsigned char kRed[3] = {255, 0, 0}, kGrey[3] = {103, 112, 127};
  std::optional<Picture> before = ReadFrame();
  ASSERT_TRUE(before);
  EXPECT_GT(CountNear(*before, kMandatoryLine, kRed), 10) << "the medic's line is not red";
  ClickControl(VNFE_SET_STRIKETEAM, VNFE_STRIKE_AUTOSELECT_ID);
  std::optional<Picture> after = ReadFrame();
  ASSERT_TRUE(after);
  EXPECT_EQ(CountNear(*after, kMandatoryLine, kRed), 0) << "the medic's line stays red";
  EXPECT_GT(CountNear(*after, kMandatoryLine, kGrey), 10) << "the medic's line is not grey";
  drawn = false;
  // The briefing's bug page shows C1M2's first creature in type order; the next button fades it
  // into the other.
  const VNFE_SCREEN* mission = ScreenData(VNTT_FE_MISSION);
  ASSERT_NE(mission->hub.apPage[0], nullptr) << "no briefing page";
  const VNFE_SCREEN* brief = SGE_TaskData<VNFE_SCREEN>(mission->hub.apPage[0]);
  ClickControl(VNFE_SET_MISSIONBRIEF, VNFE_BRIEF_BUG_PAGE);
  EXPECT_TRUE(vnBRIEF_ShowsBugs(brief));
  ASSERT_NE(vnBRIEF_BugFade(brief), nullptr);
  const int32_t first = std::min(VN_UNIT_TYPE_BUG_WARRIOR, VN_UNIT_TYPE_BUG_HOPPER);
  const int32_t second = std::max(VN_UNIT_TYPE_BUG_WARRIOR, VN_UNIT_TYPE_BUG_HOPPER);
  EXPECT_EQ(vnBRIEF_BugFade(brief)->nBug, first);
  ClickControl(VNFE_SET_MISSIONBRIEF, VNFE_BRIEF_NEXT_BUG);
  EXPECT_EQ(vnBRIEF_BugFade(brief)->nBug, first) << "the first fades out before the next shows";
  EXPECT_TRUE(FramesUntil([&] { return vnBRIEF_BugFade(brief)->nBug == second; }, 30)) << "the next bug does not show";
  EXPECT_EQ(vnBRIEF_BugFade(brief)->fValue, 1.0f);
  const VNPLATOON* platoon = SGE_TaskData<VNFE_ROOT_DATA>(RootChild(VNTT_FE_ROOT))->pPlatoon;
  EXPECT_EQ(vnPLATMAN_CountStrikeSquads(platoon), 12);
  EXPECT_EQ(vnPLATMAN_CountStrikeTeamOfType(platoon, VN_UNIT_TYPE_TERRAN_MEDIC, 1), 1);
  ClickControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START);

  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() != nullptr; }, 300));
  EXPECT_STRCASEEQ(vnMISSCONT_State().def.pszName, "C1M2");
  VNPLATOON* saved = vnPLATMAN_OpenPlatoon(VNFRONTEND_INPLAY_PLATOON);
  ASSERT_NE(saved, nullptr);
  EXPECT_STREQ(saved->szLtName, "kai");
  vnPLATMAN_FreePlatoon(saved);

  vnMAIN_Stop();
  started = false;
  StartProgram();
  if (HasFatalFailure()) return;
  SkipMovies();
  if (HasFatalFailure()) return;
  const VNFE_SCREEN* start = ScreenData(VNTT_FE_START);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(start->pPlatoon, nullptr) << "the greeting has no platoon";
  EXPECT_STREQ(start->pPlatoon->szLtName, "kai");
  EXPECT_NE(FrontEndControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE), nullptr);
}

// The first movie shows in the middle of the picture; the start screen shows its ground, the
// logo band and the menu's panel in the bottom-right corner.
TEST_F(FrontEndScenario, TheMovieAndTheStartScreenShowInThePicture) {
  drawOneIn = 1;  // the movie's pictures go on at the frames drawn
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

// The start screen's menu, the campaign map's panel, the mission screen's panel with Launch and
// the strike team's auto-select read as words, and each of their buttons tips what it does.
TEST_F(FrontEndScenario, TheButtonsOfTheMenuTheMapAndTheMissionScreenCarryTheirCaptions) {
  SkipMovies();
  if (HasFatalFailure()) return;
  Frames(40);  // faded in
  std::optional<Picture> start = ReadFrame();
  ASSERT_TRUE(start);
  const VNMKCONTENT_RECT menu = VNMKCONTENT_START_PANEL;
  ExpectReadableButtons(*start, {VNFE_SET_SELECTOPTION, menu, {0, 1, 2, 3, 4, 5}}, 640 - menu.w, 480 - menu.h);
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
  Frames(40);
  std::optional<Picture> map = ReadFrame();
  ASSERT_TRUE(map);
  const VNMKCONTENT_RECT panel = VNMKCONTENT_CAMPAIGN_PANEL;
  ExpectReadableButtons(*map, {VNFE_SET_TERRANSPACE, panel, {VNFE_CAMPAIGN_FILES, VNFE_CAMPAIGN_MISSION, VNFE_CAMPAIGN_BACK}},
                        640 - panel.w, 480 - panel.h);
  ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_MISSION);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_MISSION) != nullptr; }, 200));
  Frames(40);
  std::optional<Picture> mission = ReadFrame();
  ASSERT_TRUE(mission);
  const VNMKCONTENT_RECT bottom = VNMKCONTENT_MISSION_PANEL, strike = VNMKCONTENT_STRIKE_PANEL;
  ExpectReadableButtons(*mission,
                        {VNFE_SET_CONTROLPANEL, bottom,
                         {VNFE_MISSION_BRIEFING_ID, VNFE_MISSION_STATS_ID, VNFE_MISSION_OUTFIT_ID, VNFE_MISSION_START,
                          VNFE_MISSION_BACK, VNFE_MISSION_BACK2}},
                        0, 480 - bottom.h);
  ExpectReadableButtons(*mission, {VNFE_SET_STRIKETEAM, strike, {VNFE_STRIKE_VIEWMODE_ID, VNFE_STRIKE_AUTOSELECT_ID}},
                        640 - strike.w, 0);
}

// Platoon Files in load mode writes each slot's platoon name over its button, where it shows.
TEST_F(FrontEndScenario, PlatoonFilesShowsTheSlotsNamesOverTheirButtons) {
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_FILES);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_PLATOONFILES) != nullptr; }, 200));
  Frames(40);
  std::optional<Picture> files = ReadFrame();
  ASSERT_TRUE(files);
  KeepPicture(dir.file("frame" + std::to_string(dumps - 1) + ".png"), "platoonfiles");
  const VNFE_SCREEN* screen = ScreenData(VNTT_FE_PLATOONFILES);
  ASSERT_NE(screen, nullptr);
  constexpr unsigned char kName[3] = {0xCF, 0xE1, 0xFF};
  int32_t named = 0;
  for (int32_t i = 0; i < VNFE_FILES_SLOTS; ++i) {
    if (!screen->aszNames[i][0]) continue;
    ++named;
    const GUI_CONTROL* c = GUI_FindControl(screen->pControls, VNFE_FILES_SLOT0 + i);
    ASSERT_NE(c, nullptr);
    EXPECT_GT(CountNear(*files, PlaceOf(c), kName), 15) << "slot " << i << " (" << screen->aszNames[i] << ") looks empty";
  }
  EXPECT_GE(named, 4) << "the demo tree's slots hold platoons";
  const VNMKCONTENT_RECT panel = VNMKCONTENT_FILES_PANEL;
  ExpectReadableButtons(*files, {VNFE_SET_LOADSAVE, panel, {VNFE_FILES_LOAD, VNFE_FILES_LOAD_BACK}},
                        320 - panel.w / 2, 240 - panel.h / 2);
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
  ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_FILES);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_PLATOONFILES) != nullptr; }, 200));
  EXPECT_EQ(FrontEndControl(VNFE_SET_LOADSAVE, VNFE_FILES_LOAD), nullptr) << "Load in save mode";
  ClickControl(VNFE_SET_LOADSAVE, VNFE_FILES_SLOT0 + kSlot);
  Tap(kEnd);
  for (int32_t i = 0; i < 16; ++i) Tap(kBackspace);
  for (int32_t key : {kK, kA, kI}) Tap(key);
  // Resting on the name field tips the platoon's name, not the options screen's display mode
  // whose control id it shares.
  const GUI_CONTROL* field = ScreenData(VNTT_FE_PLATOONFILES)->pNameField;
  ASSERT_NE(field, nullptr);
  SPW_POINT at{};
  GUI_GetControlPosition(field, &at);
  MoveTo({static_cast<int32_t>(at.x) + field->nW / 2, static_cast<int32_t>(at.y) + field->nH / 2});
  VNPOINTER_VIEW view{};
  ASSERT_TRUE(FramesUntil([&] { return vnPOINTER_GetView(&view) && view.bToolTipShown; }, 50));
  EXPECT_STREQ(view.pszToolTip, vnLOCALE_GetString(VNFE_TOOLTIP_TABLE, VNFE_NEWPLATOON_PLATOON_FIELD));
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

namespace {

// Continue shows the demo platoon's next mission on the campaign map: its world's planet and,
// over the planet set's story box, the story's text.
TEST_F(FrontEndScenario, TheCampaignMapShowsThePlanetAndTheStory) {
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
  Frames(40);  // faded in
  std::optional<Picture> map = ReadFrame();
  ASSERT_TRUE(map);
  const VNMKCONTENT_PLANET& training = VNMKCONTENT_PLANETS[0];
  const int32_t side = VNMKCONTENT_PLANET_SIDE;
  EXPECT_GT(CountNear(*map, {VNMKCONTENT_PLANET_X, VNMKCONTENT_PLANET_Y, side, side}, training.rgb), side * side / 2)
      << "the training planet does not show";
  constexpr unsigned char kText[3] = {207, 225, 255};
  const VNMKCONTENT_RECT story = {VNMKCONTENT_STORY_X, VNMKCONTENT_STORY_Y, VNMKCONTENT_STORY_W, VNMKCONTENT_STORY_H};
  EXPECT_GT(CountNear(*map, story, kText), 20) << "no story text in its box";
  const VNMKCONTENT_RECT below = {VNMKCONTENT_STORY_X, VNMKCONTENT_STORY_Y + 100, VNMKCONTENT_STORY_W, 40};
  EXPECT_EQ(CountNear(*map, below, kText), 0) << "the two-line story runs on";
}

}  // namespace

namespace {

// A mission whose terrain is missing: each launch fails to build it and gives back all it
// took, and the campaign map shows again, whole, with the reason; more than nine times over, as
// many as once ran the front end's sprite memory dry.
class FailedLoadScenario : public FrontEndScenario {
 protected:
  void BeforeStart() override {
    FrontEndScenario::BeforeStart();
    ASSERT_TRUE(fs::remove(dir.file(std::string("EXPORT/Terrain/") + kMission + "/terrain.ter")));
  }
  static uint32_t Used(SGE_MEMBLOCK* block) {
    SGE_MEMSTATS stats{};
    SGE_GetMemBlockStats(&stats, block);
    return stats.dwUsedBytes;
  }
};

TEST_F(FailedLoadScenario, EveryFailedLoadGivesBackWhatItTookAndReturnsToTheCampaignMap) {
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
  EXPECT_STREQ(vnMISSCONT_GetLoadFailure(), "");
  uint32_t sprites = 0, objects = 0;
  for (int32_t round = 1; round <= 10; ++round) {
    ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_MISSION);
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_MISSION) != nullptr; }, 200)) << round;
    ClickControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FramesUntil([] { return RootChild(VNTT_FE_ROOT) == nullptr; }, 200)) << round;
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr && !RootChild(VNTT_LOADSCREEN); },
                            600))
        << "round " << round << ": not back on the campaign map";
    EXPECT_EQ(RootChild(VNTT_MISSCONT), nullptr);
    char reason[VNMISSCONT_LOAD_FAILURE_SIZE];
    vnLOCALE_Fill(reason, sizeof reason, vnLOCALE_GetLine(VNMISSCONT_LINE_NO_TERRAIN), {"C1M1A"});
    EXPECT_STRNE(reason, "");
    EXPECT_STREQ(vnMISSCONT_GetLoadFailure(), reason);
    if (round == 1) {
      sprites = Used(SPW_SpritesMem);
      objects = Used(SPW_ObjsMem);
    }
    EXPECT_EQ(Used(SPW_SpritesMem), sprites) << "round " << round;
    EXPECT_EQ(Used(SPW_ObjsMem), objects) << "round " << round;
  }
  // The front end is whole: its interface loaded, the map's mission control takes a click.
  ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_MISSION);
  EXPECT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_MISSION) != nullptr; }, 200));
}

// The mission screen opens on the briefing, though C1M1A keeps the page buttons off: the
// mission's briefing text over its tactical map, whose landing marker pulses with the page's
// clock.
TEST_F(FrontEndScenario, TheBriefingShowsItsTextAndAPulsingLandingMarker) {
  SkipMovies();
  if (HasFatalFailure()) return;
  ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
  ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_MISSION);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_MISSION) != nullptr; }, 200));
  const VNFE_SCREEN* mission = ScreenData(VNTT_FE_MISSION);
  ASSERT_NE(mission->hub.apPage[0], nullptr) << "no briefing page";
  const VNFE_SCREEN* brief = SGE_TaskData<VNFE_SCREEN>(mission->hub.apPage[0]);
  ASSERT_NE(brief->hub.pText, nullptr);
  EXPECT_NE(std::string(brief->hub.pText->apszSection[VNMISSION_TEXT_BRIEFING]).find("basic training"),
            std::string::npos);
  EXPECT_EQ(FrontEndControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_BRIEFING_ID), nullptr) << "C1M1A's pages are closed";
  drawn = true;
  Frames(30);
  const VNMKCONTENT_MAP_MARKER landing = VNMKCONTENT_MAP_MARKERS[0];
  const int32_t x = VNMKCONTENT_BRIEF_MAP.x + landing.x, y = VNMKCONTENT_BRIEF_MAP.y + landing.y;
  // Two pictures at clock values whose alphas lie far apart: the green marker shows by them.
  std::optional<Picture> first = ReadFrame();
  ASSERT_TRUE(first);
  const uint32_t alpha1 = vnBRIEF_MarkerAlpha(brief->fElapsed);
  ASSERT_TRUE(FramesUntil([&] { return std::abs(int(vnBRIEF_MarkerAlpha(brief->fElapsed)) - int(alpha1)) > 150; }, 100));
  std::optional<Picture> second = ReadFrame();
  ASSERT_TRUE(second);
  const uint32_t alpha2 = vnBRIEF_MarkerAlpha(brief->fElapsed);
  const int green1 = first->At(x, y)[1], green2 = second->At(x, y)[1];
  EXPECT_GT(alpha1 > alpha2 ? green1 - green2 : green2 - green1, 60)
      << "alpha " << alpha1 << " green " << green1 << ", alpha " << alpha2 << " green " << green2;
}

}  // namespace

namespace {

// A new platoon's mission screen opens the outfitting page by its control: the lieutenant turns
// in the view beside his lists; the stats page then takes its place, with his name.
TEST_F(FrontEndScenario, TheOutfittingPageShowsTheLieutenantInHisViewAndGivesWayToTheStats) {
  SkipMovies();
  if (HasFatalFailure()) return;
  NewPlatoonToMissionScreen();
  if (HasFatalFailure()) return;
  const VNFE_SCREEN* mission = ScreenData(VNTT_FE_MISSION);
  ClickControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_OUTFIT_ID);
  ASSERT_EQ(mission->hub.nPage, VNFE_PAGE_OUTFIT);
  ASSERT_NE(mission->hub.apPage[1], nullptr);
  ASSERT_EQ(mission->hub.apPage[1]->nTypeId, VNTT_FE_OUTFIT);
  drawn = true;
  Frames(20);
  std::optional<Picture> outfit = ReadFrame();
  ASSERT_TRUE(outfit);
  const VNMKCONTENT_RECT v = VNMKCONTENT_OUTFIT_VIEW;
  // The view's clear colour, which the panels' grounds come near.
  const auto ground = [&v](const Picture& p) {
    int32_t n = 0;
    for (int32_t y = v.y; y < v.y + v.h; ++y)
      for (int32_t x = v.x; x < v.x + v.w; ++x) {
        const uint8_t* c = p.At(x, y);
        n += std::abs(c[0] - 0x10) < 4 && std::abs(c[1] - 0x18) < 4 && std::abs(c[2] - 0x20) < 4 ? 1 : 0;
      }
    return n;
  };
  const int32_t clear = ground(*outfit);
  EXPECT_GT(clear, v.w * v.h / 3) << "the view does not show";
  EXPECT_LT(clear, v.w * v.h - 200) << "no lieutenant in the view";
  ClickControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_STATS_ID);
  ASSERT_EQ(mission->hub.nPage, VNFE_PAGE_STATS);
  ASSERT_NE(mission->hub.apPage[1], nullptr);
  EXPECT_EQ(mission->hub.apPage[1]->nTypeId, VNTT_FE_UNITSTATS);
  Frames(5);
  std::optional<Picture> stats = ReadFrame();
  ASSERT_TRUE(stats);
  EXPECT_LT(ground(*stats), clear / 10) << "the outfitting view outlived its page";
  constexpr unsigned char kText[3] = {207, 225, 255};
  EXPECT_GT(CountNear(*stats, VNMKCONTENT_STATS_FIELD, kText), 10) << "no name in the stats panel's field";
}

// The demo platoon, which has earned upgrade points before, played into C1M1A and won.
class WonMissionScenario : public FrontEndScenario {
 protected:
  static constexpr int32_t kPoints = 100;
  void BeforeStart() override {
    FrontEndScenario::BeforeStart();
    enterMission = true;
    // The file's text, less its byte sum, with the points in place of none.
    const std::string path = dir.file(VNFRONTEND_INPLAY_PLATOON);
    std::string text = vntest::readFile(path);
    ASSERT_GT(text.size(), 4u);
    text.resize(text.size() - 4);
    const size_t at = text.find("\nUP=0\r");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 6, "\nUP=" + std::to_string(kPoints));
    ASSERT_TRUE(vnWRITE_ByteSumFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  }
  // The mission won: the debriefing once it shows as the mission screen's page.
  VNDEBRIEF_DATA* WinIntoDebriefing() {
    // In play: loaded, and the loading screen gone from over it.
    if (!FramesUntil([] { return vnMISSCONT_IsRunning() != 0 && !vnMAIN_IsPaused(); }, 300)) return nullptr;
    SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_WON, 0);
    SGE_TASK* page = nullptr;
    FramesUntil([&] {
      const VNFE_SCREEN* mission = ScreenData(VNTT_FE_MISSION);
      page = mission && mission->hub.apPage[0] && mission->hub.apPage[0]->nTypeId == VNTT_FE_DEBRIEFING
                 ? mission->hub.apPage[0] : nullptr;
      return page != nullptr;
    }, 600);
    return page ? SGE_TaskData<VNDEBRIEF_DATA>(page) : nullptr;
  }
  static int32_t Reserve(const VNPLATOON* p) {
    int32_t n = 0;
    for (int32_t slot = 0; slot < VNPLATOON_FIRST_FIELDED; ++slot) n += p->apUnits[slot] ? 1 : 0;
    return n;
  }
};

// The cheapest upgrade's row of the shop.
int32_t CheapestRow() {
  const VNPLATMAN_UPGRADE* table = vnPLATMAN_GetUpgradeTable();
  int32_t best = 0;
  for (int32_t row = 1; row < VNPLATMAN_UPGRADES; ++row)
    if (table[row].nCost < table[best].nCost) best = row;
  return best;
}

// A won mission comes back through the loading screen to the mission screen on its debriefing
// page, with the mission's results: its text shows in its box over the debriefing's panel, and
// continue stays off until Space has revealed every soldier and opened the shop, whose controls
// answer also after a video memory flush. A row bought there, continue saves the awarded platoon advanced to its next mission, which the campaign
// map then shows.
TEST_F(WonMissionScenario, AWonMissionsDebriefingSavesTheAwardedPlatoonAndTheMapShowsItsNextMission) {
  VNDEBRIEF_DATA* d = WinIntoDebriefing();
  ASSERT_NE(d, nullptr) << "no debriefing after the won mission";
  EXPECT_EQ(d->results.nExitCode, VNMISSCONT_EXIT_WON);
  ASSERT_NE(d->pNew, nullptr);
  EXPECT_EQ(FrontEndControl(VNFE_SET_DEBRIEFPANEL, VNFE_DEBRIEF_CONTINUE), nullptr) << "continue before the shop";
  EXPECT_EQ(FrontEndControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START), nullptr) << "the main panel shows";
  Frames(40);  // faded in
  std::optional<Picture> picture = ReadFrame();
  ASSERT_TRUE(picture);
  const VNMKCONTENT_RECT text = VNMKCONTENT_DEBRIEF_TEXT;
  int32_t lit = 0;  // the text's pixels over the black ground
  for (int32_t y = text.y; y < text.y + 50; ++y)
    for (int32_t x = text.x; x < text.x + text.w; ++x) lit += picture->At(x, y)[2] > 150 ? 1 : 0;
  EXPECT_GT(lit, 20) << "no debriefing text in its box";
  EXPECT_TRUE(Near(picture->At(100, 480 - VNMKCONTENT_DEBRIEF_PANEL.h / 2), VNMKCONTENT_PANEL_GROUND))
      << "no debriefing panel along the bottom";

  Tap(kSpaceKey);
  EXPECT_EQ(d->nState, VNDEBRIEF_SHOP);
  // The shop's title, headers and rows show under the strike team's panel, beside it none; its
  // continue carries its caption.
  Frames(2);
  std::optional<Picture> shop = ReadFrame();
  ASSERT_TRUE(shop);
  KeepPicture(dir.file("frame" + std::to_string(dumps - 1) + ".png"), "debriefing");
  constexpr unsigned char kShopText[3] = {0xCF, 0xE1, 0xFF};
  const VNMKCONTENT_RECT strike = VNMKCONTENT_STRIKE_PANEL;
  const int32_t shopX = 640 - VNMKCONTENT_SHOP_PANEL.w, firstRow = VNMKCONTENT_SHOP_FIRST_Y;
  EXPECT_GT(CountNear(*shop, {shopX, strike.h, VNMKCONTENT_SHOP_PANEL.w, firstRow - strike.h}, kShopText), 40)
      << "no shop title and headers under the strike team's panel";
  const GUI_CONTROL* row0 = FrontEndControl(VNFE_SET_UPGRADES, VNFE_DEBRIEF_SHOP_ROW0);
  ASSERT_NE(row0, nullptr);
  int32_t rowInk = 0;
  const VNMKCONTENT_RECT r0 = PlaceOf(row0);
  for (int32_t y = r0.y; y < r0.y + r0.h; ++y)
    for (int32_t x = r0.x; x < r0.x + r0.w / 2; ++x)
      rowInk += std::max({shop->At(x, y)[0], shop->At(x, y)[1], shop->At(x, y)[2]}) > 90;
  EXPECT_GT(rowInk, 15) << "the first upgrade's name does not show";
  const GUI_CONTROL* go = FrontEndControl(VNFE_SET_DEBRIEFPANEL, VNFE_DEBRIEF_CONTINUE);
  ASSERT_NE(go, nullptr);
  EXPECT_GT(CountInk(*shop, PlaceOf(go)), 25) << "continue carries no caption";
  // The video memory flushed under the shop: the shop's rows and continue are taken anew.
  SGE_Broadcast(vnROOT_GetTask(), SGM_VRAM_FLUSH, 0, 0);
  Frames(2);
  const int32_t row = CheapestRow();
  const VNPLATMAN_UPGRADE upgrade = vnPLATMAN_GetUpgradeTable()[row];
  const int32_t up = d->pNew->nUP;
  ASSERT_GE(up, upgrade.nCost);
  ClickControl(VNFE_SET_UPGRADES, VNFE_DEBRIEF_SHOP_ROW0 + row);
  EXPECT_EQ(d->pNew->anUpgrade[upgrade.nBase], 1);
  EXPECT_EQ(d->pNew->nUP, up - upgrade.nCost);
  const int32_t reserve = Reserve(d->pNew);
  const VNPLATOON* before = SGE_TaskData<VNFE_ROOT_DATA>(RootChild(VNTT_FE_ROOT))->pPlatoon;
  ASSERT_NE(before->apUnits[36], nullptr);
  const int32_t experience = before->apUnits[36]->nExperience;
  ClickControl(VNFE_SET_DEBRIEFPANEL, VNFE_DEBRIEF_CONTINUE);

  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
  const VNFE_SCREEN* map = ScreenData(VNTT_FE_CAMPAIGN);
  ASSERT_NE(map->hub.pDef, nullptr);
  EXPECT_STRCASEEQ(map->hub.pDef->pszName, "C1M1D");
  VNPLATOON* saved = vnPLATMAN_OpenPlatoon(VNFRONTEND_INPLAY_PLATOON);
  ASSERT_NE(saved, nullptr);
  EXPECT_STRCASEEQ(saved->szCurrentLevel, "C1M1D");
  EXPECT_EQ(saved->anUpgrade[upgrade.nBase], 1);
  EXPECT_EQ(saved->nUP, up - upgrade.nCost);
  EXPECT_EQ(Reserve(saved), reserve);
  EXPECT_GT(Reserve(saved), 0) << "no recruits";
  ASSERT_NE(saved->apUnits[36], nullptr);
  EXPECT_GE(saved->apUnits[36]->nExperience, experience + 100);
  vnPLATMAN_FreePlatoon(saved);
}

// The disk refuses the debriefed platoon: the debriefing says so and stays; its next continue
// goes on with the awarded platoon in play, so the campaign map shows its next mission rather
// than the menu, and the file keeps what it was. The map says the platoon is not saved; its way
// back stays once, saying what leaving loses, and with room on the disk again the next press
// saves the win before the menu shows.
TEST_F(WonMissionScenario, ADebriefedPlatoonTheDiskRefusesStaysInPlayUntilItsFileTakesIt) {
  VNDEBRIEF_DATA* d = WinIntoDebriefing();
  ASSERT_NE(d, nullptr) << "no debriefing after the won mission";
  Tap(kSpaceKey);
  const std::string file = dir.file(VNFRONTEND_INPLAY_PLATOON);
  ASSERT_TRUE(fs::remove(file));
  fs::create_symlink("/dev/full", file);
  ClickControl(VNFE_SET_DEBRIEFPANEL, VNFE_DEBRIEF_CONTINUE);
  ASSERT_TRUE(FramesUntil([&] { return d->nRefusalLine == VNFE_LINE_PLATOON_NOT_SAVED; }, 20))
      << "the debriefing did not say the save was refused";
  EXPECT_FALSE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 20))
      << "the debriefing left at once";
  ClickControl(VNFE_SET_DEBRIEFPANEL, VNFE_DEBRIEF_CONTINUE);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200))
      << "the awarded platoon was dropped";
  const VNFE_SCREEN* map = ScreenData(VNTT_FE_CAMPAIGN);
  ASSERT_NE(map->hub.pDef, nullptr);
  EXPECT_STRCASEEQ(map->hub.pDef->pszName, "C1M1D");
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(map->nRefusalLine, VNFE_LINE_PLATOON_NOT_SAVED) << "the map does not say the platoon is unsaved";
  ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_BACK);
  ASSERT_TRUE(FramesUntil([&] { return map->nRefusalLine == VNFE_LINE_WON_MISSION_LOST; }, 20))
      << "the map's way back did not say what leaving loses";
  EXPECT_EQ(FrontEndScreen(VNTT_FE_START), nullptr) << "the way back let the won platoon go at once";
  ASSERT_TRUE(fs::remove(file));
  ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_BACK);
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_START) != nullptr; }, 200));
  VNPLATOON* saved = vnPLATMAN_OpenPlatoon(VNFRONTEND_INPLAY_PLATOON);
  ASSERT_NE(saved, nullptr) << "the won platoon was not saved";
  EXPECT_STRCASEEQ(saved->szCurrentLevel, "C1M1D");
  vnPLATMAN_FreePlatoon(saved);
}

}  // namespace

namespace {

// The hopper slot's platoon, which keeps one soldier in its reserve, on the mission screen of
// C1M1C, whose pages are open.
class ReserveScenario : public FrontEndScenario {
 protected:
  // The platoon's reader closes the reserve up: the soldier written into slot 3 stands first.
  static constexpr int32_t kSlot = 0, kOtherSlot = 10, kOtherLead = 6;
  void BeforeStart() override {
    FrontEndScenario::BeforeStart();
    const std::string path = dir.file(VNMKCONTENT_HOPPER_SLOT);
    std::string text = vntest::readFile(path);
    ASSERT_GT(text.size(), 4u);
    text.resize(text.size() - 4);  // the byte sum
    const size_t from = text.find("\nUnit38=\"Bram Dorn\"");
    ASSERT_NE(from, std::string::npos);
    std::string soldier = text.substr(from + 8, text.find('\r', from) - from - 8);
    soldier.replace(0, 11, "\"Tam Keller\"");
    const size_t at = text.find("\nUnit3=\r");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 7, soldier);
    ASSERT_TRUE(vnWRITE_ByteSumFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  }
  void OpenReserve() {
    SkipMovies();
    if (HasFatalFailure()) return;
    ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_FILES);
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_PLATOONFILES) != nullptr; }, 200));
    ClickControl(VNFE_SET_LOADSAVE, VNFE_FILES_SLOT0 + VNMKCONTENT_HOPPER_SLOT_NUMBER);
    ClickControl(VNFE_SET_LOADSAVE, VNFE_FILES_LOAD);
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
    ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_MISSION);
    ClickControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_STATS_ID);
  }
  static Pixel Middle(int32_t slot) {
    const GUI_CONTROL* c = FrontEndControl(VNFE_SET_PLATOONSETUP, VNFE_RESERVE_POSITION0 + slot);
    SPW_POINT at{};
    if (c) GUI_GetControlPosition(c, &at);
    return c ? Pixel{static_cast<int32_t>(at.x) + c->nW / 2, static_cast<int32_t>(at.y) + c->nH / 2} : Pixel{-1, -1};
  }
  static const VNPLATOON* InPlay() { return SGE_TaskData<VNFE_ROOT_DATA>(RootChild(VNTT_FE_ROOT))->pPlatoon; }
};

// The reserve page shows the soldier's icon on his position and, a view mode on, his rifle's;
// an empty position shows neither. Dragged onto a position of another squad, he joins it and,
// alone there, leads it from its first slot.
TEST_F(ReserveScenario, TheReserveShowsItsSoldiersIconsByViewModeAndADragMovesHim) {
  OpenReserve();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return FrontEndControl(VNFE_SET_PLATOONSETUP, VNFE_RESERVE_POSITION0) != nullptr; }, 100))
      << "no reserve positions";
  ASSERT_NE(InPlay()->apUnits[kSlot], nullptr);
  ASSERT_STREQ(InPlay()->apUnits[kSlot]->szName, "Tam Keller");
  Frames(40);  // faded in
  const Pixel soldier = Middle(kSlot), empty = Middle(kSlot + 1);
  std::optional<Picture> before = ReadFrame();
  ASSERT_TRUE(before);
  ClickControl(VNFE_SET_STRIKETEAM, VNFE_STRIKE_VIEWMODE_ID);
  Frames(2);
  std::optional<Picture> after = ReadFrame();
  ASSERT_TRUE(after);
  EXPECT_NE(Square(*before, soldier.x - 8, soldier.y - 8, 16), Square(*before, empty.x - 8, empty.y - 8, 16))
      << "the soldier's position shows as an empty one";
  EXPECT_NE(Square(*before, soldier.x - 8, soldier.y - 8, 16), Square(*after, soldier.x - 8, soldier.y - 8, 16))
      << "the rifle's icon shows as the soldier's";
  EXPECT_EQ(Square(*before, empty.x - 8, empty.y - 8, 16), Square(*after, empty.x - 8, empty.y - 8, 16))
      << "an empty position changed with the view mode";

  Drag(soldier, Middle(kOtherSlot));
  Frames(2);
  EXPECT_EQ(InPlay()->apUnits[kSlot], nullptr);
  ASSERT_NE(InPlay()->apUnits[kOtherLead], nullptr) << "the drag did not move him";
  EXPECT_STREQ(InPlay()->apUnits[kOtherLead]->szName, "Tam Keller");
}

}  // namespace

}  // namespace VN_UNITY_ID
