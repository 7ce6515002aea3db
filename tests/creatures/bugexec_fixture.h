#pragma once
// The bug executor's test world: warriors and workers with a claw that reaches 3, bugs that see
// 50 and walk on a 4 x 4 path network of 10-unit cells, soldiers whose attackers and threat
// weights the test sets, and a bug's AI record as its initialisation leaves it.
#include <map>
#include <utility>
#include <vector>

#include "bug_fixture.h"
#include "creatures/bugai.h"
#include "creatures/bugexec.h"
#include "creatures/buggoal.h"
#include "platform/random.h"
#include "terran/handler.h"
#include "terran/terunit.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mover/mover.h"
#include "world/weapon/weapon.h"

inline constexpr float kSight = 50.0f;
inline constexpr float kClawReach = 3.0f;
// The trigger the tests give goals through: one that is never evaluated per frame.
inline constexpr int32_t kGiven = VNBUG_TRIGGER_SCRIPT;

// A bug class whose own fields begin with the charge's record, as goal 9 expects.
struct ChargingBug {
  VNBUG_AI ai;
  VNBUG_CHARGER charge;
};

class BugExecTest : public BugWorldTest {
 protected:
  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override {
    GiveSight(rows, kSight);
    for (VNWRITE_UNITATTR& row : *rows) {
      if (row.type == VN_UNIT_TYPE_TERRAN_ZR_0) continue;
      row.flags |= VNUNIT_F_MOVER;
      row.floats[VN_ATTR_SPEED - 11] = 36.0f;
      row.floats[VN_ATTR_ACCEL - 11] = 5.0f;
      if (row.type == VN_UNIT_TYPE_BUG_WARRIOR || row.type == VN_UNIT_TYPE_BUG_WORKER)
        row.linked = {VN_UNIT_TYPE_WEAPON_BUG_CLAW_WARRIOR};
    }
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_WEAPON_BUG_CLAW_WARRIOR, VNUNIT_F_WEAPON));
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, VNUNIT_F_OBSERVABLE));
  }
  void Prepare() override {
    world.WriteNetwork(vnWRITE_BstarGrid(4, 4, 10.0f, 0.0f));
    world.SetMoversWalk(true);
    world.RegisterRecorder(VNTT_WEAPON_BUG_CLAW);
    world.RegisterRecorder(VNTT_BUGHOLE);
    world.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      if (msg == SGM_WEAPON_IN_RANGE) {
        const VNUNIT* target = SGE_ParamPtr<const VNUNIT>(p1);
        const VNUNIT* holder = bug.ai.unit;
        return SPW_VecDist(&target->vPos, &holder->vPos) <= kClawReach ? VNWEAPON_FIRED : 0;
      }
      if (msg == SGM_TERUNIT_GET_ATTACKERS)
        return attackers.count(unit->dwId) ? attackers[unit->dwId] : 0;
      if (msg == SGM_UNIT_GET_SCALE && weights.count(unit->dwId))
        return SGE_PtrResult(&weights[unit->dwId]);
      if (msg == SGM_UNIT_IS_DEAD) return 0;
      if (msg == SGM_TERUNIT_GET_INSTANCE && soldiers.count(unit->dwId))
        return SGE_PtrResult(&soldiers[unit->dwId]);
      if (msg == SGM_BUGHOLE_GET_WAVE && waves.count(unit->dwId)) return waves[unit->dwId];
      return Answer(unit, msg, p1, p2);
    });
  }
  void SetUp() override {
    BugWorldTest::SetUp();
    PLAT_SRand(7);
    for (SGE_DLLNODE& l : table.aLists) SGE_ListInit(&l);
    MakeBug(VN_UNIT_TYPE_BUG_WARRIOR, {15, 15, 0});
  }
  void TearDown() override {
    vnBug_ClearGoals(&bug.ai);
    for (SGE_DLLNODE& l : table.aLists) SGE_ListFreeAll(&l);
  }
  // The AI record as the bug's initialisation leaves it.
  void MakeBug(int32_t type, SPW_VECTOR at) { InitAI(bug.ai, &bug, type, at); }
  // The same for the AI at the front of a class record of the test's own.
  void InitAI(VNBUG_AI& ai, void* record, int32_t type, SPW_VECTOR at) {
    ai = VNBUG_AI{};
    ai.unit = world.Create(type, world.Computer(), at);
    world.Place(ai.unit, at);
    ai.classRecord = record;
    SGE_ListInit(&ai.goals);
    for (int i = 0; i < 3; ++i) ai.triggerList[i] = &table.aLists[i];
    ai.aiState = ai.baseAiState = VNBUG_AISTATE_FIRST;
    ai.currentGoalType = VNBUG_NO_GOAL;
    ai.noiseAge = VNBUG_NO_NOISE;
    ai.sightScale = 1.0f;
    ai.step = 1;
    ai.mode = ai.returnMode = VNBUG_MODE_NORMAL;
    ai.heading = {0.0f, 1.0f, 0.0f};
    ai.regionNode = BSTAR_FindNodeAtPoint(world.network(), &at);
  }
  VNBUG_GOAL* Give(int32_t goalType, int32_t trigger = kGiven, int32_t param = 0) {
    if (!vnBug_FindRow(&bug.ai, trigger))
      vnBug_AddRow(&table, 1, trigger, goalType, 0.0f, 5, param);
    return vnBug_FireTrigger(&bug.ai, trigger, vnBug_GoalDataSize);
  }
  void Run() { vnBug_ExecuteGoal(&bug.ai, world.Computer(), nullptr); }
  // The class's animation end moves a waiting goal on to its next step.
  void EndAnimation(int32_t next) { bug.ai.step = next; }
  // The mover's arrival, which the common handler turns into a stop.
  void Arrive() { bug.ai.flags &= ~VNBUG_F_MOVING; }
  VNUNIT* Soldier(SPW_VECTOR at, int32_t attackerCount = 0, float weight = 1.0f) {
    VNUNIT* s = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), at);
    world.Place(s, at);
    attackers[s->dwId] = attackerCount;
    weights[s->dwId] = weight;
    return s;
  }
  // An enemy the bug has taken as its target.
  VNUNIT* Target(SPW_VECTOR at) {
    VNUNIT* s = Soldier(at);
    bug.ai.targetId = s->dwId;
    return s;
  }
  int32_t GoalsOfType(int32_t type) const {
    int32_t n = 0;
    for (const VNBUG_GOAL* g : SGE_ListRecords<VNBUG_GOAL>(&bug.ai.goals)) n += g->goalType == type;
    return n;
  }
  std::pair<int32_t, int32_t> Mode() const { return {bug.ai.mode, bug.ai.returnMode}; }
  bool Flag(uint32_t bit) const { return (bug.ai.flags & bit) != 0; }

  VNBUG_GOALTABLE table{};
  ChargingBug bug{};
  std::map<uint32_t, int32_t> attackers;
  std::map<uint32_t, float> weights;
  // The soldier records and hole waves that units answer, by unit id.
  std::map<uint32_t, VNTERUNIT> soldiers;
  std::map<uint32_t, int32_t> waves;
};

using ModePair = std::pair<int32_t, int32_t>;
