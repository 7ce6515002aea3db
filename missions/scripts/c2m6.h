#pragma once
// The second campaign's volcano rescue: the platoon lands by drop ship with Major Dravik, clears
// the plasma bugs, finds Lieutenant Brannoch at the crash site "SS4" while the volcano erupts and
// throws fire balls, brings Dravik and Brannoch to Commander Quellin at "SS5" and leaves by the
// retrieval boat. The death of any of the three officers loses the mission.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/control/sequences/sequences.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct VNPLATOON_UNIT;
struct VNTH_DEF;

// Steps (the step word); bits 0 and 1 are the frame's dialogue bits.
enum VNC2M6_STEP : uint32_t {
  SGF_C2M6_DIALOGUE_PLAYING = VNMISSION_STEP_TALKING,
  SGF_C2M6_DIALOGUE_ENDED = VNMISSION_STEP_TALK_END,
  SGF_C2M6_DROPSHIP_CLEAR = 0x4,
  SGF_C2M6_SS1_DIALOGUE = 0x8,
  SGF_C2M6_LEFT_DROPZONE = 0x10,
  SGF_C2M6_SS2_DIALOGUE = 0x20,
  SGF_C2M6_PLASMA_BUGS_KILLED = 0x40,
  SGF_C2M6_TRANSPORTS_LEAVE = 0x80,
  SGF_C2M6_CRASH_SITE_REVEALED = 0x100,
  SGF_C2M6_BRANNOCH_FOUND = 0x200,
  SGF_C2M6_BRANNOCH_RESCUED = 0x400,
  SGF_C2M6_ERUPTION_BEGUN = 0x1000,
  SGF_C2M6_ERUPTING = 0x2000,
  SGF_C2M6_ERUPTION_ENDED = 0x4000,
  SGF_C2M6_IN_ERUPTION = 0x8000,
  SGF_C2M6_FINAL_VOLLEY = 0x10000,
  SGF_C2M6_FIREBALL_IN_FLIGHT = 0x20000,
  SGF_C2M6_SS4B_DIALOGUE = 0x40000,
  SGF_C2M6_QUELLIN_FOUND = 0x100000,
  SGF_C2M6_SS5_DIALOGUE = 0x200000,
  SGF_C2M6_CLEARED_FOR_RETRIEVAL = 0x400000,
  SGF_C2M6_RETRIEVAL_START = 0x800000,
  SGF_C2M6_RETBOAT_LANDED = 0x1000000,
  SGF_C2M6_RETRIEVAL_OUT = 0x2000000,
  SGF_C2M6_MISSION_COMPLETE = 0x4000000,
  SGF_C2M6_DISEMBARK_COMPLETE = 0x8000000,
};

// The walk word: the crash-site walk runs, and who has been sent.
constexpr uint32_t VNC2M6_WALK_RUNNING = 0x1;
constexpr uint32_t VNC2M6_WALK_DRAVIK = 0x2;
constexpr uint32_t VNC2M6_WALK_QUELLIN = 0x4;
constexpr uint32_t VNC2M6_WALK_BRANNOCH = 0x8;

// The three officers, in the order of their records.
enum VNC2M6_OFFICER : int32_t {
  VNC2M6_DRAVIK,
  VNC2M6_QUELLIN,
  VNC2M6_BRANNOCH,
  VNC2M6_OFFICERS,
};

// Phases.
enum VNC2M6_PHASE : int32_t {
  VN_C2M6_BEGIN,
  VN_C2M6_LANDED,
  VN_C2M6_PLASMA_BUGS,
  VN_C2M6_CRASH_SITE,
  VN_C2M6_FIND_QUELLIN,
  VN_C2M6_UNUSED,
  VN_C2M6_RETRIEVAL,
  VN_C2M6_ENDED,
};

// Sequence slots.
constexpr int32_t VNC2M6_SEQUENCES = 11;
constexpr int32_t VNC2M6_SEQ_DROPSHIP = 0;
constexpr int32_t VNC2M6_SEQ_TRANSPORTS = 6;
constexpr int32_t VNC2M6_SEQ_REVEAL = 7;
constexpr int32_t VNC2M6_SEQ_QUELLIN = 8;
constexpr int32_t VNC2M6_SEQ_RET_IN = 9;
constexpr int32_t VNC2M6_SEQ_RET_OUT = 10;

// Sound channel slots of the head.
enum VNC2M6_CHANNEL : int32_t {
  VNC2M6_CH_RUMBLE,
  VNC2M6_CH_ERUPTION_RUMBLE,
  VNC2M6_CH_ERUPTION,
  VNC2M6_CH_FIREBALL,
  VNC2M6_CH_AMBIENT,  // three
  VNC2M6_CHANNELS = VNC2M6_CH_AMBIENT + 3,
};

// Locale lines: the objective of each phase is 794 + phase; the count left; the failure texts.
constexpr int32_t VNC2M6_LINE_OBJECTIVE = 794;
constexpr int32_t VNC2M6_LINE_LEFT = 803;
constexpr int32_t VNC2M6_LINE_FAILED[VNC2M6_OFFICERS] = {804, 806, 805};

// Sounds.
constexpr uint32_t VNC2M6_SOUND_GROUP = 0x20000;
constexpr int32_t C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE = 277;
constexpr int32_t C2M6_MISSION_SOUND_VOLCANO_ERUPT = 278;
constexpr int32_t VNC2M6_SOUND_FIREBALL = 280;
constexpr int32_t VNC2M6_SOUND_AMBIENT = 281;

constexpr int32_t VNC2M6_FIREBALLS = 18;
constexpr float VNC2M6_FIREBALL_FLIGHT = 1.75f;  // seconds
constexpr float VNC2M6_FIND_RANGE = 15.0f;       // of the centre of "SS5"

// The head's icons: [1] "SS4", [2] "SS5"; its map pointers: [0] "SS4", [1] "SS5".
struct VNC2M6_STATE : VNMISSION_HEAD {
  uint32_t dwWalk;
  uint32_t dwHandedOver;  // 1 << officer: his soldier belongs to the platoon now
  float fRumbleTime, fRumbleDelay;
  float fFireballTime, fVolleyTime, fWalkTime, fLeftDropzoneTime;
  uint32_t adwOfficers[VNC2M6_OFFICERS];  // unit ids, 0 none
  VNPLATOON_UNIT* apSoldiers[VNC2M6_OFFICERS];
  int32_t nPlasmaBugs;  // may go below 0: bugs not counted at the start
  uint32_t dwFinder;    // who entered "SS4"
  SGE_TASK* pExplosions;
  SPW_DOBJECT* pRock;
  SPW_VECTOR vFireballDir;
  float fFireballLength;
  float fFireballDelay;
  int32_t nFireball;  // 0-17
  int32_t nVolley;    // 0-2
  const BSTAR_Node* pRZone;
};

// The dialogues; their addresses are what their ends come back with.
extern const VNTH_DEF C2M6_Dialogue_SS2[5];
extern const VNTH_DEF C2M6_Dialogue_SS3[4];
extern const VNTH_DEF C2M6_Dialogue_SS5[6];

// The fire balls' start and impact points.
extern const SPW_VECTOR VNC2M6_FIREBALL_START[VNC2M6_FIREBALLS];
extern const SPW_VECTOR VNC2M6_FIREBALL_IMPACT[VNC2M6_FIREBALLS];

// Explosion requests to the explosion task: kind 0 a cycled pair then the fixed pair, kind 1 the
// fixed pair only; any other kind nothing.
void vnC2M6_ExplosionVolley(VNC2M6_STATE* s, int32_t kind);

extern const VNMISSION_ROW VNMISSION_C2M6;
