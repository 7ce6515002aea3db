// The soldier's supplies through its protocol: the rounds it still needs, resupply back to its
// creation state, and the fade level set from outside.
#include <gtest/gtest.h>

#include "engine/dobject/dobject.h"
#include "platform/files.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "tests/terran/ammo_fixture.h"
#include "tools/models/playobjects.h"
#include "tools/models/soldiers.h"
#include "tools/writers/pow_writer.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"

namespace {

using ammotest::kBullet;
using ammotest::kGrenade;
using ammotest::kLauncher;
using ammotest::kPair;
using ammotest::kRifle;

class SoldierSupply : public ammotest::AmmoTest {
 protected:
  // Asks the soldier how many rounds its stock still needs for a weapon type; the answer is a
  // plain count.
  int32_t Needed(const VNTERUNIT* s, int32_t weaponType) {
    return static_cast<int32_t>(Send(s, SGM_WEAPON_AMMO_NEEDED, weaponType));
  }
  // The directories must exist before the files are written. The rifle reuses the Twin50 geometry
  // under the name h1_wsr1m so it finds its model file. Only the fade test calls this.
  void WriteModels() {
    ASSERT_TRUE(PLAT_MakeDirectory(world.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(world.content().file("Export/Pows").c_str()));
    ASSERT_TRUE(vnWRITE_POW(world.content().file(soldiertest::kSoldierModel),
                            vnMODELS_Soldier("soldier", {"H1_idle_lkaround"}, 480)));
    ASSERT_TRUE(vnWRITE_POW(world.content().file("Export/Pows/TCapMaMWounded.pow"),
                            vnMODELS_Soldier("TCapMaMWounded", {"wounded", "helpMe", "getup", "pullrope"}, 480)));
    vnMODEL rifle = vnMODELS_Twin50();
    rifle.name = "h1_wsr1m";
    ASSERT_TRUE(vnWRITE_POW(world.content().file("Export/Pows/h1_wsr1m.pow"), rifle));
  }
};

// Need is capacity minus rounds in stock, and never negative: a stock 3 over capacity gives 0. A
// pair with 4 in stock expects (2·cap - 4)/2. A second bullet weapon adds its own capacity. An
// unheld launcher still expects 5.
TEST_F(SoldierSupply, TheRoundsNeededFillTheCapacityOfEveryWeaponOnTheStock) {
  struct Case {
    const char* what;
    int32_t pairOf;   // a double weapon of these guns, or 0
    int32_t also;     // another weapon held, or 0
    int32_t pickUps;  // bullets picked up before the weapons
    int32_t asked;
    int32_t needed;
  };
  const Case cases[] = {
      {"an empty rifle", 0, 0, 0, kRifle, ammotest::kRifleRounds},
      {"a rifle with two in stock", 0, 0, 2, kRifle, ammotest::kRifleRounds - 2},
      {"a full stock", 0, 0, ammotest::kRifleRounds + 3, kRifle, 0},
      {"a pair of rifles: half of both guns' need", kRifle, 0, 4, kRifle,
       (2 * ammotest::kRifleRounds - 4) / 2},
      {"a second bullet weapon adds its own", 0, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, 2, kRifle,
       ammotest::kRifleRounds + ammotest::kLightRifleRounds - 2},
      {"a weapon not held by its type alone", 0, 0, 0, kLauncher, 5},
  };
  for (const Case& c : cases) {
    VNTERUNIT* s = Spawn(VN_UNIT_TYPE_TERRAN_ZR_0, {20, 20, 0});
    ASSERT_NE(s, nullptr) << c.what;
    // Bullets are picked up before any weapon is given, so they are already in stock when the need
    // is counted.
    Pick(s, kBullet, c.pickUps);
    if (c.pairOf) {
      ASSERT_NE(Give(s, kPair, c.pairOf), nullptr) << c.what;
    } else {
      ASSERT_NE(Give(s, kRifle), nullptr) << c.what;
    }
    if (c.also) {
      ASSERT_NE(Give(s, c.also), nullptr) << c.what;
    }
    EXPECT_EQ(Needed(s, c.asked), c.needed) << c.what;
  }
}

TEST_F(SoldierSupply, AResupplyRestoresHealthArmourAndRoundsAndClearsOrders) {
  VNTERUNIT* s = Spawn(VN_UNIT_TYPE_TERRAN_ZR_0, {20, 20, 0});
  VNUNIT* rifle = Give(s, kRifle);
  ASSERT_NE(rifle, nullptr);
  Pick(s, kBullet, 1);  // loaded into the rifle
  VNUNIT* grenades = Pick(s, kGrenade, 2);
  const float health = vnUNIT_AttrFloat(s->unit, VN_ATTR_HEALTH);
  const float armour = vnUNIT_AttrFloat(s->unit, VN_ATTR_ARMOUR);
  // Health at a quarter, armour at 0, a wait order and the rocket flag set, all of which the
  // resupply must undo.
  vnUNIT_SetAttrFloat(s->unit, VN_ATTR_HEALTH, health / 4);
  vnUNIT_SetAttrFloat(s->unit, VN_ATTR_ARMOUR, 0.0f);
  Send(s, SGM_TERUNIT_ORDER_WAIT, 1, 5);
  ASSERT_FALSE(Orders(s).empty());
  s->stateFlags |= VNTERUNIT_SF_MICRO_ROCKETS;

  // The handler passes the message on, so the answer is not 1.
  EXPECT_NE(Send(s, SGM_TERUNIT_RESUPPLY), 1);  // passed on: the default handler's answer
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(s->unit, VN_ATTR_HEALTH), health);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(s->unit, VN_ATTR_ARMOUR), armour);
  // Every stock is emptied and then refilled from the weapons held. Grenades with no launcher end
  // at 0, and the rifle is back to its full count with a round loaded.
  EXPECT_EQ(Rounds(grenades), 0) << "every stock is emptied first";
  EXPECT_EQ(vnTERUNIT_CountRounds(s, kRifle), ammotest::kRifleRounds);
  EXPECT_EQ(vnWEAPON_HasRoundLoaded(rifle), 1);
  EXPECT_TRUE(Orders(s).empty());
  EXPECT_FALSE(s->stateFlags & VNTERUNIT_SF_MICRO_ROCKETS);
}

TEST_F(SoldierSupply, ASoldierLeftWithARevolverIsReArmedFromHisPlatoonRecord) {
  VNTERUNIT* armed = Spawn(VN_UNIT_TYPE_TERRAN_ZR_0, {20, 20, 0});
  VNTERUNIT* revolverOnly = Spawn(VN_UNIT_TYPE_TERRAN_ZR_0, {30, 20, 0});
  ASSERT_NE(Give(armed, kRifle), nullptr);
  ASSERT_NE(Give(revolverOnly, VN_UNIT_TYPE_WEAPON_REVOLVER), nullptr);
  VNPLATOON_UNIT records[2] = {};
  const VNTERUNIT* soldiers[2] = {armed, revolverOnly};
  VNPLATOON platoon{};
  // Each record is keyed by unit id and placed from VNPLATOON_FIRST_FIELDED on, with every weapon
  // and equipment slot empty.
  for (int32_t i = 0; i < 2; ++i) {
    records[i].nRosterId = static_cast<int32_t>(soldiers[i]->unit->dwId);
    records[i].nUnitType = VN_UNIT_TYPE_TERRAN_ZR_0;
    records[i].nSuitType = VNPLATOON_NONE;
    records[i].anWeapons[0] = records[i].anWeapons[1] = VNPLATOON_NONE;
    records[i].anEquipment[0] = records[i].anEquipment[1] = VNPLATOON_NONE;
    platoon.apUnits[VNPLATOON_FIRST_FIELDED + i] = &records[i];
  }
  // This world has a platoon but no mission task.
  const VNMISSION_WORLD w{nullptr, world.scene(), &platoon};
  vnMISSCONT_SetWorld(&w);
  for (const VNTERUNIT* s : soldiers) Send(s, SGM_TERUNIT_RESUPPLY);
  // Only the soldier holding nothing but a revolver has his record rewritten, with his type's own
  // weapon.
  EXPECT_EQ(records[0].anWeapons[0], VNPLATOON_NONE) << "an armed soldier keeps his record";
  // The ZR soldier's type comes with the smart rifle.
  EXPECT_EQ(records[1].anWeapons[0], kRifle);
  EXPECT_EQ(records[1].anWeapons[1], VNPLATOON_NONE);
}

TEST_F(SoldierSupply, AFadeLevelIsClampedAndReachesTheWeaponAndTheWoundedModel) {
  WriteModels();
  VNTERUNIT* s = Spawn(VN_UNIT_TYPE_TERRAN_ZR_0, {20, 20, 0});
  ASSERT_NE(s->model, nullptr);
  VNUNIT* rifle = Give(s, kRifle);
  SPW_DOBJECT* gun = vnUNIT_FirstObject(rifle);
  ASSERT_NE(gun, nullptr);
  // The wounded model must be shown first so its object exists to be faded.
  ASSERT_EQ(Send(s, SGM_TERUNIT_SHOW_WOUNDED, 1), 1);
  SPW_DOBJECT* wounded = vnTERUNIT_GetWoundedObject(s);
  ASSERT_NE(wounded, nullptr);
  const struct {
    float level;
    SGE_PARAM withWounded;
    float value;       // what the level gives of a full 255
    float woundedValue;
  } cases[] = {
      {0.5f, 0, 127.5f, 255.0f},
      {-2.0f, 1, 0.0f, 0.0f},
      {3.0f, 1, 255.0f, 255.0f},
      {0.2f, 0, 51.0f, 255.0f},
  };
  for (const auto& c : cases) {
    // The model gets only its alpha, while the gun gets colour and alpha and takes its own colour
    // flag.
    Send(s, SGM_TERUNIT_SET_FADE, SGE_PtrParam(&c.level), c.withWounded);
    EXPECT_FLOAT_EQ(s->model->colourB.a, c.value) << c.level;
    EXPECT_FLOAT_EQ(s->model->colourB.r, 255.0f) << "only the model's alpha";
    EXPECT_FLOAT_EQ(gun->colourB.r, c.value) << c.level;
    EXPECT_FLOAT_EQ(gun->colourB.a, c.value) << c.level;
    EXPECT_TRUE(gun->fFlags & SPW_DOBJ_OWN_COLOUR);
    EXPECT_FLOAT_EQ(wounded->colourB.a, c.woundedValue) << c.level;
  }
}

}  // namespace

namespace {

TEST_F(SoldierSupply, TheWeaponChangeAndNoRocketsLinesNeedTheirCause) {
  struct Case {
    const char* what;
    int32_t type;
    int32_t weapon;
    int32_t ammo;  // picked up once, or 0
    uint32_t event;
    int32_t line;
  };
  // Each event value expects a line only when its cause holds: the launcher line needs a loaded
  // launcher in hand, and the rocket line needs a suit that could carry rockets but has none.
  // Otherwise the expected answer is -1.
  const Case cases[] = {
      {"a loaded launcher in hand", VN_UNIT_TYPE_TERRAN_ZR_0, kLauncher, kGrenade, 0x10000000, 27},
      {"a rifle in hand", VN_UNIT_TYPE_TERRAN_ZR_0, kRifle, kBullet, 0x10000000, -1},
      {"a launch suit without rockets", VN_UNIT_TYPE_SUIT_BRAKKAR_0, kRifle, 0, 0x20000000, 27},
      {"a launch suit with rockets", VN_UNIT_TYPE_SUIT_BRAKKAR_1, kRifle, ammotest::kRocketPack,
       0x20000000, -1},
      {"a soldier who never has rockets", VN_UNIT_TYPE_TERRAN_ZR_0, kRifle, 0, 0x20000000, -1},
  };
  for (const Case& c : cases) {
    VNTERUNIT* s = Spawn(c.type, {20, 20, 0});
    ASSERT_NE(s, nullptr) << c.what;
    ASSERT_NE(Give(s, c.weapon), nullptr) << c.what;
    if (c.ammo) Pick(s, c.ammo, 1);
    // The event bits are set directly on the soldier rather than raised through play.
    s->voiceEvents = c.event;
    EXPECT_EQ(vnTERUNIT_SayEventLine(s), c.line) << c.what;
  }
}

}  // namespace
