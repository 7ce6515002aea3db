/*
 * Applies a hole's per-mission text file. vnBugHole_ReadFile builds the file's path from the
 * mission and node names and sends the file data to the hole task as SGM_BUGHOLE_LOAD_TEXT.
 * vnBugHole_PlaceStringParsing splits that text into lines, matches each against the keyword table
 * and hands it to vnBugHole_ApplyKeyword. Reserves, rates and bug-type weights go to the hole task
 * as messages; the other keywords change the VNBUGHOLE record directly, and some also move its
 * unit or marker. Lines are applied in file order, so a kind change such as "spawning_point" makes
 * a later cage, queen or "erupted" line invalid.
 */
#include "creatures/bugholefile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "creatures/bughole.h"
#include "creatures/patrolzone.h"
#include "creatures/textlines.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/marker/marker.h"
#include "world/mission/context.h"
#include "world/mission/missiondef.h"
#include "world/unitman/unitman.h"

// Each string's index is its VNBUGHOLE_KEYWORD value, so entries must stay in enum order; a line
// that starts with "//" matches the comment keyword and is ignored.
const char* const vnBugHole_Keywords[VNBHK_COUNT] = {
    "//",           "passive",       "alert",       "special",       "bug_type",      "activated",
    "id",           "startmode",     "spawning_point", "tanker_hole", "dormant",      "threshold",
    "egg_cluster",  "num_workers",   "centrebugs",  "totalbugs",     "cage",          "hopper_cage",
    "training_cage", "queen",        "erupted",     "wall",
};

namespace {

// Height above the hole of a cage's health marker.
constexpr float kCageMarkerHeight = 10.0f;

// Compared as a prefix, so any bug name starting with "worker" is refused in a "bug_type" line.
constexpr char kWorkerWord[] = "worker";
// For a wall hole, the marker moves 6 along the exit direction and the unit moves 2 along it and
// 5.5 up.
constexpr float kWallMarkerReach = 6.0f;
constexpr float kWallUnitReach = 2.0f;
constexpr float kWallUnitLift = 5.5f;

using Word = char[VNBUGTEXT_WORD_SIZE];
// The formats of the lines: the keyword is read as the line's first word, so white space must
// come between it and the equals sign. Words are read into a Word.
static_assert(VNBUGTEXT_WORD_SIZE == 64, "the formats read words of at most 63 characters");
// %n stores the offset just past the name and the blanks after it, so the weight is read from the
// rest of the line. For "bug_type = warrior 5", at points at "5". If the '=' or the name fails to
// match, scanning stops first and at keeps its -1.
constexpr char kBugTypeFormat[] = "%63s = %63s %n";
constexpr char kWordFormat[] = "%63s = %63s";
// The return value is 2 only when both the keyword word and the number are read.
constexpr char kFloatFormat[] = "%63s = %f";

// Any text begins with an empty prefix.
bool Begins(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A "passive", "alert" or "special" line: the level's reserve cap, and its rate unless 0. A hole
// never has more bugs than VNBUGHOLE_MAX_LIVE, and its spawning adds the cap to its zones'.
void ApplyLevel(SGE_TASK* holeTask, int32_t level, const char* line) {
  int32_t values[2] = {};
  // vnBugText_ReadDecimals must find both numbers; on failure nothing is sent for this level.
  if (!vnBugText_ReadDecimals(line, values, 2)) {
    PLAT_Trace("[BUGHOLE] Failed to read the reserve and rate of: %s\n", line);
    return;
  }
  const int32_t reserve = values[0], rate = values[1];
  // The reserve must lie in 0..VNBUGHOLE_MAX_LIVE, both ends included; the rate is not
  // range-checked.
  if (reserve < 0 || reserve > VNBUGHOLE_MAX_LIVE) {
    PLAT_Trace("[BUGHOLE] Reserve [%d] is outside 0..%d; line ignored: %s\n", reserve,
               VNBUGHOLE_MAX_LIVE, line);
    return;
  }
  // The message carries the value first and the level second.
  SGE_Send(holeTask, SGM_BUGHOLE_SET_RESERVE, reserve, level);
  // A rate of 0 leaves the level's current rate in place.
  if (rate != 0) SGE_Send(holeTask, SGM_BUGHOLE_SET_RATE, rate, level);
}

void ApplyBugType(SGE_TASK* holeTask, const char* line) {
  Word word, name;
  // -1 marks that %n was never reached.
  int at = -1;
  int32_t weight = 0;
  std::sscanf(line, kBugTypeFormat, word, name, &at);
  if (at < 0 || !vnBugText_ParseDecimals(line + at, &weight, 1)) {
    PLAT_Trace("[BUGHOLE] Failed to read the bug type and weight of: %s\n", line);
    return;
  }
  // The worker check comes before the slot search, so a worker name never takes a slot.
  if (Begins(name, kWorkerWord)) {
    PLAT_Trace("[BUGHOLE] Worker bug found in offensive bug list in bughole text file, ignoring.\n");
    return;
  }
  if (weight < 0) {
    PLAT_Trace("[BUGHOLE] Negative weight for bug type %s ignored.\n", name);
    return;
  }
  // The first slot whose name is a prefix of the given name takes the weight, so the order of
  // vnBugHole_TypeSlots decides which slot wins.
  for (int32_t slot = 0; slot < VNBUGHOLE_TYPE_SLOTS; ++slot)
    if (Begins(name, vnBugHole_TypeSlots[slot].pszName)) {
      SGE_Send(holeTask, SGM_BUGHOLE_SET_WEIGHT, slot, weight);
      return;
    }
  PLAT_Trace("[BUGHOLE] Unknown bug type %s ignored.\n", name);
}

void ApplyActivated(VNBUGHOLE* hole, const char* line) {
  Word word, value;
  if (std::sscanf(line, kWordFormat, word, value) != 2) {
    PLAT_Trace("[BUGHOLE] Failed to read the activated value of: %s\n", line);
    return;
  }
  // Both tests are prefix tests; a value that begins with neither "true" nor "false" leaves the
  // flag unchanged.
  if (Begins(value, "true"))
    hole->dwFlags &= ~VNBUGHOLE_F_DEACTIVATED;
  else if (Begins(value, "false"))
    hole->dwFlags |= VNBUGHOLE_F_DEACTIVATED;
}

// "%s = <number>" into the field, unchanged (with the trace, when one is given) unless it reads.
bool ReadInt(const char* line, int32_t* out, const char* failure = nullptr) {
  if (vnBugText_ReadDecimals(line, out, 1)) return true;
  if (failure) PLAT_Trace("%s", failure);
  return false;
}

void MarkerAbove(VNBUGHOLE* hole, float height) {
  // With no marker or no unit, this does nothing.
  if (!hole->pHealthMarker || !hole->pUnit) return;
  SPW_VECTOR at = hole->pUnit->vPos;
  at.z += height;
  vnMARK_Send2585(hole->pHealthMarker, &at);
}

// One entry per designator keyword: its flag, its health factor and its two trace messages.
struct Designator {
  uint32_t bit;
  float healthScale;  // 0: health and marker stay
  const char* invalid;
  const char* twice;
};

void ApplyDesignator(VNBUGHOLE* hole, const Designator& d) {
  // Designators apply only to dynamic holes.
  if (hole->nKind != VNBUGHOLE_KIND_DYNAMIC) {
    PLAT_Trace("%s", d.invalid);
    return;
  }
  // A repeated designator is traced and skipped, so health is never scaled twice.
  if (hole->dwFlags & d.bit) {
    PLAT_Trace("%s", d.twice);
    return;
  }
  hole->dwFlags |= d.bit;
  // A factor of 0 sets only the flag. For a cage (2.0), health 100 becomes 200 and the marker
  // moves 10 above the hole.
  if (d.healthScale == 0.0f || !hole->pUnit) return;
  vnUNIT_SetAttrFloat(hole->pUnit, VN_ATTR_HEALTH,
                      vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH) * d.healthScale);
  MarkerAbove(hole, kCageMarkerHeight);
}

void ApplySpawningPoint(VNBUGHOLE* hole) {
  // A feature hole is refused with a trace; any other non-dynamic kind, such as a hole that is
  // already a spawning point, is left unchanged without one.
  if (hole->nKind == VNBUGHOLE_KIND_FEATURE) {
    PLAT_Trace("[BUGHOLE] Cannot make a feature object bughole into a spawning point.\n");
    return;
  }
  if (hole->nKind != VNBUGHOLE_KIND_DYNAMIC) return;
  // The hole becomes a spawning point and is open at once, with no workers and with its health
  // marker removed.
  hole->nKind = VNBUGHOLE_KIND_SPAWNING;
  hole->nState = VNBUGHOLE_OPEN;
  hole->nWorkerCap = 0;
  if (hole->pHealthMarker) vnMARK_Send2580(hole->pHealthMarker);
  hole->pHealthMarker = nullptr;
}

// A wall hole stands in a wall: its marker and unit move out towards the exit point.
void ApplyWall(VNBUGHOLE* hole) {
  // A zero vector when there is no unit; in that case it is used only by the trace.
  const SPW_VECTOR at = hole->pUnit ? hole->pUnit->vPos : SPW_VECTOR{};
  if (hole->nKind != VNBUGHOLE_KIND_FEATURE || !hole->pUnit) {
    PLAT_Trace("[BUGHOLE] Identifier 'wall' used in bughole text file for non feature object "
               "bughole. [%f, %f]\n", at.x, at.y);
    return;
  }
  hole->dwFlags |= VNBUGHOLE_F_WALL;
  // v is the unit vector from the hole toward its exit point. If the two points coincide, v stays
  // zero, so the marker stays at the hole and the unit only rises by 5.5. For an exit 10 east of
  // the hole, v = (1,0,0): the marker goes 6 east and the unit 2 east and 5.5 up.
  SPW_VECTOR v{hole->vExitPoint.x - at.x, hole->vExitPoint.y - at.y, hole->vExitPoint.z - at.z};
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length > 0.0f) v = {v.x / length, v.y / length, v.z / length};
  if (hole->pHealthMarker) {
    const SPW_VECTOR marker{at.x + kWallMarkerReach * v.x, at.y + kWallMarkerReach * v.y,
                            at.z + kWallMarkerReach * v.z};
    vnMARK_Send2585(hole->pHealthMarker, &marker);
  }
  const SPW_VECTOR moved{at.x + kWallUnitReach * v.x, at.y + kWallUnitReach * v.y,
                         at.z + kWallUnitReach * v.z + kWallUnitLift};
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), hole->pUnit, &moved);
}

}  // namespace

// Keywords with no case here, and the comment keyword, change nothing.
void vnBugHole_ApplyKeyword(SGE_TASK* holeTask, VNBUGHOLE* hole, int32_t keyword, const char* line) {
  switch (keyword) {
    case VNBHK_COMMENT: break;
    // Levels 0, 1 and 2 are "passive", "alert" and "special".
    case VNBHK_PASSIVE: ApplyLevel(holeTask, 0, line); break;
    case VNBHK_ALERT: ApplyLevel(holeTask, 1, line); break;
    case VNBHK_SPECIAL: ApplyLevel(holeTask, 2, line); break;
    case VNBHK_BUG_TYPE: ApplyBugType(holeTask, line); break;
    case VNBHK_ACTIVATED: ApplyActivated(hole, line); break;
    // The "id" value is stored as the hole's wave number.
    case VNBHK_ID: ReadInt(line, &hole->nWave, "[BUGHOLE] Failed to read id value.\n"); break;
    case VNBHK_STARTMODE: {
      // The value is read into a local first, so an unreadable or out-of-range start level never
      // reaches nLevel.
      int32_t level = 0;
      if (ReadInt(line, &level, "[BUGHOLE] Failed to read startmode value.\n") && level >= 0 &&
          level < VNBUGHOLE_LEVELS)
        hole->nLevel = level;
      break;
    }
    case VNBHK_SPAWNING_POINT: ApplySpawningPoint(hole); break;
    case VNBHK_TANKER_HOLE: hole->dwFlags |= VNBUGHOLE_F_TANKER; break;
    case VNBHK_DORMANT: hole->dwFlags |= VNBUGHOLE_F_DORMANT; break;
    case VNBHK_THRESHOLD: {
      Word word;
      float value = 0.0f;
      // NaN and infinite values are refused, and the old threshold stays.
      if (std::sscanf(line, kFloatFormat, word, &value) == 2 && std::isfinite(value))
        hole->fThreshold = value;
      else
        PLAT_Trace("[BUGHOLE] Failed to read threshold value.\n");
      break;
    }
    case VNBHK_EGG_CLUSTER: hole->dwFlags |= VNBUGHOLE_F_EGG_CLUSTER; break;
    case VNBHK_NUM_WORKERS:
      ReadInt(line, &hole->nWorkerCap, "[BUGHOLE] Failed to read NumWorkers value.\n");
      break;
    case VNBHK_CENTREBUGS:
      // The root zone's capacity; its member list keeps its own bound as bugs join.
      ReadInt(line, &hole->nCentreBugs, "[BUGHOLE] Failed to read CentreBugs value.\n");
      break;
    case VNBHK_TOTALBUGS:
      // "totalbugs" sets nLeft, the count of bugs the hole still has to give.
      ReadInt(line, &hole->nLeft, "[BUGHOLE] Failed to read TotalBugs value.\n");
      break;
    case VNBHK_CAGE:
      // Health factors: a cage doubles health, a hopper cage multiplies it by 1.5, and a training
      // cage or queen only sets its flag.
      ApplyDesignator(hole, {VNBUGHOLE_F_CAGE, 2.0f,
                             "[BUGHOLE] Designator 'cage' not valid for non-dynamic bugholes. Please fix text file.\n",
                             "[BUGHOLE] Designator 'cage' used twice. Please fix text file.\n"});
      break;
    case VNBHK_HOPPER_CAGE:
      ApplyDesignator(hole, {VNBUGHOLE_F_HOPPER_CAGE, 1.5f,
                             "[BUGHOLE] Designator 'hopper_cage' not valid for non-dynamic bugholes. Please fix text file.\n",
                             "[BUGHOLE] Designator 'hopper cage' used twice. Please fix text file.\n"});
      break;
    case VNBHK_TRAINING_CAGE:
      ApplyDesignator(hole, {VNBUGHOLE_F_TRAINING_CAGE, 0.0f,
                             "[BUGHOLE] Designator 'training_cage' not valid for non-dynamic bugholes. Please fix text file.\n",
                             "[BUGHOLE] Designator 'training_cage' used twice. Please fix text file.\n"});
      break;
    case VNBHK_QUEEN:
      ApplyDesignator(hole, {VNBUGHOLE_F_QUEEN, 0.0f,
                             "[BUGHOLE] Designator 'queen' not valid for non-dynamic bugholes. Please fix text file.\n",
                             "[BUGHOLE] Designator 'queen' used twice. Please fix text file.\n"});
      break;
    case VNBHK_ERUPTED:
      // alreadyErupted = 1 makes vnBugHole_Erupt set the model to its closed pose and mark the
      // hole open at once, with no eruption, shake or sound.
      if (hole->nKind == VNBUGHOLE_KIND_DYNAMIC)
        vnBugHole_Erupt(hole, 1);
      else
        PLAT_Trace("[BUGHOLE] Bughole text file contains erupted flag for non dynamic bughole. Invalid.\n");
      break;
    case VNBHK_WALL: ApplyWall(hole); break;
    default: break;
  }
}

void vnBugHole_PlaceStringParsing(SGE_TASK* holeTask, VNBUGHOLE* hole, const char* text,
                                  int32_t length) {
  // For null or empty input nothing is applied and the weights are not cleared.
  if (!hole || !text || length <= 0) return;
  // The flag lasts for one call, so each text clears the weights at most once.
  bool weightsCleared = false;
  vnBugText_ForEachLine({text, static_cast<size_t>(length)}, [&](const char* line) {
    // A line of at most one character is empty but for its carriage return.
    if (std::strlen(line) <= 1) return;
    // A negative result means no keyword matched; the line is traced and skipped.
    const int32_t keyword = vnBugText_MatchKeyword(line, vnBugHole_Keywords, VNBHK_COUNT);
    if (keyword < 0) {
      PLAT_Trace("[BUGHOLE] Fail to recognise string: %s\n", line);
      return;
    }
    // A file that names bug types replaces the default weights; one that names none keeps them.
    if (keyword == VNBHK_BUG_TYPE && !weightsCleared) {
      SGE_Send(holeTask, SGM_BUGHOLE_CLEAR_WEIGHTS, 0, 0);
      weightsCleared = true;
    }
    vnBugHole_ApplyKeyword(holeTask, hole, keyword, line);
  });
}

void vnBugHole_ReadFile(VNBUGHOLE* hole, const BSTAR_Node* node, SGE_TASK* holeTask) {
  // A null hole, a null node or a node with an empty name has no file.
  if (!hole || !node || !node->szName[0]) return;
  const VNMISSION_DEF* def = vnMISSION_Context().pDef;
  // Without a mission definition and its name, no path can be built.
  if (!def || !def->pszName) return;
  // strnlen keeps the copy within the array even when szName fills it with no terminator.
  const std::string name(node->szName, strnlen(node->szName, sizeof node->szName));
  // For mission "m1" and node "hole3", the path is "missions/m1/bh_hole3.txt".
  const std::string path = std::string("missions/") + def->pszName + "/bh_" + name + ".txt";
  const VNAIEDIT_FILEDATA* file = vnAIEDIT_GetFileData(path.c_str());
  // A missing file is not an error; the hole keeps its defaults.
  if (!file) return;
  // The text is parsed later, when the hole task handles this message.
  SGE_Send(holeTask, SGM_BUGHOLE_LOAD_TEXT, SGE_PtrParam(file), 0);
}
