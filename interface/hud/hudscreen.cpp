// The HUD's screen: its node over the display, the controls of "hud/hud.b2d" moved to the
// display's bottom edge, and the drawing of the strike team's portraits with their bars.
#include <algorithm>
#include <cmath>

#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/layout.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace vnhud {

namespace {

// The screen file is laid out for a display this high; its controls move with the bottom edge.
constexpr float kLayoutHeight = 768.0f;
constexpr float kNodeValue = 10.0f;
constexpr float kDepth = 1.2f;
constexpr float kBarDrop = 3.0f;        // the magazine bar lies this far under the first
constexpr float kLowHealth = 0.35f;     // at or below: the health bar blinks
constexpr float kBlinkPeriod = 0.5f;    // seconds; on for the first half
constexpr float kArmourShown = 0.01f;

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

float Ratio(float value, float maximum) {
  return maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
}

float MaxAttr(const VNUNIT* unit, int32_t value) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  return row ? vnUNITATTR_Float(*row, value) : 0.0f;
}

float Magazine(const VNUNIT* unit) {
  const auto* q = unit->pController ? SGE_Ask<VNWEAPON_AMMOQUERY>(unit->pController,
                                                                  SGM_TERUNIT_QUERY_AMMO, 0, -1)
                                    : nullptr;
  return q ? std::clamp(q->fPrimary, 0.0f, 1.0f) : 0.0f;
}

void Box(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* white, float x, float y, float w, float h,
         uint32_t colour) {
  if (w > 0.0f && h > 0.0f) SPW_DrawFrameAt(node, white, x, y, kDepth, w, h, colour);
}

// A one-pixel frame round the control.
void Outline(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* white, const GUI_CONTROL* c,
             uint32_t colour) {
  SPW_POINT p{};
  GUI_GetControlPosition(c, &p);
  const float w = static_cast<float>(c->nW), h = static_cast<float>(c->nH);
  Box(node, white, p.x - 1, p.y - 1, w + 2, 1, colour);
  Box(node, white, p.x - 1, p.y + h, w + 2, 1, colour);
  Box(node, white, p.x - 1, p.y, 1, h, colour);
  Box(node, white, p.x + w, p.y, 1, h, colour);
}

void DrawBars(const VNHUD_DATA* self, SPW_DISPLAYNODE* node, const SPW_B2DFRAME* white,
              int32_t slot, const VNUNIT* unit) {
  const SPW_B2DFRAME* at =
      SPW_B2D_GetFrame(self->pScreen->ppSets[VNHUD_SET_STRIKETEAM], nullptr, VNHUD_FRAME_BARS + slot);
  if (!at) return;
  const float x = static_cast<float>(at->nOffsetX);
  const float y = static_cast<float>(at->nOffsetY) + self->fPanelDY;
  const float w = static_cast<float>(at->nWidth), h = static_cast<float>(at->nHeight);
  const bool blink = std::fmod(self->fTime, kBlinkPeriod) < kBlinkPeriod * 0.5f;
  const float armour = Ratio(vnUNIT_AttrFloat(unit, VN_ATTR_ARMOUR), MaxAttr(unit, VN_ATTR_ARMOUR));
  if (vnUNIT_AttrFloat(unit, VN_ATTR_ARMOUR) > kArmourShown) {
    Box(node, white, x, y, w * armour, h, VNHUD_COLOUR_ARMOUR);
  } else {
    const float health = Ratio(vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH), MaxAttr(unit, VN_ATTR_HEALTH));
    if (health > kLowHealth || blink) Box(node, white, x, y, w * health, h, VNHUD_COLOUR_HEALTH);
  }
  Box(node, white, x, y + kBarDrop, w * Magazine(unit), h, VNHUD_COLOUR_MAGAZINE);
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
  self->pDataRef = SGE_CreateDataRef(self, 0);
  self->pRenderCB = SPW_AddDisplayNode(self->pNode, Render, 0, self->pDataRef);
}

void DestroyScreen(VNHUD_DATA* self) {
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

void vnHUD_Draw(VNHUD_DATA* self, SPW_DISPLAYNODE* node) {
  using namespace vnhud;
  if (self->bMissionWon || (self->dwLockFlags & VNHUD_LOCK_HIDDEN) || !self->bPanelShown) return;
  const SPW_B2DFRAME* white = SPW_B2D_GetFrame(self->pScreen->ppSets[VNHUD_SET_WHITE], nullptr, 0);
  if (!white) return;
  SPW_SetLayerRenderState(node, VNHUD_LAYER);
  GUI_SendToList(node, &self->pScreen->pButtons[VNHUD_SET_STRIKETEAM], 0);
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    const VNUNIT* unit = UnitOf(slot);
    const GUI_CONTROL* c = self->apControls[slot];
    if (!unit || !c) continue;
    if (unit->dwId == self->dwCurrentUnit) Outline(node, white, c, VNHUD_COLOUR_CURRENT);
    else if (Selected(unit)) Outline(node, white, c, VNHUD_COLOUR_SELECTED);
    DrawBars(self, node, white, slot, unit);
  }
}
