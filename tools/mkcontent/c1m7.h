#pragma once
// The demo tree's Cortex haul, C1M7, played with its script: the first mission's ground drawn five
// times wider so that it reaches the script's fixed points (the haul's exit at y 1265, the
// escorts' posts by (1230, 815)). A grid of regions runs north from the landing "LZ", close south
// of the squad, through the script's areas "SS1", "SS2", "SS5" by the rock wall's "Wall" regions, Marenko's "SS6", "SS7"
// and "SS8" to the squad, which stands at its haul points with "Left" and "Right" either side;
// the retrieval zone "RZone" lies south-east beside the escorts' posts. Vollo, Troop1 to Troop5
// and four escorts (at their posts) are placed by name, two spit bugs wait by the squad, "Drip"
// regions drip. Its sequences, objects, the ropes' texture "sprites/effects/rope.ppm", the
// mission's text, interface file and locale lines, and its platoon "platoons/C1M7.plt" come
// with it.
#include <vector>

#include "tools/writers/pow_writer.h"

constexpr char VNMKCONTENT_HAUL_MISSION[] = "C1M7";
constexpr int VNMKCONTENT_HAUL_CELL = 1000;  // file units a terrain cell

// The captured Cortex with its five rope nodes "0" to "4", and the flare.
std::vector<vnMODEL> vnMKCONTENT_HaulObjects();
