// The letterbox: its bars move towards their target each frame, the camera's field follows
// them, and the player's interface goes when they start out and comes back when they are in.
#include "frontend/letterbox.h"

#include <cmath>

#include "creatures/bugai.h"
#include "engine/b2d/b2d.h"
#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/quad/quad.h"
#include "engine/vdisplay/vdisplay.h"
#include "frontend/frontend.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/hud/uniticon.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/gamescreen.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "world/mission/accessors.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kLayer = 3;
constexpr int32_t kBarFrame = 101;
constexpr uint32_t kBarColour = 0xFF000000u;
constexpr float kBarDepth = 1.0f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int32_t kFadeMode = 2;
// The line that tells of orders given under the bars stays long enough to be read.
constexpr float kRefusedSeconds = 4.0f;

float DisplayHeight() {
  const SPW_DISPLAY* display = vnMAIN_GetDisplay();
  return display ? display->fHeight : 0.0f;
}

const SPW_B2DFRAME* BarFrame() {
  GUI_SCREEN* screen = vnMISSCONT_GetGameScreen();
  if (!screen || VNGAMESCREEN_SET_LETTERBOX >= screen->nCount) return nullptr;
  const SPW_B2DSET* set = screen->ppSets[VNGAMESCREEN_SET_LETTERBOX];
  return set ? SPW_B2D_GetFrame(set, nullptr, kBarFrame) : nullptr;
}

int32_t Draw(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* self = data ? static_cast<const VNLETTERBOX_DATA*>(data->pData) : nullptr;
  if (!self || !node || !node->pDisplay || self->fCurrent == 0.0f) return 1;
  SPW_SetLayerRenderState(node, kLayer);
  const SPW_B2DFRAME* bar = BarFrame();
  if (!bar) return 1;
  const float width = node->pDisplay->fWidth;
  const float height = self->fCurrent * VNLETTERBOX_BAR_HEIGHT;
  SPW_DrawFrameAt(node, bar, 0.0f, 0.0f, kBarDepth, width, height, kBarColour);
  SPW_DrawFrameAt(node, bar, 0.0f, node->pDisplay->fHeight - height, kBarDepth, width, height,
                  kBarColour);
  return 1;
}

void Create(VNLETTERBOX_DATA* self, SGE_TASK* task) {
  // Headless there is nothing to draw on; the bars still move and the interface still goes.
  vnFRONTEND_MakeSurface(self, kLayer, Draw, task->pInstance);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

void Destroy(VNLETTERBOX_DATA* self) {
  vnFRONTEND_EndSurface(self);
}

void OnSet(VNLETTERBOX_DATA* self, const VNLETTERBOX_REQUEST* request) {
  if (!request) return;
  self->fSeconds = request->fSeconds;
  if (request->bOn) {
    self->fTarget = 1.0f;
    vnLETTERBOX_EnableGameInterface(0);
  } else {
    self->fTarget = 0.0f;
  }
}

// The mission camera's field: the base angle with no bars, ten degrees less with full bars;
// the other angle follows the display's shape.
void NarrowView(float current) {
  SPW_VDISPLAY* view = vnMISSCONT_GetDisplay();
  if (!view) return;
  const float fovY = (VNLETTERBOX_FOV_DEGREES - VNLETTERBOX_FOV_NARROWING * current) * kRadiansPerDegree;
  const float fovX = SPW_GetHorizontalFov(vnMAIN_GetDisplay(), fovY);
  view->fFovX = fovX;
  view->fFovY = fovY;
  view->fTanHalfX = std::tan(fovX * 0.5f);
  view->fTanHalfY = std::tan(fovY * 0.5f);
}

void Frame(VNLETTERBOX_DATA* self) {
  if (self->fCurrent == self->fTarget) return;
  // No time, or none worth dividing by: the bars are where they are going at once.
  const float step = self->fSeconds > 0.0f ? SGE_GetFrameDelta() / self->fSeconds : 1.0f;
  if (self->fCurrent < self->fTarget)
    self->fCurrent = std::fmin(self->fCurrent + step, self->fTarget);
  else
    self->fCurrent = std::fmax(self->fCurrent - step, self->fTarget);
  NarrowView(self->fCurrent);
  if (self->fCurrent == self->fTarget && self->fCurrent == 0.0f) vnLETTERBOX_EnableGameInterface(1);
}

int32_t IsActive(const VNLETTERBOX_DATA* self) {
  return self->fCurrent != self->fTarget || self->fCurrent != 0.0f ? 1 : 0;
}

void GetTop(const VNLETTERBOX_DATA* self, SGE_PARAM out) {
  if (auto* y = SGE_ParamPtr<float>(out)) *y = self->fCurrent * VNLETTERBOX_BAR_HEIGHT;
}

void GetBottom(const VNLETTERBOX_DATA* self, SGE_PARAM out) {
  if (auto* y = SGE_ParamPtr<float>(out)) *y = DisplayHeight() - self->fCurrent * VNLETTERBOX_BAR_HEIGHT;
}

// The keys and clicks of a cut-scene reached nobody: the player, whose orders did nothing, is
// told so once the HUD is back.
void SayRefused(int32_t presses) {
  if (presses <= 0) return;
  const char* line = vnLOCALE_GetLine(VNLETTERBOX_LINE_REFUSED);
  PLAT_Trace("LETTERBOX: %d %s under the bars not taken: HUD \"%s\"\n", presses,
             presses == 1 ? "press" : "presses", line);
  vnHUD_TimedMessage(line, kRefusedSeconds);
}

VNLETTERBOX_DATA* Running() {
  SGE_TASK* letterbox = vnMISSCONT_GetLetterboxTask();
  return letterbox ? SGE_TaskData<VNLETTERBOX_DATA>(letterbox) : nullptr;
}

void GiveInterfaceBack() {
  const int32_t refused = vnPOINTER_TakeRefusedPresses();
  VNLETTERBOX_DATA* self = Running();
  const bool barred = self && self->bInterfaceAway;
  if (self) self->bInterfaceAway = 0;
  vnPOINTER_EnableInput(1);
  vnHUD_SetHidden(0);
  // Presses while the interface was away for another reason (a loading screen) were no scene's.
  if (barred) SayRefused(refused);
  vnTactMap_LockMap(0);
  vnUI_SetInputLock(0);
  vnUnitIcon_EnableAll();
  vnPOINTER_EnableToolTip(1);
  vnPOINTER_SetInputTarget(vnMISSCONT_GetUserInputTask());
}

void TakeInterfaceAway() {
  vnPOINTER_EnableInput(0);
  // Only what is pressed from the moment the bars take the interface is theirs to tell of.
  if (VNLETTERBOX_DATA* self = Running(); self && !self->bInterfaceAway) {
    self->bInterfaceAway = 1;
    vnPOINTER_TakeRefusedPresses();
  }
  vnHUD_SetHidden(1);
  vnUI_SetInputLock(1);
  vnTactMap_LockMap(1);
  vnUnitIcon_DisableAll();
  if (SGE_TASK* hud = vnHUD_GetObject()) {
    SGE_Send(hud, SGM_VN_HUD_END_SNIPE, 0, 0);
    SGE_Send(hud, SGM_VN_HUD_END_SPY, 0, 0);
  }
}

}  // namespace

SGE_RESULT vnLETTERBOX_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                   SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNLETTERBOX_DATA>(task);
  if (!self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      Create(self, task);
      break;
    case SGM_TASK_DESTROY:
      Destroy(self);
      break;
    case SGM_TASK_FRAME:
      Frame(self);
      return 1;
    case SGM_LETTERBOX_SET:
      OnSet(self, SGE_ParamPtr<const VNLETTERBOX_REQUEST>(p1));
      return 1;
    case SGM_LETTERBOX_IS_ACTIVE:
      return IsActive(self);
    case SGM_LETTERBOX_GET_TOP:
      GetTop(self, p1);
      return 1;
    case SGM_LETTERBOX_GET_BOTTOM:
      GetBottom(self, p1);
      return 1;
    case SGM_FADE_DONE:
      vnFADE_Start(nullptr, 0, 0, kFadeMode, nullptr);
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnLETTERBOX_Register() {
  return SGE_RegisterTaskType(VNTT_LETTERBOX, vnLETTERBOX_TaskHandler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNLETTERBOX_DATA)), "");
}

void vnLETTERBOX_Set(int32_t on, float seconds) {
  SGE_TASK* letterbox = vnMISSCONT_GetLetterboxTask();
  if (!letterbox) return;
  VNLETTERBOX_REQUEST request{on, seconds};
  SGE_Send(letterbox, SGM_LETTERBOX_SET, SGE_PtrParam(&request), 0);
}

void vnLETTERBOX_EnableGameInterface(int32_t flag) {
  if (flag)
    GiveInterfaceBack();
  else
    TakeInterfaceAway();
  const SGE_PARAM hold = flag ? 0 : 1;
  vnUNITMAN_SendToHumanUnits(SGM_TERUNIT_ORDER_WAIT, hold, 0);
  vnUNITMAN_SendToComputerUnits(SGM_BUG_HOLD, hold, 0);
}
