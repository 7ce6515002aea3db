// The plasma fire: a bolt of plasma puffs that flies from its start to its end point, warns with
// its sound, strikes the ground there and ends a little after.
#include <cmath>

#include "effects/setpieces/scriptfx.h"
#include "effects/setpieces/scriptfx_internal.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/combat/combat.h"
#include "world/mission/cammsg.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// The plasma fire's bolt flies at this speed; its approach sound comes this long before impact.
constexpr float kSpeed = 60.0f;
// The approach sound plays on the first tick after elapsed time passes fFlightTime minus 5. A bolt
// shorter than 5 s of flight, that is under 300 units at speed 60, plays it on its first tick.
constexpr float kWarning = 5.0f;

constexpr float k256 = 1.0f / 256.0f;
constexpr float k31_128 = 31.0f / 128.0f;
// Indexes into kSets and apSets. Strike uses kPlasmaAir and kAirExplode7.
enum { kPlasmaAir, kAirExplode7, kMushStart, kSmoky };
constexpr VNSCRIPTFX_SETDEF kSets[VNPLASMAFIRE_SETS] = {
    {"sprites/effects/plasmaair.ppm", 0x800, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 16},
    {"sprites/effects/airexplode7.ppm", 0x667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 16},
    {"sprites/effects/mushstart.ppm", 0x669, {k256, k256}, {1, 1}, {0.25f, 0.25f}, {k31_128, k31_128}, 16},
    {"sprites/effects/smoky.ppm", 0x669, {0, 0}, {1, 1}, {0.25f, 0.1875f}, {0.25f, 0.1875f}, 16},
};

// Tick runs once fTimer reaches this interval. Each tick advances the bolt by one frame time and
// leaves one group of puffs of size 4, each shrinking at 0.075 a frame.
constexpr float kInterval = 0.1f;
constexpr float kPuffSize = 4.0f;
constexpr float kShrinkRate = 0.075f;
constexpr float kLightRadius = 40.0f;
constexpr uint32_t kLightColour = 0xff647dffu;

// The strike.
constexpr float kDamage = -25.0f;
constexpr float kDamageRadius = 7.0f;
constexpr float kDamageForce = 500.0f;
constexpr uint32_t kStrikeColour = 0xff1898ffu;
constexpr float kStrikeValues[2] = {0.8f, 0.6f};
constexpr float kFlashValue = 1.0f;
constexpr uint32_t kFlashFlags = 0x180888;
constexpr VNCAMERA_SHAKE_REQUEST kShake{{}, 0.7f, 1.0f, 1, 100.0f, 50};
// Strike adds a random 0 to 4. Values 1 to 4 give effects 790 to 793, and 0 plays nothing.
constexpr int32_t kStrikeSound = 789;  // plus 1 to 4; none for 0

// p must point at three consecutive floats, read as x, y, z.
SPW_VECTOR ReadPoint(SGE_PARAM p) {
  const float* f = SGE_ParamPtr<const float>(p);
  return {f[0], f[1], f[2]};
}

// A flame-manager unit is made only when the unit manager task exists. It stands at the end point,
// belongs to the computer player and faces +y. Its id is kept only if creation succeeds, else it
// stays 0.
void CreateFlameManager(VNPLASMAFIRE* self) {
  if (!vnUNITMAN_GetTask()) return;
  VNUNIT_CREATE c{};
  c.nType = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
  c.dwPlayer = vnUNITMAN_GetComputerPlayerId();
  c.vPos = self->vEnd;
  c.nBinding = 1;
  c.vDir = {0.0f, 1.0f, 0.0f};
  if (VNUNIT* unit = vnUNITMAN_CreateUnit(&c, nullptr)) self->dwFlameManagerId = unit->dwId;
}

void Create(VNPLASMAFIRE* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  *self = VNPLASMAFIRE{};
  // Both points are required. Without them the task is destroyed with no timer or sets, so Frame
  // never runs because bActive is still 0.
  if (!SGE_ParamPtr<const float>(p1) || !SGE_ParamPtr<const float>(p2)) {
    PLAT_Trace("PLASMAFIRE: created without a start and an end point\n");
    SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
    return;
  }
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  self->vStart = ReadPoint(p1);
  self->vEnd = ReadPoint(p2);
  const SPW_VECTOR d{self->vEnd.x - self->vStart.x, self->vEnd.y - self->vStart.y,
                     self->vEnd.z - self->vStart.z};
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // For example, start (0,0,0) and end (0,0,120) give a distance of 120, a flight time of 2 s and,
  // below, a velocity of (0,0,60).
  self->fFlightTime = distance / kSpeed;
  self->fSize = kPuffSize;
  self->fRate = kShrinkRate;
  self->fInterval = kInterval;
  self->bActive = 1;
  vnSCRIPTFX_MakeSets(kSets, VNPLASMAFIRE_SETS, self->apSets);
  CreateFlameManager(self);
  // The light starts at the start point and exists only when the mission has a scene. Tick moves
  // it with the bolt, and Strike frees it.
  if (SPW_SCENE* scene = vnMISSCONT_GetScene())
    self->pLight = SPW_CreateLight(scene, &self->vStart, kLightRadius, kLightColour, 1, 0);
  // Equal points give a bolt that stands still and strikes at the first tick.
  if (distance > 0.0f) {
    const float k = kSpeed / distance;
    self->vVelocity = {d.x * k, d.y * k, d.z * k};
  }
  self->vPos = self->vStart;
}

void FreeLight(VNPLASMAFIRE* self) {
  if (self->pLight) SPW_FreeLight(self->pLight);
  self->pLight = nullptr;
}

void Destroy(VNPLASMAFIRE* self) {
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  FreeLight(self);
  vnSCRIPTFX_FreeSets(self->apSets, VNPLASMAFIRE_SETS);
}

// Damage goes at the end point, not the bolt's position: -25 health within radius 7 and force 500.
// Two plasma sprites sized 10 to 14 are stacked one unit apart in z with values 0.8 and 0.6. A
// flash sprite is sized 7 to 11. The camera shake is copied from kShake with the end point as its
// centre. bImpact makes this run once.
void Strike(VNPLASMAFIRE* self) {
  const SPW_VECTOR& at = self->vEnd;
  VNAREA_DAMAGE damage{};
  damage.vCentre = at;
  damage.damage.fHealth = kDamage;
  damage.damage.nFlag = 1;
  damage.damage.vDir = {0.0f, 0.0f, 1.0f};
  vnCOMBAT_AreaDamage(&damage, kDamageRadius, kDamageForce);
  for (int32_t i = 0; i < 2; ++i) {
    const float size = static_cast<float>(PLAT_Rand() % 5 + 10);
    const SPW_VECTOR p{at.x, at.y, at.z + static_cast<float>(i)};
    vnSCRIPTFX_Sprite(self->apSets[kPlasmaAir], p, size, kStrikeValues[i], &kStrikeColour,
                      VNSCRIPTFX_FLAGS);
  }
  FreeLight(self);
  vnSCRIPTFX_Sprite(self->apSets[kAirExplode7], at, static_cast<float>(PLAT_Rand() % 5 + 7),
                    kFlashValue, nullptr, kFlashFlags);
  if (SGE_TASK* camera = vnMISSCONT_GetCameraTask()) {
    VNCAMERA_SHAKE_REQUEST shake = kShake;
    shake.vCentre = at;
    SGE_Send(camera, SGM_CAMERA_SHAKE, SGE_PtrParam(&shake), 0);
  }
  if (const int32_t r = PLAT_Rand() % 5) {
    const float pos[3] = {at.x, at.y, at.z};
    vnSOUND_PlayEffect(kStrikeSound + r, pos);
  }
  self->bImpact = 1;
}

// Moves by one frame's time at the constant velocity, then leaves puffs at the new position.
void Fly(VNPLASMAFIRE* self) {
  const float dt = SGE_GetFrameTime();
  self->vPos.x += self->vVelocity.x * dt;
  self->vPos.y += self->vVelocity.y * dt;
  self->vPos.z += self->vVelocity.z * dt;
  vnSCRIPTFX_PlasmaPuffs(self->vPos, self->fSize, self->fRate);
}

// fTimer is reduced by the interval rather than reset, so leftover time carries to the next tick.
// With a 2 s flight, the approach sound plays on the first tick, the strike on the first tick past
// 2 s, and the destroy is posted on the first tick past 4 s.
void Tick(VNPLASMAFIRE* self, SGE_TASK* task) {
  self->fElapsed += SGE_GetFrameTime();
  self->fTimer -= self->fInterval;
  if (self->pLight) SPW_SetLightPosition(self->pLight, &self->vPos);
  if (!self->bApproachPlayed && self->fElapsed > self->fFlightTime - kWarning) {
    vnSCRIPTFX_PlasmaSound(self->vPos);
    self->bApproachPlayed = 1;
  }
  // The end check comes before the impact check, so after VNPLASMAFIRE_AFTERMATH the task ends
  // even if it is still flying.
  if (self->fElapsed > self->fFlightTime + VNPLASMAFIRE_AFTERMATH) {
    self->bActive = 0;
    SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
    return;
  }
  if (self->bImpact) return;
  if (self->fElapsed > self->fFlightTime)
    Strike(self);
  else
    Fly(self);
}

void Frame(VNPLASMAFIRE* self, SGE_TASK* task) {
  if (!self->bActive) return;
  // This clock uses the frame delta, while Tick's elapsed time and Fly's motion use
  // SGE_GetFrameTime.
  self->fTimer += SGE_GetFrameDelta();
  if (self->fTimer >= self->fInterval) Tick(self, task);
}

// No sequence messages are handled: the fire ends only by its own clock, or at once in Create when
// a point is missing.
SGE_RESULT Answer(VNPLASMAFIRE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task, p1, p2); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self, task); return 0;
    default: return 0;
  }
}

}  // namespace

int32_t vnPLASMAFIRE_Register() {
  return vnUNIT_RegisterController<VNPLASMAFIRE, Answer>(
      VNTT_PLASMAFIREEFFECT, SGE_TTF_ALLOC_DATA, "PlasmaFireEffect");
}
