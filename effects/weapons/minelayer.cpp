// The mine layer class.
#include "effects/weapons/minelayer.h"

#include <cmath>
#include <cstring>

#include "effects/weapons/mine.h"
#include "engine/collide/collide.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// Mines sit kRowLength/count apart, starting half a row to one side of the point: 3 mines land at
// offsets -7.5, -2.5 and 2.5, so the row leans half a step toward the negative side.
constexpr float kRowLength = 15.0f;
// Each mine is pushed a random 0 to 2.97 along the approach.
constexpr float kPushStep = 0.03f;
// The ground under a mine: a probe down from this height over this length, and the mine's lift.
constexpr float kProbeRaise = 1.5f;
constexpr float kProbeLength = 2.25f;
constexpr float kMineLift = 0.25f;
constexpr int32_t kLaySound = 705;

// The seconds between rows come from the rate attribute, e.g. a rate of 0.5 gives 2 s. A rate of
// zero or below gives 0, so Reasons never holds the layer back as not ready.
float Interval(const VNMINELAYER* self) {
  const float rate = vnUNIT_AttrFloat(self->pUnit, VNWEAPON_ATTR_RATE);
  return rate > 0.0f ? 1.0f / rate : 0.0f;
}

void Create(VNMINELAYER* self, VNUNIT* unit) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->dwRoundType = VNWEAPON_NO_ROUND;
  // The timer starts one full interval in, so the first row passes the readiness check at once.
  if (unit) self->fSinceShot = Interval(self);
}

// The reasons not to lay at the point, from where the holder stands.
int32_t Reasons(VNMINELAYER* self, const VNUNIT* holder, const SPW_VECTOR& point,
                const SPW_VECTOR* facing) {
  // Each failed check adds its own bit, so the caller sees every reason at once; 0 means it may
  // lay. Distance is measured on the ground plane only, so a height difference never makes the
  // point too close or out of range.
  int32_t reasons = 0;
  const float dx = point.x - holder->vPos.x, dy = point.y - holder->vPos.y;
  const float d2 = dx * dx + dy * dy;
  const float range = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE);
  if (d2 < 1.0f) reasons |= VNWEAPON_TOO_CLOSE;
  if (d2 > range * range) reasons |= VNWEAPON_OUT_OF_RANGE;
  if (!vnWEAPON_EnsureLoaded(self->pUnit)) reasons |= VNWEAPON_NO_AMMO;
  // The facing is optional. Both vectors are normalised so that the dot product is the cosine of
  // the angle between them, which is compared against the 10-degree cone.
  if (facing) {
    SPW_VECTOR dir = SPW_VSub(point, holder->vPos), aim = *facing;
    SPW_VecNormalise(&dir);
    SPW_VecNormalise(&aim);
    if (SPW_VDot(dir, aim) < VNWEAPON_CONE_10_DEGREES) reasons |= VNWEAPON_OFF_AIM;
  }
  if (self->fSinceShot < Interval(self)) reasons |= VNWEAPON_NOT_READY;
  return reasons;
}

// The ground under the place: the terrain, or scenery the probe down meets higher up.
float GroundUnder(const SPW_VECTOR& place) {
  // The terrain height comes first. The probe starts kProbeRaise above the place and runs
  // kProbeLength down, and a hit counts only if it lies above the terrain; with no scene or no
  // hit, the terrain stands.
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_VECTOR ground = place;
  SPW_GetTerrainHeight(scene, &ground);
  const SPW_VECTOR start{place.x, place.y, place.z + kProbeRaise};
  const SPW_VECTOR down{0.0f, 0.0f, -1.0f};
  float best = kProbeLength * kProbeLength;
  SPW_VECTOR hit{};
  if (scene && SPW_CollideQuery(scene, &start, &down, kProbeLength, &hit, &best) &&
      hit.z > ground.z)
    return hit.z;
  return ground.z;
}

// The mine is created at the holder and then thrown to the place. The holder's id goes as the
// thrower, so only the holder's detonate message can arm it. A mine that gets no controller is
// neither thrown nor heard.
void LayOne(VNMINELAYER* self, const VNUNIT* holder, int32_t mineType, const SPW_VECTOR& place) {
  VNUNIT_CREATE c{};
  c.nType = mineType;
  c.dwPlayer = self->pUnit->dwPlayer;
  c.vPos = holder->vPos;
  c.nBinding = 1;
  c.vDir = {0.0f, 1.0f, 0.0f};
  VNUNIT* mine = vnUNITMAN_CreateUnit(&c, nullptr);
  if (!mine || !mine->pController) return;
  SPW_VECTOR at = place;
  // The landing height is the ground under the place, whatever the point's own z, plus a small
  // lift.
  at.z = GroundUnder(place) + kMineLift;
  SGE_Send(mine->pController, SGM_MINE_THROW, SGE_PtrParam(&at), static_cast<SGE_PARAM>(holder->dwId));
  vnSOUND_PlayEffect(kLaySound, &holder->vPos.x);
}

// One mine for each unit the shot takes; none when the charge takes nothing.
void LayRow(VNMINELAYER* self, const VNUNIT* holder, int32_t mineType, const SPW_VECTOR& point) {
  // The shot charge is stored negative; negating it and truncating gives the count, e.g. a charge
  // of -3.7 lays 3 mines. A charge of zero or above lays none, and so does a missing round, which
  // shows as a type of -1.
  const int32_t count = static_cast<int32_t>(-vnUNIT_AttrFloat(self->pUnit, VNWEAPON_ATTR_SHOT_CHARGE));
  if (count <= 0 || mineType < 0) return;
  SPW_VECTOR dir{point.x - holder->vPos.x, point.y - holder->vPos.y, 0.0f};
  SPW_VecNormalise(&dir);
  // side is dir turned a quarter turn in plan. dir is never zero here, because Reasons rejects
  // points within 1 of the holder.
  const SPW_VECTOR side{dir.y, -dir.x, 0.0f};
  const float step = kRowLength / static_cast<float>(count);
  for (int32_t k = 0; k < count; ++k) {
    const float offset = -0.5f * kRowLength + static_cast<float>(k) * step;
    const float push = kPushStep * static_cast<float>(PLAT_Rand() % 100);
    const SPW_VECTOR place = SPW_VAdd(SPW_VAdd(point, SPW_VScale(side, offset)), SPW_VScale(dir, push));
    LayOne(self, holder, mineType, place);
  }
}

// Every check runs before anything changes. The round type is recorded and the timer reset before
// the row is laid, and the round is used only after it. The result is reason bits,
// VNWEAPON_CANNOT_FIRE or VNWEAPON_FIRED.
int32_t Lay(VNMINELAYER* self, const SPW_VECTOR* point, const SPW_VECTOR* facing) {
  VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder || !vnUNITMAN_GetTask() || !point) return VNWEAPON_CANNOT_FIRE;
  if (const int32_t reasons = Reasons(self, holder, *point, facing)) return reasons;
  const VNUNIT* round = vnWEAPON_FirstRound(self->pUnit);
  self->dwRoundType = round ? round->nType : VNWEAPON_NO_ROUND;
  self->fSinceShot = 0.0f;
  // The round's linked unit type is the mine type to create.
  LayRow(self, holder, round ? vnUNITMAN_GetLinkedType(round->nType) : -1, *point);
  vnWEAPON_UseRound(self->pUnit);
  return VNWEAPON_FIRED;
}

SGE_RESULT Answer(VNMINELAYER* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Creation is handled before the pUnit check, since this is where pUnit is set.
  if (msg == SGM_TASK_CREATE) {
    Create(self, SGE_ParamPtr<VNUNIT>(p1));
    return 0;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    // The time since the last row grows without a cap; only Lay resets it.
    case SGM_UNIT_UPDATE: self->fSinceShot += SGE_GetFrameTime(); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(vnUNIT_FirstObject(self->pUnit));
    case SGM_WEAPON_FIRE_AT_POINT:
      return Lay(self, SGE_ParamPtr<const SPW_VECTOR>(p1), SGE_ParamPtr<const SPW_VECTOR>(p2));
    case SGM_WEAPON_GET_HOLD_KIND:
    case SGM_UNIT_GET_CLASS: return 0;
    case SGM_WEAPON_LOAD_ROUND: return SGE_PtrResult(vnWEAPON_LoadRound(self->pUnit));
    case SGM_WEAPON_GET_ROUND_TYPE: return self->dwRoundType;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnMINELAYER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNMINELAYER, Answer>(task, data, msg, p1, p2);
}
