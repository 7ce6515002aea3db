#pragma once
// A query's walk written inline, for passes that run it for thousands of units a frame (the
// sighting pass): the callback of vnGrid_QueryRadius costs a call a candidate.
#include <cstdint>

#include "world/grid/grid.h"
#include "world/unitman/unitman.h"

// The cells a query around a point covers, as half-open column and row bounds, and the stamp
// that marks the units the query has handed over.
struct VNGRID_QUERY {
  uint32_t col0, col1, row0, row1;
  uint32_t stamp;
};

// Takes a new stamp: no unit handed over by an earlier query is taken for one of this query's.
VNGRID_QUERY vnGrid_BeginQuery(VNGRID* grid, const SPW_VECTOR* point, float radius);
// The cells of such a query alone, without a stamp (0).
VNGRID_QUERY vnGrid_QueryCells(const VNGRID* grid, const SPW_VECTOR* point, float radius);

// Hands fn every unit linked into the query's cells that has a flag of include and none of
// exclude, once, cell by cell along the rows; fn returning false ends the walk of the current
// cell only. The next link is taken before fn runs: fn may move or remove the unit it is handed.
template <typename Fn>
void vnGrid_WalkQuery(VNGRID* grid, const VNGRID_QUERY& q, uint32_t include, uint32_t exclude,
                      Fn&& fn) {
  for (uint32_t row = q.row0; row < q.row1; ++row)
    for (uint32_t col = q.col0; col < q.col1; ++col)
      for (const VNGRID_LINK* link : SGE_ListRecords<VNGRID_LINK>(&grid->pCells[col + row * grid->nx])) {
        VNUNIT* unit = link->pUnit;
        const uint32_t flags = unit->dwFlags;
        if (!(flags & include) || (flags & exclude) || unit->dwGridStamp == q.stamp) continue;
        unit->dwGridStamp = q.stamp;
        if (!fn(unit)) break;
      }
}
