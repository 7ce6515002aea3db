// The consort's bolt: its arcs from the muzzle to the bound target, hop by hop, the branches
// that jump off each hop to the nearest living unit, and its quads.
#include <algorithm>

#include "effects/bugweapons/bugspark.h"
#include "effects/bugweapons/bugweapon.h"
#include "effects/weapons/hitscan.h"
#include "engine/math/vecops.h"
#include "platform/random.h"
#include "world/attach/attach.h"
#include "world/grid/grid.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// Branches never jump to units with these bits: weapons, items, projectiles and the hidden.
constexpr uint32_t kInclude = 0x400000;
constexpr uint32_t kSparedFlags = 0xc8 | 0x4000;

constexpr float kLevels = 6.0f;  // the width falls by a sixth a level
constexpr int32_t kCells = 8;    // rows of the lightning texture
constexpr float kCell = 1.0f / kCells;
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Builder {
  VNBUGSPARK* self;
  VNBUGSPARK_BOLT* out;
  const VNUNIT* holder;
};

float RandSigned() { return static_cast<float>(PLAT_Rand()) / 32767.0f * 2.0f - 1.0f; }

SPW_VECTOR HitPoint(VNUNIT* unit) {
  SPW_VECTOR p = unit->vPos;
  if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_GET_LOCATOR, SGE_PtrParam(&p), 0);
  return p;
}

template <size_t N>
bool Holds(const uint32_t (&ids)[N], uint32_t id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Into the first free slot; a unit already there, or no free slot, adds nothing.
template <size_t N>
uint32_t* FreeSlot(uint32_t (&ids)[N]) {
  uint32_t* slot = std::find(std::begin(ids), std::end(ids), 0u);
  return slot == std::end(ids) ? nullptr : slot;
}

void Remember(VNBUGSPARK* self, uint32_t id) {
  if (!id || Holds(self->adwHit, id)) return;
  if (uint32_t* slot = FreeSlot(self->adwHit)) *slot = id;
}

void Segment(Builder& b, const SPW_VECTOR& from, const SPW_VECTOR& to, int32_t level, float texLength) {
  if (b.out->nSegments >= VNBUGSPARK_MAX_SEGMENTS) return;
  b.out->aSegments[b.out->nSegments++] = {from, to, (kLevels - static_cast<float>(level)) / kLevels,
                                          texLength, level};
}

void Arc(Builder& b, SPW_VECTOR from, const SPW_VECTOR& to, uint32_t endId, float budget, int32_t level);

// The nearest unit a branch may jump to from the point.
struct Nearest {
  const Builder* b;
  SPW_VECTOR point;
  VNUNIT* best;
  float bestSq;
};

int32_t Consider(void*, VNUNIT* unit, void* user) {
  auto* n = static_cast<Nearest*>(user);
  const VNBUGSPARK* self = n->b->self;
  if (unit == n->b->holder || (unit->dwFlags & kSparedFlags)) return 1;
  if (!(vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) > 0.0f)) return 1;
  // A bolt never returns to a unit it has reached or reaches.
  if (unit->dwId == self->dwTarget || Holds(self->adwBranch, unit->dwId)) return 1;
  const float dSq = SPW_VecDistSq(&unit->vPos, &n->point);
  if (!n->best || dSq < n->bestSq) {
    n->best = unit;
    n->bestSq = dSq;
  }
  return 1;
}

void Branch(Builder& b, const SPW_VECTOR& point, float budget, int32_t level) {
  uint32_t* slot = FreeSlot(b.self->adwBranch);
  VNUNITMAN* manager = vnUNITMAN_Get();
  if (!slot || !manager || !manager->pGrid || !(budget > 0.0f)) return;
  Nearest n{&b, point, nullptr, 0.0f};
  vnGrid_QueryRadius(Consider, &n, manager->pGrid, nullptr, &point, budget, kInclude, 0);
  if (!n.best || n.bestSq > budget * budget) return;
  *slot = n.best->dwId;
  Arc(b, point, HitPoint(n.best), n.best->dwId, budget - VNBUGSPARK_HOP, level + 1);
}

// Hops of 3 toward the end, each jittered across and spending 3 of the budget, a branch sought
// from every point reached; the end's unit is hit when the arc gets there.
void Arc(Builder& b, SPW_VECTOR from, const SPW_VECTOR& to, uint32_t endId, float budget, int32_t level) {
  if (level > VNBUGSPARK_LAST_LEVEL) return;
  for (;;) {
    const SPW_VECTOR d = SPW_VSub(to, from);
    const float g = SPW_VLength(d);
    if (g > budget) return;
    if (g <= VNBUGSPARK_HOP) {
      Segment(b, from, to, level, g / VNBUGSPARK_HOP);
      Branch(b, to, budget, level);
      Remember(b.self, endId);
      return;
    }
    SPW_VECTOR next = SPW_VAdd(from, SPW_VScale(d, VNBUGSPARK_HOP / g));
    next.x += RandSigned();
    next.y += RandSigned();
    Segment(b, from, next, level, 1.0f);
    Branch(b, next, budget, level);
    from = next;
    budget -= VNBUGSPARK_HOP;
  }
}

}  // namespace

int32_t vnBUGSPARK_BuildBolt(VNBUGSPARK* self, VNBUGSPARK_BOLT* out) {
  out->nSegments = 0;
  std::fill(std::begin(self->adwBranch), std::end(self->adwBranch), 0u);
  std::fill(std::begin(self->adwHit), std::end(self->adwHit), 0u);
  VNUNIT* target = self->dwTarget ? vnUNITMAN_GetUnit(self->dwTarget) : nullptr;
  if (!target) return 0;
  Builder b{self, out, vnWEAPON_GetHolder(self->pUnit)};
  Arc(b, self->vMuzzle, HitPoint(target), target->dwId, vnBUGWEAPON_Range(self->pUnit), 0);
  return 1;
}

void vnBUGSPARK_DrawBolt(const VNBUGSPARK* self, const VNBUGSPARK_BOLT* bolt, const VNFX_ATTACHNODE* node) {
  const SPW_VECTOR view = vnFX_ViewDirection();
  for (int32_t i = 0; i < bolt->nSegments; ++i) {
    const VNBUGSPARK_SEGMENT& s = bolt->aSegments[i];
    const SPW_VECTOR along = SPW_VSub(s.vTo, s.vFrom);
    SPW_VECTOR side = SPW_VCross(view, along);
    if (!(SPW_VecNormalise(&side) > 0.0f)) continue;
    side = SPW_VScale(side, VNBUGSPARK_HALF_WIDTH * s.fWidth);
    const float v0 = static_cast<float>(PLAT_Rand() % kCells) * kCell;
    vnHITSCAN_DrawStrip(node, self->nTexture, s.vFrom, along, side, 0.0f, v0, s.fTexLength, v0 + kCell,
                        kWhite);
  }
}
