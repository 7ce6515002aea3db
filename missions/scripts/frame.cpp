// The mission scripts' shared frame: the registration of rows and the routines several scripts
// use. The rows themselves are listed in rows.cpp.
#include "missions/scripts/frame.h"

#include <cmath>
#include <cstring>

#include "creatures/bugai.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

// Links to a node of this name keep their type when a node's ability is set.
constexpr char kDoorWall[] = "RWall";
constexpr char kRZone[] = "RZone";
// The blow at a blast's centre: health and armour lost, and the throw.
constexpr float kBlastDamage = -150.0f;
// Both values are at full strength at a distance of 0 and fall off linearly to 0 at
// VNMISSION_BLAST_REACH.
constexpr float kBlastThrow = 100.0f;
// A blast hits a little above a unit's feet.
constexpr float kBlastLift = 2.0f;
// A roused bug calls the others for this many seconds.
constexpr SGE_PARAM kRouseCallSeconds = 30;

}  // namespace

namespace {

// The kernel's type table; a row is found by its type.
const VNMISSION_ROW* g_rows[SGE_MAX_TASKTYPES];

}  // namespace

bool vnMISSION_IsFrameOnlyRow(const VNMISSION_ROW& row) {
  // A row with no handlers, tables or sound group uses only the frame; RegisterRows lets its
  // record be smaller than a head.
  return !row.create && !row.frame && !row.destroy && !row.own && !row.halt &&
         row.sequences.empty() && row.areas.empty() && row.dialogues.empty() &&
         row.sequenceEnds.empty() && row.steps.empty() && !row.dwSoundGroup;
}

int32_t vnMISSION_RegisterRows(const VNMISSION_ROW* const* rows, int32_t count) {
  // A null list registers nothing and still returns 1.
  for (int32_t i = 0; rows && i < count; ++i) {
    const VNMISSION_ROW& row = *rows[i];
    const bool head = !vnMISSION_IsFrameOnlyRow(row);
    const bool fits = !head || row.nStateBytes >= static_cast<int32_t>(sizeof(VNMISSION_HEAD));
    // The handler zeroes the record itself, by its registered size.
    if (fits && row.nTypeId >= 0 && row.nTypeId < SGE_MAX_TASKTYPES &&
        SGE_RegisterTaskType(row.nTypeId, vnMISSION_FrameHandler,
                             SGE_TTF_ALLOC_DATA, row.nStateBytes, row.pszName)) {
      // The row is kept by pointer, so it must outlive registration; a second row with the same
      // type id replaces the first in this table.
      g_rows[row.nTypeId] = &row;
      continue;
    }
    PLAT_Trace("MISSION: script type %d not registered\n", row.nTypeId);
    // The first failure stops the walk, and rows registered before it stay registered.
    return 0;
  }
  return 1;
}

const VNMISSION_ROW* vnMISSION_RowOf(int32_t typeId) {
  // Type ids out of range, or never registered, give null.
  return typeId >= 0 && typeId < SGE_MAX_TASKTYPES ? g_rows[typeId] : nullptr;
}

bool vnMISSION_EqualName(const char* a, const char* b) {
  return a && b && PLAT_EqualNoCase(a, b);
}

const VNUNIT* vnMISSION_AreaUnit(SGE_PARAM p) {
  const auto* unit = SGE_ParamPtr<const VNUNIT>(p);
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  // Only units of the human player with the soldier flag count as entering an area; all others
  // give null.
  if (!unit || !human || unit->dwPlayer != human->dwId) return nullptr;
  return unit->dwFlags & VNUNIT_F_SOLDIER ? unit : nullptr;
}

BSTAR_Node* vnMISSION_FindNode(const char* script, const char* name) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* node = network ? BSTAR_FindNodeByName(network, name) : nullptr;
  // A missing network is traced the same way as a missing node.
  if (!node) PLAT_Trace("%s: no node \"%s\"; its step is skipped\n", script, name);
  return node;
}

namespace {

struct CharacterSearch {
  const char* pszName;
  uint32_t dwPlayer;
  uint32_t dwId;
};

int32_t MatchCharacter(VNUNIT* unit, SGE_PARAM user) {
  auto* search = SGE_ParamPtr<CharacterSearch>(user);
  // Returning 1 keeps the walk going; the first match returns 0 and stops it, so the first of
  // several soldiers with the same label wins.
  if (unit->dwPlayer != search->dwPlayer || !(unit->dwFlags & VNUNIT_F_SOLDIER) ||
      !PLAT_EqualNoCase(unit->szLabel, search->pszName))
    return 1;
  search->dwId = unit->dwId;
  return 0;
}

}  // namespace

uint32_t vnMISSION_FindCharacter(const char* script, const char* name) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  CharacterSearch search{name, human ? human->dwId : 0, 0};
  // With no human player no search runs, and the result is 0, with a trace.
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && human)
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&MatchCharacter),
             SGE_PtrParam(&search));
  if (!search.dwId) PLAT_Trace("%s: no character \"%s\"; its steps are skipped\n", script, name);
  return search.dwId;
}

void vnMISSION_SetNodeLinksEnabled(const char* script, const char* name, int32_t enable) {
  if (BSTAR_Node* node = vnMISSION_FindNode(script, name))
    BSTAR_ForEachNodeLink(BSTAR_CurrentNetwork, node, vnMISSION_SetLinkEnabledCallback,
                          reinterpret_cast<void*>(static_cast<intptr_t>(enable)));
}

int32_t vnMISSION_SetLinkAbilityUnlessWall(BSTAR_Network* network, BSTAR_Node* other,
                                           BSTAR_Link* link, void* user) {
  // The user pointer holds the new link type; a null user or a link to an RWall node is left as it
  // is.
  if (link && user && !(other && PLAT_EqualNoCase(other->szName, kDoorWall)))
    BSTAR_SetLinkType(network, link, static_cast<uint32_t>(*static_cast<const int32_t*>(user)));
  return 1;
}

int32_t vnMISSION_FindRZoneNeighbour(BSTAR_Network*, BSTAR_Node* other, BSTAR_Link*, void* user) {
  // Returning 0 at the first neighbour named RZone stops the link walk with that node stored.
  if (!user || !other || !PLAT_EqualNoCase(other->szName, kRZone)) return 1;
  *static_cast<BSTAR_Node**>(user) = other;
  return 0;
}

BSTAR_Node* vnMISSION_AddRetrievalZone(const char* script, int32_t active, int32_t marker) {
  BSTAR_Node* zone = vnMISSION_FindNode(script, VNMISSCONT_RZONE_NAME);
  if (zone) vnMISSCONT_AddRZone(zone, active, marker);
  return zone;
}

BSTAR_Node* vnMISSION_ZoneBeside(const char* script, const char* door) {
  BSTAR_Node* node = vnMISSION_FindNode(script, door);
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* zone = nullptr;
  if (node && network) BSTAR_ForEachNodeLink(network, node, vnMISSION_FindRZoneNeighbour, &zone);
  // A missing door was already traced by FindNode, so only a door without a zone beside it is
  // traced here.
  if (node && !zone) PLAT_Trace("%s: no \"%s\" beside \"%s\"\n", script, kRZone, door);
  return zone;
}

void vnMISSION_SetNodeAbility(const BSTAR_Node* node, int32_t ability) {
  if (node && BSTAR_CurrentNetwork)
    BSTAR_ForEachNodeLink(BSTAR_CurrentNetwork, const_cast<BSTAR_Node*>(node),
                          vnMISSION_SetLinkAbilityUnlessWall, &ability);
}

int32_t vnMISSION_EnableLinkCallback(BSTAR_Network* network, BSTAR_Node*, BSTAR_Link* link, void*) {
  if (link) BSTAR_SetLinkEnabled(network, link, 1);
  return 1;
}

int32_t vnMISSION_SetLinkEnabledFromArgs(BSTAR_Network* network, BSTAR_Node*, BSTAR_Link* link,
                                         void* user) {
  // Unlike SetLinkEnabledCallback, this reads the flag through the user pointer.
  if (link && user) BSTAR_SetLinkEnabled(network, link, *static_cast<const int32_t*>(user));
  return 1;
}

int32_t vnMISSION_SetLinkEnabledCallback(BSTAR_Network* network, BSTAR_Node*, BSTAR_Link* link,
                                         void* user) {
  if (link)
    BSTAR_SetLinkEnabled(network, link, static_cast<int32_t>(reinterpret_cast<intptr_t>(user)));
  return 1;
}

int32_t vnMISSION_BlastPushCallback(void*, VNUNIT* unit, const SPW_VECTOR* centre) {
  if (!unit || !centre) return 1;
  SPW_VECTOR d{unit->vPos.x - centre->x, unit->vPos.y - centre->y,
               unit->vPos.z + kBlastLift - centre->z};
  float length = 0.0f;
  // A unit directly above or below the centre is thrown straight up with a length of 0, so it
  // takes the full blow.
  if (unit->vPos.x == centre->x && unit->vPos.y == centre->y) {
    d = {0.0f, 0.0f, 1.0f};
  } else {
    length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = {d.x / length, d.y / length, d.z / length};
  }
  // The grid hands over the square about the centre: its corners lie past the reach, where the
  // blow would turn into a heal and the throw into a pull.
  if (length > VNMISSION_BLAST_REACH) return 1;
  // For example, a unit at half the reach gets a falloff of 0.5: it loses 75 health and 75 armour
  // and is thrown with 50 along d.
  const float falloff = 1.0f - length / VNMISSION_BLAST_REACH;
  VNDAMAGE damage{};
  damage.fHealth = damage.fArmour = falloff * kBlastDamage;
  damage.nFlag = 1;
  damage.vImpulse = {d.x * falloff * kBlastThrow, d.y * falloff * kBlastThrow,
                     d.z * falloff * kBlastThrow};
  damage.nSourceType = -1;  // area damage
  vnUNIT_ApplyDamage(unit, &damage, 1);
  // The controller is told of the damage after it is applied, with the same record.
  if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_DAMAGED, unit->dwId, SGE_PtrParam(&damage));
  return 1;
}

void vnMISSION_RouseBugCallback(VNUNIT* bug, int32_t flags) {
  // Only bit 1 of the flags rouses the bug; a bug without a controller is skipped.
  if (!(flags & 1) || !bug || !bug->pController) return;
  SGE_Send(bug->pController, SGM_BUG_SET_PATH_END_FLAGS, 0, 0);
  // The mission task is told through SGM_SS_REPORT_1, the same report a sequence sends; scripts
  // decide what it means.
  if (SGE_TASK* mission = vnMISSCONT_GetMissionTask()) SGE_Send(mission, SGM_SS_REPORT_1, 0, 0);
  // The roused bug calls the others for kRouseCallSeconds and is then held in its mode.
  SGE_Send(bug->pController, SGM_BUG_COMMUNICATE, 1, kRouseCallSeconds);
  SGE_Send(bug->pController, SGM_BUG_SET_MODE_HELD, 1, 1);
}
