// The HUD's screen: its node over the display, the controls of "hud/hud.b2d" moved to the
// display's bottom-right corner, the common icons its portraits and marks come from, and the greyout.
#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/layout.h"
#include "missions/scripts/c1m1c.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "world/mission/effecttexture.h"
#include "world/platoon/commonicons.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace vnhud {

namespace {

constexpr float kNodeValue = 10.0f;
constexpr float kDepth = 1.2f;
// An engineer's portrait always shows his shock tool.
constexpr int32_t kEngineerIcon = VN_UNIT_TYPE_WEAPON_ENGSHOCK;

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

// The aggression buttons show their levels, the current soldier's level lit.
void ShowAggression(const VNHUD_DATA* self) {
  const SPW_B2DSET* set = self->pScreen->ppSets[VNHUD_SET_AGGRESSION];
  for (int32_t i = 0; set && i < VNHUD_AGGRESSION_LEVELS; ++i) {
    const GUI_CONTROL* c = self->apControls[VNHUD_CTRL_AGGRESSION + i];
    if (!c || !c->pTask) continue;
    if (const SPW_B2DFRAME* picture = GUI_GetSprite(set, i))
      SGE_Send(c->pTask, SGM_GUI_SET_FRAME, SGE_PtrParam(const_cast<SPW_B2DFRAME*>(picture)),
               GUI_SLOT_NORMAL);
    if (const SPW_B2DFRAME* lit = GUI_GetSprite(set, VNHUD_FRAME_AGGRESSION_LIT + i))
      SGE_Send(c->pTask, SGM_GUI_SET_FRAME, SGE_PtrParam(const_cast<SPW_B2DFRAME*>(lit)),
               GUI_SLOT_HIGHLIGHTED);
  }
}

// The greyout's set: the whole texture as one frame; without the texture, a set without one.
void MakeGreyout(VNHUD_DATA* self) {
  self->pGreyout = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(VNHUD_GREYOUT_TEXTURE),
                                       VNHUD_GREYOUT_SET, nullptr, nullptr, nullptr, nullptr, 1.0f);
  if (!self->pGreyout) PLAT_Trace("VNHUD: no greyout set\n");
}

void FreeGreyout(VNHUD_DATA* self) {
  if (self->pGreyout) SPW_DestroySpriteSet(VNHUD_GREYOUT_SET);
  self->pGreyout = nullptr;
}

// The soldier's own icon; while the opening mission marks its tagged troopers, a tagged one's
// portrait shows his tags on the ground and a freed one's the tags taken up, as for the fallen.
const SPW_B2DFRAME* SoldierPicture(const VNHUD_DATA* self, const VNPLATOON_UNIT* m) {
  if (self->dwHookState & VNHUD_HOOK_OPENING_STATES) {
    switch (vnC1M1C_GetButtonState(static_cast<uint32_t>(m->nRosterId))) {
      case VNC1M1C_BUTTON_TAGGED: return vnCommonIcons_GetMiscIcon(self->pIcons, VNCOMMON_MISC_FELL);
      case VNC1M1C_BUTTON_FREED: return vnCommonIcons_GetMiscIcon(self->pIcons, VNCOMMON_MISC_FELL_B);
      default: break;
    }
  }
  return vnCommonIcons_GetUnitIcon(self->pIcons, m);
}

// What a portrait shows: his weapon in hand while its magazine holds rounds (an engineer his
// tool) when the portraits show weapons and he is in the field; else the soldier. Null: the
// button keeps its layout's pictures.
const SPW_B2DFRAME* PortraitPicture(const VNHUD_DATA* self, int32_t slot) {
  const VNPLATOON_UNIT* m = Member(slot);
  if (!m) return nullptr;
  const uint32_t away = VNHUD_SLOT_RETRIEVED | VNHUD_SLOT_FALLEN;
  if ((self->dwLockFlags & VNHUD_LOCK_SOLDIER_PORTRAITS) || (m->dwFlags & away))
    return SoldierPicture(self, m);
  const VNUNIT* unit = UnitOf(slot);
  if (!unit || !unit->pController) return nullptr;
  if (vnHUD_IsEngineer(unit->nType)) return vnCommonIcons_GetUnitTypeIcon(self->pIcons, kEngineerIcon);
  const auto* ammo = SGE_Ask<VNWEAPON_AMMOQUERY>(unit->pController, SGM_TERUNIT_QUERY_AMMO, 0, -1);
  if (!ammo || ammo->nPrimaryType < 0 || ammo->fPrimary <= 0.0f) return nullptr;
  return vnCommonIcons_GetUnitTypeIcon(self->pIcons, ammo->nPrimaryType);
}

}  // namespace

void SetButtonPicture(const VNHUD_DATA* self, int32_t control, const SPW_B2DFRAME* picture) {
  const GUI_CONTROL* c = self->pScreen ? self->apControls[control] : nullptr;
  if (!c || !c->pTask) return;
  const SPW_B2DSET* layout = self->pScreen->ppSets[vnHUD_ControlSet(control)];
  const auto show = [&](const SPW_B2DFRAME* frame, int32_t slot) {
    SGE_Send(c->pTask, SGM_GUI_SET_FRAME, SGE_PtrParam(const_cast<SPW_B2DFRAME*>(frame)), slot);
  };
  const auto own = [&](int32_t id) -> const SPW_B2DFRAME* { return layout ? GUI_GetSprite(layout, id) : nullptr; };
  show(picture ? picture : own(GUI_FRAME_NORMAL), GUI_SLOT_NORMAL);
  show(picture ? nullptr : own(GUI_FRAME_HIGHLIGHTED), GUI_SLOT_HIGHLIGHTED);
  show(picture ? nullptr : own(GUI_FRAME_PRESSED), GUI_SLOT_PRESSED);
}

void ShowPortraits(VNHUD_DATA* self) {
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    const bool leads = slot % VNHUD_SQUAD_SIZE == 0 || slot >= VNHUD_FIRST_SPECIALIST;
    if (leads) self->aSlots[slot].dwFlags &= ~VNHUD_SLOT_RANK_AND_FILE;
    else self->aSlots[slot].dwFlags |= VNHUD_SLOT_RANK_AND_FILE;
    if (self->pScreen) SetButtonPicture(self, VNHUD_CTRL_PORTRAITS + slot, PortraitPicture(self, slot));
  }
}

void CreateScreen(VNHUD_DATA* self) {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  self->pNode = SPW_CreateFullScreenNode(display, VNHUD_LAYER, kNodeValue);
  if (!self->pNode) {
    PLAT_Trace("VNHUD: no display; the HUD is not drawn\n");
    return;
  }
  self->pScreen = GUI_LoadScreen(VNHUD_SCREEN_FILE, self->pTask, self->pNode, Entries(),
                                 NameTable(), VNHUD_SETS);
  if (!self->pScreen) return;
  // The panel at the display's bottom-right corner, the width of the layout's display in from
  // its right edge.
  self->fPanelDX = display->fWidth - VNHUD_LAYOUT_WIDTH;
  self->fPanelDY = display->fHeight - VNHUD_LAYOUT_HEIGHT;
  for (int32_t i = 0; i < VNHUD_SETS; ++i) {
    GUI_MoveList(&self->pScreen->pButtons[i], self->fPanelDX, self->fPanelDY);
    GUI_SetListScale(&self->pScreen->pButtons[i], kDepth);  // the controls' drawing depth
    for (GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(&self->pScreen->pButtons[i]))
      if (ref->pControl->nId >= 0 && ref->pControl->nId < VNHUD_CONTROLS)
        self->apControls[ref->pControl->nId] = ref->pControl;
  }
  GUI_ShowList(&self->pScreen->pButtons[VNHUD_SET_STRIKETEAM], 1);
  self->pIcons = vnCommonIcons_Load(display);
  ShowAggression(self);
  MakeGreyout(self);
  self->pDataRef = SGE_CreateDataRef(self, 0);
  self->pRenderCB = SPW_AddDisplayNode(self->pNode, Render, 0, self->pDataRef);
}

void DestroyScreen(VNHUD_DATA* self) {
  // The portraits give back the icons they show before the icons go.
  for (int32_t slot = 0; self->pScreen && slot < VNHUD_SLOTS; ++slot)
    SetButtonPicture(self, VNHUD_CTRL_PORTRAITS + slot, nullptr);
  FreeGreyout(self);
  vnCommonIcons_Free(self->pIcons);
  self->pIcons = nullptr;
  SPW_FreeDisplayCallback(self->pRenderCB);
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
