#pragma once
// The Cortex class record (Cortex and Graven bugs): the bug AI record and the psychic fields that
// other modules set.
#include <cstdint>

#include "creatures/bugai.h"

struct VNBUG_CORTEX {
  VNBUG_AI ai;
  int32_t energy;       // psychic energy and its most
  int32_t maxEnergy;
  int32_t bugHoleGroup;  // the bug holes whose zones the Cortex watches
};
