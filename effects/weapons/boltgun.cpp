// The bolt gun classes: creation, the shot and the messages.
#include "effects/weapons/boltgun.h"

#include <cstring>

#include "effects/weapons/boltgunclass.h"
#include "effects/weapons/hitscan.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOrange = 0xFFFF4020u;
constexpr const char* kPlasmaBolt = "sprites/effects/plasmaair.ppm";
constexpr const char* kPlasmaBoltUpgraded = "sprites/effects/airexplosionred.ppm";
constexpr const char* kFlash = "sprites/effects/muzzlf03.ppm";

// One row per bolt gun type, looked up by ClassOf through the task's type id, with fields in
// VNBOLTGUN_CLASS order. The plasma cannon and plasma gun share speed, textures, sheet and
// colours. They differ in the wider pair cone, their sounds and their pair locator. Only the light
// cannon starts its line of fire behind the muzzle.
constexpr VNBOLTGUN_CLASS kClasses[] = {
    {VNTT_WEAPON_LIGHTCANNON, 30.0f, true, true, 0xff8800ffu, {716, 717}, 748,
     "sprites/effects/lightcannon.ppm", "sprites/effects/lightcannon.ppm", VNBOLTGUN_SHEET::Strip,
     "h3", "h4", VNWEAPON_HOLD_HEAVY, {kWhite, kWhite}, {kOrange, kOrange}},
    {VNTT_WEAPON_PLASMACANNON, 40.0f, true, false, 0xff6464ffu, {729, 730}, 750, kPlasmaBolt,
     kPlasmaBoltUpgraded, VNBOLTGUN_SHEET::Grid, "h1", "h4", VNWEAPON_HOLD_LIGHT,
     {kWhite, 0xff4050ffu}, {kOrange, kWhite}},
    {VNTT_WEAPON_PLASMAGUN, 40.0f, false, false, 0xff6464ffu, {727, 728}, 751, kPlasmaBolt,
     kPlasmaBoltUpgraded, VNBOLTGUN_SHEET::Grid, "h1", "h1", VNWEAPON_HOLD_LIGHT,
     {kWhite, 0xff4050ffu}, {kOrange, kWhite}},
};

// The model is created this far above the create position, or above the unit's position when there
// is no create record.
constexpr float kModelRaise = 0.45f;
constexpr float kMinRange = 1.5f;
// The light cannon's line of fire starts this far behind the muzzle, so that a wall at the
// muzzle blocks it.
constexpr float kLineBack = 0.5f;
// Light radius and value are passed unchanged to SPW_CreateLight for each bolt. kLightValue holds
// the unsigned bit pattern of -120.
constexpr float kLightRadius = 7.0f;
constexpr uint32_t kLightValue = static_cast<uint32_t>(-120);

// Linear search of kClasses. A type missing from the table gives null, and Answer then ignores
// every message after create.
const VNBOLTGUN_CLASS* ClassOf(int32_t typeId) {
  for (const VNBOLTGUN_CLASS& c : kClasses)
    if (c.nTypeId == typeId) return &c;
  return nullptr;
}

// Seconds between shots, taken from the unit's rate attribute. A rate of 2 gives 0.5 seconds; a
// zero or negative rate gives 0.
float Interval(const VNBOLTGUN* self) {
  const float rate = vnUNIT_AttrFloat(self->pUnit, VNWEAPON_ATTR_RATE);
  return rate > 0.0f ? 1.0f / rate : 0.0f;
}

// Zeroing the whole record first leaves every pointer null and every bolt inactive. Without a unit
// or a class the gun stays inert, because Answer's guard then drops all later messages.
void Create(VNBOLTGUN* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->pClass = ClassOf(task->nTypeId);
  self->nRoundType = VNWEAPON_NO_ROUND;
  for (VNBOLT& bolt : self->aBolts) bolt.nLocator = -1;
  if (!unit || !self->pClass) return;
  const VNBOLTGUN_CLASS* c = self->pClass;
  self->fSinceShot = Interval(self);
  // The upgraded flag picks both the colour pair and the bolt texture.
  const bool upgraded = vnWEAPON_IsMarkOne(unit->nType) != 0;
  std::memcpy(self->adwColour, upgraded ? c->adwUpgradedColours : c->adwColours, sizeof self->adwColour);
  // The create record may be null; the unit's own position is used then.
  SPW_VECTOR at = create ? create->vPos : unit->vPos;
  at.z += kModelRaise;
  self->pObject = vnWEAPON_CreateModel(unit, vnHITSCAN_HandOf(unit, create), &at);
  self->nBoltTexture = vnMISSCONT_GetEffectTextureID(upgraded ? c->pszBoltUpgraded : c->pszBolt);
  self->nFlashTexture = vnMISSCONT_GetEffectTextureID(kFlash);
}

// Every slot is ended, not just the flying ones, so any light a slot still holds is freed. The
// attach node and the unit's objects go next.
void Destroy(VNBOLTGUN* self) {
  for (VNBOLT& bolt : self->aBolts) vnBOLTGUN_EndBolt(&bolt);
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
}

// Gives null when all five bolts fly, and Fire reports that as not ready before it checks anything
// else.
VNBOLT* FreeSlot(VNBOLTGUN* self) {
  for (VNBOLT& bolt : self->aBolts)
    if (!bolt.bActive) return &bolt;
  return nullptr;
}

// The caller has already checked that target is non-null. The first bolt takes an attach node,
// which stays while any bolt flies; vnBOLTGUN_Draw releases it once none do. A slot keeps an
// existing light, and a new one is made only when a scene exists.
void Launch(VNBOLTGUN* self, SGE_TASK* task, VNBOLT* bolt, const VNUNIT* target, int32_t locator,
            const SPW_VECTOR& muzzle, const SPW_VECTOR& aim, const SPW_VECTOR& dir, float distance) {
  bolt->bActive = 1;
  bolt->bFirstFrame = 1;
  bolt->dwTargetId = target->dwId;
  bolt->nLocator = locator;
  bolt->vStart = muzzle;
  bolt->vEnd = aim;
  bolt->vPush = dir;
  bolt->fDistance = distance;
  bolt->fTravelled = 0.0f;
  bolt->nFrame = 0;
  if (!self->pAttach) self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, 0);
  if (!bolt->pLight && vnMISSCONT_GetScene())
    bolt->pLight = SPW_CreateLight(vnMISSCONT_GetScene(), &muzzle, kLightRadius,
                                   self->pClass->dwLightColour, kLightValue, 0);
  const int32_t* sounds = self->pClass->anFireSounds;
  const float at[3] = {muzzle.x, muzzle.y, muzzle.z};
  // One of the class's two fire sounds is picked by the parity of a random number.
  vnSOUND_PlayEffect(PLAT_Rand() % 2 == 0 ? sounds[1] : sounds[0], at);
}

// The checks run in this order: a free slot, then the target, muzzle and holder, then the fire
// check. The fire check records the round type through nRoundType and returns 0 when the shot may
// go.
int32_t Fire(VNBOLTGUN* self, SGE_TASK* task, VNUNIT* target, SGE_PARAM locatorParam) {
  VNBOLT* bolt = FreeSlot(self);
  if (!bolt) return VNWEAPON_NOT_READY;
  SPW_VECTOR muzzle{}, axis{};
  VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!target || !vnWEAPON_GetMuzzle(self->pObject, &muzzle, &axis) || !holder)
    return VNWEAPON_CANNOT_FIRE;
  int32_t locator = static_cast<int32_t>(locatorParam);
  SPW_VECTOR aim{};
  // This may replace the locator passed in and fills the aim point on the target.
  vnWEAPON_GetLocator(target, &locator, &aim, nullptr);
  SPW_VECTOR dir = SPW_VSub(aim, muzzle);
  // The distance from muzzle to aim is stored with the bolt for its fall-short test.
  const float distance = SPW_VecNormalise(&dir);
  const SPW_VECTOR lineStart =
      self->pClass->bLineBehind ? SPW_VSub(muzzle, SPW_VScale(axis, kLineBack)) : muzzle;
  // The wider pair cone applies only to a class with bPairCone, and only while the gun is one of a
  // pair.
  const float cone = self->pClass->bPairCone && vnWEAPON_InPair(self->pUnit)
                         ? VNWEAPON_CONE_PAIR
                         : VNWEAPON_CONE_10_DEGREES;
  SPW_VECTOR block{};
  VNUNIT* round = nullptr;
  const int32_t reasons = vnWEAPON_CheckFire(
      distance, &dir, self->pUnit, &self->nRoundType, &round, &lineStart, &axis, &block, target,
      self->fSinceShot, Interval(self), cone, kMinRange,
      vnUNIT_AttrFloat(holder, VNWEAPON_ATTR_ACCURACY), holder);
  // A missed roll still costs the round; no bolt flies.
  if (reasons == VNWEAPON_MISSED) vnWEAPON_UseRound(self->pUnit);
  // Any other refusal returns without spending a round.
  if (reasons) return reasons;
  Launch(self, task, bolt, target, locator, muzzle, aim, dir, distance);
  vnWEAPON_UseRound(self->pUnit);
  // Restarting the count makes vnBOLTGUN_Step add frame time toward the next Interval.
  self->fSinceShot = 0.0f;
  return VNWEAPON_FIRED;
}

// Create is handled before the guard because it is what sets pUnit and pClass.
SGE_RESULT Answer(VNBOLTGUN* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) {
    Create(self, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return 0;
  }
  if (!self->pUnit || !self->pClass) return 0;
  switch (msg) {
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_DRAW: vnBOLTGUN_Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: vnBOLTGUN_Step(self, task); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pObject);
    case SGM_WEAPON_FIRE: return Fire(self, task, SGE_ParamPtr<VNUNIT>(p1), p2);
    // StepBolt sends this with the slot index and the target once a bolt lands.
    case SGM_WEAPON_BOLT_ARRIVED:
      return vnBOLTGUN_Arrived(self, static_cast<int32_t>(p1), SGE_ParamPtr<VNUNIT>(p2));
    // Range is never refused here; the fire check judges distance when the gun shoots.
    case SGM_WEAPON_IN_RANGE: return VNWEAPON_FIRED;
    case SGM_WEAPON_GET_HOLD_KIND: return self->pClass->nHoldKind;
    case SGM_WEAPON_GET_ROUND_TYPE: return self->nRoundType;
    case SGM_WEAPON_HAS_AMMO: return vnWEAPON_HasAmmo(self->pUnit);
    default:
      // Every other message goes to the shared hitscan model handling, together with this class's
      // load sound and locators.
      return vnHITSCAN_ModelMessage(self->pUnit, self->pObject, msg, p1, self->pClass->nLoadSound,
                                    self->pClass->pszLocator, self->pClass->pszPairLocator);
  }
}

}  // namespace

SGE_RESULT vnBOLTGUN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNBOLTGUN, Answer>(task, data, msg, p1, p2);
}

// For example, a start of (0,0,0), an end of (10,0,0) and 3 travelled give (3,0,0). The end moves
// as the target moves, so the head turns with it.
SPW_VECTOR vnBOLTGUN_Head(const VNBOLT* bolt) {
  SPW_VECTOR d = SPW_VSub(bolt->vEnd, bolt->vStart);
  SPW_VecNormalise(&d);
  return SPW_VAdd(bolt->vStart, SPW_VScale(d, bolt->fTravelled));
}
