// Retrieval zone counts.
#include "missions/control/services/rzone.h"

#include <cstdio>

#include "engine/dobject/dobject.h"
#include "engine/driver/sppd.h"
#include "engine/tess/tess.h"
#include "interface/eventicon/eventicon.h"
#include "interface/hud/services.h"
#include "interface/tactmap/mappointer.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/striketeam.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/grid/grid.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// Scans the mission context's zone table by node pointer, not by id, so a different node object
// with the same id is not matched. A null region skips the loop and yields null.
VNMISSION_RZONE* Find(const BSTAR_Node* region) {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (int32_t i = 0; region && i < c.nRZones; ++i)
    if (c.aRZones[i].pRegion == region) return &c.aRZones[i];
  return nullptr;
}

// The node of the path network in use that bears the region's id, or null.
BSTAR_Node* InNetwork(const BSTAR_Node* region) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  return region && network ? BSTAR_FindNodeById(network, region->dwId) : nullptr;
}

}  // namespace

// The duplicate check runs before the capacity check, so re-adding an existing zone returns 0
// without any trace even when the table is full.
int32_t vnMISSCONT_AddRZone(const BSTAR_Node* region, int32_t active, int32_t marker) {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  if (!region || Find(region)) return 0;
  if (c.nRZones >= VNMISSION_MAX_RZONES) {
    // The trace reports the number the rejected zone would have had, one past the last filled
    // slot.
    PLAT_Trace("MISSCONT: no room for retrieval zone %d\n", c.nRZones + 1);
    return 0;
  }
  // The post-increment claims the next free slot, and the assignment below wipes it. A slot left
  // over from earlier use therefore starts with no units, no flags and a null marker.
  VNMISSION_RZONE& zone = c.aRZones[c.nRZones++];
  zone = {};
  zone.pRegion = region;
  zone.bActive = active ? 1 : 0;
  zone.bMarked = marker ? 1 : 0;
  return 1;
}

namespace {

// Names are compared case-insensitively, and a null node is never a match.
bool Named(const BSTAR_Node* node, const char* name) {
  return node && PLAT_EqualNoCase(node->szName, name);
}

// The zone region a unit in the region is counted for: the region itself, or the zone its wall
// is a gate of.
const BSTAR_Node* ZoneOf(const BSTAR_Node* region) {
  // A region that is itself in the table counts for itself.
  if (Find(region)) return region;
  // Only regions named "RWall" go on to search their links.
  if (!Named(region, VNMISSCONT_RZONE_WALL)) return nullptr;
  // Links are walked in list order and the first linked "RZone" region that is in the table wins.
  // A wall shared by two zones therefore counts only for the first one found.
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&region->lLinks)) {
    const BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, region);
    if (Named(other, VNMISSCONT_RZONE_NAME) && Find(other)) return other;
  }
  return nullptr;
}

bool OfHumanPlayer(const VNUNIT* unit) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  // This is false when there is no human player.
  return human && unit->dwPlayer == human->dwId;
}

// These are indices into kStates and the values ShowState stores in nState. States 2 to 4 are
// passed as bare numbers in ActiveStep.
constexpr int32_t kStateClosed = 1, kStateDoorOpen = 5;

// A unit stepping through an open door is taken out at once: it is never counted inside.
void TakeOut(VNMISSION_RZONE* zone, const VNUNIT* seen, int32_t entering) {
  // An entering unit was just counted by vnMISSCONT_CountRZoneUnits, so this undoes it and the net
  // change is zero. A leaving unit was already decremented there, so it is not decremented again.
  if (entering && zone->nUnits > 0) --zone->nUnits;
  // The unit is looked up again by id to get a writable pointer from the unit manager. It stops if
  // the unit is gone or belongs to another player.
  VNUNIT* unit = vnUNITMAN_GetUnit(seen->dwId);
  if (!unit || !OfHumanPlayer(unit)) return;
  if (zone->bActive) {
    vnMISSCONT_RetrieveUnit(unit);
  } else if (!zone->bScriptMarked) {
    // The script is told synchronously with Send before the destroy is only queued with Post, so
    // the script sees the unit while it still exists.
    if (SGE_TASK* script = vnMISSCONT_GetMissionTask())
      SGE_Send(script, SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED, unit->dwId, 0);
    if (SGE_TASK* manager = vnUNITMAN_GetTask())
      SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
  }
}

}  // namespace

void vnMISSCONT_CountRZoneUnits(const BSTAR_Node* region, const VNUNIT* unit, int32_t entering) {
  // Only units flagged as soldiers are counted.
  if (!unit || !(unit->dwFlags & VNUNIT_F_SOLDIER)) return;
  // ZoneOf maps a wall region to its zone, so a unit in a gate counts toward that zone's total.
  VNMISSION_RZONE* zone = Find(ZoneOf(region));
  if (!zone) return;
  // Counting happens for every table zone, closed or not.
  if (entering)
    ++zone->nUnits;
  else if (zone->nUnits > 0)
    --zone->nUnits;
  // A take-out needs the unit's report to name the zone region itself (not a wall) and the zone to
  // be closed.
  if (zone->pRegion != region || !zone->bClosed) return;
  // For example, a closed, marked zone showing state 1 takes a unit out even while its door is
  // shut.
  if (zone->bDoorOpen || (zone->bMarked && zone->nState == kStateClosed)) TakeOut(zone, unit, entering);
}

int32_t vnMISSCONT_IsRZoneEmpty(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  // A region that is not in the table also reads as empty.
  return zone && zone->nUnits > 0 ? 0 : 1;
}

void vnMISSCONT_MarkRZone(const BSTAR_Node* region) {
  if (VNMISSION_RZONE* zone = Find(region)) zone->bScriptMarked = 1;
}

int32_t vnMISSCONT_GetRZoneUnits(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  // The -1 tells a region that is not a zone apart from a zone with no units.
  return zone ? zone->nUnits : -1;
}

namespace {

// Returns the first active zone in table order. The three getters below see only that zone, even
// if later entries are also active.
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
// These flag masks are handed to the grid query together with kClearQueryRadius. Units that carry
// any excluded flag are passed over.
constexpr uint32_t kClearInclude = VNUNIT_F_IMMUNE2;
constexpr uint32_t kClearExclude = VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_PROJECTILE | VNUNIT_F_WEAPON;

// The destroy is queued, not immediate. Nothing happens if the unit manager has no task.
void PostRemoval(VNUNIT* unit) {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

// A unit counts as inside when the node under it is the zone, or when it is a wall region with a
// direct link to the zone. Unlike ZoneOf, no table lookup is made here.
bool InZone(BSTAR_Network* network, const BSTAR_Node* zone, const VNUNIT* unit) {
  const BSTAR_Node* area = BSTAR_FindNodeAtPoint(network, &unit->vPos);
  if (area == zone) return true;
  return area && PLAT_EqualNoCase(area->szName, VNMISSCONT_RZONE_WALL) && BSTAR_FindLink(zone, area);
}

void ClearZone(const BSTAR_Node* zone) {
  VNGRID* grid = vnMISSCONT_GetSpatialGrid();
  if (!grid) return;
  // The centre is copied into a local so the callback's user pointer addresses a vector that
  // outlives the query call.
  SPW_VECTOR centre = zone->vCentre;
  // The lambda captures nothing, so it converts to the plain callback type. The centre reaches it
  // through the user pointer instead.
  const VNGRID_CALLBACK clear = [](void*, VNUNIT* unit, void* user) -> int32_t {
    const auto* c = static_cast<const SPW_VECTOR*>(user);
    // Squared distances are compared: with range 20 the limit is 400. Units the grid returns that
    // lie beyond 20 are left alone.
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
  // This needs a table entry that is active, a current network and a platoon. Anything missing
  // yields 0 and retrieves nothing.
  if (!entry || !entry->bActive || !network || !platoon) return 0;
  // The network's node is looked up by id, so the position test uses the node object that the
  // current network holds.
  BSTAR_Node* zone = BSTAR_FindNodeById(network, region->dwId);
  if (!zone) return 0;
  int32_t inside = 0;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
       ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    // The soldier's roster id is used as the unit id.
    VNUNIT* unit = soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
    if (!unit || vnUNIT_IsDeadUnit(unit) || !InZone(network, zone, unit)) continue;
    ++inside;
    if (!retrieve) continue;
    // Each retrieved soldier leaves the zone's count, which never goes below 0.
    if (entry->nUnits > 0) --entry->nUnits;
    vnMISSCONT_RetrieveUnit(unit);
  }
  // The grid sweep runs whenever retrieve is set, even when no soldier was found inside.
  if (retrieve) ClearZone(zone);
  // The count of soldiers found is the same whether or not they were retrieved.
  return inside;
}

void vnMISSCONT_RetrieveUnit(VNUNIT* unit) {
  VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  VNPLATOON_UNIT* soldier =
      unit && platoon ? vnPLATMAN_FindUnit(platoon, static_cast<int32_t>(unit->dwId)) : nullptr;
  // The RETRIEVED flag guards against repeats. A unit reached both by TakeOut and by the per-frame
  // door-open sweep saves its kill record and posts its destroy only once.
  if (!soldier || (soldier->dwFlags & VNPLATOON_UNIT_RETRIEVED)) return;
  soldier->dwFlags |= VNPLATOON_UNIT_RETRIEVED;
  vnMISSCONT_SaveKillRecord(platoon, soldier);
  PostRemoval(unit);
}

// The door opens also for a node the table does not hold: only the entry's mark needs one.
void vnMISSCONT_UnlockRZoneDoor(const BSTAR_Node* region) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* zone = InNetwork(region);
  if (!zone) return;
  // The soldiers inside are retrieved before the links open. This only acts for an active zone
  // that is in the table.
  vnMISSCONT_CountUnitsInRZone(region, 1);
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&zone->lLinks)) {
    const BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, zone);
    // Links into wall regions keep their current type and state.
    if (other && PLAT_EqualNoCase(other->szName, VNMISSCONT_RZONE_WALL)) continue;
    BSTAR_SetLinkType(network, cell->pLink, 0);
    BSTAR_SetLinkEnabled(network, cell->pLink, 1);
  }
  // A locked zone's region turns movers away; with its door open they walk in.
  BSTAR_SetNodeMark(zone, 0);
  if (VNMISSION_RZONE* entry = Find(region)) entry->bDoorOpen = 1;
}

void vnMISSCONT_LockRZone(const BSTAR_Node* region) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* zone = InNetwork(region);
  if (!zone) return;
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&zone->lLinks)) {
    BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, zone);
    // Each wall linked to the zone loses all its links, including links that lead away from the
    // zone.
    if (other && PLAT_EqualNoCase(other->szName, VNMISSCONT_RZONE_WALL))
      BSTAR_SetNodeLinksEnabled(network, other, 0);
  }
  BSTAR_SetNodeLinksEnabled(network, zone, 0);
  // The network is closed even for a region outside the table. Only the flag needs an entry.
  if (VNMISSION_RZONE* entry = Find(region)) entry->bLocked = 1;
}

int32_t vnMISSCONT_IsRZoneLocked(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  return zone ? zone->bLocked : 0;
}

void vnMISSCONT_DisableRZone(const BSTAR_Node* region) {
  VNMISSION_RZONE* zone = Find(region);
  if (!zone) return;
  // Setting bClosed is what makes vnMISSCONT_RZoneStep start stepping this zone.
  zone->bClosed = 1;
  if (zone->bActive) {
    vnTactMap_AddDefaultPointer(&region->vCentre);
    vnHUD_EnableCallRetrieval(0);
    vnHUD_EnableRetrievalZone(0);
  }
  // A zone that is both active and marked gets both the default map pointer and the event icon.
  // The early return skips the retrieval-points event.
  if (zone->bMarked) {
    constexpr uint32_t kDestination = 0;
    vnEventIcon_AddIcon(kDestination, nullptr, nullptr, &region->vCentre, 1);
    return;
  }
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_RETRIEVAL_POINTS, SGE_PtrParam(region), 0);
}

namespace {

// Every wall region linked to the zone, its links enabled or disabled.
void SetWallLinks(BSTAR_Network* network, BSTAR_Node* zone, const char* wallName, int32_t enable) {
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&zone->lLinks)) {
    BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, zone);
    if (Named(other, wallName)) BSTAR_SetNodeLinksEnabled(network, other, enable);
  }
}

}  // namespace

void vnMISSCONT_EnableRZone(const BSTAR_Node* region) {
  VNMISSION_RZONE* zone = Find(region);
  if (!zone) return;
  zone->bClosed = 0;
  // The wall links are re-enabled only when the current network holds the region.
  if (BSTAR_Node* node = InNetwork(region))
    SetWallLinks(BSTAR_CurrentNetwork, node, VNMISSCONT_RZONE_WALL, 1);
  // This tests the first active zone's mark, not this zone's. While that zone is marked, this
  // zone's retrieval point stays.
  if (vnMISSCONT_ActiveRZoneHasMarker() || !zone->pMarker) return;
  SPW_ReleaseTessellation(zone->pMarker);
  // Nulling the pointer makes vnMISSCONT_GetRetrievalPoint return null afterwards.
  zone->pMarker = nullptr;
}

void vnMISSCONT_ClearRZoneClosed(const BSTAR_Node* region) {
  if (VNMISSION_RZONE* zone = Find(region)) zone->bClosed = 0;
}

namespace {

bool InZoneOrWall(BSTAR_Network* network, const BSTAR_Node* zone, const char* wallName,
                  const VNUNIT* unit) {
  const BSTAR_Node* area = BSTAR_FindNodeAtPoint(network, &unit->vPos);
  // Unlike InZone, any region with the wall name counts here, whether or not it is linked to the
  // zone.
  return area && (area == zone || Named(area, wallName));
}

// The human player's soldiers in play take their paths again over the opened links; those
// standing in the zone or its walls are taken off the field.
void RouteSoldiers(BSTAR_Network* network, const BSTAR_Node* zone, const char* wallName) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!human) return;
  constexpr uint32_t kNotInPlay = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE |
                                  VNUNIT_F_OUT_OF_PLAY;
  for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&human->units)) {
    if (!(unit->dwFlags & VNUNIT_F_SOLDIER) || (unit->dwFlags & kNotInPlay)) continue;
    if (unit->pMover) {
      // The link-type attribute is stored as a float and is truncated to an int before being sent
      // to the mover.
      const auto linkType = static_cast<int32_t>(vnUNIT_AttrFloat(unit, VN_ATTR_LINK_TYPE));
      SGE_Send(unit->pMover, SGM_MOVER_SET_LINK_TYPE, linkType, 0);
    }
    // With a null zone (its name not found) soldiers are only re-routed, never retrieved.
    if (zone && InZoneOrWall(network, zone, wallName, unit)) vnMISSCONT_RetrieveUnit(unit);
  }
}

}  // namespace

int32_t OpenRetrievalZone(const char* prefix) {
  char zoneName[BSTAR_NAME_SIZE + 8], wallName[BSTAR_NAME_SIZE + 8];
  // The buffers allow for the prefix and the suffix, and snprintf truncates anything longer. A
  // null prefix acts as empty. With "R" this yields "RZone" and "RWall", the same as the header
  // constants.
  std::snprintf(zoneName, sizeof zoneName, "%sZone", prefix ? prefix : "");
  std::snprintf(wallName, sizeof wallName, "%sWall", prefix ? prefix : "");
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  // Both return paths give 1, including when no network is present.
  if (!network) return 1;
  // Every wall-named node in the whole network is shut, not only those linked to this zone.
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    if (Named(node, wallName)) BSTAR_SetNodeLinksEnabled(network, node, 0);
  BSTAR_Node* zone = BSTAR_FindNodeByName(network, zoneName);
  if (!zone) PLAT_Trace("MISSCONT: no region \"%s\" to open\n", zoneName);
  else
    for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&zone->lLinks)) {
      if (Named(BSTAR_LinkOther(cell->pLink, zone), wallName)) continue;
      BSTAR_SetLinkType(network, cell->pLink, 0);
      BSTAR_SetLinkEnabled(network, cell->pLink, 1);
    }
  // RouteSoldiers runs even when the zone is missing, so link types are still refreshed.
  RouteSoldiers(network, zone, wallName);
  return 1;
}

int32_t vnMISSCONT_OpenDefaultRetrievalZone() {
  const int32_t open = OpenRetrievalZone("R");
  // OpenRetrievalZone returns 1 on every path, so this stores 1.
  vnMISSCONT_State().bDefaultRZoneOpen = open;
  return open;
}

void vnMISSCONT_EnableRZoneLinks() {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  if (BSTAR_Node* zone = network ? BSTAR_FindNodeByName(network, VNMISSCONT_RZONE_NAME) : nullptr)
    BSTAR_SetNodeLinksEnabled(network, zone, 1);
}

void vnMISSCONT_CloseNode(const char* name) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* node = network && name ? BSTAR_FindNodeByName(network, name) : nullptr;
  if (!node) return;
  BSTAR_SetNodeLinksEnabled(network, node, 0);
  // Mark 1 is the opposite of the 0 that vnMISSCONT_UnlockRZoneDoor sets on a zone's region.
  BSTAR_SetNodeMark(node, 1);
}

void vnMISSCONT_CheckRetrievalAreaEntry(VNUNIT* unit, const BSTAR_Node* region) {
  if (!unit || !vnMISSCONT_IsDefaultRZoneOpen()) return;
  // Only the region's name is tested, not the zone table, so any "RZone" or "RWall" region
  // qualifies.
  if (!Named(region, VNMISSCONT_RZONE_NAME) && !Named(region, VNMISSCONT_RZONE_WALL)) return;
  if (OfHumanPlayer(unit)) vnMISSCONT_RetrieveUnit(unit);
}

namespace {

// Each entry gives, for one zone state, the HUD command flags and what happens to the alarm.
struct DisplayState {
  int32_t bCallRetrieval, bGoToZone;
  enum { kAlarmKept, kAlarmStopped, kAlarmStarted } alarm;
};
// Indexed by state 0 to 5. State 2 restarts the alarm, states 1 and 3 stop it, and 0, 4 and 5
// leave it as it is. For example, state 3 enables both HUD commands and stops the alarm.
constexpr DisplayState kStates[] = {
    {0, 0, DisplayState::kAlarmKept},    {0, 1, DisplayState::kAlarmStopped},
    {0, 1, DisplayState::kAlarmStarted}, {1, 1, DisplayState::kAlarmStopped},
    {0, 0, DisplayState::kAlarmKept},    {0, 1, DisplayState::kAlarmKept},
};

void StopAlarm() {
  int32_t& channel = vnMISSCONT_State().nAlarmChannel;
  // A channel of -1 means no alarm is playing.
  if (channel >= 0) vnSOUND_StopChannel(channel);
  channel = -1;
}

void StartAlarm() {
  const SPW_DOBJECT* camera = vnMISSCONT_GetCameraDObject();
  // The channel is overwritten without being stopped. ShowState stops it first, and OtherStep
  // starts it only when the channel is -1.
  vnMISSCONT_State().nAlarmChannel =
      vnSOUND_PlayEffect(VNMISSCONT_RZONE_ALARM_SOUND, camera ? &camera->t.vPos.x : nullptr);
}

void ShowState(VNMISSION_RZONE* zone, int32_t state) {
  // An unchanged state returns at once, so the HUD message and alarm changes happen only on a
  // transition.
  if (state == zone->nState) return;
  zone->nState = state;
  const DisplayState& s = kStates[state];
  vnHUD_EnableCallRetrieval(s.bCallRetrieval);
  vnHUD_EnableRetrievalZone(s.bGoToZone);
  if (s.alarm == DisplayState::kAlarmStopped) StopAlarm();
  if (s.alarm == DisplayState::kAlarmStarted) {
    StopAlarm();
    StartAlarm();
  }
  // State 0 has no message line.
  if (state <= 0) return;
  const char* line = vnLOCALE_GetLine(VNMISSCONT_RZONE_FIRST_LINE + state - 1);
  vnHUD_Message(line, 1);
  PLAT_Trace("MISSCONT: retrieval zone %d: HUD \"%s\"\n", state, line);
}

bool LieutenantNear(const BSTAR_Node* zone) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  // The lieutenant is the soldier in the first fielded platoon slot.
  const VNPLATOON_UNIT* lt = platoon ? platoon->apUnits[VNPLATOON_FIRST_FIELDED] : nullptr;
  const VNUNIT* unit = lt ? vnUNITMAN_GetUnit(static_cast<uint32_t>(lt->nRosterId)) : nullptr;
  // Distances are compared squared: 40 * 40 = 1600.
  return unit && SPW_VecDistSq(&unit->vPos, &zone->vCentre) <= VNMISSCONT_RZONE_NEAR * VNMISSCONT_RZONE_NEAR;
}

void ActiveStep(VNMISSION_RZONE* zone) {
  // A marked zone keeps whatever bLieutenantNear it already holds.
  if (!zone->bMarked) zone->bLieutenantNear = LieutenantNear(zone->pRegion) ? 1 : 0;
  // The tests run in priority order: door open, then locked, then lieutenant near, then plain
  // closed.
  if (zone->bDoorOpen) {
    ShowState(zone, kStateDoorOpen);
    // While the door is open, this runs every frame, so soldiers who reach the zone later are
    // retrieved too.
    vnMISSCONT_CountUnitsInRZone(zone->pRegion, 1);
  } else if (zone->bLocked) {
    ShowState(zone, 4);
  } else if (zone->bLieutenantNear) {
    ShowState(zone, zone->nUnits > 0 ? 2 : 3);
  } else {
    ShowState(zone, kStateClosed);
  }
}

// A zone closed for another side's pick-up sounds while soldiers are in it; once they are all
// out it is shut for good and the script hears of it once.
void OtherStep(VNMISSION_RZONE* zone) {
  if (zone->nUnits > 0) {
    // All zones share a single alarm channel in the controller state, so a running alarm is not
    // started again.
    if (vnMISSCONT_State().nAlarmChannel < 0) StartAlarm();
    return;
  }
  // bEmptied is never cleared here, so the lock and the report happen at most once per zone.
  if (zone->bEmptied) return;
  StopAlarm();
  zone->bEmptied = 1;
  vnMISSCONT_LockRZone(zone->pRegion);
  if (SGE_TASK* script = vnMISSCONT_GetMissionTask())
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_RZONE_LOCKED, SGE_PtrParam(zone->pRegion), 0);
}

}  // namespace

void vnMISSCONT_RZoneStep() {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (int32_t i = 0; i < c.nRZones; ++i) {
    VNMISSION_RZONE* zone = &c.aRZones[i];
    // Slots without a region, and zones that are not closed, are skipped.
    if (!zone->pRegion || !zone->bClosed) continue;
    if (zone->bActive)
      ActiveStep(zone);
    else
      OtherStep(zone);
  }
}

int32_t vnMISSCONT_IsRZoneClosed(const BSTAR_Node* region) {
  const VNMISSION_RZONE* zone = Find(region);
  return zone ? zone->bClosed : 0;
}

void vnMISSCONT_AddRetrievalPoint(const BSTAR_Node* region) {
  VNMISSION_RZONE* zone = Find(region);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!zone || !scene) return;
  // Any earlier marker is released before a new one replaces it.
  if (zone->pMarker) SPW_ReleaseTessellation(zone->pMarker);
  // The square spans half the size each way: with size 20, h = 10, from centre - 10 to centre + 10
  // in x and y at the centre's z.
  const float h = VNMISSCONT_RETRIEVAL_POINT_SIZE * 0.5f;
  const SPW_VECTOR& c = region->vCentre;
  // Each row holds an x offset, a y offset and the corner's texture coordinates. The corners go
  // round the square in order, so the texture maps once across it.
  const float corners[4][4] = {{-h, -h, 0, 0}, {h, -h, 1, 0}, {h, h, 1, 1}, {-h, h, 0, 1}};
  SPPD_VERTEX square[4]{};
  for (int32_t i = 0; i < 4; ++i)
    square[i] = {0, VNMISSCONT_RETRIEVAL_POINT_COLOUR, c.x + corners[i][0], c.y + corners[i][1],
                 c.z, corners[i][2], corners[i][3]};
  const int32_t texture = vnMISSCONT_GetEffectTextureID(VNMISSCONT_RETRIEVAL_POINT_TEXTURE);
  zone->pMarker = SPW_CreateTessellation(scene, square, 4, SPW_TESS_KIND_TRANSLUCENT, texture, 0,
                                         0.0f, 0.0f, nullptr, 1.0f, 0, 0, 0.0f, 0.0f);
  // On failure the marker stays null and only a trace is written.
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
  // Every slot of the array is zeroed, not only the used ones, and markers are not released here.
  for (VNMISSION_RZONE& zone : c.aRZones) zone = {};
  c.nRZones = 0;
}
