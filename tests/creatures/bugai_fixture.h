#pragma once
// A headless world with a test-only bug class: its instance is the bug AI record alone, its
// handler sets the record up on create, runs the AI on each update and passes everything else to
// the common handler, as every real bug class does. Other units are recording controllers.
#include <gtest/gtest.h>

#include <algorithm>

#include "creatures/bugai.h"
#include "creatures/chariot.h"
#include "creatures/cortex.h"
#include "creatures/hopper.h"
#include "creatures/larval.h"
#include "creatures/plasma.h"
#include "creatures/rhino.h"
#include "creatures/royalwarrior.h"
#include "creatures/warrior.h"
#include "tests/world/support/testworld.h"
#include "world/unitman/unitclass.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace bugaitest {

struct TestBug {
  VNBUG_AI ai;
};

inline SGE_RESULT TestBugHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2) {
  auto* self = SGE_TaskData<TestBug>(task);
  if (msg == SGM_TASK_CREATE && self) {
    self->ai.unit = SGE_ParamPtr<VNUNIT>(p1);
    self->ai.baseAiState = VNBUG_AISTATE_FIRST;
    if (VNUNITMAN* manager = vnUNITMAN_Get())
      for (int32_t i = 0; i < 3; ++i) self->ai.triggerList[i] = &manager->defaultGoals.aLists[i];
    vnBug_InitAI(&self->ai, self, task);
    SGE_DefaultTaskHandler(task, data, msg, p1, p2);
    return 1;
  }
  if (msg == SGM_UNIT_UPDATE && self && self->ai.unit) {
    vnBug_UpdateAI(&self->ai, self->ai.unit->dwPlayer, task);
    return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }
  return vnBug_CommonHandler(task, data, msg, p1, p2);
}

// Bug types of the test with their stun resistance, and the real class each stands in for: the
// AI reads a class's own record through the bug (the Cortex's attackers, a hopper's flight), so
// the test record is as large as the class's.
struct BugRow {
  int32_t type;
  const VNUNIT_CLASSROW& real;
  float stunResistance;
};
constexpr BugRow kBugRows[] = {
    {VN_UNIT_TYPE_BUG_WARRIOR, VNWARRIOR_CLASSROW, 0.0f},
    {VN_UNIT_TYPE_BUG_LARVAL, VNLARVAL_CLASSROW, 4.0f},
    {VN_UNIT_TYPE_BUG_HOPPER, VNHOPPER_CLASSROW, -2.0f},
    {VN_UNIT_TYPE_BUG_CORTEX, VNCORTEX_CLASSROW, 1.0f},
    {VN_UNIT_TYPE_BUG_PLASMA, VNPLASMA_CLASSROW, 1.0f},
    {VN_UNIT_TYPE_BUG_CHARIOT, VNCHARIOT_CLASSROW, 1.0f},
    {VN_UNIT_TYPE_BUG_RHINO, VNRHINO_CLASSROW, 1.0f},
    {VN_UNIT_TYPE_BUG_ROYALWARRIOR, VNROYALWARRIOR_CLASSROW, 1.0f},
};

constexpr float kSight = 30.0f;

class BugAiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<VNWRITE_UNITATTR> rows;
    for (const BugRow& b : kBugRows) {
      // The bugs watch the units within their sight.
      VNWRITE_UNITATTR r = vnworld::Row(
          b.type, VNUNIT_F_IMMUNE2 | VNUNIT_F_OBSERVABLE | VNUNIT_F_OBSERVER, {}, 0.5f, kSight);
      r.floats[VN_ATTR_STUN_RESISTANCE - 11] = b.stunResistance;
      rows.push_back(r);
    }
    rows.push_back(
        vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE));
    world.WriteAttrs(rows);
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    ASSERT_TRUE(world.Start());
    for (const BugRow& b : kBugRows)
      world.RegisterObserved(VNUNIT_CLASSROW{
          b.real.nTypeId, TestBugHandler,
          std::max(static_cast<int32_t>(sizeof(TestBug)), b.real.nInstanceBytes)});
  }

  VNBUG_AI* Bug(int32_t type = VN_UNIT_TYPE_BUG_WARRIOR, SPW_VECTOR at = {50, 50, 0}) {
    VNUNIT* unit = world.Create(type, world.Computer(), at);
    EXPECT_NE(unit, nullptr);
    if (!unit || !unit->pController) return nullptr;
    return &SGE_TaskData<TestBug>(unit->pController)->ai;
  }
  static SGE_TASK* Task(const VNBUG_AI* ai) { return ai->unit->pController; }
  static SGE_RESULT Send(const VNBUG_AI* ai, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return SGE_Send(Task(ai), msg, p1, p2);
  }
  static int32_t GoalCount(const VNBUG_AI* ai) {
    int32_t n = 0;
    for (const SGE_DLLNODE* l = ai->goals.pNext; l != &ai->goals; l = l->pNext) ++n;
    return n;
  }
  std::vector<vnworld::Event> EventsTo(uint32_t unitId, int32_t msg) const {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : world.EventsOf(msg))
      if (e.unitId == unitId) out.push_back(e);
    return out;
  }

  vnworld::TestWorld world;
};

}  // namespace bugaitest
