// Scripted sequences: a file of 50 components of 200 keys each loaded through the INI reader
// against one plain parse of it into a hash map, and 20 runners of 10 components stepping a
// frame through the kernel against their Bezier and slerp in a plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "bench/goal.h"
#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller_internal.h"
#include "missions/control/sequences/sequences.h"
#include "platform/ini.h"
#include "tools/writers/sse_writer.h"

namespace {

constexpr int kReps = 21;
constexpr int32_t kRunners = 20;
constexpr int32_t kRunnerComponents = 10;

VNWRITE_SSE Sequence(const char* name, int32_t components, int32_t keys, bool loops) {
  VNWRITE_SSE sse{name, keys * 100, {}};
  for (int32_t c = 0; c < components; c++) {
    VNWRITE_SSE_COMPONENT comp;
    comp.name = "C" + std::to_string(c);
    for (int32_t k = 0; k < keys; k++) {
      const float f = float(k + c);
      comp.positions.push_back({k * 100, {f, 1, 2}, {3, f, 4}, {f * 10, f * 20, f * 30}});
      const float s = std::sin(f * 0.1f), co = std::cos(f * 0.1f);
      comp.rotations.push_back({k * 100, {0, 0, s, co}, {0, s, 0, co}});
    }
    if (loops) comp.commands = {{0, {{SSCOMMAND_LOOP, {}, 1}}}};
    sse.components.push_back(comp);
  }
  return sse;
}

size_t PlainParse(const char* path) {
  std::string text;
  if (FILE* f = std::fopen(path, "rb")) {
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
  }
  std::unordered_map<std::string, std::string> values;
  std::string_view all(text);
  std::string section;
  for (size_t pos = 0; pos < all.size();) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    if (!line.empty() && line[0] == '[') {
      section = std::string(line.substr(1, line.find(']') - 1));
    } else if (size_t eq = line.find('='); eq != std::string_view::npos) {
      values.emplace(section + "/" + std::string(line.substr(0, eq)), line.substr(eq + 1));
    }
    pos = end + 1;
  }
  return values.size();
}

// The same poses worked out plainly: the span, the Bezier and one slerp pair per component.
struct PlainKeys {
  std::vector<VNSS_POSKEY> pos;
  std::vector<VNSS_ROTKEY> rot;
};

void Slerp(const float* a, const float* b, float t, float* out) {
  const float c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  float w1 = 1 - t, w2 = t;
  if (c < 0.999999f && c > -0.999999f) {
    const float th = std::acos(c), s = std::sin(th);
    w1 = std::sin((1 - t) * th) / s;
    w2 = std::sin(t * th) / s;
  }
  for (int i = 0; i < 4; i++) out[i] = w1 * a[i] + w2 * b[i];
}

float PlainPoses(const std::vector<PlainKeys>& comps, int32_t tick) {
  float sum = 0;
  for (const PlainKeys& k : comps) {
    size_t i = 0;
    while (i < k.pos.size() && k.pos[i].nTick <= tick) i++;
    if (i == 0 || i == k.pos.size()) continue;
    const VNSS_POSKEY &a = k.pos[i - 1], &b = k.pos[i];
    const float t = float(tick - a.nTick) / float(b.nTick - a.nTick), u = 1 - t;
    const float d = float(b.nTick - a.nTick) / 3;
    const float x = u * u * u * a.vPos.x + 3 * t * u * u * (a.vPos.x + d * a.vOut.x) +
                    3 * t * t * u * (b.vPos.x + d * b.vIn.x) + t * t * t * b.vPos.x;
    float q1[4], q2[4], q[4];
    Slerp(k.rot[i - 1].afValue, k.rot[i].afValue, t, q1);
    Slerp(k.rot[i - 1].afControl, k.rot[i].afControl, t, q2);
    Slerp(q1, q2, 2 * t * u, q);
    sum += x + q[3];
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char folder[] = "/tmp/vnbench-sse-XXXXXX";
  // Sequences live in a mission's level memory, made as the controller makes it.
  std::vector<uint8_t> level(VNMISSCONT_LEVEL_MEMORY);
  if (!mkdtemp(folder) || chdir(folder) != 0 || !SGE_InitMemoryAndKernel(0) ||
      !(vnMISSCONT_Outside().pLevelBlock =
            SGE_FormatMemBlock(level.data(), VNMISSCONT_LEVEL_MEMORY, "LevelMem")) ||
      !vnWRITE_Sse("big.sse", Sequence("Big", 50, 200, false)) ||
      !vnWRITE_Sse("run.sse", Sequence("Run", kRunnerComponents, 10, true)) ||
      !vnSS_RegisterTaskTypes()) {
    std::printf("cannot set up the sequences in %s\n", folder);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bool loaded = true;
  const double load = vnBENCH_Compare(
      "SSE of 50 x 200 keys, loader",
      [&] {
        PLAT_IniFlushCache();
        VNSS_DEF* def = vnSS_LoadDefinition("big.sse");
        loaded = loaded && def && vnSS_Components(def)[49].nPosKeys == 200;
        vnSS_FreeAll();
      },
      "SSE of 50 x 200 keys, plain parse", [] { benchmark::DoNotOptimize(PlainParse("big.sse")); },
      kReps);
  vnBENCH_GoalAtMost("sse_load_vs_plain_parse", loaded ? load : 1e9, 2.0);

  VNSS_DEF* def = vnSS_CreateManager(nullptr) ? vnSS_LoadDefinition("run.sse") : nullptr;
  std::vector<PlainKeys> plain;
  for (int32_t r = 0; def && r < kRunners; r++) {
    vnSS_Start(def, r, 0);
    for (int32_t c = 0; c < kRunnerComponents; c++) {
      const VNSS_COMPONENT& comp = vnSS_Components(def)[c];
      plain.push_back({{comp.pPosKeys, comp.pPosKeys + comp.nPosKeys},
                       {comp.pRotKeys, comp.pRotKeys + comp.nRotKeys}});
    }
  }
  const bool started = def && SGE_ListCount(&vnSS_GetManager()->children) == kRunners;
  if (!started) std::printf("the runners did not start\n");
  int32_t tick = 0;
  const double run = vnBENCH_Compare(
      "20 runners of 10 components, a frame",
      [] {
        for (int i = 0; i < 100; i++) {
          SGE_UpdateFrameTimers();
          SGE_DispatchMessages();
        }
      },
      "the same poses, plain loop",
      [&] {
        for (int i = 0; i < 100; i++) {
          benchmark::DoNotOptimize(PlainPoses(plain, tick));
          tick = (tick + 7) % 900;
        }
      },
      kReps);
  // About 1.3 times the quiet median (1.21); a loaded machine reads up to 1.54.
  vnBENCH_GoalAtMost("sse_runners_vs_plain_loop", started ? run : 1e9, 1.6);

  vnSS_FreeAll();
  vnMISSCONT_Outside().pLevelBlock = nullptr;
  SGE_ShutdownKernelAndMemory();
  std::remove("big.sse");
  std::remove("run.sse");
  std::remove(folder);
  return 0;
}
