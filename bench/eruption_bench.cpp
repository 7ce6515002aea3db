// C2M6's eruption frame: 1,000 units walk while the volcano erupts, the mission script counting
// its step and volley timers and sending its explosion volleys every second. Two goals: the
// script's share of the frame, a step of it alone over the frame with it suspended (the script
// must cost next to nothing beside the world it runs in; the whole frame's ratio is printed), and
// the script's steps against a plain replay that makes the same decisions. Before timing,
// the script's output is checked: with it, the volleys reach the explosion task on the second;
// suspended, nothing is sent and its state stands still; replayed from the same random numbers,
// the same requests go out on the same frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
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
// A step of the script alone over a frame with it suspended: 1.1 to 1.7e-4 (1.6 to 1.7e-4 in five
// runs at loads of 1 to 4); 3.2 to 3.3e-4 with each piece of its steps made to take as long again
// (VN_BENCH_TWICE=1). The line sits between.
constexpr double kTarget = 0.00023;
// A second of frames (10 ms) is seldom left alone on a busy machine, but one frame (0.2 ms) often
// is: each frame of the second is timed alone, and its least disturbed run over all the runs
// counts.
constexpr int32_t kReps = 41;
// The script's steps alone, each run alternated with the replay's: 2,500 steps took 40 to 55 us,
// too short a job to time on a busy machine (it read 3.3 and 5.2 within the hour). 5,000 s of
// frames take milliseconds.
constexpr int32_t kStepFrames = 250000;
constexpr int32_t kStepReps = 15;
// The script's steps read 3.3 to 4.7 over the replay under loads of 30 to 90, once 5.7, and the
// steps run twice 6.7 to 9.9 there. Quiet, they read 3.25 to 3.43, and with twice the frames
// (VN_BENCH_TWICE=1) 6.34 to 6.81, a few per cent over the line of 6.0 there was: the line sits
// between the quiet readings and those.
constexpr double kStepsTarget = 4.9;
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
  vnBENCH_PAGES memory;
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

// The same steps written plainly, making the script's decisions: the erupting phase's checks on
// the step word, the volley timer counted by the frame time, and on each volley the cycled
// pair's places, its sizes and scales drawn as the script draws them, then the fixed pair.
struct Replay {
  SGE_TASK* explosions;
  uint32_t steps;
  float volleyTime;
  int32_t volley;
  SPW_VECTOR cycledB[3], cycledA[3], fixedB, fixedA;  // as the script's volleys sent them

  void Send(int32_t msg, const SPW_VECTOR& at, float size, float scale) {
    VNEXPLOSIONFX_REQUEST request{at, {0.0f, 0.0f, 0.0f}, size, scale};
    SGE_Send(explosions, msg, SGE_PtrParam(&request), 0);
  }
  // A draw in 0..1, rounded before it is scaled: 0.75 * r / max rounds otherwise one draw in a
  // few hundred, and the requests were not the script's.
  static float Unit() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }
  void Step() {
    if (!(steps & SGF_C2M6_ERUPTING) || (steps & SGF_C2M6_ERUPTION_ENDED)) return;
    volleyTime += SGE_GetFrameDelta();
    if (volleyTime <= 1.0f) return;
    volleyTime = 0.0f;
    const float sizeB = static_cast<float>(150 + PLAT_Rand() % 75);
    const float scaleB = 1.0f + Unit();
    Send(SGM_EXPLOSIONFX_B, cycledB[volley], sizeB, scaleB);
    const float sizeA = static_cast<float>(160 + PLAT_Rand() % 50);
    const float scaleA = 1.0f + 0.75f * Unit();
    Send(SGM_EXPLOSIONFX_A_OFFSET, cycledA[volley], sizeA, scaleA);
    volley = (volley + 1) % 3;
    Send(SGM_EXPLOSIONFX_B, fixedB, 40.0f, 1.0f);
    Send(SGM_EXPLOSIONFX_A_OFFSET, fixedA, 50.0f, 0.5f);
  }
  void Steps(int32_t n) {
    for (g_frame = 0; g_frame < n; ++g_frame) Step();
  }
};

// Four seconds of the script's steps recorded, their places taken for the replay's, and the
// replay, started where the script stood and from the same random numbers, sends the script's
// requests frame for frame and leaves its cycle where the script's stands.
Replay CheckedReplay(World& w) {
  constexpr int32_t kSeconds = 4000 / static_cast<int32_t>(kFrameMs);
  const VNC2M6_STATE& s = *w.state;
  const uint32_t random = PLAT_RandState();
  Replay replay{s.pExplosions, s.dwSteps, s.fVolleyTime, s.nVolley, {}, {}, {}, {}};
  std::vector<Request> sent, replayed;
  g_log = &sent;
  ScriptSteps(w, kSeconds);
  if (sent.size() < 3 * kVolleyRequests || sent.size() % kVolleyRequests) {
    std::fprintf(stderr, "eruption_bench: the script sent %zu requests in 4 s\n", sent.size());
    std::abort();
  }
  for (size_t v = 0; v < 3; ++v) {
    const Request* volley = &sent[v * kVolleyRequests];
    const auto cycle = static_cast<size_t>((replay.volley + static_cast<int32_t>(v)) % 3);
    replay.cycledB[cycle] = volley[0].request.vPos;
    replay.cycledA[cycle] = volley[1].request.vPos;
    replay.fixedB = volley[2].request.vPos;
    replay.fixedA = volley[3].request.vPos;
  }
  const uint32_t after = PLAT_RandState();
  PLAT_SRand(random);
  Replay check = replay;
  g_log = &replayed;
  check.Steps(kSeconds);
  g_log = nullptr;
  if (replayed != sent || check.volley != s.nVolley || check.volleyTime != s.fVolleyTime ||
      PLAT_RandState() != after) {
    std::fprintf(stderr, "eruption_bench: the script sent %zu requests in 4 s, the replay %zu, not the same\n",
                 sent.size(), replayed.size());
    for (size_t i = 0; i < sent.size() || i < replayed.size(); ++i) {
      const bool a = i < sent.size(), b = i < replayed.size();
      if (a && b && sent[i] == replayed[i]) continue;
      for (const auto& [who, r, has] : {std::tuple{"script", a ? sent[i] : Request{}, a},
                                        std::tuple{"replay", b ? replayed[i] : Request{}, b}})
        if (has)
          std::fprintf(stderr, "  request %zu, %s: message %d on frame %d at (%g %g %g) size %g scale %g\n", i, who,
                       r.msg, r.frame, r.request.vPos.x, r.request.vPos.y, r.request.vPos.z, r.request.fSize,
                       r.request.fValue);
      break;
    }
    std::fprintf(stderr, "  cycle %d and %d, volley time %g and %g, random state %u and %u\n", s.nVolley,
                 check.volley, s.fVolleyTime, check.volleyTime, after, PLAT_RandState());
    std::abort();
  }
  replay.volley = s.nVolley;
  replay.volleyTime = s.fVolleyTime;
  return replay;
}

// Frame by frame, each with the script and then the next with it suspended: the pair meet the
// same world and the same moment of a busy machine. The script's clock stands still while it is
// suspended, so every run is the same second of its cycle and the volley falls on the same frame.
void PrintGoals() {
  World& w = TheWorld();
  vnBENCH_ScriptShareGoal(w.script, kFrames, kReps, [&w] { w.Frames(1); }, "50 eruption frames of 1,000 units",
                          "the same frames, the script suspended", "c2m6_eruption_frame_vs_suspended_script", kTarget);

  Replay replay = CheckedReplay(w);
  const double steps = vnBENCH_Compare(
      "the script's steps, 5,000 s of frames",
      [&w] { ScriptSteps(w, vnBENCH_Doubled(kStepFrames)); }, "the same steps, plain replay",
      [&replay] { replay.Steps(kStepFrames); }, kStepReps);
  vnBENCH_GoalAtMost("c2m6_eruption_steps_vs_plain_replay", steps, kStepsTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
