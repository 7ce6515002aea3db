#pragma once
// The bug type slots of a bug hole's spawn weights: the names a bug hole file gives them and the
// unit types they spawn.
#include <cstdint>

#include "world/unittype/unittype.h"

constexpr int32_t VNBUGHOLE_TYPE_SLOTS = 15;

// A bug type slot of the spawn weights: its name in the bug hole file and the type it spawns.
struct VNBUGHOLE_TYPESLOT {
  const char* pszName;
  int32_t nType;
};
inline constexpr VNBUGHOLE_TYPESLOT vnBugHole_TypeSlots[VNBUGHOLE_TYPE_SLOTS] = {
    {"cortex_level_0", VN_UNIT_TYPE_BUG_CORTEX},
    {"graven", VN_UNIT_TYPE_BUG_GRAVEN},
    {"chameleon", VN_UNIT_TYPE_BUG_CHAMELEON},
    {"chariot", VN_UNIT_TYPE_BUG_CHARIOT},
    {"blisterbomber", VN_UNIT_TYPE_BUG_BLISTERBOMBER},
    {"consorts", VN_UNIT_TYPE_BUG_CONSORT},
    {"hopper", VN_UNIT_TYPE_BUG_HOPPER},
    {"larval", VN_UNIT_TYPE_BUG_LARVAL},
    {"plasma", VN_UNIT_TYPE_BUG_PLASMA},
    {"rhino", VN_UNIT_TYPE_BUG_RHINO},
    {"royalwarrior", VN_UNIT_TYPE_BUG_ROYALWARRIOR},
    {"spitbug", VN_UNIT_TYPE_BUG_SPITBUG},
    {"tanker", VN_UNIT_TYPE_BUG_TANKER},
    {"warrior", VN_UNIT_TYPE_BUG_WARRIOR},
    {"psycho_worker", VN_UNIT_TYPE_BUG_PSYCHO_WORKER},
};
// The slot spawned when no weight leads anywhere: the warrior's.
constexpr int32_t VNBUGHOLE_WARRIOR_SLOT = 13;
