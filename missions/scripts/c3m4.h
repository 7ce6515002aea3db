#pragma once
// Mission C3M4: the consort battle. The strike team clears the plasma bugs, Colonel Tovar lands
// with engineers and soldiers who take posts, and Tovar starts a fight among the consorts in the
// arena: they fight in rounds on the battle nodes until one is left, which walks its bug path to
// the ramp; Tovar meets it there and a camera pan ends the mission. Tovar's death, or the last
// consort's once the battle has begun, loses it.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct VNPLATOON_UNIT;
struct VNTH_DEF;
struct VNUNIT;

// Steps (the step word); bits 0 and 1 are the frame's dialogue bits.
enum VNC3M4_STEP : uint32_t {
  SGF_C3M4_DIALOGUE_PLAYING = VNMISSION_STEP_TALKING,
  SGF_C3M4_DIALOGUE_ENDED = VNMISSION_STEP_TALK_END,
  SGF_C3M4_DROPSHIP_CLEAR = 0x4,
  SGF_C3M4_SS1_DIALOGUE = 0x8,
  SGF_C3M4_SS2_DIALOGUE = 0x10,
  SGF_C3M4_TOVAR_DROPSHIP = 0x20,
  SGF_C3M4_TOVAR_DISEMBARKED = 0x40,
  SGF_C3M4_DISEMBARK_ORDERS = 0x80,
  SGF_C3M4_SS5_DIALOGUE = 0x200,
  SGF_C3M4_SS3_DIALOGUE = 0x400,
  SGF_C3M4_BATTLE_BEGUN = 0x800,
  SGF_C3M4_BATTLE_RUNNING = 0x1000,
  SGF_C3M4_CONSORT_TO_RAMP = 0x2000,
  SGF_C3M4_CONSORT_AT_RAMP = 0x4000,
  SGF_C3M4_SPAWNING = 0x8000,
  SGF_C3M4_SS4_DIALOGUE = 0x10000,
  SGF_C3M4_CAMERA_PAN = 0x20000,
  SGF_C3M4_CONSORT_RESPAWN = 0x40000,
  SGF_C3M4_CONSORT_KILLED = 0x80000,
  SGF_C3M4_ZONE_LOCKED = 0x100000,
  SGF_C3M4_CLEARED_FOR_RETRIEVAL = 0x200000,
  SGF_C3M4_RETRIEVAL_START = 0x400000,
  SGF_C3M4_COMPLETED = 0x2000000,
};

// Objectives (the head's phase).
enum VNC3M4_PHASE : int32_t {
  VN_C3M4_BEGIN,
  VN_C3M4_PLASMA_BUGS,
  VN_C3M4_TOVAR,
  VN_C3M4_ARENA,
  VN_C3M4_PASS,
  VN_C3M4_PAN,
  VN_C3M4_ENDED,
};

// Sequence slots.
enum VNC3M4_SEQUENCE : int32_t {
  VNC3M4_SEQ_DROPSHIP,
  VNC3M4_SEQ_TOVAR,
  VNC3M4_SEQ_SS3,
  VNC3M4_SEQ_EXIT,
  VNC3M4_SEQUENCES,
};

// The head's icon and pointer slots.
constexpr int32_t VNC3M4_MARK_SS5 = 0;
constexpr int32_t VNC3M4_MARK_RAMP = 1;

// Lists and their limits.
constexpr int32_t C3M4_MAX_TOVAR_PASSENGERS = 8;
constexpr int32_t C3M4_MAX_SB16_SOLDIERS = 9;
constexpr int32_t C3M4_MAX_SB16_ENGINEERS = 7;
constexpr int32_t C3M4_MAX_ARENA_ICONS = 8;
constexpr int32_t VNC3M4_ICON_ARENA = VNC3M4_MARK_RAMP + 1;  // the head's, one per arena icon
static_assert(VNC3M4_ICON_ARENA + C3M4_MAX_ARENA_ICONS <= VNMISSION_ICONS);
constexpr int32_t C3M4_MAX_CONSORT_HOLES = 3;
constexpr int32_t C3M4_MAX_FIGHTING = 4;
constexpr int32_t C3M4_MAX_BATTLE_NODES = 8;
constexpr int32_t C3M4_MAX_PATROL_NODES = 10;
constexpr int32_t C3M4_MAX_REPAIR_NODES = 8;
constexpr int32_t C3M4_MAX_TURRET_NODES = 3;
constexpr int32_t C3M4_MAX_BOUNCE_NODES = 6;
constexpr int32_t C3M4_MAX_NODE_CONSORTS = 6;  // ids kept per battle node

// The kinds of named node, in the order of their lists.
enum VNC3M4_NODEKIND : int32_t {
  VNC3M4_BATTLE,
  VNC3M4_PATROL,
  VNC3M4_REPAIR,
  VNC3M4_TURRET,
  VNC3M4_BOUNCE,
  VNC3M4_NODEKINDS,
};
struct VNC3M4_NODELIST_DEF {
  const char* pszName;
  int32_t nMax;
  const char* pszLimit;  // the constant named in the trace
};
extern const VNC3M4_NODELIST_DEF VNC3M4_NODELISTS[VNC3M4_NODEKINDS];

// Consorts the battle brings in, by round.
constexpr int32_t VNC3M4_ROUNDS = 3;
extern const int32_t VNC3M4_ROUND_CONSORTS[VNC3M4_ROUNDS];
constexpr int32_t VNC3M4_BATTLE_LEAST = 6;     // fewer ready: the rest are spawned
constexpr int32_t VNC3M4_SPAWN_WHILE_BELOW = 9;

// Locale lines.
constexpr int32_t VNC3M4_LINE_OBJECTIVE = 850;
constexpr int32_t VNC3M4_LINE_BATTLE_OVER = 855;
constexpr int32_t VNC3M4_LINE_LEFT = 859;
constexpr int32_t VNC3M4_LINE_ARENA = 861;
constexpr int32_t VNC3M4_LINE_TOVAR_KILLED = 862;
constexpr int32_t VNC3M4_LINE_CONSORT_KILLED = 863;

constexpr uint32_t VNC3M4_SOUND_GROUP = 0x400000;

constexpr SPW_VECTOR VNC3M4_RAMP{1071.5f, 195.5f, 58.1f};
constexpr SPW_VECTOR VNC3M4_ARENA_CENTRE{620.0f, 628.6f, 0.0f};

struct VNC3M4_STATE : VNMISSION_HEAD {
  uint32_t dwHandedOver;  // bit 0: Tovar's soldier belongs to the strike team
  float fPatrolTime, fRepairTime, fBounceTime, fBattleTime, fRangeTime, fSpawnTime, fRespawnTime;
  int32_t nArenaIcons;
  uint32_t dwTovar;
  VNPLATOON_UNIT* pTovar;
  int32_t anPassengers[C3M4_MAX_TOVAR_PASSENGERS];  // unit ids, as the id list sends them
  int32_t nPassengers;
  uint32_t adwSoldiers[C3M4_MAX_SB16_SOLDIERS];
  int32_t nSoldiers;
  uint32_t adwEngineers[C3M4_MAX_SB16_ENGINEERS];
  int32_t nEngineers;
  int32_t nPlasmaBugs, nConsorts, nFighting, nRound;
  uint32_t dwVictor;
  uint32_t adwFighting[C3M4_MAX_FIGHTING];
  uint32_t adwConsortHoles[C3M4_MAX_CONSORT_HOLES];
  int32_t nConsortHoles;
  VNMISSION_BUGPLACE victorPlace;  // the victor as a halt left it, for a retry
  // Named nodes by kind, and who holds each post (0 free; the battle nodes hold none).
  BSTAR_Node* apNodes[VNC3M4_NODEKINDS][C3M4_MAX_PATROL_NODES];
  uint32_t adwHeld[VNC3M4_NODEKINDS][C3M4_MAX_PATROL_NODES];
  int32_t anNodes[VNC3M4_NODEKINDS];
  uint32_t dwNodeOverflow;  // 1 << kind once its limit was traced
  int32_t anBattleConsorts[C3M4_MAX_BATTLE_NODES];
  uint32_t adwBattleConsorts[C3M4_MAX_BATTLE_NODES][C3M4_MAX_NODE_CONSORTS];
  SPW_VECTOR avRepairDir[C3M4_MAX_REPAIR_NODES];
  const BSTAR_Node* pRZone;
};

extern const VNTH_DEF C3M4_Dialogue_SS2[2];
extern const VNTH_DEF C3M4_Dialogue_SS4[2];
extern const VNTH_DEF C3M4_Dialogue_SS5[2];

// Node lists: the network's nodes of each kind's name, past a kind's limit ignored after one
// trace; then each repair node's facing towards its "RepDir" neighbour.
void vnC3M4_FindUserNodes(VNC3M4_STATE* s);
// Records the consort at the battle node; false when the node's ids are full (traced).
bool vnC3M4_RecordAtBattleNode(VNC3M4_STATE* s, int32_t node, uint32_t consort);
// The consort battle's start, and a consort's death before the victor reached the ramp.
void vnC3M4_StartBattle(VNC3M4_STATE* s);
void vnC3M4_ConsortKilled(VNC3M4_STATE* s, uint32_t consort);
// A hole's bug: a consort is counted (the consort holes' and the other holes' callbacks).
void vnC3M4_ConsortCreatedCallback(VNUNIT* hole, int32_t wave, VNUNIT* bug);
void vnC3M4_HoleBugCallback(VNUNIT* hole, int32_t wave, VNUNIT* bug);

extern const VNMISSION_ROW VNMISSION_C3M4;
