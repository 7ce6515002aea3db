// A trail tube and a shockwave sphere on screen: drawn through the effect list of a camera view
// by the render pass and the driver's own code, read back as pixels.
#include <gtest/gtest.h>

#include "effects/services/shockwave.h"
#include "effects/services/smoketrail.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "tests/support/support.h"
#include "tests/world/attach/pixel_view.h"
#include "tools/models/shields.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"
#include "world/mission/smoketrail.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr uint32_t kBlack = 0xFF000000;
constexpr int32_t kOwnerType = 405;  // draws g_pool from its node
constexpr int32_t kPass = 3;

VNSHOCKWAVE* g_pool = nullptr;

SGE_RESULT Owner(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_DRAW && SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)->nValue == kPass)
    vnShockwave_DrawPool(g_pool, 1);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class EffectPixelsTest : public attachtest::PixelView {
 protected:
  void SetUp() override {
    StartView(0.5f);
    if (HasFatalFailure()) return;
    list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY);
    ASSERT_NE(list, nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    vnShockwave_FreePool(&g_pool, 1);
    vnMISSCONT_SetSmokeTrailTask(nullptr);
    if (trails) SGE_Send(trails, SGM_TASK_DESTROY, 0, 0);
    if (owner) SGE_Send(owner, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetAttachDisplay(nullptr);
    vnFX_AttachListDestroy(list);
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    StopView();
  }
  void NextFrame() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }
  // The red, green and blue of a pixel.
  static int Channel(uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
  VNFX_ATTACHLIST* list = nullptr;
  SGE_TASK* trails = nullptr;
  SGE_TASK* owner = nullptr;
};

// A tube 4 units long across the view 5 ahead, from red at its start to green at its end: red
// at the left, green at the right, both in the middle, black above and below it.
TEST_F(EffectPixelsTest, ATrailTubeShowsItsColoursAlongItsPath) {
  ASSERT_EQ(vnSMOKETRAIL_Register(), 1);
  trails = SGE_CreateTask(VNTT_SMOKETRAIL, nullptr, nullptr, 0, 0);
  ASSERT_NE(trails, nullptr);
  vnMISSCONT_SetSmokeTrailTask(trails);
  VNSMOKETRAIL_REQUEST r{};
  r.vPos = {-2.0f, 0.0f, -5.0f};
  r.vVector = {4.0f, 0.0f, 0.0f};
  r.fWidth1 = r.fWidth2 = 0.3f;
  r.fWidth3 = 0.05f;
  r.nMaxSubdivisions = 8;
  r.dwColour1Start = 0xFFFF0000u;
  r.dwColour1End = 0xFF00FF00u;
  r.nMinSides = r.nMaxSides = 8;
  r.dwFlags = VNSMOKETRAIL_F_COLOUR_ENDS | VNSMOKETRAIL_F_SIDES | VNSMOKETRAIL_F_HERMITE |
              VNSMOKETRAIL_F_WHOLE;
  auto* t = SGE_Ask<VNSMOKETRAIL>(trails, SGM_SMOKETRAIL_START, SGE_PtrParam(&r), 0);
  ASSERT_NE(t, nullptr);
  const SPW_VECTOR end{2.0f, 0.0f, -5.0f};
  vnSmokeTrail_AddPoint(t, &end, &r.vVector);
  NextFrame();
  // x = 320 + 64 x: the tube runs from 192 to 448, 0.3 wide is about 19 pixels up and down.
  const uint32_t left = Pixel(205, 240), middle = Pixel(320, 240), right = Pixel(435, 240);
  EXPECT_GT(Channel(left, 16), 200) << std::hex << left;
  EXPECT_LT(Channel(left, 8), 60) << std::hex << left;
  EXPECT_GT(Channel(right, 8), 200) << std::hex << right;
  EXPECT_LT(Channel(right, 16), 60) << std::hex << right;
  EXPECT_GT(Channel(middle, 16), 90) << std::hex << middle;
  EXPECT_GT(Channel(middle, 8), 90) << std::hex << middle;
  for (const auto& p : {SPW_POINT{320, 275}, SPW_POINT{320, 205}, SPW_POINT{150, 240}, SPW_POINT{490, 240}})
    EXPECT_TRUE(Near(Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), kBlack))
        << p.x << "," << p.y;
}

// The sphere is drawn additively in one grey, 255 less its share of its final scale, darker as it
// grows; at its centre its near and far walls add up.
TEST_F(EffectPixelsTest, TheSpheresGreyFollowsItsScale) {
  ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
  ASSERT_TRUE(vnWRITE_POW("Export/Pows/sphere.pow", vnMODELS_DomeSphere("sphere", 17, 4, 100)));
  ASSERT_TRUE(vnWRITE_POW("Export/Pows/shockwave.pow", vnMODELS_DomeSphere("shockwave", 8, 3, 100)));
  ASSERT_NE(SGE_RegisterTaskType(kOwnerType, Owner, 0, 0, ""), 0);
  owner = SGE_CreateTask(kOwnerType, nullptr, nullptr, 0, 0);
  ASSERT_EQ(vnShockwave_CreatePool(&g_pool, 1), 1);
  VNSHOCKWAVE_REQUEST r{};
  r.pOwner = owner;
  r.dwPass = kPass;
  r.fSphereSize = 0.1f;  // 7
  r.dwFlags = VNSHOCKWAVE_F_SPHERE;
  r.vPos = {0.0f, 0.4f, -50.0f};  // drawn 0.4 lower: centred on the view's axis
  ASSERT_EQ(vnShockwave_Start(g_pool, &r, 1), 1);
  int last = 256;
  for (const float scale : {4.2f, 5.25f, 6.3f}) {
    g_pool[0].sphere.fScale = scale;
    NextFrame();
    const int grey = Channel(Pixel(320, 240), 16);
    const int expected = 2 * (255 - static_cast<int>(scale * 255.0f / 7.0f));
    EXPECT_NEAR(grey, expected, 8) << scale;
    EXPECT_NEAR(Channel(Pixel(320, 240), 0), expected, 8) << scale;
    EXPECT_LT(grey, last) << scale;
    last = grey;
    // Radius s at 50 ahead: its edge lies 6.4 s pixels from the centre.
    const int outside = 320 + static_cast<int>(6.4f * scale) + 6;
    EXPECT_TRUE(Near(Pixel(outside, 240), kBlack)) << scale;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
