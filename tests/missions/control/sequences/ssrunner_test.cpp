// Runners of sequence files in the headless world: the clock and its rate, the command keys,
// the keyed poses, targets, bindings and the tasks a sequence creates and talks to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/dobject/dobject.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/sequences/ssmath.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/sse_writer.h"
#include "world/unittype/unittype.h"
#include "interface/camera/camstate.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"

namespace VN_UNITY_ID {

namespace {

// Registered in SetUp under the name "SSProbe"; the CREATETASK commands built by Create name that
// type, so every task a sequence creates here runs Recorder.
constexpr int32_t kProbeType = 497;       // a sequence task of the test
constexpr int32_t kControllerType = 498;  // stands in for the mission controller
constexpr int32_t kCameraType = 499;      // stands in for the camera state task
constexpr int32_t kGo = 7;
// Recorder binds this table to a probe's definition when the probe is created and resolves each
// incoming message name through it; the tests expect the written name "GO" to arrive as kGo.
const VNSS_MSGNAME kProbeNames[] = {{"Go", kGo}};

// One message as Recorder saw it; for SGM_SS_MESSAGE, p2 holds the resolved message id instead of
// the raw command pointer, and argument is a copy of the command's text.
struct Received {
  SGE_TASK* task;
  int32_t type;  // the task may have ended since
  int32_t msg;
  SGE_PARAM p1;
  SGE_PARAM p2;
  std::string argument;
};
// Log of every message Recorder handles, in arrival order; SetUp clears it, and tests clear it
// again just before the phase they measure.
std::vector<Received> g_received;

SGE_RESULT Recorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  Received r{task, task->nTypeId, msg, p1, p2, ""};
  if (msg == SGM_SS_MESSAGE) {
    const auto* command = SGE_ParamPtr<const VNSS_COMMAND>(p2);
    // Copied because the command belongs to the runner and is not kept after the message.
    r.argument = command->send.pszArgument;
    r.p2 = vnSS_MessageIdFor(command, kProbeNames, 1);
  }
  // On creation p1 carries the sequence definition, as the last check of ASendBeforeItsTaskExists
  // shows, so the name binding lands on the sequence that created the probe.
  if (msg == SGM_TASK_CREATE && task->nTypeId == kProbeType && p1)
    vnSS_BindMessageNames(SGE_ParamPtr<VNSS_DEF>(p1), kProbeNames, 1);
  g_received.push_back(r);
  // The probe removes itself once its sequence has ended, so a finished sequence leaves no probe
  // behind.
  if (msg == SGM_SS_SEQUENCE_ENDED && task->nTypeId == kProbeType) SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Create names the type by its registered string; Send addresses a task by the name Create gave it
// and always sends the message "GO".
VNWRITE_SSE_COMMAND Create(const char* name) { return {SSCOMMAND_CREATETASK, {"SSProbe", name, ""}}; }
VNWRITE_SSE_COMMAND Send(const char* task, const char* argument) {
  return {SSCOMMAND_SENDMESSAGE, {task, "GO", argument}};
}

class SequenceRunner : public ::testing::Test {
 protected:
  // Order matters: the world must run before task types register, and the controller must exist
  // and be set in the world record before the manager is created under it, so the manager's end
  // notices reach Recorder as the controller.
  void SetUp() override {
    g_received.clear();
    world.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER)});
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    ASSERT_TRUE(world.Start());
    ASSERT_NE(SGE_RegisterTaskType(kProbeType, Recorder, 0, 0, "SSProbe"), 0);
    ASSERT_NE(SGE_RegisterTaskType(kControllerType, Recorder, 0, 0, "Controller"), 0);
    ASSERT_EQ(vnSS_RegisterTaskTypes(), 1);
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{controller, world.scene(), nullptr};
    vnMISSCONT_SetWorld(&record);
    ASSERT_EQ(vnSS_CreateManager(controller), 1);
    // Drops the messages produced by creating the controller and manager so tests count only their
    // own.
    g_received.clear();
  }
  void TearDown() override {
    // The camera object is cleared before the runners are freed, so no runner can still write to a
    // test's stack-held object.
    vnMISSCONT_SetCameraDObject(nullptr);
    vnSS_FreeAll();
    SGE_Send(controller, SGM_TASK_DESTROY, 0, 0);
  }
  // Writes and loads the sequence.
  VNSS_DEF* Load(const VNWRITE_SSE& sse) {
    const std::string name = "export/sse/" + sse.name + ".sse";
    std::string text;
    EXPECT_TRUE(vnWRITE_SseText(sse, &text));
    world.content().write(name, text);
    return vnSS_LoadDefinition(name.c_str());
  }
  // One component of one second with these command keys.
  VNSS_DEF* Commands(const std::vector<VNWRITE_SSE_CMDKEY>& keys, const char* name = "Cmds") {
    VNWRITE_SSE_COMPONENT c;
    c.name = "C";
    c.commands = keys;
    return Load({name, 4800, {c}});
  }
  // Matches on the type stored at receipt, so messages from tasks that have since been destroyed
  // still count.
  std::vector<Received> Of(int32_t msg, int32_t type) {
    std::vector<Received> out;
    for (const Received& r : g_received)
      if (r.msg == msg && r.type == type) out.push_back(r);
    return out;
  }
  // Runners are the manager's children; a runner leaves the list when its sequence ends, so this
  // counts sequences still playing.
  int32_t Runners() { return SGE_ListCount(&vnSS_GetManager()->children); }

  vnworld::TestWorld world;
  // Each frame advances 0.1 s until a test calls Set.
  vnworld::FrameClock clock{0.1f};
  SGE_TASK* controller = nullptr;
};

// 4800 ticks at rate 2 last 0.5 s, five frames; the cases check after frames 4 and 6, one either
// side, and at rate 1 after 9 and 11 around the tenth.
TEST_F(SequenceRunner, ASecondOfSequenceEndsAfterHalfASecondAtDoubleRate) {
  struct Case {
    float rate;
    int32_t framesBefore;  // of 0.1 s, still playing after these
    int32_t framesAfter;   // ended after these
  } cases[] = {{2.0f, 4, 6}, {1.0f, 9, 11}};
  for (const Case& c : cases) {
    VNSS_DEF* def = Commands({}, c.rate > 1.0f ? "Fast" : "Slow");
    SGE_TASK* runner = vnSS_Start(def, 0, 0);
    ASSERT_NE(runner, nullptr);
    // A fresh runner reports a speed of 1.0 when the new rate is set.
    EXPECT_FLOAT_EQ(vnSS_SetSpeed(runner, c.rate), 1.0f);
    g_received.clear();
    world.RunFrames(c.framesBefore);
    EXPECT_TRUE(Of(SGM_SS_SEQUENCE_ENDED, kControllerType).empty()) << c.rate;
    EXPECT_EQ(Runners(), 1) << c.rate;
    world.RunFrames(c.framesAfter - c.framesBefore);
    std::vector<Received> ended = Of(SGM_SS_SEQUENCE_ENDED, kControllerType);
    ASSERT_EQ(ended.size(), 1u) << c.rate << ": the manager passes the end on once";
    // The end notice names the runner in p1 and its definition in p2.
    EXPECT_EQ(ended[0].p1, SGE_PtrParam(runner));
    EXPECT_EQ(ended[0].p2, SGE_PtrParam(def));
    EXPECT_EQ(Runners(), 0) << c.rate;
  }
}

TEST_F(SequenceRunner, TickZeroKeysFireOnceAtTheStartAndALoopNeverEnds) {
  // The LOOP command's value 1 sets VNSS_DEF_LOOPS on the definition; the key at 2400 is half a
  // second in.
  VNSS_DEF* def = Commands({{0, {Create("P"), {SSCOMMAND_LOOP, {}, 1}}}, {2400, {Send("P", "half")}}});
  vntest::TraceCapture trace;
  SGE_TASK* runner = vnSS_Start(def, 3, 4);
  ASSERT_NE(runner, nullptr);
  ASSERT_EQ(Of(SGM_TASK_CREATE, kProbeType).size(), 1u) << "created within vnSS_Start";
  // The lowercase name finds the task created as "P", so the lookup is expected to ignore case.
  SGE_TASK* probe = vnSS_FindTask(runner, "p");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->pParent, runner);
  EXPECT_TRUE(def->dwFlags & VNSS_DEF_LOOPS);
  // 22 frames are 2.2 s: the half-second key fires at 0.5 s and 1.5 s, while 2.5 s is not reached,
  // giving two messages.
  world.RunFrames(22);  // two loops and a bit: the key at half a second fires in each
  EXPECT_EQ(Of(SGM_TASK_CREATE, kProbeType).size(), 1u) << "tick 0 does not fire again";
  EXPECT_EQ(Of(SGM_SS_MESSAGE, kProbeType).size(), 2u);
  EXPECT_TRUE(Of(SGM_SS_SEQUENCE_ENDED, kControllerType).empty());
  EXPECT_TRUE(Of(SGM_SS_SEQUENCE_ENDED, kProbeType).empty());
  SGE_PARAM a = 0, b = 0;
  vnSS_GetUserData(runner, &a, &b);
  // The user data given to vnSS_Start comes back as 3 and 4; a * 10 + b makes 34 only in that
  // order.
  EXPECT_EQ(a * 10 + b, 34);
}

TEST_F(SequenceRunner, EveryRoundOfALoopFiresTheKeysOfItsFirstFrame) {
  // 240 ticks are 0.05 s, inside the first 0.1 s frame of each round.
  VNSS_DEF* def = Commands({{0, {Create("P"), {SSCOMMAND_LOOP, {}, 1}}}, {240, {Send("P", "early")}}});
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  // Rounds start at 0 s, 1 s, 2 s and 3 s, each firing the early key once, so four messages; the
  // tick-0 create fires only on the first.
  world.RunFrames(31);  // three rounds of ten frames and the first frame of a fourth
  EXPECT_EQ(Of(SGM_SS_MESSAGE, kProbeType).size(), 4u);
  EXPECT_EQ(Of(SGM_TASK_CREATE, kProbeType).size(), 1u);
}

TEST_F(SequenceRunner, ALongFrameFiresEveryKeyItPassedInOrder) {
  VNSS_DEF* def = Commands({{0, {Create("P")}},
                            {1000, {Send("P", "1")}},
                            {2000, {Send("P", "2"), Send("P", "3")}},
                            {3000, {Send("P", "4")}},
                            {4000, {Send("P", "5")}}});
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  // One 0.7 s frame covers 3360 ticks, passing the keys at 1000, 2000 (two commands) and 3000:
  // four sends in key and command order.
  clock.Set(0.7f);
  world.RunFrames(1);
  std::vector<Received> got = Of(SGM_SS_MESSAGE, kProbeType);
  ASSERT_EQ(got.size(), 4u);
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].argument, std::to_string(i + 1));
    EXPECT_EQ(got[i].p2, kGo) << "resolved in the probe's own table";
  }
  // The next frame reaches 6720 ticks, past the last key at 4000 and the end at 4800, so the fifth
  // send fires and the sequence ends in the same frame.
  world.RunFrames(1);
  EXPECT_EQ(Of(SGM_SS_MESSAGE, kProbeType).size(), 5u);
  EXPECT_EQ(Of(SGM_SS_SEQUENCE_ENDED, kProbeType).size(), 1u) << "the sequence's tasks hear the end";
}

TEST_F(SequenceRunner, ASendBeforeItsTaskExistsAndAnUnknownTypeDoNothing) {
  // The tick-0 commands run in the order written: the first send finds no "P" yet, the unknown
  // type creates nothing, and "Q" never exists, so its send is lost.
  VNSS_DEF* def = Commands({{0,
                             {Send("P", "early"),
                              {SSCOMMAND_CREATETASK, {"NoSuchType", "Q", ""}},
                              Create("P"),
                              Send("Q", "lost")}}});
  vntest::TraceCapture trace;
  SGE_TASK* runner = vnSS_Start(def, 0, 0);
  ASSERT_NE(runner, nullptr);
  EXPECT_TRUE(Of(SGM_SS_MESSAGE, kProbeType).empty());
  EXPECT_EQ(Of(SGM_TASK_CREATE, kProbeType).size(), 1u);
  EXPECT_EQ(vnSS_FindTask(runner, "Q"), nullptr);
  EXPECT_TRUE(trace.contains("SS: The task [P] has not been created in SS [Cmds]!"));
  EXPECT_TRUE(trace.contains("SS: [NoSuchType] is not a registered task in SS [Cmds]!"));
  const auto create = Of(SGM_TASK_CREATE, kProbeType).front();
  EXPECT_EQ(create.p1, SGE_PtrParam(def));
}

// A file an editor saved without a line break after its last line plays as the same file with
// one: the same poses frame by frame and the same commands, the last line's among them.
TEST_F(SequenceRunner, AFileWithoutItsLastLineBreakPlaysAsTheSameFileWithIt) {
  VNWRITE_SSE_COMPONENT cam, keys;
  cam.name = "Cam";
  cam.positions = {{0, {}, {}, {0, 0, 0}}, {4800, {-50, 0, 0}, {50, 0, 0}, {400, 1000, 0}}};
  cam.rotations = {{0, {0, 0, 0, 1}, {0, 0, 0, 1}}, {4800, {0, 0, 0.6f, 0.8f}, {0, 0, 0.6f, 0.8f}}};
  keys.name = "C";
  keys.commands = {{0, {Create("P")}}, {2400, {Send("P", "half")}}, {4800, {Send("P", "end")}}};
  std::string text;
  ASSERT_TRUE(vnWRITE_SseText({"Open", 4800, {cam, keys}}, &text));
  // The writer ends the last command's line with CR LF, so dropping two bytes gives the same file
  // without its final line break.
  ASSERT_TRUE(text.ends_with("\"end\"\r\n")) << text;
  const std::string files[2] = {text, text.substr(0, text.size() - 2)};
  std::vector<std::string> played[2];
  for (int f = 0; f < 2; f++) {
    const std::string name = "export/sse/open" + std::to_string(f) + ".sse";
    world.content().write(name, files[f]);
    VNSS_DEF* def = vnSS_LoadDefinition(name.c_str());
    ASSERT_NE(def, nullptr) << name;
    g_received.clear();
    ASSERT_NE(vnSS_Start(def, 0, 0), nullptr) << name;
    // At most 20 frames, twice the ten a one-second sequence needs; a runner that never ends still
    // leaves the loop.
    for (int frame = 0; frame < 20 && Runners() > 0; frame++) {
      world.RunFrames(1);
      std::string pose;
      for (int32_t i = 0; i < def->nComponents; i++) {
        const VNSS_COMPONENT& c = vnSS_Components(def)[i];
        for (float v : {c.vPos.x, c.vPos.y, c.vPos.z, c.afRot[0], c.afRot[1], c.afRot[2], c.afRot[3]})
          pose += std::to_string(v) + " ";
      }
      // Of returns every message since the clear, so each frame's record repeats the messages so
      // far and a missing last-line command shows in the final record.
      for (const Received& r : Of(SGM_SS_MESSAGE, kProbeType)) pose += r.argument + " ";
      played[f].push_back(pose);
    }
    EXPECT_EQ(Runners(), 0) << name;
  }
  EXPECT_EQ(played[1], played[0]);
  ASSERT_FALSE(played[1].empty());
  EXPECT_TRUE(played[1].back().ends_with("half end ")) << played[1].back();
}

// vnSS_Pose is called directly on a hand-built component and definition, with no runner involved.
TEST_F(SequenceRunner, BezierAndQuadrangleAtAndBetweenKeys) {
  VNSS_COMPONENT c{};
  // The expected points fit a cubic Bézier from (0,0) to (1,0) with control points (0,1) and
  // (1,1), the 0.01 tangents scaled by 100: at t = 0.5 it gives (0.5, 0.75).
  VNSS_POSKEY pos[2] = {{0, 0, {}, {0, 0.01f, 0}, {0, 0, 0}}, {300, 0, {0, 0.01f, 0}, {}, {1, 0, 0}}};
  const float h = std::sqrt(0.5f);
  VNSS_ROTKEY rot[2] = {{0, 0, {0, 0, 0, 1}, {0, 0, 0, 1}}, {300, 0, {0, 0, h, h}, {0, 0, h, h}}};
  c.nPosKeys = c.nRotKeys = 2;
  c.pPosKeys = pos;
  c.pRotKeys = rot;
  VNSS_DEF def{};
  // 600 ticks with keys at 0 and 300, so fraction 0.25 is halfway between the keys and 0.5 reaches
  // the last key, which 0.9 holds.
  def.nTicks = 600;
  struct Case {
    float fraction;
    SPW_VECTOR at;
    // At t = 0.25 the 90° turn about z has gone 22.5°, whose half angle 11.25° is π/16.
    float turnZ;  // the rotation is about z by this sine of half the angle
  } cases[] = {{0.0f, {0, 0, 0}, 0.0f},
               {0.125f, {0.15625f, 0.5625f, 0}, std::sin(3.14159265f / 16.0f)},
               {0.25f, {0.5f, 0.75f, 0}, std::sin(3.14159265f / 8.0f)},
               {0.5f, {1, 0, 0}, h},
               {0.9f, {1, 0, 0}, h}};
  // The offset is added to the interpolated position, as the checks against +10, +20 and 30 show.
  const SPW_VECTOR offset{10, 20, 30};
  for (const Case& k : cases) {
    vnSS_Pose(&def, c, k.fraction, offset);
    EXPECT_NEAR(c.vPos.x, k.at.x + 10, 1e-4f) << k.fraction;
    EXPECT_NEAR(c.vPos.y, k.at.y + 20, 1e-4f) << k.fraction;
    EXPECT_NEAR(c.vPos.z, 30, 1e-4f) << k.fraction;
    EXPECT_NEAR(c.afRot[2], k.turnZ, 1e-5f) << k.fraction;
    EXPECT_NEAR(c.afRot[3], std::sqrt(1 - k.turnZ * k.turnZ), 1e-5f) << k.fraction;
  }
}

TEST_F(SequenceRunner, SlerpOfOppositeQuaternionsTurnsByTheirFormedPerpendicular) {
  const float a[4] = {0, 0, 0, 1}, b[4] = {0, 0, 0, -1};
  float out[4];
  // The test pins the exact output for a quaternion and its negation at t = 0.5.
  vnSS_Slerp(a, b, 0.5f, out);
  const float expected[4] = {0, 0, std::sqrt(0.5f), 0};
  for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
  vnSS_Slerp(a, a, 0.3f, out);
  // With equal inputs the result keeps w at 1, with no division by a zero sine.
  EXPECT_FLOAT_EQ(out[3], 1.0f) << "equal quaternions blend linearly";
}

TEST_F(SequenceRunner, LookAtTurnsTowardsTheTargetAndStandingOnItIsNoTurn) {
  // (s, 0, 0, s) is a 90° turn about x, which turns the camera's -z onto +y, the "ahead" direction
  // of these cases.
  const float s = std::sqrt(0.5f);
  struct Case {
    SPW_VECTOR to;
    float q[4];
  } cases[] = {
      {{0, 0, 0}, {s, 0, 0, s}},          // no direction: the tilt alone
      {{0, 5, 0}, {s, 0, 0, s}},          // straight ahead
      {{0, -5, 0}, {0, s, s, 0}},         // behind: a half turn about z
      {{5, 0, 0}, {0.5f, -0.5f, -0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    float q[4];
    vnSS_LookAt({0, 0, 0}, c.to, q);
    for (int i = 0; i < 4; i++)
      EXPECT_NEAR(q[i], c.q[i], 1e-5f) << c.to.x << "," << c.to.y << " part " << i;
  }
}

// The camera looks down its own -z; its view must run from the eye to the target, whatever the
// target's height.
TEST_F(SequenceRunner, LookAtViewsAlongTheLineFromEyeToTarget) {
  // Each case rotates the camera's -z by the result and compares it with the normalised
  // eye-to-target direction, so raised, lowered, diagonal and straight-down views are all covered.
  struct Case {
    SPW_VECTOR from, to;
  } cases[] = {
      {{0, 0, 0}, {0, 50, 0}},       // level
      {{0, 0, 28}, {0, 50, 0}},      // a camera above the ground ahead
      {{0, 0, -10}, {0, 20, 15}},    // below
      {{3, -4, 20}, {-30, 40, 2}},   // diagonal and down
      {{0, 0, 0}, {10, -10, 10}},    // diagonal, behind and up
      {{5, 5, 30}, {5, 5, 0}},       // straight down
  };
  for (const Case& c : cases) {
    float q[4];
    vnSS_LookAt(c.from, c.to, q);
    const SPW_QUAT rot{q[0], q[1], q[2], q[3]};
    const SPW_VECTOR back{0, 0, -1};
    SPW_VECTOR view;
    SPW_QuatRotateVector(&rot, &back, &view);
    SPW_VECTOR d{c.to.x - c.from.x, c.to.y - c.from.y, c.to.z - c.from.z}, want;
    SPW_VecNormaliseTo(&d, &want);
    EXPECT_NEAR(view.x, want.x, 1e-4f) << c.to.x << "," << c.to.y << "," << c.to.z;
    EXPECT_NEAR(view.y, want.y, 1e-4f) << c.to.x << "," << c.to.y << "," << c.to.z;
    EXPECT_NEAR(view.z, want.z, 1e-4f) << c.to.x << "," << c.to.y << "," << c.to.z;
  }
}

TEST_F(SequenceRunner, ATargetMovesThroughItsFollowerWhichLooksAtIt) {
  VNWRITE_SSE_COMPONENT camera, mark;
  camera.name = "Cam";
  camera.target = "Mark";
  camera.positions = {{0, {}, {}, {0, 0, 0}}};
  mark.name = "Mark";
  // Positions come back as a hundredth of the written value (300 reads as 3.0 elsewhere), so Mark
  // runs from y = 0 to 10 over the second and is near 5 after five frames.
  mark.positions = {{0, {}, {}, {0, 0, 0}}, {4800, {}, {}, {0, 1000, 0}}};
  VNSS_DEF* def = Load({"Look", 4800, {camera, mark}});
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  VNSS_COMPONENT* m = vnSS_FindComponent(def, "Mark");
  VNSS_COMPONENT* cam = vnSS_FindComponent(def, "Cam");
  // Being the camera's target sets Mark's disabled flag, yet its own keys still move it.
  EXPECT_TRUE(m->dwFlags & VNSS_COMP_DISABLED);
  EXPECT_EQ(cam->pTarget, m);
  world.RunFrames(5);
  EXPECT_GT(m->vPos.y, 0.5f) << "its keys still drive it";
  EXPECT_LT(m->vPos.y, 10.0f);
  float q[4];
  vnSS_LookAt(cam->vPos, m->vPos, q);
  // The follower's rotation must equal a fresh look from its position to the target's current
  // position.
  for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(cam->afRot[i], q[i]) << i;
}

TEST_F(SequenceRunner, TheCameraFollowsItsComponentBehindTheBarsUntilReleased) {
  SPW_DOBJECT cameraObject{};
  vnMISSCONT_SetCameraDObject(&cameraObject);
  ASSERT_NE(SGE_RegisterTaskType(kCameraType, Recorder, 0, 0, "CameraState"), 0);
  // A reference into the mission context, so assigning it installs and later removes the camera
  // state task.
  SGE_TASK*& cameraState = vnMISSION_Context().pCamera;
  cameraState = SGE_CreateTask(kCameraType, nullptr, nullptr, 0, 0);
  VNWRITE_SSE_COMPONENT c;
  c.name = "Cam";
  c.positions = {{0, {}, {}, {100, 200, 300}}, {4800, {}, {}, {100, 200, 300}}};
  // Binding at tick 0 starts the camera follow and bars; unbinding at 2400 (0.5 s, frame five)
  // ends both.
  c.commands = {{0, {{SSCOMMAND_BINDCAMERA, {}, 1}}}, {2400, {{SSCOMMAND_BINDCAMERA, {}, 0}}}};
  VNSS_DEF* def = Load({"Fly", 4800, {c}});
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  std::vector<Received> bars = Of(SGM_VN_MISSCONT_LETTERBOX, kControllerType);
  ASSERT_EQ(bars.size(), 1u);
  // The bars message reaches the controller within vnSS_Start; p1 is 0 for on and 1 for off.
  EXPECT_EQ(bars[0].p1, 0) << "bars on";
  world.RunFrames(1);
  // The written height 300 reads as 3.0 on the bound camera object after one frame.
  EXPECT_FLOAT_EQ(cameraObject.t.vPos.z, 3.0f);
  world.RunFrames(5);
  bars = Of(SGM_VN_MISSCONT_LETTERBOX, kControllerType);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1].p1, 1) << "bars off";
  // Unbinding hands control back by sending SGM_CAMERA_RESUME to the camera state task.
  EXPECT_EQ(Of(SGM_CAMERA_RESUME, kCameraType).size(), 1u) << "the player's camera takes over";
  SGE_Send(cameraState, SGM_TASK_DESTROY, 0, 0);
  cameraState = nullptr;
  // Zeroed so that any later write by the runner would show.
  cameraObject.t.vPos = {};
  world.RunFrames(1);
  EXPECT_FLOAT_EQ(cameraObject.t.vPos.z, 0.0f) << "released";
}

TEST_F(SequenceRunner, ABoundUnitIsToldItsComponentEveryUpdate) {
  VNUNIT* soldier = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {1, 1, 0});
  ASSERT_NE(soldier, nullptr);
  VNWRITE_SSE_COMPONENT c;
  c.name = "Walker";
  c.positions = {{0, {}, {}, {0, 0, 0}}, {4800, {}, {}, {1000, 0, 0}}};
  VNSS_DEF* def = Load({"Walk", 4800, {c}});
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  VNSS_COMPONENT* walker = vnSS_FindComponent(def, "Walker");
  // Bound by hand: both pUnit and VNSS_COMP_UNIT are set, and each of the two frames then yields
  // one transform event naming the component.
  walker->pUnit = soldier;
  walker->dwFlags |= VNSS_COMP_UNIT;
  world.ClearEvents();
  world.RunFrames(2);
  std::vector<vnworld::Event> moved = world.EventsOf(SGM_UNIT_SEQUENCE_TRANSFORM);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].p1, SGE_PtrParam(walker));
  EXPECT_GT(walker->vPos.x, 0.1f);
}

// Targets that run in a circle, one of them its own, play without end of recursion.
TEST_F(SequenceRunner, TargetsInACircleStillPlay) {
  VNWRITE_SSE_COMPONENT a, b, self;
  a.name = "A";
  a.target = "B";
  b.name = "B";
  b.target = "A";
  b.positions = {{0, {}, {}, {100, 0, 0}}};
  self.name = "Self";
  self.target = "Self";
  VNWRITE_SSE_COMPONENT lead;
  lead.name = "Lead";
  lead.target = "A";
  VNSS_DEF* def = Load({"Circle", 4800, {a, b, self, lead}});
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  world.RunFrames(2);
  // B's keyed x of 100 reads back as 1.0, so the cycle does not stop its pose.
  EXPECT_FLOAT_EQ(vnSS_FindComponent(def, "B")->vPos.x, 1.0f);
}

TEST_F(SequenceRunner, APausedRunnerWaitsAndOneEndingWithTheCameraTakesTheBarsAway) {
  VNWRITE_SSE_COMPONENT c;
  c.name = "Cam";
  c.commands = {{0, {{SSCOMMAND_BINDCAMERA, {}, 1}}}};
  // 2400 ticks last 0.5 s, less than the seven frames run after the pause ends.
  VNSS_DEF* def = Load({"Hold", 2400, {c}});
  SGE_TASK* runner = vnSS_Start(def, 0, 0);
  ASSERT_NE(runner, nullptr);
  // p1 = 1 pauses and p1 = 0 resumes; while paused, ten frames pass and the runner remains.
  SGE_Send(runner, SGM_SS_PAUSE, 1, 0);
  world.RunFrames(10);
  EXPECT_EQ(Runners(), 1) << "a paused runner's clock stands";
  SGE_Send(runner, SGM_SS_PAUSE, 0, 0);
  world.RunFrames(7);
  EXPECT_EQ(Runners(), 0);
  std::vector<Received> bars = Of(SGM_VN_MISSCONT_LETTERBOX, kControllerType);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1].p1, 1) << "bars off as the runner goes";
}

}  // namespace

}  // namespace VN_UNITY_ID
