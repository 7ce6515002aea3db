// Creating units (SGM_UNITMAN_CREATE_UNIT) and destroying them (SGM_UNITMAN_DESTROY_UNIT and
// SGM_UNITMAN_DESTROY_ALL).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/memory/memblock.h"
#include "platform/trace.h"
#include "world/grid/grid.h"
#include "world/mover/mover.h"
#include "world/placement/placement.h"
#include "world/platoon/platman.h"
#include "world/unitman/internal.h"
#include "world/unitman/unitclass.h"

namespace {

// Multiplying by this turns km/h into m/s (1000 / 3600); a speed attribute of 36 km/h gives the
// mover 10 m/s.
constexpr float kKmhToMs = 0.2777778f;
// Only units with VNUNIT_F_OBSERVER get this include mask (see Fill); every unit gets the
// never-sighted exclude mask.
constexpr uint32_t kIncludeObservable = VNUNIT_F_OBSERVABLE;
constexpr uint32_t kExcludeNeverSighted = VNUNIT_F_NEVER_SIGHTED;
// Soldiers whose stats build on a base soldier's, and which base.
constexpr uint32_t kStatsOnBase = 0x04 | 0x10;
// Among the kStatsOnBase soldiers, this flag picks the male base type; without it the female base
// type is used.
constexpr uint32_t kMaleBase = 0x02;
constexpr int32_t kMaleBaseType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kFemaleBaseType = VN_UNIT_TYPE_TERRAN_ZR_0_FEM;
// Starts at 1 so that no unit has id 0, which the id index uses to mark an empty slot and which
// vnUNITMAN_IndexedUnit never finds.
uint32_t g_nextId = 1;  // process-wide: ids are never reused within a run

// The task memory one unit takes at most: its controller and mover tasks, their data records,
// their instances and a timer. The kernel's task memory keeps that room for the most units a
// manager holds.
constexpr uint64_t TaskChunk(uint64_t bytes) {
  // Rounds the size up to a whole number of granules and adds one chunk header; were the granule
  // 16 and the header 8, 20 bytes would take 32 + 8 = 40.
  return (bytes + SGE_MEM_GRANULE - 1) / SGE_MEM_GRANULE * SGE_MEM_GRANULE + SGE_MEMCHUNK_HEADER_SIZE;
}
// Two tasks (mover and controller) and two data references, the larger of the two mover records,
// the largest controller a unit class may have, and one timer.
constexpr uint64_t kTaskBytesPerUnit =
    2 * TaskChunk(sizeof(SGE_TASK)) + 2 * TaskChunk(sizeof(SGE_DATAREF)) +
    TaskChunk(std::max(sizeof(VNMOVER_GROUND), sizeof(VNMOVER_FLIGHT))) +
    TaskChunk(VNUNIT_MAX_CONTROLLER_BYTES) + TaskChunk(SGE_TIMER_RECORD_SIZE);
static_assert(kTaskBytesPerUnit <= SGE_TASKMEM_ROOM_PER_UNIT && VNUNITMAN_MAX_UNITS <= SGE_TASKMEM_UNITS,
              "the kernel's task memory must hold the tasks of the most units a manager takes");

// A null row means no attribute table is loaded; every caller then treats the unit as having no
// flags, attributes, class or linked types.
const VNUNIT_ATTR* RowOf(const VNUNITMAN* m, int32_t type) {
  return m->pAttrs ? &m->pAttrs[type] : nullptr;
}

// The pool ran dry: which types hold it.
void ReportPool(const VNUNITMAN* m, int32_t type) {
  // Counts the live units of each type across the whole pool and prints the counts with a running
  // total; records whose type is outside the table's range are skipped.
  PLAT_Trace("UNITMAN: unit of type %s not created: all %d units are in use\n",
             vnUNITMAN_GetTypeInfo(type)->pszName, m->nUnits);
  int32_t counts[VN_UNIT_TYPE_COUNT] = {};
  for (int32_t i = 0; i < m->nUnits; ++i) {
    const int32_t type = m->pUnitPool[i].nType;
    if (type >= 0 && type < VN_UNIT_TYPE_COUNT) ++counts[type];
  }
  PLAT_Trace("Get Unit Type Data\n");
  int32_t total = 0;
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type) {
    if (!counts[type]) continue;
    total += counts[type];
    PLAT_Trace("Type[%s] = %d, total = %d\n", vnUNITMAN_GetTypeInfo(type)->pszName, counts[type], total);
  }
  PLAT_Trace("==End List==========\n");
}

// Resets the pool record before filling it, so nothing from the unit that held it before survives.
// Without a row, the flags and attributes stay zero, and so does the radius read from them.
void Fill(const VNUNITMAN* m, VNUNIT* u, const VNUNIT_CREATE* create) {
  *u = VNUNIT{};
  u->dwId = g_nextId++;
  u->dwPlayer = create->dwPlayer;
  u->fHitPointScale = 1.0f;
  u->nType = create->nType;
  const VNUNIT_ATTR* row = RowOf(m, create->nType);
  u->dwFlags = row ? row->dwFlags : 0;
  // The flags of every unit ever created are gathered here; nothing in this file clears them.
  g_vnUnitFlagsInPlay |= u->dwFlags;
  u->vPos = create->vPos;
  u->dwIncludeMask = (u->dwFlags & VNUNIT_F_OBSERVER) ? kIncludeObservable : 0;
  u->dwExcludeMask = kExcludeNeverSighted;
  SGE_ListInit(&u->link);
  SGE_ListInit(&u->orders);
  SGE_ListInit(&u->list);
  SGE_ListInit(&u->blocks);
  for (SGE_DLLNODE& l : u->aChildren) SGE_ListInit(&l);
  if (row) std::memcpy(u->adwAttr, row->adwValues.data(), sizeof u->adwAttr);
  u->fRadius = vnUNIT_AttrFloat(u, VN_ATTR_RADIUS);
  u->pParent = create->pParent;
}

// A zero vector comes back unchanged instead of dividing by zero; (3, 0, 4) becomes (0.6, 0, 0.8).
SPW_VECTOR Normalised(SPW_VECTOR v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len > 0.0f) v = {v.x / len, v.y / len, v.z / len};
  return v;
}

// The mover takes its settings from the unit's attributes through SGM_MOVER_GET_RECORD, which
// answers the record it built. A flight unit's direction is passed as given, a ground unit's
// normalised.
void AttachMover(VNUNIT* u, const VNUNIT_CREATE* create) {
  const bool flight = (u->dwFlags & VNUNIT_F_FLIGHT) != 0;
  VNMOVER_CREATE mc{};
  mc.pPlanner = vnMOVER_GetPathPlanner();
  mc.dwUnitId = u->dwId;
  mc.fAccel = vnUNIT_AttrFloat(u, VN_ATTR_ACCEL);
  mc.fSpeed = vnUNIT_AttrFloat(u, VN_ATTR_SPEED) * kKmhToMs;
  mc.fGateReach = vnUNIT_AttrFloat(u, VN_ATTR_GATE_REACH);
  mc.fArrival = vnUNIT_AttrFloat(u, VN_ATTR_ARRIVAL);
  mc.fTurnRate = vnUNIT_AttrFloat(u, VN_ATTR_TURN_RATE);
  mc.fExtra = vnUNIT_AttrFloat(u, VN_ATTR_MOVER_EXTRA);
  mc.fStopValue = vnUNIT_AttrFloat(u, VN_ATTR_STOP_VALUE);
  mc.fStunResistance = vnUNIT_AttrFloat(u, VN_ATTR_STUN_RESISTANCE);
  mc.vDir = flight ? create->vDir : Normalised(create->vDir);
  mc.vPos = u->vPos;
  mc.fRadius = u->fRadius;
  u->pMover = SGE_CreateTask(flight ? VNTT_FLIGHT_MOVER : VNTT_VEHICLE_MOVER, nullptr, nullptr, 0, 0);
  // If the task cannot be made, the unit has no mover; vnUNITMAN_NewUnit then decides through
  // MoverMissing whether to refuse the unit.
  if (!u->pMover) return;
  u->pMove = SGE_Ask<VNMOVER_RECORD>(u->pMover, SGM_MOVER_GET_RECORD,
                                           SGE_PtrParam(&mc), 0);
  // A flight mover keeps no region: only a ground unit can stand outside the network.
  if (!u->pMove || (!flight && !u->pMove->pRegion))
    PLAT_Trace("*** WARNING : Unit type [%s] at (%f,%f,%f) OUTSIDE BSTAR network\n",
               vnUNITMAN_GetTypeInfo(u->nType)->pszName, static_cast<double>(u->vPos.x),
               static_cast<double>(u->vPos.y), static_cast<double>(u->vPos.z));
  if (u->pMove) {
    if (vnUNIT_AttrFloat(u, VN_ATTR_TURN_RATE) > 0.0f) u->pMove->dwFlags |= VNMOVER_F_TURNS;
    if (u->dwFlags & VNUNIT_F_STARTS_WITHDRAWN) u->pMove->dwFlags |= VNMOVER_F_WITHDRAWN;
    if (u->dwFlags & VNUNIT_F_STARTS_LIFTED) u->pMove->dwFlags |= VNMOVER_F_LIFTED;
  }
  // The link type is stored as a float attribute and is truncated to an integer.
  const auto linkType = static_cast<int32_t>(vnUNIT_AttrFloat(u, VN_ATTR_LINK_TYPE));
  SGE_Send(u->pMover, SGM_MOVER_SET_LINK_TYPE, static_cast<SGE_PARAM>(linkType), 0);
}

// Weapons and items never bring their own linked types.
void CreateLinked(SGE_TASK* task, const VNUNITMAN* m, VNUNIT* u, const VNUNIT_CREATE* create,
                  const VNPLACE_COMMANDBLOCK* block) {
  // Each linked type is created through SGM_UNITMAN_CREATE_UNIT sent to the manager's task, so
  // linked units may bring their own links in turn. Weapons go to the parent's weapon list, items
  // to its item list, and anything else to the parent's own target list.
  const VNUNIT_ATTR* row = RowOf(m, u->nType);
  if (!row || (u->dwFlags & (VNUNIT_F_WEAPON | VNUNIT_F_ITEM))) return;
  for (const VNUNIT_LINKNODE* node : SGE_ListRecords<VNUNIT_LINKNODE>(&row->linked)) {
    const auto* linked = static_cast<const VNUNIT_ATTR*>(node->pData);
    VNUNIT_CREATE c{};
    // The type is recovered as the row's index in pAttrs, so a linked pointer must point into that
    // table.
    c.nType = static_cast<int32_t>(linked - m->pAttrs);
    c.dwPlayer = create->dwPlayer;
    if (linked->dwFlags & VNUNIT_F_WEAPON)
      c.pTargetList = &u->aChildren[VNUNIT_CHILD_WEAPONS];
    else if (linked->dwFlags & VNUNIT_F_ITEM)
      c.pTargetList = &u->aChildren[VNUNIT_CHILD_ITEMS];
    else
      c.pTargetList = create->pTargetList;
    c.pParent = u;
    // A binding of 1 keeps the no-binding trace in vnUNITMAN_NewUnit from firing for linked units.
    c.nBinding = 1;
    c.vDir = {0.0f, 1.0f, 0.0f};
    SGE_Send(task, SGM_UNITMAN_CREATE_UNIT, SGE_PtrParam(&c),
             SGE_PtrParam(block));
  }
}

// A class id of 0 means the type has no controller. The controller task is made under the
// manager's task with the unit and the create record. The mover is then moved under it, and the
// placement block is sent only after both exist.
void CreateController(SGE_TASK* task, const VNUNITMAN* m, VNUNIT* u, const VNUNIT_CREATE* create,
                      const VNPLACE_COMMANDBLOCK* block) {
  const VNUNIT_ATTR* row = RowOf(m, u->nType);
  if (!row || !row->nClassId) return;
  u->pController = SGE_CreateTask(row->nClassId, task, nullptr, SGE_PtrParam(u),
                                  SGE_PtrParam(create));
  if (!u->pController) return;
  if (u->pMover) SGE_ReparentTask(u->pMover, u->pController);
  if (block)
    SGE_Send(u->pController, SGM_UNIT_PLACEMENT, SGE_PtrParam(block),
             SGE_PtrParam(create));
}

// Only soldiers with a controller get a profile. For a row with flag 0x04 or 0x10, the base
// soldier's stats are added to its own: 0x10 | 0x02 adds those of VN_UNIT_TYPE_TERRAN_ZR_0, and
// 0x04 alone adds those of the female base.
void SendSoldierStats(const VNUNITMAN* m, const VNUNIT* u) {
  const VNUNIT_ATTR* row = RowOf(m, u->nType);
  if (!row || !(row->dwFlags & VNUNIT_F_SOLDIER) || !u->pController) return;
  VNPLATMAN_STATBLOCK stats;
  vnPLATMAN_StatsFromAttributes(&stats, row);
  if (row->dwFlags & kStatsOnBase) {
    VNPLATMAN_STATBLOCK base;
    vnPLATMAN_StatsFromAttributes(&base, RowOf(m, (row->dwFlags & kMaleBase) ? kMaleBaseType : kFemaleBaseType));
    vnPLATMAN_AddStats(&stats, &stats, &base);
  }
  SGE_Send(u->pController, SGM_UNIT_SOLDIER_PROFILE, SGE_PtrParam(&stats), 0);
}

// An explicit target list takes precedence; otherwise the owning player's unit list is used. An
// unknown player gives null before any pool record is taken.
SGE_DLLNODE* TargetList(SGE_TASK* task, const VNUNIT_CREATE* create) {
  if (create->pTargetList) return create->pTargetList;
  VNPLAYER* player = SGE_Ask<VNPLAYER>(task, SGM_UNITMAN_PLAYER_BY_ID,
                                             static_cast<SGE_PARAM>(create->dwPlayer), 0);
  if (!player) {
    PLAT_Trace("UNITMAN: no player %u for a unit of type %d\n", create->dwPlayer, create->nType);
    return nullptr;
  }
  return &player->units;
}

// Messages 535 to the children of a dying unit; a list's walk ends at a child without a
// controller.
void TellChildren(VNUNITMAN* m, VNUNIT* u) {
  // The break ends only the current list; the next list in VNUNIT_CHILD_VISIT_ORDER is still
  // walked.
  for (VNUNIT_CHILDLIST list : VNUNIT_CHILD_VISIT_ORDER) {
    VNUNITMAN_WALK walk(m, &u->aChildren[list]);
    while (VNUNIT* child = walk.Next()) {
      if (!child->pController) break;
      SGE_Send(child->pController, SGM_UNIT_PARENT_DESTROYED, SGE_PtrParam(child), 0);
    }
  }
}

// The unit's data blocks go back to the manager's free list, and its attributes are zeroed.
void ReturnBlocks(VNUNITMAN* m, VNUNIT* u) {
  while (SGE_DLLNODE* n = SGE_ListPopHead(&u->blocks)) SGE_ListAddHead(&m->freeDataBlocks, n);
  std::memset(u->adwAttr, 0, sizeof u->adwAttr);
}

void ReturnOrders(VNUNITMAN* m, VNUNIT* u) {
  while (SGE_DLLNODE* n = SGE_ListPopHead(&u->orders)) SGE_ListAddHead(&m->freeOrders, n);
}

// Each pointer is cleared before its destroy message is sent, so a destroy handler that reaches
// this unit finds no task to end again. The mover ends first, then the controller.
void EndTasks(VNUNIT* u) {
  if (SGE_TASK* mover = u->pMover) {
    u->pMover = nullptr;
    u->pMove = nullptr;
    SGE_Send(mover, SGM_TASK_DESTROY, 0, 0);
  }
  if (SGE_TASK* controller = u->pController) {
    u->pController = nullptr;
    SGE_Send(controller, SGM_TASK_DESTROY, 0, 0);
  }
}

// Each list is drained from its head. vnUNITMAN_FreeUnit unlinks a child, and a free record is
// unlinked here, because vnUNITMAN_FreeUnit returns at once for such a record and the loop would
// never advance.
void DestroyChildren(VNUNITMAN* m, VNUNIT* u) {
  for (VNUNIT_CHILDLIST list : VNUNIT_CHILD_VISIT_ORDER) {
    while (VNUNIT* child = SGE_ListFirstRecord<VNUNIT>(&u->aChildren[list])) {
      if (child->nType == VN_UNIT_TYPE_FREE) {
        SGE_ListUnlink(&child->link);  // a pool record has no business here
        continue;
      }
      vnUNITMAN_FreeUnit(m, child);
    }
  }
}

// The id index's home slot of an id: multiplicative hashing scatters the runs of consecutive ids
// that units are made with, so that probes stay short.
uint32_t HomeSlot(const VNUNITMAN* m, uint32_t id) {
  // nIdSlots is a power of two, and the top log2(slots) bits of the product pick the slot: 16
  // slots give a shift of 28. With one slot the shift would be 32, which is undefined for a 32-bit
  // value, so slot 0 is used.
  const int shift = 32 - std::countr_zero(static_cast<uint32_t>(m->nIdSlots));
  return shift >= 32 ? 0 : (id * 0x9E3779B9u) >> shift;
}

// A linear search; a list that is not a player's unit list (a parent's weapon or item list) has no
// owner, so units in it are not indexed.
VNPLAYER* ListOwner(VNUNITMAN* m, const SGE_DLLNODE* list) {
  for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&m->players))
    if (&player->units == list) return player;
  return nullptr;
}

// Linear probing from the home slot; vnUNITMAN_IdSlots sizes the table to at least twice the
// units.
void IndexUnit(VNUNITMAN* m, VNUNIT* u, const VNPLAYER* owner) {
  if (!m->pIdIndex) return;
  const uint32_t mask = static_cast<uint32_t>(m->nIdSlots) - 1;
  uint32_t i = HomeSlot(m, u->dwId);
  while (m->pIdIndex[i].dwId) i = (i + 1) & mask;  // never full: twice the units
  m->pIdIndex[i] = {u->dwId, owner->dwId, u};
}

// Takes the unit out and moves later entries of its probe run back into the gap, so that every
// entry stays reachable from its home slot without markers of removed entries.
void UnindexUnit(VNUNITMAN* m, const VNUNIT* u) {
  if (!m->pIdIndex) return;
  const uint32_t mask = static_cast<uint32_t>(m->nIdSlots) - 1;
  uint32_t i = HomeSlot(m, u->dwId);
  // The entry must match both the id and the record; an empty slot reached first means the unit
  // was never indexed.
  while (m->pIdIndex[i].dwId != u->dwId || m->pIdIndex[i].pUnit != u) {
    if (!m->pIdIndex[i].dwId) return;
    i = (i + 1) & mask;
  }
  // An entry at j moves into the gap at i unless its home lies cyclically after i and up to j.
  // With mask 7 and the gap at 2, an entry at 4 with home 1 moves (3 >= 2); one with home 3 stays
  // (1 < 2).
  for (uint32_t j = (i + 1) & mask; m->pIdIndex[j].dwId; j = (j + 1) & mask) {
    const uint32_t home = HomeSlot(m, m->pIdIndex[j].dwId);
    if (((j - home) & mask) >= ((j - i) & mask)) {
      m->pIdIndex[i] = m->pIdIndex[j];
      i = j;
    }
  }
  // The last gap left after the shifting is emptied, which ends the probe run there.
  m->pIdIndex[i] = VNUNITMAN_IDSLOT{};
}

// A unit whose controller or mover the program has but could not make (the task memory is
// full) would never be updated: it is not made at all.
VNUNIT* Refuse(VNUNITMAN* m, VNUNIT* u, const char* what) {
  // Freeing through vnUNITMAN_FreeUnit ends whatever tasks were made and returns the record to the
  // pool.
  PLAT_Trace("UNITMAN: unit of type %s not created: its %s cannot be made\n",
             vnUNITMAN_GetTypeInfo(u->nType)->pszName, what);
  vnUNITMAN_FreeUnit(m, u);
  return nullptr;
}

// The mover counts as missing only if the unit needs one and the mover's task type is registered;
// with an unregistered type, the unit is made without a mover.
bool MoverMissing(const VNUNIT* u) {
  const int32_t type = (u->dwFlags & VNUNIT_F_FLIGHT) ? VNTT_FLIGHT_MOVER : VNTT_VEHICLE_MOVER;
  return (u->dwFlags & VNUNIT_F_MOVER) && !u->pMover && SGE_GetTaskType(type);
}

// As with the mover: a class whose task type is not registered leaves the unit without a
// controller instead of refusing it.
bool ControllerMissing(const VNUNITMAN* m, const VNUNIT* u) {
  const VNUNIT_ATTR* row = RowOf(m, u->nType);
  return row && row->nClassId && !u->pController && SGE_GetTaskType(row->nClassId);
}

}  // namespace

VNUNIT* vnUNITMAN_NewUnit(SGE_TASK* task, VNUNITMAN* m, const VNUNIT_CREATE* create,
                          const VNPLACE_COMMANDBLOCK* block) {
  // Checked before anything is taken from the pool, so a bad request uses up no record.
  if (!create || create->nType < 0 || create->nType >= VN_UNIT_TYPE_COUNT) {
    PLAT_Trace("UNITMAN: unit creation with no record or a type out of 0..%d\n", VN_UNIT_TYPE_COUNT - 1);
    return nullptr;
  }
  SGE_DLLNODE* target = TargetList(task, create);
  if (!target) return nullptr;
  VNUNIT* u = SGE_ListRecord<VNUNIT>(SGE_ListPopHead(&m->freeUnits));
  if (!u) {
    ReportPool(m, create->nType);
    return nullptr;
  }
  Fill(m, u, create);
  // Kept so that the later vnUNITMAN_IsLive checks can tell whether this record still holds this
  // unit after calls that may free it.
  const uint32_t id = u->dwId;
  if (u->dwFlags & VNUNIT_F_MOVER) AttachMover(u, create);
  if (MoverMissing(u)) return Refuse(m, u, "mover");
  if (!create->nBinding) PLAT_Trace("No dynamic object binding from spreadsheet allow anymore!!!\n");
  // Linked units are made before the controller, and the unit itself joins its target list and the
  // id index only after the controller exists.
  CreateLinked(task, m, u, create, block);
  CreateController(task, m, u, create, block);
  // A controller may end its own unit while it is being created.
  if (!vnUNITMAN_IsLive(u, id)) return nullptr;
  if (ControllerMissing(m, u)) return Refuse(m, u, "controller");
  SGE_ListAddTail(target, &u->link);
  if (const VNPLAYER* owner = ListOwner(m, target)) IndexUnit(m, u, owner);
  // Placement commands run only once the unit is listed and indexed.
  if (block) vnPLParser_ApplyCommands(block, u);
  if (!vnUNITMAN_IsLive(u, id)) return nullptr;
  SendSoldierStats(m, u);
  return vnUNITMAN_IsLive(u, id) ? u : nullptr;
}

// A free record returns at once. Children hear of the parent's death while it is still whole; then
// the unit is unindexed and unlinked, and its blocks, orders, tasks and children are released. The
// record goes to the head of the free list, so the next unit created reuses it.
void vnUNITMAN_FreeUnit(VNUNITMAN* m, VNUNIT* u) {
  if (!u || u->nType == VN_UNIT_TYPE_FREE) return;
  const uint32_t id = u->dwId;
  if (m->pGrid) vnGrid_UnlinkUnit(m->pGrid, u);
  TellChildren(m, u);
  // A child may have ended its parent on SGM_UNIT_PARENT_DESTROYED.
  if (!vnUNITMAN_IsLive(u, id)) return;
  vnUNITMAN_StepWalksOff(m, u);
  UnindexUnit(m, u);
  SGE_ListUnlink(&u->link);
  u->pParent = nullptr;
  ReturnBlocks(m, u);
  ReturnOrders(m, u);
  EndTasks(u);
  DestroyChildren(m, u);
  u->nType = VN_UNIT_TYPE_FREE;
  SGE_ListAddHead(&m->freeUnits, &u->link);
}

// Ends the tasks of every live record but leaves the records in their lists. The index is re-read
// on each pass because handlers may change the pool.
void vnUNITMAN_EndUnitTasks(VNUNITMAN* m) {
  // A destroy handler may free other units or make new ones: each record is looked at afresh.
  for (int32_t i = 0; m->pUnitPool && i < m->nUnits; ++i)
    if (m->pUnitPool[i].nType != VN_UNIT_TYPE_FREE) EndTasks(&m->pUnitPool[i]);
}

// Drains each player's unit list; children are freed through their parents, and stray free records
// are only unlinked.
void vnUNITMAN_FreeAllUnits(VNUNITMAN* m) {
  for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&m->players)) {
    while (VNUNIT* u = SGE_ListFirstRecord<VNUNIT>(&player->units)) {
      if (u->nType == VN_UNIT_TYPE_FREE)
        SGE_ListUnlink(&u->link);  // a pool record has no business here
      else
        vnUNITMAN_FreeUnit(m, u);
    }
  }
}

// At least 4 units, doubled, then rounded up to a power of two: 100 units give 256 slots, and 0
// units give 8.
int32_t vnUNITMAN_IdSlots(int32_t units) {
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::max(units, 4)) * 2));
}

// Id 0 is never found. A player of 0 matches any owner; an entry with the right id but another
// owner gives null.
VNUNIT* vnUNITMAN_IndexedUnit(const VNUNITMAN* m, uint32_t id, uint32_t player) {
  if (!m->pIdIndex || !id) return nullptr;
  const uint32_t mask = static_cast<uint32_t>(m->nIdSlots) - 1;
  for (uint32_t i = HomeSlot(m, id); m->pIdIndex[i].dwId; i = (i + 1) & mask) {
    const VNUNITMAN_IDSLOT& slot = m->pIdIndex[i];
    if (slot.dwId == id) return !player || slot.dwPlayer == player ? slot.pUnit : nullptr;
  }
  return nullptr;
}
