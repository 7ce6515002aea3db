/*
 * Tests for the locale loader, which loads one language's numbered text lines from a file into the
 * engine's object memory block and hands them out by index. Each test writes locale files into a
 * temporary working directory, calls vnLOCALE_Init or vnLOCALE_SetLanguage to load them, and
 * checks the lines, return codes, traces and memory use that result. Covered cases include
 * out-of-range indices, missing or damaged files, failed allocations, the game's built-in lines
 * used as fallbacks, and substituting values into a line with vnLOCALE_Fill. The fixture brings
 * the memory system up before each test and tears the loaded lines and memory down after it.
 */
#include "shell/locale.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/memory/memblock.h"
#include "platform/ini.h"
#include "shell/ownlines.h"
#include "tests/support/support.h"
#include "tools/writers/locale_writer.h"

namespace {

// Each test starts with fresh memory and engine blocks, and runs in a temporary directory that is
// also the working directory, so the loader finds the files the test writes there by relative
// path.
class Locale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_InitMemory(0), 1);
    ASSERT_EQ(SPW_CreateEngineBlocks(), 1);
    // Flushed so that ini files written by this test are read from disk, not answered from what an
    // earlier test left cached.
    PLAT_IniFlushCache();
  }
  void TearDown() override {
    // Freed on both sides of the switch: SetLanguage(0) can load the English lines again, and the
    // second Free releases those before the blocks they live in are released.
    vnLOCALE_Free();
    vnLOCALE_SetLanguage(0);  // leaves language 0 current for the next test
    vnLOCALE_Free();
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownMemory();
  }
  // Reports the used-byte count of SPW_ObjsMem, the block that holds the loaded lines, so tests
  // can compare it before and after a load or free.
  uint32_t UsedBytes() {
    SGE_MEMSTATS stats{};
    SGE_GetMemBlockStats(&stats, SPW_ObjsMem);
    return stats.dwUsedBytes;
  }
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
};

// Builds count lines of the form "<tag> <index>", for example Lines("l", 3) gives "l 0", "l 1" and
// "l 2", so the expected text of any line follows from its index.
std::vector<std::string> Lines(const std::string& tag, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(tag + " " + std::to_string(i));
  return lines;
}

TEST_F(Locale, EachLanguageReadsItsOwnFile) {
  for (const char* code : VNWRITE_LOCALE_CODES)
    ASSERT_TRUE(vnWRITE_LocaleFile(dir.path(), code, Lines(code, VN_LOCALE_NUM_LINES)));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  EXPECT_EQ(vnLOCALE_GetLanguageIndex(), 0);
  const char* expectedNames[] = {"English", "Deutsche", "Espanol", "Francais"};
  int previous = 0;
  for (int i = 0; i < VN_LOCALE_NUM_LANGUAGES; ++i) {
    // SetLanguage returns the index that was current before the call; previous starts at 0 because
    // Init leaves language 0 current.
    EXPECT_EQ(vnLOCALE_SetLanguage(i), previous);
    previous = i;
    const std::string code = VNWRITE_LOCALE_CODES[i];
    EXPECT_EQ(vnLOCALE_GetCurrent(), vnLOCALE_GetLanguage(i));
    EXPECT_EQ(code, vnLOCALE_GetCurrent()->pszCode);
    EXPECT_STREQ(vnLOCALE_GetLanguage(i)->pszName, expectedNames[i]);
    EXPECT_EQ(code + " 0", vnLOCALE_GetLine(0));
    EXPECT_EQ(code + " 517", vnLOCALE_GetLine(517));
    EXPECT_EQ(code + " 1001", vnLOCALE_GetLine(1001));
  }
}

TEST_F(Locale, MissingKeysAreEmptyLines) {
  // Only keys 0 and 5 are written, so every other index must read as an empty string rather than
  // fail.
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), "eng", {{0, "zero"}, {5, "five"}}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  EXPECT_STREQ(vnLOCALE_GetLine(0), "zero");
  for (int i : {1, 4, 6, 1001}) EXPECT_STREQ(vnLOCALE_GetLine(i), "") << i;
  EXPECT_STREQ(vnLOCALE_GetLine(5), "five");
}

TEST_F(Locale, LongLinesAreCutTo999AndTextKeepsItsBlanks) {
  // The 1500-character line must come back cut to VN_LOCALE_MAX_LINE_CHARS, while blanks at either
  // end, quotes and an '=' inside a value are kept as text.
  ASSERT_TRUE(vnWRITE_LocaleFile(dir.path(), "eng",
                                 {std::string(1500, 'w'), "  padded  ", "\"quoted\"", "a=b"}));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  EXPECT_EQ(std::string(vnLOCALE_GetLine(0)), std::string(VN_LOCALE_MAX_LINE_CHARS, 'w'));
  EXPECT_STREQ(vnLOCALE_GetLine(1), "  padded  ");
  EXPECT_STREQ(vnLOCALE_GetLine(2), "\"quoted\"");
  EXPECT_STREQ(vnLOCALE_GetLine(3), "a=b");
}

TEST_F(Locale, GetStringSkipsTheGroupHeading) {
  ASSERT_TRUE(vnWRITE_LocaleFile(dir.path(), "eng", Lines("l", 20)));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  EXPECT_STREQ(vnLOCALE_GetString(10, 0), "l 11");
  EXPECT_STREQ(vnLOCALE_GetString(10, 3), "l 14");
}

TEST_F(Locale, IndicesOutOfRangeGiveEmptyLines) {
  ASSERT_TRUE(vnWRITE_LocaleFile(dir.path(), "eng", Lines("l", VN_LOCALE_NUM_LINES)));
  // Before any load.
  EXPECT_STREQ(vnLOCALE_GetLine(3), "");
  ASSERT_EQ(vnLOCALE_Init(), 1);
  for (int i : {-1, INT_MIN, VN_LOCALE_NUM_LINES, 5000, INT_MAX})
    EXPECT_STREQ(vnLOCALE_GetLine(i), "") << i;
  // The last line plus the heading skip lands one past the end; INT_MAX with 1 sums past the range
  // of int; both must still read empty.
  EXPECT_STREQ(vnLOCALE_GetString(VN_LOCALE_NUM_LINES - 1, 0), "");
  EXPECT_STREQ(vnLOCALE_GetString(INT_MAX, 1), "");
  EXPECT_STREQ(vnLOCALE_GetString(-2, 0), "");
  EXPECT_EQ(vnLOCALE_GetLanguage(4), nullptr);
  EXPECT_EQ(vnLOCALE_GetLanguage(-1), nullptr);
  vntest::TraceCapture trace;
  // An invalid language index returns -1 and leaves language 0 current with its lines still
  // loaded, as the next two checks show.
  EXPECT_EQ(vnLOCALE_SetLanguage(7), -1);
  EXPECT_EQ(vnLOCALE_GetLanguageIndex(), 0);
  EXPECT_STREQ(vnLOCALE_GetLine(2), "l 2");
}

TEST_F(Locale, MissingFileFailsAndLeavesNoLines) {
  ASSERT_TRUE(vnWRITE_LocaleFile(dir.path(), "eng", Lines("l", 10)));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  vntest::TraceCapture trace;
  EXPECT_EQ(vnLOCALE_SetLanguage(2), -1);
  EXPECT_TRUE(trace.contains("Can't open locale file!!"));
  // A failed load still makes the requested language current, but that language has no lines.
  EXPECT_EQ(vnLOCALE_GetLanguageIndex(), 2);
  EXPECT_STREQ(vnLOCALE_GetLine(1), "");
}

TEST_F(Locale, InitReportsAMissingFile) {
  vntest::TraceCapture trace;
  // Without any locale file, Init returns 0 and lines read empty.
  EXPECT_EQ(vnLOCALE_Init(), 0);
  EXPECT_STREQ(vnLOCALE_GetLine(0), "");
}

TEST_F(Locale, FailedAllocationFailsTheLoad) {
  ASSERT_TRUE(vnWRITE_LocaleFile(dir.path(), "eng", Lines("l", VN_LOCALE_NUM_LINES)));
  // Fill the block so that not even the line array fits.
  std::vector<void*> hogs;
  // Allocates halving sizes from 1 MiB down to 8 bytes until each size fails, so the loader's
  // first allocation cannot be met.
  for (uint32_t size = 1u << 20; size >= 8; size /= 2)
    while (void* p = SGE_MemAlloc(SPW_ObjsMem, size)) hogs.push_back(p);
  {
    vntest::TraceCapture trace;
    EXPECT_EQ(vnLOCALE_SetLanguage(0), -1);
    EXPECT_FALSE(trace.lines().empty());
    EXPECT_STREQ(vnLOCALE_GetLine(0), "");
    EXPECT_EQ(vnLOCALE_GetCurrent()->ppszLines, nullptr);
  }
  // Room for the array but not for every line: still a failed load, nothing left behind.
  bool freed = false;
  // Frees exactly one 8192-byte allocation, which leaves room for the line array but not for every
  // line.
  for (void*& p : hogs) {
    if (SGE_MemSize(p) != 8192) continue;
    SGE_MemFree(p);
    p = nullptr;
    freed = true;
    break;
  }
  ASSERT_TRUE(freed);
  // Measured after that free, so an equal count after the failed load shows that the array and any
  // lines already copied were released.
  const uint32_t before = UsedBytes();
  {
    vntest::TraceCapture trace;
    EXPECT_EQ(vnLOCALE_SetLanguage(0), -1);
    EXPECT_EQ(vnLOCALE_GetCurrent()->ppszLines, nullptr);
    EXPECT_EQ(UsedBytes(), before);
  }
  for (void* p : hogs)
    if (p) SGE_MemFree(p);
  // With the memory returned, the same load succeeds and reports 0, the language that stayed
  // current through both failures.
  EXPECT_EQ(vnLOCALE_SetLanguage(0), 0);
  EXPECT_STREQ(vnLOCALE_GetLine(1001), "l 1001");
}

// The English file as the text of a file: the section line, then "line<n>=<text>" for each line.
std::string FileText(const std::vector<std::string>& lines, const std::string& section = "[LocaleStrings]") {
  // For example, FileText({"a", "b"}) gives "[LocaleStrings]\nline0=a\nline1=b\n".
  std::string text = section + "\n";
  for (size_t i = 0; i < lines.size(); ++i) text += "line" + std::to_string(i) + "=" + lines[i] + "\n";
  return text;
}

// A file that does not give every line whole is said once as it loads: how many lines it lacks
// and the first, how many were cut and the first; a whole one, an empty line in it or not, is
// not said at all. The game goes on with what the file gives.
TEST_F(Locale, ADamagedFileIsTracedOnceWithTheCountAndTheFirstOfItsLacks) {
  const std::string whole = FileText(Lines("l", VN_LOCALE_NUM_LINES));
  // Cut in half: the key of the last line it keeps, whose value may be cut short, is there.
  const std::string half = whole.substr(0, whole.size() / 2);
  // rfind finds the newline before the last key, and adding 5 skips "\nline" to reach its digits.
  const size_t lastKey = half.rfind("\nline") + 5;
  // Parses the digits up to '=' and adds one. If the last key is line600, kept is 601, and the
  // expected trace names 601 as the first missing line. The possibly shortened value of line600 is
  // not counted as cut.
  const int kept = std::stoi(half.substr(lastKey, half.find('=', lastKey) - lastKey)) + 1;
  std::vector<std::string> longLine = Lines("l", VN_LOCALE_NUM_LINES), nulLine = longLine, emptyLine = longLine;
  emptyLine[5] = "";
  longLine[7] = std::string(1200, 'w');
  // Five bytes with a NUL in the middle; the loader keeps "ab", as the final checks show.
  nulLine[9] = std::string("ab\0cd", 5);
  // Builds the expected trace. said(0, 0, 1, 7) gives "Locale/LocaleData.eng: 0 of <N> lines
  // missing; 1 cut at 999 characters or a NUL, the first line7\n".
  const auto said = [](int missing, int firstMissing, int cut, int firstCut) {
    std::string line = "Locale/LocaleData.eng: " + std::to_string(missing) + " of " +
                       std::to_string(VN_LOCALE_NUM_LINES) + " lines missing";
    if (missing) line += ", the first line" + std::to_string(firstMissing);
    line += "; " + std::to_string(cut) + " cut at 999 characters or a NUL";
    if (cut) line += ", the first line" + std::to_string(firstCut);
    return line + "\n";
  };
  const struct Case {
    const char* what;
    std::optional<std::string> file;  // none: no file
    std::string trace;                // after "[LOCALE]: "; empty: none
  } cases[] = {
      {"whole", whole, ""},
      {"whole with an empty line", FileText(emptyLine), ""},
      {"missing", std::nullopt, "Can't open locale file!! " + said(VN_LOCALE_NUM_LINES, 0, 0, 0)},
      {"empty", "", said(VN_LOCALE_NUM_LINES, 0, 0, 0)},
      {"cut in half", half, said(VN_LOCALE_NUM_LINES - kept, kept, 0, 0)},
      {"cut after its section line", "[LocaleStrings]\n", said(VN_LOCALE_NUM_LINES, 0, 0, 0)},
      {"without its section", FileText(Lines("l", VN_LOCALE_NUM_LINES), "[Strings]"),
       said(VN_LOCALE_NUM_LINES, 0, 0, 0)},
      {"the original table's lines alone", FileText(Lines("l", VN_LOCALE_FIRST_OWN_LINE)),
       said(VN_LOCALE_NUM_LINES - VN_LOCALE_FIRST_OWN_LINE, VN_LOCALE_FIRST_OWN_LINE, 0, 0)},
      {"a line of 1200 characters", FileText(longLine), said(0, 0, 1, 7)},
      {"a line holding a NUL", FileText(nulLine), said(0, 0, 1, 9)},
  };
  // Each case removes or rewrites the file and flushes the ini cache so the previous case's
  // contents are not read. Init returns 1 whenever a file exists, even an empty or damaged one.
  for (const Case& c : cases) {
    const std::string path = dir.file("Locale/LocaleData.eng");
    std::filesystem::remove(path);
    if (c.file) {
      std::filesystem::create_directories(dir.file("Locale"));
      std::ofstream(path, std::ios::binary) << *c.file;
    }
    PLAT_IniFlushCache();
    vntest::TraceCapture trace;
    EXPECT_EQ(vnLOCALE_Init(), c.file ? 1 : 0) << c.what;
    std::vector<std::string> traced;
    for (const std::string& line : trace.lines())
      if (line.rfind("[LOCALE]: ", 0) == 0) traced.push_back(line.substr(10));
    const std::vector<std::string> want = c.trace.empty() ? std::vector<std::string>{} : std::vector{c.trace};
    EXPECT_EQ(traced, want) << c.what;
    // Frees between cases so each Init loads into an empty table.
    vnLOCALE_Free();
  }
  // What was kept of the cut lines reads on.
  std::ofstream(dir.file("Locale/LocaleData.eng"), std::ios::binary) << FileText(nulLine);
  PLAT_IniFlushCache();
  vntest::TraceCapture trace;
  ASSERT_EQ(vnLOCALE_Init(), 1);
  EXPECT_STREQ(vnLOCALE_GetLine(9), "ab");
  EXPECT_STREQ(vnLOCALE_GetLine(10), "l 10");
}

// The game's own lines read as their words where the file lacks them or leaves them empty, and
// where no file loaded; a line the file gives wins, and a line of the original table stays empty.
TEST_F(Locale, AnOwnLineTheFileLacksOrLeavesEmptyReadsAsItsWords) {
  std::map<int, std::string> lines;
  for (int i = 0; i < VN_LOCALE_FIRST_OWN_LINE; ++i) lines[i] = "l " + std::to_string(i);
  lines.erase(17);
  lines[VNFE_LINE_OPTIONS_LEVEL0] = "";
  lines[VNFE_LINE_OPTIONS_LEVEL0 + 1] = "moyen";
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), "eng", lines));
  vntest::TraceCapture trace;
  ASSERT_EQ(vnLOCALE_Init(), 1);
  EXPECT_STREQ(vnLOCALE_GetLine(VNFE_LINE_OPTIONS_LEVEL0), "low");
  EXPECT_STREQ(vnLOCALE_GetLine(VNFE_LINE_OPTIONS_LEVEL0 + 1), "moyen");
  EXPECT_STREQ(vnLOCALE_GetLine(VNFE_LINE_OPTIONS_LEVEL0 + 2), "Hi");
  EXPECT_STREQ(vnLOCALE_GetLine(17), "");
  EXPECT_STREQ(vnLOCALE_GetLine(VN_LOCALE_NUM_LINES - 1), "");
  // No German file was written, so the load fails, yet the game's own lines still read as their
  // words while an original-table line reads empty.
  EXPECT_EQ(vnLOCALE_SetLanguage(1), -1) << "a German file";
  EXPECT_STREQ(vnLOCALE_GetLine(VNMAIN_LINE_REINSTALL_CAPTION), "Reinstall Required");
  EXPECT_STREQ(vnLOCALE_GetLine(1), "");
}

TEST_F(Locale, SwitchingAndFreeingReturnTheMemory) {
  for (const char* code : VNWRITE_LOCALE_CODES)
    ASSERT_TRUE(vnWRITE_LocaleFile(dir.path(), code, Lines("xx", VN_LOCALE_NUM_LINES)));
  const uint32_t empty = UsedBytes();
  ASSERT_EQ(vnLOCALE_Init(), 1);
  const uint32_t one = UsedBytes();
  EXPECT_GT(one, empty);
  // Every file holds lines of the same length, so replacing English with German leaves the
  // used-byte count unchanged.
  EXPECT_EQ(vnLOCALE_SetLanguage(1), 0);
  EXPECT_EQ(UsedBytes(), one);
  // Reloading the current language returns its own index and does not grow memory.
  EXPECT_EQ(vnLOCALE_SetLanguage(1), 1);  // reloading the same language
  EXPECT_EQ(UsedBytes(), one);
  vnLOCALE_Free();
  // Free returns the block to its count before any load.
  EXPECT_EQ(UsedBytes(), empty);
  EXPECT_STREQ(vnLOCALE_GetLine(0), "");
}

}  // namespace

// A line read from a file stands for its values in turn and is never a format: the printf
// markers it holds besides are only text.
TEST(LocaleFill, EachMarkerTakesTheNextValueAndNothingElseIsRead) {
  // Each case gives a line, the values it takes in order, and the expected result.
  struct Case {
    const char* line;
    std::initializer_list<std::string_view> values;
    const char* want;
  } cases[] = {
      {"Retries used: %d", {"2"}, "Retries used: 2"},
      {"XP +%d, kills %d", {"40", "3"}, "XP +40, kills 3"},
      {"Upgrades for %s", {"Ironjacks"}, "Upgrades for Ironjacks"},
      {"%s%n%x%p 100%%", {"a"}, "a%n%x%p 100%"},
      {"%d and %d", {"1"}, "1 and %d"},
      {"No marker", {"7"}, "No marker"},
      {"Ends in %", {}, "Ends in %"},
      {nullptr, {"1"}, ""},
  };
  // Each %d or %s takes the next value as text. Other markers such as %n, %x and %p are copied as
  // written, and %% becomes %. A marker with no value left is kept as written, and a trailing %
  // stays. A null line gives an empty string.
  for (const Case& c : cases) {
    char out[64];
    vnLOCALE_Fill(out, sizeof out, c.line, c.values);
    EXPECT_STREQ(out, c.want) << (c.line ? c.line : "(null)");
  }
  // With 8 bytes, Fill keeps 7 characters and the closing NUL, so "Platoon Ironjacks" is cut to
  // "Platoon".
  char small[8];
  vnLOCALE_Fill(small, sizeof small, "Platoon %s", {"Ironjacks"});
  EXPECT_STREQ(small, "Platoon");
}
