// The rescue's script over the headless test world: the units it makes, its areas gated by the
// running sequence, the hoppers, the capture-gun check with its retry, one boat and the win.
// Its sequences are written inline; its units are recorders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m5.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tools/writers/locale_writer.h"
#include "world/fobj/dropcapsule.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

class Rescue : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Build(""); }
  void TearDown() override {
    ScriptTest::TearDown();
    vnLOCALE_Free();
  }
  // The world with every node the script names but the one given; each door has its zone on
  // one side only.
  void Build(const std::string& missing, bool withSequences = true) {
    std::vector<const char*> names = {"SS1", "SS2", "SS3", "SS4", "RZone", "RDoor", "A", "RZone", "CDoor"};
    for (const char*& name : names)
      if (name == missing) name = "Other";
    ScriptTest::Build(names,
                      {{vnworld::Row(VN_UNIT_TYPE_TERRAN_COMBATENG, VNUNIT_F_SOLDIER),
                        vnworld::Row(VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM, 0),
                        vnworld::Row(VN_UNIT_TYPE_TERRAN_CHILD, 0),
                        vnworld::Row(VN_UNIT_TYPE_PE_DROPCAPSULE, 0),
                        vnworld::Row(VN_UNIT_TYPE_BUG_HOPPER, 0)},
                       {VNTT_TERRAN_COMBATENG, VNTT_TERRAN_CIVILIAN, VNTT_DROPCAPSULE, VNTT_BUG_HOPPER}});
    if (HasFatalFailure()) return;
    if (withSequences) WriteSequences();
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{679, "Land"}, {680, "Find the engineers"},
                                        {688, "Nobody can capture the hopper."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ForwardSequenceEnds();
    trooper = Soldier({5, 5, 0});
    ASSERT_NE(StartScript(VNMISSION_C1M5), nullptr);
    s = static_cast<VNC1M5_STATE*>(head);
  }
  void WriteSequences() {
    const auto write = [&](const std::string& name, std::vector<VNWRITE_SSE_COMPONENT> comps) {
      WriteSequenceOf("Export/SSE/c1m5/" + name + ".SSE", std::move(comps));
    };
    write("c1m5s2Initialise", {Still("PodDoor_B")});
    write("DropShip", {Still("Ship")});
    write("ss2", {Still("Eng01"), Still("Eng02"), Still("Eng03")});
    write("ss3", {Still("Flare01")});
    write("ss4", {Still("Eng01"), Still("Civilian01"), Still("Civilian02")});
    if (unwritten != "Ret-in") write("Ret-in", {Still("Boat")});
    write("Ret-out", {Still("Boat")});
  }
  SGE_TASK* Runner(int32_t slot) const { return vnSS_Resolve(s->aRunners[slot]); }
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }
  int32_t Hoppers() const {
    int32_t n = 0;
    VNUNIT_FUNC count = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      *SGE_ParamPtr<int32_t>(user) += unit->nType == VN_UNIT_TYPE_BUG_HOPPER;
      return 1;
    };
    SGE_Send(w.manager(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(count), SGE_PtrParam(&n));
    return n;
  }

  VNUNIT* trooper = nullptr;
  VNC1M5_STATE* s = nullptr;
  std::string unwritten;  // the sequence left out
};

class RescueUnbuilt : public Rescue {
 protected:
  void SetUp() override {}
};

TEST_F(Rescue, SetUpMakesTheEngineersTheFamilyAndThePodOutOfSight) {
  struct Case {
    uint32_t id;
    int32_t type;
  } cases[] = {{s->adwEngineers[0], VN_UNIT_TYPE_TERRAN_COMBATENG},
               {s->adwEngineers[1], VN_UNIT_TYPE_TERRAN_COMBATENG},
               {s->adwEngineers[2], VN_UNIT_TYPE_TERRAN_COMBATENG},
               {s->adwCivilians[0], VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM},
               {s->adwCivilians[1], VN_UNIT_TYPE_TERRAN_CHILD},
               {s->dwCapsule, VN_UNIT_TYPE_PE_DROPCAPSULE}};
  for (const Case& c : cases) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(c.id);
    ASSERT_NE(unit, nullptr) << c.type;
    EXPECT_EQ(unit->nType, c.type);
    EXPECT_LT(unit->vPos.z, 0.0f) << c.type << " stands below the ground";
    EXPECT_FALSE(unit->dwFlags & VNUNIT_F_SELECTABLE) << c.type;
  }
  EXPECT_EQ(w.EventsOf(SGM_CAPSULE_CLOSE).size(), 1u);
  ASSERT_NE(Runner(VNC1M5_SSE_INIT), nullptr);
  SGE_PARAM user = 0;
  vnSS_GetUserData(Runner(VNC1M5_SSE_INIT), &user, nullptr);
  EXPECT_EQ(user, static_cast<SGE_PARAM>(s->dwCapsule));
  ASSERT_NE(s->pMainZone, nullptr);
  ASSERT_NE(s->pSecondZone, nullptr);
  EXPECT_NE(s->pMainZone, s->pSecondZone);
}

// The areas in order; each one reached while a sequence plays is ignored and counts when entered
// again later.
TEST_F(Rescue, AnAreaReachedWhileASequencePlaysIsIgnoredUntilEnteredAgain) {
  Area("SS1", trooper);
  EXPECT_EQ(s->nPhase, VN_C1M5_LANDING) << "the landing's sequences play";
  RunSeconds(2.5f);
  ASSERT_EQ(s->bSequenceRunning, 0);
  Area("SS1", trooper);
  EXPECT_EQ(s->nPhase, VN_C1M5_WAYPOINT);
  Area("SS2", trooper);
  EXPECT_EQ(s->nPhase, VN_C1M5_ENGINEERS);
  ASSERT_NE(Runner(VNC1M5_SSE_ENGINEERS), nullptr);
  SGE_PARAM ids = 0, pod = 0;
  vnSS_GetUserData(Runner(VNC1M5_SSE_ENGINEERS), &ids, &pod);
  EXPECT_EQ(SGE_ParamPtr<const uint32_t>(ids)[2], s->adwEngineers[2]);
  EXPECT_EQ(pod, static_cast<SGE_PARAM>(s->dwCapsule));
  Area("SS4", trooper);
  EXPECT_EQ(s->nPhase, VN_C1M5_ENGINEERS) << "not while the engineers' sequence plays";
  RunSeconds(2.5f);
  Area("SS4", trooper);
  EXPECT_EQ(s->nPhase, VN_C1M5_FAMILY_AREA);
}

// The family found once nobody stands by "SS4": its sequence with the engineers and the
// civilians, three hoppers, and each killed hopper replaced at once.
TEST_F(Rescue, TheFamilyBringsThreeHoppersAndAKilledHopperIsReplaced) {
  RunSeconds(2.5f);
  Area("SS2", trooper);
  RunSeconds(2.5f);
  Area("SS4", trooper);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M5_CAPTURE);
  EXPECT_EQ(s->bFamilyFound, 1);
  ASSERT_NE(Runner(VNC1M5_SSE_FAMILY), nullptr);
  SGE_PARAM engineers = 0, civilians = 0;
  vnSS_GetUserData(Runner(VNC1M5_SSE_FAMILY), &engineers, &civilians);
  EXPECT_EQ(SGE_ParamPtr<const uint32_t>(civilians)[1], s->adwCivilians[1]);
  EXPECT_EQ(Hoppers(), 3);
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, 999, VN_UNIT_TYPE_BUG_HOPPER);
  EXPECT_EQ(Hoppers(), 4);
  Event(SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, 999, VN_UNIT_TYPE_BUG_HOPPER);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M5_CAPTURED);
  RunSeconds(VNC1M5_CAPTURE_DONE_DELAY);
  EXPECT_EQ(s->nPhase, VN_C1M5_RETRIEVAL);
}

// Without a living soldier with a capture gun the mission is lost in the next frame with line
// 688; the retry brings the last one killed back. After a pick-up a death loses nothing.
TEST_F(Rescue, TheLastCaptorsDeathLosesInTheNextFrameAndTheRetryClearsIt) {
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, trooper->dwId, 0);
  EXPECT_TRUE(Results().empty());
  w.RunFrames(1);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, 2);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Nobody can capture the hopper.");
  EXPECT_EQ(s->dwLastKilled, trooper->dwId);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_FALSE(s->dwFlags & VNC1M5_NO_CAPTOR);
  Event(SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, 999, VN_UNIT_TYPE_BUG_HOPPER);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, trooper->dwId, 0);
  RunSeconds(6.0f);
  EXPECT_EQ(Results().size(), 1u) << "a death after the pick-up lost again";
}

// A loss while the family waits by the second zone: the retry takes the wait up again, and the
// zone closes a minute after the family was found.
TEST_F(Rescue, TheRetryTakesUpTheFamilysWaitByTheSecondZone) {
  RunSeconds(2.5f);
  Area("SS2", trooper);
  RunSeconds(2.5f);
  Area("SS4", trooper);
  w.RunFrames(1);
  ASSERT_EQ(s->nEnd, VNC1M5_END_SECOND_ZONE);
  RunSeconds(20.0f);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, trooper->dwId, 0);
  w.RunFrames(1);
  ASSERT_EQ(Results().size(), 1u);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nEnd, VNC1M5_END_SECOND_ZONE) << "the family's wait was dropped";
  EXPECT_FALSE(vnMISSCONT_IsRZoneClosed(s->pSecondZone));
  RunSeconds(VNC1M5_SECOND_ZONE_DELAY - 15.0f);
  EXPECT_TRUE(s->dwFlags & VNC1M5_SECOND_ZONE_CLOSED);
  EXPECT_EQ(s->nEnd, VNC1M5_END_WAITING);
}

// Two calls bring one boat; when it is in and nobody is left, the boat leaves and the win follows
// ten seconds later with a five-second fade.
TEST_F(Rescue, TwoRetrievalCallsBringOneBoatAndTheWinFollowsTenSecondsAfterBoarding) {
  RunSeconds(2.5f);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  SGE_TASK* boat = Runner(VNC1M5_SSE_RET_IN);
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(s->nPhase, VN_C1M5_BOATS);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(Runner(VNC1M5_SSE_RET_IN), boat) << "a second boat";
  w.RunFrames(22);
  EXPECT_TRUE(s->dwSteps & SGF_C1M5_BOAT_IN);
  EXPECT_EQ(s->bRetOut, 1);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(Runner(VNC1M5_SSE_RET_IN), nullptr) << "no boat after the first";
  RunSeconds(VNC1M5_WIN_DELAY - 1.0f);
  EXPECT_TRUE(Results().empty());
  RunSeconds(1.0f);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, 1);
  EXPECT_EQ(Results()[0].p2, VNC1M5_WIN_FADE);
}

// Each name the script looks up: a missing one is traced by name, no crash.
class RescueMissing : public RescueUnbuilt, public ::testing::WithParamInterface<const char*> {};
TEST_P(RescueMissing, AMissingNodeIsTracedByNameAndTheMissionGoesOn) {
  const char* name = GetParam();
  vntest::TraceCapture trace;
  Build(name);
  if (HasFatalFailure()) return;
  RunSeconds(2.5f);
  Area("SS2", trooper);
  Event(SGM_VN_MISSION_OWN + 1);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  RunSeconds(3.0f);
  EXPECT_TRUE(trace.contains(std::string("\"") + name + "\"")) << name;
  EXPECT_EQ(s->nPhase, VN_C1M5_BOATS) << name;
}
INSTANTIATE_TEST_SUITE_P(EachName, RescueMissing,
                         ::testing::Values("SS2", "SS4", "RDoor", "CDoor"));

// A boat that cannot come: the call opens the zone at once and the retrieval goes on to the win.
TEST_F(RescueUnbuilt, ABoatWithoutItsSequenceOpensTheZoneAndTheRetrievalWins) {
  unwritten = "Ret-in";
  Build("");
  if (HasFatalFailure()) return;
  RunSeconds(2.5f);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_TRUE(RZoneDoorOpen(s->pMainZone));
  EXPECT_EQ(s->nPhase, VN_C1M5_BOATS);
  RunSeconds(VNC1M5_WIN_DELAY + 3.0f);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, VNMISSCONT_EXIT_WON);
}

TEST_F(RescueUnbuilt, MissingOrCutSequencesAreTracedByNameAndTheAreasGoOn) {
  vntest::TraceCapture trace;
  ScriptTest::Build({"SS1", "SS2", "SS3"}, {});
  if (HasFatalFailure()) return;
  WriteSequenceOf("Export/SSE/c1m5/ss3.SSE", {Still("Other")});
  WriteSequenceOf("Export/SSE/c1m5/ss2.SSE", {Still("Other")}, 2.0f, true);
  trooper = Soldier({5, 5, 0});
  ASSERT_NE(StartScript(VNMISSION_C1M5), nullptr);
  s = static_cast<VNC1M5_STATE*>(head);
  for (const char* file : {"c1m5s2Initialise.SSE", "DropShip.SSE", "ss2.SSE", "Ret-in.SSE"})
    EXPECT_TRUE(trace.contains(file)) << file;
  s->bSequenceRunning = 0;
  Area("SS2", trooper);
  EXPECT_EQ(s->nPhase, VN_C1M5_ENGINEERS);
  s->bSequenceRunning = 0;
  Area("SS3", trooper);
  EXPECT_TRUE(trace.contains("\"Flare01\"")) << "the flare's component";
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_TRUE(s->dwSteps & SGF_C1M5_BOAT_IN) << "without a boat the retrieval is over at once";
}

}  // namespace

}  // namespace VN_UNITY_ID
