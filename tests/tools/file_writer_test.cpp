/*
 * Checks the file writers against a real folder. A whole-file write must leave exactly the bytes
 * given and must report a failure that only shows when the file is closed. A mission file goes
 * into missions/<code>/ under the root, with the folders made on the way. A file lying where the
 * missions folder should be makes both the folder call and the file call fail, with a trace that
 * starts with the caller's tag.
 */
#include "tools/writers/file_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/support.h"

TEST(WholeFile, ReplacesTheFileWithExactlyTheBytes) {
  vntest::TempDir dir;
  // The old contents are longer than the new bytes, so a write that did not truncate would leave
  // their tail behind.
  const std::string path = dir.write("a.bin", "old and longer contents");
  // A zero byte in the middle and a high byte: the length is passed, so the zero must not end the
  // data.
  const char bytes[] = {'n', 0, '\xFF'};
  ASSERT_TRUE(vnWRITE_WholeFile("test", path, bytes, sizeof bytes));
  EXPECT_EQ(vntest::readFile(path), std::string(bytes, sizeof bytes));
}

TEST(WholeFile, ABufferedWriteLostAtTheCloseIsAFailure) {
  vntest::TraceCapture trace;
  // /dev/full opens and takes the buffered write; the bytes are refused when it is closed.
  EXPECT_FALSE(vnWRITE_WholeFile("vnWRITE_Test", "/dev/full", "abc", 3));
  // The trace line starts with the tag passed as the first argument.
  EXPECT_TRUE(trace.contains("vnWRITE_Test: cannot write /dev/full"));
}

TEST(MissionFile, GoesIntoTheMissionsFolderMadeOnTheWay) {
  vntest::TempDir dir;
  // The missions folder and missions/c1m1 do not exist yet.
  ASSERT_TRUE(vnWRITE_MissionFile("test", dir.path(), "c1m1", "placement.txt", "U 1\n"));
  EXPECT_EQ(vntest::readFile(dir.file("missions/c1m1/placement.txt")), "U 1\n");
  // The folders are there already the second time.
  ASSERT_TRUE(vnWRITE_MissionFile("test", dir.path(), "c1m1", "interface.txt", ""));
  EXPECT_EQ(vntest::readFile(dir.file("missions/c1m1/interface.txt")), "");
}

TEST(MissionFile, AMissionsFolderThatIsAFileIsAFailure) {
  vntest::TempDir dir;
  dir.write("missions", "not a folder");
  vntest::TraceCapture trace;
  std::string folder;
  // The folder call alone must fail as well, not only the file write built on it.
  EXPECT_FALSE(vnWRITE_MissionFolder("vnWRITE_Test", dir.path(), "c1m1", &folder));
  EXPECT_FALSE(vnWRITE_MissionFile("vnWRITE_Test", dir.path(), "c1m1", "placement.txt", "U 1\n"));
  EXPECT_TRUE(trace.contains("vnWRITE_Test: cannot make " + dir.file("missions/c1m1")));
}
