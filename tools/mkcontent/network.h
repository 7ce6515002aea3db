#pragma once
// The demo mission's path network "missions/C1M1A/bstarnetwork.txt": a grid of regions over the
// landing area and the ground around it, following the terrain's heights, with the bugs' holes,
// patrol chain, ambush zone, gate and path on it, and the holes' files.
#include <cstdint>
#include <string>

#include "tools/writers/bstar_writer.h"

// The feature hole stands this far from the landing area's centre; the scenery's pair of
// features there bears these names, which its network node binds.
constexpr float VNMKCONTENT_FEATURE_HOLE_DX = 36.0f, VNMKCONTENT_FEATURE_HOLE_DY = -36.0f;
constexpr char VNMKCONTENT_BUGHOLE_OPEN[] = "bughole";
constexpr char VNMKCONTENT_BUGHOLE_CLOSED[] = "bugholeshut";

// A bug hole's node: the hole kind with the hole's own mark.
constexpr uint32_t VNMKCONTENT_NODE_HOLE = 9u << 16 | 0x1000000;

// The retrieval zone "RZone" is this many regions (8 units each) east of the landing area's;
// its gates are a wall region "RWall" west of it and one south of it.
constexpr int32_t VNMKCONTENT_RZONE_EAST = 4;

// The demo grid's regions a row; region (col, row) is its node row * this + col.
constexpr int32_t VNMKCONTENT_DEMO_GRID_REGIONS = 12;
// The grid of regions the demo missions share, its region at the landing area named "Pad"; a
// mission may have rows more to the north.
VNWRITE_BSTARNET vnMKCONTENT_DemoGrid(int32_t rowsNorth = 0);
// A hole's node of that name, that far from the landing area's centre, on the ground; it has no
// direction node. Its id.
int32_t vnMKCONTENT_AddHoleNode(VNWRITE_BSTARNET* net, const char* name, float dx, float dy);
// A hole's direction node that far from the landing area's centre, linked to the hole's node of
// that id: the hole's bugs walk out that way.
void vnMKCONTENT_AddHoleExit(VNWRITE_BSTARNET* net, int32_t hole, float dx, float dy);
bool vnMKCONTENT_Network(const std::string& root);
