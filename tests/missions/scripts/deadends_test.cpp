// The places where a mission could be left neither won nor lost, one row each: a row sets its
// mission up as the mission's own tests do, drives it into the spot and on, and the mission must
// end in a win, a loss, or show the player a way on.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1a.h"
#include "missions/scripts/c3m3.h"
#include "missions/scripts/c3m4.h"
#include "missions/scripts/frame.h"
#include "missions/scripts/frameverbs.h"
#include "tests/missions/scripts/c1m1a_fixture.h"
#include "tests/missions/scripts/c3m3_fixture.h"
#include "tests/missions/scripts/c3m4_fixture.h"
#include "tests/missions/scripts/script_fixture.h"
#include "world/fobj/transport.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

enum class Way { kWon, kLost, kOn, kStuck };

std::ostream& operator<<(std::ostream& out, Way way) {
  constexpr const char* kNames[] = {"won", "lost", "a way on", "stuck"};
  return out << kNames[static_cast<int>(way)];
}

// Plays a row in its mission's fixture: set up, driven by the row's Play, which says whether the
// player was shown a way on, and taken down. The last result the controller heard says more.
template <class Row>
Way Played() {
  struct Running final : Row {
    void TestBody() override {}
    Way Go() {
      this->SetUp();
      const bool wayOn = !::testing::Test::HasFatalFailure() && this->Play();
      const std::vector<SGE_PARAM> results = this->Got(SGM_VN_MISSCONT_RESULT);
      this->TearDown();
      if (results.empty()) return wayOn ? Way::kOn : Way::kStuck;
      return results.back() == VNMISSCONT_EXIT_WON ? Way::kWon : Way::kLost;
    }
  } running;
  return running.Go();
}

// C1M1A: the worker killed before the cadet went berserk is a failed drill: a warning, and the
// course restarts before the third freeze with a new worker; from there the cadet passes.
struct WorkerKilledBeforeTheBerserkDrill : vnscripttest::c1m1a::DrillCourse {
  // The third freeze ordered and met: the berserk word said and ended, the cage open.
  void ThirdFreeze() {
    Area("SS7", cadet);
    ASSERT_EQ(s->nPhase, VN_C1M1A_FREEZE3);
    Event(SGM_VN_MISSION_OWN);  // the HUD's Freeze command
    w.RunFrames(1);
    ASSERT_EQ(s->nPhase, VN_C1M1A_BERSERK);
    Ended(C1M1A_Dialogue_SS7);
    ASSERT_TRUE(s->dwSteps & SGF_C1M1A_DRILL_ON);
  }
  bool Play() {
    s->nPhase = VN_C1M1A_AGGRESSIVE;
    s->dwSteps = SGF_C1M1A_INTRO | SGF_C1M1A_STATION2 | SGF_C1M1A_FREEZE1 | SGF_C1M1A_STEALTH_WORD |
                 SGF_C1M1A_PRAISE | SGF_C1M1A_FREEZE2 | SGF_C1M1A_AGGRESSIVE_WORD |
                 SGF_C1M1A_PRAISE2;
    s->dwObjectives = VNC1M1A_OBJ_STEALTH | VNC1M1A_OBJ_AGGRESSIVE;
    setting = VNC1M1A_AGGRESSIVE;
    ThirdFreeze();
    if (HasFatalFailure()) return false;
    const uint32_t worker = s->dwWorker;
    Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, worker, VN_UNIT_TYPE_BUG_WORKER);
    EXPECT_EQ(s->nWarnings, 1) << "the drill was not failed";
    Ended(C1M1A_Dialogue_SS11);
    EXPECT_EQ(s->nPhase, VN_C1M1A_RESTART3);
    EXPECT_NE(s->dwWorker, worker) << "no new worker";
    RunSeconds(1.0f);  // the warning's cool-down
    ThirdFreeze();
    if (HasFatalFailure()) return false;
    setting = VNC1M1A_BERSERK;
    w.RunFrames(2);
    EXPECT_TRUE(s->dwObjectives & VNC1M1A_OBJ_BERSERK);
    Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, s->dwWorker, VN_UNIT_TYPE_BUG_WORKER);
    EXPECT_EQ(s->nPhase, VN_C1M1A_FINAL);
    Area("SS8", cadet);
    Ended(C1M1A_Dialogue_SS9);
    RunSeconds(1.0f);
    EXPECT_TRUE(s->dwSteps & SGF_C1M1A_PASSED);
    Ended(C1M1A_Dialogue_SS8);
    return false;
  }
};

// C3M3: the last student killed on his way to the truck: it shuts on those aboard and sets off
// for the students' boat, rather than waiting for him. One student lost is no loss.
struct LastStudentKilledOnHisWayToTheTruck : vnscripttest::c3m3::C3M3Script {
  bool Play() {
    TruckAtStudents();
    if (HasFatalFailure()) return false;
    Board(6);
    Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->adwStudents[6]);
    EXPECT_TRUE(s->dwE & VNC3M3_E_ALL_ABOARD);
    const auto closed = To(s->dwTruck, SGM_TRANSPORT_BOARD);
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_TRUE(!closed.empty() && closed.back().p1 == 0) << "the truck stayed open";
    Event(SGM_VN_MISSCONT_EVENT_RZONE_LOCKED, SGE_PtrParam(s->apZones[VNC3M3_ZONE_STUDENTS]));
    w.RunFrames(1);
    return vnMISSION_Runner(s, VNC3M3_SSE_TRUCK_B) != nullptr;
  }
};

// C3M4: the victor killed on its way while a consort come out of a hole since lives: that one
// becomes the victor and walks the ramp's path from its start.
struct NextConsortTakesTheRamp : vnscripttest::c3m4::ConsortBattle {
  VNUNIT* late = nullptr;
  void HandOver() {
    Build({"Battle", "Battle"}, 2);
    ASSERT_FALSE(HasFatalFailure());
    Ended(C3M4_Dialogue_SS5);
    ASSERT_EQ(s->nPhase, VN_C3M4_ARENA);
    vnC3M4_StartBattle(s);
    Kill(consorts[0]);
    ASSERT_EQ(s->dwVictor, consorts[1]->dwId);
    late = w.Create(VN_UNIT_TYPE_BUG_CONSORT, w.Computer(), {230.0f, 5, 0});
    ASSERT_NE(late, nullptr);
    Kill(consorts[1]);
    EXPECT_TRUE(GotBoth(SGM_VN_MISSCONT_RESULT).empty());
    EXPECT_EQ(s->dwVictor, late->dwId);
    EXPECT_FALSE(s->dwSteps & SGF_C3M4_CONSORT_KILLED);
    EXPECT_EQ(vnscripttest::c3m4::ConsortGot(SGM_BUG_SET_PATH, late->dwId).size(), 1u)
        << "the new victor was not sent";
    EXPECT_EQ(vnscripttest::c3m4::ConsortGot(SGM_BUG_SET_CALLBACK, late->dwId).size(), 1u);
    // Its arrival is the ramp's.
    Event(SGM_SS_REPORT_1);
    EXPECT_TRUE(s->dwSteps & SGF_C3M4_CONSORT_AT_RAMP);
  }
};

// Tovar meets it there and the closing pan wins.
struct NextConsortMeetsTovarAtTheRamp : NextConsortTakesTheRamp {
  bool Play() {
    HandOver();
    VNUNIT* tovar = vnUNITMAN_GetUnit(s->dwTovar);
    if (HasFatalFailure() || !tovar) return false;
    w.Place(tovar, VNC3M4_RAMP);
    w.RunFrames(1);
    EXPECT_TRUE(s->dwSteps & SGF_C3M4_SS4_DIALOGUE);
    Ended(C3M4_Dialogue_SS4);
    RunSeconds(8.5f);
    return false;
  }
};

// Its death there is the last consort's.
struct NextConsortKilledAtTheRamp : NextConsortTakesTheRamp {
  bool Play() {
    HandOver();
    if (HasFatalFailure()) return false;
    Kill(late);
    return false;
  }
};

struct DeadEnd {
  const char* name;
  Way (*play)();
  Way expected;
};

void PrintTo(const DeadEnd& row, std::ostream* out) { *out << row.name; }

class DeadEnds : public ::testing::TestWithParam<DeadEnd> {};

TEST_P(DeadEnds, EachEndsInAWinALossOrAWayOn) {
  const DeadEnd& row = GetParam();
  EXPECT_EQ(row.play(), row.expected) << row.name;
}

const DeadEnd kDeadEnds[] = {
    {"c1m1a worker killed before the berserk drill",
     Played<WorkerKilledBeforeTheBerserkDrill>, Way::kWon},
    {"c3m3 last student killed on his way to the truck",
     Played<LastStudentKilledOnHisWayToTheTruck>, Way::kOn},
    {"c3m4 next consort meets Tovar at the ramp", Played<NextConsortMeetsTovarAtTheRamp>,
     Way::kWon},
    {"c3m4 next consort killed at the ramp", Played<NextConsortKilledAtTheRamp>, Way::kLost},
};

INSTANTIATE_TEST_SUITE_P(Missions, DeadEnds, ::testing::ValuesIn(kDeadEnds),
                         [](const ::testing::TestParamInfo<DeadEnd>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace

}  // namespace VN_UNITY_ID
