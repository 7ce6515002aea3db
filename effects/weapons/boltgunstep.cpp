// The bolts' flight, once a frame: each follows its target's locator, lands on it, dies short of
// it or moves on. A bolt whose target is gone ends without harm.
#include "effects/services/effectclass.h"
#include "effects/weapons/boltgunclass.h"
#include "effects/weapons/hitscan.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/trace.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// A bolt this near its target has arrived; one that has flown its distance at firing less the
// shortfall without arriving dies short.
constexpr float kArrived = 3.93924f;
// With a firing distance of 20, a bolt dies short once it has travelled 16 without coming within
// kArrived.
constexpr float kShortfall = 4.0f;

// The impact sprite class and flags are passed as they are. A landing bolt gets a size-2 sprite
// and a short one gets size 1.
constexpr int32_t kImpactClass = 31;
constexpr float kImpactSize = 2.0f, kShortImpactSize = 1.0f, kImpactSpeed = 0.8f;
constexpr uint32_t kImpactFlags = 0x180a88;

// Nothing is drawn without a scene. The sprite takes the gun's impact colour.
void Impact(const VNBOLTGUN* self, const SPW_VECTOR& at, float size) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene) return;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  SPW_CreateSprite(scene, vnEFFECT_GetClass(kImpactClass), &place, size, size, kImpactSpeed,
                   &self->adwColour[1], kImpactFlags);
}

// Order matters. A target gone by id ends the bolt without harm. The locator is refreshed every
// frame so the bolt follows, and arrival is tested before falling short, which is tested before
// moving.
void StepBolt(VNBOLTGUN* self, SGE_TASK* task, int32_t index) {
  VNBOLT* bolt = &self->aBolts[index];
  VNUNIT* target = vnUNITMAN_GetUnit(bolt->dwTargetId);
  if (!target) {
    vnBOLTGUN_EndBolt(bolt);
    return;
  }
  vnWEAPON_GetLocator(target, &bolt->nLocator, &bolt->vEnd, nullptr);
  const SPW_VECTOR head = vnBOLTGUN_Head(bolt);
  if (SPW_VecDist(&head, &bolt->vEnd) < kArrived) {
    const SPW_VECTOR at = bolt->vEnd;
    // The slot is freed before the arrival message goes to the gun's own task, where
    // vnBOLTGUN_Arrived deals the damage.
    vnBOLTGUN_EndBolt(bolt);
    SGE_Send(task, SGM_WEAPON_BOLT_ARRIVED, index, SGE_PtrParam(target));
    Impact(self, at, kImpactSize);
    return;
  }
  if (bolt->fTravelled >= bolt->fDistance - kShortfall) {
    vnBOLTGUN_EndBolt(bolt);
    Impact(self, bolt->vEnd, kShortImpactSize);
    return;
  }
  // The bolt advances by speed times frame delta, so 40 units a second at a delta of 0.05 moves it
  // 2 units.
  bolt->fTravelled += self->pClass->fSpeed * SGE_GetFrameDelta();
  if (bolt->pLight) {
    const SPW_VECTOR moved = vnBOLTGUN_Head(bolt);
    SPW_SetLightPosition(bolt->pLight, &moved);
  }
  bolt->nFrame = (bolt->nFrame + 1) % VNBOLTGUN_FRAMES;
}

}  // namespace

void vnBOLTGUN_Step(VNBOLTGUN* self, SGE_TASK* task) {
  // The shot timer runs on frame time, while bolts travel on frame delta.
  self->fSinceShot += SGE_GetFrameTime();
  for (int32_t i = 0; i < VNBOLTGUN_BOLTS; ++i)
    if (self->aBolts[i].bActive) StepBolt(self, task, i);
}

// The light pointer is cleared, so a second call frees nothing.
void vnBOLTGUN_EndBolt(VNBOLT* bolt) {
  if (bolt->pLight) SPW_FreeLight(bolt->pLight);
  bolt->pLight = nullptr;
  bolt->bActive = 0;
}

// An out-of-range index is traced and refused. The strike uses the target's locator at arrival and
// the direction the shot was fired in.
int32_t vnBOLTGUN_Arrived(VNBOLTGUN* self, int32_t index, VNUNIT* target) {
  if (index < 0 || index >= VNBOLTGUN_BOLTS) {
    PLAT_Trace("WEAPON: bolt gun %u told of bolt %d, which it has not\n", self->pUnit->dwId, index);
    return VNWEAPON_CANNOT_FIRE;
  }
  VNBOLT* bolt = &self->aBolts[index];
  if (!target || !vnWEAPON_GetHolder(self->pUnit)) return VNWEAPON_CANNOT_FIRE;
  SPW_VECTOR at{};
  vnWEAPON_GetLocator(target, &bolt->nLocator, &at, nullptr);
  vnHITSCAN_Strike(self->pUnit, target, at, bolt->vPush);
  bolt->bActive = 0;
  return VNWEAPON_FIRED;
}
