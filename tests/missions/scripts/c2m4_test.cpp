// The dam's script and its farms over the headless test world: the settlers each farm makes, the
// camera nodes, the screams, the attack nodes, a farm from its settlers' arrival to the dome and
// back out, the losses and the one retrieval boat, driven by the messages the mission sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/eventicon/eventicon.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m4.h"
#include "missions/scripts/c2m4farms.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "tests/effects/weapons/nullsound.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/missionevents.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

vnworld::Options Ground() {
  vnworld::Options o;
  o.cellSize = 20.0f;
  return o;
}

constexpr const char* kSequences[] = {
    "Export/SSE/c2m4/c2m4_init.sse",        "Export/SSE/c2m4/c2m4_DropShip.SSE",
    "Export/SSE/c2m4/c2m4_camcrewdrop.SSE", "Export/SSE/c2m4/c2m4_SS5.SSE",
    "Export/SSE/c2m4/c2m4_RetBoatIn.SSE",   "Export/SSE/c2m4/c2m4_RetBoatOUT.SSE",
    "Export/SSE/c2m4/c2m4_FarmerIN.SSE",    "Export/SSE/c2m4/c2m4_FarmerOUT.SSE"};

// Every sound the script plays, so that each gets a channel and its end can be sent.
std::vector<int32_t> Sounds() {
  std::vector<int32_t> ids;
  for (int32_t id = 230; id <= 246; ++id) ids.push_back(id);
  for (int32_t id = 381; id <= 396; ++id) ids.push_back(id);
  for (int32_t id : {402, 771, 799}) ids.push_back(id);
  return ids;
}

class Dam : public vnscripttest::ScriptTest {
 protected:
  Dam() : ScriptTest(Ground()) {}
  void SetUp() override { Build({}); }
  void TearDown() override {
    ScriptTest::TearDown();
    vnSOUND_Close();
    PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
    vnLOCALE_Free();
  }

  // The network with every node the script names, less the missing, plus the extra.
  void Build(const std::vector<std::string>& missing, const std::vector<const char*>& extra = {},
             bool withSequences = true) {
    names = {"RDoor", "RZone", "Gap", "MDoor", "RZone", "SS3", "SS5"};
    for (int n = 1; n <= 10; ++n) names.push_back("cam" + std::to_string(n));
    for (int n = 1; n <= 6; ++n)
      for (const char* f : {"HPad%d", "HPad%de", "farmH%d", "farmA%d"}) {
        char name[16];
        std::snprintf(name, sizeof name, f, n);
        names.push_back(name);
      }
    for (const char* e : extra) names.push_back(e);
    std::vector<const char*> net;
    for (const std::string& n : names) {
      bool gone = false;
      for (const std::string& m : missing) gone |= m == n;
      net.push_back(gone ? "Other" : n.c_str());
    }
    std::vector<VNWRITE_UNITATTR> attrs;
    for (int32_t type = VN_UNIT_TYPE_TERRAN_CIVILIAN; type <= VN_UNIT_TYPE_TERRAN_COMBATENG_FEM; ++type)
      attrs.push_back(vnworld::Row(type, VNUNIT_F_SOLDIER));
    for (int32_t type : {VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND, VN_UNIT_TYPE_TERRAN_CAMERAMAN,
                         VN_UNIT_TYPE_TERRAN_CHILD, VN_UNIT_TYPE_BUG_WARRIOR})
      attrs.push_back(vnworld::Row(type, type == VN_UNIT_TYPE_BUG_WARRIOR ? 0 : VNUNIT_F_SOLDIER));
    ScriptTest::Build(net, {attrs, {VNTT_TERRAN_CIVILIAN, VNTT_TERRAN_COMBATENG, VNTT_BUG_WARRIOR}});
    if (HasFatalFailure()) return;
    // Without them, only the farms' boat comes, cut short.
    if (withSequences)
      for (const char* file : kSequences) WriteSequence(file, 1.0f);
    else
      WriteSequence("Export/SSE/c2m4/c2m4_FarmerIN.SSE", 1.0f, true);
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{774, "Ferrand fell."}, {775, "No engineer is left."},
                                        {777, "farms left"}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    effecttest::StartNullSound(w.content().path(), Sounds());
    if (HasFatalFailure()) return;
    ForwardSequenceEnds();
    engineer = w.Create(VN_UNIT_TYPE_TERRAN_COMBATENG, w.Human(), {100, 5, 0});
    ASSERT_NE(StartScript(VNMISSION_C2M4), nullptr);
    s = static_cast<VNC2M4_STATE*>(head);
  }

  const BSTAR_Node* NodeOf(const char* name) const { return BSTAR_FindNodeByName(w.network(), name); }
  void Ended(const VNTH_DEF* dialogue) {
    SGE_Send(script, SGM_TALKHEAD_FINISHED, SGE_PtrParam(const_cast<VNTH_DEF*>(dialogue)), 0);
  }
  using ScriptTest::Ended;
  std::vector<vnworld::Event> Got(uint32_t id, int32_t msg) const {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == id) out.push_back(e);
    return out;
  }
  using ScriptTest::Got;
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }
  VNC2M4_FARM& Farm(int32_t farm) { return s->aFarms[farm]; }
  // Puts the farm's settler where the house counts him in.
  void IntoHouse(int32_t farm, uint32_t id) {
    const BSTAR_Node* house = NodeOf(VNC2M4_FARM_TABLE[farm].pszHouse);
    ASSERT_NE(house, nullptr);
    w.Place(vnUNITMAN_GetUnit(id), house->vCentre);
  }

  // Frames of 0.1 s until the step, at most that many.
  template <typename Pred>
  bool FramesUntil(Pred met, int32_t most) {
    vnworld::FrameClock clock(0.1f);
    for (int32_t n = 0; n < most && !met(); ++n) w.RunFrames(1);
    return met();
  }

  std::vector<std::string> names;
  VNUNIT* engineer = nullptr;
  VNC2M4_STATE* s = nullptr;
};

class DamUnbuilt : public Dam {
 protected:
  void SetUp() override {}
};

TEST_F(Dam, SetUpMakesFerrandAndHisCrewStandingByWithTheirIconsAndZones) {
  ASSERT_NE(s->dwFerrand, 0u);
  EXPECT_EQ(s->nCrew, 3u);
  EXPECT_STREQ(vnUNITMAN_GetUnit(s->dwFerrand)->szLabel, "Ferrand");
  for (uint32_t id : s->adwCrew) {
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Got(id, SGM_UNIT_SET_VISIBLE).front().p1, 0);
    EXPECT_EQ(Got(id, SGM_TERUNIT_SET_ID_LIST).back().p2, 4) << "the crew and Ferrand";
  }
  ASSERT_NE(s->pRZone, nullptr);
  ASSERT_NE(s->pFerrandZone, nullptr);
  EXPECT_NE(s->pRZone, s->pFerrandZone);
  EXPECT_EQ(s->nCameraIcons, 10u);
  EXPECT_EQ(s->anIcons[0], -1);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C2M4_AIRSTRIP);
  EXPECT_NE(vnSS_Resolve(s->aRunners[VNC2M4_SEQ_DROPSHIP]), nullptr);
}

// Three to five settlers a farm, fewer of them children; the greeting farm's first adult is a
// woman of the second kind and no later adult is.
TEST_F(Dam, EachFarmMakesThreeToFiveSettlersWithFewerChildren) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    PLAT_SRand(seed);
    for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
      vnC2M4_InitFarm(s, farm, 0);
      const VNC2M4_FARM& f = Farm(farm);
      ASSERT_GE(f.nCreated, 3u) << seed << " " << farm;
      ASSERT_LE(f.nCreated, 5u) << seed << " " << farm;
      EXPECT_EQ(f.nAlive, f.nCreated);
      EXPECT_EQ(f.nOnBoard, f.nCreated);
      uint32_t children = 0;
      bool firstAdult = true;
      for (uint32_t slot = 0; slot < f.nCreated; ++slot) {
        const VNUNIT* unit = vnUNITMAN_GetUnit(f.adwSettlers[slot]);
        ASSERT_NE(unit, nullptr);
        EXPECT_FALSE(unit->dwFlags & VNUNIT_F_SELECTABLE);
        if (unit->nType == VN_UNIT_TYPE_TERRAN_CHILD) {
          ++children;
          EXPECT_TRUE(firstAdult) << "children come first";
          continue;
        }
        EXPECT_GE(unit->nType, VN_UNIT_TYPE_TERRAN_CIVILIAN);
        EXPECT_LE(unit->nType, VN_UNIT_TYPE_TERRAN_CIVILIAN3_FEM);
        if (farm == VNC2M4_GREETING_FARM) {
          EXPECT_EQ(unit->nType == VN_UNIT_TYPE_TERRAN_CIVILIAN2_FEM, firstAdult) << seed;
        }
        firstAdult = false;
      }
      EXPECT_LT(children, f.nCreated) << seed << " " << farm;
      for (uint32_t slot = f.nCreated; slot < VNC2M4_MAX_SETTLERS; ++slot)
        EXPECT_EQ(f.adwSettlers[slot], 0u);
    }
  }
}

// "cam<n>" for n 1 to 10 only: a cameraman there ticks the node off once and comments while
// nobody talks; no other name does anything.
TEST_F(DamUnbuilt, OnlyCameraNodesOneToTenAreTickedOff) {
  Build({}, {"cam0", "cam11", "cam"});
  ASSERT_FALSE(HasFatalFailure());
  VNUNIT* cameraman = vnUNITMAN_GetUnit(s->adwCrew[0]);
  ASSERT_NE(cameraman, nullptr);
  struct Case {
    const char* node;
    uint32_t mask;
  } cases[] = {{"cam0", 0}, {"cam", 0}, {"cam11", 0}, {"cam1", 0x1}, {"cam10", 0x201}};
  for (const Case& c : cases) {
    Area(c.node, cameraman);
    EXPECT_EQ(s->dwCamerasVisited, c.mask) << c.node;
  }
  EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_CAMERA_COMMENT), 1) << "one comment at a time";
  Area("cam1", engineer);
  EXPECT_EQ(s->dwCamerasVisited, 0x201u) << "only the crew films";
}

// Screams go round the men's and the women's lists; a child never screams and a settler
// screams again only once his last scream ended.
TEST_F(Dam, ScreamsCycleEachListAndChildrenStaySilent) {
  VNC2M4_FARM& f = Farm(0);
  const int32_t types[] = {VN_UNIT_TYPE_TERRAN_CHILD, VN_UNIT_TYPE_TERRAN_CIVILIAN,
                           VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM, VN_UNIT_TYPE_TERRAN_CIVILIAN2};
  f = VNC2M4_FARM{};
  for (int32_t& c : f.anScreamChannels) c = -1;
  for (int32_t i = 0; i < 4; ++i) f.adwSettlers[i] = w.Create(types[i], w.Human(), {5, 5, 0})->dwId;
  f.nAlive = f.nCreated = 4;
  for (int i = 0; i < 4; ++i) vnC2M4_SettlerScream(s, 0, 1);
  EXPECT_EQ(f.anScreamChannels[0], -1) << "the child";
  for (int32_t slot = 1; slot < 4; ++slot) EXPECT_NE(f.anScreamChannels[slot], -1) << slot;
  EXPECT_EQ(f.nScreaming, 3u);
  EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_MALE_SCREAM), 1);
  EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_MALE_SCREAM + 1), 1);
  EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_FEMALE_SCREAM), 1);
  // The first man's scream ends: he screams the next of the men's list, round to the first.
  for (int round = 0; round < 3; ++round) {
    Event(SGM_SOUND_FINISHED, f.anScreamChannels[1], VNC2M4_SOUND_MALE_SCREAM);
    EXPECT_EQ(f.nScreaming, 2u);
    vnC2M4_SettlerScream(s, 0, 1);
    EXPECT_EQ(f.nScreaming, 3u);
  }
  EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_MALE_SCREAM + 2), 1);
  EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_MALE_SCREAM + 3), 1);
  EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_MALE_SCREAM), 2) << "round to the first";
  EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_FEMALE_SCREAM + 1), 0);
}

// Eleven attack nodes of farm 1: ten are kept, the eleventh is traced.
TEST_F(DamUnbuilt, AFarmKeepsAtMostTenAttackNodes) {
  vntest::TraceCapture trace;
  Build({}, {"farmA1", "farmA1", "farmA1", "farmA1", "farmA1", "farmA1", "farmA1", "farmA1",
             "farmA1", "farmA1"});
  ASSERT_FALSE(HasFatalFailure());
  w.RunFrames(1);
  EXPECT_EQ(Farm(0).nAttackNodes, 10u);
  EXPECT_EQ(Farm(1).nAttackNodes, 1u);
  EXPECT_TRUE(trace.contains("Ignoring attack node for farm 1"));
}

// Farm 1 from its beacon to the sealed dome, then at the retrieval from its beacon back out to
// the boat, each state in its turn.
TEST_F(Dam, AFarmGoesFromArrivalToTheDomeAndBackOut) {
  w.RunFrames(1);
  VNC2M4_FARM& f = Farm(0);
  ASSERT_EQ(f.nKind, VNC2M4_FARM_ARRIVAL);
  f.dwFlags |= VNC2M4_FARM_ENABLED;
  s->nPhase = VN_C2M4_FARMS;
  VNUNIT* trooper = Soldier();
  Area("HPad1e", trooper);
  EXPECT_TRUE(f.dwFlags & VNC2M4_FARM_BEACON);
  EXPECT_EQ(s->nFarmsReached, 1u);
  Area("HPad1e", trooper);
  EXPECT_EQ(s->nFarmsReached, 1u) << "a second visit";
  RunSeconds(9.5f);
  EXPECT_FALSE(f.dwFlags & VNC2M4_FARM_DROPSHIP);
  RunSeconds(0.7f);
  ASSERT_TRUE(f.dwFlags & VNC2M4_FARM_DROPSHIP);
  EXPECT_NE(vnSS_Resolve(f.arrivalRunner), nullptr);
  RunSeconds(1.2f);
  EXPECT_TRUE(f.dwFlags & VNC2M4_FARM_LANDED) << "the boat's sequence ended";
  RunSeconds(2.2f);
  EXPECT_TRUE(f.dwFlags & VNC2M4_FARM_DOOR);
  // Each settler is led to the house in turn and counted in there.
  const uint32_t settlers = f.nAlive;
  for (uint32_t i = 0; i < settlers; ++i) {
    ASSERT_TRUE(FramesUntil([&] { return f.nLastLed == static_cast<int32_t>(i); }, 25)) << i;
    EXPECT_EQ(Got(f.adwSettlers[i], SGM_UNIT_GOTO_POINT).size(), 1u) << i;
    IntoHouse(0, f.adwSettlers[i]);
  }
  w.RunFrames(1);
  EXPECT_EQ(f.nOnBoard, 0u);
  EXPECT_EQ(f.nInHouse, settlers);
  RunSeconds(5.2f);
  EXPECT_TRUE(f.dwFlags & VNC2M4_FARM_TAKE_OFF);
  RunSeconds(2.2f);
  EXPECT_TRUE(f.dwFlags & (VNC2M4_FARM_DOME_UP | VNC2M4_FARM_DOME | VNC2M4_FARM_DOME_RISING));
  EXPECT_FALSE(f.dwFlags & VNC2M4_FARM_ENABLED) << "finished";
  Event(SGM_SOUND_FINISHED, f.nDomeChannel, VNC2M4_SOUND_DOME_RISING);
  EXPECT_FALSE(f.dwFlags & VNC2M4_FARM_DOME_RISING);
  // The retrieval: waiting, the beacon, the boat, the dome down, the settlers out and aboard.
  vnC2M4_InitFarms(s, 1);
  EXPECT_EQ(f.nKind, VNC2M4_FARM_WAITING);
  EXPECT_EQ(f.dwFlags, VNC2M4_FARM_ENABLED | VNC2M4_FARM_DOME);
  s->nPhase = VN_C2M4_WAITING;
  Area("HPad1e", trooper);
  EXPECT_EQ(f.nKind, VNC2M4_FARM_RETRIEVAL);
  EXPECT_EQ(s->nFarmsReachedWaiting, 1u);
  RunSeconds(10.2f + 1.2f + 2.2f);
  ASSERT_TRUE(f.dwFlags & VNC2M4_FARM_DOOR);
  RunSeconds(2.2f);
  ASSERT_TRUE(f.dwFlags & (VNC2M4_FARM_DOME_DOWN | VNC2M4_FARM_DOME_FALLING));
  Event(SGM_SOUND_FINISHED, f.nDomeChannel, VNC2M4_SOUND_DOME_FALLING);
  EXPECT_FALSE(f.dwFlags & VNC2M4_FARM_DOME);
  for (uint32_t i = 0; i < settlers; ++i) {
    ASSERT_TRUE(FramesUntil([&] { return f.nLastLed == static_cast<int32_t>(i); }, 25)) << i;
    Area("HPad1", vnUNITMAN_GetUnit(f.adwSettlers[i]));
  }
  EXPECT_EQ(f.nOnBoard, settlers);
  EXPECT_EQ(f.nInHouse, 0u);
  RunSeconds(5.2f);
  EXPECT_TRUE(f.dwFlags & (VNC2M4_FARM_TAKE_OFF | VNC2M4_FARM_RETRIEVED));
  w.RunFrames(1);
  EXPECT_FALSE(f.dwFlags & VNC2M4_FARM_ENABLED);
}

// The settlers are civilians, not soldiers: walking onto their pad they board all the same, and
// a soldier there is no settler.
TEST_F(Dam, ACivilianSettlerOnThePadBoards) {
  w.RunFrames(1);
  VNC2M4_FARM& f = Farm(0);
  vnC2M4_InitFarms(s, 1);
  s->nPhase = VN_C2M4_WAITING;
  Area("HPad1e", Soldier());
  ASSERT_EQ(f.nKind, VNC2M4_FARM_RETRIEVAL);
  VNUNIT* settler = vnUNITMAN_GetUnit(f.adwSettlers[0]);
  ASSERT_NE(settler, nullptr);
  settler->dwFlags &= ~VNUNIT_F_SOLDIER;
  Area("HPad1", Soldier());
  EXPECT_EQ(f.nOnBoard, 0u);
  Area("HPad1", settler);
  EXPECT_EQ(f.nOnBoard, 1u);
}

// A dome's steady hum ends and frees the farm's channel: the farm no longer names a channel
// another dome may take, and lowering it later stops nobody else's fall.
TEST_F(Dam, ADomesHumEndingFreesItsChannel) {
  w.RunFrames(1);
  VNC2M4_FARM& f = Farm(0);
  vnC2M4_FarmStep(s, VNC2M4_FARM_DOME_UP, 0);
  ASSERT_NE(f.nDomeChannel, -1);
  Event(SGM_SOUND_FINISHED, f.nDomeChannel, VNC2M4_SOUND_DOME_RISING);
  ASSERT_NE(f.nDomeChannel, -1) << "the hum";
  Event(SGM_SOUND_FINISHED, f.nDomeChannel, VNC2M4_SOUND_DOME_STEADY);
  EXPECT_EQ(f.nDomeChannel, -1);
  vnC2M4_FarmStep(s, VNC2M4_FARM_DOME_DOWN, 0);
  ASSERT_NE(f.nDomeChannel, -1) << "the fall";
  Event(SGM_SOUND_FINISHED, f.nDomeChannel, VNC2M4_SOUND_DOME_FALLING);
  EXPECT_FALSE(f.dwFlags & (VNC2M4_FARM_DOME | VNC2M4_FARM_DOME_FALLING));
}

TEST_F(Dam, AFarmWhoseSettlersAllDieFinishesWithoutADome) {
  w.RunFrames(1);
  VNC2M4_FARM& f = Farm(1);
  f.dwFlags |= VNC2M4_FARM_ENABLED | VNC2M4_FARM_BEACON | VNC2M4_FARM_LANDED | VNC2M4_FARM_DOOR;
  for (uint32_t id : f.adwSettlers)
    if (id) Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, id, 0);
  EXPECT_EQ(f.nAlive, 0u);
  EXPECT_TRUE(Results().empty()) << "settlers' deaths fail nothing";
  RunSeconds(8.0f);
  EXPECT_EQ(f.nKind, VNC2M4_FARM_FINISHED);
  EXPECT_FALSE(f.dwFlags & VNC2M4_FARM_DOME_UP);
  vnC2M4_InitFarms(s, 1);
  EXPECT_FALSE(f.dwFlags & VNC2M4_FARM_ENABLED) << "nobody to take out";
}

// Ferrand's death loses with line 774; the last engineer's before the repairs with 775, not
// after them; a retry resurrects whom the loss was about and resumes.
TEST_F(Dam, FerrandOrTheLastEngineerLosesAndARetryResurrects) {
  s->nPhase = VN_C2M4_REPAIRS;
  s->fStepTime = 3.0f;
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->adwCrew[0], 0);
  EXPECT_TRUE(Results().empty()) << "a cameraman's death";
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwFerrand, 0);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, 2);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Ferrand fell.");
  EXPECT_EQ(s->nPhase, VN_C2M4_ENDED);
  const uint32_t ferrand = s->dwFerrand;
  w.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    return msg == SGM_UNIT_IS_DEAD ? (unit->dwId == ferrand ? 1 : 0) : -1;
  });
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  w.SetHook(nullptr);
  EXPECT_EQ(Got(ferrand, SGM_UNIT_RESURRECT).size(), 1u);
  EXPECT_EQ(s->nPhase, VN_C2M4_REPAIRS);
  EXPECT_EQ(s->fStepTime, 3.0f);
  // The only engineer dies before the repairs.
  Forget();
  const uint32_t id = engineer->dwId;
  w.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    return msg == SGM_UNIT_IS_DEAD ? (unit->dwId == id ? 1 : 0) : -1;
  });
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, id, 0);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "No engineer is left.");
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  w.SetHook(nullptr);
  EXPECT_EQ(Got(id, SGM_UNIT_RESURRECT).size(), 1u);
  EXPECT_EQ(s->nPhase, VN_C2M4_REPAIRS);
  // After the repairs an engineer's death loses nothing.
  Forget();
  s->dwSteps |= SGF_C2M4_REPAIRS_COMPLETE;
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, id, 0);
  EXPECT_TRUE(Results().empty());
}

// The whole crew falling loses nothing; each fall has its comment while nobody talks.
TEST_F(Dam, KillingEveryCameramanLosesNothing) {
  s->nPhase = VN_C2M4_REPAIRS;
  const uint32_t crew[] = {s->adwCrew[0], s->adwCrew[1], s->adwCrew[2]};
  for (uint32_t id : crew) {
    Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, id, 0);
    Event(SGM_SOUND_FINISHED, s->anChannels[VNC2M4_CH_COMMENT], VNC2M4_SOUND_CAMERAMAN_KILLED);
  }
  EXPECT_EQ(s->nCrewKilled, 3u);
  for (uint32_t id : s->adwCrew) EXPECT_EQ(id, 0u);
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ(s->nPhase, VN_C2M4_REPAIRS);
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_EQ(vnSOUND_GetPlayCount(VNC2M4_SOUND_CAMERAMAN_KILLED + k), 1) << k;
}

// An engineer at the hydro-generator in the repair phase repairs it; ten seconds on the water
// runs and Ferrand sends the platoon to the comms station.
TEST_F(Dam, AnEngineerAtTheGeneratorRepairsItAndTheWaterRuns) {
  Area("SS3", engineer);
  EXPECT_FALSE(s->dwSteps & SGF_C2M4_REPAIRS_STARTED) << "outside the repair phase";
  s->nPhase = VN_C2M4_REPAIRS;
  VNUNIT* trooper = Soldier();
  Area("SS3", trooper);
  EXPECT_FALSE(s->dwSteps & SGF_C2M4_REPAIRS_STARTED) << "no engineer";
  Area("SS3", engineer);
  EXPECT_TRUE(s->dwSteps & SGF_C2M4_REPAIRS_STARTED);
  EXPECT_EQ(s->dwRepairer, engineer->dwId);
  RunSeconds(10.1f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M4_REPAIRS_COMPLETE);
  EXPECT_EQ(s->dwRepairer, 0u);
  RunSeconds(8.1f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M4_SS3_DIALOGUE);
  Ended(C2M4_Dialogue_SS3);
  EXPECT_EQ(s->nPhase, VN_C2M4_COMMS);
}

// Ferrand counts at the comms station by where he stands on the map, whatever the ground's height
// below the station's point: on ground lower than it he would never count and the mission stall.
TEST_F(Dam, FerrandOnTheGroundBelowTheCommsPointReachesTheStation) {
  s->nPhase = VN_C2M4_COMMS;
  s->dwSteps |= SGF_C2M4_REPAIRS_COMPLETE | SGF_C2M4_HYDRO_WATER | SGF_C2M4_SS4_DIALOGUE;
  VNUNIT* ferrand = vnUNITMAN_GetUnit(s->dwFerrand);
  ASSERT_NE(ferrand, nullptr);
  w.Place(ferrand, {716.24f + 11.0f, 349.05f, 30.36f});
  w.RunFrames(1);
  EXPECT_FALSE(s->dwSteps & SGF_C2M4_SS5_DIALOGUE) << "11 units off the point";
  w.Place(ferrand, {716.24f + 3.0f, 349.05f + 3.0f, 0.0f});
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C2M4_SS5_DIALOGUE) << "30 units below the point";
}

TEST_F(Dam, PhaseEightBecomesNineAndAForeignDialogueStartsTheCoolDown) {
  s->nPhase = VN_C2M4_UNUSED;
  s->dwSteps |= SGF_C2M4_FARM_RETRIEVAL;
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C2M4_RETRIEVAL);
  const VNTH_DEF foreign[2] = {{6, 219, 900}, {-1, -1, 0}};
  s->dwSteps |= SGF_C2M4_DIALOGUE_PLAYING;
  Ended(foreign);
  EXPECT_TRUE(s->dwSteps & SGF_C2M4_DIALOGUE_ENDED);
  RunSeconds(2.1f);
  EXPECT_FALSE(s->dwSteps & (SGF_C2M4_DIALOGUE_PLAYING | SGF_C2M4_DIALOGUE_ENDED));
}

// A second call while the boat comes in, or after it landed, brings no second boat.
TEST_F(Dam, TwoRetrievalCallsBringOneBoatAndTheWinFollowsItsDeparture) {
  w.RunFrames(1);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  const VNSS_HANDLE first = s->aRunners[VNC2M4_SEQ_RET_IN];
  ASSERT_NE(vnSS_Resolve(first), nullptr);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(s->aRunners[VNC2M4_SEQ_RET_IN].pTask, first.pTask);
  RunSeconds(1.2f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M4_BOAT_LANDED);
  EXPECT_EQ(s->nPhase, VN_C2M4_RETRIEVAL);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M4_SEQ_RET_IN]), nullptr) << "a boat after the landing";
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C2M4_RETRIEVAL_OUT);
  RunSeconds(7.1f);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, 1);
  EXPECT_EQ(Results()[0].p2, 5);
}

// Each name the script looks up: a missing one is traced by name, nothing crashes, and the
// mission starts.
class DamMissing : public DamUnbuilt, public ::testing::WithParamInterface<const char*> {};
TEST_P(DamMissing, AMissingNodeIsTracedByNameAndItsStepSkipped) {
  const std::string name = GetParam();
  vntest::TraceCapture trace;
  Build({name});
  ASSERT_FALSE(HasFatalFailure());
  RunSeconds(0.5f);
  EXPECT_TRUE(trace.contains("\"" + name + "\"")) << name;
  EXPECT_EQ(s->nPhase, VN_C2M4_AIRSTRIP) << name;
  if (name == "HPad1") {
    // The farm without its pad: its boat is traced and stays away, the farm waits.
    VNC2M4_FARM& f = Farm(0);
    f.dwFlags |= VNC2M4_FARM_ENABLED;
    Area("HPad1e", Soldier());
    RunSeconds(10.5f);
    EXPECT_TRUE(trace.contains("farm 1's boat stays away"));
    EXPECT_EQ(vnSS_Resolve(f.arrivalRunner), nullptr);
  }
}
INSTANTIATE_TEST_SUITE_P(EachName, DamMissing,
                         ::testing::Values("RDoor", "MDoor", "SS3", "SS5", "HPad1", "HPad3e",
                                           "farmH2", "cam4"));

TEST_F(DamUnbuilt, MissingOrCutSequencesAreTracedByNameAndNothingStarts) {
  vntest::TraceCapture trace;
  Build({}, {}, false);
  ASSERT_FALSE(HasFatalFailure());
  RunSeconds(0.5f);
  for (const char* file : {"c2m4_init.sse", "c2m4_DropShip.SSE", "c2m4_FarmerIN.SSE"})
    EXPECT_TRUE(trace.contains(file)) << file;
  EXPECT_TRUE(trace.contains("waterDrum"));
  EXPECT_EQ(s->nPhase, VN_C2M4_AIRSTRIP);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  Farm(2).dwFlags |= VNC2M4_FARM_ENABLED;
  vnC2M4_FirstSettlers(s);
  EXPECT_TRUE(trace.contains("no boat sequence for farm 3"));
}

}  // namespace

}  // namespace VN_UNITY_ID
