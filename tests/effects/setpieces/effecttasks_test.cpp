// The effect task types' registration: the set-piece effects under the names sequences create
// them by, and the particle jets with them; 0 when the kernel refuses them.
#include "effects/setpieces/effecttasks.h"

#include <gtest/gtest.h>

#include "engine/kernel/tasktypes.h"
#include "tests/world/support/testworld.h"

namespace {

TEST(EffectTaskTypes, TheSetPiecesAreFoundByTheirNamesAndTheParticleJetsAreRegisteredToo) {
  vnworld::TestWorld world;
  ASSERT_EQ(vnEFFECT_RegisterTaskTypes(), 1);
  const struct {
    const char* name;
    int32_t typeId;
  } cases[] = {{"ExplosionEffect", VNTT_EXPLOSIONEFFECT},
               {"PlasmaBurstEffect", VNTT_PLASMABURSTEFFECT},
               {"PlasmaFireEffect", VNTT_PLASMAFIREEFFECT},
               {"NukeWeaponEffect", VNTT_NUKEWEAPONEFFECT}};
  for (const auto& c : cases) {
    const SGE_TASKTYPE* type = SGE_FindTaskType(c.name);
    ASSERT_NE(type, nullptr) << c.name;
    EXPECT_EQ(type->nTypeId, c.typeId) << c.name;
    EXPECT_EQ(type->fFlags, SGE_TTF_ALLOC_DATA) << c.name;
  }
  const SGE_TASKTYPE* jets = SGE_GetTaskType(VNTT_PARTICLEJET);
  ASSERT_NE(jets, nullptr);
  EXPECT_NE(jets->pHandler, nullptr);
}

TEST(EffectTaskTypes, WithoutAKernelTheRegistrationFails) {
  EXPECT_EQ(vnEFFECT_RegisterTaskTypes(), 0);
}

}  // namespace
