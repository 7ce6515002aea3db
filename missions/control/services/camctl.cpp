// Scripted camera control: a flight from one view to another, or a watch over a list of units.
#include <algorithm>
#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/math/bits.h"
#include "interface/camera/camstate.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "platform/trace.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

// The flight and watch state lives in the mission state record, so every function here works on
// the same control.
VNMISSCONT_CAMCONTROL& Control() { return vnMISSCONT_State().cameraControl; }

void TellCamera(int32_t msg, SGE_PARAM p1 = 0) {
  if (SGE_TASK* camera = vnMISSCONT_GetCameraTask()) SGE_Send(camera, msg, p1, 0);
}

void SelectListed(const VNMISSCONT_CAMCONTROL& c) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!manager) return;
  // The selection is cleared first, so only listed units that still exist end up selected; each is
  // sent with its owning player as p2.
  SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  for (int32_t i = 0; c.pUnits && i < c.nUnits; ++i)
    if (VNUNIT* unit = vnUNITMAN_GetUnit(c.pUnits[i]))
      SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(unit), unit->dwPlayer);
}

void PlaceCamera(const SPW_VECTOR& pos, const SPW_QUAT& rot) {
  if (SPW_DOBJECT* camera = vnMISSCONT_GetCameraDObject()) {
    camera->t.vPos = pos;
    camera->t.qRot = rot;
  }
}

void Pan(const VNMISSCONT_CAMCONTROL& c, float dt) {
  // Each rate times the frame delta is cut toward zero to a whole number before the camera
  // receives it by pointer.
  int32_t by[2] = {static_cast<int32_t>(c.afPanRate[0] * dt), static_cast<int32_t>(c.afPanRate[1] * dt)};
  if (SGE_TASK* camera = vnMISSCONT_GetCameraTask())
    SGE_Send(camera, SGM_CAMERA_ROTATE, SGE_PtrParam(&by[0]), SGE_PtrParam(&by[1]));
  TellCamera(SGM_CAMERA_NEXT_GROUP);
  if (c.dwFlags & VNMISSCONT_CAMCTL_REFRESH) TellCamera(SGM_CAMERA_ZOOM_OUT_STEP);
}

void Fly(VNMISSCONT_CAMCONTROL& c, float dt) {
  c.fElapsed += dt;
  // The clamp reduces to elapsed over duration: 1 s into a 4 s flight gives k 0.25. Duration is
  // positive here, because FLYING requires it.
  const float k = std::clamp(1.0f - (c.fDuration - c.fElapsed) / c.fDuration, 0.0f, 1.0f);
  SPW_QUAT from = c.qStart, to = c.qEnd, rot;
  SPW_QuatLerp(&from, &to, &rot, k);
  // The position moves along a straight line at even speed, while the rotation is lerped by the
  // same k.
  const float along = c.fLength * k;
  PlaceCamera({c.vStart.x + c.vDirection.x * along, c.vStart.y + c.vDirection.y * along,
               c.vStart.z + c.vDirection.z * along},
              rot);
}

// The flight is over: the script hears of it, and the camera goes back unless it is to stay.
void Land(VNMISSCONT_CAMCONTROL& c) {
  if (c.dwFlags & VNMISSCONT_CAMCTL_FLYING)
    PLAT_Trace("MISSCONT: camera flight of %.1f s landed\n", static_cast<double>(c.fDuration));
  // Both flight flags are cleared, so Update stops calling Fly and Land until a new flight begins.
  c.dwFlags &= ~(VNMISSCONT_CAMCTL_FLYING | VNMISSCONT_CAMCTL_FLY);
  SGE_TASK* script = vnMISSCONT_GetMissionTask();
  if ((c.dwFlags & VNMISSCONT_CAMCTL_REPORT) && script)
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END, c.nReportValue, 0);
  // With STAY the camera keeps its last pose and the control stays active.
  if (!(c.dwFlags & VNMISSCONT_CAMCTL_STAY)) vnMISSCONT_CameraControlEnd();
}

}  // namespace

VNMISSCONT_CAMCONTROL* vnMISSCONT_GetCameraControl() { return &Control(); }

void vnMISSCONT_CameraControlBegin(float duration, const SPW_VECTOR* startPos,
                                   const SPW_QUAT* startRot, const SPW_VECTOR* endPos,
                                   const SPW_QUAT* endRot) {
  if (!startPos || !startRot) return;
  VNMISSCONT_CAMCONTROL& c = Control();
  // A flight replaces a unit watch: the list flag, the units and the pan rates are cleared.
  c.dwFlags = (c.dwFlags & ~VNMISSCONT_CAMCTL_LIST) | VNMISSCONT_CAMCTL_FLY;
  c.pUnits = nullptr;
  c.nUnits = 0;
  c.afPanRate[0] = c.afPanRate[1] = 0.0f;
  c.fElapsed = 0.0f;
  c.fDuration = duration;
  c.vStart = *startPos;
  c.qStart = *startRot;
  // Missing end values fall back to the start, which gives a length of 0, so the flight lands on
  // the next update.
  c.vEnd = endPos ? *endPos : *startPos;
  c.qEnd = endRot ? *endRot : *startRot;
  vnMISSCONT_CameraControlApply();
}

void vnMISSCONT_CameraControlApply() {
  VNMISSCONT_CAMCONTROL& c = Control();
  c.dwFlags |= VNMISSCONT_CAMCTL_ACTIVE;
  // The letterbox bars show in either mode.
  vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_ON);
  if (c.dwFlags & VNMISSCONT_CAMCTL_LIST) {
    SelectListed(c);
    TellCamera(SGM_CAMERA_FREEZE);
    TellCamera(SGM_CAMERA_AUTO_ZOOM);
    TellCamera(SGM_CAMERA_NEXT_GROUP);
    if (c.dwFlags & VNMISSCONT_CAMCTL_ZOOM)
      TellCamera(SGM_CAMERA_VIEW_DIRECTION, static_cast<SGE_PARAM>(c.fZoomLevel));
  }
  if (c.dwFlags & VNMISSCONT_CAMCTL_FLY) {
    const SPW_VECTOR d{c.vEnd.x - c.vStart.x, c.vEnd.y - c.vStart.y, c.vEnd.z - c.vStart.z};
    c.fLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    c.vDirection = c.fLength > 0.0f ? SPW_VECTOR{d.x / c.fLength, d.y / c.fLength, d.z / c.fLength}
                                    : SPW_VECTOR{};
    // FLYING is set only when both the length and the duration are positive; otherwise Update
    // lands on its first call.
    SPW_SetBits(&c.dwFlags, VNMISSCONT_CAMCTL_FLYING, c.fLength > 0.0f && c.fDuration > 0.0f);
    // The camera is frozen with p1 1 and placed at the start pose straight away.
    TellCamera(SGM_CAMERA_FREEZE, 1);
    PlaceCamera(c.vStart, c.qStart);
  }
}

void vnMISSCONT_CameraControlUpdate(float delta) {
  VNMISSCONT_CAMCONTROL& c = Control();
  if (!(c.dwFlags & VNMISSCONT_CAMCTL_ACTIVE)) return;
  if (c.dwFlags & VNMISSCONT_CAMCTL_LIST) Pan(c, delta);
  // Without FLY, a watch keeps panning on each update until vnMISSCONT_CameraControlEnd.
  if (!(c.dwFlags & VNMISSCONT_CAMCTL_FLY)) return;
  if (c.dwFlags & VNMISSCONT_CAMCTL_FLYING) Fly(c, delta);
  // A flight that cannot move ends at once.
  if (!(c.dwFlags & VNMISSCONT_CAMCTL_FLYING) || c.fElapsed >= c.fDuration) Land(c);
}

void vnMISSCONT_CameraControlEnd() {
  VNMISSCONT_CAMCONTROL& c = Control();
  if ((c.dwFlags & VNMISSCONT_CAMCTL_ACTIVE) && (c.dwFlags & VNMISSCONT_CAMCTL_FLYING))
    PLAT_Trace("MISSCONT: camera flight cut short at %.1f s of %.1f\n", static_cast<double>(c.fElapsed),
               static_cast<double>(c.fDuration));
  // Whatever mode was running, this unfreezes and resumes the camera, hides the bars and clears
  // ACTIVE; after that Update does nothing.
  TellCamera(SGM_CAMERA_FREEZE, 0);
  TellCamera(SGM_CAMERA_RESUME);
  vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_OFF);
  c.dwFlags &= ~VNMISSCONT_CAMCTL_ACTIVE;
}
