// POW model files through the object loader without a display: a type that loads is released,
// and the objects block is as it was.
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "tests/fuzz/fuzz.h"

namespace {

uint32_t ObjsUsed() {
  SGE_MEMSTATS stats{};
  SGE_GetMemBlockStats(&stats, SPW_ObjsMem);
  return stats.dwUsedBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  static const bool memory =
      SGE_InitMemory(0) == 1 && SPW_CreateEngineBlocks() == 1 && SPW_ResetObjectTypes() == 1;
  if (!memory) vnfuzz::Fail("no memory");
  vnfuzz::Write("fuzz.pow", data, size);
  SPW_ForgetFailedObjects();
  const uint32_t before = ObjsUsed();
  int32_t slot = -1;
  if (SPW_LoadObjectFile("fuzz.pow", nullptr, &slot, 1.0f, 0)) SPW_FreeObjectType(slot);
  SPW_ForgetFailedObjects();
  if (ObjsUsed() != before) vnfuzz::Fail("a released model leaves memory taken");
  return 0;
}
