// The mission interface file: sections read until their first missing, empty or unknown line,
// visitors kept from mission to mission, and the platoon stripped of what a mission excludes.
#include <gtest/gtest.h>

#include <string>

#include "frontend/missioninterface.h"
#include "world/mission/missiondef.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/platman.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kWarrior = VN_UNIT_TYPE_BUG_WARRIOR, kHopper = VN_UNIT_TYPE_BUG_HOPPER;
constexpr int32_t kSights = VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1;
constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0, kSniper = VN_UNIT_TYPE_TERRAN_MIST;
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;

std::string Name(int32_t type) { return vnUNITMAN_GetTypeInfo(type)->pszName; }

class InterfaceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    def.pszName = "test";
    table = new VNMISSION_INTERFACE{};
  }
  void TearDown() override { delete table; }
  void Write(const std::string& text) { dir.write("missions/test/interface.txt", text); }

  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
  VNMISSION_DEF def{};
  VNMISSION_INTERFACE* table = nullptr;
};

TEST_F(InterfaceFile, ASectionStopsAtItsFirstMissingEmptyOrUnknownLine) {
  vntest::TraceCapture trace;
  Write("[bugs]\nline0=" + Name(kWarrior) + "\nline1=VN_UNIT_TYPE_NO_SUCH\nline2=" + Name(kHopper) +
        "\n[tech]\nline1=" + Name(kSights) + " 2\n"
        "[mandatory]\nline0=" + Name(kMan) + " 3\nline1=\nline2=" + Name(kMedic) + " 1\n"
        "[excluded]\nline0=" + Name(kSniper) + "\n");
  EXPECT_EQ(vnFRONTEND_ReadInterfaceFile(&def, table), 1);
  EXPECT_EQ(table->aRows[kWarrior].bBug, 1);
  EXPECT_EQ(table->aRows[kHopper].bBug, 0) << "after an unknown name";
  EXPECT_TRUE(trace.contains("there is an invalid bug unit for this level! [VN_UNIT_TYPE_NO_SUCH]"));
  EXPECT_EQ(table->aRows[kSights].bTech, 0) << "its first line is missing";
  EXPECT_EQ(table->aRows[kMan].bMandatory, 1);
  EXPECT_EQ(table->aRows[kMan].nMandatoryCount, 3);
  EXPECT_EQ(table->aRows[kMedic].bMandatory, 0) << "after an empty line";
  EXPECT_EQ(table->aRows[kSniper].bExcluded, 1);
  EXPECT_EQ(vnFRONTEND_NextBugRow(table, -1), kWarrior);
  EXPECT_EQ(vnFRONTEND_NextBugRow(table, kWarrior), -1);
  EXPECT_EQ(vnFRONTEND_PrevBugRow(table, kWarrior + 1), kWarrior);
  EXPECT_EQ(vnFRONTEND_NextBugRow(table, VN_UNIT_TYPE_COUNT - 1), -1);
  EXPECT_EQ(vnFRONTEND_PrevBugRow(table, 0), -1);
  EXPECT_EQ(vnFRONTEND_IsExcluded(table, -1), 0);
}

// A re-read for the next mission clears what the last one set, but its visitors stay.
TEST_F(InterfaceFile, VisitorsSurviveAReRead) {
  Write("[bugs]\nline0=" + Name(kWarrior) + "\n[tech]\nline0=" + Name(kSights) + " 2\n[visitors]\nline0=" +
        Name(kHopper) + "\n");
  vnFRONTEND_ReadInterfaceFile(&def, table);
  ASSERT_NE(vnFRONTEND_GetTechRow(table, kSights), nullptr);
  EXPECT_EQ(vnFRONTEND_GetTechRow(table, kSights)->nTechCount, 2);
  Write("[bugs]\nline0=" + Name(kHopper) + "\n");
  vnFRONTEND_ReadInterfaceFile(&def, table);
  EXPECT_EQ(table->aRows[kWarrior].bBug, 0);
  EXPECT_EQ(table->aRows[kHopper].bBug, 1);
  EXPECT_EQ(vnFRONTEND_GetTechRow(table, kSights), nullptr);
  EXPECT_EQ(table->aRows[kHopper].bVisitor, 1);
}

// A name as long as a value may be is cut to the name's room and found unknown; a count that
// is not given is none.
TEST_F(InterfaceFile, ALongNameIsBoundedAndAMissingCountIsNone) {
  table->aRows[kSights].nTechCount = 5;
  vntest::TraceCapture trace;
  Write("[tech]\nline0=" + Name(kSights) + "\nline1=" + std::string(990, 'X') + " 4\n");
  vnFRONTEND_ReadInterfaceFile(&def, table);
  EXPECT_EQ(table->aRows[kSights].bTech, 1);
  EXPECT_EQ(table->aRows[kSights].nTechCount, 0);
  EXPECT_TRUE(trace.contains("there is an invalid tech unit for this level! [" + std::string(255, 'X') + "]"));
  def.pszName = "nowhere";
  EXPECT_EQ(vnFRONTEND_ReadInterfaceFile(&def, table), 1);
  EXPECT_EQ(table->aRows[kSights].bTech, 0);
}

// A count that is no count of things (below 0, past int32, no number) is traced and ends its
// section as an unknown name does; a sound one is kept.
TEST_F(InterfaceFile, ACountBelowZeroOrPastRangeEndsItsSection) {
  constexpr int32_t kHarness = VN_UNIT_TYPE_TECH_COMBAT_HARNESS;
  const struct {
    const char* count;
    int32_t kept;  // -1: the line is refused
  } cases[] = {
      {"2", 2},   {"0", 0}, {"2147483647", 2147483647}, {"-1", -1}, {"-2147483648", -1},
      {"4294967295", -1}, {"99999999999999999999", -1}, {"lots", -1},
  };
  for (const auto& c : cases) {
    for (const char* section : {"tech", "mandatory"}) {
      vntest::TraceCapture trace;
      Write(std::string("[") + section + "]\nline0=" + Name(kSights) + " " + c.count + "\nline1=" +
            Name(kHarness) + " 1\n");
      vnFRONTEND_ReadInterfaceFile(&def, table);
      const bool tech = section[0] == 't';
      const VNMISSION_INTERFACE_ROW& row = table->aRows[kSights];
      const bool kept = c.kept >= 0;
      EXPECT_EQ(tech ? row.bTech : row.bMandatory, kept ? 1 : 0) << section << " " << c.count;
      if (kept) {
        EXPECT_EQ(tech ? row.nTechCount : row.nMandatoryCount, c.kept) << section << " " << c.count;
      }
      const VNMISSION_INTERFACE_ROW& next = table->aRows[kHarness];
      EXPECT_EQ(tech ? next.bTech : next.bMandatory, kept ? 1 : 0) << section << " " << c.count;
      EXPECT_EQ(trace.contains(std::string("there is an invalid ") + section + " count for this level! [" +
                               Name(kSights) + "] [" + c.count + "]"),
                !kept)
          << section << " " << c.count;
    }
  }
}

// The written file reads back, and what it excludes leaves the platoon: a sniper becomes a
// medic, an excluded weapon gives way to his type's own.
TEST(InterfaceExclusions, AnExcludedSpecialistBecomesAMedic) {
  vnworld::TestWorld w;
  const uint32_t specialist = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SPECIALIST;
  w.WriteAttrs({vnworld::Row(kMan, 0), vnworld::Row(kSniper, specialist), vnworld::Row(kMedic, specialist),
                vnworld::Row(VN_UNIT_TYPE_TERRAN_MEDIC_FEM, specialist | VNPLATMAN_ATTR_WOMAN)});
  ASSERT_TRUE(w.Start());
  ASSERT_TRUE(vnWRITE_PromoteFile(w.content().path() + "/units/vn_promote.txt", VNWRITE_PROMOTIONS{}));
  ASSERT_EQ(vnPLATMAN_Init(), 1);
  VNWRITE_INTERFACEFILE file;
  file.excluded = {Name(kSniper)};
  ASSERT_TRUE(vnWRITE_InterfaceFile(w.content().path(), "test", file));
  VNMISSION_DEF def{};
  def.pszName = "test";
  auto* table = new VNMISSION_INTERFACE{};
  vnFRONTEND_ReadInterfaceFile(&def, table);
  VNPLATOON* platoon = vnPLATMAN_CreatePlatoon();
  ASSERT_NE(platoon, nullptr);
  VNPLATOON_UNIT* sniper = vnPLATMAN_CreateUnit(kMan, 2, 22, "Ira Vole");
  vnPLATMAN_SetUnitType(nullptr, sniper, kSniper);
  platoon->apUnits[VNPLATOON_FIRST_SPECIALIST] = sniper;
  VNPLATOON_UNIT* reserve = vnPLATMAN_CreateUnit(kMan, 2, 22, "Tam Oru");
  vnPLATMAN_SetUnitType(nullptr, reserve, kSniper);
  platoon->apUnits[0] = reserve;
  vnFRONTEND_ApplyExclusions(table, platoon);
  EXPECT_EQ(sniper->nSpecialistType, kMedic);
  EXPECT_EQ(reserve->nSpecialistType, kSniper) << "only the specialist slots";
  vnPLATMAN_FreePlatoon(platoon);
  delete table;
  vnPLATMAN_Shutdown();
}

}  // namespace

}  // namespace VN_UNITY_ID
