// The closed capture net on screen: drawn from the effect list of a camera view by the render
// pass and the driver's own code, read back as pixels, it fades as its strength drains.
#include <gtest/gtest.h>

#include <string>

#include "effects/weapons/capture.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "platform/files.h"
#include "tests/effects/worldpixels_fixture.h"
#include "tools/models/netsphere.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/ppm_writer.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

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

class CapturePixelsTest : public WorldPixelsTest {
 protected:
  void SetUp() override {
    MakeWorld();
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
    // The camera sees from 0.05 on: the net around a bug without a body is small.
    StartView(0.05f, kFrame);
    if (HasFatalFailure()) return;
    w->RegisterObserved(VNCAPTURE_CLASSROW);
    w->RegisterRecorder(VNTT_BUG_WARRIOR);
    StartClock();
  }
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

}  // namespace VN_UNITY_ID
