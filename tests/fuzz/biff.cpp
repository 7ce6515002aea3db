// BIFF containers: opened in a heap sized as the object loaders size theirs, every block and
// chunk walked and every chunk's data read.
#include "engine/biff/biff.h"
#include "engine/memory/memblock.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  vnfuzz::Write("fuzz.pow", data, size);
  void* heap = nullptr;
  SPW_BIFF_FILE* file = SPW_BIFF_OpenFile("fuzz.pow", &heap, SPW_BIFF_HEADER_HEAP);
  if (file) {
    for (SPW_BIFF_BLOCK* b = file->pFirstBlock; b; b = b->pNext) {
      // Looked up by tag as the loaders do.
      for (SPW_BIFF_BLOCK* same = SPW_BIFF_FindBlock(file, b->szTag); same;
           same = SPW_BIFF_NextBlock(file, same))
        if (b->pFirstChunk) SPW_BIFF_FindChunk(file, same, b->pFirstChunk->szTag);
      for (SPW_BIFF_CHUNK* c = b->pFirstChunk; c; c = c->pNext) {
        const uint8_t* bytes = SPW_BIFF_ChunkData(file, c);
        if (bytes && c->dwSize) {
          volatile uint8_t last = bytes[c->dwSize - 1];  // the whole chunk must be there
          (void)last;
        }
      }
    }
    SPW_BIFF_CloseFile(file, heap);
  } else if (heap) {
    SPW_BIFF_FreeHeap(heap);
  }
  return 0;
}
