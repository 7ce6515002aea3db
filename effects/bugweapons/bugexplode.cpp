// The bug explosion class: the burst on creation, the ring's draw, the model's fade and the
// removal.
#include "effects/bugweapons/bugexplode.h"

#include <cmath>

#include "creatures/gibs.h"
#include "effects/bugweapons/bugweapon.h"
#include "effects/services/glowsphere.h"
#include "effects/services/shockwave.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/scene/scene.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/mission/effecttexture.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// The ring's node draws on SGM_TASK_DRAW with this value.
constexpr int32_t kRingPass = 3;
constexpr int32_t kGibs = 10;
constexpr float kLightRadius = 7.0f;
constexpr uint32_t kLightColour = 0xff0000ff;
// Blasted: the observable units with none of the bits of weapons, items, projectiles and the
// ones out of play.
constexpr uint32_t kInclude = 0x400000;
constexpr uint32_t kExclude = 0x10000c8;

// The glow: from a point to the blast's range, white to pale blue, in 0.3 s.
constexpr float kGlowDuration = 0.3f;
constexpr float kGlowTolerance = 0.004f;
constexpr int32_t kGlowSegments = 30;
constexpr float kRingScale = 1.5f;  // of the range
constexpr VNGIB_REQUEST kGib{{}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, nullptr, 5.0f, 10.0f, 0.4f};

float Range(const VNBUGEXPLODE* self) { return vnBUGWEAPON_Range(self->pUnit); }

void Finished(void* object, uint32_t* values) {
  VNUNIT* unit = vnUNITMAN_GetUnit(values[0]);
  SGE_TASK* task = unit ? unit->pController : nullptr;
  if (!task || task->nTypeId != VNTT_WEAPON_BUGEXPLODE) return;
  auto* self = SGE_TaskData<VNBUGEXPLODE>(task);
  if (self && self->pObject == object) self->bFinished = 1;
}

// The model turned to the creation direction about the vertical, its "KABOOM" once, lit by the
// scene's ambient colour alone so that it can fade.
void MakeModel(VNBUGEXPLODE* self, const SPW_VECTOR& dir) {
  const float half = (SPW_Atan2(-dir.x, dir.y) + SPW_PI) * 0.5f;
  const SPW_TRANSFORM at{{self->vPos.x, self->vPos.y, self->vPos.z + VNBUGEXPLODE_RAISE},
                         {0.0f, 0.0f, std::sin(half), std::cos(half)},
                         1.0f};
  self->pObject = vnUNIT_CreateObject(self->pUnit, VNBUGEXPLODE_MODEL,
                                      vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RADIUS), &at);
  if (!self->pObject) {
    // Without its model the explosion has nothing to wait for.
    self->bFinished = 1;
    return;
  }
  self->pObject->fFlags |= SPW_DOBJ_OWN_COLOUR;
  if (self->pObject->pScene) self->pObject->colourA = self->pObject->pScene->ambient;
  self->kept = self->pObject->colourA;
  self->nAnim = SPW_FindAnimationByName(self->pObject, VNBUGEXPLODE_ANIM);
  if (self->nAnim < 0) {
    // Without its animation the model has nothing to wait for.
    self->nAnim = 0;
    self->bFinished = 1;
    return;
  }
  const uint32_t user[2] = {self->pUnit->dwId, 0};
  SPW_AddAnimEndBreakpoint(self->pObject, 0, self->nAnim, Finished, user);
  SPW_PlayAnimation(self->pObject, self->nAnim, -1, SPW_DefaultNodeProc, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
}

void Glow(const VNBUGEXPLODE* self) {
  const SPW_TRANSFORM at{self->vPos, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  const float range = Range(self);
  VNGLOWSPHERE_CREATE glow{1.0f, range, 1.0f, range, {255.0f, 255.0f, 255.0f, 255.0f},
                           {150.0f, 150.0f, 255.0f, 255.0f}, kGlowDuration,
                           vnMISSCONT_GetEffectTextureID(VNBUGEXPLODE_GLOW_TEXTURE),
                           kGlowTolerance, kGlowSegments, &at, nullptr, 0,
                           VNGLOW_F_RADII | VNGLOW_F_COLOUR};
  if (SGE_GetTaskType(VNTT_INTERPOLATOR))
    SGE_CreateTask(VNTT_INTERPOLATOR, nullptr, nullptr, SGE_PtrParam(&glow), 0);
}

void Ring(VNBUGEXPLODE* self, SGE_TASK* task) {
  if (!vnShockwave_CreatePool(&self->pRing, 1)) return;
  const SPW_VECTOR& at = self->vPos;
  const VNSHOCKWAVE_REQUEST ring{.pOwner = task,
                                 .dwPass = kRingPass,
                                 .fRingSize = kRingScale * Range(self),
                                 .dwFlags = VNSHOCKWAVE_F_RING,
                                 .vPos = {at.x, at.y, at.z + VNBUGEXPLODE_RING_RAISE}};
  vnShockwave_Start(self->pRing, &ring, 1);
}

int32_t Blast(void*, VNUNIT* unit, void* user) {
  auto* self = static_cast<VNBUGEXPLODE*>(user);
  if (unit == self->pUnit) return 1;
  SPW_VECTOR dir{unit->vPos.x - self->vPos.x, unit->vPos.y - self->vPos.y, unit->vPos.z - self->vPos.z};
  const float d = SPW_VecNormalise(&dir);
  if (d > Range(self)) return 1;
  // A unit at the very centre is blown straight up.
  if (d <= 0.0f) dir = {0.0f, 0.0f, 1.0f};
  vnInflictDamage(self->pUnit, unit, d, &unit->vPos, &dir, nullptr);
  return 1;
}

void Damage(VNBUGEXPLODE* self) {
  if (VNUNITMAN* manager = vnUNITMAN_Get(); manager && manager->pGrid)
    vnGrid_QueryRadius(Blast, self, manager->pGrid, nullptr, &self->vPos, Range(self), kInclude,
                       kExclude);
}

void Gibs(VNBUGEXPLODE* self) {
  SGE_TASK* gibs = vnUNITMAN_GetBugGibs();
  if (!gibs) return;
  VNGIB_REQUEST gib = kGib;
  gib.vHit = self->vPos;
  gib.pUnit = self->pUnit;
  for (int32_t i = 0; i < kGibs; ++i) SGE_Send(gibs, SGM_GIBS_THROW, SGE_PtrParam(&gib), 0);
}

void Burst(VNBUGEXPLODE* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  // The kernel hands a unit class its instance unfilled: a ring pool pointer left there by the
  // memory's last owner would keep the pool from being made and be updated in its place.
  *self = VNBUGEXPLODE{};
  self->pUnit = unit;
  if (!unit) return;
  self->vPos = create ? create->vPos : unit->vPos;
  self->fFade = 100.0f;
  MakeModel(self, create ? create->vDir : SPW_VECTOR{0.0f, 1.0f, 0.0f});
  Glow(self);
  Ring(self, task);
  Damage(self);
  Gibs(self);
  if (SPW_SCENE* scene = self->pObject ? self->pObject->pScene : nullptr)
    self->pLight = SPW_CreateLight(scene, &self->vPos, kLightRadius, kLightColour, 1, 0);
  vnSOUND_PlayEffect(VNBUGEXPLODE_SOUND, &self->vPos.x);
}

void FreeLight(VNBUGEXPLODE* self) {
  if (self->pLight) SPW_FreeLight(self->pLight);
  self->pLight = nullptr;
}

void End(VNBUGEXPLODE* self) {
  FreeLight(self);
  if (self->pUnit) vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
  vnShockwave_FreePool(&self->pRing, 1);
}

// Once the model has played out the light goes and the model fades; then the explosion goes,
// once.
void Update(VNBUGEXPLODE* self) {
  vnShockwave_UpdatePool(self->pRing, 1);
  if (!self->bFinished) return;
  FreeLight(self);
  self->fFade -= VNBUGEXPLODE_FADE_RATE * SGE_GetFrameTime();
  if (self->fFade > 0.0f) {
    if (self->pObject) {
      const float f = self->fFade * 0.01f;
      self->pObject->colourA = {self->kept.r * f, self->kept.g * f, self->kept.b * f, self->kept.a * f};
    }
    return;
  }
  if (self->bRemovalPosted) return;
  self->bRemovalPosted = 1;
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(self->pUnit), 0);
}

void Draw(VNBUGEXPLODE* self, const VNFX_ATTACHNODE* node) {
  if (node && node->nValue == kRingPass) vnShockwave_DrawPool(self->pRing, 1);
}

SGE_RESULT Answer(VNBUGEXPLODE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) {
    Burst(self, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return 1;
  }
  if (msg == SGM_TASK_DESTROY) {
    End(self);
    return 0;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->pUnit);
    case SGM_UNIT_UPDATE: Update(self); return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_WEAPON_IN_RANGE: {
      const VNUNIT* target = SGE_ParamPtr<const VNUNIT>(p1);
      if (!target) return VNWEAPON_CANNOT_FIRE;
      const float r = Range(self);
      return SPW_VecDistSq(&target->vPos, &self->vPos) <= r * r ? VNWEAPON_FIRED : VNWEAPON_OUT_OF_RANGE;
    }
    default: return vnBUGWEAPON_Common(msg);
  }
}

}  // namespace

SGE_RESULT vnBUGEXPLODE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNBUGEXPLODE, Answer>(task, data, msg, p1, p2);
}
