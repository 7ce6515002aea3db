// The training screen headless: the course under the pointer and the control that ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/gui.h"
#include "engine/kernel/kernel.h"
#include "frontend/frontend.h"
#include "frontend/screens.h"
#include "shell/locale.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"

namespace VN_UNITY_ID {

namespace {

// Type id of a stub parent task, registered in SetUp, whose only job is to record the screen
// ending.
constexpr int32_t kParentType = 1;
// Holds the p2 of each SGM_TASK_CHILD_ENDED the parent receives; SetUp clears it last, so only
// ends caused by the test count.
std::vector<SGE_PARAM> g_ends;

// Records the end and then passes every message on to the default handler, so the parent still
// behaves as an ordinary task.
SGE_RESULT Parent(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CHILD_ENDED) g_ends.push_back(p2);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class Training : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_RegisterTaskType(kParentType, Parent, SGE_TTF_ZERO_DATA, 4, ""), 1);
    ASSERT_EQ(vnFRONTEND_RegisterTasks(), 1);
    parent = SGE_CreateTask(kParentType, nullptr, nullptr, 0, 0);
    ASSERT_NE(parent, nullptr);
    // The screen is a child of the stub parent so its end reaches Parent; the root data goes in as
    // p1.
    screen = SGE_CreateTask(VNTT_FE_TRAINING, parent, nullptr, SGE_PtrParam(&root), 0);
    ASSERT_NE(screen, nullptr);
    g_ends.clear();
  }
  void TearDown() override { SGE_Send(parent, SGM_TASK_DESTROY, 0, 0); }
  // The control lives on the stack only for the call, so the screen can read its nId but must not
  // keep the pointer.
  void Send(int32_t msg, int32_t id) {
    GUI_CONTROL control{};
    control.nId = id;
    SGE_Send(screen, msg, SGE_PtrParam(&control), 0);
  }
  int32_t Lit() const { return vnFETRAINING_HighlightedCourse(SGE_TaskData<VNFE_SCREEN>(screen)); }
  vnworld::TestWorld world;  // memory and kernel
  VNFE_ROOT_DATA root{};
  SGE_TASK* parent = nullptr;
  SGE_TASK* screen = nullptr;
};

// Ids 147 to 150 light courses 0 to 3; 146 and 151 lie outside and light none, and unhighlighting
// always goes back to -1.
TEST_F(Training, TheCourseUnderThePointerIsLitAndNoneWithoutOne) {
  EXPECT_EQ(Lit(), -1);
  const struct {
    int32_t id, course;
  } cases[] = {{147, 0}, {148, 1}, {149, 2}, {150, 3}, {146, -1}, {151, -1}};
  for (const auto& c : cases) {
    Send(SGM_GUI_HIGHLIGHTED, c.id);
    EXPECT_EQ(Lit(), c.course) << c.id;
    Send(SGM_GUI_UNHIGHLIGHTED, c.id);
    EXPECT_EQ(Lit(), -1) << c.id;
  }
}

// The end is checked only after the queued messages are dispatched; 145 and 151 end nothing, while
// 149 ends the screen with 149 as its result.
TEST_F(Training, ACourseOrBackEndsTheScreenWithItsId) {
  for (int32_t id : {145, 151}) {
    Send(SGM_GUI_ACTIVATE, id);
    SGE_DispatchMessages();
    EXPECT_TRUE(g_ends.empty()) << id;
  }
  Send(SGM_GUI_ACTIVATE, 149);
  SGE_DispatchMessages();
  EXPECT_EQ(g_ends, std::vector<SGE_PARAM>{149});
}

// Opened after a won course, the screen's second title line is the locale's line that says the
// course was passed; opened from the start screen, the one that asks for a course.
TEST_F(Training, AfterAWonCourseTheSecondTitleLineSaysItWasPassed) {
  // The two lines are written for the first locale code into the test world's content before the
  // locale is loaded, so the subtitles come from this file.
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(world.content().path(), VNWRITE_LOCALE_CODES[0],
                                     {{VNFE_LINE_TRAINING_CHOOSE, "Choose"},
                                      {VNFE_LINE_TRAINING_PASSED, "Passed"}}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  const std::string plain = vnFETRAINING_Subtitle(SGE_TaskData<VNFE_SCREEN>(screen));
  // The last parameter, VNFE_TRAINING_AFTER_WIN, picks the passed line instead of the choose line.
  SGE_TASK* won = SGE_CreateTask(VNTT_FE_TRAINING, parent, nullptr, SGE_PtrParam(&root), VNFE_TRAINING_AFTER_WIN);
  ASSERT_NE(won, nullptr);
  const std::string passed = vnFETRAINING_Subtitle(SGE_TaskData<VNFE_SCREEN>(won));
  // Both subtitles were already copied into std::string, so they outlive the freed locale.
  vnLOCALE_Free();
  EXPECT_EQ(passed, "Passed");
  EXPECT_EQ(plain, "Choose");
}

}  // namespace

}  // namespace VN_UNITY_ID
