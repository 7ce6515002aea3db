// The queen's lair over the headless test world: where a nova bomb counts, the bombs in hand
// against the sites left, the watchers waking their groups, the blast of a time-out and its retry,
// the gate, and what the mission frees at its end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/setpieces/weather.h"
#include "effects/weapons/novabomb.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "interface/hud/hudtask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m7.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/behave.h"
#include "terran/infantry.h"
#include "tests/effects/weapons/nullsound.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tools/models/sequencecast.h"
#include "tools/writers/pow_writer.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

// What the stand-in weather task was sent: the flash's words.
std::vector<VNWEATHER_FLASH> g_flashes;
SGE_RESULT Weather(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_WEATHER_FLASH) {
    // The sender's five words, whatever else its record holds.
    VNWEATHER_FLASH seen{};
    std::memcpy(&seen, SGE_ParamPtr<const VNWEATHER_FLASH>(p1), VNWEATHER_FLASH_WORDS * 4);
    g_flashes.push_back(seen);
  }
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

// The holes' groups by unit id, and what the holes and soldiers were sent.
struct Sent {
  uint32_t id;
  int32_t msg;
};
std::vector<Sent> g_sent;
std::vector<std::pair<uint32_t, int32_t>> g_groups;

class QueensLair : public vnscripttest::ScriptTest {
 protected:
  QueensLair() : ScriptTest(Ground()) {}
  static vnworld::Options Ground() {
    vnworld::Options o;
    o.cellSize = 40.0f;
    o.patches = 10;
    return o;
  }
  void SetUp() override {
    g_flashes.clear();
    g_sent.clear();
    g_groups.clear();
    Build({"RZone", "SS2", "SS3", "FakeT", "QUEEN"},
          {{vnworld::Row(VN_UNIT_TYPE_BUG_CORTEX, 0), vnworld::Row(VN_UNIT_TYPE_TECH_NOVABOMB, 0)},
           {VNTT_BUG_CORTEX, VNTT_NOVABOMB}});
    if (HasFatalFailure()) return;
    w.SetHook([](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (!unit) return -1;
      if (msg == SGM_BUGHOLE_GET_WAVE)
        for (const auto& [id, group] : g_groups)
          if (id == unit->dwId) return group;
      if (msg == SGM_BUGHOLE_TRIGGER_A || msg == SGM_BUGHOLE_TRIGGER_B ||
          msg == SGM_INFANTRY_STEALTH)
        g_sent.push_back({unit->dwId, msg});
      return -1;
    });
  }
  void TearDown() override {
    ctx().pWeather = nullptr;
    ScriptTest::TearDown();
    // The mission's end destroyed its objects first.
    if (SPW_ObjectTypes) {
      SPW_FreeAllObjectTypes();
      SPW_ReleaseObjectTypes();
    }
  }
  // A soldier carrying that many nova bombs.
  VNUNIT* Carrier(int32_t bombs, SPW_VECTOR at = {5, 5, 0}) {
    VNUNIT* soldier = Soldier(at);
    for (int32_t k = 0; soldier && k < bombs; ++k)
      w.Create(VN_UNIT_TYPE_TECH_NOVABOMB, w.Human(), at,
               &soldier->aChildren[VNTERUNIT_EQUIPMENT_LIST], soldier);
    return soldier;
  }
  // A soldier standing 20 from the point, in the grid the searches look through.
  VNUNIT* Near(const SPW_VECTOR& spot) {
    const SPW_VECTOR at{spot.x + 20.0f, spot.y, 0.0f};
    VNUNIT* soldier = Soldier(at);
    if (soldier) w.Place(soldier, at);
    return soldier;
  }
  VNUNIT* Hole(int32_t group, SPW_VECTOR at) {
    VNUNIT* hole = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), at);
    if (hole) g_groups.push_back({hole->dwId, group});
    return hole;
  }
  VNC3M7_STATE* Start() {
    VNMISSION_HEAD* h = StartScript(VNMISSION_C3M7);
    return static_cast<VNC3M7_STATE*>(h);
  }
  // A bomb goes off at the point, as it reports.
  void Blast(SPW_VECTOR at) {
    Event(SGM_VN_MISSCONT_EVENT_TECH_USED, VN_UNIT_TYPE_TECH_NOVABOMB, SGE_PtrParam(&at));
  }
  std::vector<SGE_PARAM> Results() const { return Got(SGM_VN_MISSCONT_RESULT); }
};

// The site's reach is 50.0: a bomb on its edge bombs it, a tenth further on is wasted and costs
// a bomb all the same. With as many bombs in hand as sites left a wasted one loses the mission.
struct Reach {
  float dy;
  int32_t bombs;
  int32_t sitesLeft, bombsLeft;
  bool lost;
};
class BombReach : public QueensLair, public ::testing::WithParamInterface<Reach> {};

TEST_P(BombReach, ABombCountsOnlyWithinFiftyOfASite) {
  const Reach& c = GetParam();
  Carrier(c.bombs);
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->nBombsInHand, c.bombs);
  const SPW_VECTOR site = VNC3M7_SITE_AT[2];
  // Southwards of the third site no other site lies within reach.
  Blast({site.x, site.y - c.dy, site.z});
  EXPECT_EQ(s->nSitesLeft, c.sitesLeft);
  EXPECT_EQ(s->nBombsInHand, c.bombsLeft);
  EXPECT_EQ(s->abSiteBombed[2] != 0, c.sitesLeft == 5);
  if (c.lost) {
    ASSERT_EQ(Results(), std::vector<SGE_PARAM>{VNMISSCONT_EXIT_LOST});
    EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M7_LINE_BOMBS_SHORT));
  } else {
    EXPECT_TRUE(Results().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Sites, BombReach,
                         ::testing::Values(Reach{0.0f, 6, 5, 5, false}, Reach{50.0f, 6, 5, 5, false},
                                           Reach{50.1f, 7, 6, 6, false},
                                           Reach{50.1f, 6, 6, 5, true}));

// The last site bombed turns the mission to the gate; a soldier through it is taken out of the
// mission as a retrieval takes him, never faded into stealth, and with none left it is won.
TEST_F(QueensLair, TheLastSiteOpensTheGateAndTheTeamThroughItWins) {
  VNUNIT* soldier = Carrier(6);
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  for (int32_t i = 0; i < VNC3M7_SITES; ++i) Blast(VNC3M7_SITE_AT[i]);
  EXPECT_EQ(s->nSitesLeft, 0);
  EXPECT_EQ(s->nMode, VN_C3M7_MODE_RETRIEVAL);
  EXPECT_TRUE(Results().empty()) << "six bombs for six sites";
  // The lair reached only now leaves the way out open.
  Area("SS3", soldier);
  EXPECT_EQ(s->nMode, VN_C3M7_MODE_RETRIEVAL);
  Area("RZone", soldier);
  EXPECT_EQ(s->dwLastRetrieved, soldier->dwId);
  for (const Sent& sent : g_sent) EXPECT_NE(sent.msg, SGM_INFANTRY_STEALTH) << "faded, not taken out";
}

// A soldier killed with bombs on him takes them out of hand: with three sites left and three
// bombs his death loses the mission and he is the one a retry brings back; a soldier with none
// changes nothing.
TEST_F(QueensLair, ASoldierKilledWithBombsLosesWhenTooFewAreLeft) {
  VNUNIT* holder = Carrier(2);
  VNUNIT* other = Carrier(4, {8, 5, 0});
  VNUNIT* empty = Carrier(0, {11, 5, 0});
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  for (int32_t i = 0; i < 3; ++i) Blast(VNC3M7_SITE_AT[i]);
  ASSERT_EQ(s->nSitesLeft, 3);
  ASSERT_EQ(s->nBombsInHand, 3);
  (void)other;
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, empty->dwId);
  EXPECT_TRUE(Results().empty());
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, holder->dwId);
  EXPECT_EQ(Results(), std::vector<SGE_PARAM>{VNMISSCONT_EXIT_LOST});
  EXPECT_EQ(s->dwRestore, holder->dwId);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M7_LINE_BOMBS_SHORT));
}

// The soldier who sets a bomb is told to the script (the tech order tells the mission task as it
// tells the HUD) and becomes the one a retry brings back.
TEST_F(QueensLair, TheSoldierWhoSetABombIsTheOneARetryRestores) {
  VNUNIT* holder = Carrier(6);
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  Event(SGM_VN_HUD_TECH_USED, holder->dwId, VN_UNIT_TYPE_TECH_NERVEGAS);
  EXPECT_EQ(s->dwRestore, 0u);
  Event(SGM_VN_HUD_TECH_USED, holder->dwId, VN_UNIT_TYPE_TECH_NOVABOMB);
  EXPECT_EQ(s->dwRestore, holder->dwId);
}

// A watcher with a soldier near wakes the holes of its group, each sent both triggers; a group
// of two holes wakes those two. A second watcher within the cool-down waits; a killed watcher
// never wakes its group.
TEST_F(QueensLair, AWatcherWakesOnlyTheHolesItsGroupHas) {
  // On the ground under its spot.
  VNUNIT* watcher1 = w.Create(VN_UNIT_TYPE_BUG_CORTEX, w.Computer(),
                              {VNC3M7_WATCH_AT[5].x, VNC3M7_WATCH_AT[5].y, 0.0f});
  VNUNIT* watcher2 = w.Create(VN_UNIT_TYPE_BUG_CORTEX, w.Computer(), VNC3M7_WATCH_AT[2]);
  ASSERT_NE(watcher1, nullptr);
  const VNUNIT* a = Hole(6, {700, 400, 0});
  const VNUNIT* b = Hole(6, {710, 400, 0});
  const VNUNIT* c = Hole(3, {380, 250, 0});
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->adwWatchers[5], watcher1->dwId);
  EXPECT_EQ(s->adwWatchers[2], watcher2->dwId);
  EXPECT_EQ(s->anHoles[5], 2);
  s->nPhase = VN_C3M7_PLAY;
  Near(VNC3M7_WATCH_AT[5]);
  RunSeconds(1.0f);
  const std::vector<Sent> woken = {{a->dwId, SGM_BUGHOLE_TRIGGER_A}, {a->dwId, SGM_BUGHOLE_TRIGGER_B},
                                   {b->dwId, SGM_BUGHOLE_TRIGGER_A}, {b->dwId, SGM_BUGHOLE_TRIGGER_B}};
  ASSERT_EQ(g_sent.size(), woken.size()) << "one group, its two holes";
  for (size_t k = 0; k < woken.size(); ++k) {
    EXPECT_EQ(g_sent[k].id, woken[k].id);
    EXPECT_EQ(g_sent[k].msg, woken[k].msg);
  }
  EXPECT_EQ(s->adwWatchers[5], 0u);
  Near(VNC3M7_WATCH_AT[2]);
  RunSeconds(VNC3M7_WAKE_COOL_DOWN - 3.0f);
  EXPECT_EQ(g_sent.size(), woken.size()) << "a second group within the cool-down";
  RunSeconds(4.0f);
  ASSERT_EQ(g_sent.size(), woken.size() + 2);
  EXPECT_EQ(g_sent.back().id, c->dwId);
  // Once woken a group is never woken again.
  RunSeconds(VNC3M7_WAKE_COOL_DOWN + 1.0f);
  EXPECT_EQ(g_sent.size(), woken.size() + 2);
}

TEST_F(QueensLair, AKilledWatcherNeverWakesItsGroup) {
  VNUNIT* watcher = w.Create(VN_UNIT_TYPE_BUG_CORTEX, w.Computer(), VNC3M7_WATCH_AT[5]);
  Hole(6, {700, 400, 0});
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  s->nPhase = VN_C3M7_PLAY;
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, watcher->dwId, VN_UNIT_TYPE_BUG_CORTEX);
  Near(VNC3M7_WATCH_AT[5]);
  RunSeconds(1.0f);
  EXPECT_TRUE(g_sent.empty());
}

// The time runs out: a blast at the camera, a flash from its first phase, the mission lost with
// its text; the retry gives twelve more minutes and play goes on.
TEST_F(QueensLair, ATimeOutFlashesFromItsFirstPhaseAndARetryGoesOn) {
  ASSERT_EQ(SGE_RegisterTaskType(VNTT_WEATHER, Weather, 0, 0, ""), 1);
  ctx().pWeather = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
  Carrier(6);
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  s->nPhase = VN_C3M7_PLAY;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  ASSERT_EQ(g_flashes.size(), 1u);
  EXPECT_EQ(g_flashes[0].nKind, 0);
  EXPECT_EQ(g_flashes[0].nPhase, 0) << "the flash's phase left unset";
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeIn, 0.75f);
  EXPECT_FLOAT_EQ(g_flashes[0].fHold, 1.5f);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeOut, 3.0f);
  EXPECT_EQ(Results(), std::vector<SGE_PARAM>{VNMISSCONT_EXIT_LOST});
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M7_LINE_TIME));
  EXPECT_EQ(s->nPhase, VN_C3M7_ENDED);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nPhase, VN_C3M7_PLAY);
  EXPECT_FALSE(vnMISSION_Done(s, SGF_C3M7_TIME_OUT));
}

// A bomb set down is the mission's: the answer takes it over, so that it counts where it was set
// at once and no fuse is lit to blow it up among the soldiers who set it.
TEST_F(QueensLair, TheMissionTakesEveryBombSetDownOver) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(Event(SGM_NOVABOMB_PLACED), 1);
}

// "SS3" wakes the queen: "wakeup" plays once, and once it has played out she stays alert,
// "alertloop" going round and round.
TEST_F(QueensLair, TheQueenWakesOnceAndStaysAlert) {
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  std::filesystem::create_directories(w.content().path() + "/EXPORT/Pows");
  ASSERT_TRUE(vnWRITE_POW(w.content().path() + "/EXPORT/Pows/queen.pow",
                          vnMODELS_Actor("queen", 1, {"Breathe", "wakeup", "alertloop"})));
  VNUNIT* soldier = Carrier(6);
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  const SPW_TRANSFORM place{{50.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  Event(SGM_SS_REPORT_3, SGE_PtrParam(&place));
  SPW_DOBJECT* queen = s->pQueen;
  ASSERT_NE(queen, nullptr);
  Area("SS3", soldier);
  const SPW_ANIMSLOT& wakeup = queen->pSlots[s->anQueenAnims[1]];
  const SPW_ANIMSLOT& alert = queen->pSlots[s->anQueenAnims[2]];
  EXPECT_EQ(wakeup.fFlags & SPW_ANIM_ONCE_FLAGS, SPW_ANIM_ONCE_FLAGS);
  // The scene's pass plays her animations.
  vnworld::FrameClock clock(0.1f);
  for (int32_t frame = 0; frame < 30; ++frame) {
    SPW_AnimateObjects(queen);
    w.RunFrames(1);
  }
  // Three seconds on, many times "alertloop"'s length: still going.
  EXPECT_TRUE(alert.fFlags & SPW_ANIM_PLAYING) << "she never became alert";
  EXPECT_FALSE(alert.fFlags & SPW_ANIM_ONCE) << "alert only once";
  EXPECT_GT(alert.fSpeed, 0.0f) << "she froze";
  EXPECT_GT(alert.fTime, 0.0f) << "she never became alert";
}

// "SS3" while a sequence plays is left for later; once none plays it wakes the queen's lair.
TEST_F(QueensLair, Ss3WhileASequencePlaysIsIgnoredAndCanBeEnteredLater) {
  VNUNIT* soldier = Carrier(6);
  VNC3M7_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  s->bSequencePlaying = 1;
  Area("SS3", soldier);
  EXPECT_EQ(s->nMode, VN_C3M7_MODE_OPEN);
  s->bSequencePlaying = 0;
  Area("SS3", soldier);
  EXPECT_EQ(s->nMode, VN_C3M7_MODE_LAIR);
}

// The mission frees every sound it loaded: its group, which reaches beyond 0x2000000, and the
// blast of a time-out.
TEST_F(QueensLair, ItsEndFreesTheSoundsItLoaded) {
  int32_t beyond = -1;
  for (int32_t id = 0; id < VN_SOUND_NUM_EFFECTS && beyond < 0; ++id) {
    const uint32_t mask = vnSOUND_GetEffect(id)->dwGroupMask;
    if ((mask & VNC3M7_SOUND_GROUP) && !(mask & 0x2000000u)) beyond = id;
  }
  std::vector<int32_t> ids = {VNC3M7_BLAST_SOUND};
  if (beyond >= 0) ids.push_back(beyond);
  effecttest::StartNullSound(w.content().path(), ids);
  for (int32_t id : ids) vnSOUND_FreeEffect(id);
  ASSERT_NE(Start(), nullptr);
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

// Bad content: a named node, the gate's item or a sequence missing, or a sequence cut short. Each
// is traced by its name; the mission goes on without it and play begins.
struct Missing {
  std::vector<const char*> nodes;
  bool cutIntro;
  const char* area;  // entered once play has begun
  const char* named;
};
class QueensLairContent : public vnscripttest::ScriptTest,
                          public ::testing::WithParamInterface<Missing> {};

TEST_P(QueensLairContent, WhatIsMissingIsTracedByNameAndPlayBegins) {
  const Missing& c = GetParam();
  vntest::TraceCapture trace;
  Build(c.nodes);
  ASSERT_FALSE(HasFatalFailure());
  if (c.cutIntro) WriteSequenceOf("Export/SSE/C3M7/C3m7_Intro.SSE", {Still("CAM TARG")}, 2.0f, true);
  ForwardSequenceEnds();
  VNUNIT* soldier = Soldier();
  auto* s = static_cast<VNC3M7_STATE*>(StartScript(VNMISSION_C3M7));
  ASSERT_NE(s, nullptr);
  RunSeconds(3.0f);
  EXPECT_EQ(s->nPhase, VN_C3M7_OPENING) << "play never began";
  if (c.area) Area(c.area, soldier);
  EXPECT_TRUE(trace.contains(c.named)) << "no trace names " << c.named;
}

const std::vector<const char*> kAll = {"RZone", "SS2", "SS3", "FakeT", "QUEEN"};
INSTANTIATE_TEST_SUITE_P(
    Content, QueensLairContent,
    ::testing::Values(Missing{{"SS2", "SS3", "FakeT", "QUEEN"}, false, nullptr, "\"RZone\""},
                      Missing{{"RZone", "SS2", "SS3", "FakeT"}, false, "SS3", "\"QUEEN\""},
                      Missing{{"RZone", "SS2", "SS3", "QUEEN"}, false, "SS2", "\"FakeT\""},
                      Missing{kAll, false, nullptr, "\"Teleport Gate\""},
                      Missing{kAll, false, nullptr, "C3m7_Intro.SSE"},
                      Missing{kAll, true, nullptr, "C3m7_Intro.SSE"}));

}  // namespace

}  // namespace VN_UNITY_ID
