// The trooper puppet in a running sequence.
#include <string>

#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "terran/infantry.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

using vnseqtest::Comp;
using vnseqtest::CreateTask;
using vnseqtest::Send;

// Drives the C2M3Terran task, which creates or binds soldiers on components by message, and counts
// the human player's units. Play puts the task's creation, under the name T, first in the command
// list so every command can reach it. It writes a sequence with the puppet component P and a
// second component S, and starts it with the main trooper as the first parameter; def keeps the
// last definition for the checks.
class TrooperPuppet : public vnseqtest::SeqTaskTest {
 protected:
  // The puppet and the commands, all at tick 0, on component "P"; "S" is a second component.
  SGE_TASK* Play(const std::string& name, std::vector<VNWRITE_SSE_COMMAND> commands, VNUNIT* main) {
    commands.insert(commands.begin(), CreateTask("C2M3Terran", "T"));
    def = Sequence(name, {Comp("P", {{0, commands}}), Comp("S")});
    return vnSS_Start(def, SGE_PtrParam(main), 0);
  }
  static int32_t Soldiers() { return SGE_ListCount(&vnUNITMAN_GetHumanPlayer()->units); }
  VNSS_DEF* def = nullptr;
};

TEST_F(TrooperPuppet, NeverMakesATwentyFirstSoldierAndFreesNoSlot) {
  std::vector<VNWRITE_SSE_COMMAND> commands;
  // Nineteen soldiers on S and one on P make twenty. After the one on P is destroyed, both later
  // creates, with the type name in either case, are expected to make nothing.
  for (int32_t i = 0; i < 19; i++) commands.push_back(Send("T", "CreateAndBindNewTerran", "VN_UNIT_TYPE_TERRAN_ZR_0 S"));
  commands.push_back(Send("T", "CreateAndBindNewTerran", "VN_UNIT_TYPE_TERRAN_ZR_0 P"));
  commands.push_back(Send("T", "DestroyNewTerran"));  // the one on "P"
  commands.push_back(Send("T", "CreateAndBindNewTerran", "VN_UNIT_TYPE_TERRAN_ZR_0 S"));
  commands.push_back(Send("T", "CreateAndBindNewTerran", "vn_unit_type_terran_zr_0 S"));
  const int32_t before = Soldiers();
  ASSERT_NE(Play("Twenty", commands, nullptr), nullptr);
  EXPECT_EQ(Soldiers() - before, 19) << "twenty made, one destroyed, none after";
  EXPECT_EQ(vnSS_FindComponent(def, "P")->pUnit, nullptr);
  world.RunFrames(12);
  EXPECT_EQ(Runners(), 0);
  // Once the runner has gone, the count is back where it started, so every soldier the sequence
  // made was removed.
  EXPECT_EQ(Soldiers(), before) << "the sequence's soldiers go at its end";
}

TEST_F(TrooperPuppet, TheMainTrooperIsHandedBackWhole) {
  VNUNIT* main = Soldier({3, 4, 0});
  ASSERT_TRUE(main->dwFlags & VNUNIT_F_OBSERVABLE);
  ASSERT_NE(Play("Main", {Send("T", "BindTerran", "S")}, main), nullptr);
  // The observable flag is cleared while the sequence holds the trooper. It is set again at the
  // end along with one SGM_INFANTRY_END_POSE.
  EXPECT_FALSE(main->dwFlags & VNUNIT_F_OBSERVABLE) << "the script's trooper is the sequence's";
  EXPECT_EQ(vnSS_FindComponent(def, "S")->pUnit, main);
  world.RunFrames(12);
  ASSERT_EQ(Runners(), 0);
  EXPECT_TRUE(main->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_EQ(UnitGot(main, SGM_INFANTRY_END_POSE).size(), 1u);
}

TEST_F(TrooperPuppet, HideSwitchesTheUnitBackAndForth) {
  struct Case {
    const char* word;
    bool hidden;
  } cases[] = {{"on", true}, {"off", false}, {"TRUE", true}, {"yes", false}};
  std::vector<VNWRITE_SSE_CMDKEY> keys = {{0, {CreateTask("C2M3Terran", "T"), Send("T", "BindTerran", "S")}}};
  for (const Case& c : cases)
    keys.push_back({480 * int32_t(keys.size()) - 240, {Send("T", "HideTerran", std::string(c.word) + " S")}});
  def = Sequence("Hide", {Comp("P", keys), Comp("S")}, 4800);
  VNUNIT* main = Soldier();
  ASSERT_NE(vnSS_Start(def, SGE_PtrParam(main), 0), nullptr);
  for (const Case& c : cases) {
    world.RunFrames(1);
    // The table expects "on" and "TRUE" to hide the unit, "off" to show it, and "yes" to leave it
    // shown.
    EXPECT_EQ((main->dwFlags & VNUNIT_F_NEVER_SIGHTED) != 0, c.hidden) << c.word;
  }
}

}  // namespace
