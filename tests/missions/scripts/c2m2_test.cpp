// The oil field's script over the headless test world: the wells' repairs and fires, the fire
// areas, the workers and their boat, the fence, the derrick's blast, the retrieval boat and the
// loss of the last engineer, driven by the messages the mission sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/setpieces/weather.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/controller/state.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/services.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/c2m2.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "platform/sound/sound.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/engineer.h"
#include "tests/effects/weapons/nullsound.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tools/writers/locale_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

std::vector<VNWEATHER_FLASH> g_flashes;

// Stands in for the weather task: the flashes it is sent.
SGE_RESULT Weather(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_WEATHER_FLASH) g_flashes.push_back(*SGE_ParamPtr<const VNWEATHER_FLASH>(p1));
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

constexpr const char* kNodes[] = {"SS1",   "REP1",  "REP2",  "REP3",  "REP4", "REP5",
                                  "FIRE1", "FIRE2", "FIRE3", "FIRE4", "FIRE5", "OILW1",
                                  "OILW2", "FEN",   "inFEN", "RZone"};

class OilField : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Build(""); }
  void TearDown() override {
    ScriptTest::TearDown();
    ctx().pWeather = nullptr;
    vnLOCALE_Free();
    vnSOUND_Close();
    PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
  }

  void Build(const std::string& missingNode, bool withSequences = true) {
    g_flashes.clear();
    std::vector<const char*> names(std::begin(kNodes), std::end(kNodes));
    for (const char*& name : names)
      if (name == missingNode) name = "Other";
    const uint32_t soldier = VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE;
    ScriptTest::Build(names, {{vnworld::Row(VN_UNIT_TYPE_TERRAN_COMBATENG, soldier),
                               vnworld::Row(VN_UNIT_TYPE_TERRAN_CIVILIAN3, soldier),
                               vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, 0)},
                              {VNTT_TERRAN_COMBATENG, VNTT_TERRAN_CIVILIAN, VNTT_BUG_WARRIOR}});
    if (HasFatalFailure()) return;
    effecttest::StartNullSound(w.content().path(), {194}, 3.0f);
    if (HasFatalFailure()) return;
    if (withSequences) WriteSequences();
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{734, "Put out the fires."}, {735, "Take the workers out."},
                                        {736, "The fires are out."}, {740, "fires still burning"},
                                        {741, "The engineers are dead."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_WEATHER, Weather, 0, 0, ""), 1);
    ctx().pWeather = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    ForwardSequenceEnds();
    engineers = {w.Create(VN_UNIT_TYPE_TERRAN_COMBATENG, w.Human(), {20, 5, 0}),
                 w.Create(VN_UNIT_TYPE_TERRAN_COMBATENG, w.Human(), {30, 5, 0})};
    trooper = Soldier({100, 5, 0});
    ASSERT_NE(StartScript(VNMISSION_C2M2), nullptr);
    s = static_cast<VNC2M2_STATE*>(head);
  }
  void WriteSequences() {
    for (const char* folder : {"Export", "Export/SSE", "Export/SSE/c2m2", "Export/SSE/c2m4"})
      ASSERT_TRUE(PLAT_MakeDirectory(w.content().file(folder).c_str()));
    for (const char* name : {"c2m2/c2m2_DropShip", "c2m2/c2m2_SS1", "c2m2/c2m2_RetIN",
                             "c2m2/c2m2_RetOUT", "c2m2/c2m2_INIT", "c2m4/c2m4_FarmerIN",
                             "c2m4/c2m4_FarmerOUT"})
      WriteSequence((std::string("Export/SSE/") + name + ".SSE").c_str(), 1.0f, name == cut);
  }
  VNUNIT* Worker(int32_t i) const { return vnUNITMAN_GetUnit(s->adwWorkers[i]); }
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }
  float Health(const VNUNIT* unit) const { return vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH); }
  void Kill(const VNUNIT* unit) {
    Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, static_cast<SGE_PARAM>(unit->dwId));
  }

  std::string cut;  // the sequence written cut short
  std::vector<VNUNIT*> engineers;
  VNUNIT* trooper = nullptr;
  VNC2M2_STATE* s = nullptr;
};

class OilFieldUnbuilt : public OilField {
 protected:
  void SetUp() override {}
};
class OilFieldMissing : public OilFieldUnbuilt, public ::testing::WithParamInterface<const char*> {};

TEST_F(OilField, SetUpLightsFiveWellsAndKeepsTheWorkersOutOfThePlayersHands) {
  EXPECT_EQ(s->nFiresLeft, VNC2M2_WELLS);
  EXPECT_EQ(s->nEngineers, 2);
  for (int32_t i = 0; i < VNC2M2_WELLS; ++i) {
    EXPECT_EQ(s->aWells[i].flames.nCount, VNC2M2_FLAMES) << i;
    EXPECT_EQ(s->aWells[i].flames.bLit, 1) << i;
  }
  EXPECT_EQ(s->anChannels[VNC2M2_CH_FENCE], -1);
  for (int32_t i = 0; i < VNC2M2_WORKERS; ++i) {
    const VNUNIT* worker = Worker(i);
    ASSERT_NE(worker, nullptr) << i;
    EXPECT_EQ(worker->nType, VN_UNIT_TYPE_TERRAN_CIVILIAN3);
    EXPECT_FALSE(worker->dwFlags & VNUNIT_F_SELECTABLE) << i;
    EXPECT_FLOAT_EQ(worker->vPos.x, s->vWorkersAt.x + 3.0f * static_cast<float>(i));
  }
  EXPECT_NE(vnSS_Resolve(s->aRunners[VNC2M2_SEQ_DROPSHIP]), nullptr);
}

// Each repair spot puts out its own well, and only an engineer's repair counts.
TEST_F(OilField, AnEngineerAtARepairSpotPutsItsWellOutInTenSeconds) {
  struct Case {
    const char* spot;
    int32_t well;
  } cases[] = {{"REP1", 0}, {"REP2", 1}, {"REP4", 2}, {"REP3", 3}, {"REP5", 4}};
  int32_t left = VNC2M2_WELLS;
  for (const Case& c : cases) {
    Area(c.spot, trooper);
    EXPECT_EQ(s->aWells[c.well].bRepairing, 0) << c.spot << ": not an engineer";
    Area(c.spot, engineers[0]);
    ASSERT_EQ(s->aWells[c.well].bRepairing, 1) << c.spot;
    EXPECT_FALSE(engineers[0]->dwFlags & VNUNIT_F_SELECTABLE) << c.spot << ": busy";
    const auto scripted = w.EventsOf(SGM_ENGINEER_SCRIPTED);
    ASSERT_FALSE(scripted.empty());
    EXPECT_EQ(scripted.back().p2, VNENGINEER_SCRIPTED_REPAIR);
    RunSeconds(9.5f);
    EXPECT_EQ(s->aWells[c.well].bOut, 0) << c.spot << ": out before ten seconds";
    RunSeconds(0.6f);
    EXPECT_EQ(s->aWells[c.well].bOut, 1) << c.spot;
    EXPECT_EQ(s->aWells[c.well].flames.bLit, 0) << c.spot << ": the flames burn out";
    EXPECT_EQ(s->nFiresLeft, --left) << c.spot;
    EXPECT_TRUE(engineers[0]->dwFlags & VNUNIT_F_SELECTABLE) << c.spot << ": released";
    EXPECT_EQ(w.EventsOf(SGM_ENGINEER_SCRIPTED).back().p2, VNENGINEER_SCRIPTED_END) << c.spot;
    EXPECT_EQ(s->szLine, std::to_string(left) + " fires still burning") << c.spot;
    // A second engineer at a well already out does nothing.
    Area(c.spot, engineers[1]);
    EXPECT_EQ(s->aWells[c.well].bRepairing, 0) << c.spot;
  }
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_FIRES_OUT);
  EXPECT_EQ(s->nObjective, 3) << "no bug hole: the zone is set up at once";
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_ZONE_SET);
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_SS1_ARMED) << "the fourth well's repair armed the blast";
}

// Any unit, the player's or not, pays on each entry into a burning fire area; an out fire costs
// nothing.
TEST_F(OilField, ABurningFireAreaHurtsWhoeverEntersEachTime) {
  VNUNIT* bug = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {40, 5, 0});
  for (VNUNIT* unit : {trooper, bug}) {
    const size_t before = w.EventsOf(SGM_UNIT_DAMAGED).size();
    Area("FIRE2", unit);
    Area("FIRE2", unit);
    EXPECT_EQ(w.EventsOf(SGM_UNIT_DAMAGED).size(), before + 2) << unit->nType;
  }
  s->aWells[1].bOut = 1;
  const size_t before = w.EventsOf(SGM_UNIT_DAMAGED).size();
  Area("FIRE2", trooper);
  EXPECT_EQ(w.EventsOf(SGM_UNIT_DAMAGED).size(), before);
}

TEST_F(OilField, TheLastEngineersDeathWhileFiresBurnLosesOnTheNextFrameAndTheRetryRaisesHim) {
  Kill(engineers[0]);
  EXPECT_EQ(s->nEngineers, 1);
  EXPECT_EQ(s->nPhase, VN_C2M2_BEGIN);
  Kill(engineers[1]);
  EXPECT_TRUE(Results().empty()) << "the loss waits for the next frame";
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_LOST_ENGINEERS);
  w.RunFrames(1);
  const auto results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, VNMISSCONT_EXIT_LOST);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "The engineers are dead.");
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_FALSE(s->dwFlags & VNC2M2_F_LOST_ENGINEERS);
  EXPECT_EQ(s->nEngineers, 1);
  RunSeconds(1.0f);
  EXPECT_EQ(Results().size(), 1u) << "no second loss after the retry";
}

// A soldier who falls after the last engineer is not the one the retry raises.
TEST_F(OilField, TheRetryRaisesTheLastEngineerNotTheLastToFall) {
  Kill(engineers[0]);
  Kill(engineers[1]);
  Kill(trooper);
  w.RunFrames(1);
  ASSERT_EQ(Results().size(), 1u);
  w.ClearEvents();
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  std::vector<uint32_t> raised;
  for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_RESURRECT)) raised.push_back(e.unitId);
  EXPECT_EQ(raised, std::vector<uint32_t>{engineers[1]->dwId});
  EXPECT_EQ(s->nEngineers, 1);
}

TEST_F(OilField, AnEngineersDeathOnceTheFiresAreOutLosesNothing) {
  s->nFiresLeft = 0;
  for (VNUNIT* engineer : engineers) Kill(engineer);
  RunSeconds(1.0f);
  EXPECT_TRUE(Results().empty());
}

// Found, the workers walk to the pick-up; the last one there ends their objective with the
// lieutenant's medal and the boat leaves.
TEST_F(OilField, TheWorkersAreFoundWalkToThePickUpAndTheBoatTakesThem) {
  Area("OILW1", Worker(0));
  EXPECT_FALSE(s->dwFlags & VNC2M2_F_WORKERS_FOUND) << "a worker finds nobody";
  Area("OILW1", trooper);
  EXPECT_TRUE(s->dwFlags & (VNC2M2_F_WORKERS_FOUND | VNC2M2_F_FENCE_OPEN));
  EXPECT_TRUE(Worker(0)->dwFlags & VNUNIT_F_OBSERVABLE);
  SGE_TASK* boat = vnSS_Resolve(s->aRunners[VNC2M2_SEQ_FARMER_IN]);
  ASSERT_NE(boat, nullptr);
  SGE_PARAM record = 0;
  vnSS_GetUserData(boat, &record, nullptr);
  EXPECT_NE(record, 0) << "the farm boat's record";
  RunSeconds(1.5f);  // the boat is down: the workers are sent to it
  EXPECT_GE(w.EventsOf(SGM_UNIT_GOTO_POINT).size(), 4u);
  for (int32_t i = 0; i < VNC2M2_WORKERS; ++i) Area("OILW2", Worker(i));
  SGE_DispatchMessages();
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_WORKERS_DONE);
  EXPECT_FALSE(s->dwFlags & VNC2M2_F_WORKERS_WALKING);
  EXPECT_NE(vnSS_Resolve(s->aRunners[VNC2M2_SEQ_FARMER_OUT]), nullptr);
}

// Back at their yard once they are gone, the platoon finds nobody: no second boat, and the
// retrieval zone is not held back by workers who no longer walk.
TEST_F(OilField, ComingBackToTheEmptyYardCallsNoSecondBoat) {
  Area("OILW1", trooper);
  for (int32_t i = 0; i < VNC2M2_WORKERS; ++i) Kill(Worker(i));
  ASSERT_TRUE(s->dwFlags & VNC2M2_F_WORKERS_DONE);
  RunSeconds(1.5f);  // both boats have flown
  Area("OILW1", trooper);
  EXPECT_FALSE(s->dwFlags & VNC2M2_F_WORKERS_WALKING);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M2_SEQ_FARMER_IN]), nullptr);
  s->nFiresLeft = 0;
  s->dwFlags |= VNC2M2_F_FIRES_OUT;
  RunSeconds(0.3f);
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_ZONE_SET);
}

TEST_F(OilField, WorkersWhoAllDieEndTheirObjective) {
  Area("OILW1", trooper);
  for (int32_t i = 0; i < VNC2M2_WORKERS; ++i) {
    EXPECT_FALSE(s->dwFlags & VNC2M2_F_WORKERS_DONE) << i;
    Kill(Worker(i));
  }
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_WORKERS_DONE);
  EXPECT_FALSE(s->dwFlags & VNC2M2_F_WORKERS_FOUND);
}

// The fence's own channel was never started: opening the fence leaves the wells' sounds alone.
TEST_F(OilField, OpeningTheFenceStopsNoWellsSound) {
  const int32_t first = s->anChannels[0];
  ASSERT_NE(first, -1);
  ASSERT_EQ(vnSOUND_GetSlot(first)->nId, 194);
  Area("FEN", trooper);
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_FENCE_OPEN);
  EXPECT_EQ(vnSOUND_GetSlot(first)->nId, 194) << "the first well's sound was stopped";
}

// The blast's flash starts at its first phase, whatever the sender's memory held.
TEST_F(OilField, TheBlastFollowsTheFourthRepairAndItsFlashStartsAtPhaseZero) {
  Area("REP4", engineers[0]);
  RunSeconds(23.5f);
  EXPECT_FALSE(s->bSs1Started);
  RunSeconds(1.0f);
  ASSERT_TRUE(s->bSs1Started);
  RunSeconds(0.5f);  // the sequence ends: the derrick goes
  EXPECT_TRUE(vnMISSION_Talking(s)) << "dialogue E plays";
  RunSeconds(7.0f);
  ASSERT_EQ(g_flashes.size(), 1u);
  EXPECT_EQ(g_flashes[0].nPhase, 0);
  EXPECT_EQ(g_flashes[0].nKind, VNWEATHER_FLASH_HAZE);
}

// However often the lieutenant calls, one boat comes.
TEST_F(OilField, OneRetrievalBoatForAnyNumberOfCalls) {
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(s->nObjective, 4);
  SGE_TASK* first = vnSS_Resolve(s->aRunners[VNC2M2_SEQ_RET_IN]);
  ASSERT_NE(first, nullptr);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M2_SEQ_RET_IN]), first);
  RunSeconds(1.5f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M2_RETBOAT_LANDED);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M2_SEQ_RET_IN]), nullptr);
}

// Each name the script looks up: a missing one is traced by name and its step skipped.
TEST_P(OilFieldMissing, AMissingNodeIsTracedByNameAndItsStepSkipped) {
  const char* name = GetParam();
  vntest::TraceCapture trace;
  Build(name);
  if (HasFatalFailure()) return;
  Area("REP1", engineers[0]);
  Area("OILW1", trooper);
  Area("FEN", trooper);
  RunSeconds(11.0f);
  EXPECT_EQ(s->nFiresLeft, std::string(name) == "REP1" ? 5 : 4) << name;
  EXPECT_TRUE(trace.contains(std::string("\"") + name + "\"")) << name;
}
INSTANTIATE_TEST_SUITE_P(EachName, OilFieldMissing,
                         ::testing::Values("REP1", "OILW2", "inFEN", "SS1", "RZone"));

TEST_F(OilFieldUnbuilt, MissingSequencesAreTracedByNameAndThePlayGoesOn) {
  vntest::TraceCapture trace;
  Build("", false);
  if (HasFatalFailure()) return;
  for (const char* file : {"c2m2_DropShip.SSE", "c2m4_FarmerIN.SSE", "c2m2_INIT.SSE",
                           "derrickSwingArm.POW"})
    EXPECT_TRUE(trace.contains(file)) << file;
  Area("REP1", engineers[0]);
  RunSeconds(10.5f);
  EXPECT_EQ(s->nFiresLeft, 4);
  Area("OILW1", trooper);
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_WORKERS_FOUND);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_TRUE(trace.contains("c2m2_RetIN.SSE"));
}

// The blast's sequence cut short: traced as the mission loads; the repair that arms it still puts
// its well out and the blast's time passes without it.
TEST_F(OilFieldUnbuilt, ACutSequenceIsTracedByNameAndItsStepPassesWithoutIt) {
  vntest::TraceCapture trace;
  cut = "c2m2/c2m2_SS1";
  Build("");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(trace.contains("c2m2_SS1.SSE"));
  EXPECT_EQ(s->apSequences[VNC2M2_SEQ_SS1], nullptr);
  Area("REP4", engineers[0]);
  RunSeconds(26.0f);
  EXPECT_EQ(s->aWells[2].bOut, 1);
  EXPECT_TRUE(s->bSs1Started);
  EXPECT_TRUE(Results().empty());
}

}  // namespace

}  // namespace VN_UNITY_ID
