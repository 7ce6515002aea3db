#pragma once
// Text panels: a fixed number of lines of a fixed width that diagnostic and developer displays
// print into with printf formats, drawn in an 8 x 8 pixel font from the texture
// VNTEXT_FONT_FILE (a 16 x 16 grid of glyph cells, character c in column c mod 16 and row
// c div 16). A panel on a display is a full-screen node that draws each printed line and then
// clears them all: a line shows only while it is printed again every frame.
#include <cstdint>

#include "engine/display/display.h"

constexpr char VNTEXT_FONT_FILE[] = "sprites/fonts/rom.ppm";
constexpr int32_t VNTEXT_GLYPH_PIXELS = 8;
constexpr int32_t VNTEXT_FONT_CELLS = 16;  // glyph cells in a row and in a column
// The root's panel: on the display layer of the pointer, 60 lines of 80 characters.
constexpr int32_t VNTEXT_ROOT_LAYER = 2, VNTEXT_ROOT_LINES = 60, VNTEXT_ROOT_WIDTH = 80;

struct VNTEXT_LINE {
  int32_t nLength;
  char* pText;
};

struct VNTEXT_PANEL {
  SPW_DISPLAY* pDisplay;      // null: a panel that is printed into but not drawn
  SPW_DISPLAYNODE* pNode;
  SPW_DISPLAYCB* pBackground;
  SPW_DISPLAYCB* pTextCB;
  SGE_DATAREF* pDataRef;
  int32_t nLines;   // the line capacity
  int32_t nWidth;   // bytes a line holds, its ending zero included
  int32_t nAppend;  // the next line vnTEXT_AppendLine fills
  uint8_t abColour[4];  // r, g, b, a
  int32_t nUser;        // kept for the creator
  int32_t nTexture;     // the font's texture id, 0 none
  VNTEXT_LINE* pLines;  // nLines entries
  char* pText;          // nLines x nWidth bytes, line i at i x nWidth
};

// Asks the display's driver for the font's texture once; 0 (nothing changes) without a display
// or driver, or when the driver has no such texture (traced). The id, kept for new panels.
int32_t vnTEXT_LoadFont(SPW_DISPLAY* display);
int32_t vnTEXT_GetFontTexture();
// A panel of the capacity and width in the game memory, in the colour (white without one),
// drawn with the texture (the font's when 0). With a display, a node centred on it under the
// parent (none: a top-level node at the root layer's key) draws it. Null for a capacity or
// width below 1, or when the memory is full.
VNTEXT_PANEL* vnTEXT_CreatePanel(SPW_DISPLAY* display, SPW_DISPLAYNODE* parent, int32_t lines,
                                 int32_t width, int32_t texture, const uint8_t* colour,
                                 int32_t user);
void vnTEXT_FreePanel(VNTEXT_PANEL* panel);
// Formats into the line, cut to the line's width; 0 (nothing changes) for a line outside the
// panel.
int32_t vnTEXT_PrintLine(VNTEXT_PANEL* panel, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same into the next line to append, which then moves on; 0 once the panel is full.
int32_t vnTEXT_AppendLine(VNTEXT_PANEL* panel, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Empties every line and appends from the first again; the line capacity.
int32_t vnTEXT_ClearLines(VNTEXT_PANEL* panel);
// The text of the line ("" when empty), null outside the panel.
const char* vnTEXT_GetLine(const VNTEXT_PANEL* panel, int32_t line);
// Draws the panel's printed lines on its node, one glyph a cell (a tab leaves its cell empty),
// then clears them; nothing without a node.
void vnTEXT_Draw(VNTEXT_PANEL* panel);

// The panel the root makes at start for the running game's diagnostic displays, on the display
// with the font loaded; vnTEXT_FreeRootPanel takes it away. Null while there is none.
VNTEXT_PANEL* vnTEXT_CreateRootPanel(SPW_DISPLAY* display);
void vnTEXT_FreeRootPanel();
VNTEXT_PANEL* vnTEXT_GetRootPanel();

