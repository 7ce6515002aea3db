#pragma once
// Mission C3M2: three islands joined by teleporter pads. Each island has a temple with a gong and
// a Cortex that keeps it supplied: while it lives, every bug killed near its temple comes back as
// two. Ringing the three gongs opens the three gong pads; the mission is won once every bug and
// egg cluster is dead and the retrieval boat has taken the strike team off.
#include <cstdint>
#include <span>
#include <string>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "effects/setpieces/effectsprite.h"
#include "missions/scripts/frame.h"
#include "shell/ownlines.h"
#include "world/platoon/platman.h"

struct BSTAR_Node;
struct SPW_SPRITESET;
struct VNTELEPORTER_LEFT;

// States, one after another; a gong detours through its RING state for two seconds.
enum VN_C3M2_STATE : int32_t {
  VN_C3M2_STATE_BEGIN,
  VN_C3M2_STATE_WAIT_DEPLOYMENT,
  VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD,
  VN_C3M2_STATE_RING_GONG_1,
  VN_C3M2_STATE_RING_GONG_2,
  VN_C3M2_STATE_RING_GONG_3,
  VN_C3M2_STATE_WAIT_RETRIEVAL_LAND,
  VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE,
  VN_C3M2_STATE_WAIT_RETRIEVAL_GONE,
  VN_C3M2_STATE_NUMSTATES,  // won
};

// The flag word.
constexpr uint32_t VNC3M2_F_TIMER = 0x1;  // cleared by every state change
constexpr uint32_t VNC3M2_F_DEPLOYED = 0x2;
constexpr uint32_t VNC3M2_F_GONG_1 = 0x4;
constexpr uint32_t VNC3M2_F_GONG_2 = 0x8;
constexpr uint32_t VNC3M2_F_GONG_3 = 0x10;
constexpr uint32_t VNC3M2_F_ALL_BUGS_DEAD = 0x20;
constexpr uint32_t VNC3M2_F_RETRIEVAL_CALLED = 0x40;
constexpr uint32_t VNC3M2_F_BOAT_LANDED = 0x200;
constexpr uint32_t VNC3M2_F_ALL_INSIDE = 0x400;
constexpr uint32_t VNC3M2_F_BOAT_GONE = 0x800;

// The step word: the boat's arrival, so that one call makes one boat.
constexpr uint32_t SGF_C3M2_BOAT_LANDED = 0x4;

// Sequence slots.
enum VNC3M2_SEQUENCE : int32_t {
  VNC3M2_SEQ_DROPSHIP,
  VNC3M2_SEQ_RET_IN,
  VNC3M2_SEQ_RET_OUT,
  VNC3M2_SEQUENCES,
};

constexpr int32_t VNC3M2_ISLANDS = 3;
constexpr int32_t VNC3M2_PADS = 12;
constexpr int32_t VNC3M2_MARKERS = 10;
constexpr int32_t VNC3M2_SPAWN_STACK = 100;
constexpr uint32_t VNC3M2_SPAWN_LIMIT = 99;  // no push at or above
constexpr int32_t VNC3M2_GONG_PADS[VNC3M2_ISLANDS] = {4, 7, 10};
constexpr char VNC3M2_MARKER_ITEM[] = "Strange Asthetic Th";
// The HUD's lines: the orders at the landing, what is left to do, the islands clear.
constexpr int32_t VNC3M2_LINE_DEPLOYED = 833;
constexpr int32_t VNC3M2_LINE_ALL_DEAD = 834;
// The islands' clear line covers the message line this long: the retrieval zone's own line,
// set as the zone closes, would replace it before it was drawn.
constexpr float VNC3M2_ALL_DEAD_LINE_SECONDS = 6.0f;
// What is left: bit n a gong not yet rung, bit 3 + n an island with a bug that counts.
constexpr uint32_t VNC3M2_LEFT_GONG_1 = 0x1, VNC3M2_LEFT_GONGS = 0x7;
constexpr uint32_t VNC3M2_LEFT_ISLAND_1 = 0x8, VNC3M2_LEFT_ISLANDS = 0x38;
// The map pointers on the temples whose gongs are still to ring, from this slot on (slot 0 is
// the retrieval zone's); then those that follow the living Cortexes, one an island, so that the
// big map tells a Cortex from the bugs about it.
constexpr int32_t VNC3M2_GONG_POINTER = 1;
constexpr int32_t VNC3M2_CORTEX_POINTER = VNC3M2_GONG_POINTER + VNC3M2_ISLANDS;
// The notices of what is left and of the soldiers a pad left behind or the boat waits for are
// own lines (VNC3M2_LINE_*, shell/ownlines.h).
// Once some of the team is aboard, the boat names those still out when none has come in for
// this long: while the team walks in, the line would change at every soldier.
constexpr float VNC3M2_WAIT_LINE_SECONDS = 3.0f;

// The 32-bit pieces of the state are fixed-width; pointers are the process's own.
struct VNC3M2_STATE : VNMISSION_HEAD {
  uint32_t dwFlags;
  float fGongTime;
  const BSTAR_Node* pRZone;
  int32_t nLiveTeam;
  uint32_t adwPads[VNC3M2_PADS];      // pad identities by index, 0 none
  uint32_t adwPadUnits[VNC3M2_PADS];  // the teleporter behind each
  int32_t anCortex[VNC3M2_ISLANDS];   // unit ids, -1 once dead
  int32_t nCortexes;
  SPW_SPRITESET* pMarkerSet;
  int32_t abMarkers[VNC3M2_MARKERS];
  SPW_VECTOR avPadSpots[VNC3M2_MARKERS];  // "TP1" to "TP10" on the ground
  VNEFFECTSPRITE glow;
  SGE_TASK* pFlyBy;
  float fFlyByTime, fFlyByInterval;
  int32_t nSpawnIsland;
  int32_t bSpawnPending;
  int32_t anSpawnStack[VNC3M2_SPAWN_STACK];
  uint32_t dwSpawnCount;
  float fSpawnTime, fSpawnInterval;
  uint32_t dwBugHole;
  // The temples, by which each bug's island is the nearest's; a missing one takes none.
  SPW_VECTOR avTemples[VNC3M2_ISLANDS];
  int32_t abTemples[VNC3M2_ISLANDS];
  uint32_t dwLeft;   // what the HUD last said was left
  char szLeft[128];  // its line
  // The retrieval: the team out when the boat landed; who stood out at the last look, for how
  // long, and whether the HUD named them.
  int32_t nTeamAtBoat;
  int32_t nWaited;
  uint32_t adwWaited[VNPLATOON_FIELDED];
  float fWaitedTime;
  int32_t bWaitedNamed;
};

extern const char* const VNC3M2_STATE_NAMES[VN_C3M2_STATE_NUMSTATES + 1];

// Goes to the state with its trace line, clears the timer flag and runs the state at once.
void vnC3M2_SetState(VNC3M2_STATE* s, int32_t state);
void vnC3M2_UpdateState(VNC3M2_STATE* s);
// A kill (2332) by unit id and type: a dead Cortex is forgotten; near a temple, two of its type
// are pushed for that island while the stack has room.
void vnC3M2_BugKilled(VNC3M2_STATE* s, int32_t id, int32_t type);
// The type that a stack entry spawns as: rhinos, Cortexes and workers come back as bombers.
int32_t vnC3M2_SpawnType(int32_t type);
// Flag 0x20 once no bug that counts is left: chameleons and hoppers do not, egg clusters do.
void vnC3M2_CheckAllBugsDead(VNC3M2_STATE* s);
// What is left to do (VNC3M2_LEFT_*): the gongs not rung, the islands with a bug that counts.
uint32_t vnC3M2_WhatIsLeft(const VNC3M2_STATE* s);
// While the bugs are fought, a change in what is left shows on the HUD: the gongs still to ring
// and the islands still to clear, by number.
void vnC3M2_ShowWhatIsLeft(VNC3M2_STATE* s);
// The pad table of every teleporter, the Cortexes and the bug hole of the computer player.
void vnC3M2_FindSpecialUnits(VNC3M2_STATE* s);
// The notice of that line naming the soldiers, each with the island he stands on, into out
// (nothing when none is named); how many of the ids were units to name.
int32_t vnC3M2_NameSoldiers(const VNC3M2_STATE* s, int32_t line, std::span<const uint32_t> ids,
                            std::string* out);
// A pad left soldiers behind: the HUD names them and where they stand, over the message line for
// a while.
void vnC3M2_LeftBehind(const VNC3M2_STATE* s, const VNTELEPORTER_LEFT* left);
// While the boat waits for the team, those out once some are aboard, named when they have stood
// so for VNC3M2_WAIT_LINE_SECONDS.
void vnC3M2_NameTheWaited(VNC3M2_STATE* s, float delta);
// The gong pads on (once the three gongs rang) or off.
void vnC3M2_EnableTeleporters(VNC3M2_STATE* s);
void vnC3M2_DisableTeleporters(VNC3M2_STATE* s);

extern const VNMISSION_ROW VNMISSION_C3M2;
