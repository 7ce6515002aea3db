// C2M7's script over the headless test world: the rain it darkens and stops, the thunder's flash,
// one retrieval boat however often it is called, the bridge blown once whatever number of
// Blisterbombers die, the zombies' count, Dravik's death and its retry, and the scientists.
#include "missions/scripts/c2m7.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "creatures/blisterbomber.h"
#include "effects/setpieces/weather.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/controller/controller.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/services.h"
#include "missions/control/sequences/sequences.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "shell/locale.h"
#include "terran/infantry.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/featunit/featunit.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

struct WeatherHeard {
  int32_t msg;
  VNWEATHER_FLASH flash;
};
std::vector<WeatherHeard> g_weather;

// Stands in for the weather: what it is sent, the flash's record copied.
SGE_RESULT WeatherTask(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg > SGM_TASK_DRAW) {
    WeatherHeard heard{msg, {}};
    if (msg == SGM_WEATHER_FLASH && p1) heard.flash = *SGE_ParamPtr<const VNWEATHER_FLASH>(p1);
    g_weather.push_back(heard);
  }
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

constexpr int32_t kWeatherType = VNTT_WEATHER;

// Content the script names, left out or cut short: a node, a sequence file, Tessaly's label.
struct Damage {
  const char* node = "";
  const char* missingFile = "";
  const char* cutFile = "";
  bool noTessaly = false;
};

class C2M7Row : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Start(); }
  // The world with every name the script looks for, but what the damage takes away.
  void Start(const Damage& damage = Damage{}) {
    g_weather.clear();
    std::vector<const char*> names = {"SS3",  "SS4", "SS5",  "SS6",   "SS7",   "Pen1",
                                      "Pen2", "SCI", "Drop", "Fight", "bNode", "RZone"};
    for (const char*& name : names)
      if (std::string(name) == damage.node) name = "Other";
    Build(names,
          {{vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, VNUNIT_F_SOLDIER),
            vnworld::Row(VN_UNIT_TYPE_TERRAN_ZOMBIE, VNUNIT_F_SOLDIER),
            vnworld::Row(VN_UNIT_TYPE_TERRAN_SCIENTIST, VNUNIT_F_SOLDIER),
            vnworld::Row(VN_UNIT_TYPE_TERRAN_SCIENTIST_FEM, VNUNIT_F_SOLDIER),
            vnworld::Row(VN_UNIT_TYPE_PE_BRIDGE_C2M7, 0),
            vnworld::Row(VN_UNIT_TYPE_BUG_BLISTERBOMBER, 0),
            vnworld::Row(VN_UNIT_TYPE_BUG_GRAVEN, 0), vnworld::Row(VN_UNIT_TYPE_BUG_CORTEX, 0)},
           {VNTT_TERRAN_CIVILIAN, VNTT_FEATURE_UNIT, VNTT_BUG_BLISTERBOMBER, VNTT_BUG_CORTEX}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{793, "Dravik fell."}, {808, "Zombies dead."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/SSE").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/SSE/C2M7").c_str()));
    for (const char* name : {"c2m7_dropship.SSE", "c2m7ret-in.SSE", "c2m7ret-out.SSE",
                             "c2m7_gravends10Out.sse", "c2m7ss8.sse"})
      if (std::string(name) != damage.missingFile)
        WriteSequence((std::string("Export/SSE/C2M7/") + name).c_str(), 2.0f,
                      std::string(name) == damage.cutFile);
    // The scientists' boat flies the farm boat's sequences, in the folder of the farms' mission.
    for (const char* file : {"Export/SSE/c2m4/c2m4_FarmerIN.SSE", "Export/SSE/c2m4/c2m4_FarmerOUT.SSE"})
      WriteSequenceOf(file, {Still("Boat")});
    ASSERT_EQ(SGE_RegisterTaskType(kWeatherType, WeatherTask, 0, 0, ""), 1);
    weather = SGE_CreateTask(kWeatherType, nullptr, nullptr, 0, 0);
    ctx().pWeather = weather;
    ForwardSequenceEnds();
    zombie = w.Create(VN_UNIT_TYPE_TERRAN_ZOMBIE, w.Computer(), {40, 5, 0});
    if (zombie && !damage.noTessaly) vnUNIT_SetLabel(zombie, "Tessaly");
    ASSERT_NE(StartScript(VNMISSION_C2M7), nullptr);
    s = static_cast<VNC2M7_STATE*>(head);
  }
  void TearDown() override {
    ctx().pWeather = nullptr;
    if (weather) SGE_Send(weather, SGM_TASK_DESTROY, 0, 0);
    ScriptTest::TearDown();
    vnLOCALE_Free();
  }
  int32_t Heard(const VNUNIT* unit, int32_t msg) const {
    int32_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(msg)) n += unit && e.unitId == unit->dwId;
    return n;
  }
  void Scientists(int32_t rescued);
  int32_t WeatherGot(int32_t msg) const {
    int32_t n = 0;
    for (const WeatherHeard& h : g_weather) n += h.msg == msg;
    return n;
  }

  SGE_TASK* weather = nullptr;
  VNUNIT* zombie = nullptr;
  VNC2M7_STATE* s = nullptr;
};

TEST_F(C2M7Row, SetUpMakesItsUnitsClosesThePensAndDarkensTheSky) {
  EXPECT_NE(s->dwDravik, 0u);
  EXPECT_EQ(s->nZombiesLeft, 1);
  EXPECT_NE(vnUNITMAN_GetUnit(s->dwBridge), nullptr);
  for (uint32_t bomber : s->adwBombers) EXPECT_NE(vnUNITMAN_GetUnit(bomber), nullptr);
  for (int32_t scientist : s->anScientists) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(scientist));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->dwFlags & VNUNIT_F_SELECTABLE, 0u)
        << "a scientist is not the player's to order";
  }
  EXPECT_EQ(WeatherGot(SGM_WEATHER_DARKEN), 1);
  EXPECT_GE(s->fWeatherDelay, 300.0f);
  EXPECT_LT(s->fWeatherDelay, 480.0f);
}

// The rain stops once, after its delay.
TEST_F(C2M7Row, TheRainStopsOnceAfterItsDelay) {
  vnworld::FrameClock clock(1.0f);
  w.RunFrames(290);
  EXPECT_EQ(WeatherGot(SGM_WEATHER_RAIN_STOP), 0) << "before five minutes";
  w.RunFrames(200);
  EXPECT_EQ(WeatherGot(SGM_WEATHER_RAIN_STOP), 1);
  EXPECT_EQ(s->bWeatherPending, 0);
}

// The seventh sequence's thunder: the flash starts from its first phase.
TEST_F(C2M7Row, TheThundersFlashStartsFromItsFirstPhase) {
  Event(SGM_SS_REPORT_5);
  ASSERT_EQ(WeatherGot(SGM_WEATHER_FLASH), 1);
  const VNWEATHER_FLASH& f = g_weather.back().flash;
  EXPECT_EQ(f.nKind, VNWEATHER_FLASH_HAZE);
  EXPECT_EQ(f.nPhase, 0);
  EXPECT_FLOAT_EQ(f.fFadeIn, 0.5f);
  EXPECT_FLOAT_EQ(f.fHold, 2.0f);
  EXPECT_FLOAT_EQ(f.fFadeOut, 1.0f);
}

// A second call while the boat comes in, or once it stands, brings no second boat.
TEST_F(C2M7Row, OneRetrievalBoatHoweverOftenItIsCalled) {
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  SGE_TASK* first = vnSS_Resolve(s->aRunners[VNC2M7_SEQ_RET_IN]);
  ASSERT_NE(first, nullptr);
  const int32_t tasks = SGE_GetTaskCount();
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M7_SEQ_RET_IN]), first);
  EXPECT_EQ(SGE_GetTaskCount(), tasks) << "a second boat came";
  Ended(VNC2M7_SEQ_RET_IN);
  EXPECT_EQ(s->nObjective, 3);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M7_SEQ_RET_IN]), nullptr) << "a boat after the landing";
}

// Every Blisterbomber that dies bursts them all again; the bridge goes down once, and a death
// after that is traced instead of sent to a bridge that is gone.
TEST_F(C2M7Row, TheBridgeGoesDownOnceWhateverNumberOfBombersDie) {
  vntest::TraceCapture trace;
  const VNUNIT* bridge = vnUNITMAN_GetUnit(s->dwBridge);
  const VNUNIT* bomber = vnUNITMAN_GetUnit(s->adwBombers[4]);
  ASSERT_NE(bridge, nullptr);
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, s->adwBombers[0], VN_UNIT_TYPE_BUG_BLISTERBOMBER);
  EXPECT_EQ(Heard(bridge, SGM_FEATUNIT_DESTROY), 1);
  EXPECT_TRUE(s->dwFlags & SGF_C2M7_BRIDGE_DOWN);
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, s->adwBombers[1], VN_UNIT_TYPE_BUG_BLISTERBOMBER);
  Area("SS5", Soldier());
  EXPECT_EQ(Heard(bridge, SGM_FEATUNIT_DESTROY), 1) << "the bridge was destroyed again";
  EXPECT_TRUE(trace.contains("the bridge is down already"));
  EXPECT_EQ(Heard(bomber, SGM_BLISTER_BURST), 2) << "each death bursts the bombers";
}

// The landing's disembark wakes the zombies, each to hold its post: an order that ended what it
// held would set it loose on the team stepping off the ship.
TEST_F(C2M7Row, TheDisembarkWakesTheZombiesToHoldTheirPosts) {
  // Two doors, each a point and a direction, as the ship's task hands them.
  float doors[16] = {60, 0, 0, 0, 1, 0, 0, 0, 68, 0, 0, 0, 1, 0, 0, 0};
  Event(SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK, SGE_PtrParam(doors), 0);
  std::vector<SGE_PARAM> holds;
  for (const vnworld::Event& e : w.EventsOf(SGM_INFANTRY_HOLD_POSITION))
    if (e.unitId == zombie->dwId) holds.push_back(e.p1);
  EXPECT_EQ(holds, std::vector<SGE_PARAM>{0}) << "not told to hold";
  EXPECT_EQ(Heard(zombie, SGM_UNIT_SET_DORMANT), 1);
}

TEST_F(C2M7Row, TheLastZombieClearsTheWayToTheFirstArea) {
  RunSeconds(11.0f);  // the landing and the wait after it
  ASSERT_EQ(s->nPhase, VN_C2M7_IDLE);
  VNUNIT* soldier = Soldier();
  Area("SS3", soldier);
  EXPECT_FALSE(s->dwFlags & SGF_C2M7_SS3) << "SS3 before the zombies are dead";
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, zombie->dwId);
  EXPECT_TRUE(s->dwFlags & SGF_C2M7_ZOMBIES_DEAD);
  EXPECT_EQ(s->nPhase, VN_C2M7_ZOMBIES_CLEARED);
  Area("SS3", soldier);
  EXPECT_TRUE(s->dwFlags & SGF_C2M7_SS3);
  EXPECT_EQ(s->nPhase, VN_C2M7_FULL_MAP);
  RunSeconds(26.0f);
  EXPECT_TRUE(s->dwFlags & SGF_C2M7_PENS_OPEN);
  EXPECT_EQ(s->nPhase, VN_C2M7_PENS_OPEN);
}

// Dravik's death before the clearance loses with line 793 on the next frames; the retry brings
// him back and the mission idles on. After the clearance his death loses nothing.
TEST_F(C2M7Row, DraviksDeathLosesUntilTheClearanceAndTheRetryResumes) {
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwDravik);
  EXPECT_EQ(s->nPhase, VN_C2M7_LOST);
  RunSeconds(0.2f);
  ASSERT_EQ(Got(SGM_VN_MISSCONT_RESULT).size(), 1u);
  EXPECT_EQ(Got(SGM_VN_MISSCONT_RESULT)[0], VNMISSCONT_EXIT_LOST);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Dravik fell.");
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nPhase, VN_C2M7_IDLE);
  EXPECT_FALSE(s->dwFlags & SGF_C2M7_DRAVIK_DIED);
  Forget();
  Event(SGM_VN_MISSCONT_EVENT_CLOSE_RZONES);
  EXPECT_EQ(s->nPhase, VN_C2M7_RETRIEVAL);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwDravik);
  RunSeconds(6.0f);
  EXPECT_TRUE(Got(SGM_VN_MISSCONT_RESULT).empty()) << "lost after the clearance";
}

// The scientists: all dead without a rescue plays the lost line; one rescued, then the rest
// dead, ends their part without it.
void C2M7Row::Scientists(int32_t rescued) {
  for (int32_t i = 0; i < VNC2M7_SCIENTISTS; ++i) {
    const uint32_t id = static_cast<uint32_t>(s->anScientists[i]);
    if (i < rescued)
      Area("DROP", vnUNITMAN_GetUnit(id));
    else
      Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, id);
  }
  EXPECT_TRUE(s->dwFlags & SGF_C2M7_SCIENTISTS_DONE);
  EXPECT_EQ((s->dwFlags & SGF_C2M7_RESCUED_ONE) != 0, rescued > 0);
}

TEST_F(C2M7Row, TheScientistsBoatFliesTheFarmBoatsSequences) {
  EXPECT_NE(s->apSequences[VNC2M7_SEQ_SCIBOAT_IN], nullptr);
  EXPECT_NE(s->apSequences[VNC2M7_SEQ_SCIBOAT_OUT], nullptr);
}

TEST_F(C2M7Row, AllScientistsDeadWithoutARescuePlaysTheLostLine) {
  Scientists(0);
  EXPECT_TRUE(vnMISSION_Talking(s));
}

TEST_F(C2M7Row, OneScientistRescuedEndsTheirPartWithoutTheLostLine) {
  Scientists(1);
  EXPECT_FALSE(vnMISSION_Talking(s));
}

// Damaged content: a node, a sequence or a character the script names missing, a sequence cut
// short. Each is traced by its name and the mission plays on through its events.
struct BadInput {
  const char* what;
  Damage damage;
  const char* traced;
};

class C2M7BadInput : public C2M7Row, public ::testing::WithParamInterface<BadInput> {
 protected:
  void SetUp() override {
    trace.emplace();
    Start(GetParam().damage);
  }
  std::optional<vntest::TraceCapture> trace;
};

TEST_P(C2M7BadInput, IsTracedByNameAndTheMissionPlaysOn) {
  VNUNIT* soldier = Soldier();
  RunSeconds(11.0f);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, zombie->dwId);
  Area("SS3", soldier);
  RunSeconds(26.0f);
  Area("SCI", soldier);
  RunSeconds(26.0f);
  Area("SS4", soldier);
  if (const VNUNIT* dravik = vnUNITMAN_GetUnit(s->dwDravik)) Area("Fight", dravik);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  RunSeconds(1.0f);
  EXPECT_TRUE(trace->contains(GetParam().traced)) << "nothing traced of " << GetParam().traced;
}

INSTANTIATE_TEST_SUITE_P(
    Table, C2M7BadInput,
    ::testing::Values(BadInput{"NoPens", {.node = "Pen2"}, "\"Pen2\""},
                      BadInput{"NoLandingSpot", {.node = "Drop"}, "\"Drop\""},
                      BadInput{"NoFightPlace", {.node = "Fight"}, "\"Fight\""},
                      BadInput{
                          "NoRetrievalBoat", {.missingFile = "c2m7ret-in.SSE"}, "c2m7ret-in.SSE"},
                      BadInput{"FightCutShort", {.cutFile = "c2m7ss8.sse"}, "c2m7ss8.sse"},
                      BadInput{"NoTessaly", {.noTessaly = true}, "\"Tessaly\""}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.what); });

}  // namespace

}  // namespace VN_UNITY_ID
