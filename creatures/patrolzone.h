#pragma once
// Patrol zones: circles on the path network in which groups of bugs patrol. Zones form a tree
// under each bug hole's root zone; once per frame a zone hands members down to children with
// room, pulls them back up when it is over full and passes alerts on. Bugs join and leave by the
// bug protocol; the zones talk to them by message only.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"

struct BSTAR_Node;
struct VNUNIT;

constexpr int32_t VNPATROLZONE_MAX_MEMBERS = 20;
constexpr float VNPATROLZONE_ROOT_RADIUS = 25.0f;
constexpr float VNPATROLZONE_CHILD_RADIUS = 15.0f;

// Zone flags.
constexpr uint32_t VNPATROLZONE_F_ALERTED = 0x1;
constexpr uint32_t VNPATROLZONE_F_ALERTED_LATELY = 0x2;
constexpr uint32_t VNPATROLZONE_F_LARVAL = 0x4;
constexpr uint32_t VNPATROLZONE_F_NO_LEADER_SEARCH = 0x8;

// Member kinds of vnPatrolZone_MemberKind.
enum VNPATROLZONE_KIND : int32_t { VNPATROLZONE_KIND_NONE, VNPATROLZONE_KIND_VACANCY, VNPATROLZONE_KIND_LARVAL };

// Modes of vnPatrolZone_Bounds: the given radius or the zone's own around its centre.
enum VNPATROLZONE_BOUNDS : int32_t {
  VNPATROLZONE_BOUNDS_OWN_RADIUS,
  VNPATROLZONE_BOUNDS_GIVEN_RADIUS,
};

struct VNPATROLZONE {
  SGE_DLLNODE link;      // in the parent's child list
  SGE_DLLNODE children;  // VNPATROLZONE
  VNPATROLZONE* pParent;
  uint32_t dwOwnerId;   // the hole's unit for a root, 0 for a child
  uint32_t dwLeaderId;  // the nearest Cortex unit of the zone's player, 0 none
  uint32_t dwPlayer;
  uint32_t dwFlags;
  BSTAR_Node* pRegion;  // none when made on the terrain alone
  SPW_VECTOR vCentre;
  float fRadius;
  float fAlertTimer;  // seconds since the last alert
  SPW_VECTOR vHeading;
  uint32_t adwMembers[VNPATROLZONE_MAX_MEMBERS];
  int32_t nMembers;
  int32_t nCapacity;  // the members the zone wants
  int32_t nQuiet;     // non-zero: alerts are not passed on to the members
};
using VNPATROLZONE_CHILDREN = SGE_ListRecords<VNPATROLZONE>;

// A zone under the parent (none: a root), null after a trace when the centre lies outside the
// path network (unless on the terrain) or memory runs out.
VNPATROLZONE* vnPatrolZone_Create(VNPATROLZONE* parent, uint32_t owner, const SPW_VECTOR* centre,
                                  float radius, uint32_t player, uint32_t flags, int32_t capacity,
                                  int32_t quiet, const SPW_VECTOR* heading, int32_t onTerrain);
// The zone and its subtree; members are told to leave, the leader that it leads no more.
void vnPatrolZone_Destroy(VNPATROLZONE* zone);
// Child zones along the chains of patrol nodes linked to the node, under `zone`. Capacities
// come from the node names, `defaultCapacity` when a name holds no number.
void vnPatrolZone_BuildTree(VNPATROLZONE* zone, BSTAR_Node* node, int32_t defaultCapacity);

VNPATROLZONE* vnPatrolZone_AddMember(VNPATROLZONE* zone, uint32_t unitId);
int32_t vnPatrolZone_RemoveMember(VNPATROLZONE* zone, uint32_t unitId);
int32_t vnPatrolZone_MemberIndex(const VNPATROLZONE* zone, uint32_t unitId);
// Joins by the bug's member kind; the zone joined, null when none.
VNPATROLZONE* vnPatrolZone_Join(VNPATROLZONE* zone, uint32_t unitId);
int32_t vnPatrolZone_MemberKind(const VNUNIT* unit);

void vnPatrolZone_Alert(VNPATROLZONE* zone, int32_t lately);
void vnPatrolZone_Disband(VNPATROLZONE* zone, VNPATROLZONE* target);
// The per-frame step over the zone and its subtree.
void vnPatrolZone_Update(VNPATROLZONE* zone);
void vnPatrolZone_FindLeader(VNPATROLZONE* zone);
void vnPatrolZone_Move(VNPATROLZONE* zone, const SPW_VECTOR* point);

// The child of `zone` whose subtree holds `other`, null when none does.
VNPATROLZONE* vnPatrolZone_SubtreeChild(VNPATROLZONE* zone, const VNPATROLZONE* other);
// That child, else the zone's parent.
VNPATROLZONE* vnPatrolZone_ParentOrSubtree(VNPATROLZONE* zone, const VNPATROLZONE* other);
int32_t vnPatrolZone_TotalCapacity(const VNPATROLZONE* zone);
void vnPatrolZone_Bounds(const VNPATROLZONE* zone, float radius, int32_t mode,
                         SPW_VECTOR* outCentre, float* outRadius);
