// C3M2's script content from one table of the script's names: the grid's places, the strange
// items, the Cortexes, the sequences, the text and a platoon.
#include "tools/mkcontent/c3m2.h"

#include <string>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/features.h"
#include "tools/models/terrain.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// The grid: 8 columns and 10 rows of 16 units; the Cortexes keep to its far north.
constexpr VNMKCONTENT_COURSE kGrid{.x = 600.0f, .y = 600.0f, .cell = 16.0f, .cols = 8, .rows = 10};
constexpr int32_t kCortexCol = 7, kCortexRow = 9;
constexpr VNMKCONTENT_SITE kSites[] = {
    {"DZ", 1, 0},    {"RZone", 7, 0, false},
    {"TEMP1", 0, 2}, {"TEMP2", 3, 2},  {"TEMP3", 6, 2},
    {"TP1", 0, 3},   {"TP2", 1, 3},    {"TP3", 2, 3},  {"TP4", 3, 3},  {"TP5", 4, 3},
    {"TP6", 5, 3},   {"TP7", 6, 3},    {"TP8", 7, 3},  {"TP9", 0, 4},  {"TP10", 1, 4},
    {"ISLE1", 0, 5}, {"ISL1A", 1, 5},  {"ISL1B", 2, 5}, {"ISL1C", 2, 4},
    {"ISLE2", 3, 5}, {"ISL2A", 4, 5},  {"ISL2B", 5, 5}, {"ISL2C", 3, 4},
    {"ISLE3", 6, 5}, {"ISL3A", 7, 5},  {"ISL3B", 7, 4}, {"ISL3C", 6, 4},
};
// The places a strange item stands by: the temples and the marked pads.
constexpr const char* kMarked[] = {"TEMP1", "TEMP2", "TEMP3", "TP1", "TP3", "TP4", "TP6", "TP7", "TP9"};
constexpr char kStrangeItem[] = "Strange Asthetic Th";
constexpr float kItemDx = 4.0f;

// Two teleporter pads joined both ways, the first island's beside the drop zone, the second
// island's four cells east: each a pad node (an area the pad's teleporter hears of) holding the
// pad and its switch, a pole beside it. The switch's other node leads over a teleporter link to
// a node named by the number of the far pad's node, its id in the grid (row by row). The first
// pad's node is 10, a pad the gongs open: the way back waits for the gongs.
struct TELEPAD {
  const char* name;              // the pad node's name
  int32_t col, row;              // the pad node
  int32_t sourceCol, sourceRow;  // the switch's other node
  int32_t numberCol, numberRow;  // the node named by the far pad's id
  const char* pad;               // the instance names
  const char* lever;
};
constexpr TELEPAD kPads[] = {
    {"PADA", 2, 1, 3, 1, 5, 0, "padA", "switchA"},
    {"PADB", 6, 1, 7, 1, 6, 0, "padB", "switchB"},
};
constexpr char kPadClass[] = "TelePort Gate";
constexpr char kSwitchClass[] = "Light Pole";
constexpr float kSwitchDx = 5.0f;  // the pole stands east of the pad's middle
constexpr uint32_t kTeleporterLink = 6;
// Colours the player picks out: a cyan pad, a magenta pole.
constexpr uint32_t kPadColour = 0xFF20FFFFu, kSwitchColour = 0xFFFF20FFu;
int32_t CellId(int32_t col, int32_t row) { return row * kGrid.cols + col; }

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
SPW_VECTOR Place(const char* name) { return vnMKCONTENT_Vector(vnMKCONTENT_SitePlace(kGrid, kSites, name)); }

void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_SiteGrid(kGrid, kSites);
  for (size_t i = 0; i < std::size(kPads); ++i) {
    const TELEPAD& p = kPads[i];
    const TELEPAD& far = kPads[(i + 1) % std::size(kPads)];
    VNWRITE_BSTARNODE& pad = net.nodes[static_cast<size_t>(CellId(p.col, p.row))];
    pad.name = p.name;
    pad.flags |= VNMKCONTENT_NODE_AREA;
    pad.features = {p.pad, p.lever};
    net.nodes[static_cast<size_t>(CellId(p.sourceCol, p.sourceRow))].features = {p.lever};
    net.nodes[static_cast<size_t>(CellId(p.numberCol, p.numberRow))].name =
        std::to_string(CellId(far.col, far.row));
    net.links.push_back({CellId(p.sourceCol, p.sourceRow), CellId(p.numberCol, p.numberRow),
                         kGrid.cell, kGrid.cell, static_cast<int32_t>(kTeleporterLink), false});
  }
  c->network = net;
}

// The three Cortexes in the grid's far north-east corner, and a warrior beside the drop zone:
// its death comes back while they live.
void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  auto put = [&](int32_t type, const SPW_VECTOR& at) {
    file.units.push_back(vnMKCONTENT_PlacedUnit(type, kComputer, at.x, at.y, {-1.0f, 0.0f, 0.0f}));
  };
  const SPW_VECTOR corner = vnMKCONTENT_Vector(vnMKCONTENT_CellCentre(kGrid, kCortexCol, kCortexRow));
  for (int32_t i = 0; i < VNMKCONTENT_ISLAND_CORTEXES; ++i)
    put(VN_UNIT_TYPE_BUG_CORTEX, {corner.x - 5.0f * static_cast<float>(i), corner.y, 0.0f});
  const SPW_VECTOR dz = Place("DZ");
  put(VN_UNIT_TYPE_BUG_WARRIOR, {dz.x, dz.y + kGrid.cell, 0.0f});
  c->placements = file;
}

vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  vnFEATURE_GROUP group{vnMODELS_FeatureRock(kStrangeItem, 60, 41, 0), {}};
  for (const char* name : kMarked) {
    const SPW_VECTOR at = Place(name);
    group.instances.push_back(vnMKCONTENT_PropAt(std::string("strange_") + name, at.x + kItemDx, at.y));
  }
  set.groups.push_back(group);
  // The pads lie flat on the ground; the poles stand a man's height.
  vnFEATURE_GROUP pads{vnMODELS_FeatureBox(kPadClass, 500, 500, 20), {}};
  vnFEATURE_GROUP poles{vnMODELS_FeatureBox(kSwitchClass, 40, 40, 150), {}};
  for (const TELEPAD& p : kPads) {
    const SPW_VECTOR at = vnMKCONTENT_Vector(vnMKCONTENT_CellCentre(kGrid, p.col, p.row));
    vnFEATURE_INSTANCE pad = vnMKCONTENT_PropAt(p.pad, at.x, at.y);
    pad.colours = vnMODELS_FeatureColours(pads.cls, kPadColour);
    pads.instances.push_back(pad);
    vnFEATURE_INSTANCE pole = vnMKCONTENT_PropAt(p.lever, at.x + kSwitchDx, at.y, 1.5f);
    pole.colours = vnMODELS_FeatureColours(poles.cls, kSwitchColour);
    poles.instances.push_back(pole);
  }
  set.groups.push_back(pads);
  set.groups.push_back(poles);
  return set;
}

// The retrieval boat comes down south of the zone and later leaves.
SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = Place("RZone");
  const float y = zone.y - 2.0f * kGrid.cell;
  return {zone.x, y, Height(zone.x, y)};
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  VNWRITE_SSE in = vnMKCONTENT_RetrievalBoatIn("c3m2_retin", BoatSpot(), 0.0f, -1.0f);
  if (!in.components.empty()) in.components[0].name = "Dropship01";
  const VNWRITE_SSE all[] = {vnMKCONTENT_DropShipLanding("c3m2_dropship", Place("DZ"), -80.0f, true), in,
                             vnMKCONTENT_RetrievalBoatOut("c3m2_retout", BoatSpot(), 0.0f, -1.0f)};
  for (const VNWRITE_SSE& sse : all) {
    const char* ext = sse.name == "c3m2_dropship" ? ".SSE" : ".sse";
    c->sequences.push_back({"EXPORT/SSE/c3m2/" + sse.name + ext, sse});
  }
}


VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  // The Cortexes bring their chariots.
  c.face->bugs = {"VN_UNIT_TYPE_BUG_CORTEX", "VN_UNIT_TYPE_BUG_CHARIOT", "VN_UNIT_TYPE_BUG_WARRIOR"};
  AddNetwork(&c);
  AddPlacements(&c);
  AddSequences(&c);
  c.platoon = vnMKCONTENT_CampaignPlatoon("Islands", "C3M2");
  return c;
}

// The lines its script shows, by number in the locale table.
constexpr VNMKCONTENT_LINE kLines[] = {
    {833, "Ring the gongs and clear the islands."},
    {834, "The islands are clear: call the retrieval boat."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C3M2{
    .code = "C3M2", .ground = {.cell = VNMKCONTENT_ISLAND_CELL, .props = Props}, .content = Content,
    .text = {{{
        {"Ring the three gongs.", "Clear every island of bugs."},
        {"Three islands, joined by old teleporter pads.", "",
         "While an island's Cortex lives, its dead bugs come back."},
        {"The islands are clear."},
        {"Three islands, and the bugs on them keep coming back."},
        {"1400 hours"}
    }}},
    .lines = kLines};
