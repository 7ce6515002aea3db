#pragma once
// The demo tree's dam, C2M4, played with its script: the ground from (224, 169) to beyond
// (716, 940), where the script's fixed points lie, and a grid of regions over it that names the
// script's sites from one table, all within a few cells of the comms station "SS5" on the
// script's comms point so that a playthrough walks little: the platoon's landing beside the
// hydro-generator "SS3", the retrieval zone beside "RDoor", Ferrand's landing zone beside "MDoor"
// where he is made, ten camera nodes in a row, the six farms' beacons by the station and their
// pads, houses and attack nodes south of it, and the air strip's bug hole of wave 5. Its
// sequences (the water drum's, the landings, the comms walk, the boats, the farm boats), the
// shield domes, water drum and waterfall, the mission's text, interface file and locale lines,
// and its own platoon "platoons/C2M4.plt" with a combat engineer.
#include <cstdint>
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/pow_writer.h"

constexpr char VNMKCONTENT_DAM_MISSION[] = "C2M4";
// File units a terrain cell: 10 engine units, 1,280 a side.
constexpr int VNMKCONTENT_DAM_CELL = 1000;

// A region of the script: its name, its grid cell, whether the script hears soldiers walk in.
struct VNMKCONTENT_DAM_SITE {
  const char* name;
  int32_t col, row;
  bool trigger;
};
// The grid: cells of 24 units from a corner that puts cell (20, 7) on the comms point.
constexpr float VNMKCONTENT_DAM_CELL_SIDE = 24.0f;
constexpr float VNMKCONTENT_DAM_X = 224.24f, VNMKCONTENT_DAM_Y = 169.05f;
constexpr int32_t VNMKCONTENT_DAM_COLS = 22, VNMKCONTENT_DAM_ROWS = 34;
extern const std::vector<VNMKCONTENT_DAM_SITE> VNMKCONTENT_DAM_SITES;
// The centre of the first site of that name on the ground; the grid's corner when none.
SPW_VECTOR vnMKCONTENT_DamSite(const char* name);
// Where the landing ship sets the platoon down.
SPW_VECTOR vnMKCONTENT_DamLanding();

// The six shield domes, each a ball over its farm's house, the water drum and the waterfall (a
// root and two sheets of vertices).
std::vector<vnMODEL> vnMKCONTENT_DamObjects();
