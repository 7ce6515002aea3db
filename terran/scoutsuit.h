#pragma once
// The scout suit class: a suit built as the Brakkar suit is, without micro rockets, whose tier-1
// scouts burn two jets, with brighter helmet lights, and which throws out, steers and recalls a
// scout camera.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "terran/suit.h"
#include "world/unitman/unitclass.h"

struct VNSCOUTSUIT {
  VNSUIT suit;
  int32_t cameraId;  // the scout camera's unit id, VNSCOUT_NO_CAMERA when none is out
};

void vnSUIT_ScoutModel(int32_t type, uint32_t rowFlags, VNSUIT_MODEL* out);
float vnSUIT_ScoutLightRadius(int32_t type);

SGE_RESULT vnTERUNIT_ScoutSuitHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                      SGE_PARAM p2);

// The instance starts zeroed: destruction reads what a failed creation never set.
inline constexpr VNUNIT_CLASSROW VNSCOUTSUIT_CLASSROW{VNTT_SUIT_SCOUT, vnTERUNIT_ScoutSuitHandler,
                                                      sizeof(VNSCOUTSUIT), "ScoutSuit"};
