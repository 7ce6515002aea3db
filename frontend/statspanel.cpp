// The unit stats panel beside the reserve roster.
#include "frontend/statspanel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/font/font.h"
#include "engine/kernel/frametime.h"
#include "engine/quad/quad.h"
#include "frontend/unitpanel.h"
#include "interface/pointer/pointer.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/platoon/commonicons.h"

namespace {

constexpr int32_t kLayer = 7;
constexpr float kNodeValue = 10.0f;
constexpr float kSetDepth = 2.0f, kIconDepth = 1.4f, kTextDepth = 1.2f;
constexpr int32_t kTitleFont = 9;
constexpr float kTitleTurn = 1.5707964f;
constexpr char kTitle[] = "Unit Stats";
// Reference ids of set 11.
constexpr int32_t kTitleRef = 2, kPortraitRef = 3, kInsigniaRef = 4, kItemRef = 5, kSuitRef = 6;
constexpr int32_t kMedalRef0 = 7, kLabelRef0 = 10;
constexpr int32_t kFirstStatLine = 5;
constexpr const char* kLabels[VNFE_STATS_LINES] = {"Rank",     "Level",    "Kills",  "Missions",
                                                   "Experience", "Health", "Accuracy", "Range",
                                                   "Speed",    "Armour",   "Reflex", "Courage"};

const SPW_B2DFRAME* Ref(const VNFE_STATS_DATA* d, int32_t id) {
  return id >= 1 && id <= VNFE_STATS_REFS ? d->apRefs[id - 1] : nullptr;
}

VNPLATOON* PlatoonOf(const VNFE_STATS_DATA* d) { return d->pRoot ? d->pRoot->pPlatoon : nullptr; }
const VNCOMMON_ICONS* IconsOf(const VNFE_STATS_DATA* d) { return d->pRoot ? d->pRoot->pIcons : nullptr; }

void PageMedals(VNFE_STATS_DATA* d, int32_t offset) {
  vnFE_PageMedals(vnFEPANEL_SelectedUnit(d->pTask), offset, &d->medals);
  GUI_SetActive(d->pControls ? GUI_FindControl(d->pControls, VNFE_STATS_PREV_MEDALS) : nullptr, d->medals.bPrev);
  GUI_SetActive(d->pControls ? GUI_FindControl(d->pControls, VNFE_STATS_NEXT_MEDALS) : nullptr, d->medals.bNext);
}

void Refresh(VNFE_STATS_DATA* d) {
  PageMedals(d, 0);
  if (d->pNameField && GUI_GetFocus() == d->pNameField) GUI_ReleaseFocus(1);
  vnFEPANEL_ShowName(d->pNameField, vnFEPANEL_SelectedUnit(d->pTask));
}

void Icon(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* icon, const SPW_B2DFRAME* place) {
  if (icon && place)
    SPW_DrawFrame(node, icon, static_cast<float>(place->nOffsetX), static_cast<float>(place->nOffsetY), kIconDepth,
                  0xFFFFFFFFu);
}

void DrawIcons(const VNFE_STATS_DATA* d, SPW_DISPLAYNODE* node, const VNPLATOON_UNIT* unit) {
  const VNCOMMON_ICONS* icons = IconsOf(d);
  if (!icons) return;
  const int32_t large = vnPLATMAN_IsSuitClass(unit) == 1 ? 1 : 0;
  Icon(node, vnCommonIcons_GetPortraitIcon(icons, vnMAIN_GetDisplay(), vnPLATMAN_GetProfile(unit->nProfile), large),
       Ref(d, kPortraitRef));
  if (const VNPLATOON* platoon = PlatoonOf(d))
    Icon(node, vnCommonIcons_GetInsigniaIcon(icons, platoon->nInsignia), Ref(d, kInsigniaRef));
  if (unit->anWeapons[0] != VNPLATOON_NONE)
    Icon(node, vnCommonIcons_GetUnitTypeIcon(icons, unit->anWeapons[0]), Ref(d, kItemRef));
  if (unit->nSuitType != VNPLATOON_NONE)
    Icon(node, vnCommonIcons_GetUnitTypeIcon(icons, unit->nSuitType), Ref(d, kSuitRef));
  for (int32_t i = 0; i < VNFE_MEDAL_PLACES; ++i)
    if (d->medals.anShown[i] >= 0)
      Icon(node, vnCommonIcons_GetMedalIcon(icons, d->medals.anShown[i]), Ref(d, kMedalRef0 + i));
}

void Line(const VNFE_STATS_DATA* d, SPW_DISPLAYNODE* node, const SPW_FONT* font, int32_t line,
          const char* value, bool right) {
  const SPW_B2DFRAME* label = Ref(d, kLabelRef0 + 2 * line);
  const SPW_B2DFRAME* place = Ref(d, kLabelRef0 + 2 * line + 1);
  if (label)
    SPW_DrawText(node, font, kLabels[line], static_cast<float>(label->nOffsetX), static_cast<float>(label->nOffsetY),
                 kTextDepth, VNFE_STATS_LABEL_COLOUR);
  if (!place || !value) return;
  const float y = static_cast<float>(place->nOffsetY);
  if (right)
    SPW_DrawTextRight(node, font, value, static_cast<float>(place->nOffsetX + place->nWidth), y, kTextDepth,
                      VNFE_STATS_VALUE_COLOUR);
  else
    SPW_DrawText(node, font, value, static_cast<float>(place->nOffsetX), y, kTextDepth, VNFE_STATS_VALUE_COLOUR);
}

void DrawLines(const VNFE_STATS_DATA* d, SPW_DISPLAYNODE* node, const SPW_FONT* font, const VNPLATOON_UNIT* unit) {
  char text[64];
  Line(d, node, font, 0, vnPLATMAN_GetRankTitle(unit->nRank), true);
  vnFESTATS_FormatNumber(text, sizeof text, vnLOCALE_GetLine(VNFE_LINE_LEVEL), unit->pLevel ? unit->pLevel->nLevel : 1);
  Line(d, node, font, 1, text, false);
  for (const auto& [line, number] : {std::pair{2, unit->nKills}, {3, unit->nMissions}, {4, unit->nExperience}}) {
    std::snprintf(text, sizeof text, "%d", number);
    Line(d, node, font, line, text, false);
  }
  VNPLATMAN_STATBLOCK effective{};
  vnPLATMAN_GetUnitStats(unit, &effective);
  for (int32_t s = 0; s < VNPLATMAN_STATS; ++s) {
    VNFE_STATLINE stat{};
    vnFE_StatLine(s, unit->stats.afStats[s], effective.afStats[s], &stat);
    Line(d, node, font, kFirstStatLine + s, stat.szValue, false);
    const SPW_B2DFRAME* place = Ref(d, kLabelRef0 + 2 * (kFirstStatLine + s) + 1);
    if (place && stat.szDifference[0])
      SPW_DrawText(node, font, stat.szDifference,
                   static_cast<float>(place->nOffsetX + SPW_FontStringWidth(font, stat.szValue)),
                   static_cast<float>(place->nOffsetY), kTextDepth, stat.dwColour);
  }
}

void DrawTitle(const VNFE_STATS_DATA* d, SPW_DISPLAYNODE* node) {
  const SPW_FONT* font = vnMAIN_GetFont(kTitleFont);
  const SPW_B2DFRAME* place = Ref(d, kTitleRef);
  if (!font || !place) return;
  const auto width = static_cast<float>(SPW_FontStringWidth(font, kTitle));
  // Turned a quarter, the line runs down the place; the rotation is shared, so it is put back.
  SPW_SetTextMode(kTitleTurn);
  SPW_DrawText(node, font, kTitle, static_cast<float>(place->nOffsetX + place->nWidth),
               static_cast<float>(place->nOffsetY) + (static_cast<float>(place->nHeight) - width) / 2, kTextDepth,
               VNFE_STATS_TITLE_COLOUR);
  SPW_SetTextMode(0.0f);
}

int32_t Draw(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* d = data ? static_cast<const VNFE_STATS_DATA*>(data->pData) : nullptr;
  if (!d || !node) return 1;
  vnFRONTEND_SetDrawState(node);
  GUI_SCREEN* gui = d->pRoot ? d->pRoot->pScreen : nullptr;
  if (gui && VNFE_SET_UNITDESCRIPTION < gui->nCount && gui->ppSets[VNFE_SET_UNITDESCRIPTION])
    SPW_DrawNodeItems(node, gui->ppSets[VNFE_SET_UNITDESCRIPTION], 0.0f, 0.0f, kSetDepth);
  vnFEPANEL_DrawControls(node, d->pControls);
  vnFEPANEL_DrawField(node, d->pNameField);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (const VNPLATOON_UNIT* unit = vnFEPANEL_SelectedUnit(d->pTask); unit && font) {
    DrawIcons(d, node, unit);
    DrawLines(d, node, font, unit);
  }
  DrawTitle(d, node);
  return 1;
}

void ResolveRefs(VNFE_STATS_DATA* d) {
  GUI_SPRITEREF refs[VNFE_STATS_REFS];
  for (int32_t i = 0; i < VNFE_STATS_REFS; ++i) refs[i] = {&d->apRefs[i], VNFE_SET_UNITDESCRIPTION, i + 1};
  if (d->pRoot && d->pRoot->pScreen) GUI_ResolveSprites(refs, d->pRoot->pScreen, VNFE_STATS_REFS);
}

// The set, its places and the name field from the root's screen, as it is now.
void TakeScreen(VNFE_STATS_DATA* d) {
  d->pControls = vnFEPANEL_TakeSet(d->pRoot, VNFE_SET_UNITDESCRIPTION, d->pTask);
  ResolveRefs(d);
  d->pNameField = vnFEPANEL_AddNameField(d->pRoot, d->pControls, d->pTask, VNFE_STATS_NAME_FIELD,
                                         VNFE_SET_UNITDESCRIPTION, VNFE_FRAME_STATS_FIELD);
}

void OnCreate(VNFE_STATS_DATA* d, SGE_TASK* task, SGE_PARAM p1) {
  *d = VNFE_STATS_DATA{};
  d->pTask = task;
  d->pRoot = SGE_ParamPtr<VNFE_ROOT_DATA>(p1);
  d->pNode = SPW_CreateFullScreenNode(vnMAIN_GetDisplay(), kLayer, kNodeValue);
  if (d->pNode) d->pDrawCb = SPW_AddDisplayNode(d->pNode, Draw, 0, task->pInstance);
  d->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  TakeScreen(d);
  SGE_Send(task, SGM_EDIT_CANCEL, 0, 0);
  SGE_Send(task, SGM_FE_REFRESH, 0, 0);
  SGE_ResetFrameTiming();
}

void OnDestroy(VNFE_STATS_DATA* d) {
  GUI_ReleaseFocus(1);
  vnFEPANEL_RemoveField(d->pRoot, d->pControls, d->pNameField);
  d->pNameField = nullptr;
  vnFEPANEL_GiveBackSet(d->pRoot, d->pControls);
  d->pControls = nullptr;
  vnFRONTEND_EndDrawing(&d->pTimer, &d->pDrawCb, &d->pNode);
}

void OnButton(VNFE_STATS_DATA* d, int32_t id) {
  if (id == VNFE_STATS_PREV_MEDALS) PageMedals(d, d->medals.nOffset - 1);
  else if (id == VNFE_STATS_NEXT_MEDALS) PageMedals(d, d->medals.nOffset + 1);
}

}  // namespace

void vnFESTATS_FormatNumber(char* out, int32_t size, const char* format, int32_t number) {
  if (!out || size <= 0) return;
  std::string text;
  for (const char* f = format ? format : ""; *f; ++f) {
    if (f[0] == '%' && (f[1] == 'd' || f[1] == '%')) {
      text += f[1] == 'd' ? std::to_string(number) : "%";
      ++f;
    } else {
      text += *f;
    }
  }
  std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

SGE_RESULT vnFESTATS_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  auto* d = SGE_TaskData<VNFE_STATS_DATA>(task);
  if (!d) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      OnCreate(d, task, p1);
      break;
    case SGM_TASK_DESTROY:
      OnDestroy(d);
      break;
    case SGM_TASK_FRAME:
      d->fElapsed += SGE_GetFrameDelta();
      return 1;
    case SGM_FE_REFRESH:
      Refresh(d);
      return 1;
    case SGM_VRAM_FLUSH:
      // The root has freed its screen with the set and the field in it, and loaded it anew.
      TakeScreen(d);
      Refresh(d);
      return 1;
    case SGM_GUI_PRESSED:
      vnFRONTEND_PlayPressSound();
      return 1;
    case SGM_GUI_HIGHLIGHTED:
      vnFRONTEND_PlayHighlightSound();
      return 1;
    case SGM_GUI_ACTIVATE:
      if (const auto* c = SGE_ParamPtr<const GUI_CONTROL>(p1)) OnButton(d, c->nId);
      return 1;
    case SGM_GUI_POINTER_OTHER:
      if (const auto* c = SGE_ParamPtr<const GUI_CONTROL>(p1))
        vnPOINTER_SetToolTipText(vnLOCALE_GetString(VNFE_TOOLTIP_TABLE, c->nId));
      return 1;
    case SGM_GUI_FOCUS_GAINED:
      if (SGE_ParamPtr<GUI_CONTROL>(p1) == d->pNameField && d->pNameField)
        vnFEPANEL_EditName(d->pNameField, vnFEPANEL_SelectedUnit(task));
      return 1;
    case SGM_GUI_FOCUS_LOST:
      SGE_Send(task, SGM_EDIT_CANCEL, 0, 0);
      return 1;
    case SGM_EDIT_ACCEPT:
      vnFEPANEL_AcceptName(d->pNameField, PlatoonOf(d), vnFEPANEL_SelectedUnit(task));
      return 1;
    case SGM_EDIT_CANCEL:
      vnFEPANEL_ShowName(d->pNameField, vnFEPANEL_SelectedUnit(task));
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnFESTATS_Register() {
  return SGE_RegisterTaskType(VNTT_FE_UNITSTATS, vnFESTATS_Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNFE_STATS_DATA)), "");
}
