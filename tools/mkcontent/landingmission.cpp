// C1M2's script content: regions, props, sequences, lines and a platoon, from the script's names.
#include "tools/mkcontent/landingmission.h"

#include <cmath>
#include <filesystem>

#include "missions/control/sequences/sequences.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/cortexmission.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/features.h"
#include "tools/models/terrain.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/mover/mover.h"

namespace {

constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit
constexpr int32_t kSecond = 4800;     // sequence ticks
constexpr uint32_t kKindMask = 0xFFu << 16;  // a node's kind

// The props, by the names the script looks for, where it looks for them.
struct Prop {
  const char* name;
  float x, y;
};
// The wreck of the crashed ship far north-east, shown when the scene there plays; the dam's
// piece by the map's corner, shown when the boat has come in.
constexpr Prop kProps[] = {{"Strange Asthetic Th", 303.886f, 667.517f}, {"c1m2DamRet2", 6.0f, 6.0f}};

// The "ss2B" scene stands on the ground's north-east corner, towards the wreck.
constexpr float kSceneX = 236.0f, kSceneY = 236.0f;
constexpr const char* kWarriors[] = {"war01", "war02", "war05"};

float Ground(float x, float y) { return vnMODELS_TerrainHeight(x, y); }

VNWRITE_SSE_POSKEY At(float seconds, float x, float y, float z) {
  return {static_cast<int32_t>(seconds * kSecond), {}, {}, {x * kFileUnits, y * kFileUnits,
                                                             z * kFileUnits}};
}
VNWRITE_SSE_COMMAND Send(const char* task, const char* message, const char* argument = "") {
  return {SSCOMMAND_SENDMESSAGE, {task, message, argument}};
}
VNWRITE_SSE_COMMAND Create(const char* type, const char* name) {
  return {SSCOMMAND_CREATETASK, {type, name, ""}};
}
VNWRITE_SSE_CMDKEY When(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands) {
  return {static_cast<int32_t>(seconds * kSecond), std::move(commands)};
}
int32_t Ticks(float seconds) { return static_cast<int32_t>(seconds * kSecond); }

const VNMKCONTENT_LANDING_AREA& Area(const char* name) {
  for (const VNMKCONTENT_LANDING_AREA& a : VNMKCONTENT_LANDING_AREAS)
    if (std::string(a.name) == name) return a;
  return VNMKCONTENT_LANDING_AREAS[0];
}

// The drop ship comes in from the north over the landing area, sets down, opens its doors for
// the strike team, closes them and stays; its camera shows it under the cinema bars, which hold
// soldiers and bugs until the team is out and the player has it.
VNWRITE_SSE DropShip() {
  const float x = vnMODELS_TERRAIN_PAD_X, y = vnMODELS_TERRAIN_PAD_Y;
  const float z = Ground(x, y) + 6.0f;
  VNWRITE_SSE_COMPONENT ship;
  ship.name = "Ship";
  ship.positions = {At(0, x, y + 80.0f, z + 34.0f), At(3, x, y, z),
                    At(VNMKCONTENT_LANDING_DROPSHIP_SECONDS, x, y, z)};
  ship.commands = {
      When(0, {Create("SSDropShip", "DropShip"), {SSCOMMAND_BINDDOBJ, {"DropShip"}},
               Send("DropShip", "StartBottomThrusters"), Send("DropShip", "StartBackThrusters"),
               Send("DropShip", "DropShipFly")}),
      When(3, {Send("DropShip", "StopBackThrusters"), Send("DropShip", "DropShipGearDown")}),
      When(4, {Send("DropShip", "StopBottomThrusters"), Send("DropShip", "DropShipDoorOpen")}),
      When(6, {Send("DropShip", "DropShipDoorClose")})};
  const int32_t ticks = Ticks(VNMKCONTENT_LANDING_DROPSHIP_SECONDS);
  return {"DropShip", ticks, {ship, vnMKCONTENT_DropShipCamera(x, y, Ground(x, y), ticks)}};
}

// Three warriors on stage by the wreck, and the wreck's explosion, which the script hears.
VNWRITE_SSE Scene() {
  const float z = Ground(kSceneX, kSceneY);
  VNWRITE_SSE_COMPONENT stage;
  stage.name = "Stage";
  stage.positions = {At(0, kSceneX, kSceneY, z)};
  stage.commands = {When(0, {Create("SSC1M2SS1", "Warriors"), Create("SSC1M2SS2", "Wreck")}),
                    When(3, {Send("Wreck", "ShipExplode")})};
  VNWRITE_SSE sse{"ss2B", Ticks(VNMKCONTENT_LANDING_SS2B_SECONDS), {stage}};
  float dx = -4.0f;
  for (const char* name : kWarriors) {
    VNWRITE_SSE_COMPONENT bug;
    bug.name = name;
    bug.positions = {At(0, kSceneX + dx, kSceneY, z),
                     At(VNMKCONTENT_LANDING_SS2B_SECONDS, kSceneX + dx, kSceneY - 10.0f, z)};
    sse.components.push_back(bug);
    dx += 4.0f;
  }
  return sse;
}

// The retrieval boat comes down on the retrieval zone and opens its door.
VNWRITE_SSE Retrieval() {
  const VNMKCONTENT_LANDING_AREA& zone = Area("RZone");
  const float x = vnMODELS_TERRAIN_PAD_X + zone.dx, y = vnMODELS_TERRAIN_PAD_Y + zone.dy;
  const float z = Ground(x, y) + 4.0f;
  VNWRITE_SSE_COMPONENT boat;
  boat.name = "Boat";
  boat.positions = {At(0, x, y + 60.0f, z + 40.0f), At(4, x, y, z),
                    At(VNMKCONTENT_LANDING_RETRIEVAL_SECONDS, x, y, z)};
  boat.commands = {
      When(0, vnMKCONTENT_RetrievalBoatStart({Send("RetBoat", "StartBottomThrusters"),
                                              Send("RetBoat", "StartBackThrusters"),
                                              Send("RetBoat", "Fly")})),
      When(3, {Send("RetBoat", "StopBackThrusters"), Send("RetBoat", "GearDown")}),
      When(4, {Send("RetBoat", "Land")}),
      When(5, {Send("RetBoat", "StopBottomThrusters"), Send("RetBoat", "DoorOpen")})};
  return {"ret-in", Ticks(VNMKCONTENT_LANDING_RETRIEVAL_SECONDS), {boat}};
}

bool WriteSequence(const std::string& root, const char* file, const VNWRITE_SSE& sse) {
  return vnMKCONTENT_WriteSequence(
      root, std::string("EXPORT/SSE/") + VNMKCONTENT_LANDING_MISSION + "/" + file, sse);
}

// The mission places no units of its own, but the game reads its placement file all the same.
bool WritePlacements(const std::string& root) {
  constexpr uint32_t kHuman = 1, kComputer = 2;
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  return vnWRITE_PlacementFile(root, VNMKCONTENT_LANDING_MISSION, file);
}

// The demo platoon with grenade launchers for its riflemen in place of their rifles: the holes
// take more shells than one launcher holds.
bool WriteSaveSlot(const std::string& root) {
  constexpr size_t kWeapon = 3;
  constexpr size_t kRiflemen[] = {38, 42, 48};
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  for (size_t slot : kRiflemen)
    if (auto& soldier = platoon.units[slot]) soldier->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_GRENADE_0";
  platoon.name = "Ridge Landing";
  platoon.currentLevel = VNMKCONTENT_LANDING_MISSION;
  return vnMKCONTENT_WriteSaveSlot(root, VNMKCONTENT_LANDING_SLOT, platoon) &&
         vnMKCONTENT_WriteMissionPlatoon(root, platoon);
}

}  // namespace

void vnMKCONTENT_NameLandingAreas(VNWRITE_BSTARNET* net) {
  for (const VNMKCONTENT_LANDING_AREA& a : VNMKCONTENT_LANDING_AREAS) {
    const float x = vnMODELS_TERRAIN_PAD_X + a.dx, y = vnMODELS_TERRAIN_PAD_Y + a.dy;
    VNWRITE_BSTARNODE* nearest = nullptr;
    float best = 0.0f;
    for (VNWRITE_BSTARNODE& n : net->nodes) {
      // A plain region: no kind (a grid's corners and the bugs' nodes have one), no name.
      const float d = std::hypot(n.x - x, n.y - y);
      if (n.name.empty() && !(n.flags & kKindMask) && (!nearest || d < best)) {
        nearest = &n;
        best = d;
      }
    }
    if (!nearest) continue;
    nearest->name = a.name;
    if (a.trigger) nearest->flags |= VNMOVER_REGION_TRIGGER;
  }
}

vnFEATURE_SET vnMKCONTENT_LandingProps(const std::string& terrainFolder) {
  vnFEATURE_SET set;
  vnMODEL_MATERIAL rock;
  rock.name = "rock";
  rock.textures.push_back({1, terrainFolder + "/textures/rock.ppm"});
  set.materials.push_back(rock);
  uint32_t seed = 41;
  for (const Prop& p : kProps) {
    vnFEATURE_GROUP group{vnMODELS_FeatureRock(p.name, 120, seed++, 0), {}};
    vnFEATURE_INSTANCE inst;
    inst.name = p.name;
    vnFEATURE_Place(inst, p.x * kFileUnits, p.y * kFileUnits, Ground(p.x, p.y) * kFileUnits);
    group.instances.push_back(inst);
    set.groups.push_back(group);
  }
  // The standing stone behind the east swarm hole, half a unit in the ground; of a class the
  // mission's shots and streams meet.
  const float sx = vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_SWARM_STONE_DX;
  const float sy = vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_SWARM_STONE_DY;
  const float* half = VNMKCONTENT_SWARM_STONE_HALF;
  vnFEATURE_GROUP stone{vnMODELS_FeatureBox("Statue", half[0] * kFileUnits, half[1] * kFileUnits,
                                            half[2] * kFileUnits, 0), {}};
  vnFEATURE_INSTANCE inst;
  inst.name = "stone";
  vnFEATURE_Place(inst, sx * kFileUnits, sy * kFileUnits, (Ground(sx, sy) + half[2] - 0.5f) * kFileUnits);
  stone.instances.push_back(inst);
  set.groups.push_back(stone);
  return set;
}

void vnMKCONTENT_LandingLines(std::map<int, std::string>* lines) {
  // All holes down, one left, "%s %d %s" around the count, the retrieval's call; the subtitle.
  (*lines)[656] = "Every bug hole is down: call the retrieval";
  (*lines)[657] = "Destroy the last bug hole";
  (*lines)[658] = "Destroy the bug holes:";
  (*lines)[659] = "left";
  (*lines)[660] = "Lead the strike team into the retrieval zone";
  (*lines)[901] = "Command: Strike team, clear the bug holes round the landing area.";
}

bool vnMKCONTENT_LandingMission(const std::string& root) {
  const std::string folder = "EXPORT/Terrain/" + std::string(VNMKCONTENT_LANDING_MISSION);
  const vnFEATURE_SET props = vnMKCONTENT_LandingProps(folder);
  const bool ok = vnMKCONTENT_MissionTerrain(root, VNMKCONTENT_LANDING_MISSION, false,
                                             VNMKCONTENT_LANDING_CELL, &props,
                                             VNMKCONTENT_LANDING_PATCHES,
                                             VNMKCONTENT_LANDING_PATCHES) &&
                  WriteSequence(root, "DropShip.SSE", DropShip()) &&
                  WriteSequence(root, "ss2B.SSE", Scene()) &&
                  WriteSequence(root, "ret-in.SSE", Retrieval()) && WritePlacements(root) &&
                  WriteSaveSlot(root);
  if (!ok)
    PLAT_Trace("vnMKCONTENT_LandingMission: %s could not be written\n",
               VNMKCONTENT_LANDING_MISSION);
  return ok;
}
