#include "tools/mkcontent/c1m1a.h"

#include "tools/mkcontent/missionrow.h"
#include "tools/models/playobjects.h"
#include "world/unittype/unittype.h"

namespace {

// The script's stations and walls by their cells; the ways between them are plain cells.
struct Named {
  int32_t col, row;
  const char* name;
};
constexpr Named kStations[] = {
    {2, 9, "SS1"},    {4, 9, "SS2"},   {6, 9, "Look"},   {8, 9, "NoLook"}, {12, 9, "SS4"},
    {13, 9, "Wall4"}, {15, 3, "SS5"},  {15, 2, "Wall5"}, {3, 3, "SS7"},    {3, 4, "Wall7"},
    {1, 5, "SS8"},
};
constexpr const char* kWalls[] = {"Wall4", "Wall5", "Wall7"};

// The bug cage's door slides up on "open" and back on "close".
constexpr uint32_t kCageTicks = 2400;

}  // namespace

std::vector<VNMKCONTENT_CELL> vnMKCONTENT_DrillCourseCells() {
  std::vector<VNMKCONTENT_CELL> cells;
  auto add = [&](int32_t col, int32_t row) {
    const char* name = "";
    for (const Named& s : kStations)
      if (s.col == col && s.row == row) name = s.name;
    const bool area = name[0] != '\0';
    cells.push_back({col, row, name, area ? VNMKCONTENT_NODE_AREA : 0u});
  };
  // The yard about "SS1", the way east along row 9 and south along column 15, west along row 1,
  // north along column 3, and the arena.
  for (int32_t row = 8; row <= 10; ++row)
    for (int32_t col = 1; col <= 3; ++col) add(col, row);
  for (int32_t col = 4; col <= 15; ++col) add(col, 9);
  for (int32_t row = 8; row >= 1; --row) add(15, row);
  for (int32_t col = 14; col >= 3; --col) add(col, 1);
  for (int32_t row = 2; row <= 4; ++row) add(3, row);
  for (int32_t row = 5; row <= 6; ++row)
    for (int32_t col = 1; col <= 4; ++col) add(col, row);
  return cells;
}

bool vnMKCONTENT_AddDrillCourse(VNWRITE_BSTARNET* net) {
  if (!vnMKCONTENT_AddCourse(net, VNMKCONTENT_DRILL_COURSE, vnMKCONTENT_DrillCourseCells()))
    return false;
  for (const char* wall : kWalls)
    if (!vnMKCONTENT_CloseRegion(net, wall)) return false;
  return true;
}

std::vector<VNWRITE_PLACEDUNIT> vnMKCONTENT_DrillCourseUnits(uint32_t human, uint32_t computer) {
  auto unit = [&](int32_t type, uint32_t player, int32_t col, int32_t row, float dirX, float dirY,
                  const char* commandFile) {
    const VNMKCONTENT_POINT at = vnMKCONTENT_CellCentre(VNMKCONTENT_DRILL_COURSE, col, row);
    return VNWRITE_PLACEDUNIT{vnUNITMAN_GetTypeInfo(type)->pszName, player, {at.x, at.y, at.z},
                              {dirX, dirY, 0.0f}, commandFile};
  };
  // The targets stand in cells of their own beside the way, which no one walks into. A target
  // rises for a soldier in stealth within 30 of it, and a soldier fires at what rises and so
  // leaves stealth: the red ones stand further than that from wherever a team in formation
  // waits at "SS4" or walks the stealth drill's way south, so that only a cadet who leaves
  // stealth raises them.
  return {
      unit(VN_UNIT_TYPE_TERRAN_ZR_0, human, 1, 10, 0.0f, -1.0f, VNMKCONTENT_DRILL_KASDEN_FILE),
      unit(VN_UNIT_TYPE_PE_POPTARGET_RED, computer, 11, 4, 1.0f, 0.0f, ""),
      unit(VN_UNIT_TYPE_PE_POPTARGET_RED, computer, 11, 6, 1.0f, 0.0f, ""),
      unit(VN_UNIT_TYPE_PE_POPTARGET_BLUE, computer, 7, 3, 0.0f, -1.0f, ""),
      unit(VN_UNIT_TYPE_PE_POPTARGET_BLUE, computer, 10, 3, 0.0f, -1.0f, ""),
      unit(VN_UNIT_TYPE_PE_POPTARGET_GREEN, computer, 6, 7, 0.0f, 1.0f, ""),
  };
}

vnMODEL vnMKCONTENT_DrillCourseCage() { return vnMODELS_Door("c1m1_bugcage", kCageTicks); }

namespace {

// The first mission's ground, network and placements are the demo tree's own (terrain.h,
// network.h, placements.h); its row adds the instructor's label and the briefing's bugs.
VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.commandFiles.push_back({"kasden.txt", {"kasden", {{"Label", "Kasden"}}}});
  c.face.emplace();
  c.face->bugs = {vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_WORKER)->pszName};
  return c;
}

// The lines the script shows: 611 at the start and after every restart, wherever it puts the
// cadet, so it names no station; 613, 615, 617 with the freeze orders, met by the Freeze key or
// by standing still; 610 plus the phase as drills end, each naming the stance its drill waits
// for. 908 is the subtitle under the instructor's head whenever he speaks, here and in C1M1B,
// C1M1C, C1M1D, C3M5 and C3M6: it names him, since it stands under every line he says.
constexpr VNMKCONTENT_LINE kLines[] = {
    {610, "Drill course"},
    {611, "Follow the course to the next station and do as the instructor says"},
    {612, "Go on east to station SS4"},
    {613, "Freeze (S) at station SS4 and wait for the code word"},
    {614, "Stealth stance (V), then through the open wall and south to station SS5"},
    {615, "Freeze (S) at station SS5 and wait for the code word"},
    {616, "Aggressive stance (X), then west and north to station SS7"},
    {617, "Freeze (S) at station SS7 and wait for the code word"},
    {618, "Berserk stance (Z), then kill the worker bug let out of the cage"},
    {619, "On to station SS8 to finish the course"},
    {908, "Major Kasden"},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M1A{
    .code = VNMKCONTENT_DRILL_MISSION, .ground = {.write = false}, .content = Content, .lines = kLines};
