// POW loading: the walking figure's file (nodes, meshes, materials, two animations) loaded
// through SPW_LoadObjectFile and released again, against a plain read of the same bytes through
// the platform's file calls into a heap of the loader's size. The goal: the loader keeps a share
// of the read's throughput.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/tempdir.h"
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "tools/models/models.h"

namespace {

constexpr int kLoads = 200;  // a timed run
constexpr int kReps = 15;
// The loader keeps 0.94 to 0.95 of the read's throughput on a quiet machine, 0.47 with each file
// loaded twice (VN_BENCH_TWICE=1), which a line of 0.5 barely caught: the line sits between.
constexpr double kTarget = 0.65;

struct PowFile {
  vnBENCH_TEMPDIR folder;
  std::string path;
  bool ok = false;

  PowFile() {
    if (!folder.Make("pow")) return;
    path = folder.File("Figure.pow");
    if (!SGE_InitMemory(0) || !SPW_CreateEngineBlocks() || !SPW_ResetObjectTypes()) return;
    if (!vnWRITE_POW(path, vnMODELS_Figure())) return;
    ok = Load() && Read() > 0;
  }
  ~PowFile() {
    SPW_ReleaseObjectTypes();
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownMemory();
  }

  bool Load() {
    int32_t slot = -1;
    if (!SPW_LoadObjectFile(path.c_str(), nullptr, &slot, 1.0f, 0)) return false;
    SPW_FreeObjectType(slot);
    return true;
  }
  // The same bytes read as the loader reads them, with the parsing left out: the file opened and
  // sized, a fresh heap of the loader's size for it (8 bytes a file byte and 64 KB), the bytes read
  // into it and every word of them read once, the heap freed. Both sides pay the machine's file
  // calls, fresh pages and memory alike, which a read into a warm buffer did not: that ratio moved
  // from 0.55 to 0.30 from one machine to another.
  size_t Read() {
    FILE* f = PLAT_FOpen(path.c_str(), "rb");
    if (!f) return 0;
    struct stat st {};
    if (::fstat(fileno(f), &st) != 0) {
      std::fclose(f);
      return 0;
    }
    const size_t heapBytes = std::min<size_t>(8 * static_cast<size_t>(st.st_size) + 64 * 1024, 3000000);
    auto* heap = static_cast<uint8_t*>(std::malloc(heapBytes));
    size_t n = 0;
    if (heap) {
      n = std::fread(heap, 1, std::min<size_t>(heapBytes, static_cast<size_t>(st.st_size)), f);
      uint32_t sum = 0;
      for (size_t i = 0; i + 4 <= n; i += 4) {
        uint32_t word;
        std::memcpy(&word, heap + i, 4);
        sum += word;
      }
      benchmark::DoNotOptimize(sum);
      std::free(heap);
    }
    std::fclose(f);
    return n;
  }
};

}  // namespace

int main() {
  PowFile pow;
  vnBENCH_RequireSame("pow_load_throughput", pow.ok, "no engine, or the file did not load or read");
  std::printf("%zu bytes a file, %d loads a run\n", pow.Read(), kLoads);
  bool failed = false;
  const int loads = vnBENCH_Doubled(kLoads);  // each file loaded twice, doubled
  auto load = [&] {
    for (int i = 0; i < loads; ++i) failed |= !pow.Load();
  };
  size_t bytes = 0;
  auto read = [&] {
    for (int i = 0; i < kLoads; ++i) bytes += pow.Read();
  };
  // Time over time is the inverse of the throughput ratio: load throughput / read throughput.
  const double loadOverRead = vnBENCH_Compare("SPW_LoadObjectFile and release", load,
                                              "plain read of the bytes", read, kReps);
  vnBENCH_RequireSame("pow_load_throughput", !failed && bytes > 0, "a load or read failed while timed");
  vnBENCH_GoalAtLeast("pow_load_throughput", loadOverRead > 0 ? 1.0 / loadOverRead : 0, kTarget);
  return 0;
}
