// The demo tree's unit files as mkcontent writes them: every type has a clean row and the
// modifiers load whole.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "engine/kernel/tasktypes.h"
#include "unittype_fixture.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

using DemoUnitsTest = UnitFilesFixture;

constexpr uint32_t kWeapon = 0x8;
constexpr uint32_t kItem = 0x40;
constexpr uint32_t kSoldier = 0x10000;
// The frame messages a row asks for.
constexpr uint32_t kObserver = VNUNIT_F_OBSERVER, kUpdate = VNUNIT_F_UPDATE, kPosition = VNUNIT_F_POSITION,
                   kAfterMove = VNUNIT_F_FRAME_EXTRA;

TEST_F(DemoUnitsTest, TheDemoUnitFilesLoadCompleteAndClean) {
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir_.path()));
  vntest::TraceCapture trace;
  ASSERT_EQ(Load(), 1);
  ASSERT_EQ(vnUNITMAN_LoadWeaponMods(), 1);
  EXPECT_TRUE(trace.lines().empty()) << trace.lines().front();

  for (int32_t t = 0; t < VN_UNIT_TYPE_COUNT; ++t) {
    const VNUNIT_ATTR& row = Row(t);
    EXPECT_EQ(row.nType, t);
    EXPECT_NE(row.dwFlags, 0u) << t;
    EXPECT_EQ(vnUNITATTR_Int(row, VN_ATTR_ICON), -1) << t;
    // A soldier holds the default weapon of its type table entry.
    const int32_t weapon = vnUNITMAN_GetTypeInfo(t)->anLinked[0];
    if ((row.dwFlags & kSoldier) && weapon >= 0) {
      ASSERT_FALSE(Linked(t).empty()) << t;
      EXPECT_EQ(Linked(t).front(), weapon) << t;
      EXPECT_TRUE(Row(weapon).dwFlags & kWeapon) << weapon;
    }
    // Weapons are supplied with an item.
    if (row.dwFlags & kWeapon) {
      for (int32_t linked : Linked(t)) EXPECT_TRUE(Row(linked).dwFlags & kItem) << t;
    }
  }
  EXPECT_STREQ(vnUNITMAN_BuildPowName(VN_UNIT_TYPE_SUIT_COMMAND_2, 0x4, "m", ""),
               "Export/POWs/h3_tcom33m.pow");
  EXPECT_LT(vnUNITMAN_GetWeaponMod(VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, VN_UNIT_TYPE_SUIT_BRAKKAR_0),
            1.0f);
  EXPECT_EQ(vnUNITMAN_GetWeaponMod(VN_UNIT_TYPE_AMMO_FUEL, VN_UNIT_TYPE_SUIT_BRAKKAR_0), 1.0f);
  vnUNITMAN_FreeAttributes(rows_.data(), &freeNodes_);
  EXPECT_EQ(FreeCount(), kPoolSize);
}

// The guns and launchers that keep to a rate of fire get the per-frame update that runs their
// clocks: without it a gun answers "not ready" for good after its first shot. The grenade
// launchers are marked as artillery.
TEST_F(DemoUnitsTest, TheDemoGunsKeepToARateOnTheirPerFrameUpdate) {
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir_.path()));
  ASSERT_EQ(Load(), 1);
  for (int32_t t : {VN_UNIT_TYPE_WEAPON_CHAINCANNON_0, VN_UNIT_TYPE_WEAPON_CHAINCANNON_1,
                    VN_UNIT_TYPE_WEAPON_GRENADE_0, VN_UNIT_TYPE_WEAPON_GRENADE_1,
                    VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_1,
                    VN_UNIT_TYPE_WEAPON_PHEROMONE_0, VN_UNIT_TYPE_WEAPON_PHEROMONE_1,
                    VN_UNIT_TYPE_WEAPON_REVOLVER, VN_UNIT_TYPE_WEAPON_SHOTGUN_0,
                    VN_UNIT_TYPE_WEAPON_SHOTGUN_1, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0,
                    VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1}) {
    const VNUNIT_ATTR& row = Row(t);
    EXPECT_NE(row.dwFlags & kWeapon, 0u) << t;
    EXPECT_NE(row.dwFlags & kUpdate, 0u) << t;
    const float rate = vnUNITATTR_Float(row, VNWEAPON_ATTR_RATE);
    EXPECT_GT(rate, 0.0f) << t;
    EXPECT_LE(rate, 10.0f) << t;
  }
  // The grenade launchers are marked as the squads' artillery, which the panel offers them for.
  constexpr int32_t kArtilleryMark = 9;
  for (int32_t t : {VN_UNIT_TYPE_WEAPON_GRENADE_0, VN_UNIT_TYPE_WEAPON_GRENADE_1})
    EXPECT_EQ(vnUNITATTR_Float(Row(t), kArtilleryMark), 1.0f) << t;
  EXPECT_NE(vnUNITATTR_Float(Row(VN_UNIT_TYPE_WEAPON_CHAINCANNON_0), kArtilleryMark), 1.0f);
  vnUNITMAN_FreeAttributes(rows_.data(), &freeNodes_);
}

// The projectiles that fly themselves get the frame messages their classes act on: the bolt its
// move and an update that lets it leave undrawn; grenades and mines a contact list, the
// grenade's burst in its after-move. Each flies at a speed, has a size for its model and a reach.
TEST_F(DemoUnitsTest, TheDemoProjectilesGetTheFrameMessagesTheirClassesAnswer) {
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir_.path()));
  ASSERT_EQ(Load(), 1);
  constexpr uint32_t kFrame = kUpdate | kPosition | kAfterMove;
  const struct {
    int32_t type;
    uint32_t frame;
    bool contacts;
  } cases[] = {
      {VN_UNIT_TYPE_PROJECTILE_BUGPLASMA, kUpdate | kPosition, false},
      {VN_UNIT_TYPE_PROJECTILE_GRENADE_0, kFrame, true},
      {VN_UNIT_TYPE_PROJECTILE_GRENADE_1, kFrame, true},
      {VN_UNIT_TYPE_PROJECTILE_MINE_0, kUpdate | kPosition, true},
  };
  for (const auto& c : cases) {
    const VNUNIT_ATTR& row = Row(c.type);
    EXPECT_EQ(row.dwFlags & kFrame, c.frame) << c.type;
    EXPECT_EQ((row.dwFlags & kObserver) != 0, c.contacts) << c.type;
    EXPECT_GT(vnUNITATTR_Float(row, VN_ATTR_SPEED), 0.0f) << c.type;
    EXPECT_GT(vnUNITATTR_Float(row, VN_ATTR_RADIUS), 0.0f) << c.type;
    if (c.contacts) {
      EXPECT_GT(vnUNITATTR_Float(row, VN_ATTR_RANGE), 0.0f) << c.type;
    }
  }
  vnUNITMAN_FreeAttributes(rows_.data(), &freeNodes_);
}

// Every type whose class works on its frames gets the frame messages it acts on: without the
// update a feature's bar never hides and its wreck never fades, a door's bar stays up, a pop-up
// target never rises or falls, a transport never drives, a teleporter never sends, an ammunition
// dump never refills and a soldier's dome never rises; without the after-move a lifted prop stays
// behind its holder and a door's or a target's model behind its unit; the thrown rock, which
// never sighted anything, never hurt what it rolled over.
TEST_F(DemoUnitsTest, TypesWhoseClassesStepEachFrameGetTheirFrameMessages) {
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir_.path()));
  ASSERT_EQ(Load(), 1);
  const struct {
    int32_t classId;
    uint32_t flags;
  } stepping[] = {
      {VNTT_FEATURE_UNIT, kUpdate},
      {VNTT_DROPCAPSULE, kUpdate | kPosition | kAfterMove},
      {VNTT_POPTARGET, kUpdate | kPosition | kAfterMove},
      {VNTT_PE_TELEPORTER, kUpdate},
      {VNTT_VEHICLE_TRANSPORT, kUpdate | kPosition},
      {VNTT_BIGROCK, kObserver | kUpdate | kPosition | kAfterMove},
      {VNTT_PE_AMMO_DUMP, kUpdate},
      {VNTT_DOME, kUpdate},
      {VNTT_PE_PROP, kAfterMove},
      {VNTT_WEAPON_TWINGUN, kUpdate},
  };
  int32_t seen = 0;
  for (int32_t t = 0; t < VN_UNIT_TYPE_COUNT; ++t) {
    const VNUNIT_ATTR& row = Row(t);
    for (const auto& s : stepping) {
      if (row.nClassId != s.classId) continue;
      ++seen;
      EXPECT_EQ(row.dwFlags & s.flags, s.flags) << vnUNITMAN_GetTypeInfo(t)->pszName;
    }
  }
  EXPECT_GT(seen, 25);
  vnUNITMAN_FreeAttributes(rows_.data(), &freeNodes_);
}

// Pop-up targets and doors report where they stand each frame, which puts them on the grid: a
// missile's or a grenade's blast finds them there. Without it no blast ever reached a target, nor
// a door a script made itself.
TEST_F(DemoUnitsTest, TargetsAndDoorsReportWhereTheyStand) {
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir_.path()));
  ASSERT_EQ(Load(), 1);
  for (int32_t t : {VN_UNIT_TYPE_PE_POPTARGET_BLUE, VN_UNIT_TYPE_PE_POPTARGET_GREEN,
                    VN_UNIT_TYPE_PE_POPTARGET_RED, VN_UNIT_TYPE_PE_DROPCAPSULE,
                    VN_UNIT_TYPE_PE_POWERGATE})
    EXPECT_NE(Row(t).dwFlags & kPosition, 0u) << vnUNITMAN_GetTypeInfo(t)->pszName;
  vnUNITMAN_FreeAttributes(rows_.data(), &freeNodes_);
}

}  // namespace
