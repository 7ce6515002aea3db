#pragma once
// The mission controller task (type 4): one running mission. On creation it reads the platoon
// and the mission's definition, builds the world and its children in order while the loading
// screen counts ten steps, and leaves the tree suspended for the root task to resume. While the
// mission runs it passes mission events on to the mission script and watches the lieutenant;
// a result fades the mission out with its exit code or opens the failure dialog, whose retry
// brings the mission back. Its state lives in the record of state.h, not in the instance.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "shell/ownlines.h"
#include "world/mission/missionevents.h"

// Exit codes: the result values of SGM_VN_MISSCONT_RESULT and the controller's end.
constexpr int32_t VNMISSCONT_EXIT_QUIT = 0;
constexpr int32_t VNMISSCONT_EXIT_WON = 1;
constexpr int32_t VNMISSCONT_EXIT_LOST = 2;
constexpr int32_t VNMISSCONT_EXIT_LT_KILLED = 3;
constexpr int32_t VNMISSCONT_EXIT_RESTART = 4;
constexpr int32_t VNMISSCONT_EXIT_RETRY = 5;  // handled inside; never reaches the parent
constexpr int32_t VNMISSCONT_EXIT_LOAD_FAILED = 6;  // the mission could not be built

// The controller's loading steps shown on the loading screen.
constexpr int32_t VNMISSCONT_LOAD_STEPS = 10;
// The player's object culling under the options key (4-byte integers, world units) and what
// stands in for a value that cannot be read: small objects are not drawn beyond the distance.
constexpr char VNMISSCONT_OBJECT_CULL_VALUE[] = "ObjectCull";
constexpr char VNMISSCONT_OBJECT_RADIUS_VALUE[] = "ObjectRadius";
constexpr float VNMISSCONT_OBJECT_CULL = 157.0f;
constexpr float VNMISSCONT_OBJECT_RADIUS = 4.0f;
// Unit types of the suits whose wearer's death does not end the mission.
constexpr int32_t VNMISSCONT_LT_SPARED_TYPES[] = {92, 93, 94, 95, 98, 99, 100, 101, 104, 105, 106, 107};
// The mission's own memory: the path network, the unit manager and the mission's tables.
constexpr uint32_t VNMISSCONT_LEVEL_MEMORY = 16u * 1024u * 1024u;

// The mission events from 2328 (a bug hole destroyed) to 2334 (a carried unit gone) are counted.
constexpr int32_t VNMISSCONT_FIRST_EVENT = 2328;
constexpr int32_t VNMISSCONT_EVENTS = 7;

struct SPW_TESS;
// An item that fades in: a controller timer whose data record is this. Over three seconds the
// tessellation's alpha rises from 0 to full, then the timer ends and the tessellation goes.
struct VNMISSCONT_FADINGITEM {
  SPW_TESS* pTess;
  SGE_TIMER* pTimer;
  float fProgress;  // 0..1
};

struct VNMISSCONT_DATA {
  SGE_TASK* pTask;
  int32_t anEvents[VNMISSCONT_EVENTS];  // received, by event from the first
};

// Why the last mission could not be built, for the player; empty when it was.
constexpr int32_t VNMISSCONT_LOAD_FAILURE_SIZE = 128;
// Its words are own lines (VNMISSCONT_LINE_*, shell/ownlines.h).
const char* vnMISSCONT_GetLoadFailure();

// Type 4 alone.
int32_t vnMISSCONT_Register();
// Type 4, then the in-game settings panel (52) and the mission-failed panel (53) that it opens;
// 0 at the first that the kernel refuses.
int32_t vnMISSCONT_RegisterTaskTypes();
// How many of the event the running controller got; 0 without one or for another message.
int32_t vnMISSCONT_EventCount(int32_t event);
// The exit code the last controller handed its parent.
int32_t vnMISSCONT_GetExitCode();
// Missions played: one more at every controller's end.
int32_t vnMISSCONT_GetMissionsPlayed();

// The program stops while a mission runs: the controller, taken from under its parent so that
// nothing starts after it, is torn down as at a mission's end, giving back what it holds in the
// display and the scene. Nothing without a running controller.
void vnMISSCONT_EndWithProgram();

// The two ends of a result: fade out and end with the code; the failure dialog (53).
void vnMISSCONT_EndWithCode(int32_t code);
void vnMISSCONT_ShowFailureDialog(int32_t code);
