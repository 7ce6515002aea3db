// The Cortex's swarms: a zone that gathers bugs recruited from the bug-hole zones it leads, out
// towards the best threat (or a random way without one), and once full and gathered follows the
// threat until its last bug is gone.
#include <cmath>

#include "creatures/cortex.h"
#include "creatures/patrolzone.h"
#include "engine/math/vecmath.h"
#include "engine/memory/memblock.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

// With radius 20 the reach starts at 60. If a threat lies 25 away, the reach becomes min(60, 35) =
// 35.
constexpr float kReachBeyondRadius = 40.0f;
constexpr float kReachBeyondThreat = 10.0f;
// This is the disc radius swept against walls along the way out.
constexpr float kSweepRadius = 4.0f;
// When less than this would remain past a wall, the zone stays where it is.
constexpr float kLeastRemaining = 2.0f;
constexpr float kTwoPi = 2.0f * SPW_PI;
constexpr uint32_t kAnyLinkType = 0xFFFFFFFFu;

// The way out and how far: at the best threat (at most 10 past it), else a random way.
void Heading(const VNBUG_CORTEX* c, const VNPATROLZONE* zone, SPW_VECTOR* dir, float* reach) {
  const SPW_VECTOR& at = c->ai.unit->vPos;
  *reach = zone->fRadius + kReachBeyondRadius;
  // With no threat, or a threat exactly at the Cortex, the way out is a random unit direction on
  // the ground plane.
  if (c->bestThreat) {
    const SPW_VECTOR to{c->bestThreat->centre.x - at.x, c->bestThreat->centre.y - at.y,
                        c->bestThreat->centre.z - at.z};
    const float d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    if (d > 0.0f) {
      *dir = {to.x / d, to.y / d, to.z / d};
      *reach = std::fmin(*reach, d + kReachBeyondThreat);
      return;
    }
  }
  const float angle = static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX) * kTwoPi;
  *dir = {-std::sin(angle), std::cos(angle), 0.0f};
}

void Place(const VNBUG_CORTEX* c, VNPATROLZONE* zone) {
  const SPW_VECTOR& at = c->ai.unit->vPos;
  SPW_VECTOR dir;
  float reach;
  Heading(c, zone, &dir, &reach);
  SPW_VECTOR point{at.x + dir.x * reach, at.y + dir.y * reach, at.z + dir.z * reach};
  // The wall sweep runs only when the current network has a region under the Cortex. Otherwise the
  // point is used unchecked.
  BSTAR_Node* region =
      BSTAR_CurrentNetwork ? BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &at) : nullptr;
  if (region) {
    const SPW_VECTOR vel{point.x - at.x, point.y - at.y, 0.0f};
    SPW_VECTOR end = at, endVel{};
    int32_t blocked = 0;
    vnMOVER_SweepDisc(BSTAR_CurrentNetwork, region, kSweepRadius, kAnyLinkType, &at, &point, &vel,
                      &end, &endVel, &blocked, VNMOVER_SWEEP_WALLS);
    // A wall on the way: the zone stays its radius short of it, or where it is when that is
    // too near.
    if (blocked) {
      // For example, a wall 30 away with radius 20 leaves 10, so the zone goes 10 along the way. A
      // wall 21 away leaves 1, so the zone keeps its current centre.
      const float remaining = SPW_VecDist(&at, &end) - zone->fRadius;
      point = remaining > kLeastRemaining
                  ? SPW_VECTOR{at.x + dir.x * remaining, at.y + dir.y * remaining,
                               at.z + dir.z * remaining}
                  : zone->vCentre;
    }
  }
  // The chosen point is dropped onto the terrain before the zone moves.
  SPW_GetTerrainHeight(vnMISSCONT_GetScene(), &point);
  vnPatrolZone_Move(zone, &point);
}

// The registered zone whose centre is nearest.
VNPATROLZONE* NearestZone(const VNBUG_CORTEX* c) {
  VNPATROLZONE* best = nullptr;
  float bestSq = 0.0f;
  for (int32_t i = 0; i < c->zoneCount; ++i) {
    const float dSq = SPW_VecDistSq(&c->zones[i]->vCentre, &c->ai.unit->vPos);
    // The first zone always becomes the best, and later ones replace it only when strictly nearer.
    // No led zones gives null.
    if (!best || dSq < bestSq) {
      best = c->zones[i];
      bestSq = dSq;
    }
  }
  return best;
}

void Recruit(const VNBUG_CORTEX* c, VNPATROLZONE* swarm) {
  VNPATROLZONE* from = NearestZone(c);
  // At most one bug is taken per call: the last member of the nearest led zone.
  if (!from || from->nMembers <= 0) return;
  const uint32_t id = from->adwMembers[from->nMembers - 1];
  // A member id with no unit is only removed from the zone, so that frame recruits nobody.
  if (!vnUNITMAN_GetUnit(id)) {
    vnPatrolZone_RemoveMember(from, id);
    return;
  }
  vnCortex_Tell(id, SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(swarm), 1);
  // The recruit loses its home hole and is bound to the Cortex as its commander.
  vnCortex_Tell(id, SGM_BUG_SET_HOME_HOLE, 0);
  vnCortex_Tell(id, SGM_BUG_BIND_COMMANDER, c->ai.unit->dwId);
}

bool Gathered(const VNPATROLZONE* zone) {
  const float reachSq = zone->fRadius * zone->fRadius;
  // Units that no longer exist are skipped, so an empty zone counts as gathered.
  for (int32_t i = 0; i < zone->nMembers; ++i) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(zone->adwMembers[i]);
    if (!unit) continue;
    const float dx = unit->vPos.x - zone->vCentre.x, dy = unit->vPos.y - zone->vCentre.y;
    if (dx * dx + dy * dy > reachSq) return false;
  }
  return true;
}

void FreeSwarm(VNCORTEX_SWARM* swarm) {
  // The zone is destroyed and the node unlinked before the node's memory is freed.
  vnPatrolZone_Destroy(swarm->zone);
  SGE_ListUnlink(&swarm->link);
  SGE_MemFree(swarm);
}

// False when the swarm was freed.
bool Step(VNBUG_CORTEX* c, VNCORTEX_SWARM* swarm) {
  VNPATROLZONE* zone = swarm->zone;
  // While gathering, the zone is re-placed every frame and recruits one bug per frame until full.
  // It is sent only once every member stands within its radius.
  if (swarm->state == VNCORTEX_SWARM_GATHERING) {
    Place(c, zone);
    if (zone->nMembers < zone->nCapacity)
      Recruit(c, zone);
    else if (Gathered(zone))
      swarm->state = VNCORTEX_SWARM_SENT;
    return true;
  }
  // A sent swarm follows the best threat while one exists. It is freed once it has no members
  // left.
  if (c->bestThreat) vnPatrolZone_Move(zone, &c->bestThreat->centre);
  if (zone->nMembers > 0) return true;
  FreeSwarm(swarm);
  return false;
}

}  // namespace

void vnCortex_StartSwarm(VNBUG_CORTEX* c) {
  // Only one swarm exists at a time. It starts only once the own zone has been alerted and a best
  // threat is known.
  if (!(c->flags & VNBUG_CORTEX_F_ZONE_ALERTED) || !c->bestThreat || !SGE_ListIsEmpty(&c->swarms))
    return;
  const VNUNIT* unit = c->ai.unit;
  const SPW_VECTOR& at = unit->vPos;
  // The swarm zone has room for 6 members and starts at the Cortex.
  VNPATROLZONE* zone =
      vnPatrolZone_Create(nullptr, unit->dwId, &at, VNCORTEX_ZONE_RADIUS, unit->dwPlayer,
                          VNPATROLZONE_F_NO_LEADER_SEARCH, VNCORTEX_SWARM_SIZE, 1, nullptr, 0);
  if (!zone) {
    PLAT_Trace("[CORTEX BUG] Failed to create swarm patrol zone, XYZ[%f,%f,%f]\n", at.x, at.y,
               at.z);
    return;
  }
  const VNUNITMAN* manager = vnUNITMAN_Get();
  auto* swarm =
      manager ? static_cast<VNCORTEX_SWARM*>(SGE_MemCalloc(manager->pBlock, sizeof(VNCORTEX_SWARM)))
              : nullptr;
  if (!swarm) {
    PLAT_Trace("[CORTEX BUG] Failed to allocate memory for swarm node.\n");
    // If the node cannot be allocated, the zone just made is destroyed so nothing is left over.
    vnPatrolZone_Destroy(zone);
    return;
  }
  swarm->state = VNCORTEX_SWARM_GATHERING;
  swarm->zone = zone;
  SGE_ListAddTail(&c->swarms, &swarm->link);
  Place(c, zone);
}

void vnCortex_StepSwarms(VNBUG_CORTEX* c) {
  // A step may free the swarm it stands on.
  for (VNCORTEX_SWARM* swarm = SGE_ListFirstRecord<VNCORTEX_SWARM>(&c->swarms); swarm;) {
    // The next node is read before the step, which may unlink and free the current one.
    VNCORTEX_SWARM* next = SGE_ListNextRecord<VNCORTEX_SWARM>(&c->swarms, swarm);
    Step(c, swarm);
    swarm = next;
  }
}

void vnCortex_FreeSwarms(VNBUG_CORTEX* c) {
  // The list is freed from its head until empty, since each free unlinks the head.
  if (!c->swarms.pNext) return;  // never made
  while (auto* swarm = SGE_ListFirstRecord<VNCORTEX_SWARM>(&c->swarms)) FreeSwarm(swarm);
}
