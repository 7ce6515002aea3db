// The shared frame of the per-mission sequence tasks and the sub-messages many of them share.
#include "missions/control/seqtasks/sstask.h"

#include <cstdio>
#include <cstring>

#include "creatures/bugai.h"
#include "engine/dobject/dobject.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "terran/infantry.h"
#include "terran/terunit.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/fobj/dropcapsule.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"

namespace {

// The kernel's type table has 500 slots; a row is found by its type.
constexpr int32_t kTypeSlots = 500;
// The row for each type id, filled by vnSSTask_Register. A null slot means the type is not a
// member, and the handler then falls to the kernel default.
const VNSS_TASKROW* g_rows[kTypeSlots];

// Handles name members by serial as well as by address; serials are never reused.
uint32_t g_serial;

// Null for no task, a type outside the table, or a type that no row registered.
const VNSS_TASKROW* RowOf(const SGE_TASK* task) {
  if (!task || task->nTypeId < 0 || task->nTypeId >= kTypeSlots) return nullptr;
  return g_rows[task->nTypeId];
}

// There are two paths. A task-made row takes p1 as start value 0 and gets no definition, creator,
// names or runner values. A sequence-made row takes p1 as its definition and p2's component as
// pCreator, binds its names, and reads both start values from its parent runner. On both paths the
// timer exists before the create step runs.
int32_t Create(SGE_TASK* task, const VNSS_TASKROW& row, VNSS_TASK* t, SGE_PARAM p1,
               SGE_PARAM p2) {
  t->pTask = task;
  // Pre-increment makes the first serial 1, so 0 stays the mark of an empty handle, which Resolve
  // rejects.
  t->dwSerial = ++g_serial;
  if (row.dwFlags & VNSS_ROW_MADE_BY_TASK) {
    t->anStart[0] = p1;
    if (row.dwFlags & VNSS_ROW_TIMER)
      t->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
    if (row.create) row.create(t);
    return 1;
  }
  t->pDef = SGE_ParamPtr<VNSS_DEF>(p1);
  if (const auto* info = SGE_ParamPtr<const VNSS_CREATEINFO>(p2)) t->pCreator = info->pComponent;
  if (t->pDef && row.nNames > 0 && !(row.dwFlags & VNSS_ROW_NO_BIND))
    vnSS_BindMessageNames(t->pDef, row.pNames, row.nNames);
  if (row.dwFlags & VNSS_ROW_TIMER) t->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  vnSS_GetUserData(task->pParent, &t->anStart[0], &t->anStart[1]);
  if (row.create) row.create(t);
  return 1;
}

// p1 is the component that holds the command and p2 the command itself. An unknown name gives a
// negative id and the message is dropped.
void Message(const VNSS_TASKROW& row, VNSS_TASK* t, SGE_PARAM p1, SGE_PARAM p2) {
  const auto* command = SGE_ParamPtr<const VNSS_COMMAND>(p2);
  // The row's own table decides: another type of the sequence may have bound the name last.
  const int32_t id = vnSS_MessageIdFor(command, row.pNames, row.nNames);
  if (id < 0 || !row.message) return;
  // Steps may read the argument without a null check.
  const char* argument = command->send.pszArgument ? command->send.pszArgument : "";
  row.message(t, id, SGE_ParamPtr<VNSS_COMPONENT>(p1), argument);
}

// The row's destroy step runs first, while the timer and serial are still valid. Zeroing the
// serial afterwards makes every handle to this instance fail.
void Destroy(const VNSS_TASKROW& row, VNSS_TASK* t) {
  if (row.destroy) row.destroy(t);
  if (t->pTimer) SGE_KillTimer(t->pTimer);
  t->pTimer = nullptr;
  t->dwSerial = 0;
}

}  // namespace

// Dispatches a kernel message to the row of the task's type. SGM_TASK_DESTROY breaks to the
// default handler after the row's cleanup, so the kernel still disposes of the task. An ended
// sequence runs the ended step and then posts the destruction, so the destruction arrives after
// this message returns. Messages not handled here go to the row's own step.
SGE_RESULT vnSSTask_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2) {
  const VNSS_TASKROW* row = RowOf(task);
  auto* t = SGE_TaskData<VNSS_TASK>(task);
  if (!row || !t) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE: return Create(task, *row, t, p1, p2);
    case SGM_TASK_DESTROY: Destroy(*row, t); break;
    case SGM_TASK_FRAME:
      if (row->frame) row->frame(t);
      return 0;
    case SGM_SS_MESSAGE: Message(*row, t, p1, p2); return 1;
    case SGM_SS_SEQUENCE_ENDED:
      // With VNSS_ROW_NO_END the end message goes to the default handler, and the task stays until
      // its runner ends it.
      if (row->dwFlags & VNSS_ROW_NO_END) break;
      if (row->ended) row->ended(t);
      SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
      return 1;
    default:
      // answer starts at 0, so an own step that reports true without setting it answers 0.
      if (SGE_RESULT answer = 0; row->own && row->own(t, msg, p1, p2, &answer)) return answer;
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Rejects a type outside the table or an instance smaller than VNSS_TASK. The row's address is
// kept, so the row must outlive the type. The slot is filled before kernel registration and stays
// filled even if the kernel refuses the type.
int32_t vnSSTask_Register(const VNSS_TASKROW& row) {
  if (row.nTypeId < 0 || row.nTypeId >= kTypeSlots || row.nInstanceBytes < int32_t(sizeof(VNSS_TASK))) {
    PLAT_Trace("SSTASK: the row [%s] cannot be registered\n", row.pszName);
    return 0;
  }
  g_rows[row.nTypeId] = &row;
  if (!SGE_RegisterTaskType(row.nTypeId, vnSSTask_Handler, SGE_TTF_ALLOC_DATA | SGE_TTF_ZERO_DATA,
                            row.nInstanceBytes, row.pszName)) {
    PLAT_Trace("SSTASK: task type %d [%s] not registered\n", row.nTypeId, row.pszName);
    return 0;
  }
  return 1;
}

VNSS_TASK* vnSSTask_Of(SGE_TASK* task, int32_t typeId) {
  // The type must both match and be registered, so a task of an unregistered type gives null even
  // when its type id matches.
  if (!task || task->nTypeId != typeId || !RowOf(task)) return nullptr;
  return SGE_TaskData<VNSS_TASK>(task);
}

namespace {

// The live member at that address: members live under the manager or under its runners, and
// only live tasks are read, so a freed member is never touched.
VNSS_TASK* LiveMember(const SGE_TASK* task) {
  // Searches two levels, the manager's children and their children, comparing addresses before any
  // task data is read. A task nested deeper is never found.
  SGE_TASK* manager = vnSS_GetManager();
  if (!task || !manager) return nullptr;
  auto member = [&](SGE_TASK* live) -> VNSS_TASK* {
    return live == task && RowOf(live) ? SGE_TaskData<VNSS_TASK>(live) : nullptr;
  };
  for (SGE_TASK* child : SGE_ListRecords<SGE_TASK>(&manager->children)) {
    if (VNSS_TASK* t = member(child)) return t;
    for (SGE_TASK* grandchild : SGE_ListRecords<SGE_TASK>(&child->children))
      if (VNSS_TASK* t = member(grandchild)) return t;
  }
  return nullptr;
}

}  // namespace

VNSS_TASKHANDLE vnSSTask_Handle(SGE_TASK* task) {
  VNSS_TASK* t = LiveMember(task);
  // An empty handle has a null task and serial 0.
  return t ? VNSS_TASKHANDLE{task, t->dwSerial} : VNSS_TASKHANDLE{};
}

// A live task at the same address but with a newer serial fails the check, so an old handle never
// reaches a task created later in its place.
SGE_TASK* vnSSTask_Resolve(VNSS_TASKHANDLE handle) {
  if (!handle.dwSerial) return nullptr;
  const VNSS_TASK* t = LiveMember(handle.pTask);
  return t && t->dwSerial == handle.dwSerial ? handle.pTask : nullptr;
}

SGE_RESULT vnSSTask_Send(VNSS_TASKHANDLE handle, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  SGE_TASK* task = vnSSTask_Resolve(handle);
  if (!task) {
    // An empty handle is dropped without a trace; only a handle that once named a task is
    // reported.
    if (handle.pTask) PLAT_Trace("SSTASK: message %d to an ended task dropped\n", msg);
    return 0;
  }
  return SGE_Send(task, msg, p1, p2);
}

VNSS_COMPONENT* vnSSTask_Component(const VNSS_TASK* t, const char* name) {
  // Task-made rows have no definition, so every lookup fails and traces.
  VNSS_COMPONENT* c = t->pDef ? vnSS_FindComponent(t->pDef, name) : nullptr;
  if (!c)
    PLAT_Trace("SSTASK: [%s] finds no component [%s] in SS [%s]\n",
               t->pTask ? t->pTask->szName : "", name, t->pDef ? t->pDef->Name : "");
  return c;
}

void vnSSTask_BindUnit(VNSS_COMPONENT* c, VNUNIT* unit) {
  if (!c || !unit) return;
  // A unit binding replaces any camera or object binding flag; pObject itself is left as it was.
  c->dwFlags = (c->dwFlags & ~(VNSS_COMP_CAMERA | VNSS_COMP_DOBJECT)) | VNSS_COMP_UNIT;
  c->pUnit = unit;
}

void vnSSTask_BindObject(VNSS_COMPONENT* c, SPW_DOBJECT* object) {
  if (!c || !object) return;
  c->dwFlags = (c->dwFlags & ~(VNSS_COMP_CAMERA | VNSS_COMP_UNIT)) | VNSS_COMP_DOBJECT;
  c->pObject = object;
}

void vnSSTask_Unbind(VNSS_COMPONENT* c, bool forget) {
  if (!c) return;
  // Only the drive flag is cleared; with forget false, pUnit stays for later use.
  c->dwFlags &= ~VNSS_COMP_UNIT;
  if (forget) c->pUnit = nullptr;
}

void vnSSTask_Place(VNUNIT* unit, const VNSS_COMPONENT* c) {
  if (unit && c) vnSSTask_SendUnit(unit, SGM_UNIT_SEQUENCE_TRANSFORM, SGE_PtrParam(c));
}

void vnSSTask_PutAtCreator(const VNSS_TASK* t, VNUNIT* unit) {
  if (unit && unit->pMover && t->pCreator)
    SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&t->pCreator->vPos), 0);
}

VNSS_COMPONENT* vnSSTask_BindNamed(const VNSS_TASK* t, const char* name, VNUNIT* unit) {
  if (!unit) return nullptr;
  VNSS_COMPONENT* c = vnSSTask_Component(t, name);
  vnSSTask_BindUnit(c, unit);
  return c;
}

void vnSSTask_UnbindNamed(const VNSS_TASK* t, const char* name) {
  vnSSTask_Unbind(t->pDef ? vnSS_FindComponent(t->pDef, name) : nullptr);
}

VNUNIT* vnSSTask_StartUnit(const VNSS_TASK* t, int32_t which) {
  // The start value holds a unit id here; 0 or a negative value gives null.
  const SGE_PARAM id = t->anStart[which];
  return id > 0 ? vnUNITMAN_GetUnit(static_cast<uint32_t>(id)) : nullptr;
}

VNUNIT* vnSSTask_CreateUnit(int32_t type, uint32_t player, SPW_VECTOR pos, SPW_VECTOR dir,
                            int32_t variant, int32_t reserved) {
  VNUNIT_CREATE create{};
  create.nType = type;
  create.dwPlayer = player;
  create.vPos = pos;
  create.nBinding = 1;
  create.vDir = dir;
  create.nVariant = variant;
  create.nReserved = reserved;
  VNUNIT* unit = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!unit) PLAT_Trace("SSTASK: no unit of type %d\n", type);
  return unit;
}

void vnSSTask_ShowNear(VNUNIT* unit) {
  // 0x80 is the object's far-draw bit; the scene's actors are kept near instead.
  constexpr uint32_t kFarDraw = 0x80;
  // The scene object comes from the unit's controller; with no unit or no object, nothing changes.
  auto* object = unit ? SGE_Ask<SPW_DOBJECT>(unit->pController, SGM_UNIT_GET_OBJECT, 0, 0) : nullptr;
  if (!object) return;
  object->fFlags = (object->fFlags & ~kFarDraw) | SPW_DOBJ_KEEP_NEAR;
}

void vnSSTask_DestroyUnitById(uint32_t id) {
  // The destruction is posted, so the unit leaves the world after the current message; id 0 does
  // nothing.
  VNUNIT* unit = id ? vnUNITMAN_GetUnit(id) : nullptr;
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && unit)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

void vnSSTask_DoorLinks(VNUNIT* door, const char* node) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  // With no network or no door nothing is traced; only a missing node is.
  BSTAR_Node* from = network && door ? BSTAR_FindNodeByName(network, node) : nullptr;
  if (!from) {
    if (door) PLAT_Trace("SSTASK: no path node [%s] for the door\n", node);
    return;
  }
  BSTAR_ForEachNodeLink(
      network, from,
      [](BSTAR_Network*, BSTAR_Node* other, BSTAR_Link* link, void* user) -> int32_t {
        // The other node's name is matched case-insensitively; the door arrives through the user
        // pointer.
        if (other && PLAT_EqualNoCase(other->szName, "D"))
          vnSSTask_SendUnit(static_cast<VNUNIT*>(user), SGM_CAPSULE_SET_LINK, SGE_PtrParam(link));
        return 1;
      },
      door);
}

uint32_t vnSSTask_HumanPlayer() {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  // 0 when there is no human player.
  return human ? human->dwId : 0;
}

uint32_t vnSSTask_ComputerPlayer() { return vnUNITMAN_GetComputerPlayerId(); }

SGE_TASK* vnSSTask_Controller(const VNUNIT* unit) { return unit ? unit->pController : nullptr; }

SGE_RESULT vnSSTask_SendUnit(const VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  SGE_TASK* controller = vnSSTask_Controller(unit);
  // 0 for a null unit or a unit without a controller.
  return controller ? SGE_Send(controller, msg, p1, p2) : 0;
}

SGE_RESULT vnSSTask_Report(int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  SGE_TASK* script = vnMISSCONT_GetMissionTask();
  return script ? SGE_Send(script, msg, p1, p2) : 0;
}

SGE_RESULT vnSSTask_ReportTo(const VNSS_TASK* t, int32_t which, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  // Here the start value is read as a task pointer; a null pointer gives 0.
  auto* task = vnSSTask_StartRecord<SGE_TASK>(t, which);
  return task ? SGE_Send(task, msg, p1, p2) : 0;
}

SGE_TASK* vnSSTask_Runner(const VNSS_TASK* t) { return t->pTask ? t->pTask->pParent : nullptr; }

// Splits on spaces, tabs, newlines and carriage returns. Reading stops at max words, at the end of
// the text, or before a word too long to store; the words read before it are kept. For example,
// "on   gunner" with max 2 gives "on" and "gunner" and returns 2. Buffers past the count are left
// untouched.
int32_t vnSSTask_Words(const char* argument, char (*words)[VNSS_WORD_SIZE], int32_t max) {
  if (!argument) return 0;
  int32_t n = 0;
  const char* p = argument;
  while (n < max) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    if (!*p) break;
    const char* end = p;
    while (*end && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r') end++;
    const size_t length = static_cast<size_t>(end - p);
    // A word too long for any name the members look up is no name: the words end before it.
    if (length >= static_cast<size_t>(VNSS_WORD_SIZE)) {
      PLAT_Trace("SSTASK: a word of %zu characters in [%.32s...] is not read\n", length, argument);
      break;
    }
    std::memcpy(words[n], p, length);
    words[n][length] = '\0';
    n++;
    p = end;
  }
  return n;
}

void vnSS_SetTerranMode(VNSS_COMPONENT* c, const char* argument, bool guarded) {
  // Guarded, the component must currently drive a unit. Unguarded, the pose goes to whatever pUnit
  // holds, even after an unbind that kept it.
  if (guarded && (!c || !(c->dwFlags & VNSS_COMP_UNIT) || !c->pUnit)) return;
  char words[2][VNSS_WORD_SIZE];
  if (!c || vnSSTask_Words(argument, words, 2) < 2) return;
  const int32_t lower = vnTERUNIT_StateIndexA(words[0]);
  const int32_t upper = vnTERUNIT_StateIndexB(words[1]);
  if (lower >= 0 && upper >= 0) vnSSTask_SendUnit(c->pUnit, SGM_INFANTRY_SET_POSE, lower, upper);
}

void vnSSTask_SetBugMode(VNSS_COMPONENT* c, const char* argument) {
  char words[2][VNSS_WORD_SIZE];
  if (!c || vnSSTask_Words(argument, words, 2) < 2) return;
  const int32_t mode = vnBug_ModeFromName(words[0]);
  const int32_t next = vnBug_ModeFromName(words[1]);
  // Both mode names must be known; otherwise nothing is sent.
  if (mode >= 0 && next >= 0) vnSSTask_SendUnit(c->pUnit, SGM_BUG_SET_MODE_HELD, mode, next);
}

void vnSSTask_DestroyUnit(VNSS_COMPONENT* c, bool forget) {
  if (!c) return;
  // The flag is cleared before the destruction is posted, so the runner stops driving the unit at
  // once although the unit leaves the world later.
  c->dwFlags &= ~VNSS_COMP_UNIT;
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && c->pUnit)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(c->pUnit), 0);
  if (forget) c->pUnit = nullptr;
}

void vnSSTask_GoHere(VNSS_COMPONENT* c) {
  // The controller receives a pointer to the component's own position, not a copy made for the
  // call.
  if (c) vnSSTask_SendUnit(c->pUnit, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&c->vPos));
}

void vnSSTask_TerranModeGoHere(VNSS_TASK*, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  // Ids other than 0 and 1 do nothing.
  if (id == 0) vnSS_SetTerranMode(c, argument, false);
  if (id == 1) vnSSTask_GoHere(c);
}

void vnSSTask_CharacterState(VNSS_COMPONENT* c, const char* argument) {
  char word[1][VNSS_WORD_SIZE];
  if (!c || vnSSTask_Words(argument, word, 1) < 1) return;
  // The text sits in a local buffer, so the pointer is valid only during this send.
  vnSSTask_SendUnit(c->pUnit, SGM_SS_CHARACTER_STATE, SGE_PtrParam(word[0]));
}
