// The formation file: every formation read holds at most its slots, of finite facings and
// offsets; freeing them gives the block back as it was.
#include <cmath>
#include <memory>

#include "engine/memory/memblock.h"
#include "tests/fuzz/fuzz.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"

namespace {

bool Finite(const SPW_VECTOR& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  vnfuzz::Write("formations.txt", data, size);
  // Only the block and the list of formations are the loader's.
  static const auto manager = std::make_unique<VNUNITMAN>();
  manager->pBlock = SGE_GameMem;
  SGE_ListInit(&manager->formations);
  const uint32_t before = vnfuzz::UsedBytes(SGE_GameMem);
  vnUNITMAN_LoadFormations(manager.get(), "formations.txt");
  for (const VNRANK_PROGRAM* p : SGE_ListRecords<VNRANK_PROGRAM>(&manager->formations)) {
    if (p->nCount < 0 || p->nCount > VNRANK_MAX_SLOTS || p->nCount > p->nCapacity)
      vnfuzz::Fail("a formation holds more slots than it has");
    for (int32_t i = 0; i < p->nCount; ++i)
      if (!Finite(p->pSlots[i].vFacing) || !Finite(p->pSlots[i].vOffset))
        vnfuzz::Fail("a formation slot holds a non-finite value");
  }
  vnUNITMAN_FreeFormations(manager.get());
  if (vnfuzz::UsedBytes(SGE_GameMem) != before) vnfuzz::Fail("freed formations leave memory taken");
  return 0;
}
