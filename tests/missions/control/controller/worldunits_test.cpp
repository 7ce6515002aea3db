// Units the mission makes from its world: scenery units on their feature objects, bound to them
// for the area events of the nodes that name them, and bug holes on the tagged network nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "missions/control/controller/worldunits.h"
#include "tests/support/support.h"
#include "tests/world/featunit/featunit_fixture.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/unittype/unittype.h"

namespace {

using featunittest::Boxes;
constexpr int32_t SGM_TWIN80_MOUNT = 7199;
constexpr uint32_t kTag = VNMISSCONT_BUGHOLE_NODE_TAG << BSTAR_KIND_SHIFT;
constexpr uint32_t kHole = kTag | VNMISSCONT_NODE_BUGHOLE;
constexpr uint32_t kUber = kHole | VNMISSCONT_NODE_UBER_BUGHOLE;

class WorldUnits : public featunittest::PlacedObjectTest {
 protected:
  void StartWith(const VNWRITE_BSTARNET& net, const vnFEATURE_SET& scenery) {
    w.WriteNetwork(net);
    Start({vnworld::Row(VN_UNIT_TYPE_PE_TELEPORTER, 0), vnworld::Row(VN_UNIT_TYPE_WEAPON_TWIN80, 0),
           vnworld::Row(VN_UNIT_TYPE_PE_GEOTHERMAL_GENERATOR, 0),
           vnworld::Row(VN_UNIT_TYPE_PE_POPTARGET_RED, 0), vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, 0)},
          {VNTT_PE_TELEPORTER, VNTT_WEAPON_TWINGUN, VNTT_FEATURE_UNIT, VNTT_POPTARGET,
           VNTT_BUGHOLE});
    if (!scenery.groups.empty()) LoadScenery(scenery);
  }
  // The units made since the events were last cleared, in order.
  std::vector<VNUNIT*> Made() {
    std::vector<VNUNIT*> made;
    for (const vnworld::Event& e : w.EventsOf(SGM_TASK_CREATE))
      if (VNUNIT* u = vnUNITMAN_GetUnit(e.unitId)) made.push_back(u);
    return made;
  }
  static VNWRITE_BSTARNODE Node(int32_t id, uint32_t flags, float x, float y,
                                const char* name = "") {
    return {.id = id, .flags = flags, .x = x, .y = y, .radius = 1.0f, .name = name, .features = {}};
  }
};

TEST_F(WorldUnits, SceneryObjectsGetTheirUnitsForTheirSideAndTheNodeThatNamesOneFindsIt) {
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(2, 2, 10.0f, 0.0f);
  net.nodes[0].features = {"GeoThermalGe0"};  // a file's feature names are single words
  vnFEATURE_SET scenery;
  scenery.groups = {Boxes("TelePort Gate", {{20, 20, 0}}),
                    Boxes("Twin80 Base", {{40, 40, 0}, {60, 40, 0}}),
                    Boxes("GeoThermalGenerator", {{30, 70, 0}}),
                    Boxes("Target Red", {{80, 80, 0}}), Boxes("Rock", {{10, 80, 0}})};
  StartWith(net, scenery);
  w.ClearEvents();
  EXPECT_EQ(vnMISSCONT_CreateSceneryUnits(), 5);
  const struct {
    int32_t type;
    bool computer;
    float x, y;
  } want[] = {{VN_UNIT_TYPE_PE_TELEPORTER, true, 20, 20},
              {VN_UNIT_TYPE_WEAPON_TWIN80, false, 40, 40},
              {VN_UNIT_TYPE_WEAPON_TWIN80, false, 60, 40},
              {VN_UNIT_TYPE_PE_GEOTHERMAL_GENERATOR, false, 30, 70},
              {VN_UNIT_TYPE_PE_POPTARGET_RED, true, 80, 80}};
  const std::vector<VNUNIT*> made = Made();
  ASSERT_EQ(made.size(), std::size(want));
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i]->nType, want[i].type) << i;
    EXPECT_EQ(made[i]->dwPlayer, want[i].computer ? w.Computer() : w.Human()) << i;
    EXPECT_FLOAT_EQ(made[i]->vPos.x, want[i].x) << i;
    EXPECT_FLOAT_EQ(made[i]->vPos.y, want[i].y) << i;
  }
  std::vector<uint32_t> mounted;
  for (const vnworld::Event& e : w.EventsOf(SGM_TWIN80_MOUNT)) mounted.push_back(e.unitId);
  EXPECT_EQ(mounted, (std::vector<uint32_t>{made[1]->dwId, made[2]->dwId}));
  BSTAR_Node* named = BSTAR_FindNodeById(w.network(), 0);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(vnMISSCONT_FindBoundFeatureUnit(named), made[3]);
  EXPECT_EQ(vnMISSCONT_FindBoundFeatureUnit(BSTAR_FindNodeById(w.network(), 1)), nullptr);
  vnMISSCONT_ForgetSceneryUnits();
  EXPECT_EQ(vnMISSCONT_FindBoundFeatureUnit(named), nullptr);
}

// A network file names a node with one word, so no node read from one is an uber bug hole that
// asks for holes ("%d %d %d"): such a node makes none, the plain marked ones make one each.
TEST_F(WorldUnits, BugHolesStandOnTheMarkedNodesOfTheirTag) {
  VNWRITE_BSTARNET net;
  net.nodes = {Node(0, kHole, 5, 5),       Node(1, kTag, 6, 6),     Node(2, kHole, 30, 40),
               Node(3, kUber, 50, 50, "1"), Node(4, kTag, 40, 50),   Node(5, kTag, 60, 50),
               Node(6, VNMISSCONT_NODE_BUGHOLE, 70, 70)};
  net.links = {{3, 4}, {3, 5}};
  StartWith(net, {});
  vntest::TraceCapture trace;
  EXPECT_EQ(vnMISSCONT_CreateNodeUnits(), 2);
  EXPECT_TRUE(trace.contains("not three numbers"));
  std::set<std::pair<float, float>> at;
  for (const VNUNIT* u : Made()) {
    EXPECT_EQ(u->nType, VN_UNIT_TYPE_PE_BUGHOLE);
    EXPECT_EQ(u->dwPlayer, w.Computer());
    at.insert({u->vPos.x, u->vPos.y});
  }
  EXPECT_EQ(at, (std::set<std::pair<float, float>>{{5, 5}, {30, 40}}));
}

}  // namespace
