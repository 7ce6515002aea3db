// The options screen: the edited copy of the options record and display mode, the mode list
// paged eleven at a time, each control active only where it can change something, and the
// copy stored and the mode handed to the driver when the screen ends.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/program.h"
#include "frontend/screens.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"

namespace {

constexpr int32_t kSet = VNFE_SET_OPTIONS;
// The smallest listed mode, the fallback mode, and the size the front end is remade at after a
// depth change.
constexpr int32_t kMinWidth = 640, kMinHeight = 480;
constexpr int32_t kTrueColour = 32, kHighColour = 16;
// GetDisplayMode fills five words; only the first three are read, as width, height and bits.
constexpr int32_t kModeWords = 5;
// Colour of the listed mode that equals the edited width and height.
constexpr uint32_t kEditedColour = 0xFFFF0000u;
constexpr float kVolumeStep = 0.1f;
constexpr int32_t kDialogueSound = 60;
constexpr int32_t kHardwareSoundOn = 1;
// Part of every mask passed to SPPD_Modify.
constexpr uint32_t kModifyStore = SPPD_MODIFY_NO_RECREATE;
constexpr uint32_t kModifyResolution = SPPD_MODIFY_WIDTH | SPPD_MODIFY_HEIGHT;
constexpr uint32_t kModifyFrontEnd = kModifyResolution | SPPD_MODIFY_RESTORE_PREFS;
constexpr char kModifyFailed[] = "Unable to reinitialise the driver!\n";

// A setting stepped by a pair of buttons: its field of the record, its controls, its label's and
// value's frames.
template <class T>
struct Stepped {
  T VNOPTIONS::*field;
  int32_t nMinus, nPlus;
  // The value is drawn on the frame after the label, nLabel + 1.
  int32_t nLabel;
  int32_t nLabelLine;
};
using Quality = Stepped<int32_t>;  // three levels
using Volume = Stepped<float>;
// Ordered as the level names in the log; each label frame is followed by its value frame.
constexpr Quality kQualities[] = {
    {&VNOPTIONS::dwTextureDetail, VNFE_OPTIONS_TEXTURE_DETAIL_DOWN, VNFE_OPTIONS_TEXTURE_DETAIL_UP,
     21, VNFE_LINE_OPTIONS_QUALITY0},
    {&VNOPTIONS::dwTerrainLOD, VNFE_OPTIONS_TERRAIN_LOD_DOWN, VNFE_OPTIONS_TERRAIN_LOD_UP,
     27, VNFE_LINE_OPTIONS_QUALITY0 + 1},
    {&VNOPTIONS::dwEffectsDetail, VNFE_OPTIONS_EFFECTS_DOWN, VNFE_OPTIONS_EFFECTS_UP,
     29, VNFE_LINE_OPTIONS_QUALITY0 + 2},
    {&VNOPTIONS::dwTerrainNoise, VNFE_OPTIONS_NOISE_DOWN, VNFE_OPTIONS_NOISE_UP, 31, VNFE_LINE_OPTIONS_QUALITY0 + 3},
    {&VNOPTIONS::dwSoundQuality, VNFE_OPTIONS_SOUND_QUALITY_DOWN, VNFE_OPTIONS_SOUND_QUALITY_UP,
     43, VNFE_LINE_OPTIONS_QUALITY0 + 4},
};
constexpr Volume kVolumes[] = {
    {&VNOPTIONS::fSfxVolume, VNFE_OPTIONS_SFX_DOWN, VNFE_OPTIONS_SFX_UP, 45, VNFE_LINE_OPTIONS_VOLUME0},
    {&VNOPTIONS::fMusicVolume, VNFE_OPTIONS_MUSIC_DOWN, VNFE_OPTIONS_MUSIC_UP, 47, VNFE_LINE_OPTIONS_VOLUME0 + 1},
    {&VNOPTIONS::fDialogueVolume, VNFE_OPTIONS_DIALOGUE_DOWN, VNFE_OPTIONS_DIALOGUE_UP,
     49, VNFE_LINE_OPTIONS_VOLUME0 + 2},
};
// As in the tables, each value is drawn one frame after its label.
constexpr int32_t kColourDepthLabel = 23, kTextureDepthLabel = 25, kHardwareSoundLabel = 41;

SPPD_DRIVERTABLE* Driver() { return vnMAIN_GetDriver(); }

GUI_CONTROL* Control(const VNFE_SCREEN* screen, int32_t id) { return vnFESCREEN_Control(screen, id); }

// The driver's mode at the index, false past the last one.
bool ModeAt(int32_t index, int32_t flag, int32_t out[kModeWords]) {
  SPPD_DRIVERTABLE* drv = Driver();
  return drv && drv->SPPD_GetDisplayMode &&
         drv->SPPD_GetDisplayMode(vnMAIN_GetDisplay(), index, out, flag) != nullptr;
}

// Pages by counting only suitable modes, which are at least 640 x 480 and have the edited colour
// depth. The driver is not asked for more once the nOffset + VNFE_OPTIONS_LISTED-th suitable mode
// is found. With an offset of 11 and eleven rows, suitable modes 0 to 10 are skipped and 11 to 21
// are listed. Every row is switched off first, so rows past nListed stay inactive.
void ListModes(VNFE_SCREEN* screen) {
  VNFE_OPTIONS_EDIT& e = screen->options;
  for (int32_t i = 0; i < VNFE_OPTIONS_LISTED; ++i) GUI_SetActive(Control(screen, VNFE_OPTIONS_MODE0 + i), 0);
  e.nListed = 0;
  int32_t suitable = 0;
  int32_t mode[kModeWords] = {};
  for (int32_t index = 0; suitable < e.nOffset + VNFE_OPTIONS_LISTED && ModeAt(index, 0, mode); ++index) {
    if (mode[0] < kMinWidth || mode[1] < kMinHeight || mode[2] != e.mode.BPP) continue;
    if (suitable++ < e.nOffset) continue;
    e.anListed[e.nListed][0] = mode[0];
    e.anListed[e.nListed][1] = mode[1];
    GUI_SetActive(Control(screen, VNFE_OPTIONS_MODE0 + e.nListed), 1);
    ++e.nListed;
  }
  GUI_SetActive(Control(screen, VNFE_OPTIONS_MODES_UP), e.nOffset > 0 ? 1 : 0);
  // A full list may have more below it.
  GUI_SetActive(Control(screen, VNFE_OPTIONS_MODES_DOWN), e.nListed == VNFE_OPTIONS_LISTED ? 1 : 0);
}

// Of a pair of choices the one not chosen is offered, when the driver has the other at all.
void OfferOther(VNFE_SCREEN* screen, int32_t chosen, int32_t id16, int32_t id32, int32_t available) {
  GUI_SetActive(Control(screen, id16), 0);
  GUI_SetActive(Control(screen, id32), 0);
  // A chosen 16 offers the 32-bit button; any other value, 32 included, offers the 16-bit one.
  if (available) GUI_SetActive(Control(screen, chosen == kHighColour ? id32 : id16), 1);
}

// Clamps each level into 0 to VN_OPTIONS_MAX_LEVEL, which pulls back any step that ChangeQuality
// took past an end, and sets the buttons so that only moves inside that range are offered.
void RefreshQualities(VNFE_SCREEN* screen) {
  VNOPTIONS& o = screen->options.edited;
  for (const Quality& q : kQualities) {
    int32_t& v = o.*q.field;
    if (v < 0) v = 0;
    if (v > VN_OPTIONS_MAX_LEVEL) v = VN_OPTIONS_MAX_LEVEL;
    GUI_SetActive(Control(screen, q.nMinus), v > 0 ? 1 : 0);
    GUI_SetActive(Control(screen, q.nPlus), v < VN_OPTIONS_MAX_LEVEL ? 1 : 0);
  }
  // The log says what the rows show: a name the locale lacks would leave a row blank.
  std::string names;
  for (const Quality& q : kQualities)
    names += (names.empty() ? "" : ", ") + std::string(vnFEOPTIONS_QualityName(o.*q.field));
  PLAT_Trace("FEOPTIONS: qualities %s\n", names.c_str());
  // Only the button for the sound mode not chosen is active: hardware sound on makes the software
  // button active.
  GUI_SetActive(Control(screen, VNFE_OPTIONS_SOFTWARE_SOUND), o.dwHardwareSound == kHardwareSoundOn ? 1 : 0);
  GUI_SetActive(Control(screen, VNFE_OPTIONS_HARDWARE_SOUND), o.dwHardwareSound == 0 ? 1 : 0);
  for (const Volume& v : kVolumes)
    vnFEOPTIONS_ClampVolume(&(o.*v.field), Control(screen, v.nMinus), Control(screen, v.nPlus));
}

// All edits go to a copy of the stored record and to e.mode; nothing reaches the store or the
// driver until Leave or vnFEOPTIONS_Apply.
void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  VNFE_OPTIONS_EDIT& e = screen->options;
  e = VNFE_OPTIONS_EDIT{};
  e.edited = *vnOPTIONS_Get();
  SPPD_DRIVERTABLE* drv = Driver();
  if (!drv || !drv->SPPD_GetDefaultMode || drv->SPPD_GetDefaultMode(&e.mode) != SPPD_OK) {
    PLAT_Trace("FEOPTIONS: the driver gives no stored mode; 640 x 480 in 16 bits is edited\n");
    e.mode = SPPD_MODE{kMinWidth, kMinHeight, kHighColour, kHighColour, 1};
  }
  vnFEOPTIONS_Refresh(screen);
}

// Steps without a bound and reports whether the id belongs to a quality; RefreshQualities does the
// clamping.
bool ChangeQuality(VNFE_SCREEN* screen, int32_t id) {
  for (const Quality& q : kQualities) {
    if (id == q.nMinus) --(screen->options.edited.*q.field);
    if (id == q.nPlus) ++(screen->options.edited.*q.field);
    if (id == q.nMinus || id == q.nPlus) return true;
  }
  return false;
}

// Adds or takes a tenth without a bound; vnFEOPTIONS_ClampVolume rounds and bounds it on the
// refresh.
bool ChangeVolume(VNFE_SCREEN* screen, int32_t id) {
  for (const Volume& v : kVolumes) {
    if (id == v.nMinus) screen->options.edited.*v.field -= kVolumeStep;
    if (id == v.nPlus) screen->options.edited.*v.field += kVolumeStep;
    if (id == v.nMinus || id == v.nPlus) return true;
  }
  return false;
}

// The flags bResolution, bColourDepth and bTextureDepth tell vnFEOPTIONS_Apply which parts of the
// mode to hand to the driver. Mode rows map as id - VNFE_OPTIONS_MODE0, and only rows below
// nListed count.
bool ChangeDisplay(VNFE_SCREEN* screen, int32_t id) {
  VNFE_OPTIONS_EDIT& e = screen->options;
  const int32_t entry = id - VNFE_OPTIONS_MODE0;
  if (entry >= 0 && entry < e.nListed) {
    e.mode.Width = e.anListed[entry][0];
    e.mode.Height = e.anListed[entry][1];
    e.bResolution = 1;
    return true;
  }
  switch (id) {
    case VNFE_OPTIONS_MODES_UP:
      if (e.nOffset > 0) --e.nOffset;
      return true;
    case VNFE_OPTIONS_MODES_DOWN:
      // No upper bound here: the button is active only when the last list came out full.
      ++e.nOffset;
      return true;
    case VNFE_OPTIONS_TBPP16:
    case VNFE_OPTIONS_TBPP32:
      e.mode.TBPP = id == VNFE_OPTIONS_TBPP16 ? kHighColour : kTrueColour;
      e.bTextureDepth = 1;
      return true;
    case VNFE_OPTIONS_BPP16:
    case VNFE_OPTIONS_BPP32:
      // A new colour depth also changes the list, as ListModes keeps only modes with this depth.
      e.mode.BPP = id == VNFE_OPTIONS_BPP16 ? kHighColour : kTrueColour;
      e.bColourDepth = 1;
      return true;
    case VNFE_OPTIONS_SOFTWARE_SOUND:
    case VNFE_OPTIONS_HARDWARE_SOUND:
      e.edited.dwHardwareSound = id == VNFE_OPTIONS_HARDWARE_SOUND ? kHardwareSoundOn : 0;
      return true;
    default:
      return false;
  }
}

// The edits are stored as the screen is left. A store the disk refuses keeps the screen up once,
// saying so; the next press leaves all the same, and the store is tried again as it goes.
int32_t Leave(VNFE_SCREEN* screen, int32_t id) {
  // Back plays the stored sound settings again, replacing those that vnFEOPTIONS_Refresh applied
  // from the edited copy.
  if (id == VNFE_OPTIONS_BACK) vnOPTIONS_ApplySound(vnOPTIONS_Get());
  VNFE_OPTIONS_EDIT& e = screen->options;
  // A refusal was already shown, so this press leaves without saving; bStored stays 0, so
  // vnFEOPTIONS_Apply tries the store again.
  if (screen->nRefusalLine) return id;
  // Once stored, vnFEOPTIONS_Apply skips its own save.
  e.bStored = vnOPTIONS_Save(&e.edited) == 1 ? 1 : 0;
  if (e.bStored) return id;
  PLAT_Trace("FEOPTIONS: the options were not saved\n");
  screen->nRefusalLine = VNFE_LINE_OPTIONS_NOT_SAVED;
  return -1;
}

int32_t OnControl(VNFE_SCREEN* screen, int32_t id) {
  if (id == VNFE_OPTIONS_DONE || id == VNFE_OPTIONS_BACK) return Leave(screen, id);
  // Any change made on the copy is followed by a refresh of the list, the buttons and the sound.
  if (ChangeDisplay(screen, id) || ChangeQuality(screen, id) || ChangeVolume(screen, id))
    vnFEOPTIONS_Refresh(screen);
  // The new speech volume is heard at once.
  if (id == VNFE_OPTIONS_DIALOGUE_DOWN || id == VNFE_OPTIONS_DIALOGUE_UP) vnSOUND_PlayDialogue(kDialogueSound);
  // -1 keeps the screen up.
  return -1;
}

void Close(VNFE_SCREEN*, int32_t) {}

// Every task hears that video memory went with the old device: it loads its textures again.
void FlushVideoMemory() {
  PLAT_Trace(">Informing all tasks of a VRAM flush...\n");
  for (SGE_TASK* task : SGE_ListRecords<SGE_TASK>(SGE_GetTaskList()))
    SGE_Broadcast(task, SGM_VRAM_FLUSH, 0, 0);
  PLAT_Trace(">Purged.\n");
  SGE_ResetFrameTiming();
}

// Runs as the screen ends, whether it was left by Done or by Back.
void Gone(VNFE_SCREEN* screen) { vnFEOPTIONS_Apply(screen); }

void DrawText(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node, int32_t frame, const SPW_FONT* font,
              const char* text) {
  vnFESCREEN_TextOnFrame(screen, node, vnFESCREEN_Frame(screen, kSet, frame), true, font, text,
                         VNFE_TEXT_COLOUR);
}

void DrawModes(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const VNFE_OPTIONS_EDIT& e = screen->options;
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!font) return;
  for (int32_t i = 0; i < e.nListed; ++i) {
    const GUI_CONTROL* c = Control(screen, VNFE_OPTIONS_MODE0 + i);
    if (!c) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%d x %d", e.anListed[i][0], e.anListed[i][1]);
    // The row matching the edited mode is marked in kEditedColour.
    const bool edited = e.anListed[i][0] == e.mode.Width && e.anListed[i][1] == e.mode.Height;
    // The text drawers place from the node's top-left; the centre is from its origin. In front
    // of its button, which draws a step behind the control's depth.
    SPW_DrawTextCentred(node, font, text, c->centre.x - node->rect.x0,
                        c->centre.y - node->rect.y0 - static_cast<float>(font->nHeight) / 2,
                        c->fDepth, edited ? kEditedColour : VNFE_TEXT_COLOUR);
  }
}

// Labels and values come from the edited copy and e.mode, not from the stored options.
void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const VNOPTIONS& o = screen->options.edited;
  const SPPD_MODE& m = screen->options.mode;
  const SPW_FONT* big = vnMAIN_GetFont(VNFE_LABEL_FONT);
  const SPW_FONT* text = vnMAIN_GetTextFont();
  vnFESCREEN_DrawBack(screen, node, nullptr);
  vnFESCREEN_DrawPanel(screen, node);
  DrawModes(screen, node);
  DrawText(screen, node, VNFE_OPTIONS_FRAME_TITLE, big, vnLOCALE_GetLine(VNFE_LINE_OPTIONS_TITLE));
  DrawText(screen, node, VNFE_OPTIONS_FRAME_SOUND_TITLE, big, vnLOCALE_GetLine(VNFE_LINE_OPTIONS_SOUND_TITLE));
  for (const Quality& q : kQualities) {
    DrawText(screen, node, q.nLabel, text, vnLOCALE_GetLine(q.nLabelLine));
    DrawText(screen, node, q.nLabel + 1, text, vnFEOPTIONS_QualityName(o.*q.field));
  }
  char value[64];
  vnFEOPTIONS_DepthText(m.BPP, value, sizeof value);
  DrawText(screen, node, kColourDepthLabel, text, vnLOCALE_GetLine(VNFE_LINE_OPTIONS_COLOUR_DEPTH));
  DrawText(screen, node, kColourDepthLabel + 1, text, value);
  vnFEOPTIONS_DepthText(m.TBPP, value, sizeof value);
  DrawText(screen, node, kTextureDepthLabel, text, vnLOCALE_GetLine(VNFE_LINE_OPTIONS_TEXTURE_DEPTH));
  DrawText(screen, node, kTextureDepthLabel + 1, text, value);
  DrawText(screen, node, kHardwareSoundLabel, text, vnLOCALE_GetLine(VNFE_LINE_OPTIONS_HARDWARE_SOUND));
  DrawText(screen, node, kHardwareSoundLabel + 1, text,
           vnLOCALE_GetLine(VNFE_LINE_OPTIONS_SOUND_OFF + (o.dwHardwareSound == kHardwareSoundOn ? 1 : 0)));
  for (const Volume& v : kVolumes) {
    vnFEOPTIONS_VolumeText(o.*v.field, value, sizeof value);
    DrawText(screen, node, v.nLabel, text, vnLOCALE_GetLine(v.nLabelLine));
    DrawText(screen, node, v.nLabel + 1, text, value);
  }
}

}  // namespace

// The list is made first, since its rows' activity is reset inside it. Sound is applied from the
// edited copy, so a change is heard while editing.
void vnFEOPTIONS_Refresh(VNFE_SCREEN* screen) {
  if (!screen) return;
  VNFE_OPTIONS_EDIT& e = screen->options;
  ListModes(screen);
  OfferOther(screen, e.mode.BPP, VNFE_OPTIONS_BPP16, VNFE_OPTIONS_BPP32, vnFEOPTIONS_HasTrueColourMode(0));
  OfferOther(screen, e.mode.TBPP, VNFE_OPTIONS_TBPP16, VNFE_OPTIONS_TBPP32,
             vnFEOPTIONS_SupportsTrueColourTextures());
  RefreshQualities(screen);
  vnOPTIONS_ApplySound(&e.edited);
}

// Any mode of 32 bits gives 1; flag is passed to the driver's GetDisplayMode as it stands.
int32_t vnFEOPTIONS_HasTrueColourMode(int32_t flag) {
  int32_t mode[kModeWords] = {};
  for (int32_t index = 0; ModeAt(index, flag, mode); ++index)
    if (mode[2] == kTrueColour) return 1;
  return 0;
}

int32_t vnFEOPTIONS_SupportsTrueColourTextures() {
  SPPD_DRIVERTABLE* drv = Driver();
  return drv && drv->SPPD_DoesSupport32BitTextures &&
                 drv->SPPD_DoesSupport32BitTextures(vnMAIN_GetDisplay())
             ? 1
             : 0;
}

// Null outside 0 to VN_OPTIONS_MAX_LEVEL; RefreshQualities clamps the levels before it asks for
// their names.
const char* vnFEOPTIONS_QualityName(int32_t value) {
  if (value >= 0 && value <= VN_OPTIONS_MAX_LEVEL) return vnLOCALE_GetLine(VNFE_LINE_OPTIONS_LEVEL0 + value);
  PLAT_Trace("Invalid quality!\n");
  return nullptr;
}

// Saves first and applies the stored sound, then stops unless the resolution or a depth was
// edited.
void vnFEOPTIONS_Apply(VNFE_SCREEN* screen) {
  if (!screen) return;
  VNFE_OPTIONS_EDIT& e = screen->options;
  // The player's settings are his whichever way he left: stored before the mode is tried.
  if (!e.bStored && vnOPTIONS_Save(&e.edited) != 1) PLAT_Trace("FEOPTIONS: the options were not saved\n");
  vnOPTIONS_ApplySound(vnOPTIONS_Get());
  if (!e.bResolution && !e.bColourDepth && !e.bTextureDepth) return;
  vnFEOPTIONS_HasTrueColourMode(1);
  // For a change of resolution only, the mask is kModifyStore with the width and height bits.
  uint32_t mask = kModifyStore;
  if (e.bResolution) mask |= kModifyResolution;
  if (e.bColourDepth) mask |= SPPD_MODIFY_BPP;
  if (e.bTextureDepth) mask |= SPPD_MODIFY_TBPP;
  SPPD_DRIVERTABLE* drv = Driver();
  if (!drv || !drv->SPPD_Modify || drv->SPPD_Modify(vnMAIN_GetDisplay(), &e.mode, SGE_GetWindow(), mask) != 1) {
    PLAT_Trace(kModifyFailed);
    return;
  }
  // A resolution change alone ends here, after the single SPPD_Modify.
  if (!e.bColourDepth && !e.bTextureDepth) return;
  // A new depth takes a new device, made here at the front end's size; the missions' mode
  // stays the stored preference.
  SPPD_MODE frontEnd = e.mode;
  frontEnd.Width = kMinWidth;
  frontEnd.Height = kMinHeight;
  if (drv->SPPD_Modify(vnMAIN_GetDisplay(), &frontEnd, SGE_GetWindow(), kModifyFrontEnd) != 1)
    PLAT_Trace(kModifyFailed);
  FlushVideoMemory();
}

void vnFEOPTIONS_ClampVolume(float* volume, GUI_CONTROL* minus, GUI_CONTROL* plus) {
  if (!volume) return;
  // Steps of a tenth added as floats drift; a volume that is not a number is silence.
  const float v = std::isnan(*volume) ? 0.0f : std::round(*volume / kVolumeStep) * kVolumeStep;
  *volume = std::fmin(1.0f, std::fmax(0.0f, v));
  GUI_SetActive(minus, *volume > 0.0f ? 1 : 0);
  GUI_SetActive(plus, *volume < 1.0f ? 1 : 0);
}

void vnFEOPTIONS_DepthText(int32_t bits, char* out, size_t size) {
  vnLOCALE_Fill(out, size, vnLOCALE_GetLine(VNFE_LINE_OPTIONS_BITS), {std::to_string(bits)});
}

// Shows the volume in tenths: 0.7 gives "7" and 1.0 gives "10".
void vnFEOPTIONS_VolumeText(float volume, char* out, int32_t size) {
  if (!out || size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "%d", static_cast<int>(std::lround(volume * 10.0f)));
}

// Close does nothing; the fields that close on other screens do not exist here, and the work is
// done in Gone.
const VNFE_SCREEN_KIND VNFE_OPTIONS_KIND = {
    VNTT_FE_OPTIONS, kSet, VNFE_PLACE::kCentre, Open, nullptr, OnControl, nullptr,
    nullptr, nullptr, Draw, Close, nullptr, Gone};
