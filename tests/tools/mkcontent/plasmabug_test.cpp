// The plasma bug's models as the demo tree holds them: a body on six legs and its slumped
// remains, each one mesh standing on its origin in the box the plain body filled, in a texture of
// their own that the tree carries beside their packed images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/files.h"
#include "tests/support/support.h"
#include "tools/mkcontent/models.h"
#include "tools/mkcontent/textures.h"
#include "tools/models/burstbugs.h"
#include "tools/models/models.h"

namespace VN_UNITY_ID {
namespace {

struct Extent {
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
};

Extent Of(const vnMODEL_NODE& node) {
  Extent e;
  for (const vnMODEL_VERTEX& v : node.vertices)
    for (int i = 0; i < 3; ++i) e.lo[i] = std::min(e.lo[i], v.pos[i]), e.hi[i] = std::max(e.hi[i], v.pos[i]);
  return e;
}

TEST(PlasmaBugModels, EachStandsOnItsFeetAtItsOriginInTheBoxItsHitsWereMeasuredFor) {
  // In POW units: the plain body was 50 either side and 60 tall, the remains 20 tall.
  constexpr float kHalf = 2500.0f, kFeetOut = 2000.0f;
  const struct {
    vnMODEL model;
    float top;
  } cases[] = {{vnMODELS_PlasmaBug(), 6000.0f}, {vnMODELS_PlasmaRemains(), 2000.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model.name);
    ASSERT_FALSE(c.model.lods.empty());
    const std::vector<vnMODEL_NODE>& nodes = c.model.lods[0].nodes;
    // One mesh, in the root: shots and pick rays meet the nodes under it.
    for (size_t n = 1; n < nodes.size(); ++n) EXPECT_TRUE(nodes[n].vertices.empty()) << nodes[n].name;
    const Extent e = Of(nodes[0]);
    EXPECT_EQ(e.lo[2], 0.0f) << "its lowest point is off its origin's ground";
    EXPECT_EQ(e.hi[2], c.top);
    for (int i = 0; i < 2; ++i) {
      EXPECT_GE(e.lo[i], -kHalf);
      EXPECT_LE(e.hi[i], kHalf);
    }
    EXPECT_EQ(e.hi[0] - e.lo[0], 2 * kHalf);
    // Only the feet touch the ground, out at the sides: not a box's whole underside.
    int32_t feet = 0;
    for (const vnMODEL_VERTEX& v : nodes[0].vertices)
      if (v.pos[2] == 0.0f) {
        ++feet;
        EXPECT_GE(std::fabs(v.pos[0]), kFeetOut) << "a point under the body on the ground";
      }
    EXPECT_GT(feet, 0);
    for (const vnMODEL_FACE& f : nodes[0].faces) {
      ASSERT_LT(f.material, c.model.materials.size());
      const vnMODEL_MATERIAL& m = c.model.materials[f.material];
      ASSERT_FALSE(m.textures.empty());
      EXPECT_EQ(m.textures[0].file, VNMODELS_PLASMA_BUG_TEXTURE);
    }
  }
  EXPECT_NE(std::string(VNMODELS_PLASMA_BUG_TEXTURE), VNMODELS_PLAIN_TEXTURE);
}

// A game with a display draws the models from their packed images, which name the texture.
TEST(PlasmaBugModels, TheTreeHoldsTheirPackedImagesAndTheirTextureInBothSizes) {
  vntest::TempDir dir;
  ASSERT_TRUE(vnMKCONTENT_Textures(dir.path()));
  ASSERT_TRUE(vnMKCONTENT_Models(dir.path()));
  const std::string texture = VNMODELS_PLASMA_BUG_TEXTURE;
  for (const std::string& file : {texture, texture.substr(0, texture.size() - 4) + "_l.ppm",
                                  std::string("EXPORT/Pows/plasma.pdo"), std::string("EXPORT/Pows/plasmaexplode.pdo")})
    EXPECT_TRUE(PLAT_FileExists(dir.file(file).c_str())) << file;
}

}  // namespace
}  // namespace VN_UNITY_ID
