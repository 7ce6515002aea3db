#pragma once
// The two map tasks' records and what their handlers share: the projections of the world onto
// either map, the blip list each rebuilds every frame, the mission timer the small map runs.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/display/display.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "interface/tactmap/mappointer.h"
#include "interface/tactmap/tactmap.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

struct SPW_B2DFILE;
struct SPW_B2DSET;
struct SPW_B2DFRAME;
struct GUI_SCREEN;
struct GUI_CONTROL;

// A map picture covers this many terrain cells a side.
constexpr int32_t VNTACTMAP_PICTURE_CELLS = 256;
// The big map shows the whole picture at this many pixels a side, less the margins.
constexpr float VNTACTMAP_BIG_SIDE = 320.0f;
constexpr float VNTACTMAP_BIG_TOP = 15.0f, VNTACTMAP_BIG_RIGHT = 11.0f;
constexpr float VNTACTMAP_BIG_PIXELS_PER_CELL = 1.25f;
// The small map's window: 160 x 120 cells at a pixel each.
constexpr int32_t VNTACTMAP_SMALL_W = 160, VNTACTMAP_SMALL_H = 120;
constexpr int32_t VNTACTMAP_MAX_BLIPS = 250;

// Blip kinds the maps make themselves.
constexpr int32_t VNTACTMAP_KIND_PROP = 0, VNTACTMAP_KIND_SOLDIER = 2, VNTACTMAP_KIND_MOVER = 4,
                  VNTACTMAP_KIND_BUGHOLE = 5, VNTACTMAP_KIND_CAMERA = 6,
                  VNTACTMAP_KIND_WAYPOINT = 10;

struct VNTACTMAP_BLIP {
  float x, y;  // display pixels
  int32_t nKind;
  uint32_t dwFlags;  // the pointer's, 0 for a unit
  uint32_t dwColour;  // the pulse ring's
};

struct VNTACTMAP_BLIPS {
  int32_t nCount;
  VNTACTMAP_BLIP a[VNTACTMAP_MAX_BLIPS];
};

// The cameras of the frame: where each valid one's blip stands and its turn about z.
constexpr int32_t VNTACTMAP_CAMERAS = 3;
struct VNTACTMAP_CAMERAMARKS {
  int32_t nCount;
  SPW_POINT at[VNTACTMAP_CAMERAS];
  float fTurn[VNTACTMAP_CAMERAS];
};

// Adds a blip; false when the list is full or the kind is none of the 20 (a pointer of kind -1).
inline bool vnTactMap_AddBlip(VNTACTMAP_BLIPS* list, float x, float y, int32_t kind, uint32_t flags,
                              uint32_t colour) {
  if (kind < 0 || kind >= VNTACTMAP_BLIP_KINDS || list->nCount >= VNTACTMAP_MAX_BLIPS) return false;
  list->a[list->nCount++] = {x, y, kind, flags, colour};
  return true;
}
// The small map's tints by blip kind.
constexpr uint32_t VNTACTMAP_BLIP_COLOURS[VNTACTMAP_BLIP_KINDS] = {
    0x7f7f7f00, 0xff00ff00, 0xff0000ff, 0xff35c9ff, 0xffff0000, 0xffff0000, 0xffffffff,
    0xffff0000, 0xff0000ff, 0xffffffff, 0xffffffff, 0xff4e1c00, 0xff0000ff, 0xffa800ff,
    0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00};
// The tint of a blip kind; 0 for a kind outside 0..19.
constexpr uint32_t vnTactMap_BlipColour(int32_t kind) {
  return kind >= 0 && kind < VNTACTMAP_BLIP_KINDS ? VNTACTMAP_BLIP_COLOURS[kind] : 0;
}
// The blip kind of a unit (VNTACTMAP_KIND_*), -1 when it makes none. Soldiers need the feature
// bit of units, moving units its own; bigMap lets kind 0 show by the picture bit.
inline int32_t vnTactMap_UnitKind(const VNUNIT* unit, uint32_t features, bool bigMap) {
  const uint32_t f = unit->dwFlags;
  constexpr uint32_t kMoving = VNUNIT_F_IMMUNE2 | VNUNIT_F_MOVER;
  if ((f & kMoving) == kMoving) return (features & VNTACTMAP_FEATURE_MOVERS) ? VNTACTMAP_KIND_MOVER : -1;
  if (!(f & VNUNIT_F_SOLDIER)) return -1;
  if (f & VNUNIT_F_OUT_OF_PLAY) {
    const bool shown = !bigMap || (features & VNTACTMAP_FEATURE_ALT_PICTURE);
    return shown ? VNTACTMAP_KIND_PROP : -1;
  }
  const bool alive = std::bit_cast<float>(unit->adwAttr[VN_ATTR_HEALTH]) > 0.0f;
  if ((f & (VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE)) || !alive) return -1;
  return (features & VNTACTMAP_FEATURE_UNITS) ? VNTACTMAP_KIND_SOLDIER : -1;
}

// The big map's place on a display of the given width for a terrain of W x H cells.
struct VNTACTMAP_BIGRECT {
  float left, top, width, height;
  float marginX, marginY;  // of the picture, as fractions of its side
  float scale;             // pixels per world unit
};
VNTACTMAP_BIGRECT vnTactMap_BigRect(int32_t cellsW, int32_t cellsH, float invCellSize,
                                    float displayWidth);
// A world point on the big map; beyond the terrain it sticks to the map's edge.
inline SPW_POINT vnTactMap_BigToScreen(const VNTACTMAP_BIGRECT& r, float x, float y) {
  return {r.left + std::clamp(x * r.scale, 0.0f, r.width),
          r.top + std::clamp(r.height - y * r.scale, 0.0f, r.height)};
}
// The world point under a display point of the big map.
SPW_POINT vnTactMap_BigToWorld(const VNTACTMAP_BIGRECT& r, float px, float py);

// The small map's window into the picture (u, v) and the world (x, y).
struct VNTACTMAP_WINDOW {
  float u0, u1, v0, v1;
  float x0, x1, y0, y1;
};
// The window around a point in cells, or the default window without one. A terrain narrower
// than the window keeps it in the picture's middle.
VNTACTMAP_WINDOW vnTactMap_SmallWindow(int32_t cellsW, int32_t cellsH, float cellSize,
                                       const SPW_VECTOR* cells);
// A world point inside the window on the small map whose origin is (ox, oy); false outside.
inline bool vnTactMap_SmallToScreen(const VNTACTMAP_WINDOW& w, float invCellSize, float ox, float oy,
                                    float x, float y, SPW_POINT* out) {
  if (x < w.x0 || x > w.x1 || y < w.y0 || y > w.y1) return false;
  out->x = std::clamp((x - w.x0) * invCellSize, 0.0f, static_cast<float>(VNTACTMAP_SMALL_W)) + ox - 1.0f;
  out->y = std::clamp((w.y1 - y) * invCellSize, 0.0f, static_cast<float>(VNTACTMAP_SMALL_H)) + oy - 1.0f;
  return true;
}

// Either map's projection, as the walk over the units uses it.
struct VNTACTMAP_PROJECTION {
  bool bBig;
  VNTACTMAP_BIGRECT rect;    // the big map's
  VNTACTMAP_WINDOW window;   // the small map's, with its scale and origin
  float fInvCellSize, ox, oy;
};
inline bool vnTactMap_Project(const VNTACTMAP_PROJECTION& p, float x, float y, SPW_POINT* out) {
  if (!p.bBig) return vnTactMap_SmallToScreen(p.window, p.fInvCellSize, p.ox, p.oy, x, y, out);
  *out = vnTactMap_BigToScreen(p.rect, x, y);
  return true;
}

// The timer's text "%02d:%02d"; false (nothing drawn) for a negative value.
bool vnTactMap_TimerText(float seconds, char* out, size_t size);

// Small map flags.
enum VNTACTMAP_SMALL_FLAG : uint32_t {
  VNTACTMAP_SMALL_TIMER_BAR = 0x01, VNTACTMAP_SMALL_PANNING = 0x02,
  VNTACTMAP_SMALL_SHOW_ALL = 0x04, VNTACTMAP_SMALL_CURRENT_CAMERA = 0x08,
  VNTACTMAP_SMALL_COUNT_DOWN = 0x40, VNTACTMAP_SMALL_TIMER_RUNNING = 0x80,
  VNTACTMAP_SMALL_TIMER_SHOWN = 0x100, VNTACTMAP_SMALL_POINTERS = 0x800,
  VNTACTMAP_SMALL_TIMER_BLINK = 0x1000, VNTACTMAP_SMALL_BLINK_HIDDEN = 0x2000,
  VNTACTMAP_SMALL_TALKING = 0x4000, VNTACTMAP_SMALL_TIMER_PAUSED = 0x20000,
  VNTACTMAP_SMALL_LOCKED = 0x40000
};
// Big map flags.
enum VNTACTMAP_BIG_FLAG : uint32_t {
  VNTACTMAP_BIG_PRESSED = 0x04, VNTACTMAP_BIG_BLINK = 0x20, VNTACTMAP_BIG_BLINK_HIDDEN = 0x40,
  VNTACTMAP_BIG_TALKING = 0x80, VNTACTMAP_BIG_TIMER_SHOWN = 0x200, VNTACTMAP_BIG_OVER = 0x400,
  VNTACTMAP_BIG_FROZEN = 0x800, VNTACTMAP_BIG_LOCKED = 0x1000
};
// What a map shows when it is shown next: the small map 1 the full map, 0 the timer's bar, 3
// nothing; the big map 1 itself, 3 nothing.
constexpr int32_t VNTACTMAP_VIEW_TIMER = 0, VNTACTMAP_VIEW_FULL = 1, VNTACTMAP_VIEW_NONE = 3;
// Seconds of each blink phase of the timer.
constexpr float VNTACTMAP_BLINK_SECONDS = 0.25f;

struct VNTACTMAP_TIMER {
  void (*pfnCallback)();
  float fStart, fTarget, fValue;
  uint32_t dwColour;
  float fBlink;
};

// What both maps draw from: the screen, its pictures and the blips of the frame.
struct VNTACTMAP_VIEW {
  SPW_DISPLAYNODE* pNode;
  SPW_DISPLAYCB* pRender;
  SGE_DATAREF* pRef;  // the instance, for the render callback
  SPW_B2DFILE* pSprites;
  SPW_B2DFILE* pPictures;
  const SPW_B2DFRAME* pPicture;  // the mission's map, none without one
  GUI_SCREEN* pScreen;
  int32_t cellsW, cellsH;
  float fCellSize, fInvCellSize;
  float fPulse;
  uint32_t dwFeatures;
  int32_t bShown;
  int32_t nNextView;
  int32_t bWon;  // the mission was won: nothing more is drawn
  VNTACTMAP_BLIPS blips;
  VNTACTMAP_CAMERAMARKS cameras;
};

struct VNTACTMAP_SMALL {
  SGE_TASK* pTask;
  SGE_TIMER* pFrameTimer;
  uint32_t dwFlags;
  VNTACTMAP_VIEW view;
  VNTACTMAP_POINTERS pointers;
  VNTACTMAP_TIMER timer;
  VNTACTMAP_WINDOW window;
  float ox, oy;          // the map picture's top-left on the display
  uint32_t dwViewer;     // the player whose sighted units show
  SPW_VECTOR vPan;       // the window's middle in cells while panning
  SGE_TASK* pPanTarget;  // the pointer's input target before the panning
};

struct VNTACTMAP_BIG {
  SGE_TASK* pTask;
  SGE_TIMER* pFrameTimer;
  uint32_t dwFlags;
  uint32_t dwDisplay;  // bit 1 show all units, bit 2 only the current camera
  uint32_t dwViewer;   // the player whose sighted units show
  VNTACTMAP_VIEW view;
  VNTACTMAP_BIGRECT rect;
  uint32_t dwTimerColour;
  float fBlink;
  SPW_POINT vPointer;  // the world point under the pointer
};

// The timer's frame step; dt 0 while paused. Sends the expiry to the mission controller.
void vnTactMap_StepTimer(VNTACTMAP_SMALL* self, float dt);
// Hides a map for a speaking talking head and shows it again after.
bool vnTactMap_TalkingHeadSpeaks();

// Registered by the root task.
int32_t vnTactMap_Register();
SGE_RESULT vnTactMap_SmallHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2);
SGE_RESULT vnTactMap_BigHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);

// Shared by both maps (mapview.cpp): screen, pictures and drawing.
namespace vntactmap {
constexpr char kPictureFile[] = "Interface/FrontEndTacMaps.b2d";
constexpr char kBigFile[] = "hud/big_tactmap.b2d";
constexpr char kSmallFile[] = "hud/small_tactmap.b2d";
// Makes the node, loads the sprite file as a screen with its buttons (names in order of their
// ids), the mission's picture, the terrain's size, and the render callback with the record.
void OpenView(VNTACTMAP_VIEW* v, SGE_TASK* task, void* self, const char* file,
              const char* const* buttons, const char* group, SPW_NODEFN render);
void CloseView(VNTACTMAP_VIEW* v);
void LoadPicture(VNTACTMAP_VIEW* v);
const SPW_B2DFRAME* Frame(const VNTACTMAP_VIEW* v, const char* set, int32_t id);
GUI_CONTROL* Button(const VNTACTMAP_VIEW* v, const char* group, int32_t id);
void ShowButtons(VNTACTMAP_VIEW* v, const char* group, int32_t shown);
// The frame delta of the pulse and the talking head's hiding: the pulse value runs from 0.25 to
// 2.0 and starts again.
void StepPulse(VNTACTMAP_VIEW* v, float dt);
float DisplayWidth();
// The blips start again with the cameras' (only the current one's when asked).
void CameraBlips(VNTACTMAP_VIEW* v, const VNTACTMAP_PROJECTION& projection, bool currentOnly);
// Each camera's mark at its blip, turned as the camera looks, cut to the map's rectangle
// (display pixels): the mark's view cone reaches past its blip.
void DrawCameras(const VNTACTMAP_VIEW* v, SPW_DISPLAYNODE* node, float depth, const SPW_RECT* clip);
// The units' blips over the map's projection: those the viewer saw, or all. The small map also
// keeps a shown pointer on every bug hole the viewer saw, which follows the hole.
void CollectBlips(VNTACTMAP_VIEW* v, const VNTACTMAP_PROJECTION& projection, uint32_t viewer,
                  bool showAll);
// The map's buttons in their looks, as each would draw itself.
void DrawButtons(const VNTACTMAP_VIEW* v, SPW_DISPLAYNODE* node);
// The timer's text centred at (x, y).
void DrawTimer(SPW_DISPLAYNODE* node, float seconds, float x, float y, uint32_t colour);
}  // namespace vntactmap
