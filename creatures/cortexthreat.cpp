// The Cortex's threat clusters: the enemy's soldiers gathered into clusters weighted by their stun
// resistance and exposure, the best the one that weighs most for its distance.
#include <cmath>

#include "creatures/cortex.h"
#include "creatures/perception.h"
#include "engine/memory/memblock.h"
#include "platform/trace.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// A unit joins an existing cluster only if that cluster's centre lies within 20 units (400
// squared) of it; otherwise it starts a new cluster.
constexpr float kMergeDistSq = 400.0f;
// Units whose scale factor is below this count as no threat at all, not as a small one.
constexpr float kLeastExposure = 0.2f;
// Nearer than this a cluster weighs nothing: the Cortex is in it already.
constexpr float kNearDistance = 20.0f;
// A unit must carry both needed flags and none of the excluded ones to be weighed.
constexpr uint32_t kThreatNeeds = VNUNIT_F_OBSERVABLE | VNUNIT_F_SOLDIER;
constexpr uint32_t kThreatExcluded = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE |
                                     VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_NEVER_SIGHTED;

// The unit's exposure factor, or 0 when it counts as no threat.
float Exposure(const VNUNIT* unit) {
  if ((unit->dwFlags & kThreatNeeds) != kThreatNeeds || (unit->dwFlags & kThreatExcluded))
    return 0.0f;
  // A unit without a controller, or whose controller answers that it is dead, weighs nothing.
  if (!unit->pController || SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0) != 0) return 0.0f;
  const float* factor = SGE_Ask<const float>(unit->pController, SGM_UNIT_GET_SCALE, 0, 0);
  return factor && *factor >= kLeastExposure ? *factor : 0.0f;
}

// Returns the cluster nearest the point among those within the merge distance, or null; on equal
// distances the earlier cluster in the list wins, since only a strictly smaller distance replaces
// one already found.
VNCORTEX_THREAT* NearestWithin(VNBUG_CORTEX* c, const SPW_VECTOR& at) {
  VNCORTEX_THREAT* best = nullptr;
  float bestSq = kMergeDistSq;
  for (VNCORTEX_THREAT* node : SGE_ListRecords<VNCORTEX_THREAT>(&c->threats)) {
    const float dSq = SPW_VecDistSq(&node->centre, &at);
    if (dSq <= bestSq && (!best || dSq < bestSq)) {
      best = node;
      bestSq = dSq;
    }
  }
  return best;
}

// Reuses a node from the free list first and allocates from the unit manager's block only when
// that list is empty; either way the node is zeroed and appended to the live list, so count and
// weight start at 0.
VNCORTEX_THREAT* FreshNode(VNBUG_CORTEX* c) {
  auto* node = SGE_ListRecord<VNCORTEX_THREAT>(SGE_ListPopHead(&c->freeThreats));
  if (!node) {
    const VNUNITMAN* manager = vnUNITMAN_Get();
    node = manager ? static_cast<VNCORTEX_THREAT*>(SGE_MemCalloc(manager->pBlock, sizeof *node))
                   : nullptr;
  }
  if (!node) {
    PLAT_Trace("[CORTEX BUG] Failed to allocate memory for threat node,\n");
    return nullptr;
  }
  *node = VNCORTEX_THREAT{};
  SGE_ListAddTail(&c->threats, &node->link);
  return node;
}

void Merge(VNBUG_CORTEX* c, const VNUNIT* unit, float exposure) {
  VNCORTEX_THREAT* node = NearestWithin(c, unit->vPos);
  // When no node can be had the unit is dropped from the assessment.
  if (!node) node = FreshNode(c);
  if (!node) return;
  // The centre is a running mean of the members' positions: a cluster of 2 centred at x 10 that
  // takes a unit at x 40 moves to (2·10 + 40) / 3 = 20.
  const float n = static_cast<float>(node->count);
  node->centre = {(n * node->centre.x + unit->vPos.x) / (n + 1.0f),
                  (n * node->centre.y + unit->vPos.y) / (n + 1.0f),
                  (n * node->centre.z + unit->vPos.z) / (n + 1.0f)};
  // Each member adds 2 × exposure × (1 + stun resistance / 1000): stun resistance 500 at exposure
  // 0.5 adds 1.5.
  node->weight +=
      (vnUNIT_AttrFloat(unit, VN_ATTR_STUN_RESISTANCE) * 0.001f + 1.0f) * 2.0f * exposure;
  ++node->count;
}

// Moves every live node onto the free list instead of freeing it, and clears bestThreat, which
// would otherwise point at a recycled node.
void ClearThreats(VNBUG_CORTEX* c) {
  while (auto* node = SGE_ListRecord<VNCORTEX_THREAT>(SGE_ListPopHead(&c->threats))) {
    node->count = 0;
    node->weight = 0.0f;
    SGE_ListAddTail(&c->freeThreats, &node->link);
  }
  c->bestThreat = nullptr;
}

void ChooseBest(VNBUG_CORTEX* c) {
  float bestWeight = 0.0f;
  for (VNCORTEX_THREAT* node : SGE_ListRecords<VNCORTEX_THREAT>(&c->threats)) {
    const float d = SPW_VecDist(&node->centre, &c->ai.unit->vPos);
    // Weight is scaled by 1 − 20/d for centre distance d: at 40 units it halves, at 20 or less it
    // becomes 0.
    node->weight = d > kNearDistance ? node->weight * (1.0f - kNearDistance / d) : 0.0f;
    // Only a weight above 0 is chosen, so bestThreat stays null, as ClearThreats left it, when
    // every cluster is that close.
    if (node->weight > bestWeight) {
      bestWeight = node->weight;
      c->bestThreat = node;
    }
  }
}

}  // namespace

// Rebuilds the clusters from scratch each call; with no unit manager or own player they stay empty
// and there is no best threat.
void vnCortex_AssessThreats(VNBUG_CORTEX* c) {
  ClearThreats(c);
  const VNUNITMAN* manager = vnUNITMAN_Get();
  const VNPLAYER* own = vnBug_Player(c->ai.unit->dwPlayer);
  if (!manager || !own) return;
  for (const VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&manager->players)) {
    // Player ids are tested as bits of the own player's enemy mask.
    if (!(own->dwEnemyMask & player->dwId)) continue;
    for (const VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units))
      if (const float exposure = Exposure(unit); exposure > 0.0f) Merge(c, unit, exposure);
  }
  ChooseBest(c);
}

// Frees the nodes of both lists, live and spare, unlike ClearThreats, which recycles them;
// bestThreat is nulled first so it is not left pointing at a freed node.
void vnCortex_FreeThreats(VNBUG_CORTEX* c) {
  c->bestThreat = nullptr;
  for (SGE_DLLNODE* list : {&c->threats, &c->freeThreats}) {
    if (!list->pNext) continue;  // never made
    while (SGE_DLLNODE* node = SGE_ListPopHead(list)) SGE_MemFree(node);
  }
}
