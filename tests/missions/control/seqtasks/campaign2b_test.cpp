// The second campaign's sequence tasks of missions six and seven in a running sequence.
#include <string>

#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "tests/support/support.h"

namespace {

using vnseqtest::Comp;
using vnseqtest::CreateTask;
using vnseqtest::Send;

// Runs second-campaign tasks of missions six and seven in sequences of one component, and counts
// runners and reports. One test keeps a sequence alive past its length until its member receives
// SGM_SS_TASK_GO. The other launches a fighter for each argument in a table and checks whether the
// component gained an object.
class SecondCampaignLateTask : public vnseqtest::SeqTaskTest {};

TEST_F(SecondCampaignLateTask, AWaitingSequenceHoldsUntilTheScriptSaysGo) {
  VNSS_DEF* def = Sequence("Wait", {Comp("C", {{0, {CreateTask("SSC2M6SS3", "W")}}})});
  SGE_TASK* runner = vnSS_Start(def, 0, 0);
  ASSERT_NE(runner, nullptr);
  // Thirty frames are three times the sequence's 4800 ticks, so only the pause keeps the runner
  // alive.
  world.RunFrames(30);
  EXPECT_EQ(Runners(), 1) << "paused from its creation";
  SGE_Send(Member(runner, "W"), SGM_SS_TASK_GO, 0, 0);
  world.RunFrames(12);
  EXPECT_EQ(Runners(), 0);
}

TEST_F(SecondCampaignLateTask, FightersLaunchIntoSlotsOneToThreeOnly) {
  struct Case {
    const char* argument;
    bool launched;
  } cases[] = {{"1", true}, {"3", true}, {"0", true}, {"4", false}, {"-1", false}, {"2147483647", false}, {"x", false}};
  for (const Case& c : cases) {
    // Each case gets its own name because every sequence is written to a file named after it.
    VNSS_DEF* def = Sequence(std::string("Launch") + std::to_string(&c - cases),
                             {Comp("F", {{0, {CreateTask("SSC2M6SS0", "L"), Send("L", "LaunchTac", c.argument)}}})});
    vntest::TraceCapture trace;
    ASSERT_NE(vnSS_Start(def, 0, 0), nullptr) << c.argument;
    const VNSS_COMPONENT* f = vnSS_FindComponent(def, "F");
    EXPECT_EQ((f->dwFlags & VNSS_COMP_DOBJECT) != 0, c.launched) << c.argument;
    if (c.launched) {
      ASSERT_NE(f->pObject, nullptr) << c.argument;
    }
    world.RunFrames(12);
    EXPECT_EQ(Runners(), 0) << c.argument;
    // The reports are not cleared between cases, so each case, launched or not, adds one report 2.
    // The count is the case's index plus one: the third case expects 3.
    EXPECT_EQ(Reports(SGM_SS_REPORT_2).size(), size_t(&c - cases + 1)) << c.argument;
  }
}

}  // namespace
