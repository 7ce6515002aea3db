// The placement file against the real unit manager: what an import creates, what it skips, and
// what an export writes back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/placement_writer.h"
#include "world/mission/filedata.h"
#include "world/placement/placefile.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kSoldierFem = VN_UNIT_TYPE_TERRAN_ZR_0_FEM;
constexpr int32_t kWarrior = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kZombie = VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE;
constexpr int32_t kZombieFem = VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE_FEM;
constexpr int32_t kGrenade = VN_UNIT_TYPE_PROJECTILE_GRENADE_0;
constexpr int32_t kDravik = VN_UNIT_TYPE_TERRAN_ZR_DRAVIK;
constexpr int32_t kDome = VN_UNIT_TYPE_PE_DOME;
constexpr char kMission[] = "test";

// Looks up the type's name in the unit manager's table, the same spelling the file's P lines
// carry. The info pointer is dereferenced directly, so callers pass only types the table knows.
std::string Name(int32_t type) { return vnUNITMAN_GetTypeInfo(type)->pszName; }

// Builds an attribute row whose floats count up from base, so float i holds base + i. With base
// 100, float 7 is 107, which lets a stat seen on a unit be traced back to the row and slot it came
// from.
VNWRITE_UNITATTR StatRow(int32_t type, uint32_t flags, float base) {
  VNWRITE_UNITATTR row = vnworld::Row(type, flags);
  for (size_t i = 0; i < row.floats.size(); ++i) row.floats[i] = base + static_cast<float>(i);
  return row;
}

class PlacementFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows go in before Start so the world has them when it starts. The bases 100, 200, 10 and 20
    // keep the floats of every soldier-like type apart, while the other types get plain rows.
    world.WriteAttrs({StatRow(kSoldier, VNUNIT_F_SOLDIER, 100.0f),
                      StatRow(kSoldierFem, VNUNIT_F_SOLDIER, 200.0f),
                      vnworld::Row(kWarrior, 0),
                      StatRow(kZombie, VNUNIT_F_SOLDIER | 0x10 | 0x2, 10.0f),
                      StatRow(kZombieFem, VNUNIT_F_SOLDIER | 0x10, 20.0f),
                      vnworld::Row(kGrenade, VNUNIT_F_PROJECTILE),
                      vnworld::Row(kDravik, 0), vnworld::Row(kDome, 0)});
    // Collects the distinct class ids of the placed types so each controller class gets exactly
    // one recorder. The set drops repeats, and class 0 is left out by the check below.
    std::set<int32_t> classes;
    for (int32_t t : {kSoldier, kWarrior, kZombie, kZombieFem, kDravik, kGrenade, kDome})
      classes.insert(vnUNITMAN_GetTypeInfo(t)->nClassId);
    for (int32_t c : classes)
      if (c) world.RegisterRecorder(c);
    ASSERT_TRUE(world.Start());
    // Every unit faces the way its creation record says.
    world.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      // On creation the hook stores the direction from the creation record under the new unit's
      // id. The facing query later answers from that map, so a test reads the direction the
      // importer passed in, after its own flattening and normalising.
      if (msg == SGM_TASK_CREATE) facing[SGE_ParamPtr<VNUNIT>(p1)->dwId] = SGE_ParamPtr<VNUNIT_CREATE>(p2)->vDir;
      if (msg == SGM_UNIT_GET_FACING && unit) {
        *SGE_ParamPtr<SPW_VECTOR>(p1) = facing[unit->dwId];
        return 1;
      }
      return -1;
    });
  }

  // Both helpers work on the one placement file of the mission named by kMission, inside the
  // world's content directory; the path and kMission must change together.
  void WriteFile(const std::string& text) { world.content().write("missions/test/placement.txt", text); }
  std::string ReadBack() { return vntest::readFile(world.content().file("missions/test/placement.txt")); }

  // Asks the manager for the player record and copies its unit list in list order. The tests index
  // the result by position, so they rely on units being listed in the order the file placed them.
  std::vector<VNUNIT*> Units(uint32_t player) {
    std::vector<VNUNIT*> out;
    const auto* p = SGE_Ask<VNPLAYER>(world.manager(), SGM_UNITMAN_PLAYER_BY_ID, player, 0);
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&p->units)) out.push_back(u);
    return out;
  }

  vnworld::TestWorld world;
  // Direction each unit was created with, keyed by unit id; filled by the SetUp hook and read by
  // the tests after an import.
  std::map<uint32_t, SPW_VECTOR> facing;
};

// The units standing before go; sides are found by name, whatever ids the file gave them; the
// last command file named for a unit is the one it gets; a flat direction is made of (0, 0, 5).
TEST_F(PlacementFile, AnImportReplacesTheUnitsAndMapsSidesByName) {
  // A unit standing before the import; its id is kept so the test can show the import removes it.
  VNUNIT* before = world.Create(kSoldier, world.Human());
  ASSERT_NE(before, nullptr);
  const uint32_t beforeId = before->dwId;
  world.content().write("units/first.txt", "Label=First\n");
  world.content().write("units/second.txt", "Label=Second\n");
  // The file below gives Human id 2 and Computer id 1, the reverse of the world's own ids. Units
  // landing on the right sides therefore shows that sides are matched by name, not by id.
  ASSERT_EQ(world.Human(), 1u);
  // The soldier's line has leading blanks and spaced-out parentheses, every line ends in CR LF,
  // and a blank line separates the units, so the reader must tolerate all three. Two F lines
  // follow one P line.
  WriteFile("C Computer 1 0 0 0\r\n"
            "C Human 2 0 0 1\r\n"
            "  P " + Name(kSoldier) + " 2 ( 1.5 , 2.5 , 0 ) ( 0 , 3 , 4 )\r\n"
            "F units/first.txt\r\n"
            "F units/second.txt\r\n"
            "\r\n"
            "P " + Name(kWarrior) + " 1 (10,20,0) (0,0,5)\r\n");

  ASSERT_EQ(vnPLACE_ImportFile(kMission), 1);
  EXPECT_EQ(vnUNITMAN_GetUnit(beforeId), nullptr);
  const std::vector<VNUNIT*> human = Units(world.Human());
  const std::vector<VNUNIT*> computer = Units(world.Computer());
  ASSERT_EQ(human.size(), 1u);
  ASSERT_EQ(computer.size(), 1u);
  EXPECT_EQ(human[0]->nType, kSoldier);
  EXPECT_FLOAT_EQ(human[0]->vPos.x, 1.5f);
  EXPECT_FLOAT_EQ(human[0]->vPos.y, 2.5f);
  // The second F line replaced the first, so the label comes from units/second.txt.
  EXPECT_STREQ(human[0]->szLabel, "Second");
  // Direction (0,3,4) loses z, leaving (0,3), which normalised is (0,1,0).
  const SPW_VECTOR soldierDir = facing[human[0]->dwId];
  EXPECT_FLOAT_EQ(soldierDir.x, 0.0f);
  EXPECT_FLOAT_EQ(soldierDir.y, 1.0f) << "the third component dropped, then normalised";
  EXPECT_FLOAT_EQ(soldierDir.z, 0.0f);
  EXPECT_EQ(computer[0]->nType, kWarrior);
  // With z dropped, (0,0,5) has no length left, and the warrior ends up facing along x.
  const SPW_VECTOR bugDir = facing[computer[0]->dwId];
  EXPECT_FLOAT_EQ(bugDir.x, 1.0f);
  EXPECT_FLOAT_EQ(bugDir.y, 0.0f);
  char path[VNAIEDIT_PATH_SIZE];
  // The human's unit is recorded with its last-named command file. The computer's unit had no F
  // line, so the lookup for it returns 0.
  EXPECT_EQ(vnAIEDIT_GetUnitFile(world.Human(), human[0]->dwId, path, sizeof path), 1);
  EXPECT_STREQ(path, "units/second.txt");
  EXPECT_EQ(vnAIEDIT_GetUnitFile(world.Computer(), computer[0]->dwId, path, sizeof path), 0);
}

// Soldier rows reach their units as stats (a flagged type's on a base soldier's), and active
// zombies are handed the rifle of their sex.
TEST_F(PlacementFile, PlacedSoldiersGetTheirRowsStatsAndZombiesTheirRifles) {
  // Soldier profile sent to each unit, keyed by id; afStats[0] is what the expectations below
  // compare.
  std::map<uint32_t, VNPLATMAN_STATBLOCK> stats;
  // Param of the hand-equip message per unit; a unit never equipped has no entry, which the last
  // check relies on.
  std::map<uint32_t, SGE_PARAM> armed;
  world.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_UNIT_SOLDIER_PROFILE) stats[unit->dwId] = *SGE_ParamPtr<VNPLATMAN_STATBLOCK>(p1);
    if (msg == SGM_UNIT_EQUIP_HAND) armed[unit->dwId] = p1;
    return -1;
  });
  WriteFile("C Human 1 0 0 1\nP " + Name(kZombie) + " 1 (1,1,0) (1,0,0)\nP " + Name(kZombieFem) +
            " 1 (2,2,0) (1,0,0)\nP " + Name(kSoldier) + " 1 (3,3,0) (1,0,0)\n");
  ASSERT_EQ(vnPLACE_ImportFile(kMission), 1);
  const std::vector<VNUNIT*> units = Units(world.Human());
  ASSERT_EQ(units.size(), 3u);
  // Stat 0 is value 18, float 7 of the row: a zombie flagged 0x2 stands on the man's row.
  EXPECT_FLOAT_EQ(stats[units[0]->dwId].afStats[0], 10.0f + 7 + 100.0f + 7);
  // Without 0x2 in its row, the female zombie stands on the female soldier's row: its own 27 plus
  // 207.
  EXPECT_FLOAT_EQ(stats[units[1]->dwId].afStats[0], 20.0f + 7 + 200.0f + 7);
  // A plain soldier gets only its own float 7, which is 107.
  EXPECT_FLOAT_EQ(stats[units[2]->dwId].afStats[0], 100.0f + 7);
  // Each zombie is handed the rifle type of its sex, and the soldier is not equipped at all.
  EXPECT_EQ(armed[units[0]->dwId], VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0);
  EXPECT_EQ(armed[units[1]->dwId], VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0);
  EXPECT_EQ(armed.count(units[2]->dwId), 0u);
}

// Each bad line is skipped with a trace, and the good units around it still stand.
TEST_F(PlacementFile, MalformedLinesAreSkippedWithATrace) {
  // Pairs a bad line with a fragment of the trace it must produce.
  struct Case {
    std::string line;
    std::string trace;
  };
  // The cases cover side ids 0, 3 and 8, an unknown side name, ids past 32 bits, negative ids, a
  // 40-character side name, a position missing a coordinate, a 300-character type name, 2000
  // trailing blanks, types the importer ignores, and an unknown line letter.
  const std::vector<Case> cases = {
      {"P VN_UNIT_TYPE_NO_SUCH 1 (0,0,0) (1,0,0)", "unknown unit type"},
      {"P " + Name(kSoldier) + " 0 (0,0,0) (1,0,0)", "never introduced"},
      {"P " + Name(kSoldier) + " 3 (0,0,0) (1,0,0)", "never introduced"},
      {"P " + Name(kSoldier) + " 8 (0,0,0) (1,0,0)", "never introduced"},
      {"C Martian 4 0 0 0", "no player \"Martian\""},
      {"P " + Name(kSoldier) + " 4 (0,0,0) (1,0,0)", "never introduced"},
      {"C Human 6 0 0 0", "not one bit"},
      {"C Human 4294967297 0 0 0", "not one bit"},
      {"C Human -2147483648 0 0 0\nP " + Name(kSoldier) + " -2147483648 (0,0,0) (1,0,0)", "player line"},
      {"P " + Name(kSoldier) + " -1 (0,0,0) (1,0,0)", "Could not open placed unit"},
      {"P " + Name(kSoldier) + " 4294967297 (0,0,0) (1,0,0)", "never introduced"},
      {"C " + std::string(40, 'H') + " 16 0 0 0", "player line"},
      {"P " + Name(kSoldier) + " 1 (0,0) (1,0,0)", "Could not open placed unit"},
      {"P " + std::string(300, 'X') + " 1 (0,0,0) (1,0,0)", "Could not open placed unit"},
      {"P " + Name(kSoldier) + " 1 (0,0,0) (1,0,0) " + std::string(2000, ' '), "characters skipped"},
      {"P " + Name(kGrenade) + " 1 (0,0,0) (1,0,0)", "Ignoring projectile type"},
      {"P " + Name(VN_UNIT_TYPE_AMMO_PLASMA_PACK) + " 1 (0,0,0) (1,0,0)", "Ignoring unit type"},
      {"A anything", "APPENDAGE"},
  };
  for (const Case& c : cases) {
    // Each case sits between a valid C line and a valid soldier at x = 7. Exactly one unit
    // standing at 7 shows the bad line was skipped without taking its neighbours with it.
    WriteFile("C Human 1 0 0 1\n" + c.line + "\nP " + Name(kSoldier) + " 1 (7,7,0) (1,0,0)\n");
    // The capture starts just before the import it checks, once per case.
    vntest::TraceCapture trace;
    // A bad line does not fail the import, which still returns 1. substr(0, 60) keeps failure
    // messages short for the very long cases.
    EXPECT_EQ(vnPLACE_ImportFile(kMission), 1) << c.line.substr(0, 60);
    EXPECT_TRUE(trace.contains(c.trace)) << c.line.substr(0, 60);
    const std::vector<VNUNIT*> units = Units(world.Human());
    ASSERT_EQ(units.size(), 1u) << c.line.substr(0, 60);
    EXPECT_FLOAT_EQ(units[0]->vPos.x, 7.0f) << c.line.substr(0, 60);
  }
}

// Positions and directions beyond a float's range: a line holding one is skipped, and a long
// finite direction keeps its heading, as an export then writes it back the same.
TEST_F(PlacementFile, NonFiniteValuesAreSkippedAndLongDirectionsKeepTheirHeading) {
  // made says whether a unit is expected; dirX and dirY are the facing it should get, compared
  // only when one was made.
  const struct {
    const char* values;
    bool made;
    float dirX, dirY;
  } cases[] = {
      {"(inf,0,0) (1,0,0)", false, 0, 0},  {"(0,nan,0) (1,0,0)", false, 0, 0},
      {"(0,0,1e39) (1,0,0)", false, 0, 0}, {"(0,0,0) (-inf,0,0)", false, 0, 0},
      {"(0,0,0) (0,0,nan)", false, 0, 0},  {"(5,5,0) (1e30,1e30,0)", true, 0.70710677f, 0.70710677f},
      {"(5,5,0) (0,-3e38,1)", true, 0.0f, -1.0f}, {"(5,5,0) (1e-40,0,0)", true, 1.0f, 0.0f},
  };
  // 1e39 overflows a float to infinity and is rejected like inf and nan. 1e30 on both axes
  // normalises to about 0.7071 each, (0,-3e38) with z dropped gives (0,-1), and the tiny 1e-40
  // still normalises to (1,0).
  for (const auto& c : cases) {
    WriteFile("C Human 1 0 0 1\nP " + Name(kSoldier) + " 1 " + c.values + "\n");
    vntest::TraceCapture trace;
    ASSERT_EQ(vnPLACE_ImportFile(kMission), 1) << c.values;
    const std::vector<VNUNIT*> units = Units(world.Human());
    ASSERT_EQ(units.size(), c.made ? 1u : 0u) << c.values;
    if (!c.made) {
      EXPECT_TRUE(trace.contains("non-finite value on line 2 skipped")) << c.values;
      continue;
    }
    EXPECT_FLOAT_EQ(facing[units[0]->dwId].x, c.dirX) << c.values;
    EXPECT_FLOAT_EQ(facing[units[0]->dwId].y, c.dirY) << c.values;
    // Every case that makes a unit expects z to be 0, since the direction is flattened.
    EXPECT_FLOAT_EQ(facing[units[0]->dwId].z, 0.0f) << c.values;
  }
}

// A hand-placed Dravik stands but is never exported; nor is a shield dome, which its soldier makes
// as he is created, so that each import would add one more.
TEST_F(PlacementFile, AHandPlacedDravikOrDomeStandsButIsNeverExported) {
  // Each type is tried in its own import, which replaces the units of the round before.
  for (int32_t type : {kDravik, kDome}) {
    WriteFile("C Human 1 0 0 1\nP " + Name(kSoldier) + " 1 (1,1,0) (1,0,0)\nP " + Name(type) +
              " 1 (2,2,0) (1,0,0)\n");
    ASSERT_EQ(vnPLACE_ImportFile(kMission), 1);
    ASSERT_EQ(Units(world.Human()).size(), 2u) << Name(type);
    ASSERT_EQ(vnPLACE_ExportFile(kMission), 1);
    const std::string text = ReadBack();
    // The blank after the name requires the whole type name, not a prefix of a longer one.
    EXPECT_NE(text.find(Name(kSoldier) + " "), std::string::npos);
    EXPECT_EQ(text.find(Name(type)), std::string::npos) << Name(type);
  }
}

// Every line of the file ends in a line feed, as both writers end them: a last line without one
// is no line, and says so.
TEST_F(PlacementFile, ALastLineWithoutALineFeedIsSkippedWithATrace) {
  const std::string soldier = "P " + Name(kSoldier) + " 1 (1,1,0) (1,0,0)";
  for (const char* end : {"", "\r"}) {
    WriteFile("C Human 1 0 0 1\n" + soldier + "\n" + soldier + end);
    vntest::TraceCapture trace;
    ASSERT_EQ(vnPLACE_ImportFile(kMission), 1);
    EXPECT_EQ(Units(world.Human()).size(), 1u);
    EXPECT_TRUE(trace.contains("Placement file loader: line 3 has no line feed; skipped"));
  }
  // With CR LF the same line is read, and a second unit stands.
  WriteFile("C Human 1 0 0 1\n" + soldier + "\n" + soldier + "\r\n");
  ASSERT_EQ(vnPLACE_ImportFile(kMission), 1);
  EXPECT_EQ(Units(world.Human()).size(), 2u);
}

// The lines of an export that follows an import: its sides, its units with six decimals and a
// flat direction, and the command files, the layout's rules 90 characters wide.
TEST_F(PlacementFile, AnExportAfterAnImportRepeatsSidesUnitsAndCommandFiles) {
  world.content().write("units/guard.txt", "Label=Guard\n");
  // The input comes from the tool writer, so the test also shows that the writer's output is what
  // the importer reads.
  VNWRITE_PLACEMENTFILE file;
  // Human is id 1 and Computer id 2. The third field matches the last column of the exported C
  // lines, 1 and 0.
  file.players = {{"Human", 1, 1}, {"Computer", 2, 0}};
  // The soldier and the second warrior name the same guard file, and the first warrior names none.
  file.units = {{Name(kSoldier), 1, {1.25f, 2.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, "units/guard.txt"},
                {Name(kWarrior), 2, {10.0f, 20.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, ""},
                {Name(kWarrior), 2, {11.0f, 21.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, "units/guard.txt"}};
  ASSERT_TRUE(vnWRITE_PlacementFile(world.content().path(), kMission, file));
  ASSERT_EQ(vnPLACE_ImportFile(kMission), 1);
  ASSERT_EQ(vnPLACE_ExportFile(kMission), 1);

  std::vector<std::string> lines;
  std::istringstream in(ReadBack());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> sides, units;
  for (const std::string& l : lines) {
    // On an empty line l[0] reads the string's terminating null, so blank lines fall through every
    // branch.
    if (l[0] == '#') {
      EXPECT_EQ(l.size(), 90u) << l;
    }
    if (l[0] == 'C') sides.push_back(l);
    if (l[0] == 'P' || l[0] == 'F') units.push_back(l);
  }
  const uint32_t human = world.Human(), computer = world.Computer();
  // Each exported C line carries the side's name, its id twice, then -2 or -3 and the final mark.
  // The ids are taken from the world, not from the file.
  EXPECT_EQ(sides, (std::vector<std::string>{
                       "C Human " + std::to_string(human) + " " + std::to_string(human) + " -2 1",
                       "C Computer " + std::to_string(computer) + " " + std::to_string(computer) + " -3 0"}));
  // Units come out in import order, each F line right after its unit's P line, with six decimals
  // on every coordinate.
  EXPECT_EQ(units, (std::vector<std::string>{
                       "P " + Name(kSoldier) + " 1 (1.250000,2.500000,0.000000) (0.000000,1.000000,0.000000)",
                       "F units/guard.txt",
                       "P " + Name(kWarrior) + " 2 (10.000000,20.000000,0.000000) (1.000000,0.000000,0.000000)",
                       "P " + Name(kWarrior) + " 2 (11.000000,21.000000,0.000000) (-1.000000,0.000000,0.000000)",
                       "F units/guard.txt"}));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == 'I'; }), 1);
  EXPECT_EQ(vnAIEDIT_FindFileData("units/guard.txt")->nRefs, 2) << "read once, held by two units";
}

// The import fails on a mission with no file, yet the soldier created before it is gone. A null
// mission name also returns 0.
TEST_F(PlacementFile, AMissingFileLeavesAnEmptyMap) {
  ASSERT_NE(world.Create(kSoldier, world.Human()), nullptr);
  EXPECT_EQ(vnPLACE_ImportFile("nowhere"), 0);
  EXPECT_TRUE(Units(world.Human()).empty());
  EXPECT_EQ(vnPLACE_ImportFile(nullptr), 0);
}

// An export that the disk refuses (the file-size limit, its signal ignored as a full disk sends
// none) fails and leaves the old file as it was.
TEST_F(PlacementFile, AFailedExportLeavesTheOldFile) {
  WriteFile("C Human 1 0 0 1\nP " + Name(kSoldier) + " 1 (1,1,0) (1,0,0)\n");
  ASSERT_EQ(vnPLACE_ImportFile(kMission), 1);
  // Forty more soldiers make the export far longer than the old file plus 64 bytes, so the limit
  // set in the child is reached partway through the write.
  for (int32_t i = 0; i < 40; ++i) world.Create(kSoldier, world.Human(), {float(i), 0, 0});
  const std::string before = ReadBack();
  // The export runs in a child process so the lowered size limit and the ignored signal end with
  // it. With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
  // process. The child reports 0 only when the export returns 0 and traces "cannot write".
  const int code = vntest::InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{before.size() + 64, before.size() + 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    vntest::TraceCapture trace;
    const int32_t result = vnPLACE_ExportFile(kMission);
    return result == 0 && trace.contains("cannot write") ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // The parent reads the file unchanged, so a failed export must leave no partial file in place of
  // the old one.
  EXPECT_EQ(ReadBack(), before);
}

// The writer refuses what the importer would not read back.
TEST(PlacementFileWriter, RefusesWhatCannotBeReadBack) {
  const VNWRITE_PLACEDUNIT unit{"VN_UNIT_TYPE_BUG_WARRIOR", 2, {1, 2, 3}, {1, 0, 0}, ""};
  const struct {
    const char* what;
    VNWRITE_PLACEMENTFILE file;
  } cases[] = {
      {"a side name with a blank", {{{"Big Human", 1, 1}}, {}}},
      {"a side name of 32 characters", {{{std::string(32, 'H'), 1, 1}}, {}}},
      {"a side id of two bits", {{{"Human", 3, 1}}, {}}},
      {"a unit of no side", {{{"Human", 1, 1}}, {unit}}},
      {"a command file with a blank", {{{"Computer", 2, 0}}, {{unit.type, 2, {}, {1, 0, 0}, "a b.txt"}}}},
      {"a type name of 260 characters", {{{"Computer", 2, 0}}, {{std::string(260, 'T'), 2, {}, {1, 0, 0}, ""}}}},
  };
  for (const auto& c : cases) {
    // text starts as a marker so a refused write can be shown to leave the output untouched.
    std::string text = "kept";
    EXPECT_FALSE(vnWRITE_PlacementFileText(c.file, &text)) << c.what;
    EXPECT_EQ(text, "kept") << c.what;
  }
  std::string text;
  // One side and one unit give the writer's whole layout: a # header, then the C line, then the P
  // line with six decimals.
  ASSERT_TRUE(vnWRITE_PlacementFileText({{{"Computer", 2, 0}}, {unit}}, &text));
  EXPECT_EQ(text, "# placement file\nC Computer 2 0 0 0\nP VN_UNIT_TYPE_BUG_WARRIOR 2 "
                  "(1.000000,2.000000,3.000000) (1.000000,0.000000,0.000000)\n");
}

}  // namespace

}  // namespace VN_UNITY_ID
