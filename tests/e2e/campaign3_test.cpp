// The third campaign's missions played in the real game, and the end game's credits.
#include <set>

#include "tests/e2e/player.h"
#include "tools/mkcontent/c3m2.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

using namespace vne2e;

// A bug's blip on the maps.
constexpr std::array<int, 3> kBugBlip{255, 0, 0};
// The portraits of a squad's row lie this far apart.
constexpr int kPortraitStep = 40;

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
  // Small steps of the game's clock: the opening lasts 12 s of it. The game draws only the
  // pictures the case asks for, so that its time goes on by a step a look however long each look
  // takes: running free, a game that draws faster than the case reads passed the lit moment under
  // the bars between two looks.
  game.holdFrames(true);
  game.send("step 40");
  std::optional<Picture> shown;
  const auto picture = [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  };
  const bool bars = LookUntilOpening(game, picture, shown, [](const Picture& p) {
    return BothBarsUp(p) && MiddleDrawn(p) && LitShare(p) > 0.3 && GroundDrawn(p);
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(bars) << "no bars over a lit opening\n" << game.log();
  KeepScreenshot(game, "mission-c3m1-opening.png");
  // The rest of the opening in larger steps: up to 30 s of the game's time.
  game.send("step 100");
  const std::vector<int> line = HudLineOnceTheBarsGo(picture, shown, 300);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(line.empty()) << "no HUD line once the bars went\n" << game.log();
  EXPECT_NE(game.log().find("C3M1: HUD \"Set off the nova bomb"), std::string::npos) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The islands' big map: the ground is 1,280 units a side.
constexpr double kIsleMapScale = BigMapScale(1280.0);
Where IslePlace(VNMKCONTENT_ISLE_PLACE p) {
  const VNMKCONTENT_ISLE_POINT at = VNMKCONTENT_IslePoint(p);
  return {at.x, at.y};
}

// C3M2 from Launch to its win, its own platoon in play, as a player plays it who reads the
// briefing, the HUD, the big map and the game's log: the drop ship sets the team down on the
// first island and the HUD asks for the gongs and the islands, and later names the gongs left.
// Each island in turn, clicks on the big map send the team at the island's Cortex until it is
// down; then ` and X set the whole team
// aggressive, so that it fires on the ten chariots, and once they are down ` and C set it normal
// again (an aggressive soldier stops to fire at whatever he sees); then to the temple,
// where the gong rings, then onto the pad onward, where a click on its magenta pole, found on the
// picture, sends everybody to the next island. Once the third island is clear the HUD says so
// and its pad home is on: the team crosses by it but for one soldier, picked by his portrait and
// walked a cell off the pad first, whom the HUD names as left behind on the third island. The
// others walk up beside the retrieval zone, call the boat with Ctrl+R and walk in; the boat waits
// for him, and the HUD names him again. He crosses alone and walks in: won. The lieutenant stands
// throughout. With
// VANTORIA_SCREENSHOTS naming a folder, the landed team is kept there as
// mission-c3m2-islands.png and the team crossed to the second island as
// mission-c3m2-teleported.png.
TEST_F(PlayerTest, C3M2IsPlayedFromLaunchToItsWinIslandByIsland) {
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
  // Looked for over two minutes of the game's time, however slowly a loaded machine draws it.
  constexpr char kWaiting[] = "C3M2 Changed State [VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD]";
  for (int i = 0; i < 120 && game.log().find(kWaiting) == std::string::npos; ++i)
    ASSERT_TRUE(game.pictureAfter(20, std::chrono::minutes(1))) << game.log();
  ASSERT_NE(game.log().find(kWaiting), std::string::npos) << game.log();
  EXPECT_NE(game.log().find("C3M2: HUD \"Ring the gongs and clear the islands.\""), std::string::npos);
  KeepScreenshot(game, "mission-c3m2-islands.png");
  game.send("step 100");
  SteppedPictures steps{game};
  // Half a second of the game at a time, no picture read, until `met`, with what the case does
  // before each.
  const auto waitFor = [&](auto met, int most, auto each) {
    for (int i = 0; i < most && !met(); ++i) {
      each(i);
      if (HasFatalFailure()) return false;
      for (int frame = 0; frame < 5; ++frame) game.send("frame");
      if (!game.presented(std::chrono::seconds(30))) {
        ADD_FAILURE() << "the game stopped\n" << game.log();
        return false;
      }
    }
    return met();
  };
  const auto kills = [&](int type) {
    const std::string sign = EventSign(SGM_VN_MISSCONT_EVENT_BUG_KILLED) + ", p1 ";
    const std::string tail = ", p2 " + std::to_string(type) + "\n";
    const std::string log = game.log();
    size_t n = 0;
    for (size_t at = log.find(sign); at != std::string::npos; at = log.find(sign, at + 1)) {
      const size_t end = log.find('\n', at);
      if (end != std::string::npos && log.compare(end + 1 - tail.size(), tail.size(), tail) == 0) ++n;
    }
    return n;
  };
  const std::string mapClick = "TACTMAP: big map click at";
  // The whole team to a place by a click on the big map; a click the big map did not take is
  // followed by F10, which brings the next map.
  // A soldier kept apart leaves the selection first, by Ctrl and a click on his portrait; the
  // others close up in the first formation (F1), which keeps a soldier from standing past a pad's
  // pole.
  const int kApartPortraitX = kFirstPortraitX + kPortraitStep;
  constexpr int32_t kFirstFormationKey = 59;  // F1
  const auto sendTeam = [&](Where at, bool apart = false) {
    const size_t before = Count(game.log(), mapClick);
    Tap(game, KOINPUT_KEY_BACKQUOTE);
    if (apart) {
      HoldKey(game, KOINPUT_KEY_LCTRL);
      ClickPortrait(game, kApartPortraitX, kPortraitRowY);
      ReleaseKey(game, KOINPUT_KEY_LCTRL);
      Tap(game, kFirstFormationKey);
    }
    ClickBigMap(game, at, kIsleMapScale);
    if (Count(game.log(), mapClick) == before) Tap(game, KOINPUT_KEY_F10);
  };
  // Every soldier the log last placed, but those skipped, stands within that much of the place,
  // or of the other place when given, and some of them by the first.
  const auto teamBy = [&](Where at, double reach, std::optional<Where> or_ = {},
                          const std::set<unsigned>& skip = {}) {
    const TeamReport report = ReadTeamReport(game.log());
    bool some = false;
    for (const auto& [id, place] : report.last) {
      if (skip.count(id)) continue;
      const bool by = Distance(place, at) <= reach;
      if (!by && !(or_ && Distance(place, *or_) <= reach)) return false;
      some = some || by;
    }
    return some;
  };
  // ` and a key set the whole team's engagement: X aggressive, C normal.
  const auto engage = [&](int32_t key) {
    Tap(game, KOINPUT_KEY_BACKQUOTE);
    Tap(game, key);
  };
  BringUpBigMap(game);
  if (HasFatalFailure()) return;
  // The Cortexes show on the big map as violet marks of their own among the bugs' red dots; the
  // map hides while a talking head speaks.
  constexpr std::array<int, 3> kCortexMark{0xa8, 0x00, 0xff};
  const auto cortexMarked = [&] {
    return CountColour(*steps.shown, kBigMapLeft, kBigMapTop, kBigMapLeft + kBigMapSide,
                       kBigMapTop + kBigMapSide, kCortexMark, 40) > 0;
  };
  for (int look = 0; look < 20 && (look == 0 || !cortexMarked()); ++look) {
    steps.After(5);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(cortexMarked()) << "no Cortex's mark on the big map";
  // The magenta pole by the cyan slab in the last picture: the middle of the magenta pixels
  // within 150 pixels of the slab's middle (a rung gong's marker is magenta too).
  const auto findPole = [&](Point* out) {
    const Picture& p = *steps.shown;
    const auto middle = [&](auto is, std::optional<Point> near) -> std::optional<Point> {
      double sx = 0, sy = 0;
      int n = 0;
      for (int y = 0; y < kHudTop; ++y)
        for (int x = 0; x < kBigMapLeft - 4; ++x)
          if (is(Pixel(p, x, y)) && (!near || std::hypot(x - near->x, y - near->y) < 150)) sx += x, sy += y, ++n;
      if (n < 4) return std::nullopt;
      return Point{sx / n, sy / n};
    };
    const auto slab = middle([](const uint8_t* c) { return c[0] < 60 && c[1] > 200 && c[2] > 200; }, {});
    if (!slab) return false;
    const auto pole = middle([](const uint8_t* c) { return c[0] > 200 && c[1] < 80 && c[2] > 200; }, slab);
    if (!pole) return false;
    *out = *pole;
    return true;
  };
  // Within a pad's cell: its corners lie this far from its middle.
  constexpr double kCellReach = VNMKCONTENT_ISLE_CELL_SIDE * 0.71;
  constexpr double kHalfCell = VNMKCONTENT_ISLE_CELL_SIDE / 2 - 1;
  // The cell beside the pad on the side of the island's temple, and the soldiers the log last
  // placed within a cell's reach of it.
  const auto asideOf = [](VNMKCONTENT_ISLE_PLACE pad) {
    const Where near = IslePlace(pad), temple = IslePlace(VNMKCONTENT_ISLE_TEMPLES[pad.isle]);
    const double d = Distance(near, temple);
    return Where{near.x + (temple.x - near.x) / d * VNMKCONTENT_ISLE_CELL_SIDE,
                 near.y + (temple.y - near.y) / d * VNMKCONTENT_ISLE_CELL_SIDE};
  };
  const auto standingBy = [&](Where at) {
    std::set<unsigned> ids;
    for (const auto& [id, place] : ReadTeamReport(game.log()).last)
      if (Distance(place, at) <= kCellReach) ids.insert(id);
    return ids;
  };
  // The whole team onto the pad and a click on its magenta pole, until the far pad has them all:
  // all but the soldiers skipped; and when one is kept apart where he stands, beside the pad, the
  // soldier of the second portrait is left out of the orders, and he alone stays there.
  const auto cross = [&](const char* pad, VNMKCONTENT_ISLE_PLACE from, VNMKCONTENT_ISLE_PLACE to,
                         std::set<unsigned> skip = {}, std::optional<Where> apart = {}) {
    const std::string sent = std::string("[TELEPORTER] ") + pad + " sends ";
    const Where near = IslePlace(from), far = IslePlace(to);
    const std::set<unsigned> given = skip;
    // The soldiers skipped, and the one kept apart while he is the only one beside the pad.
    const auto skipped = [&] {
      skip = given;
      if (!apart) return true;
      const std::set<unsigned> by = standingBy(*apart);
      skip.insert(by.begin(), by.end());
      return by.size() == 1;
    };
    const auto over = [&] { return skipped() && teamBy(far, kCellReach, {}, skip); };
    for (int attempt = 0; attempt < 6 && !over(); ++attempt) {
      // Every soldier still on this island in the pad's cell, and standing: one of the ranks
      // left beside it is sent again with the others, the middle shifted from side to side. A
      // soldier still walking in as the pole is clicked is left behind by the pad.
      std::map<unsigned, Where> was;
      const auto inCell = [&] {
        const TeamReport report = ReadTeamReport(game.log());
        bool still = was.size() == report.last.size();
        for (const auto& [id, place] : report.last)
          still = still && was.count(id) && Distance(was.at(id), place) < 0.1;
        was = report.last;
        if (!still || !skipped()) return false;
        for (const auto& [id, place] : report.last)
          if (!skip.count(id) && (std::abs(place.x - near.x) > kHalfCell || std::abs(place.y - near.y) > kHalfCell) &&
              Distance(place, far) > kCellReach)
            return false;
        return !report.last.empty();
      };
      waitFor(inCell, 40, [&](int i) {
        constexpr double kShift[] = {0, 6, -6, 0};
        if (i % 10 == 0) sendTeam({near.x + kShift[i / 10 % 4], near.y}, apart.has_value());
      });
      if (HasFatalFailure()) return;
      // The view to the team, from above and drawn back: the slab and the pole's top in it.
      // Space brings the next group, where some of the team crossed already.
      Point pole{};
      bool seen = false;
      for (int group = 0; group < 6 && !seen; ++group) {
        Tap(game, KOINPUT_KEY_SPACE);
        Tap(game, KOINPUT_KEY_PAD_5);
        // Each group looked at from further back: a lone soldier's view is drawn in close.
        for (int out = 0; out < 2 + group; ++out) Tap(game, KOINPUT_KEY_PAD_MINUS);
        steps.After(5);
        if (HasFatalFailure()) return;
        seen = findPole(&pole);
      }
      if (!seen) continue;
      const size_t before = Count(game.log(), sent);
      ClickPicture(game, kWindow, int(pole.x), int(pole.y));
      waitFor([&] { return Count(game.log(), sent) > before; }, 10, [](int) {});
      waitFor(over, 8, [](int) {});
      if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(over()) << "the team did not cross by " << pad << "\n" << game.log();
  };
  constexpr VNMKCONTENT_ISLE_PLACE kArrivals[] = {{1, 0, 2}, {2, 4, 2}, {0, 2, 0}};
  constexpr const char* kPads[] = {"TP3", "TP6", "TP9"};
  for (int isle = 0; isle < VNMKCONTENT_ISLES; ++isle) {
    if (isle > 0) cross(kPads[isle - 1], VNMKCONTENT_ISLE_ONWARD_PADS[isle - 1], kArrivals[isle - 1]);
    if (HasFatalFailure()) return;
    if (isle == 1) KeepScreenshot(game, "mission-c3m2-teleported.png");
    const Where cortex = IslePlace(VNMKCONTENT_ISLE_CORTEX_CELLS[isle]);
    EXPECT_TRUE(waitFor([&] { return kills(VN_UNIT_TYPE_BUG_CORTEX) > size_t(isle); }, 240,
                        [&](int i) { if (i % 12 == 0) sendTeam(cortex); }))
        << "island " << isle + 1 << ": the Cortex stands\n" << game.log();
    if (HasFatalFailure()) return;
    engage(KOINPUT_KEY_X);
    const size_t chariots = 10 * (isle + 1);
    EXPECT_TRUE(waitFor([&] { return kills(VN_UNIT_TYPE_BUG_CHARIOT) >= chariots; }, 120,
                        [&](int i) { if (i % 12 == 0) sendTeam(cortex); }))
        << "island " << isle + 1 << ": a chariot stands\n" << game.log();
    if (HasFatalFailure()) return;
    engage(KOINPUT_KEY_C);
    const std::string gong = "C3M2: gong " + std::to_string(isle + 1) + " rings";
    const Where temple = IslePlace(VNMKCONTENT_ISLE_TEMPLES[isle]);
    EXPECT_TRUE(waitFor([&] { return game.log().find(gong) != std::string::npos; }, 60,
                        [&](int i) { if (i % 12 == 0) sendTeam(temple); }))
        << "no gong rang on island " << isle + 1 << "\n" << game.log();
    if (HasFatalFailure()) return;
    // The HUD's line names the gongs still to ring.
    constexpr const char* kGongsLeft[] = {"\"Gongs to ring: 2, 3.", "\"Gongs to ring: 3."};
    if (isle < 2) {
      const std::string left = std::string("C3M2: HUD ") + kGongsLeft[isle];
      EXPECT_TRUE(waitFor([&] { return game.log().find(left) != std::string::npos; }, 4, [](int) {}))
          << left << "\n" << game.log();
    }
  }
  ASSERT_EQ(game.log().find(kLieutenantFell), std::string::npos)
      << "the lieutenant fell\n" << FightLog(game.log(), kLieutenantFell);
  constexpr char kClear[] = "C3M2 Changed State [VN_C3M2_STATE_WAIT_RETRIEVAL_LAND]";
  ASSERT_TRUE(waitFor([&] { return game.log().find(kClear) != std::string::npos; }, 60, [](int) {}))
      << "bugs left on the islands\n" << game.log();
  EXPECT_NE(game.log().find("C3M2: HUD \"The islands are clear"), std::string::npos) << game.log();
  // Over the message line, which the retrieval zone takes for its own line as it closes.
  EXPECT_NE(game.log().find("C3M2: HUD \"The islands are clear: call the retrieval boat.\" for 6 s"),
            std::string::npos)
      << game.log();
  // Home by the pad the gongs opened, one soldier stepped aside before the pole's click: the pad
  // leaves him on the third island, and the HUD names him and says where.
  const Where aside = asideOf(VNMKCONTENT_ISLE_ONWARD_PADS[2]);
  ASSERT_TRUE(waitFor([&] { return teamBy(aside, kCellReach); }, 60, [&](int i) { if (i % 12 == 0) sendTeam(aside); }))
      << "the team never gathered beside the pad\n" << game.log();
  cross(kPads[2], VNMKCONTENT_ISLE_ONWARD_PADS[2], kArrivals[2], {}, aside);
  if (HasFatalFailure()) return;
  const std::set<unsigned> left = standingBy(aside);
  ASSERT_EQ(left.size(), 1u) << game.log();
  const std::optional<unsigned> stays = *left.begin();
  EXPECT_NE(game.log().find("[TELEPORTER] TP9 leaves unit " + std::to_string(*stays) + " behind"),
            std::string::npos)
      << game.log();
  // The HUD's first line of that head names soldiers on the third island, him last; with `alone`
  // him only. A timed line's trace goes on after its text with its seconds.
  const auto hudNames = [&](const std::string& head, bool alone) {
    const std::string log = game.log(), sign = "C3M2: HUD \"" + head + " ", tail = " (island 3).\"";
    const size_t at = log.find(sign), end = at == std::string::npos ? at : log.find('\n', at);
    const size_t close = end == std::string::npos ? end : log.find(tail, at + sign.size());
    return close < end && (close + tail.size() == end || log.compare(close + tail.size(), 4, " for") == 0) &&
           (!alone || log.find(',', at) > close);
  };
  EXPECT_TRUE(hudNames("Left behind by the pad:", false)) << game.log();
  // Beside the zone, north of it, the lieutenant near and nobody inside: Ctrl+R calls the boat;
  // once it is down, a click on the zone walks everybody in.
  const Where zone = IslePlace(VNMKCONTENT_ISLE_RZONE);
  const Where beside{zone.x, zone.y + VNMKCONTENT_ISLE_CELL_SIDE};
  const auto said = [&](const char* sign) { return [&game, sign] { return game.log().find(sign) != std::string::npos; }; };
  const auto zoneOccupied = [&] {
    const std::string& log = game.log();
    const size_t last = log.rfind("MISSCONT: retrieval zone ");
    return last != std::string::npos && log.compare(last, 27, "MISSCONT: retrieval zone 2:") == 0;
  };
  ASSERT_TRUE(waitFor(said("MISSCONT: retrieval zone 3:"), 80, [&](int i) { if (i % 12 == 0) sendTeam(beside, true); }))
      << "the team never stood beside the zone\n" << game.log();
  ASSERT_TRUE(waitFor(said("MISSCONT: retrieval zone 4:"), 80, [&](int i) {
    if (i % 6 != 0) return;
    if (zoneOccupied()) sendTeam(beside, true);
    else TapWith(game, KOINPUT_KEY_LCTRL, KOINPUT_KEY_R);
  })) << "no boat came\n" << game.log();
  ASSERT_TRUE(waitFor(said("MISSCONT: retrieval zone 5:"), 80, [](int) {})) << game.log();
  // Everybody else walks in; the boat waits for him, saying so. He crosses alone and walks in:
  // won.
  ASSERT_TRUE(waitFor([&] { return hudNames("The boat waits for:", true); }, 200,
                      [&](int i) { if (i % 12 == 0) sendTeam(zone, true); }))
      << "the boat waits without a word\n" << game.log();
  EXPECT_EQ(game.log().find("C3M2 Changed State [VN_C3M2_STATE_WAIT_RETRIEVAL_GONE]"), std::string::npos);
  std::set<unsigned> aboard;
  for (const auto& [id, place] : ReadTeamReport(game.log()).last)
    if (id != *stays) aboard.insert(id);
  cross(kPads[2], VNMKCONTENT_ISLE_ONWARD_PADS[2], kArrivals[2], aboard);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor(said("C3M2: won"), 200, [&](int i) { if (i % 12 == 0) sendTeam(zone); }))
      << "the mission was not won\n" << game.log();
  EXPECT_EQ(game.log().find(kLieutenantFell), std::string::npos)
      << "the lieutenant fell\n" << FightLog(game.log(), kLieutenantFell);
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
  // The lieutenant, his bomb, the ground before the team. From the order on the game's clock
  // stands while the case clicks and reads, and goes on by two frames of 40 ms for each picture:
  // however long a loaded machine keeps the case from looking, the last picture before it reads
  // the site's line lies within those two frames of the bomb going off, and the pictures after
  // it lie as far apart in the game's time as on an idle machine.
  const auto played = [&] {
    game.playFrames(2, 40);
    picture();
  };
  const std::string site = "C3M7: site ";
  std::optional<Picture> unbombed;
  // From here the game draws only the pictures the case asks for: none at a millisecond's step
  // while it clicks and reads, however long that takes.
  game.holdFrames(true);
  for (int attempt = 0; attempt < 3 && game.log().find("C3M7: a bomb") == std::string::npos &&
                        game.log().find(site) == std::string::npos && !HasFatalFailure();
       ++attempt) {
    game.send("step 1");
    PickLieutenant(game);
    ClickPicture(game, kWindow, kBombButtonX, kBombButtonY);
    ClickPicture(game, kWindow, kGroundX, kGroundY);
    // Ten seconds of play: he walks there, sets it, and it goes off.
    for (int i = 0; i < 250 && game.log().find(site) == std::string::npos; ++i) {
      unbombed = shown;
      played();
    }
  }
  if (HasFatalFailure()) return;
  ASSERT_NE(game.log().find(site), std::string::npos) << "no bomb went off at a site\n" << game.log();
  // The blast in the pictures that follow, against the picture as the bomb went off, the last
  // one before the line (one taken after may show it already): from one paced picture to the
  // next a growing blast changes less than it does in all.
  int most = 0;
  const Picture atSite = *unbombed;
  for (int i = 0; i < 25; ++i) {
    played();
    if (HasFatalFailure()) return;
    most = std::max(most, ChangedPixels(atSite, *shown));
  }
  EXPECT_GE(most, 2000) << "the blast did not show\n" << game.log();
  KeepScreenshot(game, "mission-c3m7-novabomb.png");
  const std::vector<int> after = HudLineText(*shown);
  EXPECT_FALSE(after.empty()) << "no HUD line after the blast";
  EXPECT_NE(after, before) << "the HUD's line did not change with the site";
  EXPECT_NE(game.log().find("C3M7: HUD \"Sites left: 5 to bomb\""), std::string::npos)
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
  for (const Game::Deadline end(game, std::chrono::seconds(90)); !end.over();) {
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
  for (const Game::Deadline end(game, std::chrono::seconds(120)); !end.over() && !seen;) {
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
