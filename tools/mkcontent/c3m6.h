#pragma once
// The demo tree's C3M6, played with its script: the first mission's ground drawn ten times wider
// (1,280 units a side) so that it reaches the outpost at (1030-1080, 88-129) and the tankers by
// (1120, 147). A grid of regions lies west of the outpost: the evacuation areas "B1", "B2" and
// "B3" down its western column, the node "MAJOR" by the outpost's gate, the drop ship's pad in the
// middle. Two plasma bugs and two Cortexes wait a short walk from the pad. Its sequences (the
// drop, the storm's opening, the two failure endings and the evacuation's salute), the shield
// dome, the mission's text, interface file, locale lines and its platoon "platoons/C3M6.plt",
// come with it.

#include "engine/math/vecmath.h"

constexpr char VNMKCONTENT_STORM_MISSION[] = "C3M6";
constexpr int VNMKCONTENT_STORM_CELL = 1000;
// Where the drop ship sets the platoon down.
constexpr SPW_VECTOR VNMKCONTENT_STORM_LANDING{1000.0f, 118.0f, 0.0f};
// The bugs to kill, a walk north of the pad: out of the team's and the outpost's sight until the
// team goes to them.
constexpr SPW_VECTOR VNMKCONTENT_STORM_PLASMA[2] = {{972.0f, 244.0f, 0.0f}, {986.0f, 250.0f, 0.0f}};
constexpr SPW_VECTOR VNMKCONTENT_STORM_CORTEX[2] = {{966.0f, 236.0f, 0.0f}, {980.0f, 256.0f, 0.0f}};

