// The mission-failed panel: why the mission was lost and who led it, and the way on: restart
// the mission, retry from where it stands while retries are left, or accept the defeat.
#include <cstring>
#include <string>

#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "frontend/commonicons.h"
#include "frontend/ingame_internal.h"
#include "frontend/platman.h"
#include "missions/control/controller.h"
#include "missions/control/gamescreen.h"
#include "missions/control/misscont.h"
#include "missions/control/services.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"

namespace {

constexpr uint32_t kPortraitColour = 0xFFFFFFFFu;

// The retries line: the locale's text with its "%d" standing for the count. The text comes
// from a file, so it is never used as a format.
std::string RetriesLine(int32_t retries) {
  std::string line = vnLOCALE_GetLine(VNINGAME_LINE_RETRIES);
  const size_t at = line.find("%d");
  if (at != std::string::npos) line.replace(at, 2, std::to_string(retries));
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

// The buttons carry their names, the texts of their tool tips.
void NameButtons(VNINGAME_PANEL* panel) {
  for (int32_t id : {VNGAMESCREEN_FAILED_RESTART, VNGAMESCREEN_FAILED_RETRY, VNGAMESCREEN_FAILED_ACCEPT}) {
    const GUI_CONTROL* c = vnINGAME_Button(panel, id);
    if (!c || !c->pTask) continue;
    const GUI_LABEL label{vnMAIN_GetTextFont(), vnLOCALE_GetString(VNINGAME_TOOLTIP_TABLE, id), {0, 0},
                          VNINGAME_TEXT_COLOUR, 0};
    SGE_Send(c->pTask, SGM_GUI_SET_TEXT, SGE_PtrParam(&label), 0);
  }
}

void Open(VNINGAME_PANEL* panel, SGE_PARAM kind) {
  panel->nKind = static_cast<int32_t>(kind);
  NameButtons(panel);
  GUI_SetActive(vnINGAME_Button(panel, VNGAMESCREEN_FAILED_RETRY),
                vnMISSCONT_GetRetriesLeft() > 0 ? 1 : 0);
  Texts(panel);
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

// The body wrapped to the box's width at the text's scale, line after line while they fit; a
// line break starts a new line.
void DrawBody(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node, const SPW_B2DFRAME* box) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!box || !font || !node->pDisplay) return;
  const SPW_RECT clip{0.0f, 0.0f, node->pDisplay->fWidth, node->pDisplay->fHeight};
  const float line = static_cast<float>(font->nHeight) * VNINGAME_TEXT_SCALE;
  const int32_t width = static_cast<int32_t>(static_cast<float>(box->nWidth) / VNINGAME_TEXT_SCALE);
  const float left = panel->fX + static_cast<float>(box->nOffsetX);
  float y = panel->fY + static_cast<float>(box->nOffsetY);
  const float bottom = y + static_cast<float>(box->nHeight);
  char text[VNINGAME_BODY_SIZE];
  for (const char* para = panel->szBody; para; ) {
    const char* end = std::strchr(para, '\n');
    const size_t n = end ? static_cast<size_t>(end - para) : std::strlen(para);
    std::memcpy(text, para, n);
    text[n] = 0;
    if (n == 0) y += line;
    for (const char* p = text; p && *p && y + line <= bottom;) {
      const char* next = SPW_LayoutLine(nullptr, font, p, width, 0, 0, 0, 0);
      std::string row = next ? std::string(p, next) : std::string(p);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      const float w = static_cast<float>(SPW_FontStringWidth(font, row.c_str())) * VNINGAME_TEXT_SCALE;
      SPW_DrawScaledTextCentred(node, font, row.c_str(), left + w / 2, y, VNINGAME_TEXT_DEPTH,
                                VNINGAME_TEXT_SCALE, VNINGAME_TEXT_COLOUR, &clip);
      y += line;
      p = next;
    }
    para = end ? end + 1 : nullptr;
  }
}

void Draw(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node, const SPW_B2DSET* set) {
  vnINGAME_TextOnFrame(panel, node, vnINGAME_Frame(set, VNGAMESCREEN_FRAME_TITLE), panel->pszTitle,
                       VNINGAME_TITLE_COLOUR, false);
  DrawBody(panel, node, vnINGAME_Frame(set, VNGAMESCREEN_FRAME_BODY));
  const SPW_B2DFRAME* place = vnINGAME_Frame(set, VNGAMESCREEN_FRAME_PORTRAIT);
  if (panel->bPortrait && place)
    SPW_DrawFrameAt(node, &panel->portrait, panel->fX + static_cast<float>(place->nOffsetX),
                    panel->fY + static_cast<float>(place->nOffsetY), VNINGAME_TEXT_DEPTH,
                    static_cast<float>(place->nWidth), static_cast<float>(place->nHeight),
                    kPortraitColour);
}

}  // namespace

const VNINGAME_KIND VNINGAME_FAILED_KIND = {
    VNTT_MISSION_FAILED, VNGAMESCREEN_SET_FAILED, VNINGAME_FAILED_FADE_SECONDS, -1, false,
    Open, Button, Draw};
