// The ammunition dump's controller: creation, the per-frame refill, resupply pass, lid and bar.
#include "world/ammodump/ammodump.h"

#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/featunit/bar.h"
#include "world/unitman/unitman.h"

namespace {

// The dump's model and its lid's animations, the supply bar's height above it, the lid's sound.
constexpr struct LOOKS {
  const char* model = "Export/Pows/ammo_drop.pow";
  const char* openAnimation = "open";
  const char* closeAnimation = "close";
  float barLift = 5.5f;
  int32_t lidSound = 801;
} kLooks{};

void Pose(SPW_DOBJECT* object, int32_t anim, float speed) {
  // A missing object or a missing animation (-1) is ignored, so a model without lid animations
  // still works.
  if (!object || anim < 0) return;
  SPW_PlayAnimation(object, anim, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, speed);
  // Rewinding to 0 starts each pose at its first frame, and with speed 0 the pose stays there.
  SPW_SetAnimationTime(object, anim, 0.0f);
}

void MakeModel(VNAMMODUMP* self, const SPW_VECTOR& at) {
  const SPW_TRANSFORM t{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  self->pObject = vnUNIT_CreateObject(self->pUnit, kLooks.model, 1.0f, &t);
  // Set to missing before creation so that a failed model leaves Pose no stale indices.
  self->nOpenAnim = self->nCloseAnim = -1;
  if (!self->pObject) {
    PLAT_Trace("AMMO_DUMP: Failed to create dynamic object: %s\n", kLooks.model);
    return;
  }
  self->nOpenAnim = SPW_LookupAnimationByName(self->pObject, kLooks.openAnimation);
  self->nCloseAnim = SPW_LookupAnimationByName(self->pObject, kLooks.closeAnimation);
  self->pObject->fFlags |= VNUNIT_WORLD_OBJECT;
  // Closed: the start of opening, held.
  Pose(self->pObject, self->nOpenAnim, 0.0f);
}

void Create(VNAMMODUMP* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  // Zeroing leaves null pointers and zero supply, so without a unit pUnit stays null and Update
  // does nothing.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  if (!unit) return;
  const SPW_VECTOR at = create ? create->vPos : unit->vPos;
  MakeModel(self, at);
  // The supply starts full.
  self->fMaxSupply = self->fSupply = vnUNIT_AttrFloat(unit, VN_ATTR_SUPPLY);
  self->fRate = vnUNIT_AttrFloat(unit, VNAMMODUMP_ATTR_RATE);
  const SPW_VECTOR barAt{at.x, at.y, at.z + kLooks.barLift};
  self->pBar = vnFEATUNIT_AddBar(&barAt);
  self->fBarTimer = VNFEATUNIT_BAR_SECONDS;
  // Matches the held start of the open animation set in MakeModel, so the first change in MoveLid
  // plays a real transition.
  self->nLid = VNAMMODUMP_CLOSED;
  if (unit->dwFlags & VNUNIT_F_OBSERVABLE) vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), unit, &at);
}

void Refill(VNAMMODUMP* self, float dt) {
  self->fSupply += dt * self->fRate;
  // For example, rate 2, dt 0.5 and supply 99.5 out of 100 give 100.5, cut back to 100.
  if (self->fSupply > self->fMaxSupply) self->fSupply = self->fMaxSupply;
}

void MoveLid(VNAMMODUMP* self, int32_t lid) {
  // The animation and the sound play only when the lid changes, not on every frame a soldier stays
  // in sight.
  if (self->nLid == lid) return;
  Pose(self->pObject, lid == VNAMMODUMP_OPENED ? self->nOpenAnim : self->nCloseAnim, 1.0f);
  self->nLid = lid;
  vnSOUND_PlayEffect(kLooks.lidSound, &self->pUnit->vPos.x);
}

int32_t Update(VNAMMODUMP* self, const VNPLAYER* player) {
  if (!self->pUnit) return 0;
  const float dt = SGE_GetFrameTime();
  // Refilling before the pass lets this frame's growth be handed out at once.
  Refill(self, dt);
  // With no player, the dump's own player bits serve as the friend mask.
  const uint32_t allies = player ? player->dwAllyMask : self->pUnit->dwPlayer;
  MoveLid(self, vnAMMODUMP_Resupply(self, allies) ? VNAMMODUMP_OPENED : VNAMMODUMP_CLOSED);
  vnFEATUNIT_UpdateBar(self->pBar, &self->fBarTimer, dt, self->fSupply, self->fMaxSupply);
  return 0;
}

// The bar goes with the dump: a record left behind would be drawn on where the dump stood.
void End(VNAMMODUMP* self) {
  vnFEATUNIT_RemoveBar(&self->pBar);
  vnUNIT_DestroyObjects(self->pUnit);
  // The model goes with the unit's objects, and the pointer is cleared so it is not used again.
  self->pObject = nullptr;
}

SGE_RESULT Answer(VNAMMODUMP* self, SGE_TASK*, int32_t msg, SGE_PARAM, SGE_PARAM p2) {
  switch (msg) {
    case SGM_AMMODUMP_SHOW_BAR: vnFEATUNIT_ShowBar(self->pBar, &self->fBarTimer); return 0;
    case SGM_UNIT_UPDATE: return Update(self, SGE_ParamPtr<const VNPLAYER>(p2));
    // Answers with the unit's first object, not with the pObject field.
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(vnUNIT_FirstObject(self->pUnit));
    case SGM_UNIT_GET_CLASS: return VNAMMODUMP_CLASS;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnAMMODUMP_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNAMMODUMP, Create, End, Answer>(task, data, msg, p1, p2);
}
