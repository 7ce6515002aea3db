// The end-game task: the credits' scroll and its speed, the bound of a block without its end
// marker, Escape during the sequence and during the credits, and the credits on screen.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "missions/control/controller/controller.h"
#include "missions/control/endgame/endseq.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "tests/engine/quad/screen_fixture.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/missionevents.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Every block a heading of that line with `names` credits, then its end marker where the block
// has room for one.
struct Table {
  VNENDSEQ_CREDITS entries{};
};
Table Blocks(int32_t heading, int32_t names) {
  Table t;
  for (auto& block : t.entries) {
    const int32_t size = static_cast<int32_t>(std::size(block));
    block[0] = heading;
    for (int32_t i = 1; i <= names && i < size; ++i) block[i] = i;
    if (names + 1 < size) block[names + 1] = -1;
  }
  return t;
}

// Scrolls in steps of that many seconds until the block changes or the seconds run out; the rows
// the block showed before it went.
int32_t RowsOfFirstBlock(VNENDSEQ_SCROLL* s, const VNENDSEQ_CREDITS& credits, float step) {
  const int32_t block = s->nBlock;
  int32_t rows = 0;
  for (int32_t i = 0; i < 100000 && s->nBlock == block; ++i) {
    const int32_t row = s->nRow;
    vnENDSEQ_Scroll(s, credits, step);
    if (s->nBlock == block && s->nRow != row) ++rows;
  }
  return rows;
}

TEST(EndSequenceCredits, OnlyHeadingsAbove953SpeedTheScrollUpAndNeverBeyondThree) {
  struct Case {
    int32_t heading;
    float seconds;
    float speed;  // after those seconds from 1.0
  } cases[] = {
      {953, 4.0f, 1.0f}, {0, 4.0f, 1.0f},    {954, 0.5f, 1.5f},
      {954, 1.0f, 2.0f}, {1000, 2.0f, 3.0f}, {1000, 6.0f, 3.0f},
  };
  for (const Case& c : cases) {
    const Table t = Blocks(c.heading, VNENDSEQ_LAST_ENTRY);
    VNENDSEQ_SCROLL s{0, -1, 480.0f, 1.0f};
    for (int32_t i = 0; i < static_cast<int32_t>(c.seconds * 10.0f + 0.5f); ++i)
      vnENDSEQ_Scroll(&s, t.entries, 0.1f);
    EXPECT_NEAR(s.fSpeed, c.speed, 1e-3) << "heading " << c.heading << " after " << c.seconds;
  }
}

TEST(EndSequenceCredits, RowsScrollUpAtThirtyTwoPixelsASecondTimesTheSpeed) {
  const Table t = Blocks(100, 3);
  struct Case {
    float speed, seconds;
    float pos;      // from 0
    int32_t row;
  } cases[] = {
      {1.0f, 0.5f, -16.0f, -1},  // the heading still at the top
      {2.0f, 0.75f, 0.0f, 0},    // 48 pixels: the heading and its gap gone
      {1.0f, 2.5f, -32.0f, 0},   // not below -32 yet
      {1.0f, 2.75f, -8.0f, 1},
  };
  for (const Case& c : cases) {
    VNENDSEQ_SCROLL s{0, -1, 0.0f, c.speed};
    vnENDSEQ_Scroll(&s, t.entries, c.seconds);
    EXPECT_NEAR(s.fPos, c.pos, 1e-3) << c.speed << " x " << c.seconds;
    EXPECT_EQ(s.nRow, c.row) << c.speed << " x " << c.seconds;
  }
}

TEST(EndSequenceCredits, ABlocksEndMarkerGoesOnToTheNextBlockAndTheLastEndsTheCredits) {
  const Table t = Blocks(100, 2);
  VNENDSEQ_SCROLL s{0, -1, 0.0f, 1.0f};
  EXPECT_EQ(RowsOfFirstBlock(&s, t.entries, 0.05f), 2);
  EXPECT_EQ(s.nBlock, 1);
  EXPECT_EQ(s.nRow, -1);
  EXPECT_GT(s.fPos, VNENDSEQ_BLOCK_GAP - 2 * VNENDSEQ_ROW_PIXELS) << "the gap before the next block";
  VNENDSEQ_SCROLL last{VNENDSEQ_BLOCKS - 1, 1, -31.0f, 1.0f};
  EXPECT_TRUE(vnENDSEQ_Scroll(&last, t.entries, 0.1f));
}

// A block filled to its last entry with no end marker: its 96 credits show and the next block
// follows; the entry after the block (the next block's heading) is never read as a credit.
TEST(EndSequenceCredits, ABlockWithoutItsEndMarkerStopsAtEntry96) {
  Table t = Blocks(954, 0);
  for (int32_t i = 1; i < VNENDSEQ_BLOCK_ENTRIES; ++i) t.entries[0][i] = i;
  t.entries[1][0] = 955;
  VNENDSEQ_SCROLL s{0, -1, 0.0f, 1.0f};
  EXPECT_EQ(RowsOfFirstBlock(&s, t.entries, 0.05f), VNENDSEQ_LAST_ENTRY);
  EXPECT_EQ(s.nBlock, 1);
  EXPECT_EQ(vnENDSEQ_Entry(t.entries, 0, VNENDSEQ_LAST_ENTRY - 1), VNENDSEQ_LAST_ENTRY);
  EXPECT_LT(vnENDSEQ_Entry(t.entries, 0, VNENDSEQ_LAST_ENTRY), 0);
  EXPECT_LT(vnENDSEQ_Entry(t.entries, VNENDSEQ_BLOCKS, 0), 0) << "no block past the table";
}

TEST(EndSequenceCredits, TheGamesCreditsEndEveryBlockAndSpeedUpOnlyOverTheThanks) {
  const VNENDSEQ_CREDITS& credits = vnENDSEQ_Credits();
  int32_t fast = 0;
  for (int32_t b = 0; b < VNENDSEQ_BLOCKS; ++b) {
    fast += credits[b][0] > VNENDSEQ_FAST_HEADING;
    EXPECT_LE(credits[b][0], VNENDSEQ_CLOSING_LINE - 1) << "block " << b;
    int32_t row = 0;
    while (vnENDSEQ_Entry(credits, b, row) >= 0) {
      EXPECT_STRNE(vnENDSEQ_CreditText(vnENDSEQ_Entry(credits, b, row)), "") << b << "/" << row;
      ++row;
    }
    EXPECT_GT(row, 0) << "block " << b << " names nobody";
    EXPECT_LT(credits[b][row + 1], 0) << "block " << b << " has its end marker";
  }
  EXPECT_GT(fast, 0);
  EXPECT_LT(fast, VNENDSEQ_BLOCKS);
}

// ---- The task in the headless world ----

constexpr int32_t kControllerType = 498;
std::vector<int32_t> g_results;

// Stands in for the mission controller: takes results, passes the sequence's end on to the
// mission script as the controller does.
SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_VN_MISSCONT_RESULT) g_results.push_back(static_cast<int32_t>(p1));
  if (msg == SGM_SS_SEQUENCE_ENDED || msg == SGM_VN_MISSCONT_EVENT_SKIP)
    if (SGE_TASK* script = vnMISSCONT_GetMissionTask()) return SGE_Send(script, msg, p1, p2);
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class EndSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    world.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER)});
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    ASSERT_TRUE(world.Start());
    ASSERT_NE(SGE_RegisterTaskType(kControllerType, Controller, 0, 0, "Controller"), 0);
    ASSERT_EQ(vnSS_RegisterTaskTypes(), 1);
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{controller, world.scene(), nullptr};
    vnMISSCONT_SetWorld(&record);
    ASSERT_EQ(vnSS_CreateManager(controller), 1);
    // A second of sequence.
    VNWRITE_SSE_COMPONENT c;
    c.name = "C";
    std::string text;
    ASSERT_TRUE(vnWRITE_SseText({"EndSeq", 4800, {c}}, &text));
    world.content().write("export/sse/theend/endseq.sse", text);
  }
  void TearDown() override {
    End();
    vnSS_FreeAll();
    SGE_Send(controller, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetWorld(nullptr);
  }
  // The task as the controller makes the mission's script.
  void Begin() {
    g_results.clear();
    task = SGE_CreateTask(VNTT_ENDSEQUENCE, controller, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
    vnMISSCONT_SetMissionTask(task);
  }
  void End() {
    vnMISSCONT_SetMissionTask(nullptr);
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    task = nullptr;
  }
  const VNENDSEQ& State() { return *SGE_TaskData<VNENDSEQ>(task); }
  void Skip() { SGE_Send(controller, SGM_VN_MISSCONT_EVENT_SKIP, 0, 0); }

  vnworld::TestWorld world;
  vnworld::FrameClock clock{0.1f};
  SGE_TASK* controller = nullptr;
  SGE_TASK* task = nullptr;
};

TEST_F(EndSequence, EscapeDoesNothingDuringTheSequenceAndEndsTheCreditsWon) {
  struct Case {
    int32_t framesBefore;  // of 0.1 s; the sequence lasts 10
    int32_t phase;         // then
    std::vector<int32_t> results;
  } cases[] = {
      {0, VNENDSEQ_PHASE_SEQUENCE, {}},
      {5, VNENDSEQ_PHASE_SEQUENCE, {}},
      {13, VNENDSEQ_PHASE_CREDITS, {VNMISSCONT_EXIT_WON}},
      {40, VNENDSEQ_PHASE_CREDITS, {VNMISSCONT_EXIT_WON}},
  };
  for (const Case& c : cases) {
    Begin();
    world.RunFrames(c.framesBefore);
    ASSERT_EQ(State().nPhase, c.phase) << c.framesBefore;
    Skip();
    world.RunFrames(2);
    EXPECT_EQ(g_results, c.results) << c.framesBefore;
    Skip();
    world.RunFrames(2);
    EXPECT_EQ(g_results, c.results) << c.framesBefore << ": a second Escape changes nothing";
    End();
  }
}

TEST_F(EndSequence, TheCreditsStartBelowTheScreenAndScrollUpOnceTheSequenceIsOver) {
  Begin();
  world.RunFrames(13);
  ASSERT_EQ(State().nPhase, VNENDSEQ_PHASE_CREDITS);
  world.RunFrames(2);
  EXPECT_TRUE(State().dwFlags & VNENDSEQ_F_CREDITS);
  EXPECT_EQ(State().scroll.nBlock, 0);
  ASSERT_EQ(State().scroll.nRow, -1);
  const float start = State().scroll.fPos;
  world.RunFrames(10);
  // The heading has gone up past the top with its gap when the first name stands there.
  const float passed = State().scroll.nRow == 0 ? VNENDSEQ_ROW_PIXELS + VNENDSEQ_HEADING_EXTRA : 0.0f;
  EXPECT_NEAR(start - State().scroll.fPos + passed, VNENDSEQ_ROW_PIXELS, 1.0f) << "a second at speed 1";
  EXPECT_TRUE(g_results.empty());
}

// The task takes the sound off the fades while it plays; a mission ended under it, before its
// credits handed the sound back, must not leave the next missions' fades without it.
TEST_F(EndSequence, TheFadesDriveTheSoundAgainWhenTheEndGameEndsDuringItsSequence) {
  ASSERT_EQ(vnFADE_Register(), 1);
  SGE_TASK* fade = SGE_CreateTask(VNTT_FADE, nullptr, nullptr, 0, 0);
  ASSERT_NE(fade, nullptr);
  Begin();
  world.RunFrames(3);
  EXPECT_EQ(SGE_Send(fade, SGM_FADE_GET_FLAG, 0, 0), 0) << "the sequence plays without it";
  End();
  EXPECT_EQ(SGE_Send(fade, SGM_FADE_GET_FLAG, 0, 0), 1);
  SGE_Send(fade, SGM_TASK_DESTROY, 0, 0);
}

// ---- On screen ----

constexpr int32_t kGlyphWidth = 8, kGlyphHeight = 10;

// Every printable character an opaque white cell with a clear left column and bottom row, so
// that a shadow one pixel left and down shows at both.
vnB2D_FILE FontSheet() {
  vnB2D_FILE sheet;
  // The left half the glyph, the right half clear for the space.
  sheet.textures.push_back({"glyphs.ppm", 0, screentest::Image(16, 16, [](uint32_t x, uint32_t y) -> uint32_t {
                              return x == 0 || x >= kGlyphWidth || y >= kGlyphHeight - 1 ? 0 : 0xFFFFFFFFu;
                            })});
  vnB2D_SET set{"Test", {0, 0}, {}};
  for (int32_t code = 33; code < 127; ++code)
    set.frames.push_back({"g" + std::to_string(code), 0, code, 0, 0, kGlyphWidth, kGlyphHeight, 0,
                          0, 0.5f, kGlyphHeight / 16.0f});
  set.frames.push_back({"space", 0, ' ', 0, 0, kGlyphWidth, kGlyphHeight, 0.5f, 0, 0.5f,
                        kGlyphHeight / 16.0f});
  sheet.sets.push_back(set);
  return sheet;
}

class CreditsPixels : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(vnWRITE_B2DFile(dir.file("Fonts.b2d"), FontSheet()));
    font = SPW_LoadFont("Fonts.b2d", "test", &display);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), "eng", {{954, "Thanks"}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    SPW_SetTextMode(0);
    Clear(0xFF808080);
  }
  void TearDown() override {
    vnLOCALE_Free();
    SPW_FreeFont(font);
    ScreenTest::TearDown();
  }
  // A row of pixels: 'R' the headings' red, 'W' white, '#' black, '.' anything else.
  std::string Row(int y, int x0, int x1) {
    std::string out;
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = Pixel(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      out += r > 200 && g < 90 && b < 90   ? 'R'
             : r > 200 && g > 200 && b > 200 ? 'W'
             : r < 30 && g < 30 && b < 30    ? '#'
                                             : '.';
    }
    return out;
  }
  SPW_FONT* font = nullptr;
};

TEST_F(CreditsPixels, HeadingsAndNamesAreDrawnCentredOverTheirShadow) {
  Table t = Blocks(954, 1);
  t.entries[0][1] = 0;
  const std::string name = vnENDSEQ_CreditText(0);
  vnENDSEQ_DrawCredits(&node, font, t.entries, {0, -1, 100.0f, 1.0f}, 320.0f, 480.0f);
  EndFrame();
  const int heading = 320 - 6 * kGlyphWidth / 2;  // "Thanks"
  const int below = 100 + static_cast<int>(VNENDSEQ_ROW_PIXELS + VNENDSEQ_HEADING_EXTRA);
  const int left = 320 - static_cast<int>(name.size()) * kGlyphWidth / 2;
  const struct {
    int y, x;
    const char* want;
    const char* what;
  } cases[] = {
      {102, heading, ".#RRRRRRR#", "the heading in red over its shadow"},
      {109, heading, ".#######.#", "the heading's shadow below it"},
      {below + 2, left, ".#WWWWWWW#", "the name a row and a gap lower, in white"},
      {below + 9, left, ".#######.#", "the name's shadow below it"},
      {below + 2 + static_cast<int>(VNENDSEQ_ROW_PIXELS), 300, "..........", "the end marker: nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(Row(c.y, c.x - 1, c.x + 9), c.want) << c.what;
}

}  // namespace

}  // namespace VN_UNITY_ID
