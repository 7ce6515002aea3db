#pragma once
// The demo tree's C2M7, played with its script: the first mission's ground drawn five times
// wider, so that it reaches the script's fixed points (the Blisterbombers by the bridge at
// (812, 96), the chameleons as far as (1169, 254)). The drop ship sets the platoon down in the
// south-west of a grid of regions north of the bridge; two zombies, one of them Tessaly, wait
// north-east of it, beyond the rifles of a team stepping off the ship. The regions the script names lie a cell or two apart: "SS3", the pens "Pen1" and
// "Pen2" with "SCI" above them and the scientists' landing spot "Drop" east of them, "SS4" with
// the fight's place "Fight" and "SS7" north of it, "SS5" and "bNode" by the bridge, "SS6", and
// the retrieval zone "RZone" in the west. Its sequences (the farm boat's pair under the
// mission's own folder), the mission's text, interface file, locale lines and its platoon,
// "platoons/C2M7.plt", come with it.

#include "engine/math/vecmath.h"

constexpr char VNMKCONTENT_GREENHELL_MISSION[] = "C2M7";
// File units a terrain cell: 10 engine units, 1,280 a side.
constexpr int VNMKCONTENT_GREENHELL_CELL = 1000;
constexpr SPW_VECTOR VNMKCONTENT_GREENHELL_LANDING{836.0f, 156.0f, 0.0f};
constexpr int VNMKCONTENT_GREENHELL_ZOMBIES = 2;
constexpr SPW_VECTOR VNMKCONTENT_GREENHELL_ZOMBIE[VNMKCONTENT_GREENHELL_ZOMBIES] = {
    {866.0f, 214.0f, 0.0f}, {874.0f, 222.0f, 0.0f}};

