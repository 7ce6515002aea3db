// The explosion effect: a mission script's direct requests put up silent sprites of either set
// at the position or moved by the offset; its sequence's named messages put them up at the
// component with their sounds. Its own sets go with it, the effect table's stay.
#include <gtest/gtest.h>

#include <string>

#include "effects/services/effectclass.h"
#include "engine/kernel/kernelstate.h"
#include "engine/kernel/tasktypes.h"
#include "tests/effects/setpieces/scriptfx_fixture.h"

namespace {

constexpr int32_t kSetA = 0, kSetB = 1;

class ExplosionFxTest : public scriptfxtest::ScriptFxTest {
 protected:
  void SetUp() override {
    ScriptFxTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnEXPLOSIONFX_Register(), 1);
  }
  // As a mission script makes it.
  SGE_TASK* Direct() {
    SGE_TASK* t = SGE_CreateTask(VNTT_EXPLOSIONEFFECT, parent, nullptr, 0, 0);
    EXPECT_NE(t, nullptr);
    return t;
  }
  static const VNEXPLOSIONFX* State(SGE_TASK* t) { return SGE_TaskData<VNEXPLOSIONFX>(t); }
  // The newest sprite of the scene.
  const SPW_SPRITE* Newest() const { return SGE_ListFirstRecord<SPW_SPRITE>(&w.scene()->sprites); }
};

TEST_F(ExplosionFxTest, AScriptsRequestsShowEitherSetAtThePositionOrMovedByTheOffsetSilently) {
  struct Case {
    int32_t msg;
    int32_t set;
    bool offset;
  };
  const Case cases[] = {{SGM_EXPLOSIONFX_A, kSetA, false},
                        {SGM_EXPLOSIONFX_A_OFFSET, kSetA, true},
                        {SGM_EXPLOSIONFX_B, kSetB, false},
                        {SGM_EXPLOSIONFX_B_OFFSET, kSetB, true}};
  SGE_TASK* fx = Direct();
  const VNEXPLOSIONFX_REQUEST r{{864.0f, 650.0f, 102.4f}, {-22.5f, 44.0f, -13.4f}, 40.0f, 1.5f};
  const int32_t sounds = Plays(784, 793);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    const int32_t before = Sprites();
    EXPECT_EQ(SGE_Send(fx, c.msg, SGE_PtrParam(&r), 0), 1);
    ASSERT_EQ(Sprites(), before + 1);
    const SPW_SPRITE* s = Newest();
    EXPECT_EQ(s->pSet, State(fx)->apSets[c.set]);
    const SPW_VECTOR at = c.offset ? SPW_VECTOR{841.5f, 694.0f, 89.0f} : r.vPos;
    EXPECT_NEAR(s->place.x, at.x, 1e-3f);
    EXPECT_NEAR(s->place.y, at.y, 1e-3f);
    EXPECT_NEAR(s->place.z, at.z, 1e-3f);
    EXPECT_FLOAT_EQ(2.0f * s->fHalfWidth, r.fSize);
    EXPECT_FLOAT_EQ(2.0f * s->fHalfHeight, r.fSize);
    EXPECT_FLOAT_EQ(s->fSpeed, r.fValue);
    EXPECT_EQ(s->fFlags, 0x180a88u);
  }
  EXPECT_EQ(Plays(784, 793), sounds);
  EXPECT_EQ(SGE_Send(fx, SGM_EXPLOSIONFX_A, 0, 0), 1) << "a request without its record";
  EXPECT_EQ(Sprites(), 4);
}

TEST_F(ExplosionFxTest, EndingItTakesItsOwnSpritesButNotTheEffectTablesOfTheSameSetId) {
  SGE_TASK* fx = Direct();
  SPW_SPRITESET* shared = vnEFFECT_GetClass(29);  // under the explosion sets' id
  ASSERT_EQ(shared->dwId, State(fx)->apSets[kSetA]->dwId);
  const SPW_SPRITEPLACE place{0, 0, 5, 0, {0, 0}, 1};
  ASSERT_NE(SPW_CreateSprite(w.scene(), shared, &place, 1, 1, 0.0f, nullptr, SPW_SPRITE_ANIMATED), nullptr);
  const VNEXPLOSIONFX_REQUEST r{{10, 10, 10}, {}, 20.0f, 0.5f};
  SGE_Send(fx, SGM_EXPLOSIONFX_A, SGE_PtrParam(&r), 0);
  SGE_Send(fx, SGM_EXPLOSIONFX_B, SGE_PtrParam(&r), 0);
  ASSERT_EQ(Sprites(), 3);
  SGE_Post(fx, SGM_TASK_DESTROY, 0, 0);  // as the script ends it
  Frames(1);
  EXPECT_FALSE(SGE_TaskIsLive(fx));
  ASSERT_EQ(Sprites(), 1);
  EXPECT_EQ(Newest()->pSet, shared);
}

}  // namespace

namespace {

// Each name shows its set at the component, moved by the offset where it takes one, with its
// own sound; an argument short of its count shows nothing.
TEST_F(ExplosionFxTest, ItsSequencesNamedMessagesShowTheirSetAtTheComponentWithTheirSound) {
  struct Case {
    const char* name;
    const char* argument;
    int32_t set;  // -1: nothing
    SPW_VECTOR offset;
    int32_t sound;
  };
  const Case cases[] = {
      {"Explosion1", "30 0.8", kSetA, {}, 789},
      {"Explosion2", "30 0.8 1 -2 4", kSetA, {1, -2, 4}, 790},
      {"Explosion3_0", "30 0.8", kSetB, {}, 791},
      {"explosion3_1", "30 0.8 1 -2 4", kSetB, {1, -2, 4}, 792},
      {"Explosion1", "30", -1, {}, 0},
      {"Explosion2", "30 0.8 1 -2", -1, {}, 0},
      {"Explosion3_0", "big", -1, {}, 0},
  };
  const SPW_VECTOR at{100, 120, 8};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.argument);
    Sequence(at, {{c.name, c.argument}});
    ASSERT_FALSE(HasFatalFailure());
    SGE_TASK* fx = CreateBySequence(VNTT_EXPLOSIONEFFECT);
    vnSOUND_StopAllChannels();
    SendNth(fx, 0);
    if (c.set < 0) {
      EXPECT_EQ(Sprites(), 0);
      EXPECT_EQ(Plays(789, 792), 0);
    } else {
      ASSERT_EQ(Sprites(), 1);
      const SPW_SPRITE* s = Newest();
      EXPECT_EQ(s->pSet, State(fx)->apSets[c.set]);
      EXPECT_FLOAT_EQ(s->place.x, at.x + c.offset.x);
      EXPECT_FLOAT_EQ(s->place.y, at.y + c.offset.y);
      EXPECT_FLOAT_EQ(s->place.z, at.z + c.offset.z);
      EXPECT_FLOAT_EQ(2.0f * s->fHalfWidth, 30.0f);
      EXPECT_FLOAT_EQ(s->fSpeed, 0.8f);
      EXPECT_EQ(Plays(789, 792), 1);
      EXPECT_EQ(vnSOUND_GetPlayCount(c.sound), 1);
    }
    EndSequence(fx);
    Frames(1);
    EXPECT_FALSE(SGE_TaskIsLive(fx)) << "the sequence's end ends it";
    vnSS_FreeDefinition(def);
    def = nullptr;
  }
}

}  // namespace
