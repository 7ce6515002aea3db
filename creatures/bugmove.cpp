// How a bug's body moves and faces: walk orders to its mover, turns, leaps and the per-frame
// orientation of its model.
#include <algorithm>
#include <bit>
#include <cmath>

#include "creatures/bugai.h"
#include "creatures/bugcore_internal.h"
#include "creatures/perception.h"
#include "effects/services/effectclass.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// A leap leaves the ground at this angle (radians).
constexpr float kLeapAngle = 0.15f;
// Vertical speed lost per second in the air.
constexpr float kFall = 9.8f;
// Turn rate (radians a second) while thrown back.
constexpr float kKnockbackTurnRate = 2.0f;
// The model tilts only towards an up direction this far above the horizon.
constexpr float kLeastTilt = 0.01f;
// The model is flagged while only its own side sees the unit.
constexpr uint32_t kSeenByOwnSideOnly = 0x800;
// The glow of a bound bug: its effect class and size, shown while the camera is within 100;
// it fades in from 50.
constexpr int32_t kGlowClass = 42;
constexpr float kGlowSize = 4.0f;
constexpr float kGlowRangeSq = 10000.0f;
constexpr float kGlowFadeStart = 50.0f;
constexpr float kGlowAlphaPerMetre = 5.1f;

VNMOVER_RECORD* Body(const VNBUG_AI* ai) { return ai->unit ? ai->unit->pMove : nullptr; }

SPW_VECTOR BodyFacing(const VNBUG_AI* ai) {
  const VNMOVER_RECORD* body = Body(ai);
  return body ? body->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
}

SPW_VECTOR Rotated(const SPW_VECTOR& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

void SetTurnRate(VNBUG_AI* ai, float rate) {
  if (VNMOVER_RECORD* body = Body(ai)) body->fTurnRate = rate;
}

// The heading the mover is to keep, on the ground plane; null when the bug keeps none.
const SPW_VECTOR* KeptFacing(const VNBUG_AI* ai, SPW_VECTOR* flat) {
  if (!(ai->flags & VNBUG_F_HEADING)) return nullptr;
  *flat = {ai->heading.x, ai->heading.y, 0.0f};
  SPW_VecNormalise(flat);
  return flat;
}

// The facing order that follows every walk order: the wanted heading on the ground plane while
// one is set, else none.
void SendFacing(VNBUG_AI* ai, SGE_TASK* mover) {
  SPW_VECTOR flat;
  if (const SPW_VECTOR* facing = KeptFacing(ai, &flat))
    SGE_Send(mover, SGM_MOVER_SET_FACING, SGE_PtrParam(facing), 0);
  else
    SGE_Send(mover, SGM_MOVER_CLEAR_FACING, 0, 0);
}

void TakeMoveRequest(VNBUG_AI* ai) {
  if (ai->moveRequest) return;
  if (SGE_TASK* mover = vnBug_Mover(ai))
    ai->moveRequest = vnMOVER_QueueRequest(mover, VNMOVER_REQ_VELOCITY, &ai->velocity, 0.0f);
}

void Airborne(VNBUG_AI* ai) {
  TakeMoveRequest(ai);
  ai->flags |= VNBUG_F_SCRIPTED | VNBUG_F_HEADING | VNBUG_F_AIRBORNE;
  vnBug_MarkBody(ai, true);
}

// The leap's end without the controller hearing of it.
void Land(VNBUG_AI* ai) {
  if (ai->moveRequest) vnMOVER_MarkRequest(ai->moveRequest);
  ai->moveRequest = nullptr;
  ai->velocity = {};
  ai->flags &= ~(VNBUG_F_HEADING | VNBUG_F_AIRBORNE);
  vnBug_MarkBody(ai, false);
}

// The nearest living enemy in the bug's sight.
const VNUNIT* NearestSeenEnemy(VNBUG_AI* ai) {
  const VNUNIT* bug = ai->unit;
  const VNUNIT* best = nullptr;
  float bestSq = 0.0f;
  const VNBUG_TARGETTEST test = vnBug_TargetTest(ai);
  for (int32_t i = 0; bug->ppSighted && i < bug->nSighted; ++i) {
    const VNUNIT* other = bug->ppSighted[i];
    if (!other || !vnBug_PassesTargetTest(test, other)) continue;
    const float dSq = SPW_VecDistSq(&other->vPos, &bug->vPos);
    if (!best || dSq < bestSq) {
      best = other;
      bestSq = dSq;
    }
  }
  return best;
}

SPW_QUAT Tilt(VNBUG_AI* ai) {
  SPW_QUAT tilt{0.0f, 0.0f, 0.0f, 1.0f};
  if (const SPW_VECTOR* contact = vnMOVER_Surface(vnBug_Mover(ai)))
    ai->upVector = SPW_VAdd(ai->upVector, *contact);
  if (SPW_VecNormalise(&ai->upVector) <= 0.0f) ai->upVector = {0.0f, 0.0f, 1.0f};
  const SPW_VECTOR up{0.0f, 0.0f, 1.0f};
  if (ai->upVector.z > kLeastTilt) SPW_QuatFromVectors(&up, &ai->upVector, &tilt);
  return tilt;
}

// The model's turn about the vertical to the facing, made again only when the facing changed.
SPW_QUAT Turn(VNBUG_AI* ai, const SPW_VECTOR& facing) {
  VNBUG_TURN& kept = ai->turn;
  const auto x = std::bit_cast<uint32_t>(facing.x), y = std::bit_cast<uint32_t>(facing.y);
  if (!kept.made || kept.facingX != x || kept.facingY != y) {
    const float yaw = std::atan2(-facing.x, facing.y) + SPW_PI;
    const float half = 0.5f * yaw;
    kept = {x, y, std::sin(half), std::cos(half), 1};
  }
  return {0.0f, 0.0f, kept.sinHalf, kept.cosHalf};
}

void DrawWalk(const VNBUG_AI* ai, const SPW_VECTOR* point) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager || !(manager->dwMode & VNBUG_DEBUG_WALKS)) return;
  const SPW_VECTOR post{point->x, point->y, point->z + VNBUG_DEBUG_POST_HEIGHT};
  vnCOMBAT_DrawDebugLine(point, &post, 0, 0, VNBUG_DEBUG_POST_BLUE);
  vnCOMBAT_DrawDebugLine(&ai->unit->vPos, point, 0, 0, VNBUG_DEBUG_WALK_BLUE);
}

void UpdateGlow(VNBUG_AI* ai) {
  if (ai->blob) SPW_DestroySprite(ai->blob);
  ai->blob = nullptr;
  if (!(ai->flags & VNBUG_F_BOUND)) return;
  const SPW_DOBJECT* camera = vnMISSION_Context().pCameraObject;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITESET* set = vnEFFECT_GetClass(kGlowClass);
  if (!camera || !scene || !set) return;
  const float dSq = SPW_VecDistSq(&camera->t.vPos, &ai->unit->vPos);
  if (dSq >= kGlowRangeSq) return;
  const float alpha = kGlowAlphaPerMetre * std::max(0.0f, std::sqrt(dSq) - kGlowFadeStart);
  const uint32_t colour = (static_cast<uint32_t>(alpha) << 24) | 0xffffffu;
  const SPW_VECTOR& at = ai->unit->vPos;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  ai->blob = SPW_CreateSprite(scene, set, &place, 0.5f * kGlowSize, 0.5f * kGlowSize, 1.0f,
                              &colour, SPW_SPRITE_COLOURED);
}

// A knock-back slides the bug along its direction while the slide stays inside the network.
void Knockback(VNBUG_AI* ai, SGE_TASK* mover, float frameTime) {
  const float speed = ai->stepTime[3];
  if (speed <= 0.0f || !mover) return;
  const SPW_VECTOR dir{ai->stepTime[0], ai->stepTime[1], ai->stepTime[2]};
  const SPW_VECTOR to = SPW_VAdd(ai->unit->vPos, SPW_VScale(dir, speed * frameTime));
  if (!BSTAR_CurrentNetwork || !BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &to)) return;
  SGE_Send(mover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&to), SGE_PtrParam(&ai->heading));
}

// On the ground a launched bug loses speed step by step, facing back along its slide; once
// nearly still its launch ends.
void Skid(VNBUG_AI* ai) {
  const float length = SPW_VLength(ai->velocity);
  if (length < 1.0f) {
    vnBug_EndLeap(ai);
    return;
  }
  ai->velocity = SPW_VScale(ai->velocity, (length - 1.0f) / length);
  ai->heading = SPW_VScale(ai->velocity, -1.0f);
}

}  // namespace

SGE_TASK* vnBug_Mover(const VNBUG_AI* ai) { return ai && ai->unit ? ai->unit->pMover : nullptr; }

void vnBug_MarkBody(VNBUG_AI* ai, bool mark) {
  if (!ai->unit) return;
  vnUNIT_SetObjectFlag08(ai->unit, mark ? 0 : 1);
  vnUNIT_SetObjectFlag10(ai->unit, mark ? 0 : 1);
}

int32_t vnBug_MoveTo(VNBUG_AI* ai, const SPW_VECTOR* point) {
  SGE_TASK* mover = vnBug_Mover(ai);
  if (!mover || !point) return 0;
  if (ai->flags & VNBUG_F_HOLD_POSITION) {
    vnBug_Stop(ai);
    return 0;
  }
  const auto answer = static_cast<int32_t>(SGE_Send(mover, SGM_MOVER_GOTO, SGE_PtrParam(point), 0));
  SendFacing(ai, mover);
  ai->flags |= VNBUG_F_MOVING;
  DrawWalk(ai, point);
  return answer;
}

void vnBug_Stop(VNBUG_AI* ai) {
  ai->flags &= ~VNBUG_F_MOVING;
  SGE_TASK* mover = vnBug_Mover(ai);
  if (!mover) return;
  // The stop below drops the route a go-to plans: what the go-to leaves behind is the region it
  // finds for a ground mover outside one. A bug stops every frame it stands, and the plan it
  // throws away was a good part of its frame.
  const VNMOVER_RECORD* record = ai->unit->pMove;
  if (mover->nTypeId != VNTT_VEHICLE_MOVER || !record || !record->pRegion) {
    const SPW_VECTOR here = ai->unit->vPos;
    SGE_Send(mover, SGM_MOVER_GOTO, SGE_PtrParam(&here), 0);
  }
  SPW_VECTOR flat;
  if (vnMOVER_GroundStop(mover, KeptFacing(ai, &flat))) return;
  SendFacing(ai, mover);
  SGE_Send(mover, SGM_MOVER_STOP, 0, 0);
}

void vnBug_TurnBy(VNBUG_AI* ai, float angle, float seconds) {
  ai->heading = Rotated(BodyFacing(ai), angle);
  if (seconds != 0.0f) SetTurnRate(ai, std::abs(angle / seconds));
  ai->flags |= VNBUG_F_HEADING;
}

void vnBug_FaceBody(VNBUG_AI* ai) {
  ai->heading = BodyFacing(ai);
  SetTurnRate(ai, vnUNIT_AttrFloat(ai->unit, VN_ATTR_TURN_RATE));
  ai->flags &= ~VNBUG_F_HEADING;
}

void vnBug_SnapTurn(VNBUG_AI* ai, float angle) {
  ai->heading = Rotated(BodyFacing(ai), angle);
  if (SGE_TASK* mover = vnBug_Mover(ai)) {
    const SPW_VECTOR at = ai->unit->vPos;
    SGE_Send(mover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&at), SGE_PtrParam(&ai->heading));
  }
  vnBug_MotionStep(ai, 0.0f);
  vnBug_UpdateOrientation(ai);
}

void vnBug_BeginKnockback(VNBUG_AI* ai) {
  Airborne(ai);
  ai->heading = SPW_VScale(ai->velocity, -1.0f);
  SetTurnRate(ai, kKnockbackTurnRate);
}

float vnBug_LeapSpeed(float d, float h, float gravity) {
  // The arc at the launch angle rises d x tan above the start over d; a target at or above
  // that cannot be reached, and the formula would take the root of a non-positive number.
  const float rise = d * std::tan(kLeapAngle) - h;
  if (d <= 0.0f || rise <= 0.0f || gravity <= 0.0f) return 0.0f;
  return std::sqrt(gravity * d * d / (2.0f * std::cos(kLeapAngle) * rise));
}

void vnBug_BeginLeap(VNBUG_AI* ai) {
  const VNUNIT* enemy = NearestSeenEnemy(ai);
  if (!enemy) return;
  const SPW_VECTOR& from = ai->unit->vPos;
  SPW_VECTOR dir{enemy->vPos.x - from.x, enemy->vPos.y - from.y, 0.0f};
  const float d = SPW_VecNormalise(&dir);
  const float speed = vnBug_LeapSpeed(d, enemy->vPos.z - from.z, vnMISSCONT_GetGravity());
  if (speed <= 0.0f) return;
  dir.z = std::tan(kLeapAngle);
  SPW_VecNormalise(&dir);
  ai->velocity = SPW_VScale(dir, speed);
  Airborne(ai);
  ai->heading = ai->velocity;
}

void vnBug_EndLeap(VNBUG_AI* ai) {
  Land(ai);
  if (ai->unit->pController) SGE_Send(ai->unit->pController, SGM_BUG_LEAP_ENDED, 0, 0);
}

void vnBug_AbortLeap(VNBUG_AI* ai) {
  Land(ai);
  ai->flags &= ~VNBUG_F_SCRIPTED;
  SetTurnRate(ai, vnUNIT_AttrFloat(ai->unit, VN_ATTR_TURN_RATE));
}

void vnBug_MotionStep(VNBUG_AI* ai, float frameTime) {
  if (!ai || !ai->unit) return;
  VNUNIT* unit = ai->unit;
  ai->newPosition = unit->vPos;
  const bool airborne = (ai->flags & VNBUG_F_AIRBORNE) != 0;
  if (vnBug_IsDying(ai) && !airborne) return;
  SGE_TASK* mover = vnBug_Mover(ai);
  Knockback(ai, mover, frameTime);
  if (mover) SGE_Send(mover, SGM_MOVER_STEP, 0, 0);
  ai->newPosition = unit->vPos;
  if (ai->moveRequest) {
    if (airborne)
      ai->velocity.z -= kFall * frameTime;
    else if (ai->mode == VNBUG_MODE_POUNCING)
      vnBug_EndLeap(ai);
    else
      Skid(ai);
    ai->newPosition.z += ai->velocity.z * frameTime;
  }
  // The mover carried the body: the bug stands where its body is, an airborne one no lower.
  const SPW_DOBJECT* body = ai->sceneObject;
  const float height = ai->newPosition.z;
  if (body) ai->newPosition = body->t.vPos;
  if (!(ai->flags & VNBUG_F_AIRBORNE)) return;
  if (height <= ai->newPosition.z) {
    ai->flags &= ~VNBUG_F_AIRBORNE;
    return;
  }
  ai->newPosition.z = height;
}

void vnBug_UpdateOrientation(VNBUG_AI* ai) {
  if (!ai || !ai->unit) return;
  VNUNIT* unit = ai->unit;
  // The model is the unit's first object, what the bug answers when asked for it; no bug answers
  // for an extra object. A bug that stands under the same light is not sampled again.
  if (ai->sceneObject) vnUNIT_RelightObject(ai->sceneObject, &ai->light);
  const SPW_QUAT tilt = Tilt(ai);
  if (SPW_DOBJECT* model = ai->sceneObject) {
    const SPW_QUAT turn = Turn(ai, BodyFacing(ai));
    SPW_QuatMultiply(&tilt, &turn, &model->t.qRot);
    model->t.vPos = unit->vPos;
    model->t.fScale = 1.0f;
    if (unit->dwSeenBy == unit->dwPlayer)
      model->fFlags |= kSeenByOwnSideOnly;
    else
      model->fFlags &= ~kSeenByOwnSideOnly;
  }
  UpdateGlow(ai);
}
