#pragma once
// Two small classes of the player's side: the combat harness, a carried item that does nothing by
// itself (its unit exists to be carried and counted), and the revolver prop, a revolver model
// hung in a holder's hand for show.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct SPW_DOBJECT;
struct VNUNIT;

constexpr const char* VNREVOLVERPROP_MODEL = "Export/Pows/h1_wrevolverm.pow";
// The prop's node "h1" hangs at the holder's node "p".
constexpr const char* VNREVOLVERPROP_NODE = "h1";
constexpr const char* VNREVOLVERPROP_HOLDER_NODE = "p";
constexpr float VNREVOLVERPROP_RAISE = 0.45f;

struct VNREVOLVERPROP {
  VNUNIT* unit;
  SPW_DOBJECT* model;
};

// Registers the combat harness's task type; 1 when it is registered, else 0.
int32_t vnTERUNIT_RegisterCombatHarness();
// Every message gets exactly the kernel's default behaviour.
SGE_RESULT vnTERUNIT_CombatHarnessHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                          SGE_PARAM p1, SGE_PARAM p2);

SGE_RESULT vnTERUNIT_RevolverPropHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                         SGE_PARAM p1, SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNREVOLVERPROP_CLASSROW{VNTT_REVOLVER_PROP,
                                                         vnTERUNIT_RevolverPropHandler,
                                                         sizeof(VNREVOLVERPROP), ""};
