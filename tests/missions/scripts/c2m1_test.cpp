// The frozen outpost's destruction over the headless test world: once the evacuation's timer runs
// out, its countdown fires each step once, in order, whether the frames are short or one frame
// passes every threshold. The fires and the columns are read from what the flame managers and
// the particle jets are sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "creatures/bughole.h"
#include "effects/services/particlejet.h"
#include "effects/weapons/firespot.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/hudtask.h"
#include "missions/control/controller/controller.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/services.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/c2m1.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "terran/infantry.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tools/models/props.h"
#include "tools/writers/locale_writer.h"
#include "tools/writers/pow_writer.h"
#include "world/fobj/dropcapsule.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The fires the destruction lit, in order: "F<x>" a fire's spots at x; "C" a fire column (none
// without the effect classes of a mission).
std::vector<std::string> g_made;

SGE_RESULT Jets(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_EFFECT_ADD) g_made.push_back("C");
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

class OutpostDestruction : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override {
    g_made.clear();
    Build({"RZone", "SS3"}, {{vnworld::Row(VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER, 0)},
                             {VNTT_PROJECTILE_FLAME_MANAGER}});
    if (HasFatalFailure()) return;
    w.SetHook([](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_FLAME_ADDSPOT && unit) {
        const std::string spot = "F" + std::to_string(static_cast<int>(unit->vPos.x));
        if (g_made.empty() || g_made.back() != spot) g_made.push_back(spot);
      }
      return -1;
    });
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_PARTICLEJET, Jets, 0, 0, ""), 1);
    jets = SGE_CreateTask(VNTT_PARTICLEJET, nullptr, nullptr, 0, 0);
    vnMISSCONT_SetParticleJetTask(jets);
    ASSERT_NE(StartScript(VNMISSION_C2M1), nullptr);
    s = static_cast<VNC2M1_STATE*>(head);
    // A soldier still on the field: the destruction runs until nobody is.
    soldier.nRosterId = static_cast<int32_t>(Soldier()->dwId);
    platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &soldier;
    ctx().pPlatoon = &platoon;
  }
  void TearDown() override {
    // A soldier who joined is the platoon's to free.
    for (VNPLATOON_UNIT*& member : platoon.apUnits)
      if (member && member != &soldier) vnPLATMAN_FreeUnit(member);
    std::fill(std::begin(platoon.apUnits), std::end(platoon.apUnits), nullptr);
    ctx().pPlatoon = nullptr;
    vnMISSCONT_SetParticleJetTask(nullptr);
    ScriptTest::TearDown();
  }
  VNPLATOON platoon{};
  VNPLATOON_UNIT soldier{};
  // The order of the steps as the fires and columns show them.
  static std::vector<std::string> Expected() {
    const auto fire = [](int32_t b) {
      return "F" + std::to_string(static_cast<int>(VNC2M1_FIRES[b].x));
    };
    return {fire(0), fire(4), fire(5), fire(1), fire(2), fire(3), fire(4)};
  }
  // The steps' thresholds as the trace tells them, in order.
  static std::vector<std::string> Steps(const vntest::TraceCapture& trace) {
    std::vector<std::string> out;
    for (const std::string& line : trace.lines())
      if (const size_t at = line.find("C2M1: destruction, "); at != std::string::npos)
        out.push_back(line.substr(at + 19, line.find(' ', at + 19) - at - 19));
    return out;
  }
  const std::vector<std::string> kOrder = {"15", "13", "11", "10", "9", "7"};

  SGE_TASK* jets = nullptr;
  VNC2M1_STATE* s = nullptr;
};

TEST_F(OutpostDestruction, NothingIsDestroyedBeforeTheEvacuationsTimerRunsOut) {
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  EXPECT_EQ(s->bDestruction, 0) << "outside the evacuation";
  s->nPhase = VN_C2M1_EVACUATION;
  RunSeconds(20.0f);
  EXPECT_EQ(s->dwDestroyed, 0u);
  EXPECT_TRUE(g_made.empty());
}

// Frames of a tenth of a second: each threshold passed fires its step alone, once.
TEST_F(OutpostDestruction, EachStepFiresOnceInCountdownOrder) {
  s->nPhase = VN_C2M1_EVACUATION;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  ASSERT_EQ(s->bDestruction, 1);
  std::vector<uint32_t> order;
  vnworld::FrameClock clock(0.1f);
  for (int32_t frame = 0; frame < 100; ++frame) {
    const uint32_t before = s->dwDestroyed;
    w.RunFrames(1);
    if (const uint32_t fired = s->dwDestroyed & ~before) order.push_back(fired);
  }
  std::vector<uint32_t> expected;
  for (const VNC2M1_DESTRUCTION_STEP& step : VNC2M1_DESTRUCTION) expected.push_back(step.dwBit);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(g_made, Expected());
  EXPECT_LT(s->fCountdown, 7.0f);
}

// One frame long enough to pass every threshold fires them all, still in order, still once.
TEST_F(OutpostDestruction, OneLongFrameFiresEveryStepInOrder) {
  s->nPhase = VN_C2M1_EVACUATION;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  vntest::TraceCapture trace;
  // The engine clamps a frame's time: the countdown is handed the long frame directly.
  vnC2M1_Destruction(s, 20.0f);
  EXPECT_EQ(s->dwDestroyed, 0x3fu);
  EXPECT_EQ(Steps(trace), kOrder);
  EXPECT_EQ(g_made, Expected());
  vnC2M1_Destruction(s, 20.0f);
  EXPECT_EQ(Steps(trace), kOrder) << "a step fired twice";
  EXPECT_EQ(g_made, Expected());
}

// The explosions' and fires' sprites are 20 and 25 wide and high: the engine takes half extents.
TEST_F(OutpostDestruction, TheSpritesAreTwentyAndTwentyFiveWide) {
  s->nPhase = VN_C2M1_EVACUATION;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  vnC2M1_Destruction(s, 20.0f);
  std::map<float, int32_t> halves;
  for (const SPW_SPRITE* sprite : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites)) {
    EXPECT_EQ(sprite->fHalfWidth, sprite->fHalfHeight);
    ++halves[sprite->fHalfWidth];
  }
  // Five explosions of three sprites, seven fires of four.
  EXPECT_EQ(halves, (std::map<float, int32_t>{{10.0f, 5 * 2 + 7 * 2}, {12.5f, 5 + 7 * 2}}));
}

// The last column pair stands by its first column, as the others do.
TEST_F(OutpostDestruction, EveryColumnPairStandsTogether) {
  for (const auto& pair : VNC2M1_COLUMN_PAIRS_AT)
    EXPECT_LE(SPW_VecDist(&pair[0], &pair[1]), 25.0f) << pair[1].x << ", " << pair[1].y;
}


// ---- The outpost's row from the landing to the evacuation, over recording units.

const std::vector<const char*> kNodes = {"SS2",  "SS3",   "SS11", "SS12", "SS13", "BASE",
                                         "STB1", "STB2",  "B1",   "B2",   "Door1", "D1L",
                                         "D1R",  "Door2", "D2L",  "D2R",  "Door3", "D3L",
                                         "D3R",  "RZone"};
constexpr const char* kFiles[VNC2M1_SEQUENCES] = {
    "Export/SSE/c2m1/c2m1_INIT.SSE", "Export/SSE/c2m1/c2m1_DropShip.SSE",
    "Export/SSE/c2m1/c2m1_SS3.SSE",  "Export/SSE/c2m1/c2m1_SS3B.SSE",
    "Export/SSE/c2m1/c2m1_RetIN.SSE", "Export/SSE/c2m1/c2m1_RetOUT.SSE"};

// Stands in for the HUD: the lock messages it was sent.
std::vector<SGE_PARAM> g_lock8000;
SGE_RESULT HudLocks(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_VN_HUD_SET_LOCK8000) g_lock8000.push_back(p1);
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

// Damaged content: a node, a sequence missing or cut short, no character.
struct OutpostDamage {
  const char* missingNode = nullptr;
  const char* missingFile = nullptr;
  const char* cutFile = nullptr;
  bool characterGone = false;  // his unit removed once the mission started
};

class Outpost : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override {
    // A soldier who joined is the platoon's to free.
    for (VNPLATOON_UNIT*& member : platoon.apUnits)
      if (member && member != &soldier) vnPLATMAN_FreeUnit(member);
    std::fill(std::begin(platoon.apUnits), std::end(platoon.apUnits), nullptr);
    ctx().pPlatoon = nullptr;
    if (ctx().pHud) SGE_Send(ctx().pHud, SGM_TASK_DESTROY, 0, 0);
    ctx().pHud = nullptr;
    ScriptTest::TearDown();
    // The mission's end destroyed its objects first.
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    vnLOCALE_Free();
  }
  // Bug holes answer their ids; the gate a wall stands behind is dead once hurt.
  void Build(const OutpostDamage& damage = {}, int32_t twin80s = 0,
             std::vector<int32_t> holeIds = {}) {
    std::vector<const char*> nodes;
    for (const char* n : kNodes)
      if (!damage.missingNode || std::string(n) != damage.missingNode) nodes.push_back(n);
    // The base's door at the line's end, its far side "D" and the base beyond it.
    if (walledBase) {
      std::erase_if(nodes, [](const char* n) { return std::string(n) == "SS3" || std::string(n) == "BASE"; });
      nodes.insert(nodes.end(), {"SS3", "D", "BASE"});
    }
    ScriptTest::Build(nodes, {{vnworld::Row(VN_UNIT_TYPE_PE_DROPCAPSULE, 0),
                               vnworld::Row(VN_UNIT_TYPE_PE_FORTWALL, 0),
                               vnworld::Row(VN_UNIT_TYPE_WEAPON_TWIN80, 0),
                               vnworld::Row(VN_UNIT_TYPE_PE_SNOW_MOUND, 0),
                               vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK,
                                            VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE)},
                              {VNTT_DROPCAPSULE, VNTT_PE_FORTWALL, VNTT_WEAPON_TWINGUN,
                               VNTT_FEATURE_UNIT}});
    if (HasFatalFailure()) return;
    for (const char* file : kFiles) {
      const std::string name = file;
      if (damage.missingFile && name == damage.missingFile) continue;
      if (aboard && name == kFiles[VNC2M1_SEQ_DROPSHIP])
        WriteSequenceOf(name, {Still("Ship"), DravikAboard()}, 4.0f);
      else
        WriteSequence(file, 2.0f, damage.cutFile && name == damage.cutFile);
    }
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    std::filesystem::create_directories(w.content().path() + "/Export/Pows");
    for (const char* bridge : {"MeltingBridge1", "MeltingBridge2"})
      ASSERT_TRUE(vnWRITE_POW(w.content().path() + "/Export/Pows/" + bridge + ".pow",
                              vnMODELS_Collapse(bridge, kMeltTicks)));
    g_lock8000.clear();
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_HUD, HudLocks, 0, 0, ""), 1);
    ctx().pHud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{793, "Dravik fell."}, {727, "A gate is open."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ForwardSequenceEnds();
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (!unit) return -1;
      if (msg == SGM_UNIT_IS_DEAD) return unit->dwId == dead ? 1 : 0;
      if (msg == SGM_BUGHOLE_GET_WAVE && holeId.count(unit->dwId)) return holeId[unit->dwId];
      return -1;
    });
    for (size_t k = 0; k < holeIds.size(); ++k) {
      VNUNIT* hole = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {900, 10.0f * k, 0});
      ASSERT_NE(hole, nullptr);
      holeId[hole->dwId] = holeIds[k];
      holes.push_back(hole);
    }
    for (int32_t k = 0; k < twin80s; ++k) w.Create(VN_UNIT_TYPE_WEAPON_TWIN80, w.Human(), {800, 0, 0});
    trooper = Soldier({15, 5, 0});
    for (int32_t k = 0; k < VNC2M1_GATES; ++k)
      gates[k] = w.Create(VN_UNIT_TYPE_PE_DROPCAPSULE, w.Computer(), {40.0f + 10.0f * k, 5, 0});
    // The trooper is the platoon's soldier on the field, as the mission's load leaves him.
    soldier.nRosterId = static_cast<int32_t>(trooper->dwId);
    platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &soldier;
    ctx().pPlatoon = &platoon;
    ASSERT_NE(StartScript(VNMISSION_C2M1), nullptr);
    s = static_cast<VNC2M1_STATE*>(head);
    // The gates report themselves as the initialise sequence makes them: the base gate first.
    for (int32_t k = 0; k < VNC2M1_GATES; ++k) Event(SGM_SS_REPORT_3, SGE_PtrParam(gates[k]), k);
  }
  // Dravik's slot in the strike team, -1 while he has none.
  int32_t DravikSlot() const {
    for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot)
      if (s->pDravikSoldier && platoon.apUnits[slot] == s->pDravikSoldier) return slot;
    return -1;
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
  void Door(int32_t gate, SGE_PARAM opened) {
    Event(SGM_VN_MISSCONT_EVENT_DOOR_DONE, gates[gate]->dwId, opened);
  }
  // A feature killed at the point.
  void Kill(const SPW_VECTOR& at) {
    VNUNIT* ice = w.Create(VN_UNIT_TYPE_PE_SNOW_MOUND, w.Computer(), at);
    ASSERT_NE(ice, nullptr);
    Event(SGM_VN_MISSCONT_EVENT_FEATURE_KILLED, ice->dwId, VN_UNIT_TYPE_PE_SNOW_MOUND);
  }
  // The landing's end and the start-up delay.
  void Landed() {
    if (vnMISSION_Runner(s, VNC2M1_SEQ_DROPSHIP)) Ended(VNC2M1_SEQ_DROPSHIP);
    RunSeconds(6.5f);
  }
  // The gate area "SS12", the ice off, gate 2 open.
  void GateOpen() {
    Landed();
    Area("SS12", trooper);
    for (const SPW_VECTOR& at : VNC2M1_ICE_POINTS_AT) Kill(at);
    Door(2, 1);
  }
  // Dravik in through the base gate, which closes behind him, and the hold.
  void Inside() {
    GateOpen();
    Area("SS3", Dravik());
    Door(VNC2M1_BASE_GATE, 1);
    Area("BASE", Dravik());
    Door(VNC2M1_BASE_GATE, 0);
  }

  // The drop ship's sequence with Dravik aboard: its own task holds him at "Col Dravik".
  static VNWRITE_SSE_COMPONENT DravikAboard() {
    VNWRITE_SSE_COMPONENT c = Still("Col Dravik", 1.0f);
    // A tenth of a second in: he is seen first where the mission made him.
    c.commands.push_back({480, {{SSCOMMAND_CREATETASK, {"SSC2M1Drop", "Drop", ""}},
                              {SSCOMMAND_SENDMESSAGE, {"Drop", "BindDravik", ""}}}});
    return c;
  }
  static constexpr uint32_t kMeltTicks = 4800;  // a second
  bool aboard = false;  // the drop ship's sequence holds Dravik
  bool walledBase = false;  // the base lies behind its door, as the course has it
  VNUNIT* trooper = nullptr;
  VNUNIT* gates[VNC2M1_GATES] = {};
  std::vector<VNUNIT*> holes;
  std::map<uint32_t, int32_t> holeId;
  uint32_t dead = 0;
  VNPLATOON platoon{};
  VNPLATOON_UNIT soldier{};
  VNC2M1_STATE* s = nullptr;
};

TEST_F(Outpost, ThePhasesRunFromTheGateAreaThroughTheHoldToTheEvacuation) {
  ASSERT_NE(Dravik(), nullptr);
  Landed();
  EXPECT_TRUE(s->dwSteps & SGF_C2M1_STARTED);
  Area("SS12", trooper);
  EXPECT_EQ(s->nPhase, VN_C2M1_GATE_AREA);
  EXPECT_EQ(s->nGateIndex, 1) << "the second gate's area came first";
  EXPECT_EQ(s->nStep, VNC2M1_STEP_SECOND_WAVE);
  // Three kills at the ice points: each thaws its gate.
  for (int32_t k = 0; k < VNC2M1_ICE_POINTS; ++k) {
    Kill(VNC2M1_ICE_POINTS_AT[k]);
    EXPECT_EQ(Got(gates[k + 1], SGM_CAPSULE_SET_VALUE).size(), 1u) << k;
  }
  Kill({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(s->nIceKills, VNC2M1_ICE_POINTS) << "a kill away from the ice";
  Door(2, 1);
  EXPECT_EQ(s->nPhase, VN_C2M1_GATE_OPEN);
  // Dravik at the base's door: the base gate opens, he walks in, it closes behind him.
  Area("SS3", Dravik());
  EXPECT_EQ(Got(gates[VNC2M1_BASE_GATE], SGM_CAPSULE_OPEN).size(), 1u);
  const size_t walks = Got(Dravik(), SGM_UNIT_GOTO_POINT).size();  // his walk off the drop ship
  Door(VNC2M1_BASE_GATE, 1);
  EXPECT_EQ(Got(Dravik(), SGM_UNIT_GOTO_POINT).size(), walks + 1);
  Area("BASE", Dravik());
  EXPECT_EQ(Got(gates[VNC2M1_BASE_GATE], SGM_CAPSULE_CLOSE).size(), 1u);
  Door(VNC2M1_BASE_GATE, 0);
  EXPECT_EQ(s->nPhase, VN_C2M1_INSIDE);
  RunSeconds(5.5f);
  EXPECT_EQ(s->nPhase, VN_C2M1_HOLD);
  // The hold's timer: 30 s later the base gate opens, Dravik comes out, it closes again.
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  RunSeconds(29.0f);
  EXPECT_EQ(Got(gates[VNC2M1_BASE_GATE], SGM_CAPSULE_OPEN).size(), 1u) << "before its time";
  RunSeconds(1.5f);
  EXPECT_EQ(Got(gates[VNC2M1_BASE_GATE], SGM_CAPSULE_OPEN).size(), 2u);
  Door(VNC2M1_BASE_GATE, 1);
  Area("SS3", Dravik());
  EXPECT_EQ(Got(gates[VNC2M1_BASE_GATE], SGM_CAPSULE_CLOSE).size(), 2u);
  Door(VNC2M1_BASE_GATE, 0);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C2M1_EVACUATION);
  // The evacuation's timer: the destruction.
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  RunSeconds(9.0f);
  EXPECT_EQ(s->dwDestroyed, 0x3fu);
  EXPECT_TRUE(Results().empty());
  // Nobody left on the field: the boat leaves, and its end wins every frame.
  ctx().pPlatoon = nullptr;
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C2M1_LEAVING);
  RunSeconds(2.2f);
  const size_t won = Results().size();
  ASSERT_GE(won, 1u);
  EXPECT_EQ(Results()[0].p1, VNMISSCONT_EXIT_WON);
  w.RunFrames(2);
  EXPECT_EQ(Results().size(), won + 2);
}

class OutpostBehindTheGate : public Outpost {
 protected:
  void SetUp() override {
    walledBase = true;
    Build();
  }
  static SPW_VECTOR At(const char* node) {
    const BSTAR_Node* n = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, node);
    return n ? n->vCentre : SPW_VECTOR{-1000.0f, -1000.0f, 0.0f};
  }
  size_t Closes() const { return Got(gates[VNC2M1_BASE_GATE], SGM_CAPSULE_CLOSE).size(); }
};

// A soldier who followed Dravik in is walked out to the door, and the base gate shuts only once
// nobody is behind it (a soldier shut in could never walk out again); one who dies in there does
// not keep it open.
TEST_F(OutpostBehindTheGate, TheBaseGateShutsOnlyOnceNoSoldierIsBehindIt) {
  ASSERT_NE(Dravik(), nullptr);
  SPW_VECTOR walkedTo{};
  w.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
    if (!unit) return -1;
    if (msg == SGM_UNIT_IS_DEAD) return unit->dwId == dead ? 1 : 0;
    if (msg == SGM_UNIT_GOTO_POINT && unit == trooper) walkedTo = *SGE_ParamPtr<const SPW_VECTOR>(p1);
    return -1;
  });
  GateOpen();
  Area("SS3", Dravik());
  Door(VNC2M1_BASE_GATE, 1);
  trooper->vPos = At("BASE");
  Area("BASE", Dravik());
  EXPECT_EQ(Closes(), 0u) << "shut on the trooper";
  ASSERT_EQ(Got(trooper, SGM_UNIT_GOTO_POINT).size(), 1u) << "the trooper was not walked out";
  const SPW_VECTOR door = At("SS3");
  EXPECT_TRUE(walkedTo.x == door.x && walkedTo.y == door.y) << "walked elsewhere than the door";
  w.RunFrames(3);
  EXPECT_EQ(Closes(), 0u);
  trooper->vPos = At("SS3");
  w.RunFrames(1);
  EXPECT_EQ(Closes(), 1u) << "the way out clear, the gate stays open";
  Door(VNC2M1_BASE_GATE, 0);
  EXPECT_EQ(s->nPhase, VN_C2M1_INSIDE);
  RunSeconds(5.5f);
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  RunSeconds(30.5f);
  Door(VNC2M1_BASE_GATE, 1);
  // Back in behind Dravik as he comes out; he dies there.
  trooper->vPos = At("D");
  Area("SS3", Dravik());
  EXPECT_EQ(Closes(), 1u) << "shut on the trooper";
  w.RunFrames(2);
  EXPECT_EQ(Closes(), 1u);
  dead = trooper->dwId;
  w.RunFrames(1);
  EXPECT_EQ(Closes(), 2u) << "held open for a dead soldier";
  Door(VNC2M1_BASE_GATE, 0);
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C2M1_EVACUATION);
}

// The wall behind a gate falls: the gate falls with it.
TEST_F(Outpost, AFallenWallTakesItsGate) {
  ASSERT_NE(s->adwWalls[0], 0u);
  Event(SGM_VN_MISSCONT_EVENT_FEATURE_KILLED, s->adwWalls[0], VN_UNIT_TYPE_PE_FORTWALL);
  EXPECT_EQ(Got(gates[1], SGM_UNIT_DAMAGED).size(), 1u);
  EXPECT_TRUE(Got(gates[2], SGM_UNIT_DAMAGED).empty());
  EXPECT_EQ(s->nIceKills, 0) << "a wall is no ice";
}

TEST_F(Outpost, DraviksDeathLosesTheNextFrameOnceAndARetryResumesThePhase) {
  Landed();
  Area("SS2", trooper);
  ASSERT_EQ(s->nPhase, VN_C2M1_GATE_AREA);
  dead = s->dwDravik;
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwDravik);
  EXPECT_EQ(s->nPhase, VN_C2M1_LOST);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "Dravik fell.");
  EXPECT_TRUE(Results().empty());
  // The team walks on into a gate area before the next frame: the loss stands.
  Area("SS13", trooper);
  w.RunFrames(3);
  ASSERT_EQ(Results().size(), 1u) << "a loss is sent once";
  EXPECT_EQ(Results()[0].p1, VNMISSCONT_EXIT_LOST);
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(Got(Dravik(), SGM_UNIT_RESURRECT).size(), 1u);
  EXPECT_EQ(s->nPhase, VN_C2M1_GATE_AREA);
}

TEST_F(Outpost, TwoRetrievalCallsBringOneBoat) {
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  const VNSS_HANDLE first = s->aRunners[VNC2M1_SEQ_RET_IN];
  ASSERT_NE(vnSS_Resolve(first), nullptr);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(s->aRunners[VNC2M1_SEQ_RET_IN].pTask, first.pTask);
  EXPECT_EQ(s->aRunners[VNC2M1_SEQ_RET_IN].dwSerial, first.dwSerial);
  RunSeconds(2.2f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M1_BOAT_LANDED);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnSS_Resolve(s->aRunners[VNC2M1_SEQ_RET_IN]), nullptr) << "a boat after the landing";
}

// The pointer picks the TWIN80s from the start.
TEST_F(Outpost, SetUpLetsThePointerPickTheTwin80s) {
  EXPECT_EQ(g_lock8000, std::vector<SGE_PARAM>{1});
}

// A bridge placed by the initialise sequence melts when it falls, and its wreck takes its place
// once the melt has played.
TEST_F(Outpost, AFallingBridgeMeltsThenLeavesItsWreck) {
  const SPW_TRANSFORM place{{30.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  Event(SGM_SS_REPORT_7, SGE_PtrParam(&place));
  Event(SGM_SS_REPORT_8, SGE_PtrParam(&place));
  SPW_DOBJECT* melting = s->apMelting[0];
  ASSERT_NE(melting, nullptr);
  ASSERT_NE(s->apMelting[1], nullptr);
  EXPECT_EQ(melting->t.vPos.x, 30.0f);
  EXPECT_TRUE(melting->fFlags & SPW_DOBJ_HIDDEN) << "shown before it falls";
  Event(SGM_SS_REPORT_5);
  EXPECT_TRUE(s->dwSteps & SGF_C2M1_BRIDGE1);
  EXPECT_FALSE(melting->fFlags & (SPW_DOBJ_HIDDEN | SPW_DOBJ_NOT_ANIMATED));
  ASSERT_NE(melting->pSlots, nullptr);
  EXPECT_EQ(melting->pSlots[0].fFlags & SPW_ANIM_ONCE_FLAGS, SPW_ANIM_ONCE_FLAGS);
  // The scene's pass plays the melt; the mission takes the bridge away once it has ended.
  vnworld::FrameClock clock(0.1f);
  for (int32_t frame = 0; frame < 5; ++frame) {
    SPW_AnimateObjects(melting);
    w.RunFrames(1);
  }
  ASSERT_EQ(s->apMelting[0], melting) << "gone before the melt ended";
  for (int32_t frame = 0; frame < 10 && s->apMelting[0]; ++frame) {
    SPW_AnimateObjects(s->apMelting[0]);
    w.RunFrames(1);
  }
  EXPECT_EQ(s->apMelting[0], nullptr) << "the melt never ended";
  EXPECT_NE(s->apMelting[1], nullptr) << "the other bridge stands";
}

// A sequence that held Dravik asks him out of the world: he is removed; another unit is not.
TEST_F(Outpost, TheCharacterAskedOutIsRemovedAndTheEndRemovesHim) {
  const uint32_t dravik = s->dwDravik;
  ASSERT_NE(Dravik(), nullptr);
  Event(SGM_INFANTRY_END_POSE, trooper->dwId);
  SGE_DispatchMessages();
  EXPECT_NE(vnUNITMAN_GetUnit(trooper->dwId), nullptr);
  EXPECT_NE(vnUNITMAN_GetUnit(dravik), nullptr);
  Event(SGM_INFANTRY_END_POSE, dravik);
  SGE_DispatchMessages();
  EXPECT_EQ(vnUNITMAN_GetUnit(dravik), nullptr);
}

TEST_F(Outpost, TheMissionsEndRemovesDravik) {
  const uint32_t dravik = s->dwDravik;
  ASSERT_NE(Dravik(), nullptr);
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  EXPECT_EQ(vnUNITMAN_GetUnit(dravik), nullptr);
}

// Dravik is made where the mission puts him, out of the player's hands and out of the platoon;
// the drop ship holds him aboard, lets him go once the platoon is out and he walks off to his
// place; six seconds later he salutes and joins the platoon.
class OutpostLanding : public Outpost {
 protected:
  void SetUp() override {
    aboard = true;
    Build();
  }
};
TEST_F(OutpostLanding, DravikRidesInWalksOffToHisPlaceAndJoinsThePlatoon) {
  VNUNIT* dravik = Dravik();
  ASSERT_NE(dravik, nullptr);
  EXPECT_EQ(dravik->vPos.x, VNC2M1_DRAVIK_MADE_AT.x);
  EXPECT_EQ(dravik->vPos.y, VNC2M1_DRAVIK_MADE_AT.y);
  EXPECT_FALSE(dravik->dwFlags & (VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE));
  EXPECT_EQ(s->bJoined, 0);
  EXPECT_EQ(DravikSlot(), -1) << "in the strike team aboard";
  SGE_TASK* runner = vnMISSION_Runner(s, VNC2M1_SEQ_DROPSHIP);
  ASSERT_NE(runner, nullptr);
  // Aboard, the sequence carries him each frame.
  vnworld::FrameClock clock(0.1f);
  w.RunFrames(3);
  EXPECT_GE(Got(dravik, SGM_UNIT_SEQUENCE_TRANSFORM).size(), 2u) << "the drop ship never took him aboard";
  // The platoon is out: the ship lets him go.
  Event(SGM_SS_DISEMBARK_DONE);
  EXPECT_EQ(Got(dravik, SGM_INFANTRY_END_POSE).size(), 1u);
  const size_t carried = Got(dravik, SGM_UNIT_SEQUENCE_TRANSFORM).size();
  w.RunFrames(3);
  EXPECT_EQ(Got(dravik, SGM_UNIT_SEQUENCE_TRANSFORM).size(), carried) << "still held aboard";
  EXPECT_EQ(Got(dravik, SGM_UNIT_GOTO_POINT).size(), 1u);
  EXPECT_TRUE(dravik->dwFlags & VNUNIT_F_SELECTABLE);
  EXPECT_EQ(s->bJoined, 0) << "joined before the start";
  EXPECT_EQ(DravikSlot(), -1) << "in the strike team before the start";
  RunSeconds(VNC2M1_START_DELAY + 0.2f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M1_STARTED);
  EXPECT_EQ(s->bJoined, 1);
  EXPECT_GT(DravikSlot(), VNPLATOON_FIRST_FIELDED) << "not in the strike team once started";
  EXPECT_EQ(Got(dravik, SGM_INFANTRY_SET_POSE).size(), 1u) << "no salute";
}

// Holes keep the slots of their ids 0 to 12; other ids and TWIN80s past ten are passed by.
class OutpostCounts : public Outpost {
 protected:
  void SetUp() override {}
};
TEST_F(OutpostCounts, HolesOutsideTheTableAndTwin80sPastTenAreIgnored) {
  Build({}, 12, {1, 12, 13, 99, 1000});
  if (HasFatalFailure()) return;
  EXPECT_EQ(s->nTwin80, VNC2M1_MAX_TWIN80);
  EXPECT_EQ(s->adwHoles[1], holes[0]->dwId);
  EXPECT_EQ(s->adwHoles[12], holes[1]->dwId);
  for (uint32_t id : s->adwHoles)
    for (size_t k = 2; k < holes.size(); ++k) EXPECT_NE(id, holes[k]->dwId) << "id " << holeId[holes[k]->dwId];
  // The first wave wakes holes 1 and 2 only.
  Landed();
  Area("SS11", trooper);
  EXPECT_EQ(Got(holes[0], SGM_BUGHOLE_ACTIVATE).size(), 1u);
  EXPECT_TRUE(Got(holes[2], SGM_BUGHOLE_ACTIVATE).empty());
}

// Damaged content is named in a trace and the mission goes on without it.
struct OutpostDamageCase {
  const char* what;
  OutpostDamage damage;
  const char* trace;
};
class OutpostDamaged : public Outpost, public ::testing::WithParamInterface<OutpostDamageCase> {
 protected:
  void SetUp() override {}
};
TEST_P(OutpostDamaged, AMissingOrCutPieceIsTracedByNameAndTheMissionGoesOn) {
  const OutpostDamageCase& c = GetParam();
  vntest::TraceCapture trace;
  Build(c.damage);
  if (HasFatalFailure()) return;
  if (c.damage.characterGone) w.Destroy(Dravik());
  Landed();
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  for (const char* area : {"SS2", "SS11", "SS3", "BASE", "STB1"}) Area(area, trooper);
  for (const SPW_VECTOR& at : VNC2M1_ICE_POINTS_AT) Kill(at);
  Door(1, 1);
  Door(VNC2M1_BASE_GATE, 0);
  RunSeconds(6.0f);
  EXPECT_TRUE(Results().empty()) << c.what;
  EXPECT_TRUE(trace.contains(c.trace)) << c.what;
}
INSTANTIATE_TEST_SUITE_P(
    EachPiece, OutpostDamaged,
    ::testing::Values(
        OutpostDamageCase{"node", {.missingNode = "SS3"}, "\"SS3\""},
        OutpostDamageCase{"item", {}, "\"Bridge\""},
        OutpostDamageCase{"sequence", {.missingFile = kFiles[VNC2M1_SEQ_DROPSHIP]},
                          "c2m1_DropShip.SSE"},
        OutpostDamageCase{"cut sequence", {.cutFile = kFiles[VNC2M1_SEQ_RET_IN]},
                          "c2m1_RetIN.SSE"},
        OutpostDamageCase{"character", {.characterGone = true}, "\"Aleron Dravik\""}),
    [](const ::testing::TestParamInfo<OutpostDamageCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

}  // namespace

}  // namespace VN_UNITY_ID
