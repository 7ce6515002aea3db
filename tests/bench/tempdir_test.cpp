#include "bench/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/null_display.h"

namespace fs = std::filesystem;

namespace {

// Writes a file, its folders made.
void Write(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

}  // namespace

// A benchmark's folder goes with all it was given (trees, settings), and a working folder left
// inside it moves out: the program goes on after it.
TEST(BenchTempDir, TheFolderGoesWithWhatItHoldsAndTheWorkingFolderLeavesIt) {
  const fs::path home = fs::current_path();
  std::string made;
  {
    const vnBENCH_TEMPDIR dir("tempdirtest");
    made = dir.Path();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(fs::path(made).filename().string().rfind("vn_tempdirtest_bench_", 0), 0u) << made;
    Write(dir.File("EXPORT/Terrain/Demo/terrain.ter"));
    Write(dir.File("registry"));
    fs::current_path(dir.File("EXPORT/Terrain"));
  }
  EXPECT_FALSE(fs::exists(made)) << made;
  EXPECT_EQ(fs::current_path(), fs::path(made).parent_path());
  fs::current_path(home);
}

// Handed on (a demo tree returned to the world that keeps it), the folder stays until its last
// owner ends; an owner given another folder lets its first one go.
TEST(BenchTempDir, AFolderHandedOnStaysUntilItsLastOwnerEnds) {
  vnBENCH_TEMPDIR kept;
  std::string first;
  {
    vnBENCH_TEMPDIR made("tempdirtest");
    first = made.Path();
    kept = std::move(made);
  }
  EXPECT_EQ(kept.Path(), first);
  EXPECT_TRUE(fs::is_directory(first)) << first;
  kept = vnBENCH_TEMPDIR("tempdirtest");
  EXPECT_FALSE(fs::exists(first)) << first;
  const std::string second = kept.Path();
  EXPECT_TRUE(fs::is_directory(second)) << second;
  kept.Remove();
  EXPECT_FALSE(fs::exists(second)) << second;
}

// The null display's folder holds more than the settings store (a font's sheet and glyphs, the
// textures the driver caches): closed, it goes all the same.
TEST(BenchNullDisplay, ClosingRemovesTheFolderWithEverythingWrittenInIt) {
  vnBENCH_NULLDISPLAY nd;
  ASSERT_TRUE(nd.Open("tempdirtest", true));
  const std::string folder = nd.folder.Path();
  Write(folder + "/Bench.b2d");
  Write(folder + "/cache/glyphs.txf");
  nd.Close();
  EXPECT_FALSE(fs::exists(folder)) << folder;
}
