#include "tools/mkcontent/c3m4.h"

#include <string>
#include <vector>

#include "missions/control/controller/worldunits.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "world/unittype/unittype.h"

namespace {

constexpr const char* kMission = VNMKCONTENT_ARENA_MISSION;
constexpr int kCellSize = 1000;  // file units a terrain cell: 1,280 units a side
constexpr uint32_t kHuman = 1, kComputer = 2;
constexpr char kConsortHole[] = "CH";
constexpr int32_t kConsortWave = 5;

// Regions of 16 units from (872, 120): a block of 11 by 8 and, east of its row 4, the corridor
// of bug path 0 whose end lies at the ramp (1071.5, 195.5). The posts lie in the west, well
// out of the victor's way; the arena in the east.
constexpr VNMKCONTENT_COURSE kCourse{872.0f, 120.0f, 16.0f, 13, 8, 3000};
constexpr int32_t kBlockCols = 11;

// The script's names and the regions that bear them (column, row); areas tell the mission of
// the units that walk in and out.
constexpr VNMKCONTENT_SITE kSites[] = {
    {"RZone", 4, 0, false},   {"Patrol", 0, 2, false}, {"Patrol", 1, 3, false},
    {"Repair", 0, 5, true},   {"RepDir", 0, 6, false}, {"Turret", 1, 1, false},
    {"Bounce", 1, 5, false},  {"Bounce", 2, 7, false}, {"SS5", 6, 5, true},
    {"SS3", 8, 4, true},      {"Battle", 9, 6, false}, {"Battle", 10, 6, false},
    {"Battle", 10, 5, false}, {"Battle", 9, 7, false}, {"PS_0", 11, 4, false},
    {"PE_0", 12, 4, false},
};
constexpr int32_t kHoleCol = 10, kHoleRow = 7;
constexpr int32_t kCorridorRow = 4;

// The drop ships' pads, the plasma bugs, the consorts about the battle nodes.
constexpr float kLandingX = 976.0f, kLandingY = 140.0f;
constexpr float kTovarPadX = 960.0f, kTovarPadY = 236.0f;
constexpr float kPlasma[VNMKCONTENT_ARENA_PLASMA_BUGS][2] = {{1008.0f, 150.0f}, {1020.0f, 140.0f}};
constexpr float kConsorts[VNMKCONTENT_ARENA_CONSORTS][2] = {
    {1028.0f, 226.0f}, {1040.0f, 230.0f}, {1046.0f, 220.0f}, {1034.0f, 238.0f},
    {1022.0f, 234.0f}, {1028.0f, 244.0f}, {1044.0f, 212.0f}, {1020.0f, 244.0f}};
// Tovar's passengers: an engineer for the repair post, a light suit for the bounce posts, a
// trooper for the patrols; and a soldier of the station's own ("SB16").
struct Labelled {
  int32_t nType;
  const char* pszLabel;
  const char* pszFile;
  float x, y;
};
constexpr Labelled kTroopers[] = {
    {VN_UNIT_TYPE_TERRAN_COMBATENG, "TovarDS", "tovards_eng.txt", 956.0f, 232.0f},
    {92, "TovarDS", "tovards_light.txt", 960.0f, 232.0f},
    {96, "TovarDS", "tovards_trooper.txt", 964.0f, 232.0f},
    {96, "SB16", "sb16.txt", 880.0f, 168.0f},
};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
VNMKCONTENT_POINT Ground(float x, float y) { return {x, y, Height(x, y)}; }

// Only the block and the corridor are kept: bug path 0 leaves the block by "PS_0", its last
// link, and ends at "PE_0", whose one link is back.
VNWRITE_BSTARNET Network(bool* complete) {
  std::vector<VNMKCONTENT_CELL> cells;
  for (int32_t row = 0; row < kCourse.rows; ++row)
    for (int32_t col = 0; col < kBlockCols; ++col) cells.push_back({col, row, "", 0});
  cells.push_back({kBlockCols, kCorridorRow, "", 0});
  cells.push_back({kBlockCols + 1, kCorridorRow, "", 0});
  vnMKCONTENT_NameCells(&cells, kSites);
  VNWRITE_BSTARNET net;
  // The hole is a node of its own over the block's north-east region: the consorts it makes
  // stand in that region and walk from there.
  net.nodes.push_back(vnMKCONTENT_HoleNode(
      kCourse.firstId - 1, vnMKCONTENT_CellCentre(kCourse, kHoleCol, kHoleRow), kConsortHole));
  *complete = vnMKCONTENT_AddCourse(&net, kCourse, cells);
  return net;
}

VNMKCONTENT_HOLE ConsortHole() {
  VNWRITE_BUGHOLEFILE file;
  file.comments = {"the consorts' hole, wave 5: the script calls consorts from it"};
  file.passive = {{0, 600000}};
  file.bugTypes = {{"consorts", 100}};
  file.wave = kConsortWave;
  file.totalBugs = 6;
  return {kConsortHole, file};
}

// The bugs, and the troopers each labelled by a command file of its own.
void AddPlacements(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const auto& at : kPlasma)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_PLASMA, kComputer, at[0], at[1], {-1.0f, 0.0f, 0.0f}));
  for (const auto& at : kConsorts)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_CONSORT, kComputer, at[0], at[1], {0.0f, -1.0f, 0.0f}));
  for (const Labelled& l : kTroopers)
    file.units.push_back(vnMKCONTENT_PlacedUnit(l.nType, kHuman, l.x, l.y, {0.0f, -1.0f, 0.0f},
                                                vnMKCONTENT_AddLabel(c, kMission, l.pszFile, l.pszLabel)));
  c->placements = file;
}

// The closing pan: the camera circles the ramp.
VNWRITE_SSE Exit() {
  const VNMKCONTENT_POINT ramp = Ground(1071.5f, 195.5f);
  const int32_t ticks = 6 * vnsse::kSecond;
  return {"c3m4_Exit", ticks,
          {vnsse::Component("Ship", {vnsse::At(0, ramp)}),
           vnMKCONTENT_DropShipCamera(ramp.x, ramp.y, ramp.z, ticks)}};
}

std::vector<VNMKCONTENT_SEQUENCE> Sequences() {
  const VNMKCONTENT_POINT ss3 = vnMKCONTENT_SitePlace(kCourse, kSites, "SS3");
  return vnMKCONTENT_SequencesIn(
      "EXPORT/SSE/c3m4/",
      {vnMKCONTENT_DropShipSequence("c3m4_DropShip", Ground(kLandingX, kLandingY), true),
       vnMKCONTENT_DropShipSequence("c3m4_TovarDrop", Ground(kTovarPadX, kTovarPadY)),
       {"c3m4_SS3", vnsse::kSecond, {vnsse::Component("Arena", {vnsse::At(0, ss3)})}},
       Exit()});
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.network = Network(&c.complete);
  c.holes = {ConsortHole()};
  AddPlacements(&c);
  c.sequences = Sequences();
  c.face.emplace();
  c.face->bugs = {vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PLASMA)->pszName,
                  vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_CONSORT)->pszName};
  c.platoon = vnMKCONTENT_CampaignPlatoon("Consort Arena", kMission);
  return c;
}

// Objective n is 851 + n; 855 ends the battle, 859 the count's word, 861 the arena, 862 and
// 863 the failures.
constexpr VNMKCONTENT_LINE kLines[] = {
    {850, ""},
    {851, "Stand by"},
    {852, "Kill the plasma bugs"},
    {853, "Meet Colonel Tovar's drop ship"},
    {854, "Take Tovar to the arena, then to the ramp"},
    {855, "One consort is left: follow it to the ramp"},
    {856, "Hold while the camera pans"},
    {857, "Mission over"},
    {859, "left"},
    {861, "The consorts fight: keep clear of the arena"},
    {862, "Colonel Tovar has fallen."},
    {863, "The last consort is dead."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C3M4{
    .code = VNMKCONTENT_ARENA_MISSION, .ground = {.cell = kCellSize}, .content = Content,
    .text = {{{
        {"Clear the plasma bugs.", "Meet Colonel Tovar and follow him to the arena."},
        {"The consorts gather in their arena.", "",
         "Tovar means to let them fight and follow the one that wins."},
        {"The victor has shown Tovar the way."},
        {"The arena is quiet."},
        {"1600 hours"}
    }}},
    .lines = kLines};
