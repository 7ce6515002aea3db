// Retrieval zone counts.
#include "missions/control/rzone.h"

#include "engine/driver/sppd.h"
#include "engine/tess/tess.h"
#include "missions/control/effecttexture.h"
#include "missions/control/misscont.h"
#include "missions/control/missionevents.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"

namespace {

// Returns the registered zone whose region pointer matches, searching only the first nRZones
// slots; a null region matches nothing, so every caller below gets null for it.
VNMISSION_RZONE* Find(const BSTAR_Node* region) {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (int32_t i = 0; region && i < c.nRZones; ++i)
    if (c.aRZones[i].pRegion == region) return &c.aRZones[i];
  return nullptr;
}

}  // namespace

// Registers a region once: a null region, one already registered, or a full table
// (VNMISSION_MAX_RZONES) all return 0 without change. The new zone starts with no units counted,
// active and marker normalised to 0 or 1, and every other member zero or null.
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

// A null unit or an unregistered region changes nothing; leaving an empty zone keeps the count at
// 0 rather than going negative.
void vnMISSCONT_CountRZoneUnits(const BSTAR_Node* region, const VNUNIT* unit, int32_t entering) {
  VNMISSION_RZONE* zone = unit ? Find(region) : nullptr;
  if (!zone) return;
  if (entering)
    ++zone->nUnits;
  else if (zone->nUnits > 0)
    --zone->nUnits;
}

// Returns -1 for an unregistered region, so callers can tell it apart from a registered zone with
// 0 units.
int32_t vnMISSCONT_GetRZoneUnits(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  return zone ? zone->nUnits : -1;
}

namespace {

// The first active zone in the order the zones were added; any later active zones are never seen
// by the three getters below.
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

// Opens links only for registered zones. The network node is looked up again by id because the
// caller's node is const; every link except those to a wall node is set to type 0 and enabled
// before the zone is marked open.
void vnMISSCONT_UnlockRZoneDoor(const BSTAR_Node* region) {
  VNMISSION_RZONE* entry = Find(region);
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* zone = entry && network ? BSTAR_FindNodeById(network, region->dwId) : nullptr;
  if (!zone) return;
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&zone->lLinks)) {
    const BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, zone);
    if (other && PLAT_EqualNoCase(other->szName, VNMISSCONT_RZONE_WALL)) continue;
    BSTAR_SetLinkType(network, cell->pLink, 0);
    BSTAR_SetLinkEnabled(network, cell->pLink, 1);
  }
  entry->bDoorOpen = 1;
}

// Works on the network even for an unregistered region: the links of each neighbouring wall node
// are disabled first, then the zone's own. Only a registered zone gets its locked flag set.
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

// Marks the zone closed, then tells the mission controller (if there is one) with the region
// pointer as the first parameter.
void vnMISSCONT_DisableRZone(const BSTAR_Node* region) {
  VNMISSION_RZONE* zone = Find(region);
  if (!zone) return;
  zone->bClosed = 1;
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_EVENT_RETRIEVAL_POINTS, SGE_PtrParam(region), 0);
}

int32_t vnMISSCONT_IsRZoneClosed(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  return zone ? zone->bClosed : 0;
}

// Replaces any earlier marker with a flat textured square centred on the region's centre at its
// height. With a point size of 4, h is 2 and the corners run from (x-2, y-2) to (x+2, y+2), with
// texture coordinates 0..1 across it.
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

// Each pointer is nulled after its release, so a later AddRetrievalPoint on the same zone does not
// release it a second time.
void vnMISSCONT_FreeRetrievalPoints() {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (int32_t i = 0; i < c.nRZones; ++i) {
    if (c.aRZones[i].pMarker) SPW_ReleaseTessellation(c.aRZones[i].pMarker);
    c.aRZones[i].pMarker = nullptr;
  }
}

// Resets every slot of the table, not just the first nRZones, then empties the count.
void vnMISSCONT_ClearRZones() {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (VNMISSION_RZONE& zone : c.aRZones) zone = {};
  c.nRZones = 0;
}
