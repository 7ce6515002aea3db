// A helmet light's beam on screen: drawn through the effect list of a camera view by the render
// pass and the driver's own code, read back as pixels. The view looks down -z, so a level beam
// is seen side-on and at its brightest.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "terran/unitfx.h"
#include "tests/support/support.h"
#include "tests/world/attach/pixel_view.h"
#include "tools/writers/ppm_writer.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"

namespace {

using drawtest::Near;

constexpr int32_t kOwnerType = 402;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

VNFX_LIGHTS* g_lights = nullptr;
const SPW_VECTOR kUp{0.0f, 0.0f, 1.0f};
SPW_VECTOR g_facing{1.0f, 0.0f, 0.0f};
SPW_VECTOR g_ground{0.0f, 0.0f, -12.0f};

// The owner draws its lights when its node comes round, as a soldier does.
SGE_RESULT Owner(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_DRAW && g_lights)
    vnFX_LightBeams(g_lights, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1), &g_ground, &g_facing, &kUp);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// A pixel and whether the beam lights it.
struct Spot {
  int x, y;
  bool lit;
};

bool WriteWhite(const std::string& file) {
  vnPPM_IMAGE image;
  image.width = image.height = 8;
  image.pixels.assign(8 * 8 * 3, 255);
  return vnWRITE_PPMFile(file, image);
}

class LightPixelsTest : public attachtest::PixelView {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory("sprites") && PLAT_MakeDirectory("sprites/effects"));
    for (const char* f : {"light", "light_l", "torchlight", "torchlight_l"})
      ASSERT_TRUE(WriteWhite(std::string("sprites/effects/") + f + ".ppm"));
    StartView(0.5f);
    if (HasFatalFailure()) return;
    list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY);
    ASSERT_NE(list, nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    ASSERT_EQ(SGE_RegisterTaskType(kOwnerType, Owner, 0, 0, "LightOwner"), 1);
    owner = SGE_CreateTask(kOwnerType, nullptr, nullptr, 0, 0);
    ASSERT_NE(owner, nullptr);
    const VNFX_LIGHTSETUP one{5, 1, 0xFFFFFFFFu, 25.0f, 5.0f, 0.0f};
    ASSERT_EQ(vnFX_LightCreate(&lights, owner, &one), 1);
    g_lights = &lights;
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    g_lights = nullptr;
    vnFX_LightFree(&lights);
    if (owner) SGE_Send(owner, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    StopView();
  }
  void NextFrame() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
  VNFX_ATTACHLIST* list = nullptr;
  SGE_TASK* owner = nullptr;
  VNFX_LIGHTS lights{};
};

TEST_F(LightPixelsTest, ALitBeamRunsFromTheLightAlongItsDirectionAndWidens) {
  // The light 10 ahead, facing +x: the beam 9.8 ahead from the centre one unit to the right,
  // 32.65 pixels a unit: x 320 to 353, half-width 9.8 pixels at the light, 14.7 at the end.
  const SPW_VECTOR anchor{0.0f, 0.0f, -10.0f};
  vnFX_LightSwitch(&lights, 1, &anchor, &g_facing);
  NextFrame();
  const Spot points[] = {{336, 240, true},  {350, 252, true},  {324, 247, true}, {336, 262, false},
                         {324, 253, false}, {362, 240, false}, {300, 200, false}};
  for (const auto& p : points)
    EXPECT_TRUE(Near(Pixel(p.x, p.y), p.lit ? kWhite : kBlack, 8)) << p.x << "," << p.y;

  // Switched off, its node is gone and nothing is drawn.
  vnFX_LightSwitch(&lights, 0, nullptr, nullptr);
  NextFrame();
  EXPECT_TRUE(Near(Pixel(336, 240), kBlack));
}

}  // namespace
