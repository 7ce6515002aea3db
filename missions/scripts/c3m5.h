#pragma once
// Mission C3M5: the stampede and the lair. The platoon escorts Colonel Tovar through a bug
// stampede while a consort ("Leader") walks bug path 0 to the queen's lair; a nova strike ends
// the stampede, the lair opens when the consort arrives, Tovar orders it killed and clears the
// squad for retrieval. Tovar's death, or the consort's before his order, loses the mission.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct VNPLATOON_UNIT;
struct VNTH_DEF;
struct VNUNIT;

enum VNC3M5_STEP : uint32_t {
  SGF_C3M5_DIALOGUE_PLAYING = VNMISSION_STEP_TALKING,
  SGF_C3M5_DIALOGUE_ENDED = VNMISSION_STEP_TALK_END,
  SGF_C3M5_SS1_DIALOGUE = 0x8,
  SGF_C3M5_CONSORT_MOVING = 0x10,
  SGF_C3M5_SS2_DIALOGUE = 0x20,
  SGF_C3M5_TOVAR_STEALTH = 0x40,
  SGF_C3M5_SS3_DIALOGUE = 0x80,
  SGF_C3M5_SS4_DIALOGUE = 0x100,
  SGF_C3M5_NOVA_STRIKE = 0x200,
  SGF_C3M5_NOVA_END = 0x400,
  SGF_C3M5_SS5_DIALOGUE = 0x1000,
  SGF_C3M5_CONSORT_AT_HOLE = 0x2000,
  SGF_C3M5_SS6_DIALOGUE = 0x4000,
  SGF_C3M5_CONSORT_KILLED = 0x8000,
  SGF_C3M5_CONSORT_LOST = 0x10000,
  SGF_C3M5_CONSORT_RESPAWN = 0x20000,
  SGF_C3M5_CONSORT_ATTACK = 0x40000,
  SGF_C3M5_SS7_DIALOGUE = 0x80000,
  SGF_C3M5_CLEARED_FOR_RETRIEVAL = 0x100000,
  SGF_C3M5_RETRIEVAL_START = 0x200000,
  SGF_C3M5_BOAT_LANDED = 0x400000,
  SGF_C3M5_RETRIEVAL_OUT = 0x800000,
  SGF_C3M5_COMPLETED = 0x1000000,
};

// Phases.
enum VNC3M5_PHASE : int32_t {
  VN_C3M5_BEGIN,
  VN_C3M5_ESCORT,
  VN_C3M5_CLEARED,
  VN_C3M5_RETRIEVAL,
  VN_C3M5_ENDED,
};

// Sequence slots.
enum VNC3M5_SEQUENCE : int32_t {
  VNC3M5_SEQ_INTRO,
  VNC3M5_SEQ_RET_IN,
  VNC3M5_SEQ_RET_OUT,
  VNC3M5_SEQUENCES,
};

constexpr int32_t VNC3M5_CH_NOVA = 0;     // the head's channel slot of the nova strike
constexpr int32_t VNC3M5_POINTER_RDOOR = 0;

// Locale lines: objective k is 865 + k; the failure texts.
constexpr int32_t VNC3M5_LINE_OBJECTIVE = 864;
constexpr int32_t VNC3M5_LINE_KILL_ORDER = 867;
constexpr int32_t VNC3M5_LINE_TOVAR_KILLED = 871;
constexpr int32_t VNC3M5_LINE_CONSORT_KILLED = 872;

constexpr uint32_t VNC3M5_SOUND_GROUP = 0x800000;
constexpr int32_t VNC3M5_SOUND_NOVA = 693;
constexpr int32_t VNC3M5_SOUND_BEACON = 799;

struct VNC3M5_STATE : VNMISSION_HEAD {
  uint32_t dwTovar, dwConsort, dwLairHole;
  VNPLATOON_UNIT* pTovar;
  uint32_t dwHandedOver;  // bit 0: Tovar's soldier belongs to the strike team
  int32_t nPlasmaBugs;
  float fSavedSpeed, fRespawnTime;
  VNMISSION_BUGPLACE consortPlace;  // the consort as a halt left it, for a retry
  const BSTAR_Node* pRZone;
  SPW_VECTOR vRZone;
};

// Tovar's welcome as the intro ends, and his last line.
extern const VNTH_DEF C3M5_Dialogue_SS1[2];
extern const VNTH_DEF C3M5_Dialogue_SS7[2];

// The consort's callback (bit 0: it reached its path's end) and the holes' creation callbacks.
void vnC3M5_ConsortCallback(VNUNIT* unit, int32_t flags);
void vnC3M5_StampedeCallback(VNUNIT* unit, int32_t flags);
void vnC3M5_StampedeHoleCallback(VNUNIT* hole, int32_t wave, VNUNIT* bug);
void vnC3M5_LairHoleCallback(VNUNIT* hole, int32_t wave, VNUNIT* bug);

extern const VNMISSION_ROW VNMISSION_C3M5;
