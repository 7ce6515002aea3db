// The first campaign's sequence tasks in a running sequence.
#include <string>

#include "creatures/bugai.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "terran/infantry.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "world/unitman/unitmsg.h"

namespace {

using vnseqtest::Comp;
using vnseqtest::CreateTask;
using vnseqtest::Send;

// Fixture for the first campaign's tasks: a cast of five soldiers whose ids are passed to the
// sequence as two arrays, three engineers and then two civilians.
class FirstCampaignTask : public vnseqtest::SeqTaskTest {
 protected:
  // "SSC1M5SS4" over its five components, with the commands on "Eng01".
  VNSS_DEF* EngineersAndCivilians(const std::string& name, std::vector<VNWRITE_SSE_CMDKEY> keys) {
    std::vector<VNWRITE_SSE_COMPONENT> comps;
    for (const char* n : {"Eng01", "Eng02", "Eng03", "Civilian01", "Civilian02"}) comps.push_back(Comp(n));
    // Only "Eng01" carries command keys; the other four components are bare, so every command of
    // the sequence is keyed on that first component.
    comps[0].commands = std::move(keys);
    return Sequence(name, comps);
  }
  void MakeCast() {
    // Called at the start of each case, so every case gets five fresh soldiers and the id arrays
    // are rewritten to match them.
    for (int32_t i = 0; i < 5; i++) units[i] = Soldier();
    for (int32_t i = 0; i < 3; i++) engineers[i] = int32_t(units[i]->dwId);
    for (int32_t i = 0; i < 2; i++) civilians[i] = int32_t(units[3 + i]->dwId);
  }
  // Counts the cast members the unit manager still finds by id, so a unit the task has removed no
  // longer counts.
  int32_t Alive() const {
    int32_t n = 0;
    for (const VNUNIT* u : units) n += vnUNITMAN_GetUnit(u->dwId) != nullptr;
    return n;
  }
  VNUNIT* units[5] = {};
  int32_t engineers[3] = {};
  int32_t civilians[2] = {};
};

TEST_F(FirstCampaignTask, EngineersAndCiviliansLeaveWithTheTaskHoweverItEnds) {
  struct Case {
    const char* name;
    bool destroyOneFirst;  // "DestroyUnit" on "Eng01" at half a second
    bool endEarly;         // the manager goes before the sequence ends
  } cases[] = {{"Plain", false, false}, {"OneGone", true, false}, {"Early", false, true}};
  for (const Case& c : cases) {
    MakeCast();
    std::vector<VNWRITE_SSE_CMDKEY> keys = {{0, {CreateTask("SSC1M5SS4", "T")}}};
    if (c.destroyOneFirst) keys.push_back({2400, {Send("T", "DestroyUnit")}});
    VNSS_DEF* def = EngineersAndCivilians(c.name, keys);
    ASSERT_NE(vnSS_Start(def, SGE_PtrParam(engineers), SGE_PtrParam(civilians)), nullptr) << c.name;
    // The early case stops three frames in, while the sequence is still running; the others run
    // seven frames, past the half-second key.
    world.RunFrames(c.endEarly ? 3 : 7);
    EXPECT_EQ(Alive(), c.destroyOneFirst ? 4 : 5) << c.name;
    if (c.endEarly) {
      // Ending the manager ends the running task with it; it is made again so the next case has a
      // manager to start in.
      vnSS_DestroyManager();
      world.RunFrames(1);
      ASSERT_EQ(vnSS_CreateManager(controller), 1);
    } else {
      world.RunFrames(6);
      EXPECT_EQ(Runners(), 0) << c.name;
    }
    EXPECT_EQ(Alive(), 0) << c.name << ": the five units go with the task";
  }
}

TEST_F(FirstCampaignTask, PauseHoldsTheSequenceUntilTheRateIsSetAgain) {
  MakeCast();
  VNSS_DEF* def = EngineersAndCivilians(
      "Pause", {{0, {CreateTask("SSC1M5SS4", "T")}}, {2400, {Send("T", "Pause"), Send("T", "CivsShipLand")}}});
  SGE_TASK* runner = vnSS_Start(def, SGE_PtrParam(engineers), SGE_PtrParam(civilians));
  world.RunFrames(30);
  EXPECT_EQ(Runners(), 1);
  // While the sequence is paused, one report arrives and the runner stays, yet all five units are
  // still there.
  EXPECT_EQ(Reports(SGM_SS_REPORT_2).size(), 1u);
  EXPECT_EQ(Alive(), 5);
  // Setting the rate back to 1 lifts the pause, and the sequence then runs to its end.
  vnSS_SetSpeed(runner, 1.0f);
  world.RunFrames(7);
  EXPECT_EQ(Runners(), 0);
}

TEST_F(FirstCampaignTask, WarriorsAreReleasedAndSentAwayOnlyWhenTheTaskGoes) {
  VNSS_DEF* def = Sequence("War", {Comp("war01", {{0, {CreateTask("SSC1M2SS1", "T")}}}, {5, 5, 0}),
                                   Comp("war02"), Comp("war05")});
  SGE_TASK* runner = vnSS_Start(def, 0, 0);
  ASSERT_NE(runner, nullptr);
  const VNUNIT* bugs[3];
  int32_t i = 0;
  for (const char* n : {"war01", "war02", "war05"}) {
    const VNSS_COMPONENT* c = vnSS_FindComponent(def, n);
    // Each warrior component must be bound to a unit, or the bug pointer read next would mean
    // nothing.
    ASSERT_TRUE(c->dwFlags & VNSS_COMP_UNIT) << n;
    bugs[i++] = c->pUnit;
  }
  world.RunFrames(5);
  for (const VNUNIT* b : bugs) {
    EXPECT_TRUE(UnitGot(b, SGM_BUG_RELEASE).empty());
    EXPECT_TRUE(UnitGot(b, SGM_UNIT_GOTO_POINT).empty());
  }
  world.RunFrames(7);
  ASSERT_EQ(Runners(), 0);
  // Each bug's goto point is checked by its x, in component order: war01, war02, war05.
  const float exits[] = {702.0f, 704.0f, 706.0f};
  for (int32_t k = 0; k < 3; k++) {
    EXPECT_EQ(UnitGot(bugs[k], SGM_BUG_RELEASE).size(), 1u) << k;
    auto go = UnitGot(bugs[k], SGM_UNIT_GOTO_POINT);
    ASSERT_EQ(go.size(), 1u) << k;
    EXPECT_FLOAT_EQ(SGE_ParamPtr<const SPW_VECTOR>(go[0].p1)->x, exits[k]) << k;
  }
}

}  // namespace
