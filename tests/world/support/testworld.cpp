// The headless test world.
#include "tests/world/support/testworld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "editor/aiedit.h"
#include "engine/biff/biff.h"
#include "engine/kernel/frametime.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "platform/clock.h"
#include "shell/classes/unitclasses.h"
#include "world/bstar/bstar.h"
#include "engine/kernel/tasktypes.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unitman/orders.h"

namespace vnworld {
namespace {

// The mission folder name written under missions/, used for the network file and for the generated
// terrain.
constexpr const char* kMission = "test";
// Extra room in the mission block beyond the manager's own bytes and the grid's list heads.
constexpr uint32_t kSlack = 1u << 20;  // formation programs, animation records, odd records
constexpr uint32_t kPlannerBytes = 1u << 20;

// Every message seen by a Recorder or an Observed task, in order, tagged with its unit's id or 0.
std::vector<Event> g_events;
Hook g_hook;
// Read by StandInMover's GOTO; reset on each new world.
bool g_moversWalk = false;
// The real handlers of the observed classes by task type, and the unit of each of their tasks.
std::map<int32_t, SGE_TASKHANDLER> g_observed;
std::map<const SGE_TASK*, uint32_t> g_observedUnits;

// Task data of a Recorder task. It is zeroed at creation, so pUnit is null until SGM_TASK_CREATE
// sets it.
struct RECORDER {
  VNUNIT* pUnit;
};

// Logs the message, then offers it to the test's hook, except for destroy. A hook answer of 0 or
// more is returned as it stands, and a negative one falls through. Create succeeds, GET_UNIT
// returns the unit, and messages at or past the kernel band end get 0. Everything else goes to the
// default handler.
SGE_RESULT Recorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* self = SGE_TaskData<RECORDER>(task);
  if (msg == SGM_TASK_CREATE) self->pUnit = SGE_ParamPtr<VNUNIT>(p1);
  VNUNIT* unit = self ? self->pUnit : nullptr;
  g_events.push_back({unit ? unit->dwId : 0, msg, p1, p2});
  if (g_hook && msg != SGM_TASK_DESTROY) {
    const SGE_RESULT answer = g_hook(unit, msg, p1, p2);
    if (answer >= 0) return answer;
  }
  switch (msg) {
    case SGM_TASK_CREATE:
      return 1;
    case SGM_UNIT_GET_UNIT:
      return SGE_PtrResult(unit);
    case SGM_TASK_DESTROY:
      break;
    default:
      if (msg >= SGM_KERNEL_BAND_END) return 0;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Wraps a real class handler. On create it notes the unit's id for the task. It logs each message
// with that id, forgets the task after logging its destroy, and passes every message to the
// handler saved for its type id. Only types registered through RegisterObserved have one.
SGE_RESULT Observed(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) {
    const auto* unit = SGE_ParamPtr<VNUNIT>(p1);
    g_observedUnits[task] = unit ? unit->dwId : 0;
  }
  const auto unit = g_observedUnits.find(task);
  g_events.push_back({unit == g_observedUnits.end() ? 0 : unit->second, msg, p1, p2});
  if (msg == SGM_TASK_DESTROY) g_observedUnits.erase(task);
  return g_observed.at(task->nTypeId)(task, data, msg, p1, p2);
}

struct STANDIN_MOVER {
  VNMOVER_RECORD record;
  SPW_VECTOR facing;  // the last facing it was given (31), zero before
};

// Answers the mover messages the world sends, without moving anything. GET_RECORD resets the
// record's links and owner each time it is asked. SET_POSITION changes vPos but not vPrevPos,
// SET_FACING refuses a null vector, and GOTO succeeds only when walking is on and a destination is
// given.
SGE_RESULT StandInMover(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                        SGE_PARAM p2) {
  auto* self = SGE_TaskData<STANDIN_MOVER>(task);
  switch (msg) {
    case SGM_MOVER_GET_RECORD: {
      const auto* create = SGE_ParamPtr<const VNMOVER_CREATE>(p1);
      self->record.pOwner = task;
      SGE_ListInit(&self->record.link);
      SGE_ListInit(&self->record.requests);
      if (create) {
        // A new body stands still where it is made, as a real mover's does.
        self->record.vPos = self->record.vPrevPos = create->vPos;
        self->record.fRadius = create->fRadius;
        self->record.dwUnitId = create->dwUnitId;
        self->record.vHeading = create->vDir;
      }
      return SGE_PtrResult(&self->record);
    }
    case SGM_MOVER_SET_POSITION:
      if (p1) self->record.vPos = *SGE_ParamPtr<const SPW_VECTOR>(p1);
      return 1;
    case SGM_MOVER_SET_FACING:
      if (!p1) return 0;
      self->facing = *SGE_ParamPtr<const SPW_VECTOR>(p1);
      return 1;
    case SGM_MOVER_GOTO:
      return g_moversWalk && p1 ? 1 : 0;
    default:
      break;
  }
  if (msg >= SGM_KERNEL_BAND_END) return 0;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Writes a weapon table whose multipliers are all 1, with −1 in every type's row and column entry.
void WriteDefaultMods(const std::string& root) {
  VNWRITE_WEAPONMODS mods;
  for (auto& row : mods.matrix) row.fill(1.0f);
  mods.rowOfType.fill(-1);
  mods.colOfType.fill(-1);
  vnWRITE_WeaponMods(root, mods);
}

}  // namespace

// Builds one attribute row. The float attributes are stored at their id minus 11.
VNWRITE_UNITATTR Row(int32_t type, uint32_t flags, std::vector<int32_t> linked, float radius,
                     float range, float health) {
  VNWRITE_UNITATTR r;
  r.type = type;
  r.flags = flags;
  r.linked = std::move(linked);
  r.floats[VN_ATTR_RADIUS - 11] = radius;
  r.floats[VN_ATTR_RANGE - 11] = range;
  r.floats[VN_ATTR_HEALTH - 11] = health;
  return r;
}

// Sizes the mission block from the manager's own bytes, a list head for each grid cell with two
// cells added per axis, the slack and the block overhead. The sum is taken in 64 bits before
// narrowing. For example, a side of 10 grid cells counts 12 × 12 = 144 list heads.
uint32_t MissionBlockBytes(const VNUNITMAN_CREATE& create, float terrainSide) {
  const auto cells = static_cast<uint64_t>(terrainSide / VNUNITMAN_GRID_CELL + 2.0f);
  const uint64_t bytes = uint64_t{vnUNITMAN_BlockBytes(&create)} + cells * cells * sizeof(SGE_DLLNODE) +
                         kSlack + SGE_MEMBLOCK_OVERHEAD;
  return static_cast<uint32_t>(bytes);
}

// The error_code form reports a failed copy through the return value instead of throwing.
bool WriteDemoTree(const std::string& root) {
  // The build wrote the tree with mkcontent once; a copy is the same tree, files and bytes.
  std::error_code error;
  std::filesystem::copy(VN_DEMOTREE_PATH, root,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing,
                        error);
  return !error;
}

// The globals are reset, so events, a hook or observed handlers from an earlier world do not carry
// over. kernel_ is true only when both memory and the kernel and the engine blocks started; Start
// refuses to run otherwise.
TestWorld::TestWorld(const Options& options) : options_(options), cwd_(dir_.path()) {
  g_events.clear();
  g_observed.clear();
  g_observedUnits.clear();
  g_hook = nullptr;
  g_moversWalk = false;
  vnAIEDIT_SetDisplay(0);
  kernel_ = SGE_InitMemoryAndKernel(0) == 1 && SPW_CreateEngineBlocks() == 1;
  EXPECT_TRUE(kernel_) << "memory and kernel start";
  // Sprite sets live in the sprite block just made, and the program starts its sprite list with
  // its blocks too: a list left from the last world would point into freed memory.
  SPW_InitSprites();
  WriteDefaultMods(dir_.path());
}

// Stop runs while the kernel is still up, and the kernel is shut down only if this world started
// it.
TestWorld::~TestWorld() {
  Stop();
  g_hook = nullptr;
  g_events.clear();
  vnAIEDIT_SetDisplay(0);
  if (kernel_) SGE_ShutdownKernelAndMemory();
}

void TestWorld::WriteAttrs(const std::vector<VNWRITE_UNITATTR>& rows) {
  EXPECT_TRUE(vnWRITE_UnitAttrs(dir_.path(), rows));
}

void TestWorld::WriteWeaponMods(const VNWRITE_WEAPONMODS& mods) {
  EXPECT_TRUE(vnWRITE_WeaponMods(dir_.path(), mods));
}

void TestWorld::WriteNetwork(const VNWRITE_BSTARNET& net) {
  EXPECT_TRUE(vnWRITE_BstarNetwork(dir_.path(), kMission, net));
  hasNetwork_ = true;
}

// Fails without a network. Otherwise it empties the network and loads it again from the mission's
// file.
bool TestWorld::ReloadNetwork() {
  const std::string path = std::string("missions/") + kMission + "/bstarnetwork.txt";
  return network_ && BSTAR_NetworkClear(network_) == 1 &&
         BSTAR_NetworkLoadFile(scene_, network_, path.c_str()) == 1;
}

// Counts the nodes, or returns −1 when there is no network or when a listed node is not the one
// its id looks up.
int32_t TestWorld::NetworkNodes() const {
  if (!network_) return -1;
  int32_t n = 0;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network_->lNodes)) {
    if (BSTAR_FindNodeById(network_, node->dwId) != node) return -1;
    ++n;
  }
  return n;
}

void TestWorld::RegisterRecorder(int32_t typeId, int32_t instanceBytes) {
  // Recorder writes a RECORDER into each task's data, so the instance is never smaller than that.
  const int32_t bytes = std::max<int32_t>(instanceBytes, sizeof(RECORDER));
  EXPECT_EQ(SGE_RegisterTaskType(typeId, Recorder, SGE_TTF_ZERO_DATA, bytes, "Recorder"), 1);
}

void TestWorld::SetHook(Hook hook) { g_hook = std::move(hook); }

SPW_VECTOR TestWorld::MoverFacing(const VNUNIT* unit) const {
  if (!options_.standInMovers || !unit || !unit->pMover) return {};
  return SGE_TaskData<STANDIN_MOVER>(unit->pMover)->facing;
}

void TestWorld::SetMoversWalk(bool walk) { g_moversWalk = walk; }

void TestWorld::RegisterObserved(const VNUNIT_CLASSROW& row) {
  // The real handler is saved before Observed takes the type id over, with the row's own flags,
  // size and name.
  g_observed[row.nTypeId] = row.pHandler;
  EXPECT_EQ(SGE_RegisterTaskType(row.nTypeId, Observed, row.fFlags, row.nInstanceBytes, row.pszName), 1);
}

const std::vector<Event>& TestWorld::events() const { return g_events; }

void TestWorld::ClearEvents() { g_events.clear(); }

std::vector<Event> TestWorld::EventsOf(int32_t msg) const {
  std::vector<Event> out;
  for (const Event& e : g_events)
    if (e.msg == msg) out.push_back(e);
  return out;
}

// Reads the demo mission's terrain header through a BIFF reader. The reader is closed whether or
// not the load succeeded.
bool TestWorld::ReadDemoTerrain(SPW_TERRAINHEADER* header) {
  const std::string path = "EXPORT/Terrain/" + options_.demoMission + "/terrain.ter";
  void* heap = nullptr;
  SPW_BIFF_FILE* reader = SPW_BIFF_OpenFile(path.c_str(), &heap, SPW_BIFF_LOD_HEAP);
  if (!reader) return false;
  const bool loaded = SPW_LoadTerrainData(reader, path.c_str(), header, nullptr) == 1;
  SPW_BIFF_CloseFile(reader, heap);
  return loaded;
}

// Returns false if the kernel failed to start or a manager already exists. Each later failure
// returns at once and leaves what was built so far for Stop to take down.
bool TestWorld::Start() {
  if (!kernel_ || manager_) return false;
  const bool demo = !options_.demoMission.empty();
  const std::string mission = demo ? options_.demoMission : kMission;
  SPW_TERRAINHEADER demoTerrain{};
  if (demo && !ReadDemoTerrain(&demoTerrain)) return false;
  // Frees the terrain tables read from the demo file on every return from Start, including the
  // early ones.
  struct FreeTables {
    SPW_TERRAINHEADER* header;
    ~FreeTables() { SPW_FreeTerrainData(header); }
  } freeTables{&demoTerrain};
  // A demo mission always gets a network.
  hasNetwork_ = hasNetwork_ || demo;
  // The side in world units is patches × cells per patch × cell size. The demo's cell size is in
  // file units and is scaled up, while the option is already in world units.
  const float side = demo ? static_cast<float>(demoTerrain.nPatchesX) * SPW_TERRAIN_PATCH_CELLS *
                                static_cast<float>(demoTerrain.nCellSize) * SPW_TERRAIN_FILE_SCALE
                          : static_cast<float>(options_.patches) * SPW_TERRAIN_PATCH_CELLS * options_.cellSize;
  uint32_t bytes = MissionBlockBytes(options_.manager, side);
  // The network is constructed inside the mission block, so the block grows by its size.
  if (hasNetwork_) bytes += BSTAR_CONSTRUCT_SIZE;
  blockMemory_.assign(bytes, 0);
  block_ = SGE_FormatMemBlock(blockMemory_.data(), bytes, "TestMission");
  if (!block_) return false;
  scene_ = SPW_CreateScene(0, 1.0f, 1, 0);
  if (!scene_) return false;
  if (demo) {
    scene_->pTerrain = SPW_InitTerrain(&demoTerrain, nullptr, mission.c_str(), nullptr, 0, 0, 0);
    if (!scene_->pTerrain) return false;
  } else if (options_.patches > 0) {
    const int32_t verts = options_.patches * static_cast<int32_t>(SPW_TERRAIN_PATCH_CELLS) + 1;
    // A flat grid one vertex wider than the cells on each axis, every height set to the option's
    // height in file units.
    std::vector<int32_t> heights(static_cast<size_t>(verts * verts),
                                 static_cast<int32_t>(options_.height / SPW_TERRAIN_FILE_SCALE));
    std::vector<uint32_t> surfaces(static_cast<size_t>(options_.patches * options_.patches), 0);
    SPW_TERRAINHEADER header{};
    header.nCellShift = static_cast<int32_t>(SPW_TERRAIN_PATCH_SHIFT);
    header.nPatchesX = header.nPatchesY = options_.patches;
    header.nCellSize = static_cast<int32_t>(options_.cellSize / SPW_TERRAIN_FILE_SCALE);
    header.pHeights = heights.data();
    header.dwNumHeights = static_cast<uint32_t>(heights.size());
    header.pSurfaces = surfaces.data();
    header.dwNumSurfaces = static_cast<uint32_t>(surfaces.size());
    scene_->pTerrain = SPW_InitTerrain(&header, nullptr, kMission, nullptr, 0, 0, 0);
    if (!scene_->pTerrain) return false;
  }
  if (hasNetwork_) {
    network_ = BSTAR_NetworkConstruct(block_, BSTAR_CONSTRUCT_SIZE, scene_, mission.c_str());
    if (!network_) return false;
  }
  // As the mission load does once its network stands.
  vnAIEDIT_InitFileCache();
  if (options_.planner) {
    // The planner needs the network to plan over.
    if (!network_) return false;
    plannerMemory_.assign(kPlannerBytes, 0);
    plannerBlock_ = SGE_FormatMemBlock(plannerMemory_.data(), kPlannerBytes, "TestPlanner");
    planner_ = vnMOVER_CreatePathPlanner(plannerBlock_, scene_, network_, 1.0f);
    if (!planner_) return false;
  }
  const VNMISSION_WORLD world{nullptr, scene_, nullptr};
  vnMISSCONT_SetWorld(&world);
  if (options_.standInMovers) {
    EXPECT_EQ(SGE_RegisterTaskType(VNTT_VEHICLE_MOVER, StandInMover, SGE_TTF_ZERO_DATA,
                                   sizeof(STANDIN_MOVER), "StandInMover"), 1);
    EXPECT_EQ(SGE_RegisterTaskType(VNTT_FLIGHT_MOVER, StandInMover, SGE_TTF_ZERO_DATA,
                                   sizeof(STANDIN_MOVER), "StandInFlight"), 1);
  }
  // Unitman registers itself only when no handler for its type exists yet.
  if (!SGE_GetTaskType(VNTT_UNITMAN) && !vnUNITMAN_Register()) return false;
  // The classes' goal builders, kept as the root task's registration keeps them, so that a world
  // whose classes a test registers one by one still gives every bug its goal tables.
  vnUNITMAN_RegisterGoalBuilders();
  VNUNITMAN_CREATE create = options_.manager;
  create.pBlock = block_;
  manager_ = SGE_CreateTask(VNTT_UNITMAN, nullptr, nullptr, SGE_PtrParam(&create), 0);
  if (!manager_) return false;
  if (options_.run) SGE_Send(manager_, SGM_UNITMAN_SET_RUN, 1, 0);
  if (options_.shadows) {
    // A light straight overhead, with the service's default heights and radii.
    const SPW_VECTOR light{0.0f, 0.0f, 1.0f};
    vnShadow_Init(block_, scene_, nullptr, &light, VNSHADOW_DEFAULT_LIGHT_HEIGHT,
                  VNSHADOW_DEFAULT_MIN_HEIGHT, VNSHADOW_DEFAULT_MAX_HEIGHT,
                  VNSHADOW_DEFAULT_INNER_RADIUS, VNSHADOW_DEFAULT_OUTER_RADIUS);
  }
  return true;
}

void TestWorld::Stop() {
  // A test's hook captures its body's locals, which are gone by the fixture's teardown.
  g_hook = nullptr;
  // A mission controller's teardown may have ended the manager already.
  if (SGE_TaskIsLive(manager_)) SGE_Send(manager_, SGM_TASK_DESTROY, 0, 0);
  manager_ = nullptr;
  // Dispatching here lets the manager's destroy run, and its units' with it, before anything they
  // use is freed.
  SGE_DispatchMessages();
  // Shadow records live in the mission block, so the service is shut down before the block is
  // released below.
  if (options_.shadows && block_) vnShadow_Shutdown();
  // The movers gave their records back while the manager destroyed its units.
  if (planner_) vnMOVER_DestroyPathPlanner(planner_);
  planner_ = nullptr;
  if (plannerBlock_) SGE_ReleaseMemBlock(plannerBlock_);
  plannerBlock_ = nullptr;
  plannerMemory_.clear();
  vnMISSCONT_SetWorld(nullptr);
  if (SGE_TaskIsLive(mission_)) SGE_Send(mission_, SGM_TASK_DESTROY, 0, 0);
  mission_ = nullptr;
  vnAIEDIT_FreeFileCache();
  if (network_) BSTAR_NetworkDestroy(network_);
  network_ = nullptr;
  // The scene's terrain pointer is cleared before the terrain is freed.
  if (scene_) {
    if (scene_->pTerrain) {
      scene_->pTerrain = nullptr;
      SPW_FreeTerrain(&SPW_Terrain);
    }
    SPW_DestroyScene(scene_);
    scene_ = nullptr;
  }
  // Released last, since the network and shadow records were taken from it.
  if (block_) SGE_ReleaseMemBlock(block_);
  block_ = nullptr;
  blockMemory_.clear();
}

VNUNITMAN* TestWorld::state() const { return SGE_TaskData<VNUNITMAN>(manager_); }

uint32_t TestWorld::Human() const {
  // Returns 0 when there is no manager or no human player.
  VNPLAYER* p = manager_ ? SGE_Ask<VNPLAYER>(manager_, SGM_UNITMAN_HUMAN_PLAYER, 0, 0) : nullptr;
  return p ? p->dwId : 0;
}

uint32_t TestWorld::Computer() const { return vnUNITMAN_GetComputerPlayerId(); }

// Asks the manager to create the unit with binding 1, facing +y. The command block may be null.
VNUNIT* TestWorld::Create(int32_t type, uint32_t player, SPW_VECTOR pos, SGE_DLLNODE* list,
                          VNUNIT* parent, const VNPLACE_COMMANDBLOCK* block) {
  VNUNIT_CREATE c{};
  c.nType = type;
  c.dwPlayer = player;
  c.vPos = pos;
  c.pTargetList = list;
  c.pParent = parent;
  c.nBinding = 1;
  c.vDir = {0.0f, 1.0f, 0.0f};
  return SGE_Ask<VNUNIT>(manager_, SGM_UNITMAN_CREATE_UNIT, SGE_PtrParam(&c),
                               SGE_PtrParam(block));
}

void TestWorld::Destroy(VNUNIT* unit) {
  SGE_Send(manager_, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

void TestWorld::Place(VNUNIT* unit, SPW_VECTOR pos) { vnUNITMAN_SetUnitPosition(manager_, unit, &pos); }

// Each frame advances the frame timers and then dispatches the queued messages.
void TestWorld::RunFrames(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    SGE_UpdateFrameTimers();
    SGE_DispatchMessages();
  }
}

bool TestWorld::RunAsMission() {
  if (!SGE_GetTaskType(VNTT_MISSCONT) &&
      SGE_RegisterTaskType(VNTT_MISSCONT, SGE_DefaultTaskHandler, SGE_TTF_ZERO_DATA, 4, "StandInMission") != 1)
    return false;
  mission_ = SGE_CreateTask(VNTT_MISSCONT, nullptr, nullptr, 0, 0);
  if (!mission_) return false;
  const VNMISSION_WORLD world{mission_, scene_, nullptr};
  vnMISSCONT_SetWorld(&world);
  return true;
}

namespace {
// The milliseconds returned by the overridden platform clock; only FrameClock moves it.
uint32_t g_frameClockMs = 0;
uint32_t FrameClockNow() { return g_frameClockMs; }
}  // namespace

// From here on the platform clock reads g_frameClockMs until this object is destroyed.
FrameClock::FrameClock(float seconds, uint32_t startMs) {
  g_frameClockMs = startMs;
  PLAT_SetClockOverride(FrameClockNow);
  SGE_UpdateFrameTiming();  // the first step on this clock measures nothing
  Set(seconds);
}

FrameClock::~FrameClock() { PLAT_SetClockOverride(nullptr); }

// Steps the clock three times by the rounded length, updating frame timing after each. For
// example, 0.0166 s gives three 17 ms steps, 51 ms in all.
void FrameClock::Set(float seconds) {
  const auto ms = static_cast<uint32_t>(std::lround(seconds * 1000.0f));
  for (int i = 0; i < 3; ++i) {
    g_frameClockMs += ms;
    SGE_UpdateFrameTiming();
  }
}

}  // namespace vnworld
