// The manager's start-up (SGM_TASK_CREATE) and destruction (SGM_TASK_DESTROY).
#include <algorithm>
#include <cstring>

#include "platform/trace.h"
#include "world/formation/formnode.h"
#include "world/grid/grid.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unitman/internal.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitcap.h"
#include "world/unitman/unitclass.h"

namespace {

// Start-up sends this file name to its own handler through SGM_UNITMAN_LOAD_FORMATIONS.
constexpr const char* kFormationFile = "formations.txt";
constexpr const char* kHumanName = "Human";
constexpr const char* kComputerName = "Computer";

// Set by NamePlayers and read by vnUNITMAN_GetComputerPlayerId; 0 before start-up and after
// shutdown.
uint32_t g_computerId = 0;

// Read at each start-up and by vnUNITMAN_BlockBytes, so a change through vnUNITMAN_SetUnitCap
// reaches only managers created after it.
int32_t g_unitCap = VNUNITMAN_MAX_UNITS;

// The capacity the manager takes: what was asked, cut to what the task memory holds tasks for.
int32_t CappedUnits(const VNUNITMAN_CREATE* create, bool trace) {
  const int32_t cap = g_unitCap;
  // For example, 3000 units asked under a cap of 2000 give 2000, and a request at or under the cap
  // passes unchanged. The trace flag lets vnUNITMAN_BlockBytes size a block silently.
  if (create->nUnits <= cap) return create->nUnits;
  if (trace)
    PLAT_Trace("UNITMAN: %d units asked; the task memory holds the tasks of %d, the capacity\n",
               create->nUnits, cap);
  return cap;
}

template <typename T>
T* Carve(SGE_MEMBLOCK* block, int64_t count) {
  // The product is taken in 64 bits so it cannot wrap before the check. A zero or negative count,
  // or more bytes than the allocator's 32-bit size holds, gives null without a call. For example,
  // 10001 uint32_t starts take 40004 bytes.
  const int64_t bytes = count * static_cast<int64_t>(sizeof(T));
  if (count <= 0 || bytes > UINT32_MAX) return nullptr;
  return static_cast<T*>(SGE_MemCalloc(block, static_cast<uint32_t>(bytes)));
}

// The bytes of a block a chunk of count records takes.
uint64_t ChunkBytes(uint64_t count, uint64_t size) {
  // Rounds the records' bytes up to whole granules, then adds the chunk header: were the granule
  // 16, three 10-byte records (30 bytes) would take 32 bytes plus the header.
  const uint64_t bytes = (count * size + SGE_MEM_GRANULE - 1) / SGE_MEM_GRANULE * SGE_MEM_GRANULE;
  return bytes + SGE_MEMCHUNK_HEADER_SIZE;
}

// The sighting pass's packed cells but their starts, which go with the grid's cells.
uint64_t SightGridBytes(uint64_t units) {
  // One chunk for the grid record, one for the entries at four per unit, and two per-unit uint32_t
  // arrays (the stamps and the seen marks), matching the carves of CreateSightGrid.
  return ChunkBytes(1, sizeof(VNUNITMAN_SIGHTGRID)) +
         ChunkBytes(units * VNUNITMAN_GRID_LINKS_PER_UNIT, sizeof(VNUNITMAN_SIGHTENTRY)) +
         2 * ChunkBytes(units, sizeof(uint32_t));
}

// Frees a pool the manager holds and forgets it.
template <typename T>
void Release(T*& pool) {
  // The pointer is taken by reference so the owner's field is nulled, and a second release of the
  // same pool does nothing.
  if (pool) SGE_MemFree(pool);
  pool = nullptr;
}

void DestroySightGrid(VNUNITMAN* m) {
  VNUNITMAN_SIGHTGRID* s = m->pSightGrid;
  // Each array is released on its own, so this also undoes a grid whose later carves came back
  // null.
  if (!s) return;
  Release(s->pEntries);
  Release(s->pStarts);
  Release(s->pStamps);
  Release(s->pSeen);
  Release(m->pSightGrid);
}

// The packed cells of the manager's grid, in its block; none where the block has no room, and
// the pass then walks the grid itself.
void CreateSightGrid(VNUNITMAN* m) {
  const VNGRID* g = m->pGrid;
  if (!g || m->nUnits <= 0) return;
  auto* s = Carve<VNUNITMAN_SIGHTGRID>(m->pBlock, 1);
  if (!s) return;
  // Hung on the manager before its arrays are carved, so a failed carve below can still reach and
  // release what was already taken.
  m->pSightGrid = s;
  // A 100 by 100 grid gives 10000 cells and 10001 starts, the extra one closing the last cell;
  // 2000 units give 8000 entries.
  const int64_t cells = int64_t{g->nx} * g->ny;
  const int64_t entries = int64_t{VNUNITMAN_GRID_LINKS_PER_UNIT} * m->nUnits;
  s->pEntries = Carve<VNUNITMAN_SIGHTENTRY>(m->pBlock, entries);
  s->pStarts = Carve<uint32_t>(m->pBlock, cells + 1);
  s->pStamps = Carve<uint32_t>(m->pBlock, m->nUnits);
  s->pSeen = Carve<uint32_t>(m->pBlock, m->nUnits);
  s->nEntries = static_cast<uint32_t>(entries);
  s->nCells = static_cast<uint32_t>(cells);
  // All four arrays or none: one null carve drops the whole record and leaves pSightGrid null.
  if (!s->pEntries || !s->pStarts || !s->pStamps || !s->pSeen) DestroySightGrid(m);
}

void InitLists(VNUNITMAN* m) {
  // Runs on the zeroed record, before any pool node, player or goal row is pushed onto these
  // heads.
  for (SGE_DLLNODE* head : {&m->freeUnits, &m->players, &m->freeLinkNodes, &m->freeDataBlocks,
                            &m->freeOrders, &m->groups, &m->formations, &m->formNodes,
                            &m->animIndices})
    SGE_ListInit(head);
  SGE_ListInit(&m->defaultOrder.link);
  for (SGE_DLLNODE& l : m->defaultGoals.aLists) SGE_ListInit(&l);
  for (VNBUG_GOALTABLE& t : m->aClassGoals)
    for (SGE_DLLNODE& l : t.aLists) SGE_ListInit(&l);
}

void CreatePlayers(VNUNITMAN* m, int32_t count) {
  // At most 32 players, since each takes one bit of a 32-bit ID and a shift by 32 is undefined. A
  // failed allocation stops the loop and keeps the players made so far.
  for (int32_t k = 0; k < count && k < 32; ++k) {
    auto* p = static_cast<VNPLAYER*>(SGE_MemCalloc(m->pBlock, sizeof(VNPLAYER)));
    if (!p) {
      PLAT_Trace("UNITMAN: no room for player %d\n", k);
      return;
    }
    p->dwId = 1u << k;
    SGE_ListInit(&p->units);
    // Added in order, so the first player in the list has ID 1; NamePlayers relies on this order.
    SGE_ListAddTail(&m->players, &p->link);
  }
}

void FreePools(VNUNITMAN* m) {
  Release(m->pAttrs);
  Release(m->pUnitPool);
  Release(m->pLinkNodePool);
  Release(m->pDataBlockPool);
  Release(m->ppSightings);
  Release(m->pOrderPool);
  Release(m->pIdIndex);
  m->nIdSlots = 0;
  // The free lists' nodes lived in the pools just released, so their heads are emptied rather than
  // left pointing into freed memory.
  for (SGE_DLLNODE* head : {&m->freeUnits, &m->freeLinkNodes, &m->freeDataBlocks, &m->freeOrders})
    SGE_ListInit(head);
}

// Pushed at the head, so each free list hands out its last element first.
void AllocatePools(VNUNITMAN* m) {
  m->pAttrs = Carve<VNUNIT_ATTR>(m->pBlock, m->nTypes);
  m->pUnitPool = Carve<VNUNIT>(m->pBlock, m->nUnits);
  m->pLinkNodePool = Carve<VNUNIT_LINKNODE>(m->pBlock, m->nLinkNodes);
  m->pDataBlockPool = Carve<VNUNIT_DATABLOCK>(m->pBlock, m->nDataBlocks);
  m->ppSightings = Carve<VNUNIT*>(m->pBlock, m->nSightCapacity);
  m->pOrderPool = Carve<VNORDER_NODE>(m->pBlock, m->nOrders);
  m->nIdSlots = vnUNITMAN_IdSlots(m->nUnits);
  m->pIdIndex = Carve<VNUNITMAN_IDSLOT>(m->pBlock, m->nIdSlots);
  // The pools are taken all or none. A count of zero, as with no units asked for, also makes its
  // carve null, so such a manager holds no pools and its free lists stay empty.
  if (!m->pAttrs || !m->pUnitPool || !m->pLinkNodePool || !m->pDataBlockPool ||
      !m->ppSightings || !m->pOrderPool || !m->pIdIndex) {
    PLAT_Trace("UNITMAN: no room for the pools of %d units; no unit can be created\n", m->nUnits);
    FreePools(m);
    m->nSightCapacity = 0;
    return;
  }
  for (int32_t i = 0; i < m->nOrders; ++i) SGE_ListAddHead(&m->freeOrders, &m->pOrderPool[i].link);
  for (int32_t i = 0; i < m->nUnits; ++i) {
    VNUNIT& u = m->pUnitPool[i];
    u.nType = VN_UNIT_TYPE_FREE;
    SGE_ListAddHead(&m->freeUnits, &u.link);
  }
  for (int32_t i = 0; i < m->nDataBlocks; ++i)
    SGE_ListAddHead(&m->freeDataBlocks, &m->pDataBlockPool[i].link);
  for (int32_t i = 0; i < m->nLinkNodes; ++i)
    SGE_ListAddHead(&m->freeLinkNodes, &m->pLinkNodePool[i].link);
}

void LoadTables(VNUNITMAN* m) {
  // This runs after AllocatePools because loading the attribute rows takes nodes from the free
  // link-node list. A missing weapon-modifier file is only traced.
  if (m->pAttrs) vnUNITMAN_LoadAttributes(m->pAttrs, &m->freeLinkNodes);
  if (!vnUNITMAN_LoadWeaponMods()) PLAT_Trace("Unable to load Weapon Damage Modifiers data file\n");
}

void NamePlayers(VNUNITMAN* m) {
  VNPLAYER* human = SGE_ListFirstRecord<VNPLAYER>(&m->players);
  VNPLAYER* computer = SGE_ListLastRecord<VNPLAYER>(&m->players);
  if (!human) return;
  // The first player becomes the human and the last the computer. Each player counts only itself
  // as an ally and every other bit as an enemy, so with IDs 1 and 2 the human's enemy mask is
  // 0xFFFFFFFE.
  human->bControl = 1;
  human->dwAllyMask = human->dwId;
  human->dwEnemyMask = ~human->dwId;
  // Copying at most one byte less than the buffer leaves its last byte as the zero that the calloc
  // put there.
  std::strncpy(human->szName, kHumanName, VNPLAYER_NAME_SIZE - 1);
  computer->bControl = 0;
  computer->dwAllyMask = computer->dwId;
  computer->dwEnemyMask = ~computer->dwId;
  std::strncpy(computer->szName, kComputerName, VNPLAYER_NAME_SIZE - 1);
  g_computerId = computer->dwId;
}

void CreateGrid(VNUNITMAN* m) {
  SPW_VECTOR min, max;
  // Without terrain bounds there is no grid, so CreateSightGrid makes no packed cells either.
  if (!vnMISSCONT_GetTerrainBounds(&min, &max)) {
    PLAT_Trace("UNITMAN: no terrain to lay the spatial grid over\n");
    return;
  }
  const SPW_VECTOR cell{VNUNITMAN_GRID_CELL, VNUNITMAN_GRID_CELL, VNUNITMAN_GRID_CELL};
  // Cubic cells of VNUNITMAN_GRID_CELL on a side, with four links per unit: 2000 units give room
  // for 8000 links, as vnUNITMAN_BlockBytes reserves.
  m->pGrid = vnGrid_Create(m->pBlock, &min, &max, &cell, VNUNITMAN_GRID_LINKS_PER_UNIT * m->nUnits);
  CreateSightGrid(m);
  // The mission's services and scripts find units about a point through it.
  vnMISSION_Context().pGrid = m->pGrid;
}

// The creature services are children only where their classes exist in this program.
SGE_TASK* CreateService(SGE_TASK* task, int32_t type, const VNUNITMAN_CREATE* create) {
  const SGE_TASKTYPE* t = SGE_GetTaskType(type);
  // A type that was never registered, or was registered without a handler, gives null, and
  // shutdown then sends it nothing.
  if (!t || !t->pHandler) return nullptr;
  return SGE_CreateTask(type, task, nullptr, SGE_PtrParam(create), 0);
}

// The bug classes' goal-trigger tables, built by the registered classes' rows: the Cortex
// table and the class slots.
void BuildGoalTables(VNUNITMAN* m) { vnUNITMAN_BuildGoalTables(&m->defaultGoals, m->aClassGoals); }

void FreeGoalTables(VNUNITMAN* m) {
  for (SGE_DLLNODE& l : m->defaultGoals.aLists) SGE_ListFreeAll(&l);
  for (VNBUG_GOALTABLE& t : m->aClassGoals)
    for (SGE_DLLNODE& l : t.aLists) SGE_ListFreeAll(&l);
}

void FreePlayers(VNUNITMAN* m) {
  while (SGE_DLLNODE* n = SGE_ListPopHead(&m->players)) SGE_MemFree(n);
}

void FreeFormationPrograms(VNUNITMAN* m) {
  vnUNITMAN_FreeFormations(m);
  SGE_ListInit(&m->formations);
}

}  // namespace

uint32_t vnUNITMAN_GetComputerPlayerId() { return g_computerId; }

void vnUNITMAN_StartUp(SGE_TASK* task, VNUNITMAN* m, const VNUNITMAN_CREATE* create) {
  // A null creation record reads as an all-zero one: no units, no players and no block.
  const VNUNITMAN_CREATE none{};
  if (!create) create = &none;
  *m = VNUNITMAN{};
  m->pTask = task;
  m->pBlock = create->pBlock;
  m->dwMode = 0;
  InitLists(m);
  // The mission context learns the task before any later step that may reach the manager through
  // vnUNITMAN_GetTask.
  vnUNITMAN_SetTask(task);
  CreatePlayers(m, create->nPlayers);
  m->nTypes = VN_UNIT_TYPE_COUNT;
  m->nUnits = CappedUnits(create, true);
  m->nLinkNodes = create->nLinkNodes;
  m->nDataBlocks = create->nDataBlocks;
  // Orders and sighting slots scale with the capped units: 2000 units give 12000 order nodes and
  // 200000 sighting slots.
  m->nOrders = VNUNITMAN_ORDERS_PER_UNIT * m->nUnits;
  m->nSightPerUnit = VNUNITMAN_SIGHT_PER_UNIT;
  m->nSightCapacity = VNUNITMAN_SIGHT_PER_UNIT * m->nUnits;
  // The pools come before LoadTables, which takes link nodes, and the grid comes after nUnits is
  // set, since its links scale with it.
  AllocatePools(m);
  LoadTables(m);
  BuildGoalTables(m);
  m->pFrameTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  NamePlayers(m);
  SGE_Send(task, SGM_UNITMAN_LOAD_FORMATIONS, SGE_PtrParam(kFormationFile), 0);
  vnFORMNODE_LoadMarkerTypes(m);
  if (VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner()) vnMOVER_AddListener(planner, task);
  CreateGrid(m);
  m->pBugGibs = CreateService(task, VNTT_BUGGIBS, create);
  m->pBugPath = CreateService(task, VNTT_BUGPATH, create);
}

void vnUNITMAN_ShutDown(SGE_TASK* task, VNUNITMAN* m) {
  // The units' tasks end first, while everything their destroy handlers reach is whole: their
  // units, orders, object lists, the services and the grid.
  vnUNITMAN_EndUnitTasks(m);
  if (m->pBugGibs) SGE_Send(m->pBugGibs, SGM_TASK_DESTROY, 0, 0);
  if (m->pBugPath) SGE_Send(m->pBugPath, SGM_TASK_DESTROY, 0, 0);
  m->pBugGibs = m->pBugPath = nullptr;
  // Controllers that destroy handlers made meanwhile end while their units stand.
  SGE_EndChildTasks(task);
  if (vnMISSION_Context().pGrid == m->pGrid) vnMISSION_Context().pGrid = nullptr;
  DestroySightGrid(m);
  vnGrid_Destroy(m->pGrid);
  m->pGrid = nullptr;
  FreeGoalTables(m);
  if (m->pFrameTimer) SGE_KillTimer(m->pFrameTimer);
  m->pFrameTimer = nullptr;
  vnUNITMAN_FreeGroups(m);
  vnFORMNODE_Reset(m, task);
  if (VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner()) vnMOVER_RemoveListener(planner, task);
  // The attribute rows give their link nodes back before FreePools releases that pool and empties
  // its free list.
  if (m->pAttrs) vnUNITMAN_FreeAttributes(m->pAttrs, &m->freeLinkNodes);
  FreePools(m);
  FreePlayers(m);
  FreeFormationPrograms(m);
  vnUNITMAN_FreeAnimIndices(m);
  SGE_PurgeTask(task);
  // The slot is cleared only while it still names this task.
  if (vnUNITMAN_GetTask() == task) vnUNITMAN_SetTask(nullptr);
  g_computerId = 0;
}

int32_t vnUNITMAN_SetUnitCap(int32_t units) {
  const int32_t old = g_unitCap;
  // Any count of 0 or less restores VNUNITMAN_MAX_UNITS; the old cap is returned so the caller can
  // put it back.
  g_unitCap = units > 0 ? units : VNUNITMAN_MAX_UNITS;
  return old;
}

uint32_t vnUNITMAN_BlockBytes(const VNUNITMAN_CREATE* create) {
  // Uses the same cap as start-up, with a negative count taken as zero. The sum follows the carves
  // of AllocatePools, CreatePlayers, the grid and CreateSightGrid, each counted as a chunk with
  // its header.
  const uint64_t units = static_cast<uint64_t>(std::max(CappedUnits(create, false), 0));
  uint64_t bytes = ChunkBytes(VN_UNIT_TYPE_COUNT, sizeof(VNUNIT_ATTR)) + ChunkBytes(units, sizeof(VNUNIT)) +
                   ChunkBytes(static_cast<uint64_t>(create->nLinkNodes), sizeof(VNUNIT_LINKNODE)) +
                   ChunkBytes(static_cast<uint64_t>(create->nDataBlocks), sizeof(VNUNIT_DATABLOCK)) +
                   ChunkBytes(units * VNUNITMAN_SIGHT_PER_UNIT, sizeof(VNUNIT*)) +
                   ChunkBytes(units * VNUNITMAN_ORDERS_PER_UNIT, sizeof(VNORDER_NODE)) +
                   ChunkBytes(static_cast<uint64_t>(vnUNITMAN_IdSlots(static_cast<int32_t>(units))),
                              sizeof(VNUNITMAN_IDSLOT)) +
                   static_cast<uint64_t>(create->nPlayers) * ChunkBytes(1, sizeof(VNPLAYER)) +
                   ChunkBytes(1, sizeof(VNGRID)) +
                   ChunkBytes(units * VNUNITMAN_GRID_LINKS_PER_UNIT, sizeof(VNGRID_LINK)) +
                   SightGridBytes(units);
  // A total past 32 bits is reported as UINT32_MAX instead of wrapping.
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}
