// The transport: the turn animations its heading calls for, its model following the mover,
// destruction with the wreck and the shockwave, and its mission events.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "effects/services/shockwave.h"
#include "tests/world/fobj/play_fixture.h"
#include "world/fobj/common_play.h"
#include "world/fobj/transport.h"
#include "world/mission/missionevents.h"

namespace playtest {
namespace VN_UNITY_ID {
namespace {

constexpr uint32_t kTransportFlags =
    VNUNIT_F_MOVER | VNUNIT_F_UPDATE | VNUNIT_F_POSITION | VNUNIT_F_OBSERVABLE;
constexpr float kDegree = SPW_PI / 180.0f;
constexpr int32_t kPassenger = VN_UNIT_TYPE_TERRAN_ZR_0;

SPW_VECTOR Heading(float degrees) {
  return {std::cos(degrees * kDegree), std::sin(degrees * kDegree), 0.0f};
}

TEST(TransportTurnTest, TheHeadingAndTheSampleChooseTheAnimation) {
  const struct {
    const char* what;
    float heading, sampled;
    int32_t turn;
  } cases[] = {
      {"straight along +x", 0.0f, 0.0f, VNTRANSPORT_GO},
      {"under a degree off", 0.5f, 0.0f, VNTRANSPORT_GO},
      {"+x, y growing", 5.0f, 0.0f, VNTRANSPORT_TURN_LEFT},
      {"+x, y shrinking", -5.0f, 0.0f, VNTRANSPORT_TURN_RIGHT},
      {"-x, y growing", 175.0f, 180.0f, VNTRANSPORT_TURN_RIGHT},
      {"-x, y shrinking", 185.0f, 180.0f, VNTRANSPORT_TURN_LEFT},
      {"along y, turning", 90.0f, 80.0f, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vnTRANSPORT_ChooseTurn(Heading(c.heading), Heading(c.sampled)), c.turn) << c.what;
}

class TransportTest : public PlayTest {
 protected:
  TransportTest() = default;
  explicit TransportTest(const vnworld::Options& options) : PlayTest(options) {}
  // With passengers: soldiers under recording controllers.
  VNUNIT* StartTransport(SPW_VECTOR dir, bool passengers = false) {
    if (passengers)
      Start({vnworld::Row(VN_UNIT_TYPE_VEHICLE_TRANSPORT, kTransportFlags, {}, 3.0f, 0.0f, 100.0f),
             vnworld::Row(kPassenger, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE)},
            {VNTT_TERRAN_INFANTRY});
    else
      Start({vnworld::Row(VN_UNIT_TYPE_VEHICLE_TRANSPORT, kTransportFlags, {}, 3.0f, 0.0f, 100.0f)});
    VNUNIT* u = Create(VN_UNIT_TYPE_VEHICLE_TRANSPORT, {30, 30, 0}, 0, dir);
    EXPECT_NE(u, nullptr);
    EXPECT_NE(u->pMove, nullptr);
    return u;
  }
  static VNTRANSPORT* Transport(VNUNIT* u) { return Instance<VNTRANSPORT>(u); }
  VNUNIT* Passenger(SPW_VECTOR at) {
    VNUNIT* p = w.Create(kPassenger, w.Human(), at);
    EXPECT_NE(p, nullptr);
    if (p) w.Place(p, at);
    return p;
  }
  // The boardings reported: (vehicle, passenger).
  using Pair = std::pair<uint32_t, uint32_t>;
  std::vector<Pair> Boarded() {
    std::vector<Pair> out;
    for (const vnworld::Event& e : Sent(SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP))
      out.push_back({static_cast<uint32_t>(e.p1), static_cast<uint32_t>(e.p2)});
    return out;
  }
  // The objects in the unit's list after its model: its wrecks.
  static int32_t Wrecks(VNUNIT* u) {
    int32_t n = -1;
    for (SGE_DLLNODE* node = SGE_ListFirst(&u->list); node; node = SGE_ListNext(&u->list, node)) ++n;
    return n;
  }
  static int32_t ActiveWaves(const VNTRANSPORT* t) {
    int32_t n = 0;
    for (int32_t i = 0; t->pShockwaves && i < VNTRANSPORT_SHOCKWAVES; ++i) n += t->pShockwaves[i].bActive != 0;
    return n;
  }
  // The truck is destroyed while the mission script, hearing of its loss, does what `heard` does.
  void DestroyWhileHeard(VNUNIT* truck, const std::function<void()>& heard) {
    const auto id = static_cast<SGE_PARAM>(truck->dwId);
    w.SetHook([&heard, id](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (!unit && msg == SGM_VN_MISSCONT_EVENT_TERRAN_KILLED && p1 == id) heard();
      return -1;
    });
    vnUNIT_SetAttrFloat(truck, VN_ATTR_HEALTH, 0.0f);
    SGE_Send(truck->pController, SGM_UNIT_DAMAGED, 0, 0);
    w.SetHook(nullptr);
  }
  // One loss reported, one wreck and one blast.
  void ExpectOneWreckReported(VNUNIT* truck) {
    EXPECT_EQ(Sent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED).size(), 1u);
    EXPECT_EQ(Wrecks(truck), 1);
    EXPECT_EQ(ActiveWaves(Transport(truck)), 1);
  }
  static int32_t Playing(VNTRANSPORT* t) { return t->pModel->pNodes[0].nPrimary; }
  static int32_t MoverCalls(uint32_t id, int32_t msg) {
    int32_t n = 0;
    for (const MoverCall& c : g_moverCalls) n += c.unitId == id && c.msg == msg;
    return n;
  }
};

TEST_F(TransportTest, HeadingAlongPlusXWithYGrowingPlaysTurnLeft) {
  VNUNIT* u = StartTransport({1, 0, 0});
  VNTRANSPORT* t = Transport(u);
  ASSERT_NE(t->pModel, nullptr);
  EXPECT_EQ(Playing(t), t->anAnims[VNTRANSPORT_GO]);
  u->pMove->vHeading = Heading(5.0f);
  RunFrames(1);
  EXPECT_EQ(t->nTurn, VNTRANSPORT_TURN_LEFT);
  EXPECT_EQ(Playing(t), t->anAnims[VNTRANSPORT_TURN_LEFT]);
}

TEST_F(TransportTest, HeadingAlongMinusXWithYGrowingPlaysTurnRight) {
  VNUNIT* u = StartTransport({-1, 0, 0});
  VNTRANSPORT* t = Transport(u);
  u->pMove->vHeading = Heading(175.0f);
  RunFrames(1);
  EXPECT_EQ(t->nTurn, VNTRANSPORT_TURN_RIGHT);
  EXPECT_EQ(Playing(t), t->anAnims[VNTRANSPORT_TURN_RIGHT]);
}

TEST_F(TransportTest, GoingStraightAgainPlaysGoOnceTheSampleCatchesUp) {
  VNUNIT* u = StartTransport({1, 0, 0});
  VNTRANSPORT* t = Transport(u);
  u->pMove->vHeading = Heading(5.0f);
  RunFrames(1);
  ASSERT_EQ(t->nTurn, VNTRANSPORT_TURN_LEFT);
  RunFrames(3);  // a sample every 0.2 s
  EXPECT_EQ(t->nTurn, VNTRANSPORT_GO);
  EXPECT_EQ(Playing(t), t->anAnims[VNTRANSPORT_GO]);
}

TEST_F(TransportTest, TheModelFollowsTheMoverAndTheMoverSteps) {
  VNUNIT* u = StartTransport({0, -1, 0});
  VNTRANSPORT* t = Transport(u);
  u->pMove->vPos = {31, 29, 0};
  RunFrames(1);
  EXPECT_FLOAT_EQ(t->pModel->t.vPos.x, 31.0f);
  EXPECT_FLOAT_EQ(t->pModel->t.vPos.y, 29.0f);
  EXPECT_FLOAT_EQ(u->vPos.x, 31.0f);
  // Heading -y is the model's own facing: no turn.
  EXPECT_NEAR(t->pModel->t.qRot.z, 0.0f, 1e-6f);
  EXPECT_EQ(MoverCalls(u->dwId, SGM_MOVER_STEP), 1);
}

TEST_F(TransportTest, DestructionStopsTheMoverLeavesAWreckAndReportsIt) {
  VNUNIT* u = StartTransport({1, 0, 0});
  VNTRANSPORT* t = Transport(u);
  EXPECT_EQ(SGE_Send(u->pController, SGM_UNIT_GET_CLASS, 0, 0), 8);
  vnUNIT_SetAttrFloat(u, VN_ATTR_HEALTH, 0.0f);
  SGE_Send(u->pController, SGM_UNIT_DAMAGED, 0, 0);

  EXPECT_EQ(MoverCalls(u->dwId, SGM_MOVER_STOP), 1);
  EXPECT_TRUE(t->pModel->fFlags & SPW_DOBJ_HIDDEN);
  const auto killed = Sent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED);
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_EQ(killed[0].p1, static_cast<SGE_PARAM>(u->dwId));
  EXPECT_EQ(SGE_Send(u->pController, SGM_UNIT_IS_INVULNERABLE, 0, 0), 1);
  EXPECT_EQ(SGE_Send(u->pController, SGM_UNIT_IS_DEAD, 0, 0), 1);
  EXPECT_EQ(SGE_Send(u->pController, SGM_UNIT_GET_CLASS, 0, 0), 0);
  // The wreck follows the model in the unit's list, 0.45 above the unit.
  SGE_DLLNODE* second = SGE_ListNext(&u->list, SGE_ListFirst(&u->list));
  ASSERT_NE(second, nullptr);
  auto* wreck = static_cast<SPW_DOBJECT*>(reinterpret_cast<VNUNIT_LINKNODE*>(second)->pData);
  EXPECT_FLOAT_EQ(wreck->t.vPos.z, u->vPos.z + 0.45f);
  EXPECT_FALSE(wreck->fFlags & SPW_DOBJ_HIDDEN);
  ASSERT_NE(t->pShockwaves, nullptr);
  EXPECT_TRUE(t->pShockwaves[0].bActive);
  EXPECT_EQ(t->pShockwaves[0].pOwner, u->pController);
  EXPECT_EQ(t->pShockwaves[0].dwPieces, 7);

  // A second lethal hit changes nothing, and the dead transport no longer moves its model.
  SGE_Send(u->pController, SGM_UNIT_DAMAGED, 0, 0);
  EXPECT_EQ(Sent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED).size(), 1u);
  const SPW_VECTOR before = t->pModel->t.vPos;
  u->pMove->vPos = {40, 40, 0};
  RunFrames(1);
  EXPECT_FLOAT_EQ(t->pModel->t.vPos.x, before.x);
  EXPECT_EQ(MoverCalls(u->dwId, SGM_MOVER_STEP), 0);
}

// A manager with one list node: the transport's model takes it.
vnworld::Options OneListNode() {
  vnworld::Options o = NoStandInMovers();
  o.manager.nLinkNodes = 1;
  return o;
}

class TransportWithoutNodesTest : public TransportTest {
 protected:
  TransportWithoutNodesTest() : TransportTest(OneListNode()) {}
};

TEST_F(TransportWithoutNodesTest, AWreckWithoutAListNodeGoesAgainAndNoShockwaveStarts) {
  VNUNIT* u = StartTransport({1, 0, 0});
  VNTRANSPORT* t = Transport(u);
  ASSERT_NE(t->pModel, nullptr);
  vnUNIT_SetAttrFloat(u, VN_ATTR_HEALTH, 0.0f);
  SGE_Send(u->pController, SGM_UNIT_DAMAGED, 0, 0);
  EXPECT_EQ(SGE_ListNext(&u->list, SGE_ListFirst(&u->list)), nullptr);
  ASSERT_NE(t->pShockwaves, nullptr);
  for (int32_t i = 0; i < VNTRANSPORT_SHOCKWAVES; ++i) EXPECT_FALSE(t->pShockwaves[i].bActive);
  EXPECT_EQ(Sent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED).size(), 1u);
  EXPECT_EQ(SGE_Send(u->pController, SGM_UNIT_IS_DEAD, 0, 0), 1);
}

// Passengers board one by one as each comes near, each reported once; ending the boarding
// leaves the others outside. Nothing is reported while nobody boards.
TEST_F(TransportTest, EachPassengerBoardsOnceAsItComesNear) {
  VNUNIT* truck = StartTransport({1, 0, 0}, true);
  VNUNIT* p[3] = {Passenger({50, 30, 0}), Passenger({50, 34, 0}), Passenger({50, 38, 0})};
  ASSERT_NE(Passenger({31, 30, 0}), nullptr);  // near, but not on the list
  RunFrames(3);
  EXPECT_TRUE(Sent(SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP).empty()) << "before any boarding";

  const uint32_t ids[3] = {p[0]->dwId, p[1]->dwId, p[2]->dwId};
  // The truck's radius is 3.0: a passenger 3.4 away boards, one 3.6 away does not.
  const VNTRANSPORT_BOARDING boarding{ids, 3, 0.5f};
  ASSERT_EQ(SGE_Send(truck->pController, SGM_TRANSPORT_BOARD, 1, SGE_PtrParam(&boarding)), 1);
  RunFrames(2);
  EXPECT_TRUE(Sent(SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP).empty()) << "all three far off";
  w.Place(p[0], {33.4f, 30, 0});
  w.Place(p[1], {30, 33.6f, 0});
  w.Place(p[2], {30, 26.6f, 0});
  RunFrames(3);
  EXPECT_EQ(Boarded(), (std::vector<Pair>{{truck->dwId, ids[0]}, {truck->dwId, ids[2]}}));

  SGE_Send(truck->pController, SGM_TRANSPORT_BOARD, 0, 0);
  w.Place(p[1], {31, 30, 0});
  RunFrames(2);
  EXPECT_EQ(Boarded().size(), 2u) << "boarding had ended";
}

TEST_F(TransportTest, ABoardingListItCannotHoldIsRefused) {
  VNUNIT* truck = StartTransport({1, 0, 0}, true);
  VNUNIT* near = Passenger({31, 30, 0});
  const uint32_t ids[VNTRANSPORT_PASSENGERS + 1] = {near->dwId};
  const struct {
    const char* what;
    VNTRANSPORT_BOARDING boarding;
  } cases[] = {{"too many", {ids, VNTRANSPORT_PASSENGERS + 1, 1.0f}},
               {"none", {ids, 0, 1.0f}},
               {"no list", {nullptr, 1, 1.0f}},
               {"a negative radius", {ids, 1, -1.0f}}};
  for (const auto& c : cases)
    EXPECT_EQ(SGE_Send(truck->pController, SGM_TRANSPORT_BOARD, 1, SGE_PtrParam(&c.boarding)), 0) << c.what;
  EXPECT_EQ(SGE_Send(truck->pController, SGM_TRANSPORT_BOARD, 1, 0), 0) << "no record";
  RunFrames(2);
  EXPECT_TRUE(Boarded().empty());
}

// C3M3's truck: hidden and not the player's at creation, shown when bound to its sequence,
// opened to the seven students (the script takes each away as it boards and shuts the truck
// after the last), handed to the player, and given up when it is wrecked.
TEST_F(TransportTest, TheC3M3ScenesMessagesReachTheTruck) {
  VNUNIT* truck = StartTransport({-1, 0, 0}, true);
  VNTRANSPORT* t = Transport(truck);
  vnUNIT_SetAttrFloat(truck, VN_ATTR_HEALTH, 2.5f * 100.0f);
  truck->dwFlags &= ~(VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE);
  SGE_Send(truck->pController, SGM_TRANSPORT_CONTROL, 0, 0);
  SGE_Send(truck->pController, SGM_UNIT_SET_VISIBLE, 0, 0);
  EXPECT_EQ(SGE_Send(truck->pController, SGM_UNIT_GET_CLASS, 0, 0), 0) << "not the player's";
  EXPECT_FALSE(vnFOBJPLAY_Shown(t->pModel));
  SGE_Send(truck->pController, SGM_UNIT_SET_DORMANT, 0, 0);
  SGE_Send(truck->pController, SGM_UNIT_SET_VISIBLE, 1, 0);
  EXPECT_TRUE(vnFOBJPLAY_Shown(t->pModel)) << "bound to its sequence";

  constexpr int32_t kStudents = 7;
  uint32_t ids[kStudents] = {};
  for (int32_t i = 0; i < kStudents; ++i) ids[i] = Passenger({60.0f + static_cast<float>(i), 30, 0})->dwId;
  int32_t left = kStudents;
  w.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM passenger) -> SGE_RESULT {
    if (unit || msg != SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP) return -1;
    SGE_Post(w.manager(), SGM_UNITMAN_DESTROY_UNIT,
             SGE_PtrParam(vnUNITMAN_GetUnit(static_cast<uint32_t>(passenger))), 0);
    if (--left == 0) SGE_Send(truck->pController, SGM_TRANSPORT_BOARD, 0, 0);
    return 0;
  });
  const VNTRANSPORT_BOARDING boarding{ids, kStudents, 0.5f * 1.25f};
  ASSERT_EQ(SGE_Send(truck->pController, SGM_TRANSPORT_BOARD, 1, SGE_PtrParam(&boarding)), 1);
  for (int32_t i = 0; i < kStudents; ++i) {
    w.Place(vnUNITMAN_GetUnit(ids[i]), {33, 30, 0});
    RunFrames(1);
  }
  std::vector<Pair> expected;
  for (uint32_t id : ids) expected.push_back({truck->dwId, id});
  EXPECT_EQ(Boarded(), expected);
  EXPECT_EQ(left, 0);
  for (uint32_t id : ids) EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr) << id << " was taken away";
  EXPECT_EQ(t->bBoarding, 0);

  SGE_Send(truck->pController, SGM_UNIT_SET_DORMANT, 0, 0);
  SGE_Send(truck->pController, SGM_UNIT_SET_VISIBLE, 1, 0);
  SGE_Send(truck->pController, SGM_TRANSPORT_CONTROL, 0, 1);
  EXPECT_EQ(SGE_Send(truck->pController, SGM_UNIT_GET_CLASS, 0, 0), 8) << "the player drives it";

  // Wrecked: the script gives up the wreck as it hears of it.
  DestroyWhileHeard(truck, [&] { SGE_Send(truck->pController, SGM_TRANSPORT_GIVE_UP, 0, 0); });
  ExpectOneWreckReported(truck);
  EXPECT_EQ(SGE_Send(truck->pController, SGM_UNIT_GET_CLASS, 0, 0), 0);
}

// C1M4's convoy: each truck is the player's from its creation and while bound; a truck lost on
// the way is released and given up as the script hears of it; at the end the trucks that are
// left are hidden, given up quietly and removed.
TEST_F(TransportTest, TheC1M4ScenesMessagesReachTheTrucks) {
  StartTransport({1, 0, 0}, true);
  VNUNIT* trucks[3] = {};
  for (int32_t i = 0; i < 3; ++i) {
    trucks[i] = Create(VN_UNIT_TYPE_VEHICLE_TRANSPORT, {20.0f + 10.0f * static_cast<float>(i), 50, 0}, 0, {0, -1, 0});
    ASSERT_NE(trucks[i], nullptr);
    trucks[i]->dwFlags &= ~VNUNIT_F_OBSERVABLE;
    SGE_Send(trucks[i]->pController, SGM_TRANSPORT_CONTROL, 0, 1);
  }
  for (VNUNIT* truck : trucks) {
    truck->dwFlags |= VNUNIT_F_OBSERVABLE;
    SGE_Send(truck->pController, SGM_TRANSPORT_CONTROL, 0, 1);
    EXPECT_EQ(SGE_Send(truck->pController, SGM_UNIT_GET_CLASS, 0, 0), 8);
  }

  // The first truck is lost: the script releases it and gives it up while it hears of it.
  VNUNIT* lost = trucks[0];
  DestroyWhileHeard(lost, [&] {
    SGE_Send(lost->pController, SGM_TRANSPORT_CONTROL, 0, 0);
    lost->dwFlags &= ~VNUNIT_F_OBSERVABLE;
    SGE_Send(lost->pController, SGM_TRANSPORT_GIVE_UP, 0, 0);
  });
  ExpectOneWreckReported(lost);
  EXPECT_EQ(MoverCalls(lost->dwId, SGM_MOVER_STOP), 1);

  // The convoy arrives: the other two are hidden, given up and removed, and nobody hears of a loss.
  for (VNUNIT* truck : {trucks[1], trucks[2]}) {
    auto* model = SGE_ParamPtr<SPW_DOBJECT>(SGE_Send(truck->pController, SGM_UNIT_GET_OBJECT, 0, 0));
    ASSERT_NE(model, nullptr);
    model->fFlags |= SPW_DOBJ_HIDDEN;
    SGE_Send(truck->pController, SGM_TRANSPORT_GIVE_UP, 0, 0);
    truck->dwFlags &= ~VNUNIT_F_OBSERVABLE;
    EXPECT_EQ(MoverCalls(truck->dwId, SGM_MOVER_STOP), 1);
    EXPECT_EQ(ActiveWaves(Transport(truck)), 0) << "no blast";
    EXPECT_EQ(SGE_Send(truck->pController, SGM_UNIT_IS_DEAD, 0, 0), 1);
    EXPECT_EQ(SGE_Send(truck->pController, SGM_UNIT_GET_CLASS, 0, 0), 0);
    const uint32_t id = truck->dwId;
    SGE_Post(w.manager(), SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(truck), 0);
    RunFrames(1);
    EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
  }
  EXPECT_EQ(Sent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED).size(), 1u);
}

TEST_F(TransportTest, ItDrivesToAPointThroughItsMover) {
  VNUNIT* u = StartTransport({1, 0, 0});
  const SPW_VECTOR to{50, 30, 0};
  SGE_Send(u->pController, 614, SGE_PtrParam(&to), 0);
  EXPECT_EQ(MoverCalls(u->dwId, SGM_MOVER_GOTO), 1);
}

// The wreck's pieces fly out from it and come down; the pool stops with the wreck.
TEST_F(TransportTest, TheWrecksPiecesFlyOutAndComeDown) {
  VNUNIT* u = StartTransport({1, 0, 0});
  VNTRANSPORT* t = Transport(u);
  vnUNIT_SetAttrFloat(u, VN_ATTR_HEALTH, 0.0f);
  SGE_Send(u->pController, SGM_UNIT_DAMAGED, 0, 0);
  const VNSHOCKWAVE& wave = t->pShockwaves[0];
  ASSERT_TRUE(wave.bActive);
  ASSERT_NE(wave.pPieces, nullptr);
  RunFrames(10);
  EXPECT_GT(std::hypot(wave.pPieces[0].vPos.x - wave.vPos.x, wave.pPieces[0].vPos.y - wave.vPos.y), 1.0f);
  RunFrames(150);
  EXPECT_EQ(wave.dwPiecesDone, wave.dwPieces);
}

}  // namespace
}  // namespace VN_UNITY_ID
}  // namespace playtest
