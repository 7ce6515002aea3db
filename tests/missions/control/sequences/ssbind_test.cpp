// Sequence definitions built in memory, and how task types bind the names of the messages a
// sequence sends them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <cstdio>

#include "engine/memory/memblock.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"

namespace VN_UNITY_ID {

namespace {

// A task name and a message name; Build turns each into one send command whose third text, the
// argument, is always "12.5".
struct Message {
  const char* task;
  const char* name;
};

class SequenceBinding : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SGE_InitMemory(0), 1); }
  // Tests that free def themselves set it to nullptr, so the teardown free must accept a null
  // definition.
  void TearDown() override {
    vnSS_FreeDefinition(def);
    SGE_ShutdownMemory();
  }
  // Counts the used chunks of SGE_GameMem, so a test can compare before and after a build and free
  // and see that every chunk came back.
  uint32_t UsedChunks() {
    SGE_MEMSTATS stats{};
    SGE_GetMemBlockStats(&stats, SGE_GameMem);
    return stats.dwUsedChunks;
  }
  // One component "C0" with one command key holding the commands, in order.
  VNSS_COMMAND* Build(std::initializer_list<Message> sends, bool withCamera = false) {
    // The command key is zero-filled by SGE_MemCalloc, so its command list starts empty before
    // vnSS_AddCommand appends to it. Build returns the first send, or nullptr when sends is empty.
    def = vnSS_AllocDefinition(1);
    EXPECT_NE(def, nullptr);
    VNSS_COMPONENT& c = vnSS_Components(def)[0];
    std::snprintf(c.Name, sizeof c.Name, "C0");
    c.nCmdKeys = 1;
    c.pCmdKeys = static_cast<VNSS_CMDKEY*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNSS_CMDKEY)));
    // The camera command goes in ahead of the sends, so the record list does not hold the sends
    // alone; Nth skips it.
    if (withCamera) {
      VNSS_COMMAND* camera = vnSS_AddCommand(c.pCmdKeys, sizeof(VNSS_COMMAND), SSCOMMAND_BINDCAMERA);
      camera->bOn = 1;
    }
    VNSS_COMMAND* first = nullptr;
    for (const Message& m : sends) {
      const char* texts[] = {m.task, m.name, "12.5"};
      VNSS_COMMAND* cmd = vnSS_AddTextCommand(c.pCmdKeys, SSCOMMAND_SENDMESSAGE, texts, 3);
      EXPECT_NE(cmd, nullptr);
      if (!first) first = cmd;
    }
    return first;
  }
  // Walks the key's commands in list order and counts only sends: with a camera first, Nth(0) is
  // the second record. It returns nullptr when there are no more than n sends.
  VNSS_COMMAND* Nth(int n) {
    int i = 0;
    for (VNSS_COMMAND* cmd :
         SGE_ListRecords<VNSS_COMMAND>(&vnSS_Components(def)[0].pCmdKeys[0].commands))
      if (cmd->nType == SSCOMMAND_SENDMESSAGE && i++ == n) return cmd;
    return nullptr;
  }
  VNSS_DEF* def = nullptr;
};

// kBoat holds SetUnitMode twice, under ids 0 and 2, to test which duplicate wins; kFlare spells
// SETUNITMODE in capitals under id 5, so a caseless match binds it.
const VNSS_MSGNAME kBoat[] = {{"SetUnitMode", 0}, {"Explode", 1}, {"SetUnitMode", 2}};
const VNSS_MSGNAME kFlare[] = {{"SetSize", 0}, {"Explode", 7}, {"SETUNITMODE", 5}};

TEST_F(SequenceBinding, LookupIsCaselessAndTheFirstOfTwoEqualNamesWins) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t id;
  } cases[] = {
      {"SetUnitMode", 3, 0}, {"setunitmode", 3, 0}, {"EXPLODE", 3, 1},
      {"Explode", 1, -1},    {"Missing", 3, -1},    {"", 3, -1},
  };
  // The count limits the search: "Explode" with count 1 sees only {"SetUnitMode", 0} and gives -1.
  for (const Case& c : cases)
    EXPECT_EQ(vnSS_FindMessageId(kBoat, c.name, c.count), c.id) << c.name << " of " << c.count;
  EXPECT_EQ(vnSS_FindMessageId(kBoat, nullptr, 3), -1);
  EXPECT_EQ(vnSS_FindMessageId(nullptr, "Explode", 3), -1);
}

TEST_F(SequenceBinding, ASendCommandKeepsItsTextsInOrderAndStartsUnbound) {
  VNSS_COMMAND* cmd = Build({{"Boat", "SetUnitMode"}});
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->send.nMessageId, VNSS_UNBOUND);
  EXPECT_STREQ(cmd->send.pszTask, "Boat");
  EXPECT_STREQ(cmd->send.pszMessage, "SetUnitMode");
  EXPECT_STREQ(cmd->send.pszArgument, "12.5");
  const char* one[] = {"x"};
  EXPECT_EQ(vnSS_AddTextCommand(vnSS_Components(def)[0].pCmdKeys, SSCOMMAND_LOOP, one, 1), nullptr)
      << "a loop carries no text";
  EXPECT_EQ(vnSS_AddTextCommand(vnSS_Components(def)[0].pCmdKeys, SSCOMMAND_SENDMESSAGE, one, 1),
            nullptr)
      << "a send needs three texts";
}

TEST_F(SequenceBinding, EveryKnownNameGetsItsIdAndTheDefinitionCountsAsBound) {
  Build({{"Boat", "setunitmode"}, {"Boat", "Explode"}}, true);
  EXPECT_EQ(vnSS_BindMessageNames(def, kBoat, 3), 2);
  EXPECT_EQ(Nth(0)->send.nMessageId, 0);
  EXPECT_EQ(Nth(1)->send.nMessageId, 1);
  EXPECT_TRUE(def->dwFlags & VNSS_DEF_BOUND);
}

// The boat binds what it knows and leaves the flag clear for the flare, which knows every name
// and overwrites the stored ids of the names both know; after that nobody binds again. What
// each receiver reads is still its own number for the name.
TEST_F(SequenceBinding, TwoTaskTypesThatKnowOneNameUnderDifferentIdsEachReadTheirOwn) {
  // The boat binds send 0 (id 0) and send 2 (id 1) but not the flare's SetSize, so the definition
  // stays unbound.
  Build({{"Boat", "SetUnitMode"}, {"Flare", "SetSize"}, {"Boat", "Explode"}});
  vnSS_BindMessageNames(def, kBoat, 3);
  EXPECT_FALSE(def->dwFlags & VNSS_DEF_BOUND);
  EXPECT_EQ(Nth(1)->send.nMessageId, VNSS_UNBOUND);
  vnSS_BindMessageNames(def, kFlare, 2);
  EXPECT_FALSE(def->dwFlags & VNSS_DEF_BOUND) << "the flare's first two entries lack a name";
  // All three names are known now; the stored ids become 5 for send 0, 0 for send 1 and 7 for send
  // 2.
  vnSS_BindMessageNames(def, kFlare, 3);
  EXPECT_TRUE(def->dwFlags & VNSS_DEF_BOUND);
  EXPECT_EQ(vnSS_BindMessageNames(def, kBoat, 3), 0) << "a bound definition is not bound again";
  struct Case {
    int n;
    const VNSS_MSGNAME* table;
    int32_t id;
  } cases[] = {
      {0, kBoat, 0}, {0, kFlare, 5}, {1, kFlare, 0}, {1, kBoat, -1}, {2, kBoat, 1}, {2, kFlare, 7},
  };
  // vnSS_MessageIdFor looks the name up in the table it is given, not in the stored id: send 0
  // stores 5 yet reads 0 for the boat.
  for (const Case& c : cases)
    EXPECT_EQ(vnSS_MessageIdFor(Nth(c.n), c.table, 3), c.id)
        << "send " << c.n << " read by the " << (c.table == kBoat ? "boat" : "flare");
  const char* one[] = {"x"};
  VNSS_COMMAND* user = vnSS_AddTextCommand(vnSS_Components(def)[0].pCmdKeys, SSCOMMAND_USER, one, 1);
  EXPECT_EQ(vnSS_MessageIdFor(user, kBoat, 3), -1) << "only sends carry a message";
  EXPECT_EQ(vnSS_MessageIdFor(nullptr, kBoat, 3), -1);
}

TEST_F(SequenceBinding, ADefinitionWithoutSendsIsBoundAtTheFirstBinding) {
  // Only the camera command is present, so there are no sends to bind; the first binding returns 0
  // and still sets the bound flag.
  Build({}, true);
  EXPECT_EQ(vnSS_BindMessageNames(def, kFlare, 3), 0);
  EXPECT_TRUE(def->dwFlags & VNSS_DEF_BOUND);
  EXPECT_EQ(vnSS_BindMessageNames(nullptr, kFlare, 3), 0);
}

TEST_F(SequenceBinding, ComponentsAreFoundCaselesslyAndFreeingReturnsEveryChunk) {
  uint32_t before = UsedChunks();
  Build({{"Boat", "Explode"}, {"Boat", "SetUnitMode"}}, true);
  EXPECT_EQ(vnSS_FindComponent(def, "c0"), &vnSS_Components(def)[0]);
  EXPECT_EQ(vnSS_FindComponent(def, "C1"), nullptr);
  EXPECT_GT(UsedChunks(), before);
  vnSS_FreeDefinition(def);
  def = nullptr;
  EXPECT_EQ(UsedChunks(), before);
  // A negative component count is refused with nullptr, not allocated.
  EXPECT_EQ(vnSS_AllocDefinition(-1), nullptr);
}

}  // namespace

}  // namespace VN_UNITY_ID
