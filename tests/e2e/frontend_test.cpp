// The front end as a player meets it: its screens, its pointer, a new platoon, the options, the
// platoon files, and a game that dies of a fault.
#include "tests/e2e/player.h"

namespace VN_UNITY_ID {

using namespace vne2e;

// A mission whose terrain file is missing: the launch cannot build it, and the campaign map
// shows again with the reason in red across its top.
TEST_F(PlayerTest, AMissionWhoseTerrainIsMissingReturnsToTheCampaignMapWithTheReason) {
  ASSERT_TRUE(fs::remove(dir.file("EXPORT/Terrain/C1M1A/terrain.ter")));
  Game game(dir, kWindow);
  EnterMission(game);
  if (HasFatalFailure()) return;
  WaitForScreen(game, VNTT_FE_CAMPAIGN, false, 2);
  if (HasFatalFailure()) return;
  // The reason's red (0xFF4040) in the strip it is centred on, once the map has faded in: while
  // it fades, the line's red is darker.
  WaitForFadeIn(game);
  if (HasFatalFailure()) return;
  const std::optional<Picture> map = game.picture(std::chrono::seconds(10));
  ASSERT_TRUE(map) << game.log();
  EXPECT_GE(RedPixels(*map, 0, 0, map->width, 32, 110), 40) << "no reason on the campaign map\n" << game.log();
  EXPECT_NE(game.log().find("terrain of C1M1A not loaded"), std::string::npos) << game.log();
}

// The front end's pointer as a player aims it: its point is where its picture points (the tip
// of an arrow drawn from its corner, or the middle of a cross hair); that point put a few pixels
// inside the Options button's top-left corner, a click there opens the options screen. A
// pointer drawn away from its hot spot would click beside the button, in the panel's margin.
TEST_F(PlayerTest, AClickWhereTheFrontEndsPointerPointsPressesTheButtonUnderIt) {
  Game game(dir, kWindow);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  // Over the start screen's ground, away from every control.
  const Point mouse{120, 300};
  MoveTo(game, 120, 300);
  Step(game, "frame");
  // The screen fades in: the pointer is read once it has, at its full green.
  WaitForFadeIn(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> p;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  const auto green = [&](int x, int y) { return PointerGreen(Pixel(*p, x, y)); };
  p = PictureUntil(game, [&](const Picture& seen) {
    x0 = seen.width, y0 = seen.height, x1 = y1 = -1;
    for (int y = 0; y < seen.height; ++y)
      for (int x = 0; x < seen.width; ++x)
        if (std::abs(x - mouse.x) <= 2 * kPointerSide && std::abs(y - mouse.y) <= 2 * kPointerSide &&
            PointerGreen(Pixel(seen, x, y)))
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return x1 >= 0;
  }, std::chrono::seconds(10));
  ASSERT_TRUE(p) << game.log();
  ASSERT_GE(x1, 0) << "no pointer near the mouse\n" << game.log();
  // An arrow's ink starts at its tip, in the corner of its box; a cross hair's corners are clear.
  const Point point = green(x0, y0) ? Point{double(x0), double(y0)} : Point{(x0 + x1) / 2.0, (y0 + y1) / 2.0};
  const int dx = int(std::lround(point.x - mouse.x)), dy = int(std::lround(point.y - mouse.y));
  constexpr int kOptionsX = 640 - VNMKCONTENT_START_PANEL.w + 10;
  constexpr int kOptionsY = 480 - VNMKCONTENT_START_PANEL.h + VNMKCONTENT_START_FIRST_Y +
                            VNMKCONTENT_START_STEP * VNFE_START_OPTIONS;
  const std::string options = ScreenShows(VNTT_FE_OPTIONS);
  // The aim, with the point 4 pixels inside the button's corner; the screen has faded in and
  // takes input, and the options screen shows once the start screen has faded out.
  ClickPicture(game, kWindow, kOptionsX + 4 - dx, kOptionsY + 4 - dy);
  if (HasFatalFailure()) return;
  WaitForLog(game, options, std::chrono::seconds(30));
  EXPECT_EQ(Count(game.log(), options), 1u) << "the pointer points " << dx << ", " << dy
                                             << " from the mouse; the click missed Options\n" << game.log();
  EXPECT_LE(std::abs(dx) + std::abs(dy), 2) << "the front end's pointer does not point where it clicks";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The front end's screens as docs/frontend-*.png show them: run with VANTORIA_SCREENSHOTS naming
// a folder, the tour keeps the picture of each screen there; without, it is skipped.
TEST_F(PlayerTest, TheScreenshotTourKeepsEachFrontEndScreensPicture) {
  const char* folder = std::getenv("VANTORIA_SCREENSHOTS");
  if (!folder || !*folder) GTEST_SKIP() << "VANTORIA_SCREENSHOTS names no folder";
  Game game(dir, kWindow);
  const auto keep = [&](const std::string& name, int settle) {
    for (int i = 0; i < settle; ++i) ASSERT_TRUE(game.picture(std::chrono::seconds(10))) << game.log();
    ASSERT_TRUE(game.picture(std::chrono::seconds(10))) << game.log();
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / ("frontend-" + name + ".png"),
                  fs::copy_options::overwrite_existing);
  };
  MoveTo(game, 300, 20);
  keep("movie", 20);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  MoveTo(game, 300, 20);
  keep("start", 15);
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_NEWPLATOON)},
             {ScreenShows(VNTT_FE_NEWPLATOON)});
  if (HasFatalFailure()) return;
  MoveTo(game, 300, 20);
  keep("newplatoon", 15);
  ClickUntil(game, kWindow, {{kNewX + 210 + 75, kNewY + VNMKCONTENT_NEWPLATOON_ACTION_Y + 14}}, {ScreenShows(VNTT_FE_START)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_OPTIONS)},
             {ScreenShows(VNTT_FE_OPTIONS)});
  if (HasFatalFailure()) return;
  MoveTo(game, 300, 460);
  keep("options", 15);
  ClickUntil(game, kWindow, {{kOptionsPanelX + 16 + 200 + 16 + 100, kOptionsPanelY + VNMKCONTENT_OPTIONS_ACTION_Y + 14}},
             {ScreenShows(VNTT_FE_START)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_FILES)},
             {ScreenShows(VNTT_FE_PLATOONFILES)});
  if (HasFatalFailure()) return;
  MoveTo(game, 600, 20);
  keep("platoonfiles", 15);
  ClickUntil(game, kWindow, {{kFilesX + 210 + 75, kFilesY + VNMKCONTENT_FILES_ACTION_Y + 14}}, {ScreenShows(VNTT_FE_START)});
  if (HasFatalFailure()) return;
  // A new platoon's first mission opens every page of the mission screen.
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_NEWPLATOON)},
             {ScreenShows(VNTT_FE_NEWPLATOON)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kNewAcceptX, kNewAcceptY}}, {ScreenShows(VNTT_FE_CAMPAIGN)});
  if (HasFatalFailure()) return;
  MoveTo(game, 300, 460);
  keep("campaignmap", 15);
  ClickUntil(game, kWindow, {{kCampaignMissionX, kCampaignMissionY}},
             {ScreenShows(VNTT_FE_MISSION)});
  if (HasFatalFailure()) return;
  // Launch hovered, so that its lit look shows.
  MoveTo(game, kLaunchX, kLaunchY);
  keep("briefing", 15);
  ClickPicture(game, kWindow, kUnitStatsX, kLaunchY);
  MoveTo(game, 300, 460);
  keep("unitstats", 20);
  ClickPicture(game, kWindow, kOutfittingX, kLaunchY);
  MoveTo(game, 600, 460);
  keep("outfitting", 20);
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The training screen from the start screen's Training: each of the four course buttons carries
// its course's name, inside its rim, in the front end's text colour.
TEST_F(PlayerTest, TheTrainingScreensFourCourseButtonsEachCarryTheirCoursesName) {
  constexpr int kLetters = 20;  // text pixels a name leaves at the least
  Game game(dir, kWindow);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_TRAINING)}, {ScreenShows(VNTT_FE_TRAINING)});
  if (HasFatalFailure()) return;
  MoveTo(game, 20, 20);
  // The screen fades in over its first pictures.
  const std::optional<Picture> shown = PictureAfterFade(game);
  ASSERT_TRUE(shown) << game.log();
  const int panelX = 320 - VNMKCONTENT_TRAINING_PANEL.w / 2, panelY = 240 - VNMKCONTENT_TRAINING_PANEL.h / 2;
  for (int course = 0; course < VNFE_TRAINING_COURSES; ++course) {
    const int x0 = panelX + VNMKCONTENT_TRAINING_FIRST_X + VNMKCONTENT_TRAINING_STEP * course;
    const int y0 = panelY + VNMKCONTENT_TRAINING_COURSE_Y;
    EXPECT_GT(CountColour(*shown, x0 + 4, y0 + 4, x0 + 86, y0 + 24, kFrontEndText, 40), kLetters)
        << "course " << course << "'s button shows no name";
  }
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// C1M1C's mission screen opens on its briefing, whose longest line is a long one: every word of
// the briefing lies inside the box the briefing's panel shows, a sixteenth of the panel in from
// its edges, and the launch rule's line inside the mission panel's box.
TEST_F(PlayerTest, TheBriefingsTextStaysInsideItsBox) {
  PutInPlay("C1M1C");
  Game game(dir, kWindow);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_CONTINUE)}, {ScreenShows(VNTT_FE_CAMPAIGN)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kCampaignMissionX, kCampaignMissionY}},
             {ScreenShows(VNTT_FE_MISSION)});
  if (HasFatalFailure()) return;
  MoveTo(game, 600, 200);
  const std::optional<Picture> shown = PictureAfterFade(game);
  ASSERT_TRUE(shown) << game.log();
  const VNMKCONTENT_RECT brief = VNMKCONTENT_BRIEF_PANEL, rule = VNMKCONTENT_MISSION_PANEL;
  const int left = brief.w / 16, right = brief.w - brief.w / 16, textBottom = 170;
  EXPECT_GT(CountColour(*shown, left, 0, right, textBottom, kFrontEndText, 40), 200) << "no briefing text";
  EXPECT_EQ(CountColour(*shown, 0, 0, left, textBottom, kFrontEndText, 40), 0) << "text left of the box";
  EXPECT_EQ(CountColour(*shown, right, 0, brief.w, textBottom, kFrontEndText, 40), 0) << "text right of the box";
  const int ruleTop = kPictureHeight - rule.h + 30, ruleBottom = ruleTop + 24;
  EXPECT_GT(CountColour(*shown, rule.w / 16, ruleTop, kPictureWidth, ruleBottom, kFrontEndText, 40), 20)
      << "no launch rule";
  EXPECT_EQ(CountColour(*shown, 0, ruleTop, rule.w / 16, ruleBottom, kFrontEndText, 40), 0)
      << "the launch rule left of its box";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// A game that dies of a fault leaves the signal and its frames in its log, and the log a failure
// message shows says the game was ended by that signal rather than leaving a test to wait for
// pictures that never come.
TEST_F(PlayerTest, AGameEndedByAFatalSignalSaysSoInItsLog) {
  Game game(dir, kWindow);
  ASSERT_TRUE(game.picture(std::chrono::seconds(60))) << game.log();
  game.sendSignal(SIGABRT);
  EXPECT_FALSE(game.picture(std::chrono::seconds(30))) << game.log();
  EXPECT_EQ(game.exitCode(std::chrono::seconds(30)), -1) << game.log();
  const std::string log = game.log();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_NE(log.find("FATAL: SIGABRT (signal 6); backtrace:\n"), std::string::npos) << log;
#endif
  EXPECT_NE(log.find("[test] the game was ended by signal 6 ("), std::string::npos) << log;
}

// The player skips the movies with Space, rubs out the lieutenant's name on the new-platoon
// screen and types another, and accepts: the new platoon, saved as the platoon in play, opens the
// campaign map on its first mission, whose mission screen's outfitting page shows the lieutenant
// in his 3D view. In the game started again, Platoon Files, slot 1 and Load take the hopper
// mission's platoon into its mission.
TEST_F(PlayerTest, ATypedNewPlatoonOpensTheCampaignMapOnItsFirstMissionThenSlotOneLoadsTheHopperMission) {
  constexpr int32_t kTyped[] = {KOINPUT_KEY_K, KOINPUT_KEY_A, KOINPUT_KEY_I};
  {
    Game game(dir, kWindow);
    WaitForScreen(game, VNTT_FE_START, true);
    if (HasFatalFailure()) return;
    ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_NEWPLATOON)},
               {ScreenShows(VNTT_FE_NEWPLATOON)});
    if (HasFatalFailure()) return;
    // The lieutenant's field, right of the platoon's.
    ClickPicture(game, kWindow, kNewX + 210 + 75, kNewY + 150 + 11);
    Tap(game, KOINPUT_KEY_END);
    for (int i = 0; i < 8; ++i) Tap(game, KOINPUT_KEY_BACKSPACE);
    for (int32_t key : kTyped) Tap(game, key);
    ClickUntil(game, kWindow, {{kNewAcceptX, kNewAcceptY}},
               {ScreenShows(VNTT_FE_CAMPAIGN)});
    if (HasFatalFailure()) return;
    EXPECT_NE(game.log().find("missions/C1M2/"), std::string::npos) << "the map is not on C1M2\n" << game.log();
    EXPECT_NE(vntest::readFile(dir.file("platoons/inplay.plt")).find("kai"), std::string::npos)
        << "the typed lieutenant is not in the platoon in play";
    // The mission screen's outfitting page: the lieutenant stands in his 3D view.
    ClickUntil(game, kWindow, {{kCampaignMissionX, kCampaignMissionY}},
               {ScreenShows(VNTT_FE_MISSION)});
    if (HasFatalFailure()) return;
    ClickPicture(game, kWindow, kOutfittingX, kLaunchY);
    const VNMKCONTENT_RECT view = VNMKCONTENT_OUTFIT_VIEW;
    // The page shows the lieutenant once his model has loaded, a few pictures on.
    int ground = 0, other = 0;
    const std::optional<Picture> p = PictureUntil(game, [&](const Picture& seen) {
      ground = other = 0;
      for (int y = view.y; y < view.y + view.h; ++y)
        for (int x = view.x; x < view.x + view.w; ++x) {
          const uint8_t* c = Pixel(seen, x, y);
          const bool clear = std::abs(c[0] - 0x10) < 10 && std::abs(c[1] - 0x18) < 10 && std::abs(c[2] - 0x20) < 10;
          ++(clear ? ground : other);
        }
      return ground > view.w * view.h / 3 && other > 200;
    }, std::chrono::seconds(30));
    ASSERT_TRUE(p) << game.log();
    EXPECT_GT(ground, view.w * view.h / 3) << "the outfitting view does not show\n" << game.log();
    EXPECT_GT(other, 200) << "no lieutenant in the outfitting view\n" << game.log();
    EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
  }
  // The next game's pictures and log take the same names: the last game's must not stand in for
  // them before it has written its own.
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".png") fs::remove(e.path());
  fs::remove(dir.file("stderr.txt"));
  Game game(dir, kWindow);
  EnterMission(game, kWindow, VNMKCONTENT_HOPPER_SLOT_NUMBER);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find(std::string("platoon \"Demo Platoon\" goes into ") + VNMKCONTENT_HOPPER_MISSION),
            std::string::npos)
      << game.log();
  EXPECT_NE(game.log().find("[BUGHOLE] Dynamic Object Bughole Created."), std::string::npos) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// On the options screen the player picks 1024 x 768 from the mode list, which shows it in red,
// and leaves with the screen's first ending button; the next mission runs in that mode, the front
// end in its own 640 x 480 again afterwards.
TEST_F(PlayerTest, TheDisplayModeChosenOnTheOptionsScreenIsTheNextMissionsMode) {
  // The list's third entry is 1024 x 768 (the driver lists 640 x 480 and 800 x 600 before it).
  constexpr int kEntry = 2;
  constexpr int kEntryX = kOptionsPanelX + 16, kEntryY = kOptionsPanelY + VNMKCONTENT_OPTIONS_FIRST_Y +
                                                   VNMKCONTENT_OPTIONS_MODE_STEP * kEntry;
  Game game(dir, kWindow);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  ClickPicture(game, kWindow, StartMenuEntry(VNFE_START_OPTIONS));
  WaitForScreen(game, VNTT_FE_OPTIONS, false);
  if (HasFatalFailure()) return;
  ClickPicture(game, kWindow, kEntryX + 100, kEntryY + 14);
  // The fade in is over in half a second; the chosen entry's text is red.
  std::optional<Picture> chosen;
  int red = 0;
  for (const Game::Deadline end(game, std::chrono::seconds(10)); !end.over() && red <= 20;) {
    chosen = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(chosen) << game.log();
    red = RedPixels(*chosen, kEntryX, kEntryY, kEntryX + 200, kEntryY + 28, 80);
  }
  EXPECT_GT(red, 20) << "the chosen mode is not shown in red";
  ClickPicture(game, kWindow, kOptionsPanelX + 16 + 100, kOptionsPanelY + VNMKCONTENT_OPTIONS_ACTION_Y + 14);
  WaitForScreen(game, VNTT_FE_START, false, 2);
  if (HasFatalFailure()) return;
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_EQ(shown->width, 1024) << game.log();
  EXPECT_EQ(shown->height, 768);
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The campaign map's Save on a full disk: Platoon Files in save mode, an empty slot and Save.
// The disk refuses the file; the screen stays and says so across its top, and the log says why.
TEST_F(PlayerTest, ASaveOnPlatoonFilesThatTheFullDiskRefusesIsSaidOnTheScreen) {
  constexpr int kEmptySlot = 7;
  FullDisk disk(dir.file("platoons"));
  if (!disk.mounted()) GTEST_SKIP() << "no small filesystem to fill: " << disk.error();
  Game game(dir, kWindow);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  const std::string files = ScreenShows(VNTT_FE_PLATOONFILES);
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_CONTINUE)},
             {ScreenShows(VNTT_FE_CAMPAIGN)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kCampaignX + 110, kCampaignY + VNMKCONTENT_CAMPAIGN_FIRST_Y + 14}}, {files});
  if (HasFatalFailure()) return;
  const std::optional<Picture> before = game.picture(std::chrono::seconds(10));
  ASSERT_TRUE(before) << game.log();
  ClickUntil(game, kWindow, {FilesSlot(kEmptySlot), kFilesAction}, {"FRONTEND: platoon not saved to"});
  if (HasFatalFailure()) return;
  int red = 0;
  for (const Game::Deadline end(game, std::chrono::seconds(10)); !end.over() && red <= RefusalRed(*before) + 100;) {
    const std::optional<Picture> p = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(p) << game.log();
    red = RefusalRed(*p);
  }
  EXPECT_GT(red, RefusalRed(*before) + 100) << "no refusal on the screen\n" << game.log();
  EXPECT_NE(game.log().find("No space left on device"), std::string::npos) << game.log();
  EXPECT_EQ(Count(game.log(), files), 1u) << "the refused save ended the screen\n" << game.log();
  EXPECT_FALSE(fs::exists(dir.file("platoons/sg7.plt")));
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

}  // namespace VN_UNITY_ID
