// The glow sphere's task: its interpolation over the duration and the placement callback.
#include "effects/services/glowsphere.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/argb.h"
#include "platform/trace.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"


namespace {

// t of 0 gives a and t of 1 gives b. For example, Lerp(2, 6, 0.25) = 3.
float Lerp(float a, float b, float t) { return a + t * (b - a); }

SPW_COLOUR Mix(const SPW_COLOUR& a, const SPW_COLOUR& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The task data arrives zeroed (SGE_TTF_ZERO_DATA). A missing record therefore leaves every field
// zero until the posted destroy runs Destroy.
void Create(VNGLOWSPHERE* self, SGE_TASK* task, const VNGLOWSPHERE_CREATE* def) {
  if (!def) {
    PLAT_Trace("INTERPOLATOR: created without a record; it ends\n");
    SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
    return;
  }
  // The record is copied, so the caller's record need not outlive the creation message.
  self->def = *def;
  // For example, 300 asked becomes 256. vnGLOW_Segments clamps again when drawing.
  if (self->def.nMaxSegments > VNGLOW_SEGMENTS_CAP) {
    PLAT_Trace("INTERPOLATOR: %d segments asked, %d drawn at most\n", self->def.nMaxSegments,
               VNGLOW_SEGMENTS_CAP);
    self->def.nMaxSegments = VNGLOW_SEGMENTS_CAP;
  }
  self->fElapsed = 0.0f;
  // The start colour and radii are set here, so a sphere without VNGLOW_F_COLOUR or VNGLOW_F_RADII
  // keeps them for its whole life.
  self->dwColour = vnGLOW_PackColour(def->start);
  self->fHorz = def->fHorzStart;
  self->fVert = def->fVertStart;
  // The node's value VNGLOW_NODE_VALUE is what vnGLOW_Draw checks before drawing.
  self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, VNGLOW_NODE_VALUE);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  // A null placement means the origin with the identity rotation and a scale of 1. The pointer is
  // then cleared so the copy keeps no reference to the caller's memory.
  self->place = def->pPlacement ? *def->pPlacement : SPW_TRANSFORM{{0, 0, 0}, {0, 0, 0, 1}, 1.0f};
  self->def.pPlacement = nullptr;
}

// Elapsed time is clamped at the duration, so the final frame still interpolates at t = 1. For
// example, with a 2 s duration, 1.9 + 0.2 clamps to 2, the end values are reached and destroy is
// posted.
void Frame(VNGLOWSPHERE* self, SGE_TASK* task) {
  const VNGLOWSPHERE_CREATE& d = self->def;
  self->fElapsed += SGE_GetFrameTime();
  if (self->fElapsed > d.fDuration) {
    self->fElapsed = d.fDuration;
    SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
  }
  // A zero duration skips the division and leaves the start values. Any positive frame time then
  // ends the sphere on its first frame.
  if (d.fDuration != 0.0f) {
    const float t = self->fElapsed / d.fDuration;
    if (d.dwFlags & VNGLOW_F_COLOUR) self->dwColour = vnGLOW_PackColour(Mix(d.start, d.end, t));
    if (d.dwFlags & VNGLOW_F_RADII) {
      self->fHorz = Lerp(d.fHorzStart, d.fHorzEnd, t);
      self->fVert = Lerp(d.fVertStart, d.fVertEnd, t);
    }
  }
  SPW_TRANSFORM place = self->place;
  // The callback writes into a copy, and only a non-zero return commits it. A declining callback's
  // writes are discarded.
  if (d.pfnPlace && d.pfnPlace(task, self->fElapsed, &place, d.user)) self->place = place;
}

// Both pointers are nulled after release, so Destroy leaves nothing pointing at freed nodes or
// timers.
void Destroy(VNGLOWSPHERE* self) {
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
}

}  // namespace

// Each channel is clamped to 0 to 255, then truncated. For example, 300.7 gives 255, 12.9 gives 12
// and -5 gives 0.
uint32_t vnGLOW_PackColour(const SPW_COLOUR& c) {
  const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
  return SPW_Argb(byte(c.a), byte(c.r), byte(c.g), byte(c.b));
}

SGE_RESULT vnGLOW_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  if (auto* self = SGE_TaskData<VNGLOWSPHERE>(task)) {
    switch (msg) {
      case SGM_TASK_CREATE: Create(self, task, SGE_ParamPtr<const VNGLOWSPHERE_CREATE>(p1)); break;
      case SGM_TASK_FRAME: Frame(self, task); break;
      // The node pointer comes in p1. vnGLOW_Draw ignores any node other than the sphere's own.
      case SGM_TASK_DRAW: vnGLOW_Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); break;
      case SGM_TASK_DESTROY: Destroy(self); break;
      default: break;
    }
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnGLOW_Register() {
  return SGE_RegisterTaskType(VNTT_INTERPOLATOR, vnGLOW_Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNGLOWSPHERE)), nullptr);
}
