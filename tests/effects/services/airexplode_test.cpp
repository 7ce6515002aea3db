// The air-explosion manager: bursts of sprites by the texture mask, repeats of kept explosions,
// rings that grow grey to black, and drums that stay or fade.
#include "effects/services/airexplode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "tests/effects/services/blast_fixture.h"
#include "world/mission/missiontasks.h"

namespace {

class AirExplodeTest : public blasttest::BlastTest {
 protected:
  void SetUp() override {
    BlastTest::SetUp();
    ASSERT_EQ(vnAIREXPLODE_Register(), 1);
    manager = SGE_CreateTask(VNTT_AIREXPLOSION, nullptr, nullptr, 0, 0);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    if (manager) SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
    BlastTest::TearDown();
  }
  static VNAIREXPLODE_REQUEST Request(uint32_t flags, uint32_t mask) {
    VNAIREXPLODE_REQUEST r{};
    r.dwFlags = flags;
    r.dwTextureMask = mask;
    r.nPuffs = 1;
    r.fSize = 9.0f;
    r.vPos = {10.0f, 20.0f, 5.0f};
    r.vDrumPos = {30.0f, 40.0f, 1.0f};
    return r;
  }
  SGE_RESULT Send(const VNAIREXPLODE_REQUEST& r) {
    return SGE_Send(manager, SGM_AIREXPLODE_START, SGE_PtrParam(&r), 0);
  }
  VNAIREXPLODE_COUNTS Counts() const { return vnAIREXPLODE_Counts(manager); }
  SPW_DOBJECT* Drum() const {
    int32_t slot = SPW_NO_OBJECT_TYPE;
    if (!SPW_FindObjectType("DrumExplode", &slot)) return nullptr;
    for (SGE_DLLNODE* n = SGE_ListFirst(&w.scene()->dobjects); n; n = SGE_ListNext(&w.scene()->dobjects, n)) {
      auto* o = reinterpret_cast<SPW_DOBJECT*>(n);
      if (o->nType == slot) return o;
    }
    return nullptr;
  }
  SGE_TASK* manager = nullptr;
};

TEST_F(AirExplodeTest, ANullRequestAnswersZero) {
  EXPECT_EQ(SGE_Send(manager, SGM_AIREXPLODE_START, 0, 0), 0);
}

// An empty mask shows no sprite and no ring; the drum still comes.
TEST_F(AirExplodeTest, AnEmptyTextureMaskShowsNothingButTheDrum) {
  EXPECT_EQ(Send(Request(VNAIREXPLODE_F_RING_SMOKE | VNAIREXPLODE_F_PUFFS | VNAIREXPLODE_F_DRUM, 0)), 1);
  EXPECT_EQ(Sprites(), 0);
  EXPECT_EQ(Counts().nRings, 0);
  EXPECT_EQ(Counts().nDrums, 1);
}

TEST_F(AirExplodeTest, EveryPuffOfABurstTakesATextureOfTheMask) {
  const struct {
    uint32_t mask;
    int32_t puffs;
  } cases[] = {{0x2, 1}, {0x2, 6}, {0x21, 12}};
  for (const auto& c : cases) {
    SPW_DestroyAllSprites(w.scene());
    VNAIREXPLODE_REQUEST r = Request(VNAIREXPLODE_F_PUFFS, c.mask);
    r.nPuffs = c.puffs;
    r.fScatter = 4.0f;
    ASSERT_EQ(Send(r), 1);
    ASSERT_EQ(Sprites(), c.puffs) << c.mask;
    std::set<int32_t> allowed;
    for (int32_t i = 0; i < VNAIREXPLODE_TEXTURES; ++i) {
      if (!(c.mask & (1u << i))) continue;
      allowed.insert(view.TextureId(i == 0 ? "sprites/effects/AirExplode.ppm"
                                           : "sprites/effects/AirExplode" + std::to_string(i + 1) + ".ppm"));
    }
    for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites)) {
      EXPECT_TRUE(allowed.count(s->pSet->nTexture)) << c.mask;
      // Extra puffs: g from 0.1 to 0.69 of the size, offset t from -0.4 to 0.49 of twice the
      // scatter on all three axes alike.
      const float t = s->place.x - r.vPos.x;
      EXPECT_NEAR(s->place.y - r.vPos.y, t, 1e-4f);
      EXPECT_GE(t, -0.4f * 8.0f - 1e-4f);
      EXPECT_LE(t, 0.49f * 8.0f + 1e-4f);
      EXPECT_GE(2.0f * s->fHalfWidth, 0.1f * 9.0f - 1e-4f);
      EXPECT_TRUE(2.0f * s->fHalfWidth <= 0.69f * 9.0f + 1e-4f || t == 0.0f);
    }
  }
}

// A kept explosion that repeats faster than the frames bursts once a frame, and goes when its
// duration has passed.
TEST_F(AirExplodeTest, AKeptRepeatBurstsOnceAFrameUntilItsDurationPasses) {
  VNAIREXPLODE_REQUEST r = Request(VNAIREXPLODE_F_KEEP | VNAIREXPLODE_F_REPEAT, 0x1);
  r.fInterval = 0.01f;
  r.fDuration = 0.5f;
  ASSERT_EQ(Send(r), 1);
  EXPECT_EQ(Sprites(), 1);
  EXPECT_EQ(Counts().nKept, 1);
  for (int32_t frame = 1; frame <= 5; ++frame) {
    EXPECT_EQ(Counts().nKept, 1) << frame;
    w.RunFrames(1);
    EXPECT_EQ(Sprites(), 1 + frame) << frame;
  }
  EXPECT_EQ(Counts().nKept, 0);  // 0.625 s have passed 0.5
  w.RunFrames(2);
  EXPECT_EQ(Sprites(), 6);
  // A plain request is not kept.
  ASSERT_EQ(Send(Request(0, 0x1)), 1);
  EXPECT_EQ(Counts().nKept, 0);
}

// The smoke ring of a homing missile's impact grows to 18.75 at 25 a second, drawn grey from
// white to black, and is gone once past its size.
TEST_F(AirExplodeTest, ARingGrowsDarkerAndGoesAtItsSize) {
  VNAIREXPLODE_REQUEST r = Request(VNAIREXPLODE_F_RING_SMOKE | VNAIREXPLODE_F_VALUE, 0x2);
  r.fSpriteValue = 0.8f;
  r.fRingScale = 15.0f;
  r.fRingSpeed = 0.25f;
  ASSERT_EQ(Send(r), 1);
  ASSERT_EQ(Counts().nRings, 1);
  for (int32_t frame = 1; frame <= 6; ++frame) {
    w.RunFrames(1);
    const float scale = 25.0f * kFrame * static_cast<float>(frame);
    const uint32_t c = 255u - static_cast<uint32_t>(255.0f * scale / 18.75f);
    const auto drawn = view.Draw();
    ASSERT_FALSE(drawn.empty()) << frame;
    for (const auto& d : drawn) {
      EXPECT_TRUE(d.additive);
      EXPECT_EQ(d.v[0].dwColour, 0xFF000000u | c << 16 | c << 8 | c) << frame;
    }
  }
  w.RunFrames(1);
  EXPECT_EQ(Counts().nRings, 0);
  EXPECT_TRUE(view.Draw().empty());
}

TEST_F(AirExplodeTest, AFadingDrumFadesOverTwoAndAHalfSeconds) {
  ASSERT_EQ(Send(Request(VNAIREXPLODE_F_DRUM | VNAIREXPLODE_F_DRUM_FADES, 0)), 1);
  SPW_DOBJECT* drum = Drum();
  ASSERT_NE(drum, nullptr);
  EXPECT_FLOAT_EQ(drum->t.vPos.z, 0.8f);
  EXPECT_TRUE(drum->fFlags & SPW_DOBJ_OWN_COLOUR);
  w.RunFrames(8);  // 1 s: 1.5 s left
  EXPECT_NEAR(drum->colourA.a, 255.0f * 1.5f * 0.4f, 0.01f);
  w.RunFrames(12);  // 2.5 s
  EXPECT_EQ(Counts().nDrums, 1);
  w.RunFrames(1);
  EXPECT_EQ(Counts().nDrums, 0);
  EXPECT_EQ(Drum(), nullptr);
}

TEST_F(AirExplodeTest, ADrumThatDoesNotFadeStaysUntilTheManagerGoes) {
  ASSERT_EQ(Send(Request(VNAIREXPLODE_F_DRUM, 0)), 1);
  w.RunFrames(40);
  EXPECT_NE(Drum(), nullptr);
  SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
  manager = nullptr;
  EXPECT_EQ(Drum(), nullptr);
}

// The six sets share the effect table's id 1638: whichever of the two goes first, each frees its
// own sets and no set of the id is left once both are gone.
TEST_F(AirExplodeTest, TheManagersSetsGoWithItWhicheverOfItAndTheTableGoesFirst) {
  for (bool tableFirst : {false, true}) {
    if (!manager) manager = SGE_CreateTask(VNTT_AIREXPLOSION, nullptr, nullptr, 0, 0);
    if (!classes) classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(classes, nullptr);
    ASSERT_EQ(Send(Request(0, 0x3F)), 1);
    ASSERT_GT(Sprites(), 0);
    SGE_TASK*& first = tableFirst ? classes : manager;
    SGE_TASK*& second = tableFirst ? manager : classes;
    SGE_Send(first, SGM_TASK_DESTROY, 0, 0);
    first = nullptr;
    if (tableFirst) {
      EXPECT_EQ(Sprites(), 0) << "the table takes every sprite of its ids";
      ASSERT_EQ(Send(Request(0, 0x3F)), 1);
      EXPECT_GT(Sprites(), 0) << "the manager keeps its own sets";
    }
    EXPECT_NE(SPW_FindSpriteSet(VNAIREXPLODE_SET_ID), nullptr) << tableFirst;
    SGE_Send(second, SGM_TASK_DESTROY, 0, 0);
    second = nullptr;
    EXPECT_EQ(SPW_FindSpriteSet(VNAIREXPLODE_SET_ID), nullptr) << tableFirst;
    EXPECT_EQ(Sprites(), 0) << tableFirst;
  }
}

}  // namespace
