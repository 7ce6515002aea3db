// End-of-animation transitions: a one-shot animation moves the body-half states on.
#include "engine/dobject/dobject.h"
#include "engine/kernel/kernel.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "terran/anim_internal.h"
#include "terran/handler.h"
#include "terran/terunit.h"
#include "world/unitman/unitman.h"

namespace {

// idleTime is consumed in steps of this size. CountIdlePeriod takes off at most one step per
// animation end, so 12.0 becomes 7.0 after one end and 2.0 after the next.
constexpr float kIdlePeriod = 5.0f;
constexpr int32_t kRelaxAfterPeriods = 3;
// The remark fires when PLAT_Rand() % 500 == 0.
constexpr int32_t kRelaxRemarkChance = 500;  // 1 in 500 at the third period
constexpr uint32_t kRelaxRemarkEvent = 4096;
// TakeoffEnded picks one of these two effect ids at random.
constexpr int32_t kFlightSounds[2] = {399, 400};

// A slot with no animation gives -1; both halves then keep their current animation. Nothing plays
// until Apply is called.
void Both(VNTERUNIT* r, int32_t slot) {
  const int32_t anim = vnTERUNIT_Anim(r, slot);
  if (anim == -1) return;
  r->lowerAnim = anim;
  r->upperAnim = anim;
}

void BothStates(VNTERUNIT* r, int32_t state) {
  r->lowerState = state;
  r->upperState = state;
}

void ClearLocks(VNTERUNIT* r) {
  r->lowerLocked = 0;
  r->upperLocked = 0;
}

// Takes the full name index, hold set included, rather than the slot, because animMap is indexed
// by name. It does nothing without a model or a map.
void Restart(VNTERUNIT* r, int32_t nameIndex) {
  if (r->model && r->animMap) SPW_SetAnimationTime(r->model, r->animMap[nameIndex], 0.0f);
}

void Apply(VNTERUNIT* r) { vnTERUNIT_PlayHalves(r, r->model, 1.0f); }

// The animation that ended plays again from its start, either half free to change.
void Replay(VNTERUNIT* r, int32_t nameIndex) {
  ClearLocks(r);
  Restart(r, nameIndex);
}

// The whole body into the slot at once, either half free to change.
void PlayBoth(VNTERUNIT* r, int32_t slot) {
  ClearLocks(r);
  Both(r, slot);
  Apply(r);
}

bool BothIdle(const VNTERUNIT* r) {
  return r->lowerState == VN_TERUNIT_LOWER_IDLE && r->upperState == VN_TERUNIT_UPPER_IDLE;
}

bool Stealthy(const VNTERUNIT* r) {
  return (r->engagementMode & VNTERUNIT_ENGAGE_MASK) == VNTERUNIT_ENGAGE_STEALTH;
}

// Counts one period only when more than a full period has gathered, and keeps the remainder.
void CountIdlePeriod(VNTERUNIT* r) {
  if (r->idleTime > kIdlePeriod) {
    ++r->idlePeriods;
    r->idleTime -= kIdlePeriod;
  }
}

// -1 when the soldier has no unit, which the type tests below receive as an ordinary type value.
int32_t Type(const VNTERUNIT* r) { return r->unit ? r->unit->nType : -1; }

bool Unsuited(const VNTERUNIT* r) {
  return vnTERUNIT_GetSuitTier(Type(r)) == VNTERUNIT_TIER_OTHER;
}

// An idle pose that ends while the soldier is not fully idle, or is stealthy, just replays.
// Otherwise the third period starts the move into relaxed. Later periods only rewind the current
// idle, and earlier ones switch idle. In that switch, next is drawn from 0..2 and bumped past
// slot: with slot 1, a draw of 0 gives 0 and a draw of 1 gives 2, so the pose that ended is never
// chosen.
void IdleEnded(VNTERUNIT* r, int32_t slot, int32_t nameIndex) {
  if (!BothIdle(r) || Stealthy(r)) {
    Replay(r, nameIndex);
    return;
  }
  CountIdlePeriod(r);
  if (r->idlePeriods == kRelaxAfterPeriods) {
    Both(r, VNTERUNIT_SLOT_GOTORELAXED);
    if (PLAT_Rand() % kRelaxRemarkChance == 0 && r->unit && r->unit->pController)
      SGE_Send(r->unit->pController, SGM_TERUNIT_VOICE_EVENT, kRelaxRemarkEvent, 0);
    Apply(r);
  } else if (r->idlePeriods > kRelaxAfterPeriods) {
    Restart(r, nameIndex);
  } else {
    int32_t next = PLAT_Rand() % 3;  // one of the other three idles
    if (next >= slot) ++next;
    Both(r, next);
    Apply(r);
  }
}

// When a hit ends on a dying or dead body, a suited soldier is marked dead and the hit animation
// is rewound. Otherwise the state before the hit is restored: a possessed soldier re-enters
// through the go-to-possessed animation of his current hold set with subState 0, and any other
// soldier goes back to idle.
void HitEnded(VNTERUNIT* r, int32_t nameIndex) {
  if (r->lowerState == VN_TERUNIT_LOWER_DEATH || r->lowerState == VN_TERUNIT_LOWER_DEAD) {
    if (Unsuited(r)) {
      // A dying soldier gets no refresh: killed during the hit, he falls now or never.
      Both(r, VNTERUNIT_SLOT_DEATH1);
      Apply(r);
      return;
    }
    BothStates(r, VN_TERUNIT_LOWER_DEAD);
    Restart(r, nameIndex);
    return;
  }
  if (r->prevLowerState == VN_TERUNIT_LOWER_POSSESSED) {
    BothStates(r, VN_TERUNIT_LOWER_POSSESSED);
    Restart(r, r->animSet + VNTERUNIT_SLOT_GOTOPOSSESSED);
    r->subState = 0;
  } else {
    BothStates(r, VN_TERUNIT_LOWER_IDLE);
  }
  r->trackPrevStates = 1;
  Replay(r, nameIndex);
}

// Both object flags are cleared on death. A soldier without a suit moves on to the twitch in the
// slot right after his death slot, with his idle time reset. An engineer has flag 10 set again and
// his animation left alone. Anyone else has the death animation rewound.
void DeathEnded(VNTERUNIT* r, int32_t slot, int32_t nameIndex) {
  BothStates(r, VN_TERUNIT_LOWER_DEAD);
  vnUNIT_SetObjectFlag08(r->unit, 0);
  vnUNIT_SetObjectFlag10(r->unit, 0);
  if (Unsuited(r)) {
    Both(r, slot + 1);  // its twitch
    r->idleTime = 0.0f;
    Apply(r);
  } else if (vnTERUNIT_IsEngineer(Type(r))) {
    vnUNIT_SetObjectFlag10(r->unit, 1);
  } else {
    Restart(r, nameIndex);
  }
}

// Used only while the soldier is idle and stealthy. It draws one of the three stealth looks from
// STEALTHLKRIGHT onward, and that draw may repeat the look that just ended.
void StealthLookEnded(VNTERUNIT* r, int32_t nameIndex) {
  if (!BothIdle(r) || !Stealthy(r)) {
    Replay(r, nameIndex);
    return;
  }
  CountIdlePeriod(r);
  Both(r, VNTERUNIT_SLOT_STEALTHLKRIGHT + PLAT_Rand() % 3);
  Apply(r);
}

// Any relaxed pose that ends while the soldier is idle and not stealthy leads into the relaxed
// breath.
void RelaxedEnded(VNTERUNIT* r, int32_t nameIndex) {
  if (!BothIdle(r) || Stealthy(r)) {
    Replay(r, nameIndex);
    return;
  }
  Both(r, VNTERUNIT_SLOT_RELAXEDBREATH);
  Apply(r);
}

// After a relaxed breath: mostly another breath or a look, rarely a scratch or a stretch.
void RelaxedBreathEnded(VNTERUNIT* r, int32_t nameIndex) {
  // k is how many entries of kSlots this suit tier may draw from: 1 (breath only) without a suit
  // tier, then 3, 4 or 6. In 990 of 1000 draws, j is taken from 0..k-1 with the scratch and
  // stretch (4, 5) turned back into breath. In the remaining 10, only k == 6 gets 4 or 5; every
  // other tier gets breath.
  if (!BothIdle(r)) {
    Replay(r, nameIndex);
    return;
  }
  const int32_t type = Type(r);
  int32_t k = 1;
  if (vnTERUNIT_IsTier0Suit(type))
    k = 3;
  else if (vnTERUNIT_IsTier1Suit(type))
    k = 4;
  else if (vnTERUNIT_IsSuitTier2(type))
    k = 6;
  int32_t j;
  if (PLAT_Rand() % 1000 < 990) {
    j = PLAT_Rand() % k;
    if (j == 4 || j == 5) j = 0;
  } else {
    j = k == 6 ? 4 + PLAT_Rand() % 2 : 0;
  }
  // The order must match the j values above: index 0 is breath, and 4 and 5 are the rare poses.
  static constexpr int32_t kSlots[6] = {
      VNTERUNIT_SLOT_RELAXEDBREATH, VNTERUNIT_SLOT_RELAXEDLKLEFT, VNTERUNIT_SLOT_RELAXEDLKRIGHT,
      VNTERUNIT_SLOT_RELAXEDLKARND, VNTERUNIT_SLOT_RELAXEDSCRATCH, VNTERUNIT_SLOT_RELAXEDARSE};
  Both(r, kSlots[j]);
  Apply(r);
}

void BackToIdle(VNTERUNIT* r) {
  BothStates(r, VN_TERUNIT_LOWER_IDLE);
  PlayBoth(r, VNTERUNIT_SLOT_IDLE_LKAROUND);
}

// A takeoff fires this twice, once at its frame-12 mark and once at its end. bounceStarted keeps
// the second call from resetting bounceTime, and the flightSound check keeps it from starting a
// second sound.
void TakeoffEnded(VNTERUNIT* r) {
  if (r->bounceStarted == 0) {
    r->bounceStarted = 1;
    r->bounceTime = 0.0f;
  }
  BothStates(r, VN_TERUNIT_LOWER_BOUNCETRAVEL);
  ClearLocks(r);
  Both(r, VNTERUNIT_SLOT_BOUNCE_FLY);
  if (r->flightSound == -1 && r->unit)
    r->flightSound = vnSOUND_PlayEffect(kFlightSounds[PLAT_Rand() % 2], &r->unit->vPos.x);
  Apply(r);
}

// A landing soldier with health above zero goes back to idle, and only his lower half is unlocked.
// Otherwise he is marked dead and the hit-ground animation stays as it is.
void HitGroundEnded(VNTERUNIT* r) {
  if (r->unit && vnUNIT_AttrFloat(r->unit, VN_ATTR_HEALTH) > 0.0f) {
    BothStates(r, VN_TERUNIT_LOWER_IDLE);
    Both(r, VNTERUNIT_SLOT_IDLE_LKAROUND);
    r->lowerLocked = 0;
    Apply(r);
    return;
  }
  BothStates(r, VN_TERUNIT_LOWER_DEAD);
}

}  // namespace

// Out-of-range indices are ignored. Taking the index modulo the set size makes every hold set
// share one transition table: with a hold set starting at 2 * VNTERUNIT_SET_SLOTS, the name index
// 2 * VNTERUNIT_SET_SLOTS + s is handled as slot s.
void vnTERUNIT_AnimationEnded(VNTERUNIT* r, int32_t nameIndex) {
  if (!r || nameIndex < 0 || nameIndex >= VNTERUNIT_ANIM_NAMES) return;
  const int32_t slot = nameIndex % VNTERUNIT_SET_SLOTS;
  switch (slot) {
    case VNTERUNIT_SLOT_IDLE_LKAROUND:
    case VNTERUNIT_SLOT_IDLE_BREATH:
    case VNTERUNIT_SLOT_IDLE_LKRIGHT:
    case VNTERUNIT_SLOT_IDLE_LKLEFT:
      IdleEnded(r, slot, nameIndex);
      break;
    case VNTERUNIT_SLOT_FIRE1:
    case VNTERUNIT_SLOT_FIRE2:
      // While the fire pose still holds, or sniper view is on, the halves are only reapplied, with
      // no rewind. Once the pose time has passed, the shot replays unlocked.
      if (r->sinceShot < VNTERUNIT_FIRE_POSE_TIME || (r->stateFlags & VNTERUNIT_SF_SNIPER_VIEW)) {
        Apply(r);
      } else {
        Replay(r, nameIndex);
      }
      break;
    case VNTERUNIT_SLOT_BODYHITF:
    case VNTERUNIT_SLOT_BODYHITB:
    case VNTERUNIT_SLOT_KNOCKEDOVERB:
    case VNTERUNIT_SLOT_KNOCKEDOVERF:
      HitEnded(r, nameIndex);
      break;
    case VNTERUNIT_SLOT_DEATH1:
    case VNTERUNIT_SLOT_DEATH2:
    case VNTERUNIT_SLOT_DEATH3:
      DeathEnded(r, slot, nameIndex);
      break;
    case VNTERUNIT_SLOT_DEATH1TWITCH:
    case VNTERUNIT_SLOT_DEATH2TWITCH:
    case VNTERUNIT_SLOT_DEATH3TWITCH:
      Restart(r, nameIndex);  // the dead body keeps twitching
      break;
    case VNTERUNIT_SLOT_CHANGEWEAPON:
    case VNTERUNIT_SLOT_RELAXEDRELOAD:
      // Only the upper half was taken by these animations, so only its lock is released.
      r->upperLocked = 0;
      Restart(r, nameIndex);
      break;
    case VNTERUNIT_SLOT_WALKBACK:
      r->lowerLocked = 0;
      Restart(r, nameIndex);
      break;
    case VNTERUNIT_SLOT_STEALTHLKRIGHT:
    case VNTERUNIT_SLOT_STEALTHLKLEFT:
    case VNTERUNIT_SLOT_STEALTHLKAROUND:
      StealthLookEnded(r, nameIndex);
      break;
    case VNTERUNIT_SLOT_GOTORELAXED:
    case VNTERUNIT_SLOT_RELAXEDLKARND:
    case VNTERUNIT_SLOT_RELAXEDSCRATCH:
    case VNTERUNIT_SLOT_RELAXEDARSE:
    case VNTERUNIT_SLOT_RELAXEDLKLEFT:
    case VNTERUNIT_SLOT_RELAXEDLKRIGHT:
      RelaxedEnded(r, nameIndex);
      break;
    case VNTERUNIT_SLOT_RELAXEDBREATH:
      RelaxedBreathEnded(r, nameIndex);
      break;
    case VNTERUNIT_SLOT_CELEBRATE:
    case VNTERUNIT_SLOT_AIRSHOOT:
    case VNTERUNIT_SLOT_BOUNCE_LAND:
      BackToIdle(r);
      break;
    case VNTERUNIT_SLOT_GOTOPOSSESSED:
      // subState marks the possession phases: 0 while entering (set in HitEnded), 1 once
      // possessed, and 3 after leaving.
      r->subState = 1;
      PlayBoth(r, VNTERUNIT_SLOT_POSSESSED);
      break;
    case VNTERUNIT_SLOT_OUTOFPOSSESSED:
      r->subState = 3;
      PlayBoth(r, VNTERUNIT_SLOT_IDLE_LKAROUND);
      break;
    case VNTERUNIT_SLOT_BOUNCE_TAKEOFF:
      TakeoffEnded(r);
      break;
    case VNTERUNIT_SLOT_BOUNCE_FLYHIT:
      // The airborne flag decides whether the fall continues or the landing starts.
      // VNTERUNIT_SLOT_BOUNCE_FALLING below loops on the same test.
      Both(r, (r->stateFlags & VNTERUNIT_SF_AIRBORNE) ? VNTERUNIT_SLOT_BOUNCE_FALLING
                                                      : VNTERUNIT_SLOT_BOUNCE_HITGROUND);
      Apply(r);
      break;
    case VNTERUNIT_SLOT_BOUNCE_FALLING:
      if (r->stateFlags & VNTERUNIT_SF_AIRBORNE) {
        Restart(r, nameIndex);
      } else {
        Both(r, VNTERUNIT_SLOT_BOUNCE_HITGROUND);
        Apply(r);
      }
      break;
    case VNTERUNIT_SLOT_BOUNCE_HITGROUND:
      HitGroundEnded(r);
      break;
    case VNTERUNIT_SLOT_SALUTE:
      BothStates(r, VN_TERUNIT_LOWER_IDLE);
      Both(r, VNTERUNIT_SLOT_IDLE_LKAROUND);
      Apply(r);
      break;
    // Any slot without its own rule replays unlocked.
    default:
      Replay(r, nameIndex);
      break;
  }
}
