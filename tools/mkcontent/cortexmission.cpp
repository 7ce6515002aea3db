#include "tools/mkcontent/cortexmission.h"

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/landingmission.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/terrain.h"
#include "tools/writers/bughole_writer.h"

namespace {

// The demo grid reaches on north to the Cortex's hole. Only the Cortex's hole has a direction
// node: the other holes' bugs stay about their holes until sent.
constexpr int32_t kRowsNorth = 8;

bool WriteNetwork(const std::string& root) {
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
  return vnWRITE_BstarNetwork(root, VNMKCONTENT_CORTEX_MISSION, net);
}

// The Cortex's hole: the one Cortex, out at once.
bool WriteCortexHoleFile(const std::string& root) {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the Cortex's hole north of the landing area, open from the start"};
  hole.passive = {{0, 1000}};
  hole.bugTypes = {{"cortex_level_0", 100}};
  hole.wave = 1;
  hole.centreBugs = 1;
  hole.totalBugs = 1;
  hole.erupted = true;
  return vnWRITE_BugHoleFile(root, VNMKCONTENT_CORTEX_MISSION, VNMKCONTENT_CORTEX_HOLE, hole);
}

// A swarm hole: six bugs about it, more on its timer while its stock lasts, and a worker that
// brings it rocks. The swarm holes keep fighting and bursting bugs; the guard hole by the Cortex
// only warriors, for its swarms to recruit. They are the group the landing's first area wakes.
using BugTypes = std::vector<std::pair<std::string, int32_t>>;
const BugTypes kSwarmBugs = {{"warrior", 60}, {"plasma", 20}, {"tanker", 20}};
bool WriteSwarmHoleFile(const std::string& root, const char* node, const char* where,
                        const BugTypes& types) {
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
  return vnWRITE_BugHoleFile(root, VNMKCONTENT_CORTEX_MISSION, node, hole);
}

constexpr size_t kWeapon = 3, kSecondWeapon = 4;

// The demo platoon with suits on two sergeants and a rifleman, and a rifle for the Mist
// soldier, who has none of her own in the demo.
VNWRITE_PLATOON CortexPlatoon() {
  constexpr size_t kSuit = 1;
  constexpr size_t kMistSlot = 55;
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
  return platoon;
}

// The Cortex platoon, and the same with a flame trooper: a rifleman with his armour's own rifle
// and the flame thrower beside it, which swapping weapons takes up.
bool WriteSaveSlots(const std::string& root) {
  VNWRITE_PLATOON flame = CortexPlatoon();
  flame.name = "Cortex Burn";
  if (auto& trooper = flame.units[VNMKCONTENT_FLAME_TROOPER_SLOT]) {
    trooper->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0";
    trooper->types[kSecondWeapon] = "VN_UNIT_TYPE_WEAPON_FLAME_0";
  }
  return PLAT_MakeDirectory((root + "/platoons").c_str()) &&
         vnWRITE_PlatoonFile(root + "/" + VNMKCONTENT_CORTEX_SLOT, CortexPlatoon()) &&
         vnWRITE_PlatoonFile(root + "/" + VNMKCONTENT_FLAME_SLOT, flame);
}

}  // namespace

bool vnMKCONTENT_CortexMission(const std::string& root) {
  // The ground is the landing's (vnMKCONTENT_LandingMission).
  const bool ok = WriteNetwork(root) && WriteCortexHoleFile(root) &&
                  WriteSwarmHoleFile(root, VNMKCONTENT_SWARM_HOLE_WEST, "north-west", kSwarmBugs) &&
                  WriteSwarmHoleFile(root, VNMKCONTENT_SWARM_HOLE_EAST, "north-east", kSwarmBugs) &&
                  WriteSwarmHoleFile(root, VNMKCONTENT_GUARD_HOLE, "far north",
                                     {{"warrior", 100}}) &&
                  WriteSaveSlots(root);
  if (!ok)
    PLAT_Trace("vnMKCONTENT_CortexMission: %s could not be written\n", VNMKCONTENT_CORTEX_MISSION);
  return ok;
}
