#pragma once
// Shared by the unit manager's own files.
#include <cstddef>

#include "world/unitman/unitman.h"

// What vnUNITMAN_FlagsInPlay answers.
extern uint32_t g_vnUnitFlagsInPlay;

// Asks for the lines of a unit's record that a walk's step reads (its links, flags and id; its
// controller; its state) while the caller still works on the unit before it: a walk of
// thousands of scattered records otherwise waits on each in turn.
inline void vnUNITMAN_PrefetchUnit(const VNUNIT* unit) {
  const char* at = reinterpret_cast<const char*>(unit);
  __builtin_prefetch(at);
  __builtin_prefetch(at + offsetof(VNUNIT, pController));
  __builtin_prefetch(at + offsetof(VNUNIT, nState));
}

// A walk over one unit list that survives units being destroyed under it: destruction moves
// every cursor that points at the dying unit on to the unit after it.
struct VNUNITMAN_CURSOR {
  const SGE_DLLNODE* pHead;
  SGE_DLLNODE* pNext;  // null at the end
  VNUNITMAN_CURSOR* pOuter;
};

void vnUNITMAN_BeginWalk(VNUNITMAN* m, VNUNITMAN_CURSOR* c, const SGE_DLLNODE* head);
// The next unit of the walk, or null at its end.
VNUNIT* vnUNITMAN_WalkNext(VNUNITMAN_CURSOR* c);
void vnUNITMAN_EndWalk(VNUNITMAN* m, VNUNITMAN_CURSOR* c);

// A walk that closes itself however its scope is left.
class VNUNITMAN_WALK {
 public:
  VNUNITMAN_WALK(VNUNITMAN* m, const SGE_DLLNODE* head) : m_(m) { vnUNITMAN_BeginWalk(m, &c_, head); }
  ~VNUNITMAN_WALK() { vnUNITMAN_EndWalk(m_, &c_); }
  VNUNITMAN_WALK(const VNUNITMAN_WALK&) = delete;
  VNUNITMAN_WALK& operator=(const VNUNITMAN_WALK&) = delete;
  VNUNIT* Next() { return vnUNITMAN_WalkNext(&c_); }

 private:
  VNUNITMAN* m_;
  VNUNITMAN_CURSOR c_;
};
// Moves the walks off a unit that is leaving its list.
void vnUNITMAN_StepWalksOff(VNUNITMAN* m, VNUNIT* unit);
// True while the record holds the live unit of that id.
inline bool vnUNITMAN_IsLive(const VNUNIT* unit, uint32_t id) {
  return unit->nType != VN_UNIT_TYPE_FREE && unit->dwId == id;
}

// The id index behind SGM_UNITMAN_FIND_UNIT: every unit of a player's unit list by its id, with
// the player whose list holds it. Creation enters a unit as it joins such a list, destruction
// takes it out as it leaves; children and units of other lists are not in it, as a walk of the
// players' lists would not find them either. Open addressing with linear probing.
struct VNUNITMAN_IDSLOT {
  uint32_t dwId;  // 0: empty (ids start at 1)
  uint32_t dwPlayer;
  VNUNIT* pUnit;
};
// The slots of the index of a manager of that many units.
int32_t vnUNITMAN_IdSlots(int32_t units);
// The unit of the id in any player's list (player 0) or in that player's list only, or null.
VNUNIT* vnUNITMAN_IndexedUnit(const VNUNITMAN* m, uint32_t id, uint32_t player);

// The sighting pass's copy of the grid, packed afresh each frame: every cell's links in list
// order, each with what the pass reads of its unit, so that the pass reads neighbouring records
// instead of a link and three lines of a unit record a candidate. Nothing moves while it runs.
struct VNUNITMAN_SIGHTENTRY {
  float x, y, z;
  float radius;  // the radius attribute, as the pass reads it
  uint32_t dwFlags;
  uint32_t dwPlayer;
  uint32_t nUnit;    // index in the unit pool
  uint32_t bShared;  // linked into more than one cell: the pass must not hand it over twice
};
struct VNUNITMAN_SIGHTGRID {
  VNUNITMAN_SIGHTENTRY* pEntries;  // as many as the grid has links
  uint32_t* pStarts;               // a cell's first entry; one more than the cells
  uint32_t* pStamps;               // of the unit pool: the observer that last took the unit
  uint32_t* pSeen;                 // of the unit pool: player bits seen this pass, 0 between
  uint32_t nEntries;
  uint32_t nCells;
  uint32_t dwStamp;
};

// Start-up and destruction of the manager (SGM_TASK_CREATE, SGM_TASK_DESTROY).
void vnUNITMAN_StartUp(SGE_TASK* task, VNUNITMAN* m, const VNUNITMAN_CREATE* create);
void vnUNITMAN_ShutDown(SGE_TASK* task, VNUNITMAN* m);

// Units (SGM_UNITMAN_CREATE_UNIT, SGM_UNITMAN_DESTROY_UNIT, SGM_UNITMAN_DESTROY_ALL).
VNUNIT* vnUNITMAN_NewUnit(SGE_TASK* task, VNUNITMAN* m, const VNUNIT_CREATE* create,
                          const VNPLACE_COMMANDBLOCK* block);
void vnUNITMAN_FreeUnit(VNUNITMAN* m, VNUNIT* unit);
void vnUNITMAN_FreeAllUnits(VNUNITMAN* m);
// Ends the mover and then the controller of every unit, clearing each, as a unit's own end does,
// but keeps the records: the manager's end, which frees them all at once after this.
void vnUNITMAN_EndUnitTasks(VNUNITMAN* m);

// The per-frame pass (SGM_TASK_FRAME).
void vnUNITMAN_RunFrame(VNUNITMAN* m);

// Players and queries (SGM_UNITMAN_FIND_UNIT to SGM_UNITMAN_ANIM_INDEX).
VNPLAYER* vnUNITMAN_FindPlayerByName(VNUNITMAN* m, const char* name);
VNPLAYER* vnUNITMAN_HumanPlayer(VNUNITMAN* m);
VNUNIT* vnUNITMAN_FindUnit(VNUNITMAN* m, uint32_t id, uint32_t player);
void vnUNITMAN_ClearSelection(VNUNITMAN* m);
int32_t vnUNITMAN_Select(VNUNIT* unit);
int32_t vnUNITMAN_Deselect(VNUNIT* unit);
VNUNIT* vnUNITMAN_Pick(VNUNITMAN* m, VNUNITMAN_PICK* ray);
int32_t vnUNITMAN_SendToSelected(VNUNITMAN* m, const VNUNITMAN_MSG* msg, uint32_t player);
int32_t vnUNITMAN_SendToPlayer(VNUNITMAN* m, const VNUNITMAN_MSG* msg, uint32_t player);
int32_t vnUNITMAN_SendToType(VNUNITMAN* m, const VNUNITMAN_MSG* msg, const VNUNITMAN_PLAYERTYPE* which);
int32_t vnUNITMAN_ForEach(VNUNITMAN* m, VNUNIT_FUNC fn, SGE_PARAM user);
int32_t vnUNITMAN_ListSelected(VNUNITMAN* m, VNUNIT** out, int32_t capacity);
int32_t vnUNITMAN_CountType(VNUNITMAN* m, int32_t type, int32_t liveOnly);
uint32_t vnUNITMAN_NearestBugHole(VNUNITMAN* m, const VNUNIT* unit);
uint32_t vnUNITMAN_TopRank(VNUNITMAN* m);
void vnUNITMAN_NotifyArea(VNUNITMAN* m, const VNUNITMAN_AREA* area);
VNUNITMAN_ANIMINDEX* vnUNITMAN_AnimIndex(VNUNITMAN* m, const VNUNITMAN_ANIMREQUEST* request);
void vnUNITMAN_FreeAnimIndices(VNUNITMAN* m);
int32_t vnUNITMAN_RegionEvent(int32_t msg, SGE_PARAM region, const VNMOVER_RECORD* record);

// The manager task of the running mission; set by start-up, cleared by destruction.
void vnUNITMAN_SetTask(SGE_TASK* task);
