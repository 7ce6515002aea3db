// The unit questions of the mission scripts: is anyone near a point, is a unit near a node.
#include "missions/control/services/striketeam.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/grid/grid.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

struct NEAR_QUERY {
  SPW_VECTOR vPoint;
  float fRadiusSq;
  bool bSkipWorkers;
  bool bFound;
};

float DistanceSq(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// Returns 0 once a unit within the radius has been found, and 1 otherwise; a skipped worker counts
// as not found.
int32_t CheckNear(void*, VNUNIT* unit, void* user) {
  auto* q = static_cast<NEAR_QUERY*>(user);
  // Once found, the query is answered, so later units are not measured.
  if (q->bFound) return 0;
  if (q->bSkipWorkers && unit->nType == VN_UNIT_TYPE_BUG_WORKER) return 1;
  if (DistanceSq(unit->vPos, q->vPoint) <= q->fRadiusSq) q->bFound = true;
  return q->bFound ? 0 : 1;
}

}  // namespace

int32_t vnMISSCONT_FindUnitNear(const SPW_VECTOR* point, float radius, uint32_t include,
                                uint32_t exclude, int32_t skipWorkers) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!point || !manager || !manager->pGrid) return 0;
  // The radius is squared once here so CheckNear can compare squared distances without a square
  // root; workers are skipped only when skipWorkers is exactly 1, not for any other nonzero value.
  NEAR_QUERY q{*point, radius * radius, skipWorkers == 1, false};
  vnGrid_QueryRadius(CheckNear, &q, manager->pGrid, nullptr, point, radius, include, exclude);
  return q.bFound;
}

int32_t vnMISSCONT_IsUnitNearNode(uint32_t unitId, const char* nodeName, const SPW_VECTOR* point,
                                  float distance) {
  SPW_VECTOR at = point ? *point : SPW_VECTOR{};
  if (nodeName) {
    const VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
    const BSTAR_Node* node =
        planner && planner->pNetwork ? BSTAR_FindNodeByName(planner->pNetwork, nodeName) : nullptr;
    if (!node) return 0;
    at = node->vCentre;
  } else if (!point) {
    return 0;
  }
  // When nodeName is given it wins over point, and a missing planner, network or node gives 0;
  // only with neither a name nor a point is there nothing to measure from. The test is on squared
  // distances, so a unit 3 along x and 4 along y from the node is near for a distance of 5 (25 <=
  // 25).
  const VNUNIT* unit = vnUNITMAN_GetUnit(unitId);
  return unit && DistanceSq(unit->vPos, at) <= distance * distance;
}
