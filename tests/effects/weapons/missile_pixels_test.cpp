// The nuclear missile's burst on screen: the missile flies over the real unit manager in a world
// seen through a camera by the render pass and the driver's own code, and the frame after its
// burst is read back as pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "effects/services/effectclass.h"
#include "effects/weapons/missile.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tests/effects/worldpixels_fixture.h"
#include "tools/models/models.h"
#include "tools/models/playobjects.h"
#include "tools/models/shields.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/ppm_writer.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kNukeType = VN_UNIT_TYPE_PROJECTILE_NUKE_0;
constexpr float kFrame = 0.05f;
// The blast's flashes are drawn from two sheets, one pure red, one pure green; the sphere is
// grey.
constexpr uint8_t kRed[3] = {255, 0, 0};
constexpr uint8_t kGreen[3] = {0, 255, 0};

int Channel(uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

bool WriteSheet(const std::string& path, const uint8_t (&rgb)[3]) {
  vnPPM_IMAGE image;
  image.width = image.height = 16;
  for (uint32_t i = 0; i < image.width * image.height; ++i)
    image.pixels.insert(image.pixels.end(), {rgb[0], rgb[1], rgb[2]});
  return vnWRITE_PPMFile(path, image);
}

class NukePixelsTest : public WorldPixelsTest {
 protected:
  void SetUp() override {
    MakeWorld();
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    vnMODEL body = vnMODELS_Cube();
    body.name = "pmissile";
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/pmissile.pow", body));
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/sphere.pow", vnMODELS_ShieldSphere()));
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/shockwave.pow", vnMODELS_ShockwaveRing("shockwave")));
    ASSERT_TRUE(PLAT_MakeDirectory("sprites") && PLAT_MakeDirectory("sprites/effects"));
    // In both sizes the driver may look for.
    for (const char* size : {"", "_l"}) {
      ASSERT_TRUE(WriteSheet(std::string("sprites/effects/AirExplode") + size + ".ppm", kRed));
      ASSERT_TRUE(WriteSheet(std::string("sprites/effects/fx_01") + size + ".ppm", kGreen));
    }
    constexpr uint32_t kFlags = VNUNIT_F_PROJECTILE | VNUNIT_F_MOVER | VNUNIT_F_FLIGHT |
                                VNUNIT_F_UPDATE | VNUNIT_F_POSITION | VNUNIT_F_FRAME_EXTRA;
    // A range of 2: the sphere ends at 280, a quarter of it left after the first update.
    VNWRITE_UNITATTR nuke = vnworld::Row(kNukeType, kFlags, {}, 0.3f, 2.0f, -100.0f);
    nuke.floats[VN_ATTR_SPEED - 11] = 36.0f;
    w->WriteAttrs({nuke});
    StartView(1.0f, kFrame);
    if (HasFatalFailure()) return;
    w->RegisterObserved(VNNUKE_CLASSROW);
    ASSERT_NE(SPW_AddDisplayNode(view, SPW_RenderSprites, SPW_SPRITE_RENDER_PRIORITY, nullptr), nullptr);
    // The mission's effect classes, over the view's driver.
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(classes, nullptr);
    StartClock();
  }
  void TearDown() override {
    if (classes) SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
    WorldPixelsTest::TearDown();
  }

  SGE_TASK* classes = nullptr;
};

// A nuclear missile 40 ahead, aimed at where it is, bursts at its second update. Until then the
// view is black; the frame after the burst shows the flashes 8 above it, red and green over the
// middle of the view, and all around them the grey of the sphere that has swollen past the eye.
TEST_F(NukePixelsTest, TheFrameAfterTheBurstShowsTheSphereAndTheFlashes) {
  const SPW_VECTOR at{0.0f, 40.0f, -8.0f};
  VNUNIT_CREATE c{};
  c.nType = kNukeType;
  c.dwPlayer = w->Human();
  c.vPos = at;
  c.nBinding = 1;
  c.vDir = {0.0f, 1.0f, 0.0f};
  VNUNIT* nuke = vnUNITMAN_CreateUnit(&c, nullptr);
  ASSERT_NE(nuke, nullptr);
  ASSERT_NE(nuke->pController, nullptr);
  const VNMISSILE_AIM aim{nullptr, -1, 0, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0, &at};
  SGE_Send(nuke->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&aim), 0);
  const auto* self = SGE_TaskData<VNMISSILE>(nuke->pController);
  Frame();
  EXPECT_EQ(self->dwState & VNMISSILE_S_BURST, 0u);
  EXPECT_TRUE(drawtest::Near(Pixel(320, 240), 0xFF000000)) << std::hex << Pixel(320, 240);
  Frame();
  ASSERT_NE(self->dwState & VNMISSILE_S_BURST, 0u);
  Frame();
  // The flashes: the red sheet's and the green sheet's colours over the sphere's grey.
  const uint32_t middle = Pixel(320, 240);
  EXPECT_GT(Channel(middle, 16) + Channel(middle, 8), 2 * Channel(middle, 0) + 100)
      << std::hex << middle;
  // The sphere: an even grey, well off black, far from the flashes.
  for (const auto& p : {std::pair{40, 40}, std::pair{600, 440}, std::pair{40, 440}}) {
    const uint32_t grey = Pixel(p.first, p.second);
    EXPECT_GT(Channel(grey, 0), 60) << p.first << "," << p.second << " " << std::hex << grey;
    EXPECT_NEAR(Channel(grey, 16), Channel(grey, 0), 8) << p.first << "," << p.second;
    EXPECT_NEAR(Channel(grey, 8), Channel(grey, 0), 8) << p.first << "," << p.second;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
