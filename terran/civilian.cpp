// The civilian class handler: the few messages a civilian takes, the infantry's way, then the
// common handler.
#include "terran/civilian.h"


#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/update.h"
#include "world/marker/marker.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr uint32_t kVoiceDying = 16;

// The messages a civilian takes; every other goes straight to the common handler.
bool Takes(int32_t msg) {
  switch (msg) {
    case SGM_TASK_DESTROY:
    case SGM_TASK_DRAW:
    case SGM_MOVER_IGNORE_MOVER:
    case SGM_MOVER_IGNORE_OBSTACLE:
    case SGM_MOVER_RUN_REQUEST:
    case SGM_UNIT_GET_UNIT:
    case SGM_UNIT_FRAME_POSITION:
    case SGM_UNIT_GET_FACING:
    case SGM_UNIT_DAMAGED:
    case SGM_UNIT_IS_INVULNERABLE:
    case SGM_UNIT_IS_DEAD:
    case SGM_INFANTRY_ENGAGEMENT:
    case SGM_INFANTRY_SET_WAYPOINTS:
    case SGM_INFANTRY_HAS_ANIM:
    case SGM_INFANTRY_GIVE_ITEM:
    case SGM_TERUNIT_HOLD:
    case SGM_INFANTRY_BREATH:
    case SGM_UNIT_TAKE_WEAPON:
    case SGM_UNIT_GET_LOCATOR:
    case SGM_UNIT_GET_CLASS:
    case SGM_UNIT_GET_SCALE:
    case SGM_INFANTRY_SHADOW:
    case SGM_UNIT_GOTO_POINT:
    case SGM_INFANTRY_PATROL:
    case SGM_INFANTRY_END_PATROL:
    case SGM_INFANTRY_POSSESS:
    case SGM_INFANTRY_HALT:
    case SGM_INFANTRY_SET_POSE:
    case SGM_INFANTRY_END_POSE:
    case SGM_TERUNIT_ADD_ATTACKER_ID:
    case SGM_UNIT_SEQUENCE_TRANSFORM:
      return true;
    default:
      return false;
  }
}

bool NotTaken(int32_t msg) { return !Takes(msg); }

// The major and the cameraman are of the platoon's company; the others are not.
bool NotPlatoon(int32_t type) {
  return type != VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND && type != VN_UNIT_TYPE_TERRAN_CAMERAMAN;
}

// The death sequence's end: the dying voice, and the marker goes.
void Died(VNINFANTRY* foot) {
  VNTERUNIT* s = &foot->soldier;
  vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kVoiceDying);
  if (s->marker) vnMARK_Send2580(s->marker);
  s->marker = nullptr;
}

SGE_RESULT Create(VNINFANTRY* foot, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  foot->died = Died;
  foot->silent = 1;
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  VNINFANTRY_MODEL model{};
  vnCIVILIAN_ModelFor(unit->nType, row ? row->dwFlags : 0, &model);
  const VNINFANTRY_BODY body{model.path, model.set, nullptr, VNINFANTRY_SOLDIER_SHADOW, 0};
  SPW_DOBJECT* made = vnINFANTRY_CreateBody(foot, task, unit, create, &body);
  if (NotPlatoon(unit->nType)) foot->soldier.stateFlags |= VNTERUNIT_SF_NOT_PLATOON;
  return made ? 1 : 0;
}

// The model follows the unit through the mover: here it is only animated and faded.
void FrameExtra(VNTERUNIT* s, SGE_TASK* task) {
  if (s->lowerState != VN_TERUNIT_LOWER_DEAD) {
    s->model = SGE_Ask<SPW_DOBJECT>(task, SGM_UNIT_GET_OBJECT, 0, 0);
    if (s->model) vnTERUNIT_ApplyAnimation(task, s->model, s);
  }
  vnTERUNIT_UpdateFade(s, s->model);
}

void Frame(VNINFANTRY* foot, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  VNTERUNIT* s = &foot->soldier;
  if (!vnTERUNIT_IsDying(s)) vnINFANTRY_Step(foot, task, p1, p2);
  if (s->lowerState == VN_TERUNIT_LOWER_DEAD) vnTERUNIT_DeadBodyStep(task, s->model, s);
}

// The civilian's own messages.
VNINFANTRY_NEXT Own(VNINFANTRY* foot, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
                    SGE_RESULT* answer) {
  VNTERUNIT* s = &foot->soldier;
  switch (msg) {
    case SGM_UNIT_UPDATE: Frame(foot, task, p1, p2); return VNINFANTRY_NEXT::COMMON;
    case SGM_UNIT_FRAME_EXTRA: FrameExtra(s, task); return VNINFANTRY_NEXT::COMMON;
    case SGM_INFANTRY_HOLD_POSITION:
      // Always a hold, never the end of one.
      return vnINFANTRY_HandleAs(foot, task, msg, 0, p2, answer);
    case SGM_UNIT_SET_POSITION_FACING: {
      const VNINFANTRY_NEXT next = vnINFANTRY_HandleAs(foot, task, msg, p1, p2, answer);
      // The grid buckets the unit where it now stands.
      if (const auto* at = SGE_ParamPtr<const SPW_VECTOR>(p1))
        vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), s->unit, at);
      return next;
    }
    default: return VNINFANTRY_NEXT::INFANTRY;
  }
}

}  // namespace

SGE_RESULT vnTERUNIT_CivilianHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2) {
  static constexpr VNINFANTRY_KIND kCivilian{
      .create = Create, .own = Own, .leftToCommon = NotTaken, .visibleModel = true};
  return vnINFANTRY_KindHandler(kCivilian, task, data, msg, p1, p2);
}
