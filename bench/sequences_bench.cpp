// Scripted sequences: a file of 50 components of 200 keys each loaded through the INI reader
// against one plain pass over its lines building the same keys, which must match the loader's
// field by field first, and 20 runners of 10 components stepping 20 ms
// frames through the kernel against their Bezier and slerp in a plain loop on the same clock,
// whose poses must match the runners' first.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "bench/goal.h"
#include "bench/tempdir.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller_internal.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssmath.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "tools/writers/sse_writer.h"

namespace {

constexpr int kReps = 21;
// The loader does the plain pass's work, its numbers read by the same from_chars, and on top the
// settings layer's: the file parsed into sections and an index of keys, then 20,000 keys named
// and looked up one by one. On this machine that reads 0.93 to 1.42 times the plain pass (0.97 to
// 1.35 over earlier builds), and the file loaded twice a run (VN_BENCH_TWICE=1) 1.95 to 2.59: the
// line sits between.
// (A line of 2.6, for a loader once twice the plain pass, let the loader double unseen.)
constexpr double kLoadTarget = 1.65;
constexpr int32_t kRunners = 20;
constexpr int32_t kRunnerComponents = 10;
// A frame of the runners takes about 25 us: a run of 100 of them seldom misses a busy
// neighbour's slice, so they are timed in runs of 10 frames, 300 a side spread over a tenth of
// a second.
constexpr int kRunnerFrames = 10;
constexpr int kRunnerReps = 300;
constexpr uint32_t kFrameMs = 20;

uint32_t g_clockMs = 1000;
uint32_t Clock() { return g_clockMs; }

VNWRITE_SSE Sequence(const char* name, int32_t components, int32_t keys, bool loops) {
  VNWRITE_SSE sse{name, keys * 100, {}};
  for (int32_t c = 0; c < components; c++) {
    VNWRITE_SSE_COMPONENT comp;
    comp.name = "C";  // appended, not "C" + ...: GCC 12's -O3 warns falsely on that
    comp.name += std::to_string(c);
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

// The definition a plain parse builds: what the loader makes of the file, in vectors. The
// file here has no command keys, so the plain parse reads none.
struct PlainComponent {
  std::string name, target;
  uint32_t flags = 0;
  int32_t cmdKeys = 0;
  std::vector<VNSS_POSKEY> pos;
  std::vector<VNSS_ROTKEY> rot;
};

struct PlainDef {
  std::string name;
  int32_t ticks = 0;
  float seconds = 0;
  std::vector<PlainComponent> comps;
};

// The integer after a key's letter(s): "C12" gives 12; -1 for anything else.
int32_t Index(std::string_view key, size_t letters) {
  int32_t n = -1;
  const char* end = key.data() + key.size();
  if (key.size() <= letters || std::from_chars(key.data() + letters, end, n).ptr != end) return -1;
  return n;
}

// A tick and then `count` numbers separated by spaces, read as the loader reads them.
bool Numbers(std::string_view value, int32_t* tick, float* const* out, int count) {
  const char *p = value.data(), *end = p + value.size();
  auto r = std::from_chars(p, end, *tick);
  for (int i = 0; r.ec == std::errc() && i < count; i++) {
    for (p = r.ptr; p < end && *p == ' ';) p++;
    r = std::from_chars(p, end, *out[i]);
  }
  return r.ec == std::errc() && r.ptr == end;
}

// Makes room for key i; false past the loader's limit.
template <typename Key>
bool Grow(std::vector<Key>& keys, int32_t i) {
  if (i < 0 || i >= VNSS_MAX_KEYS) return false;
  if (size_t(i) >= keys.size()) keys.resize(size_t(i) + 1);
  return true;
}

// One pass over the lines: sections, keys and values straight into the definition. False on
// a line it cannot read.
bool PlainParse(const char* path, PlainDef* def) {
  std::string text;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  text.resize(size > 0 ? size_t(size) : 0);
  const bool read = std::fread(text.data(), 1, text.size(), f) == text.size();
  std::fclose(f);
  if (!read) return false;
  std::string_view all(text);
  PlainComponent* comp = nullptr;
  bool inDefinition = false;
  for (size_t pos = 0; pos < all.size();) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line[0] == '[') {
      const std::string_view section = line.substr(1, line.find(']') - 1);
      inDefinition = section == "Definition";
      comp = nullptr;
      if (const int32_t c = Index(section, 1); !inDefinition && section[0] == 'C' && c >= 0 &&
                                                 c < VNSS_MAX_COMPONENTS) {
        if (size_t(c) >= def->comps.size()) def->comps.resize(size_t(c) + 1);
        comp = &def->comps[size_t(c)];
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    int32_t n = 0;
    if (inDefinition) {
      if (key == "Name") def->name = value;
      if (key == "Length" && std::from_chars(value.data(), value.data() + value.size(), def->ticks).ec != std::errc())
        return false;
      continue;
    }
    if (!comp) continue;
    if (key == "Name") {
      comp->name = value;
    } else if (key == "Target") {
      comp->target = value;
      comp->flags |= VNSS_COMP_TARGET;
    } else if (key == "NCK") {
      std::from_chars(value.data(), value.data() + value.size(), comp->cmdKeys);
    } else if (key[0] == 'P' && (n = Index(key, 1)) >= 0) {
      if (!Grow(comp->pos, n)) return false;
      VNSS_POSKEY& k = comp->pos[size_t(n)];
      float* const values[9] = {&k.vIn.x, &k.vIn.y, &k.vIn.z, &k.vOut.x, &k.vOut.y,
                                &k.vOut.z, &k.vPos.x, &k.vPos.y, &k.vPos.z};
      if (!Numbers(value, &k.nTick, values, 9)) return false;
      for (float* f : values) *f *= VNSS_UNITS_PER_FILE_UNIT;
    } else if (key[0] == 'R' && (n = Index(key, 1)) >= 0) {
      if (!Grow(comp->rot, n)) return false;
      VNSS_ROTKEY& k = comp->rot[size_t(n)];
      float* const values[8] = {&k.afControl[0], &k.afControl[1], &k.afControl[2], &k.afControl[3],
                                &k.afValue[0],   &k.afValue[1],   &k.afValue[2],   &k.afValue[3]};
      if (!Numbers(value, &k.nTick, values, 8)) return false;
      // Stored inverted, as the loader turns them.
      for (float* q : {k.afControl, k.afValue})
        for (int j = 0; j < 3; j++) q[j] = -q[j];
    }
  }
  def->seconds = float(def->ticks) * VNSS_SECONDS_PER_TICK;
  return !def->comps.empty();
}

// Aborts on the first field where the loader's definition and the plain one differ.
void SameDefinition(VNSS_DEF* loaded, const PlainDef& plain) {
  const auto differ = [](const char* what, int32_t c, int32_t k, double a, double b) {
    std::fprintf(stderr, "sse_load: %s of component %d key %d: the loader has %g, the plain parse %g\n",
                 what, c, k, a, b);
    std::abort();
  };
  if (!loaded) {
    std::fprintf(stderr, "sse_load: the loader did not load the file\n");
    std::abort();
  }
  if (plain.name != loaded->Name) {
    std::fprintf(stderr, "sse_load: the loader names the sequence %s, the plain parse %s\n", loaded->Name,
                 plain.name.c_str());
    std::abort();
  }
  if (loaded->nTicks != plain.ticks) differ("length", -1, -1, loaded->nTicks, plain.ticks);
  if (loaded->fSeconds != plain.seconds) differ("seconds", -1, -1, loaded->fSeconds, plain.seconds);
  if (size_t(loaded->nComponents) != plain.comps.size())
    differ("component count", -1, -1, loaded->nComponents, double(plain.comps.size()));
  for (int32_t c = 0; c < loaded->nComponents; c++) {
    const VNSS_COMPONENT& a = vnSS_Components(loaded)[c];
    const PlainComponent& b = plain.comps[size_t(c)];
    if (b.name != a.Name || b.target != a.Target) {
      std::fprintf(stderr, "sse_load: component %d is %s at %s for the loader, %s at %s for the plain parse\n", c,
                   a.Name, a.Target, b.name.c_str(), b.target.c_str());
      std::abort();
    }
    if (a.dwFlags != b.flags) differ("flags", c, -1, a.dwFlags, b.flags);
    if (a.nCmdKeys != b.cmdKeys) differ("command key count", c, -1, a.nCmdKeys, b.cmdKeys);
    if (size_t(a.nPosKeys) != b.pos.size()) differ("position key count", c, -1, a.nPosKeys, double(b.pos.size()));
    if (size_t(a.nRotKeys) != b.rot.size()) differ("rotation key count", c, -1, a.nRotKeys, double(b.rot.size()));
    for (int32_t k = 0; k < a.nPosKeys; k++) {
      const VNSS_POSKEY &x = a.pPosKeys[k], &y = b.pos[size_t(k)];
      if (x.nTick != y.nTick) differ("position tick", c, k, x.nTick, y.nTick);
      for (const SPW_VECTOR VNSS_POSKEY::*v : {&VNSS_POSKEY::vIn, &VNSS_POSKEY::vOut, &VNSS_POSKEY::vPos})
        for (float SPW_VECTOR::*f : {&SPW_VECTOR::x, &SPW_VECTOR::y, &SPW_VECTOR::z})
          if ((x.*v).*f != (y.*v).*f) differ("position", c, k, (x.*v).*f, (y.*v).*f);
    }
    for (int32_t k = 0; k < a.nRotKeys; k++) {
      const VNSS_ROTKEY &x = a.pRotKeys[k], &y = b.rot[size_t(k)];
      if (x.nTick != y.nTick) differ("rotation tick", c, k, x.nTick, y.nTick);
      for (int j = 0; j < 4; j++) {
        if (x.afControl[j] != y.afControl[j]) differ("rotation control", c, k, x.afControl[j], y.afControl[j]);
        if (x.afValue[j] != y.afValue[j]) differ("rotation value", c, k, x.afValue[j], y.afValue[j]);
      }
    }
  }
}

// The same poses worked out plainly: the span, the Bezier and one slerp pair per component.
struct PlainKeys {
  std::vector<VNSS_POSKEY> pos;
  std::vector<VNSS_ROTKEY> rot;
};

struct PlainPose {
  float pos[3];
  float rot[4];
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

// Position and rotation keys share their ticks here; before the first key and after the last
// the pose is that key's.
void PlainPoses(const std::vector<PlainKeys>& comps, int32_t tick, std::vector<PlainPose>& out) {
  out.resize(comps.size());
  for (size_t c = 0; c < comps.size(); c++) {
    const PlainKeys& k = comps[c];
    PlainPose& pose = out[c];
    size_t i = 0;
    while (i < k.pos.size() && k.pos[i].nTick <= tick) i++;
    if (i == 0 || i == k.pos.size()) {
      const size_t at = i == 0 ? 0 : i - 1;
      std::memcpy(pose.pos, &k.pos[at].vPos, sizeof pose.pos);
      std::memcpy(pose.rot, k.rot[at].afValue, sizeof pose.rot);
      continue;
    }
    const VNSS_POSKEY &a = k.pos[i - 1], &b = k.pos[i];
    const float t = float(tick - a.nTick) / float(b.nTick - a.nTick), u = 1 - t;
    const float d = float(b.nTick - a.nTick) / 3;
    const float* pa = &a.vPos.x;
    const float *oa = &a.vOut.x, *pb = &b.vPos.x, *ib = &b.vIn.x;
    for (int j = 0; j < 3; j++)
      pose.pos[j] = u * u * u * pa[j] + 3 * t * u * u * (pa[j] + d * oa[j]) + 3 * t * t * u * (pb[j] + d * ib[j]) +
                    t * t * t * pb[j];
    float q1[4], q2[4];
    Slerp(k.rot[i - 1].afValue, k.rot[i].afValue, t, q1);
    Slerp(k.rot[i - 1].afControl, k.rot[i].afControl, t, q2);
    Slerp(q1, q2, 2 * t * u, pose.rot);
  }
}

// The runners' clock kept plainly: a step of the frame's seconds, the pose at the tick it
// reaches, back to the start once the sequence is over.
struct PlainClock {
  float clock = 0;
  bool wrapped = false;  // the runners cleared their components after this step's pose
  int32_t Step(const VNSS_DEF* def, float seconds) {
    clock += seconds;
    const int32_t tick = int32_t(float(def->nTicks) * vnSS_Clamp01(clock / def->fSeconds));
    wrapped = clock >= def->fSeconds;
    if (wrapped) clock = 0;
    return tick;
  }
};

// The runners' frame as the program steps it.
void RunnerFrame() {
  g_clockMs += kFrameMs;
  SGE_UpdateFrameTiming();
  SGE_UpdateFrameTimers();
  SGE_DispatchMessages();
}

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * (1 + std::fabs(a)); }

// The components as the runners left them against the plain poses of the same tick.
bool SamePoses(VNSS_DEF* def, const std::vector<PlainPose>& plain) {
  for (int32_t r = 0; r < kRunners; r++)
    for (int32_t c = 0; c < kRunnerComponents; c++) {
      const VNSS_COMPONENT& comp = vnSS_Components(def)[c];
      const PlainPose& p = plain[r * kRunnerComponents + c];
      const float pos[3] = {comp.vPos.x, comp.vPos.y, comp.vPos.z};
      for (int j = 0; j < 3; j++)
        if (!Near(pos[j], p.pos[j])) return false;
      for (int j = 0; j < 4; j++)
        if (!Near(comp.afRot[j], p.rot[j])) return false;
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vnBENCH_TEMPDIR folder;
  // Sequences live in a mission's level memory, made as the controller makes it.
  std::vector<uint8_t> level(VNMISSCONT_LEVEL_MEMORY);
  if (!folder.Make("sse") || chdir(folder.Path().c_str()) != 0 || !SGE_InitMemoryAndKernel(0) ||
      !(vnMISSCONT_Outside().pLevelBlock =
            SGE_FormatMemBlock(level.data(), VNMISSCONT_LEVEL_MEMORY, "LevelMem")) ||
      !vnWRITE_Sse("big.sse", Sequence("Big", 50, 200, false)) ||
      !vnWRITE_Sse("run.sse", Sequence("Run", kRunnerComponents, 10, true)) ||
      !vnSS_RegisterTaskTypes()) {
    std::printf("cannot set up the sequences in %s\n", folder.Path().c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Both sides build the same definition before either is timed.
  {
    PlainDef plain;
    if (!PlainParse("big.sse", &plain)) {
      std::fprintf(stderr, "sse_load: the plain parse cannot read big.sse\n");
      std::abort();
    }
    PLAT_IniFlushCache();
    SameDefinition(vnSS_LoadDefinition("big.sse"), plain);
    vnSS_FreeAll();
  }
  const double load = vnBENCH_Compare(
      "SSE of 50 x 200 keys, loader",
      [&] {
        for (int i = vnBENCH_Doubled(1); i > 0; --i) {
          PLAT_IniFlushCache();
          benchmark::DoNotOptimize(vnSS_LoadDefinition("big.sse"));
          vnSS_FreeAll();
        }
      },
      "SSE of 50 x 200 keys, plain parse",
      [] {
        PlainDef plain;
        benchmark::DoNotOptimize(PlainParse("big.sse", &plain));
        benchmark::DoNotOptimize(plain.comps.data());
      },
      kReps);
  vnBENCH_GoalAtMost("sse_load_vs_plain_parse", load, kLoadTarget);

  // The frames' clock: 20 ms a frame from the first, whose step from nowhere is thrown away.
  PLAT_SetClockOverride(Clock);
  RunnerFrame();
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
  vnBENCH_RequireSame("sse_runners_vs_plain_loop", started, "the runners did not start");
  // Two rounds of the sequence, frame by frame: the plain poses are the runners'.
  PlainClock plainClock;
  std::vector<PlainPose> poses;
  bool same = started;
  for (int i = 0; same && i < 25; i++) {
    RunnerFrame();
    PlainPoses(plain, plainClock.Step(def, SGE_GetFrameDelta()), poses);
    same = plainClock.wrapped || SamePoses(def, poses);
  }
  vnBENCH_RequireSame("sse_runners_vs_plain_loop", same, "the plain loop's poses are not the runners'");
  int runs = 0, plainRuns = 0;
  const double run = vnBENCH_Compare(
      "20 runners of 10 components, 10 frames",
      [&] {
        vnBENCH_AtStackShift(runs++, [] {
          for (int i = 0; i < vnBENCH_Doubled(kRunnerFrames); i++) RunnerFrame();
        });
      },
      "the same poses, plain loop",
      [&] {
        vnBENCH_AtStackShift(plainRuns++, [&] {
          for (int i = 0; i < kRunnerFrames; i++) {
            PlainPoses(plain, plainClock.Step(def, kFrameMs * 0.001f), poses);
            benchmark::DoNotOptimize(poses.data());
          }
        });
      },
      kRunnerReps);
  // Quiet it read 1.20 once and reads 1.32 to 1.38 now; with twice the runners' frames a run
  // (VN_BENCH_TWICE=1) 2.67 to 2.77. The line sits between.
  vnBENCH_GoalAtMost("sse_runners_vs_plain_loop", run, 1.8);

  vnSS_FreeAll();
  vnMISSCONT_Outside().pLevelBlock = nullptr;
  SGE_ShutdownKernelAndMemory();
  return 0;
}
