// The camera state task.
#include "interface/camera/camstate.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/memory/memblock.h"
#include "interface/camera/internal.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/options.h"
#include "world/mission/missiontasks.h"

namespace {

// Zoom levels: under the first bound the near level, up to the second the middle one.
constexpr float kNearBound = 23.75f;
// Zoom values map to three levels. For example, 20 is level 0, 30 is level 1, and exactly 41.25 is
// still level 1.
constexpr float kMiddleBound = 41.25f;
constexpr float kLevels[3] = {VNCAMERA_ZOOM_MIN, VNCAMERA_ZOOM_MID, VNCAMERA_ZOOM_MAX};

int32_t Level(float zoom) { return zoom < kNearBound ? 0 : zoom <= kMiddleBound ? 1 : 2; }

// Steps snap to the neighbouring level's value, not the current zoom plus a step. For example,
// zoom 30 is level 1, so a step of +1 sets kLevels[2]. A step past either end stays on the end
// level. Auto zoom is cleared so the motion task's Update does not overwrite fZoom with the fit
// distance on the next frame.
void Step(VNCAMERA_STATE* self, int32_t by) {
  self->fZoom = kLevels[std::clamp(Level(self->fZoom) + by, 0, 2)];
  self->dwFlags &= ~VNCAMERA_AUTO_ZOOM;
}

void Set(VNCAMERA_STATE* self, uint32_t flag, bool on) {
  self->dwFlags = on ? self->dwFlags | flag : self->dwFlags & ~flag;
}

// Returns 0 when no camera is current. SaveState and LoadState read that 0 as a null record
// pointer.
SGE_RESULT ToCurrent(VNCAMERA_STATE* self, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
  SGE_TASK* current = vnCAMERA_Current(self);
  return current ? SGE_Send(current, msg, p1, p2) : 0;
}

void ToEvery(VNCAMERA_STATE* self, int32_t msg) {
  for (VNCAMERA_NODE* c : SGE_ListRecords<VNCAMERA_NODE>(&self->cameras))
    SGE_Send(c->pMotion, msg, 0, 0);
}

// Free look turns on only when the value is exactly 1; any other value turns it off. Follow-behind
// is cleared either way.
void FreeLook(VNCAMERA_STATE* self, SGE_PARAM on) {
  Set(self, VNCAMERA_FREE_LOOK, on == 1);
  Set(self, VNCAMERA_FOLLOW_BEHIND, false);
}

// The camera stops following and sits on its target, which it moves to where it stands.
void EnterFree(VNCAMERA_STATE* self) {
  // HOLD with 1 moves the target to where the camera stands and ends any blend. A zoom of 0 then
  // makes the orbit in Follow sit on that target, so the view stays where it was.
  self->dwFlags |= VNCAMERA_FREE;
  ToCurrent(self, SGM_CAMMOTION_HOLD, 1);
  self->fZoom = 0.0f;
}

// The HOLD here carries 0, which the motion task ignores. Every camera then starts a blend from
// the camera object's pose, so the views move back from where the free camera left off.
void Resume(VNCAMERA_STATE* self) {
  FreeLook(self, 0);
  self->dwFlags = (self->dwFlags & ~VNCAMERA_FREE) | VNCAMERA_AUTO_ZOOM;
  ToCurrent(self, SGM_CAMMOTION_HOLD);
  ToEvery(self, SGM_CAMMOTION_BLEND_FROM_OBJECT);
}

// In free mode the delta goes to the current camera as RAISE, which lowers its target's height by
// the delta. Otherwise it changes the zoom, clamped to the zoom range.
void ZoomBy(VNCAMERA_STATE* self, SGE_PARAM p1) {
  const auto* delta = SGE_ParamPtr<const int32_t>(p1);
  if (!delta) return;
  if (self->dwFlags & VNCAMERA_FREE) {
    ToCurrent(self, SGM_CAMMOTION_RAISE, p1);
    return;
  }
  self->fZoom = std::clamp(self->fZoom + static_cast<float>(*delta), VNCAMERA_ZOOM_MIN, VNCAMERA_ZOOM_MAX);
  self->dwFlags &= ~VNCAMERA_AUTO_ZOOM;
}

// Follow-behind is cleared because Update would otherwise reset the yaw from the group's heading
// every frame and undo the turn.
void Rotate(VNCAMERA_STATE* self, SGE_PARAM p1, SGE_PARAM p2) {
  const bool look = self->dwFlags & (VNCAMERA_FREE | VNCAMERA_FREE_LOOK);
  ToCurrent(self, look ? SGM_CAMMOTION_LOOK : SGM_CAMMOTION_ORBIT, p1, p2);
  Set(self, VNCAMERA_FOLLOW_BEHIND, false);
}

// Free mode comes first because Update in free mode skips Centre. Without it, the next frame would
// put the panned target back on the group's mean.
void Scroll(VNCAMERA_STATE* self, SGE_PARAM p1, SGE_PARAM p2) {
  EnterFree(self);
  ToCurrent(self, SGM_CAMMOTION_PAN, p1, p2);
}

// Only the first target with a matching unit id counts. If its motion task has no camera node, the
// current camera stays unchanged.
void FocusUnit(VNCAMERA_STATE* self, SGE_PARAM id) {
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&self->targets)) {
    if (static_cast<SGE_PARAM>(t->dwUnitId) != id) continue;
    if (VNCAMERA_NODE* camera = vnCAMERA_FindCamera(self, t->pMotion)) vnCAMERA_MakeCurrent(self, camera);
    return;
  }
}

// Leaving free mode keeps the same camera and only resets the zoom. Switching groups regroups
// first, so the list walked below matches the current selection.
void NextGroup(VNCAMERA_STATE* self) {
  if (self->dwFlags & VNCAMERA_FREE) {
    self->dwFlags &= ~VNCAMERA_FREE;
    self->fZoom = VNCAMERA_ZOOM_AFTER_FREE;
    ToCurrent(self, SGM_CAMMOTION_HOLD);
    return;
  }
  vnCAMERA_RebuildTargets(self);
  vnCAMERA_GroupTargets(self);
  SGE_DLLNODE* next = self->pCurrent ? SGE_ListNextWrap(&self->cameras, &self->pCurrent->link)
                                     : SGE_ListFirst(&self->cameras);
  VNCAMERA_NODE* camera = SGE_ListRecord<VNCAMERA_NODE>(next);
  if (!camera) {
    camera = vnCAMERA_AddCamera(self);
    if (!camera) return;
    // A camera made here becomes current, so the flag is set; with it set, GroupTargets no longer
    // picks the first camera by itself.
    self->dwFlags |= VNCAMERA_HAS_CURRENT;
  }
  vnCAMERA_MakeCurrent(self, camera);
  ToCurrent(self, SGM_CAMMOTION_HOLD);
}

// The request is copied, so the caller's struct need not outlive the message. When memory runs
// out, the shake is dropped and only a trace is written.
void Shake(VNCAMERA_STATE* self, const VNCAMERA_SHAKE_REQUEST* request) {
  if (!request) return;
  auto* shake = static_cast<VNCAMERA_SHAKE*>(SGE_MemCalloc(self->pBlock, sizeof(VNCAMERA_SHAKE)));
  if (!shake) {
    PLAT_Trace("CAMERA: no memory for a shake\n");
    return;
  }
  shake->req = *request;
  shake->dwStartMs = SGE_GetFrameStartMs();
  SGE_ListAddTail(&self->shakes, &shake->link);
}

// A shake ends after its duration; one that fades first runs its magnitude down.
void AgeShakes(VNCAMERA_STATE* self) {
  const uint32_t now = SGE_GetFrameStartMs();
  for (VNCAMERA_SHAKE* s : SGE_ListRecords<VNCAMERA_SHAKE>(&self->shakes)) {
    // The unsigned difference stays right across a wrap of the millisecond clock. The duration is
    // in seconds, hence the factor of 1000.
    if (static_cast<float>(now - s->dwStartMs) < s->req.fDuration * 1000.0f) continue;
    // After its duration, a fading shake loses the frame time from its magnitude each frame. For
    // example, a magnitude of 0.5 at 60 frames per second lasts about 30 more frames. A shake that
    // does not fade is freed at once.
    if (s->req.bFade == 1) s->req.fMagnitude -= SGE_GetFrameTime();
    if (s->req.bFade == 1 && s->req.fMagnitude > 0.0f) continue;
    SGE_ListUnlink(&s->link);
    SGE_MemFree(s);
  }
}

// All VNCAMERA_VIEWS slots are cleared. Cameras then fill the slots in list order, and any camera
// beyond the slot count goes unreported. bValid tells filled slots from empty ones.
void GetViews(VNCAMERA_STATE* self, VNCAMERA_VIEW* views) {
  if (!views) return;
  std::fill(views, views + VNCAMERA_VIEWS, VNCAMERA_VIEW{});
  int32_t i = 0;
  for (VNCAMERA_NODE* c : SGE_ListRecords<VNCAMERA_NODE>(&self->cameras)) {
    if (i == VNCAMERA_VIEWS) break;
    SGE_Send(c->pMotion, SGM_CAMMOTION_GET_VIEW, SGE_PtrParam(&views[i]), 0);
    views[i].bValid = 1;
    views[i].bCurrent = c == self->pCurrent;
    ++i;
  }
}

void SaveState(VNCAMERA_STATE* self) {
  // GET_STATE hands back the motion task's own record. The bytes written leave its pointer words
  // 0.
  const auto* motion = reinterpret_cast<const VNCAMERA_MOTION*>(ToCurrent(self, SGM_CAMMOTION_GET_STATE));
  if (!motion) return;
  uint8_t bytes[VNCAMERA_STATE_BYTES];
  vnCAMERA_MotionToBytes(*motion, bytes);
  if (SGE_WriteRegistryValue(VNCAMERA_STATE_VALUE, bytes, sizeof bytes) != 1)
    PLAT_Trace("CAMERA: cannot save %s\n", VNCAMERA_STATE_VALUE);
}

// Only a value of the record's exact size with finite numbers moves the camera.
void LoadState(VNCAMERA_STATE* self) {
  auto* motion = reinterpret_cast<VNCAMERA_MOTION*>(ToCurrent(self, SGM_CAMMOTION_GET_STATE));
  if (!motion) return;
  uint8_t bytes[VNCAMERA_STATE_BYTES];
  uint32_t read = 0;
  if (SGE_ReadRegistryValue(VNCAMERA_STATE_VALUE, bytes, sizeof bytes, &read) != 1 ||
      read != sizeof bytes) {
    PLAT_Trace("CAMERA: no %s of %u bytes to load\n", VNCAMERA_STATE_VALUE, VNCAMERA_STATE_BYTES);
    return;
  }
  // The value is decoded into a copy first, so a bad value leaves the live camera untouched.
  // EnterFree runs before the real decode because its HOLD would move the loaded target to the old
  // position. Free mode also keeps Update from recentring the loaded target.
  VNCAMERA_MOTION loaded = *motion;
  if (!vnCAMERA_PoseFromBytes(bytes, &loaded)) {
    PLAT_Trace("CAMERA: %s holds a value that is not a number\n", VNCAMERA_STATE_VALUE);
    return;
  }
  EnterFree(self);
  vnCAMERA_PoseFromBytes(bytes, motion);
}

// While frozen, no camera moves, but shakes still age. In free mode, targets are not regrouped, so
// the camera list and the current camera stay put.
void Frame(VNCAMERA_STATE* self) {
  if (!(self->dwFlags & VNCAMERA_FROZEN)) {
    if (!(self->dwFlags & VNCAMERA_FREE)) {
      vnCAMERA_RebuildTargets(self);
      vnCAMERA_GroupTargets(self);
    }
    ToEvery(self, SGM_CAMMOTION_UPDATE);
  }
  AgeShakes(self);
}

void Create(VNCAMERA_STATE* self, SGE_TASK* task) {
  *self = VNCAMERA_STATE{};
  self->pTask = task;
  const VNUNITMAN* manager = vnUNITMAN_Get();
  // Camera records come from the unit manager's block when there is one, else from game memory.
  self->pBlock = manager && manager->pBlock ? manager->pBlock : SGE_GameMem;
  self->fZoom = VNCAMERA_ZOOM_MID;
  self->pPlayer = vnUNITMAN_GetHumanPlayer();
  for (SGE_DLLNODE* list : {&self->cameras, &self->targets, &self->group, &self->shakes})
    SGE_ListInit(list);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  // Registering this task lets Destroy and vnCAMERA_CountShakes recognise it later.
  vnMISSCONT_SetCameraTask(task);
}

void Destroy(VNCAMERA_STATE* self) {
  // Motion tasks are posted a destroy, not sent one, so they end after this handler returns.
  for (VNCAMERA_NODE* c : SGE_ListRecords<VNCAMERA_NODE>(&self->cameras))
    SGE_Post(c->pMotion, SGM_TASK_DESTROY, 0, 0);
  for (SGE_DLLNODE* list : {&self->shakes, &self->group, &self->targets, &self->cameras})
    SGE_ListFreeAll(list);
  self->pCurrent = nullptr;
  self->dwCount = 0;
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  // The mission's camera task is cleared only if it is still this one, so a later camera task
  // stays registered.
  if (vnMISSCONT_GetCameraTask() == self->pTask) vnMISSCONT_SetCameraTask(nullptr);
}

SGE_RESULT Answer(VNCAMERA_STATE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    case SGM_CAMERA_ZOOM_DELTA: ZoomBy(self, p1); return 0;
    case SGM_CAMERA_ROTATE: Rotate(self, p1, p2); return 0;
    case SGM_CAMERA_SET_PITCH: ToCurrent(self, SGM_CAMMOTION_SET_PITCH, p1, p2); return 0;
    case SGM_CAMERA_SET_YAW: ToCurrent(self, SGM_CAMMOTION_SET_YAW, p1, p2); return 0;
    case SGM_CAMERA_SCROLL: Scroll(self, p1, p2); return 0;
    case SGM_CAMERA_FOCUS_UNIT: FocusUnit(self, p1); return 0;
    case SGM_CAMERA_NEXT_GROUP: NextGroup(self); return 0;
    case SGM_CAMERA_AUTO_ZOOM: self->dwFlags |= VNCAMERA_AUTO_ZOOM; return 0;
    case SGM_CAMERA_ZOOM_OUT_STEP: Step(self, 1); return 0;
    case SGM_CAMERA_ZOOM_IN_STEP: Step(self, -1); return 0;
    case SGM_CAMERA_FREE_LOOK: FreeLook(self, p1); return 0;
    case SGM_CAMERA_VIEW_DIRECTION:
      ToCurrent(self, SGM_CAMMOTION_VIEW_DIRECTION, p1);
      Set(self, VNCAMERA_FOLLOW_BEHIND, false);
      return 0;
    case SGM_CAMERA_TOGGLE_FOLLOW_BEHIND: self->dwFlags ^= VNCAMERA_FOLLOW_BEHIND; return 0;
    case SGM_CAMERA_TAKE_OBJECT_POSE:
    case SGM_CAMERA_TAKE_OBJECT_POSE_2: ToCurrent(self, SGM_CAMMOTION_TAKE_OBJECT_POSE); return 0;
    // Terrain clearance stays on only while the value is exactly 1.
    case SGM_CAMERA_TERRAIN_CLEARANCE: Set(self, VNCAMERA_NO_CLEARANCE, p1 != 1); return 0;
    case SGM_CAMERA_FREEZE:
      Set(self, VNCAMERA_FROZEN, p1 == 1);
      // Freezing, either way, also ends free look and follow-behind through the FREE_LOOK handler.
      SGE_Send(task, SGM_CAMERA_FREE_LOOK, 0, 0);
      return 0;
    case SGM_CAMERA_SHAKE: Shake(self, SGE_ParamPtr<const VNCAMERA_SHAKE_REQUEST>(p1)); return 0;
    case SGM_CAMERA_GET_VIEWS: GetViews(self, SGE_ParamPtr<VNCAMERA_VIEW>(p1)); return 0;
    case SGM_CAMERA_GET_ANGLES:
      // This returns a pointer to the current camera's angles, but only after a current camera has
      // been chosen.
      return self->dwFlags & VNCAMERA_HAS_CURRENT ? ToCurrent(self, SGM_CAMMOTION_GET_ANGLES) : 0;
    case SGM_CAMERA_SET_ANGLES:
      if (self->dwFlags & VNCAMERA_HAS_CURRENT) ToCurrent(self, SGM_CAMMOTION_SET_ANGLES, p1, p2);
      return 0;
    case SGM_CAMERA_SET_PLAYER:
      self->pPlayer = SGE_ParamPtr<VNPLAYER>(p1);
      // Targets are dropped; the next unfrozen, non-free frame rebuilds them from the new player's
      // selection.
      SGE_ListFreeAll(&self->targets);
      return 0;
    case SGM_CAMERA_GET_PLAYER: return SGE_PtrResult(self->pPlayer);
    case SGM_CAMERA_FREE:
      // A value of exactly 1 enters free mode; any other value resumes through a message to this
      // same task.
      if (p1 == 1) EnterFree(self);
      else SGE_Send(task, SGM_CAMERA_RESUME, 0, 0);
      return 0;
    case SGM_CAMERA_SAVE_STATE: SaveState(self); return 0;
    case SGM_CAMERA_LOAD_STATE: LoadState(self); return 0;
    case SGM_CAMERA_RESUME: Resume(self); return 0;
    case SGM_CAMERA_VIEW_FROM_MATRIX: return ToCurrent(self, SGM_CAMMOTION_VIEW_FROM_MATRIX, p1, p2);
    default: return 0;
  }
}

// vnCAMERA_CountShakes compares task handlers against this value.
constexpr SGE_TASKHANDLER kHandler = vnUNIT_ControllerHandler<VNCAMERA_STATE, Answer>;

}  // namespace

// Each shake whose centre is strictly within its radius adds a hundredth of its falloff magnitude.
// For example, magnitude 10, radius 100 and an edge of 20% give an edge of 2. At distance 50 that
// is m = 10 + 50 × (2 − 10) / 100 = 6, so the offset grows by 0.06. The result scales random
// factors in [−1, 1], and ApplyPose adds it to the x and z angles.
SPW_VECTOR vnCAMERA_ShakeOffsets(const VNCAMERA_STATE* self, const SPW_VECTOR& at) {
  float offset = 0.0f;
  bool felt = false;
  for (VNCAMERA_SHAKE* s : SGE_ListRecords<VNCAMERA_SHAKE>(&self->shakes)) {
    const VNCAMERA_SHAKE_REQUEST& r = s->req;
    const float distSq = SPW_VecDistSq(&r.vCentre, &at);
    if (!(distSq < r.fRadius * r.fRadius)) continue;
    // The magnitude falls off linearly to its edge share at the radius.
    const float edge = static_cast<float>(r.dwEdgePercent) * 0.01f * r.fMagnitude;
    const float m = r.fMagnitude + std::sqrt(distSq) * ((edge - r.fMagnitude) / r.fRadius);
    offset += 0.01f * m;
    felt = true;
  }
  if (!felt) return {};
  const auto factor = [] { return 2.0f * static_cast<float>(PLAT_Rand()) / PLAT_RAND_MAX - 1.0f; };
  const float x = offset * factor();
  const float z = offset * factor();
  return {x, 0.0f, z};
}

int32_t vnCAMERA_Register() {
  const int32_t state = SGE_RegisterTaskType(VNTT_CAMERA_STATE, kHandler, SGE_TTF_ZERO_DATA,
                                             static_cast<int32_t>(sizeof(VNCAMERA_STATE)), "");
  // The result is 1 only when both registrations return 1. The motion type is not registered when
  // the state type fails.
  return state == 1 && vnCAMMOTION_Register() == 1 ? 1 : 0;
}

int32_t vnCAMERA_CountShakes() {
  SGE_TASK* camera = vnMISSCONT_GetCameraTask();
  // A camera task of another handler keeps its own record.
  const auto* self = camera && camera->pHandler == kHandler ? SGE_TaskData<VNCAMERA_STATE>(camera)
                                                            : nullptr;
  // With no mission camera task, or with one of another handler, the count is 0.
  return self ? SGE_ListCount(&self->shakes) : 0;
}
