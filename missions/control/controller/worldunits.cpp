// Units made from the mission's world: scenery units, windmills and bug holes on network nodes.
#include "missions/control/controller/worldunits.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "effects/setpieces/deadwarriors.h"
#include "engine/feature/feature.h"
#include "engine/kernel/tasktypes.h"
#include "frontend/frontend.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/fobj/common_scenery.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// A scenery class and the unit its objects get, of the computer player or the human one.
struct SceneryClass {
  // Compared with the feature object's class name over SPW_FEATURE_NAME_SIZE characters by
  // IsClass, so a name that fills the field without a terminator still matches.
  const char* pszClass;
  int32_t nType;
  // True gives the unit to the computer player; false gives it to the human player, or to player 0
  // when there is no human player.
  bool bComputer;
};
constexpr SceneryClass kScenery[] = {
    {"TelePort Gate", VN_UNIT_TYPE_PE_TELEPORTER, true},
    {"Twin50 Base", VN_UNIT_TYPE_WEAPON_TWIN50, false},
    {"Twin80 Base", VN_UNIT_TYPE_WEAPON_TWIN80, false},
    {"GeoThermalGenerator", VN_UNIT_TYPE_PE_GEOTHERMAL_GENERATOR, false},
    {"Target Red", VN_UNIT_TYPE_PE_POPTARGET_RED, true},
    {"Target Green", VN_UNIT_TYPE_PE_POPTARGET_GREEN, true},
    {"Target Blue", VN_UNIT_TYPE_PE_POPTARGET_BLUE, true},
};
// Windmills are only made on objects of this class, and only when the windmill task type is
// registered.
constexpr char kWindmillShaft[] = "WindMillShaft";
// Developer switches.
constexpr int32_t kSwitchNoUnits = 1;
// vnMISSCONT_CreateWorldUnits skips the scenery units only when this switch and kSwitchNoUnits are
// both on.
constexpr int32_t kSwitchNoMissionTask = 2;
// A twin-80 gun is told to take its base's place once made.
constexpr int32_t SGM_TWIN80_MOUNT = 7199;

// The scenery units by the feature object they stand on.
struct Binding {
  const SPW_FEATUREINST* pFeature;
  uint32_t dwUnit;
};
// A scenery unit made past this many bindings still exists, but vnMISSCONT_FindBoundFeatureUnit
// can never find it.
constexpr int32_t kMaxBindings = 256;
Binding g_bindings[kMaxBindings];
// Filled in creation order by Bind and only reset by vnMISSCONT_ForgetSceneryUnits; the entries
// behind it are left as they are and are never read.
int32_t g_nBindings = 0;

// A slot counts only while its in-use bit is set, so freed feature objects that keep an old class
// name are skipped.
bool IsClass(const SPW_FEATUREOBJ& c, const char* name) {
  return (c.dwInUse & SPW_FEATURE_IN_USE) &&
         std::strncmp(c.szClassName, name, SPW_FEATURE_NAME_SIZE) == 0;
}

// Calls fn(instance) for every instance of the feature class.
template <typename Fn>
void ForEachInstance(const char* className, Fn fn) {
  // With no feature table, fn is never called.
  if (!SPW_FeatureObjects) return;
  for (int32_t i = 0; i < SPW_MAX_FEATURE_OBJECTS; ++i) {
    SPW_FEATUREOBJ& c = SPW_FeatureObjects[i];
    if (!IsClass(c, className)) continue;
    for (SPW_FEATUREINST* inst : SGE_ListRecords<SPW_FEATUREINST>(&c.instances)) fn(inst);
  }
}

// nBinding 1 and the optional node are passed through to the unit manager; on failure the unit is
// traced and null is returned, so callers only have to check for null.
VNUNIT* Create(int32_t type, uint32_t player, const SPW_VECTOR& pos, BSTAR_Node* node = nullptr) {
  VNUNIT_CREATE create{};
  create.nType = type;
  create.dwPlayer = player;
  create.vPos = pos;
  create.nBinding = 1;
  create.pNode = node;
  VNUNIT* unit = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!unit) PLAT_Trace("MISSCONT: no unit of type %d at (%.1f, %.1f)\n", type, pos.x, pos.y);
  return unit;
}

// Keeps the unit's id rather than the pointer, so a lookup through vnUNITMAN_GetUnit fails once
// the unit has gone.
void Bind(const SPW_FEATUREINST* feature, const VNUNIT* unit) {
  if (g_nBindings >= kMaxBindings) {
    PLAT_Trace("MISSCONT: scenery unit %u not bound; %d bindings held\n", unit->dwId, kMaxBindings);
    return;
  }
  g_bindings[g_nBindings++] = {feature, unit->dwId};
}

int32_t CreateWindmills(SGE_TASK* controller) {
  // Returns 0 without tracing when the task type is missing, so a build without windmills loads
  // normally.
  if (!SGE_GetTaskType(VNTT_WINDMILL)) return 0;
  int32_t made = 0;
  ForEachInstance(kWindmillShaft, [&](SPW_FEATUREINST* shaft) {
    SPW_VECTOR hub = vnFOBJ_FeaturePosition(shaft);
    hub.z += VNMISSCONT_WINDMILL_HUB;
    // Only the tasks that were really created are counted.
    if (SGE_CreateTask(VNTT_WINDMILL, controller, nullptr, SGE_PtrParam(&hub), 0)) ++made;
  });
  return made;
}

// An uber node's name: three numbers, the second the holes around it.
int32_t UberHoles(const BSTAR_Node* node) {
  int32_t first = 0, holes = 0, third = 0;
  // All three numbers must parse: "4 3 0" gives 3 holes, while "4 3" is traced and gives 0, so
  // CreateUberHoles makes nothing.
  if (std::sscanf(node->szName, "%d %d %d", &first, &holes, &third) != 3) {
    PLAT_Trace("MISSCONT: uber bug hole node %u named \"%s\", not three numbers\n", node->dwId,
               node->szName);
    return 0;
  }
  return holes;
}

// Each hole of an uber bug hole stands on a linked node drawn at random, none drawn twice, and
// takes that node as its own.
int32_t CreateUberHoles(BSTAR_Node* node, uint32_t computer) {
  const int32_t holes = UberHoles(node);
  BSTAR_Node* linked[VNMISSCONT_UBER_NODES];
  int32_t n = 0;
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
    BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, node);
    // Only the first 39 usable links are kept; null ends and other uber nodes are skipped, so
    // holes never stand on an uber node.
    if (n < VNMISSCONT_UBER_NODES && other && !(other->dwFlags & VNMISSCONT_NODE_UBER_BUGHOLE))
      linked[n++] = other;
  }
  // Asking for more holes than there are candidates makes none at all, rather than fewer.
  if (holes <= 0 || n < holes) {
    PLAT_Trace("MISSCONT: uber bug hole node %u asks %d holes of %d linked nodes\n", node->dwId,
               holes, n);
    return 0;
  }
  int32_t made = 0;
  for (int32_t k = 0; k < holes; ++k) {
    // Drawing without repeats: the picked slot is refilled from the last one and n shrinks. For
    // example, with n = 5 and pick = 1, linked[1] takes linked[4] and n becomes 4.
    const int32_t pick = PLAT_Rand() % n;
    BSTAR_Node* at = linked[pick];
    linked[pick] = linked[--n];
    // A node whose unit fails is still used up, so made can come out below holes.
    if (Create(VN_UNIT_TYPE_PE_BUGHOLE, computer, at->vCentre, at)) ++made;
  }
  return made;
}

}  // namespace

int32_t vnMISSCONT_CreateSceneryUnits() {
  // Earlier bindings are cleared first, so a second call does not leave bindings to units of an
  // earlier load.
  vnMISSCONT_ForgetSceneryUnits();
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  int32_t made = 0;
  for (const SceneryClass& c : kScenery) {
    const uint32_t player = c.bComputer ? computer : (human ? human->dwId : 0);
    ForEachInstance(c.pszClass, [&](SPW_FEATUREINST* feature) {
      VNUNIT* unit = Create(c.nType, player, vnFOBJ_FeaturePosition(feature));
      if (!unit) return;
      Bind(feature, unit);
      // The mount message goes only to a twin-80 that has a controller task.
      if (unit->nType == VN_UNIT_TYPE_WEAPON_TWIN80 && unit->pController)
        SGE_Send(unit->pController, SGM_TWIN80_MOUNT, 0, 0);
      ++made;
    });
  }
  // The windmill tasks are children of the mission controller's task and are counted in the total
  // with the units.
  return made + CreateWindmills(vnMISSCONT_GetTask());
}

int32_t vnMISSCONT_CreateNodeUnits() {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  // Without a current network, no bug holes are made and the result is 0.
  if (!network) return 0;
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  int32_t made = 0;
  for (BSTAR_Node* node = BSTAR_FindNodeByTag(network, VNMISSCONT_BUGHOLE_NODE_TAG); node;
       node = BSTAR_NextNodeByTag(network, node)) {
    // The tag alone is not enough; the node must also carry the bug-hole mark.
    if (!(node->dwFlags & VNMISSCONT_NODE_BUGHOLE)) continue;
    if (node->dwFlags & VNMISSCONT_NODE_UBER_BUGHOLE)
      made += CreateUberHoles(node, computer);
    else if (Create(VN_UNIT_TYPE_PE_BUGHOLE, computer, node->vCentre, node))
      ++made;
  }
  return made;
}

// Goes through the node's feature bindings in order and, for each, through every scenery binding.
// Features that resolve to no object and units that no longer exist are skipped.
VNUNIT* vnMISSCONT_FindBoundFeatureUnit(const BSTAR_Node* node) {
  const BSTAR_FEATURELIST* list = node ? node->pFeatures : nullptr;
  for (int32_t i = 0; list && i < list->nCount; ++i) {
    const SPW_FEATUREINST* feature = vnFOBJ_BoundFeature(&list->aBinding[i]);
    for (int32_t b = 0; feature && b < g_nBindings; ++b)
      if (g_bindings[b].pFeature == feature)
        if (VNUNIT* unit = vnUNITMAN_GetUnit(g_bindings[b].dwUnit)) return unit;
  }
  return nullptr;
}

void vnMISSCONT_CreateWorldUnits() {
  // The scenery units are skipped only when both switches are on; either switch alone still lets
  // them be made.
  if (!vnFRONTEND_IsDebugSwitchOn(kSwitchNoUnits) || !vnFRONTEND_IsDebugSwitchOn(kSwitchNoMissionTask))
    vnMISSCONT_CreateSceneryUnits();
  vnEFFECT_PlaceDeadWarriors();
  vnMISSCONT_CreateNodeUnits();
}

// Only the count is reset; the lookup stops at g_nBindings, so the old entries are never seen
// again.
void vnMISSCONT_ForgetSceneryUnits() { g_nBindings = 0; }
