#pragma once
// Retrieval zones: regions of the path network where the mission counts the units inside. Units
// report entering and leaving their region; only a region the mission made a zone is counted.
// A zone region is named "RZone", fenced by "RWall" regions whose links are its gates; a closed
// zone retrieves the soldiers who walk in once its door is open, and the active zone drives the
// HUD's retrieval commands and messages.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "world/mission/missionevents.h"

struct BSTAR_Node;
struct SPW_TESS;
struct VNUNIT;

// Makes the region a zone (active or not, marked by an event icon or not); 0 when it is one
// already, or the table holds VNMISSION_MAX_RZONES zones.
int32_t vnMISSCONT_AddRZone(const BSTAR_Node* region, int32_t active, int32_t marker = 0);
// A unit of the player's side (VNUNIT_F_SOLDIER) entered (1) or left (0) the region: one more, or
// one less (never below 0), in the zone of a zone region, or of the zone a wall region is the
// gate of. A unit entering or leaving a closed zone whose door is open (or that is marked and
// shows state 1) is taken out at once: the active zone retrieves the human player's soldier;
// another zone, unless the script marked it, reports him (SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED,
// p1 his unit id) and removes him.
void vnMISSCONT_CountRZoneUnits(const BSTAR_Node* region, const VNUNIT* unit, int32_t entering);
// The units in the region's zone; -1 when the region is no zone.
int32_t vnMISSCONT_GetRZoneUnits(const BSTAR_Node* region);
// 0 while the region's zone counts units, else 1.
int32_t vnMISSCONT_IsRZoneEmpty(const BSTAR_Node* region);
// The script takes the units out of the region's zone itself: no report of them.
void vnMISSCONT_MarkRZone(const BSTAR_Node* region);
constexpr char VNMISSCONT_RZONE_NAME[] = "RZone";
// The region of the first active zone, the one the lieutenant is to reach; null when none.
const BSTAR_Node* vnMISSCONT_GetActiveRZone();
// 1 when the active zone's door was unlocked, or it is marked by an event icon; 0 when not or
// without an active zone. Units go straight to such a zone rather than in formation.
int32_t vnMISSCONT_ActiveRZoneBit20();
int32_t vnMISSCONT_ActiveRZoneHasMarker();
// Opens the region's zone to walk in: the soldiers inside are retrieved first; then every link
// of the region that does not lead to a wall region becomes a plain link (type 0) and is
// enabled, and the zone is marked unlocked. Nothing without a zone or a network.
void vnMISSCONT_UnlockRZoneDoor(const BSTAR_Node* region);
// The name of the regions that fence a zone; their links are the zone's gates.
constexpr char VNMISSCONT_RZONE_WALL[] = "RWall";
// The living strike-team soldiers standing in the region of an active zone or in a wall region
// linked to it; 0 for a zone not active. With retrieve 1 each one found is retrieved and leaves
// the zone's count, and the units of the bugs' immunity class near the zone's centre (within
// VNMISSCONT_RZONE_CLEAR_RANGE of it, in the grid cells around it) are removed.
constexpr float VNMISSCONT_RZONE_CLEAR_RANGE = 20.0f;
int32_t vnMISSCONT_CountUnitsInRZone(const BSTAR_Node* region, int32_t retrieve);
// Takes the soldier of the unit off the field alive: his soldier record is marked retrieved, his
// kills are kept and the unit goes. Nothing for a unit of no soldier or one retrieved already.
void vnMISSCONT_RetrieveUnit(VNUNIT* unit);
// Closes the region and its wall neighbours to movement (every link disabled) and marks the
// region's zone locked. Nothing without a region or a network.
void vnMISSCONT_LockRZone(const BSTAR_Node* region);
// 1 once the region's zone was locked; 0 for a region that is no zone.
int32_t vnMISSCONT_IsRZoneLocked(const BSTAR_Node* region);
// Closes the region's zone (retrieval under way there); for the active zone the HUD's retrieval
// commands go off. A marked zone gets an event icon of the destination kind at its centre;
// another asks the controller to lay its retrieval point (SGM_VN_MISSCONT_EVENT_RETRIEVAL_POINTS).
void vnMISSCONT_DisableRZone(const BSTAR_Node* region);
// Opens the region's zone again: its walls' links are enabled and, unless the active zone is
// marked, its retrieval point goes.
void vnMISSCONT_EnableRZone(const BSTAR_Node* region);
// The zone is no longer closed; nothing else changes.
void vnMISSCONT_ClearRZoneClosed(const BSTAR_Node* region);
// Opens the zone named "<prefix>Zone" fenced by "<prefix>Wall": every wall's links are disabled,
// every link of the zone to a region that is no wall is levelled (type 0) and enabled. Then each
// soldier of the human player who is in play gets his link type again, and one standing in the
// zone or a wall is retrieved. 1.
int32_t OpenRetrievalZone(const char* prefix);
// The same with "R", its result kept for vnMISSCONT_IsDefaultRZoneOpen.
int32_t vnMISSCONT_OpenDefaultRetrievalZone();
// Enables every link of the region "RZone".
void vnMISSCONT_EnableRZoneLinks();
// Disables every link of the region of the name and marks it.
void vnMISSCONT_CloseNode(const char* name);
// Once the default zone is open, a unit of the human player entering "RZone" or "RWall" is
// retrieved.
void vnMISSCONT_CheckRetrievalAreaEntry(VNUNIT* unit, const BSTAR_Node* region);
// The controller's frame: each closed zone's step. The active zone shows its state on the HUD
// (1 closed, 2 the lieutenant near with soldiers inside, 3 near without, 4 locked, 5 door open:
// the soldiers inside are retrieved); another closed zone sounds the alarm while soldiers are
// inside and, once empty, is locked and reported (SGM_VN_MISSCONT_EVENT_RZONE_LOCKED) once.
void vnMISSCONT_RZoneStep();
// The lieutenant within this of the active zone's centre is near.
constexpr float VNMISSCONT_RZONE_NEAR = 40.0f;
constexpr int32_t VNMISSCONT_RZONE_ALARM_SOUND = 811;
// The HUD's message line of states 1 to 5.
constexpr int32_t VNMISSCONT_RZONE_FIRST_LINE = 476;
// 1 while the region's zone is closed; 0 for a region that is no zone.
int32_t vnMISSCONT_IsRZoneClosed(const BSTAR_Node* region);
// The retrieval point of the region's zone: a square of VNMISSCONT_RETRIEVAL_POINT_SIZE units on
// the node in the retrieval colour; nothing for a region that is no zone.
constexpr float VNMISSCONT_RETRIEVAL_POINT_SIZE = 20.0f;
constexpr uint32_t VNMISSCONT_RETRIEVAL_POINT_COLOUR = 0xFF64FF64;
constexpr char VNMISSCONT_RETRIEVAL_POINT_TEXTURE[] = "Sprites/Icons/retrieval.ppm";
void vnMISSCONT_AddRetrievalPoint(const BSTAR_Node* region);
// The zone's retrieval point, or null.
SPW_TESS* vnMISSCONT_GetRetrievalPoint(const BSTAR_Node* region);
// Takes every retrieval point away.
void vnMISSCONT_FreeRetrievalPoints();
// Forgets every zone (the mission ends).
void vnMISSCONT_ClearRZones();
