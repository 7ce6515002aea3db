// The outpost under the storm over the headless test world: the shield dome's flicker, and the
// sounds the mission loads freed at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "missions/scripts/c3m6.h"
#include "shell/sound/sound.h"
#include "tests/effects/weapons/nullsound.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tools/models/playobjects.h"
#include "tools/writers/formation_writer.h"
#include "tools/writers/pow_writer.h"
#include "world/unitman/unitmsg.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "world/mission/missionevents.h"
#include "world/unittype/unittype.h"
#include "world/mission/context.h"
#include "world/mission/missiontasks.h"

namespace VN_UNITY_ID {

namespace {

// Pulsing, the dome swings between 0.25 and 0.85 and back every two seconds, whatever the frames;
// at random it stays within 0 and 0.85.
TEST(OutpostShield, ItFlickersWithinItsBoundsPulsingOrAtRandom) {
  struct Case {
    int32_t mode;
    float low, high;
  };
  for (const Case& c : {Case{VNC3M6_FLICKER_PULSE, 0.25f, 0.85f}, Case{VNC3M6_FLICKER_RANDOM, 0.0f, 0.85f}}) {
    SCOPED_TRACE(c.mode);
    float timer = 0.0f, least = 1.0f, most = 0.0f;
    for (int32_t frame = 0; frame < 400; ++frame) {
      const float r = static_cast<float>(frame % 11) / 10.0f;
      const float level = vnC3M6_ShieldLevel(c.mode, &timer, 0.0137f * static_cast<float>(1 + frame % 5), r);
      EXPECT_GE(level, c.low - 1e-6f);
      EXPECT_LE(level, c.high + 1e-6f);
      least = std::min(least, level);
      most = std::max(most, level);
    }
    EXPECT_NEAR(least, c.low, 0.02f) << "never reached its lowest";
    EXPECT_NEAR(most, c.high, 0.02f) << "never reached its highest";
  }
  float timer = 1.9f;
  vnC3M6_ShieldLevel(VNC3M6_FLICKER_PULSE, &timer, 0.2f, 0.0f);
  EXPECT_NEAR(timer, 0.1f, 1e-4f) << "the pulse wraps at two seconds";
}

// The dome pulses between a quarter and 0.85 of its type's alpha: a level of the full channel,
// not the level itself, which leaves it all but unseen.
class OutpostDome : public vnscripttest::ScriptTest {
 protected:
  void TearDown() override {
    ScriptTest::TearDown();
    ctx().pScene = nullptr;
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }
};

TEST_F(OutpostDome, ItFlickersAtItsLevelOfTheTypesAlpha) {
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  Build({"MAJOR", "B1", "B2", "B3"});
  ASSERT_FALSE(HasFatalFailure());
  ctx().pScene = w.scene();  // the mission's scene, where the dome stands
  ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
  ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/Pows").c_str()));
  ASSERT_TRUE(vnWRITE_POWNamed(w.content().file("Export/Pows/c3m6shield.pow"), vnMODELS_Twin50()));
  auto* s = static_cast<VNC3M6_STATE*>(StartScript(VNMISSION_C3M6));
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->pDome, nullptr);
  constexpr float kFull = 255.0f;
  EXPECT_FLOAT_EQ(s->fDomeAlpha, kFull);
  float least = kFull, most = 0.0f;
  for (int32_t frame = 0; frame < 25; ++frame) {
    RunSeconds(0.1f);
    least = std::min(least, s->pDome->colourA.a);
    most = std::max(most, s->pDome->colourA.a);
  }
  EXPECT_GE(least, 0.25f * kFull - 0.5f);
  EXPECT_LE(most, 0.85f * kFull + 0.5f);
  EXPECT_GT(most, 0.5f * kFull) << "the dome is all but unseen";
}

// Into the evacuation, the outpost takes the launch formation behind its commander at the gate,
// facing west: a slot three behind him, as the formation faces, is three east of him.
TEST_F(OutpostDome, TheOutpostLeavesInTheLaunchFormation) {
  VNWRITE_FORMATION_SLOT lead, behind, right;
  behind.offset = {0.0f, -3.0f, 0.0f};
  right.offset = {2.0f, 0.0f, 0.0f};
  ASSERT_TRUE(vnWRITE_Formations(w.content().path(), {{"launch_v", {lead, behind, right}}}));
  Build({"MAJOR", "B1", "B2", "B3"}, {{vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0_FEM, VNUNIT_F_SOLDIER)}, {}});
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::pair<uint32_t, SPW_VECTOR>> sent;
  w.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_UNIT_GOTO_POINT && unit && p1) sent.push_back({unit->dwId, *SGE_ParamPtr<SPW_VECTOR>(p1)});
    return -1;
  });
  VNUNIT* soldier = Soldier();
  auto* s = static_cast<VNC3M6_STATE*>(StartScript(VNMISSION_C3M6));
  ASSERT_NE(s, nullptr);
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, 0, VN_UNIT_TYPE_BUG_CORTEX);
  ASSERT_EQ(s->nStage, VN_C3M6_EVACUATE);
  sent.clear();
  Area("B2", soldier);
  const SPW_VECTOR want[3] = {{0, 0, 0}, {1061.2f, 109.7f, 58.2f}, {1058.2f, 111.7f, 58.2f}};
  for (int32_t i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(s->adwOutpost[i], 0u);
    std::vector<SPW_VECTOR> to;
    for (const auto& [id, at] : sent)
      if (id == s->adwOutpost[i]) to.push_back(at);
    ASSERT_EQ(to.size(), 1u);
    EXPECT_NEAR(to[0].x, want[i].x, 0.01f);
    EXPECT_NEAR(to[0].y, want[i].y, 0.01f);
  }
  w.SetHook(nullptr);
}

class OutpostSounds : public vnscripttest::ScriptTest {};

// The dome's hum and its failing sound are loaded at the start and freed at the end.
TEST_F(OutpostSounds, ItsEndFreesTheDomesSounds) {
  Build({"MAJOR", "B1", "B2", "B3"});
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<int32_t> ids = {VNC3M6_HUM_SOUND, VNC3M6_FAIL_SOUND};
  effecttest::StartNullSound(w.content().path(), ids);
  for (int32_t id : ids) vnSOUND_FreeEffect(id);
  ASSERT_NE(StartScript(VNMISSION_C3M6), nullptr);
  for (int32_t id : ids) EXPECT_GE(vnSOUND_PlayEffectAt(id, nullptr), 0) << id << " was not loaded";
  vnSOUND_StopAllChannels();
  // The mission ends with its controller.
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(ctx().pController, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  ctx().pController = nullptr;
  for (int32_t id : ids) EXPECT_LT(vnSOUND_PlayEffectAt(id, nullptr), 0) << id << " is still loaded";
  vnSOUND_Close();
  PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
}

// Bad content: a named node or a sequence missing, or the drop cut short. Each is traced by its
// name; the mission goes on without it, through the bugs' deaths and into the evacuation.
const std::vector<const char*> kAll = {"MAJOR", "B1", "B2", "B3"};
constexpr const char* kSequences[] = {"Export/SSE/c3m6/c3m6_Drop.SSE", "Export/SSE/c3m6/c3m6_ss1.SSE",
                                      "Export/SSE/c3m6/c3m6_ss2.SSE", "Export/SSE/c3m6/c3m6_ss3.SSE",
                                      "Export/SSE/c3m6/c3m6_ss5.SSE"};
struct Missing {
  std::vector<const char*> nodes;
  const char* missingFile;  // removed before the start
  bool cutDrop;
  const char* named;
};
class OutpostContent : public vnscripttest::ScriptTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(OutpostContent, WhatIsMissingIsTracedByNameAndTheMissionGoesOn) {
  const Missing& c = GetParam();
  vntest::TraceCapture trace;
  Build(c.nodes);
  ASSERT_FALSE(HasFatalFailure());
  for (const char* file : kSequences)
    if (!c.missingFile || std::strcmp(file, c.missingFile) != 0)
      WriteSequence(file, 2.0f, c.cutDrop && file == kSequences[0]);
  ForwardSequenceEnds();
  VNUNIT* soldier = Soldier();
  auto* s = static_cast<VNC3M6_STATE*>(StartScript(VNMISSION_C3M6));
  ASSERT_NE(s, nullptr);
  RunSeconds(1.0f);
  // The last Cortex dies: the evacuation's areas open, and the squad walks into "B2".
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, 0, VN_UNIT_TYPE_BUG_CORTEX);
  EXPECT_EQ(s->nStage, VN_C3M6_EVACUATE);
  Area("B2", soldier);
  RunSeconds(1.0f);
  EXPECT_TRUE(trace.contains(c.named)) << "no trace names " << c.named;
}

INSTANTIATE_TEST_SUITE_P(
    Content, OutpostContent,
    ::testing::Values(Missing{{"B1", "B2", "B3"}, nullptr, false, "\"MAJOR\""},
                      Missing{{"MAJOR", "B1", "B3"}, nullptr, false, "\"B2\""},
                      Missing{kAll, "Export/SSE/c3m6/c3m6_Drop.SSE", false, "c3m6_Drop.SSE"},
                      Missing{kAll, "Export/SSE/c3m6/c3m6_ss5.SSE", false, "c3m6_ss5.SSE"},
                      Missing{kAll, nullptr, true, "c3m6_Drop.SSE"},
                      Missing{kAll, nullptr, false, "c3m6shield.pow"}));

}  // namespace

}  // namespace VN_UNITY_ID
