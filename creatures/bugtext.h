#pragma once
// The bug text file: the command file that a placed bug's placement names. The unit manager
// hands its text to the bug (SGM_BUG_APPLY_TEXT); the bug's lines set its state, group, group
// distance, aggression and psychic level. Placement commands in the same file are the unit
// manager's and are passed over here with a trace.
#include <cstdint>

struct VNBUG_AI;

// The keywords, in matching order ("group_dist" lines are not "group" lines).
enum VNBUGTEXT_KEYWORD : int32_t {
  VNBTK_COMMENT,
  VNBTK_STATE,
  VNBTK_GROUP,
  VNBTK_GROUP_DIST,
  VNBTK_AGGRESSION,
  VNBTK_PSI_LEVEL,
  VNBTK_CORTEX_BUGHOLE_GROUP,
  VNBTK_COUNT,
};
extern const char* const vnBug_TextKeywords[VNBTK_COUNT];

constexpr int32_t VNBUG_MAX_PSI_LEVEL = 5;
// Psychic energy a level adds to the unit's own.
constexpr int32_t VNBUG_ENERGY_PER_PSI_LEVEL = 5;

// Applies every line of the text (ended by its terminator) to the bug.
void vnBug_ReadTextFile(VNBUG_AI* ai, const char* text);
