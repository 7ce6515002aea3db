#pragma once
// The demo tree's C3M7, played with its script: the first mission's ground drawn ten times wider
// (1,280 units a side) so that it reaches the script's six bomb sites and six watch spots. A grid
// of regions lies over the sites, the platoon set down in its middle by the opening sequence;
// the regions the script names ("SS2", "SS3", "FakeT", "QUEEN", the retrieval zone "RZone" with
// the "Teleport Gate" beside it) lie a cell or two from there. A Cortex watches at each watch
// spot, a bug hole of its group beside it. Its sequences, the queen's object, the mission's text,
// interface file (six nova bombs allowed), locale lines and its platoon "platoons/C3M7.plt",
// the lieutenant and two soldiers carrying two nova bombs each, come with it.

#include "engine/math/vecmath.h"

constexpr char VNMKCONTENT_LAIR_MISSION[] = "C3M7";
constexpr int VNMKCONTENT_LAIR_CELL = 1000;
// Where the opening sequence sets the platoon down: within a bomb's reach of the third site.
constexpr SPW_VECTOR VNMKCONTENT_LAIR_LANDING{530.0f, 955.0f, 0.0f};
// The platoon's slots that carry the bombs, two each: the lieutenant and the next two.
constexpr int VNMKCONTENT_LAIR_CARRIERS[3] = {36, 37, 38};

