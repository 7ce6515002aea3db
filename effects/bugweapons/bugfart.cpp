// The gas class: the stream's settings, the spray (572), the reach (575) and the start sound
// drawn between bursts; the rest is the flame stream's.
#include "effects/bugweapons/bugfart.h"

#include "effects/bugweapons/bugweapon.h"
#include "platform/random.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// The cloud reaches this part of the weapon's range from the bug.
constexpr float kReach = 0.7f;

constexpr VNFLAME_SETTINGS kSettings{.nStartSound = 598, .nLoopSound = 599, .nEndSound = 600,
                                     .fScale = 1.0f, .nNodesPerSecond = 6, .fStreamRadius = 3.0f,
                                     .fBaseSize = 0.7f, .fGrowth = 1.2f, .nParticleClass = 17};

SGE_RESULT InReach(const VNBUGFART* self, const VNUNIT* target) {
  if (!target) return VNWEAPON_CANNOT_FIRE;
  const VNUNIT* weapon = self->flame.pOwner;
  return vnBUGWEAPON_Reach(weapon, &target->vPos, kReach * vnBUGWEAPON_Range(weapon), nullptr);
}

// Idle between bursts: the next burst's hiss is drawn anew.
void DrawStartSound(VNBUGFART* self) {
  if (self->flame.nIdleFrames >= 1)
    self->flame.nStartSound = VNBUGFART_START_SOUND + PLAT_Rand() % VNBUGFART_START_SOUNDS;
}

}  // namespace

SGE_RESULT vnBUGFART_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNBUGFART>(task);
  if (!self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  if (msg == SGM_TASK_CREATE) vnFLAME_Setup(&self->flame, SGE_ParamPtr<VNUNIT>(p1), kSettings);
  if (self->flame.pOwner) {
    switch (msg) {
      case SGM_UNIT_UPDATE: DrawStartSound(self); break;
      case SGM_WEAPON_FIRE_AT_POINT:
        return vnFLAME_Spray(&self->flame, SGE_ParamPtr<const SPW_VECTOR>(p1),
                             SGE_ParamPtr<const SPW_VECTOR>(p2));
      case SGM_WEAPON_IN_RANGE: return InReach(self, SGE_ParamPtr<const VNUNIT>(p1));
      default: {
        SGE_RESULT answer = 0;
        if (vnBUGWEAPON_CommonAnswer(msg, &answer)) return answer;
        break;
      }
    }
  }
  return vnFLAME_HandleMessage(&self->flame, task, data, msg, p1, p2);
}
