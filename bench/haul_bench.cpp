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
#include "bench/scriptframe.h"
#include "bench/scriptworld.h"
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
constexpr float kSight = 30.0f;
constexpr float kStep = 0.05f;
// The walkers are spit bugs to the script's scan: those in its two circles count.
constexpr int32_t kType = VN_UNIT_TYPE_BUG_SPITBUG;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
// A step of the script alone over a frame with it suspended: 0.0048 to 0.0057 since the frame
// beneath it got faster (0.0026 to 0.0042 before), 0.0096 to 0.0097 with each piece of its steps
// made to take as long again (VN_BENCH_TWICE=1). The line sits between.
constexpr double kTarget = 0.0075;
// As the eruption's: each frame of the second timed alone, its least disturbed run counting.
constexpr int32_t kReps = 41;
// The squad near the exit, where the haul fades them.
constexpr float kSquadY = 1250.0f;

struct World : vnBENCH_SCRIPTWORLD {
  VNC1M7_STATE* state = nullptr;

  World() {
    Build({"haul", kType, kClass, kFlags, kSight, kUnits, kPatches, kCellSize, kStep});
    frameMs = kFrameMs;
    // Vollo and his squad, by name, near the exit.
    const char* names[] = {"Vollo", "Troop1", "Troop2", "Troop3", "Troop4", "Troop5"};
    for (int32_t i = 0; i < 6; ++i) {
      const SPW_VECTOR pos{886.0f + 2.0f * static_cast<float>(i), kSquadY, 0.0f};
      VNUNIT* u = vnBENCH_CreateUnit(kType, vnUNITMAN_GetHumanPlayer()->dwId, pos);
      Place(u, pos);
      vnUNIT_SetLabel(u, names[i]);
    }
    StartScript(VNTT_C1M7);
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
    Suspended(kSecond);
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

[[maybe_unused]] const bool kCases =
    vnBENCH_ScriptFrameCases(TheWorld, "BM_HaulFrame", "BM_SuspendedHaulFrame", kUnits);

void PrintGoals() {
  vnBENCH_ScriptFrameGoal(TheWorld(), kFrames, kReps, "50 haul frames of 1,000 units",
                          "the same frames, the script suspended",
                          "c1m7_haul_frame_vs_suspended_script", kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
