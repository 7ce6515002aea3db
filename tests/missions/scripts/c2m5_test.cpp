// The laboratory's script over the headless test world: the group it makes and hands over, the
// volunteer the player picks, the plasma bugs' countdown, the second wave and both losses, driven
// by the messages the mission sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "missions/control/sequences/ssbind.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/hudtask.h"
#include "missions/control/controller/controller.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m5.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

const std::vector<const char*> kNodes = {"SS2", "SS3", "SS4", "SS5", "SWB3", "SWB4", "RZone"};
constexpr const char* kFiles[] = {
    "Export/SSE/c2m5/c2m5init.SSE",   "Export/SSE/c2m5/c2m5_DropShip.SSE",
    "Export/SSE/c2m5/c2m5_SS2.SSE",   "Export/SSE/c2m5/c2m5_SS4.SSE",
    "Export/SSE/c2m5/c2m5_SS5.SSE",   "Export/SSE/c2m5/c2m5_SS6.SSE",
    "Export/SSE/c2m5/c2m5_SS6B.SSE",  "Export/SSE/c2m5/c2m5_RetIN.SSE",
    "Export/SSE/c2m5/c2m5_RetOUT.SSE"};

// Stands in for the HUD: the platoon leader it names.
uint32_t g_leader = 0;
SGE_RESULT Hud(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_VN_HUD_LEADER_ID) return g_leader;
  return SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

class Laboratory : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Build(kNodes); }
  void TearDown() override {
    if (ctx().pHud) SGE_Send(ctx().pHud, SGM_TASK_DESTROY, 0, 0);
    ctx().pHud = nullptr;
    ctx().pPlatoon = nullptr;
    ScriptTest::TearDown();
    vnLOCALE_Free();
  }
  // cut: the sequence written cut short; missing: not written.
  void Build(const std::vector<const char*>& nodes, const char* cut = nullptr,
             const char* missing = nullptr) {
    auto row = [](int32_t type) { return vnworld::Row(type, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE); };
    ScriptTest::Build(nodes, {{row(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK), row(VN_UNIT_TYPE_TERRAN_ZR_HALVICK),
                               row(VN_UNIT_TYPE_TERRAN_ZR_COL_KORVALD),
                               row(VN_UNIT_TYPE_TERRAN_ZR_C2M5_VOLUNTEER),
                               vnworld::Row(VN_UNIT_TYPE_BUG_PLASMA, 0),
                               vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, 0)},
                              {VNTT_ZR_COL_KORVALD, VNTT_ZR_C2M5_VOLUNTEER, VNTT_BUG_PLASMA,
                               VNTT_BUG_WARRIOR}});
    if (HasFatalFailure()) return;
    for (const char* file : kFiles)
      if (!missing || std::string(file) != missing)
        WriteSequence(file, 2.0f, cut && std::string(file) == cut);
    ForwardSequenceEnds();
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{792, "Too few left."}, {793, "Dravik fell."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_HUD, Hud, 0, 0, ""), 1);
    ctx().pHud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
    g_leader = 0;
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return unit && unit->dwId == dead ? 1 : 0;
      return -1;
    });
    for (int i = 0; i < 2; ++i) bugs.push_back(w.Create(VN_UNIT_TYPE_BUG_PLASMA, w.Computer(), {60, 5, 0}));
    trooper = Soldier({15, 5, 0});
    other = Soldier({25, 5, 0});
    ASSERT_NE(StartScript(VNMISSION_C2M5), nullptr);
    s = static_cast<VNC2M5_STATE*>(head);
  }
  VNUNIT* Dravik() const { return vnUNITMAN_GetUnit(s->adwGroup[0]); }
  void Select(std::vector<VNUNIT*> units) {
    for (VNUNIT* u : {trooper, other, Dravik()})
      if (u) u->dwFlags &= ~VNUNIT_F_SELECTED;
    for (VNUNIT* u : units) u->dwFlags |= VNUNIT_F_SELECTED;
  }
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }
  // The strike team: these soldiers fielded.
  void Field(std::vector<VNUNIT*> units) {
    soldiers.assign(units.size(), VNPLATOON_UNIT{});
    platoon = VNPLATOON{};
    for (size_t i = 0; i < units.size(); ++i) {
      soldiers[i].nRosterId = static_cast<int32_t>(units[i]->dwId);
      platoon.apUnits[VNPLATOON_FIRST_FIELDED + i] = &soldiers[i];
    }
    ctx().pPlatoon = &platoon;
  }

  std::vector<VNUNIT*> bugs;
  VNUNIT* trooper = nullptr;
  VNUNIT* other = nullptr;
  uint32_t dead = 0;
  VNPLATOON platoon{};
  std::vector<VNPLATOON_UNIT> soldiers;
  VNC2M5_STATE* s = nullptr;
};

TEST_F(Laboratory, SetUpMakesTheGroupAndTheTwoCharactersAside) {
  for (int32_t i = 0; i < VNC2M5_GROUP; ++i) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(s->adwGroup[i]);
    ASSERT_NE(unit, nullptr) << i;
    EXPECT_FALSE(unit->dwFlags & VNUNIT_F_SELECTABLE) << i << ": not the player's before he joins";
  }
  EXPECT_EQ(Dravik()->nType, VN_UNIT_TYPE_TERRAN_ZR_DRAVIK);
  ASSERT_NE(vnUNITMAN_GetUnit(s->dwKorvald), nullptr);
  EXPECT_EQ(vnUNITMAN_GetUnit(s->dwKorvald)->vPos.z, -100.0f);
  ASSERT_NE(vnUNITMAN_GetUnit(s->dwVolunteerCharacter), nullptr);
  EXPECT_EQ(s->nPhase, VN_C2M5_LANDED);
}

// The plasma bugs are counted as the mission starts: the last one's death gives the air services
// back. Counted from 0, the countdown went below 0 and never reached it.
TEST_F(Laboratory, ThePlasmaCountdownStartsAtTheLiveBugsAndEndsAtTheLast) {
  EXPECT_EQ(s->nPlasmaBugs, 2);
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, bugs[0]->dwId, VN_UNIT_TYPE_BUG_WARRIOR);
  EXPECT_EQ(s->nPlasmaBugs, 2) << "another kind of bug";
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, bugs[0]->dwId, VN_UNIT_TYPE_BUG_PLASMA);
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, bugs[1]->dwId, VN_UNIT_TYPE_BUG_PLASMA);
  EXPECT_EQ(s->nPlasmaBugs, 0);
}

// Phase 7 names a candidate when two are selected, one of them Dravik; phase 8 confirms him
// when he alone is selected, unless he leads the platoon or has died.
TEST_F(Laboratory, TheVolunteerChoice) {
  struct Case {
    const char* what;
    int32_t phase;
    bool candidate;   // the trooper is the candidate before
    int32_t selected;  // 0 none, 1 Dravik and the trooper, 2 Dravik, trooper and other,
                       // 3 the trooper, 4 the other, 5 trooper and other
    bool leader, deadTrooper;
    int32_t phaseAfter;
    uint32_t candidateAfter;  // 1 the trooper
    uint32_t volunteerAfter;  // 1 the trooper
  } cases[] = {
      {"two with Dravik", VN_C2M5_PICK, false, 1, false, false, VN_C2M5_CONFIRM, 1, 0},
      {"three with Dravik", VN_C2M5_PICK, false, 2, false, false, VN_C2M5_PICK, 0, 0},
      {"two without Dravik", VN_C2M5_PICK, false, 5, false, false, VN_C2M5_PICK, 0, 0},
      {"one in phase 7", VN_C2M5_PICK, false, 3, false, false, VN_C2M5_PICK, 0, 0},
      {"the candidate again", VN_C2M5_CONFIRM, true, 3, false, false, VN_C2M5_VOLUNTEER, 1, 1},
      {"the candidate leads", VN_C2M5_CONFIRM, true, 3, true, false, VN_C2M5_PICK, 0, 0},
      {"a dead candidate", VN_C2M5_CONFIRM, true, 3, false, true, VN_C2M5_PICK, 0, 0},
      {"another unit", VN_C2M5_CONFIRM, true, 4, false, false, VN_C2M5_PICK, 0, 0},
      {"none", VN_C2M5_CONFIRM, true, 0, false, false, VN_C2M5_CONFIRM, 1, 0},
      {"two in phase 8", VN_C2M5_CONFIRM, true, 5, false, false, VN_C2M5_CONFIRM, 1, 0},
  };
  for (const Case& c : cases) {
    s->nPhase = c.phase;
    s->dwFlags &= ~VNC2M5_F_VOLUNTEER;
    s->dwVolunteer = 0;
    s->dwCandidate = c.candidate ? trooper->dwId : 0;
    g_leader = c.leader ? trooper->dwId : 0;
    dead = c.deadTrooper ? trooper->dwId : 0;
    switch (c.selected) {
      case 1: Select({Dravik(), trooper}); break;
      case 2: Select({Dravik(), trooper, other}); break;
      case 3: Select({trooper}); break;
      case 4: Select({other}); break;
      case 5: Select({trooper, other}); break;
      default: Select({}); break;
    }
    vnC2M5_RequestSelectedVolunteer(script);
    EXPECT_EQ(s->nPhase, c.phaseAfter) << c.what;
    EXPECT_EQ(s->dwCandidate, c.candidateAfter ? trooper->dwId : 0u) << c.what;
    EXPECT_EQ(s->dwVolunteer, c.volunteerAfter ? trooper->dwId : 0u) << c.what;
    EXPECT_EQ((s->dwFlags & VNC2M5_F_VOLUNTEER) != 0, c.volunteerAfter != 0) << c.what;
  }
}

// Both losses reach the controller on the frame after the death, with their lines.
TEST_F(Laboratory, BothLossesAreSentTheFrameAfterTheDeath) {
  struct Case {
    bool dravik;
    const char* line;
  } cases[] = {{true, "Dravik fell."}, {false, "Too few left."}};
  for (const Case& c : cases) {
    Forget();
    s->nPhase = VN_C2M5_TO_BASE;
    s->dwFlags |= VNC2M5_F_JOINED;
    Field({trooper, Dravik()});  // two left: below three
    const uint32_t id = c.dravik ? s->adwGroup[0] : other->dwId;
    Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, id);
    EXPECT_TRUE(Results().empty()) << c.line;
    w.RunFrames(1);
    ASSERT_EQ(Results().size(), 1u) << c.line;
    EXPECT_EQ(Results()[0].p1, VNMISSCONT_EXIT_LOST) << c.line;
    EXPECT_STREQ(vnMISSCONT_GetFailureText(), c.line);
    Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
    EXPECT_EQ(s->nPhase, VN_C2M5_TO_BASE) << c.line;
    EXPECT_FALSE(s->dwFlags & (VNC2M5_F_DRAVIK_DIED | VNC2M5_F_TOO_FEW)) << c.line;
    ctx().pPlatoon = nullptr;
  }
}

// Dead before his group joined, Dravik comes back with the retry too: else the group could never
// join and the mission never be won.
TEST_F(Laboratory, ARetryBringsDravikBackAlsoBeforeHisGroupJoined) {
  ASSERT_EQ(s->nPhase, VN_C2M5_LANDED);
  dead = s->adwGroup[0];
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->adwGroup[0]);
  w.RunFrames(1);
  ASSERT_EQ(Results().size(), 1u);
  w.ClearEvents();
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(w.EventsOf(SGM_UNIT_RESURRECT).size(), 1u);
  EXPECT_FALSE(s->dwFlags & VNC2M5_F_JOINED);
  EXPECT_EQ(s->nPhase, VN_C2M5_LANDED);
}

// The air-burst sets share the effect classes' id: the end frees the script's own.
TEST_F(Laboratory, TheEndFreesItsOwnBurstSetsAndNotAnotherOfTheSameId) {
  const SPW_UV one{1.0f, 1.0f};
  SPW_SPRITESET* theirs = SPW_CreateSpriteSet(0, 1639, nullptr, &one, &one, &one, 1.0f);
  ASSERT_NE(theirs, nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  script = nullptr;
  EXPECT_EQ(SPW_FindSpriteSet(1639), theirs);
  EXPECT_EQ(SPW_FreeSpriteSet(theirs), 1);
  EXPECT_EQ(SPW_FindSpriteSet(1639), nullptr) << "a set of the script's was left";
}

TEST_F(Laboratory, TwoRetrievalCallsBringOneBoat) {
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  const VNSS_HANDLE first = s->aRunners[VNC2M5_SEQ_RET_IN];
  ASSERT_NE(vnSS_Resolve(first), nullptr);
  EXPECT_EQ(s->nPhase, VN_C2M5_BOAT);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(s->aRunners[VNC2M5_SEQ_RET_IN].pTask, first.pTask);
  RunSeconds(2.2f);
  EXPECT_TRUE(s->dwFlags & VNC2M5_F_BOAT_LANDED);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M5_SEQ_RET_IN]), nullptr) << "a boat after the landing";
}

// Damaged content is named in a trace and the mission goes on without it: a node of the second
// wave, the wave's region of id 1434, the game-over set, a sequence missing or cut short.
struct LabDamage {
  const char* what;
  const char* missingNode;
  const char* missingFile;
  const char* cutFile;
  const char* trace;
};
class LaboratoryDamaged : public Laboratory, public ::testing::WithParamInterface<LabDamage> {
 protected:
  void SetUp() override {}
};

TEST_P(LaboratoryDamaged, AMissingOrCutPieceIsTracedByNameAndTheMissionGoesOn) {
  const LabDamage& c = GetParam();
  std::vector<const char*> nodes;
  for (const char* n : kNodes)
    if (!c.missingNode || std::string(n) != c.missingNode) nodes.push_back(n);
  vntest::TraceCapture trace;
  Build(nodes, c.cutFile, c.missingFile);
  if (HasFatalFailure()) return;
  vnC2M5_SecondWave(s);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  for (const char* area : {"SS2", "SS3", "SS4", "SS5"}) Area(area, Dravik());
  RunSeconds(2.5f);
  EXPECT_TRUE(trace.contains(c.trace)) << c.what;
  EXPECT_TRUE(Results().empty()) << c.what;
}
INSTANTIATE_TEST_SUITE_P(
    EachPiece, LaboratoryDamaged,
    ::testing::Values(
        LabDamage{"node", "SWB3", nullptr, nullptr, "\"SWB3\""},
        LabDamage{"region", nullptr, nullptr, nullptr, "1434"},
        LabDamage{"set", nullptr, nullptr, nullptr, "\"GameOver\""},
        LabDamage{"sequence", nullptr, kFiles[VNC2M5_SEQ_DROPSHIP], nullptr,
                  "c2m5_DropShip.SSE"},
        LabDamage{"cut_sequence", nullptr, nullptr, kFiles[VNC2M5_SEQ_RET_IN],
                  "c2m5_RetIN.SSE"}),
    [](const ::testing::TestParamInfo<LabDamage>& info) { return std::string(info.param.what); });

}  // namespace

}  // namespace VN_UNITY_ID
