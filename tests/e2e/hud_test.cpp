// The HUD and the controls in the demo platoon's mission: the pointer, a box and a move order, the
// portraits and the commands, the scope, the rings under the rain and the flare, the settings
// panel and the maps F10 steps through.
#include "tests/e2e/player.h"

namespace VN_UNITY_ID {

using namespace vne2e;

TEST_F(PlayerTest, InAWindowThePointerFollowsTheMouseAndClosingEndsTheGame) {
  PlayAndClose(Game::Screen::HeadlessWindow);
}

TEST_F(PlayerTest, InFullScreenOnAnXServerThePointerFollowsTheMouseOverTheScaledPicture) {
  if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
  PlayAndClose(Game::Screen::XFullScreen);
}

// The front end goes on into the demo platoon's mission, which shows its world; a box dragged
// with the left button over the front soldiers selects them, "M" arms the move and a click on
// the ground beyond sends them there: they, and only they, walk north, each to its own place.
TEST_F(PlayerTest, InTheMissionABoxAndAMoveOrderWalkTheSelectedSoldiers) {
  Game game(dir, kWindow);
  // The game's time goes on by a step at each picture: a loaded machine's long frame would
  // carry a soldier a long stride past where his walk ends on a smooth game.
  game.send("step " + std::to_string(kGameStepMs));
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  for (const Game::Deadline end(game, std::chrono::seconds(90)); !end.over();) {
    shown = game.picture(std::chrono::seconds(60));
    ASSERT_TRUE(shown) << game.log();
    if (MissionLoaded(game.log()) && LitShare(*shown) > 0.5 && FindSoldiers(*shown, kHudTop))
      break;
  }
  ASSERT_GT(LitShare(*shown), 0.5) << "the mission's picture is dark\n" << game.log();
  const std::optional<Box> team = FindSoldiers(*shown, kHudTop);
  ASSERT_TRUE(team) << "no soldier on screen\n" << game.log();
  const TeamReport before = ReadTeamReport(game.log());
  ASSERT_GE(before.first.size(), 3u) << game.log();

  // The box: across the soldiers, over the upper third of them (the ones farther away).
  const int boxBottom = team->y0 + std::max(4, (team->y1 - team->y0) / 3);
  Mouse mouse{game};
  mouse.MoveTo(team->x0 - 12, team->y0 - 10);
  // The press and the first move reach the game in frames one after the other: a press held
  // still over the ground for 0.4 s of the game's frames would become a drag-move of the current
  // soldier, and a loaded machine's frames are long.
  const int midX = (team->x0 + team->x1) / 2, midY = (team->y0 + boxBottom) / 2;
  Step(game, "button 1\nframe\nmove " + std::to_string(midX - int(mouse.at.x)) + " " +
                 std::to_string(midY - int(mouse.at.y)));
  mouse.at = {double(midX), double(midY)};
  mouse.MoveTo(team->x1 + 12, boxBottom);
  Step(game, "button 0");
  // "M", then a click on the ground well beyond them.
  PressKey(game, KOINPUT_KEY_M);
  mouse.MoveTo((team->x0 + team->x1) / 2, std::max(20, team->y0 - 70));
  // The release in the frame after the press: a click however long the test takes to see the
  // press, where 0.4 s of the game's frames held still would make it a drag-move in a line.
  Step(game, "button 1\nframe\nbutton 0");

  // They walk: wait until the report has told the same places over two seconds of the game's
  // time, in which it looked twice; the report's last place of a soldier is where he stands.
  constexpr int kTwoSeconds = 2000 / kGameStepMs;
  TeamReport after;
  std::string settled;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(game.pictureAfter(kTwoSeconds, std::chrono::seconds(60))) << game.log();
    after = ReadTeamReport(game.log());
    const std::string now = Places(after.last);
    if (now == settled && now != Places(before.last)) break;
    settled = now;
  }
  std::vector<Where> moved;
  for (const auto& [id, start] : before.first) {
    const Where end = after.last[id];
    if (Distance(start, end) < 3.0) continue;
    EXPECT_GT(end.y, start.y + 3.0) << "unit " << id << " went elsewhere than north";
    moved.push_back(end);
  }
  EXPECT_FALSE(moved.empty()) << "nobody moved\n" << game.log();
  EXPECT_LT(moved.size(), before.first.size()) << "the box took the whole strike team";
  for (size_t i = 0; i < moved.size(); ++i)
    for (size_t j = i + 1; j < moved.size(); ++j)
      EXPECT_GT(Distance(moved[i], moved[j]), 0.5) << "two soldiers on one spot";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The feet of the soldier standing last in the rightmost column of the team's box: the white
// pixels of that column's lowest few rows.
std::optional<Box> LastOfRightColumn(const Picture& p, const Box& team) {
  constexpr int kColumn = 15;  // a figure's width and a little, well under the columns' spacing
  constexpr int kFeet = 6;     // rows
  const auto white = [&](int x, int y) {
    const uint8_t* c = Pixel(p, x, y);
    return c[0] >= 230 && c[1] >= 230 && c[2] >= 230;
  };
  int lowest = -1;
  for (int y = team.y0; y <= team.y1; ++y)
    for (int x = team.x1 - kColumn; x <= team.x1; ++x)
      if (white(x, y)) lowest = y;
  if (lowest < 0) return std::nullopt;
  Box feet{p.width, lowest - kFeet, -1, lowest};
  for (int y = feet.y0; y <= feet.y1; ++y)
    for (int x = team.x1 - kColumn; x <= team.x1; ++x)
      if (white(x, y)) feet = {std::min(feet.x0, x), feet.y0, std::max(feet.x1, x), feet.y1};
  return feet;
}

// The pixels of the scope crosshair's red (nothing under it) or green (a unit under it) within
// its 30 by 50 half-sizes about the centre of the 640 x 480 picture.
int CrossPixels(const Picture& p) {
  int n = 0;
  for (int y = p.height / 2 - 48; y <= p.height / 2 + 48; ++y)
    for (int x = p.width / 2 - 28; x <= p.width / 2 + 28; ++x) {
      const uint8_t* c = Pixel(p, x, y);
      const bool red = c[0] > 200 && c[1] < 60 && c[2] < 60;
      const bool green = c[1] > 200 && c[0] < 60 && c[2] < 60;
      n += red || green;
    }
  return n;
}

// In the demo platoon's mission the strike team lands in rows of three; the Mist soldier, with her
// sniper rifle, stands last in the right column. A click on her selects her alone, and "N", the
// panel's snipe key, raises her rifle's scope: the picture then shows its red or green crosshair
// at the centre, where none of those pixels were before.
TEST_F(PlayerTest, TheMistSoldiersScopeShowsItsCrosshairInTheGamesPicture) {
  constexpr int kAboveFeet = 16;  // pixels: about a metre at the mission's first view
  // Stepped: the landing is read from pictures a step of the game's time apart.
  Game game(dir, kWindow, "nomissiontask", std::nullopt, kGameStepMs);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_EQ(shown->width, kPictureWidth);
  std::optional<Box> team;
  WaitForLanding(game, &shown, &team);
  if (HasFatalFailure()) return;
  const std::optional<Box> mist = LastOfRightColumn(*shown, *team);
  ASSERT_TRUE(mist) << "no soldier in the right column";

  // A click on her, about a metre above her feet: pressed over a unit, the button starts no drag of
  // the selected team however long a loaded machine makes the press last.
  Mouse mouse{game};
  mouse.MoveTo((mist->x0 + mist->x1) / 2, mist->y1 - kAboveFeet);
  Step(game, "button 1");
  Step(game, "button 0");
  const std::optional<Picture> before = game.picture(std::chrono::seconds(10));
  ASSERT_TRUE(before) << game.log();
  EXPECT_EQ(CrossPixels(*before), 0) << "the crosshair's colours before the scope";

  PressKey(game, KOINPUT_KEY_N);
  int cross = 0;
  const std::optional<Picture> scoped =
      PictureUntil(game, [&](const Picture& p) { return (cross = CrossPixels(p)) > 20; }, std::chrono::seconds(30));
  ASSERT_TRUE(scoped) << game.log();
  EXPECT_GT(cross, 20) << "no crosshair at the centre\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// Pixels of a portrait's or button's inner square that are neither its blank button's dark
// grey nor black: a picture shows there.
int PicturePixels(const Picture& p, int x0, int y0, int side) {
  int n = 0;
  for (int y = y0 + 2; y < y0 + side - 2; ++y)
    for (int x = x0 + 2; x < x0 + side - 2; ++x) {
      const uint8_t* c = Pixel(p, x, y);
      const bool blank = std::abs(c[0] - 66) < 24 && std::abs(c[1] - 66) < 24 && std::abs(c[2] - 66) < 24;
      const bool black = c[0] + c[1] + c[2] < 40;
      n += !blank && !black;
    }
  return n;
}

// A command button's picture: its ground, blue for a standard command and green for a special
// one (dimmed while the command is off), and its white letters inside its rim.
struct Lettered {
  int ground = 0, letters = 0;
};
Lettered CommandPicture(const Picture& p, int x0, int y0, bool special) {
  constexpr int kSide = 28;
  Lettered l;
  for (int y = y0 + 3; y < y0 + kSide - 3; ++y)
    for (int x = x0 + 3; x < x0 + kSide - 3; ++x) {
      const uint8_t* c = Pixel(p, x, y);
      const int r = c[0], g = c[1], b = c[2];
      if (special ? g > r + 20 && g > b + 10 : b > r + 20 && b > g + 10) ++l.ground;
      if (r > 40 && r > b - 10 && r > g - 10 && std::abs(r - g) < 16) ++l.letters;
    }
  return l;
}

// The current soldier's frame colour at a pixel of the picture.
bool CurrentFrame(const Picture& p, int x, int y) {
  return NearColour(Pixel(p, x, y), Rgb(VNHUD_COLOUR_CURRENT), 11);
}

// The demo platoon's ten soldiers stand in slots 0-2 and 6-7 (the first two squads, along the
// bottom of the 640 x 480 picture from x 8 and 260, 40 apart), 12-13 (the third squad, on the row
// above the command row, at y 352 from x 8) and 18-20 (the specialists, from x 512 at the bottom): all ten portraits
// show their pictures, an empty slot its blank button. A tap on the psychic's portrait, its
// press and release in one frame as a touchpad's tap arrives, makes him the current soldier: his
// frame lights up and the command row at y 392 shows the commands' lettered pictures: the ten
// standard ones every soldier has from x 38, 30 apart, and his four psychic ones from x 428.
TEST_F(PlayerTest, InTheMissionTheHudShowsAllTenPortraitsAndTheCommandsLetteredPictures) {
  Game game(dir, kWindow, "nomissiontask", std::nullopt, kGameStepMs);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_EQ(shown->width, kPictureWidth);
  struct Slot {
    int slot, x, y;
    bool filled;
  } const slots[] = {
      {0, 8, kPortraitRowY, true},       {1, 48, kPortraitRowY, true},
      {2, 88, kPortraitRowY, true},      {3, 128, kPortraitRowY, false},
      {6, 260, kPortraitRowY, true},     {7, 300, kPortraitRowY, true},
      {12, 8, kThirdSquadRowY, true},    {13, 48, kThirdSquadRowY, true},
      {14, 88, kThirdSquadRowY, false},  {18, 512, kPortraitRowY, true},
      {19, 552, kPortraitRowY, true},    {20, 592, kPortraitRowY, true},
  };
  for (const Slot& s : slots) {
    const int n = PicturePixels(*shown, s.x, s.y, kPortraitSide);
    if (s.filled) EXPECT_GT(n, 300) << "slot " << s.slot << "'s portrait";
    else EXPECT_LT(n, 30) << "slot " << s.slot << " is empty";
  }

  EXPECT_FALSE(CurrentFrame(*shown, 591, 450)) << "the psychic is not the current soldier yet";
  MoveTo(game, 610, 450);
  Click(game);
  const std::optional<Picture> after =
      PictureUntil(game, [](const Picture& p) { return CurrentFrame(p, 591, 450); }, std::chrono::seconds(30));
  ASSERT_TRUE(after) << game.log();
  EXPECT_TRUE(CurrentFrame(*after, 591, 450)) << "the tap did not make the psychic current";
  for (int bit = 0; bit < 10; ++bit) {
    const Lettered l = CommandPicture(*after, 38 + 30 * bit, kCommandRowY, false);
    EXPECT_GT(l.ground, 100) << "standard command " << bit << "'s ground";
    EXPECT_GT(l.letters, 20) << "standard command " << bit << "'s letters";
  }
  for (int i = 0; i < 4; ++i) {
    const Lettered l = CommandPicture(*after, 428 + 30 * i, kCommandRowY, true);
    EXPECT_GT(l.ground, 100) << "psychic command " << i << "'s ground";
    EXPECT_GT(l.letters, 20) << "psychic command " << i << "'s letters";
  }
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The demo HUD's leaders' ring colour at a pixel of the picture, within the picture's rounding.
bool Ringed(const Picture& p, int x, int y) { return NearColour(Pixel(p, x, y), Rgb(VNHUD_COLOUR_LEADER), 12); }

// The middle one of the values; there is at least one.
int Median(std::vector<int> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The light of a place in a picture, its channels summed: the median of a run of pixels across
// it, so that a raindrop's streak over a few of its columns does not count.
int LightAt(const Picture& p, int x, int y) {
  constexpr int kReach = 10;
  std::vector<int> run;
  for (int i = std::max(0, x - kReach); i <= std::min(p.width - 1, x + kReach); ++i) {
    const uint8_t* c = Pixel(p, i, y);
    run.push_back(c[0] + c[1] + c[2]);
  }
  return Median(std::move(run));
}

// How much brighter the pictures' centre is than the sky 120 pixels beside it, summed over the
// channels: the median over pictures of one view, as a wide drop near the eye may lie over a
// place in one picture and be gone from it a few later.
int CentreGlow(const std::vector<Picture>& views) {
  std::vector<int> glows;
  for (const Picture& p : views) {
    const int y = p.height / 2;
    glows.push_back(LightAt(p, p.width / 2, y) - LightAt(p, p.width / 2 + 120, y));
  }
  return Median(std::move(glows));
}

// In the demo platoon's mission the HUD rings the squad leaders' portraits and not the
// troopers': on the 640 x 480 picture the portraits stand at y 432-468, slot 0 from x 8 and
// slot 1 from x 48, slot 6 (the second squad's leader) from x 260 and slot 7 from x 300; a ring
// runs along its portrait's edge. The mission rains under the sun's lens flare. Once the team has
// landed, Shift and the right button held, the mouse turns the camera freely, up and round to the
// sun: the picture's centre shows the flare's glow; turned away, none. Back in the first view,
// two pictures a moment apart differ by the grey streaks of falling drops.
TEST_F(PlayerTest, InTheMissionTheHudRingsTheSquadLeadersPortraitsUnderTheRainAndTheSunsFlare) {
  // Stepped: the landing, the view's turn and the drops are read from pictures a step of the
  // game's time apart.
  Game game(dir, kWindow, "nomissiontask", std::nullopt, kGameStepMs);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_EQ(shown->width, kPictureWidth);
  std::optional<Box> team;
  WaitForLanding(game, &shown, &team);
  if (HasFatalFailure()) return;
  // The rings once the team has landed: the HUD may still be fading in when the world's picture
  // already holds its brightness, as a slow build showed at half its colour.
  struct Case {
    const char* what;
    int x, y;
    bool ringed;
  } cases[] = {
      {"the platoon leader's ring, left", 8, 450, true},
      {"the platoon leader's ring, top", 26, 432, true},
      {"the second squad leader's ring, left", 260, 450, true},
      {"the trooper beside the platoon leader", 48, 450, false},
      {"the trooper beside the second squad leader", 300, 450, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Ringed(*shown, c.x, c.y), c.ringed) << c.what;
  // The sun stands 67 degrees up to the south-west, the first view looks north and 0.5 rad down;
  // a pixel of the mouse turns the view by a hundredth of a radian.
  constexpr int kRightButton = 2;
  constexpr int kToSunX = -236, kToSunY = -167, kAwayX = 314, kAwayY = 50;
  Step(game, "move 320 240");  // the pointer from its corner to the middle
  HoldKey(game, KOINPUT_KEY_LSHIFT);
  Step(game, "button " + std::to_string(kRightButton));
  const auto look = [&](int dx, int dy) {
    constexpr int kSteps = 4;
    for (int i = 0; i < kSteps; ++i)
      Step(game, "move " + std::to_string(dx / kSteps + (i == 0 ? dx % kSteps : 0)) + " " +
                     std::to_string(dy / kSteps + (i == 0 ? dy % kSteps : 0)));
    // The view holds while the drops fall on: a few pictures of it, a step of the game's time
    // apart.
    std::vector<Picture> views;
    for (int i = 0; i < 5; ++i) {
      std::optional<Picture> p = game.picture(std::chrono::seconds(10));
      if (!p) break;
      views.push_back(std::move(*p));
    }
    return views;
  };
  const std::vector<Picture> flare = look(kToSunX, kToSunY);
  ASSERT_EQ(flare.size(), 5u) << game.log();
  const std::vector<Picture> away = look(kAwayX, kAwayY);
  ASSERT_EQ(away.size(), 5u) << game.log();
  EXPECT_GT(CentreGlow(flare), 60) << "no flare at the sun";
  EXPECT_LT(CentreGlow(away), 15) << "a glow with the sun behind";
  Step(game, "button 0");
  ReleaseKey(game, KOINPUT_KEY_LSHIFT);

  // The drops begin over the rain's first seconds: pairs of pictures until they show streaks.
  int streaks = 0;
  WaitForRain(game, std::chrono::seconds(15), std::chrono::seconds(10), &streaks);
  if (HasFatalFailure()) return;
  EXPECT_GE(streaks, 100) << "no rain falls in the pictures";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The demo's locale file cut to the original table's lines, 0 to 1001, as a file made for the
// original game holds them: the game says so as it starts, and its own words read all the same.
// The options screen names the qualities "Hi", "med" and, after a click on the terrain detail's
// minus, "low". In the demo platoon's mission a click on ground beyond the team's reach is
// refused in words. Escape brings up the settings panel, centred over the game's picture, its
// buttons in words; its quit button ends the mission and goes back to the start screen, whose quit
// ends the game with 0.
TEST_F(PlayerTest, OnTheOriginalLinesAloneTheGamesOwnWordsReadAndEscapesSettingsPanelQuitsToTheStart) {
  const std::string locale = dir.file("Locale/LocaleData.eng");
  std::istringstream whole(vntest::readFile(locale));
  std::string cut;
  for (std::string line; std::getline(whole, line);) {
    int number = 0;
    if (std::sscanf(line.c_str(), "line%d=", &number) != 1 || number < VN_LOCALE_FIRST_OWN_LINE)
      cut += line + "\n";
  }
  fs::remove(locale);
  std::ofstream(locale) << cut;
  Game game(dir, kWindow);
  // The game's time goes on by a step at each picture: a loaded machine's frames of more than a
  // second would each count a millisecond, and the darkening under the panel would stand still
  // half way, through the steel's colour, in two pictures in a row.
  game.send("step " + std::to_string(kGameStepMs));
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("[LOCALE]: Locale/LocaleData.eng: 198 of 1200 lines missing, the first line1002;"),
            std::string::npos) << game.log();
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_OPTIONS)}, {ScreenShows(VNTT_FE_OPTIONS)});
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("FEOPTIONS: qualities Hi, med, Hi, Hi, med\n"), std::string::npos) << game.log();
  // The terrain detail's minus, the fourth row of the display's settings.
  constexpr int kMinusX = kOptionsPanelX + 390 + 14, kTerrainY = kOptionsPanelY + VNMKCONTENT_OPTIONS_FIRST_Y +
                                                                 3 * VNMKCONTENT_OPTIONS_ROW_STEP + 14;
  ClickUntil(game, kWindow, {{kMinusX, kTerrainY}}, {"FEOPTIONS: qualities Hi, low, Hi, Hi, med\n"});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kOptionsPanelX + 16 + 100, kOptionsPanelY + VNMKCONTENT_OPTIONS_ACTION_Y + 14}},
             {ScreenShows(VNTT_FE_START)});
  if (HasFatalFailure()) return;
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(FindPanel(*shown)) << "a panel before Escape";
  // The player has the game once the mission's opening has handed it over: until then a click
  // does nothing, so it is clicked again a second of the game's time later. Below the view's
  // middle lies ground off the network the team walks.
  const auto refusal = [&] {
    const std::string log = game.log();
    const size_t at = log.rfind("refused: ");
    return at == std::string::npos ? std::string() : log.substr(at + 9, log.find('\n', at) - at - 9);
  };
  for (const Game::Deadline end(game, std::chrono::seconds(60)); !end.over() && refusal().empty();) {
    ClickPicture(game, kWindow, kPictureWidth / 2, kHudTop - 60);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game.presentedAfter(1000 / kGameStepMs, std::chrono::seconds(30))) << game.log();
  }
  const std::string refused = refusal();
  bool reasoned = false;
  for (int32_t why = VNUI_LINE_NO_GROUND; why <= VNUI_LINE_NOBODY; ++why)
    reasoned = reasoned || refused.rfind(vnLOCALE_OwnWords(why), 0) == 0;
  EXPECT_TRUE(reasoned) << "the refusal is not in words: \"" << refused << "\"\n" << game.log();
  // The panel's buttons are found from the corner, where the mouse stood without the click.
  MoveTo(game, 0, 0);
  // The player has the game once the mission's opening has handed it over: until then Escape
  // does nothing, so it is pressed again a second of the game's time later.
  std::optional<Point> panel;
  for (const Game::Deadline end(game, std::chrono::seconds(60)); !end.over() && !panel;) {
    PressKey(game, KOINPUT_KEY_ESCAPE);
    panel = WaitForPanel(game, 30);
    if (!panel) {
      ASSERT_TRUE(game.presentedAfter(1000 / kGameStepMs, std::chrono::seconds(30))) << game.log();
    }
  }
  ASSERT_TRUE(panel) << "no settings panel on screen\n" << game.log();
  ExpectCentred(*panel);
  EXPECT_NE(game.log().find("INGAME: the settings panel's buttons read \"Resume\", \"Restart\", \"Quit\"\n"),
            std::string::npos) << game.log();
  Point mouse{0, 0};
  const size_t starts = Count(game.log(), ScreenShows(VNTT_FE_START));
  ClickPanelButton(game, *panel, VNMKCONTENT_SETTINGS_PANEL, VNMKCONTENT_SETTINGS_QUIT, &mouse);
  if (HasFatalFailure()) return;
  WaitForScreen(game, VNTT_FE_START, false, starts + 1);
  if (HasFatalFailure()) return;
  ClickPicture(game, kWindow, StartMenuEntry(VNFE_START_QUIT));
  EXPECT_EQ(game.exitCode(std::chrono::seconds(30)), 0) << "the start screen's quit did not end the game\n"
                                                        << game.log();
}

// F10 in the first mission: the timer's bar at the top right reads its 00:00 in the timer's
// blue; again, the big map at the right with the strike team's blue blips over the landing area
// and the drill course's stations marked, where a click north of them walks the selected soldiers
// north; again, the small map's panel.
TEST_F(PlayerTest, F10ShowsTheTimerBarThenTheBigMapWhereAClickWalksTheSoldiersThenTheSmallMap) {
  // The timer's 64 x 16 bar in the top-right corner, its digits in the timer's blue; the big map
  // shows the 129-cell terrain.
  constexpr int kBarLeft = kPictureWidth - 64, kBarBottom = 16;
  constexpr std::array<int, 3> kTimerBlue{0x28, 0x9c, 0xff};
  // Stepped: the landing and the walk are read a step of the game's time a picture.
  Game game(dir, kWindow, "nomissiontask", std::nullopt, kGameStepMs);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  std::optional<Box> team;
  WaitForLanding(game, &shown, &team);
  if (HasFatalFailure()) return;
  EXPECT_LT(CountColour(*shown, kBarLeft, 0, kPictureWidth, kBarBottom, kMapPanelGrey, 6), 100)
      << "a map before F10";
  const TeamReport before = ReadTeamReport(game.log());
  ASSERT_GE(before.first.size(), 3u) << game.log();
  // F10, and the picture once the map bar has turned, by the game's log.
  const auto turns = [&] {
    size_t n = 0;
    for (const char* turn : {"None->Timer\n", "BIG->Small\n", "BIG->Timer\n", "Timer->BIG\n", "SMALL->Timer\n"})
      n += Count(game.log(), turn);
    return n;
  };
  const auto f10 = [&] {
    const size_t before = turns();
    PressKey(game, KOINPUT_KEY_F10);
    for (const Game::Deadline end(game, std::chrono::seconds(30)); !end.over() && turns() == before;)
      ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
    ASSERT_GT(turns(), before) << "F10 did not turn the map bar\n" << game.log();
    shown = game.picture(std::chrono::seconds(10));
  };

  f10();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shown) << game.log();
  EXPECT_GT(CountColour(*shown, kBarLeft, 0, kPictureWidth, kBarBottom, kMapPanelGrey, 6), 300)
      << "no timer bar";
  EXPECT_GT(CountColour(*shown, kBarLeft, 0, kPictureWidth, kBarBottom, kTimerBlue, 40), 15)
      << "no timer digits";
  const Picture bar = *shown;

  f10();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shown) << game.log();
  // The digits' own pixels: a raindrop near the camera, over the corner where the bar stood, can
  // take the timer's blue.
  EXPECT_LT(CountColourKept(bar, *shown, kBarLeft, 0, kPictureWidth, kBarBottom, kTimerBlue, 40), 5)
      << "the timer bar stayed";
  // The landing area lies at (128, 120) of the terrain: 1.25 pixels a cell, whose side is the
  // drill course's. The blips south of the drill course's yard, where its instructor stands.
  constexpr double kPixelsPerUnit = 1.25 / (VNMKCONTENT_DRILL_CELL / 100.0);
  const int yardTop = kBigMapTop + kBigMapSide - int(200 * kPixelsPerUnit);
  const std::optional<Point> blips =
      CentreOf(*shown, kBigMapLeft, yardTop, kBigMapLeft + kBigMapSide, kBigMapTop + kBigMapSide, kSoldierBlip, 40);
  ASSERT_TRUE(blips) << "no soldier on the big map\n" << game.log();
  // The drill course's numbered stations, yellow squares on its sand-coloured way.
  constexpr std::array<int, 3> kStation{255, 230, 0};
  EXPECT_GT(BigMapColour(*shown, kStation, 30), 4 * 9)
      << "the big map marks none of the drill course's stations";
  EXPECT_NEAR(blips->x, kBigMapLeft + 128 * kPixelsPerUnit, 6);
  EXPECT_NEAR(blips->y, kBigMapTop + kBigMapSide - 120 * kPixelsPerUnit, 6);

  // A click 32 units north of the team on the map.
  Mouse mouse{game};
  mouse.MoveTo(int(blips->x), int(blips->y) - int(32 * kPixelsPerUnit));
  Step(game, "button 1");
  Step(game, "button 0");
  TeamReport after;
  std::string settled;
  // Settled: three seconds of the game's time gave no new place; 42 s of it at the most.
  for (int look = 0; look < 14; ++look) {
    ASSERT_TRUE(game.presentedAfter(3000 / kGameStepMs, std::chrono::seconds(30))) << game.log();
    after = ReadTeamReport(game.log());
    const std::string now = Places(after.last);
    if (now == settled && now != Places(before.last)) break;
    settled = now;
  }
  int north = 0;
  for (const auto& [id, start] : before.last) north += after.last[id].y > start.y + 10.0;
  EXPECT_GE(north, 3) << "the soldiers did not walk north\n" << game.log();
  EXPECT_NE(game.log().find("TACTMAP: big map click"), std::string::npos) << game.log();

  // Away from the map, then F10: the small map's panel with the map in it.
  mouse.MoveTo(kPictureWidth / 2, kPictureHeight / 2);
  f10();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shown) << game.log();
  EXPECT_GT(CountColour(*shown, kSmallMapLeft, 0, kPictureWidth, kSmallMapBottom, kMapPanelGrey, 6), 2000)
      << "no small map";
  EXPECT_GT(CountColour(*shown, kSmallMapLeft, 0, kPictureWidth, kSmallMapBottom, kTimerBlue, 40), 15)
      << "no timer under the small map";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

}  // namespace VN_UNITY_ID
