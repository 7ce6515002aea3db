// The nova blast and the zombies over the headless test world: the phases to the win, the three
// losses, the zombie spots and pointers past their tables, the weather flash and the names the
// script looks up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "effects/setpieces/weather.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/controller/controller.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m1.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {
namespace {

// Sent as the first parameter of the tech-used event by Bomb; the script is expected to treat that
// value as the nova bomb.
constexpr int32_t kNovaBomb = 196;
// Every node name the script looks up; Build renames at most one of them to "Other", so the node
// count stays the same but a lookup of the dropped name fails.
const std::vector<const char*> kNodes = {"LZ", "SS1", "SS3", "Blast", "SgtDun", "Hill", "RZone"};
constexpr const char* kSequences[] = {"Export/SSE/C3M1/Ss_Intro.sse",
                                      "Export/SSE/C3M1/ss_dunwell.sse"};

// Each flash the weather stub is sent, in order; Build clears it, so a test sees only the flashes
// from its own script start onward.
std::vector<VNWEATHER_FLASH> g_flashes;
SGE_RESULT Weather(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_WEATHER_FLASH) {
    // What a sender leaves unset reads as garbage here.
    VNWEATHER_FLASH seen;
    // Fills the record with a fixed byte first so that any field past the copied words reads as
    // non-zero garbage rather than a quiet zero.
    std::memset(&seen, 0x5a, sizeof seen);
    // Copies only VNWEATHER_FLASH_WORDS four-byte words from the sender's record.
    std::memcpy(&seen, SGE_ParamPtr<const VNWEATHER_FLASH>(p1), VNWEATHER_FLASH_WORDS * 4);
    g_flashes.push_back(seen);
  }
  // Answers 1 to SGM_TASK_CREATE and hands every other message, the flash included, to the default
  // handler.
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

// The fixture brings up the world, sequences, locale lines, a weather stub, a death hook and a
// platoon with one fielded trooper, then starts the C3M1 script and keeps its state in s.
class NovaBlast : public vnscripttest::ScriptTest {
 protected:
  // An empty name drops no node, so the default world is complete.
  void SetUp() override { Build(""); }
  // The world with every name but the one given; a sequence cut short when named.
  void Build(const std::string& missing, const std::string& cut = "", bool sequences = true) {
    g_flashes.clear();
    std::vector<const char*> names = kNodes;
    // name is a const char* and missing a std::string, so == compares contents, not pointers.
    for (const char*& name : names)
      if (name == missing) name = "Other";
    ScriptTest::Build(names, {{vnworld::Row(VN_UNIT_TYPE_TERRAN_ZOMBIE, 0),
                               vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, 0)},
                              {}});
    if (HasFatalFailure()) return;
    // "Blast" right by "SS1".
    Node("SS1")->vCentre = {30.0f, 0.0f, 0.0f};
    if (BSTAR_Node* blast = Node("Blast")) blast->vCentre = {35.0f, 0.0f, 0.0f};
    for (const char* file : kSequences)
      if (sequences && missing != file) WriteSequence(file, 2.0f, cut == file);
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{816, "The sergeant fell."},
                                        {831, "The bomb went off astray."},
                                        {829, "Zombies"},
                                        {830, "left"}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_WEATHER, Weather, 0, 0, ""), 1);
    ctx().pWeather = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    // Tests mark a unit dead by putting its id into dead; the unit stays in the world, and every
    // other message gets -1.
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return dead.count(unit->dwId) ? 1 : 0;
      return -1;
    });
    platoon = vnPLATMAN_CreatePlatoon();
    ASSERT_NE(platoon, nullptr);
    // The trooper is fielded, and the platoon is put in the context, before StartScript, so the
    // script finds a fielded unit from its first frame.
    trooper = Fielded(0, {0.0f, 0.0f, 0.0f});
    ctx().pPlatoon = platoon;
    ForwardSequenceEnds();
    ASSERT_NE(StartScript(VNMISSION_C3M1), nullptr);
    s = static_cast<VNC3M1_STATE*>(head);
  }
  void TearDown() override {
    // The base teardown runs before the platoon is freed, so the platoon is still in place for
    // anything that teardown does.
    ScriptTest::TearDown();
    ctx().pPlatoon = nullptr;
    ctx().pWeather = nullptr;
    if (platoon) vnPLATMAN_FreePlatoon(platoon);
    vnLOCALE_Free();
  }
  VNUNIT* Fielded(int32_t slot, SPW_VECTOR at) {
    VNPLATOON_UNIT* soldier = vnPLATMAN_CreateUnit(VN_UNIT_TYPE_TERRAN_ZR_0, 0, 0, "Trooper");
    VNUNIT* unit = Soldier(at);
    // The unit is made selectable, and its roster id is linked to the world unit's id, so the
    // platoon entry and the world unit are the same soldier.
    unit->dwFlags |= VNUNIT_F_SELECTABLE;
    soldier->nRosterId = static_cast<int32_t>(unit->dwId);
    // Slot 0 is the first fielded slot; the trooper always goes there.
    platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot] = soldier;
    return unit;
  }
  BSTAR_Node* Node(const char* name) const { return BSTAR_FindNodeByName(w.network(), name); }
  SGE_RESULT Bomb(SPW_VECTOR at) {
    // at is a copy that lives until Event returns, so the pointer stays valid for as long as the
    // script handles the event.
    return Event(SGM_VN_MISSCONT_EVENT_TECH_USED, kNovaBomb, SGE_PtrParam(&at));
  }
  // Both parameters of each result event: p1 is the exit kind and p2 is the second value the
  // script sends.
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }
  VNUNIT* Zombie(SPW_VECTOR at) { return w.Create(VN_UNIT_TYPE_TERRAN_ZOMBIE, w.Human(), at); }
  // Through the opening, the blast and the bug hole to the sergeant's call, 22 s before 6.
  void ToTheSergeant() {
    Event(SGM_SS_REPORT_2);
    RunSeconds(1.0f);
    ASSERT_EQ(s->nPhase, 3);
    Bomb({32.0f, 0.0f, 0.0f});
    ASSERT_TRUE(s->dwEvents & VNC3M1_E_BLAST);
    Event(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED);
    RunSeconds(6.0f);
    ASSERT_EQ(s->nPhase, 5);
    // 6 s, then 20.5 s, then 1.5 s: the last two add up to 22 s, so the checks fall on either side
    // of the wait.
    RunSeconds(20.5f);
    ASSERT_EQ(s->nPhase, 5) << "phase 6 waits 22 s";
    RunSeconds(1.5f);
    ASSERT_EQ(s->nPhase, 6);
  }
  // The sergeant found, made (his id) and joined; phase 9.
  void ToTheZombies(uint32_t sergeant) {
    ToTheSergeant();
    if (HasFatalFailure()) return;
    Area("SgtDun", trooper);
    // 0.2 s after the trooper reaches SgtDun the phase is still 6; only the report naming the
    // sergeant, followed by 21.5 s, brings phase 9.
    RunSeconds(0.2f);
    ASSERT_EQ(s->nPhase, 6) << "the delay to 7";
    Event(SGM_SS_REPORT_4, sergeant);
    RunSeconds(21.5f);
    ASSERT_EQ(s->nPhase, 9);
  }

  VNPLATOON* platoon = nullptr;
  VNUNIT* trooper = nullptr;
  std::set<uint32_t> dead;
  VNC3M1_STATE* s = nullptr;
};

TEST_F(NovaBlast, ThePhasesRunFromTheOpeningToTheWinWithATenSecondFade) {
  EXPECT_EQ(s->nPhase, 2) << "phase 1 starts the opening at once";
  VNUNIT* zombie = Zombie({200.0f, 0.0f, 0.0f});
  VNUNIT* sergeant = Soldier({50.0f, 0.0f, 0.0f});
  ToTheZombies(sergeant->dwId);
  if (HasFatalFailure()) return;
  // The sergeant's sequence has ended: the zombie is counted; its kill leaves a spot to reach.
  EXPECT_EQ(s->nZombiesLeft, 1);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, zombie->dwId);
  // The zombie's death leaves one spot, at its position near x = 200.
  ASSERT_EQ(s->nSpots, 1);
  RunSeconds(1.0f);
  EXPECT_EQ(s->nPhase, 9) << "no soldier at the spot";
  // Moving the trooper to x = 201, one unit from the spot, is what lets the phase go past 9.
  trooper->vPos = {201.0f, 0.0f, 0.0f};
  RunSeconds(0.3f);
  EXPECT_EQ(s->nPhase, 11) << "every zombie accounted for, the flares lit";
  EXPECT_TRUE(Results().empty());
  // All out: the win.
  dead.insert(trooper->dwId);
  RunSeconds(0.3f);
  const auto results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, VNMISSCONT_EXIT_WON);
  EXPECT_EQ(results[0].p2, 10);
}

// what picks the branch in the test below, and text is the failure text that is expected.
struct Loss {
  const char* what;
  const char* text;
};
class NovaBlastLoss : public NovaBlast, public ::testing::WithParamInterface<Loss> {};

// The sergeant's death and a bomb 30 or more from "SS1" lose with their text.
TEST_P(NovaBlastLoss, LosesWithItsText) {
  const Loss& c = GetParam();
  VNUNIT* sergeant = Soldier({50.0f, 0.0f, 0.0f});
  Event(SGM_SS_REPORT_2);
  RunSeconds(1.0f);
  // The sergeant branch first names him through report 4 and then kills him; the other branch
  // drops a bomb.
  if (std::string(c.what) == "sergeant") {
    Event(SGM_SS_REPORT_4, sergeant->dwId);
    Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, sergeant->dwId);
  } else {
    Bomb({0.0f, 0.0f, 0.0f});  // exactly 30 from "SS1"
  }
  const auto results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, VNMISSCONT_EXIT_LOST);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), c.text);
  // Neither loss sets the blast flag, not even the bomb's.
  EXPECT_FALSE(s->dwEvents & VNC3M1_E_BLAST);
}
INSTANTIATE_TEST_SUITE_P(Each, NovaBlastLoss,
                         ::testing::Values(Loss{"sergeant", "The sergeant fell."},
                                           Loss{"bomb", "The bomb went off astray."}));

TEST_F(NovaBlast, ABombNearSS1BeforeTheOpeningEndsNeitherFailsNorAdvances) {
  // 1 from SS1, yet sent before SS_REPORT_2: it sets no blast and brings no loss.
  Bomb({31.0f, 0.0f, 0.0f});
  EXPECT_FALSE(s->dwEvents & VNC3M1_E_BLAST);
  EXPECT_TRUE(Results().empty());
}

TEST_F(NovaBlast, TenSecondsWithoutAFieldedUnitLoseAndARetryStartsAgain) {
  dead.insert(trooper->dwId);
  RunSeconds(5.0f);
  // The phase is kept at 5 s so that the retry can be checked against it.
  const int32_t phase = s->nPhase;
  RunSeconds(4.5f);
  EXPECT_TRUE(Results().empty());
  // 9.5 s without a result and 10.1 s with one put the loss at about 10 s.
  RunSeconds(0.6f);
  auto results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, VNMISSCONT_EXIT_LOST);
  RunSeconds(15.0f);
  EXPECT_EQ(Results().size(), 1u) << "one loss";
  // The retry brings back the phase; a unit in the field keeps it going.
  dead.clear();
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nPhase, phase);
  // Once the trooper is alive again, 11 s pass, more than the 10 s limit, and no second loss
  // comes.
  RunSeconds(11.0f);
  EXPECT_EQ(Results().size(), 1u);
}

// Area names compare in their own case: "sgtdun" is not the sergeant's.
TEST_F(NovaBlast, AreaNamesCompareInTheirOwnCase) {
  BSTAR_Node* node = Node("SgtDun");
  // The node's own name is changed in place, so only the case of the area name differs from
  // "SgtDun".
  std::strcpy(node->szName, "sgtdun");
  Area("sgtdun", trooper);
  EXPECT_FALSE(s->dwEvents & VNC3M1_E_SERGEANT_FOUND);
  std::strcpy(node->szName, "SgtDun");
  Area("SgtDun", trooper);
  EXPECT_TRUE(s->dwEvents & VNC3M1_E_SERGEANT_FOUND);
}

// Zombie spots and pointers past their tables are traced and left out.
TEST_F(NovaBlast, SpotsAndPointersPastTwentyAreLeftOutWithATrace) {
  vntest::TraceCapture trace;
  // Twenty-five zombies die, five more than the spot table holds.
  for (int i = 0; i < VNC3M1_SPOTS + 5; ++i)
    Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, Zombie({10.0f * i, 50.0f, 0.0f})->dwId);
  EXPECT_EQ(s->nSpots, VNC3M1_SPOTS);
  EXPECT_TRUE(trace.contains("zombie spots kept already"));
  // 25 living zombies and 20 spots to point at.
  for (int i = 0; i < 5; ++i) Zombie({10.0f * i, 80.0f, 0.0f});
  // The state is set straight to phase 9 with these timer values, so the next 0.1 s of frames
  // shows the pointers without playing through the mission.
  s->nPhase = 9;
  s->fBlink = 0.0f;
  s->fTimer = 1.0f;
  RunSeconds(0.1f);
  EXPECT_TRUE(s->bPointersShown);
  EXPECT_EQ(s->nPointers, VNC3M1_POINTERS);
  EXPECT_TRUE(trace.contains("zombie pointers shown already"));
}

TEST_F(NovaBlast, TheOpeningsFlashStartsAtItsFirstPhase) {
  // This flash is sent while the script starts, before any test event.
  ASSERT_EQ(g_flashes.size(), 1u);
  EXPECT_EQ(g_flashes[0].nKind, VNWEATHER_FLASH_PLAIN);
  EXPECT_EQ(g_flashes[0].nPhase, 0);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeIn, 0.5f);
  EXPECT_FLOAT_EQ(g_flashes[0].fHold, 4.0f);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeOut, 4.0f);
}

// The glow spheres rise and fall with the time, turning about the up axis.
TEST(NovaBlastPath, TheGlowRisesTwentySinOfATenthOfTheTime) {
  const float base = 15.0f;
  SGE_PARAM user = 0;
  // The base height is packed bit for bit into the path's user parameter.
  std::memcpy(&user, &base, sizeof base);
  // At t = 15.7, sin(1.57) is about 1, so z comes out near 15 + 20 = 35; x is kept, and the scale
  // is reset from 3 to 1.
  for (float t : {0.0f, 5.0f, 15.7f, 30.0f}) {
    SPW_TRANSFORM out{{1.0f, 2.0f, 0.0f}, {0, 0, 0, 1}, 3.0f};
    ASSERT_EQ(vnC3M1_BlastPath(nullptr, t, &out, user), 1);
    EXPECT_NEAR(out.vPos.z, base + 20.0f * std::sin(0.1f * t), 1e-4f) << t;
    EXPECT_FLOAT_EQ(out.vPos.x, 1.0f);
    EXPECT_NEAR(out.qRot.z, std::sin(0.1f * t), 1e-5f) << t;
    EXPECT_NEAR(out.qRot.w, std::cos(0.1f * t), 1e-5f) << t;
    EXPECT_FLOAT_EQ(out.fScale, 1.0f);
  }
}

class NovaBlastUnbuilt : public NovaBlast {
 protected:
  // SetUp is left empty so that each parameter test can call Build itself while a trace capture is
  // already running.
  void SetUp() override {}
};
struct Missing {
  const char* node;
  const char* sequence;
  const char* cut;
  const char* traced;
};
class NovaBlastMissing : public NovaBlastUnbuilt, public ::testing::WithParamInterface<Missing> {};

// A missing name or sequence, or one cut short: a trace naming it, and the mission goes on.
TEST_P(NovaBlastMissing, IsTracedByNameAndTheMissionGoesOn) {
  const Missing& m = GetParam();
  vntest::TraceCapture trace;
  // The node name is used if there is one, else the sequence path, else nothing; the last row
  // drops nothing yet expects "Horizontal Gate" to be traced.
  Build(m.node ? m.node : (m.sequence ? m.sequence : ""), m.cut ? m.cut : "");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(trace.contains(m.traced)) << m.traced;
  Event(SGM_SS_REPORT_2);
  RunSeconds(1.5f);
  Bomb({32.0f, 0.0f, 0.0f});
  Event(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED);
  RunSeconds(5.5f);
  Area("SgtDun", trooper);
  RunSeconds(23.0f);
  // The run must get at least to phase 5 and must not end in a win.
  EXPECT_GE(s->nPhase, 5) << m.traced;
  EXPECT_TRUE(Results().empty() || Results()[0].p1 != VNMISSCONT_EXIT_WON) << m.traced;
}
INSTANTIATE_TEST_SUITE_P(
    Each, NovaBlastMissing,
    ::testing::Values(Missing{"Hill", nullptr, nullptr, "\"Hill\""},
                      Missing{"Blast", nullptr, nullptr, "\"Blast\""},
                      Missing{"SgtDun", nullptr, nullptr, "\"SgtDun\""},
                      Missing{"RZone", nullptr, nullptr, "\"RZone\""},
                      Missing{nullptr, "Export/SSE/C3M1/Ss_Intro.sse", nullptr, "Ss_Intro.sse"},
                      Missing{nullptr, nullptr, "Export/SSE/C3M1/ss_dunwell.sse", "ss_dunwell.sse"},
                      Missing{nullptr, nullptr, nullptr, "\"Horizontal Gate\""}));

// The sergeant's character missing: traced, and nothing breaks.
TEST_F(NovaBlast, AMissingSergeantIsTracedAndHisDeathGoesUnseen) {
  vntest::TraceCapture trace;
  // 99999 is an id that no unit in the world has.
  Event(SGM_SS_REPORT_4, 99999);
  EXPECT_TRUE(trace.contains("\"Sergeant\""));
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, 99999);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, trooper->dwId);
  EXPECT_TRUE(Results().empty());
  // Neither the unknown id's death nor the trooper's after the retry loses, and neither leaves a
  // zombie spot.
  EXPECT_EQ(s->nSpots, 0);
}

}  // namespace
}  // namespace VN_UNITY_ID
