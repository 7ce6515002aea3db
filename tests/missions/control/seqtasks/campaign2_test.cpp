// The second campaign's sequence tasks of missions one, three and five in a running sequence.
#include <cstddef>
#include <string>

#include "creatures/bugai.h"
#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "terran/infantry.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "tests/support/support.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/unitman/unitman.h"

namespace {

using vnseqtest::Comp;
using vnseqtest::CreateTask;
using vnseqtest::Send;

// Runs second-campaign sequence tasks inside sequences that the fixture writes, with the script
// task's reports and answers linking two sequences together. The bridge test starts an init
// sequence whose task reports the bridge task and the bug, and it feeds both back as the script's
// answers. It then starts a fall sequence and follows the bridge object's flags, the path node B1
// and the bridge's handle through scene frames. The volunteer test binds a created unit through
// the start parameter and checks the unit's animation and Dravik's hand-back at the sequence's
// end.
class SecondCampaignTask : public vnseqtest::SeqTaskTest {
 protected:
  // The object whose position the bridge answers with.
  static SPW_DOBJECT* BridgeObject(SGE_TASK* bridge) {
    auto* pos = reinterpret_cast<char*>(SGE_Send(bridge, SGM_SS_TASK_POSITION, 0, 0));
    // No answer gives no object, and the caller's assertion stops the test there.
    if (!pos) return nullptr;
    // The bridge answers with a pointer to its position, which sits inside the object's transform.
    // Subtracting the offset of vPos in SPW_TRANSFORM and of t in SPW_DOBJECT walks back to the
    // object's start, which holds only if the answer points into an SPW_DOBJECT.
    return reinterpret_cast<SPW_DOBJECT*>(pos - offsetof(SPW_DOBJECT, t) - offsetof(SPW_TRANSFORM, vPos));
  }
};

TEST_F(SecondCampaignTask, TheBridgeHidesCollapsesClosesItsPathAndEnds) {
  VNUNIT* colonel = Soldier();
  VNSS_DEF* init = Sequence("Init", {Comp("BridgePoint", {{0, {CreateTask("SSC2M5INIT", "I")}}}, {40, 40, 0}),
                                     Comp("ColKorvald"), Comp("PlasmaBug01")});
  ASSERT_NE(vnSS_Start(init, colonel->dwId, SGE_PtrParam(script)), nullptr);
  auto made = Reports(SGM_SS_REPORT_1);
  ASSERT_EQ(made.size(), 1u);
  SGE_TASK* bridge = SGE_ParamPtr<SGE_TASK>(made[0].p1);
  SPW_DOBJECT* object = BridgeObject(bridge);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->fFlags & SPW_DOBJ_HIDDEN) << "the bridge starts hidden";
  auto bugs = Reports(SGM_SS_REPORT_2);
  ASSERT_EQ(bugs.size(), 1u);
  const VNUNIT* bug = SGE_ParamPtr<VNUNIT>(bugs[0].p1);
  const VNSS_TASKHANDLE handle = vnSSTask_Handle(bridge);

  // These answers are what the fall sequence's task gets when it asks the script for the bridge
  // (report 3) and for the bug's id (report 4).
  Answer(SGM_SS_REPORT_3, SGE_PtrParam(bridge));
  Answer(SGM_SS_REPORT_4, bug->dwId);
  // At 480 ticks a frame, the first CollapseBridge (tick 240) falls in frame 1 and the second
  // (tick 4000) in frame 9, inside the third RunScene below.
  VNSS_DEF* fall = Sequence("Fall", {Comp("PlasmaBug01", {{0, {CreateTask("SSC2M5SS2", "S")}},
                                                          {240, {Send("S", "CollapseBridge")}},
                                                          {4000, {Send("S", "CollapseBridge")}}})});
  ASSERT_NE(vnSS_Start(fall, 0, SGE_PtrParam(script)), nullptr);
  EXPECT_EQ(vnSS_FindComponent(fall, "PlasmaBug01")->pUnit, bug);
  const BSTAR_Node* b1 = BSTAR_FindNodeByName(world.network(), "B1");
  ASSERT_NE(b1, nullptr);
  // RunScene rather than RunFrames, so the bridge's fall animation advances and reaches its end.
  RunScene(1);
  EXPECT_FALSE(object->fFlags & SPW_DOBJ_HIDDEN) << "shown as it falls";
  EXPECT_EQ(Reports(SGM_SS_REPORT_5).size(), 1u);
  EXPECT_FALSE(b1->dwFlags & BSTAR_NODE_USERMARK) << "the path closes at the end of the fall";
  // The handle was taken while the bridge ran; it still resolves here and is expected to resolve
  // to null once the fall is over.
  EXPECT_NE(vnSSTask_Resolve(handle), nullptr);
  RunScene(6);
  EXPECT_TRUE(b1->dwFlags & BSTAR_NODE_USERMARK);
  EXPECT_EQ(vnSSTask_Resolve(handle), nullptr) << "the bridge ends with its fall";
  vntest::TraceCapture trace;
  RunScene(6);
  EXPECT_TRUE(trace.contains("has no bridge to collapse")) << "a second fall finds no bridge";
  EXPECT_EQ(Reports(SGM_SS_REPORT_5).size(), 1u);
  EXPECT_EQ(UnitGot(bug, SGM_BUG_RELEASE).size(), 1u) << "the bug goes back to its own mind";
}

TEST_F(SecondCampaignTask, CharacterStatesGoToTheBoundCharacter) {
  VNUNIT* dravik = Soldier();
  VNUNIT* volunteer = world.Create(VN_UNIT_TYPE_TERRAN_ZR_C2M5_VOLUNTEER, world.Human(), {5, 5, 0});
  ASSERT_NE(volunteer, nullptr);
  // Dravik is bound through the first start parameter and the volunteer through the second;
  // GiveDogTags arrives at tick 240, inside the first scene frame.
  VNSS_DEF* def = Sequence("Dogtags", {Comp("Dravik", {{0, {CreateTask("SSC2M5SS6B", "T")}}}),
                                       Comp("CondemendTrooper", {{240, {Send("T", "SetVolunteerMode", "GiveDogTags")}}})});
  ASSERT_NE(vnSS_Start(def, dravik->dwId, volunteer->dwId), nullptr);
  EXPECT_EQ(vnSS_FindComponent(def, "CondemendTrooper")->pUnit, volunteer);
  auto* model = SGE_Ask<SPW_DOBJECT>(volunteer->pController, SGM_UNIT_GET_OBJECT, 0, 0);
  ASSERT_NE(model, nullptr);
  RunScene(1);
  EXPECT_EQ(model->pNodes[0].nPrimary, SPW_LookupAnimationByName(model, "giveDogTags"));
  // Eleven more frames take the sequence past its 4800 ticks, so the hand-back and unbinding
  // checked below have happened.
  RunScene(11);
  EXPECT_EQ(UnitGot(dravik, SGM_INFANTRY_END_POSE).size(), 1u) << "Dravik is handed back at the end";
  EXPECT_FALSE(vnSS_FindComponent(def, "CondemendTrooper")->dwFlags & VNSS_COMP_UNIT);
}

}  // namespace
