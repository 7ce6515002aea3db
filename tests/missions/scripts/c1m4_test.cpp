// The convoy's script over the headless test world: the ramp of the go/stop button, the trucks it
// makes and binds, their losses and the retry, the convoy's reports, one boat and the result.
// Its sequences are written inline; the trucks are recording transports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/input/internal.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m4.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/fobj/transport.h"
#include "world/mover/mover.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The ramp, frame by frame: the speed and mode after, and the rate the frame sets (-1 none).
TEST(ConvoyRamp, EachModeMovesTheSpeedByTheStepTimerUpToTheCruise) {
  struct Case {
    const char* name;
    int32_t mode;
    float speed, stepTime;
    int32_t modeAfter;
    float speedAfter, rate;
  } cases[] = {
      {"accelerating from rest", VNC1M4_ACCELERATING, 0.0f, 10.0f, VNC1M4_ACCELERATING, 0.002f, 0.0f},
      {"accelerating below the cruise", VNC1M4_ACCELERATING, 0.5f, 100.0f, VNC1M4_ACCELERATING, 0.52f, 0.5f},
      {"accelerating past the cruise goes on once", VNC1M4_ACCELERATING, 0.79f, 100.0f,
       VNC1M4_ACCELERATING, 0.81f, 0.79f},
      {"reaching the cruise cruises", VNC1M4_ACCELERATING, 0.81f, 100.0f, VNC1M4_CRUISING, 0.8f, 0.8f},
      {"a negative speed starts from rest", VNC1M4_ACCELERATING, -0.3f, 10.0f, VNC1M4_ACCELERATING,
       0.002f, 0.0f},
      {"braking", VNC1M4_BRAKING, 0.5f, 100.0f, VNC1M4_BRAKING, 0.48f, 0.5f},
      {"braking to rest stops", VNC1M4_BRAKING, 0.0f, 100.0f, VNC1M4_STOPPED, 0.0f, 0.0f},
      {"braking below rest stops at rest", VNC1M4_BRAKING, -0.01f, 100.0f, VNC1M4_STOPPED, 0.0f, 0.0f},
      {"stopped keeps the rate", VNC1M4_STOPPED, 0.3f, 100.0f, VNC1M4_STOPPED, 0.3f, -1.0f},
      {"cruising keeps the rate", VNC1M4_CRUISING, 0.8f, 100.0f, VNC1M4_CRUISING, 0.8f, -1.0f},
  };
  for (const Case& c : cases) {
    VNC1M4_DRIVE d{c.speed, c.mode};
    float rate = -1.0f;
    const bool set = vnC1M4_Ramp(&d, c.stepTime, &rate);
    EXPECT_EQ(set, c.rate >= 0.0f) << c.name;
    if (set) {
      EXPECT_FLOAT_EQ(rate, c.rate) << c.name;
    }
    EXPECT_EQ(d.nMode, c.modeAfter) << c.name;
    EXPECT_NEAR(d.fSpeed, c.speedAfter, 1e-6f) << c.name;
  }
}

class Convoy : public vnscripttest::ScriptTest {
 protected:
  explicit Convoy(const vnworld::Options& options = {}) : ScriptTest(options) {}
  void SetUp() override { Build(""); }
  void TearDown() override {
    ScriptTest::TearDown();
    vnLOCALE_Free();
  }

  // The world with every node the script names but the one given; each door has its zone on
  // one side only.
  void Build(const std::string& missing, bool withSequences = true) {
    std::vector<const char*> names = {"SS1",  "FEN1",   "FEN2", "truck1", "truck2", "truck3",
                                      "RZone", "RDOOR", "A",    "RZone",  "T1DOOR", "B",
                                      "RZone", "T2DOOR"};
    for (const char*& name : names)
      if (name == missing) name = "Other";
    ScriptTest::Build(names, {{vnworld::Row(VN_UNIT_TYPE_VEHICLE_TRANSPORT, 0), Walker()},
                              {VNTT_VEHICLE_TRANSPORT}});
    if (HasFatalFailure()) return;
    if (withSequences) WriteSequences();
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{671, "Reach the depot"}, {672, "Drive the convoy"},
                                        {677, "The last truck is lost."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ForwardSequenceEnds();
    trooper = Soldier({5, 5, 0});
    ASSERT_NE(StartScript(VNMISSION_C1M4), nullptr);
    s = static_cast<VNC1M4_STATE*>(head);
  }
  // A soldier who walks: his mover plans his ways over links of type 1, as the demo's soldiers'.
  static constexpr int32_t kWalker = VN_UNIT_TYPE_TERRAN_ZR_0_FEM;
  static VNWRITE_UNITATTR Walker() {
    VNWRITE_UNITATTR row = vnworld::Row(kWalker, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE | VNUNIT_F_MOVER);
    row.floats[VN_ATTR_LINK_TYPE - 11] = 1.0f;
    return row;
  }
  // Every sequence but the one named unwritten.
  void WriteSequences() {
    std::vector<VNWRITE_SSE_COMPONENT> trucks;
    float x = 30.0f;
    for (const char* name : VNC1M4_TRUCK_COMPONENTS) trucks.push_back(Still(name, x += 10.0f));
    const auto write = [&](const std::string& file, std::vector<VNWRITE_SSE_COMPONENT> comps,
                           float seconds = 2.0f) {
      if (file != unwritten) WriteSequenceOf(file, std::move(comps), seconds);
    };
    write("Export/SSE/c1m4/c1m4_DropShip.SSE", {Still("Ship")});
    write("Export/SSE/c1m4/c1m4_init.SSE", trucks);
    write("Export/SSE/c1m4/c1m4_Transports.SSE", trucks, 60.0f);
    write("Export/SSE/c1m4/c1m4_RetIN.SSE", {Still("Boat")});
    write("Export/SSE/c1m4/c1m4_RetOUT.SSE", {Still("Boat")});
  }
  std::string unwritten;

  VNUNIT* Truck(int32_t i) const { return vnUNITMAN_GetUnit(s->adwTrucks[i]); }
  std::vector<vnworld::Event> To(uint32_t id, int32_t msg) const {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == id) out.push_back(e);
    return out;
  }
  SGE_TASK* Transports() const { return vnSS_Resolve(s->aRunners[VNC1M4_SSE_TRANSPORTS]); }
  float Rate() const { return SGE_TaskData<VNSS_RUNNER>(Transports())->fRate; }
  // "SS1" and its fifteen seconds: the trucks roll.
  void StartTrucks() {
    ASSERT_EQ(Area("SS1", trooper), 1);
    RunSeconds(VNC1M4_SS1_DELAY);
    ASSERT_NE(Transports(), nullptr);
  }
  void Lose(int32_t i) { Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->adwTrucks[i], 0); }
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }

  VNUNIT* trooper = nullptr;
  VNC1M4_STATE* s = nullptr;
};

class ConvoyUnbuilt : public Convoy {
 protected:
  void SetUp() override {}
};

// The convoy over movers that plan their ways on the row, as the game's do.
class ConvoyWalkers : public Convoy {
 protected:
  static vnworld::Options Walkers() {
    vnworld::Options o;
    o.planner = true;
    o.standInMovers = false;
    return o;
  }
  ConvoyWalkers() : Convoy(Walkers()) {}
  void SetUp() override {
    ASSERT_EQ(vnMOVER_Register(), 1);
    Build("");
  }
  // Whether the soldier's mover plans a way to the point, as a move order asks it.
  static bool MoverGoes(VNUNIT* soldier, SPW_VECTOR at) {
    const SGE_RESULT planned = SGE_Send(soldier->pMover, SGM_MOVER_GOTO, SGE_PtrParam(&at), 0);
    SGE_Send(soldier->pMover, SGM_MOVER_STOP, 0, 0);
    return planned == 1;
  }
};

TEST_F(Convoy, SetUpMakesThreeHiddenTrucksHandedToThePlayerAndClosesTheirWay) {
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) {
    const VNUNIT* truck = Truck(i);
    ASSERT_NE(truck, nullptr) << i;
    EXPECT_EQ(truck->nType, VN_UNIT_TYPE_VEHICLE_TRANSPORT) << i;
    EXPECT_FLOAT_EQ(truck->vPos.x, 40.0f + 10.0f * static_cast<float>(i)) << i;
    EXPECT_FALSE(truck->dwFlags & VNUNIT_F_OBSERVABLE) << i;
    const auto control = To(truck->dwId, SGM_TRANSPORT_CONTROL);
    ASSERT_EQ(control.size(), 1u) << i;
    EXPECT_EQ(control[0].p2, 1) << i;
  }
  EXPECT_EQ(s->nTrucksLeft, 3);
  for (int32_t z = 0; z < VNC1M4_ZONES; ++z) ASSERT_NE(s->apZones[z], nullptr) << z;
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(s->apZones[VNC1M4_ZONE_MAIN]), 0);
  BSTAR_Node* truck1 = BSTAR_FindNodeByName(w.network(), "truck1");
  int32_t enabled = 0;
  BSTAR_ForEachNodeLink(w.network(), truck1,
                        [](BSTAR_Network*, BSTAR_Node*, BSTAR_Link* l, void* n) {
                          *static_cast<int32_t*>(n) += l && !(l->dwFlags & BSTAR_LINK_DISABLED);
                          return 1;
                        },
                        &enabled);
  EXPECT_EQ(enabled, 0) << "the trucks' way is closed until they start";
}

TEST_F(Convoy, TheTrucksStartFifteenSecondsAfterSS1BoundToTheirComponents) {
  RunSeconds(20.0f);
  EXPECT_EQ(Transports(), nullptr) << "no trucks before \"SS1\"";
  ASSERT_EQ(Area("SS1", trooper), 1);
  RunSeconds(VNC1M4_SS1_DELAY - 1.0f);
  EXPECT_EQ(Transports(), nullptr);
  RunSeconds(1.0f);
  ASSERT_NE(Transports(), nullptr);
  EXPECT_EQ(s->nPhase, VN_C1M4_CONVOY);
  EXPECT_EQ(s->nSpeedMode, VNC1M4_STOPPED);
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
  EXPECT_EQ(s->bDraw, 1);
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) {
    const VNSS_COMPONENT* c =
        vnSS_FindComponent(s->apSequences[VNC1M4_SSE_TRANSPORTS], VNC1M4_TRUCK_COMPONENTS[i]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pUnit, Truck(i)) << i;
    EXPECT_EQ(c->dwFlags & 0x7u, VNSS_COMP_UNIT) << i;
    EXPECT_TRUE(Truck(i)->dwFlags & VNUNIT_F_OBSERVABLE) << i;
  }
}

TEST_F(Convoy, ATruckInSS1DoesNotStartTheConvoy) {
  VNUNIT* truck = Truck(0);
  truck->dwFlags |= VNUNIT_F_SOLDIER;
  Area("SS1", truck);
  RunSeconds(VNC1M4_SS1_DELAY + 1.0f);
  EXPECT_EQ(Transports(), nullptr);
}

// The button: on accelerates, off brakes, on again while braking accelerates from the speed
// reached, not from rest.
TEST_F(Convoy, TheHookButtonDrivesTheTrucksAndAPressWhileBrakingAcceleratesFromTheSpeedReached) {
  StartTrucks();
  if (HasFatalFailure()) return;
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 1, 0);
  RunSeconds(20.0f);
  EXPECT_EQ(s->nSpeedMode, VNC1M4_CRUISING);
  EXPECT_FLOAT_EQ(Rate(), VNC1M4_CRUISE);
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 0, 0);
  w.RunFrames(2);
  EXPECT_EQ(s->nSpeedMode, VNC1M4_BRAKING);
  const float braking = s->fSpeed;
  EXPECT_GT(braking, 0.0f);
  EXPECT_LT(braking, VNC1M4_CRUISE);
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 1, 0);
  w.RunFrames(1);
  EXPECT_EQ(s->nSpeedMode, VNC1M4_ACCELERATING);
  EXPECT_GT(s->fSpeed, braking);
  EXPECT_FLOAT_EQ(Rate(), braking);
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 0, 0);
  RunSeconds(15.0f);
  EXPECT_EQ(s->nSpeedMode, VNC1M4_STOPPED);
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
}

TEST_F(Convoy, TheHookButtonBeforeTheTrucksStartChangesNothing) {
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 1, 0);
  w.RunFrames(2);
  EXPECT_EQ(s->nSpeedMode, VNC1M4_STOPPED);
}

// A first truck lost speaks; a second within its five seconds is silent.
TEST_F(Convoy, ASecondTruckLostWithinFiveSecondsPlaysNoDialogue) {
  StartTrucks();
  if (HasFatalFailure()) return;
  s->dwSteps &= ~VNMISSION_STEP_TALKING;
  const uint32_t first = s->adwTrucks[0];
  Lose(0);
  EXPECT_EQ(s->nTrucksLeft, 2);
  EXPECT_TRUE(s->dwSteps & VNMISSION_STEP_TALKING);
  ASSERT_EQ(To(first, SGM_TRANSPORT_GIVE_UP).size(), 1u);
  EXPECT_EQ(To(first, SGM_TRANSPORT_CONTROL).back().p2, 0) << "released from the player";
  EXPECT_EQ(vnSS_FindComponent(s->apSequences[VNC1M4_SSE_TRANSPORTS], "ZRTransport12")->pUnit,
            nullptr);
  s->dwSteps &= ~VNMISSION_STEP_TALKING;
  RunSeconds(2.0f);
  Lose(1);
  EXPECT_EQ(s->nTrucksLeft, 1);
  EXPECT_FALSE(s->dwSteps & VNMISSION_STEP_TALKING);
  EXPECT_TRUE(Results().empty()) << "two trucks lost is no loss";
}

// A truck destroyed before "SS1" must not start the convoy when its delay ends.
TEST_F(Convoy, ATruckLostBeforeSS1DoesNotStartTheConvoy) {
  Lose(0);
  RunSeconds(VNC1M4_LOSS_DELAY + 2.0f);
  EXPECT_EQ(Transports(), nullptr);
  EXPECT_EQ(s->nPhase, VN_C1M4_LANDING);
  ASSERT_EQ(Area("SS1", trooper), 1);
  RunSeconds(VNC1M4_SS1_DELAY);
  EXPECT_NE(Transports(), nullptr) << "\"SS1\" still starts it";
}

// The last truck lost, with the other two alive: lost five seconds later with line 677; the retry
// rebuilds the three trucks on their components.
TEST_F(Convoy, TheLastTruckLostLosesFiveSecondsLaterAndARetryRebuildsTheTrucks) {
  StartTrucks();
  if (HasFatalFailure()) return;
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 1, 0);
  RunSeconds(1.0f);
  const uint32_t old[3] = {s->adwTrucks[0], s->adwTrucks[1], s->adwTrucks[2]};
  Lose(VNC1M4_LAST_TRUCK);
  EXPECT_EQ(s->nSpeedMode, VNC1M4_BRAKING);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "The last truck is lost.");
  RunSeconds(VNC1M4_LOSE_DELAY - 0.5f);
  EXPECT_TRUE(Results().empty());
  RunSeconds(1.0f);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, 2);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT, 0, 0);
  w.RunFrames(1);
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) {
    EXPECT_EQ(vnUNITMAN_GetUnit(old[i]), nullptr) << i;
    ASSERT_NE(Truck(i), nullptr) << i;
    EXPECT_NE(s->adwTrucks[i], old[i]) << i;
    EXPECT_EQ(vnSS_FindComponent(s->apSequences[VNC1M4_SSE_TRANSPORTS],
                                 VNC1M4_TRUCK_COMPONENTS[i])->pUnit,
              Truck(i))
        << i;
  }
  EXPECT_EQ(s->nTrucksLeft, 3);
  EXPECT_EQ(s->nSpeedMode, VNC1M4_STOPPED);
  RunSeconds(VNC1M4_LOSE_DELAY + 1.0f);
  EXPECT_EQ(Results().size(), 1u) << "no second result";
}

// The convoy's reports: the stop at the zones, the ships, the pick-up and the zones opened.
TEST_F(Convoy, TheConvoyReportsStopTheTrucksTakeThemAndOpenTheZones) {
  StartTrucks();
  if (HasFatalFailure()) return;
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 1, 0);
  RunSeconds(3.0f);
  Event(SGM_VN_MISSION_OWN + 0);
  EXPECT_EQ(s->nPhase, VN_C1M4_TRUCK_ZONES);
  EXPECT_EQ(s->bDraw, 0);
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
  w.RunFrames(1);
  EXPECT_TRUE(s->dwFlags & VNC1M4_ZONES_LOCKED) << "both zones empty";
  EXPECT_FLOAT_EQ(Rate(), VNC1M4_CRUISE);
  Event(SGM_VN_MISSION_OWN + 1);
  const uint32_t ids[3] = {s->adwTrucks[0], s->adwTrucks[1], s->adwTrucks[2]};
  Event(SGM_VN_MISSION_OWN + 2);
  EXPECT_TRUE(s->dwFlags & VNC1M4_TRUCKS_REMOVED);
  EXPECT_EQ(s->anPointers[VNC1M4_POINTER_ZONE], -1);
  w.RunFrames(1);
  for (uint32_t id : ids) EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
  Event(SGM_VN_MISSION_OWN + 3);
  EXPECT_EQ(s->nPhase, VN_C1M4_RETRIEVAL);
  Event(SGM_VN_MISSION_OWN + 3);
  EXPECT_EQ(s->nPhase, VN_C1M4_RETRIEVAL) << "only once, in the truck zones' phase";
}

// An order once moved nobody for most of a minute under a move mark, with no word: the truck zones
// close to walkers once the team has left them (locked), stay closed to them while the cargo
// ships take the trucks, and open after. An order into a closed zone, or past it, is refused in
// words exactly while no soldier's mover finds a way there; before and after, the team goes.
TEST_F(ConvoyWalkers, AnOrderThroughTheTruckZonesIsRefusedExactlyWhileTheyAreClosedToWalkers) {
  VNUNIT* walker = w.Create(kWalker, w.Human(), {85, 5, 0});  // on "A", by truck zone 1
  ASSERT_TRUE(walker && walker->pMover);
  SGE_Send(w.manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(walker), 0);
  const SPW_VECTOR zone{95, 5, 0}, past{115, 5, 0};  // truck zone 1, and "B" beyond it
  const auto agree = [&](const char* when, VNUI_REFUSAL intoZone, VNUI_REFUSAL pastZone) {
    EXPECT_EQ(vnUI_RefusalAt(&zone), intoZone) << when;
    EXPECT_EQ(MoverGoes(walker, zone), intoZone == VNUI_REFUSAL::None) << when;
    EXPECT_EQ(vnUI_RefusalAt(&past), pastZone) << when;
    EXPECT_EQ(MoverGoes(walker, past), pastZone == VNUI_REFUSAL::None) << when;
  };
  agree("before the convoy", VNUI_REFUSAL::None, VNUI_REFUSAL::None);
  StartTrucks();
  if (HasFatalFailure()) return;
  Event(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, 1, 0);
  RunSeconds(3.0f);
  Event(SGM_VN_MISSION_OWN + 0);
  w.RunFrames(1);
  ASSERT_TRUE(s->dwFlags & VNC1M4_ZONES_LOCKED);
  agree("the zones locked", VNUI_REFUSAL::Closed, VNUI_REFUSAL::CutOff);
  Event(SGM_VN_MISSION_OWN + 1);
  agree("the cargo ships down", VNUI_REFUSAL::TooRough, VNUI_REFUSAL::CutOff);
  Event(SGM_VN_MISSION_OWN + 2);
  Event(SGM_VN_MISSION_OWN + 3);
  agree("the trucks taken", VNUI_REFUSAL::None, VNUI_REFUSAL::None);
}

// Two calls bring one boat; when it is in and nobody is left on the field, the boat leaves and the
// mission is won eighteen seconds later.
TEST_F(Convoy, TwoRetrievalCallsBringOneBoatAndTheWinFollowsEighteenSecondsAfterBoarding) {
  RunSeconds(3.0f);  // the drop ship has landed
  s->nPhase = VN_C1M4_RETRIEVAL;
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  SGE_TASK* boat = vnSS_Resolve(s->aRunners[VNC1M4_SSE_RET_IN]);
  ASSERT_NE(boat, nullptr);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC1M4_SSE_RET_IN]), boat);
  w.RunFrames(22);  // the boat's two seconds
  EXPECT_TRUE(s->dwSteps & SGF_C1M4_BOAT_IN);
  EXPECT_EQ(s->nPhase, VN_C1M4_LEAVING) << "the boat in and no soldier of a platoon on the field";
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC1M4_SSE_RET_IN]), nullptr) << "no boat after the first";
  RunSeconds(VNC1M4_WIN_DELAY - 1.0f);
  EXPECT_TRUE(Results().empty());
  RunSeconds(1.0f);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, 1);
}

// The last truck lost before the trucks start: the retry rebuilds them where they wait.
TEST_F(Convoy, ARetryBeforeTheTrucksStartRebuildsThemUnbound) {
  const uint32_t last = s->adwTrucks[VNC1M4_LAST_TRUCK];
  Lose(VNC1M4_LAST_TRUCK);
  RunSeconds(VNC1M4_LOSE_DELAY);
  ASSERT_EQ(Results().size(), 1u);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  w.RunFrames(1);
  EXPECT_EQ(vnUNITMAN_GetUnit(last), nullptr);
  ASSERT_NE(Truck(VNC1M4_LAST_TRUCK), nullptr);
  EXPECT_EQ(vnSS_FindComponent(s->apSequences[VNC1M4_SSE_TRANSPORTS], "ZRTransport15")->pUnit,
            nullptr);
  ASSERT_EQ(Area("SS1", trooper), 1);
  RunSeconds(VNC1M4_SS1_DELAY);
  EXPECT_EQ(vnSS_FindComponent(s->apSequences[VNC1M4_SSE_TRANSPORTS], "ZRTransport15")->pUnit,
            Truck(VNC1M4_LAST_TRUCK));
}

// A pending result survives the end of the landing's sequence.
TEST_F(Convoy, TheLandingsEndKeepsAPendingLoss) {
  Lose(VNC1M4_LAST_TRUCK);
  Ended(VNC1M4_SSE_DROPSHIP);
  RunSeconds(VNC1M4_LOSE_DELAY);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, 2);
}

// Each name the script looks up: a missing one is traced by name, no crash.
class ConvoyMissing : public ConvoyUnbuilt, public ::testing::WithParamInterface<const char*> {};
TEST_P(ConvoyMissing, AMissingNodeIsTracedByNameAndTheMissionGoesOn) {
  const char* name = GetParam();
  vntest::TraceCapture trace;
  Build(name);
  if (HasFatalFailure()) return;
  StartTrucks();
  if (HasFatalFailure()) return;
  Event(SGM_VN_MISSION_OWN + 0);
  Event(SGM_VN_MISSION_OWN + 1);
  Event(SGM_VN_MISSION_OWN + 2);
  Event(SGM_VN_MISSION_OWN + 3);
  w.RunFrames(2);
  EXPECT_TRUE(trace.contains(std::string("\"") + name + "\"")) << name;
  EXPECT_EQ(s->nPhase, VN_C1M4_RETRIEVAL) << name;
}
INSTANTIATE_TEST_SUITE_P(EachName, ConvoyMissing,
                         ::testing::Values("FEN1", "FEN2", "truck2", "RDOOR", "T1DOOR", "T2DOOR"));

// A boat that cannot come: the call opens the zone at once and the retrieval goes on to the win.
TEST_F(ConvoyUnbuilt, ABoatWithoutItsSequenceOpensTheZoneAndTheRetrievalWins) {
  unwritten = "Export/SSE/c1m4/c1m4_RetIN.SSE";
  Build("");
  if (HasFatalFailure()) return;
  RunSeconds(3.0f);
  s->nPhase = VN_C1M4_RETRIEVAL;
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_TRUE(RZoneDoorOpen(s->apZones[VNC1M4_ZONE_MAIN]));
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M4_LEAVING);
  RunSeconds(VNC1M4_WIN_DELAY);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, VNMISSCONT_EXIT_WON);
}

TEST_F(ConvoyUnbuilt, MissingOrCutSequencesAreTracedByNameAndNoTruckIsMade) {
  vntest::TraceCapture trace;
  Build("", false);
  if (HasFatalFailure()) return;
  for (const char* file : {"c1m4_DropShip.SSE", "c1m4_init.SSE", "c1m4_Transports.SSE"})
    EXPECT_TRUE(trace.contains(file)) << file;
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) EXPECT_EQ(s->adwTrucks[i], 0u) << i;
  Area("SS1", trooper);
  RunSeconds(VNC1M4_SS1_DELAY + 1.0f);
  EXPECT_EQ(s->nPhase, VN_C1M4_CONVOY);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, 12345, 0);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  Event(SGM_VN_MISSION_OWN + 2);
}

TEST_F(ConvoyUnbuilt, ASequenceWithoutATruckComponentIsTracedByTheComponentsName) {
  vntest::TraceCapture trace;
  ScriptTest::Build({"SS1"}, {{vnworld::Row(VN_UNIT_TYPE_VEHICLE_TRANSPORT, 0)},
                              {VNTT_VEHICLE_TRANSPORT}});
  if (HasFatalFailure()) return;
  WriteSequenceOf("Export/SSE/c1m4/c1m4_init.SSE", {Still("ZRTransport12")});
  WriteSequenceOf("Export/SSE/c1m4/c1m4_Transports.SSE", {Still("ZRTransport12")}, 2.0f, true);
  ASSERT_NE(StartScript(VNMISSION_C1M4), nullptr);
  s = static_cast<VNC1M4_STATE*>(head);
  EXPECT_TRUE(trace.contains("\"ZRTransport13\""));
  EXPECT_TRUE(trace.contains("\"ZRTransport15\""));
  EXPECT_TRUE(trace.contains("c1m4_Transports.SSE")) << "cut short";
  EXPECT_NE(s->adwTrucks[0], 0u);
  EXPECT_EQ(s->adwTrucks[1], 0u);
}

}  // namespace

}  // namespace VN_UNITY_ID
