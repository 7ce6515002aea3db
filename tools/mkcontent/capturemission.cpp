// C1M1C's script content: regions, placements, the boat's prop and sequence, lines, text and a
// platoon, from the script's names.
#include "tools/mkcontent/capturemission.h"

#include "missions/control/sequences/sequences.h"
#include "platform/trace.h"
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
constexpr char kLanguage[] = "eng";
constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit
constexpr int32_t kSecond = 4800;     // sequence ticks
constexpr float kRegion = 8.0f;       // the demo grid's region side
constexpr uint32_t kHuman = 1, kComputer = 2;
constexpr char kKasdenFile[] = "missions/C1M1C/kasden.txt";
constexpr char kRetBoat[] = "retBoat";
constexpr float kBoatEast = 16.0f;  // the boat stands beside the zone, clear of the way in
constexpr float kBoatSeconds = 6.0f;

// Every height in this file comes from here, so the units, the boat prop and the boat's path all
// start from the same terrain surface.
float Ground(float x, float y) { return vnMODELS_TerrainHeight(x, y); }

// The centre of a region of the demo grid.
VNWRITE_BSTARNODE* Region(VNWRITE_BSTARNET* net, int32_t col, int32_t row) {
  // Nodes are stored row by row, VNMKCONTENT_DEMO_GRID_REGIONS to a row. An index past the net's
  // end gives nullptr, which vnMKCONTENT_NameCaptureAreas skips.
  const size_t k = static_cast<size_t>(row * VNMKCONTENT_DEMO_GRID_REGIONS + col);
  return k < net->nodes.size() ? &net->nodes[k] : nullptr;
}
void AreaCentre(const char* name, float* x, float* y) {
  // The grid is centred on the terrain pad. Its west edge lies half the grid's width (regions × 8
  // / 2) west of the pad's x, and its south edge lies the same distance south.
  const float west = vnMODELS_TERRAIN_PAD_X - VNMKCONTENT_DEMO_GRID_REGIONS * kRegion / 2;
  const float south = vnMODELS_TERRAIN_PAD_Y - VNMKCONTENT_DEMO_GRID_REGIONS * kRegion / 2;
  // A name that matches no area leaves *x and *y unchanged, so callers set them to 0 first. If a
  // name repeats, the last match wins. For example, col 2 gives west + 2.5 × 8 = west + 20.
  for (const VNMKCONTENT_CAPTURE_AREA& a : VNMKCONTENT_CAPTURE_AREAS)
    if (std::string(a.name) == name) {
      *x = west + (static_cast<float>(a.col) + 0.5f) * kRegion;
      *y = south + (static_cast<float>(a.row) + 0.5f) * kRegion;
    }
}

VNWRITE_SSE_POSKEY At(float seconds, float x, float y, float z) {
  // Seconds become sequence ticks and places become hundredths. For example, At(2, 1.5, …) gives
  // tick 9600 and x 150.
  return {static_cast<int32_t>(seconds * kSecond), {}, {}, {x * kFileUnits, y * kFileUnits,
                                                             z * kFileUnits}};
}
VNWRITE_SSE_COMMAND Send(const char* task, const char* message) {
  return {SSCOMMAND_SENDMESSAGE, {task, message, ""}};
}
VNWRITE_SSE_CMDKEY When(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands) {
  return {static_cast<int32_t>(seconds * kSecond), std::move(commands)};
}

// The boat by the zone closes its door and lifts off east.
VNWRITE_SSE Retrieval() {
  float x = 0, y = 0;
  AreaCentre("RZone", &x, &y);
  x += kBoatEast;
  const float z = Ground(x, y) + 2.0f;
  VNWRITE_SSE_COMPONENT boat;
  boat.name = "Boat";
  // The boat starts 2 above the ground and has risen a further 8 at 2 s. At 6 s it is 80 east of
  // its start and 60 above its starting height.
  boat.positions = {At(0, x, y, z), At(2, x, y, z + 8.0f), At(kBoatSeconds, x + 80.0f, y, z + 60.0f)};
  // Commands go to the task "RetBoat" in two groups, at 0 s and at 1 s. The first group passes
  // through vnMKCONTENT_RetrievalBoatStart before it is keyed.
  boat.commands = {
      When(0, vnMKCONTENT_RetrievalBoatStart(
                  {Send("RetBoat", "DoorClose"), Send("RetBoat", "StartBottomThrusters")})),
      When(1, {Send("RetBoat", "GearUp"), Send("RetBoat", "Fly"),
               Send("RetBoat", "StartBackThrusters")})};
  // The sequence lasts kBoatSeconds, which is 6 × 4800 = 28800 ticks. That is the tick of the last
  // position key.
  return {"C1M1C_ret", static_cast<int32_t>(kBoatSeconds * kSecond), {boat}};
}

VNWRITE_PLACEDUNIT Placed(int32_t type, uint32_t player, float x, float y, const char* file) {
  // Each unit stands on the terrain at its x, y and faces along +x. Its type is written by the
  // name the unit manager gives that type.
  return {vnUNITMAN_GetTypeInfo(type)->pszName, player, {x, y, Ground(x, y)}, {1.0f, 0.0f, 0.0f},
          file};
}

bool WriteBlock(const std::string& root, const char* path, const VNWRITE_PLACEBLOCK& block) {
  std::string text;
  // The block's text is built in memory first. If that step fails, no file is written.
  return vnWRITE_PlacementBlockText(block, &text) &&
         vnWRITE_WholeFile("vnMKCONTENT_CaptureMission", root + "/" + path, text.data(), text.size());
}

// The instructor stands by the line-up; the psycho workers wait far from it.
bool WritePlacements(const std::string& root) {
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  file.units.push_back(Placed(VN_UNIT_TYPE_TERRAN_ZR_0, kHuman, VNMKCONTENT_CAPTURE_KASDEN[0],
                              VNMKCONTENT_CAPTURE_KASDEN[1], kKasdenFile));
  for (const auto& at : VNMKCONTENT_CAPTURE_WORKERS)
    file.units.push_back(Placed(VN_UNIT_TYPE_BUG_PSYCHO_WORKER, kComputer, at[0], at[1], ""));
  // The block at kKasdenFile is written before the placement file, whose instructor entry names
  // that file. The && stops at the first failure, so if the block fails, no placement file is
  // written.
  return WriteBlock(root, kKasdenFile, {"kasden", {{"Label", "Kasden"}}}) &&
         vnWRITE_PlacementFile(root, kMission, file);
}

bool WriteText(const std::string& root) {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Capture a bug and have it picked up.", "Kill the psycho workers.",
                  "Destroy the bug hole."},
                 {"Live bugs on the range today.", "",
                  "A trooper a bug touches is out until another walks up to his tag."},
                 {"Capture exercise passed."},
                 {"Do not let the bugs touch you, cadet."},
                 {"0900 hours"}}};
  VNWRITE_INTERFACEFILE face;
  // The interface file lists this mission's bugs by their unit type names, the hopper first.
  face.bugs = {vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_HOPPER)->pszName,
               vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PSYCHO_WORKER)->pszName};
  return vnWRITE_MissionTextFile(root, kMission, kLanguage, t) &&
         vnWRITE_InterfaceFile(root, kMission, face);
}

// The demo platoon; the gunners take up their capture guns first, their rifles after; a sergeant
// carries a second grenade launcher.
bool WritePlatoon(const std::string& root) {
  // These are indices into a soldier's types: 3 is replaced by the capture gun, and 4 receives
  // what 3 held.
  constexpr size_t kWeapon = 3, kSecondWeapon = 4;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Capture Drill";
  platoon.currentLevel = kMission;
  for (int slot : VNMKCONTENT_CAPTURE_GUNNERS)
    if (auto& soldier = platoon.units[static_cast<size_t>(slot)]) {
      // The rifle is copied to the second weapon before the capture gun overwrites the first. In
      // the other order, the rifle would be lost.
      soldier->types[kSecondWeapon] = soldier->types[kWeapon];
      soldier->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0";
    }
  // The grenade launcher replaces this soldier's first weapon outright; nothing is moved to the
  // second.
  if (auto& sergeant = platoon.units[static_cast<size_t>(VNMKCONTENT_CAPTURE_GRENADIER)])
    sergeant->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_GRENADE_0";
  return vnMKCONTENT_WriteMissionPlatoon(root, platoon);
}

}  // namespace

void vnMKCONTENT_NameCaptureAreas(VNWRITE_BSTARNET* net) {
  for (const VNMKCONTENT_CAPTURE_AREA& a : VNMKCONTENT_CAPTURE_AREAS) {
    // An area whose region lies beyond the net is passed over without a message.
    VNWRITE_BSTARNODE* n = Region(net, a.col, a.row);
    if (!n) continue;
    n->name = a.name;
    // The trigger flag is only ever added here, never cleared, so flags the node already had are
    // kept.
    if (a.trigger) n->flags |= VNMOVER_REGION_TRIGGER;
  }
}

vnFEATURE_SET vnMKCONTENT_CaptureProps(const std::string& terrainFolder) {
  vnFEATURE_SET set;
  vnMODEL_MATERIAL rock;
  rock.name = "rock";
  rock.textures.push_back({1, terrainFolder + "/textures/rock.ppm"});
  set.materials.push_back(rock);
  float x = 0, y = 0;
  AreaCentre("RZone", &x, &y);
  // This x, y matches the start of the boat's flight in Retrieval, so the prop stands where the
  // sequence begins. The height here is the bare ground, in file units.
  x += kBoatEast;
  vnFEATURE_GROUP group{vnMODELS_FeatureRock(kRetBoat, 120, 43, 0), {}};
  vnFEATURE_INSTANCE inst;
  inst.name = kRetBoat;
  vnFEATURE_Place(inst, x * kFileUnits, y * kFileUnits, Ground(x, y) * kFileUnits);
  group.instances.push_back(inst);
  set.groups.push_back(group);
  return set;
}

void vnMKCONTENT_CaptureLines(std::map<int, std::string>* lines) {
  (*lines)[633] = "Capture a bug with the capture gun";
  (*lines)[634] = "Bug captured: call the capture ship to pick it up (Alt+R)";
  (*lines)[635] = "Specimen aboard: kill the psycho workers and destroy the bug hole";
  (*lines)[636] = "Every psycho worker is dead: walk into the retrieval zone";
  (*lines)[642] = "The cadet was touched by a bug.";
  (*lines)[688] = "Nobody is left who can capture a bug.";
}

bool vnMKCONTENT_CaptureMission(const std::string& root) {
  // The sequence, placements, text and platoon are written in that order. The && stops at the
  // first failure, so later files are not written, and a single trace names the mission.
  const bool ok = vnMKCONTENT_WriteSequence(root, std::string("EXPORT/SSE/") + kMission +
                                                      "/C1M1C_ret.SSE", Retrieval()) &&
                  WritePlacements(root) && WriteText(root) && WritePlatoon(root);
  if (!ok) PLAT_Trace("vnMKCONTENT_CaptureMission: %s could not be written\n", kMission);
  return ok;
}
