// The flame stream's damage: the chain of damage nodes along the stream burns every enemy unit
// whose aim point lies near the line between two nodes of one burst.
#include <algorithm>
#include <cmath>

#include "effects/weapons/flamestream.h"
#include "engine/math/vecops.h"
#include "engine/memory/memblock.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// Units that can be burnt: observable ones that are no weapon, item or projectile.
constexpr uint32_t kInclude = VNUNIT_F_OBSERVABLE;
constexpr uint32_t kExclude = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE;
// A weapon of the player's side reports what it burnt to its holder.
constexpr uint32_t kReportsKills = VNUNIT_F_SOLDIER;

void DropDeadNodes(VNFLAME* flame) {
  for (VNFLAME_NODE* node : SGE_ListRecords<VNFLAME_NODE>(&flame->nodes)) {
    if (node->pParticle && (node->pParticle->dwBits & VNFLAME_P_ALIVE)) continue;
    SGE_ListUnlink(&node->link);
    SGE_ListAddTail(&flame->freeNodes, &node->link);
  }
}

// The squared distance from p to the stretch between a and b. The stretch, not its whole line:
// the line runs on behind the nozzle and past the flame's tip, where nothing burns.
float SegmentDistanceSq(const SPW_VECTOR& p, const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const SPW_VECTOR ab = SPW_VSub(b, a);
  const SPW_VECTOR ap = SPW_VSub(p, a);
  const float len = SPW_VDot(ab, ab);
  const float t = len > 0.0f ? std::clamp(SPW_VDot(ap, ab) / len, 0.0f, 1.0f) : 0.0f;
  const SPW_VECTOR off = SPW_VSub(ap, SPW_VScale(ab, t));
  return SPW_VDot(off, off);
}

int32_t BurnFound(void*, VNUNIT* unit, void* user) {
  vnFLAME_BurnUnit(static_cast<VNFLAME*>(user), unit);
  return 1;
}

}  // namespace

int32_t vnFLAME_UpdateBounds(VNFLAME* flame) {
  SPW_VECTOR sum{};
  int32_t n = 0;
  for (const VNFLAME_NODE* node : SGE_ListRecords<VNFLAME_NODE>(&flame->nodes)) {
    sum = SPW_VAdd(sum, node->pParticle->vPos);
    ++n;
  }
  if (!n) return 0;
  flame->vCentre = SPW_VScale(sum, 1.0f / static_cast<float>(n));
  const float r2 = flame->fStreamRadius * flame->fStreamRadius;
  float widest = 0.0f;
  for (const VNFLAME_NODE* node : SGE_ListRecords<VNFLAME_NODE>(&flame->nodes))
    widest = std::max(widest, SPW_VecDistSq(&node->pParticle->vPos, &flame->vCentre) + r2);
  flame->fRadius = std::sqrt(widest);
  return 1;
}

int32_t vnFLAME_InStream(const VNFLAME* flame, const SPW_VECTOR* point) {
  const float r2 = flame->fStreamRadius * flame->fStreamRadius;
  const VNFLAME_NODE* previous = nullptr;
  for (const VNFLAME_NODE* node : SGE_ListRecords<VNFLAME_NODE>(&flame->nodes)) {
    if (previous && (node->dwBits & VNFLAME_N_CONTINUES) &&
        SegmentDistanceSq(*point, previous->pParticle->vPos, node->pParticle->vPos) < r2)
      return 1;
    previous = node;
  }
  return 0;
}

int32_t vnFLAME_BurnUnit(VNFLAME* flame, VNUNIT* unit) {
  VNUNIT* owner = flame->pOwner;
  if (!unit || !owner || !unit->pController) return 0;
  if (unit == vnWEAPON_GetHolder(owner) || unit->dwPlayer == owner->dwPlayer ||
      !(vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) > 0.0f))
    return 0;
  SPW_VECTOR aim = unit->vPos;
  SGE_Send(unit->pController, SGM_UNIT_GET_LOCATOR, SGE_PtrParam(&aim), 0);
  if (!vnFLAME_InStream(flame, &aim)) return 0;
  const uint32_t id = unit->dwId;
  const int32_t type = unit->nType;
  const bool wasAlive = !vnUNIT_IsDead(id);
  const SPW_VECTOR still{};
  vnInflictDamage(owner, unit, 0.0f, &aim, &still, nullptr);
  if (owner->dwFlags & kReportsKills) {
    const bool killed = wasAlive && vnUNIT_IsDead(id);
    vnWEAPON_CreditKill(owner, killed ? unit : nullptr, owner->nType, type, VNWEAPON_CREDIT_HOLDER);
  }
  return 1;
}

void vnFLAME_Burn(VNFLAME* flame) {
  DropDeadNodes(flame);
  if (!vnFLAME_UpdateBounds(flame)) return;
  VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager || !manager->pGrid) return;
  vnGrid_QueryRadius(BurnFound, flame, manager->pGrid, nullptr, &flame->vCentre, flame->fRadius,
                     kInclude, kExclude);
}
