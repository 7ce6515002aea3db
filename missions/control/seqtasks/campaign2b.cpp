// The sequence tasks of the second campaign's missions six and seven.
#include <cstdio>
#include <iterator>

#include "creatures/bugai.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/object/object.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "missions/control/services/rzone.h"
#include "platform/trace.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "terran/terunit.h"
#include "world/fobj/bigrock.h"
#include "world/fobj/prop.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Gives the table's length as an int32_t, the type that the task rows and the index checks use.
template <typename T>
constexpr int32_t Count(const T& table) {
  return static_cast<int32_t>(std::size(table));
}

// A model's object at the transform with its first animation running; null after a trace.
SPW_DOBJECT* MakeObject(const char* file, const SPW_TRANSFORM& at) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t slot = -1;
  // A model needs both the mission scene and a slot filled by SPW_LoadObject; the create call then
  // builds the object from that slot.
  if (!scene || !SPW_LoadObject(file, nullptr, &slot, 1.0f)) {
    PLAT_Trace("SSTASK: no model [%s]\n", file);
    return nullptr;
  }
  return SPW_CreateDynamicObjectEx(scene, slot, nullptr, 0, &at, 0, 0);
}

// ---- "SSC2M6SS0": tactical fighters launched into three slots.
constexpr VNSS_MSGNAME kLaunchNames[] = {{"LaunchTac", 0}};
constexpr int32_t kFighterSlots = 3;
// VNSS_TASK stays the first member because every handler receives a VNSS_TASK* and casts it back
// to LAUNCH, and the row passes sizeof(LAUNCH) so there is room for apFighter.
struct LAUNCH {
  VNSS_TASK t;
  // Holds one fighter per slot at index slot - 1; LaunchDestroy frees whichever entries are
  // non-null.
  SPW_DOBJECT* apFighter[kFighterSlots];
};
void LaunchMessage(VNSS_TASK* t, int32_t, VNSS_COMPONENT* c, const char* argument) {
  auto* s = reinterpret_cast<LAUNCH*>(t);
  int32_t slot = 0;
  // Nothing launches without a component or without a number at the start of the argument.
  if (!c || std::sscanf(argument, "%d", &slot) != 1) return;
  // A slot of 0 counts as the first slot. For example, "0" and "1" both fill apFighter[0], "3"
  // fills apFighter[2], and "4" only traces.
  if (slot == 0) slot = 1;
  // The sequences count the slots from 1; any other number would land past the three.
  if (slot < 1 || slot > kFighterSlots) {
    PLAT_Trace("SSTASK: [%s] has no fighter slot %d\n", t->pTask->szName, slot);
    return;
  }
  SPW_DOBJECT* fighter = MakeObject("Export/Pows/Tacfighter.pow", vnSS_Transform(*c));
  // The slot is written before the null check, so a failed model load leaves null there.
  s->apFighter[slot - 1] = fighter;
  if (!fighter) return;
  fighter->fFlags |= VNUNIT_WORLD_OBJECT;
  vnSSTask_BindObject(c, fighter);
}
void LaunchEnded(VNSS_TASK*) { vnSSTask_Report(SGM_SS_REPORT_2); }
void LaunchDestroy(VNSS_TASK* t) {
  // The loop runs by reference so that each slot is set to null after its object is destroyed.
  for (SPW_DOBJECT*& fighter : reinterpret_cast<LAUNCH*>(t)->apFighter) {
    if (fighter) SPW_DestroyDynamicObject(fighter);
    fighter = nullptr;
  }
}

// ---- "TASKID_SSC2M6SS1": a rock that breaks one of three bridges.
struct BRIDGE_ROW {
  const char* pszSequence;
  const char* pszComponent;
  const char* pszNode;  // also the broken bridge's object name
  const char* pszModel;
  // RockHits swaps these two collision items: the intact one is ignored and the broken one is
  // enabled.
  const char* pszIntact;  // collision items
  const char* pszBroken;
};
constexpr BRIDGE_ROW kBridges[] = {
    {"Export/SSE/C2M6/bridge1.SSE", "Bridge1Point", "BR_01", "Export/Pows/brokenbridge1.pow",
     "c2m8Bridge01", "c2m8BridgeBroke01"},
    {"Export/SSE/C2M6/bridge2.SSE", "Bridge2Point", "BR_02", "Export/Pows/brokenbridge2.pow",
     "c2m8Bridge05", "c2m8BridgeBroke05"},
    {"Export/SSE/C2M6/bridge3.SSE", "Bridge3Point", "BR_03", "Export/Pows/brokenbridge3.pow",
     "c2m8Bridge08", "c2m8BridgeBroke08"},
};
// The ids are not in table order: SetBridge is 0, RockHits is 1 and Terminated is 2, and
// RockBridgeMessage switches on these ids.
constexpr VNSS_MSGNAME kRockNames[] = {{"RockHits", 1}, {"SetBridge", 0}, {"Terminated", 2}};
struct ROCKBRIDGE {
  VNSS_TASK t;
  const BRIDGE_ROW* pBridge;  // null for an index outside the table
  SPW_DOBJECT* pRock;
  SPW_DOBJECT* pBroken;
  // Holds the broken bridge's placement, found at create time and used when SetBridge arrives.
  SPW_TRANSFORM broken;
};
void RockBridgeCreate(VNSS_TASK* t) {
  auto* s = reinterpret_cast<ROCKBRIDGE*>(t);
  const SGE_PARAM index = t->anStart[0];
  // A start parameter of 1 picks kBridges[1] ("BR_02"). A value of -1 or 3 only traces and leaves
  // pBridge unset, so every later message returns at once.
  if (index < 0 || index >= Count(kBridges)) {
    PLAT_Trace("SSTASK: [%s] has no bridge %d\n", t->pTask->szName, static_cast<int32_t>(index));
    return;
  }
  s->pBridge = &kBridges[index];
  // This is the identity rotation at the origin with scale 1. It stays in place if the sequence,
  // the component or its keys are missing.
  s->broken = {{}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  // The broken bridge lies where the bridge's own sequence starts it.
  if (VNSS_DEF* def = vnSS_LoadDefinition(s->pBridge->pszSequence)) {
    if (const VNSS_COMPONENT* c = vnSS_FindComponent(def, s->pBridge->pszComponent)) {
      // Only the first position key and the first rotation key are read.
      if (c->nPosKeys > 0) s->broken.vPos = c->pPosKeys[0].vPos;
      if (c->nRotKeys > 0) {
        const float* q = c->pRotKeys[0].afValue;
        s->broken.qRot = {q[0], q[1], q[2], q[3]};
      }
    } else {
      PLAT_Trace("SSTASK: no component [%s] in [%s]\n", s->pBridge->pszComponent, s->pBridge->pszSequence);
    }
  }
  // The rock starts at the identity transform; binding it to the creator component hands its
  // placement to the sequence.
  s->pRock = MakeObject("Export/Pows/rock.pow", {{}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f});
  if (s->pRock) vnSSTask_BindObject(t->pCreator, s->pRock);
}
// Sets or clears SPW_FINST_IGNORED on the named collision item; a missing scene or item changes
// nothing.
void SetItemIgnored(const char* name, bool ignored) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_FEATUREINST* item = scene ? SPW_CollideFindByName(scene, name) : nullptr;
  if (!item) return;
  if (ignored) item->dwFlags |= SPW_FINST_IGNORED;
  else item->dwFlags &= ~SPW_FINST_IGNORED;
}
void RockBridgeMessage(VNSS_TASK* t, int32_t id, VNSS_COMPONENT*, const char*) {
  auto* s = reinterpret_cast<ROCKBRIDGE*>(t);
  if (!s->pBridge) return;
  switch (id) {
    case 0:
      // SetBridge: the bridge's node is closed first, then the broken model is built at the
      // recorded transform.
      vnMISSCONT_CloseNode(s->pBridge->pszNode);
      s->pBroken = MakeObject(s->pBridge->pszModel, s->broken);
      if (!s->pBroken) return;
      // Animation 0 is started with the once flags and rewound to time 0, so it plays from its
      // start.
      SPW_PlayAnimation(s->pBroken, 0, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
      SPW_SetAnimationTime(s->pBroken, 0, 0.0f);
      SPW_SetObjectName(s->pBroken, s->pBridge->pszNode);
      return;
    case 1:
      SetItemIgnored(s->pBridge->pszIntact, true);
      SetItemIgnored(s->pBridge->pszBroken, false);
      return;
    case 2:
      if (s->pRock) {
        // The rock is unbound from the runner before it is destroyed. The pointer is cleared even
        // when it was already null, so a second Terminated does nothing.
        vnSS_UnbindDObject(vnSSTask_Runner(t), s->pRock);
        SPW_DestroyDynamicObject(s->pRock);
      }
      s->pRock = nullptr;
      return;
    default: return;
  }
}

// ---- "SSC2M6SS3": the sequence waits for the script.
constexpr VNSS_MSGNAME kWaitNames[] = {{"XXXXX", 0}};
// Create pauses the runner with 1. WaitOwn resumes it with 0 on SGM_SS_TASK_GO and answers 1;
// every other message returns false.
void WaitCreate(VNSS_TASK* t) { SGE_Send(vnSSTask_Runner(t), SGM_SS_PAUSE, 1, 0); }
bool WaitOwn(VNSS_TASK* t, int32_t msg, SGE_PARAM, SGE_PARAM, SGE_RESULT* answer) {
  if (msg != SGM_SS_TASK_GO) return false;
  SGE_Send(vnSSTask_Runner(t), SGM_SS_PAUSE, 0, 0);
  *answer = 1;
  return true;
}

// ---- "SSC2M6SS4", "SSC2M6SS5": the officers in the mist.
constexpr VNSS_MSGNAME kMistNames[] = {{"CreateMist", 0}, {"MistUncloaked", 1}};
constexpr VNSS_MSGNAME kQuellinNames[] = {{"CreateQuellin", 0}, {"StartDialogue", 1}, {"EndSequence", 2}};
void OfficerCreate(VNSS_TASK* t) {
  VNUNIT* officer = vnSSTask_StartUnit(t, 0);
  // The task type picks the component: SSC2M6SS4 binds "Sgt Brannoch" and SSC2M6SS5 binds "Col
  // Quellin".
  const char* component = t->pTask->nTypeId == VNTT_SSC2M6SS4 ? "Sgt Brannoch" : "Col Quellin";
  // The officer is made visible only when the binding succeeds.
  if (!vnSSTask_BindNamed(t, component, officer)) return;
  vnSSTask_SendUnit(officer, SGM_TERUNIT_SET_VISIBLE, 1);
}
void QuellinMessage(VNSS_TASK*, int32_t id, VNSS_COMPONENT*, const char*) {
  // Only StartDialogue (id 1) reports; CreateQuellin and EndSequence have no effect here.
  if (id == 1) vnSSTask_Report(SGM_SS_REPORT_4);
}
void OfficerEnded(VNSS_TASK* t) { vnSSTask_SendUnit(vnSSTask_StartUnit(t, 0), SGM_INFANTRY_END_POSE); }

// ---- "SSC2M6SS6": the rock that the sequence throws, let go when it hits.
constexpr VNSS_MSGNAME kRockHitsNames[] = {{"RockHits", 0}};
struct THROWNROCK {
  VNSS_TASK t;
  // Stores the rock's unit id, not a pointer; ThrownRockOwn looks the unit up again by this id.
  uint32_t dwRock;
};
void ThrownRockCreate(VNSS_TASK* t) {
  const VNSS_COMPONENT* c = t->pCreator;
  if (!c) return;
  // The creator's rotation turns the local +Y axis into the throw direction; an identity rotation
  // leaves it at (0, 1, 0).
  const SPW_QUAT rot{c->afRot[0], c->afRot[1], c->afRot[2], c->afRot[3]};
  const SPW_VECTOR ahead{0.0f, 1.0f, 0.0f};
  SPW_VECTOR dir{};
  SPW_QuatRotateVector(&rot, &ahead, &dir);
  VNUNIT* rock = vnSSTask_CreateUnit(VN_UNIT_TYPE_PROJECTILE_BIGROCK, vnSSTask_ComputerPlayer(), c->vPos, dir);
  if (!rock) return;
  reinterpret_cast<THROWNROCK*>(t)->dwRock = rock->dwId;
  vnSSTask_BindUnit(t->pCreator, rock);
}
// The only message, RockHits, sends SGM_SS_TASK_GO to this task's own handler, and that handler
// splits the rock.
void ThrownRockMessage(VNSS_TASK* t, int32_t, VNSS_COMPONENT*, const char*) {
  SGE_Send(t->pTask, SGM_SS_TASK_GO, 0, 0);
}
bool ThrownRockOwn(VNSS_TASK* t, int32_t msg, SGE_PARAM, SGE_PARAM, SGE_RESULT* answer) {
  if (msg != SGM_SS_TASK_GO) return false;
  vnSSTask_SendUnit(vnUNITMAN_GetUnit(reinterpret_cast<THROWNROCK*>(t)->dwRock), SGM_BIGROCK_SPLIT, 0);
  *answer = 1;
  return true;
}
// The end of the sequence sends the same SGM_SS_TASK_GO, so the split is requested then as well.
void ThrownRockEnded(VNSS_TASK* t) { SGE_Send(t->pTask, SGM_SS_TASK_GO, 0, 0); }

// ---- "SSC2M7SS5": the bridge of mission seven.
constexpr VNSS_MSGNAME kC2M7SS5Names[] = {{"CollapseBridge", 0}, {"CollapseSound", 1}};
void C2M7SS5Message(VNSS_TASK* t, int32_t id, VNSS_COMPONENT*, const char*) {
  if (id == 0) {
    // CollapseBridge (id 0) collapses the start unit's prop and closes "bNode"; CollapseSound (id
    // 1) only reports.
    vnSSTask_SendUnit(vnSSTask_StartUnit(t, 0), SGM_PROP_COLLAPSE);
    vnMISSCONT_CloseNode("bNode");
  }
  if (id == 1) vnSSTask_Report(SGM_SS_REPORT_4);
}

// ---- "SSC2M7SS6": five hoppers.
constexpr VNSS_MSGNAME kBugModeNames[] = {{"SetBugMode", 0}};
constexpr const char* kHoppers[] = {"Hopper1", "Hopper2", "Hopper3", "Hopper4", "Hopper5"};
void HoppersCreate(VNSS_TASK* t) {
  // The record holds five unit ids in kHoppers order, so ids[2] is bound to "Hopper3". A null
  // record skips the whole loop.
  const auto* ids = vnSSTask_StartRecord<const int32_t>(t, 0);
  for (int32_t i = 0; i < 5 && ids; i++) {
    // A hopper that died before the scene is left out.
    VNUNIT* hopper = vnUNITMAN_GetUnit(static_cast<uint32_t>(ids[i]));
    if (!hopper) continue;
    vnSSTask_BindNamed(t, kHoppers[i], hopper);
    vnSSTask_PutAtCreator(t, hopper);
  }
}
// Passes the argument unchanged to vnSSTask_SetBugMode for component c.
void BugModeMessage(VNSS_TASK*, int32_t, VNSS_COMPONENT* c, const char* argument) {
  vnSSTask_SetBugMode(c, argument);
}

// ---- "SSC2M7SS7", "SSC2M7SS8": the mutated colonel, a trooper or a bug by now.
constexpr VNSS_MSGNAME kGravenNames[] = {
    {"SetUnitMode", 0}, {"Explosion1", 1}, {"Explosion2", 2}, {"Explosion3", 3}};
constexpr VNSS_MSGNAME kGravenEndNames[] = {{"SetTerranMode", 0}};
// A trooper takes the two states; a bug plays its own animation whatever they are.
void PoseGraven(VNSS_COMPONENT* c, const char* argument, const char* bugAnim) {
  char w[2][VNSS_WORD_SIZE];
  // The argument needs at least two words: the first names the lower state and the second the
  // upper state.
  if (!c || !c->pUnit || vnSSTask_Words(argument, w, 2) < 2) return;
  if (c->pUnit->dwFlags & VNUNIT_F_SOLDIER) {
    const int32_t lower = vnTERUNIT_StateIndexA(w[0]);
    const int32_t upper = vnTERUNIT_StateIndexB(w[1]);
    // If either state name is unknown (index < 0), the trooper's pose is left unchanged.
    if (lower >= 0 && upper >= 0) vnSSTask_SendUnit(c->pUnit, SGM_INFANTRY_SET_POSE, lower, upper);
  } else if (c->pUnit->dwFlags & VNUNIT_F_IMMUNE2) {
    const VNBUG_ANIMPLAY play{bugAnim, 1.0f, 1};
    vnSSTask_SendUnit(c->pUnit, SGM_BUG_PLAY_ANIM, SGE_PtrParam(&play));
  }
}
void GravenCreate(VNSS_TASK* t) { vnSSTask_BindNamed(t, "Graven", vnSSTask_StartUnit(t, 0)); }
void GravenMessage(VNSS_TASK*, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  // SetUnitMode poses with "walk" for a bug, and Explosion3 reports SGM_SS_REPORT_5; Explosion1
  // and Explosion2 do nothing.
  if (id == 0) PoseGraven(c, argument, "walk");
  if (id == 3) vnSSTask_Report(SGM_SS_REPORT_5);
}
void GravenEndMessage(VNSS_TASK*, int32_t, VNSS_COMPONENT* c, const char* argument) {
  PoseGraven(c, argument, "stationary");
}
void GravenEndEnded(VNSS_TASK* t) {
  // The unit bound to "Graven" receives SGM_BUG_RELEASE; with no definition or component, nothing
  // is sent.
  if (const VNSS_COMPONENT* c = t->pDef ? vnSS_FindComponent(t->pDef, "Graven") : nullptr)
    vnSSTask_SendUnit(c->pUnit, SGM_BUG_RELEASE);
}

}  // namespace

// Each row gives the type, name, task struct size, message names and count, flags, then the
// create, message, frame, ended, destroy and own handlers, with nullptr where a task has none.
const VNSS_TASKROW VNSSROW_C2M6SS0 = {VNTT_SSC2M6SS0, "SSC2M6SS0", sizeof(LAUNCH), kLaunchNames,
    Count(kLaunchNames), 0, nullptr, LaunchMessage, nullptr, LaunchEnded, LaunchDestroy, nullptr};
const VNSS_TASKROW VNSSROW_C2M6SS1 = {VNTT_SSC2M6SS1, "TASKID_SSC2M6SS1", sizeof(ROCKBRIDGE),
    kRockNames, Count(kRockNames), VNSS_ROW_TIMER, RockBridgeCreate, RockBridgeMessage, nullptr,
    nullptr, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C2M6SS3 = {VNTT_SSC2M6SS3, "SSC2M6SS3", sizeof(VNSS_TASK), kWaitNames,
    Count(kWaitNames), 0, WaitCreate, nullptr, nullptr, nullptr, nullptr, WaitOwn};
const VNSS_TASKROW VNSSROW_C2M6SS4 = {VNTT_SSC2M6SS4, "SSC2M6SS4", sizeof(VNSS_TASK), kMistNames,
    Count(kMistNames), 0, OfficerCreate, nullptr, nullptr, OfficerEnded, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C2M6SS5 = {VNTT_SSC2M6SS5, "SSC2M6SS5", sizeof(VNSS_TASK),
    kQuellinNames, Count(kQuellinNames), 0, OfficerCreate, QuellinMessage, nullptr, OfficerEnded,
    nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C2M6SS6 = {VNTT_SSC2M6SS6, "SSC2M6SS6", sizeof(THROWNROCK),
    kRockHitsNames, Count(kRockHitsNames), 0, ThrownRockCreate, ThrownRockMessage, nullptr,
    ThrownRockEnded, nullptr, ThrownRockOwn};
const VNSS_TASKROW VNSSROW_C2M7SS5 = {VNTT_SSC2M7SS5, "SSC2M7SS5", sizeof(VNSS_TASK),
    kC2M7SS5Names, Count(kC2M7SS5Names), 0, nullptr, C2M7SS5Message, nullptr, nullptr, nullptr,
    nullptr};
const VNSS_TASKROW VNSSROW_C2M7SS6 = {VNTT_SSC2M7SS6, "SSC2M7SS6", sizeof(VNSS_TASK),
    kBugModeNames, Count(kBugModeNames), 0, HoppersCreate, BugModeMessage, nullptr, nullptr, nullptr,
    nullptr};
const VNSS_TASKROW VNSSROW_C2M7SS7 = {VNTT_SSC2M7SS7, "SSC2M7SS7", sizeof(VNSS_TASK), kGravenNames,
    Count(kGravenNames), 0, GravenCreate, GravenMessage, nullptr, nullptr, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C2M7SS8 = {VNTT_SSC2M7SS8, "SSC2M7SS8", sizeof(VNSS_TASK),
    kGravenEndNames, Count(kGravenEndNames), 0, nullptr, GravenEndMessage, nullptr, GravenEndEnded,
    nullptr, nullptr};
