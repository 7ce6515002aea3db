// Fly-bys in the headless world: where the planes enter, how long a pass lasts, their shadows
// and smoke, the DS10's thrusters, and the end the mission script hears of.
#include "world/flyby/flyby.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/services/smoketrail.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "engine/tess/tess.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/shields.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mission/smoketrail.h"
#include "world/shadow/shadow.h"

namespace {

using effectview::Drawn;

// Each frame is a quarter second, set through effectview::SetFrameTime in SetUp. Frame counts
// below come from it: a 15 s pass covers 15 / 0.25 = 60 frames and ends on frame 61.
constexpr float kFrame = 0.25f;
// Registered with Recorder as its handler and set as the mission task, so every message a fly-by
// sends the script lands in g_messages.
constexpr int32_t kScriptType = 400;  // a recorder of the mission script
// The point every pass is aimed at. Start passes it by pointer as the first parameter of the
// create call, and Entries and the heading checks measure from it.
const SPW_VECTOR kReference = {60.0f, 70.0f, 5.0f};

// One logged message: the task that received it, the message id and both parameters, as the
// handler got them.
struct Message {
  SGE_TASK* task;
  int32_t msg;
  SGE_PARAM p1, p2;
};
// Shared by every recorder task. SetUp clears it, and so does each case of the pass-length test,
// so lookups only see messages since the last clear.
std::vector<Message> g_messages;

// Logs first, then hands the message to the default handler so the engine still does its own work
// for create, destroy and the rest.
SGE_RESULT Recorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  g_messages.push_back({task, msg, p1, p2});
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Filters the log by receiver and message id, keeping send order. It returns an empty vector when
// nothing matches.
std::vector<Message> MessagesTo(SGE_TASK* task, int32_t msg) {
  std::vector<Message> out;
  for (const Message& m : g_messages)
    if (m.task == task && m.msg == msg) out.push_back(m);
  return out;
}

// Compares each axis on its own with a strict bound, so the accepted region is a box of half-width
// `tolerance`, not a sphere.
bool Near(const SPW_VECTOR& a, const SPW_VECTOR& b, float tolerance = 1e-3f) {
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
         std::fabs(a.z - b.z) < tolerance;
}

class FlyByTest : public ::testing::Test {
 protected:
  // Order matters here: the models must be in Export/Pows before any fly-by loads them, and
  // tessellations must be set up before the shadow service starts on the same scene.
  void SetUp() override {
    g_messages.clear();
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    // One model for the fighter kind and one for the DS10. The demo-tree test is the only one that
    // brings other content in.
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/tacfighter.pow", vnMODELS_Fighter()));
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/DS10.pow", vnMODELS_DS10()));
    ASSERT_TRUE(w.Start());
    // The terrain corners feed Entries; the test stops if the world has no terrain bounds.
    ASSERT_TRUE(vnMISSCONT_GetTerrainBounds(&lo, &hi));
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNFLYBY_CLASSROW), 1);
    ASSERT_EQ(SGE_RegisterTaskType(kScriptType, Recorder, 0, 0, "Script"), 1);
    ASSERT_EQ(vnSMOKETRAIL_Register(), 1);
    script = SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0);
    trails = SGE_CreateTask(VNTT_SMOKETRAIL, nullptr, nullptr, 0, 0);
    // With the script as mission task the end-of-pass message goes to the recorder. With the trail
    // task set, fighters start smoke trails on it.
    vnMISSCONT_SetMissionTask(script);
    vnMISSCONT_SetSmokeTrailTask(trails);
    view.Start();
    effectview::SetFrameTime(kFrame);
    ASSERT_EQ(SPW_InitTessellations(w.scene(), SPW_ObjsMem), 1);
    // Light straight down, so each shadow sits directly under its plane.
    const SPW_VECTOR light = {0.0f, 0.0f, 1.0f};
    vnShadow_Init(w.block(), w.scene(), view.display, &light, VNSHADOW_DEFAULT_LIGHT_HEIGHT,
                  VNSHADOW_DEFAULT_MIN_HEIGHT, VNSHADOW_DEFAULT_MAX_HEIGHT,
                  VNSHADOW_DEFAULT_INNER_RADIUS, VNSHADOW_DEFAULT_OUTER_RADIUS);
  }
  // Only passes still on the task list are destroyed, because a finished pass has already gone.
  // The shadow service and tessellations go before the world stops.
  void TearDown() override {
    for (SGE_TASK* t : flybys)
      if (IsLive(t)) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    vnShadow_Shutdown();
    SPW_ReleaseAllTessellations(w.scene());
    vnMISSCONT_SetMissionTask(nullptr);
    vnMISSCONT_SetSmokeTrailTask(nullptr);
    SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
    SGE_Send(trails, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    view.Stop();
  }

  // Walks the engine's task list and compares pointers, which lets a test ask about a task it
  // holds after the task may have destroyed itself.
  static bool IsLive(SGE_TASK* task) {
    for (SGE_TASK* r : SGE_ListRecords<SGE_TASK>(SGE_GetTaskList()))
      if (r == task) return true;
    return false;
  }

  // Creates a pass with the reference point as the first parameter and the kind as the second.
  // Every task made is remembered for TearDown, even if a test destroys it itself.
  SGE_TASK* Start(int32_t kind) {
    SGE_TASK* t = SGE_CreateTask(VNTT_FLYBY, nullptr, nullptr,
                                 SGE_PtrParam(&kReference), kind);
    if (t) flybys.push_back(t);
    return t;
  }
  // The pass's own data record, read directly by the tests.
  static VNFLYBY* Of(SGE_TASK* t) { return SGE_TaskData<VNFLYBY>(t); }

  // The entry points of the four corners: 500 before the reference point on the way from the
  // corner, 30 above it.
  std::vector<SPW_VECTOR> Entries(float above) const {
    // One entry per terrain corner, in the order lo-lo, hi-lo, lo-hi, hi-hi.
    std::vector<SPW_VECTOR> out;
    for (const SPW_VECTOR& c : {SPW_VECTOR{lo.x, lo.y, 0}, SPW_VECTOR{hi.x, lo.y, 0},
                                SPW_VECTOR{lo.x, hi.y, 0}, SPW_VECTOR{hi.x, hi.y, 0}}) {
      // z is kept at 0 so the normalised direction lies flat on the ground.
      SPW_VECTOR d = {kReference.x - c.x, kReference.y - c.y, 0};
      SPW_VecNormalise(&d);
      // Example with a corner at (0, 0): d = (60, 70) / 92.2 = (0.651, 0.759), so the entry is (60
      // − 325.4, 70 − 379.6, 5 + above).
      out.push_back({kReference.x - 500 * d.x, kReference.y - 500 * d.y, kReference.z + above});
    }
    return out;
  }

  // A frame of play and of drawing: the world, the shadows' quads and a render of the view.
  void PlayAndDraw(int32_t frames) {
    // The camera hovers 50 above the reference point. vnShadow_Update takes it each frame.
    const SPW_VECTOR camera = {kReference.x, kReference.y, kReference.z + 50.0f};
    for (int32_t i = 0; i < frames; ++i) {
      // The world steps first so planes have moved; shadows then follow them, and only then is the
      // view drawn.
      w.RunFrames(1);
      vnShadow_Update(&camera);
      view.Draw();
    }
  }

  // Planes without a display object, like those of the unseen kind, are skipped.
  std::vector<SPW_DOBJECT*> ObjectsOf(SGE_TASK* t) {
    std::vector<SPW_DOBJECT*> out;
    for (const VNFLYBY_PLANE& p : Of(t)->aPlanes)
      if (p.pObject) out.push_back(p.pObject);
    return out;
  }

  // Walks the scene's display-object list, so the answer reflects whether the pass has removed its
  // objects.
  bool InScene(const SPW_DOBJECT* o) {
    for (const SPW_DOBJECT* r : SGE_ListRecords<SPW_DOBJECT>(&w.scene()->dobjects))
      if (r == o) return true;
    return false;
  }

  // Frames until the mission script hears the pass end.
  int32_t FramesUntilDone(int32_t limit) {
    // Returns the 1-based number of the first frame after which the script has an end message, or
    // −1 if none arrives by `limit`. Any end message in the log counts, so the log must hold none
    // from earlier passes.
    for (int32_t frame = 1; frame <= limit; ++frame) {
      w.RunFrames(1);
      if (!MessagesTo(script, SGM_VN_FLYBY_DONE).empty()) return frame;
    }
    return -1;
  }

  vnworld::TestWorld w;
  effectview::EffectView view;
  SPW_VECTOR lo{}, hi{};
  SGE_TASK* script = nullptr;
  SGE_TASK* trails = nullptr;
  std::vector<SGE_TASK*> flybys;
};

TEST_F(FlyByTest, FightersEnterFromATerrainCorner500BeforeThePointAnd30AboveIt) {
  // Eight seeds give varied plane counts and corners; each pass is destroyed before the next seed.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    PLAT_SRand(seed);
    SGE_TASK* t = Start(VNFLYBY_FIGHTERS);
    ASSERT_NE(t, nullptr);
    const VNFLYBY* f = Of(t);
    ASSERT_GE(f->nPlanes, 1) << seed;
    ASSERT_LE(f->nPlanes, 3) << seed;
    EXPECT_FLOAT_EQ(f->fSpeed, 80.0f);
    const VNFLYBY_PLANE& lead = f->aPlanes[0];
    bool fromCorner = false;
    // The lead plane must start at one of the four corner entries, 30 above the reference height.
    for (const SPW_VECTOR& e : Entries(30.0f)) fromCorner = fromCorner || Near(lead.vPos, e);
    EXPECT_TRUE(fromCorner) << seed;
    // Speed is 80 in the ground plane with no climb.
    EXPECT_NEAR(std::hypot(lead.vVelocity.x, lead.vVelocity.y), 80.0f, 1e-3f) << seed;
    EXPECT_FLOAT_EQ(lead.vVelocity.z, 0.0f);
    // Heading for the point.
    const SPW_VECTOR ahead = {lead.vPos.x + 500.0f / 80.0f * lead.vVelocity.x,
                              lead.vPos.y + 500.0f / 80.0f * lead.vVelocity.y, lead.vPos.z};
    // Flying 500 / 80 = 6.25 s at its velocity must bring the lead over the reference point, at
    // the same 30 above.
    EXPECT_TRUE(Near(ahead, {kReference.x, kReference.y, kReference.z + 30.0f})) << seed;
    // Every plane has an object placed where the plane is, with a shadow registered for it.
    for (int32_t i = 0; i < f->nPlanes; ++i) {
      ASSERT_NE(f->aPlanes[i].pObject, nullptr) << seed;
      EXPECT_TRUE(Near(f->aPlanes[i].pObject->t.vPos, f->aPlanes[i].vPos)) << seed;
      EXPECT_NE(vnShadow_Find(f->aPlanes[i].pObject), nullptr) << seed;
    }
    // A manual destroy. The task stays in `flybys`, and IsLive keeps TearDown from destroying it
    // again.
    SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
  }
}

TEST_F(FlyByTest, WingPlanesFlyBesideAndBehindTheirOwnLineIn) {
  // A seed whose first draw gives three fighters.
  uint32_t seed = 1;
  // Tries seeds from 1 up until the first PLAT_Rand draw mod 3 is 2, then reseeds so the pass's
  // own first draw repeats it.
  for (;; ++seed) {
    PLAT_SRand(seed);
    if (PLAT_Rand() % 3 == 2) break;
  }
  PLAT_SRand(seed);
  const VNFLYBY* f = Of(Start(VNFLYBY_FIGHTERS));
  ASSERT_EQ(f->nPlanes, 3);
  for (int32_t i = 1; i < 3; ++i) {
    const VNFLYBY_PLANE& p = f->aPlanes[i];
    // The unit heading, since every plane flies at 80.
    const SPW_VECTOR d = {p.vVelocity.x / 80.0f, p.vVelocity.y / 80.0f, 0.0f};
    // Plane 1 and plane 2 sit on opposite sides.
    const float side = i == 1 ? 10.0f : -10.0f;
    // Adding back 10 across the heading and 8 along it undoes the wing offset. A wing plane
    // therefore flies 8 behind and 10 beside the line through its corner entry.
    const SPW_VECTOR onLine = {p.vPos.x - side * d.y + 8 * d.x, p.vPos.y + side * d.x + 8 * d.y,
                               p.vPos.z};
    bool fromCorner = false;
    for (const SPW_VECTOR& e : Entries(30.0f)) fromCorner = fromCorner || Near(onLine, e);
    EXPECT_TRUE(fromCorner) << i;
  }
}

TEST_F(FlyByTest, APassLastsItsDistanceAtItsSpeedThenTellsTheScriptAndEnds) {
  struct Case {
    int32_t kind;
    float seconds;
  } cases[] = {{VNFLYBY_FIGHTERS, 15.0f}, {VNFLYBY_DS10, 20.0f}, {VNFLYBY_UNSEEN, 30.0f},
               {7, 30.0f}};
  for (const Case& c : cases) {
    g_messages.clear();
    // Kind 7 matches no named kind and gets the 30 s of the unseen kind.
    SGE_TASK* t = Start(c.kind);
    ASSERT_NE(t, nullptr) << c.kind;
    EXPECT_FLOAT_EQ(Of(t)->fPassLength, c.seconds) << c.kind;
    // Objects are captured now, because the pass's record is gone once it ends.
    std::vector<SPW_DOBJECT*> objects;
    for (const VNFLYBY_PLANE& p : Of(t)->aPlanes)
      if (p.pObject) objects.push_back(p.pObject);
    // Past the length, on the next frame: exactly the length is not yet over.
    const int32_t frames = static_cast<int32_t>(c.seconds / kFrame) + 1;
    // For example, 20 s for the DS10 gives 80 + 1 = 81 frames. The extra 5 frames of limit let a
    // late end show up as a wrong count instead of −1.
    EXPECT_EQ(FramesUntilDone(frames + 5), frames) << c.kind;
    const std::vector<Message> done = MessagesTo(script, SGM_VN_FLYBY_DONE);
    ASSERT_EQ(done.size(), 1u) << c.kind;
    // The end message carries no parameters.
    EXPECT_EQ(done[0].p1, 0);
    EXPECT_EQ(done[0].p2, 0);
    EXPECT_FALSE(IsLive(t)) << c.kind;
    // Ending removes the shadow of every plane object it made.
    for (SPW_DOBJECT* o : objects) EXPECT_EQ(vnShadow_Find(o), nullptr) << c.kind;
    // Three more frames must bring no second end message.
    w.RunFrames(3);
    EXPECT_EQ(MessagesTo(script, SGM_VN_FLYBY_DONE).size(), 1u) << c.kind;
  }
}

TEST_F(FlyByTest, PlanesMoveWithTheirObjectsAndTurnTheirShadows) {
  // The DS10 kind has a single plane whatever the seed.
  PLAT_SRand(3);
  const VNFLYBY* f = Of(Start(VNFLYBY_DS10));
  ASSERT_EQ(f->nPlanes, 1);
  const VNFLYBY_PLANE& p = f->aPlanes[0];
  ASSERT_NE(p.pObject, nullptr);
  ASSERT_NE(p.pShadow, nullptr);
  EXPECT_EQ(p.pShadow->nTexture, 3);
  EXPECT_FLOAT_EQ(p.pShadow->fSize, 12.0f);
  EXPECT_EQ(p.pShadow->fFlags & 0x701u, 0x701u);
  const SPW_VECTOR start = p.vPos;
  // Four frames of 0.25 s make one second, so the plane moves by exactly one velocity and keeps
  // its height.
  w.RunFrames(4);
  const SPW_VECTOR moved = {start.x + p.vVelocity.x, start.y + p.vVelocity.y, start.z};
  EXPECT_TRUE(Near(p.vPos, moved));
  EXPECT_TRUE(Near(p.pObject->t.vPos, moved));
  // The shadow found for the object is still the plane's own record.
  EXPECT_EQ(vnShadow_Find(p.pObject), p.pShadow);
}

TEST_F(FlyByTest, FightersDragTwoTrailsInTheAmbientLightThatFollowTheirEngines) {
  PLAT_SRand(1);
  // Set before the pass starts, because the trail colours checked below come from the scene's
  // ambient light at that point.
  w.scene()->ambient = {80.0f, 20.0f, 200.0f, 255.0f};
  SGE_TASK* t = Start(VNFLYBY_FIGHTERS);
  const VNFLYBY* f = Of(t);
  // Two trails per plane, one per engine.
  EXPECT_EQ(vnSmokeTrail_Count(trails), 2 * f->nPlanes);
  const VNFLYBY_PLANE& lead = f->aPlanes[0];
  const SPW_VECTOR d = {lead.vVelocity.x / 80.0f, lead.vVelocity.y / 80.0f, 0.0f};
  // Trails are indexed by plane, then by engine.
  const VNSMOKETRAIL* left = f->apTrails[0][0];
  const VNSMOKETRAIL* right = f->apTrails[0][1];
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // (80 + 510) x 0.333 = 196, (20 + 510) x 0.333 = 176, (200 + 510) x 0.333 = 236.
  EXPECT_EQ(left->adwColours[0], 0xDCC4B0ECu);
  // The second colour keeps the low three bytes of the first and zeroes the top byte.
  EXPECT_EQ(left->adwColours[1], 0x00C4B0ECu);
  EXPECT_EQ(left->dwFlags, 49380u);
  EXPECT_FLOAT_EQ(left->fLifetime, 4.0f);
  // The engines sit 0.325 across the heading, one on (d.y, −d.x) and the other opposite, and 0.48
  // above the plane.
  const SPW_VECTOR leftEngine = {lead.vPos.x + 0.325f * d.y, lead.vPos.y - 0.325f * d.x,
                                 lead.vPos.z + 0.48f};
  const SPW_VECTOR rightEngine = {lead.vPos.x - 0.325f * d.y, lead.vPos.y + 0.325f * d.x,
                                  lead.vPos.z + 0.48f};
  EXPECT_TRUE(Near(left->pHead->vPos, leftEngine));
  EXPECT_TRUE(Near(right->pHead->vPos, rightEngine));
  // The head's vector is 0.6 of the plane's ground velocity.
  EXPECT_TRUE(Near(left->pHead->vVector, {0.6f * lead.vVelocity.x, 0.6f * lead.vVelocity.y, 0.0f}));
  // The heads follow the engines from frame to frame; every 0.6 s a new point is laid.
  w.RunFrames(1);
  // One frame moves the heads by 0.25 × velocity, 20 units at a speed of 80.
  const SPW_VECTOR step = {kFrame * lead.vVelocity.x, kFrame * lead.vVelocity.y, 0.0f};
  EXPECT_TRUE(Near(left->pHead->vPos, {leftEngine.x + step.x, leftEngine.y + step.y, leftEngine.z}));
  // After 0.25 s the trail holds one point.
  EXPECT_EQ(SGE_ListCount(&left->points), 1);
  w.RunFrames(3);
  EXPECT_TRUE(Near(right->pHead->vPos,
                   {rightEngine.x + 4 * step.x, rightEngine.y + 4 * step.y, rightEngine.z}));
  // After 1.0 s, past the 0.6 s mark, a second point has been laid.
  EXPECT_EQ(SGE_ListCount(&right->points), 2);
}

TEST_F(FlyByTest, WithoutATrailTaskFightersFlyWithoutSmoke) {
  // Cleared before Start, so the pass finds no trail task to start smoke on.
  vnMISSCONT_SetSmokeTrailTask(nullptr);
  const VNFLYBY* f = Of(Start(VNFLYBY_FIGHTERS));
  EXPECT_EQ(f->apTrails[0][0], nullptr);
  // Without smoke a fighter pass still ends on frame 61.
  EXPECT_EQ(FramesUntilDone(100), 61);
}

TEST_F(FlyByTest, AnUnknownKindFliesOnePlaneUnseenAtForty) {
  // Kind 9 matches no named kind: one plane, speed 40, no display object and no sound channel
  // (−1).
  const VNFLYBY* f = Of(Start(9));
  EXPECT_EQ(f->nPlanes, 1);
  EXPECT_FLOAT_EQ(f->fSpeed, 40.0f);
  EXPECT_EQ(f->aPlanes[0].pObject, nullptr);
  EXPECT_EQ(f->nSoundChannel, -1);
}

TEST_F(FlyByTest, TheDS10DrawsAFlameBehindEachEngineAndAFlashWhileItFlickers) {
  // Draws are 0.04 s apart here, which is what paces the flicker in the count list below.
  effectview::SetFrameTime(0.04f);
  const VNFLYBY* f = Of(Start(VNFLYBY_DS10));
  // The DS10 has a node for its rear thrusters as soon as it starts.
  ASSERT_NE(f->thrusters.apNode[VNTHRUST_BACK], nullptr);
  const int32_t flame = view.TextureId("sprites/effects/thrusters2.ppm");
  const int32_t flash = view.TextureId("sprites/effects/fx_01.ppm");
  // A positive id means the view loaded the texture file.
  ASSERT_GT(flame, 0);
  ASSERT_GT(flash, 0);
  // The flicker counts 0.15 down by 0.04 a draw: the flash shows in its last 0.0375 and on the
  // draw that restarts it.
  for (size_t expected : {2u, 2u, 4u, 4u, 2u, 2u})
    EXPECT_EQ(view.Draw().size(), expected);
  std::vector<Drawn> drawn;
  // Draws up to four more times until one draw holds four quads: flames and flashes together.
  for (int32_t i = 0; i < 4 && drawn.size() != 4u; ++i) drawn = view.Draw();
  ASSERT_EQ(drawn.size(), 4u);
  int32_t flames = 0, flashes = 0;
  for (const Drawn& d : drawn) {
    // Every thruster quad is additive and has four vertices.
    EXPECT_TRUE(d.additive);
    ASSERT_EQ(d.v.size(), 4u);
    flames += d.textureId == flame;
    flashes += d.textureId == flash;
  }
  EXPECT_EQ(flames, 2);
  EXPECT_EQ(flashes, 2);
  // The flame starts 0.8 to each side of its engine and reaches 7 to 8 along the exhaust.
  SPW_MATRIX m;
  // The translation row of the thrustmain1 node's transform gives where the first flame starts.
  ASSERT_EQ(SPW_GetNamedNodeTransform(f->aPlanes[0].pObject, "thrustmain1", &m, nullptr), 1);
  const SPW_VECTOR start = {m.m[3][0], m.m[3][1], m.m[3][2]};
  const Drawn& first = drawn[0];
  ASSERT_EQ(first.textureId, flame);
  const SPW_VECTOR a = {first.v[0].x, first.v[0].y, first.v[0].z};
  const SPW_VECTOR b = {first.v[1].x, first.v[1].y, first.v[1].z};
  // The first two vertices straddle the engine: their midpoint is the start, and they are 1.6
  // apart, 0.8 to each side.
  EXPECT_TRUE(Near({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, start));
  EXPECT_NEAR(SPW_VecDist(&a, &b), 1.6f, 1e-3f);
  // The cell of the flame's frame: a column of 53 and a row of 21 texels out of 128.
  const float u0 = static_cast<float>(f->thrusters.nFlickerFrame % 2) * 53.0f / 128.0f;
  const float v0 = static_cast<float>(f->thrusters.nFlickerFrame / 2) * 21.0f / 128.0f;
  EXPECT_FLOAT_EQ(first.v[0].u, u0);
  EXPECT_FLOAT_EQ(first.v[1].u, u0 + 53.0f / 128.0f);
  EXPECT_FLOAT_EQ(first.v[2].v, v0 + 21.0f / 128.0f);
}

TEST_F(FlyByTest, TheThrusterFrameStepsEverySecondDrawThroughSixCells) {
  // With the frame time from SetUp, each draw advances the thruster flicker.
  const VNFLYBY* f = Of(Start(VNFLYBY_DS10));
  std::vector<int32_t> frames;
  for (int32_t i = 0; i < 14; ++i) {
    view.Draw();
    frames.push_back(f->thrusters.nFlickerFrame);
  }
  // The cell index moves on every second draw and wraps from 5 to 0, so it stays in 0..5 and the
  // row in the cell formula stays in 0..2.
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0, 1}));
}

TEST_F(FlyByTest, TheDemoTreesAircraftFlyWithTheirThrustersAndTextures) {
  // Copies the demo tree into the world's content folder. Its aircraft must then load with their
  // objects, thruster nodes and textures.
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, w.content().path()));
  for (const char* file : {"sprites/effects/thrusters2.ppm", "sprites/effects/fx_01.ppm"})
    EXPECT_TRUE(PLAT_FileExists(file)) << file;
  const VNFLYBY* fighters = Of(Start(VNFLYBY_FIGHTERS));
  EXPECT_NE(fighters->aPlanes[0].pObject, nullptr);
  const VNFLYBY* ds10 = Of(Start(VNFLYBY_DS10));
  ASSERT_NE(ds10->aPlanes[0].pObject, nullptr);
  for (const char* node : {"thrustmain1", "thrustmain2", "thrustmain3", "thrustmain4"})
    EXPECT_GE(SPW_FindNodeByName(ds10->aPlanes[0].pObject, node), 0) << node;
  const std::vector<Drawn> drawn = view.Draw();
  // At least the two flames are drawn on the first draw.
  EXPECT_GE(drawn.size(), 2u);
}

// Mission scripts start a pass every 10 to 20 seconds and a pass lasts longer: the first ends
// while the next flies, and each takes away only what it made.
TEST_F(FlyByTest, OverlappingPassesEachEndWithTheirOwnPlanesShadowsAndTrails) {
  // The first pass runs 30 frames, 7.5 s, before two more passes start.
  PLAT_SRand(5);
  SGE_TASK* first = Start(VNFLYBY_FIGHTERS);
  PlayAndDraw(30);
  SGE_TASK* second = Start(VNFLYBY_FIGHTERS);
  SGE_TASK* ds10 = Start(VNFLYBY_DS10);
  ASSERT_TRUE(first && second && ds10);
  const std::vector<SPW_DOBJECT*> firstObjects = ObjectsOf(first);
  const int32_t secondTrails = 2 * Of(second)->nPlanes;
  // The first pass lasts 61 frames.
  PlayAndDraw(31);
  ASSERT_EQ(MessagesTo(script, SGM_VN_FLYBY_DONE).size(), 1u);
  EXPECT_FALSE(IsLive(first));
  // The first pass's objects have left the scene while the others remain with their shadows.
  for (SPW_DOBJECT* o : firstObjects) EXPECT_FALSE(InScene(o));
  ASSERT_TRUE(IsLive(second) && IsLive(ds10));
  for (SGE_TASK* t : {second, ds10}) {
    for (SPW_DOBJECT* o : ObjectsOf(t)) {
      EXPECT_TRUE(InScene(o));
      EXPECT_NE(vnShadow_Find(o), nullptr);
    }
  }
  // The first pass's trails fade out; the second's still follow their engines.
  PlayAndDraw(2);
  EXPECT_EQ(vnSmokeTrail_Count(trails), secondTrails);
  for (int32_t i = 0; i < Of(second)->nPlanes; ++i) {
    const VNFLYBY_PLANE& p = Of(second)->aPlanes[i];
    const VNSMOKETRAIL* trail = Of(second)->apTrails[i][0];
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(trail->pHead, nullptr);
    // Each head sits at its plane's position plus that engine's stored offset.
    EXPECT_TRUE(Near(trail->pHead->vPos, SPW_VAdd(p.vPos, Of(second)->avEngineOffset[i][0])));
  }
  EXPECT_NE(Of(ds10)->thrusters.apNode[VNTHRUST_BACK], nullptr);
  // The second pass needs 61 frames from frame 30 and the DS10 needs 81, both inside these 100.
  // That gives three end messages, no trails and an empty scene.
  PlayAndDraw(100);
  EXPECT_FALSE(IsLive(second));
  EXPECT_FALSE(IsLive(ds10));
  EXPECT_EQ(MessagesTo(script, SGM_VN_FLYBY_DONE).size(), 3u);
  EXPECT_EQ(vnSmokeTrail_Count(trails), 0);
  EXPECT_EQ(SGE_ListCount(&w.scene()->dobjects), 0);
}

// A trail can end under its pass (the trail task ends it, or it runs out of points) and its
// record then goes to the next trail started. The pass must neither move that trail's head nor
// release it.
TEST_F(FlyByTest, ATrailThatEndedUnderItsPassIsLeftToItsNextOwner) {
  PLAT_SRand(1);
  SGE_TASK* t = Start(VNFLYBY_FIGHTERS);
  VNSMOKETRAIL* ended = Of(t)->apTrails[0][0];
  ASSERT_NE(ended, nullptr);
  // Ends the lead's first trail through the trail task while the pass still holds the pointer.
  SGE_Send(trails, SGM_SMOKETRAIL_END, SGE_PtrParam(ended), 0);
  VNSMOKETRAIL_REQUEST r{};
  r.vPos = {1.0f, 2.0f, 3.0f};
  r.fLifetime = 100.0f;
  // A new trail started elsewhere, with its own position and a long lifetime.
  VNSMOKETRAIL* other = vnSmokeTrail_Start(&r);
  ASSERT_EQ(other, ended);  // the record is taken again
  ASSERT_NE(other->pHead, nullptr);
  const int32_t points = SGE_ListCount(&other->points);
  // Eight frames later the head is still at the request's position and no point has been added, so
  // the pass no longer drives it.
  PlayAndDraw(8);
  EXPECT_TRUE(Near(other->pHead->vPos, r.vPos));
  EXPECT_EQ(SGE_ListCount(&other->points), points);
  // 68 frames in all, past the fighters' 61, so the pass has ended without releasing the reused
  // trail.
  PlayAndDraw(60);
  EXPECT_FALSE(IsLive(t));
  EXPECT_EQ(other->dwState & VNSMOKETRAIL_S_RELEASED, 0u);
  EXPECT_EQ(vnSmokeTrail_Count(trails), 1);
  // Released here, because no pass owns it.
  vnSmokeTrail_Release(other);
}

// The trail task goes with the mission and may go before a pass that is still flying: the pass
// then flies on without smoke and never touches the freed trails.
TEST_F(FlyByTest, APassOutlivingTheTrailTaskFliesOnWithoutTouchingItsTrails) {
  PLAT_SRand(1);
  SGE_TASK* t = Start(VNFLYBY_FIGHTERS);
  PlayAndDraw(2);
  // The trail task goes while the pass is still flying.
  SGE_Send(trails, SGM_TASK_DESTROY, 0, 0);
  // Cleared so TearDown's destroy message no longer names the destroyed task.
  trails = nullptr;
  // The pass must keep flying for three frames without its trail task, then be destroyable.
  PlayAndDraw(3);
  EXPECT_TRUE(IsLive(t));
  SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
  EXPECT_FALSE(IsLive(t));
}

}  // namespace
