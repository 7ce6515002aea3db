// C1M1D's script content: the yard, the instructor, the lines and the two squads, from the
// script's names.
#include "tools/mkcontent/c1m1d.h"

#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "world/unittype/unittype.h"

namespace {

// The player number the instructor is placed under in the placement file.
constexpr uint32_t kHuman = 1;

// The script's names in the yard (column, row).
struct Named {
  const char* name;
  int32_t col, row;
};
// Column 0 and row 12 are the yard's west column and last row, since the yard has 13 rows (0 to
// 12).
constexpr Named kRZone{"RZone", 0, 12};
// Column 7 is the yard's last column of 8, which puts the instructor at its east edge.
constexpr Named kKasden{"Kasden", 7, 8};  // east of the squads, facing west

// The two squads: platoon slots 36-41 and 42-47; the soldiers of slots 43 and 44 carry missile
// launchers, so that with slot 42's they make the party.
struct Member {
  int32_t slot;
  const char* name;
  // A profile of 84 or more selects the female body type in AddPlatoon.
  int32_t rank, profile;
  const char* weapon;
};
constexpr char kLight[] = "VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0";
constexpr char kSmart[] = "VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0";
constexpr char kMissile[] = "VN_UNIT_TYPE_WEAPON_MISSILE_0";
// Each entry's slot indexes the platoon's units directly, so slots 36 to 47 must exist in the demo
// platoon's units.
constexpr Member kSquads[] = {
    {36, "Aron Halden", 4, 2, kSmart},    {37, "Bram Dorn", 0, 23, kLight},
    {38, "Tove Anker", 0, 84, kLight},    {39, "Jory Wend", 0, 24, kLight},
    {40, "Pell Varro", 0, 25, kLight},    {41, "Sela Brand", 0, 85, kLight},
    {42, "Cole Garrow", 3, 30, kSmart},   {43, "Dane Ivers", 0, 26, kMissile},
    {44, "Oren Tash", 0, 27, kMissile},   {45, "Mira Cole", 0, 86, kLight},
    {46, "Hale Ostrin", 0, 28, kLight},   {47, "Wyn Carrow", 0, 29, kLight},
};

// Emits one cell per yard cell, row by row, where only the RZone cell gets a name and every flag
// is 0. For the 8 by 13 yard that is 104 cells. The course's result is kept in c->complete.
void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  const VNMKCONTENT_COURSE& yard = VNMKCONTENT_SQUAD_YARD;
  std::vector<VNMKCONTENT_CELL> cells;
  for (int32_t row = 0; row < yard.rows; ++row)
    for (int32_t col = 0; col < yard.cols; ++col)
      cells.push_back({col, row, col == kRZone.col && row == kRZone.row ? kRZone.name : "", 0u});
  c->complete = vnMKCONTENT_AddCourse(&net, yard, cells);
  c->network = net;
}

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  const VNMKCONTENT_POINT at = vnMKCONTENT_CellCentre(VNMKCONTENT_SQUAD_YARD, kKasden.col, kKasden.row);
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  file.units = {{vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TERRAN_ZR_0)->pszName, kHuman, {at.x, at.y, at.z},
                 {-1.0f, 0.0f, 0.0f}, VNMKCONTENT_SQUAD_KASDEN_FILE}};
  c->placements = file;
  c->commandFiles.push_back({"kasden.txt", {"kasden", {{"Label", kKasden.name}}}});
}

void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Squad Drill";
  // Empties every demo slot, so only the twelve kSquads soldiers remain and every slot outside 36
  // to 47 stays empty.
  for (auto& soldier : platoon.units) soldier.reset();
  for (const Member& m : kSquads) {
    VNWRITE_PLATOON_UNIT u;
    u.name = m.name;
    u.rank = m.rank;
    u.profile = m.profile;
    u.stats = {100, 100, 100, 100, 100, 100, 100};
    // Index 0 is the body and index 3 the weapon, and the rest hold "NULL". Profiles 84, 85 and 86
    // (slots 38, 41 and 45) get the female body.
    u.types = {m.profile >= 84 ? "VN_UNIT_TYPE_TERRAN_ZR_0_FEM" : "VN_UNIT_TYPE_TERRAN_ZR_0", "NULL",
               "NULL", m.weapon, "NULL", "NULL", "NULL"};
    platoon.units[static_cast<size_t>(m.slot)] = u;
  }
  c->platoon = platoon;
}

void AddInterface(VNMKCONTENT_CONTENT* c) {
  // Only creates the interface with its default contents; C1M1D sets no bugs on it.
  c->face.emplace();
}

// 644 plus the phase: the start (phase 1), then each order.
constexpr VNMKCONTENT_LINE kLines[] = {
    {644, ""},
    {645, "Squad drill: listen to the instructor"},
    {646, "Select squad 1 (1)"},
    {647, "Squad 1 into spearhead (F4)"},
    {648, "Select squad 2 (2)"},
    {649, "Squad 2 into arrow head (F1)"},
    {650, "Squad 1 into arrow head, squad 2 into spearhead"},
    {651, "Squad 1 into arrow head, squad 2 into spearhead"},
    {652, "Move the demolition party into the green area"},
    {653, "Give the demolition party group 7 (Alt+7)"},
    {654, "The party's group into extended line (F3)"},
};

}  // namespace

// Supplies four part builders instead of one content function. The ground only sets the cell size.
extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M1D{
    .code = "C1M1D", .ground = {.cell = VNMKCONTENT_SQUAD_CELL},
    .parts = {AddInterface, AddNetwork, AddPlacements, AddPlatoon},
    .text = {{{
        {"Select each squad on the instructor's word.", "Put the squads into formation.",
         "Send the demolition party into the marked area and group it."},
        {"Squad drill, cadet.", "", "Three warnings fail you."},
        {"Squad drill passed."},
        {"The yard at Camp Halden.", "Two squads wait for their orders."},
        {"0800 hours"}
    }}},
    .lines = kLines};
