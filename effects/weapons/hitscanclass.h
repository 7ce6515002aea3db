#pragma once
// Inside the hit-scan guns: what sets one class apart, and the parts of a shot that the class
// module, its effects and its drawing share.
#include <cstdint>

#include "effects/weapons/hitscan.h"

// How a class sounds its shots.
enum class VNHITSCAN_SOUND : int32_t {
  Loop,          // one of two while no loop plays; a shot during the loop plays it again after
  LoopByTarget,  // the same, the first sound of a loop chosen by the target's type
  Held,          // one sound while firing, stopped a while after the last shot
  PerShot,       // one of the range every shot
};

// How long a kept hit sprite follows its target.
enum class VNHITSCAN_KEEP : int32_t {
  None,     // the hit sprite runs its frames where it was made
  Frames,   // until its frame passes the class's frame count less 2
  Seconds,  // for fKeepSeconds
};

struct VNHITSCAN_SMOKE {
  float fPeriod;  // 0: no smoke
  float fRaise;
  float fWidth, fWidthPerR;
  float fHeight, fHeightPerR;
};

struct VNHITSCAN_CLASS {
  int32_t nTypeId;
  float fMinRange;
  int32_t nHoldKind;
  const char* pszLocator;      // the weapon's node hung on the holder's hand
  const char* pszPairLocator;  // the same as a gun of the double weapon
  const char* pszModel;        // loaded for every holder alike, or null: by the holder
  VNHITSCAN_SOUND sound;
  int32_t anShotSounds[2];  // the range to pick from
  int32_t nLoadSound;       // -1: none
  bool bRateIsInterval;     // the rate attribute holds the seconds between shots
  bool bKeepsRound;         // shots never use the round up
  bool bChargePerSecond;    // a shot takes the charge x the frame time
  const char* pszFlash;     // the flash or beam texture
  bool bTracer;             // the chain cannon's flash toward the hit point, and its face
  bool bBeam;               // a beam from the muzzle to the hit point instead of a flash
  float fLightRadius;       // 0: no light
  float fJitter;
  int32_t nHitClass;
  VNHITSCAN_KEEP keep;
  float fKeepSeconds;
  VNHITSCAN_SMOKE smoke;
  bool bCasings;
  bool bLiftPush;  // the push of a flat shot is lifted
};

// Effects of a shot (hitscanfx.cpp).
// The light, hit sprite, smoke and casing of a shot at the aim point, and the attachment that
// draws its flash.
void vnHITSCAN_ShowShot(VNHITSCAN* self, SGE_TASK* task, const SPW_VECTOR& aim);
// A hit sprite that follows the target of the last shot.
void vnHITSCAN_MakeHitSprite(VNHITSCAN* self);
// The firing sound of a shot; the loop's next turn when its sound ends.
void vnHITSCAN_SoundShot(VNHITSCAN* self, SGE_TASK* task, const VNUNIT* target);
void vnHITSCAN_SoundFinished(VNHITSCAN* self, SGE_TASK* task);
// Per frame: timers, casings and the held sound. 1 once they are at rest: the smoke timer full,
// no casing flying and the held sound stopped; only a shot stirs them again.
int32_t vnHITSCAN_StepEffects(VNHITSCAN* self);
// The light, the sound, the attachment and a kept hit sprite go (at destruction).
void vnHITSCAN_FreeEffects(VNHITSCAN* self);
// Draw pass (hitscandraw.cpp): the flash or beam of the last shot.
void vnHITSCAN_DrawFlash(VNHITSCAN* self, const VNFX_ATTACHNODE* node);
