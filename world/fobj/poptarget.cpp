// The pop-up target class.
#include "world/fobj/poptarget.h"

#include <cstring>
#include <iterator>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "platform/trace.h"
#include "world/combat/combat.h"
#include "world/featunit/bar.h"
#include "world/fobj/common_play.h"
#include "world/fobj/common_scenery.h"
#include "world/grid/grid.h"
#include "world/marker/marker.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace {

// Units with this flag are out of play.
constexpr float kBarLift = 10.0f;
// A standing target is aimed at mid-board; its foot is on the ground, and a shot or a missile at
// it meets the ground first wherever the ground rises on the way.
constexpr float kMidBoard = VNPOPTARGET_MID_BOARD;

// Each pop-up target type has two models: a standing model and a damaged one.
struct TargetModels {
  int32_t nType;
  const char* pszStanding;
  const char* pszDamaged;
};
// Only the three coloured target types are listed. Any other type gets no models from MakeModels.
constexpr TargetModels kModels[] = {
    {VN_UNIT_TYPE_PE_POPTARGET_BLUE, "Export/Pows/zrtargblue.pow",
     "Export/Pows/zrtargbluedamaged.pow"},
    {VN_UNIT_TYPE_PE_POPTARGET_GREEN, "Export/Pows/zrtarggreen.pow",
     "Export/Pows/zrtarggreendamaged.pow"},
    {VN_UNIT_TYPE_PE_POPTARGET_RED, "Export/Pows/zrtargred.pow",
     "Export/Pows/zrtargreddamaged.pow"},
};

// Green targets are for missiles; blue and red ones for light and smart rifles.
constexpr int32_t kGreenWeapons[] = {VN_UNIT_TYPE_PROJECTILE_MISSILE_0,
                                     VN_UNIT_TYPE_PROJECTILE_MISSILE_1};
// Every target type that is not green, not only blue and red, takes these rifles as its right
// weapons.
constexpr int32_t kRifles[] = {VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_1,
                               VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1};

template <size_t N>
bool Listed(const int32_t (&types)[N], int32_t type) {
  for (int32_t t : types)
    if (t == type) return true;
  return false;
}

bool IsGreen(const VNUNIT* unit) { return unit->nType == VN_UNIT_TYPE_PE_POPTARGET_GREEN; }

float Health(const VNPOPTARGET* self) { return vnUNIT_AttrFloat(self->pUnit, VN_ATTR_HEALTH); }

// Returns the type's row, or null when the type has none.
const TargetModels* ModelsOf(int32_t type) {
  for (const TargetModels& m : kModels)
    if (m.nType == type) return &m;
  return nullptr;
}

void MakeModels(VNPOPTARGET* self) {
  const TargetModels* models = ModelsOf(self->pUnit->nType);
  if (!models) {
    PLAT_Trace("POPTARGET: unit type %d is no pop-up target\n", self->pUnit->nType);
    return;
  }
  self->pModel = vnUNIT_CreateObject(self->pUnit, models->pszStanding, 1.0f, &self->t);
  // Both models are built at once, each from the same transform. After destruction the damaged one
  // is shown in place of the standing one.
  self->pDamaged = vnUNIT_CreateObject(self->pUnit, models->pszDamaged, 1.0f, &self->t);
  self->nUpAnim = SPW_LookupAnimationByName(self->pModel, "up");
  self->nDownAnim = SPW_LookupAnimationByName(self->pModel, "down");
  // The damaged model's "down" animation is looked up separately, because it is its own model.
  self->nDamagedDownAnim = SPW_LookupAnimationByName(self->pDamaged, "down");
  vnFOBJPLAY_Show(self->pDamaged, false);
  // A new target stands lowered.
  vnFOBJPLAY_EndPose(self->pModel, self->nDownAnim);
}

void Create(VNPOPTARGET* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->nUpAnim = self->nDownAnim = self->nDamagedDownAnim = -1;
  // The transform starts at the origin, unturned and at scale 1.
  self->t = {{}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  if (!unit) return;
  self->t.vPos = create ? create->vPos : unit->vPos;
  if (create) self->t.qRot = vnFOBJPLAY_Facing(create->vDir);
  self->fFullHealth = Health(self);
  // A target is not observable until it is raised.
  unit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  MakeModels(self);
  const SPW_VECTOR at{self->t.vPos.x, self->t.vPos.y, self->t.vPos.z + kBarLift};
  self->pBar = vnFEATUNIT_AddBar(&at);
  // Unlike the door, the target hides its new bar straight away.
  vnFEATUNIT_HideBar(self->pBar);
}

void Raise(VNPOPTARGET* self) {
  if (self->bDestroyed) return;
  // The up animation always plays from frame 0, even if a lowering was under way. The target
  // counts as up and observable at once, before the animation ends.
  vnFOBJPLAY_Play(self->pModel, self->nUpAnim, 0.0f, 1.0f, true);
  self->bUp = 1;
  self->pUnit->dwFlags |= VNUNIT_F_OBSERVABLE;
}

void Lower(VNPOPTARGET* self) {
  if (self->bDestroyed) return;
  // Lowering plays the down animation from frame 0 and makes the target unobservable at once.
  vnFOBJPLAY_Play(self->pModel, self->nDownAnim, 0.0f, 1.0f, true);
  self->bUp = 0;
  self->pUnit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
}

SPW_VECTOR AimPoint(const VNPOPTARGET* self) {
  SPW_VECTOR at = self->pUnit->vPos;
  // Example: with kMidBoard at 2 and scale 1.5, a standing target is aimed 3 above its foot. A
  // lowered or destroyed target is aimed at its foot.
  if (self->bUp && !self->bDestroyed) at.z += kMidBoard * self->t.fScale;
  return at;
}

// The query's state: the centre, the reach and whether a friend has been found.
struct Search {
  SPW_VECTOR vAt;
  float fReach;
  bool bFound;
};

int32_t FriendNear(void*, VNUNIT* unit, void* user) {
  auto* s = static_cast<Search*>(user);
  // Once a friend has been found, later units are skipped. Units beyond the reach are skipped too,
  // because the distance is checked here. The callback returns 1 for every unit.
  if (s->bFound || SPW_VecDist(&unit->vPos, &s->vAt) > s->fReach) return 1;
  // A unit counts as a friend when its controller answers side 0.
  if (unit->pController && SGE_Send(unit->pController, SGM_UNIT_GET_SIDE, 0, 0) == 0)
    s->bFound = true;
  return 1;
}

bool SoldierNear(const VNPOPTARGET* self) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager || !manager->pGrid) return false;
  // A green target uses its own reach.
  Search s{self->pUnit->vPos, IsGreen(self->pUnit) ? VNPOPTARGET_GREEN_REACH : VNPOPTARGET_REACH,
           false};
  vnGrid_QueryRadius(FriendNear, &s, manager->pGrid, nullptr, &s.vAt, s.fReach, VNUNIT_F_SOLDIER,
                     VNUNIT_F_OUT_OF_PLAY);
  return s.bFound;
}

void UpdateBar(VNPOPTARGET* self, float dt) {
  // The timer runs only while the bar is shown. Once it reaches VNPOPTARGET_BAR_SECONDS, the bar
  // hides.
  if (!vnFEATUNIT_BarShown(self->pBar)) return;
  self->fBarTimer += dt;
  if (self->fBarTimer >= VNPOPTARGET_BAR_SECONDS)
    vnFEATUNIT_HideBar(self->pBar);
  else
    vnMARK_Send2581(self->pBar, vnMARK_BarLevel(static_cast<float>(static_cast<int32_t>(Health(self))),
                                                self->fFullHealth));
}

void Update(VNPOPTARGET* self) {
  if (self->bDestroyed) return;
  // While a friendly soldier stays near, the bar is shown again every frame, so it does not time
  // out. Update raises the target but never lowers it; only the messages lower it.
  if (SoldierNear(self)) {
    vnFEATUNIT_ShowBar(self->pBar, &self->fBarTimer);
    if (!self->bUp) Raise(self);
  }
  UpdateBar(self, SGE_GetFrameTime());
}

void Destroy(VNPOPTARGET* self) {
  VNUNIT* unit = self->pUnit;
  self->bDestroyed = 1;
  // The standing model is hidden and the damaged one shown and played down once. The bar is
  // removed, and the mission is told with a p2 of 0.
  unit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  vnFOBJPLAY_Show(self->pModel, false);
  vnFOBJPLAY_Show(self->pDamaged, true);
  vnFOBJPLAY_Play(self->pDamaged, self->nDamagedDownAnim, 0.0f, 1.0f, true);
  vnFEATUNIT_RemoveBar(&self->pBar);
  vnFOBJPLAY_ReportDestroyed(unit, 0);
}

// The type of what hit: the damage record names it (the weapon of a shot, the projectile of a
// blast, -1 for area damage); a weapon held by a soldier is no unit of the id index, so the id
// alone finds only units that stand in the world.
int32_t SourceType(SGE_PARAM sourceId, const VNDAMAGE* damage) {
  // When a damage record exists, its source type is used, even when p1 also names a unit.
  if (damage) return damage->nSourceType;
  const VNUNIT* source = sourceId ? vnUNITMAN_GetUnit(static_cast<uint32_t>(sourceId)) : nullptr;
  return source ? source->nType : -1;
}

// The damage model has already taken the hit off the health.
void Damaged(VNPOPTARGET* self, SGE_PARAM sourceId, const VNDAMAGE* damage) {
  if (self->bDestroyed) return;
  const int32_t sourceType = SourceType(sourceId, damage);
  // While bWhole is set, health goes back to full before the check below, so the target can report
  // wrong weapons but is never destroyed.
  if (self->bWhole) vnUNIT_SetAttrFloat(self->pUnit, VN_ATTR_HEALTH, self->fFullHealth);
  // Example: a rifle hit on a green target raises the wrong-weapon event with the rifle's type.
  // The hit still counts against health, and the target can be destroyed by it.
  if (!vnPOPTARGET_RightWeapon(self->pUnit->nType, sourceType))
    vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG,
                          static_cast<SGE_PARAM>(self->pUnit->dwId), sourceType);
  if (Health(self) <= 0.0f) Destroy(self);
}

// A script scales the target's health; its full health follows.
void ScaleHealth(VNPOPTARGET* self, float factor) {
  // Example: a factor of 2 on a target at 30 of 40 health gives 60 of 80, so the bar's share is
  // unchanged.
  vnUNIT_SetAttrFloat(self->pUnit, VN_ATTR_HEALTH, Health(self) * factor);
  self->fFullHealth *= factor;
}

void ResetParts(VNPOPTARGET* self) {
  // The models and the bar follow the unit's current position.
  self->t.vPos = self->pUnit->vPos;
  if (self->pModel) self->pModel->t = self->t;
  if (self->pDamaged) self->pDamaged->t = self->t;
  const SPW_VECTOR at{self->t.vPos.x, self->t.vPos.y, self->t.vPos.z + kBarLift};
  vnMARK_Send2585(self->pBar, &at);
}

void CopyTransform(VNPOPTARGET* self) {
  // Both models follow the kept transform, so the hidden one is already in place when shown.
  if (self->pModel) self->pModel->t = self->t;
  if (self->pDamaged) self->pDamaged->t = self->t;
}

void End(VNPOPTARGET* self) {
  vnFEATUNIT_RemoveBar(&self->pBar);
  vnUNIT_DestroyObjects(self->pUnit);
  // The bar is removed first, then the unit's objects with both models, and the pointers are
  // cleared.
  self->pModel = self->pDamaged = nullptr;
}

SGE_RESULT Answer(VNPOPTARGET* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_DESTROY: End(self); return 0;
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->pUnit);
    case SGM_UNIT_UPDATE: Update(self); return 0;
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(&self->t.vPos);
    case SGM_UNIT_FRAME_EXTRA: CopyTransform(self); return 0;
    case SGM_UNIT_GET_OBJECT:
      // After destruction, the damaged model is the one returned.
      return SGE_PtrResult(self->bDestroyed ? self->pDamaged : self->pModel);
    case SGM_UNIT_GET_FACING: return vnFOBJPLAY_WriteVector(p1, vnFOBJPLAY_Forward(self->t.qRot));
    case SGM_UNIT_DAMAGED: Damaged(self, p1, SGE_ParamPtr<const VNDAMAGE>(p2)); return 0;
    case SGM_UNIT_IS_DEAD: return (self->bDestroyed || Health(self) <= 0.0f) ? 1 : 0;
    case SGM_POPTARGET_UP:
      // A nonzero p1 raises the target and zero lowers it. Both are ignored once the target is
      // destroyed.
      if (p1)
        Raise(self);
      else
        Lower(self);
      return 0;
    // A nonzero p1 lets hits destroy the target. Zero holds it whole.
    case SGM_POPTARGET_HITTABLE: self->bWhole = p1 ? 0 : 1; return 0;
    case SGM_POPTARGET_DOWN: Lower(self); return 0;
    case SGM_POPTARGET_TOGGLE_BAR: vnFOBJPLAY_ToggleBar(self->pBar, &self->fBarTimer); return 0;
    case SGM_POPTARGET_REMOVE: vnFOBJ_RemoveUnit(self->pUnit); return 0;
    case SGM_POPTARGET_RESET_PARTS:
      // A non-null p1 is read as a health factor. A null p1 re-places the parts instead.
      if (const auto* factor = SGE_ParamPtr<const float>(p1))
        ScaleHealth(self, *factor);
      else
        ResetParts(self);
      return 0;
    // The locator is the aim point: mid-board while the target stands, the foot otherwise.
    case SGM_UNIT_GET_LOCATOR: return vnFOBJPLAY_WriteVector(p1, AimPoint(self));
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&self->t.fScale);
    case SGM_UNIT_SEQUENCE_TRANSFORM: vnFOBJPLAY_SequenceTransform(self->pUnit, &self->t, p1); return 0;
    default: return 0;
  }
}

}  // namespace

bool vnPOPTARGET_RightWeapon(int32_t targetType, int32_t sourceType) {
  // A green target takes only the missiles. Every other target type takes only the rifles, and an
  // area hit (-1) is always wrong.
  if (targetType == VN_UNIT_TYPE_PE_POPTARGET_GREEN) return Listed(kGreenWeapons, sourceType);
  return Listed(kRifles, sourceType);
}

SGE_RESULT vnPOPTARGET_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  // The same composition as the door: vnFOBJPLAY_Answer builds the instance on SGM_TASK_CREATE and
  // answers nothing else until the instance has a unit.
  return vnUNIT_ControllerHandler<VNPOPTARGET, vnFOBJPLAY_Answer<VNPOPTARGET, Create, Answer>>(task, data, msg,
                                                                               p1, p2);
}
