// Text panels.
#include "interface/text/textpanel.h"

#include <cstdarg>
#include <cstdio>

#include "engine/gui/gui.h"
#include "engine/memory/memblock.h"
#include "engine/quad/quad.h"
#include "platform/trace.h"

namespace {

// This is the panel made by vnTEXT_CreateRootPanel. vnTEXT_FreePanel clears it, so it never points
// at freed memory.
VNTEXT_PANEL* g_rootPanel = nullptr;
// This is the font id loaded last. It is 0 before any load succeeds and is kept when a later load
// fails.
int32_t g_fontTexture = 0;

constexpr float kNodeValue = 10.0f;
constexpr float kTextDepth = 1.0f, kBackgroundDepth = 1.5f;

// A null panel or a line outside 0 to nLines−1 is rejected.
bool Holds(const VNTEXT_PANEL* panel, int32_t line) {
  return panel && line >= 0 && line < panel->nLines;
}

// vsnprintf writes at most nWidth bytes, including the terminator, and returns the full text's
// length. For example, at width 40 a 50-character text stores 39 characters, and nLength becomes
// 39. If formatting fails, the line is emptied and the result is 0.
int32_t Format(VNTEXT_PANEL* panel, int32_t line, const char* format, va_list args) {
  VNTEXT_LINE& l = panel->pLines[line];
  const int n = std::vsnprintf(l.pText, static_cast<size_t>(panel->nWidth), format, args);
  if (n < 0) {
    l.pText[0] = '\0';
    l.nLength = 0;
    return 0;
  }
  l.nLength = n < panel->nWidth ? n : panel->nWidth - 1;
  return 1;
}

bool AnyPrinted(const VNTEXT_PANEL* panel) {
  for (int32_t i = 0; i < panel->nLines; ++i)
    if (panel->pLines[i].nLength > 0) return true;
  return false;
}

// The stored order r, g, b, a becomes a colour with alpha in the top byte. For example, {255, 0,
// 0, 128} gives 0x80ff0000.
uint32_t Colour(const VNTEXT_PANEL* panel) {
  const uint8_t* c = panel->abColour;
  return static_cast<uint32_t>(c[3]) << 24 | static_cast<uint32_t>(c[0]) << 16 |
         static_cast<uint32_t>(c[1]) << 8 | c[2];
}

// The glyph's cell of the font texture as a frame of 8 x 8 pixels.
SPW_B2DFRAME Glyph(uint8_t c, int32_t texture) {
  constexpr float kCell = 1.0f / VNTEXT_FONT_CELLS;
  SPW_B2DFRAME f{};
  f.nWidth = f.nHeight = VNTEXT_GLYPH_PIXELS;
  // The byte indexes a grid row by row. For example, with 16 cells to a row, 65 lands in column 1
  // and row 4, so u = 0.0625 and v = 0.25.
  f.u = static_cast<float>(c % VNTEXT_FONT_CELLS) * kCell;
  f.v = static_cast<float>(c / VNTEXT_FONT_CELLS) * kCell;
  f.du = f.dv = kCell;
  f.nTextureId = texture;
  return f;
}

// The backdrop darkens the node only while something is printed on it: an idle panel leaves
// the picture under it alone.
int32_t Background(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* panel = data ? static_cast<const VNTEXT_PANEL*>(data->pData) : nullptr;
  if (!node || !panel || !AnyPrinted(panel)) return 1;
  SPW_B2DFRAME plain{};
  // A zeroed frame is stretched over the node's whole rectangle. It sits at depth 1.5, behind the
  // text at 1.0.
  SPW_DrawFrameAt(node, &plain, 0.0f, 0.0f, kBackgroundDepth, node->rect.x1 - node->rect.x0,
                  node->rect.y1 - node->rect.y0, GUI_GetColour(GUI_COLOUR_TEXT_PANEL));
  return 1;
}

int32_t Text(SPW_DISPLAYNODE*, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  // vnTEXT_Draw empties the lines after drawing them, so text shows only on frames on which it was
  // printed again.
  if (auto* panel = data ? static_cast<VNTEXT_PANEL*>(data->pData) : nullptr) vnTEXT_Draw(panel);
  return 1;
}

void MakeNode(VNTEXT_PANEL* panel, SPW_DISPLAY* display, SPW_DISPLAYNODE* parent) {
  const VNLAYER* layer = vnMAIN_GetLayer(VNTEXT_ROOT_LAYER);
  // The node's rectangle is centred on an origin at the display's centre, which makes it cover the
  // whole display. A missing layer falls back to key 0.
  const float hw = display->fWidth * 0.5f, hh = display->fHeight * 0.5f;
  const SPW_RECT rect{-hw, -hh, hw, hh};
  const SPW_POINT origin{hw, hh};
  panel->pNode = SPW_CreateDisplayNode(layer ? layer->dwKey : 0, kNodeValue, &rect, &origin, 0,
                                       nullptr, display, parent, 0, nullptr);
  // Without a node, the panel still holds text, but vnTEXT_Draw does nothing with it.
  if (!panel->pNode) {
    PLAT_Trace("TEXT: no node for a panel; it is not drawn\n");
    return;
  }
  panel->pDataRef = SGE_CreateDataRef(panel, 0);
  panel->pBackground = SPW_AddDisplayNode(panel->pNode, Background, 0, panel->pDataRef);
  panel->pTextCB = SPW_AddDisplayNode(panel->pNode, Text, 1, panel->pDataRef);
}

}  // namespace

// This answers 0, and leaves the current id unchanged, when there is no display, no driver or
// texture lookup, or when the load fails.
int32_t vnTEXT_LoadFont(SPW_DISPLAY* display) {
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (!drv || !drv->SPPD_TextureGetID) return 0;
  int32_t id = 0;
  if (drv->SPPD_TextureGetID(display, VNTEXT_FONT_FILE, &id, 1) != SPPD_OK) {
    PLAT_Trace("TEXT: no texture %s; panels draw without their font\n", VNTEXT_FONT_FILE);
    return 0;
  }
  // After the driver's textures were flushed the root panel draws with the font's new id.
  if (g_rootPanel && g_rootPanel->nTexture == g_fontTexture) g_rootPanel->nTexture = id;
  // The old id is compared before it is replaced. Panels other than the root keep whatever id they
  // were made with.
  g_fontTexture = id;
  return id;
}

int32_t vnTEXT_GetFontTexture() { return g_fontTexture; }

VNTEXT_PANEL* vnTEXT_CreatePanel(SPW_DISPLAY* display, SPW_DISPLAYNODE* parent, int32_t lines,
                                 int32_t width, int32_t texture, const uint8_t* colour,
                                 int32_t user) {
  if (lines < 1 || width < 1) {
    PLAT_Trace("TEXT: no panel of %d lines of %d bytes\n", lines, width);
    return nullptr;
  }
  // One zeroed block holds the panel, its line records and lines × width bytes of text. For
  // example, 3 lines of 40 bytes take the panel, 3 records and 120 bytes. Zeroing leaves every
  // line empty and nAppend at 0.
  const size_t bytes = sizeof(VNTEXT_PANEL) + sizeof(VNTEXT_LINE) * static_cast<size_t>(lines) +
                       static_cast<size_t>(lines) * static_cast<size_t>(width);
  // The size is checked in size_t because the allocator takes a uint32_t.
  if (bytes > UINT32_MAX) {
    PLAT_Trace("TEXT: a panel of %d lines of %d bytes is too large\n", lines, width);
    return nullptr;
  }
  auto* panel = static_cast<VNTEXT_PANEL*>(SGE_MemCalloc(SGE_GameMem, static_cast<uint32_t>(bytes)));
  if (!panel) {
    PLAT_Trace("TEXT: no memory for a panel of %d lines\n", lines);
    return nullptr;
  }
  panel->nLines = lines;
  panel->nWidth = width;
  // A null colour makes the text opaque white, and a texture of 0 means the current font.
  for (int32_t i = 0; i < 4; ++i) panel->abColour[i] = colour ? colour[i] : 255;
  panel->nUser = user;
  panel->nTexture = texture ? texture : g_fontTexture;
  // The line records follow the panel, and the text buffers follow the records. Each line owns
  // width bytes.
  panel->pLines = reinterpret_cast<VNTEXT_LINE*>(panel + 1);
  panel->pText = reinterpret_cast<char*>(panel->pLines + lines);
  for (int32_t i = 0; i < lines; ++i)
    panel->pLines[i].pText = panel->pText + static_cast<size_t>(i) * static_cast<size_t>(width);
  panel->pDisplay = display;
  if (display) MakeNode(panel, display, parent);
  return panel;
}

void vnTEXT_FreePanel(VNTEXT_PANEL* panel) {
  if (!panel) return;
  // Clearing the root pointer first keeps vnTEXT_GetRootPanel from returning freed memory.
  // Callbacks go before the data reference and the node, and the single block is freed once.
  if (panel == g_rootPanel) g_rootPanel = nullptr;
  if (panel->pBackground) SPW_FreeDisplayCallback(panel->pBackground);
  if (panel->pTextCB) SPW_FreeDisplayCallback(panel->pTextCB);
  if (panel->pDataRef) SGE_ReleaseDataRef(panel->pDataRef);
  if (panel->pNode) SPW_DestroyDisplayNode(panel->pNode);
  SGE_MemFree(panel);
}

int32_t vnTEXT_PrintLine(VNTEXT_PANEL* panel, int32_t line, const char* format, ...) {
  if (!Holds(panel, line) || !format) return 0;
  va_list args;
  va_start(args, format);
  const int32_t done = Format(panel, line, format, args);
  va_end(args);
  return done;
}

int32_t vnTEXT_AppendLine(VNTEXT_PANEL* panel, const char* format, ...) {
  if (!panel || !Holds(panel, panel->nAppend) || !format) return 0;
  va_list args;
  va_start(args, format);
  const int32_t done = Format(panel, panel->nAppend, format, args);
  va_end(args);
  // nAppend advances even when formatting fails, which leaves that line empty. Once it reaches
  // nLines, appends answer 0 until the lines are cleared.
  ++panel->nAppend;
  return done;
}

// This returns the number of lines emptied, and 0 for a null panel.
int32_t vnTEXT_ClearLines(VNTEXT_PANEL* panel) {
  if (!panel) return 0;
  for (int32_t i = 0; i < panel->nLines; ++i) {
    panel->pLines[i].nLength = 0;
    panel->pLines[i].pText[0] = '\0';
  }
  panel->nAppend = 0;
  return panel->nLines;
}

const char* vnTEXT_GetLine(const VNTEXT_PANEL* panel, int32_t line) {
  return Holds(panel, line) ? panel->pLines[line].pText : nullptr;
}

void vnTEXT_Draw(VNTEXT_PANEL* panel) {
  if (!panel || !panel->pNode) return;
  const uint32_t colour = Colour(panel);
  for (int32_t row = 0; row < panel->nLines; ++row) {
    const VNTEXT_LINE& line = panel->pLines[row];
    for (int32_t col = 0; col < line.nLength; ++col) {
      const auto c = static_cast<uint8_t>(line.pText[col]);
      // A tab leaves a blank cell one glyph wide. Every other byte draws its glyph at col × glyph
      // pixels.
      if (c == '\t') continue;
      const SPW_B2DFRAME glyph = Glyph(c, panel->nTexture);
      SPW_DrawFrame(panel->pNode, &glyph, static_cast<float>(col * VNTEXT_GLYPH_PIXELS),
                    static_cast<float>(row * VNTEXT_GLYPH_PIXELS), kTextDepth, colour);
    }
  }
  // Drawing consumes the lines: appends start again from the top on the next frame.
  vnTEXT_ClearLines(panel);
}

VNTEXT_PANEL* vnTEXT_CreateRootPanel(SPW_DISPLAY* display) {
  // The old root is freed first, so LoadFont finds no root panel to retarget. The new panel's
  // texture of 0 then takes the id just loaded.
  vnTEXT_FreeRootPanel();
  vnTEXT_LoadFont(display);
  g_rootPanel = vnTEXT_CreatePanel(display, nullptr, VNTEXT_ROOT_LINES, VNTEXT_ROOT_WIDTH, 0,
                                   nullptr, 0);
  return g_rootPanel;
}

void vnTEXT_FreeRootPanel() { vnTEXT_FreePanel(g_rootPanel); }

VNTEXT_PANEL* vnTEXT_GetRootPanel() { return g_rootPanel; }
