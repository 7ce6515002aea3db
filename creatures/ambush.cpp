/*
 * Keeps a task's list of ambush zones, each a point and radius in the path network with up to
 * VNAMBUSH_MAX_UNITS member units, and drives them from sighting to launch. A zone's hide and
 * stand points are found once, when it is added, by sweeping discs outward from its centre. Each
 * frame every zone first checks for the nearest living human-player unit within its radius, which
 * can spring it or reset it, then waits for its members to report ready and launches. Members join
 * and leave through task messages, and a member's slot number picks both its hide point and its
 * stand point.
 */
#include "creatures/ambush.h"

#include <algorithm>
#include <cmath>

#include "creatures/bugai.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/memory/memblock.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/grid/grid.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

// Seconds a sprung zone waits for its members before it launches anyway.
constexpr float kReadyWait = 20.0f;

// The rings of points swept for: fifteen directions around the circle, each ring turned by three
// quarters of the previous ring's offset, a disc of this radius swept to each.
constexpr struct {
  int32_t count;
  float angleStep, turn, discRadius;
} kRings{.count = 4, .angleStep = 0.41887903f, .turn = 0.75f, .discRadius = 1.0f};
// Walls and closed gates stop the sweeps.
constexpr uint32_t kSweepJunctions = BSTAR_JUNC_WALL | BSTAR_JUNC_DISABLED;
constexpr uint32_t kAnyLinkType = 0xFFFFFFFFu;
// Units the sight check looks for, and those it passes by.
constexpr uint32_t kSightInclude = VNUNIT_F_OBSERVABLE;
constexpr uint32_t kSightExclude = 0x10040c8;
// An enemy within 5 units springs the zone once it comes no closer; farther in, once it moves
// away by more than this in squared distance.
constexpr float kCloseSq = 25.0f;
constexpr float kTurnAwaySq = 8.0f;

// The member's index in unitIds, or -1 when the id is not among the first unitCount entries.
int32_t SlotOf(const VNAMBUSHZONE* zone, uint32_t unitId) {
  for (int32_t i = 0; i < zone->unitCount; ++i)
    if (zone->unitIds[i] == unitId) return i;
  return -1;
}

// Sweeps discs out to rings of points: blocked ones are stand points, open ones hide points.
void ComputePoints(VNAMBUSHZONE* zone) {
  // The first ring starts one angle step round; each later ring's start is scaled by kRings.turn,
  // so the second starts at 0.75 of a step.
  float offset = kRings.angleStep;
  for (int32_t ring = 0; ring < kRings.count && zone->standCount < VNAMBUSH_MAX_UNITS; ++ring) {
    for (int32_t i = 0; i < VNAMBUSH_MAX_UNITS; ++i) {
      const float t = static_cast<float>(i) * kRings.angleStep + offset;
      const SPW_VECTOR& p = zone->position;
      // At t = 0 the target lies straight along +y from the centre, at the zone's radius.
      const SPW_VECTOR target{p.x - zone->radius * std::sin(t), p.y + zone->radius * std::cos(t), p.z};
      const SPW_VECTOR vel{target.x - p.x, target.y - p.y, 0.0f};
      SPW_VECTOR end = p, endVel{};
      int32_t blocked = 0;
      vnMOVER_SweepDisc(BSTAR_CurrentNetwork, zone->region, kRings.discRadius, kAnyLinkType, &p, &target,
                        &vel, &end, &endVel, &blocked, kSweepJunctions);
      // A blocked sweep keeps the point where the disc stopped; an open one keeps its end at the
      // full radius.
      if (blocked) {
        if (zone->standCount < VNAMBUSH_MAX_UNITS) zone->standPoints[zone->standCount++] = end;
      } else if (zone->hideCount < VNAMBUSH_MAX_UNITS) {
        zone->hidePoints[zone->hideCount++] = end;
      }
      // Filling the hide points ends the search at once, while filling the stand points only stops
      // new rings from starting.
      if (zone->hideCount >= VNAMBUSH_MAX_UNITS) return;
    }
    offset *= kRings.turn;
  }
}

SGE_RESULT AddZone(VNAMBUSH_TASK* self, const VNAMBUSH_CREATE* create) {
  if (!create) return 0;
  int32_t maxUnits = create->maxUnits;
  if (maxUnits > VNAMBUSH_MAX_UNITS) {
    PLAT_Trace("[AMBUSH_ZONES] Error: Specified max units [%d] is too large\n", maxUnits);
    maxUnits = VNAMBUSH_MAX_UNITS;
  }
  VNUNITMAN* manager = vnUNITMAN_Get();
  // Zones live in the unit manager's memory block, so no zone can be made before the manager
  // exists.
  auto* zone = manager ? static_cast<VNAMBUSHZONE*>(SGE_MemCalloc(manager->pBlock, sizeof(VNAMBUSHZONE)))
                       : nullptr;
  if (!zone) {
    PLAT_Trace("[AMBUSH_ZONES] Error: no memory for an ambush zone\n");
    return 0;
  }
  zone->position = create->position;
  zone->radius = create->radius;
  zone->maxUnits = maxUnits;
  zone->flags = VNAMBUSH_F_OPEN;
  zone->region = BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &zone->position);
  // A zone placed outside every region is freed at once and the message answers 0.
  if (!zone->region) {
    PLAT_Trace("[AMBUSH_ZONE] Error: Ambush zone could not find the bstar pathfinding region it "
               "was placed it, it will not be placed.\n");
    SGE_MemFree(zone);
    return 0;
  }
  zone->nearestSq = VNAMBUSH_NONE_SEEN;
  ComputePoints(zone);
  // Slot i of a member indexes hidePoints[i] and standPoints[i], so the limit is cut to the
  // smaller count to keep every member's slot on a point that was filled.
  zone->maxUnits = std::min(zone->hideCount, zone->standCount);
  // Added at the head, so the newest zone is visited first by Frame, Join and ZoneOf.
  SGE_ListAddHead(&self->zones, &zone->link);
  return 1;
}

void FreeZones(VNAMBUSH_TASK* self) {
  for (VNAMBUSHZONE* zone : VNAMBUSH_ZONES(&self->zones)) {
    SGE_ListUnlink(&zone->link);
    SGE_MemFree(zone);
  }
}

void TellMembers(const VNAMBUSHZONE* zone, int32_t trigger) {
  for (int32_t i = 0; i < zone->unitCount; ++i) {
    VNUNIT* unit = vnUNITMAN_GetUnit(zone->unitIds[i]);
    // Ids whose unit is gone or has no controller are traced and skipped, and they stay in the
    // zone.
    if (!unit || !unit->pController) {
      PLAT_Trace("[AMBUSH_ZONES] Warning: invalid unit id [%u] in an ambush zone\n", zone->unitIds[i]);
      continue;
    }
    SGE_Send(unit->pController, SGM_BUG_FIRE_TRIGGER, trigger, 0);
  }
}

struct Sighting {
  const SPW_VECTOR* centre;
  uint32_t player;
  float radiusSq;
  float nearestSq;
};

int32_t SeeUnit(void*, VNUNIT* unit, void* user) {
  auto& s = *static_cast<Sighting*>(user);
  // Units of other players and dead units are passed over; the nearest squared distance within the
  // radius is kept.
  if (unit->dwPlayer != s.player || vnUNIT_IsDeadUnit(unit)) return 1;
  const float dSq = SPW_VecDistSq(&unit->vPos, s.centre);
  if (dSq <= s.radiusSq && dSq < s.nearestSq) s.nearestSq = dSq;
  return 1;
}

// The squared distance of the nearest living human-player unit within the radius.
float NearestEnemySq(const VNAMBUSHZONE* zone) {
  Sighting s{&zone->position, 0, zone->radius * zone->radius, VNAMBUSH_NONE_SEEN};
  VNUNITMAN* manager = vnUNITMAN_Get();
  VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  // Without a manager, grid or human player, the answer is VNAMBUSH_NONE_SEEN, as if nobody were
  // in sight.
  if (!manager || !manager->pGrid || !human) return s.nearestSq;
  s.player = human->dwId;
  vnGrid_QueryRadius(SeeUnit, &s, manager->pGrid, nullptr, &zone->position, zone->radius,
                     kSightInclude, kSightExclude);
  return s.nearestSq;
}

// The wait for the members starts afresh the next time the zone springs.
void Reset(VNAMBUSHZONE* zone) {
  zone->nearestSq = VNAMBUSH_NONE_SEEN;
  zone->readyTime = 0.0f;
  zone->flags &= ~(VNAMBUSH_F_SPRUNG | VNAMBUSH_F_LAUNCHED);
  std::fill(std::begin(zone->ready), std::end(zone->ready), 0);
}

void SightCheck(VNAMBUSHZONE* zone) {
  const float n = NearestEnemySq(zone);
  // Once sprung, the members hear the sprung trigger every frame while the nearest reading is
  // within the squared radius; a reading beyond it resets the zone.
  if (zone->flags & VNAMBUSH_F_SPRUNG) {
    if (n > zone->radius * zone->radius)
      Reset(zone);
    else
      TellMembers(zone, VNBUG_TRIGGER_AMBUSH_SPRUNG);
    return;
  }
  // An enemy still closing in only lowers the recorded nearest distance.
  if (n < zone->nearestSq) {
    zone->nearestSq = n;
    return;
  }
  // With the record at 36 (6 units away), a reading of 44 or less waits, while 45 springs the
  // zone; any record under 25 springs it at the first reading that is no closer.
  if (zone->nearestSq >= kCloseSq &&
      (n <= zone->nearestSq + kTurnAwaySq || zone->nearestSq >= zone->radius * zone->radius))
    return;
  TellMembers(zone, VNBUG_TRIGGER_AMBUSH_SPRUNG);
  zone->flags |= VNAMBUSH_F_SPRUNG;
}

void ReadyCheck(VNAMBUSHZONE* zone) {
  // ReportReady sets readyTime back to 0, so the twenty-second wait runs from the last member's
  // report.
  zone->readyTime += SGE_GetFrameTime();
  bool all = true;
  // A zone with no members counts as all ready and launches on the first check.
  for (int32_t i = 0; i < zone->unitCount; ++i) all = all && (zone->ready[i] & VNAMBUSH_READY);
  if (all) {
    zone->flags |= VNAMBUSH_F_LAUNCHED;
  } else if (zone->readyTime > kReadyWait) {
    PLAT_Trace("[AMBUSH_ZONES] Some unit[s] took more than twenty seconds to get ready, launching "
               "ambush anyway.\n");
    zone->flags |= VNAMBUSH_F_LAUNCHED;
  }
}

void Frame(VNAMBUSH_TASK* self) {
  for (VNAMBUSHZONE* zone : VNAMBUSH_ZONES(&self->zones)) {
    // The sight check runs first, so a reset in this frame clears the launch before members are
    // told of it.
    SightCheck(zone);
    if ((zone->flags & VNAMBUSH_F_SPRUNG) && !(zone->flags & VNAMBUSH_F_LAUNCHED)) ReadyCheck(zone);
    // A launched zone repeats the launch trigger to its members every frame until it is reset.
    if (zone->flags & VNAMBUSH_F_LAUNCHED) TellMembers(zone, VNBUG_TRIGGER_AMBUSH_LAUNCHED);
  }
}

// The open zone with room nearest the unit; at equal distance the one with fewer members.
SGE_RESULT Join(VNAMBUSH_TASK* self, uint32_t unitId) {
  VNUNIT* unit = vnUNITMAN_GetUnit(unitId);
  if (!unit) return 0;
  VNAMBUSHZONE* best = nullptr;
  float bestSq = 0.0f;
  for (VNAMBUSHZONE* zone : VNAMBUSH_ZONES(&self->zones)) {
    // Zones that are not open, or have as many members as their limit, are skipped.
    if (!(zone->flags & VNAMBUSH_F_OPEN) || zone->unitCount >= zone->maxUnits) continue;
    const float dSq = SPW_VecDistSq(&unit->vPos, &zone->position);
    if (!best || dSq < bestSq || (dSq == bestSq && zone->unitCount < best->unitCount)) {
      best = zone;
      bestSq = dSq;
    }
  }
  if (!best) return 0;
  best->unitIds[best->unitCount] = unitId;
  best->ready[best->unitCount] = 0;
  ++best->unitCount;
  // The result is the chosen zone itself, which the member later passes to ReportReady and the
  // point getters.
  return SGE_PtrResult(best);
}

SGE_RESULT Leave(VNAMBUSH_TASK* self, uint32_t unitId) {
  for (VNAMBUSHZONE* zone : VNAMBUSH_ZONES(&self->zones)) {
    const int32_t slot = SlotOf(zone, unitId);
    if (slot < 0) continue;
    // A member's ready bit moves down with its id.
    for (int32_t i = slot; i + 1 < zone->unitCount; ++i) {
      zone->unitIds[i] = zone->unitIds[i + 1];
      zone->ready[i] = zone->ready[i + 1];
    }
    --zone->unitCount;
    zone->unitIds[zone->unitCount] = 0;
    zone->ready[zone->unitCount] = 0;
    return 1;
  }
  return 0;
}

SGE_RESULT ZoneOf(VNAMBUSH_TASK* self, uint32_t unitId) {
  for (VNAMBUSHZONE* zone : VNAMBUSH_ZONES(&self->zones))
    if (SlotOf(zone, unitId) >= 0) return SGE_PtrResult(zone);
  return 0;
}

void AddMarkedZones(VNAMBUSH_TASK* self) {
  for (BSTAR_Node* node = BSTAR_FindNodeByTag(BSTAR_CurrentNetwork, VNAMBUSH_NODE_KIND); node;
       node = BSTAR_NextNodeByTag(BSTAR_CurrentNetwork, node)) {
    // Each tagged network node becomes a zone at its centre with its radius and the largest member
    // limit.
    const VNAMBUSH_CREATE create{node->vCentre, node->fRadius, VNAMBUSH_MAX_UNITS};
    AddZone(self, &create);
  }
}

}  // namespace

SGE_RESULT vnAMBUSH_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2) {
  VNAMBUSH_TASK* self = SGE_TaskData<VNAMBUSH_TASK>(task);
  switch (msg) {
    case SGM_TASK_CREATE:
      SGE_ListInit(&self->zones);
      AddMarkedZones(self);
      // A repeating one-frame timer is made on creation and killed on destruction.
      self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
      break;
    case SGM_TASK_DESTROY:
      FreeZones(self);
      if (self->pTimer) SGE_KillTimer(self->pTimer);
      self->pTimer = nullptr;
      break;
    case SGM_TASK_FRAME: Frame(self); break;
    case SGM_AMBUSH_ADD_ZONE: return AddZone(self, SGE_ParamPtr<const VNAMBUSH_CREATE>(p1));
    case SGM_AMBUSH_REMOVE_ZONE:
      // The zone is unlinked and freed, and the message then falls to the default handler like the
      // others that break.
      if (auto* zone = SGE_ParamPtr<VNAMBUSHZONE>(p1)) {
        SGE_ListUnlink(&zone->link);
        SGE_MemFree(zone);
      }
      break;
    case SGM_AMBUSH_JOIN: return Join(self, static_cast<uint32_t>(p1));
    case SGM_AMBUSH_LEAVE: return Leave(self, static_cast<uint32_t>(p1));
    case SGM_AMBUSH_ZONE_OF: return ZoneOf(self, static_cast<uint32_t>(p1));
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnAMBUSH_Register() {
  // Answers 1 when the task type was registered and 0 otherwise.
  return SGE_RegisterTaskType(VNTT_AMBUSHZONES, vnAMBUSH_Handler, SGE_TTF_ALLOC_DATA,
                              sizeof(VNAMBUSH_TASK), "AmbushZones") != 0;
}

int32_t vnAMBUSH_ReportReady(VNAMBUSHZONE* zone, uint32_t unitId) {
  const int32_t slot = SlotOf(zone, unitId);
  // For an id that is not a member, unitCount is returned, which is never a member's slot.
  if (slot < 0) return zone->unitCount;
  zone->ready[slot] |= VNAMBUSH_READY;
  zone->readyTime = 0.0f;
  return slot;
}

const SPW_VECTOR* vnAMBUSH_GetHidePoint(const VNAMBUSHZONE* zone, uint32_t unitId) {
  // A null zone or an id that is not a member gives a null point.
  const int32_t slot = zone ? SlotOf(zone, unitId) : -1;
  return slot < 0 ? nullptr : &zone->hidePoints[slot];
}

const SPW_VECTOR* vnAMBUSH_GetStandPoint(const VNAMBUSHZONE* zone, uint32_t unitId) {
  const int32_t slot = zone ? SlotOf(zone, unitId) : -1;
  return slot < 0 ? nullptr : &zone->standPoints[slot];
}
