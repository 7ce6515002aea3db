#include "tools/mkcontent/missioncontent.h"

#include <set>
#include <utility>

#include "platform/trace.h"
#include "tools/models/terrain.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/ssdef.h"

namespace {

// A region's edge word holds two vertex ids of 16 bits.
constexpr int32_t kMaxId = 0xFFFF;

}  // namespace

VNMKCONTENT_POINT vnMKCONTENT_CellCentre(const VNMKCONTENT_COURSE& course, int32_t col, int32_t row) {
  const float x = course.x + (static_cast<float>(col) + 0.5f) * course.cell;
  const float y = course.y + (static_cast<float>(row) + 0.5f) * course.cell;
  return {x, y, vnMODELS_TerrainHeight(x, y)};
}

bool vnMKCONTENT_AddCourse(VNWRITE_BSTARNET* net, const VNMKCONTENT_COURSE& course,
                           const std::vector<VNMKCONTENT_CELL>& cells) {
  const int32_t cols = course.cols, rows = course.rows;
  const int32_t regions = cols * rows;
  if (cols <= 0 || rows <= 0 || course.firstId < 0 ||
      course.firstId + regions + (cols + 1) * (rows + 1) > kMaxId) {
    PLAT_Trace("vnMKCONTENT_AddCourse: a grid of %d x %d from id %d does not fit\n", cols, rows,
               course.firstId);
    return false;
  }
  std::set<int32_t> kept;
  for (const VNMKCONTENT_CELL& c : cells) {
    if (c.col < 0 || c.row < 0 || c.col >= cols || c.row >= rows ||
        !kept.insert(c.row * cols + c.col).second) {
      PLAT_Trace("vnMKCONTENT_AddCourse: cell (%d, %d) lies outside the grid or twice\n", c.col, c.row);
      return false;
    }
  }
  const VNWRITE_BSTARNET grid = vnWRITE_BstarGrid(cols, rows, course.cell, 0.0f);
  // The grid's vertex (i, j) and the cells either side of each of its edges.
  const auto vertex = [&](int32_t i, int32_t j) { return regions + j * (cols + 1) + i; };
  const auto isKept = [&](int32_t col, int32_t row) {
    return col >= 0 && row >= 0 && col < cols && row < rows && kept.count(row * cols + col) != 0;
  };
  std::set<int32_t> vertices;
  for (int32_t cell : kept) {
    const int32_t c = cell % cols, r = cell / cols;
    for (int32_t v : {vertex(c, r), vertex(c + 1, r), vertex(c, r + 1), vertex(c + 1, r + 1)})
      vertices.insert(v);
  }
  const auto id = [&](int32_t gridId) { return course.firstId + gridId; };
  for (const VNMKCONTENT_CELL& c : cells) {
    VNWRITE_BSTARNODE n = grid.nodes[static_cast<size_t>(c.row * cols + c.col)];
    n.id = id(n.id);
    n.flags |= c.flags;
    n.x += course.x;
    n.y += course.y;
    n.z = vnMODELS_TerrainHeight(n.x, n.y);
    n.bValue = static_cast<uint32_t>(id(vertex(c.col, c.row))) << 16 |
               static_cast<uint32_t>(id(vertex(c.col + 1, c.row)));
    n.name = c.name;
    net->nodes.push_back(std::move(n));
  }
  for (int32_t v : vertices) {
    VNWRITE_BSTARNODE n = grid.nodes[static_cast<size_t>(v)];
    n.id = id(v);
    n.x += course.x;
    n.y += course.y;
    n.z = vnMODELS_TerrainHeight(n.x, n.y);
    net->nodes.push_back(std::move(n));
  }
  for (int32_t cell : kept) {
    const int32_t c = cell % cols, r = cell / cols;
    if (isKept(c + 1, r)) net->links.push_back({id(cell), id(cell + 1), course.cell, course.cell, 1, false});
    if (isKept(c, r + 1)) net->links.push_back({id(cell), id(cell + cols), course.cell, course.cell, 1, false});
  }
  // An outline edge borders a kept cell on one side or the other.
  for (int32_t j = 0; j <= rows; ++j)
    for (int32_t i = 0; i <= cols; ++i) {
      if (i < cols && (isKept(i, j) || isKept(i, j - 1)))
        net->links.push_back({id(vertex(i, j)), id(vertex(i + 1, j)), course.cell, course.cell, 1, false});
      if (j < rows && (isKept(i, j) || isKept(i - 1, j)))
        net->links.push_back({id(vertex(i, j)), id(vertex(i, j + 1)), course.cell, course.cell, 1, false});
    }
  return true;
}

bool vnMKCONTENT_CloseRegion(VNWRITE_BSTARNET* net, const std::string& name) {
  const VNWRITE_BSTARNODE* region = nullptr;
  for (const VNWRITE_BSTARNODE& n : net->nodes)
    if (n.name == name) region = &n;
  if (!region) {
    PLAT_Trace("vnMKCONTENT_CloseRegion: no region \"%s\"\n", name.c_str());
    return false;
  }
  for (VNWRITE_BSTARLINK& link : net->links)
    if (link.a == region->id || link.b == region->id) link.disabled = true;
  return true;
}

namespace {

constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit
constexpr int32_t kTicksPerSecond = 4800;

}  // namespace

int32_t vnMKCONTENT_SseTicks(float seconds) { return static_cast<int32_t>(seconds * kTicksPerSecond); }

VNWRITE_SSE_POSKEY vnMKCONTENT_SseAt(float seconds, const VNMKCONTENT_POINT& p, float lift) {
  return {vnMKCONTENT_SseTicks(seconds), {}, {},
          {p.x * kFileUnits, p.y * kFileUnits, (p.z + lift) * kFileUnits}};
}

VNWRITE_SSE_COMMAND vnMKCONTENT_SseCreate(const char* type, const char* name) {
  return {SSCOMMAND_CREATETASK, {type, name, ""}};
}

VNWRITE_SSE_COMMAND vnMKCONTENT_SseSend(const char* task, const char* message, const char* argument) {
  return {SSCOMMAND_SENDMESSAGE, {task, message, argument}};
}

VNWRITE_SSE_COMMAND vnMKCONTENT_SseBind(const char* task) { return {SSCOMMAND_BINDDOBJ, {task}}; }

VNWRITE_SSE_CMDKEY vnMKCONTENT_SseWhen(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands) {
  return {vnMKCONTENT_SseTicks(seconds), std::move(commands)};
}

VNWRITE_SSE_COMPONENT vnMKCONTENT_BoatIn(const VNMKCONTENT_POINT& at) {
  const VNMKCONTENT_POINT from{at.x, at.y + 60.0f, at.z};
  VNWRITE_SSE_COMPONENT boat;
  boat.name = "Boat";
  boat.positions = {vnMKCONTENT_SseAt(0, from, 40.0f), vnMKCONTENT_SseAt(4, at, 2.0f),
                    vnMKCONTENT_SseAt(VNMKCONTENT_BOAT_SECONDS, at, 2.0f)};
  boat.commands = {
      vnMKCONTENT_SseWhen(0, {vnMKCONTENT_SseCreate("SSRetrievalBoat", "RetBoat"), vnMKCONTENT_SseBind("RetBoat"),
                              vnMKCONTENT_SseSend("RetBoat", "StartBottomThrusters"),
                              vnMKCONTENT_SseSend("RetBoat", "StartBackThrusters"),
                              vnMKCONTENT_SseSend("RetBoat", "Fly")}),
      vnMKCONTENT_SseWhen(3, {vnMKCONTENT_SseSend("RetBoat", "StopBackThrusters"),
                              vnMKCONTENT_SseSend("RetBoat", "GearDown")}),
      vnMKCONTENT_SseWhen(4, {vnMKCONTENT_SseSend("RetBoat", "Land")}),
      vnMKCONTENT_SseWhen(5, {vnMKCONTENT_SseSend("RetBoat", "StopBottomThrusters"),
                              vnMKCONTENT_SseSend("RetBoat", "DoorOpen")})};
  return boat;
}

VNWRITE_SSE_COMPONENT vnMKCONTENT_BoatOut(const VNMKCONTENT_POINT& at) {
  const VNMKCONTENT_POINT to{at.x + 80.0f, at.y, at.z};
  VNWRITE_SSE_COMPONENT boat;
  boat.name = "Boat";
  boat.positions = {vnMKCONTENT_SseAt(0, at, 2.0f), vnMKCONTENT_SseAt(2, at, 10.0f),
                    vnMKCONTENT_SseAt(VNMKCONTENT_BOAT_SECONDS, to, 60.0f)};
  boat.commands = {
      vnMKCONTENT_SseWhen(0, {vnMKCONTENT_SseCreate("SSRetrievalBoat", "RetBoat"), vnMKCONTENT_SseBind("RetBoat"),
                              vnMKCONTENT_SseSend("RetBoat", "DoorClose"),
                              vnMKCONTENT_SseSend("RetBoat", "StartBottomThrusters")}),
      vnMKCONTENT_SseWhen(1, {vnMKCONTENT_SseSend("RetBoat", "GearUp"), vnMKCONTENT_SseSend("RetBoat", "Fly"),
                              vnMKCONTENT_SseSend("RetBoat", "StartBackThrusters")})};
  return boat;
}
