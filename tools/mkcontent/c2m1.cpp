#include "tools/mkcontent/c2m1.h"

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/features.h"
#include "tools/models/models.h"
#include "tools/models/props.h"
#include "tools/models/terrain.h"
#include "tools/writers/feature_writer.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnsse;

constexpr int kCellSize = 1000;  // file units a terrain cell: 1,280 units a side

// 9 columns and 16 rows of 16 units from (184, 848): the ice points lie in row 0 and 1, the point
// inside the base where Dravik is sent, (198.5, 1088.4), in (0, 15).
constexpr int32_t kCols = 9, kRows = 16;
constexpr VNMKCONTENT_COURSE kCourse{184.0f, 848.0f, 16.0f, kCols, kRows};
constexpr int32_t kGateRow = 5, kDoorRow = 12, kPodRow = 13, kBaseRow = 14;
constexpr int32_t kDoorCol = 1;  // the base's door by the point Dravik is sent to

// The script's names: the landing's "SS2", the gate areas before the gates' row, the gates' nodes
// across it, the yard with the bridges' areas and the retrieval zone, the base's door "SS3", the
// pod's "D" and the band "BASE" inside; "B1" and "B2" stand for the bridges.
constexpr VNMKCONTENT_SITE kSites[] = {
    {"B1", 0, 2},    {"SS2", 4, 3},   {"B2", 8, 2},
    {"SS11", 1, 4},  {"SS12", 4, 4},  {"SS13", 7, 4},
    {"D1L", 0, kGateRow}, {"Door1", 1, kGateRow}, {"D1R", 2, kGateRow},
    {"D2L", 3, kGateRow}, {"Door2", 4, kGateRow}, {"D2R", 5, kGateRow},
    {"D3L", 6, kGateRow}, {"Door3", 7, kGateRow}, {"D3R", 8, kGateRow},
    {"STB1", 0, 8},  {"STB2", 8, 8},  {"RZone", 8, 6},
    {"SS3", kDoorCol, kDoorRow}, {"D", kDoorCol, kPodRow}};
constexpr const char* kGateAreas[] = {"Door1", "Door2", "Door3"};

// The ice points the script reads, a snow mound on each; the ice blocks about them.
constexpr float kIcePoints[3][2] = {{285.0f, 851.0f}, {299.0f, 869.0f}, {266.0f, 862.0f}};
constexpr const char* kIceBlocks[] = {"IceBlock1-01", "IceBlock1-02", "IceBlock1-03",
                                      "IceBlock2-01", "IceBlock2-02", "IceBlock3-01",
                                      "IceBlock3-02", "IceBlock4-01", "IceBlock4-02"};
// The buildings the destruction swaps for their wrecks ("D" after the name).
constexpr const char* kBuildings[] = {
    "c2m2Base",         "c2m2BaseRadio",    "c2m2BaseRadr",     "ic2m2Corridoor01",
    "ic2m2Corridoor02", "ic2m2Corridoor03", "ic2m2Corridoor04", "ic2m2Corridoor05",
    "ic2m2Corridoor06", "ic2m2Corridoor07", "ic2m2Corridoor08", "ic2m2Corridoor09",
    "ic2m2Corridoor10", "ic2m2Corridoor11", "ic2m2Corridoor12", "ic2m2Corridoor13",
    "ic2m2Corridoor14", "ic2m2Corridoor15", "ic2m2Corridoor16", "ic2m2Corridoor17",
    "ic2m2Corridoor18", "ic2m2Corridoor19", "ic2m2Corridoor20", "ic2m2Corridoor21",
    "ic2m2Corridoor22", "ic2m2Corridoor23", "ic2m2Corridoor24", "ic2m2Corridoor25",
    "ic2m2Corridoor26", "ic2m2CridrCrnr01", "ic2m2CridrCrnr02", "ic2m2CridrCrnr03",
    "ic2m2House01",     "ic2m2House02",     "ic2m2House03",     "ic2m2House04",
    "ic2m2House05",     "ic2m2House06",     "ic2m2House07",     "ic2m2House08",
    "ic2m2House09",     "mc2m2Corridoor01", "mc2m2CridrCrnr01", "mc2m2House01"};
static_assert(std::size(kBuildings) == 44);
// The bug holes by their ids, far east of the course and linked to nothing: their warriors stay.
constexpr int32_t kHoles = 12;
constexpr float kHoleX = 900.0f, kHoleY0 = 860.0f, kHoleStep = 20.0f;
constexpr float kTwin80X = 1000.0f, kTwin80Y = 1000.0f;
constexpr float kPadX = 224.0f, kPadY = 872.0f;  // west of the ice, clear of the areas

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
VNMKCONTENT_POINT Ground(float x, float y) { return {x, y, Height(x, y)}; }
VNMKCONTENT_POINT SiteCentre(const char* name) { return vnMKCONTENT_SitePlace(kCourse, kSites, name); }

// Every cell but the base's wall: the door "SS3" and the pod's "D" are its only way in.
void AddNetwork(VNMKCONTENT_CONTENT* c) {
  std::vector<VNMKCONTENT_CELL> cells;
  for (int32_t row = 0; row < kRows; ++row)
    for (int32_t col = 0; col < kCols; ++col) {
      if ((row == kDoorRow || row == kPodRow) && col != kDoorCol) continue;
      VNMKCONTENT_CELL cell{col, row, "", 0};
      for (const VNMKCONTENT_SITE& s : kSites)
        if (s.col == col && s.row == row) cell = {col, row, s.name, VNMKCONTENT_NODE_AREA};
      if (row == kBaseRow) cell = {col, row, "BASE", VNMKCONTENT_NODE_AREA};
      cells.push_back(cell);
    }
  VNWRITE_BSTARNET net;
  c->complete = c->complete && vnMKCONTENT_AddCourse(&net, kCourse, cells);
  for (int32_t k = 0; k < kHoles; ++k) {
    const float y = kHoleY0 + kHoleStep * static_cast<float>(k);
    const int32_t id = static_cast<int32_t>(net.nodes.size()) + 5000;
    net.nodes.push_back({.id = id, .flags = VNMKCONTENT_NODE_HOLE, .x = kHoleX, .y = y,
                         .z = Height(kHoleX, y), .radius = 3, .bValue = 0,
                         .name = "Hole" + std::to_string(k + 1), .features = {}});
  }
  c->network = net;
}

void AddHoles(VNMKCONTENT_CONTENT* c) {
  for (int32_t k = 1; k <= kHoles; ++k) {
    VNWRITE_BUGHOLEFILE file;
    file.comments = {"a hole the outpost's waves wake by its id"};
    file.passive = {{0, 30000}};
    file.bugTypes = {{"warrior", 100}};
    file.wave = k;
    file.centreBugs = 1;
    file.totalBugs = 2;
    c->holes.push_back({"Hole" + std::to_string(k), file});
  }
}

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kHuman = 1, kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const auto& at : kIcePoints)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_PE_SNOW_MOUND, kComputer, at[0], at[1], {0.0f, 1.0f, 0.0f}));
  file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_WEAPON_TWIN80, kHuman, kTwin80X, kTwin80Y, {0.0f, 1.0f, 0.0f}));
  c->placements = file;
}

// The scene items, small rocks by name: the ice blocks by the ice, the bridges by their areas,
// the wrecked gates by their doors, the alarm by the base, the buildings in rows south of it.
vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  vnFEATURE_GROUP group{vnMODELS_FeatureRock("c2m1Item", 60, 71, 0), {}};
  const auto place = [&group](const std::string& name, float x, float y) {
    group.instances.push_back(vnMKCONTENT_PropAt(name, x, y));
  };
  for (size_t k = 0; k < std::size(kIceBlocks); ++k) {
    const auto& p = kIcePoints[k % 3];
    place(kIceBlocks[k], p[0] + 3.0f * static_cast<float>(k / 3), p[1] + 3.0f);
  }
  for (const char* bridge : {"B1", "B2"}) {
    const VNMKCONTENT_POINT at = SiteCentre(bridge);
    place("Bridge", at.x, at.y - 4.0f);
    place("Bridge Damaged", at.x, at.y - 4.0f);
  }
  for (const char* door : kGateAreas) {
    const VNMKCONTENT_POINT at = SiteCentre(door);
    place("Gate Damaged", at.x, at.y + 4.0f);
  }
  place("8GW", 190.0f, 1100.0f);
  for (size_t k = 0; k < std::size(kBuildings); ++k) {
    const float x = 184.0f + 14.0f * static_cast<float>(k % 22);
    const float y = 1112.0f + 6.0f * static_cast<float>(k / 22);
    place(kBuildings[k], x, y);
    place(std::string(kBuildings[k]) + "D", x, y);
  }
  set.groups.push_back(group);
  // The snow mounds the platoon burns, one on each ice point, where their units bind.
  vnFEATURE_GROUP snow{vnMODELS_FeatureRock("Snow Mound", 150, 29, 0), {}};
  for (const auto& p : kIcePoints) snow.instances.push_back(vnMKCONTENT_PropAt("Snow Mound", p[0], p[1]));
  set.groups.push_back(snow);
  return set;
}

// The pod at the base's door, its door the link from "SS3" to "D"; the three power gates on
// their doors' nodes; the bridges' places.
VNWRITE_SSE Initialise() {
  const VNMKCONTENT_POINT pod = SiteCentre("SS3");
  return {"c2m1_INIT", kSecond,
          {Component("Point01", {At(0, pod)}, {When(0, {Task("SSC2M1INIT", "Init")})}),
           Component("DoorPoint1", {At(0, SiteCentre("Door1"))}),
           Component("DoorPoint2", {At(0, SiteCentre("Door2"))}),
           Component("DoorPoint3", {At(0, SiteCentre("Door3"))}),
           Component("Bridge1", {At(0, SiteCentre("B1"))}),
           Component("Bridge2", {At(0, SiteCentre("B2"))})}};
}

VNWRITE_SSE Scene(const char* name, const char* area) {
  return {name, kSecond, {Component("Scene", {At(0, SiteCentre(area))})}};
}

// The drop ship brings Dravik in aboard, held low in its hold until the mission lets him go
// once the platoon is out. He is taken aboard a moment in: at the very start the mission that
// names him is not yet the running one.
VNWRITE_SSE DropShip() {
  const VNMKCONTENT_POINT pad = Ground(kPadX, kPadY);
  const VNMKCONTENT_POINT far{pad.x, pad.y + 80.0f, pad.z};  // where the ship comes in from
  VNWRITE_SSE sse = vnMKCONTENT_DropShipSequence("c2m1_DropShip", pad, true);
  sse.components.push_back(
      Component("Col Dravik", {At(0, far, 36.0f), At(3, pad, 2.0f), At(8, pad, 2.0f)},
                {When(0.1f, {Task("SSC2M1Drop", "Drop"), Send("Drop", "BindDravik")})}));
  return sse;
}

VNMKCONTENT_POINT BoatSpot() {
  const VNMKCONTENT_POINT zone = SiteCentre("RZone");
  return Ground(zone.x + 2.0f * kCourse.cell, zone.y);
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  for (const VNWRITE_SSE& sse :
       {Initialise(), DropShip(),
        Scene("c2m1_SS3", "SS3"), Scene("c2m1_SS3B", "SS3"),
        vnMKCONTENT_BoatInSequence("c2m1_RetIN", BoatSpot()),
        vnMKCONTENT_BoatOutSequence("c2m1_RetOUT", BoatSpot())})
    c->sequences.push_back({"EXPORT/SSE/c2m1/" + sse.name + ".SSE", sse});
}

// The demo platoon without specialists; three fielded soldiers after the lieutenant carry
// flamers for the ice.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  constexpr size_t kWeapon = 3, kFlamers = 3;
  VNWRITE_PLATOON platoon = vnMKCONTENT_CampaignPlatoon("Frozen Outpost", "C2M1");
  for (size_t slot = VNPLATOON_FIRST_FIELDED + 1; slot <= VNPLATOON_FIRST_FIELDED + kFlamers; ++slot)
    if (auto& soldier = platoon.units[slot]) soldier->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_FLAME_0";
  c->platoon = platoon;
}

void AddInterface(VNMKCONTENT_CONTENT* c) {
  c->face.emplace();
  c->face->bugs = {"VN_UNIT_TYPE_BUG_WARRIOR", "VN_UNIT_TYPE_BUG_TANKER"};
}

// The lines its script shows, by number in the locale table.
constexpr VNMKCONTENT_LINE kLines[] = {
    {723, "Find a way into the outpost"},
    {724, "Ice holds the gates shut: burn it off with the flamers"},
    {725, "The ice is off the gates: open one"},
    {726, "Ice holds the gates shut and nobody carries a flamer"},
    {727, "A gate is open: take Dravik to the base"},
    {728, "Hold the base while Dravik works"},
};

}  // namespace

std::vector<vnMODEL> vnMKCONTENT_OutpostObjects() {
  std::vector<vnMODEL> models;
  for (const char* name : {"ice1-01", "ice2-01", "ice3-01", "ice4-01"}) {
    models.push_back(vnMODELS_Sphere());
    models.back().name = name;
  }
  // The melting bridges sink out of sight as they melt.
  for (const char* name : {"MeltingBridge1", "MeltingBridge2"})
    models.push_back(vnMODELS_Collapse(name, 2 * vnsse::kSecond));
  return models;
}

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C2M1{
    .code = "C2M1", .ground = {.cell = kCellSize, .props = Props},
    .parts = {AddInterface, AddNetwork, AddHoles, AddPlacements, AddSequences, AddPlatoon},
    .text = {{{
        {"Burn the ice off a power gate.", "Take Dravik into the base and hold it."},
        {"The outpost on the ice is lost to the bugs.", "",
         "Get Dravik in, then get everybody out before it goes up."},
        {"The outpost is gone."},
        {"Ice, gates and an outpost gone silent."},
        {"0500 hours"}
    }}},
    .lines = kLines};
