// The drill course's lines. The line shown as a code word's dialogue ends is the one the cadet
// reads while its drill runs: it must name the stance that drill waits for. The start's line
// shows again after every restart, which puts him before any of three stations.
#include <gtest/gtest.h>

#include <string>

#include "missions/scripts/c1m1a.h"
#include "tools/mkcontent/missionrow.h"

namespace VN_UNITY_ID {
namespace {

std::string Line(int number) {
  for (const VNMKCONTENT_MISSIONROW* row : vnMKCONTENT_MissionRows())
    for (const VNMKCONTENT_LINE& line : row->lines)
      if (line.number == number) return line.text;
  return "";
}

TEST(DrillCourseLines, EachCodeWordsLineNamesTheStanceKeyItsDrillWaitsFor) {
  struct Case {
    int32_t phase;
    const char* key;
  } cases[] = {{VN_C1M1A_STEALTH, "(V)"}, {VN_C1M1A_AGGRESSIVE, "(X)"}, {VN_C1M1A_BERSERK, "(Z)"}};
  for (const Case& c : cases) {
    const std::string line = Line(VNC1M1A_LINE_PHASE + c.phase);
    EXPECT_NE(line.find(c.key), std::string::npos) << line;
  }
}

TEST(DrillCourseLines, TheStartsLineNamesNoStation) {
  const std::string line = Line(VNC1M1A_LINE_START);
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.find("SS"), std::string::npos) << line;
}

}  // namespace
}  // namespace VN_UNITY_ID
