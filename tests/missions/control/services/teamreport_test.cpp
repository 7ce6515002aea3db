// The log's count of spawned bugs alive: looked at with the strike team once a second, written
// only when it changed since the last line (or since the mission started at 0). The soldiers'
// places: written when one has come a metre from his last line, or has come to rest elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/control/controller/state.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/teamreport.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

std::vector<std::string> LinesWith(const vntest::TraceCapture& trace, const std::string& part) {
  std::vector<std::string> out;
  for (const std::string& line : trace.lines())
    if (line.find(part) != std::string::npos) out.push_back(line);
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
    const std::vector<std::string> lines = LinesWith(trace, "spawned bugs alive");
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

// A walk that ends less than a metre from the place last written still ends in a line with the
// place where the soldier stands: a reader of the log learns where he stopped.
TEST(TeamReport, ASoldierIsLastReportedWhereHeCameToRest) {
  vnworld::TestWorld w;
  w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER)});
  ASSERT_TRUE(w.Start());
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {10, 10, 0});
  ASSERT_NE(soldier, nullptr);
  VNPLATOON platoon{};
  VNPLATOON_UNIT member{};
  member.nRosterId = static_cast<int32_t>(soldier->dwId);
  platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &member;
  vnMISSCONT_State() = {};
  {
    vntest::TraceCapture trace;
    vnMISSCONT_StartTeamReport(&platoon);
    ASSERT_EQ(LinesWith(trace, "strike team unit").size(), 1u);
  }
  const std::string unit = "strike team unit " + std::to_string(soldier->dwId) + " at ";
  const struct {
    float x;           // where he stands at the look, a second after the last one
    const char* line;  // null: none
  } looks[] = {
      {10.0f, nullptr},  // where the start put him
      {10.5f, nullptr},  // walking, within a metre
      {11.6f, "(11.60, 10.00, 0.00)"},
      {12.2f, nullptr},  // walking on
      {12.2f, "(12.20, 10.00, 0.00)"},  // stopped short of the next metre
      {12.2f, nullptr},  // told once
      {12.205f, nullptr},  // nudged, no farther than the log's figures tell
  };
  int32_t i = 0;
  for (const auto& look : looks) {
    w.Place(soldier, {look.x, 10.0f, 0.0f});
    vntest::TraceCapture trace;
    vnMISSCONT_TeamReportStep(&platoon, 1.0f);
    const std::vector<std::string> lines = LinesWith(trace, "strike team unit");
    if (look.line) {
      ASSERT_EQ(lines.size(), 1u) << "look " << i;
      EXPECT_NE(lines[0].find(unit + look.line), std::string::npos) << "look " << i << ": " << lines[0];
    } else {
      EXPECT_TRUE(lines.empty()) << "look " << i << ": " << (lines.empty() ? "" : lines[0]);
    }
    ++i;
  }
  vnMISSCONT_State() = {};
}

}  // namespace

}  // namespace VN_UNITY_ID
