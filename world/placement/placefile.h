#pragma once
// The mission's placement file "missions/<mission>/placement.txt": one line per side ('C') and
// one per placed unit ('P'), each unit optionally followed by the command file that sets it up
// ('F'). The mission load imports it once the unit manager stands; the editor exports the units
// as they stand and imports them again.
#include <cstdint>

struct VNUNIT;

// Lines longer than this are skipped whole.
constexpr int32_t VNPLACE_FILE_MAX_LINE = 2000;
constexpr int32_t VNPLACE_TYPE_NAME_SIZE = 260;
// The comment lines of an exported file are this wide.
constexpr int32_t VNPLACE_FILE_RULE_WIDTH = 90;

// Removes every unit, then creates the units of the file, each set up by its command file read
// through the mission's file cache and bound to it for a later export. Players are matched by
// name, so a file keeps its sides when their ids change. Malformed lines are skipped with a
// trace. 0 when the file does not open (the map is empty then), else 1.
int32_t vnPLACE_ImportFile(const char* missionName);
// Writes the file anew from the units as they stand, beside the old one and renamed over it: a
// failed write leaves the old file whole. 0 after a trace on failure, else 1.
int32_t vnPLACE_ExportFile(const char* missionName);
// What a placed unit gets after its creation beyond its row's stats (which the unit manager sent
// as it made it): the active zombies their rifles.
void vnPLACE_ApplyUnitSetup(VNUNIT* unit);
