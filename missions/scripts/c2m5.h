#pragma once
// The second campaign's laboratory: the platoon lands under air bursts, meets Major Dravik and
// his group of five at "SS3" and takes them in, brings Dravik to Colonel Korvald at the base
// "SS4" and into the laboratory "SS5". A second wave of warriors attacks, the self-destruct fails,
// and the player picks a volunteer who goes through the laboratory door in Dravik's place; then
// the platoon is retrieved. Dravik's death, or the strike team falling below three once the group
// joined, loses the mission on the next frame.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct SPW_B2DFILE;
struct SPW_B2DSET;
struct SPW_SPRITESET;
struct VNPLATOON_UNIT;
struct VNUNIT;

// Phases: the objective line of each is vnLOCALE_GetString(VNC2M5_LINE_OBJECTIVE, phase).
enum VNC2M5_PHASE : int32_t {
  VN_C2M5_LANDED,
  VN_C2M5_MEET,       // "SS3" reached: the group joins once nobody is near
  VN_C2M5_TO_BASE,
  VN_C2M5_KORVALD,
  VN_C2M5_TO_LAB,
  VN_C2M5_LAB,
  VN_C2M5_COUNTDOWN,
  VN_C2M5_PICK,       // two selected, one of them Dravik, name a candidate
  VN_C2M5_CONFIRM,    // the candidate alone selected confirms him
  VN_C2M5_VOLUNTEER,  // the volunteer walks to "SS5"
  VN_C2M5_RETRIEVE,
  VN_C2M5_BOAT,
  VN_C2M5_LEAVING,
};

// Timed events (the state's own word beside the phase).
constexpr int32_t VNC2M5_TIMED_IDLE = 2;
constexpr int32_t VNC2M5_TIMED_LANDED = 1;
constexpr int32_t VNC2M5_TIMED_SECOND_WAVE = 7;
constexpr int32_t VNC2M5_TIMED_COUNTDOWN = 8;
constexpr int32_t VNC2M5_TIMED_FAILING = 9;
constexpr int32_t VNC2M5_TIMED_FAILED = 10;
constexpr int32_t VNC2M5_TIMED_SS6 = 11;
constexpr int32_t VNC2M5_TIMED_LOST = 14;
constexpr int32_t VNC2M5_TIMED_WON = 15;

// The flag word.
constexpr uint32_t VNC2M5_F_VOLUNTEER = 0x1;
constexpr uint32_t VNC2M5_F_SECOND_WAVE = 0x2;
constexpr uint32_t VNC2M5_F_BOAT_LANDED = 0x4;
constexpr uint32_t VNC2M5_F_JOINED = 0x10;
constexpr uint32_t VNC2M5_F_DROPSHIP_LANDED = 0x20;
constexpr uint32_t VNC2M5_F_HANDED_OVER = 0x40;
constexpr uint32_t VNC2M5_F_DRAVIK_DIED = 0x80;
constexpr uint32_t VNC2M5_F_TOO_FEW = 0x100;

// Sequence slots.
enum VNC2M5_SEQUENCE : int32_t {
  VNC2M5_SEQ_INIT,
  VNC2M5_SEQ_DROPSHIP,
  VNC2M5_SEQ_SS2,
  VNC2M5_SEQ_SS4,
  VNC2M5_SEQ_SS5,
  VNC2M5_SEQ_SS6,
  VNC2M5_SEQ_SS6B,
  VNC2M5_SEQ_RET_IN,
  VNC2M5_SEQ_RET_OUT,
  VNC2M5_SEQUENCES,
};

// Dravik's group, Dravik first.
constexpr int32_t VNC2M5_GROUP = 6;
constexpr int32_t VNC2M5_WARRIORS = 4;
constexpr int32_t VNC2M5_BURST_SETS = 2;
// The marks of "SS3", "SS4" and "SS5", in the head's icon and pointer slots.
constexpr int32_t VNC2M5_MARK_SS3 = 0, VNC2M5_MARK_SS4 = 1, VNC2M5_MARK_SS5 = 2;

struct VNC2M5_STATE : VNMISSION_HEAD {
  SPW_B2DFILE* pGameOver;
  SPW_B2DSET* pGameOverSet;
  float fHoleTime;
  int32_t bBridge;
  int32_t bEnding;
  int32_t nHolesLeft;
  int32_t nTimed;
  SGE_PARAM stored2362;
  uint32_t dwPlasmaBug;  // the one the sequences name
  uint32_t adwGroup[VNC2M5_GROUP];
  VNPLATOON_UNIT* apGroup[VNC2M5_GROUP];
  uint32_t dwKorvald;
  uint32_t dwVolunteerCharacter;  // the condemned trooper the sequences show
  uint32_t adwWarriors[VNC2M5_WARRIORS];
  uint32_t dwVolunteer;  // the chosen soldier
  uint32_t dwCandidate;
  int32_t nPlasmaBugs;  // left alive; at 0 the air services return
  uint32_t dwFlags;     // VNC2M5_F_*
  float fBurstDelay, fBurstTime;
  SGE_TASK* pLastStrike;
  SPW_SPRITESET* apBurstSets[VNC2M5_BURST_SETS];
  const BSTAR_Node* pRZone;
  uint32_t dwLastKilled;
};

// The volunteer choice, run every frame of phases 7 and 8 until a volunteer is chosen.
void vnC2M5_RequestSelectedVolunteer(SGE_TASK* task);
// The four warriors of the second wave.
void vnC2M5_SecondWave(VNC2M5_STATE* s);

constexpr int32_t VNC2M5_LINE_OBJECTIVE = 778;
constexpr int32_t VNC2M5_LINE_DRAVIK_KILLED = 793;
constexpr int32_t VNC2M5_LINE_TOO_FEW = 792;
constexpr uint32_t VNC2M5_SOUND_GROUP = 0x10000;

extern const VNMISSION_ROW VNMISSION_C2M5;
