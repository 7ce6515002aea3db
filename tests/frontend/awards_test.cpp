// The awards of a won mission read from the mission's results record: experience and the
// levelled stat, promotion into a rank with room, medals and their stat factor once, the
// score's edges, points and the shop after a retry, recruits, buying and selling back, and the
// debriefing's save that may fail without losing the new platoon.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "frontend/awards.h"
#include "frontend/frontend.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kSuitType = VN_UNIT_TYPE_SUIT_BRAKKAR_2;
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
constexpr int32_t kRifleCost = 38;
constexpr int32_t kRifleRow = 10;  // the rifle's row of the shop
constexpr int32_t kLevelledStat = 3;
// Rifle rows are written with both flags, so the rifle counts as carried and held in the hand.
constexpr uint32_t kHand = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_HAND;

// The results record keeps one row per fielded slot, counted from VNPLATOON_FIRST_FIELDED, so slot
// must be a fielded slot. The reference lets a test both set a word before Apply and read back
// what Apply wrote into it.
int32_t& Word(VNMISSION_RESULTS& r, int32_t slot, int32_t word) {
  return r.aKills[slot - VNPLATOON_FIRST_FIELDED].anWords[word];
}

// Each test gets a world with three attribute rows (the man, his suit, the rifle), a promotions
// file written from an empty-initialised VNWRITE_PROMOTIONS, a started platoon manager and an
// empty platoon. awarded holds the platoon from the latest Apply.
class Awards : public ::testing::Test {
 protected:
  void SetUp() override {
    VNWRITE_UNITATTR suit = vnworld::Row(kSuitType, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SUIT);
    w.WriteAttrs({vnworld::Row(kMan, 0), suit, vnworld::Row(kRifle, kHand)});
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(vnWRITE_PromoteFile(w.content().path() + "/units/vn_promote.txt", VNWRITE_PROMOTIONS{}));
    ASSERT_EQ(vnPLATMAN_Init(), 1);
    platoon = vnPLATMAN_CreatePlatoon();
    ASSERT_NE(platoon, nullptr);
  }
  // Tests that hand awarded to vnDEBRIEF_Finish set it to null first, since the platoon then
  // belongs to Finish's in-play pointer.
  void TearDown() override {
    vnPLATMAN_FreePlatoon(platoon);
    vnPLATMAN_FreePlatoon(awarded);
    vnPLATMAN_Shutdown();
  }
  // Experience and pLevel are set together so the level row matches the record. The unit is placed
  // straight into the slot and is then freed with the platoon.
  VNPLATOON_UNIT* Soldier(int32_t slot, int32_t rank = 0, int32_t experience = 0) {
    VNPLATOON_UNIT* s = vnPLATMAN_CreateUnit(kMan, rank, 22, "Ira Vole");
    s->nExperience = experience;
    s->pLevel = vnPLATMAN_GetLevelRow(experience);
    platoon->apUnits[slot] = s;
    return s;
  }
  // The previous result is freed before each call, so loops over cases hold one awarded platoon at
  // a time. Apply leaves platoon as it was and writes the mission's points into points.
  VNPLATOON* Apply(const char* mission = "c1m4", int32_t retries = 0) {
    vnPLATMAN_FreePlatoon(awarded);
    awarded = vnDEBRIEF_ApplyAwards(platoon, &results, mission, retries, &points);
    return awarded;
  }
  vnworld::TestWorld w;
  VNPLATOON* platoon = nullptr;
  VNPLATOON* awarded = nullptr;
  VNMISSION_RESULTS results{};
  int32_t points = 0;
};

// Each case adds the record's points plus a bonus of 100. For example, {0, 400} gives 0 + 400 +
// 100 = 500, which climbs five levels at 2 each, so stat 3 gains 10. {100, -1} gives 199, which
// stays below the next level, so the stat gains 0.
TEST_F(Awards, ExperienceGainsTheRecordsPointsAndAHundredAndStatThreeTwoPerLevel) {
  struct Case {
    int32_t experience, earned;
    int32_t wantExperience;
    float wantStatGain;
  } cases[] = {
      {0, 0, 100, 2.0f},      // level 1 to 2
      {0, 400, 500, 10.0f},   // level 1 to 6
      {120, 50, 270, 2.0f},   // level 2 to 3
      {150, 20, 270, 2.0f},
      {210, 0, 310, 2.0f},    // level 3 to 4
      {250, 0, 350, 2.0f},
      {205, 40, 345, 2.0f},
      {220, 60, 380, 2.0f},
      {310, 0, 410, 2.0f},
      {330, 60, 490, 2.0f},   // level 4 to 5
      {100, 90, 290, 2.0f},   // level 2 to 3
      {110, 0, 210, 2.0f},
      {101, 0, 201, 2.0f},
      {199, 0, 299, 2.0f},   // level 2 to 3 just past the edge
      {100, -1, 199, 0.0f},  // a record below the bonus stays on his level
  };
  for (const Case& c : cases) {
    VNPLATOON_UNIT* s = Soldier(36, 0, c.experience);
    const float stat = s->stats.afStats[kLevelledStat];
    // The record is cleared for each case, so one case's earned word cannot carry into the next.
    results = {};
    Word(results, 36, VNDEBRIEF_EXPERIENCE_WORD) = c.earned;
    ASSERT_NE(Apply(), nullptr);
    const VNPLATOON_UNIT* after = awarded->apUnits[36];
    EXPECT_EQ(after->nExperience, c.wantExperience) << c.experience << " + " << c.earned;
    EXPECT_FLOAT_EQ(after->stats.afStats[kLevelledStat] - stat, c.wantStatGain) << c.experience;
    // Apply writes the total back into the record word, and that total is what the debriefing
    // shows.
    EXPECT_EQ(Word(results, 36, VNDEBRIEF_EXPERIENCE_WORD), c.earned + 100) << "the sum is shown";
    EXPECT_EQ(after->nMissions, 1);
    EXPECT_EQ(s->nExperience, c.experience) << "the platoon in play keeps its record";
  }
}

// His experience earns rank 3; quotas of rank 3 and 2 are three each.
TEST_F(Awards, PromotionFallsBackToARankWithRoomAndStripsTheSuit) {
  struct Case {
    const char* name;
    int32_t rank3, rank2;  // others holding the rank
    int32_t wantRank;
  } cases[] = {
      {"rank 3 has room", 0, 0, 3},
      {"rank 3 full, rank 2 has room", 3, 0, 2},
      {"rank 3 and rank 2 full", 3, 3, 1},
      {"rank 3 has room, rank 2 full", 2, 3, 3},
  };
  for (const Case& c : cases) {
    // All units are freed before each case, so the rank counts start from nobody.
    for (VNPLATOON_UNIT*& s : platoon->apUnits) {
      vnPLATMAN_FreeUnit(s);
      s = nullptr;
    }
    int32_t slot = 0;
    // The holders sit in reserve slots from 0 upward, so soldiers in the reserve count against a
    // rank's quota too.
    for (int32_t i = 0; i < c.rank3; ++i) Soldier(slot++, 3, 3500);
    for (int32_t i = 0; i < c.rank2; ++i) Soldier(slot++, 2, 1800);
    VNPLATOON_UNIT* s = Soldier(37, 1, 3400);
    s->nSuitType = kSuitType;
    ASSERT_NE(Apply(), nullptr);
    const VNPLATOON_UNIT* after = awarded->apUnits[37];
    EXPECT_EQ(after->nRank, c.wantRank) << c.name;
    // Any promotion clears the suit to VNPLATOON_NONE. Only a soldier left at rank 1 keeps
    // kSuitType.
    EXPECT_EQ(after->nSuitType, c.wantRank == 1 ? kSuitType : VNPLATOON_NONE) << c.name;
  }
}

// The mission names mix upper and lower case, and the medals still come, so the mission name is
// matched without regard to case.
TEST_F(Awards, MedalsAndTheirStatFactorComeOnce) {
  struct Case {
    const char* name;
    const char* mission;
    int32_t kills, missions;  // before the mission
    int32_t medal, value;     // the medal word before
    int32_t wantMedal;
    // For example, "21 kills" means 20 kills before plus this record's 1, which reaches the kills
    // medal (3) and raises stat 0 by 1.2. With the medal already held (value 1) nothing changes.
    // With 19 + 1 = 20 no medal comes. A pending value of 2 turns into 1.
    int32_t stat;             // raised x 1.2; -1 none
  } cases[] = {
      {"badge of c1m3", "C1M3", 0, 0, 0, 0, 0, -1},
      {"badge of c2m2", "c2m2", 0, 0, 1, 0, 1, -1},
      {"badge of c3m3", "c3M3", 0, 0, 2, 0, 2, -1},
      {"21 kills", "c1m4", 20, 0, 3, 0, 3, 0},
      {"21 kills held", "c1m4", 20, 0, 3, 1, 3, -1},
      {"20 kills", "c1m4", 19, 0, 3, 0, -1, -1},
      {"11 missions", "c1m4", 0, 10, 4, 0, 4, 1},
      {"10 missions", "c1m4", 0, 9, 4, 0, -1, -1},
      {"medal 5 pending", "c1m4", 0, 0, 5, 2, 5, -1},
      {"medal 6 pending", "c1m4", 0, 0, 6, 2, 6, 3},
      {"medal 7 pending", "c1m4", 0, 0, 7, 2, 7, -1},
  };
  for (const Case& c : cases) {
    VNPLATOON_UNIT* s = Soldier(40);
    s->nKills = c.kills;
    s->nMissions = c.missions;
    // The medal word is written even when no medal is wanted, to check that Apply leaves it alone.
    s->anMedals[c.medal] = c.value;
    results = {};
    Word(results, 40, VNDEBRIEF_KILLS_WORD) = 1;
    // The -100 cancels the bonus of 100, so no level is gained and stat 3 changes only through a
    // medal.
    Word(results, 40, VNDEBRIEF_EXPERIENCE_WORD) = -100;  // no level gained: stat 3 stays
    ASSERT_NE(Apply(c.mission), nullptr);
    const VNPLATOON_UNIT* after = awarded->apUnits[40];
    for (int32_t m = 0; m < VNPLATOON_MEDALS; ++m) {
      // Only the expected medal reads 1. The medal set up before keeps its value, and every other
      // medal stays 0.
      const int32_t want = m == c.wantMedal ? 1 : (m == c.medal ? c.value : 0);
      EXPECT_EQ(after->anMedals[m], want) << c.name << " medal " << m;
    }
    for (int32_t st = 0; st < VNPLATMAN_STATS; ++st) {
      // The missions medal (stat 1) also scales stats 2 and 3. Every other medal scales at most
      // its one stat.
      const bool scaled = st == c.stat || (c.stat == 1 && (st == 2 || st == 3));
      // The expected stats are taken from the original unit, which Apply leaves untouched.
      EXPECT_FLOAT_EQ(after->stats.afStats[st], s->stats.afStats[st] * (scaled ? 1.2f : 1.0f))
          << c.name << " stat " << st;
    }
    EXPECT_EQ(after->nKills, c.kills + 1) << c.name;
  }
}

TEST_F(Awards, TheKillBonusTakesTheFirstEdgeNotBelowTheKills) {
  const struct {
    int32_t kills, bonus;
  } cases[] = {{0, 1},  {9, 1},  {10, 2}, {19, 2},  {20, 3},      {39, 4},      {40, 5},
               {49, 5}, {50, 7}, {69, 7}, {70, 9},  {89, 9},      {90, 15},     {1000000, 15},
               {1000001, 0}};
  for (const auto& c : cases) EXPECT_EQ(vnPLATMAN_KillBonus(c.kills), c.bonus) << c.kills;
}

TEST_F(Awards, TheScoreCountsSurvivorsScoreWordsAndKills) {
  struct Case {
    const char* name;
    int32_t sent, fell;  // strike-squad soldiers, of whom fell (and leave)
    int32_t score, kills;
    int32_t want;
  } cases[] = {
      {"all back", 6, 0, 0, 0, 10 + 0 + 1},
      {"five of six back", 6, 1, 0, 0, 8 + 1},
      {"score words twice", 6, 0, 3, 0, 10 + 6 + 1},
      {"kills bonus", 6, 0, 0, 60, 10 + 7},
      {"no strike squad sent", 0, 0, 0, 0, 0 + 1},
  };
  for (const Case& c : cases) {
    for (VNPLATOON_UNIT*& s : platoon->apUnits) {
      vnPLATMAN_FreeUnit(s);
      s = nullptr;
    }
    results = {};
    // A specialist's record counts even without a strike squad.
    Soldier(VNPLATOON_FIRST_SPECIALIST);
    for (int32_t i = 0; i < c.sent; ++i) {
      VNPLATOON_UNIT* s = Soldier(36 + i);
      // The first c.fell soldiers are flagged as fallen. Slot 36 is then the fallen one, and its
      // score word of 50 must add nothing.
      if (i < c.fell) s->dwFlags = VNPLATOON_UNIT_FELL;
    }
    Word(results, VNPLATOON_FIRST_SPECIALIST, VNDEBRIEF_SCORE_WORD) = c.score;
    Word(results, VNPLATOON_FIRST_SPECIALIST, VNDEBRIEF_KILLS_WORD) = c.kills;
    // A fallen soldier's record is left out with him.
    if (c.fell) Word(results, 36, VNDEBRIEF_SCORE_WORD) = 50;
    platoon->nUP = 7;
    ASSERT_NE(Apply(), nullptr) << c.name;
    EXPECT_EQ(points, c.want) << c.name;
    // The points are added to the platoon's starting 7.
    EXPECT_EQ(awarded->nUP, 7 + c.want) << c.name;
    // The platoon's kill count grows by exactly the specialist's record.
    EXPECT_EQ(awarded->nKills, c.kills) << c.name;
  }
}

TEST_F(Awards, ARetryEarnsNoPointsAndClosesTheShop) {
  Soldier(36);
  platoon->nUP = 5;
  // On a retry the points are still worked out, but the platoon's nUP stays at 5.
  ASSERT_NE(Apply("c1m4", 1), nullptr);
  EXPECT_GT(points, 0);
  EXPECT_EQ(awarded->nUP, 5);
  const struct {
    const char* mission;
    int32_t retries, open;
  } shops[] = {{"c1m4", 0, 1}, {"c1m4", 1, 0}, {"C1M2", 0, 0}, {"c3m7", 0, 0}, {"c2m7", 0, 1}};
  for (const auto& s : shops)
    EXPECT_EQ(vnDEBRIEF_ShopOpen(s.mission, s.retries), s.open) << s.mission << " " << s.retries;
}

TEST_F(Awards, RecruitsJoinTheReserveUpToTwentyFour) {
  struct Case {
    const char* mission;
    int32_t reserve;  // soldiers before
    int32_t want;     // after
  } cases[] = {
      {"c1m4", 0, 6}, {"c1m7", 0, 3}, {"C2M7", 0, 3}, {"c1m2", 0, 0}, {"c3m7", 0, 0},
      {"c1m4", 20, 25}, {"c1m4", 24, 25}, {"c1m4", 25, 25}, {"c1m4", 30, 30},
  };
  for (const Case& c : cases) {
    for (VNPLATOON_UNIT*& s : platoon->apUnits) {
      vnPLATMAN_FreeUnit(s);
      s = nullptr;
    }
    for (int32_t i = 0; i < c.reserve; ++i) Soldier(i);
    ASSERT_NE(Apply(c.mission), nullptr);
    int32_t reserve = 0;
    // Only slots below VNPLATOON_FIRST_FIELDED make up the reserve.
    for (int32_t slot = 0; slot < VNPLATOON_FIRST_FIELDED; ++slot) reserve += awarded->apUnits[slot] != nullptr;
    EXPECT_EQ(reserve, c.want) << c.mission << " with " << c.reserve;
  }
}

TEST_F(Awards, TheShopSellsBackOnlyWhatThisDebriefingBought) {
  platoon->nUP = kRifleCost;
  ASSERT_NE(Apply("c1m4"), nullptr);
  // nUP is reset after Apply so the points are exactly one rifle.
  awarded->nUP = kRifleCost;
  // This checks that row 10 is the rifle, so kRifleCost applies to it.
  ASSERT_EQ(vnPLATMAN_GetUpgradeTable()[kRifleRow].nBase, kRifle);
  EXPECT_EQ(vnDEBRIEF_ShopRowColour(platoon, awarded, kRifleRow, 1), VNDEBRIEF_ROW_AFFORDABLE);
  EXPECT_EQ(vnDEBRIEF_ShopRowColour(platoon, awarded, 6, 1), VNDEBRIEF_ROW_TOO_DEAR) << "99 points";
  EXPECT_EQ(vnDEBRIEF_ShopRowColour(platoon, awarded, kRifleRow, 0), VNDEBRIEF_ROW_CLOSED);
  // The last argument says whether the shop is open. When it is 0, a press changes nothing.
  EXPECT_EQ(vnDEBRIEF_ShopPress(platoon, awarded, kRifleRow, 0), 0) << "closed shop";
  EXPECT_EQ(vnDEBRIEF_ShopPress(platoon, awarded, kRifleRow, 1), 1);
  EXPECT_EQ(awarded->nUP, 0);
  EXPECT_EQ(vnDEBRIEF_ShopRowColour(platoon, awarded, kRifleRow, 1), VNDEBRIEF_ROW_BOUGHT);
  // A second press on a row bought in this debriefing sells it back and refunds the cost.
  EXPECT_EQ(vnDEBRIEF_ShopPress(platoon, awarded, kRifleRow, 1), 1) << "sold back";
  EXPECT_EQ(awarded->nUP, kRifleCost);
  EXPECT_EQ(vnPLATMAN_IsUpgradeBought(awarded, kRifle), 0);
  // Bought before the debriefing: grey, and not for sale.
  platoon->anUpgrade[kRifle] = 1;
  awarded->anUpgrade[kRifle] = 1;
  EXPECT_EQ(vnDEBRIEF_ShopRowColour(platoon, awarded, kRifleRow, 1), VNDEBRIEF_ROW_CLOSED);
  EXPECT_EQ(vnDEBRIEF_ShopPress(platoon, awarded, kRifleRow, 1), 0);
  EXPECT_EQ(awarded->nUP, kRifleCost);
  // VNPLATMAN_UPGRADES is one past the last row, and a press there does nothing.
  EXPECT_EQ(vnDEBRIEF_ShopPress(platoon, awarded, VNPLATMAN_UPGRADES, 1), 0) << "no such row";
}

TEST_F(Awards, AFailedSaveIsTracedAndTheNewPlatoonStaysInPlay) {
  Soldier(36);
  std::snprintf(platoon->szCurrentLevel, sizeof platoon->szCurrentLevel, "c1m2");
  ASSERT_NE(Apply("c1m2"), nullptr);
  // inPlay is a copy of the platoon, saved to the good path so there is an old file to compare
  // against.
  VNPLATOON* inPlay = vnPLATMAN_CopyPlatoon(platoon);
  const std::string good = w.content().path() + "/inplay.plt";
  ASSERT_NE(vnPLATMAN_SavePlatoon(inPlay, good.c_str()), 0u);
  const auto oldSize = std::filesystem::file_size(good);
  // A path whose folder does not exist stands for a full disk: the write cannot take.
  const std::string bad = w.content().path() + "/gone/inplay.plt";
  VNPLATOON* fresh = awarded;
  awarded = nullptr;
  // The save fails, yet Finish still puts fresh in play and moves the level on from c1m2 to c1m3.
  EXPECT_EQ(vnDEBRIEF_Finish(&inPlay, fresh, bad.c_str()), 0);
  EXPECT_EQ(inPlay, fresh) << "the new platoon is in play for the launch's save";
  EXPECT_STRCASEEQ(inPlay->szCurrentLevel, "c1m3");
  EXPECT_EQ(std::filesystem::file_size(good), oldSize) << "the old file is whole";
  // Each Finish moves the level on once, so a second Finish with the same platoon saves c1m4.
  EXPECT_EQ(vnDEBRIEF_Finish(&inPlay, inPlay, good.c_str()), 1);
  VNPLATOON* read = vnPLATMAN_OpenPlatoon(good.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_STRCASEEQ(read->szCurrentLevel, "c1m4");
  EXPECT_EQ(read->apUnits[36]->nMissions, 1);
  vnPLATMAN_FreePlatoon(read);
  vnPLATMAN_FreePlatoon(inPlay);
}

// A soldier whose stats stand near the float limit (a file may hold them) earns the kills and
// missions medals: his stats stay finite, and the debriefing's save opens again.
TEST_F(Awards, StatsNearTheFloatLimitStayFiniteAndTheSavedPlatoonOpens) {
  VNPLATOON_UNIT* s = Soldier(36);
  // A medal's factor of 1.2 on 3e38 would pass the float limit, and so would -3e38 on stat 2.
  // Apply must hold both finite, and the saved file must still open.
  for (float& stat : s->stats.afStats) stat = 3e38f;
  s->stats.afStats[2] = -3e38f;
  // Each count sits at its medal's least value, so this mission's one kill and one mission reach
  // both medals. The capture medal is left pending.
  s->nKills = VNMEDAL_KILLS_LEAST;
  s->nMissions = VNMEDAL_MISSIONS_LEAST;
  s->anMedals[VNMEDAL_CAPTURE] = VNMEDAL_PENDING;
  Word(results, 36, VNDEBRIEF_KILLS_WORD) = 1;
  ASSERT_NE(Apply(), nullptr);
  for (float stat : awarded->apUnits[36]->stats.afStats) EXPECT_TRUE(std::isfinite(stat)) << stat;
  const std::string path = w.content().path() + "/inplay.plt";
  VNPLATOON* fresh = std::exchange(awarded, nullptr);
  EXPECT_EQ(vnDEBRIEF_Finish(&platoon, fresh, path.c_str()), 1);
  VNPLATOON* read = vnPLATMAN_OpenPlatoon(path.c_str());
  ASSERT_NE(read, nullptr) << "the debriefing saved a platoon that does not open";
  EXPECT_EQ(read->apUnits[36]->anMedals[VNMEDAL_MISSIONS], VNMEDAL_HELD);
  vnPLATMAN_FreePlatoon(read);
}

// Counts at the int32 limit (a file may hold them) stay there rather than wrap.
TEST_F(Awards, CountsAtTheLimitStayThere) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  VNPLATOON_UNIT* s = Soldier(36);
  // Adding 7 kills, 5 + 100 experience and one mission would each overflow int32, and all three
  // must stay at kMost.
  s->nExperience = s->nKills = s->nMissions = kMost;
  s->pLevel = vnPLATMAN_GetLevelRow(kMost);
  Soldier(37);
  platoon->nUP = platoon->nKills = kMost;
  Word(results, 36, VNDEBRIEF_KILLS_WORD) = 7;
  Word(results, 36, VNDEBRIEF_EXPERIENCE_WORD) = 5;
  // kMost plus the bonus must stay at kMost, both in the record word and on the unit. A score word
  // of kMost, counted twice, keeps points at kMost.
  Word(results, 37, VNDEBRIEF_EXPERIENCE_WORD) = kMost;
  Word(results, 37, VNDEBRIEF_SCORE_WORD) = kMost;
  ASSERT_NE(Apply(), nullptr);
  const VNPLATOON_UNIT* after = awarded->apUnits[36];
  EXPECT_EQ(after->nExperience, kMost);
  EXPECT_EQ(after->nKills, kMost);
  EXPECT_EQ(after->nMissions, kMost);
  EXPECT_EQ(Word(results, 37, VNDEBRIEF_EXPERIENCE_WORD), kMost);
  EXPECT_EQ(awarded->apUnits[37]->nExperience, kMost);
  EXPECT_EQ(points, kMost);
  EXPECT_EQ(awarded->nUP, kMost);
  EXPECT_EQ(awarded->nKills, kMost);
}

}  // namespace

}  // namespace VN_UNITY_ID
