// The sniper rifle's scope: up and down, the zoom and the camera's field of view, the trace along
// the barrel and the tracking and lock of the unit under the crosshair.
#include <algorithm>
#include <cmath>

#include "effects/weapons/sniper_internal.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/vdisplay/vdisplay.h"
#include "shell/state.h"
#include "terran/weapons.h"
#include "world/attach/attach.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

constexpr int32_t kOverlayPass = 3;
constexpr float kFovBase = 40.0f, kFovPerZoom = 10.0f;  // degrees
constexpr float kDefaultStep = 0.1f;
constexpr float kHundredth = 0.01f;
// Without a unit on the line the aim point stands this far along the barrel.
constexpr float kEmptyAim = 20.0f;
// The node search reaches a little past the unit's hit, which the pick gave as a squared distance.
constexpr float kNodeSlack = 1.001f;
constexpr float kTintR = 255.0f, kTintG = 200.0f, kTintB = 255.0f;

void SetFov(SPW_VDISPLAY* view, float fovX, float fovY) {
  view->fFovX = fovX;
  view->fFovY = fovY;
  view->fTanHalfX = std::tan(fovX * 0.5f);
  view->fTanHalfY = std::tan(fovY * 0.5f);
}

SPW_DOBJECT* ModelOf(uint32_t unitId) { return vnWEAPON_ObjectOf(vnUNITMAN_GetUnit(unitId)); }

// The tracked unit is let go: lock and box cleared, its tint off.
void Release(VNSNIPER* self, uint32_t newId) {
  vnSNIPER_Untint(self);
  self->dwState &= ~(VNSNIPER_LOCKED | VNSNIPER_SETTLED);
  self->dwTrackedId = newId;
  self->fTrackTime = 0.0f;
}

// The lock box starts at the whole screen and closes on the target in the draw pass.
void Lock(VNSNIPER* self, const VNUNIT* unit) {
  self->dwState |= VNSNIPER_LOCKED;
  self->box.vTarget = unit->vPos;
  const SPW_DISPLAY* display = vnMAIN_GetDisplay();
  self->box.fLeft = 0.0f;
  self->box.fTop = 0.0f;
  self->box.fRight = display ? display->fWidth : 0.0f;
  self->box.fBottom = display ? display->fHeight : 0.0f;
}

void Track(VNSNIPER* self, const VNUNIT* unit, float dt) {
  if (unit->dwId != self->dwTrackedId) Release(self, unit->dwId);
  self->dwCrossColour = VNSNIPER_CROSS_TRACKED;
  const uint32_t state = self->dwState;
  if (!(state & VNSNIPER_LOCKED)) {
    self->fTrackTime += dt;
    if (self->fTrackTime >= VNSNIPER_LOCK_SECONDS) Lock(self, unit);
  } else if (state & VNSNIPER_SETTLED) {
    if (!(state & VNSNIPER_TINTED)) return;
    self->fTrackTime += dt;
    if (self->fTrackTime >= VNSNIPER_LOCK_SECONDS) vnSNIPER_Untint(self);
  } else {
    self->box.vTarget = unit->vPos;
  }
}

}  // namespace

void vnSNIPER_ApplyFov(SPW_VDISPLAY* view, float zoom) {
  if (!view) return;
  const float fovY = (kFovBase - kFovPerZoom * zoom) * SPW_RADIANS_PER_DEGREE;
  SetFov(view, SPW_GetHorizontalFov(vnMAIN_GetDisplay(), fovY), fovY);
}

void vnSNIPER_ScopeOn(VNSNIPER* self, SGE_TASK* task) {
  if (!self->pAttach)
    self->pAttach = vnFX_AttachNodeAcquire(vnMISSCONT_GetAttachDisplay(), task, 0, kOverlayPass,
                                           VNFX_ATTACH_TASK);
  self->bScopeOn = 1;
  self->dwCrossColour = VNSNIPER_CROSS_EMPTY;
  self->dwForcedId = 0;
  self->fZoom = VNSNIPER_ZOOM_MIN;
  self->dwState |= VNSNIPER_ZOOMING;
  vnWEAPON_CheckRound(self->pUnit);
  // Saved once: a second scope-on must not save the narrowed view as the one to give back.
  SPW_VDISPLAY* view = vnMISSCONT_GetDisplay();
  if (view && !self->bFovSaved) {
    self->afSavedFov[0] = view->fFovX;
    self->afSavedFov[1] = view->fFovY;
    self->bFovSaved = 1;
  }
}

void vnSNIPER_ScopeOff(VNSNIPER* self) {
  self->dwState &= ~VNSNIPER_ZOOMING;
  self->bScopeOn = 0;
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  vnSNIPER_Untint(self);
  SPW_VDISPLAY* view = vnMISSCONT_GetDisplay();
  if (view && self->bFovSaved) SetFov(view, self->afSavedFov[0], self->afSavedFov[1]);
  self->bFovSaved = 0;
}

void vnSNIPER_ZoomStep(VNSNIPER* self, SGE_PARAM in, SGE_PARAM hundredths) {
  if (self->dwState & VNSNIPER_ZOOMING) return;
  const float step = hundredths ? static_cast<float>(hundredths) * kHundredth : kDefaultStep;
  const float zoom = in ? self->fZoom + step : self->fZoom - step;
  self->fZoom = std::clamp(zoom, VNSNIPER_ZOOM_MIN, VNSNIPER_ZOOM_MAX);
  vnSNIPER_ApplyFov(vnMISSCONT_GetDisplay(), self->fZoom);
}

int32_t vnSNIPER_Trace(VNSNIPER* self, SPW_VECTOR* outMuzzle, SPW_VECTOR* outAxis,
                       SPW_VECTOR* outHit, VNUNIT** outUnit, const char** outNode) {
  *outUnit = nullptr;
  *outNode = nullptr;
  if (!vnWEAPON_GetMuzzle(self->pObject, outMuzzle, outAxis)) return -1;
  SPW_VecNormalise(outAxis);
  const float range = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE);
  float d2 = 0.0f;
  int32_t human = 0;
  const int32_t answer =
      vnTERUNIT_TraceShotUnits(outMuzzle, outAxis, range, outHit, &d2, outUnit, &human);
  if (answer != 2 || !*outUnit) return answer == 2 ? 0 : answer;
  // The node of the unit's model that the line meets, for a head hit.
  if (SPW_DOBJECT* model = vnWEAPON_ObjectOf(*outUnit)) {
    float best = d2 * kNodeSlack + kNodeSlack - 1.0f;
    SPW_VECTOR point{};
    SPW_DOBJNODE* node = nullptr;
    if (SPW_CollideDynamicObject(model, outMuzzle, outAxis, &best, &point, &node) && node)
      *outNode = node->szName;
  }
  return 2;
}

void vnSNIPER_ScopeStep(VNSNIPER* self) {
  const float dt = SGE_GetFrameTime();
  if (self->dwState & VNSNIPER_ZOOMING) {
    self->fZoom += VNSNIPER_ZOOM_RATE * dt;
    if (self->fZoom > VNSNIPER_ZOOM_START) {
      self->fZoom = VNSNIPER_ZOOM_START;
      self->dwState &= ~VNSNIPER_ZOOMING;
    }
    vnSNIPER_ApplyFov(vnMISSCONT_GetDisplay(), self->fZoom);
  }
  SPW_VECTOR muzzle{}, axis{}, hit{};
  VNUNIT* unit = nullptr;
  const char* node = nullptr;
  const int32_t traced = vnSNIPER_Trace(self, &muzzle, &axis, &hit, &unit, &node);
  if (traced < 0) return;
  if (traced == 2 && unit) {
    self->vAim = hit;
    Track(self, unit, dt);
  } else {
    self->vAim = SPW_VAdd(muzzle, SPW_VScale(axis, kEmptyAim));
    Release(self, 0);
    self->dwCrossColour = VNSNIPER_CROSS_EMPTY;
  }
  if (self->dwForcedId && vnUNITMAN_GetUnit(self->dwForcedId)) self->dwCrossColour = VNSNIPER_CROSS_FORCED;
}

void vnSNIPER_Tint(VNSNIPER* self) {
  SPW_DOBJECT* model = ModelOf(self->dwTrackedId);
  if (!model || (self->dwState & VNSNIPER_TINTED)) return;
  self->savedTint = model->colourA;
  model->colourA.r = kTintR;
  model->colourA.g = kTintG;
  model->colourA.b = kTintB;
  model->fFlags |= SPW_DOBJ_COLOUR_HELD;  // a unit's ground light would overwrite it next frame
  self->dwState |= VNSNIPER_TINTED;
}

void vnSNIPER_Untint(VNSNIPER* self) {
  if (!(self->dwState & VNSNIPER_TINTED)) return;
  self->dwState &= ~VNSNIPER_TINTED;
  if (SPW_DOBJECT* model = ModelOf(self->dwTrackedId)) {
    model->colourA = self->savedTint;
    model->fFlags &= ~SPW_DOBJ_COLOUR_HELD;
  }
}
