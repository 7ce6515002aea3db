// The mission's file cache: a file read once per mission under the path as given, the units'
// command-file bindings and their counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/aiedit.h"
#include "tests/support/support.h"

namespace {

class FileDataTest : public ::testing::Test {
 protected:
  void SetUp() override { vnAIEDIT_InitFileCache(); }
  void TearDown() override { vnAIEDIT_FreeFileCache(); }
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
};

std::string Text(const VNAIEDIT_FILEDATA* file) { return std::string(file->pText, file->nLength); }

// A file changed on disk during a mission keeps its first text; the next mission reads it anew.
TEST_F(FileDataTest, AFileIsReadOncePerMission) {
  dir.write("missions/m/bh_a.txt", "id = 1\n");
  const VNAIEDIT_FILEDATA* first = vnAIEDIT_GetFileData("missions/m/bh_a.txt");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Text(first), "id = 1\n");
  EXPECT_EQ(first->pText[first->nLength], '\0') << "a terminator follows the bytes";
  EXPECT_EQ(first->nRefs, 0);
  dir.write("missions/m/bh_a.txt", "id = 22\ndormant\n");
  EXPECT_EQ(vnAIEDIT_GetFileData("missions/m/bh_a.txt"), first);
  EXPECT_EQ(Text(first), "id = 1\n") << "read once";

  vnAIEDIT_FreeFileCache();
  vnAIEDIT_InitFileCache();
  const VNAIEDIT_FILEDATA* next = vnAIEDIT_GetFileData("missions/m/bh_a.txt");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Text(next), "id = 22\ndormant\n");
}

// Another spelling opens the same file but is an entry and a read of its own.
TEST_F(FileDataTest, APathInOtherLetterCaseIsAnotherEntry) {
  dir.write("missions/m/bh_a.txt", "id = 1\n");
  const VNAIEDIT_FILEDATA* lower = vnAIEDIT_GetFileData("missions/m/bh_a.txt");
  dir.write("missions/m/bh_a.txt", "id = 2\n");
  const VNAIEDIT_FILEDATA* upper = vnAIEDIT_GetFileData("MISSIONS/M/BH_A.TXT");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(Text(lower), "id = 1\n");
  EXPECT_EQ(Text(upper), "id = 2\n");
  EXPECT_EQ(vnAIEDIT_FindFileData("MISSIONS/M/BH_A.TXT"), upper);
  EXPECT_EQ(vnAIEDIT_FindFileData("missions/M/bh_a.txt"), nullptr) << "never read";
}

TEST_F(FileDataTest, NothingComesOfAMissingFileNoPathOrAClosedCache) {
  vntest::TraceCapture trace;
  EXPECT_EQ(vnAIEDIT_GetFileData("missions/m/bh_none.txt"), nullptr);
  EXPECT_TRUE(trace.contains("missions/m/bh_none.txt"));
  EXPECT_EQ(vnAIEDIT_GetFileData(""), nullptr);
  EXPECT_EQ(vnAIEDIT_GetFileData(nullptr), nullptr);
  EXPECT_EQ(vnAIEDIT_GetFileData(std::string(300, 'a').c_str()), nullptr);
  dir.write("missions/m/empty.txt", "");
  const VNAIEDIT_FILEDATA* empty = vnAIEDIT_GetFileData("missions/m/empty.txt");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->nLength, 0);
  EXPECT_EQ(empty->pText[0], '\0');
  vnAIEDIT_FreeFileCache();
  EXPECT_EQ(vnAIEDIT_GetFileData("missions/m/empty.txt"), nullptr) << "closed";
}

// Bindings hold counts: rebinding to the same file changes none, binding another file releases
// the first, which goes with its last holder; the path comes back whole or cut and terminated.
TEST_F(FileDataTest, BindingsCountTheirFiles) {
  dir.write("units/a.txt", "HP=10\n");
  dir.write("units/b.txt", "HP=20\n");
  vnAIEDIT_BindUnitFile(1, 7, "units/a.txt");
  vnAIEDIT_BindUnitFile(2, 7, "units/a.txt");
  const VNAIEDIT_FILEDATA* a = vnAIEDIT_FindFileData("units/a.txt");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->nRefs, 2);
  vnAIEDIT_BindUnitFile(1, 7, "units/a.txt");
  EXPECT_EQ(a->nRefs, 2) << "the file it already has";

  char text[VNAIEDIT_PATH_SIZE] = "x";
  EXPECT_EQ(vnAIEDIT_GetUnitFile(1, 7, text, sizeof text), 1);
  EXPECT_STREQ(text, "units/a.txt");
  char shortText[6];
  std::memset(shortText, 'x', sizeof shortText);
  EXPECT_EQ(vnAIEDIT_GetUnitFile(1, 7, shortText, sizeof shortText), 1);
  EXPECT_STREQ(shortText, "units");

  vnAIEDIT_BindUnitFile(1, 7, "units/b.txt");
  EXPECT_EQ(a->nRefs, 1);
  vnAIEDIT_BindUnitFile(2, 7, nullptr);
  EXPECT_EQ(vnAIEDIT_FindFileData("units/a.txt"), nullptr) << "freed with its last binding";
  EXPECT_EQ(vnAIEDIT_GetUnitFile(2, 7, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(vnAIEDIT_GetUnitFile(3, 7, text, sizeof text), 0) << "never bound";
  EXPECT_EQ(vnAIEDIT_FindFileData("units/b.txt")->nRefs, 1);

  // A file only read has no count to drop: it stays for the mission.
  dir.write("missions/m/bh_c.txt", "id = 3\n");
  const VNAIEDIT_FILEDATA* c = vnAIEDIT_GetFileData("missions/m/bh_c.txt");
  EXPECT_EQ(vnAIEDIT_ReleaseFileData(c), 0);
  EXPECT_EQ(vnAIEDIT_FindFileData("missions/m/bh_c.txt"), c);
  EXPECT_EQ(vnAIEDIT_ReleaseFileData(nullptr), 0);
  EXPECT_EQ(vnAIEDIT_AddRefFileData(nullptr), 0);
  vnAIEDIT_BindUnitFile(1, 8, "units/none.txt");
  EXPECT_EQ(vnAIEDIT_GetUnitFile(1, 8, text, sizeof text), 0) << "an unreadable file binds none";
}

}  // namespace
