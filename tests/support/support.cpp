/*
 * Implements the shared test helpers: scoped objects that point process-wide state (a temporary
 * folder, the settings store via VANTORIA_REGISTRY, the working directory, the trace sink, the
 * message-box driver) somewhere else and put it back in their destructors, plus file, tree-copy
 * and child-process helpers. Each scoped object restores what it saw when it was made, so nested
 * objects unwind correctly in reverse order. RecordDriverChoice keeps the bytes demosetup wrote
 * into a fresh store in function statics, so later fresh stores get those bytes without running
 * demosetup again.
 */
#include "tests/support/support.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry.h"
#include "platform/trace.h"
#include "platform/window/msgbox.h"

namespace fs = std::filesystem;

namespace vntest {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "vntest-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside tmpl's own buffer, so tmpl names the created folder
  // afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& contents) const {
  fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  // Binary mode writes the contents byte for byte, and an existing file is truncated.
  std::ofstream out(p, std::ios::binary);
  out << contents;
  return p.string();
}

ScopedRegistry::ScopedRegistry() {
  store_ = dir_.file("registry.txt");
  const char* prev = std::getenv("VANTORIA_REGISTRY");
  // hadPrevious_ tells an unset variable from one set to an empty string, so the destructor can
  // unset it or restore it exactly.
  hadPrevious_ = prev != nullptr;
  if (prev) previous_ = prev;
  setenv("VANTORIA_REGISTRY", store_.c_str(), 1);
  // The store is reloaded so the platform layer reads the new file rather than the one it had
  // already loaded.
  PLAT_RegReload();
}

ScopedRegistry::~ScopedRegistry() {
  if (hadPrevious_)
    setenv("VANTORIA_REGISTRY", previous_.c_str(), 1);
  else
    unsetenv("VANTORIA_REGISTRY");
  PLAT_RegReload();
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& path) {
  previous_ = fs::current_path().string();
  // This throws if the folder is missing; previous_ is already recorded by then.
  fs::current_path(path);
}

ScopedWorkingDir::~ScopedWorkingDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

TraceCapture::TraceCapture() { PLAT_SetTraceSink(&TraceCapture::sink, this); }
TraceCapture::~TraceCapture() { PLAT_SetTraceSink(nullptr, nullptr); }

void TraceCapture::sink(const char* line, void* user) {
  static_cast<TraceCapture*>(user)->lines_.emplace_back(line);
}

bool TraceCapture::contains(const std::string& fragment) const {
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

BoxCapture::BoxCapture() {
  PLAT_SetMessageBoxDriver(
      [](const char* text, const char* caption, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon, PLAT_MsgBoxAnswer*,
         void* user) {
        static_cast<BoxCapture*>(user)->boxes_.push_back({caption, text});
        return true;  // with the answer it was handed: the first button
      },
      this);
}
BoxCapture::~BoxCapture() { PLAT_SetMessageBoxDriver(nullptr, nullptr); }

std::string BoxCapture::captions() const {
  std::string all;
  for (const Box& b : boxes_) all += b.caption + "\n";
  return all;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int countStoreWrites(const std::string& storePath, const std::function<void()>& change) {
  const fs::path store(storePath);
  // Non-blocking, so the read loop below stops once the queued events are drained instead of
  // waiting for more.
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The parent folder is watched for IN_MOVED_TO because a replacement renamed into place counts
  // here; a write straight into the store file raises no such event.
  if (fd < 0 || inotify_add_watch(fd, store.parent_path().c_str(), IN_MOVED_TO) < 0)
    throw std::runtime_error("inotify failed");
  change();
  int writes = 0;
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len && store.filename() == e->name) ++writes;
      // The next event starts sizeof(inotify_event) plus len name bytes further on; events without
      // a name (len 0) are skipped.
      p += sizeof(inotify_event) + e->len;
    }
  close(fd);
  return writes;
}

bool CopyDemoTreeLinkingAssets(const std::string& from, const std::string& to) {
  // Three quarters of the tree's bytes; copying every case's tree was a good part of a short
  // case's time.
  static const char* const kLinked[] = {"EXPORT/Terrain", "EXPORT/Pows", "SOUND", "sprites", "Fonts",
                                        "Interface", "FMV", "common", "hud", "Game"};
  std::error_code error;
  fs::create_directories(to, error);
  // The first error ends the walk, and the function then returns false.
  for (fs::recursive_directory_iterator it(from, error), end; !error && it != end;
       it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(from);
    const fs::path target = fs::path(to) / relative;
    if (it->is_directory(error)) {
      fs::create_directories(target, error);
      continue;
    }
    const std::string name = relative.generic_string();
    const bool linked = std::any_of(std::begin(kLinked), std::end(kLinked), [&](const char* top) {
      // rfind at position 0 is a prefix test, and the added slash keeps "Game" from matching
      // "GameData/x".
      return name.rfind(std::string(top) + "/", 0) == 0;
    });
    if (linked) {
      // Hard links share the file's data, so writing through one link changes that file in every
      // tree.
      fs::create_hard_link(it->path(), target, error);
      if (!error) continue;
      error.clear();  // another file system takes no link: a copy is the same tree
    }
    fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error);
  }
  return !error;
}

bool RecordDriverChoice(const std::string& folder, const std::string& demosetup) {
  // What demosetup wrote into a fresh store, and which demosetup wrote it.
  static std::string recorded, recordedBy;
  const std::string store = PLAT_RegStorePath();
  std::error_code error;
  // A store counts as fresh only when it is absent and the existence check itself succeeded.
  const bool fresh = !fs::exists(store, error) && !error;
  if (fresh && !recorded.empty() && recordedBy == demosetup) {
    const std::string beside = store + ".new";
    {
      std::ofstream out(beside, std::ios::binary | std::ios::trunc);
      out << recorded;
      if (!out.flush()) return false;
    }
    // Renaming over the store replaces it in one step, as demosetup does, which countStoreWrites
    // counts as one write.
    fs::rename(beside, store, error);
    return !error;
  }
  // Its GL stack keeps allocations no leak checker can name.
  const int status = std::system(("cd '" + folder + "' && " + kShellWithoutLeakChecks + "'" +
                                  demosetup + "' > /dev/null").c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // Bytes are cached only from a fresh store, since an existing store would also hold entries from
  // before the run.
  if (fresh) {
    recorded = readFile(store);
    recordedBy = demosetup;
  }
  return true;
}

void StartProgramsWithoutLeakChecks() {
  const char* options = std::getenv("ASAN_OPTIONS");
  // The setting is appended after the existing options, so those stay in force.
  const std::string off = std::string(options ? options : "") + ":detect_leaks=0";
  setenv("ASAN_OPTIONS", off.c_str(), 1);
}

int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // _exit skips the parent's atexit handlers and static destructors in the child; only the low 8
  // bits of body's result reach the parent.
  if (child == 0) ::_exit(body());
  int status = 0;
  // A failed fork or a failed wait also gives -1, the same as a death by signal.
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower on a negative char is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool CopyTree(const std::string& from, const std::string& to) {
  // Into folders already there whose names differ only in letter case, as a program writing
  // through the platform's case-insensitive lookup would.
  std::error_code error;
  fs::create_directories(to, error);
  // If two existing names differ only in case, emplace keeps the first one met.
  std::map<std::string, fs::path> there;
  for (fs::directory_iterator it(to, error), end; !error && it != end; it.increment(error))
    there.emplace(Lower(it->path().filename().string()), it->path());
  for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const auto found = there.find(Lower(name));
    // For example, when from has "Sound" and to already has "SOUND", the target is to/SOUND.
    const fs::path target = found != there.end() ? found->second : fs::path(to) / name;
    if (it->is_directory(error)) {
      // The recursive call creates the target folder if it is missing and applies the same case
      // matching inside it.
      if (!CopyTree(it->path().string(), target.string())) return false;
    } else {
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error);
    }
  }
  return !error;
}

}  // namespace vntest
