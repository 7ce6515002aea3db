// The larval class handler: the post-move step by mode, the strike and the animation callback.
#include "creatures/larval.h"

#include <cstddef>

#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "creatures/lesserbugs.h"
#include "platform/random.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

// The size classes of a count: small up to 3, medium up to 6.
constexpr int32_t kSmall = 3;
// Both limits reach vnBugClass_SizeClass through kClass when SGM_BUG_SIZE_CLASS arrives.
constexpr int32_t kMedium = 6;

constexpr float kWalkAnimSpeed = 0.3f;  // times the ground speed
constexpr struct {
  VNBUGFIGHT_SOUND death, other, attack, hurt;
  VNBUGFIGHT_SOUND call;  // while communicating
} kSound{.death = {611, 2}, .other = {618, 1}, .attack = {620, 1}, .hurt = {621, 1},
        .call = {619, 1}};

// At frame 16 of attack the BLOW context (10) arrives. It lies above VNLARVAL_ANIMS (9), and
// AnimationEvent turns it into a strike message sent to the larval's own task.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {{VNLARVAL_ATTACK, VNLARVAL_BLOW_FRAME, VNLARVAL_BLOW}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/clarvm.pow", .sizeFactor = 2.0f, .raise = 0.55f,
                              .names = VNLARVAL_ANIM_NAMES, .breakpoints = kBreakpoints,
                              .goalTable = VNLARVAL_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f}};

constexpr auto Play = vnLesserBug_Play<VNLARVAL>;

// Relies on the three death animations being consecutive in the enum.
bool DeathRuns(const VNLARVAL* l) {
  return l->animState >= VNLARVAL_DEATH1 && l->animState <= VNLARVAL_DEATH3;
}

// Runs on every frame in the dying mode. The position is reported each time, taken from the mover
// if there is one, otherwise from the unit. A death animation and its sound start only when none
// is already running. For example, PLAT_Rand() % 3 == 2 picks death3.
void Die(VNLARVAL* l) {
  VNBUG_AI* ai = &l->ai;
  SPW_VECTOR at = ai->unit->pMove ? ai->unit->pMove->vPos : ai->unit->vPos;
  vnLesserBug_SendSelf(ai, SGM_BUG_DYING_AT, SGE_PtrParam(&at));
  if (DeathRuns(l)) return;
  Play(l, VNLARVAL_DEATH1 + PLAT_Rand() % 3, true);
  vnBugFight_Sound(ai, kSound.death);
}

void PostMove(VNLARVAL* l) {
  VNBUG_AI* ai = &l->ai;
  // Orients the body and shadow from the mover, and yields the speed that drives the squirm's
  // animation speed.
  const float speed = vnLesserBug_FollowMover(ai);
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL:
    case VNBUG_MODE_AGGRESSIVE:
      vnLesserBug_Walk(l, speed, VNLARVAL_SQUIRM, kWalkAnimSpeed, VNLARVAL_STATIONARY);
      break;
    case VNBUG_MODE_ATTACKING:
      vnLesserBug_Start(l, VNLARVAL_ATTACK, true, kSound.attack);
      break;
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING:
      vnLesserBug_Call(l, VNLARVAL_COMMUNICATE, false, kSound.call, kSound.other);
      break;
    case VNBUG_MODE_BEING_WOUNDED:
      vnLesserBug_Start(l, VNLARVAL_WOUNDED, true, kSound.hurt);
      break;
    case VNBUG_MODE_BEING_THROWN:
      vnLesserBug_KnockedBack(l, VNLARVAL_KNOCKEDBACK, kSound.hurt);
      break;
    case VNBUG_MODE_DYING: Die(l); break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    default: break;
  }
}

// With a carried unit only the aggression grows.
void Strike(VNLARVAL* l) {
  // vnLesserBug_StrikeTarget raises aggression in both cases. The weapon fires only at a target
  // that is not carried.
  bool carried = false;
  VNUNIT* target = vnLesserBug_StrikeTarget(&l->ai, &carried);
  if (target && !carried) vnLesserBug_FireAt(&l->ai, target, 0);
}

void AnimationEvent(VNLARVAL* l, int32_t context) {
  VNBUG_AI* ai = &l->ai;
  switch (context) {
    case VNLARVAL_SQUIRM: ai->mode = ai->returnMode; break;
    case VNLARVAL_STATIONARY:
      vnBug_PickIdleStep(ai);
      ai->mode = ai->returnMode;
      break;
    case VNLARVAL_ATTACK:
      vnLesserBug_AttackEnded(l);
      break;
    case VNLARVAL_DEATH1:
    case VNLARVAL_DEATH2:
    case VNLARVAL_DEATH3:
      ai->mode = VNBUG_MODE_DEAD;
      vnBug_OnDeath(ai);
      break;
    case VNLARVAL_WOUNDED:
      vnLesserBug_EndWound(ai);
      break;
    case VNLARVAL_COMMUNICATE:
      l->animState = VNLARVAL_ANIMS;
      ai->mode = ai->returnMode;
      vnBug_StepAfterCall(ai);
      vnBug_PickIdleStep(ai);
      break;
    case VNLARVAL_BLOW: vnLesserBug_SendSelf(ai, SGM_BUG_STRIKE); break;
    default: break;
  }
  // Unlike the hopper's callback, every context here ends with vnBugFight_EndOfAction.
  vnBugFight_EndOfAction(ai);
}

// Positional fields: the body, the anims and animState offsets, the size limits, the animation
// callback, then the hooks. The creation and per-frame strike hooks are null, as is own. The
// lambdas cast classRecord to VNLARVAL, which the handler sets to the AI record at the instance's
// start.
constexpr VNLESSERBUG_CLASS kClass{
    &kBody, offsetof(VNLARVAL, anims), offsetof(VNLARVAL, animState), kSmall, kMedium,
    vnLesserBug_AnimationEnded<VNLARVAL, VNTT_BUG_LARVAL, AnimationEvent>, nullptr, nullptr,
    [](VNBUG_AI* ai) { PostMove(static_cast<VNLARVAL*>(ai->classRecord)); },
    [](VNBUG_AI* ai) { Strike(static_cast<VNLARVAL*>(ai->classRecord)); },
    nullptr};

}  // namespace

SGE_RESULT vnLarvalBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  return vnLesserBug_Handler(&kClass, task, data, msg, p1, p2);
}
