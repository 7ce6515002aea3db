#pragma once
// The bug AI record at the front of every bug class instance, and the bug message protocol that
// bug holes, zones, scripts and other bugs steer bugs with.
#include <cstdint>

#include "engine/kernel/kernel.h"

struct VNUNIT;
struct VNUNIT_GROUP;
struct VNPATROLZONE;
struct VNAMBUSHZONE;

// The bug protocol.
constexpr int32_t SGM_BUG_APPLY_TEXT = 300;  // p1 the bug text file's text
constexpr int32_t SGM_BUG_FIRE_TRIGGER = 821;  // p1 the trigger type
constexpr int32_t SGM_BUG_JOIN_PATROL_ZONE = 823;  // p1 zone, p2 1: by the zone's join rule
constexpr int32_t SGM_BUG_LEAVE_PATROL_ZONE = 824;
constexpr int32_t SGM_BUG_ZONE_ALERTED = 825;
constexpr int32_t SGM_BUG_GO_TO_CHILD_ZONE = 826;  // p1 the child zone
constexpr int32_t SGM_BUG_ZONE_MOVED = 830;
constexpr int32_t SGM_BUG_LEAD_ZONE = 868;    // p1 the zone the bug now leads
constexpr int32_t SGM_BUG_UNLEAD_ZONE = 869;  // p1 the zone it leads no more

// Trigger types the ambush zones fire.
constexpr int32_t VNBUG_TRIGGER_AMBUSH_SPRUNG = 26;
constexpr int32_t VNBUG_TRIGGER_AMBUSH_LAUNCHED = 27;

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
  int32_t aggression;
  uint32_t flags;
  uint32_t flags2;
  VNUNIT_GROUP* group;  // keyed unit group of the bug text file
  float groupDistSq;
  uint32_t targetId;
  void* classRecord;  // the whole class instance
  VNAMBUSHZONE* ambushZone;
  VNPATROLZONE* patrolZone;
};
