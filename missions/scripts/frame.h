#pragma once
// What every mission script shares: its row in the table of script types (id, state size,
// name, handler), the registration of all rows, the shared handler that a row without steps of
// its own runs on, and the small routines several scripts use.
//
// A script's state is the task's instance data; its size is the row's, zeroed on creation. A
// script in the step style keeps its step word first: bit 0 a dialogue plays, bit 1 a dialogue
// has just ended.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct BSTAR_Link;
struct BSTAR_Network;
struct BSTAR_Node;
struct SPPD_VIEWPORT;
struct SPW_DISPLAYNODE;
struct VNTH_DEF;
struct VNUNIT;

constexpr uint32_t VNMISSION_STEP_TALKING = 0x1;   // a dialogue plays
constexpr uint32_t VNMISSION_STEP_TALK_END = 0x2;  // a dialogue has just ended: cool-down

struct VNMISSION_ROW {
  int32_t nTypeId;
  int32_t nStateBytes;
  const char* pszName;  // the task name, "" for none
  SGE_TASKHANDLER handler;
};
constexpr int32_t VNMISSION_SCRIPTS = 24;
// In the order of registration.
extern const VNMISSION_ROW VNMISSION_ROWS[VNMISSION_SCRIPTS];
// Registers the rows in order; 0 at the first the kernel refuses (the rows after it are not
// registered), else 1.
int32_t vnMISSION_RegisterRows(const VNMISSION_ROW* rows, int32_t count);
// All of VNMISSION_ROWS.
int32_t vnMISSION_RegisterScripts();
// 1 when the type is a script row run by the shared handler alone (no steps of its own).
int32_t vnMISSION_IsFrameOnly(int32_t typeId);
// The shared handler: creation zeroes the state; everything goes on to the kernel's default.
SGE_RESULT vnMISSION_FrameHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2);

// Plays the dialogue on the mission's talking head and marks it playing (bit 0 of the state's
// first word); the state.
void* vnMISSION_SayDialogue(SGE_TASK* task, void* state, const VNTH_DEF* dialogue);

// Names of level data compare in any case.
bool vnMISSION_EqualName(const char* a, const char* b);
// An area event's unit when the script acts on it: a unit of the human player with
// VNUNIT_F_SOLDIER; else null.
const VNUNIT* vnMISSION_AreaUnit(SGE_PARAM unit);
// The named node of the mission's network, or null after one trace line naming it.
BSTAR_Node* vnMISSION_FindNode(const char* script, const char* name);
// The id of the human player's scripted unit whose label is the name (any case), or 0 after one
// trace line naming it.
uint32_t vnMISSION_FindCharacter(const char* script, const char* name);
// Every link of the named node enabled or disabled; a missing node is traced and skipped.
void vnMISSION_SetNodeLinksEnabled(const char* script, const char* name, int32_t enable);

// Link callbacks for BSTAR_ForEachNodeLink (network, other node, link, user data); each returns
// 1 to go on, 0 to stop.
// Sets the link's type to *(int32_t*)user unless the other node is a door wall ("RWall").
int32_t vnMISSION_SetLinkAbilityUnlessWall(BSTAR_Network* network, BSTAR_Node* other,
                                           BSTAR_Link* link, void* user);
// user: a BSTAR_Node** that takes the first "RZone" neighbour; the walk stops there.
int32_t vnMISSION_FindRZoneNeighbour(BSTAR_Network* network, BSTAR_Node* other, BSTAR_Link* link,
                                     void* user);
int32_t vnMISSION_EnableLinkCallback(BSTAR_Network* network, BSTAR_Node* other, BSTAR_Link* link,
                                     void* user);
// Enables the link by the 32-bit value user points to.
int32_t vnMISSION_SetLinkEnabledFromArgs(BSTAR_Network* network, BSTAR_Node* other,
                                         BSTAR_Link* link, void* user);
// Enables the link by user itself as the value (0 or 1).
int32_t vnMISSION_SetLinkEnabledCallback(BSTAR_Network* network, BSTAR_Node* other,
                                         BSTAR_Link* link, void* user);

// A unit hurt and thrown away from a blast's centre, the blow falling to nothing at
// VNMISSION_BLAST_REACH units; 1 (go on), a null unit skipped.
constexpr float VNMISSION_BLAST_REACH = 150.0f;
int32_t vnMISSION_BlastPushCallback(void* context, VNUNIT* unit, const SPW_VECTOR* centre);
// A bug that reached the end of its path (bit 0 of flags) is roused and the mission hears of it
// (2362).
void vnMISSION_RouseBugCallback(VNUNIT* bug, int32_t flags);
