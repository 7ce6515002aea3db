// The airstrike class.
#include "effects/weapons/airstrike.h"

#include <cmath>
#include <cstring>

#include "effects/services/airexplode.h"
#include "effects/services/smoketrail.h"
#include "effects/weapons/airsupport.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "terran/weapons.h"
#include "world/mission/misscont.h"
#include "world/shadow/shadow.h"
#include "world/shadow/unitattach.h"
#include "world/shadow/vehicleshadow.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// These scales apply when the models are loaded; Drop still places each bomb with a transform
// scale of 1.
constexpr float kBombScale = 3.0f;
constexpr float kPlaneScale = 1.0f;
constexpr float kClimbLimit = 40.0f;  // vertical speed
// Climb adds t × t × 80 to a climbing plane's vertical speed each frame. At t = 0.02 s that is
// 0.032 a frame, and it stops once the speed reaches 40.
constexpr float kClimbGain = 80.0f;   // x t squared each frame
constexpr float kLookAhead = 30.0f;
constexpr float kGravity = 9.8f;
// How far below a bomb's drop point the ground is sought; ground not hit within this counts as
// height 0.
constexpr float kGroundTrace = 1000.0f;
// The V: side and back offsets of each plane, in units of 1 along the side and the flight.
constexpr float kFormation[VNAIRSTRIKE_PLANES][2] = {
    {0.0f, 0.0f}, {10.0f, -8.0f}, {-10.0f, -8.0f}, {20.0f, -16.0f}, {-20.0f, -16.0f}};
// Each plane starts one of the three engine sounds from this id, chosen at random.
constexpr int32_t kEngineSounds = 778;  // three from here
// A burst plays one of these seven at random.
constexpr int32_t kBurstSounds[] = {703, 700, 701, 702, 740, 741, 742};

// The plane's shadow.
constexpr int32_t kShadowTexture = 9;
constexpr uint32_t kShadowFlags = VNSHADOW_FADE_HEIGHT | VNSHADOW_ROTATE | VNSHADOW_SHIFT | VNSHADOW_ALWAYS;
static_assert(kShadowFlags == 1793);
constexpr float kShadowSize = 8.0f;
constexpr float kShadowOffset = 0.1f;
constexpr float kShadowMinHeight = 15.0f;
constexpr float kShadowMaxHeight = 155.0f;

// The vapour trails.
constexpr float kEngineSide = 0.325f;
constexpr float kEngineRaise = 0.48f;
// At the plane speed of 160 the handle is 96 units long, and a new trail point is laid about every
// 0.6 s, roughly 96 units behind the last.
constexpr float kTrailStep = 0.6f;  // seconds between points, and the handle's share of the speed
constexpr VNAIRSUPPORT_TRAIL kTrail{0.075f, 0.4f, 2, 4.0f, 0.67f, 3, 6,
                                    VNSMOKETRAIL_F_SOFT_NEAR | VNSMOKETRAIL_F_TEXTURED |
                                        VNSMOKETRAIL_F_HERMITE | VNSMOKETRAIL_F_POINT_FADE |
                                        VNSMOKETRAIL_F_WHOLE_SEGMENTS | VNSMOKETRAIL_F_SIDES};
static_assert(kTrail.dwFlags == 0xc0e4);

// The flash of a burst.
constexpr uint32_t kFlashFlags = VNAIREXPLODE_F_KEEP | VNAIREXPLODE_F_REPEAT |
                                 VNAIREXPLODE_F_PUFFS | VNAIREXPLODE_F_RING_SHOCK;
static_assert(kFlashFlags == 71);
// Spread puts each flash 2 to 3.98 above its burst.
constexpr float kFlashRaise = 2.0f;

// 1 to 1.99 at random.
float Spread() { return 1.0f + static_cast<float>(PLAT_Rand() % 100) * 0.01f; }

// Copies the vector into the float triple that the sound call takes.
void PlayAt(int32_t id, const SPW_VECTOR& at) {
  const float pos[3] = {at.x, at.y, at.z};
  vnSOUND_PlayEffect(id, pos);
}

// The loaded model's type slot, or -1 when it did not load.
int32_t Load(const char* file, float scale) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  return SPW_LoadObject(file, nullptr, &slot, scale) ? slot : -1;
}

// A new object of the type at the transform, on the unit's object list; null when none.
SPW_DOBJECT* Make(VNAIRSTRIKE* self, int32_t type, const SPW_TRANSFORM& at) {
  return vnUNIT_PlaceObject(self->pUnit, type, &at);
}

// Zeroes the whole record, so every counter, flag and pointer starts at 0 and bActive stays 0
// until Start; the engine slots are then set to -1, because 0 is a valid channel slot and only a
// negative one means none.
void Create(VNAIRSTRIKE* self, VNUNIT* unit, const VNUNIT_CREATE*) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->dwBombType = Load(VNAIRSTRIKE_BOMB_MODEL, kBombScale);
  self->dwPlaneType = Load(VNAIRSTRIKE_PLANE_MODEL, kPlaneScale);
  for (int32_t& s : self->dwEngineSound) s = -1;
}

// Where plane i's engine e (0 or 1) trails from.
SPW_VECTOR EnginePoint(const VNAIRSTRIKE* self, int32_t i, int32_t e) {
  // Engine 1 is engine 0 moved by vEngineStep, which is twice the side offset in the other
  // direction, so the two trails sit at +0.325 and -0.325 along the side.
  SPW_VECTOR p = SPW_VAdd(self->vPlanePos[i], self->vEngine[i]);
  return e ? SPW_VAdd(p, self->vEngineStep[i]) : p;
}

void MakePlane(VNAIRSTRIKE* self, SGE_TASK* task, int32_t i) {
  const SPW_VECTOR& dir = self->vDir;
  // The flight direction turned a quarter turn in the level plane: dir (1,0,0) gives side
  // (0,-1,0), and a zero dir gives a zero side.
  const SPW_VECTOR side{dir.y, -dir.x, 0.0f};
  const SPW_VECTOR vel = SPW_VScale(dir, VNAIRSTRIKE_SPEED);
  // The plane starts 13.75 s of flight short of the target, 160 × 13.75 = 2200 units back along
  // dir, so the lead plane (offset 0,0) is over the target at the drop time. Plane 1 is then
  // shifted 10 along side and 8 back.
  SPW_VECTOR pos = SPW_VSub(self->vTarget, SPW_VScale(vel, VNAIRSTRIKE_DROP_TIME));
  pos.z = self->vTarget.z + VNAIRSTRIKE_HEIGHT;
  pos = SPW_VAdd(pos, SPW_VAdd(SPW_VScale(side, kFormation[i][0]), SPW_VScale(dir, kFormation[i][1])));
  self->vPlanePos[i] = pos;
  self->vPlaneVel[i] = vel;
  const float at[3] = {pos.x, pos.y, pos.z};
  // When the sound fails to start, the slot stays negative, and Fly and End skip it.
  self->dwEngineSound[i] = vnSOUND_PlayEffectAt(kEngineSounds + PLAT_Rand() % 3, at);
  // Told when it ends, so that a channel taken over by another sound is never moved or stopped.
  if (self->dwEngineSound[i] >= 0) vnSOUND_SetChannelOwner(self->dwEngineSound[i], task);

  // The model faces along the flight.
  const float b = SPW_Atan2(dir.x, -dir.y) * 0.5f + SPW_PI;
  // The turn about z is atan2(dir.x, -dir.y), so dir (0,-1,0) gives no turn. Adding π to the half
  // angle only negates the quaternion, which is the same rotation.
  const SPW_TRANSFORM place{pos, {0.0f, 0.0f, std::sin(b), std::cos(b)}, kPlaneScale};
  self->pPlane[i] = Make(self, self->dwPlaneType, place);
  self->pShadow[i] = nullptr;
  if (SPW_DOBJECT* plane = self->pPlane[i]) {
    // A shadow already on the plane object is reused; otherwise one is added with no rotation of
    // its own.
    self->pShadow[i] = vnShadow_Find(plane);
    if (!self->pShadow[i]) {
      const VNSHADOW_ROTATION turn = VNSHADOW_NO_ROTATION;
      self->pShadow[i] = vnShadow_Add(kShadowTexture, plane, kShadowFlags, kShadowSize, kShadowOffset,
                                      kShadowMinHeight, kShadowMaxHeight, 0.0f, 0.0f, &turn);
    }
  }
  // Each plane resets the shared cruise height and trail timer; every plane starts at the target's
  // height + 40, so the value is the same for each.
  self->fCruise = pos.z;
  self->fTrailTimer = 0.0f;

  self->vEngine[i] = SPW_VAdd(SPW_VScale(side, kEngineSide), {0.0f, 0.0f, kEngineRaise});
  self->vEngineStep[i] = SPW_VScale(side, -2.0f * kEngineSide);
  const SPW_VECTOR handle = SPW_VScale(vel, kTrailStep);
  for (int32_t e = 0; e < 2; ++e)
    self->pTrail[i][e] = vnAIRSUPPORT_StartTrail(kTrail, EnginePoint(self, i, e), handle);
}

void Start(VNAIRSTRIKE* self, SGE_TASK* task, const SPW_VECTOR* target, uint32_t caller) {
  // Without a target nothing starts, and bActive keeps its value, 0 after Create, so Update does
  // nothing.
  if (!target) return;
  self->dwCaller = caller;
  self->vTarget = *target;
  self->fTime = 0.0f;
  self->fRunTime = VNAIRSTRIKE_RUN_TIME;
  self->fDropTime = VNAIRSTRIKE_DROP_TIME;
  self->bDropping = 0;
  self->bFinished = 0;
  self->dwLiveBombs = 0;
  self->bRemoved = 0;
  self->bActive = 1;
  // Along the line from the world's origin through the target; a target straight above the
  // origin leaves the planes standing over it.
  self->vDir = {target->x, target->y, 0.0f};
  // The negated test also catches a length that is not a number.
  if (!(SPW_VecNormalise(&self->vDir) > 0.0f)) self->vDir = {};
  for (int32_t i = 0; i < VNAIRSTRIKE_PLANES; ++i) {
    MakePlane(self, task, i);
    // Every bomb starts marked done, so none counts as falling until Drop clears its flag.
    for (int32_t k = 0; k < VNAIRSTRIKE_BOMBS_EACH; ++k) self->bBombDone[i * VNAIRSTRIKE_BOMBS_EACH + k] = 1;
  }
}

float GroundBelow(const SPW_VECTOR& at) {
  const SPW_VECTOR down{0.0f, 0.0f, -1.0f};
  SPW_VECTOR hit{};
  return vnTERUNIT_TraceShot(&at, &down, kGroundTrace, &hit, nullptr) ? hit.z : 0.0f;
}

void Drop(VNAIRSTRIKE* self, int32_t i) {
  // Bombs are stored plane by plane: plane i's k-th bomb is at i × 5 + k, so plane 2's bomb k = 2
  // is at 12. Salvo calls this only while dwDropped[i] < 5, which keeps j inside plane i's five.
  const int32_t j = i * VNAIRSTRIKE_BOMBS_EACH + static_cast<int32_t>(self->dwDropped[i]);
  // The bomb keeps none of the plane's forward speed and starts falling at 0 to 9.95.
  self->vBombVel[j] = {0.0f, 0.0f, -static_cast<float>(PLAT_Rand() % 200) * 0.05f};
  self->vBombPos[j] = self->vPlanePos[i];
  self->bBombDone[j] = 0;
  self->pBomb[j] = Make(self, self->dwBombType, {self->vBombPos[j], {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f});
  // The ground is measured once, at the drop; since the bomb keeps its x and y, that height holds
  // for the whole fall.
  self->fBombGround[j] = GroundBelow(self->vBombPos[j]);
  ++self->dwDropped[i];
  ++self->dwLiveBombs;
}

void Salvo(VNAIRSTRIKE* self, float t) {
  // Dropping starts on the first frame that fTime passes the drop time. From then on, each plane
  // drops one bomb each time the timer reaches 0.05 s.
  if (self->fTime > self->fDropTime && !self->bDropping) {
    self->bDropping = 1;
    self->fDropTimer = 0.0f;
  }
  if (!self->bDropping) return;
  self->fDropTimer += t;
  if (self->fDropTimer < VNAIRSTRIKE_DROP_INTERVAL) return;
  // The timer is reset to 0 rather than reduced, so one frame drops at most one bomb per plane; at
  // 0.05 s or more apart and speed 160, a plane's bombs leave at least 8 units apart along the
  // track.
  self->fDropTimer = 0.0f;
  for (int32_t i = 0; i < VNAIRSTRIKE_PLANES; ++i)
    if (self->dwDropped[i] < VNAIRSTRIKE_BOMBS_EACH) Drop(self, i);
}

// Keeps 40 above the ground ahead: climbs while below the cruise height, else flies level.
void Climb(VNAIRSTRIKE* self, int32_t i, float t) {
  SPW_VECTOR ahead = SPW_VAdd(self->vPlanePos[i], SPW_VScale(self->vDir, kLookAhead));
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  float& vz = self->vPlaneVel[i].z;
  // Without a scene or a terrain height ahead, the plane flies level this frame.
  if (!scene || !SPW_GetTerrainHeight(scene, &ahead)) {
    vz = 0.0f;
    return;
  }
  // The cruise height only rises and is shared, so ground seen ahead of one plane makes every
  // flying plane below it climb.
  if (self->fCruise < ahead.z + VNAIRSTRIKE_HEIGHT) self->fCruise = ahead.z + VNAIRSTRIKE_HEIGHT;
  // vz is only zeroed or raised, never made negative, so a plane does not descend after a climb.
  if (self->vPlanePos[i].z >= self->fCruise)
    vz = 0.0f;
  else if (vz < kClimbLimit)
    vz += t * t * kClimbGain;
}

void Fly(VNAIRSTRIKE* self, int32_t i, float t) {
  Climb(self, i, t);
  self->vPlanePos[i] = SPW_VAdd(self->vPlanePos[i], SPW_VScale(self->vPlaneVel[i], t));
  self->pPlane[i]->t.vPos = self->vPlanePos[i];
  // The shadow and the engine sound follow the new position each frame.
  vnSS_UpdateVehicleShadow(self->pPlane[i], self->pShadow[i]);
  if (self->dwEngineSound[i] >= 0) {
    const float at[3] = {self->vPlanePos[i].x, self->vPlanePos[i].y, self->vPlanePos[i].z};
    vnSOUND_SetChannelPosition(self->dwEngineSound[i], at);
  }
}

void Trails(VNAIRSTRIKE* self) {
  // The leftover time is kept, so on average points come every 0.6 s whatever the frame lengths.
  // Between points the head is dragged along with the engine.
  self->fTrailTimer += SGE_GetFrameDelta();
  const bool add = self->fTrailTimer >= kTrailStep;
  if (add) self->fTrailTimer -= kTrailStep;
  for (int32_t i = 0; i < VNAIRSTRIKE_PLANES; ++i) {
    if (!self->pPlane[i]) continue;
    const SPW_VECTOR handle = SPW_VScale(self->vPlaneVel[i], kTrailStep);
    for (int32_t e = 0; e < 2; ++e) {
      VNSMOKETRAIL* trail = self->pTrail[i][e];
      if (!trail) continue;
      const SPW_VECTOR at = EnginePoint(self, i, e);
      if (add)
        vnSmokeTrail_AddPoint(trail, &at, &handle);
      else
        vnAIRSUPPORT_MoveTrailHead(trail, at, handle);
    }
  }
}

void Run(VNAIRSTRIKE* self, float t) {
  self->fTime += t;
  Salvo(self, t);
  // Until 19.375 s the planes fly, which ends 5.625 s (900 units) past the target. After that they
  // are only hidden, and their objects remain until End.
  if (self->fTime <= self->fRunTime) {
    for (int32_t i = 0; i < VNAIRSTRIKE_PLANES; ++i)
      if (self->pPlane[i]) Fly(self, i, t);
    Trails(self);
    return;
  }
  self->bFinished = 1;
  for (SPW_DOBJECT* plane : self->pPlane)
    if (plane) plane->fFlags |= SPW_DOBJ_HIDDEN;
}

void Burst(VNAIRSTRIKE* self, int32_t j) {
  const SPW_VECTOR at = self->vBombPos[j];
  // Damage is dealt once, with the strike unit as the weapon, and kills are credited to the caller
  // named in the fire message.
  vnAIRSUPPORT_Burst(self->pUnit, at, self->dwCaller, 1);
  if (self->pBomb[j]) self->pBomb[j]->fFlags |= SPW_DOBJ_HIDDEN;
  self->bBombDone[j] = 1;
  // There are seven sounds, so rand % 7 covers each index.
  PlayAt(kBurstSounds[PLAT_Rand() % 7], at);
  --self->dwLiveBombs;
  // Spread makes the flash 7 to 13.93 in size.
  const VNAIREXPLODE_REQUEST r{.dwFlags = kFlashFlags,
                               .dwTextureMask = 45,
                               .nPuffs = 2,
                               .fSize = 7.0f * Spread(),
                               .fInterval = 0.5f,
                               .fDuration = 1.0f,
                               .fScatter = 3.0f,
                               .fRingScale = 20.0f,
                               .fRingSpeed = 0.5f,
                               .vPos = {at.x, at.y, at.z + kFlashRaise * Spread()}};
  vnAIRSUPPORT_Flash(r);
}

void Fall(VNAIRSTRIKE* self, float t) {
  for (int32_t i = 0; i < VNAIRSTRIKE_PLANES; ++i) {
    for (uint32_t k = 0; k < self->dwDropped[i]; ++k) {
      const int32_t j = i * VNAIRSTRIKE_BOMBS_EACH + static_cast<int32_t>(k);
      if (self->bBombDone[j]) continue;
      // The speed grows by 9.8 a second, and the position moves with the new speed.
      self->vBombVel[j].z -= t * kGravity;
      self->vBombPos[j].z += self->vBombVel[j].z * t;
      if (self->pBomb[j]) self->pBomb[j]->t.vPos = self->vBombPos[j];
      // Burst marks the bomb done, so it is neither moved nor burst again.
      if (self->vBombPos[j].z < self->fBombGround[j]) Burst(self, j);
    }
  }
}

void Update(VNAIRSTRIKE* self) {
  if (!self->bActive) return;
  const float t = SGE_GetFrameTime();
  if (!self->bFinished) Run(self, t);
  // Bombs keep falling after the run has finished, so the unit outlives its hidden planes until
  // the last burst.
  Fall(self, t);
  // bRemoved makes the destroy request go out only once, however many updates arrive before the
  // manager acts.
  if (self->dwLiveBombs == 0 && self->bFinished && !self->bRemoved) {
    self->bRemoved = 1;
    if (SGE_TASK* manager = vnUNITMAN_GetTask())
      SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(self->pUnit), 0);
  }
}

// The planes' engines stop; every object goes with its shadow. The trails fade out by
// themselves once no point is added.
void End(VNAIRSTRIKE* self) {
  for (int32_t& s : self->dwEngineSound) {
    if (s < 0) continue;
    // No longer the owner first: a stop reports the end to the owner at once.
    vnSOUND_SetChannelOwner(s, nullptr);
    vnSOUND_StopChannel(s);
    s = -1;
  }
  if (!self->pUnit) return;
  // Each object on the unit's list loses its shadow before the objects are destroyed. The pointers
  // are then zeroed, so none refers to a destroyed object.
  for (const VNUNIT_LINKNODE* node : SGE_ListRecords<VNUNIT_LINKNODE>(&self->pUnit->list))
    vnUnit_RemoveShadow(static_cast<SPW_DOBJECT*>(node->pData));
  vnUNIT_DestroyObjects(self->pUnit);
  std::memset(self->pPlane, 0, sizeof self->pPlane);
  std::memset(self->pShadow, 0, sizeof self->pShadow);
  std::memset(self->pBomb, 0, sizeof self->pBomb);
}

// Clears every engine entry that holds the slot which ended.
void SoundFinished(VNAIRSTRIKE* self, SGE_PARAM slot) {
  for (int32_t& s : self->dwEngineSound)
    if (s == static_cast<int32_t>(slot)) s = -1;
}

SGE_RESULT Answer(VNAIRSTRIKE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // A record without a unit acts on nothing, and every message answers 0.
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_WEAPON_FIRE_AT_POINT:
      // p2 carries the id of the unit to credit with kills.
      Start(self, task, SGE_ParamPtr<const SPW_VECTOR>(p1), static_cast<uint32_t>(p2));
      return 0;
    case SGM_UNIT_UPDATE: Update(self); return 0;
    case SGM_SOUND_FINISHED: SoundFinished(self, p1); return 0;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnAIRSTRIKE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNAIRSTRIKE, Create, End, Answer>(task, data, msg, p1, p2);
}

int32_t vnAirstrike_RegisterClass() { return vnUNITMAN_RegisterClass(VNAIRSTRIKE_CLASSROW); }
