#pragma once
// The driver's own state inside the per-display block, after the host's driver table.
// The host allocates the block at the size SPPD_GetRequirements reports and never reads past
// the table; only the driver touches what follows. Fields keep the order the block has always
// had so that every driver file agrees on it; the types other files own are opaque here.
#include <cstdint>

#include "driver/core/list.h"
#include "platform/guid.h"

struct PLAT_Window;
struct PLAT_GfxDevice;
struct SPPD_POOL;           // memory pools of the driver
struct SPPD_BATCHLIST;      // render batch lists
struct SPPD_TEXTURETABLE;   // texture table
struct SPPD_MATERIALTABLE;  // named material store
struct SPPD_ENUMLISTS;      // device, mode, 3D device, Z and texture format lists (device.h)

constexpr int SPPD_NUM_BATCHLISTS = 13;

// What the driver keeps of the chosen 3D device's capabilities.
struct SPPD_DEVICECAPS {
  uint32_t dwCaps;        // PLAT_GFX_CAP_ bits of the device layer
  uint32_t dwVidMemTotal; // bytes, 0 when unknown
  uint32_t dwMaxTextureWidth;
  uint32_t dwMaxTextureHeight;
};

// The device's states as the last flush of the batch lists that ended by setting them left
// them (drawlists.cpp): the lists whose state sets it applied, their flags, and what those sets
// read besides. A flush that would set the same again, with no state set since, leaves them.
struct SPPD_SETTLEDSTATES {
  uint64_t qwStamp;  // the device's state stamp just after; 0 when nothing is settled
  const PLAT_GfxDevice* pGfx;
  uint32_t dwWithHud, dwWireframe, dwFogColour, dwMultiplyOn;
  uint32_t dwBatchChanges;  // the state's count just after
  uint32_t nLists;
  const SPPD_BATCHLIST* apLists[SPPD_NUM_BATCHLISTS];
  uint32_t adwFlags[SPPD_NUM_BATCHLISTS];
};

struct SPPD_DRIVERSTATE {
  // Memory pools: driver, general, texture names, textures.
  SPPD_POOL* pDriverPool;
  SPPD_POOL* pGeneralPool;
  SPPD_POOL* pTextureNamePool;
  SPPD_POOL* pTexturePool;

  // Render batch code: list of batch lists, free buffers, buffers used this scene, free alpha
  // blocks, and its list pointer.
  SPPD_LISTHEAD lhBatchLists;
  SPPD_LISTHEAD lhFreeBuffers;
  SPPD_LISTHEAD lhUsedBuffers;
  SPPD_LISTHEAD lhFreeAlphaBlocks;
  void* pBatchCursor;
  SPPD_BATCHLIST* apBatchLists[SPPD_NUM_BATCHLISTS];

  SPPD_TEXTURETABLE* pTextureTable;
  SPPD_MATERIALTABLE* pMaterialTable;

  // Device preferences and device state.
  PLAT_GUID guidDevice;   // the 3D device (registry value "GFXDRV Driver")
  PLAT_GUID guidDisplay;  // the display device (registry value "DirectDraw")
  int32_t fFullScreen;
  int32_t fAutoMipMap;
  int32_t fDeviceReady;
  int32_t fPalette;
  int32_t fInScene;
  int32_t fLowResTextures;
  int32_t fLowResEffectTextures;
  int32_t nWidth;
  int32_t nHeight;
  int32_t nBPP;
  int32_t nZDepth;
  int32_t nTBPP;
  SPPD_DEVICECAPS caps;
  // Stands for the display, 3D and device interfaces, the clipper and the front, back and Z
  // surfaces: the device layer owns all of them.
  PLAT_GfxDevice* pGfx;
  PLAT_Window* pWindow;
  SPPD_ENUMLISTS* pLists;  // enumeration lists and their chosen entries

  // Screen lines queued outside a scene, drawn at the end of the next one.
  SPPD_LISTHEAD lhQueuedLines;

  SPPD_SETTLEDSTATES settled;
  uint32_t dwBatchChanges;  // grows whenever a batch list is made or gains an active entry

  // The list whose states an alpha flush that drew nothing has yet to set (alpha.cpp): the
  // HUD flush that follows it sets every one of them again; anything else that reaches the
  // state first has them set.
  SPPD_BATCHLIST* pStatesOwed;
  void (*pfnSetOwed)(SPPD_BATCHLIST* list);  // its state set
};
