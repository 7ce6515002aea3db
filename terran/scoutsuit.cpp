// The scout suit class: the shared suit handler with the scout's differences and its camera.
#include "terran/scoutsuit.h"

#include "terran/handler.h"
#include "terran/scoutorders.h"
#include "world/unittype/unittype.h"

namespace {

// Helmet light radii: the tier-0 scouts', and every other scout's.
constexpr float kLightTier0 = 40.0f;
constexpr float kLightOther = 32.5f;

VNSCOUTSUIT* Self(SGE_TASK* task) { return SGE_TaskData<VNSCOUTSUIT>(task); }

// A dying or removed scout takes its camera back, even in the middle of a jump, where the toggle
// order is refused: a camera left out would keep the view with no one to recall it.
void RecallAtEnd(VNSCOUTSUIT* self) {
  if (self->suit.infantry.soldier.unit) vnSCOUT_RecallCamera(&self->suit.infantry.soldier, &self->cameraId);
}

void RecallAtDeath(SGE_TASK* task, VNSUIT*) {
  if (VNSCOUTSUIT* self = Self(task)) RecallAtEnd(self);
}

constexpr VNSUIT_CLASS kScoutClass{"scout suit", vnSUIT_ScoutModel, vnSUIT_ScoutLightRadius, 0.45f,
                                   0, 1, RecallAtDeath, nullptr};

SGE_RESULT Toggle(VNSCOUTSUIT* self, SGE_TASK* task, SGE_DATAREF* data, SGE_PARAM p1, SGE_PARAM p2) {
  const VNSCOUT_TOGGLE t = vnSCOUT_ToggleCamera(&self->suit.infantry.soldier, &self->cameraId, p1, p2);
  const SGE_RESULT passed = vnTERUNIT_CommonHandler(task, data, SGM_TERUNIT_SCOUTCAM_TOGGLE, p1, p2);
  return t.passOn ? passed : t.answer;
}

}  // namespace

float vnSUIT_ScoutLightRadius(int32_t type) {
  return type == VN_UNIT_TYPE_SUIT_SCOUT_0 || type == VN_UNIT_TYPE_SUIT_SCOUT_0_FEM
             ? kLightTier0
             : kLightOther;
}

SGE_RESULT vnTERUNIT_ScoutSuitHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                      SGE_PARAM p2) {
  VNSCOUTSUIT* self = Self(task);
  if (!self) return vnSUIT_Handler(&kScoutClass, task, data, msg, p1, p2);
  if (msg == SGM_TASK_CREATE) self->cameraId = VNSCOUT_NO_CAMERA;
  if (!self->suit.infantry.soldier.unit) return vnSUIT_Handler(&kScoutClass, task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_DESTROY:
      RecallAtEnd(self);
      break;
    case SGM_TERUNIT_SCOUTCAM_TOGGLE:
      return Toggle(self, task, data, p1, p2);
    case SGM_TERUNIT_SCOUTCAM_TURN:
      vnSCOUT_TurnCamera(self->cameraId, p1, p2);
      return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
    case SGM_TERUNIT_SCOUTCAM_MOVE:
      vnSCOUT_MoveCamera(self->cameraId, p1, p2);
      return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
    case SGM_SUIT_ROCKET_ATTACK:
      // The scout has no micro rockets: the order is not its own.
      return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
    default:
      break;
  }
  return vnSUIT_Handler(&kScoutClass, task, data, msg, p1, p2);
}
