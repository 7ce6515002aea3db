// The hit-scan gun classes: creation, the shot and the messages.
#include "effects/weapons/hitscan.h"

#include <cstring>

#include "effects/weapons/hitscanclass.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/mission/effecttexture.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// The smoke timer never banks more than one puff: a shot after a pause makes one puff at most.
constexpr float kSmokeCap = 0.3f;

// The flash texture of the revolver, the smart rifle and the shotgun rows below.
constexpr const char* kMuzzleFlash = "sprites/effects/muzzlf03.ppm";
// All zero, so its fPeriod of 0 means the class makes no smoke.
constexpr VNHITSCAN_SMOKE kNoSmoke{};
// Every 0.1 seconds a puff raised 0.3, width 0.1 plus 0.3 per R, height 0.2 plus 0.4 per R, in the
// field order of VNHITSCAN_SMOKE.
constexpr VNHITSCAN_SMOKE kRifleSmoke{0.1f, 0.3f, 0.1f, 0.3f, 0.2f, 0.4f};

// One row per type id, in VNHITSCAN_CLASS field order; for example the light rifle row sets
// bRateIsInterval and bChargePerSecond and draws a beam with no light, the revolver keeps its
// round and loads its own model, and only the shotgun has casings, lifted pushes and hit sprites
// kept for 3 seconds.
constexpr VNHITSCAN_CLASS kClasses[] = {
    {VNTT_WEAPON_CHAINCANNON, 1.5f, VNWEAPON_HOLD_HEAVY, "h3", "h4", nullptr, VNHITSCAN_SOUND::Loop,
     {707, 708}, 752, false, false, false, "sprites/effects/muzzlf02.ppm", true, false, 4.0f, 0.1f, 22,
     VNHITSCAN_KEEP::None, 0.0f, {kSmokeCap, 1.0f, 0.2f, 0.7f, 0.3f, 0.9f}, false, false},
    {VNTT_WEAPON_LIGHTRIFLE, 1.25f, VNWEAPON_HOLD_LIGHT, "h1", "h1", nullptr, VNHITSCAN_SOUND::Held,
     {725, 725}, -1, true, false, true, "sprites/effects/fx_02.ppm", false, true, 0.0f, 0.15f, 23,
     VNHITSCAN_KEEP::Frames, 0.0f, kNoSmoke, false, false},
    {VNTT_WEAPON_REVOLVER, 1.0f, VNWEAPON_HOLD_LIGHT, "h1", "h1", "Export/Pows/h1_wrevolverm.pow",
     VNHITSCAN_SOUND::PerShot, {709, 709}, -1, false, true, false, kMuzzleFlash, false, false, 3.0f,
     0.15f, 22, VNHITSCAN_KEEP::None, 0.0f, kNoSmoke, false, false},
    {VNTT_WEAPON_SMARTRIFLE, 1.5f, VNWEAPON_HOLD_LIGHT, "h1", "h1", nullptr,
     VNHITSCAN_SOUND::LoopByTarget, {718, 722}, 753, false, false, false, kMuzzleFlash, false, false,
     4.0f, 0.15f, 24, VNHITSCAN_KEEP::Frames, 0.0f, kRifleSmoke, true, false},
    {VNTT_WEAPON_SHOTGUN, 1.5f, VNWEAPON_HOLD_LIGHT, "h1", "h1", nullptr, VNHITSCAN_SOUND::PerShot,
     {710, 712}, 754, false, false, false, kMuzzleFlash, false, false, 3.0f, 0.15f, 22,
     VNHITSCAN_KEEP::Seconds, 3.0f, kRifleSmoke, true, true},
};

// The model is placed this far above the creation position.
constexpr float kModelRaise = 0.45f;
// The line of fire starts this far behind the muzzle, so that a wall at the muzzle blocks it.
constexpr float kLineBack = 0.5f;
// A flat shotgun push is lifted so that the target is thrown up as well as back.
constexpr float kFlatPush = 0.3f;

// A linear search; a type id missing from the table gives null, and the gun then has no model and
// Answer ignores every message after creation.
const VNHITSCAN_CLASS* ClassOf(int32_t typeId) {
  for (const VNHITSCAN_CLASS& c : kClasses)
    if (c.nTypeId == typeId) return &c;
  return nullptr;
}

// The seconds between shots: the rate attribute itself when the class stores an interval, else its
// inverse, so a rate of 5 gives 0.2; a rate of 0 or below gives 0.
float Interval(const VNHITSCAN* self) {
  const float rate = vnUNIT_AttrFloat(self->pUnit, VNWEAPON_ATTR_RATE);
  if (self->pClass->bRateIsInterval) return rate;
  return rate > 0.0f ? 1.0f / rate : 0.0f;
}

void Create(VNHITSCAN* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  // The memset comes first, so the -1 sentinels below must be set after it, and they are set even
  // when creation stops early.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->pClass = ClassOf(task->nTypeId);
  self->nRoundType = VNWEAPON_NO_ROUND;
  self->nLocator = -1;
  self->nMuzzleNode = -1;
  self->loop.nChannel = -1;
  if (!unit || !self->pClass) return;
  // The timer starts one interval in, so the first fire check finds a shot ready.
  self->fSinceShot = Interval(self);
  SPW_VECTOR at = create ? create->vPos : unit->vPos;
  at.z += kModelRaise;
  if (self->pClass->pszModel) {
    const SPW_TRANSFORM place{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
    self->pObject = vnUNIT_CreateObject(unit, self->pClass->pszModel, 1.0f, &place);
  } else {
    // Without a class model the holder's model is made for the hand this gun takes in a pair.
    self->pObject = vnWEAPON_CreateModel(unit, vnHITSCAN_HandOf(unit, create), &at);
  }
  self->nFlashTexture = vnMISSCONT_GetEffectTextureID(self->pClass->pszFlash);
  // bCasings records only whether the pool was made.
  if (self->pClass->bCasings) self->bCasings = vnShell_InitPool(self->aCasings);
}

void Destroy(VNHITSCAN* self) {
  vnHITSCAN_FreeEffects(self);
  // The pool is freed if it was made or if its first slot still holds an object.
  if (self->bCasings || self->aCasings[0].pObject) vnShell_FreePool(self->aCasings);
  self->bCasings = 0;
  vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
}

// The shot pays: the round's charge takes the class's share, unless the class never spends.
void Spend(VNHITSCAN* self) {
  // The revolver row keeps its round, so its shots cost nothing.
  if (self->pClass->bKeepsRound) return;
  float charge = vnUNIT_AttrFloat(self->pUnit, VNWEAPON_ATTR_SHOT_CHARGE);
  // For the light rifle the charge scales with the frame time: a charge of 2 over a 0.05 second
  // frame takes 0.1.
  if (self->pClass->bChargePerSecond) charge *= SGE_GetFrameTime();
  vnWEAPON_UseRoundCharge(self->pUnit, charge);
}

// Keeps the shot for the flash, the hit point a little off at random.
void KeepShot(VNHITSCAN* self, const SPW_VECTOR& muzzle, const SPW_VECTOR& aim) {
  const float j = self->pClass->fJitter;
  self->flash.vMuzzle = muzzle;
  self->flash.vHit = aim;
  // The roll picks how many axes get the jitter through the fallthrough: 3 moves x, y and z, 2
  // moves y and z, 1 moves z alone, 0 none; with jitter 0.15 a roll of 2 moves the hit by (0,
  // 0.15, 0.15).
  switch (PLAT_Rand() % 4) {
    case 3: self->flash.vHit.x += j; [[fallthrough]];
    case 2: self->flash.vHit.y += j; [[fallthrough]];
    case 1: self->flash.vHit.z += j; break;
    default: break;
  }
}

SPW_VECTOR PushOf(const VNHITSCAN* self, const SPW_VECTOR& axis) {
  SPW_VECTOR push = axis;
  // Only for the shotgun row: an axis of (1, 0, 0) gets z set to 0.5, then is normalised to about
  // (0.894, 0, 0.447).
  if (self->pClass->bLiftPush && push.z < kFlatPush) {
    push.z = (push.x + push.y) * 0.5f;
    SPW_VecNormalise(&push);
  }
  return push;
}

// A gun whose shot is ready and whose effects are at rest has nothing to do in a frame: its shot
// timer would only grow past the interval it has passed. Its unit leaves the frame updates until
// the next shot, which most guns held but not in hand never fire.
void Step(VNHITSCAN* self) {
  // The last test stops a unit already off the updates from being taken off again.
  if (!vnHITSCAN_StepEffects(self) || self->fSinceShot < Interval(self) ||
      !(self->pUnit->dwFlags & VNUNIT_F_UPDATE))
    return;
  vnUNIT_SetFlags(self->pUnit, 0, VNUNIT_F_UPDATE);
  self->bResting = 1;
}

void Wake(VNHITSCAN* self) {
  // Only a resting gun put itself off the updates, so only it puts the unit back on them after a
  // shot.
  if (!self->bResting) return;
  vnUNIT_SetFlags(self->pUnit, VNUNIT_F_UPDATE, 0);
  self->bResting = 0;
}

int32_t Fire(VNHITSCAN* self, SGE_TASK* task, VNUNIT* target, SGE_PARAM locator) {
  SPW_VECTOR muzzle{}, axis{};
  VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  // With no target, no muzzle found on the model or no holder the check never runs and nothing is
  // spent.
  if (!target || !vnWEAPON_GetMuzzleKept(self->pObject, &self->nMuzzleNode, &muzzle, &axis) || !holder)
    return VNWEAPON_CANNOT_FIRE;
  // The caller's locator is taken as given; the aim-point call may change it through the pointer.
  self->nLocator = static_cast<int32_t>(locator);
  SPW_VECTOR aim{};
  vnWEAPON_TakeAimPoint(target, &self->nLocator, &aim);
  SPW_VECTOR dir = SPW_VSub(aim, muzzle);
  // The normalise returns the length, which is the range the fire check tests.
  const float distance = SPW_VecNormalise(&dir);
  const SPW_VECTOR lineStart = SPW_VSub(muzzle, SPW_VScale(axis, kLineBack));
  SPW_VECTOR block{};
  VNUNIT* round = nullptr;
  const int32_t reasons = vnWEAPON_CheckFire(
      distance, &dir, self->pUnit, &self->nRoundType, &round, &lineStart, &axis, &block, target,
      self->fSinceShot, Interval(self),
      vnWEAPON_InPair(self->pUnit) ? VNWEAPON_CONE_PAIR : VNWEAPON_CONE_10_DEGREES,
      self->pClass->fMinRange, vnUNIT_AttrFloat(holder, VNWEAPON_ATTR_ACCURACY), holder);
  // A missed roll still costs the round; nothing shows.
  if (reasons == VNWEAPON_MISSED) Spend(self);
  // Any other non-zero reason leaves the round, the timer and the effects untouched.
  if (reasons) return reasons;
  Spend(self);
  self->fSinceShot = 0.0f;
  Wake(self);
  KeepShot(self, muzzle, aim);
  // The target id is set before the effects so that a hit sprite made for this shot follows this
  // target.
  self->hit.dwTargetId = target->dwId;
  vnHITSCAN_ShowShot(self, task, aim);
  vnHITSCAN_Strike(self->pUnit, target, aim, PushOf(self, axis));
  vnHITSCAN_SoundShot(self, task, target);
  return VNWEAPON_FIRED;
}

void Draw(VNHITSCAN* self, const VNFX_ATTACHNODE* node) {
  // Only this gun's own attachment draws its flash; for any node the attachment and light are let
  // go afterwards, so each shot's flash shows for one draw.
  if (self->flash.pAttach && node == self->flash.pAttach) {
    vnHITSCAN_DrawFlash(self, node);
    if (self->hit.bNewBurst) vnHITSCAN_MakeHitSprite(self);
    // Cleared so the light rifle makes one hit sprite per shot.
    self->hit.bNewBurst = 0;
  }
  vnFX_AttachNodeRelease(self->flash.pAttach);
  self->flash.pAttach = nullptr;
  if (self->flash.pLight) SPW_FreeLight(self->flash.pLight);
  self->flash.pLight = nullptr;
}

int32_t HasAmmo(const VNHITSCAN* self) {
  // A class that keeps its round always reports ammunition.
  return self->pClass->bKeepsRound ? 1 : vnWEAPON_HasAmmo(self->pUnit);
}

SGE_RESULT Answer(VNHITSCAN* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Creation is answered before the guard because pUnit and pClass stay null until Create sets
  // them.
  if (msg == SGM_TASK_CREATE) {
    Create(self, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return 0;
  }
  if (!self->pUnit || !self->pClass) return 0;
  switch (msg) {
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: Step(self); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pObject);
    case SGM_WEAPON_FIRE: return Fire(self, task, SGE_ParamPtr<VNUNIT>(p1), p2);
    // Always in range here; the range test is left to the fire check.
    case SGM_WEAPON_IN_RANGE: return VNWEAPON_FIRED;
    case SGM_WEAPON_GET_HOLD_KIND: return self->pClass->nHoldKind;
    case SGM_WEAPON_GET_ROUND_TYPE: return self->nRoundType;
    case SGM_WEAPON_HAS_AMMO: return HasAmmo(self);
    case SGM_SOUND_FINISHED: vnHITSCAN_SoundFinished(self, task); return 0;
    default:
      // The loading, attaching and detaching messages, and 0 for any other.
      return vnHITSCAN_ModelMessage(self->pUnit, self->pObject, msg, p1, self->pClass->nLoadSound,
                                    self->pClass->pszLocator, self->pClass->pszPairLocator);
  }
}

}  // namespace

SGE_RESULT vnHITSCAN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNHITSCAN, Answer>(task, data, msg, p1, p2);
}

int32_t vnHITSCAN_HandOf(const VNUNIT* weapon, const VNUNIT_CREATE* create) {
  // Outside a pair, or with no creation record, the gun is single; in a pair any variant other
  // than right counts as left.
  if (!vnWEAPON_InPair(weapon) || !create) return VNWEAPON_HAND_SINGLE;
  return create->nVariant == VNWEAPON_HAND_RIGHT ? VNWEAPON_HAND_RIGHT : VNWEAPON_HAND_LEFT;
}

void vnHITSCAN_Strike(VNUNIT* weapon, VNUNIT* target, SPW_VECTOR at, SPW_VECTOR push) {
  // The id and type are read before the damage, which may kill the target; the kill is credited
  // only when the target was alive before and dead after, else a null target goes to the credit
  // call.
  const uint32_t targetId = target->dwId;
  const int32_t targetType = target->nType;
  const bool wasAlive = !vnUNIT_IsDead(targetId);
  vnInflictDamage(weapon, target, 0.0f, &at, &push, nullptr);
  const bool killed = wasAlive && vnUNIT_IsDead(targetId);
  vnWEAPON_CreditKill(weapon, killed ? target : nullptr, weapon->nType, targetType,
                      VNWEAPON_CREDIT_HOLDER);
}

SGE_RESULT vnHITSCAN_ModelMessage(VNUNIT* weapon, SPW_DOBJECT* model, int32_t msg, SGE_PARAM p1,
                                  int32_t loadSound, const char* locator, const char* pairLocator) {
  switch (msg) {
    case SGM_WEAPON_LOAD_ROUND:
      // The loaded round comes back as a pointer result, 0 when none.
      return SGE_PtrResult(vnWEAPON_LoadRoundWithSound(weapon, model, p1, loadSound));
    case SGM_WEAPON_ATTACH: vnWEAPON_AttachModel(weapon, model, p1, locator, pairLocator); return 0;
    case SGM_WEAPON_DETACH: if (model) SPW_DetachObject(model); return 0;
    default: return 0;
  }
}

// The result of the unit manager's registration is returned as it stands.
int32_t vnWEAPON_RegisterShotgun() { return vnUNITMAN_RegisterClass(VNHITSCAN_SHOTGUN_CLASSROW); }
