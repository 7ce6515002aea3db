// Packed tables: the position, rotation and material tables read from the input.
#include <cstring>

#include "engine/memory/memblock.h"
#include "engine/packed/packed.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  vnfuzz::Write("fuzz.dat", data, size);
  // One count serves as the out value for both table queries, and its value is never checked.
  uint32_t count = 0;
  // Each table is queried only when its load succeeded.
  if (SPW_LoadPositionTable("fuzz.dat")) SPW_GetPositionTable(&count);
  if (SPW_LoadRotationTable("fuzz.dat")) SPW_GetRotationTable(&count);
  // Taking each name's length reads it up to its terminator.
  if (SPW_LoadMaterials("fuzz.dat"))
    for (uint32_t i = 0; i < SPW_GetMaterialCount(); ++i)
      if (const char* name = SPW_GetMaterialName(i)) (void)std::strlen(name);
  // Each loader is called with a null path after the reads, for every input, whether or not its
  // load succeeded.
  SPW_LoadPositionTable(nullptr);
  SPW_LoadRotationTable(nullptr);
  SPW_LoadMaterials(nullptr);
  return 0;
}
