// The player brings down a hopper hole in the mission played from the program's start.
#include "tests/missions/scenario_fixture.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "tools/mkcontent/c1m1c.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kFKey = 33;  // Artillery

// The hopper mission, with the grenadier of its platoon and the hole he shells.
class HoleKillScenario : public HopperSlotScenario {
 protected:
  // What is left of the launcher's grenades, as the HUD reads it.
  static float Grenades(const VNUNIT* grenadier) {
    const auto* q = SGE_Ask<VNWEAPON_AMMOQUERY>(grenadier->pController, SGM_TERUNIT_QUERY_AMMO, 0, -1);
    if (!q) return -1.0f;
    if (q->nPrimaryType == VN_UNIT_TYPE_WEAPON_GRENADE_0) return q->fPrimary;
    return q->nSecondaryType == VN_UNIT_TYPE_WEAPON_GRENADE_0 ? q->fSecondary : -1.0f;
  }
  // The soldier of the strike team who carries a grenade launcher.
  static VNUNIT* Grenadier() {
    for (const Soldier& s : StrikeTeam())
      for (const VNUNIT* w : SGE_ListRecords<VNUNIT>(&s.unit->aChildren[VNUNIT_CHILD_WEAPONS]))
        if (w->nType == VN_UNIT_TYPE_WEAPON_GRENADE_0) return s.unit;
    return nullptr;
  }
};

// The open hole sends out hoppers, which the strike team shoots down. The grenadier, picked out
// with a click, is given the artillery key and a click on the hole: he takes up his launcher and
// fires, and the hole, shown shelled, is the whole team's target until it blows up. It tells
// the mission once, its explosion fades away and its counts fall to 0.
TEST_F(HoleKillScenario, TheGrenadierShellsTheOpenHoleUntilItBlowsUp) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  VNBUGHOLE* hole = HoleOn(VNMKCONTENT_HOPPER_HOLE);
  ASSERT_NE(hole, nullptr);
  ASSERT_EQ(hole->nState, VNBUGHOLE_OPEN);
  VNUNIT* grenadier = Grenadier();
  ASSERT_NE(grenadier, nullptr);
  ASSERT_TRUE(Settle());
  VNUI_DATA* ui = vnUI_Get();
  ASSERT_NE(ui, nullptr);

  Pixel at{};
  ASSERT_TRUE(Hover(grenadier, &at)) << "the grenadier is not in view";
  ClickAt(at);
  EXPECT_NE(grenadier->dwFlags & VNUNIT_F_SELECTED, 0u);

  // Each order is one shell: the artillery key and a click on the hole, again until it goes.
  const float full = vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH);
  EXPECT_GT(full, 0.0f);
  int32_t orders = 0;
  auto standing = [&] {
    return hole->nState != VNBUGHOLE_DESTROYED && vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH) > 0.0f;
  };
  for (; orders < 20 && standing() && !HasFatalFailure(); ++orders) {
    Tap(kFKey);
    ASSERT_EQ(ui->iCommand, VNUI_CMD_ARTILLERY) << "the artillery key armed nothing";
    Pixel holeAt{};
    ASSERT_TRUE(Hover(hole->pUnit, &holeAt)) << "the hole is not under the pointer";
    const float before = vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH);
    if (!(before > 0.0f)) break;  // the team's fire finished it while the pointer moved
    const float grenades = Grenades(grenadier);
    ASSERT_GT(grenades, 0.0f);
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
    EXPECT_EQ(vnTERUNIT_CurrentItem(grenadier)->nType, VN_UNIT_TYPE_WEAPON_GRENADE_0)
        << "the grenadier took up his launcher";
    ASSERT_TRUE(FramesUntil([&] { return vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH) < before; },
                            500))
        << "shell " << orders + 1 << " did no harm";
    EXPECT_TRUE(FramesUntil([&] { return Grenades(grenadier) < grenades; }, 100))
        << "the grenadier fired no shell for order " << orders + 1;
    // The rest of the team fires at the hole too while its health shows.
    FramesUntil([&] { return !standing(); }, 50);
  }
  // Its health gone, the hole blows up.
  ASSERT_TRUE(FramesUntil([&] { return hole->nState == VNBUGHOLE_DESTROYED; }, 200));
  EXPECT_EQ(vnMISSCONT_EventCount(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED), 1);
  EXPECT_EQ(hole->pUnit->dwFlags & VNUNIT_F_OBSERVABLE, 0u) << "a destroyed hole is no target";

  // The explosion plays out and fades; the hole sends no more, and once its hoppers in the air
  // are down every count of it is 0. The mission heard of it once.
  ASSERT_NE(hole->pExplosion, nullptr);
  frameMs = 50;
  ASSERT_TRUE(FramesUntil([&] { return (hole->dwFlags & VNBUGHOLE_F_EXPLOSION_FADING) != 0; }, 400))
      << "the explosion never started to fade";
  ASSERT_TRUE(FramesUntil([&] { return hole->pExplosion == nullptr; }, 200))
      << "the explosion never faded out";
  EXPECT_LE(hole->fExplosionFade, 0.0f);
  ASSERT_TRUE(FramesUntil([&] { return hole->nLive == 0; }, 2400)) << hole->nLive << " alive";
  EXPECT_EQ(hole->nPatrol, 0);
  EXPECT_EQ(hole->nReserve, 0);
  const VNBUGHOLE* other = HoleOn(VNMKCONTENT_BURST_HOLE);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), other->nPatrol + other->nReserve)
      << "only the other hole's hoppers count in the mission";
  Frames(100);
  EXPECT_EQ(hole->nLive, 0) << "a destroyed hole sent out more";
  EXPECT_EQ(hole->nState, VNBUGHOLE_DESTROYED);
  EXPECT_EQ(vnMISSCONT_EventCount(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED), 1);
}

}  // namespace

}  // namespace VN_UNITY_ID
