// C3M4's battle frame: 1,000 units walk while ten consorts fight on the arena's four battle
// nodes and Tovar's three passengers hold their posts, the mission script counting its post,
// battle and range timers every frame, moving the fighters about the nodes every ten seconds,
// judging their range every two and rotating the posts. The goal: the whole frame with the script
// against the same frame with it suspended, in the same run. Before timing, the script's work is
// checked: with it, the battle runs with its first round's three and its timers advance;
// suspended, its state stands still. The nodes are the ones the script would find in its network,
// given to it as its node lists: the benchmark's ground has no network.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/goal.h"
#include "bench/scriptframe.h"
#include "bench/scriptworld.h"
#include "engine/kernel/tasktypes.h"
#include "missions/scripts/c3m4.h"
#include "world/bstar/bstar.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kConsorts = 10;
constexpr int32_t kFrames = 50;
constexpr uint32_t kFrameMs = 20;
constexpr int32_t kPatches = 32;  // of 4 cells of 10 m
constexpr float kCellSize = 10.0f;
constexpr float kSight = 30.0f;
constexpr float kStep = 0.05f;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
// A step of the script alone over a frame with it suspended: 1.3 to 1.5e-4 in nine runs at loads of
// 1 to 4, 0.9 to 1.4e-4 in earlier ones under loads up to 35; 2.9 to 3.0e-4 with each piece of its
// steps made to take as long again (VN_BENCH_TWICE=1). The line sits between.
constexpr double kTarget = 0.00021;
constexpr int32_t kReps = 41;
constexpr int32_t kBattleNodes = 4;

struct World : vnBENCH_SCRIPTWORLD {
  VNC3M4_STATE* state = nullptr;
  BSTAR_Node battle[kBattleNodes] = {};
  BSTAR_Node posts[3] = {};  // patrol, repair, bounce

  World() {
    Build({"arena", kType, kClass, kFlags, kSight, kUnits, kPatches, kCellSize, kStep});
    frameMs = kFrameMs;
    // The consorts stand about the arena; they answer the battle's words as walkers do.
    if (!vnBENCH_RegisterWalkers(VNTT_BUG_CONSORT)) std::abort();
    for (int32_t i = 0; i < kConsorts; ++i) {
      const SPW_VECTOR pos{VNC3M4_ARENA_CENTRE.x + 3.0f * static_cast<float>(i),
                           VNC3M4_ARENA_CENTRE.y, 0.0f};
      Place(vnBENCH_CreateUnit(VN_UNIT_TYPE_BUG_CONSORT, vnUNITMAN_GetComputerPlayerId(), pos),
            pos);
    }
    vnMISSCONT_SetPlayState(1);  // in play: the battle's timers run
    StartScript(VNTT_C3M4);
    state = SGE_TaskData<VNC3M4_STATE>(script);
    if (state->nConsorts != kConsorts) {
      std::fprintf(stderr, "arena_bench: the script counted %d consorts\n", state->nConsorts);
      std::abort();
    }
    for (int32_t i = 0; i < kBattleNodes; ++i) {
      battle[i].vCentre = {VNC3M4_ARENA_CENTRE.x + 10.0f * static_cast<float>(i),
                           VNC3M4_ARENA_CENTRE.y + 10.0f, 0.0f};
      state->apNodes[VNC3M4_BATTLE][i] = &battle[i];
    }
    state->anNodes[VNC3M4_BATTLE] = kBattleNodes;
    // Three of the walkers hold the patrol, repair and bounce posts.
    const int32_t kinds[3] = {VNC3M4_PATROL, VNC3M4_REPAIR, VNC3M4_BOUNCE};
    for (int32_t k = 0; k < 3; ++k) {
      posts[k].vCentre = {100.0f + 10.0f * static_cast<float>(k), 100.0f, 0.0f};
      state->apNodes[kinds[k]][0] = &posts[k];
      state->anNodes[kinds[k]] = 1;
      state->adwHeld[kinds[k]][0] = static_cast<uint32_t>(k + 1);
    }
    // In the battle: Tovar entered the arena.
    state->nPhase = VN_C3M4_ARENA;
    state->dwSteps |= SGF_C3M4_DROPSHIP_CLEAR | SGF_C3M4_SS1_DIALOGUE | SGF_C3M4_SS2_DIALOGUE |
                      SGF_C3M4_TOVAR_DROPSHIP | SGF_C3M4_TOVAR_DISEMBARKED |
                      SGF_C3M4_DISEMBARK_ORDERS | SGF_C3M4_SS5_DIALOGUE | SGF_C3M4_SS3_DIALOGUE;
    vnC3M4_StartBattle(state);
    for (int32_t i = 0; i < 3; ++i) Frames(1);  // the frame time settles at 20 ms
    Check();
  }

  // Three seconds of frames: with the script the battle runs with three fighters and its range
  // timer has come round; suspended, the script's record stands as it was.
  void Check() {
    constexpr int32_t kSecond = 1000 / static_cast<int32_t>(kFrameMs);
    const float battle = state->fBattleTime;
    Frames(3 * kSecond);
    if (state->nFighting != 3 || !(state->dwSteps & SGF_C3M4_BATTLE_RUNNING) ||
        state->fBattleTime <= battle || state->fRangeTime >= 2.0f) {
      std::fprintf(stderr, "arena_bench: %d fighting, battle %.2f to %.2f, range %.2f\n",
                   state->nFighting, battle, state->fBattleTime, state->fRangeTime);
      std::abort();
    }
    const VNC3M4_STATE before = *state;
    Suspended(kSecond);
    if (before.fBattleTime != state->fBattleTime || before.fPatrolTime != state->fPatrolTime ||
        before.dwSteps != state->dwSteps) {
      std::fprintf(stderr, "arena_bench: the suspended script still ran\n");
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

[[maybe_unused]] const bool kCases =
    vnBENCH_ScriptFrameCases(TheWorld, "BM_ArenaFrame", "BM_SuspendedArenaFrame", kUnits);

void PrintGoals() {
  vnBENCH_ScriptFrameGoal(TheWorld(), kFrames, kReps, "50 battle frames of 1,000 units",
                          "the same frames, the script suspended",
                          "c3m4_battle_frame_vs_suspended_script", kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
