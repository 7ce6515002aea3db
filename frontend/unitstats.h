#pragma once
// What the unit stats panel and the outfitting screen show of a soldier and let the player
// change: the page of held medals, each stat with the bonus of his equipment, his new name.
#include <cstdint>

#include "world/platoon/platman.h"

// Three medal places; paging moves the first medal word scanned (0-7).
constexpr int32_t VNFE_MEDAL_PLACES = 3;
struct VNFE_MEDALPAGE {
  int32_t nOffset;
  int32_t anShown[VNFE_MEDAL_PLACES];  // medal index, -1 for an empty place
  int32_t bPrev, bNext;                // the paging buttons' states
};
// The held medals (word value 1) from the offset (brought into 0-7) on fill the places; the
// previous button is on above offset 0, the next one while four or more are held from it.
// Nothing is shown without a soldier.
void vnFE_PageMedals(const VNPLATOON_UNIT* soldier, int32_t offset, VNFE_MEDALPAGE* out);

// A stat line: the value of his own stat (0-6) and, when the whole numbers of his own and his
// effective stat differ, their difference with its colour.
constexpr uint32_t VNFE_STAT_GAIN_COLOUR = 0xFF00FF00u;
constexpr uint32_t VNFE_STAT_LOSS_COLOUR = 0xFFFF0000u;
constexpr int32_t VNFE_STAT_TEXT_SIZE = 24;
struct VNFE_STATLINE {
  char szValue[VNFE_STAT_TEXT_SIZE];
  char szDifference[VNFE_STAT_TEXT_SIZE];  // "" for none
  uint32_t dwColour;
};
void vnFE_StatLine(int32_t stat, float own, float effective, VNFE_STATLINE* out);

// A name typed for the soldier: up to 63 characters without double quotes, which a platoon file
// cannot hold; an empty one changes nothing. The soldier of slot 36 also names the platoon's
// lieutenant. 1 when renamed.
int32_t vnFE_RenameUnit(VNPLATOON* platoon, VNPLATOON_UNIT* soldier, const char* text);
