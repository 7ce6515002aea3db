// The windmill task: its model, its heading and speed from the wind, its turning sound.
#include "effects/setpieces/windmill.h"

#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "engine/object/object.h"
#include "missions/control/services/services.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/mission/misscont.h"

namespace {

// Played at the windmill at the end of each turn of its animation 0.
constexpr int32_t kSound = 800;
// Animation speed per unit of wind speed.
constexpr float kSpeedPerWind = 0.1f;

constexpr int32_t kTurn = 0;  // the animation that turns the sails

// The breakpoint's user is the object itself: the sound needs nothing of the task.
void Turned(void* user, uint32_t*) {
  const auto* object = static_cast<const SPW_DOBJECT*>(user);
  if (object) vnSOUND_PlayEffect(kSound, &object->t.vPos.x);
}

uint32_t TurnLength(const SPW_DOBJECT* object) {
  const SPW_DOBJTYPE* type = SPW_GetObjectType(object->nType);
  return type && type->dwNumAnims > kTurn ? type->pAnims[kTurn].dwLength : 0;
}

void Create(VNWINDMILL* self, SGE_TASK* task, const SPW_VECTOR* at) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!at || !scene || !SPW_LoadObject(VNWINDMILL_MODEL, nullptr, &slot, 1.0f)) {
    PLAT_Trace("WINDMILL: no %s, or no position or scene\n", VNWINDMILL_MODEL);
    return;
  }
  const SPW_TRANSFORM place{*at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  self->pObject = SPW_CreateDynamicObject(scene, slot, nullptr, 0, &place, 0);
  if (!self->pObject) {
    PLAT_Trace("WINDMILL: its object could not be made\n");
    return;
  }
  const uint32_t user[2] = {0, 0};
  SPW_AddAnimEndBreakpoint(self->pObject, 0, kTurn, Turned, user);
  SPW_PlayAnimation(self->pObject, kTurn, -1, SPW_DefaultNodeProc, 0, SPW_ANIM_LOOP_FLAGS, 1.0f);
  // A random point of the turn, in whole frames: a turn shorter than a frame starts at 0.
  const auto frames = static_cast<float>(TurnLength(self->pObject) / static_cast<uint32_t>(SPW_TICKS_PER_FRAME));
  const float start = static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX) * frames;
  SPW_SetAnimationTimeFrames(self->pObject, kTurn, start);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

void FaceTheWind(VNWINDMILL* self) {
  if (!self->pObject) return;
  float angle = 0.0f, speed = 0.0f;
  vnMISSCONT_GetWindAngle(&angle, &speed);
  self->pObject->t.qRot = {0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
  SPW_SetAnimationSpeed(self->pObject, kTurn, speed * kSpeedPerWind);
}

// The object stays in the scene; its turns must not call back once the task is gone.
void Destroy(VNWINDMILL* self) {
  SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  if (self->pObject) SPW_ClearAnimBreakpoints(self->pObject, kTurn);
}

}  // namespace

SGE_RESULT vnWINDMILL_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  if (auto* self = SGE_TaskData<VNWINDMILL>(task)) {
    switch (msg) {
      case SGM_TASK_CREATE: Create(self, task, SGE_ParamPtr<const SPW_VECTOR>(p1)); break;
      case SGM_TASK_FRAME: FaceTheWind(self); break;
      case SGM_TASK_DESTROY: Destroy(self); break;
      default: break;
    }
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnWINDMILL_Register() {
  return SGE_RegisterTaskType(VNTT_WINDMILL, vnWINDMILL_Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNWINDMILL)), "Windmill");
}
