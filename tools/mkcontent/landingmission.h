#pragma once
// What C1M2's script names in the demo tree, from one table: the regions it waits for and those
// where the two groups of wounded stand, named on the mission's grid; the two props it hides;
// the group of bug holes its first area wakes; its three sequences (the drop ship landing on the
// pad under the cinema bars, the "ss2B" scene with its warriors and the ship's explosion, the
// retrieval boat coming down on the zone); its HUD lines; and a platoon going into it, in save
// slot 8 and as the mission's own platoon "platoons/C1M2.plt". The demo's free-play C1M2 (its
// holes, Cortex and save slots) stays as it was: without the script none of this acts. Its
// ground reaches the wreck's prop far north-east, where the script looks for it.
#include <map>
#include <string>

#include "tools/writers/bstar_writer.h"
#include "tools/writers/feature_writer.h"

constexpr char VNMKCONTENT_LANDING_MISSION[] = "C1M2";
// The ground: cells of 3 units, 64 patches a side (768 units, the map picture's 257 cells).
constexpr int32_t VNMKCONTENT_LANDING_CELL = 300;
constexpr uint32_t VNMKCONTENT_LANDING_PATCHES = 64;
constexpr char VNMKCONTENT_LANDING_SLOT[] = "platoons/sg8.plt";
constexpr int VNMKCONTENT_LANDING_SLOT_NUMBER = 8;
// The grenade launchers the strike team must take into C1M2: rifles do not hurt a hole, and
// fewer launchers hold fewer shells than the map's holes take. Auto-select hands them to a new
// platoon; every save slot going into C1M2 carries them.
constexpr int VNMKCONTENT_LANDING_LAUNCHERS = 4;
// The bug holes' group that the first area wakes.
constexpr int32_t VNMKCONTENT_LANDING_HOLE_GROUP = 3;

// A region of the script, that far from the landing area's centre.
struct VNMKCONTENT_LANDING_AREA {
  const char* name;
  float dx, dy;
  bool trigger;  // the script hears soldiers walk in
};
constexpr VNMKCONTENT_LANDING_AREA VNMKCONTENT_LANDING_AREAS[] = {
    {"SS2", -20.0f, 0.0f, true},   {"SS2B", -32.0f, 0.0f, false},
    {"SS2A", 20.0f, 0.0f, true},   {"SS2C", 32.0f, 0.0f, false},
    {"SS3", 0.0f, -24.0f, true},   {"SS4", 0.0f, -32.0f, true},
    {"RZone", -24.0f, -24.0f, false}};

// Seconds the sequences run.
constexpr float VNMKCONTENT_LANDING_DROPSHIP_SECONDS = 10.0f;
constexpr float VNMKCONTENT_LANDING_SS2B_SECONDS = 6.0f;
constexpr float VNMKCONTENT_LANDING_RETRIEVAL_SECONDS = 8.0f;

// Names the script's regions on the mission's grid.
void vnMKCONTENT_NameLandingAreas(VNWRITE_BSTARNET* net);
// The props the script hides, on the ground.
vnFEATURE_SET vnMKCONTENT_LandingProps(const std::string& terrainFolder);
// The HUD lines and the subtitle the script shows, each "L<n>".
void vnMKCONTENT_LandingLines(std::map<int, std::string>* lines);
// The ground with its props, the sequences and the save slot.
