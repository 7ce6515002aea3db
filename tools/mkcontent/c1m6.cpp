// C1M6's script content: regions, holes, walls, sequences, lines and a platoon, from the
// script's names.
#include "tools/mkcontent/c1m6.h"

#include <vector>

#include "missions/control/sequences/sequences.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnsse;

constexpr char kMission[] = "C1M6";

// The grid of regions over the north-east: 8 columns and 13 rows of 24 units from (880, 900).
constexpr VNMKCONTENT_COURSE kCourse{.x = 880.0f, .y = 900.0f, .cell = 24.0f, .cols = 8, .rows = 13};

// The script's names and the regions that bear them, each a short walk north of the last, where
// the player's view looks; "D" is the fort's door, beside it. The fort "SS3" reaches round "SS4"
// to its north, where the colonel walks in.
const std::vector<VNMKCONTENT_SITE> kSites = {
    {"SS1", 3, 1},  {"SS2", 3, 3},  {"SS9", 3, 5},           {"SS3", 3, 7},
    {"D", 4, 7, false}, {"SS4", 3, 9}, {"SS3", 3, 10},        {"RZone", 3, 12},
    {"RWall", 2, 12, false}, {"RWall", 3, 11, false},
};
// The bug holes, far east, by the wave they answer; few bugs each, slow to come.
struct Hole {
  const char* pszName;
  float fX, fY;
  int32_t nWave;
};
constexpr Hole kHoles[] = {
    {"HoleA", 1160.0f, 960.0f, 2}, {"HoleB", 1160.0f, 1000.0f, 3}, {"HoleC", 1160.0f, 1040.0f, 4}};
// The fort's walls, north of the fort, clear of the way in.
constexpr float kWalls[][2] = {{1060.0f, 1110.0f}, {1076.0f, 1110.0f}};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
VNMKCONTENT_POINT SiteCentre(const char* name) { return vnMKCONTENT_SitePlace(kCourse, kSites, name); }

void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_SiteGrid(kCourse, kSites);
  for (const Hole& h : kHoles) {
    const int32_t id = static_cast<int32_t>(net.nodes.size()) + 1000;
    net.nodes.push_back({.id = id, .flags = VNMKCONTENT_NODE_HOLE, .x = h.fX, .y = h.fY,
                         .z = Height(h.fX, h.fY), .radius = 3, .bValue = 0, .name = h.pszName,
                         .features = {}});
  }
  c->network = net;
}

void AddHoles(VNMKCONTENT_CONTENT* c) {
  for (const Hole& h : kHoles) {
    VNWRITE_BUGHOLEFILE file;
    file.comments = {"a hole the fort mission wakes by its wave"};
    file.passive = {{0, 30000}};
    file.bugTypes = {{"warrior", 100}};
    file.wave = h.nWave;
    file.centreBugs = 1;
    file.totalBugs = 2;
    c->holes.push_back({h.pszName, file});
  }
}

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kHuman = 1, kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const auto& at : kWalls)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_PE_FORTWALL, kHuman, at[0], at[1], {0.0f, 1.0f, 0.0f}));
  const SPW_VECTOR& chariot = VNMKCONTENT_FORT_CHARIOT;
  file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_CHARIOT, kComputer, chariot.x, chariot.y, {1.0f, 0.0f, 0.0f}));
  c->placements = file;
}

// The pod by the landing and the fort's door at "D".
VNWRITE_SSE Initialize() {
  const VNMKCONTENT_POINT pod{VNMKCONTENT_FORT_LANDING.x + 12.0f, VNMKCONTENT_FORT_LANDING.y,
                       Height(VNMKCONTENT_FORT_LANDING.x + 12.0f, VNMKCONTENT_FORT_LANDING.y)};
  return {"c1m6initialize", 1 * kSecond,
          {Component("PodDoor_A", {At(0, pod)}, {When(0, {Task("SSC1M6INIT", "Doors")})}),
           Component("FortDoor_A", {At(0, SiteCentre("D"))})}};
}

// The trooper who first entered the fort on stage.
VNWRITE_SSE FortScene() {
  return {"c1m6s3", 2 * kSecond,
          {Component("Troop01", {At(0, SiteCentre("SS3"))},
                     {When(0, {Task("SSC1M6SS3", "Stage")})})}};
}

// The colonel comes out beside "SS4" and speaks.
VNWRITE_SSE ColonelScene() {
  const VNMKCONTENT_POINT at = SiteCentre("SS4");
  const VNMKCONTENT_POINT colonel{at.x + 6.0f, at.y, at.z};
  return {"c1m6s4", 3 * kSecond,
          {Component("Troop01", {At(0, at)}, {When(0, {Task("SSC1M6SS4", "Colonel")})}),
           Component("Col Tobrin", {At(0, colonel)},
                     {When(1, {Send("Colonel", "TobrinSpeak")})})}};
}

// The drop ship's pad; the retrieval boat comes down beside the zone, clear of the soldiers' way
// in.
VNMKCONTENT_POINT Pad() {
  const SPW_VECTOR& l = VNMKCONTENT_FORT_LANDING;
  return {l.x, l.y, Height(l.x, l.y)};
}
VNMKCONTENT_POINT BoatSpot() {
  const VNMKCONTENT_POINT zone = SiteCentre("RZone");
  const float x = zone.x + 2.0f * kCourse.cell;
  return {x, zone.y, Height(x, zone.y)};
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  for (const VNWRITE_SSE& sse :
       {Initialize(), vnMKCONTENT_DropShipSequence("c1m6sDROP", Pad(), true), FortScene(), ColonelScene(),
        vnMKCONTENT_BoatInSequence("c1m6RET_IN", BoatSpot()),
        vnMKCONTENT_BoatOutSequence("c1m6RET_OUT", BoatSpot())})
    c->sequences.push_back({std::string("EXPORT/SSE/") + kMission + "/" + sse.name + ".SSE", sse});
}

// The demo platoon, no specialists; the first squad's second soldier carries a capture gun.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  constexpr size_t kWeapon = 3;
  constexpr size_t kCatcher = VNPLATOON_FIRST_FIELDED + 1;
  VNWRITE_PLATOON platoon = vnMKCONTENT_CampaignPlatoon("Sand Wall", "C1M6");
  if (auto& soldier = platoon.units[kCatcher]) {
    soldier->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0";
    soldier->types[kWeapon + 1] = "VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0";  // "W" swaps the two
  }
  c->platoon = platoon;
}

void AddInterface(VNMKCONTENT_CONTENT* c) {
  c->face.emplace();
  c->face->bugs = {"VN_UNIT_TYPE_BUG_CHARIOT", "VN_UNIT_TYPE_BUG_WARRIOR"};
}

// After 689 the states' lines (5, 6, 10, 13 and 17 show theirs); 691 at the start, 697 on
// the way to the fort.
constexpr VNMKCONTENT_LINE kLines[] = {
    {691, "Reach the first waypoint"},
    {695, "Capture a chariot bug"},
    {696, "Chariot captured: make for the fort"},
    {697, "Make for the fort"},
    {700, "Hold the fort and find the colonel"},
    {703, "Bring the colonel into the fort"},
    {707, "Clear the retrieval zone for the boat"},
    {897, "Colonel: About time you got here, trooper."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M6{
    .code = "C1M6", .ground = {.cell = VNMKCONTENT_FORT_CELL},
    .parts = {AddInterface, AddNetwork, AddHoles, AddPlacements, AddSequences, AddPlatoon},
    .text = {{{
        {"Capture a chariot bug if you can.", "Bring the colonel into the fort."},
        {"A colonel holds out by the old fort.", "",
         "Take the fort and hold it until the boat comes."},
        {"The colonel is safe."},
        {"An old fort, and a colonel holding out beside it."},
        {"1400 hours"}
    }}},
    .lines = kLines};
