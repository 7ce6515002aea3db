// The mission hub's rules over a platoon built slot by slot: whether the strike team may
// launch, the mandatory lines, the missions with closed pages, and auto-select, whose every
// case must end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/hub.h"
#include "platform/ini.h"
#include "shell/locale.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/commonicons.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Each constant names the unit type a test places or checks, so the cases below read by role
// rather than by the long type names.
constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kWoman = VN_UNIT_TYPE_TERRAN_ZR_0_FEM;
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
constexpr int32_t kMedicFem = VN_UNIT_TYPE_TERRAN_MEDIC_FEM;
constexpr int32_t kTargeting = VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1;  // upgrades to _2
constexpr int32_t kTargetingUp = VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_2;
constexpr int32_t kBinoculars = VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1;
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;  // h1
constexpr int32_t kHeavySuit = VN_UNIT_TYPE_SUIT_COMMAND_0;   // h4: no rifle in its hands
constexpr int32_t kManProfile = 22, kWomanProfile = 84;

// Each mask joins CARRIED with one kind; SetUp gives these rows to the rifle, the tech items and
// the medics.
constexpr uint32_t kHand = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_HAND;
constexpr uint32_t kTech = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_TECH;
constexpr uint32_t kSpecialist = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SPECIALIST;

// Frees a platoon when its Platoon handle leaves scope, so a case that ends early on a failed
// ASSERT still returns its units through vnPLATMAN_FreePlatoon.
struct PlatoonDeleter {
  void operator()(VNPLATOON* p) const { vnPLATMAN_FreePlatoon(p); }
};
using Platoon = std::unique_ptr<VNPLATOON, PlatoonDeleter>;

// Fixture with a test world whose attribute rows cover every type used here, a platman started
// over it, and a copy of mission C1M2 with the allowances set to known values.
class Hub : public ::testing::Test {
 protected:
  void SetUp() override {
    // The suit row is built like the others but with value10 cleared before it is written with the
    // rest.
    VNWRITE_UNITATTR suit = vnworld::Row(kHeavySuit, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SUIT);
    suit.value10 = 0;
    w.WriteAttrs({vnworld::Row(kMan, 0), vnworld::Row(kWoman, VNPLATMAN_ATTR_WOMAN),
                  vnworld::Row(kMedic, kSpecialist), vnworld::Row(kMedicFem, kSpecialist | VNPLATMAN_ATTR_WOMAN),
                  vnworld::Row(kTargeting, kTech), vnworld::Row(kTargetingUp, kTech),
                  vnworld::Row(kBinoculars, kTech), vnworld::Row(kRifle, kHand), suit});
    // Order matters: the world starts, the promotion file is written into its content directory,
    // and only then is the platman started; TearDown shuts the platman down.
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(vnWRITE_PromoteFile(w.content().path() + "/units/vn_promote.txt", VNWRITE_PROMOTIONS{}));
    ASSERT_EQ(vnPLATMAN_Init(), 1);
    // A copy, so each test may change allowances without touching the stored definition; the
    // dereference relies on C1M2 being found.
    def = *vnMISSCONT_FindMissionDef("C1M2");
    // Twelve squad soldiers and three specialists; cases that need other limits change a further
    // copy, not this one.
    def.nSquadAllowance = 12;
    def.nSpecialistAllowance = 3;
  }
  // Platoons made in a test are freed by their handles before this runs, since each handle is a
  // local of the test body.
  void TearDown() override { vnPLATMAN_Shutdown(); }

  // An empty platoon and soldiers put into it; a higher rank is a better soldier.
  static Platoon Empty() {
    // Whatever units the new platoon holds are freed and their slots nulled, so every test places
    // its soldiers slot by slot.
    Platoon p(vnPLATMAN_CreatePlatoon());
    for (VNPLATOON_UNIT*& u : p->apUnits) {
      vnPLATMAN_FreeUnit(u);
      u = nullptr;
    }
    return p;
  }
  // Creates a plain soldier, or a woman with the female type and profile, and stores it in the
  // slot without freeing what was there.
  static VNPLATOON_UNIT* Put(VNPLATOON* p, int32_t slot, int32_t rank, bool woman = false) {
    VNPLATOON_UNIT* u = vnPLATMAN_CreateUnit(woman ? kWoman : kMan, rank, woman ? kWomanProfile : kManProfile, "Ira Vole");
    // Weapon and equipment words are cleared so that only items a test sets are counted or moved.
    for (int32_t& word : u->anWeapons) word = VNPLATOON_NONE;
    for (int32_t& word : u->anEquipment) word = VNPLATOON_NONE;
    // Example: rank 1 in slot 36 gives 136 and in slot 37 gives 137, so among equal ranks the
    // earlier slot holds the worse soldier.
    u->nExperience = rank * 100 + slot;  // ties broken, worse the earlier slot
    p->apUnits[slot] = u;
    return u;
  }
  static void Fill(VNPLATOON* p, int32_t first, int32_t count, int32_t rank) {
    for (int32_t slot = first; slot < first + count; ++slot) Put(p, slot, rank);
  }

  vnworld::TestWorld w;
  VNMISSION_DEF def{};
  // All zero, so no type is required or limited until a test fills a row.
  VNMISSION_INTERFACE rows{};
};

TEST_F(Hub, LaunchFollowsTheMandatoryTechAndAllowanceRules) {
  struct Case {
    const char* name;
    std::function<void(VNPLATOON*, VNMISSION_INTERFACE*, VNMISSION_DEF*)> set;
    int32_t launch;
  };
  // Each case changes a fresh platoon of twelve rank-1 soldiers in slots 36 to 47, and the result
  // is the expected return of vnFEMISSION_CanLaunch.
  const std::vector<Case> cases = {
      {"twelve plain soldiers", [](VNPLATOON*, VNMISSION_INTERFACE*, VNMISSION_DEF*) {}, 1},
      {"a medic required, none fielded",
       [](VNPLATOON*, VNMISSION_INTERFACE* t, VNMISSION_DEF*) { t->aRows[kMedic] = {0, 0, 0, 1, 1, 0, 0}; }, 0},
      {"a medic required, a woman medic fielded",
       [](VNPLATOON* p, VNMISSION_INTERFACE* t, VNMISSION_DEF*) {
         // The row is for the male medic type, yet a female medic in slot 54 meets it.
         t->aRows[kMedic] = {0, 0, 0, 1, 1, 0, 0};
         VNPLATOON_UNIT* u = Put(p, 54, 1, true);
         vnPLATMAN_SetUnitType(p, u, kMedicFem);
       },
       1},
      {"a targeting system required, the upgraded one carried",
       [](VNPLATOON* p, VNMISSION_INTERFACE* t, VNMISSION_DEF*) {
         t->aRows[kTargeting] = {0, 0, 0, 1, 1, 0, 0};
         // Slot 40 carries the upgraded system, which meets the row for the first level.
         p->apUnits[40]->anEquipment[0] = kTargetingUp;
       },
       1},
      {"two targeting systems allowed, three carried",
       [](VNPLATOON* p, VNMISSION_INTERFACE* t, VNMISSION_DEF*) {
         // A row of this shape caps the item at two, as the case names say; three carriers break
         // it, two do not.
         t->aRows[kTargeting] = {0, 1, 2, 0, 0, 0, 0};
         for (int32_t slot : {37, 38, 39}) p->apUnits[slot]->anEquipment[1] = kTargeting;
       },
       0},
      {"two targeting systems allowed, two carried",
       [](VNPLATOON* p, VNMISSION_INTERFACE* t, VNMISSION_DEF*) {
         t->aRows[kTargeting] = {0, 1, 2, 0, 0, 0, 0};
         for (int32_t slot : {37, 38}) p->apUnits[slot]->anEquipment[1] = kTargeting;
       },
       1},
      {"thirteen soldiers where twelve are allowed, every row met",
       [](VNPLATOON* p, VNMISSION_INTERFACE*, VNMISSION_DEF*) { Put(p, 50, 0); }, 0},
      {"three specialists where two are allowed",
       [](VNPLATOON* p, VNMISSION_INTERFACE*, VNMISSION_DEF* d) {
         d->nSpecialistAllowance = 2;
         // Three medics in slots 54 to 56 against an allowance lowered to two.
         for (int32_t slot : {54, 55, 56}) vnPLATMAN_SetUnitType(p, Put(p, slot, 1), kMedic);
       },
       0},
  };
  // Each case gets its own platoon, table and copy of def, so no change leaks into the next.
  for (const Case& c : cases) {
    Platoon p = Empty();
    Fill(p.get(), 36, 12, 1);
    VNMISSION_INTERFACE table{};
    VNMISSION_DEF d = def;
    c.set(p.get(), &table, &d);
    EXPECT_EQ(vnFEMISSION_CanLaunch(&table, p.get(), &d), c.launch) << c.name;
  }
}

TEST_F(Hub, MandatoryLinesShowHeldOverRequiredInTheirColours) {
  Platoon p = Empty();
  Fill(p.get(), 36, 2, 1);
  // Two plain soldiers in the squads and two medics in slots 54 and 55; the rows below require one
  // medic, two targeting systems and one pair of binoculars.
  for (int32_t slot : {54, 55}) vnPLATMAN_SetUnitType(p.get(), Put(p.get(), slot, 1), kMedic);
  rows.aRows[kMedic] = {0, 0, 0, 1, 1, 0, 0};
  rows.aRows[kTargeting] = {0, 0, 0, 1, 2, 0, 0};
  rows.aRows[kBinoculars] = {0, 0, 0, 1, 1, 0, 0};
  std::vector<std::string> names(VN_LOCALE_NUM_LINES);
  names[1 + kMedic] = "Medic";
  names[1 + kTargeting] = "Targeting system";
  names[1 + kBinoculars] = "Field binoculars";
  // The files are written into the working directory and the ini cache is flushed, so
  // vnLOCALE_Init reads the new files rather than cached ones.
  ASSERT_TRUE(vnWRITE_LocaleAllLanguages(".", names));
  PLAT_IniFlushCache();
  ASSERT_EQ(vnLOCALE_Init(), 1);
  VNFEMISSION_LINE lines[4] = {};
  // Room for four lines is given, but only the three mandatory rows yield one.
  ASSERT_EQ(vnFEMISSION_MandatoryLines(&rows, p.get(), lines, 4), 3);
  vnLOCALE_Free();
  EXPECT_EQ(lines[0].nType, kMedic);
  // Two medics held over one required counts as met; no targeting system against two required is
  // unmet, and the name takes its plural when two are required.
  EXPECT_EQ(lines[0].dwColour, VNFEMISSION_MET_COLOUR);
  EXPECT_STREQ(lines[0].szText, "2/1 Medic");
  EXPECT_EQ(lines[1].nType, kTargeting);
  EXPECT_EQ(lines[1].dwColour, VNFEMISSION_UNMET_COLOUR);
  EXPECT_STREQ(lines[1].szText, "0/2 Targeting systems");
  EXPECT_STREQ(lines[2].szText, "0/1 Field binoculars");
}

TEST_F(Hub, TheTrainingOpeningAndTheNightMissionKeepTheirPagesClosed) {
  const struct {
    const char* name;
    int32_t closed;
  } cases[] = {{"C1M3", 1}, {"C1M1A", 1}, {"C1M1B", 1}, {"C1M1D", 1}, {"C1M1C", 0}, {"C1M2", 0}, {"C2M1", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(vnFEMISSION_PagesClosed(vnMISSCONT_FindMissionDef(c.name)), c.closed) << c.name;
  EXPECT_EQ(vnFEMISSION_PagesClosed(nullptr), 0);
}

TEST_F(Hub, AutoSelectSendsTheSixWorstOfEighteenToTheReserve) {
  Platoon p = Empty();
  // Odd i gets rank 5, even i rank 1, so nine of each stand in slots 36 to 53, six over the
  // allowance of twelve.
  for (int32_t i = 0; i < 18; ++i) Put(p.get(), 36 + i, i % 2 ? 5 : 1);  // nine of rank 5
  vnSTRIKE_AutoSelect(p.get(), &rows, &def);
  EXPECT_EQ(vnPLATMAN_CountStrikeSquads(p.get()), 12);
  EXPECT_EQ(vnPLATMAN_CountReserve(p.get()), 6);
  // Only reserve slots are checked: every soldier sent out has rank 1.
  for (int32_t slot = 0; slot < 36; ++slot)
    if (const VNPLATOON_UNIT* u = p->apUnits[slot]) {
      EXPECT_EQ(u->nRank, 1) << slot;
    }
  // All nine rank-5 soldiers are still in the platoon.
  EXPECT_EQ(vnPLATMAN_CountUnitsOfRank(p.get(), 5), 9);
}

// The worst leaves first, into the first free reserve slot; of soldiers equal in every way the
// later slot leaves first. The reserve's first squad then takes its best as its leader.
TEST_F(Hub, AutoSelectSendsTheWorstOutFirstAndOfEqualsTheLaterSlot) {
  Platoon p = Empty();
  for (int32_t slot = 36; slot < 54; ++slot) {  // experience 100 x rank + slot, but the equals
    // Slots 38, 41 and 45 get rank 1 and the same experience, kills and stat, so only their slots
    // tell them apart; slots 40, 47 and 50 get rank 2 with experience 240, 247 and 250; the rest
    // get rank 5.
    const bool equal = slot == 38 || slot == 41 || slot == 45;
    VNPLATOON_UNIT* u = Put(p.get(), slot, equal ? 1 : slot == 40 || slot == 47 || slot == 50 ? 2 : 5);
    if (!equal) continue;
    u->nExperience = 100;
    u->nKills = 0;
    u->stats.afStats[3] = 1.0f;
  }
  // A copy of the slots before auto-select, to find where each soldier went.
  std::array<const VNPLATOON_UNIT*, VNPLATOON_SLOTS> was{};
  std::copy(std::begin(p->apUnits), std::end(p->apUnits), was.begin());
  vnSTRIKE_AutoSelect(p.get(), &rows, &def);
  // Out in the order 45, 41, 38, 40, 47, 50; then 50, the best of them, swaps into slot 0.
  const int32_t from[] = {50, 41, 38, 40, 47, 45};
  for (int32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(p->apUnits[slot], was[from[slot]]) << slot;
  EXPECT_EQ(vnPLATMAN_CountReserve(p.get()), 6);
}

TEST_F(Hub, AutoSelectFillsTheSquadsFromTheBestOfTheReserve) {
  Platoon p = Empty();
  Put(p.get(), 36, 6);
  // Eleven rank-3 soldiers in reserve slots 0 to 10 and nine rank-0 in slots 11 to 19; the one
  // rank-6 squad soldier leaves room for exactly eleven, so every rank-3 one goes in.
  for (int32_t i = 0; i < 20; ++i) Put(p.get(), i, i < 11 ? 3 : 0);
  vnSTRIKE_AutoSelect(p.get(), &rows, &def);
  EXPECT_EQ(vnPLATMAN_CountStrikeSquads(p.get()), 12);
  for (int32_t slot = 36; slot < 54; ++slot)
    if (const VNPLATOON_UNIT* u = p->apUnits[slot]) {
      EXPECT_GE(u->nRank, 3) << slot;
    }
}

// A mission that allows fewer specialists than the platoon fields (the training courses allow
// none): the last ones go to the reserve as plain soldiers and the team may launch.
TEST_F(Hub, AutoSelectSendsSpecialistsPastTheAllowanceToTheReserveFromTheLastSlot) {
  const struct {
    int32_t allowed;
    std::vector<int32_t> kept;  // the specialist slots still held
  } cases[] = {{0, {}}, {1, {54}}, {2, {54, 55}}, {3, {54, 55, 56}}};
  for (const auto& c : cases) {
    Platoon p = Empty();
    // The squads are already full, so a stripped specialist cannot go there; this is why the
    // reserve ends with 3 less the allowance.
    Fill(p.get(), 36, 12, 1);
    std::vector<VNPLATOON_UNIT*> specialists;
    for (int32_t slot : {54, 55, 56}) {
      specialists.push_back(Put(p.get(), slot, 3));
      vnPLATMAN_SetUnitType(p.get(), specialists.back(), kMedic);
    }
    VNMISSION_DEF d = def;
    d.nSpecialistAllowance = c.allowed;
    vnSTRIKE_AutoSelect(p.get(), &rows, &d);
    EXPECT_EQ(vnPLATMAN_CountSpecialists(p.get()), c.allowed) << c.allowed;
    EXPECT_EQ(vnPLATMAN_CountReserve(p.get()), 3 - c.allowed) << c.allowed;
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t slot = 54 + i;
      const bool kept = std::find(c.kept.begin(), c.kept.end(), slot) != c.kept.end();
      // A kept slot still holds its own specialist; a stripped one must also have no specialist
      // type.
      EXPECT_EQ(p->apUnits[slot] == specialists[i], kept) << c.allowed << " slot " << slot;
      if (!kept) {
        EXPECT_EQ(specialists[i]->nSpecialistType, VNPLATOON_NONE) << c.allowed << " slot " << slot;
      }
    }
    EXPECT_EQ(vnPLATMAN_CountStrikeSquads(p.get()), 12) << c.allowed;
    EXPECT_EQ(vnFEMISSION_CanLaunch(&rows, p.get(), &d), 1) << c.allowed;
  }
}

TEST_F(Hub, AutoSelectTrimsALimitedItemFromTheFirstCarriersInSlotOrder) {
  Platoon p = Empty();
  Fill(p.get(), 36, 12, 1);
  // Four carriers against a cap of two: slots 38 and 40 lose the item, and 44 with the upgrade and
  // 47 keep theirs.
  for (int32_t slot : {38, 40, 44, 47}) p->apUnits[slot]->anEquipment[0] = kTargeting;
  p->apUnits[44]->anEquipment[0] = kTargetingUp;  // the upgrade counts as the item
  rows.aRows[kTargeting] = {0, 1, 2, 0, 0, 0, 0};
  // Auto-select sorts the squad leaders, which moves soldiers: follow them by their records.
  VNPLATOON_UNIT* carriers[4] = {p->apUnits[38], p->apUnits[40], p->apUnits[44], p->apUnits[47]};
  vnSTRIKE_AutoSelect(p.get(), &rows, &def);
  EXPECT_EQ(vnSTRIKE_CountItem(p.get(), kTargeting), 2);
  EXPECT_EQ(carriers[0]->anEquipment[0], VNPLATOON_NONE);
  EXPECT_EQ(carriers[1]->anEquipment[0], VNPLATOON_NONE);
  EXPECT_EQ(carriers[2]->anEquipment[0], kTargetingUp);
  EXPECT_EQ(carriers[3]->anEquipment[0], kTargeting);
}

TEST_F(Hub, AutoSelectMakesAMandatorySpecialistOfHisSex) {
  Platoon p = Empty();
  Fill(p.get(), 36, 12, 1);
  // The woman of rank 4 outranks the rank-2 man, so she is the one made a medic, and of the female
  // type.
  Put(p.get(), 0, 4, true);  // the best of the reserve
  Put(p.get(), 1, 2);
  rows.aRows[kMedic] = {0, 0, 0, 1, 1, 0, 0};
  vnSTRIKE_AutoSelect(p.get(), &rows, &def);
  ASSERT_NE(p->apUnits[54], nullptr);
  EXPECT_EQ(p->apUnits[54]->nSpecialistType, kMedicFem);
  EXPECT_EQ(p->apUnits[54]->nRank, 4);
  EXPECT_EQ(vnFEMISSION_CanLaunch(&rows, p.get(), &def), 1);
}

TEST_F(Hub, AutoSelectPlacesTechAndWeaponsAndStripsSuitsForThem) {
  Platoon p = Empty();
  Fill(p.get(), 36, 3, 1);
  for (int32_t slot = 36; slot < 39; ++slot) vnPLATMAN_SetUnitType(p.get(), p->apUnits[slot], kHeavySuit);
  // With the upgrade bought for the targeting system, auto-select is expected to place the
  // upgraded type, three of them.
  p->anUpgrade[kTargeting] = 1;
  rows.aRows[kTargeting] = {0, 0, 0, 1, 3, 0, 0};
  rows.aRows[kRifle] = {0, 0, 0, 1, 1, 0, 0};
  // Three soldiers for three systems and one rifle; since the rows are mandatory, one suited
  // soldier must give up the suit to carry the rifle.
  def.nSquadAllowance = 3;
  vnSTRIKE_AutoSelect(p.get(), &rows, &def);
  EXPECT_EQ(vnSTRIKE_CountItem(p.get(), kTargetingUp), 3) << "the bought version goes in";
  EXPECT_EQ(vnSTRIKE_CountItem(p.get(), kRifle), 1);
  int32_t suits = 0;
  for (int32_t slot = 36; slot < 39; ++slot) suits += p->apUnits[slot]->nSuitType == kHeavySuit ? 1 : 0;
  EXPECT_EQ(suits, 2) << "one soldier left his suit to carry the rifle";
  EXPECT_EQ(vnFEMISSION_CanLaunch(&rows, p.get(), &def), 1);
}

TEST_F(Hub, DropsAreRefusedAgainstTheAllowancesAndSwapSpecialistTypes) {
  struct Case {
    const char* name;
    // Squads are filled from slot 36, specialists from 54, and one reserve soldier always stands
    // in slot 0; the specialist allowance is two in every case.
    int32_t squads, specialists;  // filled from slot 36 and from slot 54
    int32_t from, to;
    int32_t moved;
  } cases[] = {
      {"reserve onto an empty squad slot, squads full", 12, 0, 0, 50, 0},
      {"reserve onto an empty squad slot, room left", 11, 0, 0, 50, 1},
      {"reserve onto a squad soldier, squads full", 12, 0, 0, 40, 1},
      {"squad onto an empty specialist slot, allowance reached", 12, 2, 40, 56, 0},
      {"squad onto an empty specialist slot, room left", 12, 1, 40, 55, 1},
      {"specialist onto an empty squad slot, squads full", 12, 1, 54, 50, 0},
      {"specialist onto the reserve", 12, 1, 54, 1, 1},
  };
  for (const Case& c : cases) {
    Platoon p = Empty();
    Fill(p.get(), 36, c.squads, 1);
    Put(p.get(), 0, 1);
    for (int32_t i = 0; i < c.specialists; ++i)
      vnPLATMAN_SetUnitType(p.get(), Put(p.get(), 54 + i, 1), kMedic);
    VNMISSION_DEF d = def;
    d.nSpecialistAllowance = 2;
    VNPLATOON_UNIT* mover = p->apUnits[c.from];
    EXPECT_EQ(vnSTRIKE_Drop(p.get(), &rows, &d, c.from, c.to), c.moved) << c.name;
    // The mover is found in the target slot only when the drop succeeds.
    EXPECT_EQ(p->apUnits[c.to] == mover, c.moved == 1) << c.name;
    // Moving into a specialist slot gives the medic type; leaving one clears the type.
    if (c.moved && c.to >= VNPLATOON_FIRST_SPECIALIST) {
      EXPECT_EQ(mover->nSpecialistType, kMedic) << c.name;
    }
    if (c.moved && c.from >= VNPLATOON_FIRST_SPECIALIST) {
      EXPECT_EQ(mover->nSpecialistType, VNPLATOON_NONE) << c.name;
    }
  }
}

TEST_F(Hub, ASoldierDroppedOnASpecialistTakesHisTypeAndTheOtherLosesIt) {
  Platoon p = Empty();
  Fill(p.get(), 36, 2, 1);
  VNPLATOON_UNIT* medic = Put(p.get(), 54, 1);
  vnPLATMAN_SetUnitType(p.get(), medic, kMedic);
  VNPLATOON_UNIT* mover = p->apUnits[37];
  // A drop onto an occupied specialist slot swaps the two soldiers: the incoming one takes the
  // medic type and the displaced medic lands in slot 37 as a plain soldier.
  ASSERT_EQ(vnSTRIKE_Drop(p.get(), &rows, &def, 37, 54), 1);
  EXPECT_EQ(p->apUnits[54], mover);
  EXPECT_EQ(mover->nSpecialistType, kMedic);
  EXPECT_EQ(p->apUnits[37], medic);
  EXPECT_EQ(medic->nSpecialistType, VNPLATOON_NONE);
}

// Each case once spun for ever; now the type is given up and the run ends.
TEST_F(Hub, AutoSelectEndsWhereTheRulesCannotBeMet) {
  struct Case {
    const char* name;
    std::function<void(VNPLATOON*, VNMISSION_INTERFACE*, VNMISSION_DEF*)> set;
  };
  // Every case starts from twelve rank-1 squad soldiers and an empty reserve; auto-select must
  // return and leave a team that cannot launch.
  const std::vector<Case> cases = {
      {"a mandatory specialist where none are allowed",
       [](VNPLATOON*, VNMISSION_INTERFACE* t, VNMISSION_DEF* d) {
         d->nSpecialistAllowance = 0;
         t->aRows[kMedic] = {0, 0, 0, 1, 1, 0, 0};
       }},
      {"a mandatory specialist with nobody in the reserve",
       [](VNPLATOON*, VNMISSION_INTERFACE* t, VNMISSION_DEF*) { t->aRows[kMedic] = {0, 0, 0, 1, 2, 0, 0}; }},
      {"a tech item where every tech word holds another mandatory item",
       [](VNPLATOON* p, VNMISSION_INTERFACE* t, VNMISSION_DEF*) {
         t->aRows[kTargeting] = {0, 0, 0, 1, 1, 0, 0};
         t->aRows[kBinoculars] = {0, 0, 0, 1, 1, 0, 0};
         // Every equipment word of every squad soldier holds binoculars, leaving none for the
         // targeting system.
         for (int32_t slot = 36; slot < 48; ++slot)
           for (int32_t& word : p->apUnits[slot]->anEquipment) word = kBinoculars;
       }},
      {"a weapon nobody can carry and no suit to take off",
       [](VNPLATOON*, VNMISSION_INTERFACE* t, VNMISSION_DEF*) { t->aRows[kRifle] = {0, 0, 0, 1, 40, 0, 0}; }},
      {"more soldiers than the allowance and a full reserve",
       [](VNPLATOON* p, VNMISSION_INTERFACE*, VNMISSION_DEF*) {
         // The reserve's thirty-six slots are filled and six more soldiers go into slots 48 to 53,
         // so eighteen stand in the squads with nowhere to send the extra six.
         Fill(p, 0, 36, 0);
         Fill(p, 48, 6, 1);
       }},
  };
  for (const Case& c : cases) {
    Platoon p = Empty();
    Fill(p.get(), 36, 12, 1);
    VNMISSION_INTERFACE table{};
    VNMISSION_DEF d = def;
    c.set(p.get(), &table, &d);
    vnSTRIKE_AutoSelect(p.get(), &table, &d);
    EXPECT_EQ(vnFEMISSION_CanLaunch(&table, p.get(), &d), 0) << c.name;
    // Only the first case lowers the allowance to zero; then no soldier may have been made a
    // specialist.
    if (d.nSpecialistAllowance == 0) {
      EXPECT_EQ(vnPLATMAN_CountSpecialists(p.get()), 0) << c.name;
    }
  }
}

}  // namespace

namespace {

// The reserve's and the strike team's position controls name their slots; others none.
TEST(HubPositions, ControlIdsMapToTheirSlots) {
  const struct {
    int32_t id, slot;
  } cases[] = {{85, 0}, {120, 35}, {121, -1}, {84, -1}, {58, 36}, {75, 53}, {76, 54}, {78, 56}, {79, -1}, {57, -1}};
  for (const auto& c : cases) EXPECT_EQ(vnFE_SlotOfControl(c.id), c.slot) << c.id;
}

// A position shows the soldier's own icon in view mode 0 and in modes 1-4 the icon of his
// equipment word mode - 1; nothing for an empty word or an empty slot.
TEST_F(Hub, AReservePositionShowsTheIconOfItsViewMode) {
  auto icons = std::make_unique<VNCOMMON_ICONS>();
  // Only these three types are marked loaded, so only their frames can come back.
  for (int32_t type : {kMan, kRifle, kTargeting}) icons->aUnitTypes[type].bLoaded = 1;
  Platoon p = Empty();
  // Weapon word 0 holds the rifle and equipment word 1 the targeting system; going by the cases,
  // mode 1 shows weapon word 0 and mode 4 equipment word 1, while modes 2 and 3 find words that
  // Put cleared and return null.
  VNPLATOON_UNIT* u = Put(p.get(), 4, 1);
  u->anWeapons[0] = kRifle;
  u->anEquipment[1] = kTargeting;
  const struct {
    int32_t slot, mode;
    const SPW_B2DFRAME* icon;
  } cases[] = {{4, 0, &icons->aUnitTypes[kMan].frame},    {4, 1, &icons->aUnitTypes[kRifle].frame},
               {4, 2, nullptr},                           {4, 3, nullptr},
               {4, 4, &icons->aUnitTypes[kTargeting].frame}, {5, 0, nullptr}};
  for (const auto& c : cases)
    EXPECT_EQ(vnRESERVE_PositionIcon(icons.get(), p.get(), c.slot, c.mode), c.icon) << c.slot << " mode " << c.mode;
}

// A soldier dropped on a reserve position changes places with whoever is there; off a
// specialist position he loses his specialist type; from an empty slot nothing moves.
TEST_F(Hub, AReserveDropSwapsTheSlotsAndStripsASpecialist) {
  Platoon p = Empty();
  VNPLATOON_UNIT* medic = Put(p.get(), 54, 1);
  vnPLATMAN_SetUnitType(p.get(), medic, kMedic);
  ASSERT_EQ(vnPLATMAN_GetUnitType(medic), kMedic);
  VNPLATOON_UNIT* reserve = Put(p.get(), 3, 1);
  // Medic and reserve soldier change places, and the medic loses his specialist type and is a
  // plain soldier again.
  EXPECT_EQ(vnRESERVE_Drop(p.get(), 54, 3), 1);
  EXPECT_EQ(p->apUnits[3], medic);
  EXPECT_EQ(p->apUnits[54], reserve);
  EXPECT_EQ(vnPLATMAN_GetUnitType(medic), kMan) << "the specialist stays one in the reserve";
  // Into an empty slot the soldier simply moves, leaving slot 3 null.
  EXPECT_EQ(vnRESERVE_Drop(p.get(), 3, 10), 1);
  EXPECT_EQ(p->apUnits[10], medic);
  EXPECT_EQ(p->apUnits[3], nullptr);
  // A drop from the now empty slot 3, or to a slot number equal to VNPLATOON_SLOTS, moves nothing
  // and returns 0.
  EXPECT_EQ(vnRESERVE_Drop(p.get(), 3, 10), 0) << "an empty slot dropped";
  EXPECT_EQ(vnRESERVE_Drop(p.get(), 10, VNPLATOON_SLOTS), 0) << "a slot outside the platoon";
}

}  // namespace

namespace {

// Of the three specialist positions, three less the allowance go off: the empty ones first,
// from slot 56 back; bit k is slot 54 + k.
TEST_F(Hub, SpecialistPositionsGoOffEmptyOnesFirstFromTheLast) {
  const struct {
    int32_t allowed;
    std::vector<int32_t> filled;
    uint32_t off;
  } cases[] = {{3, {}, 0u},          {0, {54}, 7u},     {-1, {}, 7u},       {2, {}, 4u},
               {2, {56}, 2u},        {1, {54}, 6u},     {1, {54, 55, 56}, 6u}, {2, {54, 55, 56}, 4u},
               {1, {55, 56}, 5u},    {0, {54, 55, 56}, 7u}, {5, {}, 0u}};
  for (const auto& c : cases) {
    Platoon p = Empty();
    for (int32_t slot : c.filled) Put(p.get(), slot, 1);
    EXPECT_EQ(vnSTRIKE_SpecialistsOff(p.get(), c.allowed), c.off) << "allowed " << c.allowed << ", filled "
                                                                  << c.filled.size();
  }
}

// A specialist steps through the types of his sex that the mission does not exclude; one who is
// none, or has no type left that way, stays as he is.
TEST_F(Hub, ASpecialistStepsThroughTheAllowedTypesOfHisSex) {
  Platoon p = Empty();
  VNPLATOON_UNIT* man = Put(p.get(), 54, 1);
  VNPLATOON_UNIT* woman = Put(p.get(), 55, 1, true);
  // With no row excluded, the first type offered is the medic of the soldier's sex.
  EXPECT_EQ(vnSTRIKE_FindSpecialist(&rows, man, 1), kMedic);
  EXPECT_EQ(vnSTRIKE_FindSpecialist(&rows, woman, 1), kMedicFem);
  // StepSpecialist gives -1 for a soldier with no specialist type, and for a medic with no other
  // allowed type in either direction, who keeps his type.
  EXPECT_EQ(vnSTRIKE_StepSpecialist(p.get(), &rows, man, 1), -1) << "he is no specialist";
  vnPLATMAN_SetUnitType(p.get(), man, kMedic);
  EXPECT_EQ(vnSTRIKE_StepSpecialist(p.get(), &rows, man, 1), -1);
  EXPECT_EQ(vnSTRIKE_StepSpecialist(p.get(), &rows, man, -1), -1);
  EXPECT_EQ(man->nSpecialistType, kMedic);
  // Once the medic row is excluded, a man finds no specialist type at all.
  rows.aRows[kMedic].bExcluded = 1;
  EXPECT_EQ(vnSTRIKE_FindSpecialist(&rows, man, 1), -1) << "an excluded type is offered";
}

}  // namespace

}  // namespace VN_UNITY_ID
