#pragma once
// Generated models that the per-mission sequence tasks load, in POW file units (100 units = 1
// engine unit): the story characters with their animations, the bridges, the fighters and the
// rock.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/pow_writer.h"

// Every animation of the cast is this long (10 frames of 1/30 s).
constexpr uint32_t VNMODELS_CAST_TICKS = 1600;

// A block with the animations named, in that order, each a small bob VNMODELS_CAST_TICKS long.
vnMODEL vnMODELS_Actor(const std::string& name, uint32_t id, const std::vector<std::string>& anims);

// Every model of the cast under the file names the sequence tasks load (without the folder).
std::vector<std::pair<std::string, vnMODEL>> vnMODELS_SequenceCast();
