// INI files: every section and key the reader lists, read whole, cut short and as a number;
// then a key written into the file must read back as written.
#include <cstring>
#include <string>

#include "tests/fuzz/fuzz.h"

namespace {

constexpr char kFile[] = "fuzz.ini";

// The NUL-separated names of a listing, each handed to f.
template <typename F>
void ForEachName(const char* list, F f) {
  for (const char* name = list; *name; name += std::strlen(name) + 1) f(name);
}

// Every key of every section, whole, cut short and as a number, from one parse, as the readers
// that read a table key by key do.
void ReadEverything() {
  static char sections[8192], keys[8192], value[1024], cut[4];
  PLAT_IniHold hold(kFile);
  PLAT_IniGetString(nullptr, nullptr, "", sections, sizeof sections, kFile);
  ForEachName(sections, [&](const char* section) {
    PLAT_IniGetString(section, nullptr, "", keys, sizeof keys, kFile);
    ForEachName(keys, [&](const char* key) {
      PLAT_IniGetString(section, key, "", value, sizeof value, kFile);
      PLAT_IniGetString(section, key, "", cut, sizeof cut, kFile);
      if (std::strncmp(cut, value, sizeof cut - 1) != 0) vnfuzz::Fail("a cut value differs");
      PLAT_IniGetInt(section, key, 0, kFile);
    });
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::Write(kFile, data, size);
  ReadEverything();
  if (!PLAT_IniWriteString("VnFuzzSection", "VnFuzzKey", "written value", kFile)) return 0;
  PLAT_IniFlushCache();
  char value[64] = {};
  PLAT_IniGetString("VnFuzzSection", "VnFuzzKey", "", value, sizeof value, kFile);
  if (std::strcmp(value, "written value") != 0) vnfuzz::Fail("a written key reads back otherwise");
  return 0;
}
