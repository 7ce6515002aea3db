// Network queries: regions at points, near searches, gates to aim for, crossed gates,
// obstacles on a ray, names and kinds, and run-time nodes.
#include <string>

#include "bstar_fixture.h"

namespace VN_UNITY_ID {

namespace {

// Tests the network's queries: which region holds a point, near searches from a start region, gate
// crossing points, gates crossed by a segment, rays against obstacle spheres, lookup by name and
// kind, and run-time nodes added and linked after loading. The gate mask is shared state that
// controls which junction bits close a gate. QueriesTest sets the mask to wall plus disabled
// before each test and puts back the previous mask afterwards, so changing it in one test does not
// affect later ones. Shifted builds a second grid with moved ids at another height, so two layers
// can be stacked in one network.
constexpr float kCell = 10.0f;

// The grid with every id moved up by `offset` (B values too) at height z.
VNWRITE_BSTARNET Shifted(int32_t cols, int32_t rows, int32_t offset, float z) {
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(cols, rows, kCell, z);
  for (VNWRITE_BSTARNODE& n : net.nodes) {
    n.id += offset;
    // Both ids packed in a B value move as well: with offset 100, halves 6 and 7 become 106 and
    // 107.
    if (n.bValue)
      n.bValue = ((n.bValue >> 16) + offset) << 16 | ((n.bValue & 0xFFFF) + offset);
  }
  for (VNWRITE_BSTARLINK& l : net.links) {
    l.a += offset;
    l.b += offset;
  }
  return net;
}

class QueriesTest : public BstarFixture {
 protected:
  void SetUp() override {
    BstarFixture::SetUp();
    // BSTAR_SetGateMask returns the mask it replaces, and TearDown uses that value to restore it.
    previousMask = BSTAR_SetGateMask(BSTAR_JUNC_WALL | BSTAR_JUNC_DISABLED);
  }
  void TearDown() override {
    BSTAR_SetGateMask(previousMask);
    BstarFixture::TearDown();
  }
  BSTAR_Node* Node(BSTAR_Network* n, uint32_t id) { return BSTAR_FindNodeById(n, id); }
  uint32_t previousMask = 0;
};

struct PointCase {
  SPW_VECTOR point;
  int32_t region;  // -1: none
};

TEST_F(QueriesTest, PointsFindTheRegionThatHoldsThem) {
  BSTAR_Network* n = Build(vnWRITE_BstarGrid(3, 2, kCell, 0.0f));
  ASSERT_NE(n, nullptr);
  // (19.9, 0.1) lies just inside region 1's corner, and its z of 3 still finds the region. (15,
  // 25) is above the two rows, which end at y = 20.
  const PointCase cases[] = {
      {{5, 5, 0}, 0},   {{25, 15, 0}, 5}, {{19.9f, 0.1f, 3}, 1},
      {{-1, 5, 0}, -1}, {{31, 5, 0}, -1}, {{15, 25, 0}, -1},
  };
  for (const PointCase& c : cases) {
    BSTAR_Node* got = BSTAR_FindNodeAtPoint(n, &c.point);
    EXPECT_EQ(got ? static_cast<int32_t>(got->dwId) : -1, c.region)
        << c.point.x << "," << c.point.y;
  }
  const SPW_VECTOR inside{5, 5, 0}, outside{15, 5, 0};
  EXPECT_EQ(BSTAR_NodeContainsPoint(n, Node(n, 0), &inside), 1);
  EXPECT_EQ(BSTAR_NodeContainsPoint(n, Node(n, 0), &outside), 0);
  EXPECT_EQ(BSTAR_NodeContainsPoint(n, Node(n, 6), &inside), 0);  // a vertex has no outline
}

TEST_F(QueriesTest, EveryRegionOfALargeGridIsFoundAtItsCentre) {
  constexpr int32_t kSide = 40;
  vntest::TraceCapture trace;
  BSTAR_Network* n = Build(vnWRITE_BstarGrid(kSide, kSide, kCell, 0.0f));
  ASSERT_NE(n, nullptr);
  for (uint32_t id = 0; id < kSide * kSide; ++id) {
    const BSTAR_Node* r = Node(n, id);
    BSTAR_Node* got = BSTAR_FindNodeAtPoint(n, &r->vCentre);
    ASSERT_EQ(got, r) << id;
  }
  // All 1600 regions must be found without the trace mentioning "deeper".
  EXPECT_FALSE(trace.contains("deeper"));
}

TEST_F(QueriesTest, OfStackedRegionsTheOneAtThePointsHeightWins) {
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(2, 2, kCell, 0.0f);
  const VNWRITE_BSTARNET upper = Shifted(2, 2, 100, 20.0f);
  net.nodes.insert(net.nodes.end(), upper.nodes.begin(), upper.nodes.end());
  net.links.insert(net.links.end(), upper.links.begin(), upper.links.end());
  BSTAR_Network* n = Build(net);
  ASSERT_NE(n, nullptr);
  // (5,15) is column 0, row 1: region 2 in the lower layer and 102 in the layer at z 20; the
  // point's height picks between them.
  const SPW_VECTOR low{5, 15, 2}, high{5, 15, 18};
  EXPECT_EQ(BSTAR_FindNodeAtPoint(n, &low)->dwId, 2u);
  EXPECT_EQ(BSTAR_FindNodeAtPoint(n, &high)->dwId, 102u);
  BSTAR_Node* candidates[8];
  // Both stacked regions are candidates, and for the high point the upper one is listed first.
  ASSERT_EQ(BSTAR_FindCandidateRegions(n, &high, 0.0f, candidates, 8), 2);
  EXPECT_EQ(candidates[0]->dwId, 102u);
  EXPECT_EQ(candidates[1]->dwId, 2u);
}

TEST_F(QueriesTest, TheNearSearchWalksNeighboursThenFallsBackOnlyWhenItRanOutOfRoom) {
  BSTAR_Network* small = Build(vnWRITE_BstarGrid(3, 2, kCell, 0.0f), "small");
  const SPW_VECTOR inFive{25, 15, 0}, away{500, 500, 0};
  // From region 0 the search reaches region 5, but a point outside the grid finds nothing. With no
  // start region it still finds 5.
  EXPECT_EQ(BSTAR_FindNodeNear(small, Node(small, 0), &inFive), Node(small, 5));
  EXPECT_EQ(BSTAR_FindNodeNear(small, Node(small, 0), &away), nullptr);
  EXPECT_EQ(BSTAR_FindNodeNear(small, nullptr, &inFive), Node(small, 5));
  // Marks are cleared.
  for (uint32_t id = 0; id < 6; ++id) EXPECT_EQ(Node(small, id)->dwFlags & BSTAR_NODE_SEARCHMARK, 0u);

  // On a 10 x 10 grid 30 regions do not reach the far corner: the point query does.
  BSTAR_Network* big = Build(vnWRITE_BstarGrid(10, 10, kCell, 0.0f), "big");
  const SPW_VECTOR corner{95, 95, 0};
  EXPECT_EQ(BSTAR_FindNodeNear(big, Node(big, 0), &corner), Node(big, 99));
}

TEST_F(QueriesTest, GateCrossingPointsStayARadiusInsideTheGate) {
  BSTAR_Network* n = Build(vnWRITE_BstarGrid(3, 2, kCell, 0.0f));
  BSTAR_Node *a = Node(n, 0), *b = Node(n, 1);
  struct Case {
    SPW_VECTOR position;
    float radius;
    int32_t found;
    SPW_VECTOR point;
    float distSq;
  } cases[] = {
      {{5, 5, 3}, 1.0f, 1, {10, 5, 0}, 25.0f},
      {{2, -5, 0}, 1.0f, 1, {10, 1, 0}, 100.0f},
      {{2, 30, 0}, 2.0f, 1, {10, 8, 0}, 548.0f},
      {{5, 5, 0}, 5.0f, 1, {10, 5, 0}, 25.0f},
      {{5, 5, 0}, 5.5f, 0, {}, 0.0f},  // narrower than the unit
  };
  for (const Case& c : cases) {
    SPW_VECTOR p{-1, -1, -1};
    float d = -1;
    ASSERT_EQ(BSTAR_GateCrossingPoint(n, a, b, &c.position, c.radius, &p, &d), c.found)
        << c.position.x << "," << c.position.y << " r " << c.radius;
    if (!c.found) continue;
    EXPECT_FLOAT_EQ(p.x, c.point.x);
    EXPECT_FLOAT_EQ(p.y, c.point.y);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_FLOAT_EQ(d, c.distSq);
  }
  // Region 0 and region 4 share no gate.
  const SPW_VECTOR mid{5, 5, 0};
  SPW_VECTOR p;
  EXPECT_EQ(BSTAR_GateCrossingPoint(n, a, Node(n, 4), &mid, 1.0f, &p, nullptr), 0);
  // A disabled gate is closed under the default mask and open under mask 0.
  BSTAR_SetLinkEnabled(n, BSTAR_FindLink(a, b), 0);
  EXPECT_EQ(BSTAR_GateCrossingPoint(n, a, b, &mid, 1.0f, &p, nullptr), 0);
  // From here on the mask is 0 until TearDown restores it.
  EXPECT_EQ(BSTAR_SetGateMask(0), BSTAR_JUNC_WALL | BSTAR_JUNC_DISABLED);
  EXPECT_EQ(BSTAR_GateCrossingPoint(n, a, b, &mid, 1.0f, &p, nullptr), 1);
  // The last gate aims where the line to the target crosses it.
  const SPW_VECTOR target{15, 8, 0};
  float d = 0;
  ASSERT_EQ(BSTAR_GateCrossingPointTo(n, a, b, &mid, &target, 1.0f, &p, &d), 1);
  // The line from (5,5) to (15,8) reaches x = 10 halfway, at y = 6.5, so d = 5² + 1.5² = 25 +
  // 2.25.
  EXPECT_FLOAT_EQ(p.y, 6.5f);
  EXPECT_FLOAT_EQ(d, 25.0f + 2.25f);
}

TEST_F(QueriesTest, ASegmentMeetsTheGateNearestItsStart) {
  BSTAR_Network* n = Build(vnWRITE_BstarGrid(3, 2, kCell, 0.0f));
  const SPW_VECTOR a{5, 5, 0}, b{25, 5, 4};
  SPW_VECTOR p;
  BSTAR_Link* first = BSTAR_FindCrossedGate(n, &a, &b, &p);
  EXPECT_EQ(first, BSTAR_FindLink(Node(n, 0), Node(n, 1)));
  EXPECT_FLOAT_EQ(p.x, 10.0f);
  // The segment reaches x = 10 a quarter of the way along, so its height there is 4 / 4 = 1.
  EXPECT_FLOAT_EQ(p.z, 1.0f);
  // A link with the scratch flag is passed over, so the next gate along the segment, at x = 20, is
  // found.
  first->dwFlags |= BSTAR_LINK_GATESCRATCH;
  EXPECT_EQ(BSTAR_FindCrossedGate(n, &a, &b, &p), BSTAR_FindLink(Node(n, 1), Node(n, 2)));
  EXPECT_FLOAT_EQ(p.x, 20.0f);
  const SPW_VECTOR c{2, 2, 0}, d{8, 8, 0};
  // Both ends lie inside region 0, so the segment crosses no gate.
  EXPECT_EQ(BSTAR_FindCrossedGate(n, &c, &d, &p), nullptr);
}

TEST_F(QueriesTest, RaysStopAtTheNearestObstacleSphere) {
  VNWRITE_BSTARNET net;
  auto obstacle = [&](int32_t id, float x, float r) {
    VNWRITE_BSTARNODE o;
    o.id = id;
    o.flags = BSTAR_KIND_OBSTACLE << BSTAR_KIND_SHIFT;
    o.x = x;
    o.radius = r;
    net.nodes.push_back(o);
  };
  obstacle(1, 50, 5);
  obstacle(2, 20, 2);
  obstacle(3, 70, 1);
  obstacle(4, 70, 1);  // the same sphere again
  BSTAR_Network* n = Build(net);
  const SPW_VECTOR start{0, 0, 0}, dir{1, 0, 0};
  float length = 100;
  BSTAR_Node* hit = nullptr;
  SPW_VECTOR p;
  ASSERT_EQ(BSTAR_RayObstacle(n, &start, &dir, &length, &hit, &p), 1);
  EXPECT_EQ(hit->dwId, 2u);
  // The ray along +x enters the sphere at 20 with radius 2 at x = 18 and shortens the length to
  // that distance.
  EXPECT_FLOAT_EQ(length, 18.0f);
  EXPECT_FLOAT_EQ(p.x, 18.0f);
  length = 15;
  // With a length of 15 no sphere is reached, and the length is left as it was.
  EXPECT_EQ(BSTAR_RayObstacle(n, &start, &dir, &length, &hit, &p), 0);
  EXPECT_EQ(length, 15.0f);
  // Of two spheres at the same distance the later one wins.
  const SPW_VECTOR past{60, 0, 0};
  length = 100;
  ASSERT_EQ(BSTAR_RayObstacle(n, &past, &dir, &length, &hit, &p), 1);
  EXPECT_EQ(hit->dwId, 4u);
  BSTAR_Node* near[4];
  EXPECT_EQ(BSTAR_FindCandidateObstacles(n, &start, 1.0f, near, 4), 0);
  // From x = 60 with radius 12, the spheres at 50 and the two at 70 are returned, but not the one
  // at 20.
  ASSERT_EQ(BSTAR_FindCandidateObstacles(n, &past, 12.0f, near, 4), 3);
}

TEST_F(QueriesTest, NodesAreFoundByNameWithoutRegardToCaseAndByKind) {
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(3, 1, kCell, 0.0f);
  net.nodes[0].name = "FC";
  net.nodes[1].name = "fc";
  net.nodes[2].name = "FE2";
  BSTAR_Network* n = Build(net);
  // Name lookup ignores case and returns the node with id 0 for "fC". "F" matches no whole name.
  EXPECT_EQ(BSTAR_FindNodeByName(n, "fC"), Node(n, 0));
  EXPECT_EQ(BSTAR_FindNodeByName(n, "F"), nullptr);
  int32_t named = 0;
  BSTAR_ForEachNamedNode(n, "FC", [](BSTAR_Network*, BSTAR_Node*, void* u) {
    ++*static_cast<int32_t*>(u);
    return 1;
  }, &named);
  EXPECT_EQ(named, 2);
  int32_t prefixed = 0;
  BSTAR_ForEachNodeNamePrefix(n, "fx", [](BSTAR_Network*, BSTAR_Node*, void* u) {
    ++*static_cast<int32_t*>(u);
    return 0;  // stops at the first
  }, &prefixed, 1);
  EXPECT_EQ(prefixed, 1);
  BSTAR_Node* vertex = BSTAR_FindNodeByTag(n, BSTAR_KIND_VERTEX);
  ASSERT_NE(vertex, nullptr);
  // In a 3 x 1 grid regions take ids 0-2, so the first vertex is 3.
  EXPECT_EQ(vertex->dwId, 3u);
  EXPECT_EQ(BSTAR_NextNodeByTag(n, vertex)->dwId, 4u);
  // Region 2 is the last node of its kind, so there is no next one.
  EXPECT_EQ(BSTAR_NextNodeByTag(n, Node(n, 2)), nullptr);
  EXPECT_EQ(BSTAR_FindNodeByTag(n, 9), nullptr);
  BSTAR_SetNodeMark(vertex, 1);
  EXPECT_NE(vertex->dwFlags & BSTAR_NODE_USERMARK, 0u);
  BSTAR_SetNodeMark(vertex, 0);
  EXPECT_EQ(vertex->dwFlags & BSTAR_NODE_USERMARK, 0u);
  // Regions have junctions from their outlines, but vertices do not.
  EXPECT_TRUE(BSTAR_NodeHasJunctions(Node(n, 0)));
  EXPECT_FALSE(BSTAR_NodeHasJunctions(vertex));
}

TEST_F(QueriesTest, RunTimeNodesChainToTheirNearestPendingNeighbour) {
  BSTAR_Network* n = Build(vnWRITE_BstarGrid(2, 1, kCell, 0.0f));
  const uint32_t next = n->dwNextId;
  const SPW_VECTOR p0{0, 0, 0}, p1{10, 0, 0}, p2{3, 0, 0};
  BSTAR_Node* a = BSTAR_AddDynamicNode(n, &p0, 1.5f, "DynamicBug");
  BSTAR_Node* b = BSTAR_AddDynamicNode(n, &p1, 1.5f, "b");
  BSTAR_Node* c = BSTAR_AddDynamicNode(n, &p2, 1.5f, "c");
  ASSERT_TRUE(a && b && c);
  // Run-time nodes take ids from dwNextId in turn.
  EXPECT_EQ(a->dwId, next);
  EXPECT_EQ(c->dwId, next + 2);
  EXPECT_EQ(a->dwFlags, BSTAR_NODE_RUNTIME);
  EXPECT_STREQ(a->szName, "Dynamic");
  // Each pending node links to its nearest pending neighbour: a at 0 and c at 3 (weight 3), c and
  // b at 10, which gives two links and none from a to b. The second call finds nothing pending.
  EXPECT_EQ(BSTAR_ConnectDynamicNodes(n), 2);
  ASSERT_NE(BSTAR_FindLink(a, c), nullptr);
  EXPECT_EQ(BSTAR_FindLink(a, c)->fWeightX, 3.0f);
  ASSERT_NE(BSTAR_FindLink(c, b), nullptr);
  EXPECT_EQ(BSTAR_FindLink(a, b), nullptr);
  EXPECT_EQ(BSTAR_ConnectDynamicNodes(n), 0);
  n->bDirty = 0;
  // Removing c marks the network dirty and does not reconnect a to b, so a ends with no links.
  EXPECT_EQ(BSTAR_RemoveDynamicNode(n, c), 1);
  EXPECT_EQ(n->bDirty, 1);
  EXPECT_EQ(BSTAR_FindLink(a, b), nullptr);
  EXPECT_EQ(SGE_ListCount(&a->lLinks), 0);
}

// The editor's reload clears the network under the objects that hold run-time nodes; the nodes
// read back from the file take the block's addresses again, so a release by address would free
// one of them. A held node goes only with the network of its own age.
TEST_F(QueriesTest, AHeldRunTimeNodeGoesOnlyWithTheNetworkItWasMadeIn) {
  BSTAR_Network* n = Build(vnWRITE_BstarGrid(2, 1, kCell, 0.0f));
  const int32_t fileNodes = Count(n);
  const SPW_VECTOR at{3, 0, 0};
  BSTAR_HELDNODE kept = BSTAR_HoldDynamicNode(n, BSTAR_AddDynamicNode(n, &at, 1.5f, "BUG"));
  BSTAR_HELDNODE cleared = BSTAR_HoldDynamicNode(n, BSTAR_AddDynamicNode(n, &at, 1.5f, "BUG"));
  ASSERT_TRUE(kept.pNode && cleared.pNode);
  BSTAR_ConnectDynamicNodes(n);
  // Releasing a held node removes it and empties the handle, while the other held node stays.
  EXPECT_EQ(BSTAR_ReleaseHeldNode(n, &kept), 1);
  EXPECT_EQ(kept.pNode, nullptr);
  EXPECT_EQ(Count(n), fileNodes + 1);
  EXPECT_EQ(BSTAR_ReleaseHeldNode(n, &kept), 0) << "an empty handle removes nothing";

  ASSERT_EQ(BSTAR_NetworkClear(n), 1);
  ASSERT_EQ(BSTAR_NetworkLoadFile(nullptr, n, Path().c_str()), 1);
  const int32_t links = LinkCount(n);
  // The handle belongs to the network from before the clear, so releasing it only empties the
  // handle and leaves the reloaded nodes and links alone.
  EXPECT_EQ(BSTAR_ReleaseHeldNode(n, &cleared), 0);
  EXPECT_EQ(cleared.pNode, nullptr);
  EXPECT_EQ(Count(n), fileNodes);
  EXPECT_EQ(LinkCount(n), links);
  for (uint32_t id = 0; id < static_cast<uint32_t>(fileNodes); ++id)
    EXPECT_NE(BSTAR_FindNodeById(n, id), nullptr) << id;
}

}  // namespace

}  // namespace VN_UNITY_ID
