// The rhino charge class: the hit list's ageing (531), the charge (571) and the reach (575).
#include "effects/bugweapons/rhinocharge.h"

#include <algorithm>

#include "effects/bugweapons/bugweapon.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// Units never struck: weapons, items and projectiles.
constexpr uint32_t kSparedFlags = 0xc8;
// The push lifts its victim by this much before it is normalised again.
constexpr float kLift = 0.5f;

bool Listed(const VNRHINOCHARGE* self, uint32_t id) {
  return std::find(self->adwHit, self->adwHit + self->nHits, id) != self->adwHit + self->nHits;
}

// Entries older than the memory leave; the rest move up in order.
void Age(VNRHINOCHARGE* self) {
  const float dt = SGE_GetFrameTime();
  int32_t kept = 0;
  for (int32_t i = 0; i < self->nHits; ++i) {
    const float age = self->afAge[i] + dt;
    if (age > VNRHINOCHARGE_MEMORY) continue;
    self->adwHit[kept] = self->adwHit[i];
    self->afAge[kept++] = age;
  }
  self->nHits = kept;
}

// Ahead of the holder, within its width on either side and within the charge's range.
bool InPath(const VNRHINOCHARGE* self, const VNUNIT* holder, const VNUNIT* unit) {
  const VNMOVER_RECORD* body = holder->pMove;
  const SPW_VECTOR to = SPW_VSub(unit->vPos, holder->vPos);
  if (SPW_VDot(to, body->vHeading) < 0.0f) return false;
  const float size = vnUNIT_AttrFloat(holder, VN_ATTR_RADIUS);
  const float across = SPW_VDot(to, body->vSide);
  if (across > size || across < -size) return false;
  const float range = vnBUGWEAPON_Range(self->pUnit);
  return SPW_VDot(to, to) <= range * range;
}

void Strike(VNRHINOCHARGE* self, const VNUNIT* holder, VNUNIT* unit) {
  SPW_VECTOR push = vnBUGWEAPON_Push(holder);
  push.z = kLift;
  SPW_VecNormalise(&push);
  const SPW_VECTOR hit = unit->vPos;
  vnInflictDamage(self->pUnit, unit, 0.0f, &hit, &push, nullptr);
}

// Every unit the holder touches this frame that lies in its path and was not struck lately.
// With the list full a unit is still struck, only not remembered.
SGE_RESULT Charge(VNRHINOCHARGE* self) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder || !holder->pMove) return VNWEAPON_CANNOT_FIRE;
  const uint32_t holderId = holder->dwId;
  for (int32_t i = 0; i < holder->nSighted; ++i) {
    VNUNIT* unit = holder->ppSighted[i];
    if (!unit || unit == holder || (unit->dwFlags & kSparedFlags)) continue;
    if (!InPath(self, holder, unit) || Listed(self, unit->dwId)) continue;
    if (self->nHits < VNRHINOCHARGE_HITS) {
      self->adwHit[self->nHits] = unit->dwId;
      self->afAge[self->nHits++] = 0.0f;
    }
    Strike(self, holder, unit);
    // A blow may end the holder's turn with its life: the walk stops with it.
    if (vnUNITMAN_GetUnit(holderId) != holder) break;
  }
  return VNWEAPON_FIRED;
}

SGE_RESULT Answer(VNRHINOCHARGE* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (msg == SGM_TASK_CREATE) {
    self->pUnit = SGE_ParamPtr<VNUNIT>(p1);
    self->nHits = 0;
    return 0;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_UNIT_UPDATE: Age(self); return 0;
    case SGM_WEAPON_FIRE: return Charge(self);
    case SGM_WEAPON_IN_RANGE: return VNWEAPON_FIRED;
    default: return vnBUGWEAPON_Common(msg);
  }
}

}  // namespace

SGE_RESULT vnRHINOCHARGE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNRHINOCHARGE, Answer>(task, data, msg, p1, p2);
}
