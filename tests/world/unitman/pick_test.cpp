// Picking: a ray against the models of every unit, the nearest hit wins.
#include <gtest/gtest.h>

#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "tests/world/support/testworld.h"
#include "tools/models/models.h"
#include "tools/writers/pow_writer.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;  // class 200

TEST(Pick, TheRayTakesTheNearestModelWhateverTheListOrder) {
  vnworld::TestWorld world;
  world.WriteAttrs({vnworld::Row(kSoldier, 0)});
  world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
  ASSERT_TRUE(world.Start());
  // The object type table is reset before the figure is loaded, and the call must report 1 before
  // the test goes on to write and load the model.
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  PLAT_MakeDirectory("Export");
  // Both dynamic objects below are made from this one loaded type, so they differ only in where
  // they stand.
  ASSERT_TRUE(vnWRITE_POW("Export/Figure.pow", vnMODELS_Figure()));
  int32_t slot = -1;
  ASSERT_EQ(SPW_LoadObjectFile("Export/Figure.pow", nullptr, &slot, 1.0f, 0), 1);
  // Both copies stand at y 10, at x 40 and x 20, so a ray along +x from x 0 reaches the near one
  // first, although the far unit is created first.
  const SPW_TRANSFORM farAt{{40, 10, 0}, {0, 0, 0, 1}, 1}, nearAt{{20, 10, 0}, {0, 0, 0, 1}, 1};
  SPW_DOBJECT* farModel = SPW_CreateDynamicObject(world.scene(), slot, nullptr, 0, &farAt, 0);
  SPW_DOBJECT* nearModel = SPW_CreateDynamicObject(world.scene(), slot, nullptr, 0, &nearAt, 0);
  ASSERT_NE(farModel, nullptr);
  ASSERT_NE(nearModel, nullptr);
  VNUNIT* farUnit = world.Create(kSoldier, world.Human());
  VNUNIT* bare = world.Create(kSoldier, world.Human());
  VNUNIT* nearUnit = world.Create(kSoldier, world.Computer());
  // Only the far and near units answer with a model; the bare unit gets null, so the pick must
  // pass over a unit that has no object.
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg != SGM_UNIT_GET_OBJECT) return -1;
    return SGE_PtrResult(u == farUnit ? farModel : u == nearUnit ? nearModel : nullptr);
  });
  // The ray starts at the height of the near model's centre, so it passes through both figures.
  const SPW_VECTOR from{0, 10, nearModel->vCentre.z}, along{1, 0, 0}, back{-1, 0, 0};
  float best = 1e6f;
  SPW_VECTOR hit{};
  // The distance starts at 1e6 and the pick lowers it to the nearest hit. pUnit starts as the bare
  // unit, so the checks that it becomes nearUnit show that the pick overwrites it.
  VNUNITMAN_PICK ray{&from, &along, &best, &hit, bare};
  auto* picked = SGE_Ask<VNUNIT>(world.manager(), SGM_UNITMAN_PICK, SGE_PtrParam(&ray), 0);
  EXPECT_EQ(picked, nearUnit);
  EXPECT_EQ(ray.pUnit, nearUnit);
  // The hit lies on the side of the near model that faces the ray, before its position at x 20.
  EXPECT_LT(hit.x, 20.0f);
  // The first pick lowered best, so it is raised again before the second ray is cast.
  best = 1e6f;
  VNUNITMAN_PICK away{&from, &back, &best, &hit, bare};
  // Nothing lies behind the origin along -x, so the result is null and pUnit is cleared from the
  // bare unit to null.
  EXPECT_EQ(SGE_Ask<VNUNIT>(world.manager(), SGM_UNITMAN_PICK, SGE_PtrParam(&away), 0), nullptr);
  EXPECT_EQ(away.pUnit, nullptr);
  SPW_DestroyDynamicObject(farModel);
  SPW_DestroyDynamicObject(nearModel);
  SPW_ReleaseObjectTypes();
}

}  // namespace

}  // namespace VN_UNITY_ID
