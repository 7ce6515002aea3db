// Rank placement in the demo mission with the program's soldiers, movers and planner: a soldier
// whose place in the ranks lies off the network comes to rest where it was slid back onto it.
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

using RankRest = soldiertest::DemoMissionTest;

// Two rows of five, 6 m apart in a row and 5 m between the rows, ordered to a point from which
// the east column's places lie beyond the network's edge: slid back onto it they stand on
// ground some 3 m below the clicked point.
TEST_F(RankRest, SoldiersWhosePlacesLieBeyondTheEdgeComeToRestAtIt) {
  std::vector<VNUNIT*> team;
  for (int32_t i = 0; i < 10; ++i) {
    const SPW_VECTOR at{150.0f + 6.0f * static_cast<float>(i % 5),
                        120.0f + 5.0f * static_cast<float>(i / 5), 0.0f};
    VNUNIT* unit = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at);
    ASSERT_NE(unit, nullptr);
    team.push_back(unit);
  }
  w.RunFrames(2);
  ASSERT_EQ(vnRANK_ResetTo(w.manager(), team.data(), static_cast<int32_t>(team.size())), 1);
  SPW_VECTOR click{155.2f, 91.2f, 0.0f};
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
        << "soldier " << i << " still on his way at " << unit->vPos.x << ", " << unit->vPos.y;
    EXPECT_EQ(soldier->lowerState, VN_TERUNIT_LOWER_IDLE) << "soldier " << i;
    EXPECT_LT(std::hypot(unit->vPos.x - settled[i].x, unit->vPos.y - settled[i].y), 0.05f)
        << "soldier " << i << " still moves";
    SPW_VECTOR at = unit->vPos;
    EXPECT_NE(BSTAR_FindNodeAtPoint(w.network(), &at), nullptr) << "soldier " << i;
    eastmost = std::fmax(eastmost, at.x);
  }
  EXPECT_GT(eastmost, kEastEdge - 3.0f) << "the places beyond the edge end at it";
}

}  // namespace
}  // namespace rankrest
