// Shell casings: a pool of five cases thrown out sideways, flying 0.7 s under gravity.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/weapons/casing.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/writers/pow_writer.h"

namespace {

// The shell model is written and the world started before the pool loads. TearDown frees the pool
// before the world stops and the types are freed.
class Casings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/Pows").c_str()));
    // The pool needs this model. Without it, InitPool returns 0 (see the last test).
    ASSERT_TRUE(vnWRITE_POWNamed(w.content().file(VNSHELL_MODEL), vnMODELS_Twin50()));
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnShell_InitPool(pool), 1);
  }
  void TearDown() override {
    vnShell_FreePool(pool);
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // The eject takes a position and the firing direction dx, dy. The first member is left default.
  static VNSHELL_EJECT At(SPW_VECTOR p, float dx, float dy) { return {{}, p, dx, dy}; }
  static bool Hidden(const VNSHELLCASING& c) { return (c.pObject->fFlags & SPW_DOBJ_HIDDEN) != 0; }

  vnworld::TestWorld w;
  VNSHELLCASING pool[VNSHELL_POOL_SIZE]{};
};

TEST_F(Casings, IdleCasesAreHiddenAndASixthCaseIsDropped) {
  for (const VNSHELLCASING& c : pool) {
    EXPECT_EQ(c.bActive, 0);
    EXPECT_TRUE(Hidden(c));
    EXPECT_FLOAT_EQ(c.fLife, VNSHELL_LIFE);
  }
  const VNSHELL_EJECT e = At({1, 2, 3}, 1, 0);
  // The pool holds VNSHELL_POOL_SIZE cases, so a further eject has no free slot and returns 0.
  for (int i = 0; i < VNSHELL_POOL_SIZE; ++i) EXPECT_EQ(vnShell_Eject(pool, &e), 1) << i;
  EXPECT_EQ(vnShell_Eject(pool, &e), 0);
  for (const VNSHELLCASING& c : pool) {
    EXPECT_EQ(c.bActive, 1);
    EXPECT_FALSE(Hidden(c));
    // 3 + 0.45: the case shows 0.45 above the ejection height.
    EXPECT_FLOAT_EQ(c.pObject->t.vPos.z, 3.45f) << "shown a little above the ejection point";
  }
}

TEST_F(Casings, ACaseFliesSidewaysUnderGravityForItsLifeThenHides) {
  vnworld::FrameClock clock(0.1f);
  // Fired along +y: the case leaves toward -x at 3 units a second.
  const VNSHELL_EJECT e = At({10, 20, 5}, 0, 2);
  ASSERT_EQ(vnShell_Eject(pool, &e), 1);
  const VNSHELLCASING& c = pool[0];
  for (int step = 1; step <= 6; ++step) {
    vnShell_UpdatePool(pool);
    const float t = 0.1f * static_cast<float>(step);
    ASSERT_EQ(c.bActive, 1) << step;
    EXPECT_NEAR(c.vPos.x, 10.0f - 3.0f * t, 1e-3f) << step;
    EXPECT_NEAR(c.vPos.y, 20.0f, 1e-4f) << step;
    // z falls as 4.9 t². At the sixth step (t = 0.6), 5 − 1.764 = 3.236.
    EXPECT_NEAR(c.vPos.z, 5.0f - 4.9f * t * t, 1e-3f) << step;
    EXPECT_NEAR(c.pObject->t.vPos.z, c.vPos.z, 1e-4f) << step;
    // The tumble: the rotation follows the spin.
    EXPECT_NEAR(c.pObject->t.qRot.x, std::cos(0.28815f * static_cast<float>(step)), 1e-4f) << step;
  }
  // The seventh update reaches VNSHELL_LIFE of 0.7 s and ends the case where it is.
  vnShell_UpdatePool(pool);
  EXPECT_EQ(c.bActive, 0) << "no bounce: past 0.7 s the case ends wherever it is";
  EXPECT_TRUE(Hidden(c));
  // The slot takes the next case.
  EXPECT_EQ(vnShell_Eject(pool, &e), 1);
  EXPECT_EQ(pool[0].bActive, 1);
}

TEST(CasingPool, WithoutItsModelThePoolSaysSoAndThrowsNothing) {
  vnworld::TestWorld w;
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  ASSERT_TRUE(w.Start());
  VNSHELLCASING pool[VNSHELL_POOL_SIZE]{};
  // Without the model, every call stays callable but throws nothing.
  EXPECT_EQ(vnShell_InitPool(pool), 0);
  const VNSHELL_EJECT e{{}, {0, 0, 0}, 1, 0};
  EXPECT_EQ(vnShell_Eject(pool, &e), 0);
  vnShell_UpdatePool(pool);
  vnShell_FreePool(pool);
  w.Stop();
  SPW_ReleaseObjectTypes();
}

}  // namespace
