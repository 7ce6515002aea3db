#pragma once
// The frame every per-mission sequence task runs on. A sequence creates the task by its type's
// name, talks to it with named messages and tells it when it ended; what is particular to one
// scene is a row (VNSS_TASKROW): its names, its instance and its steps. One handler runs every
// row: it keeps the definition, the creating component and the runner's start values, binds the
// names, owns the frame timer and ends the task when the sequence does.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "world/mission/missionevents.h"

struct VNUNIT;

// Reports a member sends the mission script about the moments of its scene: the mission's own
// numbers, whose meaning is the script's to say.
constexpr int32_t SGM_SS_REPORT_1 = SGM_VN_MISSION_OWN + 0;
constexpr int32_t SGM_SS_REPORT_2 = SGM_VN_MISSION_OWN + 1;
constexpr int32_t SGM_SS_REPORT_3 = SGM_VN_MISSION_OWN + 2;
constexpr int32_t SGM_SS_REPORT_4 = SGM_VN_MISSION_OWN + 3;
constexpr int32_t SGM_SS_REPORT_5 = SGM_VN_MISSION_OWN + 4;
constexpr int32_t SGM_SS_REPORT_6 = SGM_VN_MISSION_OWN + 5;
constexpr int32_t SGM_SS_REPORT_7 = SGM_VN_MISSION_OWN + 6;
constexpr int32_t SGM_SS_REPORT_8 = SGM_VN_MISSION_OWN + 7;
constexpr int32_t SGM_SS_REPORT_9 = SGM_VN_MISSION_OWN + 8;
// Numbered messages between members and their script: go on (a paused scene, the bridge's
// collapse), show or hide (p1 1 shows), where (answers a position).
constexpr int32_t SGM_SS_TASK_GO = 3097;
constexpr int32_t SGM_SS_TASK_SHOW = 3098;
constexpr int32_t SGM_SS_TASK_POSITION = 3099;
// A character's state by name (p1 the text) to its controller.
constexpr int32_t SGM_SS_CHARACTER_STATE = 7187;

// Words of a message's argument are read at most this long (with the terminator); a longer word
// is cut, never written past its buffer.
constexpr int32_t VNSS_WORD_SIZE = 64;

// Row flags.
constexpr uint32_t VNSS_ROW_TIMER = 0x1;    // a 1-frame repeating timer from creation to destruction
constexpr uint32_t VNSS_ROW_NO_END = 0x2;   // the end of the sequence is left to the runner
constexpr uint32_t VNSS_ROW_NO_BIND = 0x4;  // binds no names
// Made by another task, not by a sequence: p1 of its creation is its record (anStart[0]), and it
// has no definition, no creating component and no start values.
constexpr uint32_t VNSS_ROW_MADE_BY_TASK = 0x8;

// The front of every member's instance.
struct VNSS_TASK {
  SGE_TASK* pTask;
  SGE_TIMER* pTimer;
  VNSS_DEF* pDef;
  VNSS_COMPONENT* pCreator;  // whose CREATETASK command made the task
  SGE_PARAM anStart[2];      // the runner's start values
  uint32_t dwSerial;         // what a VNSS_TASKHANDLE checks
  int32_t nRow;
};

struct VNSS_TASKROW {
  int32_t nTypeId;
  const char* pszName;
  int32_t nInstanceBytes;  // at least sizeof(VNSS_TASK), which the instance begins with
  const VNSS_MSGNAME* pNames;
  int32_t nNames;
  uint32_t dwFlags;  // VNSS_ROW_*
  // Every step may be null.
  void (*create)(VNSS_TASK* t);
  // A named message: its id in the row's table, the component that holds it, its argument.
  void (*message)(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument);
  void (*frame)(VNSS_TASK* t);
  // The sequence ended: the row's closing steps, before the task ends itself.
  void (*ended)(VNSS_TASK* t);
  void (*destroy)(VNSS_TASK* t);
  // Another numbered message; true when it answered (in *answer).
  bool (*own)(VNSS_TASK* t, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer);
};

// The one handler of every row (the row is found by the task's type).
SGE_RESULT vnSSTask_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2);
// Registers the row's type; 1, or 0 after a trace.
int32_t vnSSTask_Register(const VNSS_TASKROW& row);
template <const VNSS_TASKROW& Row>
int32_t vnSSTask_RegisterRow() {
  return vnSSTask_Register(Row);
}
// The row's instance of the task; null for a task of another type.
VNSS_TASK* vnSSTask_Of(SGE_TASK* task, int32_t typeId);

// A task held across frames: it may end before the holder looks again.
struct VNSS_TASKHANDLE {
  SGE_TASK* pTask;
  uint32_t dwSerial;
};
// A handle of a live member; an empty handle for anything else (the task is not read unless it is
// among the live members).
VNSS_TASKHANDLE vnSSTask_Handle(SGE_TASK* task);
// The member the handle names while it lives, else null; only live tasks of the sequence manager
// and its runners are read.
SGE_TASK* vnSSTask_Resolve(VNSS_TASKHANDLE handle);
// A send to a member that has ended is dropped; 0 then.
SGE_RESULT vnSSTask_Send(VNSS_TASKHANDLE handle, int32_t msg, SGE_PARAM p1, SGE_PARAM p2);

// Components.
// The component of that name, or null after a trace that names the member and the component.
VNSS_COMPONENT* vnSSTask_Component(const VNSS_TASK* t, const char* name);
// The unit follows the component (the runner drives it); null component or unit: nothing.
void vnSSTask_BindUnit(VNSS_COMPONENT* c, VNUNIT* unit);
// The object follows the component.
void vnSSTask_BindObject(VNSS_COMPONENT* c, SPW_DOBJECT* object);
// The runner stops driving the component's unit; `forget` also clears the unit.
void vnSSTask_Unbind(VNSS_COMPONENT* c, bool forget = true);
// The unit takes the component's position and facing once.
void vnSSTask_Place(VNUNIT* unit, const VNSS_COMPONENT* c);
// The unit stands at the creating component's position.
void vnSSTask_PutAtCreator(const VNSS_TASK* t, VNUNIT* unit);
// Binds the named component to the unit when both exist; the component, or null.
VNSS_COMPONENT* vnSSTask_BindNamed(const VNSS_TASK* t, const char* name, VNUNIT* unit);
// Unbinds the named component when it exists.
void vnSSTask_UnbindNamed(const VNSS_TASK* t, const char* name);

// Actors.
// The unit of a start value that holds a unit id; null when it no longer exists.
VNUNIT* vnSSTask_StartUnit(const VNSS_TASK* t, int32_t which);
// The start value as a pointer to what the script handed over.
template <typename T>
T* vnSSTask_StartRecord(const VNSS_TASK* t, int32_t which) {
  return SGE_ParamPtr<T>(t->anStart[which]);
}
// A unit of that type for the player, at the position facing the direction; null after a trace.
VNUNIT* vnSSTask_CreateUnit(int32_t type, uint32_t player, SPW_VECTOR pos, SPW_VECTOR dir,
                            int32_t variant = 0, int32_t reserved = 0);
// The unit is drawn near the camera's rules as a scene's actor is (its scene object's flags).
void vnSSTask_ShowNear(VNUNIT* unit);
// The unit of that id, when it still exists, leaves the world (posted to the unit manager).
void vnSSTask_DestroyUnitById(uint32_t id);
// The door holds every link of the named path node whose other end is a node named "D".
void vnSSTask_DoorLinks(VNUNIT* door, const char* node);
uint32_t vnSSTask_HumanPlayer();
uint32_t vnSSTask_ComputerPlayer();
// The unit's controller, or null.
SGE_TASK* vnSSTask_Controller(const VNUNIT* unit);
SGE_RESULT vnSSTask_SendUnit(const VNUNIT* unit, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
// The report to the mission-script task (0 without one).
SGE_RESULT vnSSTask_Report(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
// The report to the task that a start value names.
SGE_RESULT vnSSTask_ReportTo(const VNSS_TASK* t, int32_t which, int32_t msg, SGE_PARAM p1 = 0,
                             SGE_PARAM p2 = 0);
// The runner the task belongs to.
SGE_TASK* vnSSTask_Runner(const VNSS_TASK* t);

// Arguments: up to `max` words (at most 3) into the buffers; how many were read.
int32_t vnSSTask_Words(const char* argument, char (*words)[VNSS_WORD_SIZE], int32_t max);

// The shared sub-messages.
// "SetTerranMode" (id 0, unguarded) and "GoHere" (id 1), the two that many rows take together.
void vnSSTask_TerranModeGoHere(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char* argument);
// Two words, a lower and an upper trooper state: the pose to the component's unit. Guarded: only
// a component that drives a unit.
void vnSS_SetTerranMode(VNSS_COMPONENT* c, const char* argument, bool guarded);
// Two words, a behaviour mode and the mode after it: to the component's bug.
void vnSSTask_SetBugMode(VNSS_COMPONENT* c, const char* argument);
// The component's unit leaves the world; `forget` clears the component's unit too.
void vnSSTask_DestroyUnit(VNSS_COMPONENT* c, bool forget);
// The component's unit walks to the component's position.
void vnSSTask_GoHere(VNSS_COMPONENT* c);
// One word, a character's state: to the component's unit's controller.
void vnSSTask_CharacterState(VNSS_COMPONENT* c, const char* argument);
