// C1M1C's frame: 21 troopers and 40 bugs walk while the capture exercise's script runs its tag
// check over them every frame, each trooper against each bug. Two goals: the whole frame with the
// script against the same frame with it suspended, and the script's own steps, its row's frame
// alone, against a plain replay of the same check: the script is too small a share of the frame
// for the first to see it grow. Before timing, the script's output is checked: with it, a bug put
// beside a trooper tags him in the frame, and the replay finds the same trooper touched;
// suspended, nobody is tagged; the lanes apart, neither finds anyone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/scriptframe.h"
#include "bench/unitworld.h"
#include "engine/kernel/frametime.h"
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
// A step of the script alone over a frame with it suspended. The check walks 61 units where the
// frame moves 61, a walk no shorter than the plain replay's below (the steps' goal reads 0.93 to
// 1.02). It reads 0.015 to 0.017 in five runs at loads of 1 to 4 (0.024 to 0.031 before the
// frame beneath it changed), 0.032 with each piece of its steps made to take as long again
// (VN_BENCH_TWICE=1); the line sits between.
constexpr double kTarget = 0.024;
constexpr int32_t kReps = 41;
// The script's steps alone: 1,000 s of frames a run (10 s, 40 us, read 1.1 to 1.9 from one busy
// run to the next, and doubled only 2.0 to 2.2), each run alternated with the replay's. They read
// 0.99 on busy runs, doubled 1.95 to 2.05, and 1.01 to 1.03 quiet, twice the frames
// (VN_BENCH_TWICE=1) 1.99 to 2.01: the line sits between.
constexpr int32_t kStepFrames = 50000;
constexpr int32_t kStepReps = 21;
constexpr double kStepsTarget = 1.4;
// The troopers walk their lane in the south, the bugs theirs in the north: nobody is tagged
// while the frames are timed, and the check walks every pair each frame.
constexpr float kTrooperLane = 20.0f, kBugLane = 200.0f;

SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

struct World {
  vnBENCH_PAGES memory;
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

// The script's steps for n frames: its row's frame alone, the world standing, as the replay's
// steps are called.
void ScriptSteps(World& w, int32_t n) {
  const VNMISSION_ROW* row = vnMISSION_RowOf(VNTT_C1M1C);
  VNMISSION_HEAD* head = vnMISSION_HeadOf(w.script);
  for (int32_t i = 0; i < n; ++i) row->frame(head);
}

bool IsTrooper(const VNUNIT* u) {
  return u->nType >= VN_UNIT_TYPE_SUIT_COMMAND_0 && u->nType <= VN_UNIT_TYPE_TERRAN_CHILD;
}
bool IsBug(const VNUNIT* u) {
  return u->nType >= VN_UNIT_TYPE_BUG_CORTEX && u->nType <= VN_UNIT_TYPE_BUG_PSYCHO_WORKER;
}

// The same check replayed plainly: the step timer counted, the box
// about the troopers (the human player's units up to the first that is none), the bugs within a
// touch of it, and the first trooper one of them touches.
struct Replay {
  VNPLAYER* human;
  VNPLAYER* computer;
  float stepTime = 0.0f;
  const VNUNIT* touched = nullptr;

  void Step() {
    stepTime += SGE_GetFrameDelta();
    touched = nullptr;
    constexpr float r = VNC1M1C_TOUCH;
    SPW_VECTOR lo{}, hi{};
    bool any = false;
    for (const VNUNIT* t : SGE_ListRecords<VNUNIT>(&human->units)) {
      if (!IsTrooper(t)) break;
      const SPW_VECTOR& p = t->vPos;
      lo = any ? SPW_VECTOR{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
      hi = any ? SPW_VECTOR{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
      any = true;
    }
    const VNUNIT* near[kBugs];
    int32_t n = 0;
    for (const VNUNIT* b : SGE_ListRecords<VNUNIT>(&computer->units)) {
      const SPW_VECTOR& p = b->vPos;
      if (any && n < kBugs && IsBug(b) && p.x >= lo.x - r && p.x <= hi.x + r && p.y >= lo.y - r &&
          p.y <= hi.y + r && p.z >= lo.z - r && p.z <= hi.z + r)
        near[n++] = b;
    }
    for (const VNUNIT* t : SGE_ListRecords<VNUNIT>(&human->units)) {
      if (!n || !IsTrooper(t)) return;
      for (int32_t i = 0; i < n; ++i) {
        const float dx = near[i]->vPos.x - t->vPos.x, dy = near[i]->vPos.y - t->vPos.y,
                    dz = near[i]->vPos.z - t->vPos.z;
        if (dx * dx + dy * dy + dz * dz < r * r && !vnUNIT_IsDeadUnit(near[i])) {
          touched = t;
          return;
        }
      }
    }
  }
  void Steps(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) Step();
  }
};

// A bug beside the tenth trooper: the replay finds touched the trooper the script tags first (the
// walkers may have brought another beside him). The bug back in its lane and the retry made,
// neither finds anyone, as while the steps are timed.
Replay CheckedReplay(World& w) {
  Replay replay{vnUNITMAN_GetHumanPlayer(), w.state->pComputer};
  if (!replay.human || !replay.computer) {
    std::fprintf(stderr, "capture_bench: the script found no %s player\n", replay.human ? "computer" : "human");
    std::abort();
  }
  VNUNIT* trooper = w.troopers[10];
  VNUNIT* bug = w.bugs[0];
  const SPW_VECTOR lane = bug->vPos;
  const SPW_VECTOR beside{trooper->vPos.x + 1.0f, trooper->vPos.y, trooper->vPos.z};
  vnUNITMAN_SetUnitPosition(w.manager, bug, &beside);
  replay.Steps(1);
  ScriptSteps(w, 1);
  const uint32_t found = replay.touched ? replay.touched->dwId : 0;
  const uint32_t tagged = w.state->nTags > 0 ? w.state->aTags[0].dwUnitId : 0;
  vnUNITMAN_SetUnitPosition(w.manager, bug, &lane);
  SGE_Send(w.script, SGM_VN_MISSCONT_EVENT_RESURRECT, 0, 0);
  w.Frames(2);
  replay.Steps(1);
  ScriptSteps(w, 1);
  if (!found || found != tagged || replay.touched || w.state->nTags != 0) {
    std::fprintf(stderr, "capture_bench: beside a bug the replay found unit %u, the script tagged %u; "
                 "apart, %s and %d tags\n", found, tagged, replay.touched ? "found" : "none",
                 w.state->nTags);
    std::abort();
  }
  return replay;
}

void PrintGoals() {
  World& w = TheWorld();
  vnBENCH_ScriptShareGoal(w.script, kFrames, kReps, [&w] { w.Frames(1); }, "50 capture frames of 21 troopers and 40 bugs",
                          "the same frames, the script suspended", "c1m1c_capture_frame_vs_suspended_script", kTarget);

  Replay replay = CheckedReplay(w);
  // The script's record put back after each run, untimed: every run steps from the same moment.
  const VNC1M1C_STATE record = *w.state;
  const double steps = vnBENCH_CompareTimed(
      "the script's steps, 1,000 s of frames",
      [&w, &record] {
        const double seconds =
            vnBENCH_Seconds([&w] { ScriptSteps(w, vnBENCH_Doubled(kStepFrames)); });
        *w.state = record;
        return seconds;
      },
      "the same check, plain replay", [&replay] { return vnBENCH_Seconds([&replay] { replay.Steps(kStepFrames); }); },
      kStepReps);
  vnBENCH_GoalAtMost("c1m1c_capture_steps_vs_plain_replay", steps, kStepsTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
