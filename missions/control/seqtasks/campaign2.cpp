// The sequence tasks of the second campaign's missions one, three and five, with the bridge of
// mission five that one of them makes and others drive.
#include <iterator>

#include "creatures/bugai.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/object/object.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "missions/control/services/rzone.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "terran/infantry.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/fobj/dropcapsule.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace {

// The facing handed to units created without a placement of their own.
constexpr SPW_VECTOR kFacingY{0.0f, 1.0f, 0.0f};

template <typename T>
constexpr int32_t Count(const T& table) {
  return static_cast<int32_t>(std::size(table));
}

// A copy of the named component's transform handed with a report; nothing without it.
void ReportTransform(const VNSS_TASK* t, int32_t msg, const char* name) {
  if (const VNSS_COMPONENT* c = vnSSTask_Component(t, name)) {
    const SPW_TRANSFORM copy = vnSS_Transform(*c);
    vnSSTask_ReportTo(t, 1, msg, SGE_PtrParam(&copy));
  }
}

// ---- "SSC2M1Drop": the colonel taken on and let go by name.
constexpr VNSS_MSGNAME kC2M1DropNames[] = {
    {"BindDravik", 0}, {"UnBindDravik", 1}, {"SetTerranMode", 2}, {"SetTerranLights", 3}};
constexpr const char* kColDravik = "Col Dravik";
// BindDravik sends SGM_SS_TASK_GO to this task's own handler, which does the binding. UnBindDravik
// clears only the component's unit flag, and only when it drives a unit.
void C2M1DropMessage(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  switch (id) {
    case 0: SGE_Send(t->pTask, SGM_SS_TASK_GO, SGE_PtrParam(c), 0); return;
    case 1:
      if (c && (c->dwFlags & VNSS_COMP_UNIT) && c->pUnit) c->dwFlags &= ~VNSS_COMP_UNIT;
      return;
    case 2: vnSS_SetTerranMode(c, argument, true); return;
    default: return;
  }
}
// On GO the script's answer to SGM_SS_REPORT_2 names the colonel; an id of 0 or less gives no
// unit. The component is looked up in the definition first, then by task. SGM_SS_REPORT_9 unbinds
// and poses him. Both answer 1; any other message returns false to the default handling.
bool C2M1DropOwn(VNSS_TASK* t, int32_t msg, SGE_PARAM, SGE_PARAM, SGE_RESULT* answer) {
  VNSS_COMPONENT* c = t->pDef ? vnSS_FindComponent(t->pDef, kColDravik) : nullptr;
  if (msg == SGM_SS_TASK_GO) {
    const SGE_RESULT id = vnSSTask_Report(SGM_SS_REPORT_2);
    VNUNIT* colonel = id > 0 ? vnUNITMAN_GetUnit(static_cast<uint32_t>(id)) : nullptr;
    if (!c) c = vnSSTask_Component(t, kColDravik);
    vnSSTask_Place(colonel, c);
    vnSSTask_BindUnit(c, colonel);
    *answer = 1;
    return true;
  }
  if (msg == SGM_SS_REPORT_9) {
    if (c) {
      c->dwFlags &= ~VNSS_COMP_UNIT;
      vnSSTask_SendUnit(c->pUnit, SGM_INFANTRY_END_POSE);
    }
    *answer = 1;
    return true;
  }
  return false;
}
void C2M1DropDestroy(VNSS_TASK* t) {
  VNSS_COMPONENT* c = t->pDef ? vnSS_FindComponent(t->pDef, kColDravik) : nullptr;
  if (c) vnSSTask_SendUnit(c->pUnit, SGM_INFANTRY_END_POSE);
}

// ---- "SSC2M1INIT": the pod and the three power gates.
constexpr VNSS_MSGNAME kTerranGoNames[] = {{"SetTerranMode", 0}, {"GoHere", 1}};
// Gate i is placed on kGatePoints[i] and raised by kGateRaise[i].
constexpr const char* kGatePoints[] = {"DoorPoint1", "DoorPoint2", "DoorPoint3"};
constexpr float kGateRaise[] = {0.0f, 0.5f, 0.1f};
// The two bridge transforms are reported first. The pod (variant 3) is placed on "Point01" and
// reported with p2 0, made unobservable, linked to the "SS3" node and closed. The gates (variant
// 4) are reported with p2 1 to 3, so the second gate ends 0.5 above its point.
void C2M1InitCreate(VNSS_TASK* t) {
  ReportTransform(t, SGM_SS_REPORT_7, "Bridge1");
  ReportTransform(t, SGM_SS_REPORT_8, "Bridge2");
  if (VNUNIT* pod = vnSSTask_CreateUnit(VN_UNIT_TYPE_PE_DROPCAPSULE, vnSSTask_HumanPlayer(), {}, kFacingY, 3)) {
    vnSSTask_Place(pod, vnSSTask_Component(t, "Point01"));
    vnSSTask_SendUnit(pod, SGM_CAPSULE_TOGGLE);
    vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_3, SGE_PtrParam(pod), 0);
    vnSSTask_SendUnit(pod, SGM_CAPSULE_RESET_PARTS);
    pod->dwFlags &= ~VNUNIT_F_OBSERVABLE;
    vnSSTask_DoorLinks(pod, "SS3");
    vnSSTask_SendUnit(pod, SGM_CAPSULE_CLOSE);
  }
  for (int32_t i = 0; i < 3; i++) {
    VNUNIT* gate = vnSSTask_CreateUnit(VN_UNIT_TYPE_PE_POWERGATE, vnSSTask_ComputerPlayer(), {}, kFacingY, 4);
    if (!gate) continue;
    vnSSTask_Place(gate, vnSSTask_Component(t, kGatePoints[i]));
    gate->vPos.z += kGateRaise[i];
    vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_3, SGE_PtrParam(gate), i + 1);
    vnSSTask_SendUnit(gate, SGM_CAPSULE_RESET_PARTS);
    vnSSTask_SendUnit(gate, SGM_CAPSULE_CLOSE);
  }
}

// ---- "SSC2M1SS2", "SSC2M1SS2B": the major at the door.
constexpr VNSS_MSGNAME kDoorNames[] = {{"SetTerranMode", 0}, {"OpenDoor", 1}, {"CloseDoor", 2}};
constexpr const char* kMajor = "MAJ DRAVIK";
// The door is held by the id the script returns to SGM_SS_REPORT_4.
struct MAJORDOOR {
  VNSS_TASK t;
  uint32_t dwDoor;
};
void MajorDoorCreate(VNSS_TASK* t) {
  vnSSTask_BindNamed(t, kMajor, vnSSTask_StartUnit(t, 0));
  reinterpret_cast<MAJORDOOR*>(t)->dwDoor = static_cast<uint32_t>(vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_4));
}
// Unlike MajorDoorCreate, this binds nothing: the major is only sent to the centre of the "SS3"
// node, when the network has one.
void MajorWalksCreate(VNSS_TASK* t) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  if (BSTAR_Node* node = network ? BSTAR_FindNodeByName(network, "SS3") : nullptr)
    vnSSTask_SendUnit(vnSSTask_StartUnit(t, 0), SGM_UNIT_GOTO_POINT, SGE_PtrParam(&node->vCentre));
  reinterpret_cast<MAJORDOOR*>(t)->dwDoor = static_cast<uint32_t>(vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_4));
}
// The door is looked up by id on every message, so no unit pointer is kept between messages.
void MajorDoorMessage(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  VNUNIT* door = vnUNITMAN_GetUnit(reinterpret_cast<MAJORDOOR*>(t)->dwDoor);
  if (id == 0) vnSS_SetTerranMode(c, argument, true);
  if (id == 1) vnSSTask_SendUnit(door, SGM_CAPSULE_OPEN, 1);
  if (id == 2) vnSSTask_SendUnit(door, SGM_CAPSULE_CLOSE, 1);
}
// Gives the major his end pose, then reports SGM_INFANTRY_END_POSE to the script with start value
// 0.
void MajorDoorDestroy(VNSS_TASK* t) {
  if (VNSS_COMPONENT* c = t->pDef ? vnSS_FindComponent(t->pDef, kMajor) : nullptr)
    vnSSTask_SendUnit(c->pUnit, SGM_INFANTRY_END_POSE);
  vnSSTask_Report(SGM_INFANTRY_END_POSE, t->anStart[0]);
}

// ---- "SSC2M3INIT": four doors of mission three.
struct DOOR_STEP {
  int32_t nVariant;
  const char* pszPoint;
  int32_t nReport;     // p2 of the report
  const char* pszNode; // whose links to "D" the door holds; null: none
};
// Three generic doors (variant 6) and the power station door (variant 5), which alone reports p2
// 1.
constexpr DOOR_STEP kC2M3Doors[] = {{6, "GenericDoor_1", 0, nullptr},
                                    {6, "GenericDoor_2", 0, "SS7"},
                                    {6, "GenericDoor_3", 0, nullptr},
                                    {5, "PowerStationDoor_1", 1, "SS4"}};
// Every door is made for the computer player, placed, toggled and reported before its links are
// tied to a node; it is closed last.
void C2M3InitCreate(VNSS_TASK* t) {
  for (const DOOR_STEP& d : kC2M3Doors) {
    VNUNIT* door = vnSSTask_CreateUnit(VN_UNIT_TYPE_PE_DROPCAPSULE, vnSSTask_ComputerPlayer(), {},
                                       kFacingY, d.nVariant, 1);
    if (!door) continue;
    vnSSTask_Place(door, vnSSTask_Component(t, d.pszPoint));
    vnSSTask_SendUnit(door, SGM_CAPSULE_TOGGLE);
    vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_3, SGE_PtrParam(door), d.nReport);
    if (d.pszNode) vnSSTask_DoorLinks(door, d.pszNode);
    vnSSTask_SendUnit(door, SGM_CAPSULE_CLOSE);
  }
}

// ---- "SSC2M5_Bridge": the bridge that collapses into the river.
struct BRIDGE {
  VNSS_TASK t;
  SPW_DOBJECT* pObject;
  int32_t nCollapse;
  SPW_FEATUREINST* pWall;  // the broken fort wall, solid once the bridge is down
};
constexpr const char* kBridgeModel = "Export/Pows/Bridge.pow";
constexpr const char* kBrokenWall = "fort wall broken";

// The collision item of that class nearest to the point, or null.
SPW_FEATUREINST* NearestItem(const char* className, const SPW_VECTOR& point) {
  SPW_TREENODE* node = nullptr;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_CollideNearestByName(scene, className, &point, &node) || !node) return nullptr;
  return node->pItem;
}

// Finds the bridge task that owns the object by walking the script manager's child tasks; the
// animation callback only receives the object.
BRIDGE* BridgeOf(const SPW_DOBJECT* object) {
  SGE_TASK* manager = vnSS_GetManager();
  if (!manager || !object) return nullptr;
  for (SGE_TASK* child : SGE_ListRecords<SGE_TASK>(&manager->children)) {
    auto* bridge = reinterpret_cast<BRIDGE*>(vnSSTask_Of(child, VNTT_SSC2M5_BRIDGE));
    if (bridge && bridge->pObject == object) return bridge;
  }
  return nullptr;
}

// The end of the collapse: the path over the bridge closes, the wall behind it stands.
void BridgeDown(void* object, uint32_t*) {
  BRIDGE* bridge = BridgeOf(static_cast<SPW_DOBJECT*>(object));
  if (!bridge) return;
  vnMISSCONT_CloseNode("B1");
  if (bridge->pWall) bridge->pWall->dwFlags &= ~SPW_FINST_IGNORED;
  SGE_Post(bridge->t.pTask, SGM_TASK_DESTROY, 0, 0);
}

// nCollapse is set to -1 before anything can fail, so BridgeOwn skips the animation when the model
// or clip is missing. The collapse is started looped with its last argument at 0 and held at time
// 0, then the wall nearest the bridge is made ignored until the bridge is down.
void BridgeCreate(VNSS_TASK* t) {
  auto* b = reinterpret_cast<BRIDGE*>(t);
  b->nCollapse = -1;
  const auto* at = vnSSTask_StartRecord<const SPW_TRANSFORM>(t, 0);
  int32_t slot = -1;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!at || !scene || !SPW_LoadObject(kBridgeModel, nullptr, &slot, 1.0f)) {
    PLAT_Trace("SSTASK: the bridge has no model [%s]\n", kBridgeModel);
    return;
  }
  b->pObject = SPW_CreateDynamicObject(scene, slot, nullptr, 0, at, 0);
  if (!b->pObject) return;
  b->nCollapse = SPW_LookupAnimationByName(b->pObject, "collapse");
  if (b->nCollapse < 0) {
    PLAT_Trace("SSTASK: the bridge has no animation [collapse]\n");
  } else {
    SPW_AddAnimEndBreakpoint(b->pObject, 0, b->nCollapse, BridgeDown, nullptr);
    SPW_PlayAnimation(b->pObject, b->nCollapse, -1, nullptr, 0, SPW_ANIM_LOOP_FLAGS, 0.0f);
    SPW_SetAnimationTime(b->pObject, b->nCollapse, 0.0f);
  }
  b->pWall = NearestItem(kBrokenWall, b->pObject->t.vPos);
  if (b->pWall) b->pWall->dwFlags |= SPW_FINST_IGNORED;
}

// The answer defaults to 0. GO replays the collapse once with its last argument at 1 from time 0;
// SHOW reveals only for p1 == 1 and hides for any other value; POSITION answers a pointer to the
// object's own position.
bool BridgeOwn(VNSS_TASK* t, int32_t msg, SGE_PARAM p1, SGE_PARAM, SGE_RESULT* answer) {
  auto* b = reinterpret_cast<BRIDGE*>(t);
  *answer = 0;
  switch (msg) {
    case SGM_SS_TASK_GO:
      if (b->pObject && b->nCollapse >= 0) {
        SPW_PlayAnimation(b->pObject, b->nCollapse, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
        SPW_SetAnimationTime(b->pObject, b->nCollapse, 0.0f);
      }
      return true;
    case SGM_SS_TASK_SHOW:
      if (b->pObject) {
        if (p1 == 1) b->pObject->fFlags &= ~SPW_DOBJ_HIDDEN;
        else b->pObject->fFlags |= SPW_DOBJ_HIDDEN;
      }
      return true;
    case SGM_SS_TASK_POSITION:
      *answer = b->pObject ? SGE_PtrResult(&b->pObject->t.vPos) : 0;
      return true;
    default: return false;
  }
}

// The pointer is nulled once the object is destroyed.
void BridgeDestroy(VNSS_TASK* t) {
  auto* b = reinterpret_cast<BRIDGE*>(t);
  if (b->pObject) SPW_DestroyDynamicObject(b->pObject);
  b->pObject = nullptr;
}

// ---- "SSC2M5INIT": the bridge, the colonel and the plasma bug of mission five.
constexpr VNSS_MSGNAME kBugModeNames[] = {{"SetBugMode", 0}};
// The bridge is made as a child of the script manager with the transform copied from
// "BridgePoint", reported to the script as a task, then hidden. The plasma bug is placed on its
// component and reported with SGM_SS_REPORT_2.
void C2M5InitCreate(VNSS_TASK* t) {
  if (const VNSS_COMPONENT* c = vnSSTask_Component(t, "BridgePoint"); c && vnSS_GetManager()) {
    const SPW_TRANSFORM at = vnSS_Transform(*c);
    SGE_TASK* bridge = SGE_CreateTask(VNTT_SSC2M5_BRIDGE, vnSS_GetManager(), nullptr, SGE_PtrParam(&at), 0);
    if (bridge) {
      vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_1, SGE_PtrParam(bridge));
      SGE_Send(bridge, SGM_SS_TASK_SHOW, 0, 0);
    }
  }
  vnSSTask_Place(vnSSTask_StartUnit(t, 0), vnSSTask_Component(t, "ColKorvald"));
  VNUNIT* bug = vnSSTask_CreateUnit(VN_UNIT_TYPE_BUG_PLASMA, vnSSTask_ComputerPlayer(), {}, kFacingY, 1);
  if (!bug) return;
  VNSS_COMPONENT* c = vnSSTask_Component(t, "PlasmaBug01");
  vnSSTask_Place(bug, c);
  // Named messages reach it through the component; the runner does not move it.
  if (c) c->pUnit = bug;
  vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_2, SGE_PtrParam(bug));
}
void BugModeMessage(VNSS_TASK*, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  if (id == 0) vnSSTask_SetBugMode(c, argument);
}

// ---- "SSC2M5SS2": the plasma bug brings the bridge down.
constexpr VNSS_MSGNAME kC2M5SS2Names[] = {{"SetBugMode", 0}, {"CollapseBridge", 1}, {"CollapseSound", 2}};
// The bug is held by id; the bridge is held by handle so it can be resolved again later.
struct C2M5SS2 {
  VNSS_TASK t;
  VNSS_TASKHANDLE bridge;  // the bridge may have ended before the sequence asks again
  uint32_t dwBug;
};
// The bridge task comes from the script's answer to SGM_SS_REPORT_3 and the bug's id from its
// answer to SGM_SS_REPORT_4. An id of 0 or less leaves no bug bound to "PlasmaBug01".
void C2M5SS2Create(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C2M5SS2*>(t);
  s->bridge = vnSSTask_Handle(SGE_ParamPtr<SGE_TASK>(vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_3)));
  const SGE_RESULT id = vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_4);
  VNUNIT* bug = id > 0 ? vnUNITMAN_GetUnit(static_cast<uint32_t>(id)) : nullptr;
  if (!bug) return;
  s->dwBug = bug->dwId;
  if (VNSS_COMPONENT* c = vnSSTask_Component(t, "PlasmaBug01")) c->pUnit = bug;
}
// SetBugMode acts only on a component with a unit. CollapseBridge traces and stops when the bridge
// cannot be resolved; otherwise it makes the road item nearest the bridge ignored, shows the
// bridge, starts its fall and reports SGM_SS_REPORT_5. CollapseSound sends only the report.
void C2M5SS2Message(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  auto* s = reinterpret_cast<C2M5SS2*>(t);
  switch (id) {
    case 0:
      if (c && c->pUnit) vnSSTask_SetBugMode(c, argument);
      return;
    case 1: {
      if (!vnSSTask_Resolve(s->bridge)) {
        PLAT_Trace("SSTASK: [%s] has no bridge to collapse\n", t->pTask->szName);
        return;
      }
      const auto* at = reinterpret_cast<const SPW_VECTOR*>(vnSSTask_Send(s->bridge, SGM_SS_TASK_POSITION, 0, 0));
      if (at)
        if (SPW_FEATUREINST* item = NearestItem("Bridge", *at)) item->dwFlags |= SPW_FINST_IGNORED;
      vnSSTask_Send(s->bridge, SGM_SS_TASK_SHOW, 1, 0);
      vnSSTask_Send(s->bridge, SGM_SS_TASK_GO, 0, 0);
      vnSSTask_Report(SGM_SS_REPORT_5);
      return;
    }
    case 2: vnSSTask_Report(SGM_SS_REPORT_5); return;
    default: return;
  }
}
// The bug is released through its id when the task goes.
void C2M5SS2Destroy(VNSS_TASK* t) {
  vnSSTask_SendUnit(vnUNITMAN_GetUnit(reinterpret_cast<C2M5SS2*>(t)->dwBug), SGM_BUG_RELEASE);
}

// ---- "SSC2M5SS4" to "SSC2M5SS_RETOUT": Dravik, the colonel and the volunteer on stage.
struct ACTOR {
  const char* pszComponent;
  int32_t nStart;  // which start value names the unit
};
constexpr VNSS_MSGNAME kC2M5SS4Names[] = {{"SetUnitMode", 0}, {"SetKorvaldMode", 1}, {"Talk", 2}};
constexpr VNSS_MSGNAME kUnitModeNames[] = {{"SetUnitMode", 0}};
constexpr VNSS_MSGNAME kC2M5SS6BNames[] = {{"SetUnitMode", 0}, {"SetVolunteerMode", 1}};
constexpr VNSS_MSGNAME kRetOutNames[] = {{"SetVolunteerMode", 0}};
// One entry per task type; nNames repeats the count of the row's name table.
struct CAST {
  int32_t nTypeId;
  const VNSS_MSGNAME* pNames;
  int32_t nNames;
  ACTOR actors[2];
  int32_t nActors;
  bool bReleaseFirst;  // the first actor (Dravik) is released at the end
};
// The actor names are component names; the last entry's start index 0 names the trooper.
constexpr CAST kCasts[] = {
    {VNTT_SSC2M5SS4, kC2M5SS4Names, 3, {{"Dravik", 0}, {"ColKorvald", 1}}, 2, true},
    {VNTT_SSC2M5SS5, kUnitModeNames, 1, {{"Dravik", 0}}, 1, true},
    {VNTT_SSC2M5SS6, kUnitModeNames, 1, {{"Dravik", 0}}, 1, true},
    {VNTT_SSC2M5SS6B, kC2M5SS6BNames, 2, {{"Dravik", 0}, {"CondemendTrooper", 1}}, 2, true},
    {VNTT_SSC2M5SS_RETOUT, kRetOutNames, 1, {{"CondmenedTrooper", 0}}, 1, false},
};
// A linear search by the task's type id; any type not listed gives null, and the hooks below then
// do nothing.
const CAST* CastOf(const VNSS_TASK* t) {
  for (const CAST& cast : kCasts)
    if (cast.nTypeId == t->pTask->nTypeId) return &cast;
  return nullptr;
}

// Each actor is taken from its start slot, bound to its component and moved to the creator.
void CastCreate(VNSS_TASK* t) {
  const CAST* cast = CastOf(t);
  for (int32_t i = 0; cast && i < cast->nActors; i++) {
    VNUNIT* unit = vnSSTask_StartUnit(t, cast->actors[i].nStart);
    vnSSTask_BindNamed(t, cast->actors[i].pszComponent, unit);
    vnSSTask_PutAtCreator(t, unit);
  }
}
// The row's table says what its ids mean.
void CastMessage(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  const CAST* cast = CastOf(t);
  const char* name = "";
  for (int32_t i = 0; cast && i < cast->nNames; i++)
    if (cast->pNames[i].nId == id) name = cast->pNames[i].pszName;
  if (PLAT_EqualNoCase(name, "SetUnitMode")) vnSS_SetTerranMode(c, argument, false);
  else if (PLAT_EqualNoCase(name, "Talk")) vnSSTask_Report(SGM_SS_REPORT_8);
  else if (*name) vnSSTask_CharacterState(c, argument);
}
// Start slot 0 is the first actor in every cast, so only Dravik gets the end pose, and only when
// bReleaseFirst is set. Every actor is then unbound.
void CastEnded(VNSS_TASK* t) {
  const CAST* cast = CastOf(t);
  if (!cast) return;
  if (cast->bReleaseFirst) vnSSTask_SendUnit(vnSSTask_StartUnit(t, 0), SGM_INFANTRY_END_POSE);
  for (int32_t i = 0; i < cast->nActors; i++) vnSSTask_UnbindNamed(t, cast->actors[i].pszComponent);
}

}  // namespace

// No create hook: the colonel is bound later, through C2M1DropOwn.
const VNSS_TASKROW VNSSROW_C2M1DROP = {VNTT_SSC2M1DROP, "SSC2M1Drop", sizeof(VNSS_TASK),
    kC2M1DropNames, Count(kC2M1DropNames), 0, nullptr, C2M1DropMessage, nullptr, nullptr,
    C2M1DropDestroy, C2M1DropOwn};
const VNSS_TASKROW VNSSROW_C2M1INIT = {VNTT_SSC2M1INIT, "SSC2M1INIT", sizeof(VNSS_TASK),
    kTerranGoNames, Count(kTerranGoNames), 0, C2M1InitCreate, vnSSTask_TerranModeGoHere, nullptr,
    nullptr, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C2M1SS2 = {VNTT_SSC2M1SS2, "SSC2M1SS2", sizeof(MAJORDOOR), kDoorNames,
    Count(kDoorNames), VNSS_ROW_TIMER, MajorDoorCreate, MajorDoorMessage, nullptr, nullptr,
    MajorDoorDestroy, nullptr};
const VNSS_TASKROW VNSSROW_C2M1SS2B = {VNTT_SSC2M1SS2B, "SSC2M1SS2B", sizeof(MAJORDOOR), kDoorNames,
    Count(kDoorNames), VNSS_ROW_TIMER, MajorWalksCreate, MajorDoorMessage, nullptr, nullptr,
    nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C2M3INIT = {VNTT_SSC2M3INIT, "SSC2M3INIT", sizeof(VNSS_TASK),
    kTerranGoNames, Count(kTerranGoNames), 0, C2M3InitCreate, vnSSTask_TerranModeGoHere, nullptr,
    nullptr, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C2M5INIT = {VNTT_SSC2M5INIT, "SSC2M5INIT", sizeof(VNSS_TASK),
    kBugModeNames, Count(kBugModeNames), 0, C2M5InitCreate, BugModeMessage, nullptr, nullptr,
    nullptr, nullptr};
// Made by C2M5InitCreate rather than by the script, with no message names; it handles its own
// messages through BridgeOwn.
const VNSS_TASKROW VNSSROW_C2M5_BRIDGE = {VNTT_SSC2M5_BRIDGE, "SSC2M5_Bridge", sizeof(BRIDGE),
    nullptr, 0, VNSS_ROW_MADE_BY_TASK | VNSS_ROW_NO_END, BridgeCreate, nullptr, nullptr, nullptr,
    BridgeDestroy, BridgeOwn};
const VNSS_TASKROW VNSSROW_C2M5SS2 = {VNTT_SSC2M5SS2, "SSC2M5SS2", sizeof(C2M5SS2), kC2M5SS2Names,
    Count(kC2M5SS2Names), 0, C2M5SS2Create, C2M5SS2Message, nullptr, nullptr, C2M5SS2Destroy,
    nullptr};
// The five cast rows share the same hooks; CastOf tells them apart by type id through kCasts.
const VNSS_TASKROW VNSSROW_C2M5SS4 = {VNTT_SSC2M5SS4, "SSC2M5SS4", sizeof(VNSS_TASK),
    kC2M5SS4Names, Count(kC2M5SS4Names), 0, CastCreate, CastMessage, nullptr, CastEnded, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C2M5SS5 = {VNTT_SSC2M5SS5, "SSC2M5SS5", sizeof(VNSS_TASK),
    kUnitModeNames, Count(kUnitModeNames), 0, CastCreate, CastMessage, nullptr, CastEnded, nullptr,
    nullptr};
const VNSS_TASKROW VNSSROW_C2M5SS6 = {VNTT_SSC2M5SS6, "SSC2M5SS6", sizeof(VNSS_TASK),
    kUnitModeNames, Count(kUnitModeNames), 0, CastCreate, CastMessage, nullptr, CastEnded, nullptr,
    nullptr};
const VNSS_TASKROW VNSSROW_C2M5SS6B = {VNTT_SSC2M5SS6B, "SSC2M5SS6B", sizeof(VNSS_TASK),
    kC2M5SS6BNames, Count(kC2M5SS6BNames), 0, CastCreate, CastMessage, nullptr, CastEnded, nullptr,
    nullptr};
const VNSS_TASKROW VNSSROW_C2M5SS_RETOUT = {VNTT_SSC2M5SS_RETOUT, "SSC2M5SS_RETOUT",
    sizeof(VNSS_TASK), kRetOutNames, Count(kRetOutNames), 0, CastCreate, CastMessage, nullptr,
    CastEnded, nullptr, nullptr};
