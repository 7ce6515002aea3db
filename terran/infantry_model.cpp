// The infantry's models: creation, the death model and the victim pose.
#include <cstdio>
#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "terran/infantry_internal.h"
#include "terran/update.h"
#include "world/mission/misscont.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// The same raise is used for the creation model and for the victim object.
constexpr float kRaise = 0.45f;  // the model stands this far above the creation point
// The scale of the creation transform; the victim object is made at scale 1.
constexpr float kCreateScale = 0.8f;
// The flag bit of an attached unit that wears its model over the soldier's: a suit.
constexpr uint32_t kWornOver = 0x80000000u;

}  // namespace

// Starts the object at animation 0. The shadow is stored on the record, and the model is still
// returned when vnINFANTRY_AddShadow gives null.
SPW_DOBJECT* vnINFANTRY_MakeModel(VNINFANTRY* self, VNUNIT* unit, const VNUNIT_CREATE* create,
                                  const VNINFANTRY_BODY* body) {
  SPW_DOBJECT* object = vnINFANTRY_LoadModelObject(unit, create, body->path, body->set, kRaise, 0);
  if (!object) return nullptr;
  self->shadow = vnINFANTRY_AddShadow(object, body->shadow);
  return object;
}

// Only kind, flags, size and offset come from the description. The four following numbers are
// always 0 and the shadow has no rotation.
VNSHADOW* vnINFANTRY_AddShadow(SPW_DOBJECT* model, const VNINFANTRY_SHADOW& shadow) {
  return vnShadow_Add(shadow.kind, model, shadow.flags, shadow.size, shadow.offset, 0.0f, 0.0f,
                      0.0f, 0.0f, &VNSHADOW_NO_ROTATION);
}

SPW_DOBJECT* vnINFANTRY_LoadModelObject(VNUNIT* unit, const VNUNIT_CREATE* create, const char* path,
                                        const char* set, float raise, int32_t anim) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadShownObject(path, set, vnMAIN_GetDisplay(), &slot, 1.0f)) {
    PLAT_Trace("INFANTRY: cannot load the model %s of unit type %d\n", path, unit->nType);
    return nullptr;
  }
  // The creation record's position wins when there is one; the raise is then added on z.
  SPW_VECTOR at = create ? create->vPos : unit->vPos;
  at.z += raise;
  const SPW_TRANSFORM t{at, {0.0f, 0.0f, 1.0f, 0.0f}, kCreateScale};
  SPW_DOBJECT* object =
      SPW_CreateDynamicObjectEx(vnMISSCONT_GetScene(), slot, nullptr, 0, &t, 0, anim);
  if (!object) return nullptr;
  // An object outside the unit's list is never destroyed with the unit.
  if (!vnUNIT_AddObject(unit, object)) {
    PLAT_Trace("INFANTRY: no list node for the model of unit %u: model destroyed\n",
               unit->dwId);
    // The object is destroyed here, so a caller never receives a model that is missing from the
    // unit's list.
    SPW_DestroyDynamicObject(object);
    return nullptr;
  }
  return object;
}

// With a null file no load is tried and the slot stays SPW_NO_OBJECT_TYPE. deathModel is written
// in every case, so a failed load also replaces any earlier slot.
int32_t vnINFANTRY_LoadDeathModel(VNTERUNIT* soldier, const char* file) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (file && !SPW_LoadShownObject(file, nullptr, vnMAIN_GetDisplay(), &slot, 1.0f)) {
    PLAT_Trace("INFANTRY: cannot load the death model %s\n", file);
    slot = SPW_NO_OBJECT_TYPE;
  }
  soldier->deathModel = slot;
  return slot;
}

// The victim object is made first: when it cannot be, the soldier keeps its model.
int32_t vnINFANTRY_ShowVictim(VNINFANTRY* self) {
  VNTERUNIT* s = &self->soldier;
  // A soldier already showing the victim model answers 0 and nothing changes, so repeated messages
  // never stack objects.
  if (s->stateFlags & VNTERUNIT_SF_VICTIM_MODEL) return 0;
  VNUNIT* unit = s->unit;
  SPW_VECTOR at = unit->vPos;
  at.z += kRaise;
  const SPW_TRANSFORM t{at, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f};
  // Without a death-model slot no object is made, and the function returns 0 with the soldier
  // untouched.
  SPW_DOBJECT* victim = s->deathModel == SPW_NO_OBJECT_TYPE
                            ? nullptr
                            : SPW_CreateDynamicObject(vnMISSCONT_GetScene(), s->deathModel,
                                                      nullptr, 0, &t, 0);
  if (!victim) return 0;
  // The first listed object, the one vnTERUNIT_GetModel answers, is unlinked and destroyed before
  // the victim is listed.
  VNUNIT_LINKNODE* first = SGE_ListFirstRecord<VNUNIT_LINKNODE>(&unit->list);
  if (first) {
    SPW_DOBJECT* old = static_cast<SPW_DOBJECT*>(first->pData);
    vnUNITMAN_ReturnLinkNode(vnUNITMAN_Get(), first);
    SPW_DestroyDynamicObject(old);
  }
  // At this point the old model is already gone, so a listing failure leaves the soldier with no
  // model at all.
  if (!vnUNIT_AddObject(unit, victim)) {
    SPW_DestroyDynamicObject(victim);
    s->model = nullptr;
    return 0;
  }
  // An animation that cannot be found by name is stored as 0, which makes vnINFANTRY_PlayVictim
  // play animation 0 in its place.
  for (int32_t i = 0; i < VNINFANTRY_VICTIM_ANIMS; ++i) {
    const int32_t anim = SPW_LookupAnimationByName(victim, VNINFANTRY_VICTIM_NAMES[i]);
    self->victimAnims[i] = anim < 0 ? 0 : anim;
  }
  s->model = victim;
  SPW_PlayAnimation(victim, 0, -1, SPW_DefaultNodeProc, 0, SPW_ANIM_LOOP_FLAGS, 0.0f);
  // Both halves are locked in their dead states. From now on vnINFANTRY_Frame runs only the
  // treatment and dead-body steps.
  s->lowerState = VN_TERUNIT_LOWER_DEAD;
  s->upperState = VN_TERUNIT_UPPER_DEAD;
  s->lowerLocked = s->upperLocked = 1;
  s->stateFlags |= VNTERUNIT_SF_VICTIM_MODEL;
  return 1;
}

// The model must still be the victim object, and index must be in 0 to VNINFANTRY_VICTIM_ANIMS-1.
// The animation restarts at time 0; looping equal to 1 loops it, and any other value plays it
// once.
int32_t vnINFANTRY_PlayVictim(VNINFANTRY* self, SGE_PARAM index, SGE_PARAM looping) {
  VNTERUNIT* s = &self->soldier;
  if (!(s->stateFlags & VNTERUNIT_SF_VICTIM_MODEL) || !s->model) return 0;
  if (index < 0 || index >= VNINFANTRY_VICTIM_ANIMS) return 0;
  const int32_t anim = self->victimAnims[index];
  SPW_SetAnimationTime(s->model, anim, 0.0f);
  SPW_PlayAnimation(s->model, anim, -1, SPW_DefaultNodeProc, 0,
                    looping == 1 ? SPW_ANIM_LOOP_FLAGS : SPW_ANIM_ONCE_FLAGS, 1.0f);
  return 1;
}

// The unit's first listed object, or null for a null unit.
SPW_DOBJECT* vnTERUNIT_GetModel(const VNUNIT* unit) { return unit ? vnUNIT_FirstObject(unit) : nullptr; }

// Looks only at the first unit in the unit's first child list, which is where vnTERUNIT_AttachUnit
// puts attached units. Without a worn-over unit that has objects, it returns the soldier's own
// first object and changes no flags. Otherwise it hides every object of the soldier, shows every
// object of the worn unit and returns the worn unit's first object.
SPW_DOBJECT* vnTERUNIT_GetVisibleModel(VNUNIT* unit) {
  if (!unit) return nullptr;
  VNUNIT* worn = SGE_ListFirstRecord<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_LIST1]);
  // A suit without objects has nothing to show in the soldier's place.
  if (!worn || !(worn->dwFlags & kWornOver) || !vnUNIT_FirstObject(worn)) return vnUNIT_FirstObject(unit);
  for (VNUNIT_LINKNODE* node : SGE_ListRecords<VNUNIT_LINKNODE>(&unit->list))
    if (node->pData) static_cast<SPW_DOBJECT*>(node->pData)->fFlags |= SPW_DOBJ_HIDDEN;
  for (VNUNIT_LINKNODE* node : SGE_ListRecords<VNUNIT_LINKNODE>(&worn->list))
    if (node->pData) static_cast<SPW_DOBJECT*>(node->pData)->fFlags &= ~SPW_DOBJ_HIDDEN;
  return vnUNIT_FirstObject(worn);
}
