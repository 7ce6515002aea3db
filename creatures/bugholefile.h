#pragma once
// The bug hole file "missions/<mission>/bh_<node name>.txt": per-hole spawn rates and reserves by
// level, bug type weights, wave, start level, kind changes, flags and designators. The hole reads
// it once while it is made: its text comes to the hole task as SGM_BUGHOLE_LOAD_TEXT, which hands
// it to vnBugHole_PlaceStringParsing.
#include <cstdint>

#include "engine/kernel/kernel.h"

struct BSTAR_Node;
struct VNBUGHOLE;

// The keywords, in the order lines are matched against them (a keyword is a prefix of its line).
enum VNBUGHOLE_KEYWORD : int32_t {
  VNBHK_COMMENT,
  VNBHK_PASSIVE,
  VNBHK_ALERT,
  VNBHK_SPECIAL,
  VNBHK_BUG_TYPE,
  VNBHK_ACTIVATED,
  VNBHK_ID,
  VNBHK_STARTMODE,
  VNBHK_SPAWNING_POINT,
  VNBHK_TANKER_HOLE,
  VNBHK_DORMANT,
  VNBHK_THRESHOLD,
  VNBHK_EGG_CLUSTER,
  VNBHK_NUM_WORKERS,
  VNBHK_CENTREBUGS,
  VNBHK_TOTALBUGS,
  VNBHK_CAGE,
  VNBHK_HOPPER_CAGE,
  VNBHK_TRAINING_CAGE,
  VNBHK_QUEEN,
  VNBHK_ERUPTED,
  VNBHK_WALL,
  VNBHK_COUNT,
};
extern const char* const vnBugHole_Keywords[VNBHK_COUNT];

// Fetches the file of the hole's node (none for a node without a name, or a file that cannot be
// read) and sends its text to the hole task.
void vnBugHole_ReadFile(VNBUGHOLE* hole, const BSTAR_Node* node, SGE_TASK* holeTask);
// Applies every line of the text. Weights go to the hole task as messages (cleared before the
// first "bug_type" line), everything else into the record.
void vnBugHole_PlaceStringParsing(SGE_TASK* holeTask, VNBUGHOLE* hole, const char* text,
                                  int32_t length);
// One lower-cased line that matched the keyword.
void vnBugHole_ApplyKeyword(SGE_TASK* holeTask, VNBUGHOLE* hole, int32_t keyword, const char* line);
