// The awards of a won mission, the upgrade shop of the debriefing and the platoon's advance.
#include "frontend/awards.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <limits>

#include "platform/text.h"
#include "platform/trace.h"
#include "world/mission/missiondef.h"

namespace {

// The stat indices below address soldier->stats.afStats; Scale multiplies by them, so each must
// stay inside that array.
constexpr int32_t kStatAim = 0;
constexpr int32_t kStatOne = 1;
constexpr int32_t kStatTwo = 2;
constexpr int32_t kStatLevelled = 3;  // grows by two for each level gained
constexpr float kStatPerLevel = 2.0f;
constexpr int32_t kLastSquadSlot = VNPLATOON_FIRST_SPECIALIST;  // squads are 36-53

// Missions whose win earns a campaign badge, by medal word.
constexpr const char* kBadgeMissions[] = {"c1m3", "c2m2", "c3m3"};

// A row of the kill-bonus table: any kill count up to nMostKills earns nBonus.
struct KillBonus {
  int32_t nMostKills;
  int32_t nBonus;
};
// Rows rise by nMostKills and the first row at or above the kills wins. For example, 25 kills skip
// 9 and 19 and stop at {29, 3} for a bonus of 3. Zero or negative kills take the first row's 1.
constexpr KillBonus kKillBonus[] = {{9, 1},  {19, 2}, {29, 3}, {39, 4},
                                    {49, 5}, {69, 7}, {89, 9}, {1000000, 15}};

// After these no recruits join; after the last of a campaign's first two, three.
constexpr const char* kNoRecruitMissions[] = {"c1m2", "c3m7"};
constexpr const char* kFewRecruitMissions[] = {"c1m7", "c2m7"};
constexpr int32_t kFewRecruits = 3;
constexpr int32_t kRecruits = 6;
// After these the upgrade shop stays closed.
constexpr const char* kClosedShopMissions[] = {"c3m7", "c1m2"};

// Matches without regard to case; a null mission matches nothing, so it falls through to the
// default recruit count and an open shop.
template <size_t N>
bool IsOneOf(const char* mission, const char* const (&names)[N]) {
  for (const char* n : names)
    if (mission && PLAT_EqualNoCase(mission, n)) return true;
  return false;
}

// Counts from a damaged file may stand at the limit already: they stay there.
int32_t AddSaturated(int32_t a, int64_t b) {
  // The sum is taken in 64 bits and clamped to the int32 range. For example, a = INT32_MAX and b =
  // 100 stays INT32_MAX instead of wrapping negative.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Stats near the float limit (the file takes them) stay finite through the medals' factors and
// the promotions' increments: a stat of "inf" would make a platoon file that never opens.
void KeepStatsFinite(VNPLATOON_UNIT* soldier) {
  for (float& stat : soldier->stats.afStats) stat = std::clamp(stat, -FLT_MAX, FLT_MAX);
}

// Experience that has no level row counts as level 0.
int32_t LevelOf(int32_t experience) {
  const VNRANK_LEVEL* row = vnPLATMAN_GetLevelRow(experience);
  return row ? row->nLevel : 0;
}

// The highest rank his experience earns that still has room, above his own; -1 for none.
int32_t RankWithRoom(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier) {
  // The scan runs down from the rank his experience earns and stops before his own rank. For
  // example, with rank 5 earned, rank 2 held and rank 5 full, rank 4 is taken if it has room.
  for (int32_t r = vnPLATMAN_GetLevelRank(soldier->nExperience); r > soldier->nRank; --r)
    if (vnPLATMAN_RankHasRoom(platoon, r)) return r;
  return -1;
}

void Promote(VNPLATOON* platoon, VNPLATOON_UNIT* soldier) {
  // The due check comes first, so a soldier whose promotion is not due keeps his rank and his suit
  // even when a higher rank has room.
  if (!vnPLATMAN_IsPromotionDue(soldier)) return;
  const int32_t rank = RankWithRoom(platoon, soldier);
  if (rank < 0) return;
  vnPLATMAN_PromoteToRank(soldier, rank);
  vnPLATMAN_StripSuit(platoon, soldier);
}

// Each listed stat is multiplied once by VNMEDAL_STAT_FACTOR; AwardMedals guards each call so a
// medal already held never scales again.
void Scale(VNPLATOON_UNIT* soldier, std::initializer_list<int32_t> stats) {
  for (int32_t s : stats) soldier->stats.afStats[s] *= VNMEDAL_STAT_FACTOR;
}

void AwardMedals(VNPLATOON_UNIT* soldier, const char* mission) {
  int32_t* medals = soldier->anMedals;
  // The badge's index in kBadgeMissions is the medal word it sets: a win of c2m2 marks
  // anMedals[1].
  for (int32_t badge = 0; badge < static_cast<int32_t>(std::size(kBadgeMissions)); ++badge)
    if (mission && PLAT_EqualNoCase(mission, kBadgeMissions[badge])) medals[badge] = VNMEDAL_HELD;
  // The comparison is strict, so the first award comes at 21 kills. The held check keeps a later
  // mission from scaling aim a second time.
  if (soldier->nKills > VNMEDAL_KILLS_LEAST && medals[VNMEDAL_KILLS] != VNMEDAL_HELD) {
    medals[VNMEDAL_KILLS] = VNMEDAL_HELD;
    Scale(soldier, {kStatAim});
  }
  if (soldier->nMissions > VNMEDAL_MISSIONS_LEAST && medals[VNMEDAL_MISSIONS] != VNMEDAL_HELD) {
    medals[VNMEDAL_MISSIONS] = VNMEDAL_HELD;
    Scale(soldier, {kStatOne, kStatLevelled, kStatTwo});
  }
  // Medals marked pending during play become held here; only the capture medal also raises a stat.
  for (int32_t m = VNMEDAL_FIRST_PLAY; m < VNPLATOON_MEDALS; ++m) {
    if (medals[m] != VNMEDAL_PENDING) continue;
    medals[m] = VNMEDAL_HELD;
    if (m == VNMEDAL_CAPTURE) Scale(soldier, {kStatLevelled});
  }
}

void AwardUnit(VNPLATOON* platoon, VNPLATOON_UNIT* soldier, VNMISSCONT_KILLRECORD* entry,
               const char* mission) {
  // The bonus is written back into the results entry itself, so the experience added below and the
  // debriefing's shown record both include the 100.
  int32_t* words = entry->anWords;
  words[VNDEBRIEF_EXPERIENCE_WORD] = AddSaturated(words[VNDEBRIEF_EXPERIENCE_WORD], VNDEBRIEF_EXPERIENCE_BONUS);
  // The level is read before the experience changes, so that the level difference can be taken.
  // For example, going from level 2 to level 4 adds 2 x 2 = 4 to stat 3.
  const int32_t oldLevel = LevelOf(soldier->nExperience);
  soldier->nExperience = AddSaturated(soldier->nExperience, words[VNDEBRIEF_EXPERIENCE_WORD]);
  soldier->pLevel = vnPLATMAN_GetLevelRow(soldier->nExperience);
  soldier->stats.afStats[kStatLevelled] +=
      kStatPerLevel * static_cast<float>(LevelOf(soldier->nExperience) - oldLevel);
  // Promotion runs after the new experience so that the rank earned reflects this mission.
  Promote(platoon, soldier);
  // Kills and missions are added before AwardMedals so that the medal thresholds see this
  // mission's totals.
  soldier->nKills = AddSaturated(soldier->nKills, words[VNDEBRIEF_KILLS_WORD]);
  soldier->nMissions = AddSaturated(soldier->nMissions, 1);
  AwardMedals(soldier, mission);
  // Runs last so that it catches the medal factors and the level increment alike.
  KeepStatsFinite(soldier);
}

int32_t CountSquadSoldiers(const VNPLATOON* platoon) {
  int32_t n = 0;
  // A null platoon counts 0 without being dereferenced; MissionScore relies on this for a missing
  // old platoon.
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < kLastSquadSlot; ++slot)
    if (platoon->apUnits[slot]) ++n;
  return n;
}

int32_t CountReserve(const VNPLATOON* platoon) {
  int32_t n = 0;
  for (int32_t slot = 0; slot < VNPLATOON_FIRST_FIELDED; ++slot)
    if (platoon->apUnits[slot]) ++n;
  return n;
}

const VNPLATMAN_UPGRADE* ShopRow(int32_t row) {
  // Rows outside the table give null, which the shop callers treat as a closed row or an ignored
  // press.
  return row >= 0 && row < VNPLATMAN_UPGRADES ? &vnPLATMAN_GetUpgradeTable()[row] : nullptr;
}

}  // namespace

int32_t vnPLATMAN_ValidatePlatoon(VNPLATOON* platoon) {
  if (!platoon) return 0;
  int32_t left = 0;
  // The slot is taken by reference so that a freed soldier's slot is emptied in the platoon
  // itself.
  for (VNPLATOON_UNIT*& soldier : platoon->apUnits) {
    if (!soldier) continue;
    if (vnPLATMAN_ValidateEquipment(platoon, soldier)) {
      ++left;
      continue;
    }
    vnPLATMAN_FreeUnit(soldier);
    soldier = nullptr;
  }
  return left;
}

void vnDEBRIEF_AwardUnits(VNPLATOON* platoon, VNMISSION_RESULTS* results, const char* mission) {
  if (!platoon || !results) return;
  // Results entry i belongs to strike slot VNPLATOON_FIRST_FIELDED + i, so the index must stay in
  // step with the slot.
  for (int32_t i = 0; i < VNPLATOON_FIELDED; ++i) {
    VNPLATOON_UNIT* soldier = platoon->apUnits[VNPLATOON_FIRST_FIELDED + i];
    if (!soldier || (soldier->dwFlags & VNPLATOON_UNIT_FELL)) continue;
    AwardUnit(platoon, soldier, &results->aKills[i], mission);
  }
}

int32_t vnPLATMAN_KillBonus(int32_t kills) {
  for (const KillBonus& row : kKillBonus)
    if (row.nMostKills >= kills) return row.nBonus;
  return 0;
}

int32_t vnPLATMAN_MissionScore(const VNPLATOON* old, VNPLATOON* platoon,
                               const VNMISSION_RESULTS* results) {
  if (!platoon || !results) return 0;
  // The soldiers sent are counted in the platoon before the awards and those back in the new one.
  // After validation has emptied slots, the ratio falls.
  const int32_t sent = CountSquadSoldiers(old);
  const int32_t back = CountSquadSoldiers(platoon);
  int32_t score = 0, kills = 0;
  for (int32_t i = 0; i < VNPLATOON_FIELDED; ++i) {
    // Entries whose slot is empty in the new platoon add neither score nor kills.
    if (!platoon->apUnits[VNPLATOON_FIRST_FIELDED + i]) continue;
    score = AddSaturated(score, results->aKills[i].anWords[VNDEBRIEF_SCORE_WORD]);
    kills = AddSaturated(kills, results->aKills[i].anWords[VNDEBRIEF_KILLS_WORD]);
  }
  platoon->nKills = AddSaturated(platoon->nKills, kills);
  // A platoon that sent no strike squad earns nothing for how many came back.
  const int32_t survival =
      sent > 0 ? static_cast<int32_t>(static_cast<float>(back) / static_cast<float>(sent) * 10.0f)
               : 0;
  // Worked example: 4 back of 6 sent gives 6 (6.67 truncated), score words of 10 give 20, and 25
  // kills give a bonus of 3, for 29 points. The product is done in 64 bits before the clamp.
  return AddSaturated(survival, int64_t{2} * score + vnPLATMAN_KillBonus(kills));
}

int32_t vnDEBRIEF_RecruitsAfter(const char* mission) {
  if (IsOneOf(mission, kNoRecruitMissions)) return 0;
  return IsOneOf(mission, kFewRecruitMissions) ? kFewRecruits : kRecruits;
}

int32_t vnPLATMAN_AddRecruits(VNPLATOON* platoon, int32_t n) {
  int32_t joined = 0;
  // The reserve is counted before each join, so a reserve of 24 still takes one more. The loop
  // also ends at no free slot or a failed allocation, and the number that joined is returned.
  while (platoon && joined < n && CountReserve(platoon) <= VNPLATMAN_RESERVE_RECRUITS_MOST) {
    const int32_t slot = vnPLATMAN_FindFreeReserveSlot(platoon);
    if (slot < 0) break;
    VNPLATOON_UNIT* recruit = vnPLATMAN_CreateRecruit();
    if (!recruit) {
      PLAT_Trace("DEBRIEF: no memory for a recruit; %d joined\n", joined);
      break;
    }
    platoon->apUnits[slot] = recruit;
    vnPLATMAN_ValidateEquipment(platoon, recruit);
    ++joined;
  }
  return joined;
}

int32_t vnPLATMAN_AdvanceMission(VNPLATOON* platoon) {
  if (!platoon) return 0;
  const int32_t index = vnMISSCONT_FindMissionDefIndex(platoon->szCurrentLevel);
  // An unknown current mission gives index -1 and no successor, so the platoon keeps its mission.
  const VNMISSION_DEF* next = index >= 0 ? vnMISSCONT_GetMissionDefByIndex(index + 1) : nullptr;
  if (!next || !next->pszName) {
    PLAT_Trace("DEBRIEF: no mission follows [%s]; the platoon stays on it\n",
               platoon->szCurrentLevel);
    return 0;
  }
  // snprintf truncates the name to the buffer and always terminates it.
  std::snprintf(platoon->szCurrentLevel, sizeof platoon->szCurrentLevel, "%s", next->pszName);
  return 1;
}

int32_t vnDEBRIEF_ShopOpen(const char* mission, int32_t retriesUsed) {
  // Any retry closes the shop, whatever the mission.
  if (retriesUsed != 0) return 0;
  return IsOneOf(mission, kClosedShopMissions) ? 0 : 1;
}

VNPLATOON* vnDEBRIEF_ApplyAwards(const VNPLATOON* inPlay, VNMISSION_RESULTS* results,
                                 const char* mission, int32_t retriesUsed, int32_t* points) {
  // Points are zeroed first, so every early return reports 0.
  if (points) *points = 0;
  // The awards work on a copy; inPlay is only read, and the caller owns the returned platoon.
  VNPLATOON* platoon = vnPLATMAN_CopyPlatoon(inPlay);
  if (!platoon || !results) return platoon;
  // Validation runs before the awards, so soldiers removed here earn nothing and count as lost in
  // the survival ratio.
  vnPLATMAN_ValidatePlatoon(platoon);
  vnDEBRIEF_AwardUnits(platoon, results, mission);
  const int32_t earned = vnPLATMAN_MissionScore(inPlay, platoon, results);
  // The points are reported through *points even when a retry keeps them out of the platoon.
  if (retriesUsed == 0) platoon->nUP = AddSaturated(platoon->nUP, earned);
  vnPLATMAN_AddRecruits(platoon, vnDEBRIEF_RecruitsAfter(mission));
  if (points) *points = earned;
  return platoon;
}

uint32_t vnDEBRIEF_ShopRowColour(const VNPLATOON* before, const VNPLATOON* platoon, int32_t row,
                                 int32_t shopOpen) {
  const VNPLATMAN_UPGRADE* u = ShopRow(row);
  // An upgrade already held before the debriefing shows closed, so it can be neither bought again
  // nor sold.
  if (!u || !platoon || !shopOpen || vnPLATMAN_IsUpgradeBought(before, u->nBase))
    return VNDEBRIEF_ROW_CLOSED;
  if (vnPLATMAN_IsUpgradeBought(platoon, u->nBase)) return VNDEBRIEF_ROW_BOUGHT;
  return vnPLATMAN_CanBuyUpgrade(platoon, u->nBase) ? VNDEBRIEF_ROW_AFFORDABLE
                                                    : VNDEBRIEF_ROW_TOO_DEAR;
}

int32_t vnDEBRIEF_ShopPress(const VNPLATOON* before, VNPLATOON* platoon, int32_t row,
                            int32_t shopOpen) {
  const VNPLATMAN_UPGRADE* u = ShopRow(row);
  if (!u || !platoon || !shopOpen || vnPLATMAN_IsUpgradeBought(before, u->nBase)) return 0;
  // The upgrade is set in the new platoon but not in before, so it was bought in this debriefing;
  // pressing refunds its cost in full.
  if (platoon->anUpgrade[u->nBase]) {
    platoon->anUpgrade[u->nBase] = 0;
    platoon->nUP = AddSaturated(platoon->nUP, u->nCost);
    return 1;
  }
  return vnPLATMAN_BuyUpgrade(platoon, u->nBase);
}

int32_t vnDEBRIEF_Finish(VNPLATOON** inPlay, VNPLATOON* platoon, const char* path) {
  if (!inPlay || !platoon) return 0;
  // When the same platoon is passed back, it is not freed.
  if (*inPlay != platoon) vnPLATMAN_FreePlatoon(*inPlay);
  *inPlay = platoon;
  // Validation runs after sorting and advancing, so the saved file holds the validated platoon for
  // its next mission.
  vnPLATMAN_SortSquadLeaders(platoon);
  vnPLATMAN_AdvanceMission(platoon);
  vnPLATMAN_ValidatePlatoon(platoon);
  if (path && vnPLATMAN_SavePlatoon(platoon, path)) return 1;
  PLAT_Trace("DEBRIEF: platoon \"%s\" not saved to %s; it stays in play for the launch's save\n",
             platoon->szPlatoonName, path ? path : "(none)");
  return 0;
}
