#pragma once
// Locale strings: the language table and the numbered lines of the current language, read
// from "Locale/LocaleData.<code>" (section "LocaleStrings", keys line0..line1001, then the
// game's own lines from VN_LOCALE_FIRST_OWN_LINE on, whose words shell/ownlines.h keeps for a
// file without them).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

constexpr int VN_LOCALE_NUM_LANGUAGES = 4;
// The original table's lines end at 1001; the lines the game shows that the table has no number
// for (refusals, notices of its own) follow them, so a translated file can reach every text a
// player reads. shell/ownlines.h numbers them and gives their words.
constexpr int32_t VN_LOCALE_FIRST_OWN_LINE = 1002;
constexpr int32_t VN_LOCALE_NUM_LINES = 1200;
// Longest line kept; the INI line reader's buffer holds this and the end.
constexpr int VN_LOCALE_MAX_LINE_CHARS = 999;
constexpr const char* VN_LOCALE_SECTION = "LocaleStrings";
constexpr const char* VN_LOCALE_PATH_FORMAT = "Locale/LocaleData.%s";

struct VNLOCALE_LANGUAGE {
  const char* pszCode;  // also the extension of per-language files ("eng")
  const char* pszName;
  int32_t dwNumLines;
  char** ppszLines;  // dwNumLines entries in SPW_ObjsMem, none while not loaded
};

// Selects language 0 and loads it; 1 on success, 0 when its file could not be loaded. A file
// that is missing, or that lacks lines or had lines cut, is traced once, with the count and the
// first line of each.
int vnLOCALE_Init();
// Makes index current and loads its file (the previous language's lines are freed).
// Result: the previous index, or -1 when the file cannot be loaded or the index is unknown.
int vnLOCALE_SetLanguage(int index);
// Frees the current language's lines.
void vnLOCALE_Free();
// The text of a line of the current language. An own line the language lacks or leaves empty
// reads as its words in shell/ownlines.h, loaded or not; any other missing line, an index out
// of range, or a line before a language is loaded reads "" (never null).
const char* vnLOCALE_GetLine(int index);
// Line base + offset + 1: groups start with a heading line at base.
const char* vnLOCALE_GetString(int base, int offset);
// The line into out, cut at its size, each "%d" or "%s" in turn standing for the next value and
// "%%" for "%": a line comes from a file, so it is never used as a format. A marker past the
// last value stays as written: a line with more markers than its caller has values is a
// translator's slip, and the marker on the screen shows where it lies while the words about it
// still read; taking it out would hide the slip and close up the words around a gap.
void vnLOCALE_Fill(char* out, size_t size, const char* line,
                   std::initializer_list<std::string_view> values);
VNLOCALE_LANGUAGE* vnLOCALE_GetCurrent();
// None for an unknown index.
VNLOCALE_LANGUAGE* vnLOCALE_GetLanguage(int index);
int vnLOCALE_GetLanguageIndex();
