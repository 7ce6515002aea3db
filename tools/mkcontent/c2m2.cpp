#include "tools/mkcontent/c2m2.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/features.h"
#include "tools/models/models.h"
#include "tools/models/terrain.h"
#include "tools/writers/feature_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// The course: cells of 8 units from (610, 560), small enough that the view over the platoon
// takes in the next place it goes. Columns 0-15 of rows 0-13 are kept but for the fence, row 8,
// where only the gate "inFEN" is, so the workers' yard north of it is reached through the gate
// alone; the fire areas and the blast's corner lie east of them.
constexpr VNMKCONTENT_COURSE kCourse{VNMKCONTENT_OILFIELD_X, VNMKCONTENT_OILFIELD_Y,
                                     VNMKCONTENT_OILFIELD_STEP, 24, 14, 3000};
constexpr int32_t kKeptCols = 16;
constexpr int32_t kFenceRow = 8;
constexpr int32_t kFenceLinkType = 2;
// The retrieval zone's door wall, east of it, away from the repair spots.
constexpr VNMKCONTENT_OILFIELD_AREA kWalls[] = {{"RWall", 15, 5}};
// The drop ship's pad, south of the fence: the platoon leaves it southwards.
constexpr SPW_VECTOR kPad{650.0f, 610.0f, 0.0f};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }

bool IsWall(int32_t col, int32_t row) {
  for (const auto& w : kWalls)
    if (w.col == col && w.row == row) return true;
  return false;
}

bool IsRepairSpot(const std::string& name) { return name.rfind("REP", 0) == 0; }

VNWRITE_BSTARNET Network(bool* complete) {
  std::vector<VNMKCONTENT_CELL> cells;
  for (int32_t row = 0; row < kCourse.rows; ++row)
    for (int32_t col = 0; col < kCourse.cols; ++col) {
      const bool named = std::any_of(std::begin(VNMKCONTENT_OILFIELD_AREAS),
                                     std::end(VNMKCONTENT_OILFIELD_AREAS),
                                     [&](const auto& a) { return a.col == col && a.row == row; });
      if (!named && (col >= kKeptCols || (row == kFenceRow))) continue;
      VNMKCONTENT_CELL cell{col, row, "", 0};
      for (const auto& a : VNMKCONTENT_OILFIELD_AREAS)
        if (a.col == col && (a.row == row || (IsRepairSpot(a.name) && row < kFenceRow))) {
          cell.name = a.name;
          cell.flags = VNMKCONTENT_NODE_AREA;
        }
      if (IsWall(col, row)) cell.name = "RWall";
      cells.push_back(cell);
    }
  VNWRITE_BSTARNET net;
  *complete = vnMKCONTENT_AddCourse(&net, kCourse, cells);
  // The fence's links are of a type no walker takes until the script opens them (type 1).
  int32_t gate = -1;
  for (const VNWRITE_BSTARNODE& n : net.nodes)
    if (n.name == "inFEN") gate = n.id;
  for (VNWRITE_BSTARLINK& link : net.links)
    if (link.a == gate || link.b == gate) link.type = kFenceLinkType;
  return net;
}

// The scene items the script hides and shows, small rocks by the blast's corner.
std::vector<std::string> SceneItems() {
  std::vector<std::string> names = {"c2m2Laser01", "c2m2DerrikHut03", "c2m3PipeInt07",
                                    "c2m3PipeInt06", "c2m3Pipe32", "c2m2Silo06", "c2m2Silo03",
                                    "c2m2PipeJoin35", "c2m2PipeBroke05", "c2m2PipeBroke04",
                                    "c2m2LightTower03", "c2m2DerrTower03", "valve03",
                                    "c2m2DerrHole03", "c2m2DerrBase03"};
  for (int n = 1; n <= 8; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "c2m2Nuked%02d", n);
    names.push_back(name);
  }
  return names;
}

vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  uint32_t seed = 71;
  const SPW_VECTOR corner = vnMKCONTENT_OilFieldArea("SS1");
  float along = 0.0f;
  for (const std::string& name : SceneItems()) {
    vnMKCONTENT_AddRockProp(&set, name, name, corner.x - 10.0f + along, corner.y + 8.0f, 60, seed++);
    along += 1.0f;
  }
  return set;
}

constexpr int32_t kSecond = 4800;  // sequence ticks

// The drop ship comes in from the south and sets the platoon down south of the fence.
VNWRITE_SSE DropShip() {
  const SPW_VECTOR pad{kPad.x, kPad.y, Height(kPad.x, kPad.y)};
  return vnMKCONTENT_DropShipLanding("c2m2_DropShip", pad, -80.0f, true);
}

// The derrick arms' places, along the workers' yard.
VNWRITE_SSE Init() {
  std::vector<VNWRITE_SSE_COMPONENT> arms;
  static const char* const kArms[] = {"swingArm01", "swingArm02", "swingArm03",
                                      "swingArm04", "swingArm05", "swingArm06"};
  for (int32_t i = 0; i < 6; ++i)
    arms.push_back(vnMKCONTENT_Component(kArms[i], {vnMKCONTENT_KeyAt(0, vnMKCONTENT_OilFieldCell(2 + 2 * i, 13))}));
  return {"c2m2_INIT", 1 * kSecond, std::move(arms)};
}

// The derrick's blast: a short scene at its corner.
VNWRITE_SSE Blast() {
  return {"c2m2_SS1", 2 * kSecond, {vnMKCONTENT_Component("Derrick", {vnMKCONTENT_KeyAt(0, vnMKCONTENT_OilFieldArea("SS1"))})}};
}

// The retrieval boat comes down east of the zone, clear of its doors, and opens; later it leaves.
SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = vnMKCONTENT_OilFieldArea("RZone");
  const float y = zone.y + 3.0f * kCourse.cell;
  return {zone.x, y, Height(zone.x, y)};
}

VNWRITE_SSE RetrievalIn() {
  const SPW_VECTOR at = BoatSpot();
  return vnMKCONTENT_RetrievalBoatIn("c2m2_RetIN", at, 0.0f, 1.0f);
}

VNWRITE_SSE RetrievalOut() {
  const SPW_VECTOR at = BoatSpot();
  return vnMKCONTENT_RetrievalBoatOut("c2m2_RetOUT", at, 1.0f, 0.0f);
}

// The workers' boat is the farm boat, whose sequences the farms' mission writes.
std::vector<VNMKCONTENT_SEQUENCE> Sequences() {
  return vnMKCONTENT_SequencesIn("EXPORT/SSE/c2m2/", {DropShip(), Init(), Blast(), RetrievalIn(), RetrievalOut()});
}

// The demo platoon without specialists; a soldier of each of the first two squads is a combat
// engineer.
constexpr size_t kEngineerSlots[] = {VNPLATOON_FIRST_FIELDED + 2, VNPLATOON_FIRST_FIELDED + 7};
VNWRITE_PLATOON Platoon() {
  VNWRITE_PLATOON platoon = vnMKCONTENT_CampaignPlatoon("Oil Field", VNMKCONTENT_OILFIELD_MISSION);
  for (size_t slot : kEngineerSlots)
    if (platoon.units[slot])
      platoon.units[slot]->types[0] = "VN_UNIT_TYPE_TERRAN_COMBATENG";
  return platoon;
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.network = Network(&c.complete);
  c.placements = vnMKCONTENT_PlainPlayers();
  c.sequences = Sequences();
  c.face.emplace();
  c.platoon = Platoon();
  return c;
}

// The objectives 0 to 5 (733 the table's heading), the fires left (their count stands before
// 740, from 4 down to 0), the failure.
constexpr VNMKCONTENT_LINE kLines[] = {
    {733, ""},
    {734, "Cap the wells: engineers to the marks east. Optional: free the workers behind the fence"},
    {735, "Optional: take the oil workers to their boat"},
    {736, "The fires are out: clear the bug holes"},
    {737, "Call the retrieval boat"},
    {738, "Everyone to the retrieval zone"},
    {739, "Mission over"},
    {740, "of 5 wells still burning"},
    {741, "Every combat engineer has fallen."},
    // Shown in C1M7, C2M1, C2M4, C3M1-3 too.
    {900, "Command: Command here. Do the job and bring your people home."},
    {912, "Foreman: Get us out of here, trooper!"},
};

}  // namespace

SPW_VECTOR vnMKCONTENT_OilFieldCell(int32_t col, int32_t row) {
  const VNMKCONTENT_POINT p = vnMKCONTENT_CellCentre(kCourse, col, row);
  return {p.x, p.y, p.z};
}

SPW_VECTOR vnMKCONTENT_OilFieldArea(const char* name) {
  for (const auto& a : VNMKCONTENT_OILFIELD_AREAS)
    if (std::string(a.name) == name) return vnMKCONTENT_OilFieldCell(a.col, a.row);
  return {};
}

std::vector<vnMODEL> vnMKCONTENT_OilFieldObjects() {
  vnMODEL arm = vnMODELS_Cube();
  arm.name = "derrickSwingArm";
  return {arm};
}

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C2M2{
    .code = VNMKCONTENT_OILFIELD_MISSION,
    .ground = {.cell = VNMKCONTENT_OILFIELD_CELL, .props = Props}, .content = Content,
    .text = {{{
        {"Put out the burning wells.", "Bring the oil workers to their boat."},
        {"The oil field burns and its workers are trapped.", "",
         "Your engineers can cap the wells."},
        {"The field is safe."},
        {"A derrick may blow."},
        {"0630 hours"}
    }}},
    .lines = kLines};
