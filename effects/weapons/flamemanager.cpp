// The flame manager: its fire spots, their flames, the burning and the manager's end.
#include "effects/weapons/flamemanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/services/effectclass.h"
#include "effects/weapons/projectile.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// The unit manager's mode bit of its debug display: the spots and their reach as lines.
constexpr uint32_t kDebugDisplay = 0x8;

constexpr float kSpotValue = 0.7f;
constexpr uint32_t kPlainFlags = 0x1008c8u;
constexpr uint32_t kColouredFlags = 0x8ac8u;
constexpr uint32_t kColoured = 0xFFFF28FFu;  // (255, 40, 255), opaque
// The debug display: each spot a post and its ring, the whole its reach.
constexpr float kPostHeight = 5.0f;

// The spot's flames start at a random frame of their set, so that spots side by side differ.
SPW_SPRITE* MakeFlames(const VNFLAMEMAN_SPOT& spot, uint32_t kind) {
  // Without a scene or the spot sprite class no sprite is made and the spot burns unseen; AddSpot
  // keeps the spot either way.
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITESET* set = vnEFFECT_GetClass(VNFLAMEMAN_SPOT_CLASS);
  if (!scene || !set) return nullptr;
  const bool coloured = kind == VNFIRESPOT_KIND_COLOURED;
  const uint32_t colours[4] = {kColoured, kColoured, kColoured, kColoured};
  const SPW_SPRITEPLACE place{spot.vPos.x, spot.vPos.y, spot.vPos.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  // Width and height are half the spot's fSize; the coloured kind gets the tint on all four
  // corners and its own flags, the plain kind gets no colours.
  SPW_SPRITE* s = SPW_CreateSprite(scene, set, &place, 0.5f * spot.fSize, 0.5f * spot.fSize, kSpotValue,
                                   coloured ? colours : nullptr, coloured ? kColouredFlags : kPlainFlags);
  const auto frames = static_cast<int32_t>(vnEFFECT_GetClassValue(VNFLAMEMAN_SPOT_CLASS));
  // The start frame is 1 plus PLAT_Rand modulo the class value; it is left as it is when that
  // value is not positive.
  if (s && frames > 0) SPW_SetSpriteFrame(s, 1 + PLAT_Rand() % frames);
  return s;
}

void Create(VNFLAMEMAN* self, VNUNIT* unit, const VNUNIT_CREATE*) {
  // Zeroing leaves every spot unlit, the count of burning spots at 0 and the idle time at 0, which
  // Frame relies on.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
}

void PutOut(VNFLAMEMAN* self, VNFLAMEMAN_SPOT* spot) {
  spot->dwFlags &= ~VNFLAMEMAN_BURNING;
  // dwSpots counts the slots with VNFLAMEMAN_BURNING; it is lowered only here, where that bit is
  // cleared, and raised only in AddSpot, where it is set.
  --self->dwSpots;
  vnPROJECTILE_DestroySprite(spot->pSprite);
  spot->pSprite = nullptr;
}

void End(VNFLAMEMAN* self) {
  // Only the sprites are let go; the spot flags and the count are left as they are.
  for (VNFLAMEMAN_SPOT& spot : self->aSpots) {
    vnPROJECTILE_DestroySprite(spot.pSprite);
    spot.pSprite = nullptr;
  }
}

// With all ten burning the spot is dropped.
void AddSpot(VNFLAMEMAN* self, const VNFIRESPOT_RECORD* r) {
  if (!r) return;
  // The first unlit slot takes the record; a negative fLife is kept as it is, and Frame never
  // counts such a spot down.
  for (VNFLAMEMAN_SPOT& spot : self->aSpots) {
    if (spot.dwFlags & VNFLAMEMAN_BURNING) continue;
    spot.vPos = {r->vPos[0], r->vPos[1], r->vPos[2]};
    spot.fSize = r->fSize;
    spot.fLeft = r->fLife;
    spot.afKeep[0] = r->afKeep[0];
    spot.afKeep[1] = r->afKeep[1];
    spot.dwFlags |= VNFLAMEMAN_BURNING;
    ++self->dwSpots;
    spot.pSprite = MakeFlames(spot, r->dwKind);
    return;
  }
}

void Measure(VNFLAMEMAN* self) {
  SPW_VECTOR sum{};
  for (const VNFLAMEMAN_SPOT& spot : self->aSpots)
    if (spot.dwFlags & VNFLAMEMAN_BURNING) sum = SPW_VAdd(sum, spot.vPos);
  // At least one spot must be burning, since the sum is divided by dwSpots; Frame checks this
  // before calling.
  self->vCentre = SPW_VScale(sum, 1.0f / static_cast<float>(self->dwSpots));
  float most = 0.0f;
  for (const VNFLAMEMAN_SPOT& spot : self->aSpots)
    if (spot.dwFlags & VNFLAMEMAN_BURNING)
      most = std::max(most, SPW_VecDistSq(&spot.vPos, &self->vCentre) + spot.fSize * spot.fSize);
  // Reach is the root of the largest squared centre distance plus squared size: spots at 0 and 6
  // on x, each of size 2, give centre 3 and reach √13, about 3.61.
  self->fReach = std::sqrt(most);
}

void DrawDebug(const VNFLAMEMAN* self) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager || !(manager->dwMode & kDebugDisplay)) return;
  for (const VNFLAMEMAN_SPOT& spot : self->aSpots) {
    if (!(spot.dwFlags & VNFLAMEMAN_BURNING)) continue;
    const SPW_VECTOR top{spot.vPos.x, spot.vPos.y, spot.vPos.z + kPostHeight};
    // Each burning spot shows as a post kPostHeight tall with a ring of its fSize; the centre gets
    // its own post and a ring the size of the reach.
    vnCOMBAT_DrawDebugLine(&spot.vPos, &top, 200, 0, 0);
    vnCOMBAT_EmitRing(&spot.vPos, spot.fSize, 0, 200, 200);
  }
  const SPW_VECTOR top{self->vCentre.x, self->vCentre.y, self->vCentre.z + kPostHeight};
  vnCOMBAT_DrawDebugLine(&self->vCentre, &top, 200, 200, 200);
  vnCOMBAT_EmitRing(&self->vCentre, self->fReach, 150, 255, 0);
}

// A unit in the reach is burnt once by every spot it stands in.
int32_t Burn(void*, VNUNIT* unit, void* user) {
  auto* self = static_cast<VNFLAMEMAN*>(user);
  // Dead units, and units farther than fReach from the centre, are passed over before any spot is
  // tested.
  if (!(vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) > 0.0f)) return 1;
  if (SPW_VecDist(&unit->vPos, &self->vCentre) > self->fReach) return 1;
  static constexpr SPW_VECTOR kNoDirection{};
  const uint32_t id = unit->dwId;
  for (const VNFLAMEMAN_SPOT& spot : self->aSpots) {
    if (!(spot.dwFlags & VNFLAMEMAN_BURNING)) continue;
    const float d = SPW_VecDist(&unit->vPos, &spot.vPos);
    if (d > spot.fSize) continue;
    // The distance to the spot's centre is passed as the damage value; a unit inside several spots
    // takes a hit from each of them.
    vnInflictDamage(self->pUnit, unit, d, &unit->vPos, &kNoDirection, nullptr);
    // The burn may have ended the unit and freed its record.
    if (unit->dwId != id || unit->nType == VN_UNIT_TYPE_FREE) break;
  }
  return 1;
}

void Frame(VNFLAMEMAN* self) {
  // With nothing burning, the idle time grows by the frame time, and once it reaches
  // VNFLAMEMAN_IDLE_LIMIT the removal of the manager's unit is posted.
  if (self->dwSpots <= 0) {
    self->fIdle += SGE_GetFrameTime();
    if (self->fIdle >= VNFLAMEMAN_IDLE_LIMIT) vnPROJECTILE_PostRemoval(self->pUnit, &self->bRemovalPosted);
    return;
  }
  self->fIdle = 0.0f;
  const float delta = SGE_GetFrameDelta();
  for (VNFLAMEMAN_SPOT& spot : self->aSpots) {
    // Spots with a negative life are skipped here, so they burn until the manager ends.
    if (!(spot.dwFlags & VNFLAMEMAN_BURNING) || spot.fLeft < 0.0f) continue;
    spot.fLeft -= delta;
    if (spot.fLeft <= 0.0f) PutOut(self, &spot);
  }
  // Checked again because the countdown may have put out the last spot, and Measure divides by the
  // count.
  if (self->dwSpots <= 0) return;
  Measure(self);
  DrawDebug(self);
  if (VNUNITMAN* manager = vnUNITMAN_Get(); manager && manager->pGrid)
    vnGrid_QueryRadius(Burn, self, manager->pGrid, nullptr, &self->vCentre, self->fReach,
                       VNCOMBAT_AREA_INCLUDE, VNCOMBAT_AREA_EXCLUDE);
}

SGE_RESULT Answer(VNFLAMEMAN* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_UNIT_UPDATE: Frame(self); return 0;
    case SGM_FLAME_ADDSPOT: AddSpot(self, SGE_ParamPtr<const VNFIRESPOT_RECORD>(p1)); return 0;
    case SGM_WEAPON_GET_ROUND_TYPE: return VNWEAPON_NO_ROUND;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnFLAMEMAN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  // Creation, ending and all other messages go through the shared unit class handler to Create,
  // End and Answer.
  return vnUNIT_ClassHandler<VNFLAMEMAN, Create, End, Answer>(task, data, msg, p1, p2);
}
