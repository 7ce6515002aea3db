// The sequence tasks of the first campaign's missions two to seven.
#include <iterator>

#include "creatures/bugai.h"
#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "missions/control/services/striketeam.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "world/combat/combat.h"
#include "world/fobj/dropcapsule.h"
#include "world/fobj/prop.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace {

// The facing handed to units created without a placement of their own.
constexpr SPW_VECTOR kFacingY{0.0f, 1.0f, 0.0f};

// ---- "SSC1M2SS1": three warriors on stage, sent off when the task goes.
constexpr VNSS_MSGNAME kC1M2SS1Names[] = {{"SetBugMode", 0}};
// Bug i is bound to the component at index i, and sent to kWarriorExits[i] when the task is
// destroyed.
constexpr const char* kWarriorComponents[] = {"war01", "war02", "war05"};
constexpr SPW_VECTOR kWarriorExits[] = {{702, 700, 12}, {704, 700, 12}, {706, 700, 12}};
// The task header must stay the first member: the runner's VNSS_TASK pointer is cast to this
// struct, and the row gives sizeof(C1M2SS1) so the instance has room for the ids after it.
struct C1M2SS1 {
  VNSS_TASK t;
  // Unit ids rather than pointers, looked up again through the unit manager when the task is
  // destroyed.
  uint32_t adwBug[3];
};
// Each warrior is made for the computer player at the origin, then shown, moved to the creator's
// position and bound to its named component; a bug that cannot be made is skipped and its slot
// gets no id.
void C1M2SS1Create(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M2SS1*>(t);
  for (int32_t i = 0; i < 3; i++) {
    VNUNIT* bug = vnSSTask_CreateUnit(VN_UNIT_TYPE_BUG_WARRIOR, vnSSTask_ComputerPlayer(), {}, kFacingY);
    if (!bug) continue;
    s->adwBug[i] = bug->dwId;
    vnSSTask_ShowNear(bug);
    vnSSTask_PutAtCreator(t, bug);
    vnSSTask_BindNamed(t, kWarriorComponents[i], bug);
  }
}
// The row has a single name, so the id is ignored and every message sets the bug mode of the
// component it names.
void C1M2SS1Message(VNSS_TASK*, int32_t, VNSS_COMPONENT* c, const char* argument) {
  vnSSTask_SetBugMode(c, argument);
}
// Unbinding lets the script stop driving the warriors once the sequence has finished.
void C1M2SS1Ended(VNSS_TASK* t) {
  for (const char* name : kWarriorComponents) vnSSTask_UnbindNamed(t, name);
}
// All three bugs are released before any is given its exit, then bug i walks to kWarriorExits[i];
// the points are namespace-scope constants, so the pointers sent stay valid.
void C1M2SS1Destroy(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M2SS1*>(t);
  for (uint32_t id : s->adwBug) vnSSTask_SendUnit(vnUNITMAN_GetUnit(id), SGM_BUG_RELEASE);
  for (int32_t i = 0; i < 3; i++)
    vnSSTask_SendUnit(vnUNITMAN_GetUnit(s->adwBug[i]), SGM_UNIT_GOTO_POINT,
                      SGE_PtrParam(&kWarriorExits[i]));
}

// ---- "SSC1M2SS2": the ship's explosion, two columns of smoke.
constexpr VNSS_MSGNAME kC1M2SS2Names[] = {{"ShipExplode", 0}};
// One smoke jet rises from each of these points.
constexpr SPW_VECTOR kSmokeColumns[] = {{305.7f, 668.4f, 14.4f}, {301.3f, 667.8f, 14.6f}};
constexpr int32_t kSmokeClass = 6;
// The script is told first, so the report goes out even when the sprite set or the particle jet
// task is missing. Each request is zeroed, then filled for a straight-up plume with a rate of 25,
// a life of 1.8 and spin between -4 and 4.
void C1M2SS2Message(VNSS_TASK*, int32_t, VNSS_COMPONENT*, const char*) {
  vnSSTask_Report(SGM_SS_REPORT_1);
  SPW_SPRITESET* set = vnEFFECT_GetClass(kSmokeClass);
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  if (!set || !jets) return;
  for (const SPW_VECTOR& at : kSmokeColumns) {
    VNJET_REQUEST r{};
    r.dwFlags = VNJET_F_LIFE | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE | VNJET_F_PLAIN;
    r.vPos = at;
    r.vDir = {0.0f, 0.0f, 1.0f};
    r.fSpread = 0.15f;
    r.fSpeed = 5.4f, r.fSpeedVar = 0.4f;
    r.fSize = 1.5f, r.fSizeVar = 0.3f;
    r.pSet = set;
    r.nFrames = 16;
    r.fRate = 25.0f;
    r.fLife = 1.8f;
    r.fWindDrag = 0.8f;
    r.fSpinMin = -4.0f, r.fSpinMax = 4.0f;
    r.fGrowth = 0.9f;
    SGE_Send(jets, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0);
  }
}

// ---- "SSC1M4SS1": the trucks and cargo ships of mission four, reported to the script.
constexpr VNSS_MSGNAME kC1M4SS1Names[] = {{"SetUnitMode", 1},     {"StopTrucks", 2},
                                          {"CargoShipsLand", 3},  {"PickupTrucks", 4},
                                          {"PickupTrucksGone", 5}, {"DestroyUnit", 6}};
// Ids 2 to 5 map onto consecutive reports: StopTrucks gives SGM_SS_REPORT_1, CargoShipsLand
// SGM_SS_REPORT_1 + 1, and PickupTrucksGone SGM_SS_REPORT_1 + 3.
void C1M4SS1Message(VNSS_TASK*, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  switch (id) {
    case 1: vnSSTask_CharacterState(c, argument); return;
    case 2: case 3: case 4: case 5: vnSSTask_Report(SGM_SS_REPORT_1 + (id - 2)); return;
    case 6: vnSSTask_DestroyUnit(c, true); return;
    default: return;
  }
}

// ---- "SSC1M5INIT": the trooper placed at the pod door.
constexpr VNSS_MSGNAME kTerranModeNames[] = {{"SetTerranMode", 0}};
// The unit in start slot 0 is placed on the "PodDoor_B" component.
void C1M5InitCreate(VNSS_TASK* t) {
  vnSSTask_Place(vnSSTask_StartUnit(t, 0), vnSSTask_Component(t, "PodDoor_B"));
}
// Shared by several rows whose name tables give id 0 to a mode message; any other id does nothing.
void TerranModeMessage(VNSS_TASK*, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  if (id == 0) vnSS_SetTerranMode(c, argument, false);
}

// ---- "SSC1M5SS2": three engineers and the drop pod.
constexpr VNSS_MSGNAME kC1M5SS2Names[] = {{"SetUnitMode", 0}, {"OpenDropPod", 1}, {"EngineerTalk", 2}};
constexpr const char* kEngineers[] = {"Eng01", "Eng02", "Eng03"};
struct C1M5SS2 {
  VNSS_TASK t;
  uint32_t adwEngineer[3];
  uint32_t dwPod;
};
// Start record 0 holds three unit ids; when it is missing, no engineer is bound. The pod comes
// from start slot 1 and is kept by id for OpenDropPod.
void C1M5SS2Create(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M5SS2*>(t);
  const auto* ids = vnSSTask_StartRecord<const int32_t>(t, 0);
  for (int32_t i = 0; i < 3 && ids; i++) {
    VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(ids[i]));
    if (!unit) continue;
    s->adwEngineer[i] = unit->dwId;
    vnSSTask_BindNamed(t, kEngineers[i], unit);
    vnSSTask_PutAtCreator(t, unit);
  }
  if (VNUNIT* pod = vnSSTask_StartUnit(t, 1)) s->dwPod = pod->dwId;
}
// The ids are tested one by one, and each id matches at most one test.
void C1M5SS2Message(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  auto* s = reinterpret_cast<C1M5SS2*>(t);
  if (id == 0) vnSS_SetTerranMode(c, argument, false);
  if (id == 1) vnSSTask_SendUnit(vnUNITMAN_GetUnit(s->dwPod), SGM_CAPSULE_OPEN, 1);
  if (id == 2) vnSSTask_Report(SGM_SS_REPORT_1);
}
// Engineers get their end pose before being unbound from their components.
void C1M5SS2Ended(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M5SS2*>(t);
  for (uint32_t id : s->adwEngineer) vnSSTask_SendUnit(vnUNITMAN_GetUnit(id), SGM_INFANTRY_END_POSE);
  for (const char* name : kEngineers) vnSSTask_UnbindNamed(t, name);
}

// ---- "SSC1M5SS4": three engineers and two civilians, gone with the task.
constexpr VNSS_MSGNAME kC1M5SS4Names[] = {
    {"SetUnitMode", 0}, {"DestroyUnit", 1}, {"Pause", 2}, {"CivsShipLand", 3}};
// Slots 0 to 2 take engineers from start record 0, and slots 3 and 4 take civilians from start
// record 1.
constexpr const char* kC1M5SS4Components[] = {"Eng01", "Eng02", "Eng03", "Civilian01", "Civilian02"};
struct C1M5SS4 {
  VNSS_TASK t;
  uint32_t adwUnit[5];
};
// The index into each record restarts for the civilians: i = 3 reads civilians[0] and i = 4 reads
// civilians[1]. A missing record skips only its own units.
void C1M5SS4Create(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M5SS4*>(t);
  const auto* engineers = vnSSTask_StartRecord<const int32_t>(t, 0);
  const auto* civilians = vnSSTask_StartRecord<const int32_t>(t, 1);
  for (int32_t i = 0; i < 5; i++) {
    const int32_t* ids = i < 3 ? engineers : civilians;
    if (!ids) continue;
    VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(ids[i < 3 ? i : i - 3]));
    if (!unit) continue;
    s->adwUnit[i] = unit->dwId;
    vnSSTask_BindNamed(t, kC1M5SS4Components[i], unit);
  }
}
// Pause sets the runner's speed to 0.
void C1M5SS4Message(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  switch (id) {
    case 0: vnSS_SetTerranMode(c, argument, false); return;
    case 1: vnSSTask_DestroyUnit(c, false); return;
    case 2: vnSS_SetSpeed(vnSSTask_Runner(t), 0.0f); return;
    case 3: vnSSTask_Report(SGM_SS_REPORT_2); return;
    default: return;
  }
}
void C1M5SS4Ended(VNSS_TASK* t) {
  for (const char* name : kC1M5SS4Components) vnSSTask_UnbindNamed(t, name);
}
// All five units are destroyed by id, so the stage actors end with the task.
void C1M5SS4Destroy(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M5SS4*>(t);
  for (uint32_t id : s->adwUnit) vnSSTask_DestroyUnitById(id);
}

// ---- "SSC1M6INIT": the pod door and the fort door of mission six.
constexpr VNSS_MSGNAME kTerranGoNames[] = {{"SetTerranMode", 0}, {"GoHere", 1}};
// The pod (variant 0) is made unselectable, placed, reported to the script with p2 0 and then
// closed. The fort door (variant 2) is reported with p2 1, opened, given value 1, and made to hold
// the links to the "SS3" node.
void C1M6InitCreate(VNSS_TASK* t) {
  const uint32_t human = vnSSTask_HumanPlayer();
  if (VNUNIT* pod = vnSSTask_CreateUnit(VN_UNIT_TYPE_PE_DROPCAPSULE, human, {}, kFacingY, 0)) {
    pod->dwFlags &= ~(VNUNIT_F_SELECTED | VNUNIT_F_SELECTABLE);
    vnSSTask_Place(pod, vnSSTask_Component(t, "PodDoor_A"));
    vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_4, SGE_PtrParam(pod), 0);
    vnSSTask_SendUnit(pod, SGM_CAPSULE_CLOSE);
  }
  if (VNUNIT* fort = vnSSTask_CreateUnit(VN_UNIT_TYPE_PE_DROPCAPSULE, human, {}, kFacingY, 2)) {
    vnSSTask_Place(fort, vnSSTask_Component(t, "FortDoor_A"));
    vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_4, SGE_PtrParam(fort), 1);
    vnSSTask_SendUnit(fort, SGM_CAPSULE_OPEN);
    vnSSTask_SendUnit(fort, SGM_CAPSULE_SET_VALUE, 1);
    vnSSTask_DoorLinks(fort, "SS3");
  }
}

// ---- "SSC1M6SS3": the trooper on stage.
void C1M6SS3Create(VNSS_TASK* t) {
  // Start record 0 is read as the unit itself, not as a list of ids.
  vnSSTask_BindNamed(t, "Troop01", vnSSTask_StartRecord<VNUNIT>(t, 0));
}
void C1M6SS3Destroy(VNSS_TASK* t) {
  vnSSTask_SendUnit(vnSSTask_StartRecord<VNUNIT>(t, 0), SGM_INFANTRY_END_POSE);
}

// ---- "SSC1M6SS4": the trooper, the colonel and the drop pod.
constexpr VNSS_MSGNAME kC1M6SS4Names[] = {
    {"SetTerranMode", 0}, {"GoHere", 1}, {"TobrinSpeak", 2}, {"OpenDropPod", 3}};
// Both units are held by id: the colonel made here and the pod id the script hands back.
struct C1M6SS4 {
  VNSS_TASK t;
  uint32_t dwColonel;
  uint32_t dwPod;
};
// The colonel is made through the mission controller at the "Col Tobrin" component's position,
// facing -y. The roster id it returns is looked up as a unit, then bound to that component and
// reported with p2 2. The pod id is the script's answer to SGM_SS_REPORT_6.
void C1M6SS4Create(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M6SS4*>(t);
  vnSSTask_BindNamed(t, "Troop01", vnSSTask_StartRecord<VNUNIT>(t, 0));
  VNSS_COMPONENT* at = vnSSTask_Component(t, "Col Tobrin");
  if (at) {
    VNMISSCONT_NEWUNIT made{VN_UNIT_TYPE_TERRAN_ZR_TOBRIN, 108, 8, "Callum Tobrin", 1, 1,
                            at->vPos, {0.0f, -1.0f, 0.0f}, vnSSTask_HumanPlayer(), 0};
    const VNPLATOON_UNIT* soldier = vnMISSCONT_CreateUnit(&made);
    VNUNIT* colonel = soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
    if (colonel) {
      s->dwColonel = colonel->dwId;
      vnSSTask_ShowNear(colonel);
      vnSSTask_PutAtCreator(t, colonel);
      vnSSTask_BindUnit(at, colonel);
      vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_4, SGE_PtrParam(colonel), 2);
    }
  }
  s->dwPod = static_cast<uint32_t>(vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_6));
}
void C1M6SS4Message(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  auto* s = reinterpret_cast<C1M6SS4*>(t);
  switch (id) {
    case 0: vnSS_SetTerranMode(c, argument, false); return;
    case 1: vnSSTask_GoHere(c); return;
    case 2: vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_5); return;
    case 3: vnSSTask_SendUnit(vnUNITMAN_GetUnit(s->dwPod), SGM_CAPSULE_OPEN, 1); return;
    default: return;
  }
}
// The colonel is shown before his end pose; the trooper from start record 0 gets the same pose.
void C1M6SS4Destroy(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M6SS4*>(t);
  VNUNIT* colonel = vnUNITMAN_GetUnit(s->dwColonel);
  vnSSTask_ShowNear(colonel);
  vnSSTask_SendUnit(colonel, SGM_INFANTRY_END_POSE);
  vnSSTask_SendUnit(vnSSTask_StartRecord<VNUNIT>(t, 0), SGM_INFANTRY_END_POSE);
}

// ---- "SSC1M7SS5": the tanker behind the tunnel wall.
constexpr VNSS_MSGNAME kC1M7SS5Names[] = {{"CollapseWall", 0}};
// Both the sound and the falling rocks come from this point.
constexpr SPW_VECTOR kTunnel{593.0f, 473.0f, 8.5f};
constexpr int32_t kTunnelSound = 169;
constexpr int32_t kWallRocks = 15;
constexpr float kWallRockSpeed = 7000.0f;
struct C1M7SS5 {
  VNSS_TASK t;
  uint32_t dwWall;
  uint32_t dwTanker;
};
// The wall's id is start value 0 itself, with no unit lookup. The tanker is made with its own
// position and facing, and the tunnel sound starts at once.
void C1M7SS5Create(VNSS_TASK* t) {
  auto* s = reinterpret_cast<C1M7SS5*>(t);
  s->dwWall = static_cast<uint32_t>(t->anStart[0]);
  if (VNUNIT* tanker = vnSSTask_CreateUnit(VN_UNIT_TYPE_BUG_TANKER, vnSSTask_ComputerPlayer(),
                                           {610.5f, 465.5f, 4.5f}, {-0.8385f, 0.5426f, 0.0493f}, 1))
    s->dwTanker = tanker->dwId;
  vnSOUND_PlayEffect(kTunnelSound, &kTunnel.x);
}
// Any message id collapses the wall and throws kWallRocks rocks from the tunnel at kWallRockSpeed.
void C1M7SS5Message(VNSS_TASK* t, int32_t, VNSS_COMPONENT*, const char*) {
  auto* s = reinterpret_cast<C1M7SS5*>(t);
  vnSSTask_SendUnit(vnUNITMAN_GetUnit(s->dwWall), SGM_PROP_COLLAPSE);
  vnCOMBAT_SpawnDebris(&kTunnel, kWallRocks, VN_UNIT_TYPE_PE_ROCK, kWallRockSpeed);
}
// kAway is static, so the pointer sent with the order outlives this call.
void C1M7SS5Ended(VNSS_TASK* t) {
  static constexpr SPW_VECTOR kAway{539.9f, 538.1f, 9.5f};
  auto* s = reinterpret_cast<C1M7SS5*>(t);
  vnSSTask_SendUnit(vnUNITMAN_GetUnit(s->dwTanker), SGM_UNIT_GOTO_POINT, SGE_PtrParam(&kAway));
}

// ---- "SSC1M7SS6": one actor with his weapon away.
constexpr VNSS_MSGNAME kUnitModeNames[] = {{"SetUnitMode", 0}};
constexpr int32_t kMarenkoLine = 163;
// The actor is bound as "Marenko", made visible and his dialogue line kMarenkoLine is played.
void C1M7SS6Create(VNSS_TASK* t) {
  VNUNIT* actor = vnSSTask_StartUnit(t, 0);
  vnSSTask_BindNamed(t, "Marenko", actor);
  vnSSTask_SendUnit(actor, SGM_TERUNIT_SET_VISIBLE, 1);
  vnSOUND_PlayDialogue(kMarenkoLine);
}
void C1M7SS6Ended(VNSS_TASK* t) {
  vnSSTask_SendUnit(vnSSTask_StartUnit(t, 0), SGM_INFANTRY_END_POSE);
}

// ---- "SSC1M7SS8": seven actors.
constexpr VNSS_MSGNAME kC1M7SS8Names[] = {{"SetUnitMode", 0}, {"DestroyUnit", 1}};
constexpr const char* kC1M7SS8Components[] = {"Vollo",   "Troop01", "Troop02", "Troop03",
                                              "Troop04", "Troop05", "Body2"};
// Start record 0 holds seven unit ids bound in table order; when the record is missing, none are
// bound.
void C1M7SS8Create(VNSS_TASK* t) {
  const auto* ids = vnSSTask_StartRecord<const int32_t>(t, 0);
  for (int32_t i = 0; i < 7 && ids; i++)
    vnSSTask_BindNamed(t, kC1M7SS8Components[i], vnUNITMAN_GetUnit(static_cast<uint32_t>(ids[i])));
}
void C1M7SS8Message(VNSS_TASK*, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  if (id == 0) vnSS_SetTerranMode(c, argument, false);
  if (id == 1) vnSSTask_DestroyUnit(c, false);
}
// Only the first six ids get the end pose; the seventh, bound as "Body2", gets none.
void C1M7SS8Ended(VNSS_TASK* t) {
  const auto* ids = vnSSTask_StartRecord<const int32_t>(t, 0);
  for (int32_t i = 0; i < 6 && ids; i++)
    vnSSTask_SendUnit(vnUNITMAN_GetUnit(static_cast<uint32_t>(ids[i])), SGM_INFANTRY_END_POSE);
}

// The table's element count as the int32_t the task rows take.
template <typename T>
constexpr int32_t Count(const T& table) {
  return static_cast<int32_t>(std::size(table));
}

}  // namespace

// Each row gives the task type, script name, instance size, message names and count, flags, then
// the create, message, a hook left null in every row here, ended, destroy and own-message
// handlers.
const VNSS_TASKROW VNSSROW_C1M2SS1 = {VNTT_SSC1M2SS1, "SSC1M2SS1", sizeof(C1M2SS1),
    kC1M2SS1Names, Count(kC1M2SS1Names), VNSS_ROW_TIMER, C1M2SS1Create, C1M2SS1Message, nullptr,
    C1M2SS1Ended, C1M2SS1Destroy, nullptr};
// Only a message hook: the plain VNSS_TASK size is enough because no state is kept.
const VNSS_TASKROW VNSSROW_C1M2SS2 = {VNTT_SSC1M2SS2, "SSC1M2SS2", sizeof(VNSS_TASK),
    kC1M2SS2Names, Count(kC1M2SS2Names), 0, nullptr, C1M2SS2Message, nullptr, nullptr, nullptr,
    nullptr};
const VNSS_TASKROW VNSSROW_C1M4SS1 = {VNTT_SSC1M4SS1, "SSC1M4SS1", sizeof(VNSS_TASK),
    kC1M4SS1Names, Count(kC1M4SS1Names), VNSS_ROW_NO_END, nullptr, C1M4SS1Message, nullptr,
    nullptr, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C1M5INIT = {VNTT_SSC1M5INIT, "SSC1M5INIT", sizeof(VNSS_TASK),
    kTerranModeNames, Count(kTerranModeNames), 0, C1M5InitCreate, TerranModeMessage, nullptr,
    nullptr, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C1M5SS2 = {VNTT_SSC1M5SS2, "SSC1M5SS2", sizeof(C1M5SS2),
    kC1M5SS2Names, Count(kC1M5SS2Names), 0, C1M5SS2Create, C1M5SS2Message, nullptr, C1M5SS2Ended,
    nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C1M5SS4 = {VNTT_SSC1M5SS4, "SSC1M5SS4", sizeof(C1M5SS4),
    kC1M5SS4Names, Count(kC1M5SS4Names), 0, C1M5SS4Create, C1M5SS4Message, nullptr, C1M5SS4Ended,
    C1M5SS4Destroy, nullptr};
const VNSS_TASKROW VNSSROW_C1M6INIT = {VNTT_SSC1M6INIT, "SSC1M6INIT", sizeof(VNSS_TASK),
    kTerranGoNames, Count(kTerranGoNames), 0, C1M6InitCreate, vnSSTask_TerranModeGoHere, nullptr, nullptr,
    nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C1M6SS3 = {VNTT_SSC1M6SS3, "SSC1M6SS3", sizeof(VNSS_TASK),
    kTerranModeNames, Count(kTerranModeNames), 0, C1M6SS3Create, TerranModeMessage, nullptr,
    nullptr, C1M6SS3Destroy, nullptr};
const VNSS_TASKROW VNSSROW_C1M6SS4 = {VNTT_SSC1M6SS4, "SSC1M6SS4", sizeof(C1M6SS4),
    kC1M6SS4Names, Count(kC1M6SS4Names), 0, C1M6SS4Create, C1M6SS4Message, nullptr, nullptr,
    C1M6SS4Destroy, nullptr};
const VNSS_TASKROW VNSSROW_C1M7SS5 = {VNTT_SSC1M7SS5, "SSC1M7SS5", sizeof(C1M7SS5),
    kC1M7SS5Names, Count(kC1M7SS5Names), 0, C1M7SS5Create, C1M7SS5Message, nullptr, C1M7SS5Ended,
    nullptr, nullptr};
// kUnitModeNames gives SetUnitMode id 0, which TerranModeMessage handles as a terran mode change.
const VNSS_TASKROW VNSSROW_C1M7SS6 = {VNTT_SSC1M7SS6, "SSC1M7SS6", sizeof(VNSS_TASK),
    kUnitModeNames, Count(kUnitModeNames), 0, C1M7SS6Create, TerranModeMessage, nullptr,
    C1M7SS6Ended, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C1M7SS8 = {VNTT_SSC1M7SS8, "SSC1M7SS8", sizeof(VNSS_TASK),
    kC1M7SS8Names, Count(kC1M7SS8Names), 0, C1M7SS8Create, C1M7SS8Message, nullptr, C1M7SS8Ended,
    nullptr, nullptr};
