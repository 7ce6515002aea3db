// The gib service of the real unit manager: bursts of pieces, their splats, smoke puffs and the
// flames of burning units.
#include "creatures/gibs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/tess/tess.h"
#include "tests/creatures/gibs_fixture.h"
#include "world/combat/combat.h"

namespace {

std::vector<float> Speeds(const std::vector<SPW_SPRITE*>& pieces) {
  std::vector<float> out;
  for (const SPW_SPRITE* s : pieces) {
    const auto* p = static_cast<const VNGIB_PIECE*>(s->pUser);
    out.push_back(std::sqrt(p->vVelocity.x * p->vVelocity.x + p->vVelocity.y * p->vVelocity.y +
                            p->vVelocity.z * p->vVelocity.z));
  }
  return out;
}

TEST_F(GibsTest, TheRegisteredServiceIsTheManagersChildAndTheDamageModelsTarget) {
  EXPECT_EQ(gibs->nTypeId, VNTT_BUGGIBS);
  EXPECT_EQ(gibs->pParent, w.manager());
  EXPECT_EQ(SGM_GIBS_THROW, SGM_BUGGIBS_GIBS);
  EXPECT_EQ(SGM_GIBS_BURN, SGM_BUGGIBS_BURN);
}

// A hit between units that both burn and bleed sets the target burning and throws gibs.
TEST_F(GibsTest, TheDamageModelFeedsTheServiceItsBurnAndGibRequests) {
  VNUNIT* flame = w.Create(VN_UNIT_TYPE_WEAPON_TANKERFLAME, w.Computer(), {10, 12, 0});
  VNUNIT* bug = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Human(), {10, 10, 0});
  ASSERT_NE(flame, nullptr);
  ASSERT_NE(bug, nullptr);
  const SPW_VECTOR hit{10, 10, 1}, up{0, 0, 1};
  vnInflictDamage(flame, bug, 0, &hit, nullptr, &up);
  ASSERT_EQ(SGE_ListCount(&State()->burning), 1);
  EXPECT_EQ(SGE_ListFirstRecord<VNGIB_BURNING>(&State()->burning)->dwUnitId, bug->dwId);
}

TEST_F(GibsTest, BloodKindsGoByTheRequestUnitsType) {
  const struct {
    int32_t type, kind;
  } cases[] = {{VN_UNIT_TYPE_BUG_BLISTERBOMBER, VNGIB_BLOOD_PALE}, {VN_UNIT_TYPE_BUG_PLASMA, VNGIB_BLOOD_PALE},
               {VN_UNIT_TYPE_WEAPON_BUGEXPLODE, VNGIB_BLOOD_PALE}, {VN_UNIT_TYPE_BUG_TANKER, VNGIB_BLOOD_TANKER},
               {VN_UNIT_TYPE_BUG_WARRIOR, VNGIB_BLOOD_RED}, {VN_UNIT_TYPE_TERRAN_ZR_0, VNGIB_BLOOD_RED}};
  for (const auto& c : cases) EXPECT_EQ(vnGIB_BloodKind(c.type), c.kind) << "type " << c.type;
}

// With three pieces drawn, piece i flies at the speed left after the drops 0, 1, ... of the
// pieces before it; no piece is made at 0.1 or slower.
TEST_F(GibsTest, ABurstOfThreeFliesAtTheSpeedLeftAfterEachDrop) {
  const struct {
    float speed;
    std::vector<float> speeds;
  } cases[] = {{3.0f, {3.0f, 3.0f, 2.0f}}, {1.5f, {1.5f, 1.5f, 0.5f}}, {0.1f, {}}, {0.05f, {}}};
  for (const auto& c : cases) {
    Seed([] { return PLAT_Rand() % 4 == 3; });
    const VNGIB_REQUEST r = Request({20, 20, 5}, {0, 0, 1}, c.speed);
    SGE_Send(gibs, SGM_GIBS_THROW, SGE_PtrParam(&r), 0);
    std::vector<float> got = Speeds(Sprites(vnGIB_StepPiece));
    std::sort(got.rbegin(), got.rend());
    ASSERT_EQ(got.size(), c.speeds.size()) << "speed " << c.speed;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.speeds[i]) << "speed " << c.speed;
    Pass(60);  // 3 s: every piece is gone
    EXPECT_TRUE(Sprites(vnGIB_StepPiece).empty()) << "speed " << c.speed;
  }
  EXPECT_EQ(SGE_ListCount(&State()->pieces), 0);
  EXPECT_EQ(SGE_ListCount(&State()->freePieces), 3) << "records are taken back from the free list";
}

TEST_F(GibsTest, APieceFallsUnderGravityAndEndsAfterTwoSeconds) {
  Seed([] { return PLAT_Rand() % 4 == 1 && PLAT_Rand() % 3 != 0; });
  const VNGIB_REQUEST r = Request({20, 20, 30}, {1, 0, 0}, 4.0f);
  SGE_Send(gibs, SGM_GIBS_THROW, SGE_PtrParam(&r), 0);
  ASSERT_EQ(Sprites(vnGIB_StepPiece).size(), 1u);
  SPW_SPRITE* s = Sprites(vnGIB_StepPiece)[0];
  Pass(10);  // 0.5 s
  EXPECT_NEAR(s->place.x, 22.0f, 1e-3f);
  EXPECT_LT(s->place.z, 30.0f - 0.5f * 9.8f * 0.25f + 0.2f);
  EXPECT_GT(s->place.z, 30.0f - 0.5f * 9.8f * 0.36f);
  Pass(31);  // 2 s and one frame
  EXPECT_TRUE(Sprites(vnGIB_StepPiece).empty());
}

// The first piece splats one time in three: where its step meets the ground a splat lies, fading
// after 1 s and gone with its decal at 3 s.
TEST_F(GibsTest, ASplatLiesWhereAPieceMeetsTheGroundAndEndsAtThreeSeconds) {
  Seed([] { return PLAT_Rand() % 4 == 1 && PLAT_Rand() % 3 == 0; });
  const VNGIB_REQUEST r = Request({20, 20, 0.3f}, {0.6f, 0, -0.8f}, 3.0f);
  SGE_Send(gibs, SGM_GIBS_THROW, SGE_PtrParam(&r), 0);
  const int32_t decals = LiveDecals();
  Pass(3);
  ASSERT_TRUE(Sprites(vnGIB_StepPiece).empty());
  ASSERT_EQ(Sprites(vnGIB_StepSplat).size(), 1u);
  EXPECT_EQ(LiveDecals(), decals + 1);
  const auto* splat = static_cast<const VNGIB_SPLAT*>(Sprites(vnGIB_StepSplat)[0]->pUser);
  EXPECT_NEAR(Sprites(vnGIB_StepSplat)[0]->place.z, 0.0f, 1e-3f);
  Pass(18);  // about 0.9 s: not fading yet
  EXPECT_EQ(splat->pDecal->fFade, 0.0f);
  Pass(20);  // about 1.9 s: on its way out
  EXPECT_GT(splat->pDecal->fFade, 100.0f * 16777216.0f);
  Pass(25);  // past 3 s
  EXPECT_TRUE(Sprites(vnGIB_StepSplat).empty());
  EXPECT_EQ(LiveDecals(), decals);
  EXPECT_EQ(SGE_ListCount(&State()->splats), 0);
  EXPECT_EQ(SGE_ListCount(&State()->freeSplats), 1);
}

TEST_F(GibsTest, ASmokeRequestMakesOnePuffThatRisesAndEndsAtItsLastFrame) {
  const VNGIB_REQUEST r = Request({20, 20, 2}, {0, 0, 1}, 1.0f);
  SGE_Send(gibs, SGM_GIBS_SMOKE, SGE_PtrParam(&r), 0);
  std::vector<SPW_SPRITE*> puffs;
  for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites)) puffs.push_back(s);
  ASSERT_EQ(puffs.size(), 1u);
  Pass(5);
  EXPECT_GT(puffs[0]->place.z, 2.0f);
  EXPECT_LT(puffs[0]->adwColour[0], 0xFFFFFFFFu);
  Pass(static_cast<int32_t>(vnEFFECT_GetClassValue(VNGIB_SMOKE_CLASS)));
  EXPECT_TRUE(SGE_ListIsEmpty(&w.scene()->sprites));
}

// Two requests for one unit keep one flame whose burn time adds up; another unit gets its own;
// a unit removed while burning loses its flame on the next frame.
TEST_F(GibsTest, OneFlamePerBurningUnitEndingWithTheUnit) {
  VNUNIT* a = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {10, 10, 0});
  VNUNIT* b = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {30, 10, 0});
  const float rate = 20.0f;
  VNGIB_REQUEST r = Request({10, 10, 1}, {0, 0, 1}, 1.0f, 0.0f, a);
  SGE_Send(gibs, SGM_GIBS_BURN, SGE_PtrParam(&r), SGE_PtrParam(&rate));
  SGE_Send(gibs, SGM_GIBS_BURN, SGE_PtrParam(&r), SGE_PtrParam(&rate));
  r.pUnit = b;
  SGE_Send(gibs, SGM_GIBS_BURN, SGE_PtrParam(&r), SGE_PtrParam(&rate));
  ASSERT_EQ(SGE_ListCount(&State()->burning), 2);
  const auto* first = SGE_ListFirstRecord<VNGIB_BURNING>(&State()->burning);
  EXPECT_EQ(first->dwUnitId, a->dwId);
  EXPECT_FLOAT_EQ(first->fBurnTime, 2.0f * rate * 0.05f);
  EXPECT_FLOAT_EQ(first->pJet->req.fRate, rate * 0.05f * VNGIB_FLAME_RATE) << "as it started";
  auto* manager = SGE_TaskData<VNJET_MANAGER>(jets);
  EXPECT_EQ(SGE_ListCount(&manager->emitters), 2);
  w.Destroy(a);
  w.RunFrames(1);
  ASSERT_EQ(SGE_ListCount(&State()->burning), 1);
  EXPECT_EQ(SGE_ListFirstRecord<VNGIB_BURNING>(&State()->burning)->dwUnitId, b->dwId);
  w.RunFrames(1);  // a stopped flame without particles goes
  EXPECT_EQ(SGE_ListCount(&manager->emitters), 1);
}

// Burn time falls by half a second a second; at 0 the flame stops. Above 6 s it burns at 36.
TEST_F(GibsTest, AFlameBurnsAtMostThirtySixAndOutAsItsBurnTimeRunsOut) {
  VNUNIT* a = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {10, 10, 0});
  const float rate = 140.0f;  // 7 s of burn time in one frame
  const VNGIB_REQUEST r = Request({10, 10, 1}, {0, 0, 1}, 1.0f, 0.0f, a);
  SGE_Send(gibs, SGM_GIBS_BURN, SGE_PtrParam(&r), SGE_PtrParam(&rate));
  w.RunFrames(1);
  const auto* entry = SGE_ListFirstRecord<VNGIB_BURNING>(&State()->burning);
  ASSERT_NE(entry, nullptr);
  EXPECT_FLOAT_EQ(entry->pJet->req.fRate, 36.0f);
  w.RunFrames(300);  // 15 s
  EXPECT_EQ(SGE_ListCount(&State()->burning), 0);
  for (const VNJET* jet : SGE_ListRecords<VNJET>(&SGE_TaskData<VNJET_MANAGER>(jets)->emitters))
    EXPECT_TRUE(jet->req.dwFlags & VNJET_F_STOPPED) << "a live flame is stopped, and goes after its particles";
}

// The sprites of a service that ends go with it: their steps would read freed records.
TEST_F(GibsTest, AnEndingServiceTakesItsPiecesSplatsAndPuffsAlong) {
  SGE_TASK* own = SGE_CreateTask(VNTT_BUGGIBS, nullptr, nullptr, 0, 0);
  ASSERT_NE(own, nullptr);
  Seed([] { return PLAT_Rand() % 4 == 3 && PLAT_Rand() % 3 == 0; });
  const VNGIB_REQUEST r = Request({20, 20, 0.3f}, {0.6f, 0, -0.8f}, 3.0f);
  SGE_Send(own, SGM_GIBS_THROW, SGE_PtrParam(&r), 0);
  SGE_Send(own, SGM_GIBS_SMOKE, SGE_PtrParam(&r), 0);
  Pass(3);
  ASSERT_FALSE(Sprites(vnGIB_StepSplat).empty());
  const int32_t decals = LiveDecals();
  SGE_Send(own, SGM_TASK_DESTROY, 0, 0);
  EXPECT_TRUE(SGE_ListIsEmpty(&w.scene()->sprites));
  EXPECT_EQ(LiveDecals(), decals - 1);
  Pass(3);
}

}  // namespace
