/*
 * Tests the graphics layer's null device, chosen by setting VANTORIA_GFX to "null". It keeps size,
 * viewport, render and stage states, scenes, textures and Z buffer loss as the GL device does, but
 * draws no pixels. The NullDeviceTest fixture sets the variable through a ScopedGfxChoice member,
 * so it is in place before SetUp builds a windowless device and is put back only after TearDown
 * destroys it. Draws that pass their checks can be watched through an observer that is registered
 * without naming a device; SeenDraws records them. The last test needs an OpenGL window and tells
 * the two devices apart by a pixel read back after a clear to red.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/window/window.h"
#include "tests/support/support.h"

namespace VN_UNITY_ID {

namespace {

// Every device in this file is made at this size, so the viewport checks below measure against it:
// {8, 4, 16, 12} fits inside 64 by 48, while x 60 plus width 16 reaches 76, past W.
constexpr int W = 64, H = 48;
constexpr uint32_t kRed = 0xFFFF0000;

// Sets VANTORIA_GFX for one test and puts back what was there.
class ScopedGfxChoice {
 public:
  // The old value is copied into a std::string because the pointer getenv returns may not stay
  // valid once setenv changes the same variable.
  explicit ScopedGfxChoice(const char* value) {
    if (const char* old = std::getenv("VANTORIA_GFX")) saved_ = old, had_ = true;
    setenv("VANTORIA_GFX", value, 1);
  }
  // had_ tells "unset" apart from "set to an empty string", so a variable that was absent is
  // removed again rather than left set to "".
  ~ScopedGfxChoice() {
    if (had_) setenv("VANTORIA_GFX", saved_.c_str(), 1);
    else unsetenv("VANTORIA_GFX");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// Z buffer format with stencil, shared by the fixture tests and the device-choice test for
// PLAT_GfxCreateZBuffer.
PLAT_GfxPixelFormat ZFormat() {
  PLAT_GfxPixelFormat z{};
  z.flags = PLAT_GFX_PF_ZBUFFER | PLAT_GFX_PF_STENCILBUFFER;
  z.bitCount = 32;
  z.stencilBits = 8;
  return z;
}

class NullDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting from Failed means the Ok check below passes only if the create call wrote the
    // result.
    PLAT_GfxResult why = PLAT_GfxResult::Failed;
    // No window and no video system: nothing of GL is needed.
    dev = PLAT_GfxCreateDevice(nullptr, {W, H, 16, true}, &why);
    // A fatal failure here makes gtest skip the test body, so no test runs against a null device.
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(why, PLAT_GfxResult::Ok);
  }
  void TearDown() override { PLAT_GfxDestroyDevice(dev); }

  // Being a member, this is constructed before SetUp runs, so the device is created while
  // VANTORIA_GFX reads "null".
  ScopedGfxChoice choice{"null"};
  PLAT_GfxDevice* dev = nullptr;
};

TEST_F(NullDeviceTest, KeepsSizeViewportAndStatesForTheCallerToReadBack) {
  int32_t w = 0, h = 0;
  PLAT_GfxGetSize(dev, &w, &h);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  EXPECT_EQ(PLAT_GfxGetState(dev, PLAT_GfxState::SrcBlend), PLAT_GFX_BLEND_ONE);
  // ZEnable reads 0 while the device has no Z buffer; the Z buffer test below creates one with
  // PLAT_GfxCreateZBuffer.
  EXPECT_EQ(PLAT_GfxGetState(dev, PLAT_GfxState::ZEnable), 0u);  // no Z buffer yet

  EXPECT_EQ(PLAT_GfxSetState(dev, PLAT_GfxState::DestBlend, PLAT_GFX_BLEND_INVSRCALPHA),
            PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxGetState(dev, PLAT_GfxState::DestBlend), PLAT_GFX_BLEND_INVSRCALPHA);
  // A refused state set leaves the stored value as it was, which the next line checks.
  EXPECT_EQ(PLAT_GfxSetState(dev, PLAT_GfxState::ZBias, 17), PLAT_GfxResult::BadArgument);
  EXPECT_EQ(PLAT_GfxGetState(dev, PLAT_GfxState::ZBias), 0u);
  EXPECT_EQ(PLAT_GfxSetStageState(dev, 0, PLAT_GfxStageState::AddressU, PLAT_GFX_ADDRESS_CLAMP),
            PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxGetStageState(dev, 0, PLAT_GfxStageState::AddressU), PLAT_GFX_ADDRESS_CLAMP);

  EXPECT_EQ(PLAT_GfxSetViewport(dev, {8, 4, 16, 12, 0.0f, 1.0f}), PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxGetViewport(dev).width, 16);
  // The refused viewport leaves the one set before it in place, so x still reads 8.
  EXPECT_EQ(PLAT_GfxSetViewport(dev, {60, 0, 16, 12, 0.0f, 1.0f}), PLAT_GfxResult::BadArgument);
  EXPECT_EQ(PLAT_GfxGetViewport(dev).x, 8);
}

// The stamp moves when a state takes a new value and stays when one is set to the value it
// holds or refused; a device made after another never shows a stamp the other showed.
TEST_F(NullDeviceTest, TheStateStampMovesOnlyWhenAStateChanges) {
  using S = PLAT_GfxState;
  using T = PLAT_GfxStageState;
  // The cases run in order and share one device: "the same blend" depends on "a new blend" having
  // set ZERO first, and the first case counts as new because SrcBlend starts at ONE.
  struct Case {
    const char* what;
    PLAT_GfxResult (*set)(PLAT_GfxDevice*);
    bool moves;
  } cases[] = {
      {"a new blend", [](PLAT_GfxDevice* d) { return PLAT_GfxSetState(d, S::SrcBlend, PLAT_GFX_BLEND_ZERO); }, true},
      {"the same blend", [](PLAT_GfxDevice* d) { return PLAT_GfxSetState(d, S::SrcBlend, PLAT_GFX_BLEND_ZERO); }, false},
      {"a refused blend", [](PLAT_GfxDevice* d) { return PLAT_GfxSetState(d, S::SrcBlend, 99u); }, false},
      {"a new stage filter",
       [](PLAT_GfxDevice* d) { return PLAT_GfxSetStageState(d, 1, T::MinFilter, PLAT_GFX_TEXF_LINEAR); }, true},
      {"the same stage filter",
       [](PLAT_GfxDevice* d) { return PLAT_GfxSetStageState(d, 1, T::MinFilter, PLAT_GFX_TEXF_LINEAR); }, false},
  };
  // Each case compares the stamp before and after its own call, so a move caused by an earlier
  // case does not count.
  for (const Case& c : cases) {
    const uint64_t before = PLAT_GfxStateStamp(dev);
    c.set(dev);
    EXPECT_EQ(PLAT_GfxStateStamp(dev) != before, c.moves) << c.what;
  }
  const uint64_t last = PLAT_GfxStateStamp(dev);
  PLAT_GfxResult why = PLAT_GfxResult::Failed;
  PLAT_GfxDevice* other = PLAT_GfxCreateDevice(nullptr, {W, H, 16, true}, &why);
  ASSERT_NE(other, nullptr);
  // A device created later starts above the last stamp of the fixture's device, so a stamp seen on
  // one device is never seen on the other.
  EXPECT_GT(PLAT_GfxStateStamp(other), last);
  PLAT_GfxDestroyDevice(other);
  EXPECT_EQ(PLAT_GfxStateStamp(nullptr), 0u);
}

TEST_F(NullDeviceTest, ChecksDrawsAndScenesAsTheGlDeviceDoes) {
  const PLAT_GfxVertex v[3] = {{0, 0, 0.5f, 1, kRed, 0xFF000000, 0, 0},
                               {8, 0, 0.5f, 1, kRed, 0xFF000000, 0, 0},
                               {0, 8, 0.5f, 1, kRed, 0xFF000000, 0, 0}};
  // past names vertex 3, but only vertices 0 to 2 exist, so that indexed draw must be refused.
  const uint16_t good[3] = {0, 1, 2}, past[3] = {0, 1, 3};
  ASSERT_EQ(PLAT_GfxBeginScene(dev), PLAT_GfxResult::Ok);
  EXPECT_TRUE(PLAT_GfxInScene(dev));
  // A second BeginScene while a scene is open fails rather than nesting.
  EXPECT_EQ(PLAT_GfxBeginScene(dev), PLAT_GfxResult::Failed);
  EXPECT_EQ(PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleFan, v, 3), PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxDrawIndexed(dev, PLAT_GfxPrimitive::TriangleList, v, 3, good, 3),
            PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxDrawIndexed(dev, PLAT_GfxPrimitive::TriangleList, v, 3, past, 3),
            PLAT_GfxResult::BadArgument);
  // 9 is cast to PLAT_GfxPrimitive to check that a value outside the named primitives is refused.
  EXPECT_EQ(PLAT_GfxDraw(dev, static_cast<PLAT_GfxPrimitive>(9), v, 3),
            PLAT_GfxResult::BadArgument);
  EXPECT_EQ(PLAT_GfxEndScene(dev), PLAT_GfxResult::Ok);
  // EndScene with no open scene fails, the same way a second BeginScene does.
  EXPECT_EQ(PLAT_GfxEndScene(dev), PLAT_GfxResult::Failed);
  EXPECT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::Ok);
}

// What one observer saw of the null device's draws.
struct SeenDraws {
  std::vector<PLAT_GfxPrimitive> prims;
  std::vector<int> vertexCounts, indexCounts;
  std::vector<uint16_t> indices;

  // Its signature matches the observer callback; user carries the SeenDraws passed at registration
  // and is cast back to it here.
  static void Record(void* user, PLAT_GfxPrimitive prim, const PLAT_GfxVertex*, int vertexCount,
                     const uint16_t* indices, int indexCount) {
    auto* self = static_cast<SeenDraws*>(user);
    self->prims.push_back(prim);
    self->vertexCounts.push_back(vertexCount);
    self->indexCounts.push_back(indexCount);
    // Non-indexed draws pass null indices with indexCount 0, so only indexed draws add to the flat
    // list of indices.
    if (indices) self->indices.insert(self->indices.end(), indices, indices + indexCount);
  }
};

TEST_F(NullDeviceTest, AnObserverIsHandedTheDrawsThatPassTheirChecksUntilItStops) {
  const PLAT_GfxVertex v[3] = {{0, 0, 0.5f, 1, kRed, 0xFF000000, 0, 0},
                               {8, 0, 0.5f, 1, kRed, 0xFF000000, 0, 0},
                               {0, 8, 0.5f, 1, kRed, 0xFF000000, 0, 0}};
  // good runs backwards so that the recorded indices prove their order was passed through rather
  // than matching 0, 1, 2 by chance.
  const uint16_t good[3] = {2, 1, 0}, past[3] = {0, 1, 3};
  SeenDraws seen;
  // The observer is registered without naming a device, and it points at the local seen, so it is
  // removed again below, before seen goes out of scope.
  PLAT_GfxObserveNullDraws(&SeenDraws::Record, &seen);
  ASSERT_EQ(PLAT_GfxBeginScene(dev), PLAT_GfxResult::Ok);
  PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleFan, v, 3);
  PLAT_GfxDrawIndexed(dev, PLAT_GfxPrimitive::TriangleList, v, 3, good, 3);
  PLAT_GfxDrawIndexed(dev, PLAT_GfxPrimitive::TriangleList, v, 3, past, 3);  // refused
  PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleFan, v, 0);                   // nothing drawn
  PLAT_GfxObserveNullDraws(nullptr, nullptr);
  // This draw follows the removal of the observer, so it must not appear in seen.
  PLAT_GfxDraw(dev, PLAT_GfxPrimitive::TriangleFan, v, 3);
  PLAT_GfxEndScene(dev);

  // Only two draws pass their checks while the observer is registered: the refused draw and the
  // zero-vertex draw are left out.
  EXPECT_EQ(seen.prims, (std::vector<PLAT_GfxPrimitive>{PLAT_GfxPrimitive::TriangleFan,
                                                        PLAT_GfxPrimitive::TriangleList}));
  EXPECT_EQ(seen.vertexCounts, (std::vector<int>{3, 3}));
  EXPECT_EQ(seen.indexCounts, (std::vector<int>{0, 3}));
  EXPECT_EQ(seen.indices, (std::vector<uint16_t>{2, 1, 0}));
}

TEST_F(NullDeviceTest, ZBufferLossAndRestoreGoAsOnTheGlDevice) {
  // Clearing Z before a Z buffer exists is a bad argument, not a lost surface.
  EXPECT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_ZBUFFER, nullptr, 0, 0, 1.0f, 0),
            PLAT_GfxResult::BadArgument);  // no Z buffer to clear yet
  ASSERT_EQ(PLAT_GfxCreateZBuffer(dev, ZFormat()), PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET | PLAT_GFX_CLEAR_ZBUFFER |
                                   PLAT_GFX_CLEAR_STENCIL, nullptr, 0, kRed, 1.0f, 0),
            PLAT_GfxResult::Ok);

  PLAT_GfxTexture* tex = PLAT_GfxCreateTexture(dev, 4, 4, 1, PLAT_GfxTexFormat::A8R8G8B8);
  ASSERT_NE(tex, nullptr);
  // Simulated loss marks the back buffer, the Z buffer and the texture as lost at once; each must
  // then be restored on its own before Clear works again.
  PLAT_GfxSimulateLoss(dev);
  EXPECT_TRUE(PLAT_GfxIsLost(dev, PLAT_GfxSurface::Back));
  EXPECT_TRUE(PLAT_GfxIsLost(dev, PLAT_GfxSurface::ZBuffer));
  EXPECT_TRUE(PLAT_GfxTextureIsLost(tex));
  EXPECT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_ZBUFFER, nullptr, 0, 0, 1.0f, 0),
            PLAT_GfxResult::SurfaceLost);
  EXPECT_EQ(PLAT_GfxFlip(dev), PLAT_GfxResult::SurfaceLost);
  // Front is restored as well, although only Back and ZBuffer were checked as lost.
  for (PLAT_GfxSurface s : {PLAT_GfxSurface::Front, PLAT_GfxSurface::Back, PLAT_GfxSurface::ZBuffer})
    EXPECT_EQ(PLAT_GfxRestore(dev, s), PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxRestoreTexture(tex), PLAT_GfxResult::Ok);
  EXPECT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_ZBUFFER, nullptr, 0, 0, 1.0f, 0), PLAT_GfxResult::Ok);
  PLAT_GfxReleaseTexture(tex);
}

TEST_F(NullDeviceTest, TexturesKeepTheirPixelsAndBindToTheirOwnDeviceOnly) {
  // Asking for 0 levels of an 8 by 8 texture gives the full chain 8, 4, 2, 1, which is the 4
  // levels checked next; level 1 is therefore 4 wide.
  PLAT_GfxTexture* tex = PLAT_GfxCreateTexture(dev, 8, 8, 0, PLAT_GfxTexFormat::R5G6B5);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(PLAT_GfxTextureLevels(tex), 4);
  PLAT_GfxLock lock{};
  ASSERT_EQ(PLAT_GfxLockTexture(tex, 1, &lock), PLAT_GfxResult::Ok);
  EXPECT_EQ(lock.width, 4);
  // One 16-bit R5G6B5 element of level 1 is written; relocking after the unlock must read the same
  // value, showing the pixels are kept.
  static_cast<uint16_t*>(lock.bits)[5] = 0xF800;
  ASSERT_EQ(PLAT_GfxUnlockTexture(tex, 1), PLAT_GfxResult::Ok);
  ASSERT_EQ(PLAT_GfxLockTexture(tex, 1, &lock), PLAT_GfxResult::Ok);
  EXPECT_EQ(static_cast<uint16_t*>(lock.bits)[5], 0xF800);
  EXPECT_EQ(PLAT_GfxSetTexture(dev, 0, tex), PLAT_GfxResult::Ok);
  PLAT_GfxEvictManagedTextures(dev);

  // nullptr for the result pointer is accepted here, unlike in SetUp, where the result is checked.
  PLAT_GfxDevice* other = PLAT_GfxCreateDevice(nullptr, {W, H, 16, true}, nullptr);
  ASSERT_NE(other, nullptr);
  // A texture binds only to the device that created it; binding it to another device is refused.
  EXPECT_EQ(PLAT_GfxSetTexture(other, 0, tex), PLAT_GfxResult::BadArgument);
  PLAT_GfxDestroyDevice(other);
  PLAT_GfxReleaseTexture(tex);
}

// The choice, told apart by what a clear to red reads back: the null device draws nothing.
TEST(GfxDeviceChoice, NullDrawsNothingAndAnyOtherNameGivesTheGlDevice) {
  // readBack is the pixel expected after a clear to kRed; trace, when set, must appear among the
  // traces captured during creation.
  struct Case {
    const char* value;
    uint32_t readBack;
    const char* trace;
  };
  // "" and "NULL" both give the GL device, so the name is matched case-sensitively, and a name
  // that matches no device is traced.
  const Case cases[] = {{"null", 0xFF000000, nullptr},
                        {"", kRed, nullptr},
                        {"NULL", kRed, "VANTORIA_GFX=NULL names no device"}};
  // A plain TEST has no fixture member, so each case sets VANTORIA_GFX itself and PLAT_GfxInit
  // with an OpenGL window is required for the GL cases.
  ASSERT_TRUE(PLAT_GfxInit());
  PLAT_Window* window = PLAT_CreateWindow("choice", W, H, PLAT_WINDOW_OPENGL);
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    // Declared before the capture and the device, so the variable is set when the device is
    // created and is put back only after the device has been destroyed.
    ScopedGfxChoice choice(c.value);
    vntest::TraceCapture traces;
    PLAT_GfxDevice* dev = PLAT_GfxCreateDevice(window, {W, H, 32, false}, nullptr);
    ASSERT_NE(dev, nullptr) << c.value;
    EXPECT_EQ(PLAT_GfxClear(dev, PLAT_GFX_CLEAR_TARGET, nullptr, 0, kRed, 1.0f, 0),
              PLAT_GfxResult::Ok);
    uint32_t pixel = 0;
    EXPECT_TRUE(PLAT_GfxReadPixels(dev, PLAT_GfxSurface::Back, 3, 3, 1, 1, &pixel));
    EXPECT_EQ(pixel, c.readBack) << c.value;
    if (c.trace) {
      EXPECT_TRUE(traces.contains(c.trace)) << c.value;
    }
    float depth = 0.0f;
    // Only the null case reaches here; its Z buffer reads back depth 1.0.
    if (c.readBack != kRed) {
      EXPECT_EQ(PLAT_GfxCreateZBuffer(dev, ZFormat()), PLAT_GfxResult::Ok);
      EXPECT_TRUE(PLAT_GfxReadDepth(dev, 0, 0, 1, 1, &depth));
      EXPECT_EQ(depth, 1.0f);
    }
    PLAT_GfxDestroyDevice(dev);
  }
  PLAT_DestroyWindow(window);
}

}  // namespace

}  // namespace VN_UNITY_ID
