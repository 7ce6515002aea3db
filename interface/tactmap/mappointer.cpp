// Map pointers.
#include "interface/tactmap/mappointer.h"

#include "engine/memory/memblock.h"
#include "platform/trace.h"
#include "world/mission/context.h"

namespace {

// The mission's current list; null until a map enters one.
VNTACTMAP_POINTERS* List() { return vnMISSION_Context().pMapPointers; }

// A linear search by id; null without a list or for an unknown id.
VNTACTMAP_POINTER* Find(int32_t id) {
  VNTACTMAP_POINTERS* list = List();
  if (!list) return nullptr;
  for (VNTACTMAP_POINTER* p : SGE_ListRecords<VNTACTMAP_POINTER>(&list->pointers))
    if (p->nId == id) return p;
  return nullptr;
}

// The caller must pass a list that is not null. A key of 0 should not be searched for, since every
// unfollowing pointer has it.
VNTACTMAP_POINTER* FindKey(VNTACTMAP_POINTERS* list, int32_t key) {
  for (VNTACTMAP_POINTER* p : SGE_ListRecords<VNTACTMAP_POINTER>(&list->pointers))
    if (p->nKey == key) return p;
  return nullptr;
}

// An unknown id changes nothing.
void SetFlag(int32_t id, uint32_t flag, bool on) {
  if (VNTACTMAP_POINTER* p = Find(id)) p->dwFlags = on ? p->dwFlags | flag : p->dwFlags & ~flag;
}

}  // namespace

void vnTactMap_SetPointerList(VNTACTMAP_POINTERS* list) { vnMISSION_Context().pMapPointers = list; }

void vnTactMap_FreePointers(VNTACTMAP_POINTERS* list) {
  if (!list) return;
  for (VNTACTMAP_POINTER* p : SGE_ListRecords<VNTACTMAP_POINTER>(&list->pointers)) {
    SGE_ListUnlink(&p->link);
    SGE_MemFree(p);
  }
  // The mission's entry is cleared only when it names this list, so freeing another list leaves
  // the entered one in place.
  if (List() == list) vnTactMap_SetPointerList(nullptr);
}

int32_t vnTactMap_AddPointer(const SPW_VECTOR* position, int32_t key, int32_t kind, uint32_t flags,
                             uint32_t colour, int32_t visible) {
  VNTACTMAP_POINTERS* list = List();
  if (!list || !position || kind >= VNTACTMAP_BLIP_KINDS) return -1;
  // A key that is already followed returns the existing id unchanged: the new position, kind,
  // flags and colour are ignored.
  if (key) {
    if (const VNTACTMAP_POINTER* same = FindKey(list, key)) return same->nId;
  }
  // The zeroed allocation starts the flags at 0, so only the bits set below are present. A failed
  // allocation uses up no id.
  auto* p = static_cast<VNTACTMAP_POINTER*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNTACTMAP_POINTER)));
  if (!p) {
    PLAT_Trace("Fail to allocate memory for pointer: %d (tactmap: vnTactMap_AddPointer)\n", kind);
    return -1;
  }
  p->nId = list->nNextId++;
  p->nKey = key;
  p->vPos = *position;
  // Every negative kind becomes -1, which AddBlip refuses, so such a pointer is never drawn as a
  // blip.
  p->nKind = kind < 0 ? -1 : kind;
  if (visible) p->dwFlags |= VNTACTMAP_POINTER_SHOWN | VNTACTMAP_POINTER_RING_ALLOWED;
  p->dwFlags |= flags & VNTACTMAP_POINTER_PULSE;
  p->dwColour = colour;
  SGE_ListAddTail(&list->pointers, &p->link);
  return p->nId;
}

int32_t vnTactMap_AddDefaultPointer(const SPW_VECTOR* position) {
  constexpr int32_t kKind = 1;
  constexpr uint32_t kRing = 0xffffff00u;
  // Key 0, so each call adds a new pointer and is never merged with an existing one.
  return vnTactMap_AddPointer(position, 0, kKind, VNTACTMAP_POINTER_PULSE, kRing, 1);
}

// An unknown id is ignored. Removed ids are not handed out again, because nNextId only grows.
void vnTactMap_RemovePointer(int32_t id) {
  if (VNTACTMAP_POINTER* p = Find(id)) {
    SGE_ListUnlink(&p->link);
    SGE_MemFree(p);
  }
}

void vnTactMap_ShowPointerBlip(int32_t id) { SetFlag(id, VNTACTMAP_POINTER_SHOWN, true); }
void vnTactMap_HidePointerBlip(int32_t id) { SetFlag(id, VNTACTMAP_POINTER_SHOWN, false); }
void vnTactMap_SetPointerRing(int32_t id, int32_t on) {
  SetFlag(id, VNTACTMAP_POINTER_RING_ALLOWED, on != 0);
}

const VNTACTMAP_POINTER* vnTactMap_FindPointer(int32_t id) { return Find(id); }

bool vnTactMap_AnyFollowed() {
  const VNTACTMAP_POINTERS* list = List();
  if (!list) return false;
  for (const VNTACTMAP_POINTER* p : SGE_ListRecords<VNTACTMAP_POINTER>(&list->pointers))
    if (p->nKey && (p->dwFlags & VNTACTMAP_POINTER_SHOWN)) return true;
  return false;
}

bool vnTactMap_IsFollowed(uint32_t unitId) {
  const VNTACTMAP_POINTERS* list = List();
  // A unit id of 0 is always false, because key 0 means the pointer follows no unit.
  if (!list || !unitId) return false;
  for (const VNTACTMAP_POINTER* p : SGE_ListRecords<VNTACTMAP_POINTER>(&list->pointers))
    if (p->nKey == static_cast<int32_t>(unitId) && (p->dwFlags & VNTACTMAP_POINTER_SHOWN)) return true;
  return false;
}
