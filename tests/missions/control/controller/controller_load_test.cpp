// The mission controller over a real mission: the demo tree's C1M1A, a platoon file, the unit
// manager and recording stand-ins for every other child. It loads in order, watches the
// lieutenant, ends by its result and writes the platoon only after a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "effects/services/particlejet.h"
#include "effects/setpieces/deadwarriors.h"
#include "effects/setpieces/nodeeffects.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/tess/tess.h"
#include "frontend/frontend.h"
#include "frontend/letterbox.h"
#include "frontend/loadscreen.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudtask.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller_internal.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller/worldsetup.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehiclerows.h"
#include "platform/ini.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "shell/options.h"
#include "shell/state.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "tools/writers/platoon_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

// The demo tree's mission every test loads: it is written as the platoon's current level, and
// ScriptType looks its script's task type up by this name.
constexpr char kMission[] = "C1M1A";
constexpr int32_t SGM_WEATHER_SETUP = 5652;

// What a stand-in child received: its type, the message and its first parameter.
struct Got {
  // The receiving task's type id, which Of() filters on to pick out one child's messages.
  int32_t type;
  int32_t msg;
  // Only the first parameter is kept, so tests can check p1 but never p2.
  SGE_PARAM p1;
};
std::vector<Got> g_got;
// Each value sent to the loading screen as its progress, in order; the load test expects 0 and
// then 2 through 10.
std::vector<int32_t> g_progress;
int32_t g_total = 0;
SGE_TASK* g_dialog = nullptr;
// Copies of each letterbox request, taken at once because p1 only points at the sender's request.
std::vector<VNLETTERBOX_REQUEST> g_bars;
std::vector<VNJET_REQUEST> g_jets;

SGE_RESULT StandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Destroy, frame and timer are left out of g_got so the per-frame traffic does not bury the
  // order the tests compare; destroy is still seen below for the dialog.
  if (msg != SGM_TASK_DESTROY && msg != SGM_TASK_FRAME && msg != SGM_TASK_TIMER)
    g_got.push_back({task->nTypeId, msg, p1});
  if (msg == SGM_TASK_CREATE && task->nTypeId == VNTT_MISSION_FAILED) g_dialog = task;
  if (msg == SGM_LETTERBOX_SET && task->nTypeId == VNTT_LETTERBOX)
    g_bars.push_back(*SGE_ParamPtr<const VNLETTERBOX_REQUEST>(p1));
  if (msg == SGM_EFFECT_ADD && task->nTypeId == VNTT_PARTICLEJET)
    g_jets.push_back(*SGE_ParamPtr<const VNJET_REQUEST>(p1));
  // Cleared on its own destroy so a test never sends to a dialog that has gone; a retry test then
  // waits for a fresh one to be set.
  if (msg == SGM_TASK_DESTROY && task == g_dialog) g_dialog = nullptr;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// The real loading screen, its counts recorded.
SGE_RESULT Screen(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Progress and total are recorded before the real handler runs, so the screen still behaves as
  // it does in the program.
  if (msg == SGM_LOADSCREEN_SET_PROGRESS) g_progress.push_back(static_cast<int32_t>(p1));
  if (msg == SGM_LOADSCREEN_SET_TOTAL) g_total = static_cast<int32_t>(p1);
  return vnLOADSCREEN_Handler(task, data, msg, p1, p2);
}

int32_t ScriptType() { return vnMISSCONT_FindMissionDef(kMission)->nTaskType; }

// The children a loaded mission makes, in order, each a stand-in here.
const int32_t kChildren[] = {
    VNTT_SPRITEDEFS,    VNTT_PARTICLEJET,  VNTT_TRIANGLE_MARKERS, VNTT_WEATHER,
    VNTT_AMBUSHZONES,   VNTT_AIREXPLOSION, VNTT_SMOKETRAIL,       VNTT_MARKERS,
    VNTT_UNIT_ICONS,    VNTT_EVENTICON,    VNTT_RETBOAT_MANAGER,  VNTT_CAMERA_STATE,
    VNTT_USERINPUT,     VNTT_HUD,          VNTT_SMALL_TACTMAP,    VNTT_BIG_TACTMAP,
    VNTT_LETTERBOX,     VNTT_TALKINGHEAD};

// Task types in the order their create arrived, since g_got keeps arrival order.
std::vector<int32_t> Made() {
  std::vector<int32_t> made;
  for (const Got& g : g_got)
    if (g.msg == SGM_TASK_CREATE) made.push_back(g.type);
  return made;
}

std::vector<Got> Of(int32_t type) {
  std::vector<Got> out;
  for (const Got& g : g_got)
    if (g.type == type) out.push_back(g);
  return out;
}

// types[0] is always the ZR_0 infantry type; any other type goes into types[1], so Soldier(4,
// suit) gives ZR_0 followed by the suit, and Soldier(2) gives ZR_0 alone.
VNWRITE_PLATOON_UNIT Soldier(int32_t rank, const char* type = "VN_UNIT_TYPE_TERRAN_ZR_0") {
  VNWRITE_PLATOON_UNIT u;
  u.rank = rank;
  u.types[0] = "VN_UNIT_TYPE_TERRAN_ZR_0";
  if (std::string(type) != u.types[0]) u.types[1] = type;
  return u;
}

// Builds a fresh demo content tree, a three-soldier platoon file and a task registry in which only
// the controller, the unit manager and the loading screen are real.
class LoadedMission : public ::testing::Test {
 protected:
  void SetUp() override {
    // The demo tree is written first, because the platoon path and everything the controller loads
    // are read from it.
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    // These globals outlive each test, so they are reset before every one.
    g_got.clear();
    g_progress.clear();
    g_total = 0;
    g_dialog = nullptr;
    g_bars.clear();
    g_jets.clear();
    platoonPath = w.content().file("platoons/test.plt");
    // The writer needs the directory to exist before Load writes the file into it.
    std::filesystem::create_directories(w.content().file("platoons"));
    platoon.currentLevel = kMission;
    // Slot 36 is the one LieutenantUnit reads; slots 37 and 42 are the other two soldiers of the
    // strike team the load test expects in the world.
    platoon.units[36] = Soldier(4);
    platoon.units[37] = Soldier(0);
    platoon.units[42] = Soldier(2);
    // The controller reads the platoon from this name; TearDown sets the in-play name back.
    vnFRONTEND_SetPlatoonFileName(platoonPath.c_str());
    ASSERT_EQ(vnMISSCONT_Register(), 1);
    ASSERT_EQ(vnUNITMAN_Register(), 1);
    // Recorders for the soldiers' task types keep the unit events that w.EventsOf returns.
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_SUIT_COMMAND);
    for (int32_t type : kChildren) RegisterStandIn(type);
    RegisterStandIn(VNTT_MISSION_FAILED);
    RegisterStandIn(ScriptType());
    // The loading screen's data is zeroed and sized for the real handler that Screen forwards to.
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_LOADSCREEN, Screen, SGE_TTF_ZERO_DATA,
                                   sizeof(VNLOADSCREEN_DATA), ""),
              1);
    // The screen exists before Load so the controller's progress and total messages have a
    // receiver.
    screen = SGE_CreateTask(VNTT_LOADSCREEN, nullptr, nullptr, 0, 0);
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    // A test may leave the controller alive; it is destroyed and the queue drained before the
    // screen goes.
    if (vnMISSCONT_GetTask()) SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
    if (screen) SGE_Send(screen, SGM_TASK_DESTROY, 0, 0);
    // Load unpauses; this leaves the next test unpaused too, even if a test paused the game.
    vnMAIN_SetPaused(0);
    vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
  }
  // An ASSERT here returns only from this helper, but the failure still marks the test as failed.
  void RegisterStandIn(int32_t type) {
    ASSERT_EQ(SGE_RegisterTaskType(type, StandIn, 0, 0, ""), 1) << type;
  }
  // Writes the platoon, creates the controller and, when it loaded, resumes it as the root does.
  SGE_TASK* Load() {
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(vnWRITE_PlatoonFile(platoonPath, platoon));
    SGE_TASK* task = SGE_CreateTask(VNTT_MISSCONT, nullptr, nullptr, 0, 0);
    // Draining the queue carries out the whole load before the result is checked.
    SGE_DispatchMessages();
    // A failed load leaves no controller, and Load then returns null; the failed-load test depends
    // on this.
    if (!vnMISSCONT_GetTask()) return nullptr;
    SGE_ResumeTaskTree(task);
    vnMAIN_SetPaused(0);
    return task;
  }
  // Runs frames until the controller has gone, at most n.
  void RunUntilGone(int32_t n = 10) {
    // Stops as soon as the controller has gone, after at most n frames.
    for (int32_t i = 0; i < n && vnMISSCONT_GetTask(); ++i) w.RunFrames(1);
  }
  // A region of the mission's network with links, to make a retrieval zone of.
  static BSTAR_Node* LinkedRegion() {
    // The first region node with at least one link; the lock tests then look at those links being
    // disabled.
    for (BSTAR_Node* node : BSTAR_NetworkNodes(&BSTAR_CurrentNetwork->lNodes))
      if (BSTAR_NodeKind(node) == BSTAR_KIND_REGION && !SGE_ListIsEmpty(&node->lLinks))
        return node;
    return nullptr;
  }
  uint32_t LieutenantUnit() const {
    const VNPLATOON* p = vnMISSCONT_GetPlatoon();
    // Returns 0 when there is no platoon or slot 36 is empty; callers assert a nonzero id.
    return p && p->apUnits[36] ? static_cast<uint32_t>(p->apUnits[36]->nRosterId) : 0;
  }

  // Owns the content directory, steps frames and keeps the recorders' events and the unit hook.
  vnworld::TestWorld w;
  VNWRITE_PLATOON platoon;
  std::string platoonPath;
  SGE_TASK* screen = nullptr;
};

TEST_F(LoadedMission, LoadsInTenStepsAndMakesItsChildrenInOrder) {
  SGE_TASK* task = Load();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(g_total, VNMISSCONT_LOAD_STEPS);
  // The progress goes 0 and then 2 through 10, ten values in all, and never shows 1.
  EXPECT_EQ(g_progress, (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  std::vector<int32_t> order(std::begin(kChildren), std::end(kChildren));
  order.push_back(ScriptType());
  // The script is made last, after every child in kChildren order.
  EXPECT_EQ(Made(), order);
  // The weather is set up right after it is made; the HUD hides its panel, shows it as the
  // player takes the interface, then has its standard search-light command pressed.
  const std::vector<Got> weather = Of(VNTT_WEATHER);
  // At least the create and the setup message are expected.
  ASSERT_GE(weather.size(), 2u);
  EXPECT_EQ(weather[1].msg, SGM_WEATHER_SETUP);
  std::vector<int32_t> hud;
  // The HUD's full sequence: made, panel hidden, panel shown, one command pressed.
  for (const Got& g : Of(VNTT_HUD)) hud.push_back(g.msg);
  EXPECT_EQ(hud, (std::vector<int32_t>{SGM_TASK_CREATE, SGM_VN_HUD_HIDE_PANEL,
                                       SGM_VN_HUD_SHOW_PANEL, SGM_VN_HUD_PRESS_COMMAND}));
  EXPECT_EQ(Of(VNTT_HUD).back().p1, VNHUD_KIND_STANDARD);
  // The camera and the input stand alone; the others hang under the controller.
  for (SGE_TASK* child : {vnMISSION_Context().pCamera, vnMISSION_Context().pUserInput}) {
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->pParent, nullptr);
  }
  EXPECT_EQ(vnMISSCONT_GetCameraStateTask(), vnMISSION_Context().pCamera);
  EXPECT_EQ(vnHUD_GetObject()->pParent, task);
  EXPECT_EQ(vnMISSCONT_GetMissionTask()->pParent, task);
  // Every soldier of the strike team stands in the world.
  const VNPLATOON* p = vnMISSCONT_GetPlatoon();
  ASSERT_NE(p, nullptr);
  // Each slot written in SetUp has a unit the unit manager can find by its roster id.
  for (int32_t slot : {36, 37, 42})
    EXPECT_NE(vnUNITMAN_GetUnit(static_cast<uint32_t>(p->apUnits[slot]->nRosterId)), nullptr)
        << slot;
  EXPECT_TRUE(vnMISSCONT_IsRunning());
}

// The demo mission's vent, effect nodes "0" and "4" linked, reaches the mission's particle jets
// as two scenery emitters along the link, one by each node's effect.
// The player has the HUD's panel before the script is made; under the "nomissiontask" switch
// no script is made and the panel shows all the same.
TEST_F(LoadedMission, TheHudIsHandedOverBeforeTheScriptAndNoMissionTaskMakesNone) {
  // Index in g_got of the HUD's first panel show, or -1 when none came.
  auto showIndex = [] {
    for (size_t i = 0; i < g_got.size(); ++i)
      if (g_got[i].type == VNTT_HUD && g_got[i].msg == SGM_VN_HUD_SHOW_PANEL) return static_cast<int>(i);
    return -1;
  };
  // Index in g_got of the script's create, or -1 when no script was made.
  auto scriptIndex = [] {
    for (size_t i = 0; i < g_got.size(); ++i)
      if (g_got[i].type == ScriptType() && g_got[i].msg == SGM_TASK_CREATE) return static_cast<int>(i);
    return -1;
  };
  ASSERT_NE(Load(), nullptr);
  ASSERT_GE(showIndex(), 0) << "the HUD's panel was not shown";
  ASSERT_GE(scriptIndex(), 0);
  EXPECT_LT(showIndex(), scriptIndex());
  // The first mission is ended and the record cleared, so the indices below count from the second
  // load.
  SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  g_got.clear();
  // The switch is set only around the second load and turned off straight after.
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 1);
  ASSERT_NE(Load(), nullptr);
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 0);
  EXPECT_EQ(scriptIndex(), -1) << "a script under nomissiontask";
  EXPECT_GE(showIndex(), 0);
  EXPECT_EQ(vnMISSION_Context().pScript, nullptr);
}

TEST_F(LoadedMission, TheNetworksEffectNodesBecomeEmittersAtStart) {
  ASSERT_NE(Load(), nullptr);
  const BSTAR_Node* smoke = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "0");
  const BSTAR_Node* fire = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "4");
  ASSERT_NE(smoke, nullptr);
  ASSERT_NE(fire, nullptr);
  // Exactly two emitters: one per effect node of the single linked pair.
  ASSERT_EQ(g_jets.size(), 2u);
  const struct {
    const BSTAR_Node* from;
    const BSTAR_Node* to;
    int32_t effect;
  } cases[] = {{fire, smoke, 4}, {smoke, fire, 0}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    VNJET_REQUEST expected{};
    // The expected flags and rate come from the node effect table for the same effect number.
    ASSERT_TRUE(vnEFFECT_NodeEffectRequest(cases[i].effect, &expected));
    const VNJET_REQUEST& r = g_jets[i];
    // Scenery jets carry the table's flags plus the box and scenery bits.
    EXPECT_EQ(r.dwFlags, expected.dwFlags | VNJET_F_BOX | VNJET_F_SCENERY) << cases[i].effect;
    EXPECT_FLOAT_EQ(r.fRate, expected.fRate) << cases[i].effect;
    EXPECT_FLOAT_EQ(r.vPos.x, cases[i].from->vCentre.x) << cases[i].effect;
    EXPECT_FLOAT_EQ(r.vPos.z, cases[i].from->vCentre.z) << cases[i].effect;
    EXPECT_FLOAT_EQ(r.vCorner.x, cases[i].to->vCentre.x) << cases[i].effect;
  }
}

// Dead warriors lie at the mission's war nodes once it has loaded, frozen in their pose.
TEST_F(LoadedMission, DeadWarriorsLieAtTheMissionsWarNodesOnceItHasLoaded) {
  // The program's object type table, as the engine makes it at start.
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  // Runs when the test returns, including through a failed ASSERT, so the mission is destroyed
  // before the object type table is released.
  struct Release {
    ~Release() {
      if (vnMISSCONT_GetTask()) SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_DESTROY, 0, 0);
      SGE_DispatchMessages();
      SPW_ReleaseObjectTypes();
    }
  } release;
  ASSERT_NE(Load(), nullptr);
  int32_t slot = SPW_NO_OBJECT_TYPE;
  // The slot of the type named "cwarm" in the table reset above.
  ASSERT_TRUE(SPW_FindObjectType("cwarm", &slot));
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  ASSERT_NE(scene, nullptr);
  int32_t nodes = 0;
  // Visits every node of the current network that carries the dead-warrior tag.
  for (BSTAR_Node* node = BSTAR_FindNodeByTag(BSTAR_CurrentNetwork, VNDEADWARRIOR_NODE_TAG); node;
       node = BSTAR_NextNodeByTag(BSTAR_CurrentNetwork, node)) {
    ++nodes;
    int32_t corpses = 0;
    for (SGE_DLLNODE* n = SGE_ListFirst(&scene->dobjects); n; n = SGE_ListNext(&scene->dobjects, n)) {
      // The cast treats each list node as the start of its display object.
      const auto* o = reinterpret_cast<const SPW_DOBJECT*>(n);
      // A corpse counts only when it has the cwarm type, is frozen and lies within 0.001 of the
      // node's centre.
      corpses += o->nType == slot && (o->fFlags & SPW_DOBJ_NOT_ANIMATED) &&
                 SPW_VecDist(&o->t.vPos, &node->vCentre) < 1e-3f;
    }
    EXPECT_EQ(corpses, 1) << node->szName;
  }
  // The demo mission has two tagged war nodes.
  EXPECT_EQ(nodes, 2);
}

// The progress the loading screen showed at each frame drawn while the mission loaded.
std::vector<int32_t> g_shownAt;
// Called for each frame drawn during the load; it records the last progress sent, or -1 when none
// has been sent yet.
int32_t RecordFrame() {
  g_shownAt.push_back(g_progress.empty() ? -1 : g_progress.back());
  return 0;
}

TEST_F(LoadedMission, EachLoadStepIsDrawnAsItIsReached) {
  g_shownAt.clear();
  // The render hook is cleared right after Load so no later frame is recorded.
  vnMAIN_SetRenderOnlyFn(RecordFrame);
  SGE_TASK* task = Load();
  vnMAIN_SetRenderOnlyFn(nullptr);
  ASSERT_NE(task, nullptr);
  // The same ten values as the progress list with no -1, so a frame is drawn at each step and none
  // before the first.
  EXPECT_EQ(g_shownAt, (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// The texture detail decides which loads take low-resolution textures while the mission
// lives; after it every load is at full resolution again.
TEST_F(LoadedMission, TheTextureDetailSetsTheLowResolutionLoadsForTheMission) {
  const struct {
    int32_t detail;
    int32_t low;  // the packed objects' and the terrain's flag in the mission
  } cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 7}, {-1, 7}};
  VNOPTIONS* options = vnOPTIONS_Get();
  const VNOPTIONS kept = *options;
  for (const auto& c : cases) {
    SPW_SetPackedLowRes(7);  // another value is left as it stands
    vnMISSCONT_SetTerrainLowRes(7);
    options->dwTextureDetail = c.detail;
    ASSERT_NE(Load(), nullptr) << c.detail;
    // Each setter returns the previous value; setting 0 reads it, and the next two lines put it
    // back while the mission lives.
    const int32_t packed = SPW_SetPackedLowRes(0), terrain = vnMISSCONT_SetTerrainLowRes(0);
    SPW_SetPackedLowRes(packed);
    vnMISSCONT_SetTerrainLowRes(terrain);
    EXPECT_EQ(packed, c.low) << c.detail;
    EXPECT_EQ(terrain, c.low) << c.detail;
    SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
    // After the end both flags read 0: every later load is at full resolution again.
    EXPECT_EQ(SPW_SetPackedLowRes(0), 0) << c.detail;
    EXPECT_EQ(vnMISSCONT_SetTerrainLowRes(0), 0) << c.detail;
  }
  *options = kept;
}

// Whole units under the options key; a value that cannot be read, of another size or negative
// gives way to the standing distance and radius. Each case adds to what the last one wrote.
TEST_F(LoadedMission, ThePlayersObjectCullingIsSetFromTheRegistry) {
  vntest::ScopedRegistry registry;
  // Each value is written as raw bytes, so a case can supply a value of the wrong size.
  const auto Put = [](const char* name, std::vector<uint8_t> bytes) {
    ASSERT_EQ(SGE_WriteRegistryValue(name, bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
  };
  const struct {
    const char* what;
    std::vector<uint8_t> cull, radius;  // empty: not written
    float distance, objectRadius;
  } cases[] = {
      {"missing", {}, {}, 157.0f, 4.0f},
      {"only the distance", {80, 0, 0, 0}, {}, 80.0f, 4.0f},
      {"both set", {0x2C, 0x01, 0, 0}, {2, 0, 0, 0}, 300.0f, 2.0f},
      {"two bytes and a negative radius", {80, 0}, {0xFF, 0xFF, 0xFF, 0xFF}, 157.0f, 4.0f},
  };
  for (const auto& c : cases) {
    if (!c.cull.empty()) Put("ObjectCull", c.cull);
    if (!c.radius.empty()) Put("ObjectRadius", c.radius);
    // Cleared before each load so the values read after it come from Load and not from the
    // previous case.
    SPW_SetObjectCull(0, 0);
    ASSERT_NE(Load(), nullptr) << c.what;
    float distance = 0, radius = 0;
    SPW_GetObjectCull(&distance, &radius);
    EXPECT_EQ(distance, c.distance) << c.what;
    EXPECT_EQ(radius, c.objectRadius) << c.what;
    SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
  }
  SPW_SetObjectCull(0, 0);
}

TEST_F(LoadedMission, EventsReachTheScriptWithTheirParameters) {
  ASSERT_NE(Load(), nullptr);
  // Cleared so only the events sent below are counted.
  g_got.clear();
  const struct {
    int32_t msg;
    SGE_PARAM p1, p2, wantP1;
  } cases[] = {{2331, 5, 6, 5}, {2346, 7, 0, 7}, {3091, 9, 0, 9}, {5911, 1, 0, 1}};
  for (const auto& c : cases) SGE_Send(vnMISSCONT_GetTask(), c.msg, c.p1, c.p2);
  const std::vector<Got> script = Of(ScriptType());
  // One script message per case: nothing else reached the script.
  ASSERT_EQ(script.size(), std::size(cases));
  for (size_t i = 0; i < script.size(); ++i) {
    EXPECT_EQ(script[i].msg, cases[i].msg) << i;
    EXPECT_EQ(script[i].p1, cases[i].wantP1) << cases[i].msg;
  }
}

TEST_F(LoadedMission, TheLieutenantsDeathIsReportedOnceAndLosesTheMission) {
  ASSERT_NE(Load(), nullptr);
  const uint32_t lt = LieutenantUnit();
  ASSERT_NE(lt, 0u);
  // The hook answers the is-dead query with 1 for the lieutenant and -1 for every other unit or
  // message.
  w.SetHook([lt](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    return msg == SGM_UNIT_IS_DEAD && unit && unit->dwId == lt ? 1 : -1;
  });
  g_got.clear();
  w.RunFrames(5);
  const std::vector<Got> script = Of(ScriptType());
  // Five frames of a lieutenant who stays dead still report his death exactly once.
  ASSERT_EQ(std::count_if(script.begin(), script.end(),
                          [](const Got& g) { return g.msg == SGM_VN_MISSCONT_EVENT_LT_KILLED; }),
            1);
  ASSERT_NE(g_dialog, nullptr) << "result 3 opens the failure dialog";
  // The dialog's first recorded message is its create, whose p1 carries the exit code.
  EXPECT_EQ(Of(VNTT_MISSION_FAILED)[0].p1, VNMISSCONT_EXIT_LT_KILLED);
  std::vector<SGE_PARAM> results;
  for (int32_t type : {VNTT_HUD, VNTT_SMALL_TACTMAP, VNTT_BIG_TACTMAP})
    for (const Got& g : Of(type))
      if (g.msg == SGM_VN_MISSCONT_RESULT) results.push_back(g.p1);
  // The HUD and both tactical maps each receive the result once, with the lieutenant's exit code.
  EXPECT_EQ(results, (std::vector<SGE_PARAM>(3, VNMISSCONT_EXIT_LT_KILLED)));
  EXPECT_EQ(vnMISSCONT_GetPlayState(), 0);
}

TEST_F(LoadedMission, ALieutenantInACommandSuitIsNotWatched) {
  for (const char* suit : {"VN_UNIT_TYPE_SUIT_COMMAND_0", "VN_UNIT_TYPE_SUIT_COMMAND_1"}) {
    // The lieutenant's slot gets the suit as its second type.
    platoon.units[36] = Soldier(4, suit);
    ASSERT_NE(Load(), nullptr) << suit;
    const uint32_t lt = LieutenantUnit();
    // The unit exists, so the silence below is not caused by a missing unit.
    ASSERT_NE(vnUNITMAN_GetUnit(lt), nullptr) << suit;
    w.SetHook([lt](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      return msg == SGM_UNIT_IS_DEAD && unit && unit->dwId == lt ? 1 : -1;
    });
    g_got.clear();
    w.RunFrames(3);
    EXPECT_TRUE(Of(ScriptType()).empty()) << suit;
    EXPECT_EQ(g_dialog, nullptr) << suit;
    // The hook is removed before the mission ends so it does not carry into the next suit's load.
    w.SetHook(nullptr);
    SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
  }
}

TEST_F(LoadedMission, RetryResurrectsTheLieutenantTellsTheScriptAndFadesIn) {
  ASSERT_NE(Load(), nullptr);
  const uint32_t lt = LieutenantUnit();
  // Captured by reference: while true the hook reports the lieutenant dead, while false alive.
  bool dead = true;
  w.SetHook([lt, &dead](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    return msg == SGM_UNIT_IS_DEAD && unit && unit->dwId == lt ? (dead ? 1 : 0) : -1;
  });
  w.RunFrames(2);
  ASSERT_NE(g_dialog, nullptr);
  // Events and messages are cleared so only what the retry causes is seen.
  w.ClearEvents();
  g_got.clear();
  // He is alive before the retry, so the resurrected lieutenant is not reported dead again at
  // once.
  dead = false;
  // Destroying the dialog with the retry code as p1 is how the player's choice is answered.
  SGE_Send(g_dialog, SGM_TASK_DESTROY, VNMISSCONT_EXIT_RETRY, 0);
  RunUntilGone(2);
  ASSERT_NE(vnMISSCONT_GetTask(), nullptr) << "a retry keeps the mission";
  EXPECT_FALSE(w.EventsOf(611).empty()) << "the lieutenant's controller is resurrected";
  EXPECT_EQ(w.EventsOf(611).at(0).unitId, lt);
  const std::vector<Got> script = Of(ScriptType());
  // The retry sends the script exactly one message, the resurrect event.
  ASSERT_EQ(script.size(), 1u);
  EXPECT_EQ(script[0].msg, SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(vnMISSCONT_GetPlayState(), 1);
  // The same failure can come again.
  dead = true;
  w.RunFrames(2);
  EXPECT_NE(g_dialog, nullptr);
}

// What the end leaves for the next mission: no aim point offered to a unit of this one, and the
// light pulse every vehicle of a kind shares back at its start.
TEST_F(LoadedMission, TheEndForgetsTheOfferedAimPointAndTheVehicleLightPulses) {
  SGE_TASK* task = Load();
  ASSERT_NE(task, nullptr);
  // A zeroed unit on the stack, outside the unit manager, used only as the key of the offered aim
  // point.
  VNUNIT target{};
  const SPW_VECTOR offered{1.0f, 2.0f, 3.0f};
  vnWEAPON_OfferAimPoint(&target, 4, &offered);
  const VNSS_VEHICLEROW* rows[] = {&VNSS_RETBOAT_ROW, &VNSS_DROPSHIP_ROW, &VNSS_CARGOSHIP_ROW,
                                   &VNSS_DS10SHIP_ROW, &VNSS_MEDEVAC_ROW};
  for (const VNSS_VEHICLEROW* row : rows) {
    ASSERT_TRUE(row->pThrust && row->pThrust->pLightPhase) << row->pszName;
    *row->pThrust->pLightPhase = 0.5f;  // mid-pulse, as a flying vehicle leaves it
  }
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  ASSERT_EQ(vnMISSCONT_GetTask(), nullptr);
  SPW_VECTOR got{};
  int32_t node = 4;
  vnWEAPON_TakeAimPoint(&target, &node, &got);
  // Anything but the offered point passes: the offer did not survive the end.
  EXPECT_FALSE(got.x == offered.x && got.y == offered.y && got.z == offered.z);
  for (const VNSS_VEHICLEROW* row : rows)
    EXPECT_EQ(*row->pThrust->pLightPhase, 0.0f) << row->pszName;
}

// The level memory's block leaves the engine's block list with the mission: a later pointer into
// the freed range is no chunk of a block.
TEST_F(LoadedMission, TheEndTakesTheLevelMemoryOffTheBlockList) {
  ASSERT_NE(Load(), nullptr);
  // Only the pointer is kept; after the end it is passed to SGE_IsMemBlock and never read through.
  const SGE_MEMBLOCK* level = vnMISSCONT_Outside().pLevelBlock;
  ASSERT_EQ(SGE_IsMemBlock(level), 1);
  SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  ASSERT_EQ(vnMISSCONT_GetTask(), nullptr);
  EXPECT_EQ(SGE_IsMemBlock(level), 0);
}

TEST_F(LoadedMission, ALostMissionWritesNoPlatoonAndAWonOneDoes) {
  const struct {
    int32_t result;
    int32_t dialogCode;  // the failure dialog's end, -1 without one
    bool written;
  } cases[] = {{VNMISSCONT_EXIT_LOST, VNMISSCONT_EXIT_LOST, false},
               {VNMISSCONT_EXIT_LT_KILLED, VNMISSCONT_EXIT_QUIT, false},
               {VNMISSCONT_EXIT_QUIT, -1, false},
               {VNMISSCONT_EXIT_RESTART, -1, false},
               {VNMISSCONT_EXIT_WON, -1, true}};
  for (const auto& c : cases) {
    ASSERT_NE(Load(), nullptr) << c.result;
    // The file Load just wrote is removed, so its presence afterwards shows the end wrote it.
    std::filesystem::remove(platoonPath);
    SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, c.result, 0);
    if (c.dialogCode >= 0) {
      ASSERT_NE(g_dialog, nullptr) << c.result;
      SGE_Send(g_dialog, SGM_TASK_DESTROY, c.dialogCode, 0);
    }
    RunUntilGone();
    EXPECT_EQ(vnMISSCONT_GetTask(), nullptr) << c.result;
    // With a dialog the exit code is its answer: a lieutenant's death answered with quit ends with
    // quit.
    EXPECT_EQ(vnMISSCONT_GetExitCode(), c.dialogCode >= 0 ? c.dialogCode : c.result);
    EXPECT_EQ(std::filesystem::exists(platoonPath), c.written) << c.result;
  }
}

TEST_F(LoadedMission, TheFailureTextLivesOnTheMissionsMemory) {
  // With no mission the text is not stored and null comes back.
  EXPECT_EQ(vnMISSCONT_SetFailureText("Before the mission."), nullptr);
  ASSERT_NE(Load(), nullptr);
  char text[] = "The lieutenant fell.";
  const char* copy = vnMISSCONT_SetFailureText(text);
  // The caller's buffer is changed after the call, yet the text read back is unchanged, so the
  // controller keeps its own copy.
  text[0] = 'X';
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "The lieutenant fell.");
  EXPECT_STREQ(vnMISSCONT_SetFailureText("Out of time."), "Out of time.");
  SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  // The text is gone once the mission ends.
  EXPECT_EQ(vnMISSCONT_GetFailureText(), nullptr) << "it goes with the mission";
}

TEST_F(LoadedMission, TheLetterboxMessageMovesTheBarsOverHalfASecond) {
  ASSERT_NE(Load(), nullptr);
  g_bars.clear();
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_LETTERBOX, VNMISSCONT_LETTERBOX_OFF, 0);
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_LETTERBOX, VNMISSCONT_LETTERBOX_ON, 0);
  vnMISSCONT_SetLetterbox(7);  // anything but off shows them
  // Off, on, the setter's 7 and the result give four requests: shown only by the second and third,
  // each taking half a second.
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_LOST, 0);
  ASSERT_EQ(g_bars.size(), 4u);
  const int32_t on[] = {0, 1, 1, 0};
  for (size_t i = 0; i < g_bars.size(); ++i) {
    EXPECT_EQ(g_bars[i].bOn, on[i]) << i;
    EXPECT_FLOAT_EQ(g_bars[i].fSeconds, 0.5f) << i;
  }
}

TEST_F(LoadedMission, AreaEventsCountTheZoneAndTheLieutenantsCallLocksIt) {
  ASSERT_NE(Load(), nullptr);
  BSTAR_Node* zone = LinkedRegion();
  ASSERT_NE(zone, nullptr);
  // Added as an active zone, so area events count it.
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  VNUNIT* soldier = vnUNITMAN_GetUnit(LieutenantUnit());
  ASSERT_NE(soldier, nullptr);
  g_got.clear();
  SGE_TASK* task = vnMISSCONT_GetTask();
  SGE_Send(task, SGM_VN_MISSCONT_EVENT_AREA_ENTERED, SGE_PtrParam(zone), SGE_PtrParam(soldier));
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(zone), 1);
  SGE_Send(task, SGM_VN_MISSCONT_EVENT_AREA_LEFT, SGE_PtrParam(zone), SGE_PtrParam(soldier));
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(zone), 0);
  EXPECT_EQ(vnMISSCONT_IsRZoneLocked(zone), 0);
  // The lieutenant's call locks the zone and disables each of its links.
  SGE_Send(task, SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL, 0, 0);
  EXPECT_EQ(vnMISSCONT_IsRZoneLocked(zone), 1);
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&zone->lLinks))
    EXPECT_NE(cell->pLink->dwFlags & BSTAR_LINK_DISABLED, 0u);
  std::vector<int32_t> script;
  for (const Got& g : Of(ScriptType())) script.push_back(g.msg);
  // The script receives all three events in the order sent.
  EXPECT_EQ(script, (std::vector<int32_t>{SGM_VN_MISSCONT_EVENT_AREA_ENTERED,
                                          SGM_VN_MISSCONT_EVENT_AREA_LEFT,
                                          SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL}));
}

// The lieutenant stands in the zone, another soldier far off: only he is counted, and opening
// the door retrieves him (once) before the links open.
TEST_F(LoadedMission, UnlockingTheZonesDoorRetrievesTheSoldiersInside) {
  ASSERT_NE(Load(), nullptr);
  BSTAR_Node* zone = LinkedRegion();
  ASSERT_NE(zone, nullptr);
  VNPLATOON* p = vnMISSCONT_GetPlatoon();
  VNUNIT* inside = vnUNITMAN_GetUnit(LieutenantUnit());
  VNUNIT* outside = vnUNITMAN_GetUnit(static_cast<uint32_t>(p->apUnits[37]->nRosterId));
  ASSERT_TRUE(inside && outside);
  const SPW_VECTOR north{0, 1, 0};
  // 500 away in x and y, well outside the zone.
  const SPW_VECTOR far{zone->vCentre.x + 500.0f, zone->vCentre.y + 500.0f, zone->vCentre.z};
  vnUNITMAN_SetUnitPositionDirection(vnUNITMAN_GetTask(), inside, &zone->vCentre, &north);
  vnUNITMAN_SetUnitPositionDirection(vnUNITMAN_GetTask(), outside, &far, &north);
  EXPECT_EQ(vnMISSCONT_CountUnitsInRZone(zone, 0), 0) << "no zone yet";
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 0), 1);
  // A zone added with 0 counts nobody even with the lieutenant at its centre.
  EXPECT_EQ(vnMISSCONT_CountUnitsInRZone(zone, 0), 0) << "an inactive zone counts none";
  // Cleared and added again as active, so the next count sees him.
  vnMISSCONT_ClearRZones();
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  vnMISSCONT_CountRZoneUnits(zone, inside, 1);
  EXPECT_EQ(vnMISSCONT_CountUnitsInRZone(zone, 0), 1);
  EXPECT_EQ(p->apUnits[36]->dwFlags & VNPLATOON_UNIT_RETRIEVED, 0u) << "counting retrieves none";
  const uint32_t insideId = inside->dwId, outsideId = outside->dwId;
  vnMISSCONT_UnlockRZoneDoor(zone);
  // Draining the queue carries out the retrieval the unlock sets off.
  SGE_DispatchMessages();
  EXPECT_EQ(vnMISSCONT_ActiveRZoneBit20(), 1);
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(zone), 0);
  EXPECT_NE(p->apUnits[36]->dwFlags & VNPLATOON_UNIT_RETRIEVED, 0u);
  EXPECT_EQ(p->apUnits[37]->dwFlags & VNPLATOON_UNIT_RETRIEVED, 0u);
  // The retrieved lieutenant has left the unit manager; the soldier far off is still there.
  EXPECT_EQ(vnUNITMAN_GetUnit(insideId), nullptr);
  EXPECT_NE(vnUNITMAN_GetUnit(outsideId), nullptr);
  EXPECT_EQ(vnMISSCONT_CountUnitsInRZone(zone, 1), 0);
}

TEST_F(LoadedMission, ClosingTheZonesLaysTheRetrievalPointAndSendsTheSelectedSoldiersThere) {
  ASSERT_NE(Load(), nullptr);
  BSTAR_Node* zone = LinkedRegion();
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  w.ClearEvents();
  g_got.clear();
  // Closing needs no parameters; the controller acts on each zone it holds.
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_EVENT_CLOSE_RZONES, 0, 0);
  EXPECT_EQ(vnMISSCONT_IsRZoneClosed(zone), 1);
  const SPW_TESS* point = vnMISSCONT_GetRetrievalPoint(zone);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->pPoints[0].dwColour, VNMISSCONT_RETRIEVAL_POINT_COLOUR);
  EXPECT_NEAR(point->vCentre.x, zone->vCentre.x, 1e-3f);
  EXPECT_NEAR(point->vCentre.y, zone->vCentre.y, 1e-3f);
  // The strike team was selected at load: each soldier is sent to the zone's centre.
  const std::vector<vnworld::Event> sent = w.EventsOf(SGM_UNIT_SET_POSITION_FACING);
  EXPECT_EQ(sent.size(), 3u);
  ASSERT_EQ(Of(ScriptType()).size(), 1u);
  EXPECT_EQ(Of(ScriptType())[0].msg, SGM_VN_MISSCONT_EVENT_CLOSE_RZONES);
}

TEST_F(LoadedMission, AFadingItemComesUpOverThreeSecondsAndThenGoes) {
  ASSERT_NE(Load(), nullptr);
  SPPD_VERTEX square[4]{};
  const float corners[4][2] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  for (int32_t i = 0; i < 4; ++i) {
    // Colour in the low 24 bits with alpha 0, so the fade shows in the top byte alone.
    square[i].dwColour = 0x0012AB34;
    square[i].x = corners[i][0];
    square[i].y = corners[i][1];
  }
  // The item lives in its timer's data record, which the timer's end frees.
  SGE_DATAREF* data = SGE_CreateDataRef(nullptr, sizeof(VNMISSCONT_FADINGITEM));
  ASSERT_NE(data, nullptr);
  auto* item = new (data->pData) VNMISSCONT_FADINGITEM{};
  SPW_TESS* tess = SPW_CreateTessellation(vnMISSCONT_GetScene(), square, 4,
                                          SPW_TESS_KIND_TRANSLUCENT, 0, 0, 0.0f, 0.0f, nullptr,
                                          1.0f, 0, 0, 0.0f, 0.0f);
  ASSERT_NE(tess, nullptr);
  item->pTess = tess;
  // The test sends the timer messages itself instead of waiting for this one to fire.
  SGE_TIMER* timer = SGE_AddTimer(vnMISSCONT_GetTask(), 100000, data, 0);
  item->pTimer = timer;
  ASSERT_NE(timer, nullptr);
  // With the clock at 1.0, each timer message below stands for one second.
  vnworld::FrameClock clock(1.0f);
  // A third of the way each second; the third second leaves it a hair short of full.
  const uint32_t alpha[] = {0x54, 0xA9, 0xFE};
  for (uint32_t want : alpha) {
    SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_TIMER, SGE_PtrParam(timer), 0);
    ASSERT_EQ(item->pTess, tess);
    // Only the top byte changes; the low 24 bits keep 0x12AB34.
    EXPECT_EQ(tess->pPoints[0].dwColour, want << 24 | 0x12AB34u) << want;
  }
  // The fourth tick brings it to full: the tessellation leaves the scene and the timer's record is
  // freed.
  SGE_Send(vnMISSCONT_GetTask(), SGM_TASK_TIMER, SGE_PtrParam(timer), 0);
  EXPECT_EQ(tess->pScene, nullptr) << "released once full";
  EXPECT_EQ(SGE_GetTimerData(timer), nullptr) << "the timer ended, its record with it";
}

TEST_F(LoadedMission, TheResultFadesOverItsSecondsAndARetryFadesBackIn) {
  ASSERT_EQ(vnFADE_Register(), 1);
  // A real fade task, so its target and duration can be read straight from its data.
  SGE_TASK* fade = SGE_CreateTask(VNTT_FADE, nullptr, nullptr, 0, 0);
  ASSERT_NE(fade, nullptr);
  ASSERT_NE(Load(), nullptr);
  const VNFADE* f = SGE_TaskData<VNFADE>(fade);
  // p2 of the result gives the fade-out its length, 3 seconds here.
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_LOST, 3);
  ASSERT_NE(g_dialog, nullptr);
  SGE_Send(g_dialog, SGM_TASK_DESTROY, VNMISSCONT_EXIT_RETRY, 0);
  EXPECT_FLOAT_EQ(f->fTarget, 0.0f);
  EXPECT_FLOAT_EQ(f->fDuration, 3.0f) << "p2 gives the fade-out its seconds";
  EXPECT_EQ(f->request.pRequester, vnMISSCONT_GetTask());
  // The fade reports its end: the retry fades back in over a second.
  const VNFADE_REQUEST done = f->request;
  SGE_Send(vnMISSCONT_GetTask(), SGM_FADE_DONE, SGE_PtrParam(&done), 0);
  EXPECT_FLOAT_EQ(f->fTarget, 1.0f);
  EXPECT_FLOAT_EQ(f->fDuration, 1.0f);
  // After a retry the controller stays and fades back in.
  EXPECT_NE(vnMISSCONT_GetTask(), nullptr);
  SGE_Send(fade, SGM_TASK_DESTROY, 0, 0);
}

// A mission that cannot be built is traced, stops loading and ends as a failed load, with the
// reason kept for the player in the locale's words.
TEST_F(LoadedMission, AMissionThatCannotBeBuiltEndsAsAFailedLoadWithItsReason) {
  // Four locale lines with format slots; the expected reasons below are these lines filled in.
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), VNWRITE_LOCALE_CODES[0],
                                     {{VNMISSCONT_LINE_UNKNOWN_MISSION, "Unknown: %s"},
                                      {VNMISSCONT_LINE_NO_PLATOON, "No platoon"},
                                      {VNMISSCONT_LINE_NO_TERRAIN, "No ground for %s"},
                                      {VNMISSCONT_LINE_NO_PATHS, "%s has no paths %s"}}));
  // The INI cache is flushed so the locale reads the file just written.
  PLAT_IniFlushCache();
  ASSERT_EQ(vnLOCALE_Init(), 1);
  const struct {
    const char* name;
    const char* next;     // the platoon's next mission
    bool platoonFile;     // false: the chosen file is missing
    const char* trace;
    const char* reason;
  } cases[] = {{"unknown mission", "C9M9", true, "not in the mission table", "Unknown: C9M9"},
               {"no platoon file", kMission, false, "cannot be opened", "No platoon"},
               {"no terrain", "C3M7", true, "not loaded", "No ground for C3M7"},
               {"no network", "C3M6", true, "no path network for C3M6; no mission", "C3M6 has no paths %s"}};
  // Every mission of the demo tree has its ground and network: C3M7's ground and C3M6's network
  // are taken away for the last cases.
  std::filesystem::remove_all(w.content().file("EXPORT/Terrain/C3M7"));
  std::filesystem::remove(w.content().file("missions/C3M6/bstarnetwork.txt"));
  for (const auto& c : cases) {
    g_got.clear();
    platoon.currentLevel = c.next;
    if (!c.platoonFile) vnFRONTEND_SetPlatoonFileName(w.content().file("platoons/none.plt").c_str());
    // A fresh capture per case, so each case's trace is checked on its own.
    vntest::TraceCapture trace;
    EXPECT_EQ(Load(), nullptr) << c.name;
    EXPECT_TRUE(trace.contains(c.trace)) << c.name;
    EXPECT_EQ(vnMISSCONT_GetTask(), nullptr) << c.name;
    EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_LOAD_FAILED) << c.name;
    EXPECT_STREQ(vnMISSCONT_GetLoadFailure(), c.reason) << c.name;
    // A failed step makes no child at all.
    EXPECT_TRUE(Made().empty()) << c.name << ": nothing after the failed step";
    vnFRONTEND_SetPlatoonFileName(platoonPath.c_str());
  }
  // Frees the locale loaded from the test's lines.
  vnLOCALE_Free();
}

}  // namespace

}  // namespace VN_UNITY_ID
