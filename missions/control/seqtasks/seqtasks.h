#pragma once
// The per-mission sequence tasks: each a row over the shared frame (sstask.h), registered by
// vnSS_RegisterTaskTypes in its place in the list.
#include <cstdint>

#include "engine/kernel/tasktypes.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/vehicles/vehicles.h"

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
