// Run with scripts/guard-malloc.cpp preloaded by guard-malloc_test.py: each case does one thing
// with the allocator's blocks and says "survived" if it lives through it.
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr uintptr_t kPage = 4096;

// Room left after the block's end on its page: a guarded block of this size ends there.
uintptr_t Tail(const void* p, size_t size) {
  return (kPage - (reinterpret_cast<uintptr_t>(p) + size) % kPage) % kPage;
}

int failures = 0;

// Hides a pointer and the writes before it from the compiler, which would drop a block or a write
// never read, or warn of a use it sees is after the free: each is what a case does on purpose.
template <typename T>
T* Opaque(T* p) {
  asm volatile("" : "+r"(p) : : "memory");
  return p;
}

void Expect(bool ok, const char* what, size_t align, size_t size, const void* p) {
  if (ok) return;
  printf("FAIL %s: align %zu size %zu at %p\n", what, align, size, p);
  ++failures;
}

// The least alignment of a block: GUARD_ALIGN, 16 unless set.
size_t Least() {
  const char* asked = getenv("GUARD_ALIGN");
  return asked ? strtoul(asked, nullptr, 10) : 16;
}

// Every aligned way, at alignments up to a page: the block is aligned, guarded (it ends less
// than its alignment short of its page's end) and whole (written end to end, then freed).
void Aligned() {
  const size_t cases[][2] = {{4096, 128}, {4096, 97}, {256, 120}, {64, 100}, {32, 144}, {8, 101}};
  for (const auto& c : cases) {
    const size_t align = c[0], size = c[1];
    void* blocks[3] = {};
    Expect(posix_memalign(&blocks[0], align, size) == 0, "posix_memalign", align, size, nullptr);
    blocks[1] = aligned_alloc(align, size);
    blocks[2] = memalign(align, size);
    for (void* p : blocks) {
      Expect(p && reinterpret_cast<uintptr_t>(p) % align == 0, "aligned", align, size, p);
      if (!p) continue;
      Expect(Tail(p, size) < (align > Least() ? align : Least()), "guarded", align, size, p);
      memset(p, 0x5c, size);
      free(Opaque(p));
    }
  }
  void* p = valloc(100);
  Expect(p && reinterpret_cast<uintptr_t>(p) % kPage == 0, "valloc", kPage, 100, p);
  free(p);
}

// Plain blocks end as near their page's end as their alignment allows: GUARD_ALIGN (16 unless
// set), or their size's own if that is more. calloc's read as zeros; realloc keeps the contents.
void Plain() {
  const size_t least = Least();
  for (size_t size = 97; size <= 144; ++size) {
    char* p = static_cast<char*>(malloc(size));
    const size_t own = (size & -size) < 16 ? (size & -size) : 16;
    const size_t align = least > own ? least : own;
    Expect(reinterpret_cast<uintptr_t>(p) % align == 0, "aligned", align, size, p);
    Expect(Tail(p, size) == (kPage - size) % align, "ends near its page's end", align, size, p);
    memset(p, 7, size);
    char* q = static_cast<char*>(realloc(p, 140));
    Expect(q[0] == 7 && q[(size < 140 ? size : 140) - 1] == 7, "realloc keeps", 1, size, q);
    free(q);
    char* z = static_cast<char*>(calloc(1, size));
    for (size_t i = 0; i < size; ++i)
      if (z[i] != 0) Expect(false, "calloc zeros", 1, size, z);
    free(z);
  }
}

// Four bytes written past a block of SIZE bytes (aligned to ALIGN by posix_memalign, or plain
// from malloc), then the block freed: "written" once the write is done.
int Overrun(size_t size, size_t align) {
  void* block = nullptr;
  if (align == 0)
    block = malloc(size);
  else if (posix_memalign(&block, align, size) != 0)
    return 2;
  volatile char* p = static_cast<char*>(block);
  for (size_t i = size; i < size + 4; ++i) p[i] = 1;
  printf("written\n");
  fflush(stdout);
  free(block);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  if (strcmp(what, "aligned") == 0) {
    Aligned();
  } else if (strcmp(what, "plain") == 0) {
    Plain();
  } else if (strcmp(what, "overrun") == 0 && argc > 2) {
    if (Overrun(strtoul(argv[2], nullptr, 10), argc > 3 ? strtoul(argv[3], nullptr, 10) : 0))
      return 2;
  } else if (strcmp(what, "use-after-free") == 0) {
    char* p = static_cast<char*>(malloc(120));
    free(Opaque(p));
    *Opaque(p) = 1;
  } else if (strcmp(what, "double-free") == 0) {
    void* p = malloc(120);
    free(Opaque(p));
    free(Opaque(p));
  } else {
    return 2;
  }
  printf("survived\n");
  return failures ? 1 : 0;
}
