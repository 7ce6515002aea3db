#include "tools/mkcontent/c3m5.h"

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

constexpr const char* kMission = VNMKCONTENT_STAMPEDE_MISSION;
constexpr int kCellSize = 1000;  // file units a terrain cell: 1,280 units a side
constexpr uint32_t kComputer = 2;

// Regions of 16 units from (100, 1024): a block of 18 by 13 holding the landing (151.5, 1200.3)
// in its row 11 and, north of it, a corridor of two regions every other column, one a bug path.
// The consort's path 0 ends about 175 from Tovar at the landing: out of the soldiers' sight (80)
// and of his order's reach (160) while the team waits out the stampede there, a short walk
// after the nova strike.
constexpr int32_t kBlockRows = 13, kPaths = 9;
constexpr VNMKCONTENT_COURSE kCourse{100.0f, 1024.0f, 16.0f, 18, kBlockRows + 2, 3000};
constexpr int32_t kPathColumns[kPaths] = {12, 14, 16, 10, 8, 6, 4, 2, 0};

// The zone is at the landing, where the team waits, turns back to after the consort and boards.
constexpr VNMKCONTENT_SITE kSites[] = {
    {"RZone", 3, 11, false}, {"RDoor", 2, 11, false}, {"SS5", 6, 10, true}};
// The holes, each a node of its own over a region of the block: the stampede's of waves 1 to 3
// below their paths and the lair's of wave 5 by bug path 0's end.
struct Hole {
  const char* pszName;
  int32_t nCol, nRow, nWave;
  const char* pszBugs;
};
constexpr Hole kHoles[] = {{"H1", 1, 6, 1, "warrior"},
                           {"H2", 6, 6, 2, "warrior"},
                           {"H3", 12, 6, 3, "warrior"},
                           {"Lair", 11, 12, 5, "royalwarrior"}};
constexpr int32_t kLairWave = 5;
constexpr float kExitStep = 6.0f;  // from a stampede's hole to its exit, north

// In the south-east corner, about 280 from the landing and 220 from path 0's start: at its
// slow walk the consort reaches the lair well before the nova strike, and the team, sent at it
// at once, reaches it on the way.
constexpr float kLeaderX = 380.0f, kLeaderY = 1032.0f;
// In the south-west corner, off the ways from the landing to the zone and to the consort.
constexpr float kPlasma[VNMKCONTENT_STAMPEDE_PLASMA_BUGS][2] = {{108.0f, 1032.0f}, {124.0f, 1028.0f}};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
VNMKCONTENT_POINT Ground(float x, float y) { return {x, y, Height(x, y)}; }

VNWRITE_BSTARNET Network(std::vector<VNMKCONTENT_HOLE>* holes, bool* complete) {
  std::vector<VNMKCONTENT_CELL> cells;
  for (int32_t row = 0; row < kBlockRows; ++row)
    for (int32_t col = 0; col < kCourse.cols; ++col) cells.push_back({col, row, "", 0});
  for (int32_t n = 0; n < kPaths; ++n) {
    cells.push_back({kPathColumns[n], kBlockRows, "PS_" + std::to_string(n), 0});
    cells.push_back({kPathColumns[n], kBlockRows + 1, "PE_" + std::to_string(n), 0});
  }
  vnMKCONTENT_NameCells(&cells, kSites);
  VNWRITE_BSTARNET net;
  int32_t id = kCourse.firstId;
  for (const Hole& h : kHoles) {
    const VNMKCONTENT_POINT at = vnMKCONTENT_CellCentre(kCourse, h.nCol, h.nRow);
    const VNWRITE_BSTARNODE node = vnMKCONTENT_HoleNode(--id, at, h.pszName);
    net.nodes.push_back(node);
    // A stampede's hole opens north, towards the bug paths; the lair keeps no exit.
    if (h.nWave != kLairWave) {
      VNWRITE_BSTARNODE exit;
      exit.id = --id;
      exit.flags = VNMISSCONT_BUGHOLE_NODE_TAG << 16;
      exit.x = at.x;
      exit.y = at.y + kExitStep;
      exit.z = Height(exit.x, exit.y);
      exit.radius = 2;
      net.nodes.push_back(exit);
      net.links.push_back({.a = node.id, .b = exit.id});
    }
    VNWRITE_BUGHOLEFILE file;
    file.comments = {std::string("wave ") + std::to_string(h.nWave)};
    // Shots near a hole alert it: it spawns on at the same pace.
    file.passive = file.alert = {{2, 20000}};
    // The lair, opened, holds the script's three royal warriors and makes no more.
    if (h.nWave == kLairWave) file.special = {{3, 600000}};
    file.bugTypes = {{h.pszBugs, 100}};
    file.wave = h.nWave;
    // The stampede's holes stand open from the start; the lair opens when the consort arrives.
    if (h.nWave != kLairWave) file.activated = file.erupted = true;
    file.totalBugs = 4;
    holes->push_back({h.pszName, file});
  }
  *complete = vnMKCONTENT_AddCourse(&net, kCourse, cells);
  return net;
}

// The plasma bugs, and the consort the script finds by its label.
void AddPlacements(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const auto& at : kPlasma)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_PLASMA, kComputer, at[0], at[1], {-1.0f, 0.0f, 0.0f}));
  file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_CONSORT, kComputer, kLeaderX, kLeaderY, {0.0f, 1.0f, 0.0f},
                                              vnMKCONTENT_AddLabel(c, kMission, "leader.txt", "Leader")));
  c->placements = file;
}

// The boat comes down beside the zone and later leaves.
VNMKCONTENT_POINT BoatSpot() { return vnMKCONTENT_CellCentre(kCourse, 5, 9); }

std::vector<VNMKCONTENT_SEQUENCE> Sequences() {
  const VNMKCONTENT_POINT landing = Ground(151.5f, 1200.3f);
  const int32_t ticks = 3 * vnsse::kSecond;
  return vnMKCONTENT_SequencesIn(
      "EXPORT/SSE/c3m5/",
      {{"c3m5_intro", ticks,
        {vnsse::Component("Ship", {vnsse::At(0, landing)}),
         vnMKCONTENT_DropShipCamera(landing.x, landing.y, landing.z, ticks)}},
       vnMKCONTENT_BoatInSequence("c3m5RET_IN", BoatSpot()),
       vnMKCONTENT_BoatOutSequence("c3m5RET_OUT", BoatSpot())});
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.network = Network(&c.holes, &c.complete);
  AddPlacements(&c);
  c.sequences = Sequences();
  c.face.emplace();
  c.face->bugs = {vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PLASMA)->pszName,
                  vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_CONSORT)->pszName,
                  vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_WARRIOR)->pszName,
                  vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_ROYALWARRIOR)->pszName};
  c.platoon = vnMKCONTENT_CampaignPlatoon("Queen's Lair", kMission);
  return c;
}

// Objective k is 865 + k; 871 and 872 the failures. 867 is shown both at Tovar's order and as
// the objective once he has cleared the squad, the consort dead: its words fit both.
constexpr VNMKCONTENT_LINE kLines[] = {
    {864, ""},
    {865, "Keep Colonel Tovar alive"},
    {866, "Follow the consort"},
    {867, "Kill the consort, then take everyone to the retrieval zone"},
    {868, "Take everyone to the retrieval zone"},
    {871, "Colonel Tovar has fallen."},
    {872, "The consort died before it showed the way."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C3M5{
    .code = VNMKCONTENT_STAMPEDE_MISSION, .ground = {.cell = kCellSize}, .content = Content,
    .text = {{{
        {"Escort Colonel Tovar.", "Follow the consort to the queen's lair."},
        {"The bugs are on the move.", "", "A consort leads them home. Tovar wants to see where."},
        {"The lair is found."},
        {"The ground shakes with the stampede."},
        {"0400 hours"}
    }}},
    .lines = kLines};
