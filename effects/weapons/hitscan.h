#pragma once
// Hit-scan guns: the chain cannon, the light rifle, the revolver, the smart rifle and the
// shotgun. A shot is decided by the fire check and hits at once through the damage model; no
// projectile flies. Each shows its own muzzle flash or beam, light, hit sprite, smoke and shell
// casings, and plays its own sounds; they fire only at units.
#include <cstdint>

#include "effects/weapons/casing.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;
struct SPW_LIGHT;
struct SPW_SPRITE;
struct VNFX_ATTACHNODE;
struct VNHITSCAN_CLASS;
struct VNUNIT_CREATE;

// The look of their sprites: additive, white, gone at the end of their frames.
constexpr uint32_t VNHITSCAN_SPRITE_FLAGS = 0x180888;

// The last shot, kept for its flash until the next draw.
struct VNHITSCAN_FLASH {
  SPW_VECTOR vMuzzle;
  SPW_VECTOR vHit;
  VNFX_ATTACHNODE* pAttach;
  SPW_LIGHT* pLight;
  int32_t nBeamCell;  // the light rifle's beam takes its two cells in turn
};

// The firing sound: its channel (-1 none) and whether a shot came while the loop played.
struct VNHITSCAN_LOOP {
  int32_t nChannel;
  int32_t bRetrigger;
};

// A kept hit sprite that follows the target, and how long it has shown.
struct VNHITSCAN_HIT {
  SPW_SPRITE* pSprite;
  uint32_t dwTargetId;
  float fAge;
  int32_t bNewBurst;  // the light rifle makes its sprite in the next draw
};

struct VNHITSCAN {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;  // the model, null when it did not load
  const VNHITSCAN_CLASS* pClass;
  // Seconds since the last shot; starts at one shot interval so that the first shot is ready.
  float fSinceShot;
  float fSinceSmoke;
  int32_t nFlashTexture;  // driver texture id of the flash or beam, 0 none
  // The loaded round's type as the fire check saw it (VNWEAPON_NO_ROUND: none), and the
  // locator on the current target (-1 none).
  int32_t nRoundType;
  int32_t nLocator;
  // The model's muzzle node as the search by name last found it on the model itself, -1 none:
  // each shot finds it there again without the search while nothing hangs before it.
  int32_t nMuzzleNode;
  VNHITSCAN_FLASH flash;
  VNHITSCAN_LOOP loop;
  VNHITSCAN_HIT hit;
  int32_t bCasings;  // the casing pool was made
  VNSHELLCASING aCasings[VNSHELL_POOL_SIZE];
  int32_t bResting;  // the gun took its unit off the frame updates until its next shot
};

SGE_RESULT vnHITSCAN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);

// What the bolt guns share with the hit-scan guns.
// The hand of a weapon being made: a gun of the double weapon is told its hand by the class word
// of its creation (the pair knows its second gun only once that gun is made); else single.
int32_t vnHITSCAN_HandOf(const VNUNIT* weapon, const VNUNIT_CREATE* create);
// A hit on the target at the point, pushed that way, and the kill credited to the holder.
void vnHITSCAN_Strike(VNUNIT* weapon, VNUNIT* target, SPW_VECTOR at, SPW_VECTOR push);
// The messages a gun with a model answers alike: loading a round (with the load sound, -1 none;
// the round or 0), hanging the model on the holder (the single or the pair locator) and taking
// it off. 0 for any other message.
SGE_RESULT vnHITSCAN_ModelMessage(VNUNIT* weapon, SPW_DOBJECT* model, int32_t msg, SGE_PARAM p1,
                                  int32_t loadSound, const char* locator, const char* pairLocator);
// The muzzle flash: one camera-facing additive quad 1.2 long from the muzzle toward the point,
// over one of the three cells of the flash texture chosen at random.
void vnHITSCAN_DrawMuzzleQuad(const VNFX_ATTACHNODE* node, int32_t texture, const SPW_VECTOR& muzzle,
                              const SPW_VECTOR& toward);
// An additive quad from m along `along`, s to either side, over the texture cell (u0, v0) to
// (u1, v1), all corners in the colour.
void vnHITSCAN_DrawStrip(const VNFX_ATTACHNODE* node, int32_t texture, const SPW_VECTOR& m,
                         const SPW_VECTOR& along, const SPW_VECTOR& s, float u0, float v0, float u1,
                         float v1, uint32_t colour);

// The shotgun is registered on its own, by the root task's registration pass; 1 or 0.
int32_t vnWEAPON_RegisterShotgun();

// The classes' rows of the unit class table.
inline constexpr VNUNIT_CLASSROW VNHITSCAN_CHAINCANNON_CLASSROW{
    VNTT_WEAPON_CHAINCANNON, vnHITSCAN_Handler, sizeof(VNHITSCAN)};
inline constexpr VNUNIT_CLASSROW VNHITSCAN_LIGHTRIFLE_CLASSROW{
    VNTT_WEAPON_LIGHTRIFLE, vnHITSCAN_Handler, sizeof(VNHITSCAN)};
inline constexpr VNUNIT_CLASSROW VNHITSCAN_REVOLVER_CLASSROW{
    VNTT_WEAPON_REVOLVER, vnHITSCAN_Handler, sizeof(VNHITSCAN)};
inline constexpr VNUNIT_CLASSROW VNHITSCAN_SMARTRIFLE_CLASSROW{
    VNTT_WEAPON_SMARTRIFLE, vnHITSCAN_Handler, sizeof(VNHITSCAN)};
inline constexpr VNUNIT_CLASSROW VNHITSCAN_SHOTGUN_CLASSROW{
    VNTT_WEAPON_SHOTGUN, vnHITSCAN_Handler, sizeof(VNHITSCAN)};
