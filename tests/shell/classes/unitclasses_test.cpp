// The unit class table: each class of the program registered from its module's row, under the
// name scripts find it by.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "creatures/plasma.h"
#include "effects/bugweapons/bugfart.h"
#include "effects/bugweapons/bugspitweapon.h"
#include "effects/bugweapons/rhinocharge.h"
#include "effects/weapons/engshock.h"
#include "effects/weapons/sniper.h"
#include "shell/classes/unitclasses.h"
#include "terran/harness.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "world/dome/dome.h"
#include "world/fobj/bigrock.h"
#include "world/fobj/dropcapsule.h"
#include "world/fobj/gate.h"
#include "world/fobj/poptarget.h"
#include "world/fobj/prop.h"
#include "world/unitman/unitclass.h"
#include "world/unitman/unitman.h"

namespace {

struct Case {
  int32_t typeId;
  SGE_TASKHANDLER handler;
  int32_t flags;
  const char* name;
};

TEST(UnitClassTable, EachClassOfTheProgramIsRegisteredUnderItsName) {
  vnworld::TestWorld world;
  ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
  const Case cases[] = {
      {VNTT_BIGROCK, vnBIGROCK_Handler, SGE_TTF_ZERO_DATA, "BIGROCK"},
      {VNTT_DROPCAPSULE, vnDOOR_Handler, SGE_TTF_ZERO_DATA, "DROPCAPSULE"},
      {VNTT_POPTARGET, vnPOPTARGET_Handler, SGE_TTF_ZERO_DATA, "POPTARGET"},
      {VNTT_DOME, vnDome_Handler, SGE_TTF_ZERO_DATA, "Dome"},
      {VNTT_GATE, vnGATE_Handler, 0, "Gate"},  // a plain task without an instance
      {VNTT_PE_PROP, vnPROP_Handler, SGE_TTF_ZERO_DATA, ""},
      {VNTT_REVOLVER_PROP, vnTERUNIT_RevolverPropHandler, SGE_TTF_ZERO_DATA, ""},
      {VNTT_WEAPON_BUG_RHINOCHARGE, vnRHINOCHARGE_Handler, SGE_TTF_ZERO_DATA, "BugRhinoCharge"},
      {VNTT_WEAPON_BUGFART, vnBUGFART_Handler, SGE_TTF_ZERO_DATA, "BugFart"},
      {VNTT_WEAPON_BUGSPIT, vnBUGSPITWEAPON_Handler, SGE_TTF_ZERO_DATA, "BugSpitWeapon"},
      // The Mist soldier's rifle and the engineer's projector: without them they go unarmed.
      {VNTT_WEAPON_SNIPER, vnSNIPER_Handler, SGE_TTF_ZERO_DATA, ""},
      {VNTT_WEAPON_ENGSHOCK, vnENGSHOCK_Handler, SGE_TTF_ZERO_DATA, "EngShock"},
      // Registered beside the table, as a plain task with the default behaviour.
      {VNTT_TECH_COMBAT_HARNESS, vnTERUNIT_CombatHarnessHandler, SGE_TTF_ALLOC_DATA, ""},
  };
  for (const Case& c : cases) {
    const SGE_TASKTYPE* type = SGE_GetTaskType(c.typeId);
    ASSERT_NE(type, nullptr) << c.typeId;
    EXPECT_EQ(type->pHandler, c.handler) << c.typeId;
    EXPECT_EQ(type->fFlags, c.flags) << c.typeId;
    EXPECT_STREQ(type->szName, c.name) << c.typeId;
    if (*c.name) {
      EXPECT_EQ(SGE_FindTaskType(c.name), type) << c.name;
    }
  }
  EXPECT_EQ(SGE_GetTaskType(VNTT_PE_PROP)->nInstanceSize, static_cast<int32_t>(sizeof(VNPROP)));
}

// The rows in every list of the default table, then of each class slot.
std::vector<int32_t> GoalRowCounts(const VNUNITMAN* m) {
  std::vector<int32_t> counts;
  for (const SGE_DLLNODE& l : m->defaultGoals.aLists) counts.push_back(SGE_ListCount(&l));
  for (const VNBUG_GOALTABLE& t : m->aClassGoals)
    for (const SGE_DLLNODE& l : t.aLists) counts.push_back(SGE_ListCount(&l));
  return counts;
}

std::vector<int32_t> StartedWorldGoalRows(int32_t registrations) {
  vnworld::TestWorld world;
  for (int32_t i = 0; i < registrations; ++i) EXPECT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
  EXPECT_TRUE(world.Start());
  return world.state() ? GoalRowCounts(world.state()) : std::vector<int32_t>{};
}

TEST(UnitClassTable, EveryBugGoalTableIsBuiltOnceFromTheRegisteredRows) {
  const std::vector<int32_t> once = StartedWorldGoalRows(1);
  ASSERT_EQ(once.size(), 3u * (1 + VNUNITMAN_BUG_GOAL_CLASSES));
  // The default table and each class slot hold rows; the spare plasma slot holds the plasma's.
  for (size_t table = 0; table < once.size() / 3; ++table)
    EXPECT_GT(once[3 * table] + once[3 * table + 1] + once[3 * table + 2], 0) << "table " << table;
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(once[3 * (1 + VNPLASMA_GOAL_TABLE_SPARE) + k], once[3 * (1 + VNPLASMA_GOAL_TABLE) + k]);
  // Registered again (as every fixture of a process does), a class keeps one builder.
  EXPECT_EQ(StartedWorldGoalRows(3), once);
}

TEST(UnitClassTable, AClassTheKernelRefusesIsNamedInTheTrace) {
  vnworld::TestWorld world;
  vntest::TraceCapture trace;
  VNUNIT_CLASSROW row = VNGATE_CLASSROW;
  row.nTypeId = SGE_MAX_TASKTYPES;
  EXPECT_EQ(vnUNITMAN_RegisterClass(row), 0);
  EXPECT_TRUE(trace.contains("unit class 500 not registered"));
}

}  // namespace
