#pragma once
// The tactical maps' content: "Interface/FrontEndTacMaps.b2d" with a picture of each demo
// mission's ground, and the two maps' screens "hud/big_tactmap.b2d" and "hud/small_tactmap.b2d"
// with their frames, blips, rings and buttons.
#include <string>

bool vnMKCONTENT_TactMaps(const std::string& root);
