// The sequence manager and its runners: every frame a runner advances its clock, moves each
// component along its keys, drives what is bound to it and fires the command keys it passed.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/camera/camstate.h"
#include "missions/control/controller/controller.h"
#include "missions/control/endgame/endseq.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/sequences/ssmath.h"
#include "missions/control/vehicles/vehicles.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

// Component flags that say what follows the component.
constexpr uint32_t kBindings = VNSS_COMP_CAMERA | VNSS_COMP_DOBJECT | VNSS_COMP_UNIT;

// A runner is ending: it has reported the end and waits for its posted destroy.
constexpr uint32_t kEnded = 0x2;

// Handles name runners by serial as well as by address; serials are never reused.
uint32_t g_serial;

// The manager pointer lives in the mission context and is returned by reference, so create,
// destroy and the manager's own destroy handler all read and write the same slot.
SGE_TASK*& Manager() { return vnMISSION_Context().pSequenceManager; }

// The controller takes p1 VNMISSCONT_LETTERBOX_OFF (1) to remove the bars and any other value to
// show them; with no controller task nothing is sent.
void Letterbox(int32_t off) {
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_LETTERBOX, off, 0);
}

// The bindings cleared, the components at the origin, the keys unfired, targets resolved.
void ResetComponents(VNSS_DEF* def) {
  // Runs when a runner is created and again at each loop round, so every round starts from the
  // same state; a binding made by a command key has to be made again by that key.
  VNSS_COMPONENT* comps = vnSS_Components(def);
  for (int32_t i = 0; i < def->nComponents; i++) {
    VNSS_COMPONENT& c = comps[i];
    c.dwFlags &= ~kBindings;
    c.vPos = SPW_VECTOR{};
    c.afRot[0] = c.afRot[1] = c.afRot[2] = 0.0f;
    c.afRot[3] = 1.0f;
    c.anCleared[0] = c.anCleared[1] = c.anCleared[2] = 0;
    for (int32_t k = 0; k < c.nPosKeys && c.pPosKeys; k++) c.pPosKeys[k].dwState &= ~1u;
    for (int32_t k = 0; k < c.nRotKeys && c.pRotKeys; k++) c.pRotKeys[k].dwState &= ~1u;
    // Clearing the fired mark lets every command key fire again in the next round.
    for (int32_t k = 0; k < c.nCmdKeys && c.pCmdKeys; k++)
      c.pCmdKeys[k].dwState &= ~VNSS_KEY_FIRED;
    c.pTarget = nullptr;
    // A follower resolves its target by name here, and the target gets VNSS_COMP_DISABLED, which
    // makes Step skip it in its own right.
    if (c.dwFlags & VNSS_COMP_TARGET) {
      // A target moves only through its follower, which updates it first.
      c.pTarget = vnSS_FindComponent(def, c.Target);
      if (c.pTarget) c.pTarget->dwFlags |= VNSS_COMP_DISABLED;
    }
  }
}

// The command's two texts are the registered task type name and the name the child will answer to
// in vnSS_FindTask.
void CreateTask(SGE_TASK* task, VNSS_DEF* def, VNSS_COMPONENT& c, VNSS_COMMAND* command) {
  const char* typeName = command->apszText[0];
  const char* name = command->apszText[1];
  PLAT_Trace("SSCOMMAND_CREATETASK: [%s]: [%s]\n", typeName, name);
  const SGE_TASKTYPE* type = SGE_FindTaskType(typeName);
  if (!type) {
    PLAT_Trace("SS: [%s] is not a registered task in SS [%s]!\n", typeName, def->Name);
    return;
  }
  // info exists only until this function returns; the child's create message gets the definition
  // as p1 and a pointer to info as p2.
  VNSS_CREATEINFO info{&c, command};
  SGE_TASK* child =
      SGE_CreateTask(type->nTypeId, task, nullptr, SGE_PtrParam(def), SGE_PtrParam(&info));
  // The name is copied with snprintf, so one longer than szName is cut short and stays terminated.
  if (child) std::snprintf(child->szName, sizeof child->szName, "%s", name);
}

void SendMessage(SGE_TASK* task, VNSS_DEF* def, VNSS_COMPONENT& c, VNSS_COMMAND* command) {
  PLAT_Trace("SSCOMMAND_SENDMESSAGE: [%s]: [%s]\n", command->send.pszTask,
             command->send.pszMessage);
  // Only this runner's direct children are searched, so a task that this runner has not created
  // cannot receive the message.
  SGE_TASK* child = vnSS_FindTask(task, command->send.pszTask);
  if (!child) {
    PLAT_Trace("SS: The task [%s] has not been created in SS [%s]!\n", command->send.pszTask,
               def->Name);
    return;
  }
  SGE_Send(child, SGM_SS_MESSAGE, SGE_PtrParam(&c), SGE_PtrParam(command));
}

void BindCamera(VNSS_COMPONENT& c, bool on) {
  PLAT_Trace("SSCOMMAND_BINDCAMERA: [%s] %d\n", c.Name, on ? 1 : 0);
  if (on) {
    // Masking kBindings first keeps a component bound to one thing at a time, so Drive never poses
    // two of them.
    c.dwFlags = (c.dwFlags & ~kBindings) | VNSS_COMP_CAMERA;
    Letterbox(0);
    return;
  }
  // Off sets the component's flags to 0, then sends p1 1 to remove the bars and tells the camera
  // state task to resume.
  c.dwFlags = 0;
  Letterbox(1);
  if (SGE_TASK* camera = vnMISSCONT_GetCameraStateTask()) SGE_Send(camera, SGM_CAMERA_RESUME, 0, 0);
}

void BindObject(VNSS_DEF* def, VNSS_COMPONENT& c, const char* name) {
  PLAT_Trace("SSCOMMAND_BINDDOBJ: [%s]\n", name);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_DOBJECT* object = scene ? SPW_FindObjectByName(scene, name) : nullptr;
  // With no scene or no object of that name, the component keeps whatever binding it had.
  if (!object) {
    PLAT_Trace("Dynamic object [%s] was not found in SS [%s]!\n", name, def->Name);
    return;
  }
  c.pObject = object;
  c.dwFlags = (c.dwFlags & ~kBindings) | VNSS_COMP_DOBJECT;
}

void RunCommand(SGE_TASK* task, VNSS_DEF* def, VNSS_COMPONENT& c, VNSS_COMMAND* command) {
  switch (command->nType) {
    case SSCOMMAND_BINDCAMERA: BindCamera(c, command->bOn != 0); return;
    case SSCOMMAND_BINDDOBJ: BindObject(def, c, command->apszText[0]); return;
    case SSCOMMAND_CREATETASK: CreateTask(task, def, c, command); return;
    case SSCOMMAND_SENDMESSAGE: SendMessage(task, def, c, command); return;
    case SSCOMMAND_LOOP:
      // The loop flag sits on the definition, so it holds for every later round and is read by
      // Frame when the clock reaches the end.
      def->dwFlags = command->bOn ? def->dwFlags | VNSS_DEF_LOOPS : def->dwFlags & ~VNSS_DEF_LOOPS;
      return;
    default: return;  // read for the authoring tools; nothing happens in play
  }
}

// The command keys passed since the previous update fire once each, in key order.
void FireCommands(SGE_TASK* task, VNSS_DEF* def, VNSS_COMPONENT& c, float prev, float now) {
  // From the previous fraction (-1 at the start, so that tick 0 fires) to the current one.
  const int32_t from = vnSS_TickAt(def, prev);
  // The end is clamped to 0..1, while the start may be -1. Example: nTicks 600, prev -1 and now
  // 0.5 give from -600 and to 300, so unfired keys at ticks 0 through 300 run.
  const int32_t to = vnSS_TickAt(def, vnSS_Clamp01(now));
  for (int32_t k = 0; k < c.nCmdKeys; k++) {
    VNSS_CMDKEY& key = c.pCmdKeys[k];
    // The window is open below and closed above, so a key on the boundary between two updates
    // fires only in the later one; the fired mark keeps it from firing twice.
    if (key.nTick <= from || key.nTick > to || (key.dwState & VNSS_KEY_FIRED)) continue;
    key.dwState |= VNSS_KEY_FIRED;
    // A command may create or end tasks; the key's list belongs to the definition and stays.
    for (VNSS_COMMAND* command : SGE_ListRecords<VNSS_COMMAND>(&key.commands))
      RunCommand(task, def, c, command);
  }
}

// The pose just computed goes to whatever the component is bound to: the mission camera object,
// its dynamic object, or a unit's controller, which gets the component as p1.
void Drive(VNSS_COMPONENT& c) {
  if (c.dwFlags & VNSS_COMP_CAMERA) {
    if (SPW_DOBJECT* camera = vnMISSCONT_GetCameraDObject()) vnSS_PoseObject(c, camera);
  }
  if ((c.dwFlags & VNSS_COMP_DOBJECT) && c.pObject) vnSS_PoseObject(c, c.pObject);
  if ((c.dwFlags & VNSS_COMP_UNIT) && c.pUnit && c.pUnit->pController)
    SGE_Send(c.pUnit->pController, SGM_UNIT_SEQUENCE_TRANSFORM, SGE_PtrParam(&c), 0);
}

// A chain of targets is followed at most as far as there are components: a file whose targets
// run in a circle would otherwise never end.
void UpdateComponent(SGE_TASK* task, VNSS_RUNNER* r, VNSS_COMPONENT& c, float prev, float now,
                     int32_t depth = 0) {
  // The target is posed first, so the look-at in vnSS_Pose reads the target's position for this
  // frame and not the previous one.
  if ((c.dwFlags & VNSS_COMP_TARGET) && c.pTarget && depth < r->pDef->nComponents)
    UpdateComponent(task, r, *c.pTarget, prev, now, depth + 1);
  vnSS_Pose(r->pDef, c, now, r->vOffset);
  Drive(c);
  // Commands fire after the pose and drive, so a command finds its component already at the
  // current tick's place.
  if (c.nCmdKeys > 0 && c.pCmdKeys && r->bRunCommands) FireCommands(task, r->pDef, c, prev, now);
}

// One step of the clock; the start steps by 0.
void Step(SGE_TASK* task, VNSS_RUNNER* r, float seconds) {
  VNSS_DEF* def = r->pDef;
  // fRate scales real seconds: at rate 0.5 a frame delta of 0.02 s advances the clock by 0.01 s,
  // and a 10 s sequence takes 20 s.
  r->fClock += seconds * r->fRate;
  // Example: fSeconds 8 and clock 2 give 0.25. A definition with no length counts as finished: the
  // fraction is 1, and Frame ends or loops it on its first frame.
  const float fraction = def->fSeconds > 0.0f ? r->fClock / def->fSeconds : 1.0f;
  VNSS_COMPONENT* comps = vnSS_Components(def);
  for (int32_t i = 0; i < def->nComponents; i++)
    if (!(comps[i].dwFlags & VNSS_COMP_DISABLED))
      UpdateComponent(task, r, comps[i], r->fPrevFraction, fraction);
  // It is stored only after every component is done, so all components in this step see the same
  // window from the previous fraction to this one.
  r->fPrevFraction = fraction;
}

void End(SGE_TASK* task, VNSS_RUNNER* r) {
  // Setting this first makes Frame do nothing and makes vnSS_Resolve refuse this runner while the
  // posted destroy is pending.
  r->dwFlags |= kEnded;
  if (r->pTimer) SGE_KillTimer(r->pTimer);
  r->pTimer = nullptr;
  // The manager hears first, with the runner as p1; then every child sequence task hears, with the
  // definition as p1.
  SGE_Send(task->pParent, SGM_SS_SEQUENCE_ENDED, SGE_PtrParam(task), SGE_PtrParam(r->pDef));
  SGE_SendToChildren(task, SGM_SS_SEQUENCE_ENDED, SGE_PtrParam(r->pDef), 0);
  SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
}

void Frame(SGE_TASK* task, VNSS_RUNNER* r) {
  // Paused and ended runners keep their clock and their poses.
  if (r->dwFlags & (VNSS_RUNNER_PAUSED | kEnded)) return;
  Step(task, r, SGE_GetFrameDelta());
  // The end is reached once the clock meets fSeconds; the overshoot this step is posed at a
  // fraction that vnSS_Pose clamps to 1.
  if (r->fClock < r->pDef->fSeconds) return;
  if (r->pDef->dwFlags & VNSS_DEF_LOOPS) {
    ResetComponents(r->pDef);
    r->fClock = 0.0f;
    // The next round's keys count from its start: left at the round's end, the first frame of
    // the next would pass over every key it spans. Tick 0 stays the start's alone.
    r->fPrevFraction = 0.0f;
    return;
  }
  End(task, r);
}

// The components take their places at time 0, then the keys at tick 0 fire, once.
int32_t Create(SGE_TASK* task, VNSS_RUNNER* r, VNSS_DEF* def, const SGE_PARAM* users) {
  *r = VNSS_RUNNER{};
  if (!def) return 0;
  r->pDef = def;
  // Serials start at 1, so the empty handle's serial of 0 matches no runner.
  r->dwSerial = ++g_serial;
  ResetComponents(def);
  // The repeating timer is kept in pTimer so that End and Destroy can kill it.
  r->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  if (users) r->anUser[0] = users[0], r->anUser[1] = users[1];
  r->fRate = 1.0f;
  // There are two passes at clock 0. The first poses every component without firing anything, so
  // in the second pass the tick-0 commands of an earlier component find later components already
  // at their start places.
  for (int32_t runCommands : {0, 1}) {
    r->fPrevFraction = -1.0f;
    r->fClock = 0.0f;
    r->bRunCommands = runCommands;
    Step(task, r, 0.0f);
  }
  // This goes back to -1 so that Frame's first window again starts before tick 0; the keys at tick
  // 0 already carry the fired mark, so they do not run again.
  r->fPrevFraction = -1.0f;
  r->fClock = 0.0f;
  r->bStarted = 1;
  return 1;
}

void Destroy(SGE_TASK* task, VNSS_RUNNER* r) {
  PLAT_Trace("SS: [%s] Killed!\n", r->pDef ? r->pDef->Name : "");
  if (r->pDef) {
    VNSS_COMPONENT* comps = vnSS_Components(r->pDef);
    // Each component still bound to the camera sends p1 1, so a runner destroyed mid-sequence
    // takes the letterbox bars away.
    for (int32_t i = 0; i < r->pDef->nComponents; i++)
      if (comps[i].dwFlags & VNSS_COMP_CAMERA) Letterbox(1);
  }
  if (r->pTimer) SGE_KillTimer(r->pTimer);
  r->pTimer = nullptr;
  (void)task;
}

SGE_RESULT RunnerHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                         SGE_PARAM p2) {
  auto* r = SGE_TaskData<VNSS_RUNNER>(task);
  switch (msg) {
    case SGM_TASK_CREATE:
      // p1 is the definition and p2 the two user values from vnSS_Start; Create's 1 or 0 is the
      // result of the create message.
      return Create(task, r, SGE_ParamPtr<VNSS_DEF>(p1), SGE_ParamPtr<const SGE_PARAM>(p2));
    case SGM_TASK_DESTROY: Destroy(task, r); break;
    case SGM_TASK_FRAME: Frame(task, r); return 0;
    case SGM_SS_PAUSE:
      // Only a p1 of exactly 1 pauses; any other value resumes.
      r->dwFlags = p1 == 1 ? r->dwFlags | VNSS_RUNNER_PAUSED : r->dwFlags & ~VNSS_RUNNER_PAUSED;
      return 1;
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

SGE_RESULT ManagerHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: return 1;
    case SGM_TASK_DESTROY:
      // The slot is cleared only while it still names this task: vnSS_DestroyManager has already
      // cleared it, and a newer manager in it must not be lost.
      if (Manager() == task) Manager() = nullptr;
      break;
    case SGM_SS_SEQUENCE_ENDED: {
      const auto* def = SGE_ParamPtr<const VNSS_DEF>(p2);
      PLAT_Trace("Scripted Sequence [%s] dying.\n", def ? def->Name : "");
      // The end goes on to the manager's parent unchanged, with p1 the runner and p2 the
      // definition; with no parent the result is 0.
      return task->pParent ? SGE_Send(task->pParent, msg, p1, p2) : 0;
    }
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Every sequence task type, in registration order; one that fails does not stop the others.
constexpr int32_t (*kTaskTypes[])() = {
    vnSS_RegisterSSDropShip,
    vnSS_RegisterSSDropShipM,
    vnSS_RegisterSSDropShipExplode,
    vnSS_RegisterSSDropShipLeave,
    vnSS_RegisterSSRetrievalBoat,
    vnSS_RegisterSSRetrievalBoatExplode,
    vnSS_RegisterSSDS10Ship,
    vnSS_RegisterSSDS10ShipM,
    vnSS_RegisterSSCargoShip,
    vnSS_RegisterSSCargoShipM,
    vnSSTask_RegisterRow<VNSSROW_C1M2SS1>,
    vnSSTask_RegisterRow<VNSSROW_C1M2SS2>,
    vnSSTask_RegisterRow<VNSSROW_C1M4SS1>,
    vnSSTask_RegisterRow<VNSSROW_C1M5INIT>,
    vnSSTask_RegisterRow<VNSSROW_C1M5SS2>,
    vnSSTask_RegisterRow<VNSSROW_C1M5SS4>,
    vnSSTask_RegisterRow<VNSSROW_C1M6INIT>,
    vnSSTask_RegisterRow<VNSSROW_C1M6SS3>,
    vnSSTask_RegisterRow<VNSSROW_C1M6SS4>,
    vnSSTask_RegisterRow<VNSSROW_C1M7SS5>,
    vnSSTask_RegisterRow<VNSSROW_C1M7SS6>,
    vnSSTask_RegisterRow<VNSSROW_C1M7SS8>,
    vnSSTask_RegisterRow<VNSSROW_C2M1DROP>,
    vnSSTask_RegisterRow<VNSSROW_C2M1INIT>,
    vnSSTask_RegisterRow<VNSSROW_C2M1SS2>,
    vnSSTask_RegisterRow<VNSSROW_C2M1SS2B>,
    vnSSTask_RegisterRow<VNSSROW_C2M3TERRAN>,
    vnSSTask_RegisterRow<VNSSROW_C2M3INIT>,
    vnSS_RegisterSSC2M4FarmIn,
    vnSS_RegisterSSC2M4FarmOut,
    vnSSTask_RegisterRow<VNSSROW_C2M5INIT>,
    vnSSTask_RegisterRow<VNSSROW_C2M5_BRIDGE>,
    vnSSTask_RegisterRow<VNSSROW_C2M5SS2>,
    vnSSTask_RegisterRow<VNSSROW_C2M5SS4>,
    vnSSTask_RegisterRow<VNSSROW_C2M5SS5>,
    vnSSTask_RegisterRow<VNSSROW_C2M5SS6>,
    vnSSTask_RegisterRow<VNSSROW_C2M5SS6B>,
    vnSSCharacter_RegisterKorvald,
    vnSSCharacter_RegisterVolunteer,
    vnSSTask_RegisterRow<VNSSROW_C2M5SS_RETOUT>,
    vnSSTask_RegisterRow<VNSSROW_C2M6SS0>,
    vnSSTask_RegisterRow<VNSSROW_C2M6SS1>,
    vnSSTask_RegisterRow<VNSSROW_C2M6SS3>,
    vnSSTask_RegisterRow<VNSSROW_C2M6SS4>,
    vnSSTask_RegisterRow<VNSSROW_C2M6SS5>,
    vnSSTask_RegisterRow<VNSSROW_C2M6SS6>,
    vnSSTask_RegisterRow<VNSSROW_C2M7SS5>,
    vnSSTask_RegisterRow<VNSSROW_C2M7SS6>,
    vnSSTask_RegisterRow<VNSSROW_C2M7SS7>,
    vnSSTask_RegisterRow<VNSSROW_C2M7SS8>,
    vnSSTask_RegisterRow<VNSSROW_C3M1SS1>,
    vnSSTask_RegisterRow<VNSSROW_C3M1SS2>,
    vnSSCharacter_RegisterDunwell,
    vnSSTask_RegisterRow<VNSSROW_C3M3SS6>,
    vnSSTask_RegisterRow<VNSSROW_C3M4_DROPSHIPIN>,
    vnSSTask_RegisterRow<VNSSROW_C3M4_DROPSHIPOUT>,
    vnSSTask_RegisterRow<VNSSROW_C3M6SS2>,
    vnSSTask_RegisterRow<VNSSROW_C3M6SS3>,
    vnSSTask_RegisterRow<VNSSROW_C3M6SS5>,
    vnSSTask_RegisterRow<VNSSROW_C3M7INIT>,
    vnSSTask_RegisterRow<VNSSROW_C3M7SS1>,
    vnENDSEQ_Register,
    vnSSTask_RegisterRow<VNSSROW_ENDTACF>,
};

// Gives the runner record only for a task of the runner type, so the public calls below do nothing
// for null or for other tasks.
VNSS_RUNNER* Runner(SGE_TASK* task) {
  return task && task->nTypeId == VNTT_SS_RUNNER ? SGE_TaskData<VNSS_RUNNER>(task) : nullptr;
}

}  // namespace

int32_t vnSS_RegisterTaskTypes() {
  const bool manager =
      SGE_RegisterTaskType(VNTT_SS_MANAGER, ManagerHandler, 0, 0, "SSManager") != 0;
  const bool runner = SGE_RegisterTaskType(VNTT_SS_RUNNER, RunnerHandler, SGE_TTF_ALLOC_DATA,
                                           sizeof(VNSS_RUNNER), "SSRunner") != 0;
  if (!manager || !runner) {
    PLAT_Trace("vnSS_RegisterTaskTypes: the sequence manager or runner type failed\n");
    return 0;
  }
  // The sequence task types register one by one and their results are ignored, so the return value
  // speaks only for the manager and runner types.
  for (int32_t (*registerType)() : kTaskTypes) registerType();
  return 1;
}

int32_t vnSS_CreateManager(SGE_TASK* parent) {
  // A second create replaces the first manager, which is destroyed before the new one is made.
  if (Manager()) vnSS_DestroyManager();
  Manager() = SGE_CreateTask(VNTT_SS_MANAGER, parent, nullptr, 0, 0);
  if (!Manager()) PLAT_Trace("vnSS_CreateManager: no sequence manager\n");
  return Manager() ? 1 : 0;
}

void vnSS_DestroyManager() {
  SGE_TASK* manager = Manager();
  // The slot is cleared before the destroy goes out, so the manager's handler finds the slot no
  // longer its own.
  Manager() = nullptr;
  if (manager) SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
}

SGE_TASK* vnSS_GetManager() { return Manager(); }

SGE_TASK* vnSS_Start(VNSS_DEF* def, SGE_PARAM user1, SGE_PARAM user2) {
  if (!def) return nullptr;
  if (!Manager()) {
    PLAT_Trace("vnSS_Start: no sequence manager for [%s]\n", def->Name);
    return nullptr;
  }
  PLAT_Trace("SS: [%s] Starting! Fsynch=0x%x\n", def->Name, def->dwFlags);
  const SGE_PARAM users[2] = {user1, user2};
  // Every runner is a child of the manager, which is where vnSS_Resolve looks for it.
  SGE_TASK* runner =
      SGE_CreateTask(VNTT_SS_RUNNER, Manager(), nullptr, SGE_PtrParam(def), SGE_PtrParam(users));
  if (!runner) PLAT_Trace("vnSS_Start: no runner for [%s]\n", def->Name);
  return runner;
}

// A task that is not a runner reads as two zeros; either output pointer may be null.
void vnSS_GetUserData(SGE_TASK* runner, SGE_PARAM* user1, SGE_PARAM* user2) {
  VNSS_RUNNER* r = Runner(runner);
  if (user1) *user1 = r ? r->anUser[0] : 0;
  if (user2) *user2 = r ? r->anUser[1] : 0;
}

void vnSS_SetOffset(SGE_TASK* runner, const SPW_VECTOR* point) {
  if (VNSS_RUNNER* r = Runner(runner); r && point) r->vOffset = *point;
}

// The old rate is returned so that a caller can restore it; a task that is not a runner gives 0.
float vnSS_SetSpeed(SGE_TASK* runner, float rate) {
  VNSS_RUNNER* r = Runner(runner);
  if (!r) return 0.0f;
  const float before = r->fRate;
  r->fRate = rate;
  return before;
}

bool vnSS_UnbindDObject(SGE_TASK* runner, SPW_DOBJECT* object) {
  VNSS_RUNNER* r = Runner(runner);
  if (!r || !r->pDef || !object) return false;
  bool any = false;
  VNSS_COMPONENT* comps = vnSS_Components(r->pDef);
  for (int32_t i = 0; i < r->pDef->nComponents; i++) {
    if (comps[i].pObject != object || !(comps[i].dwFlags & VNSS_COMP_DOBJECT)) continue;
    // Only the binding flag is cleared; pObject keeps its value, and Drive ignores it without the
    // flag.
    comps[i].dwFlags &= ~VNSS_COMP_DOBJECT;
    any = true;
  }
  return any;
}

SGE_TASK* vnSS_FindTask(SGE_TASK* runner, const char* name) {
  if (!Runner(runner) || !name) return nullptr;
  // The first direct child whose name matches without regard to case wins.
  for (SGE_TASK* child : SGE_ListRecords<SGE_TASK>(&runner->children))
    if (PLAT_EqualNoCase(child->szName, name)) return child;
  return nullptr;
}

// The serial lets a handle tell this runner apart from a later runner made at the same address.
VNSS_HANDLE vnSS_Handle(SGE_TASK* runner) {
  VNSS_RUNNER* r = Runner(runner);
  return r ? VNSS_HANDLE{runner, r->dwSerial} : VNSS_HANDLE{};
}

SGE_TASK* vnSS_Resolve(VNSS_HANDLE handle) {
  if (!handle.pTask || !Manager()) return nullptr;
  // Only the manager's live children are read: a freed runner is never touched.
  for (SGE_TASK* child : SGE_ListRecords<SGE_TASK>(&Manager()->children)) {
    if (child != handle.pTask) continue;
    VNSS_RUNNER* r = Runner(child);
    // The address alone is not enough: a serial mismatch means a newer runner took the spot, and
    // an ended runner resolves to null before it is destroyed.
    return r && r->dwSerial == handle.dwSerial && !(r->dwFlags & kEnded) ? child : nullptr;
  }
  return nullptr;
}
