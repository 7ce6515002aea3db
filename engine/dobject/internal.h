#pragma once
// Shared by the dynamic-object files.
#include <cstdint>
#include <string_view>

#include "engine/dobject/dobject.h"

// The object's type, none for a bad slot.
inline SPW_DOBJTYPE* SPW_DObjectType(const SPW_DOBJECT* object) {
  return object ? SPW_GetObjectType(object->nType) : nullptr;
}
// A name field of at most `size` characters, as far as its terminator.
std::string_view SPW_BoundedName(const char* name, size_t size);
// The animation count of the object's type; 0 without a type.
inline uint32_t SPW_DObjectAnimCount(const SPW_DOBJECT* object) {
  const SPW_DOBJTYPE* type = SPW_DObjectType(object);
  return type && object->pSlots ? type->dwNumAnims : 0;
}
// 1 when the slot indexes one of the type's animations.
bool SPW_ValidSlot(const SPW_DOBJECT* object, int32_t slot);
// Marks a change of some node's animation choice (SPW_DOBJECT::dwNodeChoices).
void SPW_StampNodeChoices(SPW_DOBJECT* object);
// What a node gives the active-slot chain: the slots it plays, -1 for none (a node without a
// procedure gives none). A table of them follows the object's node instances in their block,
// so that rebuilding the chain reads a few lines rather than every node instance.
struct SPW_NODECHAIN {
  int16_t nPrimary;
  int16_t nOverride;
};
// Animation counts the table's entries hold; a type with more rebuilds from the nodes.
constexpr uint32_t SPW_NODECHAIN_MAX_ANIMS = 0x7fff;
inline SPW_NODECHAIN* SPW_NodeChainTable(const SPW_DOBJECT* object, uint32_t numNodes) {
  return reinterpret_cast<SPW_NODECHAIN*>(object->pNodes + numNodes);
}
// Bytes of the node instances' block. The table takes whole cache lines' worth of bytes, so
// that records allocated after the block sit where they would within their lines without it.
inline uint32_t SPW_NodeBlockBytes(uint32_t numNodes) {
  const uint32_t table = numNodes * static_cast<uint32_t>(sizeof(SPW_NODECHAIN));
  return numNodes * static_cast<uint32_t>(sizeof(SPW_NODEINST)) + ((table + 63u) & ~63u);
}
// Copies the node's choice into the table, after any change to it.
void SPW_NoteNodeChain(SPW_DOBJECT* object, uint32_t numNodes, const SPW_NODEINST& node);
// The animation a slot of the object plays, none without one. It is the type's own (the slots
// are made so): read from the type, which every instance shares, it costs no read of the
// object's per-slot table.
inline const SPW_ANIMATION* SPW_SlotAnimation(const SPW_DOBJTYPE* type, const SPW_DOBJECT* object,
                                              int32_t slot) {
  return object->pSlots[slot].ppAnims ? &type->pAnims[slot] : nullptr;
}
// Drops what the slot knows of its next breakpoint (SPW_ANIMSLOT::dwNextBreak): its list or
// current breakpoint changed.
inline void SPW_ForgetNextBreak(SPW_DOBJECT* object, int32_t slot) {
  if (object->pSlots) object->pSlots[slot].dwNextBreak = 0;
}
// Points the slot's current breakpoint at the first one after the time (the first when none).
void SPW_SeatBreakpoint(SPW_DOBJECT* object, int32_t slot);
// Frees a slot's breakpoints.
void SPW_FreeBreakpoints(SPW_DOBJECT* object, int32_t slot);
// Drops the scene's pending events whose user data is the object.
void SPW_DropObjectEvents(SPW_DOBJECT* object);
