// A suit under fire and its weapons: tiers 0 and 1 die when their armour is gone, a suit hit in
// flight tumbles, and a tier-0 suit carries one double weapon.
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/suit_internal.h"
#include "terran/weapons.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// A suit shot down in flight falls hard.
constexpr float kTumbleDrop = -100.0f;
constexpr uint32_t kDeathVoice = 16;

// The mission hears of the death, the lights go out and the body fades back in; the death state
// is the caller's. The class's own step runs before it, while the suit still counts as alive.
void DeathCleanUp(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task) {
  VNINFANTRY* self = &suit->infantry;
  VNTERUNIT* s = &self->soldier;
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, static_cast<SGE_PARAM>(s->unit->dwId),
                        0);
  vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kDeathVoice);
  vnFX_LightSwitch(&self->helmetLights, 0, nullptr, nullptr);
  if (cls->beforeDeath) cls->beforeDeath(task, suit);
  vnSUIT_Shadow(suit, 0);
  vnTERUNIT_FadeIn(s);
  s->treating = 0;
  s->unit->dwFlags &= ~VNUNIT_F_SELECTED;
  s->bodyFlags |= VNTERUNIT_BF_DEAD;
}

void BothStates(VNTERUNIT* s, int32_t state) {
  s->lowerState = s->upperState = state;
  s->upperLocked = s->lowerLocked = 0;
}

// Killed while already reeling from a hit: down where it stands.
void DieHurt(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task) {
  VNTERUNIT* s = &suit->infantry.soldier;
  DeathCleanUp(cls, suit, task);
  BothStates(s, VN_TERUNIT_LOWER_DEATH);
  vnTERUNIT_StopMover(s, 0);
  if (vnTERUNIT_GetSuitTier(s->unit->nType) != VNTERUNIT_TIER_OTHER && s->model)
    vnTERUNIT_ApplyAnimation(task, s->model, s);
}

// Killed otherwise: a suit in flight tumbles out of the sky, any other goes down.
void Die(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, const VNDAMAGE* damage) {
  VNTERUNIT* s = &suit->infantry.soldier;
  DeathCleanUp(cls, suit, task);
  if (vnTERUNIT_HasJumpJets(s->unit->nType) && vnTERUNIT_IsBouncing(s)) {
    BothStates(s, VN_TERUNIT_LOWER_BOUNCEDAMAGE);
    SPW_VECTOR push = damage->vImpulse;
    push.z = kTumbleDrop;
    vnTERUNIT_SendSelf(s, SGM_TERUNIT_PUSH, SGE_PtrParam(&push), 1);
  } else {
    BothStates(s, VN_TERUNIT_LOWER_DEATH);
    vnTERUNIT_StopMover(s, 0);
  }
}

// A hit the suit survives: a reaction on the ground when the damage asks for one.
void React(VNTERUNIT* s, const VNDAMAGE* damage) {
  const bool reacts = vnINFANTRY_HitReacts(damage) && !vnTERUNIT_IsBouncing(s);
  if (reacts) {
    const bool major = !vnTERUNIT_IsTier0Suit(s->unit->nType) && damage->fHealth < VNINFANTRY_MAJOR_HIT;
    s->lowerState = s->upperState =
        major ? VN_TERUNIT_LOWER_TAKINGMAJORDAMAGE : VN_TERUNIT_LOWER_TAKINGDAMAGE;
  }
  s->upperLocked = s->lowerLocked = 0;
  if (reacts) vnTERUNIT_StopMover(s, 0);
}

}  // namespace

void vnSUIT_Damaged(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, const VNDAMAGE* damage) {
  VNTERUNIT* s = &suit->infantry.soldier;
  s->wasHit = 1;
  const bool hurting = s->lowerState == VN_TERUNIT_LOWER_TAKINGDAMAGE ||
                       s->lowerState == VN_TERUNIT_LOWER_TAKINGMAJORDAMAGE;
  if (hurting && damage) {
    if (damage->nFlag == 1) SGE_Send(task, SGM_TERUNIT_PUSH, SGE_PtrParam(&damage->vImpulse), 0);
    if (!vnSUIT_IsAlive(s)) DieHurt(cls, suit, task);
  } else if (!vnINFANTRY_InHitState(s) && damage) {
    vnINFANTRY_NoteHit(s, task, damage);
    if (vnSUIT_IsAlive(s))
      React(s, damage);
    else
      Die(cls, suit, task, damage);
    if (s->model) vnTERUNIT_ApplyAnimation(task, s->model, s);
    vnTERUNIT_DamageVoice(s, damage);
  }
  if (!vnINFANTRY_InHitState(s)) vnINFANTRY_PutAwayHeavyWeapon(s);
}

VNUNIT* vnSUIT_GiveWeapon(VNSUIT* suit, int32_t type) {
  VNTERUNIT* s = &suit->infantry.soldier;
  VNUNIT* unit = s->unit;
  const bool paired = vnTERUNIT_IsTier0Suit(unit->nType) && !vnTERUNIT_IsEngineer(unit->nType);
  if (paired && s->doubleWeaponId >= 0) return nullptr;
  // The guns of a pair are drawn in the pair's own variant; a single weapon needs a hand for it.
  if (!paired && !vnWEAPON_HandFits(unit->nType, type)) return nullptr;
  VNUNIT_CREATE create{};
  create.nType = paired ? VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE : type;
  create.dwPlayer = unit->dwPlayer;
  create.pTargetList = &unit->aChildren[VNUNIT_CHILD_WEAPONS];
  create.pParent = unit;
  create.nBinding = 1;
  create.vDir = {0.0f, 1.0f, 0.0f};
  create.nVariant = paired ? type : 0;  // the double weapon's guns
  VNUNIT* weapon = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!weapon) return nullptr;
  if (vnWEAPON_ClaimPrimary(s, weapon->nType, static_cast<int32_t>(weapon->dwId)))
    vnTERUNIT_SelectItem(s, static_cast<int32_t>(weapon->dwId), 0);
  vnTERUNIT_RefillWeapon(unit->pController, s, weapon->nType);
  vnTERUNIT_ReloadHeldWeapon(unit, weapon->nType);
  return weapon;
}
