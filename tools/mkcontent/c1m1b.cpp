// C1M1B's script content: the range's areas and targets, the lines and the platoon, from the
// script's names.
#include "tools/mkcontent/c1m1b.h"

#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/models/terrain.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"

namespace {

constexpr uint32_t kComputer = 2;

// Two of each colour in a row 24 north of the landing area, 6 apart.
constexpr VNMKCONTENT_RANGE_TARGET kTargets[VNMKCONTENT_RANGE_TARGETS] = {
    {VN_UNIT_TYPE_PE_POPTARGET_BLUE, -15.0f, 24.0f},  {VN_UNIT_TYPE_PE_POPTARGET_GREEN, -9.0f, 24.0f},
    {VN_UNIT_TYPE_PE_POPTARGET_RED, -3.0f, 24.0f},    {VN_UNIT_TYPE_PE_POPTARGET_BLUE, 3.0f, 24.0f},
    {VN_UNIT_TYPE_PE_POPTARGET_GREEN, 9.0f, 24.0f},   {VN_UNIT_TYPE_PE_POPTARGET_RED, 15.0f, 24.0f},
};

void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  for (const VNMKCONTENT_SITE& a : VNMKCONTENT_RANGE_AREAS) {
    const size_t k = static_cast<size_t>(a.row * VNMKCONTENT_DEMO_GRID_REGIONS + a.col);
    if (k >= net.nodes.size()) {
      c->complete = false;
      return;
    }
    net.nodes[k].name = a.name;
    if (a.trigger) net.nodes[k].flags |= VNMOVER_REGION_TRIGGER;
  }
  c->network = net;
}

// The targets face south, towards the landing area.
void AddPlacements(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const VNMKCONTENT_RANGE_TARGET& t : kTargets) {
    file.units.push_back(vnMKCONTENT_PlacedUnit(t.type, kComputer, vnMODELS_TERRAIN_PAD_X + t.dx,
                                                vnMODELS_TERRAIN_PAD_Y + t.dy, {0.0f, -1.0f, 0.0f}));
  }
  c->placements = file;
}

// The demo platoon's armed soldiers in the first two squads, as the training squads stand, without
// their specialities: the range takes two squads and no specialists. The grenadier carries a
// missile launcher; the others keep their light and smart rifles.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  constexpr size_t kSpecialist = 2, kWeapon = 3, kFirstSquadSlot = 36;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Target Range";
  if (auto& grenadier = platoon.units[static_cast<size_t>(VNMKCONTENT_RANGE_MISSILE_SLOT)])
    grenadier->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_MISSILE_0";
  std::vector<VNWRITE_PLATOON_UNIT> armed;
  for (auto& soldier : platoon.units) {
    if (soldier && soldier->types[kWeapon] != "NULL") {
      soldier->types[kSpecialist] = "NULL";
      armed.push_back(*soldier);
    }
    soldier.reset();
  }
  for (size_t k = 0; k < armed.size(); ++k) platoon.units[kFirstSquadSlot + k] = armed[k];
  c->platoon = platoon;
}

void AddInterface(VNMKCONTENT_CONTENT* c) {
  c->face.emplace();
}

// The lines its script shows, by number in the locale table.
constexpr VNMKCONTENT_LINE kLines[] = {
    {624, "Destroy the pop-up targets before the time runs out"},
    {625, "Green targets take missiles, not rifles"},
    {626, "Blue and red targets take rifles, not missiles"},
    {627, "Target range: ten minutes on the clock"},
    {630, "The time ran out before the range was cleared."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M1B{
    .code = "C1M1B", .ground = {}, .parts = {AddInterface, AddNetwork, AddPlacements, AddPlatoon},
    .text = {{{
        {"Destroy every pop-up target with the weapon its colour asks for.",
         "Walk to the landing zone."},
        {"Target range, cadet.", "", "Blue and red take rifles, green takes missiles."},
        {"Target range passed."},
        {"Ten minutes on the range."},
        {"0700 hours"}
    }}},
    .lines = kLines};
