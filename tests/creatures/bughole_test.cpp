// Bug holes: what a spawn makes under the mission's, the hole's and the level's caps, how bugs
// are counted in and out, the weighted choice, and the refusals of out-of-range settings.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bughole_fixture.h"
#include "missions/control/services/spawncap.h"
#include "platform/random.h"
#include "tests/world/dome/effectview.h"

namespace {

constexpr int32_t W = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t K = VN_UNIT_TYPE_BUG_WORKER;

// left is the mission's per-hole count, where -1 never runs out; missionCap is the mission's
// spawned-bug cap, where -1 means none; startLevel is the hole file's start mode.
struct SpawnCase {
  const char* name;
  int32_t centreBugs;  // the root zone holds one less
  int32_t alertReserve;
  int32_t startLevel;
  int32_t workers;
  int32_t left;
  int32_t missionCap;
  std::vector<int32_t> spawns;  // the type each spawn makes, 0 for none
};

// Makes gtest print the case's name in failure output instead of its bytes.
void PrintTo(const SpawnCase& c, std::ostream* os) { *os << c.name; }

class SpawnMatrix : public BugHoleTest, public ::testing::WithParamInterface<SpawnCase> {};

// Every spawn is checked against its expected type. Then the counts must agree: patrol plus
// reserve equals the warriors made, the mission's spawned count equals them too, and live equals
// warriors plus workers.
TEST_P(SpawnMatrix, EachSpawnMakesWhatTheCapsAllow) {
  const SpawnCase& c = GetParam();
  vnMISSCONT_State().def.nCentreBugs = c.centreBugs;
  vnMISSCONT_State().def.nAlertReserve = c.alertReserve;
  vnMISSCONT_State().def.nBugsPerHole = c.left;
  vnMISSCONT_State().def.nSpawnedBugCap = c.missionCap;
  VNWRITE_BUGHOLEFILE file;
  file.numWorkers = c.workers;
  file.startMode = c.startLevel;
  WriteFile("H1", file);
  MakeHoles();
  std::vector<int32_t> made;
  for (size_t i = 0; i < c.spawns.size(); ++i) made.push_back(SpawnType(h1));
  EXPECT_EQ(made, c.spawns) << c.name;
  const VNBUGHOLE* hole = Record(h1);
  int32_t fighters = 0;
  for (int32_t type : made) fighters += type == W;
  EXPECT_EQ(hole->nPatrol + hole->nReserve, fighters) << c.name;
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), fighters) << c.name;
  EXPECT_EQ(hole->nLive, fighters + hole->nWorkers) << c.name;
}

// Case one traced: a centre count of 3 gives two patrol places, so two warriors come first, then
// the one allowed worker, then nothing. In the alert case, one patrol place plus a reserve of 2 at
// level 1 gives three warriors before the worker.
INSTANTIATE_TEST_SUITE_P(
    BugHole, SpawnMatrix,
    ::testing::Values(
        SpawnCase{"patrol full, then workers to their cap", 3, 0, 0, 1, -1, -1, {W, W, K, 0}},
        SpawnCase{"nothing left: only workers", 3, 0, 0, 2, 0, -1, {K, K, 0}},
        SpawnCase{"one left, then workers", 5, 0, 0, 1, 1, -1, {W, K, 0}},
        SpawnCase{"the mission's cap stops fighting bugs", 5, 0, 0, 1, -1, 1, {W, 0, 0}},
        SpawnCase{"alert: reserves after the patrol", 2, 2, 1, 1, -1, -1, {W, W, W, K, 0}},
        SpawnCase{"passive: no reserves at all", 2, 2, 0, 0, -1, -1, {W, 0}},
        SpawnCase{"no workers without a cap", 3, 0, 0, 0, 0, -1, {0}}),
    [](const ::testing::TestParamInfo<SpawnCase>& info) { return "Case" + std::to_string(info.index); });

// With a centre count of 4 there are three patrol places. H1's left count of 2 falls to 1 for a
// warrior and to 0 for a forced larval bug, then spawning stops. H2's file sets -1, so three
// warriors leave it at -1.
TEST_F(BugHoleTest, TheLeftCountFallsOnlyForCountedFightingBugsAndMinusOneNeverRunsOut) {
  vnMISSCONT_State().def.nCentreBugs = 4;  // three patrol places
  vnMISSCONT_State().def.nBugsPerHole = 2;
  VNWRITE_BUGHOLEFILE unlimited;
  unlimited.totalBugs = -1;
  WriteFile("H2", unlimited);
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  EXPECT_EQ(SpawnType(h1), W);
  EXPECT_EQ(hole->nLeft, 1);
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_SPAWN, VN_UNIT_TYPE_BUG_LARVAL), 1) << "a forced type";
  EXPECT_EQ(hole->nLeft, 0);
  EXPECT_EQ(SpawnType(h1), 0);
  EXPECT_EQ(hole->nLeft, 0);

  for (int i = 0; i < 3; ++i) EXPECT_EQ(SpawnType(h2), W) << i;
  EXPECT_EQ(Record(h2)->nLeft, -1);
}

// With the patrol full, a forced warrior is created and then removed again. The left count stays
// at 4 - 2 and the live count at 2.
TEST_F(BugHoleTest, ABugTheCapsRefuseIsNeitherCountedNorLeftStanding) {
  VNWRITE_BUGHOLEFILE file;
  file.totalBugs = 4;
  WriteFile("H1", file);
  MakeHoles();  // two patrol places
  VNBUGHOLE* hole = Record(h1);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(SpawnType(h1), W) << i;
  const size_t made = world.EventsOf(SGM_TASK_CREATE).size();
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_SPAWN, W), 0) << "a forced warrior with the patrol full";
  EXPECT_EQ(hole->nLeft, 2);
  EXPECT_EQ(hole->nLive, 2);
  ASSERT_EQ(world.EventsOf(SGM_TASK_CREATE).size(), made + 1);
  EXPECT_EQ(vnUNITMAN_GetUnit(world.EventsOf(SGM_TASK_CREATE).back().unitId), nullptr)
      << "the refused bug is gone again";
}

// A full live list refuses the next spawn. Removing the second id shifts the rest down in order,
// lowers the patrol and mission counts, and lets one more warrior spawn.
TEST_F(BugHoleTest, TheFortyFirstBugIsRefusedUntilOneIsGone) {
  vnMISSCONT_State().def.nCentreBugs = 60;
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  for (int i = 0; i < VNBUGHOLE_MAX_LIVE; ++i) ASSERT_EQ(SpawnType(h1), W) << i;
  EXPECT_EQ(SpawnType(h1), 0);
  EXPECT_EQ(hole->nLive, VNBUGHOLE_MAX_LIVE);
  const uint32_t second = hole->adwLive[1];
  const uint32_t third = hole->adwLive[2];
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_BUG_GONE, second, W), 1);
  EXPECT_EQ(hole->nLive, VNBUGHOLE_MAX_LIVE - 1);
  EXPECT_EQ(hole->adwLive[1], third) << "the rest keep their order";
  EXPECT_EQ(hole->nPatrol, VNBUGHOLE_MAX_LIVE - 1);
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), VNBUGHOLE_MAX_LIVE - 1);
  EXPECT_EQ(SpawnType(h1), W);
}

// A file's centre bugs above what one zone's member list holds: the hole patrols with all of
// them, the zone lists its first twenty.
TEST_F(BugHoleTest, AFilesCentreBugsAboveAZonesListAllPatrolAndTheListStopsAtTwenty) {
  VNWRITE_BUGHOLEFILE file;
  file.centreBugs = 30;
  WriteFile("H1", file);
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  EXPECT_EQ(hole->nCentreBugs, 30);
  EXPECT_EQ(hole->pPatrolZone->nCapacity, 30);
  EXPECT_EQ(hole->nPatrolCap, 30);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(SpawnType(h1), W) << i;
  EXPECT_EQ(SpawnType(h1), 0) << "the patrol is full";
  EXPECT_EQ(hole->nPatrol, 30);
  EXPECT_EQ(hole->pPatrolZone->nMembers, VNPATROLZONE_MAX_MEMBERS);
}

// The spawns fill adwLive in order: the patrol warrior, the reserve warrior, then the worker. An
// id not in the list changes nothing. A warrior gone lowers the reserve before the patrol, and the
// same id a second time is refused.
TEST_F(BugHoleTest, ABugGoneCountsDownOnlyForListedIdsReservesFirst) {
  vnMISSCONT_State().def.nCentreBugs = 2;  // one patrol place
  vnMISSCONT_State().def.nAlertReserve = 1;
  VNWRITE_BUGHOLEFILE file;
  file.numWorkers = 1;
  file.startMode = 1;
  WriteFile("H1", file);
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  ASSERT_EQ(SpawnType(h1), W);
  ASSERT_EQ(SpawnType(h1), W);
  ASSERT_EQ(SpawnType(h1), K);
  ASSERT_EQ(hole->nLive, 3);
  const uint32_t patrol = hole->adwLive[0], worker = hole->adwLive[2];

  const uint32_t stranger = Bug();
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_BUG_GONE, stranger, W), 0);
  EXPECT_EQ(hole->nReserve, 1);
  EXPECT_EQ(hole->nPatrol, 1);
  EXPECT_EQ(hole->nLive, 3);

  EXPECT_EQ(Send(h1, SGM_BUGHOLE_BUG_GONE, patrol, W), 1);
  EXPECT_EQ(hole->nReserve, 0) << "a fighting bug gone lowers the reserve first";
  EXPECT_EQ(hole->nPatrol, 1);
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_BUG_GONE, patrol, W), 0) << "counted down once";
  EXPECT_EQ(hole->nPatrol, 1);
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_BUG_GONE, worker, K), 1);
  EXPECT_EQ(hole->nWorkers, 0);
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), 1);
}

// The exact sequence of messages each new bug receives. Only the warrior is told to join the
// patrol zone, and each message 571 carries the hole's id as p1.
TEST_F(BugHoleTest, EveryNewBugBelongsToTheHoleAndGetsItsOrders) {
  VNWRITE_BUGHOLEFILE file;
  file.numWorkers = 1;
  file.totalBugs = 1;
  WriteFile("H1", file);
  MakeHoles();
  world.ClearEvents();
  ASSERT_EQ(SpawnType(h1), W);
  ASSERT_EQ(SpawnType(h1), K);
  const VNBUGHOLE* hole = Record(h1);
  const uint32_t warrior = hole->adwLive[0], worker = hole->adwLive[1];
  std::vector<std::pair<uint32_t, int32_t>> told;
  for (const vnworld::Event& e : world.events())
    if (e.unitId == warrior || e.unitId == worker) told.push_back({e.unitId, e.msg});
  const std::vector<std::pair<uint32_t, int32_t>> want{
      {warrior, SGM_TASK_CREATE}, {warrior, 571}, {warrior, SGM_BUG_JOIN_PATROL_ZONE},
      {warrior, 794},             {warrior, 614}, {worker, SGM_TASK_CREATE},
      {worker, 571},              {worker, 864},  {worker, 614}};
  EXPECT_EQ(told, want);
  for (const vnworld::Event& e : world.EventsOf(571)) EXPECT_EQ(e.p1, h1->dwId);
  EXPECT_EQ(Members(hole->pPatrolZone), std::vector<uint32_t>{warrior});
}

// H2 has no direction node, so it carries the no-direction flag. A hopper made there gets no
// message 614 and produces one event 828.
TEST_F(BugHoleTest, AHopperHoleKeepsItsBugsWhereTheyAreMadeAndLaunchesHoppers) {
  MakeHoles();
  ASSERT_EQ(Send(h2, SGM_BUGHOLE_SPAWN, VN_UNIT_TYPE_BUG_HOPPER), 1);
  EXPECT_TRUE(world.EventsOf(614).empty()) << "no walk out of the hole";
  ASSERT_EQ(world.EventsOf(828).size(), 1u);
  EXPECT_EQ(Record(h2)->dwFlags & VNBUGHOLE_F_NO_DIRECTION, VNBUGHOLE_F_NO_DIRECTION);
}

// With every weight cleared, the choice is a warrior. Weights 1 and 3 split the choice between the
// two types; seed 7 makes the draws repeatable, and 1/4 of 4000 gives the 1000 hoppers expected.
TEST_F(BugHoleTest, TheWeightedChoiceFollowsTheWeightsAndNoWeightMakesAWarrior) {
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  Send(h1, SGM_BUGHOLE_CLEAR_WEIGHTS);
  EXPECT_EQ(vnBugHole_ChooseType(hole), W) << "a total of 0";
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_SET_WEIGHT, 6, 1), 1);  // hopper
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_SET_WEIGHT, 14, 3), 1);  // psycho worker
  PLAT_SRand(7);
  int hoppers = 0, psychos = 0;
  for (int i = 0; i < 4000; ++i) {
    const int32_t type = vnBugHole_ChooseType(hole);
    hoppers += type == VN_UNIT_TYPE_BUG_HOPPER;
    psychos += type == VN_UNIT_TYPE_BUG_PSYCHO_WORKER;
  }
  EXPECT_EQ(hoppers + psychos, 4000) << "the last slot spawns the psycho worker, never 27";
  EXPECT_NEAR(hoppers, 1000, 150);
}

// Each refusal returns 0 and leaves the weights, rates, reserve caps and level as they were copied
// before. The accepted calls at the end show that slot 14 and level 2 lie inside the tables.
TEST_F(BugHoleTest, SettingsOutsideTheTablesAreRefused) {
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  const VNBUGHOLE before = *hole;
  const struct {
    int32_t msg;
    SGE_PARAM p1, p2;
  } refused[] = {
      {SGM_BUGHOLE_SET_WEIGHT, 15, 10},  {SGM_BUGHOLE_SET_WEIGHT, -1, 10},
      {SGM_BUGHOLE_SET_WEIGHT, 3, -5},   {SGM_BUGHOLE_SET_WEIGHT, 3, 2000000000},
      {SGM_BUGHOLE_SET_RATE, 1000, 3},
      {SGM_BUGHOLE_SET_RATE, 1000, -1},  {SGM_BUGHOLE_SET_RESERVE, 4, 3},
      {SGM_BUGHOLE_SET_RESERVE, 4, -1},  {SGM_BUGHOLE_SET_LEVEL, 3, 0},
      {SGM_BUGHOLE_SET_LEVEL, -1, 0},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(Send(h1, r.msg, r.p1, r.p2), 0) << r.msg << " " << r.p1 << " " << r.p2;
    EXPECT_EQ(std::memcmp(hole->anWeights, before.anWeights, sizeof before.anWeights), 0) << r.msg;
    EXPECT_EQ(std::memcmp(hole->anRates, before.anRates, sizeof before.anRates), 0) << r.msg;
    EXPECT_EQ(std::memcmp(hole->anReserveCap, before.anReserveCap, sizeof before.anReserveCap), 0)
        << r.msg;
    EXPECT_EQ(hole->nLevel, before.nLevel) << r.msg;
  }
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_SET_RATE, 1500, 2), 1);
  EXPECT_EQ(hole->anRates[2], 1500);
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_SET_LEVEL, 2), 1);
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_GET_LEVEL), 2);
}

// The mission's centre count of 4 becomes 3. Level 0's reserve cap is 0, and level 1 takes the
// mission's 6. The rates come from the 20000 and 5000 set in SetUp. The exit points from (50, 50)
// toward the direction node at (50, 70). H2 has no file, so its wave is 0.
TEST_F(BugHoleTest, AFreshHoleTakesTheMissionsValuesAndItsOwnFile) {
  vnMISSCONT_State().def.nCentreBugs = 4;
  vnMISSCONT_State().def.nAlertReserve = 6;
  vnMISSCONT_State().def.nBugsPerHole = 12;
  VNWRITE_BUGHOLEFILE file;
  file.wave = 3;
  WriteFile("H1", file);
  MakeHoles();
  const VNBUGHOLE* hole = Record(h1);
  EXPECT_EQ(hole->nKind, VNBUGHOLE_KIND_DYNAMIC);
  EXPECT_EQ(hole->nState, VNBUGHOLE_INERT);
  EXPECT_EQ(hole->nCentreBugs, 3);
  EXPECT_EQ(hole->nPatrolCap, 3);
  EXPECT_EQ(hole->anReserveCap[0], 0);
  EXPECT_EQ(hole->anReserveCap[1], 6);
  EXPECT_EQ(hole->anRates[0], 20000);
  EXPECT_EQ(hole->anRates[1], 5000);
  EXPECT_EQ(hole->nLeft, 12);
  EXPECT_EQ(hole->nWorkerCap, 0) << "only a feature hole takes the mission's workers";
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_GET_WAVE), 3);
  EXPECT_FLOAT_EQ(hole->vExitDir.y, 1.0f);
  EXPECT_FLOAT_EQ(hole->vExitPoint.y, 70.0f);
  EXPECT_EQ(Send(h2, SGM_BUGHOLE_GET_WAVE), 0);
}

// The debug text: a wall hole says so on top; the reserve's cap and the rate are the current
// level's; each line stands at its own height above the hole whether "WALL" is there or not.
TEST_F(BugHoleTest, TheDebugTextTellsTheCountsOfTheCurrentLevel) {
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  ASSERT_EQ(Send(h1, SGM_BUGHOLE_SET_RATE, 2500, 1), 1);
  ASSERT_EQ(Send(h1, SGM_BUGHOLE_SET_RESERVE, 6, 1), 1);
  ASSERT_EQ(Send(h1, SGM_BUGHOLE_SET_LEVEL, 1), 1);
  hole->nLeft = -1;
  hole->nPatrol = 3;
  hole->nPatrolCap = 12;
  hole->nReserve = 2;
  const std::vector<std::pair<std::string, float>> plain = {
      {"Left: -1", 10.0f}, {"Pat 3/12", 8.0f}, {"Res 2/6", 6.0f}, {"Rate: 2500", 4.0f}};
  for (const bool wall : {false, true}) {
    hole->dwFlags = wall ? hole->dwFlags | VNBUGHOLE_F_WALL : hole->dwFlags & ~VNBUGHOLE_F_WALL;
    std::vector<std::pair<std::string, float>> expected = plain;
    if (wall) expected.insert(expected.begin(), {"WALL", 12.0f});
    VNBUGHOLE_DEBUGLINE lines[VNBUGHOLE_DEBUG_LINES];
    ASSERT_EQ(vnBugHole_DebugLines(hole, lines), static_cast<int32_t>(expected.size())) << wall;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(std::string(lines[i].szText), expected[i].first) << wall << " " << i;
      EXPECT_FLOAT_EQ(lines[i].vAt.z, h1->vPos.z + expected[i].second) << expected[i].first;
      EXPECT_FLOAT_EQ(lines[i].vAt.x, h1->vPos.x) << expected[i].first;
    }
  }
}

// While the manager's debug display is on, each update puts the hole on the effect draw list
// once; its draw takes it off again; with the display off it stays off the list.
TEST_F(BugHoleTest, TheHoleGoesOnTheDrawListOnlyWhileTheDebugDisplayIsOn) {
  MakeHoles();
  effectview::EffectView view;
  view.Start();
  ASSERT_FALSE(HasFatalFailure());
  VNUNITMAN* manager = world.state();
  for (const bool on : {true, false}) {
    manager->dwMode = on ? manager->dwMode | VNBUGHOLE_DEBUG_DISPLAY
                         : manager->dwMode & ~VNBUGHOLE_DEBUG_DISPLAY;
    Send(h1, SGM_UNIT_UPDATE);
    Send(h1, SGM_UNIT_UPDATE);
    EXPECT_EQ(view.list->nCount, on ? 1 : 0) << on;
    view.Draw();
    EXPECT_EQ(view.list->nCount, 0) << on;
    EXPECT_EQ(Record(h1)->pAttachment, nullptr) << on;
  }
  manager->dwMode &= ~VNBUGHOLE_DEBUG_DISPLAY;
  view.Stop();
}

}  // namespace
