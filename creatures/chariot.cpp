// The chariot class handler: the post-move step by mode and the animation callback.
#include "creatures/chariot.h"

#include <cstddef>

#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "creatures/lesserbugs.h"
#include "world/unitman/unitman.h"

namespace {

// A ground speed of 5 runs the walk animation at 1.0.
constexpr float kWalkAnimSpeed = 0.2f;  // times the ground speed
// The stationary animation runs at three times normal speed while the chariot stands.
constexpr float kStandAnimSpeed = 3.0f;
// The call sound plays while communicating; the other sound is passed alongside it to
// vnLesserBug_Call.
constexpr struct {
  VNBUGFIGHT_SOUND death, wounded, other;
  VNBUGFIGHT_SOUND call;  // while communicating
} kSound{.death = {666, 1}, .wounded = {667, 1}, .other = {669, 1}, .call = {668, 1}};

// The largest size factor among these bugs; it has no timed breakpoints.
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/chariot.pow", .sizeFactor = 1.8f,
                              .raise = 0.55f, .names = VNCHARIOT_ANIM_NAMES,
                              .goalTable = VNCHARIOT_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.15f, 0.0f, 0.0f, 0.0f, 0.0f}};

constexpr auto Play = vnLesserBug_Play<VNCHARIOT>;

void Walk(VNCHARIOT* c, float speed, int32_t walk) {
  vnLesserBug_Walk(c, speed, walk, kWalkAnimSpeed, VNCHARIOT_STATIONARY);
  // The stand speed is set only when the step stood still.
  if (speed <= 0.0f) vnLesserBug_AnimSpeed(&c->ai, c->anims[VNCHARIOT_STATIONARY], kStandAnimSpeed);
}

// Each step follows the mover, then runs the step for the current mode.
void PostMove(VNCHARIOT* c) {
  VNBUG_AI* ai = &c->ai;
  const float speed = vnLesserBug_FollowMover(ai);
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL: Walk(c, speed, VNCHARIOT_WALK); break;
    case VNBUG_MODE_AGGRESSIVE: Walk(c, speed, VNCHARIOT_AGGRESSIVEWALK); break;
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING:
      vnLesserBug_Call(c, VNCHARIOT_COMMUNICATE, true, kSound.call, kSound.other);
      break;
    case VNBUG_MODE_BEING_WOUNDED:
      vnLesserBug_Start(c, VNCHARIOT_WOUNDED, true, kSound.wounded);
      break;
    case VNBUG_MODE_BEING_THROWN:
      // Being thrown plays the knocked-back animation with no sound.
      vnLesserBug_KnockedBack(c, VNCHARIOT_KNOCKEDBACK, VNBUGFIGHT_SILENT);
      break;
    case VNBUG_MODE_DYING:
      vnLesserBug_Dies(ai, Play(c, VNCHARIOT_DEATH1, true), kSound.death);
      break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    default: break;
  }
}

void AnimationEvent(VNCHARIOT* c, int32_t context) {
  VNBUG_AI* ai = &c->ai;
  switch (context) {
    case VNCHARIOT_WALK:
    // The end of a walk cycle returns the bug to its return mode.
    case VNCHARIOT_AGGRESSIVEWALK: ai->mode = ai->returnMode; break;
    case VNCHARIOT_WOUNDED:
      vnLesserBug_EndWound(ai);
      break;
    case VNCHARIOT_DEATH1: ai->mode = VNBUG_MODE_DEAD; break;
    case VNCHARIOT_COMMUNICATE:
      // After a call the animation state is set to none and the bug returns to its mode with a new
      // idle step.
      c->animState = VNCHARIOT_ANIMS;
      ai->mode = ai->returnMode;
      vnBug_PickIdleStep(ai);
      break;
    case VNCHARIOT_STATIONARY:
      vnBug_PickIdleStep(ai);
      ai->mode = ai->returnMode;
      break;
    default: break;
  }
  vnBugFight_EndOfAction(ai);
}

// Without its own start or predicate hooks, the chariot uses only the animation callback, the
// post-move step and the shared strike.
constexpr VNLESSERBUG_CLASS kClass{
    &kBody, offsetof(VNCHARIOT, anims), offsetof(VNCHARIOT, animState), 5, 9,
    vnLesserBug_AnimationEnded<VNCHARIOT, VNTT_BUG_CHARIOT, AnimationEvent>, nullptr, nullptr,
    [](VNBUG_AI* ai) { PostMove(static_cast<VNCHARIOT*>(ai->classRecord)); },
    [](VNBUG_AI* ai) { vnLesserBug_Strike(ai); },
    nullptr};

}  // namespace

SGE_RESULT vnChariotBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  // All messages go to the shared lesser-bug handler with the chariot's table.
  return vnLesserBug_Handler(&kClass, task, data, msg, p1, p2);
}
