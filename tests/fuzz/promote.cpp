// The promotion table ("units/vn_promote.txt"): what it keeps must be finite.
#include <cmath>

#include "tests/fuzz/fuzz.h"
#include "world/platoon/platman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::Write("units/vn_promote.txt", data, size);
  vnPLATMAN_LoadPromotions();
  for (int32_t rank = 0; rank < VNPLATMAN_RANKS; ++rank)
    for (float v : vnPLATMAN_GetPromotion(rank)->afStats)
      if (!std::isfinite(v)) vnfuzz::Fail("a promotion holds a non-finite stat");
  return 0;
}
