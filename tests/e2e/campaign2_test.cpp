// The second campaign's missions played in the real game: the oil field, the dam's farms and the
// rain of C2M7.
#include "tests/e2e/player.h"

namespace VN_UNITY_ID {

using namespace vne2e;

// The oil field's ground, 1,280 units a side, on the big map; the middle of a cell of its sites.
constexpr double kFieldMapScale = BigMapScale(1280.0);
constexpr Where FieldCell(int col, int row) {
  return CellMiddle(VNMKCONTENT_OILFIELD_X, VNMKCONTENT_OILFIELD_Y, VNMKCONTENT_OILFIELD_STEP, col, row);
}

// C2M7 played with its script, its own platoon in play as scripts/run-game puts it: its mission
// opens in the rain, and the script stops the rain five to eight minutes in. Once the drops show,
// the game's clock goes on a second a picture, so that those minutes pass in a few hundred
// pictures; a look at the drawing's own pace tells the rain: its drops change thousands of pixels
// from one picture to the next, the still scene a few dozen. With VANTORIA_SCREENSHOTS naming a
// folder, the rain's picture is kept there as mission-c2m7-rain.png.
TEST_F(PlayerTest, C2M7OpensInTheRainAndItsScriptStopsTheRain) {
  PutInPlay("C2M7");
  // Stepped from the start, and from the lit mission on the game draws only the pictures the case
  // asks for: the rain's five minutes are the game's, whatever time the load and the case took.
  Game game(dir, kWindow, "", std::nullopt, kGameStepMs);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  game.holdFrames(true);
  EXPECT_NE(game.log().find("goes into C2M7"), std::string::npos) << game.log();
  int streaks = 0;
  WaitForRain(game, std::chrono::seconds(20), std::chrono::seconds(30), &streaks);
  if (HasFatalFailure()) return;
  ASSERT_GE(streaks, 100) << "no rain falls in the pictures\n" << game.log();
  KeepScreenshot(game, "mission-c2m7-rain.png");
  // That many seconds on, then the most pixels two pairs of pictures at the drawing's pace
  // change.
  const auto lookAfter = [&](int seconds) {
    game.send("step 1000");
    std::optional<Picture> p = game.pictureAfter(seconds, std::chrono::seconds(60));
    game.send("step 40");
    p = game.pictureAfter(4, std::chrono::seconds(30));  // the drops at the frames' pace again
    int most = 0;
    for (int pair = 0; pair < 2 && p; ++pair) {
      const std::optional<Picture> a = game.pictureAfter(4, std::chrono::seconds(30));
      const std::optional<Picture> b = game.pictureAfter(4, std::chrono::seconds(30));
      if (!a || !b) return -1;
      most = std::max(most, ChangedPixels(*a, *b));
    }
    return p ? most : -1;
  };
  constexpr int kRain = 1000;  // changed pixels
  const int before = lookAfter(290);
  ASSERT_GE(before, 0) << game.log();
  EXPECT_GE(before, kRain) << "the rain stopped before five minutes\n" << game.log();
  int changed = before, looks = 0;
  for (; looks < 7 && changed >= kRain; ++looks) {
    changed = lookAfter(30);
    ASSERT_GE(changed, 0) << game.log();
  }
  EXPECT_LT(changed, kRain) << "the rain still falls " << 290 + 30 * looks << " s in\n"
                            << game.log();
  EXPECT_NE(game.log().find("C2M7: the rain stops"), std::string::npos) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// A well's flames in a picture: their sprites add bright red and green to the ground and the sky,
// far more red than blue, which the white soldiers, the blue repair icons and the ground do not
// show; counted above the HUD's message line and clear of the maps in the top-right corner.
int FlamePixels(const Picture& p) {
  constexpr int kMapsLeft = kPictureWidth - 180, kMapsBottom = 185, kMessageTop = 320;
  int n = 0;
  for (int y = 0; y < std::min(kMessageTop, p.height); ++y)
    for (int x = 0; x < p.width; ++x) {
      if (x >= kMapsLeft && y < kMapsBottom) continue;
      const uint8_t* c = Pixel(p, x, y);
      n += c[0] >= 230 && c[1] >= 150 && c[0] - c[2] >= 25;
    }
  return n;
}

// The oil field C2M2 played with its script, its own platoon in play as scripts/run-game puts it:
// the team, sent east by a click on the big map, crosses the first repair spot, its engineer
// stops there and caps the well, and the HUD counts four wells still burning. Before it walks,
// the view from its front (the keypad's 8), levelled by a drag of the right button, looks back
// north-west over the nearest well's flames, the second spot's, which the team's other engineer
// caps a moment after the first: they burn until the cap, then burn out. With
// VANTORIA_SCREENSHOTS naming a folder, the landed team is kept there as mission-c2m2-landed.png
// and the view over the capped wells as mission-c2m2-fire-out.png.
TEST_F(PlayerTest, InTheOilFieldAnEngineerCrossingTheFirstRepairSpotCapsItsWell) {
  // A pixel of the mouse turns the view by a hundredth of a radian: 40 up take it from half a
  // radian down to nearly level.
  constexpr int kLevel = -40;
  constexpr int kBurning = 500, kBurnt = 50;  // flame pixels
  PutInPlay("C2M2");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  SteppedPictures steps{game};
  std::optional<Picture>& shown = steps.shown;
  const auto after = [&](int frames) { steps.After(frames); };
  const auto waitLog = [&](const std::string& sign, size_t times, int most, auto each) {
    steps.WaitLog(sign, times, most, each);
  };
  const auto nothing = [](int) {};
  // Landed: the objective shown and the drop ship's sequence over, whose camera holds the view
  // until its end.
  waitLog("C2M2: HUD \"", 1, 150, nothing);
  if (HasFatalFailure()) return;
  waitLog("Scripted Sequence [c2m2_DropShip] dying.", 1, 150, nothing);
  if (HasFatalFailure()) return;
  for (int i = 0; i < 4; ++i) Tap(game, KOINPUT_KEY_PAD_MINUS);
  after(5);
  if (HasFatalFailure()) return;
  KeepScreenshot(game, "mission-c2m2-landed.png");
  // The view turns from the way the soldiers face when the key is pressed, and then holds: as
  // they landed, all alike in every run. Pressed once they walked, it looked wherever they
  // faced at that moment, now and then at the flames from their edge or not at all.
  Tap(game, KOINPUT_KEY_BACKQUOTE);
  Tap(game, KOINPUT_KEY_PAD_8);
  MoveTo(game, 320, 200);
  Step(game, "button 2");
  Step(game, "move 0 " + std::to_string(kLevel));
  Step(game, "button 0");
  // The whole team east past the first repair spot, by the big map; a click the big map did not
  // take (no map up yet) is made again.
  const Where east = FieldCell(10, 0);
  const std::string mapClick = "TACTMAP: big map click at";
  bool sent = false;
  int burning = 0;
  waitLog(" wells still burning\"", 1, 80, [&](int i) {
    burning = FlamePixels(*shown);  // the last picture before the cap
    if (sent) return;
    if (!(shown && BigMapBlips(*shown) > 0)) {
      if (i % 2 == 0) Tap(game, KOINPUT_KEY_F10);
      return;
    }
    const size_t before = Count(game.log(), mapClick);
    ClickBigMap(game, east, kFieldMapScale);
    sent = Count(game.log(), mapClick) > before;
  });
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("C2M2: HUD \"4 of 5 wells still burning\""), std::string::npos) << game.log();
  EXPECT_GT(burning, kBurning) << "no flames over the first well before its cap\n" << game.log();
  // The capped well's flames dim a little each frame until none is left.
  int left = FlamePixels(*shown);
  for (int i = 0; i < 20 && left >= kBurnt; ++i) {
    after(10);
    if (HasFatalFailure()) return;
    left = FlamePixels(*shown);
  }
  EXPECT_LT(left, kBurnt) << "the capped well still burns (" << burning << " flame pixels before)\n"
                          << game.log();
  KeepScreenshot(game, "mission-c2m2-fire-out.png");
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The oil field C2M2 as a player who reads the HUD plays it, its own platoon in play: the first
// line names the wells and the workers; the whole team, picked with ` and sent east past the row
// of repair spots by clicks on the big map, leaves an engineer at each burning spot until all
// five wells are capped, without going near the workers' fence. The retrieval zone then lies
// within the team's reach. The last cap's blast shows the team under the cinema bars: Ctrl+R
// pressed there calls nothing, and as the bars go the HUD's line says it was not taken. Sent
// beside the zone, the lieutenant near and nobody inside, the HUD asks for the boat's call;
// Ctrl+R calls it, and once it is down a click on the zone walks everybody in and the mission is
// won. The game's log tells each step, so the case reads no pictures but
// the one that VANTORIA_SCREENSHOTS keeps: the team walking in to the landed boat, as
// mission-c2m2-retrieval.png.
TEST_F(PlayerTest, InTheOilFieldTheTeamCapsTheWellsAndBoardsTheBoatInTheRetrievalZone) {
  constexpr int kOrderEvery = 6;                        // half seconds
  PutInPlay("C2M2");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  const auto nothing = [](int) {};
  // Half a second of the game at a time until the log says the sign, with what the case does
  // before each.
  const auto waitLog = [&](const std::string& sign, int most, auto each) {
    for (int i = 0; i < most && Count(game.log(), sign) == 0; ++i) {
      each(i);
      for (int frame = 0; frame < 5; ++frame) game.send("frame");
      ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
    }
    ASSERT_GT(Count(game.log(), sign), 0u) << "the log never said " << sign << "\n" << game.log();
  };
  waitLog("C2M2: HUD \"", 150, nothing);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("C2M2: HUD \"Cap the wells"), std::string::npos) << game.log();
  EXPECT_NE(game.log().find("workers behind the fence\""), std::string::npos)
      << "the first line does not name the workers\n" << game.log();
  for (int i = 0; i < 4; ++i) Tap(game, KOINPUT_KEY_PAD_MINUS);
  // The whole team to a place by a click on the big map; a click the big map did not take (the
  // small map or none was up) is followed by F10, which brings the next map. ` comes first: an
  // engineer let go after his cap is no longer selected.
  const std::string mapClick = "TACTMAP: big map click at";
  const auto sendTeam = [&](Where at) {
    const size_t before = Count(game.log(), mapClick);
    Tap(game, KOINPUT_KEY_BACKQUOTE);
    ClickBigMap(game, at, kFieldMapScale);
    if (Count(game.log(), mapClick) == before) Tap(game, KOINPUT_KEY_F10);
  };
  // East of the last repair spot, short of the zone: each round caps the wells the engineers
  // cross, until every fire is out.
  waitLog("C2M2: HUD \"The fires are out", 400, [&](int i) {
    if (i % kOrderEvery == 0) sendTeam(FieldCell(13, 1));
  });
  if (HasFatalFailure()) return;
  // The last cap's blast shows the team under the cinema bars, and the HUD asks for the boat's
  // call there. Ctrl+R pressed under them reaches nobody; once they go the HUD's line says so.
  const std::optional<Picture> barred = game.pictureAfter(1, std::chrono::seconds(10));
  ASSERT_TRUE(barred) << game.log();
  ASSERT_TRUE(BothBarsUp(*barred)) << "no bars after the derrick's blast\n" << game.log();
  // The opening's bars may have said it already, of keys pressed under them.
  const std::string refused = "under the bars not taken: HUD \"Orders given during the scene were not taken";
  const size_t saidBefore = Count(game.log(), refused);
  TapWith(game, KOINPUT_KEY_LCTRL, KOINPUT_KEY_R);
  for (int i = 0; i < 120 && Count(game.log(), refused) == saidBefore; ++i) {
    for (int frame = 0; frame < 5; ++frame) game.send("frame");
    ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
  }
  ASSERT_GT(Count(game.log(), refused), saidBefore) << "the bars went and nothing was said\n" << game.log();
  EXPECT_EQ(Count(game.log(), "SS: [c2m2_RetIN] Starting"), 0u) << "the boat came for a call under the bars";
  const std::optional<Picture> back = game.pictureAfter(1, std::chrono::seconds(10));
  ASSERT_TRUE(back) << game.log();
  EXPECT_FALSE(BothBarsUp(*back)) << "the bars stay after the HUD came back";
  // The line, read again once its seconds are over, gives way to another.
  const std::optional<Picture> later = game.pictureAfter(45, std::chrono::seconds(10));
  ASSERT_TRUE(later) << game.log();
  EXPECT_FALSE(HudLineText(*back).empty()) << "no line on the HUD as the bars go";
  EXPECT_NE(HudLineText(*back), HudLineText(*later)) << "the HUD's line as the bars go is its standing one";
  // Beside the zone, west of it: the lieutenant near, nobody inside.
  waitLog("MISSCONT: retrieval zone 3:", 200, [&](int i) {
    if (i % kOrderEvery == 0) sendTeam(FieldCell(11, 5));
  });
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("MISSCONT: retrieval zone 3: HUD \"Call the retrieval boat: CR or Ctrl+R\""),
            std::string::npos) << game.log();
  // Ctrl+R until the boat comes: a talking head, as the derrick's blast brings one, holds the keys.
  // Ctrl is let go only once the game has seen R come up, as a player's hand does: the game acts
  // on a letter as it comes up, with the Ctrl held then, and a tap's release reaches it a frame
  // after its press; Ctrl let go in that frame made it R alone, which walks the team into the
  // zone.
  // A soldier who walked on into the green zone (its state 2) is sent back out first, as a player
  // who reads the HUD does.
  const auto zoneOccupied = [&] {
    const std::string& log = game.log();
    const size_t last = log.rfind("MISSCONT: retrieval zone ");
    return last != std::string::npos && log.compare(last, 27, "MISSCONT: retrieval zone 2:") == 0;
  };
  waitLog("MISSCONT: retrieval zone 4:", 200, [&](int i) {
    if (i % kOrderEvery != 0) return;
    if (zoneOccupied()) {
      sendTeam(FieldCell(11, 5));
      return;
    }
    TapWith(game, KOINPUT_KEY_LCTRL, KOINPUT_KEY_R);
  });
  if (HasFatalFailure()) return;
  waitLog("MISSCONT: retrieval zone 5:", 200, nothing);
  if (HasFatalFailure()) return;
  // Walking in boards: a click on the zone, not its command.
  waitLog("C2M2: won", 300, [&](int i) {
    if (i % kOrderEvery == 0) sendTeam(FieldCell(14, 5));
    if (i != 2) return;
    Tap(game, KOINPUT_KEY_SPACE);  // the view to the team
    if (game.picture(std::chrono::seconds(10))) KeepScreenshot(game, "mission-c2m2-retrieval.png");
  });
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// C2M4 in the real game, its own platoon in play as scripts/run-game puts it, steered by the big
// map and the game's log: the team walks near the air strip's hole and both launchers shell the
// ground under it until it blows up; back at the landing the first dialogue ends and Ferrand's
// ship lands where the log says he waits, and the team walks up to him; the engineer, in the team,
// crosses the generator; Ferrand, whose walk the team report follows, is led to the comms station
// and then to the first farm's beacon, where he meets its settlers a minute later. Once the log
// says their farm is done, the view from behind the team, zoomed out, shows the dome that was not
// there when he came: far more of the top of the picture is its pale shell. Once the team has
// landed, the game's clock goes on a quarter of a second a picture, a second while the hole rises. With VANTORIA_SCREENSHOTS
// naming a folder, the domed farm is kept there as mission-c2m4-dome.png.
TEST_F(PlayerTest, C2M4IsPlayedByTheBigMapUntilTheFirstFarmsDomeRises) {
  constexpr double kMapUnits = 1280.0 / kBigMapSide;  // world units a pixel of the big map
  // The dam's sites by their cells (tools/mkcontent/c2m4.cpp).
  const auto cell = [](int col, int row) {
    return CellMiddle(VNMKCONTENT_DAM_X, VNMKCONTENT_DAM_Y, VNMKCONTENT_DAM_CELL_SIDE, col, row);
  };
  const Where hole = cell(13, 9), landing = cell(17, 9), generator = cell(16, 11),
              comms = cell(20, 7), beacon = cell(20, 9);
  PutInPlay("C2M4");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  SteppedPictures steps{game};
  const auto waitLog = [&](const std::string& sign, int most) { steps.WaitLog(sign, 1, most, [](int) {}); };
  // A click on the big map at the world's point.
  const auto mapClick = [&](Where at) {
    ClickPicture(game, kWindow, kBigMapLeft + int(std::lround(at.x / kMapUnits)),
                 kBigMapTop + kBigMapSide - int(std::lround(at.y / kMapUnits)));
  };
  const auto walkTeam = [&](Where to) {
    Tap(game, KOINPUT_KEY_BACKQUOTE);
    mapClick(to);
  };
  waitLog("C2M4: drop ship landed", 200);
  if (HasFatalFailure()) return;
  steps.After(30);
  for (int i = 0; i < 4 && BigMapBlips(*steps.shown) == 0; ++i) {
    Tap(game, KOINPUT_KEY_F10);
    steps.After(1);
  }
  if (HasFatalFailure()) return;
  // Near the hole until it has risen out of the ground, then the launchers at it.
  walkTeam({hole.x + 20, hole.y - 13});
  game.send("step 1000");
  waitLog(" is open", 40);
  game.send("step 100");
  if (HasFatalFailure()) return;
  const std::string holeDown = EventSign(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED) + ", p1 5,";
  for (int i = 0; i < 12 && game.log().find(holeDown) == std::string::npos && !HasFatalFailure(); ++i) {
    Tap(game, KOINPUT_KEY_BACKQUOTE);
    Tap(game, KOINPUT_KEY_F);
    mapClick(hole);
    steps.After(20);
  }
  ASSERT_NE(game.log().find(holeDown), std::string::npos) << "the hole stands\n" << game.log();
  walkTeam(landing);
  game.send("step 250");
  waitLog("C2M4: HUD \"Bring Ferrand", 60);
  waitLog("C2M4: Ferrand (unit ", 60);
  if (HasFatalFailure()) return;
  unsigned ferrand = 0;
  Where waits{};
  {
    const std::string log = game.log();
    ASSERT_EQ(std::sscanf(log.c_str() + log.find("C2M4: Ferrand (unit "), "C2M4: Ferrand (unit %u) waits at (%lf, %lf)",
                          &ferrand, &waits.x, &waits.y),
              3)
        << log;
  }
  walkTeam(waits);
  waitLog("C2M4: HUD \"Get an engineer", 60);
  walkTeam(generator);
  waitLog("C2M4: HUD \"Take Ferrand", 60);
  if (HasFatalFailure()) return;
  // Ferrand walks slowly behind the team: once he stands, the next click puts him nearer.
  const auto lead = [&](Where to, double reach) {
    Where click = to;
    for (int order = 0; order < 4; ++order) {
      walkTeam(click);
      Where was{-1, -1}, at = ReadTeamReport(game.log()).last[ferrand];
      for (int i = 0; i < 30 && Distance(at, to) >= reach && Distance(was, at) > 0.5; ++i) {
        steps.After(20);
        if (HasFatalFailure()) return;
        was = at;
        at = ReadTeamReport(game.log()).last[ferrand];
      }
      if (Distance(at, to) < reach) return;
      click = {click.x + to.x - at.x, click.y + to.y - at.y};
    }
    ADD_FAILURE() << "Ferrand never came near (" << to.x << ", " << to.y << ")\n" << game.log();
  };
  lead(comms, 8.0);
  if (HasFatalFailure()) return;
  waitLog("C2M4: HUD \"Every farm", 60);
  lead(beacon, 15.0);
  if (HasFatalFailure()) return;
  // The farm's place seen from behind the team, zoomed out, a minute before its settlers land.
  const auto look = [&] {
    for (int i = 0; i < 3; ++i) Tap(game, KOINPUT_KEY_PAD_MINUS);
    Tap(game, KOINPUT_KEY_PAD_2);
    steps.After(10);
  };
  // The dome's pale shell above the team, clear of the maps.
  const auto pale = [&] { return CountColour(*steps.shown, 0, 0, kBigMapLeft - 10, 100, {255, 255, 255}, 60); };
  look();
  if (HasFatalFailure()) return;
  const int before = pale();
  waitLog("C2M4: HUD \"Meet the first", 100);
  waitLog("C2M4: Farm 3 disabled", 60);
  if (HasFatalFailure()) return;
  look();
  if (HasFatalFailure()) return;
  const int after = pale();
  KeepScreenshot(game, "mission-c2m4-dome.png");
  EXPECT_GT(after, before + 100) << "no dome over the first farm: " << before << " pale pixels before, "
                                 << after << " after\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The oil field C2M2 played with its script, its own platoon in play, without a sound device:
// once the drop ship has gone, the whole team, picked with `, shells the ground beside it, F and
// a click on the big map, until its grenadier's launcher is out of shells and F is refused. That refusal shows on the HUD's line in
// words, and the click after it is the refused order's: it is refused again and nobody walks to
// it, as the move it once became walked the whole team.
TEST_F(PlayerTest, InTheOilFieldLaunchersOutOfShellsAreRefusedOnTheHudAndTheClickMovesNobody) {
  PutInPlay("C2M2");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  const std::string kLanded = "Scripted Sequence [c2m2_DropShip] dying.", kReport = "MISSCONT: strike team unit ",
                    kRefused = "HUD: artillery refused";
  // A second of the game's time, read through a mark and not a picture.
  const auto second = [&] {
    game.playFrames(4, 250);
    ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
  };
  for (int i = 0; i < 120 && Count(game.log(), kLanded) == 0 && !HasFatalFailure(); ++i) second();
  ASSERT_GT(Count(game.log(), kLanded), 0u) << game.log();
  ASSERT_GT(Count(game.log(), kReport), 0u) << game.log();
  // The bars leave over the game's next seconds, and only then do the maps come back.
  bool barsGone = false;
  for (int i = 0; i < 10 && !barsGone && !HasFatalFailure(); ++i) {
    second();
    const std::optional<Picture> seen = game.pictureAfter(1, std::chrono::seconds(10));
    ASSERT_TRUE(seen) << game.log();
    barsGone = TopBarGone(*seen);
  }
  ASSERT_TRUE(barsGone) << "the bars stayed once the drop ship had gone\n" << game.log();
  BringUpBigMap(game);
  if (HasFatalFailure()) return;
  Where centre{0, 0};
  const TeamReport landed = ReadTeamReport(game.log());
  for (const auto& [id, at] : landed.last) centre = {centre.x + at.x / landed.last.size(), centre.y + at.y / landed.last.size()};
  // Within the launcher's reach and clear of its blast; and the ground the team stands on.
  const Where shelled{centre.x - 15, centre.y - 20}, walk{centre.x + 16, centre.y};
  std::optional<Picture> shown = game.pictureAfter(1, std::chrono::seconds(10));
  ASSERT_TRUE(shown) << game.log();
  const std::vector<int> quiet = HudLineText(*shown);
  for (int volley = 0; volley < 20 && Count(game.log(), kRefused) == 0 && !HasFatalFailure(); ++volley) {
    Tap(game, KOINPUT_KEY_BACKQUOTE);
    Tap(game, KOINPUT_KEY_F);
    // The HUD takes the key in its next step.
    Step(game, "frame");
    if (Count(game.log(), kRefused) > 0) break;
    ClickBigMap(game, shelled, kFieldMapScale);
    for (int s = 0; s < 3; ++s) second();
  }
  ASSERT_EQ(Count(game.log(), kRefused), 1u) << "the launchers never ran dry\n" << game.log();
  shown = game.pictureAfter(1, std::chrono::seconds(10));
  ASSERT_TRUE(shown) << game.log();
  const std::vector<int> refusedF = HudLineText(*shown);
  EXPECT_FALSE(refusedF.empty()) << "no words on the HUD for the refused F";
  EXPECT_NE(refusedF, quiet) << "the HUD's line did not change for the refused F";
  const TeamReport before = ReadTeamReport(game.log());
  ClickBigMap(game, walk, kFieldMapScale);
  // The refusal's words stay on the HUD for a few seconds of the game's time: read at once.
  for (int i = 0; i < 20 && Count(game.log(), kRefused) < 2 && !HasFatalFailure(); ++i)
    ASSERT_TRUE(game.presentedAfter(1, std::chrono::seconds(10))) << game.log();
  EXPECT_EQ(Count(game.log(), kRefused), 2u) << "the click after the refused F was not refused\n" << game.log();
  shown = game.pictureAfter(1, std::chrono::seconds(10));
  ASSERT_TRUE(shown) << game.log();
  EXPECT_NE(HudLineText(*shown), quiet) << "no words on the HUD for the refused click";
  // Four seconds on, nobody has walked to it.
  for (int s = 0; s < 4; ++s) second();
  if (HasFatalFailure()) return;
  const TeamReport after = ReadTeamReport(game.log());
  for (const auto& [id, at] : before.last)
    EXPECT_LT(Distance(at, after.last.at(id)), 1.0) << "unit " << id << " walked off the refused click\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

}  // namespace VN_UNITY_ID
