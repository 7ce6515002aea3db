// The talking-head task: a dialogue line by line, its fades, its end reported to the parent, a
// line without speech held as if spoken, and the maps left to hide themselves while a head speaks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/mission/context.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kParentType = 454, kMapType = 455;
constexpr float kFrame = 0.05f;
constexpr int32_t kTenCharacters = 300;

struct Heard {
  SGE_TASK* task;
  int32_t msg;
  SGE_PARAM p1, p2;
};
std::vector<Heard> g_heard;

SGE_RESULT Record(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TALKHEAD_FINISHED || msg == SGM_TACTMAP_HIDE) g_heard.push_back({task, msg, p1, p2});
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class TalkingHead : public ::testing::Test {
 protected:
  void SetUp() override {
    g_heard.clear();
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng", {{kTenCharacters, "Ten chars!"}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ASSERT_EQ(SGE_RegisterTaskType(kParentType, Record, 0, 0, ""), 1);
    ASSERT_EQ(SGE_RegisterTaskType(kMapType, Record, 0, 0, ""), 1);
    parent = SGE_CreateTask(kParentType, nullptr, nullptr, 0, 0);
    small = SGE_CreateTask(kMapType, nullptr, nullptr, 0, 0);
    big = SGE_CreateTask(kMapType, nullptr, nullptr, 0, 0);
    vnMISSION_Context().pSmallTactMap = small;
    vnMISSION_Context().pBigTactMap = big;
    ASSERT_EQ(vnTALKHEAD_Register(), 1);
    talk = vnTALKHEAD_Create(parent, nullptr);
    ASSERT_NE(talk, nullptr);
  }
  void TearDown() override {
    if (talk) SGE_Send(talk, SGM_TASK_DESTROY, 0, 0);
    for (SGE_TASK* t : {parent, small, big})
      if (t) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    vnMISSION_Context().pSmallTactMap = vnMISSION_Context().pBigTactMap = nullptr;
    vnLOCALE_Free();
    w.Stop();
  }
  const VNTALKHEAD_STATE* State() const { return SGE_TaskData<VNTALKHEAD_STATE>(talk); }
  std::vector<Heard> Finished() const {
    std::vector<Heard> out;
    for (const Heard& h : g_heard)
      if (h.msg == SGM_TALKHEAD_FINISHED) out.push_back(h);
    return out;
  }
  // Frames until the dialogue reports its end; -1 when it has not within the limit.
  int32_t FramesToEnd(int32_t limit) {
    for (int32_t n = 1; n <= limit; ++n) {
      w.RunFrames(1);
      if (!Finished().empty()) return n;
    }
    return -1;
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{kFrame};
  SGE_TASK* parent = nullptr;
  SGE_TASK* small = nullptr;
  SGE_TASK* big = nullptr;
  SGE_TASK* talk = nullptr;
};

TEST_F(TalkingHead, ADialogueThatStartsWithItsEndLineReportsAtOnceAndPlaysNothing) {
  static const VNTH_DEF dialogue[] = {{VNTH_END_LINE, 77, 0}};
  vnTALKHEAD_Play(talk, dialogue);
  const std::vector<Heard> finished = Finished();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].task, parent);
  EXPECT_EQ(finished[0].p1, SGE_PtrParam(dialogue));
  EXPECT_EQ(finished[0].p2, 77);
  EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 0);
}

// Sound is off in the tests: no line's speech can play, and each is held as if spoken.
TEST_F(TalkingHead, ALineWhoseSpeechCannotPlayIsHeldTwoSecondsAndFiftyMillisecondsACharacter) {
  const struct Case {
    int32_t text;
    float held;
  } cases[] = {{0, 2.0f}, {kTenCharacters, 2.5f}};
  for (const Case& c : cases) {
    g_heard.clear();
    const VNTH_DEF dialogue[] = {{0, 5, c.text}, {VNTH_END_LINE, 9, 0}};
    vnTALKHEAD_Play(talk, dialogue);
    // Held, then a quarter second's fade out, then the end line.
    const float expected = (c.held + VNTALKHEAD_SLIDE_SECONDS) / kFrame;
    const int32_t frames = FramesToEnd(200);
    EXPECT_NEAR(frames, expected, 1.5f) << c.text;
    EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 0) << c.text;
  }
}

TEST_F(TalkingHead, ALineFadesInAndOutOverAQuarterSecond) {
  static const VNTH_DEF dialogue[] = {{0, 5, 0}, {1, 6, 0}, {VNTH_END_LINE, 0, 0}};
  vnTALKHEAD_Play(talk, dialogue);
  const struct Case {
    int32_t frames;
    float slide;
  } fadeIn[] = {{1, 0.2f}, {2, 0.6f}, {2, 1.0f}, {10, 1.0f}};
  for (const Case& c : fadeIn) {
    w.RunFrames(c.frames);
    EXPECT_NEAR(State()->fSlide, c.slide, 1e-4f) << "in, after " << c.frames;
  }
  for (int32_t n = 0; n < 100 && State()->fSlideTarget != 0.0f; ++n) w.RunFrames(1);
  ASSERT_EQ(State()->fSlideTarget, 0.0f) << "the line ends";
  EXPECT_EQ(State()->nLine, 1) << "the first line still shows while it fades out";
  const float fadeOut[] = {0.8f, 0.6f, 0.4f, 0.2f};
  for (float slide : fadeOut) {
    EXPECT_NEAR(State()->fSlide, slide, 1e-4f);
    w.RunFrames(1);
  }
  EXPECT_EQ(State()->nLine, 2) << "faded out, the second line starts";
  EXPECT_EQ(State()->fSlideTarget, 1.0f);
}

// A long frame: the line's speech is over before the head has slid in at all. The dialogue
// goes on to its end instead of waiting for a fade that never starts.
TEST_F(TalkingHead, ALineWhoseSpeechEndsBeforeTheHeadSlidInGoesOnToTheNext) {
  static const VNTH_DEF dialogue[] = {{0, 5, 0}, {VNTH_END_LINE, 9, 0}};
  vnTALKHEAD_Play(talk, dialogue);
  ASSERT_EQ(State()->fSlide, 0.0f);
  SGE_Send(talk, SGM_SOUND_FINISHED, State()->nChannel, 5);
  EXPECT_GT(FramesToEnd(100), 0) << "the dialogue never ended";
  EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 0);
}

TEST_F(TalkingHead, ANewDialogueStopsTheOldOneWithoutReportingIt) {
  static const VNTH_DEF first[] = {{0, 1, 0}, {VNTH_END_LINE, 11, 0}};
  static const VNTH_DEF second[] = {{1, 2, 0}, {VNTH_END_LINE, 22, 0}};
  vnTALKHEAD_Play(talk, first);
  w.RunFrames(5);
  vnTALKHEAD_Play(talk, second);
  EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 1);
  ASSERT_GT(FramesToEnd(200), 0);
  w.RunFrames(60);
  const std::vector<Heard> finished = Finished();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].p1, SGE_PtrParam(second));
  EXPECT_EQ(finished[0].p2, 22);
}

TEST_F(TalkingHead, AfterAnEndLineTheNextDialogueShowsAtFullOpacityAtOnce) {
  static const VNTH_DEF dialogue[] = {{0, 1, 0}, {VNTH_END_LINE, 0, 0}};
  vnTALKHEAD_Play(talk, dialogue);
  ASSERT_GT(FramesToEnd(200), 0);
  w.RunFrames(5);
  vnTALKHEAD_Play(talk, dialogue);
  EXPECT_FLOAT_EQ(State()->fSlide, 1.0f);
}

// The maps see the head speak and hide themselves, each recording what it showed: a hide from
// the head first would leave them nothing to show again afterwards.
TEST_F(TalkingHead, AHeadThatStartsSpeakingLeavesTheMapsToHideThemselves) {
  static const VNTH_DEF dialogue[] = {{0, 1, 0}, {VNTH_END_LINE, 0, 0}};
  vnTALKHEAD_Play(talk, dialogue);
  int32_t hidden[2] = {};
  for (const Heard& h : g_heard)
    if (h.msg == SGM_TACTMAP_HIDE) ++hidden[h.task == big];
  EXPECT_EQ(hidden[0], 0) << "small map";
  EXPECT_EQ(hidden[1], 0) << "big map";
  EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 1);
}

TEST_F(TalkingHead, AReplayStartsTheLastDialogueAgainAndWithoutOneDoesNothing) {
  {
    vntest::TraceCapture trace;
    vnTALKHEAD_Replay(talk);
    EXPECT_TRUE(trace.contains("replayed without having been played first"));
    EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 0);
  }
  static const VNTH_DEF dialogue[] = {{0, 1, 0}, {1, 2, 0}, {VNTH_END_LINE, 5, 0}};
  vnTALKHEAD_Play(talk, dialogue);
  w.RunFrames(60);
  ASSERT_EQ(State()->nLine, 2);
  vnTALKHEAD_Stop(talk);
  EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 0);
  EXPECT_TRUE(Finished().empty()) << "a stop reports nothing";
  vnTALKHEAD_Replay(talk);
  EXPECT_EQ(State()->nLine, 1) << "from the first line";
  ASSERT_GT(FramesToEnd(300), 0);
  EXPECT_EQ(Finished()[0].p1, SGE_PtrParam(dialogue));
}

}  // namespace

}  // namespace VN_UNITY_ID
