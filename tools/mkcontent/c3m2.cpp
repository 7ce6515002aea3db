// C3M2's script content from one table of the script's names: the islands' grids and places, the
// pads, the gongs, the strange items, the Cortexes, the sequences, the text and a platoon.
#include "tools/mkcontent/c3m2.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "missions/scripts/c3m2.h"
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

constexpr float kFileUnits = 100.0f;

// The island's top reaches this far past its grid's edge, then falls to the sea floor over the
// slope.
constexpr float kShore = 12.0f, kSlope = 24.0f;

// The islands stand out of the first mission's ground; their tops are flat.
float IsleHeight(float x, float y) {
  float h = vnMODELS_TerrainHeight(x, y);
  constexpr float side = VNMKCONTENT_ISLE_CELL_SIDE * (VNMKCONTENT_ISLE_CELLS + 2);
  for (const VNMKCONTENT_ISLE& g : VNMKCONTENT_ISLE_GRIDS) {
    const float x0 = g.x - VNMKCONTENT_ISLE_CELL_SIDE, y0 = g.y - VNMKCONTENT_ISLE_CELL_SIDE;
    const float dx = std::max({x0 - kShore - x, x - (x0 + side + kShore), 0.0f});
    const float dy = std::max({y0 - kShore - y, y - (y0 + side + kShore), 0.0f});
    float t = std::clamp(1.0f - std::hypot(dx, dy) / kSlope, 0.0f, 1.0f);
    t = t * t * (3 - 2 * t);
    h = std::max(h, h + (g.top - h) * t);
  }
  return h;
}

// The island's places and a ring of cells about them, on which a soldier that an order gathers
// beside a place at the edge still stands. The first island's regions are numbered from 0: its
// pad "TP1" is region 10, the number of a pad the gongs open.
constexpr int32_t kGridCells = VNMKCONTENT_ISLE_CELLS + 2;
VNMKCONTENT_COURSE Course(int isle) {
  const VNMKCONTENT_ISLE& g = VNMKCONTENT_ISLE_GRIDS[isle];
  return {.x = g.x - VNMKCONTENT_ISLE_CELL_SIDE, .y = g.y - VNMKCONTENT_ISLE_CELL_SIDE,
          .cell = VNMKCONTENT_ISLE_CELL_SIDE, .cols = kGridCells, .rows = kGridCells,
          .firstId = isle * 1000, .height = IsleHeight};
}

struct Site {
  const char* name;
  VNMKCONTENT_ISLE_PLACE at;
  bool trigger = true;
};
constexpr Site kSites[] = {
    {"DZ", VNMKCONTENT_ISLE_DZ},     {"RZone", VNMKCONTENT_ISLE_RZONE, false},
    {"TEMP1", {0, 2, 2}}, {"ISLE1", {0, 1, 3}}, {"ISL1A", {0, 3, 3}}, {"ISL1B", {0, 3, 1}},
    {"ISL1C", {0, 2, 1}}, {"TP1", {0, 2, 0}},   {"TP2", {0, 2, 4}},   {"TP3", {0, 4, 2}},
    {"TEMP2", {1, 2, 2}}, {"ISLE2", {1, 1, 3}}, {"ISL2A", {1, 3, 3}}, {"ISL2B", {1, 3, 1}},
    {"ISL2C", {1, 1, 1}}, {"TP4", {1, 0, 2}},   {"TP5", {1, 2, 4}},   {"TP6", {1, 4, 2}},
    {"TEMP3", {2, 2, 2}}, {"ISLE3", {2, 1, 3}}, {"ISL3A", {2, 3, 3}}, {"ISL3B", {2, 3, 1}},
    {"ISL3C", {2, 1, 1}}, {"TP7", {2, 4, 2}},   {"TP8", {2, 2, 4}},   {"TP9", {2, 0, 2}},
    {"TP10", {2, 0, 1}},
};
// The places a strange item stands by: the temples and the marked pads.
constexpr const char* kMarked[] = {"TEMP1", "TEMP2", "TEMP3", "TP1", "TP3", "TP4", "TP6", "TP7", "TP9"};
constexpr char kStrangeItem[] = "Strange Asthetic Th";
constexpr float kItemDx = -12.0f, kItemDy = 12.0f;  // clear of the slab and the gong

const Site& SiteNamed(const char* name) {
  for (const Site& s : kSites)
    if (std::string(s.name) == name) return s;
  return kSites[0];
}
SPW_VECTOR Place(VNMKCONTENT_ISLE_PLACE p) {
  const VNMKCONTENT_ISLE_POINT at = VNMKCONTENT_IslePoint(p);
  return {at.x, at.y, IsleHeight(at.x, at.y)};
}
SPW_VECTOR Place(const char* name) { return Place(SiteNamed(name).at); }

// A teleporter pad: its node holds the pad and its pole; the pole's other node leads over a
// teleporter link to a node named by the number of the far pad's node. The pole stands beside
// the slab, away from the island's middle.
struct TELEPAD {
  const char* name;   // the pad node's site
  const char* far;    // the far pad's site
  VNMKCONTENT_ISLE_PLACE source, number;
  bool onward;        // a magenta pole round the ring; else yellow, back
};
// The poles' other nodes and the numbered nodes lie on the ring about the places.
constexpr TELEPAD kPads[] = {
    {"TP1", "TP9", {0, -1, -1}, {0, 1, -1}, false}, {"TP3", "TP4", {0, 5, 5}, {0, 5, 3}, true},
    {"TP4", "TP3", {1, -1, 5}, {1, -1, 3}, false},  {"TP6", "TP7", {1, 5, 5}, {1, 5, 3}, true},
    {"TP7", "TP6", {2, 5, 5}, {2, 5, 3}, false},    {"TP9", "TP1", {2, -1, 5}, {2, -1, 3}, true},
};
constexpr char kPadClass[] = "TelePort Gate";
constexpr char kSwitchClass[] = "Light Pole";
constexpr char kGongClass[] = "Statue";
constexpr float kSwitchDx = 12.0f;
constexpr uint32_t kTeleporterLink = 6;
std::string PadName(const TELEPAD& p) { return std::string("pad_") + p.name; }
std::string PoleName(const TELEPAD& p) { return std::string("pole_") + p.name; }

int32_t NodeId(VNMKCONTENT_ISLE_PLACE p) { return p.isle * 1000 + (p.row + 1) * kGridCells + p.col + 1; }
VNWRITE_BSTARNODE* Node(VNWRITE_BSTARNET* net, int32_t id) {
  for (VNWRITE_BSTARNODE& n : net->nodes)
    if (n.id == id) return &n;
  return nullptr;
}

void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net;
  for (int isle = 0; isle < VNMKCONTENT_ISLES; ++isle) {
    const VNMKCONTENT_COURSE course = Course(isle);
    std::vector<VNMKCONTENT_CELL> cells;
    for (int32_t row = 0; row < course.rows; ++row)
      for (int32_t col = 0; col < course.cols; ++col) cells.push_back({col, row, "", 0});
    for (const Site& s : kSites)
      if (s.at.isle == isle) {
        VNMKCONTENT_CELL& cell = cells[static_cast<size_t>((s.at.row + 1) * course.cols + s.at.col + 1)];
        cell.name = s.name;
        if (s.trigger) cell.flags |= VNMKCONTENT_NODE_AREA;
      }
    vnMKCONTENT_AddCourse(&net, course, cells);
  }
  for (const TELEPAD& p : kPads) {
    VNWRITE_BSTARNODE* pad = Node(&net, NodeId(SiteNamed(p.name).at));
    VNWRITE_BSTARNODE* source = Node(&net, NodeId(p.source));
    VNWRITE_BSTARNODE* number = Node(&net, NodeId(p.number));
    if (!pad || !source || !number) continue;
    pad->features = {PadName(p), PoleName(p)};
    source->features = {PoleName(p)};
    number->name = std::to_string(NodeId(SiteNamed(p.far).at));
    net.links.push_back({source->id, number->id, VNMKCONTENT_ISLE_CELL_SIDE, VNMKCONTENT_ISLE_CELL_SIDE,
                         static_cast<int32_t>(kTeleporterLink), false});
  }
  c->network = net;
}

// A unit of the computer's side on the island's ground.
VNWRITE_PLACEDUNIT Bug(int32_t type, const SPW_VECTOR& at) {
  constexpr uint32_t kComputer = 2;
  VNWRITE_PLACEDUNIT u = vnMKCONTENT_PlacedUnit(type, kComputer, at.x, at.y, {-1.0f, 0.0f, 0.0f});
  u.pos[2] = IsleHeight(at.x, at.y);
  return u;
}

// A Cortex on each island, in the islands' order, and a warrior beside the drop zone: its death
// comes back while the first island's Cortex lives.
void AddPlacements(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const VNMKCONTENT_ISLE_PLACE& at : VNMKCONTENT_ISLE_CORTEX_CELLS)
    file.units.push_back(Bug(VN_UNIT_TYPE_BUG_CORTEX, Place(at)));
  const SPW_VECTOR dz = Place("DZ");
  file.units.push_back(Bug(VN_UNIT_TYPE_BUG_WARRIOR, {dz.x, dz.y + VNMKCONTENT_ISLE_CELL_SIDE, 0.0f}));
  c->placements = file;
}

// A prop standing on the islands' ground at (x, y), raised by lift.
vnFEATURE_INSTANCE PropOn(const std::string& name, float x, float y, float lift = 0.0f) {
  return vnMKCONTENT_PropAt(name, x, y, IsleHeight(x, y) - vnMODELS_TerrainHeight(x, y) + lift);
}

vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  vnFEATURE_GROUP group{vnMODELS_FeatureRock(kStrangeItem, 60, 41, 0), {}};
  for (const char* name : kMarked) {
    const SPW_VECTOR at = Place(name);
    group.instances.push_back(PropOn(std::string("strange_") + name, at.x + kItemDx, at.y + kItemDy));
  }
  set.groups.push_back(group);
  // The pads lie flat on the ground, wide enough for the team; the poles stand twice a man's
  // height; the gongs a little more, in the temples' middles.
  vnFEATURE_GROUP pads{vnMODELS_FeatureBox(kPadClass, 1000, 1000, 20), {}};
  vnFEATURE_GROUP poles{vnMODELS_FeatureBox(kSwitchClass, 100, 100, 300), {}};
  vnFEATURE_GROUP gongs{vnMODELS_FeatureBox(kGongClass, 150, 150, 350), {}};
  for (const TELEPAD& p : kPads) {
    const SPW_VECTOR at = Place(p.name);
    vnFEATURE_INSTANCE pad = PropOn(PadName(p), at.x, at.y);
    pad.colours = vnMODELS_FeatureColours(pads.cls, VNMKCONTENT_ISLE_PAD_COLOUR);
    pads.instances.push_back(pad);
    // The pole stands on the slab's side away from the island's middle: the team walks up from
    // the middle and gathers on the near side, where a pole would crowd a soldier out of the cell.
    const float dx = SiteNamed(p.name).at.col == 0 ? -kSwitchDx : kSwitchDx;
    vnFEATURE_INSTANCE pole = PropOn(PoleName(p), at.x + dx, at.y, 3.0f);
    pole.colours = vnMODELS_FeatureColours(
        poles.cls, p.onward ? VNMKCONTENT_ISLE_ON_COLOUR : VNMKCONTENT_ISLE_BACK_COLOUR);
    poles.instances.push_back(pole);
  }
  for (const VNMKCONTENT_ISLE_PLACE& t : VNMKCONTENT_ISLE_TEMPLES) {
    const SPW_VECTOR at = Place(t);
    vnFEATURE_INSTANCE gong = PropOn("gong_" + std::to_string(t.isle + 1), at.x, at.y, 3.5f);
    gong.colours = vnMODELS_FeatureColours(gongs.cls, VNMKCONTENT_ISLE_GONG_COLOUR);
    gongs.instances.push_back(gong);
  }
  set.groups.push_back(pads);
  set.groups.push_back(poles);
  set.groups.push_back(gongs);
  return set;
}

// The retrieval boat comes down on the cell east of the zone and later leaves.
SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = Place("RZone");
  return {zone.x + VNMKCONTENT_ISLE_CELL_SIDE, zone.y, zone.z};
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

// The lines its script shows, by number in the locale table; its notices of what is left and of
// the soldiers it names are own lines, written with the others.
constexpr VNMKCONTENT_LINE kLines[] = {
    {833, "Ring the gongs and clear the islands."},
    {834, "The islands are clear: call the retrieval boat."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C3M2{
    .code = "C3M2",
    .ground = {.cell = VNMKCONTENT_ISLAND_CELL, .props = Props, .height = IsleHeight},
    .content = Content,
    .text = {{{
        {"Ring the golden gong in each island's temple.", "Kill every bug: the Cortexes first."},
        {"Three islands, joined by old teleporter pads: walk onto a pad and click its pole.",
         "A magenta pole sends the team on to the next island, a yellow one back.",
         "The way home from the third island opens once the three gongs have rung.", "",
         "While an island's Cortex lives, its dead bugs come back.",
         "Chariots are fired on only by soldiers set aggressive (X)."},
        {"The islands are clear."},
        {"Three islands, and the bugs on them keep coming back."},
        {"1400 hours"}
    }}},
    .lines = kLines};
