#pragma once
// Mission C2M2: the burning oil field. Five wells burn; a combat engineer puts a well's fire out
// by standing ten seconds at its repair spot. Four oil workers wait behind a laser fence: once
// the platoon reaches them they walk to the pick-up point, where a boat takes them away. With the
// fires out and no bug hole active the retrieval zone opens; when no soldier is left on the
// field the boat leaves and the mission is won. The death of the last engineer while a fire
// still burns loses it. The fourth well's repair sets off a derrick's blast.
#include <cstdint>

#include "effects/setpieces/ambient.h"
#include "effects/setpieces/flameset.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct SPW_SPRITESET;
struct VNJET;

// Steps of the frame's step word; bits 0 and 1 are the frame's dialogue bits.
constexpr uint32_t SGF_C2M2_RETBOAT_LANDED = 0x4;

// The outcome step (the head's phase).
enum VNC2M2_PHASE : int32_t {
  VN_C2M2_BEGIN,
  VN_C2M2_LANDED,  // the drop ship is down: 8 s later, playing
  VN_C2M2_PLAYING,  // nothing to do: also what a halt sets
};
constexpr int32_t VN_C2M2_LOSING = 5;   // the last engineer fell: the loss goes out next frame
constexpr int32_t VN_C2M2_WINNING = 6;  // the boat left: won 4 s later

// The mission flag word.
constexpr uint32_t VNC2M2_F_WORKERS_FOUND = 0x1;
constexpr uint32_t VNC2M2_F_WORKERS_DONE = 0x2;
constexpr uint32_t VNC2M2_F_SS1_ARMED = 0x4;    // the fourth well's repair began
constexpr uint32_t VNC2M2_F_FENCE_OPEN = 0x8;
constexpr uint32_t VNC2M2_F_FIRES_OUT = 0x10;
constexpr uint32_t VNC2M2_F_HOLES_QUIET = 0x20;
constexpr uint32_t VNC2M2_F_ZONE_SET = 0x40;
constexpr uint32_t VNC2M2_F_LOST_ENGINEERS = 0x80;
constexpr uint32_t VNC2M2_F_WORKERS_WALKING = 0x100;

// Sequence slots.
enum VNC2M2_SEQUENCE : int32_t {
  VNC2M2_SEQ_DROPSHIP,
  VNC2M2_SEQ_FARMER_IN,
  VNC2M2_SEQ_FARMER_OUT,
  VNC2M2_SEQ_SS1,
  VNC2M2_SEQ_RET_IN,
  VNC2M2_SEQ_RET_OUT,
  VNC2M2_SEQ_INIT,
  VNC2M2_SEQUENCES,
};

constexpr int32_t VNC2M2_WELLS = 5;
constexpr int32_t VNC2M2_WELL_SOUNDS = 6;  // the head's channels 0-5; 5 is the fourth well's too
constexpr int32_t VNC2M2_CH_FENCE = 6;     // never started: opening the fence skips it
constexpr int32_t VNC2M2_ARMS = 6;
constexpr int32_t VNC2M2_WORKERS = 4;
constexpr int32_t VNC2M2_FLAMES = 25;        // a well's flame set
constexpr int32_t VNC2M2_FIXED_FLAMES = 5;   // each with a fire column
constexpr int32_t VNC2M2_NUKED_ITEMS = 8;

// Locale lines: the objective n is 734 + n; the fires left; the failure text.
constexpr int32_t VNC2M2_LINE_OBJECTIVE = 733;
constexpr int32_t VNC2M2_LINE_FIRES = 740;
constexpr int32_t VNC2M2_LINE_FAILED = 741;

constexpr uint32_t VNC2M2_SOUND_GROUP = 0x2000;
constexpr float VNC2M2_REPAIR_SECONDS = 10.0f;

// A well: its repair, its flames and what burns about it.
struct VNC2M2_WELL {
  int32_t bOut;
  uint32_t dwEngineer;  // the repairing engineer's unit id
  int32_t bRepairing;
  float fCountdown;
  VNFLAMESET flames;
  VNJET* apColumns[VNC2M2_FIXED_FLAMES];
  VNJET* pSmoke;  // the well head's, removed when the repair begins
};
// The head's icon and pointer of well i's repair spot: slot VNC2M2_MARK_WELL + i of each.
constexpr int32_t VNC2M2_MARK_WELL = 0;

struct VNC2M2_STATE : VNMISSION_HEAD {
  uint32_t dwFlags;  // VNC2M2_F_*
  int32_t nObjective;  // 0-5, also the HUD line's offset
  int32_t bLost;
  int32_t bLanded;     // the first landing showed the objective
  int32_t bSs1Started, bWeatherChanged;
  int32_t nFiresLeft;
  int32_t nEngineers;  // the platoon's combat engineers still alive
  uint32_t dwLastKilled;
  uint32_t dwLastEngineer;  // the engineer whose death lost the mission: the retry raises him
  VNC2M2_WELL aWells[VNC2M2_WELLS];
  uint32_t adwWorkers[VNC2M2_WORKERS];  // unit ids, 0 when gone
  VNEFFECT_AMBIENT ambient;
  SPW_SPRITESET* pSmokeSet;
  SPW_DOBJECT* apArms[VNC2M2_ARMS];
  SPW_VECTOR vPickUp;  // "OILW2"
  SPW_VECTOR vWorkersAt;  // "OILW1"
  const BSTAR_Node* pRZone;
  char szLine[256];  // the composed count line
};

// The wells' places, in the order of their sites: the repair spot and fire area names, the well
// head's smoke, the five fixed flames and the box the others fill.
struct VNC2M2_SITE {
  const char* pszRepair;
  const char* pszFire;
  uint32_t dwArms;  // 1 << arm: the derrick arms the fire's end stops
  SPW_VECTOR vSmoke;
  SPW_VECTOR avFixed[VNC2M2_FIXED_FLAMES];
  SPW_VECTOR vLow, vHigh;
};
extern const VNC2M2_SITE VNC2M2_SITES[VNC2M2_WELLS];

// The fires still burning on the HUD, the count before its line, whatever the count.
void vnC2M2_ShowFiresLeft(VNC2M2_STATE* s);

extern const VNMISSION_ROW VNMISSION_C2M2;
