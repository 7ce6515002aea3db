// What the Cortex commands: the bug-hole zones it leads, its own zone of chariots, the missiles
// it turns and the orders its bugs get when it dies.
#include <algorithm>
#include <cstring>
#include <vector>

#include "creatures/bughole.h"
#include "creatures/cortex.h"
#include "creatures/patrolzone.h"
#include "creatures/perception.h"
#include "effects/weapons/missile.h"
#include "engine/kernel/tasktypes.h"
#include "platform/bytes.h"
#include "platform/random.h"
#include "world/bstar/bstar.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// This is the starting best distance. A hole whose unit cannot be fetched gets this same value and
// so never beats it.
constexpr float kFarSq = 1e30f;
// This is sent in p2 of the death call as the float's bit pattern.
constexpr float kDeathCallSeconds = 20.0f;
// Units of its side that are told to call out when it dies: creatures, not fallen walls, weapons
// or projectiles.
constexpr uint32_t kCallExcluded = VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_WEAPON | VNUNIT_F_PROJECTILE;

// The ids of the player's top-level units that pass the test, gathered before any is told
// anything: an answer may change the list.
template <typename Test>
std::vector<uint32_t> UnitsOf(uint32_t player, Test test) {
  std::vector<uint32_t> ids;
  // An unknown player gives an empty list.
  if (VNPLAYER* p = vnBug_Player(player))
    for (const VNUNIT* unit : SGE_ListRecords<VNUNIT>(&p->units))
      if (test(unit)) ids.push_back(unit->dwId);
  return ids;
}

// Only x and y count, so height differences do not take a chariot out of reach.
float GroundDistSq(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The ids are copied, so telling members to leave or join the zone cannot disturb a loop over
// them. A null zone gives no ids.
std::vector<uint32_t> Members(const VNPATROLZONE* zone) {
  if (!zone) return {};
  return std::vector<uint32_t>(zone->adwMembers, zone->adwMembers + zone->nMembers);
}

// A chariot of its side at the point, into its own zone; false when it cannot be made or join.
bool AddChariot(VNBUG_CORTEX* c, const SPW_VECTOR& at) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!manager || !c->ownZone) return false;
  // The chariot is made on the Cortex's side at the given point, with binding 1, facing +y.
  VNUNIT_CREATE create{};
  create.nType = VN_UNIT_TYPE_BUG_CHARIOT;
  create.dwPlayer = c->ai.unit->dwPlayer;
  create.vPos = at;
  create.nBinding = 1;
  create.vDir = {0.0f, 1.0f, 0.0f};
  VNUNIT* chariot = SGE_Ask<VNUNIT>(manager, SGM_UNITMAN_CREATE_UNIT, SGE_PtrParam(&create), 0);
  if (!chariot) return false;
  // The join is a message whose reply is not read. Success is judged by the zone's member count
  // growing.
  const int32_t before = c->ownZone->nMembers;
  vnCortex_Tell(chariot->dwId, SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(c->ownZone), 1);
  return c->ownZone->nMembers > before;
}

bool IsMissile(int32_t type) {
  // The range check depends on the type numbers running from missile 0 to nuke 2 in one block,
  // both ends included.
  return type >= VN_UNIT_TYPE_PROJECTILE_MISSILE_0 && type <= VN_UNIT_TYPE_PROJECTILE_NUKE_2;
}

// A missile or nuke aimed at the unit; only the guided projectiles' own classes keep a missile
// record.
bool AimedAt(const VNUNIT* unit, uint32_t targetId) {
  if (!IsMissile(unit->nType) || !unit->pController) return false;
  // The controller's class is checked before its task data is read as a missile record.
  const int32_t cls = unit->pController->nTypeId;
  if (cls != VNTT_PROJECTILE_MISSILE && cls != VNTT_PROJECTILE_NUKE) return false;
  const auto* missile = SGE_TaskData<VNMISSILE>(unit->pController);
  return missile && missile->dwTarget == targetId;
}

}  // namespace

SGE_RESULT vnCortex_Tell(uint32_t unitId, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Id 0 returns 0 without any lookup. Otherwise the result is the controller's own reply.
  VNUNIT* unit = unitId ? vnUNITMAN_GetUnit(unitId) : nullptr;
  return unit && unit->pController ? SGE_Send(unit->pController, msg, p1, p2) : 0;
}

int32_t vnCortex_RegisterZone(VNBUG_CORTEX* c, VNPATROLZONE* zone) {
  // The zone is appended at the end. Once 20 zones are held, or when the zone is null, the result
  // is 0 and nothing changes.
  if (!zone || c->zoneCount >= VNCORTEX_MAX_ZONES) return 0;
  c->zones[c->zoneCount++] = zone;
  return 1;
}

int32_t vnCortex_UnregisterZone(VNBUG_CORTEX* c, VNPATROLZONE* zone) {
  VNPATROLZONE** end = c->zones + c->zoneCount;
  VNPATROLZONE** at = std::find(c->zones, end, zone);
  if (!zone || at == end) return 0;
  // The entries after the match shift down by one, keeping their order. For example, removing the
  // first of 3 zones moves 2 pointers.
  std::memmove(at, at + 1, sizeof *at * static_cast<size_t>(end - at - 1));
  --c->zoneCount;
  return 1;
}

void vnCortex_RelinkHoleZones(VNBUG_CORTEX* c) {
  const auto holes = UnitsOf(c->ai.unit->dwPlayer, [](const VNUNIT* u) {
    return u->nType == VN_UNIT_TYPE_PE_BUGHOLE && u->pController;
  });
  // Each hole's reply to the zone query is read as a zone pointer, and that zone then looks for
  // its leader.
  for (uint32_t id : holes)
    vnPatrolZone_FindLeader(
        reinterpret_cast<VNPATROLZONE*>(vnCortex_Tell(id, SGM_BUGHOLE_GET_PATROLZONE)));
}

// Only holes that answer open are considered, measured by full 3D distance. A tie keeps the hole
// met first.
uint32_t vnCortex_NearestOpenHole(const VNBUG_CORTEX* c) {
  const SPW_VECTOR at = c->ai.unit->vPos;
  uint32_t best = 0;
  float bestSq = kFarSq;
  const auto holes = UnitsOf(c->ai.unit->dwPlayer, [](const VNUNIT* u) {
    return u->nType == VN_UNIT_TYPE_PE_BUGHOLE && u->pController;
  });
  for (uint32_t id : holes) {
    if (vnCortex_Tell(id, SGM_BUGHOLE_GET_STATE) != VNBUGHOLE_OPEN) continue;
    const VNUNIT* hole = vnUNITMAN_GetUnit(id);
    const float dSq = hole ? SPW_VecDistSq(&hole->vPos, &at) : kFarSq;
    if (dSq < bestSq) {
      bestSq = dSq;
      best = id;
    }
  }
  return best;
}

int32_t vnCortex_CreateOwnZone(VNBUG_CORTEX* c) {
  const VNUNIT* unit = c->ai.unit;
  // The own zone is centred on the unit with radius 20, room for 10 members and no leader search.
  // The result is 1 on success.
  c->ownZone =
      vnPatrolZone_Create(nullptr, unit->dwId, &unit->vPos, VNCORTEX_ZONE_RADIUS, unit->dwPlayer,
                          VNPATROLZONE_F_NO_LEADER_SEARCH, VNCORTEX_CHARIOTS, 0, nullptr, 0);
  return c->ownZone != nullptr;
}

void vnCortex_CreateChariots(VNBUG_CORTEX* c) {
  // This stops at the first chariot that fails, so the zone can hold fewer than 10.
  for (int32_t i = 0; i < VNCORTEX_CHARIOTS; ++i)
    if (!AddChariot(c, c->ai.unit->vPos)) return;
}

void vnCortex_Reinforce(VNBUG_CORTEX* c) {
  // Reinforce runs every frame. Each new chariot appears at the nearest open hole, and the loop
  // ends when the zone is full, no hole is open, or a chariot fails.
  while (c->ownZone && c->ownZone->nMembers < VNCORTEX_CHARIOTS) {
    const VNUNIT* hole = vnUNITMAN_GetUnit(vnCortex_NearestOpenHole(c));
    if (!hole || !AddChariot(c, hole->vPos)) return;
  }
}

void vnCortex_UpdateOwnZone(VNBUG_CORTEX* c) {
  if (!c->ownZone) return;
  // The zone is moved onto the unit before it updates. Once alerted, the Cortex keeps its flag,
  // because nothing here clears it.
  vnPatrolZone_Move(c->ownZone, &c->ai.unit->vPos);
  vnPatrolZone_Update(c->ownZone);
  if (c->ownZone->dwFlags & VNPATROLZONE_F_ALERTED) c->flags |= VNBUG_CORTEX_F_ZONE_ALERTED;
}

void vnCortex_HandOverZone(VNBUG_CORTEX* c) {
  if (!c->ownZone || c->zoneCount <= 0) return;
  // One led zone is picked at random per tick, and the guard above rules out a modulo by zero.
  VNPATROLZONE* zone = c->zones[PLAT_Rand() % c->zoneCount];
  const float reachSq = c->ownZone->fRadius * c->ownZone->fRadius;
  for (uint32_t id : Members(c->ownZone)) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(id);
    // Only a chariot whose ground distance to the zone centre is within the radius qualifies. The
    // first one found is sent to scout, so at most one leaves per tick.
    if (!unit || unit->nType != VN_UNIT_TYPE_BUG_CHARIOT ||
        GroundDistSq(unit->vPos, c->ownZone->vCentre) > reachSq)
      continue;
    vnCortex_Tell(id, SGM_BUG_SCOUT_ZONES, SGE_PtrParam(zone));
    return;
  }
}

void vnCortex_DeathOrders(VNBUG_CORTEX* c) {
  const uint32_t hole = vnCortex_NearestOpenHole(c);
  const auto goHome = [hole](uint32_t id) {
    // With no open hole, members get no home orders. Swarm members are still released from their
    // commander.
    if (!hole) return;
    vnCortex_Tell(id, SGM_BUG_SET_HOME_HOLE, hole);
    vnCortex_Tell(id, SGM_BUG_GO_HOME);
  };
  for (uint32_t id : Members(c->ownZone)) goHome(id);
  for (const VNCORTEX_SWARM* swarm : SGE_ListRecords<VNCORTEX_SWARM>(&c->swarms))
    for (uint32_t id : Members(swarm->zone)) {
      vnCortex_Tell(id, SGM_BUG_BIND_COMMANDER, 0);
      goHome(id);
    }
  const auto callers = UnitsOf(c->ai.unit->dwPlayer, [](const VNUNIT* u) {
    // Units with the immune flag that are neither out of play, weapons nor projectiles are told to
    // call for 20 seconds.
    return (u->dwFlags & VNUNIT_F_IMMUNE2) && !(u->dwFlags & kCallExcluded);
  });
  for (uint32_t id : callers)
    vnCortex_Tell(id, SGM_BUG_COMMUNICATE, 1, PLAT_FloatBits(kDeathCallSeconds));
}

// Launched missiles stand in their player's unit list.
void vnCortex_TurnMissiles(VNBUG_CORTEX* c) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager) return;
  const uint32_t id = c->ai.unit->dwId;
  // Ids from every player's list are collected before any missile is told anything.
  std::vector<uint32_t> aimed;
  for (const VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&manager->players))
    for (const VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units))
      if (AimedAt(unit, id)) aimed.push_back(unit->dwId);
  for (uint32_t missile : aimed)
    vnCortex_Tell(missile, SGM_CORTEX_TURN_MISSILE, 0, SGE_PtrParam(&c->ai.unit->vPos));
}
