// The feature unit class: the unit-controller protocol, creation, the per-frame bar and fade, and
// destruction.
#include "world/featunit/featunit.h"

#include <cmath>
#include <cstring>

#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/bits.h"
#include "world/mission/missionevents.h"
#include "platform/trace.h"
#include "world/featunit/bar.h"
#include "world/grid/grid.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"

namespace {

// The status bar hangs this far above the unit's position.
constexpr float kBarLift = 10.0f;
// A soldier this near shows the bar.
constexpr float kBarReach = 10.0f;
constexpr float kFadeColour = 4293914880.0f;
constexpr float kPercent = 0.01f;
constexpr int32_t kFirstAnimation = 0;

// The translation row of the object-to-world matrix.
SPW_VECTOR FeaturePosition(const SPW_FEATUREINST* f) {
  return {f->mObjectToWorld.m[3][0], f->mObjectToWorld.m[3][1], f->mObjectToWorld.m[3][2]};
}

// The instance's facing: its y axis, reversed.
SPW_VECTOR FeatureDirection(const SPW_FEATUREINST* f) {
  // A y axis of (0, 2, 0) gives length 2 and the facing (0, -1, 0); a zero or NaN length gives
  // that same facing.
  const float* y = f->mObjectToWorld.m[1];
  const float length = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
  if (!(length > 0.0f)) return {0.0f, -1.0f, 0.0f};
  return {-y[0] / length, -y[1] / length, -y[2] / length};
}

void ShowFeature(SPW_FEATUREINST* f, bool shown) {
  // Sets the hidden bit when not shown and clears it when shown.
  if (f) SPW_SetBits(&f->dwFlags, VNFEATUNIT_FEATURE_HIDDEN, !shown);
}

// A bound instance is out of the searches among active items, so that the next unit of the
// same class nearby binds its own.
void BindFeature(SPW_FEATUREINST* f, const VNUNIT* unit) {
  // The unit's id marks the instance as taken; UnbindFeature writes 0 to give it back.
  if (f) f->dwInactive = unit->dwId;
}

void UnbindFeature(SPW_FEATUREINST* f) {
  if (f) f->dwInactive = 0;
}

// Null for a missing class name or when the scene search finds no item.
SPW_FEATUREINST* NearestFeature(const char* className, const SPW_VECTOR* at) {
  SPW_TREENODE* node = nullptr;
  if (!className || !SPW_CollideNearestItem(vnMISSCONT_GetScene(), className, at, &node) || !node)
    return nullptr;
  return node->pItem;
}

void BindFeatures(VNFEATUNIT* self, const VNFEATUNIT_TYPE* row) {
  // Both items are sought near the position given at creation, before the unit moves onto the
  // intact item; the destroyed item starts hidden until Swap.
  self->pIntact = NearestFeature(row->pszIntact, &self->vPos);
  self->pDestroyed = NearestFeature(row->pszDestroyed, &self->vPos);
  if (self->pIntact) {
    ShowFeature(self->pIntact, true);
    BindFeature(self->pIntact, self->pUnit);
    self->vPos = FeaturePosition(self->pIntact);
    self->pUnit->vPos = self->vPos;
    self->vDir = FeatureDirection(self->pIntact);
  }
  if (self->pDestroyed) {
    ShowFeature(self->pDestroyed, false);
    BindFeature(self->pDestroyed, self->pUnit);
  }
}

SPW_TRANSFORM At(const SPW_VECTOR& pos, float turn) {
  // The rotation is about z by turn, from the half angle's sine and cosine: a turn of π gives (0,
  // 0, 1, 0).
  return {pos, {0.0f, 0.0f, std::sin(turn * 0.5f), std::cos(turn * 0.5f)}, 1.0f};
}

// The model is made hidden and unanimated until Collapse starts it. On failure the flag is
// cleared, so Destroy goes straight to the swap.
void MakeDestruction(VNFEATUNIT* self, const VNFEATUNIT_TYPE* row) {
  const SPW_TRANSFORM at = At(self->vPos, 0.0f);
  self->pDestruction = vnUNIT_CreateObject(self->pUnit, row->pszDestruction, 1.0f, &at);
  if (!self->pDestruction) {
    PLAT_Trace("[FEATURE_UNIT] Failed to create destruction dynamic object: %s\n",
               row->pszDestruction);
    self->dwFlags &= ~VNFEATUNIT_F_DESTRUCTION_MODEL;
    return;
  }
  self->pDestruction->fFlags |= SPW_DOBJ_NOT_ANIMATED | SPW_DOBJ_HIDDEN | VNUNIT_WORLD_OBJECT;
  if (!(self->dwFlags & VNFEATUNIT_F_FADE)) return;
  // A fading type keeps the starting colour in fadeColour; vnFEATUNIT_FadeStep scales it as the
  // level falls.
  self->fFadeLevel = VNFEATUNIT_FADE_START;
  self->pDestruction->colourA = {kFadeColour, kFadeColour, kFadeColour, kFadeColour};
  self->fadeColour = self->pDestruction->colourA;
}

void MakeComponent(VNFEATUNIT* self, const VNFEATUNIT_TYPE* row) {
  PLAT_Trace("[FEATURE_UNIT] Loading component dynamic object: %s\n", row->pszComponent);
  // The angle of the facing plus π: a facing of (0, 1, 0) gives atan2(0, 1) + π = π.
  const SPW_TRANSFORM at = At(self->vPos, std::atan2(-self->vDir.x, self->vDir.y) + SPW_PI);
  self->pComponent = vnUNIT_CreateObject(self->pUnit, row->pszComponent, 1.0f, &at);
  // Both pointers are cleared together wherever the unit's objects are destroyed.
  self->pComponentRef = self->pComponent;
  if (!self->pComponent) {
    PLAT_Trace("[FEATURE_UNIT] Failed to create component dynamic object: %s\n",
               row->pszComponent);
    self->dwFlags &= ~VNFEATUNIT_F_COMPONENT;
    return;
  }
  self->pComponent->fFlags |= VNUNIT_WORLD_OBJECT;
  SPW_PlayAnimation(self->pComponent, kFirstAnimation, -1, nullptr, 0, SPW_ANIM_LOOP_FLAGS, 1.0f);
}

// The data is zeroed first; with no unit only the scale is set. A snow mound starts at half health
// while fMaxHealth keeps the full value, so its bar shows half.
void Create(VNFEATUNIT* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->fScale = 1.0f;
  if (!unit) return;
  self->vPos = create ? create->vPos : unit->vPos;
  self->vDir = create ? create->vDir : SPW_VECTOR{0.0f, 1.0f, 0.0f};
  self->fMaxHealth = vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH);
  if (unit->nType == VN_UNIT_TYPE_PE_SNOW_MOUND)
    vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, self->fMaxHealth * 0.5f);
  const VNFEATUNIT_TYPE* row = vnFEATUNIT_GetType(unit->nType);
  if (row) {
    self->dwFlags = row->dwFlags;
    BindFeatures(self, row);
    if (self->dwFlags & VNFEATUNIT_F_DESTRUCTION_MODEL) MakeDestruction(self, row);
    if (self->dwFlags & VNFEATUNIT_F_COMPONENT) MakeComponent(self, row);
  } else {
    PLAT_Trace("[FEATURE_UNIT] Unit type %d is no feature unit\n", unit->nType);
  }
  if (self->dwFlags & VNFEATUNIT_F_STATUS_BAR) {
    const SPW_VECTOR at{self->vPos.x, self->vPos.y, self->vPos.z + kBarLift};
    self->pBar = vnFEATUNIT_AddBar(&at);
  }
  // Starting the timer at its limit means the first update of a shown bar hides it, until a
  // ShowBar resets the timer.
  self->fBarTimer = VNFEATUNIT_BAR_SECONDS;
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), unit, &self->vPos);
}

// The final state: both items are unbound, so searches can bind them again, and the pointers are
// cleared because vnUNIT_DestroyObjects has removed the objects.
void Swap(VNFEATUNIT* self) {
  self->nState = VNFEATUNIT_DESTROYED;
  ShowFeature(self->pIntact, false);
  UnbindFeature(self->pIntact);
  ShowFeature(self->pDestroyed, true);
  UnbindFeature(self->pDestroyed);
  vnFEATUNIT_RemoveBar(&self->pBar);
  vnUNIT_DestroyObjects(self->pUnit);
  self->pDestruction = nullptr;
  self->pComponent = self->pComponentRef = nullptr;
}

// The end of the destruction model's animation: the unit finishes its destruction.
void DestructionEnded(void*, uint32_t* values) {
  // values[0] is the unit id that Collapse put first in the breakpoint's user words.
  vnUNITMAN_SendToUnit(values[0], SGM_FEATUNIT_DESTROY, 0, 0);
}

// Starts the destruction model; false when it cannot play to an end.
bool Collapse(VNFEATUNIT* self) {
  SPW_DOBJECT* o = self->pDestruction;
  const uint32_t user[2] = {self->pUnit->dwId, 0};
  // Without a breakpoint the collapse could never report its end, so Destroy goes on to the swap
  // at once.
  if (!SPW_AddAnimEndBreakpoint(o, 0, kFirstAnimation, DestructionEnded, user)) {
    PLAT_Trace("[FEATURE_UNIT] Destruction model of type %d has no animation to play\n",
               self->pUnit->nType);
    return false;
  }
  self->nState = VNFEATUNIT_COLLAPSING;
  ShowFeature(self->pIntact, false);
  ShowFeature(self->pDestroyed, false);
  SPW_SetAnimationTime(o, kFirstAnimation, 0.0f);
  SPW_PlayAnimation(o, kFirstAnimation, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
  o->fFlags &= ~(SPW_DOBJ_HIDDEN | SPW_DOBJ_NOT_ANIMATED);
  return true;
}

// INTACT moves to COLLAPSING while the model plays; its end sends DESTROY back here. A fading type
// then fades, and the fade's end sends DESTROY again. With the level at 0 (never raised for a
// non-fading type) the swap follows. A call after the swap only clears the observable flag.
void Destroy(VNFEATUNIT* self) {
  if (!self->pUnit) return;
  self->pUnit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  if ((self->dwFlags & VNFEATUNIT_F_DESTRUCTION_MODEL) && self->pDestruction &&
      self->nState == VNFEATUNIT_INTACT && Collapse(self))
    return;
  // A fading type fades the played model out before the swap; the fade's end comes back here.
  if (self->nState == VNFEATUNIT_COLLAPSING && self->fFadeLevel > 0.0f) {
    self->bFading = 1;
    return;
  }
  if (self->nState != VNFEATUNIT_DESTROYED) Swap(self);
}

int32_t SoldierNear(void* data, VNUNIT* unit, void* user) {
  const auto* at = static_cast<const SPW_VECTOR*>(data);
  const float dx = unit->vPos.x - at->x, dy = unit->vPos.y - at->y, dz = unit->vPos.z - at->z;
  // Flags a hit for any unit within reach; the callback returns 1 for each unit it is given.
  if (dx * dx + dy * dy + dz * dz <= kBarReach * kBarReach) *static_cast<bool*>(user) = true;
  return 1;
}

void ShowBarForSoldiers(VNFEATUNIT* self) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!self->pBar || !manager || !manager->pGrid) return;
  bool near = false;
  // Searches units with VNUNIT_F_SOLDIER and passes VNUNIT_F_OUT_OF_PLAY as the second mask,
  // within kBarReach of the position.
  vnGrid_QueryRadius(SoldierNear, &near, manager->pGrid, &self->vPos, &self->vPos, kBarReach,
                     VNUNIT_F_SOLDIER, VNUNIT_F_OUT_OF_PLAY);
  if (near) vnFEATUNIT_ShowBar(self->pBar, &self->fBarTimer);
}

void Fade(SGE_TASK* task, VNFEATUNIT* self, float dt) {
  // While the level is above 0 the fade continues; at 0 the DESTROY message reaches Destroy with
  // the level spent, and the swap follows.
  if (vnFEATUNIT_FadeStep(&self->fFadeLevel, self->pDestruction, self->fadeColour, dt)) return;
  self->bFading = 0;
  SGE_Send(task, SGM_FEATUNIT_DESTROY, 0, 0);
}

int32_t Update(SGE_TASK* task, VNFEATUNIT* self, SGE_PARAM p1, SGE_PARAM p2) {
  const float dt = SGE_GetFrameTime();
  ShowBarForSoldiers(self);
  if (self->pUnit)
    vnFEATUNIT_UpdateBar(self->pBar, &self->fBarTimer, dt,
                         vnUNIT_AttrFloat(self->pUnit, VN_ATTR_HEALTH), self->fMaxHealth);
  if (self->bFading) Fade(task, self, dt);
  // The update hook's result, or 0 without one, is the answer to the update.
  return self->pfnUpdateHook ? self->pfnUpdateHook(task, p1, p2) : 0;
}

// Only the first lethal hit destroys the feature and reports it: later hits on the wreck
// must not count as further kills.
void Damaged(VNFEATUNIT* self) {
  VNUNIT* unit = self->pUnit;
  // Ignored while health is above 0 or once the feature has left INTACT.
  if (!unit || self->nState != VNFEATUNIT_INTACT || vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) > 0.0f)
    return;
  Destroy(self);
  vnFEATUNIT_RemoveBar(&self->pBar);
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_FEATURE_KILLED, static_cast<SGE_PARAM>(unit->dwId),
                        static_cast<SGE_PARAM>(unit->nType));
}

int32_t Locator(const VNFEATUNIT* self, SPW_VECTOR* out) {
  if (!out) return 0;
  const VNFEATUNIT_TYPE* row = self->pUnit ? vnFEATUNIT_GetType(self->pUnit->nType) : nullptr;
  if (self->pIntact)
    *out = FeaturePosition(self->pIntact);
  else if (self->pDestroyed)
    *out = FeaturePosition(self->pDestroyed);
  else if (self->pUnit)
    *out = self->pUnit->vPos;
  // With no item and no unit, out keeps the caller's value plus the height; a non-null out always
  // gives 1.
  out->z += row ? row->fHeight : 0.0f;
  return 1;
}

void ShowBar(VNFEATUNIT* self, SGE_PARAM show) {
  // Only exactly 1 shows the bar; any other value hides it.
  if (show == 1)
    vnFEATUNIT_ShowBar(self->pBar, &self->fBarTimer);
  else
    vnFEATUNIT_HideBar(self->pBar);
}

void RunComponent(VNFEATUNIT* self, SGE_PARAM run) {
  // Speed 1 runs the component's first animation and 0 pauses it. Answer passes the message's
  // second parameter here.
  SPW_SetAnimationSpeed(self->pComponent, kFirstAnimation, run == 1 ? 1.0f : 0.0f);
}

int32_t CallHook(VNFEATUNIT_HOOK hook, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  return hook ? hook(task, p1, p2) : 0;
}

// Frees the bar and the unit's objects; the bound items are not unbound here.
void End(VNFEATUNIT* self) {
  vnFEATUNIT_RemoveBar(&self->pBar);
  vnUNIT_DestroyObjects(self->pUnit);
  self->pDestruction = nullptr;
  self->pComponent = self->pComponentRef = nullptr;
}

SGE_RESULT Answer(VNFEATUNIT* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_UNIT_UPDATE: return Update(task, self, p1, p2);
    case SGM_UNIT_FRAME_EXTRA: return CallHook(self->pfnExtraHook, task, p1, p2);
    case SGM_TASK_DRAW: return CallHook(self->pfnDrawHook, task, p1, p2);
    case SGM_UNIT_DAMAGED: Damaged(self); return 0;
    // Invulnerable unless the type's flags include VNFEATUNIT_F_DAMAGEABLE.
    case SGM_UNIT_IS_INVULNERABLE: return (self->dwFlags & VNFEATUNIT_F_DAMAGEABLE) ? 0 : 1;
    // A collapsing feature already counts as dead.
    case SGM_UNIT_IS_DEAD: return self->nState != VNFEATUNIT_INTACT ? 1 : 0;
    case SGM_UNIT_GET_OBJECT: return 0;
    case SGM_UNIT_GET_CLASS: return 0;
    case SGM_UNIT_GET_LOCATOR: return Locator(self, SGE_ParamPtr<SPW_VECTOR>(p1));
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&self->fScale);
    case SGM_FEATUNIT_DESTROY: Destroy(self); return 0;
    case SGM_FEATUNIT_HAS_COMPONENT: return self->pComponent ? 1 : 0;
    case SGM_FEATUNIT_SHOW_BAR: ShowBar(self, p1); return 0;
    case SGM_FEATUNIT_RUN_COMPONENT: RunComponent(self, p2); return 0;
    case SGM_FEATUNIT_GET_POSITION: return SGE_PtrResult(&self->vPos);
    default: return 0;
  }
}

}  // namespace

// Lowers the level by VNFEATUNIT_FADE_PER_SECOND times dt. At or below 0 it clamps to 0 and
// returns false. Otherwise the object's colour is the start colour times level percent: a level of
// 50 gives half of each channel. A null object only moves the level.
bool vnFEATUNIT_FadeStep(float* level, SPW_DOBJECT* object, const SPW_COLOUR& start, float dt) {
  *level -= VNFEATUNIT_FADE_PER_SECOND * dt;
  if (!(*level > 0.0f)) {
    *level = 0.0f;
    return false;
  }
  if (object) {
    const float k = *level * kPercent;
    object->colourA = {k * start.r, k * start.g, k * start.b, k * start.a};
  }
  return true;
}

SGE_RESULT vnFEATUNIT_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  // The shared unit-class handler, with Create, End and Answer as its hooks.
  return vnUNIT_ClassHandler<VNFEATUNIT, Create, End, Answer>(task, data, msg, p1, p2);
}
