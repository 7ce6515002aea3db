// Reading the mission's texts.
#include "frontend/missiontext.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/util.h"

namespace {

constexpr char kEmptyLine[] = ".";

// Returns 0 for a null or empty value, which is what ends the section; any other value adds a line
// feed and then the value, or only the feed for ".". For example, the lines "A", "." and "B" build
// "\nA\n\nB", and LoadFile then adds the closing "\n".
int AddLine(const char* value, void* output, void*) {
  auto* text = static_cast<std::string*>(output);
  if (!value || !*value) return 0;
  text->push_back('\n');
  if (std::strcmp(value, kEmptyLine) != 0) text->append(value);
  return 1;
}

// Null when the allocation fails. The size + 1 bytes copy the terminator as well.
char* Copy(const std::string& text) {
  char* copy = new (std::nothrow) char[text.size() + 1];
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

VNMISSION_TEXT* vnMISSIONTEXT_LoadFile(const char* path) {
  auto* record = new (std::nothrow) VNMISSION_TEXT{};
  if (!record) return nullptr;
  // A missing file is only traced: the loop still runs, and each section comes out as the single
  // "\n" added after the read.
  if (!path || !vnUTIL_FileExists(path)) PLAT_Trace("MISSIONTEXT: no mission text file [%s]\n", path ? path : "");
  for (int32_t s = 0; s < VNMISSION_TEXT_SECTIONS; ++s) {
    std::string text;
    if (path) vnUTIL_ReadIniLines(path, VNMISSION_TEXT_NAMES[s], AddLine, &text, nullptr, VN_UTIL_INI_NO_LIMIT);
    text.push_back('\n');
    record->apszSection[s] = Copy(text);
    // The record was value-initialised, so sections not yet filled are null, and Free's delete[]
    // does nothing for them.
    if (!record->apszSection[s]) {
      vnMISSIONTEXT_Free(record);
      return nullptr;
    }
  }
  return record;
}

VNMISSION_TEXT* vnMISSIONTEXT_Load(const char* mission) {
  const VNLOCALE_LANGUAGE* language = vnLOCALE_GetCurrent();
  // For mission "m01" and language code "en" this gives "missions/m01/missiontext.en"; a null
  // mission or code leaves that piece empty.
  const std::string path = std::string("missions/") + (mission ? mission : "") + "/missiontext." +
                           (language && language->pszCode ? language->pszCode : "");
  return vnMISSIONTEXT_LoadFile(path.c_str());
}

void vnMISSIONTEXT_Free(VNMISSION_TEXT* text) {
  if (!text) return;
  // Taken by reference so that each freed pointer is also nulled in the record.
  for (char*& s : text->apszSection) {
    delete[] s;
    s = nullptr;
  }
  delete text;
}
