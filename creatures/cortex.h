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
  // Units that attacked it lately and when they were last reported (seconds); 0 a free slot.
  uint32_t attackers[VNBUG_ATTACKER_SLOTS];
  float attackTimes[VNBUG_ATTACKER_SLOTS];
};
