#pragma once
// Names as the game compares them: ASCII letters without regard to case, every other byte as it
// is, the same under any locale.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr char PLAT_LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with its ASCII capitals made small.
inline std::string PLAT_LowerAsciiText(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = PLAT_LowerAscii(c);
  return lower;
}

constexpr bool PLAT_EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (PLAT_LowerAscii(a[i]) != PLAT_LowerAscii(b[i])) return false;
  return true;
}

constexpr bool PLAT_EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && PLAT_EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// A whole text as a decimal int32: digits after an optional minus, nothing before or after.
// The files are decimal: "010" is ten, and "0x1f", "12a", "" or a number past an int32 is none.
inline bool PLAT_ReadDecimal(std::string_view text, int32_t* out) {
  int32_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last) return false;
  *out = value;
  return true;
}
