// The chameleon class handler: its visibility, the attack's three phases, the post-move step by
// mode and the animation callback.
#include "creatures/chameleon.h"

#include <algorithm>
#include <cstddef>

#include "creatures/ambush.h"
#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "creatures/lesserbugs.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "platform/random.h"
#include "world/mission/missiontasks.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// The stealth flag word.
constexpr uint32_t kStealthFlag = 0x1;
// Per second: fading while it stands in `normal`, showing in any other mode or when hit.
constexpr float kFadeRate = 10.0f;
// Showing at 40 per second takes a bug from 0 to full (100) in 2.5 s, and brings a hit bug up to
// 50 within 1.25 s.
constexpr float kShowRate = 40.0f;

constexpr float kWalkAnimSpeed = 0.13f;  // times the ground speed
constexpr float kWindDownSpeed = 0.5f;
// Walking shows it at this rate per second up to the cap: slowly while it stays stealthy.
constexpr float kStealthWalkRate = 10.0f, kStealthWalkCap = 20.0f;
// Walking without stealth raises visibility by 30 per second up to 80. A stealthy walk raises it
// by only 10 per second, up to 20.
constexpr float kWalkRate = 30.0f, kWalkCap = 80.0f;
// AttackSound picks one of these five at random each time.
constexpr int32_t kSoundAttacks[5] = {629, 630, 624, 625, 626};
constexpr struct {
  VNBUGFIGHT_SOUND shown, threat, knocked, death;
} kSound{.shown = {627, 1}, .threat = {631, 1}, .knocked = {632, 1}, .death = {622, 2}};

// Blows fire at 0 and 5 in "attackloop" and at 22 in "attack2". Each sends the VNCHAMELEON_BLOW
// context, which AnimationEvent turns into a strike message to the bug itself.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {{VNCHAMELEON_ATTACKLOOP, 0.0f, VNCHAMELEON_BLOW},
                                             {VNCHAMELEON_ATTACKLOOP, 5.0f, VNCHAMELEON_BLOW},
                                             {VNCHAMELEON_ATTACK2, 22.0f, VNCHAMELEON_BLOW}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/ccham.pow", .sizeFactor = 0.9f, .raise = 0.55f,
                              .names = VNCHAMELEON_ANIM_NAMES, .breakpoints = kBreakpoints,
                              .goalTable = VNCHAMELEON_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f}};

constexpr auto Play = vnLesserBug_Play<VNCHAMELEON>;

// Stealthy while communicating or while the stealth bit is set.
bool Stealthy(const VNCHAMELEON* c) {
  return (c->ai.flags2 & VNBUG_F2_COMMUNICATING) || (c->stealth & kStealthFlag);
}

void AttackSound(const VNCHAMELEON* c) { vnBugFight_Sound(&c->ai, {kSoundAttacks[PLAT_Rand() % 5], 1}); }

// Shown: drawn, seen by the enemy and shadowed; at 0 none of them.
void Show(VNCHAMELEON* c, bool shown) {
  VNBUG_AI* ai = &c->ai;
  if (shown) {
    if (ai->sceneObject) ai->sceneObject->fFlags &= ~SPW_DOBJ_HIDDEN;
    ai->unit->dwFlags |= VNUNIT_F_OBSERVABLE;
    vnLesserBug_AddShadow(ai, &kBody.shadow);
    return;
  }
  if (ai->sceneObject) ai->sceneObject->fFlags |= SPW_DOBJ_HIDDEN;
  ai->unit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  // The pointer is nulled after removal, so a later show adds a new shadow.
  if (ai->shadow) vnShadow_Remove(ai->shadow);
  ai->shadow = nullptr;
}

// Visibility (0 to 100) changes at a rate chosen by case. A hit raises it to at least 50. Standing
// in normal mode fades it at 10 per second, so it goes from 100 to 0 in 10 s. Walking in normal
// mode raises it up to a cap, and any other mode restores it to 100 at 40 per second.
void UpdateVisibility(VNCHAMELEON* c, float speed) {
  VNBUG_AI* ai = &c->ai;
  const float dt = SGE_GetFrameTime();
  float& v = c->visibility;
  const bool hit = (ai->flags & VNBUG_F_WAS_HIT) != 0;
  if (hit) {
    // A hit never lowers visibility; at 50 or above it is left as is.
    if (v < VNCHAMELEON_HIT_VISIBLE) v = std::min(VNCHAMELEON_HIT_VISIBLE, v + kShowRate * dt);
  } else if (ai->mode == VNBUG_MODE_NORMAL) {
    if (speed > 0.0f) {
      const bool slow = Stealthy(c);
      const float rate = slow ? kStealthWalkRate : kWalkRate, cap = slow ? kStealthWalkCap : kWalkCap;
      if (v < cap) v = std::min(cap, v + rate * dt);
      if (v == VNCHAMELEON_VISIBLE) vnBugFight_Sound(ai, kSound.shown);
    } else {
      v = std::max(0.0f, v - kFadeRate * dt);
    }
  } else if (v < VNCHAMELEON_VISIBLE) {
    // The sound plays only when the bug comes back from being fully gone, not on every frame it
    // rises.
    const bool wasGone = v == 0.0f;
    v = std::min(VNCHAMELEON_VISIBLE, v + kShowRate * dt);
    if (wasGone) vnBugFight_Sound(ai, kSound.shown);
  }
  if (SPW_DOBJECT* object = ai->sceneObject) {
    // The alpha is the fade times the visibility, as fractions of 255. With a fade of 100 and
    // visibility 50 it is 127.5.
    object->colourA.a = ai->fade * 0.01f * v * 0.01f * 255.0f;
    object->fFlags |= SPW_DOBJ_OWN_COLOUR;
  }
  // A dying or dead body is no one's target and casts no shadow, however visible.
  if (ai->mode != VNBUG_MODE_DYING && ai->mode != VNBUG_MODE_DEAD) Show(c, v > 0.0f);
  // While hit, the threat scale keeps its last value rather than following visibility.
  if (!hit) ai->threatScale = v * 0.01f;
}

// The loop runs one weapon cycle; 1.0 without a weapon.
float LoopSpeed(VNCHAMELEON* c) {
  // Without weapon 0 the loop runs at normal speed.
  if (!vnBugFight_Weapon(&c->ai, 0)) return 1.0f;
  const VNBUGFIGHTER f{&c->ai, c->anims, &c->animState, nullptr};
  return vnBugFight_AttackPace(f, VNCHAMELEON_ATTACKLOOP);
}

void Attack(VNCHAMELEON* c) {
  c->stealth &= ~kStealthFlag;
  // Any animation outside wind-up to wind-down restarts the attack at phase 0. "attack2" lies
  // outside that range, so it always sees phase 0.
  if (c->animState < VNCHAMELEON_ATTACKWINDUP || c->animState > VNCHAMELEON_ATTACKWINDDOWN)
    c->phase = 0;
  switch (c->phase) {
    case 0:
      // While the wind-up or "attack2" plays, phase 0 does nothing, so neither is restarted in the
      // middle.
      if (c->animState == VNCHAMELEON_ATTACKWINDUP || c->animState == VNCHAMELEON_ATTACK2) break;
      if (PLAT_Rand() % 2 == 0) {
        Play(c, VNCHAMELEON_ATTACKWINDUP, false);
      } else if (Play(c, VNCHAMELEON_ATTACK2, false)) {
        AttackSound(c);
      }
      break;
    case 1:
      Play(c, VNCHAMELEON_ATTACKLOOP, false);
      vnLesserBug_AnimSpeed(&c->ai, c->anims[VNCHAMELEON_ATTACKLOOP], LoopSpeed(c));
      AttackSound(c);
      break;
    default:
      if (Play(c, VNCHAMELEON_ATTACKWINDDOWN, true))
        vnLesserBug_AnimSpeed(&c->ai, c->anims[VNCHAMELEON_ATTACKWINDDOWN], kWindDownSpeed);
      break;
  }
}

// Communicating sets stealth and walks stealthily. If stealth is set without communicating,
// "stealthtowalk" plays, and its end clears the bit. The walk animation runs at 0.13 times the
// speed, so a speed of 10 gives 1.3.
void Walk(VNCHAMELEON* c, float speed) {
  VNBUG_AI* ai = &c->ai;
  vnBugFight_BodyLimits(ai);
  if (speed > 0.0f) {
    int32_t state = VNCHAMELEON_WALK;
    if (ai->flags2 & VNBUG_F2_COMMUNICATING) {
      c->stealth |= kStealthFlag;
      state = VNCHAMELEON_STEALTHWALK;
    } else if (c->stealth & kStealthFlag) {
      state = VNCHAMELEON_STEALTHTOWALK;
    }
    Play(c, state, false);
    vnLesserBug_AnimSpeed(ai, c->anims[state], speed * kWalkAnimSpeed);
  } else if (Stealthy(c)) {
    c->stealth |= kStealthFlag;
    Play(c, VNCHAMELEON_STEALTHSTATIONARY, false);
  } else {
    Play(c, VNCHAMELEON_STATIONARY, false);
  }
}

void ByMode(VNCHAMELEON* c, float speed) {
  VNBUG_AI* ai = &c->ai;
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL:
    case VNBUG_MODE_AGGRESSIVE: Walk(c, speed); break;
    case VNBUG_MODE_ATTACKING: Attack(c); break;
    // Erupting only clears the scripted flag.
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING:
      if (Play(c, Stealthy(c) ? VNCHAMELEON_STEALTHTHREATDISPLAY : VNCHAMELEON_COMMUNICATE, true))
        vnBugFight_Sound(ai, kSound.threat);
      break;
    case VNBUG_MODE_BEING_WOUNDED:
    case VNBUG_MODE_BEING_THROWN:
      vnLesserBug_Start(c, VNCHAMELEON_KNOCKEDBACK, true, kSound.knocked);
      break;
    case VNBUG_MODE_DYING:
      vnLesserBug_Dies(ai, Play(c, VNCHAMELEON_DEATH1, true), kSound.death);
      break;
    case VNBUG_MODE_DEAD:
      vnBugClass_Fade(ai);
      // The fade's alpha is the visibility's share of it.
      if (ai->sceneObject) ai->sceneObject->colourA.a *= c->visibility * 0.01f;
      break;
    default: break;
  }
}

void PostMove(VNCHAMELEON* c) {
  VNBUG_AI* ai = &c->ai;
  // Visibility is updated on every step, before the mode's own step, using the speed the mover
  // reports.
  const float speed = vnLesserBug_FollowMover(ai);
  UpdateVisibility(c, speed);
  if (ai->mode != VNBUG_MODE_ATTACKING) {
    // Leaving an attack during the wind-up or loop forces the wind-down at half speed, and marks
    // the bug scripted until it ends.
    if (c->animState == VNCHAMELEON_ATTACKWINDUP || c->animState == VNCHAMELEON_ATTACKLOOP) {
      Play(c, VNCHAMELEON_ATTACKWINDDOWN, false);
      vnLesserBug_AnimSpeed(ai, c->anims[VNCHAMELEON_ATTACKWINDDOWN], kWindDownSpeed);
      ai->flags |= VNBUG_F_SCRIPTED;
    }
    // While that wind-down plays outside an attack, the mode step is skipped so nothing interrupts
    // it.
    if (c->animState == VNCHAMELEON_ATTACKWINDDOWN) return;
  }
  ByMode(c, speed);
}

void AnimationEvent(VNCHAMELEON* c, int32_t context) {
  VNBUG_AI* ai = &c->ai;
  switch (context) {
    // The end of the wind-up advances the attack to the loop phase.
    case VNCHAMELEON_ATTACKWINDUP: ++c->phase; break;
    case VNCHAMELEON_ATTACKLOOP:
    case VNCHAMELEON_ATTACK2:
      vnBugFight_Back(ai);
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      break;
    case VNCHAMELEON_ATTACKWINDDOWN:
      vnBugFight_Back(ai);
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      c->phase = 0;
      // The state of none lets the next Play start afresh, and unholding releases the bug after
      // the attack.
      c->animState = VNCHAMELEON_ANIMS;
      vnLesserBug_Unhold(ai);
      break;
    case VNCHAMELEON_STATIONARY:
    case VNCHAMELEON_STEALTHSTATIONARY:
      vnBug_PickIdleStep(ai);
      vnBugFight_Back(ai);
      break;
    case VNCHAMELEON_COMMUNICATE:
      c->animState = VNCHAMELEON_ANIMS;
      vnBugFight_Back(ai);
      vnBug_StepAfterCall(ai);
      vnBug_PickIdleStep(ai);
      break;
    case VNCHAMELEON_STEALTHTHREATDISPLAY:
      c->animState = VNCHAMELEON_ANIMS;
      vnBugFight_Back(ai);
      vnBug_PickIdleStep(ai);
      // The end of a stealthy threat display tells the ambush zone task, if one exists, that this
      // unit leaves it.
      if (SGE_TASK* zones = vnMISSCONT_GetAmbushZoneTask())
        SGE_Send(zones, SGM_AMBUSH_LEAVE, ai->unit->dwId, 0);
      break;
    case VNCHAMELEON_KNOCKEDBACK:
      vnLesserBug_EndWound(ai);
      break;
    case VNCHAMELEON_DEATH1: ai->mode = VNBUG_MODE_DEAD; break;
    case VNCHAMELEON_STEALTHTOWALK:
      c->stealth &= ~kStealthFlag;
      vnBugFight_Back(ai);
      break;
    case VNCHAMELEON_WALK:
    case VNCHAMELEON_AGGRESSIVEWALK:
    case VNCHAMELEON_STEALTHWALK: vnBugFight_Back(ai); break;
    // A blow breakpoint makes the bug strike by sending itself the strike message.
    case VNCHAMELEON_BLOW: vnLesserBug_SendSelf(ai, SGM_BUG_STRIKE); break;
    default: break;
  }
  // Runs after every animation event, whatever its context.
  vnBugFight_EndOfAction(ai);
}

// classRecord holds the whole VNCHAMELEON whose first member is ai.
VNCHAMELEON* Of(VNBUG_AI* ai) { return static_cast<VNCHAMELEON*>(ai->classRecord); }

// The class table for the shared lesser-bug handler. One hook sets visibility to full, another
// runs PostMove for the chameleon record, and the strike hook uses the shared strike.
constexpr VNLESSERBUG_CLASS kClass{
    &kBody, offsetof(VNCHAMELEON, anims), offsetof(VNCHAMELEON, animState), 5, 9,
    vnLesserBug_AnimationEnded<VNCHAMELEON, VNTT_BUG_CHAMELEON, AnimationEvent>,
    [](VNBUG_AI* ai) { Of(ai)->visibility = VNCHAMELEON_VISIBLE; },
    nullptr,
    [](VNBUG_AI* ai) { PostMove(Of(ai)); },
    [](VNBUG_AI* ai) { vnLesserBug_Strike(ai); },
    nullptr};

}  // namespace

SGE_RESULT vnChameleonBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2) {
  // Every message goes through the shared lesser-bug handler with the chameleon's table.
  return vnLesserBug_Handler(&kClass, task, data, msg, p1, p2);
}
