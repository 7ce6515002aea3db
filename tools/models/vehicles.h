#pragma once
// Generated models of the sequence vehicles, in POW file units (100 units = 1 engine unit): a
// hull pointing along -y with locators where the vehicle's thrusters, doors and smoke sit, and
// one-second animations by the names the vehicle plays.
#include <string>
#include <vector>

#include "tools/writers/pow_writer.h"

// The painted panels every sequence vehicle's hull wears.
constexpr const char* VNMODELS_HULL_TEXTURE = "sprites/vehicles/hull.ppm";

struct vnMODELS_LOCATOR {
  const char* name;
  float x, y, z;                      // file units from the model's origin
  float turn[4] = {0, 0, 0, 1};       // rotation x y z w: a door's -z axis points out of it
};

// A hull of the given span and length with the locators in order after the root (node i + 1),
// and the animations, each 4800 ticks.
vnMODEL vnMODELS_Vehicle(const std::string& name, uint32_t id, float halfSpan, float length,
                         const std::vector<vnMODELS_LOCATOR>& locators,
                         const std::vector<std::string>& anims);

// The vehicles of the sequences, by their file names ("retboat", "Dropship", ...).
std::vector<vnMODEL> vnMODELS_SequenceVehicles();
// The medevac boat alone (its nodes: "thrustbrake2", "thrustbrake4", "ThrustMain1" ...).
vnMODEL vnMODELS_MedevacBoat();
vnMODEL vnMODELS_RetrievalBoat();
vnMODEL vnMODELS_Dropship();
