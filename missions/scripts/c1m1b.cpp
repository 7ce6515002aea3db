// The target range as a row over the mission frame: a try from the landing zone against the
// clock, the targets marked on the map, the wrong-weapon warnings, the reminders and the way out.
#include "missions/scripts/c1m1b.h"

#include "engine/kernel/tasktypes.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/services/services.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "world/bstar/bstar.h"
#include "world/formation/formnode.h"
#include "world/formation/rank.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

// The build stops if these unit type numbers move, because the wrong-weapon table tests a hit's
// type as a numeric range from each _0 type to its _1 type.
static_assert(VN_UNIT_TYPE_PE_POPTARGET_BLUE == 42 && VN_UNIT_TYPE_PE_POPTARGET_RED == 44);
static_assert(VN_UNIT_TYPE_PROJECTILE_MISSILE_0 == 83 && VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0 == 167);
static_assert(VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0 == 190);

namespace {

constexpr char kName[] = "C1M1B";
constexpr uint32_t kSoundGroup = 0x8000000;
constexpr int32_t kHead = 14, kSubtitle = 908;
// FirstWordsEnded starts a timer for this many milliseconds once the first words end, and
// SecondWords says the second line when it fires.
constexpr uint32_t kSecondWordsMs = 6000;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr int32_t kTargetKind = 14, kLzKind = 15;
constexpr uint32_t kLzFlags = 0x400;
// The start of a try's words come to the script as its own message.
constexpr int32_t SGM_C1M1B_TRY = SGM_VN_MISSION_OWN + 1;
constexpr SPW_VECTOR kEast{1.0f, 0.0f, 0.0f};
// StartTry clears these bits at every try, so each reminder, wrong-weapon warning, landing-zone
// line and SS13 line can sound once more per try.
constexpr uint32_t kOneShots = SGF_C1M1B_TALKING | SGF_C1M1B_EARLY_LZ | SGF_C1M1B_REMINDER_450 |
                               SGF_C1M1B_REMINDER_300 | SGF_C1M1B_REMINDER_150 |
                               SGF_C1M1B_LZ_ENDED | SGF_C1M1B_SS13 | SGF_C1M1B_WRONG_LIGHT |
                               SGF_C1M1B_WRONG_SMART | SGF_C1M1B_WRONG_MISSILE | SGF_C1M1B_LZ_SAID;

VNC1M1B_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M1B_STATE*>(h); }


bool IsTarget(int32_t type) {
  return type == VN_UNIT_TYPE_PE_POPTARGET_BLUE || type == VN_UNIT_TYPE_PE_POPTARGET_GREEN ||
         type == VN_UNIT_TYPE_PE_POPTARGET_RED;
}

// Each target gets a map pointer while slots last; one past them is counted but not marked.
void MarkTargets(VNC1M1B_STATE* s) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  VNPLAYER* computer = manager ? SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_NAME,
                                                  SGE_PtrParam("Computer"), 0)
                               : nullptr;
  if (!computer) return;
  int32_t slot = 0;
  for (const VNUNIT* unit : SGE_ListRecords<VNUNIT>(&computer->units)) {
    if (!IsTarget(unit->nType)) continue;
    // Once the slots are full the walk stops. Further targets go unmarked, though Create still
    // counts them.
    if (slot == VNC1M1B_TARGETS) {
      PLAT_Trace("%s: ERROR - increment VNC1M1B_TARGETS\n", kName);
      return;
    }
    s->avTargets[slot] = unit->vPos;
    vnMISSION_PutPointer(s, VNC1M1B_POINTER_TARGET + slot++, unit->vPos, kTargetKind, 0, 0, true);
  }
}

void Create(VNMISSION_HEAD* h) {
  VNC1M1B_STATE* s = S(h);
  if (const BSTAR_Node* lz = vnMISSION_LandingNode(h, "LZ")) s->vLandingZone = lz->vCentre;
  MarkTargets(s);
  // The count covers all three colours, however many were marked. TargetDestroyed lowers it, and
  // CompletionCheck acts when it reaches zero or less.
  s->nTargets = vnMISSION_CountType(VN_UNIT_TYPE_PE_POPTARGET_BLUE) +
                vnMISSION_CountType(VN_UNIT_TYPE_PE_POPTARGET_GREEN) + vnMISSION_CountType(VN_UNIT_TYPE_PE_POPTARGET_RED);
  vnHUD_SetFlag80000(1);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC1M1B_STATE* s = S(h);
  // A pending second-words timer is killed here so it cannot fire after the script's state is
  // gone.
  if (s->pDelay) SGE_KillTimer(s->pDelay);
  s->pDelay = nullptr;
}

// A try: the squad at the landing zone, the clock from ten minutes, the one-shots cleared.
void StartTry(VNC1M1B_STATE* s) {
  VNFORMNODE_ORDER order{};
  order.vPoint = s->vLandingZone;
  order.vDir = kEast;
  vnUNITMAN_ApplyFormation("launch_v", &order);
  vnHUD_LockFormation();
  vnMISSION_SetPhase(s, VN_C1M1B_TARGETS);
  vnMISSION_HudLocaleLine(s, VNC1M1B_LINE_START);
  vnRANK_Reset(vnUNITMAN_GetTask());
  s->dwSteps &= ~kOneShots;
  vnMISSCONT_GiveInterfaceBack();
  SGE_Send(s->pTask, SGM_C1M1B_TRY, 0, 0);
}

void TryWords(VNC1M1B_STATE* s) {
  vnMISSION_Say(s, C1M1B_Dialogue_SS1);
  // The map timer counts down from VNC1M1B_SECONDS in red and blinks. Reminders reads this timer
  // every frame.
  vnTactMap_SetTimer(VNC1M1B_SECONDS, 0.0f, nullptr, 1, kRed);
  vnTactMap_BlinkTimer(1);
  vnTactMap_StartTimer();
  vnTactMap_ShowTimer();
}

void CompletionCheck(VNC1M1B_STATE* s) {
  // The phase test keeps SS12 to one saying. The LZ pointer is placed only while its slot still
  // holds -1, so a retry does not place a second one.
  if (s->nTargets > 0 || s->nPhase == VN_C1M1B_TO_LZ) return;
  s->nPhase = VN_C1M1B_TO_LZ;
  vnMISSION_Say(s, C1M1B_Dialogue_SS12);
  if (s->anPointers[VNC1M1B_POINTER_LZ] == -1)
    vnMISSION_PutPointer(s, VNC1M1B_POINTER_LZ, s->vLandingZone, kLzKind, kLzFlags, kRed, true);
}

void Reminders(VNC1M1B_STATE* s) {
  const VNTH_DEF* said[3] = {};
  // The reminder bits are set inside vnC1M1B_DueReminders. A frame can yield several lines, and
  // they are said in the order returned.
  const int32_t n = vnC1M1B_DueReminders(vnTactMap_GetTimerValue(), &s->dwSteps, said);
  for (int32_t k = 0; k < n; ++k) vnMISSION_Say(s, said[k]);
}

void Frame(VNMISSION_HEAD* h) {
  VNC1M1B_STATE* s = S(h);
  switch (s->nPhase) {
    case VN_C1M1B_START: StartTry(s); break;
    case VN_C1M1B_TARGETS: Reminders(s); break;
    // SS6's end sets SGF_C1M1B_LZ_ENDED. Moving on to the ended phase keeps the win from being
    // called again.
    case VN_C1M1B_TO_LZ:
      if (s->dwSteps & SGF_C1M1B_LZ_ENDED) {
        vnMISSION_Win(s);
        s->nPhase = VN_C1M1B_ENDED;
      }
      break;
    // Only TimeOutEnded sets this phase, after a time-out line ends.
    case VN_C1M1B_TIME_OUT: vnMISSION_Lose(s, vnLOCALE_GetLine(VNC1M1B_LINE_TIME_OUT)); break;
    default: break;
  }
}

// A target down: its pointers go, by where it stood.
void TargetDestroyed(VNC1M1B_STATE* s, uint32_t id) {
  // The count drops even when the unit can no longer be found. Pointers are matched on exact x and
  // y, so every slot at that spot is unmarked.
  --s->nTargets;
  if (const VNUNIT* unit = vnUNITMAN_GetUnit(id))
    for (int32_t k = 0; k < VNC1M1B_TARGETS; ++k)
      if (s->avTargets[k].x == unit->vPos.x && s->avTargets[k].y == unit->vPos.y)
        vnMISSION_Unmark(s, -1, VNC1M1B_POINTER_TARGET + k);
  CompletionCheck(s);
}

// The wrong weapon, once a class: missiles at blue or red, either rifle at green.
void WrongWeapon(VNC1M1B_STATE* s, SGE_PARAM type) {
  struct Warning {
    int32_t nFirst, nLast;
    uint32_t dwSaid;
    int32_t nLine;
    const VNTH_DEF* pWords;
  };
  static const Warning kWarnings[3] = {
      {VN_UNIT_TYPE_PROJECTILE_MISSILE_0, VN_UNIT_TYPE_PROJECTILE_MISSILE_1, SGF_C1M1B_WRONG_MISSILE,
       VNC1M1B_LINE_WRONG_MISSILE, C1M1B_Dialogue_SS11},
      {VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_1, SGF_C1M1B_WRONG_LIGHT,
       VNC1M1B_LINE_WRONG_RIFLE, C1M1B_Dialogue_SS10},
      {VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1, SGF_C1M1B_WRONG_SMART,
       VNC1M1B_LINE_WRONG_RIFLE, C1M1B_Dialogue_SS10},
  };
  // The loop does not stop at the first match, and each class has its own bit. A light rifle and
  // then a smart rifle on green therefore both bring SS10, once each per try.
  for (const Warning& w : kWarnings)
    if (type >= w.nFirst && type <= w.nLast && !(s->dwSteps & w.dwSaid)) {
      s->dwSteps |= w.dwSaid;
      vnMISSION_HudLocaleLine(s, w.nLine);
      vnMISSION_Say(s, w.pWords);
    }
}

void TimeOut(VNC1M1B_STATE* s) {
  static const VNTH_DEF* const kWords[3] = {C1M1B_Dialogue_SS7, C1M1B_Dialogue_SS8,
                                            C1M1B_Dialogue_SS9};
  // nTries picks the line: 0 gives SS7, 1 gives SS8, 2 gives SS9. From the fourth time-out on
  // nothing is said, so TimeOutEnded never runs and the phase stays.
  if (s->nTries >= 0 && s->nTries < 3) vnMISSION_Say(s, kWords[s->nTries]);
}

void SecondWords(VNC1M1B_STATE* s) {
  // The fired timer is forgotten first, so the next try's FirstWordsEnded can start a new one.
  s->pDelay = nullptr;
  vnMISSION_HudLocaleLine(s, VNC1M1B_LINE_SS2);
  vnMISSION_Say(s, C1M1B_Dialogue_SS2);
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC1M1B_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_C1M1B_TRY: TryWords(s); return true;
    case SGM_VN_FEATURE_DESTROYED: TargetDestroyed(s, static_cast<uint32_t>(p1)); return true;
    // The target tells its unit and the type of what hit it.
    case SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG: WrongWeapon(s, p2); return true;
    case SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED: TimeOut(s); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT:
      // Every resurrect counts a try before restarting. If all targets were already down,
      // CompletionCheck sends the squad straight to the LZ.
      ++s->nTries;
      StartTry(s);
      CompletionCheck(s);
      return true;
    case SGM_TASK_TIMER:
      // Only the timer this script holds calls SecondWords. Any other timer message is claimed and
      // ignored.
      if (s->pDelay && SGE_ParamPtr<SGE_TIMER>(p1) == s->pDelay) SecondWords(s);
      return true;
    // These events are claimed with nothing done.
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED:
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE: return true;
    default: return false;
  }
}

// SS2 has no step or handler. SS13 sets its step, whose line kSteps says. The LZ marks an early
// arrival before the return phase, and during it says SS6 once per try.
const VNMISSION_AREA kAreas[] = {
    {"SS2"},
    {"SS13", SGF_C1M1B_SS13},
    {"LZ", 0,
     [](VNMISSION_HEAD* h, const VNUNIT*) {
       if (h->nPhase != VN_C1M1B_TO_LZ) {
         h->dwSteps |= SGF_C1M1B_EARLY_LZ;
       } else if (!(h->dwSteps & SGF_C1M1B_LZ_SAID)) {
         h->dwSteps |= SGF_C1M1B_LZ_SAID;
         vnMISSION_Say(h, C1M1B_Dialogue_SS6);
       }
     }},
};

void FirstWordsEnded(VNMISSION_HEAD* h) {
  VNC1M1B_STATE* s = S(h);
  // A timer starts only if none is pending, so replays of the first words do not stack delays.
  if (!s->pDelay) s->pDelay = SGE_AddTimer(s->pTask, kSecondWordsMs, nullptr, 0);
}

}  // namespace

// Each says the sound of its number plus 78.
#define C1M1B_LINE(n)                                                                  \
  const VNTH_DEF C1M1B_Dialogue_SS##n[2] = {{kHead, 78 + (n), kSubtitle},               \
                                            vnMISSION_EndOf(78 + (n))}
C1M1B_LINE(1);
C1M1B_LINE(2);
C1M1B_LINE(3);
C1M1B_LINE(4);
C1M1B_LINE(5);
C1M1B_LINE(6);
C1M1B_LINE(7);
C1M1B_LINE(8);
C1M1B_LINE(9);
C1M1B_LINE(10);
C1M1B_LINE(11);
C1M1B_LINE(12);
C1M1B_LINE(13);
#undef C1M1B_LINE

namespace {
// Frame calls vnMISSION_Lose while the phase is the time-out phase.
void TimeOutEnded(VNMISSION_HEAD* h) { h->nPhase = VN_C1M1B_TIME_OUT; }
// Said once a try, by the first soldier in.
const VNMISSION_STEP kSteps[] = {
    {SGF_C1M1B_SS13, [](VNMISSION_HEAD* h) { vnMISSION_Say(h, C1M1B_Dialogue_SS13); }, true}};
const VNMISSION_DIALOGUE kDialogues[] = {
    {C1M1B_Dialogue_SS1, 0, FirstWordsEnded},
    {C1M1B_Dialogue_SS6, SGF_C1M1B_LZ_ENDED},
    {C1M1B_Dialogue_SS7, 0, TimeOutEnded},
    {C1M1B_Dialogue_SS8, 0, TimeOutEnded},
    {C1M1B_Dialogue_SS9, 0, TimeOutEnded},
    {VNMISSION_ANY_DIALOGUE},
};
}  // namespace

// Each threshold in VNC1M1B_REMINDERS is due once its bit is clear and left is at or below it. Due
// reminders are written to said in table order, and the function returns how many were written. A
// jump past two clear thresholds in one call yields two lines.
int32_t vnC1M1B_DueReminders(float left, uint32_t* steps, const VNTH_DEF* said[3]) {
  static constexpr uint32_t kSaid[3] = {SGF_C1M1B_REMINDER_450, SGF_C1M1B_REMINDER_300,
                                        SGF_C1M1B_REMINDER_150};
  static const VNTH_DEF* const kWords[3] = {C1M1B_Dialogue_SS3, C1M1B_Dialogue_SS4,
                                            C1M1B_Dialogue_SS5};
  int32_t n = 0;
  for (int32_t k = 0; k < 3; ++k)
    if (left <= VNC1M1B_REMINDERS[k] && !(*steps & kSaid[k])) {
      *steps |= kSaid[k];
      said[n++] = kWords[k];
    }
  return n;
}

// No cool-down is given in this row, unlike C1M1A's.
const VNMISSION_ROW VNMISSION_C1M1B = {
    .nTypeId = VNTT_C1M1B, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M1B_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .nEndPhase = VN_C1M1B_ENDED,
    .dwSetup = VNMISSION_SETUP_MUSIC | VNMISSION_SETUP_HUD_LOCKS, .areas = kAreas,
    .dialogues = kDialogues, .steps = kSteps, .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
