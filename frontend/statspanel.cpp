// The unit stats panel beside the reserve roster.
#include "frontend/statspanel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/font/font.h"
#include "engine/quad/quad.h"
#include "frontend/unitpanel.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/platoon/commonicons.h"

namespace {

// Text at 1.2 is nearer than the icons at 1.4, so a value never hides behind an icon that overlaps
// it.
constexpr float kIconDepth = 1.4f, kTextDepth = 1.2f;
constexpr int32_t kTitleFont = 9;
// A quarter turn in radians, used to stand the title on its side.
constexpr float kTitleTurn = 1.5707964f;
// Reference ids of set 11.
constexpr int32_t kTitleRef = 2, kPortraitRef = 3, kInsigniaRef = 4, kItemRef = 5, kSuitRef = 6;
constexpr int32_t kMedalRef0 = 7, kLabelRef0 = 10;
constexpr int32_t kFirstStatLine = 5;

// Ids are 1-based, as ResolveRefs stores them: id 3 reads apRefs[2]. An id out of range, or a ref
// the set lacks, gives none, and callers then skip that drawing.
const SPW_B2DFRAME* Ref(const VNFE_STATS_DATA* d, int32_t id) {
  return id >= 1 && id <= VNFE_STATS_REFS ? d->apRefs[id - 1] : nullptr;
}

// The row's nBytes makes the frame's record a VNFE_STATS_DATA, so this downcast is sound only for
// screens made from VNFE_STATS_KIND.
VNFE_STATS_DATA* Stats(VNFE_SCREEN* screen) { return static_cast<VNFE_STATS_DATA*>(screen); }
const VNFE_STATS_DATA* Stats(const VNFE_SCREEN* screen) { return static_cast<const VNFE_STATS_DATA*>(screen); }

VNPLATOON* PlatoonOf(const VNFE_STATS_DATA* d) { return d->pRoot ? d->pRoot->pPlatoon : nullptr; }
const VNCOMMON_ICONS* IconsOf(const VNFE_STATS_DATA* d) { return d->pRoot ? d->pRoot->pIcons : nullptr; }

// vnFE_PageMedals fills the shown medals of the selected unit from the offset, and its bPrev/bNext
// grey out the paging buttons that would lead nowhere.
void PageMedals(VNFE_STATS_DATA* d, int32_t offset) {
  vnFE_PageMedals(vnFEPANEL_SelectedUnit(d->pTask), offset, &d->medals);
  GUI_SetActive(vnFESCREEN_Control(d, VNFE_STATS_PREV_MEDALS), d->medals.bPrev);
  GUI_SetActive(vnFESCREEN_Control(d, VNFE_STATS_NEXT_MEDALS), d->medals.bNext);
}

// Medals start again at the first page. The field loses the focus before its text is replaced with
// the selected unit's name.
void Refresh(VNFE_STATS_DATA* d) {
  PageMedals(d, 0);
  if (d->pNameField && GUI_GetFocus() == d->pNameField) GUI_ReleaseFocus(1);
  vnFEPANEL_ShowName(d->pNameField, vnFEPANEL_SelectedUnit(d->pTask));
}

// A missing icon or place draws nothing; white leaves the icon's own colours.
void Icon(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* icon, const SPW_B2DFRAME* place) {
  if (icon && place)
    SPW_DrawFrame(node, icon, static_cast<float>(place->nOffsetX), static_cast<float>(place->nOffsetY), kIconDepth,
                  0xFFFFFFFFu);
}

void DrawIcons(const VNFE_STATS_DATA* d, SPW_DISPLAYNODE* node, const VNPLATOON_UNIT* unit) {
  const VNCOMMON_ICONS* icons = IconsOf(d);
  if (!icons) return;
  // Only a result of exactly 1 picks the large portrait.
  const int32_t large = vnPLATMAN_IsSuitClass(unit) == 1 ? 1 : 0;
  Icon(node, vnCommonIcons_GetPortraitIcon(icons, vnMAIN_GetDisplay(), vnPLATMAN_GetProfile(unit->nProfile), large),
       Ref(d, kPortraitRef));
  if (const VNPLATOON* platoon = PlatoonOf(d))
    Icon(node, vnCommonIcons_GetInsigniaIcon(icons, platoon->nInsignia), Ref(d, kInsigniaRef));
  // An empty first weapon slot or no suit leaves its place blank.
  if (unit->anWeapons[0] != VNPLATOON_NONE)
    Icon(node, vnCommonIcons_GetUnitTypeIcon(icons, unit->anWeapons[0]), Ref(d, kItemRef));
  if (unit->nSuitType != VNPLATOON_NONE)
    Icon(node, vnCommonIcons_GetUnitTypeIcon(icons, unit->nSuitType), Ref(d, kSuitRef));
  // A negative entry is a medal place with nothing shown.
  for (int32_t i = 0; i < VNFE_MEDAL_PLACES; ++i)
    if (d->medals.anShown[i] >= 0)
      Icon(node, vnCommonIcons_GetMedalIcon(icons, d->medals.anShown[i]), Ref(d, kMedalRef0 + i));
}

// The label is drawn even without a value. A right-aligned value ends at the place's right edge
// (nOffsetX + nWidth); otherwise it starts at the place's left.
void Line(const VNFE_STATS_DATA* d, SPW_DISPLAYNODE* node, const SPW_FONT* font, int32_t line,
          const char* value, bool right) {
  const SPW_B2DFRAME* label = Ref(d, kLabelRef0 + 2 * line);
  const SPW_B2DFRAME* place = Ref(d, kLabelRef0 + 2 * line + 1);
  if (label)
    SPW_DrawText(node, font, vnLOCALE_GetLine(VNFE_LINE_STATS_LABEL0 + line), static_cast<float>(label->nOffsetX),
                 static_cast<float>(label->nOffsetY), kTextDepth, VNFE_STATS_LABEL_COLOUR);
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
  // Only the rank is right-aligned.
  Line(d, node, font, 0, vnPLATMAN_GetRankTitle(unit->nRank), true);
  // A unit without level data shows level 1.
  vnFESTATS_FormatNumber(text, sizeof text, vnLOCALE_GetLine(VNFE_LINE_LEVEL), unit->pLevel ? unit->pLevel->nLevel : 1);
  Line(d, node, font, 1, text, false);
  for (const auto& [line, number] : {std::pair{2, unit->nKills}, {3, unit->nMissions}, {4, unit->nExperience}}) {
    std::snprintf(text, sizeof text, "%d", number);
    Line(d, node, font, line, text, false);
  }
  // Each stat shows the unit's own value, and the difference from its effective value follows
  // straight after that text: a value drawn at x 300 that is 24 wide puts the difference at 324,
  // in the colour vnFE_StatLine chose.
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
  const char* title = vnLOCALE_GetLine(VNFE_LINE_STATS_TITLE);
  // The width is measured unturned; once turned it becomes the line's length down the place.
  const auto width = static_cast<float>(SPW_FontStringWidth(font, title));
  // Turned a quarter, the line runs down the place; the rotation is shared, so it is put back.
  SPW_SetTextMode(kTitleTurn);
  // The turned text hangs from the place's right edge and is centred on its height: with a height
  // of 200 and a width of 120 it starts 40 below the top.
  SPW_DrawText(node, font, title, static_cast<float>(place->nOffsetX + place->nWidth),
               static_cast<float>(place->nOffsetY) + (static_cast<float>(place->nHeight) - width) / 2, kTextDepth,
               VNFE_STATS_TITLE_COLOUR);
  SPW_SetTextMode(0.0f);
}

// The set, the controls and the field are drawn whatever happens; the unit's icons and lines
// appear only with a selected unit and a loaded text font, and the title is drawn in every case.
void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const VNFE_STATS_DATA* d = Stats(screen);
  vnFEPANEL_DrawSet(node, d->pRoot, VNFE_SET_UNITDESCRIPTION);
  vnFESCREEN_DrawControls(node, d->pControls);
  vnFEPANEL_DrawField(node, d->pNameField);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (const VNPLATOON_UNIT* unit = vnFEPANEL_SelectedUnit(d->pTask); unit && font) {
    DrawIcons(d, node, unit);
    DrawLines(d, node, font, unit);
  }
  DrawTitle(d, node);
}

void ResolveRefs(VNFE_STATS_DATA* d) {
  GUI_SPRITEREF refs[VNFE_STATS_REFS];
  // Slot i receives ref id i + 1 of the unit description set; without the root's screen the slots
  // stay as they were.
  for (int32_t i = 0; i < VNFE_STATS_REFS; ++i) refs[i] = {&d->apRefs[i], VNFE_SET_UNITDESCRIPTION, i + 1};
  if (d->pRoot && d->pRoot->pScreen) GUI_ResolveSprites(refs, d->pRoot->pScreen, VNFE_STATS_REFS);
}

// The set, its places and the name field from the root's screen, as it is now.
void TakeScreen(VNFE_STATS_DATA* d) {
  // The controls come first because the name field is added into their list.
  d->pControls = vnFEPANEL_TakeSet(d->pRoot, VNFE_SET_UNITDESCRIPTION, d->pTask);
  ResolveRefs(d);
  d->pNameField = vnFEPANEL_AddNameField(d->pRoot, d->pControls, d->pTask, VNFE_STATS_NAME_FIELD,
                                         VNFE_SET_UNITDESCRIPTION, VNFE_FRAME_STATS_FIELD);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  TakeScreen(Stats(screen));
  // The refresh reaches Message below, which pages the medals from 0 and shows the unit's name.
  SGE_Send(screen->pTask, SGM_EDIT_CANCEL, 0, 0);
  SGE_Send(screen->pTask, SGM_FE_REFRESH, 0, 0);
}

void Close(VNFE_SCREEN* screen, int32_t) {
  // The field goes before the set because it lives in the set's controls.
  vnFEPANEL_RemoveField(screen->pRoot, screen->pControls, screen->pNameField);
  screen->pNameField = nullptr;
  vnFEPANEL_GiveBackSet(screen->pRoot, screen->pControls);
  screen->pControls = nullptr;
}

// A page never ends itself.
int32_t Press(VNFE_SCREEN* screen, int32_t id) {
  VNFE_STATS_DATA* d = Stats(screen);
  // Each press moves one medal page; the buttons are active only while bPrev or bNext allows a
  // move.
  if (id == VNFE_STATS_PREV_MEDALS) PageMedals(d, d->medals.nOffset - 1);
  else if (id == VNFE_STATS_NEXT_MEDALS) PageMedals(d, d->medals.nOffset + 1);
  return -1;
}

// Both a confirmed and a cancelled edit go to the shared handler, which tells them apart by msg.
void Field(VNFE_SCREEN* screen, int32_t msg, GUI_CONTROL*) { vnFEPANEL_NameEdited(screen, msg); }

SGE_RESULT Message(VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  switch (msg) {
    case SGM_VRAM_FLUSH:
      // The root has freed its screen with the set and the field in it, and loaded it anew.
      TakeScreen(Stats(screen));
      Refresh(Stats(screen));
      return 1;
    case SGM_FE_REFRESH:
      Refresh(Stats(screen));
      return 1;
    default:
      // Every other message is left to the name field's focus handling, and its result stands.
      return vnFEPANEL_NameFocus(screen, msg, p1);
  }
}

}  // namespace

// Only "%d" (the number) and "%%" (one percent sign) are replaced; any other percent sign stays,
// and a null format gives an empty text. "50%% at %d" with 3 gives "50% at 3", cut to size - 1
// characters.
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

// With nSet -1 the handler takes no set, so TakeScreen does it. The page flag leaves the focus,
// pointer and fade to the mission screen, and without VNFE_KIND_TAKES_INPUT the page reads no
// pointer input.
const VNFE_SCREEN_KIND VNFE_STATS_KIND = {
    .nType = VNTT_FE_UNITSTATS, .nSet = -1, .place = VNFE_PLACE::kTopLeft, .pfnOpen = Open,
    .pfnControl = Press, .pfnField = Field, .pfnDraw = Draw, .pfnClose = Close,
    .pfnMessage = Message, .dwFlags = VNFE_KIND_PAGE,
    .nBytes = static_cast<int32_t>(sizeof(VNFE_STATS_DATA))};
