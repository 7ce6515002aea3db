// The shield dome's script over the headless test world: the dome's opacity, its areas and gates
// phase by phase, the volunteer and Dravik, the retrieval boat, the destruction's steps and the
// sprite sets it shares an id with, driven by the messages the mission sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m3.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "terran/infantry.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/fobj/dropcapsule.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

const std::vector<const char*> kNodes = {"SS1b", "SS1c", "SS2", "SS3", "SS4", "D", "SS4A",
                                         "SS4B", "SS5", "SS6", "SS7", "SS7A", "SS7B", "SS7C",
                                         "DGATE1", "DGATE2", "RZone"};
constexpr const char* kFiles[] = {
    "Export/SSE/c2m3/c2m3_initialise.sse", "Export/SSE/c2m3/c2m3_DropShip.SSE",
    "Export/SSE/c2m3/c2m3_SS2.SSE",        "Export/SSE/c2m3/c2m3_SS4.SSE",
    "Export/SSE/c2m3/c2m3_SS5.SSE",        "Export/SSE/c2m3/c2m3_RetOUT.SSE",
    "Export/SSE/c2m3/c2m3_RetIN.SSE"};

// Damaged content: a sequence missing or cut short.
struct DomeDamage {
  const char* missingFile = nullptr;
  const char* cutFile = nullptr;
};

class ShieldDome : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Build(kNodes); }
  void TearDown() override {
    ScriptTest::TearDown();
    vnLOCALE_Free();
  }
  void Build(const std::vector<const char*>& nodes, const DomeDamage& damage = {}) {
    ScriptTest::Build(nodes, {{vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK,
                                            VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE),
                               vnworld::Row(VN_UNIT_TYPE_PE_DROPCAPSULE, 0)},
                              {VNTT_DROPCAPSULE}});
    if (HasFatalFailure()) return;
    for (const char* file : kFiles) {
      const std::string name = file;
      if (damage.missingFile && name == damage.missingFile) continue;
      WriteSequence(file, 2.0f, damage.cutFile && name == damage.cutFile);
    }
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{793, "Dravik fell."}, {749, "Power on."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ForwardSequenceEnds();
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return unit && unit->dwId == dead ? 1 : 0;
      return -1;
    });
    trooper = Soldier({15, 5, 0});
    other = Soldier({25, 5, 0});
    gateA = w.Create(VN_UNIT_TYPE_PE_DROPCAPSULE, w.Computer(), {40, 5, 0});
    gateB = w.Create(VN_UNIT_TYPE_PE_DROPCAPSULE, w.Computer(), {50, 5, 0});
    ASSERT_NE(StartScript(VNMISSION_C2M3), nullptr);
    s = static_cast<VNC2M3_STATE*>(head);
    // The doors report themselves as the initialise sequence makes them: the power gate (kind 1)
    // and three others, of which the second is gate B.
    Event(SGM_SS_REPORT_3, SGE_PtrParam(other), 0);
    Event(SGM_SS_REPORT_3, SGE_PtrParam(gateA), 1);
    Event(SGM_SS_REPORT_3, SGE_PtrParam(gateB), 0);
    Event(SGM_SS_REPORT_3, SGE_PtrParam(trooper), 0);
  }
  VNUNIT* Dravik() const { return vnUNITMAN_GetUnit(s->dwDravik); }
  std::vector<vnworld::Event> Got(const VNUNIT* unit, int32_t msg) const {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (unit && e.unitId == unit->dwId) out.push_back(e);
    return out;
  }
  using ScriptTest::Got;
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }
  void Door(const VNUNIT* gate, SGE_PARAM opened) {
    Event(SGM_VN_MISSCONT_EVENT_DOOR_DONE, gate->dwId, opened);
  }
  // The drop ship's end, "SS2", "SS3" and "SS4" with the trooper, through the power gate.
  void PowerOn() {
    Ended(VNC2M3_SEQ_DROPSHIP);
    Area("SS2", trooper);
    Area("SS3", trooper);
    Area("SS4", trooper);
    Door(gateA, 1);
    Area("D", trooper);
    Door(gateA, 0);
    RunSeconds(9.0f);
  }

  VNUNIT* trooper = nullptr;
  VNUNIT* other = nullptr;
  VNUNIT* gateA = nullptr;
  VNUNIT* gateB = nullptr;
  uint32_t dead = 0;
  VNC2M3_STATE* s = nullptr;
};

TEST(ShieldDomeOpacity, StaysWithinItsBoundsSteadyAndFlickersDownToNothingFailing) {
  struct Case {
    bool failing;
    float least, most;
  } cases[] = {{false, VNC2M3_DOME_LEAST, VNC2M3_DOME_MOST}, {true, 0.0f, VNC2M3_DOME_MOST}};
  for (const Case& c : cases) {
    float low = 1.0f, high = 0.0f;
    for (int32_t i = 0; i <= 400; ++i) {
      const float o = vnC2M3_DomeOpacity(0.005f * static_cast<float>(i), c.failing);
      EXPECT_GE(o, c.least) << c.failing << " at " << i;
      EXPECT_LE(o, c.most) << c.failing << " at " << i;
      low = std::min(low, o);
      high = std::max(high, o);
    }
    EXPECT_LT(low, c.least + 0.05f) << c.failing << ": the pulse reaches its floor";
    EXPECT_GT(high, c.most - 0.05f) << c.failing << ": and its top";
  }
}

TEST_F(ShieldDome, SetUpMakesDravikClosesTheGatesAndNamesTheGatesByTheirReports) {
  ASSERT_NE(Dravik(), nullptr);
  EXPECT_EQ(Dravik()->nType, VN_UNIT_TYPE_TERRAN_ZR_DRAVIK);
  EXPECT_EQ(s->dwGateA, gateA->dwId);
  EXPECT_EQ(s->dwGateB, gateB->dwId) << "the second report of kind 0";
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_SS1C_WAITS);
  ASSERT_NE(s->pRZone, nullptr);
  EXPECT_NE(vnSS_Resolve(s->aRunners[VNC2M3_SEQ_DROPSHIP]), nullptr);
  EXPECT_NE(vnSS_Resolve(s->aRunners[VNC2M3_SEQ_INIT]), nullptr);
}

TEST_F(ShieldDome, SS1cSpeaksOnlyAfterSS1b) {
  Area("SS1c", trooper);
  EXPECT_FALSE(s->dwSteps & SGF_C2M3_SS1C);
  Area("SS1b", trooper);
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_SS1B);
  Area("SS1c", trooper);
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_SS1C);
}

// The way from the landing to the first timer: each area in its phase, the power gate's reports,
// and Dravik, who cannot be the volunteer.
TEST_F(ShieldDome, ThePhasesRunFromTheLandingToTheFirstTimer) {
  Area("SS3", trooper);
  EXPECT_EQ(s->nPhase, VN_C2M3_LANDING) << "not before the landing";
  Ended(VNC2M3_SEQ_DROPSHIP);
  EXPECT_EQ(s->nPhase, VN_C2M3_FIND_BASE);
  Area("SS3", trooper);
  EXPECT_EQ(s->nPhase, VN_C2M3_FIND_BASE) << "the depot before the base";
  Area("SS2", trooper);
  EXPECT_EQ(s->nPhase, VN_C2M3_FIND_DEPOT);
  Area("SS3", trooper);
  EXPECT_EQ(s->nPhase, VN_C2M3_FIND_POWER);
  w.ClearEvents();
  Area("SS4", trooper);
  EXPECT_EQ(s->nPhase, VN_C2M3_POWERING);
  EXPECT_EQ(s->pPowerUnit, trooper);
  EXPECT_EQ(Got(gateA, SGM_CAPSULE_OPEN).size(), 1u);
  Door(gateA, 1);
  EXPECT_EQ(Got(trooper, SGM_UNIT_GOTO_POINT).size(), 1u) << "to \"SS4A\"";
  Area("D", other);
  EXPECT_TRUE(Got(gateA, SGM_CAPSULE_CLOSE).empty()) << "only the power unit closes it";
  Area("D", trooper);
  EXPECT_EQ(Got(gateA, SGM_CAPSULE_CLOSE).size(), 1u);
  Door(gateA, 0);
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_POWER_GATE_CLOSED);
  RunSeconds(8.5f);
  EXPECT_EQ(s->nPhase, VN_C2M3_POWERING);
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_POWER_SOUNDS);
  RunSeconds(0.5f);
  EXPECT_EQ(s->nPhase, VN_C2M3_VOLUNTEER);
  EXPECT_EQ(Got(gateA, SGM_CAPSULE_OPEN).size(), 2u);
  Door(gateA, 1);
  EXPECT_EQ(Got(trooper, SGM_UNIT_GOTO_POINT).size(), 2u) << "back out to \"SS4B\"";
  Area("SS4B", trooper);
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_SS4B);
  Area("SS5", Dravik());
  EXPECT_EQ(s->nPhase, VN_C2M3_VOLUNTEER) << "Dravik is no volunteer";
  Area("SS5", other);
  EXPECT_EQ(s->nPhase, VN_C2M3_TO_BUTTON);
  EXPECT_EQ(s->dwVolunteer, other->dwId);
  EXPECT_EQ(Got(other, SGM_INFANTRY_KEEP_HEIGHT).size(), 1u);
  Area("SS6", other);
  EXPECT_EQ(s->nPhase, VN_C2M3_SHIELD_DOWN);
  Area("SS7", trooper);
  EXPECT_FALSE(s->dwSteps & SGF_C2M3_SS7) << "only Dravik goes through the second gate";
  Area("SS7", Dravik());
  EXPECT_EQ(Got(gateB, SGM_CAPSULE_OPEN).size(), 1u);
  Area("SS7B", Dravik());
  EXPECT_EQ(s->nPhase, VN_C2M3_FIRST_TIMER);
  EXPECT_EQ(Got(gateB, SGM_CAPSULE_CLOSE).size(), 1u);
}

// Not a loss: the mission waits at "SS5" for another.
TEST_F(ShieldDome, AVolunteersDeathOnTheWayReturnsToWaitingForAnother) {
  PowerOn();
  ASSERT_EQ(s->nPhase, VN_C2M3_VOLUNTEER);
  Area("SS5", other);
  ASSERT_EQ(s->nPhase, VN_C2M3_TO_BUTTON);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, other->dwId);
  EXPECT_EQ(s->nPhase, VN_C2M3_VOLUNTEER);
  RunSeconds(0.5f);
  EXPECT_TRUE(Results().empty());
  Area("SS5", trooper);
  EXPECT_EQ(s->nPhase, VN_C2M3_TO_BUTTON);
  EXPECT_EQ(s->dwVolunteer, trooper->dwId);
}

// The loss goes to the controller on the next frame; the retry brings Dravik back where the
// mission stood.
TEST_F(ShieldDome, DravikDiesTheNextFrameLosesWithHisLineAndARetryResumes) {
  Ended(VNC2M3_SEQ_DROPSHIP);
  Area("SS2", trooper);
  ASSERT_EQ(s->nPhase, VN_C2M3_FIND_DEPOT);
  dead = s->dwDravik;
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwDravik);
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ(s->nPhase, VN_C2M3_LOST);
  w.RunFrames(1);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, VNMISSCONT_EXIT_LOST);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Dravik fell.");
  w.RunFrames(2);
  EXPECT_EQ(Results().size(), 1u) << "a loss is sent once";
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(Got(Dravik(), SGM_UNIT_RESURRECT).size(), 1u);
  EXPECT_EQ(s->nPhase, VN_C2M3_FIND_DEPOT);
}

TEST_F(ShieldDome, TwoRetrievalCallsBringOneBoat) {
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  const VNSS_HANDLE first = s->aRunners[VNC2M3_SEQ_RET_IN];
  ASSERT_NE(vnSS_Resolve(first), nullptr);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(s->aRunners[VNC2M3_SEQ_RET_IN].pTask, first.pTask);
  EXPECT_EQ(s->aRunners[VNC2M3_SEQ_RET_IN].dwSerial, first.dwSerial);
  RunSeconds(2.2f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_BOAT_LANDED);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M3_SEQ_RET_IN]), nullptr) << "a boat after the landing";
}

// Below 20, 17, 16, 14, 11 and 5 s each step goes off once, in order; a frame that takes the
// countdown past several sets them all off.
TEST_F(ShieldDome, TheDestructionStepsGoOffOnceEachInOrderAlsoInOneLongFrame) {
  // The trooper is still on the field.
  VNPLATOON platoon{};
  VNPLATOON_UNIT soldier{};
  soldier.nRosterId = static_cast<int32_t>(trooper->dwId);
  platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &soldier;
  ctx().pPlatoon = &platoon;
  s->dwSteps |= SGF_C2M3_LANDED;
  s->nPhase = VN_C2M3_EVACUATE;
  s->bDestruction = 1;
  struct Case {
    float countdown;  // before a frame of 0.1 s
    uint32_t after;
  } cases[] = {{20.5f, 0x0},  {20.05f, 0x1}, {17.05f, 0x3}, {16.05f, 0x7}, {14.05f, 0xf},
               {11.05f, 0x1f}, {5.05f, 0x3f}, {1.0f, 0x3f},  {20.05f, 0x3f}};
  vnworld::FrameClock clock(0.1f);
  for (const Case& c : cases) {
    s->fCountdown = c.countdown;
    w.RunFrames(1);
    EXPECT_EQ(s->dwDestructionSteps, c.after) << c.countdown;
  }
  s->dwDestructionSteps = 0;
  s->fCountdown = 4.95f;
  w.RunFrames(1);
  EXPECT_EQ(s->dwDestructionSteps, 0x3fu) << "all six in one frame";
  EXPECT_EQ(s->nPhase, VN_C2M3_EVACUATE);
  ctx().pPlatoon = nullptr;
}

// Once nobody is left on the field the boat leaves; its end wins, every frame until the end.
TEST_F(ShieldDome, TheEvacuationStopsTheDestructionAndTheBoatsDepartureWinsEveryFrame) {
  s->nPhase = VN_C2M3_EVACUATE;
  s->bDestruction = 1;
  s->fCountdown = VNC2M3_COUNTDOWN;
  s->dwSteps |= SGF_C2M3_LANDED;
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C2M3_EVACUATED);
  EXPECT_EQ(s->dwDestructionSteps, 0u);
  EXPECT_NE(vnSS_Resolve(s->aRunners[VNC2M3_SEQ_RET_OUT]), nullptr);
  RunSeconds(2.2f);
  EXPECT_EQ(s->dwDestructionSteps, 0u) << "no step after the evacuation";
  const size_t won = Results().size();
  ASSERT_GE(won, 1u);
  EXPECT_EQ(Results()[0].p1, VNMISSCONT_EXIT_WON);
  w.RunFrames(2);
  EXPECT_EQ(Results().size(), won + 2);
}

// The first expiry closes the zone and starts the second timer; the second sets the destruction
// off.
TEST_F(ShieldDome, TheTwoExpiriesEvacuateThenDestroy) {
  s->nPhase = VN_C2M3_FIRST_TIMER;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  EXPECT_EQ(s->nPhase, VN_C2M3_EVACUATE);
  EXPECT_EQ(s->bDestruction, 0);
  EXPECT_EQ(s->fCountdown, VNC2M3_COUNTDOWN);
  EXPECT_EQ(Got(Dravik(), SGM_UNIT_GOTO_POINT).size(), 1u) << "to \"SS7A\"";
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  EXPECT_EQ(s->bDestruction, 1);
}

// Two of its sets share the effect classes' id: the end frees the script's own sets and leaves
// another owner's of the same id.
TEST_F(ShieldDome, TheEndFreesItsOwnSpriteSetsAndNotAnotherOfTheSameId) {
  ASSERT_NE(s->apSets[0], nullptr);
  SPW_SPRITESET* mine[VNC2M3_SPRITE_SETS];
  for (int32_t i = 0; i < VNC2M3_SPRITE_SETS; ++i) mine[i] = s->apSets[i];
  // Another owner's set, made after the script's.
  const SPW_UV one{1.0f, 1.0f};
  SPW_SPRITESET* theirs = SPW_CreateSpriteSet(0, 1641, nullptr, &one, &one, &one, 1.0f);
  ASSERT_NE(theirs, nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  script = nullptr;
  SPW_SPRITESET* left = SPW_FindSpriteSet(1641);
  EXPECT_EQ(left, theirs);
  for (SPW_SPRITESET* set : mine) EXPECT_NE(left, set);
  EXPECT_EQ(SPW_FreeSpriteSet(theirs), 1);
  EXPECT_EQ(SPW_FindSpriteSet(1641), nullptr) << "a set of the script's was left";
  EXPECT_EQ(SPW_FindSpriteSet(1639), nullptr);
}

// Damaged content is named in a trace and the mission goes on without it: a node, the dome's
// scene item, a sequence missing or cut short.
struct DamageCase {
  const char* what;
  const char* missingNode;
  DomeDamage damage;
  const char* trace;
};
class ShieldDomeDamaged : public ShieldDome, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void SetUp() override {}
};

TEST_P(ShieldDomeDamaged, AMissingOrCutPieceIsTracedByNameAndTheMissionGoesOn) {
  const DamageCase& c = GetParam();
  std::vector<const char*> nodes;
  for (const char* n : kNodes)
    if (!c.missingNode || std::string(n) != c.missingNode) nodes.push_back(n);
  vntest::TraceCapture trace;
  Build(nodes, c.damage);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(trace.contains(c.trace)) << c.what;
  // The mission plays on: the landing, its areas, a boat, its frames.
  Event(SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  s->dwSteps |= SGF_C2M3_LANDED;
  s->nPhase = VN_C2M3_FIND_BASE;
  for (const char* area : {"SS2", "SS3", "SS4", "SS5", "SS6"}) Area(area, trooper);
  RunSeconds(2.5f);
  EXPECT_TRUE(Results().empty()) << c.what;
}
INSTANTIATE_TEST_SUITE_P(
    EachPiece, ShieldDomeDamaged,
    ::testing::Values(
        DamageCase{"node", "SS4", {}, "\"SS4\""},
        DamageCase{"item", nullptr, {}, "\"c2m3Shield\""},
        DamageCase{"sequence", nullptr, {.missingFile = kFiles[VNC2M3_SEQ_DROPSHIP]},
                   "c2m3_DropShip.SSE"},
        DamageCase{"cut sequence", nullptr, {.cutFile = kFiles[VNC2M3_SEQ_RET_IN]},
                   "c2m3_RetIN.SSE"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

}  // namespace

}  // namespace VN_UNITY_ID
