// Behaviour mode names of the bug AI.
#include "creatures/bugai.h"

#include <cstring>

namespace {

// The index of each name is the mode number that vnBug_ModeFromName returns, so the order of the
// names is the order of the modes.
constexpr const char* kModeNames[VNBUG_MODES] = {
    "puppet", "normal", "aggressive", "stationary-alert", "attacking", "self-destructing",
    "erupting", "burrowing", "communicating", "being_wounded", "being_thrown", "dying", "dead",
    "pickingup", "pickingup-corpse", "dropping", "strafe-left", "strafe-right", "turn-left",
    "turn-right", "turn-pi", "psychic1", "psychic2", "launching", "pouncing",
};

}  // namespace

// The match is exact and case-sensitive; a null or unknown name gives -1.
int32_t vnBug_ModeFromName(const char* name) {
  if (!name) return -1;
  for (int32_t mode = 0; mode < VNBUG_MODES; ++mode)
    if (std::strcmp(kModeNames[mode], name) == 0) return mode;
  return -1;
}
