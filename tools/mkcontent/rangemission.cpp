// C1M1B's script content: the range's areas and targets, the lines and the platoon, from the
// script's names.
#include "tools/mkcontent/rangemission.h"

#include <vector>

#include "platform/trace.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/terrain.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kLanguage[] = "eng";
// Player ids in the placement file; every target is given to the computer player.
constexpr uint32_t kHuman = 1, kComputer = 2;

// Two of each colour in a row 24 north of the landing area, 6 apart.
constexpr VNMKCONTENT_RANGE_TARGET kTargets[VNMKCONTENT_RANGE_TARGETS] = {
    {VN_UNIT_TYPE_PE_POPTARGET_BLUE, -15.0f, 24.0f},  {VN_UNIT_TYPE_PE_POPTARGET_GREEN, -9.0f, 24.0f},
    {VN_UNIT_TYPE_PE_POPTARGET_RED, -3.0f, 24.0f},    {VN_UNIT_TYPE_PE_POPTARGET_BLUE, 3.0f, 24.0f},
    {VN_UNIT_TYPE_PE_POPTARGET_GREEN, 9.0f, 24.0f},   {VN_UNIT_TYPE_PE_POPTARGET_RED, 15.0f, 24.0f},
};

bool WriteNetwork(const std::string& root) {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  for (const VNMKCONTENT_SITE& a : VNMKCONTENT_RANGE_AREAS) {
    // Areas are indexed row by row, so row 1, column 2 is node DEMO_GRID_REGIONS + 2.
    const size_t k = static_cast<size_t>(a.row * VNMKCONTENT_DEMO_GRID_REGIONS + a.col);
    // An area outside the grid fails the whole network write instead of indexing past the nodes.
    if (k >= net.nodes.size()) return false;
    net.nodes[k].name = a.name;
    // The trigger bit is ORed in, so the node's other flags stay as the grid set them.
    if (a.trigger) net.nodes[k].flags |= VNMOVER_REGION_TRIGGER;
  }
  return vnWRITE_BstarNetwork(root, VNMKCONTENT_RANGE_MISSION, net);
}

// The targets face south, towards the landing area.
bool WritePlacements(const std::string& root) {
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  for (const VNMKCONTENT_RANGE_TARGET& t : kTargets) {
    // Offsets are from the pad: the first target stands at (PAD_X - 15, PAD_Y + 24). Its height is
    // read from the terrain at that point, so it sits on the ground.
    const float x = vnMODELS_TERRAIN_PAD_X + t.dx, y = vnMODELS_TERRAIN_PAD_Y + t.dy;
    file.units.push_back({vnUNITMAN_GetTypeInfo(t.type)->pszName, kComputer,
                          {x, y, vnMODELS_TerrainHeight(x, y)}, {0.0f, -1.0f, 0.0f}, ""});
  }
  return vnWRITE_PlacementFile(root, VNMKCONTENT_RANGE_MISSION, file);
}

bool WriteText(const std::string& root) {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Destroy every pop-up target with the weapon its colour asks for.",
                  "Walk to the landing zone."},
                 {"Target range, cadet.", "", "Blue and red take rifles, green takes missiles."},
                 {"Target range passed."},
                 {"Ten minutes on the range."},
                 {"0700 hours"}}};
  // && means the interface file, written with defaults, is only made once the text file has been
  // written.
  return vnWRITE_MissionTextFile(root, VNMKCONTENT_RANGE_MISSION, kLanguage, t) &&
         vnWRITE_InterfaceFile(root, VNMKCONTENT_RANGE_MISSION, VNWRITE_INTERFACEFILE{});
}

// The demo platoon's armed soldiers in the first two squads, as the training squads stand, without
// their specialities: the range takes two squads and no specialists. The grenadier carries a
// missile launcher; the others keep their light and smart rifles.
bool WritePlatoon(const std::string& root) {
  // Indices into each soldier's types list (speciality and weapon) and the slot where the armed
  // soldiers are repacked.
  constexpr size_t kSpecialist = 2, kWeapon = 3, kFirstSquadSlot = 36;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Target Range";
  platoon.currentLevel = VNMKCONTENT_RANGE_MISSION;
  // Only an occupied missile slot gets the launcher; an empty one is skipped.
  if (auto& grenadier = platoon.units[static_cast<size_t>(VNMKCONTENT_RANGE_MISSILE_SLOT)])
    grenadier->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_MISSILE_0";
  std::vector<VNWRITE_PLATOON_UNIT> armed;
  // Every slot is emptied. Soldiers whose weapon is not "NULL" are first copied out with their
  // speciality set to "NULL".
  for (auto& soldier : platoon.units) {
    if (soldier && soldier->types[kWeapon] != "NULL") {
      soldier->types[kSpecialist] = "NULL";
      armed.push_back(*soldier);
    }
    soldier.reset();
  }
  // Armed soldiers go into consecutive slots in their original order, e.g. the third lands in slot
  // 38.
  for (size_t k = 0; k < armed.size(); ++k) platoon.units[kFirstSquadSlot + k] = armed[k];
  return vnMKCONTENT_WriteMissionPlatoon(root, platoon);
}

}  // namespace

// Assigns by line number, replacing any text already stored under these keys.
void vnMKCONTENT_RangeLines(std::map<int, std::string>* lines) {
  (*lines)[624] = "Destroy the pop-up targets before the time runs out";
  (*lines)[625] = "Green targets take missiles, not rifles";
  (*lines)[626] = "Blue and red targets take rifles, not missiles";
  (*lines)[627] = "Target range: ten minutes on the clock";
  (*lines)[630] = "The time ran out before the range was cleared.";
}

bool vnMKCONTENT_RangeMission(const std::string& root) {
  // The && chain stops at the first writer that fails, so later files for the mission are not
  // written.
  const bool ok =
      vnMKCONTENT_MissionTerrain(root, VNMKCONTENT_RANGE_MISSION, false, vnMODELS_TERRAIN_CELL) &&
      WriteNetwork(root) && WritePlacements(root) && WriteText(root) && WritePlatoon(root);
  if (!ok) PLAT_Trace("vnMKCONTENT_RangeMission: %s could not be written\n", VNMKCONTENT_RANGE_MISSION);
  return ok;
}
