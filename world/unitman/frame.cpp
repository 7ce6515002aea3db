// The per-frame pass (SGM_TASK_FRAME): who sees whom, then every unit's update.
#include <bit>

#include "world/grid/grid.h"
#include "world/grid/walk.h"
#include "world/mission/context.h"
#include "world/unitman/internal.h"

uint32_t g_vnUnitFlagsInPlay = 0;

namespace {

VNUNIT* g_current = nullptr;
int32_t g_suppressed = 0;
uint32_t g_observerMask = 0;  // the observing player's enemies

template <typename Fn>
void ForEachPlayer(VNUNITMAN* m, Fn fn) {
  for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&m->players))
    fn(player);
}

// True when some unit observes: without one the sighting pass has nothing to do.
bool ResetSightings(VNUNITMAN* m) {
  m->nSightCount = 0;
  uint32_t flags = 0;
  ForEachPlayer(m, [&flags](VNPLAYER* player) {
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units)) {
      u->dwSeenBy = 0;
      u->ppSighted = nullptr;
      u->nSighted = 0;
      flags |= u->dwFlags;
    }
  });
  g_vnUnitFlagsInPlay = flags;
  return (flags & VNUNIT_F_OBSERVER) != 0;
}

// The grid's walk inline and the observer's range, position and player read once: the pass runs
// for every observer of every frame, and a call or a read a candidate was a good part of it.
void Sight(VNUNITMAN* m, VNUNIT* observer) {
  const int32_t left = m->nSightCapacity - m->nSightCount;
  const int32_t capacity = left < m->nSightPerUnit ? left : m->nSightPerUnit;
  if (capacity <= 0) return;
  VNUNIT** const out = m->ppSightings + m->nSightCount;
  int32_t count = 0;
  const float range = vnUNIT_AttrFloat(observer, VN_ATTR_RANGE);
  const SPW_VECTOR at = observer->vPos;
  const uint32_t player = observer->dwPlayer;
  const uint32_t hidden = g_suppressed ? g_observerMask : 0;
  const VNGRID_QUERY q = vnGrid_BeginQuery(m->pGrid, &at, range);
  vnGrid_WalkQuery(m->pGrid, q, observer->dwIncludeMask, observer->dwExcludeMask, [&](VNUNIT* seen) {
    const float dx = seen->vPos.x - at.x;
    const float dy = seen->vPos.y - at.y;
    const float dz = seen->vPos.z - at.z;
    const float reach = range + std::bit_cast<float>(seen->adwAttr[VN_ATTR_RADIUS]);
    if (dx * dx + dy * dy + dz * dz >= reach * reach || reach <= 0.0f) return true;
    if (seen->dwPlayer & hidden) return true;
    seen->dwSeenBy |= player;
    if (count < capacity) out[count++] = seen;
    return true;
  });
  if (!count) return;
  observer->ppSighted = out;
  observer->nSighted = count;
  m->nSightCount += count;
}

void SightAll(VNUNITMAN* m) {
  if (!m->pGrid || !m->ppSightings) return;
  ForEachPlayer(m, [m](VNPLAYER* player) {
    g_observerMask = player->dwEnemyMask;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units)) {
      if (u->dwFlags & VNUNIT_F_OBSERVER) Sight(m, u);
    }
  });
}

// After every call into a controller: the controller may have ended this unit (or reused its
// record for a new one), and then nothing more of it may be touched.
void UpdateUnit(VNUNITMAN* m, VNUNIT* u, VNPLAYER* player) {
  if (!(m->dwMode & VNUNITMAN_MODE_RUN)) return;
  g_current = u;
  const uint32_t id = u->dwId;
  const auto p1 = SGE_PtrParam(m);
  const auto p2 = SGE_PtrParam(player);
  int32_t result = 0;
  if (u->nState == 1 && u->pController) {
    result = SGE_Send(u->pController, SGM_UNIT_FRAME_FIRST, p1, p2);
    if (!vnUNITMAN_IsLive(u, id)) return;
  }
  if (u->dwFlags & VNUNIT_F_UPDATE) {
    if (!u->pController) return;
    result = SGE_Send(u->pController, SGM_UNIT_UPDATE, p1, p2);
    if (!vnUNITMAN_IsLive(u, id)) return;
  }
  if (result) return;
  if (u->pController && (u->dwFlags & VNUNIT_F_POSITION)) {
    const SPW_VECTOR* pos = SGE_Ask<SPW_VECTOR>(u->pController, SGM_UNIT_FRAME_POSITION, p1, p2);
    if (!vnUNITMAN_IsLive(u, id)) return;
    if (pos) {
      u->vPos = *pos;
      if (m->pGrid) vnGrid_UpdateUnit(m->pGrid, u);
    }
  }
  if (u->pController && (u->dwFlags & VNUNIT_F_FRAME_EXTRA)) {
    SGE_Send(u->pController, SGM_UNIT_FRAME_EXTRA, p1, p2);
    if (!vnUNITMAN_IsLive(u, id)) return;
  }
  for (VNUNIT_CHILDLIST list : VNUNIT_CHILD_VISIT_ORDER) {
    // Most units have no children: an empty list needs no walk.
    if (!SGE_ListFirst(&u->aChildren[list])) continue;
    VNUNITMAN_WALK walk(m, &u->aChildren[list]);
    while (VNUNIT* child = walk.Next()) {
      UpdateUnit(m, child, player);
      if (!vnUNITMAN_IsLive(u, id)) return;
    }
  }
}

void UpdateAll(VNUNITMAN* m) {
  ForEachPlayer(m, [m](VNPLAYER* player) {
    VNUNITMAN_WALK walk(m, &player->units);
    while (VNUNIT* u = walk.Next())
      if (u->pController) UpdateUnit(m, u, player);
  });
}

}  // namespace

void vnUNITMAN_RunFrame(VNUNITMAN* m) {
  g_current = nullptr;
  if (vnMISSION_Context().bAIEditDisplay) return;
  if (ResetSightings(m)) SightAll(m);
  UpdateAll(m);
  g_current = nullptr;
}

VNUNIT* vnUNITMAN_GetCurrentUnit() { return g_current; }

int32_t vnUNITMAN_SetSightingSuppressed(int32_t on) {
  const int32_t old = g_suppressed;
  g_suppressed = on;
  return old;
}

void vnUNIT_SetFlags(VNUNIT* unit, uint32_t set, uint32_t clear) {
  if (!unit) return;
  unit->dwFlags = (unit->dwFlags & ~clear) | set;
  g_vnUnitFlagsInPlay |= set;
}

uint32_t vnUNITMAN_FlagsInPlay() { return g_vnUnitFlagsInPlay; }
