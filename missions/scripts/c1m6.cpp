// The fort mission as a row over the mission frame: its twenty states, each a step run on entry
// and every frame, its millisecond waits, its bug-hole lists and its dialogue queue.
#include "missions/scripts/c1m6.h"

#include <cmath>

#include "creatures/bughole.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/refresh.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/infantry.h"
#include "world/bstar/bstar.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

// These asserts stop the build if the unit-type numbers compared against throughout this file
// move, or if this mission's sequence slots outgrow the frame's sequence table.
static_assert(VN_UNIT_TYPE_BUG_CHARIOT == 16 && VN_UNIT_TYPE_BUG_HOPPER == 19);
static_assert(VN_UNIT_TYPE_BUG_TANKER == 25 && VN_UNIT_TYPE_PE_FORTWALL == 65);
static_assert(VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 == 186);
static_assert(VNC1M6_SEQUENCES <= VNMISSION_SEQUENCES);

namespace {

// The code used in traces and in looking up named nodes, areas and retrieval zones.
constexpr char kName[] = "C1M6";
constexpr uint32_t kSoundGroup = 1024;
// Handed to the frame through the row as the pause kept between the end of one dialogue and the
// start of the next.
constexpr float kCoolDown = 2.0f;  // between a dialogue's end and the next
constexpr int32_t kFortSpeech = 159;
constexpr int32_t kAlarmSound = 158;
// The point the alarm effect plays from, passed to the sound call as a pointer to its x component.
constexpr SPW_VECTOR kAlarmAt{539.721f, 1143.427f, 3.315f};
// The first pointer's position; Create places it shown. Entering SS2, SS3 or SS9, or capturing the
// chariot, removes it.
constexpr SPW_VECTOR kStartPointer{166.0f, 461.0f, 0.0f};
// The pointers: key 0, kind 15, flags 0x400, colour yellow.
constexpr int32_t kPointerKind = 15;
constexpr uint32_t kPointerFlags = 0x400;
constexpr uint32_t kPointerColour = 0xFFFFFF00u;
// The fort walls can neither see nor be seen until the colonel's escort is over.
constexpr uint32_t kWallSight = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;
// Soldiers still on the field: selectable, neither out of play nor never sighted.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
// Used by Boarding, which counts platoon units that are selectable and have neither of these
// flags; a count of zero means the field is empty.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
// The first strike squad, who may carry the capture guns.
constexpr int32_t kSquadFirst = VNPLATOON_FIRST_FIELDED, kSquadSize = 6;

// The colonel's stand-off in the fort when the escort took too long.
constexpr SGE_PARAM kColonelSeconds = 40;

// To the mission task as the capture stage ends; the script itself does not handle it.
constexpr int32_t kCaptureStageOver = 2358;

// The mission's own messages start at the frame's first own number. Self sends them to this task,
// and Own handles them.
constexpr int32_t SGM_C1M6_WAKE_A = SGM_VN_MISSION_OWN;  // the holes of list A
constexpr int32_t SGM_C1M6_WAKE_B = SGM_VN_MISSION_OWN + 1;
constexpr int32_t SGM_C1M6_WAKE_C = SGM_VN_MISSION_OWN + 2;
// Sent when the drop sequence ends, so the flag is set by Own rather than inside the sequence-end
// callback.
constexpr int32_t SGM_C1M6_DROP_ENDED = SGM_VN_MISSION_OWN + 6;

// Indexed by sequence slot. Slot 2 has no file because no VNC1M6_SEQ constant uses it.
constexpr const char* kSequenceFiles[VNC1M6_SEQUENCES] = {
    "Export/SSE/c1m6/c1m6initialize.SSE", "Export/SSE/c1m6/c1m6sDROP.SSE", nullptr,
    "Export/SSE/c1m6/c1m6s3.SSE",         "Export/SSE/c1m6/c1m6s4.SSE",
    "Export/SSE/C1M6/c1m6RET_IN.SSE",     "Export/SSE/C1M6/c1m6RET_OUT.SSE"};
constexpr const char* kPreload[] = {"Export/Pows/retboat.pow",     "Export/Pows/Dropship.pow",
                                    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow",
                                    "Export/Pows/PodDoor_A.pow",   "Export/Pows/FortDoor_A.pow"};

// Valid because every head this row's callbacks receive was made with nStateBytes of VNC1M6_STATE.
VNC1M6_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M6_STATE*>(h); }
// True if any of the given bits is set, so a mask of two flags tests for either one.
bool Has(const VNC1M6_STATE* s, uint32_t bits) { return (s->dwFlags & bits) != 0; }
SGE_PARAM Task(const VNC1M6_STATE* s) { return SGE_PtrParam(s->pTask); }
// A unit as a sequence reads it from its first start value; null for none.
SGE_PARAM UnitParam(uint32_t id) { return id ? SGE_PtrParam(vnUNITMAN_GetUnit(id)) : 0; }

// The state's millisecond wait: true once it fired. One timer runs at a time.
bool Waited(VNC1M6_STATE* s, uint32_t ms) {
  // The fired bit is set by Own's SGM_TASK_TIMER case and cleared by vnC1M6_SetState. The result
  // therefore holds true for the rest of the state once the timer fires.
  if (Has(s, VNC1M6_F_TIMER_FIRED)) return true;
  // This starts the timer only on the first call. Because SetState runs the step at once, that
  // first call happens on entry, and the wait counts from then. Calls on later frames find
  // pMsTimer set and just return false.
  if (!s->pMsTimer) s->pMsTimer = SGE_AddTimer(s->pTask, ms, nullptr, 0);
  return false;
}

// Bug holes.
struct HoleWalk {
  // Carries the state and the computer player's id through the unit walk, so SortHole can fill the
  // hole lists.
  VNC1M6_STATE* s;
  uint32_t computer;
};

// This sorts the computer's controlled bug holes into lists A, B and C by their wave answer of 2,
// 3 or 4. A hole past a list's capacity is traced and left out, and any other answer is ignored.
int32_t SortHole(VNUNIT* unit, SGE_PARAM user) {
  auto* walk = SGE_ParamPtr<HoleWalk>(user);
  VNC1M6_STATE* s = walk->s;
  if (unit->nType != VN_UNIT_TYPE_PE_BUGHOLE || unit->dwPlayer != walk->computer ||
      !unit->pController)
    return 1;
  const auto id = static_cast<int32_t>(unit->dwId);
  switch (SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0)) {
    case 2:
      if (s->nHolesA < VNC1M6_MAX_HOLES_A) s->idHolesA[s->nHolesA++] = id;
      else PLAT_Trace("%s: ERROR - increment VNC1M6_MAX_HOLES_A\n", kName);
      break;
    case 3:
      if (s->nHolesB < VNC1M6_MAX_HOLES_B) s->idHolesB[s->nHolesB++] = id;
      else PLAT_Trace("%s: ERROR - increment VNC1M6_MAX_HOLES_B\n", kName);
      break;
    case 4:
      if (s->nHolesC < VNC1M6_MAX_HOLES_C) s->idHolesC[s->nHolesC++] = id;
      else PLAT_Trace("%s: ERROR - increment VNC1M6_MAX_HOLES_C\n", kName);
      break;
    default: break;
  }
  return 1;
}

// Does nothing when there is no unit manager task, so a walk may visit no units at all.
void ForEachUnit(VNUNIT_FUNC func, void* user) {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(func), SGE_PtrParam(user));
}

// Ids are looked up afresh on each call. Holes that are gone, or have no controller, are skipped.
// Every other hole gets both trigger messages, first A and then B.
void WakeHoles(const int32_t* ids, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    VNUNIT* hole = vnUNITMAN_GetUnit(static_cast<uint32_t>(ids[i]));
    if (!hole || !hole->pController) continue;
    SGE_Send(hole->pController, SGM_BUGHOLE_TRIGGER_A, 0, 0);
    SGE_Send(hole->pController, SGM_BUGHOLE_TRIGGER_B, 0, 0);
  }
}

// The fort's alarm: the chariots and hoppers leave the field, the idle holes release their bugs.
int32_t ClearTheField(VNUNIT* unit, SGE_PARAM user) {
  // The computer player's id comes as an integer packed into the parameter, not as a pointer; see
  // the SGM_C1M6_WAKE_B case in Own.
  const uint32_t computer = static_cast<uint32_t>(user);
  if (unit->dwPlayer != computer) return 1;
  if (unit->nType == VN_UNIT_TYPE_BUG_HOPPER || unit->nType == VN_UNIT_TYPE_BUG_CHARIOT) {
    // The destroy is posted rather than sent, so removing the unit does not happen inside this
    // walk's callback.
    if (SGE_TASK* manager = vnUNITMAN_GetTask())
      SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
  } else if (unit->nType == VN_UNIT_TYPE_PE_BUGHOLE && unit->pController) {
    const SGE_RESULT wave = SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0);
    // Only holes answering wave 0 or 1 are released. Holes of lists A, B and C (waves 2 to 4) are
    // left to their own wake messages.
    if (wave == 0 || wave == 1) SGE_Send(unit->pController, SGM_BUGHOLE_RELEASE_ALL, 0, 0);
  }
  return 1;
}

// The hole of list C wakes and a tanker comes out of it facing the target point.
void WakeHoleC(VNC1M6_STATE* s) {
  // The tanker appears at the first hole of list C. With an empty list, or that hole gone, nothing
  // wakes.
  VNUNIT* hole = s->nHolesC ? vnUNITMAN_GetUnit(static_cast<uint32_t>(s->idHolesC[0])) : nullptr;
  if (!hole) {
    PLAT_Trace("%s: no bug hole answers 4; no tanker comes\n", kName);
    return;
  }
  WakeHoles(s->idHolesC, s->nHolesC);
  SPW_VECTOR d{s->vTarget.x - hole->vPos.x, s->vTarget.y - hole->vPos.y,
               s->vTarget.z - hole->vPos.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The direction is normalised; a zero vector stays zero. For example, with the target at (3, 4,
  // 0) and the hole at the origin, the length is 5 and the facing is (0.6, 0.8, 0).
  if (length > 0.0f) d = {d.x / length, d.y / length, d.z / length};
  vnMISSION_MakeUnit(VN_UNIT_TYPE_BUG_TANKER, vnUNITMAN_GetComputerPlayerId(), hole->vPos, d);
}

struct WallWalk {
  uint32_t human;
  bool sight;
};
// Adds or clears both sight flags, but only on the human player's fort walls.
int32_t SetWallSight(VNUNIT* unit, SGE_PARAM user) {
  const auto* walk = SGE_ParamPtr<const WallWalk>(user);
  if (unit->nType != VN_UNIT_TYPE_PE_FORTWALL || unit->dwPlayer != walk->human) return 1;
  if (walk->sight) unit->dwFlags |= kWallSight;
  else unit->dwFlags &= ~kWallSight;
  return 1;
}
// Create hides the walls and EscortOver restores them. Without a human player neither call changes
// anything.
void FortWalls(bool sight) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!human) return;
  WallWalk walk{human->dwId, sight};
  ForEachUnit(&SetWallSight, &walk);
}

// A living soldier of the first squad other than the fallen one still holds a capture gun.
bool CaptureGunLeft(uint32_t fallen) {
  // This scans the first six fielded slots, skipping empty slots, the fallen soldier, units that
  // cannot be found and dead units. With no platoon the loop never runs and the result is false.
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  for (int32_t slot = kSquadFirst; platoon && slot < kSquadFirst + kSquadSize; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    const auto id = soldier ? static_cast<uint32_t>(soldier->nRosterId) : 0;
    const VNUNIT* unit = id && id != fallen ? vnUNITMAN_GetUnit(id) : nullptr;
    if (!unit || vnUNIT_IsDeadUnit(unit)) continue;
    // The weapons are read from the platoon roster entry, not from the unit, and either
    // capture-gun type counts.
    for (int32_t weapon : soldier->anWeapons)
      if (weapon == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 ||
          weapon == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1)
        return true;
  }
  return false;
}

// The way to the fort: the "SS3" pointer shown and flashed, the last capture-less line.
void ShowTheFort(VNC1M6_STATE* s) {
  vnMISSION_FlashMark(s, -1, VNC1M6_POINTER_SS3);
}
void ToTheFort(VNC1M6_STATE* s) {
  // Setting this bit keeps TerranKilled from sending the player to the fort again.
  s->dwFlags |= VNC1M6_F_CAPTURE_OVER;
  vnC1M6_SayDialogue(s, C1M6_D7);
  ShowTheFort(s);
  vnMISSION_HudLocaleLine(s, VNC1M6_LINE_TO_FORT);
}

void SendToMission(int32_t msg) {
  if (SGE_TASK* mission = vnMISSCONT_GetTask()) SGE_Send(mission, msg, 0, 0);
}
void Self(VNC1M6_STATE* s, int32_t msg) { SGE_Send(s->pTask, msg, 0, 0); }

// A value of -1 in the channel slot means no alarm is playing, so calling this twice stops the
// sound once.
void StopAlarm(VNC1M6_STATE* s) {
  if (s->anChannels[VNC1M6_CH_ALARM] != -1) vnSOUND_StopChannel(s->anChannels[VNC1M6_CH_ALARM]);
  s->anChannels[VNC1M6_CH_ALARM] = -1;
}

void StartS3(VNC1M6_STATE* s) {
  // The soldier who entered the area first is the sequence's first start value, and this task is
  // the second, so its reports come back to Own.
  vnMISSION_StartSequence(s, VNC1M6_SEQ_S3, UnitParam(s->dwSS3Unit), Task(s));
}
void StartS4(VNC1M6_STATE* s) {
  vnMISSION_StartSequence(s, VNC1M6_SEQ_S4, UnitParam(s->dwSS4Unit), Task(s));
}

// The escort is over: the walls see again and list B wakes.
void EscortOver(VNC1M6_STATE* s) {
  // The walls must see before list B wakes, since the WAKE_B handler also clears the field and
  // releases idle holes.
  FortWalls(true);
  Self(s, SGM_C1M6_WAKE_B);
  vnC1M6_SetState(s, VN_C1M6_STATE_HOLD);
}

// The states' steps, run on entry and every frame.
void Drop(VNC1M6_STATE* s) {
  // Drop runs only once: vnC1M6_SetState runs Dropping at once, and that waits for the drop-ended
  // flag.
  vnMISSION_Open(s, VNC1M6_SEQ_DROP);
  vnC1M6_SetState(s, VN_C1M6_STATE_DROPPING);
}
void Dropping(VNC1M6_STATE* s) {
  if (Has(s, VNC1M6_F_DROP_ENDED)) vnC1M6_SetState(s, VN_C1M6_STATE_LANDED);
}
void Landed(VNC1M6_STATE* s) {
  if (!Has(s, VNC1M6_F_SS1)) return;
  vnC1M6_SayDialogue(s, C1M6_D1);
  vnC1M6_SetState(s, VN_C1M6_STATE_BRIEFED);
}
// After the 15 s wait from entry, CAPTURE is entered.
void Briefed(VNC1M6_STATE* s) {
  if (Waited(s, VNC1M6_BRIEFED_MS)) vnC1M6_SetState(s, VN_C1M6_STATE_CAPTURE);
}
// The order of these tests settles which event wins when several flags are already set. A capture
// comes before SS2, SS2 before SS3, and SS3 before SS4.
void Capture(VNC1M6_STATE* s) {
  if (Has(s, VNC1M6_F_CAPTURED)) {
    ShowTheFort(s);
    vnC1M6_SayDialogue(s, C1M6_D6);
    SendToMission(kCaptureStageOver);
    vnC1M6_SetState(s, VN_C1M6_STATE_CAPTURED);
  } else if (Has(s, VNC1M6_F_SS2)) {
    // SS2 skips the capture. The bit stops TerranKilled from redirecting, and TO_SS9 waits for
    // SS9.
    s->dwFlags |= VNC1M6_F_CAPTURE_OVER;
    vnC1M6_SetState(s, VN_C1M6_STATE_TO_SS9);
  } else if (Has(s, VNC1M6_F_SS3)) {
    // Reaching the fort before any capture tells the mission task the capture stage is over, then
    // starts s3 with the fort speech in place of the music.
    SendToMission(kCaptureStageOver);
    StartS3(s);
    vnSOUND_StopMusic();
    vnSOUND_PlayDialogue(kFortSpeech);
    vnC1M6_SetState(s, VN_C1M6_STATE_FORT);
  } else if (Has(s, VNC1M6_F_SS4)) {
    SendToMission(kCaptureStageOver);
    StopAlarm(s);
    StartS4(s);
    vnC1M6_SetState(s, VN_C1M6_STATE_COLONEL);
  }
}
// ToFort is declared here but defined after Captured.
void ToFort(VNC1M6_STATE* s);
void ToSs9(VNC1M6_STATE* s) {
  if (Has(s, VNC1M6_F_SS9)) {
    ToTheFort(s);
    vnC1M6_SetState(s, VN_C1M6_STATE_TO_FORT);
  }
}
void Captured(VNC1M6_STATE* s) {
  if (Has(s, VNC1M6_F_SS2)) {
    s->dwFlags |= VNC1M6_F_CAPTURE_OVER;
    vnC1M6_SetState(s, VN_C1M6_STATE_TO_SS9);
  }
}
// Reached from ToSs9 or TerranKilled. The first of SS3 and SS4 reached picks the sequence, and SS3
// is tested first.
void ToFort(VNC1M6_STATE* s) {
  if (Has(s, VNC1M6_F_SS3)) {
    StartS3(s);
    vnC1M6_SetState(s, VN_C1M6_STATE_FORT);
  } else if (Has(s, VNC1M6_F_SS4)) {
    StartS4(s);
    vnC1M6_SetState(s, VN_C1M6_STATE_COLONEL);
  }
}
void Fort(VNC1M6_STATE* s) {
  if (Has(s, VNC1M6_F_S3_ENDED)) vnC1M6_SetState(s, VN_C1M6_STATE_FORT_HELD);
}
void FortHeld(VNC1M6_STATE* s) {
  if (!Waited(s, VNC1M6_FORT_HELD_MS)) return;
  // The channel is kept so that StopAlarm can end the alarm once SS4 is reached.
  s->anChannels[VNC1M6_CH_ALARM] = vnSOUND_PlayEffect(kAlarmSound, &kAlarmAt.x);
  vnC1M6_SetState(s, VN_C1M6_STATE_TO_SS4);
}
void ToSs4(VNC1M6_STATE* s) {
  if (!Has(s, VNC1M6_F_SS4)) return;
  StopAlarm(s);
  StartS4(s);
  vnC1M6_SetState(s, VN_C1M6_STATE_COLONEL);
}
void Colonel(VNC1M6_STATE* s) {
  if (Has(s, VNC1M6_F_S4_ENDED)) vnC1M6_SetState(s, VN_C1M6_STATE_COLONEL_OUT);
}
void ColonelOut(VNC1M6_STATE* s) {
  if (!Waited(s, VNC1M6_COLONEL_OUT_MS)) return;
  // List A wakes as the escort begins. fClock is reset here and again on entering ESCORT_WAIT.
  Self(s, SGM_C1M6_WAKE_A);
  s->fClock = 0.0f;
  vnC1M6_SetState(s, VN_C1M6_STATE_ESCORT);
}
const VNTH_DEF C1M6_D3[2] = {{7, 152, 901}, VNMISSION_END};
const VNTH_DEF C1M6_D4[2] = {{3, 153, 897}, VNMISSION_END};

// D3 plays in both cases. A killed colonel skips the wait and ends the escort at once.
void Escort(VNC1M6_STATE* s) {
  if (Has(s, VNC1M6_F_COLONEL_IN_FORT)) {
    vnC1M6_SayDialogue(s, C1M6_D3);
    s->fClock = 0.0f;
    vnC1M6_SetState(s, VN_C1M6_STATE_ESCORT_WAIT);
  } else if (Has(s, VNC1M6_F_COLONEL_KILLED)) {
    vnC1M6_SayDialogue(s, C1M6_D3);
    EscortOver(s);
  }
}
void EscortWait(VNC1M6_STATE* s) {
  // The clock counts from entry into ESCORT_WAIT. Once past 45 s, D4 plays straight through the
  // talking head, outside the dialogue queue.
  if (s->fClock > VNC1M6_ESCORT_SECONDS) {
    if (SGE_TASK* talk = vnMISSCONT_GetTalkingHeadTask()) vnTALKHEAD_Play(talk, C1M6_D4);
    const uint32_t id = static_cast<uint32_t>(s->idUnit[VNC1M6_COLONEL]);
    if (VNUNIT* colonel = vnUNITMAN_GetUnit(id); colonel && colonel->pController)
      SGE_Send(colonel->pController, SGM_INFANTRY_POSSESS, kColonelSeconds, id);
    EscortOver(s);
  } else if (Has(s, VNC1M6_F_COLONEL_KILLED)) {
    EscortOver(s);
  }
}
void Hold(VNC1M6_STATE* s) {
  // After 120 s, D5 plays and the retrieval zone is disabled. A close-zones event from the mission
  // control makes the same jump early.
  if (!Waited(s, VNC1M6_HOLD_MS)) return;
  vnC1M6_SayDialogue(s, C1M6_D5);
  if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
  vnC1M6_SetState(s, VN_C1M6_STATE_RETRIEVAL);
}
// A map without "RZone" (traced at set-up) has no zone to wait on: the boat comes at once.
void Retrieval(VNC1M6_STATE* s) {
  if (!Waited(s, VNC1M6_RETRIEVAL_MS)) return;
  // Once the wait has fired, this test repeats every frame until the zone is empty. Without a
  // zone, the boat comes as soon as the wait ends.
  if (s->pRZone && !vnMISSCONT_IsRZoneEmpty(s->pRZone)) return;
  if (const BSTAR_Node* active = vnMISSCONT_GetActiveRZone()) vnMISSCONT_LockRZone(active);
  vnMISSION_StartSequence(s, VNC1M6_SEQ_RET_IN, UnitParam(s->dwSS3Unit), Task(s));
  // List C's tanker is sent out as the boat starts coming in.
  Self(s, SGM_C1M6_WAKE_C);
  vnC1M6_SetState(s, VN_C1M6_STATE_BOARDING);
}
void Boarding(VNC1M6_STATE* s) {
  // Nothing is checked until the mission control reports play. Once set, the empty-field flag
  // stays set.
  if (!vnMISSCONT_GetPlayState()) return;
  if (!vnUNITMAN_GetHumanPlayer() || vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0)
    s->dwFlags |= VNC1M6_F_FIELD_EMPTY;
  if (!Has(s, VNC1M6_F_FIELD_EMPTY)) return;
  // Medal 5 is given only if the colonel was never reported killed.
  if (!Has(s, VNC1M6_F_COLONEL_KILLED)) vnPLATMAN_SetLieutenantMedal5(vnMISSCONT_GetPlatoon());
  s->fClock = 0.0f;
  vnMISSION_StartSequence(s, VNC1M6_SEQ_RET_OUT, 0, Task(s));
  vnC1M6_SetState(s, VN_C1M6_STATE_LEAVING);
  vnMISSCONT_PlayEndgameMusic();
}
void Leaving(VNC1M6_STATE* s) {
  // fClock was reset in Boarding, so the win is sent 22 s after the boat leaves, and only once
  // while the result bit stays set.
  if (s->fClock <= VNC1M6_WIN_SECONDS || Has(s, VNC1M6_F_RESULT_SENT)) return;
  s->dwFlags |= VNC1M6_F_RESULT_SENT;
  vnMISSION_Win(s);
  // State 20 also runs Leaving. A resurrect clears the result bit, so in WON the win is sent again
  // 22 s on, without a further state change.
  if (s->nPhase == VN_C1M6_STATE_LEAVING) vnC1M6_SetState(s, VN_C1M6_STATE_WON);
}

// By state, from 1.
constexpr void (*kStates[VN_C1M6_STATES + 1])(VNC1M6_STATE*) = {
    nullptr,  Drop,   Dropping, Landed,     Briefed, Capture,     Captured,
    ToSs9,    ToFort, Fort,     FortHeld,   ToSs4,   Colonel,     ColonelOut,
    Escort,   EscortWait, Hold, Retrieval,  Boarding, Leaving,    Leaving};

// The states whose entry shows their line.
bool ShowsLine(int32_t state) {
  return state == VN_C1M6_STATE_CAPTURE || state == VN_C1M6_STATE_CAPTURED ||
         state == VN_C1M6_STATE_FORT_HELD || state == VN_C1M6_STATE_COLONEL_OUT ||
         state == VN_C1M6_STATE_RETRIEVAL;
}

void RunState(VNC1M6_STATE* s) {
  // Index 0 is null, so this range check keeps phases outside 1..20 from calling through the
  // table.
  if (s->nPhase >= 1 && s->nPhase <= VN_C1M6_STATES) kStates[s->nPhase](s);
}

void Frame(VNMISSION_HEAD* h) {
  VNC1M6_STATE* s = S(h);
  // fClock grows by the frame delta every frame. States that time in seconds reset it on entry.
  s->fClock += SGE_GetFrameDelta();
  // The pause after a dialogue is over: the queued one is said.
  if (s->pQueuedDialogue && !vnMISSION_Talking(s)) {
    const VNTH_DEF* next = s->pQueuedDialogue;
    s->pQueuedDialogue = nullptr;
    vnC1M6_SayDialogue(s, next);
  }
  RunState(s);
}

void Create(VNMISSION_HEAD* h) {
  VNC1M6_STATE* s = S(h);
  vnMISSCONT_SetMusicFlag(1);
  // Units start unregistered (-1) before any sequence can report one through SGM_SS_REPORT_4.
  for (int32_t& id : s->idUnit) id = -1;
  vnMISSION_StartSequence(s, VNC1M6_SEQ_INIT, 0, Task(s));
  s->vTarget = {0.0f, 0.0f, 0.0f};
  s->dwFlags = 0;
  // This runs Drop at once, opening the drop sequence before the holes are sorted and the walls
  // hidden.
  vnC1M6_SetState(s, VN_C1M6_STATE_DROP);
  HoleWalk holes{s, vnUNITMAN_GetComputerPlayerId()};
  ForEachUnit(&SortHole, &holes);
  FortWalls(false);
  // Without an SS3 node neither the icon nor the SS3 pointer exists. ShowTheFort then has nothing
  // to flash.
  if (const BSTAR_Node* ss3 = vnMISSION_FindNode(kName, "SS3")) {
    vnMISSION_PutIcon(s, VNC1M6_ICON_SS3, 0, ss3->vCentre, 1);
    // The last argument is 0 here and 1 for the start pointer below; the start pointer is placed
    // shown.
    vnMISSION_PutPointer(s, VNC1M6_POINTER_SS3, ss3->vCentre,
                         kPointerKind, kPointerFlags, kPointerColour, 0);
  }
  vnMISSION_PutPointer(s, VNC1M6_POINTER_START, kStartPointer,
                       kPointerKind, kPointerFlags, kPointerColour, 1);
  // This may be null. Every later use checks pRZone first.
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  vnMISSION_HudLocaleLine(s, VNC1M6_LINE_START);
  vnHUD_SetLockFlag8000(1);
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableRetrievalZone(0);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC1M6_STATE* s = S(h);
  // A pending millisecond wait is killed so no timer message arrives for a destroyed state.
  if (s->pMsTimer) SGE_KillTimer(s->pMsTimer);
  s->pMsTimer = nullptr;
  s->pQueuedDialogue = nullptr;
}

// The fort entered: the first soldier in is kept; the colonel's entry after "SS4" counts.
void Ss3Entered(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC1M6_STATE* s = S(h);
  // Only the first soldier into SS3 is kept as the unit s3 and the retrieval sequence start with.
  if (!Has(s, VNC1M6_F_SS3)) {
    vnMISSION_Unmark(s, VNC1M6_ICON_SS3, VNC1M6_POINTER_SS3);
    s->dwSS3Unit = unit->dwId;
    s->dwFlags |= VNC1M6_F_SS3;
    vnMISSION_Unmark(s, -1, VNC1M6_POINTER_START);
  }
  // This counts only after SS4's flag is set. The colonel walking into SS3 earlier does not end
  // the escort.
  if (Has(s, VNC1M6_F_SS4) && static_cast<int32_t>(unit->dwId) == s->idUnit[VNC1M6_COLONEL])
    s->dwFlags |= VNC1M6_F_COLONEL_IN_FORT;
}

const VNMISSION_AREA kAreas[] = {
    {"SS1", 0, [](VNMISSION_HEAD* h, const VNUNIT*) { S(h)->dwFlags |= VNC1M6_F_SS1; }},
    {"SS2", 0,
     [](VNMISSION_HEAD* h, const VNUNIT*) {
       S(h)->dwFlags |= VNC1M6_F_SS2;
       vnMISSION_Unmark(h, -1, VNC1M6_POINTER_START);
     }},
    {"SS9", 0,
     [](VNMISSION_HEAD* h, const VNUNIT*) {
       S(h)->dwFlags |= VNC1M6_F_SS9;
       vnMISSION_Unmark(h, -1, VNC1M6_POINTER_START);
     }},
    {"SS3", 0, Ss3Entered},
    {"SS4", 0,
     [](VNMISSION_HEAD* h, const VNUNIT* unit) {
       S(h)->dwSS4Unit = unit->dwId;
       // Sets VNC1M6_F_SS4 together with bit 0x400, and keeps the last unit to enter.
       S(h)->dwFlags |= VNC1M6_F_SS4_BOTH;
     }},
};

const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC1M6_SEQ_DROP, 0, [](VNMISSION_HEAD* h) { Self(S(h), SGM_C1M6_DROP_ENDED); }},
    {VNC1M6_SEQ_S3, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSCONT_PlayMissionMusic();
       S(h)->dwFlags |= VNC1M6_F_S3_ENDED;
     }},
    {VNC1M6_SEQ_S4, 0,
     [](VNMISSION_HEAD* h) {
       S(h)->dwFlags |= VNC1M6_F_S4_ENDED;
       vnHUD_Refresh();
     }},
    {VNC1M6_SEQ_RET_IN, 0,
     [](VNMISSION_HEAD* h) {
       // The door is unlocked when the boat's arrival ends, if there is a zone.
       if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
       S(h)->dwFlags |= VNC1M6_F_RET_IN_ENDED;
     }},
    {VNC1M6_SEQ_RET_OUT, 0, [](VNMISSION_HEAD* h) { S(h)->dwFlags |= VNC1M6_F_RET_OUT_ENDED; }},
};

// A Terran fell: the colonel, or maybe the last capture gun of the first squad.
void TerranKilled(VNC1M6_STATE* s, uint32_t id) {
  // The colonel's death is recorded first whatever the capture state.
  if (static_cast<int32_t>(id) == s->idUnit[VNC1M6_COLONEL]) s->dwFlags |= VNC1M6_F_COLONEL_KILLED;
  // Redirects only while no capture and no skip has happened, and only if no other living soldier
  // of the first squad holds a capture gun. For example, if the sole carrier in slot 1 dies, this
  // returns false and the player is sent to the fort.
  if (Has(s, VNC1M6_F_CAPTURED | VNC1M6_F_CAPTURE_OVER) || CaptureGunLeft(id)) return;
  ToTheFort(s);
  vnC1M6_SetState(s, VN_C1M6_STATE_TO_FORT);
}

void BugCaptured(VNC1M6_STATE* s, SGE_PARAM type) {
  // Only a chariot counts, and only the first. A later capture changes nothing and gives no second
  // medal.
  if (type != VN_UNIT_TYPE_BUG_CHARIOT || Has(s, VNC1M6_F_CAPTURED)) return;
  vnPLATMAN_SetLieutenantMedal6(vnMISSCONT_GetPlatoon());
  s->dwFlags |= VNC1M6_F_CAPTURED;
  vnMISSION_Unmark(s, -1, VNC1M6_POINTER_START);
}

void Registered(VNC1M6_STATE* s, SGE_PARAM unit, SGE_PARAM slot) {
  const auto* u = SGE_ParamPtr<const VNUNIT>(unit);
  // A null unit or a slot outside 0..2 is ignored. Slot 2 is the colonel.
  if (!u || slot < 0 || slot >= VNC1M6_UNITS) return;
  s->idUnit[slot] = static_cast<int32_t>(u->dwId);
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC1M6_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_TASK_TIMER:
      // A timer message that is not the running wait is left unhandled for the frame. The handled
      // one clears pMsTimer so the next state can start its own wait.
      if (s->pMsTimer && SGE_ParamPtr<SGE_TIMER>(p1) != s->pMsTimer) return false;
      s->pMsTimer = nullptr;
      s->dwFlags |= VNC1M6_F_TIMER_FIRED;
      return true;
    // Answers 1 for any area left, and marks the event handled.
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: vnMISSCONT_PlayMissionMusic(); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: TerranKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_CAPTURED: BugCaptured(s, p2); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      vnMISSION_Disembark(s, VNC1M6_SEQ_DROP, p1, p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES:
      if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
      vnC1M6_SetState(s, VN_C1M6_STATE_RETRIEVAL);
      return true;
    // Clearing this bit lets Leaving send the win again after the platoon is revived.
    case SGM_VN_MISSCONT_EVENT_RESURRECT: s->dwFlags &= ~VNC1M6_F_RESULT_SENT; return true;
    case SGM_C1M6_WAKE_A: WakeHoles(s->idHolesA, s->nHolesA); return true;
    case SGM_C1M6_WAKE_B:
      WakeHoles(s->idHolesB, s->nHolesB);
      ForEachUnit(&ClearTheField, reinterpret_cast<void*>(
                                      static_cast<uintptr_t>(vnUNITMAN_GetComputerPlayerId())));
      return true;
    case SGM_C1M6_WAKE_C: WakeHoleC(s); return true;
    case SGM_SS_REPORT_4: Registered(s, p1, p2); return true;
    case SGM_SS_REPORT_5:
      vnC1M6_SayDialogue(s, C1M6_D2);
      vnHUD_Refresh();
      return true;
    // Answers with the first registered unit's id, -1 if none was registered.
    case SGM_SS_REPORT_6: *answer = s->idUnit[0]; return true;
    case SGM_C1M6_DROP_ENDED: s->dwFlags |= VNC1M6_F_DROP_ENDED; return true;
    default: return false;
  }
}

}  // namespace

const VNTH_DEF C1M6_D1[2] = {{9, 150, 903}, VNMISSION_END};
const VNTH_DEF C1M6_D2[2] = {{3, 151, 897}, VNMISSION_END};
const VNTH_DEF C1M6_D5[2] = {{7, 154, 901}, VNMISSION_END};
const VNTH_DEF C1M6_D6[2] = {{7, 155, 901}, VNMISSION_END};
const VNTH_DEF C1M6_D7[2] = {{7, 156, 901}, VNMISSION_END};

// The queue holds one dialogue: a second request while one plays replaces the first, which is then
// never said.
void vnC1M6_SayDialogue(VNC1M6_STATE* s, const VNTH_DEF* dialogue) {
  if (vnMISSION_Talking(s)) {
    s->pQueuedDialogue = dialogue;
    return;
  }
  vnMISSION_Say(s, dialogue);
}

void vnC1M6_SetState(VNC1M6_STATE* s, int32_t state) {
  PLAT_Trace("C1M6 Changed State [%d]\n", state);
  // The timer bit is cleared so the new state's Waited starts a fresh wait.
  s->nPhase = state;
  s->dwFlags &= ~VNC1M6_F_TIMER_FIRED;
  if (ShowsLine(state)) vnMISSION_HudLine(s, vnLOCALE_GetString(VNC1M6_LINE_STATE, state));
  // The step runs at once, so a step that sets another state chains entries within one call. For
  // example, Drop enters DROPPING and runs Dropping before returning.
  RunState(s);
}

namespace {
// D1's end gives the camera back; every end starts the pause.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C1M6_D1, 0, [](VNMISSION_HEAD*) { vnMISSCONT_CameraControlEnd(); }},
    {VNMISSION_ANY_DIALOGUE},
};
}  // namespace

// The frame reads this table for the state size, sequence files, preloads, areas, dialogue and
// sequence-end callbacks, and the create, frame, destroy and message hooks.
const VNMISSION_ROW VNMISSION_C1M6 = {
    .nTypeId = VNTT_C1M6, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M6_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .fCoolDown = kCoolDown,
    .sequences = kSequenceFiles, .preload = kPreload, .areas = kAreas, .dialogues = kDialogues,
    .sequenceEnds = kSequenceEnds, .create = Create, .frame = Frame, .destroy = Destroy,
    .own = Own};
