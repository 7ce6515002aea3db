#pragma once
// Projectiles are units: a weapon asks the unit manager for one, and from then on the manager
// drives it each frame (SGM_UNIT_UPDATE, SGM_UNIT_FRAME_POSITION, SGM_UNIT_FRAME_EXTRA, as its
// type's flag word selects). A projectile moves itself, deals its own damage and, once done,
// asks the manager to remove it. What every projectile class shares lives here.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "engine/sprite/sprite.h"

struct VNUNIT;
struct SPW_SPRITE;
struct SPW_SPRITESET;

// Most bursts draw a white sheet added to what is behind it, once through, then gone.
constexpr uint32_t VNPROJECTILE_SPRITE_FLAGS = 0x180888u;
constexpr uint32_t VNPROJECTILE_SPRITE_COLOURED = VNPROJECTILE_SPRITE_FLAGS | SPW_SPRITE_COLOURED;

// A sprite to make: its size, animation value, colour, flags and the placement values after its
// position. A row names only what differs from the common burst.
struct VNPROJECTILE_SPRITE {
  float fWidth = 1.0f, fHeight = 1.0f, fValue = 1.0f;
  uint32_t dwColour = SPW_SPRITE_WHITE;            // ARGB
  uint32_t dwFlags = VNPROJECTILE_SPRITE_FLAGS;    // SPW_SPRITE_*
  float afPlace[4] = {0.0f, 0.0f, 0.0f, 1.0f};     // rotation, two spare values, scale
};

// Posts the unit's removal (SGM_UNITMAN_DESTROY_UNIT) to the unit manager unless *posted says it
// went already: the removal destroys the very task that asks, so it can never be sent, and a
// second one would remove whatever unit took the record next.
void vnPROJECTILE_PostRemoval(VNUNIT* unit, int32_t* posted);

// One sprite of the set in the mission's scene at the point; nothing without scene or set.
void vnPROJECTILE_Sprite(SPW_SPRITESET* set, const SPW_VECTOR& at, const VNPROJECTILE_SPRITE& s);

// Destroys a sprite the projectile holds when it is still in the mission's scene: the effect
// classes take their sprites with them when they go, which may be first at a mission's end.
void vnPROJECTILE_DestroySprite(SPW_SPRITE* sprite);

// Sound effect id at the point.
void vnPROJECTILE_Sound(int32_t id, const SPW_VECTOR& at);

// How a blast hits the units of a projectile's contact list.
// From the blast point to each unit's position raised by fRaise; units at fRadius or further
// are left alone (0: no limit), as is every unit of nSkipType (-1: none). Kills go to the unit
// of dwFirer (0: none).
struct VNPROJECTILE_BLAST {
  SPW_VECTOR vFrom;
  float fRaise, fRadius;
  int32_t nSkipType;
  uint32_t dwFirer;
};
// Deals the projectile's damage to every unit of its contact list other than itself, as the
// blast says, and credits kills to the firer while it exists; the units hit.
int32_t vnPROJECTILE_Blast(VNUNIT* self, const VNPROJECTILE_BLAST& blast);
