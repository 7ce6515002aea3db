// The consort class handler: its weapon's start and stop, the post-move step by mode, the strike
// and the animation callback.
#include "creatures/consort.h"

#include <cstddef>

#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "creatures/lesserbugs.h"
#include "platform/random.h"
#include "world/unitman/unitman.h"

namespace {

// A ground speed of 10 runs the walk animation at 1.0.
constexpr float kWalkAnimSpeed = 0.1f;  // times the ground speed
// A standing step in plain walk mode plays the idle sound with odds of 1 in 3.
constexpr int32_t kIdleSoundOdds = 3;
constexpr struct {
  VNBUGFIGHT_SOUND death, hurt, other, idle;
  VNBUGFIGHT_SOUND call;  // while communicating
} kSound{.death = {645, 2}, .hurt = {647, 2}, .other = {652, 1}, .idle = {653, 1},
        .call = {654, 1}};

// Two timed points in "attack1", at 19 and 33. The consort's animation callback gives their
// contexts no case of its own.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {{VNCONSORT_ATTACK1, 19.0f, VNCONSORT_ATTACK_MID},
                                             {VNCONSORT_ATTACK1, 33.0f, VNCONSORT_ATTACK_LATE}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/cconm.pow", .sizeFactor = 0.6f, .raise = 0.55f,
                              .names = VNCONSORT_ANIM_NAMES, .breakpoints = kBreakpoints,
                              .goalTable = VNCONSORT_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f}};

constexpr auto Play = vnLesserBug_Play<VNCONSORT>;

// A missing weapon, or one without a controller, is silently skipped.
void TellWeapon(const VNCONSORT* c, int32_t msg) {
  VNUNIT* weapon = vnBugFight_Weapon(&c->ai, 0);
  if (weapon && weapon->pController) SGE_Send(weapon->pController, msg, 0, 0);
}

// The weapon runs through an attack; outside one it is told to stop on every step.
void Weapon(VNCONSORT* c) {
  // The attacking latch sends the start only once per attack. The stop is repeated on every step
  // outside an attack.
  if (c->ai.mode != VNBUG_MODE_ATTACKING) {
    c->attacking = 0;
    TellWeapon(c, SGM_WEAPON_STREAM_STOP);
  } else if (!c->attacking) {
    TellWeapon(c, SGM_WEAPON_STREAM_START);
    c->attacking = 1;
  }
}

void Walk(VNCONSORT* c, float speed, int32_t walk) {
  vnBugFight_BodyLimits(&c->ai);
  const bool stood = vnLesserBug_Walk(c, speed, walk, kWalkAnimSpeed, VNCONSORT_STATIONARY);
  // The idle sound needs the step to have stood still, the plain walk, and a roll of 0 on
  // PLAT_Rand() % 3.
  if (stood && walk == VNCONSORT_WALK && PLAT_Rand() % kIdleSoundOdds == 0)
    vnBugFight_Sound(&c->ai, kSound.idle);
}

void PostMove(VNCONSORT* c) {
  VNBUG_AI* ai = &c->ai;
  const float speed = vnLesserBug_FollowMover(ai);
  Weapon(c);
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL: Walk(c, speed, VNCONSORT_WALK); break;
    case VNBUG_MODE_AGGRESSIVE: Walk(c, speed, VNCONSORT_AGGRESSIVEWALK); break;
    case VNBUG_MODE_ATTACKING: Play(c, VNCONSORT_ATTACK1, false); break;
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING:
      vnLesserBug_Call(c, VNCONSORT_COMMUNICATE, true, kSound.call, kSound.other);
      break;
    case VNBUG_MODE_BEING_WOUNDED:
      vnLesserBug_Start(c, VNCONSORT_WOUNDED, true, kSound.hurt);
      break;
    case VNBUG_MODE_BEING_THROWN:
      vnLesserBug_KnockedBack(c, VNCONSORT_KNOCKEDBACK, kSound.hurt);
      break;
    case VNBUG_MODE_DYING:
      vnLesserBug_Dies(ai, Play(c, VNCONSORT_DEATH1, true), kSound.death);
      break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    default: break;
  }
}

// Nothing while it carries a unit.
void Strike(VNCONSORT* c) {
  VNBUG_AI* ai = &c->ai;
  // A bug carrying a child unit never fires.
  if (ai->childUnitId) return;
  bool carried = false;
  // Fires weapon 1 at whatever target the shared code picks; with no target, nothing happens.
  if (VNUNIT* target = vnLesserBug_StrikeTarget(ai, &carried)) vnLesserBug_FireAt(ai, target, 1);
}

void AnimationEvent(VNCONSORT* c, int32_t context) {
  VNBUG_AI* ai = &c->ai;
  switch (context) {
    case VNCONSORT_AGGRESSIVEWALK:
    case VNCONSORT_WALK: ai->mode = ai->returnMode; break;
    case VNCONSORT_ATTACK1:
      // The end of "attack1" goes to the shared attack-end step.
      vnLesserBug_AttackEnded(c);
      break;
    case VNCONSORT_STATIONARY:
      vnBug_PickIdleStep(ai);
      ai->mode = ai->returnMode;
      break;
    case VNCONSORT_DEATH1: ai->mode = VNBUG_MODE_DEAD; break;
    case VNCONSORT_COMMUNICATE:
      c->animState = VNCONSORT_ANIMS;
      ai->mode = ai->returnMode;
      vnBug_PickIdleStep(ai);
      break;
    case VNCONSORT_WOUNDED:
      vnLesserBug_EndWound(ai);
      break;
    default: break;
  }
  vnBugFight_EndOfAction(ai);
}

VNCONSORT* Of(VNBUG_AI* ai) { return static_cast<VNCONSORT*>(ai->classRecord); }

// The kept word: 865 keeps it (and goes on), 866 answers it.
bool Own(VNBUG_AI* ai, int32_t msg, SGE_PARAM p1, SGE_RESULT* answer) {
  // The keep message stores p1 and still returns false, so the shared handler also processes it.
  if (msg == SGM_CONSORT_KEEP_WORD) Of(ai)->word = static_cast<int32_t>(p1);
  if (msg != SGM_CONSORT_GET_WORD) return false;
  *answer = Of(ai)->word;
  return true;
}

// One hook resets the word to -1. The predicate reports true only while the weapon's attacking
// latch is 1, and Own handles the two word messages.
constexpr VNLESSERBUG_CLASS kClass{
    &kBody, offsetof(VNCONSORT, anims), offsetof(VNCONSORT, animState), 5, 9,
    vnLesserBug_AnimationEnded<VNCONSORT, VNTT_BUG_CONSORT, AnimationEvent>,
    [](VNBUG_AI* ai) { Of(ai)->word = -1; },
    [](const VNBUG_AI* ai) { return static_cast<const VNCONSORT*>(ai->classRecord)->attacking == 1; },
    [](VNBUG_AI* ai) { PostMove(Of(ai)); },
    [](VNBUG_AI* ai) { Strike(Of(ai)); },
    Own};

}  // namespace

SGE_RESULT vnConsortBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  // All messages go to the shared lesser-bug handler with the consort's table.
  return vnLesserBug_Handler(&kClass, task, data, msg, p1, p2);
}
