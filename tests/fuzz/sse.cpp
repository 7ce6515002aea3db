// Sequence files (.SSE): a definition read, then freed, giving the game block back as it was.
#include "engine/memory/memblock.h"
#include "missions/control/sequences/sequences.h"
#include "tests/fuzz/fuzz.h"

namespace {

uint32_t UsedChunks() {
  SGE_MEMSTATS stats{};
  SGE_GetMemBlockStats(&stats, SGE_GameMem);
  return stats.dwUsedChunks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  static const bool memory = SGE_InitMemory(0) == 1;
  if (!memory) vnfuzz::Fail("no memory");
  vnfuzz::Write("fuzz.sse", data, size);
  const uint32_t before = UsedChunks();
  vnSS_LoadDefinition("fuzz.sse");
  vnSS_FreeAll();
  if (UsedChunks() != before) vnfuzz::Fail("a freed sequence leaves memory taken");
  return 0;
}
