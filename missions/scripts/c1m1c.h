#pragma once
// The first campaign's third training mission, the capture exercise: the squad picks up a bug
// with the capture gun, kills the psycho workers, destroys the bug hole and walks into the
// retrieval zone. Bugs that touch a trooper tag him: he is sent back to the line-up and waits,
// marked with a dog tag, until another trooper walks up to the place where he was tagged. The
// cadet himself must not be touched. The HUD asks the script which soldiers are tagged.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct VNPLAYER;
struct VNTH_DEF;

// Steps (the step word). The frame's talking bits 0x1 and 0x2 stand for the mission's "a dialogue
// plays" and "a dialogue has just ended"; the pick-up and the introduction take their places.
enum : uint32_t {
  SGF_C1M1C_TALKING = VNMISSION_STEP_TALKING,
  SGF_C1M1C_TALK_END = VNMISSION_STEP_TALK_END,
  SGF_C1M1C_FIRST_KILL = 0x4,
  SGF_C1M1C_CAPTURE = 0x8,
  SGF_C1M1C_CADET_SAID = 0x80,
  SGF_C1M1C_FOLLOW_UP_SAID = 0x100,
  SGF_C1M1C_PICKUP_SAID = 0x200,
  SGF_C1M1C_RETRIEVAL_SAID = 0x400,
  SGF_C1M1C_FINAL_SAID = 0x800,
  SGF_C1M1C_PICKED_UP = 0x1000,
  SGF_C1M1C_INTRO = 0x2000,
  SGF_C1M1C_TAGS_FULL = 0x4000,  // the tag table's overflow was traced
  SGF_C1M1C_CADET_TOUCHED = 0x100000,
  SGF_C1M1C_CADET_AT_START = 0x200000,
  SGF_C1M1C_FOLLOW_UP_DUE = 0x400000,
  SGF_C1M1C_HOLE_DESTROYED = 0x800000,
  SGF_C1M1C_NO_WORKERS = 0x1000000,
  SGF_C1M1C_CADET_LOST = 0x2000000,
};

// Phases.
constexpr int32_t VN_C1M1C_LINEUP = 0;
constexpr int32_t VN_C1M1C_PLAY = 1;
constexpr int32_t VN_C1M1C_RETRIEVAL = 4;
constexpr int32_t VN_C1M1C_LEAVING = 5;
constexpr int32_t VN_C1M1C_ENDED = 6;

// Locale lines of the HUD and the failures.
constexpr int32_t VNC1M1C_LINE_START = 633;
constexpr int32_t VNC1M1C_LINE_CAPTURE = 634;
constexpr int32_t VNC1M1C_LINE_PICKUP = 635;
constexpr int32_t VNC1M1C_LINE_RETRIEVAL = 636;
constexpr int32_t VNC1M1C_LINE_CADET_TOUCHED = 642;
constexpr int32_t VNC1M1C_LINE_NO_CAPTURER = 688;

constexpr int32_t VNC1M1C_LOSERS = 9;  // "loser1" to "loser9"
constexpr int32_t VNC1M1C_LINEUP = 2 * VNC1M1C_LOSERS;
constexpr int32_t VNC1M1C_TAGS = 18;
constexpr int32_t VNC1M1C_DOORS = 5;
constexpr float VNC1M1C_LINEUP_DX = 35.0f;  // a line-up point stands this far east of its node
constexpr float VNC1M1C_LINEUP_DY = 7.0f;   // the second nine, north of the last "loser"
constexpr float VNC1M1C_TOUCH = 3.0f;       // a bug this near tags a trooper
constexpr float VNC1M1C_FREE = 2.0f;        // a trooper this near a mark frees its tagged one
constexpr int32_t VNC1M1C_CAPTURERS = 6;    // the strike-team slots that may carry capture guns

// Sequence slots.
constexpr int32_t VNC1M1C_SEQ_RETRIEVAL = 1;
// The head's slots: the retrieval's map pointer; the tags' icons, one per tag; the sound channel.
constexpr int32_t VNC1M1C_POINTER_RZONE = 0;
constexpr int32_t VNC1M1C_ICON_TAG = 0;
static_assert(VNC1M1C_ICON_TAG + VNC1M1C_TAGS <= VNMISSION_ICONS);

// A tagged trooper: the mark he was tagged at (his dog tag's icon is his entry's slot), his
// unit, and whether he was freed (or died).
struct VNC1M1C_TAG {
  SPW_VECTOR vMark;
  uint32_t dwUnitId;
  int32_t bFreed;
  int32_t nSpare;
};

struct VNC1M1C_STATE : VNMISSION_HEAD {
  SPW_VECTOR vLandingZone, vRetrievalZone, vStart;
  SPW_VECTOR avLineup[VNC1M1C_LINEUP];
  int32_t nLineup;  // the next line-up point
  uint32_t dwKasden;
  uint32_t dwCadet;  // the HUD's leader, asked at the line-up
  int32_t nTaunt;  // 4, 5 or 6: the taunt said last
  int32_t nCadetTouches;
  VNC1M1C_TAG aTags[VNC1M1C_TAGS];
  int32_t nTags;
  SPW_DOBJECT* apDoors[VNC1M1C_DOORS];  // opened when the introduction ends; null when absent
  const BSTAR_Node* pRZone;
  VNPLAYER* pHuman;  // the sides, found at set-up
  VNPLAYER* pComputer;
};

// The dialogues; their addresses are what their ends come back with.
extern const VNTH_DEF C1M1C_Dialogue_SS1[2];
extern const VNTH_DEF C1M1C_Dialogue_SS2[2];
extern const VNTH_DEF C1M1C_Dialogue_SS3[2];
extern const VNTH_DEF C1M1C_Dialogue_SS4[2];
extern const VNTH_DEF C1M1C_Dialogue_SS5[2];
extern const VNTH_DEF C1M1C_Dialogue_SS6[2];
extern const VNTH_DEF C1M1C_Dialogue_SS7[2];
extern const VNTH_DEF C1M1C_Dialogue_SS8[2];
extern const VNTH_DEF C1M1C_Dialogue_SS9[2];
extern const VNTH_DEF C1M1C_Dialogue_SS10[2];
extern const VNTH_DEF C1M1C_Dialogue_SS11[2];

// How the HUD shows the unit's button, by what the running mission's tag table says of him.
constexpr int32_t VNC1M1C_BUTTON_PLAIN = 1;   // no such mission, or he was never tagged
constexpr int32_t VNC1M1C_BUTTON_TAGGED = 2;
constexpr int32_t VNC1M1C_BUTTON_FREED = 4;
int32_t vnC1M1C_GetButtonState(uint32_t unitId);

extern const VNMISSION_ROW VNMISSION_C1M1C;
