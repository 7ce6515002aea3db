#pragma once
// The awards of a won mission: experience, promotions, medals, kills and missions flown for the
// strike team, the upgrade points the mission earned, the recruits that join, the upgrade shop
// of the debriefing and the platoon's advance to its next mission.
#include <cstdint>

#include "missions/control/services/striketeam.h"
#include "world/platoon/platman.h"

// The words of a results entry (the kill record of strike slot 36 + i) the awards use.
constexpr int32_t VNDEBRIEF_SCORE_WORD = VNMISSCONT_KILL_BUGHOLES;
constexpr int32_t VNDEBRIEF_KILLS_WORD = VNMISSCONT_KILL_KILLS;
constexpr int32_t VNDEBRIEF_EXPERIENCE_WORD = VNMISSCONT_KILL_POINTS;
// Every soldier awarded earns this much experience beyond his record's.
constexpr int32_t VNDEBRIEF_EXPERIENCE_BONUS = 100;

// Medal words: the campaign badges, the kills and missions medals, those earned in play.
constexpr int32_t VNMEDAL_NONE = 0;
constexpr int32_t VNMEDAL_HELD = 1;
constexpr int32_t VNMEDAL_PENDING = 2;
constexpr int32_t VNMEDAL_KILLS = 3;     // above VNMEDAL_KILLS_LEAST kills
constexpr int32_t VNMEDAL_MISSIONS = 4;  // above VNMEDAL_MISSIONS_LEAST missions
constexpr int32_t VNMEDAL_FIRST_PLAY = 5;
constexpr int32_t VNMEDAL_CAPTURE = 6;
constexpr int32_t VNMEDAL_KILLS_LEAST = 20;
constexpr int32_t VNMEDAL_MISSIONS_LEAST = 10;
// A medal raises stats by this factor, once.
constexpr float VNMEDAL_STAT_FACTOR = 1.2f;

// Soldiers who fell and stay no casualty leave (freed); every soldier's flags are cleared and
// the bought upgrades handed out. The number of soldiers left.
int32_t vnPLATMAN_ValidatePlatoon(VNPLATOON* platoon);

// The per-soldier step over strike slots 36-56 of the new platoon: experience (the entry's
// experience word raised by VNDEBRIEF_EXPERIENCE_BONUS in the record), stat 3 by level,
// promotion to the highest due rank with room (his suit taken off), kills, missions, medals.
void vnDEBRIEF_AwardUnits(VNPLATOON* platoon, VNMISSION_RESULTS* results, const char* mission);

// The upgrade points a mission earned: 10 x the strike squads' survivors over those sent (0
// when none were sent), twice the score words, and a bonus by the kills; the kills are added to
// the new platoon's count.
int32_t vnPLATMAN_MissionScore(const VNPLATOON* old, VNPLATOON* platoon,
                               const VNMISSION_RESULTS* results);
// The bonus of a mission's kills; 0 above the table's last edge.
int32_t vnPLATMAN_KillBonus(int32_t kills);

// Up to n recruits into the first free reserve slots while the reserve holds at most 24; the
// number that joined.
constexpr int32_t VNPLATMAN_RESERVE_RECRUITS_MOST = 24;
int32_t vnPLATMAN_AddRecruits(VNPLATOON* platoon, int32_t n);
// How many recruits join after the mission: none, 3 or 6.
int32_t vnDEBRIEF_RecruitsAfter(const char* mission);

// CurrentLevel := the mission that follows it in the mission table; 0 (traced, unchanged) when
// the platoon's mission or its successor is not in the table.
int32_t vnPLATMAN_AdvanceMission(VNPLATOON* platoon);

// 0 after the missions whose shop stays closed or when a retry was used, else 1.
int32_t vnDEBRIEF_ShopOpen(const char* mission, int32_t retriesUsed);

// The awards on a copy of the platoon in play (the results' experience words raised): the new
// platoon, null when the memory is full. *points gets the mission's upgrade points, which the
// new platoon only holds when no retry was used.
VNPLATOON* vnDEBRIEF_ApplyAwards(const VNPLATOON* inPlay, VNMISSION_RESULTS* results,
                                 const char* mission, int32_t retriesUsed, int32_t* points);

// The upgrade shop's rows by the platoon before the debriefing and the new one.
constexpr uint32_t VNDEBRIEF_ROW_CLOSED = 0xff646464u;  // bought before, or the shop is closed
constexpr uint32_t VNDEBRIEF_ROW_BOUGHT = 0xff008000u;  // bought now: pressing sells it back
constexpr uint32_t VNDEBRIEF_ROW_AFFORDABLE = 0xff00e600u;
constexpr uint32_t VNDEBRIEF_ROW_TOO_DEAR = 0xffc80000u;
uint32_t vnDEBRIEF_ShopRowColour(const VNPLATOON* before, const VNPLATOON* platoon, int32_t row,
                                 int32_t shopOpen);
// A row pressed: an upgrade bought in this debriefing is sold back, another bought when it can
// be. 1 when the platoon changed.
int32_t vnDEBRIEF_ShopPress(const VNPLATOON* before, VNPLATOON* platoon, int32_t row,
                            int32_t shopOpen);

// Leaving the debriefing: the squad leaders sorted, the next mission, validation, and the save
// to the path (written beside and renamed over). The new platoon replaces *inPlay (the old one
// is freed) whether or not the save took, so the launch's save writes it again. 1 when saved.
int32_t vnDEBRIEF_Finish(VNPLATOON** inPlay, VNPLATOON* platoon, const char* path);
