#pragma once
// The unit stats panel (type 45): the reserve page's view of the soldier selected on the mission
// screen: his portrait, the platoon's insignia, his main item and suit, a page of three medals,
// rank, level, kills, missions, experience and his seven stats with his equipment's bonus; his
// name field renames him.
//
// The mission screen makes it on its reserve-and-stats page:
//   SGE_CreateTask(VNTT_FE_UNITSTATS, screen, nullptr, SGE_PtrParam(root), 0);
// it asks its parent for the soldier (SGM_FE_GET_SELECTED_UNIT) and is refreshed with
// SGM_FE_REFRESH; its controls' messages come to it as their owner. It runs on the screen frame
// (screens.h) as a page: set 11's controls in the frame's pControls, its name field in pNameField.
#include <cstdint>

#include "engine/gui/gui.h"
#include "engine/kernel/kernel.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "frontend/screens.h"
#include "frontend/unitstats.h"

constexpr int32_t VNFE_STATS_NAME_FIELD = 169;
constexpr uint32_t VNFE_STATS_LABEL_COLOUR = 0xFFFF0000u;
constexpr uint32_t VNFE_STATS_VALUE_COLOUR = 0xFFCFE1FFu;
constexpr uint32_t VNFE_STATS_TITLE_COLOUR = 0xFF3B3B3Bu;
// The level's line, a format of the level's number.
constexpr int32_t VNFE_LINE_LEVEL = 443;

struct VNFE_STATS_DATA : VNFE_SCREEN {
  VNFE_MEDALPAGE medals;
  SPW_B2DFRAME* apRefs[VNFE_STATS_REFS];  // the places of set 11, ids 1-33; none where absent
};

// The level line: every "%d" of the format becomes the number, "%%" one percent sign; any other
// percent sign stands as it is. Cut to the size.
void vnFESTATS_FormatNumber(char* out, int32_t size, const char* format, int32_t number);
