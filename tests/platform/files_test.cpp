/*
 * Checks that the platform file layer finds names without regard to case, on a temporary tree
 * rebuilt for each test. Paths are written in any case, with backslashes, forward slashes, doubled
 * separators or '.' parts. Each must resolve to the spelling on disk, and every open, query,
 * folder, wildcard search, working-directory and atomic-write call goes through that resolution.
 * The tree holds two names in Data that differ only in case and a folder whose name ends in .pow,
 * so that match order and folder flags can be told apart. Failing calls are checked through the
 * trace text they leave.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public testing::Test {
 protected:
  // Bug.POW holds four bytes, which the read, stat and search tests count on. readme.txt only has
  // to exist so it can be found and removed. Sub.pow is a folder, so a *.pow search also returns
  // an entry that is a directory.
  FilesTest() {
    dir_.write("Export/Pows/Trooper.pow", "pow");
    dir_.write("Export/Pows/Bug.POW", "bug!");
    dir_.write("Export/Pows/readme.txt", "");
    dir_.write("Data/Name.txt", "upper");
    dir_.write("Data/name.txt", "lower");
    fs::create_directories(dir_.file("Export/Pows/Sub.pow"));
  }
  // Puts the given relative path under the temporary root. Its spelling is left as given, so the
  // calls under test must resolve it themselves.
  std::string root(const std::string& rel) const { return dir_.file(rel); }
  vntest::TempDir dir_;
};

// Keeps the names of search results in the order they came back, so whole result lists compare in
// one expectation. The expected lists in this file are in byte order, where uppercase sorts before
// lowercase: Name.txt, alias.txt, name.txt.
std::vector<std::string> Names(const std::vector<PLAT_FindEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

TEST_F(FilesTest, ResolvesEveryComponentWithoutRegardToCase) {
  struct Case {
    const char* given;
    const char* real;
    bool exists;
  } cases[] = {
      {"EXPORT\\POWS\\trooper.POW", "Export/Pows/Trooper.pow", true},
      {"export/POWs/bug.pow", "Export/Pows/Bug.POW", true},
      {"Export\\\\Pows\\.\\Bug.pow", "Export/Pows/Bug.POW", true},
      // Missing parts keep their spelling so that a new file lands in the real folder.
      {"EXPORT\\NewDir\\New.txt", "Export/NewDir/New.txt", false},
      {"export\\pows\\missing.pow", "Export/Pows/missing.pow", false},
      // Two names that differ only in case: the exact one wins, then the smaller one.
      {"data/name.txt", "Data/name.txt", true},
      {"data/Name.txt", "Data/Name.txt", true},
      {"data/NAME.TXT", "Data/Name.txt", true},
  };
  for (const Case& c : cases) {
    // exists starts as the opposite of the expected value, so the check passes only if
    // PLAT_ResolvePath actually writes it.
    bool exists = !c.exists;
    // In the third case the doubled backslash and the '.' part disappear from the result, which is
    // compared with the clean real path.
    std::string real = PLAT_ResolvePath(root(c.given).c_str(), &exists);
    EXPECT_EQ(real, root(c.real)) << c.given;
    EXPECT_EQ(exists, c.exists) << c.given;
  }
}

// A name found once is not trusted after the disk changed: renamed, the entry is found under its
// new spelling; removed, it is missing.
TEST_F(FilesTest, AFoundNameFollowsItsEntryWhenItIsRenamedOrRemoved) {
  // The asked spelling stays the same through the test; only the disk under it changes between the
  // three resolutions.
  const std::string asked = root("export/pows/trooper.pow");
  bool exists = false;
  ASSERT_EQ(PLAT_ResolvePath(asked.c_str(), &exists), root("Export/Pows/Trooper.pow"));
  // The folder and the file both change case, so a spelling remembered from the first call would
  // name entries that no longer exist.
  fs::rename(root("Export/Pows"), root("Export/POWS"));
  fs::rename(root("Export/POWS/Trooper.pow"), root("Export/POWS/TROOPER.POW"));
  EXPECT_EQ(PLAT_ResolvePath(asked.c_str(), &exists), root("Export/POWS/TROOPER.POW"));
  EXPECT_TRUE(exists);
  fs::remove(root("Export/POWS/TROOPER.POW"));
  // With the file gone, the missing last part keeps the asked spelling, trooper.pow, under the
  // folder's new real spelling, POWS.
  EXPECT_EQ(PLAT_ResolvePath(asked.c_str(), &exists), root("Export/POWS/trooper.pow"));
  EXPECT_FALSE(exists);
}

TEST_F(FilesTest, RelativePathsResolveAgainstTheWorkingDirectory) {
  vntest::ScopedWorkingDir cwd(dir_.path());
  bool exists = false;
  // A relative input gives a relative result, with no root put in front.
  EXPECT_EQ(PLAT_ResolvePath("export\\pows\\TROOPER.pow", &exists), "Export/Pows/Trooper.pow");
  EXPECT_TRUE(exists);

  FILE* f = PLAT_FOpen("EXPORT\\POWS\\bug.pow", "rb");
  ASSERT_NE(f, nullptr);
  char buf[8] = {};
  // fread returns the four bytes of Bug.POW; the zeroed buffer leaves the text terminated for
  // EXPECT_STREQ.
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4u);
  std::fclose(f);
  EXPECT_STREQ(buf, "bug!");

  // The new file is created under the existing Export/Pows folder rather than under a second tree
  // spelled EXPORT/pows.
  FILE* out = PLAT_FOpen("EXPORT/pows/Created.txt", "wb");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  EXPECT_TRUE(fs::exists(dir_.file("Export/Pows/Created.txt")));
}

TEST_F(FilesTest, QueriesFollowTheResolvedPath) {
  EXPECT_TRUE(PLAT_FileExists(root("EXPORT/POWS/BUG.POW").c_str()));
  // PLAT_FileExists is false for a folder, while PLAT_IsDirectory reports the same path as one.
  EXPECT_FALSE(PLAT_FileExists(root("export/pows").c_str()));
  EXPECT_TRUE(PLAT_IsDirectory(root("export/pows").c_str()));
  int64_t mtime = 0;
  uint64_t size = 0;
  // size is the four bytes of Bug.POW, and mtime must be a positive time. A name that resolves to
  // nothing makes the stat fail.
  ASSERT_TRUE(PLAT_FileStat(root("export/pows/bug.pow").c_str(), &mtime, &size));
  EXPECT_EQ(size, 4u);
  EXPECT_GT(mtime, 0);
  EXPECT_FALSE(PLAT_FileStat(root("export/pows/none.pow").c_str(), &mtime, &size));

  EXPECT_TRUE(PLAT_MakeDirectory(root("EXPORT/Fresh").c_str()));
  EXPECT_TRUE(fs::is_directory(dir_.file("Export/Fresh")));
  // Asking again for a folder that already exists under another spelling still succeeds, and no
  // second folder is made.
  EXPECT_TRUE(PLAT_MakeDirectory(root("export/FRESH").c_str()));  // already there
  EXPECT_TRUE(PLAT_RemoveFile(root("EXPORT/POWS/README.TXT").c_str()));
  EXPECT_FALSE(fs::exists(dir_.file("Export/Pows/readme.txt")));
  // The second removal finds nothing to remove and fails.
  EXPECT_FALSE(PLAT_RemoveFile(root("EXPORT/POWS/README.TXT").c_str()));
}

TEST_F(FilesTest, FindFilesMatchesWildcardsWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"EXPORT/POWS/*.pow", {"Bug.POW", "Sub.pow", "Trooper.pow"}},
      {"export\\pows\\*.*", {"Bug.POW", "Sub.pow", "Trooper.pow", "readme.txt"}},
      {"export/pows/?UG.*", {"Bug.POW"}},
      {"export/pows/t*", {"Trooper.pow"}},
      {"export/pows/*.dll", {}},
      {"export/missing/*.*", {}},
  };
  // Sub.pow appears among the *.pow results because folders are matched by name like files. *.*
  // also takes readme.txt, and ?UG.* lets the ? stand for the single B. A missing folder gives an
  // empty list, not an error.
  for (const Case& c : cases)
    EXPECT_EQ(Names(PLAT_FindFiles(root(c.pattern).c_str())), c.names) << c.pattern;

  // In sorted order, index 0 is the 4-byte file Bug.POW and index 1 is the folder Sub.pow.
  auto entries = PLAT_FindFiles(root("export/pows/*.pow").c_str());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[0].size, 4u);
  EXPECT_TRUE(entries[1].isDirectory);
}

TEST_F(FilesTest, FindFilesMarksSymbolicLinksToFilesAndFolders) {
  // Data gets one link to a folder (up, pointing to Export) and one link to a file (alias.txt,
  // pointing to Name.txt).
  fs::create_directory_symlink(root("Export"), root("Data/up"));
  fs::create_symlink(root("Data/Name.txt"), root("Data/alias.txt"));
  auto entries = PLAT_FindFiles(root("Data/*").c_str());
  ASSERT_EQ(Names(entries), (std::vector<std::string>{"Name.txt", "alias.txt", "name.txt", "up"}));
  EXPECT_FALSE(entries[0].isLink);
  EXPECT_TRUE(entries[1].isLink);
  // isDirectory of a link follows its target: the link to a file is not a directory, and the link
  // to Export, checked below, is one.
  EXPECT_FALSE(entries[1].isDirectory);
  EXPECT_TRUE(entries[3].isLink);
  EXPECT_TRUE(entries[3].isDirectory);
}

TEST(Wildcard, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "noextension", true},  {"*.*", "a.b.c", true},
      {"*.dll", "GFXDRV.DLL", true}, {"*.dll", "gfxdrv.dll.bak", false},
      {"lib*.so", "libgfxdrv.so", true}, {"lib*.so", "gfxdrv.so", false},
      {"a?c", "abc", true},          {"a?c", "ac", false},
      {"*", "", true},               {"", "a", false},
      {"*a*b*c", "xaxxbxxcx", false}, {"*a*b*c", "xaxxbxxc", true},
      {"gfxdrv.*", "gfxdrv", true},   {"GFX*", "gfxdrv_debug.dll", true},
  };
  // Matching ignores case and must cover the whole name: *.dll refuses gfxdrv.dll.bak, and *a*b*c
  // refuses a name with anything after its last c. *.* and gfxdrv.* also match a name with no dot.
  // * matches an empty name, and an empty pattern does not match "a".
  for (const Case& c : cases)
    EXPECT_EQ(PLAT_WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST_F(FilesTest, WorkingDirectoryFollowsResolvedPaths) {
  vntest::ScopedWorkingDir keep(dir_.path());
  // The relative, wrongly cased path resolves against the temporary root made current just above.
  ASSERT_TRUE(PLAT_SetWorkingDir("EXPORT\\pows"));
  // The result is compared with the canonical form of the folder, with any links in the temporary
  // path resolved.
  EXPECT_EQ(fs::path(PLAT_GetWorkingDir()), fs::canonical(dir_.file("Export/Pows")));
  vntest::TraceCapture trace;
  // A missing folder fails, and the trace must name the call.
  EXPECT_FALSE(PLAT_SetWorkingDir("no/such/folder"));
  EXPECT_TRUE(trace.contains("PLAT_SetWorkingDir"));
}

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFile) {
  // The old contents are longer than the new, so a write in place that kept the old tail would
  // read back as more than "new".
  std::string path = dir_.write("Data/store.bin", "old contents that are long");
  ASSERT_TRUE(PLAT_WriteFileAtomic(path.c_str(), "new", 3));
  EXPECT_EQ(vntest::readFile(path), "new");
  // Nothing but the target is left in the folder.
  EXPECT_EQ(Names(PLAT_FindFiles(root("Data/*").c_str())),
            (std::vector<std::string>{"Name.txt", "name.txt", "store.bin"}));
  vntest::TraceCapture trace;
  // The parent folders do not exist, so the write fails and leaves a trace naming the call.
  EXPECT_FALSE(PLAT_WriteFileAtomic(root("Nowhere/x/store.bin").c_str(), "x", 1));
  EXPECT_TRUE(trace.contains("PLAT_WriteFileAtomic"));
}

// A rename would put a plain file where a device or a pipe stood ("/dev/full" for one).
TEST_F(FilesTest, AtomicWriteLeavesWhatIsNoPlainFile) {
  const std::string pipe = root("Data/pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  vntest::TraceCapture trace;
  EXPECT_FALSE(PLAT_WriteFileAtomic(pipe.c_str(), "x", 1));
  EXPECT_TRUE(trace.contains("not a plain file"));
  // The fifo must still be a fifo after the refused write, which shows nothing was renamed over
  // it.
  struct stat st {};
  ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FilesTest, FileHandleClosesAndFlushesWhenItGoesOutOfScope) {
  const std::string path = root("Data/out.bin");
  {
    // DATA/out.bin resolves into the existing Data folder, the path read back after the block.
    PLAT_FileHandle f(PLAT_FOpen(root("DATA/out.bin").c_str(), "wb"));
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fwrite("abc", 1, 3, f.get()), 3u);
  }
  // The bytes are read only after the handle's scope has closed, so they can be there only if
  // leaving the scope flushed them.
  EXPECT_EQ(vntest::readFile(path), "abc");
}

TEST(FileHandle, CloseFileReportsWhetherTheBytesReachedTheFile) {
  PLAT_FileHandle none;
  // A default handle holds no stream, and closing it reports false.
  EXPECT_FALSE(PLAT_CloseFile(none));
  // /dev/full takes the buffered write and refuses it at the close.
  PLAT_FileHandle full(PLAT_FOpen("/dev/full", "wb"));
  ASSERT_TRUE(full);
  ASSERT_EQ(std::fwrite("x", 1, 1, full.get()), 1u);
  EXPECT_FALSE(PLAT_CloseFile(full));
  EXPECT_FALSE(full);  // closed either way, never twice
  vntest::TempDir dir;
  // A plain file in a fresh temporary folder closes without error, so the close reports true and
  // leaves the handle empty.
  PLAT_FileHandle ok(PLAT_FOpen(dir.file("ok.bin").c_str(), "wb"));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(PLAT_CloseFile(ok));
  EXPECT_FALSE(ok);
}

}  // namespace
