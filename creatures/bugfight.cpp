// The walking bug classes' handler and animation pieces: creation, the post-move step up to the
// class's choice by mode, the size class, and starting, pacing and slowing their animations.
#include "creatures/bugfight.h"

#include <algorithm>
#include <bit>

#include "creatures/bugclass.h"
#include "creatures/bugtimers.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// A ground speed of 2 gives a walk animation speed factor of 0.2.
constexpr float kWalkAnimSpeed = 0.1f;  // times the ground speed
// Body limits: the speed attribute is in km/h; a normal bug goes at 0.7 of it, an aggressive
// one at its full speed, in m/s.
constexpr float kNormalSpeed = 0.19444445f;
// These are 0.7 / 3.6 and 1 / 3.6. A speed attribute of 36 km/h gives 7 m/s when normal and 10 m/s
// when aggressive.
constexpr float kAggressiveSpeed = 0.2777778f;
constexpr float kNormalTurn = 0.7f;
// Converts an animation's length in frames to seconds.
constexpr float kFramesPerSecond = 30.0f;

// The instance begins with the AI record. The animation indices and the state sit at the class's
// offsets inside the same block.
VNBUGFIGHTER View(const VNBUGFIGHT_CLASS* cls, void* instance) {
  auto* base = static_cast<char*>(instance);
  return {static_cast<VNBUG_AI*>(instance), reinterpret_cast<int32_t*>(base + cls->animsOffset),
          reinterpret_cast<int32_t*>(base + cls->stateOffset), cls};
}

void Create(const VNBUGFIGHTER& f, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  if (!unit) return;
  // The body definition is copied so that a per-unit goal table leaves the shared class definition
  // unchanged.
  VNBUG_BODYDEF body = *f.cls->body;
  if (f.cls->goalTableOf) body.goalTable = f.cls->goalTableOf(unit);
  vnBugClass_Create(f.ai, f.ai, task, unit, create, &body, f.anims, f.cls->callback);
  *f.state = vnBugFight_None(f);
  if (f.cls->created) f.cls->created(f);
}

void Destroy(const VNBUGFIGHTER& f) {
  VNBUG_AI* ai = f.ai;
  if (ai->shadow) vnShadow_Remove(ai->shadow);
  ai->shadow = nullptr;
  if (ai->unit) vnUNIT_DestroyObjects(ai->unit);
  // Clearing the scene object keeps later animation events of the destroyed objects from matching
  // this bug.
  ai->sceneObject = nullptr;
}

// Orientation and shadow come first. Then the speed is pushed into the history before the limits
// and the class's choice by mode, which receive this frame's speed.
void PostMove(const VNBUGFIGHTER& f) {
  VNBUG_AI* ai = f.ai;
  vnBug_UpdateOrientation(ai);
  const SPW_VECTOR facing = vnBugClass_BodyFacing(ai);
  vnBugClass_FaceShadow(ai, &facing);
  const float speed = vnBugClass_Speed(ai);
  vnBugFight_KeepSpeed(ai, speed);
  if (f.cls->bodyLimits) vnBugFight_BodyLimits(ai);
  f.cls->byMode(f, speed);
}

}  // namespace

VNBUGFIGHTER vnBugFight_Of(const VNBUGFIGHT_CLASS* cls, SGE_TASK* task) {
  // The type check keeps one class's offsets from being applied to another class's data.
  if (!task || task->nTypeId != cls->taskType) return {nullptr, nullptr, nullptr, cls};
  void* instance = SGE_TaskData<void>(task);
  if (!instance) return {nullptr, nullptr, nullptr, cls};
  return View(cls, instance);
}

SGE_RESULT vnBugFight_Handler(const VNBUGFIGHT_CLASS* cls, SGE_TASK* task, SGE_DATAREF* data,
                              int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // The unit being updated is known before the bug's own record arrives: its reads start then.
  if (msg == SGM_UNIT_UPDATE) vnBug_FetchUnit(vnUNITMAN_GetCurrentUnit());
  const VNBUGFIGHTER f = vnBugFight_Of(cls, task);
  // A task without a bug skips the common handler.
  if (!f.ai) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  if (msg == SGM_TASK_CREATE) {
    Create(f, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
  } else if (f.ai->unit) {
    // The common handler answers neither frame message but through the kernel's default, 0: a
    // battle's bugs each take both every frame.
    switch (msg) {
      // Returning here keeps both frame messages from the common handler.
      case SGM_UNIT_UPDATE: vnBug_UpdateAI(f.ai, f.ai->unit->dwPlayer, task); return 0;
      case SGM_UNIT_FRAME_EXTRA: PostMove(f); return 0;
      case SGM_BUG_STRIKE:
        if (cls->strike) cls->strike(f, p1);
        // The strike, unlike the frame messages, goes on to the common handler too.
        break;
      case SGM_BUG_SIZE_CLASS:
        // The size class is returned directly and never reaches the common handler.
        return vnBugClass_SizeClass(SGE_ParamPtr<const int32_t>(p1), cls->sizeSmall, cls->sizeMedium);
      case SGM_TASK_DESTROY: Destroy(f); break;
      default:
        if (cls->own) cls->own(f, msg, p1, p2);
        break;
    }
  }
  return vnBug_CommonHandler(task, data, msg, p1, p2);
}

void vnBugFight_AnimationEvent(const VNBUGFIGHT_CLASS* cls, void* object, const uint32_t* values) {
  VNUNIT* unit = vnUNITMAN_GetUnit(values[VNBUG_ANIM_UNIT]);
  const VNBUGFIGHTER f = vnBugFight_Of(cls, unit ? unit->pController : nullptr);
  // The unit's id may have gone to another bug's model meanwhile: only its own object counts.
  if (!f.ai || f.ai->sceneObject != object) return;
  cls->event(f, static_cast<int32_t>(values[VNBUG_ANIM_CONTEXT]));
}

// One past the last valid animation index, which is also the upper bound that SetSpeed checks.
int32_t vnBugFight_None(const VNBUGFIGHTER& f) { return static_cast<int32_t>(f.cls->body->names.size()); }

bool vnBugFight_Play(const VNBUGFIGHTER& f, int32_t state, bool once) {
  // A bug mostly plays on what it plays: the index table is read only for a new state.
  if (*f.state == state) return false;
  return vnBugClass_Play(f.ai, f.state, state, f.anims[state], once) != 0;
}

void vnBugFight_SetSpeed(const VNBUGFIGHTER& f, float factor) {
  const int32_t state = *f.state;
  if (!f.ai->sceneObject || state < 0 || state >= vnBugFight_None(f)) return;
  SPW_SetAnimationSpeed(f.ai->sceneObject, f.anims[state], factor);
}

bool vnBugFight_Walk(const VNBUGFIGHTER& f, float speed, int32_t walk, int32_t stand) {
  // Moving, the walk speed is reset every frame and the result is false. Standing, the result is
  // true only on the frame the stand starts.
  if (speed > 0.0f) {
    vnBugFight_Play(f, walk, false);
    vnBugFight_SetSpeed(f, speed * kWalkAnimSpeed);
    return false;
  }
  return vnBugFight_Play(f, stand, false);
}

bool vnBugFight_In(const VNBUGFIGHTER& f, std::initializer_list<int32_t> states) {
  return std::find(states.begin(), states.end(), *f.state) != states.end();
}

float vnBugFight_AttackPace(const VNBUGFIGHTER& f, int32_t state) {
  const SPW_DOBJECT* object = f.ai->sceneObject;
  const SPW_DOBJTYPE* type = object ? SPW_GetObjectType(object->nType) : nullptr;
  const int32_t anim = f.anims[state];
  float seconds = 0.0f;
  // Ticks, divided by ticks per frame and then by 30, give seconds. Sixty frames make 2 s, and a
  // divisor of 1.5 makes a pace of 3.0. An index that is out of range gives 0.
  if (type && anim >= 0 && static_cast<uint32_t>(anim) < type->dwNumAnims)
    seconds = static_cast<float>(type->pAnims[anim].dwLength) / SPW_TICKS_PER_FRAME / kFramesPerSecond;
  const VNUNIT* weapon = vnBugFight_Weapon(f.ai, 0);
  return seconds * (weapon ? vnUNIT_AttrFloat(weapon, VN_ATTR_DIVISOR) : 1.0f);
}

bool vnBugFight_Start(const VNBUGFIGHTER& f, int32_t state, bool once, VNBUGFIGHT_SOUND sound) {
  if (!vnBugFight_Play(f, state, once)) return false;
  vnBugFight_Sound(f.ai, sound);
  return true;
}

void vnBugFight_Thrown(const VNBUGFIGHTER& f, int32_t state, bool once, VNBUGFIGHT_SOUND sound,
                       float grounded) {
  // The knock-back begins only when the animation starts afresh. The speed is set on every call: 0
  // while airborne.
  if (vnBugFight_Start(f, state, once, sound)) vnBug_BeginKnockback(f.ai);
  vnBugFight_SetSpeed(f, (f.ai->flags & VNBUG_F_AIRBORNE) ? 0.0f : grounded);
}

void vnBugFight_Die(const VNBUGFIGHTER& f, std::initializer_list<int32_t> deaths, VNBUGFIGHT_SOUND sound) {
  // A bug already in a death state returns here, so OnDeath runs once.
  if (vnBugFight_In(f, deaths)) return;
  vnBug_OnDeath(f.ai);
  const auto count = static_cast<int32_t>(deaths.size());
  const int32_t chosen = count > 1 ? deaths.begin()[PLAT_Rand() % count] : *deaths.begin();
  vnBugFight_Start(f, chosen, true, sound);
}

void vnBugFight_BodyLimits(VNBUG_AI* ai) {
  VNMOVER_RECORD* body = ai->unit ? ai->unit->pMove : nullptr;
  if (!body) return;
  const float speed = vnUNIT_AttrFloat(ai->unit, VN_ATTR_SPEED);
  const float turn = vnUNIT_AttrFloat(ai->unit, VN_ATTR_TURN_RATE);
  // Modes other than normal and aggressive keep whatever limits they have.
  if (ai->mode == VNBUG_MODE_NORMAL) {
    body->fMaxSpeed = speed * kNormalSpeed;
    body->fTurnRate = turn * kNormalTurn;
  } else if (ai->mode == VNBUG_MODE_AGGRESSIVE) {
    body->fMaxSpeed = speed * kAggressiveSpeed;
    body->fTurnRate = turn;
  }
}

void vnBugFight_KeepSpeed(VNBUG_AI* ai, float speed) {
  // Shifts the newest speed to the older slot, then stores the float's bits in the newest slot.
  ai->reserved4[1] = ai->reserved4[0];
  ai->reserved4[0] = std::bit_cast<int32_t>(speed);
}

float vnBugFight_KeptSpeed(const VNBUG_AI* ai, int32_t age) {
  // Age 0 reads the newest speed; any other age reads the previous one.
  return std::bit_cast<float>(ai->reserved4[age == 0 ? 0 : 1]);
}

void vnBugFight_Sound(const VNBUG_AI* ai, VNBUGFIGHT_SOUND sound) {
  if (!ai->unit || sound.count <= 0) return;
  // With first 10 and count 3, the id is 10, 11 or 12.
  const int32_t id = sound.count > 1 ? sound.first + PLAT_Rand() % sound.count : sound.first;
  vnSOUND_PlayEffect(id, &ai->unit->vPos.x);
}

void vnBugFight_StrikeNow(VNBUG_AI* ai, SGE_PARAM p1) {
  // The handler routes this message to the class's strike hook.
  if (ai->unit && ai->unit->pController) SGE_Send(ai->unit->pController, SGM_BUG_STRIKE, p1, 0);
}

void vnBugFight_Back(VNBUG_AI* ai) { ai->mode = ai->returnMode; }

void vnBugFight_EndOfAction(VNBUG_AI* ai) {
  // The attack flags clear before the class's end of action runs.
  vnBug_ClearAttackFlags(ai);
  vnBugClass_EndOfAction(ai);
}
