#pragma once
// The first campaign's target range against the clock: the squad destroys every pop-up target
// within ten minutes of mission time, each colour with the weapon it takes, then walks to the
// landing zone. A wrong weapon earns a warning once per class; the time running out loses.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct VNTH_DEF;

// Steps (the step word): the frame's talking bit, then the one-shot flags of a try.
enum : uint32_t {
  SGF_C1M1B_TALKING = VNMISSION_STEP_TALKING,
  SGF_C1M1B_EARLY_LZ = 0x4,       // the landing zone reached before the targets were done
  SGF_C1M1B_REMINDER_450 = 0x8,
  SGF_C1M1B_REMINDER_300 = 0x10,
  SGF_C1M1B_REMINDER_150 = 0x20,
  SGF_C1M1B_LZ_ENDED = 0x80,      // the landing zone's words have ended: won
  SGF_C1M1B_SS13 = 0x100,
  SGF_C1M1B_WRONG_LIGHT = 0x200,  // a light rifle at a green target
  SGF_C1M1B_WRONG_SMART = 0x400,  // a smart rifle at a green target
  SGF_C1M1B_WRONG_MISSILE = 0x800,  // a missile at a blue or red target
  SGF_C1M1B_LZ_SAID = 0x1000,
};

// Phases.
enum VNC1M1B_PHASE : int32_t {
  VN_C1M1B_START,
  VN_C1M1B_TARGETS,
  VN_C1M1B_TO_LZ,
  VN_C1M1B_ENDED,
  VN_C1M1B_TIME_OUT,
};

// Locale lines.
constexpr int32_t VNC1M1B_LINE_SS2 = 624;
constexpr int32_t VNC1M1B_LINE_WRONG_RIFLE = 625;
constexpr int32_t VNC1M1B_LINE_WRONG_MISSILE = 626;
constexpr int32_t VNC1M1B_LINE_START = 627;
constexpr int32_t VNC1M1B_LINE_TIME_OUT = 630;

constexpr int32_t VNC1M1B_TARGETS = 20;  // the range's map pointers
// The head's pointers: one per target, then the landing zone's.
constexpr int32_t VNC1M1B_POINTER_TARGET = 0;
constexpr int32_t VNC1M1B_POINTER_LZ = VNC1M1B_POINTER_TARGET + VNC1M1B_TARGETS;
static_assert(VNC1M1B_POINTER_LZ < VNMISSION_POINTERS);
constexpr float VNC1M1B_SECONDS = 600.0f;
// The reminders, the higher first, as the clock passes them.
constexpr float VNC1M1B_REMINDERS[3] = {450.0f, 300.0f, 150.0f};

struct VNC1M1B_STATE : VNMISSION_HEAD {
  SPW_VECTOR vLandingZone;
  SGE_TIMER* pDelay;  // the one-shot wait before the second words; null when none
  int32_t nTargets;   // left
  SPW_VECTOR avTargets[VNC1M1B_TARGETS];  // where each marked target stands
  int32_t nTries;
};

// The dialogues; their addresses are what their ends come back with.
extern const VNTH_DEF C1M1B_Dialogue_SS1[2];
extern const VNTH_DEF C1M1B_Dialogue_SS2[2];
extern const VNTH_DEF C1M1B_Dialogue_SS3[2];
extern const VNTH_DEF C1M1B_Dialogue_SS4[2];
extern const VNTH_DEF C1M1B_Dialogue_SS5[2];
extern const VNTH_DEF C1M1B_Dialogue_SS6[2];
extern const VNTH_DEF C1M1B_Dialogue_SS7[2];
extern const VNTH_DEF C1M1B_Dialogue_SS8[2];
extern const VNTH_DEF C1M1B_Dialogue_SS9[2];
extern const VNTH_DEF C1M1B_Dialogue_SS10[2];
extern const VNTH_DEF C1M1B_Dialogue_SS11[2];
extern const VNTH_DEF C1M1B_Dialogue_SS12[2];
extern const VNTH_DEF C1M1B_Dialogue_SS13[2];

// The reminders due with that many seconds left and not said yet, the higher first: each marked
// said in the step word. Their number, their dialogues in said.
int32_t vnC1M1B_DueReminders(float left, uint32_t* steps, const VNTH_DEF* said[3]);

extern const VNMISSION_ROW VNMISSION_C1M1B;
