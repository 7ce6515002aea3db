/*
 * Finds the numbered start and end nodes of bug paths in the path network and answers walk
 * questions over them. When the bug path task is created, its handler fills the instance's two
 * tables by walking the nodes whose names carry the start or end prefix and reading the number
 * after it. Unreadable, negative or too-large numbers are traced and skipped. Callers get the
 * start table through the unit manager's task and pick a path by number or by nearness to a point.
 * The two find routines step along the links: one takes the last link that does not lead back, the
 * other searches depth first for the neighbour from which the other end of the path can be
 * reached.
 */
#include "creatures/bugpath.h"

#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/unitman/unitman.h"

namespace {

// Start nodes farther than this (squared) from a point are no candidates for the nearest path.
constexpr float kNearestRangeSq = 1e8f;

// Both prefixes are three characters long, the length that TakeMark's substr(3) skips before
// reading the number.
constexpr char kStartPrefix[] = "PS_";
constexpr char kEndPrefix[] = "PE_";

// Carries one prefix walk's trace texts and the table its numbers fill into TakeMark through the
// walk's user pointer.
struct Marks {
  const char* prefix;
  const char* unreadable;
  const char* tooLarge;
  const char* created;  // null: no trace
  BSTAR_Node** table;
};

bool NameBegins(const BSTAR_Node* node, std::string_view prefix) {
  const std::string_view name = BSTAR_NodeName(node);
  return name.size() >= prefix.size() && PLAT_EqualNoCase(name.substr(0, prefix.size()), prefix);
}

// Called for each node the prefix walk finds; it returns 1 in every case, so a bad name drops only
// that node.
int32_t TakeMark(BSTAR_Network*, BSTAR_Node* node, void* user) {
  const Marks& m = *static_cast<const Marks*>(user);
  // The walk matched the prefix without regard to case; the number follows it.
  int32_t n = 0;
  // For example, a node named "ps_12" gives 12 and fills slot 12.
  if (!PLAT_ReadDecimal(BSTAR_NodeName(node).substr(3), &n)) {
    PLAT_Trace("%s", m.unreadable);
    return 1;
  }
  if (n < 0) {
    PLAT_Trace("[PATH] Error: Path number [%i] is negative\n", n);
    return 1;
  }
  // Only numbers 0..29 index the table; 30 and above are traced and dropped.
  if (n >= VNBUGPATH_MAX_PATHS) {
    PLAT_Trace("%s", m.tooLarge);
    return 1;
  }
  // A later node with the same number overwrites this slot.
  m.table[n] = node;
  if (m.created) PLAT_Trace(m.created, n);
  return 1;
}

// The last linked node in link order that is not `skip`.
BSTAR_Node* LastLinked(BSTAR_Node* node, const BSTAR_Node* skip) {
  // Null when the node has no links or all of them lead to `skip`; with several candidates, only
  // the last one in link order is kept.
  BSTAR_Node* last = nullptr;
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
    BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, node);
    if (other && other != skip) last = other;
  }
  return last;
}

// Depth first from `from` for a node whose name begins with the prefix. The network has
// cycles, so every node is entered once.
bool Reaches(BSTAR_Node* from, std::string_view prefix,
             std::unordered_set<const BSTAR_Node*>& seen) {
  // `seen` is shared across the caller's calls, so nodes already searched from an earlier
  // neighbour, which did not lead to the goal, are not searched again.
  std::vector<BSTAR_Node*> stack{from};
  while (!stack.empty()) {
    BSTAR_Node* node = stack.back();
    stack.pop_back();
    // Insert fails for a node already entered, which is what stops the walk going round cycles.
    if (!seen.insert(node).second) continue;
    if (NameBegins(node, prefix)) return true;
    // Pushed in reverse so that the walk takes the links in their order.
    std::vector<BSTAR_Node*> next;
    for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks))
      if (BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, node)) next.push_back(other);
    for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
  }
  return false;
}

}  // namespace

// Both tables are zeroed first, so numbers that are not found stay null.
void vnBugPath_Collect(VNBUGPATH_SET* set, BSTAR_Network* network) {
  *set = VNBUGPATH_SET{};
  Marks starts{kStartPrefix, "[PATH] Error: Path start node note could not be read\n",
               "[PATH] Error: Path number is greater than array size\n", "[PATH] Path [%i] Created.\n",
               set->apStart};
  Marks ends{kEndPrefix, "[PATH] Error: Path End node note could not be read\n",
             "[PATH] Error: [end] Path number is greater than array size\n", nullptr, set->apEnd};
  // Starts are collected before ends, into separate tables; only the start walk traces each path
  // it records.
  BSTAR_ForEachNodeNamePrefix(network, kStartPrefix, TakeMark, &starts, 3);
  BSTAR_ForEachNodeNamePrefix(network, kEndPrefix, TakeMark, &ends, 3);
}

SGE_RESULT vnBugPath_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  // The tables are filled once, at creation, from the network that is current at that moment.
  if (msg == SGM_TASK_CREATE)
    vnBugPath_Collect(SGE_TaskData<VNBUGPATH_SET>(task), BSTAR_CurrentNetwork);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnBugPath_RegisterClass() {
  // Zeroed data of the set's size gives the create message a clear instance to fill; a non-zero
  // registration result becomes 1.
  return SGE_RegisterTaskType(VNTT_BUGPATH, vnBugPath_Handler, SGE_TTF_ZERO_DATA,
                              sizeof(VNBUGPATH_SET), "BugPath") != 0;
}

BSTAR_Node* const* vnBugPath_GetPaths() {
  SGE_TASK* task = vnUNITMAN_GetBugPath();
  // Only the start table is handed out here; the end table stays inside the task instance.
  return task ? SGE_TaskData<VNBUGPATH_SET>(task)->apStart : nullptr;
}

BSTAR_Node* vnBugPath_GetPath(BSTAR_Node* const* table, int32_t n) {
  if (!table || n < 0 || n >= VNBUGPATH_MAX_PATHS) return nullptr;
  return table[n];
}

BSTAR_Node* vnBugPath_Nearest(BSTAR_Node* const* table, const SPW_VECTOR* point) {
  if (!table || !point) return nullptr;
  BSTAR_Node* best = nullptr;
  // Starting at the range limit means a start node at or beyond a squared distance of 1e8 (a
  // distance of 10000) never wins; the strict < keeps the lower number on ties.
  float bestSq = kNearestRangeSq;
  for (int32_t n = 0; n < VNBUGPATH_MAX_PATHS; ++n) {
    if (!table[n]) continue;
    const float dSq = SPW_VecDistSq(&table[n]->vCentre, point);
    if (dSq < bestSq) {
      bestSq = dSq;
      best = table[n];
    }
  }
  return best;
}

// The answer comes from the node's links alone: a chain node linked to A (previous) and B gives B,
// and an end node linked only to A gives null.
BSTAR_Node* vnBugPath_FindByNode(BSTAR_Node* const*, BSTAR_Node* node, const BSTAR_Node* previous) {
  return node ? LastLinked(node, previous) : nullptr;
}

BSTAR_Node* vnBugPath_FindByNote(BSTAR_Node* const*, BSTAR_Node* node, int32_t direction) {
  if (!node || (direction != VNBUGPATH_TOWARDS_START && direction != VNBUGPATH_TOWARDS_END))
    return nullptr;
  const bool forward = direction == VNBUGPATH_TOWARDS_END;
  const std::string_view own = forward ? kStartPrefix : kEndPrefix;
  const std::string_view goal = forward ? kEndPrefix : kStartPrefix;
  // On its own end node the step is simply that node's last link, with no search.
  if (NameBegins(node, own)) return LastLinked(node, nullptr);
  // Already at the goal end, so there is no step.
  if (NameBegins(node, goal)) return nullptr;
  // The start node is marked seen so that no search walks back through it; neighbours are tried in
  // link order, and the first one that reaches a goal-prefixed node is the step.
  std::unordered_set<const BSTAR_Node*> seen{node};
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
    BSTAR_Node* neighbour = BSTAR_LinkOther(cell->pLink, node);
    if (neighbour && Reaches(neighbour, goal, seen)) return neighbour;
  }
  return nullptr;
}
