// The manager's queries and the unit operations that need no message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "editor/aiedit.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;        // class 200
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;          // class 200
constexpr int32_t kFemaleBase = VN_UNIT_TYPE_TERRAN_ZR_0_FEM;  // class 200
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;   // class 160
constexpr int32_t kAmmo = VN_UNIT_TYPE_AMMO_STANDARD_BULLET;   // class 180
constexpr int32_t kHole = VN_UNIT_TYPE_PE_BUGHOLE;             // class 181
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;             // class 146, not registered here
constexpr uint32_t kPick = VNUNIT_F_SELECTABLE;

// Each test gets a fresh world with rows for soldiers, the rifle and its ammunition, the bug hole
// and the bug warrior. Controllers are registered for infantry, the smart rifle and the bug hole
// only.
class QueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VNWRITE_UNITATTR soldier = vnworld::Row(kSoldier, kPick | VNUNIT_F_OBSERVABLE);
    // The medic row carries the soldier flag, so creating a medic sends a soldier profile. The
    // base row, also a soldier, gives the numbers that the medic's stats are added to.
    VNWRITE_UNITATTR medic = vnworld::Row(kMedic, kPick | VNUNIT_F_SOLDIER | 0x04);
    VNWRITE_UNITATTR base = vnworld::Row(kFemaleBase, VNUNIT_F_SOLDIER);
    // The medic's float values are 0, 1, 2 and so on, and every base float is 100. A reported stat
    // therefore names the float it came from: 107 is float 7 plus 100.
    for (size_t i = 0; i < medic.floats.size(); ++i) {
      medic.floats[i] = static_cast<float>(i);
      base.floats[i] = 100.0f;
    }
    world.WriteAttrs({soldier, medic, base, vnworld::Row(kRifle, VNUNIT_F_WEAPON, {kAmmo}),
                      vnworld::Row(kAmmo, VNUNIT_F_ITEM), vnworld::Row(kHole, VNUNIT_F_OBSERVABLE),
                      vnworld::Row(kBug, kPick)});
    for (int32_t type : {VNTT_TERRAN_INFANTRY, VNTT_WEAPON_SMARTRIFLE, VNTT_BUGHOLE})
      world.RegisterRecorder(type);
    ASSERT_TRUE(world.Start());
  }
  // Sends straight to the manager task and returns its raw result.
  SGE_RESULT Ask(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { return SGE_Send(world.manager(), msg, p1, p2); }
  vnworld::TestWorld world;
};

TEST_F(QueriesTest, TheNearestBugHoleKeepsTheFirstOfEqualDistances) {
  // The first and second holes both lie 10 from the soldier in x and y. Their z values differ (99
  // against -5), and the first still wins, so z is left out of the distance and a tie keeps the
  // earlier hole.
  VNUNIT* soldier = world.Create(kSoldier, world.Human(), {50, 50, 0});
  VNUNIT* first = world.Create(kHole, world.Computer(), {60, 50, 99});
  VNUNIT* second = world.Create(kHole, world.Computer(), {40, 50, -5});
  world.Create(kHole, world.Computer(), {80, 50, 0});
  EXPECT_EQ(static_cast<uint32_t>(Ask(SGM_UNITMAN_NEAREST_BUGHOLE, SGE_PtrParam(soldier))), first->dwId);
  // At x 45 the second hole is 5 away, which is nearer than the first hole's 10.
  world.Place(second, {45, 50, 0});
  EXPECT_EQ(static_cast<uint32_t>(Ask(SGM_UNITMAN_NEAREST_BUGHOLE, SGE_PtrParam(soldier))), second->dwId);
  EXPECT_EQ(Ask(SGM_UNITMAN_NEAREST_BUGHOLE, 0), 0);
  EXPECT_EQ(Ask(SGM_UNITMAN_COUNT_BUGHOLES), 3);
  // While the AI editor's display is on, the bug hole queries and the type count all answer 0,
  // although the units still exist.
  vnAIEDIT_SetDisplay(1);
  EXPECT_EQ(Ask(SGM_UNITMAN_NEAREST_BUGHOLE, SGE_PtrParam(soldier)), 0);
  EXPECT_EQ(Ask(SGM_UNITMAN_COUNT_BUGHOLES), 0);
  EXPECT_EQ(Ask(SGM_UNITMAN_COUNT_TYPE, kSoldier, 0), 0);
  vnAIEDIT_SetDisplay(0);
  EXPECT_EQ(Ask(SGM_UNITMAN_COUNT_TYPE, kSoldier, 0), 1);
  // With the third argument 1, the soldier with zero health is left out of the count; with 0 it
  // was counted.
  vnUNIT_SetAttrFloat(soldier, VN_ATTR_HEALTH, 0.0f);
  EXPECT_EQ(Ask(SGM_UNITMAN_COUNT_TYPE, kSoldier, 1), 0);
}

TEST_F(QueriesTest, SelectionNeedsASelectableLivingUnit) {
  VNUNIT* a = world.Create(kSoldier, world.Human());
  VNUNIT* rifle = world.Create(kRifle, world.Human());
  VNUNIT* dead = world.Create(kSoldier, world.Human());
  VNUNIT* enemy = world.Create(kSoldier, world.Computer());
  // The hook says only the unit marked dead is dead. Every other message gets -1 from the hook.
  world.SetHook([dead](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
    return msg == SGM_UNIT_IS_DEAD ? (u == dead ? 1 : 0) : -1;
  });
  EXPECT_EQ(Ask(SGM_UNITMAN_TOP_RANK), 0) << "none selected";
  // SELECT returns 1 only when it adds a unit. A repeat, a unit without the selectable flag, or a
  // unit that says it is dead each get 0.
  EXPECT_EQ(Ask(SGM_UNITMAN_SELECT, SGE_PtrParam(a)), 1);
  EXPECT_EQ(Ask(SGM_UNITMAN_SELECT, SGE_PtrParam(a)), 0) << "already selected";
  EXPECT_EQ(Ask(SGM_UNITMAN_SELECT, SGE_PtrParam(rifle)), 0) << "not selectable";
  EXPECT_EQ(Ask(SGM_UNITMAN_SELECT, SGE_PtrParam(dead)), 0) << "dead";
  // The computer's unit is selected, yet the listing below gives back only a, and the top rank is
  // a's.
  EXPECT_EQ(Ask(SGM_UNITMAN_SELECT, SGE_PtrParam(enemy)), 1);
  VNUNIT* listed[4] = {};
  EXPECT_EQ(Ask(SGM_UNITMAN_LIST_SELECTED, SGE_PtrParam(listed), 4), 1);
  EXPECT_EQ(listed[0], a);
  EXPECT_EQ(static_cast<uint32_t>(Ask(SGM_UNITMAN_TOP_RANK)), a->dwId);
  // Clearing removes the selected flag from the units of both players.
  Ask(SGM_UNITMAN_CLEAR_SELECTION);
  EXPECT_FALSE(a->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_FALSE(enemy->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_EQ(Ask(SGM_UNITMAN_TOP_RANK), 0);
}

// The batch takes the caller's word that the units live: it asks no one, and keeps every other
// rule of a single selection.
TEST_F(QueriesTest, ABatchSelectsTheSelectableUnitsWithoutAskingWhetherTheyAreDead) {
  VNUNIT* a = world.Create(kSoldier, world.Human());
  VNUNIT* already = world.Create(kSoldier, world.Human());
  VNUNIT* rifle = world.Create(kRifle, world.Human());
  VNUNIT* bare = world.Create(kBug, world.Human());
  ASSERT_EQ(bare->pController, nullptr) << "its class is not in this program";
  ASSERT_EQ(Ask(SGM_UNITMAN_SELECT, SGE_PtrParam(already)), 1);
  // Events are cleared so that any dead-or-alive question asked during the batch would show up.
  world.ClearEvents();
  // The batch holds a unit that is already selected, one that is not selectable, one without a
  // controller and a null entry. Only a is newly selected, so the batch returns 1.
  VNUNIT* batch[] = {a, already, rifle, bare, nullptr};
  EXPECT_EQ(vnUNITMAN_SelectLiving(batch, 5), 1);
  EXPECT_TRUE(world.EventsOf(SGM_UNIT_IS_DEAD).empty());
  EXPECT_TRUE(a->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_TRUE(already->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_FALSE(rifle->dwFlags & VNUNIT_F_SELECTED) << "not selectable";
  EXPECT_FALSE(bare->dwFlags & VNUNIT_F_SELECTED) << "no controller";
  // The same batch, null entry included, is given to the deselect call.
  vnUNITMAN_DeselectAll(batch, 5);
  for (VNUNIT* u : {a, already}) EXPECT_FALSE(u->dwFlags & VNUNIT_F_SELECTED) << u->dwId;
}

TEST_F(QueriesTest, TheTopRankIsTheFirstOfTheGreatestRank) {
  std::vector<VNUNIT*> units;
  // Two units share the greatest rank, 5; the earlier of them (units[1]) is the answer, and the
  // rank of -1 does not disturb it.
  for (int32_t rank : {2, 5, 5, -1}) {
    units.push_back(world.Create(kSoldier, world.Human()));
    vnUNIT_SetAttrInt(units.back(), VN_ATTR_RANK, rank);
    Ask(SGM_UNITMAN_SELECT, SGE_PtrParam(units.back()));
  }
  EXPECT_EQ(static_cast<uint32_t>(Ask(SGM_UNITMAN_TOP_RANK)), units[1]->dwId);
}

TEST_F(QueriesTest, MessagesReachTheUnitsOfAPlayerByTypeOrSelection) {
  VNUNIT* a = world.Create(kSoldier, world.Human());
  VNUNIT* b = world.Create(kSoldier, world.Human());
  VNUNIT* c = world.Create(kSoldier, world.Computer());
  Ask(SGM_UNITMAN_SELECT, SGE_PtrParam(b));
  struct Case {
    const char* name;
    std::function<void()> send;  // every call sends message kMsg with 1, 2
    std::vector<uint32_t> receivers;
  };
  // The test records message 7000 as an event, so each case shows exactly which units received it.
  constexpr int32_t kMsg = 7000;
  const Case cases[] = {
      {"selected", [] { vnUNITMAN_OrderSelected(kMsg, 1, 2); }, {b->dwId}},
      {"human", [] { vnUNITMAN_SendToHumanUnits(kMsg, 1, 2); }, {a->dwId, b->dwId}},
      {"computer", [] { vnUNITMAN_SendToComputerUnits(kMsg, 1, 2); }, {c->dwId}},
      {"type", [&] { vnUNITMAN_SendToPlayerType(world.Human(), kRifle, kMsg, 1, 2); }, {}},
      {"unit", [&] { vnUNITMAN_SendToUnit(a->dwId, kMsg, 1, 2); }, {a->dwId}},
  };
  for (const Case& c : cases) {
    world.ClearEvents();
    c.send();
    std::vector<uint32_t> got;
    // The received ids are compared in order, so the human case expects a before b.
    for (const vnworld::Event& e : world.EventsOf(kMsg)) {
      got.push_back(e.unitId);
      EXPECT_EQ(e.p1, 1) << c.name;
      EXPECT_EQ(e.p2, 2) << c.name;
    }
    EXPECT_EQ(got, c.receivers) << c.name;
  }
  EXPECT_EQ(vnUNIT_IsDead(a->dwId), 0);
  // An id that no unit has counts as dead.
  EXPECT_EQ(vnUNIT_IsDead(9999999), 1);
  EXPECT_EQ(vnUNIT_IsDeadUnit(a), 0);
}

// Controllers answer some questions with a record's address (the unit's object, its loadout):
// the answer comes back whole, not cut to its low 32 bits.
TEST_F(QueriesTest, AUnitsAnswerComesBackPointerWide) {
  VNUNIT* a = world.Create(kSoldier, world.Human());
  constexpr int32_t kAsk = 7001;
  const SGE_RESULT wide = static_cast<SGE_RESULT>(0x7f1234567890LL);
  world.SetHook([&](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    return msg == kAsk ? wide : -1;
  });
  // The value needs more than 32 bits, so the equality fails if the send cuts it.
  EXPECT_EQ(vnUNITMAN_SendToUnit(a->dwId, kAsk, 0, 0), wide);
  // A missing unit gets 0 and no message.
  EXPECT_EQ(vnUNITMAN_SendToUnit(9999999, kAsk, 0, 0), 0) << "no such unit";
}

TEST_F(QueriesTest, SoldiersGetTheirStatsAddedToTheBaseSoldiers) {
  VNUNIT* medic = world.Create(kMedic, world.Human());
  ASSERT_NE(medic, nullptr);
  // Only the medic, whose row has the soldier flag, sent a profile when it was made.
  const auto events = world.EventsOf(SGM_UNIT_SOLDIER_PROFILE);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].unitId, medic->dwId);
  VNPLATMAN_STATBLOCK stats{};
  world.SetHook([&stats](VNUNIT*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
    // The stats are copied from the block that p1 points to while the message is handled.
    if (msg == SGM_UNIT_SOLDIER_PROFILE) std::memcpy(&stats, SGE_ParamPtr<const void>(p1), sizeof stats);
    return -1;
  });
  world.Create(kMedic, world.Human());
  // Values 18, 11, 15, 14, 17, 16, 13 are floats 7, 0, 4, 3, 6, 5, 2 of the row, plus 100.
  const float expected[VNPLATMAN_STATS] = {107, 100, 104, 103, 106, 105, 102};
  for (int32_t i = 0; i < VNPLATMAN_STATS; ++i) EXPECT_FLOAT_EQ(stats.afStats[i], expected[i]) << i;
  EXPECT_TRUE(world.EventsOf(SGM_UNIT_SOLDIER_PROFILE).size() == 2u);
  // The ZR_0 row has no soldier flag, so creating it sends no profile.
  world.Create(kSoldier, world.Human());
  EXPECT_EQ(world.EventsOf(SGM_UNIT_SOLDIER_PROFILE).size(), 2u) << "not a soldier";
}

TEST_F(QueriesTest, LabelsKeepSixtyThreeCharacters) {
  VNUNIT* a = world.Create(kSoldier, world.Human());
  // The return counts the terminator: "Alpha" has 5 characters and returns 6. Eighty characters
  // are cut to 63, which returns 64.
  EXPECT_EQ(vnUNIT_SetLabel(a, "Alpha"), 6);
  EXPECT_STREQ(a->szLabel, "Alpha");
  const std::string longer(80, 'x');
  EXPECT_EQ(vnUNIT_SetLabel(a, longer.c_str()), 64);
  EXPECT_EQ(std::string(a->szLabel), std::string(63, 'x'));
  // AddToTotal keeps a running sum: 5, then 5 - 2 = 3.
  EXPECT_EQ(vnUNIT_AddToTotal(a, 5), 5);
  EXPECT_EQ(vnUNIT_AddToTotal(a, -2), 3);
}

TEST_F(QueriesTest, AmmunitionGoesOneItemAMessage) {
  VNUNIT* rifle = world.Create(kRifle, world.Human());
  // The rifle's linked type comes from its row's link list. The soldier row has no link, so it
  // gets -1.
  EXPECT_EQ(vnUNITMAN_GetLinkedType(kRifle), kAmmo);
  EXPECT_EQ(vnUNITMAN_GetLinkedType(kSoldier), -1);
  world.ClearEvents();
  // Three rounds go as three separate add-ammo messages, each naming the ammunition type. A type
  // with no linked ammunition returns 0.
  EXPECT_EQ(vnUNIT_AddAmmo(rifle->pController, kRifle, 3), 1);
  const auto added = world.EventsOf(SGM_UNIT_ADD_AMMO);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0].p1, kAmmo);
  EXPECT_EQ(vnUNIT_AddAmmo(rifle->pController, kSoldier, 3), 0);
}

TEST_F(QueriesTest, BugHolesAreCollectedByWaveAndTriggeredTogether) {
  std::vector<VNUNIT*> holes;
  // Four holes belong to the computer and one to the human; only the computer's four are
  // collected.
  for (int i = 0; i < 4; ++i) holes.push_back(world.Create(kHole, world.Computer()));
  world.Create(kHole, world.Human());  // not the computer's
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
    return msg == SGM_BUGHOLE_GET_WAVE ? (u == holes[2] ? 3 : 1) : -1;
  });
  VNUNITMAN_BUGHOLES record;
  // The record is filled with a nonzero byte before the call, so the zero expected for wave 0
  // shows that the collector writes the counts.
  std::memset(&record, 0x5A, sizeof record);
  // The hook puts hole 2 in wave 3 and the others in wave 1, which gives three holes in wave 1 and
  // one in wave 3.
  vnUNITMAN_CollectBugHoles(&record);
  EXPECT_EQ(record.nCount, 4);
  EXPECT_EQ(record.anPerWave[1], 3);
  EXPECT_EQ(record.anPerWave[3], 1);
  EXPECT_EQ(record.anPerWave[0], 0);
  world.ClearEvents();
  // Triggering wave 3 sends trigger A and then trigger B to hole 2 alone. The whole event list is
  // checked, so no other unit gets a message.
  vnUNITMAN_TriggerBugHoleWave(&record, 3);
  std::vector<std::pair<uint32_t, int32_t>> sent;
  for (const vnworld::Event& e : world.events()) sent.emplace_back(e.unitId, e.msg);
  EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, int32_t>>{{holes[2]->dwId, SGM_BUGHOLE_TRIGGER_A},
                                                             {holes[2]->dwId, SGM_BUGHOLE_TRIGGER_B}}));
}

TEST_F(QueriesTest, AreaNotificationsReachTheUnitsWithinTheRadius) {
  VNUNIT* near = world.Create(kSoldier, world.Human());
  VNUNIT* far = world.Create(kSoldier, world.Human());
  world.Place(near, {50, 50, 0});
  world.Place(far, {70, 50, 0});
  // The near unit is 5 from (55, 50), inside the radius of 10; the far unit is 15 away, outside
  // it.
  const VNUNITMAN_AREA area{{55, 50, 0}, 10.0f};
  // A unit that ends its neighbour on the notice does not upset the walk.
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
    if (msg == SGM_UNIT_AREA_NOTIFY && u == near) world.Destroy(far);
    return -1;
  });
  Ask(SGM_UNITMAN_AREA_NOTIFY, SGE_PtrParam(&area));
  const auto notes = world.EventsOf(SGM_UNIT_AREA_NOTIFY);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].unitId, near->dwId);
  // The area record's address is passed through to the unit unchanged as p1.
  EXPECT_EQ(notes[0].p1, SGE_PtrParam(&area));
}

TEST_F(QueriesTest, PositionSettersRefuseMissingArguments) {
  VNUNIT* a = world.Create(kSoldier, world.Human(), {1, 2, 3});
  const SPW_VECTOR to{9, 9, 0};
  vntest::TraceCapture trace;
  // A null position, or a null direction, is traced and ignored, and the unit stays at x 1.
  vnUNITMAN_SetUnitPosition(world.manager(), a, nullptr);
  vnUNITMAN_SetUnitPositionDirection(world.manager(), a, &to, nullptr);
  EXPECT_TRUE(trace.contains("Invalid position set params"));
  EXPECT_TRUE(trace.contains("Invalid position & direction set params"));
  EXPECT_EQ(a->vPos.x, 1.0f);
  vnUNITMAN_SetUnitPosition(world.manager(), a, &to);
  EXPECT_EQ(a->vPos.x, 9.0f);
  // A valid position moves the unit and links it into the grid.
  EXPECT_NE(a->pGridLinks, nullptr);
}

TEST_F(QueriesTest, PlayersAndUnitsAreFoundByIdAndName) {
  VNUNIT* a = world.Create(kSoldier, world.Computer());
  EXPECT_EQ(vnUNITMAN_GetUnit(a->dwId), a);
  // FIND_UNIT matches only when the second parameter is the unit's owner.
  EXPECT_EQ(SGE_Ask<VNUNIT>(world.manager(), SGM_UNITMAN_FIND_UNIT, a->dwId, world.Human()), nullptr);
  EXPECT_EQ(SGE_Ask<VNUNIT>(world.manager(), SGM_UNITMAN_FIND_UNIT, a->dwId, world.Computer()), a);
  // The player name matches regardless of case.
  auto* computer = SGE_Ask<VNPLAYER>(world.manager(), SGM_UNITMAN_PLAYER_BY_NAME, SGE_PtrParam("cOMPUTER"), 0);
  ASSERT_NE(computer, nullptr);
  EXPECT_EQ(computer->dwId, 2u);
  // The computer's enemy mask has every bit set except its own id.
  EXPECT_EQ(computer->dwEnemyMask, ~2u);
  EXPECT_EQ(vnUNITMAN_GetHumanPlayer()->dwId, 1u);
  EXPECT_STREQ(vnUNITMAN_GetHumanPlayer()->szName, "Human");
  EXPECT_EQ(vnUNITMAN_Get(), world.state());
  // The call returns the bit's previous value: it was 1 before being cleared, then 0 before being
  // set.
  EXPECT_EQ(vnUNITMAN_SetFlagBit0(0), 1);
  EXPECT_EQ(vnUNITMAN_SetFlagBit0(1), 0);
}

TEST_F(QueriesTest, AnimationIndexRecordsAreMadeOnceAKey) {
  SPW_ANIMATION anims[3] = {};
  std::strcpy(anims[0].szName, "Walk");
  std::strcpy(anims[1].szName, "RUN");
  std::strcpy(anims[2].szName, "Idle");
  SPW_DOBJTYPE type{};
  type.dwNumAnims = 3;
  type.pAnims = anims;
  const char* names[] = {"run", "Crawl", "idle"};
  const VNUNITMAN_ANIMREQUEST request{7, 3, &type, names};
  int32_t* indices = nullptr;
  // Names are matched regardless of case: "run" finds "RUN" at 1, "idle" finds "Idle" at 2, and
  // "Crawl" has no match, so it gets -1.
  ASSERT_EQ(vnUNITMAN_QueryRecord(&request, &indices), 1);
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(indices[0], 1);
  EXPECT_EQ(indices[1], -1);
  EXPECT_EQ(indices[2], 2);
  int32_t* again = nullptr;
  // The second request has key 7 but no type or names. It still returns the stored array.
  const VNUNITMAN_ANIMREQUEST sameKey{7, 1, nullptr, nullptr};
  ASSERT_EQ(vnUNITMAN_QueryRecord(&sameKey, &again), 1);
  EXPECT_EQ(again, indices) << "found by its key, not made again";
}

TEST_F(QueriesTest, TriggerRegionsAreReportedToTheMissionWithTheUnit) {
  std::vector<std::pair<int32_t, SGE_PARAM>> got;
  // The handler is a captureless lambda passed as a function pointer, so it reaches the vector
  // through a static.
  static std::vector<std::pair<int32_t, SGE_PARAM>>* sink = nullptr;
  sink = &got;
  constexpr int32_t kMissionType = 4;
  ASSERT_EQ(SGE_RegisterTaskType(kMissionType, [](SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
    if (msg == SGM_VN_MISSCONT_EVENT_AREA_ENTERED || msg == SGM_VN_MISSCONT_EVENT_AREA_LEFT) {
      sink->emplace_back(msg, p1);
      sink->emplace_back(msg, p2);
      return 1;
    }
    return SGE_DefaultTaskHandler(t, d, msg, p1, p2);
  }, 0, 0, ""), 1);
  // The mission task becomes the world's mission, so the region messages below are forwarded to
  // it.
  SGE_TASK* mission = SGE_CreateTask(kMissionType, nullptr, nullptr, 0, 0);
  const VNMISSION_WORLD w{mission, world.scene(), nullptr};
  vnMISSCONT_SetWorld(&w);
  VNUNIT* unit = world.Create(kSoldier, world.Human());
  // The mover is created under the unit's controller, and the record names the mover as its owner.
  // The forwarded second parameter is the unit itself, not the mover.
  SGE_TASK* mover = SGE_CreateTask(VNTT_VEHICLE_MOVER, unit->pController, nullptr, 0, 0);
  VNMOVER_RECORD record{};
  record.pOwner = mover;
  int region = 0;
  EXPECT_EQ(Ask(SGM_UNITMAN_REGION_ENTERED, SGE_PtrParam(&region), SGE_PtrParam(&record)), 1);
  EXPECT_EQ(Ask(SGM_UNITMAN_REGION_LEFT, SGE_PtrParam(&region), SGE_PtrParam(&record)), 1);
  record.pOwner = nullptr;
  // A record without an owner gets 0 and forwards nothing, which leaves the expected list at four
  // entries.
  EXPECT_EQ(Ask(SGM_UNITMAN_REGION_LEFT, SGE_PtrParam(&region), SGE_PtrParam(&record)), 0) << "no controller";
  const std::vector<std::pair<int32_t, SGE_PARAM>> expected = {
      {SGM_VN_MISSCONT_EVENT_AREA_ENTERED, SGE_PtrParam(&region)}, {SGM_VN_MISSCONT_EVENT_AREA_ENTERED, SGE_PtrParam(unit)},
      {SGM_VN_MISSCONT_EVENT_AREA_LEFT, SGE_PtrParam(&region)}, {SGM_VN_MISSCONT_EVENT_AREA_LEFT, SGE_PtrParam(unit)}};
  EXPECT_EQ(got, expected);
  // The mission task is sent SGM_TASK_DESTROY before the test ends.
  SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(QueriesTest, LivePlatoonSoldiersAreCountedByTheirFlags) {
  VNUNIT* alive = world.Create(kSoldier, world.Human());
  VNUNIT* dead = world.Create(kSoldier, world.Human());
  VNUNIT* excluded = world.Create(kSoldier, world.Human());
  excluded->dwFlags |= VNUNIT_F_FLIGHT;
  world.SetHook([dead](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
    return msg == SGM_UNIT_IS_DEAD ? (u == dead ? 1 : 0) : -1;
  });
  VNPLATOON_UNIT soldiers[4] = {};
  soldiers[0].nRosterId = static_cast<int32_t>(alive->dwId);
  soldiers[1].nRosterId = static_cast<int32_t>(dead->dwId);
  soldiers[2].nRosterId = static_cast<int32_t>(excluded->dwId);
  // This entry sits one slot before the fielded range, so it is never counted, though its unit is
  // alive.
  soldiers[3].nRosterId = static_cast<int32_t>(alive->dwId);  // outside the fielded slots
  VNPLATOON platoon{};
  platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &soldiers[0];
  platoon.apUnits[VNPLATOON_FIRST_FIELDED + 5] = &soldiers[1];
  platoon.apUnits[VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED - 1] = &soldiers[2];
  platoon.apUnits[VNPLATOON_FIRST_FIELDED - 1] = &soldiers[3];
  const VNMISSION_WORLD w{nullptr, world.scene(), &platoon};
  vnMISSCONT_SetWorld(&w);
  // The first argument excludes flags and the second requires them. Leaving out flight units keeps
  // only the alive soldier; the dead one is never counted. With no exclusion, the flight soldier
  // counts too, which makes 2. No soldier has the weapon flag.
  EXPECT_EQ(vnUNITMAN_CountLivePlatoonUnits(VNUNIT_F_FLIGHT, kPick), 1);
  EXPECT_EQ(vnUNITMAN_CountLivePlatoonUnits(0, kPick), 2);
  EXPECT_EQ(vnUNITMAN_CountLivePlatoonUnits(0, VNUNIT_F_WEAPON), 0);
  // Listed in slot order, as many as the list holds, and counted all the same.
  uint32_t ids[2] = {};
  EXPECT_EQ(vnUNITMAN_ListLivePlatoonUnits(0, kPick, ids), 2);
  EXPECT_EQ(ids[0], alive->dwId);
  EXPECT_EQ(ids[1], excluded->dwId);
  uint32_t one[1] = {};
  EXPECT_EQ(vnUNITMAN_ListLivePlatoonUnits(0, kPick, one), 2);
  EXPECT_EQ(one[0], alive->dwId);
}

}  // namespace

}  // namespace VN_UNITY_ID
