#pragma once
// The HUD's screen "hud/hud.b2d": its 22 sets, the 59 controls in their groups, the frames
// that place the portraits' bars, and the sheet they all cut from.
#include <string>

bool vnMKCONTENT_Hud(const std::string& root);
