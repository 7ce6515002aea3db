#pragma once
// Dead warriors: corpses of warrior bugs lying in their last death pose at the path network's
// dead-warrior nodes (tag 12, named "war"), laid out once when the mission loads. They stay
// scene objects until the mission's scene goes.
#include <cstdint>

#include "engine/math/vecmath.h"

constexpr uint32_t VNDEADWARRIOR_NODE_TAG = 12;
constexpr char VNDEADWARRIOR_NODE_NAME[] = "war";
constexpr char VNDEADWARRIOR_MODEL[] = "Export/Pows/cwarm.pow";

// A corpse at every such node of the running mission's network; how many were laid.
int32_t vnEFFECT_PlaceDeadWarriors();
// A corpse's turn: upright, or its up axis onto the ground's normal when that normal's height
// component exceeds 0.01; then the heading (radians) about its own vertical axis.
void vnEFFECT_CorpseTurn(const SPW_VECTOR* normal, float heading, SPW_QUAT* out);
