// The briefing page: the mission's briefing text beside its tactical map, whose landing,
// retrieval and other markers pulse while the page shows.
#include "frontend/briefing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/font/font.h"
#include "engine/quad/quad.h"
#include "frontend/missiontext.h"
#include "frontend/screens.h"
#include "interface/tactmap/maptask.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/mission/missiondef.h"

namespace {

constexpr int32_t kTypeNames = 0;
constexpr char kMapSetFormat[] = "tacmap_%s";
constexpr char kIconSet[] = "tacmap_icons";
constexpr int32_t kLandingId = 1, kRetrievalId = 2, kFirstPlaceId = 3;

VNBRIEF_POINT Centre(const SPW_B2DFRAME* f) {
  if (!f) return {};
  return {f->nOffsetX + f->nWidth / 2, f->nOffsetY + f->nHeight / 2};
}

}  // namespace

// What the page keeps while it shows.
struct VNFE_BRIEF_PAGE {
  SPW_B2DFILE* pMaps;
  VNBRIEF_MARKERS_READ markers;
  const SPW_B2DFRAME* apIcons[VNBRIEF_MARKER_KINDS];
};

namespace {

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  const VNPLATOON* platoon = screen->pRoot ? screen->pRoot->pPlatoon : nullptr;
  screen->hub.pDef = platoon ? vnMISSCONT_FindMissionDef(platoon->szCurrentLevel) : nullptr;
  screen->hub.pText = vnMISSIONTEXT_Load(screen->hub.pDef ? screen->hub.pDef->pszName : "");
  screen->hub.pBrief = new (std::nothrow) VNFE_BRIEF_PAGE{};
  if (!screen->hub.pBrief) return;
  VNFE_BRIEF_PAGE& page = *screen->hub.pBrief;
  page.pMaps = SPW_B2D_Load(vntactmap::kPictureFile, vnMAIN_GetDisplay());
  char name[sizeof "tacmap_" + VNPLATOON_LEVEL_NAME_SIZE] = {};
  std::snprintf(name, sizeof name, kMapSetFormat, platoon ? platoon->szCurrentLevel : "");
  vnBRIEF_ReadMarkers(page.pMaps ? SPW_B2D_FindSet(page.pMaps, name) : nullptr, &page.markers);
  const SPW_B2DSET* icons = page.pMaps ? SPW_B2D_FindSet(page.pMaps, kIconSet) : nullptr;
  for (int32_t k = 0; icons && k < VNBRIEF_MARKER_KINDS; ++k) page.apIcons[k] = SPW_B2D_GetFrame(icons, nullptr, k + 1);
}

int32_t Control(VNFE_SCREEN*, int32_t) { return -1; }

void Close(VNFE_SCREEN* screen, int32_t) {
  vnMISSIONTEXT_Free(screen->hub.pText);
  screen->hub.pText = nullptr;
  if (screen->hub.pBrief && screen->hub.pBrief->pMaps) SPW_B2D_Free(screen->hub.pBrief->pMaps);
  delete screen->hub.pBrief;
  screen->hub.pBrief = nullptr;
}

void DrawMarker(const VNFE_BRIEF_PAGE& page, SPW_DISPLAYNODE* node, float x, float y, const VNBRIEF_POINT& at, int32_t kind, uint32_t alpha) {
  const SPW_B2DFRAME* icon = page.apIcons[kind - 1];
  if (!icon || at.x < 0) return;
  SPW_DrawFrame(node, icon, x + static_cast<float>(at.x - icon->nWidth / 2),
                        y + static_cast<float>(at.y - icon->nHeight / 2), VNFE_TEXT_DEPTH, (alpha << 24) | 0xFFFFFFu);
}

void DrawMap(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const SPW_B2DFRAME* place = vnFESCREEN_Frame(screen, VNFE_SET_MISSIONBRIEF, VNFE_FRAME_BRIEF_MAP);
  if (!place || !screen->hub.pBrief || !screen->hub.pBrief->markers.pPicture) return;
  const VNFE_BRIEF_PAGE& page = *screen->hub.pBrief;
  const VNBRIEF_MARKERS_READ& m = page.markers;
  const float x = screen->fX + static_cast<float>(place->nOffsetX);
  const float y = screen->fY + static_cast<float>(place->nOffsetY);
  SPW_DrawFrame(node, m.pPicture, x, y, VNFE_PANEL_DEPTH - 0.1f, 0xFFFFFFFFu);
  const uint32_t alpha = vnBRIEF_MarkerAlpha(screen->fElapsed);
  DrawMarker(page, node, x, y, m.landing, kLandingId, alpha);
  DrawMarker(page, node, x, y, m.retrieval, kRetrievalId, alpha);
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t i = 0; i < m.anCount[k]; ++i) DrawMarker(page, node, x, y, m.aMarkers[k][i], kFirstPlaceId + k, alpha);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  vnFESCREEN_DrawPanel(screen, node);
  const SPW_B2DFRAME* box = vnFESCREEN_Frame(screen, VNFE_SET_MISSIONBRIEF, VNFE_FRAME_BRIEF_TEXT);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (box && font && screen->hub.pText)
    SPW_DrawTextBox(node, font, screen->hub.pText->apszSection[VNMISSION_TEXT_BRIEFING], box->nWidth, box->nHeight,
                    screen->fX + static_cast<float>(box->nOffsetX), screen->fY + static_cast<float>(box->nOffsetY),
                    VNFE_TEXT_DEPTH, VNFE_TEXT_COLOUR);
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
    for (const SPW_B2DFRAME* f = SPW_B2D_GetFrame(set, nullptr, kFirstPlaceId + k); f;
         f = SPW_B2D_GetFrame(set, f, kFirstPlaceId + k)) {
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
  const float a = 255.0f * (std::sin(2.0f * seconds) + 1.0f) / 2.0f;
  return a <= 0.0f ? 0u : a >= 255.0f ? 255u : static_cast<uint32_t>(a);
}

int32_t vnBRIEF_GetBugDescription(int32_t type, char* name, int32_t nameSize, const char** description) {
  if (description) *description = nullptr;
  if (name && nameSize > 0) name[0] = '\0';
  const char* text = vnLOCALE_GetString(kTypeNames, type);
  if (!text || !*text) return 0;
  const char* colon = std::strchr(text, ':');
  if (!colon) {
    PLAT_Trace("Bug [%d] doesn't have a valid description string [%s]\n", type, text);
    return 0;
  }
  const auto length = static_cast<int32_t>(colon - text);
  if (name && nameSize > 0) std::snprintf(name, static_cast<size_t>(nameSize), "%.*s", length, text);
  if (description) *description = colon + 1;
  return length;
}

const VNFE_SCREEN_KIND VNFE_BRIEFING_KIND = {
    VNTT_FE_BRIEFING, VNFE_SET_MISSIONBRIEF, VNFE_PLACE::kTopLeft, Open, nullptr, Control, nullptr,
    nullptr, nullptr, Draw, Close, nullptr, nullptr};
