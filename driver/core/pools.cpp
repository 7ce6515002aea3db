/*
 * Carves one heap range per driver state into three named sub-blocks and allocates from them
 * through the memory-block layer. A pool handle is the address of its SGE_MEMBLOCK, so a pool's
 * kind is found by its block's name. Refusals are counted per kind in a file-wide array that
 * SPPD_CreatePools resets. Release must forget the sub-blocks before the driver block and its heap
 * range go. Two ARGB helpers follow: per-channel modulation and alpha scaling.
 */
#include "driver/core/pools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "driver/core/lasterror.h"
#include "engine/driver/sppd.h"
#include "engine/math/argb.h"
#include "engine/memory/memtry.h"
#include "platform/trace.h"

namespace {

// The pools by kind, as their blocks are named.
constexpr const char* kPoolNames[] = {"SPPDGFXDRV_GeneralBlock", "SPPDGFXDRV_TextureNamesBlock",
                                      "SPPDGFXDRV_TextureBlock"};
// Indices into kPoolNames and g_refusals. The counters are file-wide, so every driver state in the
// process shares them and resets them.
constexpr int kGeneral = 0, kTextureNames = 1, kTextures = 2, kPoolKinds = 3;
uint32_t g_refusals[kPoolKinds];

SPPD_POOL* AsPool(SGE_MEMBLOCK* block) { return reinterpret_cast<SPPD_POOL*>(block); }

// Compares the block's name with the three pool names. Any other block, the driver block included,
// gives -1, and its refusals are neither traced nor counted.
int KindOf(const SPPD_POOL* pool) {
  const auto* block = reinterpret_cast<const SGE_MEMBLOCK*>(pool);
  for (int kind = 0; kind < kPoolKinds; ++kind)
    if (std::strcmp(block->szName, kPoolNames[kind]) == 0) return kind;
  return -1;
}

void Refused(SPPD_POOL* pool, uint32_t size) {
  const int kind = KindOf(pool);
  if (kind < 0) return;
  // Because of the post-increment, only the refusal that lifts the count from 0 to 1 is traced.
  if (g_refusals[kind]++ == 0)
    PLAT_Trace("GFXDRV: the pool %s has no room for %u bytes; its further refusals are counted\n",
               kPoolNames[kind], size);
}

SPPD_POOL* CarvePool(SGE_MEMBLOCK* parent, uint32_t payload, const char* name) {
  // The payload plus the block overhead comes from the parent, so the pool itself holds the full
  // payload. A range that cannot be formatted goes back to the parent, and the result is none.
  const uint32_t size = payload + SGE_MEMBLOCK_OVERHEAD;
  void* range = SGE_MemAlloc(parent, size);
  if (!range) return nullptr;
  SGE_MEMBLOCK* block = SGE_FormatMemBlock(range, size, name);
  if (!block) SGE_MemFree(range);
  return AsPool(block);
}

}  // namespace

int32_t SPPD_CreatePools(SPPD_DRIVERSTATE* state) {
  if (!state) return SPPD_FAIL;
  // Releasing first lets a state be given pools again without keeping its old heap range.
  SPPD_ReleasePools(state);
  void* heap = std::malloc(SPPD_DRIVER_POOL_BYTES);
  if (!heap) {
    SPPD_SetLastError(
        "Failed to allocate the %d bytes of driver memory. Restart Windows and retry\n"
        "in(manage_gfxdrv:SPPD_GFXDRV_Create)",
        static_cast<int>(SPPD_DRIVER_POOL_BYTES));
    return SPPD_FAIL;
  }
  SGE_MEMBLOCK* driver = SGE_FormatMemBlock(heap, SPPD_DRIVER_POOL_BYTES, "SPPDGFXDRV_DriverBlock");
  if (!driver) {
    std::free(heap);
    SPPD_SetLastError("Cannot format the driver block\nin(manage_gfxdrv:SPPD_GFXDRV_Create)");
    return SPPD_FAIL;
  }
  state->pDriverPool = AsPool(driver);
  // The three carves fit because SPPD_DRIVER_POOL_BYTES counts each sub-block's overhead and chunk
  // header.
  state->pGeneralPool = CarvePool(driver, SPPD_GENERAL_POOL_SIZE, kPoolNames[kGeneral]);
  state->pTextureNamePool = CarvePool(driver, SPPD_TEXTURENAME_POOL_SIZE, kPoolNames[kTextureNames]);
  state->pTexturePool = CarvePool(driver, SPPD_TEXTURE_POOL_SIZE, kPoolNames[kTextures]);
  // Reset before the failure check, so refusals count from this creation whether or not it
  // completes.
  for (uint32_t& count : g_refusals) count = 0;
  if (!state->pGeneralPool || !state->pTextureNamePool || !state->pTexturePool) {
    SPPD_ReleasePools(state);
    SPPD_SetLastError("Cannot carve the driver pools\nin(manage_gfxdrv:SPPD_GFXDRV_Create)");
    return SPPD_FAIL;
  }
  return SPPD_OK;
}

void SPPD_ReleasePools(SPPD_DRIVERSTATE* state) {
  if (!state) return;
  if (state->pDriverPool) {
    SGE_MEMBLOCK* driver = SPPD_PoolBlock(state->pDriverPool);
    // The sub-blocks live inside the driver block: forget them before the range goes.
    for (SPPD_POOL* pool : {state->pGeneralPool, state->pTextureNamePool, state->pTexturePool})
      if (pool) SGE_ReleaseMemBlock(SPPD_PoolBlock(pool));
    // The driver block was formatted at the start of the malloc range, so its address is the
    // pointer free takes.
    SGE_ReleaseMemBlock(driver);
    std::free(driver);
  }
  state->pDriverPool = nullptr;
  state->pGeneralPool = nullptr;
  state->pTextureNamePool = nullptr;
  state->pTexturePool = nullptr;
}

void* SPPD_PoolAlloc(SPPD_POOL* pool, uint32_t size) {
  // A missing pool is traced on every call, unlike a full one.
  if (!pool) {
    PLAT_Trace("GFXDRV: SPPD_PoolAlloc: no pool\n");
    return nullptr;
  }
  void* p = SGE_MemTryAlloc(SPPD_PoolBlock(pool), size);
  if (!p) Refused(pool, size);
  return p;
}

void* SPPD_PoolCalloc(SPPD_POOL* pool, uint32_t size) {
  if (!pool) {
    PLAT_Trace("GFXDRV: SPPD_PoolCalloc: no pool\n");
    return nullptr;
  }
  void* p = SPPD_PoolAlloc(pool, size);
  if (p) std::memset(p, 0, size);
  return p;
}

uint32_t SPPD_PoolRefusals(const SPPD_POOL* pool) {
  const int kind = pool ? KindOf(pool) : -1;
  return kind < 0 ? 0 : g_refusals[kind];
}

int32_t SPPD_PoolFree(void* ptr) { return SGE_MemFree(ptr); }

uint32_t SPPD_ModulateColour(uint32_t a, uint32_t b, uint32_t* out) {
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Each byte is taken in turn, and the product of the pair is scaled by about 1/255 and
    // truncated: 128 by 128 gives 16384, which becomes 64.
    uint32_t ca = (a >> shift) & 0xFF;
    uint32_t cb = (b >> shift) & 0xFF;
    // Double precision keeps 255 x 255 at 255 (a float product lands just below).
    uint32_t c = static_cast<uint32_t>(static_cast<double>(ca * cb) * 0.003921569);
    result |= (c & 0xFF) << shift;
  }
  if (out) *out = result;
  return result;
}

uint32_t SPPD_ScaleAlpha(uint32_t in, uint32_t* out, float factor) {
  float alpha = static_cast<float>(SPW_ArgbA(in)) * factor;
  // lrint rounds by the current rounding mode, to nearest by default: alpha 200 at factor 0.5
  // gives 100.
  const auto a = static_cast<uint32_t>(static_cast<int64_t>(std::lrint(alpha)));
  uint32_t result = SPW_ArgbWithAlpha(in, a);
  if (out) *out = result;
  return result;
}
