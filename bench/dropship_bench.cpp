// A drop ship's frame: its sequence's runner steps the ship's component along its keys and poses
// the ship, the ship's task takes its frame, and the render pass draws both thruster passes from
// the mission's effect list over the null device, placing the bottom thrusters' lights. The goal
// compares it with a plain loop working out the same key values (the span, the Bezier and the
// rotations' quadrangle), the thruster nodes, the same beam and flash quads in view space, handed
// to the driver as the thrusters hand theirs, and the lights' values into arrays; both are
// checked against each other first.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/null_display.h"
#include "bench/unitworld.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller_internal.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/vehicles/vehicles.h"
#include "platform/random.h"
#include "tools/models/vehicles.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/attach/attach.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"

namespace {

// The plain side of the goal runs this many frames; the drop ship's side runs vnBENCH_Doubled of
// it, which by the note below is twice as many under VN_BENCH_TWICE=1.
constexpr int32_t kFrames = 50;  // a timed job
// Quiet runs read 1.63 to 1.66, and 3.18 to 3.39 with twice the frames (VN_BENCH_TWICE=1): the
// line sits between.
constexpr double kTarget = 2.0;
// Each Frame moves the overridden clock on by this step, so every frame the kernel times is
// exactly 20 ms long.
constexpr uint32_t kFrameMs = 20;
// Key k sits at tick k * 4800, so the last key of twenty is at tick 91,200, which is also the
// length StartSequence writes for the sequence.
constexpr int32_t kKeys = 20;
constexpr int32_t kTicksPerSecond = 4800;
// The controller task is registered under this type with Controller as its handler, then created
// as the mission world's controller.
constexpr int32_t kControllerType = 496;

// What the thrusters of a drop ship are, as its row gives them.
constexpr int32_t kBottom = 4;
// Back thrusters come in pairs of nodes: the first is where the beam starts and the second sets
// the direction it points.
constexpr int32_t kBack = 2;
// Node indexes handed to vnTHRUST_NodePosition, one per bottom beam and light.
constexpr int32_t kBottomNodes[kBottom] = {5, 6, 7, 8};
constexpr int32_t kBackNodes[kBack][2] = {{9, 11}, {10, 12}};
constexpr float kBottomDrop = 20.0f;
// A bottom beam is 7 or 6 long, one PLAT_Rand draw each; a back beam's far corners stretch 7 or 8
// along each axis component.
constexpr int32_t kBeamLength = 7;
// Beam quads reach 0.8 to either side of their axis, so they are 1.6 wide.
constexpr float kHalfWidth = 0.8f;
// The flame texture's cells: CellUV takes column nFrame % 2 and row nFrame / 2, so six frames make
// two columns by three rows.
constexpr float kCellU = 53.0f / 128.0f, kCellV = 21.0f / 128.0f;
// A pass's flicker timer is reset to 0.15 when it runs out; the glow shows on that frame and while
// the timer stays under 0.0375.
constexpr float kFlicker = 0.15f, kFlashShown = 0.0375f;
// The glow quad runs 2.5 + s along the axis, 1.5 + s to either side, and samples the texture's
// top-left quarter (UV 0 to 0.5).
constexpr float kGlowLength = 2.5f, kGlowHalfWidth = 1.5f, kGlowUV = 0.5f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kClipMask = 0xFFFFFFFFu;  // every clip plane, as the thrusters draw

// The time PLAT_SetClockOverride hands out. Only Frame moves it, so frame timing does not depend
// on the machine's own clock.
uint32_t g_clockMs = 100000;
uint32_t Clock() { return g_clockMs; }

// Passes every message on to the default handler; the task exists only so the sequence manager has
// a controller to hang from.
SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// A four-vertex polygon with its texture. Frames captured from the driver and the plain loop's own
// output are both kept in this form, so they can be compared vertex by vertex.
struct QUAD {
  std::array<SPPD_VERTEX, 4> v;
  int32_t texture;
};
// While non-null, Capture records into it. g_submit keeps the driver's own entry, so captured
// polygons are still drawn.
std::vector<QUAD>* g_capture = nullptr;
decltype(SPPD_DRIVERTABLE::SPPD_RenderFVFPolygonAdditive) g_submit = nullptr;
int32_t Capture(SPW_DISPLAY* d, const SPPD_VERTEX* v, uint32_t count, int32_t pairs, int32_t texture,
                int32_t flags, uint32_t clip) {
  // The count can carry the SPPD_VERTEX_NOFOG flag, so it is masked off before testing for four
  // vertices. Any other count is forwarded but not recorded.
  if (g_capture && (count & ~SPPD_VERTEX_NOFOG) == 4) g_capture->push_back({{v[0], v[1], v[2], v[3]}, texture});
  return g_submit(d, v, count, pairs, texture, flags, clip);
}

// The light the plain loop expects at each bottom thruster, checked against the ship's apLight
// entries.
struct LIGHT {
  SPW_VECTOR at, direction;
  float radius;
};

// The plain side's own state: the flicker, its cell, the lights' pulse.
struct PLAIN {
  // Countdowns indexed by VNTHRUST_BOTTOM and VNTHRUST_BACK. Check copies the ship's values into
  // them before each compared frame.
  float afFlicker[2] = {kFlicker, kFlicker};
  // PlainStep moves nFrame on every second call, cycling 0 to 5. With one call per pass, that is
  // one cell per frame, and the two passes can show different cells.
  int32_t nFrame = 0, nStep = 0;
  // Goes up 0.01 before each bottom light, so 0.04 a frame.
  float fPhase = 0.0f;
  // The runner's progress through the sequence, 0 to 1. PlainFrame resets it to 0 once it reaches
  // 1.
  float fraction = 0.0f;
  SPW_VECTOR pos{};
  float rot[4]{};
  std::vector<QUAD> quads;
  std::array<LIGHT, kBottom> lights{};
};

// Built once through TheWorld and shared by both benchmarks and the goal. The constructor sets up
// the whole world, then checks the plain loop against the real frame before anything is timed.
struct World {
  vnBENCH_NULLDISPLAY nd;
  // The level block is formatted inside this buffer, so the buffer must live as long as the
  // mission uses the block.
  std::vector<uint8_t> level = std::vector<uint8_t>(VNMISSCONT_LEVEL_MEMORY);
  vnBENCH_TEMPDIR dir;
  SPW_SCENE* scene = nullptr;
  SPW_DISPLAYNODE* view = nullptr;
  VNFX_ATTACHLIST* list = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* runner = nullptr;
  SGE_TASK* ship = nullptr;
  VNSS_DEF* def = nullptr;
  VNSS_COMPONENT* component = nullptr;
  // Texture ids read from the ship's thrusters, so the plain quads name the same textures as the
  // frame's.
  int32_t flame = 0, glow = 0;
  // The thruster nodes in the ship's own frame, found once.
  std::array<SPW_VECTOR, kBottom> bottom{};
  // Each back thruster's start and end node, in the ship's own frame.
  std::array<std::array<SPW_VECTOR, 2>, kBack> back{};
  // Copied once after the camera is set. PlainQuad relies on the camera never moving afterwards.
  SPW_MATRIX viewMatrix{};
  // The camera's viewing direction. Side crosses it with a beam's axis so that beam quads turn
  // their width towards the camera.
  SPW_VECTOR forward{};
  PLAIN plain;

  World() {
    vnBENCH_Silence();
    if (!dir.Make("dropship")) std::abort();
    // WriteContent, the writers and vnSS_LoadDefinition all use relative paths, which must land in
    // the temporary folder.
    std::filesystem::current_path(dir.Path());
    // Set before the first frame is timed, so every frame sees the 20 ms steps of g_clockMs.
    PLAT_SetClockOverride(Clock);
    if (!nd.Open("dropship", true) || SGE_InitKernel() != 1) std::abort();
    vnMISSCONT_Outside().pLevelBlock = SGE_FormatMemBlock(level.data(), VNMISSCONT_LEVEL_MEMORY, "LevelMem");
    SPW_InitSprites();
    if (!vnMISSCONT_Outside().pLevelBlock || SPW_ResetObjectTypes() != 1 ||
        vnFX_AttachPoolInit(SPW_ObjsMem, VNFX_ATTACH_POOL_NODES) != 1)
      std::abort();
    WriteContent();
    scene = vnBENCH_FlatScene(64, 4.0f);
    if (!scene) std::abort();
    MakeView();
    if (SGE_RegisterTaskType(kControllerType, Controller, 0, 0, "Controller") == 0 ||
        vnSS_RegisterTaskTypes() != 1)
      std::abort();
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    // The mission world names the controller and the scene before the sequence manager is made
    // under the controller.
    const VNMISSION_WORLD record{controller, scene, nullptr};
    vnMISSCONT_SetWorld(&record);
    if (!controller || vnSS_CreateManager(controller) != 1) std::abort();
    StartSequence();
    for (int32_t i = 0; i < 3; ++i) Frame();  // the frame time settles at 20 ms
    // The nodes are read from the ship as posed by those frames and taken back into its own frame,
    // so they hold for any later pose.
    FindNodes();
    // Runs ten real frames against the plain loop and aborts on any difference, so no benchmark
    // runs on a mismatch.
    Check();
  }
  void WriteContent() {
    for (const char* d : {"Export", "Export/Pows", "export/sse"})
      if (!std::filesystem::create_directories(d) && !std::filesystem::exists(d)) std::abort();
    // Writes the drop ship's model where the ship task loads it.
    if (!vnWRITE_POW("Export/Pows/Dropship.pow", vnMODELS_Dropship())) std::abort();
  }

  // A view from behind and above the ship's way, its effect list the mission's.
  void MakeView() {
    const SPW_RECT rect{0, 0, 640, 480};
    const SPW_POINT origin{0, 0};
    SGE_ListInit(&nd.display.callbacks);
    SGE_ListInit(&nd.display.nodes);
    nd.display.fFlags = SPW_DISPLAY_RENDER;
    nd.display.pfnVPGet = SPPD_VPGet;
    nd.display.pfnVPSet = SPPD_VPSet;
    // Adding the display to the display list lets SPW_RenderDisplays in Frame draw this view.
    SGE_ListInsertSorted(SGE_GetDisplayList(), &nd.display.link);
    // Near 1, far 1000, a 90 degree horizontal field and 2 * atan(0.75) vertically. tan 45 degrees
    // is 1 and 0.75 is 480 / 640, so the fields match the 640 x 480 rectangle.
    view = SPW_CreateVDisplay(&nd.display, scene, nullptr, nullptr, 6, &rect, &origin, 0, 0, 0, nullptr,
                              1.0f, 1000.0f, 0, 0, 0, SPW_PI / 2, 2 * std::atan(0.75f), 0);
    if (!view) std::abort();
    SPW_MATRIX camera{};
    // Looking along +y from (128, 60, 150), tilted down: right x, up, back.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    camera.m[0][0] = 1.0f;
    camera.m[1][1] = s, camera.m[1][2] = c;
    camera.m[2][1] = -c, camera.m[2][2] = s;
    camera.m[3][0] = 128.0f, camera.m[3][1] = 60.0f, camera.m[3][2] = 150.0f, camera.m[3][3] = 1.0f;
    if (SPW_SetViewFromTransform(SPW_GetVDisplay(view), &camera) != 1) std::abort();
    list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY);
    if (!list) std::abort();
    vnMISSCONT_SetAttachDisplay(list);
    // Read after SPW_SetViewFromTransform, so it holds the view of this camera.
    viewMatrix = SPW_GetVDisplay(view)->mView;
    // Row 2 is the camera's back axis, so forward is its negation: (0, cos 0.5, -sin 0.5), about
    // (0, 0.878, -0.479).
    forward = {-camera.m[2][0], -camera.m[2][1], -camera.m[2][2]};
  }

  // The ship flies a winding course 100 over the ground, turning as it goes, and loops.
  void StartSequence() {
    VNWRITE_SSE_COMPONENT v;
    v.name = "Ship";
    for (int32_t k = 0; k < kKeys; ++k) {
      // Key k uses the angle 0.4 * k in radians, both for the sideways swing and for the turn.
      const float a = 0.4f * static_cast<float>(k);
      // Written in the file's units and signs: x, y, z negated, a hundredth.
      v.positions.push_back({k * kTicksPerSecond, {0.05f, -0.1f, 0.0f}, {-0.05f, 0.1f, 0.0f},
                             {-(12800.0f + 3000.0f * std::sin(a)), -(20000.0f + 400.0f * static_cast<float>(k)),
                              -10000.0f}});
      // (0, 0, sin h, cos h) is a turn of 2h about z, so at most 0.3 radians either way. The
      // control quaternion turns half as far.
      const float half = 0.15f * std::sin(a);
      v.rotations.push_back({k * kTicksPerSecond, {0, 0, std::sin(half), std::cos(half)},
                             {0, 0, std::sin(half * 0.5f), std::cos(half * 0.5f)}});
    }
    // At tick 0 the ship task is created, bound to the component, and both thruster passes are
    // started.
    v.commands = {{0,
                   {{SSCOMMAND_CREATETASK, {"SSDropShip", "DropShip", ""}},
                    {SSCOMMAND_BINDDOBJ, {"DropShip"}},
                    {SSCOMMAND_SENDMESSAGE, {"DropShip", "StartBottomThrusters", ""}},
                    {SSCOMMAND_SENDMESSAGE, {"DropShip", "StartBackThrusters", ""}},
                    {SSCOMMAND_LOOP, {}, 1}}}};
    // The written length, (20 - 1) * 4800 = 91,200 ticks, ends at the last key.
    if (!vnWRITE_Sse("export/sse/dropship.sse", {"DropShip", (kKeys - 1) * kTicksPerSecond, {v}}))
      std::abort();
    def = vnSS_LoadDefinition("export/sse/dropship.sse");
    runner = def ? vnSS_Start(def, 0, 0) : nullptr;
    ship = runner ? vnSS_FindTask(runner, "DropShip") : nullptr;
    component = def ? vnSS_FindComponent(def, "Ship") : nullptr;
    const VNSS_VEHICLE* self = ship ? SGE_TaskData<VNSS_VEHICLE>(ship) : nullptr;
    // Both passes need their nodes here, or FindNodes and Check would have nothing to match.
    if (!self || !self->pObject || !component || !self->thrust.apNode[VNTHRUST_BOTTOM] ||
        !self->thrust.apNode[VNTHRUST_BACK]) {
      std::fprintf(stderr, "the drop ship did not start with both thruster passes\n");
      std::abort();
    }
    flame = self->thrust.nTexture;
    glow = self->thrust.nGlowTexture;
  }

  // Valid only after StartSequence has found the ship task.
  const VNSS_VEHICLE& Ship() const { return *SGE_TaskData<VNSS_VEHICLE>(ship); }

  // The ship's rotation as a matrix (rows are the turned axes).
  static void Rotation(const float* q, SPW_MATRIX* m) {
    const SPW_QUAT quat{q[0], q[1], q[2], q[3]};
    SPW_QuatToMatrix(m, &quat);
  }

  // Each node's world position is rotated back by the transpose of the ship's rotation. PlainFrame
  // then places it again with its own pose.
  void FindNodes() {
    SPW_DOBJECT* o = Ship().pObject;
    SPW_MATRIX r;
    Rotation(&o->t.qRot.x, &r);
    auto local = [&](int32_t index) {
      SPW_VECTOR world;
      if (!vnTHRUST_NodePosition(o, {nullptr, index}, &world)) std::abort();
      const SPW_VECTOR d = SPW_VSub(world, o->t.vPos);
      // The rotation's rows are orthonormal: its transpose takes the offset back.
      return SPW_VECTOR{SPW_VDot(d, {r.m[0][0], r.m[0][1], r.m[0][2]}),
                        SPW_VDot(d, {r.m[1][0], r.m[1][1], r.m[1][2]}),
                        SPW_VDot(d, {r.m[2][0], r.m[2][1], r.m[2][2]})};
    };
    for (int32_t i = 0; i < kBottom; ++i) bottom[i] = local(kBottomNodes[i]);
    for (int32_t i = 0; i < kBack; ++i)
      for (int32_t j = 0; j < 2; ++j) back[i][j] = local(kBackNodes[i][j]);
  }

  // Steps the clock, updates timing and timers, and dispatches messages, which is where the runner
  // and ship run. It then renders, and closes and reopens the null device's scene.
  void Frame() {
    g_clockMs += kFrameMs;
    SGE_UpdateFrameTiming();
    SGE_UpdateFrameTimers();
    SGE_DispatchMessages();
    SPW_RenderDisplays();
    SPPD_EndScene(&nd.display);
    SPPD_BeginScene(&nd.display);
  }

  // ---- The plain loop ----

  static void PlainSlerp(const float* a, const float* b, float t, float* out) {
    // When the dot product is within 1e-6 of 1, sin of the angle is near zero, so plain linear
    // weights are used instead.
    const float c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float w1 = 1.0f - t, w2 = t;
    if (1.0f - c > 0.000001f) {
      const float th = std::acos(c), s = std::sin(th);
      w1 = std::sin((1.0f - t) * th) / s;
      w2 = std::sin(t * th) / s;
    }
    for (int32_t i = 0; i < 4; ++i) out[i] = w1 * a[i] + w2 * b[i];
  }

  void PlainPose() {
    // Example: fraction 0.5 of 91,200 ticks gives tick 45,600, which lies between keys 9 (43,200)
    // and 10 (48,000), with t = 0.5.
    const int32_t tick = static_cast<int32_t>(static_cast<float>(def->nTicks) * std::fmin(1.0f, plain.fraction));
    int32_t i = 0;
    while (i < component->nPosKeys && component->pPosKeys[i].nTick <= tick) ++i;
    const int32_t b = std::min(i, component->nPosKeys - 1), a = std::max(i - 1, 0);
    const VNSS_POSKEY &pa = component->pPosKeys[a], &pb = component->pPosKeys[b];
    if (a == b) {
      plain.pos = pa.vPos;
      std::memcpy(plain.rot, component->pRotKeys[a].afValue, sizeof plain.rot);
      return;
    }
    const float t = static_cast<float>(tick - pa.nTick) / static_cast<float>(pb.nTick - pa.nTick);
    // A third of the span scales the key tangents into Bezier control points. At t = 0.5 the
    // weights are 1/8, 3/8, 3/8, 1/8.
    const float d = static_cast<float>(pb.nTick - pa.nTick) * 0.33333334f, u = 1.0f - t;
    const float w0 = u * u * u, w1 = 3.0f * t * u * u, w2 = 3.0f * t * t * u, w3 = t * t * t;
    plain.pos = {w0 * pa.vPos.x + w1 * (pa.vPos.x + d * pa.vOut.x) + w2 * (pb.vPos.x + d * pb.vIn.x) + w3 * pb.vPos.x,
                 w0 * pa.vPos.y + w1 * (pa.vPos.y + d * pa.vOut.y) + w2 * (pb.vPos.y + d * pb.vIn.y) + w3 * pb.vPos.y,
                 w0 * pa.vPos.z + w1 * (pa.vPos.z + d * pa.vOut.z) + w2 * (pb.vPos.z + d * pb.vIn.z) + w3 * pb.vPos.z};
    const VNSS_ROTKEY &ra = component->pRotKeys[a], &rb = component->pRotKeys[b];
    float values[4], controls[4];
    PlainSlerp(ra.afValue, rb.afValue, t, values);
    PlainSlerp(ra.afControl, rb.afControl, t, controls);
    // The final blend weight, 2t(1 - t), is 0 at both keys and 0.5 midway, so the controls pull
    // hardest between keys.
    PlainSlerp(values, controls, 2.0f * t * u, plain.rot);
  }

  // Corners go into view space through viewMatrix. The vertex is laid out as the driver receives
  // it, so Check can compare fields directly.
  void PlainQuad(const SPW_VECTOR (&corner)[4], const float (&uv)[4][2], int32_t texture, uint32_t colour) {
    QUAD q{};
    q.texture = texture;
    for (int32_t k = 0; k < 4; ++k) {
      SPW_VECTOR p;
      SPW_MatTransformPoint(&viewMatrix, &corner[k], &p);
      q.v[k] = {0, colour, p.x, p.y, p.z, uv[k][0], uv[k][1]};
    }
    plain.quads.push_back(q);
  }

  // Returns true on the frame the timer runs out, which also resets it. Otherwise it returns true
  // only while the timer is under kFlashShown. For example, a timer at 0.05 with a frame time of
  // 0.02 falls to 0.03 and shows the glow.
  bool PlainFlicker(int32_t pass) {
    float& timer = plain.afFlicker[pass];
    timer -= SGE_GetFrameTime();
    if (timer < 0.0f) {
      timer = kFlicker;
      return true;
    }
    return timer < kFlashShown;
  }
  void PlainStep() {
    if (++plain.nStep < 2) return;
    plain.nStep = 0;
    plain.nFrame = (plain.nFrame + 1) % 6;
  }
  // Example: nFrame 5 gives u0 = 53/128 and v0 = 42/128, the second column of the third row.
  void CellUV(float (&uv)[4][2]) const {
    const float u0 = static_cast<float>(plain.nFrame % 2) * kCellU, v0 = static_cast<float>(plain.nFrame / 2) * kCellV;
    const float cells[4][2] = {{u0, v0}, {u0 + kCellU, v0}, {u0 + kCellU, v0 + kCellV}, {u0, v0 + kCellV}};
    std::memcpy(uv, cells, sizeof cells);
  }
  void PlainGlow(const SPW_VECTOR& at, const SPW_VECTOR& axis, const SPW_VECTOR& side) {
    static const float kUV[4][2] = {{0, 0}, {kGlowUV, 0}, {kGlowUV, kGlowUV}, {0, kGlowUV}};
    // One PLAT_Rand draw, giving 0 to 0.495, which widens and lengthens the glow alike.
    const float s = static_cast<float>(PLAT_Rand() % 100) * 0.005f;
    const SPW_VECTOR w = SPW_VScale(side, kGlowHalfWidth + s);
    const SPW_VECTOR end = SPW_VAdd(at, SPW_VScale(axis, kGlowLength + s));
    PlainQuad({SPW_VAdd(at, w), SPW_VSub(at, w), SPW_VSub(end, w), SPW_VAdd(end, w)}, kUV, glow, kWhite);
  }
  // For the bottom beams, forward × (0, 0, -1) = (-0.878, 0, 0), which normalises to (-1, 0, 0).
  SPW_VECTOR Side(const SPW_VECTOR& axis) const {
    SPW_VECTOR side = SPW_VCross(forward, axis);
    SPW_VecNormalise(&side);
    return side;
  }

  // Draws PLAT_Rand in the thrusters' order, or Check would see different lengths. For each bottom
  // node: one length draw, then a glow draw if flashing. For each back thruster: six corner draws,
  // then a glow draw if flashing.
  void PlainFrame() {
    plain.quads.clear();
    // Moves on as the runner does: frame delta times the runner's rate, over the sequence's length
    // in seconds.
    plain.fraction += SGE_GetFrameDelta() * Runner().fRate / def->fSeconds;
    if (plain.fraction >= 1.0f) plain.fraction = 0.0f;
    PlainPose();
    SPW_MATRIX r;
    Rotation(plain.rot, &r);
    // Rotates a ship-frame offset by the plain pose and adds the plain position.
    auto place = [&](const SPW_VECTOR& local) {
      SPW_VECTOR p;
      SPW_MatRotateVector(&r, &local, &p);
      return SPW_VAdd(p, plain.pos);
    };
    float uv[4][2];
    // The bottom pass: a beam straight down from each node, its light pulsing.
    PlainStep();
    CellUV(uv);
    bool flash = PlainFlicker(VNTHRUST_BOTTOM);
    const SPW_VECTOR down{0.0f, 0.0f, -1.0f};
    const SPW_VECTOR across = Side(down);
    for (int32_t i = 0; i < kBottom; ++i) {
      const SPW_VECTOR start = place(bottom[i]);
      plain.fPhase += 0.01f;
      // The radius runs from 12.5 to 22.5. At phase 0, (1 + 1.5) * 5 + 10 = 22.5.
      plain.lights[i] = {start, down, (std::cos(plain.fPhase) + 1.5f) * 5.0f + 10.0f};
      const float length = static_cast<float>(kBeamLength - PLAT_Rand() % 2);
      const SPW_VECTOR s = SPW_VScale(across, kHalfWidth), end = SPW_VAdd(start, SPW_VScale(down, length));
      PlainQuad({SPW_VAdd(start, s), SPW_VSub(start, s), SPW_VSub(end, s), SPW_VAdd(end, s)}, uv, flame, kWhite);
      if (flash) PlainGlow(start, down, across);
    }
    // The back pass: from each engine towards its end node, each far corner its own length.
    PlainStep();
    CellUV(uv);
    flash = PlainFlicker(VNTHRUST_BACK);
    for (int32_t i = 0; i < kBack; ++i) {
      const SPW_VECTOR start = place(back[i][0]);
      SPW_VECTOR axis = SPW_VSub(place(back[i][1]), start);
      SPW_VecNormalise(&axis);
      const SPW_VECTOR side = Side(axis);
      SPW_VECTOR far[2];
      // Each component of each far corner takes its own draw, so the far edge can lean off the
      // beam's cross-line.
      for (SPW_VECTOR& p : far) {
        p.x = static_cast<float>(kBeamLength + PLAT_Rand() % 2) * axis.x;
        p.y = static_cast<float>(kBeamLength + PLAT_Rand() % 2) * axis.y;
        p.z = static_cast<float>(kBeamLength + PLAT_Rand() % 2) * axis.z;
      }
      const SPW_VECTOR s = SPW_VScale(side, kHalfWidth);
      PlainQuad({SPW_VAdd(start, s), SPW_VSub(start, s), SPW_VSub(SPW_VAdd(start, far[0]), s),
                 SPW_VAdd(SPW_VAdd(start, far[1]), s)},
                uv, flame, kWhite);
      if (flash) PlainGlow(start, axis, side);
    }
    // Keeps the quads' work from being dropped, since nothing else reads them between Check calls.
    benchmark::DoNotOptimize(plain.quads.data());
  }

  // The plain frame with its quads handed to the driver as the thrusters hand theirs, and the
  // scene ended as the frame ends it: the beams are drawn, not only worked out.
  void PlainDrawnFrame() {
    PlainFrame();
    auto* table = SPW_GetDisplayDriver(&nd.display);
    for (const QUAD& q : plain.quads)
      table->SPPD_RenderFVFPolygonAdditive(&nd.display, q.v.data(), 4, 1, q.texture, 0, kClipMask);
    SPPD_EndScene(&nd.display);
    SPPD_BeginScene(&nd.display);
  }

  const VNSS_RUNNER& Runner() const { return *SGE_TaskData<VNSS_RUNNER>(runner); }

  // ---- The check ----

  static bool Near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::fmax(1.0f, std::fabs(a)); }
  static bool Near(const SPW_VECTOR& a, const SPW_VECTOR& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

  // Ten frames from the same start, rand's state and the flicker alike: the same key values,
  // quads and lights.
  void Check() {
    size_t quads = 0;
    for (int32_t f = 0; f < 10; ++f) {
      const VNTHRUSTERS& t = Ship().thrust;
      plain.afFlicker[0] = t.afFlicker[VNTHRUST_BOTTOM];
      plain.afFlicker[1] = t.afFlicker[VNTHRUST_BACK];
      plain.nFrame = t.nFlickerFrame;
      plain.nStep = t.nFlickerStep;
      plain.fPhase = *Ship().pThrustModel->pLightPhase;
      plain.fraction = Runner().fPrevFraction;
      // Saved before the real frame and restored after it, so PlainFrame gets the same random
      // numbers in the same order.
      const uint32_t seed = PLAT_RandState();
      std::vector<QUAD> drawn;
      auto* table = SPW_GetDisplayDriver(&nd.display);
      g_submit = table->SPPD_RenderFVFPolygonAdditive;
      table->SPPD_RenderFVFPolygonAdditive = Capture;
      g_capture = &drawn;
      Frame();
      g_capture = nullptr;
      // Restored at once, so the timed frames are not captured.
      table->SPPD_RenderFVFPolygonAdditive = g_submit;
      PLAT_SRand(seed);
      PlainFrame();
      // Quads must match in count and order, and the pose must match the component's.
      bool same = Near(plain.pos, component->vPos) && drawn.size() == plain.quads.size();
      for (int32_t k = 0; k < 4; ++k) same = same && Near(plain.rot[k], component->afRot[k]);
      for (size_t q = 0; same && q < drawn.size(); ++q) {
        same = drawn[q].texture == plain.quads[q].texture;
        for (int32_t k = 0; same && k < 4; ++k) {
          const SPPD_VERTEX &a = drawn[q].v[k], &b = plain.quads[q].v[k];
          // UVs and colour come from the same constants on both sides, so they are compared
          // exactly.
          same = Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z) && a.u == b.u && a.v == b.v &&
                 a.dwColour == b.dwColour;
        }
      }
      for (int32_t i = 0; same && i < kBottom; ++i) {
        const SPW_LIGHT* l = Ship().thrust.apLight[i];
        same = l && Near(l->vPos, plain.lights[i].at) && Near(l->vDirection, plain.lights[i].direction) &&
               Near(l->fRadius, plain.lights[i].radius);
      }
      if (!same) {
        std::fprintf(stderr, "frame %d: the plain loop's %zu quads, pose or lights differ from the frame's %zu\n", f,
                     plain.quads.size(), drawn.size());
        std::abort();
      }
      quads += drawn.size();
    }
    // Integer division, so the average is rounded down.
    std::printf("a drop ship's frame: %zu quads on average over ten frames\n", quads / 10);
  }
};

// A function-local static, built on first use: whichever benchmark or goal runs first pays for the
// setup and the check.
World& TheWorld() {
  static World world;
  return world;
}

void BM_DropShipFrame(benchmark::State& state) {
  World& w = TheWorld();
  // Each iteration is one full frame: runner, ship, both thruster passes, lights and the null
  // device's scene end.
  for (auto _ : state) w.Frame();
}
BENCHMARK(BM_DropShipFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainBeamsAndKeys(benchmark::State& state) {
  World& w = TheWorld();
  // Each iteration works out the plain frame and draws its quads through the driver.
  for (auto _ : state) w.PlainDrawnFrame();
}
BENCHMARK(BM_PlainBeamsAndKeys)->Unit(benchmark::kMicrosecond);

void Goals() {
  World& w = TheWorld();
  // The frame side over the plain side. vnBENCH_GoalAtMost then checks the ratio against kTarget.
  const double ratio = vnBENCH_Compare(
      "a drop ship's frame: runner, both thruster passes, lights",
      [&w, frames = vnBENCH_Doubled(kFrames)] {
        // Runs the doubled frame count, while the plain side below always runs kFrames.
        for (int32_t i = 0; i < frames; ++i) w.Frame();
      },
      "the same key values, beam quads and lights, plain loop",
      [&w] { for (int32_t i = 0; i < kFrames; ++i) w.PlainDrawnFrame(); }, 30);
  vnBENCH_GoalAtMost("dropship_frame_vs_plain_loop", ratio, kTarget);
}

}  // namespace

// Hands Goals to the shared benchmark main.
int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
