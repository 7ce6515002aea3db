#pragma once
// What the executor's goal routines share.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/math/vecmath.h"

struct BSTAR_Node;
struct VNUNIT;

// A walk or goal is over (or stuck): the sustained-bump bit, which goals read as their end.
constexpr uint32_t VNBUG_F2_GOAL_DONE = VNBUG_F2_BUMPED_LONG;

namespace vnbugexec {

// Motion limits of the unit's mover are given in m/s; the attribute in km/h.
constexpr float kKmhToMs = 0.2777778f;

void SetModes(VNBUG_AI* ai, int32_t mode, int32_t returnMode);
// `heading` from the bug to the point (flat), valid.
void HeadTowards(VNBUG_AI* ai, const SPW_VECTOR& point);
// The approach: in reach the bug fights in place, else it walks at the target. The walk's
// answer, 1 when it did not walk.
int32_t Approach(VNBUG_AI* ai, const VNUNIT* target, int32_t walkMode, int32_t walkReturn,
                 int32_t reachReturn);
// Stops and plays the call; the class clears VNBUG_F2_CALLING when it ends.
void Call(VNBUG_AI* ai);
// Faces the point and calls; the next step waits for the call to end.
void CallTowards(VNBUG_AI* ai, const SPW_VECTOR& point, int32_t nextStep);
bool Calling(const VNBUG_AI* ai);
bool Moving(const VNBUG_AI* ai);
// The unit's attribute 22, its size in searches and sweeps.
float Scale(const VNUNIT* unit);
float BodyRadius(const VNBUG_AI* ai);
float BodySpeed(const VNBUG_AI* ai);
// The body's facing, (0, 1, 0) without a mover.
SPW_VECTOR Facing(const VNBUG_AI* ai);
float Dist2DSq(const SPW_VECTOR& a, const SPW_VECTOR& b);
float Uniform01();
// The region of the current network holding the point; null outside it or without one.
BSTAR_Node* RegionAt(const SPW_VECTOR& point);
// The region holding the unit: its mover's, else the network's at its position.
BSTAR_Node* RegionOf(const VNUNIT* unit);
// The point reached by a disc of the radius swept from `from` towards `to` through the network;
// false outside it. `reached` says whether the sweep got all the way.
bool Sweep(const SPW_VECTOR& from, const SPW_VECTOR& to, float radius, SPW_VECTOR* out,
           bool* reached);
// The new target: the old one is released (555), a change is flagged, the new one told (554).
void TakeTarget(VNBUG_AI* ai, uint32_t unitId);
// The bug's noise fields as the noise record the protocol passes.
inline VNBUG_NOISE* NoiseRecord(VNBUG_AI* ai) {
  return reinterpret_cast<VNBUG_NOISE*>(&ai->noisePos);
}
// The number of bugs attacking the unit.
int32_t Attackers(const VNUNIT* unit);

}  // namespace vnbugexec
