#pragma once
// Bug paths: chains of path network nodes that bugs walk from a start node to an end node. Level
// designers name the ends "PS_<n>" and "PE_<n>" for path n (0..29). One task of VNTT_BUGPATH,
// made with the unit manager, collects the marked nodes of the current network when it starts.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct BSTAR_Network;
struct BSTAR_Node;

constexpr int32_t VNBUGPATH_MAX_PATHS = 30;
// Walk directions of vnBugPath_FindByNote.
enum VNBUGPATH_DIRECTION : int32_t { VNBUGPATH_TOWARDS_START, VNBUGPATH_TOWARDS_END };

// The task's instance: start and end node of each path number, null when missing.
struct VNBUGPATH_SET {
  BSTAR_Node* apStart[VNBUGPATH_MAX_PATHS];
  BSTAR_Node* apEnd[VNBUGPATH_MAX_PATHS];
};

// Registers task type VNTT_BUGPATH as "BugPath"; 1 on success.
int32_t vnBugPath_RegisterClass();
SGE_RESULT vnBugPath_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);
// Clears both tables and fills them from the network's "PS_" and "PE_" nodes (a later node of
// the same number replaces an earlier one).
void vnBugPath_Collect(VNBUGPATH_SET* set, BSTAR_Network* network);

// The start table of the unit manager's bug path task; null when there is none.
BSTAR_Node* const* vnBugPath_GetPaths();
// Start node n, null outside 0..29.
BSTAR_Node* vnBugPath_GetPath(BSTAR_Node* const* table, int32_t n);
// The start node nearest the point within the range; the lowest number wins ties.
BSTAR_Node* vnBugPath_Nearest(BSTAR_Node* const* table, const SPW_VECTOR* point);
// The next node of a walk: the last linked node that is not the previous one.
BSTAR_Node* vnBugPath_FindByNode(BSTAR_Node* const* table, BSTAR_Node* node,
                                 const BSTAR_Node* previous);
// The first step from a node towards the end (1) or the start (0) of its path.
BSTAR_Node* vnBugPath_FindByNote(BSTAR_Node* const* table, BSTAR_Node* node, int32_t direction);
