/*
 * Turns a mission's course, a grid of square cells at a corner in the world, into navigation nodes
 * and links, and makes the hole nodes, props and placed units that stand on its ground.
 * vnMKCONTENT_AddCourse numbers the grid's regions and then its outline vertices from
 * course.firstId. It writes nodes only for the kept cells and the vertices they touch, and links
 * them; vnMKCONTENT_SiteGrid keeps the whole grid instead. Sites name cells, and heights come from
 * the course's own function when it has one.
 */
#include "tools/mkcontent/missioncontent.h"

#include <set>
#include <string>
#include <utility>

#include "missions/control/controller/worldunits.h"
#include "platform/trace.h"
#include "tools/models/features.h"
#include "tools/models/terrain.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/ssdef.h"
#include "world/unittype/unittype.h"

namespace {

// A region's edge word holds two vertex ids of 16 bits.
constexpr int32_t kMaxId = 0xFFFF;
constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit

}  // namespace

// The course's own height function wins; a course without one stands on the shared terrain height.
float vnMKCONTENT_CourseHeight(const VNMKCONTENT_COURSE& course, float x, float y) {
  return course.height ? course.height(x, y) : vnMODELS_TerrainHeight(x, y);
}

// Cells count from the course corner, so the centre sits half a cell in: with x 0, cell 16 and col
// 2, x is 0 + 2.5 * 16 = 40.
VNMKCONTENT_POINT vnMKCONTENT_CellCentre(const VNMKCONTENT_COURSE& course, int32_t col, int32_t row) {
  const float x = course.x + (static_cast<float>(col) + 0.5f) * course.cell;
  const float y = course.y + (static_cast<float>(row) + 0.5f) * course.cell;
  return {x, y, vnMKCONTENT_CourseHeight(course, x, y)};
}

bool vnMKCONTENT_AddCourse(VNWRITE_BSTARNET* net, const VNMKCONTENT_COURSE& course,
                           const std::vector<VNMKCONTENT_CELL>& cells) {
  const int32_t cols = course.cols, rows = course.rows;
  const int32_t regions = cols * rows;
  // Ids run from firstId over cols*rows regions, then (cols+1)*(rows+1) vertices, and each must
  // fit a 16-bit half of the edge word. Example: firstId 3000 and a 4 x 3 grid use 12 + 20 ids, up
  // to 3031. Both checks return before net is touched.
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
  // Built at the origin and indexed by the same numbering as id(): regions first, then vertices;
  // each copied node is moved by the course corner below.
  const VNWRITE_BSTARNET grid = vnWRITE_BstarGrid(cols, rows, course.cell, 0.0f);
  // The grid's vertex (i, j) and the cells either side of each of its edges.
  const auto vertex = [&](int32_t i, int32_t j) { return regions + j * (cols + 1) + i; };
  // Cells off the grid count as not kept, so border edges and links depend only on the cell
  // inside.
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
    n.z = vnMKCONTENT_CourseHeight(course, n.x, n.y);
    // The high 16 bits hold the id of vertex (col, row), the low 16 that of (col+1, row). Example:
    // firstId 3000, cols 4, rows 3, cell (1, 0): vertices 13 and 14 give 3013 << 16 | 3014.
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
    n.z = vnMKCONTENT_CourseHeight(course, n.x, n.y);
    net->nodes.push_back(std::move(n));
  }
  // Only east and north neighbours are linked, so each adjacent pair of kept cells gets one link;
  // cell + 1 and cell + cols are their indexes.
  for (int32_t cell : kept) {
    const int32_t c = cell % cols, r = cell / cols;
    if (isKept(c + 1, r)) net->links.push_back({id(cell), id(cell + 1), course.cell, course.cell, 1, false});
    if (isKept(c, r + 1)) net->links.push_back({id(cell), id(cell + cols), course.cell, course.cell, 1, false});
  }
  // An outline edge borders a kept cell on one side or the other.
  for (int32_t j = 0; j <= rows; ++j)
    for (int32_t i = 0; i <= cols; ++i) {
      // Each edge is visited once from its west or south end: the horizontal edge at row j borders
      // rows j and j-1, the vertical one at column i columns i and i-1. Edges between two kept
      // cells are added too.
      if (i < cols && (isKept(i, j) || isKept(i, j - 1)))
        net->links.push_back({id(vertex(i, j)), id(vertex(i + 1, j)), course.cell, course.cell, 1, false});
      if (j < rows && (isKept(i, j) || isKept(i - 1, j)))
        net->links.push_back({id(vertex(i, j)), id(vertex(i, j + 1)), course.cell, course.cell, 1, false});
    }
  return true;
}

// The last node of that name wins, since region keeps being overwritten. Links touching its id at
// either end are marked disabled, not removed.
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

// Ids and edge words stay as vnWRITE_BstarGrid gives them, without course.firstId; only positions
// move to the course corner and heights are set.
VNWRITE_BSTARNET vnMKCONTENT_SiteGrid(const VNMKCONTENT_COURSE& course,
                                     std::span<const VNMKCONTENT_SITE> sites) {
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(course.cols, course.rows, course.cell, 0.0f);
  for (VNWRITE_BSTARNODE& n : net.nodes) {
    n.x += course.x;
    n.y += course.y;
    n.z = vnMKCONTENT_CourseHeight(course, n.x, n.y);
  }
  for (const VNMKCONTENT_SITE& s : sites) {
    VNWRITE_BSTARNODE& n = net.nodes[static_cast<size_t>(s.row * course.cols + s.col)];
    n.name = s.name;
    if (s.trigger) n.flags |= VNMKCONTENT_NODE_AREA;
  }
  return net;
}

VNMKCONTENT_POINT vnMKCONTENT_SitePlace(const VNMKCONTENT_COURSE& course,
                                        std::span<const VNMKCONTENT_SITE> sites, const char* name) {
  for (const VNMKCONTENT_SITE& s : sites)
    if (std::string(s.name) == name) return vnMKCONTENT_CellCentre(course, s.col, s.row);
  return {course.x, course.y, vnMKCONTENT_CourseHeight(course, course.x, course.y)};
}

// Every cell at a site's column and row is named, a later site's name replaces an earlier one, and
// flags only accumulate; a site matching no cell changes nothing.
void vnMKCONTENT_NameCells(std::vector<VNMKCONTENT_CELL>* cells,
                           std::span<const VNMKCONTENT_SITE> sites) {
  for (const VNMKCONTENT_SITE& s : sites)
    for (VNMKCONTENT_CELL& cell : *cells)
      if (cell.col == s.col && cell.row == s.row) {
        cell.name = s.name;
        if (s.trigger) cell.flags |= VNMKCONTENT_NODE_AREA;
      }
}

std::vector<VNMKCONTENT_CELL> vnMKCONTENT_AllCells(const VNMKCONTENT_COURSE& course,
                                                   std::span<const VNMKCONTENT_SITE> sites) {
  std::vector<VNMKCONTENT_CELL> cells;
  // Row-major, so a 2 x 2 course gives (0,0), (1,0), (0,1), (1,1).
  for (int32_t row = 0; row < course.rows; ++row)
    for (int32_t col = 0; col < course.cols; ++col) cells.push_back({col, row, "", 0});
  vnMKCONTENT_NameCells(&cells, sites);
  return cells;
}

VNWRITE_BSTARNODE vnMKCONTENT_HoleNode(int32_t id, const VNMKCONTENT_POINT& at, const std::string& name) {
  VNWRITE_BSTARNODE node;
  node.id = id;
  node.flags = VNMISSCONT_NODE_BUGHOLE | VNMISSCONT_BUGHOLE_NODE_TAG << 16;
  node.x = at.x;
  node.y = at.y;
  node.z = at.z;
  node.name = name;
  return node;
}

vnFEATURE_SET vnMKCONTENT_RockProps(const std::string& terrainFolder) {
  vnFEATURE_SET set;
  vnMODEL_MATERIAL rock;
  rock.name = "rock";
  rock.textures.push_back({1, terrainFolder + "/textures/rock.ppm"});
  set.materials.push_back(rock);
  return set;
}

vnFEATURE_INSTANCE vnMKCONTENT_PropAt(const std::string& name, float x, float y, float lift) {
  vnFEATURE_INSTANCE inst;
  inst.name = name;
  // Lift is added to the terrain height before scaling, so x 2.5 becomes 250 and a 0.5 lift adds
  // 50; the course's height function is not used.
  vnFEATURE_Place(inst, x * kFileUnits, y * kFileUnits, (vnMODELS_TerrainHeight(x, y) + lift) * kFileUnits);
  return inst;
}

void vnMKCONTENT_AddRockProp(vnFEATURE_SET* set, const std::string& className, const std::string& name,
                             float x, float y, float radius, uint32_t seed) {
  set->groups.push_back({vnMODELS_FeatureRock(className, radius, seed, 0), {vnMKCONTENT_PropAt(name, x, y)}});
}

VNWRITE_PLACEDUNIT vnMKCONTENT_PlacedUnit(int32_t type, uint32_t side, float x, float y,
                                          SPW_VECTOR dir, const std::string& commandFile) {
  return {vnUNITMAN_GetTypeInfo(type)->pszName, side, {x, y, vnMODELS_TerrainHeight(x, y)},
          {dir.x, dir.y, dir.z}, commandFile};
}
