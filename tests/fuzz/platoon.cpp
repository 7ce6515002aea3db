// Platoon files: the input with its byte sum appended, so that the reader gets past the sum.
// A platoon that opens must save, and its saved file must open and save to the same bytes.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/memory/memblock.h"
#include "tests/fuzz/platoonfile.h"
#include "world/platoon/platman.h"

namespace {

// The file less what differs between two saves of one platoon: the time of the save in its
// header and the byte sum after it.
std::string Comparable(std::string text) {
  if (text.size() >= VNUTIL_BYTESUM_SIZE) text.resize(text.size() - VNUTIL_BYTESUM_SIZE);
  const size_t at = text.find("Auto-Generated on ");
  if (at != std::string::npos) text.erase(at, text.find('"', at) - at);
  return text;
}

void CheckStats(const VNPLATOON* p) {
  for (const VNPLATOON_UNIT* u : p->apUnits)
    if (u)
      for (float v : u->stats.afStats)
        if (!std::isfinite(v)) vnfuzz::Fail("a soldier holds a non-finite stat");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  VNPLATOON* p = vnfuzz::OpenPlatoon("fuzz.plt", data, size);
  if (!p) return 0;
  CheckStats(p);
  if (!vnPLATMAN_SavePlatoon(p, "saved.plt")) vnfuzz::Fail("an opened platoon does not save");
  vnPLATMAN_FreePlatoon(p);
  const std::string once = Comparable(vnfuzz::ReadAll("saved.plt"));
  VNPLATOON* again = vnPLATMAN_OpenPlatoon("saved.plt");
  if (!again) vnfuzz::Fail("a saved platoon does not open");
  if (!vnPLATMAN_SavePlatoon(again, "again.plt")) vnfuzz::Fail("a reopened platoon does not save");
  vnPLATMAN_FreePlatoon(again);
  if (Comparable(vnfuzz::ReadAll("again.plt")) != once)
    vnfuzz::Fail("a platoon changes between two saves");
  return 0;
}
