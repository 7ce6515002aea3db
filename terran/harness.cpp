// The combat harness and the revolver prop.
#include "terran/harness.h"

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/trace.h"
#include "terran/infantry.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"

namespace {

// The prop keeps its model unscaled, as the soldiers' models are.
constexpr float kModelScale = 1.0f;

// On any failure, the loader or scene-object step traces and returns null. The position is the
// create record's, or the unit's without one, raised on z: for example z 2.0 becomes 2.45.
SPW_DOBJECT* MakeModel(VNUNIT* unit, const VNUNIT_CREATE* create) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadObject(VNREVOLVERPROP_MODEL, nullptr, &slot, kModelScale)) {
    PLAT_Trace("REVOLVERPROP: cannot load the model %s of unit %u\n", VNREVOLVERPROP_MODEL,
               unit->dwId);
    return nullptr;
  }
  SPW_VECTOR at = create ? create->vPos : unit->vPos;
  at.z += VNREVOLVERPROP_RAISE;
  // An all-zero rotation would collapse the model: it stands unturned.
  const SPW_TRANSFORM t{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  SPW_DOBJECT* object = SPW_CreateDynamicObject(vnMISSCONT_GetScene(), slot, nullptr, 0, &t, 0);
  if (!object) {
    PLAT_Trace("REVOLVERPROP: no scene object for unit %u\n", unit->dwId);
    return nullptr;
  }
  // Without a list node the object stays up, but nothing of the unit will find or end it.
  if (!vnUNIT_AddObject(unit, object))
    PLAT_Trace("REVOLVERPROP: no list node for the model of unit %u\n", unit->dwId);
  return object;
}

// The return of MakeModel is not used: the prop is read back from the unit's objects, so a model
// without a list node is never attached. Self->unit is set first, because the SGM_UNIT_GET_OBJECT
// answer below reads it.
void Create(VNREVOLVERPROP* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  self->unit = unit;
  if (!unit) return;
  MakeModel(unit, create);
  SPW_DOBJECT* prop = vnUNIT_FirstObject(unit);
  SPW_DOBJECT* holder = unit->pParent ? vnUNIT_FirstObject(unit->pParent) : nullptr;
  if (prop && holder)
    SPW_AttachObjectName(holder, prop, 0, 0, VNREVOLVERPROP_HOLDER_NODE, VNREVOLVERPROP_NODE);
  self->model = SGE_Ask<SPW_DOBJECT>(task, SGM_UNIT_GET_OBJECT, 0, 0);
}

}  // namespace

// 1 when the kernel registers the type, else 0.
int32_t vnTERUNIT_RegisterCombatHarness() {
  return SGE_RegisterTaskType(VNTT_TECH_COMBAT_HARNESS, vnTERUNIT_CombatHarnessHandler,
                              SGE_TTF_ALLOC_DATA, 0, nullptr)
             ? 1
             : 0;
}

SGE_RESULT vnTERUNIT_CombatHarnessHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                          SGE_PARAM p1, SGE_PARAM p2) {
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

SGE_RESULT vnTERUNIT_RevolverPropHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                         SGE_PARAM p1, SGE_PARAM p2) {
  // Self may be null, so each case checks it.
  auto* self = SGE_TaskData<VNREVOLVERPROP>(task);
  switch (msg) {
    case SGM_TASK_CREATE:
      if (self) Create(self, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
      break;
    // After the unit's objects end and the model is cleared, the default handler still runs.
    case SGM_TASK_DESTROY:
      if (self && self->unit) vnUNIT_DestroyObjects(self->unit);
      if (self) self->model = nullptr;
      break;
    case SGM_UNIT_GET_OBJECT:
      return SGE_PtrResult(self ? vnUNIT_FirstObject(self->unit) : nullptr);
    // Answered here without the default handler.
    case SGM_INFANTRY_HELMET_LIGHTS:
      return 0;  // a prop has no lamp
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
