// Finding units by id (SGM_UNITMAN_FIND_UNIT) while units come and go: the units of the players'
// lists are found, with their player; the dead, children and units of other lists are not.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "tests/world/support/testworld.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;           // class 200, linked rifle
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;      // class 160
constexpr int32_t kBooster = VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1;  // no class

class FindUnitTest : public ::testing::Test {
 protected:
  // The pool size is a constructor argument, so the churn fixture can shrink it.
  explicit FindUnitTest(int32_t units = VNUNITMAN_MISSION_UNITS) : world(Sized(units)) {}
  void SetUp() override {
    world.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {kRifle}),
                      vnworld::Row(kRifle, VNUNIT_F_WEAPON), vnworld::Row(kBooster, VNUNIT_F_ITEM)});
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    world.RegisterRecorder(VNTT_WEAPON_SMARTRIFLE);
    ASSERT_TRUE(world.Start());
  }
  static vnworld::Options Sized(int32_t units) {
    vnworld::Options o;
    o.manager.nUnits = units;
    return o;
  }
  // Player 0 matches a unit in either player's list, as the churn test checks; a nonzero player
  // matches only that player's list.
  VNUNIT* Find(uint32_t id, uint32_t player = 0) {
    return SGE_Ask<VNUNIT>(world.manager(), SGM_UNITMAN_FIND_UNIT, static_cast<SGE_PARAM>(id),
                           static_cast<SGE_PARAM>(player));
  }
  vnworld::TestWorld world;
};

// A pool of 12 records churned through hundreds of creations: ids run far past the index's
// slots, so they share home slots and removals leave gaps inside probe runs.
class FindUnitChurnTest : public FindUnitTest {
 protected:
  FindUnitChurnTest() : FindUnitTest(12) {}
};

TEST_F(FindUnitChurnTest, EveryLiveUnitIsFoundWithItsPlayerThroughLongChurn) {
  // A fixed seed makes every run go through the same sequence of creations and removals.
  std::mt19937 rng(7);
  std::map<uint32_t, VNUNIT*> live;  // id -> unit
  std::vector<uint32_t> gone;
  for (int32_t step = 0; step < 600; ++step) {
    // Creation is forced while fewer than 3 units are live and is impossible at 12, the pool size,
    // so with 12 live a unit is always destroyed. In between, a coin toss decides.
    const bool make = live.size() < 3 || (live.size() < 12 && rng() % 2);
    if (make) {
      const uint32_t player = rng() % 2 ? world.Human() : world.Computer();
      VNUNIT* u = world.Create(kBooster, player);
      ASSERT_NE(u, nullptr) << "step " << step;
      live[u->dwId] = u;
    } else {
      auto it = live.begin();
      // A live unit is picked at random from the ordered map.
      std::advance(it, static_cast<long>(rng() % live.size()));
      gone.push_back(it->first);
      world.Destroy(it->second);
      live.erase(it);
    }
    for (const auto& [id, u] : live) {
      // The other player is used to check that a lookup by the wrong player fails.
      const uint32_t other = u->dwPlayer == world.Human() ? world.Computer() : world.Human();
      ASSERT_EQ(Find(id), u) << "step " << step << " id " << id;
      ASSERT_EQ(vnUNITMAN_GetUnit(id), u) << "step " << step << " id " << id;
      ASSERT_EQ(Find(id, u->dwPlayer), u) << "step " << step << " id " << id;
      ASSERT_EQ(Find(id, other), nullptr) << "step " << step << " id " << id;
    }
    // Every destroyed id must stay unfindable, even after its record has been reused under a newer
    // id.
    for (uint32_t id : gone) {
      ASSERT_EQ(Find(id), nullptr) << "step " << step << " id " << id;
      ASSERT_EQ(vnUNITMAN_GetUnit(id), nullptr) << "step " << step << " id " << id;
    }
  }
  // The last destroyed id must exceed eight times the slot count, so many ids have wrapped onto
  // the same home slots.
  EXPECT_GT(gone.back(), 8u * static_cast<uint32_t>(world.state()->nIdSlots)) << "ids ran past the slots";
  // More than 200 removals across 600 steps make sure probe runs have had many gaps opened in
  // them.
  EXPECT_GT(gone.size(), 200u);
}

TEST_F(FindUnitTest, AReusedRecordAnswersOnlyToItsNewId) {
  VNUNIT* a = world.Create(kBooster, world.Human());
  ASSERT_NE(a, nullptr);
  const uint32_t oldId = a->dwId;
  world.Destroy(a);
  VNUNIT* b = world.Create(kBooster, world.Computer());
  ASSERT_EQ(b, a) << "the pool hands the freed record out first";
  EXPECT_EQ(Find(oldId), nullptr);
  EXPECT_EQ(Find(b->dwId), b);
  // The reused record now belongs to the computer, so asking on the human's behalf finds nothing.
  EXPECT_EQ(Find(b->dwId, world.Human()), nullptr);
}

TEST_F(FindUnitTest, ChildrenAndUnitsOfOtherListsAreNotFound) {
  VNUNIT* soldier = world.Create(kSoldier, world.Human());
  ASSERT_NE(soldier, nullptr);
  VNUNIT* rifle = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
  ASSERT_NE(rifle, nullptr);
  // The booster goes into the soldier's third child list instead of a player's list.
  VNUNIT* carried = world.Create(kBooster, world.Human(), {}, &soldier->aChildren[VNUNIT_CHILD_LIST3]);
  ASSERT_NE(carried, nullptr);
  VNPLAYER* computer = SGE_Ask<VNPLAYER>(world.manager(), SGM_UNITMAN_PLAYER_BY_ID, world.Computer(), 0);
  // This booster is owned by the human but placed in the computer's unit list, so lookups go by
  // that list.
  VNUNIT* handed = world.Create(kBooster, world.Human(), {}, &computer->units);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(Find(soldier->dwId), soldier);
  EXPECT_EQ(Find(rifle->dwId), nullptr);
  EXPECT_EQ(Find(carried->dwId), nullptr);
  EXPECT_EQ(Find(handed->dwId, world.Computer()), handed) << "found by the list that holds it";
  EXPECT_EQ(Find(handed->dwId, world.Human()), nullptr);
  // Id 0 finds nothing.
  EXPECT_EQ(Find(0), nullptr);
}

TEST_F(FindUnitTest, AUnitIsFoundFromJoiningItsListUntilItLeaves) {
  std::vector<int32_t> seenAtCreation, seenWhenTold;
  SGE_TASK* manager = world.manager();
  // The soldier looks itself up as its controller is made; its rifle looks the soldier up when
  // told that the soldier is being destroyed.
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    // A child looks up its parent's id, and a top-level unit looks up its own.
    const uint32_t id = u->pParent ? u->pParent->dwId : u->dwId;
    const bool found = SGE_Ask<VNUNIT>(manager, SGM_UNITMAN_FIND_UNIT, id, 0) != nullptr;
    if (msg == SGM_TASK_CREATE && u->nType == kSoldier) seenAtCreation.push_back(found);
    if (msg == SGM_UNIT_PARENT_DESTROYED) seenWhenTold.push_back(found);
    // Answering 1 lets the controller be made, and -1 leaves every other message to the recorder.
    return msg == SGM_TASK_CREATE ? 1 : -1;
  });
  VNUNIT* soldier = world.Create(kSoldier, world.Human());
  ASSERT_NE(soldier, nullptr);
  const uint32_t id = soldier->dwId;
  EXPECT_EQ(Find(id), soldier);
  world.Destroy(soldier);
  EXPECT_EQ(seenAtCreation, std::vector<int32_t>{0}) << "not yet in its player's list";
  EXPECT_EQ(seenWhenTold, std::vector<int32_t>{1}) << "its rifle is told while it is still there";
  EXPECT_EQ(Find(id), nullptr);
}

TEST_F(FindUnitTest, NothingIsFoundAfterDestroyAllAndNewUnitsAreFoundAgain) {
  std::vector<uint32_t> ids;
  // Alternates between computer (even i) and human, so both player lists are emptied by
  // SGM_UNITMAN_DESTROY_ALL.
  for (int32_t i = 0; i < 40; ++i)
    ids.push_back(world.Create(kBooster, i % 2 ? world.Human() : world.Computer())->dwId);
  SGE_Send(world.manager(), SGM_UNITMAN_DESTROY_ALL, 0, 0);
  for (uint32_t id : ids) EXPECT_EQ(Find(id), nullptr) << id;
  VNUNIT* fresh = world.Create(kBooster, world.Human());
  EXPECT_EQ(Find(fresh->dwId), fresh);
}

// A controller that ends its unit while it is placed: the unit never stays findable.
TEST_F(FindUnitTest, AUnitEndedAtCreationIsNotFound) {
  SGE_TASK* manager = world.manager();
  uint32_t id = 0;
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    // SGM_UNIT_SOLDIER_PROFILE arrives while Create is still placing the soldier, and ending the
    // unit there makes Create return null.
    if (msg == SGM_UNIT_SOLDIER_PROFILE) {
      id = u->dwId;
      SGE_Send(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(u), 0);
    }
    return msg == SGM_TASK_CREATE ? 1 : -1;
  });
  EXPECT_EQ(world.Create(kSoldier, world.Human()), nullptr);
  // A nonzero id proves that the profile message arrived and that the unit was ended.
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Find(id), nullptr);
}

}  // namespace

}  // namespace VN_UNITY_ID
