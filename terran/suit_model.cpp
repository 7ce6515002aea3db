// The suits' models: which files each type loads, the scene object made from them, the death
// model of the exploding tiers, and the shadow by tier.
#include <cstdio>

#include "effects/services/shockwave.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/trace.h"
#include "terran/infantry_internal.h"
#include "terran/suit.h"
#include "terran/suit_internal.h"
#include "terran/update.h"
#include "world/mission/misscont.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// The shadow by tier.
constexpr VNINFANTRY_SHADOW kShadowTier0{8, VNINFANTRY_SHADOW_FLAGS, 1.0f, 0.9f};
constexpr VNINFANTRY_SHADOW kShadowTier1{7, VNINFANTRY_SHADOW_FLAGS, 0.8f, 0.95f};

}  // namespace

void vnSUIT_Shadow(VNSUIT* suit, int32_t on) {
  VNINFANTRY* self = &suit->infantry;
  const VNTERUNIT* s = &self->soldier;
  if (on && !self->shadow && s->model) {
    const int32_t type = s->unit->nType;
    const VNINFANTRY_SHADOW& r = vnTERUNIT_IsTier0Suit(type)   ? kShadowTier0
                                 : vnTERUNIT_IsTier1Suit(type) ? kShadowTier1
                                                               : VNINFANTRY_SOLDIER_SHADOW;
    self->shadow = vnINFANTRY_AddShadow(s->model, r);
  }
  if (!on && self->shadow) {
    vnShadow_Remove(self->shadow);
    self->shadow = nullptr;
  }
}

// The wreck a suit leaves, and the three shockwaves of its explosion.
void vnSUIT_LoadDeathModel(VNTERUNIT* s) {
  vnINFANTRY_LoadDeathModel(s, VNSUIT_DEATH_MODEL);
  if (!vnShockwave_CreatePool(&s->shockwavePool, VNTERUNIT_SHOCKWAVES))
    PLAT_Trace("SUIT: no shockwave pool for unit %u\n", s->unit->dwId);
}

SPW_DOBJECT* vnSUIT_MakeModel(VNSUIT* suit, VNUNIT* unit, const VNUNIT_CREATE* create,
                              const VNSUIT_MODEL* model, float raise) {
  VNTERUNIT* s = &suit->infantry.soldier;
  s->deathModel = SPW_NO_OBJECT_TYPE;
  if (model->exploding) vnSUIT_LoadDeathModel(s);
  return vnINFANTRY_LoadModelObject(unit, create, model->path, model->set, raise, model->startAnim);
}
