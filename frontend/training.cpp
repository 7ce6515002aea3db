// The training screen: four courses and back. The course under the pointer shows its icon
// lit; the screen ends with the id of the control chosen, which the root maps to a course. After
// a won course its second title line says the course was passed.
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "frontend/screens.h"
#include "shell/locale.h"
#include "shell/state.h"

namespace {

constexpr uint32_t kLit = 0xFFFFFFFFu;
constexpr uint32_t kUnlit = 0xFF808080u;

int32_t Control(VNFE_SCREEN*, int32_t id) {
  return id >= VNFE_TRAINING_BACK && id < VNFE_TRAINING_COURSE0 + VNFE_TRAINING_COURSES ? id : -1;
}

void Close(VNFE_SCREEN*, int32_t) {}

void DrawCourse(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node, int32_t course) {
  const SPW_B2DFRAME* place =
      vnFESCREEN_Frame(screen, VNFE_SET_TRAININGSELECT, VNFE_FRAME_COURSE_ICON0 + 2 * course);
  const SPW_B2DFRAME* icon = vnFESCREEN_Frame(screen, VNFE_SET_TRAININGICONS, course + 1);
  if (place && icon)
    SPW_DrawFrame(node, icon, screen->fX + static_cast<float>(place->nOffsetX),
                  screen->fY + static_cast<float>(place->nOffsetY), VNFE_TEXT_DEPTH,
                  vnFETRAINING_HighlightedCourse(screen) == course ? kLit : kUnlit);
  // The name is centred on its frame, over the course's button: at the button's own depth, before
  // its look (which lies a step behind); at the text's usual depth the look hid it.
  const SPW_B2DFRAME* frame =
      vnFESCREEN_Frame(screen, VNFE_SET_TRAININGSELECT, VNFE_FRAME_COURSE_NAME0 + 2 * course);
  const GUI_CONTROL* button = vnFESCREEN_Control(screen, VNFE_TRAINING_COURSE0 + course);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!frame || !font) return;
  const float x = screen->fX + static_cast<float>(frame->nOffsetX) + static_cast<float>(frame->nWidth) / 2;
  const float y = screen->fY + static_cast<float>(frame->nOffsetY) +
                  (static_cast<float>(frame->nHeight) - static_cast<float>(font->nHeight)) / 2;
  SPW_DrawTextCentredShadowed(node, font, vnLOCALE_GetLine(VNFE_LINE_COURSE0 + course), x, y,
                              button ? button->fDepth : VNFE_TEXT_DEPTH, VNFE_TEXT_COLOUR);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  vnFESCREEN_DrawBack(screen, node, vnLOCALE_GetLine(VNFE_LINE_TRAINING_TITLE));
  vnFESCREEN_DrawPanel(screen, node);
  vnFESCREEN_TextOnFrame(screen, node,
                         vnFESCREEN_Frame(screen, VNFE_SET_TRAININGSELECT, VNFE_FRAME_TRAINING_TITLE),
                         true, vnMAIN_GetTextFont(), vnFETRAINING_Subtitle(screen),
                         VNFE_TEXT_COLOUR);
  for (int32_t course = 0; course < VNFE_TRAINING_COURSES; ++course) DrawCourse(screen, node, course);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM p2) { screen->nMode = p2 == VNFE_TRAINING_AFTER_WIN; }

}  // namespace

int32_t vnFETRAINING_HighlightedCourse(const VNFE_SCREEN* screen) {
  const int32_t course = screen ? screen->nHighlighted - VNFE_TRAINING_COURSE0 : -1;
  return course >= 0 && course < VNFE_TRAINING_COURSES ? course : -1;
}

const char* vnFETRAINING_Subtitle(const VNFE_SCREEN* screen) {
  return vnLOCALE_GetLine(screen && screen->nMode ? VNFE_LINE_TRAINING_PASSED : VNFE_LINE_TRAINING_CHOOSE);
}

const VNFE_SCREEN_KIND VNFE_TRAINING_KIND = {
    VNTT_FE_TRAINING, VNFE_SET_TRAININGSELECT, VNFE_PLACE::kCentre, Open, nullptr, Control, nullptr,
    nullptr, nullptr, Draw, Close, nullptr, nullptr};
