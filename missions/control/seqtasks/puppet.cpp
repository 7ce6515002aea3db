// The trooper puppet: a sequence poses, moves, hides, selects and locks one trooper the script
// hands over, and up to twenty soldiers it makes itself, through its components.
#include <cstdio>
#include <cstring>

#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "terran/terunit.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Message switches on these ids, and kNames pairs each with the script name that selects it, so an
// id added here needs both a kNames entry and a case in Message.
enum : int32_t {
  kSetState,
  kRestoreState,
  kBind,
  kSetPos,
  kSteering,
  kHide,
  kRestorePos,
  kSelect,
  kUnselectAll,
  kCreate,
  kDestroyNew,
  kLockTerrain,
  kLockFeature,
};

// The names a sequence sends this task. The frame binds them when the task is created, since the
// row does not set VNSS_ROW_NO_BIND. It then maps each incoming command's name back to its id
// through this table.
constexpr VNSS_MSGNAME kNames[] = {
    {"SetTerranState", kSetState},   {"RestoreTerranState", kRestoreState},
    {"BindTerran", kBind},           {"SetTerranPos", kSetPos},
    {"SetSteeringObject", kSteering}, {"HideTerran", kHide},
    {"RestoreTerranPos", kRestorePos}, {"SetSelectTerran", kSelect},
    {"UnselectAllTerrans", kUnselectAll}, {"CreateAndBindNewTerran", kCreate},
    {"DestroyNewTerran", kDestroyNew}, {"LockZToTerrain", kLockTerrain},
    {"LockZTOFeature", kLockFeature},
};

// The trooper bits the lock commands switch.
constexpr uint32_t kLockToTerrain = 0x200000;
// Lock passes one of these as p1 of SGM_TERUNIT_SET_FLAGS_IF. p2 is 1 for "true" or "on" and 0 for
// any other word.
constexpr uint32_t kLockToFeatures = 0x400000;

// The instance the frame allocates (the row's size is sizeof(PUPPET)). It is zeroed on creation
// because every row registers with SGE_TTF_ZERO_DATA. t must stay the first member so that Of can
// cast the frame's VNSS_TASK back to a PUPPET.
struct PUPPET {
  VNSS_TASK t;
  // Null when the script handed over no trooper; every step that moves, binds or selects the
  // trooper checks it first.
  VNUNIT* pMain;  // start value 1: the trooper's record
  // Where the trooper stood when Create ran; RestoreTerranPos puts it back here with vSavedDir.
  SPW_VECTOR vSavedPos;
  // The trooper's facing at creation: +Y turned by its scene object's rotation, or +Y itself when
  // its controller gives no object.
  SPW_VECTOR vSavedDir;
  // By id: a soldier may fall in the scene, and its record go back to the pool.
  uint32_t adwMade[VNPUPPET_MAX_SOLDIERS];
  // Counts up to VNPUPPET_MAX_SOLDIERS over the task's whole life, because CreateNew refuses once
  // the cap is reached even if soldiers were destroyed.
  int32_t nMade;  // slots used; a destroyed soldier's slot is not reused
};

// Valid only because PUPPET begins with its VNSS_TASK at offset zero.
PUPPET* Of(VNSS_TASK* t) { return reinterpret_cast<PUPPET*>(t); }

// Case-insensitive match against either spelling, so "ON" and "True" both match. Any other word
// counts as the opposite state.
bool Is(const char* word, const char* a, const char* b) {
  return PLAT_EqualNoCase(word, a) || PLAT_EqualNoCase(word, b);
}

// The frame calls this after reading the runner's start values, and start value 0 is the trooper's
// record. Position and facing are stored for RestoreTerranPos. The trooper is then made
// unobservable until Ended sets the flag back.
void Create(VNSS_TASK* t) {
  PUPPET* p = Of(t);
  p->pMain = vnSSTask_StartRecord<VNUNIT>(t, 0);
  if (!p->pMain) return;
  p->vSavedPos = p->pMain->vPos;
  p->vSavedDir = {0.0f, 1.0f, 0.0f};
  if (auto* object = SGE_Ask<SPW_DOBJECT>(p->pMain->pController, SGM_UNIT_GET_OBJECT, 0, 0)) {
    const SPW_VECTOR forward{0.0f, 1.0f, 0.0f};
    SPW_QuatRotateVector(&object->t.qRot, &forward, &p->vSavedDir);
  }
  p->pMain->dwFlags &= ~VNUNIT_F_OBSERVABLE;
}

// The named component, or p1 when the argument names none.
VNSS_COMPONENT* Target(VNSS_TASK* t, VNSS_COMPONENT* p1, const char* name) {
  // A null name means no component word was given, so the message's own component is used.
  return name ? vnSSTask_Component(t, name) : p1;
}

// True for the handed-over trooper or any unit whose id is listed in adwMade; Steering acts only
// on these.
bool IsOurs(const PUPPET* p, const VNUNIT* unit) {
  if (!unit) return false;
  if (unit == p->pMain) return true;
  for (int32_t i = 0; i < p->nMade; i++)
    if (p->adwMade[i] == unit->dwId) return true;
  return false;
}

// Takes the words "lower upper [component]". With only two words the message's own component c is
// the target. If either state name is unknown, vnTERUNIT_StateIndex* returns a negative index and
// nothing is sent. For example, "A B gunner" sends A's lower index and B's upper index to gunner's
// unit.
void SetState(VNSS_TASK* t, VNSS_COMPONENT* c, const char* argument) {
  char w[3][VNSS_WORD_SIZE];
  const int32_t n = vnSSTask_Words(argument, w, 3);
  if (n < 2) return;
  VNSS_COMPONENT* target = Target(t, c, n == 3 ? w[2] : nullptr);
  if (!target) return;
  const int32_t lower = vnTERUNIT_StateIndexA(w[0]);
  const int32_t upper = vnTERUNIT_StateIndexB(w[1]);
  if (lower >= 0 && upper >= 0)
    vnSSTask_SendUnit(target->pUnit, SGM_INFANTRY_SET_POSE, lower, upper);
}

// Three numbers move the trooper; six also turn it. Any other count changes nothing; a malformed
// number stops sscanf early and so lowers the count. With three numbers dir is built but not
// passed, because p2 is 0.
void SetPos(PUPPET* p, const char* argument) {
  float v[6];
  const int n = std::sscanf(argument, "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  if (!p->pMain || !p->pMain->pMover || (n != 3 && n != 6)) return;
  const SPW_VECTOR pos{v[0], v[1], v[2]};
  const SPW_VECTOR dir{v[3], v[4], v[5]};
  SGE_Send(p->pMain->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&pos),
           n == 6 ? SGE_PtrParam(&dir) : 0);
}

// A word and a component: the component, when both were read and it exists.
VNSS_COMPONENT* SwitchTarget(VNSS_TASK* t, const char* argument, char (*w)[VNSS_WORD_SIZE]) {
  return vnSSTask_Words(argument, w, 2) == 2 ? vnSSTask_Component(t, w[1]) : nullptr;
}

// Takes "switch component". Only "false" or "off" does anything: it stops the mover of the trooper
// or of one of the puppet's soldiers. "On" is accepted and has no effect.
void Steering(PUPPET* p, const char* argument) {
  char w[2][VNSS_WORD_SIZE];
  VNSS_COMPONENT* c = SwitchTarget(&p->t, argument, w);
  if (!c || !IsOurs(p, c->pUnit)) return;
  if (Is(w[0], "false", "off") && c->pUnit->pMover)
    SGE_Send(c->pUnit->pMover, SGM_MOVER_STOP, 0, 0);
}

// Takes "switch component". Unlike Steering, this acts on whatever the component holds, whether or
// not the puppet owns it.
void Hide(PUPPET* p, const char* argument) {
  char w[2][VNSS_WORD_SIZE];
  VNSS_COMPONENT* c = SwitchTarget(&p->t, argument, w);
  if (!c) return;
  const bool on = Is(w[0], "true", "on");
  // The sequences give both; either alone is switched by itself.
  if (c->pUnit) {
    if (on) c->pUnit->dwFlags |= VNUNIT_F_NEVER_SIGHTED;
    else c->pUnit->dwFlags &= ~VNUNIT_F_NEVER_SIGHTED;
  }
  if (c->pObject) {
    if (on) c->pObject->fFlags |= SPW_DOBJ_HIDDEN;
    else c->pObject->fFlags &= ~SPW_DOBJ_HIDDEN;
  }
}

// Acts on any component's unit. When pUnit is null, vnSSTask_SendUnit finds no controller and
// sends nothing.
void Lock(PUPPET* p, const char* argument, uint32_t bit) {
  char w[2][VNSS_WORD_SIZE];
  VNSS_COMPONENT* c = SwitchTarget(&p->t, argument, w);
  if (c) vnSSTask_SendUnit(c->pUnit, SGM_TERUNIT_SET_FLAGS_IF, bit, Is(w[0], "true", "on") ? 1 : 0);
}

// The type whose name is the word, letter case and all; -1 when none.
int32_t TypeNamed(const char* word) {
  // Walks every type id and returns the first type whose name matches exactly.
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; type++)
    if (const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(type); info && std::strcmp(info->pszName, word) == 0)
      return type;
  return -1;
}

// Takes "type component". It creates a soldier of the named type for the human player and binds it
// to the component, so the runner drives it from then on. Its id is recorded only after creation
// succeeds, so a failed creation uses no slot.
void CreateNew(PUPPET* p, const char* argument) {
  if (p->nMade >= VNPUPPET_MAX_SOLDIERS) {
    PLAT_Trace("SSTASK: the puppet has made its %d soldiers\n", VNPUPPET_MAX_SOLDIERS);
    return;
  }
  char w[2][VNSS_WORD_SIZE];
  if (vnSSTask_Words(argument, w, 2) < 2) return;
  const int32_t type = TypeNamed(w[0]);
  if (type < 0) {
    PLAT_Trace("SSTASK: no unit type [%s]\n", w[0]);
    return;
  }
  VNSS_COMPONENT* c = vnSSTask_Component(&p->t, w[1]);
  if (!c) return;
  // The soldier starts at the origin facing -Y; the bound component then positions it.
  VNUNIT* unit = vnSSTask_CreateUnit(type, vnSSTask_HumanPlayer(), {}, {0.0f, -1.0f, 0.0f});
  if (!unit) return;
  p->adwMade[p->nMade++] = unit->dwId;
  vnSSTask_BindUnit(c, unit);
  // Like the trooper, the soldier stays unobservable; Ended destroys it rather than restoring the
  // flag.
  unit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
}

// Takes "[component]". Only a soldier this puppet made is destroyed; the trooper or any other unit
// is left alone. The component is unbound first, which also clears its pUnit, so the runner stops
// driving the unit before it leaves the world.
void DestroyNew(PUPPET* p, VNSS_COMPONENT* p1, const char* argument) {
  char w[1][VNSS_WORD_SIZE];
  VNSS_COMPONENT* c = Target(&p->t, p1, vnSSTask_Words(argument, w, 1) == 1 ? w[0] : nullptr);
  if (!c || !c->pUnit) return;
  for (int32_t i = 0; i < p->nMade; i++) {
    // Zeroed slots belong to soldiers that are already destroyed.
    if (!p->adwMade[i] || p->adwMade[i] != c->pUnit->dwId) continue;
    // The soldier may already have fallen and its record been reused. Looking it up by id then
    // finds nothing, and only the unbinding and the slot clearing happen.
    VNUNIT* unit = vnUNITMAN_GetUnit(p->adwMade[i]);
    vnSSTask_Unbind(c);
    // Zeroing the slot stops Ended from destroying this soldier a second time; nMade stays the
    // same, so the slot is never reused.
    p->adwMade[i] = 0;
    if (unit) vnUNITMAN_DestroyUnit(unit);
    return;
  }
}

// The frame passes the id from kNames, the component that holds the message, and an argument that
// is never null ("" when the command has none).
void Message(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  PUPPET* p = Of(t);
  switch (id) {
    case kSetState: SetState(t, c, argument); return;
    // With a null pMain, vnSSTask_SendUnit finds no controller and nothing is sent.
    case kRestoreState: vnSSTask_SendUnit(p->pMain, SGM_INFANTRY_END_POSE); return;
    case kBind: {
      char w[1][VNSS_WORD_SIZE];
      // An unknown component name gives null, and vnSSTask_BindUnit ignores a null component.
      if (p->pMain && vnSSTask_Words(argument, w, 1) == 1)
        vnSSTask_BindUnit(vnSSTask_Component(t, w[0]), p->pMain);
      return;
    }
    case kSetPos: SetPos(p, argument); return;
    case kSteering: Steering(p, argument); return;
    case kHide: Hide(p, argument); return;
    case kRestorePos:
      if (p->pMain && p->pMain->pMover)
        SGE_Send(p->pMain->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&p->vSavedPos),
                 SGE_PtrParam(&p->vSavedDir));
      return;
    case kSelect:
      // The selection goes through the unit manager's task; nothing happens without that task or
      // without a trooper.
      if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && p->pMain)
        SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(p->pMain), 0);
      return;
    case kUnselectAll:
      if (SGE_TASK* manager = vnUNITMAN_GetTask())
        SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
      return;
    case kCreate: CreateNew(p, argument); return;
    case kDestroyNew: DestroyNew(p, c, argument); return;
    case kLockTerrain: Lock(p, argument, kLockToTerrain); return;
    case kLockFeature: Lock(p, argument, kLockToFeatures); return;
    default: return;
  }
}

// The trooper goes back to the script; the soldiers the sequence made go with it.
void Ended(VNSS_TASK* t) {
  // Runs from SGM_SS_SEQUENCE_ENDED before the frame posts the task's destruction. It undoes
  // Create's changes to the trooper and destroys every soldier that is still alive.
  PUPPET* p = Of(t);
  if (p->pMain) {
    vnSSTask_SendUnit(p->pMain, SGM_INFANTRY_END_POSE);
    p->pMain->dwFlags |= VNUNIT_F_OBSERVABLE;
  }
  for (int32_t i = 0; i < p->nMade; i++) {
    VNUNIT* unit = p->adwMade[i] ? vnUNITMAN_GetUnit(p->adwMade[i]) : nullptr;
    p->adwMade[i] = 0;
    if (unit) vnUNITMAN_DestroyUnit(unit);
  }
}

}  // namespace

// The row: type id, name, instance size and message names. VNSS_ROW_TIMER gives the task a
// repeating one-frame timer. The steps are create, message and ended, with no frame, destroy or
// own step.
const VNSS_TASKROW VNSSROW_C2M3TERRAN = {
    VNTT_C2M3TERRAN, "C2M3Terran", sizeof(PUPPET), kNames, int32_t(std::size(kNames)),
    VNSS_ROW_TIMER, Create, Message, nullptr, Ended, nullptr, nullptr};
