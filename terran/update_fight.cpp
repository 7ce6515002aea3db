// The soldier's fighting: choosing a target, the weapon's range, aiming the body, firing at a
// unit or a point, and the attack orders built on them.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "terran/behave.h"
#include "terran/draw.h"
#include "terran/handler.h"
#include "terran/movement.h"
#include "terran/orders.h"
#include "terran/update.h"
#include "terran/weapons.h"
#include "world/mover/mover.h"
#include "world/unittype/attributes.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// A soldier keeps its target this long before it looks for a nearer one.
constexpr float kRetargetSeconds = 0.4f;
// The weapon's range less this margin is where a soldier stops to fire.
constexpr float kRangeMargin = 2.0f;
// The body turns at most this fast toward a target outside the aiming cone, radians a second,
// and not at all for a point nearer than this over the ground.
constexpr float kTurnRate = 5.0f;
constexpr float kLeastTurnDistance = 1.0f;
// A torso step this large stays when the body turns as well.
constexpr float kKeepTorsoStep = 2.0f;
// Fast soldiers engage inside 12 m.
constexpr float kFastReach = 12.0f;
// An attack point is aimed at this high above the ground.
constexpr float kPointLift = 1.0f;

// SPW_VecDistSq inline, the same sums in the same order: the target search takes it for every
// enemy a soldier sees.
float DistSq(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const SPW_VECTOR d = SPW_VSub(a, b);
  return SPW_VDot(d, d);
}

SPW_VECTOR ModelPosition(const VNTERUNIT* s) { return s->model ? s->model->t.vPos : s->unit->vPos; }

uint32_t Mode(const VNTERUNIT* s) { return s->engagementMode & VNTERUNIT_ENGAGE_MASK; }

bool Between(int32_t type, int32_t first, int32_t last) { return type >= first && type <= last; }


// Units nobody shoots at on sight.
bool NeverATarget(int32_t type) {
  return type == VN_UNIT_TYPE_PE_AMMO_DUMP || type == VN_UNIT_TYPE_PE_SNOW_MOUND ||
         type == VN_UNIT_TYPE_PE_POWERGATE;
}

float Visibility(const VNUNIT* unit) {
  const float* v = unit->pController ? SGE_Ask<float>(unit->pController, SGM_UNIT_GET_SCALE, 0, 0)
                                     : nullptr;
  return v ? *v : 1.0f;
}

float WeaponRange(const VNUNIT* weapon) { return vnUNIT_AttrFloat(weapon, VN_ATTR_RANGE); }

// The point a soldier aims at on the unit: the hit point of the aim cache, else the unit's own.
SPW_VECTOR AimPoint(VNUNIT* target, VNTERUNIT_AIMCACHE* aim) {
  int32_t none = -1;
  SPW_VECTOR at = target->vPos, dir{};
  vnWEAPON_GetLocator(target, aim ? &aim->nodes[0] : &none, &at, &dir);
  return at;
}

// What a soldier's target search reads once rather than for every candidate.
struct SEEKER {
  const VNTERUNIT* s;
  uint32_t enemies;  // the soldier's player's enemy mask
  float range;       // the soldier's sight
  const VNUNIT* weapon;
};

SEEKER Seeker(const VNTERUNIT* s) {
  const VNPLAYER* player =
      SGE_Ask<VNPLAYER>(vnUNITMAN_GetTask(), SGM_UNITMAN_PLAYER_BY_ID, s->unit->dwPlayer, 0);
  return {s, player ? player->dwEnemyMask : 0u, vnUNIT_AttrFloat(s->unit, VN_ATTR_RANGE),
          vnTERUNIT_CurrentItem(s->unit)};
}

bool Passes(const SEEKER& k, const VNUNIT* c) {
  if (!(k.enemies & c->dwPlayer) || NeverATarget(c->nType) || vnUNIT_IsDeadUnit(c)) return false;
  if (!(k.s->engagementMode & 0x2) &&
      (c->nType == VN_UNIT_TYPE_BUG_CHARIOT || c->nType == VN_UNIT_TYPE_BUG_WORKER))
    return false;
  if (vnUNITTYPE_IsSceneryProp(c->nType)) return false;
  if (k.weapon && !vnTERUNIT_IsValidTarget(k.weapon->nType, 0, c)) return false;
  const float reach = k.range * Visibility(c);
  return DistSq(k.s->unit->vPos, c->vPos) < reach * reach;
}

// The nearest enemy among the sighted that passes, the first in the list on a tie, and whether
// the current target passes. The checks cost several messages a candidate, so the enemies are
// tried nearest first and the search stops at the first that passes.
struct CHOICE {
  VNUNIT* best = nullptr;
  float bestD2 = 0.0f;
  bool currentPasses = false;
  VNUNIT* current = nullptr;  // the current target when it passes
  const VNUNIT* weapon = nullptr;  // the weapon the targets passed for
};

// The current target when the soldier sees it, found by its record among the sighted, none of
// whose records is read. Its place in the last list is looked at first: a long list costs a
// line a few entries.
VNUNIT* SightedTarget(VNTERUNIT* s, int32_t sighted) {
  VNUNIT* target = s->targetId ? vnUNITMAN_GetUnit(static_cast<uint32_t>(s->targetId)) : nullptr;
  VNUNIT* const* list = s->unit->ppSighted;
  if (!target || !list) return nullptr;
  const int32_t hint = s->targetSlot;
  if (hint >= 0 && hint < sighted && list[hint] == target) return target;
  VNUNIT* const* at = std::find(list, list + sighted, target);
  if (at == list + sighted) return nullptr;
  s->targetSlot = static_cast<int32_t>(at - list);
  return target;
}

// With `stick` a current target that passes is kept whatever is nearer: then only its checks
// are asked, and the enemies around are not read.
CHOICE Nearest(VNTERUNIT* s, bool stick) {
  const VNUNIT* unit = s->unit;
  const SEEKER k = Seeker(s);
  struct NEAR {
    float d2;
    int32_t i;
  };
  // The manager lists at most VNUNITMAN_SIGHT_PER_UNIT sightings a unit: no allocation a frame.
  std::array<NEAR, VNUNITMAN_SIGHT_PER_UNIT> near;
  const int32_t sighted = std::min(unit->nSighted, VNUNITMAN_SIGHT_PER_UNIT);
  if (stick) {
    VNUNIT* current = SightedTarget(s, sighted);
    if (current && Passes(k, current)) {
      CHOICE kept;
      kept.currentPasses = true;
      kept.current = current;
      kept.weapon = k.weapon;
      return kept;
    }
  }
  const auto before = [](const NEAR& a, const NEAR& b) { return a.d2 < b.d2 || (a.d2 == b.d2 && a.i < b.i); };
  int32_t count = 0;
  int32_t first = -1;  // the nearest's place, found while the list is made
  int32_t tried = -1;  // the current target's place in the list, its checks made
  CHOICE out;
  out.weapon = k.weapon;
  for (int32_t i = 0; i < sighted; ++i) {
    VNUNIT* c = unit->ppSighted[i];
    if (!c || !(k.enemies & c->dwPlayer)) continue;
    const float d2 = DistSq(unit->vPos, c->vPos);
    const NEAR entry{d2 == d2 ? d2 : std::numeric_limits<float>::infinity(), i};
    if (first < 0 || before(entry, near[static_cast<size_t>(first)])) first = count;
    near[static_cast<size_t>(count++)] = entry;
    if (static_cast<int32_t>(c->dwId) == s->targetId && !out.currentPasses) {
      s->targetSlot = i;
      out.currentPasses = Passes(k, c);
      out.current = out.currentPasses ? c : nullptr;
      tried = i;
    }
  }
  // Nearest first by a selection, not a sort: the nearest enemy nearly always passes.
  while (count > 0) {
    NEAR* nearest = first >= 0 ? &near[static_cast<size_t>(first)]
                               : std::min_element(near.data(), near.data() + count, before);
    first = -1;
    VNUNIT* c = unit->ppSighted[nearest->i];
    // The current target is most often the nearest: its checks are not asked twice.
    if (nearest->i == tried ? out.currentPasses : Passes(k, c)) {
      out.best = c;
      out.bestD2 = nearest->d2;
      break;
    }
    *nearest = near[static_cast<size_t>(--count)];
  }
  return out;
}

// The heavy weapon put away after a hit comes back when the target changes or goes.
void TakeBackReadyItem(VNTERUNIT* s) {
  if (!(s->modeFlags & VNTERUNIT_MF_WEAPON_STOWED)) return;
  vnTERUNIT_SelectItem(s, s->readyItemId, 0);
  s->modeFlags &= ~VNTERUNIT_MF_WEAPON_STOWED;
}

// The body turns toward the point by at most the frame's turn.
void TurnBody(VNTERUNIT* s, const SPW_VECTOR& point) {
  VNMOVER_RECORD* move = s->unit->pMove;
  const SPW_VECTOR from = ModelPosition(s);
  const float dx = point.x - from.x, dy = point.y - from.y;
  if (!move || !(std::hypot(dx, dy) > kLeastTurnDistance)) return;
  const float facing = std::atan2(move->vHeading.y, move->vHeading.x);
  float delta = std::atan2(dy, dx) - facing;
  while (delta > SPW_PI) delta -= 2.0f * SPW_PI;
  while (delta < -SPW_PI) delta += 2.0f * SPW_PI;
  const float step = kTurnRate * SGE_GetFrameTime();
  const float a = facing + (delta > 0.0f ? std::fmin(delta, step) : std::fmax(delta, -step));
  SPW_VECTOR heading{std::cos(a), std::sin(a), 0.0f};
  vnTERUNIT_SendMover(s, SGM_MOVER_SET_FACING, SGE_PtrParam(&heading));
  if (s->lowerState != VN_TERUNIT_LOWER_RUNNING) vnTERUNIT_SendMover(s, SGM_MOVER_STEP);
}

// Runs the torso aim toward the point, seen from the origin or else the unit's position, on the
// model's aim angles; whether the point lies in the torso's cone. The facing is the mover's, else
// the way the unit looks.
bool AimTorso(VNTERUNIT* s, const SPW_VECTOR& point, const SPW_VECTOR* origin,
              VNTERUNIT_AIMOUT* out) {
  *out = {};
  if (!s->model) return false;
  s->model->nOverrideNode = s->torsoNode;
  const VNMOVER_RECORD* move = s->unit->pMove;
  const SPW_VECTOR facing = move ? move->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
  const SPW_VECTOR& from = origin ? *origin : s->unit->vPos;
  const SPW_VECTOR toTarget{point.x - from.x, point.y - from.y, point.z - from.z};
  return vnTERUNIT_AimUpperBody(&s->model->vOverrideAngles, facing, toTarget, nullptr,
                                s->aimPitchLimit, std::cos(s->aimYawLimit), out) != 0;
}

// A torso aim worked out and taken back: whether the point lies in the cone, and the angles and
// body turn that taking it sets.
struct AIMTRY {
  bool aimed = false;
  SPW_VECTOR kept{}, angles{};
  VNTERUNIT_AIMOUT out{};
};

AIMTRY TryAim(VNTERUNIT* s, const SPW_VECTOR& point, const SPW_VECTOR* origin) {
  AIMTRY t;
  t.kept = s->model->vOverrideAngles;
  t.aimed = AimTorso(s, point, origin, &t.out);
  t.angles = s->model->vOverrideAngles;
  s->model->vOverrideAngles = t.kept;
  return t;
}

// Takes a tried aim from the angles the model still holds. The body turns under the torso: the
// torso keeps its angles unless it made a large step.
void KeepAim(VNTERUNIT* s, const AIMTRY& t, const SPW_VECTOR& point) {
  s->model->vOverrideAngles = t.angles;
  if (t.out.bodyTurn == 0.0f) return;
  TurnBody(s, point);
  if (std::fabs(t.out.bodyTurn) < kKeepTorsoStep) s->model->vOverrideAngles = t.kept;
}

// Where the shot leaves: the muzzle the gun's own aim test measures from, else the torso. Seen
// from the feet, a point close by and low sits far above the line the gun must take.
SPW_VECTOR ShotOrigin(VNTERUNIT* s) {
  SPW_VECTOR at = s->unit->vPos;
  if (vnTERUNIT_GetMuzzlePointKept(&s->muzzle, vnTERUNIT_CurrentItem(s->unit), &at, nullptr)) return at;
  SPW_MATRIX m{};
  if (s->model && s->torsoNode >= 0 &&
      SPW_GetNodeWorldTransform(s->model, s->torsoNode, &m, nullptr))
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
  return s->unit->vPos;
}

void FiringPose(VNTERUNIT* s, SGE_TASK* task) {
  s->upperState = VN_TERUNIT_UPPER_FIRING;
  s->upperLocked = 0;
  s->sinceShot = 0.0f;
  s->idleTime = 0.0f;
  s->idlePeriods = 0;
  if (s->model) vnTERUNIT_ApplyAnimation(task, s->model, s);
}

// After a shot the weapon may be empty: the next one with rounds comes up.
void SwitchWhenEmpty(VNTERUNIT* s) {
  if (vnTERUNIT_CurrentItem(s->unit) && !vnWEAPON_CurrentHasAmmo(s->unit))
    vnTERUNIT_NextUsableWeapon(s);
}

}  // namespace

int32_t vnTERUNIT_IsValidTarget(int32_t weaponType, int32_t, const VNUNIT* target) {
  if (!target || vnTERUNIT_SendUnit(target, SGM_TERUNIT_GET_ATTACK_TARGET)) return 0;
  const int32_t t = target->nType;
  if (vnTERUNIT_IsGrenadeOrMissile(weaponType) || weaponType == VN_UNIT_TYPE_WEAPON_MICROROCKETS)
    return t != VN_UNIT_TYPE_PE_SNOW_MOUND;
  if (vnTERUNIT_IsCaptureWeapon(weaponType))
    return t == VN_UNIT_TYPE_BUG_CORTEX || Between(t, VN_UNIT_TYPE_BUG_CHAMELEON, VN_UNIT_TYPE_BUG_LARVAL) ||
           Between(t, VN_UNIT_TYPE_BUG_ROYALWARRIOR, VN_UNIT_TYPE_BUG_SPITBUG) ||
           Between(t, VN_UNIT_TYPE_BUG_WARRIOR, VN_UNIT_TYPE_BUG_PSYCHO_WORKER);
  if (weaponType == VN_UNIT_TYPE_WEAPON_ENGSHOCK)
    return !vnUNITTYPE_IsSceneryProp(t) && t != VN_UNIT_TYPE_PE_SNOW_MOUND &&
           t != VN_UNIT_TYPE_PE_EGG_CLUSTER && t != VN_UNIT_TYPE_PE_BUGHOLE &&
           t != VN_UNIT_TYPE_PE_DROPCAPSULE && t != VN_UNIT_TYPE_PE_POWERGATE &&
           t != VN_UNIT_TYPE_PE_GATE && t != VN_UNIT_TYPE_PE_SOLARCOLLECTOR &&
           t != VN_UNIT_TYPE_PE_FORTWALL;
  return 1;
}

VNUNIT* vnTERUNIT_ChooseTarget(VNTERUNIT* s, float* outDistance2, int32_t* outInRange,
                               VNTERUNIT_AIMED* outAimed) {
  if (outAimed) *outAimed = {};
  VNUNIT* unit = s->unit;
  const bool stick = Mode(s) == VNTERUNIT_ENGAGE_CHARGE || s->retargetTimer > 0.0f;
  const CHOICE choice = Nearest(s, stick);
  VNUNIT* best = choice.best;
  float bestD2 = choice.bestD2;
  const bool currentPasses = choice.currentPasses;
  if (!currentPasses) s->wasHit = 0;
  if (stick && currentPasses) {
    best = choice.current;
    bestD2 = SPW_VecDistSq(&unit->vPos, &best->vPos);
  }
  *outInRange = 0;
  *outDistance2 = bestD2;
  if (!best) {
    s->stateFlags &= ~VNTERUNIT_SF_IN_RANGE;
    s->targetId = 0;
    s->retargetTimer = -1.0f;
    TakeBackReadyItem(s);
    return nullptr;
  }
  if (static_cast<int32_t>(best->dwId) != s->targetId) {
    vnTERUNIT_RefreshAimCache(s, best);
    TakeBackReadyItem(s);
  }
  s->targetId = static_cast<int32_t>(best->dwId);
  if (!stick) s->retargetTimer = kRetargetSeconds;
  *outInRange = vnTERUNIT_InWeaponRange(s, nullptr, best, 1, &s->aimCache, 0, outAimed);
  if (outAimed && choice.weapon) {
    outAimed->checked = 1;
    outAimed->weaponType = choice.weapon->nType;
  }
  return best;
}

int32_t vnTERUNIT_InWeaponRange(VNTERUNIT* s, const SPW_VECTOR* point, VNUNIT* target,
                                int32_t margin, VNTERUNIT_AIMCACHE* aim, int32_t flat,
                                VNTERUNIT_AIMED* outAimed) {
  if (outAimed) *outAimed = {};
  const VNUNIT* weapon = vnTERUNIT_CurrentItem(s->unit);
  if (!weapon) {
    s->stateFlags &= ~VNTERUNIT_SF_IN_RANGE;
    return 0;
  }
  SPW_VECTOR at = target ? AimPoint(target, aim) : (point ? *point : s->unit->vPos);
  if (outAimed && target && aim) *outAimed = {target, aim->nodes[0], at};
  SPW_VECTOR from = s->unit->vPos;
  if (flat) at.z = from.z;
  const float d2 = SPW_VecDistSq(&from, &at);
  const float r = WeaponRange(weapon);
  const bool in = margin ? d2 < (r - kRangeMargin) * (r - kRangeMargin) : d2 < r * r - 1.0f;
  if (in)
    s->stateFlags |= VNTERUNIT_SF_IN_RANGE;
  else
    s->stateFlags &= ~VNTERUNIT_SF_IN_RANGE;
  return in ? 1 : 0;
}

int32_t vnTERUNIT_AimTest(VNTERUNIT* s, const SPW_VECTOR* point, const SPW_VECTOR* origin) {
  return s->model && TryAim(s, *point, origin).aimed ? 1 : 0;
}

int32_t vnTERUNIT_AimAt(VNTERUNIT* s, const SPW_VECTOR* point, const SPW_VECTOR* origin) {
  if (!s->model) return 0;
  const AIMTRY tried = TryAim(s, *point, origin);
  KeepAim(s, tried, *point);
  return tried.aimed ? 1 : 0;
}

void vnTERUNIT_RefreshAimCache(VNTERUNIT* s, VNUNIT* target) {
  if (!target) return;
  SPW_VECTOR from = s->unit->vPos;
  from.z += kPointLift;
  vnTERUNIT_GetMuzzlePointKept(&s->muzzle, vnTERUNIT_CurrentItem(s->unit), &from, nullptr);
  SPW_VECTOR dir{};
  vnWEAPON_GetTargetPoint(target, &from, &s->aimCache.nodes[0], &s->aimCache.point, &dir);
}

int32_t vnTERUNIT_AttackUnit(SGE_TASK* task, VNTERUNIT* s, VNUNIT* target,
                             VNTERUNIT_AIMCACHE* aim, int32_t fire, const VNTERUNIT_AIMED* tested) {
  vnTERUNIT_SelectEngineerTool(s);
  VNUNIT* weapon = vnTERUNIT_CurrentItem(s->unit);
  if (!weapon || !target) return 0;
  vnTERUNIT_DebugLine(s, VNTERUNIT_DEBUG_AIM, VNTERUNIT_AIM_LINE_HEIGHT, VNTERUNIT_AIM_LINE_COLOUR,
                      weapon);
  const VNORDER* order = vnORDER_Current(s->unit);
  if (vnTERUNIT_HoldsHeavyWeapon(s->unit) &&
      vnTERUNIT_OrderKind(order) != VNTERUNIT_ORDER_ATTACK_UNIT) {
    if (Mode(s) == VNTERUNIT_ENGAGE_CHARGE) vnTERUNIT_SelectFallbackWeapon(s);
    return 1;
  }
  // The target choice just asked the target whether it may be shot with a weapon of this type.
  const bool checked = tested && tested->unit == target && tested->checked &&
                       tested->weaponType == weapon->nType;
  if (!checked && !vnTERUNIT_IsValidTarget(weapon->nType, 0, target)) return 0;
  // The hit point asked again gives what the range test took: the same messages to the target.
  const bool taken = tested && aim && tested->unit == target && tested->node == aim->nodes[0];
  const SPW_VECTOR at = taken ? tested->at : AimPoint(target, aim);
  // A tried aim is the one the next aim takes while nothing turned the soldier in between: the
  // soldier out of the cone turns by the first try and aims by the second.
  const SPW_VECTOR origin = ShotOrigin(s);
  AIMTRY tried = s->model ? TryAim(s, at, &origin) : AIMTRY{};
  bool aimed = tried.aimed;
  if (!aimed && s->model && s->lowerState != VN_TERUNIT_LOWER_RUNNING) {
    KeepAim(s, tried, at);
    tried = TryAim(s, at, &origin);
    aimed = tried.aimed;
  }
  if (fire) {
    if (s->model) KeepAim(s, tried, at);
    FiringPose(s, task);
  } else if (s->lowerState == VN_TERUNIT_LOWER_RUNNING && s->model) {
    s->model->vOverrideAngles.x = s->model->vOverrideAngles.z = 0.0f;
  }
  const int32_t node = aim ? aim->nodes[0] : -1;
  // The point just taken on the target is where the weapon aims: it need not ask again.
  vnWEAPON_OfferAimPoint(target, node, &at);
  const auto answer = static_cast<int32_t>(
      vnTERUNIT_SendUnit(weapon, SGM_WEAPON_FIRE, SGE_PtrParam(target), node));
  vnWEAPON_OfferAimPoint(nullptr, -1, nullptr);
  if ((answer & VNWEAPON_NO_AMMO) || !vnWEAPON_CurrentHasAmmo(s->unit))
    return vnTERUNIT_NextUsableWeapon(s) ? 0 : 2;
  if (answer & VNWEAPON_OUT_OF_RANGE) {
    if (Mode(s) == VNTERUNIT_ENGAGE_CHARGE && !s->exhausted &&
        !(s->stateFlags & VNTERUNIT_SF_HELD) &&
        vnTERUNIT_OrderKind(order) != VNTERUNIT_ORDER_HOLD_FIRE_AT_WILL) {
      vnTERUNIT_SendMover(s, SGM_MOVER_GOTO, SGE_PtrParam(&at));
      s->lowerState = VN_TERUNIT_LOWER_RUNNING;
      s->upperState = VN_TERUNIT_UPPER_RUNNING;
      s->upperLocked = s->lowerLocked = 0;
    }
    return 0;
  }
  if (answer & VNWEAPON_BLOCKED) return 3;
  if (answer & VNWEAPON_TOO_CLOSE) {
    if (vnTERUNIT_OrderKind(order) != VNTERUNIT_ORDER_HOLD_FIRE_AT_WILL) vnTERUNIT_FaceAway(s, &at);
    return 4;
  }
  if ((answer & VNWEAPON_FIRED) && aimed) {
    vnTERUNIT_AimAt(s, &at, &origin);
    FiringPose(s, task);
    s->modeFlags |= VNTERUNIT_MF_FIRED_AT_TARGET;
    SwitchWhenEmpty(s);
    vnTERUNIT_RaiseAlert(s);
    return 1;
  }
  return 0;
}

int32_t vnTERUNIT_FirePoint(SGE_TASK* task, VNTERUNIT* s, const SPW_VECTOR* point, int32_t fire,
                            int32_t alternate) {
  VNUNIT* weapon = vnTERUNIT_CurrentItem(s->unit);
  if (!weapon) return 0;
  const SPW_VECTOR origin = ShotOrigin(s);
  bool aimed = vnTERUNIT_AimTest(s, point, &origin) != 0;
  if (!aimed && s->lowerState != VN_TERUNIT_LOWER_RUNNING) {
    vnTERUNIT_AimAt(s, point, &origin);
    aimed = vnTERUNIT_AimTest(s, point, &origin) != 0;
  }
  const SPW_VECTOR from = ModelPosition(s);
  SPW_VECTOR dir{point->x - from.x, point->y - from.y, point->z - from.z};
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  if (length > 0.0f) dir = {dir.x / length, dir.y / length, dir.z / length};
  if (fire) FiringPose(s, task);
  const int32_t msg = alternate ? SGM_WEAPON_FIRE_ALTERNATE : SGM_WEAPON_FIRE_AT_POINT;
  const auto answer = static_cast<int32_t>(
      vnTERUNIT_SendUnit(weapon, msg, SGE_PtrParam(point), SGE_PtrParam(&dir)));
  if (answer & VNWEAPON_NO_AMMO) return vnTERUNIT_NextUsableWeapon(s) ? 0 : 1;
  if (answer & VNWEAPON_OUT_OF_RANGE) return 5;
  if (answer & VNWEAPON_BLOCKED) return 3;
  if (answer & VNWEAPON_TOO_CLOSE) {
    if (vnTERUNIT_OrderKind(vnORDER_Current(s->unit)) != VNTERUNIT_ORDER_HOLD_FIRE_AT_WILL)
      vnTERUNIT_FaceAway(s, point);
    return 4;
  }
  if ((answer & VNWEAPON_FIRED) && aimed) {
    FiringPose(s, task);
    s->modeFlags |= VNTERUNIT_MF_FIRED_AT_POINT;
    SwitchWhenEmpty(s);
    return 1;
  }
  SPW_VECTOR face{dir.x, dir.y, 0.0f};
  vnTERUNIT_SendMover(s, SGM_MOVER_SET_FACING, SGE_PtrParam(&face));
  return 0;
}

void vnTERUNIT_MoveToOrNearest(VNUNIT* unit, const SPW_VECTOR* point, SPW_VECTOR* out) {
  *out = *point;
  if (!unit->pMover) return;
  if (SGE_Send(unit->pMover, SGM_MOVER_GOTO, SGE_PtrParam(point), 0)) return;
  VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
  if (!planner) return;
  SPW_VECTOR vel{}, outVel{};
  int32_t blocked = 0;
  vnMOVER_SweepDisc(planner->pNetwork, nullptr, unit->fRadius, 0, &unit->vPos, point, &vel, out,
                    &outVel, &blocked, VNMOVER_SWEEP_WALLS_AND_GATES);
  SGE_Send(unit->pMover, SGM_MOVER_GOTO, SGE_PtrParam(out), 0);
}

void vnTERUNIT_EngageTarget(VNTERUNIT* s, const VNORDER* order) {
  if (vnTERUNIT_HitReaction(s)) return;
  s->lowerState = VN_TERUNIT_LOWER_RUNNING;
  s->upperState = VN_TERUNIT_UPPER_RUNNING;
  if (vnTERUNIT_HoldsHeavyWeapon(s->unit)) return;
  float d2 = 0.0f;
  int32_t found = 0;
  VNTERUNIT_AIMED aimed;
  VNUNIT* target = vnTERUNIT_ChooseTarget(s, &d2, &found, &aimed);
  if (!target) return;
  SGE_TASK* task = s->unit->pController;
  switch (Mode(s)) {
    case VNTERUNIT_ENGAGE_STEALTH:
    case VNTERUNIT_ENGAGE_NORMAL: {
      if (Mode(s) == VNTERUNIT_ENGAGE_STEALTH &&
          !vnTERUNIT_IsWithinEngageRange(s->unit->vPos, target->vPos))
        return;
      vnTERUNIT_AttackUnit(task, s, target, &s->aimCache, found, &aimed);
      if (s->wasHit && found) {
        s->lowerState = VN_TERUNIT_LOWER_IDLE;
        vnTERUNIT_SendMover(s, SGM_MOVER_GOTO, SGE_PtrParam(&s->unit->vPos));
        const SPW_VECTOR at = target->vPos;
        if (vnTERUNIT_IsClose(s, target) &&
            vnTERUNIT_OrderKind(order) != VNTERUNIT_ORDER_HOLD_FIRE_AT_WILL)
          vnTERUNIT_FaceAway(s, &at);
      }
      return;
    }
    case VNTERUNIT_ENGAGE_FAST: {
      if (d2 >= kFastReach * kFastReach) return;
      const int32_t result = vnTERUNIT_AttackUnit(task, s, target, &s->aimCache, found, &aimed);
      if (result == 1 || (found && result != 3 && result != 4)) {
        s->lowerState = VN_TERUNIT_LOWER_IDLE;
        vnTERUNIT_SendMover(s, SGM_MOVER_STOP);
      }
      return;
    }
    default: {
      s->targetId = static_cast<int32_t>(target->dwId);
      const int32_t result = vnTERUNIT_AttackUnit(task, s, target, &s->aimCache, found, &aimed);
      if (result == 1 || found == 1) vnTERUNIT_SendMover(s, SGM_MOVER_GOTO, SGE_PtrParam(&target->vPos));
      return;
    }
  }
}

void vnTERUNIT_TellNearbyUnits(VNUNIT* unit) {
  // Nearly always nothing is out of play: the sighted units' records stay unread.
  if (!(vnUNITMAN_FlagsInPlay() & VNUNIT_F_OUT_OF_PLAY)) return;
  for (int32_t i = 0; i < unit->nSighted; ++i) {
    VNUNIT* other = unit->ppSighted[i];
    if (other && (other->dwFlags & VNUNIT_F_OUT_OF_PLAY))
      vnTERUNIT_SendUnit(other, SGM_UNIT_ATTACKED_BY, static_cast<SGE_PARAM>(unit->dwId));
  }
}

namespace {

// The order ends when a weapon other than the one it was given for is held.
bool WeaponChanged(VNTERUNIT* s) {
  const bool heavy = vnTERUNIT_HoldsHeavyWeapon(s->unit) != 0;
  if (s->modeFlags & VNTERUNIT_MF_HEAVY_ATTACK) return !heavy;
  return heavy && !vnTERUNIT_HoldsCaptureWeapon(s->unit);
}

int32_t StopAndEnd(VNTERUNIT* s) {
  vnTERUNIT_SendMover(s, SGM_MOVER_STOP);
  vnORDER_Pop(s->unit);
  vnTERUNIT_RestoreAnimSpeed(s);
  return 1;
}

int32_t RunTo(VNTERUNIT* s, const VNORDER* order, const SPW_VECTOR& point) {
  SPW_VECTOR reached;
  vnTERUNIT_MoveToOrNearest(s->unit, &point, &reached);
  vnTERUNIT_EngageTarget(s, order);
  return 0;
}

}  // namespace

int32_t vnTERUNIT_RunAttackUnit(SGE_TASK* task, VNTERUNIT* s, VNORDER* order) {
  s->upperLocked = s->lowerLocked = 0;
  s->idlePeriods = 0;
  if (vnTERUNIT_OrderIsDone(order)) {
    s->lowerState = VN_TERUNIT_LOWER_IDLE;
    s->upperState = VN_TERUNIT_UPPER_IDLE;
    vnORDER_Pop(s->unit);
    return 1;
  }
  VNUNIT* target = vnUNITMAN_GetUnit(static_cast<uint32_t>(order->anWord[VNTERUNIT_ORDER_WORD_TARGET]));
  if (!target || vnUNIT_IsDead(target->dwId)) return StopAndEnd(s);
  if (vnTERUNIT_SendUnit(target, SGM_TERUNIT_GET_ATTACK_TARGET)) return StopAndEnd(s);
  if (s->stateFlags & VNTERUNIT_SF_MICRO_ROCKETS) {
    if (!vnTERUNIT_InRocketReach(s, target->vPos)) return RunTo(s, order, target->vPos);
    return vnTERUNIT_LaunchRockets(task, s, target, nullptr) ? StopAndEnd(s) : 0;
  }
  TakeBackReadyItem(s);
  VNTERUNIT_AIMED aimed;
  const int32_t inRange = vnTERUNIT_InWeaponRange(s, nullptr, target, 1, &s->aimCache, 0, &aimed);
  if (WeaponChanged(s)) return StopAndEnd(s);
  if (!inRange) return RunTo(s, order, target->vPos);
  const int32_t result = vnTERUNIT_AttackUnit(task, s, target, &s->aimCache, 1, &aimed);
  if (Mode(s) >= VNTERUNIT_ENGAGE_FAST) {
    if (result == 1) {
      s->lowerState = VN_TERUNIT_LOWER_IDLE;
      s->upperState = VN_TERUNIT_UPPER_IDLE;
      vnTERUNIT_SendMover(s, SGM_MOVER_STOP);
      s->stateFlags |= VNTERUNIT_SF_GOAL_BY_FIRE;
    } else if (result == 3 || result == 5) {
      return RunTo(s, order, target->vPos);
    }
    return 0;
  }
  if (result == 1) {
    s->stateFlags |= VNTERUNIT_SF_GOAL_BY_FIRE;
    if (s->modeFlags & VNTERUNIT_MF_HEAVY_ATTACK) return StopAndEnd(s);
  }
  if (result == 4) return 0;
  if (result == 3 || result == 5) return RunTo(s, order, target->vPos);
  const SPW_VECTOR at = target->vPos;
  if (vnTERUNIT_IsClose(s, target) && vnTERUNIT_FaceAway(s, &at)) {
    s->idleTime = 0.0f;
    s->idlePeriods = 0;
  } else {
    s->lowerState = VN_TERUNIT_LOWER_IDLE;
    s->upperState = VN_TERUNIT_UPPER_IDLE;
    vnTERUNIT_SendMover(s, SGM_MOVER_STOP);
  }
  return 0;
}

int32_t vnTERUNIT_RunAttackPoint(SGE_TASK* task, VNTERUNIT* s, VNORDER* order) {
  s->upperLocked = s->lowerLocked = 0;
  if (vnTERUNIT_OrderIsDone(order) || (s->stateFlags & VNTERUNIT_SF_GOAL_BY_FIRE)) {
    vnORDER_Pop(s->unit);
    return 1;
  }
  if (s->stateFlags & VNTERUNIT_SF_MICRO_ROCKETS) {
    const SPW_VECTOR point = vnTERUNIT_OrderPoint(order);
    if (!vnTERUNIT_InRocketReach(s, point)) return RunTo(s, order, point);
    return vnTERUNIT_LaunchRockets(task, s, nullptr, &point) ? StopAndEnd(s) : 0;
  }
  TakeBackReadyItem(s);
  SPW_VECTOR point = vnTERUNIT_OrderPoint(order);
  point.z += kPointLift;
  if (vnTERUNIT_InWeaponRange(s, &point, nullptr, 0, &s->aimCache, 0)) {
    const int32_t result =
        vnTERUNIT_FirePoint(task, s, &point, 1, (s->modeFlags & VNTERUNIT_MF_ALT_FIRE) ? 1 : 0);
    if (result == 1) {
      s->lowerState = VN_TERUNIT_LOWER_IDLE;
      s->upperState = VN_TERUNIT_UPPER_IDLE;
      vnTERUNIT_SendMover(s, SGM_MOVER_STOP);
      s->stateFlags |= VNTERUNIT_SF_GOAL_BY_FIRE;
      return 0;
    }
    if (result != 3 && result != 5) return 0;
  } else if (s->modeFlags & VNTERUNIT_MF_ALT_FIRE) {
    s->stateFlags |= VNTERUNIT_SF_GOAL_BY_FIRE;
  }
  return RunTo(s, order, point);
}

int32_t vnTERUNIT_RunFirePoint(SGE_TASK* task, VNTERUNIT* s, VNORDER* order) {
  if (vnTERUNIT_OrderIsDone(order)) {
    vnORDER_Pop(s->unit);
    return 1;
  }
  const SPW_VECTOR point = vnTERUNIT_OrderPoint(order);
  if (vnTERUNIT_InWeaponRange(s, &point, nullptr, 0, &s->aimCache, 1)) {
    s->lowerState = VN_TERUNIT_LOWER_IDLE;
    s->upperState = VN_TERUNIT_UPPER_IDLE;
    vnTERUNIT_SendMover(s, SGM_MOVER_STOP);
    const int32_t result = vnTERUNIT_FirePoint(task, s, &point, 1, 0);
    if (result == 1) {
      vnORDER_Pop(s->unit);
      return 1;
    }
    if (result != 3) return 0;
  }
  vnTERUNIT_SendMover(s, SGM_MOVER_GOTO, SGE_PtrParam(&point));
  s->lowerState = VN_TERUNIT_LOWER_RUNNING;
  s->upperState = VN_TERUNIT_UPPER_RUNNING;
  s->upperLocked = s->lowerLocked = 0;
  return 0;
}
