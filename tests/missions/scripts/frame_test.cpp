// The mission scripts' frame: the table of script types and its registration, the shared link,
// blast and rouse routines, over the headless test world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "creatures/bugai.h"
#include "effects/services/particlejet.h"
#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/tasktypes.h"
#include "engine/memory/memblock.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/scripts/c1m1a.h"
#include "missions/scripts/c1m1c.h"
#include "missions/scripts/c2m6.h"
#include "missions/scripts/frame.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/vehicles/vehicles.h"
#include "interface/eventicon/eventicon.h"
#include "interface/tactmap/mappointer.h"
#include "interface/talkhead/talkhead.h"
#include "world/mission/misscont.h"
#include "tests/missions/scripts/script_fixture.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "tools/writers/locale_writer.h"
#include "world/platoon/platman.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "platform/files.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/mission/cammsg.h"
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
    EXPECT_EQ(VNMISSION_ROWS[i]->nTypeId, id) << "row " << i;
    const SGE_TASKTYPE* type = SGE_GetTaskType(id);
    ASSERT_NE(type, nullptr) << id;
    // A built script registers its own record; the others their table's size.
    if (vnMISSION_IsFrameOnly(id) && id != VNTT_C1M1C) {
      EXPECT_EQ(type->nInstanceSize, kNarrowBytes[i]) << id;
    }
    EXPECT_EQ(type->fFlags & SGE_TTF_ALLOC_DATA, SGE_TTF_ALLOC_DATA) << id;
    const std::string name = id == VNTT_C2M7 ? "C2M7task" : id == VNTT_C3M1 ? "C3M1task" : "";
    EXPECT_EQ(type->szName, name) << id;
  }
  EXPECT_EQ(VNTT_C3M7, 28);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_C3M1), 0);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_C2M7), 0);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_C2M6), 0);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_C1M1A), 0);
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_ENDSEQUENCE), 0) << "not a script row";
  EXPECT_EQ(SGE_GetTaskType(VNTT_C1M1A)->nInstanceSize, static_cast<int32_t>(sizeof(VNC1M1A_STATE)));
  EXPECT_EQ(SGE_GetTaskType(VNTT_C1M1C)->nInstanceSize, static_cast<int32_t>(sizeof(VNC1M1C_STATE)));
  EXPECT_EQ(SGE_GetTaskType(VNTT_C2M6)->nInstanceSize, static_cast<int32_t>(sizeof(VNC2M6_STATE)));
}

// A game with a display loads each preloaded craft from its packed image; without one the craft
// is not preloaded and shows late, or wrongly, the first time a sequence places it.
TEST(MissionScriptTable, TheDemoTreeHoldsThePackedImageOfEveryPreloadedObject) {
  std::vector<std::string> missing;
  for (const VNMISSION_ROW* row : VNMISSION_ROWS)
    for (const char* file : row->preload) {
      std::string packed = std::string(VN_DEMOTREE_PATH) + "/" + file;
      packed.replace(packed.size() - 4, 4, ".pdo");
      bool exists = false;
      PLAT_ResolvePath(packed.c_str(), &exists);
      if (!exists) missing.push_back(std::string(row->pszCode) + ": " + file);
    }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(MissionScriptTable, ARefusedRowStopsTheRegistrationWithZero) {
  vnworld::TestWorld w;
  static constexpr VNMISSION_ROW kFirst{.nTypeId = VNTT_C1M1B, .nStateBytes = 16};
  // The kernel has no such slot.
  static constexpr VNMISSION_ROW kRefused{.nTypeId = SGE_MAX_TASKTYPES, .nStateBytes = 16};
  static constexpr VNMISSION_ROW kAfter{.nTypeId = VNTT_C1M1D, .nStateBytes = 16};
  const VNMISSION_ROW* rows[] = {&kFirst, &kRefused, &kAfter};
  EXPECT_EQ(vnMISSION_RegisterRows(rows, 3), 0);
  EXPECT_NE(SGE_GetTaskType(VNTT_C1M1B), nullptr);
  EXPECT_EQ(SGE_GetTaskType(VNTT_C1M1D), nullptr) << "a row after the refusal was registered";
}

// The shared handler zeroes the whole record, whatever the allocation held.
TEST(MissionScriptTable, AFrameOnlyScriptStartsWithAZeroedRecordAndEndsCleanly) {
  vnworld::TestWorld w;
  static constexpr VNMISSION_ROW kBare{.nTypeId = VNTT_C3M1, .nStateBytes = 896};
  const VNMISSION_ROW* rows[] = {&kBare};
  ASSERT_TRUE(vnMISSION_IsFrameOnlyRow(kBare));
  ASSERT_EQ(vnMISSION_RegisterRows(rows, 1), 1);
  SGE_TASK* task = SGE_CreateTask(VNTT_C3M1, nullptr, nullptr, 0, 0);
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

// The zone beside a door by the door's name, and a node's links set to an ability but for its
// door walls: what the scripts' retrieval zones and gates are made of.
TEST_F(LinkRoutines, TheZoneBesideADoorIsFoundByNameAndANodesLinksTakeTheAbilityButItsWalls) {
  vntest::TraceCapture trace;
  const BSTAR_Node* zone = vnMISSION_ZoneBeside("C9M9", "Door");
  ASSERT_NE(zone, nullptr);
  EXPECT_STREQ(zone->szName, "RZone");
  EXPECT_EQ(vnMISSION_ZoneBeside("C9M9", "Nowhere"), nullptr);
  EXPECT_FALSE(trace.contains("no \"RZone\"")) << "a missing door is not a door without a zone";
  for (const End& e : DoorLinks())
    if (e.name == "rwall") BSTAR_SetLinkType(network, e.link, 7);
  vnMISSION_SetNodeAbility(door, 3);
  vnMISSION_SetNodeAbility(nullptr, 4);
  for (const End& e : DoorLinks()) {
    const uint32_t type = BSTAR_SetLinkType(network, e.link, 0);
    EXPECT_EQ(type, e.name == "rwall" ? 7u : 3u) << e.name;
  }
}

// The mission's retrieval zone by its name, made one of the controller's zones as the script
// asks: inactive, or active and marked.
TEST_F(LinkRoutines, TheRetrievalZoneIsFoundByNameAndMadeAZoneAsAsked) {
  vnMISSCONT_ClearRZones();
  const BSTAR_Node* zone = vnMISSION_AddRetrievalZone("C9M9", 0);
  ASSERT_NE(zone, nullptr);
  EXPECT_STREQ(zone->szName, "RZone");
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(zone), 0) << "a zone counts its units";
  EXPECT_EQ(vnMISSCONT_GetActiveRZone(), nullptr);
  vnMISSCONT_ClearRZones();
  EXPECT_EQ(vnMISSION_AddRetrievalZone("C9M9", 1, 1), zone);
  EXPECT_EQ(vnMISSCONT_GetActiveRZone(), zone);
  EXPECT_EQ(vnMISSCONT_ActiveRZoneHasMarker(), 1);
  vnMISSCONT_ClearRZones();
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
  // The unit's handler reads its id in the first parameter and the record in the second.
  std::vector<VNDAMAGE> hits;
  std::vector<SGE_PARAM> ids;
  w.SetHook([&](VNUNIT*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
    if (msg == SGM_UNIT_DAMAGED) {
      ids.push_back(p1);
      hits.push_back(*SGE_ParamPtr<const VNDAMAGE>(p2));
    }
    return -1;
  });
  for (const Case& c : cases) {
    VNUNIT* u = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {100.0f + c.dx, 100.0f, 0.0f});
    ASSERT_NE(u, nullptr);
    const float before = vnUNIT_AttrFloat(u, VN_ATTR_HEALTH);
    hits.clear();
    ids.clear();
    EXPECT_EQ(vnMISSION_BlastPushCallback(nullptr, u, &centre), 1);
    EXPECT_NEAR(before - vnUNIT_AttrFloat(u, VN_ATTR_HEALTH), c.lost, 0.01f) << c.dx;
    ASSERT_EQ(hits.size(), 1u) << c.dx;
    EXPECT_EQ(ids[0], static_cast<SGE_PARAM>(u->dwId)) << c.dx;
    const VNDAMAGE* d = &hits[0];
    EXPECT_EQ(d->nSourceType, -1) << "area damage";
    EXPECT_NEAR(d->vImpulse.x, c.throwX, 0.01f) << c.dx;
    // At the centre the throw is straight up.
    EXPECT_NEAR(d->vImpulse.z, c.dx == 0.0f ? 100.0f : 0.0f, 0.01f) << c.dx;
    w.Destroy(u);
  }
  EXPECT_EQ(vnMISSION_BlastPushCallback(nullptr, nullptr, &centre), 1);
}

// A unit a script makes is the type's, its player's and stands where it was made: the id finds it.
TEST_F(BlastPush, AUnitAScriptMakesStandsWhereItWasMadeForItsPlayer) {
  const SPW_VECTOR at{120.0f, 80.0f, 0.0f}, east{1.0f, 0.0f, 0.0f};
  VNUNIT* u = vnMISSION_MakeUnit(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at, east);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->nType, VN_UNIT_TYPE_TERRAN_ZR_0);
  EXPECT_EQ(u->dwPlayer, w.Human());
  EXPECT_NEAR(u->vPos.x, at.x, 0.01f);
  EXPECT_NEAR(u->vPos.y, at.y, 0.01f);
  EXPECT_EQ(vnMISSION_Unit(u->dwId), u);
  w.Destroy(u);
}

// The grid hands a blast the square about its centre: a unit past the reach, on the axis or in
// a corner of the square, is neither healed nor pulled in.
TEST_F(BlastPush, AUnitPastTheReachIsLeftAlone) {
  const SPW_VECTOR offsets[] = {{151.0f, 0.0f, 0.0f}, {120.0f, 120.0f, 0.0f}, {-149.0f, -149.0f, 0.0f}};
  const SPW_VECTOR centre{100.0f, 100.0f, 2.0f};
  int32_t hits = 0;
  w.SetHook([&](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    hits += msg == SGM_UNIT_DAMAGED;
    return -1;
  });
  for (const SPW_VECTOR& o : offsets) {
    VNUNIT* u = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {centre.x + o.x, centre.y + o.y, 0.0f});
    ASSERT_NE(u, nullptr);
    const float before = vnUNIT_AttrFloat(u, VN_ATTR_HEALTH);
    hits = 0;
    EXPECT_EQ(vnMISSION_BlastPushCallback(nullptr, u, &centre), 1);
    EXPECT_EQ(vnUNIT_AttrFloat(u, VN_ATTR_HEALTH), before) << o.x << ", " << o.y;
    EXPECT_EQ(hits, 0) << o.x << ", " << o.y;
    w.Destroy(u);
  }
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

// ---- The frame's handler and verbs over a row of the test's own, in the script world.
namespace frametest {

struct TestState : VNMISSION_HEAD {
  int32_t nAreas;
  int32_t nSaidEnds;
  int32_t nAnyEnds;
  int32_t nOtherEnds;  // dialogues that are not kSaid
  int32_t nBoatSteps;
  int32_t nKeptSteps;
  int32_t nHalts;
  int32_t nPhaseAtHalt;
  int32_t anShip[8];  // the drop ship's events heard, in order
  int32_t nShip;
  SPW_VECTOR vDoor, vLanded;  // the left door and the landing the events gave
};
TestState* T(VNMISSION_HEAD* h) { return static_cast<TestState*>(h); }

constexpr int32_t kLanding = 0, kBoat = 1, kMissing = 2;
constexpr const char* kFiles[] = {"Export/SSE/test/land.SSE", "Export/SSE/test/boat.SSE",
                                  "Export/SSE/test/none.SSE"};
constexpr uint32_t kBoatIn = 0x4, kKept = 0x8;
constexpr int32_t kEndPhase = 9;
const VNTH_DEF kSaid[2] = {{1, 2, 3}, {VNTH_END_LINE, 0, 0}};
const VNTH_DEF kNotOurs[2] = {{1, 2, 3}, {VNTH_END_LINE, 0, 0}};

const VNMISSION_AREA kAreas[] = {
    {"SS1", 0, [](VNMISSION_HEAD* h, const VNUNIT*) { ++T(h)->nAreas; }}};
const VNMISSION_DIALOGUE kDialogues[] = {{kSaid, 0, [](VNMISSION_HEAD* h) { ++T(h)->nSaidEnds; }}};
const VNMISSION_SEQEND kEnds[] = {
    {kBoat, kBoatIn}, {VNMISSION_ANY_SEQUENCE, 0, [](VNMISSION_HEAD* h) { ++T(h)->nAnyEnds; }}};
const VNMISSION_STEP kSteps[] = {
    {kBoatIn, [](VNMISSION_HEAD* h) { ++T(h)->nBoatSteps; }, false},
    {kKept, [](VNMISSION_HEAD* h) { ++T(h)->nKeptSteps; }, true}};

// A dialogue's end frees the talking head after two seconds; the landing plays at set-up.
const VNMISSION_ROW kPaced = {.nTypeId = VNTT_C3M6,
                              .nStateBytes = sizeof(TestState),
                              .pszCode = "TEST",
                              .fCoolDown = 2.0f,
                              .nEndPhase = kEndPhase,
                              .sequences = kFiles,
                              .areas = kAreas,
                              .dialogues = kDialogues,
                              .sequenceEnds = kEnds,
                              .steps = kSteps,
                              .create = [](VNMISSION_HEAD* h) { vnMISSION_Open(h, kLanding); }};
// Paced, hearing the drop ship's events as a mission's script does.
bool HearShip(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM, SGE_RESULT*) {
  TestState* t = T(h);
  if (msg != SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK && msg != SGM_SS_DISEMBARK_DONE &&
      msg != SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED)
    return false;
  if (t->nShip < 8) t->anShip[t->nShip++] = msg;
  const float* at = SGE_ParamPtr<const float>(p1);
  if (at && msg == SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK) t->vDoor = {at[0], at[1], at[2]};
  if (at && msg == SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED) t->vLanded = {at[0], at[1], at[2]};
  return true;
}
const VNMISSION_ROW kHearing = [] {
  VNMISSION_ROW row = kPaced;
  row.own = HearShip;
  return row;
}();

// Hearing, and saying at its start that its ship has landed, before its opening.
const VNMISSION_ROW kLandsItself = [] {
  VNMISSION_ROW row = kHearing;
  row.create = [](VNMISSION_HEAD* h) {
    SPW_VECTOR at{};
    SGE_Send(h->pTask, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED, SGE_PtrParam(&at), 0);
    vnMISSION_Open(h, kLanding);
  };
  return row;
}();

// The same without a cool-down and without a landing.
const VNMISSION_ROW kQuick = {.nTypeId = VNTT_C3M7,
                              .nStateBytes = sizeof(TestState),
                              .pszCode = "QUICK",
                              .nEndPhase = kEndPhase,
                              .areas = kAreas,
                              .dialogues = kDialogues,
                              .steps = kSteps};

// Quick, with a step at the halt that sees the phase before the halt.
const VNMISSION_ROW kHalting = {.nTypeId = VNTT_C3M7,
                                .nStateBytes = sizeof(TestState),
                                .pszCode = "HALTING",
                                .nEndPhase = kEndPhase,
                                .halt = [](VNMISSION_HEAD* h) {
                                  ++T(h)->nHalts;
                                  T(h)->nPhaseAtHalt = h->nPhase;
                                }};

// Paced, with a row for the end of any other dialogue.
const VNMISSION_DIALOGUE kAnyDialogues[] = {
    {kSaid, 0, [](VNMISSION_HEAD* h) { ++T(h)->nSaidEnds; }},
    {VNMISSION_ANY_DIALOGUE, 0, [](VNMISSION_HEAD* h) { ++T(h)->nOtherEnds; }}};
const VNMISSION_ROW kAnyPaced = {.nTypeId = VNTT_C3M5,
                                 .nStateBytes = sizeof(TestState),
                                 .pszCode = "ANY",
                                 .fCoolDown = 2.0f,
                                 .nEndPhase = kEndPhase,
                                 .dialogues = kAnyDialogues};

class FrameVerbs : public vnscripttest::ScriptTest {
 protected:
  // The landing and the boat written unless told; the missing file never.
  void Start(const VNMISSION_ROW& row, bool landing = true) {
    Build({"SS1", "SS2", "Pad"});
    if (landing) WriteSequence(kFiles[kLanding], 2.0f);
    WriteSequence(kFiles[kBoat], 2.0f);
    ASSERT_NE(StartScript(row), nullptr);
    s = T(head);
  }
  // The script's end, as the mission ends it; what it leaves goes with it.
  void EndScript() {
    vnMISSCONT_SetMissionTask(nullptr);
    SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
    script = nullptr;
    SGE_DispatchMessages();
  }
  int32_t Runners() const { return SGE_ListCount(&vnSS_GetManager()->children); }
  std::vector<SGE_PARAM> Results() const { return Got(SGM_VN_MISSCONT_RESULT); }
  vntest::TraceCapture traces;
  TestState* s = nullptr;
};

TEST_F(FrameVerbs, TheResultWinsWithItsFadeOrLosesAndHaltsKeepingThePhaseForARetry) {
  Start(kQuick);
  struct Case {
    const char* name;
    void (*act)(VNMISSION_HEAD* h);
    SGE_PARAM result;
    int32_t phase;  // after the result
  };
  const Case cases[] = {
      {"won", [](VNMISSION_HEAD* h) { vnMISSION_Win(h); }, VNMISSCONT_EXIT_WON, 3},
      {"won with a fade", [](VNMISSION_HEAD* h) { vnMISSION_Win(h, 5); }, VNMISSCONT_EXIT_WON, 3},
      {"lost", [](VNMISSION_HEAD* h) { vnMISSION_Lose(h, "Gone"); }, VNMISSCONT_EXIT_LOST,
       kEndPhase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vnMISSION_SetPhase(s, 3);
    s->fStepTime = 4.5f;
    const size_t before = Results().size();
    c.act(s);
    ASSERT_EQ(Results().size(), before + 1);
    EXPECT_EQ(Results().back(), c.result);
    EXPECT_EQ(s->nPhase, c.phase);
  }
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Gone");
  EXPECT_EQ(s->nSavedPhase, 3);
  RunSeconds(1.0f);
  vnMISSION_Resume(s);
  EXPECT_EQ(s->nPhase, 3) << "a retry goes back to the phase of the halt";
  EXPECT_FLOAT_EQ(s->fStepTime, 4.5f);
}

// A result after a delay goes in the first frame past it (a delay of 0: the next frame), with
// its fade, and the script runs on meanwhile; a halt drops one not yet sent, and runs the row's
// step first, a loss's halt too. A held win goes on every frame, through a halt.
TEST_F(FrameVerbs, ADelayedResultGoesAfterItsSecondsUnlessAHaltComesFirst) {
  Start(kHalting);
  vnworld::FrameClock clock(0.1f);
  vnMISSION_SetPhase(s, 3);
  vnMISSION_WinAfter(s, 1.05f, 5);
  w.RunFrames(10);
  EXPECT_TRUE(GotBoth(SGM_VN_MISSCONT_RESULT).empty()) << "sent before its delay";
  w.RunFrames(1);
  auto results = GotBoth(SGM_VN_MISSCONT_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, VNMISSCONT_EXIT_WON);
  EXPECT_EQ(results[0].p2, 5);
  w.RunFrames(20);
  EXPECT_EQ(GotBoth(SGM_VN_MISSCONT_RESULT).size(), 1u) << "sent once";
  EXPECT_EQ(s->nPhase, 3);

  Forget();
  vnMISSION_LoseAfter(s, 0.0f, "Late");
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Late") << "the text is set at once";
  EXPECT_TRUE(GotBoth(SGM_VN_MISSCONT_RESULT).empty());
  w.RunFrames(1);
  results = GotBoth(SGM_VN_MISSCONT_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, VNMISSCONT_EXIT_LOST);
  EXPECT_EQ(s->nPhase, 3) << "a loss after a delay does not halt";
  EXPECT_EQ(s->nHalts, 0);

  Forget();
  vnMISSION_LoseAfter(s, 2.0f, "Dropped");
  w.RunFrames(10);
  vnMISSION_Halt(s);
  EXPECT_EQ(s->nHalts, 1);
  EXPECT_EQ(s->nPhaseAtHalt, 3);
  EXPECT_EQ(s->nPhase, kEndPhase);
  w.RunFrames(40);
  EXPECT_TRUE(GotBoth(SGM_VN_MISSCONT_RESULT).empty()) << "the halt dropped the loss";

  vnMISSION_Resume(s);
  vnMISSION_Lose(s, "Now");
  EXPECT_EQ(s->nHalts, 2) << "a loss halts through the row's step";
  EXPECT_EQ(GotBoth(SGM_VN_MISSCONT_RESULT).size(), 1u);

  // A held win goes at once and on every frame after, a halt between.
  Forget();
  vnMISSION_HoldWin(s);
  EXPECT_EQ(GotBoth(SGM_VN_MISSCONT_RESULT).size(), 1u);
  vnMISSION_Halt(s);
  w.RunFrames(3);
  results = GotBoth(SGM_VN_MISSCONT_RESULT);
  ASSERT_EQ(results.size(), 4u);
  for (const auto& r : results) EXPECT_EQ(r.p1, VNMISSCONT_EXIT_WON);
}

// One boat a call: a second call while it flies starts none, nor one after it came in; a file
// that is not there starts none and says so.
TEST_F(FrameVerbs, EachRetrievalCallBringsOneBoatAtMost) {
  Start(kPaced);
  struct Call {
    const char* name;
    int32_t slot;
    uint32_t doneStep;
    bool endBoatFirst;
    VNMISSION_BOAT want;
    int32_t newRunners;
  };
  constexpr uint32_t kOtherDone = 0x10;
  const Call calls[] = {
      {"the first call", kBoat, kBoatIn, false, VNMISSION_BOAT::STARTED, 1},
      {"a second call while the boat flies", kBoat, kBoatIn, false, VNMISSION_BOAT::REFUSED, 0},
      {"a call after the boat came in", kBoat, kBoatIn, true, VNMISSION_BOAT::REFUSED, 0},
      {"a boat without its file", kMissing, kOtherDone, false, VNMISSION_BOAT::FAILED, 0},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    if (c.endBoatFirst) Ended(kBoat);
    const int32_t before = Runners();
    EXPECT_EQ(vnMISSION_CallBoat(s, c.slot, c.doneStep), c.want);
    EXPECT_EQ(Runners(), before + c.newRunners);
  }
  EXPECT_EQ(s->nBoatSteps, 1) << "the boat's end fires its step once";
  EXPECT_TRUE(traces.contains("none.SSE"));
}

// The boat's way out takes off with its own sequence, held as the slot's runner.
TEST_F(FrameVerbs, TheBoatsWayOutStartsItsSlotsSequence) {
  Start(kPaced);
  const int32_t before = Runners();
  vnMISSION_RetrievalOut(s, kBoat);
  EXPECT_NE(vnMISSION_Runner(s, kBoat), nullptr);
  EXPECT_EQ(Runners(), before + 1);
}

// A sequence's runner is held by handle: the end of the sequence leaves it stale, whether the
// controller tells the script or the runner just ends, and the script's end forgets it.
TEST_F(FrameVerbs, ASequenceIsHeldByAHandleThatGoesStaleWhenItEnds) {
  Start(kPaced);
  EXPECT_EQ(vnMISSION_StartSequence(s, kMissing), nullptr);
  EXPECT_TRUE(traces.contains("TEST: sequence \"Export/SSE/test/none.SSE\" did not start"));
  SGE_TASK* landing = vnMISSION_Runner(s, kLanding);
  ASSERT_NE(landing, nullptr) << "the landing plays from the set-up";
  Ended(kLanding);
  EXPECT_EQ(vnMISSION_Runner(s, kLanding), nullptr);
  EXPECT_EQ(s->nAnyEnds, 1);
  ASSERT_NE(vnMISSION_StartSequence(s, kBoat), nullptr);
  const VNSS_HANDLE held = s->aRunners[kBoat];
  RunSeconds(3.0f);
  EXPECT_EQ(vnSS_Resolve(held), nullptr) << "the boat's runner ended on its own";
  EXPECT_EQ(vnMISSION_Runner(s, kBoat), nullptr);
  EXPECT_EQ(vnMISSION_StartSequence(s, -1), nullptr);
  EXPECT_EQ(vnMISSION_StartSequence(s, VNMISSION_SEQUENCES), nullptr);
}

// A dialogue's end frees the talking head after the row's cool-down, at once without one; a
// step that keeps the time leaves the step timer running.
TEST_F(FrameVerbs, ADialoguesEndFreesTheTalkingHeadAfterTheRowsCoolDown) {
  Start(kPaced);
  struct Case {
    float after;  // seconds after the end
    bool talking;
  };
  for (const Case& c : {Case{0.0f, true}, Case{1.5f, true}, Case{2.3f, false}}) {
    SCOPED_TRACE(c.after);
    vnMISSION_Say(s, kSaid);
    EXPECT_TRUE(vnMISSION_Talking(s));
    Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(kSaid), 0);
    if (c.after > 0.0f) RunSeconds(c.after);
    EXPECT_EQ(vnMISSION_Talking(s), c.talking);
    RunSeconds(2.5f);  // the head free again for the next case
  }
  EXPECT_EQ(s->nSaidEnds, 3);
  s->fStepTime = 1.0f;
  vnMISSION_Fire(s, kKept);
  EXPECT_FLOAT_EQ(s->fStepTime, 1.0f);
  vnMISSION_Fire(s, kBoatIn);
  EXPECT_FLOAT_EQ(s->fStepTime, 0.0f);
  EXPECT_EQ(s->nKeptSteps, 1);
}

// A line said while the last one cools down is talking until its own end: the lapse of the old
// cool-down does not free the head under it.
TEST_F(FrameVerbs, ALineSaidDuringTheCoolDownIsNotCutWhenItLapses) {
  Start(kPaced);
  vnMISSION_Say(s, kSaid);
  Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(kSaid), 0);
  RunSeconds(1.0f);
  vnMISSION_Say(s, kSaid);
  RunSeconds(1.5f);
  EXPECT_TRUE(vnMISSION_Talking(s)) << "the new line was cut";
  Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(kSaid), 0);
  RunSeconds(2.3f);
  EXPECT_FALSE(vnMISSION_Talking(s));
}

TEST_F(FrameVerbs, WithoutACoolDownADialoguesEndFreesTheTalkingHeadAtOnce) {
  Start(kQuick);
  vnMISSION_Say(s, kSaid);
  Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(kSaid), 0);
  EXPECT_FALSE(vnMISSION_Talking(s));
  EXPECT_EQ(s->nSaidEnds, 1);
}

// A dialogue that is none of the mission's changes nothing: no act, and the head stays taken.
TEST_F(FrameVerbs, TheEndOfADialogueThatIsNotTheMissionsChangesNothing) {
  Start(kQuick);
  vnMISSION_Say(s, kSaid);
  const uint32_t steps = s->dwSteps;
  Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(kNotOurs), 0);
  Event(SGM_TALKHEAD_FINISHED, 0, 0);
  EXPECT_EQ(s->dwSteps, steps);
  EXPECT_EQ(s->nSaidEnds, 0);
}

// A row of any dialogue takes the end of every dialogue the rows before it do not, the mission's
// or not: its act runs and the cool-down frees the head as after the mission's own.
TEST_F(FrameVerbs, ARowOfAnyDialogueTakesEveryOtherEndAndStartsTheCoolDown) {
  Start(kAnyPaced);
  struct Case {
    const char* name;
    SGE_PARAM ended;
    int32_t said, others;  // counts after the end
  };
  const Case cases[] = {{"the mission's", SGE_PtrParam(kSaid), 1, 0},
                        {"another's", SGE_PtrParam(kNotOurs), 1, 1},
                        {"none", 0, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vnMISSION_Say(s, kSaid);
    Event(SGM_TALKHEAD_FINISHED, c.ended, 0);
    EXPECT_TRUE(s->dwSteps & VNMISSION_STEP_TALK_END);
    EXPECT_EQ(s->nSaidEnds, c.said);
    EXPECT_EQ(s->nOtherEnds, c.others);
    RunSeconds(2.5f);
    EXPECT_FALSE(vnMISSION_Talking(s));
  }
}

// The map's pointer list and the event icons' task that marks go up on, for one test.
struct MarkBoard {
  MarkBoard() {
    SGE_ListInit(&pointers.pointers);
    vnTactMap_SetPointerList(&pointers);
    if (vnEventIcon_Register() == 1) icons = SGE_CreateTask(VNTT_EVENTICON, nullptr, nullptr, 0, 0);
  }
  ~MarkBoard() {
    if (icons) SGE_Send(icons, SGM_TASK_DESTROY, 0, 0);
    vnTactMap_SetPointerList(nullptr);
    vnTactMap_FreePointers(&pointers);
  }
  VNTACTMAP_POINTERS pointers{};
  SGE_TASK* icons = nullptr;
};

// A place's icon and map pointer flash together, dim or stop together; slots that hold none, or
// lie beyond the head, are skipped.
TEST_F(FrameVerbs, AMarksIconAndPointerFlashAndStopTogether) {
  Start(kQuick);
  MarkBoard board;
  ASSERT_NE(board.icons, nullptr);
  const SPW_VECTOR at{5, 5, 0};
  s->anIcons[1] = vnEventIcon_AddIcon(2, nullptr, nullptr, &at, 0);
  s->anPointers[0] = vnTactMap_AddPointer(&at, 0, 17, VNTACTMAP_POINTER_PULSE, 0xFFFF0000u, 0);
  ASSERT_NE(s->anIcons[1], -1);
  ASSERT_NE(s->anPointers[0], -1);
  const auto shown = [&] {
    return std::vector<bool>{
        (vnEventIcon_Find(s->anIcons[1])->dwFlags & VNEVENTICON_SHOWN) != 0,
        (vnTactMap_FindPointer(s->anPointers[0])->dwFlags & VNTACTMAP_POINTER_SHOWN) != 0,
        (vnTactMap_FindPointer(s->anPointers[0])->dwFlags & VNTACTMAP_POINTER_RING_ALLOWED) != 0};
  };
  const std::vector<bool> none{false, false, false}, all{true, true, true};
  EXPECT_EQ(shown(), none);
  struct Case {
    const char* name;
    void (*act)(const VNMISSION_HEAD*, int32_t, int32_t);
    int32_t icon, pointer;
    std::vector<bool> after;
  };
  const Case cases[] = {
      {"empty slots", vnMISSION_FlashMark, 2, 1, none},
      {"slots beyond the head", vnMISSION_FlashMark, VNMISSION_ICONS, -1, none},
      {"flashed", vnMISSION_FlashMark, 1, 0, all},
      {"stopped at empty slots", vnMISSION_StopMark, 0, 2, all},
      {"dimmed: the blip stays", vnMISSION_DimMark, 1, 0, {false, true, false}},
      {"flashed again", vnMISSION_FlashMark, 1, 0, all},
      {"stopped", vnMISSION_StopMark, 1, 0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(s, c.icon, c.pointer);
    EXPECT_EQ(shown(), c.after);
  }
  // The script's end removes its icon and pointer while their owners live.
  EndScript();
  EXPECT_EQ(board.pointers.nNextId, 1);
  EXPECT_EQ(vnTactMap_FindPointer(0), nullptr);
}

// A mark put up over one in its slot takes the old one down; one taken down frees its slot, and
// whatever is still up goes at the script's end.
TEST_F(FrameVerbs, MarksPutUpInTheirSlotsAreTakenDownAtTheEnd) {
  Start(kQuick);
  MarkBoard board;
  ASSERT_NE(board.icons, nullptr);
  const SPW_VECTOR at{5, 5, 0}, there{9, 9, 0};
  const int32_t icon = vnMISSION_PutIcon(s, 1, 2, at, true);
  const int32_t first = vnMISSION_PutPointer(s, 0, at, 17, 0, 0xFFFF0000u, false);
  const int32_t second = vnMISSION_PutPointer(s, 0, there, 17, 0, 0xFFFF0000u, true);
  const int32_t kept = vnMISSION_PutPointer(s, 2, there, 15, 0, 0xFFFF0000u, false);
  EXPECT_EQ(vnMISSION_PutPointer(s, VNMISSION_POINTERS, at, 15, 0, 0, true), -1);
  EXPECT_EQ(vnMISSION_PutIcon(s, -1, 2, at, true), -1);
  ASSERT_NE(vnEventIcon_Find(icon), nullptr);
  EXPECT_EQ(vnTactMap_FindPointer(first), nullptr) << "the slot's old pointer stayed up";
  ASSERT_NE(vnTactMap_FindPointer(second), nullptr);
  EXPECT_TRUE(vnTactMap_FindPointer(second)->dwFlags & VNTACTMAP_POINTER_SHOWN);
  EXPECT_EQ(s->anPointers[0], second);
  vnMISSION_Unmark(s, -1, 0);
  EXPECT_EQ(vnTactMap_FindPointer(second), nullptr);
  EXPECT_EQ(s->anPointers[0], -1);
  EXPECT_NE(vnEventIcon_Find(icon), nullptr) << "no icon slot given";
  ASSERT_NE(vnTactMap_FindPointer(kept), nullptr);
  EndScript();
  EXPECT_EQ(vnEventIcon_Find(icon), nullptr);
  EXPECT_EQ(vnTactMap_FindPointer(kept), nullptr);
}

// A place's mark puts up only what its slots lack, the icon raised over the place; a node's mark
// stands at its centre, and a missing node is named and marks nothing; a moved mark goes. The zone pointer is the
// retrieval zone's pulsing ring, and an icon keeps its picture's origin. The last slots of the
// head go at the end like the first.
TEST_F(FrameVerbs, AMarkPutsUpWhatItsSlotsLackAndTheLastSlotsGoAtTheEnd) {
  Start(kQuick);
  MarkBoard board;
  ASSERT_NE(board.icons, nullptr);
  constexpr VNMISSION_MARK kLook{2, 1.5f, 15, 0x400, 0xFFFF0000u, true};
  const SPW_VECTOR at{5, 5, 1};
  const int32_t kept = vnMISSION_PutIcon(s, 0, 4, at, false);
  vnMISSION_Mark(s, 0, 0, at, kLook);
  EXPECT_EQ(s->anIcons[0], kept) << "a held icon was put up again";
  const VNTACTMAP_POINTER* pointer = vnTactMap_FindPointer(s->anPointers[0]);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->nKind, 15);
  EXPECT_EQ(pointer->dwColour, 0xFFFF0000u);
  EXPECT_TRUE(pointer->dwFlags & VNTACTMAP_POINTER_SHOWN);

  constexpr int32_t kLastIcon = VNMISSION_ICONS - 1, kLastPointer = VNMISSION_POINTERS - 1;
  const BSTAR_Node* ss2 = vnMISSION_MarkNode(s, kLastIcon, -1, "SS2", kLook);
  ASSERT_NE(ss2, nullptr);
  const VNEVENTICON* icon = vnEventIcon_Find(s->anIcons[kLastIcon]);
  ASSERT_NE(icon, nullptr);
  EXPECT_FLOAT_EQ(icon->vPos.z, ss2->vCentre.z + 1.5f);
  EXPECT_FLOAT_EQ(icon->vPos.x, ss2->vCentre.x);
  EXPECT_EQ(s->anPointers[kLastPointer], -1) << "a pointer put up for an unwanted half";
  EXPECT_EQ(vnMISSION_MarkNode(s, 1, 1, "Nowhere", kLook), nullptr);
  EXPECT_TRUE(traces.contains("Nowhere"));
  EXPECT_EQ(s->anIcons[1], -1);
  EXPECT_EQ(s->anPointers[1], -1);
  // A mark moved to a missing node leaves its slots empty; moved to a node, it stands there.
  vnMISSION_MoveMark(s, 0, 0, "Nowhere", kLook);
  EXPECT_EQ(s->anIcons[0], -1);
  EXPECT_EQ(s->anPointers[0], -1);
  ASSERT_NE(vnMISSION_MoveMark(s, 0, 0, "SS1", kLook), nullptr);
  EXPECT_NE(s->anIcons[0], -1);
  EXPECT_NE(s->anPointers[0], -1);

  const int32_t zone = vnMISSION_PutZonePointer(s, kLastPointer, at);
  const VNTACTMAP_POINTER* ring = vnTactMap_FindPointer(zone);
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->dwFlags & VNTACTMAP_POINTER_PULSE);
  EXPECT_TRUE(ring->dwFlags & VNTACTMAP_POINTER_SHOWN);
  EXPECT_EQ(vnMISSION_PutZonePointer(s, VNMISSION_POINTERS, at), -1);

  const float origin[2] = {0.25f, 0.5f};
  const int32_t framed = vnMISSION_PutIcon(s, 2, 0, at, false, origin);
  ASSERT_NE(vnEventIcon_Find(framed), nullptr);
  EXPECT_FLOAT_EQ(vnEventIcon_Find(framed)->afOrigin[0], 0.25f);
  EXPECT_FLOAT_EQ(vnEventIcon_Find(framed)->afOrigin[1], 0.5f);

  const int32_t last = s->anIcons[kLastIcon];
  EndScript();
  EXPECT_EQ(vnEventIcon_Find(last), nullptr);
  EXPECT_EQ(vnEventIcon_Find(kept), nullptr);
  EXPECT_EQ(vnTactMap_FindPointer(zone), nullptr);
  EXPECT_EQ(SGE_ListCount(&board.pointers.pointers), 0);
}

// A unit is found by its id, 0 being none; a message reaches its controller, whose answer comes
// back, and nothing is sent for an id without a unit.
TEST_F(FrameVerbs, AMessageByUnitIdReachesItsControllerAndItsAnswerComesBack) {
  Start(kQuick);
  VNUNIT* soldier = Soldier();
  ASSERT_NE(soldier, nullptr);
  EXPECT_EQ(vnMISSION_Unit(soldier->dwId), soldier);
  EXPECT_EQ(vnMISSION_Unit(0), nullptr);
  constexpr int32_t kAsked = SGM_UNIT_IS_DEAD;
  w.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    return unit == soldier && msg == kAsked ? 7 : -1;
  });
  w.ClearEvents();
  EXPECT_EQ(vnMISSION_ToUnit(soldier->dwId, kAsked, 3, 4), 7);
  EXPECT_EQ(vnMISSION_ToUnit(soldier, kAsked), 7);
  EXPECT_EQ(vnMISSION_ToUnit(0u, kAsked), 0);
  EXPECT_EQ(vnMISSION_ToUnit(soldier->dwId + 1000, kAsked), 0);
  EXPECT_EQ(vnMISSION_ToUnit(nullptr, kAsked), 0);
  w.SetHook(nullptr);
  const std::vector<vnworld::Event> got = w.EventsOf(kAsked);
  ASSERT_EQ(got.size(), 2u) << "a message went to no unit";
  EXPECT_EQ(got[0].unitId, soldier->dwId);
  EXPECT_EQ(got[0].p1, 3);
  EXPECT_EQ(got[0].p2, 4);
}

// A craft lets out the units it is given, or the platoon: while its sequence plays, or at once
// when no sequence of the mission flies it; a slot whose sequence is not playing lets none out.
TEST_F(FrameVerbs, ACraftLetsOutTheUnitsItIsGivenWhileItsSequencePlays) {
  Start(kPaced);
  VNUNIT* soldier = Soldier();
  ASSERT_NE(soldier, nullptr);
  const auto leaving = [&] {
    std::vector<const VNSS_DISEMBARK*> out;
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&script->children))
      if (t->nTypeId == VNTT_SSDROPSHIPLEAVE) out.push_back(SGE_TaskData<VNSS_DISEMBARK>(t));
    return out;
  };
  float doors[16] = {10, 0, 0, 0, 1, 0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0};
  const int32_t ids[] = {static_cast<int32_t>(soldier->dwId)};
  EXPECT_FALSE(vnMISSION_Disembark(s, kBoat, SGE_PtrParam(doors), 0, ids));
  EXPECT_TRUE(leaving().empty());
  ASSERT_NE(vnMISSION_Runner(s, kLanding), nullptr);
  EXPECT_TRUE(vnMISSION_Disembark(s, kLanding, SGE_PtrParam(doors), 0, ids));
  ASSERT_EQ(leaving().size(), 1u);
  EXPECT_EQ(leaving()[0]->nUnits, 1);
  EXPECT_EQ(leaving()[0]->anUnitList[0], ids[0]);
  EXPECT_TRUE(vnMISSION_Disembark(s, VNMISSION_NO_SEQUENCE, SGE_PtrParam(doors), 0));
  EXPECT_EQ(leaving().size(), 2u);
}

// A plume asks the mission's jet task for its jet: the plume's kind and particles, leaving from
// the point upwards unless told, within a tenth of pi, spinning at up to 4 either way. Without a
// set or a jet task nothing is asked; a fire column is a plume of its own.
std::vector<VNJET_REQUEST> g_jets;
TEST_F(FrameVerbs, APlumeAsksTheJetTaskForItsParticlesFromThePoint) {
  Start(kQuick);
  g_jets.clear();
  SPW_SPRITESET* set = reinterpret_cast<SPW_SPRITESET*>(&g_jets);  // only passed on
  constexpr VNMISSION_PLUME kPlume{VNJET_F_LIFE | VNJET_F_WIND, 5.0f, 0.5f, 2.0f, 0.25f, 12,
                                   20.0f, 1.5f, 0.75f, 0.5f};
  EXPECT_EQ(vnMISSION_Plume(kPlume, set, {1, 2, 3}), nullptr) << "no jet task";
  ASSERT_EQ(SGE_RegisterTaskType(VNTT_PARTICLEJET,
                                 [](SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                    SGE_PARAM p2) -> SGE_RESULT {
                                   if (msg == SGM_EFFECT_ADD) {
                                     g_jets.push_back(*SGE_ParamPtr<const VNJET_REQUEST>(p1));
                                     return 1;
                                   }
                                   return msg == SGM_TASK_CREATE
                                              ? 1
                                              : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
                                 },
                                 0, 0, ""),
            1);
  SGE_TASK* jets = SGE_CreateTask(VNTT_PARTICLEJET, nullptr, nullptr, 0, 0);
  ASSERT_NE(jets, nullptr);
  vnMISSCONT_SetParticleJetTask(jets);
  EXPECT_EQ(vnMISSION_Plume(kPlume, nullptr, {1, 2, 3}), nullptr) << "no set";
  EXPECT_NE(vnMISSION_Plume(kPlume, set, {1, 2, 3}), nullptr);
  vnMISSION_Plume(kPlume, set, {1, 2, 3}, {1, 0, 0});
  vnMISSION_FireColumn({4, 5, 6}, set);
  vnMISSCONT_SetParticleJetTask(nullptr);
  SGE_Send(jets, SGM_TASK_DESTROY, 0, 0);
  ASSERT_EQ(g_jets.size(), 3u);
  const VNJET_REQUEST& up = g_jets[0];
  EXPECT_EQ(up.dwFlags, kPlume.dwKind);
  EXPECT_EQ(up.pSet, set);
  EXPECT_FLOAT_EQ(up.vPos.z, 3.0f);
  EXPECT_FLOAT_EQ(up.vDir.z, 1.0f);
  EXPECT_FLOAT_EQ(up.fSpread, 0.1f);
  EXPECT_FLOAT_EQ(up.fSpeed, 5.0f);
  EXPECT_FLOAT_EQ(up.fSizeVar, 0.25f);
  EXPECT_EQ(up.nFrames, 12);
  EXPECT_FLOAT_EQ(up.fRate, 20.0f);
  EXPECT_FLOAT_EQ(up.fWindDrag, 0.75f);
  EXPECT_FLOAT_EQ(up.fSpinMin, -4.0f);
  EXPECT_FLOAT_EQ(up.fSpinMax, 4.0f);
  EXPECT_FLOAT_EQ(up.fGrowth, 0.5f);
  EXPECT_FLOAT_EQ(g_jets[1].vDir.x, 1.0f);
  EXPECT_FLOAT_EQ(g_jets[1].vDir.z, 0.0f);
  EXPECT_TRUE(g_jets[2].dwFlags & VNJET_F_PLAIN) << "a fire column's smoke is drawn plain";
  EXPECT_FLOAT_EQ(g_jets[2].fSpeed, 14.4f);
}

// Pictures load from their textures in order; the first that will not load is named and the
// load stops there, leaving its set null.
TEST_F(FrameVerbs, APictureWhoseTextureIsMissingIsNamedAndStopsTheLoad) {
  Start(kQuick);
  const char* const textures[] = {"hud/textures/none-first.ppm", "hud/textures/none-second.ppm"};
  const uint32_t ids[] = {4001, 4002};
  SPW_SPRITESET* sets[2] = {reinterpret_cast<SPW_SPRITESET*>(&sets), nullptr};
  EXPECT_FALSE(vnMISSION_LoadPictures(s, textures, ids, sets));
  EXPECT_EQ(sets[0], nullptr);
  EXPECT_TRUE(traces.contains("QUICK: no picture \"hud/textures/none-first.ppm\""));
  EXPECT_FALSE(traces.contains("none-second"));
}

// A fixed shot holds the camera still at its point, turned as a unit rotation, for its seconds;
// it reports nothing, even after a flight that did, and the camera stays.
TEST_F(FrameVerbs, AFixedShotHoldsTheCameraStillAndStaysWithoutAReport) {
  Start(kQuick);
  vnMISSION_Flight(7, {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0, 1}, 1.0f);
  vnMISSION_HoldShot({10, 20, 30}, {0, 0, 0, 2}, 7.0f);
  const VNMISSCONT_CAMCONTROL* c = vnMISSCONT_GetCameraControl();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->dwFlags & VNMISSCONT_CAMCTL_STAY);
  EXPECT_FALSE(c->dwFlags & VNMISSCONT_CAMCTL_REPORT) << "the flight's report outlived it";
  EXPECT_FLOAT_EQ(c->fDuration, 7.0f);
  EXPECT_FLOAT_EQ(c->vStart.y, 20.0f);
  EXPECT_FLOAT_EQ(c->vEnd.y, 20.0f);
  EXPECT_FLOAT_EQ(c->qStart.w, 1.0f);
  EXPECT_FLOAT_EQ(c->qEnd.w, 1.0f);
}

// A shake goes to the camera's state task: at a point with its strength, seconds and reach, or
// about the camera with the frame's own; it runs down after its seconds, half as strong at the
// reach. Without a camera nothing is sent.
std::vector<VNCAMERA_SHAKE_REQUEST> g_shakes;
TEST_F(FrameVerbs, AShakeAtAPointReachesTheCameraWithItsStrengthAndReach) {
  Start(kQuick);
  g_shakes.clear();
  vnMISSION_ShakeAt({1, 2, 3}, 2.0f, 5.0f, 1000.0f);
  EXPECT_TRUE(g_shakes.empty());
  ASSERT_EQ(SGE_RegisterTaskType(VNTT_CAMERA_STATE,
                                 [](SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                    SGE_PARAM p2) -> SGE_RESULT {
                                   if (msg == SGM_CAMERA_SHAKE)
                                     g_shakes.push_back(
                                         *SGE_ParamPtr<const VNCAMERA_SHAKE_REQUEST>(p1));
                                   return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
                                 },
                                 0, 0, ""),
            1);
  ctx().pCamera = SGE_CreateTask(VNTT_CAMERA_STATE, nullptr, nullptr, 0, 0);
  vnMISSION_ShakeAt({1, 2, 3}, 2.0f, 5.0f, 1000.0f);
  vnMISSION_Shake(3.0f);
  SGE_Send(ctx().pCamera, SGM_TASK_DESTROY, 0, 0);
  ctx().pCamera = nullptr;
  ASSERT_EQ(g_shakes.size(), 2u);
  const VNCAMERA_SHAKE_REQUEST& at = g_shakes[0];
  EXPECT_EQ(std::vector<float>({at.vCentre.x, at.vCentre.y, at.vCentre.z, at.fMagnitude,
                                at.fDuration, at.fRadius}),
            std::vector<float>({1, 2, 3, 2.0f, 5.0f, 1000.0f}));
  EXPECT_EQ(at.bFade, 1);
  EXPECT_EQ(at.dwEdgePercent, 50u);
  const VNCAMERA_SHAKE_REQUEST& about = g_shakes[1];
  EXPECT_EQ(std::vector<float>({about.fMagnitude, about.fDuration, about.fRadius}),
            std::vector<float>({1.0f, 3.0f, 500.0f}));
}

// Only a soldier of the human player triggers an area; any other unit's event is still consumed.
TEST_F(FrameVerbs, AnAreaEventOfAnotherUnitIsConsumedAndChangesNothing) {
  Start(kQuick);
  VNUNIT* computer = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Computer(), {5, 5, 0});
  computer->dwFlags |= VNUNIT_F_SOLDIER;
  VNUNIT* notSoldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {5, 5, 0});
  notSoldier->dwFlags &= ~VNUNIT_F_SOLDIER;
  for (const VNUNIT* unit : {static_cast<const VNUNIT*>(computer),
                             static_cast<const VNUNIT*>(notSoldier), static_cast<const VNUNIT*>(nullptr)})
    EXPECT_EQ(Area("SS1", unit), 1);
  EXPECT_EQ(s->nAreas, 0);
  EXPECT_EQ(Area("SS2", Soldier()), 1) << "an area the mission does not know";
  EXPECT_EQ(Area("SS1", Soldier()), 1);
  EXPECT_EQ(s->nAreas, 1);
}

// After the result the controller closes the mission (play state 0): gated events do nothing.
TEST_F(FrameVerbs, EventsAfterTheResultWhileThePlayStateIsZeroAreIgnored) {
  Start(kQuick);
  vnMISSION_Say(s, kSaid);
  vnMISSION_Win(s);
  vnMISSCONT_SetPlayState(0);
  EXPECT_EQ(Area("SS1", Soldier()), 1);
  Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(kSaid), 0);
  EXPECT_EQ(s->nAreas, 0);
  EXPECT_EQ(s->nSaidEnds, 0);
  EXPECT_TRUE(vnMISSION_Talking(s));
}

// The script's end takes down what the head holds and passes on to the kernel; the sequences
// stay the mission's, whose end frees each once.
TEST_F(FrameVerbs, TheEndOfAScriptWithNothingLoadedFreesNothing) {
  Start(kQuick);
  WriteSequence("Export/SSE/test/other.SSE");
  VNSS_DEF* other = vnSS_LoadDefinition("Export/SSE/test/other.SSE");
  ASSERT_NE(other, nullptr);
  const int32_t before = SGE_GetTaskCount();
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_GetTaskCount(), before - 1);
  EXPECT_NE(vnSS_Start(other, 0, 0), nullptr) << "a definition the script did not load is kept";
  script = nullptr;
  vnSS_FreeAll();
  EXPECT_FALSE(traces.contains("freed twice"));
}

// A row that asks for the overlay has a full-screen node on layer 4 drawing the HUD's box while
// it runs; its end takes the node and its drawing down and gives the task memory back.
TEST_F(FrameVerbs, TheOverlayLivesAsLongAsTheScript) {
  static const VNMISSION_ROW kOverlaid = {.nTypeId = VNTT_C3M7,
                                          .nStateBytes = sizeof(TestState),
                                          .pszCode = "OVERLAY",
                                          .dwSetup = VNMISSION_SETUP_OVERLAY,
                                          .areas = kAreas};
  SPPD_DRIVERTABLE table{};
  SGE_DATAREF* driver = SGE_CreateDataRef(nullptr, sizeof table);
  ASSERT_NE(driver, nullptr);
  std::memcpy(driver->pData, &table, sizeof table);
  SPW_DISPLAY* display = SPW_CreateDisplay(0, 640, 480, nullptr, nullptr, driver);
  ASSERT_NE(display, nullptr);
  vnMAIN_SetDisplay(display);
  Build({"SS1"});
  SGE_MEMSTATS before{};
  SGE_GetMemBlockStats(&before, SGE_TaskMem);
  ASSERT_NE(StartScript(kOverlaid), nullptr);
  const SPW_DISPLAYNODE* overlay = head->pOverlay;
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->link.dwKey, vnMAIN_GetLayer(4)->dwKey);
  EXPECT_EQ(SGE_ListCount(&overlay->callbacks), 1);
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  script = nullptr;
  SGE_MEMSTATS after{};
  SGE_GetMemBlockStats(&after, SGE_TaskMem);
  EXPECT_EQ(after.dwUsedBytes, before.dwUsedBytes);
  vnMAIN_SetDisplay(nullptr);
  SPW_DestroyDisplay(display);
  SGE_ReleaseDataRef(driver);
}

// Progress lines go to the HUD and the trace with the mission's code: the objective of the phase
// (the line after base + phase), with a count, and a count line.
TEST_F(FrameVerbs, HudLinesShowTheObjectiveOfThePhaseAndWhatIsLeft) {
  Start(kQuick);
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), VNWRITE_LOCALE_CODES[0],
                                     {{701, "Reach the pad"}, {702, "Holes"}, {703, "left"}}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  vnMISSION_SetPhase(s, 0);
  char buffer[64];
  struct Case {
    const char* name;
    void (*show)(VNMISSION_HEAD* h, char* buffer);
    const char* line;
  };
  const Case cases[] = {
      {"objective", [](VNMISSION_HEAD* h, char*) { vnMISSION_Objective(h, 700); }, "Reach the pad"},
      {"objective with a count",
       [](VNMISSION_HEAD* h, char*) { vnMISSION_ObjectiveCount(h, 700, 3, 703); },
       "Reach the pad (3 left)"},
      {"count", [](VNMISSION_HEAD* h, char* b) { vnMISSION_HudCount(h, b, 64, 702, -1, 703); },
       "Holes -1 left"},
      {"locale line", [](VNMISSION_HEAD* h, char*) { vnMISSION_HudLocaleLine(h, 702); }, "Holes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show(s, buffer);
    EXPECT_TRUE(traces.contains(std::string("QUICK: HUD \"") + c.line + "\""));
  }
  EXPECT_STREQ(buffer, "Holes -1 left");
  vnLOCALE_Free();
}

// A landing that does not play left the strike team standing where it was made (the map's
// origin, off the network): it stands at the landing area, as in a mission without a script.
constexpr SPW_VECTOR kMadeAt{100.0f, 100.0f, 0.0f};
class Landing : public FrameVerbs {
 protected:
  void Land(bool written) {
    Build({"SS1", "SS2", "Pad"});
    MakeTeam();
    if (written) WriteSequence(kFiles[kLanding], 2.0f);
    ASSERT_NE(StartScript(kPaced), nullptr);
    s = T(head);
  }
  void MakeTeam() { StrikeTeam(2, kMadeAt); }
  // The soldiers within three units of the node's centre (the landing area's unless named).
  int32_t AtPad(const char* name = "Pad") const {
    const BSTAR_Node* pad = BSTAR_FindNodeByName(w.network(), name);
    int32_t n = 0;
    for (int32_t i = 0; pad && i < 2; ++i) {
      const VNUNIT* unit = Trooper(i);
      const float dx = unit->vPos.x - pad->vCentre.x, dy = unit->vPos.y - pad->vCentre.y;
      n += dx * dx + dy * dy < 9.0f ? 1 : 0;
    }
    return n;
  }
  VNUNIT* Trooper(int32_t i) const { return Fielded(i); }
  // The soldiers standing in a region of the path network.
  int32_t OnNetwork() const {
    int32_t n = 0;
    for (int32_t i = 0; i < 2; ++i) n += BSTAR_FindNodeAtPoint(w.network(), &Trooper(i)->vPos) ? 1 : 0;
    return n;
  }
};

TEST_F(Landing, AScriptWhoseLandingDoesNotPlayStandsTheTeamAtTheLandingArea) {
  Land(false);
  EXPECT_EQ(vnMISSION_Runner(s, kLanding), nullptr);
  EXPECT_EQ(AtPad(), 2);
}

TEST_F(Landing, ALandingThatPlaysLeavesTheTeamToItsShip) {
  Land(true);
  EXPECT_NE(vnMISSION_Runner(s, kLanding), nullptr);
  EXPECT_EQ(AtPad(), 0);
}

// Whatever keeps the opening from landing the team, it stands on the network at the landing area
// (else the first named area) with one trace naming the file or the node; an opening that landed
// it is left alone.
// The script then hears the drop ship's events it missed, in the ship's order, at the place the
// team stands; after an opening that landed it, or once the script landed it itself, none.
enum class Damage { MISSING, HALF, GARBLED, NO_DISEMBARK, LANDED, NO_PAD, NO_LANDING_NODE };
struct DamageCase {
  const char* name;
  Damage damage;
  const char* traced;  // the start of the one trace of the landing; null: none
  const char* standsAt;
};
constexpr char kOpening[] = "TEST: the opening \"Export/SSE/test/land.SSE\" ";
const DamageCase kDamage[] = {
    {"Missing", Damage::MISSING, "did not play; the strike team stands at \"Pad\"", "Pad"},
    {"Half", Damage::HALF, "did not play; the strike team stands at \"Pad\"", "Pad"},
    {"Garbled", Damage::GARBLED, "", "Pad"},
    // The drop ship without its model never lets the troops out: its sequence just ends.
    {"NoDisembark", Damage::NO_DISEMBARK,
     "ended without landing the team; the strike team stands at \"Pad\"", "Pad"},
    {"Landed", Damage::LANDED, nullptr, "SS2"},
    {"NoPadStandsAtTheFirstNamedArea", Damage::NO_PAD,
     "ended without landing the team; the strike team stands at \"SS1\"", "SS1"},
    {"NoLandingNode", Damage::NO_LANDING_NODE,
     "TEST: no landing node \"LZ\"; the strike team stands at \"Pad\"", "Pad"},
};
const std::vector<int32_t> kShipOrder = {SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK,
                                         SGM_SS_DISEMBARK_DONE,
                                         SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED};

class OpeningDamage : public Landing, public ::testing::WithParamInterface<DamageCase> {
 protected:
  // What the damage left of the opening's file.
  void WriteOpening(Damage damage) {
    if (damage == Damage::MISSING) return;
    WriteSequence(kFiles[kLanding], 2.0f, damage == Damage::HALF);
    if (damage != Damage::GARBLED) return;
    std::string text = vntest::readFile(w.content().file(kFiles[kLanding]));
    for (size_t i = 3; i < text.size(); i += 5)
      if (text[i] != '\n') text[i] = '#';
    w.content().write(kFiles[kLanding], text);
  }
};

TEST_P(OpeningDamage, TheTeamStandsOnTheNetworkAndOneTraceNamesTheFileOrNode) {
  const DamageCase& c = GetParam();
  Build(c.damage == Damage::NO_PAD ? std::vector<const char*>{"SS1", "SS2"}
                                   : std::vector<const char*>{"SS1", "SS2", "Pad"});
  MakeTeam();
  WriteOpening(c.damage);
  ForwardSequenceEnds();
  vntest::TraceCapture trace;
  ASSERT_NE(StartScript(kHearing), nullptr);
  if (c.damage == Damage::LANDED)
    for (int32_t i = 0; i < 2; ++i) {
      // As the drop ship's doors let them out.
      const SPW_VECTOR at = BSTAR_FindNodeByName(w.network(), "SS2")->vCentre, north{0, 1, 0};
      vnUNITMAN_SetUnitPositionDirection(vnUNITMAN_GetTask(), Trooper(i), &at, &north);
    }
  if (c.damage == Damage::NO_LANDING_NODE) {
    const BSTAR_Node* lz = vnMISSION_LandingNode(head, "LZ");
    ASSERT_NE(lz, nullptr);
    EXPECT_STREQ(lz->szName, "Pad") << "the landing area stands in for it";
  }
  RunSeconds(3.0f);
  EXPECT_EQ(vnMISSION_Runner(head, kLanding), nullptr) << "the opening has ended";
  EXPECT_EQ(OnNetwork(), 2);
  EXPECT_EQ(AtPad(c.standsAt), 2);
  const TestState* t = T(head);
  const std::vector<int32_t> heard(t->anShip, t->anShip + t->nShip);
  const bool teamLanded = c.damage == Damage::LANDED || c.damage == Damage::NO_LANDING_NODE;
  EXPECT_EQ(heard, teamLanded ? std::vector<int32_t>{} : kShipOrder);
  if (!heard.empty()) {
    const SPW_VECTOR area = BSTAR_FindNodeByName(w.network(), c.standsAt)->vCentre;
    EXPECT_NEAR(t->vDoor.x, area.x, 0.01f);
    EXPECT_NEAR(t->vLanded.x, area.x, 0.01f);
    EXPECT_NEAR(t->vLanded.y, area.y, 0.01f);
  }
  std::vector<std::string> landings;
  for (const std::string& line : trace.lines())
    if (line.find("the strike team stands") != std::string::npos) landings.push_back(line);
  if (!c.traced) {
    EXPECT_TRUE(landings.empty()) << ::testing::PrintToString(landings);
    return;
  }
  ASSERT_EQ(landings.size(), 1u) << ::testing::PrintToString(landings);
  const std::string expected = c.traced[0] == 'T' ? c.traced : kOpening + std::string(c.traced);
  EXPECT_EQ(landings[0].rfind(expected, 0), 0u) << landings[0];
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, OpeningDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// An event the script heard already (a script that lands itself says so at its start) is not
// raised again, and the trace names those that are.
TEST_F(Landing, ALostOpeningRaisesOnlyTheShipsEventsTheScriptHasNotHeard) {
  Build({"SS1", "SS2", "Pad"});
  MakeTeam();
  ForwardSequenceEnds();
  vntest::TraceCapture trace;
  ASSERT_NE(StartScript(kLandsItself), nullptr);
  RunSeconds(0.5f);
  const TestState* t = T(head);
  EXPECT_EQ(std::vector<int32_t>(t->anShip, t->anShip + t->nShip),
            (std::vector<int32_t>{SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED,
                                  SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK, SGM_SS_DISEMBARK_DONE}));
  EXPECT_TRUE(trace.contains("TEST: the opening \"Export/SSE/test/land.SSE\" did not land the team; "
                             "the script hears its drop ship's doors, troops out now"))
      << ::testing::PrintToString(trace.lines());
}

}  // namespace frametest
