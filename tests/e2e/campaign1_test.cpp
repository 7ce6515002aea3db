// The first campaign's missions played in the real game: the drill course, the capture exercise,
// the hopper mission, the Cortex mission's landing and its failed panel, and the convoy.
#include "missions/scripts/c1m1a.h"
#include "tests/e2e/player.h"

namespace VN_UNITY_ID {

using namespace vne2e;

// How often `what` stands in `text`.
int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The talking-head panel as it shows under the top bar, at the top right: its portrait in the
// plate's corner, a round face of one colour on a dark ground, and its subtitle, light blue text
// right-aligned over the plate's bottom, whose width tells a sentence from a code of a few
// characters.
struct TalkingHeadRead {
  bool head = false, words = false;
};
TalkingHeadRead ReadTalkingHead(const Picture& p) {
  constexpr int kBar = 64, kPlateW = 256, kPortrait = 32, kSubtitleY = kBar + 56;
  const int left = kPictureWidth - kPlateW;
  TalkingHeadRead r;
  const uint8_t* centre = Pixel(p, left + kPortraitSide / 2, kBar + kPortraitSide / 2);
  const std::array<int, 3> face{centre[0], centre[1], centre[2]};
  const int faced = CountColour(p, left, kBar, left + kPortrait, kBar + kPortrait, face, 12);
  const uint8_t* corner = Pixel(p, left + 3, kBar + 3);
  r.head = std::max({face[0], face[1], face[2]}) > 80 && faced > kPortrait * kPortrait / 3 &&
           faced < kPortrait * kPortrait * 3 / 4 && std::max({corner[0], corner[1], corner[2]}) < 60;
  int from = kPictureWidth, to = -1;
  for (int y = kSubtitleY; y < kSubtitleY + 16; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      const uint8_t* c = Pixel(p, x, y);
      if (c[2] > 200 && c[1] > 180 && c[0] > 150 && c[0] < c[2]) from = std::min(from, x), to = std::max(to, x);
    }
  r.words = to - from > 150;
  return r;
}

// The drill course's stations walked and its orders obeyed by mouse and keys, every wait on the
// game's log: the script's HUD lines ("C1M1A: HUD \"...\"", in the words of the game's locale
// file), the strike team's places and the big map's state.
class DrillCourseTest : public PlayerTest {
 protected:
  // How the course is played: the Freeze key at the first freeze station, or standing there.
  struct Way {
    bool freezeKeyAtFirst;
  };

  void SetCadet(unsigned cadet) { cadet_ = cadet; }

  // The words of the locale line as the game reads them from the content.
  std::string LineWords(int32_t number) {
    const std::string text = vntest::readFile(dir.file("Locale/LocaleData.eng"));
    const std::string key = "\nline" + std::to_string(number) + "=";
    const size_t at = text.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size(), end = text.find_first_of("\r\n", from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }

  // The script shows the line after everything awaited before it.
  void AwaitLine(Game& game, int32_t number, const char* what) {
    const std::string sign = "C1M1A: HUD \"" + LineWords(number) + "\"\n";
    const auto said = [&] { return game.log().find(sign, mark_) != std::string::npos; };
    for (const Game::Deadline end(game, std::chrono::seconds(120)); !end.over() && !said();)
      ASSERT_TRUE(game.presented(std::chrono::seconds(30))) << game.log();
    ASSERT_TRUE(said()) << "no line " << number << " " << what << "\n" << game.log();
    mark_ = game.log().find(sign, mark_) + sign.size();
  }

  Where CadetAt(Game& game) { return ReadTeamReport(game.log()).last[cadet_]; }

  bool InCell(Where w, int col, int row) const {
    const VNMKCONTENT_COURSE& c = VNMKCONTENT_DRILL_COURSE;
    return w.x >= c.x + col * c.cell && w.x < c.x + (col + 1) * c.cell && w.y >= c.y + row * c.cell &&
           w.y < c.y + (row + 1) * c.cell;
  }

  // Big map clicks on the cell until the cadet stands in it (or `over` says the walk is done):
  // the map comes back by F10 when the instructor's voice or a scene took it, and a walk cut
  // short is clicked again.
  template <typename Over>
  void WalkTo(Game& game, int col, int row, const char* what, Over over) {
    const VNMKCONTENT_COURSE& c = VNMKCONTENT_DRILL_COURSE;
    constexpr double kMapScale = BigMapScale(128.0 * VNMKCONTENT_DRILL_CELL / 100);
    const auto there = [&] { return over() || InCell(CadetAt(game), col, row); };
    for (int tries = 0; tries < 15 && !there(); ++tries) {
      if (!BigMapTakesClicks(game.log())) BringUpBigMap(game);
      if (HasFatalFailure() || there()) return;
      ClickBigMap(game, CellMiddle(c.x, c.y, c.cell, col, row), kMapScale);
      // The team's places come once a second of the game's time: some looks for them.
      for (int i = 0; i < 10 && !there(); ++i)
        ASSERT_TRUE(game.presentedAfter(8, std::chrono::seconds(30))) << game.log();
    }
    ASSERT_TRUE(there()) << "the cadet did not come to " << what << "\n" << game.log();
  }
  void WalkTo(Game& game, int col, int row, const char* what) {
    WalkTo(game, col, row, what, [] { return false; });
  }

  // From the first station to the last: each freeze order met and each code word's stance
  // taken, the worker bug killed and the last station reached. Returns once the course is won.
  // Each step is a walk to a cell, a line awaited or a key: the course reads as its table.
  void PlayTheCourse(Game& game, Way way) {
    struct Step {
      int col = -1, row = -1;  // a walk there
      int32_t line = 0;        // or a line awaited
      int32_t key = 0;         // or a key pressed
      const char* what = "";
    };
    const Step steps[] = {
        {4, 9, 0, 0, "SS2"},
        {-1, -1, VNC1M1A_LINE_PHASE + VN_C1M1A_WALK, 0, "after the first station"},
        {12, 9, 0, 0, "SS4"},
        {-1, -1, VNC1M1A_LINE_FREEZE[0], 0, "with the order to freeze"},
        {-1, -1, 0, way.freezeKeyAtFirst ? KOINPUT_KEY_S : 0, "freeze"},
        {-1, -1, VNC1M1A_LINE_PHASE + VN_C1M1A_STEALTH, 0, "with the stealth word"},
        {-1, -1, 0, KOINPUT_KEY_V, "stealth"},
        {15, 9, 0, 0, "the corner"},
        {15, 3, 0, 0, "SS5"},
        {-1, -1, VNC1M1A_LINE_FREEZE[1], 0, "with the second order to freeze"},
        {-1, -1, 0, KOINPUT_KEY_S, "freeze"},
        {-1, -1, VNC1M1A_LINE_PHASE + VN_C1M1A_AGGRESSIVE, 0, "with the aggressive word"},
        {-1, -1, 0, KOINPUT_KEY_X, "aggressive"},
        {15, 1, 0, 0, "the south-east corner"},
        {3, 1, 0, 0, "the south-west corner"},
        {3, 3, 0, 0, "SS7"},
        {-1, -1, VNC1M1A_LINE_FREEZE[2], 0, "with the third order to freeze"},
        {-1, -1, 0, KOINPUT_KEY_S, "freeze"},
        {-1, -1, VNC1M1A_LINE_PHASE + VN_C1M1A_BERSERK, 0, "with the berserk word"},
        {-1, -1, 0, KOINPUT_KEY_Z, "berserk"},
        {3, 5, 0, 0, "the arena"},
        {-1, -1, VNC1M1A_LINE_PHASE + VN_C1M1A_FINAL, 0, "with the worker bug dead"},
    };
    mark_ = game.log().size();
    for (const Step& step : steps) {
      if (step.col >= 0) WalkTo(game, step.col, step.row, step.what);
      else if (step.line) AwaitLine(game, step.line, step.what);
      else if (step.key) Tap(game, step.key);
      if (HasFatalFailure()) return;
    }
    // The arrival at the last station wins and ends the mission, which may come before the
    // team's report has the cadet in its cell: no big map to click on after it.
    const auto won = [&] { return game.log().find("C1M1A: won") != std::string::npos; };
    WalkTo(game, 1, 5, "SS8", won);
    if (HasFatalFailure()) return;
    for (const Game::Deadline end(game, std::chrono::seconds(60)); !end.over() && !won();)
      ASSERT_TRUE(game.presented(std::chrono::seconds(30))) << game.log();
    ASSERT_TRUE(won()) << "the course was not won\n" << game.log();
    EXPECT_EQ(game.log().find("C1M1A: HUD \"" + LineWords(VNC1M1A_LINE_START) + "\"", mark_),
              std::string::npos)
        << "a warning restarted the course\n" << game.log();
  }

  // The cadet: the first soldier the strike team's report names, the lieutenant.
  unsigned FindCadet(Game& game) {
    const std::string log = game.log();
    const size_t at = log.find("MISSCONT: strike team unit ");
    unsigned cadet = 0;
    EXPECT_NE(at, std::string::npos) << log;
    if (at != std::string::npos) std::sscanf(log.c_str() + at, "MISSCONT: strike team unit %u", &cadet);
    return cadet;
  }

 private:
  unsigned cadet_ = 0;
  size_t mark_ = 0;
};

// The drill course, C1M1A, with its script, by mouse and keys in the real game: the opening
// flight flies its 14 s under the bars while the instructor welcomes the cadet, his head and his
// subtitle at the top right (kept as mission-c1m1a-instructor.png in the folder that
// VANTORIA_SCREENSHOTS names); the lieutenant's portrait picks the cadet, who walks the course
// alone, "S" freezing him at each order; the last station wins the course, which goes on into
// the debriefing. There the disk is full; the won platoon is kept in play, and saved once there
// is room as the next course is chosen. The game's clock is stepped, a picture a step.
TEST_F(DrillCourseTest, TheDrillCourseIsWonByMouseAndKeysAndGoesOnIntoTheDebriefing) {
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  const auto picture = [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  };

  // The game's clock goes on by steps: the course played as fast as the game draws; the opening
  // flight, the bars over it until they go, in larger steps, for fewer pictures of its 14 s, and
  // only as the case looks, so that the instructor's words cannot pass between two looks.
  game.holdFrames(true);
  game.send("step 200");
  const bool bars = LookUntilOpening(game, picture, shown, TopBarUp);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(bars) << "no bars over the opening flight";
  SetCadet(FindCadet(game));
  // While the bars are up the instructor welcomes the cadet: his head on the talking-head panel
  // at the top right, and his subtitle, the speaker's name in words, not a code.
  bool head = false, words = false, interface = false;
  for (int i = 0; i < 400 && !interface; ++i) {
    picture();
    if (HasFatalFailure()) return;
    if (TopBarUp(*shown)) {
      const TalkingHeadRead read = ReadTalkingHead(*shown);
      if (read.head && read.words && !(head && words)) KeepScreenshot(game, "mission-c1m1a-instructor.png");
      head = head || read.head;
      words = words || read.words;
    }
    interface = TopBarGone(*shown) && !HudLineText(*shown).empty();
  }
  ASSERT_TRUE(interface) << "no HUD line once the bars went\n" << game.log();
  // The flight's two legs, 10 s and 4 s of the game's clock, both flown to their end.
  EXPECT_EQ(Occurrences(game.log(), "MISSCONT: camera flight of 10.0 s landed"), 1) << game.log();
  EXPECT_EQ(Occurrences(game.log(), "MISSCONT: camera flight of 4.0 s landed"), 1) << game.log();
  EXPECT_EQ(Occurrences(game.log(), "MISSCONT: camera flight cut short"), 0) << game.log();
  EXPECT_TRUE(head) << "no instructor's head over the opening flight";
  EXPECT_TRUE(words) << "no subtitle in words over the opening flight";
  game.holdFrames(false);
  game.send("step 40");

  // The cadet alone: the lieutenant's portrait, squad 1's first.
  PickLieutenant(game);
  PlayTheCourse(game, {.freezeKeyAtFirst = true});
  if (HasFatalFailure()) return;
  // Won: the mission screen shows again, on its debriefing, whose panel lies along the bottom.
  WaitForScreen(game, VNTT_FE_MISSION, false, 2);
  if (HasFatalFailure()) return;
  bool debriefing = false;
  for (int i = 0; i < 100 && !debriefing; ++i) {
    picture();
    if (HasFatalFailure()) return;
    debriefing = DebriefingShown(*shown);
  }
  EXPECT_TRUE(debriefing) << "no debriefing panel after the won course\n" << game.log();
  KeepScreenshot(game, "mission-c1m1a-debriefing.png");
  // The debriefing has the screen alone: nothing of the strike team's panel in the top-right
  // corner, where it stands on the mission screen's other pages.
  int panel = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 420; x < kPictureWidth; ++x) {
      const uint8_t* c = Pixel(*shown, x, y);
      panel += c[0] + c[1] + c[2] > 60;
    }
  EXPECT_EQ(panel, 0) << "the strike team's panel lies over the debriefing";
  EXPECT_NE(game.log().find(EventSign(SGM_VN_MISSCONT_EVENT_BUG_KILLED)), std::string::npos) << "no bug died";
  // The disk is full as the debriefing saves: the debriefing says so and its continue leads on
  // with the won platoon in play to the next course's map, which says in red that it is not
  // saved; the map's way back, where the debriefing's continue stood, stays and says what leaving
  // loses. With room again, the mission screen launches once Auto-select has sent the specialists
  // it does not allow to the reserve, and the launch saves the won platoon.
  FullDisk disk(dir.file("platoons"));
  ClickSeenUntil(game,
                 {VNMKCONTENT_DEBRIEF_CONTINUE.x + VNMKCONTENT_DEBRIEF_CONTINUE.w / 2,
                  kPictureHeight - VNMKCONTENT_DEBRIEF_PANEL.h + VNMKCONTENT_DEBRIEF_CONTINUE.y + 14},
                 DebriefingShown, ScreenShows(VNTT_FE_CAMPAIGN));
  if (HasFatalFailure()) return;
  if (disk.mounted()) {
    const auto refusal = [](const Picture& p) { return RefusalRed(p) > 100; };
    EXPECT_NE(game.log().find("it stays in play for the launch's save"), std::string::npos) << game.log();
    ClickSeenUntil(game, {kCampaignMissionX, kCampaignBackY}, refusal, "leaving loses it");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::remove(dir.file("platoons/filler")));
  }
  ClickUntil(game, kWindow,
             {{kCampaignMissionX, kCampaignMissionY}},
             {ScreenShows(VNTT_FE_MISSION)});
  if (HasFatalFailure()) return;
  EXPECT_EQ(Count(game.log(), ScreenShows(VNTT_FE_START)), 1u) << "the map let the won platoon go\n" << game.log();
  AutoSelectAndLaunch(game);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("\" goes into C1M1D"), std::string::npos) << game.log();
  EXPECT_NE(vntest::readFile(dir.file("platoons/inplay.plt")).find("CurrentLevel=\"C1M1D\""), std::string::npos)
      << "the won platoon is not in its file\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The drill course as a player plays it at the game's own pace: no stepped clock, no held
// frames. Nobody's portrait is clicked, so the whole strike team, selected at the landing, walks
// the course in formation with the cadet, and in stealth it waits at the first freeze station
// and walks the way south beside the red targets. At the first freeze the team just stands;
// "S" at the others; "V", "X" and "Z" take each code word's stance. The worker bug dies, the last
// station wins the course, and the debriefing counts the kill.
TEST_F(DrillCourseTest, TheWholeTeamWinsTheDrillCourseAtTheGamesOwnPace) {
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  // The opening flight's second leg lands and the bars go: the HUD is back.
  ASSERT_TRUE(WaitForLog(game, "MISSCONT: camera flight of 4.0 s landed", std::chrono::seconds(120)))
      << game.log();
  SetCadet(FindCadet(game));
  PlayTheCourse(game, {.freezeKeyAtFirst = false});
  if (HasFatalFailure()) return;
  // The debriefing tallies each soldier's kills; the worker bug is one of them.
  const std::string tally = "DEBRIEF: kills";
  ASSERT_TRUE(WaitForLog(game, tally, std::chrono::seconds(120))) << game.log();
  const std::string log = game.log();
  int kills = 0;
  for (size_t at = log.find(tally); at != std::string::npos; at = log.find(tally, at + 1)) {
    int n = 0;
    if (std::sscanf(log.c_str() + at, "DEBRIEF: kills %d", &n) == 1) kills += n;
  }
  EXPECT_GE(kills, 1) << "the worker bug's death is no soldier's kill\n" << log;
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// C1M7 as "scripts/run-game C1M7" leaves it: the opening's camera shots by the ground's south
// edge stand under the cinema bars with the ground drawn between them, not a flat sky over the
// black fog. With VANTORIA_SCREENSHOTS naming a folder, that picture is kept there as
// mission-c1m7-opening.png.
TEST_F(PlayerTest, TheCortexHaulOpensUnderTheBarsOverTheGround) {
  PutInPlay("C1M7");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  // Small steps of the game's clock: the shots last 5 s of it. The game draws only the pictures
  // the case asks for, a step each, so that no shot passes between two looks.
  game.holdFrames(true);
  game.send("step 40");
  std::optional<Picture> shown;
  const bool bars = LookUntilOpening(game, [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  }, shown, [](const Picture& p) { return BothBarsUp(p) && GroundDrawn(p); });
  KeepScreenshot(game, "mission-c1m7-opening.png");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(bars) << "no bars over a drawn opening\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The capture exercise, C1M1C, with its script and its own platoon in play, as "scripts/run-game
// C1M1C" leaves it: the bars stand over the opening flight along the line-up while the
// instructor speaks, then go, and the HUD's line asks for the capture. Then the exercise is
// played to the win: a gunner nets a psycho worker and the capture ship lifts it; a hopper tags a
// trooper sent to the holes, and his portrait shows his dog tag; the launchers shell the open hole
// down, the workers are dead, and the team walks into the retrieval zone: the debriefing. Run
// with VANTORIA_SCREENSHOTS naming a folder, the picture under the bars is kept there as
// mission-c1m1c-opening.png, the tagged trooper's as mission-c1m1c-tagged.png and the
// debriefing as mission-c1m1c-won.png.
TEST_F(PlayerTest, TheCaptureExerciseOpensUnderTheBarsAndThenAsksForACapture) {
  PutInPlay("C1M1C");
  // A known fight on a stepped clock from the start: whether a hopper tags the trooper within
  // the case's looks is then the same in every run, at any load.
  Game game(dir, kWindow, "", kKnownFightCalendar, kGameStepMs);
  EnterMission(game);
  if (HasFatalFailure()) return;
  // The game draws only the pictures the case asks for, a step of its clock each: running free,
  // a game that draws faster than the case reads could pass the opening between two looks.
  game.holdFrames(true);
  game.send("step 40");
  std::optional<Picture> shown;
  const auto picture = [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  };
  const bool bars = LookUntilOpening(game, picture, shown, [](const Picture& p) {
    return TopBarUp(p) && MiddleDrawn(p);
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(bars) << "no bars over the opening\n" << game.log();
  EXPECT_NE(game.log().find("C1M1C: HUD \""), std::string::npos) << "the script showed no line";
  KeepScreenshot(game, "mission-c1m1c-opening.png");
  // The introduction over, the bars go and the HUD's line shows: up to two minutes of the game's.
  game.send("step 200");
  const std::vector<int> line = HudLineOnceTheBarsGo(picture, shown, 600);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(line.empty()) << "no HUD line once the bars went\n" << game.log();
  if (HasFatalFailure()) return;

  // A hopper tags a trooper. The team in stealth holds its fire (` and V). The second gunner,
  // picked by his portrait, walks by a click on the big map to the open hole, whose hoppers come
  // at him, or beside the buried one, which bursts out at him; one touches him, and his portrait
  // shows his dog tag instead of himself. Where he shot them first, he is picked again and sent
  // to the other hole.
  // Pixels a unit: the map shows the whole ground of 128 cells a side.
  constexpr double kMapScale = BigMapScale(128.0 * vnMODELS_TERRAIN_CELL / 100.0);
  constexpr int kTaggedX = 88, kTaggedY = kPortraitRowY;  // slot 2's portrait
  // Just past the open hole, so that his way crosses where its hoppers come out; beside the
  // buried hole, where its burst finds him.
  constexpr Where kHoles[] = {{vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_HOPPER_HOLE_DX + 3,
                               vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_HOPPER_HOLE_DY + 3},
                              {vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_BURST_HOLE_DX + 7,
                               vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_BURST_HOLE_DY + 21}};
  // A quarter of a second a picture: the walks and the wait for the hoppers in few pictures.
  constexpr int kStepMs = 250, kHalfSecond = 2;
  game.send("step " + std::to_string(kStepMs));
  // The game draws only the pictures the case asks for: a step of 250 ms (or a second, on the way
  // to the retrieval) for each picture the case does not read would carry the fight on by how
  // long the machine took over the case's own work.
  game.holdFrames(true);
  SteppedPictures steps{game};
  const auto tap = [&](int32_t key) { Tap(game, key); };
  const auto mapShown = [&] { return BigMapShown(*steps.shown); };
  // A click on the big map at the place, F10 stepping the maps round until it shows.
  const auto clickMap = [&](Where at) {
    for (int i = 0; i < 6 && !mapShown(); ++i) {
      tap(KOINPUT_KEY_F10);
      steps.After(1);
      if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(mapShown()) << "no big map\n" << game.log();
    ClickBigMap(game, at, kMapScale);
  };
  // The dog tag in a portrait: the fallen soldier's tags, the demo's small olive icon in its
  // corner (a capture gun's icon is a brighter ochre).
  constexpr std::array<int, 3> kDogTag{0xbb, 0xbb, 0x55};
  const auto tags = [&](const Picture& p, int x0, int y0) {
    return CountColour(p, x0, y0, x0 + kPortraitSide, y0 + kPortraitSide, kDogTag, 12);
  };
  constexpr int kTagged = 60;  // pixels

  // The capture first: once the open hole's hoppers have come at the line-up and been shot, the
  // first gunner alone in stealth, his capture gun in hand, walks round the open hole by the east
  // towards the psycho workers. Quiet: some hoppers came, none lives, and none has come for a
  // while (the log counts the spawned bugs alive once a second of the game's time); a last one
  // may linger by its hole.
  size_t countsSeen = 0;
  int quietFor = 0;
  const auto hoppersQuiet = [&] {
    const std::vector<int> counts = SpawnedBugCounts(game.log());
    if (counts.empty() || counts.back() > 1) return false;
    quietFor = counts.size() == countsSeen ? quietFor + 1 : 0;
    countsSeen = counts.size();
    return quietFor >= 5;
  };
  for (int i = 0; i < 120 && !hoppersQuiet(); ++i) {
    steps.After(8);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(hoppersQuiet()) << "the open hole's hoppers keep coming\n" << game.log();
  // W swaps the weapon in hand, the keypad's 5 looks down from above, its minus zooms out.
  constexpr int kZoomSteps = 8;
  constexpr int kGunnerX = kTaggedX - 40;  // slot 1's portrait
  tap(KOINPUT_KEY_BACKQUOTE);
  tap(KOINPUT_KEY_V);
  // Standing still, a soldier fires at what his weapon reaches, stealth or not, and the gunner
  // backs away from a worker that comes at him: the team first walks to the grid's far south-west
  // corner, beyond a rifle's reach of wherever he leads the workers.
  constexpr Where kOutOfReach{vnMODELS_TERRAIN_PAD_X - 44, vnMODELS_TERRAIN_PAD_Y - 44};
  clickMap(kOutOfReach);
  if (HasFatalFailure()) return;
  ClickPortrait(game, kGunnerX, kTaggedY);
  tap(KOINPUT_KEY_W);
  // The picked soldier, once he stands near the place, by the log's places.
  const auto walkTo = [&](Where to, double near, int most) {
    clickMap(to);
    for (int i = 0; i < most; ++i) {
      steps.After(4);
      if (HasFatalFailure()) return false;
      for (const auto& [id, at] : ReadTeamReport(game.log()).last)
        if (Distance(at, to) < near) return true;
    }
    return false;
  };
  const Where workers{VNMKCONTENT_CAPTURE_WORKERS[0][0], VNMKCONTENT_CAPTURE_WORKERS[0][1]};
  ASSERT_TRUE(walkTo({172, 104}, 5, 40)) << "the gunner never came round the east\n" << game.log();
  // Soldiers are pale figures and bugs wear chitin, red their strongest channel and blue their
  // weakest: the middle of each group of such pixels (the maps and the HUD aside).
  const auto bodies = [&] {
    constexpr int kCell = 24;
    std::map<std::pair<int, int>, std::pair<Point, int>> cells;
    const Picture& p = *steps.shown;
    for (int y = 0; y < 316; ++y)
      for (int x = 0; x < p.width; ++x) {
        if (x >= kBigMapLeft - 4 && y < kBigMapTop + kBigMapSide + 20) continue;
        const uint8_t* c = Pixel(p, x, y);
        const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
        const bool pale = lo >= 170 && hi - lo <= 20, chitin = c[0] >= c[1] + 12 && c[1] >= c[2] + 8;
        if (!pale && !chitin) continue;
        auto& [sum, n] = cells[{x / kCell, y / kCell}];
        sum.x += x, sum.y += y, ++n;
      }
    std::vector<Point> found;
    for (const auto& [cell, sn] : cells)
      if (sn.second >= 3) found.push_back({sn.first.x / sn.second, sn.first.y / sn.second});
    return found;
  };
  // With an order armed the pointer over a bug it takes is a green cross centred on it; elsewhere
  // a red refusal. With no order armed it is the plain green arrow, which reaches only right of
  // its tip: a click then would walk him off, so green left of the point is asked for too.
  const auto overBug = [&](Point at) {
    constexpr int kReach = 20;
    int green = 0, greenLeft = 0, red = 0;
    const Picture& p = *steps.shown;
    for (int y = std::max(0, int(at.y) - kReach); y < std::min(p.height, int(at.y) + kReach); ++y)
      for (int x = std::max(0, int(at.x) - kReach); x < std::min(p.width, int(at.x) + kReach); ++x) {
        const uint8_t* c = Pixel(p, x, y);
        const bool g = PointerGreen(c);
        green += g;
        greenLeft += g && x < int(at.x) - 3;
        red += c[0] > 200 && c[1] < 80 && c[2] < 80;
      }
    return green > 10 && greenLeft > 2 && red == 0;
  };
  // The body the pointer takes for a bug, the order armed first.
  // Those that have moved since the first look come first: the scenery's pale blocks stand still.
  // The game's clock all but stands while the pointer tries them, a millisecond a picture, and
  // then runs again a step of `runMs` a picture: the bugs do not close in while it looks.
  std::vector<Point> still;
  const auto pointAtBug = [&](int runMs, bool movedOnly, auto arm,
                              std::optional<Point> first = std::nullopt) -> std::optional<Point> {
    std::vector<Point> candidates;
    // Him, seen from above, stands in the middle of the view.
    for (const Point& at : bodies())
      if (std::hypot(at.x - kPictureWidth / 2, at.y - 270) > 50) candidates.push_back(at);
    const auto moved = [&](const Point& at) {
      return std::none_of(still.begin(), still.end(),
                          [&](const Point& s) { return std::hypot(at.x - s.x, at.y - s.y) < 12; });
    };
    const auto firstStill = std::stable_partition(candidates.begin(), candidates.end(), moved);
    if (movedOnly) candidates.erase(firstStill, candidates.end());
    // A place given first is tried with a ring about it: the view follows the soldier as he moves.
    if (first) {
      std::vector<Point> ring;
      for (const Point& d : {Point{0, 0}, Point{-12, 0}, Point{12, 0}, Point{0, -12}, Point{0, 12},
                             Point{-12, -12}, Point{12, -12}, Point{-12, 12}, Point{12, 12}})
        ring.push_back({first->x + d.x, first->y + d.y});
      candidates.insert(candidates.begin(), ring.begin(), ring.end());
    }
    game.send("step 1");
    arm();
    std::optional<Point> found;
    for (const Point& at : candidates) {
      MoveTo(game, int(at.x), int(at.y));
      steps.After(1);
      if (HasFatalFailure()) return std::nullopt;
      if (overBug(at)) {
        found = at;
        break;
      }
    }
    game.send("step " + std::to_string(runMs));
    return found;
  };
  // "A" and a click on the first one the pointer shows green over, a quarter of a second apart
  // while they come.
  const std::string captured = "C1M1C: HUD \"Bug captured";
  // Where one dies first, he walks up again for the other.
  std::optional<Point> worker;
  for (int attempt = 0; attempt < 2 && game.log().find(captured) == std::string::npos; ++attempt) {
    // Picked again by his portrait, no order armed; a tenth of a second a picture near them.
    if (attempt > 0)
      ClickPortrait(game, kGunnerX, kTaggedY);
    game.send("step 100");
    // The one that charges first stands nearer; the other sees him nearer still.
    ASSERT_TRUE(walkTo({workers.x, workers.y - 30 + 5 * attempt}, 4, 100))
        << "the gunner never came near the workers\n" << game.log();
    // The view from high above him, wide enough to show the workers 30 units off: they see him
    // and come at him, and he backs away from the nearer.
    tap(KOINPUT_KEY_SPACE);
    tap(KOINPUT_KEY_PAD_5);
    for (int i = 0; i < kZoomSteps; ++i) tap(KOINPUT_KEY_PAD_MINUS);
    steps.After(2);
    if (HasFatalFailure()) return;
    still = bodies();
    game.send("step 50");
    for (int look = 0; look < 80 && game.log().find(captured) == std::string::npos; ++look) {
      steps.After(5);
      if (HasFatalFailure()) return;
      worker = pointAtBug(50, true, [&] { tap(KOINPUT_KEY_A); });
      if (HasFatalFailure()) return;
      if (!worker) continue;
      Click(game);
      // While the net flies the view follows him: the worker is followed from picture to picture,
      // the figure nearest where it was, for the pick-up.
      for (int i = 0; i < 30 && game.log().find(captured) == std::string::npos; ++i) {
        steps.After(2);
        if (HasFatalFailure()) return;
        const std::vector<Point> seen = bodies();
        const auto away = [&](const Point& at) {
          return std::hypot(at.x - worker->x, at.y - worker->y);
        };
        const auto nearer = [&](const Point& a, const Point& b) { return away(a) < away(b); };
        const auto nearest = std::min_element(seen.begin(), seen.end(), nearer);
        if (nearest != seen.end() && away(*nearest) < 40) worker = *nearest;
      }
    }
  }
  ASSERT_NE(game.log().find(captured), std::string::npos) << "the net never held a worker\n" << game.log();
  // Alt+R and a click on the netted worker call the capture ship, at once, before the gunner backs
  // away from the other far enough to lose it from the view: netted, it still draws the team's
  // fire. It lies about where the pointer found it last.
  const std::string aboard = "C1M1C: HUD \"Specimen aboard";
  // Clicked only once the pointer shows the cross over a body; otherwise armed again and looked
  // for anew a twentieth of a second later.
  for (int look = 0; look < 20 && game.log().find(aboard) == std::string::npos; ++look) {
    const std::optional<Point> netted = pointAtBug(50, false, [&] {
      TapWith(game, KOINPUT_KEY_LALT, KOINPUT_KEY_R);
    }, worker);
    if (HasFatalFailure()) return;
    if (netted) {
      worker = netted;
      Click(game);
    }
    for (int i = 0; i < (netted ? 10 : 1) && game.log().find(aboard) == std::string::npos; ++i) {
      steps.After(netted ? 4 : 1);
      if (HasFatalFailure()) return;
    }
  }
  ASSERT_NE(game.log().find(aboard), std::string::npos) << "no pick-up\n" << game.log();
  game.send("step " + std::to_string(kStepMs));

  tap(KOINPUT_KEY_BACKQUOTE);
  tap(KOINPUT_KEY_V);
  constexpr int kLooks = 20;  // pictures half a second apart before he is sent again
  steps.After(1);
  // The hoppers he draws may tag another on the way: the portraits showing a dog tag, each 40
  // pixels along the panel's two rows.
  const auto taggedPortraits = [&] {
    int n = 0;
    for (int y0 : {kThirdSquadRowY, kTaggedY})
      for (int x0 = 8; x0 + kPortraitSide <= kPictureWidth; x0 += 4)
        if (tags(*steps.shown, x0, y0) >= kTagged) ++n, x0 += 36;
    return n;
  };
  for (int i = 0; i < 9 * kLooks && taggedPortraits() == 0; ++i) {
    if (i % kLooks == 0) {
      ClickPortrait(game, kTaggedX, kTaggedY);
      // His capture gun in hand: he holds his fire and the hoppers come close.
      if (i == 0) tap(KOINPUT_KEY_W);
      steps.After(1);
      if (HasFatalFailure()) return;
      clickMap(kHoles[i / kLooks % 2]);
      if (HasFatalFailure()) return;
    }
    steps.After(kHalfSecond);
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(taggedPortraits(), 1) << "no portrait, or more than the one tagged, shows a dog tag\n" << game.log();
  KeepScreenshot(game, "mission-c1m1c-tagged.png");

  // The hoppers he drew come at the team in its corner and are shot first, or give up: walking up
  // among them, the launchers were tagged now and then and the hole stood.
  for (int i = 0; i < 60 && !hoppersQuiet(); ++i) {
    steps.After(8);
    if (HasFatalFailure()) return;
  }

  // The shelling: the whole team walks up south of the open hole, a second a picture, and its
  // launchers shell it ("F" and a click on it on the big map) until it falls; the other psycho
  // worker, once it comes at the team, dies.
  const auto logSays = [&](const std::string& sign) { return game.log().find(sign) != std::string::npos; };
  const Where hole{vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_HOPPER_HOLE_DX,
                   vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_HOPPER_HOLE_DY};
  tap(KOINPUT_KEY_BACKQUOTE);
  tap(KOINPUT_KEY_V);
  clickMap({hole.x, hole.y - 15});
  if (HasFatalFailure()) return;
  game.send("step 1000");
  steps.After(10);
  game.send("step " + std::to_string(kStepMs));
  if (HasFatalFailure()) return;
  const std::string holeDown = EventSign(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED);
  for (int i = 0; i < 12 && !logSays(holeDown); ++i) {
    tap(KOINPUT_KEY_BACKQUOTE);
    tap(KOINPUT_KEY_F);
    clickMap(hole);
    if (HasFatalFailure()) return;
    steps.After(20);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(logSays(holeDown)) << "the hole stands\n" << game.log();
  const std::string noWorkers = "C1M1C: HUD \"Every psycho worker is dead";
  for (int i = 0; i < 6 && !logSays(noWorkers); ++i) {
    tap(KOINPUT_KEY_BACKQUOTE);
    clickMap({workers.x, workers.y - 12});
    if (HasFatalFailure()) return;
    steps.After(20);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(logSays(noWorkers)) << "a psycho worker lives\n" << game.log();
  // The retrieval: the whole team into "RZone". Won: ten seconds after the boat the mission screen shows again, on its debriefing, whose
  // panel lies along the bottom. A second a picture while the team walks and the boat leaves.
  // R sends the team straight into the open zone, each soldier to its middle: a click on the map
  // would send them in their ranks, eight units apart, and some ranks' places lie beyond it.
  // Each soldier that steps in leaves the field.
  const std::string missionScreen = ScreenShows(VNTT_FE_MISSION);
  const size_t screens = Count(game.log(), missionScreen);
  game.send("step 1000");
  for (int i = 0; i < 80 && Count(game.log(), missionScreen) == screens; ++i) {
    if (i % 8 == 0) {
      tap(KOINPUT_KEY_BACKQUOTE);
      tap(KOINPUT_KEY_R);
    }
    steps.After(3);
    if (HasFatalFailure()) return;
  }
  ASSERT_GT(Count(game.log(), missionScreen), screens) << "the mission never ended\n" << game.log();
  bool debriefing = false;
  for (int i = 0; i < 40 && !debriefing; ++i) {
    steps.After(2);
    if (HasFatalFailure()) return;
    debriefing = DebriefingShown(*steps.shown);
  }
  EXPECT_TRUE(debriefing) << "no debriefing panel after the exercise\n" << game.log();
  KeepScreenshot(game, "mission-c1m1c-won.png");
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// A refused order's trace: "UI: order to (X, Y) refused: LINE", the last one the log holds.
constexpr char kRefusedSign[] = "UI: order to (";
struct Refusal {
  double x = 0, y = 0;
  std::string line;
};
Refusal LastRefusal(const std::string& log) {
  Refusal r;
  const size_t at = log.rfind(kRefusedSign);
  if (at == std::string::npos) return r;
  const std::string text = log.substr(at, log.find('\n', at) - at);
  constexpr char kSaid[] = "refused: ";
  const size_t said = text.find(kSaid);
  if (std::sscanf(text.c_str(), "UI: order to (%lf, %lf)", &r.x, &r.y) == 2 && said != std::string::npos)
    r.line = text.substr(said + sizeof kSaid - 1);
  return r;
}

// The capture exercise, C1M1C, its own platoon in play: once the bars have gone, ` and "M" arm
// the whole team's move. The view's middle looks past the line-up, off the ground the team can
// walk: there the pointer is the refused move's, red, and a click moves nobody, the HUD's line
// saying why and how far which way the team can go; a click on the big map at that place gets
// the same answer. Over the ground in front of the team the pointer is green, and a click there
// walks everybody. With VANTORIA_SCREENSHOTS naming a folder, the refused click's line is kept
// there as mission-c1m1c-refused.png.
TEST_F(PlayerTest, TheCaptureExercisesMovePointerIsRedOffTheGroundTheTeamCanWalkAndAClickThereSaysWhyAndMovesNobody) {
  constexpr std::array<int, 3> kRefused{255, 40, 40}, kTaken{120, 255, 120};
  constexpr int kOffNetwork[2] = {320, 200}, kOnNetwork[2] = {320, 340};
  PutInPlay("C1M1C");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  std::optional<Picture> shown;
  bool barsSeen = false;
  std::vector<int> line;
  for (int i = 0; i < 600 && line.empty(); ++i) {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
    barsSeen = barsSeen || (MissionLoaded(game.log()) && TopBarUp(*shown));
    if (barsSeen && TopBarGone(*shown)) line = HudLineText(*shown);
  }
  ASSERT_FALSE(line.empty()) << "no HUD line once the bars went\n" << game.log();
  // The pointer's colour in the quad it hangs in from the mouse, its hot spot 16 across and 12
  // down.
  const auto pointerPixels = [&](const int at[2], std::array<int, 3> rgb) {
    MoveTo(game, at[0], at[1]);
    shown = game.pictureAfter(2, std::chrono::seconds(10));
    if (!shown) return -1;
    return CountColour(*shown, at[0] - 16, at[1] - 12, at[0] + 16, at[1] + 20, rgb, 30);
  };
  Tap(game, KOINPUT_KEY_BACKQUOTE);
  Tap(game, KOINPUT_KEY_M);
  constexpr int kArms = 20;  // pixels of the cross's arms
  EXPECT_GT(pointerPixels(kOffNetwork, kRefused), kArms) << "no red pointer off the team's ground\n" << game.log();
  EXPECT_LT(CountColour(*shown, kOffNetwork[0] - 16, kOffNetwork[1] - 12, kOffNetwork[0] + 16,
                        kOffNetwork[1] + 20, kTaken, 30), kArms);
  Click(game);
  const TeamReport before = ReadTeamReport(game.log());
  // The HUD's line says why, and where the team can go.
  shown = game.pictureAfter(2, std::chrono::seconds(10));
  ASSERT_TRUE(shown) << game.log();
  const Refusal inView = LastRefusal(game.log());
  ASSERT_FALSE(inView.line.empty()) << "the refused click said nothing\n" << game.log();
  EXPECT_NE(inView.line.find(" m "), std::string::npos) << "no way to go in: " << inView.line;
  const std::vector<int> refusedLine = HudLineText(*shown);
  EXPECT_FALSE(refusedLine.empty()) << "no HUD line over the refused click";
  EXPECT_NE(refusedLine, line) << "the HUD's line did not change over the refused click";
  KeepScreenshot(game, "mission-c1m1c-refused.png");
  ASSERT_TRUE(game.pictureAfter(30, std::chrono::seconds(30))) << game.log();
  const TeamReport still = ReadTeamReport(game.log());
  for (const auto& [id, at] : before.last)
    EXPECT_LT(Distance(at, still.last.at(id)), 1.0) << "unit " << id << " moved off a refused click";
  // The same place clicked on the big map gets the same answer on the HUD's line.
  BringUpBigMap(game);
  if (HasFatalFailure()) return;
  const size_t said = Count(game.log(), kRefusedSign);
  ClickBigMap(game, {inView.x, inView.y}, BigMapScale(128.0 * vnMODELS_TERRAIN_CELL / 100.0));
  shown = game.pictureAfter(2, std::chrono::seconds(10));
  ASSERT_TRUE(shown) << game.log();
  ASSERT_GT(Count(game.log(), kRefusedSign), said) << "the big map's refused click said nothing\n" << game.log();
  const Refusal onMap = LastRefusal(game.log());
  EXPECT_EQ(onMap.line.substr(0, onMap.line.find('.')), inView.line.substr(0, inView.line.find('.')));
  EXPECT_NE(HudLineText(*shown), line) << "the HUD's line did not change over the big map's refused click";
  EXPECT_GT(pointerPixels(kOnNetwork, kTaken), kArms) << "no green pointer over the team's ground\n" << game.log();
  Click(game);
  ASSERT_TRUE(game.pictureAfter(60, std::chrono::seconds(30))) << game.log();
  const TeamReport after = ReadTeamReport(game.log());
  int moved = 0;
  for (const auto& [id, at] : still.last) moved += Distance(at, after.last.at(id)) > 3.0;
  EXPECT_GE(moved, static_cast<int>(still.last.size()) / 2) << "the click on the team's ground moved few\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// C1M3, the night rescue, its own platoon in play: once the HUD's first line shows, the world
// above the HUD is drawn at night, its sky and ground dark: far darker than the day the other
// missions of its world show.
TEST_F(PlayerTest, TheNightRescueIsPlayedAtNight) {
  constexpr double kNight = 35.0;  // the mean of the channels above the HUD; by day over 60
  PutInPlay("C1M3");
  Game game(dir, kWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  std::optional<Picture> shown;
  for (int i = 0; i < 300 && (!shown || !MissionLoaded(game.log()) || HudLineText(*shown).empty()); ++i)
    shown = game.pictureAfter(2, std::chrono::seconds(10));
  ASSERT_TRUE(shown && !HudLineText(*shown).empty()) << "no HUD line\n" << game.log();
  double sum = 0;
  int n = 0;
  for (int y = 0; y < kHudTop - 80; ++y)
    for (int x = 0; x < kPictureWidth - 180; ++x, ++n) {
      const uint8_t* c = Pixel(*shown, x, y);
      sum += (c[0] + c[1] + c[2]) / 3.0;
    }
  EXPECT_LT(sum / n, kNight) << "the night rescue is lit as by day\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The player skips the movies and loads the hopper mission's save slot on the platoon files
// screen (slot 1, Load): the front end goes into that mission. Its hole stands
// open beside the landing area and sends out hoppers, never more at once than the mission's
// definition lets holes keep alive, and the strike team brings them down: the log's count of
// spawned bugs rises, then falls.
TEST_F(PlayerTest, InTheHopperMissionHoppersComeOutOfTheHoleAndTheSoldiersBringThemDown) {
  constexpr int kMissionCap = 20;
  // Stepped: the fight's 75 s are the game's, however fast the machine draws, ten pictures a
  // second of it.
  constexpr int kStepMs = 100;
  Game game(dir, kWindow, "nomissiontask", std::nullopt, kStepMs);
  EnterMission(game, kWindow, VNMKCONTENT_HOPPER_SLOT_NUMBER);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find(std::string("platoon \"Demo Platoon\" goes into ") +
                            VNMKCONTENT_HOPPER_MISSION),
            std::string::npos)
      << game.log();
  EXPECT_NE(game.log().find("[BUGHOLE] Dynamic Object Bughole Created."), std::string::npos);
  EXPECT_GT(LitShare(*shown), 0.5) << "the mission's picture is dark";

  // The count is looked at once a second; a hopper shot down makes it fall from its highest.
  std::vector<int> counts;
  auto fell = [&] {
    const auto top = std::max_element(counts.begin(), counts.end());
    return top != counts.end() && *std::min_element(top, counts.end()) < *top;
  };
  for (int second = 0; second < 75 && !fell(); ++second) {
    ASSERT_TRUE(game.presentedAfter(1000 / kStepMs, std::chrono::seconds(30))) << game.log();
    counts = SpawnedBugCounts(game.log());
  }
  ASSERT_FALSE(counts.empty()) << "no hopper came out\n" << game.log();
  EXPECT_LE(*std::max_element(counts.begin(), counts.end()), kMissionCap);
  EXPECT_TRUE(fell()) << "no hopper was brought down\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The last truck's places in the order the game's log gives them, from the convoy's lines
// "C1M4: convoy <what>, last truck at (X, Y)", with what the button or the drive made of it.
struct ConvoyPlace {
  std::string what;
  Where at;
};
std::vector<ConvoyPlace> ConvoyPlaces(const std::string& log) {
  std::vector<ConvoyPlace> places;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    char what[16] = {};
    double x = 0, y = 0;
    const size_t at = line.find("C1M4: convoy ");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "C1M4: convoy %15[a-z], last truck at (%lf, %lf)", what, &x, &y) == 3)
      places.push_back({what, {x, y}});
  }
  return places;
}

// The convoy on its own platoon: the drop ship lands under the cinema bars (kept as
// mission-c1m4-opening.png with VANTORIA_SCREENSHOTS naming a folder), the team walks to "SS1"
// on the big map; fifteen seconds later the trucks wait under a red marker, the go/stop button
// turns it green and the log's last truck drives on, a second press stops it under a red one.
TEST_F(PlayerTest, InTheConvoyTheGoStopButtonDrivesTheTrucksUnderTheirMarker) {
  constexpr double kMapScale = BigMapScale(256.0);  // the mission's ground: 256 units a side
  // The go/stop button: the mission hook's command button, shown while soldiers are picked.
  constexpr int kHookX = 8 + 13 * 30 + 14, kHookY = kCommandRowY + 14;
  const std::array<int, 3> go{VNMKCONTENT_CONVOY_MOVE_RGB[0], VNMKCONTENT_CONVOY_MOVE_RGB[1],
                              VNMKCONTENT_CONVOY_MOVE_RGB[2]};
  const std::array<int, 3> stop{VNMKCONTENT_CONVOY_STOP_RGB[0], VNMKCONTENT_CONVOY_STOP_RGB[1],
                                VNMKCONTENT_CONVOY_STOP_RGB[2]};
  fs::copy_file(dir.file(VNMKCONTENT_CONVOY_PLATOON), dir.file(VNFRONTEND_INPLAY_PLATOON),
                fs::copy_options::overwrite_existing);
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
  const auto marker = [&](const std::array<int, 3>& rgb) {
    return CountColour(*shown, 0, 0, kPictureWidth, HudTop(*shown), rgb, 12);
  };
  // The drop ship lands between the cinema bars; landed, the objective again once its sequence
  // is over.
  bool barred = false;
  waitLog("C1M4: HUD \"", 2, 100, [&](int) {
    if (barred || !shown) return;
    barred = BothBarsUp(*shown);
    if (barred) KeepScreenshot(game, "mission-c1m4-opening.png");
  });
  if (HasFatalFailure()) return;
  EXPECT_TRUE(barred) << "the landing showed no cinema bars\n" << game.log();
  // The whole team to "SS1" by the big map.
  const Where ss1 = CellMiddle(VNMKCONTENT_CONVOY_X, VNMKCONTENT_CONVOY_Y, VNMKCONTENT_CONVOY_CELL,
                               VNMKCONTENT_CONVOY_SS1_COL, VNMKCONTENT_CONVOY_SS1_ROW);
  Tap(game, KOINPUT_KEY_BACKQUOTE);
  waitLog("C1M4: HUD \"", 3, 60, [&](int i) {
    const bool map = shown && BigMapBlips(*shown) > 0;
    if (!map && i % 2 == 0) Tap(game, KOINPUT_KEY_F10);
    if (map && i % 6 == 1)
      ClickBigMap(game, ss1, kMapScale);
  });
  if (HasFatalFailure()) return;
  // Fifteen seconds on the trucks wait for the button under the red marker, in a view drawn back
  // to take them in, the maps stepped round to the timer's bar so that none hides them.
  for (int i = 0; i < 5; ++i) Tap(game, KOINPUT_KEY_PAD_MINUS);
  waitLog("SMALL->Timer", 1, 40, [&](int i) {
    if (i % 2 == 0) Tap(game, KOINPUT_KEY_F10);
  });
  if (HasFatalFailure()) return;
  waitLog("C1M4: convoy stopped", 1, 60, nothing);
  if (HasFatalFailure()) return;
  after(2);
  if (HasFatalFailure()) return;
  EXPECT_GT(marker(stop), 40) << "no red marker over the waiting truck";
  EXPECT_LT(marker(go), 10);
  Tap(game, KOINPUT_KEY_BACKQUOTE);
  ClickPicture(game, kWindow, kHookX, kHookY);
  waitLog("C1M4: convoy cruising", 1, 60, nothing);
  if (HasFatalFailure()) return;
  after(10);
  if (HasFatalFailure()) return;
  EXPECT_GT(marker(go), 40) << "no green marker over the driving truck";
  KeepScreenshot(game, "mission-c1m4-convoy.png");
  Tap(game, KOINPUT_KEY_BACKQUOTE);
  ClickPicture(game, kWindow, kHookX, kHookY);
  waitLog("C1M4: convoy stopped", 2, 60, nothing);
  if (HasFatalFailure()) return;
  after(2);
  if (HasFatalFailure()) return;
  EXPECT_GT(marker(stop), 40) << "no red marker once the truck stopped again";
  // The log's places: standing at "go", further on when cruising, further still when stopped.
  std::vector<ConvoyPlace> places = ConvoyPlaces(game.log());
  const auto last = [&](const std::string& what) {
    for (auto p = places.rbegin(); p != places.rend(); ++p)
      if (p->what == what) return p->at;
    return Where{-1, -1};
  };
  const Where start = last("go"), cruising = last("cruising"), stopped = last("stopped");
  EXPECT_GT(Distance(start, cruising), 2.0) << game.log();
  EXPECT_GT(Distance(start, stopped), Distance(start, cruising)) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The Cortex mission's save slot on a fixed calendar, so that the game seeds its random numbers
// alike in every run: once the drop ship has let the team out, the lieutenant alone, picked by his
// portrait, is sent by a click on the big map into the west swarm hole, beyond the team's reach,
// and clicked back into it every ten seconds of the game's time, as a player who walks him into
// the swarm does: left to himself at its edge, he backs away from the bugs that close in and
// lived on for minutes. He falls within a minute of the game's time, which the game's clock
// plays in steps of a tenth of a second as fast as it draws; the wait is counted in the game's
// time, however slowly a loaded machine draws. The mission-failed panel comes up; its retry
// brings him back and the mission goes on without the panel.
TEST_F(PlayerTest, WhenTheLieutenantDiesTheMissionFailedPanelShowsAndItsRetryPlaysOn) {
  // Stepped from the program's start, the fight plays the same whatever the machine's load: the
  // mission does not run for a loaded machine's seconds before the swarms are let loose.
  constexpr int kStepMs = 100, kFramesPerLook = 100, kLooks = 12;  // 120 s of the game's time
  // The controller watches the lieutenant only where missions run their scripts.
  Game game(dir, kWindow, "", kKnownFightCalendar, kStepMs);
  EnterMission(game, kWindow, VNMKCONTENT_CORTEX_SLOT_NUMBER);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(FindPanel(*shown)) << "a panel before the lieutenant fell";
  // The landing over, the script counts the holes on the HUD.
  for (int i = 0; i < 60 && game.log().find("C1M2: HUD \"") == std::string::npos; ++i)
    ASSERT_TRUE(game.pictureAfter(10, std::chrono::minutes(1))) << game.log();
  // F10 brings up the timer's bar, again the big map in the top-right corner, which stays.
  // The bars gone, the map answers its key again: F10 until it turns to the big map.
  ASSERT_TRUE(game.pictureAfter(20, std::chrono::minutes(1))) << game.log();
  // While a talking head plays the maps are held: the landing's order may still be on when the
  // bars go.
  BringUpBigMap(game);
  if (HasFatalFailure()) return;
  // The lieutenant alone, picked by his portrait, the HUD's first: the team left at the landing
  // keeps its fire off the swarms about him.
  const auto fallen = [&] { return game.log().find(kLieutenantFell) != std::string::npos; };
  for (int i = 0; i < kLooks && !fallen(); ++i) {
    PickLieutenant(game);
    if (HasFatalFailure()) return;
    ClickLandingMap(game, VNMKCONTENT_SWARM_HOLE_WEST_DX, VNMKCONTENT_SWARM_HOLE_WEST_DY);
    if (HasFatalFailure()) return;
    shown = game.pictureAfter(kFramesPerLook, std::chrono::minutes(5));
    ASSERT_TRUE(shown) << game.log();
  }
  KeepFightLog(game.log(), kLieutenantFell);
  ASSERT_TRUE(fallen()) << "the lieutenant lived through " << kLooks * kFramesPerLook * kStepMs / 1000
                        << " s of the game's time\n" << game.log();
  // The panel comes up over the darkening scene once the failure is told, within seconds of the
  // game's time.
  for (int i = 0; i < 30; ++i) {
    const std::optional<Picture> p = game.pictureAfter(10, std::chrono::minutes(1));
    ASSERT_TRUE(p) << game.log();
    if (FindPanel(*p)) break;
  }
  const std::optional<Point> panel = WaitForPanel(game, 30);
  ASSERT_TRUE(panel) << "no mission-failed panel on screen\n" << game.log();
  ExpectCentred(*panel);
  // The panel's button is reached by a move from the corner, where the map's clicks did not leave
  // the pointer.
  MoveTo(game, 0, 0);
  Point mouse{0, 0};
  ClickPanelButton(game, *panel, VNMKCONTENT_FAILED_PANEL, VNMKCONTENT_FAILED_RETRY, &mouse);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForLog(game, "MISSCONT: the mission goes on after a retry", std::chrono::seconds(30)))
      << game.log();
  bool gone = false;
  for (int i = 0; i < 30 && !gone; ++i) {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
    gone = !FindPanel(*shown) && LitShare(*shown) > 0.5;
  }
  EXPECT_TRUE(gone) << "the panel stayed or the mission stayed dark\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// A new player's first mission: New Platoon, its Accept, the campaign map's mission, Auto-select
// and Launch take a fresh platoon into C1M2 with its script, on a fixed calendar and a clock
// stepped a tenth of a second a picture. The first pictures of the mission show the drop ship
// coming in between the cinema bars, under which nobody fights; the team, left alone on the
// landing area for a minute of the game's time after the drop ship has let it out, keeps its
// lieutenant: the swarm holes stand beyond the reach of its weapons. Then the whole team, sent
// past the holes by the big map, fights its way there and keeps him too; the launchers
// Auto-select handed out shell every hole down, the team comes to both groups of wounded, calls
// the boat beside the retrieval zone and the mission is won: the debriefing shows.
TEST_F(PlayerTest, ANewPlatoonLandsInC1M2UnderTheBarsAndWinsItByItsFirstWholeTeamAttack) {
  constexpr int kStepMs = 100, kMinute = 600;
  // Just past the holes' red cluster on the big map, north of the pad.
  constexpr float kPastTheHolesDx = 5.0f, kPastTheHolesDy = 100.0f;
  Game game(dir, kWindow, "", kKnownFightCalendar, kStepMs);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {StartMenuEntry(VNFE_START_NEWPLATOON)},
             {ScreenShows(VNTT_FE_NEWPLATOON)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kNewAcceptX, kNewAcceptY}},
             {ScreenShows(VNTT_FE_CAMPAIGN)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kCampaignMissionX, kCampaignMissionY}},
             {ScreenShows(VNTT_FE_MISSION)});
  if (HasFatalFailure()) return;
  AutoSelectAndLaunch(game);
  if (HasFatalFailure()) return;
  // A new platoon names its first mission in lower case.
  std::string log = game.log();
  std::transform(log.begin(), log.end(), log.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_NE(log.find("\" goes into c1m2"), std::string::npos) << game.log();

  // The opening: black bars over the top and the bottom rows, and between them the drop ship, a
  // dark shape floating in the dusk's blue sky: a pixel darker than the sky at both ends of its
  // row, with sky again under it within 100 rows. The hills are dark down to the bars, the
  // thrusters' beams hang under the hull whether it is drawn or not, and the ground seen from
  // above (the pad, the grass) is no blue sky.
  std::optional<Picture> shown;
  const auto barred = [&] {
    return BothBarsUp(*shown);
  };
  const auto hull = [&] {
    const auto at = [&](int x, int y) { return Pixel(*shown, x, y); };
    const auto sum = [&](int x, int y) { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2]; };
    const auto blue = [&](int x, int y) { return at(x, y)[2] > at(x, y)[1] + 20 && at(x, y)[1] >= at(x, y)[0]; };
    int dark = 0;
    for (int y = 64; y < kPictureHeight - 104; ++y) {
      const int left = sum(2, y), right = sum(kPictureWidth - 3, y);
      if (!blue(2, y) || !blue(kPictureWidth - 3, y) || std::abs(left - right) > 30) continue;
      const int sky = (left + right) / 2;
      for (int x = 0; x < kPictureWidth; ++x) {
        if (sum(x, y) * 10 >= sky * 6) continue;
        for (int below = y + 20; below <= y + 100 && below < kPictureHeight - 40; below += 4)
          if (blue(x, below) && std::abs(sum(x, below) - sky) * 100 < sky * 15) {
            ++dark;
            break;
          }
      }
    }
    return dark;
  };
  bool opening = false;
  int pictures = 0, mostHull = 0;
  for (const Game::Deadline end(game, std::chrono::seconds(90)); !end.over() && !opening;) {
    shown = game.picture(std::chrono::seconds(30));
    ASSERT_TRUE(shown) << game.log();
    // From the sequence's first frame, which binds the camera to the drop ship.
    if (game.log().find("SSCOMMAND_BINDCAMERA: [Camera] 1") == std::string::npos) continue;
    ++pictures;
    if (!barred()) continue;
    mostHull = std::max(mostHull, hull());
    opening = mostHull > 150;
  }
  EXPECT_TRUE(opening) << "no drop ship between bars in " << pictures << " pictures; at most " << mostHull
                       << " pixels of its hull\n" << game.log();
  KeepScreenshot(game, "mission-c1m2-opening.png");

  // The drop ship has let the team out once the script counts the holes on the HUD; a minute on,
  // the lieutenant stands.
  for (int i = 0; i < 60 && game.log().find("C1M2: HUD \"") == std::string::npos; ++i)
    ASSERT_TRUE(game.pictureAfter(10, std::chrono::minutes(1))) << game.log();
  ASSERT_NE(game.log().find("C1M2: HUD \""), std::string::npos) << "the drop ship never let the team out\n"
                                                                   << game.log();
  shown = game.pictureAfter(kMinute, std::chrono::minutes(5));
  ASSERT_TRUE(shown) << game.log();
  ASSERT_EQ(game.log().find(kLieutenantFell), std::string::npos)
      << "the lieutenant fell\n" << FightLog(game.log(), kLieutenantFell);
  EXPECT_FALSE(FindPanel(*shown)) << "a panel over the mission";

  // The player's first attack: ` picks the whole team, and a click on the big map just past the
  // red cluster north of the pad sends it through the holes' swarms. A minute on the team has
  // brought bugs down and its lieutenant stands.
  Tap(game, KOINPUT_KEY_BACKQUOTE);
  BringUpBigMap(game);
  if (HasFatalFailure()) return;
  ClickLandingMap(game, kPastTheHolesDx, kPastTheHolesDy);
  if (HasFatalFailure()) return;
  shown = game.pictureAfter(kMinute, std::chrono::minutes(5));
  ASSERT_TRUE(shown) << game.log();
  KeepFightLog(game.log(), kLieutenantFell);
  EXPECT_EQ(game.log().find(kLieutenantFell), std::string::npos)
      << "the lieutenant fell in the first attack\n" << FightLog(game.log(), kLieutenantFell);
  EXPECT_NE(game.log().find(EventSign(SGM_VN_MISSCONT_EVENT_BUG_KILLED)), std::string::npos)
      << "the first attack brought no bug down\n" << FightLog(game.log(), kLieutenantFell);
  // The soldiers who walked in keep up: no more fall than one group of three wounded, who wait
  // by the pad. The swarms' claws from afar once felled seven of the team in this minute.
  EXPECT_LE(Count(game.log(), EventSign(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED)), 3u)
      << "the team fell in its first attack\n" << FightLog(game.log(), kLieutenantFell);

  // The holes, nearest first, as a player shells them: the whole team, closed up in the first
  // formation (F1), walks up 20 south of one. A move keeps each soldier's place about the
  // lieutenant, who walks up to the hole in the volleys: a team left spread out would step
  // further from the hole at each call back.
  // ` F and a click on it on the big map send its launchers' shells at the ground clicked by it,
  // and a click 20 south of it a moment later calls the team back, which ends the order before it
  // spends every shell there; again until the hole falls. No volley goes
  // while the log places a soldier who chased the hole's bugs by it. The map's pixel nearest the
  // hole is clicked: one is 2.4 units across.
  constexpr float kHalfPixel = 1.2f, kSouth = 20.0f;
  constexpr int32_t kFirstFormationKey = 59;  // F1
  const auto sendTeam = [&](float dx, float dy) {
    Tap(game, KOINPUT_KEY_BACKQUOTE);
    Tap(game, kFirstFormationKey);
    ClickLandingMap(game, dx, dy);
  };
  // Where the team stood in the last reports since that much of the log: anybody that near?
  constexpr double kInBlast = 9.0;
  const auto teamNear = [&](size_t since, Where at) {
    for (const auto& [id, place] : ReadTeamReport(game.log().substr(since)).last)
      if (Distance(place, at) < kInBlast) return true;
    return false;
  };
  const std::string kHoleDown = EventSign(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED);
  const std::string kNoShells = "HUD: artillery refused";
  const std::pair<float, float> holes[] = {
      {VNMKCONTENT_CORTEX_HOLE_DX, VNMKCONTENT_CORTEX_HOLE_DY},
      {VNMKCONTENT_GUARD_HOLE_DX, VNMKCONTENT_GUARD_HOLE_DY},
      {VNMKCONTENT_SWARM_HOLE_EAST_DX, VNMKCONTENT_SWARM_HOLE_EAST_DY},
      {VNMKCONTENT_SWARM_HOLE_WEST_DX, VNMKCONTENT_SWARM_HOLE_WEST_DY}};
  for (const auto& [dx, dy] : holes) {
    const size_t down = Count(game.log(), kHoleDown);
    sendTeam(dx, dy - kSouth);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game.pictureAfter(60, std::chrono::minutes(2))) << game.log();
    const Where hole{vnMODELS_TERRAIN_PAD_X + dx, vnMODELS_TERRAIN_PAD_Y + dy};
    for (int i = 0; i < 24 && Count(game.log(), kHoleDown) == down; ++i) {
      // A soldier still by the hole would stand in the blasts: the team is called back first.
      const size_t since = game.log().size();
      ASSERT_TRUE(game.pictureAfter(12, std::chrono::minutes(1))) << game.log();
      if (teamNear(since, hole)) {
        sendTeam(dx, dy - kSouth);
        if (HasFatalFailure()) return;
        continue;
      }
      Tap(game, KOINPUT_KEY_BACKQUOTE);
      Tap(game, KOINPUT_KEY_F);
      ClickLandingMap(game, dx + kHalfPixel, dy + kHalfPixel);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(game.pictureAfter(15, std::chrono::minutes(1))) << game.log();
      // Launchers that have spent their shells say so and F arms nothing: the click walked the
      // team onto the hole, and no more volleys will go.
      ASSERT_EQ(game.log().find(kNoShells, since), std::string::npos)
          << "the launchers ran dry before the hole fell\n" << game.log();
      sendTeam(dx, dy - kSouth);
      if (HasFatalFailure()) return;
    }
  }
  ASSERT_EQ(Count(game.log(), kHoleDown), std::size(holes)) << "a hole stands\n" << game.log();
  // The volleys went at the ground clicked by a hole, not at a guard or the debris beside it.
  EXPECT_NE(game.log().find("goes at the ground by a bug hole"), std::string::npos) << game.log();
  EXPECT_NE(game.log().find("C1M2: HUD \"Every bug hole is down"), std::string::npos) << game.log();

  // The wounded: each group joins once the team has come to its area, the second group's first,
  // whose trooper fires his missile beside himself ten seconds on, and the team walks on to the
  // first group's out of its blast. Soldiers leaving the drop ship may have come to both already.
  const auto area = [](const char* name) {
    return *std::find_if(std::begin(VNMKCONTENT_LANDING_AREAS), std::end(VNMKCONTENT_LANDING_AREAS),
                         [&](const VNMKCONTENT_LANDING_AREA& a) { return std::string(a.name) == name; });
  };
  for (const auto& [region, node] : {std::pair{"SS2A", "SS2C"}, std::pair{"SS2", "SS2B"}}) {
    const std::string joined = std::string("C1M2: the wounded by \"") + node + "\" join the team";
    for (int i = 0; i < 12 && game.log().find(joined) == std::string::npos; ++i) {
      if (i % 4 == 0) sendTeam(area(region).dx, area(region).dy);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(game.pictureAfter(20, std::chrono::minutes(1))) << game.log();
    }
    ASSERT_NE(game.log().find(joined), std::string::npos) << "the team never came to " << region << "\n" << game.log();
  }
  // Beside the retrieval zone, the lieutenant near and nobody inside, the HUD asks for the boat:
  // Ctrl+R calls it, and twelve seconds after it has come in the mission is won.
  const VNMKCONTENT_LANDING_AREA& zone = area("RZone");
  const auto waitLog = [&](const std::string& sign, int most, auto each) {
    for (int i = 0; i < most && game.log().find(sign) == std::string::npos; ++i) {
      each(i);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(game.pictureAfter(10, std::chrono::minutes(1))) << game.log();
    }
    ASSERT_NE(game.log().find(sign), std::string::npos) << "the log never said " << sign << "\n" << game.log();
  };
  // The team stands 30 north of the zone's middle: its ranks spread about 12 either way, and
  // the lieutenant is near within 40. A soldier who walked on into the green zone is sent back
  // out with the team first, as a player who reads the HUD does.
  constexpr float kBeside = 30.0f;
  const auto zoneOccupied = [&] {
    const std::string& log = game.log();
    const size_t last = log.rfind("MISSCONT: retrieval zone ");
    return last != std::string::npos && log.compare(last, 27, "MISSCONT: retrieval zone 2:") == 0;
  };
  waitLog("MISSCONT: retrieval zone 3:", 40, [&](int i) {
    if (i % 8 == 0) sendTeam(zone.dx, zone.dy + kBeside);
  });
  if (HasFatalFailure()) return;
  waitLog("MISSCONT: retrieval zone 4:", 40, [&](int i) {
    if (i % 4 != 0) return;
    if (zoneOccupied())
      sendTeam(zone.dx, zone.dy + kBeside);
    else
      TapWith(game, KOINPUT_KEY_LCTRL, KOINPUT_KEY_R);
  });
  if (HasFatalFailure()) return;
  waitLog("C1M2: won", 40, [](int) {});
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.log().find(kLieutenantFell), std::string::npos)
      << "the lieutenant fell\n" << FightLog(game.log(), "C1M2: won");
  bool debriefing = false;
  for (int i = 0; i < 40 && !debriefing; ++i) {
    shown = game.pictureAfter(10, std::chrono::minutes(1));
    ASSERT_TRUE(shown) << game.log();
    debriefing = DebriefingShown(*shown);
  }
  EXPECT_TRUE(debriefing) << "no debriefing after the win\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

}  // namespace VN_UNITY_ID
