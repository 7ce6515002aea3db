// The front end's screens drawn through the driver's code on an offscreen OpenGL device over the
// demo tree: the kernel, a display of its own over the same driver block, so that the render pass
// walks it, and the text blocks font in the slot the screens read it from.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/kernel/kernel.h"
#include "shell/state.h"
#include "tests/engine/quad/screen_fixture.h"
#include "tests/world/support/testworld.h"

namespace screentest {

class FrontScreenTest : public ScreenTest {
 protected:
  static constexpr size_t kTextFont = 8;

  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(vnworld::WriteDemoTree(dir.path()));
    ASSERT_EQ(SGE_InitKernel(), 1);
    shown = SPW_CreateDisplay(0, 640, 480, SPPD_VPGet, SPPD_VPSet, &ref);
    ASSERT_NE(shown, nullptr);
    vnMAIN_SetDisplay(shown);
    fonts[kTextFont] = SPW_LoadFont("Fonts/Font.b2d", "text blocks", shown);
    ASSERT_NE(fonts[kTextFont], nullptr);
    vnMAIN_SetFonts(fonts.data());
  }
  // After the test's own task is gone.
  void TearDown() override {
    vnMAIN_SetFonts(nullptr);
    for (SPW_FONT* f : fonts) SPW_FreeFont(f);
    vnMAIN_SetDisplay(nullptr);
    SPW_DestroyDisplay(shown);
    SGE_ShutdownKernel();
    ScreenTest::TearDown();
  }

  SPW_DISPLAY* shown = nullptr;
  std::array<SPW_FONT*, 11> fonts{};
};

}  // namespace screentest
