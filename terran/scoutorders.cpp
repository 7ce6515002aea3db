// The scout suit's camera orders.
#include "terran/scoutorders.h"

#include "platform/trace.h"
#include "terran/scoutcam.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Pointer movement to radians of view angle.
constexpr float kTurnScale = -0.002f;

// Treats every lower state numbered from BOUNCELAUNCH through BOUNCESPLAT as part of a jump, so
// the range check depends on those states keeping that order.
bool InJump(const VNTERUNIT* s) {
  return s->lowerState >= VN_TERUNIT_LOWER_BOUNCELAUNCH && s->lowerState <= VN_TERUNIT_LOWER_BOUNCESPLAT;
}

bool Dying(const VNTERUNIT* s) {
  return s->lowerState == VN_TERUNIT_LOWER_DEATH || s->lowerState == VN_TERUNIT_LOWER_DEAD;
}

// A negative id such as VNSCOUT_NO_CAMERA gives null without a lookup; otherwise the unit is
// looked up again on every call, and null comes back when the manager returns no unit.
SGE_TASK* CameraTask(int32_t cameraId) {
  if (cameraId < 0) return nullptr;
  const VNUNIT* camera = vnUNITMAN_GetUnit(static_cast<uint32_t>(cameraId));
  return camera ? camera->pController : nullptr;
}

// The dead throw nothing and leave 598 to the common handler.
VNSCOUT_TOGGLE Throw(VNTERUNIT* s, int32_t* cameraId) {
  // passOn with answer 0 makes the caller return the common handler's result for 598 instead.
  if (Dying(s)) return {true, 0};
  return {false, vnSCOUT_ThrowCamera(s, cameraId)};
}

}  // namespace

VNSCOUT_TOGGLE vnSCOUT_ToggleCamera(VNTERUNIT* s, int32_t* cameraId, SGE_PARAM p1, SGE_PARAM p2) {
  // This refusal answers 0 and is not passed on, so even a toggle with p2 set does nothing here.
  if (s->lowerState == VN_TERUNIT_LOWER_POSSESSED || InJump(s)) return {false, 0};
  const bool out = (s->stateFlags & VNTERUNIT_SF_CAMERA_OUT) != 0;
  // Worked cases: p2 1 with a camera out recalls it (1); p2 0, p1 1 with one out answers 1 and
  // throws nothing new; p2 0, p1 0 with none out answers 0.
  if (p2) return out ? VNSCOUT_TOGGLE{false, vnSCOUT_RecallCamera(s, cameraId)} : Throw(s, cameraId);
  if (out) return p1 ? VNSCOUT_TOGGLE{false, 1} : VNSCOUT_TOGGLE{false, vnSCOUT_RecallCamera(s, cameraId)};
  return p1 ? Throw(s, cameraId) : VNSCOUT_TOGGLE{false, 0};
}

int32_t vnSCOUT_ThrowCamera(VNTERUNIT* s, int32_t* cameraId) {
  VNUNIT* unit = s->unit;
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  // The braces zero every creation field not set below.
  VNUNIT_CREATE c{};
  c.nType = VN_UNIT_TYPE_SCOUT_CAM;
  // The camera belongs to the human player when there is one, else to the soldier's own player.
  c.dwPlayer = human ? human->dwId : unit->dwPlayer;
  c.vPos = unit->vPos;
  c.nBinding = 1;
  // A soldier without a mover throws the camera facing +y.
  c.vDir = unit->pMove ? unit->pMove->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
  // The variant and reserved fields carry the thrower's id and type to the camera.
  c.nVariant = static_cast<int32_t>(unit->dwId);
  c.nReserved = unit->nType;
  const VNUNIT* camera = vnUNITMAN_CreateUnit(&c, nullptr);
  if (!camera) {
    PLAT_Trace("SCOUT: unit %u could not throw its camera\n", unit->dwId);
    return 0;
  }
  *cameraId = static_cast<int32_t>(camera->dwId);
  s->stateFlags |= VNTERUNIT_SF_CAMERA_OUT;
  return 1;
}

int32_t vnSCOUT_RecallCamera(VNTERUNIT* s, int32_t* cameraId) {
  // The id is given up first: the camera's end may come back here through its owner.
  SGE_TASK* camera = CameraTask(*cameraId);
  *cameraId = VNSCOUT_NO_CAMERA;
  s->stateFlags &= ~VNTERUNIT_SF_CAMERA_OUT;
  // The answer is 1 even when the camera unit was already gone and no end message could be sent.
  if (camera) SGE_Send(camera, SGM_SCOUTCAM_END, 0, 0);
  return 1;
}

void vnSCOUT_TurnCamera(int32_t cameraId, SGE_PARAM horizontal, SGE_PARAM vertical) {
  SGE_TASK* camera = CameraTask(cameraId);
  if (!camera) return;
  // Both values are read as signed ints before scaling, so leftward movement stays negative:
  // horizontal 100 gives 100 × -0.002 = -0.2 rad on the third axis, vertical goes to the first and
  // the middle axis stays 0.
  const float turn[3] = {static_cast<float>(static_cast<int32_t>(vertical)) * kTurnScale, 0.0f,
                         static_cast<float>(static_cast<int32_t>(horizontal)) * kTurnScale};
  SGE_Send(camera, SGM_SCOUTCAM_TURN, SGE_PtrParam(turn), 0);
}

void vnSCOUT_MoveCamera(int32_t cameraId, SGE_PARAM bits, SGE_PARAM p2) {
  // Bits and p2 pass on unchanged; with no camera the order is dropped.
  if (SGE_TASK* camera = CameraTask(cameraId)) SGE_Send(camera, SGM_SCOUTCAM_MOVE, bits, p2);
}
