// The strike team: its units at load and during the mission, resurrection, kill records and
// kill credit.
#include "missions/control/services/striketeam.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "interface/hud/hudtask.h"
#include "interface/hud/refresh.h"
#include "interface/hud/services.h"
#include "missions/control/controller/state.h"
#include "platform/trace.h"
#include "world/bstar/search.h"
#include "world/formation/rank.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// The types that take a specialist's slot when a soldier joins during the mission.
constexpr int32_t kSpecialistTypes[] = {
    VN_UNIT_TYPE_TERRAN_COMBATENG, VN_UNIT_TYPE_TERRAN_COMBATENG_FEM, VN_UNIT_TYPE_TERRAN_MEDIC,
    VN_UNIT_TYPE_TERRAN_MEDIC_FEM, VN_UNIT_TYPE_TERRAN_MIST,          VN_UNIT_TYPE_TERRAN_MIST_FEM,
    VN_UNIT_TYPE_TERRAN_PSYCHIC,   VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM,   VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR};
// Attribute flag of the types a specialist's slot takes when a new soldier is made.
constexpr uint32_t kAttrSpecialist = 0x10;
// Standing at the landing area: rows of this many soldiers, this far apart.
constexpr int32_t kLandingRow = 3;
constexpr float kLandingSpacing = 2.0f;

// Used by vnMISSCONT_AddUnitToStrikeTeam. vnMISSCONT_CreateUnit tests the attribute flag instead,
// so the two can choose different slot kinds for the same type.
bool IsSpecialistType(int32_t type) {
  return std::find(std::begin(kSpecialistTypes), std::end(kSpecialistTypes), type) !=
         std::end(kSpecialistTypes);
}

bool HasSpecialistFlag(int32_t type) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(type);
  return row && (row->dwFlags & kAttrSpecialist);
}

// Returns -1 for a soldier in no slot, which vnMISSCONT_SaveKillRecord then rejects.
int32_t SlotOf(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier) {
  for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot)
    if (platoon->apUnits[slot] == soldier) return slot;
  return -1;
}

// His stats, then each equipment word that holds an item: the hands' with one message, the tech
// items' with another.
void Outfit(const VNUNIT* unit, const VNPLATOON_UNIT* soldier) {
  // A unit without a controller gets nothing, not even its stats.
  if (!unit->pController) return;
  VNPLATMAN_STATBLOCK stats{};
  vnPLATMAN_GetUnitStats(soldier, &stats);
  SGE_Send(unit->pController, SGM_UNIT_SOLDIER_PROFILE, SGE_PtrParam(&stats), 0);
  // Stats go first, then every hand item, then every tech item; slots holding VNPLATOON_NONE are
  // skipped.
  for (const int32_t item : soldier->anWeapons)
    if (item != VNPLATOON_NONE) SGE_Send(unit->pController, SGM_UNIT_EQUIP_HAND, item, 0);
  for (const int32_t item : soldier->anEquipment)
    if (item != VNPLATOON_NONE) SGE_Send(unit->pController, SGM_UNIT_REFILL_ITEM, item, 0);
}

void Select(SGE_TASK* manager, VNUNIT* unit) {
  if (manager && unit) SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(unit), unit->dwPlayer);
}

VNUNIT* CreateInWorld(const VNMISSCONT_NEWUNIT* c, VNPLATOON_UNIT* soldier) {
  VNUNIT_CREATE create{};
  create.nType = c->nType;
  create.dwPlayer = c->dwPlayer;
  create.vPos = c->vPos;
  create.vDir = c->vDir;
  create.nBinding = 1;
  VNUNIT* unit = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!unit) {
    PLAT_Trace("vnMISSCONT_CreateUnit: no unit of type %d could be made\n", c->nType);
    return nullptr;
  }
  // The soldier records the new unit's id so that later lookups by nRosterId find it.
  soldier->nRosterId = static_cast<int32_t>(unit->dwId);
  // The second weapon word is emptied only when vnPLATMAN_EquipItem reports success; a weapon of 0
  // or below skips both steps.
  if (c->nWeapon > 0 && vnPLATMAN_EquipItem(soldier, vnUNITATTR_LoadedRow(c->nWeapon), 0))
    soldier->anWeapons[1] = VNPLATOON_NONE;
  // Runs after equipping, so the messages carry the changed equipment.
  Outfit(unit, soldier);
  return unit;
}

}  // namespace

BSTAR_Node* vnMISSCONT_LandingArea() {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  if (!network) return nullptr;
  // A node named VNMISSCONT_LANDING_NODE wins outright; only without one are the regions scanned.
  if (BSTAR_Node* pad = BSTAR_FindNodeByName(network, VNMISSCONT_LANDING_NODE)) return pad;
  BSTAR_Node* first = nullptr;
  // Only regions count. The first named region returns at once, and the first unnamed one is kept
  // as the fallback. With regions "" then "Hill", the result is "Hill"; with only unnamed regions,
  // it is the first of them.
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes)) {
    if (BSTAR_NodeKind(node) != BSTAR_KIND_REGION) continue;
    if (node->szName[0]) return node;
    if (!first) first = node;
  }
  return first;
}

namespace {

VNUNIT* FieldedUnit(const VNPLATOON* platoon, int32_t slot) {
  const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
  // Null for an empty slot, or when the soldier's unit no longer exists.
  return soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
}

bool OnNetwork(const VNUNIT* unit) {
  // Without a network this is false, so every fielded unit counts as a stray.
  return BSTAR_CurrentNetwork && BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &unit->vPos);
}

// The fielded soldiers' units (only those off the network when strays) into units; how many.
int32_t FieldedUnits(bool strays, std::array<VNUNIT*, VNPLATOON_FIELDED>* units) {
  const VNMISSION_CONTEXT& c = vnMISSION_Context();
  int32_t count = 0;
  // The loop guard includes the platoon pointer, so a missing platoon yields 0 units.
  for (int32_t slot = VNPLATOON_FIRST_FIELDED;
       c.pPlatoon && slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED; ++slot)
    if (VNUNIT* unit = FieldedUnit(c.pPlatoon, slot); unit && !(strays && OnNetwork(unit)))
      (*units)[count++] = unit;
  return count;
}

// The fielded soldiers (only those off the network when strays) stand at the landing area in
// rows of three, after one trace; the count that stood there.
int32_t StandAt(const char* who, const char* why, bool strays, BSTAR_Node** at) {
  const VNMISSION_CONTEXT& c = vnMISSION_Context();
  BSTAR_Node* node = vnMISSCONT_LandingArea();
  *at = node;
  std::array<VNUNIT*, VNPLATOON_FIELDED> units{};
  const int32_t count = FieldedUnits(strays, &units);
  // When strays are asked for and none stand off the network, nothing is traced and nothing moves.
  if (strays && count == 0) return 0;
  // The units are collected before this check, but nothing moves without both a node and a
  // platoon.
  if (!node || !c.pPlatoon) {
    PLAT_Trace("%s: %s; the network has no region: the strike team stands where it was made\n",
               who, why);
    return 0;
  }
  if (strays)
    PLAT_Trace("%s: %s; the strike team stands at \"%s\" (%d off the network)\n", who, why,
               node->szName, count);
  else
    PLAT_Trace("%s: %s; the strike team stands at \"%s\"\n", who, why, node->szName);
  const SPW_VECTOR north{0.0f, 1.0f, 0.0f};
  for (int32_t placed = 0; placed < count; ++placed) {
    // The columns are -1, 0 and 1 around the centre. Soldier 4 gets column 4%3-1 = 0 and row 4/3 =
    // 1, so he stands at the centre's x and 2 units lower in y, behind the first row when facing
    // north.
    const float column = static_cast<float>(placed % kLandingRow - kLandingRow / 2);
    const float row = static_cast<float>(placed / kLandingRow);
    const SPW_VECTOR spot{node->vCentre.x + column * kLandingSpacing,
                          node->vCentre.y - row * kLandingSpacing, node->vCentre.z};
    vnUNITMAN_SetUnitPositionDirection(vnUNITMAN_GetTask(), units[placed], &spot, &north);
  }
  return count;
}

}  // namespace

BSTAR_Node* vnMISSCONT_StandAtLandingArea(const char* who, const char* why) {
  BSTAR_Node* node = nullptr;
  StandAt(who, why, false, &node);
  // StandAt returns a count, not whether it placed anyone, so the same two conditions are checked
  // again before forming squads.
  if (!node || !vnMISSION_Context().pPlatoon) return nullptr;
  // Landed: the strike team forms its squads, all of it selected.
  const SPW_VECTOR north{0.0f, 1.0f, 0.0f};
  // The squads form around the node's centre facing north. Both vectors are passed as pointers to
  // their first members.
  vnHUD_SetInitialFormation(&node->vCentre.x, &north.x, nullptr);
  return node;
}

int32_t vnMISSCONT_StandStraysAtLandingArea(const char* who, const char* why) {
  BSTAR_Node* node = nullptr;
  // The node is discarded, and no formation is made for strays.
  return StandAt(who, why, true, &node);
}

int32_t vnMISSCONT_CountStrays() {
  std::array<VNUNIT*, VNPLATOON_FIELDED> units{};
  return FieldedUnits(true, &units);
}

VNPLATOON* vnMISSCONT_CreateStrikeTeam(VNPLATOON* platoon) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  // The kill table and the selection are reset before the null checks, so even a call that makes
  // no units clears them.
  vnMISSCONT_State().kills = {};
  vnMISSCONT_ResetSelection();
  if (!platoon || !manager) return platoon;
  // Cleared before any unit is made, so that only the new team ends selected.
  SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!human) {
    PLAT_Trace("vnMISSCONT_CreateStrikeTeam: no human player\n");
    return platoon;
  }
  VNUNIT_CREATE create{};
  create.dwPlayer = human->dwId;
  create.nBinding = 1;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot) {
    VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (!soldier) continue;
    create.nType = vnPLATMAN_GetUnitType(soldier);
    VNUNIT* unit = vnUNITMAN_CreateUnit(&create, nullptr);
    // A soldier whose unit fails keeps his previous nRosterId and is not selected.
    if (!unit) {
      PLAT_Trace("vnMISSCONT_CreateStrikeTeam: slot %d (type %d) has no unit\n", slot, create.nType);
      continue;
    }
    Outfit(unit, soldier);
    soldier->nRosterId = static_cast<int32_t>(unit->dwId);
    Select(manager, unit);
  }
  return platoon;
}

VNPLATOON_UNIT* vnMISSCONT_CreateUnit(const VNMISSCONT_NEWUNIT* c) {
  if (!c) return nullptr;
  VNPLATOON_UNIT* soldier = vnPLATMAN_CreateUnit(c->nType, c->nRank, c->nProfile, c->pszName);
  if (!soldier) return nullptr;
  vnPLATMAN_GiveDefaults(soldier);
  VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  vnPLATMAN_ValidateEquipment(platoon, soldier);
  // Marks him so that vnMISSCONT_SaveKillRecord never keeps his kills.
  soldier->dwFlags |= VNPLATOON_UNIT_NOT_SAVED;
  const VNUNIT* unit = c->bInWorld ? CreateInWorld(c, soldier) : nullptr;
  // Joining needs bJoin, a unit made in the world and a platoon. Otherwise, like a soldier with no
  // free slot, he is returned placeless for the caller to free.
  if (!c->bJoin || !unit || !platoon) return soldier;
  const int32_t slot = HasSpecialistFlag(c->nType) ? vnPLATMAN_FindFreeSpecialistSlot(platoon)
                                                   : vnPLATMAN_FindFreeSquadSlot(platoon, 0);
  if (slot >= 0) platoon->apUnits[slot] = soldier;
  return soldier;
}

int32_t vnMISSCONT_AddUnitToStrikeTeam(VNPLATOON_UNIT* soldier) {
  VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (!platoon || !soldier) return -1;
  const int32_t slot = IsSpecialistType(vnPLATMAN_GetUnitType(soldier))
                           ? vnPLATMAN_FindFreeSpecialistSlot(platoon)
                           : vnPLATMAN_FindFreeSquadSlot(platoon, 1);
  if (slot < 0) return -1;
  platoon->apUnits[slot] = soldier;
  // Runs after placing him, so the returned slot is where he went in, which may not be where the
  // sort leaves him.
  vnPLATMAN_SortSquadLeaders(platoon);
  SGE_TASK* manager = vnUNITMAN_GetTask();
  Select(manager, vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)));
  // The formation restarts only when there is a unit manager; the HUD is rebuilt either way.
  if (manager) vnRANK_Reset(manager);
  vnHUD_Refresh();
  return slot;
}

VNPLATOON_UNIT* vnMISSCONT_ReplacePlatoonUnit(uint32_t oldId, uint32_t newId) {
  // Both units must exist before the soldier is looked up by the old id.
  if (!vnUNITMAN_GetUnit(oldId) || !vnUNITMAN_GetUnit(newId)) return nullptr;
  VNPLATOON_UNIT* soldier =
      vnPLATMAN_FindUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(oldId));
  if (!soldier) return nullptr;
  soldier->nRosterId = static_cast<int32_t>(newId);
  soldier->dwFlags &= ~VNPLATOON_UNIT_FELL;
  soldier->nSuitType = VNPLATOON_NONE;
  soldier->nSpecialistType = VNPLATOON_NONE;
  std::fill(std::begin(soldier->anWeapons), std::end(soldier->anWeapons), VNPLATOON_NONE);
  std::fill(std::begin(soldier->anEquipment), std::end(soldier->anEquipment), VNPLATOON_NONE);
  return soldier;
}

void vnMISSCONT_ResurrectUnit(uint32_t unitId) {
  const VNUNIT* unit = vnUNITMAN_GetUnit(unitId);
  // The resurrect message goes to the unit even when no soldier of the platoon matches it.
  if (unit && unit->pController) SGE_Send(unit->pController, SGM_UNIT_RESURRECT, 0, 0);
  VNPLATOON_UNIT* soldier = vnPLATMAN_FindUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(unitId));
  if (soldier && !(soldier->dwFlags & VNPLATOON_UNIT_RETRIEVED))
    soldier->dwFlags &= ~VNPLATOON_UNIT_REVIVE_CLEARS;
}

void vnMISSCONT_SaveKillRecord(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier) {
  if (!platoon || !soldier || (soldier->dwFlags & VNPLATOON_UNIT_NOT_SAVED)) return;
  const int32_t slot = SlotOf(platoon, soldier);
  // Rejects a soldier in no slot (-1) as well as any slot below the fielded range.
  if (slot < VNPLATOON_FIRST_FIELDED) return;
  const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId));
  if (!unit || !unit->pController) return;
  const auto* record = SGE_Ask<VNMISSCONT_KILLRECORD>(unit->pController, SGM_UNIT_GET_KILL_RECORD, 0, 0);
  // The record is copied by value into the table entry indexed by the platoon slot.
  if (record) vnMISSCONT_State().kills[static_cast<size_t>(slot)] = *record;
}

void vnMISSCONT_SaveStrikeTeamKills(const VNPLATOON* platoon) {
  if (!platoon) return;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot)
    vnMISSCONT_SaveKillRecord(platoon, platoon->apUnits[slot]);
}

const VNMISSCONT_KILLRECORD* vnMISSCONT_GetKillRecord(int32_t slot) {
  // Indices 0 to VNPLATOON_SLOTS-1 are accepted, including the slots below the fielded range.
  return slot >= 0 && slot < VNPLATOON_SLOTS ? &vnMISSCONT_State().kills[static_cast<size_t>(slot)] : nullptr;
}

void vnMISSCONT_ClearKillRecords() { vnMISSCONT_State().kills = {}; }

void vnMISSCONT_LoadRoundsForHumanUnits(int32_t value) {
  vnUNITMAN_SendToHumanUnits(SGM_UNIT_LOAD_ROUNDS, value, 0);
}

void vnMISSCONT_SendCreditKill(const VNUNIT* unit, int32_t points) {
  if (!unit || !unit->pController) return;
  VNWEAPON_CREDIT credit{};
  credit.nPoints = points;
  // The credit carries only the points; every other field stays zero.
  SGE_Send(unit->pController, SGM_WEAPON_CREDIT_KILL, SGE_PtrParam(&credit), 0);
}
