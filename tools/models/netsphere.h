#pragma once
// The capture net: a small sphere of quadrilateral strips, band by band from the top, that the
// net sphere scales to the bug it closes on.
#include "tools/writers/pow_writer.h"

// Latitude bands and strips around each band.
constexpr int VNMODELS_NET_BANDS = 4;
constexpr int VNMODELS_NET_SECTORS = 6;
// The net's radius in file units: scaled by 90 times a bug's bounding radius it wraps the bug
// with a little room.
constexpr float VNMODELS_NET_RADIUS = 1.4f;

vnMODEL vnMODELS_Netsphere();
