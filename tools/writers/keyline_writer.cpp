/*
 * Collects the text of a keyword-value file in a VNWRITE_KEYLINES buffer, ending every line with
 * the line end chosen at construction. It also formats floats so that they read back exactly.
 */
#include "tools/writers/keyline_writer.h"

#include <cstdio>

#include "platform/trace.h"

bool VNWRITE_KEYLINES::Comments(const char* who, const std::vector<std::string>& comments) {
  for (const std::string& c : comments) {
    // The check runs before each comment is appended, so a failing comment leaves the comments
    // before it in text_.
    if (c.find_first_of("\r\n") != std::string::npos) {
      PLAT_Trace("%s: a comment holds a line break\n", who);
      return false;
    }
    Line("// " + c);
  }
  return true;
}

void VNWRITE_KEYLINES::Append(const std::string& lines) {
  for (char c : lines) {
    // Each '\n' is replaced by end_. With crlf, "a\nb\n" becomes "a\r\nb\r\n". A trailing piece
    // with no '\n' is copied without a line end.
    if (c == '\n')
      text_ += end_;
    else
      text_ += c;
  }
}

std::string vnWRITE_FloatText(float value) {
  char buffer[32];
  // Nine significant digits are enough for any float to read back to the same value: 0.1f, for
  // example, is written as 0.100000001.
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}
