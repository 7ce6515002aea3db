#include "shell/util.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/trace.h"
#include "platform/window/window.h"

namespace {

int g_iniReadMode = 0;

const PLAT_GUID kNilGuid{};

}  // namespace

int vnUTIL_FileExists(const char* path) {
  if (!path || !*path) return 0;
  // A folder opens for reading on this system but is no file.
  if (PLAT_IsDirectory(path)) return 0;
  FILE* f = PLAT_FOpen(path, "r");
  if (!f) return 0;
  fclose(f);
  return 1;
}

void vnUTIL_LineKey(int32_t line, char (&key)[VN_UTIL_LINE_KEY_SIZE]) {
  // to_chars, not snprintf: a thousand-line table would parse the format a thousand times.
  std::memcpy(key, "line", 4);
  *std::to_chars(key + 4, key + VN_UTIL_LINE_KEY_SIZE - 1, line).ptr = '\0';
}

namespace {

// The default of every look-up: no value holds a line break, so it comes back only for a key
// the section lacks, which an empty default could not tell from an empty value.
constexpr char kMissingKey[] = "\n";

void Note(int32_t line, int32_t* count, int32_t* first) {
  if ((*count)++ == 0) *first = line;
}

}  // namespace

int vnUTIL_ReadIniLines(const char* file, const char* section, VNUTIL_LINEFUNC callback,
                        void* output, void* user, int mode, VNUTIL_INIREPORT* report) {
  if (!file || !section || !callback) {
    PLAT_Trace("UTIL: vnUTIL_ReadIniLines(): missing file, section or callback\n");
    return 0;
  }
  g_iniReadMode = mode;
  if (report) *report = {};
  const std::string path = PLAT_ResolvePath(file);
  // A character more than a value keeps, so that a longer value shows that it was cut.
  char value[VN_UTIL_INI_VALUE_SIZE + 1];
  char key[VN_UTIL_LINE_KEY_SIZE];
  VNUTIL_INIREPORT found;
  int missing = 0;
  int passed = 0;
  for (int line = 0;; ++line) {
    if (line >= VN_UTIL_MAX_INI_LINES) {
      PLAT_Trace("UTIL: vnUTIL_ReadIniLines(): %s [%s] stopped after %d lines\n", file, section,
                 VN_UTIL_MAX_INI_LINES);
      break;
    }
    vnUTIL_LineKey(line, key);
    const uint32_t got = PLAT_IniGetString(section, key, kMissingKey, value, sizeof value, path.c_str());
    if (std::strcmp(value, kMissingKey) == 0) {
      Note(line, &found.nMissing, &found.nFirstMissing);
      value[0] = '\0';
    } else if (const size_t length = strnlen(value, got); length < got || length >= VN_UTIL_INI_VALUE_SIZE) {
      Note(line, &found.nCut, &found.nFirstCut);
      value[std::min<size_t>(length, VN_UTIL_INI_VALUE_SIZE - 1)] = '\0';
    }
    // For the limit a missing key and an empty value count alike.
    if (value[0] == '\0') {
      ++missing;
      if (mode != VN_UTIL_INI_NO_LIMIT && missing > VN_UTIL_MAX_MISSING_KEYS) break;
    }
    ++passed;
    if (report) *report = found;
    if (callback(value, output, user) == 0) break;
  }
  return passed;
}

int vnUTIL_GetIniReadMode() { return g_iniReadMode; }

int vnUTIL_AppendLine(const char* value, void* output, void* /*user*/) {
  if (!value || value[0] == '\0') return 0;
  auto* text = static_cast<VNUTIL_TEXT*>(output);
  if (!text || !text->pText || text->dwSize == 0) {
    PLAT_Trace("UTIL: vnUTIL_AppendLine(): no output text\n");
    return 0;
  }
  const bool dotOnly = std::strcmp(value, ".") == 0;
  const size_t used = strnlen(text->pText, text->dwSize - 1);
  const size_t room = text->dwSize - 1 - used;
  const size_t want = 1 + (dotOnly ? 0 : std::strlen(value));
  char* end = text->pText + used;
  if (want > room) {
    // Keep what fits so the caller still shows the start of the text.
    if (room > 0) {
      end[0] = '\n';
      if (!dotOnly && room > 1) std::memcpy(end + 1, value, room - 1);
    }
    text->pText[text->dwSize - 1] = '\0';
    PLAT_Trace("UTIL: vnUTIL_AppendLine(): text of %u bytes is full\n", text->dwSize);
    return 0;
  }
  end[0] = '\n';
  if (!dotOnly) std::memcpy(end + 1, value, want - 1);
  end[want] = '\0';
  return 1;
}

const char* vnUTIL_GuidToString(const PLAT_GUID* guid) {
  static char buffer[100];
  if (!guid) {
    PLAT_Trace("UTIL: vnUTIL_GuidToString(): no GUID\n");
    return nullptr;
  }
  char text[PLAT_GUID_TEXT_SIZE];
  PLAT_GuidToText(*guid, text);
  std::memcpy(buffer, text, sizeof text);
  return buffer;
}

int vnUTIL_StringToGuid(const char* text, PLAT_GUID* out) {
  // Only the bare form: the braced registry form is not a UUID string.
  if (!text || !out || text[0] == '{' || !PLAT_GuidFromText(text, out)) {
    PLAT_Trace("UTIL: vnUTIL_StringToGuid(): not a GUID: %s\n", text ? text : "(null)");
    return 0;
  }
  return 1;
}

int vnUTIL_GuidEqual(const PLAT_GUID* a, const PLAT_GUID* b) {
  return PLAT_GuidEqual(a ? *a : kNilGuid, b ? *b : kNilGuid) ? 1 : 0;
}

int vnUTIL_CentreWindow() {
  PLAT_Window* window = PLAT_MainWindow();
  if (!window) {
    PLAT_Trace("UTIL: vnUTIL_CentreWindow(): no main window\n");
    return 0;
  }
  int x = 0, y = 0, width = 0, height = 0;
  int desktopWidth = 0, desktopHeight = 0;
  PLAT_GetWindowRect(window, &x, &y, &width, &height);
  PLAT_GetDesktopSize(&desktopWidth, &desktopHeight);
  PLAT_SetWindowPos(window, (desktopWidth - width) / 2, (desktopHeight - height) / 2);
  return 1;
}
