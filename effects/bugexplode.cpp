// The bug explosion class: the blast on creation, the model's fade and the removal.
#include "effects/bugexplode.h"

#include <cmath>

#include "effects/weapon.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "shell/sound/sound.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

float Range(const VNBUGEXPLODE* self) { return vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE); }

// Called when the model's animation ends. It gets the unit id rather than a pointer, so it looks
// the unit up again. It does nothing if the unit is gone, if the unit's controller is no longer a
// bug explosion, or if that task now owns a different model.
void Finished(void* object, uint32_t* values) {
  VNUNIT* unit = vnUNITMAN_GetUnit(values[0]);
  SGE_TASK* task = unit ? unit->pController : nullptr;
  if (!task || task->nTypeId != VNTT_WEAPON_BUGEXPLODE) return;
  auto* self = SGE_TaskData<VNBUGEXPLODE>(task);
  if (self && self->pObject == object) self->bFinished = 1;
}

// The model turned to the creation direction about the vertical, its "KABOOM" once.
void MakeModel(VNBUGEXPLODE* self, const SPW_VECTOR& dir) {
  // Half the yaw, as the z-axis quaternion needs. For dir (0,1,0): atan2(0,1)=0, plus PI gives PI,
  // and half is PI/2, so the rotation is (0,0,1,0), a half turn.
  const float half = (SPW_Atan2(-dir.x, dir.y) + SPW_PI) * 0.5f;
  const SPW_TRANSFORM at{{self->vPos.x, self->vPos.y, self->vPos.z + VNBUGEXPLODE_RAISE},
                         {0.0f, 0.0f, std::sin(half), std::cos(half)},
                         1.0f};
  self->pObject = vnUNIT_CreateObject(self->pUnit, VNBUGEXPLODE_MODEL,
                                      vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RADIUS), &at);
  // With no model, Update skips its wait and starts the fade at once.
  if (!self->pObject) return;
  self->nAnim = SPW_FindAnimationByName(self->pObject, VNBUGEXPLODE_ANIM);
  if (self->nAnim < 0) {
    self->nAnim = 0;
    return;
  }
  // The unit's id is handed to the breakpoint, so Finished can tell whether the unit still exists.
  const uint32_t user[2] = {self->pUnit->dwId, 0};
  SPW_AddAnimEndBreakpoint(self->pObject, 0, self->nAnim, Finished, user);
  SPW_PlayAnimation(self->pObject, self->nAnim, -1, SPW_DefaultNodeProc, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
}

// Grid callback for each candidate unit. It skips the explosion itself. It rechecks the 3D
// distance against the range and passes that distance to vnInflictDamage.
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

// Takes the position and direction from the create request if there is one. Otherwise it uses the
// unit's position and +y. The model is made before the blast and the sound.
void Create(VNBUGEXPLODE* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  self->pUnit = unit;
  if (!unit) return;
  self->vPos = create ? create->vPos : unit->vPos;
  self->fFade = 100.0f;
  MakeModel(self, create ? create->vDir : SPW_VECTOR{0.0f, 1.0f, 0.0f});
  if (VNUNITMAN* manager = vnUNITMAN_Get(); manager && manager->pGrid)
    vnGrid_QueryRadius(Blast, self, manager->pGrid, nullptr, &self->vPos, Range(self),
                       VNBUGEXPLODE_INCLUDE, VNBUGEXPLODE_EXCLUDE);
  vnSOUND_PlayEffect(VNBUGEXPLODE_SOUND, &self->vPos.x);
}

// Drops the pointer after vnUNIT_DestroyObjects, so Update no longer writes to the model's colour.
void End(VNBUGEXPLODE* self) {
  if (self->pUnit) vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
}

// Once the model has played out it fades; then the explosion goes, once.
void Update(VNBUGEXPLODE* self) {
  // Waits only while a model exists and its animation has not ended.
  if (self->pObject && !self->bFinished) return;
  if (self->fFade > 0.0f) {
    self->fFade -= VNBUGEXPLODE_FADE_RATE * SGE_GetFrameTime();
    if (self->pObject) {
      // Maps the fade from 0..100 to alpha 0..255. For example, fFade 50 gives alpha 127.5.
      self->pObject->colourA.a = std::fmax(self->fFade, 0.0f) * 2.55f;
      self->pObject->fFlags |= SPW_DOBJ_OWN_COLOUR;
    }
    return;
  }
  // Update runs each frame until the manager removes the unit. This flag keeps the destroy request
  // to a single post.
  if (self->bRemovalPosted) return;
  self->bRemovalPosted = 1;
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(self->pUnit), 0);
}

SGE_RESULT Answer(VNBUGEXPLODE* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  // A task created with no unit answers nothing.
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_UNIT_UPDATE: Update(self); return 0;
    case SGM_WEAPON_IN_RANGE: {
      const VNUNIT* target = SGE_ParamPtr<const VNUNIT>(p1);
      if (!target) return VNWEAPON_CANNOT_FIRE;
      const float r = Range(self);
      // Compares squared distances to avoid a square root. With r=4 and a target 3 away, 9 <= 16,
      // so the answer is fired.
      return SPW_VecDistSq(&target->vPos, &self->vPos) <= r * r ? VNWEAPON_FIRED : VNWEAPON_OUT_OF_RANGE;
    }
    case SGM_WEAPON_GET_ROUND_TYPE: return VNWEAPON_NO_ROUND;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnBUGEXPLODE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  // Creation, destruction and messages go to Create, End and Answer.
  return vnUNIT_ClassHandler<VNBUGEXPLODE, Create, End, Answer>(task, data, msg, p1, p2);
}
