#pragma once
// The running mission's strike team: the platoon's slots 36 to 56 as units in the world. It
// makes them at load, adds soldiers during the mission, brings them back, keeps their kills for
// the platoon file, holds the player's selection around a moment that shows one unit, and
// answers the small unit questions of the mission scripts.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "world/platoon/platman.h"

struct VNPLATOON;
struct VNPLATOON_UNIT;
struct VNUNIT;

// A soldier's kill record, as his unit keeps it: [2] bug holes, [4] kills, [5] points, [6] hits,
// [7] misses.
constexpr int32_t VNMISSCONT_KILL_WORDS = 8;
struct VNMISSCONT_KILLRECORD {
  int32_t anWords[VNMISSCONT_KILL_WORDS];
};
static_assert(sizeof(VNMISSCONT_KILLRECORD) == 32);
constexpr int32_t VNMISSCONT_KILL_BUGHOLES = 2;
constexpr int32_t VNMISSCONT_KILL_KILLS = 4;
constexpr int32_t VNMISSCONT_KILL_POINTS = 5;
constexpr int32_t VNMISSCONT_KILL_HITS = 6;
constexpr int32_t VNMISSCONT_KILL_MISSES = 7;

// What an ended mission hands its parent: the exit code, then the kill records of the strike
// team's slots 36-56 (zero for the slots of a mission that was not won).
struct VNMISSION_RESULTS {
  int32_t nExitCode;
  VNMISSCONT_KILLRECORD aKills[VNPLATOON_FIELDED];
};
static_assert(sizeof(VNMISSION_RESULTS) == 676);

// Soldier flag bits the mission sets besides the platoon's own: taken off the field alive, and
// the casualty bits that bringing him back to life clears.
constexpr uint32_t VNPLATOON_UNIT_RETRIEVED = 0x1;
constexpr uint32_t VNPLATOON_UNIT_REVIVE_CLEARS = 0x7a;

// Makes a unit of the human player for every soldier of the strike team, hands it his stats and
// equipment and selects it; the selection is cleared first. Returns the platoon.
VNPLATOON* vnMISSCONT_CreateStrikeTeam(VNPLATOON* platoon);
// The landing area's node, where the strike team stands when nothing lands it (no script, or a
// script whose landing does not play).
constexpr char VNMISSCONT_LANDING_NODE[] = "Pad";
// Where a team that nothing landed stands: the landing area, else the network's first named
// region, else its first region; null when the network has no region.
struct BSTAR_Node;
BSTAR_Node* vnMISSCONT_LandingArea();
// The strike team of the running mission stands at vnMISSCONT_LandingArea in rows of three,
// facing north, and forms its squads, after one trace: "<who>: <why>; the strike team stands at
// <node>". Without a place it stands where it was made, and the trace says so. The node, or null.
BSTAR_Node* vnMISSCONT_StandAtLandingArea(const char* who, const char* why);
// Each fielded soldier of the strike team who stands in no region of the path network stands
// at vnMISSCONT_LandingArea as above, the others where they are, after one trace giving how
// many (none when all stand on it); the squads are not formed again. The count placed.
int32_t vnMISSCONT_StandStraysAtLandingArea(const char* who, const char* why);
// The fielded soldiers of the strike team who stand in no region of the path network.
int32_t vnMISSCONT_CountStrays();

// What vnMISSCONT_CreateUnit makes.
struct VNMISSCONT_NEWUNIT {
  int32_t nType;
  int32_t nRank;
  int32_t nProfile;
  const char* pszName;  // null: a random name of the profile
  int32_t bJoin;        // join the strike team (only a unit made in the world can)
  int32_t bInWorld;     // make its unit
  SPW_VECTOR vPos;
  SPW_VECTOR vDir;
  uint32_t dwPlayer;
  int32_t nWeapon;      // replaces his first weapon when he may carry it; 0 or less: none
};
// A soldier made for this mission only, with his unit in the world when asked and his place in
// the strike team when asked and one is free. The platoon owns a soldier that found a place;
// the caller frees any other (vnPLATMAN_FreeUnit). Null when the memory is full.
VNPLATOON_UNIT* vnMISSCONT_CreateUnit(const VNMISSCONT_NEWUNIT* create);

// Puts the soldier into a free strike-team slot of the mission's platoon (the specialists'
// slots for the specialist types, else the squads' with their first slots), re-sorts the squad
// leaders, selects his unit, restarts the formation and rebuilds the HUD. The slot he took
// (before the sort), or -1 without a platoon, a soldier or a free slot.
int32_t vnMISSCONT_AddUnitToStrikeTeam(VNPLATOON_UNIT* soldier);

// The soldier of the old unit is now the new unit's: his fall forgotten, his suit, specialist
// type and equipment taken off. Null when either unit is gone or the old one is no soldier of
// the platoon.
VNPLATOON_UNIT* vnMISSCONT_ReplacePlatoonUnit(uint32_t oldId, uint32_t newId);

// Brings the unit back to life; his soldier, unless retrieved, forgets his casualty bits.
void vnMISSCONT_ResurrectUnit(uint32_t unitId);

// Copies the soldier's kill record from his unit into the kill table at his slot (strike team
// only; a soldier made for this mission is not kept).
void vnMISSCONT_SaveKillRecord(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier);
// The same for the whole strike team, before a won mission's platoon is written.
void vnMISSCONT_SaveStrikeTeamKills(const VNPLATOON* platoon);
// The kill record kept for a platoon slot, null outside 0-56.
const VNMISSCONT_KILLRECORD* vnMISSCONT_GetKillRecord(int32_t slot);
// Empties the kill table.
void vnMISSCONT_ClearKillRecords();

// The player's selection of strike-team soldiers, saved and given back.
void vnMISSCONT_SaveSelection();
void vnMISSCONT_RestoreSelection();
// The soldiers the last save holds.
int32_t vnMISSCONT_GetSavedSelection(const uint32_t** ids);
// Shows one unit (0 or a missing unit: the HUD's current soldier) for the seconds, alone in
// the selection, the camera on it; the step gives the selection back after.
void vnMISSCONT_SelectOnlyUnit(uint32_t unitId, float seconds);
// Each frame, with the frame's delta.
void vnMISSCONT_SelectionRestoreStep(float delta);
// 1 while a shown moment runs.
int32_t vnMISSCONT_IsShowingUnit();
// No saved selection and no shown moment.
void vnMISSCONT_ResetSelection();

// Tells every unit of the human player to load rounds (the value).
void vnMISSCONT_LoadRoundsForHumanUnits(int32_t value);
// Credits the unit with the points (a psychic seizing a creature).
void vnMISSCONT_SendCreditKill(const VNUNIT* unit, int32_t points);

// 1 when a unit of the grid masks stands within the radius of the point; with skipWorkers, worker
// bugs do not count.
int32_t vnMISSCONT_FindUnitNear(const SPW_VECTOR* point, float radius, uint32_t include,
                                uint32_t exclude, int32_t skipWorkers);
// 1 when the unit exists within the distance of the point, or of the centre of the path node of
// that name when a name is given (0 when the network has no such node).
int32_t vnMISSCONT_IsUnitNearNode(uint32_t unitId, const char* nodeName, const SPW_VECTOR* point,
                                  float distance);
