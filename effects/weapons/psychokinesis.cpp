// The psychokinesis class: the throw (571) and the reach test (575).
#include "effects/weapons/psychokinesis.h"

#include "effects/services/effectclass.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// The throw's lift: the push's z before it is made a unit vector again.
constexpr float kLift = 0.3f;

constexpr int32_t kGlowClass = 25;
constexpr float kGlowRaise = 1.5f, kGlowSize = 3.0f, kGlowSpeed = 1.0f;
constexpr uint32_t kGlowFlags = 0x180888;

float Reach(const VNUNIT* unit) { return vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS); }

void Glow(const SPW_VECTOR& over) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene) return;
  const SPW_SPRITEPLACE place{over.x, over.y, over.z + kGlowRaise, 0.0f, {0.0f, 0.0f}, 1.0f};
  SPW_CreateSprite(scene, vnEFFECT_GetClass(kGlowClass), &place, kGlowSize, kGlowSize, kGlowSpeed,
                   nullptr, kGlowFlags);
}

// The holders hand over the target's unit; it is taken by its id, so that a unit gone from the
// world is not thrown.
VNUNIT* LiveTarget(const VNUNIT* handed) {
  if (!handed) return nullptr;
  VNUNIT* target = vnUNITMAN_GetUnit(handed->dwId);
  return target == handed ? target : nullptr;
}

SGE_RESULT Throw(VNPSYCHOKINESIS* self, const VNUNIT* handed) {
  VNUNIT* target = LiveTarget(handed);
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!target || !holder) return 0;
  SPW_VECTOR push = SPW_VSub(target->vPos, holder->vPos);
  SPW_VecNormalise(&push);
  push.z = kLift;
  SPW_VecNormalise(&push);
  const SPW_VECTOR at = target->vPos;
  vnInflictDamage(self->pUnit, target, 0.0f, &at, &push, nullptr);
  Glow(at);
  return VNWEAPON_FIRED;
}

SGE_RESULT InReach(const VNPSYCHOKINESIS* self, const VNUNIT* target) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder || !target) return VNWEAPON_CANNOT_FIRE;
  const float reach = Reach(self->pUnit) + vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE) + Reach(target);
  return SPW_VecDistSq(&holder->vPos, &target->vPos) <= reach * reach ? VNWEAPON_FIRED
                                                                      : VNWEAPON_OUT_OF_RANGE;
}

SGE_RESULT Answer(VNPSYCHOKINESIS* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (msg == SGM_TASK_CREATE) {
    self->pUnit = SGE_ParamPtr<VNUNIT>(p1);
    return 1;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_WEAPON_FIRE: return Throw(self, SGE_ParamPtr<const VNUNIT>(p1));
    case SGM_WEAPON_IN_RANGE: return InReach(self, SGE_ParamPtr<const VNUNIT>(p1));
    case SGM_WEAPON_GET_ROUND_TYPE: return VNWEAPON_NO_ROUND;
    // It needs no ammunition: its holders must not look for another weapon for want of it.
    case SGM_WEAPON_HAS_AMMO: return 1;
    default: return 0;  // the model (none), the hold kind and the class: 0
  }
}

}  // namespace

SGE_RESULT vnPSYCHOKINESIS_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                   SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNPSYCHOKINESIS, Answer>(task, data, msg, p1, p2);
}
