#pragma once
// A test's count of refusals of one resource (threads, pages): the calls that would get the
// resource take them one each, and refuse as the system does when it has none.
#include <atomic>

class PLAT_TestRefusals {
 public:
  void Set(int count) { left_.store(count > 0 ? count : 0); }
  // Takes one refusal; false when none is left.
  bool Take() {
    int left = left_.load();
    while (left > 0 && !left_.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
  }

 private:
  std::atomic<int> left_{0};
};
