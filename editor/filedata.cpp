/*
 * Keeps each file's whole text in memory, keyed by its resolved path, and hands out a record of
 * the text's size and address. A later call reuses that text while the file's modification time
 * and size are unchanged, and reads the file again otherwise.
 */
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "editor/aiedit.h"
#include "platform/files.h"
#include "platform/trace.h"

namespace {

struct CachedFile {
  int64_t mtime = 0;
  uint64_t size = 0;
  std::string text;
  VNAIEDIT_FILEDATA record{};
};

std::map<std::string, std::unique_ptr<CachedFile>>& Cache() {
  static std::map<std::string, std::unique_ptr<CachedFile>> cache;
  return cache;
}

bool ReadAll(const std::string& path, std::string* out) {
  PLAT_FileHandle f(PLAT_FOpen(path.c_str(), "rb"));
  if (!f) return false;
  char buffer[4096];
  size_t n = 0;
  out->clear();
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) out->append(buffer, n);
  return !std::ferror(f.get());
}

}  // namespace

const VNAIEDIT_FILEDATA* vnAIEDIT_GetFileData(const char* path) {
  if (!path || !*path) return nullptr;
  bool exists = false;
  const std::string resolved = PLAT_ResolvePath(path, &exists);
  int64_t mtime = 0;
  uint64_t size = 0;
  if (!exists || !PLAT_FileStat(resolved.c_str(), &mtime, &size)) return nullptr;
  std::unique_ptr<CachedFile>& entry = Cache()[resolved];
  if (entry && entry->mtime == mtime && entry->size == size) return &entry->record;
  auto file = std::make_unique<CachedFile>();
  if (!ReadAll(resolved, &file->text)) {
    PLAT_Trace("AIEDIT: cannot read %s\n", path);
    entry.reset();
    return nullptr;
  }
  file->mtime = mtime;
  file->size = size;
  file->record = {static_cast<int32_t>(file->text.size()), file->text.c_str()};
  // The CachedFile stays where it is on the heap when it is moved in, so the record's pointer into
  // its text stays valid. A record returned earlier for this path is freed here.
  entry = std::move(file);
  return &entry->record;
}
