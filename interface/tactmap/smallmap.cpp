// The small map: the top-right panel that follows the camera, or only the mission timer's bar.
// It keeps the map pointers and the timer.
#include <cmath>

#include "engine/b2d/b2d.h"
#include "engine/dobject/dobject.h"
#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/quad/quad.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "world/mission/context.h"
#include "world/unitman/unitman.h"

namespace {

using namespace vntactmap;

// Index of the localized string table. vnLOCALE_GetString looks up a control's id in it.
constexpr int32_t kToolTips = 505;

// OpenView gives each name its index as the control's id, so this order must match the enum of
// buttons below. The nullptr ends the list.
constexpr const char* kButtons[] = {"p1", "h1", "sb", "hs", "hb", nullptr};
constexpr char kGroup[] = "tacmap_on";
// Frames of the panel's two sets: the picture, where the map lies in it, the timer's slot.
constexpr int32_t kFrameBack = 0, kFrameMap = 1, kFrameTimer = 2;
// Smaller depths draw over larger ones, as kButtonDepth's comment shows. So the panel lies under
// the picture, and the picture under the blips.
constexpr float kBackDepth = 1.25f, kMapDepth = 1.2f, kBlipDepth = 1.15f;
// The SGM_TACTMAP_RESULT value that marks the mission as won.
constexpr int32_t kMissionWon = 1;
constexpr int32_t kClickSound = 59;
// The layout places the buttons for a display this wide.
constexpr float kLayoutWidth = 640.0f;

// The timer bar uses the "tacmap_off" sprite set, and the full map uses kGroup. Frame and size
// lookups follow whichever look is current.
const char* PanelSet(const VNTACTMAP_SMALL* self) {
  return (self->dwFlags & VNTACTMAP_SMALL_TIMER_BAR) ? "tacmap_off" : kGroup;
}

// A lock or a talking head keeps the map hidden; either one blocks ShowAsked.
bool Held(const VNTACTMAP_SMALL* self) {
  return (self->dwFlags & (VNTACTMAP_SMALL_LOCKED | VNTACTMAP_SMALL_TALKING)) != 0;
}

// Where the map lies on the display: its frame at the display's top-right corner.
void PlaceOrigin(VNTACTMAP_SMALL* self) {
  const SPW_B2DFRAME* back = Frame(&self->view, kGroup, kFrameBack);
  const SPW_B2DFRAME* map = Frame(&self->view, kGroup, kFrameMap);
  // For example, a display 800 wide, a back frame 200 wide and a map frame offset by 10 give ox =
  // 610.
  self->ox = DisplayWidth() - static_cast<float>(back ? back->nWidth : VNTACTMAP_SMALL_W) +
             static_cast<float>(map ? map->nOffsetX : 0);
  self->oy = static_cast<float>(map ? map->nOffsetY : 0);
}

int32_t FrameSize(const VNTACTMAP_SMALL* self, bool width) {
  // A hidden map reports a size of zero.
  if (!self->view.bShown) return 0;
  const SPW_B2DFRAME* back = Frame(&self->view, PanelSet(self), kFrameBack);
  return back ? (width ? back->nWidth : back->nHeight) : 0;
}

void Show(VNTACTMAP_SMALL* self) {
  // VNTACTMAP_VIEW_NONE means no look is remembered, so the map stays hidden.
  if (self->view.nNextView == VNTACTMAP_VIEW_NONE) return;
  if (self->view.nNextView == VNTACTMAP_VIEW_FULL) self->dwFlags &= ~VNTACTMAP_SMALL_TIMER_BAR;
  else self->dwFlags |= VNTACTMAP_SMALL_TIMER_BAR;
  self->view.bShown = 1;
}

// A map already held hidden (a lock and a talking head at once) keeps what it will show again.
void Hide(VNTACTMAP_SMALL* self) {
  // Records the current look (bar or full) so that a later Show restores it.
  if (self->view.bShown)
    self->view.nNextView = (self->dwFlags & VNTACTMAP_SMALL_TIMER_BAR) ? VNTACTMAP_VIEW_TIMER : VNTACTMAP_VIEW_FULL;
  else if (!Held(self))
    self->view.nNextView = VNTACTMAP_VIEW_NONE;
  self->view.bShown = 0;
}

void ShowAsked(VNTACTMAP_SMALL* self) {
  if (!Held(self)) Show(self);
}

// When the map is hidden and not held, it is first shown in its remembered look, and then that
// look is flipped.
void Switch(VNTACTMAP_SMALL* self) {
  if (!self->view.bShown) ShowAsked(self);
  self->dwFlags ^= VNTACTMAP_SMALL_TIMER_BAR;
}

void Lock(VNTACTMAP_SMALL* self, SGE_PARAM on) {
  if (on) {
    // Hide runs before the flag is set. A map that was already hidden and unheld therefore forgets
    // its look and stays hidden after unlocking.
    Hide(self);
    self->dwFlags |= VNTACTMAP_SMALL_LOCKED;
  } else {
    // The flag is cleared before ShowAsked. Otherwise Held would still be true and the map would
    // not reappear.
    self->dwFlags &= ~VNTACTMAP_SMALL_LOCKED;
    ShowAsked(self);
  }
}

void SetFeatures(VNTACTMAP_SMALL* self, SGE_PARAM bits, SGE_PARAM on) {
  const uint32_t old = self->view.dwFeatures;
  if (on) self->view.dwFeatures |= static_cast<uint32_t>(bits);
  else self->view.dwFeatures &= ~static_cast<uint32_t>(bits);
  // The picture is reloaded only when the alternate-picture bit actually changed.
  if ((old ^ self->view.dwFeatures) & VNTACTMAP_FEATURE_ALT_PICTURE) LoadPicture(&self->view);
}

void SetFlag(VNTACTMAP_SMALL* self, uint32_t flag, bool on) {
  if (on) self->dwFlags |= flag;
  else self->dwFlags &= ~flag;
}

bool Project(const void* p, float x, float y, SPW_POINT* out) {
  const auto* self = static_cast<const VNTACTMAP_SMALL*>(p);
  // The world point is mapped through the current texture window and the panel's origin. A blip is
  // added only when this returns true.
  return vnTactMap_SmallToScreen(self->window, self->view.fInvCellSize, self->ox, self->oy, x, y, out);
}

void PointerBlips(VNTACTMAP_SMALL* self) {
  for (const VNTACTMAP_POINTER* p : SGE_ListRecords<VNTACTMAP_POINTER>(&self->pointers.pointers)) {
    if (!(p->dwFlags & VNTACTMAP_POINTER_SHOWN)) continue;
    // A pointer with a nonzero key follows its unit's current position. A zero key, or a unit that
    // no longer exists, uses the pointer's stored position.
    const VNUNIT* unit = p->nKey ? vnUNITMAN_GetUnit(static_cast<uint32_t>(p->nKey)) : nullptr;
    const SPW_VECTOR at = unit ? unit->vPos : p->vPos;
    SPW_POINT s{};
    if (Project(self, at.x, at.y, &s))
      vnTactMap_AddBlip(&self->view.blips, s.x, s.y, p->nKind, p->dwFlags, p->dwColour);
  }
}

void FollowCamera(VNTACTMAP_SMALL* self) {
  // The timer bar has no window, and panning owns the window, so the camera does not move it in
  // either case.
  if (self->dwFlags & (VNTACTMAP_SMALL_TIMER_BAR | VNTACTMAP_SMALL_PANNING)) return;
  const SPW_DOBJECT* camera = vnMISSION_Context().pCameraObject;
  if (!camera) return;
  const SPW_VECTOR cells{camera->t.vPos.x * self->view.fInvCellSize,
                         camera->t.vPos.y * self->view.fInvCellSize, 0.0f};
  self->window = vnTactMap_SmallWindow(self->view.cellsW, self->view.cellsH, self->view.fCellSize, &cells);
}

void TalkingHead(VNTACTMAP_SMALL* self) {
  const bool speaks = vnTactMap_TalkingHeadSpeaks();
  // This acts only when the speaking state changes, not on every frame a head speaks.
  if (speaks && !(self->dwFlags & VNTACTMAP_SMALL_TALKING)) {
    Hide(self);
    self->dwFlags |= VNTACTMAP_SMALL_TALKING;
  } else if (!speaks && (self->dwFlags & VNTACTMAP_SMALL_TALKING)) {
    self->dwFlags &= ~VNTACTMAP_SMALL_TALKING;
    ShowAsked(self);
  }
}

void OnFrame(VNTACTMAP_SMALL* self) {
  // A paused timer also freezes the ring's pulse, because both are stepped by the same dt.
  const bool still = self->dwFlags & VNTACTMAP_SMALL_TIMER_PAUSED;
  const float dt = still ? 0.0f : SGE_GetFrameDelta();
  StepPulse(&self->view, dt);
  vnTactMap_StepTimer(self, dt);
  TalkingHead(self);
  FollowCamera(self);
  VNTACTMAP_PROJECTION projection{};
  projection.window = self->window;
  projection.fInvCellSize = self->view.fInvCellSize;
  projection.ox = self->ox, projection.oy = self->oy;
  // CameraBlips resets both blip counts, so it must run first. Pointers and units are then added
  // after the cameras.
  CameraBlips(&self->view, projection, self->dwFlags & VNTACTMAP_SMALL_CURRENT_CAMERA);
  PointerBlips(self);
  const bool all = self->dwFlags & VNTACTMAP_SMALL_SHOW_ALL;
  CollectBlips(&self->view, projection, self->dwViewer, all);
  const bool full = !(self->dwFlags & VNTACTMAP_SMALL_TIMER_BAR);
  // Buttons show only on a visible full map before the mission is won.
  ShowButtons(&self->view, kGroup, self->view.bShown && full && !self->view.bWon);
}

// The blip joins the current frame's list. The next OnFrame clears it in CameraBlips.
void AddUnitBlip(VNTACTMAP_SMALL* self, SGE_PARAM id, SGE_PARAM kind) {
  const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(id));
  SPW_POINT s{};
  if (unit && Project(self, unit->vPos.x, unit->vPos.y, &s))
    vnTactMap_AddBlip(&self->view.blips, s.x, s.y, static_cast<int32_t>(kind), 0, 0);
}

void DrawBlips(const VNTACTMAP_SMALL* self, SPW_DISPLAYNODE* node) {
  const SPW_B2DFRAME* blip = Frame(&self->view, "pointers", 0);
  const SPW_B2DFRAME* ring = Frame(&self->view, "radar_frame", 0);
  // The ring grows in quarter steps.
  const float scale = std::floor(self->view.fPulse * 4.0f) * 0.25f;
  for (int32_t i = 0; i < self->view.blips.nCount; ++i) {
    const VNTACTMAP_BLIP& b = self->view.blips.a[i];
    if (blip)
      SPW_DrawFrame(node, blip, b.x - static_cast<float>(blip->nWidth / 2),
                    b.y - static_cast<float>(blip->nHeight / 2), kBlipDepth, vnTactMap_BlipColour(b.nKind));
    constexpr uint32_t kRinged = VNTACTMAP_POINTER_RING_ALLOWED | VNTACTMAP_POINTER_PULSE;
    // Rings are drawn only for blips that carry both flags.
    if (ring && (b.dwFlags & kRinged) == kRinged) {
      const float w = static_cast<float>(ring->nWidth) * scale, h = static_cast<float>(ring->nHeight) * scale;
      SPW_DrawFrameAt(node, ring, b.x - w * 0.5f, b.y - h * 0.5f, kBlipDepth, w, h, b.dwColour);
    }
  }
}

void DrawPicture(const VNTACTMAP_SMALL* self, SPW_DISPLAYNODE* node) {
  const SPW_B2DFRAME* picture = self->view.pPicture;
  if (!picture) return;
  // The picture's frame is copied with its texture coordinates narrowed to the window. A window
  // with u from 0.25 to 0.75 uses the middle half of the picture's du, drawn at the small map's
  // size.
  SPW_B2DFRAME window = *picture;
  window.u = picture->u + self->window.u0 * picture->du;
  window.v = picture->v + self->window.v0 * picture->dv;
  window.du = (self->window.u1 - self->window.u0) * picture->du;
  window.dv = (self->window.v1 - self->window.v0) * picture->dv;
  window.nWidth = VNTACTMAP_SMALL_W;
  window.nHeight = VNTACTMAP_SMALL_H;
  SPW_DrawFrame(node, &window, self->ox, self->oy, kMapDepth, 0xffffffffu);
}

void DrawTimer(const VNTACTMAP_SMALL* self, SPW_DISPLAYNODE* node, float left) {
  constexpr uint32_t kShown = VNTACTMAP_SMALL_TIMER_SHOWN | VNTACTMAP_SMALL_BLINK_HIDDEN;
  // The timer draws only when it is shown and not in the hidden half of a blink.
  if ((self->dwFlags & kShown) != VNTACTMAP_SMALL_TIMER_SHOWN) return;
  const SPW_B2DFRAME* slot = Frame(&self->view, PanelSet(self), kFrameTimer);
  if (!slot) return;
  // The text is centred on the slot's horizontal middle, measured from the panel's left edge.
  vntactmap::DrawTimer(node, self->timer.fValue,
                       left + static_cast<float>(slot->nOffsetX + slot->nWidth / 2),
                       static_cast<float>(slot->nOffsetY), self->timer.dwColour);
}

int32_t Render(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* self = data ? static_cast<const VNTACTMAP_SMALL*>(data->pData) : nullptr;
  // A head that starts speaking hides the map at the map's next frame: not drawn before.
  if (!node || !self || !self->view.bShown || self->view.bWon || vnTactMap_TalkingHeadSpeaks()) return 1;
  const SPW_B2DFRAME* back = Frame(&self->view, PanelSet(self), kFrameBack);
  // The panel is right-aligned. With no back frame, left is the display's right edge.
  const float left = DisplayWidth() - static_cast<float>(back ? back->nWidth : 0);
  if (back) SPW_DrawFrame(node, back, left, 0.0f, kBackDepth, 0xffffffffu);
  // The timer bar draws only its back frame and the timer.
  if (!(self->dwFlags & VNTACTMAP_SMALL_TIMER_BAR)) {
    DrawPicture(self, node);
    DrawBlips(self, node);
    // Camera icons are clipped to the map's own rectangle, so they cannot spill onto the panel.
    const SPW_RECT window{self->ox, self->oy, self->ox + VNTACTMAP_SMALL_W, self->oy + VNTACTMAP_SMALL_H};
    DrawCameras(&self->view, node, kBlipDepth, &window);
    DrawButtons(&self->view, node);
  }
  DrawTimer(self, node, left);
  return 1;
}

void Create(VNTACTMAP_SMALL* self, SGE_TASK* task) {
  *self = VNTACTMAP_SMALL{};
  self->pTask = task;
  // The map starts as the timer bar with pointers enabled. bShown is zero after the reset, so
  // nothing is drawn until a show message arrives.
  self->dwFlags = VNTACTMAP_SMALL_TIMER_BAR | VNTACTMAP_SMALL_POINTERS;
  self->timer.dwColour = VNTACTMAP_TIMER_COLOUR;
  SGE_ListInit(&self->pointers.pointers);
  // Registers the pointer list so that others can reach it through vnTactMap_GetPointerList.
  vnTactMap_SetPointerList(&self->pointers);
  vnMISSION_Context().pSmallTactMap = task;
  if (const VNPLAYER* human = vnUNITMAN_GetHumanPlayer()) self->dwViewer = human->dwId;
  OpenView(&self->view, task, self, kSmallFile, kButtons, kGroup, Render);
  // The buttons are laid out for a display 640 wide and are shifted by the extra width. A display
  // 800 wide moves them 160 pixels right.
  if (self->view.pScreen) GUI_MoveList(&self->view.pScreen->pButtons[0], DisplayWidth() - kLayoutWidth, 0.0f);
  // Buttons start hidden; OnFrame decides their visibility on every frame.
  ShowButtons(&self->view, kGroup, 0);
  PlaceOrigin(self);
  // The first window is centred on the terrain until the camera or a pan moves it.
  self->window = vnTactMap_SmallWindow(self->view.cellsW, self->view.cellsH, self->view.fCellSize, nullptr);
  self->pFrameTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

void Destroy(VNTACTMAP_SMALL* self) {
  // A pan in progress still holds the pointer's input, so the earlier target is restored first.
  if (self->dwFlags & VNTACTMAP_SMALL_PANNING) vnPOINTER_SetInputTarget(self->pPanTarget);
  if (self->pFrameTimer) SGE_KillTimer(self->pFrameTimer);
  self->pFrameTimer = nullptr;
  CloseView(&self->view);
  // The flag is cleared before the list is freed, so vnTactMap_GetPointerList stops handing the
  // list out.
  self->dwFlags &= ~VNTACTMAP_SMALL_POINTERS;
  vnTactMap_FreePointers(&self->pointers);
  // The context is cleared only while it still names this task.
  if (vnMISSION_Context().pSmallTactMap == self->pTask) vnMISSION_Context().pSmallTactMap = nullptr;
}

// The panel's buttons: pan, to the timer's bar, to the big map, to the full map, from hidden
// to the big map.
enum { kPan, kToTimer, kToBig, kToFull, kHiddenToBig };

// The pan button: the window follows the pointer's movement, the pointer's input coming here,
// until the left button is released.
// The window's middle in the terrain's cells, as the camera's place gives it: a drag beyond the
// picture's edge starts back from the edge.
SPW_VECTOR WindowMiddle(const VNTACTMAP_SMALL* self) {
  const VNTACTMAP_WINDOW& w = self->window;
  constexpr auto kCells = static_cast<float>(VNTACTMAP_PICTURE_CELLS);
  const float marginX = (kCells - static_cast<float>(self->view.cellsW - 1)) * 0.5f;
  const float marginY = (kCells - static_cast<float>(self->view.cellsH - 1)) * 0.5f;
  // This reverses vnTactMap_SmallWindow: it takes the window's middle in picture cells, mirrors y,
  // and removes the terrain's margin.
  return {(w.u0 + w.u1) * 0.5f * kCells - marginX, kCells - (w.v0 + w.v1) * 0.5f * kCells - marginY, 0.0f};
}

void StartPanning(VNTACTMAP_SMALL* self) {
  if (self->dwFlags & VNTACTMAP_SMALL_PANNING) return;
  // The pan starts from where the window currently is, not from the camera.
  self->vPan = WindowMiddle(self);
  self->dwFlags |= VNTACTMAP_SMALL_PANNING;
  // The previous input target is kept so it can be restored when the pan ends.
  self->pPanTarget = vnPOINTER_SetInputTarget(self->pTask);
}

void Pan(VNTACTMAP_SMALL* self, const KOINPUT_DEVICE* mouse) {
  if (!(self->dwFlags & VNTACTMAP_SMALL_PANNING) || !mouse || mouse->nType != KOINPUT_TYPE_MOUSE) return;
  // A pixel of the window is a cell; the picture's top is north.
  self->vPan.x += static_cast<float>(mouse->nDX);
  // Screen y grows downward while north is up, so y is subtracted.
  self->vPan.y -= static_cast<float>(mouse->nDY);
  self->window = vnTactMap_SmallWindow(self->view.cellsW, self->view.cellsH, self->view.fCellSize, &self->vPan);
  // The window is rebuilt before vPan is re-read from it, so vPan holds the clamped middle.
  self->vPan = WindowMiddle(self);
  // The movement in the frame of release is still applied before the pan ends.
  if (!(mouse->dwReleased & KOINPUT_MOUSE_LEFT)) return;
  self->dwFlags &= ~VNTACTMAP_SMALL_PANNING;
  vnPOINTER_SetInputTarget(self->pPanTarget);
  self->pPanTarget = nullptr;
  // Asks for the pointer's shape to be sent again.
  if (VNUI_DATA* ui = vnUI_Get()) ui->dwPointerFlags |= VNUI_PF_RESEND_SHAPE;
}

void Pressed(VNTACTMAP_SMALL* self, SGE_PARAM control) {
  const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control);
  // Every button except pan plays the click sound.
  if (c && c->nId != kPan) vnSOUND_PlayEffect(kClickSound, nullptr);
  switch (c ? c->nId : -1) {
    case kPan: StartPanning(self); return;
    case kToTimer: self->dwFlags |= VNTACTMAP_SMALL_TIMER_BAR; return;
    case kToFull: self->dwFlags &= ~VNTACTMAP_SMALL_TIMER_BAR; return;
    case kToBig:
    case kHiddenToBig:
      // The big map shown and recorded as shown.
      Hide(self);
      // The small map stays hidden, with its look recorded, while the big map is asked to show.
      if (SGE_TASK* big = vnMISSION_Context().pBigTactMap) SGE_Send(big, SGM_TACTMAP_SHOW, 1, 0);
      return;
    default: return;
  }
}

// Every button but the map's own area names itself.
void ToolTip(SGE_PARAM control) {
  const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control);
  // Id 0, the pan area, shows no tooltip. Other ids also index the string table.
  if (c && c->nId > 0) vnPOINTER_SetToolTip(vnLOCALE_GetString(kToolTips, c->nId));
}

SGE_RESULT Answer(VNTACTMAP_SMALL* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: OnFrame(self); return 0;
    case SGM_TACTMAP_SHOW: ShowAsked(self); return 0;
    case SGM_TACTMAP_HIDE:
      // A held map that is already hidden is left alone.
      if (!Held(self) || self->view.bShown) Hide(self);
      return 0;
    case SGM_TACTMAP_TOGGLE:
      // Toggling is ignored while the map is held.
      if (Held(self)) return 0;
      if (self->view.bShown) Hide(self);
      else Show(self);
      return 0;
    case SGM_TACTMAP_SMALL_SWITCH: Switch(self); return 0;
    case SGM_TACTMAP_SMALL_SHOWN: return self->view.bShown;
    case SGM_TACTMAP_SMALL_HEIGHT: return FrameSize(self, false);
    case SGM_TACTMAP_SMALL_WIDTH: return FrameSize(self, true);
    case SGM_TACTMAP_ADD_UNIT_BLIP: AddUnitBlip(self, p1, p2); return 0;
    case SGM_TACTMAP_PLACE:
      self->window = vnTactMap_SmallWindow(self->view.cellsW, self->view.cellsH, self->view.fCellSize,
                                           SGE_ParamPtr<const SPW_VECTOR>(p1));
      return 0;
    case SGM_TACTMAP_SMALL_ORIGIN: PlaceOrigin(self); return 0;
    case SGM_TACTMAP_TIMER_RUN: self->dwFlags |= VNTACTMAP_SMALL_TIMER_RUNNING; return 0;
    case SGM_TACTMAP_TIMER_STOP: self->dwFlags &= ~VNTACTMAP_SMALL_TIMER_RUNNING; return 0;
    // p1 is read as whole unsigned seconds.
    case SGM_TACTMAP_TIMER_TARGET: self->timer.fTarget = static_cast<float>(static_cast<uint32_t>(p1)); return 0;
    case SGM_TACTMAP_TIMER_CALLBACK: self->timer.pfnCallback = reinterpret_cast<void (*)()>(p1); return 0;
    // The timer's value is returned truncated to whole seconds.
    case SGM_TACTMAP_TIMER_VALUE: return static_cast<SGE_RESULT>(self->timer.fValue);
    case SGM_TACTMAP_TIMER_DIRECTION: SetFlag(self, VNTACTMAP_SMALL_COUNT_DOWN, p1 != 0); return 0;
    case SGM_TACTMAP_TIMER_SHOW: self->dwFlags |= VNTACTMAP_SMALL_TIMER_SHOWN; return 0;
    case SGM_TACTMAP_TIMER_HIDE: self->dwFlags &= ~VNTACTMAP_SMALL_TIMER_SHOWN; return 0;
    case SGM_TACTMAP_TIMER_SET:
      self->timer.fValue = static_cast<float>(static_cast<uint32_t>(p1));
      // Setting the value also stops the timer.
      self->dwFlags &= ~VNTACTMAP_SMALL_TIMER_RUNNING;
      return 0;
    case SGM_TACTMAP_TIMER_COLOUR: self->timer.dwColour = static_cast<uint32_t>(p1); return 0;
    case SGM_TACTMAP_SMALL_FEATURES: SetFeatures(self, p1, p2); return 0;
    case SGM_TACTMAP_TIMER_BLINK:
      SetFlag(self, VNTACTMAP_SMALL_TIMER_BLINK, p1 != 0);
      // Ending a blink also clears its hidden phase, so the timer is not left invisible.
      if (!p1) self->dwFlags &= ~VNTACTMAP_SMALL_BLINK_HIDDEN;
      return 0;
    case SGM_TACTMAP_IS_TIMER_BAR: return (self->dwFlags & VNTACTMAP_SMALL_TIMER_BAR) ? 1 : 0;
    case SGM_TACTMAP_SHOW_VIEW:
      // The look is recorded first. A held map shows in that look once it is released.
      self->view.nNextView = p1 ? VNTACTMAP_VIEW_FULL : VNTACTMAP_VIEW_TIMER;
      ShowAsked(self);
      return 0;
    case SGM_TACTMAP_TIMER_PAUSE: SetFlag(self, VNTACTMAP_SMALL_TIMER_PAUSED, p1 != 0); return 0;
    case SGM_TACTMAP_SMALL_LOCK: Lock(self, p1); return 0;
    case SGM_TACTMAP_RESULT:
      // Only a win is recorded. bWon stops Render and hides the buttons.
      if (p1 == kMissionWon) self->view.bWon = 1;
      return 0;
    case SGM_GUI_PRESSED: Pressed(self, p1); return 0;
    // The input device arrives in p2. Pan ignores input unless a pan is in progress.
    case SGM_TASK_INPUT: Pan(self, SGE_ParamPtr<const KOINPUT_DEVICE>(p2)); return 0;
    case SGM_GUI_POINTER_OTHER: ToolTip(p1); return 0;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnTactMap_SmallHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2) {
  // Messages reach Answer with this task's VNTACTMAP_SMALL through vnUNIT_ControllerHandler.
  return vnUNIT_ControllerHandler<VNTACTMAP_SMALL, Answer>(task, data, msg, p1, p2);
}

VNTACTMAP_POINTERS* vnTactMap_GetPointerList() {
  const auto* self = SGE_TaskData<VNTACTMAP_SMALL>(vnMISSION_Context().pSmallTactMap);
  // This returns nullptr when there is no small map or it has given up its pointers.
  return self && (self->dwFlags & VNTACTMAP_SMALL_POINTERS) ? vnMISSION_Context().pMapPointers : nullptr;
}
