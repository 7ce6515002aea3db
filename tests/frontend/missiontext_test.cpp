// Mission text files as the writer makes them and the reader builds them: one text a section,
// a line feed before each line and one at the end, "." an empty line, the first missing or
// empty key ending the section; damaged and missing files give texts, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "frontend/missiontext.h"
#include "tests/support/support.h"
#include "tools/writers/missiontext_writer.h"

namespace {

// Writes mission text files through the writer or by hand, loads them and compares each section's
// string with what the reader should build; Section returns "(none)" when loading gave null, so a
// null result fails the comparison rather than crashing.
std::string Section(const VNMISSION_TEXT* t, int32_t s) { return t ? t->apszSection[s] : "(none)"; }

TEST(MissionText, WrittenLinesComeBackAsTextsOfTheirSections) {
  vntest::TempDir dir;
  VNWRITE_MISSIONTEXT file;
  // The five lists line up with the five sections checked below, in that order, and the third is
  // empty.
  file.sections = {{{"Find the outpost."}, {"One", "", ". ", " two "}, {}, {"Red world"}, {"0600 hours"}}};
  ASSERT_TRUE(vnWRITE_MissionTextFile(dir.path(), "C1M2", "eng", file));
  VNMISSION_TEXT* t = vnMISSIONTEXT_LoadFile(dir.file("missions/C1M2/missiontext.eng").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Section(t, VNMISSION_TEXT_OBJECTIVES), "\nFind the outpost.\n");
  // The empty string comes back as an empty line, while ". " stays a text with its space and " two
  // " keeps its padding.
  EXPECT_EQ(Section(t, VNMISSION_TEXT_BRIEFING), "\nOne\n\n. \n two \n") << "\".\" is an empty line, \". \" a text";
  EXPECT_EQ(Section(t, VNMISSION_TEXT_DEBRIEFING), "\n");
  EXPECT_EQ(Section(t, VNMISSION_TEXT_STORY), "\nRed world\n");
  EXPECT_EQ(Section(t, VNMISSION_TEXT_TIME), "\n0600 hours\n");
  vnMISSIONTEXT_Free(t);
}

TEST(MissionText, TheFirstMissingOrEmptyKeyEndsASection) {
  vntest::TempDir dir;
  const struct {
    const char* name;
    const char* briefing;  // the section's keys as the file holds them
    const char* text;
  } cases[] = {
      {"no line0", "line1=later\n", "\n"},
      {"a gap", "line0=first\nline2=after the gap\n", "\nfirst\n"},
      {"an empty value", "line0=first\nline1=\nline2=after\n", "\nfirst\n"},
      {"a truncated last line", "line0=first\nline1=cut of", "\nfirst\ncut of\n"},
  };
  // Each case overwrites t.eng, so every load reads that case's briefing only.
  for (const auto& c : cases) {
    const std::string path = dir.write("t.eng", std::string("[Briefing]\n") + c.briefing);
    VNMISSION_TEXT* t = vnMISSIONTEXT_LoadFile(path.c_str());
    EXPECT_EQ(Section(t, VNMISSION_TEXT_BRIEFING), c.text) << c.name;
    vnMISSIONTEXT_Free(t);
  }
}

TEST(MissionText, AMissingFileOrAnOverlongLineStillGivesTexts) {
  vntest::TempDir dir;
  // A file that does not exist still gives a text object, with every section just a line feed.
  VNMISSION_TEXT* missing = vnMISSIONTEXT_LoadFile(dir.file("none.eng").c_str());
  ASSERT_NE(missing, nullptr);
  for (int32_t s = 0; s < VNMISSION_TEXT_SECTIONS; ++s) EXPECT_EQ(Section(missing, s), "\n") << s;
  vnMISSIONTEXT_Free(missing);
  const std::string path = dir.write("long.eng", "[Story]\nline0=" + std::string(1500, 'x') + "\nline1=end\n");
  VNMISSION_TEXT* t = vnMISSIONTEXT_LoadFile(path.c_str());
  ASSERT_NE(t, nullptr);
  const std::string story = Section(t, VNMISSION_TEXT_STORY);
  EXPECT_LT(story.size(), 1010u) << "a value is cut to what the reader holds";
  // The cut line does not swallow the next: line1 is still read and ends the story.
  EXPECT_EQ(story.substr(story.size() - 5), "\nend\n");
  vnMISSIONTEXT_Free(t);
}

// A line feed inside a line, or a line of 1000 characters, is refused, while 999 characters are
// accepted, so the limit lies between them.
TEST(MissionText, TheWriterRefusesLinesItCannotGiveBack) {
  VNWRITE_MISSIONTEXT file;
  std::string text;
  file.sections[1] = {"two\nlines"};
  EXPECT_FALSE(vnWRITE_MissionTextText(file, &text));
  file.sections[1] = {std::string(1000, 'x')};
  EXPECT_FALSE(vnWRITE_MissionTextText(file, &text));
  file.sections[1] = {std::string(999, 'x')};
  EXPECT_TRUE(vnWRITE_MissionTextText(file, &text));
}

}  // namespace
