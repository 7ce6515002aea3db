// The flame thrower's stream on screen: a soldier of the test world sprays, and each particle is
// drawn from the effect list of a camera view by the render pass and the driver's own code as a
// quad over a cell of a sheet of numbered cells, read back as pixels. The world and the view
// share one kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/services/effectclass.h"
#include "effects/weapons/flamestream.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "shell/classes/unitclasses.h"
#include "tests/world/attach/pixel_view.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/ppm_writer.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kFlamer = VN_UNIT_TYPE_WEAPON_FLAME_1;  // growth 1.0
constexpr int32_t kFuel = VN_UNIT_TYPE_AMMO_FUEL;
constexpr uint32_t kBlack = 0xFF000000;
constexpr float kRange = 16.0f;
constexpr float kSpeed = 20.0f;  // one unit a frame of 0.05 s
constexpr float kCameraDistance = 10.0f;
constexpr float kPixelsPerUnit = 320.0f;  // of x / -z and y / -z

class FlamePixelsTest : public attachtest::PixelView {
 protected:
  void SetUp() override {
    StartView(0.5f, false);
    if (HasFatalFailure()) return;
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    WriteContent();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    ASSERT_NE(table = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0), nullptr);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_PROJECTILE_FLAME_MANAGER);
    soldier = w.Create(kSoldier, w.Human(), {50, 50, 0});
    ASSERT_NE(soldier, nullptr);
    flamer = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(flamer, nullptr);
    ASSERT_EQ(flamer->nType, kFlamer);
    ASSERT_EQ(vnWEAPON_GetMuzzle(vnWEAPON_ObjectOf(flamer), &muzzle, &axis), 1);
    SPW_VecNormalise(&axis);
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    if (table) SGE_Send(table, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    StopView();
  }

  void WriteContent() {
    VNWRITE_UNITATTR f = vnworld::Row(kFlamer, VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP, {kFuel}, 0.1f,
                                      kRange, -1.0f);
    f.floats[VN_ATTR_SPEED - 11] = kSpeed;
    f.floats[VNWEAPON_ATTR_SHOT_CHARGE - 11] = -1.0f;
    VNWRITE_UNITATTR fuel = vnworld::Row(kFuel, VNUNIT_F_ITEM);
    fuel.ints[4] = 3;
    fuel.floats[VNAMMO_ATTR_AMOUNT - 11] = 100.0f;
    VNWRITE_UNITATTR s = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {kFlamer, kFuel});
    s.floats[VNWEAPON_ATTR_ACCURACY - 11] = 100.0f;
    w.WriteAttrs({f, fuel, s, vnworld::Row(VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER, 0)});
    const vntest::TempDir& c = w.content();
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("Export/POWs").c_str()));
    const std::string model =
        vnUNITMAN_BuildPowName(kFlamer, vnUNITTYPE_SharedFlags(kSoldier, kFlamer), "m", "");
    ASSERT_TRUE(vnWRITE_POWNamed(c.file(model.c_str()), vnMODELS_Twin50()));
    // The stream sheet, 4 x 4 cells, in both sizes the driver may look for.
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("sprites").c_str()) &&
                PLAT_MakeDirectory(c.file("sprites/effects").c_str()));
    ASSERT_TRUE(vnWRITE_PPMFile(c.file("sprites/effects/flamethrower.ppm"),
                                vnPPM_NumberedCells(6, 256, 4, 4, 64.0f, 64.0f)));
    ASSERT_TRUE(vnWRITE_PPMFile(c.file("sprites/effects/flamethrower_l.ppm"),
                                vnPPM_NumberedCells(6, 128, 4, 4, 32.0f, 32.0f)));
  }

  void LookFrom(const SPW_VECTOR& at, const SPW_VECTOR& from) { LookAt(at, from, kCameraDistance); }
  void Project(const SPW_VECTOR& world, int* x, int* y) const {
    SPW_VECTOR p;
    SPW_MatTransformPoint(&SPW_GetVDisplay(view)->mView, &world, &p);
    *x = static_cast<int>(std::lround(320.0f + kPixelsPerUnit * p.x / -p.z));
    *y = static_cast<int>(std::lround(240.0f - kPixelsPerUnit * p.y / -p.z));
  }
  SPW_VECTOR Along(float d) const { return SPW_VAdd(muzzle, SPW_VScale(axis, d)); }
  int32_t Spray() {
    SPW_VECTOR ahead = Along(8.0f);
    return static_cast<int32_t>(SGE_Send(flamer->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&ahead), 0));
  }
  void Update(int32_t n) {
    for (int32_t i = 0; i < n; ++i) SGE_Send(flamer->pController, SGM_UNIT_UPDATE, 0, 0);
  }
  void NextFrame() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }
  // The cell whose colour, darkened to the grey, the pixel shows, or -1.
  int32_t CellAt(int x, int y, uint32_t grey) {
    const uint32_t got = Pixel(x, y);
    for (uint32_t n = 0; n < 16; ++n) {
      const auto c = vnPPM_CellColour(n);
      uint32_t want = 0xFF000000u;
      for (int k = 0; k < 3; ++k) want |= (uint32_t{c[static_cast<size_t>(k)]} * grey / 255u) << (16 - 8 * k);
      if (Near(got, want, 12)) return static_cast<int32_t>(n);
    }
    return -1;
  }
  // Every eighth pixel each way is black.
  ::testing::AssertionResult AllBlack() {
    for (int y = 4; y < 480; y += 8)
      for (int x = 4; x < 640; x += 8)
        if (!Near(Pixel(x, y), kBlack)) return ::testing::AssertionFailure() << "lit at " << x << "," << y;
    return ::testing::AssertionSuccess();
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.05f};
  VNFX_ATTACHLIST* list = nullptr;
  SGE_TASK* table = nullptr;
  VNUNIT* soldier = nullptr;
  VNUNIT* flamer = nullptr;
  SPW_VECTOR muzzle{}, axis{};
};

// Seen from the side, a particle k units out shows cell k of the sheet over the middle of its
// quad, darkened as it burns out, and the quad is as wide as the stream has grown.
TEST_F(FlamePixelsTest, ADrawnModeFlameQuadTakesItsCell) {
  const struct {
    int32_t frames;  // one unit each
    int32_t cell;
  } cases[] = {{3, 3}, {5, 5}, {10, 10}};
  for (const auto& c : cases) {
    ASSERT_EQ(Spray(), VNWEAPON_FIRED) << c.frames;
    Update(c.frames);
    const float travelled = static_cast<float>(c.frames);
    const float g = std::min(1.0f, 3.0f * travelled / kRange);
    const SPW_VECTOR middle = Along(travelled + 3.0f * g);
    LookFrom(middle, {-axis.y, axis.x, 0.0f});
    NextFrame();
    int x, y;
    Project(middle, &x, &y);
    const auto grey = static_cast<uint32_t>(255 - static_cast<int32_t>(travelled / kRange * 200.0f));
    EXPECT_EQ(CellAt(x, y, grey), c.cell) << c.frames << " frames";
    // Half as wide as g x 1.5 to either side: 10 units off the camera, 32 pixels a unit.
    const int half = static_cast<int>(g * 1.5f * 32.0f);
    EXPECT_EQ(CellAt(x, y - half + 3, grey), c.cell) << "inside the edge, " << c.frames << " frames";
    EXPECT_TRUE(Near(Pixel(x, y - half - 4), kBlack)) << "outside the edge, " << c.frames << " frames";
    Update(static_cast<int32_t>(kRange));  // the particle burns out
    NextFrame();
    EXPECT_TRUE(AllBlack()) << "burnt out after " << c.frames;
  }
}

TEST_F(FlamePixelsTest, AZeroOrViewParallelStretchDrawsNoQuad) {
  ASSERT_EQ(Spray(), VNWEAPON_FIRED);
  LookFrom(Along(3.0f), {-axis.y, axis.x, 0.0f});
  NextFrame();
  EXPECT_TRUE(AllBlack()) << "not yet moved";
  Update(3);
  LookFrom(Along(3.0f), SPW_VScale(axis, -1.0f));
  NextFrame();
  EXPECT_TRUE(AllBlack()) << "seen from behind, along its flight";
  LookFrom(Along(3.0f), {-axis.y, axis.x, 0.0f});
  NextFrame();
  EXPECT_FALSE(AllBlack()) << "the same particle from the side";
}

}  // namespace

}  // namespace VN_UNITY_ID
