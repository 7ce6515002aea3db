// What a soldier carries, asked by type or id: the main weapon beside the side arms, unused tech
// items, items put away and taken out, the direction a model fires in, and the attack orders a
// change of weapon class ends.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "effects/weapons/psychokinesis.h"
#include "platform/files.h"
#include "terran/behave.h"
#include "terran/orders.h"
#include "tests/terran/protocol_fixture.h"
#include "tools/models/soldiers.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

using soldiertest::kSoldier;
using vnworld::Row;

// Carried in this order into the weapon list; the main-weapon search and its skipping of the
// revolver and the mine depend on that order.
constexpr int32_t kCarried[] = {VN_UNIT_TYPE_WEAPON_REVOLVER, VN_UNIT_TYPE_WEAPON_MINE,
                                VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, VN_UNIT_TYPE_WEAPON_GRENADE_0};

class SoldierItems : public soldiertest::SoldierTest {
 protected:
  void SetUp() override {
    // The soldier's model file is written to disk before Start, so the spawned soldier has a
    // model.
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    ASSERT_TRUE(vnWRITE_POW(soldiertest::kSoldierModel, vnMODELS_Soldier("soldier", {"H1_run"}, 480)));
    std::vector<VNWRITE_UNITATTR> rows{Row(VN_UNIT_TYPE_TERRAN_ZR_0, kSoldier),
                                       Row(VN_UNIT_TYPE_TECH_NERVEGAS, VNUNIT_F_ITEM)};
    // The class ids registered with Start: the nerve gas and then each carried type's class.
    std::vector<int32_t> classes{vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TECH_NERVEGAS)->nClassId};
    for (int32_t type : kCarried) {
      rows.push_back(Row(type, VNUNIT_F_WEAPON));
      classes.push_back(vnUNITMAN_GetTypeInfo(type)->nClassId);
    }
    Start(rows, classes);
    s = Spawn(VN_UNIT_TYPE_TERRAN_ZR_0, {10, 10, 0});
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->model, nullptr);
    for (int32_t type : kCarried) Carry(type, VNTERUNIT_WEAPON_LIST);
  }
  // Creates the item as a child of the soldier in the given list; a failed creation is reported
  // with its type.
  VNUNIT* Carry(int32_t type, VNUNIT_CHILDLIST list) {
    VNUNIT* item = world.Create(type, world.Human(), {}, &s->unit->aChildren[list], s->unit);
    EXPECT_NE(item, nullptr) << type;
    return item;
  }
  // The id of the first carried item of the type, or -1 if none is carried.
  int32_t IdOf(int32_t type) {
    VNUNIT* item = vnTERUNIT_FindItem(s->unit, type, 1);
    return item ? static_cast<int32_t>(item->dwId) : -1;
  }
  VNTERUNIT* s = nullptr;
};

TEST_F(SoldierItems, TheMainWeaponIsTheFirstThatIsNoSideArmNorTheTypeAsked) {
  struct CASE {
    int32_t type;
    int32_t found;  // a unit type, or -1 for none
  } cases[] = {
      {VN_UNIT_TYPE_WEAPON_SNIPER, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0},
      {VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, VN_UNIT_TYPE_WEAPON_GRENADE_0},
      {VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE, -1},
  };
  for (const CASE& c : cases) {
    // Sniper asked: the revolver and mine are passed over and the light rifle is found; light
    // rifle asked: the asked type is passed over too and the grenade is found.
    const VNUNIT* found = vnTERUNIT_FirstMainWeapon(s->unit, c.type);
    EXPECT_EQ(found ? found->nType : -1, c.found) << c.type;
  }
  // The id by type matches the item found by type; a type not carried gives -1.
  EXPECT_EQ(vnTERUNIT_ItemIdOfType(s, VN_UNIT_TYPE_WEAPON_GRENADE_0), IdOf(VN_UNIT_TYPE_WEAPON_GRENADE_0));
  EXPECT_EQ(vnTERUNIT_ItemIdOfType(s, VN_UNIT_TYPE_WEAPON_FLAME_0), -1);
}

TEST_F(SoldierItems, ATechItemThatSaysItWasUsedIsPassedOver) {
  VNUNIT* used = Carry(VN_UNIT_TYPE_TECH_NERVEGAS, VNTERUNIT_EQUIPMENT_LIST);
  VNUNIT* unused = Carry(VN_UNIT_TYPE_TECH_NERVEGAS, VNTERUNIT_EQUIPMENT_LIST);
  bool allUsed = false;
  // Only the first nerve gas says it was used until allUsed makes every one say so.
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg != SGM_TECHITEM_IS_USED) return -1;
    return u == used || allUsed ? 1 : 0;
  });
  // The second nerve gas is found because the first reports itself used; a type never carried
  // gives nullptr.
  EXPECT_EQ(vnTERUNIT_FindTechItem(s->unit, VN_UNIT_TYPE_TECH_NERVEGAS), unused);
  EXPECT_EQ(vnTERUNIT_FindTechItem(s->unit, VN_UNIT_TYPE_TECH_NOVABOMB), nullptr);
  allUsed = true;
  EXPECT_EQ(vnTERUNIT_FindTechItem(s->unit, VN_UNIT_TYPE_TECH_NERVEGAS), nullptr);
}

TEST_F(SoldierItems, AnItemPutAwayIsHiddenAndComesBackShown) {
  VNUNIT* rifle = vnTERUNIT_FindItem(s->unit, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, 1);
  // The rifle's model stands in for the soldier's, which the test has at hand.
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    return u == rifle && msg == SGM_UNIT_GET_OBJECT ? SGE_PtrResult(s->model) : -1;
  });
  // The revolver has no model under the hook, and 99999 is no carried item, so both give 0.
  EXPECT_EQ(vnTERUNIT_ShowItem(s->unit, IdOf(VN_UNIT_TYPE_WEAPON_REVOLVER), 1), 0) << "no model";
  EXPECT_EQ(vnTERUNIT_ShowItem(s->unit, 99999, 1), 0) << "not carried";
  // Events are cleared so each count below is for the one call before it.
  world.ClearEvents();
  // Putting the rifle away hides its model and sends one detach; taking it out shows it and sends
  // one attach.
  ASSERT_EQ(vnTERUNIT_ShowItem(s->unit, static_cast<int32_t>(rifle->dwId), 1), 1);
  EXPECT_TRUE(s->model->fFlags & SPW_DOBJ_HIDDEN);
  EXPECT_EQ(world.EventsOf(SGM_WEAPON_DETACH).size(), 1u);
  ASSERT_EQ(vnTERUNIT_ShowItem(s->unit, static_cast<int32_t>(rifle->dwId), 0), 1);
  EXPECT_FALSE(s->model->fFlags & SPW_DOBJ_HIDDEN);
  EXPECT_EQ(world.EventsOf(SGM_WEAPON_ATTACH).size(), 1u);
}

TEST_F(SoldierItems, TheFireDirectionIsTheFacingTurnedAndRaisedByTheAim) {
  const SPW_VECTOR east{1.0f, 0.0f, 0.0f};
  SPW_VECTOR d{};
  // Pitch 45 degrees and yaw 90 turn east to north, then raise it half way: (0, 0.707, 0.707).
  s->model->vOverrideAngles = {0.7853982f, 0.0f, 1.5707964f};  // pitch 45 degrees, yaw 90
  vnTERUNIT_FireDirection(s->model, &east, &d, 1);
  EXPECT_NEAR(d.x, 0.0f, 1e-5f);
  EXPECT_NEAR(d.y, 0.70710677f, 1e-5f);
  EXPECT_NEAR(d.z, 0.70710677f, 1e-5f);
  // With the last argument 0 the aim angles are ignored and the facing comes back as it is.
  vnTERUNIT_FireDirection(s->model, &east, &d, 0);
  EXPECT_NEAR(d.x, 1.0f, 1e-6f);
}

TEST_F(SoldierItems, OnlyAChangeBetweenThrownAndOtherWeaponsEndsAnAttack) {
  struct CASE {
    const char* name;
    int32_t order;
    int32_t from, to;
    int32_t ends;
  } cases[] = {
      {"grenade to rifle", VNTERUNIT_ORDER_ATTACK_UNIT, VN_UNIT_TYPE_WEAPON_GRENADE_0,
       VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, 1},
      {"rifle to missile", VNTERUNIT_ORDER_ATTACK_POINT, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0,
       VN_UNIT_TYPE_WEAPON_MISSILE_0, 1},
      {"grenade to missile", VNTERUNIT_ORDER_ATTACK_UNIT, VN_UNIT_TYPE_WEAPON_GRENADE_0,
       VN_UNIT_TYPE_WEAPON_MISSILE_0, 0},
      {"rifle to revolver", VNTERUNIT_ORDER_ATTACK_UNIT, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0,
       VN_UNIT_TYPE_WEAPON_REVOLVER, 0},
      {"a move order", VNTERUNIT_ORDER_MOVE, VN_UNIT_TYPE_WEAPON_GRENADE_0,
       VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, 0},
  };
  // Each case holds a single order of its own type, so the order count afterwards is 0 if the
  // change ended it, 1 if not.
  for (const CASE& c : cases) {
    vnORDER_Clear(s->unit);
    const VNORDER order = vnTERUNIT_MakeOrder(c.order);
    vnORDER_Append(s->unit, &order);
    EXPECT_EQ(vnTERUNIT_CancelMoveOnClassChange(s, c.from, c.to), c.ends) << c.name;
    EXPECT_EQ(Orders(s).size(), c.ends ? 0u : 1u) << c.name;
  }
  // The grenade put away after a hit is what the soldier held.
  vnORDER_Clear(s->unit);
  const VNORDER attack = vnTERUNIT_MakeOrder(VNTERUNIT_ORDER_ATTACK_UNIT);
  vnORDER_Append(s->unit, &attack);
  // The stowed grenade counts as what was held, so a revolver-to-rifle change still ends the
  // attack.
  s->readyItemId = IdOf(VN_UNIT_TYPE_WEAPON_GRENADE_0);
  s->modeFlags |= VNTERUNIT_MF_WEAPON_STOWED;
  EXPECT_EQ(vnTERUNIT_CancelMoveOnClassChange(s, VN_UNIT_TYPE_WEAPON_REVOLVER,
                                              VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0),
            1);
}

// A soldier with a revolver, a grenade launcher, a sniper rifle and a light rifle, rounds for
// each, and targets: a bug, a bug hole, a prop and a unit grenades may not be fired at.
class SoldierArms : public soldiertest::SoldierTest {
 protected:
  static constexpr int32_t kArms[][2] = {
      {VN_UNIT_TYPE_WEAPON_REVOLVER, VN_UNIT_TYPE_AMMO_REVOLVER_BULLET},
      {VN_UNIT_TYPE_WEAPON_GRENADE_0, VN_UNIT_TYPE_AMMO_GRENADE_0},
      {VN_UNIT_TYPE_WEAPON_SNIPER, VN_UNIT_TYPE_AMMO_SPECIAL},
      {VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, VN_UNIT_TYPE_AMMO_STANDARD_BULLET}};
  // The target types created for every test below, all owned by the computer at (30, 30).
  static constexpr int32_t kTargets[] = {VN_UNIT_TYPE_BUG_WARRIOR, VN_UNIT_TYPE_PE_BUGHOLE, 51, 30};

  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    ASSERT_TRUE(vnWRITE_POW(soldiertest::kSoldierModel, vnMODELS_Soldier("soldier", {"H1_run"}, 480)));
    std::vector<VNWRITE_UNITATTR> rows{Row(VN_UNIT_TYPE_TERRAN_ZR_0, kSoldier)};
    std::vector<int32_t> classes;
    for (const auto& [weapon, ammo] : kArms) {
      // Each weapon row names its rounds, and each rounds item is created on the soldier with a
      // count of 5.
      rows.push_back(Row(weapon, VNUNIT_F_WEAPON, {ammo}));
      VNWRITE_UNITATTR rounds = Row(ammo, VNUNIT_F_ITEM);
      rounds.ints[4] = 5;  // the count of a new item
      rows.push_back(rounds);
      classes.push_back(vnUNITMAN_GetTypeInfo(weapon)->nClassId);
    }
    for (int32_t type : kTargets) {
      rows.push_back(Row(type, VNUNIT_F_OBSERVABLE));
      classes.push_back(vnUNITMAN_GetTypeInfo(type)->nClassId);
    }
    // The psychokinesis row is registered for every test, but only the first test below gives the
    // soldier one.
    rows.push_back(Row(VN_UNIT_TYPE_WEAPON_PSYCHIC_PSYCHOKINESIS, VNUNIT_F_WEAPON));
    Start(rows, classes);
    world.RegisterObserved(VNPSYCHOKINESIS_CLASSROW);
    s = Spawn(VN_UNIT_TYPE_TERRAN_ZR_0, {10, 10, 0});
    ASSERT_NE(s, nullptr);
    for (const auto& [weapon, ammo] : kArms) {
      ASSERT_NE(world.Create(weapon, world.Human(), {}, &s->unit->aChildren[VNTERUNIT_WEAPON_LIST], s->unit), nullptr);
      ASSERT_NE(world.Create(ammo, world.Human(), {}, &s->unit->aChildren[VNUNIT_CHILD_ITEMS], s->unit), nullptr);
    }
    for (int32_t type : kTargets) {
      targets[type] = world.Create(type, world.Computer(), {30, 30, 0});
      ASSERT_NE(targets[type], nullptr) << type;
    }
  }
  // Returns the type the selection took up, or -1; a chosen weapon must also be the soldier's
  // current item.
  int32_t Select(int32_t purpose, int32_t targetType) {
    const VNUNIT* w = vnTERUNIT_SelectWeaponFor(s, purpose, static_cast<int32_t>(targets[targetType]->dwId));
    if (w) {
      EXPECT_EQ(vnTERUNIT_CurrentItem(s->unit), w) << "taken up";
    }
    return w ? w->nType : -1;
  }
  VNTERUNIT* s = nullptr;
  std::map<int32_t, VNUNIT*> targets;
};

// Psychokinesis needs no rounds: with no gun left it is what an attack or the fallback takes up,
// before the revolver.
TEST_F(SoldierArms, AWeaponThatNeedsNoRoundsIsTakenUpAsAGun) {
  VNUNIT* rifle = nullptr;
  for (VNUNIT* item : SGE_ListRecords<VNUNIT>(&s->unit->aChildren[VNTERUNIT_WEAPON_LIST]))
    if (item->nType == VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0) rifle = item;
  ASSERT_NE(rifle, nullptr);
  // With the light rifle gone, the psychokinesis is the only gun left besides the side arms and
  // launchers.
  world.Destroy(rifle);
  ASSERT_NE(world.Create(VN_UNIT_TYPE_WEAPON_PSYCHIC_PSYCHOKINESIS, world.Human(), {},
                         &s->unit->aChildren[VNTERUNIT_WEAPON_LIST], s->unit),
            nullptr);
  const struct {
    const char* what;
    VNUNIT* (*select)(VNTERUNIT*);
  } cases[] = {{"an attack", [](VNTERUNIT* r) { return vnTERUNIT_SelectWeaponFor(r, 0, 0); }},
               {"the fallback", vnTERUNIT_SelectFallbackWeapon}};
  // Both the attack with purpose 0 and the fallback must take up the psychokinesis and make it
  // current.
  for (const auto& c : cases) {
    const VNUNIT* taken = c.select(s);
    ASSERT_NE(taken, nullptr) << c.what;
    EXPECT_EQ(taken->nType, VN_UNIT_TYPE_WEAPON_PSYCHIC_PSYCHOKINESIS) << c.what;
    EXPECT_EQ(vnTERUNIT_CurrentItem(s->unit), taken) << c.what;
  }
}

// An attack takes up its weapon: a plain one the first gun with rounds past the side arms, the
// launchers and the sniper rifle; an artillery attack a launcher that may hit the target; an
// attack on a point something thrown or launched. Props are never attacked.
TEST_F(SoldierArms, AnAttackTakesUpTheWeaponOfItsPurpose) {
  constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR, kHole = VN_UNIT_TYPE_PE_BUGHOLE;
  const struct {
    int32_t purpose, target, weapon;
  } cases[] = {
      {0, kBug, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0},
      {VNTERUNIT_PURPOSE_NO_CAPTURE, kBug, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0},
      {VNTERUNIT_PURPOSE_ARTILLERY, kBug, VN_UNIT_TYPE_WEAPON_GRENADE_0},
      {0, kHole, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0},
      {VNTERUNIT_PURPOSE_ARTILLERY | VNTERUNIT_PURPOSE_NO_CAPTURE, kHole, VN_UNIT_TYPE_WEAPON_GRENADE_0},
      {VNTERUNIT_PURPOSE_ARTILLERY, 30, -1},
      {0, 51, -1},
      {VNTERUNIT_PURPOSE_LAUNCHED, kBug, VN_UNIT_TYPE_WEAPON_GRENADE_0},
  };
  for (const auto& c : cases) {
    // Events are cleared for each case, so the attacked-by count belongs to this one selection.
    world.ClearEvents();
    EXPECT_EQ(Select(c.purpose, c.target), c.weapon) << c.purpose << " at " << c.target;
    // Only a launcher's attack on a bug hole tells the hole who comes.
    const auto told = world.EventsOf(SGM_UNIT_ATTACKED_BY);
    const bool hole = c.target == kHole && (c.purpose & VNTERUNIT_PURPOSE_ARTILLERY);
    ASSERT_EQ(told.size(), hole ? 1u : 0u) << c.purpose << " at " << c.target;
    if (hole) {
      EXPECT_EQ(told[0].unitId, targets[kHole]->dwId);
      // The hole is told by its own id, with the soldier's id as the attacker.
      EXPECT_EQ(told[0].p1, static_cast<SGE_PARAM>(s->unit->dwId));
    }
  }
}

}  // namespace
