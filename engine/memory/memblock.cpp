// First-fit chunks inside a named block. Chunk words are offsets from the block start so that a
// header stays 16 bytes; word 0 of a used chunk is its own offset, which leads back to the block.
#include "engine/memory/memblock.h"

#include <cstring>

#include "engine/memory/memtry.h"
#include "platform/trace.h"

// Under AddressSanitizer the block is marked as the system heap is: every chunk header, the data
// of a free chunk and the slack that rounding leaves behind a request are poisoned, so that a use
// of a freed chunk or a write past a request is named where it happens. This file is built
// without the checks (see engine/CMakeLists.txt): only the allocator reads and writes headers.
#if defined(VN_POISON_FREED_CHUNKS)
#include <sanitizer/asan_interface.h>
#define VN_POISON(p, n) __asan_poison_memory_region(p, n)
#define VN_UNPOISON(p, n) __asan_unpoison_memory_region(p, n)
#else
#define VN_POISON(p, n) ((void)(p), (void)(n))
#define VN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct Chunk {
  uint32_t w0;      // used: own offset (block = chunk - w0); free: next free chunk
  uint32_t dwSize;  // data bytes; bit 0 while in use
  uint32_t w2;      // free: previous free chunk
  uint32_t w3;      // the chunk before it in address order
};
static_assert(sizeof(Chunk) == SGE_MEMCHUNK_HEADER_SIZE);

constexpr uint32_t kInUse = 1;
constexpr uint32_t kSizeMask = ~3u;
constexpr uint32_t kFirstChunk = SGE_MEMBLOCK_HEADER_SIZE;
// Blocks that may be named by a chunk; a pointer is trusted as a block only when listed here.
// Each entry keeps its range so that a pointer can be placed without reading memory around it.
constexpr int kMaxBlocks = 256;
struct Registered {
  SGE_MEMBLOCK* block;
  uint32_t size;
};
Registered g_blocks[kMaxBlocks];
int g_numBlocks = 0;
// A copy of the entry that answered the last search, with the addresses its chunks' data may
// take: allocations and frees come in runs on one block, and trying it first spares a walk over
// every block for each pointer. Emptied (a range holding nothing) whenever the list changes.
struct LastFound {
  const SGE_MEMBLOCK* block = nullptr;
  uintptr_t dataFrom = 0;
  uintptr_t dataEnd = 0;
};
LastFound g_last;

char* Base(SGE_MEMBLOCK* b) { return reinterpret_cast<char*>(b); }
Chunk* At(SGE_MEMBLOCK* b, uint32_t off) { return reinterpret_cast<Chunk*>(Base(b) + off); }
uint32_t Off(SGE_MEMBLOCK* b, const Chunk* c) {
  return static_cast<uint32_t>(reinterpret_cast<const char*>(c) - Base(b));
}
uint32_t Size(const Chunk* c) { return c->dwSize & kSizeMask; }
bool IsFree(const Chunk* c) { return (c->dwSize & kInUse) == 0; }
Chunk* After(SGE_MEMBLOCK* b, const Chunk* c) {
  return At(b, Off(b, c) + SGE_MEMCHUNK_HEADER_SIZE + Size(c));
}
void* Data(Chunk* c) { return reinterpret_cast<char*>(c) + SGE_MEMCHUNK_HEADER_SIZE; }
Chunk* ChunkOf(void* p) {
  return reinterpret_cast<Chunk*>(static_cast<char*>(p) - SGE_MEMCHUNK_HEADER_SIZE);
}

// A chunk handed out for `size` bytes: those usable, the rest of its data poisoned.
void Hand(Chunk* c, uint32_t size) {
  VN_POISON(Data(c), Size(c));
  VN_UNPOISON(Data(c), size);
}

// Sizes above this cannot be rounded up in 32 bits.
constexpr uint32_t kMaxRequest = 0xFFFFFFFFu - (SGE_MEM_GRANULE - 1);
uint32_t RoundUp(uint32_t size) { return (size + SGE_MEM_GRANULE - 1) & ~(SGE_MEM_GRANULE - 1); }

void PushFree(SGE_MEMBLOCK* b, Chunk* c) {
  c->w0 = b->dwFirstFree;
  c->w2 = 0;
  if (b->dwFirstFree) At(b, b->dwFirstFree)->w2 = Off(b, c);
  b->dwFirstFree = Off(b, c);
}

void UnlinkFree(SGE_MEMBLOCK* b, Chunk* c) {
  if (c->w2)
    At(b, c->w2)->w0 = c->w0;
  else
    b->dwFirstFree = c->w0;
  if (c->w0) At(b, c->w0)->w2 = c->w2;
}

// Cuts a free chunk after `size` bytes of c's data when the rest can carry a header and data.
// The rest lies in what was a free chunk (c itself, or the one c grows into), poisoned whole
// already: poisoning it again cost a write over an eighth of the rest at every allocation, two
// megabytes each from a fresh mission's level block.
void SplitAfter(SGE_MEMBLOCK* b, Chunk* c, uint32_t total, uint32_t size) {
  const uint32_t inUse = c->dwSize & kInUse;
  if (total - size > SGE_MEMCHUNK_HEADER_SIZE) {
    Chunk* rest = At(b, Off(b, c) + SGE_MEMCHUNK_HEADER_SIZE + size);
    rest->dwSize = total - size - SGE_MEMCHUNK_HEADER_SIZE;
    rest->w3 = Off(b, c);
    After(b, rest)->w3 = Off(b, rest);
    c->dwSize = size | inUse;
    PushFree(b, rest);
  } else {
    c->dwSize = total | inUse;
    After(b, c)->w3 = Off(b, c);
  }
}

LastFound Found(const Registered& r) {
  const auto start = reinterpret_cast<uintptr_t>(r.block);
  return {r.block, start + kFirstChunk + SGE_MEMCHUNK_HEADER_SIZE,
          start + r.size - SGE_MEMCHUNK_HEADER_SIZE};
}

void Register(SGE_MEMBLOCK* b, uint32_t size) {
  g_last = {};
  for (int i = 0; i < g_numBlocks; ++i) {
    if (g_blocks[i].block == b) {
      g_blocks[i].size = size;
      return;
    }
  }
  g_blocks[g_numBlocks++] = {b, size};
}

// Forgets every block that lies inside [start, start + size).
void UnregisterRange(const char* start, uint32_t size) {
  g_last = {};
  int kept = 0;
  for (int i = 0; i < g_numBlocks; ++i) {
    const char* p = reinterpret_cast<const char*>(g_blocks[i].block);
    if (p < start || p >= start + size) g_blocks[kept++] = g_blocks[i];
  }
  g_numBlocks = kept;
}

// The searches below try the last block found inline and walk the list out of line: the newest
// entry that matches wins (the blocks carved last are the busiest, and nest in the older ones).
[[gnu::noinline]] bool SearchKnown(const SGE_MEMBLOCK* b) {
  for (int i = g_numBlocks - 1; i >= 0; --i) {
    if (g_blocks[i].block == b) {
      g_last = Found(g_blocks[i]);
      return true;
    }
  }
  return false;
}

bool Known(const SGE_MEMBLOCK* b) { return b == g_last.block || SearchKnown(b); }

bool InData(uintptr_t a, const LastFound& r) { return a >= r.dataFrom && a < r.dataEnd; }

[[gnu::noinline]] const SGE_MEMBLOCK* SearchAround(uintptr_t a) {
  for (int i = g_numBlocks - 1; i >= 0; --i) {
    const LastFound r = Found(g_blocks[i]);
    if (InData(a, r)) {
      g_last = r;
      return r.block;
    }
  }
  return nullptr;
}

// The block whose chunks' data could hold p, or none: only with one may p's header be read.
const SGE_MEMBLOCK* BlockAround(const void* p) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  return InData(a, g_last) ? g_last.block : SearchAround(a);
}

bool Intact(const SGE_MEMBLOCK* b) {
  return b->pSelf == b && std::memcmp(b->szMagic, SGE_MEMBLOCK_MAGIC, sizeof b->szMagic) == 0;
}

bool Live(const SGE_MEMBLOCK* b) { return b && Known(b) && Intact(b); }

[[gnu::cold, gnu::noinline]] SGE_MEMBLOCK* NotAChunk(const char* what, const void* ptr) {
  PLAT_Trace("%s: %p is not a chunk of a memory block\n", what, ptr);
  return nullptr;
}

// Whether c, at off in the intact block b, fits in it and the neighbours in address order agree
// that it is a chunk of b.
bool FitsAt(SGE_MEMBLOCK* b, const Chunk* c, uint32_t off) {
  const uint64_t end = uint64_t{off} + SGE_MEMCHUNK_HEADER_SIZE + Size(c);
  if (end > b->dwTotalSize - SGE_MEMCHUNK_HEADER_SIZE) return false;
  if (At(b, static_cast<uint32_t>(end))->w3 != off) return false;
  const uint32_t before = c->w3;
  if (before == 0) return off == kFirstChunk;
  return before >= kFirstChunk && before < off && Off(b, After(b, At(b, before))) == off;
}

// The block owning a live chunk, or none (with a trace) for anything else.
SGE_MEMBLOCK* OwnerOf(void* ptr, const char* what) {
  if (reinterpret_cast<uintptr_t>(ptr) % SGE_MEM_GRANULE != 0) {
    PLAT_Trace("%s: misaligned pointer %p\n", what, ptr);
    return nullptr;
  }
  const SGE_MEMBLOCK* around = BlockAround(ptr);
  if (!around) return NotAChunk(what, ptr);
  Chunk* c = ChunkOf(ptr);
  if (IsFree(c)) {
    PLAT_Trace("%s: %p is not in use (freed twice?)\n", what, ptr);
    return nullptr;
  }
  const uint32_t off = c->w0;
  if (off < kFirstChunk || off % SGE_MEM_GRANULE != 0 || reinterpret_cast<uintptr_t>(c) < off)
    return NotAChunk(what, ptr);
  auto* b = reinterpret_cast<SGE_MEMBLOCK*>(reinterpret_cast<char*>(c) - off);
  // A header forged by data inside a chunk names no block or disagrees with its neighbours. The
  // block found around the pointer is registered already; one nested inside it is looked up.
  if (!(b == around ? Intact(b) : Live(b)) || !FitsAt(b, c, off)) return NotAChunk(what, ptr);
  return b;
}

// The same checks for a live chunk of the block found last, made without a search or a call: none
// for anything else, which OwnerOf then looks at again and reports.
SGE_MEMBLOCK* OwnerInLastFound(void* ptr) {
  const auto a = reinterpret_cast<uintptr_t>(ptr);
  if (a % SGE_MEM_GRANULE != 0 || !InData(a, g_last)) return nullptr;
  auto* b = const_cast<SGE_MEMBLOCK*>(g_last.block);
  const Chunk* c = ChunkOf(ptr);
  const uint32_t off = Off(b, c);
  return !IsFree(c) && c->w0 == off && Intact(b) && FitsAt(b, c, off) ? b : nullptr;
}

// Frees c, a live chunk of b whose neighbours were checked, merging it with free neighbours.
[[gnu::always_inline]] inline void Release(SGE_MEMBLOCK* b, Chunk* c) {
  // The merged chunk's header and size are settled before anything is written.
  Chunk* cur = c;
  uint32_t size = Size(c);
  Chunk* prev = c->w3 ? At(b, c->w3) : nullptr;
  Chunk* next = After(b, c);
  const bool absorbed = prev && IsFree(prev);
  if (absorbed) {
    cur = prev;
    size += Size(prev) + SGE_MEMCHUNK_HEADER_SIZE;
  }
  // Cleared even when merged away, so that freeing the pointer again reads as a double free.
  c->dwSize &= ~kInUse;
  if (IsFree(next)) {
    UnlinkFree(b, next);
    size += SGE_MEMCHUNK_HEADER_SIZE + Size(next);
  }
  cur->dwSize = size;
  After(b, cur)->w3 = Off(b, cur);
  if (!absorbed) PushFree(b, cur);
  VN_POISON(cur, SGE_MEMCHUNK_HEADER_SIZE + Size(cur));
}

[[gnu::noinline]] int32_t FreeChecked(void* ptr) {
  if (!ptr) return 0;
  SGE_MEMBLOCK* b = OwnerOf(ptr, "SGE_MemFree");
  if (!b) return 0;
  Release(b, ChunkOf(ptr));
  return 1;
}

}  // namespace

int32_t SGE_IsMemBlock(const SGE_MEMBLOCK* block) { return Live(block); }

SGE_MEMBLOCK* SGE_FormatMemBlock(void* start, uint32_t size, const char* name) {
  if (!start || size == 0) {
    PLAT_Trace("SGE_FormatMemBlock: no range for %s\n", name ? name : "(unnamed)");
    return nullptr;
  }
  const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + SGE_MEM_GRANULE - 1) &
                          ~uintptr_t(SGE_MEM_GRANULE - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) & ~uintptr_t(SGE_MEM_GRANULE - 1);
  if (end <= first || end - first < SGE_MEMBLOCK_OVERHEAD) {
    PLAT_Trace("SGE_FormatMemBlock: range of %u bytes too small for %s\n", size,
               name ? name : "(unnamed)");
    return nullptr;
  }
  auto* b = reinterpret_cast<SGE_MEMBLOCK*>(first);
  if (g_numBlocks == kMaxBlocks && !Known(b)) {
    PLAT_Trace("SGE_FormatMemBlock: more than %d blocks, %s refused\n", kMaxBlocks,
               name ? name : "(unnamed)");
    return nullptr;
  }
  const auto total = static_cast<uint32_t>(end - first);
  VN_UNPOISON(b, total);
  // Whatever was formatted inside this range is gone now.
  UnregisterRange(reinterpret_cast<const char*>(b), total);
  std::memset(b, 0, sizeof *b);
  b->dwTotalSize = total;
  b->pSelf = b;
  b->dwTotalSize2 = total;
  std::memcpy(b->szMagic, SGE_MEMBLOCK_MAGIC, sizeof b->szMagic);
  if (name) std::strncpy(b->szName, name, sizeof b->szName - 1);

  Chunk* c = At(b, kFirstChunk);
  c->dwSize = total - SGE_MEMBLOCK_OVERHEAD;
  c->w0 = c->w2 = c->w3 = 0;
  // The end marker is a used chunk of size 0 so that nothing merges past the end.
  Chunk* marker = At(b, total - SGE_MEMCHUNK_HEADER_SIZE);
  marker->w0 = total - SGE_MEMCHUNK_HEADER_SIZE;
  marker->dwSize = kInUse;
  marker->w2 = 0;
  marker->w3 = kFirstChunk;
  b->dwFirstFree = kFirstChunk;
  VN_POISON(c, SGE_MEMCHUNK_HEADER_SIZE + Size(c));
  VN_POISON(marker, SGE_MEMCHUNK_HEADER_SIZE);
  Register(b, total);
  return b;
}

int32_t SGE_ReleaseMemBlock(SGE_MEMBLOCK* block) {
  if (!Live(block)) {
    PLAT_Trace("SGE_ReleaseMemBlock: %p is not a live block\n", static_cast<void*>(block));
    return 0;
  }
  const uint32_t size = block->dwTotalSize;
  SGE_FormatMemBlock(block, size, "_unused");
  std::memcpy(block->szMagic, "xxxxxxx", sizeof block->szMagic);
  UnregisterRange(Base(block), size);
  VN_UNPOISON(block, size);
  return 1;
}

void* SGE_GetMemBlockRange(SGE_MEMBLOCK* block, uint32_t* outSize) {
  if (!block) {
    if (outSize) *outSize = 0;
    return nullptr;
  }
  if (outSize) *outSize = block->dwTotalSize;
  return block;
}

namespace {

void* Alloc(SGE_MEMBLOCK* block, uint32_t size, bool traceFull) {
  if (!Live(block)) {
    PLAT_Trace("SGE_MemAlloc: %p is not a live block\n", static_cast<void*>(block));
    return nullptr;
  }
  if (size == 0 || size > kMaxRequest) {
    PLAT_Trace("SGE_MemAlloc: bad size %u in %s\n", size, block->szName);
    return nullptr;
  }
  const uint32_t need = RoundUp(size);
  // Free chunks carry no flag in their size word, which is compared as it stands.
  uint32_t off = block->dwFirstFree;
  while (off && At(block, off)->dwSize < need) off = At(block, off)->w0;
  if (!off) {
    if (traceFull) PLAT_Trace("SGE_MemAlloc: no room for %u bytes in %s\n", size, block->szName);
    return nullptr;
  }
  Chunk* c = At(block, off);
  UnlinkFree(block, c);
  c->dwSize |= kInUse;
  SplitAfter(block, c, Size(c), need);
  c->w0 = off;
  Hand(c, size);
  return Data(c);
}

}  // namespace

void* SGE_MemAlloc(SGE_MEMBLOCK* block, uint32_t size) { return Alloc(block, size, true); }

void* SGE_MemTryAlloc(SGE_MEMBLOCK* block, uint32_t size) { return Alloc(block, size, false); }

void* SGE_MemCalloc(SGE_MEMBLOCK* block, uint32_t size) {
  void* p = SGE_MemAlloc(block, size);
  if (!p) return nullptr;
  // The slack is zeroed too: a chunk grown in place later shows zeros there.
  VN_UNPOISON(p, RoundUp(size));
  std::memset(p, 0, RoundUp(size));
  Hand(ChunkOf(p), size);
  return p;
}

// Chunks of the block found last are freed without a search or a call.
int32_t SGE_MemFree(void* ptr) {
  SGE_MEMBLOCK* b = OwnerInLastFound(ptr);
  if (!b) return FreeChecked(ptr);
  Release(b, ChunkOf(ptr));
  return 1;
}

uint32_t SGE_MemSize(const void* ptr) {
  if (!ptr) return 0;
  void* p = const_cast<void*>(ptr);
  return OwnerOf(p, "SGE_MemSize") ? Size(ChunkOf(p)) : 0;
}

namespace {

void* Grow(void* ptr, uint32_t size, bool zero, const char* what) {
  if (!ptr) {
    PLAT_Trace("%s: no chunk to grow\n", what);
    return nullptr;
  }
  SGE_MEMBLOCK* b = OwnerOf(ptr, what);
  if (!b) return nullptr;
  if (size == 0) {
    SGE_MemFree(ptr);
    return nullptr;
  }
  if (size > kMaxRequest) {
    PLAT_Trace("%s: bad size %u in %s\n", what, size, b->szName);
    return nullptr;
  }
  Chunk* c = ChunkOf(ptr);
  const uint32_t old = Size(c);
  const uint32_t need = RoundUp(size);
  if (old >= need) {
    Hand(c, size);
    return ptr;
  }
  Chunk* next = After(b, c);
  if (IsFree(next) && uint64_t(old) + SGE_MEMCHUNK_HEADER_SIZE + Size(next) >= need) {
    UnlinkFree(b, next);
    SplitAfter(b, c, old + SGE_MEMCHUNK_HEADER_SIZE + Size(next), need);
    VN_UNPOISON(Data(c), need);
    if (zero) std::memset(static_cast<char*>(ptr) + old, 0, need - old);
    Hand(c, size);
    return ptr;
  }
  void* moved = SGE_MemAlloc(b, size);
  if (!moved) {
    PLAT_Trace("%s: cannot grow %p to %u bytes in %s, kept\n", what, ptr, size, b->szName);
    return nullptr;
  }
  // The whole of the old chunk moves, its slack too; the slack of the new one is marked after.
  VN_UNPOISON(ptr, old);
  VN_UNPOISON(moved, need);
  std::memcpy(moved, ptr, old);
  if (zero) std::memset(static_cast<char*>(moved) + old, 0, need - old);
  Hand(ChunkOf(moved), size);
  SGE_MemFree(ptr);
  return moved;
}

}  // namespace

void* SGE_MemRealloc(void* ptr, uint32_t size) { return Grow(ptr, size, false, "SGE_MemRealloc"); }
void* SGE_MemRecalloc(void* ptr, uint32_t size) { return Grow(ptr, size, true, "SGE_MemRecalloc"); }

void SGE_GetMemBlockStats(SGE_MEMSTATS* out, SGE_MEMBLOCK* block) {
  if (!out) return;
  std::memset(out, 0, sizeof *out);
  if (!block) return;
  out->pBlock = block;
  if (!SGE_IsMemBlock(block)) return;
  const uint32_t marker = block->dwTotalSize - SGE_MEMCHUNK_HEADER_SIZE;
  for (uint32_t off = kFirstChunk; off < marker;) {
    Chunk* c = At(block, off);
    const uint32_t size = Size(c);
    if (uint64_t(off) + SGE_MEMCHUNK_HEADER_SIZE + size > marker) {
      PLAT_Trace("SGE_GetMemBlockStats: chunk at %u of %s is corrupt\n", off, block->szName);
      return;
    }
    if (IsFree(c)) {
      out->dwFreeBytes += size;
      ++out->dwFreeChunks;
      if (size > out->dwLargestFree) out->dwLargestFree = size;
      if (out->dwFreeChunks == 1 || size < out->dwSmallestFree) out->dwSmallestFree = size;
    } else {
      out->dwUsedBytes += size;
      ++out->dwUsedChunks;
      if (size > out->dwLargestUsed) out->dwLargestUsed = size;
      if (out->dwUsedChunks == 1 || size < out->dwSmallestUsed) out->dwSmallestUsed = size;
    }
    off += SGE_MEMCHUNK_HEADER_SIZE + size;
  }
}
