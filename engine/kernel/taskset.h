#pragma once
// The kernel's set of live task addresses: one array probed linearly from a multiplicative hash,
// so that asking about a task, which every message does, is a multiply and mostly one cache
// line rather than a division and a walk through separately allocated nodes.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SGE_TASK;

class SGE_TASKSET {
 public:
  bool contains(const SGE_TASK* task) const {
    if (!task || slots_.empty()) return false;
    for (size_t i = Home(task);; i = (i + 1) & mask_) {
      if (slots_[i] == task) return true;
      if (!slots_[i]) return false;
    }
  }

  void insert(const SGE_TASK* task) {
    if (!task) return;
    if (2 * (count_ + 1) > slots_.size()) Grow();
    size_t i = Home(task);
    for (; slots_[i]; i = (i + 1) & mask_)
      if (slots_[i] == task) return;
    slots_[i] = task;
    ++count_;
  }

  void erase(const SGE_TASK* task) {
    if (!task || slots_.empty()) return;
    size_t i = Home(task);
    for (; slots_[i] != task; i = (i + 1) & mask_)
      if (!slots_[i]) return;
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
  }

  size_t size() const { return count_; }

  // The slot a lookup of the task starts at, into the caches.
  void prefetch(const SGE_TASK* task) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(task)]);
  }

 private:
  // The high bits are folded into the low ones before the multiply: records an equal stride
  // apart would otherwise land in runs of neighbouring slots.
  size_t Home(const SGE_TASK* task) const {
    uint64_t x = reinterpret_cast<uintptr_t>(task);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(x >> shift_);
  }

  void Grow() {
    std::vector<const SGE_TASK*> old;
    old.swap(slots_);
    size_t capacity = kMinSlots;
    int bits = kMinBits;
    while (capacity < 2 * old.size()) capacity *= 2, ++bits;
    slots_.assign(capacity, nullptr);
    mask_ = capacity - 1;
    shift_ = 64 - bits;
    count_ = 0;
    for (const SGE_TASK* task : old)
      if (task) insert(task);
  }

  static constexpr int kMinBits = 6;
  static constexpr size_t kMinSlots = size_t{1} << kMinBits;
  std::vector<const SGE_TASK*> slots_;
  size_t mask_ = 0;
  int shift_ = 64;
  size_t count_ = 0;
};
