#pragma once
// The story characters more than one mission makes, each as every one of them makes him.
#include "missions/scripts/frame.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

// Dravik, whose label is his full name.
constexpr VNMISSION_CHARACTER VNMISSION_DRAVIK{VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, 110, 7, "Aleron Dravik",
                                               "Aleron Dravik"};
// Tovar, with his own portrait and voice, the first of the story characters'; a colonel holds the
// top rank there is.
constexpr VNMISSION_CHARACTER VNMISSION_TOVAR{VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR, 107,
                                              VNPLATMAN_RANKS - 1, "Lian Soo Tovar", "Tovar"};
