#pragma once
// A temporary folder a benchmark makes, "<tmp>/vn_<tag>_bench_XXXXXX", owned: it goes with
// everything in it when its owner ends, so that no run leaves its trees and settings behind.
// Kept by a static world, it goes when the program returns from main.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

class vnBENCH_TEMPDIR {
 public:
  vnBENCH_TEMPDIR() = default;
  explicit vnBENCH_TEMPDIR(const char* tag) { Make(tag); }
  vnBENCH_TEMPDIR(vnBENCH_TEMPDIR&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  vnBENCH_TEMPDIR& operator=(vnBENCH_TEMPDIR&& other) noexcept {
    if (this != &other) {
      Remove();
      path_ = std::exchange(other.path_, {});
    }
    return *this;
  }
  vnBENCH_TEMPDIR(const vnBENCH_TEMPDIR&) = delete;
  vnBENCH_TEMPDIR& operator=(const vnBENCH_TEMPDIR&) = delete;
  ~vnBENCH_TEMPDIR() { Remove(); }

  // A new empty folder named after tag in place of the one held; false when none can be made.
  bool Make(const char* tag) {
    Remove();
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return false;
    std::string pattern = (base / (std::string("vn_") + tag + "_bench_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return false;
    path_ = pattern;
    return true;
  }

  // Removes the folder with what it holds. A working folder inside it moves to the folder above
  // first: the program may go on, and a removed working folder fails every later path lookup.
  void Remove() {
    if (path_.empty()) return;
    std::error_code error;
    const std::filesystem::path held(path_);
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (!error) {
      const auto [end, rest] = std::mismatch(held.begin(), held.end(), cwd.begin(), cwd.end());
      if (end == held.end()) std::filesystem::current_path(held.parent_path(), error);
    }
    std::filesystem::remove_all(held, error);
    path_.clear();
  }

  const std::string& Path() const { return path_; }
  // A file or folder inside it.
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};
