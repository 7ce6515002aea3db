// The places where a mission could be left neither won nor lost, one row each: a row sets its
// mission up, in the mission's own fixture or in the plain script world, drives it into the spot
// and on, and the mission must end in a win, a loss, or show the player a way on.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1a.h"
#include "missions/scripts/c1m1c.h"
#include "missions/scripts/c1m2.h"
#include "missions/scripts/c1m4.h"
#include "missions/scripts/c1m5.h"
#include "missions/scripts/c2m1.h"
#include "missions/scripts/c2m3.h"
#include "missions/scripts/c2m7.h"
#include "missions/scripts/c3m3.h"
#include "missions/scripts/c3m4.h"
#include "missions/scripts/frame.h"
#include "tests/missions/scripts/c1m1a_fixture.h"
#include "tests/missions/scripts/c3m3_fixture.h"
#include "tests/missions/scripts/c3m4_fixture.h"
#include "tests/missions/scripts/script_fixture.h"
#include "world/bstar/search.h"
#include "world/fobj/transport.h"
#include "world/mission/context.h"
#include "world/mission/missionevents.h"
#include "world/mission/ssdef.h"
#include "world/platoon/platman.h"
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

// The talking head plays the last line it was given: a line given over another cuts it.
std::vector<const VNTH_DEF*> g_lines;
SGE_RESULT TalkingHead(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TALKHEAD_PLAY) g_lines.push_back(SGE_ParamPtr<const VNTH_DEF>(p1));
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

// The plain script world, open to rows written as functions over it.
class DeadEnds : public vnscripttest::ScriptTest {
 public:
  using ScriptTest::Build;
  using ScriptTest::Event;
  using ScriptTest::Fielded;
  using ScriptTest::Kinds;
  using ScriptTest::ForwardSequenceEnds;
  using ScriptTest::RunSeconds;
  using ScriptTest::RZoneDoorOpen;
  using ScriptTest::Soldier;
  using ScriptTest::Still;
  using ScriptTest::StrikeTeam;
  using ScriptTest::WriteSequenceOf;
  using ScriptTest::head;
  using ScriptTest::strikeTeam;
  using ScriptTest::w;

  void TearDown() override {
    ScriptTest::TearDown();
    ctx().pTalkingHead = nullptr;
    g_lines.clear();
  }
  // From now on the mission's lines go to a talking head that plays the last one given.
  void TalkingHeadPlaysTheLastLine() {
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_TALKINGHEAD, TalkingHead, 0, 0, ""), 1);
    ctx().pTalkingHead = SGE_CreateTask(VNTT_TALKINGHEAD, nullptr, nullptr, 0, 0);
  }
  // The line the head was playing comes to its end.
  void LineEnds() {
    if (!g_lines.empty()) Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(g_lines.back()), 0);
  }

  // The row's mission made as the controller makes it, its state; null when it was not.
  template <class State>
  State* Start(const VNMISSION_ROW& row) {
    ForwardSequenceEnds();
    Soldier({5, 5, 0});
    return StartScript(row) ? static_cast<State*>(head) : nullptr;
  }
};

// C1M4: a boat whose sequence cannot start opens the zone all the same, and the retrieval wins.
bool ConvoyBoatThatCannotCome(DeadEnds& t) {
  t.Build({"SS1", "FEN1", "FEN2", "truck1", "truck2", "truck3", "RZone", "RDOOR"},
          {{vnworld::Row(VN_UNIT_TYPE_VEHICLE_TRANSPORT, 0)}, {VNTT_VEHICLE_TRANSPORT}});
  std::vector<VNWRITE_SSE_COMPONENT> trucks;
  float x = 30.0f;
  for (const char* name : VNC1M4_TRUCK_COMPONENTS) trucks.push_back(DeadEnds::Still(name, x += 10.0f));
  t.WriteSequenceOf("Export/SSE/c1m4/c1m4_DropShip.SSE", {DeadEnds::Still("Ship")});
  t.WriteSequenceOf("Export/SSE/c1m4/c1m4_init.SSE", trucks);
  t.WriteSequenceOf("Export/SSE/c1m4/c1m4_Transports.SSE", trucks, 60.0f);
  t.WriteSequenceOf("Export/SSE/c1m4/c1m4_RetOUT.SSE", {DeadEnds::Still("Boat")});
  auto* s = t.Start<VNC1M4_STATE>(VNMISSION_C1M4);
  if (!s) return false;
  t.RunSeconds(3.0f);
  s->nPhase = VN_C1M4_RETRIEVAL;
  t.Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  const bool open = DeadEnds::RZoneDoorOpen(s->apZones[VNC1M4_ZONE_MAIN]);
  t.RunSeconds(VNC1M4_WIN_DELAY + 1.0f);
  return open;
}

// C1M5: the same boat; the zone's door opens for the team to walk in. (Without a platoon the
// test world's mission would win with nobody to retrieve, door or no door.)
bool RescueBoatThatCannotCome(DeadEnds& t) {
  t.Build({"SS1", "SS2", "SS3", "SS4", "RZone", "RDoor"},
          {{vnworld::Row(VN_UNIT_TYPE_TERRAN_COMBATENG, VNUNIT_F_SOLDIER),
            vnworld::Row(VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM, 0), vnworld::Row(VN_UNIT_TYPE_TERRAN_CHILD, 0),
            vnworld::Row(VN_UNIT_TYPE_PE_DROPCAPSULE, 0)},
           {VNTT_TERRAN_COMBATENG, VNTT_TERRAN_CIVILIAN, VNTT_DROPCAPSULE}});
  for (const char* name : {"c1m5s2Initialise", "DropShip", "Ret-out"})
    t.WriteSequenceOf(std::string("Export/SSE/c1m5/") + name + ".SSE", {DeadEnds::Still("Boat")});
  auto* s = t.Start<VNC1M5_STATE>(VNMISSION_C1M5);
  if (!s) return false;
  t.RunSeconds(2.5f);
  t.Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  return DeadEnds::RZoneDoorOpen(s->pMainZone);
}

// C1M1C: the cadet's words said in the cool-down after the opening line; the cool-down lapses
// and a trooper is tagged while he still speaks. A taunt said over his words would cut them, and
// the loss that waits for their end would never come.
bool CadetsWordsInTheCoolDown(DeadEnds& t) {
  t.Build({"LZ", "RZone", "Start", "loser1", "loser2"},
          {{vnworld::Row(VN_UNIT_TYPE_BUG_HOPPER, 0)}, {VNTT_BUG_HOPPER}});
  t.TalkingHeadPlaysTheLastLine();
  t.StrikeTeam(3, {100.0f, 100.0f, 0.0f});
  t.strikeTeam->apUnits[VNPLATOON_FIRST_FIELDED]->anWeapons[0] = VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0;
  auto* s = t.Start<VNC1M1C_STATE>(VNMISSION_C1M1C);
  if (!s) return false;
  // The line-up runs on the first frame; the cadet is the HUD's leader.
  t.w.RunFrames(1);
  VNUNIT* tagged = t.Fielded(1);
  VNUNIT* cadet = t.Fielded(2);
  s->dwCadet = cadet->dwId;
  for (int32_t i = 0; i < 3; ++i) t.Fielded(i)->vPos = {100.0f + 10 * i, 100.0f, 0.0f};
  t.RunSeconds(5.2f);
  t.LineEnds();
  t.RunSeconds(1.0f);
  t.w.Create(VN_UNIT_TYPE_BUG_HOPPER, t.w.Computer(), {cadet->vPos.x + 1.0f, cadet->vPos.y, 0.0f});
  t.w.RunFrames(1);
  t.RunSeconds(1.5f);
  t.w.Create(VN_UNIT_TYPE_BUG_HOPPER, t.w.Computer(), {tagged->vPos.x + 1.0f, tagged->vPos.y, 0.0f});
  t.w.RunFrames(1);
  t.LineEnds();
  t.w.RunFrames(1);
  return false;
}

// C1M2: the wounded hold strike-team places from the start, so the player sees them as squad
// members.
bool WoundedOutOfTheTeam(DeadEnds& t) {
  t.Build({"SS2", "SS2A", "SS2B", "SS2C", "SS3", "SS4", "RZone"});
  t.StrikeTeam(1, {5, 5, 0});
  for (const char* file : VNC1M2_SSE_FILES) t.WriteSequenceOf(file, {DeadEnds::Still("Ship")});
  auto* s = t.Start<VNC1M2_STATE>(VNMISSION_C1M2);
  if (!s) return false;
  int32_t placed = 0;
  for (const VNPLATOON_UNIT* const* group : {s->apGroupB, s->apGroupC})
    for (int32_t i = 0; i < VNC1M2_GROUP; ++i)
      placed += group[i] && vnPLATMAN_GetUnitSlot(t.strikeTeam, group[i]) >= VNPLATOON_FIRST_FIELDED;
  return placed == 2 * VNC1M2_GROUP;
}

// The openings' rows: the strike team made where the mission's load makes it, at the origin,
// which lies west of their network.
constexpr SPW_VECTOR kMadeAt{0.0f, 0.0f, 0.0f};
constexpr float kNetworkWest = 1000.0f;
const DeadEnds::Kinds kDravik{
    {vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE)}, {}};

// Every fielded soldier of the strike team, a character who joined it too, stands on the
// network: nobody is left where he was made.
bool NobodyOffTheNetwork(DeadEnds& t) {
  int32_t fielded = 0;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED; ++slot) {
    const VNPLATOON_UNIT* soldier = t.strikeTeam ? t.strikeTeam->apUnits[slot] : nullptr;
    const VNUNIT* unit = soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
    if (!unit) continue;
    ++fielded;
    EXPECT_NE(BSTAR_FindNodeAtPoint(t.w.network(), &unit->vPos), nullptr)
        << "slot " << slot << " at (" << unit->vPos.x << ", " << unit->vPos.y << ")";
    if (!BSTAR_FindNodeAtPoint(t.w.network(), &unit->vPos)) return false;
  }
  return fielded > 0;
}

// C1M2: the drop ship without its model plays and ends with nobody let out; the wounded, who
// joined at their nodes, stand on the network: the landing soldiers still stand there too.
bool DropShipWithoutItsModel(DeadEnds& t) {
  t.Build({"SS2", "SS2A", "SS2B", "SS2C", "SS3", "SS4", "RZone"}, {}, kNetworkWest);
  t.StrikeTeam(2, kMadeAt);
  for (const char* file : VNC1M2_SSE_FILES) t.WriteSequenceOf(file, {DeadEnds::Still("Ship")});
  if (!t.Start<VNC1M2_STATE>(VNMISSION_C1M2)) return false;
  t.RunSeconds(2.5f);
  return NobodyOffTheNetwork(t);
}

// C2M3: without its drop ship's sequence the mission goes on as from the landing: the base is
// the next goal.
bool DropShipThatDoesNotPlayC2M3(DeadEnds& t) {
  t.Build({"SS1b", "SS2", "RZone"}, kDravik, kNetworkWest);
  t.StrikeTeam(2, kMadeAt);
  auto* s = t.Start<VNC2M3_STATE>(VNMISSION_C2M3);
  if (!s) return false;
  t.RunSeconds(0.5f);
  return s->nPhase == VN_C2M3_FIND_BASE && NobodyOffTheNetwork(t);
}

// C2M7: without its landing the team stands at the landing area, and Dravik, made after it,
// stands there too.
bool LandingThatDoesNotPlayC2M7(DeadEnds& t) {
  t.Build({"Pen1", "Pen2", "Drop", "Fight", "SS3", "SS4", "SS7", "RZone"}, kDravik, kNetworkWest);
  t.StrikeTeam(2, kMadeAt);
  auto* s = t.Start<VNC2M7_STATE>(VNMISSION_C2M7);
  if (!s || !vnUNITMAN_GetUnit(s->dwDravik)) return false;
  t.RunSeconds(0.5f);
  return NobodyOffTheNetwork(t);
}

// C2M1: the drop ship's sequence takes Dravik aboard at its first tick, while the mission's
// set-up still runs: its question reaches the script, which names him, and the ship holds him.
bool DravikTakenAboardAtTheFirstTick(DeadEnds& t) {
  t.Build({"RZone", "SS3"}, kDravik);
  t.StrikeTeam(1, {5, 5, 0});
  VNWRITE_SSE_COMPONENT dravik = DeadEnds::Still("Col Dravik", 1.0f);
  dravik.commands.push_back({0, {{SSCOMMAND_CREATETASK, {"SSC2M1Drop", "Drop", ""}},
                                 {SSCOMMAND_SENDMESSAGE, {"Drop", "BindDravik", ""}}}});
  t.WriteSequenceOf(VNMISSION_C2M1.sequences[VNC2M1_SEQ_DROPSHIP], {DeadEnds::Still("Ship"), dravik}, 4.0f);
  auto* s = t.Start<VNC2M1_STATE>(VNMISSION_C2M1);
  if (!s || !s->dwDravik) return false;
  for (const vnworld::Event& e : t.w.EventsOf(SGM_UNIT_SEQUENCE_TRANSFORM))
    if (e.unitId == s->dwDravik) return true;
  return false;
}

// A row written as a function over the plain script world.
template <bool (*F)(DeadEnds&)>
struct InScriptWorld : DeadEnds {
  bool Play() { return F(*this); }
};

// C1M1A: the worker killed before the cadet went berserk is a failed drill: a warning, and the
// course restarts before the third freeze with a new worker; from there the cadet passes.
struct WorkerKilledBeforeTheBerserkDrill : vnscripttest::c1m1a::DrillCourse {
  // Where the course stands once the aggressive drill was met and praised.
  void AggressiveDrillPassed() {
    s->nPhase = VN_C1M1A_AGGRESSIVE;
    s->dwSteps = SGF_C1M1A_INTRO | SGF_C1M1A_STATION2 | SGF_C1M1A_FREEZE1 | SGF_C1M1A_STEALTH_WORD |
                 SGF_C1M1A_PRAISE | SGF_C1M1A_FREEZE2 | SGF_C1M1A_AGGRESSIVE_WORD |
                 SGF_C1M1A_PRAISE2;
    s->dwObjectives = VNC1M1A_OBJ_STEALTH | VNC1M1A_OBJ_AGGRESSIVE;
    s->nDrill = 2;  // the berserk word comes next
    setting = VNC1M1A_AGGRESSIVE;
  }
  // The cadet goes berserk and kills the worker in the cage, which must be alive to be killed;
  // then the last station: the course is passed and won.
  bool BerserkDrillToTheEnd() {
    setting = VNC1M1A_BERSERK;
    w.RunFrames(2);
    EXPECT_TRUE(s->dwObjectives & VNC1M1A_OBJ_BERSERK);
    VNUNIT* worker = vnUNITMAN_GetUnit(s->dwWorker);
    EXPECT_TRUE(worker && !vnUNIT_IsDeadUnit(worker)) << "no worker in the cage to kill";
    if (!worker || vnUNIT_IsDeadUnit(worker)) return false;
    Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, s->dwWorker, VN_UNIT_TYPE_BUG_WORKER);
    EXPECT_EQ(s->nPhase, VN_C1M1A_FINAL);
    Area("SS8", cadet);
    Ended(C1M1A_Dialogue_SS9);
    RunSeconds(1.0f);
    EXPECT_TRUE(s->dwSteps & SGF_C1M1A_PASSED);
    Ended(C1M1A_Dialogue_SS8);
    return false;
  }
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
    AggressiveDrillPassed();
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
    return BerserkDrillToTheEnd();
  }
};

// C1M1A: the worker killed long before the berserk drill, on the walk to the second station (an
// attack order on the cage): nothing fails then, and the drill finds a new worker in the cage.
struct WorkerKilledOnTheWalk : WorkerKilledBeforeTheBerserkDrill {
  bool Play() {
    s->nPhase = VN_C1M1A_WALK;
    VNUNIT* worker = vnUNITMAN_GetUnit(s->dwWorker);
    if (!worker) return false;
    const uint32_t id = worker->dwId;
    w.Destroy(worker);
    Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, id, VN_UNIT_TYPE_BUG_WORKER);
    EXPECT_EQ(s->nWarnings, 0);
    AggressiveDrillPassed();
    ThirdFreeze();
    if (HasFatalFailure()) return false;
    return BerserkDrillToTheEnd();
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

class DeadEndRows : public ::testing::TestWithParam<DeadEnd> {};

TEST_P(DeadEndRows, EachEndsInAWinALossOrAWayOn) {
  const DeadEnd& row = GetParam();
  EXPECT_EQ(row.play(), row.expected) << row.name;
}

const DeadEnd kDeadEnds[] = {
    {"c1m1a worker killed before the berserk drill",
     Played<WorkerKilledBeforeTheBerserkDrill>, Way::kWon},
    {"c1m1a worker killed on the walk", Played<WorkerKilledOnTheWalk>, Way::kWon},
    {"c1m1c cadet's words in the cool-down", Played<InScriptWorld<CadetsWordsInTheCoolDown>>,
     Way::kLost},
    {"c1m2 wounded out of the team", Played<InScriptWorld<WoundedOutOfTheTeam>>, Way::kOn},
    {"c1m2 drop ship without its model", Played<InScriptWorld<DropShipWithoutItsModel>>, Way::kOn},
    {"c1m4 boat that cannot come", Played<InScriptWorld<ConvoyBoatThatCannotCome>>, Way::kWon},
    {"c1m5 boat that cannot come", Played<InScriptWorld<RescueBoatThatCannotCome>>, Way::kOn},
    {"c2m1 Dravik taken aboard at the first tick",
     Played<InScriptWorld<DravikTakenAboardAtTheFirstTick>>, Way::kOn},
    {"c2m3 drop ship that does not play", Played<InScriptWorld<DropShipThatDoesNotPlayC2M3>>,
     Way::kOn},
    {"c2m7 landing that does not play", Played<InScriptWorld<LandingThatDoesNotPlayC2M7>>,
     Way::kOn},
    {"c3m3 last student killed on his way to the truck",
     Played<LastStudentKilledOnHisWayToTheTruck>, Way::kOn},
    {"c3m4 next consort meets Tovar at the ramp", Played<NextConsortMeetsTovarAtTheRamp>,
     Way::kWon},
    {"c3m4 next consort killed at the ramp", Played<NextConsortKilledAtTheRamp>, Way::kLost},
};

INSTANTIATE_TEST_SUITE_P(Missions, DeadEndRows, ::testing::ValuesIn(kDeadEnds),
                         [](const ::testing::TestParamInfo<DeadEnd>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace

}  // namespace VN_UNITY_ID
