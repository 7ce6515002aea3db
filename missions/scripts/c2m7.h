#pragma once
// The second campaign's last mission: the platoon lands with Major Dravik, puts down the infected
// soldiers among whom is Tessaly, opens the pens that hold five scientists and brings them to
// their boat, and meets the mutated colonel Graven and his Cortex, who flee towards an air strip
// while Blisterbombers blow the bridge on the way. Dravik's death before the platoon is cleared
// for retrieval loses the mission. The rain the mission starts with stops some minutes in.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct VNPLATOON_UNIT;
struct VNUNIT;

// The mission's flag word (VNC2M7_STATE::dwFlags).
enum VNC2M7_STEP : uint32_t {
  SGF_C2M7_LANDED = 0x1,
  SGF_C2M7_ZOMBIES_DEAD = 0x2,
  SGF_C2M7_SS3 = 0x4,  // the full tactical map
  SGF_C2M7_SS4 = 0x8,  // Graven and the Cortex flee
  SGF_C2M7_BRIDGE_DOWN = 0x10,
  SGF_C2M7_SS6 = 0x20,
  SGF_C2M7_FIGHT = 0x40,
  SGF_C2M7_DRAVIK_POSSESSED = 0x80,
  SGF_C2M7_GRAVEN_GONE = 0x100,
  SGF_C2M7_CLEARED = 0x200,  // for retrieval
  SGF_C2M7_RETBOAT_LANDED = 0x400,
  SGF_C2M7_PENS_OPEN = 0x800,
  SGF_C2M7_SCIENTISTS_FOUND = 0x1000,
  SGF_C2M7_SCIBOAT_LANDED = 0x2000,
  SGF_C2M7_SCIENTISTS_DONE = 0x4000,  // all rescued or dead
  SGF_C2M7_DRAVIK_DIED = 0x8000,
  SGF_C2M7_GRAVEN_ESCAPED = 0x10000,
  SGF_C2M7_FIGHT_SPOKEN = 0x20000,
  SGF_C2M7_POSSESSION = 0x40000,
  SGF_C2M7_SELECTION_PENDING = 0x80000,
  SGF_C2M7_CORTEX_DEAD = 0x100000,
  SGF_C2M7_BOTH_DEAD = 0x200000,
  SGF_C2M7_ESCAPE_SHIP = 0x800000,
  SGF_C2M7_DRAVIK_RELEASED = 0x400000,
  SGF_C2M7_RESCUED_ONE = 0x1000000,
  SGF_C2M7_FIGHT_ENDED = 0x2000000,
  SGF_C2M7_CHAMELEONS = 0x4000000,
};

// The head's step word holds only the retrieval boat's arrival, which refuses further calls.
constexpr uint32_t SGF_C2M7_BOAT_IN = 0x4;

// Phases.
enum VNC2M7_PHASE : int32_t {
  VN_C2M7_LANDING,
  VN_C2M7_LANDED,
  VN_C2M7_IDLE,
};
constexpr int32_t VN_C2M7_SCIENTISTS_BOAT = 5;
constexpr int32_t VN_C2M7_ZOMBIES_CLEARED = 7;
constexpr int32_t VN_C2M7_FULL_MAP = 8;
constexpr int32_t VN_C2M7_PENS_OPEN = 9;
constexpr int32_t VN_C2M7_SELF_DESTROY = 13;
constexpr int32_t VN_C2M7_LOST = 14;
constexpr int32_t VN_C2M7_WON = 15;
constexpr int32_t VN_C2M7_RETRIEVAL = 20;

// Sequence slots.
enum VNC2M7_SEQ : int32_t {
  VNC2M7_SEQ_DROPSHIP,
  VNC2M7_SEQ_HOPPERS,  // loaded, never started
  VNC2M7_SEQ_ESCAPE,   // Graven's walk to the air strip
  VNC2M7_SEQ_SCIBOAT_IN,
  VNC2M7_SEQ_SCIBOAT_OUT,
  VNC2M7_SEQ_DS10_IN,
  VNC2M7_SEQ_DS10_OUT,  // Graven's escape ship
  VNC2M7_SEQ_RET_IN,
  VNC2M7_SEQ_RET_OUT,
  VNC2M7_SEQ_FIGHT,
  VNC2M7_SEQUENCES,
};

// The head's marks: icons and pointers of "SS3", "SS4", "SS7"; the pointer of "Pen2".
enum VNC2M7_MARK : int32_t { VNC2M7_MARK_SS3, VNC2M7_MARK_SS4, VNC2M7_MARK_SS7, VNC2M7_MARK_PEN2 };

constexpr int32_t VNC2M7_SCIENTISTS = 5;
constexpr int32_t VNC2M7_HOPPERS = 5;
constexpr int32_t VNC2M7_BOMBERS = 5;

// Locale lines: objective k is 808 + k.
constexpr int32_t VNC2M7_LINE_OBJECTIVE = 807;
constexpr int32_t VNC2M7_LINE_ZOMBIES_DEAD = 808;
constexpr int32_t VNC2M7_LINE_ZOMBIE_DIED = 809;
constexpr int32_t VNC2M7_LINE_PENS_OPEN = 810;
constexpr int32_t VNC2M7_LINE_GRAVEN_FLEES = 811;
constexpr int32_t VNC2M7_LINE_FAILED = 793;
constexpr uint32_t VNC2M7_SOUND_GROUP = 0x40000;

struct VNC2M7_STATE : VNMISSION_HEAD {
  uint32_t dwFlags;    // SGF_C2M7_*
  int32_t nObjective;  // 0, 2 or 3
  int32_t nZombiesLeft;
  int32_t bRetrievalOut;
  int32_t anScientists[VNC2M7_SCIENTISTS];  // unit ids, -1 once rescued or dead
  uint32_t dwBridge, dwDravik, dwGraven, dwCortex, dwTessaly;
  uint32_t dwBoundDravik;  // bound as "Dravik" in the fight
  uint32_t adwHoppers[VNC2M7_HOPPERS];
  uint32_t adwBombers[VNC2M7_BOMBERS];
  SPW_VECTOR vPen2, vDrop, vFight;
  bool bPen2, bDrop, bFight;  // the centre was found
  float fWeatherDelay;
  int32_t bWeatherPending;
  float fWeatherTime;
  VNPLATOON_UNIT* pDravik;
  const BSTAR_Node* pRZone;
  int32_t nSelection;  // 1 pending, 100 done
  float fSelectionDelay;
  float fBugHoleTime;  // phase 7's re-arming
};

// The blast that takes the bridge down, from "SS5" or a dying Blisterbomber.
void vnC2M7_BridgeBlast(VNC2M7_STATE* s);

extern const VNMISSION_ROW VNMISSION_C2M7;
