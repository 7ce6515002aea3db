// Goals that walk, wait or turn: going to a point, idling, roaming, wandering, going home,
// dropping, turning to attack, holding, investigating a noise and following a bug path.
#include <cmath>

#include "creatures/bugexec.h"
#include "creatures/bugexec_internal.h"
#include "creatures/bugpath.h"
#include "creatures/hopper.h"
#include "creatures/perception.h"
#include "engine/dobject/dobject.h"
#include "platform/random.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

using namespace vnbugexec;

namespace {

constexpr int32_t kRandomPointTries = 10;
// This is 7 squared, so the bug stops walking once it is within 7 units of the noise.
constexpr float kInvestigateNearSq = 49.0f;
// Following a path runs at a third of the unit's speed attribute.
constexpr float kPathSpeedFactor = 0.33333334f;

// A reachable point near the unit from its mover, up to ten asks; false when none came.
bool NearbyPoint(VNBUG_AI* ai, SPW_VECTOR* point) {
  if (!ai->unit->pMover) return false;
  // Each try asks the mover afresh, and the first non-null answer is copied out.
  for (int32_t i = 0; i < kRandomPointTries; ++i)
    if (const auto* p = SGE_Ask<const SPW_VECTOR>(ai->unit->pMover, SGM_MOVER_RANDOM_POINT, 1, 0)) {
      *point = *p;
      return true;
    }
  return false;
}

void WalkToNearbyPoint(VNBUG_AI* ai) {
  // A walk in progress is not replaced; when no point comes, the bug stops.
  if (Moving(ai)) return;
  SPW_VECTOR point;
  if (NearbyPoint(ai, &point))
    vnBug_MoveTo(ai, &point);
  else
    vnBug_Stop(ai);
}

// Sent home early: a bug told to go home vanishes once the camera is near enough to see it
// burrow.
bool HomewardInView(const VNBUG_AI* ai) {
  // Only bugs carrying the homeward bit qualify. Without a camera or mission definition the answer
  // is false; otherwise squared distances are compared, so with a view distance of 100 the bug
  // counts as in view within 100 units.
  if (!(ai->flags2 & VNBUG_F2_HOMEWARD)) return false;
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  const VNMISSION_DEF* def = vnMISSCONT_GetMissionDef();
  if (!eye || !def) return false;
  return SPW_VecDistSq(&eye->t.vPos, &ai->unit->vPos) < def->fViewDistance * def->fViewDistance;
}

void RemoveUnit(VNBUG_AI* ai) {
  // The destroy request is posted to the unit manager's task; without that task nothing is sent.
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(ai->unit), 0);
}

// The path ends: the owner hears of it when it asked to, and the bug lets the path go so
// that it is not walked again.
void EndPath(VNBUG_AI* ai) {
  // The callback fires only when the path-end flags ask for it and a callback is set.
  if ((ai->pathEndFlags & VNBUG_PATHEND_CALLBACK) && ai->ownerCallback)
    ai->ownerCallback(ai->unit, 1);
  ai->path = ai->path2 = nullptr;
  ai->flags &= ~VNBUG_F_PATH;
  vnBug_RemoveGoalByType(ai, VNBUG_GOAL_FOLLOW_PATH);
}

constexpr float kIdleWalkMin = 30.0f;
constexpr float kIdleWalkSpread = 20.0f;
constexpr int32_t kIdleNeighbours = 5;

// Away from the other rhinos in sight: the mean of the directions from each towards the bug;
// alone, the body's facing turned by a random angle.
SPW_VECTOR IdleDirection(const VNBUG_AI* ai) {
  SPW_VECTOR sum{0.0f, 0.0f, 0.0f};
  int32_t count = 0;
  // Each direction is normalised before summing, and a rhino at the bug's own position is skipped.
  for (int32_t i = 0; ai->unit->ppSighted && i < ai->unit->nSighted; ++i) {
    const VNUNIT* other = ai->unit->ppSighted[i];
    if (other == ai->unit || other->nType != VN_UNIT_TYPE_BUG_RHINO) continue;
    SPW_VECTOR d{ai->unit->vPos.x - other->vPos.x, ai->unit->vPos.y - other->vPos.y, 0.0f};
    if (SPW_VecNormalise(&d) <= 0.0f) continue;
    sum = {sum.x + d.x, sum.y + d.y, 0.0f};
    ++count;
  }
  // The mean is not renormalised. With rhinos at (10, 0) and (0, 10) from a bug at the origin, the
  // directions (-1, 0) and (0, -1) average to (-0.5, -0.5).
  if (count) return {sum.x / count, sum.y / count, 0.0f};
  const SPW_VECTOR f = Facing(ai);
  // The facing is rotated by a random angle between -π and π.
  const float turn = (2.0f * Uniform01() - 1.0f) * SPW_PI;
  const float c = std::cos(turn), s = std::sin(turn);
  return {f.x * c - f.y * s, f.x * s + f.y * c, 0.0f};
}

// A walk of 30 to 50 away from the herd, as far as the network lets a disc of the body pass.
bool IdleWalk(VNBUG_AI* ai) {
  const SPW_VECTOR d = IdleDirection(ai);
  // The length lies between 30 and 50.
  const float length = kIdleWalkMin + kIdleWalkSpread * Uniform01();
  const SPW_VECTOR& at = ai->unit->vPos;
  const SPW_VECTOR to{at.x + d.x * length, at.y + d.y * length, at.z};
  SPW_VECTOR point;
  bool reached = false;
  // A sweep that stops short still yields the point it reached, and the bug walks there; only a
  // sweep outside the network returns false.
  if (!Sweep(at, to, BodyRadius(ai), &point, &reached)) return false;
  return vnBug_MoveTo(ai, &point) != 0;
}

// One of up to five regions linked to the bug's, or its own when none is.
BSTAR_Node* NeighbourRegion(BSTAR_Node* region) {
  BSTAR_Node* found[kIdleNeighbours];
  int32_t count = 0;
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&region->lLinks)) {
    // The fixed array holds five regions, so any links after the fifth region are ignored.
    if (count == kIdleNeighbours) break;
    if (BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, region);
        other && BSTAR_NodeKind(other) == BSTAR_KIND_REGION)
      found[count++] = other;
  }
  return count ? found[PLAT_Rand() % count] : region;
}

void IdleStand(VNBUG_AI* ai, int32_t mode, int32_t returnMode) {
  vnBug_Stop(ai);
  SetModes(ai, mode, returnMode);
}

// Step 4: a stroll into a neighbouring region with a wide arrival.
void IdleStroll(VNBUG_AI* ai) {
  VNMOVER_RECORD* body = ai->unit->pMove;
  // Later runs wait until the walk ends, then restore the attribute arrival and choose the next
  // idle step.
  if (ai->flags & VNBUG_F_WANDER_PENDING) {
    if (Moving(ai)) return;
    if (body) body->fArrival = vnUNIT_AttrFloat(ai->unit, VN_ATTR_ARRIVAL);
    vnBug_PickIdleStep(ai);
    return;
  }
  BSTAR_Node* region = RegionOf(ai->unit);
  SPW_VECTOR point;
  if (!region || !vnCOMBAT_RandomPointInRegion(NeighbourRegion(region), &point)) {
    IdleStand(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    return;
  }
  ai->flags |= VNBUG_F_WANDER_PENDING;
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  // The first run widens the arrival to twice the scale plus one, so a scale of 4 gives 9.
  if (body) body->fArrival = 2.0f * Scale(ai->unit) + 1.0f;
  vnBug_MoveTo(ai, &point);
}

}  // namespace

void vnBug_GoalGoto(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  // Only the fresh run issues the move. A ballistic bug sets the point on its flight record and
  // the moving bit instead of walking, and a refused walk removes the goal.
  if (goal->fresh) {
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    goal->fresh = 0;
    if (ai->flags & VNBUG_F_BALLISTIC) {
      ai->flags |= VNBUG_F_MOVING;
      if (VNBUG_FLIGHT* f = vnHopper_Flight(ai)) vnFlight_SetTargetPoint(f, &ai->goalPoint);
    } else if (!vnBug_MoveTo(ai, &ai->goalPoint)) {
      vnBug_RemoveGoalByType(ai, VNBUG_GOAL_GOTO);
      return;
    }
    if (ai->unit->nType == VN_UNIT_TYPE_BUG_CHAMELEON) ai->flags2 |= VNBUG_F2_COMMUNICATING;
  }
  // Later runs only watch the done bit to end the goal.
  if (ai->flags2 & VNBUG_F2_GOAL_DONE) vnBug_RemoveGoalByType(ai, VNBUG_GOAL_GOTO);
}

void vnBug_GoalIdle(VNBUG_AI* ai, VNBUG_GOAL*) {
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  vnBug_Stop(ai);
}

void vnBug_GoalRoam(VNBUG_AI* ai, VNBUG_GOAL*) {
  // A bug in ambush fires the roam trigger instead of walking.
  if (ai->flags & VNBUG_F_AMBUSH) {
    vnBug_FireTrigger(ai, VNBUG_TRIGGER_ROAM_AMBUSH, vnBug_GoalDataSize);
    return;
  }
  WalkToNearbyPoint(ai);
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  ai->flags |= VNBUG_F_ROAMING;
}

void vnBug_GoalWander(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  // Step 1 keeps walking at goalPoint while the bug moves and advances to step 2 once it stops.
  // Step 2 picks a new point only while no wander is pending, then stands; the calling variant
  // communicates.
  if (!ai->regionNode) return;
  const bool calling = goal->goalType == VNBUG_GOAL_WANDER_CALLING;
  if (ai->step == 1) {
    if (Moving(ai)) {
      SetModes(ai, calling ? VNBUG_MODE_AGGRESSIVE : VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
      vnBug_MoveTo(ai, &ai->goalPoint);
    } else {
      ai->step = 2;
    }
    return;
  }
  if (!(ai->flags & VNBUG_F_WANDER_PENDING) &&
      vnCOMBAT_RandomPointInRegion(ai->regionNode, &ai->goalPoint))
    ai->flags |= VNBUG_F_WANDER_PENDING;
  vnBug_Stop(ai);
  if (calling) {
    SetModes(ai, VNBUG_MODE_COMMUNICATING, VNBUG_MODE_NORMAL);
    ai->flags |= VNBUG_F_COMMUNICATING;
  } else {
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  }
}

void vnBug_GoalRandomPoint(VNBUG_AI* ai, VNBUG_GOAL*) {
  WalkToNearbyPoint(ai);
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
}

void vnBug_GoalNormal(VNBUG_AI* ai, VNBUG_GOAL*) {
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
}

void vnBug_GoalGoHome(VNBUG_AI* ai, VNBUG_GOAL*) {
  const VNUNIT* hole = vnUNITMAN_GetUnit(ai->homeHoleId);
  if (!hole) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_GO_HOME);
    return;
  }
  // Steps: 1 walks to the home hole; 2 waits for arrival, or ends early when a homeward bug is in
  // view; 3 sends workers into a burrow and call, which step 4 waits out; step 5 removes the unit.
  switch (ai->step) {
    case 1:
      SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
      vnBug_MoveTo(ai, &hole->vPos);
      ai->step = 2;
      return;
    case 2:
      if (Moving(ai) && !HomewardInView(ai)) return;
      ai->step = 3;
      [[fallthrough]];
    case 3:
      if (ai->unit->nType == VN_UNIT_TYPE_BUG_WORKER) {
        ai->mode = VNBUG_MODE_BURROWING;
        ai->flags2 |= VNBUG_F2_CALLING;
        vnBug_Stop(ai);
        ai->step = 4;
        return;
      }
      ai->step = 5;
      break;
    case 4:
      if (Calling(ai)) return;
      ai->step = 5;
      break;
    default:
      break;
  }
  if (ai->step == 5) RemoveUnit(ai);
}

void vnBug_GoalDropRandom(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  // The drop point is chosen once, on the fresh run, from the bug's region or else the region at
  // its position.
  if (goal->fresh) {
    BSTAR_Node* region = ai->regionNode ? ai->regionNode : RegionOf(ai->unit);
    if (region && vnCOMBAT_RandomPointInRegion(region, &ai->goalPoint)) {
      ai->flags |= VNBUG_F_WANDER_PENDING;
      vnBug_MoveTo(ai, &ai->goalPoint);
    }
    goal->fresh = 0;
  }
  if (Moving(ai)) {
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    return;
  }
  vnBug_Stop(ai);
  SetModes(ai, VNBUG_MODE_DROPPING, VNBUG_MODE_NORMAL);
}

void vnBug_GoalDrop(VNBUG_AI* ai, VNBUG_GOAL*) {
  SetModes(ai, VNBUG_MODE_DROPPING, VNBUG_MODE_NORMAL);
  vnBug_Stop(ai);
}

void vnBug_GoalTurnAttack(VNBUG_AI* ai, VNBUG_GOAL*) {
  // Each step sets its own pair of modes and heading bit; the bug stands still in every step.
  switch (ai->step) {
    case 1:
      SetModes(ai, VNBUG_MODE_ATTACKING, VNBUG_MODE_NORMAL);
      ai->flags &= ~VNBUG_F_HEADING;
      break;
    case 2:
      SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_TURN_LEFT);
      ai->flags &= ~VNBUG_F_HEADING;
      break;
    case 3:
      SetModes(ai, VNBUG_MODE_TURN_LEFT, VNBUG_MODE_ATTACKING);
      ai->flags |= VNBUG_F_HEADING;
      break;
    default:
      break;
  }
  vnBug_Stop(ai);
}

void vnBug_GoalHold(VNBUG_AI* ai, VNBUG_GOAL*) {
  // A ballistic bug freezes its flight record rather than stopping a walk.
  if (ai->flags & VNBUG_F_BALLISTIC) {
    if (VNBUG_FLIGHT* f = vnHopper_Flight(ai)) f->flags |= VNBUG_FLIGHT_F_FROZEN;
    return;
  }
  vnBug_Stop(ai);
  SetModes(ai, VNBUG_MODE_ATTACKING, VNBUG_MODE_ATTACKING);
}

void vnBug_GoalInvestigate(VNBUG_AI* ai, VNBUG_GOAL*) {
  if (!ai->noiseKey) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_INVESTIGATE);
    return;
  }
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  if (SPW_VecDistSq(&ai->noisePos, &ai->unit->vPos) > kInvestigateNearSq) {
    vnBug_MoveTo(ai, &ai->noisePos);
    return;
  }
  // While an enemy is seen, the goal stays and the noise is not reported.
  if (vnBug_FirstSeenEnemy(ai, ai->unit->dwPlayer)) return;
  ai->noiseHandled = 1;
  // The noise fields are passed to the home hole's controller as one noise record.
  if (const VNUNIT* hole = vnUNITMAN_GetUnit(ai->homeHoleId); hole && hole->pController)
    SGE_Send(hole->pController, SGM_BUG_REPORT_NOISE, ai->unit->dwId,
             SGE_PtrParam(NoiseRecord(ai)));
  vnBug_RemoveGoalByType(ai, VNBUG_GOAL_INVESTIGATE);
}

void vnBug_GoalFollowPath(VNBUG_AI* ai, VNBUG_GOAL*) {
  if (!ai->path) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_FOLLOW_PATH);
    return;
  }
  // Arrival and speed are reset on every run. A speed attribute of 12 gives a maximum speed of 4.
  if (VNMOVER_RECORD* body = ai->unit->pMove) {
    body->fArrival = vnUNIT_AttrFloat(ai->unit, VN_ATTR_ARRIVAL);
    body->fMaxSpeed = vnUNIT_AttrFloat(ai->unit, VN_ATTR_SPEED) * kPathSpeedFactor;
  }
  const int32_t mode = (ai->flags & VNBUG_F_QUIET) ? VNBUG_MODE_AGGRESSIVE : VNBUG_MODE_NORMAL;
  SetModes(ai, mode, mode);
  if (ai->step == 1) {
    ai->goalPoint = ai->path->vCentre;
    vnBug_MoveTo(ai, &ai->goalPoint);
    ai->step = 2;
    return;
  }
  if (Moving(ai)) return;
  BSTAR_Node* const* table = vnBugPath_GetPaths();
  // The previous node in path2 picks the next node by the pair; without it, the next node is
  // looked up by the note towards the end.
  BSTAR_Node* next = ai->path2 ? vnBugPath_FindByNode(table, ai->path, ai->path2)
                               : vnBugPath_FindByNote(table, ai->path, VNBUGPATH_TOWARDS_END);
  if (!next) {
    EndPath(ai);
    return;
  }
  // path2 keeps the node just reached, so the next lookup knows where the bug came from.
  ai->path2 = ai->path;
  ai->path = next;
  ai->goalPoint = next->vCentre;
  vnBug_MoveTo(ai, &ai->goalPoint);
  if (ai->unit->pMove) ai->unit->pMove->fStopValue = 0.0f;
}

void vnBug_GoalIdleAnimate(VNBUG_AI* ai, VNBUG_GOAL*) {
  switch (ai->step) {
    case 2:
      SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
      // When no idle walk can start, another idle step is picked at once.
      if (IdleWalk(ai))
        ai->step = 3;
      else
        vnBug_PickIdleStep(ai);
      break;
    case 3:
      SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
      if (!Moving(ai)) vnBug_PickIdleStep(ai);
      break;
    case 4: IdleStroll(ai); break;
    case 5: IdleStand(ai, VNBUG_MODE_STATIONARY_ALERT, VNBUG_MODE_STATIONARY_ALERT); break;
    case 6: IdleStand(ai, VNBUG_MODE_COMMUNICATING, VNBUG_MODE_COMMUNICATING); break;
    default: IdleStand(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL); break;
  }
  // A done walk or a stuck bug ends whatever idle step is running.
  if (ai->flags2 & VNBUG_F2_GOAL_DONE) vnBug_PickIdleStep(ai);
}
