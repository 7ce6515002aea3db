// The drill course's lines. A cadet who stands still has frozen, with the Freeze key or without
// it, so the line after a freeze order (shown as the code word's dialogue ends) is the one he
// reads while the code word's drill runs: it must name the stance that drill waits for.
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

TEST(DrillCourseLines, EveryRestartPointHasALineOfItsOwn) {
  for (const int32_t number : VNC1M1A_LINE_RESTART) {
    EXPECT_FALSE(Line(number).empty()) << number;
    EXPECT_NE(Line(number), Line(VNC1M1A_LINE_START)) << number;
  }
}

}  // namespace
}  // namespace VN_UNITY_ID
