#pragma once
// The Cortex class (Cortex and Graven bugs): the large psychic bug that commands the swarm. It
// barely moves, strikes with two psychic attacks paid from its energy, keeps chariots in a zone
// about itself, weighs the enemy's soldiers as threat clusters, sends swarms recruited from the
// bug-hole zones it leads at the strongest, turns missiles aimed at it, and on death sends its
// bugs home.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/bugclass.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"
#include "world/unitman/unitclass.h"

struct VNPATROLZONE;

// The animations, in the order of the name list.
enum VNCORTEX_ANIM : int32_t {
  VNCORTEX_WALK,
  VNCORTEX_WOUNDED,
  VNCORTEX_DEATH1,
  VNCORTEX_PICKEDUP,
  VNCORTEX_CARRIED,
  VNCORTEX_PUTDOWN,
  VNCORTEX_STATIONARY,
  VNCORTEX_COMMUNICATE,
  VNCORTEX_AGGRESSIVEWALK,
  VNCORTEX_DEATH2,
  VNCORTEX_PSYATTACK,
  VNCORTEX_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNCORTEX_ANIM_NAMES[VNCORTEX_ANIMS] = {
    "walk",       "wounded",     "death1",         "pickedup", "carried",  "putdown",
    "stationary", "communicate", "aggressivewalk", "death2",   "psyattack"};

constexpr const char* VNCORTEX_MODEL = "Export/Pows/Cortex.pow";
constexpr const char* VNCORTEX_GRAVEN_MODEL = "Export/Pows/mutantgraven.pow";
constexpr const char* VNCORTEX_CAPTURED_MODEL = "Export/Pows/capturedCortex.pow";

// The class's messages.
constexpr int32_t SGM_CORTEX_MARK_RECORD = 865;  // p2 a record whose eighth word becomes 1
constexpr int32_t SGM_CORTEX_CAPTURED = 867;
// To a unit the second attack seized: 631 (seconds, the Cortex's id) and, while it is held,
// 1045 (non-zero while still seized). To a missile aimed at it: 1062 (0, its position).
constexpr int32_t SGM_CORTEX_SEIZE = 631;
constexpr int32_t SGM_CORTEX_STILL_SEIZED = 1045;
constexpr int32_t SGM_CORTEX_TURN_MISSILE = 1062;

// `flags`.
constexpr uint32_t VNBUG_CORTEX_F_CAPTURED = 0x10;
constexpr uint32_t VNBUG_CORTEX_F_MOVED = 0x20;         // since the last 10 s timer
constexpr uint32_t VNBUG_CORTEX_F_ZONE_ALERTED = 0x40;  // its own zone was alerted
constexpr uint32_t VNBUG_CORTEX_F_WAVE_ERUPTED = 0x80;  // its holes' wave was told to erupt
// The AI flag bit that the psychic modes set for the second attack and clear for the first.
constexpr uint32_t VNCORTEX_AI_F_SECOND_ATTACK = 0x04;

constexpr int32_t VNCORTEX_MAX_ZONES = 20;
constexpr int32_t VNCORTEX_CHARIOTS = 10;  // its own zone's capacity
constexpr float VNCORTEX_ZONE_RADIUS = 20.0f;
constexpr int32_t VNCORTEX_SWARM_SIZE = 6;
constexpr uint32_t VNCORTEX_TIMER_MS = 10000;

// A cluster of enemy soldiers.
struct VNCORTEX_THREAT {
  SGE_DLLNODE link;
  int32_t count;  // units merged
  SPW_VECTOR centre;
  float weight;
};

enum VNCORTEX_SWARM_STATE : int32_t { VNCORTEX_SWARM_GATHERING, VNCORTEX_SWARM_SENT };
struct VNCORTEX_SWARM {
  SGE_DLLNODE link;
  int32_t state;
  VNPATROLZONE* zone;
};

struct VNBUG_CORTEX {
  VNBUG_AI ai;
  int32_t anims[VNCORTEX_ANIMS];
  int32_t animState;        // the running animation's position in the name list, or VNCORTEX_ANIMS
  SGE_DLLNODE threats;      // VNCORTEX_THREAT
  SGE_DLLNODE freeThreats;  // VNCORTEX_THREAT, kept for the next assessment
  VNCORTEX_THREAT* bestThreat;
  VNPATROLZONE* ownZone;                    // its chariots
  VNPATROLZONE* zones[VNCORTEX_MAX_ZONES];  // the bug-hole zones it leads
  int32_t zoneCount;
  SGE_TIMER* timer;    // 10 s
  SGE_DLLNODE swarms;  // VNCORTEX_SWARM
  int32_t maxEnergy;
  int32_t energy;
  uint32_t flags;
  // Units that attacked it lately and when they were last reported (the frame clock's
  // milliseconds, which count alike whenever the game started); 0 a free slot.
  uint32_t attackers[VNBUG_ATTACKER_SLOTS];
  uint32_t attackMs[VNBUG_ATTACKER_SLOTS];
  float attackCost[2];   // energy each psychic attack takes
  uint32_t victimId;     // seized by the second attack; 0 none
  int32_t bugHoleGroup;  // the wave of bug holes the Cortex watches and calls up; 0 none
  int32_t channel;       // its looping sound, -1 none
  float speeds[2];       // the last two
};

SGE_RESULT vnCortexBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNCORTEX_CLASSROW{VNTT_BUG_CORTEX, vnCortexBug_Handler,
                                                   sizeof(VNBUG_CORTEX), "Cortex"};

// The Cortex record of a Cortex or Graven bug; null for any other bug.
VNBUG_CORTEX* vnBug_Cortex(const VNBUG_AI* ai);

// Whether any slot of the Cortex's attacker table holds a unit; 0 for any other bug.
int32_t vnBug_HasVictims(const VNBUG_AI* ai);
// The victim of the Cortex's psychic attack among the soldiers in its attacker table: living,
// not possessed, of the two plain soldier types, the most engaged, and of those the ones that
// carry the most feared weapon (flamers, then missiles, then nukes) or none; the first of them in
// slot order. Null when none qualifies.
VNUNIT* vnBug_ChooseVictim(const VNBUG_AI* ai);
// The chosen victim becomes the target of the second psychic attack.
void vnBug_TargetVictim(VNBUG_AI* ai);

// The pieces of the class handler (cortex*.cpp).
// Sends to the unit's controller; 0 for a unit that is gone or has none.
SGE_RESULT vnCortex_Tell(uint32_t unitId, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
// A report of an attacker (866): its slot's time is now, else the first free slot takes it.
void vnCortex_ReportAttacker(VNBUG_CORTEX* c, uint32_t unitId);
// Zones it leads (868, 869): 1, or 0 when full or not registered.
int32_t vnCortex_RegisterZone(VNBUG_CORTEX* c, VNPATROLZONE* zone);
int32_t vnCortex_UnregisterZone(VNBUG_CORTEX* c, VNPATROLZONE* zone);
// Every zone of the player's bug holes attaches itself to its nearest Cortex.
void vnCortex_RelinkHoleZones(VNBUG_CORTEX* c);
// The nearest bug hole of its player that is open; 0 none.
uint32_t vnCortex_NearestOpenHole(const VNBUG_CORTEX* c);
// Its own zone, and chariots into it: at creation up to its capacity, per frame while the zone
// lacks any and a hole is open; both stop at the first chariot that cannot be made or join.
int32_t vnCortex_CreateOwnZone(VNBUG_CORTEX* c);
void vnCortex_CreateChariots(VNBUG_CORTEX* c);
void vnCortex_Reinforce(VNBUG_CORTEX* c);
void vnCortex_UpdateOwnZone(VNBUG_CORTEX* c);
void vnCortex_HandOverZone(VNBUG_CORTEX* c);
// Its own zone's members, its swarms and its side's creatures are told that it died.
void vnCortex_DeathOrders(VNBUG_CORTEX* c);
void vnCortex_TurnMissiles(VNBUG_CORTEX* c);
// Threat clusters: rebuilt on the timer, the best taken as the swarms' goal.
void vnCortex_AssessThreats(VNBUG_CORTEX* c);
// Swarms: started once its own zone is alerted and a threat is known, stepped each frame.
void vnCortex_StartSwarm(VNBUG_CORTEX* c);
void vnCortex_StepSwarms(VNBUG_CORTEX* c);
// Frees the threat nodes, the swarms and their zones.
void vnCortex_FreeThreats(VNBUG_CORTEX* c);
void vnCortex_FreeSwarms(VNBUG_CORTEX* c);
// The psychic strike (539, attack 1 or 2) and the victim check of each frame.
void vnCortex_Strike(VNBUG_CORTEX* c, int32_t attack);
void vnCortex_CheckVictim(VNBUG_CORTEX* c);
