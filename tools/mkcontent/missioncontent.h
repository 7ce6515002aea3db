#pragma once
// What a scripted mission's content shares: a course of regions on a grid of its own beside the
// demo grid, only the cells the mission walks kept, some of them named; and the locale lines its
// script shows, each reading "L<n>" so that a reader of the screen knows the line by its number.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/sse_writer.h"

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

// Sequence pieces in world units and seconds: a position key (lifted off the point), a task made,
// a message sent, commands at a time and a component.
VNWRITE_SSE_POSKEY vnMKCONTENT_SseAt(float seconds, const SPW_VECTOR& p, float lift = 0.0f);
VNWRITE_SSE_COMMAND vnMKCONTENT_SseCreate(const char* type, const char* name);
VNWRITE_SSE_COMMAND vnMKCONTENT_SseSend(const char* task, const char* message,
                                        const char* argument = "");
VNWRITE_SSE_CMDKEY vnMKCONTENT_SseWhen(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands);
VNWRITE_SSE_COMPONENT vnMKCONTENT_SseComponent(const char* name,
                                               std::vector<VNWRITE_SSE_POSKEY> positions,
                                               std::vector<VNWRITE_SSE_CMDKEY> commands = {});
// The command kind by which the component takes the task's object.
constexpr int32_t VNMKCONTENT_SSE_BIND_OBJECT = 3;
// A drop ship that comes in from `from` and lands on the pad, opens its doors (the platoon
// leaves), closes them and stays: 8 s.
VNWRITE_SSE vnMKCONTENT_DropShipSse(const char* name, const SPW_VECTOR& pad,
                                    const SPW_VECTOR& from);
// The retrieval boat: down from 60 units north onto the spot, its door open (6 s); and up from
// there away to `to` (6 s).
VNWRITE_SSE vnMKCONTENT_RetrievalInSse(const char* name, const SPW_VECTOR& spot);
VNWRITE_SSE vnMKCONTENT_RetrievalOutSse(const char* name, const SPW_VECTOR& spot,
                                        const SPW_VECTOR& to);

// A scripted mission's path network: a whole grid of square regions of a side from a corner, its
// named cells reporting the units that enter and leave them; each region on the ground.
struct VNMKCONTENT_SITE {
  const char* pszName;
  int32_t nCol, nRow;
};
struct VNMKCONTENT_SITEGRID {
  float x, y, cell;
  int32_t cols, rows;
  std::span<const VNMKCONTENT_SITE> sites;
};
// The centre of the named cell on the ground; the origin when none bears the name.
SPW_VECTOR vnMKCONTENT_SiteCentre(const VNMKCONTENT_SITEGRID& grid, const char* name);
// "missions/<mission>/bstarnetwork.txt".
bool vnMKCONTENT_WriteSiteGrid(const std::string& root, const std::string& mission,
                               const VNMKCONTENT_SITEGRID& grid);
