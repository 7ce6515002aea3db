#pragma once
// World text: a string drawn at a place in the 3D world in the text panels' font, each character
// a square of the given size in world units facing the camera, rows going down from the place.
#include <cstdint>

#include "engine/display/display.h"
#include "engine/math/vecmath.h"

// Draws the string in the view of the node (none: the running mission's view) from the place,
// its first character's top-left corner: a newline starts the next row, a tab leaves a cell
// empty. White without a colour (ARGB). 0 (nothing drawn) without a view, its driver or the
// font; else 1.
int32_t vnUI_DrawWorldText(SPW_DISPLAYNODE* node, const char* text, const SPW_VECTOR* position,
                           const uint32_t* colour, float size);
