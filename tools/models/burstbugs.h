#pragma once
// Generated models of the bugs that burst, in POW file units (100 units = 1 engine unit): the
// plasma bug and the tanker with their classes' animations, their explosion models with the gib
// nodes "g" and the flash node "e", and their flying-gibs models.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/pow_writer.h"

// Animation lengths: each passes the last timed breakpoint its class sets in it.
constexpr uint32_t VNMODELS_BURST_TICKS = 3200;           // 20 frames: the plain ones
constexpr uint32_t VNMODELS_PLASMA_ATTACK_TICKS = 30400;  // 190 frames, past the shot at 181
constexpr uint32_t VNMODELS_PLASMA_TURN_TICKS = 14400;    // 90 frames, past the step at 80
constexpr uint32_t VNMODELS_TANKER_ATTACK1_TICKS = 9600;  // 60 frames, past the flame's end at 53
constexpr uint32_t VNMODELS_TANKER_TURN_TICKS = 12800;    // 80 frames, past the turn's end at 75
constexpr uint32_t VNMODELS_TANKER_WALK_TICKS = 7200;     // 45 frames, past the last step at 41
constexpr uint32_t VNMODELS_TANKER_HEADUP_TICKS = 6560;   // 41 frames, which "headDown" mirrors
constexpr uint32_t VNMODELS_PLASMA_DIE_TICKS = 20000;     // 125 frames, past the sound at 117
constexpr uint32_t VNMODELS_EXPLODE_TICKS = 4800;         // 30 frames
// The gib nodes of each explosion model.
constexpr int32_t VNMODELS_BURST_GIB_NODES = 3;

// A low body on six legs with a raised plasma sac on its back and a head in front (toward -y),
// all one mesh in the root node, so that shots and pick rays meet what they met in a box of the
// same size; it stands on its origin, its lowest vertices the feet.
vnMODEL vnMODELS_PlasmaBug();
// What stays of a burst plasma bug: its body slumped to a third of its height, splayed legs
// and all, on its origin.
vnMODEL vnMODELS_PlasmaRemains();
vnMODEL vnMODELS_Tanker();
// An explosion model: "die" of that length, three "g" nodes and the node "e"; k times the size
// of a model the game loads at full size, for the class's size factor 1 / k.
vnMODEL vnMODELS_BurstExplosion(const std::string& name, uint32_t id, uint32_t dieTicks, float k);
// Flying gibs: "explode".
vnMODEL vnMODELS_FlyingGibs(const std::string& name, uint32_t id, float k);

// Every model above under the file names the game loads (without the folder).
std::vector<std::pair<std::string, vnMODEL>> vnMODELS_BurstBugs();
