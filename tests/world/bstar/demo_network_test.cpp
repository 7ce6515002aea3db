// The demo tree's path network as mkcontent writes it: loaded for its mission, every region
// outlined, the landing area named and reachable from the corners; the drill course's stations
// named, its walls closed; the oil field's retrieval zone reached from its wells with the
// workers' fence still closed.
#include <cstdlib>
#include <string>

#include "bstar_fixture.h"

namespace {

using DemoNetworkTest = BstarFixture;

TEST_F(DemoNetworkTest, TheDemoMissionsNetworkLoadsOutlinedAndLeadsToTheLandingArea) {
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir.path()));
  vntest::TraceCapture trace;
  BSTAR_Network* n = Construct("C1M1A");
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(trace.contains("line")) << "the file loads cleanly";
  EXPECT_EQ(n->nErrors, 0);
  BSTAR_Node* pad = BSTAR_FindNodeByName(n, "pad");
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(BSTAR_FindNodeAtPoint(n, &pad->vCentre), pad);
  int32_t regions = 0;
  for (BSTAR_Node* r = BSTAR_FindNodeByTag(n, BSTAR_KIND_REGION); r; r = BSTAR_NextNodeByTag(n, r)) {
    ++regions;
    EXPECT_EQ(r->nOutlineCount, 4) << r->dwId;
  }
  // The grid's 144 and the drill course's 52.
  EXPECT_EQ(regions, 144 + 52);
  // The editor finds every kind of region and a one-way gate.
  for (uint32_t kind : {BSTAR_KIND_REGION, BSTAR_KIND_VERTEX, BSTAR_KIND_OBSTACLE, 30u})
    EXPECT_NE(BSTAR_FindNodeByTag(n, kind), nullptr) << kind;
  BSTAR_Node* oneway = BSTAR_FindNodeByName(n, "oneway");
  ASSERT_NE(oneway, nullptr);
  const BSTAR_Link* gate = nullptr;
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&oneway->lLinks)) gate = cell->pLink;
  ASSERT_NE(gate, nullptr);
  const BSTAR_Node* other = BSTAR_LinkOther(gate, oneway);
  EXPECT_EQ(BSTAR_LinkWeightFrom(gate, oneway), 8.0f);
  EXPECT_EQ(BSTAR_LinkWeightFrom(gate, other), BSTAR_DEFAULT_WEIGHT);
  for (const char* station : {"SS1", "SS2", "SS4", "SS5", "SS7", "SS8", "Look", "NoLook", "RZone"})
    EXPECT_NE(BSTAR_FindNodeByName(n, station), nullptr) << station;
  for (const char* wall : {"Wall4", "Wall5", "Wall7"}) {
    const BSTAR_Node* w = BSTAR_FindNodeByName(n, wall);
    ASSERT_NE(w, nullptr) << wall;
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(const_cast<SGE_DLLNODE*>(&w->lLinks)))
      EXPECT_TRUE(cell->pLink->dwFlags & BSTAR_LINK_DISABLED) << wall << " is open";
  }
  for (uint32_t corner : {0u, 11u, 132u, 143u}) {
    SGE_DLLNODE path;
    SGE_ListInit(&path);
    ASSERT_EQ(BSTAR_FindPath(n->pSearch, BSTAR_FindNodeById(n, corner), pad, &path, 1, nullptr,
                             nullptr, 1.0f), 1) << corner;
    EXPECT_EQ(BSTAR_PathLast(&path)->pRegion, pad);
    BSTAR_FreePath(n->pSearch, &path);
  }
}

// The oil field's zone is set up once the fires are out, which a team may do before it goes
// near the workers' fence: the walk from the last repair spot to the zone must not need the gate.
TEST_F(DemoNetworkTest, TheOilFieldsRetrievalZoneIsReachedFromTheWellsWithTheFenceClosed) {
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir.path()));
  BSTAR_Network* n = Construct("C2M2");
  ASSERT_NE(n, nullptr);
  constexpr float kSoldier = 1.0f;  // a trooper's path ability: the closed gate's links are 2
  const auto reaches = [&](const char* from, const char* to) {
    BSTAR_Node* a = BSTAR_FindNodeByName(n, from);
    BSTAR_Node* b = BSTAR_FindNodeByName(n, to);
    EXPECT_NE(a, nullptr) << from;
    EXPECT_NE(b, nullptr) << to;
    if (!a || !b) return false;
    SGE_DLLNODE path;
    SGE_ListInit(&path);
    const bool found =
        BSTAR_FindPath(n->pSearch, a, b, &path, 1, nullptr, nullptr, kSoldier) == 1 &&
        BSTAR_PathLast(&path)->pRegion == b;
    BSTAR_FreePath(n->pSearch, &path);
    return found;
  };
  EXPECT_FALSE(reaches("REP1", "OILW1")) << "the workers' yard is open before the gate is";
  for (const char* well : {"REP1", "REP5"}) EXPECT_TRUE(reaches(well, "RZone")) << well;
}

}  // namespace
