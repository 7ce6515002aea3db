// The shock arc on screen: a projector fired from an emitter at a target across a camera view
// draws its arc from the one to the other, a frame of its sheet of numbered rows a draw, read
// back as pixels.
#include <gtest/gtest.h>

#include "effects/weapons/engshock.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tests/effects/lightning_sheet.h"
#include "tests/world/attach/pixel_view.h"
#include "tests/world/dome/effectview.h"
#include "tools/writers/ppm_writer.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr uint32_t kBlack = 0xFF000000;
constexpr int32_t kStandInType = 404;  // the holder and the target
// Ten ahead of the camera, across the view: 320 pixels a unit at that depth over 10.
constexpr SPW_VECTOR kEmitter{-2.0f, 0.0f, -10.0f};
constexpr SPW_VECTOR kTarget{3.0f, 0.0f, -10.0f};
constexpr int kEmitterX = 256, kTargetX = 416;

uint32_t Argb(const std::array<uint8_t, 3>& c) {
  return 0xFF000000u | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

// The holder tells its emitter; the target where it is hit.
SGE_RESULT StandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_ENGSHOCK_EMITTER && p1) {
    *SGE_ParamPtr<SPW_VECTOR>(p1) = kEmitter;
    return 1;
  }
  if (msg == SGM_UNIT_GET_LOCATOR && p1) {
    *SGE_ParamPtr<SPW_VECTOR>(p1) = kTarget;
    return 1;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class ShockArcPixelsTest : public attachtest::PixelView {
 protected:
  void SetUp() override {
    StartView(0.5f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lightningsheet::Write());
    SPW_InitSprites();
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    effectview::g_clockMs = 100000;
    PLAT_SetClockOverride(effectview::Clock);
    SGE_UpdateFrameTiming();
    effectview::SetFrameTime(0.05f);
    ASSERT_NE(SGE_RegisterTaskType(kStandInType, StandIn, 0, 0, ""), 0);
    ASSERT_EQ(vnWEAPON_RegisterEngShock(), 1);
    holder.pController = SGE_CreateTask(kStandInType, nullptr, nullptr, 0, 0);
    target.pController = SGE_CreateTask(kStandInType, nullptr, nullptr, 0, 0);
    target.nType = VN_UNIT_TYPE_BUG_WARRIOR;
    holder.nType = VN_UNIT_TYPE_TERRAN_COMBATENG;
    vnUNIT_SetAttrFloat(&holder, VNWEAPON_ATTR_ACCURACY, VNWEAPON_SURE_ACCURACY);
    tool.nType = VN_UNIT_TYPE_WEAPON_ENGSHOCK;
    tool.pParent = &holder;
    vnUNIT_SetAttrFloat(&tool, VN_ATTR_RANGE, 50.0f);
    VNUNIT_CREATE create{};
    ASSERT_NE(task = SGE_CreateTask(VNTT_WEAPON_ENGSHOCK, nullptr, nullptr, SGE_PtrParam(&tool),
                                    SGE_PtrParam(&create)),
              nullptr);
    EndFrame();
  }
  void TearDown() override {
    for (SGE_TASK* t : {task, holder.pController, target.pController})
      if (t) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    PLAT_SetClockOverride(nullptr);
    vnMISSCONT_SetAttachDisplay(nullptr);
    vnFX_AttachListDestroy(list);
    SPW_DestroyAllSpriteSets();
    StopView();
  }
  int32_t FireAndDraw() {
    const auto answer = static_cast<int32_t>(SGE_Send(task, SGM_WEAPON_FIRE, SGE_PtrParam(&target), -1));
    EXPECT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
    return answer;
  }

  VNFX_ATTACHLIST* list = nullptr;
  VNUNIT holder{}, target{}, tool{};
  SGE_TASK* task = nullptr;
};

TEST_F(ShockArcPixelsTest, TheArcSpansEmitterToTargetInTheNextRowOfItsSheetEachDraw) {
  for (uint32_t row = 0; row < 3; ++row) {
    ASSERT_EQ(FireAndDraw(), VNWEAPON_FIRED) << "row " << row;
    const uint32_t want = Argb(vnPPM_CellColour(row));
    for (int x : {kEmitterX + 6, 330, kTargetX - 6})
      EXPECT_TRUE(Near(Pixel(x, 240), want, 12)) << "row " << row << " x " << x;
    // Short of the emitter, beyond the target and beyond the arc's width: nothing.
    for (int x : {kEmitterX - 12, kTargetX + 12}) EXPECT_TRUE(Near(Pixel(x, 240), kBlack)) << "x " << x;
    EXPECT_TRUE(Near(Pixel(330, 240 + 16), kBlack)) << "row " << row;
  }
  // Not fired this frame: no arc.
  ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
  SPW_RenderDisplays();
  EndFrame();
  EXPECT_TRUE(Near(Pixel(330, 240), kBlack));
}

}  // namespace

}  // namespace VN_UNITY_ID
