// The closing sequence's craft task.
#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "tests/support/support.h"
#include "world/mission/context.h"

namespace {

using vnseqtest::Comp;
using vnseqtest::CreateTask;
using vnseqtest::Send;

// Runs the closing sequence's EndTacF task. One test makes a Script-type task the mission's
// weather, so weather messages land in the recorded reports, and checks that two fades give one
// rain report. The other creates three craft on three components and expects the one whose model
// file is missing to leave its component without an object.
class EndFighter : public vnseqtest::SeqTaskTest {};

TEST_F(EndFighter, TheFadeGoesToTheWeatherOnce) {
  // The script's recorder stands in for the weather.
  SGE_TASK* weather = SGE_CreateTask(SGE_FindTaskType("Script")->nTypeId, nullptr, nullptr, 0, 0);
  vnMISSION_Context().pWeather = weather;
  // The fades fall at ticks 480 and 960, in frames 1 and 2 at 480 ticks a frame.
  VNSS_DEF* def = Sequence("Fade", {Comp("F", {{0, {CreateTask("EndTacF", "E")}},
                                               {480, {Send("E", "ETacFFade")}},
                                               {960, {Send("E", "ETacFFade")}}})});
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  world.RunFrames(12);
  EXPECT_EQ(Reports(SGM_WEATHER_RAIN).size(), 1u);
  // The weather is cleared from the context before its task is destroyed.
  vnMISSION_Context().pWeather = nullptr;
  SGE_Send(weather, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(EndFighter, EachCraftFollowsItsComponentAndAMissingModelMakesNone) {
  VNSS_DEF* def = Sequence("Craft", {Comp("A", {{0, {CreateTask("EndTacF", "E"), Send("E", "ETacFCreate", "x")}}}),
                                     Comp("B", {{480, {Send("E", "ETacFCreateBig", "x")}}}),
                                     Comp("C", {{960, {Send("E", "ETacFCreateRV", "x")}}})});
  vntest::TraceCapture trace;
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  // Three frames reach tick 1440, past all three creates at ticks 0, 480 and 960.
  world.RunFrames(3);
  const VNSS_COMPONENT* a = vnSS_FindComponent(def, "A");
  const VNSS_COMPONENT* b = vnSS_FindComponent(def, "B");
  EXPECT_TRUE(a->dwFlags & VNSS_COMP_DOBJECT) << "the first craft stays with its component";
  EXPECT_TRUE(b->dwFlags & VNSS_COMP_DOBJECT);
  EXPECT_NE(a->pObject, b->pObject);
  EXPECT_FALSE(vnSS_FindComponent(def, "C")->dwFlags & VNSS_COMP_DOBJECT);
  EXPECT_TRUE(trace.contains("cannot make [Export/Pows/CaptureBoat.pow]"));
  world.RunFrames(10);
  EXPECT_EQ(Runners(), 0);
}

}  // namespace
