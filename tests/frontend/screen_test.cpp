// The screens' text filling: a locale or font text used as a format gets the name only where it
// says "%s", and never reads past its arguments or writes past its buffer.
#include <gtest/gtest.h>

#include <string>

#include "frontend/screens.h"

namespace {

TEST(FrontEndScreenText, ANameFillsEachPlaceAndOtherPercentSignsStand) {
  const struct {
    const char* format;
    const char* name;
    const char* out;
  } cases[] = {
      {"Welcome back, Lieutenant %s", "Kai", "Welcome back, Lieutenant Kai"},
      {"%s and %s", "A", "A and A"},
      {"100%% %d %n %x", "A", "100% %d %n %x"},  // no further arguments are read
      {"%s", "50% %s", "50% %s"},                 // the name is never a format
      {"trailing %", "A", "trailing %"},
      {"", "A", ""},
  };
  for (const auto& c : cases) {
    char out[64];
    vnFESCREEN_FormatName(out, sizeof out, c.format, c.name);
    EXPECT_STREQ(out, c.out) << c.format;
  }
  char small[8];
  const std::string name(1000, 'n');
  vnFESCREEN_FormatName(small, sizeof small, "Hello %s", name.c_str());
  EXPECT_STREQ(small, "Hello n");
  vnFESCREEN_FormatName(small, sizeof small, nullptr, nullptr);
  EXPECT_STREQ(small, "");
}

}  // namespace
