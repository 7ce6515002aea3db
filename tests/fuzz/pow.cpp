// POW model files through the object loader without a display: a type that loads is released,
// and the objects block is as it was.
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  static const bool types = SPW_ResetObjectTypes() == 1;
  if (!types) vnfuzz::Fail("no object types");
  vnfuzz::Write("fuzz.pow", data, size);
  SPW_ForgetFailedObjects();
  const uint32_t before = vnfuzz::UsedBytes(SPW_ObjsMem);
  int32_t slot = -1;
  if (SPW_LoadObjectFile("fuzz.pow", nullptr, &slot, 1.0f, 0)) SPW_FreeObjectType(slot);
  SPW_ForgetFailedObjects();
  if (vnfuzz::UsedBytes(SPW_ObjsMem) != before)
    vnfuzz::Fail("a released model leaves memory taken");
  return 0;
}
