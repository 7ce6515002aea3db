// The nuke effect: smoke rises from its component until "Explode" starts its two shockwaves
// (sizes and centre from the argument, else the defaults and the component), and its pool goes
// with the sequence's end or with the task, whichever comes.
#include <gtest/gtest.h>

#include "engine/kernel/kernelstate.h"
#include "engine/kernel/tasktypes.h"
#include "engine/memory/memblock.h"
#include "tests/effects/setpieces/scriptfx_fixture.h"

namespace VN_UNITY_ID {

namespace {

// The component's point: the smoke rises from here, and the shockwaves centre on it when the
// argument gives no usable coordinates.
constexpr SPW_VECTOR kAt{30.0f, 40.0f, 2.0f};

class NukeFxTest : public scriptfxtest::ScriptFxTest {
 protected:
  void SetUp() override {
    ScriptFxTest::SetUp();
    if (HasFatalFailure()) return;
    // Registration has to succeed before any test creates the nuke task type.
    ASSERT_EQ(vnNUKEFX_Register(), 1);
  }
  // Builds a one-component sequence whose only message is "Explode" with the given argument, then
  // creates the effect as that sequence would; it returns nullptr after a fatal failure while
  // building, so callers assert non-null.
  SGE_TASK* Nuke(const char* argument) {
    Sequence(kAt, {{"Explode", argument}});
    return HasFatalFailure() ? nullptr : CreateBySequence(VNTT_NUKEWEAPONEFFECT);
  }
  static const VNNUKEFX* State(SGE_TASK* t) { return SGE_TaskData<VNNUKEFX>(t); }
  // Counts the live shockwaves by summing bActive over every slot of the pool.
  static int32_t Active(const VNNUKEFX* n) {
    int32_t active = 0;
    for (int32_t i = 0; i < n->nPoolSize; ++i) active += n->pPool[i].bActive;
    return active;
  }
  // Used chunks of the game memory block, taken before and after a run to show that the pool and
  // the definition were handed back.
  static uint32_t UsedChunks() {
    SGE_MEMSTATS stats{};
    SGE_GetMemBlockStats(&stats, SGE_GameMem);
    return stats.dwUsedChunks;
  }
};

TEST_F(NukeFxTest, ExplodeTakesSizesAndCentreFromTwoThreeOrFiveValuesElseTheDefaults) {
  struct Case {
    const char* argument;
    float sphere, ring;
    SPW_VECTOR centre;
  };
  // Two values set the sizes, three set the centre, and five set both; one or four values fall
  // back to 800, 40 and the component. For example, "500 20 11 12" has four values, so it takes
  // neither its sizes nor its centre.
  const Case cases[] = {
      {"500", 800.0f, 40.0f, kAt},
      {"500 20", 500.0f, 20.0f, kAt},
      {"11 12 13", 800.0f, 40.0f, {11, 12, 13}},
      {"500 20 11 12", 800.0f, 40.0f, kAt},
      {"500 20 11 12 13", 500.0f, 20.0f, {11, 12, 13}},
      {"", 800.0f, 40.0f, kAt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    SGE_TASK* nuke = Nuke(c.argument);
    ASSERT_NE(nuke, nullptr);
    vnSOUND_StopAllChannels();  // a sound may play at most a few times at once
    // Command 0 is the only one, "Explode".
    SendNth(nuke, 0);
    const VNNUKEFX* n = State(nuke);
    EXPECT_EQ(n->bExploded, 1);
    ASSERT_EQ(Active(n), 2);
    const VNSHOCKWAVE& first = n->pPool[0];
    const VNSHOCKWAVE& second = n->pPool[1];
    EXPECT_EQ(first.dwFlags, VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_PIECES | VNSHOCKWAVE_F_RING);
    // The sphere ends at 70 times the size and the ring at 1.25 times its size: "500 20" gives
    // 35000 and 25, and the defaults give 56000 and 50.
    EXPECT_FLOAT_EQ(first.sphere.fFinal, c.sphere * 70.0f);
    EXPECT_FLOAT_EQ(first.ring.fFinal, c.ring * 1.25f);
    EXPECT_EQ(first.dwPieces, 10);
    EXPECT_EQ(second.dwFlags, VNSHOCKWAVE_F_PIECES);
    EXPECT_EQ(second.dwPieces, 20);
    EXPECT_FLOAT_EQ(first.vPos.x, c.centre.x);
    EXPECT_FLOAT_EQ(first.vPos.y, c.centre.y);
    // The first wave sits 1.5 above the centre and the second 2 above, so at kAt's z of 2 they sit
    // at 3.5 and 4.
    EXPECT_FLOAT_EQ(first.vPos.z, c.centre.z + 1.5f);
    EXPECT_FLOAT_EQ(second.vPos.x, c.centre.x);
    EXPECT_FLOAT_EQ(second.vPos.z, c.centre.z + 2.0f);
    EXPECT_EQ(vnSOUND_GetPlayCount(704), 1);
    // Each case destroys its nuke and frees its definition, so the next case builds a fresh
    // sequence; def is reset so TearDown does not free it a second time.
    SGE_Send(nuke, SGM_TASK_DESTROY, 0, 0);
    vnSS_FreeDefinition(def);
    def = nullptr;
  }
}

TEST_F(NukeFxTest, SmokeRisesFromTheComponentUntilTheExplosionThenThePoolRunsAndDraws) {
  SGE_TASK* nuke = Nuke("");
  ASSERT_NE(nuke, nullptr);
  SPW_SPRITESET* smoke = State(nuke)->apSets[0];
  Frames(1);  // a frame of 0.125 s passes the 0.05 s period once
  ASSERT_EQ(SpritesOf(smoke), 1);
  const SPW_SPRITE* puff = SGE_ListFirstRecord<SPW_SPRITE>(&w.scene()->sprites);
  EXPECT_FLOAT_EQ(puff->place.x, kAt.x);
  EXPECT_FLOAT_EQ(puff->place.z, kAt.z);
  // The first puff's width and colour, to compare after three more frames.
  const float width = 2.0f * puff->fHalfWidth;
  const uint32_t colour = puff->adwColour[0];
  Frames(3);
  EXPECT_EQ(SpritesOf(smoke), 4);
  // Each 0.125 s frame adds 0.125 to the width, so three frames add 0.375.
  EXPECT_FLOAT_EQ(2.0f * puff->fHalfWidth, width + 3 * 0.125f) << "it swells";
  EXPECT_EQ(puff->adwColour[0], colour - 3 * 0x0f0f0f0fu) << "every byte fades by 15";
  EXPECT_TRUE(view.Draw().empty()) << "no shockwave yet";
  // After "Explode" no further smoke is made, so the count stays at four.
  SendNth(nuke, 0);
  Frames(2);
  EXPECT_EQ(SpritesOf(smoke), 4) << "no smoke once it has exploded";
  EXPECT_GT(State(nuke)->pPool[0].sphere.fScale, 0.0f) << "the pool runs";
  EXPECT_FALSE(view.Draw().empty()) << "the sphere and ring draw in pass 3";
}

// The pool goes when the task does, so a nuke ended without its sequence's end leaks nothing.
TEST_F(NukeFxTest, ItsPoolGoesOnTheSequencesEndOrWhenTheTaskIsDestroyedFirst) {
  // Each pass takes its own memory baseline before it creates its nuke.
  for (bool sequenceEnds : {true, false}) {
    SCOPED_TRACE(sequenceEnds ? "the sequence ends" : "destroyed first");
    const uint32_t before = UsedChunks();
    SGE_TASK* nuke = Nuke("");
    ASSERT_NE(nuke, nullptr);
    SendNth(nuke, 0);
    Frames(2);
    ASSERT_NE(State(nuke)->pPool, nullptr);
    if (sequenceEnds) {
      // On the sequence's end the pool is freed at once, but the task only goes on the next frame.
      EndSequence(nuke);
      EXPECT_EQ(State(nuke)->pPool, nullptr);
      EXPECT_TRUE(SGE_TaskIsLive(nuke)) << "it ends itself through the queue";
      Frames(1);
    } else {
      SGE_Send(nuke, SGM_TASK_DESTROY, 0, 0);
    }
    EXPECT_FALSE(SGE_TaskIsLive(nuke));
    vnSS_FreeDefinition(def);
    def = nullptr;
    EXPECT_EQ(UsedChunks(), before);
    EXPECT_EQ(SpritesOf(nullptr), 0);
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
