// The mission's file cache and the units' command-file bindings.
#include "world/mission/filedata.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/files.h"
#include "platform/trace.h"

namespace {

// The record's pText points into bytes, so an entry must not move while its record is handed out.
struct ENTRY {
  VNAIEDIT_FILEDATA record{};
  std::string bytes;  // std::string keeps the terminator after them
};

struct CACHE {
  bool bOpen = false;
  std::list<ENTRY> entries;  // addresses stay put while others come and go
  // (player << 32 | unit id) -> the bound entry, null when cleared.
  std::unordered_map<uint64_t, const VNAIEDIT_FILEDATA*> bindings;
};

CACHE g_cache;

// The player goes in the high 32 bits and the unit id in the low: player 2, unit 7 gives
// 0x0000000200000007.
uint64_t BindingKey(uint32_t player, uint32_t unitId) {
  return static_cast<uint64_t>(player) << 32 | unitId;
}

// Reads the file in 4 KB chunks. It returns false when the file cannot be opened or a read fails,
// and true with an empty string for an empty file.
bool ReadAll(const char* path, std::string* out) {
  PLAT_FileHandle f(PLAT_FOpen(path, "rb"));
  if (!f) return false;
  char buffer[4096];
  size_t n = 0;
  out->clear();
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) out->append(buffer, n);
  return !std::ferror(f.get());
}

// A linear search comparing at most VNAIEDIT_PATH_SIZE characters.
ENTRY* Find(const char* path) {
  for (ENTRY& e : g_cache.entries)
    if (std::strncmp(e.record.szPath, path, VNAIEDIT_PATH_SIZE) == 0) return &e;
  return nullptr;
}

ENTRY* EntryOf(const VNAIEDIT_FILEDATA* record) {
  for (ENTRY& e : g_cache.entries)
    if (&e.record == record) return &e;
  return nullptr;
}

}  // namespace

void vnAIEDIT_InitFileCache() {
  vnAIEDIT_FreeFileCache();
  g_cache.bOpen = true;
}

int32_t vnAIEDIT_FreeFileCache() {
  // Replaces the whole cache, closing it and dropping every entry and binding, so every record
  // pointer handed out before is gone. It returns 1 in every case.
  g_cache = CACHE{};
  return 1;
}

int32_t vnAIEDIT_IsFileCacheOpen() { return g_cache.bOpen ? 1 : 0; }

const VNAIEDIT_FILEDATA* vnAIEDIT_FindFileData(const char* path) {
  if (!path) return nullptr;
  ENTRY* e = Find(path);
  return e ? &e->record : nullptr;
}

const VNAIEDIT_FILEDATA* vnAIEDIT_GetFileData(const char* path) {
  if (!path || !*path) return nullptr;
  // The path must fit szPath with its terminator for the copy below.
  if (std::strlen(path) >= static_cast<size_t>(VNAIEDIT_PATH_SIZE)) {
    PLAT_Trace("AIEDIT: path of %zu characters is too long for the file cache\n", std::strlen(path));
    return nullptr;
  }
  if (!g_cache.bOpen) {
    PLAT_Trace("AIEDIT: file cache closed; %s not read\n", path);
    return nullptr;
  }
  // A cached path returns the earlier read without reading the file again.
  if (ENTRY* e = Find(path)) return &e->record;
  ENTRY entry;
  if (!ReadAll(path, &entry.bytes)) {
    PLAT_Trace("AIEDIT: cannot read %s\n", path);
    return nullptr;
  }
  // A new entry starts with nRefs 0: reading takes no reference.
  g_cache.entries.push_front(std::move(entry));
  ENTRY& e = g_cache.entries.front();
  std::snprintf(e.record.szPath, sizeof e.record.szPath, "%s", path);
  e.record.nLength = static_cast<int32_t>(e.bytes.size());
  e.record.pText = e.bytes.c_str();
  return &e.record;
}

int32_t vnAIEDIT_AddRefFileData(const VNAIEDIT_FILEDATA* record) {
  ENTRY* e = record ? EntryOf(record) : nullptr;
  return e ? ++e->record.nRefs : 0;
}

int32_t vnAIEDIT_ReleaseFileData(const VNAIEDIT_FILEDATA* record) {
  ENTRY* e = record ? EntryOf(record) : nullptr;
  // An entry already at 0 references is not removed. Only a count falling from 1 to 0 drops it,
  // text and all.
  if (!e || e->record.nRefs <= 0) return e ? e->record.nRefs : 0;
  if (--e->record.nRefs > 0) return e->record.nRefs;
  g_cache.entries.remove_if([e](const ENTRY& x) { return &x == e; });
  return 0;
}

void vnAIEDIT_BindUnitFile(uint32_t player, uint32_t unitId, const char* path) {
  // operator[] enters a null binding for a new key, so a cleared binding keeps its key with null.
  // The same record again changes no count; otherwise the old record is released before the new
  // one is referenced.
  const VNAIEDIT_FILEDATA*& bound = g_cache.bindings[BindingKey(player, unitId)];
  const VNAIEDIT_FILEDATA* next = path && *path ? vnAIEDIT_GetFileData(path) : nullptr;
  if (next == bound) return;
  vnAIEDIT_ReleaseFileData(bound);
  bound = next;
  vnAIEDIT_AddRefFileData(next);
}

int32_t vnAIEDIT_GetUnitFile(uint32_t player, uint32_t unitId, char* text, int32_t capacity) {
  // text is emptied first, so the caller gets an empty string when 0 comes back. A long path is
  // cut to capacity.
  if (text && capacity > 0) text[0] = '\0';
  const auto found = g_cache.bindings.find(BindingKey(player, unitId));
  if (found == g_cache.bindings.end() || !found->second) return 0;
  if (text && capacity > 0) std::snprintf(text, static_cast<size_t>(capacity), "%s", found->second->szPath);
  return 1;
}
