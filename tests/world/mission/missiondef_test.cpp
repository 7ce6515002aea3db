// The mission definition table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "world/mission/missiondef.h"

namespace {

// Lookups ignore case and must match a whole name. A prefix such as "C1M", a longer name such as
// "C1M22", the empty string and an unknown campaign all give -1.
TEST(MissionDefTable, NamesMatchWithoutRegardToCase) {
  const struct {
    const char* name;
    int32_t index;
  } cases[] = {
      {"C1M1A", 0}, {"c1m1d", 1}, {"c1m2", 4}, {"C3m7", 23}, {"endgame", 24},
      {"C1M", -1},  {"C1M22", -1}, {"", -1},   {"C4M1", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vnMISSCONT_FindMissionDefIndex(c.name), c.index) << c.name;
    const VNMISSION_DEF* def = vnMISSCONT_FindMissionDef(c.name);
    // For the -1 cases this needs the pointer lookup and GetMissionDefByIndex(-1) to both give
    // null, so a negative index yields no definition.
    EXPECT_EQ(def, vnMISSCONT_GetMissionDefByIndex(c.index)) << c.name;
  }
  // The stored name stays upper case whatever case the query used.
  EXPECT_STREQ(vnMISSCONT_FindMissionDef("c1m2")->pszName, "C1M2");
  EXPECT_EQ(vnMISSCONT_FindMissionDefIndex(nullptr), -1);
  EXPECT_EQ(vnMISSCONT_FindMissionDef(nullptr), nullptr);
  // VNMISSION_DEFS is one past the last valid index, so asking for it gives null.
  EXPECT_EQ(vnMISSCONT_GetMissionDefByIndex(VNMISSION_DEFS), nullptr);
}

// The training missions come first out of their play order; every script type is used once.
TEST(MissionDefTable, OrderAndScriptTypes) {
  // This is the expected table order by index. The four C1M1 training parts come first, in A, D,
  // B, C order.
  const char* const order[VNMISSION_DEFS] = {
      "C1M1A", "C1M1D", "C1M1B", "C1M1C", "C1M2", "C1M3", "C1M4", "C1M5", "C1M6",
      "C1M7",  "C2M1",  "C2M2",  "C2M3",  "C2M4", "C2M5", "C2M6", "C2M7", "C3M1",
      "C3M2",  "C3M3",  "C3M4",  "C3M5",  "C3M6", "C3M7", "ENDGAME"};
  std::set<int32_t> types;
  for (int32_t i = 0; i < VNMISSION_DEFS; ++i) {
    const VNMISSION_DEF* def = vnMISSCONT_GetMissionDefByIndex(i);
    ASSERT_NE(def, nullptr) << i;
    EXPECT_STREQ(def->pszName, order[i]) << i;
    // Indices 0 to 9 are campaign 0, 10 to 16 are campaign 1, and 17 to 24 are campaign 2, so
    // ENDGAME at index 24 counts as campaign 2.
    EXPECT_EQ(def->nCampaign, i < 10 ? 0 : i < 17 ? 1 : 2) << order[i];
    types.insert(def->nTaskType);
  }
  // A set the size of the table means no two definitions share a script type. With 25 distinct
  // values between 5 and 29 (29 - 5 + 1 = 25), every type in that range is used exactly once.
  EXPECT_EQ(types.size(), static_cast<size_t>(VNMISSION_DEFS));
  EXPECT_EQ(*types.begin(), 5);
  EXPECT_EQ(*types.rbegin(), 29);
}

// Spot-checks one full record, C1M6, field by field, and a few fields of other missions that
// differ from it.
TEST(MissionDefTable, RecordsCarryTheirMissionsValues) {
  const VNMISSION_DEF* d = vnMISSCONT_FindMissionDef("C1M6");
  EXPECT_EQ(d->nTaskType, 13);
  EXPECT_STREQ(d->pszSuffix, "_d1");
  EXPECT_EQ(d->dwBackground, 0xFF6793DCu);
  EXPECT_FLOAT_EQ(d->afAmbient[1], 171.0f);
  EXPECT_FLOAT_EQ(d->afLightColour[2], 100.0f);
  EXPECT_FLOAT_EQ(d->fViewDistance, 500.0f);
  EXPECT_EQ(d->dwOverlayColour, 0xFFFF9000u);
  EXPECT_FLOAT_EQ(d->fOverlayRadius, 70.0f);
  EXPECT_EQ(d->nStructureKind, 2);
  EXPECT_EQ(d->nSpawnedBugCap, 80);
  EXPECT_EQ(d->nBriefingSound, 16);
  EXPECT_EQ(d->nDebriefingSound, 17);
  EXPECT_EQ(d->nSquadAllowance, 12);
  EXPECT_EQ(d->nSpecialistAllowance, 0);
  EXPECT_EQ(vnMISSCONT_FindMissionDef("C1M2")->nSpecialistAllowance, 3);
  EXPECT_FLOAT_EQ(d->fBorder, 100.0f);
  // VNMISSION_NO_MUSIC marks a mission slot that has no track to play.
  EXPECT_EQ(vnMISSCONT_FindMissionDef("C1M1A")->nFirstMusic, VNMISSION_NO_MUSIC);
  EXPECT_EQ(vnMISSCONT_FindMissionDef("C3M2")->nMissionMusic, VNMISSION_NO_MUSIC);
  EXPECT_FLOAT_EQ(vnMISSCONT_FindMissionDef("C2M3")->fWindMax, 5.0f);
  EXPECT_FLOAT_EQ(vnMISSCONT_FindMissionDef("C3M3")->fOverlayTiling, 0.5f);
}

}  // namespace
