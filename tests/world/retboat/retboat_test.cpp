// The retrieval boat manager in the headless world: evacuations that wait 15 seconds and use the
// allowance, captures that go at once, and the sequences they start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "missions/control/sequences/sequences.h"
#include "platform/clock.h"
#include "tools/writers/sse_writer.h"
#include "tests/world/support/testworld.h"
#include "world/mission/missiondef.h"
#include "world/retboat/retboat.h"
#include "world/unittype/unittype.h"

namespace {

// Creature positions get kHeight added when the capture hook below reports it for the soldier as
// capturer.
constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kCreature = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kHeight = 7;

// Read by the kernel through the clock override; only Advance moves it.
uint32_t g_now;
uint32_t FakeClock() { return g_now; }

// Installed before the world starts the kernel, whose clock then starts from it.
struct FakeTime {
  // g_now is set before the override is installed, so the first reading is 1000, not a stale value
  // from an earlier test.
  FakeTime() {
    g_now = 1000;
    PLAT_SetClockOverride(FakeClock);
  }
  ~FakeTime() { PLAT_SetClockOverride(nullptr); }
};

class RetBoats : public ::testing::Test {
 protected:
  void SetUp() override {
    // The soldier row carries VNUNIT_F_SOLDIER and the creature row VNUNIT_F_IMMUNE2. In these
    // tests the soldier gets an evacuation boat and the creature a capture boat.
    world.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER),
                      vnworld::Row(kCreature, VNUNIT_F_IMMUNE2)});
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    world.RegisterRecorder(VNTT_BUG_WARRIOR);
    ASSERT_TRUE(world.Start());
    // Found in any letter case.
    std::string evac, capture;
    // MedEvac runs 9600 ticks and Capture 4800. The file names differ in letter case from the
    // names the manager and the loader ask for.
    ASSERT_TRUE(vnWRITE_SseText(Boat("MedEvac", 9600), &evac));
    ASSERT_TRUE(vnWRITE_SseText(Boat("Capture", 4800), &capture));
    world.content().write("export/sse/med_evac.sse", evac);
    world.content().write("export/sse/SPECIMEN_CAPTURE.sse", capture);
    // The sequence task types and their manager must exist before the retrieval boat manager can
    // start runners.
    ASSERT_EQ(vnSS_RegisterTaskTypes(), 1);
    ASSERT_EQ(vnSS_CreateManager(nullptr), 1);
    soldier = world.Create(kSoldier, world.Human(), {10, 20, 1});
    creature = world.Create(kCreature, world.Computer(), {30, 40, 2});
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(creature, nullptr);
    // Returning -1 stands for no answer. A capturer of 0 makes the creature refused. A capturer id
    // with no unit behind it, such as 9999, gets no height, so the boat lifts from the ground.
    world.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> int32_t {
      if (unit == creature && msg == SGM_UNIT_GET_CAPTURER) return capturer;
      if (unit == soldier && msg == SGM_UNIT_GET_CAPTURE_HEIGHT) return kHeight;
      return -1;
    });
    ASSERT_EQ(vnRETBOAT_Register(), 1);
  }
  // The manager is destroyed before the mission-control pointers are cleared and the sequences
  // freed, so no pending timer or runner outlives them.
  void TearDown() override {
    if (boats) SGE_Send(boats, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetRetBoatManager(nullptr);
    vnMISSCONT_SetMissionDef(nullptr);
    vnSS_FreeAll();
  }
  // The manager as the mission starts it, with that allowance.
  void StartManager(int32_t allowance) {
    // Until this runs there is no mission definition, and the allowance reads 0.
    def.nRetBoats = allowance;
    vnMISSCONT_SetMissionDef(&def);
    boats = SGE_CreateTask(VNTT_RETBOAT_MANAGER, nullptr, nullptr, 0, 0);
    ASSERT_NE(boats, nullptr);
    vnMISSCONT_SetRetBoatManager(boats);
  }
  // The clock has to be updated before timers are checked, and timers before messages are
  // dispatched. Otherwise a timer due at the new time would not fire, or its message would stay
  // queued.
  void Advance(uint32_t ms) {
    g_now += ms;
    SGE_UpdateClock();
    SGE_UpdateTimers();
    SGE_DispatchMessages();
  }
  std::vector<VNRETBOAT_ENTRY*> Entries() {
    std::vector<VNRETBOAT_ENTRY*> out;
    SGE_DLLNODE* head = &SGE_TaskData<VNRETBOAT_MANAGER>(boats)->entries;
    for (VNRETBOAT_ENTRY* r : SGE_ListRecords<VNRETBOAT_ENTRY>(head))
      out.push_back(r);
    return out;
  }
  // Counts live sequence runners under the sequence manager, or 0 when there is none.
  int32_t Runners() { return vnSS_GetManager() ? SGE_ListCount(&vnSS_GetManager()->children) : 0; }
  // The entry's runner while its sequence plays, else null.
  static VNSS_RUNNER* Runner(const VNRETBOAT_ENTRY* entry) {
    // Resolving the stored handle gives null once the runner has ended, so a dangling runner is
    // never read.
    return SGE_TaskData<VNSS_RUNNER>(vnSS_Resolve(entry->runner));
  }
  // A boat that flies down onto the point the runner is offset to.
  static VNWRITE_SSE Boat(const char* name, int32_t ticks) {
    VNWRITE_SSE_COMPONENT boat;
    boat.name = "Boat";
    // The boat starts 5000 above the runner's offset and reaches it at the last tick, so the
    // offset is the landing point.
    boat.positions = {{0, {}, {}, {0, 0, 5000}}, {ticks, {}, {}, {0, 0, 0}}};
    return {name, ticks, {boat}};
  }

  // Declared before world, so the override is in place for the world and is removed only after the
  // world is torn down.
  FakeTime time;
  vnworld::TestWorld world;
  VNMISSION_DEF def{};
  SGE_TASK* boats = nullptr;
  VNUNIT* soldier = nullptr;
  VNUNIT* creature = nullptr;
  int32_t capturer = 0;
};

void ExpectPoint(const SPW_VECTOR& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(RetBoats, TheAllowanceComesFromTheMissionAndRisesByThree) {
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 0);
  EXPECT_EQ(vnRETBOAT_AddBoat(soldier->dwId), 0);
  StartManager(2);
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 2);
  // Adds three to the allowance taken from the mission: 2 becomes 5.
  EXPECT_EQ(SGE_Send(boats, SGM_RETBOAT_MANAGER_ADD_THREE, 0, 0), 1);
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 5);
}

TEST_F(RetBoats, ASecondRequestForTheSameUnitIsRefused) {
  StartManager(3);
  EXPECT_EQ(vnRETBOAT_AddBoat(soldier->dwId), 1);
  EXPECT_EQ(vnRETBOAT_AddBoat(soldier->dwId), 0);
  // The refused repeat takes nothing: 3 minus the one accepted boat leaves 2.
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 2);
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(RetBoats, NoBoatComesWithoutAllowanceOrForAnUnknownUnit) {
  StartManager(0);
  EXPECT_EQ(vnRETBOAT_AddBoat(soldier->dwId), 0);
  // An id with no unit is refused like a request with no allowance, and neither one leaves an
  // entry.
  EXPECT_EQ(vnRETBOAT_AddBoat(9999), 0);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 0);
}

TEST_F(RetBoats, TheEvacuationBoatComesAfterFifteenSeconds) {
  StartManager(1);
  ASSERT_EQ(vnRETBOAT_AddBoat(soldier->dwId), 1);
  VNRETBOAT_ENTRY* entry = Entries().front();
  EXPECT_NE(entry->pTimer, nullptr);
  // An evacuation spends its allowance when requested, before the boat arrives.
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 0);
  // One millisecond short of the delay, nothing has started; the final millisecond starts the
  // runner and clears the timer.
  Advance(VNRETBOAT_EVAC_DELAY_MS - 1);
  EXPECT_EQ(Runner(entry), nullptr);
  Advance(1);
  ASSERT_NE(Runner(entry), nullptr);
  EXPECT_EQ(entry->pTimer, nullptr);
  EXPECT_STREQ(Runner(entry)->pDef->Name, "MedEvac");
  // The runner carries the soldier's id and is offset to the soldier's position (10, 20, 1).
  EXPECT_EQ(Runner(entry)->anUser[0], static_cast<int32_t>(soldier->dwId));
  ExpectPoint(Runner(entry)->vOffset, 10, 20, 1);
  // After a further full delay only the one runner is counted, so the timer does not start a
  // second boat.
  Advance(VNRETBOAT_EVAC_DELAY_MS);
  EXPECT_EQ(Runners(), 1);
}

TEST_F(RetBoats, AUnitGoneWithinTheFifteenSecondsGetsNoBoatAndUsesOneUp) {
  StartManager(1);
  ASSERT_EQ(vnRETBOAT_AddBoat(soldier->dwId), 1);
  VNRETBOAT_ENTRY* entry = Entries().front();
  world.Destroy(soldier);
  // The timer still fires and is cleared, but finds no unit, so the spent allowance is not
  // returned.
  Advance(VNRETBOAT_EVAC_DELAY_MS);
  EXPECT_EQ(Runner(entry), nullptr);
  EXPECT_EQ(entry->pTimer, nullptr);
  EXPECT_EQ(Runners(), 0);
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 0);
}

// A capture has no timer and no allowance cost: with 0 boats left it starts at once. The offset is
// the creature's z of 2 plus the capturer's height of 7, giving 9.
TEST_F(RetBoats, ACapturedCreatureLeavesAtOnceEvenWithNoBoatsLeft) {
  StartManager(0);
  capturer = static_cast<int32_t>(soldier->dwId);
  ASSERT_EQ(vnRETBOAT_AddBoat(creature->dwId), 1);
  VNRETBOAT_ENTRY* entry = Entries().front();
  EXPECT_EQ(entry->pTimer, nullptr);
  ASSERT_NE(Runner(entry), nullptr);
  EXPECT_STREQ(Runner(entry)->pDef->Name, "Capture");
  EXPECT_EQ(Runner(entry)->anUser[0], static_cast<int32_t>(creature->dwId));
  EXPECT_EQ(Runner(entry)->anUser[1], kHeight);
  ExpectPoint(Runner(entry)->vOffset, 30, 40, 2 + kHeight);
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 0);
}

TEST_F(RetBoats, ACreatureWithoutCapturerIsRefusedAndAnUnknownCapturerLiftsFromTheGround) {
  StartManager(1);
  capturer = 0;
  // Capturer 0 is refused outright. The unknown capturer 9999 is accepted with height 0, offset
  // (30, 40, 2), and the allowance of 1 stays whole.
  EXPECT_EQ(vnRETBOAT_AddBoat(creature->dwId), 0);
  EXPECT_TRUE(Entries().empty());
  capturer = 9999;
  ASSERT_EQ(vnRETBOAT_AddBoat(creature->dwId), 1);
  EXPECT_EQ(Runner(Entries().front())->anUser[1], 0);
  ExpectPoint(Runner(Entries().front())->vOffset, 30, 40, 2);
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 1);
}

TEST_F(RetBoats, DestroyingTheManagerStopsAWaitingBoat) {
  StartManager(1);
  ASSERT_EQ(vnRETBOAT_AddBoat(soldier->dwId), 1);
  // The manager is destroyed while the evacuation timer is pending; when the delay passes, no
  // runner appears.
  SGE_Send(boats, SGM_TASK_DESTROY, 0, 0);
  boats = nullptr;
  vnMISSCONT_SetRetBoatManager(nullptr);
  Advance(VNRETBOAT_EVAC_DELAY_MS);
  EXPECT_EQ(Runners(), 0);
}

TEST_F(RetBoats, AMissingSequenceFileStartsNothingAfterATrace) {
  vntest::TraceCapture trace;
  EXPECT_EQ(vnSS_LoadDefinition("Export/SSE/None.SSE"), nullptr);
  EXPECT_TRUE(trace.contains("no sequence file Export/SSE/None.SSE"));
  // Starting from a null definition yields null, so a missing file starts nothing.
  EXPECT_EQ(vnSS_Start(nullptr, 1, 0), nullptr);
  VNSS_DEF* def = vnSS_LoadDefinition(VNRETBOAT_EVAC_SEQUENCE);
  ASSERT_NE(def, nullptr);
  EXPECT_STREQ(def->Name, "MedEvac");
  EXPECT_EQ(def->nTicks, 9600);
  // 9600 ticks over 2 seconds is 4800 ticks a second.
  EXPECT_FLOAT_EQ(def->fSeconds, 2.0f);
}

// The boat's runner ends on its own; the manager's entry must not read it after that, even
// when a new runner takes its memory.
TEST_F(RetBoats, TheEntryLosesItsRunnerWhenTheRunnerEndsAndItsMemoryIsReused) {
  StartManager(0);
  capturer = static_cast<int32_t>(soldier->dwId);
  ASSERT_EQ(vnRETBOAT_AddBoat(creature->dwId), 1);
  VNRETBOAT_ENTRY* entry = Entries().front();
  SGE_TASK* first = vnSS_Resolve(entry->runner);
  ASSERT_NE(first, nullptr);
  SGE_Send(first, SGM_TASK_DESTROY, 0, 0);
  EXPECT_EQ(vnSS_Resolve(entry->runner), nullptr);
  SGE_TASK* next = vnSS_Start(vnSS_LoadDefinition(VNRETBOAT_EVAC_SEQUENCE), 1, 2);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(vnSS_Resolve(entry->runner), nullptr) << (next == first ? "same memory" : "new memory");
  EXPECT_EQ(vnSS_Resolve(vnSS_Handle(next)), next);
  EXPECT_EQ(vnSS_Resolve(VNSS_HANDLE{}), nullptr);
}

}  // namespace
