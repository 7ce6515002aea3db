// C1M7's haul frame: 1,000 units walk while Vollo's squad hauls the Cortex towards the exit, the
// mission script scanning for the spit bugs about the squad, flickering its four flares and
// fading the haulers near the exit every frame. The goal: the whole frame with the script against
// the same frame with it suspended, in the same run. Before timing, the script's work is checked:
// with it, the spit bugs are counted, the haul timer runs and the haulers' rope alphas follow
// their places; suspended, its state stands still.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/goal.h"
#include "bench/unitworld.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "missions/scripts/c1m7.h"
#include "missions/scripts/frame.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kFrames = 50;
constexpr uint32_t kFrameMs = 20;
constexpr int32_t kPatches = 32;  // of 4 cells of 10 m: the haul's whole ground
constexpr float kCellSize = 10.0f;
constexpr float kMapSide = kPatches * 4 * kCellSize;
constexpr float kSight = 30.0f;
constexpr float kStep = 0.05f;
// The walkers are spit bugs to the script's scan: those in its two circles count.
constexpr int32_t kType = VN_UNIT_TYPE_BUG_SPITBUG;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
constexpr int32_t kControllerType = 496;
constexpr double kTarget = 1.05;  // script running over script suspended
// As the eruption's: each frame of the second timed alone, its least disturbed run counting.
constexpr int32_t kReps = 41;
// The squad near the exit, where the haul fades them.
constexpr float kSquadY = 1250.0f;

SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

float RandomCoord() {
  return static_cast<float>(PLAT_Rand()) * (kMapSide - 20.0f) / PLAT_RAND_MAX + 10.0f;
}

struct World {
  std::vector<uint8_t> memory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* script = nullptr;
  VNC1M7_STATE* state = nullptr;

  World() {
    vnBENCH_Silence();
    const vnBENCH_ATTRFOLDER units("haul", kType, kFlags, 0.5f, kSight);
    g_vnBenchWalkLane = {kStep, 10.0f, kMapSide - 10.0f};
    PLAT_SetClockOverride(vnBENCH_FixedClock);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        !vnBENCH_RegisterWalkers(kClass))
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, kMapSide);
    if (!block || !(manager = vnBENCH_StartUnitManager(block, scene))) std::abort();
    for (int32_t i = 0; i < kUnits; ++i) {
      const uint32_t player =
          (i & 1) ? vnUNITMAN_GetComputerPlayerId() : vnUNITMAN_GetHumanPlayer()->dwId;
      const SPW_VECTOR pos{RandomCoord(), RandomCoord(), 0.0f};
      VNUNIT* u = vnBENCH_CreateUnit(kType, player, pos);
      if (!u) std::abort();
      vnUNITMAN_SetUnitPosition(manager, u, &pos);
    }
    // Vollo and his squad, by name, near the exit.
    const char* names[] = {"Vollo", "Troop1", "Troop2", "Troop3", "Troop4", "Troop5"};
    for (int32_t i = 0; i < 6; ++i) {
      const SPW_VECTOR pos{886.0f + 2.0f * static_cast<float>(i), kSquadY, 0.0f};
      VNUNIT* u = vnBENCH_CreateUnit(kType, vnUNITMAN_GetHumanPlayer()->dwId, pos);
      if (!u) std::abort();
      vnUNITMAN_SetUnitPosition(manager, u, &pos);
      vnUNIT_SetLabel(u, names[i]);
    }
    if (SGE_RegisterTaskType(kControllerType, Controller, 0, 0, "") == 0 ||
        vnMISSION_RegisterScripts() != 1)
      std::abort();
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{controller, scene, nullptr};
    vnMISSCONT_SetWorld(&record);
    script = SGE_CreateTask(VNTT_C1M7, controller, nullptr, 0, 0);
    if (!script) std::abort();
    vnMISSCONT_SetMissionTask(script);
    state = SGE_TaskData<VNC1M7_STATE>(script);
    // In the haul: the squad called, the spitters sent at it and still about, all four flares
    // burning.
    vnC1M7_CreateFlares(state, 0, VNC1M7_FLARES - 1);
    state->nPhase = VN_C1M7_SQUAD;
    state->dwSteps = SGF_C1M7_SS1 | SGF_C1M7_SS2 | SGF_C1M7_CRASH | SGF_C1M7_SS4 |
                     SGF_C1M7_SS5 | SGF_C1M7_SS6 | SGF_C1M7_SS7 | SGF_C1M7_SS7B | SGF_C1M7_SS8 |
                     SGF_C1M7_HAUL | SGF_C1M7_SHOT_2 | SGF_C1M7_CLEARED | SGF_C1M7_VOLLO_OUT;
    for (int32_t i = 0; i < 3; ++i) Frames(1);  // the frame time settles at 20 ms
    Check();
  }

  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) vnBENCH_ClockFrame(kFrameMs);
  }

  // A second of frames: with the script the scan meets spit bugs, the haul timer runs and the
  // haulers' ropes fade with them; suspended, the script's record stands as it was.
  void Check() {
    constexpr int32_t kSecond = 1000 / static_cast<int32_t>(kFrameMs);
    const float haul = state->fHaulTime;
    Frames(kSecond);
    const float expected = (VNC1M7_HAUL_EXIT_Y - kSquadY) / VNC1M7_HAUL_FADE_SPAN;
    if (state->nSpitters <= 0 || state->fHaulTime <= haul ||
        state->afRopeAlpha[0] > expected + 0.01f || state->afRopeAlpha[0] <= 0.0f ||
        (state->dwSteps & SGF_C1M7_SPITTERS_CLEAR)) {
      std::fprintf(stderr, "haul_bench: the script met %d spit bugs, haul %.2f to %.2f, rope %.2f\n",
                   state->nSpitters, haul, state->fHaulTime, state->afRopeAlpha[0]);
      std::abort();
    }
    const VNC1M7_STATE before = *state;
    SGE_SuspendTask(script);
    Frames(kSecond);
    SGE_ResumeTask(script);
    if (before.fHaulTime != state->fHaulTime || before.fFlickerTime != state->fFlickerTime ||
        before.dwSteps != state->dwSteps) {
      std::fprintf(stderr, "haul_bench: the suspended script still ran\n");
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_HaulFrame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Frames(1);
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_HaulFrame);

void BM_SuspendedHaulFrame(benchmark::State& state) {
  World& w = TheWorld();
  SGE_SuspendTask(w.script);
  for (auto _ : state) w.Frames(1);
  SGE_ResumeTask(w.script);
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_SuspendedHaulFrame);

vnBENCH_TIMES SecondOf(const std::vector<std::vector<double>>& frames) {
  vnBENCH_TIMES total;
  for (const std::vector<double>& t : frames) {
    const vnBENCH_TIMES s = vnBENCH_Summary(t);
    total.min += s.min;
    total.median += s.median;
  }
  return total;
}

// Frame by frame, each with the script and then the next with it suspended: the pair meet the
// same world and the same moment of a busy machine.
void PrintGoals() {
  World& w = TheWorld();
  std::vector<std::vector<double>> running(kFrames), suspended(kFrames);
  for (int32_t i = 0; i <= kReps; ++i) {
    for (int32_t f = 0; f < kFrames; ++f) {
      const double a = vnBENCH_Seconds([&w] { w.Frames(1); });
      SGE_SuspendTask(w.script);
      const double b = vnBENCH_Seconds([&w] { w.Frames(1); });
      SGE_ResumeTask(w.script);
      if (i == 0) continue;  // the first second warms up
      running[f].push_back(a);
      suspended[f].push_back(b);
    }
  }
  const vnBENCH_TIMES a = SecondOf(running), b = SecondOf(suspended);
  vnBENCH_PrintTimes("50 haul frames of 1,000 units", a);
  vnBENCH_PrintTimes("the same frames, the script suspended", b);
  vnBENCH_GoalAtMost("c1m7_haul_frame_vs_suspended_script", b.min > 0 ? a.min / b.min : 0, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
