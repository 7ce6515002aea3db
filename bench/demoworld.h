#pragma once
// The demo mission as the unit benchmarks run it: the demo tree that mkcontent writes, entered;
// the null display's driver and the null sound output; engine blocks wide enough for a thousand
// models; the scene over the mission's terrain, its path network and planner; the unit manager
// started with the benchmark's pools, shadows, sprites, the game's sounds and the unit classes
// of the program registered. Frames run on a fixed clock.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/demotree.h"
#include "bench/null_display.h"
#include "bench/unitworld.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "platform/clock.h"
#include "shell/classes/unitclasses.h"
#include "shell/sound/sound.h"
#include "tools/models/terrain.h"
#include "tools/writers/bstar_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitcap.h"
#include "world/unitman/unitclass.h"
#include "world/unitman/unitman.h"

// The class of the row, or the plain walkers in its place; aborts when the kernel refuses.
inline void vnBENCH_RegisterClassOrWalkers(const VNUNIT_CLASSROW& row, bool walkers) {
  const int32_t ok = walkers ? vnBENCH_RegisterWalkers(row.nTypeId, row.nInstanceBytes)
                             : vnUNITMAN_RegisterClass(row);
  if (ok != 1) std::abort();
}

// A battle wider than the demo mission holds: flat ground of that side under a path network of
// 20 m square regions (written under the mission's name), engine blocks for that many models and
// a unit manager of that many units, the kernel's task memory widened to hold their tasks.
struct vnBENCH_WIDE {
  float side;
  int32_t models;
  int32_t units;
};

struct vnBENCH_DEMOWORLD {
  static constexpr uint32_t kPlannerBytes = 1u << 20;
  static constexpr uint32_t kDObjectBytes = 48u << 20;
  static constexpr uint32_t kBreakpointBytes = 32u << 20;
  static constexpr int32_t kModels = 1000;  // the blocks above hold a thousand models
  static constexpr float kWideCell = 10.0f;
  static constexpr float kWideRegion = 20.0f;
  // The network's search lends its 2,000 path cells to the paths movers hold, a mission's few
  // dozen walking at once; a benchmark's thousand fighters, most of them on their way to an
  // enemy, hold more. Too few and path builds fail every frame: the frame measures the failure.
  static constexpr int32_t kPathCellsPerUnit = 8;

  vnBENCH_NULLDISPLAY display;
  vnBENCH_TEMPDIR dir;
  vnBENCH_PAGES memory, plannerMemory, dobjectMemory, breakpointMemory, taskMemory;
  vnBENCH_WIDE wide{0.0f, kModels, 0};
  SPW_SCENE* scene = nullptr;
  BSTAR_Network* network = nullptr;
  VNMOVER_PLANNER* planner = nullptr;
  SGE_TASK* manager = nullptr;

  // tag names the temporary folders. Aborts when anything cannot be made.
  vnBENCH_DEMOWORLD(const char* mkcontent, const char* tag, const char* mission,
                    const VNUNITMAN_CREATE& pools, const vnBENCH_WIDE* wider = nullptr) {
    if (wider) wide = *wider;
    vnBENCH_Silence();
    // Sounds play over the null output however the program is started.
    setenv("VANTORIA_HEADLESS", "1", 0);
    dir = vnBENCH_EnterDemoTree(mkcontent, tag);
    PLAT_SetClockOverride(vnBENCH_FixedClock);
    // The engine memory comes with the null display, whose driver gives the shadows' textures.
    if (!display.Open(tag, true) || SGE_InitKernel() != 1) std::abort();
    WidenEngineBlocks();
    if (wide.units > 0) WidenTaskMemory();
    if (vnMOVER_Register() != 1 || SPW_ResetObjectTypes() != 1 || !vnUNITMAN_Register()) std::abort();
    const int32_t regions = static_cast<int32_t>(wide.side / kWideRegion);
    if (wide.side > 0.0f &&
        !vnWRITE_BstarNetwork(dir.Path(), mission, vnWRITE_BstarGrid(regions, regions, kWideRegion, 0.0f)))
      std::abort();
    scene = wide.side > 0.0f ? vnBENCH_FlatScene(static_cast<int32_t>(wide.side / (4 * kWideCell)), kWideCell)
                             : vnBENCH_DemoScene(mission);
    const int32_t pathCells = kPathCellsPerUnit * std::max(pools.nUnits, wide.units);
    const uint32_t networkBytes = BSTAR_CONSTRUCT_SIZE * (wide.side > 0.0f ? 4 : 1) +
                                  static_cast<uint32_t>(pathCells) * (sizeof(BSTAR_PATHCELL) + 16);
    // The mission block's slack holds the shadows and the fighters' odd records of a thousand.
    const uint32_t slack = (static_cast<uint32_t>(Scale()) - 1) * 4 * vnBENCH_MISSION_SLACK;
    SGE_MEMBLOCK* block =
        scene ? vnBENCH_MissionBlock(&memory, TerrainSide(), pools, networkBytes + slack) : nullptr;
    if (!block || !(network = BSTAR_NetworkConstruct(block, networkBytes, scene, mission)))
      std::abort();
    WidenSearch(pathCells);
    const uint32_t plannerBytes = kPlannerBytes * static_cast<uint32_t>(Scale());
    plannerMemory.assign(plannerBytes);
    SGE_MEMBLOCK* plannerBlock = SGE_FormatMemBlock(plannerMemory.data(), plannerBytes, "BenchPlanner");
    if (!plannerBlock || !(planner = vnMOVER_CreatePathPlanner(plannerBlock, scene, network, 1.0f)))
      std::abort();
    if (!(manager = vnBENCH_StartUnitManager(block, scene, pools))) std::abort();
    const SPW_VECTOR light{0.0f, 0.0f, 1.0f};
    vnShadow_Init(block, scene, &display.display, &light, VNSHADOW_DEFAULT_LIGHT_HEIGHT,
                  VNSHADOW_DEFAULT_MIN_HEIGHT, VNSHADOW_DEFAULT_MAX_HEIGHT,
                  VNSHADOW_DEFAULT_INNER_RADIUS, VNSHADOW_DEFAULT_OUTER_RADIUS);
    SPW_InitSprites();
    if (vnSOUND_Init() != 1) std::abort();
    vnSOUND_LoadGroup(VN_SOUND_GROUP_GAME);
    vnSOUND_LoadVoiceTypes();
    if (vnUNITMAN_RegisterUnitClasses() != 1) std::abort();
    SGE_ResetFrameTiming();
  }
  // The kernel stays up to the end of the program; the sound thread goes, the driver gives back
  // its device, and the folders go with their owners.
  ~vnBENCH_DEMOWORLD() {
    vnSOUND_Close();
    SPPD_Destroy(&display.display);
  }

  // The network's search with that many path cells in place of its own, before the planner
  // takes it.
  void WidenSearch(int32_t cells) {
    int32_t params[4];
    std::memcpy(params, network->aSearchParams, sizeof params);
    params[1] = params[2] = cells;
    BSTAR_DestroySearchSpace(network->pSearch);
    network->pSearch = BSTAR_CreateSearchSpace(network->pBlock, network, params[0], params[1],
                                               params[2], params[3]);
    if (!network->pSearch) std::abort();
    std::memcpy(network->aSearchParams, params, sizeof params);
  }

  // Thousands of models the world makes room for.
  int32_t Scale() const { return std::max<int32_t>(1, (wide.models + kModels - 1) / kModels); }

  // The engine's blocks for models and for the breakpoints of their animations are sized for a
  // mission's few dozen units (a soldier marks the ends of its 210 animations); a thousand get
  // blocks of their own, empty and carved before anything is made.
  void WidenEngineBlocks() {
    const uint32_t dobjectBytes = kDObjectBytes * static_cast<uint32_t>(Scale());
    const uint32_t breakpointBytes = kBreakpointBytes * static_cast<uint32_t>(Scale());
    dobjectMemory.assign(dobjectBytes);
    breakpointMemory.assign(breakpointBytes);
    SPW_DObjectMem = SGE_FormatMemBlock(dobjectMemory.data(), dobjectBytes, "SPW_DObjectMem");
    SPW_BrkPtsMem = SGE_FormatMemBlock(breakpointMemory.data(), breakpointBytes, "SPW_BrkPtsMem");
    if (!SPW_DObjectMem || !SPW_BrkPtsMem) std::abort();
  }

  // The kernel's task memory keeps room for the tasks of VNUNITMAN_MAX_UNITS units; a block of
  // its own holds those of the wide world's units, and the manager's cap rises to them. The few
  // tasks made before stay in the old block, which frees them.
  void WidenTaskMemory() {
    const uint64_t bytes = SGE_TASKMEM_SIZE + static_cast<uint64_t>(wide.units) * SGE_TASKMEM_ROOM_PER_UNIT;
    if (bytes > UINT32_MAX) std::abort();
    taskMemory.assign(bytes);
    SGE_TaskMem = SGE_FormatMemBlock(taskMemory.data(), static_cast<uint32_t>(bytes), "SGE_TaskMem");
    if (!SGE_TaskMem) std::abort();
    vnUNITMAN_SetUnitCap(wide.units);
  }

  float TerrainSide() const {
    if (wide.side > 0.0f) return wide.side;
    return static_cast<float>(vnMODELS_TERRAIN_PATCHES * SPW_TERRAIN_PATCH_CELLS) *
           static_cast<float>(vnMODELS_TERRAIN_CELL) * SPW_TERRAIN_FILE_SCALE;
  }

  // A unit of the type for the player at the point facing north, placed; aborts when none is made.
  VNUNIT* Create(int32_t type, uint32_t player, const SPW_VECTOR& at) {
    VNUNIT_CREATE c{};
    c.nType = type;
    c.dwPlayer = player;
    c.vPos = at;
    c.vDir = {0.0f, 1.0f, 0.0f};
    c.nBinding = 1;
    VNUNIT* u = SGE_Ask<VNUNIT>(manager, SGM_UNITMAN_CREATE_UNIT, SGE_PtrParam(&c), 0);
    if (!u) std::abort();
    vnBENCH_LearnSettings(u);
    vnUNITMAN_SetUnitPosition(manager, u, &c.vPos);
    return u;
  }
  void Destroy(std::vector<VNUNIT*>* units) {
    for (VNUNIT* u : *units) SGE_Send(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(u), 0);
    units->clear();
    SGE_DispatchMessages();
  }
};
