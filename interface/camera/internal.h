#pragma once
// What the camera's state task and its motion tasks share inside the camera module.
#include <cmath>
#include <cstdint>

#include "interface/camera/camstate.h"
#include "world/unitman/unitman.h"

// Registers the motion task type; 1 on success.
int32_t vnCAMMOTION_Register();

// The unit a node names, or null once it has gone back to the pool: ids are never reused.
inline VNUNIT* vnCAMERA_LiveUnit(VNUNIT* unit, uint32_t id) {
  return unit && unit->dwId == id && unit->nType != VN_UNIT_TYPE_FREE ? unit : nullptr;
}

// The selected units of the viewed player into the target list, highest ordering value first.
void vnCAMERA_RebuildTargets(VNCAMERA_STATE* self);
// Gives each group of targets its camera, creating cameras as needed; a current one is made when
// there is none.
void vnCAMERA_GroupTargets(VNCAMERA_STATE* self);
void vnCAMERA_MakeCurrent(VNCAMERA_STATE* self, VNCAMERA_NODE* camera);
// A new motion task at the end of the camera list, counted; null when it cannot be made.
VNCAMERA_NODE* vnCAMERA_AddCamera(VNCAMERA_STATE* self);
// The node of that motion task, or null.
VNCAMERA_NODE* vnCAMERA_FindCamera(const VNCAMERA_STATE* self, const SGE_TASK* motion);
// The current motion task, or null.
SGE_TASK* vnCAMERA_Current(const VNCAMERA_STATE* self);

// Calls f(unit) for each live unit of the camera's group: the current group for the current
// camera, else the targets grouped to it.
template <class F>
void vnCAMERA_ForGroup(const VNCAMERA_STATE* self, const SGE_TASK* motion, F f) {
  if (self->pCurrent && self->pCurrent->pMotion == motion) {
    for (VNCAMERA_MEMBER* m : SGE_ListRecords<VNCAMERA_MEMBER>(&self->group))
      if (VNUNIT* u = vnCAMERA_LiveUnit(m->pUnit, m->dwUnitId)) f(u);
    return;
  }
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&self->targets))
    if (t->pMotion == motion)
      if (VNUNIT* u = vnCAMERA_LiveUnit(t->pUnit, t->dwUnitId)) f(u);
}

// The angle offsets of the shakes felt at the point (x and z; y 0).
SPW_VECTOR vnCAMERA_ShakeOffsets(const VNCAMERA_STATE* self, const SPW_VECTOR& at);

// An angle above 2 pi or below 0 becomes its remainder modulo 2 pi, which keeps its sign.
inline float vnCAMERA_Reduce(float angle) {
  constexpr float kTurn = 2.0f * SPW_PI;
  return angle > kTurn || angle < 0.0f ? std::fmod(angle, kTurn) : angle;
}
