#pragma once
// The debriefing (type 42): after a won mission it applies the awards to a copy of the platoon
// in play, reveals them soldier by soldier, opens the upgrade shop, and on its end saves the new
// platoon, advanced to its next mission, and makes it the platoon in play.
//
// The mission screen makes it as its debriefing page and ends it when its continue button
// (control 17) is pressed:
//   SGE_CreateTask(VNTT_FE_DEBRIEFING, screen, nullptr, SGE_PtrParam(root), SGE_PtrParam(results));
// with the front end's record and the results record the front end was started with (p2 of
// VNFRONTEND_START_DEBRIEFING); it sends itself its frames and takes the pointer's input; its
// GUI messages (2083 buttons 31-46, 2094 tool tips) go to it as the controls' owner. It runs on
// the screen frame (screens.h) as a page that takes the pointer's input; a save the disk refused
// is the frame's nRefusalLine.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "frontend/awards.h"
#include "frontend/frontend.h"
#include "frontend/screens.h"
#include "frontend/speech.h"
#include "shell/ownlines.h"

struct VNMISSION_TEXT;

// Its controls: scrolling the text, the shop's rows, continue (enabled in the shop).
constexpr int32_t VNDEBRIEF_SCROLL_UP = VNFE_DEBRIEF_UP;
constexpr int32_t VNDEBRIEF_SCROLL_DOWN = VNFE_DEBRIEF_DOWN;
constexpr int32_t VNDEBRIEF_SHOP_ROW0 = VNFE_DEBRIEF_SHOP_ROW0;  // 33-46
constexpr int32_t VNDEBRIEF_CONTINUE = VNFE_DEBRIEF_CONTINUE;

// Shop texts from this line on: the title with the platoon's name, the item and cost headers,
// the line without retries.
constexpr int32_t VNDEBRIEF_LINE_SHOP_TITLE = 487;
// The shop's retries used and a soldier's tally are own lines (VNDEBRIEF_LINE_*, shell/ownlines.h).

// The reveal's states and timing.
constexpr int32_t VNDEBRIEF_WAITING = 0;
constexpr int32_t VNDEBRIEF_REVEALING = 1;
constexpr int32_t VNDEBRIEF_SHOP = 2;
constexpr float VNDEBRIEF_WAIT_SECONDS = 2.0f;
constexpr float VNDEBRIEF_COUNT_SECONDS = 1.5f;
constexpr float VNDEBRIEF_PAUSE_SECONDS = 0.5f;
constexpr float VNDEBRIEF_MEDAL_SECONDS = 1.0f;
constexpr float VNDEBRIEF_MEDAL_PAUSE_SECONDS = 3.0f;
constexpr float VNDEBRIEF_POINTS_PER_SECOND = 50.0f;

struct VNDEBRIEF_DATA : VNFE_SCREEN {
  char szMission[VNPLATOON_LEVEL_NAME_SIZE];
  VNMISSION_RESULTS results;
  int32_t nState;
  int32_t nPhase;     // of the soldier shown: 0 counting, 1 pause, 2 medals
  float fClock;       // in the state or phase
  int32_t nSlot;      // the strike slot shown, -1 before the first
  int32_t nMedal;     // the medal being revealed, -1 none
  float fShownUP;
  int32_t nScroll;
  int32_t nScrollLimit;  // the debriefing text's lines past its box
  VNMISSION_TEXT* pText;
  // The lists of the root's screen it shows while it lasts: the text's scroll buttons, the
  // shop's rows.
  SGE_DLLNODE* apLists[2];
  int32_t bShopOpen;
  int32_t nPoints;    // the mission's upgrade points
  VNPLATOON* pNew;     // in play, the root's, once stored
  VNFE_SPEECH speech;  // the debriefing's
  int32_t bStored;     // the new platoon went into play and its save was tried
};

// The reveal by the seconds gone: the wait, each soldier's count and pause, his medals, the
// shop; the shown points move to the platoon's at 50 a second in the shop.
void vnDEBRIEF_Advance(VNDEBRIEF_DATA* debrief, float seconds);
// Escape or Space: every soldier revealed, the shop open.
void vnDEBRIEF_RevealAll(VNDEBRIEF_DATA* debrief);
