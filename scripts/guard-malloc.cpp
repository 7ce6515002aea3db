// A preloaded allocator that catches a write (or read) through a stale pointer at the moment it
// happens, in any code, the libraries' included: every block whose size lies in one class
// (GUARD_MIN..GUARD_MAX bytes, 97..144 unless set: glibc's 112- to 160-byte chunks), aligned
// ones too, gets a page of its own and ends where the page ends, and the page is taken away when
// the block is freed and never given out again. The stale access then faults where it is made,
// with its stack in the core. Every other size goes to glibc's allocator as usual.
//   g++ -shared -fPIC -O2 -o /tmp/libguard-malloc.so scripts/guard-malloc.cpp
//   LD_PRELOAD=/tmp/libguard-malloc.so ./Vantoria
// (the build's target `guardmalloc` makes build/tests/scripts/libguard-malloc.so so.)
// An overrun is caught too, whatever the block's size. The page after a block is never
// readable, and the block ends as near its page's end as its alignment allows: 16 bytes for a
// plain block (malloc, calloc, realloc, operator new), as glibc gives, or what memalign and its
// kin ask for, up to a page. An overrun that reaches the next page faults at the write; the
// slack before it (less than the alignment: 12 bytes after a block of 100) is filled, and a
// write found there aborts at the block's free. GUARD_ALIGN=1 aligns a plain block only as far
// as its size allows (100 bytes to 4, 104 to 8), so that it ends at the page's end exactly and
// every overrun faults at the write. That suffices for any object that fills its block (a
// type's size is a multiple of its alignment), but not for code that counts on glibc's 16: the
// software GL's code generator faults at its first compile so, which is why 16 is the default.
// The block's size and place are kept in a table beside the pages, not in the page, so that a
// page-aligned block takes the page's first byte.
// GUARD_GB (64) is the address space it reserves, one page a block; once it is used up, blocks
// go to glibc again. GUARD_STATS=1 prints the counts at exit. The kernel allows about 65,000
// mappings a process and each live block among freed pages costs two: a block that cannot be
// given a page of its own goes to glibc, and the counts say how many did. Every abort's line
// starts "guard-malloc: a ".
#include <errno.h>
#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

constexpr size_t kPage = 4096;
constexpr uint32_t kLive = 0x6c697665u, kFreed = 0x66726565u;
// The slack between an aligned block's end and its page's end holds this byte.
constexpr unsigned char kSlack = 0xa5;

// One a page, in a table of its own.
struct Slot {
  uint32_t state;
  uint16_t offset;  // the block's start within its page
  uint16_t size;
};

std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
bool g_ready = false;
char* g_base = nullptr;
Slot* g_slots = nullptr;
size_t g_pages = 0, g_next = 0;
size_t g_min = 97, g_max = 144, g_align = 16;
std::atomic<uint64_t> g_guarded{0}, g_freed{0}, g_refused{0}, g_freeKept{0};

struct Hold {
  Hold() {
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Hold() { g_lock.clear(std::memory_order_release); }
};

void Say(const char* text) {
  ssize_t n = write(2, text, strlen(text));
  (void)n;
}

[[noreturn]] void Die(const char* text) {
  Say(text);
  abort();
}

size_t EnvNumber(const char* name, size_t fallback) {
  const char* v = getenv(name);
  if (!v || !*v) return fallback;
  size_t n = 0;
  for (; *v >= '0' && *v <= '9'; ++v) n = n * 10 + static_cast<size_t>(*v - '0');
  return n;
}

bool PowerOfTwo(size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// With the lock held.
void Ready() {
  if (g_ready) return;
  g_ready = true;
  g_min = EnvNumber("GUARD_MIN", g_min);
  g_max = EnvNumber("GUARD_MAX", g_max);
  const size_t align = EnvNumber("GUARD_ALIGN", g_align);
  if (PowerOfTwo(align) && align <= kPage) g_align = align;
  const size_t pages = (EnvNumber("GUARD_GB", 64) << 30) / kPage;
  const int anon = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  void* p = mmap(nullptr, pages * kPage, PROT_NONE, anon, -1, 0);
  void* slots = mmap(nullptr, pages * sizeof(Slot), PROT_READ | PROT_WRITE, anon, -1, 0);
  if (p == MAP_FAILED || slots == MAP_FAILED) {
    Say("guard-malloc: no address space reserved; every block goes to glibc\n");
    return;
  }
  g_base = static_cast<char*>(p);
  g_slots = static_cast<Slot*>(slots);
  g_pages = pages;
}

bool Guarded(size_t size) { return size >= g_min && size <= g_max && size <= kPage; }

bool Ours(const void* p) {
  const char* c = static_cast<const char*>(p);
  return g_base && c >= g_base && c < g_base + g_pages * kPage;
}

// The largest power of two that divides size, 16 at most: the most any object filling the block
// can need.
size_t SizeAlign(size_t size) { return size == 0 ? 16 : (size & -size) < 16 ? (size & -size) : 16; }

// A fresh page's block, ending as near the page's end as align allows, or null when there is
// none to give (glibc serves it then).
void* Take(size_t size, size_t align) {
  char* page;
  size_t index;
  {
    Hold hold;
    Ready();
    if (!Guarded(size) || g_next >= g_pages) return nullptr;
    index = g_next++;
    page = g_base + index * kPage;
  }
  if (mprotect(page, kPage, PROT_READ | PROT_WRITE) != 0) {
    ++g_refused;
    return nullptr;
  }
  if (align < g_align) align = g_align;
  if (align < SizeAlign(size)) align = SizeAlign(size);
  const size_t offset = (kPage - size) & ~(align - 1);
  // The block itself stays as the fresh page reads, zeros: calloc's blocks come from here too.
  memset(page + offset + size, kSlack, kPage - offset - size);
  g_slots[index] = Slot{kLive, static_cast<uint16_t>(offset), static_cast<uint16_t>(size)};
  ++g_guarded;
  return page + offset;
}

void Give(void* p) {
  const size_t index = static_cast<size_t>(static_cast<char*>(p) - g_base) / kPage;
  char* page = g_base + index * kPage;
  Slot& slot = g_slots[index];
  if (slot.state == kFreed) Die("guard-malloc: a block freed twice\n");
  if (slot.state != kLive || static_cast<char*>(p) != page + slot.offset)
    Die("guard-malloc: a pointer it never gave is freed\n");
  const char* end = page + slot.offset + slot.size;
  for (const char* c = end; c < page + kPage; ++c)
    if (static_cast<unsigned char>(*c) != kSlack)
      Die("guard-malloc: a block written past its end, found on its free\n");
  slot.state = kFreed;
  ++g_freed;
  madvise(page, kPage, MADV_DONTNEED);
  // Refused when the kernel's count of mappings is full: the page stays, its block unguarded.
  if (mprotect(page, kPage, PROT_NONE) != 0) ++g_freeKept;
}

struct Stats {
  ~Stats() {
    if (EnvNumber("GUARD_STATS", 0) == 0) return;
    char line[200];
    const int n = snprintf(line, sizeof line,
                           "guard-malloc: %lu blocks of %lu..%lu bytes guarded, %lu freed, %lu "
                           "refused a page, %lu left open on free\n",
                           (unsigned long)g_guarded.load(), (unsigned long)g_min,
                           (unsigned long)g_max, (unsigned long)g_freed.load(),
                           (unsigned long)g_refused.load(), (unsigned long)g_freeKept.load());
    if (n > 0) {
      ssize_t w = write(2, line, static_cast<size_t>(n));
      (void)w;
    }
  }
} g_stats;

}  // namespace

extern "C" {

void* malloc(size_t size) {
  if (void* p = Take(size, 1)) return p;
  return __libc_malloc(size);
}

void free(void* p) {
  if (!p) return;
  if (Ours(p)) return Give(p);
  __libc_free(p);
}

void* calloc(size_t n, size_t size) {
  size_t total;
  if (__builtin_mul_overflow(n, size, &total)) {
    errno = ENOMEM;
    return nullptr;
  }
  if (void* p = Take(total, 1)) return p;
  return __libc_calloc(n, size);
}

size_t malloc_usable_size(void* p);

// Aligned blocks of the class too (the movie decoders allocate so); a larger alignment than a
// page's, or one glibc rounds up, goes to glibc.
void* memalign(size_t align, size_t size) {
  if (align <= kPage && PowerOfTwo(align))
    if (void* p = Take(size, align)) return p;
  return __libc_memalign(align, size);
}

int posix_memalign(void** out, size_t align, size_t size) {
  if (align < sizeof(void*) || !PowerOfTwo(align)) return EINVAL;
  void* p = memalign(align, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* aligned_alloc(size_t align, size_t size) { return memalign(align, size); }

void* valloc(size_t size) { return memalign(kPage, size); }

void* pvalloc(size_t size) {
  return memalign(kPage, size == 0 ? kPage : (size + kPage - 1) & ~(kPage - 1));
}

void* realloc(void* p, size_t size) {
  if (!p) return malloc(size);
  if (size == 0) {
    free(p);
    return nullptr;
  }
  const bool ours = Ours(p);
  if (!ours) {
    Hold hold;
    Ready();
  }
  if (!ours && !Guarded(size)) return __libc_realloc(p, size);
  void* q = malloc(size);
  if (!q) return nullptr;
  const size_t old = malloc_usable_size(p);
  memcpy(q, p, old < size ? old : size);
  free(p);
  return q;
}

void* reallocarray(void* p, size_t n, size_t size) {
  size_t total;
  if (__builtin_mul_overflow(n, size, &total)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, total);
}

size_t malloc_usable_size(void* p) {
  if (!p) return 0;
  if (Ours(p)) return g_slots[static_cast<size_t>(static_cast<char*>(p) - g_base) / kPage].size;
  // glibc's chunk header: its size, less the header's word, for a block not mapped on its own.
  const size_t word = reinterpret_cast<const size_t*>(p)[-1];
  const size_t chunk = word & ~size_t{7};
  return (word & 2) ? chunk - 2 * sizeof(size_t) : chunk - sizeof(size_t);
}

}  // extern "C"
