#pragma once
// The sniper rifle, aimed by the player through its scope. While the scope is up the game
// camera's field of view narrows with the zoom, the unit under the crosshair is tracked and,
// held there half a second, locked; a crosshair, a frame, readouts and the lock box are drawn over
// the view. A shot traces along the barrel and deals three times the damage on a head hit. It
// answers the weapon protocol but never fires on the fire messages: shots come through
// SGM_SNIPER_FIRE.
#include <cstdint>

#include "effects/weapons/casing.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;
struct VNFX_ATTACHNODE;

// The rifle's own messages.
constexpr int32_t SGM_SNIPER_ZOOM_STEP = 596;     // p1 in / out, p2 the step in hundredths
constexpr int32_t SGM_SNIPER_SCOPE = 1062;        // p2 non-zero toggles; else p1 on / off
constexpr int32_t SGM_SNIPER_FIRE = 1063;         // p1 non-zero: fired in the alternate way
constexpr int32_t SGM_SNIPER_FORCE_TARGET = 1064; // p1 a VNUNIT or null
constexpr int32_t SGM_SNIPER_ZOOM = 1065;         // answer: a pointer to the zoom (float)

// Scope state bits.
constexpr uint32_t VNSNIPER_LOCKED = 0x1;
constexpr uint32_t VNSNIPER_SETTLED = 0x2;  // the lock box reached the target
constexpr uint32_t VNSNIPER_TINTED = 0x4;
constexpr uint32_t VNSNIPER_ZOOMING = 0x8;  // the start-up zoom runs
constexpr uint32_t VNSNIPER_PULSE_DOWN = 0x10;

constexpr float VNSNIPER_ZOOM_MIN = 1.0f;
constexpr float VNSNIPER_ZOOM_MAX = 3.8f;
constexpr float VNSNIPER_ZOOM_START = 2.25f;  // where the start-up zoom stops
constexpr float VNSNIPER_ZOOM_RATE = 2.5f;    // zoom a second while starting up
constexpr float VNSNIPER_LOCK_SECONDS = 0.5f;
constexpr float VNSNIPER_HEAD_FACTOR = 3.0f;

constexpr uint32_t VNSNIPER_CROSS_EMPTY = 0xFFFF0000u;   // red: nothing under it
constexpr uint32_t VNSNIPER_CROSS_TRACKED = 0xFF00FF00u; // green: a unit under it
constexpr uint32_t VNSNIPER_CROSS_FORCED = 0xFFFFFFFFu;  // white: a target is forced
constexpr uint32_t VNSNIPER_PULSE_LOW = 0xFF20E020u;
constexpr uint32_t VNSNIPER_PULSE_HIGH = 0xFFE0FFE0u;

constexpr const char* VNSNIPER_SIGHT_TEXTURE = "sprites/effects/sight.ppm";
constexpr const char* VNSNIPER_FRAME_TEXTURE = "sprites/effects/sniper_frame.ppm";
constexpr const char* VNSNIPER_FLASH_TEXTURE = "sprites/effects/muzzlf03.ppm";

// The lock box's corners on screen (pixels) and the locked unit's kept position.
struct VNSNIPER_LOCKBOX {
  float fLeft, fTop, fRight, fBottom;
  SPW_VECTOR vTarget;
};

struct VNSNIPER {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;
  float fSinceShot;
  int32_t nRoundType;      // 214: none
  uint32_t dwForcedId;     // the forced target's unit id, 0 none
  VNSHELLCASING aCasings[VNSHELL_POOL_SIZE];
  int32_t bCasings;
  uint32_t dwState;        // VNSNIPER_* bits
  int32_t bScopeOn;
  VNFX_ATTACHNODE* pAttach;  // the overlay's draw node while the scope is up
  int32_t nSightTexture, nFrameTexture, nFlashTexture;
  uint32_t adwPulse[2];
  uint32_t dwCrossColour;
  SPW_VECTOR vAim;
  uint32_t dwTrackedId;
  float fTrackTime;
  VNSNIPER_LOCKBOX box;
  SPW_COLOUR savedTint;
  float fZoom;
  float afSavedFov[2];  // the camera's, horizontal and vertical
  int32_t bFovSaved;
};

SGE_RESULT vnSNIPER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2);

// Registers the rifle's class on its own (the class table registers it with the rest); 1 or 0.
int32_t vnWEAPON_RegisterSniper();

// Asks the weapon to load a round (SGM_WEAPON_LOAD_ROUND, with sound); it loads only when none
// is loaded. Its answer.
SGE_RESULT vnWEAPON_CheckRound(VNUNIT* weapon);

inline constexpr VNUNIT_CLASSROW VNSNIPER_CLASSROW{VNTT_WEAPON_SNIPER, vnSNIPER_Handler,
                                                   sizeof(VNSNIPER)};
