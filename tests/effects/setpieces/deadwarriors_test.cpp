// Dead warriors: corpses at the demo mission's "war" nodes, turned onto the ground below them
// and frozen in the last pose of a death.
#include "effects/setpieces/deadwarriors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "platform/files.h"
#include "tests/creatures/demobug_fixture.h"
#include "tools/models/bugbodies.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/pow_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"

namespace {

// Rotates v by q through SPW_QuatRotateVector and returns the result by value, so the tests can
// compare rotated axes inline.
SPW_VECTOR Rotate(const SPW_QUAT& q, SPW_VECTOR v) {
  SPW_VECTOR out;
  SPW_QuatRotateVector(&q, &v, &out);
  return out;
}

// Checks each component against one tolerance and tags every failure with the case name, so a
// failing case inside a loop can be identified.
void ExpectNear(SPW_VECTOR a, SPW_VECTOR b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(CorpseTurn, TheBodyTiltsOntoTheGroundOnlyWhenTheNormalRisesAbove001) {
  // Here s = sqrt(1 - 0.0004) ≈ 0.9998, so {0, s, 0.02} is a unit normal whose z sits just above
  // the 0.01 limit.
  const float s = std::sqrt(1.0f - 0.02f * 0.02f);
  const struct {
    const char* name;
    SPW_VECTOR normal;
    bool tilts;
  } cases[] = {{"flat ground", {0, 0, 1}, false},
               {"a slope", {0.6f, 0, 0.8f}, true},
               {"a steep slope just above 0.01", {0, s, 0.02f}, true},
               {"a wall", {1, 0, 0}, false},
               {"exactly 0.01", {std::sqrt(1.0f - 0.0001f), 0, 0.01f}, false},
               {"an underside", {0, 0, -1}, false},
               {"no hit", {0, 0, 0}, false}};
  for (const auto& c : cases) {
    for (float heading : {0.0f, 1.0f, -2.5f}) {
      SPW_QUAT q;
      vnEFFECT_CorpseTurn(&c.normal, heading, &q);
      // The body's up axis is the image of +z. A tilted body must carry it onto the normal; an
      // upright one keeps it on world z.
      const SPW_VECTOR up = Rotate(q, {0, 0, 1});
      ExpectNear(up, c.tilts ? c.normal : SPW_VECTOR{0, 0, 1}, 1e-4f, c.name);
      if (!c.tilts) {
        // Upright: the heading alone turns the body about the vertical.
        ExpectNear(Rotate(q, {1, 0, 0}), {std::cos(heading), std::sin(heading), 0}, 1e-4f, c.name);
      }
    }
  }
}

// Adds two helpers to DemoBugTest for finding the corpses and the war nodes of the running demo
// world.
class DeadWarriorsTest : public DemoBugTest {
 protected:
  // Returns an empty list when the "cwarm" type is not loaded. Otherwise it walks the scene's
  // dynamic objects and keeps those of that type's slot.
  std::vector<SPW_DOBJECT*> Corpses() {
    std::vector<SPW_DOBJECT*> out;
    int32_t slot = SPW_NO_OBJECT_TYPE;
    if (!SPW_FindObjectType("cwarm", &slot)) return out;
    for (SGE_DLLNODE* n = SGE_ListFirst(&w.scene()->dobjects); n; n = SGE_ListNext(&w.scene()->dobjects, n)) {
      auto* o = reinterpret_cast<SPW_DOBJECT*>(n);
      if (o->nType == slot) out.push_back(o);
    }
    return out;
  }
  // Collects every node carrying the dead warrior tag, following BSTAR_FindNodeByTag with
  // BSTAR_NextNodeByTag.
  std::vector<BSTAR_Node*> WarNodes() {
    std::vector<BSTAR_Node*> out;
    for (BSTAR_Node* n = BSTAR_FindNodeByTag(w.network(), VNDEADWARRIOR_NODE_TAG); n;
         n = BSTAR_NextNodeByTag(w.network(), n))
      out.push_back(n);
    return out;
  }
};

TEST_F(DeadWarriorsTest, ACorpseLiesAtEachWarNodeTurnedOntoTheGroundInTheLastPoseOfADeath) {
  StartDemo();
  const std::vector<BSTAR_Node*> nodes = WarNodes();
  ASSERT_EQ(nodes.size(), 2u) << "the demo mission's network has two war nodes";
  EXPECT_EQ(vnEFFECT_PlaceDeadWarriors(), 2);
  const std::vector<SPW_DOBJECT*> corpses = Corpses();
  ASSERT_EQ(corpses.size(), 2u);
  int32_t tilted = 0;
  for (SPW_DOBJECT* corpse : corpses) {
    const BSTAR_Node* node = nullptr;
    // A corpse is matched to the war node whose centre lies within 1e-3 of its position.
    for (const BSTAR_Node* n : nodes)
      if (SPW_VecDist(&n->vCentre, &corpse->t.vPos) < 1e-3f) node = n;
    ASSERT_NE(node, nullptr) << "a corpse lies at a war node";
    // The terrain query at the node's centre must succeed. Its normal is what the body's up axis
    // is measured against, within 2e-3.
    SPW_VECTOR ground = node->vCentre, normal{};
    ASSERT_EQ(SPW_GetTerrainHeightNormal(w.scene(), &ground, &normal), 1);
    const SPW_VECTOR up = Rotate(corpse->t.qRot, {0, 0, 1});
    ExpectNear(up, normal, 2e-3f, "the body's up axis meets the ground's normal");
    // A normal with z below 0.9999 means the ground there is not level, so that corpse counts as
    // tilted.
    tilted += normal.z < 0.9999f;
    EXPECT_TRUE(corpse->fFlags & SPW_DOBJ_NOT_ANIMATED);
    // Every node shows one of the deaths, stopped at its end.
    const int32_t anim = corpse->pNodes[0].nPrimary;
    bool death = false;
    for (const char* name : {"death1", "death2", "death3"})
      death = death || SPW_LookupAnimationByName(corpse, name) == anim;
    ASSERT_TRUE(death) << anim;
    // Every node of the first level of detail must play the same death animation.
    for (uint32_t i = 0; i < SPW_GetObjectType(corpse->nType)->pLods[0].dwNumNodes; ++i)
      EXPECT_EQ(corpse->pNodes[i].nPrimary, anim) << i;
    const SPW_ANIMSLOT& slot = corpse->pSlots[anim];
    EXPECT_TRUE(slot.fFlags & SPW_ANIM_PLAYING);
    EXPECT_EQ(slot.fSpeed, 0.0f);
    // The slot is still marked playing, but with speed 0 and its time at the animation's length it
    // holds the final frame.
    EXPECT_FLOAT_EQ(slot.fTime, static_cast<float>(slot.ppAnims[0]->dwLength));
  }
  EXPECT_EQ(tilted, 2) << "both lie on the hillside";
  // A frame of the world leaves the pose alone.
  const int32_t anim = corpses[0]->pNodes[0].nPrimary;
  // With speed 0 and the not-animated flag, three world frames must leave the slot's time
  // unchanged.
  const float before = corpses[0]->pSlots[anim].fTime;
  w.RunFrames(3);
  EXPECT_EQ(corpses[0]->pSlots[anim].fTime, before);
}

// A flat world of its own network: only nodes of the tag whose name is "war" in any case.
TEST(DeadWarriors, OnlyNodesOfTheTagNamedWarInAnyCaseGetACorpse) {
  vnworld::TestWorld w;
  ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
  for (const auto& [file, model] : vnMODELS_FightingBugs())
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/" + file, model)) << file;
  // The node list holds tag 12 named "WaR", "war", "wars" and "", plus tag 8 named "war". Only the
  // first two get corpses.
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(2, 2, 40.0f, 0.0f);
  const struct {
    uint32_t tag;
    const char* name;
    float x;
    bool corpse;
  } nodes[] = {{12, "WaR", 10, true}, {12, "war", 30, true}, {12, "wars", 50, false},
               {12, "", 70, false},    {8, "war", 90, false}};
  // Each id is 900 plus x, so all five are distinct. The tag is shifted into the upper 16 bits of
  // the flags.
  for (const auto& n : nodes)
    net.nodes.push_back({.id = 900 + static_cast<int32_t>(n.x), .flags = n.tag << 16, .x = n.x,
                         .y = 20, .z = 0, .radius = 2, .bValue = 0, .name = n.name, .features = {}});
  w.WriteNetwork(net);
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  ASSERT_TRUE(w.Start());
  EXPECT_EQ(vnEFFECT_PlaceDeadWarriors(), 2);
  int32_t slot = SPW_NO_OBJECT_TYPE;
  ASSERT_TRUE(SPW_FindObjectType("cwarm", &slot));
  std::vector<float> at;
  // Records the x of each "cwarm" object. Sorting makes the comparison with {10, 30} independent
  // of list order.
  for (SGE_DLLNODE* n = SGE_ListFirst(&w.scene()->dobjects); n; n = SGE_ListNext(&w.scene()->dobjects, n))
    if (auto* o = reinterpret_cast<SPW_DOBJECT*>(n); o->nType == slot) at.push_back(o->t.vPos.x);
  std::sort(at.begin(), at.end());
  EXPECT_EQ(at, (std::vector<float>{10, 30}));
  // The world stops before the object types are freed and released.
  w.Stop();
  SPW_FreeAllObjectTypes();
  SPW_ReleaseObjectTypes();
}

}  // namespace
