// Retrieval zones as the HUD follows them: the active zone's marker and open door, and the door
// that opens the zone's links except those to its walls.
#include <gtest/gtest.h>

#include "missions/control/services/rzone.h"
#include "tests/world/bstar/bstar_fixture.h"
#include "world/mission/context.h"

namespace {

class RZones : public BstarFixture {
 protected:
  void SetUp() override {
    BstarFixture::SetUp();
    vnMISSION_Context() = {};
  }
  void TearDown() override {
    vnMISSION_Context() = {};
    BSTAR_CurrentNetwork = nullptr;
    BstarFixture::TearDown();
  }
};

// Only the active zone's own marks count: an inactive zone with a marker answers nothing.
TEST_F(RZones, TheActiveZonesMarkerIsItsOwn) {
  BSTAR_Node marked{}, plain{};
  EXPECT_EQ(vnMISSCONT_ActiveRZoneHasMarker(), 0) << "no zone";
  ASSERT_EQ(vnMISSCONT_AddRZone(&marked, 0, 1), 1);
  ASSERT_EQ(vnMISSCONT_AddRZone(&plain, 1), 1);
  EXPECT_EQ(vnMISSCONT_ActiveRZoneHasMarker(), 0);
  vnMISSCONT_ClearRZones();
  ASSERT_EQ(vnMISSCONT_AddRZone(&marked, 1, 1), 1);
  EXPECT_EQ(vnMISSCONT_ActiveRZoneHasMarker(), 1);
  EXPECT_EQ(vnMISSCONT_ActiveRZoneBit20(), 0);
}

// Zone 1 between its wall 2 and region 3, both links closed and of type 2: unlocking opens and
// levels the link to region 3 and leaves the wall shut.
TEST_F(RZones, UnlockingTheDoorOpensTheZonesLinksButNotItsWalls) {
  VNWRITE_BSTARNET net;
  const char* names[] = {"RZone", "RWall", "Field"};
  net.nodes.resize(3);
  for (int32_t i = 0; i < 3; ++i) {
    net.nodes[static_cast<size_t>(i)].id = i + 1;
    net.nodes[static_cast<size_t>(i)].x = 10.0f * static_cast<float>(i);
    net.nodes[static_cast<size_t>(i)].name = names[i];
  }
  net.links = {{.a = 1, .b = 2, .type = 2, .disabled = true}, {.a = 1, .b = 3, .type = 2, .disabled = true}};
  BSTAR_Network* n = Build(net);
  ASSERT_NE(n, nullptr);
  BSTAR_Node* zone = BSTAR_FindNodeById(n, 1);
  ASSERT_NE(zone, nullptr);
  vnMISSCONT_UnlockRZoneDoor(zone);
  EXPECT_TRUE(BSTAR_FindLink(zone, BSTAR_FindNodeById(n, 3))->dwFlags & BSTAR_LINK_DISABLED)
      << "no network in use, nothing changes";
  BSTAR_CurrentNetwork = n;
  vnMISSCONT_UnlockRZoneDoor(zone);
  EXPECT_EQ(vnMISSCONT_ActiveRZoneBit20(), 0) << "not a zone";
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  vnMISSCONT_UnlockRZoneDoor(zone);
  const BSTAR_Link* wall = BSTAR_FindLink(zone, BSTAR_FindNodeById(n, 2));
  const BSTAR_Link* field = BSTAR_FindLink(zone, BSTAR_FindNodeById(n, 3));
  EXPECT_TRUE(wall->dwFlags & BSTAR_LINK_DISABLED);
  EXPECT_EQ(wall->dwType, 2u);
  EXPECT_FALSE(field->dwFlags & BSTAR_LINK_DISABLED);
  EXPECT_EQ(field->dwType, 0u);
  EXPECT_EQ(vnMISSCONT_ActiveRZoneBit20(), 1);
}

}  // namespace
