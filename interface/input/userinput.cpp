// The user-input task: its life, its record and the services missions and the HUD ask of it.
#include "interface/input/userinput.h"

#include "interface/input/internal.h"

#include "engine/dobject/dobject.h"
#include "engine/input/koinput.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/uniticon.h"
#include "interface/pointer/pointer.h"
#include "terran/mist.h"
#include "terran/scoutorders.h"
#include "world/formation/formnode.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

// The waypoint markers: the unit manager's marker of a reached formation place, hidden until a
// waypoint is placed. None when the manager has not loaded it.
void CreateWaypointMarkers(VNUI_DATA* self) {
  // Every slot stays null when there is no scene or no marker slot: Create has reset the record,
  // and each user of the markers checks its slot first.
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  const VNUNITMAN* manager = vnUNITMAN_Get();
  // The slot is -1 when the unit manager is missing or has not loaded the reached-place marker;
  // then no markers are made.
  const int32_t type = manager ? vnFORMNODE_MarkerSlot(manager, VNFORMNODE_REACHED) : -1;
  if (!scene || type < 0) return;
  const SPW_TRANSFORM at{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  // Each slot gets its own object at the origin, hidden; ClickGround moves one into place and
  // shows it per waypoint. A failed create leaves just that slot null.
  for (SPW_DOBJECT*& marker : self->pWaypointMarker) {
    marker = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
    if (marker) marker->fFlags |= SPW_DOBJ_HIDDEN;
  }
}

void DestroyWaypointMarkers(VNUI_DATA* self) {
  for (SPW_DOBJECT*& marker : self->pWaypointMarker) {
    if (marker) SPW_DestroyDynamicObject(marker);
    // Nulling each slot keeps vnUI_HideWaypointMarkers and a repeated call from touching a
    // destroyed object.
    marker = nullptr;
  }
}

void Create(VNUI_DATA* self, SGE_TASK* task) {
  *self = VNUI_DATA{};
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  self->pPointer = KOINPUT_GetDevice(0);
  self->pCameraState = vnMISSCONT_GetCameraTask();
  self->dwPointerFlags = VNUI_PF_RESEND_SHAPE;
  self->dwBoxCorner = 4;
  // Facing +x and spread 1 hold until a drag sets them; vnUI_DragMove keeps the last facing when
  // the drag has no length.
  self->vFacing = SPW_VECTOR{1.0f, 0.0f, 0.0f};
  self->fSpread = 1.0f;
  CreateWaypointMarkers(self);
  vnUI_StartBoxDrawing(self);
  // The task is handed to mission control last, so anything reaching the record through vnUI_Get
  // finds the timer, pointer device and markers already set.
  vnMISSCONT_SetUserInputTask(task);
}

void Destroy(VNUI_DATA* self, SGE_TASK* task) {
  // Destroy undoes Create in reverse order; the timer pointer is cleared so it is killed only
  // once.
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  vnUI_StopBoxDrawing(self);
  DestroyWaypointMarkers(self);
  // Mission control's task is cleared only while it is still this one, so a user-input task
  // registered since keeps its place.
  if (vnMISSCONT_GetUserInputTask() == task) vnMISSCONT_SetUserInputTask(nullptr);
}

// Mouse events of another device than the pointer device are not ours.
SGE_RESULT Input(VNUI_DATA* self, KOINPUT_DEVICE* dev) {
  // Keyboard events are answered from any device; mouse events only from the pointer device taken
  // at creation, and everything else answers 0.
  if (!dev) return 0;
  if (dev->nType == KOINPUT_TYPE_KEYBOARD) return vnUI_DispatchKey(self, dev);
  if (dev->nType == KOINPUT_TYPE_MOUSE && dev == self->pPointer) vnUI_OnMouse(self, dev);
  return 0;
}

SGE_RESULT Answer(VNUI_DATA* self, SGE_TASK* task, int32_t msg, SGE_PARAM, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self, task); return 0;
    case SGM_TASK_INPUT: return Input(self, SGE_ParamPtr<KOINPUT_DEVICE>(p2));
    case SGM_TASK_FRAME: vnUI_Frame(self); return 0;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vn_UserInput(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                        SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNUI_DATA, Answer>(task, data, msg, p1, p2);
}

int32_t vnUI_Register() {
  return SGE_RegisterTaskType(VNTT_USERINPUT, vn_UserInput, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNUI_DATA)), "");
}

VNUI_DATA* vnUI_Get() {
  SGE_TASK* task = vnMISSCONT_GetUserInputTask();
  // The handler check keeps a task of another type from being read as this record.
  return task && task->pHandler == vn_UserInput ? SGE_TaskData<VNUI_DATA>(task) : nullptr;
}

void vnUI_HideWaypointMarkers() {
  VNUI_DATA* ui = vnUI_Get();
  if (!ui) return;
  // The markers are only hidden, not destroyed, so later waypoints can reuse them.
  for (SPW_DOBJECT* marker : ui->pWaypointMarker)
    if (marker) marker->fFlags |= SPW_DOBJ_HIDDEN;
}

void vnUI_LeaveSniperView(VNUI_DATA* ui) {
  if (!ui) return;
  // The sniper view ends with the pick state on a picked target; the HUD, tooltips, icons and map
  // panel come back afterwards.
  ui->iPickState = VNUI_PICKED_TARGET;
  vnUNITMAN_OrderSelected(SGM_MIST_SNIPER_VIEW, 0, 0);
  ui->dwUIFlags &= ~(VNUI_KEYPAD_MINUS | VNUI_KEYPAD_PLUS);
  vnPOINTER_EnableToolTip(1);
  vnUnitIcon_EnableAll();
  vnHUD_ShowPanel();
  vnUI_RestoreMapPanel(ui);
  if (SGE_TASK* hud = vnHUD_GetObject()) SGE_Send(hud, SGM_VN_HUD_FORGET_COMMAND, 0, 0);
}

void vnUI_CancelCommand(VNUI_DATA* ui) {
  if (!ui) return;
  // Leaving a view runs first; the lines below then reset the pick state, overriding the picked
  // target that leaving the sniper view set.
  if (ui->iPickState == VNUI_SNIPER_VIEW) vnUI_LeaveSniperView(ui);
  else if (ui->iPickState == VNUI_SPY_VIEW) vnUNITMAN_OrderSelected(SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 0);
  ui->iWaypointCount = 0;
  ui->iPickState = VNUI_PICK_NONE;
  ui->iCommand = VNUI_CMD_NONE;
  vnUI_HideWaypointMarkers();
}

void vnUI_SetInputLock(int32_t lock) {
  VNUI_DATA* ui = vnUI_Get();
  if (!ui) return;
  // Only 1 and 0 change the lock; any other value leaves it as it is. Locking also drops a box
  // being dragged.
  if (lock == 1) {
    ui->dwPointerFlags |= VNUI_PF_LOCKED;
    ui->bBoxActive = 0;
  } else if (lock == 0) {
    ui->dwPointerFlags &= ~VNUI_PF_LOCKED;
  }
}

void vnUI_SetPointerWatch(int32_t on) {
  VNUI_DATA* ui = vnUI_Get();
  if (!ui) return;
  if (on) {
    ui->dwPointerFlags |= VNUI_PF_WATCH;
    // Starting the watch records where the pointer stands; stopping it zeroes the watched time.
    ui->fWatchX = static_cast<float>(ui->iPointerX);
    ui->fWatchY = static_cast<float>(ui->iPointerY);
  } else {
    ui->dwPointerFlags &= ~VNUI_PF_WATCH;
    ui->fWatchTime = 0.0f;
  }
}

int32_t vnUI_GetPointerWatch(float* time) {
  const VNUI_DATA* ui = vnUI_Get();
  // Gives 1, and writes the time, only while the watch is on and the moved flag has been set.
  if (!ui || !(ui->dwPointerFlags & VNUI_PF_WATCH) || !(ui->dwPointerFlags & VNUI_PF_WATCH_MOVED))
    return 0;
  if (time) *time = ui->fWatchTime;
  return 1;
}
