// The mission's interface file: the rows it sets hold no negative count.
#include <memory>

#include "frontend/missioninterface.h"
#include "tests/fuzz/fuzz.h"
#include "world/mission/missiondef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::Write("missions/fuzz/interface.txt", data, size);
  // Only the name is set: it matches the folder the input was written under.
  VNMISSION_DEF def{};
  def.pszName = "fuzz";
  // The table is value-initialized on the heap, so rows the file never sets stay zero.
  const auto table = std::make_unique<VNMISSION_INTERFACE>();
  vnFRONTEND_ReadInterfaceFile(&def, table.get());
  // A count is checked only in a row whose matching flag is set.
  for (const VNMISSION_INTERFACE_ROW& row : table->aRows)
    if ((row.bTech && row.nTechCount < 0) || (row.bMandatory && row.nMandatoryCount < 0))
      vnfuzz::Fail("an interface row holds a negative count");
  return 0;
}
