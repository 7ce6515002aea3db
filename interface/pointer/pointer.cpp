// The pointer task: input to GUI events and to the input target, the pointer's shapes and the
// tool tip. One state for the whole run; the task's own instance holds nothing.
#include "interface/pointer/pointer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/b2d/b2d.h"
#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernelstate.h"
#include "engine/memory/memblock.h"
#include "engine/quad/quad.h"
#include "platform/trace.h"
#include "shell/state.h"

namespace {

// The value the pointer's full-screen node is created with in VN_POINTER_LAYER.
constexpr float kNodeValue = 10.0f;
// Colour bits without alpha: every draw call ORs an alpha byte over them, so 0xff000000 | kWhite
// draws the shape opaque and kDragAlpha | kWhite draws a dragged control at half opacity.
constexpr uint32_t kWhite = 0x00ffffffu;
constexpr uint32_t kDragAlpha = 0x80000000u;  // half opacity
// apBox holds the parts in this order: index 0 is the left end, 1 the middle that stretches to the
// text, 2 the right end.
constexpr int32_t kBoxParts = 3;  // left end, middle, right end

// clang-format off
constexpr VNPOINTER_SHAPE kShapes[VN_POINTER_NUM_SHAPES] = {
    {"sprites/cursor/select2.ppm", 0, 0, 16, 0, 0, 0.25f, 0.25f, 0.1f},
    {"sprites/cursor/hand.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/move2.ppm", -16, -12, 8, 0, 0, 0.25f, 0.25f, 0.1f},
    {"sprites/cursor/move2.ppm", -16, -12, 8, 0, 0.5f, 0.25f, 0.25f, 0.1f},
    {"sprites/cursor/attack2.ppm", -16, -12, 8, 0, 0.5f, 0.25f, 0.25f, 0.05f},
    {"sprites/cursor/attack_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/select_active.ppm", -16, -12, 8, 0, 0, 0.25f, 0.25f, 0.1f},
    {"sprites/cursor/select_active.ppm", -16, -12, 8, 0, 0.5f, 0.25f, 0.25f, 0.1f},
    {"sprites/cursor/heal.ppm", 0, 0, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/healno.ppm", 0, 0, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/repair.ppm", 0, 0, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/repair_cant.ppm", 0, 0, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/retrieve.ppm", -16, -16, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/retrieve_cant.ppm", -16, -16, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/airstrike.ppm", -16, -12, 1, 0, 0, 0, 0, 0.05f},
    {"sprites/cursor/airstrike_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/attack2.ppm", -16, -12, 8, 0, 0, 0.25f, 0.25f, 0.05f},
    {"sprites/cursor/artillery_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/attack2.ppm", -16, -12, 8, 0, 0, 0.25f, 0.25f, 0.05f},
    {"sprites/cursor/microrockets_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/guard.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/guard_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/medivac.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/medivac_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/mind_control.ppm", -16, -12, 1, 0, 0, 0, 0, 0.05f},
    {"sprites/cursor/mind_control_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/lay_mine.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/lay_mine_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/assignwaypoint.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/assignwaypoint_cant.ppm", -16, -12, 1, 0, 0, 0, 0, 0.1f},
    {"sprites/cursor/attackground.ppm", -16, -12, 4, 0, 0, 0.5f, 0.5f, 0.1f},
};
// clang-format on

struct VNPOINTER_STATE {
  // The task the state belongs to: Live() checks it, and OnDestroy ignores the destruction of any
  // other task.
  SGE_TASK* pTask;
  // Rebuilt on SGM_VRAM_FLUSH; while it is null, Display() falls back to the main display.
  SPW_DISPLAYNODE* pNode;
  SPW_DISPLAYCB* pRenderCb;
  SGE_TIMER* pTimer;
  // Mouse and keyboard together; null only when subscribing failed at creation.
  KOINPUT_SUBSCRIBER* pSubscription;
  SGE_DATAREF* pEvent;  // one record reused for every GUI event
  // Index into both kShapes and anTextures; OnSetShape only accepts 0 to VN_POINTER_NUM_SHAPES -
  // 1.
  int32_t nShape;
  int32_t bToolTips;  // tool tips and the pointer's drawing
  // While 0, input reaches neither the GUI nor pTarget and is only counted in nRefused, and
  // RenderPointer draws nothing.
  int32_t bInput;
  // Gets every input message after the GUI has seen it; cleared the first time it is found dead.
  SGE_TASK* pTarget;
  // Layer index: RenderPointer sets the render state from it, and vnPOINTER_SetColour also moves
  // the node to that layer's key.
  int32_t nColour;
  // Pointer position clamped to the display, and the mouse buttons as last read.
  int32_t x, y, dwButtons;
  // The previous read: OnMouse copies x, y and dwButtons here before updating them, so OnFrame can
  // see that they changed.
  int32_t nLastX, nLastY, dwLastButtons;
  GUI_CONTROL* pDrag;
  // The dragged control's corner minus the grab point. A control at (100, 50) grabbed at (110, 60)
  // gets (-10, -10), so with the pointer at (200, 200) it is drawn at (190, 190).
  SPW_POINT dragOffset;
  // Pointer position at the last drag-object change; vnPOINTER_HasMoved compares against it.
  int32_t nHoverX, nHoverY;
  // Seconds the pointer and buttons have stayed unchanged; reset to 0 by any change.
  float fStill;
  // Seconds not yet turned into frame steps; DrawShape consumes whole frame times, and a shape
  // change resets it.
  float fAnim;
  int32_t nFrame;
  char szToolTip[VN_POINTER_TOOLTIP_SIZE];
  // The tool tip's width in the font it was measured in: measured again only when either changes.
  const SPW_FONT* pToolTipFont;
  // Valid only for pToolTipFont; a null font there forces the next ToolTipWidth call to measure
  // again.
  int32_t nToolTipWidth;
  // Set by OnFrame once the pointer has rested longer than VN_POINTER_TOOLTIP_DELAY; cleared by
  // ClearToolTip.
  int32_t bToolTipShown;
  // Rises from 0 to 1 at VN_POINTER_TOOLTIP_FADE_RATE per second while the tip is shown.
  float fToolTipOpacity;
  // The loaded file that the apBox frames point into; LoadImages frees it before loading again.
  SPW_B2DFILE* pCommon;
  SPW_B2DFRAME* apBox[kBoxParts];
  // 0 marks a shape without a texture; DrawShape then draws nothing for it.
  int32_t anTextures[VN_POINTER_NUM_SHAPES];
  int32_t nRefused;  // presses while input was off, since they were last taken
};

// The single pointer state: OnCreate and OnDestroy both reset it to zero, so creating another
// pointer task takes it over.
VNPOINTER_STATE g_pointer{};

// Senders and vnPOINTER_GetView return 0 unless this holds.
bool Live() { return g_pointer.pTask && SGE_TaskIsLive(g_pointer.pTask); }

SPW_DISPLAY* Display() { return g_pointer.pNode ? g_pointer.pNode->pDisplay : vnMAIN_GetDisplay(); }

// Forgetting the measuring font makes the next text get measured. Opacity is left alone, because
// OnFrame sets it to 0 when it next shows the tip.
void ClearToolTip() {
  g_pointer.szToolTip[0] = '\0';
  g_pointer.pToolTipFont = nullptr;
  g_pointer.bToolTipShown = 0;
}

// A null font gives 0 and caches nothing.
int32_t ToolTipWidth(const SPW_FONT* font) {
  if (!font) return 0;
  if (g_pointer.pToolTipFont != font) {
    g_pointer.nToolTipWidth = SPW_FontStringWidth(font, g_pointer.szToolTip);
    g_pointer.pToolTipFont = font;
  }
  return g_pointer.nToolTipWidth;
}

// The textures of every shape and the tool tip's box; missing images are traced once each and
// their shapes draw nothing.
void LoadImages() {
  SPW_DISPLAY* display = Display();
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  for (int32_t i = 0; i < VN_POINTER_NUM_SHAPES; ++i) {
    int32_t id = 0;
    // No driver, no TextureGetID entry and a failed lookup all leave the shape with texture 0.
    if (!drv || !drv->SPPD_TextureGetID ||
        drv->SPPD_TextureGetID(display, kShapes[i].pszTexture, &id, 1) != SPPD_OK) {
      // Without a driver every shape fails, so only lookups that a driver actually refused are
      // traced.
      if (drv) PLAT_Trace("VNPOINTER: no texture %s for shape %d\n", kShapes[i].pszTexture, i);
      id = 0;
    }
    g_pointer.anTextures[i] = id;
  }
  // Freeing first keeps a VRAM flush from holding two copies; apBox is cleared because its frames
  // lived in the freed file.
  SPW_B2D_Free(g_pointer.pCommon);
  // Cleared before loading, so an early return below leaves no stale frames for DrawToolTip.
  std::fill(std::begin(g_pointer.apBox), std::end(g_pointer.apBox), nullptr);
  g_pointer.pCommon = SPW_B2D_Load(VN_POINTER_COMMON_B2D, display);
  const SPW_B2DSET* box = SPW_B2D_FindSet(g_pointer.pCommon, VN_POINTER_TOOLTIP_SET);
  // Frames are kept newest first: the box's B0, B1 and B2 are the last three.
  int32_t count = 0;
  while (box && SPW_B2D_GetFrameAt(box, count)) ++count;
  // With fewer than three frames apBox stays all null, and DrawToolTip draws the text without a
  // box.
  if (count < kBoxParts) {
    PLAT_Trace("VNPOINTER: set %s of %s has no three frames; tool tips draw no box\n",
               VN_POINTER_TOOLTIP_SET, VN_POINTER_COMMON_B2D);
    return;
  }
  // With count 5, frames 4, 3 and 2 become apBox[0], [1] and [2].
  for (int32_t i = 0; i < kBoxParts; ++i)
    g_pointer.apBox[i] = SPW_B2D_GetFrameAt(box, count - 1 - i);
}

void DrawShape(SPW_DISPLAYNODE* node) {
  const VNPOINTER_SHAPE& shape = kShapes[g_pointer.nShape];
  const int32_t texture = g_pointer.anTextures[g_pointer.nShape];
  if (!texture) return;
  // Steps one frame for each whole frame time that has elapsed and keeps the remainder. With a
  // frame time of 0.1, fAnim 0.25 and frame 7 of 8, it steps twice to frame 1 and leaves 0.05. A
  // zero frame time would loop forever, hence the guard.
  if (shape.nFrames > 1) {
    while (g_pointer.fAnim >= shape.fFrameTime && shape.fFrameTime > 0.0f) {
      g_pointer.fAnim -= shape.fFrameTime;
      g_pointer.nFrame = (g_pointer.nFrame + 1) % shape.nFrames;
    }
  }
  float rect[4];
  vnPOINTER_FrameRect(&shape, g_pointer.nFrame, rect);
  SPW_B2DFRAME frame{};
  // Always drawn as a VN_POINTER_SIZE square. The hot offsets shift it from the pointer, so (-16,
  // -12) puts the image left of and above the pointer.
  frame.nWidth = frame.nHeight = VN_POINTER_SIZE;
  frame.u = rect[0];
  frame.v = rect[1];
  frame.du = rect[2];
  frame.dv = rect[3];
  frame.nTextureId = texture;
  SPW_DrawFrame(node, &frame, static_cast<float>(g_pointer.x + shape.nHotX),
                static_cast<float>(g_pointer.y + shape.nHotY), VN_POINTER_DEPTH, 0xff000000u | kWhite);
}

void DrawToolTip(SPW_DISPLAYNODE* node) {
  if (!g_pointer.szToolTip[0] || !g_pointer.bToolTipShown) return;
  const SPW_FONT* font = vnMAIN_GetTextFont();
  // An opacity of 0.5 gives 127 << 24, which is 0x7F000000; values outside 0 to 1 are clamped
  // first.
  const auto alpha = static_cast<uint32_t>(std::clamp(g_pointer.fToolTipOpacity, 0.0f, 1.0f) * 255.0f) << 24;
  const int32_t textWidth = ToolTipWidth(font);
  SPW_B2DFRAME* const* box = g_pointer.apBox;
  // Counts the end widths only when both ends exist.
  const int32_t ends = box[0] && box[2] ? box[0]->nWidth + box[2]->nWidth : 0;
  // The box is at least a line of text high, so that keeping the box on screen keeps the text.
  const int32_t line = font ? font->nHeight : 0;
  // The middle piece's height. Without a box, half the pointer size when a font exists. In both
  // cases it is raised to a line of text.
  const int32_t height = std::max(box[1] ? box[1]->nHeight : (font ? VN_POINTER_SIZE / 2 : 0), line);
  const int32_t width = textWidth + ends;
  const SPW_DISPLAY* display = node->pDisplay;
  // The largest x that keeps the whole box on screen; a box wider than the display is pinned at 0.
  const float maxX = std::max(0.0f, display->fWidth - static_cast<float>(width));
  const float maxY = std::max(0.0f, display->fHeight - static_cast<float>(height));
  const float x = std::clamp(static_cast<float>(g_pointer.x), 0.0f, maxX);
  const float y = std::clamp(static_cast<float>(g_pointer.y + VN_POINTER_TOOLTIP_DROP), 0.0f, maxY);
  // The box is drawn only when all three parts exist, with the middle stretched to the text's
  // width and the box height.
  if (box[0] && box[1] && box[2]) {
    SPW_DrawFrame(node, box[0], x, y, VN_POINTER_DEPTH, alpha | kWhite);
    SPW_DrawFrameAt(node, box[1], x + static_cast<float>(box[0]->nWidth), y, VN_POINTER_DEPTH,
                    static_cast<float>(textWidth), static_cast<float>(height), alpha | kWhite);
    SPW_DrawFrame(node, box[2], x + static_cast<float>(box[0]->nWidth + textWidth), y,
                  VN_POINTER_DEPTH, alpha | kWhite);
  }
  if (font) {
    const float left = x + static_cast<float>(box[0] ? box[0]->nWidth : 0);
    // Text starts after the left end and is centred vertically: a box 24 high with a 16-high line
    // puts it 4 pixels down.
    SPW_DrawText(node, font, g_pointer.szToolTip, left, y + static_cast<float>(height - line) * 0.5f,
                 VN_POINTER_DEPTH, alpha);
  }
}

// A control being dragged follows the pointer at half opacity, under the shape.
void DrawDrag(SPW_DISPLAYNODE* node) {
  // Nothing is drawn when no control is dragged or the control has no button frame.
  const SPW_B2DFRAME* frame = GUI_GetButtonFrame(g_pointer.pDrag);
  if (!frame) return;
  SPW_DrawFrame(node, frame, static_cast<float>(g_pointer.x) + g_pointer.dragOffset.x,
                static_cast<float>(g_pointer.y) + g_pointer.dragOffset.y, VN_POINTER_DEPTH,
                kDragAlpha | kWhite);
}

// Always returns 1; with tool tips or input off the whole pointer is hidden, not just the tip.
int32_t RenderPointer(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  if (!node || !g_pointer.bToolTips || !g_pointer.bInput) return 1;
  // Drawn in the slice of the layer its colour puts its node in: over a panel of that layer
  // the pointer stays in front.
  if (!SPW_SetLayerRenderState(node, g_pointer.nColour)) SPW_SetLayerRenderState(node, VN_POINTER_LAYER);
  DrawDrag(node);
  DrawShape(node);
  DrawToolTip(node);
  return 1;
}

// On failure pRenderCb is left null (state reset or DestroyNode), and Display() falls back to the
// main display.
void CreateNode() {
  g_pointer.pNode = SPW_CreateFullScreenNode(vnMAIN_GetDisplay(), VN_POINTER_LAYER, kNodeValue);
  if (!g_pointer.pNode) {
    PLAT_Trace("VNPOINTER: no display; the pointer is not drawn\n");
    return;
  }
  g_pointer.pRenderCb = SPW_AddDisplayNode(g_pointer.pNode, RenderPointer, 0, nullptr);
}

// Both pointers are nulled so the VRAM flush can rebuild and a later OnDestroy does not remove
// them twice.
void DestroyNode() {
  SPW_RemoveDisplayNode(g_pointer.pRenderCb);
  g_pointer.pRenderCb = nullptr;
  SPW_DestroyDisplayNode(g_pointer.pNode);
  g_pointer.pNode = nullptr;
}

// The node comes before LoadImages because textures are looked up on Display(), which prefers the
// node's display.
void OnCreate(SGE_TASK* task) {
  g_pointer = VNPOINTER_STATE{};
  g_pointer.pTask = task;
  CreateNode();
  LoadImages();
  g_pointer.pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  g_pointer.pEvent = SGE_CreateDataRef(nullptr, sizeof(GUI_POINTEREVENT));
  // Zeroed because key events never set the position fields; they carry whatever the last mouse
  // event left.
  if (g_pointer.pEvent) std::memset(g_pointer.pEvent->pData, 0, sizeof(GUI_POINTEREVENT));
  g_pointer.pSubscription =
      KOINPUT_Subscribe(KOINPUT_TYPE_MOUSE | KOINPUT_TYPE_KEYBOARD, 0, task);
  if (!g_pointer.pSubscription) PLAT_Trace("VNPOINTER: no input subscription\n");
  g_pointer.bToolTips = 1;
  g_pointer.bInput = 1;
  g_pointer.nColour = 2;
}

// Zeroing at the end makes Live() false, so every sender returns 0 afterwards.
void OnDestroy(SGE_TASK* task) {
  if (g_pointer.pTask != task) return;
  KOINPUT_Unsubscribe(g_pointer.pSubscription);
  SGE_ReleaseDataRef(g_pointer.pEvent);
  SGE_KillTimer(g_pointer.pTimer);
  DestroyNode();
  SPW_B2D_Free(g_pointer.pCommon);
  g_pointer = VNPOINTER_STATE{};
}

// The one record is overwritten for each event. With a null device only nKind and fTime change,
// and without a display the event is dropped.
void Hand(int32_t kind, const KOINPUT_DEVICE* mouse) {
  if (!g_pointer.pEvent) return;
  auto* e = static_cast<GUI_POINTEREVENT*>(g_pointer.pEvent->pData);
  e->nKind = kind;
  if (mouse) {
    e->x = g_pointer.x;
    e->y = g_pointer.y;
    e->dx = mouse->nDX;
    e->dy = mouse->nDY;
  }
  e->fTime = SGE_GetSeconds();
  if (SPW_DISPLAY* display = Display()) GUI_UpdatePointer(display, g_pointer.pEvent);
}

void OnMouse(const KOINPUT_DEVICE* mouse) {
  const SPW_DISPLAY* display = Display();
  // Without a display the sizes are 1, which clamps the pointer to (0, 0); a width of 640 turns an
  // nX of 700 into 639.
  const int32_t w = display ? static_cast<int32_t>(display->fWidth) : 1;
  const int32_t h = display ? static_cast<int32_t>(display->fHeight) : 1;
  // Saved before updating, so OnFrame sees this read's move as a change.
  g_pointer.nLastX = g_pointer.x;
  g_pointer.nLastY = g_pointer.y;
  g_pointer.dwLastButtons = g_pointer.dwButtons;
  g_pointer.x = std::clamp(mouse->nX, 0, std::max(0, w - 1));
  g_pointer.y = std::clamp(mouse->nY, 0, std::max(0, h - 1));
  g_pointer.dwButtons = mouse->dwButtons;
  // Every read away from the corner is a move: the control under a resting pointer hears of it
  // each frame and keeps its tool tip, which the frame's stillness check clears after a move.
  if (g_pointer.x != 0 || g_pointer.y != 0) Hand(GUI_EVENT_MOVE, mouse);
  if (mouse->dwPressed & KOINPUT_MOUSE_LEFT) Hand(GUI_EVENT_DOWN, mouse);
  if (mouse->dwReleased & KOINPUT_MOUSE_LEFT) Hand(GUI_EVENT_UP, mouse);
  if (mouse->dwPressed & KOINPUT_MOUSE_RIGHT) Hand(GUI_EVENT_RIGHT_DOWN, mouse);
  if (mouse->dwReleased & KOINPUT_MOUSE_RIGHT) Hand(GUI_EVENT_RIGHT_UP, mouse);
}

bool IsModifier(int32_t key) {
  return key == KOINPUT_KEY_LSHIFT || key == KOINPUT_KEY_RSHIFT || key == KOINPUT_KEY_LCTRL ||
         key == KOINPUT_KEY_RCTRL || key == KOINPUT_KEY_LALT || key == KOINPUT_KEY_RALT;
}

// A key or a button that went down while input was off: a press nobody took. A key held from
// before, or a modifier alone, is none.
int32_t Presses(const KOINPUT_DEVICE* dev) {
  // A mouse event counts at most 1 even when both buttons went down.
  if (!dev) return 0;
  if (dev->nType == KOINPUT_TYPE_MOUSE)
    return (dev->dwPressed & (KOINPUT_MOUSE_LEFT | KOINPUT_MOUSE_RIGHT)) != 0 ? 1 : 0;
  if (dev->nType != KOINPUT_TYPE_KEYBOARD || !dev->pKeys || !dev->pLastKeys) return 0;
  int32_t n = 0;
  // Counts each non-modifier key that is down now and was not down before: Shift with A newly
  // pressed counts 1.
  for (int32_t key = 0; key < KOINPUT_NUM_KEYS; ++key)
    n += dev->pKeys[key] && !dev->pLastKeys[key] && !IsModifier(key);
  return n;
}

void OnInput(SGE_PARAM p1, SGE_PARAM p2) {
  const auto* dev = SGE_ParamPtr<const KOINPUT_DEVICE>(p2);
  // While input is off nothing reaches the GUI or the target.
  if (!g_pointer.bInput) {
    g_pointer.nRefused += Presses(dev);
    return;
  }
  // Mouse events go to the GUI only while tool tips are on, whereas key events are passed on
  // regardless.
  if (dev && dev->nType == KOINPUT_TYPE_MOUSE && g_pointer.bToolTips) OnMouse(dev);
  if (dev && dev->nType == KOINPUT_TYPE_KEYBOARD) Hand(GUI_EVENT_KEY, nullptr);
  // A target that ended is forgotten rather than sent to.
  if (g_pointer.pTarget && !SGE_TaskIsLive(g_pointer.pTarget)) g_pointer.pTarget = nullptr;
  if (g_pointer.pTarget) SGE_Send(g_pointer.pTarget, SGM_TASK_INPUT, p1, p2);
}

void OnFrame() {
  const float dt = SGE_GetFrameDelta();
  g_pointer.fAnim += dt;
  // Any move or button change since the last frame makes this false, and the tip is cleared at
  // once.
  const bool still = g_pointer.x == g_pointer.nLastX && g_pointer.y == g_pointer.nLastY &&
                     g_pointer.dwButtons == g_pointer.dwLastButtons;
  if (!still) {
    g_pointer.fStill = 0.0f;
    ClearToolTip();
    g_pointer.nLastX = g_pointer.x;
    g_pointer.nLastY = g_pointer.y;
    g_pointer.dwLastButtons = g_pointer.dwButtons;
    return;
  }
  g_pointer.fStill += dt;
  // The first frame past the delay shows the tip at opacity 0; the following frames fade it in.
  if (g_pointer.fStill <= VN_POINTER_TOOLTIP_DELAY) return;
  if (g_pointer.bToolTipShown) {
    g_pointer.fToolTipOpacity =
        std::min(1.0f, g_pointer.fToolTipOpacity + VN_POINTER_TOOLTIP_FADE_RATE * dt);
  } else {
    g_pointer.fToolTipOpacity = 0.0f;
    g_pointer.bToolTipShown = 1;
  }
}

// Returns the previous shape, or 0 for an index out of range. Setting the current shape again
// leaves its animation running.
SGE_PARAM OnSetShape(SGE_PARAM p1) {
  if (p1 < 0 || p1 >= VN_POINTER_NUM_SHAPES) return 0;
  const int32_t old = g_pointer.nShape;
  if (g_pointer.nShape != static_cast<int32_t>(p1)) {
    g_pointer.nShape = static_cast<int32_t>(p1);
    g_pointer.nFrame = 0;
    g_pointer.fAnim = 0.0f;
  }
  return old;
}

// Returns the previous control. Without a control or its position the offset stays 0, so the
// drawing sits on the pointer.
SGE_PARAM OnSetDragObject(SGE_PARAM p1, SGE_PARAM p2) {
  GUI_CONTROL* old = g_pointer.pDrag;
  g_pointer.pDrag = SGE_ParamPtr<GUI_CONTROL>(p1);
  const auto* at = SGE_ParamPtr<const SPW_POINT>(p2);
  g_pointer.nHoverX = g_pointer.x;
  g_pointer.nHoverY = g_pointer.y;
  g_pointer.dragOffset = SPW_POINT{0.0f, 0.0f};
  SPW_POINT corner{};
  if (g_pointer.pDrag && GUI_GetControlPosition(g_pointer.pDrag, &corner)) {
    const float px = at ? at->x : static_cast<float>(g_pointer.x);
    const float py = at ? at->y : static_cast<float>(g_pointer.y);
    g_pointer.dragOffset = SPW_POINT{corner.x - px, corner.y - py};
  }
  return SGE_PtrParam(old);
}

void CopyToolTip(const char* text) {
  if (!text) text = "";
  // Set again every frame the pointer rests on a control: the same text keeps its measure.
  const size_t n = strnlen(text, sizeof g_pointer.szToolTip - 1);
  // The same text returns early and so keeps its cached width.
  if (std::strncmp(g_pointer.szToolTip, text, n) == 0 && g_pointer.szToolTip[n] == '\0') return;
  // memmove also works when text points into this buffer.
  std::memmove(g_pointer.szToolTip, text, n);
  g_pointer.szToolTip[n] = '\0';
  g_pointer.pToolTipFont = nullptr;
}

SGE_PARAM SendPointer(int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (!Live()) return 0;
  return SGE_Send(g_pointer.pTask, msg, p1, p2);
}

}  // namespace

const VNPOINTER_SHAPE* vnPOINTER_GetShapeTable() { return kShapes; }

// A single-frame shape or a null one gets the whole texture, (0, 0, 1, 1).
void vnPOINTER_FrameRect(const VNPOINTER_SHAPE* shape, int32_t frame, float rect[4]) {
  if (!shape || shape->nFrames <= 1) {
    rect[0] = rect[1] = 0.0f;
    rect[2] = rect[3] = 1.0f;
    return;
  }
  // With first u 0, step 0.25 and frame 5, u is 1.25. The loop wraps it to 0.25 and moves v down
  // one step.
  float u = shape->fFirstU + static_cast<float>(frame % shape->nFrames) * shape->fStepU;
  float v = shape->fFirstV;
  // A row is full at u = 1.0: the next frames continue on the row below.
  while (u >= 1.0f) {
    u -= 1.0f;
    v += shape->fStepV;
  }
  rect[0] = u;
  rect[1] = v;
  rect[2] = shape->fStepU;
  rect[3] = shape->fStepV;
}

SGE_RESULT vnPOINTER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  switch (msg) {
    // Create and destroy also fall through to the default handler; the input and frame cases
    // return before it.
    case SGM_TASK_CREATE:
      OnCreate(task);
      break;
    case SGM_TASK_DESTROY:
      OnDestroy(task);
      break;
    case SGM_TASK_INPUT:
      OnInput(p1, p2);
      return 1;
    case SGM_TASK_FRAME:
      OnFrame();
      return 1;
    // Rebuilds the node and reloads every texture and the box frames, in the same order as
    // creation.
    case SGM_VRAM_FLUSH:
      DestroyNode();
      CreateNode();
      LoadImages();
      // Fonts are loaded anew too, perhaps at the address of the one the tool tip was measured in.
      g_pointer.pToolTipFont = nullptr;
      return 1;
    case SGM_POINTER_SET_SHAPE:
      return OnSetShape(p1);
    // Returns the previous target so a caller can put it back.
    case SGM_POINTER_SET_INPUT_TARGET: {
      SGE_TASK* old = g_pointer.pTarget;
      g_pointer.pTarget = SGE_ParamPtr<SGE_TASK>(p1);
      return SGE_PtrParam(old);
    }
    case SGM_POINTER_SET_DRAG_OBJECT:
      return OnSetDragObject(p1, p2);
    case SGM_POINTER_SET_TOOLTIP:
      CopyToolTip(SGE_ParamPtr<const char>(p1));
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnPOINTER_Register() {
  // The instance holds one zeroed int32; all state lives in g_pointer.
  return SGE_RegisterTaskType(VNTT_POINTER, vnPOINTER_Handler, SGE_TTF_ZERO_DATA, sizeof(int32_t),
                              "POINTER");
}

// Returns 0 when no live pointer task exists, like every SendPointer wrapper.
SGE_PARAM vnPOINTER_SetShape(int32_t index) { return SendPointer(SGM_POINTER_SET_SHAPE, index, 0); }

SGE_TASK* vnPOINTER_SetInputTarget(SGE_TASK* task) {
  return reinterpret_cast<SGE_TASK*>(
      SendPointer(SGM_POINTER_SET_INPUT_TARGET, SGE_PtrParam(task), 0));
}

// Sets the dragged control and its grab point, and returns the previous control.
GUI_CONTROL* vnPOINTER_SetHoverTarget(GUI_CONTROL* control, const SPW_POINT* position) {
  return reinterpret_cast<GUI_CONTROL*>(SendPointer(SGM_POINTER_SET_DRAG_OBJECT,
                                                    SGE_PtrParam(control),
                                                    SGE_PtrParam(position)));
}

void vnPOINTER_SetToolTip(const char* text) {
  SendPointer(SGM_POINTER_SET_TOOLTIP, SGE_PtrParam(text), 0);
}

void vnPOINTER_SetToolTipText(const char* text) { vnPOINTER_SetToolTip(text); }

// Writes the state directly, without the task, and clears any tip; returns the old setting.
int32_t vnPOINTER_EnableToolTip(int32_t on) {
  const int32_t old = g_pointer.bToolTips;
  g_pointer.bToolTips = on;
  ClearToolTip();
  return old;
}

// While off, presses pile up for vnPOINTER_TakeRefusedPresses.
int32_t vnPOINTER_EnableInput(int32_t on) {
  const int32_t old = g_pointer.bInput;
  g_pointer.bInput = on;
  ClearToolTip();
  return old;
}

// Resets the count, so each refused press is reported once.
int32_t vnPOINTER_TakeRefusedPresses() {
  const int32_t n = g_pointer.nRefused;
  g_pointer.nRefused = 0;
  return n;
}

// The key moves only when the layer and the node both exist, but nColour changes in every case.
int32_t vnPOINTER_SetColour(int32_t index) {
  const int32_t old = g_pointer.nColour;
  g_pointer.nColour = index;
  if (const VNLAYER* layer = vnMAIN_GetLayer(index); layer && g_pointer.pNode)
    SPW_SetDisplayNodeKey(g_pointer.pNode, layer->dwKey);
  return old;
}

SPW_DISPLAYNODE* vnPOINTER_GetNode() { return g_pointer.pNode; }

// Measured since the last vnPOINTER_SetHoverTarget call, not since the last frame.
int32_t vnPOINTER_HasMoved() {
  return g_pointer.x != g_pointer.nHoverX || g_pointer.y != g_pointer.nHoverY ? 1 : 0;
}

GUI_CONTROL* vnPOINTER_GetDragObject() { return g_pointer.pDrag; }

// ToolTipWidth here may measure the text and update the cache.
int32_t vnPOINTER_GetView(VNPOINTER_VIEW* out) {
  if (!out || !Live()) return 0;
  *out = VNPOINTER_VIEW{g_pointer.nShape,        g_pointer.nFrame,         g_pointer.x,
                        g_pointer.y,             g_pointer.bToolTipShown, g_pointer.fToolTipOpacity,
                        g_pointer.szToolTip,     ToolTipWidth(vnMAIN_GetTextFont())};
  return 1;
}

GUI_CONTROL* vnPOINTER_AddWidget(SGE_DLLNODE* list, SPW_DISPLAYNODE* node, SGE_TASK* owner,
                                 int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!list || !node || !owner) {
    PLAT_Trace("vnPOINTER_AddWidget: needs a list, a node and an owner\n");
    return nullptr;
  }
  // The record is allocated before the control so that a failure frees only what was made.
  auto* ref = static_cast<GUI_CONTROLREF*>(SGE_MemCalloc(SPW_ObjsMem, sizeof(GUI_CONTROLREF)));
  GUI_CONTROL* field = ref ? GUI_CreateControl(node, nullptr, owner, VNTT_GUI_EDITBOX, 0, nullptr,
                                               nullptr, 0, nullptr, nullptr)
                           : nullptr;
  // A control without a task counts as not made and is destroyed.
  if (field && !field->pTask) {
    GUI_DestroyControl(field);
    field = nullptr;
  }
  if (!field) {
    PLAT_Trace("vnPOINTER_AddWidget: text field %d not made\n", id);
    if (ref) SGE_MemFree(ref);
    return nullptr;
  }
  field->nId = id;
  field->nX = x;
  field->nY = y;
  field->nW = w;
  field->nH = h;
  GUI_PlaceControl(field, 0.0f, 0.0f);
  ref->pControl = field;
  // The record's link joins the list, and the record owns the control through pControl.
  SGE_ListAddTail(list, &ref->link);
  return field;
}
