/*
 * Reads a bug's command text line by line and applies each recognised keyword to the bug's AI
 * record. vnBug_ReadTextFile walks the text with vnBugText_ForEachLine and matches each line
 * against vnBug_TextKeywords. A "group" match is turned into "group_dist" when the longer keyword
 * also fits, and the line then goes to ApplyLine, which hands it to one small setter per keyword.
 * Each setter parses its own value and skips its update when parsing fails, mostly with a trace,
 * so one bad or unknown line never stops the lines after it.
 */
#include "creatures/bugtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "creatures/cortex.h"
#include "creatures/textlines.h"
#include "platform/trace.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

// The order must match VNBUGTEXT_KEYWORD, because the index the matcher returns is used directly
// as the keyword.
const char* const vnBug_TextKeywords[VNBTK_COUNT] = {
    "//", "state", "group", "group_dist", "aggression", "psi_level", "cortex_bughole_group"};

namespace {

// Attribute index read through vnUNIT_AttrFloat as the unit's own psychic energy, to which
// ApplyPsiLevel adds the level's share.
constexpr int32_t kPsiEnergyAttr = 16;
static_assert(VNBUGTEXT_WORD_SIZE == 64, "the formats read words of at most 63 characters");
// A width of 63 leaves room for the terminator in a 64-character Word, which the assertion above
// ties to the buffer size.
constexpr char kFloatFormat[] = "%63s = %f";

using Word = char[VNBUGTEXT_WORD_SIZE];

// The numbers are decimal: "010" is ten, and "0x1f" or a number past an int is no number.
bool ReadInt(const char* line, int32_t* out) {
  if (vnBugText_ReadDecimals(line, out, 1)) return true;
  // A failed read is traced and reported as false, so each caller skips its update.
  PLAT_Trace("[BUG_UNIT] Failed to read the value of: %s\n", line);
  return false;
}

void ApplyState(VNBUG_AI* ai, const char* line) {
  int32_t state = 0;
  if (!ReadInt(line, &state)) return;
  // Any other value leaves the state, the target and the goals as they were.
  if (state != VNBUG_AISTATE_FIRST && state != VNBUG_AISTATE_SECOND) {
    PLAT_Trace("[BUG_UNIT] Bug text file state [%d] is not 1 or 2, ignored.\n", state);
    return;
  }
  ai->baseAiState = state;
  // The target is dropped before the switch, so the new state does not go on chasing the old one's
  // target.
  ai->targetId = 0;
  // The goals of the old state's list go with it.
  vnBug_SetAiState(ai, state, vnBug_GoalDataSize);
}

// Linear search of the manager's groups by key; nullptr when no group has it.
VNUNIT_GROUP* FindGroup(VNUNITMAN* manager, int32_t key) {
  for (VNUNIT_GROUP* group : SGE_ListRecords<VNUNIT_GROUP>(&manager->groups))
    if (group->nKey == key) return group;
  return nullptr;
}

void ApplyGroup(VNBUG_AI* ai, const char* line) {
  int32_t key = 0;
  VNUNITMAN* manager = vnUNITMAN_Get();
  if (!ReadInt(line, &key) || !manager || !ai->unit) return;
  // The unit leaves its old group before joining the new one. For "group = 3" on a unit in group
  // 1, it is removed from group 1 and added to group 3, and ai->group becomes the record found by
  // key 3.
  if (ai->group) vnUNITMAN_GroupRemoveUnit(manager, ai->unit, ai->group->nKey);
  // If the add fails, the pointer is nulled, so ai->group never names a group the unit was not
  // added to.
  ai->group = vnUNITMAN_GroupAddUnit(manager, ai->unit, key) ? FindGroup(manager, key) : nullptr;
}

void ApplyPsiLevel(VNBUG_AI* ai, const char* line) {
  int32_t level = 0;
  if (!ReadInt(line, &level)) return;
  // Out-of-range levels are pinned: 9 becomes 5 and -2 becomes 0. The level is also stored as the
  // aggression.
  level = std::clamp(level, 0, VNBUG_MAX_PSI_LEVEL);
  ai->aggression = level;
  if (VNBUG_CORTEX* cortex = vnBug_Cortex(ai)) {
    // With a base of 20 and level 3, energy is 20 + 5 * 3 = 35. maxEnergy is set to the same
    // value, so the cortex starts full.
    cortex->energy = static_cast<int32_t>(vnUNIT_AttrFloat(ai->unit, kPsiEnergyAttr)) +
                     VNBUG_ENERGY_PER_PSI_LEVEL * level;
    cortex->maxEnergy = cortex->energy;
  }
}

void ApplyCortexGroup(VNBUG_AI* ai, const char* line) {
  int32_t group = 0;
  VNBUG_CORTEX* cortex = vnBug_Cortex(ai);
  // A bug that is not a cortex and an unreadable value both produce this same trace.
  if (!cortex || !vnBugText_ReadDecimals(line, &group, 1)) {
    PLAT_Trace("[BUG_UNIT] Bug text file contains cortex_bughole_group but bug is not a cortex.\n");
    return;
  }
  cortex->bugHoleGroup = group;
}

void ApplyLine(VNBUG_AI* ai, int32_t keyword, const char* line) {
  switch (keyword) {
    case VNBTK_COMMENT: break;
    case VNBTK_STATE: ApplyState(ai, line); break;
    case VNBTK_GROUP: ApplyGroup(ai, line); break;
    case VNBTK_GROUP_DIST: {
      Word word;
      float distance = 0.0f;
      // Kept squared: a distance whose square passes a float's range is refused with it.
      if (std::sscanf(line, kFloatFormat, word, &distance) == 2 &&
          std::isfinite(distance * distance))
        ai->groupDistSq = distance * distance;
      else
        PLAT_Trace("[BUG_UNIT] Failed to read the value of: %s\n", line);
      break;
    }
    // The value is stored unclamped, unlike the psi level.
    case VNBTK_AGGRESSION: ReadInt(line, &ai->aggression); break;
    case VNBTK_PSI_LEVEL: ApplyPsiLevel(ai, line); break;
    case VNBTK_CORTEX_BUGHOLE_GROUP: ApplyCortexGroup(ai, line); break;
    default: break;
  }
}

}  // namespace

void vnBug_ReadTextFile(VNBUG_AI* ai, const char* text) {
  // A null AI or null text does nothing.
  if (!ai || !text) return;
  vnBugText_ForEachLine(text, [ai](const char* line) {
    int32_t keyword = vnBugText_MatchKeyword(line, vnBug_TextKeywords, VNBTK_COUNT);
    // "group" begins "group_dist" too.
    if (keyword == VNBTK_GROUP &&
        vnBugText_MatchKeyword(line, &vnBug_TextKeywords[VNBTK_GROUP_DIST], 1) == 0)
      keyword = VNBTK_GROUP_DIST;
    // A negative index means no keyword matched; the line is traced and skipped.
    if (keyword < 0) {
      PLAT_Trace("Fail to recognise string: %s\nin(bughole:vnBugHole_PlaceStringParsing)\n", line);
      return;
    }
    ApplyLine(ai, keyword, line);
  });
}
