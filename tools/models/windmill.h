#pragma once
// The windmill's model: a hub facing +x with four sails that turn about the x axis, in POW file
// units (100 units = 1 engine unit).
#include <cstdint>

#include "tools/writers/pow_writer.h"

// One whole turn of the sails: 160 frames of 1/30 second.
constexpr uint32_t VNMODELS_WINDMILL_TURN_TICKS = 25600;
// "windmill": the hub node "Hub" and its child "Sails"; animation 0 "turn" turns the sails once
// round over `turnTicks`, in quarter turns.
vnMODEL vnMODELS_Windmill(uint32_t turnTicks = VNMODELS_WINDMILL_TURN_TICKS);
