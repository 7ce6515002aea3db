// The new-platoon screen: the lieutenant's name and face, the platoon's name and insignia, handed
// to the root, which builds and saves the platoon.
#include <cstdio>
#include <cstring>

#include "engine/font/font.h"
#include "engine/quad/quad.h"
#include "frontend/screens.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/platoon/commonicons.h"

namespace {

constexpr int32_t kInsignias = 9;  // 0-8
// Faces step around profiles 2 to 19 only.
constexpr int32_t kFirstFace = 2, kLastFace = 19;
constexpr int32_t kDefaultProfile = 2;
constexpr char kDefaultLt[] = "Darro";
constexpr char kDefaultPlatoon[] = "Ironjacks";
constexpr int32_t kPlatoonNameLength = 14;
constexpr int32_t kLtNameLength = 16;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Wraps the insignia around: 9 becomes 0 and -1 becomes 8. It then replaces the platoon name with
// that insignia's name, both in the request and in the field, so a typed platoon name is lost when
// the insignia is stepped.
void ApplyInsignia(VNFE_SCREEN* screen) {
  VNFE_NEWPLATOON_REQUEST& r = screen->request;
  if (r.nInsignia > kInsignias - 1) r.nInsignia = 0;
  if (r.nInsignia < 0) r.nInsignia = kInsignias - 1;
  std::snprintf(r.szPlatoonName, sizeof r.szPlatoonName, "%s", vnPLATMAN_GetInsigniaName(r.nInsignia));
  vnFESCREEN_SetFieldText(screen->pPlatoonField, r.szPlatoonName);
}

// Copies whatever is typed into the request; a field that was never made, or was removed, is
// skipped.
void ReadFields(VNFE_SCREEN* screen) {
  VNFE_NEWPLATOON_REQUEST& r = screen->request;
  if (screen->pPlatoonField) vnFESCREEN_ReadField(screen->pPlatoonField, r.szPlatoonName, sizeof r.szPlatoonName);
  if (screen->pLtField) vnFESCREEN_ReadField(screen->pLtField, r.szLtName, sizeof r.szLtName);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  VNFE_NEWPLATOON_REQUEST& r = screen->request;
  r.nInsignia = 0;
  const VNSOLDIER_PROFILE* profile = vnPLATMAN_GetProfile(kDefaultProfile);
  // Keeps the profile's own index when it exists, and 2 otherwise.
  r.nProfile = profile ? profile->nIndex : kDefaultProfile;
  std::snprintf(r.szLtName, sizeof r.szLtName, "%s", kDefaultLt);
  std::snprintf(r.szPlatoonName, sizeof r.szPlatoonName, "%s", kDefaultPlatoon);
  ApplyInsignia(screen);
}

void Fields(VNFE_SCREEN* screen) {
  const VNFE_NEWPLATOON_REQUEST& r = screen->request;
  // Both fields start with the request's texts, so they show the defaults set by Open.
  screen->pPlatoonField = vnFESCREEN_AddField(screen, VNFE_NEWPLATOON_PLATOON_FIELD, VNFE_FRAME_PLATOON_FIELD,
                                              kPlatoonNameLength, r.szPlatoonName);
  screen->pLtField = vnFESCREEN_AddField(screen, VNFE_NEWPLATOON_LT_FIELD, VNFE_FRAME_LT_FIELD,
                                         kLtNameLength, r.szLtName);
}

void Frame(VNFE_SCREEN* screen) {
  // Read on every frame, so Accept turns on and off as either name becomes empty or filled.
  ReadFields(screen);
  const VNFE_NEWPLATOON_REQUEST& r = screen->request;
  GUI_SetActive(vnFESCREEN_Control(screen, VNFE_NEWPLATOON_ACCEPT), r.szLtName[0] && r.szPlatoonName[0] ? 1 : 0);
}

// Returns -1 to keep the screen up, 1 to accept and 0 to cancel.
int32_t Control(VNFE_SCREEN* screen, int32_t id) {
  VNFE_NEWPLATOON_REQUEST& r = screen->request;
  switch (id) {
    case VNFE_NEWPLATOON_PREV_INSIGNIA:
    case VNFE_NEWPLATOON_NEXT_INSIGNIA:
      r.nInsignia += id == VNFE_NEWPLATOON_NEXT_INSIGNIA ? 1 : -1;
      ApplyInsignia(screen);
      return -1;
    case VNFE_NEWPLATOON_PREV_FACE:
      // Wraps around: 2 steps back to 19 and 19 steps on to 2. An index outside that range falls
      // into it, for example 25 steps back to 19.
      r.nProfile = r.nProfile <= kFirstFace ? kLastFace : r.nProfile - 1;
      return -1;
    case VNFE_NEWPLATOON_NEXT_FACE:
      r.nProfile = r.nProfile >= kLastFace ? kFirstFace : r.nProfile + 1;
      return -1;
    case VNFE_NEWPLATOON_ACCEPT:
      // Read again so the check sees the texts as they are at the press, not as of the last frame.
      ReadFields(screen);
      if (!r.szLtName[0] || !r.szPlatoonName[0]) return -1;
      // The root gets a copy of the whole request: names, insignia and profile.
      if (screen->pRoot) screen->pRoot->request = r;
      return 1;
    case VNFE_NEWPLATOON_CANCEL:
      return 0;
    default:
      return -1;
  }
}

void Close(VNFE_SCREEN* screen, int32_t) {
  // The controls are removed from the list and the pointers nulled, so a later ReadFields skips
  // them.
  for (GUI_CONTROL** field : {&screen->pPlatoonField, &screen->pLtField})
    if (*field) GUI_RemoveControl(screen->pControls, *field);
  screen->pPlatoonField = screen->pLtField = nullptr;
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  char title[160];
  vnFESCREEN_FormatName(title, sizeof title, vnLOCALE_GetLine(VNFE_LINE_NEW_PLATOON_TITLE),
                        screen->request.szLtName);
  vnFESCREEN_DrawBack(screen, node, title);
  vnFESCREEN_DrawPanel(screen, node);
  const VNCOMMON_ICONS* icons = screen->pRoot ? screen->pRoot->pIcons : nullptr;
  // Each picture sits at its frame's offset from the screen's position.
  const float cx = screen->fX, cy = screen->fY;
  if (const SPW_B2DFRAME* at = vnFESCREEN_Frame(screen, VNFE_SET_NEWPLATOON, VNFE_FRAME_INSIGNIA))
    if (const SPW_B2DFRAME* icon = vnCommonIcons_GetInsigniaIcon(icons, screen->request.nInsignia))
      SPW_DrawFrame(node, icon, cx + static_cast<float>(at->nOffsetX), cy + static_cast<float>(at->nOffsetY),
                    VNFE_TEXT_DEPTH, kWhite);
  if (const SPW_B2DFRAME* at = vnFESCREEN_Frame(screen, VNFE_SET_NEWPLATOON, VNFE_FRAME_PORTRAIT))
    if (const SPW_B2DFRAME* face = vnCommonIcons_GetPortraitIcon(
            icons, vnMAIN_GetDisplay(), vnPLATMAN_GetProfile(screen->request.nProfile), 0))
      SPW_DrawFrame(node, face, cx + static_cast<float>(at->nOffsetX), cy + static_cast<float>(at->nOffsetY),
                    VNFE_TEXT_DEPTH, kWhite);
  // Four labels, each on frame VNFE_FRAME_LABELS[i] with locale line LABEL0 + i.
  for (int32_t i = 0; i < 4; ++i)
    vnFESCREEN_TextOnFrame(screen, node, vnFESCREEN_Frame(screen, VNFE_SET_NEWPLATOON, VNFE_FRAME_LABELS[i]),
                           true, vnMAIN_GetFont(VNFE_LABEL_FONT),
                           vnLOCALE_GetLine(VNFE_LINE_NEW_PLATOON_LABEL0 + i), VNFE_LABEL_COLOUR);
}

}  // namespace

const VNFE_SCREEN_KIND VNFE_NEWPLATOON_KIND = {
    VNTT_FE_NEWPLATOON, VNFE_SET_NEWPLATOON, VNFE_PLACE::kCentre, Open, Frame, Control, nullptr,
    nullptr, Fields, Draw, Close, nullptr, nullptr};
