// Glow spheres and triangle markers on screen: drawn from the effect list of a camera view by the
// render pass and the driver's own code, read back as pixels.
#include <gtest/gtest.h>

#include <string>

#include "effects/services/glowsphere.h"
#include "effects/services/triangles.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "platform/files.h"
#include "tests/effects/worldpixels_fixture.h"
#include "tools/writers/ppm_writer.h"
#include "world/mission/effecttexture.h"

namespace VN_UNITY_ID {

namespace {

constexpr float kFrame = 0.25f;
constexpr char kGlowTexture[] = "sprites/effects/glowwhite.ppm";
constexpr char kPaneTexture[] = "sprites/effects/trianglepane.ppm";

int Red(uint32_t argb) { return static_cast<int>(argb >> 16 & 0xFF); }
int Green(uint32_t argb) { return static_cast<int>(argb >> 8 & 0xFF); }
int Blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

// A white sheet; with kind 7 fully opaque in its own alpha.
bool WriteWhite(const std::string& path, int32_t kind) {
  vnPPM_IMAGE image;
  image.kind = kind;
  image.width = image.height = 16;
  image.pixels.assign(image.width * image.height * (kind == 7 ? 4 : 3), 255);
  return vnWRITE_PPMFile(path, image);
}

class GlowPixelsTest : public WorldPixelsTest {
 protected:
  void SetUp() override {
    MakeWorld();
    ASSERT_TRUE(PLAT_MakeDirectory("sprites") && PLAT_MakeDirectory("sprites/effects"));
    ASSERT_TRUE(WriteWhite(kGlowTexture, 6));
    ASSERT_TRUE(WriteWhite(kPaneTexture, 7));
    StartView(1.0f, kFrame);
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnGLOW_Register(), 1);
    ASSERT_EQ(vnTRI_Register(), 1);
    StartClock();
  }
  void TearDown() override {
    for (SGE_TASK* t : tasks) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    WorldPixelsTest::TearDown();
  }
  SGE_TASK* Make(int32_t type, SGE_PARAM p1) {
    SGE_TASK* t = SGE_CreateTask(type, nullptr, nullptr, p1, 0);
    if (t) tasks.push_back(t);
    return t;
  }
  std::vector<SGE_TASK*> tasks;
};

// A green sphere ten units ahead fills the middle of the view in its colour and nothing beyond
// its rim.
TEST_F(GlowPixelsTest, AGlowSpheresFacetsShowInItsColour) {
  const SPW_TRANSFORM place{{0.0f, 10.0f, 0.0f}, {0, 0, 0, 1}, 1.0f};
  VNGLOWSPHERE_CREATE r{};
  r.fHorzStart = r.fHorzEnd = 3.0f;
  r.fVertStart = r.fVertEnd = 3.0f;
  r.start = r.end = {0.0f, 200.0f, 0.0f, 255.0f};
  r.fDuration = 5.0f;
  r.nTexture = vnMISSCONT_GetEffectTextureID(kGlowTexture);
  ASSERT_NE(r.nTexture, 0);
  r.fTolerance = 1.0f;
  r.nMaxSegments = 24;
  r.pPlacement = &place;
  ASSERT_NE(Make(VNTT_INTERPOLATOR, SGE_PtrParam(&r)), nullptr);
  Frame();
  // Three units at ten ahead, a quarter turn across 640 pixels: a rim about 96 pixels out.
  for (const auto& [x, y] : {std::pair{320, 240}, std::pair{380, 240}, std::pair{320, 180}}) {
    const uint32_t p = Pixel(x, y);
    EXPECT_GE(Green(p), 180) << x << "," << y << " " << std::hex << p;
    EXPECT_EQ(Red(p), 0) << x << "," << y;
    EXPECT_EQ(Blue(p), 0) << x << "," << y;
  }
  EXPECT_EQ(Pixel(450, 240) & 0xFFFFFF, 0u) << "outside its rim";
  EXPECT_EQ(Pixel(20, 20) & 0xFFFFFF, 0u);
}

// A white triangle that fades over two seconds shows through at its alpha over the black view:
// bright at first, half at half its life, faint near its end.
TEST_F(GlowPixelsTest, AFadingTrianglesAlphaFallsOverItsLife) {
  SGE_TASK* markers = Make(VNTT_TRIANGLE_MARKERS, 0);
  ASSERT_NE(markers, nullptr);
  auto* tri = SGE_ParamPtr<VNTRIANGLE>(SGE_Send(markers, SGM_TRIANGLES_ADD, 0, 0));
  ASSERT_NE(tri, nullptr);
  tri->dwFlags = VNTRI_F_FADE;
  // Wide enough that its fall over its life never takes it off the middle of the view.
  const float corners[3][3] = {{-200, 0, -200}, {200, 0, -200}, {0, 0, 200}};
  for (int k = 0; k < 3; ++k)
    tri->aVerts[k] = {0, 0xFFFFFFFFu, corners[k][0], corners[k][1], corners[k][2], 0.5f, 0.5f};
  tri->vCentre = {0.0f, 50.0f, 0.0f};
  tri->vVelocity = {0.0f, 0.0f, 0.0f};
  tri->fLifetime = 2.0f;
  tri->fAge = 0.0f;
  tri->vAxis = {0.0f, 1.0f, 0.0f};
  tri->fRate = 0.0f;
  tri->qRot = {0, 0, 0, 1};
  tri->nTexture = vnMISSCONT_GetEffectTextureID(kPaneTexture);
  ASSERT_NE(tri->nTexture, 0);
  const struct {
    int frames;  // frames of a quarter second before this look
    int lo, hi;
  } looks[] = {{1, 210, 235}, {3, 115, 140}, {3, 20, 45}};
  int age = 0;
  for (const auto& look : looks) {
    for (int i = 0; i < look.frames; ++i) Frame();
    age += look.frames;
    const uint32_t p = Pixel(320, 240);
    EXPECT_GE(Green(p), look.lo) << "at " << age * kFrame << " s: " << std::hex << p;
    EXPECT_LE(Green(p), look.hi) << "at " << age * kFrame << " s: " << std::hex << p;
    EXPECT_EQ(Red(p), Green(p));
  }
  Frame();
  Frame();
  EXPECT_EQ(Pixel(320, 240) & 0xFFFFFF, 0u) << "gone once its life is over";
}

}  // namespace

}  // namespace VN_UNITY_ID
