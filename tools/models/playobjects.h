#pragma once
// Generated models of the feature objects in play, in POW file units (100 units = 1 engine
// unit): doors, the door explosion, the transport and its wreck, pop-up targets, the twin guns
// and the shockwave's sphere and ring.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/pow_writer.h"

// A door leaf that slides up out of its frame: "open" then "close", each `ticks` long.
vnMODEL vnMODELS_Door(const std::string& name, uint32_t ticks);
// A block with one animation of that name and length that shrinks it into the ground.
vnMODEL vnMODELS_OneShot(const std::string& name, const std::string& anim, uint32_t ticks);
// The transport "ZrTransport": a hull with "go", "turnLeft" and "turnRight", each
// VNMODELS_TRANSPORT_TICKS long.
constexpr uint32_t VNMODELS_TRANSPORT_TICKS = 14400;
vnMODEL vnMODELS_Transport();
// A target board on a hinge: "up" raises it, "down" lays it flat, each `ticks` long.
vnMODEL vnMODELS_PopTarget(const std::string& name, uint32_t ticks);
// The Twin50: a base, the node "swivel" with the barrels, the locators "hold" and "g".
vnMODEL vnMODELS_Twin50();
// The Twin80's canopy with the gun locators "PL" and "PR" and the muzzle flash locators "gL" and
// "gR", and one of its guns with the muzzle "ga".
vnMODEL vnMODELS_Twin80Canopy();
vnMODEL vnMODELS_Twin80Gun(const std::string& name);
// The hopper: a body with the mouth locator "f" and the class's animations, "launch" and
// "threatdisplay" long enough to pass their timed breakpoints, the others a bob each.
constexpr uint32_t VNMODELS_HOPPER_TICKS = 3200;         // 20 frames
constexpr uint32_t VNMODELS_HOPPER_LAUNCH_TICKS = 7680;  // 48 frames
constexpr uint32_t VNMODELS_HOPPER_THREAT_TICKS = 4800;  // 30 frames
vnMODEL vnMODELS_Hopper();
// The Cortex bug, the Graven and the captured Cortex: a body with the mouth locator "f" and the
// class's animations, each VNMODELS_CORTEX_TICKS long.
constexpr uint32_t VNMODELS_CORTEX_TICKS = 3200;  // 20 frames
constexpr uint32_t VNMODELS_CORTEX_ID = 146;
vnMODEL vnMODELS_Cortex(const std::string& name, uint32_t id);
// A dynamic bug hole: a mound that rises out of the ground in "bugholeopen" (28 s) and sinks
// back in "close", with the smoke locators "d1" to "d3" round its mouth. The dynamic hole's
// object id; the cages count on from it.
constexpr uint32_t VNMODELS_BUGHOLE_ID = 138;
vnMODEL vnMODELS_BugHole(const std::string& name, uint32_t id);
// The cages, the training hole and the queen's hole, which the game loads as packed objects:
// bug holes of their own names, under the file names the game loads.
std::vector<std::pair<std::string, vnMODEL>> vnMODELS_BugHoleCages();
// A flat ring for the shockwave and the air explosions' smoke ring.
vnMODEL vnMODELS_ShockwaveRing(const std::string& name);

// Every model above under the file names the game loads (without the folder), with the
// blown-up drum (a one-shot block) and the capture net.
std::vector<std::pair<std::string, vnMODEL>> vnMODELS_PlayObjects();
