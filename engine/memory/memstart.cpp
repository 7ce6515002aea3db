// Memory start and shutdown: the system block from the platform's pages, carved into the named
// blocks.
#include "engine/memory/memblock.h"
#include "platform/pages.h"
#include "platform/trace.h"

// Each named block pointer stays null until it is carved. It goes back to null on release or at
// shutdown. SGE_SysGlobalBlock is the block that every other block is carved from.
SGE_MEMBLOCK* SGE_SysGlobalBlock = nullptr;
SGE_MEMBLOCK* SGE_DllLists = nullptr;
SGE_MEMBLOCK* SGE_TaskMem = nullptr;
SGE_MEMBLOCK* SGE_MsgMem = nullptr;
SGE_MEMBLOCK* SGE_TRegMem = nullptr;
SGE_MEMBLOCK* SGE_GameMem = nullptr;
SGE_MEMBLOCK* SPW_ObjsMem = nullptr;
SGE_MEMBLOCK* SPW_SpritesMem = nullptr;
SGE_MEMBLOCK* SPW_FObjsMem = nullptr;
SGE_MEMBLOCK* SPW_BrkPtsMem = nullptr;
SGE_MEMBLOCK* SPW_FractMem = nullptr;
SGE_MEMBLOCK* SPW_DObjectMem = nullptr;

namespace {

// These are the platform pages and their size, kept so shutdown can give back exactly what was
// taken. A non-null pointer marks memory as started.
void* g_systemMemory = nullptr;
uint32_t g_systemSize = 0;

// Binds a global block pointer to the payload it needs and to the name its block is formatted
// under.
struct NamedBlock {
  SGE_MEMBLOCK** slot;
  uint32_t payload;
  const char* name;
};

// Carving order matters only for where each block lands in the system block.
const NamedBlock kKernelBlocks[] = {
    {&SGE_DllLists, SGE_DLLLISTS_SIZE, "SGE_DllLists"},
    {&SGE_TaskMem, SGE_TASKMEM_SIZE, "SGE_TaskMem"},
    {&SGE_MsgMem, SGE_MSGMEM_SIZE, "SGE_MsgMem"},
    {&SGE_TRegMem, SGE_TREGMEM_SIZE, "SGE_TRegMem"},
    {&SGE_GameMem, SGE_GAMEMEM_SIZE, "SGE_GameMem"},
};

const NamedBlock kEngineBlocks[] = {
    {&SPW_ObjsMem, SPW_OBJSMEM_SIZE, "SPW_ObjsMem"},
    {&SPW_SpritesMem, SPW_SPRITESMEM_SIZE, "SPW_SpritesMem"},
    {&SPW_FObjsMem, SPW_FOBJSMEM_SIZE, "SPW_FObjsMem"},
    {&SPW_BrkPtsMem, SPW_BRKPTSMEM_SIZE, "SPW_BrkPtsMem"},
    {&SPW_FractMem, SPW_FRACTMEM_SIZE, "SPW_FractMem"},
    {&SPW_DObjectMem, SPW_DOBJECTMEM_SIZE, "SPW_DObjectMem"},
};

// Takes the payload plus the block overhead from the system block and formats that range as a
// block of its own. The slot receives the result even when it is null, so callers test the slot or
// the return value.
SGE_MEMBLOCK* Carve(const NamedBlock& nb) {
  const uint32_t size = nb.payload + SGE_MEMBLOCK_OVERHEAD;
  void* range = SGE_MemAlloc(SGE_SysGlobalBlock, size);
  SGE_MEMBLOCK* b = range ? SGE_FormatMemBlock(range, size, nb.name) : nullptr;
  if (!b) {
    PLAT_Trace("SGE: cannot carve %s from the system block\n", nb.name);
    SGE_MemFree(range);
  }
  *nb.slot = b;
  return b;
}

// Clears the slot before releasing, so a second call finds null and does nothing. The range then
// goes back to the system block.
void Uncarve(const NamedBlock& nb) {
  SGE_MEMBLOCK* b = *nb.slot;
  *nb.slot = nullptr;
  if (!b) return;
  SGE_ReleaseMemBlock(b);
  SGE_MemFree(b);
}

}  // namespace

int32_t SGE_InitMemory(uint32_t size) {
  if (g_systemMemory) {
    PLAT_Trace("SGE_InitMemory: memory already started\n");
    return 0;
  }
  // A size of 0 takes the default SGE_SYSBLOCK_SIZE.
  if (size == 0) size = SGE_SYSBLOCK_SIZE;
  g_systemMemory = PLAT_AllocPages(size);
  if (!g_systemMemory) {
    PLAT_Trace("SGE_InitMemory: cannot take %u bytes for the system block\n", size);
    return 0;
  }
  g_systemSize = size;
  SGE_SysGlobalBlock = SGE_FormatMemBlock(g_systemMemory, size, "SGE_SysGlobalBlock");
  if (!SGE_SysGlobalBlock) {
    // Formatting failed, so the pages go back and memory counts as not started; a later call may
    // try again.
    PLAT_FreePages(g_systemMemory, g_systemSize);
    g_systemMemory = nullptr;
    return 0;
  }
  for (const NamedBlock& nb : kKernelBlocks) Carve(nb);
  // Carving continues past a failure, and success needs only the first four kernel blocks, so
  // SGE_GameMem may be null after a return of 1.
  return (SGE_DllLists && SGE_TaskMem && SGE_MsgMem && SGE_TRegMem) ? 1 : 0;
}

void SGE_ShutdownMemory() {
  if (!g_systemMemory) return;
  // Carved blocks lie inside the system pages, so their pointers are only cleared here, not
  // released one by one.
  for (const NamedBlock& nb : kEngineBlocks) *nb.slot = nullptr;
  for (const NamedBlock& nb : kKernelBlocks) *nb.slot = nullptr;
  if (SGE_SysGlobalBlock) SGE_ReleaseMemBlock(SGE_SysGlobalBlock);
  SGE_SysGlobalBlock = nullptr;
  PLAT_FreePages(g_systemMemory, g_systemSize);
  g_systemMemory = nullptr;
}

int32_t SPW_CreateEngineBlocks() {
  if (!SGE_SysGlobalBlock) {
    PLAT_Trace("SPW_CreateEngineBlocks: memory not started\n");
    return 0;
  }
  // SPW_ObjsMem is carved first, so it stands for the whole set.
  if (SPW_ObjsMem) {
    PLAT_Trace("SPW_CreateEngineBlocks: engine blocks already exist\n");
    return 0;
  }
  for (const NamedBlock& nb : kEngineBlocks) {
    // On any failure every engine block is uncarved, including those carved before it. Slots never
    // reached are null, and Uncarve skips them.
    if (!Carve(nb)) {
      SPW_ReleaseEngineBlocks();
      return 0;
    }
  }
  return 1;
}

void SPW_ReleaseEngineBlocks() {
  for (const NamedBlock& nb : kEngineBlocks) Uncarve(nb);
}

int32_t SPW_ResetFeatureBlock() {
  if (!SGE_IsMemBlock(SPW_FObjsMem)) {
    PLAT_Trace("SPW_ResetFeatureBlock: no feature-object block\n");
    return 0;
  }
  uint32_t size = 0;
  void* range = SGE_GetMemBlockRange(SPW_FObjsMem, &size);
  // Re-formatting the same range under a new name empties it, and everything allocated from the
  // old block is dropped.
  SGE_ReleaseMemBlock(SPW_FObjsMem);
  SPW_FObjsMem = SGE_FormatMemBlock(range, size, "SPW_FObjsMem_ReCreated");
  return SPW_FObjsMem ? 1 : 0;
}
