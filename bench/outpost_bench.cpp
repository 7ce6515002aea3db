// C2M1's destruction frame: 1,000 units walk while the outpost goes up, the mission script
// counting its countdown down through the waves of explosions, fires and blasts, the fire columns
// rising, and its shockwaves spreading every frame. The goal: the whole frame with the script
// against the same frame with it suspended, in the same run. Before timing, the script's work is
// checked: with it, the countdown falls, every step of the destruction goes off once and the
// shockwaves are under way; suspended, its state stands still.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/goal.h"
#include "bench/scriptframe.h"
#include "bench/scriptworld.h"
#include "effects/services/shockwave.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "missions/scripts/c2m1.h"
#include "missions/scripts/frame.h"
#include "world/mission/context.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kFrames = 50;
constexpr uint32_t kFrameMs = 20;
constexpr int32_t kPatches = 32;  // of 4 cells of 10 m: the outpost's whole ground
constexpr float kCellSize = 10.0f;
constexpr float kSight = 30.0f;
constexpr float kStep = 0.05f;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
// A step of the script alone over a frame with it suspended: 7 to 8e-4 in five runs at loads of 1
// to 4 (up to 1.0e-3 on earlier frames), 1.5e-3 with each piece of its steps made to take as long
// again (VN_BENCH_TWICE=1). The line sits between.
constexpr double kTarget = 0.0012;
// As the eruption's: each frame of the second timed alone, its least disturbed run counting.
constexpr int32_t kReps = 41;

struct World : vnBENCH_SCRIPTWORLD {
  VNC2M1_STATE* state = nullptr;
  VNPLATOON platoon{};
  VNPLATOON_UNIT soldier{};

  World() {
    Build({"outpost", kType, kClass, kFlags, kSight, kUnits, kPatches, kCellSize, kStep});
    frameMs = kFrameMs;
    StartScript(VNTT_C2M1);
    state = SGE_TaskData<VNC2M1_STATE>(script);
    // A soldier of the platoon still on the field, far from the blasts: the destruction runs
    // until nobody is.
    const SPW_VECTOR far{1200.0f, 100.0f, 0.0f};
    VNUNIT* u = vnBENCH_CreateUnit(kType, vnUNITMAN_GetHumanPlayer()->dwId, far);
    Place(u, far);
    u->dwFlags |= VNUNIT_F_SELECTABLE;
    soldier.nRosterId = static_cast<int32_t>(u->dwId);
    platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &soldier;
    vnMISSION_Context().pPlatoon = &platoon;
    // In the evacuation, its timer run out: the destruction under way.
    state->nPhase = VN_C2M1_EVACUATION;
    state->bDestruction = 1;
    state->fCountdown = VNC2M1_DESTRUCTION_SECONDS;
    for (int32_t i = 0; i < 3; ++i) Frames(1);  // the frame time settles at 20 ms
    Check();
  }

  // Nine seconds of frames: with the script every step goes off, in the outpost's phase; then a
  // second suspended leaves the script's record as it was.
  void Check() {
    constexpr int32_t kSecond = 1000 / static_cast<int32_t>(kFrameMs);
    const float countdown = state->fCountdown;
    Frames(9 * kSecond);
    if (state->dwDestroyed != 0x3fu || state->fCountdown >= countdown ||
        state->nPhase != VN_C2M1_EVACUATION || !state->pShockwaves) {
      std::fprintf(stderr, "outpost_bench: destruction steps 0x%x, countdown %.2f to %.2f, phase %d\n",
                   state->dwDestroyed, countdown, state->fCountdown, state->nPhase);
      std::abort();
    }
    const VNC2M1_STATE before = *state;
    Suspended(kSecond);
    if (before.fCountdown != state->fCountdown || before.fClock != state->fClock ||
        before.dwSteps != state->dwSteps) {
      std::fprintf(stderr, "outpost_bench: the suspended script still ran\n");
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

[[maybe_unused]] const bool kCases =
    vnBENCH_ScriptFrameCases(TheWorld, "BM_OutpostDestructionFrame",
                             "BM_SuspendedOutpostFrame", kUnits);

void PrintGoals() {
  vnBENCH_ScriptFrameGoal(TheWorld(), kFrames, kReps, "50 destruction frames of 1,000 units",
                          "the same frames, the script suspended",
                          "c2m1_destruction_frame_vs_suspended_script", kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
