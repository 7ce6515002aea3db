#pragma once
// A scripted sequence's definition as loaded from its SSE file: named components, each with
// position, rotation and command keys on one timeline. The units and scenery bound to a
// sequence read their component from it; the loader and the runners are in
// missions/control/sequences/.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"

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
// A runner held across frames: the task may end on its own, and its memory may carry another
// task by the time the holder looks again.
struct VNSS_HANDLE {
  SGE_TASK* pTask;
  uint32_t dwSerial;
};
