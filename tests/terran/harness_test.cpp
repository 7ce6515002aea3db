// The combat harness does nothing of its own; the revolver prop hangs in its holder's hand.
#include "terran/harness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "terran/infantry.h"
#include "tests/world/support/testworld.h"
#include "tools/models/soldiers.h"
#include "tools/writers/pow_writer.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Path of the holder's model, relative to the world's content root. SetUp writes a soldier model
// there and MakeHolder loads it, so both must use this one string.
constexpr char kHolderModel[] = "Export/Pows/holder.pow";

// Before each test, writes the revolver and holder models into the world's content directory. It
// then starts the world, points mission control at the world's scene, and registers the combat
// harness and the revolver prop class. Each step must succeed, or the test stops before any unit
// is made.
class RevolverPropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root = w.content().path();
    std::filesystem::create_directories(root + "/Export/Pows");
    // The model files are written before SPW_ResetObjectTypes and w.Start, so they already exist
    // when a unit creates its object from them.
    ASSERT_TRUE(vnWRITE_POWNamed(root + "/" + VNREVOLVERPROP_MODEL, vnMODELS_Gun("revolver")));
    ASSERT_TRUE(vnWRITE_POWNamed(root + "/" + kHolderModel, vnMODELS_Soldier("holder", {"idle"}, 160)));
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    // The mission world names only the test world's scene; its mission task and last field are
    // null.
    const VNMISSION_WORLD world{nullptr, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
    // Both registrations must answer 1. These tests create the harness unit and the revolver prop
    // task only after both have succeeded.
    ASSERT_EQ(vnTERUNIT_RegisterCombatHarness(), 1);
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNREVOLVERPROP_CLASSROW), 1);
  }
  void TearDown() override {
    // Tear-down runs in reverse of SetUp: the world stops first, then the object types are freed
    // and released.
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // A holder with its model in hand.
  VNUNIT* MakeHolder(SPW_VECTOR at) {
    // The holder is an ordinary soldier type owned by the human player. Its model is attached
    // below at the same position, with the identity rotation and scale 1.
    VNUNIT* holder = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at);
    const SPW_TRANSFORM t{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
    // If the model cannot be created, null is returned so the caller's ASSERT stops the test. A
    // null holder from Create passes through unchanged.
    if (holder && !vnUNIT_CreateObject(holder, kHolderModel, 1.0f, &t)) return nullptr;
    return holder;
  }
  // A prop made the way a caller makes one: its unit (a carried item here), then the prop's task.
  SGE_TASK* MakeProp(VNUNIT* holder, SPW_VECTOR at) {
    // The prop's unit is a combat-harness item whose parent is the holder; with a null holder the
    // prop stands free. The unit is kept in propUnit so a test can check its objects after the
    // prop task is destroyed.
    propUnit = w.Create(VN_UNIT_TYPE_TECH_COMBAT_HARNESS, w.Human(), at, nullptr, holder);
    if (!propUnit) return nullptr;
    // Only the type and position are set; value initialisation leaves every other field zero.
    VNUNIT_CREATE create{};
    create.nType = propUnit->nType;
    create.vPos = at;
    // The unit goes in as the first parameter and the create record as the second. The record
    // lives on this stack frame, so it is valid only during this call.
    return SGE_CreateTask(VNTT_REVOLVER_PROP, nullptr, nullptr, SGE_PtrParam(propUnit),
                          SGE_PtrParam(&create));
  }

  vnworld::TestWorld w;
  VNUNIT* propUnit = nullptr;
};

TEST_F(RevolverPropTest, AHeldPropHangsItsH1AtTheHoldersP) {
  VNUNIT* holder = MakeHolder({20.0f, 22.0f, 0.0f});
  ASSERT_NE(holder, nullptr);
  SGE_TASK* prop = MakeProp(holder, {20.0f, 22.0f, 0.0f});
  ASSERT_NE(prop, nullptr);
  // The prop answers SGM_UNIT_GET_OBJECT with its model, and that must be the very object stored
  // in its task data.
  SPW_DOBJECT* model = SGE_Ask<SPW_DOBJECT>(prop, SGM_UNIT_GET_OBJECT, 0, 0);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(SGE_TaskData<VNREVOLVERPROP>(prop)->model, model);
  EXPECT_TRUE(model->fFlags & SPW_DOBJ_ATTACHED);
  // The prop counts as held when its model's parent is the holder's first object, the model
  // MakeHolder attached.
  EXPECT_EQ(model->pParent, vnUNIT_FirstObject(holder));
  SGE_Send(prop, SGM_TASK_DESTROY, 0, 0);
  // Once the prop task is destroyed, its unit has no object left.
  EXPECT_EQ(vnUNIT_FirstObject(propUnit), nullptr) << "its object goes with the prop";
}

TEST_F(RevolverPropTest, APropWithoutAHolderStandsUnattachedAboveItsCreationPoint) {
  SGE_TASK* prop = MakeProp(nullptr, {15.0f, 18.0f, 2.0f});
  ASSERT_NE(prop, nullptr);
  SPW_DOBJECT* model = SGE_Ask<SPW_DOBJECT>(prop, SGM_UNIT_GET_OBJECT, 0, 0);
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->fFlags & SPW_DOBJ_ATTACHED);
  EXPECT_EQ(model->pParent, nullptr);
  EXPECT_FLOAT_EQ(model->t.vPos.x, 15.0f);
  // Only x and z are checked. From a creation height of 2, the model's z must be 2 plus
  // VNREVOLVERPROP_RAISE.
  EXPECT_FLOAT_EQ(model->t.vPos.z, 2.0f + VNREVOLVERPROP_RAISE);
  // Unturned, not collapsed: the rotation is the identity.
  EXPECT_FLOAT_EQ(model->t.qRot.w, 1.0f);
  // The squared length of the vector part is checked as one value, so any nonzero axis component
  // fails a single expectation.
  EXPECT_FLOAT_EQ(model->t.qRot.x * model->t.qRot.x + model->t.qRot.y * model->t.qRot.y +
                      model->t.qRot.z * model->t.qRot.z,
                  0.0f);
  SGE_Send(prop, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(RevolverPropTest, APropHasNoLampEvenWhenAskedToSwitchOne) {
  SGE_TASK* prop = MakeProp(nullptr, {15.0f, 18.0f, 0.0f});
  ASSERT_NE(prop, nullptr);
  // Even with both parameters set to 1, the helmet-lights message gets 0 from a prop.
  EXPECT_EQ(SGE_Send(prop, SGM_INFANTRY_HELMET_LIGHTS, 1, 1), 0);
  SGE_Send(prop, SGM_TASK_DESTROY, 0, 0);
}

// The harness's task behaves as a plain task for every message, creation and destruction too.
TEST(CombatHarness, EveryMessageGetsTheDefaultHandlersAnswer) {
  // This world is separate from the fixture: no model files are written and no prop class is
  // registered, only the harness.
  vnworld::TestWorld w;
  ASSERT_TRUE(w.Start());
  ASSERT_EQ(vnTERUNIT_RegisterCombatHarness(), 1);
  VNUNIT* item = w.Create(VN_UNIT_TYPE_TECH_COMBAT_HARNESS, w.Human(), {10.0f, 10.0f, 0.0f});
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->pController, nullptr);
  // A bare harness task, made with no unit and no parameters, gives the reference answer for each
  // message.
  SGE_TASK* plain = SGE_CreateTask(VNTT_TECH_COMBAT_HARNESS, nullptr, nullptr, 0, 0);
  ASSERT_NE(plain, nullptr);
  for (int32_t msg : {SGM_UNIT_UPDATE, SGM_UNIT_GET_OBJECT, SGM_UNIT_DAMAGED, SGM_TASK_DRAW})
    EXPECT_EQ(SGE_Send(item->pController, msg, 0, 0), SGE_Send(plain, msg, 0, 0)) << msg;
  SGE_Send(plain, SGM_TASK_DESTROY, 0, 0);
  w.Destroy(item);
  // After Destroy the unit's type reads VN_UNIT_TYPE_FREE.
  EXPECT_EQ(item->nType, VN_UNIT_TYPE_FREE);
}

}  // namespace
