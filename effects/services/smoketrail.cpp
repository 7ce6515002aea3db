// The smoke-trail manager task: starting, ageing, predicting and ending trails.
#include "effects/services/smoketrail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "effects/services/smoketrail_internal.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/memory/memblock.h"
#include "platform/trace.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/mission/smoketrail.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"

namespace {

// Prediction stops once a trail is this old.
constexpr float kPredictSeconds = 5.0f;

// A point under the per-point fade lasts this much past the lifetime.
constexpr float kFadeGrace = 0.1f;
// Points this close behind the head fade in from it.
constexpr float kHeadFadeSeconds = 0.4f;
// At this rate the head fade reaches zero exactly at kHeadFadeSeconds (2.5 × 0.4 = 1), so a point
// 0.1 s behind the head starts at 0.75.
constexpr float kHeadFadeRate = 2.5f;

// Predicted points are laid this far above the predictor's position along z, and so is the final
// point taken from the request.
constexpr float kPredictLift = 0.6f;
// RunPrediction does one action per slice of this much banked frame time; a 0.12 s frame gives two
// slices and banks 0.02 s.
constexpr float kPredictInterval = 0.05f;
constexpr float kFirstPredictStep = 0.4f;
// Predictor time per step after the first, far longer than the slice, so the laid path runs ahead
// of the owner.
constexpr float kPredictStep = 1.6f;
constexpr float kFirstTangentScale = 4.0f;
constexpr float kTangentScale = 16.0f;
// Floor for the mover's arrival radius, so a radius of 0 still lets the predictor finish.
constexpr float kMinArrival = 0.1f;

// Trails and their points come from the engine's object block: a mission's trails with their
// points outgrow the small game block.
SGE_MEMBLOCK* TrailMemory() { return SPW_ObjsMem; }

constexpr float kBeamWidth = 0.15f;
constexpr float kBeamWidth3 = 0.1f;
constexpr int32_t kSideColouredSubdivisions = 40;
constexpr int32_t kBeamSubdivisions = 32;
constexpr int32_t kStartSidesMax = 6;
// Flags of side-coloured trails, kept as given in BaseRequest.
constexpr uint32_t kSideColouredFlags = 0x1e8c;
constexpr uint32_t kBeamFlags = 0x3c8e;

struct SIDECOLOURS {
  uint32_t colour1, colour2;
};
// Indexed by the side the owner's controller reports; each pair is colour 1 and colour 2 at the
// start.
constexpr SIDECOLOURS kSides[] = {{0xe1000080u, 0xe10000ffu},
                                  {0xe1465080u, 0xe18ca0ffu},
                                  {0xe1804000u, 0xe1ff8000u},
                                  {0xe1800000u, 0xe1ff0000u}};
// Used for a missing controller or any side outside kSides.
constexpr SIDECOLOURS kOtherSide{0xff000000u, 0xff202020u};

// Per-channel end minus start, so start + f × diff gives the colour at share f.
VNSMOKETRAIL_COLOUR Diff(const VNSMOKETRAIL_COLOUR& a, const VNSMOKETRAIL_COLOUR& b) {
  VNSMOKETRAIL_COLOUR d;
  for (int i = 0; i < 4; ++i) d.c[i] = b.c[i] - a.c[i];
  return d;
}

// The point goes back to the manager's pool for reuse, not to memory, until Destroy frees the
// pool; freeing the head leaves the trail headless until the next point.
void FreePoint(VNSMOKETRAIL* t, VNSMOKETRAIL_POINT* p) {
  SGE_ListUnlink(&p->link);
  if (t->pHead == p) t->pHead = nullptr;
  SGE_ListAddTail(&t->pManager->freePoints, &p->link);
}

// The first record, because points are appended at the tail; null on an empty trail.
VNSMOKETRAIL_POINT* Oldest(VNSMOKETRAIL* t) { return SGE_ListFirstRecord<VNSMOKETRAIL_POINT>(&t->points); }

// ---- Start ----

void CopyFields(VNSMOKETRAIL* t, const VNSMOKETRAIL_REQUEST& r) {
  const uint32_t f = r.dwFlags;
  t->dwFlags = f;
  t->fWidth1 = r.fWidth1;
  // Without either flag the width stays constant at width 1.
  t->fWidth2 = (f & (VNSMOKETRAIL_F_WIDTH2 | VNSMOKETRAIL_F_POINT_FADE)) ? r.fWidth2 : r.fWidth1;
  t->fWidth3 = r.fWidth3;
  t->fLinger = r.fLinger;
  t->nMaxSubdivisions = r.nMaxSubdivisions;
  // Without ends each colour's end equals its start, so both diffs are zero.
  const bool ends = f & (VNSMOKETRAIL_F_COLOUR_ENDS | VNSMOKETRAIL_F_POINT_FADE);
  t->adwColours[0] = r.dwColour1Start;
  t->adwColours[1] = ends ? r.dwColour1End : r.dwColour1Start;
  t->adwColours[2] = r.dwColour2Start;
  t->adwColours[3] = ends ? r.dwColour2End : r.dwColour2Start;
  t->colour1 = vnSmokeTrail_Unpack(t->adwColours[0]);
  t->colour1Diff = Diff(t->colour1, vnSmokeTrail_Unpack(t->adwColours[1]));
  t->colour2 = vnSmokeTrail_Unpack(t->adwColours[2]);
  t->colour2Diff = Diff(t->colour2, vnSmokeTrail_Unpack(t->adwColours[3]));
  if (f & VNSMOKETRAIL_F_SIDES) {
    // Clamped to 3–24 and max raised to min when below it: a request of 10 and 5 gives 10 and 10,
    // and one of 2 and 30 gives 3 and 24.
    t->nMinSides = std::max(r.nMinSides, VNSMOKETRAIL_MIN_SIDES);
    t->nMaxSides = std::min(r.nMaxSides, VNSMOKETRAIL_MAX_SIDES);
    if (t->nMaxSides < t->nMinSides) t->nMaxSides = t->nMinSides;
  } else {
    t->nMinSides = VNSMOKETRAIL_MIN_SIDES;
    t->nMaxSides = VNSMOKETRAIL_MAX_SIDES;
  }
  t->fLifetime = r.fLifetime;
  // A lifetime of 0 would divide by zero; 1 keeps later products finite.
  t->fInvLifetime = r.fLifetime != 0.0f ? 1.0f / r.fLifetime : 1.0f;
  // An absolute age: a lifetime of 2 s with a fade start of 0.5 begins fading at 1 s.
  t->fFadeStartTime = r.fLifetime * r.fFadeStart;
}

void LoadTextures(VNSMOKETRAIL* t) {
  for (int32_t i = 0; i < VNSMOKETRAIL_TEXTURES; ++i) {
    // Untextured trails get id 0 in every slot.
    if (!(t->dwFlags & VNSMOKETRAIL_F_TEXTURED)) {
      t->anTextures[i] = 0;
      continue;
    }
    char file[64];
    // Slot i loads the file numbered i + 1, two digits.
    std::snprintf(file, sizeof file, "sprites/effects/smoketrail%02d.ppm", i + 1);
    t->anTextures[i] = vnMISSCONT_GetEffectTextureID(file);
  }
}

SPW_VECTOR Lifted(const SPW_VECTOR& p) { return {p.x, p.y, p.z + kPredictLift}; }

// One fixed step of the predictor; 1 once it has arrived.
int32_t Predict(VNSMOKETRAIL_PREDICTOR& p, float dt) {
  // One step: a target within the arrival radius or within this step's reach is taken at once and
  // returns 1. Otherwise the predictor moves at full speed straight at it. With speed 10, a step
  // of 1.6 and a distance of 20, it moves 16; the next step's 4 is within reach and arrives.
  SPW_VECTOR to = SPW_VSub(p.vTarget, p.vPos);
  const float dist = SPW_VLength(to);
  if (dist <= p.fArrival || dist <= p.fSpeed * dt) {
    // The velocity that exactly covers the rest in this step, zero for a zero step.
    p.vVel = dt > 0.0f ? SPW_VScale(to, 1.0f / dt) : SPW_VECTOR{};
    p.vPos = p.vTarget;
    return 1;
  }
  p.vVel = SPW_VScale(to, p.fSpeed / dist);
  p.vPos = SPW_VAdd(p.vPos, SPW_VScale(p.vVel, dt));
  return 0;
}

void StepPredictor(VNSMOKETRAIL* t, float dt, float tangentScale) {
  // A point is laid on the arriving step too, before prediction stops.
  const int32_t arrived = Predict(t->predictor, dt);
  ++t->nPredictSteps;
  const SPW_VECTOR tangent = SPW_VScale(t->predictor.vVel, tangentScale);
  const SPW_VECTOR at = Lifted(t->predictor.vPos);
  vnSmokeTrail_AddPointTo(t, &at, &tangent);
  if (arrived) t->bPredicting = 0;
}

// The owner's movement, copied, steers straight at the request's point: the path ahead of it.
void StartPrediction(VNSMOKETRAIL* t, const VNSMOKETRAIL_REQUEST& r) {
  // Kept for the closing point RunPrediction lays once the predictor has arrived.
  t->vLastPredicted = Lifted(r.vPos);
  VNMOVER_RECORD state{};
  // With no owner, mover or state no point is laid now. Update ends such a trail on its first
  // frame when its lifetime is non-zero.
  if (!r.pOwner || !r.pOwner->pMover || !vnMOVER_GetMovementState(r.pOwner->pMover, &state))
    return;
  t->predictor = {state.vPos, state.vVel, r.vPos, state.fMaxSpeed, std::max(state.fArrival, kMinArrival)};
  t->bPredicting = 1;
  // The first step is shorter and its tangent smaller than the steps RunPrediction takes.
  StepPredictor(t, kFirstPredictStep, kFirstTangentScale);
}

// Serials run on across missions: a trail kept past its mission never matches a new one.
uint32_t g_lastSerial = 0;

// A pooled record first, else a zeroed one from the object block; null when that fails.
VNSMOKETRAIL* TakeTrail(VNSMOKETRAIL_MANAGER* m) {
  if (VNSMOKETRAIL* t = SGE_ListFirstRecord<VNSMOKETRAIL>(&m->freeTrails)) {
    SGE_ListUnlink(&t->link);
    return t;
  }
  return static_cast<VNSMOKETRAIL*>(SGE_MemCalloc(TrailMemory(), sizeof(VNSMOKETRAIL)));
}

SGE_RESULT Start(VNSMOKETRAIL_MANAGER* m, const VNSMOKETRAIL_REQUEST* r) {
  if (!r) return 0;
  // The draw list may come after the manager: the node is taken with the first trail.
  if (!m->pAttach) m->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), m->pTask, nullptr, 0);
  VNSMOKETRAIL* t = TakeTrail(m);
  if (!t) {
    PLAT_Trace("SMOKETRAIL: no memory for a trail\n");
    return 0;
  }
  *t = VNSMOKETRAIL{};
  SGE_ListInit(&t->points);
  t->pManager = m;
  t->pTask = m->pTask;
  // Pre-increment: the first trail gets serial 1.
  t->dwSerial = ++g_lastSerial;
  SGE_ListAddTail(&m->trails, &t->link);
  CopyFields(t, *r);
  LoadTextures(t);
  // A predicted trail gets its points from the predictor; the request's own point is used only as
  // the target.
  if (t->dwFlags & VNSMOKETRAIL_F_PREDICTED)
    StartPrediction(t, *r);
  else
    vnSmokeTrail_AddPointTo(t, &r->vPos, &r->vVector);
  return SGE_PtrResult(t);
}

// ---- Update ----

void FadePoints(VNSMOKETRAIL* t) {
  // The time over which colour 1 runs from its start to its end.
  const float span = t->fLifetime - t->fFadeStartTime;
  for (VNSMOKETRAIL_POINT* p : SGE_ListRecords<VNSMOKETRAIL_POINT>(&t->points)) {
    const float age = t->fAge - p->fBirth;
    // Past the lifetime plus the grace a point is freed outright.
    if (age > t->fLifetime + kFadeGrace) {
      FreePoint(t, p);
      continue;
    }
    // A fade that starts at the end of the lifetime has no span: no fade by age then.
    float f = span > 0.0f ? (age - t->fFadeStartTime) / span : 0.0f;
    // How far behind the head this point was born; without a head the value equals the window, so
    // no head fade applies.
    const float behind = t->pHead ? t->pHead->fBirth - p->fBirth : kHeadFadeSeconds;
    if (behind < kHeadFadeSeconds) {
      const float h = 1.0f - kHeadFadeRate * behind;
      // The head itself has h = 1 and so shows colour 1's end colour. Nearer points take the
      // larger of the two fades.
      f = f <= 0.0f ? h : std::max(f, h);
    }
    f = std::min(f, 1.0f);
    // The point keeps the colour it was given, which AddPointTo sets to colour 1's start.
    if (f <= 0.0f) continue;
    VNSMOKETRAIL_COLOUR c;
    for (int i = 0; i < 4; ++i) c.c[i] = t->colour1.c[i] + f * t->colour1Diff.c[i];
    p->dwColour = vnSmokeTrail_Pack(c);
  }
}

// Points are in birth order, so the first young enough stops the loop. With a lifetime of 2 and a
// linger of 0.5, a point born at 0 goes once the trail is older than 2.5.
void ExpirePoints(VNSMOKETRAIL* t) {
  while (VNSMOKETRAIL_POINT* p = Oldest(t)) {
    if (t->fAge - p->fBirth - t->fLinger <= t->fLifetime) break;
    FreePoint(t, p);
  }
}

// Returns 0 once the trail has ended.
int32_t RunPrediction(VNSMOKETRAIL* t, float dt) {
  // After five seconds the predictor stops and no closing point is laid.
  if (t->fAge > kPredictSeconds && !(t->dwState & VNSMOKETRAIL_S_PREDICTION_ENDED)) {
    t->bPredicting = 0;
    t->dwState |= VNSMOKETRAIL_S_PREDICTION_ENDED;
  }
  t->fPredictStep += dt;
  while (t->fPredictStep > kPredictInterval) {
    t->fPredictStep -= kPredictInterval;
    if (t->bPredicting) {
      StepPredictor(t, kPredictStep, kTangentScale);
    } else if (!(t->dwState & VNSMOKETRAIL_S_PREDICTION_ENDED)) {
      SPW_VECTOR tangent = t->pHead ? SPW_VSub(t->vLastPredicted, t->pHead->vPos) : SPW_VECTOR{};
      vnSmokeTrail_AddPointTo(t, &t->vLastPredicted, &tangent);
      t->dwState |= VNSMOKETRAIL_S_PREDICTION_ENDED;
    } else if (t->dwState & VNSMOKETRAIL_S_RELEASED) {
      // A released predicted trail loses one oldest point per slice; once none is left it ends.
      VNSMOKETRAIL_POINT* p = Oldest(t);
      // A released path whose points are all gone has nothing left to show.
      if (!p) return vnSmokeTrail_End(t), 0;
      FreePoint(t, p);
    } else {
      t->fPredictStep = 0.0f;  // nothing to do: no time banks for later
      break;
    }
  }
  return 1;
}

void Update(VNSMOKETRAIL* t, float dt) {
  // The texture timer is spent by vnSmokeTrail_Draw to step through the four textures.
  t->fAge += dt;
  t->fTextureTimer += dt;
  // A lifetime of 0 skips both expiry and the end of an empty trail.
  if (t->fLifetime != 0.0f) {
    if (t->dwFlags & VNSMOKETRAIL_F_POINT_FADE)
      FadePoints(t);
    else
      ExpirePoints(t);
    if (!Oldest(t)) {
      vnSmokeTrail_End(t);
      return;
    }
  }
  if (t->dwFlags & VNSMOKETRAIL_F_PREDICTED) {
    RunPrediction(t, dt);
  } else if ((t->dwState & VNSMOKETRAIL_S_RELEASED) && t->fAge > t->fReleaseAge + t->fLinger) {
    vnSmokeTrail_End(t);
  }
}

// ---- The manager ----

void EndTrail(VNSMOKETRAIL_MANAGER* m, VNSMOKETRAIL* t) {
  while (VNSMOKETRAIL_POINT* p = Oldest(t)) FreePoint(t, p);
  // The record moves to the pool with its points already pooled; a later Start takes it again,
  // which is why clients keep serials.
  t->bPredicting = 0;
  SGE_ListUnlink(&t->link);
  SGE_ListAddTail(&m->freeTrails, &t->link);
}

// Only trails of this manager are ended: a stale pointer is not ended twice.
VNSMOKETRAIL* Find(VNSMOKETRAIL_MANAGER* m, SGE_PARAM p) {
  // A pointer not in this manager's live list gives null, so ending or texturing an ended trail
  // changes nothing.
  for (VNSMOKETRAIL* t : SGE_ListRecords<VNSMOKETRAIL>(&m->trails))
    if (t == SGE_ParamPtr<VNSMOKETRAIL>(p)) return t;
  return nullptr;
}

// The mission's manager when the trail is one of its live trails. Clients may outlive the
// manager (it goes with the mission), so a trail is looked up before it is touched.
VNSMOKETRAIL_MANAGER* LiveManager(const VNSMOKETRAIL* trail) {
  SGE_TASK* task = vnMISSCONT_GetSmokeTrailTask();
  // Null also when the mission's trail task is absent or is of another type.
  if (!trail || !task || task->nTypeId != VNTT_SMOKETRAIL) return nullptr;
  auto* m = SGE_TaskData<VNSMOKETRAIL_MANAGER>(task);
  if (!m) return nullptr;
  for (const VNSMOKETRAIL* t : SGE_ListRecords<VNSMOKETRAIL>(&m->trails))
    if (t == trail) return m;
  return nullptr;
}

void Create(VNSMOKETRAIL_MANAGER* m, SGE_TASK* task) {
  *m = VNSMOKETRAIL_MANAGER{};
  m->pTask = task;
  SGE_ListInit(&m->trails);
  SGE_ListInit(&m->freeTrails);
  SGE_ListInit(&m->freePoints);
  // A repeating frame timer on the task.
  m->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  // The sine and cosine tables are filled only once across managers.
  vnSmokeTrail_FillRingTables();
}

template <typename T>
void FreeAll(SGE_DLLNODE* list) {
  while (T* r = SGE_ListFirstRecord<T>(list)) {
    SGE_ListUnlink(&r->link);
    SGE_MemFree(r);
  }
}

void Destroy(VNSMOKETRAIL_MANAGER* m) {
  while (VNSMOKETRAIL* t = SGE_ListFirstRecord<VNSMOKETRAIL>(&m->trails)) EndTrail(m, t);
  vnFX_AttachNodeRelease(m->pAttach);
  m->pAttach = nullptr;
  if (m->pTimer) SGE_KillTimer(m->pTimer);
  m->pTimer = nullptr;
  FreeAll<VNSMOKETRAIL>(&m->freeTrails);
  FreeAll<VNSMOKETRAIL_POINT>(&m->freePoints);
  // The mission's pointer is cleared only if it still names this task.
  if (vnMISSCONT_GetSmokeTrailTask() == m->pTask) vnMISSCONT_SetSmokeTrailTask(nullptr);
}

void Frame(VNSMOKETRAIL_MANAGER* m) {
  const float dt = SGE_GetFrameTime();
  for (VNSMOKETRAIL* t : SGE_ListRecords<VNSMOKETRAIL>(&m->trails)) Update(t, dt);
}

void Draw(VNSMOKETRAIL_MANAGER* m, const VNFX_ATTACHNODE* node) {
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(node);
  for (VNSMOKETRAIL* t : SGE_ListRecords<VNSMOKETRAIL>(&m->trails)) vnSmokeTrail_Draw(t, view);
}

SGE_RESULT Answer(VNSMOKETRAIL_MANAGER* m, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(m, task); return 0;
    case SGM_TASK_DESTROY: Destroy(m); return 0;
    case SGM_TASK_FRAME: Frame(m); return 0;
    // Draw messages carry the attach node, whose draw record is the view.
    case SGM_TASK_DRAW: Draw(m, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_SMOKETRAIL_START: return Start(m, SGE_ParamPtr<const VNSMOKETRAIL_REQUEST>(p1));
    case SGM_SMOKETRAIL_END:
      if (VNSMOKETRAIL* t = Find(m, p1)) EndTrail(m, t);
      return 0;
    case SGM_SMOKETRAIL_SET_TEXTURE:
      // Only the first slot changes; the other three slots keep their textures.
      if (VNSMOKETRAIL* t = Find(m, p1)) t->anTextures[0] = static_cast<int32_t>(p2);
      return 0;
    default: return 0;
  }
}

// Every field not named stays zero: no lifetime, so points never expire by age; no linger; no
// colours unless the caller sets them.
VNSMOKETRAIL_REQUEST BaseRequest(const SPW_VECTOR& at, int32_t subdivisions, uint32_t flags) {
  return {.vPos = at,
          .fWidth1 = kBeamWidth,
          .fWidth2 = kBeamWidth,
          .fWidth3 = kBeamWidth3,
          .nMaxSubdivisions = subdivisions,
          .nMinSides = VNSMOKETRAIL_MIN_SIDES,
          .nMaxSides = kStartSidesMax,
          .dwFlags = flags};
}

}  // namespace

void vnSmokeTrail_End(VNSMOKETRAIL* t) {
  // Sent to the trail's task; the manager finds the trail in its live list and ends it.
  SGE_Send(t->pTask, SGM_SMOKETRAIL_END, SGE_PtrParam(t), 0);
}

int32_t vnSMOKETRAIL_Register() {
  return vnUNIT_RegisterController<VNSMOKETRAIL_MANAGER, Answer>(
      VNTT_SMOKETRAIL, SGE_TTF_ZERO_DATA, "SmokeTrail");
}

VNSMOKETRAIL* vnSmokeTrail_Start(const VNSMOKETRAIL_REQUEST* request) {
  SGE_TASK* task = vnMISSCONT_GetSmokeTrailTask();
  if (!task || !request) return nullptr;
  return SGE_Ask<VNSMOKETRAIL>(task, SGM_SMOKETRAIL_START, SGE_PtrParam(request), 0);
}

VNSMOKETRAIL_POINT* vnSmokeTrail_AddPoint(VNSMOKETRAIL* trail, const SPW_VECTOR* pos,
                                          const SPW_VECTOR* vector) {
  if (!pos || !LiveManager(trail)) return nullptr;
  // The liveness check is skipped inside this file, where the trail is known to be live.
  return vnSmokeTrail_AddPointTo(trail, pos, vector);
}

VNSMOKETRAIL_POINT* vnSmokeTrail_AddPointTo(VNSMOKETRAIL* trail, const SPW_VECTOR* pos,
                                            const SPW_VECTOR* vector) {
  VNSMOKETRAIL_MANAGER* m = trail->pManager;
  // A pooled point first, else a zeroed one from the object block.
  VNSMOKETRAIL_POINT* p = SGE_ListFirstRecord<VNSMOKETRAIL_POINT>(&m->freePoints);
  if (p)
    SGE_ListUnlink(&p->link);
  else
    p = static_cast<VNSMOKETRAIL_POINT*>(SGE_MemCalloc(TrailMemory(), sizeof(VNSMOKETRAIL_POINT)));
  // On failure the head and the point list stay as they were.
  if (!p) {
    PLAT_Trace("SMOKETRAIL: no memory for a point\n");
    return nullptr;
  }
  *p = VNSMOKETRAIL_POINT{};
  p->vPos = *pos;
  // A null vector gives a zero tangent or handle.
  p->vVector = vector ? *vector : SPW_VECTOR{};
  p->fBirth = trail->fAge;
  if (trail->dwFlags & VNSMOKETRAIL_F_POINT_FADE) {
    p->dwColour = trail->adwColours[0];
    p->fWidth = trail->fWidth1;
  }
  SGE_ListAddTail(&trail->points, &p->link);
  // The newest point is always the head.
  trail->pHead = p;
  return p;
}

VNSMOKETRAIL* vnSmokeTrail_Live(VNSMOKETRAIL* trail, uint32_t serial) {
  // Both the live list and the serial must match, so a record reused by a later start is not taken
  // for the old trail.
  return LiveManager(trail) && trail->dwSerial == serial ? trail : nullptr;
}

VNSMOKETRAIL_POINT* vnSmokeTrail_LiveHead(VNSMOKETRAIL* trail) {
  return LiveManager(trail) ? trail->pHead : nullptr;
}

void vnSmokeTrail_Release(VNSMOKETRAIL* trail) {
  // Only the first release records its age, which the linger is measured from.
  if (!LiveManager(trail) || (trail->dwState & VNSMOKETRAIL_S_RELEASED)) return;
  trail->dwState |= VNSMOKETRAIL_S_RELEASED;
  trail->fReleaseAge = trail->fAge;
}

VNSMOKETRAIL* vnSmokeTrail_StartSideColoured(const VNUNIT* owner, const SPW_VECTOR* pos) {
  if (!owner || !pos) return nullptr;
  // -1 when the owner has no controller, which falls through to kOtherSide.
  const SGE_RESULT side = owner->pController ? SGE_Send(owner->pController, SGM_UNIT_GET_SIDE, 0, 0) : -1;
  // Side 2 takes the third pair; side 4 or -1 takes kOtherSide.
  const SIDECOLOURS& c = side >= 0 && side < static_cast<SGE_RESULT>(std::size(kSides)) ? kSides[side] : kOtherSide;
  VNSMOKETRAIL_REQUEST r = BaseRequest(*pos, kSideColouredSubdivisions, kSideColouredFlags);
  r.dwColour1Start = c.colour1;
  r.dwColour2Start = c.colour2;
  // The request holds a non-const owner, though only its mover's state is read.
  r.pOwner = const_cast<VNUNIT*>(owner);
  return vnSmokeTrail_Start(&r);
}

VNSMOKETRAIL* vnSmokeTrail_StartBetween(const SPW_VECTOR* start, const SPW_VECTOR* startVector,
                                        uint32_t colour1Start, uint32_t colour2Start,
                                        const SPW_VECTOR* end, const SPW_VECTOR* endVector,
                                        uint32_t colour1End, uint32_t colour2End) {
  if (!start || !end) return nullptr;
  const SPW_VECTOR a{start->x, start->y, start->z + VNSMOKETRAIL_BEAM_RAISE};
  const SPW_VECTOR b{end->x, end->y, end->z + VNSMOKETRAIL_BEAM_RAISE};
  VNSMOKETRAIL_REQUEST r = BaseRequest(a, kBeamSubdivisions, kBeamFlags);
  if (startVector) r.vVector = *startVector;
  r.dwColour1Start = colour1Start;
  r.dwColour2Start = colour2Start;
  r.dwColour1End = colour1End;
  r.dwColour2End = colour2End;
  VNSMOKETRAIL* trail = vnSmokeTrail_Start(&r);
  // AddPoint returns null for a null trail, so a failed start needs no separate check here.
  vnSmokeTrail_AddPoint(trail, &b, endVector);
  return trail;
}

int32_t vnSmokeTrail_Count(SGE_TASK* manager) {
  // A task of another type counts as having no trails.
  const auto* m = manager && manager->nTypeId == VNTT_SMOKETRAIL
                      ? SGE_TaskData<VNSMOKETRAIL_MANAGER>(manager)
                      : nullptr;
  return m ? SGE_ListCount(&m->trails) : 0;
}
