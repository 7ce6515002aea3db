// What a hit-scan shot shows and sounds: the muzzle light, hit sprites, smoke, casings and the
// firing sounds.
#include <algorithm>

#include "effects/services/effectclass.h"
#include "effects/weapons/hitscanclass.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kLightValue = static_cast<uint32_t>(-120);
constexpr float kHitWidth = 1.0f, kHitHeight = 1.0f, kHitSpeed = 5.0f;
constexpr int32_t kSmokeClass = 8;
constexpr float kSmokeSpeed = 1.2f;
constexpr int32_t kSmokeSteps = 20;
constexpr float kSmokeStep = 0.05f;
constexpr float kCasingOffset = 0.33f;
// The light rifle's hum stops this long after its last shot.
constexpr float kHeldSoundTail = 0.3f;
// A kept sprite must not end by itself under the weapon: its follower ends it. One kept for
// seconds loops meanwhile; one kept for its frames holds its last: looping, its frame would wrap
// before passing the limit (a step of 5 over the smart rifle's 5 frames never leaves frame 0),
// and the sprite would hang on where its target died until the next target.
constexpr uint32_t kKeptFlags = VNHITSCAN_SPRITE_FLAGS & ~SPW_SPRITE_DESTROY_AT_END;
constexpr uint32_t kKeptForSecondsFlags = kKeptFlags | SPW_SPRITE_LOOP;

SPW_SPRITE* Sprite(int32_t effectClass, const SPW_VECTOR& at, float w, float h, float speed,
                   uint32_t flags) {
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  return SPW_CreateSprite(vnMISSCONT_GetScene(), vnEFFECT_GetClass(effectClass), &place, w, h, speed,
                          nullptr, flags);
}

bool InScene(const SPW_SPRITE* sprite) { return SPW_SpriteInScene(vnMISSCONT_GetScene(), sprite); }

// A kept hit sprite rides on its target's locator until its age passes the class's limit; then
// the weapon may show the next one.
int32_t FollowTarget(SPW_SPRITE* sprite, void* user) {
  auto* self = static_cast<VNHITSCAN*>(user);
  if (!self) return 0;
  const VNHITSCAN_CLASS* c = self->pClass;
  self->hit.fAge += SGE_GetFrameTime();
  const bool over = c->keep == VNHITSCAN_KEEP::Seconds
                        ? self->hit.fAge > c->fKeepSeconds
                        : sprite->fFrame > vnEFFECT_GetClassValue(c->nHitClass) - 2.0f;
  if (over) {
    self->hit.pSprite = nullptr;
    return 0;
  }
  if (VNUNIT* target = vnUNITMAN_GetUnit(self->hit.dwTargetId)) {
    SPW_VECTOR at{};
    vnWEAPON_GetLocator(target, &self->nLocator, &at, nullptr);
    sprite->place.x = at.x;
    sprite->place.y = at.y;
    sprite->place.z = at.z;
  }
  return 1;
}

void Smoke(VNHITSCAN* self) {
  const VNHITSCAN_SMOKE& s = self->pClass->smoke;
  if (s.fPeriod <= 0.0f || self->fSinceSmoke < s.fPeriod) return;
  self->fSinceSmoke -= s.fPeriod;
  const float r = static_cast<float>(PLAT_Rand() % kSmokeSteps) * kSmokeStep;
  const SPW_VECTOR at{self->flash.vMuzzle.x, self->flash.vMuzzle.y, self->flash.vMuzzle.z + s.fRaise};
  Sprite(kSmokeClass, at, s.fWidth + s.fWidthPerR * r, s.fHeight + s.fHeightPerR * r, kSmokeSpeed,
         VNHITSCAN_SPRITE_FLAGS);
}

// A case thrown out beside the muzzle, across the shot.
void Casing(VNHITSCAN* self) {
  if (!self->bCasings) return;
  const SPW_VECTOR shot = SPW_VSub(self->flash.vHit, self->flash.vMuzzle);
  SPW_VECTOR side{-shot.y, shot.x, 0.0f};
  SPW_VecNormalise(&side);
  VNSHELL_EJECT e{};
  e.vAt = SPW_VAdd(self->flash.vMuzzle, SPW_VScale(side, kCasingOffset));
  e.fDirX = shot.x;
  e.fDirY = shot.y;
  vnShell_Eject(self->aCasings, &e);
}

int32_t Between(int32_t lo, int32_t hi) { return lo + PLAT_Rand() % (hi - lo + 1); }

// The sound that starts a loop: the chain cannon's two by an even or odd roll; the smart rifle's
// by what it shoots at.
int32_t LoopSound(const VNHITSCAN* self, const VNUNIT* target, bool again) {
  const int32_t* range = self->pClass->anShotSounds;
  if (self->pClass->sound == VNHITSCAN_SOUND::Loop) return PLAT_Rand() % 2 == 0 ? range[1] : range[0];
  if (!again && target) {
    if (target->nType == VN_UNIT_TYPE_BUG_PLASMA) return Between(578, 580);
    if (target->nType == VN_UNIT_TYPE_BUG_RHINO || target->nType == VN_UNIT_TYPE_BUG_TANKER)
      return Between(757, 760);
  }
  return Between(range[0], range[1]);
}

int32_t Play(int32_t id, const SPW_VECTOR& at) {
  const float pos[3] = {at.x, at.y, at.z};
  return vnSOUND_PlayEffect(id, pos);
}

void Own(VNHITSCAN* self, SGE_TASK* task, int32_t channel) {
  self->loop.nChannel = channel;
  if (channel >= 0) vnSOUND_SetChannelOwner(channel, task);
  self->loop.bRetrigger = 0;
}

void StopSound(VNHITSCAN* self) {
  if (self->loop.nChannel < 0) return;
  // Told first that it is no longer the owner: a stop reports the end to the owner at once.
  vnSOUND_SetChannelOwner(self->loop.nChannel, nullptr);
  vnSOUND_StopChannel(self->loop.nChannel);
  self->loop.nChannel = -1;
  self->loop.bRetrigger = 0;
}

}  // namespace

void vnHITSCAN_ShowShot(VNHITSCAN* self, SGE_TASK* task, const SPW_VECTOR& aim) {
  const VNHITSCAN_CLASS* c = self->pClass;
  if (!self->flash.pAttach) self->flash.pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, 0);
  if (!self->flash.pLight && c->fLightRadius > 0.0f && vnMISSCONT_GetScene())
    self->flash.pLight = SPW_CreateLight(vnMISSCONT_GetScene(), &self->flash.vMuzzle, c->fLightRadius, kWhite, kLightValue, 0);
  if (c->keep == VNHITSCAN_KEEP::None)
    Sprite(c->nHitClass, aim, kHitWidth, kHitHeight, kHitSpeed, VNHITSCAN_SPRITE_FLAGS);
  else if (!self->hit.pSprite && c->bBeam)
    self->hit.bNewBurst = 1;
  else if (!self->hit.pSprite)
    vnHITSCAN_MakeHitSprite(self);
  Smoke(self);
  Casing(self);
}

void vnHITSCAN_MakeHitSprite(VNHITSCAN* self) {
  VNUNIT* target = vnUNITMAN_GetUnit(self->hit.dwTargetId);
  if (!target || self->hit.pSprite) return;
  SPW_VECTOR at{};
  vnWEAPON_GetLocator(target, &self->nLocator, &at, nullptr);
  const uint32_t flags = self->pClass->keep == VNHITSCAN_KEEP::Seconds ? kKeptForSecondsFlags : kKeptFlags;
  self->hit.pSprite = Sprite(self->pClass->nHitClass, at, kHitWidth, kHitHeight, kHitSpeed, flags);
  self->hit.fAge = 0.0f;
  if (self->hit.pSprite) SPW_SetSpriteUserData(self->hit.pSprite, FollowTarget, self);
}

void vnHITSCAN_SoundShot(VNHITSCAN* self, SGE_TASK* task, const VNUNIT* target) {
  const VNHITSCAN_CLASS* c = self->pClass;
  switch (c->sound) {
    case VNHITSCAN_SOUND::Loop:
    case VNHITSCAN_SOUND::LoopByTarget:
      if (self->loop.nChannel >= 0)
        self->loop.bRetrigger = 1;
      else
        Own(self, task, Play(LoopSound(self, target, false), self->flash.vMuzzle));
      return;
    case VNHITSCAN_SOUND::Held:
      if (self->loop.nChannel < 0) Own(self, task, Play(c->anShotSounds[0], self->flash.vMuzzle));
      return;
    case VNHITSCAN_SOUND::PerShot: Play(Between(c->anShotSounds[0], c->anShotSounds[1]), self->flash.vMuzzle); return;
  }
}

void vnHITSCAN_SoundFinished(VNHITSCAN* self, SGE_TASK* task) {
  const bool loop = self->pClass->sound == VNHITSCAN_SOUND::Loop ||
                    self->pClass->sound == VNHITSCAN_SOUND::LoopByTarget;
  if (!loop || !self->loop.bRetrigger) {
    self->loop.nChannel = -1;
    self->loop.bRetrigger = 0;
    return;
  }
  const SPW_VECTOR at = self->pObject ? vnWEAPON_ModelPosition(self->pObject) : self->flash.vMuzzle;
  Own(self, task, Play(LoopSound(self, nullptr, true), at));
}

int32_t vnHITSCAN_StepEffects(VNHITSCAN* self) {
  const float t = SGE_GetFrameTime();
  self->fSinceShot += t;
  const float period = self->pClass->smoke.fPeriod;
  if (period > 0.0f) self->fSinceSmoke = std::min(self->fSinceSmoke + t, period);
  const int32_t flying = self->bCasings ? vnShell_UpdatePool(self->aCasings) : 0;
  const bool held = self->pClass->sound == VNHITSCAN_SOUND::Held;
  if (held && self->fSinceShot > kHeldSoundTail) StopSound(self);
  return !flying && !(period > 0.0f && self->fSinceSmoke < period) &&
                 !(held && self->loop.nChannel >= 0)
             ? 1
             : 0;
}

void vnHITSCAN_FreeEffects(VNHITSCAN* self) {
  if (self->flash.pLight) SPW_FreeLight(self->flash.pLight);
  self->flash.pLight = nullptr;
  StopSound(self);
  vnFX_AttachNodeRelease(self->flash.pAttach);
  self->flash.pAttach = nullptr;
  // The sprite's callback writes into this weapon: it goes first. It may be gone already, with
  // its set.
  if (InScene(self->hit.pSprite)) {
    SPW_SetSpriteUserData(self->hit.pSprite, nullptr, nullptr);
    SPW_DestroySprite(self->hit.pSprite);
  }
  self->hit.pSprite = nullptr;
}
