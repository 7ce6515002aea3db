// The larval spit: the gob's start, run, hit and strip.
#include "effects/bugweapons/larvalspit.h"

#include "effects/services/effectclass.h"
#include "effects/services/strip.h"
#include "effects/weapons/projectile.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "platform/random.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/mission/effecttexture.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// The gob runs through 28 frames at 56 a second and hits on the last.
constexpr float kFrameRate = 56.0f;
constexpr float kHitAt = 27.0f;
constexpr float kFramesPerCell = 4.0f;
constexpr float kCellV = 17.0f / 256.0f;
constexpr float kHalfWidth = 0.25f;
// The holder's mouth: the node of its model the gob leaves from.
constexpr int32_t kMouthNode = 10;
constexpr int32_t kNodeValue = 1;
constexpr int32_t kImpactClass = 26;
// A target whose flag word has this bit sounds hit as armour does.
constexpr uint32_t kArmoured = 0x4;

constexpr VNPROJECTILE_SPRITE kImpact{.fWidth = 3.0f, .fHeight = 3.0f};
constexpr int32_t kArmourSound = 615, kArmourSounds = 3;
constexpr int32_t kFleshSound = 613, kFleshSounds = 2;

void Create(VNLARVALSPIT* self, VNUNIT* unit, const VNUNIT_CREATE*) {
  *self = VNLARVALSPIT{};
  self->pUnit = unit;
  self->nTexture = vnMISSCONT_GetEffectTextureID(VNLARVALSPIT_TEXTURE);
}

void Release(VNLARVALSPIT* self) {
  if (self->pAttach) vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
}

// The holder's mouth, or where the holder stands when its model has none.
SPW_VECTOR Mouth(VNUNIT* holder) {
  SPW_MATRIX m{};
  SPW_DOBJECT* model = vnWEAPON_ObjectOf(holder);
  if (model && SPW_GetNodeWorldTransform(model, kMouthNode, &m, nullptr))
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
  return holder->vPos;
}

// The gob leaves for where the target is now; the target is found again by its id when it lands.
int32_t Spit(VNLARVALSPIT* self, SGE_TASK* task, VNUNIT* target) {
  if (self->bFlying) return 0;
  VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!target || !target->pController || !holder) return 0;
  SPW_VECTOR aim = target->vPos;
  SGE_Send(target->pController, SGM_UNIT_GET_LOCATOR, SGE_PtrParam(&aim), 0);
  self->dwTargetId = target->dwId;
  self->vStart = Mouth(holder);
  self->vEnd = aim;
  self->fProgress = 0.0f;
  self->bFlying = 1;
  if (!self->pAttach)
    self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, kNodeValue);
  return VNWEAPON_FIRED;
}

void Land(VNLARVALSPIT* self) {
  self->bFlying = 0;
  Release(self);
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kImpactClass), self->vEnd, kImpact);
  VNUNIT* target = vnUNITMAN_GetUnit(self->dwTargetId);
  if (!target || !target->pController) return;
  SPW_VECTOR dir = SPW_VSub(self->vEnd, self->vStart);
  SPW_VecNormalise(&dir);
  const bool armour = (target->dwFlags & kArmoured) != 0;
  vnInflictDamage(self->pUnit, target, 0.0f, &self->vEnd, &dir, nullptr);
  // The damage may have ended the target: the sound plays where the gob landed.
  vnPROJECTILE_Sound(armour ? kArmourSound + PLAT_Rand() % kArmourSounds
                            : kFleshSound + PLAT_Rand() % kFleshSounds,
                     self->vEnd);
}

// The gob runs on with the world, drawn or not.
void Run(VNLARVALSPIT* self) {
  if (!self->bFlying) return;
  self->fProgress += kFrameRate * SGE_GetFrameTime();
  if (self->fProgress >= kHitAt) Land(self);
}

void Draw(VNLARVALSPIT* self, const VNFX_ATTACHNODE* node) {
  if (!self->bFlying || !node || node->nValue != kNodeValue) return;
  const auto cell = static_cast<int32_t>(self->fProgress / kFramesPerCell);
  const float v0 = static_cast<float>(cell) * kCellV;
  VNSTRIP strip{self->vStart, self->vEnd, kHalfWidth, self->nTexture, {}};
  vnSTRIP_AlongU(&strip, 0.0f, 1.0f, v0, v0 + kCellV);
  vnSTRIP_Draw(node, strip);
}

// 4 beyond the weapon's range, 0x20 more than 10 degrees off the facing when one is given.
int32_t Reach(const VNLARVALSPIT* self, const VNUNIT* target, const SPW_VECTOR* facing) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!target || !holder) return VNWEAPON_CANNOT_FIRE;
  SPW_VECTOR dir = SPW_VSub(target->vPos, holder->vPos);
  const float distance = SPW_VecNormalise(&dir);
  int32_t reasons = 0;
  if (distance > vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE)) reasons |= VNWEAPON_OUT_OF_RANGE;
  if (facing && SPW_VDot(dir, *facing) < VNWEAPON_CONE_10_DEGREES) reasons |= VNWEAPON_OFF_AIM;
  return reasons ? reasons : VNWEAPON_FIRED;
}

SGE_RESULT Answer(VNLARVALSPIT* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: Run(self); return 0;
    case SGM_WEAPON_FIRE: return Spit(self, task, SGE_ParamPtr<VNUNIT>(p1));
    case SGM_WEAPON_IN_RANGE:
      return Reach(self, SGE_ParamPtr<const VNUNIT>(p1), SGE_ParamPtr<const SPW_VECTOR>(p2));
    case SGM_WEAPON_GET_ROUND_TYPE: return VNWEAPON_NO_ROUND;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnLARVALSPIT_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNLARVALSPIT, Create, Release, Answer>(task, data, msg, p1, p2);
}
