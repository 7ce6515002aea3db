// A soldier as the unit stats panel and the outfitting screen show him: his page of medals, his
// stats with his equipment's bonus, and his name as the player types it.
#include "frontend/unitstats.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kMedalHeld = 1;
// The stats' units: the second a percentage, the third a range in metres.
constexpr const char* kValueFormats[VNPLATMAN_STATS] = {"%d", "%d%%", "%dm", "%d", "%d", "%d", "%d"};
constexpr const char* kGainFormats[VNPLATMAN_STATS] = {"+%d", "+%d%%", "+%dm", "+%d", "+%d", "+%d", "+%d"};

}  // namespace

void vnFE_PageMedals(const VNPLATOON_UNIT* soldier, int32_t offset, VNFE_MEDALPAGE* out) {
  if (!out) return;
  *out = VNFE_MEDALPAGE{};
  out->nOffset = std::clamp(offset, 0, VNPLATOON_MEDALS - 1);
  std::fill(std::begin(out->anShown), std::end(out->anShown), -1);
  out->bPrev = out->nOffset > 0;
  if (!soldier) return;
  int32_t held = 0;
  for (int32_t m = out->nOffset; m < VNPLATOON_MEDALS; ++m) {
    if (soldier->anMedals[m] != kMedalHeld) continue;
    if (held < VNFE_MEDAL_PLACES) out->anShown[held] = m;
    ++held;
  }
  out->bNext = held > VNFE_MEDAL_PLACES;
}

void vnFE_StatLine(int32_t stat, float own, float effective, VNFE_STATLINE* out) {
  if (!out) return;
  *out = VNFE_STATLINE{};
  if (stat < 0 || stat >= VNPLATMAN_STATS) return;
  const auto whole = static_cast<int32_t>(own);
  const int32_t difference = static_cast<int32_t>(effective) - whole;
  std::snprintf(out->szValue, sizeof out->szValue, kValueFormats[stat], whole);
  if (difference == 0) return;
  // A loss carries its own minus sign.
  std::snprintf(out->szDifference, sizeof out->szDifference,
                difference > 0 ? kGainFormats[stat] : kValueFormats[stat], difference);
  out->dwColour = difference > 0 ? VNFE_STAT_GAIN_COLOUR : VNFE_STAT_LOSS_COLOUR;
}

int32_t vnFE_RenameUnit(VNPLATOON* platoon, VNPLATOON_UNIT* soldier, const char* text) {
  if (!soldier || !text) return 0;
  char name[VNPLATOON_NAME_SIZE];
  int32_t n = 0;
  for (const char* s = text; *s && n < VNPLATOON_NAME_SIZE - 1; ++s)
    if (*s != '"') name[n++] = *s;
  name[n] = '\0';
  if (n == 0) return 0;
  std::snprintf(soldier->szName, sizeof soldier->szName, "%s", name);
  if (platoon && vnPLATMAN_GetUnit(platoon, VNPLATOON_FIRST_FIELDED) == soldier)
    std::snprintf(platoon->szLtName, sizeof platoon->szLtName, "%s", name);
  return 1;
}
