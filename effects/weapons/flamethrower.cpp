// The flame thrower class.
#include "effects/weapons/flamethrower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "platform/random.h"
#include "world/mission/effecttexture.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

constexpr const char* kTexture = "sprites/effects/flamethrower.ppm";
constexpr int32_t kLoadSound = 745;
constexpr float kCone = 0.5f;  // 60 degrees; the stream keeps it as its scale
constexpr VNFLAME_SETTINGS kSettings{.nStartSound = 713, .nLoopSound = 715, .nEndSound = 714,
                                     .fScale = kCone, .nNodesPerSecond = 6, .fStreamRadius = 1.3f,
                                     .fBaseSize = 0.5f, .fGrowth = 0.5f, .nParticleClass = 15};
// The upgraded flamer's particles grow twice as fast.
constexpr float kGrowthMarkOne = 1.0f;
// The model is made this far above the creation position, or above the unit's position when no
// create record is given.
constexpr float kModelRise = 0.45f;
// ClosingDistance never shortens a distance below this, and the value also goes to
// vnWEAPON_CheckFire.
constexpr float kMinRange = 1.5f;
// The line of fire starts this far behind the muzzle, inside the barrel.
constexpr float kLineBack = 0.5f;
// The trigger is held: the check value is always past a threshold of 0, so no rate limits it.
constexpr float kAlwaysReady = 1.0f, kNoInterval = 0.0f;
// The stream wavers within plus or minus 3 degrees, in tenths.
constexpr int kJitterSteps = 60;
// A draw of 45 gives 45 × 0.1 − 3 = 1.5 degrees, so angles run from −3 to +2.9.
constexpr float kJitterStep = 0.1f, kJitterHalf = 3.0f;

// After the memset, a null unit leaves the flame without an owner, so Answer and the stream
// handler ignore every later message.
void Create(VNFLAMETHROWER* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->dwRoundType = VNWEAPON_NO_ROUND;
  if (!unit) return;
  vnFLAME_Setup(&self->flame, unit, kSettings);
  self->flame.nTexture = vnMISSCONT_GetEffectTextureID(kTexture);
  if (vnWEAPON_IsMarkOne(unit->nType)) self->flame.fGrowth = kGrowthMarkOne;
  SPW_VECTOR at = create ? create->vPos : unit->vPos;
  at.z += kModelRise;
  self->pObject = vnWEAPON_CreateModel(unit, VNWEAPON_HAND_SINGLE, &at);
}

// A target coming at the stream meets it sooner: the distance checked shrinks by its speed.
float ClosingDistance(const VNUNIT* target, const SPW_VECTOR& dir, float distance) {
  // Only a target whose velocity points against the firing direction, toward the muzzle, counts.
  // Distance 6 with speed 2 gives 4, while distance 2 with speed 3 gives max(1.5, −1), which is
  // 1.5.
  if (!target || !target->pMove || distance < kMinRange) return distance;
  const SPW_VECTOR& v = target->pMove->vVel;
  if (!(SPW_VDot(v, dir) < 0.0f)) return distance;
  return std::max(kMinRange, distance - SPW_VLength(v));
}

// The aim turned about the vertical by a small random angle; its length stays 1.
SPW_VECTOR Waver(const SPW_VECTOR& aim) {
  // Only the horizontal part turns, through atan2, cos and sin at its own length, while z is kept.
  // So the vector keeps the aim's length.
  const float degrees =
      static_cast<float>(PLAT_Rand() % kJitterSteps) * kJitterStep - kJitterHalf;
  const float yaw = std::atan2(aim.y, aim.x) + degrees * SPW_PI / 180.0f;
  const float flat = std::sqrt(aim.x * aim.x + aim.y * aim.y);
  return {std::cos(yaw) * flat, std::sin(yaw) * flat, aim.z};
}

// The muzzle point, its barrel axis (made unit length by Prepare) and the unit holding the weapon.
struct SHOT {
  SPW_VECTOR vMuzzle;
  SPW_VECTOR vAxis;
  VNUNIT* pHolder;
};

bool Prepare(VNFLAMETHROWER* self, SHOT* shot) {
  shot->pHolder = vnWEAPON_GetHolder(self->flame.pOwner);
  // A shot fails without a holder or when no muzzle can be found on the model.
  if (!shot->pHolder || !vnWEAPON_GetMuzzle(self->pObject, &shot->vMuzzle, &shot->vAxis)) return false;
  SPW_VecNormalise(&shot->vAxis);
  return true;
}

// A non-zero result carries the reasons not to fire. The line checked starts kLineBack behind the
// muzzle along the axis.
int32_t Check(VNFLAMETHROWER* self, const SHOT& shot, const SPW_VECTOR& dir, float distance,
              VNUNIT* target) {
  VNUNIT* unit = self->flame.pOwner;
  const SPW_VECTOR lineStart = SPW_VSub(shot.vMuzzle, SPW_VScale(shot.vAxis, kLineBack));
  SPW_VECTOR block{};
  return vnWEAPON_CheckFire(distance, &dir, unit, &self->dwRoundType, &self->pRound, &lineStart,
                            &shot.vAxis, &block, target, kAlwaysReady, kNoInterval, kCone, kMinRange,
                            vnUNIT_AttrFloat(shot.pHolder, VNWEAPON_ATTR_ACCURACY), shot.pHolder);
}

// The round burns while the trigger is held.
int32_t Spray(VNFLAMETHROWER* self, const SHOT& shot, const SPW_VECTOR& dir, const VNUNIT* ignore) {
  VNUNIT* unit = self->flame.pOwner;
  // Every shot sets drawn mode, so the stream renders quads and makes no sprites. The round loses
  // charge in proportion to frame time.
  self->flame.dwState |= VNFLAME_S_DRAWN;
  vnWEAPON_UseRoundCharge(unit, SGE_GetFrameTime() * vnUNIT_AttrFloat(unit, VNWEAPON_ATTR_SHOT_CHARGE));
  self->pRound = vnWEAPON_FirstRound(unit);
  return vnFLAME_Emit(&self->flame, &shot.vMuzzle, &dir, ignore) ? VNWEAPON_FIRED : VNWEAPON_CANNOT_FIRE;
}

int32_t FireAtUnit(VNFLAMETHROWER* self, VNUNIT* target, SGE_PARAM locator) {
  SHOT shot{};
  if (!target || !Prepare(self, &shot)) return VNWEAPON_CANNOT_FIRE;
  // The locator chooses which node of the target to aim at. The emission ignores the target's own
  // scenery item, so the line can reach it.
  int32_t node = static_cast<int32_t>(locator);
  SPW_VECTOR aim{};
  vnWEAPON_GetLocator(target, &node, &aim, nullptr);
  SPW_VECTOR dir = SPW_VSub(aim, shot.vMuzzle);
  const float distance = SPW_VecNormalise(&dir);
  // The reasons go back to the holder, which closes in, or changes weapons, by them.
  if (const int32_t reasons = Check(self, shot, dir, ClosingDistance(target, dir, distance), target))
    return reasons;
  return Spray(self, shot, Waver(dir), target);
}

// At a point the stream leaves along the barrel, wherever the point lies.
int32_t FireAtPoint(VNFLAMETHROWER* self, const SPW_VECTOR* point) {
  SHOT shot{};
  if (!point || !Prepare(self, &shot)) return VNWEAPON_CANNOT_FIRE;
  // The direction to the point is used only for the check; the particle itself flies along the
  // barrel axis.
  SPW_VECTOR dir = SPW_VSub(*point, shot.vMuzzle);
  const float distance = SPW_VecNormalise(&dir);
  if (const int32_t reasons = Check(self, shot, dir, distance, nullptr)) return reasons;
  return Spray(self, shot, shot.vAxis, nullptr);
}

int32_t InReach(const VNFLAMETHROWER* self, const VNUNIT* target) {
  const VNUNIT* unit = self->flame.pOwner;
  const VNUNIT* holder = vnWEAPON_GetHolder(unit);
  if (!target || !holder) return VNWEAPON_OUT_OF_RANGE;
  // Reach is the holder's radius plus the weapon's range, compared squared: radius 1 and range 8
  // give 9, so a distance squared up to 81 is in reach.
  const float reach = vnUNIT_AttrFloat(holder, VN_ATTR_RADIUS) + vnUNIT_AttrFloat(unit, VN_ATTR_RANGE);
  return SPW_VecDistSq(&holder->vPos, &target->vPos) <= reach * reach ? VNWEAPON_FIRED
                                                                         : VNWEAPON_OUT_OF_RANGE;
}

int32_t HoldKind(const VNFLAMETHROWER* self) {
  const VNUNIT* unit = self->flame.pOwner;
  // A mark one that is not in a pair is held heavy; every other case is held light.
  return vnWEAPON_IsMarkOne(unit->nType) && !vnWEAPON_InPair(unit) ? VNWEAPON_HOLD_HEAVY
                                                                    : VNWEAPON_HOLD_LIGHT;
}

// The class's own answers; false lets the stream's handler give the answer.
bool Answer(VNFLAMETHROWER* self, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* out) {
  // Returning false lets the stream handler see create as well. Because Answer runs first, the
  // settings are filled before the stream's Create reads nNodesPerSecond for its timer.
  if (msg == SGM_TASK_CREATE) {
    Create(self, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return false;
  }
  VNUNIT* unit = self->flame.pOwner;
  if (!unit) return false;
  switch (msg) {
    // After the models are destroyed, false lets the stream's Destroy run as well.
    case SGM_TASK_DESTROY: vnUNIT_DestroyObjects(unit); self->pObject = nullptr; return false;
    case SGM_UNIT_GET_OBJECT: *out = SGE_PtrResult(self->pObject); return true;
    case SGM_WEAPON_FIRE: *out = FireAtUnit(self, SGE_ParamPtr<VNUNIT>(p1), p2); return true;
    case SGM_WEAPON_FIRE_AT_POINT: *out = FireAtPoint(self, SGE_ParamPtr<const SPW_VECTOR>(p1)); return true;
    case SGM_WEAPON_IN_RANGE: *out = InReach(self, SGE_ParamPtr<const VNUNIT>(p1)); return true;
    case SGM_WEAPON_GET_HOLD_KIND: *out = HoldKind(self); return true;
    case SGM_WEAPON_LOAD_ROUND:
      *out = SGE_PtrResult(vnWEAPON_LoadRoundWithSound(unit, self->pObject, p1, kLoadSound));
      return true;
    case SGM_WEAPON_GET_ROUND_TYPE: *out = self->dwRoundType; return true;
    case SGM_WEAPON_ATTACH:
      vnWEAPON_AttachModel(unit, self->pObject, p1, vnWEAPON_IsMarkOne(unit->nType) ? "h3" : "h1", "h4");
      *out = 0;
      return true;
    case SGM_WEAPON_DETACH: if (self->pObject) SPW_DetachObject(self->pObject); *out = 0; return true;
    case SGM_WEAPON_HAS_AMMO: *out = vnWEAPON_HasAmmo(unit); return true;
    default: return false;
  }
}

}  // namespace

// Every message goes through both Answer and the stream handler, and so on to the default handler.
// The class's answer wins whenever Answer gave one.
SGE_RESULT vnFLAMETHROWER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNFLAMETHROWER>(task);
  if (!self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  SGE_RESULT own = 0;
  const bool answered = Answer(self, msg, p1, p2, &own);
  const SGE_RESULT stream = vnFLAME_HandleMessage(&self->flame, task, data, msg, p1, p2);
  return answered ? own : stream;
}
