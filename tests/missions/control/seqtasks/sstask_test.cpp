// The shared frame of the sequence tasks: the sub-messages many members share, the end of a
// sequence, handles of members that end, and bad input.
#include <string>

#include "creatures/bugai.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "terran/infantry.h"
#include "terran/terunit.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "tests/support/support.h"
#include "world/unitman/unitmsg.h"

namespace {

using vnseqtest::Comp;
using vnseqtest::CreateTask;
using vnseqtest::Send;

// Tests the frame that the sequence tasks share. It covers sub-messages such as SetUnitMode,
// GoHere and SetBugMode reaching the bound unit, the guarded trooper mode, unbinding at a
// sequence's end, a missing component, an over-long argument and sends through the handle of an
// ended member. Tables restart the manager between cases so that one case's runner does not act in
// the next. Frames last 0.1 s, and at 4800 ticks a second each is 480 ticks.
class SequenceTask : public vnseqtest::SeqTaskTest {};

// Five actors as "SSC1M5SS4" takes them: three engineers, two civilians.
struct Cast {
  // The engineer ids come first, so a pointer to a Cast also points at the engineer array.
  int32_t engineers[3];
  int32_t civilians[2];
};

TEST_F(SequenceTask, SharedSubMessagesReachTheBoundUnit) {
  const int32_t lower = vnTERUNIT_StateIndexA("salute");
  const int32_t upper = vnTERUNIT_StateIndexB("idle");
  ASSERT_GE(lower, 0);
  ASSERT_GE(upper, 0);
  const SPW_VECTOR here{12.0f, 14.0f, 0.0f};
  struct Case {
    const char* type;
    const char* component;
    const char* message;
    const char* argument;
    int32_t sent;  // to the component's unit; 0: none
    SGE_PARAM p1, p2;
  } cases[] = {
      {"SSC1M5SS4", "Eng01", "SetUnitMode", "salute idle", SGM_INFANTRY_SET_POSE, lower, upper},
      {"SSC1M5SS4", "Eng01", "SetUnitMode", "salute", 0, 0, 0},
      {"SSC1M5SS4", "Eng01", "SetUnitMode", "salute nosuchstate", 0, 0, 0},
      {"SSC1M6SS4", "Troop01", "GoHere", "", SGM_UNIT_GOTO_POINT, -1, 0},
      {"SSC1M2SS1", "war01", "SetBugMode", "attacking normal", SGM_BUG_SET_MODE_HELD,
       vnBug_ModeFromName("attacking"), vnBug_ModeFromName("normal")},
      {"SSC1M2SS1", "war01", "SetBugMode", "attacking flying", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.type) + c.message + c.argument;
    VNUNIT* engineers[3] = {Soldier(), Soldier(), Soldier()};
    // Only the engineers are filled in; the civilians stay 0.
    Cast cast{{int32_t(engineers[0]->dwId), int32_t(engineers[1]->dwId), int32_t(engineers[2]->dwId)}, {}};
    VNSS_DEF* def = Sequence(std::to_string(&c - cases),
                             {Comp(c.component, {{0, {CreateTask(c.type, "T")}}, {2400, {Send("T", c.message, c.argument)}}}, here)});
    ASSERT_NE(def, nullptr);
    SGE_PARAM start1 = SGE_PtrParam(&cast);
    // SSC1M6SS4 takes the unit itself rather than a cast of ids.
    if (std::string(c.type) == "SSC1M6SS4") start1 = SGE_PtrParam(engineers[0]);
    SGE_TASK* runner = vnSS_Start(def, start1, 0);
    ASSERT_NE(runner, nullptr) << name;
    VNSS_COMPONENT* comp = vnSS_FindComponent(def, c.component);
    ASSERT_TRUE(comp->dwFlags & VNSS_COMP_UNIT) << name;
    const VNUNIT* actor = comp->pUnit;
    world.ClearEvents();
    world.RunFrames(6);
    if (!c.sent) {
      for (int32_t msg : {SGM_INFANTRY_SET_POSE, SGM_UNIT_GOTO_POINT, SGM_BUG_SET_MODE_HELD})
        EXPECT_TRUE(UnitGot(actor, msg).empty()) << name;
    } else {
      auto got = UnitGot(actor, c.sent);
      ASSERT_EQ(got.size(), 1u) << name;
      // A p1 of -1 in the table means the expected p1 is the address of the component's vPos, and
      // then p2 is not compared.
      EXPECT_EQ(got[0].p1, c.p1 == -1 ? SGE_PtrParam(&comp->vPos) : c.p1) << name;
      if (c.p1 != -1) {
        EXPECT_EQ(got[0].p2, c.p2) << name;
      }
    }
    // Restarting the manager drops this case's runner before the next case starts.
    vnSS_DestroyManager();
    ASSERT_EQ(vnSS_CreateManager(controller), 1);
  }
}

TEST_F(SequenceTask, TheGuardedTrooperModeNeedsAComponentThatDrivesItsUnit) {
  const int32_t lower = vnTERUNIT_StateIndexA("salute");
  const int32_t upper = vnTERUNIT_StateIndexB("idle");
  struct Case {
    const char* what;
    uint32_t flags;  // the component's
    bool guarded;
    bool sent;
  } cases[] = {{"bound, guarded", VNSS_COMP_UNIT, true, true},
               {"released, guarded", 0, true, false},
               {"released, unguarded", 0, false, true}};
  for (const Case& c : cases) {
    VNUNIT* soldier = Soldier();
    VNSS_COMPONENT comp{};
    comp.dwFlags = c.flags;
    comp.pUnit = soldier;
    world.ClearEvents();
    // In guarded mode the pose is sent only when the component carries VNSS_COMP_UNIT; unguarded,
    // it goes to pUnit whatever the flags are.
    vnSS_SetTerranMode(&comp, "salute idle", c.guarded);
    const auto got = UnitGot(soldier, SGM_INFANTRY_SET_POSE);
    ASSERT_EQ(got.size(), c.sent ? 1u : 0u) << c.what;
    if (c.sent) {
      EXPECT_EQ(got[0].p1, lower) << c.what;
      EXPECT_EQ(got[0].p2, upper) << c.what;
    }
  }
  // A null component is passed both guarded and unguarded; the test only needs both calls to
  // return.
  vnSS_SetTerranMode(nullptr, "salute idle", true);
  vnSS_SetTerranMode(nullptr, "salute idle", false);
}

TEST_F(SequenceTask, TheEndUnbindsTheComponentsBeforeTheRunnerGoes) {
  VNUNIT* units[5] = {Soldier(), Soldier(), Soldier(), Soldier(), Soldier()};
  Cast cast{{int32_t(units[0]->dwId), int32_t(units[1]->dwId), int32_t(units[2]->dwId)},
            {int32_t(units[3]->dwId), int32_t(units[4]->dwId)}};
  const char* names[] = {"Eng01", "Eng02", "Eng03", "Civilian01", "Civilian02"};
  std::vector<VNWRITE_SSE_COMPONENT> comps;
  for (const char* n : names) comps.push_back(Comp(n));
  comps[0].commands = {{0, {CreateTask("SSC1M5SS4", "T")}}};
  VNSS_DEF* def = Sequence("Unbind", comps);
  // Here the engineers and the civilians go as two separate id arrays in the two start parameters.
  ASSERT_NE(vnSS_Start(def, SGE_PtrParam(cast.engineers), SGE_PtrParam(cast.civilians)), nullptr);
  for (const char* n : names) EXPECT_TRUE(vnSS_FindComponent(def, n)->dwFlags & VNSS_COMP_UNIT) << n;
  // Nine frames (4320 ticks) stop short of the 4800-tick end, and three more pass it.
  world.RunFrames(9);
  ASSERT_EQ(Runners(), 1);
  world.ClearEvents();
  world.RunFrames(3);
  ASSERT_EQ(Runners(), 0);
  for (const char* n : names) EXPECT_FALSE(vnSS_FindComponent(def, n)->dwFlags & VNSS_COMP_UNIT) << n;
}

TEST_F(SequenceTask, AMissingComponentLeavesThatActorOutWithATrace) {
  VNUNIT* units[5] = {Soldier(), Soldier(), Soldier(), Soldier(), Soldier()};
  Cast cast{{int32_t(units[0]->dwId), int32_t(units[1]->dwId), int32_t(units[2]->dwId)},
            {int32_t(units[3]->dwId), int32_t(units[4]->dwId)}};
  VNSS_DEF* def = Sequence("NoCiv", {Comp("Eng01", {{0, {CreateTask("SSC1M5SS4", "T")}}}),
                                     Comp("Eng02"), Comp("Eng03"), Comp("Civilian01")});
  vntest::TraceCapture trace;
  ASSERT_NE(vnSS_Start(def, SGE_PtrParam(cast.engineers), SGE_PtrParam(cast.civilians)), nullptr);
  // The missing Civilian02 is traced and left out, yet the other actors still bind and the
  // sequence still ends.
  EXPECT_TRUE(trace.contains("finds no component [Civilian02]"));
  EXPECT_TRUE(vnSS_FindComponent(def, "Civilian01")->dwFlags & VNSS_COMP_UNIT);
  world.RunFrames(12);
  EXPECT_EQ(Runners(), 0);
}

TEST_F(SequenceTask, ALongArgumentIsCutNeverOverrun) {
  // The longest value a file holds is 1023 characters, the command's number and names with it.
  const std::string longWord(990, 'x');
  struct Case {
    std::string argument;
  } cases[] = {{longWord}, {"salute " + longWord}, {longWord + " idle"}};
  VNUNIT* e = Soldier();
  for (const Case& c : cases) {
    // The same soldier is the first engineer in every case, and the ClearEvents below keeps
    // earlier cases' events out of the check.
    Cast cast{{int32_t(e->dwId), 0, 0}, {}};
    VNSS_DEF* def = Sequence("Long" + std::to_string(&c - cases),
                             {Comp("Eng01", {{0, {CreateTask("SSC1M5SS4", "T"), Send("T", "SetUnitMode", c.argument)}}})});
    world.ClearEvents();
    vntest::TraceCapture trace;
    ASSERT_NE(vnSS_Start(def, SGE_PtrParam(&cast), 0), nullptr);
    // Each case is expected to send no pose and to trace the 990-character word, whether it stands
    // alone or next to a valid state.
    EXPECT_TRUE(UnitGot(e, SGM_INFANTRY_SET_POSE).empty()) << &c - cases;
    EXPECT_TRUE(trace.contains("a word of 990 characters")) << &c - cases;
    vnSS_DestroyManager();
    ASSERT_EQ(vnSS_CreateManager(controller), 1);
  }
}

TEST_F(SequenceTask, AHandleOfAnEndedMemberDropsItsSends) {
  VNSS_DEF* def = Sequence("Handle", {Comp("C", {{0, {CreateTask("SSC1M2SS2", "T")}}})});
  SGE_TASK* runner = vnSS_Start(def, 0, 0);
  const VNSS_TASKHANDLE handle = vnSSTask_Handle(Member(runner, "T"));
  ASSERT_NE(vnSSTask_Resolve(handle), nullptr);
  world.RunFrames(12);
  // The handle resolved while the member ran and resolves to null once the member has ended within
  // the 12 frames.
  EXPECT_EQ(vnSSTask_Resolve(handle), nullptr);
  vntest::TraceCapture trace;
  // A send through the stale handle returns 0 and is traced instead of delivered.
  EXPECT_EQ(vnSSTask_Send(handle, SGM_SS_TASK_GO, 0, 0), 0);
  EXPECT_TRUE(trace.contains("to an ended task dropped"));
}

}  // namespace
