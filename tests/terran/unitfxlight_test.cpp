// Helmet lights: the record on its own, and an infantry soldier's light switched by message,
// following his head, drawn through a view whose driver records what it is handed, and gone
// with him.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dobject/dobject.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/tess/tess.h"
#include "platform/files.h"
#include "terran/draw.h"
#include "terran/infantry.h"
#include "terran/unitfx.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/soldiers.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Task type 4 serves both as a recorder and as the type of the mission task created in SetUp.
constexpr int32_t kMissionController = 4;
constexpr uint32_t kSoldier = VNUNIT_F_SOLDIER | VNUNIT_F_MOVER | VNUNIT_F_UPDATE |
                               VNUNIT_F_FRAME_EXTRA;
constexpr float kFrame = 0.1f;

// The generated soldier models carry every name in the unit code's animation table,
// VNTERUNIT_ANIM_NAMES entries in all.
std::vector<std::string> AllAnimNames() {
  const char* const* names = vnTERUNIT_GetAnimNames();
  return {names, names + VNTERUNIT_ANIM_NAMES};
}

SPW_VECTOR Pos(const SPPD_VERTEX& v) { return {v.x, v.y, v.z}; }
// Dist is the distance between the positions of two drawn vertices, which the tests use as beam
// and quad widths.
float Dist(const SPPD_VERTEX& a, const SPPD_VERTEX& b) { return SPW_VLength(SPW_VSub(Pos(a), Pos(b))); }

// SetUp writes the soldier models, starts the world and the effect view, and brings up
// tessellations, shadows and the infantry class. It then sets the mission world and the attach
// display, and only then creates the soldier, so the soldier's controller can reach all of them.
// TearDown stops the world first, which removes the soldier before the services and the view go.
class HelmetLightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    for (const char* name : {"tcapmamanims", "TCapMaMAnims"})
      ASSERT_TRUE(vnWRITE_POW(std::string("Export/Pows/") + name + ".pow",
                              vnMODELS_Soldier(name, AllAnimNames(), 480)));
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, kSoldier)});
    w.RegisterRecorder(kMissionController);
    ASSERT_TRUE(w.Start());
    view.Start();
    // If the view failed to start, the rest of SetUp is skipped rather than run against it.
    if (HasFatalFailure()) return;
    effectview::SetFrameTime(kFrame);
    ASSERT_EQ(SPW_InitTessellations(w.scene(), SPW_ObjsMem), 1);
    // Soldiers cast shadows: the service the mission starts.
    const SPW_VECTOR sun{0.0f, 0.0f, 1.0f};
    vnShadow_Init(w.block(), w.scene(), nullptr, &sun, VNSHADOW_DEFAULT_LIGHT_HEIGHT,
                  VNSHADOW_DEFAULT_MIN_HEIGHT, VNSHADOW_DEFAULT_MAX_HEIGHT,
                  VNSHADOW_DEFAULT_INNER_RADIUS, VNSHADOW_DEFAULT_OUTER_RADIUS);
    // The infantry class is registered before the unit is created, so the unit's controller data
    // can be read as VNINFANTRY.
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNINFANTRY_CLASSROW), 1);
    mission = SGE_CreateTask(kMissionController, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD world{mission, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
    vnMISSCONT_SetAttachDisplay(view.list);
    unit = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {10.0f, 10.0f, 0.0f});
    ASSERT_NE(unit, nullptr);
    self = SGE_TaskData<VNINFANTRY>(unit->pController);
    // The pool's free count is taken with the soldier dark, so each lit soldier should bring it
    // one below this baseline.
    freeNodes = vnFX_AttachPoolFreeCount();
  }
  void TearDown() override {
    w.Stop();
    vnShadow_Shutdown();
    SPW_ReleaseAllTessellations(w.scene());
    if (mission) SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
    view.Stop();
  }
  SGE_RESULT Send(int32_t msg, SGE_PARAM a = 0, SGE_PARAM b = 0) {
    return SGE_Send(unit->pController, msg, a, b);
  }
  int32_t SceneLights() const { return SGE_ListCount(&w.scene()->lights); }
  // WithTexture keeps the drawn items whose texture id matches the view's id for the named
  // texture.
  std::vector<effectview::Drawn> WithTexture(const std::vector<effectview::Drawn>& drawn,
                                             const char* texture) const {
    std::vector<effectview::Drawn> out;
    for (const auto& d : drawn)
      if (d.textureId == view.TextureId(texture)) out.push_back(d);
    return out;
  }

  vnworld::TestWorld w;
  effectview::EffectView view;
  SGE_TASK* mission = nullptr;
  VNUNIT* unit = nullptr;
  VNINFANTRY* self = nullptr;
  int32_t freeNodes = 0;
};

TEST_F(HelmetLightTest, TheLightSwitchesByMessageAndAToggleFlipsIt) {
  struct Step {
    SGE_PARAM on, toggle;
    int32_t lit;
  };
  // Each step is {on, toggle, lit}. On 1 lights the soldier, and a second on leaves a single
  // light. A toggle flips the state whatever on is, 1 to 0 and then 0 to 1. On 0 without a toggle
  // puts it out, and on 5 shows that any nonzero value switches it on.
  const Step steps[] = {{1, 0, 1}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {0, 0, 0}, {0, 0, 0}, {5, 0, 1}};
  EXPECT_EQ(self->helmetLights.on, 0) << "a soldier starts dark";
  int32_t i = 0;
  for (const Step& step : steps) {
    Send(SGM_INFANTRY_HELMET_LIGHTS, step.on, step.toggle);
    EXPECT_EQ(self->helmetLights.on, step.lit) << i;
    // One light and one draw node while lit, however often it is switched on.
    EXPECT_EQ(SceneLights(), step.lit) << i;
    // A lit soldier holds exactly one attach node from the pool.
    EXPECT_EQ(vnFX_AttachPoolFreeCount(), freeNodes - step.lit) << i;
    ++i;
  }
}

// After one frame the light is a cone with a 35 degree half-angle, radius 25 and a fixed colour,
// with a ground pool. It sits near the model's "e" node, the translation row of that node's
// transform, and wider z slack is allowed for the frame of lag.
TEST_F(HelmetLightTest, TheLightIsAWarmSpotThatFollowsTheHeadWithItsPoolOnTheGround) {
  Send(SGM_INFANTRY_HELMET_LIGHTS, 1, 0);
  w.RunFrames(1);
  const VNFX_LIGHTENTRY& e = self->helmetLights.entries[0];
  ASSERT_NE(e.light, nullptr);
  EXPECT_EQ(e.light->dwKind, SPW_LIGHT_CONE);
  EXPECT_NEAR(e.light->fConeCos, std::cos(35.0f * SPW_PI / 180.0f), 1e-5f);
  EXPECT_FLOAT_EQ(e.light->fRadius, 25.0f);
  EXPECT_EQ(e.light->dwColour, 0xFFFFF0D9u);
  EXPECT_NE(e.pool, nullptr);
  SPW_MATRIX head{};
  ASSERT_EQ(SPW_GetNamedNodeTransform(self->soldier.model, "e", &head, nullptr), 1);
  // The light is placed in the update, the model after it: a frame's animation behind.
  EXPECT_NEAR(e.light->vPos.x, head.m[3][0], 0.3f);
  EXPECT_NEAR(e.light->vPos.y, head.m[3][1], 0.3f);
  EXPECT_NEAR(e.light->vPos.z, head.m[3][2], 0.5f);
  // Where the mover puts him next.
  unit->vPos = {30.0f, 12.0f, 0.0f};
  ASSERT_NE(unit->pMove, nullptr);
  unit->pMove->vPos = unit->vPos;
  unit->pMove->vHeading = {1.0f, 0.0f, 0.0f};
  w.RunFrames(2);
  EXPECT_NEAR(e.light->vPos.x, unit->vPos.x, 1.0f) << "it went with him";
  EXPECT_NEAR(e.light->vPos.y, unit->vPos.y, 1.0f);
  EXPECT_NEAR(e.light->vDirection.x, unit->pMove->vHeading.x, 1e-4f);
  EXPECT_NEAR(e.light->vDirection.y, unit->pMove->vHeading.y, 1e-4f);
}

TEST_F(HelmetLightTest, ItsDrawNodeDrawsABeamThatWidensAndAGroundQuadThatFades) {
  // Dark, the view draws nothing. After one lit frame it draws exactly one beam with the light
  // texture and one ground quad with the torchlight texture.
  EXPECT_TRUE(view.Draw().empty()) << "nothing while dark";
  Send(SGM_INFANTRY_HELMET_LIGHTS, 1, 0);
  w.RunFrames(1);
  const auto drawn = view.Draw();
  const auto beams = WithTexture(drawn, VNFX_LIGHT_TEXTURE);
  const auto ground = WithTexture(drawn, VNFX_TORCHLIGHT_TEXTURE);
  ASSERT_EQ(beams.size(), 1u);
  ASSERT_EQ(ground.size(), 1u);
  const auto& beam = beams[0];
  EXPECT_TRUE(beam.additive);
  EXPECT_NEAR(Dist(beam.v[0], beam.v[1]), 0.6f, 1e-3f) << "0.3 each side at the light";
  EXPECT_NEAR(Dist(beam.v[2], beam.v[3]), 0.9f, 1e-3f) << "0.45 each side at the far end";
  const uint32_t grey = beam.v[0].dwColour & 0xFF;
  EXPECT_EQ(grey, 255u) << "seen from above, a level beam is side-on";
  // The byte next to the low byte equals it, so the beam is grey rather than tinted.
  EXPECT_EQ((beam.v[0].dwColour >> 8) & 0xFF, grey);
  const auto& quad = ground[0];
  EXPECT_FALSE(quad.additive);
  EXPECT_NEAR(Dist(quad.v[0], quad.v[1]), 0.8f, 1e-3f);
  EXPECT_NEAR(Dist(quad.v[1], quad.v[2]), 0.4f, 1e-3f);
  EXPECT_EQ(quad.v[0].dwColour >> 24, 255u);
  EXPECT_EQ(quad.v[3].dwColour >> 24, 128u) << "half at the far end";
}

TEST_F(HelmetLightTest, TheGaugeNodeShowsTheSoldiersExertion) {
  // The gauge node is attached straight to the soldier's controller, and each case sets exertion
  // and reads the red byte of the first vertex: 0 at no exertion, 128 at 10.7 and 255 at 20.
  ASSERT_NE(vnFX_AttachTask(view.list, unit->pController, nullptr, VNINFANTRY_DRAW_GAUGE), nullptr);
  struct Case {
    float exertion;
    uint32_t red;
  };
  for (const Case& c : {Case{0.0f, 0}, Case{10.7f, 128}, Case{20.0f, 255}}) {
    self->soldier.exertion = c.exertion;
    const auto drawn = view.Draw();
    ASSERT_EQ(drawn.size(), 1u) << c.exertion;
    EXPECT_NEAR((drawn[0].v[0].dwColour >> 16) & 0xFF, c.red, 1u) << c.exertion;
  }
}

// Lights die with their owner: no light, pool or draw node of a soldier outlives him.
TEST_F(HelmetLightTest, DeathPutsTheLightOutAndDestructionTakesItAll) {
  // The light goes on first, so the test can show that death puts out a lit light. The damage
  // record is copied into a zeroed 32-word buffer passed by pointer, and a damage that leaves
  // health at or below 0 switches the light off.
  Send(SGM_INFANTRY_HELMET_LIGHTS, 1, 0);
  vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, 0.0f);
  VNDAMAGE blow{};
  blow.fHealth = -10.0f;
  uint32_t words[32] = {};
  std::memcpy(words, &blow, sizeof blow);
  Send(SGM_UNIT_DAMAGED, 0, SGE_PtrParam(words));
  EXPECT_EQ(self->helmetLights.on, 0);
  EXPECT_EQ(SceneLights(), 0);
  // A dead soldier can still be switched on, which gives destruction a lit light to take away.
  Send(SGM_INFANTRY_HELMET_LIGHTS, 1, 0);
  ASSERT_EQ(SceneLights(), 1);
  w.Destroy(unit);
  // The unit is gone after Destroy, so the pointer is cleared.
  unit = nullptr;
  EXPECT_EQ(SceneLights(), 0);
  EXPECT_EQ(vnFX_AttachPoolFreeCount(), freeNodes);
  EXPECT_TRUE(view.Draw().empty());
}

// Facing +x, left is +y, and spacing is 2. With an odd count, spot 0 sits on the anchor and the
// rest alternate left then right, one more spacing out each pair: 1 at +2, 2 at -2, 3 at +4, 4 at
// -4. With a count of 2, the pair sits at +2 and -2, and x and z never change.
TEST(HelmetLightSpots, AnOddCountPutsASpotOnTheAnchorAndPairsStandOutBySpacing) {
  struct Case {
    int32_t count, index;
    SPW_VECTOR at;
  };
  // Facing +x: left is +y.
  const SPW_VECTOR anchor{5.0f, 5.0f, 2.0f};
  const SPW_VECTOR facing{1.0f, 0.0f, 0.0f};
  const Case cases[] = {{1, 0, {5, 5, 2}}, {3, 0, {5, 5, 2}}, {3, 1, {5, 7, 2}}, {3, 2, {5, 3, 2}},
                        {5, 3, {5, 9, 2}}, {5, 4, {5, 1, 2}}, {2, 0, {5, 7, 2}}, {2, 1, {5, 3, 2}}};
  for (const Case& c : cases) {
    // Only count and spacing are set, so vnFX_LightSpot needs no created lights.
    VNFX_LIGHTS lights{};
    lights.count = c.count;
    lights.spacing = 2.0f;
    const SPW_VECTOR at = vnFX_LightSpot(&lights, c.index, &anchor, &facing);
    EXPECT_NEAR(at.x, c.at.x, 1e-5f) << c.count << "/" << c.index;
    EXPECT_NEAR(at.y, c.at.y, 1e-5f) << c.count << "/" << c.index;
    EXPECT_NEAR(at.z, c.at.z, 1e-5f) << c.count << "/" << c.index;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
