// The chain cannon's flash on screen: a soldier of the test world fires at a bug, and the flash is
// drawn from the effect list of a camera view by the render pass and the driver's own code over a
// sheet of numbered cells, read back as pixels. The world and the view share one kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "effects/services/effectclass.h"
#include "effects/weapons/hitscan.h"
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
constexpr int32_t kCannon = VN_UNIT_TYPE_WEAPON_CHAINCANNON_0;
constexpr int32_t kBullets = VN_UNIT_TYPE_AMMO_STANDARD_BULLET;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr uint32_t kBlack = 0xFF000000;
constexpr float kCameraDistance = 10.0f;
constexpr float kPixelsPerUnit = 320.0f;  // of x / -z and y / -z

uint32_t Argb(const std::array<uint8_t, 3>& c) {
  return 0xFF000000u | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

class FlashPixelsTest : public attachtest::PixelView {
 protected:
  void SetUp() override {
    // The world's memory and kernel came with it; the view runs on them.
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
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    soldier = w.Create(kSoldier, w.Human(), {50, 50, 0});
    ASSERT_NE(soldier, nullptr);
    gun = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->nType, kCannon);
    SPW_VECTOR axis{};
    ASSERT_EQ(vnWEAPON_GetMuzzle(vnWEAPON_ObjectOf(gun), &muzzle, &axis), 1);
    bug = w.Create(kBug, w.Computer(),
                   {muzzle.x + axis.x * 20.0f, muzzle.y + axis.y * 20.0f, muzzle.z + axis.z * 20.0f - 1.0f});
    ASSERT_NE(bug, nullptr);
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
    VNWRITE_UNITATTR g = vnworld::Row(kCannon, VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP, {kBullets},
                                      0.1f, 60.0f, -1.0f);
    g.floats[VNWEAPON_ATTR_RATE - 11] = 100.0f;
    g.floats[VNWEAPON_ATTR_SHOT_CHARGE - 11] = -1.0f;
    VNWRITE_UNITATTR b = vnworld::Row(kBullets, VNUNIT_F_ITEM);
    b.ints[4] = 3;
    b.floats[VNAMMO_ATTR_AMOUNT - 11] = 100.0f;
    VNWRITE_UNITATTR s = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {kCannon, kBullets});
    s.floats[VNWEAPON_ATTR_ACCURACY - 11] = 100.0f;
    w.WriteAttrs({g, b, s, vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 1.0f, 0.0f, 1000.0f)});
    w.SetHook([](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg != SGM_UNIT_GET_LOCATOR) return -1;
      *SGE_ParamPtr<SPW_VECTOR>(p1) = {u->vPos.x, u->vPos.y, u->vPos.z + 1.0f};
      return 1;
    });
    const vntest::TempDir& c = w.content();
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("Export/POWs").c_str()));
    const std::string model =
        vnUNITMAN_BuildPowName(kCannon, vnUNITTYPE_SharedFlags(kSoldier, kCannon), "m", "");
    ASSERT_TRUE(vnWRITE_POWNamed(c.file(model.c_str()), vnMODELS_Twin50()));
    ASSERT_TRUE(vnWRITE_POWNamed(c.file("Export/Pows/shell.pow"), vnMODELS_Twin50()));
    // The flash sheet, 4 x 4 cells, in both sizes the driver may look for.
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("sprites").c_str()) &&
                PLAT_MakeDirectory(c.file("sprites/effects").c_str()));
    ASSERT_TRUE(vnWRITE_PPMFile(c.file("sprites/effects/muzzlf02.ppm"),
                                vnPPM_NumberedCells(6, 256, 4, 4, 64.0f, 64.0f)));
    ASSERT_TRUE(vnWRITE_PPMFile(c.file("sprites/effects/muzzlf02_l.ppm"),
                                vnPPM_NumberedCells(6, 128, 4, 4, 32.0f, 32.0f)));
  }

  // The camera 10 units from the muzzle on the side `from` points to, looking at the muzzle with
  // the world's z up.
  void LookAtMuzzleFrom(const SPW_VECTOR& from) { LookAt(muzzle, from, kCameraDistance); }
  // Where a world point shows, in pixels.
  void Project(const SPW_VECTOR& world, int* x, int* y) const {
    SPW_VECTOR p;
    SPW_MatTransformPoint(&SPW_GetVDisplay(view)->mView, &world, &p);
    *x = static_cast<int>(std::lround(320.0f + kPixelsPerUnit * p.x / -p.z));
    *y = static_cast<int>(std::lround(240.0f - kPixelsPerUnit * p.y / -p.z));
  }
  int32_t Fire() {
    SGE_Send(gun->pController, SGM_UNIT_UPDATE, 0, 0);
    return static_cast<int32_t>(SGE_Send(gun->pController, SGM_WEAPON_FIRE, SGE_PtrParam(bug), -1));
  }
  void NextFrame() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }
  // The cell whose colour the pixel shows, or -1.
  int32_t CellAt(int x, int y) {
    const uint32_t got = Pixel(x, y);
    for (uint32_t n = 0; n < 16; ++n)
      if (Near(got, Argb(vnPPM_CellColour(n)), 12)) return static_cast<int32_t>(n);
    return -1;
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.05f};
  VNFX_ATTACHLIST* list = nullptr;
  SGE_TASK* table = nullptr;
  VNUNIT* soldier = nullptr;
  VNUNIT* gun = nullptr;
  VNUNIT* bug = nullptr;
  SPW_VECTOR muzzle{};
};

// Seen from the side, a shot's tracer runs from the muzzle along the shot over one of the three
// left cells of the sheet's top row, picked anew each shot; the next frame without a shot shows
// nothing there.
TEST_F(FlashPixelsTest, TheTracerShowsATopRowCellAlongTheShotOncePerShot) {
  const SPW_VECTOR shot = SPW_VSub(bug->vPos, muzzle);
  LookAtMuzzleFrom({-shot.y, shot.x, 0.0f});
  const SPW_VECTOR d = SPW_VScale(shot, 1.0f / SPW_VLength(shot));
  int x, y, bx, by;
  Project(SPW_VAdd(muzzle, SPW_VScale(d, 0.8f)), &x, &y);  // the tracer's middle
  Project(SPW_VSub(muzzle, SPW_VScale(d, 0.8f)), &bx, &by);  // behind the muzzle
  std::set<int32_t> cells;
  for (int shotNo = 0; shotNo < 12; ++shotNo) {
    ASSERT_EQ(Fire(), VNWEAPON_FIRED) << shotNo;
    NextFrame();
    const int32_t cell = CellAt(x, y);
    EXPECT_TRUE(cell == 0 || cell == 1 || cell == 2) << "shot " << shotNo << " cell " << cell;
    EXPECT_EQ(CellAt(x, y + 10), cell) << "the cell is the same across the tracer";
    EXPECT_TRUE(Near(Pixel(bx, by), kBlack)) << "nothing behind the muzzle";
    cells.insert(cell);
    NextFrame();
    EXPECT_TRUE(Near(Pixel(x, y), kBlack)) << "drawn once, shot " << shotNo;
  }
  EXPECT_GE(cells.size(), 2u) << "the cell is picked at random";
}

// Seen from behind the muzzle, along the shot, the flash shows its face: the top right cell.
TEST_F(FlashPixelsTest, AlongTheShotTheFaceShowsTheTopRightCell) {
  SPW_VECTOR aim = bug->vPos;
  aim.z += 1.0f;  // the bug's locator
  LookAtMuzzleFrom(SPW_VSub(muzzle, aim));
  ASSERT_EQ(Fire(), VNWEAPON_FIRED);
  NextFrame();
  EXPECT_EQ(CellAt(320, 240), 3);
  EXPECT_EQ(CellAt(320 + 6, 240 - 6), 3) << "the face is at least 0.3 across each way";
  EXPECT_TRUE(Near(Pixel(320 + 40, 240), kBlack)) << "and at most 0.8";
}

}  // namespace

}  // namespace VN_UNITY_ID
