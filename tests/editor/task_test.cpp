// The editor's task as a mission opens and closes it: hidden, with the file cache open while it
// lives.
#include <gtest/gtest.h>

#include "editor/aiedit.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "tests/support/support.h"

namespace {

class EditorTask : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_InitMemoryAndKernel(0), 1);
    ASSERT_EQ(vnAIEDIT_Register(), 1);
  }
  void TearDown() override {
    vnAIEDIT_Close();
    SGE_DispatchMessages();
    SGE_ShutdownKernelAndMemory();
  }
};

TEST_F(EditorTask, OpeningMakesAHiddenTaskWithTheCacheOpenAndClosingEndsBoth) {
  vnAIEDIT_SetDisplay(1);
  const int32_t before = SGE_GetTaskCount();
  vnAIEDIT_Open();
  SGE_TASK* task = vnAIEDIT_GetTask();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->nTypeId, VNTT_AIEDIT);
  EXPECT_EQ(task->pParent, nullptr);
  EXPECT_EQ(vnAIEDIT_IsFileCacheOpen(), 1);
  EXPECT_EQ(vnAIEDIT_IsDisplayOn(), 0) << "it starts hidden";
  EXPECT_EQ(SGE_GetTaskCount(), before + 1);

  vnAIEDIT_Close();
  EXPECT_EQ(vnAIEDIT_IsFileCacheOpen(), 0);
  EXPECT_EQ(vnAIEDIT_GetTask(), nullptr);
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_GetTaskCount(), before) << "its task ended";
}

// Mission after mission, one editor stands at a time, even when a mission was never closed.
TEST_F(EditorTask, OpeningAgainLeavesOneEditor) {
  const int32_t before = SGE_GetTaskCount();
  for (int32_t mission = 0; mission < 3; ++mission) {
    vnAIEDIT_Open();
    SGE_DispatchMessages();
    EXPECT_EQ(SGE_GetTaskCount(), before + 1) << mission;
  }
  vnAIEDIT_Close();
  vnAIEDIT_Close();  // a second close finds nothing to end
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_GetTaskCount(), before);
}

}  // namespace
