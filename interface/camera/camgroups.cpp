// The camera's targets (the selected units of the viewed player), their groups and the camera
// list: one motion task per group, one of them current.
#include <cstdint>

#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "engine/memory/memblock.h"
#include "interface/camera/internal.h"
#include "platform/trace.h"
#include "world/unittype/attributes.h"

namespace {

// The order of the target list: the unit type's ordering value, as the unit keeps it.
int32_t Ordering(const VNUNIT* unit) { return static_cast<int32_t>(unit->adwAttr[VN_ATTR_RANK]); }

// Before the first target of a lower ordering value, so ties keep their arrival order.
void InsertTarget(VNCAMERA_STATE* self, VNCAMERA_TARGET* target) {
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&self->targets)) {
    if (Ordering(t->pUnit) < Ordering(target->pUnit)) {
      SGE_ListLinkBetween(&target->link, t->link.pPrev, &t->link);
      return;
    }
  }
  SGE_ListAddTail(&self->targets, &target->link);
}

bool Listed(const VNCAMERA_STATE* self, const VNUNIT* unit) {
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&self->targets))
    if (t->pUnit == unit) return true;
  return false;
}

// The camera after the last one given out, or a new one when the list has run out.
VNCAMERA_NODE* NextCamera(VNCAMERA_STATE* self, VNCAMERA_NODE* after) {
  SGE_DLLNODE* next = after ? SGE_ListNext(&self->cameras, &after->link) : SGE_ListFirst(&self->cameras);
  return next ? SGE_ListRecord<VNCAMERA_NODE>(next) : vnCAMERA_AddCamera(self);
}

}  // namespace

void vnCAMERA_RebuildTargets(VNCAMERA_STATE* self) {
  SGE_ListFreeAll(&self->targets);
  if (!self->pPlayer) return;
  for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&self->pPlayer->units)) {
    if (!(u->dwFlags & VNUNIT_F_SELECTED) || Listed(self, u)) continue;
    auto* t = static_cast<VNCAMERA_TARGET*>(SGE_MemCalloc(self->pBlock, sizeof(VNCAMERA_TARGET)));
    if (!t) {
      PLAT_Trace("CAMERA: no memory for a target\n");
      return;
    }
    t->pUnit = u;
    t->dwUnitId = u->dwId;
    InsertTarget(self, t);
  }
}

void vnCAMERA_GroupTargets(VNCAMERA_STATE* self) {
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&self->targets)) t->pMotion = nullptr;
  VNCAMERA_NODE* camera = nullptr;
  for (VNCAMERA_TARGET* seed : SGE_ListRecords<VNCAMERA_TARGET>(&self->targets)) {
    if (seed->pMotion) continue;
    camera = NextCamera(self, camera);
    if (!camera) return;
    seed->pMotion = camera->pMotion;
    for (SGE_DLLNODE* n = SGE_ListNext(&self->targets, &seed->link); n;
         n = SGE_ListNext(&self->targets, n)) {
      VNCAMERA_TARGET* t = SGE_ListRecord<VNCAMERA_TARGET>(n);
      constexpr float kRadiusSq = VNCAMERA_GROUP_RADIUS * VNCAMERA_GROUP_RADIUS;
      if (!t->pMotion && SPW_VecDistSq(&t->pUnit->vPos, &seed->pUnit->vPos) < kRadiusSq)
        t->pMotion = camera->pMotion;
    }
  }
  if (self->dwFlags & VNCAMERA_HAS_CURRENT) return;
  VNCAMERA_NODE* first = SGE_ListFirstRecord<VNCAMERA_NODE>(&self->cameras);
  if (!first) first = vnCAMERA_AddCamera(self);
  if (!first) return;
  vnCAMERA_MakeCurrent(self, first);
  self->dwFlags |= VNCAMERA_HAS_CURRENT;
}

void vnCAMERA_MakeCurrent(VNCAMERA_STATE* self, VNCAMERA_NODE* camera) {
  SGE_ListFreeAll(&self->group);
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&self->targets)) {
    if (t->pMotion != camera->pMotion) continue;
    auto* m = static_cast<VNCAMERA_MEMBER*>(SGE_MemCalloc(self->pBlock, sizeof(VNCAMERA_MEMBER)));
    if (!m) {
      PLAT_Trace("CAMERA: no memory for a group member\n");
      break;
    }
    m->pUnit = t->pUnit;
    m->dwUnitId = t->dwUnitId;
    SGE_ListAddTail(&self->group, &m->link);
  }
  self->pCurrent = camera;
}

VNCAMERA_NODE* vnCAMERA_AddCamera(VNCAMERA_STATE* self) {
  auto* node = static_cast<VNCAMERA_NODE*>(SGE_MemCalloc(self->pBlock, sizeof(VNCAMERA_NODE)));
  if (!node) {
    PLAT_Trace("CAMERA: no memory for a camera\n");
    return nullptr;
  }
  // Motion tasks stand in the top task list, not under the state task.
  node->pMotion = SGE_CreateTask(VNTT_CAMERA_MOTION, nullptr, nullptr, SGE_PtrParam(self), 0);
  if (!node->pMotion) {
    PLAT_Trace("CAMERA: cannot create a camera motion task\n");
    SGE_MemFree(node);
    return nullptr;
  }
  SGE_ListAddTail(&self->cameras, &node->link);
  ++self->dwCount;
  return node;
}

VNCAMERA_NODE* vnCAMERA_FindCamera(const VNCAMERA_STATE* self, const SGE_TASK* motion) {
  for (VNCAMERA_NODE* c : SGE_ListRecords<VNCAMERA_NODE>(&self->cameras))
    if (c->pMotion == motion) return c;
  return nullptr;
}

SGE_TASK* vnCAMERA_Current(const VNCAMERA_STATE* self) {
  return self->pCurrent ? self->pCurrent->pMotion : nullptr;
}
