// A camera motion task: follows one group of selected units around its target point and, while
// it is the current camera, writes the pose of the mission's camera object.
#include <algorithm>
#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/terrain/terrain.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/camera/internal.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"

namespace {

constexpr float kStartPoint = 50.0f;
constexpr float kStartPitch = 0.5f;
constexpr float kBlendRate = 3.0f;  // of the remaining difference, per second
constexpr float kPitchThreshold = 0.02f;
constexpr float kZoomThreshold = 0.2f;
constexpr float kAngleThreshold = 0.02f;
constexpr float kTurnPerPixel = 0.01f;
constexpr float kPanRate = 3.0f;
constexpr float kPanLongestFrame = 0.07f;
// Model space forward.
constexpr SPW_VECTOR kForward{0.0f, -1.0f, 0.0f};

bool IsCurrent(const VNCAMERA_MOTION* self) {
  return vnCAMERA_Current(self->pState) == self->pTask;
}

SPW_VECTOR Orbit(const VNCAMERA_MOTION* self, float distance) {
  const float flat = std::cos(self->fPitch);
  return {self->vTarget.x - distance * std::sin(self->fYaw) * flat,
          self->vTarget.y + distance * std::cos(self->fYaw) * flat,
          self->vTarget.z + distance * std::sin(self->fPitch)};
}

void OrbitWanted(VNCAMERA_MOTION* self) {
  self->vWanted = {SPW_PI / 2.0f - self->fPitch, 0.0f, self->fYaw + SPW_PI};
}

// The free modes turn the view themselves; otherwise it looks along the orbit.
void Wanted(VNCAMERA_MOTION* self) {
  if (!(self->pState->dwFlags & (VNCAMERA_FREE | VNCAMERA_FREE_LOOK))) OrbitWanted(self);
}

// The x and z angles of the camera object's rotation (y 0), as its pose was made from them.
bool ObjectAngles(SPW_VECTOR* out) {
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  if (!eye) return false;
  SPW_VECTOR x, y, z;
  const SPW_VECTOR ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1};
  SPW_QuatRotateVector(&eye->t.qRot, &ex, &x);
  SPW_QuatRotateVector(&eye->t.qRot, &ey, &y);
  SPW_QuatRotateVector(&eye->t.qRot, &ez, &z);
  *out = {std::atan2(y.z, z.z), 0.0f, std::atan2(x.y, x.x)};
  return true;
}

// value moves toward goal by rate of the difference; within the threshold it arrives.
bool Approach(float* value, float goal, float threshold, float rate) {
  const float diff = goal - *value;
  if (std::fabs(diff) >= threshold) {
    *value += diff * rate;
    return false;
  }
  *value = goal;
  return true;
}

bool ApproachAngle(float* value, float goal, float threshold, float rate) {
  *value = vnCAMERA_Reduce(*value);
  goal = vnCAMERA_Reduce(goal);
  float diff = std::remainder(goal - *value, 2.0f * SPW_PI);
  if (std::fabs(diff) >= threshold) {
    *value += diff * rate;
    return false;
  }
  *value = goal;
  return true;
}

// The way the group faces: acos of the summed forward's y, negative toward +x. False without
// units that have a scene object.
bool Heading(const VNCAMERA_MOTION* self, float* heading) {
  SPW_VECTOR sum{};
  vnCAMERA_ForGroup(self->pState, self->pTask, [&](VNUNIT* u) {
    const SPW_DOBJECT* body = vnUNIT_FirstObject(u);
    if (!body) return;
    SPW_VECTOR f;
    SPW_QuatRotateVector(&body->t.qRot, &kForward, &f);
    sum = SPW_VAdd(sum, f);
  });
  if (!(SPW_VecNormalise(&sum) > 0.0f)) return false;
  const float h = std::acos(std::clamp(sum.y, -1.0f, 1.0f));
  *heading = sum.x > 0.0f ? -h : h;
  return true;
}

// The group's mean, lifted. A camera other than the current one whose group has gone ends when
// another camera is left; false then.
bool Centre(VNCAMERA_MOTION* self) {
  VNCAMERA_STATE* state = self->pState;
  SPW_VECTOR sum{};
  int32_t n = 0;
  vnCAMERA_ForGroup(state, self->pTask, [&](VNUNIT* u) {
    sum = SPW_VAdd(sum, u->vPos);
    ++n;
  });
  if (n > 0) {
    self->vTarget = SPW_VScale(sum, 1.0f / static_cast<float>(n));
    self->vTarget.z += VNCAMERA_TARGET_LIFT;
    return true;
  }
  if (IsCurrent(self) || state->dwCount < 2) return true;
  if (VNCAMERA_NODE* node = vnCAMERA_FindCamera(state, self->pTask)) {
    SGE_ListUnlink(&node->link);
    SGE_MemFree(node);
  }
  --state->dwCount;
  SGE_Post(self->pTask, SGM_TASK_DESTROY, 0, 0);
  return false;
}

// How far back the whole group fits in the view.
void Fit(VNCAMERA_MOTION* self) {
  float r = -1.0f;
  vnCAMERA_ForGroup(self->pState, self->pTask, [&](VNUNIT* u) {
    r = std::max(r, SPW_VLength(SPW_VSub(u->vPos, self->vTarget)));
  });
  const SPW_VDISPLAY* view = vnMISSCONT_GetDisplay();
  const float fx = view && view->fTanHalfX > 0.0f ? view->fTanHalfX : 1.0f;
  const float fy = view && view->fTanHalfY > 0.0f ? view->fTanHalfY : 1.0f;
  self->fFitDistance = std::clamp(std::max(r / fx, r / fy), VNCAMERA_ZOOM_MIN, VNCAMERA_ZOOM_MAX);
}

// Where the camera object stands now, as yaw, pitch and (current camera) zoom about the target.
void Measure(VNCAMERA_MOTION* self) {
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  if (!eye) return;
  const SPW_VECTOR d = SPW_VSub(eye->t.vPos, self->vTarget);
  const float flat = std::sqrt(d.x * d.x + d.y * d.y);
  if (flat > 0.0f) {
    const float yaw = std::acos(std::clamp(d.y / flat, -1.0f, 1.0f));
    self->fYaw = d.x > 0.0f ? 2.0f * SPW_PI - yaw : yaw;
  }
  const float full = SPW_VLength(d);
  if (full > 0.0f) self->fPitch = std::asin(std::clamp(d.z / full, -1.0f, 1.0f));
  if (IsCurrent(self)) self->pState->fZoom = full;
}

void EndTransition(VNCAMERA_MOTION* self) { self->dwFlags &= ~VNCAMMOTION_TRANSITION; }

// A blend ends where the view handed back stood, which a sequence's camera may have left
// farther off than the zoom reaches: the view that follows keeps to the zoom's range.
void EndBlend(VNCAMERA_MOTION* self) {
  EndTransition(self);
  if (IsCurrent(self))
    self->pState->fZoom = std::clamp(self->pState->fZoom, VNCAMERA_ZOOM_MIN, VNCAMERA_ZOOM_MAX);
}

void Blend(VNCAMERA_MOTION* self) {
  const float dt = SGE_GetFrameTime();
  // A frame longer than a third of a second would carry each value past its goal, and past two
  // thirds ever further from it: a step goes at most all the way.
  const float rate = std::min(kBlendRate * dt, 1.0f);
  self->fClock += dt;
  if (self->fClock > VNCAMERA_BLEND_SECONDS) return EndBlend(self);
  const bool pitch = Approach(&self->fPitch, self->fRestPitch, kPitchThreshold, rate);
  const bool zoom =
      !IsCurrent(self) ||
      Approach(&self->pState->fZoom, self->fFitDistance, kZoomThreshold, rate);
  if (pitch && zoom) return EndBlend(self);
  self->vPos = Orbit(self, self->pState->fZoom);
  Wanted(self);
  bool arrived = true;
  arrived &= ApproachAngle(&self->vAngles.x, self->vWanted.x, kAngleThreshold, rate);
  arrived &= ApproachAngle(&self->vAngles.y, self->vWanted.y, kAngleThreshold, rate);
  arrived &= ApproachAngle(&self->vAngles.z, self->vWanted.z, kAngleThreshold, rate);
  if (arrived) EndBlend(self);
}

void Follow(VNCAMERA_MOTION* self) {
  self->vPos = Orbit(self, self->pState->fZoom);
  Wanted(self);
  self->vAngles = self->vWanted;
}

void ApplyPose(const VNCAMERA_MOTION* self) {
  SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  if (!eye) return;
  const SPW_VECTOR shake = vnCAMERA_ShakeOffsets(self->pState, self->vPos);
  const SPW_VECTOR angles = SPW_VAdd(self->vAngles, shake);
  SPW_QuatFromEuler(&angles, &eye->t.qRot);
  eye->t.vPos = self->vPos;
}

// Inside the terrain, above the ground, looking at the target from where it ended up.
void PlaceCurrent(VNCAMERA_MOTION* self) {
  const uint32_t flags = self->pState->dwFlags;
  SPW_VECTOR lo, hi;
  if (vnMISSCONT_GetTerrainBounds(&lo, &hi)) {
    self->vPos.x = std::clamp(self->vPos.x, lo.x, hi.x);
    self->vPos.y = std::clamp(self->vPos.y, lo.y, hi.y);
  }
  SPW_VECTOR ground = self->vPos;
  if (!(flags & VNCAMERA_NO_CLEARANCE) && SPW_GetTerrainHeight(vnMISSCONT_GetScene(), &ground))
    self->vPos.z = std::max(self->vPos.z, ground.z + VNCAMERA_CLEARANCE);
  const float distance = SPW_VLength(SPW_VSub(self->vPos, self->vTarget));
  if (!(self->dwFlags & VNCAMMOTION_TRANSITION) &&
      !(flags & (VNCAMERA_FREE | VNCAMERA_FREE_LOOK)) && distance > 0.0f) {
    const float rise = std::clamp((self->vPos.z - self->vTarget.z) / distance, -1.0f, 1.0f);
    self->vWanted.x = self->vAngles.x = SPW_PI / 2.0f - std::asin(rise);
  }
  ApplyPose(self);
}

void Update(VNCAMERA_MOTION* self) {
  VNCAMERA_STATE* state = self->pState;
  if (!(state->dwFlags & VNCAMERA_FREE)) {
    if (!Centre(self)) return;
    Fit(self);
    if ((state->dwFlags & VNCAMERA_AUTO_ZOOM) && !(self->dwFlags & VNCAMMOTION_TRANSITION))
      state->fZoom = self->fFitDistance;
  }
  float heading;
  if ((state->dwFlags & VNCAMERA_FOLLOW_BEHIND) && Heading(self, &heading))
    self->fYaw = heading + SPW_PI;
  if (self->dwFlags & VNCAMMOTION_TRANSITION) {
    Measure(self);
    Blend(self);
  } else {
    Follow(self);
  }
  if (IsCurrent(self)) PlaceCurrent(self);
}

void Orbit(VNCAMERA_MOTION* self, const int32_t* dx, const int32_t* dy) {
  if (!dx || !dy) return;
  self->fPitch = std::clamp(self->fPitch + kTurnPerPixel * static_cast<float>(*dy), 0.0f, SPW_PI / 2.0f);
  self->fYaw = vnCAMERA_Reduce(self->fYaw - kTurnPerPixel * static_cast<float>(*dx));
  OrbitWanted(self);
}

void Look(VNCAMERA_MOTION* self, const int32_t* dx, const int32_t* dy) {
  if (!dx || !dy) return;
  self->vWanted.x = std::clamp(self->vWanted.x - kTurnPerPixel * static_cast<float>(*dy), 0.0f, SPW_PI);
  self->vWanted.z = vnCAMERA_Reduce(self->vWanted.z - kTurnPerPixel * static_cast<float>(*dx));
}

// Screen right and up move the target across the ground as the view faces.
void Pan(VNCAMERA_MOTION* self, const int32_t* dx, const int32_t* dy) {
  if (!dx || !dy) return;
  const float t = std::min(SGE_GetFrameTime(), kPanLongestFrame);
  const float w = self->vWanted.z;
  const float up = -kPanRate * t * static_cast<float>(*dy);
  const float right = kPanRate * t * static_cast<float>(*dx);
  self->vTarget.x += std::cos(w + SPW_PI / 2.0f) * up + std::cos(w) * right;
  self->vTarget.y += std::sin(w + SPW_PI / 2.0f) * up + std::sin(w) * right;
}

// The keypad's layout around the group's heading: 8 from the front, 2 from behind, 5 from above.
void ViewDirection(VNCAMERA_MOTION* self, SGE_PARAM direction) {
  constexpr float kOffsets[9] = {3 * SPW_PI / 4, SPW_PI, 5 * SPW_PI / 4, SPW_PI / 2, SPW_PI,
                                 3 * SPW_PI / 2, SPW_PI / 4, 0.0f,       7 * SPW_PI / 4};
  constexpr SGE_PARAM kAbove = 5;
  if (direction >= 1 && direction <= 9) {
    float heading = self->fYaw - SPW_PI;  // a group with no bodies keeps its way
    Heading(self, &heading);
    self->fYaw = heading + kOffsets[direction - 1];
    self->fPitch = direction == kAbove ? SPW_PI / 2.0f : kStartPitch;
  }
  self->fYaw = vnCAMERA_Reduce(self->fYaw);
  OrbitWanted(self);
}

void TakeObjectPose(VNCAMERA_MOTION* self) {
  SPW_VECTOR angles;
  if (!ObjectAngles(&angles)) return;
  self->vWanted = angles;
  self->vTarget = vnMISSCONT_GetCameraDObject()->t.vPos;
}

void BlendFromObject(VNCAMERA_MOTION* self) {
  self->dwFlags |= VNCAMMOTION_TRANSITION;
  self->fClock = 0.0f;
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  if (!eye) return;
  if (IsCurrent(self)) self->pState->fZoom = SPW_VLength(SPW_VSub(self->vTarget, eye->t.vPos));
  ObjectAngles(&self->vWanted);
  self->vAngles = {self->vWanted.x, 0.0f, self->vWanted.z};
}

// A camera's world matrix: its first row is the view's right, its last the position.
SGE_RESULT ViewFromMatrix(VNCAMERA_MOTION* self, const float* m) {
  if (!m) return 0;
  self->vAngles = {std::asin(std::clamp(m[2], -1.0f, 1.0f)) + SPW_PI / 2.0f, 0.0f,
                   std::atan2(m[1], m[0]) - SPW_PI / 2.0f};
  self->vPos = {m[12], m[13], m[14]};
  ApplyPose(self);
  return 1;
}

void GetPose(const VNCAMERA_MOTION* self, VNCAMERA_POSE* out) {
  if (!out) return;
  out->vPos = self->vPos;
  SPW_QuatFromEuler(&self->vWanted, &out->qRot);
  out->fOne = 1.0f;
}

void GetView(const VNCAMERA_MOTION* self, VNCAMERA_VIEW* out) {
  if (!out) return;
  out->vPos = self->vPos;
  out->vAngles = self->vAngles;
  out->fOne = 1.0f;
}

template <class T>
void CopyFrom(T* to, SGE_PARAM p) {
  if (const T* from = SGE_ParamPtr<const T>(p)) *to = *from;
}

void Create(VNCAMERA_MOTION* self, SGE_TASK* task, VNCAMERA_STATE* state) {
  *self = VNCAMERA_MOTION{};
  self->pTask = task;
  self->pState = state;
  self->vTarget = self->vPos = {kStartPoint, kStartPoint, kStartPoint};
  self->fYaw = SPW_PI;
  self->fPitch = self->fRestPitch = kStartPitch;
}

SGE_RESULT Answer(VNCAMERA_MOTION* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // A task made without its state does nothing but end.
  if (msg != SGM_TASK_CREATE && !self->pState) return 0;
  const auto* i1 = SGE_ParamPtr<const int32_t>(p1);
  const auto* i2 = SGE_ParamPtr<const int32_t>(p2);
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task, SGE_ParamPtr<VNCAMERA_STATE>(p1)); return 0;
    case SGM_CAMMOTION_SET_TARGET: {
      CopyFrom(&self->vTarget, p1);
      if (const auto* angles = SGE_ParamPtr<const float>(p2)) {
        self->fYaw = angles[0];
        self->fPitch = angles[1];
      }
      return 0;
    }
    case SGM_CAMMOTION_HOLD:
      if (p1 != 0) {
        self->vTarget = self->vPos;
        EndTransition(self);
      }
      return 0;
    case SGM_CAMMOTION_UPDATE: Update(self); return 0;
    case SGM_CAMMOTION_RAISE:
      if (i1) self->vTarget.z -= static_cast<float>(*i1);
      return 0;
    case SGM_CAMMOTION_ORBIT: Orbit(self, i1, i2); return 0;
    case SGM_CAMMOTION_LOOK: Look(self, i1, i2); return 0;
    case SGM_CAMMOTION_SET_PITCH:
    case SGM_CAMMOTION_SET_YAW:
      if (const auto* f = SGE_ParamPtr<const float>(p1)) {
        (msg == SGM_CAMMOTION_SET_PITCH ? self->fPitch : self->fYaw) = *f;
        OrbitWanted(self);
      }
      return 0;
    case SGM_CAMMOTION_PAN: Pan(self, i1, i2); return 0;
    case SGM_CAMMOTION_VIEW_DIRECTION: ViewDirection(self, p1); return 0;
    case SGM_CAMMOTION_TAKE_OBJECT_POSE: TakeObjectPose(self); return 0;
    case SGM_CAMMOTION_SET_POSE:
      CopyFrom(&self->vTarget, p1);
      CopyFrom(&self->vWanted, p2);
      return 0;
    case SGM_CAMMOTION_GET_POSE: GetPose(self, SGE_ParamPtr<VNCAMERA_POSE>(p1)); return 0;
    case SGM_CAMMOTION_GET_VIEW: GetView(self, SGE_ParamPtr<VNCAMERA_VIEW>(p1)); return 0;
    case SGM_CAMMOTION_GET_ANGLES: return SGE_PtrResult(&self->vAngles);
    case SGM_CAMMOTION_SET_ANGLES: CopyFrom(&self->vAngles, p1); return 0;
    case SGM_CAMMOTION_GET_STATE: return SGE_PtrResult(self);
    case SGM_CAMMOTION_BLEND_FROM_OBJECT: BlendFromObject(self); return 0;
    case SGM_CAMMOTION_VIEW_FROM_MATRIX: return ViewFromMatrix(self, SGE_ParamPtr<const float>(p1));
    default: return 0;
  }
}

}  // namespace

int32_t vnCAMMOTION_Register() {
  return vnUNIT_RegisterController<VNCAMERA_MOTION, Answer>(VNTT_CAMERA_MOTION, SGE_TTF_ZERO_DATA);
}
