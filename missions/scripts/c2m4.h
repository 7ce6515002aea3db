#pragma once
// Mission C2M4, the dam: the platoon lands by the air strip and destroys its bug hole, brings
// Major Ferrand and his camera crew from their drop ship to the hydro-generator that a combat
// engineer repairs, escorts him to the comms station, and protects six farms whose settlers are
// sealed under shield domes and later taken out again (c2m4farms.h); the retrieval boat ends it.
// Ferrand's death, or the last combat engineer's before the repairs, loses the mission.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m4farms.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct VNJET;
struct VNPLATOON_UNIT;
struct VNTH_DEF;

// Steps (the step word); bits 0 and 1 are the frame's dialogue bits.
enum VNC2M4_STEP : uint32_t {
  SGF_C2M4_DIALOGUE_PLAYING = VNMISSION_STEP_TALKING,
  SGF_C2M4_DIALOGUE_ENDED = VNMISSION_STEP_TALK_END,
  SGF_C2M4_DROPSHIP_CLEAR = 0x4,
  SGF_C2M4_SS1_DIALOGUE = 0x8,
  SGF_C2M4_AIRSTRIP_HOLE_DESTROYED = 0x10,
  SGF_C2M4_FERRAND_ZONE_LOCKED = 0x20,
  SGF_C2M4_FERRAND_DROPSHIP = 0x40,
  SGF_C2M4_SS2_DIALOGUE = 0x80,
  SGF_C2M4_REPAIRS_STARTED = 0x100,
  SGF_C2M4_REPAIRS_COMPLETE = 0x200,
  SGF_C2M4_HYDRO_WATER = 0x400,
  SGF_C2M4_SS3_DIALOGUE = 0x1000,
  SGF_C2M4_SS4_DIALOGUE = 0x2000,
  SGF_C2M4_SS5_DIALOGUE = 0x4000,
  SGF_C2M4_FERRAND_ENTERS_COMMS = 0x8000,
  SGF_C2M4_COMMS_ONLINE = 0x10000,
  SGF_C2M4_FERRAND_HIDDEN = 0x20000,
  SGF_C2M4_SS6A_DIALOGUE = 0x80000,
  SGF_C2M4_SS6B_DIALOGUE = 0x100000,
  SGF_C2M4_FIRST_SETTLERS = 0x200000,
  SGF_C2M4_SS9B_DIALOGUE = 0x400000,
  SGF_C2M4_FARM_RETRIEVAL = 0x800000,
  SGF_C2M4_WAVE3 = 0x1000000,
  SGF_C2M4_SS9_DIALOGUE = 0x2000000,
  SGF_C2M4_CLEARED_FOR_RETRIEVAL = 0x8000000,
  SGF_C2M4_RETRIEVAL_START = 0x10000000,
  SGF_C2M4_BOAT_LANDED = 0x20000000,
  SGF_C2M4_RETRIEVAL_OUT = 0x40000000,
  SGF_C2M4_COMPLETED = 0x80000000u,
};

// Phases.
enum VNC2M4_PHASE : int32_t {
  VN_C2M4_BEGIN,
  VN_C2M4_AIRSTRIP,
  VN_C2M4_FERRAND,
  VN_C2M4_REPAIRS,
  VN_C2M4_COMMS,
  VN_C2M4_FIRST_FARM,
  VN_C2M4_FARMS,
  VN_C2M4_WAITING,
  VN_C2M4_UNUSED,
  VN_C2M4_RETRIEVAL,
  VN_C2M4_ENDED,
};

// Sequence slots of the head.
enum VNC2M4_SEQUENCE : int32_t {
  VNC2M4_SEQ_INIT,
  VNC2M4_SEQ_DROPSHIP,
  VNC2M4_SEQ_FERRAND,
  VNC2M4_SEQ_COMMS,
  VNC2M4_SEQ_RET_IN,
  VNC2M4_SEQ_RET_OUT,
  VNC2M4_SEQUENCES,
};

// Sound channel slots of the head.
enum VNC2M4_CHANNEL : int32_t {
  VNC2M4_CH_HYDRO_START,
  VNC2M4_CH_HYDRO_LOOP,
  VNC2M4_CH_COMMS,
  VNC2M4_CH_COMMENT,
  VNC2M4_CHANNELS,
};

// The head's event icons: [1] Ferrand's marker, [2] "SS3", [3] "SS5", [4 + farm] the farms'
// beacons, then the camera nodes' from VNC2M4_ICON_CAMERA.
constexpr int32_t VNC2M4_ICONS = 10;
constexpr int32_t VNC2M4_ICON_FERRAND = 1;
constexpr int32_t VNC2M4_ICON_SS3 = 2;
constexpr int32_t VNC2M4_ICON_SS5 = 3;
constexpr int32_t VNC2M4_ICON_BEACON = 4;
// Map pointers of the head: the first settlers' farm, "SS3", "SS5".
constexpr int32_t VNC2M4_POINTER_FARM = 0;
constexpr int32_t VNC2M4_POINTER_SS3 = 1;
constexpr int32_t VNC2M4_POINTER_SS5 = 2;

constexpr int32_t VNC2M4_CAMERA_NODES = 10;  // "cam1" to "cam10"
constexpr int32_t VNC2M4_ICON_CAMERA = VNC2M4_ICONS;  // camera node n's is n-1 past it
static_assert(VNC2M4_ICON_CAMERA + VNC2M4_CAMERA_NODES <= VNMISSION_ICONS);
constexpr int32_t C2M4_MAX_CAMERA_CREW = 3;

// Locale lines: objective k is 762 + k; the farms left; the failure texts.
constexpr int32_t VNC2M4_LINE_OBJECTIVE = 761;
constexpr int32_t VNC2M4_LINE_FARMS_LEFT = 777;
constexpr int32_t VNC2M4_LINE_FERRAND_KILLED = 774;
constexpr int32_t VNC2M4_LINE_NO_ENGINEER = 775;

// Sounds.
constexpr uint32_t VNC2M4_SOUND_GROUP = 0x8000;
constexpr int32_t VNC2M4_SOUND_CAMERA_COMMENT = 230;  // four
constexpr int32_t VNC2M4_SOUND_CAMERAMAN_KILLED = 234;  // four
constexpr int32_t VNC2M4_SOUND_COMPLAINT = 237;  // three
constexpr int32_t VNSOUND_EFFECTS_C2M4_HYDROGEN_START = 240;
constexpr int32_t VNC2M4_SOUND_HYDRO_LOOP = 241;
constexpr int32_t VNC2M4_SOUND_COMMS = 246;
constexpr int32_t VNC2M4_SOUND_REPAIRED = 402;

constexpr int32_t VNC2M4_WATER_EMITTERS = 9;

// The sound cycles.
enum VNC2M4_CYCLE : int32_t {
  VNC2M4_CYCLE_CAMERA,
  VNC2M4_CYCLE_CAMERAMAN_KILLED,
  VNC2M4_CYCLE_COMPLAINT,
  VNC2M4_CYCLE_MALE_SCREAM,
  VNC2M4_CYCLE_FEMALE_SCREAM,
  VNC2M4_CYCLE_MALE_THANKS,
  VNC2M4_CYCLE_FEMALE_THANKS,
  VNC2M4_CYCLES,
};

// The effect word.
constexpr uint32_t VNC2M4_WATER_SHOWN = 0x1;
constexpr uint32_t VNC2M4_WATER_PARTICLES = 0x2;
constexpr uint32_t VNC2M4_WATER_FULL = 0x4;

struct VNC2M4_STATE : VNMISSION_HEAD {
  uint32_t dwEffects;     // VNC2M4_WATER_*
  uint32_t dwHandedOver;  // 1 << cameraman, 0x8 Ferrand: the platoon's now
  SPW_VECTOR vLanding;    // where the landing ship let the platoon out
  SPW_VECTOR vRZoneCentre;
  float fComplaintTime;
  uint32_t dwFerrand;  // unit ids, 0 none
  uint32_t adwCrew[C2M4_MAX_CAMERA_CREW];
  uint32_t nCrew;
  uint32_t nCrewKilled;
  VNPLATOON_UNIT* pFerrandSoldier;
  VNPLATOON_UNIT* apCrewSoldiers[C2M4_MAX_CAMERA_CREW];
  uint32_t dwRepairer;  // the engineer at work, 0 none
  uint32_t dwLastEngineerKilled;
  uint32_t dwAirstripHole;
  uint32_t nFarmsReached;
  uint32_t nFarmsReachedWaiting;
  VNC2M4_FARM aFarms[VNC2M4_FARMS];
  VNMISSCONT_SPINNER drum;
  SPW_DOBJECT* pWaterfall;
  int32_t nWaterfallType;
  SPW_COLOUR waterfallColour;  // its own, which the strength scales
  float fWaterStrength;
  uint32_t nCameraIcons;  // the camera icon slots taken
  uint32_t dwCamerasVisited;  // bit n-1
  uint32_t anCycles[VNC2M4_CYCLES];
  VNJET* pSmoke;
  const BSTAR_Node* pRZone;        // beside "RDoor": the platoon's
  const BSTAR_Node* pFerrandZone;  // beside "MDoor": Ferrand's landing
};

extern const VNTH_DEF C2M4_Dialogue_SS3[2];
extern const VNTH_DEF C2M4_Dialogue_SS8[3];

// Ferrand's comment stops before a dialogue.
void vnC2M4_SayDialogue(VNC2M4_STATE* s, const VNTH_DEF* dialogue);
// An effect at the named node's centre when there is one, else at the position (null: none);
// owned, the script hears its end. The channel, -1 none.
int32_t vnC2M4_PlaySound(VNC2M4_STATE* s, int32_t sound, const char* node, const SPW_VECTOR* at,
                         bool own);
// The objective of the phase, or the farms left.
void vnC2M4_ShowObjective(VNC2M4_STATE* s, int32_t objective);
void vnC2M4_FarmCountMessage(VNC2M4_STATE* s);
// The waterfall's texture slides down its level of detail's nodes (all but the first).
void vnC2M4_ScrollWaterfall(int32_t objectType, float delta);

extern const VNMISSION_ROW VNMISSION_C2M4;
