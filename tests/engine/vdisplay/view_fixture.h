#pragma once
// A created display in the engine's render pass with a virtual display over it: what a view
// draws through the driver's own code, read back as pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/vdisplay/vdisplay.h"
#include "tests/driver/batch/draw_fixture.h"
#include "tests/engine/scenepass/scene_fixture.h"

namespace viewtest {

class ViewPixels : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    scenetest::StartScenes();
    if (HasFatalFailure()) return;
    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    JoinRenderPass();
  }
  void TearDown() override {
    if (view) SPW_DestroyVDisplay(view);
    SGE_ListUnlink(&display.link.link);
    drawtest::DrawTest::TearDown();
    scenetest::StopScenes();
  }

  void NextFrame() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  // A view of the whole display, 90 degrees across and 2 atan 0.75 down: 320 pixels per unit
  // of x / -z and of y / -z, cleared to black.
  SPW_DISPLAYNODE* MakeView(SPW_SCENE* scene, SPW_DOBJECT* camera) {
    const SPW_RECT rect{0, 0, 640, 480};
    SPW_DISPLAYNODE* node = SPW_CreateVDisplay(
        &display, scene, camera, nullptr, 6, &rect, nullptr, 0, 0,
        SPW_NODE_CLEAR_TARGET | SPW_NODE_CLEAR_DEPTH, nullptr, 1.0f, 100.0f, 0, 0, 0,
        SPW_PI / 2, 2 * std::atan(0.75f), 0);
    EXPECT_NE(node, nullptr);
    if (node) SPW_SetDisplayNodeColour(node, 0xFF000000);
    return node;
  }

  SPW_DISPLAYNODE* view = nullptr;
};

}  // namespace viewtest
