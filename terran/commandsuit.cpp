// The command suit class: the suit that raises a shield dome over the soldiers around it. The
// dome unit lives as long as the suit; its charge drains while it stands and refills after.
#include <algorithm>

#include "engine/kernel/frametime.h"
#include "shell/sound/sound.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/suit.h"
#include "terran/unitfx.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kDomeLoopSound = 408;
// Charge per second: drained while the dome stands, refilled while it is down, by suit tier.
constexpr float kDrainBasic = 0.025f, kDrainAdvanced = 0.05f;
constexpr float kFillBasic = 0.05f, kFillAdvanced = 0.1f;
constexpr float kFullCharge = 1.0f;

VNCOMMANDSUIT* Self(SGE_TASK* task) { return SGE_TaskData<VNCOMMANDSUIT>(task); }
VNTERUNIT* Soldier(VNCOMMANDSUIT* self) { return &self->suit.infantry.soldier; }

// The dome unit while it exists: the manager may have ended it before the suit.
VNUNIT* DomeUnit(const VNCOMMANDSUIT* self) {
  return self->dome && vnUNITMAN_GetUnit(self->domeId) == self->dome ? self->dome : nullptr;
}

// The dome goes down with the suit.
void DomeDownAtDeath(SGE_TASK* task, VNSUIT*) {
  SGE_Send(task, SGM_SUIT_SHIELD_EXPIRED, VNSUIT_DOME_DOWN, 0);
}

void ChargeStep(SGE_TASK* task, VNSUIT*) {
  if (VNCOMMANDSUIT* self = Self(task)) vnTERUNIT_UpdateDomeCharge(self, task);
}

constexpr VNSUIT_CLASS kCommand{"command suit", vnSUIT_CommandModel, nullptr, 5.45f, 0, 0,
                                DomeDownAtDeath, ChargeStep};

// Up only when the dome unit stands: a dome that refuses to rise drains nothing.
void Raise(VNCOMMANDSUIT* self) {
  VNTERUNIT* s = Soldier(self);
  vnFX_DomeRaise(DomeUnit(self), s->unit, s, &self->domeBlocker);
  if (vnFX_DomeState(DomeUnit(self)) == 1) s->modeFlags |= VNTERUNIT_MF_DOME;
}

void Lower(VNCOMMANDSUIT* self) {
  VNTERUNIT* s = Soldier(self);
  vnFX_DomeLower(DomeUnit(self), s->unit, &self->domeBlocker);
  s->modeFlags &= ~VNTERUNIT_MF_DOME;
}

// The loop sound plays while the dome stands, and follows the suit.
void LoopSound(VNCOMMANDSUIT* self) {
  VNUNIT* dome = DomeUnit(self);
  const bool up = vnFX_DomeState(dome) == 1;
  if (up && self->domeChannel < 0) self->domeChannel = vnSOUND_PlayEffect(kDomeLoopSound, &dome->vPos.x);
  if (!up && self->domeChannel >= 0) {
    vnSOUND_StopChannel(self->domeChannel);
    self->domeChannel = -1;
  }
  if (self->domeChannel >= 0) vnSOUND_SetChannelPosition(self->domeChannel, &Soldier(self)->unit->vPos.x);
}

void Dome(VNCOMMANDSUIT* self, SGE_PARAM p1, SGE_PARAM p2) {
  if (!vnSUIT_MayHold(&self->suit)) return;
  if (p2) {
    if (vnFX_DomeState(DomeUnit(self)))
      Lower(self);
    else
      Raise(self);
  } else if (p1 == VNSUIT_DOME_DOWN) {
    Lower(self);
  } else if (p1 == VNSUIT_DOME_UP) {
    Raise(self);
  } else {
    vnSUIT_Hold(&self->suit, p1);
  }
  LoopSound(self);
}

void Destroy(VNCOMMANDSUIT* self) {
  if (self->domeChannel >= 0) vnSOUND_StopChannel(self->domeChannel);
  self->domeChannel = -1;
  if (VNUNIT* dome = DomeUnit(self)) vnUNITMAN_DestroyUnit(dome);
  self->dome = nullptr;
}

}  // namespace

void vnTERUNIT_UpdateDomeCharge(VNCOMMANDSUIT* self, SGE_TASK* task) {
  VNTERUNIT* s = Soldier(self);
  const int32_t tier = vnTERUNIT_GetSuitTier(s->unit->nType);
  if (tier != VNTERUNIT_TIER_BASIC && tier != VNTERUNIT_TIER_ADVANCED) return;
  const bool basic = tier == VNTERUNIT_TIER_BASIC;
  const float dt = SGE_GetFrameTime();
  if (s->modeFlags & VNTERUNIT_MF_DOME) {
    s->domeCharge -= dt * (basic ? kDrainBasic : kDrainAdvanced);
    if (s->domeCharge < 0.0f) {
      s->domeCharge = 0.0f;
      SGE_Send(task, SGM_SUIT_SHIELD_EXPIRED, VNSUIT_DOME_DOWN, 0);
    }
  } else if (s->domeCharge < kFullCharge) {
    s->domeCharge = std::min(s->domeCharge + dt * (basic ? kFillBasic : kFillAdvanced), kFullCharge);
  }
}

SGE_RESULT vnTERUNIT_CommandSuitHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                        SGE_PARAM p2) {
  VNCOMMANDSUIT* self = Self(task);
  if (!self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      self->domeChannel = -1;
      self->dome = vnFX_DomeCreate();
      self->domeId = self->dome ? self->dome->dwId : 0;
      break;
    case SGM_TASK_DESTROY:
      Destroy(self);
      break;
    case SGM_SUIT_SHIELD_EXPIRED:
      if (!Soldier(self)->unit) break;
      Dome(self, p1, p2);
      return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
    case SGM_SUIT_ROCKET_ATTACK:
      return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
    default:
      break;
  }
  return vnSUIT_Handler(&kCommand, task, data, msg, p1, p2);
}
