// Goals against enemies: the target search, approaches, strafing, hit and run, the charge,
// facing a crowd, pouncing, and attacks on a point.
#include <cmath>
#include <cstring>

#include "creatures/bugexec.h"
#include "creatures/bugclass.h"
#include "creatures/bugexec_internal.h"
#include "creatures/perception.h"
#include "engine/kernel/frametime.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/grid/walk.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

using namespace vnbugexec;

namespace {

// An enemy with more attackers than this is only a second choice.
constexpr int32_t kSearchMaxAttackers = 2;

// The search passes by units that are never sighted, out of play, items, projectiles, weapons.
constexpr uint32_t kSearchExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY |
                                    VNUNIT_F_PROJECTILE | VNUNIT_F_ITEM | VNUNIT_F_WEAPON;
// A second choice farther than this (ground plane) is closed in on, not waited for.
constexpr float kSecondChoiceNearSq = 30.0f * 30.0f;
constexpr float kSecondChoiceStandOff = 15.0f;
constexpr float kSecondChoiceSpread = 1.0f;  // radians
// Chance a second of a waiting bug taking the second choice for a changed target.
constexpr float kRestlessRate = 0.6f;
constexpr float kHitAndRunClose = 0.3f;

struct Search {
  VNBUG_AI* ai;
  int32_t rule;
  VNUNIT* winner = nullptr;
  float winnerSq = 0.0f;
  int32_t winnerAttackers = 0;
  VNUNIT* second = nullptr;
  float secondSq = 0.0f;
};

bool Beats(const Search& s, float dSq, int32_t attackers) {
  if (!s.winner) return true;
  if (s.rule == VNBUG_SEARCH_NEAREST) return dSq < s.winnerSq;
  return attackers < s.winnerAttackers || (attackers == s.winnerAttackers && dSq < s.winnerSq);
}

void Weigh(Search& s, VNUNIT* unit, float dSq) {
  const int32_t attackers = Attackers(unit);
  if (attackers > kSearchMaxAttackers) {
    if (!s.second || dSq < s.secondSq) {
      s.second = unit;
      s.secondSq = dSq;
    }
  } else if (Beats(s, dSq, attackers)) {
    s.winner = unit;
    s.winnerSq = dSq;
    s.winnerAttackers = attackers;
  }
}

float SearchRadius(const VNBUG_AI* ai) {
  const VNUNIT_ATTR* type = vnUNITATTR_LoadedRow(ai->unit->nType);
  return type ? vnUNITATTR_Float(*type, VN_ATTR_RANGE) * ai->sightScale : 0.0f;
}

// Every enemy within sight of the grid is weighed; any other rule searches nothing. A bug without
// a target searches every frame, over a few hundred units in a battle: the walk is inline and
// what the bug's test reads of the bug is read once. The second choice counts only when no enemy
// wins: once one does, under the nearest rule a unit no nearer changes nothing, and it is passed
// by before its controller is asked anything (whether it is dead, its threat weight, its
// attackers).
Search RunSearch(VNBUG_AI* ai, int32_t rule) {
  Search s{ai, rule};
  VNUNITMAN* manager = vnUNITMAN_Get();
  if ((rule != VNBUG_SEARCH_NEAREST && rule != VNBUG_SEARCH_FEWEST_ATTACKERS) || !manager ||
      !manager->pGrid)
    return s;
  const VNBUG_TARGETTEST test = vnBug_TargetTest(ai);
  const SPW_VECTOR at = ai->unit->vPos;
  const VNGRID_QUERY q = vnGrid_BeginQuery(manager->pGrid, &at, SearchRadius(ai));
  vnGrid_WalkQuery(manager->pGrid, q, VNUNIT_F_OBSERVABLE, kSearchExclude, [&](VNUNIT* unit) {
    if (!vnBug_PassesFieldTests(test, unit)) return true;
    const float dSq = SPW_VecDistSq(&unit->vPos, &at);
    if (s.winner && rule == VNBUG_SEARCH_NEAREST && !(dSq < s.winnerSq)) return true;
    if (vnBug_PassesAskedTests(test, unit)) Weigh(s, unit, dSq);
    return true;
  });
  return s;
}

void AdoptAsNoise(VNBUG_AI* ai, const VNUNIT* unit) {
  ai->noiseKey = unit->dwId;
  ai->noiseAge = 0.0f;
  ai->noisePos = unit->vPos;
  ai->noiseHandled = 0;
}

void Release(VNBUG_AI* ai) {
  if (const VNUNIT* old = vnUNITMAN_GetUnit(ai->targetId); old && old->pController)
    SGE_Send(old->pController, SGM_BUG_RELEASED, ai->unit->dwId, 0);
  ai->targetId = 0;
}

// Closes in on an enemy that others already attack: to a point short of it, or waits near it.
void ApproachSecondChoice(VNBUG_AI* ai, const VNUNIT* second) {
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  if (Moving(ai)) return;
  HeadTowards(ai, second->vPos);
  if (Dist2DSq(second->vPos, ai->unit->vPos) > kSecondChoiceNearSq) {
    SPW_VECTOR back{ai->unit->vPos.x - second->vPos.x, ai->unit->vPos.y - second->vPos.y, 0.0f};
    SPW_VecNormalise(&back);
    SPW_VECTOR point;
    if (vnCOMBAT_ScatterDirection(&second->vPos, &back, kSecondChoiceStandOff, kSecondChoiceSpread,
                                  VNMOVER_SWEEP_WALLS, Scale(ai->unit), RegionOf(second), &point))
      vnBug_MoveTo(ai, &point);
    return;
  }
  vnBug_Stop(ai);
  if (Uniform01() < kRestlessRate * SGE_GetFrameTime()) ai->flags |= VNBUG_F_TARGET_CHANGED;
}

VNUNIT* VisibleEnemy(VNBUG_AI* ai) { return vnBug_GetLiveTarget(ai, 1); }

// VNBUG_GOAL_APPROACH, and the last step of VNBUG_GOAL_CHARGE and VNBUG_GOAL_POUNCE: the goal goes
// without a visible enemy or when the walk at it fails.
void ApproachEnemy(VNBUG_AI* ai, int32_t goalType) {
  const VNUNIT* enemy = VisibleEnemy(ai);
  if (!enemy || !Approach(ai, enemy, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL))
    vnBug_RemoveGoalByType(ai, goalType);
}

void RestoreLimitsWithAccel(VNBUG_AI* ai, float speedFactor, float accelFactor) {
  VNMOVER_RECORD* body = ai->unit->pMove;
  if (!body) return;
  body->fStopValue = vnUNIT_AttrFloat(ai->unit, VN_ATTR_STOP_VALUE);
  body->fArrival = vnUNIT_AttrFloat(ai->unit, VN_ATTR_ARRIVAL);
  body->fMaxSpeed = vnUNIT_AttrFloat(ai->unit, VN_ATTR_SPEED) * speedFactor * kKmhToMs;
  body->fAccel = vnUNIT_AttrFloat(ai->unit, VN_ATTR_ACCEL) * accelFactor;
}

VNBUG_CHARGER* Charger(VNBUG_AI* ai) {
  return ai->classRecord
             ? reinterpret_cast<VNBUG_CHARGER*>(static_cast<VNBUG_AI*>(ai->classRecord) + 1)
             : nullptr;
}

void EndHitAndRun(VNBUG_AI* ai) {
  ai->step = 1;
  Release(ai);
  while (vnBug_RemoveGoalByType(ai, VNBUG_GOAL_HIT_AND_RUN)) {
  }
}

// A point 5 to 20 ahead along the body's facing, or one of the bug's own region when that lies
// outside the path network; false when there is neither.
bool RetreatPoint(VNBUG_AI* ai, SPW_VECTOR* point) {
  const SPW_VECTOR f = Facing(ai);
  const float d = 5.0f + 15.0f * Uniform01();
  *point = {ai->unit->vPos.x + f.x * d, ai->unit->vPos.y + f.y * d, ai->unit->vPos.z + f.z * d};
  if (RegionAt(*point)) return true;
  return ai->regionNode && vnCOMBAT_RandomPointInRegion(ai->regionNode, point);
}

// Sectors of the body's surroundings, by the angle from its facing (0..2 pi, the right side
// first): in front, A and B on the right, C and D on the left.
enum Sector { kFront, kA, kB, kC, kD, kSectors };

Sector SectorOf(const VNBUG_AI* ai, const VNUNIT* unit) {
  const SPW_VECTOR f = Facing(ai);
  SPW_VECTOR d{unit->vPos.x - ai->unit->vPos.x, unit->vPos.y - ai->unit->vPos.y, 0.0f};
  SPW_VecNormalise(&d);
  const float fl = std::sqrt(f.x * f.x + f.y * f.y);
  const float cosA = fl > 0.0f ? (f.x * d.x + f.y * d.y) / fl : 1.0f;
  float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosA)));
  // The side axis is facing x up: the right.
  if (f.y * d.x - f.x * d.y < 0.0f) angle = 2.0f * SPW_PI - angle;
  if (angle < SPW_PI / 8 || angle > 15 * SPW_PI / 8) return kFront;
  if (angle < 3 * SPW_PI / 8) return kA;
  if (angle < SPW_PI) return kB;
  if (angle < 13 * SPW_PI / 8) return kC;
  return kD;
}

void TurnOrAttack(VNBUG_AI* ai, int32_t mode) {
  vnBug_Stop(ai);
  SetModes(ai, mode, mode);
  ai->flags |= VNBUG_F_STAND_AND_FIGHT;
}

void FaceCrowd(VNBUG_AI* ai) {
  int32_t inReach[kSectors] = {}, outOfReach = 0;
  const VNUNIT* nearest = nullptr;
  float nearestSq = 0.0f;
  const VNBUG_TARGETTEST test = vnBug_TargetTest(ai);
  for (int32_t i = 0; ai->unit->ppSighted && i < ai->unit->nSighted; ++i) {
    const VNUNIT* unit = ai->unit->ppSighted[i];
    if (!vnBug_PassesTargetTest(test, unit)) continue;
    if (vnBug_WeaponCanHit(ai, unit))
      ++inReach[SectorOf(ai, unit)];
    else
      ++outOfReach;
    const float dSq = SPW_VecDistSq(&unit->vPos, &ai->unit->vPos);
    if (!nearest || dSq < nearestSq) {
      nearest = unit;
      nearestSq = dSq;
    }
  }
  if (nearest) TakeTarget(ai, nearest->dwId);
  if (inReach[kFront]) {
    if (inReach[kD] > 3 || inReach[kA] > 3)
      TurnOrAttack(ai, inReach[kA] < inReach[kD] ? VNBUG_MODE_TURN_LEFT : VNBUG_MODE_TURN_RIGHT);
    else
      TurnOrAttack(ai, VNBUG_MODE_ATTACKING);
  } else if (inReach[kB] || inReach[kC]) {
    TurnOrAttack(ai, inReach[kB] < inReach[kC] ? VNBUG_MODE_TURN_LEFT : VNBUG_MODE_TURN_RIGHT);
  } else if (outOfReach && nearest) {
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    vnBug_MoveTo(ai, &nearest->vPos);
  } else {
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    vnBug_Stop(ai);
  }
}

// A charge starts beyond 30 and runs at four times the speed, twice the acceleration, telling
// the class (SGM_BUG_STRIKE, p1 2) that its strike may land.
constexpr float kChargeStartSq = 900.0f;
constexpr float kChargeSpeedFactor = 4.0f;
constexpr float kChargeAccelFactor = 2.0f;
constexpr int32_t kStrikeCharge = 2;

void ChargeAt(VNBUG_AI* ai, const VNUNIT* enemy) {
  ai->goalPoint = enemy->vPos;
  if (VNMOVER_RECORD* body = ai->unit->pMove) {
    RestoreLimitsWithAccel(ai, kChargeSpeedFactor, kChargeAccelFactor);
    body->fStopValue = 0.0f;
    body->fArrival = 0.0f;
  }
  SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE);
  SGE_Send(ai->unit->pController, SGM_BUG_STRIKE, kStrikeCharge, 0);
  vnBug_MoveTo(ai, &ai->goalPoint);
}

// Nearer than the reach (both scales + 10), or falling back inside 8 more, the bug swings aside
// for 15 seconds of its speed, arriving within 2, and gives up below 0.5.
constexpr float kChargeReachExtra = 10.0f;
constexpr float kChargeMargin = 8.0f;
constexpr float kAsideSeconds = 15.0f;
constexpr float kAsideArrival = 2.0f;
constexpr float kChargeMinSpeed = 0.5f;

// Swings out along its facing rather than running the enemy down from too near.
void TurnAside(VNBUG_AI* ai) {
  BSTAR_Node* region = RegionOf(ai->unit);
  if (!region) {
    ai->step = 1;
    return;
  }
  const SPW_VECTOR f = Facing(ai);
  const float length = kAsideSeconds * BodySpeed(ai);
  SPW_VECTOR point = ai->unit->vPos;
  vnCOMBAT_ScatterDirection(&ai->unit->vPos, &f, length, 0.0f, VNMOVER_SWEEP_WALLS, Scale(ai->unit),
                            region, &point);
  RestoreLimitsWithAccel(ai, 1.0f, 1.0f);
  if (VNMOVER_RECORD* body = ai->unit->pMove) {
    body->fStopValue = 0.5f * length;
    body->fArrival = kAsideArrival;
  }
  SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE);
  vnBug_MoveTo(ai, &point);
  ai->step = 3;
}

}  // namespace

VNUNIT* vnBug_FindTarget(VNBUG_AI* ai, int32_t rule) { return RunSearch(ai, rule).winner; }

void vnBug_SearchTarget(VNBUG_AI* ai, int32_t rule) {
  if (ai->commander) rule = VNBUG_SEARCH_FEWEST_ATTACKERS;
  const Search s = RunSearch(ai, rule);
  if (s.winner) {
    TakeTarget(ai, s.winner->dwId);
    AdoptAsNoise(ai, s.winner);
    return;
  }
  Release(ai);
  if (s.second) {
    ApproachSecondChoice(ai, s.second);
    return;
  }
  // Nobody to fight: back to patrolling or wandering with calls.
  VNBUG_GOAL instead{};
  instead.goalType = ai->patrolZone ? 18 : 22;
  if (ai->patrolZone)
    vnBug_GoalPatrolZone(ai, &instead);
  else
    vnBug_GoalWander(ai, &instead);
}

void vnBug_GoalAttack(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  const VNBUG_GOALTRIGGER* row = vnBug_FindRow(ai, goal->triggerType);
  if (!row || (ai->flags2 & VNBUG_F2_BLIND)) return;
  vnBug_SearchTarget(ai, row->param);
}

void vnBug_GoalApproach(VNBUG_AI* ai, VNBUG_GOAL* goal) { ApproachEnemy(ai, goal->goalType); }

void vnBug_GoalStrafe(VNBUG_AI* ai, VNBUG_GOAL*) {
  const VNUNIT* enemy = VisibleEnemy(ai);
  if (!enemy) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_STRAFE);
    return;
  }
  HeadTowards(ai, enemy->vPos);
  switch (ai->step) {
    case 1:
      if (ai->mode == VNBUG_MODE_ATTACKING || vnBug_WeaponCanHit(ai, enemy)) {
        SetModes(ai, VNBUG_MODE_ATTACKING, VNBUG_MODE_NORMAL);
        vnBug_Stop(ai);
      } else {
        SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_NORMAL);
        vnBug_MoveTo(ai, &enemy->vPos);
      }
      return;
    case 2:
      SetModes(ai, VNBUG_MODE_STRAFE_RIGHT, VNBUG_MODE_NORMAL);
      return;
    case 3:
      SetModes(ai, VNBUG_MODE_STRAFE_LEFT, VNBUG_MODE_NORMAL);
      return;
    default:
      return;
  }
}

void vnBug_GoalHitAndRun(VNBUG_AI* ai, VNBUG_GOAL*) {
  const VNUNIT* enemy = VisibleEnemy(ai);
  if (!enemy) {
    EndHitAndRun(ai);
    return;
  }
  switch (ai->step) {
    case 1: {
      const float close = BodyRadius(ai) + Scale(ai->unit) + kHitAndRunClose;
      if (SPW_VecDist(&enemy->vPos, &ai->unit->vPos) < close) {
        ai->step = 2;
        return;
      }
      SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_NORMAL);
      vnBug_MoveTo(ai, &enemy->vPos);
      return;
    }
    case 2:
    case 3:
      vnBug_Stop(ai);
      ai->mode = ai->step == 2 ? VNBUG_MODE_TURN_PI : VNBUG_MODE_ATTACKING;
      ai->flags |= VNBUG_F_STAND_AND_FIGHT;
      ai->flags &= ~VNBUG_F_HEADING;
      return;
    case 4: {
      if (Moving(ai)) return;
      if (ai->flags & VNBUG_F_RETREAT_POINT) {
        ai->flags &= ~VNBUG_F_RETREAT_POINT;
        ai->step = 5;
        return;
      }
      SPW_VECTOR point;
      if (!RetreatPoint(ai, &point)) {
        EndHitAndRun(ai);
        return;
      }
      vnBug_MoveTo(ai, &point);
      SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
      ai->flags |= VNBUG_F_RETREAT_POINT;
      return;
    }
    case 5:
      vnBug_Stop(ai);
      ai->mode = VNBUG_MODE_TURN_PI;
      ai->flags &= ~(VNBUG_F_HEADING | VNBUG_F_STAND_AND_FIGHT);
      return;
    default:
      return;
  }
}

void vnBug_GoalCharge(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  VNBUG_CHARGER* charger = Charger(ai);
  const VNUNIT* enemy = VisibleEnemy(ai);
  if (ai->step == 1) {
    if (!enemy) {
      vnBug_RemoveGoalByType(ai, VNBUG_GOAL_CHARGE);
      return;
    }
    ai->step = SPW_VecDistSq(&enemy->vPos, &ai->unit->vPos) > kChargeStartSq ? 2 : 4;
    RestoreLimitsWithAccel(ai, 1.0f, 1.0f);
    if (charger) charger->nearestSq = VNBUG_CHARGE_NONE_SEEN;
  }
  switch (ai->step) {
    case 2: {
      if (!enemy) {
        ai->step = 1;
        return;
      }
      const float reach = Scale(ai->unit) + Scale(enemy) + kChargeReachExtra;
      const float dSq = SPW_VecDistSq(&enemy->vPos, &ai->unit->vPos);
      const float nearest = charger ? charger->nearestSq : VNBUG_CHARGE_NONE_SEEN;
      if (charger && dSq < charger->nearestSq) charger->nearestSq = dSq;
      const float margin = reach + kChargeMargin;
      if (dSq >= reach * reach && (dSq <= nearest || dSq >= margin * margin))
        ChargeAt(ai, enemy);
      else
        TurnAside(ai);
      return;
    }
    case 3:
      if (Moving(ai) && BodySpeed(ai) >= kChargeMinSpeed) {
        SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE);
        SGE_Send(ai->unit->pController, SGM_BUG_STRIKE, kStrikeCharge, 0);
        return;
      }
      vnBug_Stop(ai);
      ai->step = 1;
      return;
    case 4:
      ApproachEnemy(ai, goal->goalType);
      return;
    default:
      return;
  }
}

void vnBug_GoalFaceCrowd(VNBUG_AI* ai, VNBUG_GOAL*) {
  if (ai->flags2 & VNBUG_F2_HELD) {
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  } else if (!(ai->flags & VNBUG_F_STAND_AND_FIGHT)) {
    FaceCrowd(ai);
  }
  if (!Moving(ai)) vnBug_Stop(ai);
}

// A bug pounces on an enemy farther than 20 that fewer than two others attack.
constexpr float kPounceFarSq = 400.0f;
constexpr int32_t kPounceMaxAttackers = 2;

void vnBug_GoalPounce(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  const VNUNIT* enemy = VisibleEnemy(ai);
  if (!enemy) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_POUNCE);
    return;
  }
  if (ai->step == 1)
    ai->step = SPW_VecDistSq(&enemy->vPos, &ai->unit->vPos) > kPounceFarSq &&
                       Attackers(enemy) < kPounceMaxAttackers
                   ? 2
                   : 3;
  if (ai->step == 2) {
    if (!(ai->flags & VNBUG_F_AIRBORNE)) {
      HeadTowards(ai, enemy->vPos);
      vnBug_Stop(ai);
    }
    ai->mode = VNBUG_MODE_POUNCING;
  } else if (ai->step == 3) {
    ApproachEnemy(ai, goal->goalType);
  }
}

// Above this share of its full health a bug takes off; below it fights on the ground.
constexpr float kLaunchHealthShare = 0.4f;

void vnBug_GoalLaunch(VNBUG_AI* ai, VNBUG_GOAL*) {
  if (ai->flags & VNBUG_F_BALLISTIC) return;
  const VNUNIT_ATTR* type = vnUNITATTR_LoadedRow(ai->unit->nType);
  const float full = type ? vnUNITATTR_Float(*type, VN_ATTR_HEALTH) : 0.0f;
  if (vnUNIT_AttrFloat(ai->unit, VN_ATTR_HEALTH) > kLaunchHealthShare * full) {
    ai->mode = VNBUG_MODE_LAUNCHING;
    vnBug_Stop(ai);
    return;
  }
  if (!vnUNITMAN_GetUnit(ai->targetId)) vnBug_SearchTarget(ai, VNBUG_SEARCH_NEAREST);
  const VNUNIT* target = vnUNITMAN_GetUnit(ai->targetId);
  if (!target) return;
  HeadTowards(ai, target->vPos);
  if (!(ai->flags & VNBUG_F_STAND_AND_FIGHT)) {
    if (!vnBug_WeaponCanHit(ai, target)) {
      SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
      vnBug_MoveTo(ai, &target->vPos);
      return;
    }
    SetModes(ai, VNBUG_MODE_ATTACKING, VNBUG_MODE_NORMAL);
    ai->flags |= VNBUG_F_STAND_AND_FIGHT;
  }
  vnBug_Stop(ai);
}

void vnBug_GoalAttackPoint(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  const uint32_t* data = vnBug_GoalData(goal);
  SPW_VECTOR point;
  static_assert(sizeof(point) == 3 * sizeof(uint32_t));
  std::memcpy(&point, data, sizeof(point));
  HeadTowards(ai, point);
  if (!(ai->flags & VNBUG_F_STAND_AND_FIGHT)) {
    // The weapon is asked about a stand-in at the point.
    VNUNIT spot{};
    spot.vPos = point;
    if (!vnBug_WeaponCanHit(ai, &spot)) {
      SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_NORMAL);
      vnBug_MoveTo(ai, &point);
      return;
    }
    SetModes(ai, VNBUG_MODE_ATTACKING, VNBUG_MODE_NORMAL);
    ai->flags |= VNBUG_F_STAND_AND_FIGHT;
  }
  vnBug_Stop(ai);
}
