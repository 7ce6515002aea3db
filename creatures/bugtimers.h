#pragma once
// The bug's own timers and damage bookkeeping: the death check, the 200 ms damage tick, the
// one-second noise tick, the sustained alert and the end of an attack.
#include <cstdint>

struct VNBUG_AI;

// Seconds of being bumped by others after which it counts as sustained.
constexpr float VNBUG_SUSTAINED_ALERT = 6.0f;

// Health 0 or less makes a living bug dying (held until its animation ends); 1 when it did.
int32_t vnBug_CheckDeath(VNBUG_AI* ai);
// The tick's damage becomes the last tick's.
void vnBug_ShiftDamage(VNBUG_AI* ai);
// The one-second check: aggression cools in the first state, the consult flag and the sweep.
void vnBug_NoiseTick(VNBUG_AI* ai);
// Per frame: while others bump the bug (this frame's bump bits) its timer runs; at 6 s the bumping
// counts as sustained. The bump bits are cleared for the next frame.
void vnBug_SustainedAlert(VNBUG_AI* ai, float frameTime);
void vnBug_ClearAttackFlags(VNBUG_AI* ai);
