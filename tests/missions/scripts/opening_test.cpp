// Every mission's opening over the headless test world, its files damaged one way at a time: the
// opening's sequences missing, or whole but ending without the troops let out (the drop ship
// without its model), or the network without the mission's landing node. Whatever failed, the
// strike team stands on the path network, and a trace names the file or the node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "missions/scripts/frame.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {
namespace {

enum class Damage { MISSING, NO_DISEMBARK };

struct Case {
  int32_t row;  // in VNMISSION_ROWS
  Damage damage;
};

// The courses of C1M1C and C1M1D stand their cadets at points of their own, with no opening file
// or landing node to damage.
bool LandsATeam(const VNMISSION_ROW& row) {
  return row.nTypeId != VNTT_C1M1C && row.nTypeId != VNTT_C1M1D;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (int32_t row = 0; row < VNMISSION_SCRIPTS; ++row) {
    if (!LandsATeam(*VNMISSION_ROWS[row])) continue;
    cases.push_back({row, Damage::MISSING});
    cases.push_back({row, Damage::NO_DISEMBARK});
  }
  return cases;
}

// Where the strike team was made, off the network of the nodes' row.
constexpr SPW_VECTOR kMadeAt{100.0f, 100.0f, 0.0f};
constexpr int32_t kTroopers = 2;

class MissionOpening : public vnscripttest::ScriptTest, public ::testing::WithParamInterface<Case> {
 protected:
  int32_t OnNetwork() const {
    int32_t n = 0;
    for (int32_t i = 0; i < kTroopers; ++i) {
      const VNUNIT* unit = Fielded(i);
      n += unit && BSTAR_FindNodeAtPoint(w.network(), &unit->vPos) ? 1 : 0;
    }
    return n;
  }
};

TEST_P(MissionOpening, TheTeamStandsOnTheNetworkAndATraceNamesTheFileOrNode) {
  const VNMISSION_ROW& row = *VNMISSION_ROWS[GetParam().row];
  const Damage damage = GetParam().damage;
  // Named areas, but no landing area and none of the landing nodes "LZ" and "SS1".
  Build({"SS2", "SS3", "SS4", "RZone"});
  StrikeTeam(kTroopers, kMadeAt);
  if (damage == Damage::NO_DISEMBARK)
    for (const char* file : row.sequences)
      if (file) WriteSequence(file, 2.0f);
  ForwardSequenceEnds();
  vntest::TraceCapture trace;
  ASSERT_NE(StartScript(row), nullptr) << row.pszCode;
  RunSeconds(6.0f);
  EXPECT_EQ(OnNetwork(), kTroopers) << row.pszCode;
  std::vector<std::string> landings;
  for (const std::string& line : trace.lines())
    if (line.find("the strike team stands at \"SS2\"") != std::string::npos) landings.push_back(line);
  ASSERT_FALSE(landings.empty()) << row.pszCode;
  const std::string& landing = landings.front();
  bool named = landing.find("no landing node \"") != std::string::npos;
  for (const char* file : row.sequences)
    named = named || (file && landing.find(std::string("\"") + file + "\"") != std::string::npos);
  EXPECT_TRUE(named) << landing;
}

INSTANTIATE_TEST_SUITE_P(EveryMission, MissionOpening, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           return std::string(VNMISSION_ROWS[info.param.row]->pszCode) +
                                  (info.param.damage == Damage::MISSING ? "Missing" : "NoDisembark");
                         });

}  // namespace
}  // namespace VN_UNITY_ID
