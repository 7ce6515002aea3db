// The chariot class handler: the post-move step by mode and the animation callback.
#include "creatures/chariot.h"

#include <cstddef>

#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "creatures/lesserbugs.h"
#include "world/unitman/unitman.h"

namespace {

constexpr float kWalkAnimSpeed = 0.2f;  // times the ground speed
constexpr float kStandAnimSpeed = 3.0f;
constexpr int32_t kSoundDeath = 666;
constexpr int32_t kSoundWounded = 667;
constexpr int32_t kSoundCall = 668;   // while communicating
constexpr int32_t kSoundOther = 669;

constexpr VNBUG_BODYDEF kBody{"Export/Pows/chariot.pow",
                              1.8f,
                              0.55f,
                              VNCHARIOT_ANIM_NAMES,
                              VNCHARIOT_ANIMS,
                              nullptr,
                              0,
                              VNCHARIOT_GOAL_TABLE,
                              VNBUG_AISTATE_FIRST,
                              {VNBUG_SHADOW_FLAGS, 0.15f, 0.0f, 0.0f, 0.0f, 0.0f}};

constexpr auto Play = vnLesserBug_Play<VNCHARIOT>;

void Walk(VNCHARIOT* c, float speed, int32_t walk) {
  vnLesserBug_Walk(c, speed, walk, kWalkAnimSpeed, VNCHARIOT_STATIONARY);
  if (speed <= 0.0f) vnLesserBug_AnimSpeed(&c->ai, c->anims[VNCHARIOT_STATIONARY], kStandAnimSpeed);
}

void PostMove(VNCHARIOT* c) {
  VNBUG_AI* ai = &c->ai;
  const float speed = vnLesserBug_FollowMover(ai);
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL: Walk(c, speed, VNCHARIOT_WALK); break;
    case VNBUG_MODE_AGGRESSIVE: Walk(c, speed, VNCHARIOT_AGGRESSIVEWALK); break;
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING:
      if (Play(c, VNCHARIOT_COMMUNICATE, true))
        vnBugFight_Sound(ai, {(ai->flags & VNBUG_F_COMMUNICATING) ? kSoundCall : kSoundOther, 1});
      break;
    case VNBUG_MODE_BEING_WOUNDED:
      if (Play(c, VNCHARIOT_WOUNDED, true)) vnBugFight_Sound(ai, {kSoundWounded, 1});
      break;
    case VNBUG_MODE_BEING_THROWN:
      vnLesserBug_Thrown(ai, Play(c, VNCHARIOT_KNOCKEDBACK, true), c->anims[VNCHARIOT_KNOCKEDBACK],
                         VNBUGFIGHT_SILENT);
      break;
    case VNBUG_MODE_DYING:
      vnLesserBug_Dies(ai, Play(c, VNCHARIOT_DEATH1, true), {kSoundDeath, 1});
      break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    default: break;
  }
}

void AnimationEvent(VNCHARIOT* c, int32_t context) {
  VNBUG_AI* ai = &c->ai;
  switch (context) {
    case VNCHARIOT_WALK:
    case VNCHARIOT_AGGRESSIVEWALK: ai->mode = ai->returnMode; break;
    case VNCHARIOT_WOUNDED:
      ai->mode = ai->returnMode;
      vnLesserBug_Unhold(ai);
      break;
    case VNCHARIOT_DEATH1: ai->mode = VNBUG_MODE_DEAD; break;
    case VNCHARIOT_COMMUNICATE:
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

constexpr VNLESSERBUG_CLASS kClass{
    &kBody, offsetof(VNCHARIOT, anims), offsetof(VNCHARIOT, animState), 5, 9,
    vnLesserBug_AnimationEnded<VNCHARIOT, VNTT_BUG_CHARIOT, AnimationEvent>, nullptr, nullptr,
    [](VNBUG_AI* ai) { PostMove(static_cast<VNCHARIOT*>(ai->classRecord)); },
    [](VNBUG_AI* ai) { vnLesserBug_Strike(ai); },
    nullptr};

constexpr VNBUGFIGHT_ROW kRows[] = {
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {1, VNBUG_TRIGGER_REGION, VNBUG_GOAL_WANDER, 0.0f, -9, 0},
    {1, VNBUG_TRIGGER_PATROL_ZONE, VNBUG_GOAL_PATROL_ZONE, 0.0f, -8, 0},
    {1, VNBUG_TRIGGER_PATH, VNBUG_GOAL_FOLLOW_PATH, 0.0f, -5, 0},
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 8, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_VISIT_COMMANDER, 0.0f, 10, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
};

}  // namespace

void vnChariot_BuildGoalTable(VNBUG_GOALTABLE* table) { vnBugFight_BuildGoalTable(table, 0, kRows); }

SGE_RESULT vnChariotBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  return vnLesserBug_Handler(&kClass, task, data, msg, p1, p2);
}
