#pragma once
// What the chameleon, chariot, blister bomber, consort, larval and worker classes share beyond
// the family's pieces: their creation from the creation record's AI state, the rows every one of
// their tables starts with, the body's limits by mode, sounds, the animation callback's lookup of
// the instance and the strike's target.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/bugclass.h"
#include "engine/kernel/kernel.h"

struct VNBUG_GOALTABLE;
struct VNUNIT;
struct VNUNIT_CREATE;

// The body's limits in `normal`: a share of the speed and of the turn rate.
constexpr float VNLESSERBUG_NORMAL_SPEED = 0.19444445f;  // 0.7 / 3.6
constexpr float VNLESSERBUG_NORMAL_TURN = 0.7f;
constexpr float VNLESSERBUG_FULL_SPEED = 0.2777778f;  // km/h to units a second
// The strike adds this to the aggression: at a carried unit, at the current target.
constexpr int32_t VNLESSERBUG_CARRIED_AGGRESSION = 25;
constexpr int32_t VNLESSERBUG_TARGET_AGGRESSION = 5;

// Creation as the family's, with the base AI state the creation record's AI-state word gives
// when it is 1 or 2, else 1.
int32_t vnLesserBug_Create(VNBUG_AI* ai, void* instance, SGE_TASK* task, VNUNIT* unit,
                           const VNUNIT_CREATE* create, const VNBUG_BODYDEF* def, int32_t* anims,
                           VNBUG_ANIMFN callback);
// The creation record's AI state: 1 or 2, else 1.
int32_t vnLesserBug_BaseState(const VNUNIT_CREATE* create);

// List 0's five rows: go home, go to (twice), script, carried; the go-home row's priority is
// the class's.
void vnLesserBug_AddCommonRows(VNBUG_GOALTABLE* table, int32_t goHomePriority);

// The body's maximum speed and turn rate as shares of the unit's speed and turn attributes.
void vnLesserBug_SetLimits(VNBUG_AI* ai, float speedShare, float turnShare);
// `normal` walks slower and turns slower than `aggressive`.
void vnLesserBug_ModeLimits(VNBUG_AI* ai);

// The post-move step's start: the model on the mover, the shadow turned with the body; the
// ground speed.
float vnLesserBug_FollowMover(VNBUG_AI* ai);
// A shadow as the class's creation gives one, when the bug has none.
void vnLesserBug_AddShadow(VNBUG_AI* ai, const VNBUG_SHADOWDEF* shadow);

// A sound effect at the unit.
void vnLesserBug_Sound(const VNBUG_AI* ai, int32_t id);
// One of two sounds, by the parity of a random number.
void vnLesserBug_SoundOfTwo(const VNBUG_AI* ai, int32_t first);
// The running animation's speed.
void vnLesserBug_AnimSpeed(VNBUG_AI* ai, int32_t anim, float speed);
// Bit 0 of the AI flags goes unless a script holds the bug (bit 1).
void vnLesserBug_Unhold(VNBUG_AI* ai);
// The unit's first weapon, or null.
VNUNIT* vnLesserBug_FirstWeapon(const VNBUG_AI* ai);
// A message to the bug's own controller.
SGE_RESULT vnLesserBug_SendSelf(const VNBUG_AI* ai, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);

// The strike's target: the unit the bug carries, else its current target; `carried` tells which.
// The aggression grows by 25 at a carried unit, by 5 at the target. Null (and no change) when
// the bug has neither.
VNUNIT* vnLesserBug_StrikeTarget(VNBUG_AI* ai, bool* carried);
// Fires the first weapon at the unit (571); 1 when there was a weapon.
int32_t vnLesserBug_FireAt(VNBUG_AI* ai, VNUNIT* target, SGE_PARAM p2);

// The chameleon's and the chariot's strike: the weapon fires at the strike's target.
int32_t vnLesserBug_Strike(VNBUG_AI* ai);

// The class instance behind an animation callback: the unit's controller of that class whose
// scene object raised it; null otherwise.
void* vnLesserBug_Instance(void* object, const uint32_t* values, int32_t classId);
