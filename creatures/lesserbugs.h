#pragma once
// What the chameleon, chariot, blister bomber, consort and larval classes share beyond the
// family's and the walking classes' pieces (creatures/bugfight.h): their creation from the
// creation record's AI state, the post-move step's start, the animation callback's lookup of the
// instance, the walk, throw and death steps, and the strike's target.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "creatures/bugai.h"
#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "engine/kernel/kernel.h"

struct VNUNIT;
struct VNUNIT_CREATE;

// The strike adds this to the aggression: at a carried unit, at the current target.
constexpr int32_t VNLESSERBUG_CARRIED_AGGRESSION = 25;
constexpr int32_t VNLESSERBUG_TARGET_AGGRESSION = 5;

// One lesser class: its body and its pieces. The handler runs the family's parts and calls
// these with the bug's AI record (the front of the class instance); every message then goes on
// to the common bug handler but the size class (796) and what `own` answers.
struct VNLESSERBUG_CLASS {
  const VNBUG_BODYDEF* body;
  size_t animsOffset;  // of the animation indices in the class instance
  size_t stateOffset;  // of the animation state
  int32_t sizeSmall, sizeMedium;  // the limits of the size classes 0 and 1
  VNBUG_ANIMFN callback;
  void (*created)(VNBUG_AI* ai);  // the class's own fields; may be null
  // After the AI update of a frame: 1 when the bug strikes (539) this frame; may be null.
  bool (*strikesEachFrame)(const VNBUG_AI* ai);
  void (*postMove)(VNBUG_AI* ai);
  void (*strike)(VNBUG_AI* ai);
  // A class message; true when it answered (in *answer) and the message goes no further. May be
  // null.
  bool (*own)(VNBUG_AI* ai, int32_t msg, SGE_PARAM p1, SGE_RESULT* answer);
};
SGE_RESULT vnLesserBug_Handler(const VNLESSERBUG_CLASS* cls, SGE_TASK* task, SGE_DATAREF* data,
                               int32_t msg, SGE_PARAM p1, SGE_PARAM p2);

// Creation as the family's, with the base AI state the creation record's AI-state word gives
// when it is 1 or 2, else 1.
int32_t vnLesserBug_Create(VNBUG_AI* ai, void* instance, SGE_TASK* task, VNUNIT* unit,
                           const VNUNIT_CREATE* create, const VNBUG_BODYDEF* def, int32_t* anims,
                           VNBUG_ANIMFN callback);
// The creation record's AI state: 1 or 2, else 1.
int32_t vnLesserBug_BaseState(const VNUNIT_CREATE* create);

// The post-move step's start: the model on the mover, the shadow turned with the body; the
// ground speed.
float vnLesserBug_FollowMover(VNBUG_AI* ai);
// A shadow as the class's creation gives one, when the bug has none.
void vnLesserBug_AddShadow(VNBUG_AI* ai, const VNBUG_SHADOWDEF* shadow);

// The running animation's speed.
void vnLesserBug_AnimSpeed(VNBUG_AI* ai, int32_t anim, float speed);
// The end of the wound: the hold the hit put on the bug (bit 1 of the AI flags) ends with its
// animation, and the AI owns the bug again (bit 0 goes). A hold left standing would keep every
// later call or action the bug plays script-owned for good. An attack the wound cut short
// starts over (bit 13 goes): its animation's end, which would have cleared the bit, never
// comes, and the bug would stand by its target for good.
void vnLesserBug_Unhold(VNBUG_AI* ai);
// A wound's or a knock-back's end: back to the mode to return to, unheld.
void vnLesserBug_EndWound(VNBUG_AI* ai);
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

// Thrown: as the state's animation starts (`started`), its sound and the knock-back; the
// animation stands still while the bug is in the air.
void vnLesserBug_Thrown(VNBUG_AI* ai, bool started, int32_t anim, VNBUGFIGHT_SOUND sound);
// Dying: as the death's animation starts (`started`), the death and its sound.
void vnLesserBug_Dies(VNBUG_AI* ai, bool started, VNBUGFIGHT_SOUND sound);

// The pieces below take the class instance: its AI record `ai`, its animation indices `anims`
// and its animation state `animState`.

// Starts the state's animation afresh, looped or once, unless it runs; true when it started.
template <class BUG>
bool vnLesserBug_Play(BUG* bug, int32_t state, bool once) {
  return vnBugClass_Play(&bug->ai, &bug->animState, state, bug->anims[state], once) != 0;
}

// Starts the state's animation as vnLesserBug_Play does and plays the sound when it started.
template <class BUG>
bool vnLesserBug_Start(BUG* bug, int32_t state, bool once, VNBUGFIGHT_SOUND sound) {
  if (!vnLesserBug_Play(bug, state, once)) return false;
  vnBugFight_Sound(&bug->ai, sound);
  return true;
}

// A call: the state's animation, with the answer's sound while the bug answers a call (the
// communicating flag) and the other sound otherwise.
template <class BUG>
void vnLesserBug_Call(BUG* bug, int32_t state, bool once, VNBUGFIGHT_SOUND answer,
                      VNBUGFIGHT_SOUND other) {
  vnLesserBug_Start(bug, state, once, (bug->ai.flags & VNBUG_F_COMMUNICATING) ? answer : other);
}

// Thrown, with the state's animation played once: as vnLesserBug_Thrown.
template <class BUG>
void vnLesserBug_KnockedBack(BUG* bug, int32_t state, VNBUGFIGHT_SOUND sound) {
  vnLesserBug_Thrown(&bug->ai, vnLesserBug_Play(bug, state, true), bug->anims[state], sound);
}

// A class's animation callback: the instance whose scene object raised it hears the context.
template <class BUG, int32_t CLASS_ID, void (*EVENT)(BUG*, int32_t)>
void vnLesserBug_AnimationEnded(void* object, uint32_t* values) {
  if (auto* bug = static_cast<BUG*>(vnLesserBug_Instance(object, values, CLASS_ID)))
    EVENT(bug, static_cast<int32_t>(values[VNBUG_ANIM_CONTEXT]));
}

// An attack's end: the mode to return to, no animation running, and no longer held to stand
// and fight.
template <class BUG>
void vnLesserBug_AttackEnded(BUG* bug) {
  bug->ai.mode = bug->ai.returnMode;
  bug->animState = static_cast<int32_t>(std::size(bug->anims));
  bug->ai.flags &= ~VNBUG_F_STAND_AND_FIGHT;
}

// Moving, the walk looped at `pace` times the ground speed; standing, the stand looped. True
// when the stand started this frame.
template <class BUG>
bool vnLesserBug_Walk(BUG* bug, float speed, int32_t walk, float pace, int32_t stand) {
  if (speed > 0.0f) {
    vnLesserBug_Play(bug, walk, false);
    vnLesserBug_AnimSpeed(&bug->ai, bug->anims[walk], speed * pace);
    return false;
  }
  return vnLesserBug_Play(bug, stand, false);
}
