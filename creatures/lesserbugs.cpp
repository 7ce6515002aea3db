// The pieces the lesser bug classes and the worker share.
#include "creatures/lesserbugs.h"

#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "creatures/buggoal.h"
#include "engine/dobject/dobject.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

// The creation's reserved word is used only when it names the first or second goal state. Any
// other value, or no creation record, gives the first.
int32_t vnLesserBug_BaseState(const VNUNIT_CREATE* create) {
  const int32_t word = create ? create->nReserved : 0;
  return word == VNBUG_AISTATE_FIRST || word == VNBUG_AISTATE_SECOND ? word : VNBUG_AISTATE_FIRST;
}

int32_t vnLesserBug_Create(VNBUG_AI* ai, void* instance, SGE_TASK* task, VNUNIT* unit,
                           const VNUNIT_CREATE* create, const VNBUG_BODYDEF* def, int32_t* anims,
                           VNBUG_ANIMFN callback) {
  // The shared definition is copied so each creation can set its own base state without changing
  // the constant.
  VNBUG_BODYDEF body = *def;
  body.baseAiState = vnLesserBug_BaseState(create);
  return vnBugClass_Create(ai, instance, task, unit, create, &body, anims, callback);
}




float vnLesserBug_FollowMover(VNBUG_AI* ai) {
  vnBug_UpdateOrientation(ai);
  const SPW_VECTOR facing = vnBugClass_BodyFacing(ai);
  vnBugClass_FaceShadow(ai, &facing);
  return vnBugClass_Speed(ai);
}

void vnLesserBug_AddShadow(VNBUG_AI* ai, const VNBUG_SHADOWDEF* s) {
  // Adds at most one shadow, and only with a scene object and unit. Its size is the unit's radius
  // times VNBUG_SHADOW_SIZE, with no rotation.
  if (ai->shadow || !ai->sceneObject || !ai->unit) return;
  static const VNSHADOW_ROTATION kFacing = VNSHADOW_NO_ROTATION;
  ai->shadow = vnShadow_Add(VNBUG_SHADOW_KIND, ai->sceneObject, s->flags,
                            vnUNIT_AttrFloat(ai->unit, VN_ATTR_RADIUS) * VNBUG_SHADOW_SIZE, s->second,
                            s->minHeight, s->maxHeight, s->innerRadius, s->outerRadius, &kFacing);
}



void vnLesserBug_AnimSpeed(VNBUG_AI* ai, int32_t anim, float speed) {
  if (ai->sceneObject) SPW_SetAnimationSpeed(ai->sceneObject, anim, speed);
}

void vnLesserBug_Unhold(VNBUG_AI* ai) {
  // The held, scripted and stand-and-fight flags are all let go together.
  ai->flags &= ~(VNBUG_F_HELD | VNBUG_F_SCRIPTED | VNBUG_F_STAND_AND_FIGHT);
}

void vnLesserBug_EndWound(VNBUG_AI* ai) {
  vnBugFight_Back(ai);
  vnLesserBug_Unhold(ai);
}


// Returns 0 without sending when there is no unit or controller.
SGE_RESULT vnLesserBug_SendSelf(const VNBUG_AI* ai, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  SGE_TASK* self = ai->unit ? ai->unit->pController : nullptr;
  return self ? SGE_Send(self, msg, p1, p2) : 0;
}

VNUNIT* vnLesserBug_StrikeTarget(VNBUG_AI* ai, bool* carried) {
  *carried = ai->childUnitId != 0;
  const uint32_t id = *carried ? ai->childUnitId : vnBug_GetTarget(ai);
  VNUNIT* target = id ? vnUNITMAN_GetUnit(id) : nullptr;
  if (target)
    vnBug_AddAggression(ai, *carried ? VNLESSERBUG_CARRIED_AGGRESSION : VNLESSERBUG_TARGET_AGGRESSION);
  return target;
}

// Fires the first weapon at the target. Returns 1 only when the fire message was sent.
int32_t vnLesserBug_FireAt(VNBUG_AI* ai, VNUNIT* target, SGE_PARAM p2) {
  VNUNIT* weapon = vnBugFight_Weapon(ai, 0);
  if (!target || !weapon || !weapon->pController) return 0;
  SGE_Send(weapon->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), p2);
  return 1;
}

int32_t vnLesserBug_Strike(VNBUG_AI* ai) {
  bool carried = false;
  VNUNIT* target = vnLesserBug_StrikeTarget(ai, &carried);
  return target ? vnLesserBug_FireAt(ai, target, 0) : 0;
}

// Returns the class record only when the callback's unit runs a task of this class and that task's
// scene object is the object passed. Otherwise it returns null.
void* vnLesserBug_Instance(void* object, const uint32_t* values, int32_t classId) {
  VNUNIT* unit = vnUNITMAN_GetUnit(values[VNBUG_ANIM_UNIT]);
  SGE_TASK* task = unit ? unit->pController : nullptr;
  if (!task || task->nTypeId != classId) return nullptr;
  auto* ai = SGE_TaskData<VNBUG_AI>(task);
  return ai && ai->sceneObject == object ? ai->classRecord : nullptr;
}

void vnLesserBug_Thrown(VNBUG_AI* ai, bool started, int32_t anim, VNBUGFIGHT_SOUND sound) {
  if (started) {
    vnBugFight_Sound(ai, sound);
    vnBug_BeginKnockback(ai);
  }
  // While airborne the thrown animation holds still at speed 0. On the ground it runs at speed 1.
  vnLesserBug_AnimSpeed(ai, anim, (ai->flags & VNBUG_F_AIRBORNE) ? 0.0f : 1.0f);
}

void vnLesserBug_Dies(VNBUG_AI* ai, bool started, VNBUGFIGHT_SOUND sound) {
  // The death work and sound happen only on the step that started the death.
  if (!started) return;
  vnBug_OnDeath(ai);
  vnBugFight_Sound(ai, sound);
}

SGE_RESULT vnLesserBug_Handler(const VNLESSERBUG_CLASS* cls, SGE_TASK* task, SGE_DATAREF* data,
                               int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* ai = SGE_TaskData<VNBUG_AI>(task);
  if (!ai) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  auto* base = reinterpret_cast<char*>(ai);
  if (msg == SGM_TASK_CREATE) {
    if (auto* unit = SGE_ParamPtr<VNUNIT>(p1)) {
      // The AI record is passed as the instance, since each class record begins with it. The anims
      // array is found at the class's offset.
      vnLesserBug_Create(ai, ai, task, unit, SGE_ParamPtr<const VNUNIT_CREATE>(p2), cls->body,
                         reinterpret_cast<int32_t*>(base + cls->animsOffset), cls->callback);
      *reinterpret_cast<int32_t*>(base + cls->stateOffset) = static_cast<int32_t>(cls->body->names.size());
      if (cls->created) cls->created(ai);
    }
  } else if (ai->unit) {
    SGE_RESULT answer = 0;
    switch (msg) {
      case SGM_UNIT_UPDATE:
        vnBug_UpdateAI(ai, ai->unit->dwPlayer, task);
        // A true result from the per-frame strike hook sends the task a strike message, which the
        // strike case handles.
        if (cls->strikesEachFrame && cls->strikesEachFrame(ai)) SGE_Send(task, SGM_BUG_STRIKE, 0, 0);
        break;
      case SGM_UNIT_FRAME_EXTRA: cls->postMove(ai); break;
      case SGM_BUG_STRIKE: cls->strike(ai); break;
      case SGM_BUG_SIZE_CLASS:
        return vnBugClass_SizeClass(SGE_ParamPtr<const int32_t>(p1), cls->sizeSmall, cls->sizeMedium);
      default:
        if (cls->own && cls->own(ai, msg, p1, &answer)) return answer;
        break;
    }
  }
  // Handled messages that break out of the switch, and every unhandled one, all reach the common
  // bug handler.
  return vnBug_CommonHandler(task, data, msg, p1, p2);
}
