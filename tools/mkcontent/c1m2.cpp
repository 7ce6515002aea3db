// C1M2's script content: regions, props, sequences, lines and a platoon, from the script's names.
#include "tools/mkcontent/c1m2.h"

#include <cmath>
#include <filesystem>

#include "missions/control/sequences/sequences.h"
#include "platform/files.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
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

using namespace vnsse;

constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit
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
  const VNWRITE_SSE_COMPONENT ship = Component(
      "Ship", {At(0, {x, y + 80.0f, z + 34.0f}), At(3, {x, y, z}), At(VNMKCONTENT_LANDING_DROPSHIP_SECONDS, {x, y, z})},
      vnMKCONTENT_DropShipLandingKeys());
  const int32_t ticks = vnMKCONTENT_Ticks(VNMKCONTENT_LANDING_DROPSHIP_SECONDS);
  return {"DropShip", ticks, {ship, vnMKCONTENT_DropShipCamera(x, y, Ground(x, y), ticks)}};
}

// Three warriors on stage by the wreck, and the wreck's explosion, which the script hears.
VNWRITE_SSE Scene() {
  const float z = Ground(kSceneX, kSceneY);
  const VNWRITE_SSE_COMPONENT stage = Component(
      "Stage", {At(0, {kSceneX, kSceneY, z})},
      {When(0, {Task("SSC1M2SS1", "Warriors"), Task("SSC1M2SS2", "Wreck")}),
       When(3, {Send("Wreck", "ShipExplode")})});
  VNWRITE_SSE sse{"ss2B", vnMKCONTENT_Ticks(VNMKCONTENT_LANDING_SS2B_SECONDS), {stage}};
  float dx = -4.0f;
  for (const char* name : kWarriors) {
    sse.components.push_back(Component(name, {At(0, {kSceneX + dx, kSceneY, z}),
                                              At(VNMKCONTENT_LANDING_SS2B_SECONDS, {kSceneX + dx, kSceneY - 10.0f, z})}));
    dx += 4.0f;
  }
  return sse;
}

// The retrieval boat comes down on the retrieval zone and opens its door.
VNWRITE_SSE Retrieval() {
  const VNMKCONTENT_LANDING_AREA& zone = Area("RZone");
  const float x = vnMODELS_TERRAIN_PAD_X + zone.dx, y = vnMODELS_TERRAIN_PAD_Y + zone.dy;
  const float z = Ground(x, y) + 4.0f;
  const VNWRITE_SSE_COMPONENT boat = Component(
      "Boat", {At(0, {x, y + 60.0f, z + 40.0f}), At(4, {x, y, z}), At(VNMKCONTENT_LANDING_RETRIEVAL_SECONDS, {x, y, z})},
      vnMKCONTENT_RetrievalBoatInKeys());
  return {"ret-in", vnMKCONTENT_Ticks(VNMKCONTENT_LANDING_RETRIEVAL_SECONDS), {boat}};
}

VNMKCONTENT_SEQUENCE Sequence(const char* file, VNWRITE_SSE sse) {
  return {std::string("EXPORT/SSE/") + VNMKCONTENT_LANDING_MISSION + "/" + file, std::move(sse)};
}

constexpr size_t kWeapon = 3, kSecondWeapon = 4;
constexpr char kLauncher[] = "VN_UNIT_TYPE_WEAPON_GRENADE_0";

// The demo platoon with grenade launchers for its riflemen in place of their rifles: with the
// grenadier's, the launchers C1M2 asks for.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  constexpr size_t kRiflemen[] = {38, 42, 48};
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  for (size_t slot : kRiflemen)
    if (auto& soldier = platoon.units[slot]) soldier->types[kWeapon] = kLauncher;
  platoon.name = "Ridge Landing";
  platoon.currentLevel = VNMKCONTENT_LANDING_MISSION;
  c->slots.push_back({VNMKCONTENT_LANDING_SLOT, platoon});
  c->platoon = platoon;
}

// The Cortex's holes on the landing's ground.

// The demo grid reaches on north to the Cortex's hole. Only the Cortex's hole has a direction
// node: the other holes' bugs stay about their holes until sent.
constexpr int32_t kRowsNorth = 8;

VNWRITE_BSTARNET Network() {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid(kRowsNorth);
  auto add = [&](const char* name, float dx, float dy) {
    return vnMKCONTENT_AddHoleNode(&net, name, dx, dy);
  };
  const int32_t hole =
      add(VNMKCONTENT_CORTEX_HOLE, VNMKCONTENT_CORTEX_HOLE_DX, VNMKCONTENT_CORTEX_HOLE_DY);
  add(VNMKCONTENT_SWARM_HOLE_WEST, VNMKCONTENT_SWARM_HOLE_WEST_DX, VNMKCONTENT_SWARM_HOLE_WEST_DY);
  add(VNMKCONTENT_SWARM_HOLE_EAST, VNMKCONTENT_SWARM_HOLE_EAST_DX, VNMKCONTENT_SWARM_HOLE_EAST_DY);
  add(VNMKCONTENT_GUARD_HOLE, VNMKCONTENT_GUARD_HOLE_DX, VNMKCONTENT_GUARD_HOLE_DY);
  vnMKCONTENT_AddHoleExit(&net, hole, VNMKCONTENT_CORTEX_EXIT_DX, VNMKCONTENT_CORTEX_EXIT_DY);
  vnMKCONTENT_NameLandingAreas(&net);
  return net;
}

// The Cortex's hole: the one Cortex, out at once.
VNMKCONTENT_HOLE CortexHole() {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the Cortex's hole north of the landing area, open from the start"};
  hole.passive = {{0, 1000}};
  hole.bugTypes = {{"cortex_level_0", 100}};
  hole.wave = 1;
  hole.centreBugs = 1;
  hole.totalBugs = 1;
  hole.erupted = true;
  return {VNMKCONTENT_CORTEX_HOLE, hole};
}

// A swarm hole: six bugs about it, more on its timer while its stock lasts, and a worker that
// brings it rocks. The swarm holes keep fighting and bursting bugs; the guard hole by the Cortex
// only warriors, for its swarms to recruit. They are the group the landing's first area wakes.
using BugTypes = std::vector<std::pair<std::string, int32_t>>;
const BugTypes kSwarmBugs = {{"warrior", 60}, {"plasma", 20}, {"tanker", 20}};
VNMKCONTENT_HOLE SwarmHole(const char* node, const char* where, const BugTypes& types) {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {std::string("a swarm hole ") + where + " of the landing area, open from the start"};
  hole.passive = {{0, 2000}};
  hole.alert = {{2, 1500}};
  hole.bugTypes = types;
  hole.wave = VNMKCONTENT_LANDING_HOLE_GROUP;
  hole.numWorkers = 1;
  hole.centreBugs = 6;
  hole.totalBugs = 12;
  hole.erupted = true;
  return {node, hole};
}

// The demo platoon with suits on two sergeants and a rifleman, a rifle for the Mist soldier, who
// has none of her own in the demo, and the launchers C1M2 asks for: beside the lieutenant's and
// the medic's rifles, and a spare one for the grenadier. Only an artillery order takes a launcher
// up, so the fights with the Cortex stay the rifles'.
VNWRITE_PLATOON CortexPlatoon() {
  constexpr size_t kSuit = 1;
  constexpr size_t kMistSlot = 55;
  constexpr size_t kSpareLaunchers[] = {36, 37, 43};
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Cortex Hunt";
  platoon.currentLevel = VNMKCONTENT_CORTEX_MISSION;
  const struct {
    int slot;
    const char* suit;
  } kSuits[] = {{VNMKCONTENT_CORTEX_MARINE_SLOT, "VN_UNIT_TYPE_SUIT_BRAKKAR_0"},
                {VNMKCONTENT_CORTEX_COMMAND_SLOT, "VN_UNIT_TYPE_SUIT_COMMAND_0"},
                {VNMKCONTENT_CORTEX_SCOUT_SLOT, "VN_UNIT_TYPE_SUIT_SCOUT_0"}};
  for (const auto& s : kSuits)
    if (auto& soldier = platoon.units[static_cast<size_t>(s.slot)]) soldier->types[kSuit] = s.suit;
  if (auto& mist = platoon.units[kMistSlot]) mist->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0";
  for (size_t slot : kSpareLaunchers)
    if (auto& soldier = platoon.units[slot]) soldier->types[kSecondWeapon] = kLauncher;
  return platoon;
}

// The Cortex platoon, and the same with a flame trooper: a rifleman with his armour's own rifle
// and the flame thrower beside it, which swapping weapons takes up.
std::vector<VNMKCONTENT_SLOT> CortexSlots() {
  VNWRITE_PLATOON flame = CortexPlatoon();
  flame.name = "Cortex Burn";
  if (auto& trooper = flame.units[VNMKCONTENT_FLAME_TROOPER_SLOT]) {
    trooper->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0";
    trooper->types[kSecondWeapon] = "VN_UNIT_TYPE_WEAPON_FLAME_0";
  }
  return {{VNMKCONTENT_CORTEX_SLOT, CortexPlatoon()}, {VNMKCONTENT_FLAME_SLOT, flame}};
}

// The landing's own ground and sequences; on it the Cortex's and the swarms' holes, and their
// free play's save slots.
VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.network = Network();
  c.holes = {CortexHole(), SwarmHole(VNMKCONTENT_SWARM_HOLE_WEST, "north-west", kSwarmBugs),
             SwarmHole(VNMKCONTENT_SWARM_HOLE_EAST, "north-east", kSwarmBugs),
             SwarmHole(VNMKCONTENT_GUARD_HOLE, "far north", {{"warrior", 100}})};
  c.sequences = {Sequence("DropShip.SSE", DropShip()), Sequence("ss2B.SSE", Scene()),
                 Sequence("ret-in.SSE", Retrieval())};
  // The mission places no units of its own, but the game reads its placement file all the same.
  c.placements = vnMKCONTENT_PlainPlayers();
  AddPlatoon(&c);
  for (VNMKCONTENT_SLOT& slot : CortexSlots()) c.slots.push_back(std::move(slot));
  return c;
}

// All holes down, one left, "%s %d %s" around the count, the retrieval's call; the subtitle of
// Command's voice (portrait 7), shown too in C1M3, C1M6, C1M7 and C3M4 to C3M7.
constexpr VNMKCONTENT_LINE kLines[] = {
    {656, "Every bug hole is down: call the retrieval"},
    {657, "Destroy the last bug hole"},
    {658, "Destroy the bug holes:"},
    {659, "left"},
    {660, "Lead the strike team into the retrieval zone"},
    {901, "Command: Strike team, Command here. Stick to your orders and keep moving."},
};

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
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  uint32_t seed = 41;
  for (const Prop& p : kProps) vnMKCONTENT_AddRockProp(&set, p.name, p.name, p.x, p.y, 120, seed++);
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

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M2{
    .code = VNMKCONTENT_LANDING_MISSION,
    .ground = {.cell = VNMKCONTENT_LANDING_CELL, .props = vnMKCONTENT_LandingProps,
               .patchesX = VNMKCONTENT_LANDING_PATCHES, .patchesY = VNMKCONTENT_LANDING_PATCHES},
    .content = Content, .lines = kLines};
