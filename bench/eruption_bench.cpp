// C2M6's eruption frame: 1,000 units walk while the volcano erupts, the mission script counting
// its step and volley timers and sending its explosion volleys every second. Two goals: the whole
// frame with the script against the same frame with it suspended (the script must cost next to
// nothing beside the world it runs in), and the script's own steps, its row's frame alone,
// against a plain replay of the same steps (the timers counted, the volleys it sent sent again):
// the script is too small a share of the whole frame for the first to see it grow. Before timing,
// the script's output is checked: with it, the volleys reach the explosion task on the second;
// suspended, nothing is sent and its state stands still; replayed, the same requests go out on
// the same frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/goal.h"
#include "bench/scriptframe.h"
#include "bench/unitworld.h"
#include "effects/setpieces/scriptfx.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "missions/control/controller/controller.h"
#include "missions/scripts/c2m6.h"
#include "missions/scripts/frame.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "tools/writers/unitattr_writer.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kFrames = 50;
constexpr uint32_t kFrameMs = 20;
constexpr int32_t kPatches = 32;  // of 4 cells of 10 m: the volcano's whole ground
constexpr float kCellSize = 10.0f;
constexpr float kMapSide = kPatches * 4 * kCellSize;
constexpr float kSight = 30.0f;
constexpr float kStep = 0.05f;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
constexpr int32_t kControllerType = 496;
constexpr double kTarget = 1.05;  // script running over script suspended
// The script's cost is a sliver of the frame, so the ratio sits near 1.0 by design and only the
// runs' noise moves it. A second of frames (10 ms) is seldom left alone on a busy machine, but
// one frame (0.2 ms) often is: each frame of the second is timed alone, and its least disturbed
// run over all the runs counts.
constexpr int32_t kReps = 41;
// The script's steps alone: 50 s of frames a run, each run alternated with the replay's. The line
// sits about 1.3 times its busy readings (3.3 to 3.5 under load 30); the row's frame checks run
// twice a step read 5.4 to 5.7.
constexpr int32_t kStepFrames = 2500;
constexpr int32_t kStepReps = 15;
constexpr double kStepsTarget = 4.5;
// A volley is four requests: the cycled pair, then the fixed pair.
constexpr int32_t kVolleyRequests = 4;

int32_t g_requests = 0;

// What the explosion task was asked, while a run records it.
struct Request {
  int32_t msg;
  int32_t frame;  // of the run
  VNEXPLOSIONFX_REQUEST request;
  bool operator==(const Request& o) const { return msg == o.msg && frame == o.frame && !std::memcmp(&request, &o.request, sizeof request); }
};
std::vector<Request>* g_log = nullptr;
int32_t g_frame = 0;

SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Stands in for the explosion effect: it counts the requests.
SGE_RESULT Explosions(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_EXPLOSIONFX_A_OFFSET || msg == SGM_EXPLOSIONFX_B) {
    ++g_requests;
    if (g_log) g_log->push_back({msg, g_frame, *SGE_ParamPtr<VNEXPLOSIONFX_REQUEST>(p1)});
  }
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

struct World {
  std::vector<uint8_t> memory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* script = nullptr;
  VNC2M6_STATE* state = nullptr;

  World() {
    vnBENCH_Silence();
    const vnBENCH_ATTRFOLDER units("eruption", kType, kFlags, 0.5f, kSight);
    g_vnBenchWalkLane = {kStep, 10.0f, kMapSide - 10.0f};
    PLAT_SetClockOverride(vnBENCH_FixedClock);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        !vnBENCH_RegisterWalkers(kClass))
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, kMapSide);
    if (!block || !(manager = vnBENCH_StartUnitManager(block, scene))) std::abort();
    vnBENCH_TwoSides(manager, kType, kUnits, kMapSide);
    if (SGE_RegisterTaskType(kControllerType, Controller, 0, 0, "") == 0 ||
        SGE_RegisterTaskType(VNTT_EXPLOSIONEFFECT, Explosions, 0, 0, "") == 0 ||
        vnMISSION_RegisterScripts() != 1)
      std::abort();
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{controller, scene, nullptr};
    vnMISSCONT_SetWorld(&record);
    script = SGE_CreateTask(VNTT_C2M6, controller, nullptr, 0, 0);
    if (!script) std::abort();
    vnMISSCONT_SetMissionTask(script);
    state = SGE_TaskData<VNC2M6_STATE>(script);
    // The volcano erupts: Brannoch rescued, the rumble over, the two flights under way.
    state->nPhase = VN_C2M6_CRASH_SITE;
    state->dwSteps = SGF_C2M6_DROPSHIP_CLEAR | SGF_C2M6_PLASMA_BUGS_KILLED |
                     SGF_C2M6_TRANSPORTS_LEAVE | SGF_C2M6_CRASH_SITE_REVEALED |
                     SGF_C2M6_BRANNOCH_FOUND | SGF_C2M6_BRANNOCH_RESCUED |
                     SGF_C2M6_ERUPTION_BEGUN | SGF_C2M6_IN_ERUPTION | SGF_C2M6_ERUPTING;
    for (int32_t i = 0; i < 3; ++i) Frames(1);  // the frame time settles at 20 ms
    Check();
  }

  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) vnBENCH_ClockFrame(kFrameMs);
  }
  void Suspended(int32_t n) {
    SGE_SuspendTask(script);
    Frames(n);
    SGE_ResumeTask(script);
  }

  // Two seconds of frames: with the script two volleys reach the explosion task and the cycle
  // moves on by two; suspended, nothing is sent and the script's record stands as it was.
  void Check() {
    constexpr int32_t kTwoSeconds = 2000 / static_cast<int32_t>(kFrameMs);
    g_requests = 0;
    const int32_t cycle = state->nVolley;
    Frames(kTwoSeconds);
    if (g_requests != 2 * kVolleyRequests || state->nVolley != (cycle + 2) % 3) {
      std::fprintf(stderr, "eruption_bench: %d explosion requests in 2 s, cycle %d to %d\n",
                   g_requests, cycle, state->nVolley);
      std::abort();
    }
    g_requests = 0;
    const VNC2M6_STATE before = *state;
    Suspended(kTwoSeconds);
    if (g_requests != 0 || before.fVolleyTime != state->fVolleyTime ||
        before.fStepTime != state->fStepTime || before.dwSteps != state->dwSteps) {
      std::fprintf(stderr, "eruption_bench: the suspended script still ran\n");
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

[[maybe_unused]] const bool kCases =
    vnBENCH_ScriptFrameCases(TheWorld, "BM_EruptionFrame", "BM_SuspendedScriptFrame", kUnits);

// The script's steps for n frames of the frame time now: its row's frame alone, the world
// standing. The kernel's delivery and the shared frame's handler are left out, as from the
// replay: they were three quarters of a step, and a step doubled read only a seventh more.
void ScriptSteps(World& w, int32_t n) {
  const VNMISSION_ROW* row = vnMISSION_RowOf(VNTT_C2M6);
  VNMISSION_HEAD* head = vnMISSION_HeadOf(w.script);
  for (g_frame = 0; g_frame < n; ++g_frame) row->frame(head);
}

// The same steps replayed plainly: the step and volley timers counted by the frame time, and on
// each volley the requests the script sent, sent again in turn.
struct Replay {
  SGE_TASK* explosions;
  std::vector<Request> sent;  // by the script over a cycle of its volleys
  float stepTime = 0.0f, volleyTime = 0.0f;
  size_t next = 0;
  void Step() {
    const float delta = SGE_GetFrameDelta();
    stepTime += delta;
    volleyTime += delta;
    if (volleyTime <= 1.0f) return;
    volleyTime = 0.0f;
    for (int32_t r = 0; r < kVolleyRequests; ++r, next = (next + 1) % sent.size())
      SGE_Send(explosions, sent[next].msg, SGE_PtrParam(&sent[next].request), 0);
  }
  void Steps(int32_t n) {
    for (g_frame = 0; g_frame < n; ++g_frame) Step();
  }
};

// Three seconds of the script's steps recorded, the replay started where the script stood, and
// the replay's requests the script's, frame for frame.
Replay CheckedReplay(World& w) {
  constexpr int32_t kThreeSeconds = 3000 / static_cast<int32_t>(kFrameMs);
  Replay replay{w.state->pExplosions, {}, w.state->fStepTime, w.state->fVolleyTime};
  g_log = &replay.sent;
  ScriptSteps(w, kThreeSeconds);
  std::vector<Request> replayed;
  g_log = &replayed;
  Replay check = replay;
  check.Steps(kThreeSeconds);
  g_log = nullptr;
  if (replay.sent.size() < 2 * kVolleyRequests || replay.sent.size() % kVolleyRequests || replayed != replay.sent) {
    std::fprintf(stderr, "eruption_bench: the script sent %zu requests in 3 s, the replay %zu, not the same\n",
                 replay.sent.size(), replayed.size());
    std::abort();
  }
  replay.stepTime = w.state->fStepTime;
  replay.volleyTime = w.state->fVolleyTime;
  return replay;
}

// Frame by frame, each with the script and then the next with it suspended: the pair meet the
// same world and the same moment of a busy machine. The script's clock stands still while it is
// suspended, so every run is the same second of its cycle and the volley falls on the same frame.
void PrintGoals() {
  World& w = TheWorld();
  const vnBENCH_FRAMEPAIR t = vnBENCH_ScriptFrames(w.script, kFrames, kReps, [&w] { w.Frames(1); });
  vnBENCH_PrintTimes("50 eruption frames of 1,000 units", t.a);
  vnBENCH_PrintTimes("the same frames, the script suspended", t.b);
  vnBENCH_GoalAtMost("c2m6_eruption_frame_vs_suspended_script", t.b.min > 0 ? t.a.min / t.b.min : 0,
                     kTarget);

  Replay replay = CheckedReplay(w);
  const double steps = vnBENCH_Compare(
      "the script's steps, 50 s of frames", [&w] { ScriptSteps(w, kStepFrames); }, "the same steps, plain replay",
      [&replay] { replay.Steps(kStepFrames); }, kStepReps);
  vnBENCH_GoalAtMost("c2m6_eruption_steps_vs_plain_replay", steps, kStepsTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
