#pragma once
// The interface's shared pictures: "common/common.b2d" (the tool tip's box, the unit-type,
// rank, misc, insignia, talking-head and medal icons), the soldiers' portraits, the mission's
// own screen "Game/Game.b2d" and the greyout texture.
#include <string>

bool vnMKCONTENT_Common(const std::string& root);
