#pragma once
// What the blast effects need around the headless test world: the effect view with its draw
// list and recording driver, the mission's effect classes, and the sphere, ring and drum models
// of the demo tree in the content folder.
#include <gtest/gtest.h>

#include "effects/services/effectclass.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/files.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/models/shields.h"

namespace blasttest {

class BlastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/sphere.pow", vnMODELS_ShieldSphere()));
    for (const auto& [file, model] : vnMODELS_PlayObjects())
      ASSERT_TRUE(vnWRITE_POW("Export/Pows/" + file, model)) << file;
    BeforeStart();
    ASSERT_TRUE(w.Start());
    view.Start();
    effectview::SetFrameTime(kFrame);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(classes, nullptr);
  }
  void TearDown() override {
    if (classes) SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    view.Stop();
  }
  // Content the world reads when it starts (attribute rows, recorders).
  virtual void BeforeStart() {}
  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }

  // Exact in binary, so that times add up to whole seconds.
  static constexpr float kFrame = 0.125f;
  vnworld::TestWorld w;
  effectview::EffectView view;
  SGE_TASK* classes = nullptr;
};

}  // namespace blasttest
