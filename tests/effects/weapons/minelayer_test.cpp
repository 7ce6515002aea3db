// The mine layer over the real unit manager: an engineer's row of mines across a point, one mine
// for each unit the shot takes from the round, and the reasons it lays none.
#include "effects/weapons/minelayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/weapons/mine.h"
#include "engine/kernel/tasktypes.h"
#include "tests/world/support/testworld.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kEngineer = VN_UNIT_TYPE_TERRAN_COMBATENG;
constexpr int32_t kLayer = VN_UNIT_TYPE_WEAPON_MINE;
constexpr int32_t kRounds = VN_UNIT_TYPE_AMMO_MINE_0;
constexpr int32_t kMine = VN_UNIT_TYPE_PROJECTILE_MINE_0;
constexpr float kRange = 40.0f;
constexpr SPW_VECTOR kEngineerAt{50.0f, 50.0f, 0.0f};
constexpr SPW_VECTOR kPoint{50.0f, 70.0f, 0.0f};  // due north: the row runs along x

// What a mine was told when it was laid.
struct Thrown {
  VNUNIT* mine;
  SPW_VECTOR at;
  uint32_t throwerId;
};

// An engineer with a mine layer whose shot takes `charge` from a round of 8, in a world of its
// own; the mines are recorders that keep what they were told.
class LayerWorld {
 public:
  explicit LayerWorld(float charge, int32_t stock = 2) {
    VNWRITE_UNITATTR layer = vnworld::Row(kLayer, VNUNIT_F_WEAPON | VNUNIT_F_UPDATE, {kRounds}, 0.1f, kRange);
    layer.floats[VNWEAPON_ATTR_RATE - 11] = 1.0f;
    layer.floats[VNWEAPON_ATTR_SHOT_CHARGE - 11] = charge;
    VNWRITE_UNITATTR rounds = vnworld::Row(kRounds, VNUNIT_F_ITEM, {kMine});
    rounds.ints[4] = stock;
    rounds.floats[VNAMMO_ATTR_AMOUNT - 11] = 8.0f;
    w.WriteAttrs({layer, rounds, vnworld::Row(kEngineer, VNUNIT_F_SOLDIER, {kLayer, kRounds}),
                  vnworld::Row(kMine, VNUNIT_F_PROJECTILE)});
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      if (u && u->nType == kMine && msg == SGM_MINE_THROW)
        thrown.push_back({u, *SGE_ParamPtr<const SPW_VECTOR>(p1), static_cast<uint32_t>(p2)});
      return -1;
    });
  }
  bool Start() {
    if (!w.Start()) return false;
    w.RegisterObserved(VNMINELAYER_CLASSROW);
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(kEngineer)->nClassId);
    w.RegisterRecorder(VNTT_PROJECTILE_MINE);
    engineer = w.Create(kEngineer, w.Human(), kEngineerAt);
    layer = engineer ? SGE_ListFirstRecord<VNUNIT>(&engineer->aChildren[VNUNIT_CHILD_WEAPONS]) : nullptr;
    return layer && layer->nType == kLayer;
  }
  int32_t Lay(const SPW_VECTOR& point, const SPW_VECTOR* facing = nullptr, VNUNIT* by = nullptr) {
    return static_cast<int32_t>(SGE_Send((by ? by : layer)->pController, SGM_WEAPON_FIRE_AT_POINT,
                                         SGE_PtrParam(&point), SGE_PtrParam(facing)));
  }
  void Wait() { SGE_Send(layer->pController, SGM_UNIT_UPDATE, 0, 0); }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{1.0f};
  VNUNIT* engineer = nullptr;
  VNUNIT* layer = nullptr;
  std::vector<Thrown> thrown;
};

// The row's offsets along the side (x here), in order: each mine sits over the point's row, pushed
// up to 2.97 along the approach and 0.25 over the ground.
TEST(MineLayer, AChargeOfMinusNLaysNMinesAcrossARow15Long) {
  const struct {
    float charge;
    std::vector<float> offsets;
  } cases[] = {
      {-4.0f, {-7.5f, -3.75f, 0.0f, 3.75f}},
      {-2.0f, {-7.5f, 0.0f}},
      {-1.0f, {-7.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("charge " + std::to_string(c.charge));
    auto world = std::make_unique<LayerWorld>(c.charge);
    ASSERT_TRUE(world->Start());
    EXPECT_EQ(world->Lay(kPoint), VNWEAPON_FIRED);
    ASSERT_EQ(world->thrown.size(), c.offsets.size());
    std::vector<float> xs;
    for (const Thrown& t : world->thrown) {
      xs.push_back(t.at.x - kPoint.x);
      EXPECT_GE(t.at.y, kPoint.y);
      EXPECT_LE(t.at.y, kPoint.y + 2.97f + 1e-4f);
      EXPECT_FLOAT_EQ(t.at.z, 0.25f);
      EXPECT_EQ(t.throwerId, world->engineer->dwId);
      EXPECT_EQ(t.mine->dwPlayer, world->engineer->dwPlayer);
      EXPECT_FLOAT_EQ(t.mine->vPos.x, kEngineerAt.x) << "made at the engineer's feet";
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.offsets[i], 1e-4f) << "mine " << i;
  }
}

// The side runs at right angles to the approach, whichever way that is.
TEST(MineLayer, TheRowLiesAcrossTheLineOfApproach) {
  LayerWorld world(-2.0f);
  ASSERT_TRUE(world.Start());
  const SPW_VECTOR point{70.0f, 50.0f, 0.0f};  // due east: the row runs along y, south first
  ASSERT_EQ(world.Lay(point), VNWEAPON_FIRED);
  ASSERT_EQ(world.thrown.size(), 2u);
  std::vector<float> ys;
  for (const Thrown& t : world.thrown) {
    ys.push_back(t.at.y - point.y);
    EXPECT_GE(t.at.x, point.x);
  }
  std::sort(ys.begin(), ys.end());
  EXPECT_NEAR(ys[0], 0.0f, 1e-4f);
  EXPECT_NEAR(ys[1], 7.5f, 1e-4f);
}

// A charge that takes nothing (or adds) lays no mine rather than dividing the row by it.
TEST(MineLayer, AChargeThatTakesNothingLaysNoMines) {
  for (float charge : {0.0f, 0.5f, 3.0f}) {
    SCOPED_TRACE("charge " + std::to_string(charge));
    auto world = std::make_unique<LayerWorld>(charge);
    ASSERT_TRUE(world->Start());
    EXPECT_EQ(world->Lay(kPoint), VNWEAPON_FIRED);
    EXPECT_TRUE(world->thrown.empty());
  }
}

TEST(MineLayer, EachReasonNotToLayIsAnsweredAndLaysNothing) {
  const SPW_VECTOR north{0.0f, 1.0f, 0.0f}, east{1.0f, 0.0f, 0.0f};
  const struct {
    const char* name;
    SPW_VECTOR point;
    const SPW_VECTOR* facing;
    int32_t stock;
    int32_t reasons;
  } cases[] = {
      {"under a metre away", {50.5f, 50.5f, 0.0f}, nullptr, 2, VNWEAPON_TOO_CLOSE},
      {"beyond the range", {50.0f, 50.0f + kRange + 1.0f, 0.0f}, nullptr, 2, VNWEAPON_OUT_OF_RANGE},
      {"no rounds", kPoint, nullptr, 0, VNWEAPON_NO_AMMO},
      {"facing away", kPoint, &east, 2, VNWEAPON_OFF_AIM},
      {"facing the point", kPoint, &north, 2, VNWEAPON_FIRED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto world = std::make_unique<LayerWorld>(-4.0f, c.stock);
    ASSERT_TRUE(world->Start());
    EXPECT_EQ(world->Lay(c.point, c.facing), c.reasons);
    EXPECT_EQ(world->thrown.empty(), c.reasons != VNWEAPON_FIRED);
  }
}

// A second row waits a full interval; the round pays four units a row and, spent, gives way to
// the next.
TEST(MineLayer, ARowWaitsOneIntervalAndSpentRoundsGiveWayToTheNext) {
  LayerWorld world(-4.0f, 2);
  ASSERT_TRUE(world.Start());
  ASSERT_EQ(world.Lay(kPoint), VNWEAPON_FIRED);
  EXPECT_EQ(world.Lay(kPoint), VNWEAPON_NOT_READY);
  EXPECT_EQ(world.thrown.size(), 4u);
  const VNUNIT* first = vnWEAPON_FirstRound(world.layer);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SGE_Send(world.layer->pController, SGM_WEAPON_GET_ROUND_TYPE, 0, 0), kRounds);
  world.Wait();
  ASSERT_EQ(world.Lay(kPoint), VNWEAPON_FIRED);
  EXPECT_EQ(world.thrown.size(), 8u);
  world.Wait();
  ASSERT_EQ(world.Lay(kPoint), VNWEAPON_FIRED) << "the second round";
  world.Wait();
  ASSERT_EQ(world.Lay(kPoint), VNWEAPON_FIRED);
  world.Wait();
  EXPECT_EQ(world.Lay(kPoint), VNWEAPON_NO_AMMO);
  EXPECT_EQ(world.thrown.size(), 16u);
}

TEST(MineLayer, ALayerNobodyHoldsCannotLay) {
  LayerWorld world(-4.0f);
  ASSERT_TRUE(world.Start());
  VNUNIT* loose = world.w.Create(kLayer, world.w.Human(), kEngineerAt);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(world.Lay(kPoint, nullptr, loose), VNWEAPON_CANNOT_FIRE);
  EXPECT_TRUE(world.thrown.empty());
}

}  // namespace

}  // namespace VN_UNITY_ID
