// Writes the demo mission's path network.
#include "tools/mkcontent/network.h"

#include <utility>

#include "platform/trace.h"
#include "tools/mkcontent/c1m1a.h"
#include "tools/models/terrain.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/bughole_writer.h"

namespace {

// The mission whose terrain is "EXPORT/Terrain/C1M1A".
constexpr char kMission[] = "C1M1A";
// 12 x 12 regions of 8 units centred on the landing area.
constexpr int32_t kRegions = VNMKCONTENT_DEMO_GRID_REGIONS;
constexpr float kCell = 8.0f;
constexpr float kOriginX = vnMODELS_TERRAIN_PAD_X - kRegions * kCell / 2;
constexpr float kOriginY = vnMODELS_TERRAIN_PAD_Y - kRegions * kCell / 2;

// Node kinds (bits 16-23 of the flags) and marks of the bugs' nodes.
constexpr uint32_t kGate = 7u << 16;
constexpr uint32_t kHoleKind = 9u << 16;  // a hole's direction node has the kind alone
constexpr uint32_t kHole = VNMKCONTENT_NODE_HOLE;
constexpr uint32_t kAmbush = 11u << 16;
constexpr uint32_t kPatrol = 14u << 16;
constexpr uint32_t kLarval = 0x4000000;
constexpr uint32_t kPathMark = 16u << 16;  // the ends of a bug path, known by their names

// The bugs' nodes: three holes well out from the landing area, each with its file.
//  "FH": a feature hole (the scenery's "Bug Hole" and "BugHoleClosed" stand on it), open from
//        the start, facing south-east towards its direction node.
//  "H1": a dynamic hole north-west that erupts when soldiers come near, with a patrol chain of
//        a zone for 3 and a larval zone for 1, and a bug path PS_0 - PE_0 past it.
//  "HH": a hopper hole north-east: no direction node.
// An ambush zone and a gate lie between the holes and the pad.
void AddBugNodes(VNWRITE_BSTARNET& net) {
  int32_t id = static_cast<int32_t>(net.nodes.size()) + 1000;
  auto add = [&](uint32_t flags, float dx, float dy, float radius, const std::string& name,
                 std::vector<std::string> features = {}) {
    const float x = vnMODELS_TERRAIN_PAD_X + dx, y = vnMODELS_TERRAIN_PAD_Y + dy;
    net.nodes.push_back({.id = id, .flags = flags, .x = x, .y = y, .z = vnMODELS_TerrainHeight(x, y),
                         .radius = radius, .bValue = 0, .name = name, .features = std::move(features)});
    return id++;
  };
  const int32_t fh = add(kHole, VNMKCONTENT_FEATURE_HOLE_DX, VNMKCONTENT_FEATURE_HOLE_DY, 3, "FH",
                         {VNMKCONTENT_BUGHOLE_OPEN, VNMKCONTENT_BUGHOLE_CLOSED});
  const int32_t fhExit =
      add(kHoleKind, VNMKCONTENT_FEATURE_HOLE_DX - 6, VNMKCONTENT_FEATURE_HOLE_DY + 6, 2, "");
  const int32_t h1 = add(kHole, -36, 36, 3, "H1");
  const int32_t h1Exit = add(kHoleKind, -30, 30, 2, "");
  const int32_t patrol = add(kPatrol, -20, 36, 2, "3");
  const int32_t larval = add(kPatrol | kLarval, -36, 20, 2, "1");
  add(kHole, 36, 36, 3, "HH");
  add(kAmbush, 0, 38, 10, "Ambush");
  add(kGate, -40, 0, 2, "Gate");
  const int32_t start = add(kPathMark, -20, 20, 1, "PS_0");
  const int32_t end = add(kPathMark, 20, -20, 1, "PE_0");
  net.links.push_back({.a = fh, .b = fhExit});
  net.links.push_back({.a = h1, .b = h1Exit});
  net.links.push_back({.a = h1, .b = patrol});
  net.links.push_back({.a = patrol, .b = larval});
  net.links.push_back({.a = start, .b = end});
}

// A vent on the hillside west of the landing area, out of the first view of the strike team
// (its smoke would read as soldiers there): effect nodes "0" (smoke) and "4" (fire), linked, so
// each emits along the segment between them.
void AddEffectNodes(VNWRITE_BSTARNET& net) {
  constexpr uint32_t kEffect = 8u << 16;
  int32_t id = static_cast<int32_t>(net.nodes.size()) + 1000;
  auto add = [&](float dx, float dy, const std::string& name) {
    const float x = vnMODELS_TERRAIN_PAD_X + dx, y = vnMODELS_TERRAIN_PAD_Y + dy;
    net.nodes.push_back({.id = id, .flags = kEffect, .x = x, .y = y,
                         .z = vnMODELS_TerrainHeight(x, y), .radius = 1, .bValue = 0,
                         .name = name, .features = {}});
    return id++;
  };
  const int32_t smoke = add(-60, 40, "0");
  const int32_t fire = add(-57, 40, "4");
  net.links.push_back({.a = smoke, .b = fire});
}

// Dead warriors lie at two nodes of their tag named "war" on the hillside west of the landing
// area, out of the way of the strike team and of the first view of it.
void AddDeadWarriorNodes(VNWRITE_BSTARNET& net) {
  constexpr uint32_t kDeadWarrior = 12u << 16;
  for (const auto& [dx, dy] : {std::pair{-46.0f, -8.0f}, std::pair{-52.0f, 18.0f}}) {
    const float x = vnMODELS_TERRAIN_PAD_X + dx, y = vnMODELS_TERRAIN_PAD_Y + dy;
    net.nodes.push_back({.id = static_cast<int32_t>(net.nodes.size()) + 1000, .flags = kDeadWarrior,
                         .x = x, .y = y, .z = vnMODELS_TerrainHeight(x, y), .radius = 2,
                         .bValue = 0, .name = "war", .features = {}});
  }
}

// What a designer meets in the editor: a Blue region (an obstacle) and a pair of regions of a
// user kind joined by a one-way gate (its way back weighs the default, 1000), on the hillside
// west of the landing area, away from the grid the units walk.
void AddEditorNodes(VNWRITE_BSTARNET& net) {
  constexpr uint32_t kBlue = 2u << 16, kUser = 30u << 16;
  int32_t id = static_cast<int32_t>(net.nodes.size()) + 1000;
  auto add = [&](uint32_t flags, float dx, float dy, const std::string& name) {
    const float x = vnMODELS_TERRAIN_PAD_X + dx, y = vnMODELS_TERRAIN_PAD_Y + dy;
    net.nodes.push_back({.id = id, .flags = flags, .x = x, .y = y,
                         .z = vnMODELS_TerrainHeight(x, y), .radius = 2, .bValue = 0,
                         .name = name, .features = {}});
    return id++;
  };
  add(kBlue, -56, -30, "rock");
  const int32_t from = add(kUser, -60, -20, "oneway");
  const int32_t to = add(kUser, -60, -12, "");
  net.links.push_back({.a = from, .b = to, .weightAB = 8.0f, .weightBA = 1000.0f, .type = 1, .disabled = false});
}

// The retrieval zone four regions east of the landing area, fenced on its west and south by a
// wall region each, whose links are its gates.
void NameRetrievalZone(VNWRITE_BSTARNET& net) {
  const int32_t col = static_cast<int32_t>((vnMODELS_TERRAIN_PAD_X - kOriginX) / kCell);
  const int32_t row = static_cast<int32_t>((vnMODELS_TERRAIN_PAD_Y - kOriginY) / kCell);
  const auto at = [&](int32_t r, int32_t c) -> VNWRITE_BSTARNODE& {
    return net.nodes[static_cast<size_t>(r * kRegions + c)];
  };
  at(row, col + VNMKCONTENT_RZONE_EAST).name = "RZone";
  at(row, col + VNMKCONTENT_RZONE_EAST - 1).name = "RWall";
  at(row - 1, col + VNMKCONTENT_RZONE_EAST).name = "RWall";
}

// Missiles that fly into the bunker region, the corner south-west of the landing area, away
// from the bugs' nodes, turn up and back.
void NameBunker(VNWRITE_BSTARNET& net) {
  net.nodes[0].name = "mbunk";
}

// The holes' files: the feature hole keeps a few warriors and workers about it; the dynamic
// hole holds warriors in reserve once alerted; the hopper hole spawns hoppers.
bool WriteHoleFiles(const std::string& root) {
  VNWRITE_BUGHOLEFILE feature;
  feature.comments = {"the feature hole south-east of the landing area"};
  feature.passive = {{0, 20000}};
  feature.alert = {{2, 5000}};
  feature.bugTypes = {{"warrior", 100}};
  feature.numWorkers = 2;
  feature.totalBugs = 6;
  VNWRITE_BUGHOLEFILE dynamic;
  dynamic.comments = {"the dynamic hole north-west: erupts when soldiers come near"};
  dynamic.alert = {{3, 4000}};
  dynamic.special = {{4, 3000}};
  dynamic.bugTypes = {{"warrior", 80}, {"larval", 20}};
  dynamic.wave = 1;
  dynamic.totalBugs = 10;
  // The hopper hole keeps three hoppers about it, one more every 5 s (3 s once alerted) while
  // its stock of six lasts; its burst sends all three at once.
  VNWRITE_BUGHOLEFILE hopper;
  hopper.comments = {"the hopper hole north-east"};
  hopper.passive = {{0, 5000}};
  hopper.alert = {{0, 3000}};
  hopper.special = {{2, 3000}};
  hopper.bugTypes = {{"hopper", 100}};
  hopper.wave = 2;
  hopper.centreBugs = 3;
  hopper.totalBugs = 6;
  return vnWRITE_BugHoleFile(root, kMission, "FH", feature) &&
         vnWRITE_BugHoleFile(root, kMission, "H1", dynamic) &&
         vnWRITE_BugHoleFile(root, kMission, "HH", hopper);
}

}  // namespace

VNWRITE_BSTARNET vnMKCONTENT_DemoGrid(int32_t rowsNorth) {
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(kRegions, kRegions + rowsNorth, kCell, 0.0f);
  for (VNWRITE_BSTARNODE& n : net.nodes) {
    n.x += kOriginX;
    n.y += kOriginY;
    n.z = vnMODELS_TerrainHeight(n.x, n.y);
  }
  // The region under the landing area's centre.
  const int32_t col = static_cast<int32_t>((vnMODELS_TERRAIN_PAD_X - kOriginX) / kCell);
  const int32_t row = static_cast<int32_t>((vnMODELS_TERRAIN_PAD_Y - kOriginY) / kCell);
  net.nodes[static_cast<size_t>(row * kRegions + col)].name = "Pad";
  return net;
}

int32_t vnMKCONTENT_AddHoleNode(VNWRITE_BSTARNET* net, const char* name, float dx, float dy) {
  const float x = vnMODELS_TERRAIN_PAD_X + dx, y = vnMODELS_TERRAIN_PAD_Y + dy;
  const int32_t id = static_cast<int32_t>(net->nodes.size()) + 1000;
  net->nodes.push_back({.id = id, .flags = VNMKCONTENT_NODE_HOLE, .x = x, .y = y,
                        .z = vnMODELS_TerrainHeight(x, y), .radius = 3, .bValue = 0,
                        .name = name, .features = {}});
  return id;
}

void vnMKCONTENT_AddHoleExit(VNWRITE_BSTARNET* net, int32_t hole, float dx, float dy) {
  const float x = vnMODELS_TERRAIN_PAD_X + dx, y = vnMODELS_TERRAIN_PAD_Y + dy;
  const int32_t exit = static_cast<int32_t>(net->nodes.size()) + 1000;
  net->nodes.push_back({.id = exit, .flags = kHoleKind, .x = x, .y = y,
                        .z = vnMODELS_TerrainHeight(x, y), .radius = 2, .bValue = 0, .name = "",
                        .features = {}});
  net->links.push_back({.a = hole, .b = exit});
}

bool vnMKCONTENT_Network(const std::string& root) {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  NameBunker(net);
  NameRetrievalZone(net);
  AddBugNodes(net);
  AddEffectNodes(net);
  AddDeadWarriorNodes(net);
  AddEditorNodes(net);
  if (!vnMKCONTENT_AddDrillCourse(&net) || !vnWRITE_BstarNetwork(root, kMission, net) ||
      !WriteHoleFiles(root)) {
    PLAT_Trace("vnMKCONTENT_Network: the path network of %s could not be written\n", kMission);
    return false;
  }
  return true;
}
