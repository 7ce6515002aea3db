#pragma once
// The panels' shared record and the row that makes one panel of the shared frame.
#include <cstdint>

#include "engine/b2d/b2d.h"
#include "engine/display/display.h"
#include "engine/kernel/kernel.h"
#include "frontend/ingame.h"
#include "frontend/surface.h"

struct VNINGAME_PANEL;

// The most lines of the mission-failed panel's body that are laid out.
constexpr int32_t VNINGAME_BODY_LINES = 64;

// One panel: its type, its set of the game screen, its darkening, what Escape does (-1:
// nothing) and its own steps.
struct VNINGAME_KIND {
  int32_t nType;
  int32_t nSet;
  float fFadeSeconds;
  int32_t nEscapeResult;
  bool bSettings;  // tool tips back on at its close, the scene lit again at its end
  void (*pfnOpen)(VNINGAME_PANEL* panel, SGE_PARAM p1);
  // The result a button closes the panel with, -1 when it stays.
  int32_t (*pfnButton)(VNINGAME_PANEL* panel, int32_t id);
  // Without buttons to answer with (a game screen that did not load): the result the panel
  // closes with at once, -1 when Escape still closes it.
  int32_t (*pfnWithoutButtons)(const VNINGAME_PANEL* panel);
  void (*pfnDraw)(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node, const SPW_B2DSET* set);
};

struct VNINGAME_PANEL : VNFE_SURFACE {
  float fElapsed;
  SGE_TASK* pPrevTarget;
  SGE_PARAM prevShape;
  int32_t nPrevColour;
  float fX, fY;  // the panel's top-left on the display
  SGE_TASK* pTask;
  SGE_DLLNODE* pButtons;  // the set's buttons in the game screen; none without it
  SGE_TASK* pButtonOwner;  // whose children they were before the panel took them
  const VNINGAME_KIND* pKind;
  int32_t bClosed;
  // The mission-failed panel's.
  int32_t nKind;
  const char* pszTitle;
  char szBody[VNINGAME_BODY_SIZE];
  // The body laid out once to its box: each line ended, one after another.
  char szLines[VNINGAME_BODY_SIZE + VNINGAME_BODY_LINES];
  int32_t nLines;
  int32_t anLineStart[VNINGAME_BODY_LINES];
  SPW_B2DFRAME portrait;
  int32_t bPortrait;
};

extern const VNINGAME_KIND VNINGAME_SETTINGS_KIND;
extern const VNINGAME_KIND VNINGAME_FAILED_KIND;

// What both panels draw with: the "text blocks" font at one and a half times its size, in the
// panels' text colour, in front of the panel and its buttons and behind the pointer, which
// draws in the panels' layer at its own depth while they are up.
constexpr float VNINGAME_TEXT_SCALE = 1.5f;
constexpr uint32_t VNINGAME_TEXT_COLOUR = 0xFFCFE1FFu;
constexpr uint32_t VNINGAME_TITLE_COLOUR = 0xFFFF0000u;
constexpr float VNINGAME_SET_DEPTH = 2.0f;
constexpr float VNINGAME_BUTTON_DEPTH = 1.8f;
constexpr float VNINGAME_SHADOW_DEPTH = 1.7f;
constexpr float VNINGAME_TEXT_DEPTH = 1.6f;

// The button of the panel's set with the id, or none.
GUI_CONTROL* vnINGAME_Button(const VNINGAME_PANEL* panel, int32_t id);
// A frame of the set by id, none when it lacks it.
const SPW_B2DFRAME* vnINGAME_Frame(const SPW_B2DSET* set, int32_t id);
// Text centred on a frame's place (shadowed or not), the panel's top-left added.
void vnINGAME_TextOnFrame(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node,
                          const SPW_B2DFRAME* frame, const char* text, uint32_t colour, bool shadow);
// The whole panel as the display callback draws it: the layer's state, the set, its buttons
// and the panel's own drawing.
void vnINGAME_Draw(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node);
