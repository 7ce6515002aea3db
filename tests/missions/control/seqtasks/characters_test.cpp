// The story characters: their animations by state name and what follows an animation's end.
#include <string>
#include <vector>

#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "tests/support/support.h"
#include "tools/models/sequencecast.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Drives the story characters' controllers with SGM_SS_CHARACTER_STATE and reads back which
// animation the first node of their model plays, both at once and after 25 scene frames. The table
// covers state names in any case, unknown names, states that wait on the current loop, and
// animations that hand over to another at their end. The last test overwrites the colonel's model
// with one that lacks activeloop.
class Character : public vnseqtest::SeqTaskTest {
 protected:
  // Maps the primary animation of the first node back to a name by looking up each candidate, and
  // the first match in list order wins. "(none)" means none of these animations plays, and "(no
  // model)" covers a missing model or node array.
  static std::string Playing(const VNUNIT* unit) {
    auto* model = SGE_Ask<SPW_DOBJECT>(unit->pController, SGM_UNIT_GET_OBJECT, 0, 0);
    if (!model || !model->pNodes) return "(no model)";
    const int32_t anim = model->pNodes[0].nPrimary;
    for (const char* name : {"inactiveloop", "activeloop", "die", "H1_bodyhitF", "H1_bodyhitB",
                             "H1_knockedoverB", "H1_knockedoverF", "run", "giveDogTags",
                             "stationary", "lookUp"})
      if (SPW_LookupAnimationByName(model, name) == anim) return name;
    return "(none)";
  }
};

TEST_F(Character, StatesStartTheirAnimationsAndEndsLeadOn) {
  struct Case {
    int32_t type;
    std::vector<const char*> states;  // sent one after another
    const char* now;                  // playing right after
    const char* later;                // playing after more than a cycle
  } cases[] = {
      {VN_UNIT_TYPE_TERRAN_ZR_COL_KORVALD, {}, "inactiveloop", "inactiveloop"},
      {VN_UNIT_TYPE_TERRAN_ZR_COL_KORVALD, {"ACTIVELOOP"}, "activeloop", "activeloop"},
      {VN_UNIT_TYPE_TERRAN_ZR_COL_KORVALD, {"Die"}, "inactiveloop", "inactiveloop"},
      {VN_UNIT_TYPE_TERRAN_ZR_COL_KORVALD, {"activeloop", "Die"}, "activeloop", "die"},
      {VN_UNIT_TYPE_TERRAN_ZR_SGT_DUNWELL, {}, "H1_bodyhitF", "H1_bodyhitF"},
      {VN_UNIT_TYPE_TERRAN_ZR_SGT_DUNWELL, {"H1_knockedoverB"}, "H1_bodyhitF", "H1_bodyhitF"},
      {VN_UNIT_TYPE_TERRAN_ZR_SGT_DUNWELL, {"H1_bodyhitB"}, "H1_bodyhitB", "H1_knockedoverF"},
      {VN_UNIT_TYPE_TERRAN_ZR_C2M5_VOLUNTEER, {}, "stationary", "stationary"},
      {VN_UNIT_TYPE_TERRAN_ZR_C2M5_VOLUNTEER, {"GiveDogTags"}, "giveDogTags", "stationary"},
      {VN_UNIT_TYPE_TERRAN_ZR_C2M5_VOLUNTEER, {"Run"}, "run", "run"},
      {VN_UNIT_TYPE_TERRAN_ZR_C2M5_VOLUNTEER, {"Salute"}, "stationary", "stationary"},
  };
  // As the table reads, "Die" from inactiveloop is ignored, but after activeloop it plays die
  // later. Dunwell's H1_bodyhitB leads on to H1_knockedoverF while H1_knockedoverB is ignored,
  // GiveDogTags returns to stationary, and an unknown Salute changes nothing.
  for (const Case& c : cases) {
    // The label is the type number and the last state sent, enough to tell the cases apart in a
    // failure.
    const std::string name = std::to_string(c.type) + ":" + (c.states.empty() ? "" : c.states.back());
    VNUNIT* unit = world.Create(c.type, world.Human(), {20, 20, 0});
    ASSERT_NE(unit, nullptr) << name;
    ASSERT_NE(unit->pController, nullptr) << name;
    for (const char* state : c.states)
      SGE_Send(unit->pController, SGM_SS_CHARACTER_STATE, SGE_PtrParam(state), 0);
    EXPECT_EQ(Playing(unit), c.now) << name;
    RunScene(25);
    EXPECT_EQ(Playing(unit), c.later) << name;
    // Each case's unit is destroyed, so the next case starts with a unit of its own.
    world.Destroy(unit);
  }
}

TEST_F(Character, AModelWithoutAnAnimationLeavesItOut) {
  vnMODEL model = vnMODELS_Actor("Col_korvald", 230, {"inactiveloop", "die"});
  // Overwrites the cast's colonel model before the unit is created, so creation finds only two
  // animations.
  ASSERT_TRUE(vnWRITE_POW(world.content().file("Export/Pows/Col_korvald.pow"), model));
  vntest::TraceCapture trace;
  VNUNIT* unit = world.Create(VN_UNIT_TYPE_TERRAN_ZR_COL_KORVALD, world.Human(), {20, 20, 0});
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(trace.contains("has no animation [activeloop]"));
  SGE_Send(unit->pController, SGM_SS_CHARACTER_STATE, SGE_PtrParam("activeloop"), 0);
  SGE_Send(unit->pController, SGM_SS_CHARACTER_STATE, SGE_PtrParam("Die"), 0);
  RunScene(25);
  // With activeloop missing, the Die that follows is expected to leave inactiveloop playing as
  // well.
  EXPECT_EQ(Playing(unit), "inactiveloop");
}

}  // namespace
