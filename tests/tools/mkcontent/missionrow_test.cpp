/*
 * Checks how mission rows become content and files. A row's builder function gives the content,
 * then its parts add to it in the order listed, and a text on the row itself replaces the
 * builder's. vnMKCONTENT_WriteMissions writes each row under its code. It refuses the whole set,
 * writing nothing at all, when two rows (or one row twice) would write one path; paths that differ
 * only in letter case count as one. The demo's own rows are held to the same rules: unique codes,
 * complete content, no path or locale line given twice, and each shared line given by one mission
 * that shows it.
 */
#include "tools/mkcontent/missionrow.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/support.h"
#include "tools/mkcontent/platoon.h"

namespace {

// Rows without ground, whose content the cases fill in.
VNMKCONTENT_CONTENT gFirst, gSecond;
// A row takes its content from a function called with no arguments, so these return the globals
// that each case sets before a row is built or written.
VNMKCONTENT_CONTENT First() { return gFirst; }
VNMKCONTENT_CONTENT Second() { return gSecond; }
// No ground is written, so the only files at stake are those of the content.
constexpr VNMKCONTENT_GROUNDROW kNoGround{.write = false};

VNWRITE_SSE Sse(const char* name) { return {name, 4800, {}}; }

// Five sections; the second is the briefing, which the text test reads back.
VNWRITE_MISSIONTEXT Text() {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Objective"}, {"Briefing"}, {"Won"}, {"Lost"}, {"0600 hours"}}};
  return t;
}

// Two rows' codes and contents that are meant to clash on a path.
struct Clash {
  const char* name;
  const char* firstCode;
  const char* secondCode;
  VNMKCONTENT_CONTENT first, second;
};

TEST(MissionRows, TwoRowsThatWriteOneFileAreRefusedBeforeAnyIsWritten) {
  // Every content starts empty, and each is given just one thing to write.
  VNMKCONTENT_CONTENT sequence, sequenceOtherCase, text, platoon, hole, twoHoles;
  sequence.sequences = {{"EXPORT/SSE/c9m1/a.SSE", Sse("a")}};
  sequenceOtherCase.sequences = {{"EXPORT/SSE/C9M1/A.sse", Sse("a")}};
  text.text = Text();
  platoon.platoon = vnMKCONTENT_DemoPlatoon();
  hole.holes = {{"H1", {}}};
  twoHoles.holes = {{"H1", {}}, {"H1", {}}};
  // Most cases give the same thing to two rows. The last gives one hole twice inside a single row,
  // with the second row empty, so one row can clash with itself.
  const Clash cases[] = {
      {"one sequence", "C9M1", "C9M2", sequence, sequence},
      {"one sequence spelt in two cases", "C9M1", "C9M2", sequence, sequenceOtherCase},
      {"one mission's text", "C9M1", "C9M1", text, text},
      {"one mission's platoon", "C9M1", "C9M1", platoon, platoon},
      {"one hole", "C9M1", "C9M1", hole, hole},
      {"one hole twice in a row", "C9M1", "C9M2", twoHoles, {}},
  };
  // A fresh folder and trace for each case, so files from one case cannot hide a write in the
  // next.
  for (const Clash& c : cases) {
    gFirst = c.first;
    gSecond = c.second;
    const VNMKCONTENT_MISSIONROW first{.code = c.firstCode, .ground = kNoGround, .content = First};
    const VNMKCONTENT_MISSIONROW second{.code = c.secondCode, .ground = kNoGround, .content = Second};
    const VNMKCONTENT_MISSIONROW* rows[] = {&first, &second};
    vntest::TempDir dir;
    vntest::TraceCapture trace;
    EXPECT_FALSE(vnMKCONTENT_WriteMissions(dir.path(), rows)) << c.name;
    EXPECT_TRUE(trace.contains("both write")) << c.name;
    // None of the top folders exist: the clash is found before anything is written.
    EXPECT_FALSE(PLAT_FileExists(dir.file("missions").c_str())) << c.name;
    EXPECT_FALSE(PLAT_FileExists(dir.file("platoons").c_str())) << c.name;
    EXPECT_FALSE(PLAT_FileExists(dir.file("EXPORT").c_str())) << c.name;
  }
}

// A row's parts add to what its builder made, in the order the row lists them.
void AddText(VNMKCONTENT_CONTENT* c) { c->text = Text(); }
// Appends after whatever the builder gave, so its sequence lands second.
void AddSecondSequence(VNMKCONTENT_CONTENT* c) { c->sequences.push_back({"EXPORT/SSE/c9m1/b.SSE", Sse("b")}); }

TEST(MissionRows, ARowsPartsAddToItsBuildersContentInOrder) {
  // Reset, since gFirst still holds the last content the previous test set.
  gFirst = {};
  gFirst.sequences = {{"EXPORT/SSE/c9m1/a.SSE", Sse("a")}};
  const VNMKCONTENT_MISSIONROW row{.code = "C9M1", .ground = kNoGround, .content = First,
                                  .parts = {AddSecondSequence, AddText}};
  const VNMKCONTENT_CONTENT c = vnMKCONTENT_BuildContent(row);
  ASSERT_EQ(c.sequences.size(), 2u);
  // Index 1 holds the part's sequence: parts run after the builder, not before it.
  EXPECT_EQ(c.sequences[1].sse.name, "b");
  EXPECT_TRUE(c.text.has_value());
}

// A row's own text is the mission's; a row without one keeps what its builder wrote.
TEST(MissionRows, ARowsTextIsItsMissionsAndNoneKeepsTheBuilders) {
  gFirst = {};
  gFirst.text = Text();
  const VNMKCONTENT_MISSIONROW builders{.code = "C9M1", .ground = kNoGround, .content = First};
  const VNMKCONTENT_CONTENT kept = vnMKCONTENT_BuildContent(builders);
  ASSERT_TRUE(kept.text.has_value());
  EXPECT_EQ(kept.text->sections[1], std::vector<std::string>{"Briefing"});
  const VNMKCONTENT_MISSIONROW own{.code = "C9M1", .ground = kNoGround, .content = First,
                                  .text = {{{{"Hold"}, {"Go in"}, {}, {}, {"0700 hours"}}}}};
  const VNMKCONTENT_CONTENT c = vnMKCONTENT_BuildContent(own);
  ASSERT_TRUE(c.text.has_value());
  EXPECT_EQ(c.text->sections[1], std::vector<std::string>{"Go in"});
  EXPECT_TRUE(c.text->sections[2].empty());
  // The builder is called at build time, so clearing gFirst after the row was made still changes
  // what that row builds.
  gFirst = {};
  EXPECT_FALSE(vnMKCONTENT_BuildContent(builders).text.has_value());
}

TEST(MissionRows, ARowWritesUnderItsCodeAndItsPlatoonGoesIntoIt) {
  gFirst = {};
  gFirst.text = Text();
  gFirst.platoon = vnMKCONTENT_DemoPlatoon();
  gFirst.sequences = {{"EXPORT/SSE/c9m1/a.SSE", Sse("a")}};
  const VNMKCONTENT_MISSIONROW row{.code = "C9M1", .ground = kNoGround, .content = First};
  const VNMKCONTENT_MISSIONROW* rows[] = {&row};
  vntest::TempDir dir;
  ASSERT_TRUE(vnMKCONTENT_WriteMissions(dir.path(), rows));
  EXPECT_TRUE(PLAT_FileExists(dir.file("missions/C9M1/missiontext.eng").c_str()));
  EXPECT_TRUE(PLAT_FileExists(dir.file("EXPORT/SSE/c9m1/a.SSE").c_str()));
  // The platoon's path comes from the code, and the written platoon names its mission.
  const std::string platoon = vntest::readFile(dir.file(vnMKCONTENT_MissionPlatoonFile("C9M1")));
  EXPECT_NE(platoon.find("C9M1"), std::string::npos);
}

// Across every demo row: codes are unique, each content is complete, and no path is written by two
// rows.
TEST(MissionRows, TheDemoTreesMissionsWriteNoFileTwice) {
  std::set<std::string> codes, paths;
  for (const VNMKCONTENT_MISSIONROW* row : vnMKCONTENT_MissionRows()) {
    EXPECT_TRUE(codes.insert(row->code).second) << row->code;
    const VNMKCONTENT_CONTENT content = vnMKCONTENT_BuildContent(*row);
    EXPECT_TRUE(content.complete) << row->code;
    for (const std::string& p : vnMKCONTENT_MissionPaths(*row, content))
      EXPECT_TRUE(paths.insert(p).second) << row->code << ": " << p;
  }
  // Not empty, so a missing table cannot pass by checking nothing.
  EXPECT_FALSE(codes.empty());
}

// The locale holds one text a number: a line two missions gave would show one mission's words
// in the other's.
TEST(MissionRows, NoTwoRowsGiveOneLocaleLine) {
  std::map<int, const char*> owners;
  for (const VNMKCONTENT_MISSIONROW* row : vnMKCONTENT_MissionRows()) {
    for (const VNMKCONTENT_LINE& line : row->lines) {
      // emplace keeps the first owner, so on a repeat the message can name both rows.
      const auto [owner, added] = owners.emplace(line.number, row->code);
      EXPECT_TRUE(added) << line.number << ": " << owner->second << " and " << row->code;
    }
  }
  EXPECT_FALSE(owners.empty());
}

// The lines more than one mission's script shows, with the missions that show them: the owner is
// one of them and its text, the same in each, is there for all.
TEST(MissionRows, ALineSeveralMissionsShowHasOneTextFromOneOfThem) {
  struct Shared {
    int number;
    std::set<std::string> users;
  };
  // Each number with every mission that shows it. The one row that gives the text must be among
  // them.
  const Shared shared[] = {
      {688, {"C1M1C", "C1M5"}},
      {793, {"C2M1", "C2M3", "C2M7"}},
      {894, {"C3M3", "C3M4", "C3M5"}},
      {895, {"C1M5", "C2M7"}},
      {900, {"C1M7", "C2M1", "C2M2", "C2M4", "C3M1", "C3M2", "C3M3"}},
      {901, {"C1M2", "C1M3", "C1M6", "C1M7", "C3M4", "C3M5", "C3M6", "C3M7"}},
      {902, {"C2M6", "C2M7"}},
      {903, {"C1M3", "C1M5", "C1M6"}},
      {906, {"C2M1", "C2M3", "C2M5", "C2M6", "C2M7"}},
      {908, {"C1M1A", "C1M1B", "C1M1C", "C1M1D", "C3M5", "C3M6"}},
  };
  for (const Shared& line : shared) {
    std::vector<std::string> owners;
    for (const VNMKCONTENT_MISSIONROW* row : vnMKCONTENT_MissionRows())
      for (const VNMKCONTENT_LINE& l : row->lines)
        if (l.number == line.number && *l.text) owners.push_back(row->code);
    // Exactly one owner: none would leave the line blank, and two would clash in the locale.
    ASSERT_EQ(owners.size(), 1u) << line.number;
    EXPECT_TRUE(line.users.contains(owners[0])) << line.number << " is given by " << owners[0];
  }
}

}  // namespace
