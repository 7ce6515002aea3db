// The mission-failed panel: why the mission was lost and who led it, and the way on: restart
// the mission, retry from where it stands while retries are left, or accept the defeat.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "frontend/ingame_internal.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/services/services.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/platoon/commonicons.h"
#include "world/platoon/platman.h"

namespace {

constexpr uint32_t kPortraitColour = 0xFFFFFFFFu;
constexpr uint32_t kInactiveColour = 0xFF5A6270u;

// The retries line: the locale's text with its "%d" standing for the count.
std::string RetriesLine(int32_t retries) {
  char line[VN_LOCALE_MAX_LINE_CHARS + 1];
  vnLOCALE_Fill(line, sizeof line, vnLOCALE_GetLine(VNINGAME_LINE_RETRIES), {std::to_string(retries)});
  return line;
}

void Texts(VNINGAME_PANEL* panel) {
  std::string body;
  if (panel->nKind == VNMISSCONT_EXIT_LOST) {
    panel->pszTitle = vnLOCALE_GetLine(VNINGAME_LINE_LOST_TITLE);
    const char* failure = vnMISSCONT_GetFailureText();
    body = failure ? failure : vnLOCALE_GetLine(VNINGAME_LINE_LOST_BODY);
  } else if (panel->nKind == VNMISSCONT_EXIT_LT_KILLED) {
    panel->pszTitle = vnLOCALE_GetLine(VNINGAME_LINE_LT_TITLE);
    body = vnLOCALE_GetLine(VNINGAME_LINE_LT_BODY);
  } else {
    PLAT_Trace("INGAME: mission-failed panel for result %d: no title, no text\n", panel->nKind);
    panel->pszTitle = nullptr;
  }
  if (panel->pszTitle && vnMISSCONT_GetRetriesLeft() > 0)
    body += "\n\n" + RetriesLine(vnMISSCONT_GetRetriesLeft());
  const size_t n = std::min(body.size(), sizeof panel->szBody - 1);
  std::memcpy(panel->szBody, body.data(), n);
  panel->szBody[n] = 0;
}

// The lieutenant's portrait as it is when the panel opens; a suited one shows his second one.
void Portrait(VNINGAME_PANEL* panel) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  const VNPLATOON_UNIT* lt = platoon ? vnPLATMAN_GetLieutenant(platoon) : nullptr;
  if (!lt) return;
  VNCOMMON_ICONS* icons = vnCommonIcons_Load(vnMAIN_GetDisplay());
  const SPW_B2DFRAME* frame =
      vnCommonIcons_GetPortraitIcon(icons, vnMAIN_GetDisplay(), vnPLATMAN_GetProfile(lt->nProfile),
                                    vnPLATMAN_IsSuitClass(lt) == 1 ? 1 : 0);
  if (frame) {
    panel->portrait = *frame;
    panel->portrait.pszName = nullptr;
    panel->bPortrait = 1;
  }
  vnCommonIcons_Free(icons);
}

void LayOut(VNINGAME_PANEL* panel);

void Open(VNINGAME_PANEL* panel, SGE_PARAM kind) {
  panel->nKind = static_cast<int32_t>(kind);
  GUI_SetActive(vnINGAME_Button(panel, VNGAMESCREEN_FAILED_RETRY),
                vnMISSCONT_GetRetriesLeft() > 0 ? 1 : 0);
  Texts(panel);
  LayOut(panel);
  Portrait(panel);
}

int32_t Button(VNINGAME_PANEL* panel, int32_t id) {
  switch (id) {
    case VNGAMESCREEN_FAILED_RESTART:
      return VNINGAME_FAILED_RESTART;
    case VNGAMESCREEN_FAILED_RETRY:
      // An inactive button is never pressed; a retry is taken only while one is left.
      if (vnMISSCONT_GetRetriesLeft() <= 0) return -1;
      vnMISSCONT_SetRetriesUsed(vnMISSCONT_GetRetriesUsed() + 1);
      vnMISSCONT_SetRetriesLeft(vnMISSCONT_GetRetriesLeft() - 1);
      return VNINGAME_FAILED_RETRY;
    case VNGAMESCREEN_FAILED_ACCEPT:
      return panel->nKind;
    default:
      return -1;
  }
}

// The body wrapped to the box's width at the text's scale, once: a line break starts a new
// line, an empty one leaves a line free; the lines that fit the box's height are kept.
void LayOut(VNINGAME_PANEL* panel) {
  panel->nLines = 0;
  const SPW_FONT* font = vnMAIN_GetTextFont();
  const SPW_B2DSET* set = nullptr;
  if (GUI_SCREEN* screen = vnMISSCONT_GetGameScreen(); screen && VNGAMESCREEN_SET_FAILED < screen->nCount)
    set = screen->ppSets[VNGAMESCREEN_SET_FAILED];
  const SPW_B2DFRAME* box = vnINGAME_Frame(set, VNGAMESCREEN_FRAME_BODY);
  if (!box || !font || font->nHeight <= 0) return;
  const int32_t width = static_cast<int32_t>(static_cast<float>(box->nWidth) / VNINGAME_TEXT_SCALE);
  const int32_t fit = std::min(VNINGAME_BODY_LINES, static_cast<int32_t>(static_cast<float>(box->nHeight) /
                                                       (static_cast<float>(font->nHeight) * VNINGAME_TEXT_SCALE)));
  size_t used = 0;
  const auto add = [&](const std::string& row) {
    if (panel->nLines >= fit || used + row.size() + 1 > sizeof panel->szLines) return;
    std::memcpy(panel->szLines + used, row.c_str(), row.size() + 1);
    panel->anLineStart[panel->nLines] = static_cast<int32_t>(used);
    ++panel->nLines;
    used += row.size() + 1;
  };
  char text[VNINGAME_BODY_SIZE];
  for (const char* para = panel->szBody; para;) {
    const char* end = std::strchr(para, '\n');
    const size_t n = end ? static_cast<size_t>(end - para) : std::strlen(para);
    std::memcpy(text, para, n);
    text[n] = 0;
    if (n == 0) add("");
    for (const char* p = text; p && *p;) {
      const char* next = SPW_LayoutLine(nullptr, font, p, width, 0, 0, 0, 0);
      std::string row = next ? std::string(p, next) : std::string(p);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      add(row);
      p = next;
    }
    para = end ? end + 1 : nullptr;
  }
}

void DrawBody(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node, const SPW_B2DFRAME* box) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!box || !font || !node->pDisplay) return;
  const SPW_RECT clip{0.0f, 0.0f, node->pDisplay->fWidth, node->pDisplay->fHeight};
  const float line = static_cast<float>(font->nHeight) * VNINGAME_TEXT_SCALE;
  const float left = panel->fX + static_cast<float>(box->nOffsetX);
  const float top = panel->fY + static_cast<float>(box->nOffsetY);
  for (int32_t i = 0; i < panel->nLines; ++i)
    SPW_DrawScaledText(node, font, panel->szLines + panel->anLineStart[i], left,
                       top + line * static_cast<float>(i), VNINGAME_TEXT_DEPTH, VNINGAME_TEXT_SCALE,
                       VNINGAME_TEXT_COLOUR, &clip);
}

// The buttons carry their names, the texts of their tool tips; an inactive one's dimmed.
void DrawButtonNames(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!font) return;
  for (int32_t id : {VNGAMESCREEN_FAILED_RESTART, VNGAMESCREEN_FAILED_RETRY, VNGAMESCREEN_FAILED_ACCEPT}) {
    const GUI_CONTROL* c = vnINGAME_Button(panel, id);
    if (!c) continue;
    // The text drawers place from the node's top-left; the centre is from its origin.
    const float x = c->centre.x - node->rect.x0;
    const float y = c->centre.y - node->rect.y0 - static_cast<float>(font->nHeight) / 2;
    SPW_DrawTextCentred(node, font, vnLOCALE_GetString(VNINGAME_TOOLTIP_TABLE, id), x, y,
                        VNINGAME_TEXT_DEPTH,
                        c->fFlags & GUI_CONTROL_ACTIVE ? VNINGAME_TEXT_COLOUR : kInactiveColour);
  }
}

void Draw(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node, const SPW_B2DSET* set) {
  vnINGAME_TextOnFrame(panel, node, vnINGAME_Frame(set, VNGAMESCREEN_FRAME_TITLE), panel->pszTitle,
                       VNINGAME_TITLE_COLOUR, false);
  DrawBody(panel, node, vnINGAME_Frame(set, VNGAMESCREEN_FRAME_BODY));
  DrawButtonNames(panel, node);
  const SPW_B2DFRAME* place = vnINGAME_Frame(set, VNGAMESCREEN_FRAME_PORTRAIT);
  if (panel->bPortrait && place)
    SPW_DrawFrameAt(node, &panel->portrait, panel->fX + static_cast<float>(place->nOffsetX),
                    panel->fY + static_cast<float>(place->nOffsetY), VNINGAME_TEXT_DEPTH,
                    static_cast<float>(place->nWidth), static_cast<float>(place->nHeight),
                    kPortraitColour);
}

// Nothing to retry or restart with: the defeat is accepted.
int32_t WithoutButtons(const VNINGAME_PANEL* panel) { return panel->nKind; }

}  // namespace

const VNINGAME_KIND VNINGAME_FAILED_KIND = {
    VNTT_MISSION_FAILED, VNGAMESCREEN_SET_FAILED, VNINGAME_FAILED_FADE_SECONDS, -1, false,
    Open, Button, WithoutButtons, Draw};
