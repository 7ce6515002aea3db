// Goals of bugs in patrol zones and groups: patrolling a zone, reporting to the parent zone,
// going to a child zone, scouting the zone tree, calling allies, consulting a friend and
// visiting the commander.
#include <cmath>

#include "creatures/bugexec.h"
#include "creatures/bugexec_internal.h"
#include "creatures/patrolzone.h"
#include "creatures/perception.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

using namespace vnbugexec;

namespace {

// A zone's extra value is its patrol style.
constexpr int32_t kZoneWander = 0;
constexpr int32_t kZoneCircle = 1;
constexpr float kCircleStep = 0.2f;    // radians between neighbouring members
constexpr float kCircleShare = 0.75f;  // of the zone's radius
constexpr int32_t kWanderTries = 2;
// Flag bits 2-5: the heading, the consult readiness, the call and a report.
constexpr uint32_t kTalkBits =
    VNBUG_F_HEADING | VNBUG_F_CONSULT | VNBUG_F_COMMUNICATING | VNBUG_F_REPORTED;

// Sets the mover's arrival distance before the move is ordered, so the move counts as done once
// the bug is within `arrival` of the point. A unit without a mover only gets the move.
void WalkWithin(VNBUG_AI* ai, const SPW_VECTOR& point, float arrival) {
  if (ai->unit->pMove) ai->unit->pMove->fArrival = arrival;
  vnBug_MoveTo(ai, &point);
}

// The unit's own arrival distance, as a float attribute.
float ArrivalAttr(const VNBUG_AI* ai) { return vnUNIT_AttrFloat(ai->unit, VN_ATTR_ARRIVAL); }

// Members slow to the slowest of them and take places around the circle by their slot.
void Circle(VNBUG_AI* ai, VNPATROLZONE* zone) {
  // Every call lowers this bug's top speed to the slowest member that has a mover, and never
  // raises it, so the group keeps pace. Ids that name no unit are skipped.
  if (VNMOVER_RECORD* body = ai->unit->pMove) {
    float slowest = body->fMaxSpeed;
    for (int32_t i = 0; i < zone->nMembers; ++i)
      if (const VNUNIT* m = vnUNITMAN_GetUnit(zone->adwMembers[i]); m && m->pMove)
        slowest = std::fmin(slowest, m->pMove->fMaxSpeed);
    body->fMaxSpeed = slowest;
  }
  // Step 1 picks and orders the place, and step 2 waits for the stop before going back to step 1.
  // A member that has been pushed off its place is therefore placed again.
  if (ai->step == 1) {
    const int32_t slot = vnPatrolZone_MemberIndex(zone, ai->unit->dwId);
    // A bug that is not in the zone's member list gets nothing this frame, not even its modes.
    if (slot < 0) {
      PLAT_Trace("[BUGAI] Error: invalid patrol zone index for unit [%u]\n", ai->unit->dwId);
      return;
    }
    // Members alternate either side of angle 0, and each new pair is 0.4 rad further out. Slot 0
    // is at 0, slot 1 at -0.4, slot 2 at 0.4, slot 3 at -0.8 and slot 4 at 0.8.
    const float angle = slot % 2 == 0 ? kCircleStep * static_cast<float>(slot)
                                      : -kCircleStep * static_cast<float>(slot + 1);
    // Places lie inside the zone: a radius of 20 puts them 15 from the centre.
    const float r = kCircleShare * zone->fRadius;
    // Angle 0 is straight along +y from the centre. With r = 15, slot 0 goes to (cx, cy + 15).
    const SPW_VECTOR target{zone->vCentre.x - r * std::sin(angle),
                            zone->vCentre.y + r * std::cos(angle), zone->vCentre.z};
    SPW_VECTOR point = target;
    bool reached = false;
    // The sweep runs from the zone's centre, not from the bug, and its `reached` result is not
    // used. The bug walks to whatever point the sweep leaves.
    Sweep(zone->vCentre, target, BodyRadius(ai), &point, &reached);
    HeadTowards(ai, point);
    WalkWithin(ai, point, ArrivalAttr(ai));
    ai->step = 2;
  } else if (ai->step == 2 && !Moving(ai)) {
    vnBug_Stop(ai);
    ai->step = 1;
  }
  // Modes and the no-consult flag are set on every call, the waiting frames included.
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  ai->flags |= VNBUG_F_NO_CONSULT;
}

void WanderInZone(VNBUG_AI* ai, const VNPATROLZONE* zone) {
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  switch (ai->step) {
    case 1: {
      SPW_VECTOR point = ai->unit->vPos;
      for (int32_t i = 0; i < kWanderTries; ++i) {
        // Wander targets lie on the zone's rim at its full radius, at a uniformly random angle.
        const float a = 2.0f * SPW_PI * Uniform01();
        const SPW_VECTOR target{zone->vCentre.x + zone->fRadius * std::cos(a),
                                zone->vCentre.y + zone->fRadius * std::sin(a), zone->vCentre.z};
        bool reached = false;
        // The first try that sweeps and reports the target reached wins. Otherwise the bug walks
        // to the point left by the last try, which starts as its own position.
        if (Sweep(ai->unit->vPos, target, BodyRadius(ai), &point, &reached) && reached) break;
      }
      vnBug_MoveTo(ai, &point);
      ai->step = 2;
      return;
    }
    case 2:
      // A finished-goal flag seen while walking picks a new point at once, with no call in
      // between.
      if (ai->flags2 & VNBUG_F2_GOAL_DONE) {
        ai->step = 1;
      } else if (!Moving(ai)) {
        ai->step = 3;
        // The calling flag is set here directly. Step 3 holds the bug still until something else
        // clears that flag.
        ai->flags2 |= VNBUG_F2_CALLING;
      }
      return;
    case 3:
      vnBug_Stop(ai);
      if (!(ai->flags2 & VNBUG_F2_CALLING)) ai->step = 1;
      return;
    default:
      return;
  }
}

// Shares the bug's noise, then clears the target-changed flag and the talk flags and restarts
// lifeTime2.
void ShareAndCalm(VNBUG_AI* ai) {
  vnBug_ShareNoise(ai);
  ai->flags &= ~(VNBUG_F_TARGET_CHANGED | kTalkBits);
  ai->lifeTime2 = 0.0f;
}

// The ancestor a go-to-child goal disbands towards: the first alerted one, else the root.
VNPATROLZONE* DisbandTarget(VNPATROLZONE* zone) {
  // Climbs from the parent and stops at the first alerted ancestor or at one with no parent. A
  // zone without a parent gives null. A zone listed as its own parent ends the climb with a trace.
  VNPATROLZONE* a = zone->pParent;
  while (a && !(a->dwFlags & VNPATROLZONE_F_ALERTED) && a->pParent) {
    if (a->pParent == a) {
      PLAT_Trace("[BUGAI] Warning: patrol zone is its own parent, infinite loop stopped\n");
      break;
    }
    a = a->pParent;
  }
  return a;
}

// Only an owner that still exists and has a controller is told.
void TellOwner(const VNPATROLZONE* zone) {
  if (const VNUNIT* owner = vnUNITMAN_GetUnit(zone->dwOwnerId); owner && owner->pController)
    SGE_Send(owner->pController, SGM_BUG_REPORT_NOISE, 0, 0);
}

}  // namespace

// A zone with no region ends the goal just as a missing zone does.
void vnBug_GoalPatrolZone(VNBUG_AI* ai, VNBUG_GOAL*) {
  VNPATROLZONE* zone = ai->patrolZone;
  if (!zone || !zone->pRegion) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_PATROL_ZONE);
    return;
  }
  // Reaching a new zone goes hop by hop: when the bug stops, it walks to the next zone on the
  // route from the last one reached, and records that hop as reached. The next stop continues from
  // there.
  if (zone != ai->lastPatrolZone) {
    if (!Moving(ai)) {
      VNPATROLZONE* next =
          ai->lastPatrolZone ? vnPatrolZone_ParentOrSubtree(ai->lastPatrolZone, zone) : nullptr;
      // With no zone reached yet, or no route found, the bug walks straight to the new zone.
      if (!next) next = zone;
      WalkWithin(ai, next->vCentre, next->fRadius);
      ai->lastPatrolZone = next;
    }
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    return;
  }
  // The patrol style is read from `nQuiet`. A value other than the two styles does nothing.
  if (zone->nQuiet == kZoneCircle)
    Circle(ai, zone);
  else if (zone->nQuiet == kZoneWander)
    WanderInZone(ai, zone);
}

// How near a bug comes, beyond both bodies, to what it reports, consults or visits.
constexpr float kReportReach = 3.0f;
// Reaches add to both body radii. Bodies of 1 and 1.5 give a consult reach of 5.0.
constexpr float kConsultReach = 2.5f;
constexpr float kCommanderReach = 3.0f;

void vnBug_GoalReportToZone(VNBUG_AI* ai, VNBUG_GOAL*) {
  VNPATROLZONE* zone = ai->patrolZone;
  if (!zone) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_REPORT_TO_ZONE);
    return;
  }
  const VNUNIT* owner = vnUNITMAN_GetUnit(zone->dwOwnerId);
  switch (ai->step) {
    case 1:
      // The parent zone is preferred, then the owner within its range attribute. With neither
      // there is nowhere to report, and the goal ends.
      if (zone->pParent) {
        WalkWithin(ai, zone->pParent->vCentre, zone->pParent->fRadius);
      } else if (owner) {
        // A body of 1, an owner range of 10 and the reach of 3 stop the bug 14 from the owner.
        WalkWithin(ai, owner->vPos,
                   BodyRadius(ai) + vnUNIT_AttrFloat(owner, VN_ATTR_RANGE) + kReportReach);
      } else {
        vnBug_RemoveGoalByType(ai, VNBUG_GOAL_REPORT_TO_ZONE);
        return;
      }
      SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE);
      ai->step = 2;
      return;
    case 2:
      SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE);
      if (!Moving(ai)) ai->step = 3;
      return;
    case 3:
      // The bug faces the owner, when there is one, before it calls. Step 4 waits for the call to
      // end.
      if (owner) HeadTowards(ai, owner->vPos);
      Call(ai);
      ai->step = 4;
      return;
    case 4:
      if (Calling(ai)) return;
      // The parent, when there is one, is alerted at level 0. The owner is told in either case.
      if (zone->pParent) vnPatrolZone_Alert(zone->pParent, 0);
      TellOwner(zone);
      vnBug_RemoveGoalByType(ai, VNBUG_GOAL_REPORT_TO_ZONE);
      return;
    default:
      return;
  }
}

void vnBug_GoalGoToChildZone(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  VNPATROLZONE* zone = vnBug_ChildZoneData(goal)->zone;
  // A parent is required because the disband target is searched from it.
  if (!zone || !zone->pParent) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_GO_TO_CHILD_ZONE);
    return;
  }
  switch (ai->step) {
    case 1:
      SetModes(ai, VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE);
      // Arrival at the zone's radius ends the walk at the zone's edge.
      if (ai->unit->pMove) ai->unit->pMove->fArrival = zone->fRadius;
      // The step advances only when the move is accepted; otherwise the move is retried next
      // frame.
      if (vnBug_MoveTo(ai, &zone->vCentre)) ai->step = 2;
      return;
    case 2:
      if (!Moving(ai)) ai->step = 3;
      return;
    case 3:
      // 4 is passed as the step that waits on the call.
      CallTowards(ai, zone->vCentre, 4);
      return;
    case 4: {
      if (Calling(ai)) return;
      // A zone still not alerted after the call disbands towards its first alerted ancestor, or
      // towards the root. An alerted zone stays.
      if (!(zone->dwFlags & VNPATROLZONE_F_ALERTED)) {
        ai->lifeTime2 = 0.0f;
        ai->flags &= ~kTalkBits;
        vnPatrolZone_Disband(zone, DisbandTarget(zone));
      }
      vnBug_RemoveGoalByType(ai, VNBUG_GOAL_GO_TO_CHILD_ZONE);
      return;
    }
    default:
      return;
  }
}

void vnBug_GoalScoutZones(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  VNBUG_SCOUTDATA* d = vnBug_ScoutData(goal);
  VNPATROLZONE* own = ai->patrolZone;
  if (!d->zone || !own) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_SCOUT_ZONES);
    return;
  }
  // Interrupted by another goal: a waiting state walks again.
  if (ai->flags & VNBUG_F_GOAL_CHANGED) {
    // The waiting states 2, 4 and 7 fall back to 1, 3 and 6, which order the walk, the stop and
    // call, or the call again. For example, state 4 becomes 3, which stops the bug and raises the
    // calling flag once more.
    if (d->state == 2 || d->state == 4 || d->state == 7) --d->state;
  }
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  switch (d->state) {
    case 1:
      WalkWithin(ai, d->zone->vCentre, d->zone->fRadius);
      d->state = 2;
      return;
    case 2:
      if (!Moving(ai)) d->state = 3;
      return;
    case 3:
      vnBug_Stop(ai);
      // The call here is the raised flag itself, and state 4 waits until it is cleared.
      ai->flags2 |= VNBUG_F2_CALLING;
      d->state = 4;
      return;
    case 4:
      if (Calling(ai)) return;
      d->alerted = 0;
      // A zone with fewer than two members is passed over for its parent, and scouting repeats
      // there. At the root the bug returns with nothing alerted. A zone with two or more members
      // ends the climb and records whether it was alerted.
      if (d->zone->nMembers < 2) {
        if (d->zone->pParent) {
          d->zone = d->zone->pParent;
          d->state = 1;
        } else {
          d->state = 5;
        }
      } else {
        d->alerted = (d->zone->dwFlags & VNPATROLZONE_F_ALERTED) ? 1 : 0;
        d->state = 5;
      }
      return;
    case 5:
      ai->flags2 &= ~VNBUG_F2_BLIND;
      // Compares squared 2D distance with squared radius. The move is reordered every frame while
      // the bug is outside its own zone.
      if (Dist2DSq(own->vCentre, ai->unit->vPos) > own->fRadius * own->fRadius)
        vnBug_MoveTo(ai, &own->vCentre);
      else
        d->state = 6;
      return;
    case 6:
      Call(ai);
      d->state = 7;
      return;
    case 7:
      if (Calling(ai)) return;
      // The own zone is alerted only when the scouted zone was.
      if (d->alerted) vnPatrolZone_Alert(own, 0);
      vnBug_RemoveGoalByType(ai, VNBUG_GOAL_SCOUT_ZONES);
      return;
    default:
      return;
  }
}

void vnBug_GoalCallAllies(VNBUG_AI* ai, VNBUG_GOAL*) {
  // The bug is stopped on every frame of this goal.
  vnBug_Stop(ai);
  if (ai->step == 1) {
    Call(ai);
    ai->step = 2;
    return;
  }
  if (Calling(ai)) return;
  // This method does not remove the goal. Each later frame with no call running shares, clears and
  // alerts again.
  ShareAndCalm(ai);
  // This goal alerts at level 1, where the other goals use 0.
  if (ai->patrolZone) vnPatrolZone_Alert(ai->patrolZone, 1);
}

void vnBug_GoalConsultFriend(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  // The friend's id is the goal's first data word.
  const uint32_t friendId = vnBug_GoalData(goal)[0];
  const VNUNIT* other = vnUNITMAN_GetUnit(friendId);
  if (!other) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_CONSULT_FRIEND);
    return;
  }
  const float reach =
      BodyRadius(ai) + (other->pMove ? other->pMove->fRadius : 0.0f) + kConsultReach;
  switch (ai->step) {
    case 1:
      SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
      WalkWithin(ai, other->vPos, reach);
      ai->step = 2;
      return;
    case 2:
      // Uses 3D distance. A friend that has moved beyond reach is followed again rather than the
      // goal starting over.
      if (SPW_VecDist(&other->vPos, &ai->unit->vPos) > reach) {
        vnBug_MoveTo(ai, &other->vPos);
        return;
      }
      vnBug_Stop(ai);
      ai->step = 3;
      return;
    case 3:
      CallTowards(ai, other->vPos, 4);
      return;
    case 4: {
      if (Calling(ai)) return;
      // The friend is answered only when no report has come and this consult is still the best
      // goal. The friend's noise reply is sent on to the bug's own controller as heard noise.
      ai->lastFriend = friendId;
      const VNBUG_GOAL* best = vnBug_BestGoal(&ai->goals);
      // The friend answers with its own noise, which the bug hears as any other.
      if (!(ai->flags & VNBUG_F_REPORTED) && best && best->goalType == VNBUG_GOAL_CONSULT_FRIEND &&
          other->pController)
        if (const auto* answer =
                SGE_Ask<const VNBUG_NOISE>(other->pController, SGM_BUG_REPORT_NOISE, ai->unit->dwId,
                                           SGE_PtrParam(NoiseRecord(ai))))
          SGE_Send(ai->unit->pController, SGM_BUG_HEAR_NOISE, other->dwId, SGE_PtrParam(answer));
      // The talk flags clear and the quiet time restarts whether or not a reply came.
      ai->lifeTime2 = 0.0f;
      ai->flags &= ~kTalkBits;
      vnBug_RemoveGoalByType(ai, VNBUG_GOAL_CONSULT_FRIEND);
      return;
    }
    default:
      return;
  }
}

void vnBug_GoalVisitCommander(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  const VNUNIT* commander = vnUNITMAN_GetUnit(ai->commander);
  if (!commander) {
    // Without a commander, this goal's record is run as a random-point goal instead.
    vnBug_GoalRandomPoint(ai, goal);
    return;
  }
  switch (ai->step) {
    case 1: {
      SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
      const float reach =
          BodyRadius(ai) + (commander->pMove ? commander->pMove->fRadius : 0.0f) + kCommanderReach;
      // A bug already within reach calls at once, without moving.
      if (SPW_VecDist(&commander->vPos, &ai->unit->vPos) <= reach) {
        ai->step = 2;
        return;
      }
      // A refused move ends the goal. Otherwise the move is reordered every frame until the bug is
      // in reach.
      if (!vnBug_MoveTo(ai, &commander->vPos))
        vnBug_RemoveGoalByType(ai, VNBUG_GOAL_VISIT_COMMANDER);
      return;
    }
    case 2:
      CallTowards(ai, commander->vPos, 3);
      return;
    case 3:
      if (Calling(ai)) return;
      // Only the heading and communicating flags clear here; the consult and report flags stay.
      ai->flags &= ~(VNBUG_F_HEADING | VNBUG_F_COMMUNICATING);
      ai->lastFriend = ai->commander;
      vnBug_ShareNoise(ai);
      if (ai->patrolZone) vnPatrolZone_Alert(ai->patrolZone, 0);
      vnBug_RemoveGoalByType(ai, VNBUG_GOAL_VISIT_COMMANDER);
      return;
    default:
      return;
  }
}
