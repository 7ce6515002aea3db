// The flight model: steering targets by mode, the look-ahead rays, rate-limited turning, the
// forces and one integration step a frame.
#include "creatures/flight.h"

#include <algorithm>
#include <cmath>

#include "engine/collide/collide.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecops.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

constexpr float kHalfPi = 0.5f * SPW_PI;
constexpr float kInvPi = 1.0f / SPW_PI;
// Scales speed to 0..1 of the maximum 35.
constexpr float kInvMaxSpeed = 0.028571429f;  // 1 / 35
constexpr float kRateChange = 4.0f;           // radians a second, each second
constexpr float kLockedPitchRate = 3.6f;
constexpr float kBank = 0.35f;                // half-angle of the bank per unit of yaw rate
// The pursued point sits this far above the target unit's position.
constexpr float kTargetRaise = 2.0f;
// Take-off speed, along the ground normal under the start point.
constexpr float kStartSpeed = 10.0f;
// The turn and dive-turn modes use this as the target yaw itself, not as an offset from the
// current yaw.
constexpr float kTurnTargetYaw = 0.3f;
constexpr float kDiveTurnPitch = -0.2f;
constexpr float kRunYawError = 0.3f;       // the run aims its pitch within this yaw error
constexpr float kRunStartYawError = 0.5f;
// A lined-up run needs the flier more than this above the target point.
constexpr float kRunStartHeight = 15.0f;
// While pursuing, the flier climbs until it is this far above the target point.
constexpr float kApproachMargin = 15.0f;
// How far to either side of the quarter-reach point ahead the two side rays aim.
constexpr float kSideOffset = 6.0f;
constexpr float kForwardReach = 40.0f;      // the forward ray at full speed
constexpr float kAvoidPitch = 0.4f;
// Positions are kept this far inside the terrain bounds.
constexpr float kBoundsMargin = 15.0f;
constexpr float kLungeThrust = 72.0f;
constexpr float kSteadyThrust = 12.0f;
constexpr float kLandingNormal = 0.1f;  // the least upward part of a surface to land on
constexpr float kSteepestDive = -1.1780972f;  // 67.5 degrees down
constexpr float kDiveEasing = 0.2f;
// Below this climb rate, in units a second, HoldAltitude flags a climb.
constexpr float kSlowClimb = 2.0f;

// Uniform in 0..1, both ends included.
float Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

float Clamp(float v, float limit) { return std::clamp(v, -limit, limit); }

SPW_QUAT AxisAngle(const SPW_VECTOR& axis, float angle) {
  const float s = std::sin(angle * 0.5f);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

SPW_VECTOR Rotate(const SPW_QUAT& q, const SPW_VECTOR& v) {
  SPW_VECTOR out;
  SPW_QuatRotateVector(&q, &v, &out);
  return out;
}

// The distance to the nearer of the terrain and scene hits along a unit direction within the
// length; which of them was hit, and the nearer hit point.
struct RayHit {
  bool terrain = false;
  bool scene = false;
  float distance = 0.0f;
  SPW_VECTOR point{};
};

// Returns no hit with no scene or a non-positive length; when neither surface is hit the point
// stays zero, so callers read the distance only after checking a hit flag.
RayHit CastRay(const SPW_VECTOR& from, const SPW_VECTOR& dir, float length) {
  RayHit hit;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || length <= 0.0f) return hit;
  SPW_VECTOR terrainPoint, scenePoint;
  float terrainBest = length * length, sceneBest = length * length;
  hit.terrain = SPW_CollideTerrain(scene, &from, &dir, length, &terrainPoint, &terrainBest) != 0;
  hit.scene = SPW_CollideQuery(scene, &from, &dir, length, &scenePoint, &sceneBest) != nullptr;
  if (hit.terrain) hit.point = terrainPoint;
  if (hit.scene && (!hit.terrain || sceneBest < terrainBest)) hit.point = scenePoint;
  hit.distance = SPW_VLength(SPW_VSub(hit.point, from));
  return hit;
}

SGE_TASK* Controller(const VNUNIT* unit) { return unit ? unit->pController : nullptr; }

void Tell(const VNBUG_FLIGHT* f, int32_t msg) {
  if (SGE_TASK* c = Controller(f->owner)) SGE_Send(c, msg, 0, 0);
}

// Sends the flier's unit id to the target's controller; a target without a controller answers 0,
// which neither starts a run nor lunges.
SGE_RESULT AskTarget(const VNBUG_FLIGHT* f, VNUNIT* target) {
  SGE_TASK* c = Controller(target);
  return c ? SGE_Send(c, SGM_FLIGHT_ASK_TARGET, static_cast<SGE_PARAM>(f->owner ? f->owner->dwId : 0), 0)
           : 0;
}

float HorizontalDistance(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The yaw-rate limit that tightens the turn as the flier faces its target.
float ApproachYawRate(float yawError) {
  // For yaw errors 0..pi, t runs from 2 to 1 and the limit from 3.02 to 0.02: facing the target
  // allows 3.02, side-on (pi/2) 1.27, directly away 0.02.
  const float t = 2.0f - yawError * kInvPi;
  return t * t - 1.0f + 0.02f;
}

// Climb to the target's height plus the margin far out; level off and glide in near it.
void HoldAltitude(VNBUG_FLIGHT* f, float d, float h, float margin) {
  // k rises from 0 at 30 units out to 1 at 180 (slope 1/150): at 105 units it is 0.5.
  const float k = std::clamp((d - 30.0f) * 0.006666667f, 0.0f, 1.0f);
  // At or above the margin: near-level pitch, with gliding lift up to 0.5 far out; below it: full
  // glide blend and a pitch of 1.2 − k, steepest close in.
  if (h >= margin) {
    f->targetPitch = 0.1f;
    f->liftBlend = k * 0.5f;
    return;
  }
  f->liftBlend = 1.0f;
  f->targetPitch = 1.2f - k;
  // Vertical speed is this frame's height change times the frame rate.
  if ((f->pos.z - f->prevPos.z) * SGE_GetFrameRate() < kSlowClimb) f->flags |= VNBUG_FLIGHT_F_CLIMB;
}

// The pitch that points the nose at the target, eased off above low targets and never steeper
// than the steepest dive; a target straight below gives level flight.
float DivePitch(const VNBUG_FLIGHT* f, float h) {
  SPW_VECTOR level{f->forward.x, f->forward.y, 0.0f};
  SPW_VECTOR toTarget = SPW_VSub(f->targetPoint, f->pos);
  SPW_VecNormalise(&level);
  SPW_VecNormalise(&toTarget);
  // For a target dead ahead in yaw this dot is the cosine of its elevation, so acos gives the
  // elevation's size and toTarget.z its sign.
  const float dot = std::clamp(level.x * toTarget.x + level.y * toTarget.y, -1.0f, 1.0f);
  float angle = std::acos(dot);
  if (toTarget.z < 0.0f) angle = -angle;
  // Eases the nose up by up to kDiveEasing as the flier stands 5 to 55 units above: at 30 above it
  // is 0.1 radians.
  angle -= std::clamp((h - 5.0f) * 0.02f, 0.0f, 1.0f) * kDiveEasing;
  if (angle <= -kHalfPi) return 0.0f;
  return angle < kSteepestDive ? kSteepestDive : angle;
}

void AttackRun(VNBUG_FLIGHT* f, VNUNIT* target, float h) {
  f->lookAhead = VNBUG_FLIGHT_RUN_LOOK_AHEAD;
  // r is the full 3D distance, unlike the horizontal distance that starts the run.
  const float r = SPW_VLength(SPW_VSub(f->targetPoint, f->pos));
  const float e = std::fabs(vnFlight_Wrap(f->targetYaw - f->yaw));
  if (r < VNBUG_FLIGHT_CLOSE) {
    f->flags |= VNBUG_FLIGHT_F_CLOSE;
    // The blow lands inside the target's radius, or once the distance grows, meaning the closest
    // point of the pass is behind; STRUCK keeps it to one strike per run.
    const bool reached = (target && r < vnUNIT_AttrFloat(target, VN_ATTR_RADIUS)) || r > f->lastDistance;
    if (!(f->flags & VNBUG_FLIGHT_F_STRUCK) && reached) {
      f->flags |= VNBUG_FLIGHT_F_STRUCK;
      Tell(f, SGM_FLIGHT_STRIKE);
    }
  }
  // Off by 0.3 radians or more in yaw, the run flies level and turns; only once lined up does it
  // dive.
  if (e >= kRunYawError) {
    f->targetPitch = 0.0f;
    f->maxYawRate = ApproachYawRate(e);
  } else {
    f->flags |= VNBUG_FLIGHT_F_DIVING;
    f->targetPitch = DivePitch(f, h);
  }
  f->maxPitchRate = (f->flags & VNBUG_FLIGHT_F_LOCKED_PITCH) ? kLockedPitchRate : VNBUG_FLIGHT_MAX_RATE;
  // A pass that never came within reach is over too once the target lies behind the flier and
  // it draws away beyond the clear distance: with no gravity and no lift in the run, and the
  // turn held tight while the target lies behind, it would otherwise fly off in its run for good.
  const float ahead = f->forward.x * (f->targetPoint.x - f->pos.x) + f->forward.y * (f->targetPoint.y - f->pos.y);
  const bool missed = !(f->flags & VNBUG_FLIGHT_F_STRUCK) && ahead < 0.0f && r > f->lastDistance;
  if (((f->flags & VNBUG_FLIGHT_F_STRUCK) || missed) && r > VNBUG_FLIGHT_RUN_CLEAR) {
    f->flags &= ~(VNBUG_FLIGHT_F_ATTACK_RUN | VNBUG_FLIGHT_F_CLOSE | VNBUG_FLIGHT_F_STRUCK);
    Tell(f, SGM_FLIGHT_RUN_OVER);
  }
  // Stored after both comparisons, so each frame compares against the previous frame's distance.
  f->lastDistance = r;
  // A reply of 1 makes the run a lunge: pitch and yaw jump straight to their targets with every
  // rate and demand zeroed. LUNGE is a step bit, so it lasts only while the target keeps answering
  // 1.
  if (target && AskTarget(f, target) == 1) {
    f->flags |= VNBUG_FLIGHT_F_LUNGE;
    f->pitchRate = f->yawRate = 0.0f;
    f->pitchRateDemand = f->yawRateDemand = 0.0f;
    f->pitch = f->targetPitch;
    f->yaw = f->targetYaw;
  }
}

void Pursue(VNBUG_FLIGHT* f, VNUNIT* target) {
  const float d = HorizontalDistance(f->pos, f->targetPoint);
  f->targetYaw = vnFlight_YawTowards(&f->pos, &f->targetPoint, f->targetYaw);
  // h is the height above the raised target point; d, above, is horizontal.
  const float h = f->pos.z - f->targetPoint.z;
  if (f->flags & VNBUG_FLIGHT_F_ATTACK_RUN) {
    AttackRun(f, target, h);
    return;
  }
  // The line-up window runs from max(h, 8) to max(4h, 25) horizontally: with h 20 a run starts 20
  // to 80 units out, if also within 0.5 radians of the target yaw.
  const float nearest = std::max(h, VNBUG_FLIGHT_CLOSE);
  const float farthest = std::max(4.0f * h, 25.0f);
  const float e = std::fabs(vnFlight_Wrap(f->targetYaw - f->yaw));
  // Outside a run the close and struck marks are dropped, so a new run starts with neither.
  f->flags &= ~(VNBUG_FLIGHT_F_CLOSE | VNBUG_FLIGHT_F_STRUCK);
  const bool lined = h > kRunStartHeight && nearest < d && d < farthest && e < kRunStartYawError;
  // A non-zero reply from the target's controller starts a run at once, lined up or not.
  if ((target && AskTarget(f, target) != 0) || lined) {
    f->flags |= VNBUG_FLIGHT_F_ATTACK_RUN;
    f->lastDistance = VNBUG_FLIGHT_NO_DISTANCE;  // each run measures its own approach
    return;
  }
  f->maxYawRate = ApproachYawRate(e);
  HoldAltitude(f, d, h, kApproachMargin);
}

void ModeTargets(VNBUG_FLIGHT* f) {
  f->lookAhead = VNBUG_FLIGHT_LOOK_AHEAD;
  // Drops NO_POWER, DIVING, NO_AVOID and LUNGE, which only the current step's mode may set.
  f->flags &= ~VNBUG_FLIGHT_F_STEP_BITS;
  if (f->mode != VNBUG_FLIGHT_PURSUE)
    f->flags &= ~(VNBUG_FLIGHT_F_LOCKED_PITCH | VNBUG_FLIGHT_F_ATTACK_RUN | VNBUG_FLIGHT_F_CLOSE);
  // FREE and DIVE_TURN keep the rate limits they already had; every other mode starts from the
  // full rate.
  if (f->mode != VNBUG_FLIGHT_FREE && f->mode != VNBUG_FLIGHT_DIVE_TURN)
    f->maxYawRate = f->maxPitchRate = VNBUG_FLIGHT_MAX_RATE;
  switch (f->mode) {
    case VNBUG_FLIGHT_WANDER:
      f->liftBlend = 0.0f;
      break;
    case VNBUG_FLIGHT_PURSUE: {
      // With the unit gone or the id 0, the target point kept from earlier steps or set by
      // vnFlight_SetTargetPoint is pursued.
      VNUNIT* target = f->targetUnitId ? vnUNITMAN_GetUnit(f->targetUnitId) : nullptr;
      if (target) {
        f->targetPoint = target->vPos;
        f->targetPoint.z += kTargetRaise;
        f->liftBlend = 0.0f;
      }
      Pursue(f, target);
      break;
    }
    case VNBUG_FLIGHT_GLIDE:
      f->liftBlend = 1.0f;
      f->targetPitch = 0.0f;
      break;
    case VNBUG_FLIGHT_UNPOWERED:
      f->flags |= VNBUG_FLIGHT_F_NO_POWER;
      f->liftBlend = 0.0f;
      f->targetPitch = 0.0f;
      break;
    case VNBUG_FLIGHT_TURN_LEFT:
    case VNBUG_FLIGHT_TURN_RIGHT:
      f->liftBlend = 0.0f;
      f->targetPitch = 0.0f;
      f->targetYaw = f->mode == VNBUG_FLIGHT_TURN_LEFT ? -kTurnTargetYaw : kTurnTargetYaw;
      break;
    case VNBUG_FLIGHT_GOTO:
      f->targetYaw = vnFlight_YawTowards(&f->pos, &f->targetPoint, f->targetYaw);
      // No margin here: GOTO climbs only while below the target point.
      HoldAltitude(f, HorizontalDistance(f->pos, f->targetPoint), f->pos.z - f->targetPoint.z, 0.0f);
      break;
    case VNBUG_FLIGHT_DIVE_TURN:
      f->targetPitch = kDiveTurnPitch;
      f->targetYaw = kTurnTargetYaw;
      f->flags |= VNBUG_FLIGHT_F_NO_AVOID;
      f->liftBlend = 0.0f;
      break;
    default:
      break;
  }
}

void Wander(VNBUG_FLIGHT* f, float dt) {
  // The wander direction flips with chance 0.5·dt a frame, about once every two seconds on
  // average.
  if (Rand01() < 0.5f * dt) f->flags ^= VNBUG_FLIGHT_F_WANDER_UP;
  const float step = Rand01() * 0.2f;
  // The offset takes random steps of up to 0.2 a frame and is held within the yaw-rate limit.
  f->wanderOffset += (f->flags & VNBUG_FLIGHT_F_WANDER_UP) ? step : -step;
  f->wanderOffset = Clamp(f->wanderOffset, f->maxYawRate);
  const float b = f->liftBlend;
  const float turn = vnFlight_Wrap(f->targetYaw - f->yaw);
  const float wander = vnFlight_Wrap(f->wanderOffset + f->targetYaw - f->yaw);
  // liftBlend mixes the plain turn with the wander-shifted one: in powered flight (0) the offset
  // has no effect, gliding (1) it steers fully. Both add to the steering already in the demand.
  f->yawRateDemand += (1.0f - b) * Clamp(turn, f->maxYawRate) + b * Clamp(wander, f->maxYawRate);
  // The pitch error itself, in radians, serves as the pitch-rate demand.
  f->pitchRateDemand += vnFlight_Wrap(f->targetPitch - f->pitch);
}

// Pull up from the ground under and ahead, turn away from what the side rays meet.
void AvoidObstacles(VNBUG_FLIGHT* f) {
  const float l = f->lookAhead;
  float q = 0.0f, y = 0.0f;
  const RayHit down = CastRay(f->pos, {0.0f, 0.0f, -1.0f}, l);
  // Scene objects below always count; terrain only while the nose is under 0.3 radians up. With
  // look-ahead 10 and ground 4 below, q = 6/10 × 0.4 = 0.24.
  if (down.scene || (down.terrain && f->pitch < 0.3f))
    q = (l - (f->pos.z - down.point.z)) / l * kAvoidPitch;
  // The forward ray scales with speed: 40 at full speed 35, 20 at 17.5.
  const float reach = f->speed * kInvMaxSpeed * kForwardReach;
  float forwardReach = reach;
  if (f->flags & VNBUG_FLIGHT_F_DIVING)
    forwardReach *= f->pitch >= 0.0f ? (kHalfPi - f->pitch) * kInvPi : -f->pitch * kInvPi + 0.5f;
  if (forwardReach > 0.0f) {
    const RayHit ahead = CastRay(f->pos, f->forward, forwardReach);
    // Adds the unused fraction of the ray: a hit at 30 of 40 adds 0.25.
    if (ahead.terrain || ahead.scene) q += (forwardReach - ahead.distance) / forwardReach;
  }
  for (const float sideways : {-kSideOffset, kSideOffset}) {
    // Each side ray aims a quarter of the forward reach ahead, 6 to the side and the look-ahead
    // distance down; k is that vector's length.
    const SPW_VECTOR ray{f->forward.x * reach * 0.25f + f->side.x * sideways,
                         f->forward.y * reach * 0.25f + f->side.y * sideways,
                         f->forward.z * reach * 0.25f + f->side.z * sideways - l};
    SPW_VECTOR dir;
    const float k = SPW_VecNormaliseTo(&ray, &dir);
    if (k <= 0.0f) continue;
    const RayHit side = CastRay(f->pos, dir, k);
    if (!side.terrain && !side.scene) continue;
    // The negative side's ray gives a negative y and the positive side's adds a positive one, so a
    // single hit turns away from its side and hits on both partly cancel; assigning on the first
    // ray equals adding to the starting 0.
    if (sideways < 0.0f)
      y = -(k - side.distance) / k;
    else
      y += (k - side.distance) / k;
  }
  // A pull-up replaces the pitch demand, steering and wander included, while side hits only add to
  // the yaw demand.
  if (q != 0.0f) {
    f->flags |= VNBUG_FLIGHT_F_CLIMB;
    f->pitchRateDemand = q * kHalfPi + vnFlight_Wrap(f->targetPitch - f->pitch);
  }
  if (y != 0.0f) {
    f->flags |= VNBUG_FLIGHT_F_CLIMB;
    f->yawRateDemand += y * kHalfPi;
  }
}

// Moving from 0 toward a demand of 2 with limit 1.2 and step 4/30, the rate reaches 0.133 this
// frame and 1.2 after nine frames.
float Approach(float rate, float demand, float limit, float step, bool atOnce) {
  const float want = Clamp(demand, limit);
  if (atOnce) return want;
  return rate + std::clamp(want - rate, -step, step);
}

void Turn(VNBUG_FLIGHT* f, float dt) {
  // Locked pitch makes both rates jump straight to their clamped demands.
  const bool atOnce = (f->flags & VNBUG_FLIGHT_F_LOCKED_PITCH) != 0;
  f->pitchRate = Approach(f->pitchRate, f->pitchRateDemand, f->maxPitchRate, kRateChange * dt, atOnce);
  f->yawRate = Approach(f->yawRate, f->yawRateDemand, f->maxYawRate, kRateChange * dt, atOnce);
  f->pitch = vnFlight_Wrap(f->pitch + f->pitchRate * dt);
  f->yaw = vnFlight_Wrap(f->yaw + f->yawRate * dt);
}

constexpr SPW_VECTOR kVertical{0.0f, 0.0f, 1.0f};

// Yaw about the vertical after pitch about the body's x axis; the model faces -y at rest.
void Orient(VNBUG_FLIGHT* f, float dt) {
  const SPW_QUAT yaw = AxisAngle(kVertical, -f->yaw);
  const SPW_QUAT pitch = AxisAngle({1.0f, 0.0f, 0.0f}, -f->pitch);
  SPW_QUAT q;
  SPW_QuatMultiply(&yaw, &pitch, &q);
  // up, forward and side come from yaw and pitch only; the bank goes into orientation alone, so
  // lift and thrust ignore it.
  f->up = Rotate(q, kVertical);
  f->forward = Rotate(q, {0.0f, -1.0f, 0.0f});
  f->side = Rotate(q, {1.0f, 0.0f, 0.0f});
  // The bank angle is 0.7 × yaw rate: 0.84 radians at the full rate 1.2.
  const SPW_QUAT bank = AxisAngle(f->forward, f->yawRate * 2.0f * kBank);
  SPW_QuatMultiply(&bank, &q, &f->orientation);
  // The velocity turns with this frame's pitch and yaw changes, so the path follows the heading;
  // with dt 0 it stays as is.
  f->velocity = Rotate(AxisAngle(f->side, -dt * f->pitchRate), f->velocity);
  f->velocity = Rotate(AxisAngle(kVertical, -dt * f->yawRate), f->velocity);
}

void Forces(VNBUG_FLIGHT* f) {
  f->accel = {0.0f, 0.0f, 0.0f};
  // Gravity is off during an attack run.
  if (!(f->flags & VNBUG_FLIGHT_F_ATTACK_RUN)) f->accel.z = -VNBUG_FLIGHT_GRAVITY;
  // speed is last frame's; the cap rescales velocity to exactly 35 before any force acts.
  if (f->speed > VNBUG_FLIGHT_MAX_SPEED) {
    f->velocity = SPW_VScale(f->velocity, VNBUG_FLIGHT_MAX_SPEED / f->speed);
    f->speed = VNBUG_FLIGHT_MAX_SPEED;
  }
  const float b = f->liftBlend;
  if (!(f->flags & VNBUG_FLIGHT_F_NO_POWER)) {
    // The turn lift's angle is taken in degrees against radian rates, as the flier was tuned.
    const float bend = 90.0f - std::fabs(vnFlight_Wrap(f->wanderOffset - f->yawRateDemand));
    const float turnLift = bend * bend * 0.00125f * b;
    // Powered lift grows with speed up to 8.8 at 35 and scales by 1 − liftBlend; a run gets no
    // lift at all.
    const float lift = (f->flags & VNBUG_FLIGHT_F_ATTACK_RUN)
                           ? 0.0f
                           : (1.0f - b) * std::min(f->speed / VNBUG_FLIGHT_MAX_SPEED, 1.0f) *
                                     VNBUG_FLIGHT_FULL_LIFT +
                                 turnLift;
    float thrust;
    if (f->flags & VNBUG_FLIGHT_F_LUNGE)
      thrust = kLungeThrust;
    else if (f->flags & (VNBUG_FLIGHT_F_ATTACK_RUN | VNBUG_FLIGHT_F_STEADY))
      thrust = kSteadyThrust;
    else
      thrust = std::max(-f->velocity.z, 0.0f) * (1.0f - b);
    thrust += turnLift * 0.6f;
    f->accel =
        SPW_VAdd(f->accel, SPW_VAdd(SPW_VScale(f->up, lift), SPW_VScale(f->forward, thrust)));
  }
  // Drag is proportional to speed, 8.8 at full speed, and acts against the velocity; applied in
  // this order, the lunge's zero stays zero under the close factor.
  float drag = f->speed * kInvMaxSpeed * VNBUG_FLIGHT_FULL_LIFT;
  if (f->flags & VNBUG_FLIGHT_F_LOCKED_PITCH) drag *= 4.0f;
  if (f->flags & VNBUG_FLIGHT_F_LUNGE) drag = 0.0f;
  if (f->flags & VNBUG_FLIGHT_F_CLOSE) drag *= 3.0f;
  if (f->speed > 0.0f) f->accel = SPW_VSub(f->accel, SPW_VScale(f->velocity, drag / f->speed));
}

void Integrate(VNBUG_FLIGHT* f, float dt) {
  // Velocity updates before the move, so the position uses this frame's new velocity.
  f->velocity = SPW_VAdd(f->velocity, SPW_VScale(f->accel, dt));
  f->speed = SPW_VLength(f->velocity);
  const SPW_VECTOR move = SPW_VScale(f->velocity, dt);
  SPW_VECTOR next = SPW_VAdd(f->pos, move);
  SPW_VECTOR dir;
  const float length = SPW_VecNormaliseTo(&move, &dir);
  SPW_VECTOR hit, normal{0.0f, 0.0f, 1.0f};
  SPW_FEATUREINST* object = nullptr;
  // The frame's move is traced as a shot; a hit stops the flier at the hit point.
  if (length > 0.0f && vnCOMBAT_TraceShot(&f->prevPos, &dir, length, &hit, &normal, &object,
                                          VNCOMBAT_TRACE_NETWORK, nullptr)) {
    next = hit;
    if (vnFlight_HitLands(f->bounces, &normal, object)) {
      f->bounces = 0;
      Tell(f, SGM_FLIGHT_LANDED);
    } else {
      f->bounces++;
      Tell(f, SGM_FLIGHT_BOUNCED);
      // A bounce sends the flier off along the surface normal at its full speed, facing back the
      // way it came.
      f->velocity = SPW_VScale(normal, f->speed);
      f->yaw = vnFlight_Wrap(f->yaw + SPW_PI);
    }
  } else {
    // A clear frame resets the count, so only bounces in a row lead to a forced landing.
    f->bounces = 0;
  }
  SPW_VECTOR lo, hi;
  if (vnMISSCONT_GetTerrainBounds(&lo, &hi)) {
    // The max keeps the upper limit at or above the lower when the bounds are narrower than twice
    // the margin, as std::clamp requires.
    next.x = std::clamp(next.x, lo.x + kBoundsMargin, std::max(lo.x + kBoundsMargin, hi.x - kBoundsMargin));
    next.y = std::clamp(next.y, lo.y + kBoundsMargin, std::max(lo.y + kBoundsMargin, hi.y - kBoundsMargin));
  }
  f->prevPos = f->pos;
  f->pos = next;
}

}  // namespace

float vnFlight_Wrap(float angle) {
  // Non-finite angles become 0; remainder maps the rest, 4 radians becoming 4 − 2pi ≈ −2.28.
  if (!std::isfinite(angle)) return 0.0f;
  angle = std::remainder(angle, 2.0f * SPW_PI);
  return angle;
}

float vnFlight_YawTowards(const SPW_VECTOR* from, const SPW_VECTOR* to, float yaw) {
  const float dx = to->x - from->x, dy = to->y - from->y;
  const float d = std::hypot(dx, dy);
  if (d <= 0.0f) return yaw;
  // Yaw 0 faces −y, so acos(−dy/d) is the angle off that heading and dx picks its sign: a point 10
  // along −y gives 0, one 10 along +x gives −pi/2.
  const float toward = std::acos(std::clamp(-dy / d, -1.0f, 1.0f));
  return dx > 0.0f ? -toward : toward;
}

bool vnFlight_HitLands(int32_t bounces, const SPW_VECTOR* normal, const SPW_FEATUREINST* object) {
  if (bounces > VNBUG_FLIGHT_MAX_BOUNCES) return true;
  // The feature class's second value word marks the scenery a flier may stand on.
  const bool ground = !object || (object->pClass && object->pClass->dwValueB != 0);
  // A null object means the terrain was hit, which always counts as ground.
  return normal && normal->z > kLandingNormal && ground;
}

void vnFlight_Start(VNBUG_FLIGHT* f, VNUNIT* owner, const SPW_QUAT* rotation,
                    const SPW_VECTOR* position) {
  const SPW_QUAT rest{0.0f, 0.0f, 0.0f, 1.0f};
  // Without a rotation the flier starts level at yaw 0.
  const SPW_VECTOR facing = Rotate(rotation ? *rotation : rest, {0.0f, -1.0f, 0.0f});
  f->owner = owner;
  f->pitch = f->targetPitch = std::asin(std::clamp(facing.z, -1.0f, 1.0f));
  // Matches vnFlight_YawTowards: facing +x gives −pi/2.
  f->yaw = f->targetYaw = vnFlight_Wrap(std::atan2(-facing.x, -facing.y));
  f->pitchRate = f->yawRate = f->pitchRateDemand = f->yawRateDemand = 0.0f;
  f->pos = f->prevPos = *position;
  // With dt 0 Orient builds the axes without turning the velocity, which is set below anyway.
  Orient(f, 0.0f);
  SPW_VECTOR ground = *position, normal{0.0f, 0.0f, 1.0f};
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Take-off goes along the ground normal below, or straight up when the scene or height lookup
  // fails.
  if (!scene || !SPW_GetTerrainHeightNormal(scene, &ground, &normal)) normal = kVertical;
  f->velocity = SPW_VScale(normal, kStartSpeed);
  f->speed = kStartSpeed;
  f->accel = {0.0f, 0.0f, 0.0f};
  f->mode = VNBUG_FLIGHT_WANDER;
  f->flags = 0;
  if (PLAT_Rand() & 1) f->flags |= VNBUG_FLIGHT_F_WANDER_UP;
  f->liftBlend = 0.0f;
  f->wanderOffset = 0.0f;
  f->lastDistance = VNBUG_FLIGHT_NO_DISTANCE;
  f->maxYawRate = f->maxPitchRate = VNBUG_FLIGHT_MAX_RATE;
  f->lookAhead = VNBUG_FLIGHT_LOOK_AHEAD;
  f->bounces = 0;
}

void vnFlight_Step(VNBUG_FLIGHT* f, float pitchSteer, float yawSteer) {
  const float dt = SGE_GetFrameTime();
  // Demands and targets reset every frame to the present attitude, so modes that set no target
  // hold the heading; a frozen flier stops here with nothing else changed.
  f->pitchRateDemand = f->yawRateDemand = 0.0f;
  f->targetPitch = f->pitch;
  f->targetYaw = f->yaw;
  if (f->flags & VNBUG_FLIGHT_F_FROZEN) return;
  f->pitchRateDemand = pitchSteer;
  f->yawRateDemand = yawSteer;
  // Order matters: modes set targets and limits, Wander and AvoidObstacles build demands from
  // them, Turn applies them, Orient turns axes and velocity, Forces read the new axes and
  // Integrate moves.
  ModeTargets(f);
  Wander(f, dt);
  if (!(f->flags & VNBUG_FLIGHT_F_NO_AVOID)) AvoidObstacles(f);
  Turn(f, dt);
  Orient(f, dt);
  Forces(f);
  Integrate(f, dt);
}

void vnFlight_SetTargetPoint(VNBUG_FLIGHT* f, const SPW_VECTOR* point) {
  f->targetPoint = *point;
  // A target unit still set and found overrides this point every step.
  f->mode = VNBUG_FLIGHT_PURSUE;
}

void vnFlight_SetTargetUnit(VNBUG_FLIGHT* f, uint32_t unitId) {
  f->targetUnitId = unitId;
  f->mode = VNBUG_FLIGHT_PURSUE;
}

// Mode and motion carry on unchanged.
void vnFlight_Stop(VNBUG_FLIGHT* f) { f->flags &= ~VNBUG_FLIGHT_F_FROZEN; }
