#pragma once
// The demo tree's shield dome, C2M3, played with its script, from one table of the script's
// names: the mission's ground drawn wide enough for the depot's fixed points (the alarm lights
// reach (665, 853)), a grid of regions by the depot naming the script's areas close together
// ("SS1b" to "SS7C", the power station's "D" and "SS4A", the second gate's "D", the dome's gates
// "DGATE1", "DGATE2") and the retrieval zone "RZone" far enough east of the depot that its
// blasts do not reach it; the scene item "c2m3Shield" over the depot and the dome's model; its
// seven sequences (the doors the initialise sequence makes, the drop ship, the boat in and out);
// the mission's text, interface file, locale lines and its own platoon, "platoons/C2M3.plt".
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/pow_writer.h"

constexpr char VNMKCONTENT_DOME_MISSION[] = "C2M3";
constexpr int VNMKCONTENT_DOME_CELL = 1000;  // file units a terrain cell: 1,280 units a side
// Where the drop ship sets down.
constexpr SPW_VECTOR VNMKCONTENT_DOME_LANDING{600.0f, 580.0f, 0.0f};

// The dome's model, which the model library writes.
std::vector<vnMODEL> vnMKCONTENT_DomeObjects();
