// The training screen: four courses and back. The course under the pointer shows its icon
// lit; the screen ends with the id of the control chosen, which the root maps to a course.
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "frontend/screens.h"
#include "shell/locale.h"
#include "shell/state.h"

namespace {

constexpr uint32_t kLit = 0xFFFFFFFFu;
constexpr uint32_t kUnlit = 0xFF808080u;
constexpr char kTitle[] = "Training";
constexpr char kSubtitle[] = "Choose a course";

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
  vnFESCREEN_TextOnFrame(screen, node,
                         vnFESCREEN_Frame(screen, VNFE_SET_TRAININGSELECT, VNFE_FRAME_COURSE_NAME0 + 2 * course),
                         true, vnMAIN_GetTextFont(), vnLOCALE_GetLine(VNFE_LINE_COURSE0 + course),
                         VNFE_TEXT_COLOUR);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  vnFESCREEN_DrawBack(screen, node, kTitle);
  vnFESCREEN_DrawPanel(screen, node);
  vnFESCREEN_TextOnFrame(screen, node,
                         vnFESCREEN_Frame(screen, VNFE_SET_TRAININGSELECT, VNFE_FRAME_TRAINING_TITLE),
                         true, vnMAIN_GetTextFont(), kSubtitle,
                         VNFE_TEXT_COLOUR);
  for (int32_t course = 0; course < VNFE_TRAINING_COURSES; ++course) DrawCourse(screen, node, course);
}

void Open(VNFE_SCREEN*, SGE_PARAM) {}

}  // namespace

int32_t vnFETRAINING_HighlightedCourse(const VNFE_SCREEN* screen) {
  const int32_t course = screen ? screen->nHighlighted - VNFE_TRAINING_COURSE0 : -1;
  return course >= 0 && course < VNFE_TRAINING_COURSES ? course : -1;
}

const VNFE_SCREEN_KIND VNFE_TRAINING_KIND = {
    VNTT_FE_TRAINING, VNFE_SET_TRAININGSELECT, VNFE_PLACE::kCentre, Open, nullptr, Control, nullptr,
    nullptr, nullptr, Draw, Close, nullptr, nullptr};
