// Keyed unit groups: membership limits, removal and sending to the members' controllers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/world/unitman/bare_manager.h"

namespace {

// Task type id and message number for this file's recording controller.
constexpr int32_t kRecorderType = 401;
constexpr int32_t kMsg = 9001;

// One delivery of kMsg: the receiving task and both parameters.
struct Received {
  SGE_TASK* task;
  SGE_PARAM a, b;
};
// Deliveries in arrival order; SetUp clears it.
std::vector<Received> g_received;
// Run by a controller while it handles kMsg.
void (*g_onMessage)(SGE_TASK* task) = nullptr;

// Records each kMsg, runs g_onMessage if set and answers 1. Every other message goes to the
// default handler.
SGE_RESULT Recorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg != kMsg) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  g_received.push_back({task, p1, p2});
  if (g_onMessage) g_onMessage(task);
  return 1;
}

// Fixture whose units are plain structs it owns, each with an optional recorder controller. Group
// finds a group record by key in the manager's list.
class Groups : public BareManager {
 protected:
  // Registering the recorder type must succeed. The globals are reset so no earlier test's
  // deliveries or callback remain.
  void SetUp() override {
    BareManager::SetUp();
    ASSERT_EQ(SGE_RegisterTaskType(kRecorderType, Recorder, 0, 0, "Recorder"), 1);
    g_received.clear();
    g_onMessage = nullptr;
  }
  VNUNIT* Unit(bool withController = true) {
    units.push_back(std::make_unique<VNUNIT>());
    VNUNIT* u = units.back().get();
    if (withController) u->pController = SGE_CreateTask(kRecorderType, nullptr, nullptr, 0, 0);
    return u;
  }
  // Linear scan that gives null when no group has the key.
  VNUNIT_GROUP* Group(int32_t key) {
    for (VNUNIT_GROUP* g : SGE_ListRecords<VNUNIT_GROUP>(&man.groups)) {
      if (g->nKey == key) return g;
    }
    return nullptr;
  }
  std::vector<std::unique_ptr<VNUNIT>> units;
};

// Key 7 is filled to VNUNIT_GROUP_MAX. One more unit is refused, and the group keeps exactly its
// members, none of them the extra.
TEST_F(Groups, AFullGroupRefusesTheSixteenthUnitAndStaysAsItWas) {
  for (int32_t i = 0; i < VNUNIT_GROUP_MAX; ++i) EXPECT_EQ(vnUNITMAN_GroupAddUnit(&man, Unit(), 7), 1);
  VNUNIT* extra = Unit();
  EXPECT_EQ(vnUNITMAN_GroupAddUnit(&man, extra, 7), 0);
  ASSERT_NE(Group(7), nullptr);
  EXPECT_EQ(Group(7)->nCount, VNUNIT_GROUP_MAX);
  for (VNUNIT* m : Group(7)->apMembers) EXPECT_NE(m, extra);
}

// Key 2, added after key 1, ends up first in the list.
TEST_F(Groups, ANewKeyMakesAGroupAtTheHeadOfTheList) {
  VNUNIT* a = Unit();
  VNUNIT* b = Unit();
  EXPECT_EQ(vnUNITMAN_GroupAddUnit(&man, a, 1), 1);
  EXPECT_EQ(vnUNITMAN_GroupAddUnit(&man, b, 2), 1);
  auto* first = SGE_ListFirstRecord<VNUNIT_GROUP>(&man.groups);
  EXPECT_EQ(first->nKey, 2);
  EXPECT_EQ(first->nCount, 1);
  EXPECT_EQ(first->apMembers[0], b);
  EXPECT_EQ(SGE_ListCount(&man.groups), 2);
}

// Removing b from a, b, c shifts c down and nulls the slot c left.
TEST_F(Groups, RemovingClosesTheGapAndClearsTheFreedSlot) {
  VNUNIT* a = Unit();
  VNUNIT* b = Unit();
  VNUNIT* c = Unit();
  for (VNUNIT* u : {a, b, c}) vnUNITMAN_GroupAddUnit(&man, u, 3);
  EXPECT_EQ(vnUNITMAN_GroupRemoveUnit(&man, b, 3), 1);
  VNUNIT_GROUP* g = Group(3);
  EXPECT_EQ(g->nCount, 2);
  EXPECT_EQ(g->apMembers[0], a);
  EXPECT_EQ(g->apMembers[1], c);
  EXPECT_EQ(g->apMembers[2], nullptr);
  // A unit no longer in the group, or a key with no group, gives 0.
  EXPECT_EQ(vnUNITMAN_GroupRemoveUnit(&man, b, 3), 0);
  EXPECT_EQ(vnUNITMAN_GroupRemoveUnit(&man, a, 99), 0);
}

// Keys come from files: a group that kept its record after its last member left would let a
// file of many keys fill the mission block.
TEST_F(Groups, AGroupGoesWithItsLastMemberAndItsKeyMakesANewOne) {
  VNUNIT* a = Unit();
  VNUNIT* b = Unit();
  for (VNUNIT* u : {a, b}) vnUNITMAN_GroupAddUnit(&man, u, 3);
  EXPECT_EQ(vnUNITMAN_GroupRemoveUnit(&man, a, 3), 1);
  // While b remains, the group holds one chunk; the last removal frees it.
  EXPECT_EQ(UsedChunks(), 1u);
  EXPECT_EQ(vnUNITMAN_GroupRemoveUnit(&man, b, 3), 1);
  EXPECT_EQ(Group(3), nullptr);
  EXPECT_EQ(UsedChunks(), 0u);
  // Sending to a key whose group is gone gives 0.
  EXPECT_EQ(vnUNITMAN_GroupSend(&man, 3, kMsg, 0, 0, nullptr), 0);
  // Adding again creates a fresh group with b at slot 0.
  EXPECT_EQ(vnUNITMAN_GroupAddUnit(&man, b, 3), 1);
  ASSERT_NE(Group(3), nullptr);
  EXPECT_EQ(Group(3)->nCount, 1);
  EXPECT_EQ(Group(3)->apMembers[0], b);
}

// Members a, none, excluded and d are sent kMsg with 11 and 22. Only a and d have a controller and
// are not excluded, and they receive it in member order.
TEST_F(Groups, SendSkipsTheExcludedUnitAndUnitsWithoutController) {
  VNUNIT* a = Unit();
  VNUNIT* none = Unit(false);
  VNUNIT* excluded = Unit();
  VNUNIT* d = Unit();
  for (VNUNIT* u : {a, none, excluded, d}) vnUNITMAN_GroupAddUnit(&man, u, 5);
  EXPECT_EQ(vnUNITMAN_GroupSend(&man, 5, kMsg, 11, 22, excluded), 1);
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[0].task, a->pController);
  EXPECT_EQ(g_received[1].task, d->pController);
  EXPECT_EQ(g_received[1].a, 11);
  EXPECT_EQ(g_received[1].b, 22);
  // Key 6 has no group, so the send gives 0 and delivers nothing.
  EXPECT_EQ(vnUNITMAN_GroupSend(&man, 6, kMsg, 0, 0, nullptr), 0);
  EXPECT_EQ(g_received.size(), 2u);
}

// Globals for the callback, which as a plain function pointer cannot capture.
VNUNITMAN* g_man = nullptr;
std::vector<VNUNIT*> g_members;

TEST_F(Groups, EveryMemberGetsTheMessageWhenOneLeavesTheGroupWhileHandlingIt) {
  VNUNIT* a = Unit();
  VNUNIT* b = Unit();
  VNUNIT* c = Unit();
  for (VNUNIT* u : {a, b, c}) vnUNITMAN_GroupAddUnit(&man, u, 4);
  g_man = &man;
  g_members = {a, b, c};
  // Each controller removes its own unit from group 4 while handling the message.
  g_onMessage = [](SGE_TASK* task) {
    for (VNUNIT* u : g_members) {
      if (u->pController == task) vnUNITMAN_GroupRemoveUnit(g_man, u, 4);
    }
  };
  // Even though a leaves before b and c are reached, all three get the message, and the group goes
  // with its last member.
  EXPECT_EQ(vnUNITMAN_GroupSend(&man, 4, kMsg, 0, 0, nullptr), 1);
  ASSERT_EQ(g_received.size(), 3u);
  EXPECT_EQ(g_received[2].task, c->pController);
  EXPECT_EQ(Group(4), nullptr);
}

TEST_F(Groups, AGroupThatCannotBeAllocatedIsReportedAsRefused) {
  // A static buffer with room for the block's overhead plus 64 bytes, too small for a group
  // record.
  alignas(8) static unsigned char tiny[SGE_MEMBLOCK_OVERHEAD + 64];
  // Keeps the mission block to put back afterwards.
  SGE_MEMBLOCK* mission = man.pBlock;
  man.pBlock = SGE_FormatMemBlock(tiny, sizeof tiny, "tiny");
  ASSERT_NE(man.pBlock, nullptr);
  EXPECT_EQ(vnUNITMAN_GroupAddUnit(&man, Unit(), 8), 0);
  EXPECT_TRUE(SGE_ListIsEmpty(&man.groups));
  // Releases the tiny block and puts the mission block back.
  SGE_ReleaseMemBlock(man.pBlock);
  man.pBlock = mission;
}

TEST_F(Groups, FreeingReturnsEveryGroupToTheBlock) {
  // Four keys give four groups, one chunk each.
  for (int32_t key = 0; key < 4; ++key) vnUNITMAN_GroupAddUnit(&man, Unit(), key);
  EXPECT_EQ(UsedChunks(), 4u);
  vnUNITMAN_FreeGroups(&man);
  EXPECT_TRUE(SGE_ListIsEmpty(&man.groups));
  EXPECT_EQ(UsedChunks(), 0u);
}

}  // namespace
