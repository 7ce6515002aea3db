#pragma once
// The end-game sequence (task type 29, the mission script of "ENDGAME"): it plays the closing
// scripted sequence, then rolls the credits over a camera that circles the scene, then shows the
// closing line and reports the mission won. Escape during the credits or the closing line ends
// it won at once; during the sequence it does nothing.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"

struct SPW_DISPLAYNODE;
struct SPW_DISPLAYCB;
struct SPW_FONT;
struct VNSS_DEF;

constexpr char VNENDSEQ_SEQUENCE[] = "Export/SSE/theend/endseq.SSE";

// The credits: blocks of a heading (a locale line id) and indexes of credit texts, a negative
// entry ending the block.
constexpr int32_t VNENDSEQ_BLOCKS = 80;
constexpr int32_t VNENDSEQ_BLOCK_ENTRIES = 97;
// A block without its end marker ends after this entry all the same.
constexpr int32_t VNENDSEQ_LAST_ENTRY = VNENDSEQ_BLOCK_ENTRIES - 1;
using VNENDSEQ_CREDITS = int32_t[VNENDSEQ_BLOCKS][VNENDSEQ_BLOCK_ENTRIES];

// Blocks whose heading line is above this scroll faster, up to the top speed.
constexpr int32_t VNENDSEQ_FAST_HEADING = 953;
constexpr float VNENDSEQ_TOP_SPEED = 3.0f;
constexpr float VNENDSEQ_ROW_PIXELS = 32.0f;
constexpr float VNENDSEQ_HEADING_EXTRA = 16.0f;  // below a heading, before its first text
constexpr float VNENDSEQ_BLOCK_GAP = 102.4f;
constexpr uint32_t VNENDSEQ_HEADING_COLOUR = 0xFFFF3030u;
constexpr uint32_t VNENDSEQ_TEXT_COLOUR = 0xE0FFFFFFu;
// The closing line, drawn in the middle of the screen once the credits are over.
constexpr int32_t VNENDSEQ_CLOSING_LINE = 1001;
constexpr uint32_t VNENDSEQ_CLOSING_COLOUR = 0xFF3030u;
constexpr float VNENDSEQ_CLOSING_SECONDS = 5.0f;

// The scene the sequence plays over: the camera circles this point during the credits.
constexpr float VNENDSEQ_CENTRE[3] = {698.0f, 547.0f, 1.7f};
constexpr float VNENDSEQ_ORBIT_HEIGHT = 76.0f;
constexpr float VNENDSEQ_ORBIT_MIN = 76.0f, VNENDSEQ_ORBIT_MAX = 170.0f;

// Phases.
constexpr int32_t VNENDSEQ_PHASE_SEQUENCE = 0;
constexpr int32_t VNENDSEQ_PHASE_CREDITS = 4;
constexpr int32_t VNENDSEQ_PHASE_CLOSING = 5;
constexpr int32_t VNENDSEQ_PHASE_OVER = 6;  // skipped, or the result sent

// Flags.
constexpr uint32_t VNENDSEQ_F_FADE_IN = 0x1;       // a fade towards the scene is under way
constexpr uint32_t VNENDSEQ_F_FADE_OUT = 0x2;      // a fade to black is under way
constexpr uint32_t VNENDSEQ_F_START_FADE = 0x4;    // start the fade-in at the next frame
constexpr uint32_t VNENDSEQ_F_CREDITS = 0x10;      // draw the credits
constexpr uint32_t VNENDSEQ_F_CLOSING = 0x40;      // draw the closing line
constexpr uint32_t VNENDSEQ_F_SOUND_LINK = 0x80;   // give the fade the sound back when it ends

// Where the credits stand: the block and row at the top (row -1 the heading), the top row's
// place in pixels from the top of the screen, and the speed.
struct VNENDSEQ_SCROLL {
  int32_t nBlock;
  int32_t nRow;
  float fPos;
  float fSpeed;
};

// The instance.
struct VNENDSEQ {
  SGE_TIMER* pTimer;
  SPW_DISPLAYNODE* pNode;  // the overlay the credits are drawn on
  SPW_DISPLAYCB* pDraw;
  SGE_DATAREF* pDataRef;
  uint32_t dwFlags;
  int32_t nPhase;
  float fClosingTimer;
  VNSS_DEF* pDef;
  SGE_TASK* pRunner;
  float fAlpha;  // of the closing line, 0..1
  VNENDSEQ_SCROLL scroll;
  float fOrbitAngle, fOrbitRadius, fOrbitStep;
  const VNENDSEQ_CREDITS* pCredits;
  int32_t nSoundLink;  // the fade's sound link before the task took it
};

// Type 29, flags 4.
int32_t vnENDSEQ_Register();

// The game's credits, and the text of a credit (never null; "" for an index it does not have).
const VNENDSEQ_CREDITS& vnENDSEQ_Credits();
const char* vnENDSEQ_CreditText(int32_t index);

// The entry of the block at that row (row 0 the first text); negative at the block's end, which
// also comes after its last entry. Blocks outside the table have no entries.
int32_t vnENDSEQ_Entry(const VNENDSEQ_CREDITS& credits, int32_t block, int32_t row);
// One frame of the credits' scroll; true when the last block has gone past the top.
bool vnENDSEQ_Scroll(VNENDSEQ_SCROLL* scroll, const VNENDSEQ_CREDITS& credits, float seconds);
// The credits from the top row down to the bottom of a screen of that height, each line centred
// on x over its shadow; headings are locale lines.
void vnENDSEQ_DrawCredits(SPW_DISPLAYNODE* node, const SPW_FONT* font,
                          const VNENDSEQ_CREDITS& credits, const VNENDSEQ_SCROLL& scroll,
                          float x, float height);
