// The HUD's screen: its node over the display, the controls of "hud/hud.b2d" moved to the
// display's bottom edge, and the common icons its marks come from.
#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "frontend/commonicons.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/layout.h"
#include "platform/trace.h"
#include "shell/state.h"

namespace vnhud {

namespace {

// The screen file is laid out for a display this high; its controls move with the bottom edge.
constexpr float kLayoutHeight = 768.0f;
constexpr float kNodeValue = 10.0f;
constexpr float kDepth = 1.2f;

GUI_NAMEVALUE* NameTable() {
  static GUI_NAMEVALUE names[VNHUD_CONTROLS + 1];
  for (int32_t id = 0; id < VNHUD_CONTROLS; ++id) names[id] = {vnHUD_ControlName(id), id};
  names[VNHUD_CONTROLS] = {nullptr, 0};
  return names;
}

const GUI_SCREENENTRY* Entries() {
  static GUI_SCREENENTRY entries[VNHUD_SETS];
  for (int32_t i = 0; i < VNHUD_SETS; ++i) entries[i] = {VNHUD_SET_NAMES[i], 0, 0};
  // Portraits drag onto one another.
  entries[VNHUD_SET_STRIKETEAM].dwDropMask = 1u << VNHUD_PORTRAIT_DRAG;
  entries[VNHUD_SET_STRIKETEAM].nDragType = VNHUD_PORTRAIT_DRAG;
  return entries;
}

int32_t Render(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  VNHUD_DATA* self = data ? static_cast<VNHUD_DATA*>(data->pData) : nullptr;
  if (!node || !self || !self->pScreen) return 1;
  vnHUD_Draw(self, node);
  return 1;
}

}  // namespace

void CreateScreen(VNHUD_DATA* self) {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  const VNLAYER* layer = vnMAIN_GetLayer(VNHUD_LAYER);
  if (!display || !layer) {
    PLAT_Trace("VNHUD: no display; the HUD is not drawn\n");
    return;
  }
  const float hw = display->fWidth * 0.5f, hh = display->fHeight * 0.5f;
  const SPW_RECT rect{-hw, -hh, hw, hh};
  const SPW_POINT origin{hw, hh};
  self->pNode = SPW_CreateDisplayNode(layer->dwKey, kNodeValue, &rect, &origin, 0, nullptr,
                                      display, nullptr, 0, nullptr);
  if (!self->pNode) return;
  self->pScreen = GUI_LoadScreen(VNHUD_SCREEN_FILE, self->pTask, self->pNode, Entries(),
                                 NameTable(), VNHUD_SETS);
  if (!self->pScreen) return;
  self->fPanelDY = display->fHeight - kLayoutHeight;
  for (int32_t i = 0; i < VNHUD_SETS; ++i) {
    GUI_MoveList(&self->pScreen->pButtons[i], 0.0f, self->fPanelDY);
    GUI_SetListScale(&self->pScreen->pButtons[i], kDepth);  // the controls' drawing depth
    for (GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(&self->pScreen->pButtons[i]))
      if (ref->pControl->nId >= 0 && ref->pControl->nId < VNHUD_CONTROLS)
        self->apControls[ref->pControl->nId] = ref->pControl;
  }
  GUI_ShowList(&self->pScreen->pButtons[VNHUD_SET_STRIKETEAM], 1);
  self->pIcons = vnCommonIcons_Load(display);
  self->pDataRef = SGE_CreateDataRef(self, 0);
  self->pRenderCB = SPW_AddDisplayNode(self->pNode, Render, 0, self->pDataRef);
}

void DestroyScreen(VNHUD_DATA* self) {
  vnCommonIcons_Free(self->pIcons);
  self->pIcons = nullptr;
  SPW_RemoveDisplayNode(self->pRenderCB);
  self->pRenderCB = nullptr;
  if (self->pDataRef) SGE_ReleaseDataRef(self->pDataRef);
  self->pDataRef = nullptr;
  GUI_FreeScreen(self->pScreen);
  self->pScreen = nullptr;
  SPW_DestroyDisplayNode(self->pNode);
  self->pNode = nullptr;
}

// Command and unit panels follow the panel and the current unit.
void ShowPanels(VNHUD_DATA* self) {
  if (!self->pScreen) return;
  const int32_t shown = self->bPanelShown && !(self->dwLockFlags & VNHUD_LOCK_HIDDEN);
  GUI_ShowList(&self->pScreen->pButtons[VNHUD_SET_STRIKETEAM], shown);
  GUI_ShowList(&self->pScreen->pButtons[VNHUD_SET_COMMAND], shown && self->iCurrentSlot >= 0);
  GUI_ShowList(&self->pScreen->pButtons[VNHUD_SET_UNITINFO], shown && self->iCurrentSlot >= 0);
  for (int32_t i = 0; i < VNHUD_STANDARD_COMMANDS; ++i)
    if (GUI_CONTROL* c = self->apControls[VNHUD_CTRL_STANDARD + i]) GUI_SetActive(c, self->aStandard[i].bEnabled);
  for (int32_t i = 0; i < VNHUD_SPECIAL_BUTTONS; ++i)
    if (GUI_CONTROL* c = self->apControls[VNHUD_CTRL_SPECIAL + i]) GUI_SetActive(c, self->aSpecial[i].bEnabled);
}

}  // namespace vnhud
