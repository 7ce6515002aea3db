// The Cortex's psychic attacks, the victim its second attack holds, and the table of the units
// that attacked it.
#include <cmath>

#include "creatures/cortex.h"
#include "engine/kernel/frametime.h"
#include "shell/sound/sound.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

constexpr int32_t kCarriedAggression = 25;
// Striking adds 25 aggression when the Cortex carries a unit, and 5 when it attacks its target.
constexpr int32_t kTargetAggression = 5;
constexpr float kStrengthPerDistance = 0.04f;
// For example, psi 100 against a target with psi 30 at distance 250 gives 100 - 10 - 30 = 60
// strength, which seizes the target for 30 seconds.
constexpr float kSecondsPerStrength = 0.5f;
constexpr int32_t kSoundSeize = 664;

VNUNIT* Weapon(const VNBUG_CORTEX* c, int32_t index) {
  const SGE_DLLNODE* list = &c->ai.unit->aChildren[VNUNIT_CHILD_WEAPONS];
  VNUNIT* weapon = SGE_ListFirstRecord<VNUNIT>(list);
  // This returns the index-th weapon child in list order, or null when there are fewer.
  for (int32_t i = 0; weapon && i < index; ++i) weapon = SGE_ListNextRecord<VNUNIT>(list, weapon);
  return weapon;
}

void Pay(VNBUG_CORTEX* c, int32_t attack) {
  // The float cost is subtracted and the result truncated. For example, energy 55 with cost 12.5
  // gives 42.
  c->energy = static_cast<int32_t>(static_cast<float>(c->energy) - c->attackCost[attack - 1]);
}

void FirstAttack(VNBUG_CORTEX* c, VNUNIT* target) {
  VNUNIT* weapon = Weapon(c, 0);
  if (!weapon || !target) return;
  // Energy is paid even when the weapon has no controller to fire.
  Pay(c, 1);
  if (weapon->pController) SGE_Send(weapon->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1);
}

// The target's mind is seized for as long as the Cortex's will outweighs the distance and the
// target's own psychic strength.
void SecondAttack(VNBUG_CORTEX* c, VNUNIT* target) {
  if (!Weapon(c, 1) || c->victimId || !target) return;
  // Energy is paid before the strength test, so a seize that fails still costs the full amount.
  Pay(c, 2);
  const VNUNIT* own = c->ai.unit;
  const float strength = vnUNIT_AttrFloat(own, VN_ATTR_PSI_ENERGY) -
                         kStrengthPerDistance * SPW_VecDist(&own->vPos, &target->vPos) -
                         vnUNIT_AttrFloat(target, VN_ATTR_PSI_ENERGY);
  // Strength of zero or below, or a target without a controller, ends the attack with no victim
  // recorded.
  if (strength <= 0.0f || !target->pController) return;
  SGE_Send(target->pController, SGM_CORTEX_SEIZE,
           static_cast<int32_t>(strength * kSecondsPerStrength), own->dwId);
  c->victimId = target->dwId;
  vnSOUND_PlayEffect(kSoundSeize, &target->vPos.x);
}

}  // namespace

void vnCortex_Strike(VNBUG_CORTEX* c, int32_t attack) {
  VNBUG_AI* ai = &c->ai;
  // A carried unit takes precedence over the AI's target.
  uint32_t targetId = ai->childUnitId;
  if (targetId) {
    vnBug_AddAggression(ai, kCarriedAggression);
  } else {
    targetId = vnBug_GetTarget(ai);
    vnBug_AddAggression(ai, kTargetAggression);
  }
  VNUNIT* target = targetId ? vnUNITMAN_GetUnit(targetId) : nullptr;
  if (attack == 1)
    FirstAttack(c, target);
  else if (attack == 2)
    SecondAttack(c, target);
}

void vnCortex_CheckVictim(VNBUG_CORTEX* c) {
  // The victim is released when it answers 0 or no longer exists, because Tell gives 0 for a
  // missing unit.
  if (c->victimId && vnCortex_Tell(c->victimId, SGM_CORTEX_STILL_SEIZED) == 0) c->victimId = 0;
}

void vnCortex_ReportAttacker(VNBUG_CORTEX* c, uint32_t unitId) {
  // Id 0 marks a free slot, so it is never stored.
  if (!unitId) return;
  const uint32_t now = SGE_GetFrameStartMs();
  int32_t free = -1;
  // One pass both refreshes a known attacker and finds the first free slot.
  for (int32_t i = 0; i < VNBUG_ATTACKER_SLOTS; ++i) {
    if (c->attackers[i] == unitId) {
      c->attackMs[i] = now;
      return;
    }
    if (free < 0 && !c->attackers[i]) free = i;
  }
  if (free < 0) return;  // a full table ignores it
  c->attackers[free] = unitId;
  c->attackMs[free] = now;
}
