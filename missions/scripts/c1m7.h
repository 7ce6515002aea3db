#pragma once
// Mission C1M7: the Cortex hauled on ropes. The platoon lands, answers Ensign Marenko's and
// Sergeant Vollo's calls, rescues Marenko at "SS6", clears the spit bugs about Vollo's squad,
// which then hauls a captured Cortex towards the exit (the haulers fading out near the edge),
// lights flares for the boat and leaves with four escorts. Only Marenko's death loses.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct SPW_LIGHT;
struct SPW_SPRITE;
struct SPW_SPRITESET;
struct VNFX_ATTACHNODE;
struct VNPLATOON_UNIT;

// Steps; bits 0 and 1 are the frame's talking bits.
enum VNC1M7_STEP : uint32_t {
  SGF_C1M7_SS1 = 0x4,
  SGF_C1M7_SS2 = 0x8,
  SGF_C1M7_CRASH = 0x10,
  SGF_C1M7_SS4 = 0x20,
  SGF_C1M7_WAVE_1 = 0x40,
  SGF_C1M7_WAVE_2 = 0x80,
  SGF_C1M7_SS5 = 0x100,
  SGF_C1M7_SS6 = 0x200,
  SGF_C1M7_SS7 = 0x400,
  SGF_C1M7_SS7B = 0x800,
  SGF_C1M7_SS8 = 0x1000,
  SGF_C1M7_BEACON_OFF = 0x2000,
  SGF_C1M7_SPITTERS_CLEAR = 0x4000,
  SGF_C1M7_HAUL = 0x8000,
  SGF_C1M7_VOLLO_OUT = 0x10000,
  SGF_C1M7_SHOT_2 = 0x20000,
  SGF_C1M7_SHOTS_DONE = 0x40000,
  SGF_C1M7_FLARES = 0x80000,
  SGF_C1M7_CLEARED = 0x100000,
  SGF_C1M7_SS9 = 0x200000,
  SGF_C1M7_BOAT_LANDED = 0x800000,
  SGF_C1M7_ESCORTS_IN = 0x1000000,
  SGF_C1M7_BOARD = 0x2000000,
  SGF_C1M7_ESCORTS_DONE = 0x4000000,
  SGF_C1M7_WON = 0x8000000,
  SGF_C1M7_OPENING_SHOT = 0x10000000,
  SGF_C1M7_OPENING_DONE = 0x20000000,
  SGF_C1M7_VOLLO_EDGE = 0x40000000,
};

// Phases.
enum VNC1M7_PHASE : int32_t {
  VN_C1M7_BEGIN,
  VN_C1M7_OPENING,
  VN_C1M7_REPORTS,
  VN_C1M7_SQUAD,
  VN_C1M7_UNUSED,
  VN_C1M7_RETRIEVAL,
  VN_C1M7_ESCORTS,
  VN_C1M7_ENDED,
};

// Sequences.
enum VNC1M7_SEQUENCE : int32_t {
  VNC1M7_SEQ_INIT,  // loaded, never started
  VNC1M7_SEQ_SS5,
  VNC1M7_SEQ_SS6,
  VNC1M7_SEQUENCES,
};

// The squad, the escorts and the flares.
constexpr int32_t VNC1M7_TROOPS = 5;
constexpr int32_t VNC1M7_ESCORTS = 4;
constexpr int32_t VNC1M7_FLARES = 4;
constexpr int32_t VNC1M7_HAULER_TROOP = 1;  // Troop2: the Cortex follows him

// Head slots.
constexpr int32_t VNC1M7_CH_BEACON = 0;
constexpr int32_t VNC1M7_ICON_SS6 = 0, VNC1M7_ICON_RZONE = 1;
constexpr int32_t VNC1M7_POINTER_SS6 = 0, VNC1M7_POINTER_SQUAD = 1;

// Locale lines: the objective of the phase after 711, the failure.
constexpr int32_t VNC1M7_LINE_OBJECTIVE = 711;
constexpr int32_t VNC1M7_LINE_FAILED = 720;

// The haul's exit: the haulers slow and fade over the last 15 units before y 1260, the Cortex
// over the last 17 before y 1258.
constexpr float VNC1M7_HAUL_EXIT_Y = 1260.0f, VNC1M7_HAUL_FADE_SPAN = 15.0f;
constexpr float VNC1M7_CORTEX_EXIT_Y = 1258.0f, VNC1M7_CORTEX_FADE_SPAN = 17.0f;

// The ropes and the flares' glow.
constexpr char VNC1M7_ROPE_TEXTURE[] = "sprites/effects/rope.ppm";
constexpr char VNC1M7_GLOW_TEXTURE[] = "sprites/effects/fx_01.ppm";
constexpr uint32_t VNC1M7_GLOW_SET = 1640;
constexpr float VNC1M7_ROPE_WIDTH = 0.05f;
constexpr float VNC1M7_ROPE_REPEATS = 16.0f;  // the texture's turns along a rope
constexpr uint32_t VNC1M7_ROPE_GREY = 200;

struct VNC1M7_STATE : VNMISSION_HEAD {
  uint32_t dwHandedOver;  // bit 1: Marenko's record belongs to the platoon
  SPW_VECTOR vRZoneCentre;
  float fCameraTime, fFlightTime, fFlickerTime, fHaulTime, fSpitterTime;
  uint32_t dwWall, dwMarenko, dwVollo;
  uint32_t adwTroops[VNC1M7_TROOPS];
  uint32_t adwEscorts[VNC1M7_ESCORTS];
  int32_t nEscorts, nEscortsRetrieved;
  VNPLATOON_UNIT* pMarenko;
  int32_t nSpitters;  // spit bugs the last scan met
  SPW_LIGHT* apFlareLights[VNC1M7_FLARES];
  float afFlareRadius[VNC1M7_FLARES];
  SPW_DOBJECT* apFlares[VNC1M7_FLARES];
  SPW_DOBJECT* pCortex;
  float fLastHaulerY;
  float afRopeAlpha[VNC1M7_TROOPS];
  float fCortexFade;
  const BSTAR_Node* pRZone;
  BSTAR_Node* apFlareNodes[2];
  VNFX_ATTACHNODE* pAttach;  // brings the script SGM_TASK_DRAW each frame: the ropes
  int32_t nRopeTexture;      // 0 when the file is missing: no ropes
  SPW_SPRITESET* pGlowSet;   // null when the texture is missing: no glow
  SPW_SPRITE* apGlows[VNC1M7_FLARES];
};

// The haulers' speed factor at that y, which is also the rope's alpha: true near the exit.
bool vnC1M7_HaulFactor(float y, float* factor);
// The Cortex's fade at that y: true near the exit.
bool vnC1M7_CortexFade(float y, float* fade);
// A flare's glow at that light radius: its size from r (0 to 1) and its alpha, 0 to 255.
// The rope's four corners from a to b, width across the view direction, the first two at a;
// false for a rope of no length.
bool vnC1M7_RopeCorners(const SPW_VECTOR& a, const SPW_VECTOR& b, const SPW_VECTOR& view,
                        SPW_VECTOR (&corners)[4]);
// Flares first to last: object, light and their radii.
void vnC1M7_CreateFlares(VNC1M7_STATE* s, int32_t first, int32_t last);
// Every link of every node named "Wall" enabled or not.
void vnC1M7_SetWallLinks(int32_t enable);
// The spit bugs about the squad: how many the scan met (0: clear); those close to the squad are
// sent at it while the spitters attack.
int32_t vnC1M7_ScanSpitters(VNC1M7_STATE* s);

extern const VNMISSION_ROW VNMISSION_C1M7;
