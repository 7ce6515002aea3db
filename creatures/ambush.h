#pragma once
// Ambush zones: places marked in the mission's path network where groups of bugs lie in wait and
// strike together. One task of VNTT_AMBUSHZONES, made by the mission controller, owns every zone;
// bugs join a zone, walk to their hide or stand points, report ready, and attack when the zone
// launches. The zone springs once an enemy came close and turned away.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"

struct BSTAR_Node;

// The zone task's messages (the first two are the effect tasks' add and remove).
constexpr int32_t SGM_AMBUSH_ADD_ZONE = 7187;     // p1 a VNAMBUSH_CREATE; 1 made, 0 not
constexpr int32_t SGM_AMBUSH_REMOVE_ZONE = 7188;  // p1 the zone
constexpr int32_t SGM_AMBUSH_JOIN = 7189;         // p1 unit id; the zone joined, 0
constexpr int32_t SGM_AMBUSH_LEAVE = 7190;        // p1 unit id; 1, 0 when no zone held it
constexpr int32_t SGM_AMBUSH_ZONE_OF = 7191;      // p1 unit id; the zone, 0

constexpr int32_t VNAMBUSH_MAX_UNITS = 15;
constexpr uint32_t VNAMBUSH_NODE_KIND = 11;
constexpr uint32_t VNAMBUSH_F_OPEN = 0x1;
constexpr uint32_t VNAMBUSH_F_SPRUNG = 0x2;
constexpr uint32_t VNAMBUSH_F_LAUNCHED = 0x4;
constexpr uint32_t VNAMBUSH_READY = 0x1;
// No enemy seen since the last reset.
constexpr float VNAMBUSH_NONE_SEEN = 1e17f;

struct VNAMBUSHZONE {
  SGE_DLLNODE link;  // in the task's zone list
  BSTAR_Node* region;
  uint32_t flags;
  SPW_VECTOR position;
  float radius;
  float nearestSq;  // nearest human-player unit since the last reset
  float readyTime;  // seconds sprung and not launched since the last ready report
  int32_t maxUnits;
  int32_t unitCount;
  int32_t hideCount;
  int32_t standCount;
  uint32_t unitIds[VNAMBUSH_MAX_UNITS];
  SPW_VECTOR hidePoints[VNAMBUSH_MAX_UNITS];
  SPW_VECTOR standPoints[VNAMBUSH_MAX_UNITS];
  int32_t ready[VNAMBUSH_MAX_UNITS];
};
using VNAMBUSH_ZONES = SGE_ListRecords<VNAMBUSHZONE>;

struct VNAMBUSH_CREATE {
  SPW_VECTOR position;
  float radius;
  int32_t maxUnits;
};

// The task's instance.
struct VNAMBUSH_TASK {
  SGE_DLLNODE zones;
  SGE_TIMER* pTimer;
};

// Registers task type VNTT_AMBUSHZONES as "AmbushZones"; 1 on success.
int32_t vnAMBUSH_Register();
SGE_RESULT vnAMBUSH_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2);
// The member's slot, whose ready bit is set; `unitCount` for a unit that is no member (then
// nothing changes).
int32_t vnAMBUSH_ReportReady(VNAMBUSHZONE* zone, uint32_t unitId);
// The point of the unit's slot; null for a unit that is no member.
const SPW_VECTOR* vnAMBUSH_GetHidePoint(const VNAMBUSHZONE* zone, uint32_t unitId);
const SPW_VECTOR* vnAMBUSH_GetStandPoint(const VNAMBUSHZONE* zone, uint32_t unitId);
