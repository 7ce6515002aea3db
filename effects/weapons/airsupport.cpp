// The airstrike's and the rocket salvo's trails, flashes and burst damage.
#include "effects/weapons/airsupport.h"

#include "effects/services/airexplode.h"
#include "effects/services/smoketrail.h"
#include "engine/math/argb.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// A trail channel: the ambient channel lifted towards white.
constexpr float kTrailLift = 510.0f;
constexpr float kTrailShare = 0.333f;
constexpr uint32_t kTrailAlpha = 220;
// Units are hit at their position raised by this.
constexpr float kHitRaise = 2.0f;
// The units one burst can reach; the grid query gathers them before any is hurt, since damage
// may move or end units.
constexpr int32_t kMaxVictims = 256;

// A channel is (ambient + 510) × 0.333, masked to a byte: ambient 0 gives 169 and ambient 255
// gives 254.
uint32_t Channel(float ambient) {
  return static_cast<uint32_t>((static_cast<float>(static_cast<int32_t>(ambient)) + kTrailLift) *
                               kTrailShare) & 0xFFu;
}

// Ids are kept rather than pointers, so each unit is looked up again before each hit.
struct VICTIMS {
  const VNUNIT* self;
  SPW_VECTOR at;
  float range;
  int32_t n;
  uint32_t ids[kMaxVictims];
};

int32_t Gather(void*, VNUNIT* unit, void* user) {
  auto* v = static_cast<VICTIMS*>(user);
  // The grid answers whole cells: only the units within the range of the point count.
  if (unit == v->self || v->n >= kMaxVictims || SPW_VecDist(&unit->vPos, &v->at) > v->range) return 1;
  v->ids[v->n++] = unit->dwId;
  return 1;
}

void Hit(VNUNIT* weapon, VNUNIT* unit, const SPW_VECTOR& at, uint32_t creditId) {
  SPW_VECTOR dir{0.0f, 0.0f, 1.0f};
  float d = 0.0f;
  // A unit straight above or below the point is hit straight up at distance 0. Otherwise the
  // direction runs from the point to the unit raised by 2: point (0,0,0) and unit (3,4,0) give d =
  // √29 ≈ 5.39.
  if (unit->vPos.x != at.x || unit->vPos.y != at.y) {
    dir = SPW_VSub({unit->vPos.x, unit->vPos.y, unit->vPos.z + kHitRaise}, at);
    d = SPW_VecNormalise(&dir);
  }
  // Id and type are read before the damage, which may end the unit. A kill counts only when the
  // unit was alive before the hit and dead after it.
  const uint32_t id = unit->dwId;
  const int32_t type = unit->nType;
  const bool wasAlive = !vnUNIT_IsDead(id);
  vnInflictDamage(weapon, unit, d, &unit->vPos, &dir, nullptr);
  const bool killed = wasAlive && vnUNIT_IsDead(id);
  // The credited unit is told of every hit, with a null victim when there was no kill.
  if (VNUNIT* credited = creditId ? vnUNITMAN_GetUnit(creditId) : nullptr)
    vnWEAPON_CreditKill(credited, killed ? unit : nullptr, weapon->nType, type, VNWEAPON_CREDIT_UNIT);
}

}  // namespace

uint32_t vnAIRSUPPORT_TrailColour(uint32_t alpha) {
  const SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Without a scene the ambient is zero, so each channel is 169.
  const SPW_COLOUR a = scene ? scene->ambient : SPW_COLOUR{};
  return SPW_Argb(alpha, Channel(a.r), Channel(a.g), Channel(a.b));
}

VNSMOKETRAIL* vnAIRSUPPORT_StartTrail(const VNAIRSUPPORT_TRAIL& look, const SPW_VECTOR& at,
                                      const SPW_VECTOR& handle) {
  const VNSMOKETRAIL_REQUEST r{.vPos = at,
                               .vVector = handle,
                               .fWidth1 = look.fWidth1,
                               .fWidth2 = look.fWidth2,
                               .nMaxSubdivisions = look.nMaxSubdivisions,
                               .fLifetime = look.fLifetime,
                               .fFadeStart = look.fFadeStart,
                               .dwColour1Start = vnAIRSUPPORT_TrailColour(kTrailAlpha),
                               .dwColour1End = vnAIRSUPPORT_TrailColour(0),
                               .nMinSides = look.nMinSides,
                               .nMaxSides = look.nMaxSides,
                               .dwFlags = look.dwFlags};
  VNSMOKETRAIL* trail = vnSmokeTrail_Start(&r);
  // The first point is added at once, so the trail starts with a point at its emitter.
  if (trail) vnSmokeTrail_AddPoint(trail, &at, &handle);
  return trail;
}

void vnAIRSUPPORT_MoveTrailHead(VNSMOKETRAIL* trail, const SPW_VECTOR& pos, const SPW_VECTOR& vector) {
  VNSMOKETRAIL_POINT* head = vnSmokeTrail_LiveHead(trail);
  if (!head) return;
  head->vPos = pos;
  head->vVector = vector;
  // Renewing the birth keeps the head from ageing while it follows.
  head->fBirth = trail->fAge;
}

void vnAIRSUPPORT_Flash(const VNAIREXPLODE_REQUEST& request) {
  if (SGE_TASK* task = vnMISSCONT_GetAirExplosionTask())
    SGE_Send(task, SGM_AIREXPLODE_START, SGE_PtrParam(&request), 0);
}

int32_t vnAIRSUPPORT_Burst(VNUNIT* weapon, const SPW_VECTOR& at, uint32_t creditId, int32_t times) {
  VNUNITMAN* manager = vnUNITMAN_Get();
  // With no weapon, manager or grid, or a count that is not positive, nothing is hit.
  if (!weapon || !manager || !manager->pGrid || times <= 0) return 0;
  VICTIMS v{};
  v.self = weapon;
  v.at = at;
  v.range = vnUNIT_AttrFloat(weapon, VN_ATTR_RANGE);
  // The range comes from the weapon's range attribute, and only observable units are asked for.
  vnGrid_QueryRadius(Gather, &v, manager->pGrid, nullptr, &at, v.range, VNUNIT_F_OBSERVABLE, 0);
  const uint32_t selfId = weapon->dwId;
  int32_t hits = 0;
  for (int32_t i = 0; i < v.n; ++i) {
    // Each hit looks the unit up again. A unit that is gone or has no controller, or a weapon
    // whose id has changed, ends the burst, and that unit is not counted.
    for (int32_t k = 0; k < times; ++k) {
      VNUNIT* unit = vnUNITMAN_GetUnit(v.ids[i]);
      // The weapon itself may have gone with a hit (its record taken by another unit).
      if (!unit || !unit->pController || weapon->dwId != selfId) return hits;
      Hit(weapon, unit, at, creditId);
    }
    // A unit is counted only once all of its hits are dealt.
    ++hits;
  }
  return hits;
}
