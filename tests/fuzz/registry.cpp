// The settings store's text: a store that parses must format to text that parses to the same.
#include <cstdlib>
#include <string>

#include "platform/registry.h"
#include "platform/registry_format.h"
#include "tests/fuzz/fuzz.h"

// With VNFUZZ_SEED_STORE set, the store's own writer makes a seed there (keys, values of every
// type, a name and a string that need escaping), and the program ends.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* seed = std::getenv("VNFUZZ_SEED_STORE");
  if (!seed) return 0;
  setenv("VANTORIA_REGISTRY", seed, 1);
  PLAT_RegReload();
  PLAT_RegKeyHandle key, empty;
  const uint8_t bytes[] = {0x58, 0x4f, 0xa6, 0x00, 0xff};
  const bool ok = PLAT_RegCreateKey("software\\KOR\\Stuff", &key) == PLAT_RegResult::Ok &&
                  PLAT_RegCreateKey("software\\KOR\\Empty", &empty) == PLAT_RegResult::Ok &&
                  PLAT_RegSetString(key.get(), "Name", "text with \" and \\ and \n") ==
                      PLAT_RegResult::Ok &&
                  PLAT_RegSetDword(key.get(), "ObjectCull", 157) == PLAT_RegResult::Ok &&
                  PLAT_RegSetBinary(key.get(), "Options \"quoted\"", bytes) == PLAT_RegResult::Ok;
  std::exit(ok ? 0 : 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  const std::string text(reinterpret_cast<const char*>(data), size);
  PLAT_RegNode root;
  std::string error;
  if (!PLAT_RegParse(text, &root, &error)) return 0;
  const std::string once = PLAT_RegFormat(root);
  PLAT_RegNode again;
  if (!PLAT_RegParse(once, &again, &error)) vnfuzz::Fail("a formatted store does not parse");
  if (PLAT_RegFormat(again) != once) vnfuzz::Fail("a store changes between two saves");
  return 0;
}
