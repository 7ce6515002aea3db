// Helpers of the feature objects in play.
#include "world/fobj/common_play.h"

#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/math/bits.h"
#include "shell/sound/sound.h"
#include "world/featunit/bar.h"
#include "world/fobj/common_scenery.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

// Worked example: a direction of (1, 0) gives atan2(-1, 0) = -π/2, a quarter turn that takes +y
// onto +x. A zero direction gives the identity quaternion, because atan2(0, 0) names no direction.
SPW_QUAT vnFOBJPLAY_Facing(const SPW_VECTOR& dir) {
  if (dir.x == 0.0f && dir.y == 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
  return vnFOBJ_TurnZ(std::atan2(-dir.x, dir.y));
}

SPW_VECTOR vnFOBJPLAY_Forward(const SPW_QUAT& rot) {
  const SPW_VECTOR y{0.0f, 1.0f, 0.0f};
  SPW_VECTOR out{};
  // The rotation is applied to +y, so this undoes vnFOBJPLAY_Facing. Facing((1, 0, 0)) fed back
  // here gives about (1, 0, 0).
  SPW_QuatRotateVector(&rot, &y, &out);
  return out;
}

void vnFOBJPLAY_Show(SPW_DOBJECT* object, bool shown) {
  // Hiding sets SPW_DOBJ_HIDDEN and showing clears it. A null object is ignored.
  if (object) SPW_SetBits(&object->fFlags, SPW_DOBJ_HIDDEN, !shown);
}

bool vnFOBJPLAY_Shown(const SPW_DOBJECT* object) {
  // A null object counts as not shown.
  return object && !(object->fFlags & SPW_DOBJ_HIDDEN);
}

int32_t vnFOBJPLAY_Play(SPW_DOBJECT* object, int32_t anim, float frames, float speed, bool once) {
  // A lookup that found no animation gives -1, and that is refused here. So callers can pass the
  // result of SPW_LookupAnimationByName straight in.
  if (!object || anim < 0) return 0;
  if (!SPW_PlayAnimation(object, anim, -1, nullptr, 0,
                         once ? SPW_ANIM_ONCE_FLAGS : SPW_ANIM_LOOP_FLAGS, speed))
    return 0;
  // A looping play starts with the loop flags and then has SPW_ANIM_ONCE cleared as well. The
  // start time is set only after the play has been accepted.
  if (!once) SPW_ClearAnimationFlags(object, anim, SPW_ANIM_ONCE);
  return SPW_SetAnimationTimeFrames(object, anim, frames);
}

int32_t vnFOBJPLAY_EndPose(SPW_DOBJECT* object, int32_t anim) {
  // Playing once at speed 0 from frame 0 and then jumping to the full length leaves the model
  // frozen on its last pose. The time here is in ticks, because vnFOBJPLAY_Length returns ticks.
  if (!vnFOBJPLAY_Play(object, anim, 0.0f, 0.0f, true)) return 0;
  return SPW_SetAnimationTime(object, anim, vnFOBJPLAY_Length(object, anim));
}

float vnFOBJPLAY_Length(const SPW_DOBJECT* object, int32_t anim) {
  // An object with no animation slots, or an index past the type's animation count, gives 0.
  // Callers use 0 to mean there is nothing to scale by.
  if (!object || anim < 0 || !object->pSlots) return 0.0f;
  const SPW_DOBJTYPE* type = SPW_GetObjectType(object->nType);
  if (!type || static_cast<uint32_t>(anim) >= type->dwNumAnims) return 0.0f;
  return static_cast<float>(type->pAnims[anim].dwLength);
}

void* vnFOBJPLAY_Controller(uint32_t unitId, int32_t classId) {
  const VNUNIT* unit = vnUNITMAN_GetUnit(unitId);
  SGE_TASK* task = unit ? unit->pController : nullptr;
  // The class id check keeps a breakpoint or other id-based call from reading another class's
  // instance as this one's. The result is null once the unit id no longer finds a unit.
  if (!task || task->nTypeId != classId || !task->pInstance) return nullptr;
  return task->pInstance->pData;
}

void vnFOBJPLAY_ReportDestroyed(const VNUNIT* unit, SGE_PARAM p2) {
  SGE_TASK* script = vnMISSCONT_GetMissionTask();
  // Nothing is sent when no mission task is running. p1 is the unit's id and p2 is whatever the
  // caller passes through.
  if (unit && script)
    SGE_Send(script, SGM_VN_FEATURE_DESTROYED, static_cast<SGE_PARAM>(unit->dwId), p2);
}

int32_t vnFOBJPLAY_WriteVector(SGE_PARAM out, const SPW_VECTOR& v) {
  // The message parameter is taken as a pointer to an SPW_VECTOR. A zero parameter writes nothing
  // and answers 0.
  if (!out) return 0;
  *reinterpret_cast<SPW_VECTOR*>(out) = v;
  return 1;
}

void vnFOBJPLAY_SequenceTransform(VNUNIT* unit, SPW_TRANSFORM* kept, SGE_PARAM component) {
  const auto* c = SGE_ParamPtr<const VNSS_COMPONENT>(component);
  if (!c) return;
  const SPW_TRANSFORM t = vnSS_Transform(*c);
  // Only the position and rotation are taken, and the kept scale stays as it was. The unit manager
  // is then given the new position, so the unit and its model stay together.
  kept->vPos = t.vPos;
  kept->qRot = t.qRot;
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), unit, &kept->vPos);
}

void vnFOBJPLAY_ToggleBar(VNMARKER* bar, float* timer) {
  // A hidden bar is shown with the timer passed in. A shown bar is hidden.
  if (vnFEATUNIT_BarShown(bar))
    vnFEATUNIT_HideBar(bar);
  else
    vnFEATUNIT_ShowBar(bar, timer);
}

void vnFOBJPLAY_Sound(int32_t effect, const SPW_VECTOR& at) {
  // The engine vector is copied into the three-float array form that the sound call takes.
  const float pos[3] = {at.x, at.y, at.z};
  vnSOUND_PlayEffect(effect, pos);
}
