/*
 * A settings tree of keys and named, typed values, kept in one text file that is read on first use
 * and read again whenever the file's identity changes. Every change copies the tree under one
 * global lock, edits the copy, writes it through Commit and adopts it only if the write succeeded,
 * so memory and disk never disagree after a failure. Key handles hold only a path, looked up again
 * at each use. Values can be gathered in a batch and written in a single commit. A store that
 * fails to parse is renamed aside; one that cannot be read refuses every write.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/registry_format.h"
#include "platform/trace.h"

// Holds no pointer into the tree, because the tree is replaced at every commit and reload; a key
// deleted after opening shows up as NotFound at its next use.
struct PLAT_RegKey {
  std::vector<std::string> path;  // components as the caller spelled them
};

namespace {

// A value together with the full path of its key, so a batch can hold values for several keys
// until WriteValues applies them.
struct PendingValue {
  std::vector<std::string> key;
  PLAT_RegValueRec value;
};

}  // namespace

// Applied in the order they were set, so a later value of the same name on the same key replaces
// an earlier one.
struct PLAT_RegBatch {
  std::vector<PendingValue> values;
};

namespace {

// Limits in the spirit of the system whose semantics the store follows.
constexpr size_t kRegMaxKeyName = 255;
// Value names longer than this, or value data over kRegMaxValueSize (1048576 bytes), are refused
// in SetValue. A store file over kRegMaxStoreFile (67108864 bytes) is set aside unread.
constexpr size_t kRegMaxValueName = 16383;
constexpr uint32_t kRegMaxValueSize = 1024 * 1024;
constexpr uint64_t kRegMaxStoreFile = 64ull * 1024 * 1024;

// All fields must match for two ids to be equal. Two absent files compare equal, since
// IdentifyFile leaves every field at its default when stat fails.
struct FileId {
  bool present = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const FileId& o) const {
    return present == o.present && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

struct Store {
  bool loaded = false;
  std::string path;
  PLAT_RegNode root;
  FileId file;  // the store file as last read or written; a change means another writer
  // The file is there but could not be read: writing would replace settings never seen.
  bool unreadable = false;
};

// Guards g_store and everything reached through Current().
std::mutex g_regLock;
Store g_store;

FileId IdentifyFile(const std::string& path) {
  FileId id;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return id;
  id.present = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtime = st.st_mtim;
  return id;
}

// Tried in order: XDG_CONFIG_HOME if it is an absolute path, then HOME, then the password entry's
// home, and finally a bare name relative to the working directory.
std::string DefaultStorePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/vantoria/registry.txt";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || !*home) return "vantoria-registry.txt";
  return std::string(home) + "/.config/vantoria/registry.txt";
}

// The environment is read at each load, so a PLAT_RegReload after changing VANTORIA_REGISTRY moves
// the store.
std::string CurrentStorePath() {
  const char* env = std::getenv("VANTORIA_REGISTRY");
  return (env && *env) ? std::string(env) : DefaultStorePath();
}

// The timestamped name gets a -1, -2 and so on suffix while it is taken, for up to 999 tries. The
// caller starts empty whether or not the rename worked.
void SetAside(const std::string& path, const std::string& why) {
  char stamp[32];
  time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string target = path + ".corrupt-" + stamp;
  for (int n = 1; ::access(target.c_str(), F_OK) == 0 && n < 1000; ++n)
    target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) == 0)
    PLAT_Trace("PLAT_Reg: store %s is corrupt (%s); set aside as %s, starting empty\n", path.c_str(),
               why.c_str(), target.c_str());
  else
    PLAT_Trace("PLAT_Reg: store %s is corrupt (%s) and cannot be set aside: %s; starting empty\n",
               path.c_str(), why.c_str(), std::strerror(errno));
}

// Every field is reset first, so nothing from an earlier load survives. A missing file gives an
// empty store that can still be written.
void LoadStore(Store& s) {
  s.loaded = true;
  s.path = CurrentStorePath();
  s.root = PLAT_RegNode{};
  s.unreadable = false;
  s.file = IdentifyFile(s.path);
  if (!s.file.present) return;

  // Opened without waiting: a named pipe in the store's place would block the start for ever.
  int fd = ::open(s.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  const char* fault = nullptr;
  if (fd < 0 || ::fstat(fd, &st) != 0)
    fault = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    fault = "not a regular file";
  // Checked before reading, so a huge file is never pulled into memory.
  if (!fault && static_cast<uint64_t>(st.st_size) > kRegMaxStoreFile) {
    ::close(fd);
    SetAside(s.path, "larger than " + std::to_string(kRegMaxStoreFile) + " bytes");
    // Taken again after the rename, so the now-absent file matches and Current does not load again
    // at once.
    s.file = IdentifyFile(s.path);
    return;
  }
  std::string text;
  if (!fault) {
    // Reads up to the size fstat gave. EINTR is retried, and end of file stops early if the file
    // shrank meanwhile, with text trimmed to what arrived.
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fault = std::strerror(errno);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  if (fd >= 0) ::close(fd);
  if (fault) {
    PLAT_Trace("PLAT_Reg: cannot read store %s: %s; its values are missing and it is not written\n",
               s.path.c_str(), fault);
    // s.file keeps the unreadable file's identity, so it is not retried until that file changes.
    // Until then, Commit refuses.
    s.unreadable = true;
    return;
  }

  std::string error;
  // A parse failure drops any partly built tree rather than keeping half the settings.
  if (!PLAT_RegParse(text, &s.root, &error)) {
    s.root = PLAT_RegNode{};
    SetAside(s.path, error);
    s.file = IdentifyFile(s.path);
  }
}

// The store, read again when the file changed under it (another program wrote it).
Store& Current() {
  // The file is stat'ed on every access, so a write by another program is seen at the next call.
  if (!g_store.loaded || !(IdentifyFile(g_store.path) == g_store.file)) LoadStore(g_store);
  return g_store;
}

// Creates each parent directory, but not the last component, which is the file itself. For
// "/h/u/.config/vantoria/registry.txt" it makes /h, /h/u, /h/u/.config and /h/u/.config/vantoria.
// Starting the search at index 1 skips the root slash, and existing directories are accepted.
bool MakeFolders(const std::string& path) {
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string dir = path.substr(0, pos);
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Writes the changed tree and adopts it only once it is safely on disk.
PLAT_RegResult Commit(Store& s, PLAT_RegNode&& changed) {
  // Writing now would replace settings that were never loaded.
  if (s.unreadable) {
    PLAT_Trace("PLAT_Reg: store %s could not be read; refusing to overwrite it\n", s.path.c_str());
    return PLAT_RegResult::IoError;
  }
  std::string text = PLAT_RegFormat(changed);
  bool written = MakeFolders(s.path);
  if (written) written = PLAT_WriteFileClearingLeftovers(s.path.c_str(), text.data(), text.size());
  if (!written) {
    PLAT_Trace("PLAT_Reg: cannot write store %s\n", s.path.c_str());
    return PLAT_RegResult::IoError;
  }
  // The new identity is recorded so that this write of our own does not trigger a reload.
  s.root = std::move(changed);
  s.file = IdentifyFile(s.path);
  return PLAT_RegResult::Ok;
}

// An empty name passes. Any control character below 0x20 is refused.
bool ValidName(const std::string& name, size_t max) {
  if (name.size() > max) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Splits a key path at '\'; empty parts (doubled or outer separators) are ignored.
bool SplitKeyPath(const char* path, std::vector<std::string>* parts) {
  // For example, "\Software\\Game\" gives {"Software", "Game"}, and "" gives no parts, which names
  // the root. One overlong part fails the whole path.
  std::string cur;
  for (const char* p = path;; ++p) {
    if (*p == '\\' || *p == '\0') {
      if (!cur.empty()) {
        if (!ValidName(cur, kRegMaxKeyName)) return false;
        parts->push_back(cur);
      }
      cur.clear();
      if (!*p) return true;
    } else {
      cur += *p;
    }
  }
}

// An empty path returns root itself.
PLAT_RegNode* FindNode(PLAT_RegNode& root, const std::vector<std::string>& path) {
  PLAT_RegNode* node = &root;
  for (const std::string& part : path) {
    node = PLAT_RegFindChild(*node, part);
    if (!node) return nullptr;
  }
  return node;
}

// Existence is checked only here. Later calls look the path up again.
PLAT_RegResult OpenPath(std::vector<std::string> path, PLAT_RegKeyHandle* out) {
  std::lock_guard<std::mutex> lock(g_regLock);
  if (!FindNode(Current().root, path)) return PLAT_RegResult::NotFound;
  out->reset(new PLAT_RegKey{std::move(path)});
  return PLAT_RegResult::Ok;
}

// Missing components are added to a copy and committed together. If the path already exists,
// nothing is written and *created is false.
PLAT_RegResult CreatePath(std::vector<std::string> path, PLAT_RegKeyHandle* out, bool* created) {
  std::lock_guard<std::mutex> lock(g_regLock);
  Store& s = Current();
  bool made = false;
  if (!FindNode(s.root, path)) {
    PLAT_RegNode changed = s.root;
    PLAT_RegNode* node = &changed;
    for (const std::string& part : path) {
      PLAT_RegNode* child = PLAT_RegFindChild(*node, part);
      if (!child) {
        node->children.push_back({part, {}, {}});
        child = &node->children.back();
      }
      node = child;
    }
    PLAT_RegResult r = Commit(s, std::move(changed));
    if (r != PLAT_RegResult::Ok) return r;
    made = true;
  }
  if (created) *created = made;
  out->reset(new PLAT_RegKey{std::move(path)});
  return PLAT_RegResult::Ok;
}

// The path of a subkey, or false with a trace for a bad parent, name or output.
bool SubKeyPath(const char* what, PLAT_RegKey* parent, const char* sub, PLAT_RegKeyHandle* out,
                std::vector<std::string>* parts) {
  // The subkey's parts are appended to the parent's path, so an empty sub names the parent itself.
  if (parent) *parts = parent->path;
  if (parent && sub && out && SplitKeyPath(sub, parts)) return true;
  PLAT_Trace("%s: bad key or subkey \"%.300s\"\n", what, sub ? sub : "(none)");
  return false;
}

std::string ValueName(const char* name) { return name ? std::string(name) : std::string(); }

// Puts every value into a copy of the tree and writes the store once: all of them or none.
PLAT_RegResult WriteValues(const std::vector<PendingValue>& values) {
  // An empty list returns Ok without taking the lock or touching the file.
  if (values.empty()) return PLAT_RegResult::Ok;
  std::lock_guard<std::mutex> lock(g_regLock);
  Store& s = Current();
  PLAT_RegNode changed = s.root;
  for (const PendingValue& p : values) {
    PLAT_RegNode* node = FindNode(changed, p.key);
    // The edited copy is dropped here, so none of the batch's values are written.
    if (!node) return PLAT_RegResult::NotFound;  // a key deleted since it was opened
    PLAT_RegValueRec* v = PLAT_RegFindValue(*node, p.value.name);
    if (v) {
      v->type = p.value.type;
      v->data = p.value.data;
    } else {
      node->values.push_back(p.value);
    }
  }
  return Commit(s, std::move(changed));
}

PLAT_RegResult SetValue(PLAT_RegKey* key, const char* name, PLAT_RegType type,
                        std::span<const uint8_t> data, PLAT_RegBatch* batch) {
  std::string vname = ValueName(name);
  // Checked before the batch, so a bad value is refused when it is set rather than at commit.
  if (!key || data.size() > kRegMaxValueSize || !ValidName(vname, kRegMaxValueName)) {
    PLAT_Trace("PLAT_RegSet: bad value \"%.300s\" (%zu bytes)%s\n", vname.c_str(), data.size(),
               key ? "" : " or no key");
    return PLAT_RegResult::InvalidArgument;
  }
  // The data is copied into the record, so the caller's buffer is not needed after return.
  PendingValue p{key->path, {std::move(vname), type, {data.begin(), data.end()}}};
  if (batch) {
    batch->values.push_back(std::move(p));
    return PLAT_RegResult::Ok;
  }
  return WriteValues({std::move(p)});
}

// A copy of the value's bytes when it is stored as the type asked for.
PLAT_RegResult GetValue(PLAT_RegKey* key, const char* name, PLAT_RegType type, void* out,
                        std::vector<uint8_t>* data) {
  // out is only tested for null here. The bytes go to data, and the typed getters convert them
  // afterwards.
  if (!key || !out) {
    PLAT_Trace("PLAT_RegGet: no key or nothing to fill for \"%.300s\"\n", name ? name : "");
    return PLAT_RegResult::InvalidArgument;
  }
  std::lock_guard<std::mutex> lock(g_regLock);
  PLAT_RegNode* node = FindNode(Current().root, key->path);
  if (!node) return PLAT_RegResult::NotFound;
  const PLAT_RegValueRec* v = PLAT_RegFindValue(*node, ValueName(name));
  if (!v) return PLAT_RegResult::NotFound;
  // A value of another type is reported as WrongType, not NotFound.
  if (v->type != type) return PLAT_RegResult::WrongType;
  *data = v->data;
  return PLAT_RegResult::Ok;
}

}  // namespace

PLAT_RegResult PLAT_RegOpenKey(const char* path, PLAT_RegKeyHandle* out) {
  std::vector<std::string> parts;
  if (!path || !out || !SplitKeyPath(path, &parts)) {
    PLAT_Trace("PLAT_RegOpenKey: bad key path \"%.300s\"\n", path ? path : "(none)");
    return PLAT_RegResult::InvalidArgument;
  }
  return OpenPath(std::move(parts), out);
}

PLAT_RegResult PLAT_RegCreateKey(const char* path, PLAT_RegKeyHandle* out, bool* created) {
  std::vector<std::string> parts;
  if (!path || !out || !SplitKeyPath(path, &parts)) {
    PLAT_Trace("PLAT_RegCreateKey: bad key path \"%.300s\"\n", path ? path : "(none)");
    return PLAT_RegResult::InvalidArgument;
  }
  return CreatePath(std::move(parts), out, created);
}

PLAT_RegResult PLAT_RegCreateSubKey(PLAT_RegKey* parent, const char* sub, PLAT_RegKeyHandle* out,
                                    bool* created) {
  std::vector<std::string> parts;
  if (!SubKeyPath("PLAT_RegCreateSubKey", parent, sub, out, &parts))
    return PLAT_RegResult::InvalidArgument;
  {
    // Creating under a key that was deleted meanwhile would silently bring it back.
    std::lock_guard<std::mutex> lock(g_regLock);
    // The parent must still exist, otherwise CreatePath would rebuild its whole path.
    if (!FindNode(Current().root, parent->path)) return PLAT_RegResult::NotFound;
  }
  return CreatePath(std::move(parts), out, created);
}

PLAT_RegResult PLAT_RegOpenSubKey(PLAT_RegKey* parent, const char* sub, PLAT_RegKeyHandle* out) {
  std::vector<std::string> parts;
  if (!SubKeyPath("PLAT_RegOpenSubKey", parent, sub, out, &parts))
    return PLAT_RegResult::InvalidArgument;
  return OpenPath(std::move(parts), out);
}

void PLAT_RegCloseKey(PLAT_RegKey* key) { delete key; }

// Value names are matched with PLAT_RegNameEqual, both for the check and for the erase.
PLAT_RegResult PLAT_RegDeleteValue(PLAT_RegKey* key, const char* name) {
  if (!key) return PLAT_RegResult::InvalidArgument;
  std::string vname = ValueName(name);
  std::lock_guard<std::mutex> lock(g_regLock);
  Store& s = Current();
  PLAT_RegNode changed = s.root;
  PLAT_RegNode* node = FindNode(changed, key->path);
  if (!node || !PLAT_RegFindValue(*node, vname)) return PLAT_RegResult::NotFound;
  std::erase_if(node->values,
                [&](const PLAT_RegValueRec& v) { return PLAT_RegNameEqual(v.name, vname); });
  return Commit(s, std::move(changed));
}

PLAT_RegResult PLAT_RegDeleteKey(const char* path) {
  std::vector<std::string> parts;
  // An empty path, which is the root, cannot be deleted.
  if (!path || !SplitKeyPath(path, &parts) || parts.empty()) {
    PLAT_Trace("PLAT_RegDeleteKey: bad key path \"%.300s\"\n", path ? path : "(none)");
    return PLAT_RegResult::InvalidArgument;
  }
  std::string leaf = parts.back();
  parts.pop_back();
  std::lock_guard<std::mutex> lock(g_regLock);
  Store& s = Current();
  PLAT_RegNode changed = s.root;
  PLAT_RegNode* parent = FindNode(changed, parts);
  // The leaf is removed together with all its subkeys and values.
  if (!parent || !PLAT_RegFindChild(*parent, leaf)) return PLAT_RegResult::NotFound;
  std::erase_if(parent->children,
                [&](const PLAT_RegNode& n) { return PLAT_RegNameEqual(n.name, leaf); });
  return Commit(s, std::move(changed));
}

PLAT_RegResult PLAT_RegGetString(PLAT_RegKey* key, const char* name, std::string* out) {
  std::vector<uint8_t> data;
  PLAT_RegResult r = GetValue(key, name, PLAT_RegType::String, out, &data);
  if (r == PLAT_RegResult::Ok) out->assign(data.begin(), data.end());
  return r;
}

PLAT_RegResult PLAT_RegGetDword(PLAT_RegKey* key, const char* name, uint32_t* out) {
  std::vector<uint8_t> bytes;
  PLAT_RegResult r = GetValue(key, name, PLAT_RegType::Dword, out, &bytes);
  if (r != PLAT_RegResult::Ok) return r;
  // A Dword record of any other length counts as the wrong type.
  if (bytes.size() != 4) return PLAT_RegResult::WrongType;
  *out = PLAT_LoadLE32(bytes.data());
  return PLAT_RegResult::Ok;
}

PLAT_RegResult PLAT_RegGetBinary(PLAT_RegKey* key, const char* name, std::vector<uint8_t>* out) {
  // out serves both as the null check and as the destination of the bytes.
  return GetValue(key, name, PLAT_RegType::Binary, out, out);
}

PLAT_RegBatchHandle PLAT_RegBeginBatch() { return PLAT_RegBatchHandle(new PLAT_RegBatch); }

void PLAT_RegDiscardBatch(PLAT_RegBatch* batch) { delete batch; }

PLAT_RegResult PLAT_RegCommitBatch(PLAT_RegBatch* batch) {
  if (!batch) return PLAT_RegResult::InvalidArgument;
  // The batch is emptied before writing, so a failed commit loses its values, but the batch can be
  // used again.
  std::vector<PendingValue> values = std::move(batch->values);
  batch->values.clear();
  return WriteValues(values);
}

PLAT_RegResult PLAT_RegSetString(PLAT_RegKey* key, const char* name, std::string_view value,
                                 PLAT_RegBatch* batch) {
  return SetValue(key, name, PLAT_RegType::String,
                  {reinterpret_cast<const uint8_t*>(value.data()), value.size()}, batch);
}

PLAT_RegResult PLAT_RegSetDword(PLAT_RegKey* key, const char* name, uint32_t value,
                                PLAT_RegBatch* batch) {
  // Stored little-endian whatever the host's byte order.
  uint8_t bytes[4];
  PLAT_StoreLE32(bytes, value);
  return SetValue(key, name, PLAT_RegType::Dword, bytes, batch);
}

PLAT_RegResult PLAT_RegSetBinary(PLAT_RegKey* key, const char* name, std::span<const uint8_t> data,
                                 PLAT_RegBatch* batch) {
  return SetValue(key, name, PLAT_RegType::Binary, data, batch);
}

std::string PLAT_RegStorePath() {
  std::lock_guard<std::mutex> lock(g_regLock);
  // Gives the path without loading the store when it has not been loaded.
  return g_store.loaded ? g_store.path : CurrentStorePath();
}

void PLAT_RegReload() {
  std::lock_guard<std::mutex> lock(g_regLock);
  // Nothing is read here. The next call loads again and takes up the current environment's path.
  g_store = Store{};
}
