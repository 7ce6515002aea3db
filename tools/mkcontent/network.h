#pragma once
// The demo mission's path network "missions/C1M1A/bstarnetwork.txt": a grid of regions over the
// landing area and the ground around it, following the terrain's heights, with the bugs' holes,
// patrol chain, ambush zone, gate and path on it, and the holes' files.
#include <string>

// The feature hole stands this far from the landing area's centre; the scenery's pair of
// features there bears these names, which its network node binds.
constexpr float VNMKCONTENT_FEATURE_HOLE_DX = 36.0f, VNMKCONTENT_FEATURE_HOLE_DY = -36.0f;
constexpr char VNMKCONTENT_BUGHOLE_OPEN[] = "bughole";
constexpr char VNMKCONTENT_BUGHOLE_CLOSED[] = "bugholeshut";

bool vnMKCONTENT_Network(const std::string& root);
