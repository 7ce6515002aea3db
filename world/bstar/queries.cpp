// What movers, weapons and mission scripts ask of the network: regions at points, gates to
// aim for, nodes by name and kind, and run-time nodes.
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/text.h"
#include "engine/math/bits.h"
#include "platform/trace.h"
#include "world/bstar/internal.h"
#include "world/bstar/search.h"

namespace {

// Regions that FindNodeAtPoint tries, and regions a near search walks before it gives up.
constexpr int32_t kPointCandidates = 500;
constexpr int32_t kNearQueue = 30;
constexpr uint32_t kDefaultGateMask = BSTAR_JUNC_WALL | BSTAR_JUNC_DISABLED;

// One mask for the whole program, read by every gate-edge query; BSTAR_SetGateMask swaps it.
uint32_t g_gateMask = kDefaultGateMask;

// Wall words name no neighbour; ids compare in the masked form they were packed in.
bool NamesNeighbour(uint32_t word, uint32_t id) {
  return !(word & BSTAR_JUNC_WALL) &&
         ((word >> BSTAR_JUNC_NEIGHBOUR_SHIFT) & BSTAR_JUNC_NEIGHBOUR_MASK) ==
             (id & BSTAR_JUNC_NEIGHBOUR_MASK);
}

uint32_t NeighbourOf(uint32_t word) {
  return (word >> BSTAR_JUNC_NEIGHBOUR_SHIFT) & BSTAR_JUNC_NEIGHBOUR_MASK;
}

// The edge of outline entry i: from the vertex before it to it.
void Edge(BSTAR_Network* network, const BSTAR_Node* region, int32_t i, SPW_VECTOR* a,
          SPW_VECTOR* b) {
  // Entry i's edge starts at the vertex before it, entry 0's at the last, so edges and junction
  // words share indices.
  BSTAR_Node* const* v = network->ppVertices + region->nOutlineFirst;
  const int32_t n = region->nOutlineCount;
  *a = v[(i + n - 1) % n]->vCentre;
  *b = v[i]->vCentre;
}

// The usable part of a gate edge for a unit: the edge less its radius at each end; false when
// the edge is narrower than the unit.
bool ShortenedEdge(SPW_VECTOR* a, SPW_VECTOR* b, float radius) {
  // Length 10 with radius 2 leaves the middle 6; length 3 with radius 2 is too narrow. Both
  // returned ends lie at height 0.
  const float dx = b->x - a->x, dy = b->y - a->y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A zero length is refused even for radius 0, which keeps the division below defined.
  if (length < 2.0f * radius || length <= 0.0f) return false;
  const float ux = dx / length * radius, uy = dy / length * radius;
  *a = {a->x + ux, a->y + uy, 0.0f};
  *b = {b->x - ux, b->y - uy, 0.0f};
  return true;
}

SPW_VECTOR NearestOnSegment(const SPW_VECTOR& a, const SPW_VECTOR& b, const SPW_VECTOR& p) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  // The projection of p on the segment, clamped to its ends: a (0,0), b (10,0), p (4,3) gives t
  // 0.4 and (4,0); a zero-length segment gives a.
  float t = len2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
  t = std::fmin(std::fmax(t, 0.0f), 1.0f);
  return {a.x + dx * t, a.y + dy * t, 0.0f};
}

float DistSq2D(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Where ground segment p-q crosses ground segment a-b: the parameter along p-q.
bool Crossing(const SPW_VECTOR& p, const SPW_VECTOR& q, const SPW_VECTOR& a, const SPW_VECTOR& b,
              float* t) {
  const float rx = q.x - p.x, ry = q.y - p.y, sx = b.x - a.x, sy = b.y - a.y;
  const float denom = rx * sy - ry * sx;
  // Parallel or degenerate segments give no crossing, even when they overlap.
  if (denom == 0.0f) return false;
  const float wx = a.x - p.x, wy = a.y - p.y;
  // With p (0,0), q (2,0), a (1,-1), b (1,1): denom 4, tp 0.5, ta 0.5, meeting at (1,0).
  const float tp = (wx * sy - wy * sx) / denom;
  const float ta = (wx * ry - wy * rx) / denom;
  // Both parameters must lie in [0, 1], so touching at an end counts.
  if (tp < 0.0f || tp > 1.0f || ta < 0.0f || ta > 1.0f) return false;
  *t = tp;
  return true;
}

// Each usable gate edge of region towards neighbour, shortened for the radius.
template <typename Fn>
void ForEachGateEdge(BSTAR_Network* network, const BSTAR_Node* region, const BSTAR_Node* neighbour,
                     float radius, Fn fn) {
  if (!network->pJunctions) return;
  for (int32_t i = 0; i < region->nOutlineCount; ++i) {
    const uint32_t word = network->pJunctions[region->nOutlineFirst + i];
    // Only the word's two lowest bits are tested against the gate mask.
    if (!NamesNeighbour(word, neighbour->dwId) || (word & 3 & g_gateMask)) continue;
    SPW_VECTOR a, b;
    Edge(network, region, i, &a, &b);
    // Edges shorter than twice the radius are passed over.
    if (ShortenedEdge(&a, &b, radius)) fn(a, b);
  }
}

bool NameIs(const BSTAR_Node* node, std::string_view name, size_t n) {
  // Case-insensitive on the first n characters of each name; npos compares whole names.
  return PLAT_EqualNoCase(BSTAR_NodeName(node).substr(0, n), name.substr(0, n));
}

}  // namespace

bool BSTAR_NodeNameNumber(const BSTAR_Node* node, const char* what, int32_t* out) {
  const std::string_view name = BSTAR_NodeName(node);
  // A failure is traced with `what` naming the number sought.
  if (PLAT_ReadDecimal(name, out)) return true;
  PLAT_Trace("BSTAR: node %u's name \"%.*s\" holds no decimal %s\n", node->dwId,
             static_cast<int>(name.size()), name.data(), what);
  return false;
}

SPW_VECTOR BSTAR_NearestOutlinePoint(BSTAR_Network* network, const BSTAR_Node* region,
                                     const SPW_VECTOR& p) {
  if (!network || region->nOutlineCount <= 0) return region->vCentre;
  SPW_VECTOR best = region->vCentre;
  // -1 marks no edge yet; a point taken from an edge has height 0, while the centre keeps its own.
  float bestSq = -1.0f;
  for (int32_t i = 0; i < region->nOutlineCount; ++i) {
    SPW_VECTOR a, b;
    Edge(network, region, i, &a, &b);
    const SPW_VECTOR at = NearestOnSegment(a, b, p);
    const float sq = DistSq2D(at, p);
    if (bestSq < 0.0f || sq < bestSq) bestSq = sq, best = at;
  }
  return best;
}

BSTAR_Node* BSTAR_FindNodeAtPoint(BSTAR_Network* network, const SPW_VECTOR* point) {
  if (!network || !point) return nullptr;
  BSTAR_Node* candidates[kPointCandidates];
  // At most kPointCandidates regions are tried; the first whose outline holds the point wins, so
  // overlapping regions resolve in candidate order.
  const int32_t n = BSTAR_FindCandidateRegions(network, point, 0.0f, candidates, kPointCandidates);
  for (int32_t i = 0; i < n; ++i)
    if (BSTAR_NodeContainsPoint(network, candidates[i], point)) return candidates[i];
  return nullptr;
}

int32_t BSTAR_NodeContainsPoint(BSTAR_Network* network, const BSTAR_Node* region,
                                const SPW_VECTOR* point) {
  if (!network || !region || !point || region->nOutlineCount <= 0) return 0;
  const float x = point->x, y = point->y;
  // The bounding box rejects first; height is never tested.
  if (x < region->fMinX || x > region->fMaxX || y < region->fMinY || y > region->fMaxY) return 0;
  BSTAR_Node* const* v = network->ppVertices + region->nOutlineFirst;
  const int32_t n = region->nOutlineCount;
  bool inside = false;
  // Even-odd test: each edge crossed by a ray from the point toward +x flips inside. For the
  // square (0,0),(4,0),(4,4),(0,4) and point (1,2), the x 4 side flips and the x 0 side does not,
  // so the point is inside.
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    const SPW_VECTOR& a = v[i]->vCentre;
    const SPW_VECTOR& b = v[j]->vCentre;
    // Edges with both ends on one side of y, level ones included, are skipped, so b.y − a.y is
    // never zero in the division.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? 1 : 0;
}

BSTAR_Node* BSTAR_FindNodeNear(BSTAR_Network* network, BSTAR_Node* region,
                               const SPW_VECTOR* point) {
  if (!network || !point) return nullptr;
  // Without a starting region the whole point lookup is used.
  if (!region) return BSTAR_FindNodeAtPoint(network, point);
  BSTAR_Node* queue[kNearQueue];
  int32_t queued = 0;
  queue[queued++] = region;
  // Search marks keep a region from being queued twice; every region queued is unmarked again
  // before returning.
  region->dwFlags |= BSTAR_NODE_SEARCHMARK;
  BSTAR_Node* found = nullptr;
  for (int32_t head = 0; head < queued && !found; ++head) {
    BSTAR_Node* r = queue[head];
    if (BSTAR_NodeContainsPoint(network, r, point)) {
      found = r;
      break;
    }
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&r->lLinks)) {
      BSTAR_Node* p = BSTAR_LinkOther(cell->pLink, r);
      // A full queue stops further queuing, but regions already queued are still tested.
      if (queued >= kNearQueue) break;
      if (BSTAR_NodeKind(p) != BSTAR_KIND_REGION || (p->dwFlags & BSTAR_NODE_SEARCHMARK)) continue;
      p->dwFlags |= BSTAR_NODE_SEARCHMARK;
      queue[queued++] = p;
    }
  }
  for (int32_t i = 0; i < queued; ++i) queue[i]->dwFlags &= ~BSTAR_NODE_SEARCHMARK;
  if (found) return found;
  // A walk that filled its queue may simply not have reached far enough.
  return queued >= kNearQueue ? BSTAR_FindNodeAtPoint(network, point) : nullptr;
}

BSTAR_Node* BSTAR_FindNodeByName(BSTAR_Network* network, const char* name) {
  if (!network || !name) return nullptr;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    if (NameIs(node, name, std::string_view::npos)) return node;
  return nullptr;
}

void BSTAR_ForEachNamedNode(BSTAR_Network* network, const char* name, BSTAR_NODEFN fn,
                            void* user) {
  BSTAR_ForEachNodeNamePrefix(network, name, fn, user, -1);
}

void BSTAR_ForEachNodeNamePrefix(BSTAR_Network* network, const char* text, BSTAR_NODEFN fn,
                                 void* user, int32_t n) {
  if (!network || !text || !fn) return;
  // A negative n compares whole names, else the first n characters; the walk ends when fn returns
  // 0.
  const size_t length = n < 0 ? std::string_view::npos : static_cast<size_t>(n);
  // The function may remove its node.
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    if (NameIs(node, text, length) && !fn(network, node, user)) return;
}

// The first node in list order whose kind is `kind`.
BSTAR_Node* BSTAR_FindNodeByTag(BSTAR_Network* network, uint32_t kind) {
  if (!network) return nullptr;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    if (BSTAR_NodeKind(node) == kind) return node;
  return nullptr;
}

// Steps on from node in list order to the next of its kind; with BSTAR_FindNodeByTag it visits
// every node of a kind.
BSTAR_Node* BSTAR_NextNodeByTag(BSTAR_Network* network, BSTAR_Node* node) {
  if (!network || !node) return nullptr;
  const uint32_t kind = BSTAR_NodeKind(node);
  // The offset of the list link inside the node lets the list step from record to record.
  constexpr size_t kLink = offsetof(BSTAR_Node, lNetwork);
  for (BSTAR_Node* it = SGE_ListNextRecord<BSTAR_Node, kLink>(&network->lNodes, node); it;
       it = SGE_ListNextRecord<BSTAR_Node, kLink>(&network->lNodes, it))
    if (BSTAR_NodeKind(it) == kind) return it;
  return nullptr;
}

void BSTAR_SetNodeMark(BSTAR_Node* node, int32_t flag) {
  if (!node) return;
  SPW_SetBits(&node->dwFlags, BSTAR_NODE_USERMARK, flag != 0);
}

// Returns the mask replaced, so a caller can put it back.
uint32_t BSTAR_SetGateMask(uint32_t mask) {
  const uint32_t previous = g_gateMask;
  g_gateMask = mask;
  return previous;
}

uint32_t BSTAR_GetGateMask() { return g_gateMask; }

int32_t BSTAR_GateCrossingPoint(BSTAR_Network* network, const BSTAR_Node* region,
                                const BSTAR_Node* neighbour, const SPW_VECTOR* position,
                                float radius, SPW_VECTOR* outPoint, float* outDistSq) {
  if (!network || !region || !neighbour || !position) return 0;
  bool found = false;
  SPW_VECTOR best{};
  float bestSq = 0.0f;
  // The point of any usable gate edge toward neighbour nearest position, measured on the ground.
  ForEachGateEdge(network, region, neighbour, radius, [&](const SPW_VECTOR& a, const SPW_VECTOR& b) {
    const SPW_VECTOR p = NearestOnSegment(a, b, *position);
    const float d = DistSq2D(p, *position);
    if (!found || d < bestSq) {
      found = true;
      best = p;
      bestSq = d;
    }
  });
  // No usable edge gives 0 and leaves both outputs untouched.
  if (!found) return 0;
  if (outPoint) *outPoint = best;
  if (outDistSq) *outDistSq = bestSq;
  return 1;
}

int32_t BSTAR_GateCrossingPointTo(BSTAR_Network* network, const BSTAR_Node* region,
                                  const BSTAR_Node* neighbour, const SPW_VECTOR* position,
                                  const SPW_VECTOR* target, float radius, SPW_VECTOR* outPoint,
                                  float* outDistSq) {
  if (!network || !region || !neighbour || !position || !target) return 0;
  bool found = false;
  float bestT = 0.0f;
  // Of the edges the straight move position→target crosses, the one crossed first, with the
  // smallest t.
  ForEachGateEdge(network, region, neighbour, radius, [&](const SPW_VECTOR& a, const SPW_VECTOR& b) {
    float t;
    if (Crossing(*position, *target, a, b, &t) && (!found || t < bestT)) {
      found = true;
      bestT = t;
    }
  });
  // A move that crosses no usable edge falls back to the nearest gate point.
  if (!found)
    return BSTAR_GateCrossingPoint(network, region, neighbour, position, radius, outPoint,
                                   outDistSq);
  // Height 0, as with the other gate points; the distance is squared and on the ground.
  const SPW_VECTOR p{position->x + (target->x - position->x) * bestT,
                     position->y + (target->y - position->y) * bestT, 0.0f};
  if (outPoint) *outPoint = p;
  if (outDistSq) *outDistSq = DistSq2D(p, *position);
  return 1;
}

BSTAR_Link* BSTAR_FindCrossedGate(BSTAR_Network* network, const SPW_VECTOR* a,
                                  const SPW_VECTOR* b, SPW_VECTOR* outPoint) {
  if (!network || !a || !b || !network->pJunctions) return nullptr;
  BSTAR_Link* best = nullptr;
  float bestT = 0.0f;
  for (BSTAR_Node* region : BSTAR_NetworkNodes(&network->lNodes)) {
    for (int32_t i = 0; i < region->nOutlineCount; ++i) {
      const uint32_t word = network->pJunctions[region->nOutlineFirst + i];
      // Only walls are skipped here; disabled gates and the gate mask play no part.
      if (word & BSTAR_JUNC_WALL) continue;
      SPW_VECTOR ea, eb;
      Edge(network, region, i, &ea, &eb);
      float t;
      // A strictly smaller t is needed, so of equal crossings the first met is kept.
      if (!Crossing(*a, *b, ea, eb, &t) || (best && !(t < bestT))) continue;
      BSTAR_Node* neighbour = BSTAR_FindNodeById(network, NeighbourOf(word));
      BSTAR_Link* link = neighbour ? BSTAR_FindLink(region, neighbour) : nullptr;
      // An unresolved neighbour, no link, or a link flagged BSTAR_LINK_GATESCRATCH skips the
      // crossing.
      if (!link || (link->dwFlags & BSTAR_LINK_GATESCRATCH)) continue;
      best = link;
      bestT = t;
    }
  }
  // Unlike the gate-point queries, this point keeps an interpolated height.
  if (best && outPoint)
    *outPoint = {a->x + (b->x - a->x) * bestT, a->y + (b->y - a->y) * bestT,
                 a->z + (b->z - a->z) * bestT};
  return best;
}

BSTAR_Node* BSTAR_AddDynamicNode(BSTAR_Network* network, const SPW_VECTOR* position,
                                 float radius, const char* name) {
  if (!network || !position) return nullptr;
  // The cell is taken first and freed again if the node cannot be made.
  auto* cell = static_cast<BSTAR_NODECELL*>(SGE_MemAlloc(network->pBlock, sizeof(BSTAR_NODECELL)));
  if (!cell) return nullptr;
  BSTAR_Node record{};
  // The node takes the network's next id, which advances only once the node exists.
  record.dwId = network->dwNextId;
  record.dwFlags = BSTAR_NODE_RUNTIME;
  record.bRunTime = 1;
  record.vCentre = *position;
  record.fRadius = radius;
  // Height bounds start inverted, max below min.
  record.fZMax = -1000.0f;
  record.fZMin = 1000.0f;
  // record is zeroed and at most BSTAR_NAME_SIZE − 1 bytes are copied, so the name stays
  // terminated.
  if (name) std::strncpy(record.szName, name, BSTAR_NAME_SIZE - 1);
  BSTAR_Node* node = BSTAR_MakeNode(network, &record);
  if (!node) {
    PLAT_Trace("BSTAR_AddDynamicNode: no memory for node %s\n", name ? name : "");
    SGE_MemFree(cell);
    return nullptr;
  }
  ++network->dwNextId;
  cell->pNode = node;
  // Waits in lPendingDynamic until BSTAR_ConnectDynamicNodes links it.
  SGE_ListAddTail(&network->lPendingDynamic, &cell->link);
  return node;
}

int32_t BSTAR_RemoveDynamicNode(BSTAR_Network* network, BSTAR_Node* node) {
  return BSTAR_RemoveNode(network, node);
}

BSTAR_HELDNODE BSTAR_HoldDynamicNode(const BSTAR_Network* network, BSTAR_Node* node) {
  if (!network || !node) return {};
  // The handle remembers the network's age at the time of holding.
  return {node, network->dwAge};
}

int32_t BSTAR_ReleaseHeldNode(BSTAR_Network* network, BSTAR_HELDNODE* held) {
  if (!held) return 0;
  // The handle is emptied before anything is checked, so it is spent even when nothing is removed.
  const BSTAR_HELDNODE node = *held;
  *held = {};
  if (!network || !node.pNode) return 0;
  // A handle taken before the network's age changed removes nothing.
  if (node.dwAge != network->dwAge) {
    PLAT_Trace("BSTAR: a run-time node outlived its network's clear; nothing removed\n");
    return 0;
  }
  return BSTAR_RemoveDynamicNode(network, node.pNode);
}

int32_t BSTAR_ConnectDynamicNodes(BSTAR_Network* network) {
  if (!network) return 0;
  // The first pending node starts the chain; an empty list gives 0.
  auto* first = SGE_ListRecord<BSTAR_NODECELL>(SGE_ListPopHead(&network->lPendingDynamic));
  if (!first) return 0;
  BSTAR_Node* cur = first->pNode;
  SGE_MemFree(first);
  int32_t links = 0;
  // A chain: each node to the nearest node still waiting.
  while (!SGE_ListIsEmpty(&network->lPendingDynamic)) {
    BSTAR_NODECELL* nearest = nullptr;
    float best = 0.0f;
    // Greedy nearest in 3D: pending A, B, C with C nearer A links A–C, then C–B.
    for (BSTAR_NODECELL* cell : SGE_ListRecords<BSTAR_NODECELL>(&network->lPendingDynamic)) {
      const float d = BSTAR_Distance3D(cur->vCentre, cell->pNode->vCentre);
      if (!nearest || d < best) {
        nearest = cell;
        best = d;
      }
    }
    BSTAR_Node* next = nearest->pNode;
    SGE_ListUnlink(&nearest->link);
    // Each pending cell is freed once its node is chained, so the list ends empty.
    SGE_MemFree(nearest);
    BSTAR_LINKDESC d{next->dwId, cur->dwId, 0, best, 1, 0};
    // Counted whenever BSTAR_FindOrCreateLink returns a link.
    if (BSTAR_FindOrCreateLink(network, cur, next, &d)) ++links;
    cur = next;
  }
  return links;
}

int32_t BSTAR_NodeHasJunctions(const BSTAR_Node* region) {
  // 1 for a region with an outline, and so with junction words; 0 for null.
  return region && region->nOutlineCount > 0 ? 1 : 0;
}

int32_t BSTAR_IsNodeReferenced(BSTAR_Network* network, const BSTAR_Node* node) {
  // 0 before the junction table exists.
  if (!network || !node || !network->pJunctions) return 0;
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
    const BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, node);
    // Looks through each linked node's junction words for a gate naming node; walls never count.
    for (int32_t i = 0; i < other->nOutlineCount; ++i)
      if (NamesNeighbour(network->pJunctions[other->nOutlineFirst + i], node->dwId)) return 1;
  }
  return 0;
}
