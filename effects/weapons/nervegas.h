#pragma once
// Nerve gas: a canister a soldier lobs into a bug hole (SGM_WEAPON_FIRE, p1 the hole's unit id).
// It flies a ballistic arc, then fills the hole with an endless smoke column and hurts every
// creature within its range each frame for as long as the hole stands.
#include <cstdint>

#include "effects/services/shockwave.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;

constexpr const char* VNNERVEGAS_MODEL = "Export/Pows/grenade.pow";

enum VNNERVEGAS_STATE : int32_t {
  VNNERVEGAS_READY,
  VNNERVEGAS_FLYING,
  VNNERVEGAS_GASSING,
  VNNERVEGAS_SPENT,
};

struct VNNERVEGAS {
  VNUNIT* pUnit;
  SPW_DOBJECT* pCanister;
  int32_t nModel;  // the canister's object type slot, -1 when it did not load
  int32_t nState;  // VNNERVEGAS_STATE
  uint32_t dwHole;
  float fGasTimer;
  int32_t bEndless;
  SPW_VECTOR vStart;
  SPW_VECTOR vVelocity;
  float fFlight;
  float fFlown;
  VNSHOCKWAVE* pPool;
};

SGE_RESULT vnNERVEGAS_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNNERVEGAS_CLASSROW{VNTT_NERVEGAS, vnNERVEGAS_Handler,
                                                     sizeof(VNNERVEGAS), "NerveGas"};
// Registers the class; 1, or 0 after a trace.
int32_t vnWEAPON_RegisterNerveGas();
