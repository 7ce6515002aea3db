#include "creatures/textlines.h"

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

int32_t vnBugText_MatchKeyword(const char* line, const char* const* keywords, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (std::strncmp(line, keywords[i], std::strlen(keywords[i])) == 0) return i;
  return -1;
}
