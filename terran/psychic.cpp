// The psychic class handler: its own messages first, then the infantry's, then the common handler.
#include "terran/psychic.h"

#include "engine/sprite/sprite.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/update.h"
#include "world/mission/effecttexture.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// The flares' sprite set.
constexpr uint32_t kFlareSet = 1640;

// The 16 flare frames: a 4 by 4 grid over the texture.
constexpr SPW_UV kFlareStart{0.0f, 0.0f}, kFlareEnd{1.0f, 1.0f}, kFlareStep{0.25f, 0.25f},
    kFlareSize{0.25f, 0.25f};
constexpr uint32_t kVoiceDying = 16;

// Infantry messages the psychic leaves to the common handler: the infantry's own and attached
// units.
bool LeftToCommon(int32_t msg) {
  return vnINFANTRY_InfantryOnly(msg) || msg == SGM_INFANTRY_ATTACH;
}

SPW_SPRITESET* FlareSet() {
  if (SPW_SPRITESET* set = SPW_FindSpriteSet(kFlareSet)) return set;
  return SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(VNPSYCHIC_FLARE.pszTexture), kFlareSet,
                             &kFlareStart, &kFlareEnd, &kFlareStep, &kFlareSize,
                             VNPSYCHIC_FLARE.fFrames);
}

// The death sequence's end: the dying voice, the dome down, no attackers and no aura.
void Died(VNINFANTRY* foot) {
  VNTERUNIT* s = &foot->soldier;
  vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kVoiceDying);
  vnTERUNIT_SendSelf(s, SGM_UNIT_SHIELD_EXPIRED, 0, 0);
  s->stateFlags &= ~(VNTERUNIT_SF_ATTACKERS | VNTERUNIT_SF_AURA);
}

SGE_RESULT Create(VNINFANTRY* foot, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  auto* self = vnINFANTRY_As<VNPSYCHIC>(foot);
  foot->died = Died;
  if (VNUNIT* dome = vnFX_DomeCreate()) self->domeId = dome->dwId;
  self->flares = FlareSet();
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  VNINFANTRY_MODEL model{};
  vnPSYCHIC_ModelFor(unit->nType, row ? row->dwFlags : 0, &model);
  const VNINFANTRY_BODY body{model.path, model.set, VNINFANTRY_VICTIM_MODEL,
                             VNINFANTRY_SOLDIER_SHADOW, 1};
  if (!vnINFANTRY_CreateBody(foot, task, unit, create, &body)) return 0;
  vnINFANTRY_TakeUpRowWeapons(&foot->soldier);
  SGE_Send(task, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_REVOLVER, 0);
  return 1;
}

// A standing dome comes down first: its path-network node goes with it.
void Destroy(VNPSYCHIC* self) {
  if (VNUNIT* dome = vnPSYCHIC_Dome(self)) {
    vnFX_DomeLower(dome, self->foot.soldier.unit, &self->domeNode);
    vnUNITMAN_DestroyUnit(dome);
  }
  self->domeId = 0;
}

// The mode flag says the dome stands only once it does: a dome that would not rise costs nothing.
void Dome(VNPSYCHIC* self, SGE_PARAM on, SGE_PARAM toggle) {
  VNTERUNIT* s = &self->foot.soldier;
  if (!vnTERUNIT_IsDying(s)) vnTERUNIT_RestoreAnimSpeed(s);
  VNUNIT* dome = vnPSYCHIC_Dome(self);
  if (!toggle && on != 0 && on != 1) return;
  if (toggle ? vnFX_DomeState(dome) != 1 : on == 1) {
    vnFX_DomeRaise(dome, s->unit, s, &self->domeNode);
    if (vnFX_DomeState(dome) == 1) s->modeFlags |= VNTERUNIT_MF_DOME;
  } else {
    vnFX_DomeLower(dome, s->unit, &self->domeNode);
    s->modeFlags &= ~VNTERUNIT_MF_DOME;
  }
}

void Frame(VNPSYCHIC* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  VNINFANTRY* foot = &self->foot;
  VNTERUNIT* s = &foot->soldier;
  if (!vnTERUNIT_IsDying(s)) {
    vnINFANTRY_Step(foot, task, p1, p2);
    vnTERUNIT_PsychicEnergy(self);
    if (s->stateFlags & VNTERUNIT_SF_AURA) vnTERUNIT_VeilAura(self);
    vnINFANTRY_LightsStep(foot);
  }
  vnINFANTRY_TreatmentStep(foot);
  if (s->lowerState == VN_TERUNIT_LOWER_DEAD) vnTERUNIT_DeadBodyStep(task, s->model, s);
}

// The psychic's own messages.
VNINFANTRY_NEXT Own(VNINFANTRY* foot, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
                    SGE_RESULT* answer) {
  auto* self = vnINFANTRY_As<VNPSYCHIC>(foot);
  switch (msg) {
    case SGM_PSYCHIC_MIND:
      *answer = vnPSYCHIC_Mind(self, p1);
      return *answer >= 0 ? VNINFANTRY_NEXT::ANSWERED : VNINFANTRY_NEXT::COMMON;
    case SGM_UNIT_UPDATE: Frame(self, task, p1, p2); return VNINFANTRY_NEXT::COMMON;
    case SGM_PSYCHIC_SENSE: vnPSYCHIC_Sense(self); return VNINFANTRY_NEXT::COMMON;
    case SGM_UNIT_SHIELD_EXPIRED: Dome(self, p1, p2); return VNINFANTRY_NEXT::COMMON;
    case SGM_PSYCHIC_AURA: vnPSYCHIC_Aura(self, p1, p2); return VNINFANTRY_NEXT::COMMON;
    case SGM_INFANTRY_HOLD_POSITION:
      // Always a hold, never the end of one.
      return vnINFANTRY_HandleAs(foot, task, msg, 0, p2, answer);
    case SGM_TASK_DESTROY: Destroy(self); return VNINFANTRY_NEXT::INFANTRY;
    default: return VNINFANTRY_NEXT::INFANTRY;
  }
}

}  // namespace

VNUNIT* vnPSYCHIC_Dome(const VNPSYCHIC* self) {
  return self->domeId ? vnUNITMAN_GetUnit(self->domeId) : nullptr;
}

SGE_RESULT vnTERUNIT_PsychicHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2) {
  static constexpr VNINFANTRY_KIND kPsychic{
      .create = Create, .own = Own, .leftToCommon = LeftToCommon, .visibleModel = true};
  return vnINFANTRY_KindHandler(kPsychic, task, data, msg, p1, p2);
}
