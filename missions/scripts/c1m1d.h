#pragma once
// The first campaign's squad drill: the instructor orders the cadet to select each of two six-man
// squads, to put them into named formations, to move the demolition party into a marked area, to
// give it a group and to put the group into a formation. Each order has its time; a missed order
// is a warning, and the third loses the mission.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct VNFX_ATTACHNODE;
struct VNPLATOON;
struct VNTH_DEF;

// Steps (the step word), above the frame's two talking bits: the instructor's lines, then the
// drill's own state.
enum : uint32_t {
  SGF_C1M1D_INTRO = 0x4,
  SGF_C1M1D_SELECT_SQUAD1 = 0x8,
  SGF_C1M1D_GOOD = 0x10,
  SGF_C1M1D_SQUAD1_SPEARHEAD = 0x20,
  SGF_C1M1D_CORRECT = 0x40,
  SGF_C1M1D_SELECT_SQUAD2 = 0x80,
  SGF_C1M1D_SQUAD2_ARROWHEAD = 0x100,
  SGF_C1M1D_WELL_DONE = 0x200,
  SGF_C1M1D_SWAP = 0x400,
  SGF_C1M1D_EXCELLENT = 0x800,
  SGF_C1M1D_PARTY_AREA = 0x1000,
  SGF_C1M1D_PARTY_GROUP = 0x2000,
  SGF_C1M1D_GROUP_LINE = 0x4000,
  SGF_C1M1D_PASSED = 0x8000,
  SGF_C1M1D_WARNING1 = 0x10000,
  SGF_C1M1D_WARNING2 = 0x20000,
  SGF_C1M1D_WARNING3 = 0x40000,
  SGF_C1M1D_SQUAD1_FINAL = 0x80000,   // squad 1 stands in its last formation
  SGF_C1M1D_SQUAD2_FINAL = 0x100000,  // squad 2 too
  SGF_C1M1D_ORDER_LIVE = 0x200000,    // the order has been said: its time runs
  SGF_C1M1D_ORDER_MET = 0x400000,
  SGF_C1M1D_WON = 0x10000000,
};

// Phases.
enum VNC1M1D_PHASE : int32_t {
  VN_C1M1D_BEGIN,
  VN_C1M1D_INTRO,
  VN_C1M1D_SELECT_SQUAD1,
  VN_C1M1D_SQUAD1_SPEARHEAD,
  VN_C1M1D_SELECT_SQUAD2,
  VN_C1M1D_SQUAD2_ARROWHEAD,
  VN_C1M1D_SWAP,
  VN_C1M1D_SWAP_AGAIN,  // the swap order as well
  VN_C1M1D_PARTY_AREA,
  VN_C1M1D_PARTY_GROUP,
  VN_C1M1D_GROUP_LINE,
  VN_C1M1D_ENDED,
};

// Locale lines of the HUD: the start, and the order of each phase at base + phase.
constexpr int32_t VNC1M1D_LINE_START = 645;
constexpr int32_t VNC1M1D_LINE_ORDER = 644;

// The HUD's formations-used mask: the formations the orders name and the party's group (7).
constexpr uint32_t VNC1M1D_ARROWHEAD = 0x1;
constexpr uint32_t VNC1M1D_EXTENDED_LINE = 0x4;
constexpr uint32_t VNC1M1D_SPEARHEAD = 0x8;
constexpr uint32_t VNC1M1D_PARTY_GROUP = 0x4000;

// The demolition party: three soldiers.
constexpr int32_t C1M1D_MAX_PARTY = 3;
// The strike-team slots of each squad.
constexpr int32_t VNC1M1D_SQUAD_SIZE = 6;

// The marked area the party is sent into.
constexpr float VNC1M1D_AREA_X0 = 270.0f, VNC1M1D_AREA_X1 = 310.0f;
constexpr float VNC1M1D_AREA_Y0 = 180.0f, VNC1M1D_AREA_Y1 = 200.0f;

struct VNC1M1D_STATE : VNMISSION_HEAD {
  SPW_VECTOR vRZone;
  float fDrawTime;  // the area marker's pulse
  uint32_t dwKasden;
  uint32_t adwParty[C1M1D_MAX_PARTY];  // unit ids, 0 for a place no one fills
  int32_t nWarnings;                   // 0-3
  VNFX_ATTACHNODE* pAttach;            // brings the script SGM_TASK_DRAW each frame
};

// The instructor's lines; their addresses are what their ends come back with.
extern const VNTH_DEF C1M1D_Dialogue_SS1[2];
extern const VNTH_DEF C1M1D_Dialogue_SS2[2];
extern const VNTH_DEF C1M1D_Dialogue_SS3[2];
extern const VNTH_DEF C1M1D_Dialogue_SS4[2];
extern const VNTH_DEF C1M1D_Dialogue_SS5[2];
extern const VNTH_DEF C1M1D_Dialogue_SS6[2];
extern const VNTH_DEF C1M1D_Dialogue_SS7[2];
extern const VNTH_DEF C1M1D_Dialogue_SS8[2];
extern const VNTH_DEF C1M1D_Dialogue_SS9[2];
extern const VNTH_DEF C1M1D_Dialogue_SS10[2];
extern const VNTH_DEF C1M1D_Dialogue_SS11[2];
extern const VNTH_DEF C1M1D_Dialogue_SS12[2];
extern const VNTH_DEF C1M1D_Dialogue_SS13[2];
extern const VNTH_DEF C1M1D_Dialogue_SS14[2];
extern const VNTH_DEF C1M1D_Dialogue_SS15[2];
extern const VNTH_DEF C1M1D_Dialogue_SS16[2];
extern const VNTH_DEF C1M1D_Dialogue_SS17[2];

// Squad 0 or 1 (strike-team slots 0-5, 6-11) is exactly selected: each of its fielded soldiers
// selected, no other fielded soldier of the strike team.
bool vnC1M1D_SquadSelected(const VNPLATOON* platoon, int32_t squad);
// The demolition party of the platoon: the soldier of strike-team slot 6, then a soldier of slots
// 0-11 once for each missile launcher he carries; the first three, the rest left out.
void vnC1M1D_FindParty(const VNPLATOON* platoon, uint32_t party[C1M1D_MAX_PARTY]);
// The area marker's alpha t seconds into its pulse: 10 + 40 d, d = 1 - t / 1.5 within 0-1.
uint32_t vnC1M1D_MarkerAlpha(float t);

extern const VNMISSION_ROW VNMISSION_C1M1D;
