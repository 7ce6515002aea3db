/*
 * Splits a text into lines, cuts each line to 1023 characters, lower-cases it and hands it to a
 * callback. A caller can then match the start of the line against a keyword table and read one or
 * two decimal numbers after a "word =" prefix. ReadDecimals finds where the numbers begin with
 * sscanf's %n. ParseDecimals checks every number before it writes any of them.
 */
#include "creatures/textlines.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/text.h"
#include "platform/trace.h"

namespace {

// Characters a line holds; the rest of a longer line is dropped with a trace.
constexpr int32_t kLineMax = 1023;

}  // namespace

void vnBugText_ForEachLine(std::string_view text, const std::function<void(const char* line)>& fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // With no line feed left, the rest of the text is the last line. A trailing line feed adds no
    // empty line: "a\n" gives only "a", but "a\n\nb" gives "a", "" and "b".
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.size() > static_cast<size_t>(kLineMax)) {
      PLAT_Trace("[BUGTEXT] Line longer than %d characters cut: %.40s...\n", kLineMax,
                 std::string(line.substr(0, 40)).c_str());
      line = line.substr(0, kLineMax);
    }
    // The lower-cased string is a temporary, so the pointer fn gets is valid only during the call.
    fn(PLAT_LowerAsciiText(line).c_str());
    start = end + 1;
  }
}

int32_t vnBugText_MatchKeyword(const char* line, const char* const* keywords, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (std::strncmp(line, keywords[i], std::strlen(keywords[i])) == 0) return i;
  return -1;
}

bool vnBugText_ParseDecimals(const char* text, int32_t* out, int32_t n) {
  int32_t values[2];
  // The numbers go into values first, so out is left unchanged whenever a later number fails.
  if (n < 1 || n > static_cast<int32_t>(std::size(values))) return false;
  const char* c = text;
  for (int32_t i = 0; i < n; ++i) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(c, &end, 10);
    // "12 7" passes, "12x" fails at the 'x', and "0x1f" fails because base 10 stops at the 'x'.
    if (end == c || errno == ERANGE || value < INT32_MIN || value > INT32_MAX ||
        (*end && !std::isspace(static_cast<unsigned char>(*end))))
      return false;
    values[i] = static_cast<int32_t>(value);
    c = end;
  }
  std::copy(values, values + n, out);
  return true;
}

bool vnBugText_ReadDecimals(const char* line, int32_t* out, int32_t n) {
  static_assert(VNBUGTEXT_WORD_SIZE == 64, "the format reads words of at most 63 characters");
  char word[VNBUGTEXT_WORD_SIZE];
  int at = -1;
  // at stays -1 unless both the word and the '=' matched. "speed=3" is read whole as the word, so
  // it fails. "speed = 3 4" leaves at on "3 4".
  std::sscanf(line, "%63s = %n", word, &at);
  return at >= 0 && vnBugText_ParseDecimals(line + at, out, n);
}
