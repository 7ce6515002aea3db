// A DS10 drop ship flown without keyed paths: an arrival comes straight down onto the ground,
// opens its door and waits for its troops; a departure closes the door and lifts the ship away.
#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/mission/misscont.h"
#include "world/shadow/unitattach.h"
#include "world/shadow/vehicleshadow.h"

namespace {

constexpr const char* kShipModel = "Export/Pows/DS10.pow";
// Indices into kAnimNames and anAnim; kAnims counts them.
enum : int32_t { kFly, kGearDown, kDoorOpen, kDoorClose, kGearUp, kAnims };
constexpr const char* kAnimNames[kAnims] = {"fly", "gearDown", "doorOpen", "doorClose", "gearup"};

// The ship's door sounds, its flight and its shadow.
constexpr struct TUNING {
  // Sound ids passed to vnSOUND_PlayEffect when the door opens or closes.
  int32_t doorOpenSound = 765;
  int32_t doorCloseSound = 766;
  // An arrival starts this high above the ground, and a departure climbs to it. At climbRate 23 a
  // second, either flight takes about 200 / 23 ≈ 8.7 seconds.
  float flightHeight = 200.0f;  // above the ground
  float climbRate = 23.0f;  // units a second
  // Passed to vnSS_CreateVehicleShadow.
  int32_t shadowKind = 1;
} kTuning{};

// State bits.
constexpr uint32_t kLanded = 0x01;
// Departure: set half a second after the door starts closing; from then on the ship climbs each
// frame.
constexpr uint32_t kLifting = 0x02;
constexpr uint32_t kLifted = 0x04;
// Set when the door animation starts, not when it ends.
constexpr uint32_t kDoorOpened = 0x08;
constexpr uint32_t kDoorClosed = 0x10;
// Set when the door animation has ended and the ramp places have been sent.
constexpr uint32_t kRampsReported = 0x20;
// Set by SGM_SS_DISEMBARK_DONE through ArrivalOwn.
constexpr uint32_t kDisembarked = 0x40;
// Keeps the destroy message from being posted more than once.
constexpr uint32_t kFinished = 0x80;

struct SHIP {
  // Must stay the first member, because Of casts a VNSS_TASK pointer straight to SHIP.
  VNSS_TASK t;
  uint32_t dwState;
  // Copied from the record, with WAIT_DOOR added for arrivals that disembark.
  uint32_t dwRecord;  // VNSS_DROPSHIP_*
  // Seconds since the last step change; reset at landing, at the door opening or closing, and at
  // liftoff.
  float fClock;
  SPW_DOBJECT* pShip;
  // The height the ship stops at: the ground for an arrival, 200 above it for a departure.
  float fTarget;
  // Turn applied once per frame while an arrival descends.
  SPW_QUAT qTurn;
  int32_t anAnim[kAnims];
  VNSHADOW* pShadow;
};
SHIP* Of(VNSS_TASK* t) { return reinterpret_cast<SHIP*>(t); }

void Play(SHIP* s, int32_t anim, int32_t sound) {
  // A missing animation (-1) still plays the sound, from the ship's position.
  const int32_t slot = s->anAnim[anim];
  if (!s->pShip) return;
  if (slot >= 0) {
    SPW_SetAnimationTime(s->pShip, slot, 0.0f);
    SPW_PlayAnimation(s->pShip, slot, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
  }
  vnSOUND_PlayEffect(sound, &s->pShip->t.vPos.x);
}

void RampsReady(void* object, uint32_t* values);

bool MakeShip(SHIP* s, const VNSS_DROPSHIP_RECORD& r, float z) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t slot = -1;
  // A missing scene or a failed load leaves pShip unset and reports false.
  if (!scene || !SPW_LoadShownObject(kShipModel, nullptr, vnMAIN_GetDisplay(), &slot, 1.0f)) {
    PLAT_Trace("SSTASK: no drop ship [%s]\n", kShipModel);
    return false;
  }
  // Facing (-1, 0, 0): a quarter turn and a half turn about the vertical.
  const float h = std::atan2(1.0f, 0.0f) * 0.5f + 3.1415927f;
  // For h = π/4 + π, sin h and cos h are both about -0.707.
  const SPW_TRANSFORM at{{r.vPos.x, r.vPos.y, z}, {0.0f, 0.0f, std::sin(h), std::cos(h)}, 1.0f};
  s->pShip = SPW_CreateDynamicObject(scene, slot, nullptr, 0, &at, 0);
  if (!s->pShip) return false;
  // The name lets a departure find this ship again with SPW_FindObjectByName.
  if (r.pszName) SPW_SetObjectName(s->pShip, r.pszName);
  return true;
}

void TakeShip(SHIP* s) {
  for (int32_t i = 0; i < kAnims; i++) {
    s->anAnim[i] = SPW_LookupAnimationByName(s->pShip, kAnimNames[i]);
    if (s->anAnim[i] < 0) PLAT_Trace("SSTASK: the drop ship has no animation [%s]\n", kAnimNames[i]);
  }
  // Called only after the ship exists, since both the lookups and the shadow need it.
  vnSS_CreateVehicleShadow(s->pShip, &s->pShadow, kTuning.shadowKind);
}

void Start(SHIP* s, const VNSS_DROPSHIP_RECORD& r) {
  s->dwRecord = r.dwFlags;
  // The record's angle becomes a turn about the vertical.
  const SPW_VECTOR turn{0.0f, 0.0f, r.fAngle};
  SPW_QuatFromEuler(&turn, &s->qTurn);
  // All slots start at -1, so a ship that is never made plays no animation.
  for (int32_t& a : s->anAnim) a = -1;
}

void ArrivalCreate(VNSS_TASK* t) {
  SHIP* s = Of(t);
  const auto* r = vnSSTask_StartRecord<const VNSS_DROPSHIP_RECORD>(t, 0);
  if (!r) return;
  Start(s, *r);
  // A disembarking ship must also wait for its door.
  if (s->dwRecord & VNSS_DROPSHIP_DISEMBARK) s->dwRecord |= VNSS_DROPSHIP_WAIT_DOOR;
  s->fTarget = vnSS_GroundHeight(r->vPos.x, r->vPos.y);
  if (!MakeShip(s, *r, s->fTarget + kTuning.flightHeight)) return;
  TakeShip(s);
  // Only a disembarking arrival whose door animation exists gets the breakpoint that calls
  // RampsReady.
  if ((s->dwRecord & VNSS_DROPSHIP_DISEMBARK) && s->anAnim[kDoorOpen] >= 0)
    SPW_AddAnimEndBreakpoint(s->pShip, 0, s->anAnim[kDoorOpen], RampsReady, nullptr);
  // Frame timing restarts after the model load, so the first descent step is measured from here.
  SGE_ResetFrameTiming();
}

SHIP* ArrivalOf(const SPW_DOBJECT* ship);

// The door is open: where the two ramps are, for the script to lead the troops out.
void RampsReady(void* object, uint32_t*) {
  // The breakpoint carries no values, so the ship object is matched back to its arrival task.
  SHIP* s = ArrivalOf(static_cast<SPW_DOBJECT*>(object));
  if (!s) return;
  s->dwState |= kRampsReported;
  // Each ramp is eight floats: the position, four rotation values, then the scale.
  float ramps[2][8];
  const char* nodes[2] = {"DR", "DL"};
  for (int32_t i = 0; i < 2; i++) {
    const SPW_VECTOR& p = s->pShip->t.vPos;
    // If the node is not found, the ramp gets the ship's own position.
    const float fallback[8] = {p.x, p.y, p.z, 1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
    for (int32_t k = 0; k < 8; k++) ramps[i][k] = fallback[k];
    SPW_MATRIX m{};
    float scale = 1.0f;
    if (SPW_GetNamedNodeTransform(s->pShip, nodes[i], &m, &scale)) {
      // The node's place, and its turn about the vertical as a quaternion.
      SPW_VECTOR angles{};
      SPW_EulerFromMatrix(&angles, &m, 0);
      // The node's rotation is reduced to its yaw angles.z. For a yaw of π/2 the rotation values
      // are 0, 0, 0.707, 0.707.
      const float node[8] = {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f, 0.0f,
                             std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f), scale};
      for (int32_t k = 0; k < 8; k++) ramps[i][k] = node[k];
    }
  }
  // The ramps and this task go to the mission controller as
  // SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK.
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK, SGE_PtrParam(ramps), SGE_PtrParam(s->t.pTask));
}

void ArrivalFrame(VNSS_TASK* t) {
  SHIP* s = Of(t);
  if (!s->pShip) return;
  const float dt = SGE_GetFrameDelta();
  s->fClock += dt;
  if (!(s->dwState & kLanded)) {
    // Descends climbRate units a second, so a 0.05 s frame drops the ship by 1.15.
    s->pShip->t.vPos.z -= kTuning.climbRate * dt;
    // Clamps onto the ground and restarts the clock, which then times the one second before the
    // door opens.
    if (s->pShip->t.vPos.z < s->fTarget) {
      s->pShip->t.vPos.z = s->fTarget;
      s->fClock = 0.0f;
      s->dwState |= kLanded;
    }
    SPW_QUAT turned{};
    // The turn is multiplied in once a frame, not scaled by dt, and stops after the landing frame.
    SPW_QuatMultiply(&s->pShip->t.qRot, &s->qTurn, &turned);
    s->pShip->t.qRot = turned;
  }
  // Runs every frame, whether landed or not.
  vnSS_UpdateVehicleShadow(s->pShip, s->pShadow);
  if ((s->dwState & kLanded) && !(s->dwState & kDoorOpened) && s->fClock > 1.0f) {
    Play(s, kDoorOpen, kTuning.doorOpenSound);
    s->dwState |= kDoorOpened;
    s->fClock = 0.0f;
  }
  // Finishing waits for the landing and happens only once.
  if ((s->dwState & kFinished) || !(s->dwState & kLanded)) return;
  const bool door = !(s->dwRecord & VNSS_DROPSHIP_WAIT_DOOR) || (s->dwState & kDoorOpened);
  // Without DISEMBARK the troops count as ready. With it, both the door animation's end and
  // SGM_SS_DISEMBARK_DONE are needed, in either order.
  const bool troops = !(s->dwRecord & VNSS_DROPSHIP_DISEMBARK) ||
                      ((s->dwState & kRampsReported) && (s->dwState & kDisembarked));
  if (door && troops) {
    s->dwState |= kFinished;
    SGE_Post(t->pTask, SGM_TASK_DESTROY, 0, 0);
  }
}

bool ArrivalOwn(VNSS_TASK* t, int32_t msg, SGE_PARAM, SGE_PARAM, SGE_RESULT* answer) {
  // Any other message is left unhandled by returning false.
  if (msg != SGM_SS_DISEMBARK_DONE) return false;
  Of(t)->dwState |= kDisembarked;
  *answer = 1;
  return true;
}

void Forget(SHIP* s) {
  // The shadow comes off before the object it belongs to is destroyed. Both pointers are cleared
  // so frame code sees no ship.
  vnUnit_RemoveShadow(s->pShip);
  SPW_DestroyDynamicObject(s->pShip);
  s->pShip = nullptr;
  s->pShadow = nullptr;
}

void ArrivalDestroy(VNSS_TASK* t) {
  SHIP* s = Of(t);
  // Without DESTROY_SHIP the ship stays in the scene, where a departure with the same name takes
  // it over.
  if (s->pShip && (s->dwRecord & VNSS_DROPSHIP_DESTROY_SHIP)) Forget(s);
  if (t->pTimer) SGE_KillTimer(t->pTimer);
  t->pTimer = nullptr;
  // Tells the parent which task finished.
  if (t->pTask->pParent) SGE_Send(t->pTask->pParent, SGM_SS_DROPSHIP_DONE, SGE_PtrParam(t->pTask), 0);
}

void DepartureCreate(VNSS_TASK* t) {
  SHIP* s = Of(t);
  const auto* r = vnSSTask_StartRecord<const VNSS_DROPSHIP_RECORD>(t, 0);
  if (!r) return;
  Start(s, *r);
  const float ground = vnSS_GroundHeight(r->vPos.x, r->vPos.y);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Reuses a named ship left by an arrival. Only when none is found is a new one made, standing on
  // the ground.
  s->pShip = scene && r->pszName ? SPW_FindObjectByName(scene, r->pszName) : nullptr;
  // If making the ship fails, pShip stays null and DepartureFrame does nothing.
  if (!s->pShip && !MakeShip(s, *r, ground)) return;
  TakeShip(s);
  // Climbs from wherever the ship stands to 200 above the ground under it.
  s->fTarget = ground + kTuning.flightHeight;
  SGE_ResetFrameTiming();
}

void DepartureFrame(VNSS_TASK* t) {
  SHIP* s = Of(t);
  if (!s->pShip) return;
  const float dt = SGE_GetFrameDelta();
  s->fClock += dt;
  // On the first frame the door closes and the clock restarts.
  if (!(s->dwState & kDoorClosed)) {
    Play(s, kDoorClose, kTuning.doorCloseSound);
    s->dwState |= kDoorClosed;
    s->fClock = 0.0f;
  }
  // Liftoff waits 0.5 s after the door starts closing.
  if ((s->dwState & kDoorClosed) && !(s->dwState & kLifting) && s->fClock > 0.5f) {
    s->dwState |= kLifting;
    s->fClock = 0.0f;
  }
  if ((s->dwState & kLifting) && !(s->dwState & kFinished)) {
    s->pShip->t.vPos.z += kTuning.climbRate * dt;
    // Clamped at the target. The ship is then removed with the task, in DepartureDestroy through
    // Forget.
    if (s->pShip->t.vPos.z > s->fTarget) {
      s->pShip->t.vPos.z = s->fTarget;
      s->dwState |= kLifted | kFinished;
      SGE_Post(t->pTask, SGM_TASK_DESTROY, 0, 0);
    }
  }
  vnSS_UpdateVehicleShadow(s->pShip, s->pShadow);
}

void DepartureDestroy(VNSS_TASK* t) {
  SHIP* s = Of(t);
  // A departure always removes its ship, unlike an arrival.
  if (s->pShip) Forget(s);
  if (t->pTimer) SGE_KillTimer(t->pTimer);
  t->pTimer = nullptr;
  if (t->pTask->pParent) SGE_Send(t->pTask->pParent, SGM_SS_DROPSHIP_DONE, SGE_PtrParam(t->pTask), 0);
}

}  // namespace

// Arrival row: create, frame, destroy and own-message handlers, with no message names.
const VNSS_TASKROW VNSSROW_C3M4_DROPSHIPIN = {VNTT_SSC3M4_DROPSHIPIN, "SSC3M4_DropShipIn",
    sizeof(SHIP), nullptr, 0, VNSS_ROW_MADE_BY_TASK | VNSS_ROW_TIMER | VNSS_ROW_NO_END,
    ArrivalCreate, nullptr, ArrivalFrame, nullptr, ArrivalDestroy, ArrivalOwn};
// Departure row: the same flags, without an own-message handler.
const VNSS_TASKROW VNSSROW_C3M4_DROPSHIPOUT = {VNTT_SSC3M4_DROPSHIPOUT, "SSC3M4_DropShipOut",
    sizeof(SHIP), nullptr, 0, VNSS_ROW_MADE_BY_TASK | VNSS_ROW_TIMER | VNSS_ROW_NO_END,
    DepartureCreate, nullptr, DepartureFrame, nullptr, DepartureDestroy, nullptr};

namespace {

struct FINDSHIP {
  const SPW_DOBJECT* pShip;
  SHIP* pFound;
};

SHIP* ArrivalOf(const SPW_DOBJECT* ship) {
  // Arrivals hang under whoever made them: the one whose ship ended its door's opening.
  FINDSHIP find{ship, nullptr};
  // Walks the task tree. The callback returns 1 to pass tasks that are not arrivals or that hold
  // another ship, and 0 once it records the match.
  SGE_WalkTaskTree(
      SGE_GetTaskList(),
      [](SGE_TASK* task, void* user) -> int32_t {
        auto* want = static_cast<FINDSHIP*>(user);
        VNSS_TASK* t = vnSSTask_Of(task, VNTT_SSC3M4_DROPSHIPIN);
        if (!t || Of(t)->pShip != want->pShip) return 1;
        want->pFound = Of(t);
        return 0;
      },
      &find);
  return find.pFound;
}

}  // namespace
