#pragma once
// The options screen (type 54), a row of the front end's screens over set 2 "Options": it edits
// a copy of the player's options record and the display mode missions run in. Sound changes
// are heard at once; the record is stored when the screen ends, whichever way, and a changed
// mode goes to the render driver as its preference. The front end itself stays at 640 x 480.
#include <cstddef>
#include <cstdint>

#include "engine/driver/sppd.h"
#include "frontend/interface.h"
#include "shell/options.h"

struct GUI_CONTROL;
struct VNFE_SCREEN;

// The screen's copy and its mode list.
struct VNFE_OPTIONS_EDIT {
  int32_t nOffset;  // the first listed mode among the suitable ones
  int32_t bResolution, bColourDepth, bTextureDepth;
  VNOPTIONS edited;
  SPPD_MODE mode;
  int32_t anListed[VNFE_OPTIONS_LISTED][2];  // width, height
  int32_t nListed;
  int32_t bStored;  // the edits are in the store already
};

// The list, every control's state and the edited sound heard (vnOPTIONS_ApplySound).
void vnFEOPTIONS_Refresh(VNFE_SCREEN* screen);
// 1 when a display mode the driver enumerates (with the flag) has 32 bits per pixel.
int32_t vnFEOPTIONS_HasTrueColourMode(int32_t flag);
int32_t vnFEOPTIONS_SupportsTrueColourTextures();
// The quality's name, a locale line, lowest first; none for any other value.
const char* vnFEOPTIONS_QualityName(int32_t value);
// A depth's text: its locale line with the bits filled in, cut at the size.
void vnFEOPTIONS_DepthText(int32_t bits, char* out, size_t size);
// The record stored and heard; a changed mode handed to the driver as its preference.
void vnFEOPTIONS_Apply(VNFE_SCREEN* screen);

// The volume controls: a volume kept to 0..1 in steps of 0.1, its minus control active above
// 0 and its plus control below 1; its text, the tenths as a whole number.
void vnFEOPTIONS_ClampVolume(float* volume, GUI_CONTROL* minus, GUI_CONTROL* plus);
void vnFEOPTIONS_VolumeText(float volume, char* out, int32_t size);
