// The spatial tree over loaded feature instances: its build, the ray queries against items and
// terrain, masks and marks, the name searches, the sphere search and colour sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/collide/collide.h"
#include "engine/collide/internal.h"
#include "engine/terrain/terrain.h"
#include "tests/engine/feature/feature_fixture.h"
#include "tools/writers/terrain_writer.h"

namespace {

// Every class gets this attribute bit in Build. The default mask of all ones passes it, and a mask
// of 0x2 shares no bit with it, so such a mask turns every ray away.
constexpr uint32_t kSolid = 0x1;

class CollideTest : public FeatureFixture {
 protected:
  void TearDown() override {
    // The collide mask is engine-wide, so a test that narrows it would filter the rays of every
    // later test unless it is set back to all ones here.
    SPW_SetCollideMask(0xFFFFFFFFu);
    SPW_FreeTerrain(&SPW_Terrain);
    SPW_FreeTerrainData(&header);
    FeatureFixture::TearDown();
  }
  // Loads the set, gives every class the attribute word and builds the tree.
  void Build(const vnFEATURE_SET& set, uint32_t attributes = kSolid) {
    ASSERT_EQ(Load(set), 1);
    // The words must be set before the tree is built: the tree keeps the words it saw at build
    // time until SPW_UpdateCollideMasks copies them again.
    for (SPW_FEATUREOBJ* c : Classes()) c->dwAttributes = attributes;
    ASSERT_EQ(SPW_BuildSceneTree(scene.get()), 1);
  }
  // Crates one unit across (file units 100) at the given x positions (engine units) on the x axis.
  vnFEATURE_SET Crates(const std::vector<float>& xs, const std::string& cls = "Crate") {
    // Half-extents of 50 file units make a box one engine unit across, so a crate at x = 10 has
    // its near face at 9.5. The file positions are therefore xs times 100.
    vnFEATURE_SET set;
    vnFEATURE_GROUP g{vnMODELS_FeatureBox(cls, 50, 50, 50), {}};
    for (size_t i = 0; i < xs.size(); ++i)
      g.instances.push_back(At(g.cls, cls + std::to_string(i), xs[i] * 100, 0, 0));
    set.groups.push_back(g);
    return set;
  }
  // best is in and out: it bounds the search and receives the squared distance to the hit, in
  // units of the direction's length. The hit point is optional and goes to a scratch vector when
  // not wanted.
  SPW_FEATUREINST* Ray(SPW_VECTOR s, SPW_VECTOR d, float* best, SPW_VECTOR* hit = nullptr) {
    SPW_VECTOR ignored;
    return SPW_CollideQuery(scene.get(), &s, &d, 1000, hit ? hit : &ignored, best);
  }

  // Writes the terrain and reads its heights back, with its feature objects when asked.
  void LoadTerrainFile(const vnTERRAIN& t, bool features) {
    const vnBIFF_FILE file = vnTERRAIN_Build(t);
    ASSERT_TRUE(vnWRITE_BIFF("terrain.ter", file));
    void* heap = nullptr;
    // The reader is closed once both loads are done, so the feature objects have to be read from
    // it before that.
    SPW_BIFF_FILE* reader = SPW_BIFF_OpenFile("terrain.ter", &heap, SPW_BIFF_LOD_HEAP);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(SPW_LoadTerrainData(reader, "terrain.ter", &header, &display), 1);
    if (features) {
      ASSERT_EQ(SPW_LoadFeatureObject(reader, scene.get(), &display), 1);
    }
    SPW_BIFF_CloseFile(reader, heap);
  }

  SPW_TERRAINHEADER header{};
};

TEST_F(CollideTest, ARayHitsTheNearestFrontFace) {
  // The crates are given out of order, so the nearest one is chosen by distance and not by list
  // position. Crate1 at x = 10 has its face at 9.5, which gives a best of 9.5² = 90.25.
  Build(Crates({20, 10, 30}));
  float best = 1e6f;
  SPW_VECTOR hit;
  SPW_FEATUREINST* item = Ray({0, 0, 0}, {1, 0, 0}, &best, &hit);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->szName, "Crate1");
  EXPECT_NEAR(best, 9.5f * 9.5f, 1e-3f);
  EXPECT_NEAR(hit.x, 9.5f, 1e-4f);
  // The normal of the face met, in world space.
  best = 1e6f;
  // The start is set off the axis so the ray crosses the face away from its triangles' shared
  // edges. The face met looks back along -x.
  SPW_VECTOR s{0, 0.2f, 0.1f}, d{1, 0, 0}, normal;
  ASSERT_NE(SPW_CollideQueryEx(scene.get(), &s, &d, 100, &hit, &best, &normal), nullptr);
  EXPECT_NEAR(normal.x, -1.0f, 1e-5f);
  EXPECT_NEAR(normal.y, 0.0f, 1e-5f);
  // From the far side the last crate is met first; the best value bounds the ray.
  best = 1e6f;
  EXPECT_STREQ(Ray({100, 0, 0}, {-1, 0, 0}, &best)->szName, "Crate2");
  // 81 is less than the 90.25 a hit would give, so the crate lies beyond the bound. The call finds
  // nothing and leaves best untouched. A best of 0 rules out every hit.
  best = 9.0f * 9.0f;
  EXPECT_EQ(Ray({0, 0, 0}, {1, 0, 0}, &best), nullptr);
  EXPECT_FLOAT_EQ(best, 81.0f);
  best = 0;
  EXPECT_EQ(Ray({0, 0, 0}, {1, 0, 0}, &best), nullptr);
}

TEST_F(CollideTest, ValuesAreMeasuredInUnitsOfTheDirectionsLength) {
  Build(Crates({10}));
  float best = 1e6f;
  // With a direction of length 2, the face at 9.5 lies 4.75 directions away, so best is 4.75²
  // rather than 9.5².
  ASSERT_NE(Ray({0, 0, 0}, {2, 0, 0}, &best), nullptr);
  EXPECT_NEAR(best, 4.75f * 4.75f, 1e-3f);
}

TEST_F(CollideTest, BackFacesAreMissedAndRaysPointingAwayFindNothing) {
  Build(Crates({10}));
  float best = 1e6f;
  // A ray starting inside the crate sees only the faces' backs.
  EXPECT_EQ(Ray({10, 0, 0}, {1, 0, 0}, &best), nullptr);  // from inside the crate
  EXPECT_EQ(Ray({0, 0, 0}, {-1, 0, 0}, &best), nullptr);
  EXPECT_EQ(Ray({0, 0, 0}, {0, 1, 0}, &best), nullptr);
}

TEST_F(CollideTest, ScaledAndTurnedInstancesAreHitWhereTheyStand) {
  vnFEATURE_SET set;
  vnFEATURE_GROUP g{vnMODELS_FeatureBox("Crate", 50, 50, 50), {}};
  // The instance stands at x = 5, turned by pi/4 about the vertical and scaled by 2, so it is two
  // units across. Its top is at z = 1, and a ray down from z = 10 meets it 9 units away, for a
  // best of 81.
  g.instances.push_back(At(g.cls, "big", 500, 0, 0, 0.785398f, 2.0f));
  set.groups.push_back(g);
  Build(set);
  float best = 1e6f;
  SPW_VECTOR hit;
  ASSERT_NE(Ray({5, 0, 10}, {0, 0, -1}, &best, &hit), nullptr);
  EXPECT_NEAR(hit.z, 1.0f, 1e-4f);
  EXPECT_NEAR(best, 81.0f, 1e-2f);
  // Turned by 45 degrees, its corner reaches sqrt(2) units along x.
  best = 1e6f;
  ASSERT_NE(Ray({0, 0, 0}, {1, 0, 0}, &best, &hit), nullptr);
  EXPECT_NEAR(hit.x, 5.0f - std::sqrt(2.0f), 1e-3f);
}

TEST_F(CollideTest, MasksAndFlagsFilterTheItems) {
  Build(Crates({10, 20}));
  auto crates = Instances(Classes()[0]);
  float best = 1e6f;
  // An ignored item lets the ray through to the next.
  crates[0]->dwFlags |= SPW_FINST_IGNORED;
  EXPECT_EQ(Ray({0, 0, 0}, {1, 0, 0}, &best), crates[1]);
  float one = 1e6f;
  SPW_VECTOR s{0, 0, 0}, d{1, 0, 0}, hit;
  EXPECT_EQ(SPW_CollideObject(crates[0], &s, &d, 100, &hit, &one, nullptr), 0);
  crates[0]->dwFlags &= ~SPW_FINST_IGNORED;
  // The engine-wide mask against the class attribute words.
  SPW_SetCollideMask(0x2);
  best = 1e6f;
  EXPECT_EQ(Ray({0, 0, 0}, {1, 0, 0}, &best), nullptr);
  EXPECT_EQ(SPW_SetCollideMask(0), 0x2u);
  EXPECT_EQ(Ray({0, 0, 0}, {1, 0, 0}, &best), nullptr);
  SPW_SetCollideMask(0xFFFFFFFFu);
  // Changing a class word changes nothing until SPW_UpdateCollideMasks. After the update, a mask
  // of 0x1 misses the new word 0x4, and the root's mask shows 0x4.
  Classes()[0]->dwAttributes = 0x4;
  EXPECT_NE(Ray({0, 0, 0}, {1, 0, 0}, &best), nullptr) << "masks keep the build's words";
  SPW_UpdateCollideMasks(scene.get());
  SPW_SetCollideMask(0x1);
  best = 1e6f;
  EXPECT_EQ(Ray({0, 0, 0}, {1, 0, 0}, &best), nullptr);
  EXPECT_EQ(scene->pTree->dwMask, 0x4u);
  // Marks are cleared for every item.
  crates[1]->dwFlags |= SPW_FINST_MARK_A | SPW_FINST_MARK_B | SPW_FINST_HIDDEN;
  crates[1]->dwMarkA = 5;
  crates[0]->dwMarkB = 7;
  // The reset clears both mark flags and both mark counters on every item, but the hidden flag
  // stays.
  SPW_CollideReset(scene.get());
  EXPECT_EQ(crates[1]->dwFlags, SPW_FINST_HIDDEN);
  EXPECT_EQ(crates[1]->dwMarkA, 0u);
  EXPECT_EQ(crates[0]->dwMarkB, 0u);
}

TEST_F(CollideTest, OneItemAloneGivesItsTrianglesColours) {
  vnFEATURE_SET set = Crates({10});
  set.groups[0].instances[0].colours = vnMODELS_FeatureColours(set.groups[0].cls, 0xFF112233u);
  Build(set);
  SPW_FEATUREINST* crate = Instances(Classes()[0])[0];
  SPW_VECTOR s{0, 0, 0}, d{1, 0, 0}, hit;
  float best = 1e6f;
  // The third entry receives the colour of the triangle met. A null item returns 0 with no hit.
  uint32_t values[3] = {};
  ASSERT_EQ(SPW_CollideObject(crate, &s, &d, 100, &hit, &best, values), 1);
  EXPECT_EQ(values[2], 0xFF112233u);
  EXPECT_EQ(SPW_CollideObject(nullptr, &s, &d, 100, &hit, &best, values), 0);
}

TEST_F(CollideTest, NamedItemsAreFound) {
  // The crates stand at x = 5, 3 and -4, so from the origin Crate1 is nearest at 3, then Crate2 at
  // 4, then Crate0 at 5. The boulder stands at y = 3.
  vnFEATURE_SET set = Crates({5, 3, -4});
  vnFEATURE_GROUP rocks{vnMODELS_FeatureRock("Rock", 50, 1), {}};
  rocks.instances.push_back(At(rocks.cls, "Boulder", 0, 300, 0));
  set.groups.push_back(rocks);
  Build(set);
  EXPECT_STREQ(SPW_CollideFindByName(scene.get(), "Boulder")->szName, "Boulder");
  EXPECT_EQ(SPW_CollideFindByName(scene.get(), "boulder"), nullptr);  // exact
  SPW_VECTOR origin{0, 0, 0};
  SPW_TREENODE* node = nullptr;
  // The nearest search matches names without regard to case, unlike SPW_CollideFindByName.
  ASSERT_EQ(SPW_CollideNearestByName(scene.get(), "CRATE", &origin, &node), 1);
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->pItem->szName, "Crate1");
  node->pItem->dwInactive = 1;
  // With Crate1 inactive, the nearest match becomes Crate2.
  ASSERT_EQ(SPW_CollideNearestItem(scene.get(), "crate", &origin, &node), 1);
  EXPECT_STREQ(node->pItem->szName, "Crate2");
  ASSERT_EQ(SPW_CollideNearestByNameEx(scene.get(), "crate0", &origin, &node), 1);
  EXPECT_STREQ(node->pItem->szName, "Crate0");
  // A name that matches nothing is still a success, with a null node. Only a null scene returns 0.
  ASSERT_EQ(SPW_CollideNearestByName(scene.get(), "Wall", &origin, &node), 1);
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(SPW_CollideNearestByName(nullptr, "Crate", &origin, &node), 0);
  int count = 0;
  SPW_CollideForEachByName(scene.get(), "crate", [](SPW_TREENODE*, void* n) { ++*static_cast<int*>(n); }, &count);
  // Three crates match "crate", but inactive Crate1 is not visited.
  EXPECT_EQ(count, 2);
}

TEST_F(CollideTest, TheSphereSearchVisitsItemsItMeetsUntilTold) {
  // The sphere's centre is 1.5 from the first two crates and 8.5 from the third, so only the first
  // two are met. The call returns 1 when something is met.
  Build(Crates({0, 3, 10}));
  SPW_VECTOR c{1.5f, 0, 0};
  std::vector<std::string> met;
  auto collect = [](SPW_FEATUREINST* item, void* user) -> int32_t {
    static_cast<std::vector<std::string>*>(user)->push_back(item->szName);
    return 1;
  };
  EXPECT_EQ(SPW_CollideSphere(scene.get(), &c, 1.0f, collect, &met), 1);
  EXPECT_EQ(met.size(), 2u);
  int calls = 0;
  // A callback that returns 0 ends the search after its first call, even though this sphere covers
  // all three crates.
  SPW_CollideSphere(scene.get(), &c, 100.0f, [](SPW_FEATUREINST*, void* n) -> int32_t {
    ++*static_cast<int*>(n);
    return 0;
  }, &calls);
  EXPECT_EQ(calls, 1);
  SPW_VECTOR far{0, 50, 0};
  EXPECT_EQ(SPW_CollideSphere(scene.get(), &far, 1.0f, collect, &met), 0);
}

TEST_F(CollideTest, TheTreeHoldsEveryInstanceButTheSky) {
  vnFEATURE_SET set = Crates({0, 10});
  vnFEATURE_GROUP sky{vnMODELS_FeatureSky(1000), {}};
  sky.instances.push_back(At(sky.cls, "sky", 0, 0, 0));
  set.groups.push_back(sky);
  Build(set);
  // The sky is kept apart from the tree: name searches never reach it, and only SPW_GetSceneSky
  // gives it back. Two crates make a tree of height 2.
  EXPECT_STREQ(SPW_GetSceneSky(scene.get())->szName, "sky");
  int leaves = 0;
  SPW_CollideForEachByName(scene.get(), "sky", [](SPW_TREENODE*, void* n) { ++*static_cast<int*>(n); }, &leaves);
  EXPECT_EQ(leaves, 0);
  EXPECT_EQ(scene->pTree->dwHeight, 2u);
  // Freeing the tree clears both the tree pointer and the scene's sky.
  SPW_FreeCollideTree(scene.get());
  EXPECT_EQ(scene->pTree, nullptr);
  EXPECT_EQ(SPW_GetSceneSky(scene.get()), nullptr);
}

// Crates at doubling distances merge into a lopsided tree, nodes under nodes on one side:
// freeing it gives back every node the build took from the block.
TEST_F(CollideTest, FreeingTheTreeGivesBackEveryNode) {
  // Ten leaves and nine inner nodes make 2n - 1 = 19 chunks taken from SPW_FObjsMem. Freeing must
  // bring both the chunk count and the bytes back to their pre-build values.
  const std::vector<float> xs = {0, 2, 4, 8, 16, 32, 64, 128, 256, 512};
  ASSERT_EQ(Load(Crates(xs)), 1);
  SGE_MEMSTATS before{};
  SGE_GetMemBlockStats(&before, SPW_FObjsMem);
  ASSERT_EQ(SPW_BuildSceneTree(scene.get()), 1);
  SGE_MEMSTATS built{};
  SGE_GetMemBlockStats(&built, SPW_FObjsMem);
  EXPECT_EQ(built.dwUsedChunks - before.dwUsedChunks, 2 * xs.size() - 1);
  EXPECT_GT(scene->pTree->dwHeight, 3u);
  SPW_FreeCollideTree(scene.get());
  SGE_MEMSTATS after{};
  SGE_GetMemBlockStats(&after, SPW_FObjsMem);
  EXPECT_EQ(after.dwUsedChunks, before.dwUsedChunks);
  EXPECT_EQ(after.dwUsedBytes, before.dwUsedBytes);
}

TEST_F(CollideTest, ASceneWithOnlyTheSkyBuildsNoTree) {
  vnFEATURE_SET set;
  vnFEATURE_GROUP sky{vnMODELS_FeatureSky(1000), {}};
  sky.instances.push_back(At(sky.cls, "sky", 0, 0, 0));
  set.groups.push_back(sky);
  ASSERT_EQ(Load(set), 1);
  // A scene holding only the sky has nothing to put in a tree: the build returns -1 and sets no
  // tree.
  EXPECT_EQ(SPW_BuildSceneTree(scene.get()), -1);
  EXPECT_EQ(scene->pTree, nullptr);
}

TEST_F(CollideTest, SpheresMerge) {
  struct Case {
    SPW_VECTOR c1;
    float r1;
    SPW_VECTOR c2;
    float r2;
    SPW_VECTOR c;
    float r;
  } cases[] = {
      {{1, 2, 3}, 2, {1, 2, 3}, 2, {1, 2, 3}, 2},    // identical: either
      {{0, 0, 0}, 5, {1, 0, 0}, 1, {0, 0, 0}, 5},    // the second inside the first
      {{1, 0, 0}, 1, {0, 0, 0}, 5, {0, 0, 0}, 5},    // the first inside the second
      {{0, 0, 0}, 1, {4, 0, 0}, 1, {2, 0, 0}, 3},    // apart
      {{0, 0, 0}, 1, {0, 4, 0}, 3, {0, 3, 0}, 4},
  };
  for (const Case& k : cases) {
    SPW_VECTOR c;
    float r;
    SPW_MergeSpheres(&k.c1, k.r1, &k.c2, k.r2, &c, &r);
    EXPECT_FLOAT_EQ(r, k.r) << k.c2.x << "," << k.c2.y;
    EXPECT_FLOAT_EQ(c.x, k.c.x);
    EXPECT_FLOAT_EQ(c.y, k.c.y);
  }
}

TEST_F(CollideTest, AGreedyTreeAsDeepAsItIsLongIsWalkedToTheBottom) {
  // Nested spheres of growing radius: each new inner node pairs with the next item, so the tree
  // has one level per instance.
  constexpr int kCount = 1500;
  vnFEATURE_SET set;
  for (int i = 0; i < 2; ++i) {
    vnFEATURE_GROUP g{vnMODELS_FeatureBox(i ? "Big" : "Small", 10, 10, 10), {}};
    // Two faces keep one side, so each box has a single face to meet. The radius is set to 0 for
    // vnFEATURE_PrepareClass to work out again.
    g.cls.meshes[0].faces.resize(2);  // one side facing -z
    g.cls.meshes[0].nodes.clear();
    g.cls.radius = 0;
    vnFEATURE_PrepareClass(g.cls);
    set.groups.push_back(g);
  }
  for (int i = 0; i < kCount; ++i) {
    // Every instance stands at the origin with scale 1 to 1500, so the spheres nest. Finding n0,
    // the smallest box, needs a walk to the deepest leaf.
    const float scale = 1.0f + static_cast<float>(i);
    set.groups[i == 0 ? 0 : 1].instances.push_back(At(set.groups[i == 0 ? 0 : 1].cls, "n" + std::to_string(i), 0, 0, 0, 0, scale));
  }
  Build(set);
  EXPECT_EQ(scene->pTree->dwHeight, static_cast<uint32_t>(kCount));
  EXPECT_STREQ(SPW_CollideFindByName(scene.get(), "n0")->szName, "n0");
  // From below, the smallest box's bottom is the nearest face.
  float best = 1e9f;
  ASSERT_NE(Ray({0, 0, -5000}, {0, 0, 1}, &best), nullptr);
  // Half-extents of 10 file units are 0.1 units. The largest box, at scale 1500, has its bottom at
  // z = -150, which lies 4850 from the start.
  EXPECT_NEAR(std::sqrt(best), 5000 - kCount * 0.1f, 0.5f);
}

// Terrain and features written together by the terrain writer.
TEST_F(CollideTest, RaysHitTheTerrainFromAboveOnly) {
  vnTERRAIN t;
  t.patchesX = t.patchesY = 2;
  t.cellSize = 100;
  for (uint32_t y = 0; y < vnTERRAIN_Vertices(2); ++y)
    for (uint32_t x = 0; x < vnTERRAIN_Vertices(2); ++x) t.heights.push_back(x == 3 && y == 3 ? 400 : 200);
  t.surfaces.assign(4, vnTERRAIN_Surface(0, 0));
  vnMODEL_MATERIAL ground;
  ground.name = "ground";
  ground.textures.push_back({1, "textures/ground.ppm"});
  t.materials.push_back(ground);
  vnFEATURE_SET set = Crates({6});
  // The crate's centre is at z = 2.5, so its bottom sits on the ground at 2 and its top is at 3.
  vnFEATURE_Place(set.groups[0].instances[0], 600, 0, 250);  // standing on the ground
  vnFEATURE_AddToTerrain(t, set);
  ASSERT_NO_FATAL_FAILURE(LoadTerrainFile(t, true));
  Classes()[0]->dwAttributes = kSolid;
  ASSERT_EQ(SPW_BuildSceneTree(scene.get()), 1);
  scene->pTerrain = SPW_InitTerrain(&header, &display, nullptr, nullptr, 0, 0, 0);
  ASSERT_NE(scene->pTerrain, nullptr);

  SPW_VECTOR s{1.3f, 6.7f, 10}, down{0, 0, -1}, up{0, 0, 1}, hit;
  float best = 1e6f;
  ASSERT_EQ(SPW_CollideTerrain(scene.get(), &s, &down, 100, &hit, &best), 1);
  EXPECT_NEAR(hit.z, 2.0f, 1e-4f);
  EXPECT_NEAR(best, 64.0f, 1e-3f);
  // The raised vertex at (3, 3): the plane through it.
  SPW_VECTOR peak{3, 3, 10};
  best = 1e6f;
  ASSERT_EQ(SPW_CollideTerrain(scene.get(), &peak, &down, 100, &hit, &best), 1);
  EXPECT_NEAR(hit.z, 4.0f, 1e-4f);
  SPW_VECTOR below{1.3f, 6.7f, -10};
  best = 1e6f;
  // From below, the ray meets the ground from behind, so it finds nothing.
  EXPECT_EQ(SPW_CollideTerrain(scene.get(), &below, &up, 100, &hit, &best), 0);
  // A ray down onto the crate meets its top before the ground under it.
  SPW_VECTOR over{6, 0.2f, 10};
  best = 1e6f;
  ASSERT_EQ(SPW_CollideTerrain(scene.get(), &over, &down, 100, &hit, &best), 1);
  // SPW_CollideTerrain tests only the ground, so it gives 64 here. The item query meets the
  // crate's top at z = 3, 7 units down, for a best of 49.
  EXPECT_NEAR(best, 64.0f, 1e-3f);
  float itemBest = 1e6f;
  ASSERT_NE(SPW_CollideQuery(scene.get(), &over, &down, 100, &hit, &itemBest), nullptr);
  EXPECT_NEAR(itemBest, 49.0f, 1e-3f);
}

// The terrain's boxes only turn rays away: every ray finds what a test of every triangle of
// every cell finds, rays skimming the ground, running along patch edges or parallel to an
// axis among them.
TEST_F(CollideTest, TheTerrainsBoxesLoseNoHitThatItsTrianglesGive) {
  vnTERRAIN t;
  t.patchesX = t.patchesY = 4;
  t.cellSize = 100;
  const uint32_t verts = vnTERRAIN_Vertices(4);
  for (uint32_t y = 0; y < verts; ++y)
    for (uint32_t x = 0; x < verts; ++x)
      t.heights.push_back(static_cast<int32_t>((x * 7 + y * 13) % 5) * 60);
  t.surfaces.assign(16, vnTERRAIN_Surface(0, 0));
  vnMODEL_MATERIAL ground;
  ground.name = "ground";
  ground.textures.push_back({1, "textures/ground.ppm"});
  t.materials.push_back(ground);
  ASSERT_NO_FATAL_FAILURE(LoadTerrainFile(t, false));
  scene->pTerrain = SPW_InitTerrain(&header, &display, nullptr, nullptr, 0, 0, 0);
  ASSERT_NE(scene->pTerrain, nullptr);
  const SPW_TERRAIN& terrain = *scene->pTerrain;
  const auto corner = [&](uint32_t x, uint32_t y) {
    return SPW_VECTOR{static_cast<float>(x) * terrain.fCellSize,
                      static_cast<float>(y) * terrain.fCellSize,
                      terrain.pVertices[x + y * terrain.dwVertsX].fHeight};
  };
  // The nearest front face over every cell's two triangles, split as the terrain splits them.
  const auto everyTriangle = [&](const SPW_VECTOR& s, const SPW_VECTOR& d, float* best) {
    bool found = false;
    const auto test = [&](const SPW_VECTOR& a, const SPW_VECTOR& b, const SPW_VECTOR& c) {
      float at;
      // best holds a squared distance, so the ray parameter is squared before the two are
      // compared.
      if (SPW_RayTriangle(s, d, a, b, c, &at) && at * at < *best) *best = at * at, found = true;
    };
    for (uint32_t y = 0; y + 1 < verts; ++y)
      for (uint32_t x = 0; x + 1 < verts; ++x) {
        const SPW_VECTOR v00 = corner(x, y), v10 = corner(x + 1, y), v01 = corner(x, y + 1),
                         v11 = corner(x + 1, y + 1);
        // Cells with an even x + y are split along v00 to v11, and odd cells along v10 to v01.
        if ((x + y) % 2 == 0) {
          test(v00, v10, v11);
          test(v00, v11, v01);
        } else {
          test(v00, v10, v01);
          test(v10, v11, v01);
        }
      }
    return found;
  };
  struct RAY {
    std::string name;
    SPW_VECTOR s, d;
  };
  std::vector<RAY> rays = {
      {"skimming in from outside", {-5, 7.3f, 3.05f}, {1, 0.01f, -0.002f}},
      {"along a patch edge, no x", {4, -2, 5}, {0, 1, -0.3f}},
      {"along a cell edge, no y", {-3, 8, 4}, {1, 0, -0.2f}},
      {"straight down on a corner", {8, 8, 10}, {0, 0, -1}},
      {"straight down on a patch edge", {4, 5.5f, 10}, {0, 0, -1}},
      {"long and low across", {-20, -20, 3.2f}, {1, 1, -0.05f}},
      {"up from above", {8, 8, 10}, {0.2f, 0.1f, 1}},
      {"from the far corner back", {20, 20, 2.9f}, {-1, -1, -0.01f}},
  };
  uint32_t seed = 12345;
  const auto next = [&seed](float lo, float hi) {
    // A fixed linear congruential seed makes the random rays the same on every run. Sixteen middle
    // bits, divided by 65535, give a value from 0 to 1.
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  // Random rays through random points just above or below the ground.
  for (int i = 0; i < 300; ++i) {
    const SPW_VECTOR s{next(-4, 20), next(-4, 20), next(0.5f, 8)};
    // Aims fall within 0 to 16 in x and y, while starts may lie outside that square, so some rays
    // come in across the border.
    const SPW_VECTOR aim{next(0, 16), next(0, 16), next(-0.5f, 3.5f)};
    rays.push_back({"random " + std::to_string(i), s, {aim.x - s.x, aim.y - s.y, aim.z - s.z}});
  }
  int hits = 0;
  for (const RAY& r : rays) {
    // Both bests start far beyond any hit, so neither search is cut short. Each ray is compared on
    // whether it hits and on its squared distance.
    float want = 1e12f, got = 1e12f;
    SPW_VECTOR hit;
    const bool expected = everyTriangle(r.s, r.d, &want);
    EXPECT_EQ(SPW_CollideTerrain(scene.get(), &r.s, &r.d, 100, &hit, &got) == 1, expected)
        << r.name;
    if (expected) {
      EXPECT_FLOAT_EQ(got, want) << r.name;
    }
    hits += expected;
  }
  // Requiring most of the 308 rays to hit keeps the comparison from passing on misses alone.
  EXPECT_GT(hits, 150) << "most rays meet the ground";
}

TEST_F(CollideTest, GroundColourComesFromTheTerrainTheItemsOrTheAmbientLight) {
  vnFEATURE_SET set = Crates({10});
  set.groups[0].instances[0].colours = vnMODELS_FeatureColours(set.groups[0].cls, 0xFF204060u);
  Build(set);
  uint32_t colour = 0;
  int32_t flag = -1;
  // This point is 0.1 above the crate's top, at 0.5, and within the 0.3 radius, so the colour
  // comes from the crate's triangles with a flag of 1.
  SPW_VECTOR onTop{10, 0, 0.6f};
  ASSERT_EQ(SPW_SampleGroundColour(scene.get(), &onTop, 0.3f, &colour, &flag), 1);
  EXPECT_EQ(colour, 0xFF204060u);
  EXPECT_EQ(flag, 1);
  SPW_VECTOR nowhere{-50, 0, 0};
  // With nothing near, the sample falls back to a fixed colour with a flag of 0.
  ASSERT_EQ(SPW_SampleGroundColour(scene.get(), &nowhere, 0.3f, &colour, &flag), 1);
  EXPECT_EQ(colour, 0xFF505050u);
  EXPECT_EQ(flag, 0);
}

}  // namespace
