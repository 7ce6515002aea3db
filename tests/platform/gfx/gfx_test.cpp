/*
 * Drives the platform graphics layer, a device drawing through an OpenGL context on a window,
 * through enumeration, clears, draws and state changes. It then reads the resulting colours and
 * depths back to check them. Most tests use the GfxTest fixture, which opens a 64 by 48 window
 * with a 32-bit device and a Z buffer with stencil, turns on depth testing, turns off culling, and
 * destroys both afterwards. Quad draws pixel-exact rectangles and Pixel reads one ARGB word, by
 * default from the back buffer, so each test clears, sets states, draws and then reads. Two
 * fixtures set environment variables before the device exists, for scenes drawn without pixels.
 * Other tests cover argument ranges, lost surfaces and which window holds the GL context.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gfx/gfx.h"
#include "platform/window/internal.h"
#include "platform/window/window.h"

namespace VN_UNITY_ID {

namespace {

// Size of the fixture's window and device. Pixel(W - 1, H - 1) is the last pixel, and x = W is
// already out of range.
constexpr int W = 64, H = 48;

// The reported Z format of this many bits, with or without stencil.
PLAT_GfxPixelFormat ZFormat(uint32_t bits, bool stencil) {
  PLAT_GfxPixelFormat z[PLAT_GFX_MAX_FORMATS];
  int n = PLAT_GfxEnumZFormats(PLAT_GfxHardwareDeviceGuid(), z, PLAT_GFX_MAX_FORMATS);
  // The loop stops at the smaller of the returned count and the array size. If no format matches,
  // the test is marked failed and an empty format is returned.
  for (int i = 0; i < n && i < PLAT_GFX_MAX_FORMATS; ++i)
    if (z[i].bitCount == bits && (z[i].stencilBits != 0) == stencil) return z[i];
  ADD_FAILURE() << "no " << bits << "-bit Z format";
  return {};
}

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // window before destroying it.
    ASSERT_TRUE(PLAT_GfxInit());
    window = PLAT_CreateWindow("gfx", W, H, PLAT_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr);
    PLAT_GfxResult why;
    // The device has the window's size at 32 bits. why receives the reason if creation fails.
    dev = PLAT_GfxCreateDevice(window, {W, H, 32, true}, &why);
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(PLAT_GfxCreateZBuffer(dev, ZFormat(32, true)), PLAT_GfxResult::Ok);  // 24 Z, 8 stencil
    PLAT_GfxSetState(dev, PLAT_GfxState::ZEnable, 1);
    PLAT_GfxSetState(dev, PLAT_GfxState::CullMode, PLAT_GFX_CULL_NONE);
  }
  void TearDown() override {
    PLAT_GfxDestroyDevice(dev);
    if (window) PLAT_DestroyWindow(window);
  }

  // Reads one pixel as an ARGB word. A failed read adds a non-fatal failure and returns 0, which
  // then also fails the caller's comparison.
  uint32_t Pixel(int x, int y, PLAT_GfxSurface s = PLAT_GfxSurface::Back) {
    uint32_t p = 0;
    EXPECT_TRUE(PLAT_GfxReadPixels(dev, s, x, y, 1, 1, &p));
    return p;
  }

  // A rectangle as a fan, covering pixels x0..x1-1 and y0..y1-1.
  void Quad(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0.5f,
            uint32_t specular = 0xFF000000, float rhw = 1.0f) {
    // Each corner is shifted half a pixel so that the edges fall between pixel centres, giving
    // exact coverage. For example, Quad(2, 3, 6, 9) spans 1.5..5.5 by 2.5..8.5 and covers pixels
    // 2..5 by 3..8. Texture coordinates run 0..1 across the rectangle.
    PLAT_GfxVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, rhw, colour, specular, 0, 0},
                           {x1 - 0.5f, y0 - 0.5f, z, rhw, colour, specular, 1, 0},
                           {x1 - 0.5f, y1 - 0.5f, z, rhw, colour, specular, 1, 1},
                           {x0 - 0.5f, y1 - 0.5f, z, rhw, colour, specular, 0, 1}};
    // An ASSERT in this void helper ends only Quad, not the calling test.
    ASSERT_EQ(PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleFan, v, 4), PLAT_GfxResult::Ok);
  }

  PLAT_Window* window = nullptr;
  PLAT_GfxDevice* dev = nullptr;
};

TEST(GfxEnum, ReportsPrimaryDisplayStandardModesAndFormats) {
  ASSERT_TRUE(PLAT_GfxInit());
  PLAT_GfxDisplayDevice displays[4];
  ASSERT_GE(PLAT_GfxEnumDisplayDevices(displays, 4), 1);
  PLAT_GUID zero{};
  EXPECT_TRUE(PLAT_GuidEqual(displays[0].guid, zero));

  // 640 by 480 must be offered at both 16 and 32 bits.
  PLAT_GfxDisplayMode modes[PLAT_GFX_MAX_MODES];
  int n = PLAT_GfxEnumDisplayModes(zero, modes, PLAT_GFX_MAX_MODES);
  bool m16 = false, m32 = false;
  for (int i = 0; i < n && i < PLAT_GFX_MAX_MODES; ++i) {
    if (modes[i].width == 640 && modes[i].height == 480) {
      m16 |= modes[i].bpp == 16;
      m32 |= modes[i].bpp == 32;
    }
  }
  EXPECT_TRUE(m16 && m32);

  PLAT_Gfx3DDevice d3[2];
  // There is exactly one 3D device. It rasterises in hardware, has no hardware transform and
  // lighting, and renders at 16 and 32 bits.
  ASSERT_EQ(PLAT_GfxEnum3DDevices(zero, d3, 2), 1);
  EXPECT_TRUE(d3[0].caps & PLAT_GFX_CAP_HWRASTERIZATION);
  EXPECT_FALSE(d3[0].caps & PLAT_GFX_CAP_HWTRANSFORMLIGHT);
  EXPECT_EQ(d3[0].renderBitDepths, PLAT_GFX_DEPTH_16 | PLAT_GFX_DEPTH_32);

  PLAT_GfxPixelFormat tf[PLAT_GFX_MAX_FORMATS];
  // All five texture formats must convert to a PLAT_GfxTexFormat, and exactly one of them is
  // palettised.
  int nt = PLAT_GfxEnumTextureFormats(d3[0].guid, tf, PLAT_GFX_MAX_FORMATS);
  ASSERT_EQ(nt, 5);
  int palettised = 0;
  for (int i = 0; i < nt; ++i) {
    PLAT_GfxTexFormat f;
    EXPECT_TRUE(PLAT_GfxFormatFromRecord(tf[i], &f));
    palettised += (tf[i].flags & PLAT_GFX_PF_PALETTEINDEXED8) ? 1 : 0;
  }
  EXPECT_EQ(palettised, 1);
  // Texture formats are asked of the 3D device's identifier; the display's identifier gives -1.
  EXPECT_EQ(PLAT_GfxEnumTextureFormats(zero, tf, PLAT_GFX_MAX_FORMATS), -1);

  // A card without 32-bit textures, as the driver's fallback to 16 bits needs to be tested.
  PLAT_GfxSimulateMissingTextureDepth(32);
  nt = PLAT_GfxEnumTextureFormats(d3[0].guid, tf, PLAT_GFX_MAX_FORMATS);
  // The simulation is switched off right after the one call and before the ASSERT, so a failed
  // check cannot leave it on for later tests. The last call shows that the five formats are back.
  PLAT_GfxSimulateMissingTextureDepth(0);
  ASSERT_EQ(nt, 4);
  for (int i = 0; i < nt; ++i) EXPECT_NE(tf[i].bitCount, 32u);
  EXPECT_EQ(PLAT_GfxEnumTextureFormats(d3[0].guid, tf, PLAT_GFX_MAX_FORMATS), 5);
}

TEST_F(GfxTest, ClearShowsAfterFlip) {
  // The clear writes only the back buffer. The front stays black until the flip swaps the two, and
  // afterwards the back holds the old black front.
  ASSERT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF336699, 1.0f, 0),
            PLAT_GfxResult::Ok);
  EXPECT_EQ(Pixel(0, 0), 0xFF336699u);
  EXPECT_EQ(Pixel(W - 1, H - 1), 0xFF336699u);
  EXPECT_EQ(Pixel(5, 5, PLAT_GfxSurface::Front), 0xFF000000u);
  ASSERT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
  EXPECT_EQ(Pixel(5, 5, PLAT_GfxSurface::Front), 0xFF336699u);
  EXPECT_EQ(Pixel(5, 5, PLAT_GfxSurface::Back), 0xFF000000u);  // the old front
}

// A test that asks for pictures names a control file before the window is made.
class ReadPictures : public GfxTest {
 protected:
  // The control file begins with "unread 1" before the window exists. The event pump after SetUp
  // lets that command take effect before the first scene.
  void SetUp() override {
    std::ofstream(control) << "unread 1\n";
    setenv("VANTORIA_TEST_CONTROL", control.c_str(), 1);
    GfxTest::SetUp();
    PLATW_PumpEvents();
  }
  // The variable is removed only after the device is gone, so no later test in the process reads
  // the control file.
  void TearDown() override {
    GfxTest::TearDown();
    unsetenv("VANTORIA_TEST_CONTROL");
  }
  // Appends one command, then pumps events so the command is read before the next call on the
  // device.
  void Send(const std::string& line) {
    std::ofstream(control, std::ios::app) << line << '\n';
    PLATW_PumpEvents();
  }
  void Scene(uint32_t colour) {
    ASSERT_EQ(PLAT_GfxBeginScene(dev), PLAT_GfxResult::Ok);
    ASSERT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, colour, 1.0f, 0), PLAT_GfxResult::Ok);
    ASSERT_EQ(PLAT_GfxEndScene(dev), PLAT_GfxResult::Ok);
  }
  // The first pixel of a dumped picture, red, green and blue: our writer stores the rows
  // uncompressed, so it follows the headers, the first block's head and the row's filter byte.
  static std::vector<uint8_t> FirstPixel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The byte offsets add up as follows: 8 for the PNG signature, 25 for the header chunk
    // (length, type, 13 data bytes, CRC), 8 for the next chunk's length and type, and 2 for the
    // zlib header. Then come 5 for the stored block's head and 1 for the filter byte. So the first
    // RGB triple starts at byte 49.
    constexpr size_t kAt = 8 + 25 + 8 + 2 + 5 + 1;
    // A missing or short file gives an empty vector, which fails the comparison instead of reading
    // past the end.
    if (bytes.size() < kAt + 3) return {};
    return {bytes[kAt], bytes[kAt + 1], bytes[kAt + 2]};
  }
  // The process id keeps these file names apart when several test processes run at once. dir is a
  // name prefix, not a folder.
  std::string dir = std::filesystem::temp_directory_path() / ("vn-unread-" + std::to_string(getpid()));
  std::string control = dir + "-control.txt";
};

// With "unread", a picture nobody asked for is drawn without pixels, and a dump asked for while
// such a picture waits to go out is served by the next one, drawn whole.
TEST_F(ReadPictures, OnlyAPictureAskedForBeforeItWasDrawnHasPixelsAndServesTheDump) {
  const std::string picture = dir + "-picture.png";
  std::filesystem::remove(picture);
  Scene(0xFFFF0000);
  ASSERT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
  // The red scene was drawn without pixels, so the front is still black after the flip.
  EXPECT_EQ(Pixel(5, 5, PLAT_GfxSurface::Front), 0xFF000000u) << "an unread picture was rasterised";

  ASSERT_EQ(PLAT_GfxBeginScene(dev), PLAT_GfxResult::Ok);
  // The dump arrives after BeginScene, so the blue scene, already on its way without pixels, does
  // not serve it, and no file appears.
  Send("dump " + picture);  // too late for this scene
  ASSERT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF0000FF, 1.0f, 0), PLAT_GfxResult::Ok);
  ASSERT_EQ(PLAT_GfxEndScene(dev), PLAT_GfxResult::Ok);
  ASSERT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
  EXPECT_FALSE(std::filesystem::exists(picture)) << "a picture without pixels served the dump";

  // With a dump waiting, the green scene is drawn whole. Its first pixel is 0, 255, 0 on both the
  // screen and in the written picture.
  Scene(0xFF00FF00);
  ASSERT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
  EXPECT_EQ(Pixel(5, 5, PLAT_GfxSurface::Front), 0xFF00FF00u);
  EXPECT_EQ(FirstPixel(picture), (std::vector<uint8_t>{0, 255, 0}));

  // Read again, every picture is drawn.
  Send("unread 0");
  // After "unread 0", the red scene reaches the front.
  Scene(0xFFFF0000);
  ASSERT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
  EXPECT_EQ(Pixel(5, 5, PLAT_GfxSurface::Front), 0xFFFF0000u);
  std::filesystem::remove(picture);
  std::filesystem::remove(control);
}

// A game played in the test's own process, which reads none of its pictures.
class ReadNoPictures : public GfxTest {
 protected:
  void SetUp() override {
    // Set before the device is made, so it applies from the first scene onward.
    setenv("VANTORIA_TEST_UNREAD", "1", 1);
    GfxTest::SetUp();
  }
  void TearDown() override {
    GfxTest::TearDown();
    unsetenv("VANTORIA_TEST_UNREAD");
  }
};

TEST_F(ReadNoPictures, NoPictureIsRasterisedAndTheStatesStayTheGames) {
  ASSERT_EQ(PLAT_GfxBeginScene(dev), PLAT_GfxResult::Ok);
  ASSERT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFFFF0000, 1.0f, 0), PLAT_GfxResult::Ok);
  Quad(4, 4, 20, 20, 0xFF00FF00);
  ASSERT_EQ(PLAT_GfxEndScene(dev), PLAT_GfxResult::Ok);
  ASSERT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
  // The scene's red clear and green quad never reach the front, which stays black.
  EXPECT_EQ(Pixel(10, 10, PLAT_GfxSurface::Front), 0xFF000000u);
  // Outside a scene, as a test reading the device itself draws, every pixel is written.
  ASSERT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF336699, 1.0f, 0), PLAT_GfxResult::Ok);
  EXPECT_EQ(Pixel(10, 10), 0xFF336699u);
}

TEST_F(GfxTest, ViewportAndRectanglesLimitTheClear) {
  PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF000000, 1.0f, 0);
  // The viewport covers x 10..29 and y 5..14. Clipping the rectangle {0, 0, 15, 100} to it leaves
  // x 10..14 and y 5..14, which the six reads test at each edge.
  ASSERT_EQ(PLAT_GfxSetViewport(dev, {10, 5, 20, 10, 0.0f, 1.0f}), PLAT_GfxResult::Ok);
  PLAT_GfxRect r{0, 0, 15, 100};  // only x 10..14 survives the viewport
  ASSERT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, &r, 1, 0xFFFF0000, 1.0f, 0),
            PLAT_GfxResult::Ok);
  EXPECT_EQ(Pixel(10, 5), 0xFFFF0000u);
  EXPECT_EQ(Pixel(14, 14), 0xFFFF0000u);
  EXPECT_EQ(Pixel(15, 5), 0xFF000000u);
  EXPECT_EQ(Pixel(9, 5), 0xFF000000u);
  EXPECT_EQ(Pixel(10, 15), 0xFF000000u);
  EXPECT_EQ(Pixel(10, 4), 0xFF000000u);
  // A viewport starting at x 50 with width 20 runs past the 64-pixel width and is refused.
  EXPECT_EQ(PLAT_GfxSetViewport(dev, {50, 0, 20, 10, 0.0f, 1.0f}), PLAT_GfxResult::BadArgument);
}

TEST_F(GfxTest, QuadCoversExactlyItsPixelsWhateverItsRhw) {
  for (float rhw : {1.0f, 0.25f}) {
    // Clearing Z as well puts depth back to 1.0 each round, so the first quad's depth cannot hold
    // back the second one at the same z.
    PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET | PLAT_GFX_CLEAR_ZBUFFER, nullptr, 0, 0xFF000000,
                  1.0f, 0);
    Quad(2, 3, 6, 9, 0xFF00FF00, 0.5f, 0xFF000000, rhw);
    EXPECT_EQ(Pixel(2, 3), 0xFF00FF00u) << rhw;
    EXPECT_EQ(Pixel(5, 8), 0xFF00FF00u) << rhw;
    EXPECT_EQ(Pixel(6, 3), 0xFF000000u) << rhw;
    EXPECT_EQ(Pixel(2, 9), 0xFF000000u) << rhw;
    EXPECT_EQ(Pixel(1, 2), 0xFF000000u) << rhw;
  }
}

TEST_F(GfxTest, DepthTestKeepsTheNearerSurface) {
  PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET | PLAT_GFX_CLEAR_ZBUFFER, nullptr, 0, 0xFF000000,
                1.0f, 0);
  Quad(0, 0, 8, 8, 0xFFFF0000, 0.25f);
  // The green quad at 0.75 lies behind the stored 0.25 and fails the depth test, leaving red.
  Quad(0, 0, 8, 8, 0xFF00FF00, 0.75f);
  EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
  float z = 0;
  ASSERT_TRUE(PLAT_GfxReadDepth(dev, 4, 4, 1, 1, &z));
  EXPECT_NEAR(z, 0.25f, 1e-4);
  // With Z writes off, the blue quad at 0.1 passes the test and colours the pixel, but the stored
  // depth stays 0.25.
  PLAT_GfxSetState(dev, PLAT_GfxState::ZWriteEnable, 0);
  Quad(0, 0, 8, 8, 0xFF0000FF, 0.1f);
  ASSERT_TRUE(PLAT_GfxReadDepth(dev, 4, 4, 1, 1, &z));
  EXPECT_NEAR(z, 0.25f, 1e-4);
  EXPECT_EQ(Pixel(4, 4), 0xFF0000FFu);
}

TEST_F(GfxTest, BlendAlphaTestFogAndCullFollowTheirStates) {
  PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET | PLAT_GFX_CLEAR_ZBUFFER, nullptr, 0, 0xFF000000,
                1.0f, 0);
  // Depth testing is off, so each quad here draws whatever lies under it.
  PLAT_GfxSetState(dev, PLAT_GfxState::ZEnable, 0);
  // Half-transparent white over black.
  PLAT_GfxSetState(dev, PLAT_GfxState::AlphaBlendEnable, 1);
  PLAT_GfxSetState(dev, PLAT_GfxState::SrcBlend, PLAT_GFX_BLEND_SRCALPHA);
  PLAT_GfxSetState(dev, PLAT_GfxState::DestBlend, PLAT_GFX_BLEND_INVSRCALPHA);
  Quad(0, 0, 4, 4, 0x80FFFFFF);
  uint32_t p = Pixel(1, 1);
  // Source alpha 0x80 over black gives 255 × 128 / 255, about 128 in red, allowing one step of
  // rounding.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
  PLAT_GfxSetState(dev, PLAT_GfxState::AlphaBlendEnable, 0);

  // Alpha test: 0x80 is not greater than 0x80.
  PLAT_GfxSetState(dev, PLAT_GfxState::AlphaTestEnable, 1);
  PLAT_GfxSetState(dev, PLAT_GfxState::AlphaFunc, PLAT_GFX_CMP_GREATER);
  PLAT_GfxSetState(dev, PLAT_GfxState::AlphaRef, 0x80);
  Quad(4, 0, 8, 4, 0x80FF0000);
  Quad(8, 0, 12, 4, 0x81FF0000);
  // 0x80 fails GREATER against the reference 0x80 and leaves black; 0x81 passes and draws red.
  EXPECT_EQ(Pixel(5, 1), 0xFF000000u);
  EXPECT_EQ(Pixel(9, 1) & 0xFFFFFF, 0xFF0000u);
  PLAT_GfxSetState(dev, PLAT_GfxState::AlphaTestEnable, 0);

  // Fog from the specular alpha: 0 is all fog, 255 none.
  PLAT_GfxSetState(dev, PLAT_GfxState::FogEnable, 1);
  PLAT_GfxSetState(dev, PLAT_GfxState::FogColor, 0x0000FF);
  Quad(12, 0, 16, 4, 0xFFFF0000, 0.5f, 0x00000000);
  Quad(16, 0, 20, 4, 0xFFFF0000, 0.5f, 0xFF000000);
  // Specular alpha 0 gives all fog, so the red quad shows the blue fog colour. Alpha 0xFF gives no
  // fog, and the quad stays red.
  EXPECT_EQ(Pixel(13, 1) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(Pixel(17, 1) & 0xFFFFFF, 0xFF0000u);
  PLAT_GfxSetState(dev, PLAT_GfxState::FogEnable, 0);

  // Clockwise on screen is culled by the clockwise cull mode only.
  PLAT_GfxVertex cw[3] = {{20, 0, 0.5f, 1, 0xFFFFFF00, 0xFF000000, 0, 0},
                          {30, 0, 0.5f, 1, 0xFFFFFF00, 0xFF000000, 0, 0},
                          {20, 10, 0.5f, 1, 0xFFFFFF00, 0xFF000000, 0, 0}};
  PLAT_GfxSetState(dev, PLAT_GfxState::CullMode, PLAT_GFX_CULL_CW);
  PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleList, cw, 3);
  EXPECT_EQ(Pixel(22, 2), 0xFF000000u);
  PLAT_GfxSetState(dev, PLAT_GfxState::CullMode, PLAT_GFX_CULL_CCW);
  PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleList, cw, 3);
  EXPECT_EQ(Pixel(22, 2), 0xFFFFFF00u);
}

// The stage's program follows what each draw has: a texture bound or unbound between draws with
// no state set, and a texture factor changed while another combination was drawn in between.
TEST_F(GfxTest, EachDrawTakesTheStageOperationsOfItsTextureAndStates) {
  PLAT_GfxSetState(dev, PLAT_GfxState::ZEnable, 0);
  // The texture is a single 4 by 4 level of opaque green.
  PLAT_GfxTexture* tex = PLAT_GfxCreateTexture(dev, 4, 4, 1, PLAT_GfxTexFormat::A8R8G8B8);
  ASSERT_NE(tex, nullptr);
  PLAT_GfxLock lock;
  ASSERT_EQ(PLAT_GfxLockTexture(tex, 0, &lock), PLAT_GfxResult::Ok);
  for (int y = 0; y < lock.height; ++y)
    for (int x = 0; x < lock.width; ++x) {
      const uint32_t green = 0xFF00FF00;
      // Rows are addressed through pitch, which can be larger than width times four.
      std::memcpy(static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * 4, &green, 4);
    }
  PLAT_GfxUnlockTexture(tex, 0);
  PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF000000, 1.0f, 0);

  struct Step {
    bool texture;
    uint32_t colourOp, factor;  // colour operation; factor 0: left as it is
    uint32_t expected;
  };
  const Step steps[] = {
      {true, PLAT_GFX_TOP_MODULATE, 0, 0xFF00FF00},    // green times the white factor
      {false, PLAT_GFX_TOP_MODULATE, 0, 0xFFFF0000},   // no texture: the vertex colour
      {true, PLAT_GFX_TOP_MODULATE, 0, 0xFF00FF00},
      {true, PLAT_GFX_TOP_SELECTARG2, 0xFF0000FF, 0xFF0000FF},  // the factor
      {true, PLAT_GFX_TOP_MODULATE, 0, 0xFF000000},    // green times the blue factor
      {true, PLAT_GFX_TOP_SELECTARG2, 0xFFFFFF00, 0xFFFFFF00},  // the new factor
      {false, PLAT_GFX_TOP_SELECTARG2, 0, 0xFFFF0000},
  };
  // Arg1 is the texture and Arg2 the factor, so MODULATE multiplies them and SELECTARG2 gives the
  // factor alone. Draws with no texture use red quads, so the vertex colour shows up in the
  // expected values.
  PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::ColorArg1, PLAT_GFX_TA_TEXTURE);
  PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::ColorArg2, PLAT_GFX_TA_TFACTOR);
  PLAT_GfxSetState(dev, PLAT_GfxState::TextureFactor, 0xFFFFFFFF);
  int x = 0;
  // Each step draws in its own 4-pixel column, so no result overwrites an earlier one.
  for (const Step& step : steps) {
    PLAT_GfxSetTexture(dev, 0, step.texture ? tex : nullptr);
    // ColorOp is set only when it changes, so steps 2 and 3 differ from the one before only by
    // binding or unbinding the texture. Worked example for step 4: green 0xFF00FF00 modulated by
    // the blue factor 0xFF0000FF leaves every colour channel at 0, so the pixel is 0xFF000000.
    if (PLAT_GfxGetStageState(dev, 0, PLAT_GfxStageState::ColorOp) != step.colourOp)
      PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::ColorOp, step.colourOp);
    if (step.factor) PLAT_GfxSetState(dev, PLAT_GfxState::TextureFactor, step.factor);
    Quad(static_cast<float>(x), 0, static_cast<float>(x + 4), 4,
         step.texture ? 0xFFFFFFFF : 0xFFFF0000);
    EXPECT_EQ(Pixel(x + 1, 1), step.expected) << "step " << x / 4;
    x += 4;
  }
  PLAT_GfxSetTexture(dev, 0, nullptr);
  PLAT_GfxReleaseTexture(tex);
}

// A texture of one colour everywhere.
PLAT_GfxTexture* SolidTexture(PLAT_GfxDevice* dev, uint32_t argb) {
  PLAT_GfxTexture* tex = PLAT_GfxCreateTexture(dev, 4, 4, 1, PLAT_GfxTexFormat::A8R8G8B8);
  PLAT_GfxLock lock;
  // If creation or the lock fails, whatever there is (null, or a texture left unfilled) is
  // returned. The caller's ASSERT catches null.
  if (!tex || PLAT_GfxLockTexture(tex, 0, &lock) != PLAT_GfxResult::Ok) return tex;
  for (int y = 0; y < lock.height; ++y)
    for (int x = 0; x < lock.width; ++x)
      std::memcpy(static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * 4, &argb, 4);
  PLAT_GfxUnlockTexture(tex, 0);
  return tex;
}

// Each channel of two ARGB words within one step of each other.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    // Differences are taken as signed ints, so a channel lower than the other gives a negative
    // value instead of wrapping around.
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -1 || d > 1) return false;
  }
  return true;
}

// Every colour and alpha operation of the stage over each argument, in one run so that each
// combination's program follows another's: texture grey 0x80 with alpha 0x40, vertex colour
// grey 0x40 with alpha 0x80, factor grey 0xC0 with alpha 0x20, specular grey 0x10.
TEST_F(GfxTest, EveryStageOperationAndArgumentGivesItsColourAndAlpha) {
  PLAT_GfxSetState(dev, PLAT_GfxState::ZEnable, 0);
  PLAT_GfxTexture* tex = SolidTexture(dev, 0x40808080);
  ASSERT_NE(tex, nullptr);
  PLAT_GfxSetTexture(dev, 0, tex);
  PLAT_GfxSetState(dev, PLAT_GfxState::TextureFactor, 0x20C0C0C0);
  constexpr uint32_t T = PLAT_GFX_TA_TEXTURE, D = PLAT_GFX_TA_DIFFUSE,
                     F = PLAT_GFX_TA_TFACTOR, S = PLAT_GFX_TA_SPECULAR;
  struct Case {
    uint32_t op, arg1, arg2;
    uint32_t rgb, alpha;  // grey level and alpha, the alpha operation taking the same arguments
  };
  // Worked cases: MODULATE T,D gives 0x80 × 0x40 / 255 ≈ 0x20; 2X doubles this to 0x40 and 4X
  // makes 0x80. ADD T,F gives 0x80 + 0xC0, clamped to 0xFF, with alpha 0x40 + 0x20 = 0x60.
  // ADDSIGNED D,F gives 0x40 + 0xC0 - 0x80 = 0x80. SUBTRACT T,D gives alpha 0x40 - 0x80, clamped
  // to 0.
  const Case cases[] = {
      {PLAT_GFX_TOP_SELECTARG1, T, D, 0x80, 0x40},
      {PLAT_GFX_TOP_SELECTARG2, T, D, 0x40, 0x80},
      {PLAT_GFX_TOP_SELECTARG1, F, D, 0xC0, 0x20},
      {PLAT_GFX_TOP_SELECTARG2, T, S, 0x10, 0xFF},
      {PLAT_GFX_TOP_MODULATE, T, D, 0x20, 0x20},
      {PLAT_GFX_TOP_MODULATE2X, T, D, 0x40, 0x40},
      {PLAT_GFX_TOP_MODULATE4X, T, D, 0x80, 0x80},
      {PLAT_GFX_TOP_MODULATE4X, T, F, 0xFF, 0x20},
      {PLAT_GFX_TOP_ADD, T, D, 0xC0, 0xC0},
      {PLAT_GFX_TOP_ADD, T, F, 0xFF, 0x60},
      {PLAT_GFX_TOP_ADDSIGNED, T, D, 0x40, 0x40},
      {PLAT_GFX_TOP_ADDSIGNED, D, F, 0x80, 0x20},
      {PLAT_GFX_TOP_SUBTRACT, T, D, 0x40, 0x00},
      {PLAT_GFX_TOP_SUBTRACT, F, T, 0x40, 0x00},
      {PLAT_GFX_TOP_BLENDDIFFUSEALPHA, T, F, 0xA0, 0x30},
      {PLAT_GFX_TOP_BLENDTEXTUREALPHA, T, F, 0xB0, 0x28},
  };
  for (const Case& c : cases) {
    // Clearing to transparent black before each case keeps a failed draw from showing the previous
    // case's pixel.
    PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0x00000000, 1.0f, 0);
    PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::ColorOp, c.op);
    PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::ColorArg1, c.arg1);
    PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::ColorArg2, c.arg2);
    PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::AlphaOp, c.op);
    PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::AlphaArg1, c.arg1);
    PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::AlphaArg2, c.arg2);
    // The specular word carries alpha 0xFF, which is why SELECTARG2 with S expects alpha 0xFF.
    Quad(0, 0, 4, 4, 0x80404040, 0.5f, 0xFF101010);
    // Copies the grey level into all three colour bytes under the alpha: for 0x40, 0x40 × 0x010101
    // gives 0x404040.
    const uint32_t expected = c.alpha << 24 | c.rgb * 0x010101u;
    const uint32_t seen = Pixel(1, 1);
    EXPECT_TRUE(Near(seen, expected)) << "op " << c.op << " args " << c.arg1 << "," << c.arg2
                                      << ": " << std::hex << seen << " for " << expected;
  }
  PLAT_GfxSetTexture(dev, 0, nullptr);
  PLAT_GfxReleaseTexture(tex);
}

// Each alpha test function against the reference 0x80, over alphas below, at and above it; a
// test of the same function taken up again keeps the reference set in between.
TEST_F(GfxTest, EachAlphaTestFunctionPassesItsAlphas) {
  PLAT_GfxSetState(dev, PLAT_GfxState::ZEnable, 0);
  PLAT_GfxSetState(dev, PLAT_GfxState::AlphaTestEnable, 1);
  struct Case {
    uint32_t func, ref;
    bool below, at, above;  // drawn at alpha ref - 1, ref, ref + 1
  };
  const Case cases[] = {
      {PLAT_GFX_CMP_NEVER, 0x80, false, false, false},
      {PLAT_GFX_CMP_LESS, 0x80, true, false, false},
      {PLAT_GFX_CMP_EQUAL, 0x80, false, true, false},
      {PLAT_GFX_CMP_LESSEQUAL, 0x80, true, true, false},
      {PLAT_GFX_CMP_GREATER, 0x80, false, false, true},
      {PLAT_GFX_CMP_NOTEQUAL, 0x80, true, false, true},
      {PLAT_GFX_CMP_GREATEREQUAL, 0x80, false, true, true},
      {PLAT_GFX_CMP_ALWAYS, 0x80, true, true, true},
      {PLAT_GFX_CMP_LESS, 0x20, true, false, false},
      {PLAT_GFX_CMP_GREATER, 0x20, false, false, true},
  };
  // The last two cases go back to LESS and GREATER with the reference moved to 0x20. This shows
  // that the reference set in between is used, and not one remembered with the earlier test of the
  // same function.
  for (const Case& c : cases) {
    PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF000000, 1.0f, 0);
    PLAT_GfxSetState(dev, PLAT_GfxState::AlphaFunc, c.func);
    PLAT_GfxSetState(dev, PLAT_GfxState::AlphaRef, c.ref);
    const bool drawn[] = {c.below, c.at, c.above};
    for (int i = 0; i < 3; ++i)
      Quad(4.0f * i, 0, 4.0f * i + 4, 4, (c.ref - 1 + i) << 24 | 0xFFFFFF);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Pixel(4 * i + 1, 1) & 0xFFFFFF, drawn[i] ? 0xFFFFFFu : 0u)
          << "function " << c.func << " ref " << c.ref << " alpha " << c.ref - 1 + i;
  }
}

struct FormatCase {
  PLAT_GfxTexFormat format;
  uint32_t texel;     // in the format's own layout
  uint32_t expected;  // ARGB after drawing with the texture's colour and alpha
};

TEST_F(GfxTest, EachTextureFormatDrawsItsTexels) {
  // Full fields widen to 0xFF. R5G6B5 0xF800 is all red and 0x07E0 is all green. A1R5G5B5 0x801F
  // has its alpha bit and all blue bits set. A4R4G4B4 0xFF0F has alpha, red and blue at F and
  // green at 0, which gives magenta.
  const FormatCase cases[] = {
      {PLAT_GfxTexFormat::R5G6B5, 0xF800, 0xFFFF0000},
      {PLAT_GfxTexFormat::R5G6B5, 0x07E0, 0xFF00FF00},
      {PLAT_GfxTexFormat::A1R5G5B5, 0x801F, 0xFF0000FF},
      {PLAT_GfxTexFormat::A4R4G4B4, 0xFF0F, 0xFFFF00FF},
      {PLAT_GfxTexFormat::A8R8G8B8, 0xFF123456, 0xFF123456},
      {PLAT_GfxTexFormat::P8, 7, 0xFF00FFFF},  // palette entry 7
  };
  PLAT_GfxSetState(dev, PLAT_GfxState::ZEnable, 0);
  // With MODULATE as the alpha operation, the texel's alpha times the white vertex's 0xFF reaches
  // the pixel.
  PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::AlphaOp, PLAT_GFX_TOP_MODULATE);
  for (const FormatCase& c : cases) {
    PLAT_GfxTexture* tex = PLAT_GfxCreateTexture(dev, 4, 4, 1, c.format);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(PLAT_GfxTextureFormat(tex), c.format);
    // A P8 texture draws through its palette, so entry 7 is set before the texels that point at
    // it.
    if (c.format == PLAT_GfxTexFormat::P8) {
      uint32_t pal[256] = {};
      pal[7] = 0xFF00FFFF;
      ASSERT_EQ(PLAT_GfxSetPalette(tex, pal), PLAT_GfxResult::Ok);
    }
    PLAT_GfxLock lock;
    ASSERT_EQ(PLAT_GfxLockTexture(tex, 0, &lock), PLAT_GfxResult::Ok);
    for (int y = 0; y < lock.height; ++y) {
      auto* row = static_cast<uint8_t*>(lock.bits) + y * lock.pitch;
      for (int x = 0; x < lock.width; ++x) {
        if (c.format == PLAT_GfxTexFormat::A8R8G8B8) std::memcpy(row + x * 4, &c.texel, 4);
        else if (c.format == PLAT_GfxTexFormat::P8) row[x] = static_cast<uint8_t>(c.texel);
        else {
          uint16_t t = static_cast<uint16_t>(c.texel);
          std::memcpy(row + x * 2, &t, 2);
        }
      }
    }
    PLAT_GfxUnlockTexture(tex, 0);
    PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF000000, 1.0f, 0);
    PLAT_GfxSetTexture(dev, 0, tex);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(3, 3), c.expected) << static_cast<int>(c.format) << " " << c.texel;
    PLAT_GfxReleaseTexture(tex);
  }
}

TEST_F(GfxTest, MipChainsRunDownToOnePixel) {
  // 0 levels asks for the whole chain. 8 by 2 halves to 4 by 1, then 2 by 1, then 1 by 1, with
  // each side stopping at 1: four levels.
  PLAT_GfxTexture* tex = PLAT_GfxCreateTexture(dev, 8, 2, 0, PLAT_GfxTexFormat::R5G6B5);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(PLAT_GfxTextureLevels(tex), 4);
  PLAT_GfxLock lock;
  ASSERT_EQ(PLAT_GfxLockTexture(tex, 3, &lock), PLAT_GfxResult::Ok);
  EXPECT_EQ(lock.width, 1);
  EXPECT_EQ(lock.height, 1);
  // Level 4 is past the last of the four levels and is refused.
  EXPECT_EQ(PLAT_GfxLockTexture(tex, 4, &lock), PLAT_GfxResult::BadArgument);
  PLAT_GfxReleaseTexture(tex);
  // Each of these three size and level requests is refused, and no texture is made.
  EXPECT_EQ(PLAT_GfxCreateTexture(dev, 6, 4, 3, PLAT_GfxTexFormat::R5G6B5), nullptr);
  EXPECT_EQ(PLAT_GfxCreateTexture(dev, 0, 4, 1, PLAT_GfxTexFormat::R5G6B5), nullptr);
  EXPECT_EQ(PLAT_GfxCreateTexture(dev, 4096, 4, 1, PLAT_GfxTexFormat::R5G6B5), nullptr);
}

TEST_F(GfxTest, SimulatedLossNeedsRestoreBeforeFlipAndEmptiesTextures) {
  PLAT_GfxTexture* tex = PLAT_GfxCreateTexture(dev, 2, 2, 1, PLAT_GfxTexFormat::A8R8G8B8);
  PLAT_GfxLock lock;
  ASSERT_EQ(PLAT_GfxLockTexture(tex, 0, &lock), PLAT_GfxResult::Ok);
  // The 2 by 2 A8R8G8B8 texels are 16 bytes, all set to 0xFF before the loss.
  std::memset(lock.bits, 0xFF, 16);
  PLAT_GfxUnlockTexture(tex, 0);

  PLAT_GfxSimulateLoss(dev);
  EXPECT_TRUE(PLAT_GfxIsLost(dev, PLAT_GfxSurface::Front));
  EXPECT_TRUE(PLAT_GfxIsLost(dev, PLAT_GfxSurface::Back));
  EXPECT_TRUE(PLAT_GfxIsLost(dev, PLAT_GfxSurface::ZBuffer));
  EXPECT_TRUE(PLAT_GfxTextureIsLost(tex));
  // Flip, texture lock and draw all report SurfaceLost until each surface has been restored.
  EXPECT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::SurfaceLost);
  EXPECT_EQ(PLAT_GfxLockTexture(tex, 0, &lock), PLAT_GfxResult::SurfaceLost);
  PLAT_GfxVertex v[3] = {};
  EXPECT_EQ(PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleList, v, 3),
            PLAT_GfxResult::SurfaceLost);

  for (auto s : {PLAT_GfxSurface::Front, PLAT_GfxSurface::Back, PLAT_GfxSurface::ZBuffer})
    EXPECT_EQ(PLAT_GfxRestore(dev, s), PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
  ASSERT_EQ(PLAT_GfxRestoreTexture(tex), PLAT_GfxResult::Ok);
  ASSERT_EQ(PLAT_GfxLockTexture(tex, 0, &lock), PLAT_GfxResult::Ok);
  // The restored texture comes back with zeroed texels, not the 0xFF bytes written before the
  // loss.
  EXPECT_EQ(static_cast<uint8_t*>(lock.bits)[0], 0);  // the old texels are gone
  PLAT_GfxReleaseTexture(tex);
}

TEST_F(GfxTest, BadArgumentsAreRefusedWithoutEffect) {
  EXPECT_EQ(PLAT_GfxSetState(dev, PLAT_GfxState::SrcBlend, 99), PLAT_GfxResult::BadArgument);
  // The refused value leaves SrcBlend at what it held before, PLAT_GFX_BLEND_ONE.
  EXPECT_EQ(PLAT_GfxGetState(dev, PLAT_GfxState::SrcBlend), PLAT_GFX_BLEND_ONE);
  EXPECT_EQ(PLAT_GfxSetStageState(dev, 2, PLAT_GfxStageState::ColorOp, PLAT_GFX_TOP_MODULATE),
            PLAT_GfxResult::BadArgument);
  PLAT_GfxVertex v[3] = {};
  uint16_t idx[3] = {0, 1, 3};
  // Index 3 points past the three vertices given, so the indexed draw is refused.
  EXPECT_EQ(PLAT_GfxDrawIndexed(dev, PLAT_GfxPrimitive::TriangleList, v, 3, idx, 3),
            PLAT_GfxResult::BadArgument);
  EXPECT_EQ(PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleList, nullptr, 3),
            PLAT_GfxResult::BadArgument);
  uint32_t px;
  // x = W is one column past the back buffer's last column.
  EXPECT_FALSE(PLAT_GfxReadPixels(dev, PLAT_GfxSurface::Back, W, 0, 1, 1, &px));
  PLAT_GfxResult why;
  // A width of 0 fails device creation, and why reports the reason.
  EXPECT_EQ(PLAT_GfxCreateDevice(window, {0, 480, 16, true}, &why), nullptr);
  EXPECT_EQ(why, PLAT_GfxResult::BadArgument);
}

// Each state takes its range and nothing past either end; a refused value leaves the state.
TEST_F(GfxTest, StatesTakeTheirRangesToTheEdges) {
  using S = PLAT_GfxState;
  using T = PLAT_GfxStageState;
  struct Case {
    S state;
    uint32_t value;
    bool ok;
  };
  const Case states[] = {
      {S::FillMode, 0, false},   {S::FillMode, 1, true},    {S::FillMode, 3, true},   {S::FillMode, 4, false},
      {S::CullMode, 3, true},    {S::CullMode, 4, false},   {S::ZFunc, 0, false},     {S::ZFunc, 8, true},
      {S::ZFunc, 9, false},      {S::ZBias, 16, true},      {S::ZBias, 17, false},    {S::SrcBlend, 13, true},
      {S::DestBlend, 14, false}, {S::AlphaRef, 255, true},  {S::AlphaRef, 256, false}, {S::FogTableMode, 3, true},
      {S::FogTableMode, 4, false}, {S::FogColor, 0xFFFFFFFFu, true}, {S::AlphaFunc, 0, false},
  };
  for (const Case& c : states) {
    // Each result is compared with the state as read before the call. A refused value must leave
    // that state in place, and an accepted one must read back exactly.
    const uint32_t before = PLAT_GfxGetState(dev, c.state);
    EXPECT_EQ(PLAT_GfxSetState(dev, c.state, c.value) == PLAT_GfxResult::Ok, c.ok)
        << static_cast<int>(c.state) << " " << c.value;
    EXPECT_EQ(PLAT_GfxGetState(dev, c.state), c.ok ? c.value : before) << static_cast<int>(c.state);
  }
  struct StageCase {
    T state;
    uint32_t value;
    bool ok;
  };
  const StageCase stages[] = {
      {T::ColorOp, 0, false},    {T::ColorOp, 13, true},    {T::AlphaOp, 14, false},
      {T::ColorArg1, 4, true},   {T::ColorArg2, 5, false},  {T::AlphaArg1, 0x22, true},  // flags above the argument
      {T::AlphaArg2, 0x25, false}, {T::AddressU, 0, false},  {T::AddressV, 3, true},
      {T::MinFilter, 4, false},  {T::MagFilter, 1, true},   {T::MipFilter, 3, true},
  };
  for (const StageCase& c : stages) {
    // Stage 1 is used here, so stage 0, which the other tests draw with, keeps its settings.
    const uint32_t before = PLAT_GfxGetStageState(dev, 1, c.state);
    EXPECT_EQ(PLAT_GfxSetStageState(dev, 1, c.state, c.value) == PLAT_GfxResult::Ok, c.ok)
        << static_cast<int>(c.state) << " " << c.value;
    EXPECT_EQ(PLAT_GfxGetStageState(dev, 1, c.state), c.ok ? c.value : before) << static_cast<int>(c.state);
  }
  // Count is one past the last state of each kind, and both setters refuse it.
  EXPECT_EQ(PLAT_GfxSetStageState(dev, 0, T::Count, 1), PLAT_GfxResult::BadArgument);
  EXPECT_EQ(PLAT_GfxSetState(dev, S::Count, 1), PLAT_GfxResult::BadArgument);
}

// A state set again to the value it holds draws as it did, after a clear and after draws that
// changed GL's own state.
TEST_F(GfxTest, AStateSetAgainToItsValueDrawsTheSame) {
  PLAT_GfxSetState(dev, PLAT_GfxState::ZEnable, 0);
  PLAT_GfxSetState(dev, PLAT_GfxState::AlphaBlendEnable, 1);
  PLAT_GfxSetState(dev, PLAT_GfxState::SrcBlend, PLAT_GFX_BLEND_SRCALPHA);
  PLAT_GfxSetState(dev, PLAT_GfxState::DestBlend, PLAT_GFX_BLEND_INVSRCALPHA);
  PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF000000, 1.0f, 0);
  // SrcBlend is set again, to the value it holds, after a clear. The blend must still give about
  // 128 in red.
  PLAT_GfxSetState(dev, PLAT_GfxState::SrcBlend, PLAT_GFX_BLEND_SRCALPHA);
  Quad(0, 0, 4, 4, 0x80FFFFFF);
  EXPECT_NEAR(static_cast<int>((Pixel(1, 1) >> 16) & 0xFF), 128, 1);
  const PLAT_GfxRect half = {4, 0, 8, 4};
  PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, &half, 1, 0xFF000000, 1.0f, 0);
  // The same holds after a rectangle clear, this time for DestBlend set again to its own value.
  PLAT_GfxSetState(dev, PLAT_GfxState::DestBlend, PLAT_GFX_BLEND_INVSRCALPHA);
  Quad(4, 0, 8, 4, 0x80FFFFFF);
  EXPECT_NEAR(static_cast<int>((Pixel(5, 1) >> 16) & 0xFF), 128, 1);
}

// Another window made current with the device's context (a dialog's teardown could leave it so):
// the device's next call takes its own window back, or its flips would show nowhere.
TEST_F(GfxTest, TheDeviceTakesItsWindowBackFromAnotherHoldingItsContext) {
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  // The fixture's device context is current at this point. Making it current on a hidden second
  // window stands for another window holding it.
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(SDL_GL_MakeCurrent(other, context), 0) << SDL_GetError();
  ASSERT_EQ(SDL_GL_GetCurrentWindow(), other);
  ASSERT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, 0xFF336699, 1.0f, 0),
            PLAT_GfxResult::Ok);
  // The clear brings the device's own window back as current, with the context unchanged.
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), window->sdl);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
  SDL_DestroyWindow(other);
}

// The software GL's worker threads signal a scene's fence after the drawing thread may have
// freed it: whatever rasteriser thread count the caller asked for (the tests ask for one), no
// such worker runs once the device has drawn and flipped.
TEST_F(GfxTest, TheSoftwareRasteriserRunsNoWorkerBesideTheDrawingThread) {
  // Three frames are drawn and flipped before the process's threads are listed.
  for (int frame = 0; frame < 3; ++frame) {
    Quad(4, 4, 40, 30, 0xFF20C040);
    ASSERT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
  }
  EXPECT_EQ(Pixel(10, 10, PLAT_GfxSurface::Front), 0xFF20C040u);
  std::vector<std::string> workers;
  // Each entry of /proc/self/task is a thread of this process, and its comm file holds the
  // thread's name. Names carrying the software rasteriser's thread prefix are counted.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.rfind("llvmpipe", 0) == 0) workers.push_back(name);
  }
  EXPECT_TRUE(workers.empty()) << workers.size() << " rasteriser threads, the first " << workers.front();
}

// Makes its own 32 by 32 device at 16 bits instead of using the fixture's, so it starts with no Z
// buffer. A stencil clear is refused both with no Z buffer and with a 16-bit Z format that has no
// stencil. A Z clear is accepted once a Z buffer exists.
TEST(GfxDevice, StencilClearNeedsAStencilBuffer) {
  ASSERT_TRUE(PLAT_GfxInit());
  PLAT_Window* w = PLAT_CreateWindow("gfx", 32, 32, PLAT_WINDOW_OPENGL);
  // Passing null for the reason skips reporting why creation failed.
  PLAT_GfxDevice* dev = PLAT_GfxCreateDevice(w, {32, 32, 16, true}, nullptr);
  ASSERT_NE(dev, nullptr);
  PLAT_GfxDisplayMode m;
  ASSERT_TRUE(PLAT_GfxGetCurrentMode(&m));
  EXPECT_EQ(m.bpp, 16);  // the device holds the display in its mode
  EXPECT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_STENCIL, nullptr, 0, 0, 1.0f, 0),
            PLAT_GfxResult::BadArgument);
  ASSERT_EQ(PLAT_GfxCreateZBuffer(dev, ZFormat(16, false)), PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_ZBUFFER, nullptr, 0, 0, 1.0f, 0),
            PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_STENCIL, nullptr, 0, 0, 1.0f, 0),
            PLAT_GfxResult::BadArgument);
  // The device is destroyed before its window, the same order the fixture's TearDown uses.
  PLAT_GfxDestroyDevice(dev);
  PLAT_DestroyWindow(w);
}

}  // namespace

}  // namespace VN_UNITY_ID
