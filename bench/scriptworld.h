#pragma once
// What the mission scripts' frame benchmarks share: walkers of one type, half of each side, over a
// flat ground, a stand-in mission controller with a script row's task under it as the running
// mission's, frames driven by the clock, and the goal of a frame with the script against the
// same frame with it suspended: each frame of a second timed alone, with the script and then
// suspended, so that the pair meet the same world and the same moment of a busy machine, the
// least disturbed run of each frame counting.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/scriptframe.h"
#include "bench/unitworld.h"
#include "engine/kernel/kernel.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

struct vnBENCH_WALKERS {
  const char* folder;  // of the attribute row
  int32_t type, unitClass;
  uint32_t flags;
  float sight;
  int32_t count;
  int32_t patches;  // of 4 cells
  float cellSize;
  float step;       // a walker's each frame
};

struct vnBENCH_SCRIPTWORLD {
  static constexpr int32_t kControllerType = 496;
  vnBENCH_PAGES memory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* script = nullptr;
  uint32_t frameMs = 20;

  // The kernel, the ground and the walkers at random places; aborts when any fails.
  void Build(const vnBENCH_WALKERS& w) {
    vnBENCH_Silence();
    const vnBENCH_ATTRFOLDER units(w.folder, w.type, w.flags, 0.5f, w.sight);
    const float side = static_cast<float>(w.patches) * 4.0f * w.cellSize;
    g_vnBenchWalkLane = {w.step, 10.0f, side - 10.0f};
    PLAT_SetClockOverride(vnBENCH_FixedClock);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        !vnBENCH_RegisterWalkers(w.unitClass))
      std::abort();
    if (!(scene = vnBENCH_FlatScene(w.patches, w.cellSize))) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, side);
    if (!block || !(manager = vnBENCH_StartUnitManager(block, scene))) std::abort();
    auto coord = [side] {
      return static_cast<float>(PLAT_Rand()) * (side - 20.0f) / PLAT_RAND_MAX + 10.0f;
    };
    for (int32_t i = 0; i < w.count; ++i) {
      const uint32_t player =
          (i & 1) ? vnUNITMAN_GetComputerPlayerId() : vnUNITMAN_GetHumanPlayer()->dwId;
      const SPW_VECTOR pos{coord(), coord(), 0.0f};
      Place(vnBENCH_CreateUnit(w.type, player, pos), pos);
    }
  }
  void Place(VNUNIT* unit, SPW_VECTOR pos) {
    if (!unit) std::abort();
    vnUNITMAN_SetUnitPosition(manager, unit, &pos);
  }
  // The stand-in controller and the script of that row under it; aborts when it is not made.
  void StartScript(int32_t type) {
    if (SGE_RegisterTaskType(kControllerType, Controller, 0, 0, "") == 0 ||
        vnMISSION_RegisterScripts() != 1)
      std::abort();
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{controller, scene, nullptr};
    vnMISSCONT_SetWorld(&record);
    if (!(script = SGE_CreateTask(type, controller, nullptr, 0, 0))) std::abort();
    vnMISSCONT_SetMissionTask(script);
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) vnBENCH_ClockFrame(frameMs);
  }
  void Suspended(int32_t n) {
    SGE_SuspendTask(script);
    Frames(n);
    SGE_ResumeTask(script);
  }

  static SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
    return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }
};

// The script's own part of the world's frames against the frames with it suspended
// (vnBENCH_ScriptShareGoal).
inline void vnBENCH_ScriptFrameGoal(vnBENCH_SCRIPTWORLD& w, int32_t frames, int32_t reps,
                                    const char* running, const char* suspended, const char* goal,
                                    double target) {
  vnBENCH_ScriptShareGoal(w.script, frames, reps, [&w] { w.Frames(1); }, running, suspended, goal,
                          target);
}
