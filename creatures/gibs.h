#pragma once
// Bug gibs: hits on units throw pieces of flesh that fly, fall and leave blood splats on the
// ground, give off puffs of smoke, and set units burning with a particle flame that follows
// them. One task of the unit manager (VNTT_BUGGIBS) does all of it with sprites, ground decals
// and particle jets; the damage model sends it one request per hit and effect.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"

struct SPW_SPRITE;
struct SPW_TESS;
struct VNJET;
struct VNUNIT;

// The requests; p1 a VNGIB_REQUEST each, 7189 also p2 a pointer to the burn rate (float).
constexpr int32_t SGM_GIBS_THROW = 7187;
constexpr int32_t SGM_GIBS_SMOKE = 7188;
constexpr int32_t SGM_GIBS_BURN = 7189;

// A request: the hit and two directions, the unit whose type picks the blood, size, speed and
// spread (a fraction of pi). The damage model's effect record begins with these words.
struct VNGIB_REQUEST {
  SPW_VECTOR vHit;
  SPW_VECTOR vDir1;
  SPW_VECTOR vDir2;
  VNUNIT* pUnit;
  float fSize;
  float fSpeed;
  float fSpread;
};

// Blood kinds: pale (the plasma bug, the blister bomber and its blast), red, and the tanker's.
enum VNGIB_BLOOD : int32_t { VNGIB_BLOOD_PALE, VNGIB_BLOOD_RED, VNGIB_BLOOD_TANKER };
// Effect classes: pieces by kind from 0, splats from 3, the smoke puff, the flame.
constexpr int32_t VNGIB_PIECE_CLASS = 0;
constexpr int32_t VNGIB_SPLAT_CLASS = 3;
constexpr int32_t VNGIB_SMOKE_CLASS = 6;
constexpr int32_t VNGIB_FLAME_CLASS = 15;

constexpr float VNGIB_GRAVITY = 9.8f;
constexpr float VNGIB_PIECE_LIFE = 2.0f;   // seconds
constexpr float VNGIB_SPLAT_LIFE = 3.0f;   // seconds
constexpr float VNGIB_SPLAT_FADE_FROM = 1.0f;
constexpr float VNGIB_SPLAT_HOLD_FRAME = 3.0f;
constexpr float VNGIB_MIN_SPEED = 0.1f;    // a burst stops at this speed
// A flame burns at this intensity (particles a second) per second of burn time, at most 36.
constexpr float VNGIB_FLAME_RATE = 6.0f;
constexpr float VNGIB_FLAME_FULL = 6.0f;   // seconds of burn time for the full flame
constexpr float VNGIB_BURN_DECAY = 0.5f;   // burn time lost a second

struct VNGIBS;

struct VNGIB_PIECE {
  SGE_DLLNODE link;
  uint32_t dwFlags;
  SPW_VECTOR vVelocity;
  float fAge;
  VNGIBS* pOwner;
  int32_t nKind;
};

struct VNGIB_SPLAT {
  SGE_DLLNODE link;
  float fAge;
  SPW_TESS* pDecal;
  VNGIBS* pOwner;
};

struct VNGIB_BURNING {
  SGE_DLLNODE link;
  uint32_t dwUnitId;
  float fBurnTime;
  float fSize;
  VNJET* pJet;
  SPW_VECTOR vOffset;  // of the hit from the unit
};

// The task's instance.
struct VNGIBS {
  SGE_TIMER* pTimer;
  SGE_DLLNODE pieces, freePieces;
  SGE_DLLNODE splats, freeSplats;
  SGE_DLLNODE burning, freeBurning;
};

// Registers VNTT_BUGGIBS as "BugGibs"; 1 on success.
int32_t vnGIB_Register();
SGE_RESULT vnGIB_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                         SGE_PARAM p2);

// The blood kind of a unit type.
int32_t vnGIB_BloodKind(int32_t unitType);
// The per-frame step of a piece or a splat, as the sprite pass calls it: 0 when it ended (its
// record went back to its free list).
int32_t vnGIB_StepPiece(SPW_SPRITE* sprite, void* piece);
int32_t vnGIB_StepSplat(SPW_SPRITE* sprite, void* splat);
