#pragma once
// Air explosions: one manager task of the mission puts up bursts of animated explosion sprites,
// optionally repeated for a while, with a smoke or shock ring model that grows and fades and an
// optional blown-up drum. Clients send SGM_AIREXPLODE_START with a request.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

// p1 a VNAIREXPLODE_REQUEST: 1 when shown, 0 when a kept explosion found no memory.
constexpr int32_t SGM_AIREXPLODE_START = 7187;

// Request flags.
constexpr uint32_t VNAIREXPLODE_F_KEEP = 0x1;      // lives for its duration (needed to repeat)
constexpr uint32_t VNAIREXPLODE_F_REPEAT = 0x2;    // a burst every interval while it lives
constexpr uint32_t VNAIREXPLODE_F_PUFFS = 0x4;     // a burst is nPuffs sprites, scattered
constexpr uint32_t VNAIREXPLODE_F_COLOURS = 0x8;   // the sprites take the four colours
constexpr uint32_t VNAIREXPLODE_F_VALUE = 0x10;    // the sprite value comes from the request
constexpr uint32_t VNAIREXPLODE_F_RING_SMOKE = 0x20;  // each puff raises a smoke ring
constexpr uint32_t VNAIREXPLODE_F_RING_SHOCK = 0x40;  // ... a shock ring (smoke wins)
constexpr uint32_t VNAIREXPLODE_F_DRUM = 0x80;     // a blown-up drum at the drum position
constexpr uint32_t VNAIREXPLODE_F_DRUM_FADES = 0x100;  // the drum fades out over 2.5 s

constexpr int32_t VNAIREXPLODE_TEXTURES = 6;
constexpr uint32_t VNAIREXPLODE_SET_ID = 1638;
constexpr const char* VNAIREXPLODE_SMOKE_RING_FILE = "Export/Pows/SmokeWave.pow";
constexpr const char* VNAIREXPLODE_SHOCK_RING_FILE = "Export/Pows/ShockWave.pow";
constexpr const char* VNAIREXPLODE_DRUM_FILE = "Export/Pows/DrumExplode.pow";

// Every field starts at zero, so a request names only what it sets.
struct VNAIREXPLODE_REQUEST {
  uint32_t dwFlags{};          // VNAIREXPLODE_F_*
  uint32_t dwTextureMask{};    // bits 0-5: the textures a sprite may take
  int32_t nPuffs{};            // sprites of a burst under VNAIREXPLODE_F_PUFFS
  float fSize{};               // of the main puff
  float fInterval{};           // seconds between repeated bursts
  float fDuration{};           // seconds a kept explosion lives
  float fScatter{};            // extra puffs spread over twice this
  const uint32_t* pColours{};  // four ARGB vertex colours
  float fSpriteValue{};
  float fRingScale{};          // a ring grows to puff fraction x ring scale x 1.25
  float fRingSpeed{};          // ... at ring speed x 100 a second
  SPW_VECTOR vPos{};
  SPW_VECTOR vDrumPos{};
};

int32_t vnAIREXPLODE_Register();

// What the manager holds, for tests: kept explosions, rings and drums.
struct VNAIREXPLODE_COUNTS {
  int32_t nKept, nRings, nDrums;
};
VNAIREXPLODE_COUNTS vnAIREXPLODE_Counts(SGE_TASK* manager);
