// Region defaults per kind, kept in the settings store under the game's title.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/dialogs.h"
#include "platform/registry.h"
#include "world/bstar/bstar.h"

namespace {

constexpr char kRoot[] = "software\\KOR\\AI Edit\\v1.00.000";
// The note is read into this many bytes, which a note of seven characters fills without a
// terminator.
constexpr size_t kNoteBytes = 7;

// Opens or creates the key of one kind below the root and the game's title, or returns null when
// the store refuses. A path longer than the buffer is cut at 255 characters.
PLAT_RegKeyHandle OpenKind(uint32_t kind) {
  char path[256];
  std::snprintf(path, sizeof path, "%s\\%s\\Node Type %u", kRoot,
                vnAIEDIT_GetString(VNAIEDIT_IDS_TITLE), kind);
  PLAT_RegKeyHandle key;
  if (PLAT_RegCreateKey(path, &key) != PLAT_RegResult::Ok) return nullptr;
  return key;
}

// Zeroes the whole name first, so no bytes of an older, longer note remain, then copies at most
// six characters.
void SetNote(BSTAR_Node* node, const char* text) {
  std::memset(node->szName, 0, sizeof node->szName);
  std::strncpy(node->szName, text, VNAIEDIT_NOTE_CHARS);
}

bool ReadFlags(PLAT_RegKey* key, BSTAR_Node* node) {
  uint32_t v = 0;
  if (!key || PLAT_RegGetDword(key, "fFlags", &v) != PLAT_RegResult::Ok) return false;
  node->dwFlags = v;
  return true;
}

bool ReadRadius(PLAT_RegKey* key, BSTAR_Node* node) {
  uint32_t v = 0;
  if (!key || PLAT_RegGetDword(key, "fRadius", &v) != PLAT_RegResult::Ok) return false;
  float r = 0.0f;
  // The radius is stored as the float's bit pattern in a dword by vnAIEDIT_SaveNodeDefaults, so
  // the bits are copied back rather than converted.
  std::memcpy(&r, &v, sizeof v);
  if (!(r > 0.0f && r < 1e30f)) return false;  // no radius a region could have
  node->fRadius = r;
  return true;
}

bool ReadNote(PLAT_RegKey* key, BSTAR_Node* node) {
  std::string v;
  if (!key || PLAT_RegGetString(key, "szNote", &v) != PLAT_RegResult::Ok) return false;
  if (v.size() > kNoteBytes) return false;  // does not fit what it is read into
  // Seven characters come back without a terminator: six are kept.
  SetNote(node, v.c_str());
  return true;
}

}  // namespace

// Example: kind 0 gives 5, kinds 1 and 2 give 2, and kind 7 gives 3.
float vnAIEDIT_BuiltInRadius(uint32_t kind) {
  if (kind == 0) return 5.0f;
  if (kind <= 2) return 2.0f;
  return 3.0f;
}

int32_t vnAIEDIT_SaveNodeDefaults(const BSTAR_Node* node) {
  if (!node) return 0;
  PLAT_RegKeyHandle key = OpenKind(BSTAR_NodeKind(node));
  if (!key) return 0;
  char note[VNAIEDIT_NOTE_CHARS + 1] = {};
  // szName may hold six characters with no terminator; copying at most six into the zeroed
  // seven-byte buffer always ends the note.
  std::memcpy(note, node->szName, strnlen(node->szName, VNAIEDIT_NOTE_CHARS));
  uint32_t radius = 0;
  std::memcpy(&radius, &node->fRadius, sizeof radius);
  // The three values are queued on one batch, which is committed only when all three were queued;
  // a failing set skips the commit and the result is 0.
  PLAT_RegBatchHandle batch = PLAT_RegBeginBatch();
  const bool queued = PLAT_RegSetDword(key.get(), "fFlags", node->dwFlags, batch.get()) == PLAT_RegResult::Ok &&
                      PLAT_RegSetDword(key.get(), "fRadius", radius, batch.get()) == PLAT_RegResult::Ok &&
                      PLAT_RegSetString(key.get(), "szNote", note, batch.get()) == PLAT_RegResult::Ok;
  return queued && PLAT_RegCommitBatch(batch.get()) == PLAT_RegResult::Ok ? 1 : 0;
}

int32_t vnAIEDIT_LoadNodeDefaults(BSTAR_Node* node, int32_t flags, int32_t radius, int32_t note) {
  if (!node) return 0;
  if (node->dwFlags == BSTAR_NODE_PLACEHOLDER) return 1;
  // The kind is taken before the flags are read, so the built-in radius and the flags fallback use
  // the region's kind even if the stored flags name another.
  const uint32_t kind = BSTAR_NodeKind(node);
  bool complete = true;
  {
    // The block closes this key before vnAIEDIT_SaveNodeDefaults opens the same kind again.
    PLAT_RegKeyHandle key = OpenKind(kind);
    // Without a key every asked part fails and takes its built-in value. The flags fallback keeps
    // only the kind bits.
    if (flags && !ReadFlags(key.get(), node)) {
      node->dwFlags = kind << BSTAR_KIND_SHIFT;
      complete = false;
    }
    if (radius && !ReadRadius(key.get(), node)) {
      node->fRadius = vnAIEDIT_BuiltInRadius(kind);
      complete = false;
    }
    if (note && !ReadNote(key.get(), node)) {
      SetNote(node, "");
      complete = false;
    }
  }
  return complete ? 1 : vnAIEDIT_SaveNodeDefaults(node);
}
