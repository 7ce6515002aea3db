// The AI network editor's text files, kept in the mission record.
#include <cstdio>

#include "platform/files.h"
#include "world/mission/context.h"

namespace {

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
  std::string text;
  if (!exists || !ReadAll(resolved, &text)) return nullptr;
  // The file is read each time (a change within the same second keeps its time stamp); the
  // record stays the same while the text does.
  std::unique_ptr<VNAIEDIT_KEPTFILE>& entry = vnMISSION_Context().aiEditFiles[resolved];
  if (entry && entry->text == text) return &entry->record;
  entry = std::make_unique<VNAIEDIT_KEPTFILE>();
  entry->text = std::move(text);
  entry->record = {static_cast<int32_t>(entry->text.size()), entry->text.c_str()};
  return &entry->record;
}
