// Block memory from anonymous mappings. Large pages are only asked for: a system that has none
// to give, or that keeps them off, hands out small ones and nothing else changes.
#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/refusals.h"
#include "platform/trace.h"

// The leak checker looks for pointers in the heap, globals and stacks, not in mappings of our
// own: records the engine keeps in its blocks would look leaked at exit without this.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VN_LEAK_ROOT(p, n) __lsan_register_root_region(p, n)
#define VN_LEAK_UNROOT(p, n) __lsan_unregister_root_region(p, n)
#else
#define VN_LEAK_ROOT(p, n) ((void)(p), (void)(n))
#define VN_LEAK_UNROOT(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

size_t SmallPage() {
  static const size_t page = [] {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : size_t{4096};
  }();
  return page;
}

size_t RoundUp(size_t bytes, size_t to) { return (bytes + to - 1) / to * to; }

PLAT_TestRefusals g_pageRefusals;

}  // namespace

void* PLAT_AllocPages(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX / 2) {
    PLAT_Trace("PLAT_AllocPages: %zu bytes refused\n", bytes);
    return nullptr;
  }
  const size_t size = RoundUp(bytes, SmallPage());
  // A block smaller than a large page could never sit on one: it takes small pages as they come.
  const size_t slack = size >= kLargePage ? kLargePage : 0;
  void* mapped = g_pageRefusals.Take() ? MAP_FAILED
                           : mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    PLAT_Trace("PLAT_AllocPages: no memory for %zu bytes\n", bytes);
    return nullptr;
  }
  if (!slack) {
    VN_LEAK_ROOT(mapped, size);
    return mapped;
  }
  // The mapping starts on a large page's boundary, so that the block's every whole large page of
  // address space can be one; what lies before and after goes back.
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kLargePage - 1) & ~(uintptr_t{kLargePage} - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const size_t tail = (start + size + slack) - (aligned + size);
  if (tail) munmap(reinterpret_cast<void*>(aligned + size), tail);
  void* pages = reinterpret_cast<void*>(aligned);
  madvise(pages, size, MADV_HUGEPAGE);
  VN_LEAK_ROOT(pages, size);
  return pages;
}

void PLAT_RefusePages(int count) { g_pageRefusals.Set(count); }

void PLAT_FreePages(void* pages, size_t bytes) {
  if (!pages) return;
  VN_LEAK_UNROOT(pages, RoundUp(bytes, SmallPage()));
  if (munmap(pages, RoundUp(bytes, SmallPage())) != 0)
    PLAT_Trace("PLAT_FreePages: %zu bytes at %p were not given back\n", bytes, pages);
}
