// The third campaign's sequence tasks in a running sequence.
#include <cmath>
#include <string>

#include "missions/control/seqtasks/seqtasks.h"
#include "tests/missions/control/seqtasks/seqtask_fixture.h"
#include "world/mission/context.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

using vnseqtest::Comp;
using vnseqtest::CreateTask;
using vnseqtest::Send;

// Checks two third-campaign tasks. The first is the base explosion's damage falloff on soldiers
// placed around the blast point. The second is the sergeant's entry into a platoon that the test
// creates and sets in the mission context, then removes from the context before freeing it.
class ThirdCampaignTask : public vnseqtest::SeqTaskTest {};

TEST_F(ThirdCampaignTask, TheBlastReachesOnly150Units) {
  // Where the fifth strike lands and blasts; a unit's centre counts 2 units above its feet.
  const SPW_VECTOR blast{1077.196f, 127.435f, 61.918f};
  struct Case {
    float dx, dy;
    bool hurt;
  } cases[] = {{0, 0, true}, {50, 0, true}, {0, 149, true}, {0, 151, false}, {120, 120, false}, {-120, 120, false}};
  std::vector<VNUNIT*> units;
  for (const Case& c : cases) {
    VNUNIT* u = Soldier();
    // Feet go 2 below the blast so each unit's centre is level with it, and the distance is just
    // the horizontal offset.
    world.Place(u, {blast.x + c.dx, blast.y + c.dy, blast.z - 2.0f});
    units.push_back(u);
  }
  // 9600 ticks keep the sequence running through the 8 frames that follow.
  VNSS_DEF* def = Sequence("Base", {Comp("B", {{0, {CreateTask("SSC3M6SS2", "T"), Send("T", "BaseExplode")}}})}, 9600);
  ASSERT_NE(vnSS_Start(def, 0, 0), nullptr);
  world.RunFrames(8);
  for (size_t i = 0; i < units.size(); i++) {
    const Case& c = cases[i];
    const float health = vnUNIT_AttrFloat(units[i], VN_ATTR_HEALTH);
    const size_t told = UnitGot(units[i], SGM_UNIT_DAMAGED).size();
    if (c.hurt) {
      const float d = std::sqrt(c.dx * c.dx + c.dy * c.dy);
      EXPECT_LT(health, 100.0f) << i;
      // Damage is 300·(1 − d/150), capped at the full 100 health. At d = 0 or 50 that gives 300 or
      // 200, both capped to 100; at d = 149 it gives 2, leaving 98.
      EXPECT_NEAR(100.0f - health, 300.0f * (1.0f - d / 150.0f) > 100.0f ? 100.0f : 300.0f * (1.0f - d / 150.0f), 1.0f) << i;
      EXPECT_EQ(told, 1u) << i;
    } else {
      EXPECT_FLOAT_EQ(health, 100.0f) << i << ": beyond the blast nothing heals";
      EXPECT_EQ(told, 0u) << i;
    }
  }
}

// The sergeant's sequence ends with him a soldier of the platoon: of a rank the platoon knows,
// with his own portrait.
TEST_F(ThirdCampaignTask, TheSergeantJoinsOfARealRankWithHisPortrait) {
  VNPLATOON* platoon = vnPLATMAN_CreatePlatoon();
  ASSERT_NE(platoon, nullptr);
  vnMISSION_Context().pPlatoon = platoon;
  VNUNIT* lieutenant = Soldier();
  ASSERT_NE(lieutenant, nullptr);
  VNSS_DEF* def = Sequence("Sgt", {Comp("Point01", {{0, {CreateTask("SSC3M1SS2", "S")}}}),
                                   Comp("Sgt_Dunwell", {}, {5, 5, 0})});
  ASSERT_NE(vnSS_Start(def, lieutenant->dwId, 0), nullptr);
  world.RunFrames(14);
  const std::vector<vnseqtest::Report> joined = Reports(SGM_SS_REPORT_4);
  ASSERT_EQ(joined.size(), 1u);
  const VNPLATOON_UNIT* sergeant =
      vnPLATMAN_FindStrikeTeamUnit(platoon, static_cast<int32_t>(joined[0].p1));
  ASSERT_NE(sergeant, nullptr);
  EXPECT_EQ(sergeant->nRank, 3);
  EXPECT_EQ(sergeant->nProfile, 112);
  EXPECT_NE(vnPLATMAN_GetRankRow(sergeant->nRank), nullptr);
  // Cleared before the free, so the context does not keep the freed platoon.
  vnMISSION_Context().pPlatoon = nullptr;
  vnPLATMAN_FreePlatoon(platoon);
}

}  // namespace
