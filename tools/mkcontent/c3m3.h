#pragma once
// The demo tree's nova mission, C3M3, played with its script, on ground wide enough for the
// script's fixed points. Three courses of regions: by the landing, where Colonel Tovar waits and
// the script's areas "SS1" to "SS11" run in a line with the egg cluster beside them and the main
// retrieval zone ("RDoor") west; by the technicians, with their zone ("TDoor"); and by the
// academy, where the students stand, the truck waits and the students' zone ("SDoor") lies east.
// Six bug holes sit on the script's slot points, a rhino sleeps far off, the power station's,
// the hand's and the egg fall's items stand by the egg's target. The eleven sequences (the truck
// its "Truck" in sequences A and B), the dome, the egg and the hand, the truck's signs (shared
// with C1M4's convoy), the mission's text, interface file and locale lines, and its own platoon
// "platoons/C3M3.plt" come with it.
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/pow_writer.h"

constexpr char VNMKCONTENT_NOVA_MISSION[] = "C3M3";
constexpr int VNMKCONTENT_NOVA_CELL = 1000;  // file units a terrain cell
// Seconds of truck sequence B at full rate: the run to the students' zone.
constexpr float VNMKCONTENT_NOVA_TRUCK_RUN = 4.0f;

// The dome, the egg and the hand.
std::vector<vnMODEL> vnMKCONTENT_NovaObjects();
