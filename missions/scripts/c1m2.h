#pragma once
// The first campaign's first landing: the platoon comes down by drop ship, finds two groups of
// three wounded troopers who join it once it reaches them, destroys every bug hole of the map,
// calls the retrieval and is won twelve seconds after the boat has come in. Fly-by planes,
// plasma bolts and distant explosions keep the battlefield busy meanwhile.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "missions/control/sequences/sequences.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_FEATUREINST;
struct VNPLATOON_UNIT;

// Steps (the step word); bits 0 and 1 are the frame's talking bits.
enum VNC1M2_STEP : uint32_t {
  SGF_C1M2_LANDING_SOUND = 0x4,
  SGF_C1M2_DROPSHIP_DONE = 0x8,
  SGF_C1M2_SS2 = 0x10,
  SGF_C1M2_GROUP_B_SOUND = 0x20,
  SGF_C1M2_SS2A = 0x40,
  SGF_C1M2_SS3 = 0x80,
  SGF_C1M2_SS4 = 0x100,
  SGF_C1M2_HOLES_DONE = 0x200,
  SGF_C1M2_RETRIEVAL_DONE = 0x400,
  SGF_C1M2_GROUP_B_SENT = 0x800,
  SGF_C1M2_GROUP_C_SENT = 0x1000,
  SGF_C1M2_WON = 0x2000,
};

// Phases.
enum VNC1M2_PHASE : int32_t {
  VN_C1M2_LANDING,
  VN_C1M2_LANDED,
  VN_C1M2_GROUP_B,
  VN_C1M2_GROUP_C,
  VN_C1M2_GROUND,
  VN_C1M2_RETRIEVED,
};

// Locale lines of the HUD.
constexpr int32_t VNC1M2_LINE_HOLES_DONE = 656;
constexpr int32_t VNC1M2_LINE_ONE_HOLE = 657;
constexpr int32_t VNC1M2_LINE_HOLES = 658;      // "%s %d %s" with the count and the next line
constexpr int32_t VNC1M2_LINE_HOLES_LEFT = 659;
constexpr int32_t VNC1M2_LINE_RETRIEVE = 660;
constexpr float VNC1M2_RETRIEVE_LINE_SECONDS = 6.0f;  // over the message line

// Seconds from the boat's arrival to the win.
constexpr float VNC1M2_WIN_DELAY = 12.0f;

// The three sequences the script plays.
enum VNC1M2_SEQUENCE : int32_t {
  VNC1M2_SSE_DROPSHIP,
  VNC1M2_SSE_SS2B,
  VNC1M2_SSE_RETRIEVAL,
  VNC1M2_SEQUENCES,
};
extern const char* const VNC1M2_SSE_FILES[VNC1M2_SEQUENCES];

// Trigger areas and the places of the wounded.
constexpr char VNC1M2_GROUP_B_NODE[] = "SS2B";
constexpr char VNC1M2_GROUP_C_NODE[] = "SS2C";
// Scene items shown as the mission goes: the first by the "ss2B" sequence's report, the second
// when the boat has come in. Item names are cut to 19 letters.
constexpr char VNC1M2_STRANGE_ITEM[] = "Strange Asthetic Th";
constexpr char VNC1M2_DAM_ITEM[] = "c1m2DamRet2";

constexpr int32_t VNC1M2_GROUP = 3;  // wounded troopers a group

// Sound channel slots of the head.
constexpr int32_t VNC1M2_CH_LANDED = 0;  // the landed ship's sound, heard under the first words

struct VNC1M2_STATE : VNMISSION_HEAD {
  float fMissionClock;
  int32_t nBugHoles;  // may go below 0: more fell than were counted
  char szHudText[128];
  const BSTAR_Node* pRZone;
  int32_t bSequenceRunning;
  SPW_FEATUREINST* pStrange;
  SPW_FEATUREINST* pDamRet;
  float fFlyByClock, fFlyByDelay;
  SGE_TASK* pFlyBy;
  uint32_t adwGroupB[VNC1M2_GROUP], adwGroupC[VNC1M2_GROUP];
  VNPLATOON_UNIT* apGroupB[VNC1M2_GROUP];
  VNPLATOON_UNIT* apGroupC[VNC1M2_GROUP];
  float fGroupClock;
  int32_t nAmbientChannel;  // the last random battle sound's, -1 none
  float fEffectClock, fEffectDelay;
  SGE_TASK* pEffect;
};

extern const VNMISSION_ROW VNMISSION_C1M2;
