// C3M3's script content from one table of the script's names: the courses and their places, the
// holes on the script's slot points, the placed rhino, the scene items, the sequences, objects,
// text and a platoon.
#include "tools/mkcontent/c3m3.h"

#include <string>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/features.h"
#include "tools/models/models.h"
#include "tools/models/terrain.h"
#include "tools/writers/feature_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnsse;

// The courses: by the landing, cells of 24 units, wide enough for Tovar to walk into with the
// platoon about him; cells of 12 units and Tovar (at (987, 281)), by the technicians
// (at (322, 428)), by the academy (the students at (330, 705), the truck at (274, 651)).
constexpr VNMKCONTENT_COURSE kLanding{.x = 880.0f, .y = 240.0f, .cell = 24.0f, .cols = 6, .rows = 5, .firstId = 3000};
constexpr VNMKCONTENT_COURSE kTechs{.x = 280.0f, .y = 380.0f, .cell = 12.0f, .cols = 5, .rows = 5, .firstId = 3300};
constexpr VNMKCONTENT_COURSE kAcademy{.x = 262.0f, .y = 640.0f, .cell = 12.0f, .cols = 8, .rows = 7, .firstId = 3500};

// The script's names by course: the landing's line of areas in the order the platoon reaches
// them, each door with its zone beside it and no other.
struct Site {
  const VNMKCONTENT_COURSE* course;
  const char* name;
  int32_t col, row;
  bool trigger;
};
constexpr Site kSites[] = {
    {&kLanding, "Pad", 1, 1, false},  {&kLanding, "SS1", 3, 1, true},
    {&kLanding, "SS2", 3, 2, true},   {&kLanding, "SS3", 3, 3, true},
    {&kLanding, "SS11", 5, 3, true},  {&kLanding, "SS5", 2, 3, true},
    {&kLanding, "SS6", 1, 3, true},   {&kLanding, "SS8", 5, 4, true},
    {&kLanding, "RDoor", 1, 0, false}, {&kLanding, "RZone", 0, 0, false},
    {&kTechs, "TDoor", 1, 3, false},  {&kTechs, "RZone", 0, 3, false},
    {&kAcademy, "SDoor", 7, 4, false}, {&kAcademy, "RZone", 7, 3, false},
};

// The egg cluster by the landing's line, the truck's stops at the academy.
constexpr float kEggClusterAt[2] = {946.0f, 270.0f};
constexpr SPW_VECTOR kTruckStart{274.0f, 651.0f, 0.0f};
constexpr SPW_VECTOR kTruckPickup{318.0f, 694.0f, 0.0f};
constexpr float kTruckToPickup = 2.0f;  // sequence seconds
// The holes on the script's slot points: student holes, then retrieval holes.
struct Hole {
  const char* name;
  float x, y;
};
constexpr Hole kHoles[] = {{"SHole0", 166.4f, 707.1f}, {"SHole1", 392.3f, 799.2f},
                           {"SHole2", 324.3f, 950.7f}, {"RHole0", 269.8f, 861.1f},
                           {"RHole1", 100.3f, 854.7f}, {"RHole2", 45.2f, 909.5f}};
// The rhino that makes Tovar's "SS3" line, far off and asleep.
constexpr float kRhinoAt[2] = {300.0f, 250.0f};
// The scene items the script hides and shows, by the egg's target (953, 845).
constexpr const char* kItems[] = {
    "c3m5Hand",        "c3m5HandFallen",  "Eggfall01",       "EggfallDead",
    "EggfallDead01",   "c3m5PowerTerm",   "c3m5PowerPipes01", "c3m5PowerPipes",
    "c3m5PowerDrum10", "c3m5PowerDrum09", "c3m5PowerDrum08", "c3m5PowerDrum07",
    "c3m5PowerDrum06", "c3m5PowerDrum05", "c3m5PowerDrum04", "c3m5PowerDrum03",
    "c3m5PowerDrum02", "c3m5PowerDrum01", "c1m5PowerMain01", "c1m5PowerMain",
    "c1m5PowerGen01",  "c1m5PowerGen",    "c3m6BugPlug"};
constexpr float kItemsAt[2] = {940.0f, 830.0f};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
VNMKCONTENT_POINT Place(const char* name) {
  for (const Site& s : kSites)
    if (std::string(s.name) == name) return vnMKCONTENT_CellCentre(*s.course, s.col, s.row);
  return {};
}
VNMKCONTENT_POINT Ground(float x, float y) { return {x, y, Height(x, y)}; }

VNWRITE_BSTARNET Network(bool* complete) {
  VNWRITE_BSTARNET net;
  for (const VNMKCONTENT_COURSE* course : {&kLanding, &kTechs, &kAcademy}) {
    std::vector<VNMKCONTENT_CELL> cells;
    for (int32_t row = 0; row < course->rows; ++row)
      for (int32_t col = 0; col < course->cols; ++col) {
        VNMKCONTENT_CELL cell{col, row, "", 0};
        for (const Site& s : kSites)
          if (s.course == course && s.col == col && s.row == row) {
            cell.name = s.name;
            cell.flags = s.trigger ? VNMKCONTENT_NODE_AREA : 0;
          }
        cells.push_back(cell);
      }
    *complete = *complete && vnMKCONTENT_AddCourse(&net, *course, cells);
  }
  for (const Hole& h : kHoles)
    vnMKCONTENT_AddHoleNode(&net, h.name, h.x - vnMODELS_TERRAIN_PAD_X, h.y - vnMODELS_TERRAIN_PAD_Y);
  return net;
}

// Holes the script drives: they hold no bugs of their own, only those it orders.
std::vector<VNMKCONTENT_HOLE> Holes() {
  std::vector<VNMKCONTENT_HOLE> holes;
  for (const Hole& h : kHoles) {
    VNWRITE_BUGHOLEFILE hole;
    hole.comments = {"a hole on one of the script's slot points; it sends only the bugs ordered"};
    hole.bugTypes = {{"warrior", 100}};
    hole.centreBugs = 0;
    hole.totalBugs = 0;
    holes.push_back({h.name, hole});
  }
  return holes;
}

VNWRITE_PLACEMENTFILE Placements() {
  constexpr uint32_t kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_RHINO, kComputer, kRhinoAt[0], kRhinoAt[1], {0.0f, 1.0f, 0.0f}));
  // The egg cluster's unit, which binds its two features where it stands.
  file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_PE_EGG_CLUSTER, kComputer, kEggClusterAt[0],
                                              kEggClusterAt[1], {0.0f, 1.0f, 0.0f}));
  return file;
}

// The egg cluster (its feature unit binds "Egg Fall" and its wreck "Egg Fall Destroyed") and
// the scene items, small rocks in a row.
vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  uint32_t seed = 133;
  auto add = [&](const std::string& cls, const std::string& name, float x, float y, float size) {
    vnMKCONTENT_AddRockProp(&set, cls, name, x, y, size, seed++);
  };
  add("Egg Fall", "eggcluster", kEggClusterAt[0], kEggClusterAt[1], 120);
  add("Egg Fall Destroyed", "eggclusterwreck", kEggClusterAt[0], kEggClusterAt[1], 60);
  float along = 0.0f;
  for (const char* name : kItems) {
    add(name, name, kItemsAt[0] + along, kItemsAt[1], 60);
    along += 1.5f;
  }
  return set;
}

VNMKCONTENT_POINT BoatSpot(const char* zone, float dx) {
  const VNMKCONTENT_POINT z = Place(zone);
  return Ground(z.x + dx, z.y);
}

VNWRITE_SSE Still(const char* name, const char* component, const VNMKCONTENT_POINT& at) {
  return {name, kSecond, {Component(component, {At(0, at)})}};
}

// The truck from its stand to the students, then from them to their zone.
VNWRITE_SSE TruckA() {
  return {"c3m3_StudentTruckA", static_cast<int32_t>(kTruckToPickup * kSecond),
          {Component("Truck", {At(0, Ground(kTruckStart.x, kTruckStart.y)),
                               At(kTruckToPickup, Ground(kTruckPickup.x, kTruckPickup.y))})}};
}
VNWRITE_SSE TruckB() {
  const VNMKCONTENT_POINT zone = Place("SDoor");
  return {"c3m3_StudentTruckB", static_cast<int32_t>(VNMKCONTENT_NOVA_TRUCK_RUN * kSecond),
          {Component("Truck", {At(0, Ground(kTruckPickup.x, kTruckPickup.y)),
                               At(VNMKCONTENT_NOVA_TRUCK_RUN, zone)})}};
}

std::vector<VNMKCONTENT_SEQUENCE> Sequences() {
  return vnMKCONTENT_SequencesIn("EXPORT/SSE/c3m3/", {
      vnMKCONTENT_DropShipSequence("c3m3_DropShip", Place("Pad"), true),
      Still("c3m3init", "Stage", Place("Pad")),
      Still("c3m3SS6", "Egg", Place("SS6")),
      vnMKCONTENT_BoatInSequence("c3m3TechResc_In", BoatSpot("TDoor", -24.0f)),
      vnMKCONTENT_BoatOutSequence("c3m3TechResc_Out", BoatSpot("TDoor", -24.0f)),
      vnMKCONTENT_BoatInSequence("c3m3StudentsIn", BoatSpot("SDoor", 24.0f)),
      vnMKCONTENT_BoatOutSequence("c3m3StudentsOut", BoatSpot("SDoor", 24.0f)),
      vnMKCONTENT_BoatInSequence("c3m3_retin", BoatSpot("RDoor", -24.0f)),
      vnMKCONTENT_BoatOutSequence("c3m3_retout", BoatSpot("RDoor", -24.0f)),
      TruckA(),
      TruckB()});
}

// One squad of the demo platoon: the strike team has room for Tovar.
VNWRITE_PLATOON Platoon() {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Nova";
  constexpr size_t kSquad = 6;
  for (size_t slot = VNPLATOON_FIRST_FIELDED + kSquad; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  return platoon;
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.network = Network(&c.complete);
  c.holes = Holes();
  c.placements = Placements();
  c.sequences = Sequences();
  c.face.emplace();
  c.face->bugs = {"VN_UNIT_TYPE_BUG_RHINO", "VN_UNIT_TYPE_BUG_WARRIOR", "VN_UNIT_TYPE_BUG_BLISTERBOMBER"};
  c.platoon = Platoon();
  return c;
}

// The objectives of phases 0 to 8 after 835.
constexpr VNMKCONTENT_LINE kLines[] = {
    {835, ""},
    {836, "Stand by"},
    {837, "Find Colonel Tovar"},
    {838, "Destroy the egg cluster"},
    {839, "Press on towards the academy"},
    {840, "Reach the psychic academy"},
    {841, "Get the students out by truck and find the technicians"},
    {842, "Get to the retrieval zone"},
    {843, "Get to the retrieval zone before the nova"},
    {844, "Mission over"},
    {846, "Get the students and the technicians out"},
    {847, "Colonel Tovar has fallen."},
    {848, "The students are lost."},
    {849, "The nova went off."},
    {894, "Tovar: I can feel them out there."},  // C3M4's and C3M5's too
    {918, "Student: The truck! Over here!"},
};

}  // namespace

std::vector<vnMODEL> vnMKCONTENT_NovaObjects() {
  vnMODEL dome = vnMODELS_Sphere();
  dome.name = "c3m3shield";
  vnMODEL egg = vnMODELS_Sphere();
  egg.name = "eggfallprojectile";
  vnMODEL hand = vnMODELS_Cube();
  hand.name = "hand";
  return {dome, egg, hand};
}

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C3M3{
    .code = VNMKCONTENT_NOVA_MISSION, .ground = {.cell = VNMKCONTENT_NOVA_CELL, .props = Props},
    .content = Content,
    .text = {{{
        {"Find Colonel Tovar.", "Evacuate the academy before the nova."},
        {"A psychic officer is cut off in the jungle, and the academy's students wait",
         "for a way out.", "", "Bring them all home before the bomb goes off."},
        {"The students are safe."},
        {"The academy waits for its way out before the nova."},
        {"1800 hours"}
    }}},
    .lines = kLines};
