// The spitting bug's weapon class: the lob at a unit (571) or a point (572) and the reach tests
// (575, 576).
#include "effects/bugweapons/bugspitweapon.h"

#include "effects/bugweapons/bugweapon.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// The globule leaves at this horizontal speed.
constexpr float kSpeed = 13.0f;
constexpr int32_t kSound = 590;
constexpr int32_t kSounds = 2;

SGE_RESULT Lob(VNBUGSPITWEAPON* self, const SPW_VECTOR* target, const SPW_VECTOR& targetVel,
               const SPW_VECTOR* muzzle) {
  if (!target || !muzzle) return VNWEAPON_CANNOT_FIRE;
  VNUNIT_CREATE c{};
  // The globule's arc meets the target where it will be; one it cannot catch is not lobbed.
  if (!vnCOMBAT_LineCircleIntersect(target, &targetVel, muzzle, kSpeed, &c.vVelocity))
    return VNWEAPON_OUT_OF_RANGE;
  c.nType = VN_UNIT_TYPE_PROJECTILE_BUGSPIT;
  c.dwPlayer = self->pUnit->dwPlayer;
  c.vPos = *muzzle;
  c.nBinding = 1;
  c.vDir = {0.0f, 1.0f, 0.0f};
  if (!vnUNITMAN_CreateUnit(&c, nullptr)) return VNWEAPON_CANNOT_FIRE;
  vnSOUND_PlayEffect(kSound + PLAT_Rand() % kSounds, &muzzle->x);
  return VNWEAPON_FIRED;
}

SGE_RESULT LobAtUnit(VNBUGSPITWEAPON* self, const VNUNIT* target, const SPW_VECTOR* muzzle) {
  if (!target) return VNWEAPON_CANNOT_FIRE;
  const SPW_VECTOR still{};
  return Lob(self, &target->vPos, target->pMove ? target->pMove->vVel : still, muzzle);
}

SGE_RESULT InReach(const VNBUGSPITWEAPON* self, const SPW_VECTOR* point, const SPW_VECTOR* aim) {
  return vnBUGWEAPON_Reach(self->pUnit, point, vnBUGWEAPON_Range(self->pUnit), aim);
}

void Create(VNBUGSPITWEAPON* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  self->pUnit = unit;
  self->vPos = create ? create->vPos : (unit ? unit->vPos : SPW_VECTOR{});
}

void End(VNBUGSPITWEAPON*) {}

SGE_RESULT Answer(VNBUGSPITWEAPON* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (!self->pUnit) return 0;
  // The shots' second parameter is the muzzle, the reach tests' the aim.
  const auto* second = SGE_ParamPtr<const SPW_VECTOR>(p2);
  const auto* aim = second;
  switch (msg) {
    case SGM_WEAPON_FIRE: return LobAtUnit(self, SGE_ParamPtr<const VNUNIT>(p1), second);
    case SGM_WEAPON_FIRE_AT_POINT: return Lob(self, SGE_ParamPtr<const SPW_VECTOR>(p1), {}, second);
    case SGM_WEAPON_IN_RANGE: {
      const auto* target = SGE_ParamPtr<const VNUNIT>(p1);
      return InReach(self, target ? &target->vPos : nullptr, aim);
    }
    case SGM_BUGSPIT_IN_RANGE_OF_POINT: return InReach(self, SGE_ParamPtr<const SPW_VECTOR>(p1), aim);
    // The spit's round is its globule.
    case SGM_WEAPON_GET_ROUND_TYPE: return VN_UNIT_TYPE_PROJECTILE_BUGSPIT;
    default: return vnBUGWEAPON_Common(msg);
  }
}

}  // namespace

SGE_RESULT vnBUGSPITWEAPON_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                   SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNBUGSPITWEAPON, Create, End, Answer>(task, data, msg, p1, p2);
}
