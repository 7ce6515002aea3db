// The big map: the whole terrain at the right of the screen, where a click orders the selected
// soldiers as a click on the ground would.
#include <cmath>
#include <cstdio>

#include "engine/b2d/b2d.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "engine/quad/quad.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/mission/context.h"
#include "world/unitman/unitman.h"

namespace {

using namespace vntactmap;

// The string table that ToolTip looks a button's text up in, keyed by the button's id.
constexpr int32_t kToolTips = 511;

// Button names in the order of their ids, which must agree with the enum below: the map area
// first, then the hide and the small-map buttons. The null ends the list for OpenView.
constexpr const char* kButtons[] = {"mb", "bh", "bs", nullptr};
// Names both the button group and the sprite set whose frame 0 is the map's back frame.
constexpr char kGroup[] = "big_map";
constexpr char kBoundary[] = "map_boundary";
// The map area is id 0, so ToolTip's test for an id above 0 leaves it without a tip.
enum { kMapArea, kToHidden, kToSmall };
// The display word's bits: every unit shows, seen or not; only the current camera shows.
constexpr uint32_t kShowAll = 0x1, kCurrentCamera = 0x2;
// The back, the picture with its boundary, and the blips, cameras and waypoint numbers each get
// their own depth, so the three layers keep a fixed order.
constexpr float kBackDepth = 1.25f, kMapDepth = 1.2f, kBlipDepth = 1.15f;
constexpr uint32_t kWaypointColour = 0xffffff00u;
// Pixels from the map's bottom edge down to the timer's text.
constexpr float kTimerDrop = 2.0f;  // the timer's text under the map
constexpr int32_t kClickSound = 59;
// The SGM_TACTMAP_RESULT value that stops all drawing; no other result clears bWon.
constexpr int32_t kMissionWon = 1;
// The layout places the buttons for a display this wide.
constexpr float kLayoutWidth = 640.0f;

// A lock and a talking head each hold the map hidden through their own bit. The map may come back
// only once neither bit is set.
bool Held(const VNTACTMAP_BIG* self) {
  return (self->dwFlags & (VNTACTMAP_BIG_LOCKED | VNTACTMAP_BIG_TALKING)) != 0;
}

// Inclusive on every edge: with left 309 and width 320, x 629 still counts as over the map.
bool Over(const VNTACTMAP_BIG* self, float x, float y) {
  const VNTACTMAP_BIGRECT& r = self->rect;
  return x >= r.left && x <= r.left + r.width && y >= r.top && y <= r.top + r.height;
}

// False when there is no pointer task, because vnPOINTER_GetView then returns 0.
bool PointerOver(const VNTACTMAP_BIG* self) {
  VNPOINTER_VIEW p{};
  return vnPOINTER_GetView(&p) && Over(self, static_cast<float>(p.x), static_cast<float>(p.y));
}

// The log tells when the map comes and goes: what a player sees, and where a click lands.
void Show(VNTACTMAP_BIG* self) {
  // Only a map whose next view is full appears. A map left at VNTACTMAP_VIEW_NONE stays hidden
  // through an unlock or the end of a head's speech. The trace fires only on the change from
  // hidden.
  if (self->view.nNextView != VNTACTMAP_VIEW_FULL) return;
  if (!self->view.bShown) PLAT_Trace("TACTMAP: big map shown\n");
  self->view.bShown = 1;
  // A pointer that already rests on the map counts as over it at once, without waiting for a
  // highlight message.
  if (PointerOver(self)) self->dwFlags |= VNTACTMAP_BIG_OVER;
}

// A map already held hidden (a lock and a talking head at once) keeps what it will show again.
void Hide(VNTACTMAP_BIG* self) {
  // A shown map remembers that it should come back. A hidden map that nothing holds is set to show
  // nothing, so a later Show from Lock or TalkingHead keeps it hidden.
  if (self->view.bShown) {
    self->view.nNextView = VNTACTMAP_VIEW_FULL;
    PLAT_Trace("TACTMAP: big map hidden\n");
  } else if (!Held(self)) {
    self->view.nNextView = VNTACTMAP_VIEW_NONE;
  }
  self->view.bShown = 0;
  self->dwFlags &= ~VNTACTMAP_BIG_OVER;
}

// The rectangle depends on the terrain's cells and the display width. Call this again after either
// changes (SGM_TACTMAP_PLACE).
void Place(VNTACTMAP_BIG* self) {
  self->rect = vnTactMap_BigRect(self->view.cellsW, self->view.cellsH, self->view.fInvCellSize,
                                 DisplayWidth());
  // The map area's button covers the map, whatever the layout said.
  if (GUI_CONTROL* area = Button(&self->view, kGroup, kMapArea)) {
    area->nX = static_cast<int32_t>(self->rect.left);
    area->nY = static_cast<int32_t>(self->rect.top);
    area->nW = static_cast<int32_t>(self->rect.width);
    area->nH = static_cast<int32_t>(self->rect.height);
    GUI_PlaceControl(area, 0.0f, 0.0f);
  }
}

// A pointer that follows a unit is drawn at the unit's current position. When vnUNITMAN_GetUnit
// finds no unit for the key, the pointer's own stored position is used. Pointers of kind -1 are
// refused by vnTactMap_AddBlip.
void PointerBlips(VNTACTMAP_BIG* self) {
  const VNTACTMAP_POINTERS* list = vnTactMap_GetPointerList();
  if (!list) return;
  for (const VNTACTMAP_POINTER* p : SGE_ListRecords<VNTACTMAP_POINTER>(&list->pointers)) {
    if (!(p->dwFlags & VNTACTMAP_POINTER_SHOWN)) continue;
    const VNUNIT* unit = p->nKey ? vnUNITMAN_GetUnit(static_cast<uint32_t>(p->nKey)) : nullptr;
    const SPW_VECTOR at = unit ? unit->vPos : p->vPos;
    const SPW_POINT s = vnTactMap_BigToScreen(self->rect, at.x, at.y);
    vnTactMap_AddBlip(&self->view.blips, s.x, s.y, p->nKind, p->dwFlags, p->dwColour);
  }
}

// The waypoints placed so far while the player places them.
void WaypointBlips(VNTACTMAP_BIG* self) {
  // Only while the user-input task is picking. The loop stops at whichever is smaller, the count
  // or VNUI_MAX_WAYPOINTS.
  const VNUI_DATA* ui = vnUI_Get();
  if (!ui || ui->iPickState == VNUI_PICK_NONE) return;
  for (int32_t i = 0; i < ui->iWaypointCount && i < VNUI_MAX_WAYPOINTS; ++i) {
    const SPW_POINT s = vnTactMap_BigToScreen(self->rect, ui->vWaypoints[i].x, ui->vWaypoints[i].y);
    vnTactMap_AddBlip(&self->view.blips, s.x, s.y, VNTACTMAP_KIND_WAYPOINT, 0, 0);
  }
}

// Acts only when the head's speaking differs from the TALKING bit, so it can run every frame and
// from the show and toggle messages without repeating work. Hide runs before the bit is set, so
// Hide still sees whether a lock alone holds the map.
void TalkingHead(VNTACTMAP_BIG* self) {
  const bool speaks = vnTactMap_TalkingHeadSpeaks();
  if (speaks && !(self->dwFlags & VNTACTMAP_BIG_TALKING)) {
    Hide(self);
    self->dwFlags |= VNTACTMAP_BIG_TALKING;
  } else if (!speaks && (self->dwFlags & VNTACTMAP_BIG_TALKING)) {
    self->dwFlags &= ~VNTACTMAP_BIG_TALKING;
    if (!Held(self)) Show(self);
  }
}

// The accumulator resets to 0 instead of subtracting, which drops the excess. At dt 0.1 it reaches
// 0.3 on the third frame, so each phase lasts 0.3 s, not 0.25.
void Blink(VNTACTMAP_BIG* self, float dt) {
  if (!(self->dwFlags & VNTACTMAP_BIG_BLINK)) return;
  self->fBlink += dt;
  if (self->fBlink <= VNTACTMAP_BLINK_SECONDS) return;
  self->fBlink = 0.0f;
  self->dwFlags ^= VNTACTMAP_BIG_BLINK_HIDDEN;
}

// A frozen map steps with dt 0, which stops both the pulse and the blink.
void OnFrame(VNTACTMAP_BIG* self) {
  const float dt = (self->dwFlags & VNTACTMAP_BIG_FROZEN) ? 0.0f : SGE_GetFrameDelta();
  StepPulse(&self->view, dt);
  Blink(self, dt);
  TalkingHead(self);
  VNTACTMAP_PROJECTION projection{};
  projection.bBig = true;
  projection.rect = self->rect;
  // CameraBlips starts the blip list again, so it must run before the other calls. Waypoints,
  // pointers and then units follow, and once the 250 slots are full the later ones are dropped.
  CameraBlips(&self->view, projection, self->dwDisplay & kCurrentCamera);
  WaypointBlips(self);
  PointerBlips(self);
  const bool all = self->dwDisplay & kShowAll;
  CollectBlips(&self->view, projection, self->dwViewer, all);
  // The buttons are hidden whenever the map is hidden or the mission is won, so no press reaches a
  // map that is not drawn.
  ShowButtons(&self->view, kGroup, self->view.bShown && !self->view.bWon);
}

// A press on the map: its world point, dropped to the ground, goes to the user-input task's
// pending order.
void Click(VNTACTMAP_BIG* self) {
  // The press does nothing without the user-input data or a pointer task. The world point is also
  // kept in vPointer.
  VNPOINTER_VIEW p{};
  VNUI_DATA* ui = vnUI_Get();
  if (!ui || !vnPOINTER_GetView(&p)) return;
  const SPW_POINT world = vnTactMap_BigToWorld(self->rect, static_cast<float>(p.x), static_cast<float>(p.y));
  self->vPointer = world;
  SPW_VECTOR ground{};
  vnUI_DropToGround(world.x, world.y, &ground);
  PLAT_Trace("TACTMAP: big map click at (%d, %d): ground (%.1f, %.1f)\n", p.x, p.y,
             static_cast<double>(ground.x), static_cast<double>(ground.y));
  vnUI_ClickMapPoint(ui, &ground);
}

// A null control gives id -1, which matches no button. PRESSED stays set until SGM_GUI_RELEASED.
void Pressed(VNTACTMAP_BIG* self, SGE_PARAM control) {
  const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control);
  const int32_t id = c ? c->nId : -1;
  if (id == kMapArea) {
    self->dwFlags |= VNTACTMAP_BIG_PRESSED;
    Click(self);
    return;
  }
  if (id != kToHidden && id != kToSmall) return;
  vnSOUND_PlayEffect(kClickSound, nullptr);
  Hide(self);
  if (id == kToSmall) vnTactMap_ShowSmallView(1);
}

const SPW_B2DFRAME* BlipSprite(const VNTACTMAP_BIG* self, int32_t kind) {
  return Frame(&self->view, "pointers", kind);
}

// The ring's scale moves in quarter steps: a pulse of 1.37 gives floor(5.48) = 5, so 1.25. The
// pulse runs from 0.25 to 2.0, so the scale does too. Waypoints become numbers counted from 1 in
// list order, which is the order WaypointBlips added them.
void DrawBlips(const VNTACTMAP_BIG* self, SPW_DISPLAYNODE* node) {
  const SPW_B2DFRAME* ring = Frame(&self->view, "radar_frame", 0);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  const float scale = std::floor(self->view.fPulse * 4.0f) * 0.25f;
  int32_t waypoint = 0;
  for (int32_t i = 0; i < self->view.blips.nCount; ++i) {
    const VNTACTMAP_BLIP& b = self->view.blips.a[i];
    if (b.nKind == VNTACTMAP_KIND_WAYPOINT) {
      char number[12];
      std::snprintf(number, sizeof number, "%d", ++waypoint);
      if (font) SPW_DrawTextCentred(node, font, number, b.x, b.y, kBlipDepth, kWaypointColour);
      continue;
    }
    // The sprite is centred with an integer half size: a width of 7 shifts it by 3.
    if (const SPW_B2DFRAME* blip = BlipSprite(self, b.nKind))
      SPW_DrawFrame(node, blip, b.x - static_cast<float>(blip->nWidth / 2),
                    b.y - static_cast<float>(blip->nHeight / 2), kBlipDepth, 0xffffffffu);
    constexpr uint32_t kRinged = VNTACTMAP_POINTER_RING_ALLOWED | VNTACTMAP_POINTER_PULSE;
    // A ring needs both the allowed and the pulse flags. Unit blips carry flags 0, so only
    // pointers can have one, tinted in the pointer's colour.
    if (ring && (b.dwFlags & kRinged) == kRinged) {
      const float w = static_cast<float>(ring->nWidth) * scale, h = static_cast<float>(ring->nHeight) * scale;
      SPW_DrawFrameAt(node, ring, b.x - w * 0.5f, b.y - h * 0.5f, kBlipDepth, w, h, b.dwColour);
    }
  }
}

// The map's boundary hugs the picture from outside: the top, right, bottom and left pieces
// stretched along their sides at their own thickness, then the corner piece in each corner.
enum { kEdgeTop, kEdgeRight, kEdgeBottom, kEdgeLeft, kEdgeCorner };
// Each piece that is missing from the set is skipped alone. The corners are placed by the corner
// frame's own size: an 8 x 8 corner with the map at (309, 15) sits at (301, 7) top left.
void DrawEdges(const VNTACTMAP_BIG* self, SPW_DISPLAYNODE* node) {
  const VNTACTMAP_BIGRECT& r = self->rect;
  const auto w = [](const SPW_B2DFRAME* f) { return static_cast<float>(f->nWidth); };
  const auto h = [](const SPW_B2DFRAME* f) { return static_cast<float>(f->nHeight); };
  const float right = r.left + r.width, bottom = r.top + r.height;
  if (const SPW_B2DFRAME* f = Frame(&self->view, kBoundary, kEdgeTop))
    SPW_DrawFrameAt(node, f, r.left, r.top - h(f), kMapDepth, r.width, h(f), 0xffffffffu);
  if (const SPW_B2DFRAME* f = Frame(&self->view, kBoundary, kEdgeRight))
    SPW_DrawFrameAt(node, f, right, r.top, kMapDepth, w(f), r.height, 0xffffffffu);
  if (const SPW_B2DFRAME* f = Frame(&self->view, kBoundary, kEdgeBottom))
    SPW_DrawFrameAt(node, f, r.left, bottom, kMapDepth, r.width, h(f), 0xffffffffu);
  if (const SPW_B2DFRAME* f = Frame(&self->view, kBoundary, kEdgeLeft))
    SPW_DrawFrameAt(node, f, r.left - w(f), r.top, kMapDepth, w(f), r.height, 0xffffffffu);
  if (const SPW_B2DFRAME* f = Frame(&self->view, kBoundary, kEdgeCorner))
    for (const SPW_POINT at : {SPW_POINT{r.left - w(f), r.top - h(f)}, SPW_POINT{right, r.top - h(f)},
                               SPW_POINT{right, bottom}, SPW_POINT{r.left - w(f), bottom}})
      SPW_DrawFrame(node, f, at.x, at.y, kMapDepth, 0xffffffffu);
}

void DrawMap(const VNTACTMAP_BIG* self, SPW_DISPLAYNODE* node) {
  const VNTACTMAP_BIGRECT& r = self->rect;
  // The frame reaches its offset beyond the map on every side.
  if (const SPW_B2DFRAME* back = Frame(&self->view, kGroup, 0)) {
    // The back frame's x offset is the border on every side: an offset of 6 around a 320-wide map
    // draws 332 wide from left - 6.
    const auto border = static_cast<float>(back->nOffsetX);
    SPW_DrawFrameAt(node, back, r.left - border, r.top - border, kBackDepth, r.width + 2 * border,
                    r.height + 2 * border, 0xffffffffu);
  }
  if (const SPW_B2DFRAME* picture = self->view.pPicture) {
    // The picture's middle: its margins lie beyond the terrain.
    SPW_B2DFRAME part = *picture;
    part.u = picture->u + r.marginX * picture->du;
    part.v = picture->v + r.marginY * picture->dv;
    part.du = (1.0f - 2.0f * r.marginX) * picture->du;
    part.dv = (1.0f - 2.0f * r.marginY) * picture->dv;
    SPW_DrawFrameAt(node, &part, r.left, r.top, kMapDepth, r.width, r.height, 0xffffffffu);
  }
  DrawEdges(self, node);
}

int32_t Render(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* self = data ? static_cast<const VNTACTMAP_BIG*>(data->pData) : nullptr;
  // A head that starts speaking hides the map at the map's next frame: not drawn before.
  if (!node || !self || !self->view.bShown || self->view.bWon || vnTactMap_TalkingHeadSpeaks()) return 1;
  DrawMap(self, node);
  DrawBlips(self, node);
  const SPW_RECT map{self->rect.left, self->rect.top, self->rect.left + self->rect.width,
                     self->rect.top + self->rect.height};
  DrawCameras(&self->view, node, kBlipDepth, &map);
  DrawButtons(&self->view, node);
  constexpr uint32_t kShown = VNTACTMAP_BIG_TIMER_SHOWN | VNTACTMAP_BIG_BLINK_HIDDEN;
  // The timer shows only when TIMER_SHOWN is set and the blink is not in its hidden phase. Its
  // text is centred under the map's middle.
  if ((self->dwFlags & kShown) == VNTACTMAP_BIG_TIMER_SHOWN)
    DrawTimer(node, vnTactMap_GetTimerValue(), self->rect.left + self->rect.width * 0.5f,
              self->rect.top + self->rect.height + kTimerDrop, self->dwTimerColour);
  return 1;
}

void Create(VNTACTMAP_BIG* self, SGE_TASK* task) {
  *self = VNTACTMAP_BIG{};
  self->pTask = task;
  self->dwTimerColour = VNTACTMAP_TIMER_COLOUR;
  vnMISSION_Context().pBigTactMap = task;
  if (const VNPLAYER* human = vnUNITMAN_GetHumanPlayer()) self->dwViewer = human->dwId;
  OpenView(&self->view, task, self, kBigFile, kButtons, kGroup, Render);
  // The layout is made for 640 pixels, so the buttons shift right by the extra width: 160 on an
  // 800-wide display.
  if (self->view.pScreen) GUI_MoveList(&self->view.pScreen->pButtons[0], DisplayWidth() - kLayoutWidth, 0.0f);
  ShowButtons(&self->view, kGroup, 0);
  // Place must follow OpenView, which sets the terrain's cells that the rectangle is computed
  // from.
  Place(self);
  self->pFrameTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

void Destroy(VNTACTMAP_BIG* self) {
  if (self->pFrameTimer) SGE_KillTimer(self->pFrameTimer);
  self->pFrameTimer = nullptr;
  CloseView(&self->view);
  // Clears the mission's entry only while it still names this task, so a newer big map keeps its
  // entry.
  if (vnMISSION_Context().pBigTactMap == self->pTask) vnMISSION_Context().pBigTactMap = nullptr;
}

void SetFlag(VNTACTMAP_BIG* self, uint32_t flag, bool on) {
  if (on) self->dwFlags |= flag;
  else self->dwFlags &= ~flag;
}

void SetFeatures(VNTACTMAP_BIG* self, SGE_PARAM bits, SGE_PARAM on) {
  const uint32_t old = self->view.dwFeatures;
  if (on) self->view.dwFeatures |= static_cast<uint32_t>(bits);
  else self->view.dwFeatures &= ~static_cast<uint32_t>(bits);
  // The picture is reloaded only when the alternative-picture bit actually changes.
  if ((old ^ self->view.dwFeatures) & VNTACTMAP_FEATURE_ALT_PICTURE) LoadPicture(&self->view);
}

// Works like TalkingHead: hide first, then set the lock, and on release show again only if no head
// still holds the map.
void Lock(VNTACTMAP_BIG* self, SGE_PARAM on) {
  if (on) {
    Hide(self);
    self->dwFlags |= VNTACTMAP_BIG_LOCKED;
  } else {
    self->dwFlags &= ~VNTACTMAP_BIG_LOCKED;
    if (!Held(self)) Show(self);
  }
}

// Every button but the map's own area names itself.
void ToolTip(SGE_PARAM control) {
  const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control);
  if (c && c->nId > 0) vnPOINTER_SetToolTip(vnLOCALE_GetString(kToolTips, c->nId));
}

SGE_RESULT Answer(VNTACTMAP_BIG* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: OnFrame(self); return 0;
    case SGM_TACTMAP_SHOW:
      // Held by a head that speaks now, not by one the map's last frame heard: a show asked
      // in the frame a head stopped (F10 just after it) is not lost.
      TalkingHead(self);
      if (Held(self)) return 0;
      // p1 forces the map to come back. With p1 0, Show appears only if the next view is already
      // full.
      if (p1) self->view.nNextView = VNTACTMAP_VIEW_FULL;
      Show(self);
      return 0;
    case SGM_TACTMAP_HIDE:
      // A held map is already hidden, and leaving it alone keeps the view it will show again.
      if (!Held(self)) Hide(self);
      return 0;
    case SGM_TACTMAP_TOGGLE:
      TalkingHead(self);
      if (Held(self)) return 0;
      if (self->view.bShown) Hide(self);
      else self->view.nNextView = VNTACTMAP_VIEW_FULL, Show(self);
      return 0;
    case SGM_TACTMAP_BIG_SHOWN: return self->view.bShown;
    // 0 while the map is hidden; otherwise the size is truncated to whole pixels.
    case SGM_TACTMAP_BIG_WIDTH: return self->view.bShown ? static_cast<SGE_RESULT>(self->rect.width) : 0;
    case SGM_TACTMAP_BIG_HEIGHT: return self->view.bShown ? static_cast<SGE_RESULT>(self->rect.height) : 0;
    case SGM_TACTMAP_PLACE: Place(self); return 0;
    case SGM_TACTMAP_BIG_FEATURES: SetFeatures(self, p1, p2); return 0;
    case SGM_TACTMAP_BIG_TIMER_COLOUR: self->dwTimerColour = static_cast<uint32_t>(p1); return 0;
    case SGM_TACTMAP_BIG_TIMER_BLINK:
      SetFlag(self, VNTACTMAP_BIG_BLINK, p1 != 0);
      if (!p1) self->dwFlags &= ~VNTACTMAP_BIG_BLINK_HIDDEN;
      return 0;
    case SGM_TACTMAP_BIG_TIMER_SHOWN: SetFlag(self, VNTACTMAP_BIG_TIMER_SHOWN, p1 != 0); return 0;
    case SGM_TACTMAP_BIG_LOCK: Lock(self, p1); return 0;
    case SGM_TACTMAP_BIG_TIMER_FREEZE: SetFlag(self, VNTACTMAP_BIG_FROZEN, p1 != 0); return 0;
    case SGM_TACTMAP_RESULT:
      if (p1 == kMissionWon) self->view.bWon = 1;
      return 0;
    case SGM_GUI_PRESSED: Pressed(self, p1); return 0;
    case SGM_GUI_POINTER_OTHER: ToolTip(p1); return 0;
    case SGM_GUI_RELEASED: self->dwFlags &= ~VNTACTMAP_BIG_PRESSED; return 0;
    case SGM_GUI_HIGHLIGHTED: self->dwFlags |= VNTACTMAP_BIG_OVER; return 0;
    case SGM_GUI_UNHIGHLIGHTED: self->dwFlags &= ~VNTACTMAP_BIG_OVER; return 0;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnTactMap_BigHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNTACTMAP_BIG, Answer>(task, data, msg, p1, p2);
}

// Returns 0 when there is no big map task, the map is hidden or won, the out pointer is null, or
// the point is off the map. Otherwise it writes the world point and also keeps it in vPointer.
int32_t vnTactMap_BigMapPointAt(int32_t x, int32_t y, SPW_POINT* world) {
  auto* self = SGE_TaskData<VNTACTMAP_BIG>(vnMISSION_Context().pBigTactMap);
  const auto px = static_cast<float>(x), py = static_cast<float>(y);
  if (!self || !self->view.bShown || self->view.bWon || !world || !Over(self, px, py)) return 0;
  self->vPointer = vnTactMap_BigToWorld(self->rect, px, py);
  *world = self->vPointer;
  return 1;
}

int32_t vnTactMap_IsOverBigMap(int32_t x, int32_t y) {
  const auto* self = SGE_TaskData<VNTACTMAP_BIG>(vnMISSION_Context().pBigTactMap);
  if (!self || !self->view.bShown) return 0;
  // A wider area than the map: every point right of the smaller left and above the larger bottom
  // counts, and no right or top bound is checked. With the map's left at 309 on a 640-wide
  // display, left stays 309.
  const float left = std::fmin(self->rect.left, DisplayWidth() - 208.0f);
  const float bottom = std::fmax(self->rect.top + self->rect.height, 81.0f);
  return static_cast<float>(x) >= left && static_cast<float>(y) <= bottom;
}
