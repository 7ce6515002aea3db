#pragma once
// The demo tree's volcano rescue, C2M6, played with its script: the first mission's ground drawn
// five times wider, so that it reaches the script's fixed points (the volcano's fire balls land as
// far as (1150, 1091)). The drop ship sets the platoon down in the north-east, facing north; there
// the path network names the script's sites on a grid of regions, each on the way north from the
// last: "SS2" by the landing, the crash site "SS4", Commander Quellin's site "SS5" where she
// stands, "SS8", the bridge "br_03" and the retrieval zone "RZone" last. Two plasma bugs wait
// north of the landing. Its sequences, the mission's text, interface file and locale lines
// ("L<n>") and a platoon that names it, in the save slot "platoons/sg9.plt" and as the mission's
// own, "platoons/C2M6.plt", come with it.
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/pow_writer.h"

constexpr char VNMKCONTENT_VOLCANO_MISSION[] = "C2M6";
constexpr char VNMKCONTENT_VOLCANO_SLOT[] = "platoons/sg9.plt";
constexpr int VNMKCONTENT_VOLCANO_SLOT_NUMBER = 9;
// File units a terrain cell: 10 engine units, 1,280 a side.
constexpr int VNMKCONTENT_VOLCANO_CELL = 1000;
// Where the drop ship sets down, and the plasma bugs' places.
constexpr SPW_VECTOR VNMKCONTENT_VOLCANO_LANDING{964.0f, 916.0f, 0.0f};
constexpr int VNMKCONTENT_VOLCANO_PLASMA_BUGS = 2;
constexpr SPW_VECTOR VNMKCONTENT_VOLCANO_PLASMA[VNMKCONTENT_VOLCANO_PLASMA_BUGS] = {
    {972.0f, 1000.0f, 0.0f}, {986.0f, 994.0f, 0.0f}};

// The volcano's fire-ball rock and the broken bridges, which the model library writes packed.
std::vector<vnMODEL> vnMKCONTENT_VolcanoObjects();
