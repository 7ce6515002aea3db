#pragma once
// The demo tree's convoy, C1M4, played with its script, on the first mission's ground. A grid of
// regions about the landing area names the script's places: "SS1" east of the landing, the
// fences "FEN1" and "FEN2", the trucks' stands "truck1" to "truck3" north of it, and three doors
// each with its "RZone" beside it: the main zone west of the landing ("RDOOR") and the two truck
// zones north-east ("T1DOOR", "T2DOOR"), where the convoy stops. A bug hole answering 2 sleeps far
// north until the trucks leave. The sequences (the drop ship, the trucks standing and driving,
// the retrieval boat in and out), the truck marker's two pictures, the mission's text, interface
// file and locale lines ("L<n>"), and the mission's own platoon "platoons/C1M4.plt" come with it.

#include "engine/math/vecmath.h"
#include "tools/models/terrain.h"

constexpr char VNMKCONTENT_CONVOY_MISSION[] = "C1M4";
constexpr char VNMKCONTENT_CONVOY_PLATOON[] = "platoons/C1M4.plt";
// Sequence seconds from the start of the drive to the stop at the truck zones; the convoy's
// reports follow a second apart.
constexpr float VNMKCONTENT_CONVOY_DRIVE = 12.0f;
// The picture of the truck marker: moving green, stopped red, in every pixel.
constexpr uint8_t VNMKCONTENT_CONVOY_MOVE_RGB[3] = {40, 230, 40};
constexpr uint8_t VNMKCONTENT_CONVOY_STOP_RGB[3] = {230, 40, 40};

// The grid of the script's places: cells of 12 units, the landing area in the middle of cell
// (4, 3); "SS1" is cell (6, 3).
constexpr float VNMKCONTENT_CONVOY_CELL = 12.0f;
constexpr float VNMKCONTENT_CONVOY_X = vnMODELS_TERRAIN_PAD_X - 4.5f * VNMKCONTENT_CONVOY_CELL;
constexpr float VNMKCONTENT_CONVOY_Y = vnMODELS_TERRAIN_PAD_Y - 3.5f * VNMKCONTENT_CONVOY_CELL;
constexpr int VNMKCONTENT_CONVOY_SS1_COL = 6, VNMKCONTENT_CONVOY_SS1_ROW = 3;
