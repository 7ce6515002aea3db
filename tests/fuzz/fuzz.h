#pragma once
// What every harness shares: a private working folder, quiet traces, the input as a file, and
// a way to stop on a value that a reader accepted but must not have.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/memory/memblock.h"
#include "platform/ini.h"
#include "platform/trace.h"

// Saves reach the disk through fsync, a second each on a busy machine; the harnesses look at
// the bytes written, not at the disk, so the sync is skipped.
extern "C" int fsync(int) { return 0; }

namespace vnfuzz {

// Once per process: a fresh folder under $TMPDIR becomes the working folder, and traces are
// dropped (a reader traces every refused line; VNFUZZ_TRACE=1 keeps them for a replay).
inline void Setup() {
  static const bool done = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vnfuzz.XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    if (!std::getenv("VNFUZZ_TRACE")) PLAT_SetTraceSink([](const char*, void*) {}, nullptr);
    return true;
  }();
  (void)done;
}

// Writes the bytes as the file (its folders made), replacing what was there. The INI cache
// keys on size and time, so it is dropped: two inputs of one size in one second differ.
inline void Write(const std::string& path, const uint8_t* data, size_t size) {
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  PLAT_IniFlushCache();
}

// A reader accepted what it should have refused: stop, so the input is kept as a finding.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "vnfuzz: %s\n", what);
  std::abort();
}

// The engine's memory blocks, made once; a harness that cannot have them stops.
inline void EngineMemory() {
  static const bool made = SGE_InitMemory(0) == 1 && SPW_CreateEngineBlocks() == 1;
  if (!made) Fail("no memory");
}

// What a block holds, to see that a reader gives back what it took.
inline uint32_t UsedBytes(SGE_MEMBLOCK* block) {
  SGE_MEMSTATS stats{};
  SGE_GetMemBlockStats(&stats, block);
  return stats.dwUsedBytes;
}

// The whole file, or "" when it cannot be read.
inline std::string ReadAll(const char* path) {
  std::string text;
  if (FILE* f = std::fopen(path, "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// With VNFUZZ_SEED_DIR set, a harness writes its seeds there with the tools' writers (for a
// reader that the demo tree holds few files of) and the program ends: see scripts/fuzz.
inline void WriteSeeds(const std::function<bool(const std::string& dir)>& write) {
  const char* dir = std::getenv("VNFUZZ_SEED_DIR");
  if (!dir) return;
  std::exit(write(dir) ? 0 : 1);
}

}  // namespace vnfuzz
