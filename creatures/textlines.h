#pragma once
// The text data files of the bugs (bug hole files, bug text files) are read line by line, each
// line lower-cased, and matched against keyword tables by prefix.
#include <cstdint>
#include <functional>
#include <string_view>

// Bytes a word field of a line is read into, terminator included.
constexpr int32_t VNBUGTEXT_WORD_SIZE = 64;

// Each line of the text, lower-cased and without its line feed (a carriage return stays); the
// last line needs no line feed.
void vnBugText_ForEachLine(std::string_view text, const std::function<void(const char* line)>& fn);
// The index of the first keyword that the line begins with, -1 for none.
int32_t vnBugText_MatchKeyword(const char* line, const char* const* keywords, int32_t count);
// The n (1 or 2) numbers that the text begins with into out, or false with out unchanged. The
// numbers are decimal ("010" is ten; "0x1f" or a number past an int is none), and only white
// space follows each.
bool vnBugText_ParseDecimals(const char* text, int32_t* out, int32_t n);
// The same of the numbers after the line's "<word> =" (white space between word and sign).
bool vnBugText_ReadDecimals(const char* line, int32_t* out, int32_t n);
