// The night rescue's script over the headless test world: the wounded it makes and who wakes, the
// plasma bugs it counts, the retrieval and the countdown's retry, driven by the messages the
// mission sends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interface/talkhead/talkhead.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m3.h"
#include "missions/scripts/frame.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/sse_writer.h"
#include "world/unitman/unitmsg.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

class NightRescue : public vnscripttest::ScriptTest {
 protected:
  void Start(int32_t plasmaBugs, std::vector<const char*> nodes = {"RZone", "Pad"}) {
    Build(nodes, {{vnworld::Row(VN_UNIT_TYPE_BUG_PLASMA, 0),
                              vnworld::Row(VN_UNIT_TYPE_TERRAN_MEDIC, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE)},
                             {VNTT_BUG_PLASMA}});
    if (HasFatalFailure()) return;
    BeforeScript();
    for (int32_t i = 0; i < plasmaBugs; ++i)
      bugs.push_back(w.Create(VN_UNIT_TYPE_BUG_PLASMA, w.Computer(), {300.0f + i, 5, 0}));
    ASSERT_NE(StartScript(VNMISSION_C1M3), nullptr);
    s = static_cast<VNC1M3_STATE*>(head);
    w.RunFrames(1);  // the landing
  }
  virtual void BeforeScript() {}
  void Killed(const VNUNIT* bug) {
    Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, bug->dwId, VN_UNIT_TYPE_BUG_PLASMA);
  }
  void WakeAll() {
    for (uint32_t id : s->adwWounded) Event(SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE, id);
  }
  std::vector<SGE_PARAM> Results() const { return Got(SGM_VN_MISSCONT_RESULT); }

  std::vector<VNUNIT*> bugs;
  VNC1M3_STATE* s = nullptr;
};

TEST_F(NightRescue, TheSixWoundedAreMadeAsleepAndJoinAsTheyWake) {
  Start(3);
  ASSERT_EQ(s->nWoundedLeft, VNC1M3_WOUNDED);
  EXPECT_EQ(s->nPhase, VN_C1M3_FIND_WOUNDED);
  for (int32_t i = 0; i < VNC1M3_WOUNDED; ++i) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(s->adwWounded[i]);
    ASSERT_NE(unit, nullptr) << i;
    EXPECT_FALSE(unit->dwFlags & VNUNIT_F_SELECTABLE) << i;
  }
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE, s->adwWounded[2]);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE, s->adwWounded[2]);
  EXPECT_EQ(s->nWoundedLeft, VNC1M3_WOUNDED - 1) << "a soldier woke twice";
  EXPECT_TRUE(vnUNITMAN_GetUnit(s->adwWounded[2])->dwFlags & VNUNIT_F_SELECTABLE);
  WakeAll();
  EXPECT_EQ(s->nWoundedLeft, 0);
  EXPECT_TRUE(s->dwSteps & SGF_C1M3_ALL_FOUND);
  EXPECT_TRUE(s->dwSteps & VNMISSION_STEP_TALKING) << "the plasma bugs' positions are told";
  EXPECT_EQ(s->nPhase, VN_C1M3_HUNT);
}

// A fourth plasma bug was not counted but its death lowered the count: "all dead" while one
// lived. Every bug is counted, the first three get a pointer.
TEST_F(NightRescue, EveryPlasmaBugCountsAndOnlyTheLastDeathClearsThem) {
  vntest::TraceCapture traces;
  Start(4);
  EXPECT_TRUE(traces.contains("C1M3_MAX_PLASMA_BUGS"));
  EXPECT_EQ(s->nPlasmaBugs, 4);
  for (int32_t k = 0; k < C1M3_MAX_PLASMA_BUGS; ++k) EXPECT_EQ(s->adwPlasmaBugs[k], bugs[k]->dwId);
  for (int32_t k = 0; k < 3; ++k) Killed(bugs[k]);
  EXPECT_FALSE(s->dwSteps & SGF_C1M3_BUGS_DEAD) << "one plasma bug still lives";
  Killed(bugs[3]);
  EXPECT_TRUE(s->dwSteps & SGF_C1M3_BUGS_DEAD);
}

// The plasma bugs dead before the last wounded soldier wakes: no word of their positions, and
// the clearance follows at once.
TEST_F(NightRescue, BugsDeadBeforeTheLastWoundedWakesClearForRetrievalAtOnce) {
  Start(2);
  for (VNUNIT* bug : bugs) Killed(bug);
  WakeAll();
  EXPECT_TRUE(s->dwSteps & SGF_C1M3_ALL_FOUND);
  EXPECT_FALSE(s->dwSteps & VNMISSION_STEP_TALKING) << "the positions of dead bugs were told";
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M3_CLEARED);
  Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(C1M3_Dialogue_SS2));
  EXPECT_TRUE(s->dwSteps & SGF_C1M3_COUNTDOWN);
  EXPECT_EQ(s->nPhase, VN_C1M3_CLEARED);
}

TEST_F(NightRescue, ARetryGivesTheKeptCountdownButNeverLessThanFiftyTwoAndAHalfSeconds) {
  struct Case {
    float kept, given;
  } cases[] = {{0.0f, 52.5f}, {30.0f, 52.5f}, {52.5f, 52.5f}, {100.0f, 100.0f}, {210.0f, 210.0f}};
  for (const Case& c : cases) EXPECT_EQ(vnC1M3_RetryCountdown(c.kept), c.given) << c.kept;
}

// The countdown out loses with its line; the boat's leaving wins 24 seconds later, fading over 5.
TEST_F(NightRescue, TheTimeOutLosesAndTheBoatsLeavingWinsTwentyFourSecondsLater) {
  Start(0);
  Event(SGM_VN_MISSCONT_EVENT_CLOSE_RZONES);
  ASSERT_TRUE(s->dwSteps & SGF_C1M3_COUNTDOWN);
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  EXPECT_EQ(Results(), std::vector<SGE_PARAM>{2});
  EXPECT_EQ(s->nPhase, VN_C1M3_ENDED);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nPhase, VN_C1M3_CLEARED) << "the phase kept at the time-out";
  Forget();
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_TRUE(s->dwSteps & SGF_C1M3_DOOR_OPEN) << "without its boat the door opens at once";
  w.RunFrames(1);
  ASSERT_TRUE(s->dwSteps & SGF_C1M3_RET_OUT) << "no soldier is left on the field";
  RunSeconds(23.5f);
  EXPECT_TRUE(Results().empty());
  RunSeconds(1.0f);
  ASSERT_EQ(GotBoth(SGM_VN_MISSCONT_RESULT).size(), 1u);
  EXPECT_EQ(GotBoth(SGM_VN_MISSCONT_RESULT)[0].p1, 1);
  EXPECT_EQ(GotBoth(SGM_VN_MISSCONT_RESULT)[0].p2, 5);
}

// The camp scene puts the landed soldiers on its places; the wounded, soldiers of the player's
// too, stay by their fire.
class CampScene : public NightRescue {
 protected:
  void BeforeScript() override {
    VNWRITE_SSE sse{"c1m3init", 2 * 4800, {}};
    for (int32_t n = 1; n <= VNC1M3_TROOPERS; ++n) {
      VNWRITE_SSE_COMPONENT c;
      c.name = "Trooper" + std::string(n < 10 ? "0" : "") + std::to_string(n);
      c.positions.push_back({0, {}, {}, {2000.0f + 100.0f * static_cast<float>(n), 500.0f, 0.0f}});
      sse.components.push_back(c);
    }
    std::string text;
    ASSERT_TRUE(vnWRITE_SseText(sse, &text));
    w.content().write(VNC1M3_SSE_FILES[VNC1M3_SEQ_CAMP], text);
    landed = Soldier({40.0f, 5.0f, 0.0f});
  }
  VNUNIT* landed = nullptr;
};

TEST_F(CampScene, TheLandedSquadTakesItsPlacesAndTheWoundedStayByTheirFire) {
  w.ClearEvents();
  Start(1);
  std::vector<uint32_t> placed;
  for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_SET_POSITION_FACING)) placed.push_back(e.unitId);
  EXPECT_NE(std::find(placed.begin(), placed.end(), landed->dwId), placed.end()) << "not placed";
  for (uint32_t id : s->adwWounded)
    EXPECT_EQ(std::find(placed.begin(), placed.end(), id), placed.end()) << "wounded " << id << " moved";
  EXPECT_TRUE(landed->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_EQ(Got(SGM_VN_MISSCONT_LETTERBOX), (std::vector<SGE_PARAM>{VNMISSCONT_INTERFACE_BACK}))
      << "the scene set, the player has the interface back";
}

// Damaged content: the zone's node gone, the boat's sequence missing, the camp scene cut short.
// Each is traced by its name; the rescue plays on.
class DamagedRescue : public NightRescue {
 protected:
  void BeforeScript() override {
    WriteSequence(VNC1M3_SSE_FILES[VNC1M3_SEQ_CAMP], 2.0f, true);
    WriteSequence(VNC1M3_SSE_FILES[VNC1M3_SEQ_RET_OUT], 2.0f);
  }
  vntest::TraceCapture traces;
};

TEST_F(DamagedRescue, AMissingNodeOrSequenceOrOneCutShortIsTracedByNameAndTheRescuePlaysOn) {
  Start(1, {"Pad"});
  for (const char* name : {"\"RZone\"", "ret_in.SSE", "c1m3init.SSE"})
    EXPECT_TRUE(traces.contains(name)) << "nothing traced of " << name;
  EXPECT_EQ(s->apSequences[VNC1M3_SEQ_CAMP], nullptr);
  EXPECT_NE(s->apSequences[VNC1M3_SEQ_RET_OUT], nullptr);
  Killed(bugs[0]);
  WakeAll();
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M3_CLEARED);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_TRUE(s->dwSteps & SGF_C1M3_DOOR_OPEN) << "without its boat the door opens at once";
}

}  // namespace

}  // namespace VN_UNITY_ID
