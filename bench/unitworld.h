#pragma once
// What the unit manager's benchmarks share: a silent trace sink, a mission block with room for
// the manager's pools and its spatial grid, the manager started over a scene, the plain walker
// controllers that stand in for a unit class, and frames driven through the frame timers.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/tempdir.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "engine/memory/memblock.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "platform/clock.h"
#include "platform/pages.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/classes/unitclasses.h"
#include "tools/writers/unitattr_writer.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"

// The manager traces the content it finds missing; none matters to a benchmark. Traces off, as
// a player can set them, so that no line is formatted either.
inline void vnBENCH_Silence() {
  setenv("VANTORIA_TRACE", "0", 1);
  PLAT_SetTraceSink(nullptr, nullptr);
}

// A scene over a flat terrain of patches x patches patches of cells of that size; null when it
// cannot be made.
inline SPW_SCENE* vnBENCH_FlatScene(int32_t patches, float cellSize) {
  const int32_t verts = patches * 4 + 1;
  std::vector<int32_t> heights(static_cast<size_t>(verts * verts), 0);
  std::vector<uint32_t> surfaces(static_cast<size_t>(patches * patches), 0);
  SPW_TERRAINHEADER header{};
  header.nCellShift = static_cast<int32_t>(SPW_TERRAIN_PATCH_SHIFT);
  header.nPatchesX = header.nPatchesY = patches;
  header.nCellSize = static_cast<int32_t>(cellSize / SPW_TERRAIN_FILE_SCALE);
  header.pHeights = heights.data();
  header.dwNumHeights = static_cast<uint32_t>(heights.size());
  header.pSurfaces = surfaces.data();
  header.dwNumSurfaces = static_cast<uint32_t>(surfaces.size());
  SPW_SCENE* scene = SPW_CreateScene(0, 1.0f, 1, 0);
  if (scene) scene->pTerrain = SPW_InitTerrain(&header, nullptr, "bench", nullptr, 0, 0, 0);
  return scene && scene->pTerrain ? scene : nullptr;
}

// A temporary working folder holding "units/" with one attribute row of the type (its radius,
// range and speed), entered while
// it lives: the manager reads the rows from there when it starts. Aborts when it cannot be written.
struct vnBENCH_ATTRFOLDER {
  vnBENCH_TEMPDIR dir;
  std::filesystem::path home;
  vnBENCH_ATTRFOLDER(const char* tag, int32_t type, uint32_t flags, float radius, float range,
                     float speed = 0.0f)
      : dir(tag), home(std::filesystem::current_path()) {
    if (dir.Path().empty()) std::abort();
    std::filesystem::current_path(dir.Path());
    VNWRITE_UNITATTR row;
    row.type = type;
    row.flags = flags;
    row.floats[VN_ATTR_RADIUS - 11] = radius;
    row.floats[VN_ATTR_RANGE - 11] = range;
    row.floats[VN_ATTR_SPEED - 11] = speed;
    if (!vnWRITE_UnitAttrs(dir.Path(), {row})) std::abort();
  }
  ~vnBENCH_ATTRFOLDER() { std::filesystem::current_path(home); }
};

// Formation programs, animation records and odd records beside the manager's own pools.
constexpr uint32_t vnBENCH_MISSION_SLACK = 1u << 20;

// The unit manager's pools for a mission of the usual size.
constexpr VNUNITMAN_CREATE vnBENCH_MISSION_POOLS{VNUNITMAN_MISSION_UNITS, VNUNITMAN_MISSION_DATABLOCKS,
                                                VNUNITMAN_MISSION_LINKNODES,
                                                VNUNITMAN_MISSION_PLAYERS, nullptr};

// Block memory as the game takes it (platform/pages.h): fresh zeroed pages, large ones where the
// system gives them, so that a benchmark's world lies in memory as the game's does.
class vnBENCH_PAGES {
 public:
  vnBENCH_PAGES() = default;
  vnBENCH_PAGES(const vnBENCH_PAGES&) = delete;
  vnBENCH_PAGES& operator=(const vnBENCH_PAGES&) = delete;
  ~vnBENCH_PAGES() { PLAT_FreePages(data_, size_); }

  // Fresh memory of that many bytes in place of any before; aborts when there is none.
  void assign(size_t bytes) {
    PLAT_FreePages(data_, size_);
    data_ = static_cast<uint8_t*>(PLAT_AllocPages(bytes));
    size_ = bytes;
    if (!data_) std::abort();
  }
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A mission block in `memory` for a manager of those pools with a grid over a square terrain of
// that side, and `extra` bytes more (a path network's); null when it cannot be formatted.
inline SGE_MEMBLOCK* vnBENCH_MissionBlock(vnBENCH_PAGES* memory, float terrainSide,
                                          const VNUNITMAN_CREATE& pools = vnBENCH_MISSION_POOLS,
                                          uint32_t extra = 0) {
  const auto cells = static_cast<uint32_t>(terrainSide / VNUNITMAN_GRID_CELL + 2);
  const uint32_t bytes = vnUNITMAN_BlockBytes(&pools) + cells * cells * sizeof(SGE_DLLNODE) +
                         vnBENCH_MISSION_SLACK + extra + SGE_MEMBLOCK_OVERHEAD;
  memory->assign(bytes);
  return SGE_FormatMemBlock(memory->data(), bytes, "BenchMission");
}

// The unit manager of those pools in the block, over the scene's terrain, running; null when it
// or its grid could not be made.
inline SGE_TASK* vnBENCH_StartUnitManager(SGE_MEMBLOCK* block, SPW_SCENE* scene,
                                          const VNUNITMAN_CREATE& pools = vnBENCH_MISSION_POOLS) {
  const VNMISSION_WORLD world{nullptr, scene, nullptr};
  vnMISSCONT_SetWorld(&world);
  VNUNITMAN_CREATE create = pools;
  create.pBlock = block;
  vnUNITMAN_RegisterGoalBuilders();  // as the root task's registration keeps them
  SGE_TASK* manager = SGE_CreateTask(VNTT_UNITMAN, nullptr, nullptr, SGE_PtrParam(&create), 0);
  if (!manager || !SGE_TaskData<VNUNITMAN>(manager)->pGrid) return nullptr;
  vnUNITMAN_SetFlagBit0(1);
  return manager;
}

// A unit of the type for the player at the point, or null.
inline VNUNIT* vnBENCH_CreateUnit(int32_t type, uint32_t player, const SPW_VECTOR& pos) {
  VNUNIT_CREATE c{};
  c.nType = type;
  c.dwPlayer = player;
  c.vPos = pos;
  c.nBinding = 1;
  return vnUNITMAN_CreateUnit(&c, nullptr);
}

// n units of the type on a square map of that side at random points 10 m inside its edges, in
// the manager's grid, the human player's and the computer's in turn, the human's first; aborts
// when one cannot be made. The human player's units, in order.
inline std::vector<VNUNIT*> vnBENCH_TwoSides(SGE_TASK* manager, int32_t type, int32_t n, float side) {
  const auto coord = [side] {
    return static_cast<float>(PLAT_Rand()) * (side - 20.0f) / PLAT_RAND_MAX + 10.0f;
  };
  std::vector<VNUNIT*> human;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t player =
        (i & 1) ? vnUNITMAN_GetComputerPlayerId() : vnUNITMAN_GetHumanPlayer()->dwId;
    const SPW_VECTOR pos{coord(), coord(), 0.0f};
    VNUNIT* u = vnBENCH_CreateUnit(type, player, pos);
    if (!u) std::abort();
    vnUNITMAN_SetUnitPosition(manager, u, &pos);
    if (!(i & 1)) human.push_back(u);
  }
  return human;
}

// Where the walkers go: `step` metres along x each frame, turning back at x = lo and x = hi.
// Set before the walkers are made; a step of 0 leaves them standing.
struct vnBENCH_WALKLANE {
  float step = 0.05f;
  float lo = 0.0f;
  float hi = 0.0f;
};
inline vnBENCH_WALKLANE g_vnBenchWalkLane;

// What a class sets on each unit it is made the controller of: the unit record's own values
// (flags, radius, sighting masks, attribute words such as a warrior's 15 m sight range, label,
// hit point scale). Both sides of a walker benchmark must sight, bucket and hit alike.
struct vnBENCH_UNITSETTINGS {
  uint32_t dwFlags;
  float fRadius;
  uint32_t dwIncludeMask, dwExcludeMask;
  uint32_t adwAttr[VN_ATTR_VALUES];
  char szLabel[VNUNIT_LABEL_SIZE];
  float fHitPointScale;
  int32_t nState;
};

inline vnBENCH_UNITSETTINGS vnBENCH_ReadSettings(const VNUNIT* u) {
  vnBENCH_UNITSETTINGS s{u->dwFlags, u->fRadius, u->dwIncludeMask, u->dwExcludeMask, {}, {},
                         u->fHitPointScale, u->nState};
  std::memcpy(s.adwAttr, u->adwAttr, sizeof s.adwAttr);
  std::memcpy(s.szLabel, u->szLabel, sizeof s.szLabel);
  return s;
}

inline void vnBENCH_ApplySettings(VNUNIT* u, const vnBENCH_UNITSETTINGS& s) {
  u->dwFlags = s.dwFlags;
  u->fRadius = s.fRadius;
  u->dwIncludeMask = s.dwIncludeMask;
  u->dwExcludeMask = s.dwExcludeMask;
  std::memcpy(u->adwAttr, s.adwAttr, sizeof s.adwAttr);
  std::memcpy(u->szLabel, s.szLabel, sizeof s.szLabel);
  u->fHitPointScale = s.fHitPointScale;
  u->nState = s.nState;
}

// The settings each unit type's class gave the first unit of the type it made, learnt by
// vnBENCH_LearnSettings; a walker standing in for the class gives its units the same.
inline std::map<int32_t, vnBENCH_UNITSETTINGS> g_vnBenchClassSettings;
inline bool g_vnBenchWalkerMade = false;  // set by a walker's creation

// Call with each unit a benchmark made: under its class, the type's settings are learnt once.
inline void vnBENCH_LearnSettings(const VNUNIT* u) {
  if (!g_vnBenchWalkerMade && u->pController) g_vnBenchClassSettings.try_emplace(u->nType, vnBENCH_ReadSettings(u));
  g_vnBenchWalkerMade = false;
}

// A plain controller: it walks its unit along its lane and answers the new position.
struct vnBENCH_WALKER {
  VNUNIT* pUnit;
  SPW_VECTOR vPos;
  float fStep;
};

inline const SPW_VECTOR* vnBENCH_WalkerStep(vnBENCH_WALKER* w) {
  w->vPos.x += w->fStep;
  if (w->vPos.x < g_vnBenchWalkLane.lo || w->vPos.x > g_vnBenchWalkLane.hi) w->fStep = -w->fStep;
  return &w->vPos;
}

inline SGE_RESULT vnBENCH_Walker(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2) {
  auto* w = SGE_TaskData<vnBENCH_WALKER>(task);
  if (msg == SGM_TASK_CREATE) {
    VNUNIT* unit = SGE_ParamPtr<VNUNIT>(p1);
    *w = {unit, unit->vPos, g_vnBenchWalkLane.step};
    const auto learnt = g_vnBenchClassSettings.find(unit->nType);
    if (learnt != g_vnBenchClassSettings.end()) vnBENCH_ApplySettings(unit, learnt->second);
    g_vnBenchWalkerMade = true;
    return 1;
  }
  if (msg == SGM_UNIT_FRAME_POSITION) return SGE_PtrResult(vnBENCH_WalkerStep(w));
  // SGM_UNIT_UPDATE and every other unit message: nothing to do.
  if (msg >= SGM_KERNEL_BAND_END) return 0;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Registers the walkers as the controllers of a unit class, their instances of the class's size
// when that is larger; 1 on success. `handler` stands for the walkers' where a benchmark wraps or
// extends them.
inline int32_t vnBENCH_RegisterWalkers(int32_t classId, int32_t instanceBytes = 0,
                                       SGE_TASKHANDLER handler = vnBENCH_Walker) {
  const int32_t bytes = std::max<int32_t>(instanceBytes, sizeof(vnBENCH_WALKER));
  return SGE_RegisterTaskType(classId, handler, SGE_TTF_ZERO_DATA, bytes, "");
}

// n frames: the frame timers tick and the posted messages are delivered.
inline void vnBENCH_RunFrames(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    SGE_UpdateFrameTimers();
    SGE_DispatchMessages();
  }
}

// A millisecond clock that only the benchmark moves (PLAT_SetClockOverride), so that frames have
// the length the benchmark gives them whatever the machine's speed.
inline uint32_t g_vnBenchClockMs = 0;
inline uint32_t vnBENCH_FixedClock() { return g_vnBenchClockMs; }

// One frame of that length: the clock steps, the timing reads it, the timers tick.
inline void vnBENCH_ClockFrame(uint32_t ms) {
  g_vnBenchClockMs += ms;
  SGE_UpdateFrameTiming();
  vnBENCH_RunFrames(1);
}
