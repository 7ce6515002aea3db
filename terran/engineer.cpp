// The combat engineer class handler: its own messages first, then the infantry's, then the common
// handler.
#include "terran/engineer.h"


#include "effects/services/shockwave.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/update.h"
#include "world/fobj/twingun.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr VNINFANTRY_SHADOW kShadow{8, VNINFANTRY_SHADOW_FLAGS, 1.0f, 0.9f};
constexpr uint32_t kVoiceDying = 16;

// Infantry messages the engineer leaves to the common handler: those only the infantry answers
// but the victim model, which the engineer shows as a soldier does, and breath puffs.
bool LeftToCommon(int32_t msg) {
  if (msg == SGM_INFANTRY_VICTIM_MODEL) return false;
  return msg == SGM_INFANTRY_BREATH || vnINFANTRY_InfantryOnly(msg);
}

// The death sequence's end: no more treating, the dying voice and the discharge.
void Died(VNINFANTRY* foot) {
  foot->soldier.treating = 0;
  vnTERUNIT_SendSelf(&foot->soldier, SGM_TERUNIT_VOICE_EVENT, kVoiceDying);
  vnTERUNIT_EngineerDischarge(vnINFANTRY_As<VNENGINEER>(foot));
}

SGE_RESULT Create(VNINFANTRY* foot, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  auto* self = vnINFANTRY_As<VNENGINEER>(foot);
  foot->died = Died;
  vnFX_SparksReset(&self->sparks);
  self->sparksRunning = 0;
  self->discharge = nullptr;
  vnShockwave_CreatePool(&foot->soldier.shockwavePool, VNTERUNIT_SHOCKWAVES);
  VNINFANTRY_MODEL model{};
  vnENGINEER_ModelFor(unit->nType, &model);
  const VNINFANTRY_BODY body{model.path, model.set, VNENGINEER_DEATH_MODEL, kShadow, 1};
  if (!vnINFANTRY_CreateBody(foot, task, unit, create, &body)) return 0;
  vnINFANTRY_TakeUpRowWeapons(&foot->soldier);
  SGE_Send(task, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_MINE, 0);
  SGE_Send(task, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_ENGSHOCK, 0);
  return 1;
}

void Destroy(VNENGINEER* self) {
  vnTERUNIT_EngineerDischargeOff(self);
  vnShockwave_FreePool(&self->foot.soldier.shockwavePool, VNTERUNIT_SHOCKWAVES);
  vnFX_SparksFree(&self->sparks);
  self->sparksRunning = 0;
}

// Two ahead and one to the left of the engineer.
SPW_VECTOR SparksAt(const VNTERUNIT* s) {
  const SPW_VECTOR f = vnINFANTRY_Facing(s);
  const SPW_VECTOR at = s->unit->vPos;
  return {at.x + 2.0f * f.x - f.y, at.y + 2.0f * f.y + f.x, at.z + 2.0f * f.z};
}

// The sparks run while the engineer repairs and finish their flight after.
void SparksStep(VNENGINEER* self) {
  VNTERUNIT* s = &self->foot.soldier;
  VNFX_SPARKS* sparks = &self->sparks;
  if (s->treating == 1) {
    if (self->sparksRunning && !sparks->active) self->sparksRunning = 0;
    if (!self->sparksRunning) {
      vnFX_SparksStart(sparks, VNENGINEER_SPARKS.nSparks, VNENGINEER_SPARKS.dwFlags,
                       &s->unit->vPos, VNENGINEER_SPARKS.fSpeed);
      self->sparksRunning = 1;
      self->sparkSoundTimer = VNENGINEER_SPARKS.fSpeed;
    }
    const SPW_VECTOR at = SparksAt(s);
    vnFX_SparksUpdate(sparks, &at);
    self->sparkSoundTimer += SGE_GetFrameTime();
    if (self->sparkSoundTimer > VNENGINEER_SPARKS.fSoundPeriod) {
      self->sparkSoundTimer = 0.0f;
      vnSOUND_PlayEffect(VNENGINEER_SPARKS.nSound, &s->unit->vPos.x);
    }
  } else if (self->sparksRunning) {
    vnFX_SparksStop(sparks);
    const SPW_VECTOR at = SparksAt(s);
    vnFX_SparksUpdate(sparks, &at);
    if (!sparks->active) self->sparksRunning = 0;
  }
}

void Frame(VNENGINEER* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  VNINFANTRY* foot = &self->foot;
  VNTERUNIT* s = &foot->soldier;
  if (!vnTERUNIT_IsDying(s)) {
    if (vnINFANTRY_Step(foot, task, p1, p2)) vnTERUNIT_SendIfIdle(s, SGM_ENGINEER_REPAIR);
    vnINFANTRY_LightsStep(foot);
  }
  SparksStep(self);
  // The death discharge's blast runs on after the engineer dies.
  vnShockwave_UpdatePool(s->shockwavePool, VNTERUNIT_SHOCKWAVES);
}

// Where the shock tool's node "g" is; 0 when dying, without a point or without the node.
SGE_RESULT ToolPoint(const VNTERUNIT* s, SPW_VECTOR* out) {
  if (vnTERUNIT_IsDying(s) || !out || !s->model) return 0;
  SPW_MATRIX m{};
  float scale = 1.0f;
  if (!SPW_GetNamedNodeTransform(s->model, "g", &m, &scale)) return 0;
  *out = {m.m[3][0], m.m[3][1], m.m[3][2]};
  return 1;
}

// The engineer's own messages.
VNINFANTRY_NEXT Own(VNINFANTRY* foot, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
                    SGE_RESULT* answer) {
  auto* self = vnINFANTRY_As<VNENGINEER>(foot);
  switch (msg) {
    case SGM_ENGINEER_TOOL_POINT:
      *answer = ToolPoint(&foot->soldier, SGE_ParamPtr<SPW_VECTOR>(p1));
      return VNINFANTRY_NEXT::ANSWERED;
    case SGM_UNIT_UPDATE: Frame(self, task, p1, p2); return VNINFANTRY_NEXT::COMMON;
    case SGM_ENGINEER_DISCHARGE_OFF:
    case SGM_TERUNIT_RESUPPLY: vnTERUNIT_EngineerDischargeOff(self); return VNINFANTRY_NEXT::COMMON;
    case SGM_ENGINEER_LAY_MINE:
      vnENGINEER_LayMine(self, SGE_ParamPtr<const SPW_VECTOR>(p1));
      return VNINFANTRY_NEXT::COMMON;
    case SGM_ENGINEER_REPAIR:
      vnENGINEER_Repair(self, p1, SGE_ParamPtr<const int32_t>(p2));
      return VNINFANTRY_NEXT::COMMON;
    case SGM_ENGINEER_SCRIPTED:
      if (p2 == VNENGINEER_LIGHTS)
        return vnINFANTRY_HandleAs(foot, task, SGM_INFANTRY_HELMET_LIGHTS, p1, 0, answer);
      vnENGINEER_Scripted(self, SGE_ParamPtr<const SPW_VECTOR>(p1), p2);
      return VNINFANTRY_NEXT::COMMON;
    case SGM_INFANTRY_ATTACH:
      PLAT_Trace("********************* ADDING A SUIT *******************\n");
      return VNINFANTRY_NEXT::INFANTRY;
    case SGM_TASK_DESTROY: Destroy(self); return VNINFANTRY_NEXT::INFANTRY;
    default: return VNINFANTRY_NEXT::INFANTRY;
  }
}

}  // namespace

SGE_RESULT vnTERUNIT_EngineerHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2) {
  static constexpr VNINFANTRY_KIND kEngineer{
      .create = Create, .own = Own, .leftToCommon = LeftToCommon, .visibleModel = true};
  return vnINFANTRY_KindHandler(kEngineer, task, data, msg, p1, p2);
}
