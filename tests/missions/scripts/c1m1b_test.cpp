// The target range's script over the headless test world: the targets marked and counted, the
// wrong-weapon warnings, the reminders as the clock runs down, the landing zone and the time-out,
// driven by the messages the mission sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1b.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The dialogue a Say sent the talking head last: the script's step word tells it.
class TargetRange : public vnscripttest::ScriptTest {
 protected:
  void Start(int32_t targets, std::vector<const char*> nodes = {"LZ", "SS2", "SS13"}) {
    Build(nodes,
          {{vnworld::Row(VN_UNIT_TYPE_PE_POPTARGET_BLUE, 0), vnworld::Row(VN_UNIT_TYPE_PE_POPTARGET_GREEN, 0),
            vnworld::Row(VN_UNIT_TYPE_PE_POPTARGET_RED, 0)},
           {VNTT_POPTARGET}});
    constexpr int32_t kColours[3] = {VN_UNIT_TYPE_PE_POPTARGET_BLUE, VN_UNIT_TYPE_PE_POPTARGET_GREEN,
                                     VN_UNIT_TYPE_PE_POPTARGET_RED};
    for (int32_t i = 0; i < targets; ++i)
      this->targets.push_back(w.Create(kColours[i % 3], w.Computer(), {50.0f + 3 * i, 5.0f, 0.0f}));
    soldier = Soldier();
    ASSERT_EQ(vnMISSION_RegisterScripts(), 1);
    ASSERT_NE(StartScript(VNMISSION_C1M1B), nullptr);
    s = static_cast<VNC1M1B_STATE*>(head);
  }
  void Ended(const VNTH_DEF* dialogue) { Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(dialogue), 0); }
  void Destroyed(const VNUNIT* target) { Event(SGM_VN_FEATURE_DESTROYED, target->dwId, target->nType); }

  std::vector<VNUNIT*> targets;
  VNUNIT* soldier = nullptr;
  VNC1M1B_STATE* s = nullptr;
};

TEST_F(TargetRange, TheTargetsAreCountedAndTheTryStartsOnTheFirstFrame) {
  Start(5);
  EXPECT_EQ(s->nTargets, 5);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M1B_TARGETS);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1B_TALKING) << "the first words";
}

// Each try gives the player the interface back as it starts, the retry's too.
TEST_F(TargetRange, EachTryGivesTheInterfaceBack) {
  Start(2);
  w.RunFrames(1);
  EXPECT_EQ(Got(SGM_VN_MISSCONT_LETTERBOX), (std::vector<SGE_PARAM>{VNMISSCONT_INTERFACE_BACK}));
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(Got(SGM_VN_MISSCONT_LETTERBOX).size(), 2u);
}

// The area's words are said by the first soldier in; those after him say nothing.
TEST_F(TargetRange, TheSS13WordsAreSaidOnceATry) {
  Start(1);
  w.RunFrames(1);
  Ended(C1M1B_Dialogue_SS1);
  ASSERT_FALSE(s->dwSteps & SGF_C1M1B_TALKING);
  Area("SS13", soldier);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1B_TALKING);
  Ended(C1M1B_Dialogue_SS13);
  ASSERT_FALSE(s->dwSteps & SGF_C1M1B_TALKING);
  Area("SS13", Soldier({8, 5, 0}));
  EXPECT_FALSE(s->dwSteps & SGF_C1M1B_TALKING) << "a second soldier restarted the line";
}

// The range's map has 20 pointer slots: a 21st target is traced and left unmarked, yet it counts
// and its destruction is needed for the range to be done.
TEST_F(TargetRange, ATwentyFirstTargetIsCountedButNotMarked) {
  vntest::TraceCapture traces;
  Start(VNC1M1B_TARGETS + 1);
  EXPECT_TRUE(traces.contains("increment VNC1M1B_TARGETS"));
  EXPECT_EQ(s->nTargets, VNC1M1B_TARGETS + 1);
  for (int32_t k = 0; k < VNC1M1B_TARGETS; ++k)
    EXPECT_EQ(s->avTargets[k].x, targets[static_cast<size_t>(k)]->vPos.x) << k;
  w.RunFrames(1);
  for (size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(s->nPhase, VN_C1M1B_TARGETS) << i;
    Destroyed(targets[i]);
  }
  EXPECT_EQ(s->nPhase, VN_C1M1B_TO_LZ);
}

// The wrong weapon is warned of once per class: missiles, light rifles and smart rifles, each
// with its own flag; the light and smart rifle share their line.
TEST_F(TargetRange, EachWrongWeaponClassIsWarnedOfOnce) {
  Start(3);
  w.RunFrames(1);
  struct Case {
    int32_t type;
    uint32_t flag;
  } cases[] = {{VN_UNIT_TYPE_PROJECTILE_MISSILE_1, SGF_C1M1B_WRONG_MISSILE},
               {VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, SGF_C1M1B_WRONG_LIGHT},
               {VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1, SGF_C1M1B_WRONG_SMART},
               {VN_UNIT_TYPE_WEAPON_GRENADE_0, 0}};
  for (const Case& c : cases) {
    const uint32_t before = s->dwSteps;
    Event(SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG, targets[0]->dwId, c.type);
    EXPECT_EQ(s->dwSteps & ~before & ~SGF_C1M1B_TALKING, c.flag) << c.type;
    s->dwSteps &= ~SGF_C1M1B_TALKING;
    Event(SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG, targets[0]->dwId, c.type);
    EXPECT_FALSE(s->dwSteps & SGF_C1M1B_TALKING) << "warned twice: " << c.type;
  }
}

// The landing zone before the last target only marks the early arrival; after it, its words, and
// their end wins.
TEST_F(TargetRange, TheLandingZoneCountsOnlyOnceTheTargetsAreDone) {
  Start(1);
  w.RunFrames(1);
  EXPECT_EQ(Area("LZ", soldier), 1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1B_EARLY_LZ);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1B_LZ_SAID);
  Destroyed(targets[0]);
  ASSERT_EQ(s->nPhase, VN_C1M1B_TO_LZ);
  Area("LZ", soldier);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1B_LZ_SAID);
  Ended(C1M1B_Dialogue_SS6);
  w.RunFrames(1);
  EXPECT_EQ(Got(SGM_VN_MISSCONT_RESULT), (std::vector<SGE_PARAM>{VNMISSCONT_EXIT_WON}));
  EXPECT_EQ(s->nPhase, VN_C1M1B_ENDED);
}

// A time-out's words end the try as lost with its line; a retry keeps the targets destroyed; a
// fourth time-out says nothing and ends nothing.
TEST_F(TargetRange, ATimeOutLosesAndARetryKeepsTheDestroyedTargets) {
  Start(2);
  w.RunFrames(1);
  Destroyed(targets[0]);
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  Ended(C1M1B_Dialogue_SS7);
  w.RunFrames(1);
  EXPECT_EQ(Got(SGM_VN_MISSCONT_RESULT), (std::vector<SGE_PARAM>{VNMISSCONT_EXIT_LOST}));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M1B_LINE_TIME_OUT));
  EXPECT_EQ(s->nPhase, VN_C1M1B_ENDED);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nTries, 1);
  EXPECT_EQ(s->nPhase, VN_C1M1B_TARGETS);
  EXPECT_EQ(s->nTargets, 1);
  s->nTries = 3;
  s->dwSteps &= ~SGF_C1M1B_TALKING;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1B_TALKING);
  Destroyed(targets[1]);
  EXPECT_EQ(s->nPhase, VN_C1M1B_TO_LZ);
}

// A range without its landing zone or its areas names each once; the try starts all the same.
TEST_F(TargetRange, AMissingAreaIsTracedByNameAndTheTryStarts) {
  vntest::TraceCapture traces;
  Start(1, {"SS2"});
  for (const char* name : {"\"LZ\"", "\"SS13\""}) EXPECT_TRUE(traces.contains(name)) << name;
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M1B_TARGETS);
  Destroyed(targets[0]);
  EXPECT_EQ(s->nPhase, VN_C1M1B_TO_LZ);
}

// The clock read each frame: a reminder once its time is passed, each once; a long frame past two
// says both, the higher first.
TEST(TargetRangeReminders, EachReminderOnceAndTwoInOneLongFrameTheHigherFirst) {
  const VNTH_DEF* k450 = C1M1B_Dialogue_SS3;
  const VNTH_DEF* k300 = C1M1B_Dialogue_SS4;
  const VNTH_DEF* k150 = C1M1B_Dialogue_SS5;
  struct Case {
    float left;
    uint32_t said;
    std::vector<const VNTH_DEF*> due;
  } cases[] = {
      {450.5f, 0, {}},
      {450.0f, 0, {k450}},
      {449.0f, SGF_C1M1B_REMINDER_450, {}},
      {299.0f, SGF_C1M1B_REMINDER_450, {k300}},
      {140.0f, SGF_C1M1B_REMINDER_450, {k300, k150}},
      {280.0f, 0, {k450, k300}},
      {0.0f, 0, {k450, k300, k150}},
      {0.0f, SGF_C1M1B_REMINDER_450 | SGF_C1M1B_REMINDER_300 | SGF_C1M1B_REMINDER_150, {}},
  };
  for (const Case& c : cases) {
    uint32_t steps = c.said;
    const VNTH_DEF* said[3] = {};
    const int32_t n = vnC1M1B_DueReminders(c.left, &steps, said);
    EXPECT_EQ(std::vector<const VNTH_DEF*>(said, said + n), c.due) << c.left << " " << c.said;
    uint32_t again = steps;
    EXPECT_EQ(vnC1M1B_DueReminders(c.left, &again, said), 0) << "twice at " << c.left;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
