// The infantry's frame: the soldier's update, the medic's next patient and the treatment glow
// at the hand.
#include "engine/dobject/dobject.h"
#include "terran/behave.h"
#include "terran/infantry_internal.h"
#include "terran/orders.h"
#include "terran/update.h"
#include "world/mission/misscont.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"

namespace {

// The right hand's locator, where the glow shows.
constexpr int32_t kHandNode = 12;

// Uses the translation row of the hand node's world matrix as the glow's position. When the
// soldier has no model, or the node's transform cannot be read, it falls back to the unit's own
// position.
void PlaceGlow(VNINFANTRY* self) {
  VNTERUNIT* s = &self->soldier;
  SPW_MATRIX m{};
  float scale = 1.0f;
  if (s->model && SPW_GetNodeWorldTransform(s->model, kHandNode, &m, &scale))
    self->treatmentGlow.glowPosition = {m.m[3][0], m.m[3][1], m.m[3][2]};
  else
    self->treatmentGlow.glowPosition = s->unit->vPos;
}

}  // namespace

// The glow runs while the soldier treats someone and finishes its puffs after.
void vnINFANTRY_TreatmentStep(VNINFANTRY* self) {
  VNTERUNIT* s = &self->soldier;
  VNFX_JET* glow = &self->treatmentGlow;
  // While treating, a glow that has gone idle is marked as stopped so it starts again. The new jet
  // aims at the target word of the current order, or at 0 when there is none. Whatever
  // vnFX_JetStart returns becomes the running flag.
  if (s->treating == 1) {
    if (self->treatmentGlowRunning && vnFX_JetIsIdle(glow)) self->treatmentGlowRunning = 0;
    if (!self->treatmentGlowRunning) {
      const VNORDER* order = vnORDER_Current(s->unit);
      const int32_t target = order ? order->anWord[VNTERUNIT_ORDER_WORD_TARGET] : 0;
      self->treatmentGlowRunning = vnFX_JetStart(glow, s->unit->dwId, target);
    }
  } else if (self->treatmentGlowRunning) {
    // Treatment has ended but the jet still runs. It is asked to stop, and it keeps being placed
    // and updated until it reports idle, so its last puffs finish at the hand.
    vnFX_JetStop(glow);
    if (vnFX_JetIsIdle(glow)) {
      self->treatmentGlowRunning = 0;
      return;
    }
  } else {
    // The soldier is not treating and no glow is running, so there is nothing to place or update.
    return;
  }
  // The glow is placed before the jet update, so the update works from this frame's hand position.
  PlaceGlow(self);
  vnFX_JetUpdate(glow);
}

// Returns false for a scripted soldier, so vnINFANTRY_Frame sends no heal message that frame.
// Otherwise it runs the class's frame function when one is set, or vnTERUNIT_Update when it is
// not.
bool vnINFANTRY_Step(VNINFANTRY* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  VNTERUNIT* s = &self->soldier;
  if (s->scripted) {
    vnTERUNIT_ScriptedUpdate(p1, vnUNITMAN_GetHumanPlayer(), task, s);
    return false;
  }
  (self->frame ? self->frame : vnTERUNIT_Update)(p1, p2, task, s);
  return true;
}

void vnINFANTRY_LightsStep(VNINFANTRY* self) {
  VNTERUNIT* s = &self->soldier;
  const SPW_VECTOR facing = vnINFANTRY_Facing(s);
  vnFX_LightUpdate(&self->helmetLights, vnMISSCONT_GetScene(), s->unit, s->model, &facing);
}

void vnINFANTRY_Frame(VNINFANTRY* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  VNTERUNIT* s = &self->soldier;
  if (!vnTERUNIT_IsDying(s)) {
    // SGM_INFANTRY_HEAL goes through vnTERUNIT_SendIfIdle, and only after the soldier's own
    // (non-scripted) frame.
    if (vnINFANTRY_Step(self, task, p1, p2)) vnTERUNIT_SendIfIdle(s, SGM_INFANTRY_HEAL);
    vnINFANTRY_LightsStep(self);
  }
  // Runs even while the soldier is dying, so a running glow is still stopped and can finish.
  vnINFANTRY_TreatmentStep(self);
  if (s->lowerState == VN_TERUNIT_LOWER_DEAD) vnTERUNIT_DeadBodyStep(task, s->model, s);
}
