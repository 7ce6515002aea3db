// The per-frame trigger conditions of the goal-trigger rows.
#include "creatures/ambush.h"
#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "creatures/perception.h"
#include "platform/random.h"
#include "world/bstar/bstar.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// Friends within this distance (ground plane) are consulted.
constexpr float kConsultRadius = 10.0f;
// Trigger 8 redraws the wander radius as (120 x (1 + r))^2, r uniform in [0, 0.5].
constexpr float kWanderRadius = 120.0f;

float Uniform01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

bool TargetExists(const VNBUG_AI* ai) {
  return ai->targetId && vnUNITMAN_GetUnit(ai->targetId) != nullptr;
}

bool NoiseFresh(const VNBUG_AI* ai, const VNBUG_GOALTRIGGER* row) {
  return ai->noiseKey && !ai->noiseHandled && static_cast<float>(row->param) > ai->noiseAge;
}

bool LowHealth(const VNBUG_AI* ai, const VNBUG_GOALTRIGGER* row) {
  const VNUNIT_ATTR* type = vnUNITATTR_LoadedRow(ai->unit->nType);
  if (!type) return false;
  const float full = vnUNITATTR_Float(*type, VN_ATTR_HEALTH);
  return vnUNIT_AttrFloat(ai->unit, VN_ATTR_HEALTH) < full * static_cast<float>(row->param) * 0.01f;
}

// A bug hunting a target near its home region keeps a wander radius of 120 to 180 around the
// region's centre; the flag says the target lies outside it, and a new radius is drawn each time.
void CheckWanderRadius(VNBUG_AI* ai) {
  if (ai->flags & VNBUG_F_OUTSIDE_WANDER) {
    const float r = kWanderRadius * (1.0f + 0.5f * Uniform01());
    ai->wanderRadiusSq = r * r;
  }
  const VNUNIT* target = vnUNITMAN_GetUnit(ai->targetId);
  if (!target) return;
  const float dx = target->vPos.x - ai->regionNode->vCentre.x;
  const float dy = target->vPos.y - ai->regionNode->vCentre.y;
  if (dx * dx + dy * dy > ai->wanderRadiusSq)
    ai->flags |= VNBUG_F_OUTSIDE_WANDER;
  else
    ai->flags &= ~VNBUG_F_OUTSIDE_WANDER;
}

bool FriendToConsult(VNBUG_AI* ai, uint32_t player, uint32_t* friendId) {
  if (!(ai->flags & VNBUG_F_CONSULT) || (ai->flags & VNBUG_F_NO_CONSULT)) return false;
  const uint32_t id = vnBug_NearestFriend(ai, player, kConsultRadius);
  if (!id || id == ai->lastFriend) return false;
  *friendId = id;
  return true;
}

// A bug without an ambush zone asks the mission's zones for one.
bool JoinAmbushZone(VNBUG_AI* ai) {
  SGE_TASK* zones = vnMISSCONT_GetAmbushZoneTask();
  if (!zones) return false;
  ai->ambushZone = SGE_Ask<VNAMBUSHZONE>(zones, SGM_AMBUSH_JOIN, ai->unit->dwId, 0);
  return ai->ambushZone != nullptr;
}

void Add(VNBUG_AI* ai, const VNBUG_GOALTRIGGER* row) { vnBug_AddGoal(ai, row, vnBug_GoalDataSize); }

// Adds the goal with its first data word.
void AddWithUnit(VNBUG_AI* ai, const VNBUG_GOALTRIGGER* row, int32_t dataGoal, uint32_t unitId) {
  VNBUG_GOAL* goal = vnBug_AddGoal(ai, row, vnBug_GoalDataSize);
  if (goal && row->goalType == dataGoal) vnBug_GoalData(goal)[0] = unitId;
}

// The plain condition of a per-frame row; the rows with extras are Evaluate's.
bool Fires(uint32_t player, VNBUG_AI* ai, const VNBUG_GOALTRIGGER* row) {
  switch (row->triggerType) {
    case VNBUG_TRIGGER_PATROL_ZONE: return ai->patrolZone != nullptr;
    case VNBUG_TRIGGER_REGION: return ai->regionNode != nullptr;
    case VNBUG_TRIGGER_SEES_ENEMY: return vnBug_LookForEnemy(ai) != 0;
    case VNBUG_TRIGGER_NOISE: return NoiseFresh(ai, row);
    case VNBUG_TRIGGER_TARGET: return TargetExists(ai);
    case VNBUG_TRIGGER_TARGET_CHANGED: return (ai->flags & VNBUG_F_TARGET_CHANGED) != 0;
    case VNBUG_TRIGGER_SEES_FRIEND: return vnBug_SeesFriend(ai, player) != 0;
    case VNBUG_TRIGGER_SEEN_ENEMY: return vnBug_FirstSeenEnemy(ai, player) != 0;
    case VNBUG_TRIGGER_OUTSIDE_WANDER: return (ai->flags & VNBUG_F_OUTSIDE_WANDER) != 0;
    case VNBUG_TRIGGER_LOW_HEALTH: return LowHealth(ai, row);
    case VNBUG_TRIGGER_CARRIED: return ai->carried != nullptr;
    case VNBUG_TRIGGER_BALLISTIC: return (ai->flags & VNBUG_F_BALLISTIC) != 0;
    case VNBUG_TRIGGER_PATH: return ai->path != nullptr;
    case VNBUG_TRIGGER_AMBUSH_MEMBER: return ai->ambushZone || JoinAmbushZone(ai);
    default: return false;  // fired by messages and goals, never per frame
  }
}

void Evaluate(uint32_t player, VNBUG_AI* ai, const VNBUG_GOALTRIGGER* row) {
  if (row->triggerType == VNBUG_TRIGGER_ITEM) {
    if (ai->flags & VNBUG_F_AMBUSH) return;
    if (const uint32_t item = vnBug_NearestItem(ai)) AddWithUnit(ai, row, 28, item);
    return;
  }
  if (row->triggerType == VNBUG_TRIGGER_CONSULT) {
    uint32_t friendId = 0;
    if (!FriendToConsult(ai, player, &friendId)) return;
    ai->flags &= ~VNBUG_F_CONSULT;
    AddWithUnit(ai, row, 26, friendId);
    return;
  }
  if (Fires(player, ai, row)) {
    Add(ai, row);
    if (row->triggerType == VNBUG_TRIGGER_TARGET && row->param == 1 && ai->regionNode)
      CheckWanderRadius(ai);
  } else if (row->triggerType == VNBUG_TRIGGER_BALLISTIC) {
    vnBug_RemoveGoalByTrigger(ai, VNBUG_TRIGGER_BALLISTIC);
  }
}

void EvaluateList(uint32_t player, VNBUG_AI* ai, const SGE_DLLNODE* list) {
  if (!list) return;
  for (const VNBUG_GOALTRIGGER* row : SGE_ListRecords<VNBUG_GOALTRIGGER>(list))
    Evaluate(player, ai, row);
}

}  // namespace

void vnBug_EvaluateTriggers(uint32_t player, SGE_TASK*, VNBUG_AI* ai) {
  if (!ai || !ai->unit) return;
  EvaluateList(player, ai, ai->triggerList[0]);
  if (ai->aiState == VNBUG_AISTATE_FIRST || ai->aiState == VNBUG_AISTATE_SECOND)
    EvaluateList(player, ai, ai->triggerList[ai->aiState]);
}
