/*
 * Writes mission C2M3's content in this order: the terrain with the dome's rock prop, a region
 * grid whose named cells are the script's trigger regions, the player placements, seven sequences,
 * text and interface files, and the platoon. The kSites table feeds both the network's names and
 * the sequences' positions through Centre and SiteCentre, so moving a site moves both. Every step
 * returns a flag, and the chain stops at the first failure.
 */
#include "tools/mkcontent/domemission.h"

#include "platform/trace.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/features.h"
#include "tools/models/models.h"
#include "tools/models/terrain.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/feature_writer.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/ssdef.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"

namespace {

// Names the level for every writer, but the sequence file names and folder spell "c2m3" out, so
// changing this does not move them.
constexpr char kMission[] = "C2M3";
constexpr char kLanguage[] = "eng";

// The grid of regions: 18 columns and 11 rows of 16 units from (496, 428); the cell (3, 3) holds
// the point beyond the second gate where the script sends Dravik, (551.9, 483.5).
constexpr float kCell = 16.0f;
// Centre(0, 0) is (504, 436), half a cell in from this corner.
constexpr float kOriginX = 496.0f, kOriginY = 428.0f;
// 198 cells. A site's node index is row * kCols + col, so every site must keep col < 18 and row <
// 11; RZone already uses the last column.
constexpr int32_t kCols = 18, kRows = 11;

// The script's names and the regions that bear them (column, row).
struct Site {
  const char* pszName;
  int32_t nCol, nRow;
};
// "D" appears twice. The network names both cells, but SiteCentre("D") returns only the first, (9,
// 4).
constexpr Site kSites[] = {
    {"SS1b", 5, 8},  {"SS1c", 4, 8},  {"SS2", 6, 6},   {"SS3", 6, 4},
    // The power station: through its door "D" to "SS4A", back out to "SS4B".
    {"SS4", 8, 4},   {"D", 9, 4},     {"SS4A", 10, 4}, {"SS4B", 8, 5},
    {"SS5", 5, 1},   {"SS6", 7, 1},
    // The second gate: "SS7", its door "D", beyond it "SS7B"; "SS7A" and "SS7C" on the way back.
    {"SS7", 5, 3},   {"D", 4, 3},     {"SS7B", 3, 3},  {"SS7A", 3, 4},  {"SS7C", 5, 4},
    {"DGATE1", 0, 0}, {"DGATE2", 11, 0},
    // East of the power station, beyond the reach of the depot's blasts.
    {"RZone", 17, 4}};

// The depot's dome item, at the first explosion's point.
constexpr char kShieldItem[] = "c2m3Shield";
// World units. Props scales them by kFileUnits, so the prop sits at (55100, 50300) in the file.
constexpr float kShieldX = 551.0f, kShieldY = 503.0f;

constexpr float kFileUnits = 100.0f;
constexpr int32_t kSecond = 4800;

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
// Centre(3, 3) = (496 + 3.5 * 16, 428 + 3.5 * 16) = (552, 484), with z sampled from the terrain
// there.
SPW_VECTOR Centre(int32_t col, int32_t row) {
  const float x = kOriginX + (static_cast<float>(col) + 0.5f) * kCell;
  const float y = kOriginY + (static_cast<float>(row) + 0.5f) * kCell;
  return {x, y, Height(x, y)};
}
// Linear search that returns the first match. A name missing from the table gives a
// value-initialised vector, and nothing reports it.
SPW_VECTOR SiteCentre(const char* name) {
  for (const Site& s : kSites)
    if (std::string(s.pszName) == name) return Centre(s.nCol, s.nRow);
  return {};
}

// Each node is shifted by the origin before its height is sampled, so z belongs to the shifted
// point. Example: SS7B at (3, 3) names node 3 * 18 + 3 = 57 and flags it as a region trigger.
bool WriteNetwork(const std::string& root) {
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(kCols, kRows, kCell, 0.0f);
  for (VNWRITE_BSTARNODE& n : net.nodes) {
    n.x += kOriginX;
    n.y += kOriginY;
    n.z = Height(n.x, n.y);
  }
  for (const Site& s : kSites) {
    VNWRITE_BSTARNODE& n = net.nodes[static_cast<size_t>(s.nRow * kCols + s.nCol)];
    n.name = s.pszName;
    n.flags |= VNMOVER_REGION_TRIGGER;
  }
  return vnWRITE_BstarNetwork(root, kMission, net);
}

bool WritePlacements(const std::string& root) {
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", 1, 1}, {"Computer", 2, 0}};
  return vnWRITE_PlacementFile(root, kMission, file);
}

// The texture path is relative to the terrain folder, not to root. The only group is a rock class
// named after the shield item, with one instance at the shield point, grounded on the terrain.
vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set;
  vnMODEL_MATERIAL rock;
  rock.name = "rock";
  rock.textures.push_back({1, terrainFolder + "/textures/rock.ppm"});
  set.materials.push_back(rock);
  vnFEATURE_GROUP group{vnMODELS_FeatureRock(kShieldItem, 120, 53, 0), {}};
  vnFEATURE_INSTANCE inst;
  inst.name = kShieldItem;
  vnFEATURE_Place(inst, kShieldX * kFileUnits, kShieldY * kFileUnits,
                  Height(kShieldX, kShieldY) * kFileUnits);
  group.instances.push_back(inst);
  set.groups.push_back(group);
  return set;
}

// Sequences: positions in file units, times in ticks.
VNWRITE_SSE_POSKEY At(float seconds, const SPW_VECTOR& p, float lift = 0.0f) {
  return {static_cast<int32_t>(seconds * kSecond), {}, {},
          {p.x * kFileUnits, p.y * kFileUnits, (p.z + lift) * kFileUnits}};
}
VNWRITE_SSE_COMMAND Create(const char* type, const char* name) {
  return {SSCOMMAND_CREATETASK, {type, name, ""}};
}
VNWRITE_SSE_COMMAND Send(const char* task, const char* message) {
  return {SSCOMMAND_SENDMESSAGE, {task, message, ""}};
}
VNWRITE_SSE_CMDKEY When(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands) {
  return {static_cast<int32_t>(seconds * kSecond), std::move(commands)};
}
VNWRITE_SSE_COMPONENT Component(const char* name, std::vector<VNWRITE_SSE_POSKEY> positions,
                                std::vector<VNWRITE_SSE_CMDKEY> commands = {}) {
  VNWRITE_SSE_COMPONENT c;
  c.name = name;
  c.positions = std::move(positions);
  c.commands = std::move(commands);
  return c;
}

// The four doors where the script's areas want them: the power station's between "SS4" and its
// "D", the second gate's between "SS7" and its "D".
VNWRITE_SSE Initialise() {
  const SPW_VECTOR power = SiteCentre("SS4"), gate = SiteCentre("SS7");
  const SPW_VECTOR a = Centre(0, 10), b = Centre(1, 10);
  return {"c2m3_initialise", kSecond,
          {Component("Doors", {At(0, a)}, {When(0, {Create("SSC2M3INIT", "Init")})}),
           Component("GenericDoor_1", {At(0, a)}),
           Component("GenericDoor_2", {At(0, {gate.x - 0.5f * kCell, gate.y, gate.z})}),
           Component("GenericDoor_3", {At(0, b)}),
           Component("PowerStationDoor_1", {At(0, {power.x + 0.5f * kCell, power.y, power.z})})}};
}

VNWRITE_SSE DropShip() {
  const SPW_VECTOR pad{VNMKCONTENT_DOME_LANDING.x, VNMKCONTENT_DOME_LANDING.y,
                       Height(VNMKCONTENT_DOME_LANDING.x, VNMKCONTENT_DOME_LANDING.y)};
  // The approach starts 80 units along y from the pad at the pad's ground height. The keys then
  // lift it 40 units.
  const SPW_VECTOR far{pad.x, pad.y + 80.0f, pad.z};
  return {"c2m3_DropShip", 8 * kSecond,
          {Component("Ship", {At(0, far, 40.0f), At(3, pad, 6.0f), At(8, pad, 6.0f)},
                     {When(0, {Create("SSDropShip", "DropShip"), {SSCOMMAND_BINDDOBJ, {"DropShip"}},
                               Send("DropShip", "StartBottomThrusters"),
                               Send("DropShip", "StartBackThrusters"),
                               Send("DropShip", "DropShipFly")}),
                      When(3, {Send("DropShip", "StopBackThrusters"),
                               Send("DropShip", "DropShipGearDown")}),
                      When(4, {Send("DropShip", "StopBottomThrusters"),
                               Send("DropShip", "DropShipDoorOpen")}),
                      When(6, {Send("DropShip", "DropShipDoorClose")})})}};
}

// A short still scene at an area.
VNWRITE_SSE Scene(const char* name, const char* area) {
  // One second, one position key and no commands.
  return {name, kSecond, {Component("Scene", {At(0, SiteCentre(area))})}};
}

// The boat comes down beside the zone and opens its door; later it leaves.
SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = SiteCentre("RZone");
  const float x = zone.x + 2.0f * kCell;
  return {x, zone.y, Height(x, zone.y)};
}

VNWRITE_SSE RetrievalIn() {
  const SPW_VECTOR at = BoatSpot();
  // 60 units along y from the landing spot, at the spot's ground height.
  const SPW_VECTOR from{at.x, at.y + 60.0f, at.z};
  return {"c2m3_RetIN", 6 * kSecond,
          {Component("Boat", {At(0, from, 40.0f), At(4, at, 2.0f), At(6, at, 2.0f)},
                     {When(0, {Create("SSRetrievalBoat", "RetBoat"),
                               {SSCOMMAND_BINDDOBJ, {"RetBoat"}},
                               Send("RetBoat", "StartBottomThrusters"),
                               Send("RetBoat", "StartBackThrusters"), Send("RetBoat", "Fly")}),
                      When(3, {Send("RetBoat", "StopBackThrusters"), Send("RetBoat", "GearDown")}),
                      When(4, {Send("RetBoat", "Land")}),
                      When(5, {Send("RetBoat", "StopBottomThrusters"),
                               Send("RetBoat", "DoorOpen")})})}};
}

VNWRITE_SSE RetrievalOut() {
  const SPW_VECTOR at = BoatSpot();
  // The boat leaves 80 units along x and reaches 60 units of lift there at 6 s.
  const SPW_VECTOR to{at.x + 80.0f, at.y, at.z};
  return {"c2m3_RetOUT", 6 * kSecond,
          {Component("Boat", {At(0, at, 2.0f), At(2, at, 10.0f), At(6, to, 60.0f)},
                     {When(0, {Create("SSRetrievalBoat", "RetBoat"),
                               {SSCOMMAND_BINDDOBJ, {"RetBoat"}}, Send("RetBoat", "DoorClose"),
                               Send("RetBoat", "StartBottomThrusters")}),
                      When(1, {Send("RetBoat", "GearUp"), Send("RetBoat", "Fly"),
                               Send("RetBoat", "StartBackThrusters")})})}};
}

bool WriteSequences(const std::string& root) {
  bool ok = true;
  // All seven sequences are built before any is written. Once a write fails, the && skips every
  // later write.
  for (const VNWRITE_SSE& sse : {Initialise(), DropShip(), Scene("c2m3_SS2", "SS2"),
                                 Scene("c2m3_SS4", "SS4"), Scene("c2m3_SS5", "SS5"),
                                 RetrievalIn(), RetrievalOut()})
    ok = ok && vnMKCONTENT_WriteSequence(root, "EXPORT/SSE/c2m3/" + sse.name + ".SSE", sse);
  return ok;
}

bool WriteText(const std::string& root) {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Switch the power on.", "Send a volunteer to the shield button."},
                 {"A shield dome covers the enemy's depot.", "",
                  "Bring it down and get out before the depot goes."},
                 {"The depot is gone."},
                 {"The dome holds."},
                 {"0600 hours"}}};
  // Written default-constructed, with no fields set.
  VNWRITE_INTERFACEFILE face;
  return vnWRITE_MissionTextFile(root, kMission, kLanguage, t) &&
         vnWRITE_InterfaceFile(root, kMission, face);
}

bool WritePlatoon(const std::string& root) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Shield Dome";
  platoon.currentLevel = kMission;
  // The campaign's missions take no specialists along.
  for (size_t slot = VNPLATOON_FIRST_SPECIALIST; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  return vnMKCONTENT_WriteMissionPlatoon(root, platoon);
}

}  // namespace

std::vector<vnMODEL> vnMKCONTENT_DomeObjects() {
  vnMODEL dome = vnMODELS_Sphere();
  dome.name = "c2m3shield";
  return {dome};
}

// The map must be non-null. Only these nine keys are set, overwriting any earlier text under them;
// every other key, 748 and 752 to 757 among them, keeps whatever the map held.
void vnMKCONTENT_DomeLines(std::map<int, std::string>* lines) {
  (*lines)[745] = "Find the central base";
  (*lines)[746] = "Find the collection depot";
  (*lines)[747] = "Find the power station";
  (*lines)[749] = "The power is on: send a volunteer to the shield controls";
  (*lines)[750] = "Take the volunteer to the shield button";
  (*lines)[751] = "Get Dravik through the second gate";
  (*lines)[758] = "Hold until Dravik is done";
  (*lines)[759] = "The depot is set to blow: get to the retrieval zone";
  (*lines)[793] = "Dravik has fallen.";
}

bool vnMKCONTENT_DomeMission(const std::string& root) {
  // The folder is given without root, matching the texture path Props builds.
  const vnFEATURE_SET props = Props(std::string("EXPORT/Terrain/") + kMission);
  // The terrain goes first with the props passed in. The rest follow in order, and the first
  // failure skips the remaining writers.
  const bool ok =
      vnMKCONTENT_MissionTerrain(root, kMission, false, VNMKCONTENT_DOME_CELL, &props) &&
      WriteNetwork(root) && WritePlacements(root) && WriteSequences(root) && WriteText(root) &&
      WritePlatoon(root);
  // One trace line for the whole mission, not for each file.
  if (!ok) PLAT_Trace("vnMKCONTENT_DomeMission: %s could not be written\n", kMission);
  return ok;
}
