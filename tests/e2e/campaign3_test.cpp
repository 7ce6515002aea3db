// The third campaign's missions played in the real game, and the end game's credits.
#include "tests/e2e/player.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

using namespace vne2e;

// A bug's blip on the maps.
constexpr std::array<int, 3> kBugBlip{255, 0, 0};

// C3M1 as "scripts/run-game C3M1" leaves it: the opening stands the team at the landing zone
// under the cinema bars; once the script's black cover has lifted, the ground and the team show
// lit between them, not a black or a dark picture; then the bars go and the HUD's line asks for
// the bomb. With VANTORIA_SCREENSHOTS naming a folder, the lit picture under the bars is kept
// there as mission-c3m1-opening.png.
TEST_F(PlayerTest, C3M1OpensUnderTheBarsOverTheGroundAndThenAsksForTheBomb) {
  PutInPlay("C3M1");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  // Small steps of the game's clock: the opening lasts 12 s of it.
  game.send("step 40");
  std::optional<Picture> shown;
  const auto picture = [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  };
  const bool bars = LookUntilOpening(game, picture, shown, [](const Picture& p) {
    return BothBarsUp(p) && MiddleDrawn(p) && LitShare(p) > 0.3;
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(bars) << "no bars over a lit opening\n" << game.log();
  KeepScreenshot(game, "mission-c3m1-opening.png");
  const std::vector<int> line = HudLineOnceTheBarsGo(picture, shown, 300);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(line.empty()) << "no HUD line once the bars went\n" << game.log();
  EXPECT_NE(game.log().find("C3M1: HUD \"Set off the nova bomb"), std::string::npos) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// C3M2 in the real game, played from the briefing and the HUD ("Ring the gongs and clear the
// islands."): the drop ship sets the team down and the script waits for the islands to be
// cleared; where it landed the team brings down the first island's only bug, the warrior by the
// drop zone, and keeps its lieutenant and every soldier. Then it crosses to the second island by
// the teleporter, its pad and switch clicked on the picture. With VANTORIA_SCREENSHOTS naming a
// folder, the landed team is kept there as mission-c3m2-islands.png, the cleared island as
// mission-c3m2-first-island.png and the crossed team as mission-c3m2-teleported.png.
TEST_F(PlayerTest, C3M2SetsTheTeamDownWhichClearsTheFirstIslandKeepingItsLieutenantAndCrossesByThePad) {
  PutInPlay("C3M2");
  // Stepped from the program's start on the known fight's calendar, the fight plays the same
  // whatever the machine's load.
  Game game(dir, kWindow, "", kKnownFightCalendar, kGameStepMs);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("goes into C3M2"), std::string::npos) << game.log();
  // The drop ship's sequence ends: the script has the team deployed and waits for the last bug.
  constexpr char kWaiting[] = "C3M2 Changed State [VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD]";
  for (auto end = Clock::now() + std::chrono::seconds(25);
       Clock::now() < end && game.log().find(kWaiting) == std::string::npos;)
    ASSERT_TRUE(game.picture(std::chrono::seconds(30))) << game.log();
  EXPECT_NE(game.log().find(kWaiting), std::string::npos) << game.log();
  KeepScreenshot(game, "mission-c3m2-islands.png");
  game.send("step 100");
  SteppedPictures steps{game};
  // Twenty seconds of the game's time where it landed, the player reading the HUD: the team
  // brings down the warrior by the drop zone, the first island's only bug (what comes back of
  // the kill does so on another island's pad while its Cortex lives), nobody of the team falls
  // and the lieutenant stands.
  steps.After(200);
  if (HasFatalFailure()) return;
  const std::string log = game.log();
  const std::string warriorDown = EventSign(SGM_VN_MISSCONT_EVENT_BUG_KILLED) + ", p1 ";
  const size_t kill = log.find(warriorDown);
  ASSERT_NE(kill, std::string::npos) << "the warrior by the drop zone stands\n" << log;
  const std::string killed = log.substr(kill, log.find('\n', kill) - kill);
  EXPECT_EQ(killed.substr(killed.rfind(", p2 ")), ", p2 " + std::to_string(VN_UNIT_TYPE_BUG_WARRIOR))
      << "not the warrior: " << killed;
  KeepFightLog(log, kLieutenantFell);
  EXPECT_EQ(log.find(kLieutenantFell), std::string::npos)
      << "the lieutenant fell on the first island\n" << FightLog(log, kLieutenantFell);
  EXPECT_EQ(Count(log, EventSign(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED)), 0u)
      << "soldiers fell on the first island\n" << FightLog(log, kLieutenantFell);
  KeepScreenshot(game, "mission-c3m2-first-island.png");
  // The first island's teleporter pad lies cyan beside the team, its switch a magenta pole: `
  // picks everybody, a click on the pad walks them onto it, and a click on the pole sends them to
  // the second island's pad. The view follows them there.
  const auto middleOf = [&](bool pole, Point* out) {
    const Picture& p = *steps.shown;
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < kHudTop; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint8_t* c = Pixel(p, x, y);
        // The ground is a paler blue than the pad.
        const bool cyan = c[0] < 60 && c[1] > 220 && c[2] > 220;
        const bool magenta = c[0] > 200 && c[1] < 80 && c[2] > 200;
        if (pole ? magenta : cyan) sx += x, sy += y, ++n;
      }
    if (n < 4) return false;
    *out = {sx / n, sy / n};
    return true;
  };
  constexpr char kSent[] = "[TELEPORTER] PADA sends ";
  std::optional<Picture> before;
  for (int attempt = 0; attempt < 4 && game.log().find(kSent) == std::string::npos; ++attempt) {
    steps.After(2);
    if (HasFatalFailure()) return;
    Point pad{}, pole{};
    ASSERT_TRUE(middleOf(false, &pad)) << "no pad in view\n" << game.log();
    Tap(game, KOINPUT_KEY_BACKQUOTE);
    ClickPicture(game, kWindow, int(pad.x), int(pad.y));
    steps.After(60);  // six seconds to walk on
    if (HasFatalFailure()) return;
    if (!middleOf(true, &pole)) continue;
    before = steps.shown;
    ClickPicture(game, kWindow, int(pole.x), int(pole.y));
    steps.After(15);
    if (HasFatalFailure()) return;
  }
  const size_t sent = game.log().find(kSent);
  ASSERT_NE(sent, std::string::npos) << "the pad sent nobody\n" << game.log();
  EXPECT_NE(game.log().compare(sent + sizeof kSent - 1, 7, "0 units"), 0)
      << "the pad sent nobody\n" << game.log();
  steps.After(15);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(before);
  EXPECT_GE(ChangedPixels(*before, *steps.shown), 5000) << "the view did not follow\n" << game.log();
  KeepScreenshot(game, "mission-c3m2-teleported.png");
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// C3M6 in the real game, its own platoon in play as scripts/run-game puts it: the outpost's
// soldiers are armed as the mission loads, each gun with its model and no box to stop the load,
// and the mission runs under the storm: the team lands under the cinema bars, the HUD gives the
// objective, and the view from behind the team with the big map up shows the team, the shield
// and the bugs' blips. With VANTORIA_SCREENSHOTS naming a folder, that picture is kept there as
// mission-c3m6-running.png.
TEST_F(PlayerTest, C3M6LoadsWithItsOutpostArmedAndNoBoxAndRuns) {
  PutInPlay("C3M6");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  // The drop ship comes down under the cinema bars, the ground drawn between them, as the other
  // missions open: not a flat top-down field with the HUD up.
  game.send("step 100");
  const bool bars = LookUntilOpening(game, [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  }, shown, [](const Picture& p) { return BothBarsUp(p) && MiddleDrawn(p); });
  if (HasFatalFailure()) return;
  EXPECT_TRUE(bars) << "no bars over a drawn opening\n" << game.log();
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("goes into C3M6"), std::string::npos) << game.log();
  for (const char* said : {"PLATWIN: box", "cannot hold this weapon", "no weapon model"})
    EXPECT_EQ(game.log().find(said), std::string::npos) << said << "\n" << game.log();
  // The drop ship lands and play begins with the objective on the HUD and the shield's clock on
  // the big map. The player picks the team with ` and looks from behind it, the view drawn back:
  // the team, the outpost's shield beyond it and the bugs' blips on the big map.
  game.send("step 100");
  SteppedPictures steps{game};
  constexpr char kObjective[] = "C3M6: HUD \"";
  for (int i = 0; i < 60 && game.log().find(kObjective) == std::string::npos; ++i) {
    steps.After(10);
    if (HasFatalFailure()) return;
  }
  ASSERT_NE(game.log().find(kObjective), std::string::npos) << "play never began\n" << game.log();
  Tap(game, KOINPUT_KEY_BACKQUOTE);
  Tap(game, KOINPUT_KEY_PAD_2);
  for (int out = 0; out < 3; ++out) Tap(game, KOINPUT_KEY_PAD_MINUS);
  // The player looks again while a talking head has the map or the view still swings round.
  const auto running = [](const Picture& p) {
    return FindSoldiers(p, kHudTop) && BigMapBlips(p) > 0 &&
           CountColour(p, kBigMapLeft, kBigMapTop, kBigMapLeft + kBigMapSide, kBigMapTop + kBigMapSide,
                       kBugBlip, 40) > 0;
  };
  BringUpBigMap(game);
  if (HasFatalFailure()) return;
  steps.After(20);
  if (HasFatalFailure()) return;
  for (int look = 0; look < 10 && !running(*steps.shown); ++look) {
    BringUpBigMap(game);
    if (HasFatalFailure()) return;
    steps.After(10);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(FindSoldiers(*steps.shown, kHudTop)) << "no soldier in view";
  EXPECT_GT(BigMapBlips(*steps.shown), 0) << "no soldier on the big map";
  EXPECT_GT(CountColour(*steps.shown, kBigMapLeft, kBigMapTop, kBigMapLeft + kBigMapSide, kBigMapTop + kBigMapSide,
                        kBugBlip, 40),
            0)
      << "no bug on the big map";
  KeepScreenshot(game, "mission-c3m6-running.png");
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// C3M7 in the real game: the opening sets the platoon down by the third bomb site; the
// lieutenant's portrait, his first bomb button and a click on the ground by the team set a nova
// bomb there. Five seconds on it goes off: the pictures about it change as the blast spreads and
// the HUD's line counts the sites left.
TEST_F(PlayerTest, InC3M7TheLieutenantSetsANovaBombAtASiteAndItGoesOff) {
  constexpr int kBombButtonX = 514, kBombButtonY = 366;
  PutInPlay("C3M7");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 40");
  std::optional<Picture> shown;
  const auto picture = [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  };
  // Play begins with its HUD line; the team stands in the middle of the view, on the ground
  // that reaches the third site.
  constexpr int kGroundX = 320, kGroundY = 300;
  for (int i = 0; i < 400 && game.log().find("C3M7: HUD \"") == std::string::npos; ++i) {
    picture();
    if (HasFatalFailure()) return;
  }
  ASSERT_NE(game.log().find("C3M7: HUD \""), std::string::npos) << "play never began\n" << game.log();
  for (int i = 0; i < 10; ++i) picture();
  if (HasFatalFailure()) return;
  const std::vector<int> before = HudLineText(*shown);
  // The lieutenant, his bomb, the ground before the team.
  const std::string site = "C3M7: site ";
  for (int attempt = 0; attempt < 3 && game.log().find("C3M7: a bomb") == std::string::npos &&
                        game.log().find(site) == std::string::npos && !HasFatalFailure();
       ++attempt) {
    PickLieutenant(game);
    ClickPicture(game, kWindow, kBombButtonX, kBombButtonY);
    ClickPicture(game, kWindow, kGroundX, kGroundY);
    // Ten seconds of play: he walks there, sets it, and it goes off.
    for (int i = 0; i < 300 && game.log().find(site) == std::string::npos; ++i) picture();
  }
  if (HasFatalFailure()) return;
  ASSERT_NE(game.log().find(site), std::string::npos) << "no bomb went off at a site\n" << game.log();
  // The blast in the pictures that follow, and the HUD's line of the sites left.
  int most = 0;
  std::optional<Picture> last = shown;
  for (int i = 0; i < 25; ++i) {
    picture();
    if (HasFatalFailure()) return;
    most = std::max(most, ChangedPixels(*last, *shown));
    last = shown;
  }
  EXPECT_GE(most, 2000) << "the blast did not show\n" << game.log();
  KeepScreenshot(game, "mission-c3m7-novabomb.png");
  const std::vector<int> after = HudLineText(*shown);
  EXPECT_FALSE(after.empty()) << "no HUD line after the blast";
  EXPECT_NE(after, before) << "the HUD's line did not change with the site";
  EXPECT_NE(game.log().find("C3M7: HUD \"Bombs still to set: 5 sites\""), std::string::npos)
      << game.log();
}

// The credits' headings are red: the topmost row of the picture that holds a few red pixels, or
// none.
std::optional<int> TopRedRow(const Picture& p) {
  for (int y = 0; y < p.height; ++y) {
    int red = 0;
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* c = Pixel(p, x, y);
      red += c[0] > 180 && c[1] < 90 && c[2] < 90;
    }
    if (red >= 4) return y;
  }
  return std::nullopt;
}

// The end game's save slot: its closing sequence plays with the camera flying over the scene,
// then the credits scroll up the picture; Escape then ends the mission won, and the front end
// shows its start screen again.
TEST_F(PlayerTest, TheEndGameSlotPlaysItsSequenceThenTheCreditsScrollUpAndEscapeEndsIt) {
  // The end game's sequence is its mission's script.
  Game game(dir, kWindow, "");
  // The screens' fades, the load and the sequence go on by a step of the game's time at each
  // picture: frames of more than a second on a loaded machine would each count a millisecond and
  // hold the campaign map's fade for minutes.
  game.send("step " + std::to_string(kGameStepMs));
  EnterMission(game, kWindow, VNMKCONTENT_ENDGAME_SLOT_NUMBER);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForLog(game, "SS: [EndSeq] Starting!", std::chrono::seconds(90))) << game.log();
  // The camera flies with the fighters: once the mission's picture shows, it changes while the
  // sequence plays.
  std::optional<Picture> first, later;
  for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end;) {
    first = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(first) << game.log();
    if (MissionLoaded(game.log()) && LitShare(*first) > 0.5) break;
  }
  ASSERT_TRUE(MissionLoaded(game.log()) && LitShare(*first) > 0.5) << game.log();
  for (int i = 0; i < 10 && (!later || later->rgba == first->rgba); ++i)
    later = game.picture(std::chrono::seconds(10));
  ASSERT_TRUE(later) << game.log();
  EXPECT_EQ(game.log().find("Scripted Sequence [EndSeq] dying."), std::string::npos)
      << "the sequence was over before its pictures were read";
  EXPECT_NE(later->rgba, first->rgba) << "the sequence's picture stands still";
  // The credits: a red heading comes up from the bottom and a few frames later stands higher.
  std::optional<int> seen;
  std::optional<Picture> credits;
  for (auto end = Clock::now() + std::chrono::seconds(120); Clock::now() < end && !seen;) {
    credits = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(credits) << game.log();
    if (game.log().find("Scripted Sequence [EndSeq] dying.") != std::string::npos) seen = TopRedRow(*credits);
  }
  ASSERT_TRUE(seen) << "no credits on screen\n" << game.log();
  // The HUD is away under the credits: no message line ("STRIKE TEAM DEPLOYED") in its colour
  // over the panel's place, and no compass in the top-right corner.
  constexpr std::array<int, 3> kCompassMark{0xFF, 0xFF, 0xFF};
  EXPECT_LT(CountColour(*credits, 0, kHudTop - 80, kPictureWidth, kPictureHeight, kHudMessage, 6), 10)
      << "the HUD's message line shows under the credits";
  EXPECT_LT(CountColour(*credits, kPictureWidth - 100, 0, kPictureWidth, 100, kCompassMark, 0), 10)
      << "the compass shows under the credits";
  std::optional<int> higher;
  for (int i = 0; i < 30 && !(higher && *higher < *seen - 8); ++i) {
    std::optional<Picture> p = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(p) << game.log();
    higher = TopRedRow(*p);
  }
  ASSERT_TRUE(higher) << "the credits went";
  EXPECT_LT(*higher, *seen - 8) << "the credits do not scroll up";
  // A won mission saves the platoon in play; a quit one leaves it.
  const fs::path inPlay = dir.file("platoons/inplay.plt");
  const auto before = fs::last_write_time(inPlay);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  PressKey(game, KOINPUT_KEY_ESCAPE);
  WaitForScreen(game, VNTT_FE_START, false, 2);
  if (HasFatalFailure()) return;
  EXPECT_GT(fs::last_write_time(inPlay), before) << "the end game did not end won\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

}  // namespace VN_UNITY_ID
