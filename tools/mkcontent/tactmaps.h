#pragma once
// The tactical maps' content: "Interface/FrontEndTacMaps.b2d" with a picture of each demo
// mission's ground, and the two maps' screens "hud/big_tactmap.b2d" and "hud/small_tactmap.b2d"
// with their frames, blips, rings and buttons.
#include <string>

bool vnMKCONTENT_TactMaps(const std::string& root);

// The briefing's markers on each mission's map (picture pixels) by kind, and the icons' colours.
struct VNMKCONTENT_MAP_MARKER {
  int id, x, y;
};
constexpr VNMKCONTENT_MAP_MARKER VNMKCONTENT_MAP_MARKERS[] = {{1, 64, 64}, {2, 100, 30}, {3, 30, 100}, {3, 40, 40}, {4, 100, 100}};
constexpr unsigned char VNMKCONTENT_MARKER_COLOURS[4][3] = {{0, 255, 0}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
