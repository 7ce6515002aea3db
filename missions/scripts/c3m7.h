#pragma once
// Mission C3M7: six nova bombs in the queen's lair. The platoon carries the bombs to six marked
// sites and sets them off there against a 60-minute timer, then leaves through the teleport gate
// in the retrieval zone. Six Cortex watchers wake the bug holes of their groups when a soldier
// comes near. Lost when fewer bombs are left in hand than sites to bomb, or when the time runs out.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct SPW_FEATUREINST;

extern const VNMISSION_ROW VNMISSION_C3M7;

constexpr int32_t VN_C3M7_OPENING = 1, VN_C3M7_PLAY = 2, VN_C3M7_ENDED = 6;
// What the platoon is doing: after the opening, after "SS3", every site bombed (retrieval).
constexpr int32_t VN_C3M7_MODE_OPEN = 0, VN_C3M7_MODE_LAIR = 1, VN_C3M7_MODE_RETRIEVAL = 2;

constexpr int32_t VNC3M7_SITES = 6;
constexpr int32_t VNC3M7_HOLES = 3;  // of a watcher's group
constexpr float VNC3M7_SITE_REACH = 50.0f;    // a bomb this near a site bombs it
constexpr float VNC3M7_WATCH_SPOT = 50.0f;    // a Cortex this near a watch spot watches it
constexpr float VNC3M7_WATCH_REACH = 100.0f;  // a soldier this near a watcher wakes its group
constexpr float VNC3M7_WAKE_COOL_DOWN = 45.0f;
constexpr float VNC3M7_TIMER = 3600.0f, VNC3M7_RETRY_TIMER = 720.0f;
constexpr uint32_t VNC3M7_TIMER_COLOUR = 0xFF289CFF;
// The sounds the mission loads and frees: its group and the blast at a time-out.
constexpr uint32_t VNC3M7_SOUND_GROUP = 0x2100000;
constexpr int32_t VNC3M7_BLAST_SOUND = 693;

// Sequence slots.
constexpr int32_t VNC3M7_SEQ_INIT = 0, VNC3M7_SEQ_INTRO = 1, VNC3M7_SEQ_SS3 = 3;
constexpr int32_t VNC3M7_SEQUENCES = 6;

// Locale lines.
constexpr int32_t VNC3M7_LINE_PLAY = 885, VNC3M7_LINE_SS3 = 886, VNC3M7_LINE_ALL_BOMBED = 887;
constexpr int32_t VNC3M7_LINE_SITES = 888, VNC3M7_LINE_SITES_LEFT = 889, VNC3M7_LINE_ONE_LEFT = 890;
constexpr int32_t VNC3M7_LINE_BOMBS_SHORT = 891, VNC3M7_LINE_TIME = 892;

// Steps.
enum VNC3M7_STEP : uint32_t {
  SGF_C3M7_SS2 = 0x4,
  SGF_C3M7_SS3 = 0x8,
  SGF_C3M7_ALL_BOMBED = 0x10,
  SGF_C3M7_FAKET = 0x20,
  SGF_C3M7_TIME_OUT = 0x40,
  SGF_C3M7_WON = 0x80,
};

// The head's slots: site i's icon and pointer are slot VNC3M7_MARK_SITE + i of each; then the
// false target's pointer.
constexpr int32_t VNC3M7_MARK_SITE = 0;
constexpr int32_t VNC3M7_POINTER_FAKET = VNC3M7_MARK_SITE + VNC3M7_SITES;
static_assert(VNC3M7_POINTER_FAKET < VNMISSION_POINTERS);

extern const SPW_VECTOR VNC3M7_SITE_AT[VNC3M7_SITES];
extern const SPW_VECTOR VNC3M7_WATCH_AT[VNC3M7_SITES];

struct VNC3M7_STATE : VNMISSION_HEAD {
  int32_t nMode, nSavedMode;
  int32_t bSequencePlaying;  // from a sequence's start until any sequence ends
  int32_t abSiteBombed[VNC3M7_SITES];
  int32_t nSitesLeft, nBombsInHand;
  uint32_t dwRestore;  // the soldier a retry brings back
  uint32_t dwLastRetrieved;
  int32_t nLiveTeam;
  BSTAR_Node* pRZone;
  SPW_DOBJECT* pGate;
  SPW_FEATUREINST* pGateItem;
  SPW_DOBJECT* pQueen;
  int32_t anQueenAnims[3];  // "Breathe", "wakeup", "alertloop"
  int32_t bQueenWaking;
  SPW_VECTOR vQueen;
  float fQueenSound, fQueenInterval;
  float fWake;  // seconds since a group woke
  uint32_t adwWatchers[VNC3M7_SITES];  // 0 none
  uint32_t adwHoles[VNC3M7_SITES][VNC3M7_HOLES];
  int32_t anHoles[VNC3M7_SITES];  // how many of each group were found
  char szHud[96];
};

// The site a blast at that point bombs: the first not yet bombed within the reach, or -1.
int32_t vnC3M7_SiteAt(const VNC3M7_STATE* s, const SPW_VECTOR& at);
// Nova bombs in the equipment of the human player's units.
int32_t vnC3M7_CountBombs();
// The sites left on the HUD, the count between its two lines, whatever the count.
void vnC3M7_ShowSitesLeft(VNC3M7_STATE* s);
