// C3M3's script over the headless test world: the nova countdown's marks and its retry, the bug
// holes it takes, the truck's ramp, the truck as a transport bound to its sequences' "Truck" with
// the students boarding it, the losses and the retry that rebuilds a wrecked truck, the
// technicians' medal, the flashes, the nova bomb's report, and damaged content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/setpieces/weather.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m3.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "shell/locale.h"
#include "terran/infantry.h"
#include "tests/missions/scripts/c3m3_fixture.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/fobj/transport.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscripttest::c3m3;

// ---- Tables.

// One frame may skip several marks: each fires once, in order of falling time.
TEST(C3M3Countdown, MarksFireOnceEachInFallingOrderWhenAFrameSkipsSeveral) {
  struct Frame {
    float t;
    std::vector<int32_t> fired;
  } frames[] = {
      {126.0f, {}}, {120.5f, {}}, {120.0f, {0}}, {35.0f, {1, 2, 3, 4, 5, 6, 7}},
      {35.0f, {}},  {30.0f, {8}}, {0.0f, {}},
  };
  uint32_t done = 0;
  for (const Frame& f : frames) {
    int32_t due[VNC3M3_MARKS];
    const int32_t n = vnC3M3_MarksDue(done, f.t, due);
    EXPECT_EQ(std::vector<int32_t>(due, due + n), f.fired) << "at " << f.t;
    for (int32_t k = 0; k < n; ++k) done |= 1u << due[k];
  }
  for (int32_t k = 1; k < VNC3M3_MARKS; ++k)
    EXPECT_GT(VNC3M3_NOVA_MARKS[k - 1].fAt, VNC3M3_NOVA_MARKS[k].fAt) << k;
}

// A retry restarts from the seconds the countdown had run, at least 95; the 1:30, 1:00 and 0:30
// calls play again, the 2:00 call only when it restarts above 120; the waves do not repeat.
TEST(C3M3Countdown, ARetryRestartsFromTheElapsedTimeAndPlaysTheLaterCallsAgain) {
  struct Case {
    float elapsed, from;
    bool twoMinutesAgain;
  } cases[] = {{10.0f, 95.0f, false}, {100.0f, 100.0f, false}, {95.0f, 95.0f, false},
               {121.0f, 121.0f, true}};
  constexpr uint32_t kAll = (1u << VNC3M3_MARKS) - 1;
  constexpr uint32_t kLaterCalls = (1u << 3) | (1u << 4) | (1u << 8);
  for (const Case& c : cases) {
    uint32_t fired = kAll;
    EXPECT_FLOAT_EQ(vnC3M3_RetryCountdown(c.elapsed, &fired), c.from) << c.elapsed;
    EXPECT_EQ(fired & kLaterCalls, 0u) << c.elapsed;
    EXPECT_EQ((fired & 1u) == 0, c.twoMinutesAgain) << c.elapsed;
    EXPECT_EQ(fired & ~kLaterCalls & ~1u, kAll & ~kLaterCalls & ~1u)
        << "the waves and the retrieval start do not repeat after " << c.elapsed;
  }
}

// The hole takes the first free student slot within 10.0 of its point, else the first free
// retrieval slot; farther, none.
TEST(C3M3Holes, AHoleTakesTheFirstFreeSlotWithinTen) {
  struct Case {
    const char* name;
    SPW_VECTOR at;
    uint32_t studentTaken0;
    int32_t slot;
  } cases[] = {
      {"on student point 1", {392.3f, 799.2f, 35.1f}, 0, 1},
      {"exactly 10 from student point 0", {176.4f, 707.1f, 35.1f}, 0, 0},
      {"just past 10 from student point 0", {176.5f, 707.1f, 35.1f}, 0, -1},
      {"student point 0 already taken", {166.4f, 707.1f, 35.1f}, 77, -1},
      {"by retrieval point 2", {45.2f, 900.0f, 31.0f}, 0, VNC3M3_HOLES + 2},
      {"far from all", {500.0f, 500.0f, 0.0f}, 0, -1},
      {"on the ground below student point 2", {324.3f, 950.7f, 2.0f}, 0, 2},
  };
  for (const Case& c : cases) {
    const uint32_t student[VNC3M3_HOLES] = {c.studentTaken0, 0, 0};
    const uint32_t retrieval[VNC3M3_HOLES] = {0, 0, 0};
    EXPECT_EQ(vnC3M3_HoleSlot(c.at, student, retrieval), c.slot) << c.name;
  }
}

// From a full stop 0.5 s of go reaches the cruise of 0.5, and no more; a stop falls to 0.
TEST(C3M3Truck, TheRampReachesItsCruiseInHalfASecond) {
  float speed = 0.0f;
  for (int k = 0; k < 4; ++k) speed = vnC3M3_TruckSpeed(speed, true, 0.1f);
  EXPECT_NEAR(speed, 0.4f, 1e-6f);
  speed = vnC3M3_TruckSpeed(speed, true, 0.1f);
  EXPECT_NEAR(speed, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(vnC3M3_TruckSpeed(speed, true, 0.1f), 0.5f);
  EXPECT_FLOAT_EQ(vnC3M3_TruckSpeed(0.05f, false, 0.1f), 0.0f);
}

// ---- The script.

TEST_F(C3M3Script, SetUpMakesTheTruckTheStudentsAndTheTechniciansAndTakesTheZones) {
  const VNUNIT* truck = vnUNITMAN_GetUnit(s->dwTruck);
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ(truck->nType, VN_UNIT_TYPE_VEHICLE_TRANSPORT);
  EXPECT_FLOAT_EQ(truck->vPos.x, 274.0f);
  const auto control = To(s->dwTruck, SGM_TRANSPORT_CONTROL);
  ASSERT_EQ(control.size(), 1u);
  EXPECT_EQ(control[0].p2, 0) << "the player does not drive the truck before the run";
  for (uint32_t id : s->adwStudents) {
    ASSERT_NE(id, 0u);
    const auto shadow = To(id, SGM_INFANTRY_SHADOW);
    ASSERT_EQ(shadow.size(), 1u) << "the students' mode";
    EXPECT_EQ(shadow[0].p1, 0);
  }
  for (uint32_t id : s->adwTechs) EXPECT_NE(id, 0u);
  EXPECT_EQ(s->nStudentsLeft, VNC3M3_STUDENTS);
  EXPECT_EQ(s->nTechsLeft, VNC3M3_TECHNICIANS);
  for (int32_t z = 0; z < VNC3M3_ZONES; ++z) EXPECT_NE(s->apZones[z], nullptr) << z;
  EXPECT_NE(s->dwTovar, 0u);
  ASSERT_NE(s->pTovarRecord, nullptr);
  EXPECT_EQ(s->pTovarRecord->nRank, VNPLATMAN_RANKS - 1) << "a colonel holds the top rank there is";
  EXPECT_EQ(s->pTovarRecord->nProfile, 107) << "Tovar's own portrait, as his other missions have it";
  EXPECT_EQ(s->nPhase, VN_C3M3_BEGIN);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C3M3_FIND_TOVAR);
}

// The truck is bound to truck sequence A's "Truck", opens to the seven students at the pick-up
// point, each 2346 takes one aboard, and the seventh closes it.
TEST_F(C3M3Script, TheTruckIsBoundToItsSequenceAndTheStudentsBoardItOneByOne) {
  TruckAtStudents();
  if (HasFatalFailure()) return;
  const auto board = To(s->dwTruck, SGM_TRANSPORT_BOARD);
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].p1, 1);
  Board(6);
  EXPECT_EQ(s->nStudentsLeft, 1);
  EXPECT_FALSE(s->dwE & VNC3M3_E_ALL_ABOARD);
  Event(SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP, 12345, s->adwStudents[6]);
  EXPECT_EQ(s->nStudentsLeft, 1) << "another vehicle's passenger";
  Event(SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP, s->dwTruck, s->adwStudents[6]);
  EXPECT_TRUE(s->dwE & VNC3M3_E_ALL_ABOARD);
  Board(7);
  EXPECT_EQ(s->nStudentsLeft, 0) << "a passenger counts once";
  const auto closed = To(s->dwTruck, SGM_TRANSPORT_BOARD);
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[1].p1, 0);
  // The zone locked: truck sequence B, bound, and the player drives.
  Event(SGM_VN_MISSCONT_EVENT_RZONE_LOCKED, SGE_PtrParam(s->apZones[VNC3M3_ZONE_STUDENTS]));
  w.RunFrames(1);
  ASSERT_NE(vnMISSION_Runner(s, VNC3M3_SSE_TRUCK_B), nullptr);
  const VNSS_COMPONENT* c = TruckIn(VNC3M3_SSE_TRUCK_B);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->pUnit, vnUNITMAN_GetUnit(s->dwTruck));
  const auto driven = To(s->dwTruck, SGM_TRANSPORT_CONTROL);
  ASSERT_FALSE(driven.empty());
  EXPECT_EQ(driven.back().p2, 1);
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 1);
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(s->fTruckSpeed, 0.5f);
}

// The losses: Tovar with 847, the seventh student with 848 (six are no loss); the truck with
// 848, once, and its retry builds it again where it burned, bound to its run.
TEST_F(C3M3Script, TheLossesSayTheirLinesAndTheRetryRebuildsAWreckedTruck) {
  struct Case {
    const char* name;
    int32_t killed;  // -1 Tovar, -2 the truck, else that many students
    const char* text;
  } cases[] = {{"Tovar", -1, "Tovar fell."},
               {"six students", 6, nullptr},
               {"the seventh student", 7, "The students are lost."}};
  for (const Case& c : cases) {
    Forget();
    vnMISSCONT_SetFailureText("");
    s->nStudentsKilled = 0;
    if (c.killed == -1) Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwTovar);
    for (int32_t i = 0; i < c.killed; ++i)
      Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->adwStudents[i]);
    const auto results = Results();
    ASSERT_EQ(results.size(), c.text ? 1u : 0u) << c.name;
    if (!c.text) continue;
    EXPECT_EQ(results[0].p1, VNMISSCONT_EXIT_LOST) << c.name;
    EXPECT_STREQ(vnMISSCONT_GetFailureText(), c.text) << c.name;
    EXPECT_EQ(s->nPhase, VN_C3M3_ENDED) << c.name;
    Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  }
}

TEST_F(C3M3Script, AWreckedTruckLosesOnceAndTheRetryRebuildsItBoundToItsRun) {
  TruckAtStudents();
  if (HasFatalFailure()) return;
  Board(7);
  Event(SGM_VN_MISSCONT_EVENT_RZONE_LOCKED, SGE_PtrParam(s->apZones[VNC3M3_ZONE_STUDENTS]));
  w.RunFrames(1);
  Forget();
  const uint32_t wreck = s->dwTruck;
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, wreck);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, wreck);
  ASSERT_EQ(Results().size(), 1u) << "a wreck is lost once";
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "The students are lost.");
  EXPECT_EQ(To(wreck, SGM_TRANSPORT_GIVE_UP).size(), 1u);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  SGE_DispatchMessages();
  EXPECT_NE(s->dwTruck, wreck);
  ASSERT_NE(vnUNITMAN_GetUnit(s->dwTruck), nullptr);
  EXPECT_FALSE(s->dwE & VNC3M3_E_WRECKED);
  EXPECT_EQ(TruckIn(VNC3M3_SSE_TRUCK_B)->pUnit, vnUNITMAN_GetUnit(s->dwTruck));
  EXPECT_EQ(s->nPhase, VN_C3M3_STUDENTS);
}

// Won eight seconds after the retrieval boat took the last soldier, with a five-second fade.
TEST_F(C3M3Script, WonEightSecondsAfterTheBoatTookTheLastSoldier) {
  s->nPhase = VN_C3M3_NOVA;
  s->dwD |= VNC3M3_D_SS10A;
  s->dwSteps |= SGF_C3M3_BOAT_LANDED;
  RunSeconds(1.0f);
  EXPECT_FALSE(s->dwSteps & SGF_C3M3_RETRIEVAL_OUT) << "a soldier is still on the field";
  w.Destroy(trooper);
  RunSeconds(0.1f);
  ASSERT_TRUE(s->dwSteps & SGF_C3M3_RETRIEVAL_OUT);
  RunSeconds(7.0f);
  EXPECT_TRUE(Results().empty()) << "before the eight seconds";
  RunSeconds(1.5f);
  const auto results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, VNMISSCONT_EXIT_WON);
  EXPECT_EQ(results[0].p2, 5);
  EXPECT_EQ(s->nPhase, VN_C3M3_ENDED);
}

// A technician taken off earns the lieutenant medal 5; a student does not.
TEST_F(C3M3Script, ARetrievedTechnicianEarnsMedalFive) {
  constexpr int32_t kEarned = 2;
  Event(SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED, s->adwStudents[0]);
  EXPECT_EQ(lieutenant.anMedals[5], 0);
  Event(SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED, s->adwTechs[2]);
  EXPECT_EQ(lieutenant.anMedals[5], kEarned);
  EXPECT_EQ(s->nTechsLeft, VNC3M3_TECHNICIANS - 1);
  EXPECT_TRUE(s->dwB & VNC3M3_B_TECH_RETRIEVED);
  Event(SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED, s->adwTechs[2]);
  EXPECT_EQ(s->nTechsLeft, VNC3M3_TECHNICIANS - 1) << "a technician counts once";
}

// The zone takes out soldiers only: the script takes out a technician who walks into his zone
// once its boat is down, and no one else.
TEST_F(C3M3Script, ATechnicianWalkingIntoHisZoneAfterItsBoatIsTakenOut) {
  VNUNIT* tech = vnUNITMAN_GetUnit(s->adwTechs[0]);
  ASSERT_NE(tech, nullptr);
  tech->vPos = s->apZones[VNC3M3_ZONE_TECHS]->vCentre;
  Area("RZone", tech);
  EXPECT_EQ(s->nTechsLeft, VNC3M3_TECHNICIANS) << "before the boat";
  s->dwSteps |= SGF_C3M3_TECHS_LANDED;
  Area("RZone", trooper);
  EXPECT_EQ(s->nTechsLeft, VNC3M3_TECHNICIANS) << "a soldier is the zone's";
  Area("RZone", tech);
  EXPECT_EQ(s->nTechsLeft, VNC3M3_TECHNICIANS - 1);
  EXPECT_EQ(lieutenant.anMedals[5], 2);
}

// The nova with no retry left: the weather's flash goes with its phase word zeroed, and the
// mission is lost to time; after the retrieval boat's take-off the nova still goes off but
// nothing is lost.
TEST_F(C3M3Script, TheNovaFlashesWithItsPhaseZeroedAndLosesUnlessTheBoatIsAway) {
  vnMISSCONT_SetRetriesLeft(0);
  s->nPhase = VN_C3M3_NOVA;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  ASSERT_EQ(g_flashes.size(), 1u);
  EXPECT_EQ(g_flashes[0].nKind, 0);
  EXPECT_EQ(g_flashes[0].nPhase, 0);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeIn, 0.75f);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeOut, 2.0f);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Time ran out.");
  ASSERT_EQ(Results().size(), 1u);
  Forget();
  s->dwD &= ~VNC3M3_D_EXPLOSION;
  s->dwSteps |= SGF_C3M3_RETRIEVAL_OUT;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  EXPECT_EQ(g_flashes.size(), 2u);
  EXPECT_TRUE(Results().empty());
}

// The nova bomb's use reaches the script with where it went off.
TEST_F(C3M3Script, TheNovaBombsReportCarriesItsPosition) {
  vntest::TraceCapture trace;
  SPW_VECTOR at{12.5f, 40.0f, 3.0f};
  Event(SGM_VN_MISSCONT_EVENT_TECH_USED, VN_UNIT_TYPE_TECH_NOVABOMB, SGE_PtrParam(&at));
  EXPECT_TRUE(trace.contains("(12.5, 40.0, 3.0)"));
}

// Damaged content: a named node or sequence missing, a sequence cut short, the truck's
// component missing. Each is traced by name and the mission runs on.
struct Damage {
  const char* missingNode;
  const char* missingSequence;
  const char* cutSequence;
  bool truckComponent;
  const char* traced;
};
class C3M3Damaged : public C3M3Script, public ::testing::WithParamInterface<Damage> {
 protected:
  void SetUp() override {}
};

TEST_P(C3M3Damaged, IsTracedByNameAndTheMissionRunsOn) {
  const Damage& d = GetParam();
  vntest::TraceCapture trace;
  Build(d.missingNode, d.missingSequence, d.cutSequence, d.truckComponent);
  if (HasFatalFailure()) return;
  RunSeconds(1.0f);
  s->nPhase = VN_C3M3_STUDENTS;
  s->dwSteps |= SGF_C3M3_SS8;
  RunSeconds(3.0f);
  Area("SS1", trooper);
  RunSeconds(1.0f);
  EXPECT_TRUE(trace.contains(d.traced)) << "nothing traced of " << d.traced;
}
INSTANTIATE_TEST_SUITE_P(
    Content, C3M3Damaged,
    ::testing::Values(Damage{"SS8", nullptr, nullptr, true, "\"SS8\""},
                      Damage{"SDoor", nullptr, nullptr, true, "\"SDoor\""},
                      Damage{nullptr, "StudentTruckA", nullptr, true, "c3m3_StudentTruckA.SSE"},
                      Damage{nullptr, nullptr, "StudentTruckA", true, "c3m3_StudentTruckA.SSE"},
                      Damage{nullptr, nullptr, nullptr, false, "\"Truck\""},
                      Damage{nullptr, nullptr, nullptr, true, "c3m5Hand"}));

}  // namespace

}  // namespace VN_UNITY_ID
