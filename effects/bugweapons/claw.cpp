// The bug claw class: the blow (571) and the reach test (575).
#include "effects/bugweapons/claw.h"

#include "effects/bugweapons/bugweapon.h"
#include "engine/math/vecmath.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// Hit sounds: armoured targets clank, the rest are torn.
constexpr int32_t kSoundArmoured = 517;
constexpr int32_t kSoundsArmoured = 20;
constexpr int32_t kSoundFlesh = 491;
constexpr int32_t kSoundsFlesh = 26;
// The reach test's aiming cone (10 degrees), measured on the ground plane.
constexpr float kConeCosine = 0.98481f;

constexpr int32_t kArmouredTypes[][2] = {
    {VN_UNIT_TYPE_PE_FORTWALL, VN_UNIT_TYPE_PE_FORTWALL},
    {VN_UNIT_TYPE_SUIT_COMMAND_0, VN_UNIT_TYPE_SUIT_COMMAND_1_FEM},
    {VN_UNIT_TYPE_SUIT_BRAKKAR_0, VN_UNIT_TYPE_SUIT_BRAKKAR_1_FEM},
    {VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_SUIT_SCOUT_1_FEM},
    {VN_UNIT_TYPE_TERRAN_COMBATENG, VN_UNIT_TYPE_TERRAN_COMBATENG_FEM},
};

float Size(const VNUNIT* unit) { return vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS); }

SGE_RESULT Strike(VNCLAW* self, VNUNIT* target) {
  VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!target || !holder) return 0;
  const int32_t sound = vnCLAW_IsArmoured(target->nType)
                            ? kSoundArmoured + PLAT_Rand() % kSoundsArmoured
                            : kSoundFlesh + PLAT_Rand() % kSoundsFlesh;
  vnSOUND_PlayEffect(sound, &holder->vPos.x);
  const SPW_VECTOR hit = target->vPos;
  const SPW_VECTOR push = vnBUGWEAPON_Push(holder);
  vnInflictDamage(self->pUnit, target, 0.0f, &hit, &push, nullptr);
  return VNWEAPON_FIRED;
}

SGE_RESULT InReach(VNCLAW* self, const VNUNIT* target, const SPW_VECTOR* aim) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder || !target) return VNWEAPON_CANNOT_FIRE;
  const float reach = Size(self->pUnit) + vnBUGWEAPON_Range(self->pUnit) + Size(target);
  // A rhino rams whatever way it faces; a wall is struck wherever it is touched.
  const bool cone = holder->nType != VN_UNIT_TYPE_BUG_RHINO && target->nType != VN_UNIT_TYPE_PE_FORTWALL;
  const int32_t reached = vnBUGWEAPON_Reach(self->pUnit, &target->vPos, reach, nullptr);
  if (reached != VNWEAPON_FIRED || !cone || !aim) return reached;
  // A claw sweeps level: the body's pitch on rough ground or over a hit, and the target standing
  // above or below, say nothing of whether the bug faces it.
  SPW_VECTOR to{target->vPos.x - holder->vPos.x, target->vPos.y - holder->vPos.y, 0.0f};
  SPW_VECTOR axis{aim->x, aim->y, 0.0f};
  if (!(SPW_VecNormalise(&to) > 0.0f) || !(SPW_VecNormalise(&axis) > 0.0f)) return VNWEAPON_FIRED;
  return to.x * axis.x + to.y * axis.y < kConeCosine ? VNWEAPON_OFF_AIM : VNWEAPON_FIRED;
}

SGE_RESULT Answer(VNCLAW* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) {
    self->pUnit = SGE_ParamPtr<VNUNIT>(p1);
    return 0;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_WEAPON_FIRE: return Strike(self, SGE_ParamPtr<VNUNIT>(p1));
    case SGM_WEAPON_IN_RANGE:
      return InReach(self, SGE_ParamPtr<const VNUNIT>(p1), SGE_ParamPtr<const SPW_VECTOR>(p2));
    default: return vnBUGWEAPON_Common(msg);
  }
}

}  // namespace

bool vnCLAW_IsArmoured(int32_t targetType) {
  for (const auto& range : kArmouredTypes)
    if (targetType >= range[0] && targetType <= range[1]) return true;
  return false;
}

SGE_RESULT vnCLAW_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNCLAW, Answer>(task, data, msg, p1, p2);
}
