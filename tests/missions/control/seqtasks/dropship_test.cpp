// The drop ship that comes down, opens its door and waits for its troops.
#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "tools/models/sequencecast.h"

namespace {

// Runs the third campaign's drop-ship arrival task directly under the script task, with a ship
// model written in SetUp that carries the five animations the task uses. The test follows the ship
// from 200 above the ground to landing. It then checks the disembark report after the door, the
// wait for SGM_SS_DISEMBARK_DONE and the ship's removal at the end.
class DropShip : public vnseqtest::SeqTaskTest {
 protected:
  void SetUp() override {
    vnseqtest::SeqTaskTest::SetUp();
    ASSERT_TRUE(vnWRITE_POW(world.content().file("Export/Pows/DS10.pow"),
                            vnMODELS_Actor("DS10", 240, {"fly", "gearDown", "doorOpen", "doorClose", "gearup"})));
  }
};

TEST_F(DropShip, AnArrivalLandsOpensAndWaitsForItsTroops) {
  VNSS_DROPSHIP_RECORD record{VNSS_DROPSHIP_DISEMBARK | VNSS_DROPSHIP_DESTROY_SHIP, "Ship1", {100, 100, 0}, 0.0f};
  // The record is passed by address and stays in scope for the whole test.
  SGE_TASK* arrival = SGE_CreateTask(VNTT_SSC3M4_DROPSHIPIN, script, nullptr, SGE_PtrParam(&record), 0);
  ASSERT_NE(arrival, nullptr);
  clock.Set(0.5f);  // the ship restarts the frame timing; the test's clock steps on from here
  SPW_DOBJECT* ship = SPW_FindObjectByName(world.scene(), "Ship1");
  ASSERT_NE(ship, nullptr);
  EXPECT_FLOAT_EQ(ship->t.vPos.z, 200.0f) << "it starts 200 above the ground";
  RunScene(16);
  EXPECT_GT(ship->t.vPos.z, 0.0f) << "23 units a second";
  RunScene(6);
  EXPECT_FLOAT_EQ(ship->t.vPos.z, 0.0f) << "landed";
  RunScene(6);
  auto ramps = Reports(SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK);
  ASSERT_EQ(ramps.size(), 1u) << "the door's end reports the ramps";
  // The report's second parameter names the arrival task, which is where the disembark-done
  // message is later sent.
  EXPECT_EQ(ramps[0].p2, SGE_PtrParam(arrival));
  RunScene(20);
  // Twenty frames with no SGM_SS_DROPSHIP_DONE show that the end waits on the troops' message.
  EXPECT_TRUE(Reports(SGM_SS_DROPSHIP_DONE).empty()) << "it waits for its troops";
  SGE_Send(arrival, SGM_SS_DISEMBARK_DONE, 0, 0);
  RunScene(2);
  auto done = Reports(SGM_SS_DROPSHIP_DONE);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].p1, SGE_PtrParam(arrival));
  EXPECT_EQ(SPW_FindObjectByName(world.scene(), "Ship1"), nullptr) << "the ship goes with it";
}

}  // namespace
