// The network's effect nodes become scenery emitters: a lone node at its centre by its own
// name; along a chain of linked nodes each node reached emits on the segment from itself to the
// node it was reached from; names that are no effect number make nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "effects/setpieces/nodeeffects.h"
#include "engine/kernel/tasktypes.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/missiontasks.h"

namespace {

constexpr uint32_t kEffectNode = VNEFFECT_NODE_TAG << 16;

VNWRITE_BSTARNODE Node(int32_t id, uint32_t flags, float x, const std::string& name) {
  return {.id = id, .flags = flags, .x = x, .y = 5.0f, .z = 0.0f, .radius = 1.0f, .bValue = 0,
          .name = name, .features = {}};
}

class NodeEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VNWRITE_BSTARNET net = vnWRITE_BstarGrid(2, 1, 10.0f, 0.0f);
    net.nodes[0].name = "7";  // a region: not an effect node whatever its name
    // A pair, a chain of three, lone nodes with an effect, with no effect and with no number;
    // "010" is ten (no effect), not the octal eight (smoke).
    for (const auto& [id, x, name] :
         {std::tuple{100, 1.0f, "0"}, {101, 2.0f, "4"}, {110, 3.0f, "1"}, {111, 4.0f, "2"},
          {112, 5.0f, "3"}, {120, 6.0f, "6"}, {121, 7.0f, "12"}, {122, 8.0f, "x"},
          {130, 9.0f, "010"}, {131, 10.0f, "0x6"}, {132, 11.0f, "6x"}})
      net.nodes.push_back(Node(id, kEffectNode, x, name));
    net.links.push_back({.a = 100, .b = 101});
    net.links.push_back({.a = 110, .b = 111});
    net.links.push_back({.a = 111, .b = 112});
    w.WriteNetwork(net);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnPARTICLEJET_Register(), 1);
    manager = SGE_CreateTask(VNTT_PARTICLEJET, nullptr, nullptr, 0, 0);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    if (manager) SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
  }
  float X(const char* name) const { return BSTAR_FindNodeByName(w.network(), name)->vCentre.x; }

  vnworld::TestWorld w;
  SGE_TASK* manager = nullptr;
};

TEST_F(NodeEffectsTest, LinkedNodesEmitAlongTheirLinksAndLoneNodesAtTheirCentres) {
  EXPECT_EQ(vnEFFECT_PlaceNodeEffects(w.network()), 6);
  const struct {
    const char* from;  // the node whose name gives the effect; the first corner
    const char* to;    // the node it was reached from, the second corner; null: lone
    uint32_t flags;    // the effect's own flags
  } cases[] = {{"4", "0", 754}, {"0", "4", 242}, {"2", "1", 8418},
               {"1", "2", 8418}, {"3", "2", 8418}, {"6", nullptr, 150}};
  std::map<float, const VNJET*> byX;  // the first corner tells the emitters apart
  for (const VNJET* jet : SGE_ListRecords<VNJET>(&SGE_TaskData<VNJET_MANAGER>(manager)->emitters))
    byX[jet->req.vPos.x] = jet;
  ASSERT_EQ(byX.size(), std::size(cases));
  for (const auto& c : cases) {
    ASSERT_EQ(byX.count(X(c.from)), 1u) << c.from;
    const VNJET_REQUEST& r = byX[X(c.from)]->req;
    const uint32_t added = c.to ? VNJET_F_BOX | VNJET_F_SCENERY : VNJET_F_SCENERY;
    EXPECT_EQ(r.dwFlags, c.flags | added) << c.from;
    if (c.to) { EXPECT_FLOAT_EQ(r.vCorner.x, X(c.to)) << c.from; }
    EXPECT_FLOAT_EQ(r.vPos.y, 5.0f) << c.from;
  }
  // The marks are the walk's own: none is left behind, so a second walk makes them all again.
  for (const BSTAR_Node* node : BSTAR_NetworkNodes(&w.network()->lNodes))
    EXPECT_EQ(node->dwFlags & BSTAR_NODE_USERMARK, 0u) << node->szName;
  SGE_Send(manager, SGM_EFFECT_REMOVE_SCENERY, 0, 0);
  EXPECT_EQ(vnEFFECT_PlaceNodeEffects(w.network()), 6);
}

TEST_F(NodeEffectsTest, EachEffectNumberHasItsRowAndOthersNone) {
  const struct {
    int32_t number;
    int32_t effectClass;
    float rate, life, spread, speed;
    uint32_t flags;
  } rows[] = {{0, 9, 20.0f, 2.5f, 0.1f, 10.0f, 242},  {1, 15, 20.0f, 2.5f, 0.4f, 2.0f, 8418},
              {3, 15, 20.0f, 2.5f, 0.4f, 2.0f, 8418}, {4, 6, 25.0f, 1.5f, 0.1f, 9.0f, 754},
              {5, 6, 25.0f, 1.5f, 0.1f, 9.0f, 754},   {6, 9, 25.0f, 2.5f, 0.1f, 15.0f, 150},
              {7, 9, 25.0f, 2.5f, 0.4f, 12.0f, 150},  {9, 9, 25.0f, 2.5f, 0.1f, 10.0f, 242}};
  for (const auto& row : rows) {
    VNJET_REQUEST r{};
    ASSERT_TRUE(vnEFFECT_NodeEffectRequest(row.number, &r)) << row.number;
    EXPECT_EQ(r.dwFlags, row.flags) << row.number;
    EXPECT_EQ(r.pSet, vnEFFECT_GetClass(row.effectClass)) << row.number;
    EXPECT_FLOAT_EQ(r.fRate, row.rate) << row.number;
    EXPECT_FLOAT_EQ(r.fLife, row.life) << row.number;
    EXPECT_FLOAT_EQ(r.fSpread, row.spread) << row.number;
    EXPECT_FLOAT_EQ(r.fSpeed, row.speed) << row.number;
    EXPECT_FLOAT_EQ(r.vDir.z, 1.0f) << row.number;
  }
  VNJET_REQUEST steam{};
  ASSERT_TRUE(vnEFFECT_NodeEffectRequest(2, &steam));
  EXPECT_FLOAT_EQ(steam.vForce.z, 2.0f);
  EXPECT_FLOAT_EQ(steam.fForceDrag, 0.7f);
  EXPECT_FLOAT_EQ(steam.fHeightVar, 0.1f);
  EXPECT_FLOAT_EQ(steam.fSpinMin, -3.0f);
  for (int32_t none : {-1, 10, 12}) {
    VNJET_REQUEST r{};
    EXPECT_FALSE(vnEFFECT_NodeEffectRequest(none, &r)) << none;
  }
}

TEST_F(NodeEffectsTest, NamesAreReadAsDecimalAndNamesThatAreNoNumberAreTraced) {
  vntest::TraceCapture trace;
  vnEFFECT_PlaceNodeEffects(w.network());
  std::set<float> placed;
  for (const VNJET* jet : SGE_ListRecords<VNJET>(&SGE_TaskData<VNJET_MANAGER>(manager)->emitters))
    placed.insert(jet->req.vPos.x);
  const struct {
    const char* name;
    bool traced;
  } cases[] = {{"12", false}, {"010", false}, {"0x6", true}, {"6x", true}, {"x", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(placed.count(X(c.name)), 0u) << c.name;
    const std::string quoted = std::string("\"") + c.name + "\" holds no decimal";
    EXPECT_EQ(trace.contains(quoted), c.traced) << c.name;
  }
}

TEST_F(NodeEffectsTest, WithoutAParticleJetManagerNothingIsPlaced) {
  SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
  manager = nullptr;
  EXPECT_EQ(vnEFFECT_PlaceNodeEffects(w.network()), 0);
  for (const BSTAR_Node* node : BSTAR_NetworkNodes(&w.network()->lNodes))
    EXPECT_EQ(node->dwFlags & BSTAR_NODE_USERMARK, 0u) << node->szName;
}

}  // namespace
