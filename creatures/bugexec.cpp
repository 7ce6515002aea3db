// The executor's dispatch, the walk and stop orders, and what the goal routines share.
#include "creatures/bugexec.h"

#include <cmath>

#include "creatures/bugexec_internal.h"
#include "creatures/perception.h"
#include "platform/random.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace vnbugexec {

// Sets the mode and the mode the bug falls back to in one call. Some routines write `mode`
// directly instead, leaving the return mode as it was.
void SetModes(VNBUG_AI* ai, int32_t mode, int32_t returnMode) {
  ai->mode = mode;
  ai->returnMode = returnMode;
}

// Only the ground-plane offset to the point is kept, with z set to 0. Approach keeps the height
// difference as well.
void HeadTowards(VNBUG_AI* ai, const SPW_VECTOR& point) {
  ai->heading = {point.x - ai->unit->vPos.x, point.y - ai->unit->vPos.y, 0.0f};
  ai->flags |= VNBUG_F_HEADING;
}

// Returns 1 while the bug stands and fights. Otherwise it returns whether the walk at the target
// started. Once VNBUG_F_STAND_AND_FIGHT is set, the weapon is not asked again, so the bug stays
// put until something clears the flag.
int32_t Approach(VNBUG_AI* ai, const VNUNIT* target, int32_t walkMode, int32_t walkReturn,
                 int32_t reachReturn) {
  ai->heading = {target->vPos.x - ai->unit->vPos.x, target->vPos.y - ai->unit->vPos.y,
                 target->vPos.z - ai->unit->vPos.z};
  ai->flags |= VNBUG_F_HEADING;
  if (!(ai->flags & VNBUG_F_STAND_AND_FIGHT)) {
    if (!vnBug_WeaponCanHit(ai, target)) {
      SetModes(ai, walkMode, walkReturn);
      // A walk that fails to start returns 0, which ApproachEnemy treats as the end of its goal.
      return vnBug_MoveTo(ai, &target->vPos) != 0;
    }
    SetModes(ai, VNBUG_MODE_ATTACKING, reachReturn);
    ai->flags |= VNBUG_F_STAND_AND_FIGHT;
  }
  // Both the in-reach case and every later frame of a stand land here, so the mover is halted each
  // time.
  vnBug_Stop(ai);
  return 1;
}

// The calling flag set here is the one Calling reads back.
void Call(VNBUG_AI* ai) {
  vnBug_Stop(ai);
  SetModes(ai, VNBUG_MODE_COMMUNICATING, VNBUG_MODE_NORMAL);
  ai->flags |= VNBUG_F_SCRIPTED | VNBUG_F_COMMUNICATING;
  ai->flags2 |= VNBUG_F2_CALLING;
}

// Setting `step` last lets the caller's goal resume at nextStep once the call is under way.
void CallTowards(VNBUG_AI* ai, const SPW_VECTOR& point, int32_t nextStep) {
  HeadTowards(ai, point);
  Call(ai);
  ai->step = nextStep;
}

bool Calling(const VNBUG_AI* ai) { return (ai->flags2 & VNBUG_F2_CALLING) != 0; }

bool Moving(const VNBUG_AI* ai) { return (ai->flags & VNBUG_F_MOVING) != 0; }

float Scale(const VNUNIT* unit) { return vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS); }

// Returns 0 without a mover. Sums such as hit and run's closeness (radius + scale + 0.3) then rest
// on the scale alone.
float BodyRadius(const VNBUG_AI* ai) { return ai->unit->pMove ? ai->unit->pMove->fRadius : 0.0f; }

// This is the full 3D length of the velocity: (3, 4, 0) gives 5. A charge gives up below 0.5 and
// swings aside for 15 times this, e.g. 30 at speed 2.
float BodySpeed(const VNBUG_AI* ai) {
  const SPW_VECTOR* v = ai->unit->pMove ? &ai->unit->pMove->vVel : nullptr;
  return v ? std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z) : 0.0f;
}

// Without a mover the facing defaults to +y.
SPW_VECTOR Facing(const VNBUG_AI* ai) {
  return ai->unit->pMove ? ai->unit->pMove->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
}

// Height is ignored and the result is squared, so callers compare it with squared limits such as
// 30 * 30.
float Dist2DSq(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Reaches 1 when PLAT_Rand returns PLAT_RAND_MAX.
float Uniform01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

// Returns null without a current network or when no node holds the point.
BSTAR_Node* RegionAt(const SPW_VECTOR& point) {
  return BSTAR_CurrentNetwork ? BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &point) : nullptr;
}

// The mover's cached region is preferred; the point lookup is only the fallback.
BSTAR_Node* RegionOf(const VNUNIT* unit) {
  if (unit->pMove && unit->pMove->pRegion) return unit->pMove->pRegion;
  return RegionAt(unit->vPos);
}

void TakeTarget(VNBUG_AI* ai, uint32_t unitId) {
  // Retaking the same target is a no-op, so no released or targeted message repeats.
  if (unitId == ai->targetId) return;
  // The old target's controller is told it is released before the new one hears it is targeted.
  if (const VNUNIT* old = vnUNITMAN_GetUnit(ai->targetId); old && old->pController)
    SGE_Send(old->pController, SGM_BUG_RELEASED, ai->unit->dwId, 0);
  ai->targetId = unitId;
  ai->flags |= VNBUG_F_TARGET_CHANGED;
  if (const VNUNIT* now = vnUNITMAN_GetUnit(unitId); now && now->pController)
    SGE_Send(now->pController, SGM_BUG_TARGETED, ai->unit->dwId, 0);
}

// Returns false only when `from` lies in no region; `out` and `reached` are then left untouched.
// The swept velocity is ground-plane only.
bool Sweep(const SPW_VECTOR& from, const SPW_VECTOR& to, float radius, SPW_VECTOR* out,
           bool* reached) {
  BSTAR_Node* region = RegionAt(from);
  if (!region) return false;
  const SPW_VECTOR vel{to.x - from.x, to.y - from.y, 0.0f};
  SPW_VECTOR outVel;
  int32_t blocked = 0;
  vnMOVER_SweepDisc(BSTAR_CurrentNetwork, region, radius, 0xFFFFFFFFu, &from, &to, &vel, out,
                    &outVel, &blocked, VNMOVER_SWEEP_WALLS);
  *reached = !blocked;
  return true;
}

// Units without a controller count as having no attackers.
int32_t Attackers(const VNUNIT* unit) {
  return unit->pController
             ? static_cast<int32_t>(SGE_Send(unit->pController, SGM_TERUNIT_GET_ATTACKERS, 0, 0))
             : 0;
}

}  // namespace vnbugexec

using namespace vnbugexec;

namespace {

using Routine = void (*)(VNBUG_AI*, VNBUG_GOAL*);

// By goal type.
constexpr Routine kRoutines[VNBUG_GOAL_TYPES] = {
    vnBug_GoalGoto,              // 0
    nullptr,                     // 1: the bug goes on as it did
    vnBug_GoalIdle,              // 2
    vnBug_GoalAttack,            // 3
    vnBug_GoalRoam,              // 4
    nullptr,                     // 5: the bug goes on as it did
    vnBug_GoalApproach,          // 6
    vnBug_GoalStrafe,            // 7
    vnBug_GoalHitAndRun,         // 8
    vnBug_GoalCharge,            // 9
    vnBug_GoalFaceCrowd,         // 10
    vnBug_GoalFlightTarget,      // 11
    vnBug_GoalPounce,            // 12
    vnBug_GoalAmbushAttack,      // 13
    vnBug_GoalAmbush,            // 14
    vnBug_GoalWait,              // 15
    vnBug_GoalPsychic,           // 16
    vnBug_GoalSelfDestruct,      // 17
    vnBug_GoalPatrolZone,        // 18
    vnBug_GoalReportToZone,      // 19
    vnBug_GoalGoToChildZone,     // 20
    vnBug_GoalWander,            // 21
    vnBug_GoalWander,            // 22
    vnBug_GoalRandomPoint,       // 23
    vnBug_GoalNormal,            // 24
    vnBug_GoalCallAllies,        // 25
    vnBug_GoalConsultFriend,     // 26
    vnBug_GoalGoToHole,          // 27
    vnBug_GoalPickUp,            // 28
    vnBug_GoalGoHome,            // 29
    vnBug_GoalBurrow,            // 30
    vnBug_GoalDropRandom,        // 31
    vnBug_GoalDrop,              // 32
    vnBug_GoalTurnAttack,        // 33
    vnBug_GoalStandAmbushPoint,  // 34
    vnBug_GoalHold,              // 35
    vnBug_GoalIdleAnimate,       // 36
    vnBug_GoalInvestigate,       // 37
    vnBug_GoalVisitCommander,    // 38
    vnBug_GoalFlightOrder,       // 39
    vnBug_GoalLaunch,            // 40
    vnBug_GoalFollowPath,        // 41
    vnBug_GoalSeekGate,          // 42
    vnBug_GoalScoutZones,        // 43
    vnBug_GoalAttackPoint,       // 44
};

}  // namespace

void vnBug_ExecuteGoal(VNBUG_AI* ai, uint32_t, SGE_TASK*) {
  if (!ai || !ai->unit) return;
  // The best live goal is chosen anew each frame.
  VNBUG_GOAL* goal = vnBug_BestGoal(&ai->goals);
  if (!goal) return;
  const int32_t type = goal->goalType;
  // Per-goal state is reset only when the type differs from the previous frame's.
  if (type != ai->currentGoalType) vnBug_GoalChangeReset(ai);
  // Types outside the table, and entries 1 and 5, which are null, run nothing. Types 21 and 22
  // share one routine.
  if (type >= 0 && type < VNBUG_GOAL_TYPES && kRoutines[type]) kRoutines[type](ai, goal);
  // The routine may have freed its goal: only the type read before is used.
  ai->currentGoalType = type;
}

// Until this runs, the AI core's hook has no executor to call.
void vnBug_RegisterGoalExecutor() { vnBug_Hooks()->executeGoal = vnBug_ExecuteGoal; }
