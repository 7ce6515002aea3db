// A preloaded allocator that catches a write (or read) through a stale pointer at the moment it
// happens, in any code, the libraries' included: every block whose size lies in one class
// (GUARD_MIN..GUARD_MAX bytes, 97..144 unless set: glibc's 112- to 160-byte chunks), aligned
// ones too, gets a page of its own, ending at the page's end, and the page is taken away when
// the block is freed and never given out again. The stale access then faults where it is made,
// with its stack in the core. Every other size goes to glibc's allocator as usual. A block
// overrun past its end faults as well.
//   g++ -shared -fPIC -O2 -o /tmp/libguard-malloc.so scripts/guard-malloc.cpp
//   LD_PRELOAD=/tmp/libguard-malloc.so ./Vantoria
// GUARD_GB (64) is the address space it reserves, one page a block; once it is used up, blocks
// go to glibc again. GUARD_STATS=1 prints the counts at exit. The kernel allows about 65,000
// mappings a process and each live block among freed pages costs two: a block that cannot be
// given a page of its own goes to glibc, and the counts say how many did.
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
constexpr uint64_t kLive = 0x6c6976656775617aull, kFreed = 0x6672656564677561ull;

// At the start of each block's page; the block ends at the page's end.
struct Header {
  uint64_t state;
  size_t size;
};

std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
bool g_ready = false;
char* g_base = nullptr;
size_t g_pages = 0, g_next = 0;
size_t g_min = 97, g_max = 144;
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

size_t EnvNumber(const char* name, size_t fallback) {
  const char* v = getenv(name);
  if (!v || !*v) return fallback;
  size_t n = 0;
  for (; *v >= '0' && *v <= '9'; ++v) n = n * 10 + static_cast<size_t>(*v - '0');
  return n;
}

// With the lock held.
void Ready() {
  if (g_ready) return;
  g_ready = true;
  g_min = EnvNumber("GUARD_MIN", g_min);
  g_max = EnvNumber("GUARD_MAX", g_max);
  const size_t bytes = EnvNumber("GUARD_GB", 64) << 30;
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    Say("guard-malloc: no address space reserved; every block goes to glibc\n");
    return;
  }
  g_base = static_cast<char*>(p);
  g_pages = bytes / kPage;
}

bool Guarded(size_t size) { return size >= g_min && size <= g_max && size + sizeof(Header) <= kPage; }

bool Ours(const void* p) {
  const char* c = static_cast<const char*>(p);
  return g_base && c >= g_base && c < g_base + g_pages * kPage;
}

Header* HeaderOf(void* p) {
  return reinterpret_cast<Header*>(reinterpret_cast<uintptr_t>(p) & ~(kPage - 1));
}

// A fresh page's block, or null when there is none to give (glibc serves it then).
void* Take(size_t size, size_t align = 16) {
  char* page;
  {
    Hold hold;
    Ready();
    if (!Guarded(size) || g_next >= g_pages) return nullptr;
    page = g_base + g_next++ * kPage;
  }
  if (mprotect(page, kPage, PROT_READ | PROT_WRITE) != 0) {
    ++g_refused;
    return nullptr;
  }
  auto* h = reinterpret_cast<Header*>(page);
  h->state = kLive;
  h->size = size;
  ++g_guarded;
  return page + ((kPage - size) & ~(align - 1));
}

void Give(void* p) {
  Header* h = HeaderOf(p);
  if (h->state != kLive) {
    Say(h->state == kFreed ? "guard-malloc: a block freed twice\n" : "guard-malloc: free of a pointer it never gave\n");
    abort();
  }
  h->state = kFreed;
  ++g_freed;
  madvise(h, kPage, MADV_DONTNEED);
  // Refused when the kernel's count of mappings is full: the page stays, its block unguarded.
  if (mprotect(h, kPage, PROT_NONE) != 0) ++g_freeKept;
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
  if (void* p = Take(size)) return p;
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
  if (void* p = Take(total)) return p;  // a fresh page reads as zeros
  return __libc_calloc(n, size);
}

size_t malloc_usable_size(void* p);

// Aligned blocks of the class too (the movie decoders allocate so); a larger alignment than a
// page's goes to glibc.
void* memalign(size_t align, size_t size) {
  if (align <= kPage && (align & (align - 1)) == 0)
    if (void* p = Take(size, align < 16 ? 16 : align)) return p;
  return __libc_memalign(align, size);
}

int posix_memalign(void** out, size_t align, size_t size) {
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  void* p = memalign(align, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* aligned_alloc(size_t align, size_t size) { return memalign(align, size); }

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
  if (Ours(p)) return HeaderOf(p)->size;
  // glibc's chunk header: its size, less the header's word, for a block not mapped on its own.
  const size_t word = reinterpret_cast<const size_t*>(p)[-1];
  const size_t chunk = word & ~size_t{7};
  return (word & 2) ? chunk - 2 * sizeof(size_t) : chunk - sizeof(size_t);
}

}  // extern "C"
