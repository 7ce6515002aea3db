// The retrieval zone of the demo mission: soldiers walked into its region are counted there, and
// taken off the field once its door is unlocked.
#include "missions/control/services/rzone.h"
#include "tests/missions/scenario_fixture.h"
#include "world/platoon/platman.h"

namespace vnscenario {
namespace {

// The mission's script would close the zone for the retrieval and later open its door; the test
// does what the script would.
TEST_F(Scenario, SoldiersWalkIntoTheRetrievalZoneAndAreRetrievedOnceItsDoorUnlocks) {
  PlayMission();
  if (HasFatalFailure()) return;
  drawn = false;
  BSTAR_Node* zone = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "RZone");
  ASSERT_NE(zone, nullptr) << "the demo network has its retrieval zone";
  ASSERT_TRUE(zone->dwFlags & VNMOVER_REGION_TRIGGER) << "its region reports who comes and goes";
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  vnMISSCONT_DisableRZone(zone);
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(zone), 0);

  // Orders towards the zone, each as far as the view shows, until soldiers stand in it.
  std::vector<VNUNIT*> inside;
  SPW_VECTOR clicked{};
  for (int32_t order = 0; order < 4 && inside.empty(); ++order) {
    drawn = true;
    Frames(1);
    ASSERT_TRUE(SendTeamTowards(zone->vCentre, &clicked)) << "order " << order;
    drawn = false;
    ASSERT_TRUE(Settle(3000));
    for (const Soldier& s : StrikeTeam())
      if (BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &s.unit->vPos) == zone)
        inside.push_back(s.unit);
  }
  ASSERT_FALSE(inside.empty()) << "the orders walk soldiers into the zone; the last click at "
                               << clicked.x << ", " << clicked.y << ", the zone at "
                               << zone->vCentre.x << ", " << zone->vCentre.y;
  EXPECT_GE(vnMISSCONT_GetRZoneUnits(zone), static_cast<int32_t>(inside.size()));
  const VNPLATOON* platoon = vnMISSION_Context().pPlatoon;
  std::vector<uint32_t> ids;
  for (const VNUNIT* u : inside) {
    ids.push_back(u->dwId);
    const VNPLATOON_UNIT* soldier = vnPLATMAN_FindUnit(platoon, static_cast<int32_t>(u->dwId));
    ASSERT_NE(soldier, nullptr);
    EXPECT_FALSE(soldier->dwFlags & VNPLATOON_UNIT_RETRIEVED) << "the door is shut";
  }

  vnMISSCONT_UnlockRZoneDoor(zone);
  Frames(5);
  for (uint32_t id : ids) {
    const VNPLATOON_UNIT* soldier = vnPLATMAN_FindUnit(platoon, static_cast<int32_t>(id));
    ASSERT_NE(soldier, nullptr);
    EXPECT_TRUE(soldier->dwFlags & VNPLATOON_UNIT_RETRIEVED) << "unit " << id;
    EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr) << "unit " << id << " left the field";
  }
  EXPECT_EQ(vnMISSION_Context().aRZones[0].nState, 5) << "the HUD shows the open door";
}

}  // namespace
}  // namespace vnscenario
