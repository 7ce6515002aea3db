#pragma once
// The demo tree's fort mission, C1M6, played with its script: the first mission's ground drawn
// five times wider so that it reaches the script's fixed points (the fort's alarm at (540, 1143)).
// The drop ship sets the platoon down in the north-east; north of it, on a grid of regions, lie
// the script's areas in the order the mission walks them: "SS1", "SS2", "SS9", the fort "SS3"
// with its door region "D" beside it, "SS4" where the colonel waits, and the retrieval zone
// "RZone". Three bug holes answer the waves 2, 3 and 4 far to the east, the fort's walls stand
// for the player, a chariot bug waits west of "SS1". Its sequences, the mission's text, interface
// file and locale lines, and its platoon "platoons/C1M6.plt" come with it.

#include "engine/math/vecmath.h"

constexpr char VNMKCONTENT_FORT_MISSION[] = "C1M6";
constexpr int VNMKCONTENT_FORT_CELL = 1000;  // file units a terrain cell
constexpr SPW_VECTOR VNMKCONTENT_FORT_LANDING{964.0f, 916.0f, 0.0f};
constexpr SPW_VECTOR VNMKCONTENT_FORT_CHARIOT{960.0f, 962.0f, 0.0f};  // in view from "SS1"

