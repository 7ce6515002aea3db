#pragma once
// The per-mission sequence tasks: each a row over the shared frame (sstask.h), registered by
// vnSS_RegisterTaskTypes in its place in the list.
#include <cstdint>

#include "missions/control/seqtasks/sstask.h"
#include "missions/control/vehicles/vehicles.h"

// Task types of the members.
constexpr int32_t VNTT_SSC1M2SS1 = 64;
constexpr int32_t VNTT_SSC1M2SS2 = 65;
constexpr int32_t VNTT_SSC1M4SS1 = 66;
constexpr int32_t VNTT_SSC1M5INIT = 67;
constexpr int32_t VNTT_SSC1M5SS2 = 68;
constexpr int32_t VNTT_SSC1M5SS4 = 69;
constexpr int32_t VNTT_SSC1M6INIT = 71;
constexpr int32_t VNTT_SSC1M6SS3 = 72;
constexpr int32_t VNTT_SSC1M6SS4 = 73;
constexpr int32_t VNTT_SSC1M7SS5 = 74;
constexpr int32_t VNTT_SSC1M7SS6 = 75;
constexpr int32_t VNTT_SSC1M7SS8 = 76;
constexpr int32_t VNTT_SSC2M1DROP = 77;
constexpr int32_t VNTT_SSC2M1INIT = 78;
constexpr int32_t VNTT_SSC2M1SS2 = 79;
constexpr int32_t VNTT_SSC2M1SS2B = 82;
constexpr int32_t VNTT_SSC2M5INIT = 83;
constexpr int32_t VNTT_SSC2M5_BRIDGE = 84;
constexpr int32_t VNTT_SSC2M5SS2 = 85;
constexpr int32_t VNTT_SSC2M5SS4 = 86;
constexpr int32_t VNTT_SSC2M5SS5 = 87;
constexpr int32_t VNTT_SSC2M5SS6 = 88;
constexpr int32_t VNTT_SSC2M5SS6B = 89;
constexpr int32_t VNTT_SSC2M5SS_RETOUT = 91;
constexpr int32_t VNTT_SSC2M6SS0 = 92;
constexpr int32_t VNTT_SSC2M6SS1 = 93;
constexpr int32_t VNTT_SSC2M6SS3 = 94;
constexpr int32_t VNTT_SSC2M6SS4 = 95;
constexpr int32_t VNTT_SSC2M6SS5 = 96;
constexpr int32_t VNTT_SSC2M6SS6 = 97;
constexpr int32_t VNTT_SSC2M7SS5 = 98;
constexpr int32_t VNTT_SSC2M7SS6 = 99;
constexpr int32_t VNTT_SSC2M7SS7 = 100;
constexpr int32_t VNTT_SSC2M7SS8 = 101;
constexpr int32_t VNTT_C2M3TERRAN = 102;
constexpr int32_t VNTT_SSC2M3INIT = 103;
constexpr int32_t VNTT_SSC3M1SS1 = 105;
constexpr int32_t VNTT_SSC3M1SS2 = 106;
constexpr int32_t VNTT_SSC3M3SS6 = 108;
constexpr int32_t VNTT_SSC3M6SS2 = 109;
constexpr int32_t VNTT_SSC3M6SS3 = 110;
constexpr int32_t VNTT_SSC3M6SS5 = 111;
constexpr int32_t VNTT_SSC3M7INIT = 112;
constexpr int32_t VNTT_SSC3M7SS1 = 113;
constexpr int32_t VNTT_ENDTACF = 121;
constexpr int32_t VNTT_SSC3M4_DROPSHIPIN = 249;
constexpr int32_t VNTT_SSC3M4_DROPSHIPOUT = 250;

// The drop ship's messages beside the vehicles' 2348 and 3100: to the task that made a ship when
// the ship's task ends (p1 that task).
constexpr int32_t SGM_SS_DROPSHIP_DONE = 6163;

// What makes a drop ship's arrival or departure (p1 of its creation).
constexpr uint32_t VNSS_DROPSHIP_DESTROY_SHIP = 0x1;  // the ship goes with the task
constexpr uint32_t VNSS_DROPSHIP_WAIT_DOOR = 0x2;     // the task ends once the door is open
constexpr uint32_t VNSS_DROPSHIP_DISEMBARK = 0x8;     // report the ramps, wait for the troops
struct VNSS_DROPSHIP_RECORD {
  uint32_t dwFlags;     // VNSS_DROPSHIP_*
  const char* pszName;  // the ship object's name
  SPW_VECTOR vPos;
  float fAngle;         // turn per frame about the vertical while it comes down
};

// The most soldiers one puppet makes in its life.
constexpr int32_t VNPUPPET_MAX_SOLDIERS = 20;

// The rows.
extern const VNSS_TASKROW VNSSROW_C2M3TERRAN;
extern const VNSS_TASKROW VNSSROW_C1M2SS1;
extern const VNSS_TASKROW VNSSROW_C1M2SS2;
extern const VNSS_TASKROW VNSSROW_C1M4SS1;
extern const VNSS_TASKROW VNSSROW_C1M5INIT;
extern const VNSS_TASKROW VNSSROW_C1M5SS2;
extern const VNSS_TASKROW VNSSROW_C1M5SS4;
extern const VNSS_TASKROW VNSSROW_C1M6INIT;
extern const VNSS_TASKROW VNSSROW_C1M6SS3;
extern const VNSS_TASKROW VNSSROW_C1M6SS4;
extern const VNSS_TASKROW VNSSROW_C1M7SS5;
extern const VNSS_TASKROW VNSSROW_C1M7SS6;
extern const VNSS_TASKROW VNSSROW_C1M7SS8;
extern const VNSS_TASKROW VNSSROW_C2M1DROP;
extern const VNSS_TASKROW VNSSROW_C2M1INIT;
extern const VNSS_TASKROW VNSSROW_C2M1SS2;
extern const VNSS_TASKROW VNSSROW_C2M1SS2B;
extern const VNSS_TASKROW VNSSROW_C2M3INIT;
extern const VNSS_TASKROW VNSSROW_C2M5INIT;
extern const VNSS_TASKROW VNSSROW_C2M5_BRIDGE;
extern const VNSS_TASKROW VNSSROW_C2M5SS2;
extern const VNSS_TASKROW VNSSROW_C2M5SS4;
extern const VNSS_TASKROW VNSSROW_C2M5SS5;
extern const VNSS_TASKROW VNSSROW_C2M5SS6;
extern const VNSS_TASKROW VNSSROW_C2M5SS6B;
extern const VNSS_TASKROW VNSSROW_C2M5SS_RETOUT;
extern const VNSS_TASKROW VNSSROW_C2M6SS0;
extern const VNSS_TASKROW VNSSROW_C2M6SS1;
extern const VNSS_TASKROW VNSSROW_C2M6SS3;
extern const VNSS_TASKROW VNSSROW_C2M6SS4;
extern const VNSS_TASKROW VNSSROW_C2M6SS5;
extern const VNSS_TASKROW VNSSROW_C2M6SS6;
extern const VNSS_TASKROW VNSSROW_C2M7SS5;
extern const VNSS_TASKROW VNSSROW_C2M7SS6;
extern const VNSS_TASKROW VNSSROW_C2M7SS7;
extern const VNSS_TASKROW VNSSROW_C2M7SS8;
extern const VNSS_TASKROW VNSSROW_C3M1SS1;
extern const VNSS_TASKROW VNSSROW_C3M1SS2;
extern const VNSS_TASKROW VNSSROW_C3M3SS6;
extern const VNSS_TASKROW VNSSROW_C3M6SS2;
extern const VNSS_TASKROW VNSSROW_C3M6SS3;
extern const VNSS_TASKROW VNSSROW_C3M6SS5;
extern const VNSS_TASKROW VNSSROW_C3M7INIT;
extern const VNSS_TASKROW VNSSROW_C3M7SS1;
extern const VNSS_TASKROW VNSSROW_C3M4_DROPSHIPIN;
extern const VNSS_TASKROW VNSSROW_C3M4_DROPSHIPOUT;
extern const VNSS_TASKROW VNSSROW_ENDTACF;

// The story characters' controllers (the unit types 130, 129 and 131 name their classes).
int32_t vnSSCharacter_RegisterKorvald();
int32_t vnSSCharacter_RegisterDunwell();
int32_t vnSSCharacter_RegisterVolunteer();
