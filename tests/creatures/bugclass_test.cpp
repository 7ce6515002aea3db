// The bug class family's table and the shared answers of every class.
#include "creatures/bugclass.h"

#include <gtest/gtest.h>

#include <set>

#include "world/unittype/unittype.h"

namespace {

// Every class serves the unit types whose controller the type table names it for, and every
// bug type has its class.
TEST(BugClasses, TheTableAgreesWithTheUnitTypesControllers) {
  std::set<int32_t> classes, served;
  for (const VNBUG_CLASSINFO& c : VNBUG_CLASSES) {
    EXPECT_TRUE(classes.insert(c.classId).second) << c.name;
    EXPECT_EQ(vnBugClass_Info(c.classId), &c) << c.name;
    for (int32_t type : c.unitTypes) {
      if (!type) continue;
      const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(type);
      ASSERT_NE(info, nullptr) << c.name;
      EXPECT_EQ(info->nClassId, c.classId) << c.name << " type " << type;
      served.insert(type);
    }
    for (int32_t table : c.goalTables)
      EXPECT_TRUE(table >= VNBUG_GOALTABLE_CORTEX && table < VNBUG_GOALTABLE_SLOTS) << c.name;
    EXPECT_NE(c.models[0], nullptr) << c.name;
  }
  EXPECT_EQ(classes.size(), static_cast<size_t>(VNBUG_CLASS_COUNT));
  for (int32_t type = VN_UNIT_TYPE_BUG_CORTEX; type <= VN_UNIT_TYPE_BUG_PSYCHO_WORKER; ++type)
    EXPECT_TRUE(served.count(type)) << "type " << type;
  EXPECT_EQ(vnBugClass_Info(VNTT_TERRAN_INFANTRY), nullptr);
  // Slot 14 is built but read by no class; the worker's two types read two slots.
  EXPECT_EQ(vnBugClass_Info(VNTT_BUG_WORKER)->goalTables[1], 6);
  EXPECT_EQ(vnBugClass_Info(VNTT_BUG_HOPPER)->goalTables[0], 4);
}

TEST(BugClasses, TheSizeClassOfACountSplitsAtTheClassesLimits) {
  const struct {
    int32_t count, small, medium, size;
  } cases[] = {{0, 5, 9, 0}, {5, 5, 9, 0}, {6, 5, 9, 1}, {9, 5, 9, 1}, {10, 5, 9, 2},
               {-4, 5, 9, 0}, {3, 3, 6, 0}, {4, 3, 6, 1}, {6, 3, 6, 1}, {7, 3, 6, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(vnBugClass_SizeClass(&c.count, c.small, c.medium), c.size) << c.count << " of " << c.small;
  EXPECT_EQ(vnBugClass_SizeClass(nullptr, 5, 9), 0);
}

}  // namespace
