// The craft of the closing sequence: small or big fighters and the retrieval vehicle that the
// sequence's keys fly, the big fighter trailing two engine plumes, and the fade that hands the
// scene to the weather.
#include <cmath>
#include <iterator>

#include "effects/services/smoketrail.h"
#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "platform/trace.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"

namespace {

// Ids that the script names in kNames map to; Message switches on them, and Create uses them to
// choose the extras.
enum : int32_t { kDie, kCreate, kCreateBig, kCreateRV, kFade };
constexpr VNSS_MSGNAME kNames[] = {{"ETacFDie", kDie}, {"ETacFCreate", kCreate},
                                   {"ETacFCreateBig", kCreateBig}, {"ETacFCreateRV", kCreateRV},
                                   {"ETacFFade", kFade}};

// Set by the first kFade, so the weather gets its message only once.
constexpr uint32_t kFadeSent = 0x2;
// Set once StartTrails has begun the big fighter's plumes; only then does Frame move them.
constexpr uint32_t kTrailsRunning = 0x8;
constexpr float kTrailStep = 0.6f;  // seconds between a trail's points
constexpr int32_t kBigShadowTexture = 9;
constexpr int32_t kVehicleShadowTexture = 5;

struct ENDTACF {
  VNSS_TASK t;
  SPW_DOBJECT* pCraft;  // the latest; an earlier craft stays in the scene, bound to its component
  uint32_t dwFlags;
  // The two plumes, checked through LiveTrail before each use.
  VNSMOKETRAIL* apTrail[2];
  // Seconds since the last trail point, kept below kTrailStep.
  float fClock;
  // Plume 0's place relative to the craft; plume i adds i times vSpacing.
  SPW_VECTOR vOffset;
  SPW_VECTOR vSpacing;
  VNSHADOW* pShadow;
};

ENDTACF* Of(VNSS_TASK* t) { return reinterpret_cast<ENDTACF*>(t); }

// The forward direction: (0, -1, 0) turned by q.
SPW_VECTOR Forward(const SPW_QUAT& q) {
  const SPW_VECTOR ahead{0.0f, -1.0f, 0.0f};
  SPW_VECTOR out{};
  SPW_QuatRotateVector(&q, &ahead, &out);
  return out;
}

// The trail, while the mission's trail task still has it: a trail ends by itself once faded.
VNSMOKETRAIL* LiveTrail(VNSMOKETRAIL* trail) {
  SGE_TASK* task = vnMISSCONT_GetSmokeTrailTask();
  auto* manager = task ? SGE_TaskData<VNSMOKETRAIL_MANAGER>(task) : nullptr;
  // A null trail or no trail manager both give null.
  if (!trail || !manager) return nullptr;
  // Linear search of the manager's trail list on each call. A pointer not found there is treated
  // as ended.
  for (VNSMOKETRAIL* live : SGE_ListRecords<VNSMOKETRAIL>(&manager->trails))
    if (live == trail) return trail;
  return nullptr;
}

void AddShadow(ENDTACF* s, int32_t texture) {
  // One shadow per task: a craft made after the first shadowed one gets none.
  if (!s->pCraft || s->pShadow) return;
  const VNSHADOW_ROTATION rotation{0.0f, -1.0f};
  s->pShadow = vnShadow_Add(texture, s->pCraft, 1793, 8.0f, 0.1f, 15.0f, 155.0f, 0.0f, 0.0f, &rotation);
}

void TurnShadow(ENDTACF* s) {
  if (!s->pCraft || !s->pShadow) return;
  SPW_VECTOR f = Forward(s->pCraft->t.qRot);
  f.z = 0.0f;
  // A craft pointing straight up or down has no horizontal facing, so the shadow keeps its last
  // one.
  if (std::sqrt(f.x * f.x + f.y * f.y) > 0.0f) vnShadow_SetFacing(s->pShadow, &f);
}

void StartTrails(ENDTACF* s, const VNSS_COMPONENT* c) {
  if (!s->pCraft) return;
  const SPW_QUAT rot{c->afRot[0], c->afRot[1], c->afRot[2], c->afRot[3]};
  const SPW_VECTOR f = Forward(rot);
  // The offset lies 0.325 to one side of the forward direction and 0.48 up; the spacing is twice
  // that, toward the other side. For f = (0, -1, 0), the offset is (-0.325, 0, 0.48) and the
  // spacing (0.65, 0, 0), so the plumes sit at x - 0.325 and x + 0.325.
  s->vOffset = {0.325f * f.y, -0.325f * f.x, 0.48f};
  s->vSpacing = {-0.65f * f.y, 0.65f * f.x, 0.0f};
  const SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Lifts each ambient channel toward white: ambient 0 gives 169, and 255 gives 254.
  auto channel = [](float ambient) { return static_cast<uint32_t>((ambient + 510.0f) * 0.333f); };
  uint32_t rgb = 0;
  if (scene)
    rgb = channel(scene->ambient.r) << 16 | channel(scene->ambient.g) << 8 | channel(scene->ambient.b);
  for (int32_t i = 0; i < 2; i++) {
    VNSMOKETRAIL_REQUEST r{};
    r.vPos = {c->vPos.x + s->vOffset.x + i * s->vSpacing.x, c->vPos.y + s->vOffset.y + i * s->vSpacing.y,
              c->vPos.z + s->vOffset.z + i * s->vSpacing.z};
    // The same length as Frame's 0.6 × 80 vector.
    r.vVector = {48.0f * f.x, 48.0f * f.y, 48.0f * f.z};
    r.fWidth1 = 0.075f;
    r.fWidth2 = 0.4f;
    r.nMaxSubdivisions = 2;
    r.fLifetime = 4.0f;
    r.fFadeStart = 0.67f;
    // Starts in the tinted colour at alpha 220 and ends in the same colour at alpha 0.
    r.dwColour1Start = 220u << 24 | rgb;
    r.dwColour1End = rgb;
    r.nMinSides = 3;
    r.nMaxSides = 6;
    r.dwFlags = 0xC0E4;
    s->apTrail[i] = vnSmokeTrail_Start(&r);
    // The first point is placed at once, so each plume starts from its engine.
    if (s->apTrail[i]) vnSmokeTrail_AddPoint(s->apTrail[i], &r.vPos, &r.vVector);
  }
  s->fClock = 0.0f;
  s->dwFlags |= kTrailsRunning;
}

void Create(ENDTACF* s, VNSS_COMPONENT* c, const char* model, int32_t kind) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t slot = -1;
  if (!c || !scene || !SPW_LoadObject(model, nullptr, &slot, 1.0f)) {
    PLAT_Trace("SSTASK: [%s] cannot make [%s]\n", s->t.pTask->szName, model);
    return;
  }
  // Placed at the component's transform; binding then lets the sequence move the object.
  const SPW_TRANSFORM at = vnSS_Transform(*c);
  s->pCraft = SPW_CreateDynamicObjectEx(scene, slot, nullptr, 0, &at, 0, 0);
  if (!s->pCraft) return;
  s->pCraft->fFlags |= VNUNIT_WORLD_OBJECT;
  vnSSTask_BindObject(c, s->pCraft);
  // The plain fighter gets no extras, the big one gets plumes and a shadow, and the retrieval
  // vehicle gets only a shadow.
  if (kind == kCreateBig) {
    StartTrails(s, c);
    AddShadow(s, kBigShadowTexture);
  }
  if (kind == kCreateRV) AddShadow(s, kVehicleShadowTexture);
}

void Message(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char*) {
  ENDTACF* s = Of(t);
  switch (id) {
    case kDie:
      // Unbinds only the latest craft; the destroy that follows removes it from the scene in
      // Destroy.
      if (s->pCraft) vnSS_UnbindDObject(vnSSTask_Runner(t), s->pCraft);
      SGE_Post(t->pTask, SGM_TASK_DESTROY, 0, 0);
      return;
    case kCreate: Create(s, c, "Export/Pows/TacfighterEndSeq.pow", id); return;
    case kCreateBig: Create(s, c, "Export/Pows/Tacfighter.pow", id); return;
    case kCreateRV: Create(s, c, "Export/Pows/CaptureBoat.pow", id); return;
    case kFade:
      if (s->dwFlags & kFadeSent) return;
      s->dwFlags |= kFadeSent;
      if (SGE_TASK* weather = vnMISSCONT_GetWeatherTask()) SGE_Send(weather, SGM_WEATHER_RAIN, 0, 0);
      return;
    default: return;
  }
}

void Frame(VNSS_TASK* t) {
  ENDTACF* s = Of(t);
  // Without running trails, only the shadow's facing is updated.
  if (s->pCraft && s->pShadow && !(s->dwFlags & kTrailsRunning)) TurnShadow(s);
  if (!(s->dwFlags & kTrailsRunning) || !s->pCraft) return;
  const SPW_VECTOR f = Forward(s->pCraft->t.qRot);
  const SPW_VECTOR vector{0.6f * 80.0f * f.x, 0.6f * 80.0f * f.y, 0.6f * 80.0f * f.z};
  s->fClock += SGE_GetFrameDelta();
  // Subtracting rather than zeroing keeps the remainder: a clock of 0.65 takes a step and leaves
  // 0.05.
  const bool step = s->fClock >= kTrailStep;
  if (step) s->fClock -= kTrailStep;
  const SPW_VECTOR& p = s->pCraft->t.vPos;
  for (int32_t i = 0; i < 2; i++) {
    VNSMOKETRAIL* trail = LiveTrail(s->apTrail[i]);
    if (!trail) continue;
    const SPW_VECTOR head{p.x + s->vOffset.x + i * s->vSpacing.x, p.y + s->vOffset.y + i * s->vSpacing.y,
                          p.z + s->vOffset.z + i * s->vSpacing.z};
    if (step) {
      vnSmokeTrail_AddPoint(trail, &head, &vector);
    } else if (trail->pHead) {
      // Between points the newest one slides with the craft.
      trail->pHead->vPos = head;
      trail->pHead->vVector = vector;
      // Resetting the head's birth to the trail's age keeps the moving head from fading before it
      // is fixed.
      trail->pHead->fBirth = trail->fAge;
    }
  }
  TurnShadow(s);
}

void Destroy(VNSS_TASK* t) {
  ENDTACF* s = Of(t);
  // Removes the shadow and the latest craft; earlier craft stay in the scene.
  if (s->pShadow) vnShadow_Remove(s->pShadow);
  s->pShadow = nullptr;
  if (s->pCraft) SPW_DestroyDynamicObject(s->pCraft);
  s->pCraft = nullptr;
}

}  // namespace

// No create handler: craft appear only when the script sends its messages.
const VNSS_TASKROW VNSSROW_ENDTACF = {VNTT_ENDTACF, "EndTacF", sizeof(ENDTACF), kNames,
    int32_t(std::size(kNames)), VNSS_ROW_TIMER, nullptr, Message, Frame, nullptr, Destroy, nullptr};
