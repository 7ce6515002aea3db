// The sniper rifle class: creation, the shot and the messages.
#include "effects/weapons/sniper_internal.h"

#include <cctype>
#include <cstring>
#include <string>

#include "effects/services/effectclass.h"
#include "effects/weapons/hitscan.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

constexpr float kModelRaise = 0.45f;
constexpr int32_t kLoadSound = 753;
constexpr int32_t kShotSounds[2] = {731, 732};
constexpr int32_t kAlternateSounds[2] = {733, 734};
constexpr float kChargePerShot = 1.0f;
constexpr float kSpentRound = 0.001f;
constexpr int32_t kHitClass = 27;
constexpr float kCasingOffset = 0.33f;
constexpr const char* kGrip = "h1";

// The rate is shots a second, turned into the seconds between shots: rate 2 gives 0.5; a rate of 0
// or less gives 0, so there is no wait.
float Interval(const VNSNIPER* self) {
  const float rate = vnUNIT_AttrFloat(self->pUnit, VNWEAPON_ATTR_RATE);
  return rate > 0.0f ? 1.0f / rate : 0.0f;
}

void Create(VNSNIPER* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->nRoundType = VNWEAPON_NO_ROUND;
  self->fZoom = VNSNIPER_ZOOM_MIN;
  self->dwCrossColour = VNSNIPER_CROSS_EMPTY;
  self->adwPulse[0] = VNSNIPER_PULSE_LOW;
  self->adwPulse[1] = VNSNIPER_PULSE_HIGH;
  if (!unit) return;
  // Starting at a full interval lets the first shot go without waiting.
  self->fSinceShot = Interval(self);
  SPW_VECTOR at = create ? create->vPos : unit->vPos;
  at.z += kModelRaise;
  self->pObject = vnWEAPON_CreateModel(unit, VNWEAPON_HAND_SINGLE, &at);
  self->nSightTexture = vnMISSCONT_GetEffectTextureID(VNSNIPER_SIGHT_TEXTURE);
  self->nFrameTexture = vnMISSCONT_GetEffectTextureID(VNSNIPER_FRAME_TEXTURE);
  self->nFlashTexture = vnMISSCONT_GetEffectTextureID(VNSNIPER_FLASH_TEXTURE);
  // bCasings records whether the pool was set up; ShowHit and Frame touch the pool only when it is
  // set.
  self->bCasings = vnShell_InitPool(self->aCasings);
}

void Destroy(VNSNIPER* self) {
  // Gone with its scope up, the rifle still gives the camera its view back.
  if (self->bScopeOn) vnSNIPER_ScopeOff(self);
  vnSNIPER_Untint(self);
  if (self->bCasings || self->aCasings[0].pObject) vnShell_FreePool(self->aCasings);
  self->bCasings = 0;
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
}

float RoundCharge(const VNSNIPER* self) {
  // Without a loaded round the charge is 0, which Fire treats as not ready.
  const VNUNIT* round = vnWEAPON_FirstRound(self->pUnit);
  return round ? vnUNIT_AttrFloat(round, VNAMMO_ATTR_AMOUNT) : 0.0f;
}

// A shot takes one from the round; a spent round goes, and the next is loaded if none is.
void Spend(VNSNIPER* self) {
  if (VNUNIT* round = vnWEAPON_FirstRound(self->pUnit)) {
    self->nRoundType = round->nType;
    // A round with charge 2 drops to 1 and stays; at 1 it drops to 0, which is at or below
    // kSpentRound, so it is removed. The small margin absorbs float residue.
    const float left = vnUNIT_AttrFloat(round, VNAMMO_ATTR_AMOUNT) - kChargePerShot;
    vnUNIT_SetAttrFloat(round, VNAMMO_ATTR_AMOUNT, left);
    if (left <= kSpentRound) {
      // Unlinked before it is destroyed, so the weapon's round list never holds a freed record.
      SGE_ListUnlink(&round->link);
      vnUNITMAN_DestroyUnit(round);
    }
  }
  // This sends SGM_WEAPON_LOAD_ROUND back to this rifle's own controller, which loads the next
  // round when none is loaded.
  vnWEAPON_CheckRound(self->pUnit);
}

bool IsHead(const char* node) {
  if (!node) return false;
  // The name is cut at SPW_NODE_NAME_SIZE in case it has no terminator inside that size. The match
  // ignores case, so any node whose name contains "Head" in any case counts.
  std::string name(node, strnlen(node, SPW_NODE_NAME_SIZE));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("head") != std::string::npos;
}

// A head hit deals three times the weapon's damage for this shot only.
void Damage(VNSNIPER* self, VNUNIT* target, SPW_VECTOR hit, const SPW_VECTOR& axis, bool head) {
  VNUNIT* weapon = self->pUnit;
  // The weapon's own health and armour attributes are multiplied for the strike and then set back:
  // health 40 becomes 120 on a head hit and 40 again afterwards.
  const float health = vnUNIT_AttrFloat(weapon, VN_ATTR_HEALTH);
  const float armour = vnUNIT_AttrFloat(weapon, VN_ATTR_ARMOUR);
  const float factor = head ? VNSNIPER_HEAD_FACTOR : 1.0f;
  vnUNIT_SetAttrFloat(weapon, VN_ATTR_HEALTH, health * factor);
  vnUNIT_SetAttrFloat(weapon, VN_ATTR_ARMOUR, armour * factor);
  vnHITSCAN_Strike(weapon, target, hit, axis);
  vnUNIT_SetAttrFloat(weapon, VN_ATTR_HEALTH, health);
  vnUNIT_SetAttrFloat(weapon, VN_ATTR_ARMOUR, armour);
}

void ShowHit(VNSNIPER* self, const SPW_VECTOR& hit, const SPW_VECTOR& muzzle, const SPW_VECTOR& axis) {
  if (SPW_SCENE* scene = vnMISSCONT_GetScene()) {
    const SPW_SPRITEPLACE place{hit.x, hit.y, hit.z, 0.0f, {0.0f, 0.0f}, 1.0f};
    SPW_CreateSprite(scene, vnEFFECT_GetClass(kHitClass), &place, 1.0f, 1.0f, 1.0f, nullptr,
                     VNHITSCAN_SPRITE_FLAGS);
  }
  if (!self->bCasings) return;
  // The aiming axis is turned a quarter turn in the horizontal plane. An axis (1,0,z) gives the
  // side (0,1,0), so the casing appears 0.33 to that side of the muzzle.
  SPW_VECTOR side{-axis.y, axis.x, 0.0f};
  SPW_VecNormalise(&side);
  VNSHELL_EJECT e{};
  e.vAt = {muzzle.x + kCasingOffset * side.x, muzzle.y + kCasingOffset * side.y, muzzle.z};
  e.fDirX = axis.x;
  e.fDirY = axis.y;
  vnShell_Eject(self->aCasings, &e);
}

// The holder's totals count the shot as the other guns' shots count.
void CountShot(const VNSNIPER* self, bool hit) {
  VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder || !holder->pController) return;
  VNWEAPON_CREDIT credit{};
  (hit ? credit.nHits : credit.nMisses) = 1;
  SGE_Send(holder->pController, SGM_WEAPON_CREDIT_KILL, SGE_PtrParam(&credit), 0);
}

int32_t Fire(VNSNIPER* self, SGE_PARAM alternate) {
  // With rate 2, a fSinceShot of 0.3 is under the 0.5 interval and the shot is refused. An empty
  // or absent round is refused the same way.
  if (self->fSinceShot < Interval(self) || !(RoundCharge(self) > 0.0f)) return VNWEAPON_NOT_READY;
  SPW_VECTOR muzzle{}, axis{}, hit{};
  VNUNIT* unit = nullptr;
  const char* node = nullptr;
  const int32_t traced = vnSNIPER_Trace(self, &muzzle, &axis, &hit, &unit, &node);
  // -1 means the muzzle node could not be found.
  if (traced < 0) return VNWEAPON_CANNOT_FIRE;
  // A wall or the ground before any unit: nothing is fired.
  if (traced == 1) return VNWEAPON_BLOCKED;
  const int32_t* sounds = alternate ? kAlternateSounds : kShotSounds;
  const float at[3] = {muzzle.x, muzzle.y, muzzle.z};
  // One of the pair's two sounds is chosen at random for each shot.
  vnSOUND_PlayEffect(sounds[PLAT_Rand() % 2], at);
  // A shot that goes out with nothing hit (traced 0) still restarts the timer, spends charge and
  // counts as a miss.
  self->fSinceShot = 0.0f;
  Spend(self);
  const bool hitUnit = traced == 2 && unit;
  CountShot(self, hitUnit);
  if (!hitUnit) return VNWEAPON_FIRED;
  Damage(self, unit, hit, axis, IsHead(node));
  ShowHit(self, hit, muzzle, axis);
  return VNWEAPON_FIRED;
}

// The weapon hangs by its grip on the holder's hand and shows; taken off, it hides.
void Attach(VNSNIPER* self, SGE_PARAM hand) {
  vnWEAPON_AttachModel(self->pUnit, self->pObject, hand, kGrip, kGrip);
  // Attaching also clears the hidden flag that Detach sets.
  if (self->pObject) self->pObject->fFlags &= ~SPW_DOBJ_HIDDEN;
}

void Detach(VNSNIPER* self) {
  if (!self->pObject) return;
  SPW_DetachObject(self->pObject);
  self->pObject->fFlags |= SPW_DOBJ_HIDDEN;
}

void Frame(VNSNIPER* self) {
  // The time since the last shot grows each update, and Fire compares it with Interval.
  self->fSinceShot += SGE_GetFrameTime();
  if (self->bCasings) vnShell_UpdatePool(self->aCasings);
  if (self->bScopeOn) vnSNIPER_ScopeStep(self);
}

void Scope(VNSNIPER* self, SGE_TASK* task, SGE_PARAM on, SGE_PARAM toggle) {
  // A non-zero toggle wins over p1: it flips the scope's current state.
  const bool up = toggle ? !self->bScopeOn : on != 0;
  if (up)
    vnSNIPER_ScopeOn(self, task);
  else
    vnSNIPER_ScopeOff(self);
}

// A null unit stores 0, which clears the forced target.
void ForceTarget(VNSNIPER* self, const VNUNIT* unit) { self->dwForcedId = unit ? unit->dwId : 0; }

SGE_RESULT Answer(VNSNIPER* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) {
    Create(self, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return 0;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_DRAW: vnSNIPER_DrawOverlay(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: Frame(self); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pObject);
    case SGM_WEAPON_LOAD_ROUND:
      // The answer is the round the shared loader returns, as a pointer.
      return SGE_PtrResult(vnWEAPON_LoadRoundWithSound(self->pUnit, self->pObject, p1, kLoadSound));
    case SGM_WEAPON_GET_ROUND_TYPE: return self->nRoundType;
    case SGM_WEAPON_ATTACH: Attach(self, p1); return 0;
    case SGM_WEAPON_DETACH: Detach(self); return 0;
    case SGM_WEAPON_HAS_AMMO: return vnWEAPON_HasAmmo(self->pUnit);
    case SGM_SNIPER_ZOOM_STEP: vnSNIPER_ZoomStep(self, p1, p2); return 0;
    case SGM_SNIPER_SCOPE: Scope(self, task, p1, p2); return 0;
    case SGM_SNIPER_FIRE: return Fire(self, p1);
    case SGM_SNIPER_FORCE_TARGET: ForceTarget(self, SGE_ParamPtr<const VNUNIT>(p1)); return 0;
    // The answer points into this rifle's own record, so it is valid only as long as the rifle's
    // task lives.
    case SGM_SNIPER_ZOOM: return SGE_PtrResult(&self->fZoom);
    default: return 0;  // the fire messages included: shots come only through SGM_SNIPER_FIRE
  }
}

}  // namespace

SGE_RESULT vnWEAPON_CheckRound(VNUNIT* weapon) {
  // Without a weapon or a controller nothing is sent, and the answer is 0.
  return weapon && weapon->pController ? SGE_Send(weapon->pController, SGM_WEAPON_LOAD_ROUND, 0, 0) : 0;
}

SGE_RESULT vnSNIPER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNSNIPER, Answer>(task, data, msg, p1, p2);
}

int32_t vnWEAPON_RegisterSniper() { return vnUNITMAN_RegisterClass(VNSNIPER_CLASSROW); }
