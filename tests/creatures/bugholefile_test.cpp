// The bug hole file: its keyword table, the weights, the designators, and the writer's files
// read back through the hole's own task.
#include "creatures/bugholefile.h"

#include <cstring>
#include <string>

#include "bug_fixture.h"
#include "standin_hole.h"
#include "creatures/bughole.h"
#include "editor/aiedit.h"
#include "platform/random.h"
#include "tools/writers/bughole_writer.h"
#include "world/bstar/bstar.h"
#include "world/mission/missiondef.h"

namespace {

class BugHoleFileTest : public BugWorldTest {
 protected:
  // The row gives the hole type a health of 400, which the health checks below scale; it is made
  // observable from the start.
  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override {
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, VNUNIT_F_OBSERVABLE, {}, 2.0f, 60.0f, 400.0f));
  }
  void Prepare() override {
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_BUGHOLE, StandInHoleHandler, SGE_TTF_ZERO_DATA,
                                   sizeof(StandInHole), "StandInHole"), 1);
  }
  void SetUp() override {
    BugWorldTest::SetUp();
    def.pszName = "test";
    // The mission's name, "test", is half of the name a hole's file is looked up by; the writer
    // below uses the same name.
    vnMISSCONT_SetMissionDef(&def);
    unit = world.Create(VN_UNIT_TYPE_PE_BUGHOLE, world.Computer(), {50, 50, 0});
    ASSERT_NE(unit, nullptr);
    // Every test reaches the hole's record through this pointer into the task data, so it stays
    // valid only while the unit's controller lives.
    hole = &SGE_TaskData<StandInHole>(unit->pController)->hole;
  }
  // The mission pointer is cleared here because def is a member of the fixture and goes away with
  // it.
  void TearDown() override { vnMISSCONT_SetMissionDef(nullptr); }

  // The text as the hole's file, read the way the hole reads it.
  void Read(const std::string& text) {
    // The file only points into text, so text must outlive the send; the hole parses it
    // synchronously during SGE_Send.
    VNAIEDIT_FILEDATA file{};
    file.nLength = static_cast<int32_t>(text.size());
    file.pText = text.c_str();
    SGE_Send(unit->pController, SGM_BUGHOLE_LOAD_TEXT, SGE_PtrParam(&file), 0);
  }
  void Write(const VNWRITE_BUGHOLEFILE& file, const char* node) {
    ASSERT_TRUE(vnWRITE_BugHoleFile(world.content().path(), "test", node, file));
  }
  void ReadFileOf(const char* nodeName) {
    BSTAR_Node node{};
    // Copying one byte short of the buffer keeps the zero that the value-initialised node left at
    // its end, even for a name that is too long.
    std::strncpy(node.szName, nodeName, sizeof node.szName - 1);
    vnBugHole_ReadFile(hole, &node, unit->pController);
  }
  float Health() const { return vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH); }

  VNMISSION_DEF def{};
  VNUNIT* unit = nullptr;
  VNBUGHOLE* hole = nullptr;
};

TEST_F(BugHoleFileTest, EveryKeywordOfAWrittenFileReachesTheHole) {
  VNWRITE_BUGHOLEFILE f;
  f.comments = {"hole by the bridge"};
  f.passive = {{2, 15000}};
  f.alert = {{6, 0}};
  f.special = {{9, 500}};
  f.bugTypes = {{"hopper", 30}, {"psycho_worker", 5}};
  f.activated = false;
  f.wave = 3;
  f.startMode = 1;
  f.tankerHole = true;
  f.dormant = true;
  f.threshold = 2.5f;
  f.eggCluster = true;
  f.numWorkers = 4;
  f.centreBugs = 3;
  f.totalBugs = -1;
  f.cage = true;
  f.queen = true;
  Write(f, "H1");
  // The alert level's rate is set beforehand so the written rate of 0 can be seen to leave it at
  // 7000.
  hole->anRates[1] = 7000;
  ReadFileOf("H1");
  EXPECT_EQ(hole->anReserveCap[0], 2);
  EXPECT_EQ(hole->anRates[0], 15000);
  EXPECT_EQ(hole->anReserveCap[1], 6);
  EXPECT_EQ(hole->anRates[1], 7000) << "a rate of 0 keeps the level's";
  EXPECT_EQ(hole->anReserveCap[2], 9);
  EXPECT_EQ(hole->anRates[2], 500);
  // Slot 6 takes hopper and slot 14 psycho_worker. The total below is 30 + 5 = 35, with the
  // default warrior weight dropped.
  EXPECT_EQ(hole->anWeights[6], 30);
  EXPECT_EQ(hole->anWeights[14], 5);
  EXPECT_EQ(hole->anWeights[VNBUGHOLE_WARRIOR_SLOT], 0) << "named types replace the default";
  EXPECT_EQ(hole->nWeightTotal, 35);
  EXPECT_EQ(hole->nWave, 3);
  // A start mode of 1 becomes the hole's level, and a total of -1 reaches nLeft unchanged.
  EXPECT_EQ(hole->nLevel, 1);
  EXPECT_FLOAT_EQ(hole->fThreshold, 2.5f);
  EXPECT_EQ(hole->nWorkerCap, 4);
  EXPECT_EQ(hole->nCentreBugs, 3);
  EXPECT_EQ(hole->nLeft, -1);
  // Writing activated as false is what sets the deactivated bit. The other five flags come
  // straight from their booleans.
  const uint32_t bits = VNBUGHOLE_F_DEACTIVATED | VNBUGHOLE_F_TANKER | VNBUGHOLE_F_DORMANT |
                        VNBUGHOLE_F_EGG_CLUSTER | VNBUGHOLE_F_CAGE | VNBUGHOLE_F_QUEEN;
  EXPECT_EQ(hole->dwFlags, bits);
  // With cage set, the row's 400 health is doubled to 800, and queen adds nothing to it.
  EXPECT_FLOAT_EQ(Health(), 800.0f);
}

TEST_F(BugHoleFileTest, LinesInCapitalsWithCarriageReturnsReadAsWell) {
  VNWRITE_BUGHOLEFILE f;
  f.passive = {{3, 9000}};
  f.wave = 2;
  f.crlf = true;
  std::string text;
  ASSERT_TRUE(vnWRITE_BugHoleText(f, &text));
  // The writer puts passive before id and ends each line with "\r\n" when crlf is set.
  EXPECT_EQ(text, "passive = 3 9000\r\nid = 2\r\n");
  // The reader ignores case in both keywords and type names and strips the "\r", so "Hopper 7"
  // lands in slot 6.
  Read("PASSIVE = 3 9000\r\nID = 2\r\nBug_Type = Hopper 7\r\n");
  EXPECT_EQ(hole->anReserveCap[0], 3);
  EXPECT_EQ(hole->anRates[0], 9000);
  EXPECT_EQ(hole->nWave, 2);
  EXPECT_EQ(hole->anWeights[6], 7);
}

TEST_F(BugHoleFileTest, LinesThatDoNotFullyReadChangeNothing) {
  struct Case {
    const char* line;
    const char* trace;
  };
  const Case cases[] = {
      {"passive= 3 9000", "Failed to read the reserve and rate"},
      {"passive = 3", "Failed to read the reserve and rate"},
      {"startmode = x", "Failed to read startmode"},
      {"startmode = 3", nullptr},
      {"startmode = -1", nullptr},
      {"threshold = high", "[BUGHOLE] Failed to read threshold value."},
      {"num_workers =", "[BUGHOLE] Failed to read NumWorkers value."},
      {"centrebugs=4", "[BUGHOLE] Failed to read CentreBugs value."},
      {"totalbugs = many", "[BUGHOLE] Failed to read TotalBugs value."},
      {"activated", "Failed to read the activated value"},
      {"activated =", "Failed to read the activated value"},
      {"bug_type = hopper", "Failed to read the bug type and weight"},
      {"id = none", "Failed to read id value"},
      {"summon = 4", "[BUGHOLE] Fail to recognise string: summon = 4"},
  };
  // The deactivated bit is set before the snapshot so that an activated line which read partly and
  // changed the flag would show up in the comparison.
  hole->dwFlags = VNBUGHOLE_F_DEACTIVATED;
  const VNBUGHOLE before = *hole;
  for (const Case& c : cases) {
    vntest::TraceCapture trace;
    Read(std::string(c.line) + "\n");
    // Every byte before anWeights must match the snapshot. The later fields are checked one by one
    // below.
    EXPECT_EQ(std::memcmp(hole, &before, offsetof(VNBUGHOLE, anWeights)), 0) << c.line;
    EXPECT_EQ(hole->anReserveCap[0], 0) << c.line;
    EXPECT_EQ(hole->nWorkerCap, 0) << c.line;
    EXPECT_EQ(hole->nLeft, 0) << c.line;
    // The two start modes, 3 and -1, are out of range. They are only checked to change nothing,
    // not for a trace.
    if (c.trace) {
      EXPECT_TRUE(trace.contains(c.trace)) << c.line;
    }
  }
}

// The file is decimal: a leading zero is no octal and "0x" no hexadecimal.
TEST_F(BugHoleFileTest, IdAndStartModeAreReadAsDecimal) {
  const struct {
    const char* line;
    int32_t wave, level;  // after the line, from 7 and 0
    bool traced;
  } cases[] = {
      {"id = 010", 10, 0, false},         {"id = 0x1f", 7, 0, true},
      {"id = 99999999999", 7, 0, true},   {"id = 12 // twelve", 12, 0, false},
      {"startmode = 0x1", 7, 0, true},    {"startmode = 02", 7, 2, false},
  };
  // Each case starts again from a wave of 7 and a level of 0, so a refused line shows as the 7 and
  // 0 kept. "010" reads as ten, and "02" as level 2.
  for (const auto& c : cases) {
    hole->nWave = 7;
    hole->nLevel = 0;
    vntest::TraceCapture trace;
    Read(std::string(c.line) + "\n");
    EXPECT_EQ(hole->nWave, c.wave) << c.line;
    EXPECT_EQ(hole->nLevel, c.level) << c.line;
    // A trailing "// twelve" comment is accepted without a trace, while "0x" forms and a number
    // past an int are traced.
    EXPECT_EQ(trace.contains("Failed to read"), c.traced) << c.line;
  }
}

// Two weights of two thousand million would overflow the slots' sum.
TEST_F(BugHoleFileTest, WeightsPastTheDrawsRangeAreRefused) {
  vntest::TraceCapture trace;
  // Both 2000000000 weights pass the 32767 limit and are refused, so chariot slot 3 stays 0.
  // Hopper's 32767 is accepted and becomes the whole total.
  Read("bug_type = chariot 2000000000\nbug_type = rhino 2000000000\nbug_type = hopper 32767\n");
  EXPECT_TRUE(trace.contains("is over 32767"));
  EXPECT_EQ(hole->anWeights[3], 0);
  EXPECT_EQ(hole->nWeightTotal, 32767);
  PLAT_SRand(5);
  // With only the hopper slot weighted, every draw under any seed has to return a hopper.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(vnBugHole_ChooseType(hole), VN_UNIT_TYPE_BUG_HOPPER);
}

// Numbers past an int, reserves past what a hole holds (their sums would overflow as the hole
// spawns), and thresholds beyond a float's range are refused with a trace; the numbers are
// decimal. Centre bugs are the root zone's capacity, whatever number reads.
TEST_F(BugHoleFileTest, NumbersPastWhatAHoleHoldsAreRefused) {
  const struct {
    const char* line;
    int32_t reserve, rate, centre, hopper;  // after the line, from 5, 1000, 3 and 0
    float threshold;                        // from 1
  } cases[] = {
      {"passive = 99999999999 2000", 5, 1000, 3, 0, 1.0f},
      {"passive = 4294967298 2000", 5, 1000, 3, 0, 1.0f},
      {"passive = 2 4294967298", 5, 1000, 3, 0, 1.0f},
      {"passive = -1 2000", 5, 1000, 3, 0, 1.0f},
      {"passive = 2147483647 2000", 5, 1000, 3, 0, 1.0f},
      {"passive = 41 2000", 5, 1000, 3, 0, 1.0f},
      {"passive = 0x10 2000", 5, 1000, 3, 0, 1.0f},
      {"passive = 010 2000", 10, 2000, 3, 0, 1.0f},
      {"passive = 40 0", 40, 1000, 3, 0, 1.0f},
      {"centrebugs = 2147483647", 5, 1000, 2147483647, 0, 1.0f},
      {"centrebugs = -4", 5, 1000, -4, 0, 1.0f},
      {"centrebugs = 21", 5, 1000, 21, 0, 1.0f},
      {"centrebugs = 40", 5, 1000, 40, 0, 1.0f},  // a fuzzed hopper hole's
      {"centrebugs = 20", 5, 1000, 20, 0, 1.0f},
      {"centrebugs = 2147483648", 5, 1000, 3, 0, 1.0f},
      {"centrebugs = 0x20", 5, 1000, 3, 0, 1.0f},
      {"bug_type = hopper 4294967396", 5, 1000, 3, 0, 1.0f},
      {"bug_type = hopper 0x10", 5, 1000, 3, 0, 1.0f},
      {"bug_type = hopper 012", 5, 1000, 3, 12, 1.0f},
      {"threshold = inf", 5, 1000, 3, 0, 1.0f},
      {"threshold = nan", 5, 1000, 3, 0, 1.0f},
      {"threshold = 1e39", 5, 1000, 3, 0, 1.0f},
      {"threshold = 2.5", 5, 1000, 3, 0, 2.5f},
  };
  // The fields are reset to 5, 1000, 3, 0 and 1 before each line, so a refused line leaves exactly
  // those values.
  for (const auto& c : cases) {
    hole->anReserveCap[0] = 5;
    hole->anRates[0] = 1000;
    hole->nCentreBugs = 3;
    hole->anWeights[6] = 0;
    hole->fThreshold = 1.0f;
    vntest::TraceCapture trace;
    Read(std::string(c.line) + "\n");
    // A reserve of 40 is taken and 41 is refused, so 40 is the largest a hole holds. "40 0" keeps
    // the old rate, 1000. 4294967298 is 2^32 + 2 and 4294967396 is 2^32 + 100, so a reader that
    // cut them to 32 bits would wrongly accept 2 or 100.
    EXPECT_EQ(hole->anReserveCap[0], c.reserve) << c.line;
    EXPECT_EQ(hole->anRates[0], c.rate) << c.line;
    EXPECT_EQ(hole->nCentreBugs, c.centre) << c.line;
    EXPECT_EQ(hole->anWeights[6], c.hopper) << c.line;
    EXPECT_FLOAT_EQ(hole->fThreshold, c.threshold) << c.line;
    // A line counts as taken when any checked field moved off its reset value. A "[BUGHOLE]" trace
    // must appear exactly when the line was refused; the rate is left out because "40 0" keeps it.
    const bool taken = c.reserve != 5 || c.centre != 3 || c.hopper != 0 || c.threshold != 1.0f;
    EXPECT_EQ(trace.contains("[BUGHOLE]"), !taken) << c.line;
  }
}

TEST_F(BugHoleFileTest, AnyLineBeginningWithIdIsAnIdLine) {
  // "identity = 5" is read as id, giving wave 5. "idle = x" is also read as id, fails to parse,
  // and keeps the 5.
  Read("identity = 5\nidle = x\n");
  EXPECT_EQ(hole->nWave, 5);
}

TEST_F(BugHoleFileTest, AFileNamingOnlyWorkersLeavesEveryWeightZeroAndTheHoleSpawnsWarriors) {
  vntest::TraceCapture trace;
  Read("bug_type = worker 50\n");
  EXPECT_TRUE(trace.contains("[BUGHOLE] Worker bug found in offensive bug list in bughole text file"));
  // Reading the bug_type line cleared the default warrior weight before the worker was refused, so
  // no slot keeps a weight.
  for (int32_t w : hole->anWeights) EXPECT_EQ(w, 0);
  EXPECT_EQ(hole->nWeightTotal, 0);
  for (uint32_t seed : {1u, 2u, 3u}) {
    PLAT_SRand(seed);
    // With a total of zero, the choice falls back to the warrior type whatever the seed.
    EXPECT_EQ(vnBugHole_ChooseType(hole), VN_UNIT_TYPE_BUG_WARRIOR);
  }
}

TEST_F(BugHoleFileTest, AFileWithoutBugTypesKeepsTheDefaultWarriorWeight) {
  Read("// nothing but a comment\nid = 1\n");
  EXPECT_EQ(hole->anWeights[VNBUGHOLE_WARRIOR_SLOT], VNBUGHOLE_DEFAULT_WEIGHT);
}

TEST_F(BugHoleFileTest, WeightsAreClearedOnceBeforeTheFirstBugTypeLine) {
  Read("bug_type = chariot 10\nid = 4\nbug_type = warriors 20\nbug_type = larval -5\n"
       "bug_type = dragon 9\n");
  // Only the first bug_type line clears the slots. "warriors" matches the warrior slot by its
  // prefix, -5 is refused, and "dragon" matches no slot, so the total is 10 + 20 = 30.
  EXPECT_EQ(hole->anWeights[3], 10) << "not cleared by the second bug_type line";
  EXPECT_EQ(hole->anWeights[VNBUGHOLE_WARRIOR_SLOT], 20) << "a word that begins with a slot name";
  EXPECT_EQ(hole->anWeights[7], 0) << "negative weights are refused";
  EXPECT_EQ(hole->nWeightTotal, 30);
}

TEST_F(BugHoleFileTest, TheWeightedChoiceFollowsTheRunningSumOfTheSlots) {
  vnBugHole_ClearWeights(hole);
  vnBugHole_SetWeight(hole, 3, 1);
  vnBugHole_SetWeight(hole, 9, 3);
  // A slot index of 15 or -1 and a negative weight are each refused, with a 0 result.
  EXPECT_EQ(vnBugHole_SetWeight(hole, 15, 1), 0);
  EXPECT_EQ(vnBugHole_SetWeight(hole, -1, 1), 0);
  EXPECT_EQ(vnBugHole_SetWeight(hole, 4, -2), 0);
  int chariots = 0, rhinos = 0;
  PLAT_SRand(7);
  for (int i = 0; i < 400; ++i) {
    const int32_t type = vnBugHole_ChooseType(hole);
    chariots += type == VN_UNIT_TYPE_BUG_CHARIOT;
    rhinos += type == VN_UNIT_TYPE_BUG_RHINO;
  }
  EXPECT_EQ(chariots + rhinos, 400);
  // Slot 3 weighs 1 and slot 9 weighs 3, so about three draws in four, 300 of 400, should be
  // rhinos. The margin of 40 allows for the fixed seed.
  EXPECT_NEAR(rhinos, 300, 40);
  // Rate index 3 and reserve index -1 are both refused, so the rate and reserve tables take
  // indices 0 to 2 only.
  EXPECT_EQ(vnBugHole_SetRate(hole, 3, 100), 0);
  EXPECT_EQ(vnBugHole_SetReserve(hole, -1, 100), 0);
}

TEST_F(BugHoleFileTest, ADesignatorCountsOnceAndOnlyOnADynamicHole) {
  vntest::TraceCapture trace;
  Read("cage\ncage\nhopper_cage\n");
  // The second cage line is traced and ignored. hopper_cage then multiplies by 1.5, giving 400 × 2
  // × 1.5 = 1200.
  EXPECT_FLOAT_EQ(Health(), 400.0f * 2.0f * 1.5f) << "doubled once";
  EXPECT_TRUE(trace.contains("[BUGHOLE] Designator 'cage' used twice. Please fix text file."));
  // Once the hole is a feature hole, training_cage and queen are refused and neither flag is set.
  hole->nKind = VNBUGHOLE_KIND_FEATURE;
  Read("training_cage\nqueen\n");
  EXPECT_EQ(hole->dwFlags & (VNBUGHOLE_F_TRAINING_CAGE | VNBUGHOLE_F_QUEEN), 0u);
  EXPECT_TRUE(trace.contains("[BUGHOLE] Designator 'training_cage' not valid for non-dynamic"));
  EXPECT_TRUE(trace.contains("[BUGHOLE] Designator 'queen' not valid for non-dynamic"));
}

TEST_F(BugHoleFileTest, KindChangesFollowTheHolesKind) {
  vntest::TraceCapture trace;
  hole->nWorkerCap = 3;
  // Turning into a spawning point opens the hole at once and drops its worker cap, here 3, to 0.
  Read("spawning_point\n");
  EXPECT_EQ(hole->nKind, VNBUGHOLE_KIND_SPAWNING);
  EXPECT_EQ(hole->nState, VNBUGHOLE_OPEN);
  EXPECT_EQ(hole->nWorkerCap, 0);
  // On a spawning point, erupted and wall are both traced as refused. The wall trace includes the
  // hole's position, 50 and 50.
  Read("erupted\nwall\n");
  EXPECT_TRUE(trace.contains("contains erupted flag for non dynamic bughole"));
  EXPECT_TRUE(trace.contains("[BUGHOLE] Identifier 'wall' used in bughole text file for non feature "
                             "object bughole. [50.000000, 50.000000]"));
  hole->nKind = VNBUGHOLE_KIND_FEATURE;
  Read("spawning_point\n");
  EXPECT_TRUE(trace.contains("[BUGHOLE] Cannot make a feature object bughole into a spawning point."));
  // A feature hole stays a feature hole after a spawning_point line.
  EXPECT_EQ(hole->nKind, VNBUGHOLE_KIND_FEATURE);
}

TEST_F(BugHoleFileTest, AnErupedLineOpensAnInertDynamicHoleAtOnce) {
  // Clearing observability first shows that the eruption is what sets it again.
  unit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  Read("erupted\n");
  EXPECT_EQ(hole->nState, VNBUGHOLE_OPEN);
  // The hole opens at once with no smoke, unlike the eruption by threat, which sets the erupting
  // smoke rate.
  EXPECT_EQ(hole->fSmokeRate, 0.0f);
  EXPECT_NE(unit->dwFlags & VNUNIT_F_OBSERVABLE, 0u);
  vntest::TraceCapture trace;
  // The hole is now open, so a second erupted line is refused as sent to a non-inert hole.
  Read("erupted\n");
  EXPECT_TRUE(trace.contains("[BUGHOLE] Errupt message sent to non-inert bughole."));
}

TEST_F(BugHoleFileTest, AWallHoleStandsOutOfItsWallTowardsTheExit) {
  hole->nKind = VNBUGHOLE_KIND_FEATURE;
  // The exit lies straight up the y axis from the hole at 50, 50.
  hole->vExitPoint = {50, 60, 0};
  Read("wall\n");
  EXPECT_NE(hole->dwFlags & VNBUGHOLE_F_WALL, 0u);
  // The wall line moves the unit 2 along y towards the exit, from 50 to 52, and sets its height to
  // 5.5.
  EXPECT_FLOAT_EQ(unit->vPos.x, 50.0f);
  EXPECT_FLOAT_EQ(unit->vPos.y, 52.0f);
  EXPECT_FLOAT_EQ(unit->vPos.z, 5.5f);
}

TEST_F(BugHoleFileTest, TheHoleFileIsNamedByTheMissionAndTheNode) {
  VNWRITE_BUGHOLEFILE f;
  f.wave = 8;
  Write(f, "Hole7");
  // The file was written under "Hole7", and the node name matches it without regard to case.
  ReadFileOf("HOLE7");  // found whatever its case
  EXPECT_EQ(hole->nWave, 8);
  hole->nWave = 0;
  // An empty node name and a name with no file are each read without changing the wave.
  ReadFileOf("");
  ReadFileOf("NoFile");
  EXPECT_EQ(hole->nWave, 0);
}

TEST_F(BugHoleFileTest, TheWriterRefusesWhatTheReaderWouldNotTakeBack) {
  std::string text;
  VNWRITE_BUGHOLEFILE f;
  f.bugTypes = {{"worker", 5}};
  // The writer returns false for a worker type, a negative weight, an unknown name and a start
  // mode of 3. The reader also accepts a name such as "warriors" by its prefix, but the writer
  // still refuses "hoppers".
  EXPECT_FALSE(vnWRITE_BugHoleText(f, &text));
  f.bugTypes = {{"hopper", -1}};
  EXPECT_FALSE(vnWRITE_BugHoleText(f, &text));
  f.bugTypes = {{"hoppers", 1}};
  EXPECT_FALSE(vnWRITE_BugHoleText(f, &text));
  f.bugTypes = {};
  f.startMode = 3;
  EXPECT_FALSE(vnWRITE_BugHoleText(f, &text));
  f.startMode = {};
  f.comments = {"two\nlines"};
  // A comment with a newline in it would spill onto a second line of the file, so the writer
  // refuses it too.
  EXPECT_FALSE(vnWRITE_BugHoleText(f, &text));
}

}  // namespace
