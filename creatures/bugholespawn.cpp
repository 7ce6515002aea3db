// A bug hole's bugs: which one comes next under the caps, how it is counted, where it goes, and
// the checks that put the hole to sleep, wake it, raise its level and send its reserves home.
#include <cmath>

#include "creatures/bugai.h"
#include "creatures/bughole_internal.h"
#include "creatures/patrolzone.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecmath.h"
#include "missions/control/services/spawncap.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"
#include "world/mission/context.h"
#include "world/mission/missiondef.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// Bugs leave a feature hole or a spawning point to any side, a dynamic hole's mouth narrowly;
// they walk out 10 to 15, swept through the network as a disc.
constexpr float kWideSpread = SPW_PI, kNarrowSpread = 0.5f;
constexpr float kExitDistance = 10.0f, kExitDistanceVar = 5.0f;
constexpr float kSweepRadius = 4.0f;
constexpr uint32_t kSweepJunctions = 3;
// Awake holes look about them every 10 s; an enemy keeps one awake within its range, at least
// 100, of the zone's bounds.
constexpr float kSleepCheckSeconds = 10.0f, kWakeRange = 100.0f;
// The burst counts the alarm up to 8, an eighth of the caps for each.
constexpr float kBurstAlarm = 8.0f, kBurstShare = 0.125f;

float Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

bool IsWorker(int32_t type) { return type == VN_UNIT_TYPE_BUG_WORKER; }

int32_t ReserveCap(const VNBUGHOLE* hole) { return hole->anReserveCap[hole->nLevel]; }

// The type the hole makes next, 0 for none: a worker when the fighting bugs have nowhere to
// go, ran out or the hole sleeps, while the worker cap allows.
int32_t NextType(VNBUGHOLE* hole, int32_t forcedType) {
  if (forcedType) return forcedType;
  const bool full = hole->nPatrol >= hole->nPatrolCap && hole->nReserve >= ReserveCap(hole);
  if (full || hole->nLeft == 0 || (hole->dwFlags & VNBUGHOLE_F_ASLEEP))
    return hole->nWorkers < hole->nWorkerCap ? VN_UNIT_TYPE_BUG_WORKER : 0;
  return (hole->dwFlags & VNBUGHOLE_F_FIXED_TYPE) ? hole->nFixedType : vnBugHole_ChooseType(hole);
}

VNUNIT* CreateBug(const VNBUGHOLE* hole, int32_t type) {
  VNUNIT_CREATE create{};
  create.nType = type;
  create.dwPlayer = hole->pUnit->dwPlayer;
  create.vPos = hole->pUnit->vPos;
  create.nBinding = 1;
  create.vDir = hole->vExitDir;
  create.nReserved = 1;
  return vnUNITMAN_CreateUnit(&create, nullptr);
}

// A point on the zone's rim in a random direction, swept there from the centre.
void PlaceInZone(VNUNIT* bug, const VNPATROLZONE* zone) {
  const float angle = Rand01() * 2.0f * SPW_PI;
  const SPW_VECTOR rim{zone->vCentre.x + zone->fRadius * std::cos(angle),
                       zone->vCentre.y + zone->fRadius * std::sin(angle), zone->vCentre.z};
  SPW_VECTOR at = rim;
  if (zone->pRegion && BSTAR_CurrentNetwork) {
    SPW_VECTOR vel{}, outVel{};
    int32_t blocked = 0;
    vnMOVER_SweepDisc(BSTAR_CurrentNetwork, zone->pRegion, bug->fRadius, 0, &zone->vCentre, &rim,
                      &vel, &at, &outVel, &blocked, kSweepJunctions);
  }
  if (bug->pMover) SGE_Send(bug->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&at), 0);
}

// Out of the hole along its exit, spread about it, and as far as the network lets it walk.
void SendOut(const VNBUGHOLE* hole, VNUNIT* bug) {
  const float spread = hole->nKind == VNBUGHOLE_KIND_DYNAMIC ? kNarrowSpread : kWideSpread;
  float distance = kExitDistance + kExitDistanceVar * Rand01();
  if (hole->dwFlags & VNBUGHOLE_F_TANKER) distance *= 2.0f;
  const SPW_VECTOR start =
      hole->nKind == VNBUGHOLE_KIND_SPAWNING ? hole->vExitPoint : hole->pUnit->vPos;
  const float turn = (2.0f * Rand01() - 1.0f) * spread;
  const float c = std::cos(turn), s = std::sin(turn);
  const SPW_VECTOR dir{hole->vExitDir.x * c - hole->vExitDir.y * s,
                       hole->vExitDir.x * s + hole->vExitDir.y * c, 0.0f};
  SPW_VECTOR goal{start.x + dir.x * distance, start.y + dir.y * distance, start.z};
  if (hole->pRegion)
    vnCOMBAT_ScatterDirection(&start, &dir, distance, 0.0f, kSweepJunctions, kSweepRadius,
                              hole->pRegion, &goal);
  if (bug->pController) SGE_Send(bug->pController, SGM_BUG_GOTO, SGE_PtrParam(&goal), 0);
}

// The orders of a new bug: work, or its zone, mode and walk out; a hopper is launched.
void Brief(VNBUGHOLE* hole, VNUNIT* bug) {
  SGE_TASK* c = bug->pController;
  if (!c) return;
  VNPATROLZONE* joined = nullptr;
  if (IsWorker(bug->nType)) {
    SGE_Send(c, SGM_BUG_NOISE_TO_COMMANDER, 0, 0);
  } else {
    joined = SGE_Ask<VNPATROLZONE>(c, SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(hole->pPatrolZone), 1);
    SGE_Send(c, SGM_BUG_SET_MODE, VNBUG_MODE_ERUPTING, 0);
  }
  if (!(hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION)) {
    if ((hole->dwFlags & VNBUGHOLE_F_REFILL) && joined)
      PlaceInZone(bug, joined);
    else
      SendOut(hole, bug);
  }
  if (bug->nType == VN_UNIT_TYPE_BUG_HOPPER && bug->pController)
    SGE_Send(bug->pController, SGM_BUG_LAUNCH, 0, 0);
}

// An enemy within its own range (at least the wake range) of the zone's bounds.
bool EnemyNear(const VNBUGHOLE* hole) {
  bool near = false;
  vnBugHole_ForEachEnemy(hole->pUnit->dwPlayer, [&](const VNUNIT* u) {
    const float reach =
        std::fmax(vnUNIT_AttrFloat(u, VN_ATTR_RANGE), kWakeRange) + hole->fZoneRadius;
    if (SPW_VecDistSq(&u->vPos, &hole->vZoneCentre) <= reach * reach) near = true;
  });
  return near;
}

bool CameraNear(const VNBUGHOLE* hole) {
  const SPW_DOBJECT* camera = vnMISSION_Context().pCameraObject;
  const VNMISSION_DEF* def = vnMISSION_Context().pDef;
  if (!camera || !def) return false;
  const float reach = def->fViewDistance + hole->fZoneRadius;
  return SPW_VecDistSq(&camera->t.vPos, &hole->vZoneCentre) <= reach * reach;
}

}  // namespace

uint32_t vnBugHole_Adopt(VNBUGHOLE* hole, VNUNIT* bug) {
  if (!bug || !bug->pController || hole->nLive >= VNBUGHOLE_MAX_LIVE) return 0;
  if (IsWorker(bug->nType)) {
    if (hole->nWorkers >= hole->nWorkerCap) return 0;
    ++hole->nWorkers;
  } else if (hole->nPatrol < hole->nPatrolCap) {
    ++hole->nPatrol;
    vnMISSCONT_AddSpawnedBug();
  } else if (hole->nReserve < ReserveCap(hole)) {
    ++hole->nReserve;
    vnMISSCONT_AddSpawnedBug();
  } else {
    return 0;
  }
  hole->adwLive[hole->nLive++] = bug->dwId;
  SGE_Send(bug->pController, SGM_BUG_SET_HOME_HOLE, hole->pUnit->dwId, 0);
  return hole->pUnit->dwId;
}

int32_t vnBugHole_BugGone(VNBUGHOLE* hole, uint32_t bugId, int32_t type) {
  int32_t index = -1;
  for (int32_t i = 0; i < hole->nLive; ++i)
    if (hole->adwLive[i] == bugId) index = i;
  // An id the hole never counted (or counted down already) must not take a count with it.
  if (index < 0) return 0;
  if (IsWorker(type) && hole->nWorkerCap > 0) {
    if (hole->nWorkers > 0) --hole->nWorkers;
  } else if (hole->nReserve > 0) {
    --hole->nReserve;
    vnMISSCONT_RemoveSpawnedBug();
  } else if (hole->nPatrol > 0) {
    --hole->nPatrol;
    vnMISSCONT_RemoveSpawnedBug();
  }
  for (int32_t i = index; i + 1 < hole->nLive; ++i) hole->adwLive[i] = hole->adwLive[i + 1];
  --hole->nLive;
  return 1;
}

VNUNIT* vnBugHole_Spawn(VNBUGHOLE* hole, int32_t forcedType) {
  if (!hole->pUnit || !vnMISSCONT_CanSpawnBug() || hole->nLive >= VNBUGHOLE_MAX_LIVE) return nullptr;
  const int32_t type = NextType(hole, forcedType);
  if (!type) return nullptr;
  VNUNIT* bug = CreateBug(hole, type);
  if (!bug) return nullptr;
  if (!vnBugHole_Adopt(hole, bug)) {
    // A bug the caps refuse never stands in the world uncounted.
    vnUNITMAN_DestroyUnit(bug);
    return nullptr;
  }
  // Only a counted fighting bug uses up the hole's stock.
  if (!IsWorker(type) && hole->nLeft > 0 && !(hole->dwFlags & VNBUGHOLE_F_REFILL)) --hole->nLeft;
  Brief(hole, bug);
  if (hole->pfnOwner) hole->pfnOwner(hole->pUnit, hole->nWave, bug);
  return bug;
}

int32_t vnBugHole_SpawnRun(VNBUGHOLE* hole, int32_t most) {
  int32_t made = 0;
  while (made < most && vnBugHole_Spawn(hole, 0)) ++made;
  return made;
}

int32_t vnBugHole_Burst(VNBUGHOLE* hole) {
  const float alarm = std::fmin(hole->fAlarm, kBurstAlarm);
  // Summed as floats: a patrol cap read from a file may be near the largest int. No burst makes
  // more bugs than a hole holds.
  const float bugs = static_cast<float>(ReserveCap(hole)) + static_cast<float>(hole->nPatrolCap);
  hole->nBurst = static_cast<int32_t>(
      std::fmin(bugs * alarm * kBurstShare, static_cast<float>(VNBUGHOLE_MAX_LIVE)));
  return vnBugHole_SpawnRun(hole, hole->nBurst);
}

void vnBugHole_SendAllHome(VNBUGHOLE* hole, int32_t value) {
  // A bug may leave the list while it is told; walk a copy.
  uint32_t ids[VNBUGHOLE_MAX_LIVE];
  const int32_t n = hole->nLive;
  for (int32_t i = 0; i < n; ++i) ids[i] = hole->adwLive[i];
  for (int32_t i = 0; i < n; ++i) vnUNITMAN_SendToUnit(ids[i], SGM_BUG_GO_HOME, value, 0);
}

void vnBugHole_SleepCheck(VNBUGHOLE* hole) {
  if (!hole->pPatrolZone) return;
  const bool asleep = (hole->dwFlags & VNBUGHOLE_F_ASLEEP) != 0;
  if (!asleep) {
    hole->fSleepCheckTimer += SGE_GetFrameTime();
    if (hole->fSleepCheckTimer < kSleepCheckSeconds) return;
  }
  hole->fSleepCheckTimer = 0.0f;
  const bool awake = CameraNear(hole) || EnemyNear(hole);
  if (awake == !asleep) return;
  if (!awake) {
    hole->dwFlags |= VNBUGHOLE_F_ASLEEP;
    vnBugHole_SendAllHome(hole, 1);
    return;
  }
  hole->dwFlags &= ~VNBUGHOLE_F_ASLEEP;
  hole->dwFlags |= VNBUGHOLE_F_REFILL;
  vnBugHole_SpawnRun(hole, VNBUGHOLE_MAX_LIVE);
  hole->dwFlags &= ~VNBUGHOLE_F_REFILL;
}

void vnBugHole_RestartSpawnTimer(VNBUGHOLE* hole, SGE_TASK* task) {
  SGE_KillTimer(hole->pSpawnTimer);
  hole->pSpawnTimer = nullptr;
  const int32_t rate = hole->anRates[hole->nLevel];
  if (rate <= 0) {
    PLAT_Trace("[BUGHOLE] Timer interval set to 0, not invalid but probably not a good thing.\n");
    return;
  }
  if (!task && hole->pUnit) task = hole->pUnit->pController;
  if (task) hole->pSpawnTimer = SGE_AddTimer(task, static_cast<uint32_t>(rate), nullptr, SGE_TIMER_REPEAT);
}

int32_t vnBugHole_SetLevel(VNBUGHOLE* hole, int32_t level) {
  if (level < 0 || level >= VNBUGHOLE_LEVELS) return 0;
  hole->nLevel = level;
  vnBugHole_RestartSpawnTimer(hole);
  return 1;
}

void vnBugHole_LevelCheck(VNBUGHOLE* hole) {
  if (!hole->pPatrolZone) return;
  const bool alerted = (hole->pPatrolZone->dwFlags & VNPATROLZONE_F_ALERTED) != 0;
  if (hole->nLevel == 0 && alerted)
    vnBugHole_SetLevel(hole, 1);
  else if (hole->nLevel == 1 && !alerted)
    vnBugHole_SetLevel(hole, 0);
}

void vnBugHole_ReserveCheck(VNBUGHOLE* hole) {
  if (hole->nReserve <= ReserveCap(hole)) return;
  if (hole->pPatrolZone && hole->pPatrolZone->nMembers > 0)
    vnUNITMAN_SendToUnit(hole->pPatrolZone->adwMembers[0], SGM_BUG_GO_HOME, 0, 0);
  if (hole->nLevel != 1) return;
  uint32_t ids[VNBUGHOLE_MAX_LIVE];
  const int32_t n = hole->nLive;
  for (int32_t i = 0; i < n; ++i) ids[i] = hole->adwLive[i];
  for (int32_t i = 0; i < n; ++i) {
    const VNUNIT* bug = vnUNITMAN_GetUnit(ids[i]);
    if (bug && IsWorker(bug->nType)) vnUNITMAN_SendToUnit(ids[i], SGM_BUG_GO_HOME, 0, 0);
  }
}
