// Routines the bug classes and goals share: the damage reaction and its timers, the end of the
// best goal, death, the steps of animation-end callbacks, work and ambush orders, the Cortex's
// attacker slots, the threat near a point and the isolated-target search.
#include <algorithm>
#include <cmath>

#include "creatures/bugai.h"
#include "creatures/bugcore_internal.h"
#include "creatures/buggoal.h"
#include "creatures/bugtimers.h"
#include "creatures/cortex.h"
#include "creatures/perception.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/marker/marker.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/shadow/shadow.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// The goals whose step goes on once the bug has called.
constexpr int32_t kGoalCallAfter[] = {VNBUG_GOAL_ATTACK, VNBUG_GOAL_WANDER,
                                       VNBUG_GOAL_WANDER_CALLING};

// The damage reaction: an impulse is capped at this speed; a hit of more than kWoundingHit wounds
// a bug that was not hit in the last kWoundPause seconds.
constexpr float kMaxImpulse = 10.0f;
// For example, a hit removing 12 health wounds a bug whose hitTime is 2, but not one hit 1 second
// ago unless its health is already at or below zero.
constexpr float kWoundingHit = 10.0f;
constexpr float kWoundPause = 1.5f;
// An attacker of a Cortex is forgotten after this many milliseconds.
constexpr uint32_t kAttackerMemoryMs = 15000;
// Units that count as no threat: weapons, items, projectiles, out of play or never sighted.
constexpr uint32_t kNoThreat = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE |
                               VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_NEVER_SIGHTED;
// The isolated-target search: a unit of this type is never a candidate, one with a friend this
// near (squared) is not alone.
constexpr int32_t kNoIsolatedType = 65;
// Squared 15: a candidate with any living friend within 15 is not alone.
constexpr float kCompanySq = 225.0f;

// True with a chance of 1 in n when PLAT_Rand's values are evenly spread; n must be non-zero.
bool Chance(int32_t n) { return PLAT_Rand() % n == 0; }

// Compares only the bug's current goal type.
bool Running(const VNBUG_AI* ai, int32_t goalType) { return ai->currentGoalType == goalType; }

// Observable, not in any no-threat class and not dead; used both to count company and to weigh
// threat.
bool Living(const VNUNIT* unit) {
  return (unit->dwFlags & VNUNIT_F_OBSERVABLE) && !(unit->dwFlags & kNoThreat) &&
         !vnBug_IsDead(unit);
}

// The damage reaction tells the bug and every other member of its group.
void AlarmGroup(VNBUG_AI* ai) {
  // The damaged bug receives its own trigger first, then each other group member that has a
  // controller.
  SGE_Send(ai->unit->pController, SGM_BUG_FIRE_TRIGGER, VNBUG_TRIGGER_DAMAGED, 0);
  if (!ai->group) return;
  for (int32_t i = 0; i < ai->group->nCount; ++i) {
    const VNUNIT* member = ai->group->apMembers[i];
    if (member && member != ai->unit && member->pController)
      SGE_Send(member->pController, SGM_BUG_FIRE_TRIGGER, VNBUG_TRIGGER_DAMAGED, 0);
  }
}

// Sets the mode and the held flag; callers reset hitTime themselves.
void Wound(VNBUG_AI* ai, int32_t mode) {
  ai->mode = mode;
  ai->flags |= VNBUG_F_HELD;
}

// The squared distance from the unit to its nearest living unit of the same side; none: the
// fallback.
float NearestCompanySq(const VNUNIT* unit, float fallback) {
  // Walks every unit of the same player; because the fallback caps the result, a unit with no
  // friend nearer than the fallback gets the fallback.
  const VNPLAYER* player = vnBug_Player(unit->dwPlayer);
  float best = fallback;
  if (!player) return best;
  for (VNUNIT* other : SGE_ListRecords<VNUNIT>(&player->units))
    if (other != unit && Living(other))
      best = std::min(best, SPW_VecDistSq(&other->vPos, &unit->vPos));
  return best;
}

// State kept through the grid query, with two winners held apart: the nearest airborne candidate
// (or, for a bound searcher, any candidate) and the loneliest grounded one.
struct IsolatedSearch {
  VNBUG_AI* ai;
  float range;
  const VNUNIT* nearest = nullptr;  // of the airborne or reported candidates
  float nearestSq = 0.0f;
  const VNUNIT* loneliest = nullptr;
  float loneliestScore = 0.0f;
};

// Returns 1 for every unit, rejected or kept.
int32_t ConsiderIsolated(void*, VNUNIT* unit, void* user) {
  auto* s = static_cast<IsolatedSearch*>(user);
  if (unit->nType == kNoIsolatedType || !vnBug_IsValidTarget(s->ai, unit, 1)) return 1;
  const float dSq = SPW_VecDistSq(&unit->vPos, &s->ai->unit->vPos);
  const bool airborne =
      unit->pController && SGE_Send(unit->pController, SGM_BUG_IS_AIRBORNE, 0, 0) == 1;
  // A bound searcher treats every valid candidate like an airborne one, so only nearness counts
  // for it.
  if (airborne || (s->ai->flags & VNBUG_F_BOUND)) {
    if (!s->nearest || dSq < s->nearestSq) {
      s->nearest = unit;
      s->nearestSq = dSq;
    }
    return 1;
  }
  // The fallback is range squared. With range 40, a friend at 20 scores 400 and stays a candidate,
  // a friend at 10 scores 100 (≤ 225) and is skipped, and no friend at all scores 1600.
  const float company = NearestCompanySq(unit, s->range * s->range);
  if (company <= kCompanySq) return 1;
  // A larger distance to the nearest friend means lonelier; of equal scores, the first one stays.
  if (!s->loneliest || company > s->loneliestScore) {
    s->loneliest = unit;
    s->loneliestScore = company;
  }
  return 1;
}

}  // namespace

void vnBug_AddAggression(VNBUG_AI* ai, double amount) {
  // Non-finite amounts are ignored; the fraction is cut towards zero and the sum is clamped to
  // int32, so 2147483640 plus 20.7 gives INT32_MAX.
  if (!std::isfinite(amount)) return;
  const double sum = static_cast<double>(ai->aggression) + std::trunc(amount);
  ai->aggression = static_cast<int32_t>(std::clamp(sum, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Returns 0 when no damage is taken (no AI, no damage record, dying, or the no-damage flag set),
// else 1.
int32_t vnBug_TakeDamage(VNBUG_AI* ai, SGE_PARAM, const VNDAMAGE* damage) {
  if (!ai || !damage || vnBug_IsDying(ai) || (ai->flags & VNBUG_F_NO_DAMAGE)) return 0;
  // A loss is a negative fHealth, so the amount is positive: fHealth -12 gives 12.
  const float amount = -damage->fHealth;
  ai->flags2 &= ~VNBUG_F2_NO_SWEEP;
  vnBug_AddAggression(ai, amount);
  AlarmGroup(ai);
  ai->tickDamage -= amount;
  // nFlag 1 throws the bug: the impulse adds to its velocity, capped at speed 10. For example,
  // (0,0,0) plus (12,0,16), length 20, becomes (6,0,8).
  if (damage->nFlag == 1) {
    ai->velocity = SPW_VAdd(ai->velocity, damage->vImpulse);
    const float speed = SPW_VLength(ai->velocity);
    if (speed > kMaxImpulse) ai->velocity = SPW_VScale(ai->velocity, kMaxImpulse / speed);
    Wound(ai, VNBUG_MODE_BEING_THROWN);
    ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
    ai->step = 1;
    ai->hitTime = 0.0f;
  } else if ((ai->hitTime > kWoundPause || vnUNIT_AttrFloat(ai->unit, VN_ATTR_HEALTH) <= 0.0f) &&
             amount > kWoundingHit) {
    Wound(ai, VNBUG_MODE_BEING_WOUNDED);
    ai->hitTime = 0.0f;
  }
  // Death is checked after every accepted hit, thrown or not.
  vnBug_CheckDeath(ai);
  return 1;
}

// Advances hitTime and counts down the two timed states, all by the same frame time.
void vnBug_DamageTimers(VNBUG_AI* ai) {
  const float frameTime = SGE_GetFrameTime();
  ai->hitTime += frameTime;
  // While the side change lasts, damageTaken holds the seconds left; at zero the unit returns to
  // lastPlayer, its status bar marker is released and its goals are reset.
  if (ai->flags & VNBUG_F_SIDE_CHANGED) {
    ai->damageTaken -= frameTime;
    if (ai->damageTaken <= 0.0f) {
      ai->flags &= ~VNBUG_F_SIDE_CHANGED;
      ai->unit->dwPlayer = ai->lastPlayer;
      if (ai->statusBar) vnMARK_Send2580(ai->statusBar);
      ai->statusBar = nullptr;
      SGE_Send(ai->unit->pController, SGM_BUG_RESET_GOALS, 0, 0);
    }
  }
  // hitsTaken likewise holds the seconds left of the was-hit state.
  if (ai->flags & VNBUG_F_WAS_HIT) {
    ai->hitsTaken -= frameTime;
    if (ai->hitsTaken <= 0.0f) ai->flags &= ~VNBUG_F_WAS_HIT;
  }
}

// Only the best goal is checked, and only these types can end here; any other type is left
// untouched.
void vnBug_FinishGoal(VNBUG_AI* ai) {
  VNBUG_GOAL* goal = vnBug_BestGoal(&ai->goals);
  if (!goal) return;
  bool ended = false;
  switch (goal->goalType) {
    case VNBUG_GOAL_GOTO: ended = !(ai->flags & VNBUG_F_MOVING); break;
    case VNBUG_GOAL_CALL_ALLIES: ended = !(ai->flags & VNBUG_F_TARGET_CHANGED); break;
    case VNBUG_GOAL_PICK_UP: ended = (ai->flags & VNBUG_F_AMBUSH) != 0; break;
    case VNBUG_GOAL_WANDER_CALLING:
    // These two end on any call made while they are the best goal.
    case VNBUG_GOAL_HOLD: ended = true; break;
    default: break;
  }
  if (ended) vnBug_ClearGoal(ai, goal);
}

// Releases the glow and the shadow, makes the unit unobservable, clears its target and walking,
// marks the body, then raises the kill event with the unit's id and type.
void vnBug_OnDeath(VNBUG_AI* ai) {
  if (!ai || !ai->unit) return;
  if (ai->blob) SPW_DestroySprite(ai->blob);
  ai->blob = nullptr;
  if (ai->shadow) vnShadow_Remove(ai->shadow);
  ai->shadow = nullptr;
  ai->flags &= ~VNBUG_F_BOUND;
  ai->unit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  vnBug_ClearTarget(ai);
  vnBug_Stop(ai);
  vnBug_MarkBody(ai, true);
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_BUG_KILLED, ai->unit->dwId, ai->unit->nType);
}

// Only for attack and the two wander goals: step 1 moves to 2; otherwise a pending wander walks to
// goalPoint and restarts at step 1.
void vnBug_StepAfterCall(VNBUG_AI* ai) {
  if (std::none_of(std::begin(kGoalCallAfter), std::end(kGoalCallAfter),
                   [ai](int32_t type) { return Running(ai, type); }))
    return;
  if (ai->step == 1) {
    ai->step = 2;
  } else if (ai->flags & VNBUG_F_WANDER_PENDING) {
    vnBug_MoveTo(ai, &ai->goalPoint);
    ai->step = 1;
    ai->flags &= ~VNBUG_F_WANDER_PENDING;
  }
}

// Strafing goes from step 1 to 2 at once, then from 2 to 3 and from 3 back to 1 each with a chance
// of one in three per call; the return to 1 drops the kept heading.
void vnBug_StepStrafe(VNBUG_AI* ai) {
  if (!Running(ai, VNBUG_GOAL_STRAFE)) return;
  if (ai->step == 1) {
    ai->step = 2;
  } else if (ai->step == 2) {
    if (Chance(3)) ai->step = 3;
  } else if (ai->step == 3 && Chance(3)) {
    ai->step = 1;
    ai->flags &= ~VNBUG_F_HEADING;
  }
}

// Hit-and-run goes 2 to 3, then 3 to 4 at one in three (ending stand-and-fight), 4 to 5 at one in
// six, and at 5 drops the target and removes the goal.
void vnBug_StepRetreat(VNBUG_AI* ai) {
  if (!Running(ai, VNBUG_GOAL_HIT_AND_RUN)) return;
  switch (ai->step) {
    case 2: ai->step = 3; break;
    case 3:
      if (Chance(3)) {
        ai->step = 4;
        ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      }
      break;
    case 4:
      if (Chance(6)) ai->step = 5;
      break;
    case 5:
      ai->step = 1;
      vnBug_ClearTarget(ai);
      vnBug_RemoveGoalByType(ai, VNBUG_GOAL_HIT_AND_RUN);
      break;
    default: break;
  }
}

// Cycles 1, 2, 3, 1: step 3 gives 3 % 3 + 1 = 1, and step 0 gives 1.
void vnBug_StepCycle3(VNBUG_AI* ai) {
  if (Running(ai, VNBUG_GOAL_TURN_ATTACK)) ai->step = ai->step % 3 + 1;
}

void vnBug_PickIdleStep(VNBUG_AI* ai) {
  if (!Running(ai, VNBUG_GOAL_IDLE_ANIMATE)) return;
  ai->flags &= ~VNBUG_F_WANDER_PENDING;
  // One in six stands (1), three in six look about (2), one each plays an idle (5 and 6).
  constexpr int32_t kSteps[6] = {1, 2, 2, 2, 5, 6};
  ai->step = kSteps[PLAT_Rand() % 6];
}

// The pick-up goal is removed first in every case; a null zone clears the ambush state without
// firing a trigger.
void vnBug_SetAmbushZone(VNBUG_AI* ai, VNAMBUSHZONE* zone) {
  vnBug_RemoveGoalByType(ai, VNBUG_GOAL_PICK_UP);
  ai->ambushZone = zone;
  if (!zone) {
    ai->flags &= ~(VNBUG_F_HEADING | VNBUG_F_AMBUSH | VNBUG_F_ITEM_REACHED);
    return;
  }
  ai->flags |= VNBUG_F_AMBUSH;
  ai->flags &= ~(VNBUG_F_HEADING | VNBUG_F_ITEM_REACHED);
  vnBug_FireTrigger(ai, VNBUG_TRIGGER_AMBUSH_ZONE, vnBug_GoalDataSize);
}

void vnBug_LeaveWork(VNBUG_AI* ai) {
  vnBug_RemoveGoalByType(ai, VNBUG_GOAL_DROP);
  ai->flags &= ~(VNBUG_F_HEADING | VNBUG_F_AMBUSH | VNBUG_F_ITEM_REACHED);
  vnBug_FireTrigger(ai, VNBUG_TRIGGER_LEAVE_WORK, vnBug_GoalDataSize);
}

// Slots hold unit ids, 0 when empty. A slot is emptied when its unit is gone or dead, or its
// attack is more than 15 seconds old; the unsigned subtraction still gives the elapsed time across
// a wrap of the millisecond clock.
void vnBug_PruneAttackers(VNBUG_AI* ai) {
  auto* cortex = static_cast<VNBUG_CORTEX*>(ai->classRecord);
  if (!cortex) return;
  const uint32_t now = SGE_GetFrameStartMs();
  for (int32_t i = 0; i < VNBUG_ATTACKER_SLOTS; ++i) {
    if (!cortex->attackers[i]) continue;
    const VNUNIT* attacker = vnUNITMAN_GetUnit(cortex->attackers[i]);
    // A unit that is gone attacks no more either.
    if (!attacker || vnBug_IsDead(attacker) || now - cortex->attackMs[i] > kAttackerMemoryMs)
      cortex->attackers[i] = 0;
  }
}

// Sums over the living units of each enemy side within the radius: toughness from stun resistance,
// times the unit's threat weight, falling linearly to 0 at the edge, plus 1 once for the first
// such unit. For example, stun resistance 500 gives toughness 3; at half the radius (ratio 0.25)
// with weight 1, that unit adds 2.25.
float vnBug_ThreatNear(uint32_t playerId, const SPW_VECTOR* point, float radius) {
  const VNPLAYER* own = vnBug_Player(playerId);
  if (!own || !point || radius <= 0.0f) return 0.0f;
  const float radiusSq = radius * radius;
  float threat = 0.0f;
  bool first = true;
  // Each set bit of the enemy mask is looked up as the id of one player.
  for (int32_t bit = 0; bit < 32; ++bit) {
    if (!(own->dwEnemyMask & (1u << bit))) continue;
    const VNPLAYER* enemy = vnBug_Player(1u << bit);
    if (!enemy) continue;
    for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&enemy->units)) {
      if (!Living(unit)) continue;
      const float dSq = SPW_VecDistSq(&unit->vPos, point);
      if (dSq > radiusSq) continue;
      const float toughness =
          (vnUNIT_AttrFloat(unit, VN_ATTR_STUN_RESISTANCE) * 0.001f + 1.0f) * 2.0f;
      threat += toughness * vnBug_ThreatWeight(unit) * (1.0f - dSq / radiusSq);
      if (first) threat += 1.0f;
      first = false;
    }
  }
  return threat;
}

void vnBug_FindIsolatedTarget(VNBUG_AI* ai) {
  // A blind bug picks nothing and keeps its target.
  if (!ai || !ai->unit || (ai->flags2 & VNBUG_F2_BLIND)) return;
  VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager || !manager->pGrid) return;
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(ai->unit->nType);
  // The range is the type's range attribute scaled by sightScale; with no loaded row it is 0.
  const float range = (row ? vnUNITATTR_Float(*row, VN_ATTR_RANGE) : 0.0f) * ai->sightScale;
  IsolatedSearch search{ai, range};
  // Only observable units without any no-threat flag are offered to ConsiderIsolated.
  vnGrid_QueryRadius(ConsiderIsolated, &search, manager->pGrid, nullptr, &ai->unit->vPos, range,
                     VNUNIT_F_OBSERVABLE, kNoThreat);
  // An airborne candidate (or, for a bound bug, any candidate) wins over the loneliest; with no
  // winner, the target is left as it was.
  const VNUNIT* winner = search.nearest ? search.nearest : search.loneliest;
  if (winner) vnBug_SetTarget(ai, winner->dwId);
}
