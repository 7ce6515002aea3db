#pragma once
// Scripted sequences: a definition (named components, each with position, rotation and command
// keys on one timeline) loaded from an SSE file, and runner tasks that play it under the
// mission's sequence manager. Loaded definitions live until vnSS_FreeAll, which the mission
// controller calls when the mission ends, after the manager and its runners are gone.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"
#include "world/mission/ssdef.h"
#include "world/unitman/unitmsg.h"  // SGM_UNIT_SEQUENCE_TRANSFORM, to a bound unit

struct SPW_DOBJECT;
struct VNUNIT;

// Messages of the runner and of what it drives.
// To a runner: p1 1 pauses it, anything else resumes it.
constexpr int32_t SGM_SS_PAUSE = 3094;

constexpr uint32_t VNSS_RUNNER_PAUSED = 0x1;

// The instance of a runner task (type VNTT_SS_RUNNER).
struct VNSS_RUNNER {
  SGE_TIMER* pTimer;
  VNSS_DEF* pDef;
  uint32_t dwFlags;      // VNSS_RUNNER_PAUSED
  float fClock;          // seconds played
  float fPrevFraction;   // of the length, at the previous update; -1 at start
  SGE_PARAM anUser[2];   // the two values given to vnSS_Start: ids, records or tasks
  SPW_VECTOR vOffset;    // added to every keyed position
  int32_t bRunCommands;  // 0 while the start places the components without firing commands
  int32_t bStarted;
  float fRate;
  uint32_t dwSerial;     // what a VNSS_HANDLE checks
};

// A zeroed definition with room for that many components, from the game's memory; null (after
// a trace) without memory or for a negative count.
VNSS_DEF* vnSS_AllocDefinition(int32_t components);
// Its components' keys and commands, and the definition; null is accepted. A loaded
// definition freed here is no longer vnSS_FreeAll's to free.
void vnSS_FreeDefinition(VNSS_DEF* def);
// A zeroed command record of that size appended to the key's commands; null when out of memory
// or the size cannot hold a command.
VNSS_COMMAND* vnSS_AddCommand(VNSS_CMDKEY* key, uint32_t size, int32_t type);
// A command of a text-carrying type with its texts (one to three, by type) stored after it;
// a SENDMESSAGE command starts unbound. Null for a type that carries no texts, or no memory.
VNSS_COMMAND* vnSS_AddTextCommand(VNSS_CMDKEY* key, int32_t type, const char* const* texts,
                                  int32_t count);
// The first component of that name, without regard to case; null when none.
VNSS_COMPONENT* vnSS_FindComponent(VNSS_DEF* def, const char* name);

// The definition of an SSE file (found in any letter case), kept until vnSS_FreeAll; null after
// a trace for a missing or damaged file, with nothing of it kept.
VNSS_DEF* vnSS_LoadDefinition(const char* file);
// Frees every definition that vnSS_LoadDefinition made.
void vnSS_FreeAll();

// The manager and runner task types, then every sequence task type; 0 when the first two fail.
int32_t vnSS_RegisterTaskTypes();
// The mission's sequence manager under the parent; 1 on success.
int32_t vnSS_CreateManager(SGE_TASK* parent);
// Ends the manager, and with it every runner and what they created.
void vnSS_DestroyManager();
SGE_TASK* vnSS_GetManager();
// A runner of the definition under the manager, its start commands fired; null without a
// definition, a manager or memory.
SGE_TASK* vnSS_Start(VNSS_DEF* def, SGE_PARAM user1, SGE_PARAM user2);
// Either out may be null; both 0 for what is not a runner.
void vnSS_GetUserData(SGE_TASK* runner, SGE_PARAM* user1, SGE_PARAM* user2);
// Nothing without a runner or a point.
void vnSS_SetOffset(SGE_TASK* runner, const SPW_VECTOR* point);
// The previous rate; 0 for what is not a runner.
float vnSS_SetSpeed(SGE_TASK* runner, float rate);
// Clears the binding of every component bound to the object; true when there was one.
bool vnSS_UnbindDObject(SGE_TASK* runner, SPW_DOBJECT* object);
// The runner's first child task of that name, without regard to case; null when none.
SGE_TASK* vnSS_FindTask(SGE_TASK* runner, const char* name);
// A handle of a runner, and the runner it names while that runner plays (else null).
VNSS_HANDLE vnSS_Handle(SGE_TASK* runner);
SGE_TASK* vnSS_Resolve(VNSS_HANDLE handle);
