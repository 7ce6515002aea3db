// The combat engineer class over the real unit manager: its tools, laying mines, repairs by order
// and by script, the tool's node and the discharge of its death.
#include "terran/engineer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/dobject/dobject.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/orders.h"
#include "tests/terran/footclass_fixture.h"
#include "world/unitman/orders.h"

namespace {

// Each test gets a fresh combat engineer in the fixture's world, along with its task data, its
// soldier record and the two items it carries, so the checks read the same live state that the
// engineer's handlers change.
class EngineerTest : public footclass::FootClassTest {
 protected:
  void SetUp() override {
    FootClassTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so this check keeps the
    // engineer from being made in a half-built world.
    if (HasFatalFailure()) return;
    engineer = Make(VN_UNIT_TYPE_TERRAN_COMBATENG);
    ASSERT_NE(engineer, nullptr);
    // The soldier record lies inside the engineer's task data, so s and self always describe the
    // same unit.
    self = SGE_TaskData<VNENGINEER>(engineer->pController);
    s = &self->foot.soldier;
    // Both items must be present because the mine and repair tests switch between them.
    mine = vnTERUNIT_FindItem(engineer, VN_UNIT_TYPE_WEAPON_MINE, 1);
    tool = vnTERUNIT_FindItem(engineer, VN_UNIT_TYPE_WEAPON_ENGSHOCK, 1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(tool, nullptr);
  }
  // A frame here is just one update message sent straight to the controller; the fixture's clock
  // is not touched.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Send(engineer, SGM_UNIT_UPDATE);
  }
  // Counts the voice events recorded for this engineer whose first parameter equals bits exactly,
  // so a voice sent with other bits as well is not counted.
  int32_t Voices(SGE_PARAM bits) const {
    int32_t n = 0;
    for (const vnworld::Event& e : EventsTo(engineer, SGM_TERUNIT_VOICE_EVENT)) n += e.p1 == bits;
    return n;
  }
  // Reads whatever model the soldier record holds at the time, so after a suit takes over it reads
  // the suit's model.
  SPW_COLOUR Colour() const { return s->model->colourA; }

  VNUNIT* engineer = nullptr;
  VNENGINEER* self = nullptr;
  VNTERUNIT* s = nullptr;
  VNUNIT* mine = nullptr;
  VNUNIT* tool = nullptr;
};

// No revolver is among the engineer's items, and no discharge exists before death.
TEST_F(EngineerTest, CreationLoadsTheModelAndTheWreckAndCarriesAMineAndTheShockTool) {
  ASSERT_NE(s->model, nullptr);
  EXPECT_NE(s->deathModel, SPW_NO_OBJECT_TYPE);
  EXPECT_NE(self->foot.shadow, nullptr);
  EXPECT_EQ(vnTERUNIT_FindItem(engineer, VN_UNIT_TYPE_WEAPON_REVOLVER, 1), nullptr);
  EXPECT_EQ(self->discharge, nullptr);
}

// Without a point the mine only comes into the hand; with one the engineer goes to lay it there.
TEST_F(EngineerTest, AMineWithoutAPointIsOnlyTakenInHand) {
  // The tool is put in hand first, so the switch to the mine can be seen.
  Send(engineer, SGM_UNIT_TAKE_WEAPON, static_cast<SGE_PARAM>(tool->dwId));
  ASSERT_EQ(vnTERUNIT_CurrentItem(engineer), tool);
  // A zero parameter means no point: the mine is only taken in hand, with no order and no voice.
  Send(engineer, SGM_ENGINEER_LAY_MINE, 0);
  EXPECT_EQ(vnTERUNIT_CurrentItem(engineer), mine);
  EXPECT_EQ(vnORDER_FindById(engineer, VNTERUNIT_ORDER_FIRE_POINT), nullptr);
  EXPECT_EQ(Voices(256), 0);
  const SPW_VECTOR at{20.0f, 14.0f, 0.0f};
  // The point goes by pointer; the fire-point order keeps its x and y and a value word of 1.0, and
  // exactly one voice with bits 256 follows.
  Send(engineer, SGM_ENGINEER_LAY_MINE, SGE_PtrParam(&at));
  const VNORDER* order = vnORDER_Current(engineer);
  ASSERT_EQ(vnTERUNIT_OrderKind(order), VNTERUNIT_ORDER_FIRE_POINT);
  EXPECT_EQ(vnTERUNIT_OrderPoint(order).x, at.x);
  EXPECT_EQ(vnTERUNIT_OrderPoint(order).y, at.y);
  EXPECT_EQ(vnTERUNIT_OrderFloat(order, VNTERUNIT_ORDER_WORD_VALUE), 1.0f);
  EXPECT_EQ(Voices(256), 1);
}

TEST_F(EngineerTest, WithoutAMineLayingOneChangesNothing) {
  Send(engineer, SGM_UNIT_TAKE_WEAPON, static_cast<SGE_PARAM>(tool->dwId));
  // With the mine gone, the lay request leaves the tool in hand and queues no order.
  w.Destroy(mine);
  const SPW_VECTOR at{20.0f, 14.0f, 0.0f};
  Send(engineer, SGM_ENGINEER_LAY_MINE, SGE_PtrParam(&at));
  EXPECT_EQ(vnTERUNIT_CurrentItem(engineer), tool);
  EXPECT_EQ(vnORDER_FindById(engineer, VNTERUNIT_ORDER_FIRE_POINT), nullptr);
}

// A repair order goes to the first unit given; more units join the list of one under way.
TEST_F(EngineerTest, ARepairOrderGoesToTheFirstUnitAndLaterOnesJoinTheList) {
  // Both units come from the Armoured row with 50 armour, and are set down to 20 so there is
  // something to repair.
  VNUNIT* first = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {14.0f, 10.0f, 0.0f});
  VNUNIT* second = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {16.0f, 10.0f, 0.0f});
  const int32_t firstId = static_cast<int32_t>(first->dwId), secondId = static_cast<int32_t>(second->dwId);
  // Their armour as hits left it.
  for (VNUNIT* unit : {first, second}) vnUNIT_SetAttrFloat(unit, VN_ATTR_ARMOUR, 20.0f);
  // The first parameter is the count of ids and the second points at them.
  Send(engineer, SGM_ENGINEER_REPAIR, 1, SGE_PtrParam(&firstId));
  const VNORDER* order = vnORDER_Current(engineer);
  ASSERT_EQ(vnTERUNIT_OrderKind(order), VNTERUNIT_ORDER_REPAIR);
  EXPECT_EQ(order->anWord[VNTERUNIT_ORDER_WORD_TARGET], firstId);
  Send(engineer, SGM_ENGINEER_REPAIR, 1, SGE_PtrParam(&secondId));
  // Removing the repair orders finds just one, so the second unit joined the patient list instead
  // of getting an order of its own, and the first unit stays first.
  EXPECT_EQ(vnTERUNIT_RemoveOrders(engineer, VNTERUNIT_ORDER_REPAIR), 1) << "one repair order";
  EXPECT_TRUE(vnTERUNIT_IsPatient(s, secondId));
  EXPECT_EQ(vnTERUNIT_FirstPatient(s), firstId);
}

// A script sets the engineer repairing where it stands, once; its end drops the order.
TEST_F(EngineerTest, AScriptedRepairStartsOnceAndItsEndDropsIt) {
  const SPW_VECTOR at{10.0f, 20.0f, 0.0f};
  // The same scripted repair is sent twice; treating still ends at 1 and the order is started
  // once.
  for (int32_t i = 0; i < 2; ++i) Send(engineer, SGM_ENGINEER_SCRIPTED, SGE_PtrParam(&at), VNENGINEER_SCRIPTED_REPAIR);
  EXPECT_EQ(s->treating, 1);
  EXPECT_EQ(s->lowerState, VN_TERUNIT_LOWER_REPAIR);
  EXPECT_EQ(s->upperState, VN_TERUNIT_UPPER_REPAIR);
  const VNORDER* order = vnORDER_Current(engineer);
  ASSERT_EQ(vnTERUNIT_OrderKind(order), VNTERUNIT_ORDER_REPAIR);
  EXPECT_EQ(order->anWord[VNTERUNIT_ORDER_WORD_STARTED], 1);
  // Three updates give the spark shower time to show while the repair runs.
  Frames(3);
  EXPECT_NE(self->sparks.active, 0) << "sparks while repairing";
  // The end message drops the repair order and clears treating, but sparks already flying keep
  // falling.
  Send(engineer, SGM_ENGINEER_SCRIPTED, 0, VNENGINEER_SCRIPTED_END);
  EXPECT_EQ(s->treating, 0);
  EXPECT_EQ(vnORDER_FindById(engineer, VNTERUNIT_ORDER_REPAIR), nullptr);
  // Forty updates let the last sparks land, after which both the shower and its running flag are
  // off.
  Frames(40);
  EXPECT_EQ(self->sparks.active, 0) << "the last sparks fall and the shower ends";
  EXPECT_EQ(self->sparksRunning, 0);
}

TEST_F(EngineerTest, TheToolPointIsTheNodeGWhileAlive) {
  SPW_VECTOR at{};
  SPW_MATRIX node{};
  float scale = 1.0f;
  // The answer 1 means the model has a node named g; its translation row gives the expected point.
  ASSERT_EQ(SPW_GetNamedNodeTransform(s->model, "g", &node, &scale), 1);
  EXPECT_EQ(Send(engineer, SGM_ENGINEER_TOOL_POINT, SGE_PtrParam(&at)), 1);
  // Only x and z are compared with the node's translation.
  EXPECT_EQ(at.x, node.m[3][0]);
  EXPECT_EQ(at.z, node.m[3][2]);
  // A null out-pointer answers 0, and so does a dead engineer.
  EXPECT_EQ(Send(engineer, SGM_ENGINEER_TOOL_POINT, 0), 0);
  Hit(engineer, -500.0f);
  EXPECT_EQ(Send(engineer, SGM_ENGINEER_TOOL_POINT, SGE_PtrParam(&at)), 0);
}

// Death starts one discharge: a jet of sparks and the model lit; a second start adds nothing;
// 570 and 611 each end it and give the model its colour back.
TEST_F(EngineerTest, TheDischargeDoesNotStackAndBothEndsRestoreTheColour) {
  // The colour is saved before death so that each end of the discharge can be checked for giving
  // it back.
  const SPW_COLOUR before = Colour();
  Hit(engineer, -500.0f);
  ASSERT_EQ(s->lowerState, VN_TERUNIT_LOWER_DEATH);
  ASSERT_EQ(jetRequests.size(), 1u);
  // Death asks the jet task for one jet with these flags, one unit above the engineer, lasting 16
  // frames; the hook hands back the fixture's jet, which becomes the discharge.
  EXPECT_EQ(jetRequests[0].dwFlags, 738u);
  EXPECT_EQ(jetRequests[0].vPos.z, engineer->vPos.z + 1.0f);
  EXPECT_EQ(jetRequests[0].nFrames, 16);
  EXPECT_EQ(self->discharge, &jet);
  EXPECT_EQ(Colour().r, VNENGINEER_DISCHARGE_COLOUR);
  EXPECT_EQ(Colour().a, VNENGINEER_DISCHARGE_ALPHA);
  // A direct second start while the jet shows sends no new request.
  vnTERUNIT_EngineerDischarge(self);
  EXPECT_EQ(jetRequests.size(), 1u) << "a second discharge while one shows";
  int32_t round = 0;
  // On the first round the discharge from death is ended; on the second round it is restarted
  // first, so removedJets grows to 1 and then to 2.
  for (const int32_t end : {SGM_ENGINEER_DISCHARGE_OFF, SGM_TERUNIT_RESUPPLY}) {
    if (round++) vnTERUNIT_EngineerDischarge(self);
    Send(engineer, end);
    EXPECT_EQ(removedJets.size(), static_cast<size_t>(round)) << end;
    EXPECT_EQ(self->discharge, nullptr) << end;
    EXPECT_EQ(Colour().r, before.r) << end;
    EXPECT_EQ(Colour().g, before.g) << end;
    EXPECT_EQ(Colour().b, before.b) << end;
    // Sending the same end again with no discharge removes no further jet.
    Send(engineer, end);
    EXPECT_EQ(removedJets.size(), static_cast<size_t>(round)) << end << ": no jet, nothing to end";
  }
  // The voice with bits 16 is heard only once over the whole test, however many discharges start.
  EXPECT_EQ(Voices(16), 1) << "the dying line";
}

// An attached suit (flag bit 31) with a model shows in the engineer's place and the engineer's
// own model hides; one without a model leaves the engineer as it is.
TEST_F(EngineerTest, AnAttachedSuitWithAModelShowsInTheEngineersPlace) {
  // A second engineer wears the model-less suit, so the fixture's engineer stays unchanged for the
  // case with a model.
  VNUNIT* bare = Make(VN_UNIT_TYPE_TERRAN_COMBATENG, {20.0f, 10.0f, 0.0f});
  for (const bool models : {false, true}) {
    // The hook reads this flag when the suit's task is created, so it must be set before the
    // attach.
    suitsHaveModels = models;
    VNUNIT* wearer = models ? engineer : bare;
    Send(wearer, SGM_INFANTRY_ATTACH, VN_UNIT_TYPE_SUIT_COMMAND_0);
    const VNUNIT* suit = SGE_ListFirstRecord<VNUNIT>(&wearer->aChildren[VNUNIT_CHILD_LIST1]);
    ASSERT_NE(suit, nullptr) << models;
    SPW_DOBJECT* own = vnUNIT_FirstObject(wearer);
    // The object the controller reports as shown is compared with both the wearer's own object and
    // the suit's first object.
    auto* shown = SGE_Ask<SPW_DOBJECT>(wearer->pController, SGM_UNIT_GET_OBJECT, 0, 0);
    ASSERT_NE(shown, nullptr) << models;
    if (!models) {
      EXPECT_EQ(shown, own);
      EXPECT_EQ(own->fFlags & SPW_DOBJ_HIDDEN, 0u);
      continue;
    }
    EXPECT_EQ(shown, vnUNIT_FirstObject(suit));
    EXPECT_NE(own->fFlags & SPW_DOBJ_HIDDEN, 0u);
    EXPECT_EQ(shown->fFlags & SPW_DOBJ_HIDDEN, 0u);
    // The soldier record now points at the suit's object, so the record follows whichever model is
    // shown.
    EXPECT_EQ(s->model, shown) << "the soldier record follows the model that shows";
  }
}

}  // namespace
