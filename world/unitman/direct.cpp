// The manager's operations that need no message: positions, link nodes, a unit's label, total
// and ammunition, the platoon count and the bug holes by wave.
#include <cstring>

#include "platform/trace.h"
#include "world/grid/grid.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/internal.h"

namespace {

// Tells the mover first, if there is one, then stores vPos, then refreshes the grid, so the grid
// call gets the unit with its new position. A unit without a mover is still moved and re-gridded.
void MoveUnit(SGE_TASK* manager, VNUNIT* unit, const SPW_VECTOR* pos, const SPW_VECTOR* dir) {
  if (unit->pMover)
    SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(pos),
             SGE_PtrParam(dir));
  unit->vPos = *pos;
  const VNUNITMAN* m = SGE_TaskData<VNUNITMAN>(manager);
  if (m && m->pGrid) vnGrid_UpdateUnit(m->pGrid, unit);
}

}  // namespace

void vnUNITMAN_SetUnitPosition(SGE_TASK* manager, VNUNIT* unit, const SPW_VECTOR* pos) {
  if (!manager || !unit || !pos) {
    PLAT_Trace("Invalid position set params\n");
    return;
  }
  // The mover gets a null direction here.
  MoveUnit(manager, unit, pos, nullptr);
}

void vnUNITMAN_SetUnitPositionDirection(SGE_TASK* manager, VNUNIT* unit, const SPW_VECTOR* pos,
                                        const SPW_VECTOR* dir) {
  if (!manager || !unit || !pos || !dir) {
    PLAT_Trace("Invalid position & direction set params\n");
    return;
  }
  MoveUnit(manager, unit, pos, dir);
}

int32_t vnUNITMAN_CountLivePlatoonUnits(uint32_t exclude, uint32_t include) {
  // The empty span takes no ids, so this only counts.
  return vnUNITMAN_ListLivePlatoonUnits(exclude, include, {});
}

// A unit counts when it has at least one include flag, no exclude flag and a controller that does
// not report it dead; an include of 0 counts no one. The count goes on past ids.size(), so a
// return above the span's size means ids were dropped.
int32_t vnUNITMAN_ListLivePlatoonUnits(uint32_t exclude, uint32_t include, std::span<uint32_t> ids) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (!platoon) return 0;
  int32_t count = 0;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (!soldier) continue;
    const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId));
    if (!unit || !(unit->dwFlags & include) || (unit->dwFlags & exclude) || !unit->pController) continue;
    if (SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0)) continue;
    if (static_cast<size_t>(count) < ids.size()) ids[static_cast<size_t>(count)] = unit->dwId;
    ++count;
  }
  return count;
}

VNUNIT_LINKNODE* vnUNITMAN_TakeLinkNode(VNUNITMAN* manager) {
  if (!manager) return nullptr;
  // Takes the head of the free list.
  return SGE_ListRecord<VNUNIT_LINKNODE>(SGE_ListPopHead(&manager->freeLinkNodes));
}

int32_t vnUNITMAN_ReturnLinkNode(VNUNITMAN* manager, VNUNIT_LINKNODE* node) {
  if (!manager || !node) return 0;
  // Unlinking first moves a node that still sits on another list instead of leaving it linked
  // twice.
  SGE_ListUnlink(&node->link);
  SGE_ListAddHead(&manager->freeLinkNodes, &node->link);
  return 1;
}

void* vnUNIT_GetObjectUserValue(const VNUNIT* unit) {
  // Only movers with a move record have a region.
  if (!unit || !(unit->dwFlags & VNUNIT_F_MOVER) || !unit->pMove) return nullptr;
  return unit->pMove->pRegion;
}

int32_t vnUNIT_SetLabel(VNUNIT* unit, const char* text) {
  if (!unit || !text) return 0;
  // Copies at most VNUNIT_LABEL_SIZE - 1 characters and always terminates. With a size of 16 and a
  // 20-character text, 15 are copied and 16 is returned, the terminator included.
  const size_t length = strnlen(text, VNUNIT_LABEL_SIZE - 1);
  std::memcpy(unit->szLabel, text, length);
  unit->szLabel[length] = '\0';
  return static_cast<int32_t>(length + 1);
}

int32_t vnUNIT_AddToTotal(VNUNIT* unit, int32_t amount) {
  // The unit is not checked for null.
  unit->nTotal += amount;
  return unit->nTotal;
}

int32_t vnUNITMAN_GetLinkedType(int32_t type) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(type);
  const auto* first = row ? SGE_ListFirstRecord<VNUNIT_LINKNODE>(&row->linked) : nullptr;
  if (!first) return -1;
  const auto* linked = static_cast<const VNUNIT_ATTR*>(first->pData);
  // The row's index, counted from row 0; -1 above when the type has no loaded row or nothing
  // linked.
  return static_cast<int32_t>(linked - vnUNITATTR_LoadedRow(0));
}

int32_t vnUNIT_AddAmmo(SGE_TASK* weapon, int32_t type, int32_t count) {
  const int32_t linked = vnUNITMAN_GetLinkedType(type);
  if (linked < 0) return 0;
  // A count of 0 or less sends nothing but still returns 1.
  for (int32_t i = 0; i < count; ++i) SGE_Send(weapon, SGM_UNIT_ADD_AMMO, linked, 0);
  return 1;
}

void vnUNITMAN_CollectBugHoles(VNUNITMAN_BUGHOLES* record) {
  if (!record) return;
  *record = VNUNITMAN_BUGHOLES{};
  VNUNITMAN* m = vnUNITMAN_Get();
  VNPLAYER* computer = m ? vnUNITMAN_FindPlayer(m, vnUNITMAN_GetComputerPlayerId()) : nullptr;
  if (!computer) return;
  VNUNITMAN_WALK walk(m, &computer->units);
  while (VNUNIT* u = walk.Next()) {
    // Holes past the cap are skipped, not stored.
    if (u->nType != VN_UNIT_TYPE_PE_BUGHOLE || record->nCount >= VNUNITMAN_MAX_BUGHOLES) continue;
    // A hole without a controller is put in wave 0.
    const int32_t wave = u->pController ? SGE_Send(u->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) : 0;
    record->aHoles[record->nCount++] = {u->dwId, wave, 0};
    // A wave outside 0 to VNUNITMAN_BUGHOLE_WAVES - 1 is still listed but counted in no wave.
    if (wave >= 0 && wave < VNUNITMAN_BUGHOLE_WAVES) ++record->anPerWave[wave];
  }
}

void vnUNITMAN_TriggerBugHoleWave(const VNUNITMAN_BUGHOLES* record, int32_t wave) {
  if (!record) return;
  for (int32_t i = 0; i < record->nCount && i < VNUNITMAN_MAX_BUGHOLES; ++i) {
    if (record->aHoles[i].nWave != wave) continue;
    // Each matching hole gets trigger A, then trigger B.
    vnUNITMAN_SendToUnit(record->aHoles[i].dwId, SGM_BUGHOLE_TRIGGER_A, 0, 0);
    vnUNITMAN_SendToUnit(record->aHoles[i].dwId, SGM_BUGHOLE_TRIGGER_B, 0, 0);
  }
}
