/*
 * Keeps the language table and the numbered lines of the current language, loaded from one INI
 * file per language. LoadCurrent frees the current lines, allocates a zeroed slot array and lets
 * the INI reader call StoreLine, which copies each value into the next slot until the table is
 * full. Only the current language ever holds lines: switching frees the old one before loading the
 * new one. Readers go through vnLOCALE_GetLine, which falls back to the game's own words for empty
 * slots. vnLOCALE_Fill substitutes values into a line without treating it as a format.
 */
#include "shell/locale.h"

#include <cstdio>
#include <cstring>

#include "engine/memory/memblock.h"
#include "platform/ini.h"
#include "platform/trace.h"
#include "shell/ownlines.h"
#include "shell/util.h"

namespace {

// Every language starts unloaded, with null ppszLines.
VNLOCALE_LANGUAGE g_languages[VN_LOCALE_NUM_LANGUAGES] = {
    {"eng", "English", VN_LOCALE_NUM_LINES, nullptr},
    {"ger", "Deutsche", VN_LOCALE_NUM_LINES, nullptr},
    {"spa", "Espanol", VN_LOCALE_NUM_LINES, nullptr},
    {"fre", "Francais", VN_LOCALE_NUM_LINES, nullptr},
};
// The index into g_languages of the current language.
int g_current = 0;

struct LineLoad {
  VNLOCALE_LANGUAGE* pLanguage;
  // The slot the next value goes into; values fill slots in the order the reader hands them over.
  int32_t dwNext;
  // Set when a copy cannot be allocated, so the whole table is dropped.
  bool bFailed;
};

// Frees each non-null slot, so a table that was only partly filled is freed safely.
void FreeLines(VNLOCALE_LANGUAGE* language) {
  if (!language->ppszLines) return;
  for (int32_t i = 0; i < language->dwNumLines; ++i) {
    if (language->ppszLines[i]) SGE_MemFree(language->ppszLines[i]);
  }
  SGE_MemFree(language->ppszLines);
  language->ppszLines = nullptr;
}

int StoreLine(const char* value, void* output, void* /*user*/) {
  auto* load = static_cast<LineLoad*>(output);
  VNLOCALE_LANGUAGE* language = load->pLanguage;
  // Copies at most 999 characters; a longer value is cut.
  const size_t length = strnlen(value, VN_LOCALE_MAX_LINE_CHARS);
  auto* line = static_cast<char*>(SGE_MemAlloc(SPW_ObjsMem, static_cast<uint32_t>(length + 1)));
  if (!line) {
    PLAT_Trace("[LOCALE]: no memory for line %d of %s\n", load->dwNext, language->pszCode);
    load->bFailed = true;
    return 0;
  }
  std::memcpy(line, value, length);
  line[length] = '\0';
  language->ppszLines[load->dwNext++] = line;
  // The read ends with the last line, so that the keys past it are not counted as missing.
  return load->dwNext < language->dwNumLines ? 1 : 0;
}

// One line for a file that does not give every line whole: how many it lacks and the first,
// how many were cut and the first. The game goes on with what it has.
void TraceDamage(const char* opening, const char* path, int32_t lines, const VNUTIL_INIREPORT& r) {
  // A file that came through whole leaves no trace.
  if (r.nMissing == 0 && r.nCut == 0) return;
  char missing[48] = "", cut[48] = "";
  if (r.nMissing > 0) snprintf(missing, sizeof missing, ", the first line%d", r.nFirstMissing);
  if (r.nCut > 0) snprintf(cut, sizeof cut, ", the first line%d", r.nFirstCut);
  PLAT_Trace("[LOCALE]: %s%s: %d of %d lines missing%s; %d cut at %d characters or a NUL%s\n", opening, path,
             r.nMissing, lines, missing, r.nCut, VN_LOCALE_MAX_LINE_CHARS, cut);
}

// Loads the current language; on failure it stays unloaded.
bool LoadCurrent() {
  VNLOCALE_LANGUAGE* language = &g_languages[g_current];
  // Freed first so that loading the same language again does not leak the old lines.
  FreeLines(language);
  char path[64];
  snprintf(path, sizeof path, VN_LOCALE_PATH_FORMAT, language->pszCode);
  if (!vnUTIL_FileExists(path)) {
    TraceDamage("Can't open locale file!! ", path, language->dwNumLines, {language->dwNumLines, 0, 0, -1});
    return false;
  }
  // Zeroed so that a slot the file never fills stays null, which vnLOCALE_GetLine reads as a
  // missing line.
  language->ppszLines = static_cast<char**>(SGE_MemCalloc(
      SPW_ObjsMem, static_cast<uint32_t>(language->dwNumLines * sizeof(char*))));
  if (!language->ppszLines) {
    PLAT_Trace("[LOCALE]: no memory for the %d lines of %s\n", language->dwNumLines, path);
    return false;
  }
  LineLoad load{language, 0, false};
  VNUTIL_INIREPORT report;
  // The table is read key by key; one parse of the file answers every key.
  PLAT_IniHold hold(path);
  vnUTIL_ReadIniLines(path, VN_LOCALE_SECTION, StoreLine, &load, nullptr, VN_UTIL_INI_NO_LIMIT, &report);
  // No table is kept half-filled after an allocation failure.
  if (load.bFailed) {
    FreeLines(language);
    return false;
  }
  TraceDamage("", path, language->dwNumLines, report);
  return true;
}

}  // namespace

int vnLOCALE_Init() { return vnLOCALE_SetLanguage(0) == -1 ? 0 : 1; }

int vnLOCALE_SetLanguage(int index) {
  if (index < 0 || index >= VN_LOCALE_NUM_LANGUAGES) {
    PLAT_Trace("[LOCALE]: vnLOCALE_SetLanguage(): no language %d\n", index);
    return -1;
  }
  const int previous = g_current;
  // Only the current language is ever freed, so the one left behind goes now.
  if (previous != index) FreeLines(&g_languages[previous]);
  // Set before loading, so a failed load leaves the new index current with no lines loaded.
  g_current = index;
  return LoadCurrent() ? previous : -1;
}

void vnLOCALE_Free() { FreeLines(&g_languages[g_current]); }

const char* vnLOCALE_GetLine(int index) {
  const VNLOCALE_LANGUAGE& language = g_languages[g_current];
  if (index < 0 || index >= language.dwNumLines) return "";
  const char* line = language.ppszLines ? language.ppszLines[index] : nullptr;
  // An empty value counts as missing. For a line that is not one of the game's own,
  // vnLOCALE_OwnWords's null reads as "".
  if (line && *line) return line;
  const char* own = vnLOCALE_OwnWords(index);
  return own ? own : "";
}

const char* vnLOCALE_GetString(int base, int offset) {
  const int64_t index = int64_t(base) + offset + 1;
  if (index < 0 || index >= VN_LOCALE_NUM_LINES) return "";
  return vnLOCALE_GetLine(static_cast<int>(index));
}

void vnLOCALE_Fill(char* out, size_t size, const char* line,
                   std::initializer_list<std::string_view> values) {
  if (!out || size == 0) return;
  size_t n = 0;
  const auto put = [&](std::string_view text) {
    // size - 1 keeps room for the terminator. With size 8, "Hi %s!" filled with "World" gives "Hi
    // " (3 characters), then "Worl" (4 characters, the room left), and the "!" is dropped.
    const size_t room = size - 1 - n;
    const size_t take = text.size() < room ? text.size() : room;
    std::memcpy(out + n, text.data(), take);
    n += take;
  };
  const std::string_view* next = values.begin();
  for (const char* c = line ? line : ""; *c; ++c) {
    if (c[0] == '%' && c[1] == '%') {
      put("%");
      ++c;
    } else if (c[0] == '%' && (c[1] == 'd' || c[1] == 's') && next != values.end()) {
      put(*next++);
      ++c;
    } else {
      put({c, 1});
    }
  }
  out[n] = '\0';
}

VNLOCALE_LANGUAGE* vnLOCALE_GetCurrent() { return &g_languages[g_current]; }

VNLOCALE_LANGUAGE* vnLOCALE_GetLanguage(int index) {
  if (index < 0 || index >= VN_LOCALE_NUM_LANGUAGES) {
    PLAT_Trace("[LOCALE]: vnLOCALE_GetLanguage(): no language %d\n", index);
    return nullptr;
  }
  return &g_languages[index];
}

int vnLOCALE_GetLanguageIndex() { return g_current; }
