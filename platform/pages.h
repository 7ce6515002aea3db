#pragma once
// Memory for the engine's large blocks: zeroed pages straight from the system, asked to come as
// large pages where a block spans them. A battle's records lie scattered over tens of megabytes,
// and on small pages nearly every read of one misses the address cache as well as the data cache.
// Pages are committed as they are first written, as calloc's fresh pages are.
#include <cstddef>

// Zeroed memory of `bytes`, or null (traced) when the system has none or bytes is 0. Give it back
// with PLAT_FreePages and the same size.
void* PLAT_AllocPages(size_t bytes);
void PLAT_FreePages(void* pages, size_t bytes);
// Tests: the next `count` PLAT_AllocPages are refused as a system without memory refuses them;
// 0 refuses none.
void PLAT_RefusePages(int count);

// A deleter for a smart pointer that owns such memory.
struct PLAT_PAGESDELETER {
  size_t bytes;
  void operator()(void* pages) const { PLAT_FreePages(pages, bytes); }
};
