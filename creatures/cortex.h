#pragma once
// The Cortex class record (Cortex and Graven bugs): the bug AI record and the psychic fields that
// other modules set.
#include <cstdint>

#include "creatures/bugai.h"

// `flags`.
constexpr uint32_t VNBUG_CORTEX_F_WAVE_ERUPTED = 0x80;  // its holes' wave was told to erupt

struct VNBUG_CORTEX {
  VNBUG_AI ai;
  uint32_t flags;
  int32_t energy;       // psychic energy and its most
  int32_t maxEnergy;
  int32_t bugHoleGroup;  // the wave of bug holes the Cortex watches and calls up; 0 none
  // Units that attacked it lately and when they were last reported (seconds); 0 a free slot.
  uint32_t attackers[VNBUG_ATTACKER_SLOTS];
  float attackTimes[VNBUG_ATTACKER_SLOTS];
};

// The Cortex record of a Cortex or Graven bug; null for any other bug.
VNBUG_CORTEX* vnBug_Cortex(const VNBUG_AI* ai);

// Whether any slot of the Cortex's attacker table holds a unit; 0 for any other bug.
int32_t vnBug_HasVictims(const VNBUG_AI* ai);
// The victim of the Cortex's psychic attack among the soldiers in its attacker table: living,
// not possessed, of the two plain soldier types, the most engaged, and of those the ones that
// carry the most feared weapon (flamers, then missiles, then nukes) or none; the first of them in
// slot order. Null when none qualifies.
VNUNIT* vnBug_ChooseVictim(const VNBUG_AI* ai);
// The chosen victim becomes the target of the second psychic attack.
void vnBug_TargetVictim(VNBUG_AI* ai);
