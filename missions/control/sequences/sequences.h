#pragma once
// Scripted sequences: a definition (named components, each with position, rotation and command
// keys on one timeline) loaded from an SSE file, and a runner of it for one unit, placed at an
// offset. Definitions and runners started through vnSS_Start live until vnSS_FreeAll, which the
// mission controller calls when the mission ends.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"

struct SPW_DOBJECT;
struct VNUNIT;

constexpr int32_t VNSS_NAME_SIZE = 32;
constexpr float VNSS_SECONDS_PER_TICK = 0.00020833334f;  // ticks of 1/4800 s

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

struct VNSS_RUNNER {
  SGE_DLLNODE link;
  VNSS_DEF* pDef;
  uint32_t dwUnitId;
  int32_t nValue;
  SPW_VECTOR vOffset;
};

// A zeroed definition with room for that many components, from the game's memory; null (after
// a trace) without memory or for a negative count.
VNSS_DEF* vnSS_AllocDefinition(int32_t components);
// Its components' keys and commands, and the definition; null is accepted.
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

// The definition of an existing SSE file (found in any letter case) with its name and length,
// or null after a trace. Kept until vnSS_FreeAll.
VNSS_DEF* vnSS_LoadDefinition(const char* file);
// A runner of the definition for the unit; null without a definition or memory.
VNSS_RUNNER* vnSS_Start(VNSS_DEF* def, uint32_t unitId, int32_t value);
// Nothing without a runner or a point.
void vnSS_SetOffset(VNSS_RUNNER* runner, const SPW_VECTOR* point);
// The runners started so far, oldest first (VNSS_RUNNER).
const SGE_DLLNODE* vnSS_GetRunners();
// Frees every runner and every definition that vnSS_LoadDefinition made.
void vnSS_FreeAll();
