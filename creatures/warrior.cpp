// The warrior bug class: its animations by mode, the attack and its pause, its strike and its
// goal-trigger table.
#include "creatures/warrior.h"

#include <cstddef>

#include "creatures/bugfight.h"
#include "platform/random.h"

namespace {

constexpr float kStandSpeed = 1.6f;
constexpr float kThrownSpeed = 0.6f;
// Sounds.
constexpr struct {
  VNBUGFIGHT_SOUND attack, call, callAlert, death, stand, hurt;
} kSound{.attack = {539, 4}, .call = {543, 5}, .callAlert = {548, 3}, .death = {551, 5},
        .stand = {556, 3}, .hurt = {559, 2}};

// At frame 7 of "attack1" and frame 9 of "attack2", Event receives the VNWARRIOR_STRIKE context.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNWARRIOR_ATTACK1, VNWARRIOR_ATTACK1_STRIKE_FRAME, VNWARRIOR_STRIKE},
    {VNWARRIOR_ATTACK2, VNWARRIOR_ATTACK2_STRIKE_FRAME, VNWARRIOR_STRIKE}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/cwarm.pow", .sizeFactor = 1.0f, .raise = 0.55f,
                              .names = VNWARRIOR_ANIM_NAMES, .breakpoints = kBreakpoints,
                              .goalTable = VNWARRIOR_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.3f, 0, 0, 0, 0}};

// The class record is taken to be this bug's VNWARRIOR.
VNWARRIOR* Warrior(const VNBUGFIGHTER& f) { return static_cast<VNWARRIOR*>(f.ai->classRecord); }

void Stand(const VNBUGFIGHTER& f) {
  vnBugFight_Start(f, VNWARRIOR_STATIONARY, false, kSound.stand);
  vnBugFight_SetSpeed(f, kStandSpeed);
}

// A speed of zero or less stands still instead of walking.
void Move(const VNBUGFIGHTER& f, float speed, int32_t walk) {
  if (speed <= 0.0f) {
    Stand(f);
    return;
  }
  vnBugFight_Walk(f, speed, walk, VNWARRIOR_STATIONARY);
}

void Attack(const VNBUGFIGHTER& f) {
  // A running attack is not restarted, so calling this every tick keeps the swing going. Otherwise
  // the low random bit picks one of the two attacks.
  if (!vnBugFight_In(f, {VNWARRIOR_ATTACK1, VNWARRIOR_ATTACK2})) {
    vnBugFight_Start(f, (PLAT_Rand() & 1) ? VNWARRIOR_ATTACK2 : VNWARRIOR_ATTACK1, true, kSound.attack);
  }
  // The pace is set again on every call, even while an attack is running.
  vnBugFight_SetSpeed(f, vnBugFight_AttackPace(f, *f.state));
}

void Once(const VNBUGFIGHTER& f, int32_t state, VNBUGFIGHT_SOUND sound) { vnBugFight_Start(f, state, true, sound); }

void ByMode(const VNBUGFIGHTER& f, float speed) {
  VNBUG_AI* ai = f.ai;
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL: Move(f, speed, VNWARRIOR_WALK); break;
    case VNBUG_MODE_AGGRESSIVE:
      // A bug that took damage in the last tick walks wounded.
      Move(f, speed, ai->lastTickDamage > 0.0f ? VNWARRIOR_WOUNDEDWALK : VNWARRIOR_AGGRESSIVEWALK);
      break;
    case VNBUG_MODE_ATTACKING: Attack(f); break;
    case VNBUG_MODE_ERUPTING: Once(f, VNWARRIOR_ERUPT, VNBUGFIGHT_SILENT); break;
    case VNBUG_MODE_COMMUNICATING:
      // A bug that is already communicating gives the alert call instead.
      Once(f, VNWARRIOR_COMMUNICATE, (ai->flags & VNBUG_F_COMMUNICATING) ? kSound.callAlert : kSound.call);
      break;
    case VNBUG_MODE_BEING_WOUNDED: Once(f, VNWARRIOR_WOUNDED, kSound.hurt); break;
    case VNBUG_MODE_BEING_THROWN:
      vnBugFight_Thrown(f, VNWARRIOR_KNOCKEDBACK, true, kSound.hurt, kThrownSpeed);
      break;
    case VNBUG_MODE_DYING:
      vnBugFight_Die(f, {VNWARRIOR_DEATH1, VNWARRIOR_DEATH2, VNWARRIOR_DEATH3}, kSound.death);
      break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    default: break;
  }
}

// After each blow the bug stands still for its pause, the AI held off.
void Pause(const VNBUGFIGHTER& f) {
  vnBugFight_Play(f, VNWARRIOR_ATTACKPAUSE, true);
  // Puppet mode and the scripted flag hold the AI off until the end of "attackpause" hands control
  // back in Event.
  f.ai->mode = VNBUG_MODE_PUPPET;
  f.ai->flags |= VNBUG_F_SCRIPTED;
}

// The context is the animation that ended, or the strike breakpoint. The walk cases return before
// the end-of-action step.
void Event(const VNBUGFIGHTER& f, int32_t context) {
  VNBUG_AI* ai = f.ai;
  switch (context) {
    case VNWARRIOR_WALK:
    case VNWARRIOR_WOUNDEDWALK:
    case VNWARRIOR_AGGRESSIVEWALK:
      vnBugFight_Back(ai);
      return;
    case VNWARRIOR_COMMUNICATE:
      *f.state = vnBugFight_None(f);
      vnBugFight_Back(ai);
      vnBug_StepAfterCall(ai);
      break;
    case VNWARRIOR_ATTACK1:
    case VNWARRIOR_ATTACK2:
      // The end-of-action step first: the pause's hold must outlast it.
      vnBugFight_EndOfAction(ai);
      Pause(f);
      return;
    case VNWARRIOR_ATTACKPAUSE:
      *f.state = vnBugFight_None(f);
      vnBugFight_Back(ai);
      // Once the pause is over, the bug no longer stands and fights.
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      break;
    case VNWARRIOR_DEATH1:
    case VNWARRIOR_DEATH2:
    case VNWARRIOR_DEATH3:
      // Once a death animation ends, ByMode takes the bug into the fade.
      ai->mode = VNBUG_MODE_DEAD;
      break;
    case VNWARRIOR_STATIONARY:
      vnBug_StepAfterCall(ai);
      vnBugFight_Back(ai);
      break;
    case VNWARRIOR_WOUNDED:
    case VNWARRIOR_ERUPT:
      vnBugFight_Back(ai);
      break;
    // The strike comes in the middle of the animation, so it returns before the end-of-action
    // step.
    case VNWARRIOR_STRIKE:
      Warrior(f)->strikeFlag = 0;
      vnBugFight_StrikeNow(ai, 0);
      return;
    default:
      break;
  }
  // Every case that breaks, rather than returns, ends the action here.
  vnBugFight_EndOfAction(ai);
}

void Strike(const VNBUGFIGHTER& f, SGE_PARAM) { vnBugFight_Strike(f.ai, 0, 0); }

// The offsets let the shared fighting code find anims and animState inside VNWARRIOR.
constexpr VNBUGFIGHT_CLASS kClass{VNTT_BUG_WARRIOR, &kBody, offsetof(VNWARRIOR, anims),
                                  offsetof(VNWARRIOR, animState), 5, 9, true,
                                  vnBugFight_AnimationEnded<&kClass>, nullptr, nullptr, ByMode,
                                  Event, Strike, nullptr};

}  // namespace

// Every message goes to the shared fighting handler together with this class.
SGE_RESULT vnWarriorBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  return vnBugFight_Handler(&kClass, task, data, msg, p1, p2);
}
