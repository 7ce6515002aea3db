// Text panels: a screenful of diagnostic lines printed with a format into the root panel's 60
// lines of 80 characters and drawn a glyph a cell, against a plain loop that formats the same
// lines into an array and writes the same glyph quads. Both hand their quads to one recording
// driver slot; the two are compared before any timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/goal.h"
#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "interface/text/textpanel.h"

namespace {

constexpr int32_t kLines = VNTEXT_ROOT_LINES, kWidth = VNTEXT_ROOT_WIDTH;
constexpr int32_t kPasses = 20;  // a timed job
constexpr int32_t kFont = 1;     // the texture id the glyphs are cut from
constexpr float kDepth = 1.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Printing and drawing through the panel may cost this many times the plain loop. Quiet runs
// read 1.64 to 1.73, which a line of 2.0 held by only 1.16 times, and 3.25 to 3.42 with twice
// the passes (VN_BENCH_TWICE=1): the line sits between.
constexpr double kTarget = 2.2;

std::vector<SPPD_VERTEX> g_drawn;

int32_t Record(SPW_DISPLAY*, const SPPD_VERTEX* v, uint32_t count, int32_t, int32_t) {
  g_drawn.insert(g_drawn.end(), v, v + count);
  return 1;
}

// A line as a diagnostic display prints it, a tab before its last field.
int Format(char* out, size_t size, int32_t i) {
  return std::snprintf(out, size, "unit %4d at %8.2f %8.2f\tstate %2d order %d", 1000 + i,
                       0.5 * i, 120.0 - 1.5 * i, i % 7, i % 3);
}

struct PanelScene {
  SPPD_DRIVERTABLE table{};
  SGE_DATAREF ref{1, sizeof(SPPD_DRIVERTABLE), &table};
  SPW_DISPLAY* display = nullptr;
  VNTEXT_PANEL* panel = nullptr;
  char lines[kLines][kWidth]{};
  std::vector<SPPD_VERTEX> plain;
  bool ok = false;

  PanelScene() {
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1) return;
    table.SPPD_RenderFVFPolygonPhysical = Record;
    display = SPW_CreateDisplay(0, 640, 480, nullptr, nullptr, &ref);
    panel = display ? vnTEXT_CreatePanel(display, nullptr, kLines, kWidth, kFont, nullptr, 0) : nullptr;
    ok = panel && panel->pNode;
    g_drawn.reserve(4u * kLines * kWidth);
    plain.reserve(4u * kLines * kWidth);
  }
  ~PanelScene() {
    vnTEXT_FreePanel(panel);
    if (display) SPW_DestroyDisplay(display);
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownKernelAndMemory();
  }

  void PanelPass() {
    g_drawn.clear();
    for (int32_t i = 0; i < kLines; ++i)
      vnTEXT_PrintLine(panel, i, "unit %4d at %8.2f %8.2f\tstate %2d order %d", 1000 + i, 0.5 * i,
                       120.0 - 1.5 * i, i % 7, i % 3);
    vnTEXT_Draw(panel);
    benchmark::DoNotOptimize(g_drawn.data());
  }

  // The same lines formatted into an array and their glyphs' quads written out.
  void PlainPass() {
    plain.clear();
    constexpr float kCell = 1.0f / VNTEXT_FONT_CELLS, kGlyph = VNTEXT_GLYPH_PIXELS;
    for (int32_t i = 0; i < kLines; ++i) {
      const int n = Format(lines[i], kWidth, i);
      const int length = n < kWidth ? n : kWidth - 1;
      for (int col = 0; col < length; ++col) {
        const auto c = static_cast<unsigned char>(lines[i][col]);
        if (c == '\t') continue;
        const float x = kGlyph * static_cast<float>(col), y = kGlyph * static_cast<float>(i);
        const float u = static_cast<float>(c % VNTEXT_FONT_CELLS) * kCell;
        const float v = static_cast<float>(c / VNTEXT_FONT_CELLS) * kCell;
        plain.push_back({0, kWhite, x, y, kDepth, u, v});
        plain.push_back({0, kWhite, x, y + kGlyph, kDepth, u, v + kCell});
        plain.push_back({0, kWhite, x + kGlyph, y + kGlyph, kDepth, u + kCell, v + kCell});
        plain.push_back({0, kWhite, x + kGlyph, y, kDepth, u + kCell, v});
      }
    }
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
  }

  // Aborts unless both passes give the same quads, vertex for vertex.
  void CheckSame() {
    PanelPass();
    PlainPass();
    size_t k = 0;
    for (; k < plain.size() && k < g_drawn.size(); ++k) {
      const SPPD_VERTEX &a = g_drawn[k], &b = plain[k];
      if (a.x != b.x || a.y != b.y || a.z != b.z || a.u != b.u || a.v != b.v ||
          a.dwColour != b.dwColour)
        break;
    }
    char why[128];
    std::snprintf(why, sizeof(why), "the panel drew %zu vertices, the plain loop %zu; they first differ at %zu",
                  g_drawn.size(), plain.size(), k);
    vnBENCH_RequireSame("text_panel_vs_plain_loop",
                        !plain.empty() && g_drawn.size() == plain.size() && k == plain.size(), why);
  }
};

void BM_PanelPrintAndDraw60Lines(benchmark::State& state) {
  PanelScene scene;
  if (!scene.ok) {
    state.SkipWithError("no panel");
    return;
  }
  for (auto _ : state) scene.PanelPass();
}
BENCHMARK(BM_PanelPrintAndDraw60Lines);

void BM_PlainFormatAndQuads60Lines(benchmark::State& state) {
  PanelScene scene;
  if (!scene.ok) {
    state.SkipWithError("no panel");
    return;
  }
  for (auto _ : state) scene.PlainPass();
}
BENCHMARK(BM_PlainFormatAndQuads60Lines);

void Goals() {
  PanelScene scene;
  vnBENCH_RequireSame("text_panel_vs_plain_loop", scene.ok, "no panel was made");
  scene.CheckSame();
  auto panel = [&, passes = vnBENCH_Doubled(kPasses)] {
    for (int p = 0; p < passes; ++p) scene.PanelPass();
  };
  auto plain = [&] {
    for (int p = 0; p < kPasses; ++p) scene.PlainPass();
  };
  const double ratio = vnBENCH_Compare("text panel, 20 x 60 lines", panel,
                                       "plain loop, 20 x 60 lines", plain, 30);
  vnBENCH_GoalAtMost("text_panel_vs_plain_loop", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
