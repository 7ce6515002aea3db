#pragma once
// The kernel's timer handles: a slot in a table and a serial. The slot finds the record in one
// step; the serial, never handed out twice in a run, tells a handle kept past its timer from the
// handle of a new timer that took the same slot or the same memory.
#include <cstdint>
#include <vector>

struct SGE_TIMER;
struct SGE_TIMERREC;

class SGE_TIMERHANDLES {
 public:
  // A new handle for the record; null when the slots or the serials are used up.
  SGE_TIMER* add(SGE_TIMERREC* record) {
    if (!record || nextSerial_ > kMaxSerial) return nullptr;
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() > kSlotMask) return nullptr;
      slot = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    const uintptr_t handle = (nextSerial_++ << kSlotBits) | slot;
    slots_[slot] = {record, handle};
    return reinterpret_cast<SGE_TIMER*>(handle);
  }

  // The live record of the handle; null for null, a handle whose record was removed or one the
  // table never made. Reads nothing at the handle.
  SGE_TIMERREC* find(const SGE_TIMER* handle) const {
    const auto h = reinterpret_cast<uintptr_t>(handle);
    const size_t slot = h & kSlotMask;
    if (slot >= slots_.size() || slots_[slot].handle != h) return nullptr;
    return slots_[slot].record;
  }

  // Whether the handle was live; its slot is free for a new handle after this.
  bool remove(const SGE_TIMER* handle) {
    if (!find(handle)) return false;
    const auto slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle) & kSlotMask);
    slots_[slot] = {};
    free_.push_back(slot);
    return true;
  }

 private:
  // Handles are pointer-wide message parameters; the serials need the upper 40 bits of one.
  static_assert(sizeof(uintptr_t) == 8, "timer handles take a 64-bit pointer");
  static constexpr int kSlotBits = 24;
  static constexpr uintptr_t kSlotMask = (uintptr_t{1} << kSlotBits) - 1;
  static constexpr uint64_t kMaxSerial = (uint64_t{1} << (64 - kSlotBits)) - 1;

  struct Slot {
    SGE_TIMERREC* record = nullptr;
    uintptr_t handle = 0;  // 0 while free: no handle is 0, its serial starts at 1
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  // Serials outlive a kernel restart (the table does not), so a handle from before it finds
  // nothing after it either.
  static inline uint64_t nextSerial_ = 1;
};
