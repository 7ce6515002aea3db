// Retrieval zone counts.
#include "missions/control/services/rzone.h"

#include "engine/driver/sppd.h"
#include "engine/tess/tess.h"
#include "missions/control/services/accessors.h"
#include "missions/control/services/striketeam.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/grid/grid.h"
#include "world/mission/context.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

VNMISSION_RZONE* Find(const BSTAR_Node* region) {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (int32_t i = 0; region && i < c.nRZones; ++i)
    if (c.aRZones[i].pRegion == region) return &c.aRZones[i];
  return nullptr;
}

}  // namespace

int32_t vnMISSCONT_AddRZone(const BSTAR_Node* region, int32_t active, int32_t marker) {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  if (!region || Find(region)) return 0;
  if (c.nRZones >= VNMISSION_MAX_RZONES) {
    PLAT_Trace("MISSCONT: no room for retrieval zone %d\n", c.nRZones + 1);
    return 0;
  }
  c.aRZones[c.nRZones++] = {region, 0, active ? 1 : 0, 0, 0, nullptr, marker ? 1 : 0, 0};
  return 1;
}

void vnMISSCONT_CountRZoneUnits(const BSTAR_Node* region, const VNUNIT* unit, int32_t entering) {
  VNMISSION_RZONE* zone = unit ? Find(region) : nullptr;
  if (!zone) return;
  if (entering)
    ++zone->nUnits;
  else if (zone->nUnits > 0)
    --zone->nUnits;
}

int32_t vnMISSCONT_GetRZoneUnits(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  return zone ? zone->nUnits : -1;
}

namespace {

const VNMISSION_RZONE* ActiveZone() {
  const VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (int32_t i = 0; i < c.nRZones; ++i)
    if (c.aRZones[i].bActive) return &c.aRZones[i];
  return nullptr;
}

}  // namespace

const BSTAR_Node* vnMISSCONT_GetActiveRZone() {
  const VNMISSION_RZONE* zone = ActiveZone();
  return zone ? zone->pRegion : nullptr;
}

int32_t vnMISSCONT_ActiveRZoneBit20() {
  const VNMISSION_RZONE* zone = ActiveZone();
  return zone ? zone->bDoorOpen : 0;
}

int32_t vnMISSCONT_ActiveRZoneHasMarker() {
  const VNMISSION_RZONE* zone = ActiveZone();
  return zone ? zone->bMarked : 0;
}

namespace {

// The grid's part of a retrieval: the units to clear out of the zone.
constexpr float kClearQueryRadius = 2.0f;
constexpr uint32_t kClearInclude = VNUNIT_F_IMMUNE2;
constexpr uint32_t kClearExclude = VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_PROJECTILE | VNUNIT_F_WEAPON;

void PostRemoval(VNUNIT* unit) {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

bool InZone(BSTAR_Network* network, const BSTAR_Node* zone, const VNUNIT* unit) {
  const BSTAR_Node* area = BSTAR_FindNodeAtPoint(network, &unit->vPos);
  if (area == zone) return true;
  return area && PLAT_EqualNoCase(area->szName, VNMISSCONT_RZONE_WALL) && BSTAR_FindLink(zone, area);
}

void ClearZone(const BSTAR_Node* zone) {
  VNGRID* grid = vnMISSCONT_GetSpatialGrid();
  if (!grid) return;
  SPW_VECTOR centre = zone->vCentre;
  const VNGRID_CALLBACK clear = [](void*, VNUNIT* unit, void* user) -> int32_t {
    const auto* c = static_cast<const SPW_VECTOR*>(user);
    if (SPW_VecDistSq(&unit->vPos, c) <= VNMISSCONT_RZONE_CLEAR_RANGE * VNMISSCONT_RZONE_CLEAR_RANGE)
      PostRemoval(unit);
    return 1;
  };
  vnGrid_QueryRadius(clear, &centre, grid, nullptr, &centre, kClearQueryRadius, kClearInclude,
                     kClearExclude);
}

}  // namespace

int32_t vnMISSCONT_CountUnitsInRZone(const BSTAR_Node* region, int32_t retrieve) {
  VNMISSION_RZONE* entry = Find(region);
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (!entry || !entry->bActive || !network || !platoon) return 0;
  BSTAR_Node* zone = BSTAR_FindNodeById(network, region->dwId);
  if (!zone) return 0;
  int32_t inside = 0;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
       ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    VNUNIT* unit = soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
    if (!unit || vnUNIT_IsDeadUnit(unit) || !InZone(network, zone, unit)) continue;
    ++inside;
    if (!retrieve) continue;
    if (entry->nUnits > 0) --entry->nUnits;
    vnMISSCONT_RetrieveUnit(unit);
  }
  if (retrieve) ClearZone(zone);
  return inside;
}

void vnMISSCONT_RetrieveUnit(VNUNIT* unit) {
  VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  VNPLATOON_UNIT* soldier =
      unit && platoon ? vnPLATMAN_FindUnit(platoon, static_cast<int32_t>(unit->dwId)) : nullptr;
  if (!soldier || (soldier->dwFlags & VNPLATOON_UNIT_RETRIEVED)) return;
  soldier->dwFlags |= VNPLATOON_UNIT_RETRIEVED;
  vnMISSCONT_SaveKillRecord(platoon, soldier);
  PostRemoval(unit);
}

void vnMISSCONT_UnlockRZoneDoor(const BSTAR_Node* region) {
  VNMISSION_RZONE* entry = Find(region);
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* zone = entry && network ? BSTAR_FindNodeById(network, region->dwId) : nullptr;
  if (!zone) return;
  vnMISSCONT_CountUnitsInRZone(zone, 1);
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&zone->lLinks)) {
    const BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, zone);
    if (other && PLAT_EqualNoCase(other->szName, VNMISSCONT_RZONE_WALL)) continue;
    BSTAR_SetLinkType(network, cell->pLink, 0);
    BSTAR_SetLinkEnabled(network, cell->pLink, 1);
  }
  entry->bDoorOpen = 1;
}

void vnMISSCONT_LockRZone(const BSTAR_Node* region) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* zone = region && network ? BSTAR_FindNodeById(network, region->dwId) : nullptr;
  if (!zone) return;
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&zone->lLinks)) {
    BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, zone);
    if (other && PLAT_EqualNoCase(other->szName, VNMISSCONT_RZONE_WALL))
      BSTAR_SetNodeLinksEnabled(network, other, 0);
  }
  BSTAR_SetNodeLinksEnabled(network, zone, 0);
  if (VNMISSION_RZONE* entry = Find(region)) entry->bLocked = 1;
}

int32_t vnMISSCONT_IsRZoneLocked(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  return zone ? zone->bLocked : 0;
}

void vnMISSCONT_DisableRZone(const BSTAR_Node* region) {
  VNMISSION_RZONE* zone = Find(region);
  if (!zone) return;
  zone->bClosed = 1;
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_RETRIEVAL_POINTS, SGE_PtrParam(region), 0);
}

int32_t vnMISSCONT_IsRZoneClosed(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  return zone ? zone->bClosed : 0;
}

void vnMISSCONT_AddRetrievalPoint(const BSTAR_Node* region) {
  VNMISSION_RZONE* zone = Find(region);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!zone || !scene) return;
  if (zone->pMarker) SPW_ReleaseTessellation(zone->pMarker);
  const float h = VNMISSCONT_RETRIEVAL_POINT_SIZE * 0.5f;
  const SPW_VECTOR& c = region->vCentre;
  const float corners[4][4] = {{-h, -h, 0, 0}, {h, -h, 1, 0}, {h, h, 1, 1}, {-h, h, 0, 1}};
  SPPD_VERTEX square[4]{};
  for (int32_t i = 0; i < 4; ++i)
    square[i] = {0, VNMISSCONT_RETRIEVAL_POINT_COLOUR, c.x + corners[i][0], c.y + corners[i][1],
                 c.z, corners[i][2], corners[i][3]};
  const int32_t texture = vnMISSCONT_GetEffectTextureID(VNMISSCONT_RETRIEVAL_POINT_TEXTURE);
  zone->pMarker = SPW_CreateTessellation(scene, square, 4, SPW_TESS_KIND_TRANSLUCENT, texture, 0,
                                         0.0f, 0.0f, nullptr, 1.0f, 0, 0, 0.0f, 0.0f);
  if (!zone->pMarker) PLAT_Trace("MISSCONT: no retrieval point on node %u\n", region->dwId);
}

SPW_TESS* vnMISSCONT_GetRetrievalPoint(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  return zone ? zone->pMarker : nullptr;
}

void vnMISSCONT_FreeRetrievalPoints() {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (int32_t i = 0; i < c.nRZones; ++i) {
    if (c.aRZones[i].pMarker) SPW_ReleaseTessellation(c.aRZones[i].pMarker);
    c.aRZones[i].pMarker = nullptr;
  }
}

void vnMISSCONT_ClearRZones() {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (VNMISSION_RZONE& zone : c.aRZones) zone = {};
  c.nRZones = 0;
}
