// The per-frame pass (SGM_TASK_FRAME): who sees whom, then every unit's update.
#include <algorithm>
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

// A unit's sightings of the last frame, gone; its flags, for the flags in play.
uint32_t Unsight(VNUNIT* u) {
  u->dwSeenBy = 0;
  u->ppSighted = nullptr;
  u->nSighted = 0;
  return u->dwFlags;
}

// True when some unit observes: without one the sighting pass has nothing to do.
bool ResetSightings(VNUNITMAN* m) {
  m->nSightCount = 0;
  uint32_t flags = 0;
  ForEachPlayer(m, [&flags](VNPLAYER* player) {
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units)) flags |= Unsight(u);
  });
  g_vnUnitFlagsInPlay = flags;
  return (flags & VNUNIT_F_OBSERVER) != 0;
}

// An observer's pass: its room in the sightings and its range, position and player, read once.
struct Observing {
  int32_t capacity;
  VNUNIT** out;
  float range;
  SPW_VECTOR at;
  uint32_t player;
  uint32_t hidden;
};

bool BeginSight(const VNUNITMAN* m, const VNUNIT* observer, Observing* o) {
  const int32_t left = m->nSightCapacity - m->nSightCount;
  o->capacity = left < m->nSightPerUnit ? left : m->nSightPerUnit;
  if (o->capacity <= 0) return false;
  o->out = m->ppSightings + m->nSightCount;
  o->range = vnUNIT_AttrFloat(observer, VN_ATTR_RANGE);
  o->at = observer->vPos;
  o->player = observer->dwPlayer;
  o->hidden = g_suppressed ? g_observerMask : 0;
  return true;
}

// Whether the observer sees a candidate at (x, y, z) of that radius, of that player: within its
// range and the candidate's radius, and not of a player hidden from it.
bool Sees(const Observing& o, float x, float y, float z, float radius, uint32_t player) {
  const float dx = x - o.at.x;
  const float dy = y - o.at.y;
  const float dz = z - o.at.z;
  const float reach = o.range + radius;
  if (dx * dx + dy * dy + dz * dz >= reach * reach || reach <= 0.0f) return false;
  return !(player & o.hidden);
}

void EndSight(VNUNITMAN* m, VNUNIT* observer, const Observing& o, int32_t count) {
  if (!count) return;
  observer->ppSighted = o.out;
  observer->nSighted = count;
  m->nSightCount += count;
}

// The grid's walk inline and the observer read once: the pass runs for every observer of every
// frame, and a call or a read a candidate was a good part of it.
void Sight(VNUNITMAN* m, VNUNIT* observer) {
  Observing o;
  if (!BeginSight(m, observer, &o)) return;
  int32_t count = 0;
  const VNGRID_QUERY q = vnGrid_BeginQuery(m->pGrid, &o.at, o.range);
  vnGrid_WalkQuery(m->pGrid, q, observer->dwIncludeMask, observer->dwExcludeMask, [&](VNUNIT* seen) {
    if (!Sees(o, seen->vPos.x, seen->vPos.y, seen->vPos.z,
              std::bit_cast<float>(seen->adwAttr[VN_ATTR_RADIUS]), seen->dwPlayer))
      return true;
    seen->dwSeenBy |= o.player;
    if (count < o.capacity) o.out[count++] = seen;
    return true;
  });
  EndSight(m, observer, o, count);
}

// The grid's cells into the packed copy, each cell's links in list order.
void Pack(const VNUNITMAN* m, VNUNITMAN_SIGHTGRID* s) {
  const VNGRID* g = m->pGrid;
  uint32_t n = 0;
  for (uint32_t cell = 0; cell < s->nCells; ++cell) {
    s->pStarts[cell] = n;
    for (const VNGRID_LINK* link : SGE_ListRecords<VNGRID_LINK>(&g->pCells[cell])) {
      const VNUNIT* u = link->pUnit;
      if (n == s->nEntries) break;  // never: the entries are as many as the grid's links
      const auto index = static_cast<uint32_t>(u - m->pUnitPool);
      s->pEntries[n++] = {u->vPos.x,
                          u->vPos.y,
                          u->vPos.z,
                          std::bit_cast<float>(u->adwAttr[VN_ATTR_RADIUS]),
                          u->dwFlags,
                          u->dwPlayer,
                          index,
                          0u};
      ++s->pSeen[index];  // the unit's links, counted here and cleared below
    }
  }
  s->pStarts[s->nCells] = n;
  for (uint32_t i = 0; i < n; ++i) s->pEntries[i].bShared = s->pSeen[s->pEntries[i].nUnit] > 1;
  for (uint32_t i = 0; i < n; ++i) s->pSeen[s->pEntries[i].nUnit] = 0;
}

uint32_t NextStamp(VNUNITMAN_SIGHTGRID* s, int32_t units) {
  if (++s->dwStamp == 0) {
    std::fill(s->pStamps, s->pStamps + units, 0u);
    s->dwStamp = 1;
  }
  return s->dwStamp;
}

// Sight over the packed copy: the same cells in the same order, the same tests and the same
// sightings as the walk of the grid.
void SightPacked(VNUNITMAN* m, VNUNITMAN_SIGHTGRID* s, VNUNIT* observer) {
  Observing o;
  if (!BeginSight(m, observer, &o)) return;
  int32_t count = 0;
  const uint32_t include = observer->dwIncludeMask, exclude = observer->dwExcludeMask;
  const VNGRID_QUERY q = vnGrid_QueryCells(m->pGrid, &o.at, o.range);
  const uint32_t stamp = NextStamp(s, m->nUnits);
  const uint32_t nx = m->pGrid->nx;
  // The cells of a row are packed one after another: the window's part of a row is one run,
  // walked without a stop at each cell's end. A window past the grid's side has no columns, and
  // its first column is no cell of the row.
  for (uint32_t row = q.row0; row < q.row1 && q.col0 < q.col1; ++row) {
    const uint32_t first = q.col0 + row * nx;
    const VNUNITMAN_SIGHTENTRY* const end = s->pEntries + s->pStarts[first + (q.col1 - q.col0)];
    for (const VNUNITMAN_SIGHTENTRY* e = s->pEntries + s->pStarts[first]; e != end; ++e) {
      if (!(e->dwFlags & include) || (e->dwFlags & exclude)) continue;
      if (e->bShared) {
        if (s->pStamps[e->nUnit] == stamp) continue;
        s->pStamps[e->nUnit] = stamp;
      }
      if (!Sees(o, e->x, e->y, e->z, e->radius, e->dwPlayer)) continue;
      s->pSeen[e->nUnit] |= o.player;
      if (count < o.capacity) o.out[count++] = m->pUnitPool + e->nUnit;
    }
  }
  EndSight(m, observer, o, count);
}

// The seen-by bits gathered by the pass onto the units, and the gathering cleared.
void Deliver(VNUNITMAN* m, VNUNITMAN_SIGHTGRID* s) {
  const uint32_t n = s->pStarts[s->nCells];
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t& seen = s->pSeen[s->pEntries[i].nUnit];
    if (!seen) continue;
    m->pUnitPool[s->pEntries[i].nUnit].dwSeenBy |= seen;
    seen = 0;
  }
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

// ResetSightings and SightAll in one walk of the units over the packed cells: the seen-by bits
// go aside and onto the units after the walk, so no unit's reset follows a sighting of it.
void ResetAndSight(VNUNITMAN* m, VNUNITMAN_SIGHTGRID* s) {
  m->nSightCount = 0;
  uint32_t flags = 0;
  bool packed = false;
  ForEachPlayer(m, [&](VNPLAYER* player) {
    g_observerMask = player->dwEnemyMask;
    const SGE_DLLNODE* const head = &player->units;
    for (SGE_DLLNODE* node = head->pNext; node != head;) {
      VNUNIT* u = SGE_ListRecord<VNUNIT>(node);
      node = node->pNext;
      if (node != head) __builtin_prefetch(node);
      flags |= Unsight(u);
      if (!(u->dwFlags & VNUNIT_F_OBSERVER)) continue;
      if (!packed) Pack(m, s);
      packed = true;
      SightPacked(m, s, u);
    }
  });
  g_vnUnitFlagsInPlay = flags;
  if (packed) Deliver(m, s);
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
  if (m->pSightGrid && m->pGrid && m->ppSightings)
    ResetAndSight(m, m->pSightGrid);
  else if (ResetSightings(m))
    SightAll(m);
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
