#pragma once
// Shared test fixtures.
#include <functional>
#include <string>
#include <vector>

namespace vntest {

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes a file (creating its folders) and returns its full path.
  std::string write(const std::string& relative, const std::string& contents) const;

 private:
  std::string path_;
};

// Points the settings store at a private file for the object's lifetime.
class ScopedRegistry {
 public:
  ScopedRegistry();
  ~ScopedRegistry();
  const std::string& storePath() const { return store_; }

 private:
  TempDir dir_;
  std::string store_;
  std::string previous_;
  bool hadPrevious_;
};

// Runs with the working directory set to a folder, restoring the old one afterwards.
class ScopedWorkingDir {
 public:
  explicit ScopedWorkingDir(const std::string& path);
  ~ScopedWorkingDir();

 private:
  std::string previous_;
};

// Collects trace lines while alive.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& fragment) const;

 private:
  static void sink(const char* line, void* user);
  std::vector<std::string> lines_;
};

// Sees every message box while alive, as the dialogs' test driver, and answers each with its
// first button: what a player would have read, in order.
class BoxCapture {
 public:
  struct Box {
    std::string caption, text;
  };
  BoxCapture();
  ~BoxCapture();
  const std::vector<Box>& boxes() const { return boxes_; }
  // Every caption, one a line, for a failure message.
  std::string captions() const;

 private:
  std::vector<Box> boxes_;
};

std::string readFile(const std::string& path);

// Copies the folder `from` with everything in it into `to`, over files and into folders of the
// same names in any letter case.
bool CopyTree(const std::string& from, const std::string& to);

// Copies the demo tree the build wrote at `from` into the new folder `to`, its large folders
// that neither the program nor a case writes into (terrain, models, sounds, pictures, movies,
// screens)
// as hard links to the same files, the rest as copies; false when it fails. A case may remove
// such a file or put a new one beside it, but never write into one: that would write into
// every later case's tree.
bool CopyDemoTreeLinkingAssets(const std::string& from, const std::string& to);

// Records the render driver in the folder in the current settings store, as the program
// demosetup does; false when it fails. demosetup loads the whole GL stack for a record that is
// the same for every fresh store and the build's driver, which every caller copies into its
// folder: the first call of the process runs it, and later calls into a fresh store write the
// bytes it wrote, beside the store and renamed over it as it does.
bool RecordDriverChoice(const std::string& folder, const std::string& demosetup);

// The leak checker off for the programs this process starts from now on, the run's other
// sanitizer options kept: a program given "detect_leaks=0" alone ran with the default
// quarantine, eight times the test command's, and allocation stacks of thirty frames.
void StartProgramsWithoutLeakChecks();
// The same, as a shell command's prefix.
inline constexpr char kShellWithoutLeakChecks[] = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ";

// How many times the settings store file was replaced while `change` ran.
int countStoreWrites(const std::string& storePath, const std::function<void()>& change);

// Runs body in a forked child and gives its exit code; -1 when the child did not exit by
// itself (a signal ended it).
int InChild(const std::function<int()>& body);

}  // namespace vntest
