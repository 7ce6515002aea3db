// The closed capture net on screen: drawn from the effect list of a camera view by the render
// pass and the driver's own code, read back as pixels, it fades as its strength drains.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "effects/capture.h"
#include "effects/weapon.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "missions/control/overlay.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tests/driver/batch/draw_fixture.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/netsphere.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/ppm_writer.h"
#include "world/attach/attach.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kNetType = VN_UNIT_TYPE_PROJECTILE_CAPTURE_0;
constexpr int32_t kBugType = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr float kFrame = 0.05f;
constexpr float kStrength = 10.0f;
constexpr float kDrainValue = 250.0f;  // 2.5 a second

int Green(uint32_t argb) { return static_cast<int>(argb >> 8 & 0xFF); }

bool WriteWhiteSheet(const std::string& path) {
  vnPPM_IMAGE image;
  image.width = image.height = 16;
  image.pixels.assign(image.width * image.height * 3, 255);
  return vnWRITE_PPMFile(path, image);
}

class CapturePixelsTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    // The world starts the kernel the view then runs on. No terrain: nothing but the net to see.
    vnworld::Options options;
    options.patches = 0;
    w = std::make_unique<vnworld::TestWorld>(options);
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    ASSERT_TRUE(vnWRITE_POW(VNCAPTURE_MODEL, vnMODELS_Netsphere()));
    ASSERT_TRUE(PLAT_MakeDirectory("sprites") && PLAT_MakeDirectory("sprites/effects"));
    for (const char* size : {"", "_l"})
      ASSERT_TRUE(WriteWhiteSheet(std::string("sprites/effects/laserhits02") + size + ".ppm"));
    VNWRITE_UNITATTR net = vnworld::Row(kNetType, VNUNIT_F_PROJECTILE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION |
                                                      VNUNIT_F_FRAME_EXTRA,
                                        {}, 0.5f, 0.0f, kStrength);
    net.floats[VN_ATTR_SPEED - 11] = 10.0f;
    net.floats[VNCAPTURE_ATTR_DRAIN - 11] = kDrainValue;
    w->WriteAttrs({net, vnworld::Row(kBugType, VNUNIT_F_OBSERVABLE)});

    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    JoinRenderPass();
    ASSERT_TRUE(w->Start());
    w->RegisterObserved(VNCAPTURE_CLASSROW);
    w->RegisterRecorder(VNTT_BUG_WARRIOR);
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    // The camera at the origin looks along +y with z up; it sees from 0.05 on.
    const float h = std::sqrt(0.5f);
    const SPW_TRANSFORM eye{{0, 0, 0}, {h, 0, 0, h}, 1};
    camera = SPW_CreateDynamicObject(w->scene(), SPW_CAMERA_TYPE, nullptr, 0, &eye, 0);
    ASSERT_NE(camera, nullptr);
    const SPW_RECT rect{0, 0, 640, 480};
    view = SPW_CreateVDisplay(&display, w->scene(), camera, nullptr, 6, &rect, nullptr, 0, 0,
                              SPW_NODE_CLEAR_TARGET | SPW_NODE_CLEAR_DEPTH, nullptr, 0.05f, 500.0f,
                              0, 0, 0, SPW_PI / 2, 2 * std::atan(0.75f), 0);
    ASSERT_NE(view, nullptr);
    SPW_SetDisplayNodeColour(view, 0xFF000000);
    ASSERT_EQ(vnFX_AttachPoolInit(SPW_ObjsMem, VNFX_ATTACH_POOL_NODES), 1);
    list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY);
    ASSERT_NE(list, nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    effectview::g_clockMs = 100000;
    PLAT_SetClockOverride(effectview::Clock);
    SGE_UpdateFrameTiming();
    effectview::SetFrameTime(kFrame);
    SGE_UpdateClock();
    SGE_UpdateTimers();
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    if (w) w->Stop();
    PLAT_SetClockOverride(nullptr);
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    if (view) SPW_DestroyVDisplay(view);
    vnFX_AttachPoolFree();
    SPW_DestroyAllSpriteSets();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    SGE_ListUnlink(&display.link.link);
    drawtest::DrawTest::TearDown();
    w.reset();
  }

  // One frame of the world, then the render pass.
  void Frame() {
    effectview::g_clockMs += static_cast<uint32_t>(kFrame * 1000.0f + 0.5f);
    SGE_UpdateClock();
    SGE_UpdateTimers();
    w->RunFrames(1);
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  std::unique_ptr<vnworld::TestWorld> w;
  SPW_DOBJECT* camera = nullptr;
  SPW_DISPLAYNODE* view = nullptr;
  VNFX_ATTACHLIST* list = nullptr;
};

// A bug half a unit ahead is netted at once; the net, white at full strength, dims as it drains
// and is still there at a quarter of its strength.
TEST_F(CapturePixelsTest, TheNetFadesWithItsStrength) {
  const SPW_VECTOR at{0.0f, 0.5f, 0.0f};
  VNUNIT* bug = w->Create(kBugType, w->Computer(), at);
  ASSERT_NE(bug, nullptr);
  VNUNIT_CREATE c{};
  c.nType = kNetType;
  c.dwPlayer = w->Human();
  c.vPos = {0.0f, 0.8f, 0.0f};
  c.nBinding = 1;
  VNUNIT* net = vnUNITMAN_CreateUnit(&c, nullptr);
  ASSERT_NE(net, nullptr);
  SGE_Send(net->pController, SGM_WEAPON_FIRE, static_cast<SGE_PARAM>(bug->dwId), 0);
  Frame();
  EXPECT_EQ(Green(Pixel(320, 240)), 0) << "nothing drawn before it closes: " << std::hex << Pixel(320, 240);
  // Built up in full: a strip a frame.
  for (int i = 0; i < VNMODELS_NET_BANDS * VNMODELS_NET_SECTORS; ++i) Frame();
  const auto* self = SGE_TaskData<VNCAPTURE>(net->pController);
  ASSERT_EQ(self->nFirstStrip, 0);
  const float strong = vnUNIT_AttrFloat(net, VN_ATTR_HEALTH);
  ASSERT_GT(strong, 0.6f * kStrength);
  const int bright = Green(Pixel(320, 240));
  EXPECT_GT(bright, 180) << std::hex << Pixel(320, 240);
  // On to a quarter of its strength.
  while (vnUNIT_AttrFloat(net, VN_ATTR_HEALTH) > 0.25f * kStrength) Frame();
  const int dim = Green(Pixel(320, 240));
  EXPECT_LT(dim, bright / 2) << std::hex << Pixel(320, 240);
  EXPECT_GT(dim, 30) << "still drawn at a quarter";
  // Off the net, the view stays black.
  EXPECT_EQ(Green(Pixel(20, 20)), 0);
}

}  // namespace
