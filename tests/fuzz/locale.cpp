// Locale files ("Locale/LocaleData.eng"): every line of the language read, then freed, leaving
// the objects block as it was.
#include <cstring>

#include "engine/memory/memblock.h"
#include "shell/locale.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  vnfuzz::Write("Locale/LocaleData.eng", data, size);
  const uint32_t before = vnfuzz::UsedBytes(SPW_ObjsMem);
  if (vnLOCALE_Init())
    for (int line = -1; line <= VN_LOCALE_NUM_LINES; ++line)
      if (std::strlen(vnLOCALE_GetLine(line)) > VN_LOCALE_MAX_LINE_CHARS)
        vnfuzz::Fail("a locale line is longer than a line may be");
  vnLOCALE_Free();
  if (vnfuzz::UsedBytes(SPW_ObjsMem) != before)
    vnfuzz::Fail("freed locale lines leave memory taken");
  return 0;
}
