#pragma once
// Text files of "keyword = value" lines, as the bugs' data files are written: "// " comments
// first, then one line per setting, each ended by a line feed or by a carriage return and a
// line feed.
#include <string>
#include <vector>

class VNWRITE_KEYLINES {
 public:
  explicit VNWRITE_KEYLINES(bool crlf) : end_(crlf ? "\r\n" : "\n") {}
  void Line(const std::string& line) { text_ += line + end_; }
  void Value(const char* keyword, const std::string& value) { Line(std::string(keyword) + " = " + value); }
  // Comment lines; false, after a trace naming `who`, when one holds a line break.
  bool Comments(const char* who, const std::vector<std::string>& comments);
  // Lines ended by line feeds, each ended as this file's lines are.
  void Append(const std::string& lines);
  std::string& text() { return text_; }

 private:
  const char* end_;
  std::string text_;
};

// A float as text that reads back to the same value.
std::string vnWRITE_FloatText(float value);
