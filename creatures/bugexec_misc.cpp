// Goals of ambushes and workers: lying in ambush and springing it, waiting, the psychic call,
// self-destruction, going to a hole, picking up, burrowing and seeking a gate.
#include <cmath>

#include "creatures/ambush.h"
#include "creatures/bugexec.h"
#include "creatures/cortex.h"
#include "creatures/bugexec_internal.h"
#include "creatures/perception.h"
#include "engine/dobject/dobject.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

using namespace vnbugexec;

namespace {

// The margin added to the body radius and the unit's scale to give the self-destruct reach.
constexpr float kSelfDestructReach = 1.0f;
constexpr float kHoleArrival = 15.0f;
// The node kind that NearestOfKind matches when the bug seeks a gate.
constexpr uint32_t kGateKind = 7;
// Step 17 of the burrow goal: the bug comes up again.
constexpr int32_t kBurrowRiseStep = 17;

// Returns the bug's zone when it has one; otherwise it traces the error and removes the goal of
// the given type, so each ambush goal passes its own type and returns when it gets null.
VNAMBUSHZONE* AmbushZoneOr(VNBUG_AI* ai, int32_t goalType, const char* name) {
  if (ai->ambushZone) return ai->ambushZone;
  PLAT_Trace("[BUGAI] Error: %s: ambush zone pointer is null\n", name);
  vnBug_RemoveGoalByType(ai, goalType);
  return nullptr;
}

// Walks to the zone's point for the unit once per goal.
void WalkToAmbushPoint(VNBUG_AI* ai, const SPW_VECTOR* point) {
  // Once the flag is set, later calls do nothing; with a null point the walk goes to the goalPoint
  // already stored.
  if (ai->flags & VNBUG_F_AMBUSH_WALK) return;
  if (point) ai->goalPoint = *point;
  vnBug_MoveTo(ai, &ai->goalPoint);
  ai->flags |= VNBUG_F_AMBUSH_WALK;
}

// Scans every node of the current network and compares squared 3D distances. With no network, or
// no node of the kind, it returns null; on a tie the node found first is kept, because the test is
// strict.
BSTAR_Node* NearestOfKind(const SPW_VECTOR& at, uint32_t kind) {
  if (!BSTAR_CurrentNetwork) return nullptr;
  BSTAR_Node* best = nullptr;
  float bestSq = 0.0f;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&BSTAR_CurrentNetwork->lNodes)) {
    if (BSTAR_NodeKind(node) != kind) continue;
    const float dSq = SPW_VecDistSq(&node->vCentre, &at);
    if (!best || dSq < bestSq) {
      best = node;
      bestSq = dSq;
    }
  }
  return best;
}

// Returns the first neighbour of region kind in link order, or null when no link leads to a
// region.
BSTAR_Node* FirstLinkedRegion(BSTAR_Node* node) {
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks))
    if (BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, node);
        other && BSTAR_NodeKind(other) == BSTAR_KIND_REGION)
      return other;
  return nullptr;
}

}  // namespace

// With no live target it searches for the nearest one. If there is still none, the bug drops
// stand-and-fight and stays aggressive; otherwise it clears the communicating bit that the ambush
// goals set and approaches, fighting in place once in reach.
void vnBug_GoalAmbushAttack(VNBUG_AI* ai, VNBUG_GOAL*) {
  if (!AmbushZoneOr(ai, 13, "AmbushAttack")) return;
  const VNUNIT* enemy = vnBug_GetLiveTarget(ai, 1);
  if (!enemy) {
    vnBug_SearchTarget(ai, VNBUG_SEARCH_NEAREST);
    enemy = vnBug_GetLiveTarget(ai, 1);
  }
  if (!enemy) {
    ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
    SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE);
  } else {
    ai->flags2 &= ~VNBUG_F2_COMMUNICATING;
    Approach(ai, enemy, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_ATTACKING);
  }
  // The launched ambush's trigger keeps the goal fresh while it runs.
  if (ai->unit->pController)
    SGE_Send(ai->unit->pController, SGM_BUG_FIRE_TRIGGER, VNBUG_TRIGGER_AMBUSH_LAUNCHED, 0);
}

// The bug walks once to its hide point and stays in normal mode while moving. Once stopped, it
// reports ready on every run, faces the zone's position, switches to communicating and stops.
void vnBug_GoalAmbush(VNBUG_AI* ai, VNBUG_GOAL*) {
  VNAMBUSHZONE* zone = AmbushZoneOr(ai, 14, "Ambush");
  if (!zone) return;
  WalkToAmbushPoint(ai, vnAMBUSH_GetHidePoint(zone, ai->unit->dwId));
  ai->flags2 |= VNBUG_F2_COMMUNICATING;
  if (Moving(ai)) {
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    return;
  }
  vnAMBUSH_ReportReady(zone, ai->unit->dwId);
  HeadTowards(ai, zone->position);
  SetModes(ai, VNBUG_MODE_COMMUNICATING, VNBUG_MODE_COMMUNICATING);
  vnBug_Stop(ai);
}

// The walk flag is tested here as well, so the blind bit is set only together with the first walk
// to the stand point.
void vnBug_GoalStandAmbushPoint(VNBUG_AI* ai, VNBUG_GOAL*) {
  VNAMBUSHZONE* zone = AmbushZoneOr(ai, 34, "StandAmbushPoint");
  if (!zone) return;
  if (!(ai->flags & VNBUG_F_AMBUSH_WALK)) {
    WalkToAmbushPoint(ai, vnAMBUSH_GetStandPoint(zone, ai->unit->dwId));
    ai->flags2 |= VNBUG_F2_BLIND;
  }
  ai->flags2 |= VNBUG_F2_COMMUNICATING;
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
}

void vnBug_GoalWait(VNBUG_AI* ai, VNBUG_GOAL*) {
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  // The bug stays in normal mode and only takes a target when it has victims.
  if (vnBug_HasVictims(ai)) vnBug_TargetVictim(ai);
}

// The eruption flag lets a cortex erupt its hole group at most once. Each run may then pick the
// target with the fewest attackers and switch to the psychic mode.
void vnBug_GoalPsychic(VNBUG_AI* ai, VNBUG_GOAL*) {
  // A Cortex calls its wave of holes up once.
  if (VNBUG_CORTEX* cortex = vnBug_Cortex(ai);
      cortex && cortex->bugHoleGroup && !(cortex->flags & VNBUG_CORTEX_F_WAVE_ERUPTED)) {
    vnBug_EruptWave(ai, cortex->bugHoleGroup);
    cortex->flags |= VNBUG_CORTEX_F_WAVE_ERUPTED;
  }
  if (const VNUNIT* target = vnBug_FindTarget(ai, VNBUG_SEARCH_FEWEST_ATTACKERS)) {
    TakeTarget(ai, target->dwId);
    SetModes(ai, VNBUG_MODE_PSYCHIC1, VNBUG_MODE_NORMAL);
    ai->flags |= VNBUG_F_STAND_AND_FIGHT;
  }
}

// Step 1 walks at the target until it is within reach or the walk reports done, for example when
// stuck. With body radius 2 and scale 1.5, the reach is 4.5. From step 2 on, the bug stops and
// sets its mode directly, which leaves the return mode unchanged.
void vnBug_GoalSelfDestruct(VNBUG_AI* ai, VNBUG_GOAL*) {
  if (!vnUNITMAN_GetUnit(ai->targetId)) vnBug_SearchTarget(ai, VNBUG_SEARCH_NEAREST);
  const VNUNIT* target = vnUNITMAN_GetUnit(ai->targetId);
  if (!target) return;
  if (ai->step == 1) {
    const float reach = BodyRadius(ai) + Scale(ai->unit) + kSelfDestructReach;
    if (SPW_VecDist(&target->vPos, &ai->unit->vPos) > reach && !(ai->flags2 & VNBUG_F2_GOAL_DONE)) {
      SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_NORMAL);
      vnBug_MoveTo(ai, &target->vPos);
      return;
    }
    ai->step = 2;
  }
  vnBug_Stop(ai);
  ai->mode = VNBUG_MODE_SELF_DESTRUCTING;
  ai->flags |= VNBUG_F_STAND_AND_FIGHT;
  ai->flags &= ~VNBUG_F_HEADING;
}

void vnBug_GoalGoToHole(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  // hole[0] keeps the chosen hole's id between runs; 0 means a random hole of the bug's own player
  // is picked.
  uint32_t* hole = vnBug_GoalData(goal);
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  if (ai->step == 1) {
    const VNUNIT* target =
        hole[0] ? vnUNITMAN_GetUnit(hole[0]) : vnBug_RandomBugHole(ai->unit->dwPlayer);
    if (!target) {
      vnBug_Stop(ai);
      return;
    }
    hole[0] = target->dwId;
    if (ai->unit->pMove) ai->unit->pMove->fArrival = kHoleArrival;
    vnBug_MoveTo(ai, &target->vPos);
    ai->step = 2;
  } else if (ai->step == 2 && !Moving(ai)) {
    hole[0] = 0;
    ai->step = 1;
  }
}

void vnBug_GoalPickUp(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  const uint32_t id = vnBug_GoalData(goal)[0];
  const VNUNIT* item = vnUNITMAN_GetUnit(id);
  if (!item) return;
  // The item is recorded as the bug's child only until the bug first reaches it.
  if (!(ai->flags & VNBUG_F_ITEM_REACHED)) ai->childUnitId = id;
  HeadTowards(ai, item->vPos);
  // The reach is the arrival attribute plus the item's radius, compared in squared flat distance.
  // With arrival 3 and radius 1, the bug walks while the squared distance exceeds 16.
  const float reach = vnUNIT_AttrFloat(ai->unit, VN_ATTR_ARRIVAL) + item->fRadius;
  if (Dist2DSq(item->vPos, ai->unit->vPos) > reach * reach) {
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    vnBug_MoveTo(ai, &item->vPos);
    return;
  }
  ai->flags |= VNBUG_F_ITEM_REACHED;
  vnBug_Stop(ai);
  SetModes(ai, VNBUG_MODE_PICKINGUP, VNBUG_MODE_NORMAL);
}

void vnBug_GoalBurrow(VNBUG_AI* ai, VNBUG_GOAL*) {
  // Every run stops the bug and takes it out of observation, whatever the step.
  vnBug_Stop(ai);
  ai->flags |= VNBUG_F_BURROWED;
  vnUNIT_SetObjectFlag08(ai->unit, 0);
  vnUNIT_SetObjectFlag10(ai->unit, 0);
  ai->unit->dwFlags &= ~(VNUNIT_F_OBSERVABLE | VNUNIT_F_OBSERVER);
  SPW_DOBJECT* object = ai->sceneObject;
  // Step 1 starts the burrow and step kBurrowRiseStep shows the object again and erupts; every
  // other step keeps the object hidden in normal mode.
  if (ai->step == 1) {
    SetModes(ai, VNBUG_MODE_BURROWING, VNBUG_MODE_BURROWING);
  } else if (ai->step == kBurrowRiseStep) {
    if (object) object->fFlags &= ~SPW_DOBJ_HIDDEN;
    SetModes(ai, VNBUG_MODE_ERUPTING, VNBUG_MODE_ERUPTING);
  } else {
    if (object) object->fFlags |= SPW_DOBJ_HIDDEN;
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  }
}

void vnBug_GoalSeekGate(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  // A bug with a patrol zone runs the launch goal instead.
  if (ai->patrolZone) {
    vnBug_GoalLaunch(ai, goal);
    return;
  }
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  // Once a walk towards the gate has started, later runs only keep the normal mode.
  if (ai->flags & VNBUG_F_WANDER_PENDING) return;
  BSTAR_Node* gate = NearestOfKind(ai->unit->vPos, kGateKind);
  BSTAR_Node* before = gate ? FirstLinkedRegion(gate) : nullptr;
  SPW_VECTOR point;
  if (!before || !vnCOMBAT_RandomPointInRegion(before, &point)) {
    vnBug_Stop(ai);
    return;
  }
  // The heading runs flat from the region's centre to the gate's centre. With the region at (0, 0)
  // and the gate at (30, 40), it normalises to (0.6, 0.8).
  ai->heading = {gate->vCentre.x - before->vCentre.x, gate->vCentre.y - before->vCentre.y, 0.0f};
  SPW_VecNormalise(&ai->heading);
  ai->flags |= VNBUG_F_HEADING | VNBUG_F_WANDER_PENDING;
  vnBug_MoveTo(ai, &point);
}
