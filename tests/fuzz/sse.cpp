// Sequence files (.SSE): a definition read, then freed, giving the game block back as it was.
#include "engine/memory/memblock.h"
#include "missions/control/sequences/sequences.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  vnfuzz::Write("fuzz.sse", data, size);
  const uint32_t before = vnfuzz::UsedBytes(SGE_GameMem);
  vnSS_LoadDefinition("fuzz.sse");
  vnSS_FreeAll();
  if (vnfuzz::UsedBytes(SGE_GameMem) != before)
    vnfuzz::Fail("a freed sequence leaves memory taken");
  return 0;
}
