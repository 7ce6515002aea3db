// The retrieval point on screen: the generated mission ground loaded as a mission loads it, drawn
// by the driver's terrain code in the render pass, the point laid on its patches, read back as
// pixels from straight above the landing area.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "engine/vdisplay/vdisplay.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller/worldsetup.h"
#include "missions/control/services/rzone.h"
#include "platform/files.h"
#include "tests/engine/quad/screen_fixture.h"
#include "tests/world/attach/pixel_view.h"
#include "tools/models/terrain.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"
#include "world/mission/overlay.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr char kMission[] = "Ground";
// Looking straight down from this far above the landing area: 320 / kEye pixels a unit.
constexpr float kEye = 30.0f;
constexpr float kPixelsPerUnit = 320.0f / kEye;

int32_t TerrainSetup(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  SPPD_TERRAIN_RenderTerrainDataSetup(SPW_GetVDisplay(node), node->pDisplay);
  return -1;
}
int32_t TerrainRender(SPW_DISPLAYNODE*, SPPD_VIEWPORT*, SGE_DATAREF*) {
  SPPD_TERRAIN_RenderTerrainData();
  return -1;
}

class RetrievalPointPixels : public attachtest::PixelView {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_InitMemoryAndKernel(0), 1);
    ASSERT_EQ(SPW_CreateEngineBlocks(), 1);
    vnMISSION_Context() = {};
    scene = SPW_CreateScene(0, 1.0f, 1, 0);
    ASSERT_NE(scene, nullptr);
    StartView(1.0f, false, scene);
    if (HasFatalFailure()) return;
    WriteGround();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnMISSCONT_LoadTerrain(scene, &display, kMission), 1);
    // The mission view's terrain slots, in their order; the effect list names its textures.
    ASSERT_NE(SPW_AddDisplayNode(view, TerrainSetup, VNMISSCONT_CALLBACK_PRIORITY[VNMISSCONT_CB_TERRAIN_SETUP], nullptr), nullptr);
    ASSERT_NE(SPW_AddDisplayNode(view, TerrainRender, VNMISSCONT_CALLBACK_PRIORITY[VNMISSCONT_CB_TERRAIN_RENDER], nullptr), nullptr);
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    vnMISSION_Context().pScene = scene;
    LookAt({vnMODELS_TERRAIN_PAD_X, vnMODELS_TERRAIN_PAD_Y, Ground()}, {0, 0, 1}, kEye);
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    vnMISSCONT_FreeRetrievalPoints();
    vnMISSCONT_ClearRZones();
    vnMISSION_Context() = {};
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    if (scene && scene->pTerrain) SPW_FreeTerrain(scene->pTerrain);
    if (scene) scene->pTerrain = nullptr;
    StopView();
    if (scene) SPW_DestroyScene(scene);
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownKernelAndMemory();
  }

  // The ground and its pictures where a mission looks for them; the point's picture as the demo
  // tree has it: green with a white cross through its middle.
  void WriteGround() {
    const std::string relative = std::string("EXPORT/Terrain/") + kMission;
    for (const char* d : {"EXPORT", "EXPORT/Terrain"}) ASSERT_TRUE(PLAT_MakeDirectory(dir.file(d).c_str()));
    for (const std::string& d : {relative, relative + "/textures", relative + "/tsource"})
      ASSERT_TRUE(PLAT_MakeDirectory(dir.file(d).c_str()));
    const vnMODELS_TERRAIN t = vnMODELS_MissionTerrain(relative);
    ASSERT_TRUE(vnWRITE_Terrain(dir.file(relative + "/terrain.ter"), t.terrain));
    ASSERT_TRUE(vnWRITE_TerrainSamples(dir.file(relative + "/dobjsample.dat"), t.samples));
    for (const auto& [path, image] : t.images) ASSERT_TRUE(vnWRITE_PPMFile(dir.file(path), image));
    ASSERT_TRUE(PLAT_MakeDirectory(dir.file("sprites").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(dir.file("sprites/Icons").c_str()));
    for (const char* file : {"sprites/Icons/retrieval.ppm", "sprites/Icons/retrieval_l.ppm"}) {
      const uint32_t size = file[std::string(file).size() - 5] == 'l' ? 16 : 32;
      const vnPPM_IMAGE point = screentest::Image(size, size, [size](uint32_t x, uint32_t y) {
        const bool cross = x * 8 / size == 3 || x * 8 / size == 4 || y * 8 / size == 3 ||
                           y * 8 / size == 4;
        return cross ? 0xFFFFFFFFu : 0xFF3CFF3Cu;
      });
      ASSERT_TRUE(vnWRITE_PPMFile(dir.file(file), point));
    }
  }

  float Ground() {
    SPW_VECTOR at{vnMODELS_TERRAIN_PAD_X, vnMODELS_TERRAIN_PAD_Y, 0};
    EXPECT_EQ(SPW_GetTerrainHeight(scene, &at), 1);
    return at.z;
  }

  void Draw() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  SPW_SCENE* scene = nullptr;
  VNFX_ATTACHLIST* list = nullptr;
};

TEST_F(RetrievalPointPixels, ThePointLiesOnTheGroundInItsColourOverItsPicture) {
  Draw();
  const uint32_t bare = Pixel(320, 240);
  EXPECT_FALSE(Near(bare, 0xFF000000u, 8)) << "the ground is drawn " << std::hex << bare;

  BSTAR_Node region{};
  region.dwId = 7;
  region.vCentre = {vnMODELS_TERRAIN_PAD_X, vnMODELS_TERRAIN_PAD_Y, Ground()};
  ASSERT_EQ(vnMISSCONT_AddRZone(&region, 1), 1);
  vnMISSCONT_AddRetrievalPoint(&region);
  ASSERT_NE(vnMISSCONT_GetRetrievalPoint(&region), nullptr);
  Draw();
  // The picture times the point's colour (100, 255, 100): the cross (255, 255, 255) gives the
  // colour itself, the green (60, 255, 60) a deeper green. The square is 20 units across.
  const int quarter = static_cast<int>(VNMISSCONT_RETRIEVAL_POINT_SIZE * 0.25f * kPixelsPerUnit);
  const int beyond = static_cast<int>(VNMISSCONT_RETRIEVAL_POINT_SIZE * 0.6f * kPixelsPerUnit);
  const struct {
    int x, y;
    uint32_t colour;
    const char* what;
  } cases[] = {{320, 240, 0xFF64FF64u, "the cross"},
               {320 + quarter, 240 + quarter, 0xFF17FF17u, "a green quarter"},
               {320 - quarter, 240 - quarter, 0xFF17FF17u, "the opposite quarter"},
               {320 + quarter, 240, 0xFF64FF64u, "the cross's arm"}};
  for (const auto& c : cases)
    EXPECT_TRUE(Near(Pixel(c.x, c.y), c.colour, 12)) << c.what << " " << std::hex << Pixel(c.x, c.y);
  // Past its edge the ground is bare.
  EXPECT_FALSE(Near(Pixel(320 + beyond, 240), 0xFF17FF17u, 40)) << std::hex << Pixel(320 + beyond, 240);
  EXPECT_FALSE(Near(Pixel(320, 240 - beyond), 0xFF64FF64u, 40)) << std::hex << Pixel(320, 240 - beyond);

  vnMISSCONT_FreeRetrievalPoints();
  Draw();
  EXPECT_TRUE(Near(Pixel(320, 240), bare, 4)) << "gone with its release " << std::hex << Pixel(320, 240);
}

}  // namespace

}  // namespace VN_UNITY_ID
