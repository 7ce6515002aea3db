#pragma once
// The interface's shared pictures: "common/common.b2d" (the tool tip's box, the unit-type,
// rank, misc, insignia, talking-head and medal icons), the soldiers' portraits, the mission's
// own screen "Game/Game.b2d" and the greyout texture.
#include <string>

bool vnMKCONTENT_Common(const std::string& root);

// The in-game panels of "Game/Game.b2d", in pixels from a panel's top-left: their sizes and the
// places of the buttons that the tests press.
struct VNMKCONTENT_RECT {
  int x, y, w, h;
};
constexpr VNMKCONTENT_RECT VNMKCONTENT_SETTINGS_PANEL = {0, 0, 320, 250};
constexpr VNMKCONTENT_RECT VNMKCONTENT_SETTINGS_QUIT = {60, 92, 200, 28};
constexpr VNMKCONTENT_RECT VNMKCONTENT_FAILED_PANEL = {0, 0, 400, 260};
constexpr VNMKCONTENT_RECT VNMKCONTENT_FAILED_RETRY = {144, 218, 112, 28};
// The panels' steel ground, in steps of 17 that 16-bit textures keep.
constexpr unsigned char VNMKCONTENT_PANEL_GROUND[3] = {34, 51, 68};
