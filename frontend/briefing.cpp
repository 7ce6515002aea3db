// The briefing page: the mission's briefing text beside its tactical map, whose landing,
// retrieval and other markers pulse while the page shows.
#include "frontend/briefing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "engine/quad/quad.h"
#include "frontend/missiontext.h"
#include "frontend/screens.h"
#include "interface/tactmap/maptask.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/mission/missiondef.h"

namespace {

// Locale table 0 holds each unit type's "name:description" string.
constexpr int32_t kTypeNames = 0;
// Builds the mission's map set name from the platoon's current level.
constexpr char kMapSetFormat[] = "tacmap_%s";
constexpr char kIconSet[] = "tacmap_icons";
// Frame ids within a map set: frame 0 is the picture, 1 and 2 the zones, and 3 and 4 the two kinds
// of place.
constexpr int32_t kLandingId = 1, kRetrievalId = 2, kFirstPlaceId = 3;
// Set 19's places of the bug page: the bug's icon, its name, its description.
constexpr int32_t kBugIconFrame = 3, kBugNameFrame = 4, kBugTextFrame = 5;
// Values of VNFE_BRIEF_PAGE::nPage.
constexpr int32_t kTextPage = 0, kBugPage = 1;
// The controls each page shows; the page buttons show on both.
constexpr int32_t kTextControls[] = {VNFE_BRIEF_TEXT_UP, VNFE_BRIEF_TEXT_DOWN};
// The controls of the bug page: stepping between bugs and scrolling the description.
constexpr int32_t kBugControls[] = {VNFE_BRIEF_PREV_BUG, VNFE_BRIEF_NEXT_BUG, VNFE_BRIEF_BUGS_DOWN,
                                    VNFE_BRIEF_BUGS_UP};

VNBRIEF_POINT Centre(const SPW_B2DFRAME* f) {
  // A missing frame gives the default point (-1, -1), which DrawMarker skips. For example, an
  // offset of 10 and a width of 20 centre at x = 20.
  if (!f) return {};
  return {f->nOffsetX + f->nWidth / 2, f->nOffsetY + f->nHeight / 2};
}

}  // namespace

// What the page keeps while it shows.
struct VNFE_BRIEF_PAGE {
  // Loaded in Open and freed in Close; the markers and icons are frames found through its sets.
  SPW_B2DFILE* pMaps;
  VNBRIEF_MARKERS_READ markers;
  // Indexed by marker kind minus 1: icon set frame k + 1 fills entry k.
  const SPW_B2DFRAME* apIcons[VNBRIEF_MARKER_KINDS];
  int32_t nPage;  // 0 the text and the map, 1 the bugs
  // nTextLimit is measured once in Open; nTextLine is kept within 0 and that limit.
  int32_t nTextLine, nTextLimit;  // the briefing text's scroll
  int32_t nBugLine;               // the bug description's scroll
  VNBRIEF_BUGFADE bug;
};

namespace {

// Frames of the mission briefing set, looked up by id on each call.
const SPW_B2DFRAME* Place(const VNFE_SCREEN* screen, int32_t id) {
  return vnFESCREEN_Frame(screen, VNFE_SET_MISSIONBRIEF, id);
}

// The lines of a text past its box: how far it scrolls.
int32_t ScrollLimit(const char* text, const SPW_B2DFRAME* box) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!font || !box || !text) return 0;
  const int32_t lines = SPW_CountTextLines(font, text, box->nWidth);
  // Total wrapped lines minus the lines that fit in the box's height. For example, 12 lines with 8
  // fitting scroll 4, and a text that fits scrolls 0.
  return std::max(lines - SPW_CountTextLinesInHeight(font, text, box->nWidth, box->nHeight), 0);
}

// Fills name with the type's name and returns its description, or null when the locale string has
// no ':'.
const char* BugDescription(int32_t type, char* name, int32_t size) {
  const char* description = nullptr;
  vnBRIEF_GetBugDescription(type, name, size, &description);
  return description;
}

void ShowPage(VNFE_SCREEN* screen, int32_t page) {
  VNFE_BRIEF_PAGE& p = *screen->hub.pBrief;
  p.nPage = page;
  // Opening the bug page sets the fade to full strength with no motion.
  if (page == kBugPage) {
    p.bug.fValue = 1.0f;
    p.bug.fSpeed = 0.0f;
  }
  const auto show = [screen](const int32_t* ids, size_t n, bool on) {
    for (size_t i = 0; i < n; ++i)
      if (GUI_CONTROL* c = vnFESCREEN_Control(screen, ids[i])) SGE_Send(c->pTask, on ? SGM_GUI_SHOW : SGM_GUI_HIDE, 0, 0);
  };
  // Each control is shown on its own page and hidden on the other; a control the screen lacks is
  // skipped.
  show(kTextControls, std::size(kTextControls), page == kTextPage);
  show(kBugControls, std::size(kBugControls), page == kBugPage);
}

int32_t Control(VNFE_SCREEN* screen, int32_t id) {
  // Every path returns -1, including when Open failed to allocate the page.
  if (!screen->hub.pBrief) return -1;
  VNFE_BRIEF_PAGE& p = *screen->hub.pBrief;
  const VNMISSION_INTERFACE* table = screen->pRoot ? &screen->pRoot->interfaceTable : nullptr;
  char name[64];
  switch (id) {
    case VNFE_BRIEF_TEXT_PAGE:
      ShowPage(screen, kTextPage);
      break;
    case VNFE_BRIEF_BUG_PAGE:
      ShowPage(screen, kBugPage);
      break;
    case VNFE_BRIEF_PREV_BUG:
    case VNFE_BRIEF_NEXT_BUG:
      // Only nNext changes here; the shown bug swaps once AdvanceFade finishes the fade-out. The
      // scroll resets at once.
      vnBRIEF_StepBug(&p.bug, table, id == VNFE_BRIEF_NEXT_BUG ? 1 : -1);
      p.nBugLine = 0;
      break;
    case VNFE_BRIEF_BUGS_DOWN:
      // The limit is measured again on each press from the current bug's description and its text
      // box.
      p.nBugLine = std::min(p.nBugLine + 1, ScrollLimit(BugDescription(p.bug.nBug, name, sizeof name), Place(screen, kBugTextFrame)));
      break;
    case VNFE_BRIEF_BUGS_UP:
      p.nBugLine = std::max(p.nBugLine - 1, 0);
      break;
    case VNFE_BRIEF_TEXT_UP:
      p.nTextLine = std::max(p.nTextLine - 1, 0);
      break;
    case VNFE_BRIEF_TEXT_DOWN:
      // Uses the limit measured in Open; it stays 0 when no mission text loaded.
      p.nTextLine = std::min(p.nTextLine + 1, p.nTextLimit);
      break;
    default:
      break;
  }
  return -1;
}

void Frame(VNFE_SCREEN* screen) {
  // Called every frame with the mission's briefing sound, or -1 when there is no mission
  // definition.
  vnFESPEECH_Start(&screen->hub.speech, screen->hub.pDef ? screen->hub.pDef->nBriefingSound : -1);
  // The fade advances only while the bug page shows, by the frame's elapsed time.
  if (screen->hub.pBrief && screen->hub.pBrief->nPage == kBugPage)
    vnBRIEF_AdvanceFade(&screen->hub.pBrief->bug, SGE_GetFrameDelta());
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  const VNPLATOON* platoon = screen->pRoot ? screen->pRoot->pPlatoon : nullptr;
  // Without a platoon or a known mission, the definition stays null and the text is loaded for the
  // empty name.
  screen->hub.pDef = platoon ? vnMISSCONT_FindMissionDef(platoon->szCurrentLevel) : nullptr;
  screen->hub.pText = vnMISSIONTEXT_Load(screen->hub.pDef ? screen->hub.pDef->pszName : "");
  screen->hub.pBrief = new (std::nothrow) VNFE_BRIEF_PAGE{};
  // On allocation failure pBrief stays null, and Control, Draw and Close each check for it.
  if (!screen->hub.pBrief) return;
  VNFE_BRIEF_PAGE& page = *screen->hub.pBrief;
  page.pMaps = SPW_B2D_Load(vntactmap::kPictureFile, vnMAIN_GetDisplay());
  // sizeof "tacmap_" counts its terminator, so the buffer holds the prefix, a full level name and
  // the null.
  char name[sizeof "tacmap_" + VNPLATOON_LEVEL_NAME_SIZE] = {};
  std::snprintf(name, sizeof name, kMapSetFormat, platoon ? platoon->szCurrentLevel : "");
  vnBRIEF_ReadMarkers(page.pMaps ? SPW_B2D_FindSet(page.pMaps, name) : nullptr, &page.markers);
  const SPW_B2DSET* icons = page.pMaps ? SPW_B2D_FindSet(page.pMaps, kIconSet) : nullptr;
  // Icon set frame k + 1 is the icon of marker kind k + 1.
  for (int32_t k = 0; icons && k < VNBRIEF_MARKER_KINDS; ++k) page.apIcons[k] = SPW_B2D_GetFrame(icons, nullptr, k + 1);
  if (screen->hub.pText)
    page.nTextLimit = ScrollLimit(screen->hub.pText->apszSection[VNMISSION_TEXT_BRIEFING], Place(screen, VNFE_FRAME_BRIEF_TEXT));
  vnBRIEF_FirstBug(&page.bug, screen->pRoot ? &screen->pRoot->interfaceTable : nullptr);
  // Starting on the text page hides the bug controls.
  ShowPage(screen, kTextPage);
}

void Close(VNFE_SCREEN* screen, int32_t) {
  vnFESPEECH_End(&screen->hub.speech);
  vnMISSIONTEXT_Free(screen->hub.pText);
  screen->hub.pText = nullptr;
  // The map file is freed before the page that owns the pointer is deleted.
  if (screen->hub.pBrief && screen->hub.pBrief->pMaps) SPW_B2D_Free(screen->hub.pBrief->pMaps);
  delete screen->hub.pBrief;
  screen->hub.pBrief = nullptr;
}

void DrawMarker(const VNFE_BRIEF_PAGE& page, SPW_DISPLAYNODE* node, float x, float y, const VNBRIEF_POINT& at, int32_t kind, uint32_t alpha) {
  // kind is 1-based; an absent point (x < 0) or a missing icon draws nothing.
  const SPW_B2DFRAME* icon = page.apIcons[kind - 1];
  if (!icon || at.x < 0) return;
  // The icon is centred on the point, and the pulse alpha fills the top byte over white.
  SPW_DrawFrame(node, icon, x + static_cast<float>(at.x - icon->nWidth / 2),
                        y + static_cast<float>(at.y - icon->nHeight / 2), VNFE_TEXT_DEPTH, (alpha << 24) | 0xFFFFFFu);
}

void DrawMap(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const SPW_B2DFRAME* place = vnFESCREEN_Frame(screen, VNFE_SET_MISSIONBRIEF, VNFE_FRAME_BRIEF_MAP);
  // Nothing is drawn, not even the markers, when the map set had no picture.
  if (!place || !screen->hub.pBrief || !screen->hub.pBrief->markers.pPicture) return;
  const VNFE_BRIEF_PAGE& page = *screen->hub.pBrief;
  const VNBRIEF_MARKERS_READ& m = page.markers;
  const float x = screen->fX + static_cast<float>(place->nOffsetX);
  const float y = screen->fY + static_cast<float>(place->nOffsetY);
  SPW_DrawFrame(node, m.pPicture, x, y, VNFE_PANEL_DEPTH - 0.1f, 0xFFFFFFFFu);
  // All markers share one pulse from the screen's elapsed time.
  const uint32_t alpha = vnBRIEF_MarkerAlpha(screen->fElapsed);
  DrawMarker(page, node, x, y, m.landing, kLandingId, alpha);
  DrawMarker(page, node, x, y, m.retrieval, kRetrievalId, alpha);
  // Kinds 3 and 4 draw only their anCount[k] read points.
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t i = 0; i < m.anCount[k]; ++i) DrawMarker(page, node, x, y, m.aMarkers[k][i], kFirstPlaceId + k, alpha);
}

// The root's bug icon bound to the unit type, none when no frame of the set names it.
const SPW_B2DFRAME* BugIcon(const VNFE_SCREEN* screen, int32_t type) {
  const VNFE_ROOT_DATA* root = screen->pRoot;
  const SPW_B2DSET* set = root && root->pScreen ? root->pScreen->ppSets[VNFE_SET_BUGICON] : nullptr;
  // Entry i of the root's type list names frame i of the bug icon set; a negative type matches
  // none.
  for (int32_t i = 0; set && type >= 0 && i < root->nBugIcons; ++i)
    if (root->anBugIconType[i] == type) return SPW_B2D_GetFrameAt(set, i);
  return nullptr;
}

void DrawBug(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const VNFE_BRIEF_PAGE& p = *screen->hub.pBrief;
  // -1 means the mission presents no bug, so the page stays empty.
  if (p.bug.nBug < 0) return;
  // fValue maps to the alpha byte. For example, 0.5 gives 127.
  const auto alpha = static_cast<uint32_t>(std::clamp(p.bug.fValue, 0.0f, 1.0f) * 255.0f);
  // The text keeps VNFE_TEXT_COLOUR's RGB but takes the fade's alpha.
  const uint32_t colour = (alpha << 24) | (VNFE_TEXT_COLOUR & 0xFFFFFFu);
  const SPW_B2DFRAME* place = Place(screen, kBugIconFrame);
  if (const SPW_B2DFRAME* icon = BugIcon(screen, p.bug.nBug); icon && place)
    SPW_DrawFrameAt(node, icon, screen->fX + static_cast<float>(place->nOffsetX), screen->fY + static_cast<float>(place->nOffsetY),
                    VNFE_TEXT_DEPTH, static_cast<float>(place->nWidth), static_cast<float>(place->nHeight),
                    (alpha << 24) | 0xFFFFFFu);
  char name[64];
  const char* description = BugDescription(p.bug.nBug, name, sizeof name);
  // The name and description are drawn even when no icon is bound to the type.
  vnFESCREEN_TextOnFrame(screen, node, Place(screen, kBugNameFrame), true, vnMAIN_GetTextFont(), name, colour);
  vnFESCREEN_TextInFrame(screen, node, Place(screen, kBugTextFrame), true, description, p.nBugLine, colour);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  vnFESCREEN_DrawPanel(screen, node);
  if (!screen->hub.pBrief) return;
  // The bug page replaces the briefing text and the map entirely.
  if (screen->hub.pBrief->nPage == kBugPage) {
    DrawBug(screen, node);
    return;
  }
  if (screen->hub.pText)
    vnFESCREEN_TextInFrame(screen, node, Place(screen, VNFE_FRAME_BRIEF_TEXT), true,
                           screen->hub.pText->apszSection[VNMISSION_TEXT_BRIEFING], screen->hub.pBrief->nTextLine,
                           VNFE_TEXT_COLOUR);
  DrawMap(screen, node);
}

}  // namespace

void vnBRIEF_ReadMarkers(const SPW_B2DSET* set, VNBRIEF_MARKERS_READ* out) {
  if (!out) return;
  *out = {};
  if (!set) return;
  out->pPicture = SPW_B2D_GetFrame(set, nullptr, 0);
  out->landing = Centre(SPW_B2D_GetFrame(set, nullptr, kLandingId));
  out->retrieval = Centre(SPW_B2D_GetFrame(set, nullptr, kRetrievalId));
  for (int32_t k = 0; k < 2; ++k) {
    int32_t dropped = 0;
    // Passing the previous frame steps to the next frame of the same id until none is left.
    for (const SPW_B2DFRAME* f = SPW_B2D_GetFrame(set, nullptr, kFirstPlaceId + k); f;
         f = SPW_B2D_GetFrame(set, f, kFirstPlaceId + k)) {
      // Frames past VNBRIEF_MARKERS are only counted, giving one trace per kind rather than one
      // per frame.
      if (out->anCount[k] == VNBRIEF_MARKERS) {
        ++dropped;
        continue;
      }
      out->aMarkers[k][out->anCount[k]++] = Centre(f);
    }
    if (dropped) PLAT_Trace("BRIEFING: %d markers of kind %d past the first %d dropped\n", dropped, kFirstPlaceId + k, VNBRIEF_MARKERS);
  }
}

uint32_t vnBRIEF_MarkerAlpha(float seconds) {
  // The pulse has a period of pi seconds. At t = 0 it gives 127.5, truncated to 127, and at t =
  // pi/4 it gives 255.
  const float a = 255.0f * (std::sin(2.0f * seconds) + 1.0f) / 2.0f;
  // The clamp keeps float rounding from leaving the 0-255 range before the cast.
  return a <= 0.0f ? 0u : a >= 255.0f ? 255u : static_cast<uint32_t>(a);
}

int32_t vnBRIEF_GetBugDescription(int32_t type, char* name, int32_t nameSize, const char** description) {
  // The outputs are cleared first, so every failure leaves an empty name and a null description.
  if (description) *description = nullptr;
  if (name && nameSize > 0) name[0] = '\0';
  const char* text = vnLOCALE_GetString(kTypeNames, type);
  // An empty or missing locale string returns 0 without a trace.
  if (!text || !*text) return 0;
  const char* colon = std::strchr(text, ':');
  if (!colon) {
    PLAT_Trace("Bug [%d] doesn't have a valid description string [%s]\n", type, text);
    return 0;
  }
  const auto length = static_cast<int32_t>(colon - text);
  // snprintf may cut the name to nameSize - 1 characters, but the returned length is still the
  // full text before the ':'. For example, "Abcd:text" returns 4.
  if (name && nameSize > 0) std::snprintf(name, static_cast<size_t>(nameSize), "%.*s", length, text);
  if (description) *description = colon + 1;
  return length;
}

int32_t vnBRIEF_ShowsBugs(const VNFE_SCREEN* briefing) {
  // The kind is checked first so that hub.pBrief is read only on the briefing screen.
  return briefing && briefing->pKind == &VNFE_BRIEFING_KIND && briefing->hub.pBrief &&
         briefing->hub.pBrief->nPage == kBugPage;
}

const VNBRIEF_BUGFADE* vnBRIEF_BugFade(const VNFE_SCREEN* briefing) {
  return briefing && briefing->pKind == &VNFE_BRIEFING_KIND && briefing->hub.pBrief ? &briefing->hub.pBrief->bug : nullptr;
}

void vnBRIEF_FirstBug(VNBRIEF_BUGFADE* fade, const VNMISSION_INTERFACE* table) {
  if (!fade) return;
  *fade = VNBRIEF_BUGFADE{};
  // nBug and nNext start equal, so no fade runs. When no bug is presented both are -1.
  fade->nBug = fade->nNext = vnFRONTEND_NextBugRow(table, -1);
}

void vnBRIEF_StepBug(VNBRIEF_BUGFADE* fade, const VNMISSION_INTERFACE* table, int32_t direction) {
  if (!fade) return;
  const int32_t next = direction > 0 ? vnFRONTEND_NextBugRow(table, fade->nBug) : vnFRONTEND_PrevBugRow(table, fade->nBug);
  // With no bug in that direction, nothing changes and no fade starts.
  if (next < 0) return;
  fade->nNext = next;
  // A negative speed fades the shown bug out; nBug stays until the value drops below zero.
  fade->fSpeed = -VNBRIEF_FADE_SPEED;
}

void vnBRIEF_AdvanceFade(VNBRIEF_BUGFADE* fade, float seconds) {
  if (!fade) return;
  fade->fValue += fade->fSpeed * seconds;
  // The swap comes only once the value is below zero. At speed -3 with 0.2-second frames the value
  // goes 1, 0.4, -0.2, and then the next bug shows at 1 with the fade stopped.
  if (fade->fValue >= 0.0f) return;
  fade->nBug = fade->nNext;
  fade->fValue = 1.0f;
  fade->fSpeed = 0.0f;
}

// Binds Open, Frame, Control, Draw and Close to the briefing screen. Its address is what
// vnBRIEF_ShowsBugs and vnBRIEF_BugFade compare a screen's kind against.
const VNFE_SCREEN_KIND VNFE_BRIEFING_KIND = {
    VNTT_FE_BRIEFING, VNFE_SET_MISSIONBRIEF, VNFE_PLACE::kTopLeft, Open, Frame, Control, nullptr,
    nullptr, nullptr, Draw, Close, nullptr, nullptr};
