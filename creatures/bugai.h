#pragma once
// The bug AI record at the front of every bug class instance, and the bug message protocol that
// bug holes, zones, scripts and other bugs steer bugs with.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct VNUNIT;
struct VNUNIT_GROUP;
struct VNPATROLZONE;
struct VNAMBUSHZONE;

// The bug protocol.
constexpr int32_t SGM_BUG_APPLY_TEXT = 300;  // p1 the VNPLACE_COMMANDBLOCK of the bug text file
constexpr int32_t SGM_BUG_FIRE_TRIGGER = 821;  // p1 the trigger type
constexpr int32_t SGM_BUG_JOIN_PATROL_ZONE = 823;  // p1 zone, p2 1: by the zone's join rule
constexpr int32_t SGM_BUG_LEAVE_PATROL_ZONE = 824;
constexpr int32_t SGM_BUG_ZONE_ALERTED = 825;
constexpr int32_t SGM_BUG_GO_TO_CHILD_ZONE = 826;  // p1 the child zone
constexpr int32_t SGM_BUG_ZONE_MOVED = 830;
constexpr int32_t SGM_BUG_REPORT_ATTACKER = 866;  // to a commander: p1 the enemy's unit id
constexpr int32_t SGM_BUG_LEAD_ZONE = 868;    // p1 the zone the bug now leads
constexpr int32_t SGM_BUG_UNLEAD_ZONE = 869;  // p1 the zone it leads no more

// Trigger types the ambush zones fire.
constexpr int32_t VNBUG_TRIGGER_AMBUSH_SPRUNG = 26;
constexpr int32_t VNBUG_TRIGGER_AMBUSH_LAUNCHED = 27;

// `flags` bits.
constexpr uint32_t VNBUG_F_HELD = 0x2;     // kept in its mode until the one-shot animation ends
constexpr uint32_t VNBUG_F_HEADING = 0x4;  // `heading` is valid
constexpr uint32_t VNBUG_F_CONSULT = 0x8;         // ready to consult a friend
constexpr uint32_t VNBUG_F_BOUND = 0x40000;       // bound to its commander
constexpr uint32_t VNBUG_F_SWEEP = 0x80000;       // a grid sweep for enemies is wanted
constexpr uint32_t VNBUG_F_SWEEP_PAIR = 0x180000;  // the sweep and its partner bit, set together
// `flags2` bits.
constexpr uint32_t VNBUG_F2_ATTACK_ANYONE = 0x1;
constexpr uint32_t VNBUG_F2_ATTACK_CONSORTS = 0x4;
constexpr uint32_t VNBUG_F2_BLIND = 0x8;
constexpr uint32_t VNBUG_F2_CALLING = 0x40;      // waiting for a call animation to end
constexpr uint32_t VNBUG_F2_NO_SWEEP = 0x80;     // a script's switch: no sweeps for enemies
constexpr uint32_t VNBUG_F2_ALL_AROUND = 0x100;  // a rhino sees behind it too
// Bumped this frame by a unit that is not a bug, or by one with more stun resistance, and
// bumped for 6 s on end.
constexpr uint32_t VNBUG_F2_BUMPED_BY_NAME = 0x400;
constexpr uint32_t VNBUG_F2_BUMPED_BY_RESISTANCE = 0x800;
constexpr uint32_t VNBUG_F2_BUMPED_LONG = 0x1000;

// Behaviour modes by index; mission scripts give them by name.
constexpr int32_t VNBUG_MODES = 25;
constexpr int32_t VNBUG_MODE_PUPPET = 0;  // playing a named animation under script control
constexpr int32_t VNBUG_MODE_NORMAL = 1;
// Modes in which the AI no longer runs.
constexpr int32_t VNBUG_MODE_DYING = 11;
constexpr int32_t VNBUG_MODE_DEAD = 12;

// The index of the mode of that name, compared exactly (letter case too); -1 for any other
// name or none.
int32_t vnBug_ModeFromName(const char* name);

// No noise heard.
constexpr float VNBUG_NO_NOISE = 1e17f;

// Base AI states: the row list evaluated together with list 0.
constexpr int32_t VNBUG_AISTATE_FIRST = 1;
constexpr int32_t VNBUG_AISTATE_SECOND = 2;

constexpr float VNBUG_DEFAULT_GROUP_DIST_SQ = 225.0f;

// The common front of every bug class instance (the fields the bug core's modules use so far,
// in their record order).
struct VNBUG_AI {
  int32_t aiState;      // list 1 or 2, evaluated together with list 0
  int32_t baseAiState;  // given by the class, the bug text file or a script
  VNUNIT* unit;
  SPW_VECTOR noisePos;  // the last noise or sighting adopted
  float noiseAge;       // seconds since it; VNBUG_NO_NOISE
  uint32_t noiseKey;    // its source's unit id, 0 none
  int32_t noiseHandled;
  int32_t aggression;
  uint32_t flags;
  uint32_t flags2;
  int32_t mode;
  float lifeTime2;       // seconds since the bug last shared or took a noise
  float tickDamage;      // damage of the current 200 ms tick (negative amounts)
  float lastTickDamage;  // the previous tick's
  VNUNIT_GROUP* group;  // keyed unit group of the bug text file
  float groupDistSq;
  float alertTime;  // seconds bumped on end
  uint32_t targetId;
  uint32_t commander;  // the Cortex unit the bug reports to
  void* classRecord;   // the whole class instance
  VNAMBUSHZONE* ambushZone;
  VNPATROLZONE* patrolZone;
  float sightScale;  // times the type's range in searches
};
