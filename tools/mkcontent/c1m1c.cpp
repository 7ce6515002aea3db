// C1M1C's script content: regions, placements, the boat's prop and sequence, lines, text and a
// platoon, from the script's names.
#include "tools/mkcontent/c1m1c.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"

#include "missions/control/sequences/sequences.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/features.h"
#include "tools/models/terrain.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kMission[] = "C1M1C";
constexpr float kRegion = 8.0f;       // the demo grid's region side
constexpr uint32_t kHuman = 1, kComputer = 2;
constexpr char kKasdenFile[] = "kasden.txt";
constexpr char kRetBoat[] = "retBoat";
constexpr float kBoatEast = 16.0f;  // the boat stands beside the zone, clear of the way in
constexpr float kBoatSeconds = 6.0f;

float Ground(float x, float y) { return vnMODELS_TerrainHeight(x, y); }

// The centre of a region of the demo grid.
VNWRITE_BSTARNODE* Region(VNWRITE_BSTARNET* net, int32_t col, int32_t row) {
  const size_t k = static_cast<size_t>(row * VNMKCONTENT_DEMO_GRID_REGIONS + col);
  return k < net->nodes.size() ? &net->nodes[k] : nullptr;
}
void AreaCentre(const char* name, float* x, float* y) {
  const float west = vnMODELS_TERRAIN_PAD_X - VNMKCONTENT_DEMO_GRID_REGIONS * kRegion / 2;
  const float south = vnMODELS_TERRAIN_PAD_Y - VNMKCONTENT_DEMO_GRID_REGIONS * kRegion / 2;
  for (const VNMKCONTENT_CAPTURE_AREA& a : VNMKCONTENT_CAPTURE_AREAS)
    if (std::string(a.name) == name) {
      *x = west + (static_cast<float>(a.col) + 0.5f) * kRegion;
      *y = south + (static_cast<float>(a.row) + 0.5f) * kRegion;
    }
}

// The boat by the zone closes its door and lifts off east.
VNWRITE_SSE Retrieval() {
  float x = 0, y = 0;
  AreaCentre("RZone", &x, &y);
  x += kBoatEast;
  const float z = Ground(x, y) + 2.0f;
  const VNWRITE_SSE_COMPONENT boat = vnsse::Component(
      "Boat", {vnsse::At(0, {x, y, z}), vnsse::At(2, {x, y, z + 8.0f}),
               vnsse::At(kBoatSeconds, {x + 80.0f, y, z + 60.0f})},
      vnMKCONTENT_RetrievalBoatOutKeys());
  return {"C1M1C_ret", vnMKCONTENT_Ticks(kBoatSeconds), {boat}};
}

VNWRITE_PLACEDUNIT Placed(int32_t type, uint32_t player, float x, float y, const std::string& file) {
  return vnMKCONTENT_PlacedUnit(type, player, x, y, {1.0f, 0.0f, 0.0f}, file);
}

// The instructor stands by the line-up; the psycho workers wait far from it.
void AddPlacements(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  c->commandFiles.push_back({kKasdenFile, {"kasden", {{"Label", "Kasden"}}}});
  file.units.push_back(Placed(VN_UNIT_TYPE_TERRAN_ZR_0, kHuman, VNMKCONTENT_CAPTURE_KASDEN[0],
                              VNMKCONTENT_CAPTURE_KASDEN[1], vnMKCONTENT_CommandPath(kMission, kKasdenFile)));
  for (const auto& at : VNMKCONTENT_CAPTURE_WORKERS)
    file.units.push_back(Placed(VN_UNIT_TYPE_BUG_PSYCHO_WORKER, kComputer, at[0], at[1], ""));
  c->placements = file;
}

// The demo platoon; the gunners take up their capture guns first, their rifles after; a sergeant
// carries a second grenade launcher.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  constexpr size_t kWeapon = 3, kSecondWeapon = 4;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Capture Drill";
  for (int slot : VNMKCONTENT_CAPTURE_GUNNERS)
    if (auto& soldier = platoon.units[static_cast<size_t>(slot)]) {
      soldier->types[kSecondWeapon] = soldier->types[kWeapon];
      soldier->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0";
    }
  if (auto& sergeant = platoon.units[static_cast<size_t>(VNMKCONTENT_CAPTURE_GRENADIER)])
    sergeant->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_GRENADE_0";
  c->platoon = platoon;
}

// The hopper holes' ground, the first mission's, and the save slot of its free play.

// Neither hole's node has a direction node: both are hopper holes.
VNWRITE_BSTARNET Network() {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  auto add = [&](const char* name, float dx, float dy) { vnMKCONTENT_AddHoleNode(&net, name, dx, dy); };
  add(VNMKCONTENT_HOPPER_HOLE, VNMKCONTENT_HOPPER_HOLE_DX, VNMKCONTENT_HOPPER_HOLE_DY);
  add(VNMKCONTENT_BURST_HOLE, VNMKCONTENT_BURST_HOLE_DX, VNMKCONTENT_BURST_HOLE_DY);
  vnMKCONTENT_NameCaptureAreas(&net);
  return net;
}

// The open hole: three hoppers about it, one more every 3 s (2 s once alerted, with one in
// reserve), while its stock of eight lasts.
VNMKCONTENT_HOLE OpenHole() {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the hopper hole north-east of the landing area, open from the start"};
  hole.passive = {{0, 3000}};
  hole.alert = {{1, 2000}};
  hole.bugTypes = {{"hopper", 100}};
  hole.wave = 3;
  hole.centreBugs = 3;
  hole.totalBugs = 8;
  hole.erupted = true;
  return {VNMKCONTENT_HOPPER_HOLE, hole};
}

// The buried hole: a zone for 20 and 4 in reserve, all of which its burst would send at once;
// the mission's cap holds it back to 20, the rest come on its timer once it is open.
VNMKCONTENT_HOLE BurstHole() {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the hopper hole north-west of the landing area, erupts when soldiers land"};
  hole.passive = {{4, 2000}};
  hole.bugTypes = {{"hopper", 100}};
  hole.wave = 4;
  hole.centreBugs = 20;
  hole.totalBugs = 24;
  return {VNMKCONTENT_BURST_HOLE, hole};
}

// The demo platoon, saved on its way into the hopper mission. The third squad's sergeant carries
// a chain cannon beside his rifle, which is his suit's own: swapping weapons takes it up.
VNMKCONTENT_SLOT SaveSlot() {
  constexpr size_t kCannonSlot = 48;
  constexpr size_t kSecondWeapon = 4;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Hopper Hole";
  platoon.currentLevel = VNMKCONTENT_HOPPER_MISSION;
  if (auto& sergeant = platoon.units[kCannonSlot])
    sergeant->types[kSecondWeapon] = "VN_UNIT_TYPE_WEAPON_CHAINCANNON_0";
  return {VNMKCONTENT_HOPPER_SLOT, platoon};
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  c.face->bugs = {vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_HOPPER)->pszName,
                  vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PSYCHO_WORKER)->pszName};
  c.network = Network();
  c.holes = {OpenHole(), BurstHole()};
  c.sequences = {{std::string("EXPORT/SSE/") + kMission + "/C1M1C_ret.SSE", Retrieval()}};
  AddPlacements(&c);
  AddPlatoon(&c);
  c.slots = {SaveSlot()};
  return c;
}

// The lines its script shows, by number in the locale table; 688 is C1M5's failure too.
constexpr VNMKCONTENT_LINE kLines[] = {
    {633, "Capture a bug with the capture gun"},
    {634, "Bug captured: call the capture ship to pick it up (Alt+R)"},
    {635, "Specimen aboard: kill the psycho workers and destroy the bug hole"},
    {636, "Every psycho worker is dead: walk into the retrieval zone"},
    {642, "The cadet was touched by a bug."},
    {688, "Nobody is left who can capture a bug."},
};

}  // namespace

void vnMKCONTENT_NameCaptureAreas(VNWRITE_BSTARNET* net) {
  for (const VNMKCONTENT_CAPTURE_AREA& a : VNMKCONTENT_CAPTURE_AREAS) {
    VNWRITE_BSTARNODE* n = Region(net, a.col, a.row);
    if (!n) continue;
    n->name = a.name;
    if (a.trigger) n->flags |= VNMOVER_REGION_TRIGGER;
  }
}

vnFEATURE_SET vnMKCONTENT_CaptureProps(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  float x = 0, y = 0;
  AreaCentre("RZone", &x, &y);
  x += kBoatEast;
  vnMKCONTENT_AddRockProp(&set, kRetBoat, kRetBoat, x, y, 120, 43);
  return set;
}

// Its ground is the capture exercise's props on the first mission's.
vnFEATURE_SET Props(const std::string& terrainFolder) { return vnMKCONTENT_CaptureProps(terrainFolder); }

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M1C{
    .code = "C1M1C", .ground = {.props = Props}, .content = Content,
    .text = {{{
        {"Capture a bug and have it picked up.", "Kill the psycho workers.",
         "Destroy the bug hole."},
        {"Live bugs on the range today.", "",
         "A trooper a bug touches is out until another walks up to his tag."},
        {"Capture exercise passed."},
        {"Do not let the bugs touch you, cadet."},
        {"0900 hours"}
    }}},
    .lines = kLines};
