// The network's nodes and links in its own memory block: adding, merging, linking, unlinking,
// iterating; and the block's life from construction to destruction.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/trace.h"
#include "world/bstar/internal.h"
#include "world/bstar/search.h"

// Set only once BSTAR_NetworkConstruct has fully succeeded, and cleared at its start and when
// BSTAR_NetworkDestroy is given the network it points at, so a failed construction leaves no
// current network.
BSTAR_Network* BSTAR_CurrentNetwork = nullptr;

namespace {

// The network's own search workspace.
constexpr int32_t kSearchParams[4] = {800, 2000, 10000, 10};
// Must stay a power of two: the index finds a slot by masking with size minus one, and GrowIndex
// only ever doubles it.
constexpr uint32_t kFirstIdTable = 256;

// Multiplies by an odd constant modulo 2^32 so that nearby ids spread out in the low bits the mask
// keeps; for example, id 1 gives 2654435761, and the low eight bits of that are 177, its slot in a
// 256-entry table.
uint32_t HashId(uint32_t id) { return id * 2654435761u; }

// Builds a zeroed table of the new size, switches the network to it and reinserts every old entry
// through BSTAR_IndexNode, which recounts them. If the allocation fails, the old table and count
// are left as they were.
bool GrowIndex(BSTAR_Network* network, uint32_t size) {
  auto* table = static_cast<BSTAR_Node**>(SGE_MemCalloc(network->pBlock, size * sizeof(BSTAR_Node*)));
  if (!table) {
    PLAT_Trace("BSTAR: no memory for a node index of %u entries\n", size);
    return false;
  }
  BSTAR_Node** old = network->ppIdTable;
  const uint32_t oldSize = network->dwIdTableSize;
  network->ppIdTable = table;
  network->dwIdTableSize = size;
  // Zeroed because each reinsertion below increments the count again; without this the count would
  // double on each growth.
  network->dwIdCount = 0;
  for (uint32_t i = 0; i < oldSize; ++i)
    if (old[i]) BSTAR_IndexNode(network, old[i]);
  // The very first table, made by MakeRecord, has no predecessor to free.
  if (old) SGE_MemFree(old);
  return true;
}

// A cell is one node's list entry for a shared link; a link is reached from both of its ends
// through one cell in each node's list.
BSTAR_LINKCELL* AddCell(BSTAR_Network* network, BSTAR_Node* node, BSTAR_Link* link) {
  auto* cell = static_cast<BSTAR_LINKCELL*>(SGE_MemAlloc(network->pBlock, sizeof(BSTAR_LINKCELL)));
  if (!cell) return nullptr;
  cell->pLink = link;
  SGE_ListAddTail(&node->lLinks, &cell->link);
  return cell;
}

BSTAR_LINKCELL* FindCell(BSTAR_Node* node, const BSTAR_Link* link) {
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks))
    if (cell->pLink == link) return cell;
  return nullptr;
}

// This node's link to a node of the given id.
BSTAR_Link* LinkToId(BSTAR_Node* node, uint32_t id) {
  // Goes through the node's own cells and compares ids rather than pointers, so it also matches a
  // link to a placeholder made earlier for that id.
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks))
    if (BSTAR_LinkOther(cell->pLink, node)->dwId == id) return cell->pLink;
  return nullptr;
}

// The weight a side still waits for arrives with the line of that side's node.
void CompleteLink(BSTAR_Link* link, const BSTAR_Node* node, float weight) {
  // Only the side that is still waiting takes the weight and drops its wait flag. A side that
  // already holds a weight keeps it, so a second line for the same pair changes nothing.
  if (link->pX == node && (link->dwFlags & BSTAR_LINK_WAIT_X)) {
    link->dwFlags &= ~BSTAR_LINK_WAIT_X;
    link->fWeightX = weight;
  } else if (link->pY == node && (link->dwFlags & BSTAR_LINK_WAIT_Y)) {
    link->dwFlags &= ~BSTAR_LINK_WAIT_Y;
    link->fWeightY = weight;
  }
}

// A new link from node a (X) to node b (Y), in both lists.
BSTAR_Link* MakeLink(BSTAR_Network* network, BSTAR_Node* a, BSTAR_Node* b,
                     const BSTAR_LINKDESC* desc) {
  // A side flagged as waiting starts at BSTAR_DEFAULT_WEIGHT until CompleteLink gives it the
  // weight from its own node's line. The other side takes the weight of the description.
  auto* link = static_cast<BSTAR_Link*>(SGE_MemAlloc(network->pBlock, sizeof(BSTAR_Link)));
  if (!link) return nullptr;
  link->dwFlags = desc->dwFlags;
  link->fWeightX = (desc->dwFlags & BSTAR_LINK_WAIT_X) ? BSTAR_DEFAULT_WEIGHT : desc->fWeight;
  link->fWeightY = (desc->dwFlags & BSTAR_LINK_WAIT_Y) ? BSTAR_DEFAULT_WEIGHT : desc->fWeight;
  link->dwType = desc->dwType;
  link->dwExtra = desc->dwExtra;
  link->pX = a;
  link->pY = b;
  // b's cell is added first; if a's cell cannot be made, b's cell is unlinked and freed as well,
  // so no link is ever left in only one list.
  BSTAR_LINKCELL* inB = AddCell(network, b, link);
  if (!inB || !AddCell(network, a, link)) {
    if (inB) {
      SGE_ListUnlink(&inB->link);
      SGE_MemFree(inB);
    }
    SGE_MemFree(link);
    return nullptr;
  }
  return link;
}

void UnlinkFrom(BSTAR_Node* node, const BSTAR_Link* link) {
  // Loops until no cell of this node points at the link, so every such cell is removed, not only
  // the first.
  while (BSTAR_LINKCELL* cell = FindCell(node, link)) {
    SGE_ListUnlink(&cell->link);
    SGE_MemFree(cell);
  }
}

// Takes the link out of both end nodes' lists before freeing it; the caller must not use the
// pointer afterwards.
void FreeLink(BSTAR_Link* link) {
  UnlinkFrom(link->pX, link);
  UnlinkFrom(link->pY, link);
  SGE_MemFree(link);
}

// Regions whose outline runs through a vertex that is going away lose their outline until the
// outlines are derived again.
void DropOutlinesThrough(BSTAR_Network* network, const BSTAR_Node* vertex) {
  // A region's outline is a run of nOutlineCount entries in ppVertices starting at nOutlineFirst.
  // A count of zero marks the region as having no outline.
  for (BSTAR_Node* region : BSTAR_NetworkNodes(&network->lNodes))
    for (int32_t i = 0; i < region->nOutlineCount; ++i)
      if (network->ppVertices[region->nOutlineFirst + i] == vertex) {
        region->nOutlineCount = 0;
        break;
      }
}

// The age of the newest network record; a cleared network lies at its old address, so only the
// age tells its nodes from the ones before.
uint32_t g_lastAge = 0;

// Must be the block's first allocation; NetworkClear depends on this to find the record again at
// the same address. Each call increments the age, so records at a reused address still differ.
// Returns null when the first index table cannot be allocated.
BSTAR_Network* MakeRecord(SGE_MEMBLOCK* block, SPW_SCENE* scene) {
  auto* network = static_cast<BSTAR_Network*>(SGE_MemCalloc(block, sizeof(BSTAR_Network)));
  if (!network) return nullptr;
  network->dwAge = ++g_lastAge;
  network->pBlock = block;
  network->pFeatureScene = scene;
  network->pScene = scene;
  SGE_ListInit(&network->lNodes);
  SGE_ListInit(&network->lPendingDynamic);
  if (!GrowIndex(network, kFirstIdTable)) return nullptr;
  return network;
}

// The parameters are kept in the record so that NetworkClear can build an identical workspace
// after the block is wiped.
BSTAR_SearchSpace* MakeSearch(BSTAR_Network* network, const int32_t params[4]) {
  for (int i = 0; i < 4; ++i) network->aSearchParams[i] = params[i];
  network->pSearch = BSTAR_CreateSearchSpace(network->pBlock, network, params[0], params[1],
                                             params[2], params[3]);
  return network->pSearch;
}

}  // namespace

// Keeps the table at most half full, which ensures the probe loop always reaches an empty slot.
// For example, with 256 slots and 128 entries, adding one more gives (128+1)*2 = 258 > 256, so the
// table first doubles to 512. Probing is linear and wraps around through the mask.
bool BSTAR_IndexNode(BSTAR_Network* network, BSTAR_Node* node) {
  if ((network->dwIdCount + 1) * 2 > network->dwIdTableSize &&
      !GrowIndex(network, network->dwIdTableSize * 2))
    return false;
  const uint32_t mask = network->dwIdTableSize - 1;
  for (uint32_t i = HashId(node->dwId) & mask;; i = (i + 1) & mask) {
    if (!network->ppIdTable[i]) {
      network->ppIdTable[i] = node;
      ++network->dwIdCount;
      return true;
    }
    // Two nodes of one id: the first keeps the slot, as the list finds it first.
    if (network->ppIdTable[i]->dwId == node->dwId) return true;
  }
}

// Finds the slot by comparing pointers, not ids, so that duplicates of one id are told apart. A
// node not in the table stops at an empty slot and leaves the table unchanged.
void BSTAR_UnindexNode(BSTAR_Network* network, const BSTAR_Node* node) {
  const uint32_t mask = network->dwIdTableSize - 1;
  uint32_t i = HashId(node->dwId) & mask;
  while (network->ppIdTable[i] && network->ppIdTable[i] != node) i = (i + 1) & mask;
  if (!network->ppIdTable[i]) return;
  network->ppIdTable[i] = nullptr;
  --network->dwIdCount;
  // Re-seat the run after the hole so that probes still reach every entry.
  for (uint32_t j = (i + 1) & mask; network->ppIdTable[j]; j = (j + 1) & mask) {
    BSTAR_Node* moved = network->ppIdTable[j];
    network->ppIdTable[j] = nullptr;
    --network->dwIdCount;
    BSTAR_IndexNode(network, moved);
  }
  // Another node of the same id becomes findable again.
  for (BSTAR_Node* other : BSTAR_NetworkNodes(&network->lNodes))
    if (other != node && other->dwId == node->dwId) {
      // BSTAR_IndexNode turned that node away while this one held the slot; the first other node
      // in list order now takes over the id.
      BSTAR_IndexNode(network, other);
      break;
    }
}

// Keeps the current table size and reinserts nodes in list order, so among nodes sharing an id,
// the first one listed is the one found.
bool BSTAR_RebuildIndex(BSTAR_Network* network) {
  std::memset(network->ppIdTable, 0, network->dwIdTableSize * sizeof(BSTAR_Node*));
  network->dwIdCount = 0;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    if (!BSTAR_IndexNode(network, node)) return false;
  return true;
}

// Probes from the id's home slot until it meets an empty one. Relies on MakeRecord having
// allocated a table.
BSTAR_Node* BSTAR_FindNodeById(BSTAR_Network* network, uint32_t id) {
  if (!network) return nullptr;
  const uint32_t mask = network->dwIdTableSize - 1;
  for (uint32_t i = HashId(id) & mask; network->ppIdTable[i]; i = (i + 1) & mask)
    if (network->ppIdTable[i]->dwId == id) return network->ppIdTable[i];
  return nullptr;
}

// Once BSTAR_MAX_ERRORS labels are stored, further ones are silently dropped. vsnprintf truncates
// each label to fit BSTAR_ERROR_SIZE.
void BSTAR_AddErrorLabel(BSTAR_Network* network, const char* fmt, ...) {
  if (network->nErrors >= BSTAR_MAX_ERRORS) return;
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(network->aszErrors[network->nErrors++], BSTAR_ERROR_SIZE, fmt, args);
  va_end(args);
}

// Ignores z: (0,0,5) to (3,4,0) gives 5 here, but sqrt(50), about 7.07, from BSTAR_Distance3D.
float BSTAR_Distance2D(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

float BSTAR_Distance3D(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

// Copies the whole record, then resets the search state, the feature list and the link list, which
// belong to the new node alone. The name is forcibly terminated. The node is appended to the list
// before it is indexed; if indexing fails, it is unlinked and freed again.
BSTAR_Node* BSTAR_MakeNode(BSTAR_Network* network, const BSTAR_Node* record) {
  auto* node = static_cast<BSTAR_Node*>(SGE_MemAlloc(network->pBlock, sizeof(BSTAR_Node)));
  if (!node) return nullptr;
  *node = *record;
  node->pSearch = nullptr;
  node->dwSearchStamp = 0;
  node->pFeatures = nullptr;
  node->szName[BSTAR_NAME_SIZE - 1] = '\0';
  SGE_ListInit(&node->lLinks);
  SGE_ListAddTail(&network->lNodes, &node->lNetwork);
  if (!BSTAR_IndexNode(network, node)) {
    SGE_ListUnlink(&node->lNetwork);
    SGE_MemFree(node);
    return nullptr;
  }
  return node;
}

// Lays out three levels: a chunk from the mission block, formatted as an outer block; the outer
// block's largest free region, formatted as the network's own block; and the record as that
// block's first allocation.
BSTAR_Network* BSTAR_NetworkConstruct(SGE_MEMBLOCK* missionBlock, uint32_t size, SPW_SCENE* scene,
                                      const char* mission) {
  BSTAR_CurrentNetwork = nullptr;
  void* chunk = SGE_MemAlloc(missionBlock, size);
  if (!chunk) {
    PLAT_Trace("BSTAR: no %u bytes for the network of %s\n", size, mission ? mission : "?");
    return nullptr;
  }
  SGE_MEMBLOCK* outer = SGE_FormatMemBlock(chunk, size, "BSTAR_NetConstructorMB");
  SGE_MEMSTATS stats{};
  if (outer) SGE_GetMemBlockStats(&stats, outer);
  // Taking the largest free region gives the network block nearly the whole chunk, minus the outer
  // block's own bookkeeping.
  void* inner = outer ? SGE_MemAlloc(outer, stats.dwLargestFree) : nullptr;
  SGE_MEMBLOCK* block = inner ? SGE_FormatMemBlock(inner, stats.dwLargestFree, "BSTAR_NetMB") : nullptr;
  BSTAR_Network* network = block ? MakeRecord(block, scene) : nullptr;
  if (!network) {
    PLAT_Trace("BSTAR: cannot lay out the network's blocks in %u bytes\n", size);
    if (outer) SGE_ReleaseMemBlock(outer);
    SGE_MemFree(chunk);
    return nullptr;
  }
  network->pConstructBlock = outer;
  network->pConstructChunk = chunk;

  char path[512];
  std::snprintf(path, sizeof path, BSTAR_NETWORK_FILE, mission ? mission : "");
  // A file that fails to load is only traced; the network keeps whatever nodes were read, which
  // may be none.
  if (!BSTAR_NetworkLoadFile(scene, network, path))
    PLAT_Trace("BSTAR: the network of %s holds what %s gave\n", mission ? mission : "?", path);
  if (!MakeSearch(network, kSearchParams)) {
    PLAT_Trace("BSTAR: no search workspace for the network of %s\n", mission ? mission : "?");
    BSTAR_NetworkDestroy(network);
    return nullptr;
  }
  // Outlines and both hierarchies are derived from the loaded nodes, so they must come after the
  // load and after the search workspace.
  BSTAR_DeriveOutlines(network);
  BSTAR_BuildHierarchyKind0(network);
  BSTAR_BuildHierarchyKind2(network);
  BSTAR_CurrentNetwork = network;
  return network;
}

// Everything, the record included, lives inside the chunk; releasing the outer block and freeing
// the chunk disposes of all nodes, links and tables at once.
void BSTAR_NetworkDestroy(BSTAR_Network* network) {
  if (!network) return;
  if (BSTAR_CurrentNetwork == network) BSTAR_CurrentNetwork = nullptr;
  // Both pointers are read before the release because they are stored in memory that the release
  // takes away.
  SGE_MEMBLOCK* outer = network->pConstructBlock;
  void* chunk = network->pConstructChunk;
  SGE_ReleaseMemBlock(outer);
  SGE_MemFree(chunk);
}

// Wipes every node by reformatting the network block in place, then rebuilds the record and the
// search workspace.
int32_t BSTAR_NetworkClear(BSTAR_Network* network) {
  if (!network) return 0;
  SGE_MEMBLOCK* block = network->pBlock;
  SPW_SCENE* scene = network->pScene;
  SGE_MEMBLOCK* outer = network->pConstructBlock;
  void* chunk = network->pConstructChunk;
  int32_t params[4];
  std::memcpy(params, network->aSearchParams, sizeof params);
  // Everything the new record needs is copied out above, because reformatting overwrites the old
  // record.
  const uint32_t size = block->dwTotalSize;
  // The record was the block's first allocation, so a fresh block gives it the same address.
  block = SGE_FormatMemBlock(block, size, "BSTAR_NetMB");
  BSTAR_Network* fresh = block ? MakeRecord(block, scene) : nullptr;
  // If the new record does not land at the old address, callers holding the network pointer would
  // be left with a stale one, so the clear reports failure.
  if (fresh != network) {
    PLAT_Trace("BSTAR_NetworkClear: the network record moved\n");
    return 0;
  }
  network->pConstructBlock = outer;
  network->pConstructChunk = chunk;
  return MakeSearch(network, params) ? 1 : 0;
}

int32_t BSTAR_NetworkReload(SPW_SCENE* scene, BSTAR_Network* network, const char* path) {
  if (!network) return 0;
  // The walk survives the removal of the node it stands on; a run-time node's gates to the
  // designer's nodes go with them.
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    if (!BSTAR_IsRunTimeNode(node)) BSTAR_RemoveNode(network, node);
  // Out of the index while the file is read, so that a file node of a run-time node's id is a
  // node of its own rather than merged into it.
  std::memset(network->ppIdTable, 0, network->dwIdTableSize * sizeof(BSTAR_Node*));
  // Kept consistent with the zeroed table; BSTAR_IndexNode reads the count to decide when to grow.
  network->dwIdCount = 0;
  // Reset so that BSTAR_NetworkAddNode raises it again past the highest id the file uses; it is
  // then passed through BSTAR_KeepRunTimeIds together with the remaining run-time nodes.
  network->dwNextId = 0;
  network->nErrors = 0;
  const int32_t loaded = BSTAR_NetworkLoadFile(scene, network, path);
  network->dwNextId = BSTAR_KeepRunTimeIds(network, network->dwNextId);
  // Indexes the file's nodes and the kept run-time nodes together; where ids are shared, the first
  // node in the list wins.
  if (!BSTAR_RebuildIndex(network)) return 0;
  BSTAR_DeriveOutlines(network);
  BSTAR_BuildHierarchyKind0(network);
  BSTAR_BuildHierarchyKind2(network);
  // Reports the outcome of the file load even though the index and derived structures have been
  // rebuilt either way.
  return loaded;
}

// Searches only a's list; each link has a cell in both lists, so either end is enough.
BSTAR_Link* BSTAR_FindLink(const BSTAR_Node* a, const BSTAR_Node* b) {
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&a->lLinks))
    if (BSTAR_LinkOther(cell->pLink, a) == b) return cell->pLink;
  return nullptr;
}

// A placeholder with this id is filled from the record, but keeps its list hooks, links and
// features. An existing node that is not a placeholder keeps its fields, and only the links are
// added to it.
BSTAR_Node* BSTAR_NetworkAddNode(BSTAR_Network* network, const BSTAR_Node* record,
                                 const BSTAR_LINKDESC* links, int32_t count) {
  BSTAR_Node* node = BSTAR_FindNodeById(network, record->dwId);
  if (node) {
    if ((node->dwFlags & BSTAR_NODE_PLACEHOLDER) && !(record->dwFlags & BSTAR_NODE_PLACEHOLDER)) {
      SGE_DLLNODE inList = node->lNetwork, linkList = node->lLinks;
      BSTAR_FEATURELIST* features = node->pFeatures;
      *node = *record;
      node->lNetwork = inList;
      node->lLinks = linkList;
      node->pFeatures = features;
      node->pSearch = nullptr;
      node->dwSearchStamp = 0;
      node->szName[BSTAR_NAME_SIZE - 1] = '\0';
    }
  } else {
    node = BSTAR_MakeNode(network, record);
    if (!node) {
      PLAT_Trace("BSTAR: no memory for node %u\n", record->dwId);
      return nullptr;
    }
  }
  // Keeps fresh ids past the file's ids; for example, loading node 41 makes the next id at least
  // 42.
  if (record->dwId >= network->dwNextId) network->dwNextId = record->dwId + 1;

  for (int32_t i = 0; i < count; ++i) {
    const BSTAR_LINKDESC& d = links[i];
    if (d.dwOtherId == node->dwId) {
      PLAT_Trace("BSTAR: node %u links to itself; link skipped\n", node->dwId);
      continue;
    }
    // The line of this link's other end already made the link, so only this side's weight is
    // filled in.
    if (BSTAR_Link* link = LinkToId(node, d.dwOtherId)) {
      CompleteLink(link, node, d.fWeight);
      continue;
    }
    // An id with no line yet gets a placeholder at the origin; the other node's own line later
    // fills it, and DropPlaceholders removes any left unfilled.
    BSTAR_Node* other = BSTAR_FindNodeById(network, d.dwOtherId);
    if (!other) {
      BSTAR_Node placeholder{};
      placeholder.dwId = d.dwOtherId;
      placeholder.dwFlags = BSTAR_NODE_PLACEHOLDER;
      other = BSTAR_MakeNode(network, &placeholder);
      if (!other) {
        PLAT_Trace("BSTAR: no memory for node %u; link skipped\n", d.dwOtherId);
        continue;
      }
      if (d.dwOtherId >= network->dwNextId) network->dwNextId = d.dwOtherId + 1;
    }
    // A link that is found in the other node's list, but not through this node's own list, is
    // completed here and then given its missing cell in this node's list.
    if (BSTAR_Link* link = BSTAR_FindLink(other, node)) {
      CompleteLink(link, node, d.fWeight);
      if (!AddCell(network, node, link)) PLAT_Trace("BSTAR: no memory for a link of %u\n", node->dwId);
      continue;
    }
    // This node becomes the link's X side and the other node its Y side; any side flagged as
    // waiting keeps the default weight until its own line arrives.
    if (!MakeLink(network, node, other, &d))
      PLAT_Trace("BSTAR: no memory for link %u-%u; skipped\n", node->dwId, d.dwOtherId);
  }
  return node;
}

// Refuses a link from a node to itself; an existing link is returned unchanged, and the
// description is then ignored.
BSTAR_Link* BSTAR_FindOrCreateLink(BSTAR_Network* network, BSTAR_Node* a, BSTAR_Node* b,
                                   const BSTAR_LINKDESC* desc) {
  if (!network || !a || !b || a == b) return nullptr;
  if (BSTAR_Link* link = BSTAR_FindLink(a, b)) return link;
  return MakeLink(network, a, b, desc);
}

// Marks the network dirty only when a link was actually found and freed.
int32_t BSTAR_RemoveLink(BSTAR_Network* network, BSTAR_Node* a, BSTAR_Node* b) {
  if (!network || !a || !b) return 0;
  BSTAR_Link* link = BSTAR_FindLink(a, b);
  if (!link) return 0;
  FreeLink(link);
  network->bDirty = 1;
  return 1;
}

int32_t BSTAR_RemoveNode(BSTAR_Network* network, BSTAR_Node* node) {
  if (!network || !node) return 0;
  // Always takes the first cell, because FreeLink removes that cell from this list, so the loop
  // ends once the list is empty.
  while (BSTAR_LINKCELL* cell = SGE_ListFirstRecord<BSTAR_LINKCELL>(&node->lLinks))
    FreeLink(cell->pLink);
  for (BSTAR_NODECELL* cell : SGE_ListRecords<BSTAR_NODECELL>(&network->lPendingDynamic)) {
    if (cell->pNode == node) {
      SGE_ListUnlink(&cell->link);
      SGE_MemFree(cell);
    }
  }
  SGE_ListUnlink(&node->lNetwork);
  BSTAR_UnindexNode(network, node);
  BSTAR_ForgetTreeNode(network, node);
  // Only a vertex can appear in region outlines, so only its removal needs the outline scan.
  if (BSTAR_NodeKind(node) == BSTAR_KIND_VERTEX) DropOutlinesThrough(network, node);
  if (node->pFeatures) SGE_MemFree(node->pFeatures);
  SGE_MemFree(node);
  network->bDirty = 1;
  return 1;
}

// Replaces a-b with a-c and b-c, each weighted by the 3D distance between its ends. For example,
// with a at (0,0,0), b at (10,0,0) and c at (4,3,0), the weights are 5 and about 6.71. Returns 0
// when there is no a-b link.
int32_t BSTAR_SplitLink(BSTAR_Network* network, BSTAR_Node* a, BSTAR_Node* b, BSTAR_Node* c,
                        uint32_t type) {
  if (!BSTAR_RemoveLink(network, a, b) || !c) return 0;
  BSTAR_LINKDESC ac{c->dwId, a->dwId, 0, BSTAR_Distance3D(c->vCentre, a->vCentre), type, 0};
  BSTAR_LINKDESC bc{c->dwId, b->dwId, 0, BSTAR_Distance3D(c->vCentre, b->vCentre), type, 0};
  const bool ok = BSTAR_FindOrCreateLink(network, a, c, &ac) && BSTAR_FindOrCreateLink(network, b, c, &bc);
  return ok ? 1 : 0;
}

int32_t BSTAR_CopyNodeLinks(BSTAR_Network* network, BSTAR_Node* target, BSTAR_Node* source) {
  if (!network || !target || !source || target == source) return 0;
  int32_t ok = 1;
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&source->lLinks)) {
    const BSTAR_Link* from = cell->pLink;
    BSTAR_Node* other = BSTAR_LinkOther(from, source);
    // Skips source's link to target itself, which would become a self-link, and any neighbour that
    // target already links to.
    if (other == target || BSTAR_FindLink(target, other)) continue;
    // The zero weight and zero flags are only used while the link is made; both are overwritten
    // just below.
    BSTAR_LINKDESC d{other->dwId, target->dwId, 0, 0.0f, from->dwType, from->dwExtra};
    BSTAR_Link* link = MakeLink(network, target, other, &d);
    if (!link) {
      ok = 0;
      continue;
    }
    // The copy keeps each direction's weight: target stands where source stood.
    link->fWeightX = BSTAR_LinkWeightFrom(from, source);
    link->fWeightY = BSTAR_LinkWeightFrom(from, other);
    // Both weights are already set, so no side is left waiting.
    link->dwFlags = from->dwFlags & ~(BSTAR_LINK_WAIT_X | BSTAR_LINK_WAIT_Y);
  }
  return ok;
}

// Stops as soon as the function returns false.
void BSTAR_ForEachNode(BSTAR_Network* network, BSTAR_NODEFN fn, void* user) {
  if (!network || !fn) return;
  // The function may remove its node.
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    if (!fn(network, node, user)) return;
}

void BSTAR_ForEachNodeLink(BSTAR_Network* network, BSTAR_Node* node, BSTAR_NODELINKFN fn,
                           void* user) {
  if (!network || !node || !fn) return;
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks))
    if (!fn(network, BSTAR_LinkOther(cell->pLink, node), cell->pLink, user)) return;
}

// Each link is in two lists, so the visited flag limits the function to one call per link; the
// function's return value is ignored. The second pass clears every flag so the next walk starts
// fresh.
void BSTAR_ForEachLink(BSTAR_Network* network, BSTAR_LINKFN fn, void* user) {
  if (!network || !fn) return;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
      BSTAR_Link* link = cell->pLink;
      if (link->dwFlags & BSTAR_LINK_VISITED) continue;
      link->dwFlags |= BSTAR_LINK_VISITED;
      fn(network, link, user);
    }
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks))
      cell->pLink->dwFlags &= ~BSTAR_LINK_VISITED;
}

// Fills at most n entries in link-list order; n of zero or less gives 0. A neighbour is listed
// once for each cell this node holds for it.
int32_t BSTAR_GetNeighbours(BSTAR_Network* network, BSTAR_Node* node, BSTAR_Node** out,
                            int32_t n) {
  if (!network || !node || !out) return 0;
  int32_t count = 0;
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
    if (count >= n) break;
    out[count++] = BSTAR_LinkOther(cell->pLink, node);
  }
  return count;
}
