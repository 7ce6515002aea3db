#pragma once
// Inside the bolt guns: what sets one class apart, and the parts the class module, the bolts'
// flight and their drawing share.
#include <cstdint>

#include "effects/weapons/boltgun.h"

// The texture sheet a bolt is cut from: its cells and how its frame counter picks one.
enum class VNBOLTGUN_SHEET : int32_t {
  Strip,  // two columns of cells 0.5 by 30/256
  Grid,   // four by four cells of 0.25
};

struct VNBOLTGUN_CLASS {
  int32_t nTypeId;
  float fSpeed;           // units a second
  bool bPairCone;         // the wider cone as a gun of the double weapon
  bool bLineBehind;       // the line of fire starts behind the muzzle
  uint32_t dwLightColour;
  int32_t anFireSounds[2];
  int32_t nLoadSound;
  const char* pszBolt;          // the bolt texture
  const char* pszBoltUpgraded;  // the same for the upgraded types
  VNBOLTGUN_SHEET sheet;
  const char* pszLocator;       // the weapon's node hung on the holder's hand
  const char* pszPairLocator;   // the same as a gun of the double weapon
  int32_t nHoldKind;
  uint32_t adwColours[2];         // bolt and impact
  uint32_t adwUpgradedColours[2];
};

// The bolts' flight (boltgunstep.cpp), once a frame: each bolt follows its target, lands, dies
// short or moves on.
void vnBOLTGUN_Step(VNBOLTGUN* self, SGE_TASK* task);
// Bolt slot index's arrival at the target: the damage. VNWEAPON_FIRED, or VNWEAPON_CANNOT_FIRE
// without a target or holder.
int32_t vnBOLTGUN_Arrived(VNBOLTGUN* self, int32_t index, VNUNIT* target);
// The bolt's light goes and its slot is free.
void vnBOLTGUN_EndBolt(VNBOLT* bolt);
// Draw (boltgundraw.cpp): the flying bolts and the flash of the new ones.
void vnBOLTGUN_Draw(VNBOLTGUN* self, const VNFX_ATTACHNODE* node);
