// The platoon model (levels, ranks, promotions, unit types) and platoon files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/ini.h"
#include "platform/random.h"
#include "tests/world/support/testworld.h"
#include "tools/mkcontent/platoon.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/promote_writer.h"
#include "world/mission/missiondef.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

TEST(PlatoonLevels, ExperienceGivesLevelAndRank) {
  const struct {
    int32_t experience, level, rank;
  } cases[] = {{-5, 1, 0},    {0, 1, 0},     {99, 1, 0},      {100, 2, 0},      {799, 6, 0},
               {800, 7, 1},   {1799, 9, 1},  {1800, 10, 2},   {6000, 20, 4},    {9500, 27, 5},
               {46999, 44, 7}, {47000, 45, 8}, {1038999, 49, 8}, {1039000, 50, 8}, {2000000000, 50, 8}};
  for (const auto& c : cases) {
    EXPECT_EQ(vnPLATMAN_GetLevelRow(c.experience)->nLevel, c.level) << c.experience;
    EXPECT_EQ(vnPLATMAN_GetLevelRank(c.experience), c.rank) << c.experience;
  }
  // Each rank's row holds the minimum experience for that rank; the row index equals its nRank.
  const int32_t rankMinimum[VNPLATMAN_RANKS] = {0, 800, 1800, 3500, 6000, 9500, 12500, 15500, 47000};
  for (int32_t r = 0; r < VNPLATMAN_RANKS; ++r) {
    ASSERT_NE(vnPLATMAN_GetRankRow(r), nullptr) << r;
    EXPECT_EQ(vnPLATMAN_GetRankRow(r)->nExperience, rankMinimum[r]) << r;
    EXPECT_EQ(vnPLATMAN_GetRankRow(r)->nRank, r) << r;
  }
  // Ranks outside 0 to VNPLATMAN_RANKS - 1 have no row.
  EXPECT_EQ(vnPLATMAN_GetRankRow(-1), nullptr);
  EXPECT_EQ(vnPLATMAN_GetRankRow(VNPLATMAN_RANKS), nullptr);
}

constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kSuit = VN_UNIT_TYPE_SUIT_BRAKKAR_1;
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
// The flag words written into the suit and medic rows. The type test shows the suit row's flag
// sending a type into nSuitType and the specialist row's flag sending one into nSpecialistType.
constexpr uint32_t kSuitFlag = 0x4, kSpecialistFlag = 0x10;

// Promotion row r, stat s, holds (r + 1) × 10 + s. Row 0 is 10 to 16 and row 3 is 40 to 46, so
// each rank's increment for a stat is a different number.
VNWRITE_PROMOTIONS Increments() {
  VNWRITE_PROMOTIONS rows{};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t s = 0; s < 7; ++s) rows[r][s] = static_cast<float>((r + 1) * 10 + s);
  return rows;
}

// A world whose attribute rows give the man stats 1..7 and mark a suit and a specialist.
class Platoon : public ::testing::Test {
 protected:
  void SetUp() override {
    VNWRITE_UNITATTR man = vnworld::Row(kMan, 0);
    // Stat k lies in float k2[k] of the row.
    const size_t at[VNPLATMAN_STATS] = {7, 0, 4, 3, 6, 5, 2};
    for (size_t k = 0; k < VNPLATMAN_STATS; ++k) man.floats[at[k]] = static_cast<float>(k + 1);
    w.WriteAttrs({man, vnworld::Row(kSuit, kSuitFlag), vnworld::Row(kMedic, kSpecialistFlag)});
    // The world starts first, then the promotion file is replaced with Increments before Init
    // reads it.
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(vnWRITE_PromoteFile(Path("units/vn_promote.txt"), Increments()));
    ASSERT_EQ(vnPLATMAN_Init(), 1);
  }
  void TearDown() override {
    vnPLATMAN_FreePlatoon(platoon);
    vnPLATMAN_Shutdown();
  }
  std::string Path(const std::string& name) const { return w.content().path() + "/" + name; }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  VNPLATOON_UNIT* Add(int32_t slot, int32_t rank, const char* name = "Tam Adler") {
    platoon->apUnits[slot] = vnPLATMAN_CreateUnit(kMan, rank, 22, name);
    return platoon->apUnits[slot];
  }
  vnworld::TestWorld w;
  // The platoon is created when the fixture is built, before SetUp, and TearDown frees it.
  VNPLATOON* platoon = vnPLATMAN_CreatePlatoon();
};

// With the file's rows written as promotions 1 to 4, a rank-4 soldier's stat k should be factor ×
// (k + 1) plus the sum of Increments rows 0 to 3. For stat 0 that sum is 10 + 20 + 30 + 40 = 100,
// so factor = stat − 100. Every stat must give the same factor: one roll per soldier, not one per
// stat.
TEST_F(Platoon, ASoldierOfRankFourCarriesTheIncrementsOnOneRolledFactor) {
  VNPLATOON_UNIT* s = Add(0, 4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nRank, 4);
  EXPECT_EQ(s->nExperience, 6000);
  EXPECT_EQ(s->pLevel->nLevel, 20);
  const VNWRITE_PROMOTIONS inc = Increments();
  float factor = 0;
  for (int32_t k = 0; k < VNPLATMAN_STATS; ++k) {
    float promoted = 0;
    for (size_t r = 0; r < 4; ++r) promoted += inc[r][static_cast<size_t>(k)];
    const float f = (s->stats.afStats[k] - promoted) / static_cast<float>(k + 1);
    if (k == 0) factor = f;
    EXPECT_NEAR(f, factor, 1e-4) << k;
  }
  EXPECT_GE(factor, 0.96f - 1e-4f);
  EXPECT_LE(factor, 1.05f + 1e-4f);
  // At 6000 experience no promotion is due; 9500 is rank 5's minimum, so promotion becomes due and
  // lifts the soldier to rank 5 and level 27.
  EXPECT_EQ(vnPLATMAN_IsPromotionDue(s), 0);
  s->nExperience = 9500;
  EXPECT_EQ(vnPLATMAN_IsPromotionDue(s), 1);
  vnPLATMAN_PromoteByExperience(s);
  EXPECT_EQ(s->nRank, 5);
  EXPECT_EQ(s->pLevel->nLevel, 27);
}

TEST_F(Platoon, RankQuotasCountTheWholePlatoon) {
  // The quota counts every slot: one rank-4 soldier in fielded slot 40 fills rank 4. Rank 7 never
  // has room, while rank 0 always does here.
  EXPECT_EQ(vnPLATMAN_RankHasRoom(platoon, 4), 1);
  Add(40, 4);
  EXPECT_EQ(vnPLATMAN_CountUnitsOfRank(platoon, 4), 1);
  EXPECT_EQ(vnPLATMAN_RankHasRoom(platoon, 4), 0);
  EXPECT_EQ(vnPLATMAN_RankHasRoom(platoon, 7), 0) << "never reached by promotion";
  EXPECT_EQ(vnPLATMAN_RankHasRoom(platoon, 0), 1);
}

TEST_F(Platoon, AMalformedPromotionLineFailsTheStartButTheOthersAreRead) {
  // The second line stops at "x". Init returns 0, but the lines after it are still read.
  const std::string text = "1 2 3 4 5 6 7\n1 2 x\n3 3 3 3 3 3 3\n4 4 4 4 4 4 4\n5 5 5 5 5 5 5\n"
                           "6 6 6 6 6 6 6\n7 7 7 7 7 7 7\n8 8 8 8 8 8 8\n";
  ASSERT_TRUE(vnWRITE_WholeFile("test", Path("units/vn_promote.txt"), text.data(), text.size()));
  EXPECT_EQ(vnPLATMAN_Init(), 0);
  // GetPromotion(r) holds line r of the file and rank 0 stays all zeros. So GetPromotion(3) is the
  // third line, "3 3 3 ...", and GetPromotion(0)'s first value is 0, not the first line's 1.
  EXPECT_FLOAT_EQ(vnPLATMAN_GetPromotion(3)->afStats[6], 3.0f);
  EXPECT_FLOAT_EQ(vnPLATMAN_GetPromotion(0)->afStats[0], 0.0f);
  std::remove(Path("units/vn_promote.txt").c_str());
  // A removed promotion file also fails Init.
  EXPECT_EQ(vnPLATMAN_Init(), 0);
}

// A line that stops at something that is no number keeps none of the values before it, one
// past a float's range among them.
TEST_F(Platoon, AMalformedPromotionLineKeepsNoneOfItsValues) {
  const std::string text = "1 2 3 4 5 6 7\n2 2 2 2 2 2 2\n16 16 16 15 " + std::string(70, '9') +
                           " %2 20\n4 4 4 4 4 4 4\n5 5 5 5 5 5 5\n6 6 6 6 6 6 6\n7 7 7 7 7 7 7\n"
                           "8 8 8 8 8 8 8\n";
  ASSERT_TRUE(vnWRITE_WholeFile("test", Path("units/vn_promote.txt"), text.data(), text.size()));
  EXPECT_EQ(vnPLATMAN_Init(), 0);
  for (float v : vnPLATMAN_GetPromotion(3)->afStats) EXPECT_EQ(v, 0.0f);
  EXPECT_FLOAT_EQ(vnPLATMAN_GetPromotion(4)->afStats[0], 4.0f);
}

// Values past a float's range would become stats the platoon file saves.
TEST_F(Platoon, APromotionValuePastAFloatsRangeFailsTheStartAndIsNotKept) {
  for (const char* bad : {"inf", "nan", "-INFINITY", "1234567890123456789012345678901234567890"}) {
    std::string text = "1 2 3 4 5 6 7\n2 2 2 2 2 2 2\n3 3 3 3 3 3 3\n4 4 4 4 4 4 4\n5 5 5 5 5 5 5\n"
                       "6 6 6 6 6 6 6\n7 7 7 7 7 7 7\n8 8 8 8 8 8 8\n";
    text.replace(text.find("3 3 3 3"), 1, bad);
    ASSERT_TRUE(vnWRITE_WholeFile("test", Path("units/vn_promote.txt"), text.data(), text.size()));
    vntest::TraceCapture trace;
    EXPECT_EQ(vnPLATMAN_Init(), 0) << bad;
    EXPECT_TRUE(trace.contains("past a float's range")) << bad;
    for (int32_t r = 0; r < VNPLATMAN_RANKS; ++r)
      for (float v : vnPLATMAN_GetPromotion(r)->afStats) EXPECT_TRUE(std::isfinite(v)) << bad;
    EXPECT_FLOAT_EQ(vnPLATMAN_GetPromotion(4)->afStats[0], 4.0f) << bad;
  }
}

TEST_F(Platoon, TheTypeGoesWhereItsFlagsSay) {
  VNPLATOON_UNIT* s = Add(0, 0);
  // SetUnitType returns the type the soldier had before, as GetUnitType would give it.
  EXPECT_EQ(vnPLATMAN_SetUnitType(platoon, s, kSuit), kMan);
  EXPECT_EQ(s->nUnitType, kMan) << "a suit keeps the man";
  EXPECT_EQ(s->nSuitType, kSuit);
  EXPECT_EQ(vnPLATMAN_IsSuitClass(s), 1);
  EXPECT_EQ(vnPLATMAN_SetUnitType(platoon, s, kMedic), kSuit);
  EXPECT_EQ(s->nSuitType, kSuit) << "a specialist leaves the suit";
  EXPECT_EQ(vnPLATMAN_GetUnitType(s), kMedic);
  EXPECT_EQ(vnPLATMAN_IsSuitClass(s), 0);
  // kMan + 1 has no written row, so no flag is set for it: it becomes the base type and clears
  // both the suit and the specialist.
  EXPECT_EQ(vnPLATMAN_SetUnitType(platoon, s, kMan + 1), kMedic);
  EXPECT_EQ(s->nSuitType, VNPLATOON_NONE) << "a plain type clears the suit";
  EXPECT_EQ(s->nSpecialistType, VNPLATOON_NONE);
  EXPECT_EQ(vnPLATMAN_GetUnitType(s), kMan + 1);
}

TEST_F(Platoon, ASavedPlatoonReadsBackWithWhatTheFileKeeps) {
  // The lieutenant's name is left empty; the save fills it with "LtName", as checked at 761.
  std::snprintf(platoon->szName, sizeof platoon->szName, "Save One");
  platoon->szLtName[0] = '\0';
  platoon->nProfile = 3;
  platoon->nInsignia = 9;
  platoon->nUP = 12;
  platoon->nKills = 40;
  std::snprintf(platoon->szCurrentLevel, sizeof platoon->szCurrentLevel, "C1M3");
  platoon->anUpgrade[VN_UNIT_TYPE_WEAPON_MISSILE_0] = 1;
  platoon->anUpgrade[kSuit] = 1;
  VNPLATOON_UNIT* a = Add(5, 2, "Ilse Birch");
  vnPLATMAN_SetUnitType(nullptr, a, kSuit);
  // Every flag bit but VNPLATOON_UNIT_NOT_SAVED. Only the bits the file keeps come back, which the
  // test expects to read as 0x21a.
  a->dwFlags = ~VNPLATOON_UNIT_NOT_SAVED;
  a->nKills = 17;
  a->nMissions = 3;
  a->nRosterId = 99;
  a->anWeapons[0] = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
  a->anMedals[5] = 2;
  // Slot 6 is marked not to be saved and slot 7 has no name; neither comes back from the file.
  Add(6, 0)->dwFlags = VNPLATOON_UNIT_NOT_SAVED;
  Add(7, 0)->szName[0] = '\0';
  VNPLATOON_UNIT* specialist = Add(55, 0);
  // A soldier whose type is VNPLATOON_NONE reads back as a combat engineer, as checked at 799.
  specialist->nUnitType = VNPLATOON_NONE;

  // The save returns a byte sum of the file without its last 4 bytes. Those 4 bytes hold the same
  // sum in host byte order, which the memcmp at 768 compares.
  const uint32_t sum = vnPLATMAN_SavePlatoon(platoon, Path("platoons.plt").c_str());
  ASSERT_NE(sum, 0u);
  EXPECT_STREQ(platoon->szLtName, "LtName");
  const std::vector<uint8_t> bytes = Bytes("platoons.plt");
  // The text before the checksum ends with the "[END]" line and a CRLF.
  const std::string text(bytes.begin(), bytes.end() - 4);
  EXPECT_TRUE(text.ends_with("[END]\r\n"));
  uint32_t expected = 0;
  for (uint8_t b : std::span(bytes).first(bytes.size() - 4)) expected += b;
  EXPECT_EQ(sum, expected);
  EXPECT_EQ(std::memcmp(&bytes[bytes.size() - 4], &expected, 4), 0);

  VNPLATOON* back = vnPLATMAN_OpenPlatoon(Path("platoons.plt").c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->szName, "Save One");
  EXPECT_STREQ(back->szLtName, "LtName");
  EXPECT_STREQ(back->szCurrentLevel, "C1M3");
  EXPECT_EQ(back->nProfile, 3);
  EXPECT_EQ(back->nInsignia, 9);
  EXPECT_EQ(back->nUP, 12);
  // The platoon's kill count is not written, so it reads back as 0.
  EXPECT_EQ(back->nKills, 0) << "not saved";
  EXPECT_EQ(std::memcmp(back->anUpgrade, platoon->anUpgrade, sizeof back->anUpgrade), 0);
  const VNPLATOON_UNIT* b = back->apUnits[5];
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->szName, "Ilse Birch");
  // A read soldier's roster id is his slot, 5, not the 99 he was saved with.
  EXPECT_EQ(b->nRosterId, 5);
  EXPECT_EQ(b->dwFlags, 0x21au);
  EXPECT_EQ(b->nRank, 2);
  EXPECT_EQ(b->nExperience, a->nExperience);
  // The read soldier's level is the same row of the level table, derived from the same experience.
  EXPECT_EQ(b->pLevel, a->pLevel);
  EXPECT_EQ(b->nKills, 17);
  EXPECT_EQ(b->nMissions, 3);
  EXPECT_EQ(b->nUnitType, kMan);
  EXPECT_EQ(b->nSuitType, kSuit);
  EXPECT_EQ(b->anWeapons[0], VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0);
  EXPECT_EQ(b->anEquipment[1], VNPLATOON_NONE);
  EXPECT_EQ(b->anMedals[5], 2);
  for (int32_t k = 0; k < VNPLATMAN_STATS; ++k) EXPECT_NEAR(b->stats.afStats[k], a->stats.afStats[k], 1e-5) << k;
  EXPECT_EQ(back->apUnits[6], nullptr) << "never saved";
  EXPECT_EQ(back->apUnits[7], nullptr) << "no name";
  ASSERT_NE(back->apUnits[55], nullptr);
  EXPECT_EQ(back->apUnits[55]->nUnitType, VN_UNIT_TYPE_TERRAN_COMBATENG);
  vnPLATMAN_FreePlatoon(back);
}

// Reading a platoon (the files screen reads every slot to show it) takes each soldier's stats
// from the file and draws no random number: the game's sequence stays where it was.
TEST_F(Platoon, ReadingAPlatoonDrawsNoRandomNumber) {
  for (int32_t slot : {0, 5, 20}) Add(slot, 1);
  ASSERT_NE(vnPLATMAN_SavePlatoon(platoon, Path("read.plt").c_str()), 0u);
  // The random state is seeded to 1234 just before the read. The read must leave it there while
  // still giving back the stats that were saved.
  PLAT_SRand(1234);
  VNPLATOON* read = vnPLATMAN_OpenPlatoon(Path("read.plt").c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(PLAT_RandState(), 1234u) << "reading the platoon drew random numbers";
  for (int32_t slot : {0, 5, 20})
    for (int32_t k = 0; k < VNPLATMAN_STATS; ++k)
      EXPECT_NEAR(read->apUnits[slot]->stats.afStats[k], platoon->apUnits[slot]->stats.afStats[k], 1e-5)
          << slot << " " << k;
  vnPLATMAN_FreePlatoon(read);
}

TEST_F(Platoon, AFlippedByteOrAnotherFormatIsRefused) {
  Add(36, 4);
  ASSERT_NE(vnPLATMAN_SavePlatoon(platoon, Path("a.plt").c_str()), 0u);
  EXPECT_EQ(vnPLATMAN_CheckPlatoonFile(Path("a.plt").c_str()), 1);
  std::vector<uint8_t> bytes = Bytes("a.plt");
  // Flips the low bit of the first byte, a middle byte, a byte inside the text near its end, and
  // the last byte of the checksum. Each flip moves the byte sum by one, so the stored checksum no
  // longer matches, and both the check and the open must refuse the file.
  for (size_t at : {size_t{0}, bytes.size() / 2, bytes.size() - 7, bytes.size() - 1}) {
    std::vector<uint8_t> flipped = bytes;
    flipped[at] ^= 0x01;
    const std::string name = "flip" + std::to_string(at) + ".plt";
    ASSERT_TRUE(vnWRITE_WholeFile("test", Path(name), flipped.data(), flipped.size()));
    EXPECT_EQ(vnPLATMAN_CheckPlatoonFile(Path(name).c_str()), 0) << at;
    EXPECT_EQ(vnPLATMAN_OpenPlatoon(Path(name).c_str()), nullptr) << at;
  }
  VNWRITE_PLATOON old;
  // A file written with a different guid is refused, and so is one with an empty guid.
  old.guid = "b7d192be-d3ee-4126-a5f1-5e0045ff9896";
  ASSERT_TRUE(vnWRITE_PlatoonFile(Path("old.plt"), old));
  EXPECT_EQ(vnPLATMAN_CheckPlatoonFile(Path("old.plt").c_str()), 0);
  EXPECT_EQ(vnPLATMAN_OpenPlatoon(Path("old.plt").c_str()), nullptr);
  VNWRITE_PLATOON none;
  none.guid = "";
  ASSERT_TRUE(vnWRITE_PlatoonFile(Path("none.plt"), none));
  EXPECT_EQ(vnPLATMAN_OpenPlatoon(Path("none.plt").c_str()), nullptr);
  // A file that does not exist opens as null.
  EXPECT_EQ(vnPLATMAN_OpenPlatoon(Path("missing.plt").c_str()), nullptr);
}

// Files that the game could have been handed: each is refused whole.
TEST_F(Platoon, BadValuesInAFileAreRefused) {
  const struct {
    const char* what;
    void (*spoil)(VNWRITE_PLATOON&);
  } cases[] = {
      {"sound", [](VNWRITE_PLATOON&) {}},
      {"name of 70", [](VNWRITE_PLATOON& p) { p.units[3]->name = std::string(70, 'n'); }},
      {"rank 9", [](VNWRITE_PLATOON& p) { p.units[3]->rank = 9; }},
      {"rank -1", [](VNWRITE_PLATOON& p) { p.units[3]->rank = -1; }},
      {"unit profile 117", [](VNWRITE_PLATOON& p) { p.units[3]->profile = 117; }},
      {"platoon profile -2", [](VNWRITE_PLATOON& p) { p.profile = -2; }},
      {"insignia 10", [](VNWRITE_PLATOON& p) { p.insignia = 10; }},
      {"insignia -1", [](VNWRITE_PLATOON& p) { p.insignia = -1; }},
      {"type name of 70", [](VNWRITE_PLATOON& p) { p.units[3]->types[4] = std::string(70, 'T'); }},
      {"upgrade", [](VNWRITE_PLATOON& p) { p.upgrades = {"VN_UNIT_TYPE_NOTHING"}; }},
      {"empty lieutenant", [](VNWRITE_PLATOON& p) { p.ltName = ""; }},
      {"up -1", [](VNWRITE_PLATOON& p) { p.up = -1; }},
      {"stat nan", [](VNWRITE_PLATOON& p) { p.units[3]->stats[2] = NAN; }},
      {"stat inf", [](VNWRITE_PLATOON& p) { p.units[3]->stats[6] = -INFINITY; }},
      {"flags -1", [](VNWRITE_PLATOON& p) { p.units[3]->flags = "-1"; }},
      {"flags -2147483648", [](VNWRITE_PLATOON& p) { p.units[3]->flags = "-2147483648"; }},
      {"flags 4294967298", [](VNWRITE_PLATOON& p) { p.units[3]->flags = "4294967298"; }},
      {"flags never saved", [](VNWRITE_PLATOON& p) { p.units[3]->flags = "4"; }},
  };
  int32_t n = 0;
  for (const auto& c : cases) {
    VNWRITE_PLATOON p;
    p.units[3].emplace();
    c.spoil(p);
    const std::string name = "case" + std::to_string(n++) + ".plt";
    ASSERT_TRUE(vnWRITE_PlatoonFile(Path(name), p));
    VNPLATOON* read = vnPLATMAN_OpenPlatoon(Path(name).c_str());
    // Only the unspoilt "sound" file may open; FreePlatoon is then called on whatever came back.
    EXPECT_EQ(read != nullptr, std::strcmp(c.what, "sound") == 0) << c.what;
    vnPLATMAN_FreePlatoon(read);
  }
}

TEST_F(Platoon, UpgradeNumberingStopsAtAGap) {
  VNWRITE_PLATOON p;
  // The second upgrade is written in lower case and must still be recognised.
  p.upgrades = {"VN_UNIT_TYPE_WEAPON_MISSILE_0", "vn_unit_type_weapon_smartrifle_0"};
  std::string text = vnWRITE_PlatoonText(p);
  // A unit3 key put in by hand before "[END]" is not read as an upgrade, so the medic's upgrade
  // stays 0.
  text.insert(text.find("[END]"), "unit3=VN_UNIT_TYPE_TERRAN_MEDIC\r\n");
  uint32_t sum = 0;
  // The checksum is worked out again over the edited text and appended in host byte order, as the
  // save does, so only the edit is being tested.
  for (unsigned char c : text) sum += c;
  text.append(reinterpret_cast<const char*>(&sum), 4);
  ASSERT_TRUE(vnWRITE_WholeFile("test", Path("gap.plt"), text.data(), text.size()));
  VNPLATOON* read = vnPLATMAN_OpenPlatoon(Path("gap.plt").c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->anUpgrade[VN_UNIT_TYPE_WEAPON_MISSILE_0], 1);
  EXPECT_EQ(read->anUpgrade[VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0], 1);
  EXPECT_EQ(read->anUpgrade[kMedic], 0);
  vnPLATMAN_FreePlatoon(read);
}

// The save refuses what its reader would refuse, traced, and the old file stays whole: the
// campaign goes on from the last platoon that opens.
TEST_F(Platoon, ASaveRefusesWhatItsReaderRefusesAndTheOldFileStays) {
  // A good save is written first, so each refused save can be checked against its bytes.
  Add(36, 4);
  ASSERT_NE(vnPLATMAN_SavePlatoon(platoon, Path("keep.plt").c_str()), 0u);
  const std::vector<uint8_t> before = Bytes("keep.plt");
  const struct {
    const char* what;
    const char* trace;
    void (*spoil)(VNPLATOON*);
  } cases[] = {
      {"quote in a soldier's name", "quote", [](VNPLATOON* p) { std::strcpy(p->apUnits[36]->szName, "Bad \"Nick\""); }},
      {"quote in the lieutenant's name", "quote", [](VNPLATOON* p) { std::strcpy(p->szLtName, "Lt \"X\""); }},
      {"line break in the name", "line break", [](VNPLATOON* p) { std::strcpy(p->szName, "Two\nLines"); }},
      {"stat inf", "no number", [](VNPLATOON* p) { p->apUnits[36]->stats.afStats[0] = INFINITY; }},
      {"stat -inf", "no number", [](VNPLATOON* p) { p->apUnits[36]->stats.afStats[6] = -INFINITY; }},
      {"stat nan", "no number", [](VNPLATOON* p) { p->apUnits[36]->stats.afStats[3] = NAN; }},
      {"rank 9", "rank", [](VNPLATOON* p) { p->apUnits[36]->nRank = 9; }},
      {"unit profile 117", "profile", [](VNPLATOON* p) { p->apUnits[36]->nProfile = 117; }},
      {"platoon profile -2", "profile", [](VNPLATOON* p) { p->nProfile = -2; }},
      {"insignia 10", "insignia", [](VNPLATOON* p) { p->nInsignia = 10; }},
      {"up -1", "upgrade points", [](VNPLATOON* p) { p->nUP = -1; }},
      {"no next mission", "mission", [](VNPLATOON* p) { p->szCurrentLevel[0] = '\0'; }},
  };
  for (const auto& c : cases) {
    // Each spoil works on a copy, so the good platoon stays unchanged for the next case.
    VNPLATOON* spoilt = vnPLATMAN_CopyPlatoon(platoon);
    c.spoil(spoilt);
    vntest::TraceCapture trace;
    EXPECT_EQ(vnPLATMAN_SavePlatoon(spoilt, Path("keep.plt").c_str()), 0u) << c.what;
    EXPECT_TRUE(trace.contains(c.trace)) << c.what;
    // A refused save must leave the file exactly as it was, byte for byte.
    EXPECT_EQ(Bytes("keep.plt"), before) << c.what;
    vnPLATMAN_FreePlatoon(spoilt);
  }
  // The largest values the reader takes are written so that they read back.
  for (float& stat : platoon->apUnits[36]->stats.afStats) stat = -FLT_MAX;
  platoon->apUnits[36]->nKills = platoon->apUnits[36]->nExperience = INT32_MIN;
  ASSERT_NE(vnPLATMAN_SavePlatoon(platoon, Path("keep.plt").c_str()), 0u);
  VNPLATOON* read = vnPLATMAN_OpenPlatoon(Path("keep.plt").c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->apUnits[36]->stats.afStats[4], -FLT_MAX);
  vnPLATMAN_FreePlatoon(read);
}

// A value with a stray quote inside opens without it, so the won mission's progress saves.
TEST_F(Platoon, AStrayQuoteInAValueIsDroppedSoThePlatoonSavesAgain) {
  for (const char* key : {"LtName=", "PlatoonName=", "Name=", "CurrentLevel="}) {
    std::string text = vnWRITE_PlatoonText(VNWRITE_PLATOON{});
    const size_t at = text.find(std::string("\n") + key);
    ASSERT_NE(at, std::string::npos) << key;
    // The stray quote goes two characters after the value's opening quote, inside the value.
    const size_t open = text.find('"', at);
    text.insert(open + 2, "\"");
    uint32_t sum = 0;
    for (unsigned char c : text) sum += c;
    text.append(reinterpret_cast<const char*>(&sum), 4);
    ASSERT_TRUE(vnWRITE_WholeFile("test", Path("quote.plt"), text.data(), text.size()));
    vntest::TraceCapture trace;
    VNPLATOON* read = vnPLATMAN_OpenPlatoon(Path("quote.plt").c_str());
    ASSERT_NE(read, nullptr) << key;
    EXPECT_TRUE(trace.contains("quote")) << key;
    // The save refuses quotes, so this save can only succeed if the read dropped the stray one.
    EXPECT_NE(vnPLATMAN_SavePlatoon(read, Path("quote.plt").c_str()), 0u) << key;
    vnPLATMAN_FreePlatoon(read);
  }
}

TEST_F(Platoon, ASaveThatCannotCreateItsFileFails) {
  // A path through folders that do not exist cannot be created, and the save returns 0.
  EXPECT_EQ(vnPLATMAN_SavePlatoon(platoon, Path("no/such/folder/x.plt").c_str()), 0u);
}

// A save refused by a full disk (the file-size limit, its signal ignored as a full disk sends
// none) and saves killed at random each leave the last good platoon opening.
TEST_F(Platoon, AFailedOrKilledSaveLeavesTheOldPlatoonOpening) {
  Add(0, 1);
  const std::string path = Path("kept.plt");
  ASSERT_NE(vnPLATMAN_SavePlatoon(platoon, path.c_str()), 0u);
  const std::vector<uint8_t> before = Bytes("kept.plt");
  // Filling every slot makes the next save longer than the file on disk.
  for (int32_t slot = 1; slot < VNPLATOON_SLOTS; ++slot) Add(slot, slot % 5);
  // The child ignores SIGXFSZ, so a write past the limit fails instead of killing the process. It
  // limits file size to the old length plus 64 bytes, which the full platoon passes, so its save
  // must return 0.
  const int limited = vntest::InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{before.size() + 64, before.size() + 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return vnPLATMAN_SavePlatoon(platoon, path.c_str()) == 0 ? 0 : 1;
  });
  EXPECT_EQ(limited, 0) << "the save passed over the limit";
  EXPECT_EQ(Bytes("kept.plt"), before);

  // A fixed seed keeps the kill delays the same on every run.
  std::mt19937 rng(50);
  for (int round = 0; round < 20; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      for (int n = 0;; ++n) {
        // A small platoon and a large one in turn: each save changes the file's length.
        VNPLATOON_UNIT* spare = std::exchange(platoon->apUnits[5 + n % 2 * 40], nullptr);
        if (!vnPLATMAN_SavePlatoon(platoon, path.c_str())) ::_exit(2);
        platoon->apUnits[5 + n % 2 * 40] = spare;
        // The parent is told only after the first save ends, so the file exists before any kill.
        if (n == 0 && ::write(ready[1], "x", 1) != 1) ::_exit(3);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the saving child stopped";
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
    VNPLATOON* read = vnPLATMAN_OpenPlatoon(path.c_str());
    EXPECT_NE(read, nullptr) << "round " << round;
    vnPLATMAN_FreePlatoon(read);
  }
  // What the killed saves left beside the file goes at the next save.
  std::ofstream(path + ".tmp-Ab12Cd") << "half";
  const auto leftovers = [&] {
    int32_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(w.content().path()))
      n += e.path().filename().string().rfind("kept.plt.tmp-", 0) == 0 ? 1 : 0;
    return n;
  };
  ASSERT_GT(leftovers(), 0);
  // The next good save removes every file starting with "kept.plt.tmp-".
  ASSERT_NE(vnPLATMAN_SavePlatoon(platoon, path.c_str()), 0u);
  EXPECT_EQ(leftovers(), 0);
}

}  // namespace

namespace {

// The demo tree's platoon in play is a full strike team whose next mission is C1M1A.
TEST(DemoPlatoon, AFullStrikeTeamForTheFirstTraining) {
  vnworld::TestWorld w;
  ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
  ASSERT_EQ(vnPLATMAN_Init(), 1);
  VNPLATOON* p = vnPLATMAN_OpenPlatoon("platoons/inplay.plt");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->szCurrentLevel, "C1M1A");
  // Slots 36, 42 and 48 hold the leaders, and each must have a rank above 0.
  for (int32_t leader : {36, 42, 48}) {
    ASSERT_NE(p->apUnits[leader], nullptr) << leader;
    EXPECT_GT(p->apUnits[leader]->nRank, 0) << leader;
  }
  std::vector<int32_t> specialists;
  // The specialist types are collected in slot order over the fielded slots.
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot)
    if (p->apUnits[slot] && p->apUnits[slot]->nSpecialistType != VNPLATOON_NONE)
      specialists.push_back(p->apUnits[slot]->nSpecialistType);
  EXPECT_EQ(specialists, (std::vector<int32_t>{VN_UNIT_TYPE_TERRAN_MEDIC_FEM, VN_UNIT_TYPE_TERRAN_COMBATENG,
                                               VN_UNIT_TYPE_TERRAN_MIST_FEM, VN_UNIT_TYPE_TERRAN_PSYCHIC}));
  vnPLATMAN_FreePlatoon(p);
  vnPLATMAN_Shutdown();
}

// Each mission whose content the demo tree holds has its own platoon, which opens and goes into
// it; no mission without content has one.
TEST(DemoPlatoon, EachMissionOfTheDemoTreeHasItsOwnPlatoonGoingIntoIt) {
  vnworld::TestWorld w;
  ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
  ASSERT_EQ(vnPLATMAN_Init(), 1);
  std::vector<std::string> held;
  for (int32_t i = 0; i < VNMISSION_DEFS; ++i) {
    const std::string mission = vnMISSCONT_GetMissionDefByIndex(i)->pszName;
    const std::string file = vnMKCONTENT_MissionPlatoonFile(mission);
    // A mission has content when its directory exists under "missions"; its platoon file must
    // exist exactly when it does.
    const bool content = std::filesystem::is_directory(w.content().file("missions/" + mission));
    EXPECT_EQ(std::filesystem::exists(w.content().file(file)), content) << file;
    if (!content) continue;
    held.push_back(mission);
    VNPLATOON* p = vnPLATMAN_OpenPlatoon(file.c_str());
    ASSERT_NE(p, nullptr) << file;
    EXPECT_EQ(std::string(p->szCurrentLevel), mission);
    vnPLATMAN_FreePlatoon(p);
  }
  // The list follows the mission definitions' order, which puts C1M1D before C1M1B.
  EXPECT_EQ(held, (std::vector<std::string>{"C1M1A", "C1M1D", "C1M1B", "C1M1C", "C1M2", "C1M3", "C1M4",
                                            "C1M5", "C1M6", "C1M7", "C2M1", "C2M2", "C2M3", "C2M4", "C2M5",
                                            "C2M6", "C2M7", "C3M1", "C3M2", "C3M3", "C3M4", "C3M5", "C3M6",
                                            "C3M7", "ENDGAME"}));
  vnPLATMAN_Shutdown();
}

}  // namespace

}  // namespace VN_UNITY_ID
