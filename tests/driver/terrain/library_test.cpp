// The terrain as the game hands it to the driver library loaded by path: the library keeps its
// own allocator, so the records it hangs on the engine's terrain (light links, overlay pieces)
// must go back to its pools when the engine frees the terrain, mission after mission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/core/block.h"
#include "driver/device/device.h"
#include "driver/device/prefs.h"
#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/memory/memblock.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/dynlib.h"
#include "platform/gfx/gfx.h"
#include "platform/window/window.h"
#include "tests/support/support.h"

namespace {

class TerrainThroughTheLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_InitMemory(0), 1);
    ASSERT_EQ(SPW_CreateEngineBlocks(), 1);
    ASSERT_TRUE(PLAT_GfxInit());
    window_ = PLAT_CreateWindow("terrain", 640, 480, PLAT_WINDOW_OPENGL);
    ASSERT_NE(window_, nullptr);
    SPPD_DRIVERSTATE p{};
    p.fFullScreen = 1;
    p.nWidth = 640;
    p.nHeight = 480;
    p.nBPP = 32;
    p.nTBPP = 16;
    p.nZDepth = 16;
    p.guidDisplay = SPPD_PRIMARY_DISPLAY_GUID;
    p.guidDevice = PLAT_GfxHardwareDeviceGuid();
    ASSERT_EQ(SPPD_SavePreferences(&p), SPPD_OK);
    lib_ = PLAT_LoadLibrary(VN_GFXDRV_PATH);
    ASSERT_NE(lib_, nullptr) << VN_GFXDRV_PATH;
    // The display's block: the table bound by name at its start, as the game binds it.
    block_.assign(static_cast<size_t>(Fn<SPPD_PFN_GetRequirements>("SPPD_GetRequirements")()), 0);
    auto* table = reinterpret_cast<SPPD_DRIVERTABLE*>(block_.data());
#define TERRAINTEST_BIND(slot, Name) table->SPPD_##Name = Fn<SPPD_PFN_##Name>("SPPD_" #Name);
    SPPD_TABLE_SLOTS(TERRAINTEST_BIND)
#undef TERRAINTEST_BIND
    drv_ = table;
    ref_ = {1, static_cast<int32_t>(block_.size()), block_.data()};
    display_.pDriver = &ref_;
    display_.fWidth = 640;
    display_.fHeight = 480;
    ASSERT_EQ(drv_->SPPD_Create(&display_, window_), SPPD_OK);
    setup_ = Fn<SPPD_PFN_TERRAIN_RenderTerrainDataSetup>("SPPD_TERRAIN_RenderTerrainDataSetup");
    draw_ = Fn<SPPD_PFN_TERRAIN_RenderTerrainData>("SPPD_TERRAIN_RenderTerrainData");
    SGE_ListInit(&scene_.lights);
    view_.pScene = &scene_;
    view_.fTanHalfY = 1.0f;
  }
  void TearDown() override {
    SPW_FreeTerrain(&SPW_Terrain);
    if (drv_) drv_->SPPD_Destroy(&display_);
    if (lib_) PLAT_FreeLibrary(lib_);
    if (window_) PLAT_DestroyWindow(window_);
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownMemory();
  }

  template <class F>
  F Fn(const char* name) {
    void* sym = PLAT_FindSymbol(lib_, name);
    EXPECT_NE(sym, nullptr) << name;
    return reinterpret_cast<F>(sym);
  }

  // 2 by 2 patches of 1-unit cells on flat ground, made for the library's display.
  SPW_TERRAIN* Make() {
    heights_.assign(9 * 9, 0);
    surfaces_.assign(4, 0);
    SPW_TERRAINHEADER h{};
    h.nCellShift = 2;
    h.nPatchesX = h.nPatchesY = 2;
    h.nCellSize = 100;
    h.pHeights = heights_.data();
    h.dwNumHeights = static_cast<uint32_t>(heights_.size());
    h.pSurfaces = surfaces_.data();
    h.dwNumSurfaces = 4;
    SPW_TERRAIN* t = SPW_InitTerrain(&h, &display_, nullptr, nullptr, 0, 0, 0);
    scene_.pTerrain = t;
    if (t) {
      EXPECT_EQ(drv_->SPPD_InitTerrain(&display_, t), SPPD_OK);
    }
    return t;
  }

  void Frame() {
    ASSERT_EQ(drv_->SPPD_BeginScene(&display_), SPPD_OK);
    ASSERT_EQ(setup_(&view_, &display_), SPPD_OK);
    ASSERT_EQ(draw_(), SPPD_OK);
    ASSERT_EQ(drv_->SPPD_EndScene(&display_), SPPD_OK);
  }

  vntest::ScopedRegistry registry_;
  vntest::TempDir dir_;
  vntest::ScopedWorkingDir cwd_{dir_.path()};
  PLAT_Window* window_ = nullptr;
  PLAT_Library* lib_ = nullptr;
  SPPD_DRIVERTABLE* drv_ = nullptr;
  SPPD_PFN_TERRAIN_RenderTerrainDataSetup setup_ = nullptr;
  SPPD_PFN_TERRAIN_RenderTerrainData draw_ = nullptr;
  std::vector<uint8_t> block_;
  SGE_DATAREF ref_{};
  SPW_DISPLAY display_{};
  SPW_SCENE scene_{};
  SPW_VDISPLAY view_{};
  std::vector<int32_t> heights_;
  std::vector<uint32_t> surfaces_;
};

// Far more missions than the driver's general pool could hold the pieces of, had a single
// mission's stayed behind.
TEST_F(TerrainThroughTheLibrary, FreeingTheTerrainGivesTheLibrarysRecordsBackEveryMission) {
  vntest::TraceCapture trace;
  // A square over the whole first patch: cut to each of its triangles, a few pieces.
  const SPPD_VERTEX square[4] = {{0, 0xFFFFFFFFu, 0, 0, 0, 0, 0}, {0, 0xFFFFFFFFu, 4, 0, 0, 1, 0},
                                 {0, 0xFFFFFFFFu, 4, 4, 0, 1, 1}, {0, 0xFFFFFFFFu, 0, 4, 0, 0, 1}};
  SPW_LIGHT light{};
  SGE_ListInit(&light.terrainLinks);
  light.fFlags = SPW_LIGHT_TERRAIN;
  light.dwValue = 1;
  light.vPos = {4.0f, 4.0f, 1.0f};
  light.fRadius = 3.0f;  // reaches all four patches
  SGE_ListAddTail(&scene_.lights, &light.link);
  for (int mission = 0; mission < 250; ++mission) {
    SCOPED_TRACE(mission);
    SPW_TERRAIN* t = Make();
    ASSERT_NE(t, nullptr);
    SPW_TERRAINOVERLAY overlay{};
    overlay.fFlags = SPW_TOVERLAY_REBUILD;
    overlay.pPoints = square;
    overlay.dwNumPoints = 4;
    overlay.nLayer = 11;
    overlay.nColourMode = SPW_TOVERLAY_OWN_COLOURS;
    SGE_ListInit(&overlay.pieces);
    SGE_ListAddTail(&t->pPatches[0].overlays, &overlay.link);
    t->pPatches[0].dwFlags |= SPW_TPATCH_OVERLAYS;
    Frame();
    ASSERT_NE(SGE_ListFirst(&overlay.pieces), nullptr) << "the driver's pool ran out";
    ASSERT_EQ(SGE_ListCount(&light.terrainLinks), 4);

    SPW_FreeTerrain(t);
    scene_.pTerrain = nullptr;
    EXPECT_TRUE(SGE_ListIsEmpty(&light.terrainLinks));
    ASSERT_FALSE(trace.contains("is not a chunk")) << trace.lines().back();
  }
}

}  // namespace
