/*
 * Keeps the tree of patrol zones and their member lists, and steers the bugs in them only by
 * message. vnPatrolZone_Create places a zone and links it under its parent. vnPatrolZone_BuildTree
 * grows children along linked patrol nodes. A bug enters through vnPatrolZone_Join, which picks a
 * zone by the bug's member kind. Each frame vnPatrolZone_Update walks the tree, parent before
 * children: an unalerted zone hands members down to a child with room or up to its parent, and an
 * alerted one sends its surplus to an alerted child. Every message to a member goes through Tell,
 * which drops members whose unit or controller is gone, so every loop over all members walks a
 * copy of the list.
 */
#include "creatures/patrolzone.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "creatures/bugai.h"
#include "creatures/perception.h"
#include "engine/kernel/frametime.h"
#include "engine/memory/memblock.h"
#include "engine/terrain/terrain.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Seconds of calm after which the alert bits clear.
constexpr float kCalmTime = 40.0f;

// Node kind that GrowBranch takes as a patrol node; links to nodes of any other kind are passed
// by.
constexpr uint32_t kPatrolNodeKind = 14;
// Bit of a patrol node's flags that makes the zone grown from it larval (VNPATROLZONE_F_LARVAL).
constexpr uint32_t kLarvalPatrolNode = 0x4000000;
// Squared distance no leader candidate reaches.
constexpr float kFarSq = 1e17f;
// An alerted zone keeps this many members before it reinforces a child...
constexpr int32_t kKeepWhenReinforcing = 3;
// ...and sends none while it has fewer than 4, or fewer than 6 when the child is empty.
constexpr int32_t kFewestToReinforce = 4;
constexpr int32_t kFewestToReinforceEmpty = 6;

bool Alerted(const VNPATROLZONE* z) { return (z->dwFlags & VNPATROLZONE_F_ALERTED) != 0; }
bool Larval(const VNPATROLZONE* z) { return (z->dwFlags & VNPATROLZONE_F_LARVAL) != 0; }
bool HasChildren(const VNPATROLZONE* z) { return !SGE_ListIsEmpty(&z->children); }

// Removes the entry at index and keeps the rest in order. With 5 members and index 1, entries 2 to
// 4 move down one place and the count becomes 4. The caller keeps index within 0 to nMembers - 1.
void RemoveAt(VNPATROLZONE* zone, int32_t index) {
  std::memmove(&zone->adwMembers[index], &zone->adwMembers[index + 1],
               sizeof zone->adwMembers[0] * (zone->nMembers - index - 1));
  --zone->nMembers;
}

// Sends to the member's controller. A member whose unit is gone is removed on the way and the
// answer is false; `answer` takes the bug's answer.
bool Tell(VNPATROLZONE* zone, uint32_t id, int32_t msg, SGE_PARAM p1, SGE_RESULT* answer = nullptr) {
  VNUNIT* unit = vnUNITMAN_GetUnit(id);
  // Removal goes by id, so the entry is taken out wherever it now stands in the list.
  if (!unit || !unit->pController) {
    vnPatrolZone_RemoveMember(zone, id);
    return false;
  }
  const SGE_RESULT r = SGE_Send(unit->pController, msg, p1, 0);
  if (answer) *answer = r;
  return true;
}

// Sends the member at `index` a message; one that is gone is dropped and the next one, now at
// the same index, is tried. False when no member was left to tell.
bool TellFrom(VNPATROLZONE* zone, int32_t index, int32_t msg, SGE_PARAM p1) {
  // index is not advanced after a failed Tell, because the dropped member's successor has moved
  // into its place. At most one member is told.
  while (index < zone->nMembers)
    if (Tell(zone, zone->adwMembers[index], msg, p1)) return true;
  return false;
}

// Tells the member at the back of the list, the one Distribute moves. False on an empty zone, or
// when that member was gone and has now been removed.
bool TellLast(VNPATROLZONE* zone, int32_t msg, SGE_PARAM p1) {
  return zone->nMembers > 0 && Tell(zone, zone->adwMembers[zone->nMembers - 1], msg, p1);
}

// Leader messages carry the zone itself as p1. A leader whose unit or controller is gone is passed
// by without touching the zone.
void TellLeader(VNPATROLZONE* zone, uint32_t leader, int32_t msg) {
  VNUNIT* unit = vnUNITMAN_GetUnit(leader);
  if (unit && unit->pController) SGE_Send(unit->pController, msg, SGE_PtrParam(zone), 0);
}

// Only a change of leader sends messages: the old leader is told to unlead before the new one is
// told to lead. A zone with no Cortex of its player gets leader 0.
void FindLeaderOf(VNPATROLZONE* zone) {
  const uint32_t best = vnBug_NearestCortex(zone->dwPlayer, &zone->vCentre, kFarSq);
  if (best == zone->dwLeaderId) return;
  if (zone->dwLeaderId) TellLeader(zone, zone->dwLeaderId, SGM_BUG_UNLEAD_ZONE);
  zone->dwLeaderId = best;
  if (best) TellLeader(zone, best, SGM_BUG_LEAD_ZONE);
}

// Descends while the zone is unalerted and has children, each step into the non-larval child with
// the most free places. A full child, or one at or over capacity (vacancy 0 or less), is never
// chosen, and ties keep the first child. Children with capacities 5 and 4 holding 3 and 1 members
// have vacancies 2 and 3, so the second is taken. The bug is added where no child qualifies, which
// gives null when that zone is full.
VNPATROLZONE* JoinByVacancy(VNPATROLZONE* zone, uint32_t id) {
  while (!Alerted(zone) && HasChildren(zone)) {
    VNPATROLZONE* best = nullptr;
    int32_t bestVacancy = 0;
    for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) {
      if (child->nMembers >= VNPATROLZONE_MAX_MEMBERS || Larval(child)) continue;
      const int32_t vacancy = child->nCapacity - child->nMembers;
      if (vacancy > bestVacancy) {
        bestVacancy = vacancy;
        best = child;
      }
    }
    if (!best) break;
    zone = best;
  }
  return vnPatrolZone_AddMember(zone, id);
}

// Looks one level down only: among the larval children with room, the one with the fewest members
// wins. An alerted or larval zone, or one with no such child, takes the bug itself.
VNPATROLZONE* JoinLarval(VNPATROLZONE* zone, uint32_t id) {
  VNPATROLZONE* best = nullptr;
  if (!Alerted(zone) && !Larval(zone))
    for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children))
      if (Larval(child) && child->nMembers < VNPATROLZONE_MAX_MEMBERS &&
          (!best || child->nMembers < best->nMembers))
        best = child;
  return vnPatrolZone_AddMember(best ? best : zone, id);
}

// Hands members down to the children with room, or the last one up when over full.
void Distribute(VNPATROLZONE* zone) {
  // At most two members move per call: one larval member to the first larval child, and the last
  // member either to a child with room or, failing that, to the parent.
  VNPATROLZONE* larval = nullptr;
  VNPATROLZONE* best = nullptr;
  int32_t bestVacancy = 0;
  for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) {
    // A child in a fight keeps the tree as it is this frame.
    if (Alerted(child)) return;
    if (Larval(child)) {
      if (!larval) larval = child;
      continue;
    }
    const int32_t vacancy = child->nCapacity - child->nMembers;
    if (vacancy > bestVacancy) {
      bestVacancy = vacancy;
      best = child;
    }
  }
  // Members whose unit or controller is gone are removed during the search, so i stays put after a
  // removal. The first larval member found is sent and the search ends.
  if (larval && !Larval(zone)) {
    for (int32_t i = 0; i < zone->nMembers;) {
      const uint32_t id = zone->adwMembers[i];
      VNUNIT* unit = vnUNITMAN_GetUnit(id);
      if (!unit || !unit->pController) {
        RemoveAt(zone, i);
        continue;
      }
      if (vnPatrolZone_MemberKind(unit) == VNPATROLZONE_KIND_LARVAL) {
        SGE_Send(unit->pController, SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(larval), 0);
        break;
      }
      ++i;
    }
  }
  // best exists only when some non-larval child has a positive vacancy.
  if (best) {
    TellLast(zone, SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(best));
    return;
  }
  // Only a zone over capacity that has a parent sends a member up; a root keeps its surplus.
  if (zone->pParent && zone->nMembers > zone->nCapacity)
    TellLast(zone, SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(zone->pParent));
}

// An alerted zone over its capacity sends members beyond its first three to the alerted child
// with the most room.
void Reinforce(VNPATROLZONE* zone) {
  // At or under capacity nothing moves.
  if (zone->nMembers <= zone->nCapacity) return;
  VNPATROLZONE* best = nullptr;
  int32_t bestVacancy = 0;
  for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) {
    if (!Alerted(child)) continue;
    const int32_t vacancy = child->nCapacity - child->nMembers;
    // The first alerted child is taken even when it is over full; a later one replaces it only
    // with strictly more room.
    if (!best || vacancy > bestVacancy) {
      bestVacancy = vacancy;
      best = child;
    }
  }
  if (!best) return;
  // With capacity 2 and 5 members: an empty child gets nothing (5 < 6), while a child with one
  // member gets the members at positions 3 and 4.
  if (best->nMembers == 0 && zone->nMembers < kFewestToReinforceEmpty) return;
  if (zone->nMembers < kFewestToReinforce) return;
  // The bugs leave this zone as they join the child: tell a copy of the list.
  const std::vector<uint32_t> sent(zone->adwMembers + kKeepWhenReinforcing,
                                   zone->adwMembers + zone->nMembers);
  for (uint32_t id : sent) Tell(zone, id, SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(best));
}

// An empty zone never counts as calm, so its alert bits stay set while it has no members.
bool Calm(const VNPATROLZONE* zone) {
  return zone->fAlertTimer > kCalmTime && zone->nMembers > 0;
}

// The zone that a walk step hangs new children under, with the capacity for nodes whose name gives
// none.
struct TreeWalk {
  VNPATROLZONE* zone;
  int32_t defaultCapacity;
};

// A patrol node's name is its zone's capacity; an unnamed node, or one whose name is no
// capacity, takes the default.
int32_t NodeCapacity(const BSTAR_Node* node, int32_t fallback) {
  // A name that yields 6 gives 6. An unnamed node gives fallback, and so does a name yielding -2,
  // after a trace.
  int32_t capacity = 0;
  if (BSTAR_NodeName(node).empty() || !BSTAR_NodeNameNumber(node, "patrol capacity", &capacity))
    return fallback;
  if (capacity < 0) {
    PLAT_Trace("[PATROLZONES] Patrol node %u's capacity %d is negative\n", node->dwId, capacity);
    return fallback;
  }
  return capacity;
}

// Callback for each link of a node. A linked patrol node that is not on the current chain becomes
// a child of walk.zone, and its own links are followed with that child as the new parent, so a
// chain of nodes becomes a chain of nested zones. Returns 1 for every link.
int32_t GrowBranch(BSTAR_Network* network, BSTAR_Node* node, BSTAR_Link*, void* user) {
  const TreeWalk& walk = *static_cast<const TreeWalk*>(user);
  if (BSTAR_NodeKind(node) != kPatrolNodeKind || (node->dwFlags & BSTAR_NODE_SEARCHMARK)) return 1;
  const int32_t capacity = NodeCapacity(node, walk.defaultCapacity);
  const uint32_t flags = (node->dwFlags & kLarvalPatrolNode) ? VNPATROLZONE_F_LARVAL : 0;
  // Children are made on the terrain exactly when the parent has no path-network region. When
  // creation fails, the branch below the node is not grown.
  VNPATROLZONE* child =
      vnPatrolZone_Create(walk.zone, 0, &node->vCentre, VNPATROLZONE_CHILD_RADIUS, walk.zone->dwPlayer,
                          flags, capacity, 0, nullptr, walk.zone->pRegion == nullptr);
  if (!child) return 1;
  // Marked while its own links are followed, so that chains of patrol nodes end.
  node->dwFlags |= BSTAR_NODE_SEARCHMARK;
  TreeWalk next{child, walk.defaultCapacity};
  BSTAR_ForEachNodeLink(network, node, GrowBranch, &next);
  // The mark is removed after the branch, so a node reached again through a different branch gets
  // a zone there as well.
  node->dwFlags &= ~BSTAR_NODE_SEARCHMARK;
  return 1;
}

}  // namespace

// The memory comes zeroed, so members, leader, alert timer and the rest start at zero; only the
// fields below are set.
VNPATROLZONE* vnPatrolZone_Create(VNPATROLZONE* parent, uint32_t owner, const SPW_VECTOR* centre,
                                  float radius, uint32_t player, uint32_t flags, int32_t capacity,
                                  int32_t quiet, const SPW_VECTOR* heading, int32_t onTerrain) {
  SPW_VECTOR at = *centre;
  BSTAR_Node* region = nullptr;
  // On the terrain, the centre goes through the terrain height query of the mission's scene and no
  // region is kept. Otherwise a path-network node must lie at the centre.
  if (onTerrain) {
    SPW_GetTerrainHeight(vnMISSION_Context().pScene, &at);
  } else {
    region = BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &at);
    if (!region) {
      PLAT_Trace("[PATROLZONES] Error: Attempted to create patrol zone outside bstar net, zone not "
                 "created. Pos[%f,%f,%f]\n", at.x, at.y, at.z);
      return nullptr;
    }
  }
  VNUNITMAN* manager = vnUNITMAN_Get();
  auto* zone = manager ? static_cast<VNPATROLZONE*>(SGE_MemCalloc(manager->pBlock, sizeof(VNPATROLZONE)))
                       : nullptr;
  if (!zone) {
    PLAT_Trace("[PATROLZONES] Error: Unable to allocate memory for new Patrol Zone.\n");
    return nullptr;
  }
  SGE_ListInit(&zone->children);
  zone->pParent = parent;
  zone->dwOwnerId = owner;
  zone->dwPlayer = player;
  zone->dwFlags = flags;
  zone->pRegion = region;
  zone->vCentre = at;
  zone->fRadius = radius;
  zone->vHeading = heading ? *heading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
  zone->nCapacity = capacity;
  zone->nQuiet = quiet;
  // A failed add into the parent's list is only traced: the zone is still returned, with pParent
  // set.
  if (parent && !SGE_ListAddTail(&parent->children, &zone->link))
    PLAT_Trace("[PATROLZONES] Error adding patrol zone into parent zone's list\n");
  // The leader search covers the new zone and its subtree, which is still empty here.
  if (!(flags & VNPATROLZONE_F_NO_LEADER_SEARCH)) vnPatrolZone_FindLeader(zone);
  return zone;
}

// Children are destroyed first, depth first. Then the leader is released and every member is told
// to leave, before the zone is unlinked from its parent's list and freed.
void vnPatrolZone_Destroy(VNPATROLZONE* zone) {
  if (!zone) return;
  for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) vnPatrolZone_Destroy(child);
  if (zone->dwLeaderId) TellLeader(zone, zone->dwLeaderId, SGM_BUG_UNLEAD_ZONE);
  zone->dwLeaderId = 0;
  // The bugs leave the zone as they are told: tell a copy of the list.
  const std::vector<uint32_t> members(zone->adwMembers, zone->adwMembers + zone->nMembers);
  for (uint32_t id : members) Tell(zone, id, SGM_BUG_LEAVE_PATROL_ZONE, 0);
  if (zone->pParent) SGE_ListUnlink(&zone->link);
  SGE_MemFree(zone);
}

void vnPatrolZone_BuildTree(VNPATROLZONE* zone, BSTAR_Node* node, int32_t defaultCapacity) {
  if (!zone || !node) return;
  TreeWalk walk{zone, defaultCapacity};
  BSTAR_ForEachNodeLink(BSTAR_CurrentNetwork, node, GrowBranch, &walk);
}

VNPATROLZONE* vnPatrolZone_AddMember(VNPATROLZONE* zone, uint32_t unitId) {
  if (!zone) return nullptr;
  // A unit already listed returns the zone without a second entry, even when the zone is full. Id
  // 0 and a full list give null.
  if (vnPatrolZone_MemberIndex(zone, unitId) >= 0) return zone;
  if (unitId == 0 || zone->nMembers >= VNPATROLZONE_MAX_MEMBERS) return nullptr;
  zone->adwMembers[zone->nMembers++] = unitId;
  return zone;
}

int32_t vnPatrolZone_RemoveMember(VNPATROLZONE* zone, uint32_t unitId) {
  const int32_t index = vnPatrolZone_MemberIndex(zone, unitId);
  if (index < 0) return 0;
  RemoveAt(zone, index);
  return 1;
}

int32_t vnPatrolZone_MemberIndex(const VNPATROLZONE* zone, uint32_t unitId) {
  if (!zone) return -1;
  for (int32_t i = 0; i < zone->nMembers; ++i)
    if (zone->adwMembers[i] == unitId) return i;
  return -1;
}

// A unit with no member kind, including one that is not found, joins nowhere and gives null.
VNPATROLZONE* vnPatrolZone_Join(VNPATROLZONE* zone, uint32_t unitId) {
  if (!zone) return nullptr;
  switch (vnPatrolZone_MemberKind(vnUNITMAN_GetUnit(unitId))) {
    case VNPATROLZONE_KIND_VACANCY: return JoinByVacancy(zone, unitId);
    case VNPATROLZONE_KIND_LARVAL: return JoinLarval(zone, unitId);
    default: return nullptr;
  }
}

int32_t vnPatrolZone_MemberKind(const VNUNIT* unit) {
  // Only units carrying VNUNIT_F_IMMUNE2 can be members; the type then picks the joining rule.
  if (!unit || !(unit->dwFlags & VNUNIT_F_IMMUNE2)) return VNPATROLZONE_KIND_NONE;
  switch (unit->nType) {
    case VN_UNIT_TYPE_BUG_CHARIOT:
    case VN_UNIT_TYPE_BUG_BLISTERBOMBER:
    case VN_UNIT_TYPE_BUG_HOPPER:
    case VN_UNIT_TYPE_BUG_ROYALWARRIOR:
    case VN_UNIT_TYPE_BUG_SPITBUG:
    case VN_UNIT_TYPE_BUG_WARRIOR: return VNPATROLZONE_KIND_VACANCY;
    case VN_UNIT_TYPE_BUG_LARVAL: return VNPATROLZONE_KIND_LARVAL;
    default: return VNPATROLZONE_KIND_NONE;
  }
}

void vnPatrolZone_Alert(VNPATROLZONE* zone, int32_t lately) {
  if (!zone) return;
  // Every alert restarts the calm timer, whatever else happens.
  zone->fAlertTimer = 0.0f;
  const bool wasAlerted = Alerted(zone);
  // An alert the tree above already knows, or a quiet zone, only sets the bits.
  const bool knownAbove = wasAlerted && (!zone->pParent || Alerted(zone->pParent));
  // A zone alerted again that has no parent, or whose parent is alerted too, passes nothing on;
  // neither does any zone with nQuiet non-zero. Otherwise the first live member hears the alert.
  // On a first alert, the members from position 1 on are also sent one per unalerted non-empty
  // child, in list order, until members run out.
  if (!knownAbove && !zone->nQuiet) {
    TellFrom(zone, 0, SGM_BUG_ZONE_ALERTED, 0);
    if (!wasAlerted) {
      int32_t next = 1;
      for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) {
        if (Alerted(child) || child->nMembers == 0) continue;
        if (!TellFrom(zone, next, SGM_BUG_GO_TO_CHILD_ZONE, SGE_PtrParam(child))) break;
        ++next;
      }
    }
  }
  zone->dwFlags |= VNPATROLZONE_F_ALERTED;
  if (lately) zone->dwFlags |= VNPATROLZONE_F_ALERTED_LATELY;
}

// Sends one member per unalerted non-empty child, from position 0 on, as vnPatrolZone_Alert does.
// Then it tells every member still listed to join target.
void vnPatrolZone_Disband(VNPATROLZONE* zone, VNPATROLZONE* target) {
  if (!zone) return;
  int32_t next = 0;
  for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) {
    if (Alerted(child) || child->nMembers == 0) continue;
    if (!TellFrom(zone, next, SGM_BUG_GO_TO_CHILD_ZONE, SGE_PtrParam(child))) break;
    ++next;
  }
  // Each member is told once: one the target refuses (a full zone) is dropped, not told again.
  const std::vector<uint32_t> members(zone->adwMembers, zone->adwMembers + zone->nMembers);
  for (uint32_t id : members) {
    SGE_RESULT joined = 0;
    if (Tell(zone, id, SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(target), &joined) && !joined)
      vnPatrolZone_RemoveMember(zone, id);
  }
}

void vnPatrolZone_Update(VNPATROLZONE* zone) {
  if (!zone) return;
  // fAlertTimer counts frame time upward without bound; only an alert resets it.
  zone->fAlertTimer += SGE_GetFrameTime();
  if ((zone->dwFlags & VNPATROLZONE_F_ALERTED_LATELY) && Calm(zone))
    zone->dwFlags &= ~VNPATROLZONE_F_ALERTED_LATELY;
  // The alert ends only when no child is alerted. Children are checked before they are updated
  // below, so their flags are from the previous frame.
  if (Alerted(zone) && Calm(zone)) {
    bool childAlerted = false;
    for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children))
      childAlerted = childAlerted || Alerted(child);
    if (!childAlerted) zone->dwFlags &= ~(VNPATROLZONE_F_ALERTED | VNPATROLZONE_F_ALERTED_LATELY);
  }
  // An unalerted zone distributes; an alerted one reinforces unless the lately bit is still set.
  if (!Alerted(zone))
    Distribute(zone);
  else if (!(zone->dwFlags & VNPATROLZONE_F_ALERTED_LATELY))
    Reinforce(zone);
  // Children update after their parent, each with its whole subtree before the next child.
  for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) vnPatrolZone_Update(child);
}

// Reruns the leader choice for the zone and then for each zone in its subtree.
void vnPatrolZone_FindLeader(VNPATROLZONE* zone) {
  if (!zone) return;
  FindLeaderOf(zone);
  for (VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) vnPatrolZone_FindLeader(child);
}

void vnPatrolZone_Move(VNPATROLZONE* zone, const SPW_VECTOR* point) {
  if (!zone || !point) return;
  // The test is exact coordinate equality, so any change at all moves the zone and tells every
  // member.
  if (point->x == zone->vCentre.x && point->y == zone->vCentre.y && point->z == zone->vCentre.z)
    return;
  zone->vCentre = *point;
  const std::vector<uint32_t> members(zone->adwMembers, zone->adwMembers + zone->nMembers);
  for (uint32_t id : members) Tell(zone, id, SGM_BUG_ZONE_MOVED, 0);
}

// Walks up from other until it meets a zone whose parent is zone. With zone R, child A and
// grandchild B, other B gives A; other R, or a zone outside R's subtree, gives null.
VNPATROLZONE* vnPatrolZone_SubtreeChild(VNPATROLZONE* zone, const VNPATROLZONE* other) {
  if (!zone || !other) return nullptr;
  for (const VNPATROLZONE* z = other; z; z = z->pParent)
    if (z->pParent == zone) return const_cast<VNPATROLZONE*>(z);
  return nullptr;
}

VNPATROLZONE* vnPatrolZone_ParentOrSubtree(VNPATROLZONE* zone, const VNPATROLZONE* other) {
  if (!zone) return nullptr;
  VNPATROLZONE* child = vnPatrolZone_SubtreeChild(zone, other);
  return child ? child : zone->pParent;
}

// Sum of the capacities of the zone and every zone below it.
int32_t vnPatrolZone_TotalCapacity(const VNPATROLZONE* zone) {
  if (!zone) return 0;
  // Capacities come from files and node names unbounded: the sum stays within an int.
  int64_t total = zone->nCapacity;
  for (const VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children))
    total = std::clamp<int64_t>(total + vnPatrolZone_TotalCapacity(child), INT32_MIN, INT32_MAX);
  return static_cast<int32_t>(total);
}

// A circle around the zone and its direct children; zone must not be null. The centre is the mean
// of their centres. The radius is the farthest reach of any of their circles from that centre,
// where the zone's own circle uses radius in VNPATROLZONE_BOUNDS_GIVEN_RADIUS mode and fRadius
// otherwise. A zone at (0,0,0) with radius 10 and one child at (20,0,0) with radius 15 give centre
// (10,0,0) and radius max(10+10, 10+15) = 25.
void vnPatrolZone_Bounds(const VNPATROLZONE* zone, float radius, int32_t mode,
                         SPW_VECTOR* outCentre, float* outRadius) {
  SPW_VECTOR sum = zone->vCentre;
  int32_t count = 1;
  for (const VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children)) {
    sum.x += child->vCentre.x;
    sum.y += child->vCentre.y;
    sum.z += child->vCentre.z;
    ++count;
  }
  const SPW_VECTOR centre{sum.x / count, sum.y / count, sum.z / count};
  const float around = mode == VNPATROLZONE_BOUNDS_GIVEN_RADIUS ? radius : zone->fRadius;
  float r = SPW_VecDist(&centre, &zone->vCentre) + around;
  for (const VNPATROLZONE* child : VNPATROLZONE_CHILDREN(&zone->children))
    r = std::fmax(r, SPW_VecDist(&centre, &child->vCentre) + child->fRadius);
  *outCentre = centre;
  *outRadius = std::fmax(r, 0.0f);
}
