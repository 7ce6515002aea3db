// The hopper class handler: creation, the per-frame checks, the post-move step that picks its
// animation by mode, take-off and landing, and its animation callback.
#include "creatures/hopper.h"

#include "creatures/bugfight.h"
#include "engine/dobject/dobject.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// NormalOnTheGround sets the walk animation's speed to the ground speed times this factor. For
// example, a ground speed of 10 plays the walk at 3.0.
constexpr float kWalkAnimSpeed = 0.3f;  // times the ground speed
// The idle sound plays when Play of the stationary animation returns true and PLAT_Rand() % 3 is
// 0, so about one start in three.
constexpr int32_t kIdleSoundOdds = 3;
// Sounds.
constexpr struct {
  // The wings sound goes with the flap, with the threat display's start, and with the threat call
  // breakpoint.
  VNBUGFIGHT_SOUND death, idle, wounded, threat, wings;
} kSound{.death = {670, 1}, .idle = {671, 2}, .wounded = {673, 1}, .threat = {675, 1},
        .wings = {676, 1}};
// Animation flags the hopper keeps of its flight's when hit in the air.
constexpr uint32_t kKeptWhenHit =
    VNBUG_FLIGHT_F_STEADY | VNBUG_FLIGHT_F_WANDER_UP | VNBUG_FLIGHT_F_STRUCK;

// Each row names an animation, a frame in it and the context that AnimationEvent receives at that
// frame. At frame 39 of launch, TAKEOFF starts the flight. At frame 23 of threatdisplay,
// THREAT_CALL plays the wings sound. The contexts are 15 and 16, both above VNHOPPER_ANIMS (14),
// so they never match an animation's own context.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNHOPPER_LAUNCH, VNHOPPER_TAKEOFF_FRAME, VNHOPPER_TAKEOFF},
    {VNHOPPER_THREATDISPLAY, VNHOPPER_THREAT_CALL_FRAME, VNHOPPER_THREAT_CALL}};
// This is handed to vnBugClass_Create in Create, together with the name list, the breakpoints and
// goal table slot 4.
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/hopper.pow", .sizeFactor = 1.2f, .raise = 0.0f,
                              .names = VNHOPPER_ANIM_NAMES, .breakpoints = kBreakpoints,
                              .goalTable = VNHOPPER_GOAL_TABLE,
                              .shadow = {1795, 0.1f, 15.0f, 70.0f, 0.0f, 50.0f}};

// The ballistic flag is set by TakeOff and cleared by Landed. It is this file's only test of
// whether the hopper is in the air.
bool Airborne(const VNHOPPER* h) { return (h->ai.flags & VNBUG_F_BALLISTIC) != 0; }

// Wounded means current health is at most 0.4 times the full health in the type's loaded attribute
// row. For example, a full health of 200 makes the hopper wounded at 80 or less. With no unit or
// no loaded row, the hopper never counts as wounded.
bool Wounded(const VNHOPPER* h) {
  const VNUNIT* unit = h->ai.unit;
  const VNUNIT_ATTR* row = unit ? vnUNITATTR_LoadedRow(unit->nType) : nullptr;
  if (!row) return false;
  return vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) <= VNHOPPER_WOUNDED * vnUNITATTR_Float(*row, VN_ATTR_HEALTH);
}

// Passes both the animation's index, which becomes animState, and its loaded id from anims.
// Callers play a sound only when this returns true.
bool Play(VNHOPPER* h, int32_t state, bool once) {
  return vnBugClass_Play(&h->ai, &h->animState, state, h->anims[state], once) != 0;
}

// A launch, glide or flap animation ending turns the climb of the take-off into steady flight.
bool ClimbToSteady(VNBUG_FLIGHT* f) {
  if (!(f->flags & VNBUG_FLIGHT_F_CLIMB)) return false;
  f->flags = (f->flags & ~VNBUG_FLIGHT_F_CLIMB) | VNBUG_FLIGHT_F_STEADY;
  return true;
}

// Runs at the launch animation's take-off breakpoint. The target is dropped and the AI moves to
// the second goal state. The ballistic flag makes Airborne true from then on. The flight then
// starts at the unit's position and rotation, with the climb flag set so that ClimbToSteady can
// act when the next launch, glide or flap animation ends.
void TakeOff(VNHOPPER* h) {
  VNBUG_AI* ai = &h->ai;
  vnBug_ClearTarget(ai);
  // The air list's goals replace the ground's: its standing goal gives the first flight order.
  vnBug_SetAiState(ai, VNBUG_AISTATE_SECOND, vnBug_GoalDataSize);
  ai->flags |= VNBUG_F_BALLISTIC;
  // The identity rotation, used when there is no scene object to take a rotation from.
  const SPW_QUAT rest{0.0f, 0.0f, 0.0f, 1.0f};
  vnFlight_Start(&h->flight, ai->unit, ai->sceneObject ? &ai->sceneObject->t.qRot : &rest,
                 &ai->unit->vPos);
  h->flight.flags |= VNBUG_FLIGHT_F_CLIMB;
}

// The body takes the flight's final pose and stands still.
void Land(VNHOPPER* h) {
  VNBUG_FLIGHT* f = &h->flight;
  vnFlight_Stop(f);
  VNMOVER_RECORD* body = h->ai.unit ? h->ai.unit->pMove : nullptr;
  if (!body) return;
  body->vHeading = f->forward;
  body->vUp = f->up;
  SPW_VecCross(&f->forward, &f->up, &body->vSide);  // the body's side is heading x up
  // Both the current and previous positions take the flight position, so the body starts at rest
  // where the flight ended.
  body->vPos = body->vPrevPos = f->pos;
  body->vVel = {0.0f, 0.0f, 0.0f};
}

// The reverse of TakeOff: back to the first (ground) goal state, with the ballistic flag cleared
// before the body takes the flight's pose.
void Landed(VNHOPPER* h) {
  vnBug_ClearTarget(&h->ai);
  vnBug_SetAiState(&h->ai, VNBUG_AISTATE_FIRST, vnBug_GoalDataSize);
  h->ai.flags &= ~VNBUG_F_BALLISTIC;
  Land(h);
}

// The unit manager's two steering words (the arrows held while the computer's side is shown).
float SteeringValue(int32_t index) {
  // With no unit manager both words read 0. That means no steering, and Update sends no launch
  // trigger.
  const VNUNITMAN* manager = vnUNITMAN_Get();
  return manager ? static_cast<float>(manager->anScroll[index]) : 0.0f;
}

// The position of a hopper in flight after this frame's step; only a selected hopper is steered.
int32_t FlightStep(VNBUG_AI* ai, SPW_VECTOR* out) {
  VNBUG_FLIGHT* f = vnHopper_Flight(ai);
  if (!f || !out) return 0;
  const bool steered = (ai->unit->dwFlags & VNUNIT_F_SELECTED) != 0;
  vnFlight_Step(f, steered ? SteeringValue(0) : 0.0f, steered ? SteeringValue(1) : 0.0f);
  *out = f->pos;
  return 1;
}

// The shared clearFlightTarget hook. It does nothing for a bug that is not a hopper.
void ClearFlightTarget(VNBUG_AI* ai) {
  if (VNBUG_FLIGHT* f = vnHopper_Flight(ai)) f->targetUnitId = 0;
}

void AnimationEvent(VNHOPPER* h, int32_t context);

// When the callback does not resolve to a hopper instance of this type, the event is dropped.
void AnimationEnded(void* object, uint32_t* values) {
  if (auto* h = static_cast<VNHOPPER*>(vnBugClass_CallbackInstance(object, values, VNTT_BUG_HOPPER)))
    AnimationEvent(h, static_cast<int32_t>(values[VNBUG_ANIM_CONTEXT]));
}

// The hooks table is shared. Each hopper's creation writes the same two functions into it, and
// vnHopper_Flight keeps them from acting on other bugs. animState starts at VNHOPPER_ANIMS, the
// state of no animation.
void Create(VNHOPPER* h, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  if (!unit) return;
  VNBUG_HOOKS* hooks = vnBug_Hooks();
  hooks->flightStep = FlightStep;
  hooks->clearFlightTarget = ClearFlightTarget;
  vnBugClass_Create(&h->ai, h, task, unit, create, &kBody, h->anims, AnimationEnded);
  h->flight.owner = unit;
  h->animState = VNHOPPER_ANIMS;
}

void Destroy(VNHOPPER* h) {
  if (h->ai.shadow) vnShadow_Remove(h->ai.shadow);
  h->ai.shadow = nullptr;
  if (h->ai.unit) vnUNIT_DestroyObjects(h->ai.unit);
  h->ai.sceneObject = nullptr;
}

// A wounded hopper in the air falls as its wound is played out; it runs no AI that frame.
void Update(VNHOPPER* h, SGE_TASK* task) {
  VNBUG_AI* ai = &h->ai;
  if (Airborne(h) && Wounded(h)) {
    ai->mode = ai->returnMode = VNBUG_MODE_BEING_WOUNDED;
    return;
  }
  // Steering on the ground asks for a take-off.
  if (!Airborne(h) && SteeringValue(0) != 0.0f)
    SGE_Send(task, SGM_BUG_FIRE_TRIGGER, VNBUG_TRIGGER_LAUNCH, 0);
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, task);
}

// The flight flags pick the animation. An attack run with locked pitch gives the threat display.
// An attack run without it gives the air attack when close, or the dive otherwise. Steady flight
// flaps, and anything else glides.
void NormalInTheAir(VNHOPPER* h) {
  const uint32_t flags = h->flight.flags;
  if (flags & VNBUG_FLIGHT_F_ATTACK_RUN) {
    if (flags & VNBUG_FLIGHT_F_LOCKED_PITCH) {
      if (Play(h, VNHOPPER_THREATDISPLAY, false)) {
        vnBugFight_Sound(&h->ai, kSound.wings);
        vnBugFight_Sound(&h->ai, kSound.threat);
      }
    } else {
      Play(h, (flags & VNBUG_FLIGHT_F_CLOSE) ? VNHOPPER_AIRATTACK : VNHOPPER_ATTACKDIVE, false);
    }
  } else if (flags & VNBUG_FLIGHT_F_STEADY) {
    if (Play(h, VNHOPPER_FLAP, false)) vnBugFight_Sound(&h->ai, kSound.wings);
  } else {
    Play(h, VNHOPPER_GLIDE, false);
  }
}

void NormalOnTheGround(VNHOPPER* h, float speed) {
  if (speed > 0.0f) {
    Play(h, Wounded(h) ? VNHOPPER_INJUREDWALK : VNHOPPER_WALK, false);
    if (h->ai.sceneObject)
      SPW_SetAnimationSpeed(h->ai.sceneObject, h->anims[h->animState], speed * kWalkAnimSpeed);
  } else if (Play(h, VNHOPPER_STATIONARY, false) && PLAT_Rand() % kIdleSoundOdds == 0) {
    vnBugFight_Sound(&h->ai, kSound.idle);
  }
}

// Hit or dying in the air: the wound plays once and the flight drops without lift or thrust.
void HitInTheAir(VNHOPPER* h, VNBUGFIGHT_SOUND sound) {
  VNBUG_FLIGHT* f = &h->flight;
  if (Play(h, VNHOPPER_AIRWOUNDED, true)) vnBugFight_Sound(&h->ai, sound);
  f->mode = VNBUG_FLIGHT_UNPOWERED;
  // Every bit of the low byte outside kKeptWhenHit is cleared, and bits above the low byte stay as
  // they were.
  f->flags = (f->flags & ~0xFFu) | (f->flags & kKeptWhenHit);
}

void ByMode(VNHOPPER* h, float speed) {
  VNBUG_AI* ai = &h->ai;
  const bool air = Airborne(h);
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL:
      if (air)
        NormalInTheAir(h);
      else
        NormalOnTheGround(h, speed);
      break;
    case VNBUG_MODE_AGGRESSIVE:
      if (!air) {
        // On the ground an aggressive hopper only drops its target. In the air the threat display
        // starts once, unless it or the dive is already running.
        vnBug_ClearTarget(ai);
      } else if (h->animState != VNHOPPER_THREATDISPLAY && h->animState != VNHOPPER_ATTACKDIVE) {
        Play(h, VNHOPPER_THREATDISPLAY, true);
        h->flight.flags |= VNBUG_FLIGHT_F_LOCKED_PITCH;
      }
      break;
    case VNBUG_MODE_ATTACKING:
      if (Wounded(h)) Play(h, VNHOPPER_INJUREDATTACK, true);
      break;
    case VNBUG_MODE_ERUPTING:
      // Erupting only lets go of the scripted flag.
      ai->flags &= ~VNBUG_F_SCRIPTED;
      break;
    case VNBUG_MODE_BEING_WOUNDED:
    case VNBUG_MODE_BEING_THROWN:
      if (air) {
        HitInTheAir(h, kSound.wounded);
      } else if (ai->flags & VNBUG_F_SCRIPTED) {
        // Once as the wound is taken: the flag is the bounce's and is let go here.
        vnBugFight_Sound(&h->ai, kSound.wounded);
        ai->flags &= ~VNBUG_F_SCRIPTED;
      }
      break;
    case VNBUG_MODE_DYING:
      if (air)
        HitInTheAir(h, kSound.death);
      else if (Play(h, VNHOPPER_INJUREDDEATH, true))
        vnBug_OnDeath(ai);
      break;
    case VNBUG_MODE_DEAD:
      vnBugClass_Fade(ai);
      break;
    case VNBUG_MODE_LAUNCHING:
      // The launch starts once and holds the scripted flag until the launch animation ends. The
      // take-off breakpoint at frame 39 fires while it runs.
      if (h->animState != VNHOPPER_LAUNCH) {
        Play(h, VNHOPPER_LAUNCH, true);
        ai->flags |= VNBUG_F_SCRIPTED;
      }
      break;
    default:
      break;
  }
}

void PostMove(VNHOPPER* h) {
  VNBUG_AI* ai = &h->ai;
  VNUNIT* unit = ai->unit;
  const bool air = Airborne(h);
  // In the air, the scene object is placed from the unit position and the flight's orientation. On
  // the ground, the orientation follows the mover.
  if (air) {
    vnUNIT_UpdateGroundLighting(unit, 0);
    if (SPW_DOBJECT* object = ai->sceneObject) object->t = {unit->vPos, h->flight.orientation, 1.0f};
  } else {
    vnBug_UpdateOrientation(ai);
  }
  const SPW_VECTOR facing = air ? h->flight.forward : vnBugClass_BodyFacing(ai);
  vnBugClass_FaceShadow(ai, &facing);
  if (ai->mode != VNBUG_MODE_NORMAL)
    h->flight.flags &= ~(VNBUG_FLIGHT_F_STEADY | VNBUG_FLIGHT_F_LOCKED_PITCH);
  const float speed = vnBugClass_Speed(ai);
  if (!air) {
    // Shifted only on the ground: speeds[1] keeps the previous frame's speed and speeds[0] the
    // current one.
    h->speeds[1] = h->speeds[0];
    h->speeds[0] = speed;
  }
  ByMode(h, speed);
}

// Most cases end with vnBugClass_EndOfAction. The walk, injured walk, glide, take-off and threat
// call cases return before it.
void AnimationEvent(VNHOPPER* h, int32_t context) {
  VNBUG_AI* ai = &h->ai;
  VNBUG_FLIGHT* f = &h->flight;
  switch (context) {
    case VNHOPPER_WALK:
    case VNHOPPER_INJUREDWALK:
      ai->mode = ai->returnMode;
      return;
    case VNHOPPER_STATIONARY:
      vnBug_PickIdleStep(ai);
      ai->mode = ai->returnMode;
      h->animState = VNHOPPER_ANIMS;
      break;
    case VNHOPPER_LAUNCH:
      ai->mode = ai->returnMode;
      ai->flags &= ~VNBUG_F_SCRIPTED;
      ClimbToSteady(f);
      break;
    case VNHOPPER_GLIDE:
      ai->mode = ai->returnMode;
      ClimbToSteady(f);
      return;
    case VNHOPPER_FLAP:
      ai->mode = ai->returnMode;
      h->animState = VNHOPPER_ANIMS;
      // A flap that ends outside the climb drops steady flight, so NormalInTheAir picks the glide
      // next, unless the steady flag is set again.
      if (!ClimbToSteady(f)) f->flags &= ~VNBUG_FLIGHT_F_STEADY;
      break;
    case VNHOPPER_THREATDISPLAY:
      f->flags &= ~VNBUG_FLIGHT_F_LOCKED_PITCH;
      break;
    case VNHOPPER_ATTACKDIVE:
    case VNHOPPER_ATTACKTOGLIDE:
    case VNHOPPER_RECOVER:
      ai->mode = ai->returnMode;
      break;
    case VNHOPPER_AIRATTACK:
      // The strike ends the attack run. STRUCK is set, and it is one of the flags kept when the
      // hopper is hit.
      f->flags &= ~(VNBUG_FLIGHT_F_LOCKED_PITCH | VNBUG_FLIGHT_F_ATTACK_RUN | VNBUG_FLIGHT_F_CLOSE |
                    VNBUG_FLIGHT_F_DIVING);
      f->flags |= VNBUG_FLIGHT_F_STRUCK;
      vnBug_ClearTarget(ai);
      break;
    case VNHOPPER_AIRWOUNDED:
      // A dying hopper keeps its mode. Otherwise returnMode comes back, and the scripted flag is
      // let go only if the hopper is not held.
      if (ai->mode != VNBUG_MODE_DYING) {
        ai->mode = ai->returnMode;
        if (!(ai->flags & VNBUG_F_HELD)) ai->flags &= ~VNBUG_F_SCRIPTED;
      }
      break;
    case VNHOPPER_INJUREDATTACK:
      ai->mode = ai->returnMode;
      // Own answers this message with vnBugClass_Strike, so the blow lands as the injured attack
      // ends.
      if (ai->unit && ai->unit->pController) SGE_Send(ai->unit->pController, SGM_BUG_STRIKE, 0, 0);
      h->animState = VNHOPPER_ANIMS;
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      break;
    case VNHOPPER_INJUREDDEATH:
      ai->mode = VNBUG_MODE_DEAD;
      break;
    case VNHOPPER_TAKEOFF:
      TakeOff(h);
      return;
    case VNHOPPER_THREAT_CALL:
      vnBugFight_Sound(&h->ai, kSound.wings);
      return;
    default:
      break;
  }
  vnBugClass_EndOfAction(ai);
}

// Returns true only for the size class query, whose answer is written to *answer. Its limits are 5
// and 9.
bool Own(VNHOPPER* h, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_RESULT* answer) {
  switch (msg) {
    case SGM_UNIT_UPDATE: Update(h, task); break;
    case SGM_UNIT_FRAME_EXTRA: PostMove(h); break;
    case SGM_BUG_STRIKE: vnBugClass_Strike(&h->ai); break;
    case SGM_BUG_SIZE_CLASS:
      *answer = vnBugClass_SizeClass(SGE_ParamPtr<const int32_t>(p1), 5, 9);
      return true;
    case SGM_HOPPER_LANDED: Landed(h); break;
    case SGM_HOPPER_BOUNCED:
      h->ai.mode = VNBUG_MODE_BEING_WOUNDED;
      h->ai.flags |= VNBUG_F_SCRIPTED;
      break;
    case SGM_TASK_DESTROY: Destroy(h); break;
    default: break;
  }
  return false;
}

}  // namespace

// The unit type is checked before classRecord is cast. The hooks that call this are shared by
// every bug.
VNBUG_FLIGHT* vnHopper_Flight(VNBUG_AI* ai) {
  if (!ai || !ai->classRecord || !ai->unit || ai->unit->nType != VN_UNIT_TYPE_BUG_HOPPER) return nullptr;
  return &static_cast<VNHOPPER*>(ai->classRecord)->flight;
}

SGE_RESULT vnHopperBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  return vnBugClass_Handler<VNHOPPER, Create, Own>(task, data, msg, p1, p2);
}
