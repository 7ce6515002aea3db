// Rank programs: building a rank from units, placing it, and switching its shape.
#include "world/formation/rank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "effects/services/smoketrail.h"
#include "engine/dobject/dobject.h"
#include "engine/memory/memblock.h"
#include "engine/terrain/terrain.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/formation/formnode.h"
#include "world/mission/context.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"

namespace {

// Axis for the ground tilt: SweepSlot turns this onto the ground normal at a destination.
constexpr SPW_VECTOR kUp = {0.0f, 0.0f, 1.0f};
constexpr SPW_VECTOR kFront = {0.0f, 1.0f, 0.0f};        // the leader's facing in the frame
// vnRANK_Move turns this onto the stored direction, which vnRANK_Build saves as the negated leader
// heading. That turn undoes Build's turn of the heading onto kFront. Example: heading (1,0,0) is
// turned a quarter turn onto (0,1,0) and (-1,0,0) is stored; Move then turns (0,-1,0) onto
// (-1,0,0), the opposite quarter turn, so the offsets return to world axes.
constexpr SPW_VECTOR kDefaultDir = {0.0f, -1.0f, 0.0f};  // the stored form of kFront
// Height added to a destination's z when its marker is placed, in vnRANK_Move.
constexpr float kMarkerLift = 0.3f;
constexpr float kMinTiltNormalZ = 0.3f;  // steeper ground leaves the marker upright
// A squared distance, so a smoke trail starts only when the leader is more than 25 from the marked
// point.
constexpr float kTrailMinDistSq = 625.0f;
// Range given to units with no weapon, so FollowsBefore sorts them after any armed unit whose
// range is shorter.
constexpr float kNoWeaponRange = 10000.0f;
// Answers to SGM_UNIT_BOUNCE_CHECK as vnRANK_Move reads them: launch this unit, refuse the whole
// order, or launch this unit and skip the remaining slots.
constexpr int32_t kBounceGo = 0;
constexpr int32_t kBounceRefuse = 1;
constexpr int32_t kBounceGoAndEnd = 2;

VNUNITMAN* Manager(SGE_TASK* ctx) { return SGE_TaskData<VNUNITMAN>(ctx); }

VNUNIT* FindUnit(SGE_TASK* ctx, int32_t id) {
  return SGE_Ask<VNUNIT>(ctx, SGM_UNITMAN_FIND_UNIT, id, 0);
}

// A unit without a controller counts as alive.
bool IsDead(const VNUNIT* unit) {
  return unit->pController && SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0) != 0;
}

// Null when the id finds no unit or the unit is dead; used to rebind slots by their stored ids.
VNUNIT* LiveUnit(SGE_TASK* ctx, int32_t id) {
  VNUNIT* unit = FindUnit(ctx, id);
  return unit && !IsDead(unit) ? unit : nullptr;
}

// Rebinds every slot to its live unit, then drops the slots that have none. Slots below nCount
// then all hold a unit, in their previous order.
VNRANK_PROGRAM* FreshPlayerRank(SGE_TASK* ctx) {
  VNRANK_PROGRAM* rank = vnRANK_Find(ctx, VNRANK_PLAYER_RANK);
  if (!rank) return nullptr;
  vnRANK_Refresh(ctx, rank, 0);
  vnRANK_Compact(rank);
  return rank;
}

// Leader order: the HUD's selected unit, then the lower rank value.
bool LeadsBefore(const VNUNIT* a, const VNUNIT* b, uint32_t hudId) {
  // A hudId of 0 turns the HUD preference off, so a unit whose id is 0 is not favoured.
  const bool aHud = hudId != 0 && a->dwId == hudId;
  const bool bHud = hudId != 0 && b->dwId == hudId;
  if (aHud != bHud) return aHud;
  return vnUNIT_AttrInt(a, VN_ATTR_RANK) < vnUNIT_AttrInt(b, VN_ATTR_RANK);
}

// Zero without a movement block, which makes vnRANK_Build refuse to build from this leader.
SPW_VECTOR MoverDir(const VNUNIT* unit) {
  return unit->pMove ? unit->pMove->vHeading : SPW_VECTOR{0.0f, 0.0f, 0.0f};
}

// Falls back to the unit's own position when there is no movement block.
SPW_VECTOR MoverPos(const VNUNIT* unit) { return unit->pMove ? unit->pMove->vPos : unit->vPos; }

// The heading in the ground plane, unit length; zero when there is none.
SPW_VECTOR FlatHeading(const VNUNIT* unit) {
  SPW_VECTOR h = MoverDir(unit);
  h.z = 0.0f;
  SPW_VecNormalise(&h);
  return h;
}

// Exact comparison; only a vector that is wholly zero counts.
bool IsZero(const SPW_VECTOR& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

SPW_VECTOR Rotate(const SPW_QUAT& q, const SPW_VECTOR& v) {
  SPW_VECTOR out;
  SPW_QuatRotateVector(&q, &v, &out);
  return out;
}

// Setting bDirSet makes vnRANK_MoveTo and vnRANK_Align use this direction and scale instead of
// deriving them from the leader's heading.
void StoreDirection(VNRANK_PROGRAM* program, const SPW_VECTOR& dir, float scale) {
  program->vDir = dir;
  program->fScale = scale;
  program->bDirSet = 1;
}

// ---- Placement ----

// The manager's nodes sorted for reuse: markers of the first pair's reached and stopped types,
// and the rest, whose markers go.
struct NodePools {
  SGE_DLLNODE reached;
  SGE_DLLNODE stopped;
  SGE_DLLNODE rest;
};

// Empties the manager's node list into the three pools. Nodes of another type, or with no marker,
// lose their marker but keep their memory for reuse. vnRANK_Move frees whatever is left in the
// pools once it has placed its markers.
void TakeNodes(VNUNITMAN* m, NodePools* pools) {
  SGE_ListInit(&pools->reached);
  SGE_ListInit(&pools->stopped);
  SGE_ListInit(&pools->rest);
  const int32_t reachedType = vnFORMNODE_MarkerSlot(m, VNFORMNODE_FIRST_PAIR + VNFORMNODE_REACHED);
  const int32_t stoppedType = vnFORMNODE_MarkerSlot(m, VNFORMNODE_FIRST_PAIR + VNFORMNODE_STOPPED);
  while (SGE_DLLNODE* n = SGE_ListPopHead(&m->formNodes)) {
    auto* node = SGE_ListRecord<VNFORMNODE>(n);
    const int32_t type = node->pObject ? node->pObject->nType : -1;
    // The >= 0 checks keep the -1 of an unloaded marker type from matching a node.
    if (node->pObject && type == reachedType && reachedType >= 0) {
      SGE_ListAddTail(&pools->reached, n);
    } else if (node->pObject && type == stoppedType && stoppedType >= 0) {
      SGE_ListAddTail(&pools->stopped, n);
    } else {
      if (node->pObject) SPW_DestroyDynamicObject(node->pObject);
      node->pObject = nullptr;
      SGE_ListAddTail(&pools->rest, n);
    }
  }
}

// Each node's link is reset before vnFORMNODE_Free, because Free unlinks a node whose link is set
// and these nodes were already popped.
void FreePool(SGE_DLLNODE* pool) {
  while (SGE_DLLNODE* n = SGE_ListPopHead(pool)) {
    auto* node = reinterpret_cast<VNFORMNODE*>(n);
    node->link = {};
    vnFORMNODE_Free(node);
  }
}

// Shows a marker at the destination: a node from the matching pool, else the rest, else new.
void PlaceNode(VNUNITMAN* m, NodePools* pools, bool reached, const SPW_VECTOR& at,
               const SPW_QUAT& rot) {
  SGE_DLLNODE* n = SGE_ListPopHead(reached ? &pools->reached : &pools->stopped);
  if (!n) n = SGE_ListPopHead(&pools->rest);
  const SPW_TRANSFORM t = {at, rot, 1.0f};
  // vnFORMNODE_Create links the new node into formNodes itself. A null result, from an unloaded
  // type or a failed allocation, shows no marker.
  if (!n) {
    const int32_t which =
        VNFORMNODE_SECOND_PAIR + (reached ? VNFORMNODE_REACHED : VNFORMNODE_STOPPED);
    vnFORMNODE_Create(m, vnFORMNODE_MarkerSlot(m, which), &t);
    return;
  }
  auto* node = SGE_ListRecord<VNFORMNODE>(n);
  // A reused marker is only moved; it goes back on the manager's list so the node timer or the
  // next TakeNodes finds it.
  if (node->pObject) {
    node->pObject->t.vPos = at;
    node->pObject->t.qRot = rot;
    SGE_ListAddTail(&m->formNodes, n);
    return;
  }
  // A rest node has no marker. It is freed as FreePool frees its nodes, and a fresh node takes its
  // place.
  node->link = {};
  vnFORMNODE_Free(node);
  const int32_t which =
      VNFORMNODE_SECOND_PAIR + (reached ? VNFORMNODE_REACHED : VNFORMNODE_STOPPED);
  vnFORMNODE_Create(m, vnFORMNODE_MarkerSlot(m, which), &t);
}

// Where a slot's unit can get: the disc swept from the point to its target. reached is 0 when
// the sweep was stopped or found no region.
struct SlotDest {
  SPW_VECTOR vDest;
  SPW_QUAT qTilt;
  bool bReached;
};

// Starts from the target itself: not reached and upright. That is the result whenever there is no
// network, no region at the point, or the sweep fails.
SlotDest SweepSlot(const VNUNIT* unit, const SPW_VECTOR& from, const SPW_VECTOR& target) {
  SlotDest d = {target, {0.0f, 0.0f, 0.0f, 1.0f}, false};
  BSTAR_Network* net = BSTAR_CurrentNetwork;
  BSTAR_Node* start = net ? BSTAR_FindNodeAtPoint(net, &from) : nullptr;
  if (!start) return d;
  // The sweep runs only in the ground plane; the destination keeps the target's z.
  const SPW_VECTOR vel = {target.x - from.x, target.y - from.y, 0.0f};
  SPW_VECTOR out = target;
  SPW_VECTOR outVel;
  int32_t blocked = 0;
  if (!vnMOVER_SweepDisc(net, start, unit->fRadius, vnFORMNODE_UnitLinkType(unit), &from, &target,
                         &vel, &out, &outVel, &blocked, VNMOVER_SWEEP_WALLS_AND_GATES))
    return d;
  d.vDest = {out.x, out.y, target.z};
  // Counts as reached only when the sweep was not blocked.
  d.bReached = blocked == 0;
  SPW_VECTOR ground = d.vDest;
  SPW_VECTOR normal;
  // Fills ground with the terrain height and normal at the destination; on failure there is no
  // tilt and no height adjustment.
  if (!SPW_GetTerrainHeightNormal(net->pScene, &ground, &normal)) return d;
  if (normal.z >= kMinTiltNormalZ) vnFORMNODE_TurnBetween(&kUp, &normal, &d.qTilt);
  // A place slid back along an edge stands as high above its own ground as the point above the
  // point's: a soldier counts as there only within two metres in height too, and a place left at
  // the point's height far down or up the edge is never reached, so he runs on for ever.
  SPW_VECTOR under = from;
  // Example: target z 10, ground under the point 8, ground at the destination 3. The destination z
  // becomes 10 + 3 - 8 = 5, which is 2 above its ground, as the target was.
  if (!d.bReached && SPW_GetTerrainHeight(net->pScene, &under))
    d.vDest.z = target.z + ground.z - under.z;
  return d;
}

// Bounce orders are held here until every slot has answered, so one refusal launches no unit.
struct Launch {
  VNUNIT* pUnit;
  SPW_VECTOR vFacing;
  SPW_VECTOR vDest;
};

// The facing goes to the mover before the movement message goes to the controller.
void SendFacingAndGo(VNUNIT* unit, int32_t msg, SPW_VECTOR* facing, SPW_VECTOR* dest) {
  if (unit->pMover)
    SGE_Send(unit->pMover, SGM_MOVER_SET_FACING, SGE_PtrParam(facing), 0);
  if (unit->pController) SGE_Send(unit->pController, msg, SGE_PtrParam(dest), 0);
}

// The answer of a jumper to SGM_UNIT_BOUNCE_CHECK for the distance to its destination.
int32_t BounceCheck(VNUNIT* unit, const SPW_VECTOR& dest) {
  // The distance is passed by pointer. A unit without a controller always gets kBounceGo.
  float dist = SPW_VecDist(&unit->vPos, &dest);
  return unit->pController ? SGE_Send(unit->pController, SGM_UNIT_BOUNCE_CHECK,
                                      SGE_PtrParam(&dist), 0)
                           : kBounceGo;
}

// ---- Ordering ----

const VNUNIT* FirstWeapon(const VNUNIT* unit) {
  return SGE_ListFirstRecord<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]);
}

float WeaponRange(const VNUNIT* unit) {
  const VNUNIT* weapon = FirstWeapon(unit);
  return weapon ? vnUNIT_AttrFloat(weapon, VN_ATTR_RANGE) : kNoWeaponRange;
}

// After the leader: shorter weapon range first, ties by unit id, higher first.
bool FollowsBefore(const VNRANK_SLOT& a, const VNRANK_SLOT& b) {
  const float ra = WeaponRange(a.pUnit);
  const float rb = WeaponRange(b.pUnit);
  if (ra != rb) return ra < rb;
  return a.pUnit->dwId > b.pUnit->dwId;
}

// Compares the two slot lists' unit ids as sorted sets, so the order of the slots does not matter:
// {3,1,2} equals {2,3,1}. Counts above VNRANK_MAX_SLOTS count as different.
bool SameUnits(const VNRANK_PROGRAM* a, const VNRANK_PROGRAM* b) {
  if (a->nCount != b->nCount) return false;
  int32_t ida[VNRANK_MAX_SLOTS];
  int32_t idb[VNRANK_MAX_SLOTS];
  const int32_t n = std::min(a->nCount, VNRANK_MAX_SLOTS);
  if (a->nCount > VNRANK_MAX_SLOTS) return false;
  for (int32_t i = 0; i < n; ++i) {
    ida[i] = a->pSlots[i].nUnitId;
    idb[i] = b->pSlots[i].nUnitId;
  }
  std::sort(ida, ida + n);
  std::sort(idb, idb + n);
  return std::equal(ida, ida + n, idb);
}

// The units of the platoon's slots that exist and live, at most max.
int32_t PlatoonUnits(SGE_TASK* ctx, const VNPLATOON* platoon, std::span<const int32_t> slots,
                     VNUNIT** out, int32_t max) {
  int32_t n = 0;
  for (int32_t slot : slots) {
    if (n >= max) break;
    const VNPLATOON_UNIT* pu = platoon->apUnits[slot];
    if (!pu) continue;
    if (VNUNIT* unit = LiveUnit(ctx, pu->nRosterId)) out[n++] = unit;
  }
  return n;
}

// Does nothing when the named program does not exist. No live unit gives an empty program.
void BuildFromPlatoon(SGE_TASK* ctx, const VNPLATOON* platoon, const char* name,
                      std::span<const int32_t> slots) {
  VNRANK_PROGRAM* program = vnRANK_Find(ctx, name);
  if (!program) return;
  VNUNIT* units[VNRANK_MAX_SLOTS];
  const int32_t n = PlatoonUnits(ctx, platoon, slots, units, VNRANK_MAX_SLOTS);
  vnRANK_Build(ctx, program, units, n);
}

}  // namespace

// Null for a null task or name, without asking the manager.
VNRANK_PROGRAM* vnRANK_Find(SGE_TASK* ctx, const char* name) {
  return ctx && name ? SGE_Ask<VNRANK_PROGRAM>(ctx, SGM_UNITMAN_FIND_FORMATION,
                                                     SGE_PtrParam(name), 0)
                     : nullptr;
}

// With clear set, every unit pointer is dropped but the ids stay, so a later refresh can rebind
// them.
void vnRANK_Refresh(SGE_TASK* ctx, VNRANK_PROGRAM* program, int32_t clear) {
  if (!program) return;
  for (VNRANK_SLOT& slot : std::span(program->pSlots, program->nCount))
    slot.pUnit = clear ? nullptr : LiveUnit(ctx, slot.nUnitId);
}

void vnRANK_Compact(VNRANK_PROGRAM* program) {
  if (!program) return;
  // stable_partition keeps the live slots in their order; the dropped slots stay beyond nCount and
  // are no longer counted.
  VNRANK_SLOT* end = std::stable_partition(program->pSlots, program->pSlots + program->nCount,
                                           [](const VNRANK_SLOT& s) { return s.pUnit != nullptr; });
  program->nCount = static_cast<int32_t>(end - program->pSlots);
}

void vnRANK_CopySlots(VNRANK_PROGRAM* dst, const VNRANK_PROGRAM* src) {
  if (!dst || !src || dst == src) return;
  // Copies at most dst's capacity. Direction, scale and pSource of dst are untouched, and copying
  // a program onto itself does nothing.
  const int32_t n = std::min(src->nCount, dst->nCapacity);
  if (n > 0) std::memcpy(dst->pSlots, src->pSlots, sizeof(VNRANK_SLOT) * n);
  dst->nCount = std::max(n, 0);
}

// Linear scan with a strict comparison, so the first of equally good slots wins. The index is -1
// when no slot has a unit.
VNUNIT* vnRANK_GetLeader(VNRANK_PROGRAM* program, int32_t* outIndex) {
  if (!program) return nullptr;
  const uint32_t hudId = vnMISSION_Context().dwSelectedUnit;
  int32_t best = -1;
  for (int32_t i = 0; i < program->nCount; ++i) {
    const VNUNIT* unit = program->pSlots[i].pUnit;
    if (unit && (best < 0 || LeadsBefore(unit, program->pSlots[best].pUnit, hudId))) best = i;
  }
  if (outIndex) *outIndex = best;
  return best < 0 ? nullptr : program->pSlots[best].pUnit;
}

// Records each unit's flat offset from the leader and its facing in a frame where the leader faces
// kFront. A leader without a flat heading returns 0 and leaves the program as it was.
int32_t vnRANK_Build(SGE_TASK*, VNRANK_PROGRAM* program, VNUNIT* const* units, int32_t n) {
  if (!program || !units || n < 0) return 0;
  // Clamped to the program's capacity and then to the local array.
  n = std::min(n, program->nCapacity);
  if (n == 0) {
    program->nCount = 0;
    return 1;
  }
  VNUNIT* sorted[VNRANK_MAX_SLOTS];
  n = std::min(n, VNRANK_MAX_SLOTS);
  std::copy(units, units + n, sorted);
  const uint32_t hudId = vnMISSION_Context().dwSelectedUnit;
  // A stable sort, so equal ranks keep the given order; the leader ends up first.
  std::stable_sort(sorted, sorted + n,
                   [hudId](const VNUNIT* a, const VNUNIT* b) { return LeadsBefore(a, b, hudId); });
  const VNUNIT* leader = sorted[0];
  const SPW_VECTOR heading = FlatHeading(leader);
  if (IsZero(heading)) return 0;
  SPW_QUAT r;
  // Example: heading (1,0,0) gives a quarter turn, so a unit 5 ahead of the leader on x gets the
  // offset (0,5,0).
  vnFORMNODE_TurnBetween(&heading, &kFront, &r);
  // Where the movers stand: a unit just placed (soldiers set down in a formation at a landing)
  // has its own position only from its next frame.
  const SPW_VECTOR origin = MoverPos(leader);
  for (int32_t k = 0; k < n; ++k) {
    VNUNIT* unit = sorted[k];
    VNRANK_SLOT& slot = program->pSlots[k];
    const SPW_VECTOR at = MoverPos(unit);
    const SPW_VECTOR rel = {at.x - origin.x, at.y - origin.y, 0.0f};
    slot.vOffset = Rotate(r, rel);
    slot.vFacing = Rotate(r, MoverDir(unit));
    slot.nUnitId = static_cast<int32_t>(unit->dwId);
    slot.pUnit = unit;
  }
  // Stored negated; see kDefaultDir for how vnRANK_Move turns it back.
  StoreDirection(program, {-heading.x, -heading.y, 0.0f}, 1.0f);
  PLAT_Trace("RankU facing (%f,%f)\n", program->vDir.x, program->vDir.y);
  program->nCount = n;
  return 1;
}

int32_t vnRANK_Reset(SGE_TASK* ctx) {
  VNUNIT* units[VNRANK_MAX_SLOTS];
  const int32_t n = SGE_Send(ctx, SGM_UNITMAN_LIST_SELECTED, SGE_PtrParam(units),
                             VNRANK_MAX_SLOTS);
  // The unit manager's count may be out of range; vnRANK_ResetTo clamps it.
  return vnRANK_ResetTo(ctx, units, n);
}

int32_t vnRANK_ResetTo(SGE_TASK* ctx, VNUNIT* const* selected, int32_t n) {
  VNRANK_PROGRAM* rank = vnRANK_Find(ctx, VNRANK_PLAYER_RANK);
  if (!rank) return 0;
  vnRANK_Build(ctx, rank, selected, std::clamp(n, 0, VNRANK_MAX_SLOTS));
  // Clearing pSource unlinks the rank from any stored program, so moves no longer write their
  // direction back to it.
  rank->pSource = nullptr;
  return 1;
}

// Replaces the selection with the rank's live units, in slot order.
int32_t vnRANK_SelectRank(SGE_TASK* ctx) {
  VNRANK_PROGRAM* rank = FreshPlayerRank(ctx);
  if (!rank) return 0;
  SGE_Send(ctx, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  for (const VNRANK_SLOT& slot : std::span(rank->pSlots, rank->nCount))
    SGE_Send(ctx, SGM_UNITMAN_SELECT, SGE_PtrParam(slot.pUnit), 0);
  return 1;
}

// Copies the player rank into the named program, with the rank's direction when it has one, and
// otherwise marks the program as having no direction. Returns 0 when either program is missing.
int32_t vnRANK_Store(SGE_TASK* ctx, const char* name) {
  VNRANK_PROGRAM* rank = FreshPlayerRank(ctx);
  VNRANK_PROGRAM* dst = vnRANK_Find(ctx, name);
  if (!rank || !dst) return 0;
  vnRANK_CopySlots(dst, rank);
  if (rank->bDirSet) {
    StoreDirection(dst, rank->vDir, rank->fScale);
    PLAT_Trace("Storing [%s], direction set (%f,%f)\n", dst->szName, dst->vDir.x, dst->vDir.y);
  } else {
    dst->bDirSet = 0;
  }
  return 1;
}

// Afterwards, vnRANK_MoveTo with send set writes its direction back into src.
void vnRANK_Link(VNRANK_PROGRAM* dst, VNRANK_PROGRAM* src) {
  if (!dst || !src) return;
  if (src->bDirSet) StoreDirection(dst, src->vDir, src->fScale);
  dst->pSource = src;
}

// Before the link is cleared, the rank's direction is saved back into its old source, unless the
// old source is also the new one.
void vnRANK_Unlink(VNRANK_PROGRAM* program, VNRANK_PROGRAM* newSource) {
  if (!program) return;
  VNRANK_PROGRAM* old = program->pSource;
  if (old && old != newSource && program->bDirSet)
    StoreDirection(old, program->vDir, program->fScale);
  program->pSource = nullptr;
}

// Moves the program to where its leader stands now. Only an unset direction with send set takes
// the leader's heading and the given scale; otherwise the stored vDir and fScale are used as they
// are.
int32_t vnRANK_Align(SGE_TASK* ctx, VNRANK_PROGRAM* program, int32_t msg, float scale,
                     int32_t send) {
  if (!program || program->nCount == 0) return 0;
  const VNUNIT* leader = vnRANK_GetLeader(program, nullptr);
  if (!leader) return 0;
  const SPW_VECTOR point = MoverPos(leader);
  if (program->bDirSet || !send) {
    PLAT_Trace("Aligning [%s], direction set (%f,%f)\n", program->szName, program->vDir.x,
               program->vDir.y);
  } else {
    StoreDirection(program, MoverDir(leader), scale);
    PLAT_Trace("Aligning [%s], no direction set (using (%f,%f))\n", program->szName,
               program->vDir.x, program->vDir.y);
  }
  const SPW_VECTOR dir = program->vDir;
  return vnRANK_Move(ctx, program, msg, &point, &dir, program->fScale, send);
}

// Puts each slot's unit at the point plus its offset from slot 0, turned by the direction and
// scaled. It sweeps each place, places the markers and starts the node timer. A bounce launches
// its units only after every unit has been checked.
int32_t vnRANK_Move(SGE_TASK* ctx, VNRANK_PROGRAM* program, int32_t msg, const SPW_VECTOR* point,
                    const SPW_VECTOR* direction, float scale, int32_t send) {
  VNUNITMAN* m = Manager(ctx);
  if (!m || !program || !point || !direction) return 0;
  NodePools pools;
  TakeNodes(m, &pools);
  // The markers are cleared when the node timer fires, 500 ms later.
  vnFORMNODE_SetTimer(m, ctx, VNFORMNODE_TIMER_FORMATION, 0);
  SPW_QUAT q;
  vnFORMNODE_TurnBetween(&kDefaultDir, direction, &q);
  int32_t leaderIndex = -1;
  // The leader index is used only to record the leader's destination as the mission's marked
  // point.
  vnRANK_GetLeader(program, &leaderIndex);
  // The first slot goes to the point and the others keep their places about it, also when the
  // soldier who held it left the field and the one now first stood away from him.
  const SPW_VECTOR lead = program->nCount > 0 ? program->pSlots[0].vOffset : SPW_VECTOR{};
  const bool bounce = msg == SGM_UNIT_BOUNCE_TO_POINT;
  bool refused = false;
  Launch launches[VNRANK_MAX_SLOTS];
  int32_t nLaunches = 0;
  for (int32_t i = 0; i < program->nCount && !refused; ++i) {
    VNRANK_SLOT& slot = program->pSlots[i];
    VNUNIT* unit = slot.pUnit;
    if (!unit) continue;
    SPW_VECTOR facing = Rotate(q, slot.vFacing);
    // Example: slot 0 offset (0,2,0), this slot (3,2,0), scale 2 and no turn put the target at the
    // point plus (6,0,0).
    SPW_VECTOR o = Rotate(q, {slot.vOffset.x - lead.x, slot.vOffset.y - lead.y,
                              slot.vOffset.z - lead.z});
    const SPW_VECTOR target = {point->x + o.x * scale, point->y + o.y * scale,
                               point->z + o.z * scale};
    // The sweep starts at the point, not at the unit, so the path network limits the slot's place
    // and not the unit's route.
    SlotDest d = SweepSlot(unit, *point, target);
    bool last = false;
    if (bounce) {
      const int32_t answer = BounceCheck(unit, d.vDest);
      // A refusal stops the order: markers already placed stay, no bounce unit is launched, and
      // the call returns 0.
      if (answer == kBounceRefuse) {
        refused = true;
        break;
      }
      if (nLaunches < VNRANK_MAX_SLOTS) launches[nLaunches++] = {unit, facing, d.vDest};
      last = answer == kBounceGoAndEnd;
    } else if (send) {
      SendFacingAndGo(unit, msg, &facing, &d.vDest);
    }
    if (i == leaderIndex) vnMISSION_Context().vMarkedPoint = d.vDest;
    SPW_QUAT turn;
    SPW_QUAT rot;
    vnFORMNODE_TurnBetween(&kDefaultDir, &facing, &turn);
    // The ground tilt is applied on top of the facing turn.
    SPW_QuatMultiply(&d.qTilt, &turn, &rot);
    const SPW_VECTOR at = {d.vDest.x, d.vDest.y, d.vDest.z + kMarkerLift};
    PlaceNode(m, &pools, d.bReached, at, rot);
    // After kBounceGoAndEnd this unit is launched and marked, but the later slots get no place or
    // marker.
    if (last) break;
  }
  if (bounce && !refused) {
    for (Launch& l : std::span(launches, nLaunches))
      SendFacingAndGo(l.pUnit, SGM_UNIT_BOUNCE_TO_POINT, &l.vFacing, &l.vDest);
  }
  // Pooled nodes not reused now lose their markers and are freed.
  FreePool(&pools.reached);
  FreePool(&pools.stopped);
  FreePool(&pools.rest);
  return refused ? 0 : 1;
}

// The scale is the given one, else the stored one, else 1. The direction is the given one, else
// the stored one, else the opposite of the leader's flat heading, else kDefaultDir. Example:
// heading (0,1,0) gives (0,-1,0), which is no turn at all.
int32_t vnRANK_MoveTo(SGE_TASK* ctx, int32_t msg, const SPW_VECTOR* point,
                      const SPW_VECTOR* direction, const float* scale, int32_t send,
                      int32_t trail) {
  VNRANK_PROGRAM* rank = FreshPlayerRank(ctx);
  if (!rank || !point) return 0;
  VNUNIT* leader = vnRANK_GetLeader(rank, nullptr);
  const float s = scale ? *scale : (rank->bDirSet ? rank->fScale : 1.0f);
  SPW_VECTOR dir = kDefaultDir;
  if (direction) {
    dir = *direction;
  } else if (rank->bDirSet) {
    dir = rank->vDir;
  } else if (leader) {
    const SPW_VECTOR h = FlatHeading(leader);
    if (!IsZero(h)) dir = {-h.x, -h.y, 0.0f};
  }
  vnRANK_Move(ctx, rank, msg, point, &dir, s, send);
  // Only a move that sent units updates the linked source's direction. The rank itself always
  // keeps the direction used.
  if (rank->pSource && send) {
    StoreDirection(rank->pSource, dir, s);
    PLAT_Trace("Moving [%s], setting direction (%f,%f)\n", rank->pSource->szName, dir.x, dir.y);
  }
  StoreDirection(rank, dir, s);
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  // A trail needs a goto order with the trail flag, a leader, no trail already running, and a
  // leader more than 25 from the marked point that vnRANK_Move set.
  if (trail && msg == SGM_UNIT_GOTO_POINT && leader && !c.pOrderTrail &&
      SPW_VecDistSq(&leader->vPos, &c.vMarkedPoint) > kTrailMinDistSq)
    c.pOrderTrail = vnSmokeTrail_StartSideColoured(leader, &c.vMarkedPoint);
  return 1;
}

// Keeps the rank's units and takes the named shape: the leader goes to slot 0, the others are
// sorted by FollowsBefore, and each slot takes the shape's offset and facing by index. Slots
// beyond the shape's count keep their own. The leader's current order is then given again in the
// new shape.
int32_t vnRANK_ApplyFormation(SGE_TASK* ctx, const char* name) {
  VNRANK_PROGRAM* rank = FreshPlayerRank(ctx);
  VNRANK_PROGRAM* shape = vnRANK_Find(ctx, name);
  if (!rank || !shape) return 0;
  int32_t leaderIndex = -1;
  VNUNIT* leader = vnRANK_GetLeader(rank, &leaderIndex);
  if (!leader) return 0;
  // leaderIndex is valid here because a leader was found.
  std::swap(rank->pSlots[0], rank->pSlots[leaderIndex]);
  std::stable_sort(rank->pSlots + 1, rank->pSlots + rank->nCount, FollowsBefore);
  const int32_t n = std::min(rank->nCount, shape->nCount);
  for (int32_t i = 0; i < n; ++i) {
    rank->pSlots[i].vFacing = shape->pSlots[i].vFacing;
    rank->pSlots[i].vOffset = shape->pSlots[i].vOffset;
  }
  // Zeroed, so a leader without a controller, or one that does not answer, falls through to
  // aligning in place.
  VNRANK_ORDER order = {};
  const int32_t answered = leader->pController ? SGE_Send(leader->pController, SGM_UNIT_GET_ORDER,
                                                          SGE_PtrParam(&order), 0)
                                               : 0;
  const SPW_VECTOR dir = rank->vDir;
  if (answered && (order.nKind == VNRANK_ORDER_WALK || order.nKind == VNRANK_ORDER_WALK_TO))
    return vnRANK_Move(ctx, rank, SGM_UNIT_GOTO_POINT, &order.vPoint, &dir, rank->fScale, 1);
  if (answered && order.nKind == VNRANK_ORDER_JUMP)
    return vnRANK_Move(ctx, rank, SGM_UNIT_BOUNCE_TO_POINT, &order.vPoint, &dir, rank->fScale, 1);
  return vnRANK_Align(ctx, rank, SGM_UNIT_GOTO_POINT, 1.0f, 1);
}

// Makes the named program the player rank. When it has the same units, the program is first
// aligned at its leader; otherwise the selection is replaced to match it. The rank is unlinked
// first, so its direction goes back to its old source, and then it is linked to the new one.
int32_t vnRANK_ChangeFormation(SGE_TASK* ctx, const char* name) {
  VNRANK_PROGRAM* rank = FreshPlayerRank(ctx);
  VNRANK_PROGRAM* formation = vnRANK_Find(ctx, name);
  if (!rank || !formation) return 0;
  vnRANK_Refresh(ctx, formation, 0);
  vnRANK_Compact(formation);
  vnRANK_Unlink(rank, formation);
  if (SameUnits(rank, formation)) {
    vnRANK_Align(ctx, formation, SGM_UNIT_GOTO_POINT, 1.0f, 1);
    vnRANK_CopySlots(rank, formation);
  } else {
    vnRANK_CopySlots(rank, formation);
    vnRANK_SelectRank(ctx);
  }
  vnRANK_Link(rank, formation);
  return 1;
}

// Rebuilds Prog_1 to Prog_6 and the player rank from the platoon's slot lists. Programs that do
// not exist are skipped, and each gets only units that exist and live.
int32_t vnRANK_SelectProgram(SGE_TASK* ctx, const VNPLATOON* platoon) {
  if (!platoon) return 0;
  // Squads of six with their specialist, each specialist alone, then the whole platoon.
  static constexpr int32_t kSquad1[] = {36, 37, 38, 39, 40, 41, 54};
  static constexpr int32_t kSquad2[] = {42, 43, 44, 45, 46, 47, 55};
  static constexpr int32_t kSquad3[] = {48, 49, 50, 51, 52, 53, 56};
  static constexpr int32_t kSpec1[] = {54};
  static constexpr int32_t kSpec2[] = {55};
  static constexpr int32_t kSpec3[] = {56};
  int32_t all[VNPLATOON_FIELDED];
  // The whole platoon: VNPLATOON_FIELDED consecutive slots from VNPLATOON_FIRST_FIELDED.
  for (int32_t i = 0; i < VNPLATOON_FIELDED; ++i) all[i] = VNPLATOON_FIRST_FIELDED + i;
  BuildFromPlatoon(ctx, platoon, "Prog_1", kSquad1);
  BuildFromPlatoon(ctx, platoon, "Prog_2", kSquad2);
  BuildFromPlatoon(ctx, platoon, "Prog_3", kSquad3);
  BuildFromPlatoon(ctx, platoon, "Prog_4", kSpec1);
  BuildFromPlatoon(ctx, platoon, "Prog_5", kSpec2);
  BuildFromPlatoon(ctx, platoon, "Prog_6", kSpec3);
  BuildFromPlatoon(ctx, platoon, VNRANK_PLAYER_RANK, all);
  return 1;
}

SPW_VECTOR vnRANK_GetMarkedPoint() { return vnMISSION_Context().vMarkedPoint; }

// Releases the running trail and clears the pointer, so vnRANK_MoveTo may start another.
// vnFORMNODE_OnTimer calls this when the node timer fires.
void vnRANK_EndTrail() {
  VNSMOKETRAIL*& trail = vnMISSION_Context().pOrderTrail;
  if (!trail) return;
  vnSmokeTrail_Release(trail);
  trail = nullptr;
}
