// Ground lighting of unit models and the segment test of lights.
#include <gtest/gtest.h>

#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "platform/files.h"
#include "tests/world/support/testworld.h"
#include "tools/models/models.h"
#include "tools/writers/pow_writer.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;  // class 200

class LightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.WriteAttrs({vnworld::Row(kSoldier, 0)});
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    ASSERT_TRUE(world.Start());
    for (SPW_DOBJECT* o : {&model, &extra, &part}) {
      o->pScene = world.scene();
      SGE_ListInit(&o->children);
      o->t.vPos = {50, 50, 0};
    }
    SGE_ListAddTail(&model.children, &part.link.link);
  }
  vnworld::TestWorld world;
  SPW_DOBJECT model{}, extra{}, part{};
};

TEST_F(LightingTest, TheGroundColourTakesTheAmbientOnTheTerrainOnly) {
  const SPW_COLOUR ambient = world.scene()->ambient;
  vnUNIT_SampleGroundLight(&model);
  const uint32_t ground = SPW_TERRAIN_DEFAULT_COLOUR;
  EXPECT_FLOAT_EQ(model.colourA.r, std::min(255.0f, static_cast<float>((ground >> 16) & 0xFF) + ambient.r));
  EXPECT_FLOAT_EQ(model.colourA.b, std::min(255.0f, static_cast<float>(ground & 0xFF) + ambient.b));
  model.vOffset = {-100, 0, 0};  // off the terrain: the scene's ambient colour alone
  vnUNIT_SampleGroundLight(&model);
  EXPECT_FLOAT_EQ(model.colourA.r, ambient.r);
}

TEST_F(LightingTest, RelightingMarksTheModelTreesAndTheExtraModelOnlyWhenAsked) {
  VNUNIT* unit = world.Create(kSoldier, world.Human());
  world.SetHook([&](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_UNIT_GET_OBJECT) return SGE_PtrResult(&model);
    if (msg == SGM_UNIT_GET_EXTRA_OBJECT) return SGE_PtrResult(&extra);
    return -1;
  });
  constexpr uint32_t kRelight = 0x62000000;
  vnUNIT_UpdateGroundLighting(unit, 0);
  EXPECT_EQ(model.fFlags & kRelight, kRelight);
  EXPECT_EQ(part.fFlags & kRelight, kRelight);
  EXPECT_EQ(extra.fFlags & kRelight, 0u);
  const int32_t old = vnUNIT_SetGlobalLighting(1);
  vnUNIT_UpdateGroundLighting(unit, 1);
  EXPECT_EQ(extra.fFlags & kRelight, 0u);
  vnUNIT_SetGlobalLighting(old);
  vnUNIT_UpdateGroundLighting(unit, 1);
  EXPECT_EQ(extra.fFlags & kRelight, kRelight);
}

// A model kept lit through its record: each step changes what the light depends on (or only
// what was drawn), and the model ends with what a fresh sample gives, sampling only when needed.
TEST_F(LightingTest, AKeptLightSamplesAgainOnlyWhenThePointOrTheAmbientChanged) {
  constexpr uint32_t kRelight = 0x62000000;
  VNUNIT_GROUNDLIGHT last{};
  SPW_SCENE* scene = world.scene();
  const SPW_COLOUR ambient = scene->ambient;
  struct Step {
    const char* what;
    void (*change)(SPW_DOBJECT& model, SPW_DOBJECT& part, SPW_SCENE* scene);
    int32_t sampled;
  };
  const Step steps[] = {
      {"first", [](SPW_DOBJECT&, SPW_DOBJECT&, SPW_SCENE*) {}, 1},
      {"standing", [](SPW_DOBJECT&, SPW_DOBJECT&, SPW_SCENE*) {}, 0},
      {"tinted and unmarked", [](SPW_DOBJECT& m, SPW_DOBJECT&, SPW_SCENE*) {
         m.colourA = {1, 2, 3, 4};
         m.fFlags &= ~SPW_DOBJ_OWN_COLOUR;  // as a fade that ends opaque leaves a model
       }, 0},
      {"moved on the terrain",
       [](SPW_DOBJECT& m, SPW_DOBJECT&, SPW_SCENE*) { m.t.vPos.x += 0.5f; }, 1},
      {"moved off it",
       [](SPW_DOBJECT& m, SPW_DOBJECT&, SPW_SCENE*) { m.vOffset = {-100, 0, 0}; }, 1},
      {"standing off it", [](SPW_DOBJECT&, SPW_DOBJECT&, SPW_SCENE*) {}, 0},
      {"darker ambient",
       [](SPW_DOBJECT&, SPW_DOBJECT&, SPW_SCENE* s) { s->ambient.g -= 10.0f; }, 1},
      {"back on it", [](SPW_DOBJECT& m, SPW_DOBJECT&, SPW_SCENE*) { m.vOffset = {}; }, 1},
  };
  for (const Step& step : steps) {
    step.change(model, part, scene);
    SPW_DOBJECT fresh = model;
    vnUNIT_SampleGroundLight(&fresh);
    EXPECT_EQ(vnUNIT_RelightObject(&model, &last), step.sampled) << step.what;
    EXPECT_EQ(model.colourA.r, fresh.colourA.r) << step.what;
    EXPECT_EQ(model.colourA.g, fresh.colourA.g) << step.what;
    EXPECT_EQ(model.colourA.b, fresh.colourA.b) << step.what;
    EXPECT_EQ(model.fFlags & kRelight, kRelight) << step.what;
    EXPECT_EQ(part.fFlags & kRelight, kRelight) << step.what;
  }
  scene->ambient = ambient;
}

// A colour held for a while (a sniper's lock tint) outlasts the ground light however it is
// sampled, and the kept light comes back once the hold ends, also for a model that moved meanwhile.
TEST_F(LightingTest, AHeldColourOutlastsTheGroundLightWhichComesBackAfterTheHold) {
  constexpr SPW_COLOUR kTint{255, 200, 255, 128};
  VNUNIT_GROUNDLIGHT last{};
  ASSERT_EQ(vnUNIT_RelightObject(&model, &last), 1);
  const SPW_COLOUR ground = model.colourA;
  model.colourA = kTint;
  model.fFlags |= SPW_DOBJ_COLOUR_HELD;
  for (int moved = 0; moved < 2; ++moved) {
    if (moved) model.t.vPos.x += 0.5f;
    EXPECT_EQ(vnUNIT_RelightObject(&model, &last), 0) << moved;
    vnUNIT_SampleGroundLight(&model);
    EXPECT_EQ(model.colourA.r, kTint.r) << moved;
    EXPECT_EQ(model.colourA.g, kTint.g) << moved;
    EXPECT_EQ(model.fFlags & SPW_DOBJ_LIT, SPW_DOBJ_LIT) << "still marked for drawing lit";
  }
  model.fFlags &= ~SPW_DOBJ_COLOUR_HELD;
  model.t.vPos.x -= 0.5f;  // back where it was kept: the kept light, no sample
  EXPECT_EQ(vnUNIT_RelightObject(&model, &last), 0);
  EXPECT_EQ(model.colourA.r, ground.r);
  EXPECT_EQ(model.colourA.g, ground.g);
  EXPECT_EQ(model.colourA.b, ground.b);
}

// Relighting walks a marked tree again only when it may hold an unmarked object: one created
// under any parent since, or a root that lost a mark.
TEST_F(LightingTest, AKeptTreeMarksWhatJoinedItSinceItsLastWalk) {
  // The type table lives in the world's memory: it goes before the world does, whatever fails.
  struct TYPES {
    vnworld::TestWorld& world;
    ~TYPES() {
      world.Stop();
      SPW_FreeAllObjectTypes();
      SPW_ReleaseObjectTypes();
    }
  } types{world};
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  PLAT_MakeDirectory("Export");
  ASSERT_TRUE(vnWRITE_POW("Export/Figure.pow", vnMODELS_Figure()));
  int32_t slot = -1;
  ASSERT_EQ(SPW_LoadObjectFile("Export/Figure.pow", nullptr, &slot, 1.0f, 0), 1);
  const SPW_TRANSFORM at{{50, 50, 0}, {0, 0, 0, 1}, 1};
  SPW_DOBJECT* root = SPW_CreateDynamicObject(world.scene(), slot, nullptr, 0, &at, 0);
  ASSERT_NE(root, nullptr);
  VNUNIT_GROUNDLIGHT last{};
  constexpr uint32_t kRelight = 0x62000000;
  ASSERT_EQ(vnUNIT_RelightObject(root, &last), 1);
  for (const bool held : {false, true}) {
    if (held) root->fFlags |= SPW_DOBJ_COLOUR_HELD;
    SPW_DOBJECT* child = SPW_CreateDynamicObject(world.scene(), slot, root, 0, &at, 0);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->fFlags & kRelight, kRelight);
    EXPECT_EQ(vnUNIT_RelightObject(root, &last), 0) << held;
    EXPECT_EQ(child->fFlags & kRelight, kRelight) << held;
    root->fFlags &= ~SPW_DOBJ_OWN_COLOUR;  // as a fade that ends opaque leaves a model
    EXPECT_EQ(vnUNIT_RelightObject(root, &last), 0) << held;
    EXPECT_EQ(root->fFlags & kRelight, kRelight) << held;
  }
  SPW_DestroyDynamicObject(root);
}

TEST_F(LightingTest, ASegmentIsBlockedWhenTheGroundLiesWithinItsLength) {
  const SPW_VECTOR from{51.3f, 47.7f, 10}, down{0, 0, -1}, longer{0, 0, -4};
  struct Case {
    const SPW_VECTOR* direction;
    float length;
    int32_t blocked;
  };
  for (const Case& c : {Case{&down, 20.0f, 1}, Case{&down, 5.0f, 0}, Case{&longer, 11.0f, 1},
                        Case{&longer, 9.0f, 0}})
    EXPECT_EQ(vnUNIT_IsSegmentBlocked(&from, c.direction, c.length), c.blocked)
        << "length " << c.length << " along " << c.direction->z;
}

}  // namespace

}  // namespace VN_UNITY_ID
