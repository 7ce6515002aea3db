#pragma once
// Bug holes: units of VN_UNIT_TYPE_PE_BUGHOLE that spawn waves of bugs. This header holds the
// hole's record, its messages and the operations on its spawn weights, rates and reserves that
// the hole's handler and its file reader share.
#include <cstdint>

#include "creatures/bugholeslots.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "world/bstar/search.h"
#include "world/unitman/unitman.h"

struct SPW_DOBJECT;
struct VNFX_ATTACHNODE;
struct VNMARKER;
struct VNPATROLZONE;
struct VNUNIT;

// The hole's messages (the unit manager's wave trigger names three of them).
constexpr int32_t SGM_BUGHOLE_LOAD_TEXT = 300;  // p1 the bug hole file's text record
constexpr int32_t SGM_BUGHOLE_SPAWN = 833;
constexpr int32_t SGM_BUGHOLE_ACTIVATE = SGM_BUGHOLE_TRIGGER_B;
constexpr int32_t SGM_BUGHOLE_DEACTIVATE = 835;
constexpr int32_t SGM_BUGHOLE_ERUPT = SGM_BUGHOLE_TRIGGER_A;
constexpr int32_t SGM_BUGHOLE_SET_RATE = 837;     // p1 ms, p2 level 0..2
constexpr int32_t SGM_BUGHOLE_SET_RESERVE = 838;  // p1 count, p2 level 0..2
constexpr int32_t SGM_BUGHOLE_DESTROY = 840;
constexpr int32_t SGM_BUGHOLE_BUG_GONE = 841;
constexpr int32_t SGM_BUGHOLE_CLEAR_WEIGHTS = 842;
constexpr int32_t SGM_BUGHOLE_SET_WEIGHT = 843;  // p1 slot 0..14, p2 weight
constexpr int32_t SGM_BUGHOLE_ADD_BUG = 845;
constexpr int32_t SGM_BUGHOLE_CLOSE = 847;
constexpr int32_t SGM_BUGHOLE_SET_FIXED_TYPE = 848;
constexpr int32_t SGM_BUGHOLE_CLEAR_FIXED_TYPE = 849;
constexpr int32_t SGM_BUGHOLE_SET_CALLBACK = 850;
constexpr int32_t SGM_BUGHOLE_SET_LEVEL = 851;
constexpr int32_t SGM_BUGHOLE_GET_KIND = 852;
constexpr int32_t SGM_BUGHOLE_GET_STATE = 853;
constexpr int32_t SGM_BUGHOLE_GET_LEVEL = 854;
constexpr int32_t SGM_BUGHOLE_SET_TANKER = 855;
constexpr int32_t SGM_BUGHOLE_SET_DORMANT = 856;
constexpr int32_t SGM_BUGHOLE_IS_EGG_CLUSTER = 857;
constexpr int32_t SGM_BUGHOLE_GET_PATROLZONE = 858;
constexpr int32_t SGM_BUGHOLE_SET_INVULNERABLE = 859;
constexpr int32_t SGM_BUGHOLE_RELEASE_ALL = 860;
constexpr int32_t SGM_BUGHOLE_GET_TANKER = 862;
constexpr int32_t SGM_BUGHOLE_IS_CAGE = 863;

// Kinds.
constexpr int32_t VNBUGHOLE_KIND_FEATURE = 0;   // a pair of feature objects, open from the start
constexpr int32_t VNBUGHOLE_KIND_DYNAMIC = 1;   // inert under the ground until it erupts
constexpr int32_t VNBUGHOLE_KIND_SPAWNING = 2;  // an invisible source of bugs
// States.
constexpr int32_t VNBUGHOLE_INERT = 0;
constexpr int32_t VNBUGHOLE_ERUPTING = 1;
constexpr int32_t VNBUGHOLE_OPEN = 2;
constexpr int32_t VNBUGHOLE_DESTROYED = 3;
// Levels.
constexpr int32_t VNBUGHOLE_LEVELS = 3;  // passive, alert, special

// Flags.
constexpr uint32_t VNBUGHOLE_F_DEACTIVATED = 0x1;
constexpr uint32_t VNBUGHOLE_F_FIXED_TYPE = 0x200;
constexpr uint32_t VNBUGHOLE_F_EXPLOSION_FADING = 0x400;
constexpr uint32_t VNBUGHOLE_F_REFILL = 0x1000;
constexpr uint32_t VNBUGHOLE_F_TANKER = 0x4000;
constexpr uint32_t VNBUGHOLE_F_DORMANT = 0x8000;
constexpr uint32_t VNBUGHOLE_F_DAMAGED = 0x10000;
constexpr uint32_t VNBUGHOLE_F_EGG_CLUSTER = 0x80000;
constexpr uint32_t VNBUGHOLE_F_NO_DIRECTION = 0x100000;
constexpr uint32_t VNBUGHOLE_F_ATTACKER_TOLD = 0x200000;
constexpr uint32_t VNBUGHOLE_F_INVULNERABLE = 0x400000;
constexpr uint32_t VNBUGHOLE_F_ASLEEP = 0x1000000;
constexpr uint32_t VNBUGHOLE_F_CAGE = 0x2000000;
constexpr uint32_t VNBUGHOLE_F_HOPPER_CAGE = 0x4000000;
constexpr uint32_t VNBUGHOLE_F_TRAINING_CAGE = 0x8000000;
constexpr uint32_t VNBUGHOLE_F_QUEEN = 0x10000000;
constexpr uint32_t VNBUGHOLE_F_WALL = 0x20000000;

constexpr int32_t VNBUGHOLE_MAX_LIVE = 40;
constexpr int32_t VNBUGHOLE_DEFAULT_WEIGHT = 100;  // of the warrior slot
// The largest weight a slot takes: the draw is the 15-bit random number modulo the total.
constexpr int32_t VNBUGHOLE_MAX_WEIGHT = 32767;
constexpr float VNBUGHOLE_ERUPTING_SMOKE_RATE = 8.0f;

// The same shape as a bug's noise record.
struct VNBUGHOLE_ALERT {
  SPW_VECTOR vPos;
  float fAge;  // 1e17: idle
  int32_t nKey;
  int32_t bHandled;
};

using VNBUGHOLE_CALLBACK = void (*)(VNUNIT* hole, int32_t wave, VNUNIT* bug);

struct VNBUGHOLE {
  VNUNIT* pUnit;
  int32_t nWave;  // the file's "id"
  VNFX_ATTACHNODE* pAttachment;
  int32_t nState;
  int32_t nKind;
  VNBUGHOLE_CALLBACK pfnOwner;
  uint32_t dwFlags;
  SGE_TIMER* pSpawnTimer;
  SGE_TIMER* pThreatTimer;
  BSTAR_HELDNODE dynamicNode;
  void* pOpenFeature;
  void* pClosedFeature;
  SPW_DOBJECT* pModel;
  float fSmokeRate;
  int32_t nSmokeNodes;
  int32_t nExplodeAnim;
  int32_t nOpenAnim;
  int32_t nCloseAnim;
  SPW_DOBJECT* pExplosion;
  VNMARKER* pHealthMarker;
  float fInitialHealth;
  SPW_VECTOR vExitDir;
  SPW_VECTOR vExitPoint;
  BSTAR_Node* pRegion;
  int32_t nFixedType;
  float fThreatWeight;
  float fExplosionFade;
  uint32_t adwSavedColour[4];
  int32_t nLevel;
  VNBUGHOLE_ALERT alert;
  float fThreat;
  float fAlarm;
  float fAlarmAge;
  float fMarkerTimer;
  float fThreshold;
  int32_t nBurst;
  VNPATROLZONE* pPatrolZone;
  SPW_VECTOR vZoneCentre;
  float fZoneRadius;
  float fSleepCheckTimer;
  int32_t anWeights[VNBUGHOLE_TYPE_SLOTS];
  int32_t nWeightTotal;
  int32_t nWorkers;
  int32_t nWorkerCap;
  int32_t nPatrol;
  int32_t nPatrolCap;
  int32_t nReserve;
  int32_t anReserveCap[VNBUGHOLE_LEVELS];
  int32_t nLeft;  // fighting bugs still to come; negative never runs out
  int32_t nLive;
  uint32_t adwLive[VNBUGHOLE_MAX_LIVE];
  int32_t anRates[VNBUGHOLE_LEVELS];  // spawn timer period, ms
  int32_t nCentreBugs;
  uint32_t dwTankerId;
};

// The hole's debug text, drawn above it while the unit manager's mode word has the debug display
// bit: "WALL" for a wall hole, then what is left to come, the patrol, the reserve against the
// level's cap and the level's spawn rate, each at its own height.
constexpr uint32_t VNBUGHOLE_DEBUG_DISPLAY = 0x800;
constexpr int32_t VNBUGHOLE_DEBUG_LINES = 5;
struct VNBUGHOLE_DEBUGLINE {
  char szText[32];
  SPW_VECTOR vAt;
};
// The lines in drawing order; their number (4, or 5 for a wall hole).
int32_t vnBugHole_DebugLines(const VNBUGHOLE* hole, VNBUGHOLE_DEBUGLINE* out);

// The weights: all cleared; one slot set (a slot outside 0..14 or a negative weight is refused,
// 0); the unit type a weighted choice spawns (the warrior when every weight is 0).
void vnBugHole_ClearWeights(VNBUGHOLE* hole);
int32_t vnBugHole_SetWeight(VNBUGHOLE* hole, int32_t slot, int32_t weight);
int32_t vnBugHole_ChooseType(const VNBUGHOLE* hole);
// Rates and reserve caps by level; a level outside 0..2 is refused (0).
int32_t vnBugHole_SetRate(VNBUGHOLE* hole, int32_t level, int32_t ms);
int32_t vnBugHole_SetReserve(VNBUGHOLE* hole, int32_t level, int32_t count);
// Opens a dynamic hole that lies inert with its model at 1 + bonus times its size: at once when
// it is already erupted, else it starts to erupt. Refused with a trace for another kind or
// state (0).
int32_t vnBugHole_Erupt(VNBUGHOLE* hole, int32_t alreadyErupted, float bonus = 0.0f);
