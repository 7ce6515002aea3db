// The network editor's frame over 2,000 regions (a 50 x 40 grid with its 2,091 outline vertices
// and 3,910 gates): the pointer moves and the editor finds the ground, the region and the gate
// under it, then the mission view's network callback draws every gate, circle and sprite into
// the driver's own code over the null device. The goal compares it with a plain loop that sends
// the same lines and sprite quads through the same driver calls and tests every gate against the
// pointer's ground point. Before anything is timed both are caught on their way into the driver
// and must send the same primitives, and the plain loop must find what the editor found.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/null_display.h"
#include "bench/unitworld.h"
#include "editor/aiedit.h"
#include "engine/driver/sppd.h"
#include "engine/input/koinput.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/vdisplay/vdisplay.h"
#include "missions/control/controller/view.h"
#include "shell/state.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/ppm_writer.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"

namespace {

constexpr int32_t kCols = 50, kRows = 40;  // 2,000 regions
constexpr float kCell = 8.0f;
constexpr int32_t kReps = 15;
constexpr int32_t kFrames = 10;
// The editor over the plain loop read 1.07 to 1.09 on a quiet machine and 2.17 to 2.18 with
// twice the editor's frames a run (VN_BENCH_TWICE=1).
constexpr double kTarget = 1.5;
constexpr uint32_t kMissionSize = 32u << 20;
constexpr uint32_t kNetworkSize = 16u << 20;
constexpr int32_t kPatches = 25;
constexpr float kTerrainCell = 20.0f;
constexpr uint32_t kClipMask = 0xFFFFFFFFu;
// Two places the pointer goes between: one on a gate between two regions, one inside a region.
constexpr int32_t kPointer[2][2] = {{320, 300}, {352, 300}};

// The editor's sprites, plain white, where the driver looks for them.
void WriteTextures(const std::string& folder) {
  if (chdir(folder.c_str()) != 0) std::abort();
  std::filesystem::create_directories("Sprites/Editor");
  vnPPM_IMAGE white;
  white.width = white.height = 16;
  white.pixels.assign(16 * 16 * 3, 255);
  for (const char* file : BSTAR_SPRITE_FILES)
    if (!vnWRITE_PPMFile(file, white)) std::abort();
}

uint32_t KindColour(uint32_t kind) {
  switch (kind) {
    case BSTAR_KIND_REGION: return BSTAR_DRAW_RED;
    case BSTAR_KIND_VERTEX: return BSTAR_DRAW_GREEN;
    case BSTAR_KIND_OBSTACLE: return BSTAR_DRAW_BLUE;
    default: return BSTAR_DRAW_USER;
  }
}

// The network as the plain loop keeps it: arrays of centres, radii, kinds and gate ends.
struct PLAINNET {
  std::vector<SPW_VECTOR> centres;
  std::vector<float> radii;
  std::vector<uint32_t> colours;
  std::vector<int32_t> sprites;  // the texture of each node's sprite
  std::vector<int32_t> gateX, gateY;
  std::vector<const BSTAR_Link*> links;
  std::vector<const BSTAR_Node*> nodes;
};

struct World {
  vnBENCH_NULLDISPLAY null;
  void* missionMem = nullptr;
  SGE_MEMBLOCK* mission = nullptr;
  BSTAR_Network* network = nullptr;
  SPW_SCENE* scene = nullptr;
  SPW_DISPLAYNODE* view = nullptr;
  SPPD_VIEWPORT vp{};
  SGE_TASK* editor = nullptr;
  KOINPUT_DEVICE mouse{};
  int32_t move = 0, plainMove = 0;  // the pointer's moves, the editor's and the plain loop's
  PLAINNET plain;
  int32_t textures[BSTAR_SPRITES] = {};
  // What the plain loop found under the pointer.
  SPW_VECTOR ground{};
  int32_t region = -1;
  const BSTAR_Link* gate = nullptr;

  World() {
    vnBENCH_Silence();
    if (!null.Open("editor", true) || SGE_InitKernel() != 1 || vnAIEDIT_Register() != 1) std::abort();
    WriteTextures(null.folder.Path());
    missionMem = std::malloc(kMissionSize);
    mission = SGE_FormatMemBlock(missionMem, kMissionSize, "mission");
    if (!vnWRITE_BstarNetwork(null.folder.Path(), "grid", vnWRITE_BstarGrid(kCols, kRows, kCell, 0.0f)))
      std::abort();
    network = BSTAR_NetworkConstruct(mission, kNetworkSize, nullptr, "grid");
    if (!network || !(scene = vnBENCH_FlatScene(kPatches, kTerrainCell))) std::abort();
    // Above the grid's near edge, looking down over it at 45 degrees.
    SGE_ListInit(&null.display.callbacks);
    SGE_ListInit(&null.display.nodes);
    const SPW_RECT rect{0, 0, 640, 480};
    view = SPW_CreateVDisplay(&null.display, scene, nullptr, nullptr, 6, &rect, nullptr, 0, 0, 0,
                              nullptr, 0.5f, 2000.0f, 0, 0, 0, SPW_PI / 2, 2 * std::atan(0.75f), 0);
    if (!view) std::abort();
    const float tilt = 0.3826834f, keep = 0.9238795f;  // 45 degrees down
    SPW_QUAT turn{tilt, 0.0f, 0.0f, keep};
    SPW_MATRIX camera;
    SPW_QuatToMatrix(&camera, &turn);
    camera.m[3][0] = kCols * kCell / 2, camera.m[3][1] = -60.0f, camera.m[3][2] = 120.0f;
    SPW_SetViewFromTransform(SPW_GetVDisplay(view), &camera);
    vp.fWidth = 640, vp.fHeight = 480, vp.fRight = 640, vp.fBottom = 480;
    if (SPW_UpdateVDisplay(view) != 1) std::abort();
    VNMISSION_CONTEXT& c = vnMISSION_Context();
    BSTAR_CurrentNetwork = network;
    c.pScene = scene;
    c.pDisplay = SPW_GetVDisplay(view);
    vnMAIN_SetDisplay(&null.display);
    // The editor as the aiedit switch shows it.
    vnAIEDIT_Open();
    editor = vnAIEDIT_GetTask();
    if (!editor) std::abort();
    vnAIEDIT_SetDisplay(1);
    mouse.nType = KOINPUT_TYPE_MOUSE;
    auto* table = reinterpret_cast<SPPD_DRIVERTABLE*>(null.block.data());
    for (int32_t i = 0; i < BSTAR_SPRITES; ++i)
      if (table->SPPD_TextureGetID(&null.display, BSTAR_SPRITE_FILES[i], &textures[i], 1) != SPPD_OK) std::abort();
    Copy();
  }

  void Copy() {
    std::vector<const BSTAR_Node*>& nodes = plain.nodes;
    for (const BSTAR_Node* n : BSTAR_NetworkNodes(&network->lNodes)) nodes.push_back(n);
    auto index = [&](const BSTAR_Node* n) {
      for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == n) return static_cast<int32_t>(i);
      std::abort();
    };
    for (const BSTAR_Node* n : nodes) {
      const uint32_t kind = BSTAR_NodeKind(n);
      plain.centres.push_back(n->vCentre);
      plain.radii.push_back(n->fRadius);
      plain.colours.push_back(KindColour(kind));
      plain.sprites.push_back(textures[static_cast<int32_t>(kind == BSTAR_KIND_REGION ? BSTAR_Sprite::Region : BSTAR_Sprite::Node)]);
    }
    // Gates in the order the drawing takes them: each from the end that holds it first.
    for (const BSTAR_Node* n : nodes)
      for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&n->lLinks))
        if (cell->pLink->pX == n) {
          plain.gateX.push_back(index(n));
          plain.gateY.push_back(index(cell->pLink->pY));
          plain.links.push_back(cell->pLink);
        }
  }

  // The pointer to its next place, through the editor's mouse input.
  void MovePointer() {
    const int32_t* to = kPointer[move++ % 2];
    mouse.nDX = to[0] - mouse.nX, mouse.nDY = to[1] - mouse.nY;
    mouse.nX = to[0], mouse.nY = to[1];
    SGE_Send(editor, SGM_TASK_INPUT, 0, SGE_PtrParam(&mouse));
  }

  void EndScene() {
    SPPD_EndScene(&null.display);
    SPPD_BeginScene(&null.display);
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void EditorFrame(World& w) {
  w.MovePointer();
  vnMISSCONT_DrawNetwork(w.view, &w.vp, nullptr);
}

// The pointer's ground point on the flat terrain, and the region and gate there, as plainly as
// they are found: a ray to the plane z = 0, the nearest centre whose circle holds the point, the
// nearest gate line within reach outside both its regions.
void PlainPointer(World& w) {
  const int32_t* at = kPointer[w.plainMove++ % 2];
  const SPW_VDISPLAY* v = w.view ? SPW_GetVDisplay(w.view) : nullptr;
  const float sx = (static_cast<float>(at[0]) / 320.0f - 1.0f) * v->fTanHalfX;
  const float sy = (1.0f - static_cast<float>(at[1]) / 240.0f) * v->fTanHalfY;
  const SPW_VECTOR inView{sx, sy, -1.0f};
  SPW_VECTOR d;
  SPW_MatRotateVector(&v->mCamera, &inView, &d);
  const SPW_VECTOR eye{v->mCamera.m[3][0], v->mCamera.m[3][1], v->mCamera.m[3][2]};
  const float t = -eye.z / d.z;
  w.ground = {eye.x + d.x * t, eye.y + d.y * t, 0.0f};
  const PLAINNET& p = w.plain;
  float best = 0.0f;
  w.region = -1;
  for (size_t i = 0; i < p.centres.size(); ++i) {
    const float dist = std::hypot(p.centres[i].x - w.ground.x, p.centres[i].y - w.ground.y);
    if (dist > p.radii[i] || (w.region >= 0 && dist >= best)) continue;
    w.region = static_cast<int32_t>(i);
    best = dist;
  }
  float bestGate = VNAIEDIT_GATE_REACH;
  w.gate = nullptr;
  for (size_t g = 0; g < p.gateX.size(); ++g) {
    const SPW_VECTOR& a = p.centres[static_cast<size_t>(p.gateX[g])];
    const SPW_VECTOR& b = p.centres[static_cast<size_t>(p.gateY[g])];
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    if (len2 <= 0.0f) continue;
    float s = ((w.ground.x - a.x) * dx + (w.ground.y - a.y) * dy) / len2;
    s = s < 0.0f ? 0.0f : s > 1.0f ? 1.0f : s;
    const float qx = a.x + s * dx, qy = a.y + s * dy;
    const float dist = std::hypot(w.ground.x - qx, w.ground.y - qy);
    if (dist >= bestGate || std::hypot(qx - a.x, qy - a.y) <= p.radii[static_cast<size_t>(p.gateX[g])] ||
        std::hypot(qx - b.x, qy - b.y) <= p.radii[static_cast<size_t>(p.gateY[g])])
      continue;
    w.gate = p.links[g];
    bestGate = dist;
  }
}

void PlainLine(World& w, const SPPD_DRIVERTABLE* table, const SPW_MATRIX* m, const SPW_VECTOR& a,
               const SPW_VECTOR& b, uint32_t colour) {
  SPW_VECTOR va, vb;
  SPW_MatTransformPoint(m, &a, &va);
  SPW_MatTransformPoint(m, &b, &vb);
  table->SPPD_RenderLineV(&w.null.display, &va.x, &vb.x, &colour, nullptr);
}

// Every gate, every circle and every sprite, sent as the drawing sends them.
void PlainDraw(World& w) {
  const auto* table = reinterpret_cast<const SPPD_DRIVERTABLE*>(w.null.block.data());
  const SPW_VDISPLAY* v = SPW_GetVDisplay(w.view);
  const SPW_MATRIX* m = &v->mView;
  const PLAINNET& p = w.plain;
  for (size_t g = 0; g < p.gateX.size(); ++g) {
    const uint32_t colour = p.links[g] == w.gate ? BSTAR_DRAW_HIGHLIGHT : BSTAR_DRAW_GATE;
    PlainLine(w, table, m, p.centres[static_cast<size_t>(p.gateX[g])], p.centres[static_cast<size_t>(p.gateY[g])],
              colour);
  }
  for (size_t i = 0; i < p.centres.size(); ++i) {
    const SPW_VECTOR& c = p.centres[i];
    const uint32_t colour = static_cast<int32_t>(i) == w.region ? BSTAR_DRAW_HIGHLIGHT : p.colours[i];
    for (int32_t k = 1; k <= BSTAR_DRAW_CIRCLE_SEGMENTS; ++k) {
      const SPW_VECTOR a{c.x + p.radii[i] * BSTAR_DRAW_CIRCLE[k - 1][0], c.y + p.radii[i] * BSTAR_DRAW_CIRCLE[k - 1][1], c.z};
      const SPW_VECTOR b{c.x + p.radii[i] * BSTAR_DRAW_CIRCLE[k][0], c.y + p.radii[i] * BSTAR_DRAW_CIRCLE[k][1], c.z};
      PlainLine(w, table, m, a, b, colour);
    }
  }
  const float r = BSTAR_DRAW_SPRITE_SIZE;
  auto sprite = [&](const SPW_VECTOR& at, uint32_t colour, int32_t texture) {
    SPW_VECTOR q;
    SPW_MatTransformPoint(m, &at, &q);
    if (-q.z <= v->fNear) return;
    const SPPD_VERTEX quad[4] = {{0, colour, q.x - r, q.y + r, q.z, 0.0f, 0.0f},
                                 {0, colour, q.x + r, q.y + r, q.z, 1.0f, 0.0f},
                                 {0, colour, q.x + r, q.y - r, q.z, 1.0f, 1.0f},
                                 {0, colour, q.x - r, q.y - r, q.z, 0.0f, 1.0f}};
    table->SPPD_RenderFVFPolygon(&w.null.display, quad, 4 | SPPD_VERTEX_NOFOG, 1, texture, 0, kClipMask);
  };
  for (size_t i = 0; i < p.centres.size(); ++i) {
    const uint32_t colour = static_cast<int32_t>(i) == w.region ? BSTAR_DRAW_HIGHLIGHT : p.colours[i];
    sprite({p.centres[i].x, p.centres[i].y, p.centres[i].z + r}, colour, p.sprites[i]);
  }
  sprite({w.ground.x, w.ground.y, w.ground.z + r}, BSTAR_DRAW_HIGHLIGHT,
         w.textures[static_cast<int32_t>(BSTAR_Sprite::Ball)]);
}

void PlainFrame(World& w) {
  PlainPointer(w);
  PlainDraw(w);
}

// What reaches the driver, caught.
struct CAUGHT {
  std::vector<float> lines;  // six coordinates and the colour's bits a line
  std::vector<SPPD_VERTEX> quads;
  std::vector<int32_t> textures;
};
CAUGHT g_caught;
int32_t CatchLine(SPW_DISPLAY*, const float* a, const float* b, const uint32_t* colour, const uint32_t*) {
  g_caught.lines.insert(g_caught.lines.end(), {a[0], a[1], a[2], b[0], b[1], b[2], static_cast<float>(*colour)});
  return SPPD_OK;
}
int32_t CatchQuad(SPW_DISPLAY*, const SPPD_VERTEX* v, uint32_t n, int32_t, int32_t texture, int32_t, uint32_t) {
  g_caught.quads.insert(g_caught.quads.end(), v, v + (n & ~SPPD_VERTEX_NOFOG));
  g_caught.textures.push_back(texture);
  return SPPD_OK;
}

template <typename Fn>
CAUGHT Catch(World& w, Fn&& frame) {
  auto* table = reinterpret_cast<SPPD_DRIVERTABLE*>(w.null.block.data());
  const auto line = table->SPPD_RenderLineV;
  const auto quad = table->SPPD_RenderFVFPolygon;
  table->SPPD_RenderLineV = CatchLine;
  table->SPPD_RenderFVFPolygon = CatchQuad;
  g_caught = {};
  frame();
  table->SPPD_RenderLineV = line;
  table->SPPD_RenderFVFPolygon = quad;
  return g_caught;
}

bool Same(const CAUGHT& a, const CAUGHT& b) {
  if (a.lines.size() != b.lines.size() || a.quads.size() != b.quads.size() || a.textures != b.textures)
    return false;
  for (size_t i = 0; i < a.lines.size(); ++i)
    if (std::fabs(a.lines[i] - b.lines[i]) > 1e-3f) return false;
  for (size_t i = 0; i < a.quads.size(); ++i) {
    const SPPD_VERTEX &x = a.quads[i], &y = b.quads[i];
    if (x.dwColour != y.dwColour || std::fabs(x.x - y.x) > 1e-3f || std::fabs(x.y - y.y) > 1e-3f ||
        std::fabs(x.z - y.z) > 1e-3f || x.u != y.u || x.v != y.v)
      return false;
  }
  return true;
}

// Both sides send the same primitives and find the same things under the pointer, at both of
// its places.
void Check(World& w) {
  // The benchmarks before ran each side as many frames as their timing asked: the plain loop's
  // pointer starts where the editor's goes next, or each would find what lies under another place.
  w.plainMove = w.move;
  for (int32_t place = 0; place < 2; ++place) {
    const CAUGHT editor = Catch(w, [&] { EditorFrame(w); });
    const CAUGHT plain = Catch(w, [&] { PlainFrame(w); });
    const VNAIEDIT_STATE& s = vnAIEDIT_GetState();
    const bool sameRegion = w.region >= 0 ? s.pHighlight == w.plain.nodes[static_cast<size_t>(w.region)] : !s.pHighlight;
    std::printf("place %d: %zu lines, %zu sprites; region %d, gate %s\n", place, editor.lines.size() / 7,
                editor.textures.size(), w.region, w.gate ? "found" : "none");
    if (!Same(editor, plain) || !sameRegion || s.pGate != w.gate || SPW_VecDist(&s.vPoint, &w.ground) > 1e-2f) {
      std::fprintf(stderr,
                   "the plain loop differs from the editor's frame at place %d: %zu/%zu lines, %zu/%zu "
                   "quads, region %d, gate %p/%p, ground (%f,%f)/(%f,%f), same primitives %d\n",
                   place, editor.lines.size(), plain.lines.size(), editor.quads.size(), plain.quads.size(),
                   w.region, static_cast<const void*>(s.pGate), static_cast<const void*>(w.gate),
                   s.vPoint.x, s.vPoint.y, w.ground.x, w.ground.y, Same(editor, plain) ? 1 : 0);
      std::abort();
    }
  }
}

void BM_EditorFrame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    EditorFrame(w);
    w.EndScene();
  }
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond);

void BM_PlainFrame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    PlainFrame(w);
    w.EndScene();
  }
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond);

void Goals() {
  World& w = TheWorld();
  Check(w);
  const double ratio = vnBENCH_Compare(
      "editor frame (10 frames)",
      [&] {
        for (int32_t i = 0; i < vnBENCH_Doubled(kFrames); ++i) {
          EditorFrame(w);
          w.EndScene();
        }
      },
      "plain sprites and gate test (10 frames)",
      [&] {
        for (int32_t i = 0; i < kFrames; ++i) {
          PlainFrame(w);
          w.EndScene();
        }
      },
      kReps);
  vnBENCH_GoalAtMost("editor_frame", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
