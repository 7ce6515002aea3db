// The consort's sparks: start, stop, the shot that binds a target and the burn of every frame.
#include "effects/bugspark.h"

#include "effects/weapon.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/combat/combat.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// The target's controller gets a pointer to hit and may overwrite it with its aim point.
constexpr int32_t kGetAimPoint = 589;  // asked of the target: where it is hit

// Measures from the weapon's holder, not the spark's own unit. It is false with no holder or no
// target.
bool InReach(const VNBUGSPARK* self, const VNUNIT* target) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder || !target) return false;
  const float r = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE);
  return SPW_VecDistSq(&holder->vPos, &target->vPos) <= r * r;
}

void Start(const VNBUGSPARK* self) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  // Picks VNBUGSPARK_SOUND or the one after it at random.
  if (holder) vnSOUND_PlayEffect(VNBUGSPARK_SOUND + PLAT_Rand() % 2, &holder->vPos.x);
}

// Fire only records the target's id. The damage is dealt later by Burn, on each update.
SGE_RESULT Fire(VNBUGSPARK* self, VNUNIT* target) {
  if (!vnWEAPON_GetHolder(self->pUnit) || !target) return VNWEAPON_CANNOT_FIRE;
  if (!InReach(self, target)) return VNWEAPON_OUT_OF_RANGE;
  self->dwTarget = target->dwId;
  return VNWEAPON_FIRED;
}

// A bound target that is gone or has left the reach is let go.
void Burn(VNBUGSPARK* self) {
  // The target is stored as an id and looked up again each frame, so a removed unit comes back
  // null and is let go.
  VNUNIT* target = self->dwTarget ? vnUNITMAN_GetUnit(self->dwTarget) : nullptr;
  if (!target || !InReach(self, target)) {
    self->dwTarget = 0;
    return;
  }
  // If the target has no controller to ask, the hit stays at the target's position.
  SPW_VECTOR hit = target->vPos;
  if (target->pController) SGE_Send(target->pController, kGetAimPoint, SGE_PtrParam(&hit), 0);
  const SPW_VECTOR none{0.0f, 0.0f, 0.0f};
  // Passes zero distance and a zero direction, so there is no push.
  vnInflictDamage(self->pUnit, target, 0.0f, &hit, &none, nullptr);
}

SGE_RESULT Answer(VNBUGSPARK* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  // Creation is handled before the unit check, since it is what sets pUnit from p1.
  if (msg == SGM_TASK_CREATE) {
    self->pUnit = SGE_ParamPtr<VNUNIT>(p1);
    self->dwTarget = 0;
    return 0;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_BUGSPARK_START: Start(self); return 1;
    case SGM_BUGSPARK_STOP: self->dwTarget = 0; return 1;
    case SGM_WEAPON_FIRE: return Fire(self, SGE_ParamPtr<VNUNIT>(p1));
    case SGM_UNIT_UPDATE: Burn(self); return 0;
    case SGM_WEAPON_IN_RANGE:
      // The fire codes are reused here: fired means within reach.
      return InReach(self, SGE_ParamPtr<const VNUNIT>(p1)) ? VNWEAPON_FIRED : VNWEAPON_OUT_OF_RANGE;
    case SGM_WEAPON_GET_ROUND_TYPE: return VNWEAPON_NO_ROUND;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnBUGSPARK_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNBUGSPARK, Answer>(task, data, msg, p1, p2);
}
