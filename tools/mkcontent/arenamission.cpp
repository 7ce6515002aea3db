#include "tools/mkcontent/arenamission.h"

#include <string>
#include <vector>

#include "missions/control/controller/worldunits.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/terrain.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/bughole_writer.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kMission[] = "C3M4";
constexpr char kLanguage[] = "eng";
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
struct Site {
  const char* pszName;
  int32_t nCol, nRow;
  bool bArea;
};
constexpr Site kSites[] = {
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
VNMKCONTENT_POINT SiteCentre(const char* name) {
  for (const Site& s : kSites)
    if (std::string(s.pszName) == name) return vnMKCONTENT_CellCentre(kCourse, s.nCol, s.nRow);
  return {};
}

// Only the block and the corridor are kept: bug path 0 leaves the block by "PS_0", its last
// link, and ends at "PE_0", whose one link is back.
bool WriteNetwork(const std::string& root) {
  std::vector<VNMKCONTENT_CELL> cells;
  for (int32_t row = 0; row < kCourse.rows; ++row)
    for (int32_t col = 0; col < kBlockCols; ++col) cells.push_back({col, row, "", 0});
  cells.push_back({kBlockCols, kCorridorRow, "", 0});
  cells.push_back({kBlockCols + 1, kCorridorRow, "", 0});
  for (const Site& s : kSites)
    for (VNMKCONTENT_CELL& cell : cells)
      if (cell.col == s.nCol && cell.row == s.nRow) {
        cell.name = s.pszName;
        if (s.bArea) cell.flags |= VNMKCONTENT_NODE_AREA;
      }
  VNWRITE_BSTARNET net;
  // The hole is a node of its own over the block's north-east region: the consorts it makes
  // stand in that region and walk from there.
  const VNMKCONTENT_POINT hole = vnMKCONTENT_CellCentre(kCourse, kHoleCol, kHoleRow);
  VNWRITE_BSTARNODE holeNode;
  holeNode.id = kCourse.firstId - 1;
  holeNode.flags = VNMISSCONT_NODE_BUGHOLE | VNMISSCONT_BUGHOLE_NODE_TAG << 16;
  holeNode.x = hole.x;
  holeNode.y = hole.y;
  holeNode.z = hole.z;
  holeNode.name = kConsortHole;
  net.nodes.push_back(holeNode);
  VNWRITE_BUGHOLEFILE file;
  file.comments = {"the consorts' hole, wave 5: the script calls consorts from it"};
  file.passive = {{0, 600000}};
  file.bugTypes = {{"consorts", 100}};
  file.wave = kConsortWave;
  file.totalBugs = 6;
  return vnMKCONTENT_AddCourse(&net, kCourse, cells) && vnWRITE_BstarNetwork(root, kMission, net) &&
         vnWRITE_BugHoleFile(root, kMission, kConsortHole, file);
}

std::string CommandPath(const Labelled& l) {
  return std::string("missions/") + kMission + "/" + l.pszFile;
}

bool WritePlacements(const std::string& root) {
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  for (const auto& at : kPlasma)
    file.units.push_back({vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PLASMA)->pszName, kComputer,
                          {at[0], at[1], Height(at[0], at[1])}, {-1.0f, 0.0f, 0.0f}, ""});
  for (const auto& at : kConsorts)
    file.units.push_back({vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_CONSORT)->pszName, kComputer,
                          {at[0], at[1], Height(at[0], at[1])}, {0.0f, -1.0f, 0.0f}, ""});
  bool ok = true;
  for (const Labelled& l : kTroopers) {
    file.units.push_back({vnUNITMAN_GetTypeInfo(l.nType)->pszName, kHuman,
                          {l.x, l.y, Height(l.x, l.y)}, {0.0f, -1.0f, 0.0f}, CommandPath(l)});
    const VNWRITE_PLACEBLOCK block{l.pszLabel, {{"Label", l.pszLabel}}};
    std::string text;
    ok = ok && vnWRITE_PlacementBlockText(block, &text) &&
         vnWRITE_WholeFile("vnMKCONTENT_ArenaMission", root + "/" + CommandPath(l), text.data(),
                           text.size());
  }
  return ok && vnWRITE_PlacementFile(root, kMission, file);
}

// The closing pan: the camera circles the ramp.
VNWRITE_SSE Exit() {
  const VNMKCONTENT_POINT ramp = Ground(1071.5f, 195.5f);
  const int32_t ticks = 6 * vnsse::kSecond;
  return {"c3m4_Exit", ticks,
          {vnsse::Component("Ship", {vnsse::At(0, ramp)}),
           vnMKCONTENT_DropShipCamera(ramp.x, ramp.y, ramp.z, ticks)}};
}

bool WriteSequences(const std::string& root) {
  const VNMKCONTENT_POINT ss3 = SiteCentre("SS3");
  const VNWRITE_SSE sequences[] = {
      vnMKCONTENT_DropShipSequence("c3m4_DropShip", Ground(kLandingX, kLandingY), true),
      vnMKCONTENT_DropShipSequence("c3m4_TovarDrop", Ground(kTovarPadX, kTovarPadY)),
      {"c3m4_SS3", vnsse::kSecond, {vnsse::Component("Arena", {vnsse::At(0, ss3)})}},
      Exit()};
  bool ok = true;
  for (const VNWRITE_SSE& sse : sequences)
    ok = ok && vnMKCONTENT_WriteSequence(root, std::string("EXPORT/SSE/c3m4/") + sse.name + ".SSE", sse);
  return ok;
}

bool WriteText(const std::string& root) {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Clear the plasma bugs.", "Meet Colonel Tovar and follow him to the arena."},
                 {"The consorts gather in their arena.", "",
                  "Tovar means to let them fight and follow the one that wins."},
                 {"The victor has shown Tovar the way."},
                 {"The arena is quiet."},
                 {"1600 hours"}}};
  VNWRITE_INTERFACEFILE face;
  face.bugs = {vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PLASMA)->pszName,
               vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_CONSORT)->pszName};
  return vnWRITE_MissionTextFile(root, kMission, kLanguage, t) &&
         vnWRITE_InterfaceFile(root, kMission, face);
}

bool WritePlatoon(const std::string& root) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Consort Arena";
  platoon.currentLevel = kMission;
  // The campaign's missions take no specialists along.
  for (size_t slot = VNPLATOON_FIRST_SPECIALIST; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  return vnMKCONTENT_WriteMissionPlatoon(root, platoon);
}

}  // namespace

void vnMKCONTENT_ArenaLines(std::map<int, std::string>* lines) {
  // Objective n is 851 + n; 855 ends the battle, 859 the count's word, 861 the arena, 862 and
  // 863 the failures.
  const char* objectives[] = {"Stand by",
                              "Kill the plasma bugs",
                              "Meet Colonel Tovar's drop ship",
                              "Take Tovar to the arena, then to the ramp",
                              "Follow the victor",
                              "Hold while the camera pans",
                              "Mission over"};
  (*lines)[850] = "";
  for (int n = 0; n < 7; ++n) (*lines)[851 + n] = objectives[n];
  (*lines)[855] = "One consort is left: follow it to the ramp";
  (*lines)[859] = "left";
  (*lines)[861] = "The consorts fight: keep clear of the arena";
  (*lines)[862] = "Colonel Tovar has fallen.";
  (*lines)[863] = "The last consort is dead.";
  lines->emplace(894, "Tovar: Let them fight. The one that wins will lead us.");
  lines->emplace(901, "Command: The plasma bugs must go before Tovar can land.");
}

bool vnMKCONTENT_ArenaMission(const std::string& root) {
  const bool ok = vnMKCONTENT_MissionTerrain(root, kMission, false, kCellSize) &&
                  WriteNetwork(root) && WritePlacements(root) && WriteSequences(root) &&
                  WriteText(root) && WritePlatoon(root);
  if (!ok) PLAT_Trace("vnMKCONTENT_ArenaMission: %s could not be written\n", kMission);
  return ok;
}
