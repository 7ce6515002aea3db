// 2D set files (.b2d): the whole file with frame names, then its first set read alone. Whatever
// was read, freeing it gives the sprite block back as it was.
#include <cstring>

#include "engine/b2d/b2d.h"
#include "engine/memory/memblock.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  vnfuzz::Write("fuzz.b2d", data, size);
  const uint32_t before = vnfuzz::UsedBytes(SPW_SpritesMem);
  char name[SPW_B2D_NAME_SIZE] = "x";
  if (SPW_B2DFILE* file = SPW_B2D_Parse("fuzz.b2d", nullptr, 1)) {
    for (const SPW_B2DSET* set : SGE_ListRecords<SPW_B2DSET>(&file->sets)) {
      std::memcpy(name, set->szName, sizeof name);
      break;
    }
    SPW_B2D_Free(file);
  }
  if (SPW_B2DSET* set = SPW_B2D_LoadSet("fuzz.b2d", name, 1)) SPW_B2D_FreeSet(set);
  if (vnfuzz::UsedBytes(SPW_SpritesMem) != before)
    vnfuzz::Fail("freeing a 2D set file leaves memory taken");
  return 0;
}
