#pragma once
// The demo tree's oil field, C2M2, played with its script, from one table of the script's names:
// a course of small regions north-east of the ground's middle where the drop ship sets the
// platoon down; east of the landing the five repair spots side by side, the fire areas beyond;
// north of the landing the fence "FEN", its gate "inFEN" (closed until the fence opens) and the
// workers' yard behind it with "OILW1" and the pick-up "OILW2"; the retrieval zone east of the
// repair spots, south of the fence, so that the team reaches it with the fence still closed;
// "SS1", the derrick's blast, in a corner of its own. The scene items the script
// hides and shows, the derrick arm's model, the sequences (the drop ship, the derrick arms'
// places, the blast, the retrieval boat; the workers' boat "OilWorkersBoat" flies the farm boat's
// "c2m4_FarmerIN"/"OUT" that the dam's writer writes), the mission's text, interface file and
// locale lines, and its platoon "platoons/C2M2.plt", two of whose soldiers are combat engineers,
// come with it.
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/pow_writer.h"

constexpr char VNMKCONTENT_OILFIELD_MISSION[] = "C2M2";
constexpr int VNMKCONTENT_OILFIELD_CELL = 1000;  // file units a terrain cell: 10 engine units

// The course's grid: its south-west corner and its cell side, in engine units.
constexpr float VNMKCONTENT_OILFIELD_X = 610.0f, VNMKCONTENT_OILFIELD_Y = 560.0f;
constexpr float VNMKCONTENT_OILFIELD_STEP = 8.0f;
// The script's regions, by name, on the course's grid (column, row).
struct VNMKCONTENT_OILFIELD_AREA {
  const char* name;
  int32_t col, row;
};
constexpr VNMKCONTENT_OILFIELD_AREA VNMKCONTENT_OILFIELD_AREAS[] = {
    {"REP1", 8, 0},   {"REP2", 9, 0},   {"REP4", 10, 0},  {"REP3", 11, 0},  {"REP5", 12, 0},
    {"FIRE1", 16, 0}, {"FIRE2", 17, 0}, {"FIRE3", 18, 0}, {"FIRE4", 19, 0}, {"FIRE5", 20, 0},
    {"FEN", 2, 7},    {"inFEN", 2, 8},  {"OILW1", 2, 9},  {"OILW2", 4, 10}, {"RZone", 14, 5},
    {"SS1", 23, 0},
};
// A repair spot names its whole column south of the fence: a soldier walking east anywhere in
// the formation crosses every spot.
// Where the drop ship sets down: the centre of the cell (1, 1).
SPW_VECTOR vnMKCONTENT_OilFieldCell(int32_t col, int32_t row);
SPW_VECTOR vnMKCONTENT_OilFieldArea(const char* name);

// The derrick arm, which the model library writes packed.
std::vector<vnMODEL> vnMKCONTENT_OilFieldObjects();
