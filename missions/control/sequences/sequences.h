#pragma once
// Scripted sequences: a definition (named components, each with position, rotation and command
// keys on one timeline) loaded from an SSE file, and runner tasks that play it under the
// mission's sequence manager. Loaded definitions live until vnSS_FreeAll, which the mission
// controller calls when the mission ends, after the manager and its runners are gone.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"
#include "world/unitman/unitmsg.h"  // SGM_UNIT_SEQUENCE_TRANSFORM, to a bound unit

struct SPW_DOBJECT;
struct VNUNIT;

constexpr int32_t VNSS_NAME_SIZE = 32;
constexpr float VNSS_SECONDS_PER_TICK = 0.00020833334f;  // ticks of 1/4800 s
constexpr float VNSS_UNITS_PER_FILE_UNIT = 0.01f;         // files hold hundredths of a unit
// Counts a file may ask for; more is a damaged file, not a sequence.
constexpr int32_t VNSS_MAX_COMPONENTS = 1024;
constexpr int32_t VNSS_MAX_KEYS = 65536;
// Ticks a file may give a length or a key (2^30 - 1, over 62 hours): the span between two keys
// and the tick a fraction of the length reaches stay within int32.
constexpr int32_t VNSS_MAX_TICKS = 0x3FFFFFFF;

// Messages of the runner and of what it drives.
// To a runner: p1 1 pauses it, anything else resumes it.
constexpr int32_t SGM_SS_PAUSE = 3094;

// Definition flags.
constexpr uint32_t VNSS_DEF_LOOPS = 0x2;
constexpr uint32_t VNSS_DEF_BOUND = 0x4;  // its SENDMESSAGE commands have their ids

// Component flags.
constexpr uint32_t VNSS_COMP_CAMERA = 0x1;
constexpr uint32_t VNSS_COMP_DOBJECT = 0x2;
constexpr uint32_t VNSS_COMP_UNIT = 0x4;
constexpr uint32_t VNSS_COMP_DISABLED = 0x8;
constexpr uint32_t VNSS_COMP_TARGET = 0x10;

enum VNSS_COMMANDTYPE : int32_t {
  SSCOMMAND_USER = 0,
  SSCOMMAND_BINDCAMERA = 1,
  SSCOMMAND_CREATEDOBJ = 2,
  SSCOMMAND_BINDDOBJ = 3,
  SSCOMMAND_CREATEUNIT = 4,
  SSCOMMAND_BINDUNIT = 5,
  SSCOMMAND_PLAYSOUND = 6,
  SSCOMMAND_CREATETASK = 7,
  SSCOMMAND_SENDMESSAGE = 8,
  SSCOMMAND_LOOP = 9,
};

constexpr int32_t VNSS_UNBOUND = -1;

// A SENDMESSAGE command's fields.
struct VNSS_SENDMESSAGE {
  int32_t nMessageId;  // VNSS_UNBOUND until a task binds its name
  const char* pszTask;
  const char* pszMessage;
  const char* pszArgument;
};

// One command; its texts are stored right after it, in the same allocation.
struct VNSS_COMMAND {
  SGE_DLLNODE link;
  int32_t nType;  // VNSS_COMMANDTYPE
  union {
    int32_t bOn;                 // BINDCAMERA, LOOP
    const char* apszText[3];     // USER, BINDDOBJ, BINDUNIT, PLAYSOUND: 1; CREATEDOBJ,
                                 // CREATEUNIT: 2; CREATETASK: type name, task name, argument
    VNSS_SENDMESSAGE send;       // SENDMESSAGE
  };
};

struct VNSS_POSKEY {
  int32_t nTick;
  uint32_t dwState;  // cleared at start
  SPW_VECTOR vIn;
  SPW_VECTOR vOut;
  SPW_VECTOR vPos;
};

struct VNSS_ROTKEY {
  int32_t nTick;
  uint32_t dwState;
  float afControl[4];  // x, y, z, w
  float afValue[4];
};

constexpr uint32_t VNSS_KEY_FIRED = 0x1;

struct VNSS_CMDKEY {
  int32_t nTick;
  uint32_t dwState;  // VNSS_KEY_FIRED
  SGE_DLLNODE commands;  // VNSS_COMMAND, file order
};

struct VNSS_COMPONENT {
  char Name[VNSS_NAME_SIZE];
  char Target[VNSS_NAME_SIZE];
  uint32_t dwFlags;  // VNSS_COMP_*
  SPW_VECTOR vPos;
  float afRot[4];  // quaternion x, y, z, w
  int32_t nKept;
  int32_t nPosKeys;
  int32_t nRotKeys;
  int32_t nCmdKeys;
  int32_t anCleared[3];  // cleared at every start
  VNSS_POSKEY* pPosKeys;
  VNSS_ROTKEY* pRotKeys;
  VNSS_CMDKEY* pCmdKeys;
  VNSS_COMPONENT* pTarget;  // resolved at start
  SPW_DOBJECT* pObject;
  VNUNIT* pUnit;            // set by the sequence's owner
};

// One allocation: this header, then its components (vnSS_Components).
struct alignas(8) VNSS_DEF {
  char Name[VNSS_NAME_SIZE];
  uint32_t dwFlags;  // VNSS_DEF_*
  int32_t nComponents;
  int32_t nTicks;
  float fSeconds;
};

inline VNSS_COMPONENT* vnSS_Components(VNSS_DEF* def) {
  return reinterpret_cast<VNSS_COMPONENT*>(def + 1);
}

// Where the component stands and how it is turned, at scale 1.
inline SPW_TRANSFORM vnSS_Transform(const VNSS_COMPONENT& c) {
  return {c.vPos, {c.afRot[0], c.afRot[1], c.afRot[2], c.afRot[3]}, 1.0f};
}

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

// A runner held across frames: the task may end on its own, and its memory may carry another
// task by the time the holder looks again.
struct VNSS_HANDLE {
  SGE_TASK* pTask;
  uint32_t dwSerial;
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
