// The shared pieces of the bug classes: creation of the body, the post-move steps, the strike and
// the fade of a dead bug.
#include "creatures/bugclass.h"

#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// Fade units lost per second of frame time: a fade that starts at 100 drops below zero after about
// 2.5 seconds.
constexpr float kFadePerSecond = 40.0f;
constexpr float kAlphaPerFade = 2.55f;  // a fade of 100 is full alpha
// Written as the weapon's armour and health for the length of one shot at an airborne target; the
// raw attribute words are put back after the shot.
constexpr float kNoDamage = -1000.0f;

// Size is the unit's radius attribute times the def's sizeFactor. On success the object is in the
// unit's list and is `ai->sceneObject`. Each failure traces, returns null and leaves
// `ai->sceneObject` untouched.
SPW_DOBJECT* MakeObject(VNBUG_AI* ai, VNUNIT* unit, const VNUNIT_CREATE* create, const VNBUG_BODYDEF* def) {
  const float size = vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS) * def->sizeFactor;
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadShownObject(def->model, nullptr, vnMAIN_GetDisplay(), &slot, size)) {
    PLAT_Trace("BUG: cannot load the model %s of unit %u\n", def->model, unit->dwId);
    return nullptr;
  }
  // `create` is null when the body is replaced, so the unit's current position is used then.
  SPW_VECTOR at = create ? create->vPos : unit->vPos;
  at.z += def->raise;
  const SPW_TRANSFORM t{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  SPW_DOBJECT* object = SPW_CreateDynamicObject(vnMISSCONT_GetScene(), slot, nullptr, 0, &t, 0);
  if (!object) {
    PLAT_Trace("BUG: no scene object for unit %u\n", unit->dwId);
    return nullptr;
  }
  // An object outside the unit's list is never destroyed with the unit.
  if (!vnUNIT_AddObject(unit, object)) {
    PLAT_Trace("BUG: no list node for the model of unit %u: model destroyed\n", unit->dwId);
    SPW_DestroyDynamicObject(object);
    return nullptr;
  }
  ai->sceneObject = object;
  return object;
}

// The model faces -y at rest; it is turned about the vertical to the body's facing and put where
// the body stands.
void FaceBody(const VNBUG_AI* ai, SPW_DOBJECT* object) {
  const SPW_VECTOR facing = vnBugClass_BodyFacing(ai);
  // Worked: facing (0,-1) gives atan2(0,-1)+π = 2π, a full turn, so the rest pose stays. Facing
  // (1,0) gives -π/2+π = π/2, and a quarter turn about z takes -y to +x.
  const float angle = SPW_Atan2(-facing.x, facing.y) + SPW_PI;
  // Half-angle quaternion about z, in the same x,y,z,w order as the identity {0,0,0,1}.
  object->t.qRot = {0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
  // Without a mover record the object keeps the position it was created at.
  if (ai->unit->pMove) object->t.vPos = ai->unit->pMove->vPos;
  object->t.fScale = 1.0f;
  object->fFlags |= VNUNIT_WORLD_OBJECT;
}

// One end breakpoint per animation name, with the name's index as context, then the def's timed
// breakpoints with their own contexts. The unit id goes first so `vnBugClass_CallbackInstance` can
// find the bug again.
void AddBreakpoints(const VNBUG_AI* ai, SPW_DOBJECT* object, const VNBUG_BODYDEF* def,
                    const int32_t* anims, VNBUG_ANIMFN callback) {
  for (size_t i = 0; i < def->names.size(); ++i) {
    const uint32_t user[2] = {ai->unit->dwId, static_cast<uint32_t>(i)};
    SPW_AddAnimEndBreakpoint(object, 0, anims[i], callback, user);
  }
  for (const VNBUG_BREAKPOINT& b : def->breakpoints) {
    const uint32_t user[2] = {ai->unit->dwId, static_cast<uint32_t>(b.context)};
    SPW_AddAnimBreakpointFrames(object, b.frames, 0, anims[b.anim], callback, user);
  }
}

// All trigger lists are cleared first, so a missing manager or an out-of-range table leaves them
// null. The cortex table maps to the manager's default goals, and any other table in range maps to
// its class slot. Only the first three lists are pointed.
void PointGoalLists(VNBUG_AI* ai, int32_t table) {
  VNUNITMAN* manager = vnUNITMAN_Get();
  for (SGE_DLLNODE*& list : ai->triggerList) list = nullptr;
  if (!manager || table < VNBUG_GOALTABLE_CORTEX || table >= VNBUG_GOALTABLE_SLOTS) return;
  VNBUG_GOALTABLE& t = table == VNBUG_GOALTABLE_CORTEX ? manager->defaultGoals : manager->aClassGoals[table];
  for (int32_t k = 0; k < 3; ++k) ai->triggerList[k] = &t.aLists[k];
}

void AddShadow(VNBUG_AI* ai, SPW_DOBJECT* object, const VNBUG_BODYDEF* def) {
  // Static, so the pointer handed to the shadow stays valid after the call.
  static const VNSHADOW_ROTATION kFacing = VNSHADOW_NO_ROTATION;
  const VNBUG_SHADOWDEF& s = def->shadow;
  ai->shadow = vnShadow_Add(VNBUG_SHADOW_KIND, object, s.flags,
                            vnUNIT_AttrFloat(ai->unit, VN_ATTR_RADIUS) * VNBUG_SHADOW_SIZE, s.second,
                            s.minHeight, s.maxHeight, s.innerRadius, s.outerRadius, &kFacing);
}

// Index 0 for a name the model lacks, or for every name without a model.
void FindAnims(SPW_DOBJECT* object, const VNBUG_BODYDEF* def, int32_t* anims) {
  // `anims` needs room for one entry per name. A failed lookup (negative) and a missing object
  // both give 0.
  for (size_t i = 0; i < def->names.size(); ++i) {
    const int32_t anim = object ? SPW_FindAnimationByName(object, def->names[i]) : 0;
    anims[i] = anim < 0 ? 0 : anim;
  }
}

VNUNIT* FirstWeapon(const VNBUG_AI* ai) {
  return ai->unit ? SGE_ListFirstRecord<VNUNIT>(&ai->unit->aChildren[VNUNIT_CHILD_WEAPONS]) : nullptr;
}

}  // namespace

// Returns null unless the unit's controller is a task of `classId` whose scene object is the
// object that fired. A breakpoint left on a replaced body therefore finds no instance.
void* vnBugClass_CallbackInstance(const void* object, const uint32_t* values, int32_t classId) {
  VNUNIT* unit = values ? vnUNITMAN_GetUnit(values[VNBUG_ANIM_UNIT]) : nullptr;
  SGE_TASK* task = unit ? unit->pController : nullptr;
  if (!task || task->nTypeId != classId) return nullptr;
  auto* ai = SGE_TaskData<VNBUG_AI>(task);
  return ai && ai->sceneObject == object ? ai : nullptr;
}

// The base AI state, the goal lists and the AI init run even when the model fails. In that case
// the result is 0, `anims` is all zeros and no shadow is added.
int32_t vnBugClass_Create(VNBUG_AI* ai, void* instance, SGE_TASK* task, VNUNIT* unit,
                          const VNUNIT_CREATE* create, const VNBUG_BODYDEF* def, int32_t* anims,
                          VNBUG_ANIMFN callback) {
  ai->unit = unit;
  SPW_DOBJECT* object = MakeObject(ai, unit, create, def);
  FindAnims(object, def, anims);
  ai->baseAiState = def->baseAiState;
  if (object) {
    FaceBody(ai, object);
    AddBreakpoints(ai, object, def, anims, callback);
  }
  PointGoalLists(ai, def->goalTable);
  vnBug_InitAI(ai, instance, task);
  if (!object) return 0;
  AddShadow(ai, object, def);
  return 1;
}

// The old transform is read before the body is destroyed, so the new model takes its place,
// rotation and scale without `FaceBody`. On failure the unit is left with no objects, no shadow
// and a null scene object, and the result is 0.
int32_t vnBugClass_ReplaceBody(VNBUG_AI* ai, const VNBUG_BODYDEF* def, int32_t* anims,
                               VNBUG_ANIMFN callback) {
  VNUNIT* unit = ai->unit;
  if (!unit) return 0;
  const SPW_TRANSFORM rest{unit->vPos, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  const SPW_TRANSFORM was = ai->sceneObject ? ai->sceneObject->t : rest;
  // The shadow holds the old object: it goes with it.
  if (ai->shadow) vnShadow_Remove(ai->shadow);
  ai->shadow = nullptr;
  vnUNIT_DestroyObjects(unit);
  ai->sceneObject = nullptr;
  SPW_DOBJECT* object = MakeObject(ai, unit, nullptr, def);
  FindAnims(object, def, anims);
  if (!object) return 0;
  object->t = was;
  object->fFlags |= VNUNIT_WORLD_OBJECT;
  AddBreakpoints(ai, object, def, anims, callback);
  AddShadow(ai, object, def);
  return 1;
}

SPW_VECTOR vnBugClass_BodyFacing(const VNBUG_AI* ai) {
  const VNMOVER_RECORD* body = ai->unit ? ai->unit->pMove : nullptr;
  // A heading with no horizontal part falls back to -y, the model's rest facing.
  if (!body || (body->vHeading.x == 0.0f && body->vHeading.y == 0.0f)) return {0.0f, -1.0f, 0.0f};
  return body->vHeading;
}

float vnBugClass_Speed(const VNBUG_AI* ai) {
  const VNMOVER_RECORD* body = ai->unit ? ai->unit->pMove : nullptr;
  if (!body) return 0.0f;
  // Distance moved this frame times the frame rate: 0.5 units at 60 fps gives 30 per second.
  return std::sqrt(SPW_VecDistSq(&body->vPos, &body->vPrevPos)) * SGE_GetFrameRate();
}

void vnBugClass_FaceShadow(VNBUG_AI* ai, const SPW_VECTOR* direction) {
  if (ai->shadow) vnShadow_SetFacing(ai->shadow, direction);
}

int32_t vnBugClass_Play(VNBUG_AI* ai, int32_t* state, int32_t newState, int32_t anim, bool once) {
  // Nothing changes and 0 comes back when the state is already `newState`, or when there is no
  // scene object; the state is not updated in that case either.
  if (*state == newState || !ai->sceneObject) return 0;
  *state = newState;
  SPW_SetAnimationTime(ai->sceneObject, anim, 0.0f);
  SPW_PlayAnimation(ai->sceneObject, anim, -1, SPW_DefaultNodeProc, 0,
                    once ? SPW_ANIM_ONCE_FLAGS : SPW_ANIM_LOOP_FLAGS, 1.0f);
  return 1;
}

void vnBugClass_Fade(VNBUG_AI* ai) {
  SPW_DOBJECT* object = ai->sceneObject;
  // While the fade is at least 0, the alpha is fade × 2.55: a fade of 50 gives 127.5.
  if (ai->fade >= 0.0f) {
    if (object) {
      object->colourA.a = ai->fade * kAlphaPerFade;
      object->fFlags |= SPW_DOBJ_OWN_COLOUR;
    }
    ai->fade -= SGE_GetFrameTime() * kFadePerSecond;
    return;
  }
  // Gone once: the removal is posted on the frame the fade runs out, never again.
  if (object && (object->fFlags & SPW_DOBJ_HIDDEN)) return;
  if (object) object->fFlags |= SPW_DOBJ_HIDDEN;
  // Posted rather than sent, so the unit is destroyed after this update returns.
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && ai->unit)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(ai->unit), 0);
}

int32_t vnBugClass_Strike(VNBUG_AI* ai) {
  // A child unit id, when set, is struck in place of the AI's current target.
  const uint32_t targetId = ai->childUnitId ? ai->childUnitId : vnBug_GetTarget(ai);
  VNUNIT* target = targetId ? vnUNITMAN_GetUnit(targetId) : nullptr;
  VNUNIT* weapon = FirstWeapon(ai);
  if (!target || !weapon || !target->pController || !weapon->pController) return 0;
  // A nonzero reply to the airborne query marks the target as spared.
  const bool spared = SGE_Send(target->pController, SGM_BUG_IS_AIRBORNE, 0, 0) != 0;
  // Raw words are saved, so the restore below brings back the exact values the float setter
  // overwrote.
  const uint32_t armour = weapon->adwAttr[VN_ATTR_ARMOUR], health = weapon->adwAttr[VN_ATTR_HEALTH];
  if (spared) {
    vnUNIT_SetAttrFloat(weapon, VN_ATTR_ARMOUR, kNoDamage);
    vnUNIT_SetAttrFloat(weapon, VN_ATTR_HEALTH, kNoDamage);
  }
  const uint32_t weaponId = weapon->dwId;
  SGE_Send(weapon->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1);
  // The shot may take the weapon away: the values go back only to the same weapon, still the
  // bug's first.
  if (spared && FirstWeapon(ai) == weapon && weapon->dwId == weaponId) {
    weapon->adwAttr[VN_ATTR_ARMOUR] = armour;
    weapon->adwAttr[VN_ATTR_HEALTH] = health;
  }
  return 1;
}

void vnBugClass_EndOfAction(VNBUG_AI* ai) {
  // The scripted flag is cleared only when the bug is not held; the calling flag is always
  // cleared.
  if (!(ai->flags & VNBUG_F_HELD)) ai->flags &= ~VNBUG_F_SCRIPTED;
  ai->flags2 &= ~VNBUG_F2_CALLING;
}

// Once the held flag is clear, the next end of action can clear the scripted flag.
void vnBugClass_EndOfWound(VNBUG_AI* ai) { ai->flags &= ~VNBUG_F_HELD; }
