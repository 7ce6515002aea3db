// The log's count of spawned bugs alive: looked at with the strike team once a second, written
// only when it changed since the last line (or since the mission started at 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/control/controller/state.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/teamreport.h"
#include "tests/support/support.h"

namespace {

std::vector<std::string> CountLines(const vntest::TraceCapture& trace) {
  std::vector<std::string> out;
  for (const std::string& line : trace.lines())
    if (line.find("spawned bugs alive") != std::string::npos) out.push_back(line);
  return out;
}

TEST(TeamReport, TheSpawnedBugsAreCountedOnceASecondWhenTheirNumberChanged) {
  vnMISSCONT_State() = {};
  vnMISSCONT_State().nSpawnedBugCap = VNMISSION_UNLIMITED;
  vnMISSCONT_StartTeamReport(nullptr);
  const struct {
    int32_t change;  // bugs spawned (or gone when negative) before the step
    float seconds;
    const char* line;  // null: none
  } steps[] = {
      {0, 1.0f, nullptr},   // still 0 since the start
      {2, 0.5f, nullptr},   // within the second
      {0, 0.5f, "MISSCONT: 2 spawned bugs alive"},
      {1, 1.0f, "MISSCONT: 3 spawned bugs alive"},
      {-1, 0.4f, nullptr},
      {1, 0.6f, nullptr},  // back to 3 by the time it is looked at
      {-3, 1.0f, "MISSCONT: 0 spawned bugs alive"},
      {0, 1.0f, nullptr},
  };
  int32_t i = 0;
  for (const auto& s : steps) {
    for (int32_t k = 0; k < s.change; ++k) vnMISSCONT_AddSpawnedBug();
    for (int32_t k = 0; k > s.change; --k) vnMISSCONT_RemoveSpawnedBug();
    vntest::TraceCapture trace;
    vnMISSCONT_TeamReportStep(nullptr, s.seconds);
    const std::vector<std::string> lines = CountLines(trace);
    if (s.line) {
      ASSERT_EQ(lines.size(), 1u) << "step " << i;
      EXPECT_NE(lines[0].find(s.line), std::string::npos) << "step " << i << ": " << lines[0];
    } else {
      EXPECT_TRUE(lines.empty()) << "step " << i << ": " << (lines.empty() ? "" : lines[0]);
    }
    ++i;
  }
  vnMISSCONT_State() = {};
}

}  // namespace
