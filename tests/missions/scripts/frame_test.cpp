// The mission scripts' frame: the table of script types and its registration, the shared link,
// blast and rouse routines, over the headless test world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "creatures/bugai.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/scripts/c1m1a.h"
#include "missions/scripts/c1m1c.h"
#include "missions/scripts/c2m6.h"
#include "missions/scripts/frame.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/mission/context.h"
#include "world/mission/missiontasks.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// The records' sizes of the scripts without steps of their own.
constexpr int32_t kNarrowBytes[VNMISSION_SCRIPTS] = {
    144, 548, 872, 116, 680, 368, 244, 300, 320, 336, 1152, 900,
    1076, 1584, 356, 328, 956, 896, 812, 528, 1112, 172, 680, 724};

TEST(MissionScriptTable, RegistersTheTwentyFourScriptsInOrderWithTheirSizesAndNames) {
  vnworld::TestWorld w;
  ASSERT_EQ(vnMISSION_RegisterScripts(), 1);
  for (int32_t i = 0; i < VNMISSION_SCRIPTS; ++i) {
    const int32_t id = VNTT_C1M1A + i;
    EXPECT_EQ(VNMISSION_ROWS[i].nTypeId, id) << "row " << i;
    const SGE_TASKTYPE* type = SGE_GetTaskType(id);
    ASSERT_NE(type, nullptr) << id;
    // A built script registers its own record; the others their table's size.
    if (VNMISSION_ROWS[i].handler == vnMISSION_FrameHandler && id != VNTT_C1M1C) {
      EXPECT_EQ(type->nInstanceSize, kNarrowBytes[i]) << id;
    }
    EXPECT_EQ(type->fFlags & SGE_TTF_ALLOC_DATA, SGE_TTF_ALLOC_DATA) << id;
    const std::string name = id == VNTT_C2M7 ? "C2M7task" : id == VNTT_C3M1 ? "C3M1task" : "";
    EXPECT_EQ(type->szName, name) << id;
  }
  EXPECT_EQ(VNTT_C3M7, 28);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_C2M7), 1);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_C2M6), 0);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_C1M1A), 0);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_ENDSEQUENCE), 0) << "not a script row";
  EXPECT_EQ(SGE_GetTaskType(VNTT_C1M1A)->nInstanceSize, static_cast<int32_t>(sizeof(VNC1M1A_STATE)));
  EXPECT_EQ(SGE_GetTaskType(VNTT_C1M1C)->nInstanceSize, static_cast<int32_t>(sizeof(VNC1M1C_STATE)));
  EXPECT_EQ(SGE_GetTaskType(VNTT_C2M6)->nInstanceSize, static_cast<int32_t>(sizeof(VNC2M6_STATE)));
}

TEST(MissionScriptTable, ARefusedRowStopsTheRegistrationWithZero) {
  vnworld::TestWorld w;
  const VNMISSION_ROW rows[] = {
      {VNTT_C1M1B, 16, "", vnMISSION_FrameHandler},
      {SGE_MAX_TASKTYPES, 16, "", vnMISSION_FrameHandler},  // the kernel has no such slot
      {VNTT_C1M1D, 16, "", vnMISSION_FrameHandler},
  };
  EXPECT_EQ(vnMISSION_RegisterRows(rows, 3), 0);
  EXPECT_NE(SGE_GetTaskType(VNTT_C1M1B), nullptr);
  EXPECT_EQ(SGE_GetTaskType(VNTT_C1M1D), nullptr) << "a row after the refusal was registered";
}

// The shared handler zeroes the whole record, whatever the allocation held.
TEST(MissionScriptTable, AFrameOnlyScriptStartsWithAZeroedRecordAndEndsCleanly) {
  vnworld::TestWorld w;
  ASSERT_EQ(vnMISSION_RegisterScripts(), 1);
  SGE_TASK* task = SGE_CreateTask(VNTT_C2M7, nullptr, nullptr, 0, 0);
  ASSERT_NE(task, nullptr);
  const auto* bytes = SGE_TaskData<const uint8_t>(task);
  ASSERT_NE(bytes, nullptr);
  for (int32_t i = 0; i < task->pInstance->nSize; ++i) ASSERT_EQ(bytes[i], 0) << i;
  const int32_t before = SGE_GetTaskCount();
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_GetTaskCount(), before - 1);
}

// A row of cells: 0 "Door", 1 "rwall" (a door wall), 2 "RZone", 3 "RZone" again.
class LinkRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    VNWRITE_BSTARNET net = vnWRITE_BstarGrid(4, 1, 10.0f, 0.0f);
    const char* names[] = {"Door", "rwall", "RZone", "RZone"};
    for (int i = 0; i < 4; ++i) net.nodes[i].name = names[i];
    // The door also opens straight onto the far zone.
    net.links.push_back({net.nodes[0].id, net.nodes[3].id});
    w.WriteNetwork(net);
    ASSERT_TRUE(w.Start());
    network = w.network();
    door = BSTAR_FindNodeByName(network, "Door");
    ASSERT_NE(door, nullptr);
  }
  // The door's links: the other end's name and the link.
  struct End {
    std::string name;
    BSTAR_Link* link;
  };
  std::vector<End> DoorLinks() {
    std::vector<End> out;
    BSTAR_ForEachNodeLink(
        network, door,
        [](BSTAR_Network*, BSTAR_Node* other, BSTAR_Link* link, void* user) -> int32_t {
          static_cast<std::vector<End>*>(user)->push_back({other->szName, link});
          return 1;
        },
        &out);
    return out;
  }
  vnworld::TestWorld w;
  BSTAR_Network* network = nullptr;
  BSTAR_Node* door = nullptr;
};

TEST_F(LinkRoutines, TheAbilitySetterLeavesDoorWallsInAnyCaseAlone) {
  for (int32_t value : {0, 1, 5}) {
    const std::vector<End> before = DoorLinks();
    std::vector<uint32_t> wallTypes;
    for (const End& e : before)
      if (e.name == "rwall") wallTypes.push_back(BSTAR_SetLinkType(network, e.link, 7));
    BSTAR_ForEachNodeLink(network, door, vnMISSION_SetLinkAbilityUnlessWall, &value);
    for (const End& e : DoorLinks()) {
      const uint32_t type = BSTAR_SetLinkType(network, e.link, 0);
      BSTAR_SetLinkType(network, e.link, type);
      EXPECT_EQ(type, e.name == "rwall" ? 7u : static_cast<uint32_t>(value)) << e.name << " " << value;
    }
  }
  // A null link or value changes nothing and the walk goes on.
  int32_t one = 1;
  EXPECT_EQ(vnMISSION_SetLinkAbilityUnlessWall(network, door, nullptr, &one), 1);
  EXPECT_EQ(vnMISSION_SetLinkAbilityUnlessWall(network, door, DoorLinks()[0].link, nullptr), 1);
}

TEST_F(LinkRoutines, TheEnableCallbacksSetEachLinkAndSkipANullOne) {
  for (int32_t enable : {0, 1}) {
    BSTAR_ForEachNodeLink(network, door, vnMISSION_SetLinkEnabledCallback,
                          reinterpret_cast<void*>(static_cast<intptr_t>(enable)));
    for (const End& e : DoorLinks())
      EXPECT_EQ(BSTAR_SetLinkEnabled(network, e.link, enable), enable) << e.name;
    const int32_t other = 1 - enable;
    BSTAR_ForEachNodeLink(network, door, vnMISSION_SetLinkEnabledFromArgs,
                          const_cast<int32_t*>(&other));
    for (const End& e : DoorLinks())
      EXPECT_EQ(BSTAR_SetLinkEnabled(network, e.link, other), other) << e.name;
  }
  BSTAR_ForEachNodeLink(network, door, vnMISSION_SetLinkEnabledCallback, nullptr);
  BSTAR_ForEachNodeLink(network, door, vnMISSION_EnableLinkCallback, nullptr);
  for (const End& e : DoorLinks()) EXPECT_EQ(BSTAR_SetLinkEnabled(network, e.link, 1), 1) << e.name;
  EXPECT_EQ(vnMISSION_EnableLinkCallback(network, door, nullptr, nullptr), 1);
  EXPECT_EQ(vnMISSION_SetLinkEnabledCallback(network, door, nullptr, nullptr), 1);
  EXPECT_EQ(vnMISSION_SetLinkEnabledFromArgs(network, door, nullptr, nullptr), 1);
}

TEST_F(LinkRoutines, TheZoneFinderStopsAtTheFirstRZoneNeighbour) {
  BSTAR_Node* found = nullptr;
  int32_t visited = 0;
  struct Walk {
    BSTAR_Node** out;
    int32_t* visited;
  } walk{&found, &visited};
  BSTAR_ForEachNodeLink(
      network, door,
      [](BSTAR_Network* n, BSTAR_Node* other, BSTAR_Link* link, void* user) -> int32_t {
        auto* wk = static_cast<Walk*>(user);
        ++*wk->visited;
        return vnMISSION_FindRZoneNeighbour(n, other, link, wk->out);
      },
      &walk);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->szName, "RZone");
  EXPECT_EQ(visited, static_cast<int32_t>(DoorLinks().size())) << "the zone is the door's last link";
  // No out pointer: nothing kept, the walk goes on.
  EXPECT_EQ(vnMISSION_FindRZoneNeighbour(network, found, nullptr, nullptr), 1);
}

// A soldier at a distance from a blast: the blow and the throw fall off to nothing at 150.
class BlastPush : public ::testing::Test {
 protected:
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER, {}, 0.5f, 0.0f, 500.0f)});
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    ASSERT_TRUE(w.Start());
  }
  vnworld::TestWorld w;
};

TEST_F(BlastPush, TheBlowFallsOffWithDistanceAndThrowsAwayFromTheCentre) {
  struct Case {
    float dx;
    float lost;  // health lost
    float throwX;
  };
  const Case cases[] = {{0.0f, 150.0f, 0.0f}, {75.0f, 75.0f, 50.0f}, {150.0f, 0.0f, 0.0f}};
  const SPW_VECTOR centre{100.0f, 100.0f, 2.0f};  // the unit's feet lifted by 2 meet it
  // The record lives on the sender's stack: copied as it arrives.
  std::vector<VNDAMAGE> hits;
  w.SetHook([&](VNUNIT*, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_UNIT_DAMAGED) hits.push_back(*SGE_ParamPtr<const VNDAMAGE>(p1));
    return -1;
  });
  for (const Case& c : cases) {
    VNUNIT* u = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {100.0f + c.dx, 100.0f, 0.0f});
    ASSERT_NE(u, nullptr);
    const float before = vnUNIT_AttrFloat(u, VN_ATTR_HEALTH);
    hits.clear();
    EXPECT_EQ(vnMISSION_BlastPushCallback(nullptr, u, &centre), 1);
    EXPECT_NEAR(before - vnUNIT_AttrFloat(u, VN_ATTR_HEALTH), c.lost, 0.01f) << c.dx;
    ASSERT_EQ(hits.size(), 1u) << c.dx;
    const VNDAMAGE* d = &hits[0];
    EXPECT_EQ(d->nSourceType, -1) << "area damage";
    EXPECT_NEAR(d->vImpulse.x, c.throwX, 0.01f) << c.dx;
    // At the centre the throw is straight up.
    EXPECT_NEAR(d->vImpulse.z, c.dx == 0.0f ? 100.0f : 0.0f, 0.01f) << c.dx;
    w.Destroy(u);
  }
  EXPECT_EQ(vnMISSION_BlastPushCallback(nullptr, nullptr, &centre), 1);
}

// The rouse routine acts only for a bug at its path's end.
TEST(RouseBug, OnlyBitZeroRousesTheBugAndTellsTheMission) {
  vnworld::TestWorld w;
  w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, 0)});
  w.RegisterRecorder(VNTT_BUG_WARRIOR);
  ASSERT_TRUE(w.Start());
  std::vector<int32_t> heard;
  static std::vector<int32_t>* g_heard = nullptr;
  g_heard = &heard;
  ASSERT_EQ(SGE_RegisterTaskType(
                VNTT_C1M1B,
                [](SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
                  if (msg == SGM_SS_REPORT_1) g_heard->push_back(msg);
                  return SGE_DefaultTaskHandler(t, d, msg, p1, p2);
                },
                0, 0, ""),
            1);
  SGE_TASK* mission = SGE_CreateTask(VNTT_C1M1B, nullptr, nullptr, 0, 0);
  vnMISSCONT_SetMissionTask(mission);
  VNUNIT* bug = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {5, 5, 0});
  ASSERT_NE(bug, nullptr);
  for (int32_t flags : {0, 2, 1, 3}) {
    SCOPED_TRACE(flags);
    w.ClearEvents();
    heard.clear();
    vnMISSION_RouseBugCallback(bug, flags);
    std::vector<int32_t> sent;
    for (const vnworld::Event& e : w.events())
      if (e.unitId == bug->dwId) sent.push_back(e.msg);
    if (flags & 1) {
      EXPECT_EQ(sent, (std::vector<int32_t>{SGM_BUG_SET_PATH_END_FLAGS, SGM_BUG_COMMUNICATE,
                                            SGM_BUG_SET_MODE_HELD}));
      EXPECT_EQ(heard.size(), 1u);
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(heard.empty());
    }
  }
  vnMISSION_RouseBugCallback(nullptr, 1);
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
}

}  // namespace
