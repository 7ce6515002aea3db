// The royal warrior class: its animations by mode, the pounce and its landing blow, its strike
// and its goal-trigger table.
#include "creatures/royalwarrior.h"

#include <cstddef>

#include "creatures/bugfight.h"
#include "engine/math/vecops.h"
#include "platform/random.h"
#include "world/combat/combat.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// The landing blow reaches the unit's scale attribute times this.
constexpr float kLandingReach = 2.0f;

// Units the landing blow passes by: weapons, items, projectiles and units out of play.
constexpr uint32_t kNotStruck = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE | VNUNIT_F_OUT_OF_PLAY;
// Sounds.
constexpr struct {
  VNBUGFIGHT_SOUND death, attack, call, thrown;
  VNBUGFIGHT_SOUND hurt;  // also the alert call
} kSound{.death = {678, 3}, .attack = {681, 2}, .call = {683, 3}, .thrown = {686, 2},
        .hurt = {688, 2}};

// Each row gives an animation, a frame in it and the context Event receives there. The contexts 18
// and 19 lie above the animation indices 0 to 16 and the none state 17, so Event's switch can tell
// breakpoints apart from animation ends.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNWARRIOR_ATTACK1, VNROYAL_ATTACK1_STRIKE_FRAME, VNROYAL_STRIKE},
    {VNWARRIOR_ATTACK2, VNROYAL_ATTACK2_STRIKE_FRAME, VNROYAL_STRIKE},
    {VNROYAL_POUNCELEAP, VNROYAL_LEAP_FRAME, VNROYAL_LEAP}};
// The body handed to the shared fight code through kClass. Its name list must keep the enum's
// order, because animState and the breakpoints use positions in it.
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/crwarm.pow", .sizeFactor = 0.85f,
                              .raise = 0.55f, .names = VNROYAL_ANIM_NAMES,
                              .breakpoints = kBreakpoints, .goalTable = VNROYAL_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.3f, 0, 0, 0, 0}};

// The cast holds only while the AI's classRecord points at this bug's VNROYALWARRIOR record.
VNROYALWARRIOR* Royal(const VNBUGFIGHTER& f) { return static_cast<VNROYALWARRIOR*>(f.ai->classRecord); }

void Once(const VNBUGFIGHTER& f, int32_t state, VNBUGFIGHT_SOUND sound) { vnBugFight_Start(f, state, true, sound); }

// Attack keeps a swing that is already running. Otherwise the low bit of PLAT_Rand picks the
// swing: odd gives "attack2" and even gives "attack1".
void Attack(const VNBUGFIGHTER& f) {
  if (!vnBugFight_In(f, {VNWARRIOR_ATTACK1, VNWARRIOR_ATTACK2}))
    Once(f, (PLAT_Rand() & 1) ? VNWARRIOR_ATTACK2 : VNWARRIOR_ATTACK1, kSound.attack);
  // The pace is set again on every call, in the middle of a swing too, from the state that is now
  // running.
  vnBugFight_SetSpeed(f, vnBugFight_AttackPace(f, *f.state));
}

// Up in "pounceleap", through the air in "pounceloop"; "pounceland" plays out untouched.
void Pounce(const VNBUGFIGHTER& f) {
  // Landed starts "pounceland", and it runs to its end. That end, in Event, clears the scripted
  // flag.
  if (*f.state == VNROYAL_POUNCELAND) return;
  // The end of "pounceleap" sets this flag and Landed clears it. Before it is set the leap plays
  // once. After that the flight loops until the landing message arrives.
  if (Royal(f)->classFlags & VNROYAL_F_LEFT_GROUND)
    vnBugFight_Play(f, VNROYAL_POUNCELOOP, false);
  else
    vnBugFight_Play(f, VNROYAL_POUNCELEAP, true);
}

void ByMode(const VNBUGFIGHTER& f, float speed) {
  VNBUG_AI* ai = f.ai;
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL:
      vnBugFight_Walk(f, speed, VNWARRIOR_WALK, VNWARRIOR_STATIONARY);
      // In normal mode a standstill puts the animation speed back to 1 after the walk call. The
      // aggressive case leaves the speed as vnBugFight_Walk set it.
      if (speed <= 0.0f) vnBugFight_SetSpeed(f, 1.0f);
      break;
    case VNBUG_MODE_AGGRESSIVE:
      vnBugFight_Walk(f, speed,
                      ai->lastTickDamage > 0.0f ? VNWARRIOR_WOUNDEDWALK : VNWARRIOR_AGGRESSIVEWALK,
                      VNWARRIOR_STATIONARY);
      break;
    case VNBUG_MODE_ATTACKING: Attack(f); break;
    case VNBUG_MODE_ERUPTING: Once(f, VNWARRIOR_ERUPT, VNBUGFIGHT_SILENT); break;
    case VNBUG_MODE_COMMUNICATING:
      // While the communicating flag is set, the call uses the hurt sound, which doubles as the
      // alert call. Otherwise it uses the plain call.
      Once(f, VNWARRIOR_COMMUNICATE, (ai->flags & VNBUG_F_COMMUNICATING) ? kSound.hurt : kSound.call);
      break;
    case VNBUG_MODE_BEING_WOUNDED: Once(f, VNWARRIOR_WOUNDED, kSound.hurt); break;
    case VNBUG_MODE_BEING_THROWN:
      vnBugFight_Thrown(f, VNWARRIOR_KNOCKEDBACK, true, kSound.thrown, 1.0f);
      break;
    case VNBUG_MODE_DYING:
      vnBugFight_Die(f, {VNWARRIOR_DEATH1, VNWARRIOR_DEATH2, VNWARRIOR_DEATH3}, kSound.death);
      break;
    case VNBUG_MODE_POUNCING: Pounce(f); break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    default: break;
  }
}

// Animation ends and timed breakpoints both arrive here. Cases that break fall through to
// vnBugFight_EndOfAction. Cases that return skip it: the walk cycles, each turn of the flight
// loop, and both breakpoints.
void Event(const VNBUGFIGHTER& f, int32_t context) {
  VNBUG_AI* ai = f.ai;
  switch (context) {
    case VNWARRIOR_WALK:
    case VNWARRIOR_AGGRESSIVEWALK:
    case VNWARRIOR_WOUNDEDWALK:
      vnBugFight_Back(ai);
      return;
    case VNWARRIOR_COMMUNICATE:
      *f.state = vnBugFight_None(f);
      vnBugFight_Back(ai);
      vnBug_TakeNoiseFromGoal(ai);
      vnBug_StepAfterCall(ai);
      break;
    case VNWARRIOR_ATTACK1:
    case VNWARRIOR_ATTACK2:
      *f.state = vnBugFight_None(f);
      vnBugFight_Back(ai);
      // After each swing the bug drops stand-and-fight and sets its step back to 1.
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      ai->step = 1;
      break;
    case VNWARRIOR_DEATH1:
    case VNWARRIOR_DEATH2:
    case VNWARRIOR_DEATH3:
      ai->mode = VNBUG_MODE_DEAD;
      break;
    case VNWARRIOR_STATIONARY:
      vnBug_StepAfterCall(ai);
      vnBugFight_Back(ai);
      *f.state = vnBugFight_None(f);
      break;
    case VNWARRIOR_WOUNDED:
    case VNWARRIOR_ERUPT:
      vnBugFight_Back(ai);
      break;
    // Once the leap's animation ends, Pounce switches to the flight loop on its next call.
    case VNROYAL_POUNCELEAP: Royal(f)->classFlags |= VNROYAL_F_LEFT_GROUND; break;
    // Each turn of the flight loop: the leap's landing ends it, not the animation.
    case VNROYAL_POUNCELOOP: return;
    case VNROYAL_POUNCELAND:
      ai->flags &= ~VNBUG_F_SCRIPTED;
      *f.state = vnBugFight_None(f);
      break;
    case VNROYAL_STRIKE: vnBugFight_StrikeNow(ai, 0); return;
    // Frame 57 of "pounceleap" starts the leap itself. Its end comes back later as
    // SGM_BUG_LEAP_ENDED through Own.
    case VNROYAL_LEAP: vnBug_BeginLeap(ai); return;
    default: break;
  }
  vnBugFight_EndOfAction(ai);
}

void Strike(const VNBUGFIGHTER& f, SGE_PARAM) { vnBugFight_Strike(f.ai, 0, 0); }

// Every unit in the bug's contact list within reach of the landing point takes the second
// weapon's damage, pushed away from the bug.
void LandingBlow(const VNBUGFIGHTER& f) {
  VNUNIT* bug = f.ai->unit;
  // The landing blow uses weapon slot 1, while strikes use slot 0. With no such weapon, or no
  // sighted list, nothing is hit.
  VNUNIT* weapon = vnBugFight_Weapon(f.ai, 1);
  if (!weapon || !bug->ppSighted) return;
  // Example: a radius attribute of 3 gives a reach of 6. Distances are then compared squared
  // against 36, so units out of reach cost no square root.
  const float reach = vnUNIT_AttrFloat(bug, VN_ATTR_RADIUS) * kLandingReach;
  for (int32_t i = 0; i < bug->nSighted; ++i) {
    VNUNIT* unit = bug->ppSighted[i];
    if (!unit || unit == bug || (unit->dwFlags & kNotStruck)) continue;
    const float dSq = SPW_VecDistSq(&unit->vPos, &bug->vPos);
    // The test is strict, so a unit exactly at the reach is not struck.
    if (dSq >= reach * reach) continue;
    SPW_VECTOR dir = SPW_VSub(unit->vPos, bug->vPos);
    // The returned length is taken as the distance passed to vnInflictDamage.
    const float distance = SPW_VecNormalise(&dir);
    // A unit on the bug's own spot has no direction, so it is pushed along +x instead of by a zero
    // vector.
    if (distance <= 0.0f) dir = {1.0f, 0.0f, 0.0f};
    const SPW_VECTOR hit = unit->vPos;
    vnInflictDamage(weapon, unit, distance, &hit, &dir, nullptr);
  }
}

// Runs on the leap's end. It clears the state so "pounceland" starts fresh, then clears the
// airborne flag so the next pounce begins with the leap again. It strikes nearby units and sets
// the step to 1.
void Landed(const VNBUGFIGHTER& f) {
  VNBUG_AI* ai = f.ai;
  *f.state = vnBugFight_None(f);
  vnBugFight_Play(f, VNROYAL_POUNCELAND, true);
  Royal(f)->classFlags &= ~VNROYAL_F_LEFT_GROUND;
  LandingBlow(f);
  ai->step = 1;
}

void Own(const VNBUGFIGHTER& f, int32_t msg, SGE_PARAM, SGE_PARAM) {
  if (msg == SGM_BUG_LEAP_ENDED) Landed(f);
}

// The offsets let the shared fight code find anims and animState inside the record. AnimationEnded
// is bound to this same table. Own receives the leap's end.
constexpr VNBUGFIGHT_CLASS kClass{VNTT_BUG_ROYALWARRIOR, &kBody, offsetof(VNROYALWARRIOR, anims),
                                  offsetof(VNROYALWARRIOR, animState), 5, 9, true,
                                  vnBugFight_AnimationEnded<&kClass>, nullptr, nullptr, ByMode,
                                  Event, Strike, Own};

}  // namespace

SGE_RESULT vnRoyalWarrior_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2) {
  return vnBugFight_Handler(&kClass, task, data, msg, p1, p2);
}
