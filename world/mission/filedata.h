#pragma once
// The mission's file cache: whole text files read once and kept until the mission ends, and the
// binding of placed units to the command files that set them up, so that an export can write
// the binding back. The mission load opens it and its teardown frees it; the placement importer
// and the bug-hole loader read through it. Paths are keys as given: a path that differs only in
// letter case is another entry and another read, though both open the same file.
#include <cstdint>

constexpr int32_t VNAIEDIT_PATH_SIZE = 260;

// One cached file. Its bytes are followed by a terminator, so that readers may take them as
// text.
struct VNAIEDIT_FILEDATA {
  int32_t nLength;
  const char* pText;
  int32_t nRefs;  // the unit bindings that hold it; 0 when it was only read
  char szPath[VNAIEDIT_PATH_SIZE];
};

// Empties the cache and the bindings and opens the cache for the mission.
void vnAIEDIT_InitFileCache();
// Frees every entry and binding and closes the cache; 1.
int32_t vnAIEDIT_FreeFileCache();
int32_t vnAIEDIT_IsFileCacheOpen();
// The cached entry for the path, reading the file on first use; null (after a trace) when the
// file cannot be read, the path is empty or too long, or the cache is closed.
const VNAIEDIT_FILEDATA* vnAIEDIT_GetFileData(const char* path);
// The cached entry whose path is the given one, or null; never reads.
const VNAIEDIT_FILEDATA* vnAIEDIT_FindFileData(const char* path);
// Adds or drops one reference; null gives 0. Dropping the last reference frees the entry; an
// entry never referenced stays until the cache is freed. The count after the change.
int32_t vnAIEDIT_AddRefFileData(const VNAIEDIT_FILEDATA* entry);
int32_t vnAIEDIT_ReleaseFileData(const VNAIEDIT_FILEDATA* entry);
// Binds the unit of the player to the command file at the path, releasing the file it had; a
// null or empty path clears the binding. A file that cannot be read binds nothing.
void vnAIEDIT_BindUnitFile(uint32_t player, uint32_t unitId, const char* path);
// Copies the path of the unit's bound file into text (cut to the capacity, always terminated):
// 1. Without a bound file the text is made empty: 0.
int32_t vnAIEDIT_GetUnitFile(uint32_t player, uint32_t unitId, char* text, int32_t capacity);
