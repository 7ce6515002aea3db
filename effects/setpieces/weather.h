#pragma once
// The weather: rain, snow or falling ash emitted in a box near the camera, the sun's lens flare,
// a grey rain sky and timed screen flashes. The mission controller makes the task and sends it
// SGM_WEATHER_MISSION_START, which starts what the mission definition's flags ask for; scripts
// change it later through vnMISSCONT_GetWeatherTask. Particles are emitted in the frame and move
// in the draw pass of the mission's effect list.
#include <cstdint>

#include "engine/kernel/kernel.h"

struct SPW_SPRITE;
struct SPW_SPRITESET;
struct VNFX_ATTACHNODE;

constexpr int32_t SGM_WEATHER_SET_PARAMS = 5651;     // p1 a VNWEATHER_PARAMS, or null for the last
constexpr int32_t SGM_WEATHER_MISSION_START = 5652;  // the mission definition's light and flags
constexpr int32_t SGM_WEATHER_RAIN = 5654;
constexpr int32_t SGM_WEATHER_SNOW = 5655;
constexpr int32_t SGM_WEATHER_ASH = 5656;
constexpr int32_t SGM_WEATHER_STOP = 5657;       // rain eases off; anything else stops at once
constexpr int32_t SGM_WEATHER_RAIN_STOP = 5658;  // only while it rains
constexpr int32_t SGM_WEATHER_FLARE_ON = 5659;
constexpr int32_t SGM_WEATHER_FLARE_OFF = 5660;
constexpr int32_t SGM_WEATHER_FLASH = 5661;      // p1 a VNWEATHER_FLASH (its first five words)
constexpr int32_t SGM_WEATHER_DARKEN = 5662;     // the rain sky, once

// No weather message accepted yet.
constexpr int32_t VNWEATHER_STATE_NONE = -1;

// Kinds of precipitation; also the mission definition's flag bits that ask for them.
constexpr uint32_t VNWEATHER_RAIN = 0x2;
constexpr uint32_t VNWEATHER_SNOW = 0x4;
constexpr uint32_t VNWEATHER_ASH = 0x8;
constexpr uint32_t VNWEATHER_KINDS = VNWEATHER_RAIN | VNWEATHER_SNOW | VNWEATHER_ASH;
// The mission definition's flag bit that turns the lens flare on.
constexpr uint32_t VNWEATHER_FLAG_FLARE = 0x10;

// Particle slot flags besides the kind.
constexpr uint32_t VNWEATHER_P_ALIVE = 0x400;
constexpr uint32_t VNWEATHER_P_SWAY_X = 0x800;  // ash: the sway direction bits
constexpr uint32_t VNWEATHER_P_SWAY_Y = 0x1000;
// Set on every slot at create: its first life passes without a sprite, so that the first
// drops appear spread over a life rather than all at once.
constexpr uint32_t VNWEATHER_P_NOT_STARTED = 0x2000;

constexpr int32_t VNWEATHER_MAX_PARTICLES = 500;
constexpr uint32_t VNWEATHER_SET_ID = 1638;
constexpr int32_t VNWEATHER_RAIN_SOUND = 802;
// Rain sound channel values besides a slot.
constexpr int32_t VNWEATHER_SOUND_NONE = -1;
constexpr int32_t VNWEATHER_SOUND_STOPPED = -2;
// Seconds the rain takes to ease off after SGM_WEATHER_STOP.
constexpr float VNWEATHER_RAIN_STOP_SECONDS = 12.0f;
constexpr float VNWEATHER_SKY_ALPHA = 120.0f;
constexpr int32_t VNWEATHER_FLARE_PIECES = 10;
// The flare shows only while the sun lies within this cosine of the view axis.
constexpr float VNWEATHER_FLARE_COSINE = 0.7f;

// Flash kinds.
constexpr int32_t VNWEATHER_FLASH_HAZE = 0;   // the haze texture brightens the view
constexpr int32_t VNWEATHER_FLASH_PLAIN = 1;  // a plain black cover fades in and out

// The emitter's parameters, 84 bytes as scripts lay them out.
struct VNWEATHER_PARAMS {
  uint32_t dwKind;  // VNWEATHER_RAIN, _SNOW or _ASH
  float afCentre[3];
  uint8_t abReserved16[12];
  float afVelocity[3];
  float afBox[3];
  uint8_t abReserved52[4];
  float fLifeMs;
  float fSize;
  int32_t nCount;  // at most VNWEATHER_MAX_PARTICLES are used
  uint8_t abReserved68[16];
};
static_assert(sizeof(VNWEATHER_PARAMS) == 84, "the scripts' parameter block");

// A flash; senders fill the kind and the three times (seconds), the rest is the task's.
struct VNWEATHER_FLASH {
  int32_t nKind;  // VNWEATHER_FLASH_*
  int32_t nPhase;  // 0 fade in, 1 hold, 2 fade out
  float fFadeIn, fHold, fFadeOut;
  float fClock;
};
// The words a sender's record holds.
constexpr int32_t VNWEATHER_FLASH_WORDS = 5;

struct VNWEATHER_PARTICLE {
  uint32_t dwFlags;
  SPW_SPRITE* pSprite;
  float afVelocity[3];
  uint32_t dwSpawnMs;  // on the task's clock
  float fLifeMs;
  float fSwayClockMs;  // ash
  float fSwayPeriodMs;
};

// The sprite sets, in this order.
enum VNWEATHER_SET : int32_t {
  VNWEATHER_SET_RAIN,
  VNWEATHER_SET_SNOW,
  VNWEATHER_SET_ASH,
  VNWEATHER_SET_FLARE0,  // ten pieces
  VNWEATHER_SET_SMALL = VNWEATHER_SET_FLARE0 + VNWEATHER_FLARE_PIECES,
  VNWEATHER_SET_HAZE,
  VNWEATHER_SET_PLAIN,  // no texture
  VNWEATHER_SETS
};

struct VNWEATHER_STATE {
  SGE_TIMER* pTimer;
  SPW_SPRITESET* apSets[VNWEATHER_SETS];
  int32_t nCount;  // slots the draw pass walks
  VNWEATHER_PARTICLE aParticles[VNWEATHER_MAX_PARTICLES];
  int32_t nState;  // the last weather message accepted, or VNWEATHER_STATE_NONE
  VNWEATHER_PARAMS params;
  float afLightDir[3];
  SPW_SPRITE* pSky;
  float fSkyAlpha;
  float fRainStopClock;  // seconds
  int32_t nRainSound;    // a slot, VNWEATHER_SOUND_NONE or VNWEATHER_SOUND_STOPPED
  VNWEATHER_FLASH flash;
  SPW_SPRITE* pFlash;  // while a flash runs
  SPW_SPRITE* apFlare[VNWEATHER_FLARE_PIECES];  // while the flare is on
  float fFlareFade;  // grows while the sun is covered
  VNFX_ATTACHNODE* pAttach;
  uint32_t dwNowMs;  // the task's clock: frame times summed
};

int32_t vnWEATHER_Register();
SGE_RESULT vnWEATHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);
// The particle slots alive now.
int32_t vnWEATHER_CountAlive(const VNWEATHER_STATE* self);
