#pragma once
// What the pixel tests of the draw lists' users share: memory and kernel, the driver's display in
// the render pass, a black view over the whole display (640 x 480 unless the test sets the surface's
// size first) and the attachment pool. The view is 90 degrees across and 2 atan 0.75 down: at
// 640 x 480, 320 pixels per unit of x / -z and of y / -z.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/vecops.h"
#include "engine/memory/memblock.h"
#include "engine/vdisplay/vdisplay.h"
#include "tests/driver/batch/draw_fixture.h"
#include "world/attach/attach.h"

namespace attachtest {

class PixelView : public drawtest::DrawTest {
 protected:
  // First thing in SetUp; check HasFatalFailure after it. Without ownKernel the view runs on
  // the memory, kernel and engine blocks already started (a test world's), and leaves them. A
  // view of a scene draws what the scene holds through the callbacks the test adds.
  void StartView(float nearPlane, bool ownKernel = true, SPW_SCENE* scene = nullptr) {
    ownKernel_ = ownKernel;
    if (ownKernel) {
      ASSERT_EQ(SGE_InitMemoryAndKernel(0), 1);
      ASSERT_EQ(SPW_CreateEngineBlocks(), 1);
    }
    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    JoinRenderPass();
    const SPW_RECT rect{0, 0, static_cast<float>(surfaceWidth), static_cast<float>(surfaceHeight)};
    view = SPW_CreateVDisplay(&display, scene, nullptr, nullptr, 6, &rect, nullptr, 0, 0,
                              SPW_NODE_CLEAR_TARGET | SPW_NODE_CLEAR_DEPTH, nullptr, nearPlane,
                              100.0f, 0, 0, 0, SPW_PI / 2, 2 * std::atan(0.75f), 0);
    ASSERT_NE(view, nullptr);
    SPW_SetDisplayNodeColour(view, 0xFF000000);
    ASSERT_EQ(vnFX_AttachPoolInit(SPW_ObjsMem, VNFX_ATTACH_POOL_NODES), 1);
  }
  // Last thing in TearDown, once the lists on the view are gone.
  void StopView() {
    vnFX_AttachPoolFree();
    if (view) SPW_DestroyVDisplay(view);
    view = nullptr;
    SGE_ListUnlink(&display.link.link);
    drawtest::DrawTest::TearDown();
    if (!ownKernel_) return;
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownKernelAndMemory();
  }

  // The view's camera `distance` from the target on the side `from` points to, looking at the
  // target with the world's z up (y up when looking nearly straight up or down).
  void LookAt(const SPW_VECTOR& target, const SPW_VECTOR& from, float distance) {
    const SPW_VECTOR back = SPW_VScale(from, 1.0f / SPW_VLength(from));  // the camera's z
    SPW_VECTOR up{0.0f, 0.0f, 1.0f};
    if (std::fabs(back.z) > 0.9f) up = {0.0f, 1.0f, 0.0f};
    SPW_VECTOR right = SPW_VCross(up, back);
    SPW_VecNormalise(&right);
    up = SPW_VCross(back, right);
    const SPW_VECTOR eye = SPW_VAdd(target, SPW_VScale(back, distance));
    SPW_MATRIX m{};
    m.m[0][0] = right.x, m.m[0][1] = right.y, m.m[0][2] = right.z;
    m.m[1][0] = up.x, m.m[1][1] = up.y, m.m[1][2] = up.z;
    m.m[2][0] = back.x, m.m[2][1] = back.y, m.m[2][2] = back.z;
    m.m[3][0] = eye.x, m.m[3][1] = eye.y, m.m[3][2] = eye.z, m.m[3][3] = 1.0f;
    ASSERT_EQ(SPW_SetViewFromTransform(SPW_GetVDisplay(view), &m), 1);
  }

  SPW_DISPLAYNODE* view = nullptr;
  bool ownKernel_ = true;
};

}  // namespace attachtest
