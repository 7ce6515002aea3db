// C1M1C's frame: 21 troopers and 40 bugs walk while the capture exercise's script runs its tag
// check over them every frame, each trooper against each bug. The goal: the whole frame with the
// script against the same frame with it suspended. Before timing, the script's output is checked:
// with it, a bug put beside a trooper tags him in the frame; suspended, nobody is tagged.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/scriptframe.h"
#include "bench/unitworld.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "missions/scripts/c1m1c.h"
#include "missions/scripts/frame.h"
#include "platform/clock.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kTroopers = 21;
constexpr int32_t kBugs = 40;
constexpr int32_t kFrames = 50;
constexpr uint32_t kFrameMs = 20;
constexpr int32_t kPatches = 8;
constexpr float kCellSize = 10.0f;
constexpr float kMapSide = kPatches * 4 * kCellSize;
constexpr float kSight = 30.0f;
constexpr float kStep = 0.05f;
constexpr int32_t kTrooper = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WORKER;
constexpr uint32_t kFlags =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION | VNUNIT_F_SOLDIER;
constexpr int32_t kControllerType = 496;
constexpr double kTarget = 1.05;  // script running over script suspended
constexpr int32_t kReps = 41;
// The troopers walk their lane in the south, the bugs theirs in the north: nobody is tagged
// while the frames are timed, and the check walks every pair each frame.
constexpr float kTrooperLane = 20.0f, kBugLane = 200.0f;

SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

struct World {
  std::vector<uint8_t> memory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* script = nullptr;
  VNC1M1C_STATE* state = nullptr;
  std::vector<VNUNIT*> troopers, bugs;

  World() {
    vnBENCH_Silence();
    const vnBENCH_ATTRFOLDER units("capture", kTrooper, kFlags, 0.5f, kSight);
    g_vnBenchWalkLane = {kStep, 10.0f, kMapSide - 10.0f};
    PLAT_SetClockOverride(vnBENCH_FixedClock);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        !vnBENCH_RegisterWalkers(VNTT_TERRAN_INFANTRY) || !vnBENCH_RegisterWalkers(VNTT_BUG_WORKER))
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, kMapSide);
    if (!block || !(manager = vnBENCH_StartUnitManager(block, scene))) std::abort();
    for (int32_t i = 0; i < kTroopers; ++i)
      troopers.push_back(Make(kTrooper, vnUNITMAN_GetHumanPlayer()->dwId, 10.0f + 12.0f * i, kTrooperLane));
    for (int32_t i = 0; i < kBugs; ++i)
      bugs.push_back(Make(kBug, vnUNITMAN_GetComputerPlayerId(), 10.0f + 6.0f * i, kBugLane));
    if (SGE_RegisterTaskType(kControllerType, Controller, 0, 0, "") == 0 ||
        vnMISSION_RegisterScripts() != 1)
      std::abort();
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{controller, scene, nullptr};
    vnMISSCONT_SetWorld(&record);
    script = SGE_CreateTask(VNTT_C1M1C, controller, nullptr, 0, 0);
    if (!script) std::abort();
    vnMISSCONT_SetMissionTask(script);
    state = static_cast<VNC1M1C_STATE*>(vnMISSION_HeadOf(script));
    // In play, introduced, a bug picked up: the tag check is the frame's work.
    state->nPhase = VN_C1M1C_PLAY;
    state->dwSteps = SGF_C1M1C_INTRO | SGF_C1M1C_PICKED_UP;
    for (int32_t i = 0; i < 3; ++i) Frames(1);  // the frame time settles at 20 ms
    Check();
  }

  VNUNIT* Make(int32_t type, uint32_t player, float x, float y) {
    const SPW_VECTOR pos{x, y, 0.0f};
    VNUNIT* u = vnBENCH_CreateUnit(type, player, pos);
    if (!u) std::abort();
    vnUNITMAN_SetUnitPosition(manager, u, &pos);
    return u;
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) vnBENCH_ClockFrame(kFrameMs);
  }

  // A bug beside the tenth trooper: suspended, the script tags nobody; running, it tags him in
  // the frame. The retry clears the tag; the bug goes back to its lane.
  void Check() {
    VNUNIT* trooper = troopers[10];
    VNUNIT* bug = bugs[0];
    const SPW_VECTOR lane = bug->vPos;
    const SPW_VECTOR beside{trooper->vPos.x + 1.0f, trooper->vPos.y, trooper->vPos.z};
    vnUNITMAN_SetUnitPosition(manager, bug, &beside);
    SGE_SuspendTask(script);
    Frames(1);
    SGE_ResumeTask(script);
    const int32_t suspended = vnC1M1C_GetButtonState(trooper->dwId);
    Frames(1);
    const int32_t running = vnC1M1C_GetButtonState(trooper->dwId);
    if (suspended != VNC1M1C_BUTTON_PLAIN || running != VNC1M1C_BUTTON_TAGGED) {
      std::fprintf(stderr, "capture_bench: the trooper beside a bug reads %d suspended, %d running\n",
                   suspended, running);
      std::abort();
    }
    vnUNITMAN_SetUnitPosition(manager, bug, &lane);
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_RESURRECT, 0, 0);
    Frames(2);
    if (state->nTags != 0 || vnC1M1C_GetButtonState(trooper->dwId) != VNC1M1C_BUTTON_PLAIN) {
      std::fprintf(stderr, "capture_bench: %d tags while the lanes are apart\n", state->nTags);
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

[[maybe_unused]] const bool kCases =
    vnBENCH_ScriptFrameCases(TheWorld, "BM_CaptureFrame",
                             "BM_SuspendedScriptFrame", kTroopers + kBugs);

void PrintGoals() {
  World& w = TheWorld();
  const vnBENCH_FRAMEPAIR t = vnBENCH_ScriptFrames(w.script, kFrames, kReps, [&w] { w.Frames(1); });
  vnBENCH_PrintTimes("50 capture frames of 21 troopers and 40 bugs", t.a);
  vnBENCH_PrintTimes("the same frames, the script suspended", t.b);
  vnBENCH_GoalAtMost("c1m1c_capture_frame_vs_suspended_script",
                     t.b.min > 0 ? t.a.min / t.b.min : 0, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
