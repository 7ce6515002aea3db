// Shell casings.
#include "effects/weapons/casing.h"

#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "platform/trace.h"
#include "world/mission/misscont.h"

namespace {

// The velocity lies flat and at right angles to the firing direction (see vnShell_Eject), so a
// case flies out sideways and then falls.
constexpr float kSideSpeed = 3.0f;     // units a second, no upward speed
constexpr float kRaise = 0.45f;        // the object shows this far above the ejection point
// Half of 9.8: the fall after t seconds is 4.9 t², which comes to about 2.4 below the ejection
// point at the end of the 0.7 s life.
constexpr float kHalfGravity = 4.9f;
// Added once per update, not scaled by the frame delta.
constexpr float kSpinStep = 0.28815f;  // radians an update

void Show(SPW_DOBJECT* object, bool shown) {
  if (shown)
    object->fFlags &= ~SPW_DOBJ_HIDDEN;
  else
    object->fFlags |= SPW_DOBJ_HIDDEN;
}

}  // namespace

int32_t vnShell_InitPool(VNSHELLCASING* pool) {
  if (!pool) return 0;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t slot = SPW_NO_OBJECT_TYPE;
  // One model slot is loaded and every case's object is made from it; without a scene nothing
  // loads, the first object is null and the call returns 0.
  const bool loaded = scene && SPW_LoadObject(VNSHELL_MODEL, nullptr, &slot, 1.0f);
  const SPW_TRANSFORM origin{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  for (int32_t i = 0; i < VNSHELL_POOL_SIZE; ++i) {
    VNSHELLCASING& c = pool[i];
    c = {};
    c.fLife = VNSHELL_LIFE;
    c.pObject = loaded ? SPW_CreateDynamicObject(scene, slot, nullptr, 0, &origin, 0) : nullptr;
    if (!c.pObject) {
      PLAT_Trace("SHELL: no casing object from %s\n", VNSHELL_MODEL);
      return 0;
    }
    Show(c.pObject, false);
  }
  return 1;
}

int32_t vnShell_Eject(VNSHELLCASING* pool, const VNSHELL_EJECT* request) {
  if (!pool || !request) return 0;
  for (int32_t i = 0; i < VNSHELL_POOL_SIZE; ++i) {
    VNSHELLCASING& c = pool[i];
    if (c.bActive) continue;
    // An idle slot with no object ends the search, so later idle slots are not tried.
    if (!c.pObject) return 0;
    c.bActive = 1;
    c.fAge = c.fSpin = 0.0f;
    c.vStart = c.vPos = request->vAt;
    // (-y, x) turns the firing direction a quarter turn in the ground plane: a shot along (1, 0)
    // throws the case along (0, 1), then scaled to 3 units a second.
    c.vVel = {-request->fDirY, request->fDirX, 0.0f};
    SPW_VecNormalise(&c.vVel);
    c.vVel = SPW_VScale(c.vVel, kSideSpeed);
    c.pObject->t.vPos = {c.vPos.x, c.vPos.y, c.vPos.z + kRaise};
    Show(c.pObject, true);
    return 1;
  }
  return 0;
}

int32_t vnShell_UpdatePool(VNSHELLCASING* pool) {
  if (!pool) return 0;
  const float dt = SGE_GetFrameDelta();
  int32_t flying = 0;
  for (int32_t i = 0; i < VNSHELL_POOL_SIZE; ++i) {
    VNSHELLCASING& c = pool[i];
    if (!c.bActive) continue;
    c.fAge += dt;
    if (c.fAge > c.fLife) {
      c.bActive = 0;
      if (c.pObject) Show(c.pObject, false);
      continue;
    }
    const float t = c.fAge;
    // The position is worked out again from the start point and the total age at each update, not
    // stepped, so the path does not depend on how the frame deltas fall.
    c.vPos = {c.vStart.x + t * c.vVel.x, c.vStart.y + t * c.vVel.y,
              c.vStart.z + t * (c.vVel.z - kHalfGravity * t)};
    c.fSpin += kSpinStep;
    ++flying;
    if (!c.pObject) continue;
    c.pObject->t.vPos = c.vPos;
    c.pObject->t.qRot = {std::cos(c.fSpin), 0.0f, std::sin(c.fSpin), 0.0f};
  }
  return flying;
}

void vnShell_FreePool(VNSHELLCASING* pool) {
  if (!pool) return;
  for (int32_t i = 0; i < VNSHELL_POOL_SIZE; ++i) {
    if (pool[i].pObject) SPW_DestroyDynamicObject(pool[i].pObject);
    pool[i].pObject = nullptr;
    pool[i].bActive = 0;
  }
}
