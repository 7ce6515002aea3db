#pragma once
// What the walking bug classes share (rhino, royal warrior, spit bug, warrior; the worker walks
// the same way): one handler that answers the family's messages through a class table, the
// walking and standing animations, the body's limits by mode, the pace of an attack, the strike
// at the carried unit or the target, and the rows every one of their goal tables begins with.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "creatures/bugai.h"
#include "creatures/bugclass.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"

struct VNBUG_GOALTABLE;
struct VNUNIT;

struct VNBUGFIGHT_CLASS;

// A bug of a walking class as its pieces see it: the AI record, the animation indices and the
// animation state inside the class instance.
struct VNBUGFIGHTER {
  VNBUG_AI* ai;
  int32_t* anims;
  int32_t* state;
  const VNBUGFIGHT_CLASS* cls;
};

// One walking class: its body and its own pieces. The handler runs the common parts and calls
// these; every message then goes on to the common bug handler, but the size class (796).
struct VNBUGFIGHT_CLASS {
  int32_t taskType;
  const VNBUG_BODYDEF* body;
  size_t animsOffset;  // of the animation indices in the class instance
  size_t stateOffset;  // of the animation state
  int32_t sizeSmall, sizeMedium;  // the limits of the size classes 0 and 1
  bool bodyLimits;  // the body's speed and turn rate follow modes 1 and 2
  VNBUG_ANIMFN callback;  // vnBugFight_AnimationEnded of the class
  // The goal table of the unit when it is not the body's (a class serving two types); null for
  // the body's.
  int32_t (*goalTableOf)(const VNUNIT* unit);
  // After creation: the class's own fields.
  void (*created)(const VNBUGFIGHTER& f);
  // The post-move step's choice by mode, with this frame's ground speed.
  void (*byMode)(const VNBUGFIGHTER& f, float speed);
  // An animation's end (its position in the name list) or a timed breakpoint (its context).
  void (*event)(const VNBUGFIGHTER& f, int32_t context);
  // The strike (539) with its first parameter; null for a class without one.
  void (*strike)(const VNBUGFIGHTER& f, SGE_PARAM p1);
  // A class message before the common handler sees it; null for none.
  void (*own)(const VNBUGFIGHTER& f, int32_t msg, SGE_PARAM p1, SGE_PARAM p2);
};

// The class handler of a walking class.
SGE_RESULT vnBugFight_Handler(const VNBUGFIGHT_CLASS* cls, SGE_TASK* task, SGE_DATAREF* data,
                              int32_t msg, SGE_PARAM p1, SGE_PARAM p2);
// The animation callback of a walking class: finds the bug of the unit and hands the context to
// the class's event.
void vnBugFight_AnimationEvent(const VNBUGFIGHT_CLASS* cls, void* object, const uint32_t* values);
// The class's animation callback, as its table names it.
template <const VNBUGFIGHT_CLASS* CLS>
void vnBugFight_AnimationEnded(void* object, uint32_t* values) {
  vnBugFight_AnimationEvent(CLS, object, values);
}
// The bug of a task of the class; ai null when the task is none or of another class.
VNBUGFIGHTER vnBugFight_Of(const VNBUGFIGHT_CLASS* cls, SGE_TASK* task);

// The animation state of none: the length of the name list.
int32_t vnBugFight_None(const VNBUGFIGHTER& f);
// Starts the state's animation afresh, looped or once, when the state changes; 1 when it did.
bool vnBugFight_Play(const VNBUGFIGHTER& f, int32_t state, bool once);
// Sound effects: one of `count` ids from `first`, chosen by rand() % count as it plays; none
// with a count of 0.
struct VNBUGFIGHT_SOUND {
  int32_t first, count;
};
constexpr VNBUGFIGHT_SOUND VNBUGFIGHT_SILENT{0, 0};
// Starts the state as vnBugFight_Play does and plays the sound when it started; 1 then.
bool vnBugFight_Start(const VNBUGFIGHTER& f, int32_t state, bool once, VNBUGFIGHT_SOUND sound);
// Thrown: the state's animation with its sound and the knock-back as it starts; still in the air,
// at the factor on the ground.
void vnBugFight_Thrown(const VNBUGFIGHTER& f, int32_t state, bool once, VNBUGFIGHT_SOUND sound,
                       float grounded);
// Dying: unless one of the death states runs, the bug dies and one of them, by rand() % their
// count, plays once.
void vnBugFight_Die(const VNBUGFIGHTER& f, std::initializer_list<int32_t> deaths, VNBUGFIGHT_SOUND sound);
// The running animation's speed factor.
void vnBugFight_SetSpeed(const VNBUGFIGHTER& f, float factor);
// Moving, the walk looped at a tenth of the ground speed; standing, the stand looped. 1 when the
// stand started this frame.
bool vnBugFight_Walk(const VNBUGFIGHTER& f, float speed, int32_t walk, int32_t stand);
// Whether the state is one of the listed ones.
bool vnBugFight_In(const VNBUGFIGHTER& f, std::initializer_list<int32_t> states);
// One attack lasts one cycle of the first weapon: the speed factor of the attack animation is its
// length in seconds times the weapon's divisor attribute (1.0 without a weapon).
float vnBugFight_AttackPace(const VNBUGFIGHTER& f, int32_t state);

// Body limits in mode 1 (the speed attribute x 0.19444445, the turn attribute x 0.7) and mode 2
// (the speed attribute x 0.2777778, the full turn attribute); other modes keep theirs.
void vnBugFight_BodyLimits(VNBUG_AI* ai);
// The last two ground speeds, newest first, in the first two of the AI's last reserved words.
void vnBugFight_KeepSpeed(VNBUG_AI* ai, float speed);
float vnBugFight_KeptSpeed(const VNBUG_AI* ai, int32_t age);

// A sound effect at the bug's position.
void vnBugFight_Sound(const VNBUG_AI* ai, VNBUGFIGHT_SOUND sound);
// The strike message (539) to the bug's own controller.
void vnBugFight_StrikeNow(VNBUG_AI* ai, SGE_PARAM p1);
// Back to the mode to return to.
void vnBugFight_Back(VNBUG_AI* ai);
// The end of an action, for the fighting, lesser and worker classes: a hold that no heading
// keeps goes (bit 1 of the AI flags, unless bit 2), and with it any call's wait; then the bug is
// its AI's again unless still held. A wound's hold would otherwise outlive the wound and keep
// every later action's end from handing the bug back.
void vnBugFight_EndOfAction(VNBUG_AI* ai);

// The unit at that place of the bug's weapon list (0 the first); null past its end.
VNUNIT* vnBugFight_Weapon(const VNBUG_AI* ai, int32_t index);
// The strike's target: the carried unit (aggression + 25), else the current target (+ 5); null
// when there is neither.
VNUNIT* vnBugFight_StrikeTarget(VNBUG_AI* ai);
// The weapon at that place of the list fires (571) at the strike's target with p2; 1 when a
// weapon with a controller was told.
int32_t vnBugFight_Strike(VNBUG_AI* ai, int32_t weaponIndex, SGE_PARAM p2);

// One row of a class table: list, trigger, goal, value (decay), priority, parameter.
struct VNBUGFIGHT_ROW {
  int32_t list, trigger, goal;
  float value;
  int32_t priority, param;
};
// The rows in order, each put at the front of its list.
void vnBugFight_AddRows(VNBUG_GOALTABLE* table, std::span<const VNBUGFIGHT_ROW> rows);
// A walking class's table: the five rows of list 0 that all of them begin with (the first, go
// home, with the priority given), then the class's rows.
void vnBugFight_BuildGoalTable(VNBUG_GOALTABLE* table, int32_t goHomePriority,
                               std::span<const VNBUGFIGHT_ROW> rows);
// The same for a class that roams before it has a foe: between the common rows and the class's
// come list 1's roaming rows (standing, a random point; in a region, the wander; in a patrol
// zone, its patrol; on a path, along it).
void vnBugFight_BuildRoamingGoalTable(VNBUG_GOALTABLE* table, int32_t goHomePriority,
                                      std::span<const VNBUGFIGHT_ROW> rows);

// Unless a report came, a bug consulting a friend (its best goal of type 26) hears that friend's
// noise; the talk's flags clear and the quiet time restarts.
void vnBug_TakeNoiseFromGoal(VNBUG_AI* ai);
