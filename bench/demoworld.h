#pragma once
// The demo mission as the unit benchmarks run it: the demo tree that mkcontent writes, entered;
// the null display's driver and the null sound output; engine blocks wide enough for a thousand
// models; the scene over the mission's terrain, its path network and planner; the unit manager
// started with the benchmark's pools, shadows, sprites, the game's sounds and the unit classes
// of the program registered. Frames run on a fixed clock.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
#include "world/bstar/bstar.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitclass.h"
#include "world/unitman/unitman.h"

// The class of the row, or the plain walkers in its place; aborts when the kernel refuses.
inline void vnBENCH_RegisterClassOrWalkers(const VNUNIT_CLASSROW& row, bool walkers) {
  const int32_t ok = walkers ? vnBENCH_RegisterWalkers(row.nTypeId, row.nInstanceBytes)
                             : vnUNITMAN_RegisterClass(row);
  if (ok != 1) std::abort();
}

struct vnBENCH_DEMOWORLD {
  static constexpr uint32_t kPlannerBytes = 1u << 20;
  static constexpr uint32_t kDObjectBytes = 48u << 20;
  static constexpr uint32_t kBreakpointBytes = 32u << 20;

  vnBENCH_NULLDISPLAY display;
  std::string dir;
  std::vector<uint8_t> memory, plannerMemory, dobjectMemory, breakpointMemory;
  SPW_SCENE* scene = nullptr;
  BSTAR_Network* network = nullptr;
  VNMOVER_PLANNER* planner = nullptr;
  SGE_TASK* manager = nullptr;

  // tag names the temporary folders. Aborts when anything cannot be made.
  vnBENCH_DEMOWORLD(const char* mkcontent, const char* tag, const char* mission,
                    const VNUNITMAN_CREATE& pools) {
    vnBENCH_Silence();
    // Sounds play over the null output however the program is started.
    setenv("VANTORIA_HEADLESS", "1", 0);
    dir = vnBENCH_EnterDemoTree(mkcontent, tag);
    PLAT_SetClockOverride(vnBENCH_FixedClock);
    // The engine memory comes with the null display, whose driver gives the shadows' textures.
    if (!display.Open(tag, true) || SGE_InitKernel() != 1) std::abort();
    WidenEngineBlocks();
    if (vnMOVER_Register() != 1 || SPW_ResetObjectTypes() != 1 || !vnUNITMAN_Register()) std::abort();
    scene = vnBENCH_DemoScene(mission);
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, TerrainSide(), pools, BSTAR_CONSTRUCT_SIZE);
    if (!block || !(network = BSTAR_NetworkConstruct(block, BSTAR_CONSTRUCT_SIZE, scene, mission)))
      std::abort();
    plannerMemory.assign(kPlannerBytes, 0);
    SGE_MEMBLOCK* plannerBlock = SGE_FormatMemBlock(plannerMemory.data(), kPlannerBytes, "BenchPlanner");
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
  // The kernel stays up to the end of the program; the sound thread and the folders go.
  ~vnBENCH_DEMOWORLD() {
    vnSOUND_Close();
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(display.folder);
  }

  // The engine's blocks for models and for the breakpoints of their animations are sized for a
  // mission's few dozen units (a soldier marks the ends of its 210 animations); a thousand get
  // blocks of their own, empty and carved before anything is made.
  void WidenEngineBlocks() {
    dobjectMemory.assign(kDObjectBytes, 0);
    breakpointMemory.assign(kBreakpointBytes, 0);
    SPW_DObjectMem = SGE_FormatMemBlock(dobjectMemory.data(), kDObjectBytes, "SPW_DObjectMem");
    SPW_BrkPtsMem = SGE_FormatMemBlock(breakpointMemory.data(), kBreakpointBytes, "SPW_BrkPtsMem");
    if (!SPW_DObjectMem || !SPW_BrkPtsMem) std::abort();
  }

  static float TerrainSide() {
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
    vnUNITMAN_SetUnitPosition(manager, u, &c.vPos);
    return u;
  }
  void Destroy(std::vector<VNUNIT*>* units) {
    for (VNUNIT* u : *units) SGE_Send(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(u), 0);
    units->clear();
    SGE_DispatchMessages();
  }
};
