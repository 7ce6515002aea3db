#pragma once
// The bug class family: what every bug class shares. A class's instance is the bug AI record
// followed by one animation index per name of the class, the animation state and the class's
// own fields. Each class handler answers its own messages and passes every one on to the common
// bug handler; the pieces here are the creation, the post-move steps, the strike and the fade
// of a dead bug that the classes run in their handlers.
#include <cstdint>
#include <span>

#include "creatures/bugai.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unittype/unittype.h"

struct VNUNIT;
struct VNUNIT_CREATE;

// Messages every class treats itself.
constexpr int32_t SGM_BUG_STRIKE = 539;      // the moment a blow lands
constexpr int32_t SGM_BUG_SIZE_CLASS = 796;  // p1 pointer to a count; 0, 1 or 2

// The goal-trigger tables the unit manager builds: the Cortex table and slots 0 to 14.
constexpr int32_t VNBUG_GOALTABLE_CORTEX = -1;
constexpr int32_t VNBUG_GOALTABLE_SLOTS = 15;

// One row of the family table: a class and whom it serves.
struct VNBUG_CLASSINFO {
  int32_t classId;  // its task type
  const char* name;
  int32_t unitTypes[2];   // the second 0 when the class serves one type
  const char* models[3];  // the model files the class loads from, null after the last
  int32_t animNames;      // the length of its animation name list
  int32_t goalTables[2];  // the table of each of its unit types
};

constexpr int32_t VNBUG_CLASS_COUNT = 14;
inline constexpr VNBUG_CLASSINFO VNBUG_CLASSES[VNBUG_CLASS_COUNT] = {
    {VNTT_BUG_CORTEX, "Cortex bug", {VN_UNIT_TYPE_BUG_CORTEX, VN_UNIT_TYPE_BUG_GRAVEN},
     {"Export/Pows/Cortex.pow", "Export/Pows/mutantgraven.pow", "Export/Pows/capturedCortex.pow"},
     11, {VNBUG_GOALTABLE_CORTEX, VNBUG_GOALTABLE_CORTEX}},
    {VNTT_BUG_CHAMELEON, "chameleon bug", {VN_UNIT_TYPE_BUG_CHAMELEON, 0}, {"Export/Pows/ccham.pow"}, 14, {0, 0}},
    {VNTT_BUG_CHARIOT, "chariot bug", {VN_UNIT_TYPE_BUG_CHARIOT, 0}, {"Export/Pows/chariot.pow"}, 7, {1, 1}},
    {VNTT_BUG_BLISTERBOMBER, "blister bomber", {VN_UNIT_TYPE_BUG_BLISTERBOMBER, 0}, {"Export/Pows/cchem.pow"}, 13, {2, 2}},
    {VNTT_BUG_CONSORT, "consort bug", {VN_UNIT_TYPE_BUG_CONSORT, 0}, {"Export/Pows/cconm.pow"}, 8, {3, 3}},
    {VNTT_BUG_HOPPER, "hopper", {VN_UNIT_TYPE_BUG_HOPPER, 0}, {"Export/Pows/hopper.pow"}, 14, {4, 4}},
    {VNTT_BUG_WARRIOR, "warrior bug", {VN_UNIT_TYPE_BUG_WARRIOR, 0}, {"Export/Pows/cwarm.pow"}, 14, {7, 7}},
    {VNTT_BUG_WORKER, "worker bug", {VN_UNIT_TYPE_BUG_WORKER, VN_UNIT_TYPE_BUG_PSYCHO_WORKER},
     {"Export/Pows/cworkm.pow"}, 13, {5, 6}},
    {VNTT_BUG_RHINO, "rhino bug", {VN_UNIT_TYPE_BUG_RHINO, 0}, {"Export/Pows/crhim.pow"}, 9, {8, 8}},
    {VNTT_BUG_ROYALWARRIOR, "royal warrior", {VN_UNIT_TYPE_BUG_ROYALWARRIOR, 0}, {"Export/Pows/crwarm.pow"}, 17, {9, 9}},
    {VNTT_BUG_SPITBUG, "spit bug", {VN_UNIT_TYPE_BUG_SPITBUG, 0}, {"Export/Pows/CspitM.pow"}, 10, {11, 11}},
    {VNTT_BUG_TANKER, "tanker bug", {VN_UNIT_TYPE_BUG_TANKER, 0}, {"Export/Pows/tanker.pow"}, 0, {12, 12}},
    {VNTT_BUG_PLASMA, "plasma bug", {VN_UNIT_TYPE_BUG_PLASMA, 0}, {"Export/Pows/plasma.pow"}, 0, {13, 13}},
    {VNTT_BUG_LARVAL, "larval bug", {VN_UNIT_TYPE_BUG_LARVAL, 0}, {"Export/Pows/clarvm.pow"}, 9, {10, 10}},
};
// The row of a class, null for a task type that is no bug class.
const VNBUG_CLASSINFO* vnBugClass_Info(int32_t classId);

// An animation breakpoint at a time into one of the class's animations, in animation frames;
// the callback gets the context.
struct VNBUG_BREAKPOINT {
  int32_t anim;  // position in the class's name list
  float frames;
  int32_t context;
};

// The shadow a class gives its bug.
constexpr int32_t VNBUG_SHADOW_KIND = 2;
constexpr uint32_t VNBUG_SHADOW_FLAGS = 499;
constexpr float VNBUG_SHADOW_SIZE = 2.14f;  // times the unit's scale
struct VNBUG_SHADOWDEF {
  uint32_t flags;
  float second;
  float minHeight, maxHeight, innerRadius, outerRadius;
};

// What a class's creation needs to know of it.
struct VNBUG_BODYDEF {
  const char* model;
  float sizeFactor;  // times the unit's scale attribute
  float raise;       // added to the creation height
  std::span<const char* const> names;  // the animations; their count is the state of none
  std::span<const VNBUG_BREAKPOINT> breakpoints = {};
  int32_t goalTable;  // a slot, or VNBUG_GOALTABLE_CORTEX
  int32_t baseAiState = VNBUG_AISTATE_FIRST;
  VNBUG_SHADOWDEF shadow;
};

// The callback the animation engine calls at the end of each of a class's animations and at its
// timed breakpoints: the class looks its instance up from the unit and switches on the context.
using VNBUG_ANIMFN = void (*)(void* object, uint32_t* values);
// The values a class's callback gets: the unit id and the context.
constexpr int32_t VNBUG_ANIM_UNIT = 0;
constexpr int32_t VNBUG_ANIM_CONTEXT = 1;

// The class instance a callback's values name: the task of the unit, when it is of the class
// and the object is still the bug's body; null otherwise.
void* vnBugClass_CallbackInstance(const void* object, const uint32_t* values, int32_t classId);

// Creation (message 1) up to the AI's initialisation: model, scene object on the unit's object
// list, animation indices (0 for a name the model lacks), facing, breakpoints, goal lists, AI,
// shadow. 1, or 0 after a trace when the model or its object cannot be made (the AI is
// initialised all the same, so that every later message finds a whole record).
int32_t vnBugClass_Create(VNBUG_AI* ai, void* instance, SGE_TASK* task, VNUNIT* unit,
                          const VNUNIT_CREATE* create, const VNBUG_BODYDEF* def, int32_t* anims,
                          VNBUG_ANIMFN callback);

// A new body from another model in place of the old: the unit's objects are destroyed, the new
// model's object takes the old one's transform, its animations are looked up and their callbacks
// registered again, and the shadow follows it. 1, or 0 after a trace when it cannot be made (the
// bug is then left without a body).
int32_t vnBugClass_ReplaceBody(VNBUG_AI* ai, const VNBUG_BODYDEF* def, int32_t* anims,
                               VNBUG_ANIMFN callback);

// The bug's travel this frame times the frame rate.
float vnBugClass_Speed(const VNBUG_AI* ai);
// Turns the shadow to the direction.
void vnBugClass_FaceShadow(VNBUG_AI* ai, const SPW_VECTOR* direction);
// The unit body's facing direction (0, -1, 0 without a body).
SPW_VECTOR vnBugClass_BodyFacing(const VNBUG_AI* ai);
// Starts the animation of the state afresh when the state differs from the current one, looped
// or once; 1 when it started.
int32_t vnBugClass_Play(VNBUG_AI* ai, int32_t* state, int32_t newState, int32_t anim, bool once);
// The fade of a dead bug: alpha from the fade value, 40 a second, then hidden and destroyed.
void vnBugClass_Fade(VNBUG_AI* ai);
// The strike: the bug's first weapon fires at the unit it carries or else its current target. A
// target that answers the airborne question (541) with non-zero takes no armour or health
// damage from this shot: the weapon's damage amounts are set to -1000 for it and put back.
// 1 when the weapon fired.
int32_t vnBugClass_Strike(VNBUG_AI* ai);
// The size class of a count: 0 up to `small`, 1 up to `medium`, else 2.
int32_t vnBugClass_SizeClass(const int32_t* count, int32_t small, int32_t medium);
// The end of a one-shot action: the script's hold stays, the calling wait ends.
void vnBugClass_EndOfAction(VNBUG_AI* ai);
// The end of a wound's animation: the hold the hit put on the bug (AI flag bit 1) goes with it.
// Left standing, it would keep every later action's end from handing the bug back to its AI.
void vnBugClass_EndOfWound(VNBUG_AI* ai);

// The handler of a bug class whose instance T begins with its AI record `ai`: SGM_TASK_CREATE
// makes the instance with Create; while the bug has a unit, Own takes the class's messages (true
// when it answered, in *answer, and the message goes no further); every message Own leaves goes
// on to the common bug handler.
template <typename T, void (*Create)(T*, SGE_TASK*, VNUNIT*, const VNUNIT_CREATE*),
          bool (*Own)(T*, SGE_TASK*, int32_t, SGE_PARAM, SGE_RESULT*)>
SGE_RESULT vnBugClass_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  T* bug = SGE_TaskData<T>(task);
  if (!bug) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  if (msg == SGM_TASK_CREATE) {
    Create(bug, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
  } else if (bug->ai.unit) {
    SGE_RESULT answer = 0;
    if (Own(bug, task, msg, p1, &answer)) return answer;
  }
  return vnBug_CommonHandler(task, data, msg, p1, p2);
}
