#include "creatures/textlines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "platform/trace.h"

void vnBugText_ForEachLine(std::string_view text, const std::function<void(const char* line)>& fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.size() > static_cast<size_t>(VNBUGTEXT_LINE_MAX)) {
      PLAT_Trace("[BUGTEXT] Line longer than %d characters cut: %.40s...\n", VNBUGTEXT_LINE_MAX,
                 std::string(line.substr(0, 40)).c_str());
      line = line.substr(0, VNBUGTEXT_LINE_MAX);
    }
    fn(PLAT_LowerAsciiText(line).c_str());
    start = end + 1;
  }
}

bool vnBugText_ReadInt(const char* line, int32_t* out) {
  static_assert(VNBUGTEXT_WORD_SIZE == 64, "the format reads words of at most 63 characters");
  char word[VNBUGTEXT_WORD_SIZE];
  int at = -1;
  std::sscanf(line, "%63s = %n", word, &at);
  if (at < 0) return false;
  const std::string_view rest(line + at);
  return PLAT_ReadDecimal(rest.substr(0, rest.find_first_of(" \t\r\n\v\f")), out);
}

int32_t vnBugText_MatchKeyword(const char* line, const char* const* keywords, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (std::strncmp(line, keywords[i], std::strlen(keywords[i])) == 0) return i;
  return -1;
}
