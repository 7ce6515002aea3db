// The path network over the mission's view: each node's label is world text in the text
// panels' font beside its sprite, a glyph for each character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/text/textpanel.h"
#include "missions/control/controller/view.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"

namespace VN_UNITY_ID {

namespace {

// The id the texture lookup returns for the text font file, and the id vnTEXT_LoadFont must
// return; each polygon drawn with it counts as one glyph.
constexpr int32_t kFont = 42;
constexpr int32_t kLayer = 6;

// One polygon the fake driver was asked to draw: its texture id and its vertices.
struct Drawn {
  int32_t texture;
  std::vector<SPPD_VERTEX> v;
};
std::vector<Drawn> g_drawn;

// Builds the viewport from r (left, top, right, bottom), moved by the offset o; r = {0, 0, 640,
// 480} with o = {0, 0} gives a 640 by 480 viewport at 0, 0.
SPPD_VIEWPORT* ViewportOf(SPPD_VIEWPORT* vp, SPW_DISPLAYNODE*, const float* r, const float* o) {
  *vp = {};
  vp->fWidth = r[2] - r[0];
  vp->fHeight = r[3] - r[1];
  vp->fX = r[0] + o[0];
  vp->fY = r[1] + o[1];
  return vp;
}
// The font has its own id; every other picture 1.
int32_t TextureId(SPW_DISPLAY*, const char* name, int32_t* out, int32_t) {
  *out = std::strcmp(name, VNTEXT_FONT_FILE) == 0 ? kFont : 1;
  return SPPD_OK;
}
int32_t Line(SPW_DISPLAY*, const float*, const float*, const uint32_t*, const uint32_t*) { return SPPD_OK; }
int32_t Polygon(SPW_DISPLAY*, const SPPD_VERTEX* v, uint32_t count, int32_t, int32_t texture, int32_t,
                uint32_t) {
  // The vertex count is read from the low 8 bits of count.
  g_drawn.push_back({texture, std::vector<SPPD_VERTEX>(v, v + (count & 0xFF))});
  return SPPD_OK;
}

// SetUp writes a network of two nodes joined by one link and starts the world. It builds a display
// whose driver table holds the four functions above and a view above the nodes. It loads the font,
// makes the network current with its debug labels and saves the draw settings so TearDown can
// restore them.
class NetworkView : public ::testing::Test {
 protected:
  void SetUp() override {
    g_drawn.clear();
    VNWRITE_BSTARNET net;
    net.nodes = {{.id = 1, .flags = 1u << 16, .x = 0, .y = 0, .radius = 2, .name = "pad", .features = {}},
                 {.id = 2, .flags = 1u << 16, .x = 10, .y = 0, .radius = 2, .name = "edge", .features = {}}};
    net.links = {{.a = 1, .b = 2}};
    w.WriteNetwork(net);
    ASSERT_TRUE(w.Start());
    SPPD_DRIVERTABLE table{};
    table.SPPD_VPGet = ViewportOf;
    table.SPPD_TextureGetID = TextureId;
    table.SPPD_RenderLineV = Line;
    table.SPPD_RenderFVFPolygon = Polygon;
    driver = SGE_CreateDataRef(nullptr, sizeof table);
    ASSERT_NE(driver, nullptr);
    std::memcpy(driver->pData, &table, sizeof table);
    display = SPW_CreateDisplay(0, 640, 480, ViewportOf, nullptr, driver);
    ASSERT_NE(display, nullptr);
    const SPW_RECT rect{0, 0, 640, 480};
    const SPW_POINT origin{0, 0};
    view = SPW_CreateVDisplay(display, w.scene(), nullptr, nullptr, kLayer, &rect, &origin, 0, 0, 0,
                              nullptr, 1.0f, 1000.0f, 0, 0, 0, 1.0f, 0.75f, 0);
    ASSERT_NE(view, nullptr);
    SPW_MATRIX eye;
    SPW_MatIdentity(&eye);
    // An x of 5 puts the eye halfway between the nodes at x 0 and x 10.
    eye.m[3][0] = 5.0f;
    eye.m[3][2] = 100.0f;  // looking straight down on the two nodes
    ASSERT_EQ(SPW_SetViewFromTransform(SPW_GetVDisplay(view), &eye), 1);
    ASSERT_EQ(vnTEXT_LoadFont(display), kFont);
    // The mission's load puts its network in the record; the editor makes its labels.
    BSTAR_CurrentNetwork = w.network();
    ASSERT_EQ(BSTAR_BuildDebugLabels(w.network()), 1);
    // The settings as they were before any test changed them.
    settings = BSTAR_GetDrawSettings();
  }
  void TearDown() override {
    BSTAR_SetDrawSettings(settings);
    BSTAR_CurrentNetwork = nullptr;
    if (view) SPW_DestroyVDisplay(view);
    if (display) SPW_DestroyDisplay(display);
    w.Stop();
  }
  // The characters of the labels the network draws with these settings.
  static std::string Labels(BSTAR_Network* network, const BSTAR_DRAWSETTINGS& s) {
    std::string text;
    BSTAR_DrawSprites(network, s, [](const BSTAR_SPRITEDRAW& d, void* u) {
      if (d.pszLabel) *static_cast<std::string*>(u) += d.pszLabel;
    }, &text);
    return text;
  }

  vnworld::TestWorld w;
  SGE_DATAREF* driver = nullptr;
  SPW_DISPLAY* display = nullptr;
  SPW_DISPLAYNODE* view = nullptr;
  BSTAR_DRAWSETTINGS settings{};
};

// The number of font-textured polygons drawn by vnMISSCONT_DrawNetwork must equal the number of
// label characters under the same settings, both with labels on and off. With labels on it must
// also be above zero.
TEST_F(NetworkView, EachLabelIsWorldTextInThePanelsFont) {
  for (const int32_t labels : {1, 0}) {
    g_drawn.clear();
    BSTAR_DRAWSETTINGS s = settings;
    s.bRegions = 1;
    s.bLabels = labels;
    // The network draw reads the settings set here, while Labels is given s directly, so both see
    // the same settings.
    BSTAR_SetDrawSettings(s);
    const std::string text = Labels(w.network(), s);
    vnMISSCONT_DrawNetwork(view, nullptr, nullptr);
    size_t glyphs = 0;
    // Polygons with any other texture, such as the node sprites with id 1, are not counted as
    // glyphs.
    for (const Drawn& d : g_drawn) glyphs += d.texture == kFont ? 1 : 0;
    EXPECT_EQ(glyphs, text.size()) << "labels " << labels << ": [" << text << "]";
    if (labels) {
      EXPECT_GT(glyphs, 0u);
    }
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
