// Which hand items a soldier may carry, the item types in row order, and stripping suits and
// specialist types, over attribute rows read by the platoon manager at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Each unit type here is also the index of its attribute row: the tests read rows[type], and Walk
// turns a found row back into its type as row - rows.
constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;        // variants h1-h3
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;     // a specialist, h1-h3
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;   // h1: class 0
constexpr int32_t kMissile = VN_UNIT_TYPE_WEAPON_MISSILE_0;    // h2 and h4: class 1 for a man
constexpr int32_t kShotgun = VN_UNIT_TYPE_WEAPON_SHOTGUN_0;    // h3: class 2
constexpr int32_t kCannon = VN_UNIT_TYPE_WEAPON_PLASMACANNON_0;  // h4 only
constexpr int32_t kLevelled = VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0;  // h1, from level 10
constexpr int32_t kMedicOnly = VN_UNIT_TYPE_WEAPON_REVOLVER;     // h1, specialists only
constexpr int32_t kNotInHands = VN_UNIT_TYPE_WEAPON_SNIPER;      // h1 but no hand item
// Suits of slot classes 0, 1 and 2; the first shares only h4 with the cannon.
constexpr int32_t kHeavySuit = VN_UNIT_TYPE_SUIT_COMMAND_0;   // h4
constexpr int32_t kSuitClass1 = VN_UNIT_TYPE_SUIT_BRAKKAR_2;  // h1-h3
constexpr int32_t kSuitClass2 = VN_UNIT_TYPE_SUIT_SCOUT_2;    // h1-h3
constexpr int32_t kSuitClass2Fem = VN_UNIT_TYPE_SUIT_SCOUT_2_FEM;
constexpr int32_t kTech = VN_UNIT_TYPE_TECH_COMBAT_HARNESS;

// Every item row carries VNPLATMAN_ATTR_CARRIED. The second flag decides which FindNext search
// returns the row, and kNotInHands, with CARRIED alone, is returned by none of them.
constexpr uint32_t kHand = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_HAND;
constexpr uint32_t kSuit = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SUIT;
constexpr uint32_t kSpecialist = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SPECIALIST;

// The third int holds the level a soldier must reach to carry the item. The default 0 sets no
// level, while kLevelled's 10 makes CanEquip answer LEVEL_LOW for a rank 0 man.
VNWRITE_UNITATTR Item(int32_t type, uint32_t flags, int32_t minLevel = 0) {
  VNWRITE_UNITATTR row = vnworld::Row(type, flags);
  row.ints[2] = minLevel;  // attribute value 4
  return row;
}
// value10 holds the suit's slot class. The woman flag is ORed into the suit flags, and CanWearSuit
// then refuses that suit to men and refuses men's suits to women.
VNWRITE_UNITATTR SuitOfClass(int32_t type, int32_t slotClass, uint32_t woman = 0) {
  VNWRITE_UNITATTR row = vnworld::Row(type, kSuit | woman);
  row.value10 = slotClass;
  return row;
}

class Equipment : public ::testing::Test {
 protected:
  void SetUp() override {
    // kMan's row has no flags, so no search finds him. kMedicOnly carries both HAND and
    // SPECIALIST, yet the walk test expects only FindNextItemType to return it. The found order
    // follows type index, not the order written here.
    w.WriteAttrs({vnworld::Row(kMan, 0), Item(kMedic, kSpecialist), SuitOfClass(kHeavySuit, 0),
                  SuitOfClass(kSuitClass1, 1), SuitOfClass(kSuitClass2, 2),
                  SuitOfClass(kSuitClass2Fem, 2, VNPLATMAN_ATTR_WOMAN), Item(kCannon, kHand),
                  Item(kLevelled, kHand, 10), Item(kMissile, kHand), Item(kMedicOnly, kHand | VNPLATMAN_ATTR_SPECIALIST),
                  Item(kShotgun, kHand), Item(kRifle, kHand), Item(kNotInHands, VNPLATMAN_ATTR_CARRIED),
                  Item(kTech, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_TECH)});
    // The world starts first, then a promotion file built from a default VNWRITE_PROMOTIONS goes
    // into its content folder, and only after both does vnPLATMAN_Init run.
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(vnWRITE_PromoteFile(w.content().path() + "/units/vn_promote.txt", VNWRITE_PROMOTIONS{}));
    ASSERT_EQ(vnPLATMAN_Init(), 1);
    // Taken after Init, and indexed by unit type until vnPLATMAN_Shutdown in TearDown.
    rows = vnPLATMAN_GetAttributes();
  }
  // ALLAVAIL is front-end state shared across tests, so it is switched off here for the next test.
  // Every unit made through Soldier is freed before the manager shuts down.
  void TearDown() override {
    for (VNPLATOON_UNIT* s : made) vnPLATMAN_FreeUnit(s);
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_ALLAVAIL, 0);
    vnPLATMAN_Shutdown();
  }
  // A man of rank 0 dressed as the type says.
  VNPLATOON_UNIT* Soldier(int32_t type) {
    VNPLATOON_UNIT* s = vnPLATMAN_CreateUnit(kMan, 0, 22, "Ira Vole");
    // Retyping is skipped for kMan, who already has that type.
    // ANewTypeFillsHisHandsWithItsDefaultItems shows that retyping also replaces his hand items
    // and clears dwFlags.
    if (s && type != kMan) vnPLATMAN_SetUnitType(nullptr, s, type);
    made.push_back(s);
    return s;
  }
  vnworld::TestWorld w;
  const VNUNIT_ATTR* rows = nullptr;
  std::vector<VNPLATOON_UNIT*> made;
};

TEST_F(Equipment, TheHandsOfHisSuitOrHarnessDecideWhatHeMayCarry) {
  constexpr int32_t OK = VNPLATMAN_EQUIP_OK, NO = VNPLATMAN_EQUIP_NEVER, LOW = VNPLATMAN_EQUIP_LEVEL_LOW;
  constexpr int32_t kItems = 7;
  // Columns of result follow this order. For a plain man: the rifle (class 0) and missile (class
  // 1) are OK; the shotgun (class 2) and cannon (fourth hand) are NO; kNotInHands has no HAND
  // flag, and kMedicOnly needs a specialist; kLevelled is LOW at rank 0.
  const int32_t items[kItems] = {kRifle, kMissile, kShotgun, kCannon, kNotInHands, kMedicOnly, kLevelled};
  const struct {
    const char* who;
    int32_t wears;  // kMan: nothing
    bool harness;
    int32_t result[kItems];
  } cases[] = {
      {"a man: one hand item of class 0 or 1", kMan, false, {OK, OK, NO, NO, NO, NO, LOW}},
      {"the harness adds a class 2 weapon", kMan, true, {OK, OK, OK, NO, NO, NO, LOW}},
      {"a medic, his own item too", kMedic, false, {OK, OK, OK, NO, NO, OK, LOW}},
      {"suit class 0: only the fourth hand", kHeavySuit, false, {NO, OK, NO, OK, NO, NO, NO}},
      {"suit class 1: no class 1 item", kSuitClass1, false, {OK, NO, OK, NO, NO, NO, LOW}},
      {"suit class 2: a class 1 weapon", kSuitClass2, false, {OK, OK, OK, NO, NO, NO, LOW}},
  };
  for (const auto& c : cases) {
    VNPLATOON_UNIT* s = Soldier(c.wears);
    ASSERT_NE(s, nullptr) << c.who;
    // A harness in the first equipment word is the only change from the plain man's case, and it
    // turns the shotgun column from NO to OK.
    if (c.harness) s->anEquipment[0] = kTech;
    for (int32_t i = 0; i < kItems; ++i)
      EXPECT_EQ(vnPLATMAN_CanEquip(s, &rows[items[i]]), c.result[i]) << c.who << ", item " << items[i];
  }
  EXPECT_EQ(vnPLATMAN_CanEquip(nullptr, &rows[kRifle]), NO);
}

TEST_F(Equipment, TheLevelRuleGivesWayToAllItemsAvailableAndToExperience) {
  VNPLATOON_UNIT* s = Soldier(kMan);
  // With the switch on, the rank 0 man may carry the level 10 item. The switch goes off again
  // before the experience check, so each check tests one cause alone.
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_ALLAVAIL, 1);
  EXPECT_EQ(vnPLATMAN_CanEquip(s, &rows[kLevelled]), VNPLATMAN_EQUIP_OK);
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_ALLAVAIL, 0);
  s->nExperience = 1800;  // level 10
  // He is promoted from his experience before checking again, so the level he reaches, not the
  // switch, lets him carry it.
  vnPLATMAN_PromoteByExperience(s);
  EXPECT_EQ(vnPLATMAN_CanEquip(s, &rows[kLevelled]), VNPLATMAN_EQUIP_OK);
}

// Every type the search finds, each search starting after the last find's row.
std::vector<int32_t> Walk(const VNUNIT_ATTR* (*next)(int32_t)) {
  std::vector<int32_t> types;
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  // The search begins at row 0, and each later call starts one past the row just found, so no row
  // comes back twice. The size cap ends the loop after VN_UNIT_TYPE_COUNT finds.
  for (const VNUNIT_ATTR* row = next(0); row && types.size() < VN_UNIT_TYPE_COUNT;
       row = next(static_cast<int32_t>(row - rows) + 1))
    types.push_back(static_cast<int32_t>(row - rows));
  return types;
}

TEST_F(Equipment, ItemTypesAreFoundInRowOrderByTheirFlags) {
  EXPECT_EQ(Walk(vnPLATMAN_FindNextItemType),
            (std::vector<int32_t>{kLevelled, kMissile, kCannon, kMedicOnly, kShotgun, kRifle}));
  EXPECT_EQ(Walk(vnPLATMAN_FindNextSuitType),
            (std::vector<int32_t>{kHeavySuit, kSuitClass1, kSuitClass2, kSuitClass2Fem}));
  EXPECT_EQ(Walk(vnPLATMAN_FindNextTechType), (std::vector<int32_t>{kTech}));
  EXPECT_EQ(Walk(vnPLATMAN_FindNextSpecialistType), (std::vector<int32_t>{kMedic}))
      << "a specialist's hand item is no specialist type";
  // Searching back from the last type finds the medic, and searching from just below him finds
  // nothing, so no specialist row lies below kMedic.
  EXPECT_EQ(vnPLATMAN_FindPrevSpecialistType(VN_UNIT_TYPE_COUNT - 1), &rows[kMedic]);
  EXPECT_EQ(vnPLATMAN_FindPrevSpecialistType(kMedic - 1), nullptr);
  // Start indices past either end of the table, here VN_UNIT_TYPE_COUNT and -1, give null.
  EXPECT_EQ(vnPLATMAN_FindNextItemType(VN_UNIT_TYPE_COUNT), nullptr);
  EXPECT_EQ(vnPLATMAN_FindNextItemType(-1), nullptr);
}

TEST_F(Equipment, StrippingTakesAwayTheSuitTheSpecialistOrBoth) {
  const struct {
    const char* what;
    void (*strip)(const VNPLATOON*, VNPLATOON_UNIT*);
    int32_t suit, specialist, fightsAs;
  } cases[] = {
      {"specialist", vnPLATMAN_StripSpecialist, kSuitClass1, VNPLATOON_NONE, kSuitClass1},
      {"suit", vnPLATMAN_StripSuit, VNPLATOON_NONE, kMedic, kMedic},
      {"both", vnPLATMAN_StripUnit, VNPLATOON_NONE, VNPLATOON_NONE, kMan},
  };
  for (const auto& c : cases) {
    VNPLATOON_UNIT* s = Soldier(kSuitClass1);
    // He now holds both: the suit from Soldier stays in nSuitType, and the medic goes into
    // nSpecialistType.
    vnPLATMAN_SetUnitType(nullptr, s, kMedic);
    c.strip(nullptr, s);
    EXPECT_EQ(s->nSuitType, c.suit) << c.what;
    EXPECT_EQ(s->nSpecialistType, c.specialist) << c.what;
    // nUnitType stays kMan whatever is stripped. GetUnitType gives the specialist if he has one,
    // else the suit, else the base type: stripping the specialist gives the suit, stripping the
    // suit gives the medic, stripping both gives kMan.
    EXPECT_EQ(s->nUnitType, kMan) << c.what;
    EXPECT_EQ(vnPLATMAN_GetUnitType(s), c.fightsAs) << c.what;
  }
}

// Hand equipment takes the place of a weapon; a weapon in a class 0 suit fills both hands, in
// any other only the first.
TEST_F(Equipment, EquippingFollowsTheKindOfTheItemInHisHands) {
  VNPLATOON_UNIT* harness = Soldier(kMan);
  harness->anEquipment[0] = kTech;
  // With the harness the shotgun is a class 2 weapon he may carry, and it lands in word 0 alone.
  EXPECT_EQ(vnPLATMAN_EquipItem(harness, &rows[kShotgun], 1), 1);
  EXPECT_EQ(harness->anWeapons[0], kShotgun) << "a weapon goes to the first word";
  EXPECT_EQ(harness->anWeapons[1], VNPLATOON_NONE);
  // The rifle is taken as hand equipment here: it goes to word 1 and empties word 0.
  EXPECT_EQ(vnPLATMAN_EquipItem(harness, &rows[kRifle], 1), 1);
  EXPECT_EQ(harness->anWeapons[0], VNPLATOON_NONE) << "hand equipment cleared the weapon";
  EXPECT_EQ(harness->anWeapons[1], kRifle);

  VNPLATOON_UNIT* heavy = Soldier(kHeavySuit);
  // In a class 0 suit the cannon is written to both words.
  EXPECT_EQ(vnPLATMAN_EquipItem(heavy, &rows[kCannon], 0), 1);
  EXPECT_EQ(heavy->anWeapons[0], kCannon);
  EXPECT_EQ(heavy->anWeapons[1], kCannon) << "a class 0 suit's weapon fills both words";
  VNPLATOON_UNIT* light = Soldier(kSuitClass2);
  // A rifle is placed in word 1 first, so the check below shows that a weapon equipped in a class
  // 2 suit clears the second word.
  light->anWeapons[1] = kRifle;
  EXPECT_EQ(vnPLATMAN_EquipItem(light, &rows[kMissile], 0), 1);
  EXPECT_EQ(light->anWeapons[0], kMissile);
  EXPECT_EQ(light->anWeapons[1], VNPLATOON_NONE);

  VNPLATOON_UNIT* man = Soldier(kMan);
  // Every refusal returns 0 and leaves his hands as they were.
  EXPECT_EQ(vnPLATMAN_EquipItem(man, &rows[kCannon], 0), 0) << "he cannot carry it";
  EXPECT_EQ(vnPLATMAN_EquipItem(man, &rows[kLevelled], 0), 0) << "below its level";
  EXPECT_EQ(vnPLATMAN_EquipItem(man, &rows[kTech], 2), 0) << "no hand item";
  EXPECT_EQ(man->anWeapons[0], kRifle) << "the rifle his type gave him stays";
}

// What word 0 holds as his hands see it, and where an item is.
TEST_F(Equipment, TheItemInHisFirstHandIsLookedUpByKindAndWord) {
  const struct {
    const char* who;
    int32_t wears, weapon;
    int32_t kind, twoHanded;
  } cases[] = {
      {"empty hands", kMan, VNPLATOON_NONE, 0, 0},
      {"a rifle in a man's hand", kMan, kRifle, 1, 0},
      {"a cannon he cannot carry", kMan, kCannon, 0, 0},
      {"a class 0 suit's cannon", kHeavySuit, kCannon, 2, 1},
      {"a class 2 suit's missile", kSuitClass2, kMissile, 2, 0},
  };
  // The kind is 0 for empty hands or an item he cannot carry, 1 for a man's own hand item, and 2
  // for a suit's weapon. Only the class 0 suit's cannon counts as two-handed.
  for (const auto& c : cases) {
    VNPLATOON_UNIT* s = Soldier(c.wears);
    s->anWeapons[0] = c.weapon;
    EXPECT_EQ(vnPLATMAN_GetItemKind(s), c.kind) << c.who;
    EXPECT_EQ(vnPLATMAN_IsDoubleWeapon(s), c.twoHanded) << c.who;
  }
  VNPLATOON_UNIT* s = Soldier(kMan);
  s->anWeapons[0] = kRifle;
  s->anWeapons[1] = kMissile;
  s->anEquipment[1] = kTech;
  // Places are numbered with the weapon words first, so kTech in anEquipment[1] comes back as 3.
  // An item he does not hold gives -1.
  EXPECT_EQ(vnPLATMAN_FindEquipment(s, &rows[kRifle]), 0);
  EXPECT_EQ(vnPLATMAN_FindEquipment(s, &rows[kMissile]), 1);
  EXPECT_EQ(vnPLATMAN_FindEquipment(s, &rows[kTech]), 3);
  EXPECT_EQ(vnPLATMAN_FindEquipment(s, &rows[kShotgun]), -1);
  // A null soldier gives kind 0 and no place.
  EXPECT_EQ(vnPLATMAN_GetItemKind(nullptr), 0);
  EXPECT_EQ(vnPLATMAN_FindEquipment(nullptr, &rows[kRifle]), -1);
}

// A new type puts its default items (the first linked types of the unit type table) into his
// hands, each as far as he may carry it; his flags go with his old type.
TEST_F(Equipment, ANewTypeFillsHisHandsWithItsDefaultItems) {
  const struct {
    const char* type;
    int32_t to;
    int32_t hands[VNPLATOON_WEAPONS];
  } cases[] = {
      {"a man: his rifle", kMan, {kRifle, VNPLATOON_NONE}},
      {"a class 0 suit: its cannon in both hands", kHeavySuit, {kCannon, kCannon}},
      {"a class 1 suit: its rifle", kSuitClass1, {kRifle, VNPLATOON_NONE}},
      {"a medic below his light rifle's level: empty hands", kMedic, {VNPLATOON_NONE, VNPLATOON_NONE}},
  };
  for (const auto& c : cases) {
    VNPLATOON_UNIT* s = Soldier(kMan);
    // The missile and the flags are set before retyping to show that the new type replaces both.
    s->anWeapons[0] = kMissile;
    s->dwFlags = VNPLATOON_UNIT_FELL | VNPLATOON_UNIT_CASUALTY_A;
    // The medic's default item is the light rifle, which needs level 10, so a rank 0 man ends with
    // empty hands.
    vnPLATMAN_SetUnitType(nullptr, s, c.to);
    EXPECT_EQ(s->anWeapons[0], c.hands[0]) << c.type;
    EXPECT_EQ(s->anWeapons[1], c.hands[1]) << c.type;
    EXPECT_EQ(s->dwFlags, 0u) << c.type;
  }
}

// A soldier fights with his own stats and his specialist type's, else his suit's.
TEST_F(Equipment, HisStatsAddHisSpecialistOrElseHisSuit) {
  VNPLATOON_UNIT* s = Soldier(kSuitClass1);
  // His own stats are zeroed except stat 3, so his share of every sum is known.
  s->stats = {};
  s->stats.afStats[3] = 40.0f;
  VNPLATMAN_STATBLOCK out{}, suit{}, medic{};
  vnPLATMAN_StatsFromAttributes(&suit, &rows[kSuitClass1]);
  vnPLATMAN_StatsFromAttributes(&medic, &rows[kMedic]);
  // The suit must add something to stat 3; otherwise the final check, which expects 40 alone,
  // could not tell stripping apart from keeping the suit.
  ASSERT_GT(suit.afStats[3], 0.0f);
  ASSERT_EQ(vnPLATMAN_GetUnitStats(s, &out), 1);
  for (int32_t i = 0; i < VNPLATMAN_STATS; ++i)
    EXPECT_FLOAT_EQ(out.afStats[i], suit.afStats[i] + s->stats.afStats[i]) << "suit, stat " << i;
  // Once he is a medic, the medic's stats take the suit's place rather than adding to them.
  vnPLATMAN_SetUnitType(nullptr, s, kMedic);
  ASSERT_EQ(vnPLATMAN_GetUnitStats(s, &out), 1);
  for (int32_t i = 0; i < VNPLATMAN_STATS; ++i)
    EXPECT_FLOAT_EQ(out.afStats[i], medic.afStats[i] + s->stats.afStats[i]) << "medic, stat " << i;
  vnPLATMAN_StripUnit(nullptr, s);
  ASSERT_EQ(vnPLATMAN_GetUnitStats(s, &out), 1);
  EXPECT_FLOAT_EQ(out.afStats[3], 40.0f) << "without either, his own";
}

// A suit by his rank, his sex and the campaign whose slot classes are open.
TEST_F(Equipment, ASuitIsWornByRankSexAndCampaign) {
  int32_t womanProfile = -1;
  // The first profile marked as a woman is used for the women's cases.
  for (int32_t p = 0; p < VNSOLDIER_PROFILES && womanProfile < 0; ++p)
    if (vnPLATMAN_GetProfile(p)->bWoman) womanProfile = p;
  ASSERT_GE(womanProfile, 0);
  const struct {
    const char* who;
    int32_t rank;
    bool woman;
    int32_t suit, campaign, result;
  } cases[] = {
      {"rank 0 wears none", 0, false, kSuitClass2, 2, -1},
      {"rank 1, class 2 open in the first campaign", 1, false, kSuitClass2, 0, 0},
      {"rank 1, a man in a woman's suit", 1, false, kSuitClass2Fem, 0, -1},
      {"rank 1, a woman in a man's suit", 1, true, kSuitClass2, 0, -1},
      {"rank 1, a woman in hers", 1, true, kSuitClass2Fem, 0, 0},
      {"class 1 closed in the first campaign", 1, false, kSuitClass1, 0, 1},
      {"class 1 open in the second", 1, false, kSuitClass1, 1, 0},
      {"rank 6, class 0 closed in the second", 6, false, kHeavySuit, 1, 1},
      {"rank 6, class 0 open in the third", 6, false, kHeavySuit, 2, 0},
      {"rank 6 wears no scout suit", 6, false, kSuitClass2, 2, -1},
      {"rank 8 wears none", 8, false, kHeavySuit, 2, -1},
  };
  for (const auto& c : cases) {
    VNPLATOON_UNIT* s = Soldier(kMan);
    s->nProfile = c.woman ? womanProfile : 22;
    s->nRank = c.rank;
    // Here -1 means he may never wear the suit, 1 means its slot class is closed in that campaign,
    // and 0 means he may wear it. For example, class 1 is closed in campaign 0 and open in 1, and
    // class 0 opens only in campaign 2.
    EXPECT_EQ(vnPLATMAN_CanWearSuit(s, &rows[c.suit], c.campaign), c.result) << c.who;
  }
  // A specialist is refused any suit, even one that is open in the campaign.
  EXPECT_EQ(vnPLATMAN_CanWearSuit(Soldier(kMedic), &rows[kSuitClass2], 2), -1) << "a specialist";
}

}  // namespace

}  // namespace VN_UNITY_ID
