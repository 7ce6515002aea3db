// The state switch: the body-half states become animations on the model each refresh.
#include <algorithm>
#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "platform/random.h"
#include "terran/anim_internal.h"
#include "terran/terunit.h"
#include "terran/update.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

constexpr float kShuffleSpeed = 0.7f;       // m/s above which an idle soldier shuffles
constexpr float kShuffleCos = 0.7071f;      // within 45 degrees of the facing: forward shuffle
// Seconds the torso copies the legs after a movement override; MovementOverride resets settleTimer
// to 0 and Settle adds each frame's time until it reaches this.
constexpr float kSettleTime = 0.05f;
constexpr float kBackwardsSpeed = 0.8f;
// Leg speeds in m/s that keep Run on its running animation: kRunSpeed normally, kStealthSpeed in
// stealth mode.
constexpr float kRunSpeed = 0.8f;
constexpr float kStealthSpeed = 0.25f;
// Seconds a runner may stay below its speed before falling back to idle. With frames of 1/60 s,
// the first slow frame only adds 0.0167 to stopTimer, and the second slow frame switches to idle.
constexpr float kStopGrace = 0.01f;
// A new run animation starts at PLAT_Rand() % 30, a frame from 0 to 29.
constexpr int32_t kRunStartFrames = 30;

// The model's displacement over the last frame, from the unit's movement record.
SPW_VECTOR Displacement(const VNTERUNIT* r) {
  // With no unit or movement record the displacement is zero, so modelSpeed is 0: no override and
  // no running speed.
  const VNMOVER_RECORD* move = r->unit ? r->unit->pMove : nullptr;
  if (!move) return {};
  return SPW_VSub(move->vPos, move->vPrevPos);
}

// Without a movement record the facing falls back to +y.
SPW_VECTOR Facing(const VNTERUNIT* r) {
  const VNMOVER_RECORD* move = r->unit ? r->unit->pMove : nullptr;
  return move ? move->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
}

// Per-call state of ApplyAnimation: speed is the playback speed finally handed to
// vnTERUNIT_PlayHalves (1 unless a step changes it); modelSpeed and moved come from the movement
// record.
struct SWITCH {
  VNTERUNIT* r;
  SPW_DOBJECT* model;
  int32_t type;
  float speed = 1.0f;
  float modelSpeed = 0.0f;  // m/s over the last frame
  SPW_VECTOR moved{};
};

// A missing animation leaves the half as it was.
void SetLower(VNTERUNIT* r, int32_t slot) {
  // Only the half's animation index changes; lock flags and animation time are left alone.
  const int32_t anim = vnTERUNIT_Anim(r, slot);
  if (anim != -1) r->lowerAnim = anim;
}
void SetUpper(VNTERUNIT* r, int32_t slot) {
  const int32_t anim = vnTERUNIT_Anim(r, slot);
  if (anim != -1) r->upperAnim = anim;
}

// True while less than VNTERUNIT_FIRE_POSE_TIME has passed since the last shot; several idle and
// running cases then keep the fire pose rather than changing it.
bool FirePoseHeld(const VNTERUNIT* r) { return r->sinceShot < VNTERUNIT_FIRE_POSE_TIME; }

// Step 1: an idle, repairing or healing soldier that the mover slides along shuffles or walks.
bool MovementOverride(SWITCH& s) {
  VNTERUNIT* r = s.r;
  if (r->lowerState != VN_TERUNIT_LOWER_IDLE && r->lowerState != VN_TERUNIT_LOWER_REPAIR &&
      r->lowerState != VN_TERUNIT_LOWER_HEAL)
    return false;
  // modelSpeed is the displacement times the frame rate. For example, 0.02 m in a frame at 60 fps
  // is 1.2 m/s, above 0.7, so the soldier shuffles.
  if (s.modelSpeed <= kShuffleSpeed) return false;
  const SPW_VECTOR facing = Facing(r);
  int32_t slot;
  // Tier-0 suits only look at the sign of the dot product: moving with the facing stealth-walks,
  // moving against it walks backwards.
  if (vnTERUNIT_IsTier0Suit(s.type)) {
    slot = SPW_VDot(s.moved, facing) > 0.0f ? VNTERUNIT_SLOT_STEALTHWALK : VNTERUNIT_SLOT_WALKBACK;
  } else {
    const float lengths = SPW_VLength(s.moved) * SPW_VLength(facing);
    // A zero-length product counts as cosine 1, a forward shuffle, so there is no division by
    // zero.
    const float cosine = lengths > 0.0f ? SPW_VDot(s.moved, facing) / lengths : 1.0f;
    // fabs makes motion straight back also a forward shuffle. Otherwise the side is picked by the
    // world y of the motion, not by the side relative to the facing: moved (1,0,0) with facing
    // (0,1,0) gives cosine 0 and, with y not above 0, SHUFFLER.
    if (std::fabs(cosine) > kShuffleCos)
      slot = VNTERUNIT_SLOT_SHUFFLE;
    else
      slot = s.moved.y > 0.0f ? VNTERUNIT_SLOT_SHUFFLEL : VNTERUNIT_SLOT_SHUFFLER;
  }
  const int32_t anim = vnTERUNIT_Anim(r, slot);
  // The animation restarts at time 0 only when the legs change it, so a shuffle that goes on keeps
  // its phase.
  if (anim != r->lowerAnim) SPW_SetAnimationTime(s.model, anim, 0.0f);
  r->lowerAnim = anim;
  // Unlocking the legs and zeroing settleTimer opens the Settle window that follows this frame.
  r->lowerLocked = 0;
  r->settleTimer = 0.0f;
  // Playback runs at a quarter of the ground speed, capped at 1: sliding at 2 m/s plays at 0.5.
  s.speed = std::min(s.modelSpeed * 0.25f, 1.0f);
  r->upperAnim = r->lowerAnim;
  return true;
}

// Step 2: for a moment after a shuffle the torso follows the legs.
bool Settle(VNTERUNIT* r) {
  // Returning true counts as a chosen animation in ApplyAnimation, which keeps LowerSwitch from
  // running. A soldier in the stealth walk-backwards state never settles.
  if (r->lowerState == VN_TERUNIT_LOWER_STEALTHWALKBACKWARDS || r->settleTimer >= kSettleTime)
    return false;
  r->upperAnim = r->lowerAnim;
  // At 1/60 s per frame this covers about three frames before the timer reaches 0.05.
  r->settleTimer += SGE_GetFrameTime();
  return true;
}

// The running legs; false when a slowed runner fell back to idle (the switch stops there).
bool Run(SWITCH& s) {
  VNTERUNIT* r = s.r;
  // A scripted runner always plays the run slot at speed 1, with no stop check.
  if (r->scripted == 1) {
    SetLower(r, VNTERUNIT_SLOT_RUN);
    s.speed = 1.0f;
    vnTERUNIT_PlaySteps(r, 0);
    return true;
  }
  const bool stealth = (r->engagementMode & VNTERUNIT_ENGAGE_MASK) == VNTERUNIT_ENGAGE_STEALTH;
  const float threshold = stealth ? kStealthSpeed : kRunSpeed;
  // Trace for a normal runner at 0.5 m/s: the first slow frame adds the frame time to stopTimer,
  // and the next slow frame finds stopTimer at or above 0.01, sets the idle look-around and
  // returns false. Any frame at or above the threshold resets the grace.
  if (s.modelSpeed >= threshold) {
    r->stopTimer = 0.0f;
  } else if (r->stopTimer >= kStopGrace) {
    SetLower(r, VNTERUNIT_SLOT_IDLE_LKAROUND);
    s.speed = 1.0f;
    return false;
  } else {
    r->stopTimer += SGE_GetFrameTime();
  }
  const int32_t anim = vnTERUNIT_Anim(r, stealth ? VNTERUNIT_SLOT_STEALTHWALK : VNTERUNIT_SLOT_RUN);
  // The random start frame is applied only when the legs switch to this animation, not every
  // frame.
  if (anim != -1 && anim != r->lowerAnim)
    SPW_SetAnimationTimeFrames(s.model, anim, static_cast<float>(PLAT_Rand() % kRunStartFrames));
  if (anim != -1) r->lowerAnim = anim;
  // A stealth walker plays at a third of its speed, capped at 1. A runner plays at about a sixth,
  // capped at 1.75: 6 m/s gives 1.0, and 12 m/s gives 2.0, cut to 1.75.
  s.speed = stealth ? std::min(s.modelSpeed * 0.333f, 1.0f) : std::min(s.modelSpeed * 0.167f, 1.75f);
  vnTERUNIT_PlaySteps(r, 0);
  return true;
}

// A minor hit plays the front body hit when hitSide is 1, else the back one. A major hit on a
// tier-0 suit uses the body hits reversed: hitSide 1 gives the back hit. Other major hits knock
// the soldier over: hitSide 1 gives KNOCKEDOVERB, else KNOCKEDOVERF.
int32_t HitSlot(const VNTERUNIT* r, bool major, bool tier0) {
  if (!major || tier0)
    return (r->hitSide == 1) != (major && tier0) ? VNTERUNIT_SLOT_BODYHITF : VNTERUNIT_SLOT_BODYHITB;
  return r->hitSide == 1 ? VNTERUNIT_SLOT_KNOCKEDOVERB : VNTERUNIT_SLOT_KNOCKEDOVERF;
}

// Maps each bounce phase to its slot; any other state gives -1.
int32_t BounceSlot(int32_t state) {
  switch (state) {
    case VN_TERUNIT_LOWER_BOUNCELAUNCH: return VNTERUNIT_SLOT_BOUNCE_TAKEOFF;
    case VN_TERUNIT_LOWER_BOUNCETRAVEL: return VNTERUNIT_SLOT_BOUNCE_FLY;
    case VN_TERUNIT_LOWER_BOUNCELAND: return VNTERUNIT_SLOT_BOUNCE_LAND;
    case VN_TERUNIT_LOWER_BOUNCEDAMAGE: return VNTERUNIT_SLOT_BOUNCE_FALLING;
    case VN_TERUNIT_LOWER_BOUNCESPLAT: return VNTERUNIT_SLOT_BOUNCE_HITGROUND;
    default: return -1;
  }
}

// The poses shared by both halves that are not locked: slot, or -1.
int32_t PoseSlot(int32_t state) {
  // Both LowerSwitch and UpperSwitch fall back to this in their default case; -1 leaves the half
  // unchanged.
  switch (state) {
    case VN_TERUNIT_LOWER_REPAIR: return VNTERUNIT_SLOT_IDLE_BREATH;
    case VN_TERUNIT_LOWER_HEAL: return VNTERUNIT_SLOT_MEDICHEAL;
    case VN_TERUNIT_LOWER_AIRSHOOT: return VNTERUNIT_SLOT_AIRSHOOT;
    case VN_TERUNIT_LOWER_COMMUNICATE: return VNTERUNIT_SLOT_COMMUNICATE;
    case VN_TERUNIT_LOWER_KNIFETHRUST: return VNTERUNIT_SLOT_KNIFETHRUST;
    case VN_TERUNIT_LOWER_SALUTE: return VNTERUNIT_SLOT_SALUTE;
    default: return -1;
  }
}

// A tier-0 suit just breathes. Otherwise subState 0, 1 and 2 go into, hold and come out of
// possession; any other subState gives -1, and the caller still locks the half.
int32_t PossessedSlot(const VNTERUNIT* r, bool tier0) {
  if (tier0) return VNTERUNIT_SLOT_IDLE_BREATH;
  switch (r->subState) {
    case 0: return VNTERUNIT_SLOT_GOTOPOSSESSED;
    case 1: return VNTERUNIT_SLOT_POSSESSED;
    case 2: return VNTERUNIT_SLOT_OUTOFPOSSESSED;
    default: return -1;
  }
}

// Step 4; false when the routine ends here.
bool LowerSwitch(SWITCH& s) {
  VNTERUNIT* r = s.r;
  const bool tier0 = vnTERUNIT_IsTier0Suit(s.type) != 0;
  const int32_t state = r->lowerState;
  switch (state) {
    case VN_TERUNIT_LOWER_IDLE:
      if (!FirePoseHeld(r)) {
        // The stealth look-around is used only in stealth mode by suits that are not tier 0.
        const bool looking = (r->engagementMode & VNTERUNIT_ENGAGE_MASK) !=
                                 VNTERUNIT_ENGAGE_STEALTH || tier0;
        SetLower(r, looking ? VNTERUNIT_SLOT_IDLE_LKAROUND : VNTERUNIT_SLOT_STEALTHLKAROUND);
        // The idle legs lock and the torso unlocks, so UpperSwitch still runs this frame.
        r->lowerLocked = 1;
        r->upperLocked = 0;
      } else {
        // While the fire pose is held, the legs take the fire animation and stay unlocked.
        SetLower(r, VNTERUNIT_SLOT_FIRE1);
      }
      break;
    case VN_TERUNIT_LOWER_STEALTHWALKBACKWARDS:
      // The walk-back animation needs at least 0.8 m/s; slower motion looks around.
      SetLower(r, s.modelSpeed >= kBackwardsSpeed ? VNTERUNIT_SLOT_WALKBACK
                                                  : VNTERUNIT_SLOT_IDLE_LKAROUND);
      break;
    case VN_TERUNIT_LOWER_RUNNING:
      // Run's false ends ApplyAnimation after playing the halves at speed 1.
      return Run(s);
    case VN_TERUNIT_LOWER_TAKINGDAMAGE:
      SetLower(r, HitSlot(r, false, tier0));
      // A minor hit stops the mover and locks the legs until something unlocks them.
      vnTERUNIT_StopMover(r, 0);
      r->lowerLocked = 1;
      break;
    case VN_TERUNIT_LOWER_TAKINGMAJORDAMAGE:
      r->lowerLocked = 1;
      SetLower(r, HitSlot(r, true, tier0));
      // A major hit on a tier-0 suit leaves the legs unlocked, so the switch runs again next
      // frame.
      if (tier0) r->lowerLocked = 0;
      vnTERUNIT_StopMover(r, 0);
      break;
    case VN_TERUNIT_LOWER_DEATH:
      // Only a death of tier VNTERUNIT_TIER_OTHER stays in DEATH. A suit's engineer plays DEATH1,
      // any other suit is destroyed through vnTERUNIT_SuitDestroyed, and both move straight to
      // DEAD.
      vnTERUNIT_PlaySteps(r, 0);
      r->lowerLocked = 1;
      if (vnTERUNIT_GetSuitTier(s.type) == VNTERUNIT_TIER_OTHER) {
        SetLower(r, VNTERUNIT_SLOT_DEATH1);
      } else {
        // A suit blows up where it stands and its pilot climbs out alive.
        if (vnTERUNIT_IsEngineer(s.type))
          SetLower(r, VNTERUNIT_SLOT_DEATH1);
        else
          vnTERUNIT_SuitDestroyed(r, 1);
        r->lowerState = VN_TERUNIT_LOWER_DEAD;
      }
      break;
    case VN_TERUNIT_LOWER_BOUNCELAUNCH:
    case VN_TERUNIT_LOWER_BOUNCETRAVEL:
    case VN_TERUNIT_LOWER_BOUNCELAND:
    case VN_TERUNIT_LOWER_BOUNCEDAMAGE:
    case VN_TERUNIT_LOWER_BOUNCESPLAT:
      SetLower(r, BounceSlot(state));
      // Among the bounce phases, only the travel phase calls vnTERUNIT_PlaySteps.
      if (state == VN_TERUNIT_LOWER_BOUNCETRAVEL) vnTERUNIT_PlaySteps(r, 0);
      r->lowerLocked = 1;
      break;
    case VN_TERUNIT_LOWER_POSSESSED: {
      const int32_t slot = PossessedSlot(r, tier0);
      if (slot >= 0) SetLower(r, slot);
      r->lowerLocked = 1;
      break;
    }
    case VN_TERUNIT_LOWER_CELEBRATE:
      if (!tier0) {
        SetLower(r, VNTERUNIT_SLOT_CELEBRATE);
        r->lowerLocked = 1;
      }
      break;
    case VN_TERUNIT_LOWER_TURRETFIRE:
      // subState 1 and 2 shuffle left and right. Otherwise the turret hold starts only once
      // phaseTimer passes 0.2; before that the legs keep what they had.
      if (r->subState == 1)
        SetLower(r, VNTERUNIT_SLOT_SHUFFLEL);
      else if (r->subState == 2)
        SetLower(r, VNTERUNIT_SLOT_SHUFFLER);
      else if (r->phaseTimer > 0.2f)
        SetLower(r, VNTERUNIT_SLOT_TURRETHOLD);
      break;
    case VN_TERUNIT_LOWER_PULLROPE:
      // Returning false here makes ApplyAnimation return without playing the halves.
      return false;
    default: {
      const int32_t slot = PoseSlot(state);
      if (slot >= 0) SetLower(r, slot);
      break;
    }
  }
  return true;
}

// Step 5; false when the routine ends here.
bool UpperSwitch(SWITCH& s) {
  VNTERUNIT* r = s.r;
  const bool tier0 = vnTERUNIT_IsTier0Suit(s.type) != 0;
  const int32_t state = r->upperState;
  switch (state) {
    case VN_TERUNIT_UPPER_IDLE:
      // An idle torso copies the legs and locks unless the fire pose is held, which leaves the
      // torso as it is.
      if (!FirePoseHeld(r)) {
        r->upperLocked = 1;
        r->upperAnim = r->lowerAnim;
      }
      break;
    case VN_TERUNIT_UPPER_STEALTHWALKBACKWARDS:
      if (!FirePoseHeld(r)) SetUpper(r, VNTERUNIT_SLOT_WALKBACK);
      break;
    case VN_TERUNIT_UPPER_RUNNING:
      if (!FirePoseHeld(r)) r->upperAnim = r->lowerAnim;
      break;
    case VN_TERUNIT_UPPER_TAKINGDAMAGE:
      SetUpper(r, HitSlot(r, false, tier0));
      r->upperLocked = 1;
      break;
    case VN_TERUNIT_UPPER_TAKINGMAJORDAMAGE:
      r->upperLocked = 1;
      SetUpper(r, HitSlot(r, true, tier0));
      if (tier0) r->upperLocked = 0;
      break;
    case VN_TERUNIT_UPPER_DEATH:
      // A suit's engineer sets DEATH1 and goes to DEAD. Any other suit goes to DEAD and returns
      // false, so nothing is played this frame.
      r->upperLocked = 1;
      if (vnTERUNIT_GetSuitTier(s.type) == VNTERUNIT_TIER_OTHER) {
        SetUpper(r, VNTERUNIT_SLOT_DEATH1);
      } else if (vnTERUNIT_IsEngineer(s.type)) {
        SetUpper(r, VNTERUNIT_SLOT_DEATH1);
        r->upperState = VN_TERUNIT_UPPER_DEAD;
      } else {
        r->upperState = VN_TERUNIT_UPPER_DEAD;
        return false;
      }
      break;
    case VN_TERUNIT_UPPER_BOUNCELAUNCH:
    case VN_TERUNIT_UPPER_BOUNCETRAVEL:
    case VN_TERUNIT_UPPER_BOUNCELAND:
    case VN_TERUNIT_UPPER_BOUNCEDAMAGE:
    case VN_TERUNIT_UPPER_BOUNCESPLAT:
      SetUpper(r, BounceSlot(state));
      r->upperLocked = 1;
      break;
    case VN_TERUNIT_UPPER_POSSESSED: {
      const int32_t slot = PossessedSlot(r, tier0);
      if (slot >= 0) SetUpper(r, slot);
      r->upperLocked = 1;
      break;
    }
    case VN_TERUNIT_UPPER_CELEBRATE:
      if (!tier0) {
        SetUpper(r, VNTERUNIT_SLOT_CELEBRATE);
        r->upperLocked = 1;
      }
      break;
    case VN_TERUNIT_UPPER_TURRETFIRE:
      // The turret hold does not lock the torso, so this case runs again every frame.
      SetUpper(r, VNTERUNIT_SLOT_TURRETHOLD);
      break;
    case VN_TERUNIT_UPPER_PULLROPE:
      return false;
    case VN_TERUNIT_UPPER_RELOAD:
      if (!tier0) {
        SetUpper(r, VNTERUNIT_SLOT_RELAXEDRELOAD);
        r->upperLocked = 1;
      }
      break;
    case VN_TERUNIT_UPPER_CHANGEWEAPON:
      if (tier0) {
        r->upperLocked = 0;
      } else {
        SetUpper(r, VNTERUNIT_SLOT_CHANGEWEAPON);
        r->upperLocked = 1;
      }
      break;
    case VN_TERUNIT_UPPER_FIRING:
      SetUpper(r, VNTERUNIT_SLOT_FIRE1);
      r->upperLocked = 1;
      // The legs join the fire pose when idle or looking around, and stay unlocked so LowerSwitch
      // reconsiders them next frame.
      if (r->lowerState == VN_TERUNIT_LOWER_IDLE ||
          r->lowerAnim == vnTERUNIT_Anim(r, VNTERUNIT_SLOT_IDLE_LKAROUND)) {
        SetLower(r, VNTERUNIT_SLOT_FIRE1);
        r->lowerLocked = 0;
      }
      break;
    default: {
      const int32_t slot = PoseSlot(state);
      if (slot >= 0) SetUpper(r, slot);
      break;
    }
  }
  return true;
}

// Whether a selection holds what setting the animation on it again would give it.
bool Holds(const SPW_NODESELECTION* sel, const SPW_DOBJECT* model, int32_t anim) {
  // True only when the selection records exactly the arguments SetHalves passes, on this model, at
  // the model's current dwNodeChoices.
  return sel && sel->pSetOn == model && sel->dwSetAt == model->dwNodeChoices &&
         sel->nSetPrimary == anim && sel->nSetOverride == -1 &&
         sel->pfnSetProc == SPW_DefaultNodeProc && sel->dwSetProcValue == 0;
}

// Both halves take their animations. A soldier sets them several times a frame, nearly always
// to what they hold: then, as the selections would, only the finished cross-fade is dropped,
// and the selections' records are not read.
void SetHalves(VNTERUNIT* r, SPW_DOBJECT* model) {
  // The cache hit case: same model, same node choices and same two animations. Only the
  // CROSSFADE_DONE flag is cleared; the two set calls are skipped.
  if (r->halvesOn == model && r->halvesAt == model->dwNodeChoices &&
      r->halvesLower == r->lowerAnim && r->halvesUpper == r->upperAnim) {
    model->fFlags &= ~SPW_DOBJ_CROSSFADE_DONE;
    return;
  }
  SPW_SetNodeListAnimation(model, r->lowerBones, r->lowerAnim, -1, SPW_DefaultNodeProc, 0);
  SPW_SetNodeListAnimation(model, r->upperBones, r->upperAnim, -1, SPW_DefaultNodeProc, 0);
  const bool held =
      Holds(r->lowerBones, model, r->lowerAnim) && Holds(r->upperBones, model, r->upperAnim);
  // halvesOn is left null when either selection did not take the animation as set, so the next
  // call takes the full path again.
  r->halvesOn = held ? model : nullptr;
  r->halvesAt = model->dwNodeChoices;
  r->halvesLower = r->lowerAnim;
  r->halvesUpper = r->upperAnim;
}

}  // namespace

void vnTERUNIT_PlayHalves(VNTERUNIT* r, SPW_DOBJECT* model, float speed) {
  if (!model) return;
  vnTERUNIT_PlaceModel(r, model);
  SetHalves(r, model);
  // The legs play at the caller's speed; the torso gets the same speed unless it holds the fire
  // pose.
  SPW_SetAnimationSpeed(model, r->lowerAnim, speed);
  // The fire pose is held, also when the legs share it.
  const bool holding = r->upperAnim == vnTERUNIT_Anim(r, VNTERUNIT_SLOT_FIRE1);
  SPW_SetAnimationSpeed(model, r->upperAnim, holding ? 0.0f : speed);
}

void vnTERUNIT_ApplyAnimation(SGE_TASK* /*task*/, SPW_DOBJECT* model, VNTERUNIT* record) {
  // A missing record, model or unit does nothing; the model is neither placed nor played.
  if (!record || !model || !record->unit) return;
  SWITCH s{record, model, record->unit->nType};
  s.moved = Displacement(record);
  // modelSpeed is the displacement per frame times the frame rate, in metres per second.
  s.modelSpeed = SPW_VLength(s.moved) * SGE_GetFrameRate();

  bool chosen = MovementOverride(s);
  // Settle is placed first in the || so it always runs and its timer advances, even on a frame
  // when the override already chose.
  chosen = Settle(record) || chosen;
  // The aim angles are zeroed unless the fire pose is held or the sniper view is on.
  if (!FirePoseHeld(record) && !(record->stateFlags & VNTERUNIT_SF_SNIPER_VIEW))
    model->vOverrideAngles = {0.0f, 0.0f, 0.0f};
  // A scripted soldier always runs the lower switch, even when the legs are locked or an animation
  // was already chosen.
  if ((!record->lowerLocked && !chosen) || record->scripted == 1) {
    if (!LowerSwitch(s)) {
      // Pulling a rope plays nothing. The only other false comes from Run, whose idle fallback is
      // played at once, skipping UpperSwitch.
      if (record->lowerState == VN_TERUNIT_LOWER_PULLROPE) return;
      vnTERUNIT_PlayHalves(record, model, s.speed);  // a runner that stopped
      return;
    }
  }
  if (!record->upperLocked || record->scripted == 1) {
    if (!UpperSwitch(s)) return;
  }
  vnTERUNIT_PlayHalves(record, model, s.speed);
}
