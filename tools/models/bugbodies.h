#pragma once
// Generated bodies of the walking bug classes: a box with the locators "f" (mouth), "w"
// (weapon), "b", "e", "g" and the hold "p", a "Head" box in front, and every animation of the
// class's name list, each a bob of the body; the animations that hold timed breakpoints run past
// them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/pow_writer.h"

constexpr uint32_t VNMODELS_BUG_TICKS = 3200;  // 20 frames: every animation not named below
// The longer ones, past their classes' breakpoints.
constexpr uint32_t VNMODELS_CHAMELEON_ATTACK2_TICKS = 4800;  // 30 frames, past 22.0
constexpr uint32_t VNMODELS_BLISTER_TURN_TICKS = 9600;       // 60 frames, past 49.0
constexpr uint32_t VNMODELS_CONSORT_ATTACK_TICKS = 6400;     // 40 frames, past 33.0
constexpr uint32_t VNMODELS_WORKER_PICKUP_TICKS = 10240;     // 64 frames, past 55.0
constexpr uint32_t VNMODELS_WORKER_DROP_TICKS = 8320;        // 52 frames, past 44.0
// The rhino's last footfall (30) and blow (25), the royal warrior's take-off (57).
constexpr uint32_t VNMODELS_RHINO_TICKS = 6400;             // 40 frames
constexpr uint32_t VNMODELS_POUNCE_LEAP_TICKS = 10240;      // 64 frames

// A bug's body of that name and object id with the animations, in order; an animation named in
// `longer` takes its length from there.
vnMODEL vnMODELS_BugBody(const std::string& name, uint32_t id, const char* const* anims,
                         int32_t count, const std::vector<std::pair<std::string, uint32_t>>& longer);

// The warrior, rhino, royal warrior and spit bug under the file names their classes load.
std::vector<std::pair<std::string, vnMODEL>> vnMODELS_FightingBugs();
// The chameleon, chariot, blister bomber, consort, larval and worker bodies and the bug explosion's
// model (its "KABOOM") under the file names the game loads (without the folder).
std::vector<std::pair<std::string, vnMODEL>> vnMODELS_BugBodies();
