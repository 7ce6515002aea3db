// The unit type table: names, classes, model variants and the model names built from them.
#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/tasktypes.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// Lookup ignores case, so the lower-case name still finds index 34; an unknown name, an empty
// string and null each give -1.
TEST(UnitTypeTable, NamesFindTheirOwnIndexInAnyCase) {
  EXPECT_EQ(vnUNITMAN_FindTypeByName("vn_unit_type_pe_bughole"), VN_UNIT_TYPE_PE_BUGHOLE);
  EXPECT_EQ(VN_UNIT_TYPE_PE_BUGHOLE, 34);
  EXPECT_EQ(vnUNITMAN_FindTypeByName("VN_UNIT_TYPE_NO_SUCH_THING"), -1);
  EXPECT_EQ(vnUNITMAN_FindTypeByName(""), -1);
  EXPECT_EQ(vnUNITMAN_FindTypeByName(nullptr), -1);
  // Every entry's own name must lead back to that same index, so two entries may not share a name
  // in any case.
  for (int32_t t = 0; t < VN_UNIT_TYPE_COUNT; ++t) {
    EXPECT_EQ(vnUNITMAN_FindTypeByName(vnUNITMAN_GetTypeInfo(t)->pszName), t) << t;
  }
  EXPECT_STREQ(vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TERRAN_ZR_TOBRIN)->pszName,
               "VN_UNIT_TYPE_TERRAN_ZR_TOBRIN");
  // VN_UNIT_TYPE_FREE and -1 both lie outside the table and give no entry rather than a row.
  EXPECT_EQ(vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_FREE), nullptr);
  EXPECT_EQ(vnUNITMAN_GetTypeInfo(-1), nullptr);
}

// anLinked holds type indices, or -1 for an empty slot; only slot 0 is the default weapon, and
// that weapon must share at least one model variant bit with its holder type.
TEST(UnitTypeTable, EveryDefaultWeaponIsOneItsSoldierCanHold) {
  for (int32_t t = 0; t < VN_UNIT_TYPE_COUNT; ++t) {
    const VNUNIT_TYPE* e = vnUNITMAN_GetTypeInfo(t);
    for (int32_t linked : e->anLinked) {
      EXPECT_TRUE(linked >= -1 && linked < VN_UNIT_TYPE_COUNT) << t;
    }
    const int32_t weapon = e->anLinked[0];
    if (weapon >= 0) {
      EXPECT_NE(vnUNITTYPE_SharedFlags(t, weapon), 0) << t << " holds " << weapon;
    }
  }
}

// The class comes from the table entry alone; the two tech types expected at 0 have no class of
// their own.
TEST(UnitTypeTable, ClassesFollowTheGroupsOfTypes) {
  struct Case {
    int32_t type;
    int32_t classId;
  } cases[] = {
      {VN_UNIT_TYPE_AMMO_ENERGY_CELL_0, VNTT_AMMO},
      {VN_UNIT_TYPE_AMMO_SNIPER_BULLET, VNTT_AMMO},
      {VN_UNIT_TYPE_BUG_GRAVEN, VNTT_BUG_CORTEX},
      {VN_UNIT_TYPE_BUG_PSYCHO_WORKER, VNTT_BUG_WORKER},
      {VN_UNIT_TYPE_PE_BUGHOLE, VNTT_BUGHOLE},
      {VN_UNIT_TYPE_PE_FUNG, VNTT_PE_PROP},
      {VN_UNIT_TYPE_SUIT_COMMAND_2_FEM, VNTT_SUIT_COMMAND},
      {VN_UNIT_TYPE_TERRAN_COMBATENG, VNTT_TERRAN_COMBATENG},
      {VN_UNIT_TYPE_WEAPON_CHAINCANNON_1, VNTT_WEAPON_CHAINCANNON},
      {VN_UNIT_TYPE_TECH_COMBAT_HARNESS, VNTT_TECH_COMBAT_HARNESS},
      {VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1, 0},
      {VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_2, 0},
      {VN_UNIT_TYPE_TERRAN_ZR_HALVICK, VNTT_TERRAN_INFANTRY},
      // The classes that serve them by name: the spark flies as a missile, Tovar is a psychic
      // and Ferrand a civilian.
      {VN_UNIT_TYPE_PROJECTILE_BUGSPARK, VNTT_PROJECTILE_MISSILE},
      {VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR, VNTT_TERRAN_PSYCHIC},
      {VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND, VNTT_TERRAN_CIVILIAN},
  };
  for (const Case& c : cases) EXPECT_EQ(vnUNITMAN_GetTypeInfo(c.type)->nClassId, c.classId) << c.type;
}

// SharedFlags gives the variant bits two types have in common: the command suit and the light
// rifle share none, the Brakkar suit and the chain cannon share 0x8, and VN_UNIT_TYPE_FREE shares
// nothing.
TEST(UnitTypeFlags, VariantBitsNameTheModelVariant) {
  EXPECT_EQ(vnUNITTYPE_SharedFlags(VN_UNIT_TYPE_SUIT_COMMAND_0, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0), 0);
  EXPECT_EQ(vnUNITTYPE_SharedFlags(VN_UNIT_TYPE_SUIT_BRAKKAR_0, VN_UNIT_TYPE_WEAPON_CHAINCANNON_0), 0x8);
  EXPECT_EQ(vnUNITTYPE_SharedFlags(VN_UNIT_TYPE_FREE, VN_UNIT_TYPE_WEAPON_CHAINCANNON_0), 0);
  struct Case {
    int32_t flags;
    int32_t index;
    const char* name;
  } cases[] = {{0x5, 2, "h3"}, {0, -1, ""}, {0x1, 0, "h1"}, {0xC, 3, "h4"}, {0x10, 4, ""},
               {static_cast<int32_t>(0x80000000u), 31, ""}};
  // The index is that of the highest set bit and the name is "h" followed by the index plus one:
  // 0x5 has bits 0 and 2, so index 2 and "h3"; 0xC gives 3 and "h4". No bits gives -1, and bits
  // above 3 (0x10, bit 31) have an index but an empty name.
  for (const Case& c : cases) {
    EXPECT_EQ(vnUNITTYPE_FlagBitIndex(c.flags), c.index) << c.flags;
    EXPECT_STREQ(vnUNITTYPE_FlagBitName(c.flags), c.name) << c.flags;
  }
}

// A name is "Export/POWs/", the variant name and an underscore, then the type's model text and the
// given parts; the digit before "m" follows the loaded rank, 1 here and 3 once the demo rows are
// in.
TEST(UnitTypeModels, NamesAreBuiltFromPrefixVariantAndRank) {
  // No attribute rows loaded: the rank reads as 0.
  EXPECT_STREQ(vnUNITMAN_BuildPowName(VN_UNIT_TYPE_SUIT_COMMAND_2, 0x4, "m", ""),
               "Export/POWs/h3_tcom31m.pow");
  EXPECT_STREQ(vnUNITMAN_BuildPowName(VN_UNIT_TYPE_WEAPON_LIGHTCANNON_1, 0xC, "h", "L"),
               "Export/POWs/h4_wlc1hL.pow");
  // A null middle part adds nothing to the path.
  EXPECT_STREQ(vnUNITMAN_BuildPowPath(VN_UNIT_TYPE_TERRAN_COMBATENG, nullptr, "eermanims"),
               "Export/POWs/tengineermanims.pow");
  EXPECT_STREQ(vnUNITMAN_BuildPowPath(VN_UNIT_TYPE_TERRAN_MEDIC, "fe", "hsetup"),
               "Export/POWs/tmedicfehsetup.pow");
  // A type outside the table, or a part long enough to overflow the path, gives an empty string
  // rather than a cut-off path.
  EXPECT_STREQ(vnUNITMAN_BuildPowName(VN_UNIT_TYPE_FREE, 1, "m", ""), "");
  const std::string longText(400, 'x');
  EXPECT_STREQ(vnUNITMAN_BuildPowPath(VN_UNIT_TYPE_TERRAN_MEDIC, longText.c_str(), ""), "");
}

// Types 51 to 54 are both props and debris, 57 and 58 are props only, 59 is both, and 55 and 56
// are neither.
TEST(UnitTypeKinds, PropsAndDebrisAreTheirRanges) {
  for (int32_t t = 0; t < VN_UNIT_TYPE_COUNT; ++t) {
    const bool prop = (t >= 51 && t <= 54) || (t >= 57 && t <= 59);
    const bool debris = (t >= 51 && t <= 54) || t == 59;
    EXPECT_EQ(vnUNITTYPE_IsSceneryProp(t), prop) << t;
    EXPECT_EQ(vnUNITTYPE_IsDebris(t), debris) << t;
  }
}

}  // namespace
