#pragma once
// The spatial grid: square cells over the mission's ground plane, each listing the units whose
// bounding square overlaps it, so that neighbourhood searches visit only nearby units.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"
#include "engine/memory/memblock.h"

struct VNUNIT;

struct VNGRID_LINK {
  SGE_DLLNODE link;  // in a cell list or the free list
  VNUNIT* pUnit;
  int32_t nCell;
  VNGRID_LINK* pNextOfUnit;
};

// A unit of a cell in the packed copy of the cells (vnGrid_Pack): what a search reads of it to
// pass or take it, side by side, so that a burst of searches does not wander through the links
// and the unit records.
struct VNGRID_PACKED {
  SPW_VECTOR vPos;
  float fRadius;  // the radius attribute, which a search's reach adds
  uint32_t dwFlags;
  uint32_t nSlot;  // the unit's own in every cell: the index of its first link
  VNUNIT* pUnit;
};
static_assert(sizeof(VNGRID_PACKED) == 32, "two entries a cache line");

// A unit's marks during a walk of the packed copy, by its slot.
struct VNGRID_SLOT {
  uint32_t dwStamp;  // the last packed query that handed the unit over
  uint32_t dwBits;   // what the searches gathered for the unit; 0 at packing
};

struct VNGRID {
  VNGRID_LINK* pLinks;
  SGE_MEMBLOCK* pBlock;
  SGE_DLLNODE freeLinks;
  SGE_DLLNODE* pCells;  // nx * ny heads, cell (j, i) at j + i * nx
  SPW_VECTOR vMin;
  SPW_VECTOR vMax;
  SPW_VECTOR vCell;
  float fInvCellX;
  float fInvCellY;
  uint32_t nx;
  uint32_t ny;
  uint32_t dwStamp;
  // The packed copy: cell c's units are pPacked[pCellStart[c]] up to pPacked[pCellStart[c + 1]],
  // in the order of its list. Sized for every link, so that it always holds them all.
  VNGRID_PACKED* pPacked;
  uint32_t* pCellStart;  // nx * ny + 1
  VNGRID_SLOT* pSlots;   // one a link
  uint32_t nLinks;
  uint32_t nPacked;
  uint32_t dwPackStamp;
};

// The bytes of the grid's allocations that go by its cells, a cell (the links' go by the units).
constexpr uint32_t VNGRID_BYTES_PER_CELL = sizeof(SGE_DLLNODE) + sizeof(uint32_t);

// 1 goes on; any other value ends the walk of the current cell only.
using VNGRID_CALLBACK = int32_t (*)(void* data, VNUNIT* unit, void* user);

VNGRID* vnGrid_Create(SGE_MEMBLOCK* block, const SPW_VECTOR* min, const SPW_VECTOR* max,
                      const SPW_VECTOR* cell, int32_t linkCount);
void vnGrid_Destroy(VNGRID* grid);
void vnGrid_UpdateUnit(VNGRID* grid, VNUNIT* unit);
void vnGrid_UnlinkUnit(VNGRID* grid, VNUNIT* unit);
void vnGrid_QueryRadius(VNGRID_CALLBACK callback, void* user, VNGRID* grid, void* data,
                        const SPW_VECTOR* point, float radius, uint32_t include,
                        uint32_t exclude);
void vnGrid_QueryPairs(VNGRID_CALLBACK callback, void* user, VNGRID* grid, VNUNIT* unit);
int32_t vnGrid_CellIndex(float scaled);
// Copies every cell's units into the packed copy and clears their slots. The copy holds until a
// unit moves, changes its flags or leaves the grid: it serves a burst of searches that change
// none of that (the sighting pass).
void vnGrid_Pack(VNGRID* grid);
