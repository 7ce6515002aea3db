// Retrieval zones as the HUD follows them: the active zone's marker and open door, and the door
// that opens the zone's links except those to its walls.
#include <gtest/gtest.h>

#include <vector>

#include "interface/tactmap/mappointer.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "tests/world/bstar/bstar_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Resets the mission context on both sides so zones from one test cannot reach the next, and
// clears BSTAR_CurrentNetwork, which tests point at networks built here.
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
  // With no zone at all the answer is 0.
  EXPECT_EQ(vnMISSCONT_ActiveRZoneHasMarker(), 0) << "no zone";
  // The third argument 1 gives the zone a marker; the second makes it the active zone.
  ASSERT_EQ(vnMISSCONT_AddRZone(&marked, 0, 1), 1);
  ASSERT_EQ(vnMISSCONT_AddRZone(&plain, 1), 1);
  EXPECT_EQ(vnMISSCONT_ActiveRZoneHasMarker(), 0);
  vnMISSCONT_ClearRZones();
  ASSERT_EQ(vnMISSCONT_AddRZone(&marked, 1, 1), 1);
  EXPECT_EQ(vnMISSCONT_ActiveRZoneHasMarker(), 1);
  // Stays 0 because no active zone's door has been unlocked.
  EXPECT_EQ(vnMISSCONT_ActiveRZoneBit20(), 0);
}

// Zone 1 between its wall 2 and region 3, both links closed and of type 2: unlocking opens and
// levels the link to region 3 and leaves the wall shut, also for a node the table does not hold.
TEST_F(RZones, UnlockingTheDoorOpensTheZonesLinksButNotItsWalls) {
  VNWRITE_BSTARNET net;
  const char* names[] = {"RZone", "RWall", "Field"};
  net.nodes.resize(3);
  for (int32_t i = 0; i < 3; ++i) {
    net.nodes[static_cast<size_t>(i)].id = i + 1;
    net.nodes[static_cast<size_t>(i)].x = 10.0f * static_cast<float>(i);
    net.nodes[static_cast<size_t>(i)].name = names[i];
  }
  // Both links start disabled with type 2, so an opened link shows as enabled with type 0.
  net.links = {{.a = 1, .b = 2, .type = 2, .disabled = true}, {.a = 1, .b = 3, .type = 2, .disabled = true}};
  // Runs once with the zone added as the active zone and once with a bare node the zone table does
  // not hold.
  for (const bool entered : {true, false}) {
    vnMISSCONT_ClearRZones();
    BSTAR_Network* n = Build(net, entered ? "entered" : "bare");
    ASSERT_NE(n, nullptr);
    BSTAR_CurrentNetwork = nullptr;
    BSTAR_Node* zone = BSTAR_FindNodeById(n, 1);
    ASSERT_NE(zone, nullptr);
    if (entered) {
      ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
    }
    // With BSTAR_CurrentNetwork null, unlocking leaves every link as it was.
    vnMISSCONT_UnlockRZoneDoor(zone);
    EXPECT_TRUE(BSTAR_FindLink(zone, BSTAR_FindNodeById(n, 3))->dwFlags & BSTAR_LINK_DISABLED)
        << "no network in use, nothing changes";
    BSTAR_CurrentNetwork = n;
    vnMISSCONT_UnlockRZoneDoor(zone);
    const BSTAR_Link* wall = BSTAR_FindLink(zone, BSTAR_FindNodeById(n, 2));
    const BSTAR_Link* field = BSTAR_FindLink(zone, BSTAR_FindNodeById(n, 3));
    // The link to the node named RWall keeps its disabled flag and type 2; only the link to the
    // field changes.
    EXPECT_TRUE(wall->dwFlags & BSTAR_LINK_DISABLED) << entered;
    EXPECT_EQ(wall->dwType, 2u) << entered;
    EXPECT_FALSE(field->dwFlags & BSTAR_LINK_DISABLED) << entered;
    EXPECT_EQ(field->dwType, 0u) << entered;
    // Unlocking sets this only for a zone that was added, not for the bare node.
    EXPECT_EQ(vnMISSCONT_ActiveRZoneBit20(), entered ? 1 : 0) << "only an entry marks its door";
  }
}

// A retrieval call locks the zone, which marks its region: movers turn away from a marked region.
// The boat's landing opens the door, and the soldiers must be able to walk in.
TEST_F(RZones, ALockedZoneWhoseDoorOpensTakesMoversIn) {
  VNWRITE_BSTARNET net;
  const char* names[] = {"RZone", "RWall", "Field"};
  net.nodes.resize(3);
  for (int32_t i = 0; i < 3; ++i) {
    net.nodes[static_cast<size_t>(i)].id = i + 1;
    net.nodes[static_cast<size_t>(i)].x = 10.0f * static_cast<float>(i);
    net.nodes[static_cast<size_t>(i)].name = names[i];
  }
  net.links = {{.a = 1, .b = 2}, {.a = 1, .b = 3}};
  BSTAR_Network* n = Build(net);
  ASSERT_NE(n, nullptr);
  BSTAR_CurrentNetwork = n;
  BSTAR_Node* zone = BSTAR_FindNodeById(n, 1);
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  // Locking sets BSTAR_NODE_USERMARK on the zone node.
  vnMISSCONT_LockRZone(zone);
  ASSERT_TRUE(zone->dwFlags & BSTAR_NODE_USERMARK);
  // Unlocking clears the zone's mark, opens the link to the field and marks the wall node instead.
  vnMISSCONT_UnlockRZoneDoor(zone);
  EXPECT_FALSE(zone->dwFlags & BSTAR_NODE_USERMARK) << "movers are still turned away";
  EXPECT_FALSE(BSTAR_FindLink(zone, BSTAR_FindNodeById(n, 3))->dwFlags & BSTAR_LINK_DISABLED);
  EXPECT_TRUE(BSTAR_FindNodeById(n, 2)->dwFlags & BSTAR_NODE_USERMARK) << "the wall stays shut";
}

}  // namespace

// Zones over a world with a strike team: the zone "RZone" at (50, 50) between its walls, and a
// field beyond each wall.

namespace {

constexpr int32_t kTrooper = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kScriptType = 404;

// One event the mission script task heard: a zone lock or a unit retrieval, with its first
// parameter.
struct Heard {
  int32_t msg;
  SGE_PARAM p1;
};
std::vector<Heard> g_script;

// Logs only the two zone events; everything else goes to the default handler.
SGE_RESULT Script(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_VN_MISSCONT_EVENT_RZONE_LOCKED || msg == SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED)
    g_script.push_back({msg, p1});
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class ZoneWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script.clear();
    vnMISSION_Context() = {};
    w.WriteAttrs({vnworld::Row(kTrooper, VNUNIT_F_SOLDIER)});
    VNWRITE_BSTARNET net;
    const struct {
      int32_t id;
      float x;
      const char* name;
    } nodes[] = {{1, 50, "RZone"}, {2, 30, "RWall"}, {3, 70, "RWall"}, {4, 10, "Field"}, {5, 90, "Field"}};
    // All nodes lie on y = 50: the zone at x 50 between walls at 30 and 70, each wall with a field
    // beyond, at 10 and 90.
    for (const auto& n : nodes) net.nodes.push_back({.id = n.id, .x = n.x, .y = 50, .name = n.name});
    // The links form a chain field–wall–zone–wall–field, so the zone reaches each field only
    // through a wall.
    net.links = {{.a = 1, .b = 2}, {.a = 1, .b = 3}, {.a = 2, .b = 4}, {.a = 3, .b = 5}};
    w.WriteNetwork(net);
    ASSERT_TRUE(w.Start());
    BSTAR_CurrentNetwork = w.network();
    // No controller task, just the scene and the fixture's platoon, which the zone code reads for
    // fielded members.
    const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
    vnMISSCONT_SetWorld(&world);
    // zone and wall are looked up by name; wall is whichever "RWall" node the lookup returns, and
    // both are linked to the zone.
    zone = BSTAR_FindNodeByName(w.network(), "RZone");
    wall = BSTAR_FindNodeByName(w.network(), "RWall");
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(wall, nullptr);
    // Slot 0, placed at x 150, a hundred units from the zone's centre.
    lieutenant = Field(0, {150, 50, 0});
    ASSERT_NE(SGE_RegisterTaskType(kScriptType, Script, 0, 0, ""), 0);
    script = SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0);
    // Registered as the mission task so zone events reach Script.
    vnMISSCONT_SetMissionTask(script);
  }
  void TearDown() override {
    vnMISSCONT_SetMissionTask(nullptr);
    if (script) SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetWorld(nullptr);
    vnMISSION_Context() = {};
    BSTAR_CurrentNetwork = nullptr;
    w.Stop();
  }
  // Creates a trooper on the human side and enters it in fielded slot `slot` by roster id, so the
  // zone code can find its platoon member.
  VNUNIT* Field(int32_t slot, SPW_VECTOR at) {
    VNUNIT* u = w.Create(kTrooper, w.Human(), at);
    EXPECT_NE(u, nullptr);
    members[slot].nRosterId = static_cast<int32_t>(u->dwId);
    platoon.apUnits[VNPLATOON_FIRST_FIELDED + slot] = &members[slot];
    return u;
  }
  // The first zone slot; each test here adds only one zone at a time, so this is the one it added.
  const VNMISSION_RZONE& Entry() const { return vnMISSION_Context().aRZones[0]; }

  vnworld::TestWorld w;
  VNPLATOON platoon{};
  VNPLATOON_UNIT members[VNPLATOON_FIELDED]{};
  BSTAR_Node* zone = nullptr;
  BSTAR_Node* wall = nullptr;
  VNUNIT* lieutenant = nullptr;
  SGE_TASK* script = nullptr;
};

TEST_F(ZoneWorld, ASoldierSteppingFromAWallIntoTheZoneIsCountedOnce) {
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  VNUNIT* soldier = Field(1, {10, 50, 0});
  VNUNIT bug{};
  const struct Step {
    const VNUNIT* unit;
    const BSTAR_Node* area;
    int32_t entering;
    int32_t count;
  } steps[] = {
      {soldier, wall, 1, 1}, {soldier, wall, 0, 0}, {soldier, zone, 1, 1},
      {&bug, zone, 1, 1},    // only the player's side counts
      {soldier, zone, 0, 0}, {soldier, zone, 0, 0},  // never below none
  };
  int32_t n = 0;
  for (const Step& s : steps) {
    vnMISSCONT_CountRZoneUnits(s.area, s.unit, s.entering);
    EXPECT_EQ(vnMISSCONT_GetRZoneUnits(zone), s.count) << "step " << n;
    ++n;
  }
}

TEST_F(ZoneWorld, ASixthZoneIsRefused) {
  BSTAR_Node regions[VNMISSION_MAX_RZONES + 1]{};
  for (int32_t i = 0; i < VNMISSION_MAX_RZONES; ++i) EXPECT_EQ(vnMISSCONT_AddRZone(&regions[i], 0), 1) << i;
  // The table holds five zones; the sixth add returns 0.
  EXPECT_EQ(VNMISSION_MAX_RZONES, 5);
  EXPECT_EQ(vnMISSCONT_AddRZone(&regions[VNMISSION_MAX_RZONES], 0), 0);
}

// The closed active zone shows by the lieutenant's distance and the soldiers inside, then its
// lock, then its open door.
TEST_F(ZoneWorld, TheClosedActiveZoneShowsItsStateOnTheHud) {
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  // Disabling closes the zone, so the HUD state cases below apply.
  vnMISSCONT_DisableRZone(zone);
  VNUNIT* soldier = Field(1, {50, 50, 0});
  const struct Case {
    float ltX;  // the zone's centre is at 50
    int32_t soldierInside;
    int32_t state;
  } cases[] = {{100, 0, 1}, {100, 1, 1}, {85, 1, 2}, {85, 0, 3}, {20, 1, 2}};
  for (const Case& c : cases) {
    w.Place(lieutenant, {c.ltX, 50, 0});
    // Counts only when the wanted inside state differs from the current count, so repeated cases
    // neither count twice nor go below none.
    if (c.soldierInside != (vnMISSCONT_GetRZoneUnits(zone) > 0))
      vnMISSCONT_CountRZoneUnits(zone, soldier, c.soldierInside);
    vnMISSCONT_RZoneStep();
    EXPECT_EQ(Entry().nState, c.state) << "lieutenant at " << c.ltX << ", inside " << c.soldierInside;
  }
  vnMISSCONT_LockRZone(zone);
  vnMISSCONT_RZoneStep();
  // Locking moves the active zone to state 4, and opening its door to 5.
  EXPECT_EQ(Entry().nState, 4) << "locked";
  vnMISSCONT_UnlockRZoneDoor(zone);
  vnMISSCONT_RZoneStep();
  EXPECT_EQ(Entry().nState, 5) << "door open";
}

// Closing the active zone points the small map at its centre; closing another zone does not.
TEST_F(ZoneWorld, ClosingTheActiveZonePutsADefaultPointerAtItsCentre) {
  for (const int32_t active : {0, 1}) {
    // A fresh pointer list each round, so the inactive round cannot find the active round's
    // pointer.
    VNTACTMAP_POINTERS pointers{};
    SGE_ListInit(&pointers.pointers);
    vnTactMap_SetPointerList(&pointers);
    vnMISSCONT_ClearRZones();
    ASSERT_EQ(vnMISSCONT_AddRZone(zone, active), 1);
    vnMISSCONT_DisableRZone(zone);
    const VNTACTMAP_POINTER* pointer = vnTactMap_FindPointer(0);
    if (!active) {
      EXPECT_EQ(pointer, nullptr) << "not the active zone";
    } else {
      ASSERT_NE(pointer, nullptr);
      EXPECT_EQ(pointer->vPos.x, zone->vCentre.x);
      EXPECT_EQ(pointer->vPos.y, zone->vCentre.y);
      // The pointer has kind 1 and is both shown and pulsing.
      EXPECT_EQ(pointer->nKind, 1);
      EXPECT_TRUE(pointer->dwFlags & VNTACTMAP_POINTER_SHOWN);
      EXPECT_TRUE(pointer->dwFlags & VNTACTMAP_POINTER_PULSE);
    }
    vnTactMap_FreePointers(&pointers);
  }
}

TEST_F(ZoneWorld, ThroughAnOpenDoorTheActiveZoneRetrievesAndAnotherReportsOnce) {
  VNUNIT* first = Field(1, {50, 50, 0});
  VNUNIT* second = Field(2, {50, 50, 0});
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 1), 1);
  vnMISSCONT_DisableRZone(zone);
  vnMISSCONT_UnlockRZoneDoor(zone);
  vnMISSCONT_CountRZoneUnits(zone, first, 1);
  // Through the active zone's open door a soldier is retrieved as it enters: it is not counted,
  // its member is flagged VNPLATOON_UNIT_RETRIEVED, and the script hears nothing.
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(zone), 0) << "taken out at once";
  EXPECT_TRUE(members[1].dwFlags & VNPLATOON_UNIT_RETRIEVED);
  EXPECT_TRUE(g_script.empty());
  // A zone that is not active tells the script instead.
  vnMISSCONT_ClearRZones();
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 0), 1);
  vnMISSCONT_DisableRZone(zone);
  vnMISSCONT_UnlockRZoneDoor(zone);
  vnMISSCONT_CountRZoneUnits(zone, second, 1);
  // Through an inactive zone's door the script hears UNIT_RETRIEVED once with the unit's id, and
  // the member is not flagged.
  ASSERT_EQ(g_script.size(), 1u);
  EXPECT_EQ(g_script[0].msg, SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED);
  EXPECT_EQ(g_script[0].p1, static_cast<SGE_PARAM>(second->dwId));
  EXPECT_FALSE(members[2].dwFlags & VNPLATOON_UNIT_RETRIEVED);
}

TEST_F(ZoneWorld, AClosedZoneThatIsNotActiveIsLockedAndReportedOnceWhenItEmpties) {
  VNUNIT* soldier = Field(1, {50, 50, 0});
  ASSERT_EQ(vnMISSCONT_AddRZone(zone, 0), 1);
  vnMISSCONT_DisableRZone(zone);
  vnMISSCONT_CountRZoneUnits(zone, soldier, 1);
  // A step with a soldier inside leaves the zone unlocked.
  vnMISSCONT_RZoneStep();
  EXPECT_EQ(vnMISSCONT_IsRZoneLocked(zone), 0) << "a soldier is inside";
  EXPECT_TRUE(g_script.empty());
  vnMISSCONT_CountRZoneUnits(zone, soldier, 0);
  // Three steps after the soldier leaves: the zone is locked and reported only once.
  for (int32_t i = 0; i < 3; ++i) vnMISSCONT_RZoneStep();
  EXPECT_EQ(vnMISSCONT_IsRZoneLocked(zone), 1);
  ASSERT_EQ(g_script.size(), 1u) << "reported once";
  EXPECT_EQ(g_script[0].msg, SGM_VN_MISSCONT_EVENT_RZONE_LOCKED);
  EXPECT_EQ(g_script[0].p1, SGE_PtrParam(zone));
  // Locking closes the zone's link to its wall.
  EXPECT_TRUE(BSTAR_FindLink(zone, wall)->dwFlags & BSTAR_LINK_DISABLED) << "its gates shut";
}

TEST_F(ZoneWorld, OpeningTheDefaultZoneShutsItsWallsAndOpensItsOtherLinks) {
  BSTAR_Link* gate = BSTAR_FindLink(zone, wall);
  BSTAR_Link* outside = BSTAR_FindLink(wall, BSTAR_FindNodeById(w.network(), 4));
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(outside, nullptr);
  // Opening the default zone closes both the zone–wall link and the wall–field link beyond it.
  EXPECT_EQ(vnMISSCONT_OpenDefaultRetrievalZone(), 1);
  EXPECT_TRUE(gate->dwFlags & BSTAR_LINK_DISABLED);
  EXPECT_TRUE(outside->dwFlags & BSTAR_LINK_DISABLED);
  // Enabling the links afterwards reopens the zone–wall link.
  vnMISSCONT_EnableRZoneLinks();
  EXPECT_FALSE(gate->dwFlags & BSTAR_LINK_DISABLED);
}

}  // namespace

}  // namespace VN_UNITY_ID
