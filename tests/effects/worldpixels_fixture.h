#pragma once
// A world of the real unit manager seen through a camera by the render pass and the driver's own
// code, read back as pixels: no terrain, the camera at the origin looking along +y with z up
// over a black view, the mission's effect list on that view and a frame clock the test moves.
//
//   MakeWorld();                 // the kernel; then write content and rows into the world
//   StartView(1.0f);             // the driver, the world, the camera from that near plane on
//   Frame();                     // one world frame, then the render pass
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/clock.h"
#include "tests/driver/batch/draw_fixture.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"

class WorldPixelsTest : public drawtest::DrawTest {
 protected:
  // The world starts the kernel the view then runs on. No terrain by default: nothing but the
  // effects to see. A flat terrain (patches > 0) is not drawn, but rays meet it.
  void MakeWorld(int32_t patches = 0, float height = 0.0f) {
    vnworld::Options options;
    options.patches = patches;
    options.height = height;
    w = std::make_unique<vnworld::TestWorld>(options);
  }
  void StartView(float nearPlane, float frame) {
    frame_ = frame;
    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    JoinRenderPass();
    ASSERT_TRUE(w->Start());
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    const float h = std::sqrt(0.5f);
    const SPW_TRANSFORM eye{{0, 0, 0}, {h, 0, 0, h}, 1};
    camera = SPW_CreateDynamicObject(w->scene(), SPW_CAMERA_TYPE, nullptr, 0, &eye, 0);
    ASSERT_NE(camera, nullptr);
    const SPW_RECT rect{0, 0, 640, 480};
    view = SPW_CreateVDisplay(&display, w->scene(), camera, nullptr, 6, &rect, nullptr, 0, 0,
                              SPW_NODE_CLEAR_TARGET | SPW_NODE_CLEAR_DEPTH, nullptr, nearPlane, 500.0f,
                              0, 0, 0, SPW_PI / 2, 2 * std::atan(0.75f), 0);
    ASSERT_NE(view, nullptr);
    SPW_SetDisplayNodeColour(view, 0xFF000000);
    ASSERT_EQ(vnFX_AttachPoolInit(SPW_ObjsMem, VNFX_ATTACH_POOL_NODES), 1);
    list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY);
    ASSERT_NE(list, nullptr);
    vnMISSCONT_SetAttachDisplay(list);
  }
  // The clock from here on; the fixture's own frame ends.
  void StartClock() {
    effectview::g_clockMs = 100000;
    PLAT_SetClockOverride(effectview::Clock);
    SGE_UpdateFrameTiming();
    effectview::SetFrameTime(frame_);
    SGE_UpdateClock();
    SGE_UpdateTimers();
    EndFrame();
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
    effectview::g_clockMs += static_cast<uint32_t>(frame_ * 1000.0f + 0.5f);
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

 private:
  float frame_ = 0.05f;
};
