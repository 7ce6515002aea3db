// The plasma bug's models as the demo tree holds them: a body on six legs and its slumped
// remains, each one mesh standing on its origin in the box the plain body filled, in the bugs'
// chitin; and every model a player sees in a mission beside its packed image, in a texture of its
// own that the tree carries.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/object/object.h"
#include "platform/files.h"
#include "tests/support/support.h"
#include "tools/mkcontent/models.h"
#include "tools/mkcontent/soldiers.h"
#include "tools/mkcontent/textures.h"
#include "tools/models/bugbodies.h"
#include "tools/models/burstbugs.h"
#include "tools/models/models.h"
#include "tools/models/vehicles.h"
#include "tools/writers/ppm_writer.h"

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
      EXPECT_EQ(m.textures[0].file, VNMODELS_CHITIN_TEXTURE);
    }
  }
  EXPECT_NE(std::string(VNMODELS_CHITIN_TEXTURE), VNMODELS_PLAIN_TEXTURE);
}

// What a player sees of the soldiers, the bugs and the vehicles in a mission, each at the path
// its class loads it from: a game with a display draws it from the packed image beside that
// path, in the texture its faces name, which the tree holds in both sizes as an opaque picture of
// more than one colour, none the plain grey.
TEST(ShownModels, EachHasItsPackedImageBesideItAndATextureOfItsOwnInTheTree) {
  vntest::TempDir dir;
  ASSERT_TRUE(vnMKCONTENT_Textures(dir.path()));
  ASSERT_TRUE(vnMKCONTENT_Models(dir.path()));
  std::vector<std::pair<std::string, vnMODEL>> bugs = vnMODELS_BugBodies(), vehicles;
  for (auto& m : vnMODELS_BurstBugs()) bugs.push_back(std::move(m));
  for (auto& m : vnMODELS_FightingBugs()) bugs.push_back(std::move(m));
  for (vnMODEL& m : vnMODELS_SequenceVehicles()) vehicles.emplace_back(m.name + ".pow", std::move(m));
  const struct {
    const char* what;
    std::string folder;
    std::vector<std::pair<std::string, vnMODEL>> models;
  } kinds[] = {{"soldiers", "", vnMKCONTENT_SoldierBodies()},
               {"bugs", "EXPORT/Pows/", bugs},
               {"vehicles", "EXPORT/Pows/", vehicles}};
  std::set<std::string> textures;
  for (const auto& kind : kinds) {
    EXPECT_FALSE(kind.models.empty()) << kind.what;
    for (const auto& [file, model] : kind.models) {
      SCOPED_TRACE(std::string(kind.what) + ": " + file);
      EXPECT_TRUE(PLAT_FileExists(SPW_PackedObjectPath(dir.file(kind.folder + file).c_str()).c_str()))
          << "no packed image: a game with a display shows it untextured";
      for (const vnMODEL_LOD& lod : model.lods)
        for (const vnMODEL_NODE& node : lod.nodes)
          for (const vnMODEL_FACE& f : node.faces) {
            ASSERT_LT(f.material, model.materials.size());
            ASSERT_FALSE(model.materials[f.material].textures.empty());
            const std::string& texture = model.materials[f.material].textures[0].file;
            EXPECT_NE(texture, VNMODELS_PLAIN_TEXTURE);
            textures.insert(texture);
          }
    }
  }
  for (const std::string& texture : textures)
    for (const std::string& file : {texture, vnPPM_LowDetailPath(texture)}) {
      SCOPED_TRACE(file);
      int w = 0, h = 0, channels = 0;
      stbi_uc* pixels = stbi_load(dir.file(file).c_str(), &w, &h, &channels, 0);
      ASSERT_NE(pixels, nullptr) << "not in the tree";
      EXPECT_EQ(channels, 3) << "a model's skin is opaque";
      std::set<uint32_t> colours;
      for (int i = 0; i < w * h; ++i)
        colours.insert(uint32_t{pixels[3 * i]} << 16 | uint32_t{pixels[3 * i + 1]} << 8 | pixels[3 * i + 2]);
      stbi_image_free(pixels);
      EXPECT_GT(colours.size(), 1u) << "a flat colour, no picture";
    }
}

}  // namespace
}  // namespace VN_UNITY_ID
