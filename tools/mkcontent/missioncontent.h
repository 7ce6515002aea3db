#pragma once
// What a scripted mission's content shares: a course of regions on a grid of its own beside the
// demo grid, only the cells the mission walks kept, some of them named; and the locale lines its
// script shows, each reading "L<n>" so that a reader of the screen knows the line by its number.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/writers/bstar_writer.h"

// A grid of square regions: its south-west corner, its cell side, its size in cells, and the id
// its first node takes (ids run on from there: the regions, then their outline vertices).
struct VNMKCONTENT_COURSE {
  float x = 0, y = 0;
  float cell = 16;
  int32_t cols = 1, rows = 1;
  int32_t firstId = 3000;
};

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

// Sequence keys as the mission writers build them: positions in world units (files hold
// hundredths), times in seconds (files hold ticks).
struct VNWRITE_SSE_POSKEY;
struct VNWRITE_SSE_COMMAND;
struct VNWRITE_SSE_CMDKEY;
struct VNWRITE_SSE_COMPONENT;
int32_t vnMKCONTENT_SseTicks(float seconds);
VNWRITE_SSE_POSKEY vnMKCONTENT_SseAt(float seconds, const VNMKCONTENT_POINT& p, float lift = 0.0f);
VNWRITE_SSE_COMMAND vnMKCONTENT_SseCreate(const char* type, const char* name);
VNWRITE_SSE_COMMAND vnMKCONTENT_SseSend(const char* task, const char* message, const char* argument = "");
VNWRITE_SSE_COMMAND vnMKCONTENT_SseBind(const char* task);
VNWRITE_SSE_CMDKEY vnMKCONTENT_SseWhen(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands);
// The retrieval boat of a mission at the point: it comes down from the north and opens its door
// ("ret_in"), or closes it and flies off east ("ret_out"), each over six seconds.
VNWRITE_SSE_COMPONENT vnMKCONTENT_BoatIn(const VNMKCONTENT_POINT& at);
VNWRITE_SSE_COMPONENT vnMKCONTENT_BoatOut(const VNMKCONTENT_POINT& at);
constexpr float VNMKCONTENT_BOAT_SECONDS = 6.0f;
