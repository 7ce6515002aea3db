// The blister bomber's class handler: the post-move step by mode, the spray, the burst and the
// animation callback.
#include "creatures/blisterbomber.h"

#include <cstddef>

#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "creatures/lesserbugs.h"
#include "engine/dobject/dobject.h"
#include "engine/math/vecmath.h"
#include "platform/random.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// Multiplies the ground speed from vnLesserBug_FollowMover to give the walk animation's speed: a
// speed of 10 plays the walk at 1.2.
constexpr float kWalkAnimSpeed = 0.12f;  // times the ground speed
constexpr float kTurnAnimSpeed = 2.5f;
constexpr struct {
  VNBUGFIGHT_SOUND dying, callDone, burst, call, hurt;
} kSound{.dying = {633, 1}, .callDone = {640, 1}, .burst = {641, 1}, .call = {642, 1},
        .hurt = {643, 2}};
// Deaths by a random number mod 5: one plain death each, three bursts in five.
constexpr int32_t kDeaths[5] = {VNBLISTER_DEATH1, VNBLISTER_DEATH2, VNBLISTER_ATTACK2,
                                VNBLISTER_ATTACK2, VNBLISTER_ATTACK2};

// At frame 49 of "turn", AnimationEvent gets the context VNBLISTER_SPRAY_READY, which may start
// the gas.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNBLISTER_TURN, VNBLISTER_SPRAY_READY_FRAME, VNBLISTER_SPRAY_READY}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/cchem.pow", .sizeFactor = 1.6f, .raise = 0.55f,
                              .names = VNBLISTER_ANIM_NAMES, .breakpoints = kBreakpoints,
                              .goalTable = VNBLISTER_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f}};

// The only two states in which the gas may flow; Play uses this to tell when the bomber leaves
// them.
bool Spraying(int32_t state) { return state == VNBLISTER_TURN || state == VNBLISTER_SPRAY; }

// Leaving the turn and the spray stops the gas.
bool Play(VNBLISTER* b, int32_t state, bool once) {
  // Read before vnBugClass_Play, which may change animState through the pointer.
  const int32_t before = b->animState;
  const bool started = vnBugClass_Play(&b->ai, &b->animState, state, b->anims[state], once) != 0;
  // Cleared only on a real start that leaves turn or spray: spray to walk resets it, turn to spray
  // keeps it.
  if (started && Spraying(before) && !Spraying(state)) b->spray = 0;
  return started;
}

// A speed above zero plays the given walk at a speed scaled by kWalkAnimSpeed; zero or less plays
// "stationary".
void Walk(VNBLISTER* b, float speed, int32_t walk) {
  vnBugFight_BodyLimits(&b->ai);
  if (speed > 0.0f) {
    Play(b, walk, false);
    vnLesserBug_AnimSpeed(&b->ai, b->anims[walk], speed * kWalkAnimSpeed);
  } else {
    Play(b, VNBLISTER_STATIONARY, false);
  }
}

// A bug that has called its allies forgets the change of target that made it call.
void Communicate(VNBLISTER* b) {
  // While VNBUG_F_COMMUNICATING is clear, this starts "communicate" once with the call sound.
  // Later calls settle the call instead.
  VNBUG_AI* ai = &b->ai;
  if (!(ai->flags & VNBUG_F_COMMUNICATING)) {
    vnLesserBug_Start(b, VNBLISTER_COMMUNICATE, true, kSound.call);
    return;
  }
  // Read before clearing, so the done sound still plays when only the target changed.
  const bool changed = (ai->flags & VNBUG_F_TARGET_CHANGED) != 0;
  ai->flags &= ~VNBUG_F_TARGET_CHANGED;
  if (vnBug_RemoveGoalByType(ai, VNBUG_GOAL_CALL_ALLIES) > 0 || changed)
    vnBugFight_Sound(ai, kSound.callDone);
}

// PostMove calls this every frame in the dying mode. The early return keeps vnBug_OnDeath and the
// sounds to one run per death.
void Die(VNBLISTER* b) {
  VNBUG_AI* ai = &b->ai;
  const int32_t s = b->animState;
  if (s == VNBLISTER_DEATH1 || s == VNBLISTER_DEATH2 || s == VNBLISTER_ATTACK2) return;
  vnBug_OnDeath(ai);
  // Remainder 0 gives DEATH1, 1 gives DEATH2, and 2 to 4 give the ATTACK2 burst.
  const int32_t death = kDeaths[PLAT_Rand() % 5];
  Play(b, death, true);
  if (death == VNBLISTER_ATTACK2) vnBugFight_Sound(ai, kSound.burst);
  vnBugFight_Sound(ai, kSound.dying);
}

void PostMove(VNBLISTER* b) {
  VNBUG_AI* ai = &b->ai;
  // Called in every mode; only the two walk modes use the speed.
  const float speed = vnLesserBug_FollowMover(ai);
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL: Walk(b, speed, VNBLISTER_WALK); break;
    case VNBUG_MODE_AGGRESSIVE: Walk(b, speed, VNBLISTER_AGGRESSIVEWALK); break;
    case VNBUG_MODE_ATTACKING: Play(b, VNBLISTER_SPRAY, false); break;
    case VNBUG_MODE_SELF_DESTRUCTING:
      vnLesserBug_Start(b, VNBLISTER_ATTACK2, false, kSound.burst);
      break;
    // Erupting only hands the bug back to its AI.
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING: Communicate(b); break;
    case VNBUG_MODE_BEING_WOUNDED:
      vnLesserBug_Start(b, VNBLISTER_WOUNDED, true, kSound.hurt);
      break;
    case VNBUG_MODE_BEING_THROWN:
      vnLesserBug_KnockedBack(b, VNBLISTER_KNOCKEDBACK, kSound.hurt);
      break;
    case VNBUG_MODE_DYING: Die(b); break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    case VNBUG_MODE_TURN_PI:
      // The speed and the spray reset happen only when Play reports a start, not on every frame of
      // the turn.
      if (Play(b, VNBLISTER_TURN, false)) {
        vnLesserBug_AnimSpeed(ai, b->anims[VNBLISTER_TURN], kTurnAnimSpeed);
        b->spray = 0;
      }
      break;
    default: break;
  }
}

// The gas leaves the node "w" along the node's forward axis (the model faces -y).
void Spray(VNBLISTER* b) {
  VNBUG_AI* ai = &b->ai;
  // A bomber holding a picked-up unit gains aggression instead of spraying.
  if (ai->childUnitId) {
    vnBug_AddAggression(ai, VNLESSERBUG_CARRIED_AGGRESSION);
    return;
  }
  SPW_MATRIX m{};
  float scale = 1.0f;
  VNUNIT* weapon = vnBugFight_Weapon(ai, 0);
  // No spray without a scene object or a "w" node.
  if (!ai->sceneObject || !SPW_GetNamedNodeTransform(ai->sceneObject, VNBLISTER_SPRAY_NODE, &m, &scale))
    return;
  // Minus the node matrix's second row, because the model faces -y.
  SPW_VECTOR direction{-m.m[1][0], -m.m[1][1], -m.m[1][2]};
  // A zero-length axis falls back to the body's facing.
  if (SPW_VecNormalise(&direction) <= 0.0f) direction = vnBugClass_BodyFacing(ai);
  // The matrix's translation row is the node's world position.
  SPW_VECTOR from{m.m[3][0], m.m[3][1], m.m[3][2]};
  // Fires only when weapon slot 0 has a controller.
  if (weapon && weapon->pController)
    SGE_Send(weapon->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&from), SGE_PtrParam(&direction));
}

// The burst leaves a bug explosion where the bomber stood, which then goes.
void Burst(VNBLISTER* b) {
  VNBUG_AI* ai = &b->ai;
  // The guard makes one explosion per bomber, even if the burst message comes again.
  if (b->burst) return;
  b->burst = 1;
  VNUNIT_CREATE create{};
  create.nType = VN_UNIT_TYPE_WEAPON_BUGEXPLODE;
  create.dwPlayer = ai->unit->dwPlayer;
  create.vPos = ai->unit->vPos;
  create.nBinding = 1;
  create.vDir = vnBugClass_BodyFacing(ai);
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!manager) return;
  // The explosion is created with a send; the bomber's own destruction is only posted.
  SGE_Send(manager, SGM_UNITMAN_CREATE_UNIT, SGE_PtrParam(&create), 0);
  SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(ai->unit), 0);
}

// The context is the animation that ended, or a breakpoint's context. Every case falls through to
// vnBugFight_EndOfAction.
void AnimationEvent(VNBLISTER* b, int32_t context) {
  VNBUG_AI* ai = &b->ai;
  switch (context) {
    case VNBLISTER_WALK:
      ai->mode = ai->returnMode;
      vnBug_StepRetreat(ai);
      break;
    case VNBLISTER_AGGRESSIVEWALK: ai->mode = ai->returnMode; break;
    case VNBLISTER_STATIONARY:
      vnBug_PickIdleStep(ai);
      ai->mode = ai->returnMode;
      break;
    case VNBLISTER_DEATHEXPLOSIVE:
    case VNBLISTER_DEATH1:
    // Dead mode makes PostMove fade the body.
    case VNBLISTER_DEATH2: ai->mode = VNBUG_MODE_DEAD; break;
    case VNBLISTER_ATTACK2:
      ai->mode = ai->returnMode;
      // The burst goes through the bomber's own message, which Own turns into Burst.
      vnLesserBug_SendSelf(ai, SGM_BLISTER_BURST);
      break;
    case VNBLISTER_WOUNDED:
      vnLesserBug_EndWound(ai);
      break;
    case VNBLISTER_COMMUNICATE:
      // Setting the state to "none" makes the next Play start an animation, whatever it is.
      b->animState = VNBLISTER_ANIMS;
      ai->mode = ai->returnMode;
      vnBug_StepAfterCall(ai);
      vnBug_PickIdleStep(ai);
      break;
    case VNBLISTER_TURN:
      ai->mode = ai->returnMode;
      vnBug_StepRetreat(ai);
      // The end of the turn snaps the body round by pi, so it faces the way it turned.
      vnBug_SnapTurn(ai, SPW_PI);
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      break;
    case VNBLISTER_SPRAY:
      ai->mode = ai->returnMode;
      vnBug_StepRetreat(ai);
      vnBug_AddAggression(ai, VNLESSERBUG_TARGET_AGGRESSION);
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      break;
    case VNBLISTER_SPRAY_READY:
      // Gas starts only for a bug standing to fight that is not already spraying. kClass's
      // predicate then reads spray == 1.
      if ((ai->flags & VNBUG_F_STAND_AND_FIGHT) && b->spray == 0) b->spray = 1;
      break;
    default: break;
  }
  vnBugFight_EndOfAction(ai);
}

// classRecord points at the whole VNBLISTER, with the AI record at its front.
VNBLISTER* Of(VNBUG_AI* ai) { return static_cast<VNBLISTER*>(ai->classRecord); }

// The burst's message is the bomber's own, and the common handler sees it too.
bool Own(VNBUG_AI* ai, int32_t msg, SGE_PARAM, SGE_RESULT*) {
  // Always false, so the common handler also sees every message, the burst included.
  if (msg == SGM_BLISTER_BURST) Burst(Of(ai));
  return false;
}

// The class table: the body, the offsets of the animation fields, the end callback, a predicate
// that is true while spray is 1, the post-move step, the spray action and Own.
constexpr VNLESSERBUG_CLASS kClass{
    &kBody, offsetof(VNBLISTER, anims), offsetof(VNBLISTER, animState), 5, 9,
    vnLesserBug_AnimationEnded<VNBLISTER, VNTT_BUG_BLISTERBOMBER, AnimationEvent>, nullptr,
    [](const VNBUG_AI* ai) { return static_cast<const VNBLISTER*>(ai->classRecord)->spray == 1; },
    [](VNBUG_AI* ai) { PostMove(Of(ai)); },
    [](VNBUG_AI* ai) { Spray(Of(ai)); },
    Own};

}  // namespace

SGE_RESULT vnBlisterbomberBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                      SGE_PARAM p1, SGE_PARAM p2) {
  // Every message goes to the shared lesser-bug handler with this class's table.
  return vnLesserBug_Handler(&kClass, task, data, msg, p1, p2);
}
