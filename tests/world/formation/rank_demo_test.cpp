// Rank placement in the demo mission with the program's soldiers, movers and planner: every
// soldier sent to his place in the ranks comes to rest there, also where the place lies off
// the network or on other ground than the clicked point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/terrain/terrain.h"
#include "terran/orders.h"
#include "terran/terunit.h"
#include "tests/terran/demo_fixture.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/formation/rank.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitmsg.h"

namespace rankrest {
namespace {

using soldiertest::kDemoFrame;

// The demo grid's east edge.
constexpr float kEastEdge = 176.0f;

struct RestCase {
  const char* name;
  SPW_VECTOR firstOfTeam;  // two rows of five, 6 m apart in a row, 5 m between the rows
  SPW_VECTOR click;
  bool beyondEdge;  // the ranks' east column lies beyond the network's east edge
};

class RankRest : public soldiertest::DemoMissionTest,
                 public ::testing::WithParamInterface<RestCase> {};

TEST_P(RankRest, EverySoldierSentToHisPlaceComesToRestOnTheNetwork) {
  const RestCase& c = GetParam();
  std::vector<VNUNIT*> team;
  for (int32_t i = 0; i < 10; ++i) {
    const SPW_VECTOR at{c.firstOfTeam.x + 6.0f * static_cast<float>(i % 5),
                        c.firstOfTeam.y + 5.0f * static_cast<float>(i / 5), 0.0f};
    VNUNIT* unit = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at);
    ASSERT_NE(unit, nullptr);
    team.push_back(unit);
  }
  w.RunFrames(2);
  ASSERT_EQ(vnRANK_ResetTo(w.manager(), team.data(), static_cast<int32_t>(team.size())), 1);
  SPW_VECTOR click = c.click;
  ASSERT_EQ(SPW_GetTerrainHeight(w.scene(), &click), 1);
  ASSERT_EQ(vnRANK_MoveTo(w.manager(), SGM_UNIT_GOTO_POINT, &click, nullptr, nullptr, 1, 0), 1);

  // Ten seconds to get there, then a second standing still.
  w.RunFrames(static_cast<int32_t>(10.0f / kDemoFrame));
  std::vector<SPW_VECTOR> settled;
  for (const VNUNIT* unit : team) settled.push_back(unit->vPos);
  w.RunFrames(static_cast<int32_t>(1.0f / kDemoFrame));
  float eastmost = 0.0f;
  for (size_t i = 0; i < team.size(); ++i) {
    VNUNIT* unit = team[i];
    const auto* soldier = SGE_TaskData<VNTERUNIT>(unit->pController);
    EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(unit)), VNTERUNIT_ORDER_NONE)
        << c.name << ": soldier " << i << " still on his way at " << unit->vPos.x << ", "
        << unit->vPos.y;
    EXPECT_EQ(soldier->lowerState, VN_TERUNIT_LOWER_IDLE) << c.name << ": soldier " << i;
    EXPECT_LT(std::hypot(unit->vPos.x - settled[i].x, unit->vPos.y - settled[i].y), 0.05f)
        << c.name << ": soldier " << i << " still moves";
    SPW_VECTOR at = unit->vPos;
    EXPECT_NE(BSTAR_FindNodeAtPoint(w.network(), &at), nullptr) << c.name << ": soldier " << i;
    eastmost = std::fmax(eastmost, at.x);
  }
  if (c.beyondEdge)
    EXPECT_GT(eastmost, kEastEdge - 3.0f) << c.name << ": the places beyond the edge end at it";
}

INSTANTIATE_TEST_SUITE_P(
    Places, RankRest,
    ::testing::Values(
        // The east column's places, slid back onto the network, lie on ground some 3 m below
        // the clicked point.
        RestCase{"beyond the east edge", {150.0f, 120.0f, 0.0f}, {155.2f, 91.2f, 0.0f}, true},
        // Within the network the ranks reach from a hillside 4 m down into a hollow.
        RestCase{"down a slope", {92.0f, 130.0f, 0.0f}, {84.0f, 156.0f, 0.0f}, false}),
    [](const ::testing::TestParamInfo<RestCase>& info) {
      return std::string(info.param.name[0] == 'b' ? "BeyondTheEastEdge" : "DownASlope");
    });

}  // namespace
}  // namespace rankrest
