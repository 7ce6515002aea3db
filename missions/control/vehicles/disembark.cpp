// Soldiers leaving a landed drop ship: one every 0.8 s, out of the left and right doors in turn,
// each sent to its slot of a formation in front of the ship; then the wait, and the sequence,
// the camera and the player's controls are given back.
#include <cmath>
#include <cstring>

#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "interface/camera/camstate.h"
#include "interface/hud/services.h"
#include "interface/pointer/pointer.h"
#include "missions/control/vehicles/vehicles.h"
#include "platform/trace.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"

namespace {

// Seconds a soldier must wait after the previous one (or after the start) before he leaves; the
// test is strictly greater.
constexpr float kLaunchGap = 0.8f;
// Distance ahead of the doors' midpoint, along the left door's flat direction, where the formation
// is centred unless the request gives its own spread.
constexpr float kDefaultSpread = 32.0f;
// The wait after the last soldier left never goes below this, even if the request asks for less.
constexpr float kLeastWait = 2.0f;
// Slot offsets of the formation are multiplied by this before being placed around the centre.
constexpr float kFormationScale = 1.2f;
// Indexed by the request's formation number when the formation flag is set; any number outside
// this table falls back to kLaunchFormation.
constexpr const char* kFormations[] = {"TPL_ArrowHead", "TPL_SingleFile", "TPL_ExtendedLine",
                                       "TPL_Spearhead", "TPL_TwinFile",   "TPL_Scatter"};
constexpr const char* kLaunchFormation = "launch_v";

VNSS_DISEMBARK* Self(SGE_TASK* task) { return SGE_TaskData<VNSS_DISEMBARK>(task); }

// The doors block holds four floats per entry; only the first three are a point.
SPW_VECTOR Point(const float* f) { return {f[0], f[1], f[2]}; }
// Drops the height so a door's direction becomes a flat heading, then normalises it.
SPW_VECTOR Flat(const float* f) {
  SPW_VECTOR d = {f[0], f[1], 0.0f};
  SPW_VecNormalise(&d);
  return d;
}

const char* FormationName(const VNSS_DISEMBARK* self) {
  if (!(self->dwFlags & VNSS_DISEMBARK_FORMATION)) return kLaunchFormation;
  const int32_t n = static_cast<int32_t>(std::size(kFormations));
  if (self->nFormation < 0 || self->nFormation >= n) {
    PLAT_Trace("SSDropShipLeave: formation %d unknown; soldiers leave in \"%s\"\n",
               self->nFormation, kLaunchFormation);
    return kLaunchFormation;
  }
  return kFormations[self->nFormation];
}

// Returns false only when the list is full, so callers stop adding; an id already listed is not
// added again but still counts as success.
bool AddUnit(VNSS_DISEMBARK* self, int32_t id) {
  if (self->nUnits >= VNSS_DISEMBARK_MAX_UNITS) return false;
  for (int32_t i = 0; i < self->nUnits; ++i)
    if (self->anUnitList[i] == id) return true;
  self->anUnitList[self->nUnits++] = id;
  return true;
}

void OnCreate(SGE_TASK* task, VNSS_DISEMBARK* self, const VNSS_DISEMBARK_REQUEST* r) {
  // The data is cleared first, so every early return below leaves a zero state that OnDestroy can
  // handle.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  // Without doors there is nowhere to launch from: the task ends at once, and OnDestroy then tells
  // the mission task, since no owner was recorded.
  if (!r || !r->pDoors) {
    PLAT_Trace("SSDropShipLeave: no request or no doors; nobody leaves\n");
    SGE_PostMessage(task, nullptr, SGM_TASK_DESTROY, 0, 0);
    return;
  }
  self->dwFlags = r->dwFlags;
  self->owner = vnSS_TaskRef(r->pOwner);
  // Kept separately so that an owner given but since ended gets no message, rather than falling
  // back to the mission task.
  self->bOwnerGiven = r->pOwner != nullptr;
  self->nFormation = r->nFormation;
  self->fSpread = (r->dwFlags & VNSS_DISEMBARK_SPREAD) ? r->fSpread : kDefaultSpread;
  if (r->dwFlags & VNSS_DISEMBARK_RELEASE_CAMERA) self->cameraShip = vnSS_TaskRef(r->pCameraShip);
  // pDoors is read as 16 floats: left door point at 0, left direction at 4, right door point at 8,
  // right direction at 12, the layout the drop ship's door breakpoint sends.
  self->vLeftDoor = Point(r->pDoors);
  self->vLeftDir = Flat(r->pDoors + 4);
  self->vRightDoor = Point(r->pDoors + 8);
  self->vRightDir = Flat(r->pDoors + 12);
  // Example: doors at (0,0,5) and (10,0,5), left direction (0,-1,0), spread 32: midpoint (5,0,5),
  // centre (5,-32,5); the height stays the midpoint's.
  const SPW_VECTOR mid = SPW_VScale(SPW_VAdd(self->vLeftDoor, self->vRightDoor), 0.5f);
  self->vCentre = {mid.x + self->fSpread * self->vLeftDir.x,
                   mid.y + self->fSpread * self->vLeftDir.y, mid.z};
  // The sequence is halted while soldiers leave; its former speed is kept so OnDestroy can restore
  // it.
  if (r->pSequence) {
    self->sequence = vnSS_Handle(r->pSequence);
    self->fSavedSpeed = vnSS_SetSpeed(r->pSequence, 0.0f);
    self->bSpeedSaved = 1;
  }
  self->fWait = (r->dwFlags & VNSS_DISEMBARK_WAIT) ? r->fWait : 0.0f;
  if (self->fWait < kLeastWait) self->fWait = kLeastWait;
  // The formation is asked of the unit manager by name; if none comes back, Slot returns false and
  // soldiers are only placed at the doors.
  if (SGE_TASK* units = vnUNITMAN_GetTask())
    self->pFormation = SGE_ParamPtr<void>(
        SGE_Send(units, SGM_UNITMAN_FIND_FORMATION, SGE_PtrParam(FormationName(self)), 0));
  self->fFormationScale = kFormationScale;
  // A request that yields no soldiers ends the task.
  if (!vnSS_CollectDisembarkUnits(self, r)) SGE_PostMessage(task, nullptr, SGM_TASK_DESTROY, 0, 0);
}

// The slot target of the n-th soldier, false past the formation's slots.
bool Slot(const VNSS_DISEMBARK* self, int32_t n, SPW_VECTOR* out) {
  // Returns false with no program, no slots, or n past the slot count, so soldiers beyond the
  // formation get no target.
  const auto* program = static_cast<const VNRANK_PROGRAM*>(self->pFormation);
  if (!program || !program->pSlots || n >= program->nCount) return false;
  static const SPW_VECTOR kUp = {0.0f, 0.0f, 1.0f};
  // The program's direction is reversed and turned about the up axis onto the left door's heading,
  // so the whole formation faces the way the ship's left door looks.
  SPW_VECTOR forward = SPW_VScale(program->vDir, -1.0f);
  SPW_QUAT turn;
  SPW_QuatFromVectorsAxis(&forward, &self->vLeftDir, &kUp, &turn);
  SPW_VECTOR offset;
  SPW_QuatRotateVector(&turn, &program->pSlots[n].vOffset, &offset);
  *out = SPW_VAdd(SPW_VScale(offset, self->fFormationScale), self->vCentre);
  return true;
}

void Launch(VNSS_DISEMBARK* self) {
  // bNextRight starts at 0, so the first toggle makes it true and left is chosen; the doors then
  // alternate left, right, left.
  self->bNextRight = !self->bNextRight;
  // The first soldier leaves by the left door.
  const bool left = self->bNextRight;
  SPW_VECTOR door = left ? self->vLeftDoor : self->vRightDoor;
  SPW_VECTOR dir = left ? self->vLeftDir : self->vRightDir;
  VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(self->anUnitList[self->nLaunched]));
  // A soldier whose unit or controller is gone is still counted as launched, so the rest keep
  // their order and slots.
  if (unit && unit->pController) {
    SGE_Send(unit->pController, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&door),
             SGE_PtrParam(&dir));
    SPW_VECTOR target;
    if (Slot(self, self->nLaunched, &target))
      SGE_Send(unit->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&target), 0);
  }
  ++self->nLaunched;
  // The gap timer restarts only while soldiers remain; the last launch switches OnFrame over to
  // the final wait.
  if (self->nLaunched < self->nUnits)
    self->fLaunchTime = 0.0f;
  else
    self->bAllLaunched = 1;
}

// Example: 3 soldiers and a wait of 2 s launch at just over 0.8, 1.6 and 2.4 s, and the task ends
// a little over 2 s after that.
void OnFrame(SGE_TASK* task, VNSS_DISEMBARK* self) {
  const float dt = SGE_GetFrameTime();
  if (!self->bAllLaunched) {
    // Guards the launch index against an empty list, which Launch would otherwise read past.
    if (self->nLaunched >= self->nUnits) return;
    self->fLaunchTime += dt;
    if (self->fLaunchTime > kLaunchGap) Launch(self);
    return;
  }
  self->fWaitTime += dt;
  if (self->fWaitTime > self->fWait) {
    // Cleared before the destroy message is posted, so frames still arriving launch nobody and do
    // not repost it.
    self->bAllLaunched = 0;
    self->nUnits = 0;
    SGE_PostMessage(task, nullptr, SGM_TASK_DESTROY, 0, 0);
  }
}

// Releasing the ship's camera makes the vehicle stop moving the camera; then tooltips come back
// and the camera is stepped on, frozen and resumed in that order.
void GiveBackCamera(VNSS_DISEMBARK* self) {
  if (SGE_TASK* ship = vnSS_ResolveTask(self->cameraShip))
    SGE_Send(ship, SGM_SS_VEHICLE_CAMERA_RELEASE, 0, 0);
  vnPOINTER_EnableToolTip(1);
  if (SGE_TASK* cam = vnMISSCONT_GetCameraTask()) {
    SGE_Send(cam, SGM_CAMERA_NEXT_GROUP, 0, 0);
    SGE_Send(cam, SGM_CAMERA_FREEZE, 0, 0);
    SGE_Send(cam, SGM_CAMERA_RESUME, 0, 0);
  }
  // Cleared so a second pass through OnDestroy does not give the camera back twice.
  self->dwFlags &= ~VNSS_DISEMBARK_RELEASE_CAMERA;
  // The HUD's starting formation is placed at the launch centre, facing the left door's heading.
  vnHUD_SetInitialFormation(&self->vCentre.x, &self->vLeftDir.x, nullptr);
}

void OnDestroy(VNSS_DISEMBARK* self) {
  // The frame timer belongs to this task and is killed before anything else.
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  if (self->bSpeedSaved) {
    // The speed is restored only if the sequence task still resolves; either way the flag is
    // cleared.
    if (SGE_TASK* runner = vnSS_Resolve(self->sequence)) vnSS_SetSpeed(runner, self->fSavedSpeed);
    self->bSpeedSaved = 0;
  }
  if (self->dwFlags & VNSS_DISEMBARK_RELEASE_CAMERA) GiveBackCamera(self);
  // An owner that ended meanwhile is not told; without one the mission script is.
  SGE_TASK* to = self->bOwnerGiven ? vnSS_ResolveTask(self->owner) : vnMISSCONT_GetMissionTask();
  if (to) SGE_Send(to, SGM_SS_DISEMBARK_DONE, 0, 0);
}

}  // namespace

// Sources add up in order: platoon, then humans, then ids; the humans flag empties the list first,
// so with it the platoon's soldiers are dropped. Returns whether anyone is listed.
bool vnSS_CollectDisembarkUnits(VNSS_DISEMBARK* self, const VNSS_DISEMBARK_REQUEST* r) {
  if (!self || !r) return false;
  if (r->dwFlags & VNSS_DISEMBARK_PLATOON) {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    if (!platoon) return false;
    // Only the fielded slots of the platoon are taken, and empty slots are passed over.
    for (int32_t s = 0; s < VNPLATOON_FIELDED; ++s)
      if (const VNPLATOON_UNIT* u = platoon->apUnits[VNPLATOON_FIRST_FIELDED + s])
        AddUnit(self, u->nRosterId);
  }
  if (r->dwFlags & VNSS_DISEMBARK_HUMANS) {
    self->nUnits = 0;
    VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
    if (!human) return false;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&human->units))
      if (!AddUnit(self, static_cast<int32_t>(u->dwId))) break;
  }
  // Ids come after any other source and stop at the first that does not fit.
  if ((r->dwFlags & VNSS_DISEMBARK_IDS) && r->pUnitIds)
    for (int32_t i = 0; i < r->nUnitIds; ++i)
      if (!AddUnit(self, r->pUnitIds[i])) break;
  return self->nUnits > 0;
}

// The type id and instance are kept beside the pointer so a later task at the same address can be
// told apart from this one.
VNSS_TASKREF vnSS_TaskRef(SGE_TASK* task) {
  return task ? VNSS_TASKREF{task, task->nTypeId, task->pInstance} : VNSS_TASKREF{};
}

namespace {
// Walks the running tasks depth first; on a pointer match the result is whether type and instance
// still agree, so a different task at the same address fails.
bool Live(const VNSS_TASKREF& ref, SGE_DLLNODE* list) {
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(list)) {
    if (t == ref.pTask) return t->nTypeId == ref.nType && t->pInstance == ref.pInstance;
    if (Live(ref, &t->children)) return true;
  }
  return false;
}
}  // namespace

SGE_TASK* vnSS_ResolveTask(const VNSS_TASKREF& ref) {
  // Only live tasks are compared, so a freed one is never read.
  return ref.pTask && Live(ref, SGE_GetTaskList()) ? ref.pTask : nullptr;
}

SGE_RESULT vnSS_DisembarkHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2) {
  // Every message, handled or not, still goes on to the default handler.
  VNSS_DISEMBARK* self = Self(task);
  if (self) {
    switch (msg) {
      case SGM_TASK_CREATE:
        OnCreate(task, self, SGE_ParamPtr<const VNSS_DISEMBARK_REQUEST>(p1));
        break;
      case SGM_TASK_DESTROY: OnDestroy(self); break;
      case SGM_TASK_FRAME: OnFrame(task, self); break;
      default: break;
    }
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnSS_RegisterSSDropShipLeave() {
  // Returns 1 when the engine accepted the type and 0 otherwise.
  return SGE_RegisterTaskType(VNTT_SSDROPSHIPLEAVE, vnSS_DisembarkHandler, SGE_TTF_ZERO_DATA,
                              sizeof(VNSS_DISEMBARK), "SSDropShipLeave") != 0;
}
