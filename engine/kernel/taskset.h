#pragma once
// The kernel's sets of live task and timer addresses: one array probed linearly from a
// multiplicative hash, so that asking about a task, which every message does, is a multiply and
// mostly one cache line rather than a division and a walk through separately allocated nodes.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SGE_TASK;
struct SGE_TIMER;

template <typename T>
class SGE_LIVESET {
 public:
  bool contains(const T* entry) const {
    if (!entry || slots_.empty()) return false;
    for (size_t i = Home(entry);; i = (i + 1) & mask_) {
      if (slots_[i] == entry) return true;
      if (!slots_[i]) return false;
    }
  }

  void insert(const T* entry) {
    if (!entry) return;
    if (2 * (count_ + 1) > slots_.size()) Grow();
    size_t i = Home(entry);
    for (; slots_[i]; i = (i + 1) & mask_)
      if (slots_[i] == entry) return;
    slots_[i] = entry;
    ++count_;
  }

  // Whether the address was there.
  bool erase(const T* entry) {
    if (!entry || slots_.empty()) return false;
    size_t i = Home(entry);
    for (; slots_[i] != entry; i = (i + 1) & mask_)
      if (!slots_[i]) return false;
    // The entries after the hole that probed past it move back into it, so that every entry
    // stays reachable from its home slot without markers for removed ones.
    for (size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
      if (((j - Home(slots_[j])) & mask_) >= ((j - i) & mask_)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = nullptr;
    --count_;
    return true;
  }

  size_t size() const { return count_; }

 private:
  // The high bits are folded into the low ones before the multiply: records an equal stride
  // apart would otherwise land in runs of neighbouring slots.
  size_t Home(const T* entry) const {
    uint64_t x = reinterpret_cast<uintptr_t>(entry);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(x >> shift_);
  }

  void Grow() {
    std::vector<const T*> old;
    old.swap(slots_);
    size_t capacity = kMinSlots;
    int bits = kMinBits;
    while (capacity < 2 * old.size()) capacity *= 2, ++bits;
    slots_.assign(capacity, nullptr);
    mask_ = capacity - 1;
    shift_ = 64 - bits;
    count_ = 0;
    for (const T* entry : old)
      if (entry) insert(entry);
  }

  static constexpr int kMinBits = 6;
  static constexpr size_t kMinSlots = size_t{1} << kMinBits;
  std::vector<const T*> slots_;
  size_t mask_ = 0;
  int shift_ = 64;
  size_t count_ = 0;
};

using SGE_TASKSET = SGE_LIVESET<SGE_TASK>;
using SGE_TIMERSET = SGE_LIVESET<SGE_TIMER>;
