// The editor's file cache: a file read once, read again when it changed, none when unreadable.
#include <gtest/gtest.h>

#include <string>

#include "editor/aiedit.h"
#include "tests/support/support.h"

namespace {

class FileDataTest : public ::testing::Test {
 protected:
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
};

std::string Text(const VNAIEDIT_FILEDATA* file) { return std::string(file->pText, file->nLength); }

TEST_F(FileDataTest, AFileIsKeptUntilItChanges) {
  dir.write("missions/m/bh_a.txt", "id = 1\n");
  const VNAIEDIT_FILEDATA* first = vnAIEDIT_GetFileData("MISSIONS/M/BH_A.TXT");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Text(first), "id = 1\n");
  EXPECT_EQ(first->pText[first->nLength], '\0');
  EXPECT_EQ(vnAIEDIT_GetFileData("missions/m/bh_a.txt"), first) << "the kept record";
  // The same size within the same second: still the new text.
  dir.write("missions/m/bh_a.txt", "id = 3\n");
  EXPECT_EQ(Text(vnAIEDIT_GetFileData("missions/m/bh_a.txt")), "id = 3\n");
  dir.write("missions/m/bh_a.txt", "id = 22\ndormant\n");
  const VNAIEDIT_FILEDATA* second = vnAIEDIT_GetFileData("missions/m/bh_a.txt");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Text(second), "id = 22\ndormant\n");
}

TEST_F(FileDataTest, AMissingFileOrNoPathGivesNothing) {
  EXPECT_EQ(vnAIEDIT_GetFileData("missions/m/bh_none.txt"), nullptr);
  EXPECT_EQ(vnAIEDIT_GetFileData(""), nullptr);
  EXPECT_EQ(vnAIEDIT_GetFileData(nullptr), nullptr);
  dir.write("missions/m/empty.txt", "");
  const VNAIEDIT_FILEDATA* empty = vnAIEDIT_GetFileData("missions/m/empty.txt");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->nLength, 0);
}

}  // namespace
