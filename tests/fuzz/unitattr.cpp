// Unit attribute rows ("units/vn_db_attr.txt") read into the 214 rows with a pool of list nodes,
// then given back.
#include <vector>

#include "engine/memory/lists.h"
#include "tests/fuzz/fuzz.h"
#include "world/unittype/attributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::Write("units/vn_db_attr.txt", data, size);
  std::vector<VNUNIT_ATTR> rows(VN_UNIT_TYPE_COUNT);
  static VNUNIT_LINKNODE pool[512];
  SGE_DLLNODE freeNodes;
  SGE_ListInit(&freeNodes);
  for (VNUNIT_LINKNODE& n : pool) SGE_ListAddTail(&freeNodes, &n.link);
  vnUNITMAN_LoadAttributes(rows.data(), &freeNodes);
  vnUNITMAN_FreeAttributes(rows.data(), &freeNodes);
  if (SGE_ListCount(&freeNodes) != 512) vnfuzz::Fail("list nodes were not given back");
  return 0;
}
