// The unit class registry: each class a task type of the kernel, its goal builder kept for the
// manager's start-up. The builders outlive missions, as the kernel's task types do.
#include <array>

#include "platform/trace.h"
#include "world/unitman/unitclass.h"

namespace {

struct GoalBuilder {
  int32_t nTypeId;
  VNUNIT_GOALBUILDER pBuild;
};

std::array<GoalBuilder, 128> g_builders;
size_t g_builderCount = 0;

}  // namespace

void vnUNITMAN_RegisterGoalBuilder(const VNUNIT_CLASSROW& row) {
  if (!row.pBuildGoals) return;
  // A class registered again keeps its place: each table is built once.
  for (size_t i = 0; i < g_builderCount; ++i) {
    if (g_builders[i].nTypeId != row.nTypeId) continue;
    g_builders[i].pBuild = row.pBuildGoals;
    return;
  }
  if (g_builderCount == g_builders.size()) {
    PLAT_Trace("UNITMAN: no room for the goal builder of unit class %d\n", row.nTypeId);
    return;
  }
  g_builders[g_builderCount++] = {row.nTypeId, row.pBuildGoals};
}

int32_t vnUNITMAN_RegisterClass(const VNUNIT_CLASSROW& row) {
  if (SGE_RegisterTaskType(row.nTypeId, row.pHandler, row.fFlags, row.nInstanceBytes, row.pszName)) {
    vnUNITMAN_RegisterGoalBuilder(row);
    return 1;
  }
  PLAT_Trace("UNITMAN: unit class %d not registered\n", row.nTypeId);
  return 0;
}

void vnUNITMAN_BuildGoalTables(VNBUG_GOALTABLE* defaultTable, VNBUG_GOALTABLE* classTables) {
  for (size_t i = 0; i < g_builderCount; ++i) g_builders[i].pBuild(defaultTable, classTables);
}
