// The placement file of C1M1A in the mission played from the program's start: its units stand
// as the file placed them, and an export writes them back.
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/missions/scenario_fixture.h"
#include "world/mission/filedata.h"
#include "world/placement/placefile.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnscenario;

// Gathers the units of one player whose nType matches `type`; when the unit manager finds no
// player with that id the vector comes back empty.
std::vector<VNUNIT*> UnitsOfType(uint32_t player, int32_t type) {
  std::vector<VNUNIT*> out;
  const auto* p = SGE_Ask<VNPLAYER>(vnUNITMAN_GetTask(), SGM_UNITMAN_PLAYER_BY_ID, player, 0);
  if (!p) return out;
  for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&p->units))
    if (u->nType == type) out.push_back(u);
  return out;
}

TEST_F(Scenario, TheFirstTrainingStandsItsPlacedUnitsAndExportsThem) {
  drawn = false;
  PlayMission();
  const uint32_t human = vnUNITMAN_GetHumanPlayer()->dwId;
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  const std::vector<VNUNIT*> civilians = UnitsOfType(human, VN_UNIT_TYPE_TERRAN_CIVILIAN);
  const std::vector<VNUNIT*> spitters = UnitsOfType(computer, VN_UNIT_TYPE_BUG_SPITBUG);
  const std::vector<VNUNIT*> rhinos = UnitsOfType(computer, VN_UNIT_TYPE_BUG_RHINO);
  ASSERT_EQ(civilians.size(), 1u);
  ASSERT_EQ(spitters.size(), 2u);
  ASSERT_EQ(rhinos.size(), 1u);
  EXPECT_STREQ(rhinos[0]->szLabel, "Rhino") << "set up by its command file";
  // Both spit bugs hold the one command file they share.
  const VNAIEDIT_FILEDATA* dormant = vnAIEDIT_FindFileData("missions/C1M1A/dormant.txt");
  ASSERT_NE(dormant, nullptr);
  // The one command file is shared rather than loaded twice, so its reference count is 2, one for
  // each spit bug.
  EXPECT_EQ(dormant->nRefs, 2);

  // The export writes the units back to the mission's placement.txt, which is then read back and
  // split into lines.
  ASSERT_EQ(vnPLACE_ExportFile("C1M1A"), 1);
  std::istringstream in(vntest::readFile(PLAT_ResolvePath("missions/C1M1A/placement.txt")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto count = [&](const std::string& prefix) {
    int32_t n = 0;
    // rfind with position 0 only matches at the start of the line, so this counts lines beginning
    // with `prefix`.
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  };
  EXPECT_EQ(count("C Human " + std::to_string(human) + " "), 1);
  EXPECT_EQ(count("C Computer " + std::to_string(computer) + " "), 1);
  EXPECT_EQ(count("P VN_UNIT_TYPE_TERRAN_CIVILIAN " + std::to_string(human) + " ("), 1);
  // The two spit bugs both stand at x 238 and are told apart by y, 16 and 24.
  EXPECT_EQ(count("P VN_UNIT_TYPE_BUG_SPITBUG " + std::to_string(computer) + " (238.000000,16.000000,"), 1);
  EXPECT_EQ(count("P VN_UNIT_TYPE_BUG_SPITBUG " + std::to_string(computer) + " (238.000000,24.000000,"), 1);
  // Each spit bug writes its own F line, so the shared file appears twice while rhino.txt appears
  // once.
  EXPECT_EQ(count("F missions/C1M1A/dormant.txt"), 2);
  EXPECT_EQ(count("F missions/C1M1A/rhino.txt"), 1);
  EXPECT_EQ(count("P VN_UNIT_TYPE_PE_BUGHOLE"), 0);
}

}  // namespace
