// Mission C3M3 as a row over the mission frame: its objectives and steps, its events and
// dialogues, the nova countdown and the outcome. The set pieces are in c3m3setpieces.cpp.
#include "missions/scripts/c3m3.h"

#include <cmath>

#include "engine/kernel/frametime.h"
#include "effects/services/shockwave.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/c3m3setpieces.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "world/bstar/bstar.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

// The mission's sequence slots must fit the frame's table of sequences, or the row could not hold
// its sequence files.
static_assert(VNC3M3_SEQUENCES <= VNMISSION_SEQUENCES);
// Pins the unit-type values that the kill events compare against raw in Own, so a renumbering
// stops the build instead of quietly missing the egg cluster or the rhinos.
static_assert(VN_UNIT_TYPE_PE_EGG_CLUSTER == 33 && VN_UNIT_TYPE_BUG_RHINO == 22);

namespace {

// Prefix of every trace line here, and the row's code.
constexpr char kName[] = "C3M3";
constexpr uint32_t kSoundGroup = 0x200000;
// The chase stream starts with the countdown and closes as the boat leaves; the mission stream
// closes when the countdown starts.
constexpr int32_t kChaseStream = 7, kMissionStream = 25;
constexpr int32_t kNovaSound = 693;
constexpr uint32_t kTimerColour = 0xFFFF0000u;
// Passed to vnMISSION_Win on completion.
constexpr int32_t kClosingFade = 5;
// Tovar unmasks the chameleons.
constexpr int32_t SGM_TOVAR_UNMASK = 602;
// A unit awake on the field.
constexpr uint32_t kAwakeFlags = 0xC00000;
// A zone's region reaches this far from its centre.
constexpr float kZoneReach = 20.0f;
// Soldiers still on the field.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
// With kLiveExclude, the soldiers counted as still out: selectable, and neither never sighted nor
// out of play; once the boat is down, a count of 0 sends it off.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;

// Models loaded ahead through the row's preload list.
constexpr const char* kPreload[] = {"Export/Pows/retboat.pow",     "Export/Pows/Dropship.pow",
                                    "Export/Pows/Tacfighter.pow",  "Export/Pows/MedEvacBoat.pow",
                                    "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow"};

// Every head handed to this row's callbacks is the mission state; the row sizes that state as
// sizeof(VNC3M3_STATE).
VNC3M3_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC3M3_STATE*>(h); }
// Timers, unit driving and the quiet-time dialogues below run only while the controller reports
// play state 1.
bool Playing() { return vnMISSCONT_GetPlayState() == 1; }

// Shows the objective line, as after SS9 and on a resurrection.
void Objective(VNMISSION_HEAD* h) { vnMISSION_Objective(h, VNC3M3_LINE_OBJECTIVE); }
// The objective and its line, the step timer from 0.
void SetObjective(VNMISSION_HEAD* h, int32_t objective) {
  vnMISSION_SetPhase(h, objective);
  Objective(h);
}

// ---- Steps.

const VNTH_DEF C3M3_Dialogue_SS1[2] = {{0, 339, 894}, VNMISSION_END};
// Each table ends with VNMISSION_END; SS7 and SS8 play more than one row, in order.
const VNTH_DEF C3M3_Dialogue_SS2[2] = {{0, 340, 894}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS3[2] = {{0, 341, 894}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS4[2] = {{6, 342, 900}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS5[2] = {{0, 343, 894}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS6[2] = {{6, 344, 900}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS7[3] = {{6, 345, 900}, {0, 346, 894}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS8[4] = {{0, 347, 894}, {24, 348, 918},
                                       {0, 349, 894}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS9[2] = {{6, 350, 900}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS10A[2] = {{6, 351, 900}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS11[2] = {{6, 356, 900}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS12[2] = {{6, 357, 900}, VNMISSION_END};
const VNTH_DEF C3M3_Dialogue_SS13[2] = {{6, 358, 900}, VNMISSION_END};

// Sets the shield to 0 (the dropship's disembark-done message sets it back to 1), joins Tovar and
// stops the SS1 icon's mark, passing -1 for the pointer.
void Ss1(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  vnMISSION_Say(s, C3M3_Dialogue_SS1);
  vnC3M3_Shield(s, 0);
  vnC3M3_JoinTovar(s);
  vnMISSION_StopMark(s, VNC3M3_ICON_SS1, -1);
}

void Ss8(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C3M3_Dialogue_SS8);
  vnMISSION_StopMark(h, VNC3M3_ICON_SS8, VNC3M3_POINTER_SS8);
}

// Releases every student hole as SS9 speaks.
void Ss9(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  vnMISSION_Say(s, C3M3_Dialogue_SS9);
  for (int32_t i = 0; i < VNC3M3_HOLES; ++i) vnC3M3_ReleaseStudentHole(s, i);
}

// Zeroes fTechTimer, from which UpdateObjectives counts to wave 4 past 40 s and to the
// technicians' zone opening past 80 s.
void Ss11(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C3M3_Dialogue_SS11);
  vnMISSION_StopMark(h, VNC3M3_ICON_SS11, -1);
  S(h)->fTechTimer = 0.0f;
}

// The students' boat is down: its zone's door unlocks and the zone gets VNC3M3_ZONE_ABILITY.
void StudentsLanded(VNMISSION_HEAD* h) {
  const BSTAR_Node* zone = S(h)->apZones[VNC3M3_ZONE_STUDENTS];
  vnMISSCONT_UnlockRZoneDoor(zone);
  vnC3M3_SetRetrievalZoneAbility(zone, VNC3M3_ZONE_ABILITY);
}

void StudentsOut(VNMISSION_HEAD* h) {
  vnMISSION_StopMark(h, -1, VNC3M3_POINTER_STUDENTS);
  vnMISSION_StartSequence(h, VNC3M3_SSE_STUDENTS_OUT);
}

// Zeroes fTechTimer again: after the landing it times the 2 s from the last technician accounted
// for to TECHS_OUT.
void TechsLanded(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  const BSTAR_Node* zone = s->apZones[VNC3M3_ZONE_TECHS];
  vnMISSCONT_UnlockRZoneDoor(zone);
  vnC3M3_SetRetrievalZoneAbility(zone, VNC3M3_ZONE_ABILITY);
  vnC3M3_SendTechniciansToZone(s);
  s->fTechTimer = 0.0f;
}

// The boat leaves with the team: the exit sequence starts, and the chase stream gives way to the
// endgame music.
void RetrievalOut(VNMISSION_HEAD* h) {
  vnMISSION_StartSequence(h, VNC3M3_SSE_RET_OUT);
  vnSOUND_CloseStream(kChaseStream);
  vnMISSCONT_PlayEndgameMusic();
}

// VN_C3M3_ENDED is the row's nEndPhase.
void Completed(VNMISSION_HEAD* h) {
  vnMISSION_Win(h, kClosingFade);
  h->nPhase = VN_C3M3_ENDED;
}

// One instance per dialogue table, so a step entry holds a plain function pointer with no capture.
template <const VNTH_DEF* D>
void SayStep(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, D);
}

// The same for a step that only starts a sequence slot.
template <int32_t Slot>
void StartStep(VNMISSION_HEAD* h) {
  vnMISSION_StartSequence(h, Slot);
}

// A step bit and the action that runs when it fires; steps are fired from the objectives, the
// areas, the dialogue ends and the sequence ends below, e.g. SS9 once the truck has stood over 5 s
// at the pickup.
const VNMISSION_STEP kSteps[] = {
    {SGF_C3M3_DROPSHIP_CLEAR, [](VNMISSION_HEAD*) { vnMISSCONT_PlayMissionMusic(); }},
    {SGF_C3M3_SS1, Ss1},
    {SGF_C3M3_SS2, SayStep<C3M3_Dialogue_SS2>},
    {SGF_C3M3_SS3, SayStep<C3M3_Dialogue_SS3>},
    {SGF_C3M3_SS4, SayStep<C3M3_Dialogue_SS4>},
    {SGF_C3M3_SS5, SayStep<C3M3_Dialogue_SS5>},
    {SGF_C3M3_SS6, SayStep<C3M3_Dialogue_SS6>},
    {SGF_C3M3_EGG_FALL, [](VNMISSION_HEAD* h) { vnC3M3_StartEggFall(S(h)); }},
    {SGF_C3M3_SS7,
     [](VNMISSION_HEAD* h) {
       vnMISSION_Say(h, C3M3_Dialogue_SS7);
       // SS7 also sets off wave 2 of the bug holes.
       vnMISSCONT_TriggerBugHoleWave(2);
     }},
    {SGF_C3M3_SS8, Ss8},
    {SGF_C3M3_SS9, Ss9},
    {SGF_C3M3_SS11, Ss11, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_SS12, SayStep<C3M3_Dialogue_SS12>, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_SS13, SayStep<C3M3_Dialogue_SS13>, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_STUDENTS_IN, StartStep<VNC3M3_SSE_STUDENTS_IN>, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_STUDENTS_LANDED, StudentsLanded, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_STUDENTS_OUT, StudentsOut, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_TECHS_IN, StartStep<VNC3M3_SSE_TECHS_IN>, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_TECHS_LANDED, TechsLanded, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_TECHS_OUT, StartStep<VNC3M3_SSE_TECHS_OUT>, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_WAVE_4, [](VNMISSION_HEAD*) { vnMISSCONT_TriggerBugHoleWave(4); }, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_CLEARED_FOR_RETRIEVAL,
     [](VNMISSION_HEAD* h) { vnMISSCONT_DisableRZone(S(h)->apZones[VNC3M3_ZONE_MAIN]); }},
    {SGF_C3M3_RETRIEVAL_START, StartStep<VNC3M3_SSE_RET_IN>, VNMISSION_KEEPS_TIME},
    {SGF_C3M3_BOAT_LANDED,
     [](VNMISSION_HEAD* h) { vnMISSCONT_UnlockRZoneDoor(S(h)->apZones[VNC3M3_ZONE_MAIN]); },
     VNMISSION_KEEPS_TIME},
    {SGF_C3M3_RETRIEVAL_OUT, RetrievalOut},
    {SGF_C3M3_COMPLETED, Completed},
};

// ---- The nova countdown.

void Call(int32_t sound) { vnSOUND_PlayDialogue(sound); }

// What the countdown does as its timer passes mark k: a call, a hole released, a wave.
void AtCountdownMark(VNC3M3_STATE* s, int32_t k) {
  constexpr int32_t kWarrior = VN_UNIT_TYPE_BUG_WARRIOR, kBomber = VN_UNIT_TYPE_BUG_BLISTERBOMBER;
  // k indexes VNC3M3_NOVA_MARKS; the calls at marks 0, 3, 4 and 8 fall at 120, 90, 60 and 30 s
  // left, each setting its D_CALL flag, which Resurrect clears again.
  switch (k) {
    case 0: Call(352); s->dwD |= VNC3M3_D_CALL_200; break;
    case 1:
      // At 110 s left, retrieval holes 2 and 0 open; at 105 s they spawn the first wave.
      vnC3M3_ReleaseRetrievalHole(s, 2);
      vnC3M3_ReleaseRetrievalHole(s, 0);
      break;
    case 2:
      vnC3M3_RetrievalHoleSpawn(s, 0, 2, kWarrior);
      vnC3M3_RetrievalHoleSpawn(s, 0, 2, kBomber);
      vnC3M3_RetrievalHoleSpawn(s, 2, 2, kWarrior);
      vnC3M3_RetrievalHoleSpawn(s, 2, 1, kBomber);
      s->dwB |= VNC3M3_B_COUNT_WAVE1;
      break;
    case 3: Call(353); s->dwD |= VNC3M3_D_CALL_130; break;
    case 4: Call(354); s->dwD |= VNC3M3_D_CALL_100; break;
    // At 45 s hole 1 opens too, at 40 s the retrieval boat is called in, and at 39 s the second
    // wave comes from all three holes.
    case 5: vnC3M3_ReleaseRetrievalHole(s, 1); break;
    case 6: vnMISSION_FireOnce(s, SGF_C3M3_RETRIEVAL_START); break;
    case 7:
      vnC3M3_RetrievalHoleSpawn(s, 0, 2, kWarrior);
      vnC3M3_RetrievalHoleSpawn(s, 0, 1, kBomber);
      vnC3M3_RetrievalHoleSpawn(s, 1, 2, kWarrior);
      vnC3M3_RetrievalHoleSpawn(s, 1, 1, kBomber);
      vnC3M3_RetrievalHoleSpawn(s, 2, 2, kWarrior);
      s->dwB |= VNC3M3_B_COUNT_WAVE2;
      break;
    case 8: Call(355); s->dwD |= VNC3M3_D_CALL_030; break;
    default: break;
  }
}

// Restarts the map timer counting down from 'from' and sets fNova to the time this implies has
// passed; a start from VNC3M3_COUNTDOWN gives 0, and Halt saves the same difference back.
void StartCountdown(VNC3M3_STATE* s, float from) {
  vnTactMap_StopTimer();
  vnTactMap_SetTimer(from, 0.0f, nullptr, 1, kTimerColour);
  vnTactMap_StartTimer();
  s->fNova = VNC3M3_COUNTDOWN - from;
  PLAT_Trace("%s: nova countdown from %.0f s\n", kName, from);
}

// Three stages. Until SS10A it waits for STUDENTS_GONE, then speaks and zeroes fNova, returning
// that frame. It then waits for the retrieval call, and runs the countdown only once fNova has
// passed VNC3M3_COUNTDOWN_DELAY.
void Countdown(VNC3M3_STATE* s) {
  if (!(s->dwD & VNC3M3_D_SS10A)) {
    if (vnMISSION_Done(s, SGF_C3M3_STUDENTS_GONE)) {
      s->dwD |= VNC3M3_D_SS10A;
      s->fNova = 0.0f;
      vnMISSION_Say(s, C3M3_Dialogue_SS10A);
    }
    return;
  }
  if (!(s->dwF & VNC3M3_F_CALLED)) return;
  // fNova counts from the call, since the call event zeroes it while the countdown is not running.
  s->fNova += SGE_GetFrameDelta();
  if (!(s->dwD & VNC3M3_D_RUNNING)) {
    if (s->fNova <= VNC3M3_COUNTDOWN_DELAY) return;
    s->dwD |= VNC3M3_D_RUNNING;
    StartCountdown(s, VNC3M3_COUNTDOWN);
    vnSOUND_CloseStream(kMissionStream);
    vnSOUND_PlayStream(kChaseStream);
  }
  // Each mark due sets its bit before it runs, so it runs once; when a frame skips several marks
  // (the timer going from 111 to 104 gives marks 1 and 2), all run that frame in table order.
  int32_t due[VNC3M3_MARKS];
  const int32_t n = vnC3M3_MarksDue(s->dwMarks, vnTactMap_GetTimerValue(), due);
  for (int32_t k = 0; k < n; ++k) {
    s->dwMarks |= 1u << due[k];
    AtCountdownMark(s, due[k]);
  }
}

// D_EXPLOSION makes it once only: a flash, and the nova sound placed at the camera, whose channel
// is kept in anChannels.
void NovaExplosion(VNC3M3_STATE* s) {
  if (s->dwD & VNC3M3_D_EXPLOSION) return;
  s->dwD |= VNC3M3_D_EXPLOSION;
  PLAT_Trace("%s: nova\n", kName);
  vnC3M3_Flash(0.75f, 1.0f, 2.0f);
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  s->anChannels[VNC3M3_CH_NOVA] = vnSOUND_PlayEffectAt(kNovaSound, &eye.x);
}

// ---- Objectives.

void Begin(VNC3M3_STATE* s) {
  PLAT_Trace("%s: Begin mission\n", kName);
  vnMISSION_Open(s, VNC3M3_SSE_DROPSHIP);
  SetObjective(s, VN_C3M3_FIND_TOVAR);
}

// The students' truck: sent once SS8 is done and fStepTime passes 1 s (E_SENT keeps it to one
// send), then SS9 over 5 s after it reaches the pickup.
void Students(VNC3M3_STATE* s) {
  if (vnMISSION_Done(s, SGF_C3M3_SS8) && !(s->dwE & VNC3M3_E_SENT) && s->fStepTime > 1.0f)
    vnC3M3_SendTruckToStudents(s);
  if ((s->dwE & VNC3M3_E_AT_PICKUP) && s->fStepTime > 5.0f)
    vnMISSION_FireOnce(s, SGF_C3M3_SS9);
  // It leaves for the zone only when all are aboard and the students' zone is locked, and never
  // again once it is on the way or wrecked.
  if ((s->dwE & VNC3M3_E_ALL_ABOARD) && (s->dwF & VNC3M3_F_STUDENTS_LOCKED) &&
      !(s->dwE & (VNC3M3_E_TO_ZONE | VNC3M3_E_WRECKED)))
    vnC3M3_SendTruckToZone(s);
  if (s->dwE & VNC3M3_E_TO_ZONE) vnC3M3_TruckWaves(s);
  // The students leave after their boat has landed and the truck's load was retrieved.
  if (vnMISSION_Done(s, SGF_C3M3_STUDENTS_LANDED) && (s->dwE & VNC3M3_E_RETRIEVED))
    vnMISSION_FireOnce(s, SGF_C3M3_STUDENTS_OUT);
}

void UpdateObjectives(VNC3M3_STATE* s) {
  switch (s->nPhase) {
    case VN_C3M3_BEGIN: Begin(s); break;
    case VN_C3M3_EGG_CLUSTER:
      // fStepTime was zeroed by the egg cluster's kill in Own, so SS4 comes 6 s after it.
      if ((s->dwB & VNC3M3_B_EGG_CLUSTER) && s->fStepTime > 6.0f)
        vnMISSION_FireOnce(s, SGF_C3M3_SS4);
      break;
    case VN_C3M3_APPROACH:
      // SS5 comes by itself 330 s after SS4 unless the SS5 area fired it first; SS6 follows 30 s
      // after SS5.
      if (vnMISSION_Done(s, SGF_C3M3_SS4) && !vnMISSION_Done(s, SGF_C3M3_SS5) &&
          s->fStepTime > 330.0f)
        vnMISSION_Fire(s, SGF_C3M3_SS5);
      if (vnMISSION_Done(s, SGF_C3M3_SS5) && !vnMISSION_Done(s, SGF_C3M3_SS6) &&
          s->fStepTime > 30.0f)
        vnMISSION_Fire(s, SGF_C3M3_SS6);
      // The egg fall is driven until it reports C_OVER, and SS7 comes 5 s after.
      if (vnMISSION_Done(s, SGF_C3M3_EGG_FALL) && !(s->dwC & VNC3M3_C_OVER)) vnC3M3_EggFall(s);
      if ((s->dwC & VNC3M3_C_OVER) && s->fStepTime > 5.0f) vnMISSION_FireOnce(s, SGF_C3M3_SS7);
      break;
    case VN_C3M3_STUDENTS: Students(s); break;
    // TO_NOVA passes straight to NOVA.
    case VN_C3M3_TO_NOVA: s->nPhase = VN_C3M3_NOVA; break;
    case VN_C3M3_NOVA:
      Countdown(s);
      // The boat goes once it has landed and no soldier counts as still out; the win comes over 8
      // s later.
      if (vnMISSION_Done(s, SGF_C3M3_BOAT_LANDED) && !vnMISSION_Done(s, SGF_C3M3_RETRIEVAL_OUT) &&
          vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0)
        vnMISSION_Fire(s, SGF_C3M3_RETRIEVAL_OUT);
      if (vnMISSION_Done(s, SGF_C3M3_RETRIEVAL_OUT) && s->fStepTime > 8.0f)
        vnMISSION_FireOnce(s, SGF_C3M3_COMPLETED);
      break;
    default: break;
  }
  // The rest runs only in play state 1.
  if (!Playing()) return;
  // From SS11 until the technicians' zone opens: wave 4 fires once past 40 s, and past 80 s the
  // open flag is set together with vnMISSCONT_DisableRZone, and the timer is zeroed.
  if (vnMISSION_Done(s, SGF_C3M3_SS11) && !(s->dwF & VNC3M3_F_TECHS_OPEN)) {
    s->fTechTimer += SGE_GetFrameDelta();
    if (s->fTechTimer > 80.0f) {
      s->fTechTimer = 0.0f;
      s->dwF |= VNC3M3_F_TECHS_OPEN;
      vnMISSCONT_DisableRZone(s->apZones[VNC3M3_ZONE_TECHS]);
      PLAT_Trace("%s: Technician retrieval zone enabled\n", kName);
    } else if (s->fTechTimer > 40.0f) {
      vnMISSION_FireOnce(s, SGF_C3M3_WAVE_4);
    }
  }
  // A locked zone brings in its boat; each FireOnce runs once however long the lock flag stays
  // set.
  if (s->dwF & VNC3M3_F_TECHS_LOCKED) vnMISSION_FireOnce(s, SGF_C3M3_TECHS_IN);
  // nTechsLeft reaches 0 by retrieval or by death; 2 s after that, with the boat down, the
  // technicians' boat leaves.
  if (s->nTechsLeft == 0 && vnMISSION_Done(s, SGF_C3M3_TECHS_LANDED) &&
      !vnMISSION_Done(s, SGF_C3M3_TECHS_OUT)) {
    s->fTechTimer += SGE_GetFrameDelta();
    if (s->fTechTimer > 2.0f) {
      s->fTechTimer = 0.0f;
      vnMISSION_Fire(s, SGF_C3M3_TECHS_OUT);
    }
  }
  if (s->dwF & VNC3M3_F_STUDENTS_LOCKED) vnMISSION_FireOnce(s, SGF_C3M3_STUDENTS_IN);
}

// Objectives run first. Then, in play only, the technicians are released and the students sent,
// and the quiet-time dialogues wait until nobody is talking: SS12 once the technicians' boat is
// gone with one retrieved, SS13 once all the technicians are killed.
void Frame(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  UpdateObjectives(s);
  if (Playing()) {
    vnC3M3_ReleaseTechnicians(s);
    vnC3M3_SendStudents(s);
    if (!vnMISSION_Talking(s)) {
      if (vnMISSION_Done(s, SGF_C3M3_TECHS_GONE) && (s->dwB & VNC3M3_B_TECH_RETRIEVED))
        vnMISSION_FireOnce(s, SGF_C3M3_SS12);
      if (s->nTechsKilled >= VNC3M3_TECHNICIANS) vnMISSION_FireOnce(s, SGF_C3M3_SS13);
    }
  }
  // The dome, the shockwaves and the truck are updated on every frame, in play or not.
  vnC3M3_DomeShimmer(s);
  // The egg fall's shockwaves grow and fade by the frame.
  if (s->pShockwaves) vnShockwave_UpdatePool(s->pShockwaves, VNC3M3_SHOCKWAVES);
  vnC3M3_DriveTruck(s);
}

// ---- Events.

bool IsTovar(const VNC3M3_STATE* s, const VNUNIT* unit) {
  // A dwTovar of 0 means no Tovar, and then no unit matches.
  return s->dwTovar && unit->dwId == s->dwTovar;
}

// Fires the step when Tovar enters; an objective of -1 allows any phase, any other value needs
// that phase.
void TovarArea(VNMISSION_HEAD* h, const VNUNIT* unit, uint32_t step, int32_t objective) {
  if (!IsTovar(S(h), unit) || (objective >= 0 && h->nPhase != objective)) return;
  vnMISSION_FireOnce(h, step);
}

// If no rhino is left, SS3 is marked done without its dialogue, and the SS11 icon flashes at once,
// as the dialogue's end would do.
void Ss3(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC3M3_STATE* s = S(h);
  if (!IsTovar(s, unit) || vnMISSION_Done(s, SGF_C3M3_SS3)) return;
  if (s->nRhinos > 0) {
    vnMISSION_Fire(s, SGF_C3M3_SS3);
    return;
  }
  s->dwSteps |= SGF_C3M3_SS3;
  vnMISSION_FlashMark(s, VNC3M3_ICON_SS11, -1);
}

void Ss8Area(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (IsTovar(S(h), unit) && h->nPhase == VN_C3M3_ACADEMY && vnMISSION_Done(h, SGF_C3M3_SS7))
    vnMISSION_FireOnce(h, SGF_C3M3_SS8);
}

// Any unit but Tovar entering fires SS1.
void Ss1Area(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (!IsTovar(S(h), unit)) vnMISSION_FireOnce(h, SGF_C3M3_SS1);
}

// Needs a unit that is neither Tovar nor a civilian, nobody talking and SS3 done.
void Ss11Area(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (IsTovar(S(h), unit) || vnMISSION_Talking(h) ||
      unit->nType == VN_UNIT_TYPE_TERRAN_CIVILIAN || !vnMISSION_Done(h, SGF_C3M3_SS3))
    return;
  vnMISSION_FireOnce(h, SGF_C3M3_SS11);
}

void UnitRetrieved(VNC3M3_STATE* s, uint32_t id);

// The zone takes out soldiers only: a technician that walks into his zone once its boat is down
// is taken out by the script, as the zone takes out a soldier.
void TechnicianInZone(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC3M3_STATE* s = S(h);
  const BSTAR_Node* zone = s->apZones[VNC3M3_ZONE_TECHS];
  if (!zone || !vnMISSION_Done(s, SGF_C3M3_TECHS_LANDED) || !vnC3M3_IsTechnician(s, unit->dwId))
    return;
  // Inside means within kZoneReach of the centre in x and y, compared squared: an offset of 12 and
  // 16 gives 400, which equals 20 squared and counts as inside.
  const float dx = unit->vPos.x - zone->vCentre.x, dy = unit->vPos.y - zone->vCentre.y;
  if (dx * dx + dy * dy > kZoneReach * kZoneReach) return;
  // UnitRetrieved ignores an id it has already counted, so repeated area events count a technician
  // once; the unit manager is then told to remove him.
  UnitRetrieved(s, unit->dwId);
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(const_cast<VNUNIT*>(unit)), 0);
}

// Each area name bound to the handler run for a unit inside it.
const VNMISSION_AREA kAreas[] = {
    {"SS1", 0, Ss1Area},
    {"SS2", 0, [](VNMISSION_HEAD* h, const VNUNIT* u) { TovarArea(h, u, SGF_C3M3_SS2, -1); }},
    {"SS3", 0, Ss3},
    {"SS5", 0, [](VNMISSION_HEAD* h, const VNUNIT* u) { TovarArea(h, u, SGF_C3M3_SS5, -1); }},
    {"SS6", 0,
     [](VNMISSION_HEAD* h, const VNUNIT* u) { TovarArea(h, u, SGF_C3M3_SS6, VN_C3M3_APPROACH); }},
    {"SS8", 0, Ss8Area},
    {"SS11", 0, Ss11Area},
    {"RZone", 0, TechnicianInZone, true},
};

// Does nothing without Tovar or without his controller.
void SendTovar(const VNC3M3_STATE* s, int32_t msg, SGE_PARAM p1) {
  const VNUNIT* tovar = s->dwTovar ? vnUNITMAN_GetUnit(s->dwTovar) : nullptr;
  if (tovar && tovar->pController) SGE_Send(tovar->pController, msg, p1, 0);
}

// Students enabled in mode 1 (Create set 0); the ACADEMY objective is what Ss8Area needs.
void EndSs7(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  vnC3M3_EnableStudents(s);
  vnC3M3_SetStudentsMode(s, 1);
  vnMISSION_FlashMark(s, VNC3M3_ICON_SS8, VNC3M3_POINTER_SS8);
  SetObjective(s, VN_C3M3_ACADEMY);
}

// The students' zone opens, marked by the open flag and vnMISSCONT_DisableRZone, and its pointer
// flashes.
void EndSs9(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  s->dwF |= VNC3M3_F_STUDENTS_OPEN;
  vnMISSCONT_DisableRZone(s->apZones[VNC3M3_ZONE_STUDENTS]);
  vnMISSION_FlashMark(s, -1, VNC3M3_POINTER_STUDENTS);
  Objective(s);
}

// What follows each dialogue's end: either a step bit (SS6 to the egg fall, SS10A to clearance for
// retrieval) or an action; VNMISSION_ANY_DIALOGUE ends the table.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C3M3_Dialogue_SS1, 0, [](VNMISSION_HEAD* h) { SetObjective(h, VN_C3M3_EGG_CLUSTER); }},
    {C3M3_Dialogue_SS2, 0, [](VNMISSION_HEAD* h) { SendTovar(S(h), SGM_TOVAR_UNMASK, 0); }},
    {C3M3_Dialogue_SS3, 0, [](VNMISSION_HEAD* h) { vnMISSION_FlashMark(h, VNC3M3_ICON_SS11, -1); }},
    {C3M3_Dialogue_SS4, 0, [](VNMISSION_HEAD* h) { SetObjective(h, VN_C3M3_APPROACH); }},
    {C3M3_Dialogue_SS6, SGF_C3M3_EGG_FALL},
    {C3M3_Dialogue_SS7, 0, EndSs7},
    {C3M3_Dialogue_SS8, 0,
     [](VNMISSION_HEAD* h) {
       // SS8's end sets the STUDENTS phase directly, and the HUD shows the academy line.
       vnMISSION_SetPhase(h, VN_C3M3_STUDENTS);
       vnMISSION_HudLocaleLine(h, VNC3M3_LINE_ACADEMY);
     }},
    {C3M3_Dialogue_SS9, 0, EndSs9},
    {C3M3_Dialogue_SS10A, SGF_C3M3_CLEARED_FOR_RETRIEVAL},
    {VNMISSION_ANY_DIALOGUE},
};

// A halt keeps the nova's countdown where it stood.
void Halt(VNMISSION_HEAD* h) {
  // Saves the time passed, VNC3M3_COUNTDOWN less the time on the timer; Resurrect hands it to
  // vnC3M3_RetryCountdown.
  VNC3M3_STATE* s = S(h);
  if (!(s->dwD & VNC3M3_D_RUNNING)) return;
  s->fSavedNova = VNC3M3_COUNTDOWN - vnTactMap_GetTimerValue();
  vnTactMap_StopTimer();
}

void Killed(VNC3M3_STATE* s, uint32_t id) {
  // Id 0 is no unit.
  if (!id) return;
  if (id == s->dwTovar) {
    vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M3_LINE_TOVAR_KILLED));
  } else if (id == s->dwTruck) {
    // A truck already wrecked loses nothing more.
    if (s->dwE & VNC3M3_E_WRECKED) return;
    vnC3M3_TruckDestroyed(s);
    vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M3_LINE_STUDENTS_LOST));
  } else if (vnC3M3_IsStudent(s, id)) {
    // The last student on his way falling sends the truck off with those aboard; losing all
    // VNC3M3_STUDENTS loses the mission.
    --s->nStudentsLeft;
    if (++s->nStudentsKilled == VNC3M3_STUDENTS)
      vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M3_LINE_STUDENTS_LOST));
    // The last one on his way fell: the truck leaves with those aboard, or would wait forever.
    else if (s->nStudentsLeft == 0) vnC3M3_AllAboard(s);
  } else if (vnC3M3_IsTechnician(s, id)) {
    // A dead technician leaves the count too, so TECHS_OUT can still fire.
    --s->nTechsLeft;
    ++s->nTechsKilled;
  }
}

// With the team out, the nova goes off and there is no loss. Otherwise the mission is lost on
// time, with the nova only when no retries are left.
void TimerExpired(VNC3M3_STATE* s) {
  const bool out = vnMISSION_Done(s, SGF_C3M3_RETRIEVAL_OUT);
  if (vnMISSCONT_GetRetriesLeft() <= 0 || out) NovaExplosion(s);
  if (out) return;
  vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M3_LINE_TIME));
}

void Resurrect(VNC3M3_STATE* s) {
  // A running countdown restarts from vnC3M3_RetryCountdown's start. Marks whose calls are
  // re-armed play again, and the 2:00 flag is cleared only if mark 0's bit was, so the flags agree
  // with the marks.
  if (s->dwD & VNC3M3_D_RUNNING) {
    const float from = vnC3M3_RetryCountdown(s->fSavedNova, &s->dwMarks);
    s->dwD &= ~(VNC3M3_D_CALL_130 | VNC3M3_D_CALL_100 | VNC3M3_D_CALL_030);
    if (!(s->dwMarks & 1u)) s->dwD &= ~VNC3M3_D_CALL_200;
    StartCountdown(s, from);
    vnSOUND_StopMusic();
    vnSOUND_PlayStream(kChaseStream);
  }
  const VNUNIT* tovar = s->dwTovar ? vnUNITMAN_GetUnit(s->dwTovar) : nullptr;
  // Tovar is revived only if his controller answers 1 to the is-dead message.
  if (tovar && tovar->pController && SGE_Send(tovar->pController, SGM_UNIT_IS_DEAD, 0, 0) == 1)
    vnMISSCONT_ResurrectUnit(s->dwTovar);
  if (s->dwE & VNC3M3_E_WRECKED) vnC3M3_RebuildTruck(s);
  vnMISSION_Resume(s);
  Objective(s);
}

// A null zone is ignored; the lock flags are turned into TECHS_IN and STUDENTS_IN by
// UpdateObjectives.
void ZoneLocked(VNC3M3_STATE* s, SGE_PARAM zone) {
  const auto* node = SGE_ParamPtr<const BSTAR_Node>(zone);
  if (!node) return;
  if (node == s->apZones[VNC3M3_ZONE_STUDENTS]) s->dwF |= VNC3M3_F_STUDENTS_LOCKED;
  if (node == s->apZones[VNC3M3_ZONE_TECHS]) s->dwF |= VNC3M3_F_TECHS_LOCKED;
}

void UnitRetrieved(VNC3M3_STATE* s, uint32_t id) {
  // An id of 0 matches no technician. An id not found, or one already out, returns, so the zone's
  // event and TechnicianInZone count each technician once; one bit per technician in dwTechsOut.
  int32_t i = 0;
  while (i < VNC3M3_TECHNICIANS && (!id || s->adwTechs[i] != id)) ++i;
  if (i == VNC3M3_TECHNICIANS || (s->dwTechsOut & (1u << i))) return;
  s->dwTechsOut |= 1u << i;
  s->dwB |= VNC3M3_B_TECH_RETRIEVED;
  --s->nTechsLeft;
  vnPLATMAN_SetLieutenantMedal5(vnMISSCONT_GetPlatoon());
  PLAT_Trace("%s: technician retrieved, %d left\n", kName, s->nTechsLeft);
}

// Trace only: the tech's type, and where it was used when a position comes with it.
void TechUsed(SGE_PARAM type, SGE_PARAM at) {
  const auto* where = SGE_ParamPtr<const SPW_VECTOR>(at);
  if (where)
    PLAT_Trace("%s: tech %d used at (%.1f, %.1f, %.1f)\n", kName, static_cast<int32_t>(type),
               where->x, where->y, where->z);
  else
    PLAT_Trace("%s: tech %d used\n", kName, static_cast<int32_t>(type));
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC3M3_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_TASK_DRAW:
      vnC3M3_DrawTruckSign(s, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1));
      return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: PLAT_Trace("%s: drop ship landed\n", kName); return true;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED:
      PLAT_Trace("%s: Bug hole destroyed wave=%d\n", kName, static_cast<int32_t>(p1));
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: Killed(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_FEATURE_KILLED:
      // An egg cluster counts only in the FIND_TOVAR or EGG_CLUSTER phase, and zeroes fStepTime
      // for SS4's 6 s.
      if (p2 == VN_UNIT_TYPE_PE_EGG_CLUSTER &&
          (s->nPhase == VN_C3M3_FIND_TOVAR || s->nPhase == VN_C3M3_EGG_CLUSTER)) {
        s->dwB |= VNC3M3_B_EGG_CLUSTER;
        s->fStepTime = 0.0f;
      }
      return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED:
      // The rhino count stops at 0; Ss3 reads it.
      if (p2 == VN_UNIT_TYPE_BUG_RHINO && s->nRhinos > 0) --s->nRhinos;
      return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE:
      if (VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(p1))) unit->dwFlags |= kAwakeFlags;
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL:
      s->dwF |= VNC3M3_F_CALLED;
      // Once the countdown runs, a later call leaves fNova alone.
      if (!(s->dwD & VNC3M3_D_RUNNING)) s->fNova = 0.0f;
      return true;
    case SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED: TimerExpired(s); return true;
    case SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP: vnC3M3_StudentBoarded(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_MISSION_HOOK:
      // Only while truck sequence B runs: a p1 of 1 lets the truck go, any other value stops it.
      if (vnMISSION_Runner(s, VNC3M3_SSE_TRUCK_B)) s->bTruckGo = p1 == 1 ? 1 : 0;
      return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      // Up to the FIND_TOVAR phase, from the dropship sequence: of the record's seven floats, 0,
      // 1, 2, 5 and 6 go to afDisembark[0..4], so record[5] lands in afDisembark[3].
      if (s->nPhase <= VN_C3M3_FIND_TOVAR && vnMISSION_Disembark(s, VNC3M3_SSE_DROPSHIP, p1, p2))
        if (const auto* record = SGE_ParamPtr<const float>(p1))
          for (int32_t k = 0, w = 0; k < 7; ++k)
            if (k < 3 || k == 5 || k == 6) s->afDisembark[w++] = record[k];
      return true;
    case SGM_VN_MISSCONT_EVENT_TECH_USED: TechUsed(p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES: PLAT_Trace("%s: Fake retrieval.\n", kName); return true;
    case SGM_VN_MISSCONT_EVENT_RZONE_LOCKED: ZoneLocked(s, p1); return true;
    case SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED: UnitRetrieved(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    case SGM_SS_DISEMBARK_DONE: vnC3M3_Shield(s, 1); return true;
    case SGM_SOUND_FINISHED: return true;
    default: return false;
  }
}

// ---- Sequence ends.

void DropShipEnded(VNMISSION_HEAD* h) { vnMISSION_FireOnce(h, SGF_C3M3_DROPSHIP_CLEAR); }

// TECHS_GONE is set as a bit without an action, and Frame reads it for SS12; the zone is
// re-enabled and its ability set to closed.
void TechsGone(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  s->dwSteps |= SGF_C3M3_TECHS_GONE;
  vnMISSCONT_EnableRZone(s->apZones[VNC3M3_ZONE_TECHS]);
  vnC3M3_SetRetrievalZoneAbility(s->apZones[VNC3M3_ZONE_TECHS], VNC3M3_ZONE_CLOSED);
}

// Sets the STUDENTS_GONE that Countdown waits for, zeroes fNova and moves the phase straight to
// NOVA.
void StudentsGone(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  s->dwSteps |= SGF_C3M3_STUDENTS_GONE;
  s->fNova = 0.0f;
  vnMISSCONT_EnableRZone(s->apZones[VNC3M3_ZONE_STUDENTS]);
  vnC3M3_SetRetrievalZoneAbility(s->apZones[VNC3M3_ZONE_STUDENTS], VNC3M3_ZONE_CLOSED);
  s->nPhase = VN_C3M3_NOVA;
  vnMISSION_HudLocaleLine(s, VNC3M3_LINE_ACADEMY);
}

// Each sequence slot's end, bound either to the step it fires or to an action.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC3M3_SSE_DROPSHIP, 0, DropShipEnded},
    {VNC3M3_SSE_TECHS_IN, SGF_C3M3_TECHS_LANDED},
    {VNC3M3_SSE_TECHS_OUT, 0, TechsGone},
    {VNC3M3_SSE_STUDENTS_IN, SGF_C3M3_STUDENTS_LANDED},
    {VNC3M3_SSE_STUDENTS_OUT, 0, StudentsGone},
    {VNC3M3_SSE_RET_IN, SGF_C3M3_BOAT_LANDED},
    {VNC3M3_SSE_TRUCK_A, 0, [](VNMISSION_HEAD* h) { vnC3M3_TruckAtPickup(S(h)); }},
    {VNC3M3_SSE_TRUCK_B, 0, [](VNMISSION_HEAD* h) { vnC3M3_TruckAtZone(S(h)); }},
};

// ---- Set-up and take-down.

void Create(VNMISSION_HEAD* h) {
  VNC3M3_STATE* s = S(h);
  PLAT_Trace("%s: Create\n", kName);
  // Zones, then units and the lookups that follow them, then marks and truck sprites; the bug
  // holes are refreshed before being assigned, and the HUD's retrieval zone and call start
  // disabled.
  vnC3M3_SetRetrievalZones(s);
  vnC3M3_CreateUnits(s);
  vnC3M3_FindSpecialUnits(s);
  vnC3M3_InitMarks(s);
  vnC3M3_LoadTruckSprites(s);
  vnC3M3_SetStudentsMode(s, 0);
  vnMISSCONT_RefreshBugHoles();
  vnC3M3_AssignBugHoles(s);
  vnHUD_EnableRetrievalZone(0);
  vnHUD_EnableCallRetrieval(0);
  vnHUD_SetLockFlag8000(1);
}

void Destroy(VNMISSION_HEAD* h) {
  PLAT_Trace("%s: Destroy\n", kName);
  vnC3M3_TakeDown(S(h));
}

}  // namespace

// Indexed by the VNC3M3_SSE_* slots passed to vnMISSION_StartSequence, so the order follows those
// slots.
const char* const VNC3M3_SSE_FILES[VNC3M3_SEQUENCES] = {
    "Export/SSE/c3m3/c3m3_DropShip.SSE",      "Export/SSE/c3m3/c3m3init.SSE",
    "Export/SSE/c3m3/c3m3SS6.SSE",            "Export/SSE/c3m3/c3m3TechResc_In.SSE",
    "Export/SSE/c3m3/c3m3TechResc_Out.SSE",   "Export/SSE/c3m3/c3m3StudentsIn.SSE",
    "Export/SSE/c3m3/c3m3StudentsOut.SSE",    "Export/SSE/c3m3/c3m3_retin.SSE",
    "Export/SSE/c3m3/c3m3_retout.SSE",        "Export/SSE/c3m3/c3m3_StudentTruckA.SSE",
    "Export/SSE/c3m3/c3m3_StudentTruckB.SSE"};

// Seconds left on the timer at each mark, and whether the mark is a call that a retry may re-arm.
const VNC3M3_MARK VNC3M3_NOVA_MARKS[VNC3M3_MARKS] = {
    {120.0f, true}, {110.0f, false}, {105.0f, false}, {90.0f, true}, {60.0f, true},
    {45.0f, false}, {40.0f, false},  {39.0f, false},  {30.0f, true}};

// Collects, in index order, the unfired marks whose time the timer has reached: with only bit 0
// fired and t = 104, marks 1 (110) and 2 (105) are due and it returns 2.
int32_t vnC3M3_MarksDue(uint32_t fired, float t, int32_t (&due)[VNC3M3_MARKS]) {
  int32_t n = 0;
  for (int32_t k = 0; k < VNC3M3_MARKS; ++k)
    if (!(fired & (1u << k)) && t <= VNC3M3_NOVA_MARKS[k].fAt) due[n++] = k;
  return n;
}

float vnC3M3_RetryCountdown(float elapsed, uint32_t* fired) {
  // The restart is at least VNC3M3_RETRY_LEAST. A call mark is re-armed when it falls below that
  // least start or below the saved time: with a saved 100, the marks at 90, 60 and 30 play again.
  // Non-call marks keep their bits, so holes and waves do not repeat.
  const float from = elapsed > VNC3M3_RETRY_LEAST ? elapsed : VNC3M3_RETRY_LEAST;
  for (int32_t k = 0; k < VNC3M3_MARKS; ++k) {
    const VNC3M3_MARK& m = VNC3M3_NOVA_MARKS[k];
    // The 2:00 call plays again only when the countdown restarts above it.
    if (m.bCall && (m.fAt < VNC3M3_RETRY_LEAST || elapsed > m.fAt)) *fired &= ~(1u << k);
  }
  return from;
}

// nEndPhase is the phase Completed sets; nStateBytes sizes the state that S casts to.
const VNMISSION_ROW VNMISSION_C3M3 = {
    .nTypeId = VNTT_C3M3, .nStateBytes = static_cast<int32_t>(sizeof(VNC3M3_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .fCoolDown = 2.0f,
    .nEndPhase = VN_C3M3_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC_LATER,
    .sequences = VNC3M3_SSE_FILES, .preload = kPreload, .areas = kAreas,
    .dialogues = kDialogues, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own, .halt = Halt};
