// The tanker bug's flame class.
#include "effects/bugweapons/tankerflame.h"

#include "engine/math/vecops.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// Handed to vnFLAME_Setup on the creation message only, so every flame of this class starts from
// these same settings.
constexpr VNFLAME_SETTINGS kSettings{.nStartSound = 598, .nLoopSound = 599, .nEndSound = 600,
                                     .fScale = 1.0f, .nNodesPerSecond = 6, .fStreamRadius = 3.0f,
                                     .fBaseSize = 0.7f, .fGrowth = 2.0f, .nParticleClass = 15};

// The flame reaches half the weapon's range from the bug.
int32_t InReach(const VNUNIT* unit, const VNUNIT* target) {
  const VNUNIT* holder = vnWEAPON_GetHolder(unit);
  // A missing target or holder is answered as out of range, not as unable to fire.
  if (!target || !holder) return VNWEAPON_OUT_OF_RANGE;
  // The reach is measured from the holder, not the weapon, and compared squared: a range of 20
  // gives a reach of 10, and a target 9 away (81 ≤ 100) is in range.
  const float reach = 0.5f * vnUNIT_AttrFloat(unit, VN_ATTR_RANGE);
  return SPW_VecDistSq(&holder->vPos, &target->vPos) <= reach * reach ? VNWEAPON_FIRED
                                                                         : VNWEAPON_OUT_OF_RANGE;
}

}  // namespace

SGE_RESULT vnTANKERFLAME_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNTANKERFLAME>(task);
  if (!self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  // Setup comes before the owner test so that the creation message itself can reach the switch
  // once the owner is set; until then every message goes to the flame's common handler.
  if (msg == SGM_TASK_CREATE) vnFLAME_Setup(&self->flame, SGE_ParamPtr<VNUNIT>(p1), kSettings);
  if (self->flame.pOwner) {
    switch (msg) {
      case SGM_WEAPON_FIRE_AT_POINT:
        return vnFLAME_Spray(&self->flame, SGE_ParamPtr<const SPW_VECTOR>(p1),
                             SGE_ParamPtr<const SPW_VECTOR>(p2));
      case SGM_WEAPON_IN_RANGE: return InReach(self->flame.pOwner, SGE_ParamPtr<const VNUNIT>(p1));
      case SGM_UNIT_GET_OBJECT:
      // Both answer 0 here and never reach the flame's common handler.
      case SGM_WEAPON_GET_HOLD_KIND: return 0;
      default: break;
    }
  }
  // Every message not answered above also goes here, the creation message included.
  return vnFLAME_HandleMessage(&self->flame, task, data, msg, p1, p2);
}
