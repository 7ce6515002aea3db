// The Cortex haul's script over the headless test world: the haul's speed and fade near the
// exit, the squad found by its placement names, the weather's flash at the landing, the areas'
// order, and Marenko's death and retry.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "effects/setpieces/weather.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m7.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "shell/locale.h"
#include "terran/handler.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The haulers' speed factor and rope alpha, (1260 - y) / 15 at least 0, only within 15 of the
// exit; the Cortex's fade, (1258 - y) / 17 at least 0, only within 17 of it.
TEST(C1M7Haul, TheSpeedAndTheFadeFallToNothingAtTheExit) {
  struct Case {
    float y;
    bool hauled;
    float factor;
    bool fades;
    float fade;
  } cases[] = {
      {1200.0f, false, 0.0f, false, 0.0f},
      {1241.5f, false, 0.0f, true, 16.5f / 17.0f},
      {1245.5f, true, 14.5f / 15.0f, true, 12.5f / 17.0f},
      {1250.0f, true, 10.0f / 15.0f, true, 8.0f / 17.0f},
      {1258.0f, true, 2.0f / 15.0f, true, 0.0f},
      {1260.0f, true, 0.0f, true, 0.0f},
      {1275.0f, true, 0.0f, true, 0.0f},
  };
  for (const Case& c : cases) {
    float factor = -1.0f, fade = -1.0f;
    EXPECT_EQ(vnC1M7_HaulFactor(c.y, &factor), c.hauled) << c.y;
    if (c.hauled) {
      EXPECT_FLOAT_EQ(factor, c.factor) << c.y;
    }
    EXPECT_EQ(vnC1M7_CortexFade(c.y, &fade), c.fades) << c.y;
    if (c.fades) {
      EXPECT_FLOAT_EQ(fade, c.fade) << c.y;
    }
  }
}

// A flare's glow grows from 0.7 to 1.2 with its flicker and is as bright as its light is wide:
// dark at 15, full at 60. A rope is a strip 0.05 wide across both itself and the view, its
// first two corners at its start; seen end on it still has a width, and a rope of no length has
// no strip.
TEST(C1M7Haul, TheGlowFollowsTheFlickerAndTheRopeFacesTheView) {
  EXPECT_FLOAT_EQ(vnMISSION_GlowSize(0.0f), 0.7f);
  EXPECT_FLOAT_EQ(vnMISSION_GlowSize(1.0f), 1.2f);
  const struct {
    float radius;
    uint32_t alpha;
  } glows[] = {{15.0f, 0}, {10.0f, 0}, {37.5f, 127}, {60.0f, 254}, {90.0f, 255}};
  for (const auto& g : glows) EXPECT_EQ(vnMISSION_GlowAlpha(g.radius), g.alpha) << g.radius;

  const SPW_VECTOR a{0, 0, 0}, b{0, 10, 0}, down{0, 0, -1}, along{0, 1, 0};
  SPW_VECTOR c[4];
  ASSERT_TRUE(vnC1M7_RopeCorners(a, b, down, c));
  EXPECT_NEAR(SPW_VecDist(&c[0], &c[1]), VNC1M7_ROPE_WIDTH, 1e-6f);
  EXPECT_NEAR(SPW_VecDist(&c[2], &c[3]), VNC1M7_ROPE_WIDTH, 1e-6f);
  EXPECT_NEAR(c[0].y, 0.0f, 1e-6f);
  EXPECT_NEAR(c[2].y, 10.0f, 1e-6f);
  EXPECT_NEAR(c[0].z, 0.0f, 1e-6f) << "seen from above the strip lies flat";
  ASSERT_TRUE(vnC1M7_RopeCorners(a, b, along, c));
  EXPECT_NEAR(SPW_VecDist(&c[0], &c[1]), VNC1M7_ROPE_WIDTH, 1e-6f);
  EXPECT_FALSE(vnC1M7_RopeCorners(a, a, down, c));
}

std::vector<VNWEATHER_FLASH> g_flashes;
SGE_RESULT Weather(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_WEATHER_FLASH) g_flashes.push_back(*SGE_ParamPtr<const VNWEATHER_FLASH>(p1));
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

// Ground wide enough for the haul's places, to y 1280.
vnworld::Options Ground() {
  vnworld::Options o;
  o.cellSize = 20.0f;
  return o;
}

class CortexHaul : public vnscripttest::ScriptTest {
 protected:
  CortexHaul() : ScriptTest(Ground()) {}
  void SetUp() override { Build(); }
  // The world with every node, character and sequence the script names but the ones given, and
  // a sequence cut short.
  void Build(const char* missingNode = nullptr, const char* missingLabel = nullptr,
             const char* missingSequence = nullptr, const char* cutSequence = nullptr) {
    g_flashes.clear();
    std::vector<const char*> nodes = {"LZ",  "SS1", "SS2",   "SS5",  "SS6",
                                      "SS7", "SS8", "RZone", "Left", "Right"};
    for (const char*& node : nodes)
      if (missingNode && std::string(node) == missingNode) node = "Other";
    ScriptTest::Build(nodes, {{vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_ENSIGN_MARENKO, VNUNIT_F_SOLDIER),
                               vnworld::Row(VN_UNIT_TYPE_PE_ROCKWALL_C1M7, 0),
                               vnworld::Row(VN_UNIT_TYPE_BUG_SPITBUG, VNUNIT_F_OBSERVABLE)},
                              {}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/SSE").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/SSE/c1m7").c_str()));
    for (const char* file : {"c1m7_init", "c1m7_SS5", "c1m7_SS6"})
      if (!missingSequence || std::string(file) != missingSequence)
        WriteSequence(("Export/SSE/c1m7/" + std::string(file) + ".SSE").c_str(), 2.0f,
                      cutSequence && std::string(file) == cutSequence);
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng", {{720, "Marenko fell."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_WEATHER, Weather, 0, 0, ""), 1);
    ctx().pWeather = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    // The squad by its placement names, the hauler's fade read as it is sent.
    auto named = [&](const char* label, SPW_VECTOR at) {
      return Named(missingLabel && std::string(label) == missingLabel ? "Nobody" : label, at);
    };
    vollo = named("Vollo", {900, 1200, 0});
    for (int i = 0; i < VNC1M7_TROOPS; ++i)
      troops.push_back(named(("Troop" + std::to_string(i + 1)).c_str(), {890.0f + i, 1190, 0}));
    for (int i = 0; i < 5; ++i) escorts.push_back(named("Escort", {1200.0f + i, 840, 0}));
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_TERUNIT_SET_FADE) fades.push_back({unit->dwId, *SGE_ParamPtr<float>(p1)});
      return -1;
    });
    ASSERT_NE(StartScript(VNMISSION_C1M7), nullptr);
    s = static_cast<VNC1M7_STATE*>(head);
  }
  void TearDown() override {
    ScriptTest::TearDown();
    ctx().pWeather = nullptr;
    vnLOCALE_Free();
  }
  VNUNIT* Named(const char* label, SPW_VECTOR at) {
    VNUNIT* unit = Soldier(at);
    if (unit) vnUNIT_SetLabel(unit, label);
    return unit;
  }
  struct Fade {
    uint32_t id;
    float level;
  };

  VNUNIT* vollo = nullptr;
  std::vector<VNUNIT*> troops, escorts;
  std::vector<Fade> fades;
  VNC1M7_STATE* s = nullptr;
};

TEST_F(CortexHaul, SetUpFindsTheSquadByNameAndMakesMarenko) {
  EXPECT_EQ(s->dwVollo, vollo->dwId);
  for (int i = 0; i < VNC1M7_TROOPS; ++i) EXPECT_EQ(s->adwTroops[i], troops[i]->dwId) << i;
  EXPECT_EQ(s->nEscorts, VNC1M7_ESCORTS) << "at most four escorts";
  for (float alpha : s->afRopeAlpha) EXPECT_EQ(alpha, 1.0f);
  EXPECT_NE(s->pMarenko, nullptr);
  EXPECT_NE(s->dwMarenko, 0u);
  EXPECT_NE(s->dwWall, 0u);
}

// The landing's flash: kind 1, fading in from its start (its phase word zeroed), 0.5, 0.75, 1.5.
TEST_F(CortexHaul, TheLandingsFlashStartsFromItsFirstPhase) {
  w.RunFrames(1);
  ASSERT_EQ(g_flashes.size(), 1u);
  EXPECT_EQ(g_flashes[0].nKind, 1);
  EXPECT_EQ(g_flashes[0].nPhase, 0);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeIn, 0.5f);
  EXPECT_FLOAT_EQ(g_flashes[0].fHold, 0.75f);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeOut, 1.5f);
  EXPECT_EQ(s->nPhase, VN_C1M7_OPENING) << "the landing came at once";
}

// The landing gives the interface back and leaves the bars as they are.
TEST_F(CortexHaul, TheLandingGivesTheInterfaceBack) {
  w.RunFrames(1);
  ASSERT_EQ(s->nPhase, VN_C1M7_OPENING);
  const std::vector<SGE_PARAM> asked = Got(SGM_VN_MISSCONT_LETTERBOX);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), VNMISSCONT_INTERFACE_BACK), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), VNMISSCONT_LETTERBOX_OFF), 0);
}

// Each area only after its predecessor: "SS2" before "SS1" does nothing.
TEST_F(CortexHaul, AnAreaBeforeItsPredecessorDoesNothing) {
  Area("SS2", troops[0]);
  EXPECT_FALSE(s->dwSteps & SGF_C1M7_SS2);
  Area("SS1", troops[0]);
  EXPECT_TRUE(s->dwSteps & SGF_C1M7_SS1);
  Area("SS2", troops[0]);
  EXPECT_TRUE(s->dwSteps & SGF_C1M7_SS2);
}

// In the haul each hauler near the exit is faded to its speed factor, which is its rope's alpha.
TEST_F(CortexHaul, TheHaulFadesTheHaulersNearTheExit) {
  s->dwSteps |= SGF_C1M7_HAUL;
  troops[2]->vPos.y = 1250.0f;
  vollo->vPos.y = 1261.0f;
  fades.clear();
  w.RunFrames(1);
  bool trooperFaded = false, volloFaded = false;
  for (const Fade& f : fades) {
    if (f.id == troops[2]->dwId) {
      trooperFaded = true;
      EXPECT_FLOAT_EQ(f.level, 10.0f / 15.0f);
    }
    if (f.id == vollo->dwId) {
      volloFaded = true;
      EXPECT_FLOAT_EQ(f.level, 0.0f);
    }
    EXPECT_NE(f.id, troops[0]->dwId) << "far from the exit";
  }
  EXPECT_TRUE(trooperFaded);
  EXPECT_TRUE(volloFaded);
  EXPECT_FLOAT_EQ(s->afRopeAlpha[2], 10.0f / 15.0f);
  EXPECT_FLOAT_EQ(s->afRopeAlpha[0], 1.0f);
  EXPECT_TRUE(s->dwSteps & SGF_C1M7_SHOTS_DONE) << "Vollo at the exit ends the shots";
  EXPECT_TRUE(s->dwSteps & SGF_C1M7_VOLLO_EDGE);
}

// The scan meets the spit bugs within 40 of either of its centres; without Vollo it is clear.
TEST_F(CortexHaul, TheSpitterScanCountsTheSpitBugsAboutTheSquad) {
  EXPECT_EQ(vnC1M7_ScanSpitters(s), 0);
  VNUNIT* near = w.Create(VN_UNIT_TYPE_BUG_SPITBUG, w.Computer(), {835.0f, 1220.0f, 15.6f});
  VNUNIT* far = w.Create(VN_UNIT_TYPE_BUG_SPITBUG, w.Computer(), {700.0f, 1000.0f, 0.0f});
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  SPW_VECTOR there = far->vPos;
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), far, &there);
  SPW_VECTOR at = near->vPos;
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), near, &at);
  w.RunFrames(1);
  EXPECT_EQ(vnC1M7_ScanSpitters(s), 1);
  s->dwVollo = 0;
  EXPECT_EQ(vnC1M7_ScanSpitters(s), 0);
}

// An escort in "RZone" counts only once the escorts walk in (phase 6).
TEST_F(CortexHaul, AnEscortInTheZoneCountsOnlyInTheLastPhase) {
  Area("RZone", escorts[0]);
  EXPECT_EQ(s->nEscortsRetrieved, 0);
  s->nPhase = VN_C1M7_ESCORTS;
  Area("RZone", escorts[0]);
  Area("RZone", troops[0]);
  EXPECT_EQ(s->nEscortsRetrieved, 1);
}

// Marenko's death loses with line 720 and halts; the retry brings back the phase.
TEST_F(CortexHaul, MarenkosDeathLosesAndTheRetryResumes) {
  s->nPhase = VN_C1M7_REPORTS;
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, troops[0]->dwId);
  EXPECT_TRUE(GotBoth(SGM_VN_MISSCONT_RESULT).empty()) << "another soldier's death";
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwMarenko);
  const auto results = GotBoth(SGM_VN_MISSCONT_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, 2);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Marenko fell.");
  EXPECT_EQ(s->nPhase, VN_C1M7_ENDED);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nPhase, VN_C1M7_REPORTS);
}

struct Damage {
  const char* missingNode;
  const char* missingLabel;
  const char* missingSequence;
  const char* cutSequence;
  const char* traced;
};
class CortexHaulDamaged : public CortexHaul, public ::testing::WithParamInterface<Damage> {
 protected:
  void SetUp() override {}
};

// Damaged content: a named node, character or sequence missing, a sequence cut short. Each is
// traced by name; the landing, Marenko's rescue and the haul go on without it.
TEST_P(CortexHaulDamaged, IsTracedByNameAndTheMissionPlaysOn) {
  const Damage& d = GetParam();
  vntest::TraceCapture trace;
  Build(d.missingNode, d.missingLabel, d.missingSequence, d.cutSequence);
  if (HasFatalFailure()) return;
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C1M7_OPENING);
  s->dwSteps |= SGF_C1M7_SS1 | SGF_C1M7_SS2 | SGF_C1M7_CRASH | SGF_C1M7_SS4;
  Area("SS5", troops[0]);
  Area("SS6", troops[0]);
  if (s->aRunners[VNC1M7_SEQ_SS6].pTask) Ended(VNC1M7_SEQ_SS6);
  s->dwSteps |= SGF_C1M7_SPITTERS_CLEAR | SGF_C1M7_HAUL;
  s->nPhase = VN_C1M7_SQUAD;
  RunSeconds(1.0f);
  EXPECT_TRUE(trace.contains(d.traced)) << "nothing traced of " << d.traced;
}
INSTANTIATE_TEST_SUITE_P(
    Content, CortexHaulDamaged,
    ::testing::Values(Damage{"LZ", nullptr, nullptr, nullptr, "\"LZ\""},
                      Damage{"SS6", nullptr, nullptr, nullptr, "\"SS6\""},
                      Damage{"RZone", nullptr, nullptr, nullptr, "\"RZone\""},
                      Damage{nullptr, "Vollo", nullptr, nullptr, "\"Vollo\""},
                      Damage{nullptr, "Troop2", nullptr, nullptr, "\"Troop2\""},
                      Damage{nullptr, nullptr, "c1m7_SS6", nullptr, "c1m7_SS6.SSE"},
                      Damage{nullptr, nullptr, nullptr, "c1m7_SS5", "c1m7_SS5.SSE"}));

}  // namespace

}  // namespace VN_UNITY_ID
