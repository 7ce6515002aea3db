// The in-game settings panel: resume, quit or restart the mission, and the three volumes, each
// change saved with the options at once and heard at once.
#include <string>

#include "engine/gui/gui.h"
#include "frontend/ingame_internal.h"
#include "frontend/options.h"
#include "missions/control/controller/gamescreen.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/options.h"

namespace {

constexpr float kVolumeStep = 0.1f;
constexpr int32_t kVolumes = 3;

// A volume of the options record with its buttons and its label's locale line.
struct Volume {
  float VNOPTIONS::*field;
  int32_t nDown, nUp;
  int32_t nLabel;
};
constexpr Volume kVolumeRows[kVolumes] = {
    {&VNOPTIONS::fSfxVolume, VNGAMESCREEN_SFX_DOWN, VNGAMESCREEN_SFX_UP, VNINGAME_LINE_VOLUME0},
    {&VNOPTIONS::fMusicVolume, VNGAMESCREEN_MUSIC_DOWN, VNGAMESCREEN_MUSIC_UP, VNINGAME_LINE_VOLUME0 + 1},
    {&VNOPTIONS::fDialogueVolume, VNGAMESCREEN_DIALOGUE_DOWN, VNGAMESCREEN_DIALOGUE_UP,
     VNINGAME_LINE_VOLUME0 + 2},
};

// The labels of the panel's three buttons, on their frames.
constexpr struct {
  int32_t frame, line;
} kLabels[] = {{VNGAMESCREEN_FRAME_RESUME_LABEL, VNINGAME_LINE_RESUME},
               {VNGAMESCREEN_FRAME_RESTART_LABEL, VNINGAME_LINE_RESTART},
               {VNGAMESCREEN_FRAME_QUIT_LABEL, VNINGAME_LINE_QUIT}};

void ShowVolume(VNINGAME_PANEL* panel, const Volume& v) {
  vnFEOPTIONS_ClampVolume(&(vnOPTIONS_Get()->*v.field), vnINGAME_Button(panel, v.nDown),
                          vnINGAME_Button(panel, v.nUp));
}

void Open(VNINGAME_PANEL* panel, SGE_PARAM) {
  for (const Volume& v : kVolumeRows) ShowVolume(panel, v);
  // The log says what the buttons read: a label the locale lacks would leave a button blank.
  std::string labels;
  for (const auto& l : kLabels)
    labels += (labels.empty() ? "\"" : "\", \"") + std::string(vnLOCALE_GetLine(l.line));
  PLAT_Trace("INGAME: the settings panel's buttons read %s\"\n", labels.c_str());
}

// The player's volumes are his: on disk as soon as he changes them.
void ChangeVolume(VNINGAME_PANEL* panel, const Volume& v, float by) {
  VNOPTIONS* options = vnOPTIONS_Get();
  options->*v.field += by;
  ShowVolume(panel, v);
  if (vnOPTIONS_Save(options) != 1) PLAT_Trace("INGAME: the volumes were not saved\n");
  vnOPTIONS_ApplySound(options);
}

int32_t Button(VNINGAME_PANEL* panel, int32_t id) {
  switch (id) {
    case VNGAMESCREEN_RESUME:
    case VNGAMESCREEN_QUIT:
    case VNGAMESCREEN_RESTART:
      return id;
    default:
      break;
  }
  for (const Volume& v : kVolumeRows) {
    if (id == v.nDown) ChangeVolume(panel, v, -kVolumeStep);
    if (id == v.nUp) ChangeVolume(panel, v, kVolumeStep);
  }
  return -1;
}

void Draw(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node, const SPW_B2DSET* set) {
  for (const auto& l : kLabels)
    vnINGAME_TextOnFrame(panel, node, vnINGAME_Frame(set, l.frame), vnLOCALE_GetLine(l.line),
                         VNINGAME_TEXT_COLOUR, true);
  const VNOPTIONS* options = vnOPTIONS_Get();
  for (int32_t i = 0; i < kVolumes; ++i) {
    const Volume& v = kVolumeRows[i];
    const int32_t frame = VNGAMESCREEN_FRAME_SFX_LABEL + 2 * i;
    char value[8];
    vnFEOPTIONS_VolumeText(options->*v.field, value, sizeof value);
    vnINGAME_TextOnFrame(panel, node, vnINGAME_Frame(set, frame), vnLOCALE_GetLine(v.nLabel),
                         VNINGAME_TEXT_COLOUR, false);
    vnINGAME_TextOnFrame(panel, node, vnINGAME_Frame(set, frame + 1), value, VNINGAME_TEXT_COLOUR, false);
  }
}

int32_t WithoutButtons(const VNINGAME_PANEL*) { return -1; }

}  // namespace

const VNINGAME_KIND VNINGAME_SETTINGS_KIND = {
    VNTT_SETTINGS_PANEL, VNGAMESCREEN_SET_SETTINGS, VNINGAME_SETTINGS_FADE_SECONDS,
    VNINGAME_SETTINGS_RESUME, true, Open, Button, WithoutButtons, Draw};
