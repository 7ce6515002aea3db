// Wrecks of the sequences: on "Explode" the wreck of a drop ship or a retrieval boat plays its
// break-up once where the sequence says and stays until the sequence ends.
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "missions/control/vehicles/vehicles.h"
#include "platform/trace.h"
#include "world/mission/misscont.h"
#include "world/shadow/unitattach.h"
#include "world/shadow/vehicleshadow.h"

namespace {

struct WRECKROW {
  int32_t nType;
  const char* pszName;
  const char* pszModel;
  const char* pszObject;
  int32_t nShadowKind;
};
constexpr WRECKROW kWrecks[] = {
    {VNTT_SSDROPSHIPEXPLODE, "SSDropShipExplode", "Export/Pows/dropship_exp_c1m2s2.pow",
     "DropShipExplode", 0},
    {VNTT_SSRETRIEVALBOATEXPLODE, "SSRetrievalBoatExplode", "Export/Pows/RetboatExpC1m2s5.pow",
     "RetrievalBoatExplode", 2},
};
constexpr VNSS_MSGNAME kNames[] = {{"Explode", 0}};
constexpr uint32_t kSequenceObject = 0x8000000;

const WRECKROW* RowOf(int32_t type) {
  for (const WRECKROW& row : kWrecks)
    if (row.nType == type) return &row;
  return nullptr;
}

// Loads only the model and creates no object yet. A failed load leaves nType at
// SPW_NO_OBJECT_TYPE, so every later Explode returns at once. A null info leaves the wreck without
// a component.
void OnCreate(VNSS_WRECK* self, const WRECKROW& row, VNSS_DEF* def, const VNSS_CREATEINFO* info) {
  self->pDef = def;
  self->pComponent = info ? info->pComponent : nullptr;
  vnSS_BindMessageNames(def, kNames, 1);
  self->pObject = nullptr;
  self->nType = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadObject(row.pszModel, nullptr, &self->nType, 1.0f)) {
    PLAT_Trace("%s: %s did not load; there is no wreck\n", row.pszName, row.pszModel);
    self->nType = SPW_NO_OBJECT_TYPE;
  }
}

// Returns early when the wreck already exists, so a repeated "Explode" creates nothing more. It
// also returns early without a loaded model, a scene or a sending component. The object stands at
// the sender's position with identity rotation and scale 1, and its animation 0 is rewound, then
// played once.
void Explode(VNSS_WRECK* self, const WRECKROW& row, const VNSS_COMPONENT* from) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (self->pObject || self->nType == SPW_NO_OBJECT_TYPE || !scene || !from) return;
  const SPW_TRANSFORM at{from->vPos, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  self->pObject = SPW_CreateDynamicObject(scene, self->nType, nullptr, 0, &at, 0);
  if (!self->pObject) return;
  self->pObject->fFlags |= kSequenceObject;
  SPW_SetAnimationTime(self->pObject, 0, 0.0f);
  SPW_PlayAnimation(self->pObject, 0, -1, SPW_DefaultNodeProc, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
  SPW_SetObjectName(self->pObject, row.pszObject);
  vnSS_CreateVehicleShadow(self->pObject, &self->pShadow, row.nShadowKind);
}

// The shadow is removed before the object it hangs on is destroyed. Clearing both pointers makes a
// second destroy do nothing.
void OnDestroy(VNSS_WRECK* self) {
  if (!self->pObject) return;
  vnUnit_RemoveShadow(self->pObject);
  SPW_DestroyDynamicObject(self->pObject);
  self->pObject = nullptr;
  self->pShadow = nullptr;
}

// When the task data is missing or the type id matches no row, no wreck work is done and only the
// default handler runs.
SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  VNSS_WRECK* self = SGE_TaskData<VNSS_WRECK>(task);
  const WRECKROW* row = RowOf(task->nTypeId);
  if (self && row) {
    switch (msg) {
      case SGM_TASK_CREATE:
        OnCreate(self, *row, SGE_ParamPtr<VNSS_DEF>(p1), SGE_ParamPtr<VNSS_CREATEINFO>(p2));
        break;
      case SGM_TASK_DESTROY: OnDestroy(self); break;
      case SGM_SS_MESSAGE:
        // Id 0 is the "Explode" entry of kNames. Any other command name is ignored.
        if (vnSS_MessageIdFor(SGE_ParamPtr<const VNSS_COMMAND>(p2), kNames, 1) == 0)
          Explode(self, *row, SGE_ParamPtr<const VNSS_COMPONENT>(p1));
        break;
      // The wreck posts its own destroy rather than tearing down inline, so the cleanup runs later
      // through the SGM_TASK_DESTROY case.
      case SGM_SS_SEQUENCE_ENDED: SGE_PostMessage(task, nullptr, SGM_TASK_DESTROY, 0, 0); break;
      default: break;
    }
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Turns the kernel's result into 1 for a registered type and 0 for a refused one.
int32_t Register(const WRECKROW& row) {
  return SGE_RegisterTaskType(row.nType, Handler, SGE_TTF_ZERO_DATA, sizeof(VNSS_WRECK),
                              row.pszName) != 0;
}

}  // namespace

// Indexes kWrecks directly, so the order of that array must stay: the drop ship first, the
// retrieval boat second.
int32_t vnSS_RegisterSSDropShipExplode() { return Register(kWrecks[0]); }
int32_t vnSS_RegisterSSRetrievalBoatExplode() { return Register(kWrecks[1]); }
