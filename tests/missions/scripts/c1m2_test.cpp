// The first landing's script over the headless test world: the wounded it makes, its area events,
// the bug holes' count on the HUD line, the retrieval call and the win, driven by the messages
// the mission sends it; its sequences are written into the world's content folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/bughole.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/hudtask.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/services/rzone.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/c1m2.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "terran/handler.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

struct MapNodes {
  std::vector<const char*> names = {"SS2", "SS2A", "SS2B", "SS2C", "SS3", "SS4", "RZone"};
};

class FirstLanding : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Build({}, true); }
  // cut: the sequence written cut short.
  void Build(const MapNodes& nodes, bool sequences, const char* cut = nullptr) {
    ScriptTest::Build(nodes.names);
    if (sequences)
      for (const char* file : VNC1M2_SSE_FILES)
        WriteSequence(file, 2.0f, cut && std::string(file) == cut);
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_BUGHOLE_GET_WAVE) return unit == wakeHole ? 3 : 1;
      return -1;
    });
    lieutenant = Soldier({5, 5, 0});
    wakeHole = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {40, 40, 0});
    otherHole = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {50, 40, 0});
    ASSERT_EQ(vnMISSION_RegisterScripts(), 1);
    ASSERT_NE(StartScript(VNMISSION_C1M2), nullptr);
    s = static_cast<VNC1M2_STATE*>(head);
  }
  std::vector<VNUNIT*> Wounded(const uint32_t ids[VNC1M2_GROUP]) {
    std::vector<VNUNIT*> out;
    for (int32_t i = 0; i < VNC1M2_GROUP; ++i)
      if (VNUNIT* u = ids[i] ? vnUNITMAN_GetUnit(ids[i]) : nullptr) out.push_back(u);
    return out;
  }
  std::vector<SGE_PARAM> Got(const VNUNIT* unit, int32_t msg) {
    std::vector<SGE_PARAM> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == unit->dwId) out.push_back(e.p1);
    return out;
  }
  using ScriptTest::Got;
  std::vector<SGE_PARAM> Results() const { return Got(SGM_VN_MISSCONT_RESULT); }

  VNUNIT* lieutenant = nullptr;
  VNUNIT* wakeHole = nullptr;
  VNUNIT* otherHole = nullptr;
  VNC1M2_STATE* s = nullptr;
};

TEST_F(FirstLanding, TheLandingCountsTheHolesMakesTheWoundedAndStartsTheDropShip) {
  EXPECT_EQ(vnMISSION_IsFrameOnly(VNTT_C1M2), 0);
  EXPECT_EQ(SGE_GetTaskType(VNTT_C1M2)->nInstanceSize, static_cast<int32_t>(sizeof(VNC1M2_STATE)));
  EXPECT_EQ(s->nBugHoles, 2);
  EXPECT_EQ(s->nPhase, VN_C1M2_LANDING);
  EXPECT_EQ(s->bSequenceRunning, 1);
  EXPECT_NE(vnSS_Resolve(s->aRunners[VNC1M2_SSE_DROPSHIP]), nullptr);
  const BSTAR_Node* b = BSTAR_FindNodeByName(w.network(), "SS2B");
  const std::vector<VNUNIT*> groupB = Wounded(s->adwGroupB);
  ASSERT_EQ(groupB.size(), 3u);
  EXPECT_EQ(Wounded(s->adwGroupC).size(), 3u);
  const float offsets[3][2] = {{0.0f, 0.0f}, {2.5f, 0.0f}, {2.5f, 2.5f}};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const VNUNIT* u = groupB[static_cast<size_t>(i)];
    EXPECT_NEAR(u->vPos.x, b->vCentre.x + offsets[i][0], 0.01f);
    EXPECT_NEAR(u->vPos.y, b->vCentre.y + offsets[i][1], 0.01f);
    EXPECT_STREQ(s->apGroupB[i]->szName, "Trooper");
    EXPECT_FALSE(u->dwFlags & (VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTABLE));
    const std::vector<SGE_PARAM> items = Got(u, SGM_TERUNIT_TAKE_ITEM);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0);
  }
  // Five seconds into the landing the ship is heard; its landing ends phase 0 for the ground.
  RunSeconds(5.2f);
  EXPECT_TRUE(s->dwSteps & SGF_C1M2_LANDING_SOUND);
  Event(SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M2_GROUND);
}

// The first group's area: the group is seen again and takes its guns; every hole hears 848 and
// only the computer's holes of group 3 wake. Ten seconds on the first trooper fires beside himself.
TEST_F(FirstLanding, ReachingTheFirstGroupWakesItsHolesAndSendsItsFirstTrooper) {
  w.ClearEvents();
  EXPECT_EQ(Area("SS2", lieutenant), 1);
  EXPECT_EQ(s->nPhase, VN_C1M2_GROUP_B);
  for (const VNUNIT* u : Wounded(s->adwGroupB)) {
    EXPECT_EQ(u->dwFlags & (VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE),
              VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE);
    EXPECT_EQ(Got(u, SGM_UNIT_TAKE_WEAPON), std::vector<SGE_PARAM>{VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0});
  }
  for (const VNUNIT* hole : {wakeHole, otherHole})
    EXPECT_EQ(Got(hole, SGM_BUGHOLE_SET_FIXED_TYPE), std::vector<SGE_PARAM>{SGM_BUGHOLE_CLEAR_FIXED_TYPE});
  EXPECT_EQ(Got(wakeHole, SGM_BUGHOLE_SET_LEVEL), std::vector<SGE_PARAM>{1});
  EXPECT_TRUE(Got(otherHole, SGM_BUGHOLE_SET_LEVEL).empty());
  EXPECT_EQ(Area("SS2", lieutenant), 1);
  EXPECT_EQ(Got(wakeHole, SGM_BUGHOLE_SET_LEVEL).size(), 1u) << "the area counts once";

  VNUNIT* first = Wounded(s->adwGroupB)[0];
  RunSeconds(9.5f);
  EXPECT_TRUE(Got(first, SGM_TERUNIT_ORDER_ATTACK_POINT).empty());
  RunSeconds(0.8f);
  const std::vector<vnworld::Event> fire = w.EventsOf(SGM_TERUNIT_ORDER_ATTACK_POINT);
  ASSERT_EQ(fire.size(), 1u);
  EXPECT_EQ(fire[0].unitId, first->dwId);
  EXPECT_EQ(fire[0].p2, 20);
  EXPECT_EQ(s->nPhase, VN_C1M2_GROUND);
  EXPECT_TRUE(s->dwSteps & SGF_C1M2_GROUP_B_SOUND);
}

// "SS3" while the drop ship still flies starts nothing; once it has landed, "ss2B" once.
TEST_F(FirstLanding, TheThirdAreaStartsItsSequenceOnlyOnceNoneRuns) {
  Area("SS3", lieutenant);
  EXPECT_FALSE(s->dwSteps & SGF_C1M2_SS3);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC1M2_SSE_SS2B]), nullptr);
  Ended(VNC1M2_SSE_DROPSHIP);
  EXPECT_EQ(s->bSequenceRunning, 0);
  EXPECT_TRUE(s->dwSteps & SGF_C1M2_DROPSHIP_DONE);
  Area("SS3", lieutenant);
  SGE_TASK* first = vnSS_Resolve(s->aRunners[VNC1M2_SSE_SS2B]);
  ASSERT_NE(first, nullptr);
  s->bSequenceRunning = 0;
  Area("SS3", lieutenant);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC1M2_SSE_SS2B]), first);
  EXPECT_EQ(SGE_ListCount(&vnSS_GetManager()->children), 2) << "the drop ship's and one ss2B";
}

// The HUD line after each hole: the count, one left, none (with the retrieval's line once),
// and a count below zero when more fall than were counted.
TEST_F(FirstLanding, EachFallenHoleShowsWhatIsLeftAndTheCountMayGoBelowZero) {
  struct Case {
    int32_t left;
    std::string line;
  };
  s->nBugHoles = 4;
  const std::string holes = vnLOCALE_GetLine(VNC1M2_LINE_HOLES);
  const std::string tail = vnLOCALE_GetLine(VNC1M2_LINE_HOLES_LEFT);
  const Case cases[] = {{3, holes + " 3 " + tail}, {2, holes + " 2 " + tail},
                        {1, ""}, {0, ""}, {-1, holes + " -1 " + tail}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    Event(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED, 1, 0);
    EXPECT_EQ(s->nBugHoles, c.left);
    if (!c.line.empty()) {
      EXPECT_EQ(s->szHudText, c.line);
    }
  }
  EXPECT_TRUE(s->dwSteps & SGF_C1M2_HOLES_DONE);
  EXPECT_TRUE(s->dwSteps & VNMISSION_STEP_TALKING) << "the last hole's dialogue";
}

// The last hole's two lines came in one call and the second replaced the first before the HUD
// drew: the player never read the retrieval's message. It covers the holes' line for its time,
// and the holes' line shows again after it.
TEST_F(FirstLanding, TheRetrievalsMessageShowsForItsTimeBeforeTheHolesLine) {
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), VNWRITE_LOCALE_CODES[0],
                                     {{VNC1M2_LINE_HOLES_DONE, "No holes left"},
                                      {VNC1M2_LINE_RETRIEVE, "Call the retrieval"}}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  ASSERT_EQ(vnHUD_Register(), 1);
  SGE_TASK* hud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
  ASSERT_NE(hud, nullptr);
  const VNHUD_DATA* h = SGE_TaskData<VNHUD_DATA>(hud);
  // What the HUD's message line draws now.
  const auto shown = [h] { return std::string(h->fMessageTime > 0.0f ? h->szTimedMessage : h->szMessage); };
  s->nBugHoles = 1;
  Event(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED, 1, 0);
  EXPECT_EQ(shown(), "Call the retrieval");
  RunSeconds(VNC1M2_RETRIEVE_LINE_SECONDS - 1.0f);
  EXPECT_EQ(shown(), "Call the retrieval");
  RunSeconds(1.5f);
  EXPECT_EQ(shown(), "No holes left");
  SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
  vnLOCALE_Free();
}

// Each call restarted the boat: a second boat came and the first one's runner was lost. A call
// while the boat comes in, or after, is ignored; the boat's end wins twelve seconds later.
TEST_F(FirstLanding, TwoCallsBringOneBoatAndTheWinComesTwelveSecondsAfterIt) {
  Ended(VNC1M2_SSE_DROPSHIP);
  const int32_t before = SGE_ListCount(&vnSS_GetManager()->children);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  SGE_TASK* boat = vnSS_Resolve(s->aRunners[VNC1M2_SSE_RETRIEVAL]);
  ASSERT_NE(boat, nullptr);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC1M2_SSE_RETRIEVAL]), boat);
  EXPECT_EQ(SGE_ListCount(&vnSS_GetManager()->children), before + 1);
  Ended(VNC1M2_SSE_RETRIEVAL);
  EXPECT_EQ(s->nPhase, VN_C1M2_RETRIEVED);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC1M2_SSE_RETRIEVAL]), nullptr) << "a boat after the last";
  RunSeconds(11.5f);
  EXPECT_TRUE(Results().empty());
  RunSeconds(0.8f);
  EXPECT_EQ(Results(), std::vector<SGE_PARAM>{1});
  RunSeconds(1.0f);
  EXPECT_EQ(Results().size(), 1u);
}

// The lieutenant's fall keeps the phase clock; the retry puts it back.
TEST_F(FirstLanding, ARetryResumesThePhaseClockAtTheFall) {
  s->nPhase = VN_C1M2_RETRIEVED;
  s->fStepTime = 0.0f;
  RunSeconds(4.0f);
  const float atFall = s->fStepTime;
  Event(SGM_VN_MISSCONT_EVENT_LT_KILLED);
  RunSeconds(3.0f);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_FLOAT_EQ(s->fStepTime, atFall);
}

// The wounded lie in or by their groups' areas: one of them there is not the team come to find
// them, and the group is not reached until a soldier of the team walks in.
TEST_F(FirstLanding, AWoundedSoldierInAGroupsAreaDoesNotReachIt) {
  struct Case {
    const char* area;
    uint32_t step;
  } cases[] = {{"SS2", SGF_C1M2_SS2}, {"SS2A", SGF_C1M2_SS2A}};
  for (const Case& c : cases) {
    for (const uint32_t* group : {s->adwGroupB, s->adwGroupC})
      for (const VNUNIT* u : Wounded(group)) {
        EXPECT_EQ(Area(c.area, u), 1) << c.area;
        EXPECT_FALSE(s->dwSteps & c.step) << c.area << " reached by wounded " << u->dwId;
      }
    EXPECT_EQ(Area(c.area, lieutenant), 1);
    EXPECT_TRUE(s->dwSteps & c.step) << c.area;
  }
}

// The "ss2B" sequence's report shows the hidden item; only the human player's soldiers trigger
// areas, and any other unit's event is still consumed.
TEST_F(FirstLanding, AreaEventsOfOtherUnitsAreConsumedAndChangeNothing) {
  VNUNIT* computer = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Computer(), {5, 5, 0});
  computer->dwFlags |= VNUNIT_F_SOLDIER;
  for (const VNUNIT* u : {static_cast<const VNUNIT*>(computer), static_cast<const VNUNIT*>(nullptr)}) {
    EXPECT_EQ(Area("SS4", u), 1);
    EXPECT_EQ(Area("SS2", u), 1);
  }
  EXPECT_FALSE(s->dwSteps & (SGF_C1M2_SS4 | SGF_C1M2_SS2));
  EXPECT_EQ(Area("SS4", lieutenant), 1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M2_SS4);
}

// What the level lacks is named in one trace line each and its step skipped: no wounded where
// their node is missing, no zone, no boat (the retrieval call then ends the retrieval at once).
class BareLanding : public FirstLanding {
 protected:
  void SetUp() override {
    MapNodes nodes;
    nodes.names = {"SS2", "SS2A", "SS2B", "SS3"};
    Build(nodes, false);
  }
  vntest::TraceCapture traces;
};

TEST_F(BareLanding, AMissingNodeSequenceOrItemIsTracedAndSkipped) {
  for (const char* name : {"\"SS2C\"", "\"SS4\"", "\"RZone\"", "\"Strange Asthetic Th\"",
                           "\"c1m2DamRet2\"", "DropShip.SSE", "ret-in.SSE"})
    EXPECT_TRUE(traces.contains(name)) << name;
  EXPECT_EQ(s->adwGroupC[0], 0u);
  EXPECT_NE(s->adwGroupB[0], 0u);
  EXPECT_EQ(s->nPhase, VN_C1M2_LANDED) << "without its drop ship the platoon is on the ground";
  s->nBugHoles = 1;
  Event(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED, 1, 0);
  Event(SGM_SS_REPORT_1);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(s->nPhase, VN_C1M2_RETRIEVED);
}

// The mission's end frees every sequence it loaded, after the script has gone: the script's
// own end must leave them be, or each is freed twice.
TEST_F(FirstLanding, TheScriptsEndLeavesItsSequencesToTheMissionsEnd) {
  vntest::TraceCapture traces;
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  vnSS_FreeAll();
  EXPECT_FALSE(traces.contains("freed twice"));
}

// A drop ship sequence cut short is named and the platoon starts on the ground.
class CutLanding : public FirstLanding {
 protected:
  void SetUp() override { Build({}, true, VNC1M2_SSE_FILES[VNC1M2_SSE_DROPSHIP]); }
  vntest::TraceCapture traces;
};

TEST_F(CutLanding, ASequenceCutShortIsNamedAndTheLandingGoesOnWithoutIt) {
  EXPECT_TRUE(traces.contains("DropShip.SSE"));
  EXPECT_EQ(s->apSequences[VNC1M2_SSE_DROPSHIP], nullptr);
  EXPECT_NE(s->apSequences[VNC1M2_SSE_RETRIEVAL], nullptr);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M2_GROUND);
}

}  // namespace

}  // namespace VN_UNITY_ID
