// The tanker's post-move step: the tilt that follows the ground from its tail, the head that
// rises before an attack or a turn and sinks before a walk, the walk's start-up step and loop,
// and the animation by mode.
#include <cmath>

#include "creatures/bugclass.h"
#include "creatures/tanker_internal.h"
#include "engine/dobject/dobject.h"
#include "engine/math/vecops.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/bstar/search.h"
#include "world/mission/accessors.h"
#include "world/mission/cammsg.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

constexpr const char* kTail = "b";
constexpr float kUpright = 0.01f;       // an up vector this flat or flatter is no tilt
// LowerHead starts "headDown" at 41 minus the frames "headup" has already played. Example: 10
// frames into "headup", "headDown" starts at frame 31, so the head sinks from where it stands.
constexpr float kHeadUpFrames = 41.0f;  // "headDown" mirrors "headup" over its length
// The animations' speeds; the walks' are factors of the ground speed.
constexpr struct {
  // The walk factors multiply the ground speed. A speed of 20 plays "walkstart" at 3.0 and
  // "newwalk" at 2.0.
  float headDown, headUp, walkStart, walk, attack, turn, erupt;
} kAnimSpeed{.headDown = 1.5f, .headUp = 4.0f, .walkStart = 0.15f, .walk = 0.1f, .attack = 1.5f,
             .turn = 2.0f, .erupt = 0.5f};
// A left turn turns by +kTurn and a right turn by -kTurn, each over kTurnSeconds.
constexpr float kTurn = 0.8726646f;  // radians per turn
constexpr float kTurnSeconds = 1.25f;
// Example: a radius of 4 gives a node of radius 2.5. At 1.5 or less, LayCarcass lays no node.
constexpr float kCarcassShrink = 1.5f;  // the carcass node is this much smaller than the body
// Walk draws 0 to 14 as a new stationary loop starts. 0 and 1 play the idle sound, 2 plays the
// head-up sound, and the rest stay silent.
constexpr int32_t kIdleSoundOdds = 15;
constexpr VNCAMERA_SHAKE_REQUEST kEruptShake{{}, 1.0f, 5.0f, 1, 100.0f, 50};
// Sounds.
constexpr int32_t kSoundErupt = 604;
constexpr int32_t kSoundIdle = 605;  // and the next one
constexpr int32_t kSoundHeadUp = 606;
constexpr int32_t kSoundWounded = 609;  // and the next one
constexpr int32_t kSoundDeath = 602;

bool Is(const VNTANKER* t, int32_t state) { return t->animState == state; }

// This does nothing without a scene object, or in the none state, where anims has no entry.
void SetSpeed(VNTANKER* t, float speed) {
  if (t->ai.sceneObject && t->animState < VNTANKER_ANIMS)
    SPW_SetAnimationSpeed(t->ai.sceneObject, t->anims[t->animState], speed);
}

SPW_VECTOR Normalised(SPW_VECTOR v) {
  SPW_VecNormalise(&v);
  return v;
}

// The up vector leans toward the line from the body down to its tail on the ground and toward
// the ground's normal, smoothed over the frames.
bool Tilt(VNTANKER* t) {
  // Returns false without a scene object, a mover record or the tail node. vnTanker_PostMove then
  // falls back to vnBug_UpdateOrientation.
  VNBUG_AI* ai = &t->ai;
  VNUNIT* unit = ai->unit;
  SPW_DOBJECT* object = ai->sceneObject;
  SPW_MATRIX m{};
  float scale = 1.0f;
  if (!object || !unit->pMove || !SPW_GetNamedNodeTransform(object, kTail, &m, &scale)) return false;
  vnUNIT_UpdateGroundLighting(unit, 1);
  SPW_VECTOR tail{m.m[3][0], m.m[3][1], m.m[3][2]};
  SPW_GetTerrainHeight(vnMISSCONT_GetScene(), &tail);
  // d runs from the scene object's origin to the ground under the tail.
  const SPW_VECTOR d = Normalised(SPW_VSub(tail, object->t.vPos));
  const VNMOVER_RECORD* body = unit->pMove;
  SPW_VECTOR s;
  // s is at right angles to both the side axis and the tail line, so it leans the body to follow
  // the slope behind it.
  SPW_VecCross(&d, &body->vSide, &s);
  const SPW_VECTOR f = vnBugClass_BodyFacing(ai);
  SPW_VECTOR n{0.0f, 0.0f, 1.0f};
  // The up axis stands in for the ground normal when no mover task answers.
  if (const auto* surface = unit->pMover ? SGE_Ask<SPW_VECTOR>(unit->pMover, SGM_MOVER_GET_STATE_RECORD, 0, 0) : nullptr)
    n = *surface;
  // This removes the normal's part along the facing, n - f(n·f), so the ground only rolls the
  // body. The pitch comes from s.
  n = Normalised(SPW_VSub(n, SPW_VScale(f, SPW_VDot(n, f))));
  const SPW_VECTOR u = Normalised(SPW_VAdd(n, s));
  // Adding the last frame's up vector before normalising moves the tilt only part of the way each
  // frame.
  ai->upVector = Normalised(SPW_VAdd(ai->upVector, u));
  SPW_QUAT tilt{0.0f, 0.0f, 0.0f, 1.0f};
  const SPW_VECTOR z{0.0f, 0.0f, 1.0f};
  // An up vector with z of 0.01 or less gets no tilt at all, only the yaw.
  if (ai->upVector.z > kUpright) SPW_QuatFromVectors(&z, &ai->upVector, &tilt);
  // Example: a facing of (0, 1, 0) gives atan2(0, 1) = 0 and half = π/2. The yaw quaternion is
  // then (0, 0, 1, 0), half a turn about z.
  const float half = 0.5f * (std::atan2(-f.x, f.y) + SPW_PI);
  const SPW_QUAT yaw{0.0f, 0.0f, std::sin(half), std::cos(half)};
  SPW_QuatMultiply(&tilt, &yaw, &object->t.qRot);
  object->t.vPos = unit->vPos;
  object->t.fScale = 1.0f;
  return true;
}

// Lowering the head comes first in the walking and erupting modes; nothing else that frame.
bool LowerHead(VNTANKER* t) {
  // Returns true while the head must still come down in a walking or erupting mode. The post-move
  // step then stops before the speeds and ByMode.
  const int32_t mode = t->ai.mode;
  if (t->head == VNTANKER_HEAD_DOWN ||
      (mode != VNBUG_MODE_NORMAL && mode != VNBUG_MODE_AGGRESSIVE && mode != VNBUG_MODE_ERUPTING))
    return false;
  if (!Is(t, VNTANKER_HEADDOWN)) {
    float from = 0.0f;
    if (Is(t, VNTANKER_HEADUP) && t->ai.sceneObject)
      from = kHeadUpFrames - t->ai.sceneObject->pSlots[t->anims[VNTANKER_HEADUP]].fTime / SPW_TICKS_PER_FRAME;
    vnTanker_Play(t, VNTANKER_HEADDOWN, true, kAnimSpeed.headDown, from);
    t->flame = 0;
  }
  // The hold-position flag is set again on each frame of lowering. vnTanker_PostMove clears it
  // before it calls here.
  t->animState = VNTANKER_HEADDOWN;
  t->ai.flags |= VNBUG_F_HOLD_POSITION;
  return true;
}

void Walk(VNTANKER* t, float speed) {
  // With walkPhase 1, moving plays "walkstart" once. Its end sets walkPhase 0, and "newwalk" then
  // loops.
  if (speed > 0.0f && t->walkPhase == 1) {
    if (!Is(t, VNTANKER_WALKSTART)) vnTanker_Play(t, VNTANKER_WALKSTART, true, 1.0f);
    SetSpeed(t, speed * kAnimSpeed.walkStart);
  } else if (speed > 0.0f) {
    if (!Is(t, VNTANKER_NEWWALK)) vnTanker_Play(t, VNTANKER_NEWWALK, false, 1.0f);
    SetSpeed(t, speed * kAnimSpeed.walk);
  } else {
    // Any stop sets walkPhase back, so the next move begins with "walkstart" again.
    t->walkPhase = 1;
    if (!Is(t, VNTANKER_STATIONARY)) {
      vnTanker_Play(t, VNTANKER_STATIONARY, false, 1.0f);
      const int32_t draw = PLAT_Rand() % kIdleSoundOdds;
      if (draw < 2) vnTanker_Sound(t, kSoundIdle);
      if (draw == 2) vnTanker_Sound(t, kSoundHeadUp);
    }
    SetSpeed(t, 1.0f);
  }
}

void RaiseHead(VNTANKER* t, bool sound) {
  vnTanker_Play(t, VNTANKER_HEADUP, true, kAnimSpeed.headUp);
  t->head = VNTANKER_HEAD_RISING;
  if (sound) vnTanker_Sound(t, kSoundHeadUp);
}

// The first call raises the head, and nothing happens while it rises. Once it is up, "attack2"
// loops and the flame starts.
void Attack(VNTANKER* t) {
  if (t->head == VNTANKER_HEAD_DOWN) {
    RaiseHead(t, true);
  } else if (t->head == VNTANKER_HEAD_UP && !Is(t, VNTANKER_ATTACK2)) {
    vnTanker_Play(t, VNTANKER_ATTACK2, false, kAnimSpeed.attack);
    t->flame = 1;
  }
}

// This follows the same order as Attack. vnBug_TurnBy runs once, when the turn animation starts,
// and turning stays 1 until the turned breakpoint or a change of mode.
void Turn(VNTANKER* t, int32_t state, float angle) {
  if (t->head == VNTANKER_HEAD_DOWN) {
    RaiseHead(t, false);
  } else if (t->head == VNTANKER_HEAD_UP && !Is(t, state)) {
    vnTanker_Play(t, state, false, kAnimSpeed.turn);
    vnBug_TurnBy(&t->ai, angle, kTurnSeconds);
    t->turning = 1;
  }
}

void Erupt(VNTANKER* t) {
  // The shake and the eruption sound come only when "erupt" starts. The speed is set again on
  // every call.
  if (!Is(t, VNTANKER_ERUPT)) {
    vnTanker_Play(t, VNTANKER_ERUPT, true, 1.0f);
    if (SGE_TASK* camera = vnMISSCONT_GetCameraStateTask()) {
      VNCAMERA_SHAKE_REQUEST shake = kEruptShake;
      shake.vCentre = t->ai.unit->vPos;
      SGE_Send(camera, SGM_CAMERA_SHAKE, SGE_PtrParam(&shake), 0);
    }
    vnSOUND_PlayEffectAt(kSoundErupt, &t->ai.unit->vPos.x);
  }
  SetSpeed(t, kAnimSpeed.erupt);
}

void Wounded(VNTANKER* t) {
  if (!Is(t, VNTANKER_WOUNDED)) {
    vnTanker_Play(t, VNTANKER_WOUNDED, false, 1.0f);
    vnTanker_Sound(t, kSoundWounded + (PLAT_Rand() & 1));
  }
  SetSpeed(t, 1.0f);
}

// Its remains stay an obstacle of the path network.
void LayCarcass(VNTANKER* t) {
  const VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
  BSTAR_Network* network = planner ? planner->pNetwork : nullptr;
  if (!network) return;
  VNUNIT* unit = t->ai.unit;
  // The mover record's radius is used first and the unit's own radius only without it.
  const float radius = (unit->pMove ? unit->pMove->fRadius : unit->fRadius) - kCarcassShrink;
  if (radius <= 0.0f) {
    PLAT_Trace("TANKER: unit %u is too small to leave a carcass node\n", unit->dwId);
    return;
  }
  t->carcass = BSTAR_AddDynamicNode(network, &unit->vPos, radius, "");
  // Dynamic nodes are connected only when the node was added.
  if (t->carcass) BSTAR_ConnectDynamicNodes(network);
}

void Die(VNTANKER* t) {
  // The dying flag makes these steps run once. The carcass and exploded checks also keep a node or
  // burst from earlier from being repeated.
  if (!(t->classFlags & VNTANKER_F_DYING)) {
    vnBug_OnDeath(&t->ai);
    if (!t->carcass) LayCarcass(t);
    vnTanker_Sound(t, kSoundDeath);
    if (!(t->classFlags & VNTANKER_F_EXPLODED)) vnTanker_Burst(t);
    t->classFlags |= VNTANKER_F_DYING;
  }
  // The none state each frame keeps Is and SetSpeed from touching any animation while dying.
  t->animState = VNTANKER_ANIMS;
}

void ByMode(VNTANKER* t, float speed) {
  switch (t->ai.mode) {
    case VNBUG_MODE_NORMAL: Walk(t, speed); break;
    case VNBUG_MODE_ATTACKING: Attack(t); break;
    case VNBUG_MODE_ERUPTING: Erupt(t); break;
    case VNBUG_MODE_BEING_WOUNDED:
    // A thrown tanker plays the wounded animation.
    case VNBUG_MODE_BEING_THROWN: Wounded(t); break;
    case VNBUG_MODE_DYING: Die(t); break;
    case VNBUG_MODE_TURN_LEFT: Turn(t, VNTANKER_TURNLEFT, kTurn); break;
    case VNBUG_MODE_TURN_RIGHT: Turn(t, VNTANKER_TURNRIGHT, -kTurn); break;
    default: break;
  }
}

}  // namespace

void vnTanker_PostMove(VNTANKER* t) {
  VNBUG_AI* ai = &t->ai;
  // The tanker has no aggressive walk, so aggressive mode is handled as normal mode.
  if (ai->mode == VNBUG_MODE_AGGRESSIVE) ai->mode = VNBUG_MODE_NORMAL;
  if (!Tilt(t)) vnBug_UpdateOrientation(ai);
  if (ai->sceneObject) {
    const SPW_VECTOR facing = vnBugClass_BodyFacing(ai);
    vnBugClass_FaceShadow(ai, &facing);
  }
  const float speed = vnBugClass_Speed(ai);
  ai->flags &= ~VNBUG_F_HOLD_POSITION;
  // Leaving a turn mode before frame 75 still clears turning and faces the body.
  if (ai->mode != VNBUG_MODE_TURN_LEFT && ai->mode != VNBUG_MODE_TURN_RIGHT && t->turning == 1) {
    t->turning = 0;
    vnBug_FaceBody(ai);
  }
  if (LowerHead(t)) return;
  // The two speeds move along only on frames that reach ByMode, so lowering the head leaves them
  // as they were.
  t->speeds[1] = t->speeds[0];
  t->speeds[0] = speed;
  ByMode(t, speed);
}
