/*
 * Checks how the driver takes a render-state record: SPPD_SetRenderState copies the words picked
 * by dwMask bits into one shared current state. It also derives the system state from them:
 * constant colour, factor, depth mapping, matrices, eye, transformed clip planes and the view's
 * sun direction. SPPD_GetRenderState and SPPD_GetSystemRenderState read that state back. Because
 * the state is shared between tests, the fixture resets it before and after each one. The device
 * fixture at the end also checks that the fog colour is written to the graphics device.
 */
#include <cstring>

#include "driver/device/renderstate.h"
#include "engine/scene/scene.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/bytes.h"
#include "tests/driver/gldev_fixture.h"

namespace {

class RenderState : public ::testing::Test {
 protected:
  // The state is reset before and after each test, so values cannot leak from one test to the
  // next.
  void SetUp() override { SPPD_ResetRenderState(); }
  void TearDown() override { SPPD_ResetRenderState(); }
  static SPPD_RENDERSTATE Current() {
    SPPD_RENDERSTATE rs{};
    EXPECT_EQ(SPPD_GetRenderState(&rs), SPPD_OK);
    return rs;
  }
};

TEST_F(RenderState, ModePairsClearTheirPartner) {
  SPPD_RENDERSTATE in{};
  in.dwMask = 0x4000;
  in.dwColour = 0x11223344;
  SPPD_SetRenderState(nullptr, &in);
  // Bits 0x4000 and 0x10000 exclude each other: setting 0x10000 clears 0x4000 and sets the
  // constant RGB to 0xFFFFFF. Bits 0x40000 and 0x80000 behave the same way.
  in.dwMask = 0x10000;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_EQ(Current().dwMask & 0x14000, 0x10000u);
  EXPECT_EQ(SPPD_CurrentRenderState()->dwConstRGB, 0xFFFFFFu);
  in.dwMask = 0x40000;
  SPPD_SetRenderState(nullptr, &in);
  in.dwMask = 0x80000;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_EQ(Current().dwMask & 0xC0000, 0x80000u);
}

TEST_F(RenderState, ColourPartsAndConstantColour) {
  SPPD_RENDERSTATE in{};
  // Under these bits the colour is stored without its alpha byte, so 0x80AABBCC becomes
  // 0x00AABBCC. A later 0x1000 alone brings in the alpha, 0x80, and keeps the RGB.
  in.dwMask = 0x800 | 0x4000 | 0x8000;
  in.dwColour = 0x80AABBCC;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_EQ(Current().dwColour, 0x00AABBCCu);
  EXPECT_EQ(SPPD_CurrentRenderState()->dwConstRGB, 0xAABBCCu);
  EXPECT_EQ(SPPD_CurrentRenderState()->dwConstAlpha, 0u);
  in.dwMask = 0x1000;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_EQ(Current().dwColour, 0x80AABBCCu);
  EXPECT_EQ(SPPD_CurrentRenderState()->dwConstAlpha, 0x80000000u);
}

TEST_F(RenderState, FactorModes) {
  SPPD_RENDERSTATE in{};
  // 0x400000 gives the fixed factor 0.72, 0x2000 takes the record's own fFactor, and 0x100000
  // gives 0. Only the last of the 0x700000 bits set stays in the mask.
  in.dwMask = 0x400000;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_FLOAT_EQ(Current().fFactor, 0.72f);
  in.dwMask = 0x2000;
  in.fFactor = 0.5f;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_FLOAT_EQ(Current().fFactor, 0.5f);
  in.dwMask = 0x100000;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_FLOAT_EQ(Current().fFactor, 0.0f);
  EXPECT_EQ(Current().dwMask & 0x700000, 0x100000u);
}

TEST_F(RenderState, DepthMappingFromNearFarAndRange) {
  SPPD_RENDERSTATE in{};
  // For near 10, far 110 and range 0..1, the scale and offset both come out as 1.1 and the factor
  // as 11.
  in.dwMask = 0xF;
  in.fNear = 10;
  in.fFar = 110;
  in.fMinDepth = 0;
  in.fMaxDepth = 1;
  SPPD_SetRenderState(nullptr, &in);
  const SPPD_SYSTEMRENDERSTATE* a = SPPD_CurrentRenderState();
  EXPECT_FLOAT_EQ(a->fDepthScale, 1.1f);
  EXPECT_FLOAT_EQ(a->fDepthOffset, 1.1f);
  EXPECT_FLOAT_EQ(a->fDepthFactor, 11.0f);
  EXPECT_EQ(Current().dwMask & 0xFFF, 0xFu);  // 0x2000 comes with the default factor
}

// Each of the eight float words is taken under its own bit and no other word moves with it.
TEST_F(RenderState, EachFloatWordIsTakenUnderItsOwnBitOnly) {
  struct Case {
    const char* name;
    uint32_t bit;
    float SPPD_RENDERSTATE::*field;
  };
  const Case cases[] = {
      {"near", 0x1, &SPPD_RENDERSTATE::fNear},
      {"far", 0x2, &SPPD_RENDERSTATE::fFar},
      {"min depth", 0x4, &SPPD_RENDERSTATE::fMinDepth},
      {"max depth", 0x8, &SPPD_RENDERSTATE::fMaxDepth},
      {"scale x", 0x10, &SPPD_RENDERSTATE::fScaleX},
      {"scale y", 0x20, &SPPD_RENDERSTATE::fScaleY},
      {"centre x", 0x40, &SPPD_RENDERSTATE::fCentreX},
      {"centre y", 0x80, &SPPD_RENDERSTATE::fCentreY},
  };
  for (const Case& c : cases) {
    SPPD_ResetRenderState();
    SPPD_RENDERSTATE in{};
    float value = 1.0f;
    // Every word is filled with a different value from 1 to 8, so a word that moved with the wrong
    // bit would show up as nonzero.
    for (const Case& w : cases) in.*w.field = value++;
    in.dwMask = c.bit;
    SPPD_SetRenderState(nullptr, &in);
    const SPPD_RENDERSTATE now = Current();
    for (const Case& w : cases)
      EXPECT_EQ(now.*w.field, w.bit == c.bit ? in.*w.field : 0.0f) << c.name << " moved " << w.name;
    EXPECT_FLOAT_EQ(SPPD_CurrentRenderState()->rs.fNear, now.fNear) << c.name;
  }
}

TEST_F(RenderState, MatricesTransformEyeAndPlanes) {
  SPPD_RENDERSTATE in{};
  // A null first matrix sets both matrices to identity, which leaves the eye at the origin.
  in.dwMask = 0x100;  // a null first matrix: both become identity
  SPPD_SetRenderState(nullptr, &in);
  const SPPD_SYSTEMRENDERSTATE* a = SPPD_CurrentRenderState();
  EXPECT_EQ(a->fMatrix[0], 1);
  EXPECT_EQ(a->fViewMatrix[15], 1);
  EXPECT_EQ(a->fEye[0], 0);

  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
  float v[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Plane 0 has normal +z through z = 5, and plane 1 has normal +x through x = 1. The translation
  // (2, 3, 4) gives eye (2, 3, 4) and shifts the constants by the normal's dot with it: 5 + 4 = 9
  // and 1 + 2 = 3.
  float normals[6] = {0, 0, 1, 1, 0, 0};
  float points[6] = {0, 0, 5, 1, 0, 0};
  in.dwMask = 0x100 | 0x200;
  in.pMatrix = m;
  in.pViewMatrix = v;
  in.dwNumPlanes = 2;
  in.pPlaneNormals = normals;
  in.pPlanePoints = points;
  in.dwPlaneMask = 0x3;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_EQ(a->fEye[0], 2);
  EXPECT_EQ(a->fEye[2], 4);
  EXPECT_EQ(a->fPlaneConst[0], 5);
  EXPECT_EQ(a->fPlaneConstXf[0], 9);  // the point moved by 4 along the normal
  EXPECT_EQ(a->fPlaneConstXf[1], 3);
  EXPECT_EQ(Current().dwPlaneMask, 0x3u);
  EXPECT_EQ(Current().pMatrix, a->fMatrix);  // the driver's own copy
}

// A record set again is taken as it reads now: what its pointers point at may have changed under
// the same addresses, and a reset in between leaves nothing to keep.
TEST_F(RenderState, ARecordSetAgainTakesWhatItPointsAtNow) {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
  float v[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float normals[3] = {0, 0, 1};
  float points[3] = {0, 0, 5};
  SPPD_RENDERSTATE in{};
  in.dwMask = SPPD_RS_MATRICES | SPPD_RS_PLANES;
  in.pMatrix = m;
  in.pViewMatrix = v;
  in.dwNumPlanes = 1;
  in.pPlaneNormals = normals;
  in.pPlanePoints = points;
  const SPPD_SYSTEMRENDERSTATE* a = SPPD_CurrentRenderState();
  struct Step {
    const char* what;
    float moveX, pointZ;
    bool reset;
    float eyeX, planeConst;
  };
  const Step steps[] = {
      {"first", 2, 5, false, 2, 9},
      {"the same", 2, 5, false, 2, 9},
      {"matrix moved in place", 7, 5, false, 7, 9},
      {"plane point moved in place", 7, 6, false, 7, 10},
      {"after a reset", 7, 6, true, 7, 10},
  };
  // The pointed-at matrix and plane point change under the same addresses. Each set reads them
  // again, so a translation of 7 gives eye x 7, and point z 6 gives constant 6 + 4 = 10.
  for (const Step& st : steps) {
    m[12] = st.moveX;
    points[2] = st.pointZ;
    if (st.reset) SPPD_ResetRenderState();
    SPPD_SetRenderState(nullptr, &in);
    EXPECT_EQ(a->fEye[0], st.eyeX) << st.what;
    EXPECT_EQ(a->fPlaneConstXf[0], st.planeConst) << st.what;
    EXPECT_EQ(Current().dwNumPlanes, 1u) << st.what;
  }
}

TEST_F(RenderState, TheSystemStateFillsTheCallersWordsAndNothingPast) {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
  float normals[3] = {0, 0, 1}, points[3] = {0, 0, 5};
  SPW_DISPLAYNODE node{};
  SPPD_RENDERSTATE in{};
  in.dwMask = 0x1 | 0x100 | 0x200 | 0x4000;
  in.fNear = 10;
  in.pMatrix = m;
  in.pViewMatrix = m;
  in.dwNumPlanes = 1;
  in.pPlaneNormals = normals;
  in.pPlanePoints = points;
  SPPD_SetRenderState(&node, &in);

  // The caller's 512 words, then a guard.
  struct {
    uint32_t words[SPPD_SYSTEMRENDERSTATE_WORDS];
    uint8_t guard[256];
  } buffer;
  // The 0xA5 fill lets the loop below prove that nothing was written past the
  // SPPD_SYSTEMRENDERSTATE_WORDS words.
  std::memset(&buffer, 0xA5, sizeof buffer);
  ASSERT_EQ(SPPD_GetSystemRenderState(reinterpret_cast<SPPD_SYSTEMRENDERSTATE*>(buffer.words)),
            SPPD_OK);
  for (size_t i = 0; i < sizeof buffer.guard; ++i) ASSERT_EQ(buffer.guard[i], 0xA5) << i;

  auto word = [&](int i) { return buffer.words[i]; };
  auto real = [&](int i) { return PLAT_FloatFromBits(buffer.words[i]); };
  EXPECT_EQ(word(0), Current().dwMask);
  EXPECT_EQ(real(1), 10.0f);
  EXPECT_EQ(word(9), 0u);  // the pointing words carry no address
  EXPECT_EQ(word(11), 1u);
  EXPECT_EQ(word(23), 0u);
  // The first matrix starts at word 475, so its x translation, element 12, is word 487. The eye's
  // x, y and z fill words 509..511.
  EXPECT_EQ(real(475 + 12), 2.0f);  // the first matrix's translation
  EXPECT_EQ(real(509), 2.0f);       // the eye point ends the area
  EXPECT_EQ(real(511), 4.0f);
}

TEST_F(RenderState, TooManyPlanesAreCutToTheArea) {
  std::vector<float> many(3 * 40, 1.0f);
  SPPD_RENDERSTATE in{};
  in.dwMask = 0x200;
  // 40 planes are cut to SPPD_MAX_CLIP_PLANES with a trace. The 120 floats passed are enough for
  // all 40.
  in.dwNumPlanes = 40;
  in.pPlaneNormals = many.data();
  in.pPlanePoints = many.data();
  vntest::TraceCapture trace;
  SPPD_SetRenderState(nullptr, &in);
  EXPECT_EQ(Current().dwNumPlanes, static_cast<uint32_t>(SPPD_MAX_CLIP_PLANES));
  EXPECT_TRUE(trace.contains("40 clip planes"));
}

TEST_F(RenderState, NodeIsRememberedAndUserWordsReplaced) {
  SPW_DISPLAYNODE node{};
  SPPD_RENDERSTATE in{};
  // With mask 0, dwUser[0] and the fog colour are still copied, but dwUser19 is not.
  in.dwUser[0] = 7;
  in.dwUser19 = 9;
  in.dwFogColour = 0x123456;
  SPPD_SetRenderState(&node, &in);
  EXPECT_EQ(Current().pNode, &node);
  EXPECT_EQ(Current().dwUser[0], 7u);
  EXPECT_EQ(Current().dwUser19, 0u);  // only under 0x400
  EXPECT_EQ(Current().dwFogColour, 0x123456u);
  // A null record leaves the remembered node in place and returns SPPD_OK. A null output to either
  // getter returns SPPD_FAIL.
  EXPECT_EQ(SPPD_SetRenderState(nullptr, nullptr), SPPD_OK);
  EXPECT_EQ(Current().pNode, &node);
  EXPECT_EQ(SPPD_GetRenderState(nullptr), SPPD_FAIL);
  EXPECT_EQ(SPPD_GetSystemRenderState(nullptr), SPPD_FAIL);
}

TEST_F(RenderState, SunOfTheViewsSceneIsTurnedAroundIntoViewSpace) {
  SPW_SCENE scene{};
  scene.vSunDirection = {1, 0, 0};
  SPW_VDISPLAY view{};
  view.pScene = &scene;
  SGE_DATAREF viewRef{1, SPW_VDISPLAY_RECORD_SIZE, &view};
  SPW_DISPLAYNODE node{};
  node.pTarget = &viewRef;
  // The second matrix turns x into y (a quarter turn about z).
  float first[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The sun is turned by the transpose of this rotation, and the translation is ignored. Sun (1,
  // 0, 0) becomes (0, -1, 0), and (0, 1, 0) becomes (1, 0, 0).
  float second[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  SPPD_RENDERSTATE in{};
  in.dwMask = SPPD_RS_MATRICES | SPPD_RS_CONST_RGB_KEPT;
  in.pMatrix = first;
  in.pViewMatrix = second;
  SPPD_SetRenderState(&node, &in);
  EXPECT_EQ(SPPD_CurrentView(), &view);
  const float* sun = SPPD_GetSunDirection();
  EXPECT_FLOAT_EQ(sun[0], 0.0f);
  EXPECT_FLOAT_EQ(sun[1], -1.0f);
  EXPECT_FLOAT_EQ(sun[2], 0.0f);

  // The same record again follows the scene's sun where it has turned.
  scene.vSunDirection = {0, 1, 0};
  SPPD_SetRenderState(&node, &in);
  EXPECT_FLOAT_EQ(SPPD_GetSunDirection()[0], 1.0f);
  EXPECT_FLOAT_EQ(SPPD_GetSunDirection()[1], 0.0f);
  scene.vSunDirection = {1, 0, 0};
  SPPD_SetRenderState(&node, &in);
  EXPECT_FLOAT_EQ(SPPD_GetSunDirection()[1], -1.0f);

  // A node drawing no virtual display, or a view without a scene, keeps the sun as it was.
  SGE_DATAREF other{1, 64, &view};
  node.pTarget = &other;
  scene.vSunDirection = {0, 0, 1};
  SPPD_SetRenderState(&node, &in);
  EXPECT_EQ(SPPD_CurrentView(), nullptr);
  view.pScene = nullptr;
  node.pTarget = &viewRef;
  SPPD_SetRenderState(&node, &in);
  EXPECT_FLOAT_EQ(SPPD_GetSunDirection()[1], -1.0f);
}

using RenderStateDevice = gldevtest::DriverDisplay;

TEST_F(RenderStateDevice, FogColourReachesTheDeviceUnlessMasked) {
  // The device is created first so that the fog colour has a graphics device to reach.
  StorePrefs();
  ASSERT_EQ(SPPD_Create(&display, window), SPPD_OK);
  SPPD_RENDERSTATE in{};
  in.dwFogColour = 0x00FF00;
  SPPD_SetRenderState(&node, &in);
  EXPECT_EQ(PLAT_GfxGetState(State()->pGfx, PLAT_GfxState::FogColor), 0x00FF00u);
  // The same record again sets the fog colour again, whatever set it since.
  PLAT_GfxSetState(State()->pGfx, PLAT_GfxState::FogColor, 0x123456);
  SPPD_SetRenderState(&node, &in);
  EXPECT_EQ(PLAT_GfxGetState(State()->pGfx, PLAT_GfxState::FogColor), 0x00FF00u);
  // With 0x4000 set, the record's fog colour is not sent, so the device keeps 0x00FF00.
  in.dwMask = 0x4000;
  in.dwFogColour = 0x0000FF;
  SPPD_SetRenderState(&node, &in);
  EXPECT_EQ(PLAT_GfxGetState(State()->pGfx, PLAT_GfxState::FogColor), 0x00FF00u);
  // This test resets the state itself, since the device fixture does not reset it.
  SPPD_ResetRenderState();
}

}  // namespace
