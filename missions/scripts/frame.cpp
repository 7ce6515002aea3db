// The mission scripts' shared frame: the table of script types and its registration, the shared
// handler and the routines several scripts use.
#include "missions/scripts/frame.h"

#include <cmath>
#include <cstring>

#include "creatures/bugai.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/scripts/c1m1a.h"
#include "missions/scripts/c1m1c.h"
#include "missions/scripts/c1m2.h"
#include "missions/scripts/c2m6.h"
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

constexpr char kDoorWall[] = "RWall";
constexpr char kRZone[] = "RZone";
// The blow at a blast's centre: health and armour lost, and the throw.
constexpr float kBlastDamage = -150.0f;
constexpr float kBlastThrow = 100.0f;
// A blast hits a little above a unit's feet.
constexpr float kBlastLift = 2.0f;
// A roused bug calls the others for this many seconds.
constexpr SGE_PARAM kRouseCallSeconds = 30;

}  // namespace

namespace {

// The kernel's type table; a row is found by its type.
const VNMISSION_ROW* g_rows[SGE_MAX_TASKTYPES];

// Missions still without steps: their records are their table sizes.
constexpr VNMISSION_ROW Bare(int32_t type, int32_t bytes, const char* name = "") {
  return {.nTypeId = type, .nStateBytes = bytes, .pszName = name};
}
constexpr VNMISSION_ROW kC1M1B = Bare(VNTT_C1M1B, 548);
constexpr VNMISSION_ROW kC1M1C = Bare(VNTT_C1M1C, static_cast<int32_t>(sizeof(VNC1M1C_STATE)));
constexpr VNMISSION_ROW kC1M1D = Bare(VNTT_C1M1D, 116);
constexpr VNMISSION_ROW kC1M3 = Bare(VNTT_C1M3, 368);
constexpr VNMISSION_ROW kC1M4 = Bare(VNTT_C1M4, 244);
constexpr VNMISSION_ROW kC1M5 = Bare(VNTT_C1M5, 300);
constexpr VNMISSION_ROW kC1M6 = Bare(VNTT_C1M6, 320);
constexpr VNMISSION_ROW kC1M7 = Bare(VNTT_C1M7, 336);
constexpr VNMISSION_ROW kC2M1 = Bare(VNTT_C2M1, 1152);
constexpr VNMISSION_ROW kC2M2 = Bare(VNTT_C2M2, 900);
constexpr VNMISSION_ROW kC2M3 = Bare(VNTT_C2M3, 1076);
constexpr VNMISSION_ROW kC2M4 = Bare(VNTT_C2M4, 1584);
constexpr VNMISSION_ROW kC2M5 = Bare(VNTT_C2M5, 356);
constexpr VNMISSION_ROW kC2M7 = Bare(VNTT_C2M7, 956, "C2M7task");
constexpr VNMISSION_ROW kC3M1 = Bare(VNTT_C3M1, 896, "C3M1task");
constexpr VNMISSION_ROW kC3M2 = Bare(VNTT_C3M2, 812);
constexpr VNMISSION_ROW kC3M3 = Bare(VNTT_C3M3, 528);
constexpr VNMISSION_ROW kC3M4 = Bare(VNTT_C3M4, 1112);
constexpr VNMISSION_ROW kC3M5 = Bare(VNTT_C3M5, 172);
constexpr VNMISSION_ROW kC3M6 = Bare(VNTT_C3M6, 680);
constexpr VNMISSION_ROW kC3M7 = Bare(VNTT_C3M7, 724);

}  // namespace

bool vnMISSION_IsFrameOnlyRow(const VNMISSION_ROW& row) {
  return !row.create && !row.frame && !row.destroy && !row.own &&
         row.sequences.empty() && row.areas.empty() && row.dialogues.empty() &&
         row.sequenceEnds.empty() && row.steps.empty() && !row.dwSoundGroup;
}

const VNMISSION_ROW* const VNMISSION_ROWS[VNMISSION_SCRIPTS] = {
    &VNMISSION_C1M1A, &kC1M1B, &kC1M1C, &kC1M1D, &VNMISSION_C1M2, &kC1M3, &kC1M4, &kC1M5,
    &kC1M6,           &kC1M7,  &kC2M1,  &kC2M2,  &kC2M3,          &kC2M4, &kC2M5, &VNMISSION_C2M6,
    &kC2M7,           &kC3M1,  &kC3M2,  &kC3M3,  &kC3M4,          &kC3M5, &kC3M6, &kC3M7,
};

int32_t vnMISSION_RegisterRows(const VNMISSION_ROW* const* rows, int32_t count) {
  for (int32_t i = 0; rows && i < count; ++i) {
    const VNMISSION_ROW& row = *rows[i];
    const bool head = !vnMISSION_IsFrameOnlyRow(row);
    const bool fits = !head || row.nStateBytes >= static_cast<int32_t>(sizeof(VNMISSION_HEAD));
    // The handler zeroes the record itself, by its registered size.
    if (fits && row.nTypeId >= 0 && row.nTypeId < SGE_MAX_TASKTYPES &&
        SGE_RegisterTaskType(row.nTypeId, vnMISSION_FrameHandler,
                             SGE_TTF_ALLOC_DATA, row.nStateBytes, row.pszName)) {
      g_rows[row.nTypeId] = &row;
      continue;
    }
    PLAT_Trace("MISSION: script type %d not registered\n", row.nTypeId);
    return 0;
  }
  return 1;
}

int32_t vnMISSION_RegisterScripts() {
  return vnMISSION_RegisterRows(VNMISSION_ROWS, VNMISSION_SCRIPTS);
}

int32_t vnMISSION_IsFrameOnly(int32_t typeId) {
  for (const VNMISSION_ROW* row : VNMISSION_ROWS)
    if (row->nTypeId == typeId) return vnMISSION_IsFrameOnlyRow(*row) ? 1 : 0;
  return 0;
}

const VNMISSION_ROW* vnMISSION_RowOf(int32_t typeId) {
  return typeId >= 0 && typeId < SGE_MAX_TASKTYPES ? g_rows[typeId] : nullptr;
}

void* vnMISSION_SayDialogue(SGE_TASK*, void* state, const VNTH_DEF* dialogue) {
  vnTALKHEAD_Play(vnMISSCONT_GetTalkingHeadTask(), dialogue);
  if (state) *static_cast<uint32_t*>(state) |= VNMISSION_STEP_TALKING;
  return state;
}

bool vnMISSION_EqualName(const char* a, const char* b) {
  return a && b && PLAT_EqualNoCase(a, b);
}

const VNUNIT* vnMISSION_AreaUnit(SGE_PARAM p) {
  const auto* unit = SGE_ParamPtr<const VNUNIT>(p);
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!unit || !human || unit->dwPlayer != human->dwId) return nullptr;
  return unit->dwFlags & VNUNIT_F_SOLDIER ? unit : nullptr;
}

BSTAR_Node* vnMISSION_FindNode(const char* script, const char* name) {
  BSTAR_Network* network = vnMISSION_Context().pNetwork;
  BSTAR_Node* node = network ? BSTAR_FindNodeByName(network, name) : nullptr;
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
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && human)
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&MatchCharacter),
             SGE_PtrParam(&search));
  if (!search.dwId) PLAT_Trace("%s: no character \"%s\"; its steps are skipped\n", script, name);
  return search.dwId;
}

void vnMISSION_SetNodeLinksEnabled(const char* script, const char* name, int32_t enable) {
  if (BSTAR_Node* node = vnMISSION_FindNode(script, name))
    BSTAR_ForEachNodeLink(vnMISSION_Context().pNetwork, node, vnMISSION_SetLinkEnabledCallback,
                          reinterpret_cast<void*>(static_cast<intptr_t>(enable)));
}

int32_t vnMISSION_SetLinkAbilityUnlessWall(BSTAR_Network* network, BSTAR_Node* other,
                                           BSTAR_Link* link, void* user) {
  if (link && user && !(other && PLAT_EqualNoCase(other->szName, kDoorWall)))
    BSTAR_SetLinkType(network, link, static_cast<uint32_t>(*static_cast<const int32_t*>(user)));
  return 1;
}

int32_t vnMISSION_FindRZoneNeighbour(BSTAR_Network*, BSTAR_Node* other, BSTAR_Link*, void* user) {
  if (!user || !other || !PLAT_EqualNoCase(other->szName, kRZone)) return 1;
  *static_cast<BSTAR_Node**>(user) = other;
  return 0;
}

int32_t vnMISSION_EnableLinkCallback(BSTAR_Network* network, BSTAR_Node*, BSTAR_Link* link, void*) {
  if (link) BSTAR_SetLinkEnabled(network, link, 1);
  return 1;
}

int32_t vnMISSION_SetLinkEnabledFromArgs(BSTAR_Network* network, BSTAR_Node*, BSTAR_Link* link,
                                         void* user) {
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
  if (unit->vPos.x == centre->x && unit->vPos.y == centre->y) {
    d = {0.0f, 0.0f, 1.0f};
  } else {
    length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = {d.x / length, d.y / length, d.z / length};
  }
  const float falloff = 1.0f - length / VNMISSION_BLAST_REACH;
  VNDAMAGE damage{};
  damage.fHealth = damage.fArmour = falloff * kBlastDamage;
  damage.nFlag = 1;
  damage.vImpulse = {d.x * falloff * kBlastThrow, d.y * falloff * kBlastThrow,
                     d.z * falloff * kBlastThrow};
  damage.nSourceType = -1;  // area damage
  vnUNIT_ApplyDamage(unit, &damage, 1);
  if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_DAMAGED, SGE_PtrParam(&damage), 0);
  return 1;
}

void vnMISSION_RouseBugCallback(VNUNIT* bug, int32_t flags) {
  if (!(flags & 1) || !bug || !bug->pController) return;
  SGE_Send(bug->pController, SGM_BUG_SET_PATH_END_FLAGS, 0, 0);
  if (SGE_TASK* mission = vnMISSCONT_GetMissionTask()) SGE_Send(mission, SGM_SS_REPORT_1, 0, 0);
  SGE_Send(bug->pController, SGM_BUG_COMMUNICATE, 1, kRouseCallSeconds);
  SGE_Send(bug->pController, SGM_BUG_SET_MODE_HELD, 1, 1);
}
