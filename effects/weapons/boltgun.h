#pragma once
// Bolt guns: the light cannon, the plasma cannon and the plasma gun. The fire check decides a
// shot at once; a visible bolt then flies inside the weapon toward the target's current locator
// and deals the damage when it arrives. Up to five bolts fly at a time. Bolts advance, land and
// fall short in the per-frame update, so that a paused world holds them; the draw only shows them.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;
struct SPW_LIGHT;
struct VNFX_ATTACHNODE;
struct VNBOLTGUN_CLASS;

constexpr int32_t VNBOLTGUN_BOLTS = 5;
// The bolt's texture sheet steps through these frames.
constexpr int32_t VNBOLTGUN_FRAMES = 6;

struct VNBOLT {
  int32_t bActive;
  int32_t bFirstFrame;  // the muzzle flash shows in the bolt's first drawn frame
  uint32_t dwTargetId;
  int32_t nLocator;     // on the target, -1 none
  SPW_VECTOR vStart;    // the muzzle
  SPW_VECTOR vEnd;      // the aim point at firing, then the target's locator each frame
  SPW_VECTOR vPush;     // the shot's direction at firing
  float fDistance;      // at firing
  float fTravelled;
  SPW_LIGHT* pLight;
  int32_t nFrame;       // 0 to VNBOLTGUN_FRAMES - 1
};

struct VNBOLTGUN {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;  // the model, null when it did not load
  const VNBOLTGUN_CLASS* pClass;
  float fSinceShot;      // starts at one shot interval so that the first shot is ready
  uint32_t adwColour[2]; // the bolt and its impact
  VNFX_ATTACHNODE* pAttach;  // held while bolts fly
  int32_t nRoundType;    // as the fire check saw it (VNWEAPON_NO_ROUND: none)
  int32_t nBoltTexture;  // driver texture ids, 0 none
  int32_t nFlashTexture;
  VNBOLT aBolts[VNBOLTGUN_BOLTS];
};

SGE_RESULT vnBOLTGUN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);

// The head of a flying bolt: its distance travelled along the line from its start to its end.
SPW_VECTOR vnBOLTGUN_Head(const VNBOLT* bolt);

inline constexpr VNUNIT_CLASSROW VNBOLTGUN_LIGHTCANNON_CLASSROW{
    VNTT_WEAPON_LIGHTCANNON, vnBOLTGUN_Handler, sizeof(VNBOLTGUN)};
inline constexpr VNUNIT_CLASSROW VNBOLTGUN_PLASMACANNON_CLASSROW{
    VNTT_WEAPON_PLASMACANNON, vnBOLTGUN_Handler, sizeof(VNBOLTGUN)};
inline constexpr VNUNIT_CLASSROW VNBOLTGUN_PLASMAGUN_CLASSROW{
    VNTT_WEAPON_PLASMAGUN, vnBOLTGUN_Handler, sizeof(VNBOLTGUN)};
