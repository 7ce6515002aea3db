#pragma once
// What a scripted mission's content shares: a course of regions on a grid of its own beside the
// demo grid, only the cells the mission walks kept, some of them named; and the locale lines its
// script shows, each reading "L<n>" so that a reader of the screen knows the line by its number.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "tools/writers/feature_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/bstar_writer.h"

// A grid of square regions: its south-west corner, its cell side, its size in cells, and the id
// its first node takes (ids run on from there: the regions, then their outline vertices).
struct VNMKCONTENT_COURSE {
  float x = 0, y = 0;
  float cell = 16;
  int32_t cols = 1, rows = 1;
  int32_t firstId = 3000;
  vnMODELS_HEIGHT height = nullptr;  // the ground its cells stand on; the terrain's for none
};
// The course's ground at (x, y).
float vnMKCONTENT_CourseHeight(const VNMKCONTENT_COURSE& course, float x, float y);

// One kept cell: its column and row from the grid's corner, its name ("" none) and the node
// flags it carries over a plain region's.
struct VNMKCONTENT_CELL {
  int32_t col = 0, row = 0;
  std::string name;
  uint32_t flags = 0;
};

// A named region reports the units that enter and leave it to the mission.
constexpr uint32_t VNMKCONTENT_NODE_AREA = 0x2000000;

// The centre of a cell, on the ground.
struct VNMKCONTENT_POINT {
  float x, y, z;
};
VNMKCONTENT_POINT vnMKCONTENT_CellCentre(const VNMKCONTENT_COURSE& course, int32_t col, int32_t row);

// Adds the kept cells to the network as regions on the ground, with the outline vertices and
// edges about them and links between side-by-side kept cells. False when a cell lies outside
// the grid or twice, or an id would not fit the region's edge word.
bool vnMKCONTENT_AddCourse(VNWRITE_BSTARNET* net, const VNMKCONTENT_COURSE& course,
                           const std::vector<VNMKCONTENT_CELL>& cells);
// Closes every link of the region of that name; false when there is none.
bool vnMKCONTENT_CloseRegion(VNWRITE_BSTARNET* net, const std::string& name);

// A named region of a site grid: its column and row, and whether the movers tell the mission of
// the units that walk in and out.
struct VNMKCONTENT_SITE {
  const char* name;
  int32_t col, row;
  bool trigger = true;
};
// The course's whole grid of regions on the ground, every cell kept, the sites named.
VNWRITE_BSTARNET vnMKCONTENT_SiteGrid(const VNMKCONTENT_COURSE& course,
                                     std::span<const VNMKCONTENT_SITE> sites);
// The centre of the first site of that name, on the ground; the grid's corner for none.
VNMKCONTENT_POINT vnMKCONTENT_SitePlace(const VNMKCONTENT_COURSE& course,
                                        std::span<const VNMKCONTENT_SITE> sites, const char* name);

// Names the kept cells the sites stand on; an area site's cell tells the mission of the units
// that walk in and out.
void vnMKCONTENT_NameCells(std::vector<VNMKCONTENT_CELL>* cells,
                           std::span<const VNMKCONTENT_SITE> sites);
// Every cell of the course kept, those the sites stand on named as vnMKCONTENT_NameCells does.
std::vector<VNMKCONTENT_CELL> vnMKCONTENT_AllCells(const VNMKCONTENT_COURSE& course,
                                                   std::span<const VNMKCONTENT_SITE> sites);
// A bug hole's node of that id and name at the point.
VNWRITE_BSTARNODE vnMKCONTENT_HoleNode(int32_t id, const VNMKCONTENT_POINT& at, const std::string& name);

// A mission's props start from the terrain's rock material in its terrain folder.
vnFEATURE_SET vnMKCONTENT_RockProps(const std::string& terrainFolder);
// A prop of that name standing on the ground at (x, y), raised by lift.
vnFEATURE_INSTANCE vnMKCONTENT_PropAt(const std::string& name, float x, float y, float lift = 0.0f);
// Adds a rock prop of that class, radius and shape seed, standing at (x, y) under that name.
void vnMKCONTENT_AddRockProp(vnFEATURE_SET* set, const std::string& className, const std::string& name,
                             float x, float y, float radius, uint32_t seed);
// A unit of that type placed on the ground at (x, y), facing dir, with its command file.
VNWRITE_PLACEDUNIT vnMKCONTENT_PlacedUnit(int32_t type, uint32_t side, float x, float y,
                                          SPW_VECTOR dir, const std::string& commandFile = "");

// A point of the mission's ground as the sequences take it.
inline SPW_VECTOR vnMKCONTENT_Vector(const VNMKCONTENT_POINT& p) { return {p.x, p.y, p.z}; }

// The sequence keys (tools/mkcontent/sequences.h) by short names and at ground points, for a
// writer's `using namespace vnsse;`.
namespace vnsse {
inline VNWRITE_SSE_POSKEY At(float seconds, const VNMKCONTENT_POINT& p, float lift = 0.0f) {
  return vnMKCONTENT_KeyAt(seconds, vnMKCONTENT_Vector(p), lift);
}
inline VNWRITE_SSE_COMMAND Task(const char* type, const char* name) {
  return vnMKCONTENT_CreateTask(type, name);
}
inline VNWRITE_SSE_COMMAND Send(const char* task, const char* message, const char* argument = "") {
  return vnMKCONTENT_SendTask(task, message, argument);
}
inline VNWRITE_SSE_CMDKEY When(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands) {
  return vnMKCONTENT_When(seconds, std::move(commands));
}
inline VNWRITE_SSE_COMPONENT Component(const char* name, std::vector<VNWRITE_SSE_POSKEY> positions,
                                       std::vector<VNWRITE_SSE_CMDKEY> commands = {}) {
  return vnMKCONTENT_Component(name, std::move(positions), std::move(commands));
}
constexpr int32_t kSecond = 4800;  // ticks
}  // namespace vnsse

// The craft's sequences at ground points: the drop ship in from the north, the retrieval boat
// down from the north and away east.
inline VNWRITE_SSE vnMKCONTENT_DropShipSequence(const char* name, const VNMKCONTENT_POINT& pad,
                                                bool underBars = false) {
  return vnMKCONTENT_DropShipLanding(name, vnMKCONTENT_Vector(pad), 80.0f, underBars);
}
inline VNWRITE_SSE vnMKCONTENT_BoatInSequence(const char* name, const VNMKCONTENT_POINT& spot) {
  return vnMKCONTENT_RetrievalBoatIn(name, vnMKCONTENT_Vector(spot), 0.0f, 1.0f);
}
inline VNWRITE_SSE vnMKCONTENT_BoatOutSequence(const char* name, const VNMKCONTENT_POINT& spot) {
  return vnMKCONTENT_RetrievalBoatOut(name, vnMKCONTENT_Vector(spot), 1.0f, 0.0f);
}
