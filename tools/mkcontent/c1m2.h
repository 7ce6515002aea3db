#pragma once
// What C1M2's script names in the demo tree, from one table: the regions it waits for and those
// where the two groups of wounded stand, named on the mission's grid; the two props it hides;
// the group of bug holes its first area wakes; its three sequences (the drop ship landing on the
// pad under the cinema bars, the "ss2B" scene with its warriors and the ship's explosion, the
// retrieval boat coming down on the zone); its HUD lines; and a platoon going into it, in save
// slot 8 and as the mission's own platoon "platoons/C1M2.plt". The demo's free-play C1M2 (its
// holes, Cortex and save slots) stays as it was: without the script none of this acts. Its
// ground reaches the wreck's prop far north-east, where the script looks for it.
//
// The demo tree's Cortex mission, C1M2: the first mission's ground, its path network reaching on
// north, with four bug holes north of the landing area, all open from the start. The Cortex's
// hole sends the Cortex bug out east, to the guard hole; the two swarm holes north of the landing
// area keep warriors, plasma bugs and tankers in their zones, the guard hole warriors, and each a
// worker; the Cortex leads them all. Its swarms recruit from the registered zone nearest it: the
// guard hole's once it stands out of its own hole, whose zone holds no bug (the Cortex joins
// none). Its platoon, every soldier class of a platoon (rifles, a marine, a command and a scout
// suit, the engineer, the Mist soldier and the psychic) with the grenade launchers C1M2 asks for,
// waits in the save slot "platoons/sg2.plt"; with a flame trooper among them in
// "platoons/sg3.plt".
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

// The free-play Cortex mission, save slots 2 and 3.
constexpr char VNMKCONTENT_CORTEX_MISSION[] = "C1M2";
constexpr char VNMKCONTENT_CORTEX_SLOT[] = "platoons/sg2.plt";
constexpr int VNMKCONTENT_CORTEX_SLOT_NUMBER = 2;
// The same platoon with a flame trooper: the rifleman of the flame slot carries the flame thrower
// beside his rifle.
constexpr char VNMKCONTENT_FLAME_SLOT[] = "platoons/sg3.plt";
constexpr int VNMKCONTENT_FLAME_SLOT_NUMBER = 3;
constexpr int VNMKCONTENT_FLAME_TROOPER_SLOT = 38;
// The holes and where each stands from the landing area's centre. The swarm holes stand beyond
// the reach of the team's weapons at the landing area, so that a team left there lives through
// the opening.
constexpr char VNMKCONTENT_CORTEX_HOLE[] = "HC";
constexpr float VNMKCONTENT_CORTEX_HOLE_DX = 0.0f, VNMKCONTENT_CORTEX_HOLE_DY = 88.0f;
constexpr char VNMKCONTENT_SWARM_HOLE_WEST[] = "HW";
constexpr float VNMKCONTENT_SWARM_HOLE_WEST_DX = -20.0f, VNMKCONTENT_SWARM_HOLE_WEST_DY = 75.0f;
constexpr char VNMKCONTENT_SWARM_HOLE_EAST[] = "HE";
constexpr float VNMKCONTENT_SWARM_HOLE_EAST_DX = 30.0f, VNMKCONTENT_SWARM_HOLE_EAST_DY = 75.0f;
// A standing stone behind the east swarm hole as seen from the landing area, broad side to it:
// a flame trooper's stream at the bugs about the hole's mouth flies over the hole into it and
// leaves fire spots there. Its half sizes: across, through, up.
constexpr float VNMKCONTENT_SWARM_STONE_DX = 32.0f, VNMKCONTENT_SWARM_STONE_DY = 81.0f;
constexpr float VNMKCONTENT_SWARM_STONE_HALF[3] = {3.5f, 0.75f, 3.0f};
// The guard hole beside the Cortex's, with warriors only.
constexpr char VNMKCONTENT_GUARD_HOLE[] = "HG";
constexpr float VNMKCONTENT_GUARD_HOLE_DX = 13.0f, VNMKCONTENT_GUARD_HOLE_DY = 88.0f;
// The Cortex's hole's direction node, east of it: the Cortex walks out 10 to 15 that way, to
// where the guard hole's zone is nearer it than its own hole's, and beyond the sight of the
// team at the landing area.
constexpr float VNMKCONTENT_CORTEX_EXIT_DX = 12.0f, VNMKCONTENT_CORTEX_EXIT_DY = 88.0f;
// The platoon's slots of the suits and of the specialists.
constexpr int VNMKCONTENT_CORTEX_MARINE_SLOT = 48;
constexpr int VNMKCONTENT_CORTEX_COMMAND_SLOT = 42;
constexpr int VNMKCONTENT_CORTEX_SCOUT_SLOT = 49;
