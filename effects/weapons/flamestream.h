#pragma once
// The flame stream that the flame thrower and the tanker bug's flame spray: particles fly out
// along their firing direction and burn out at the weapon's range (or at the wall their line
// meets), a chain of damage nodes laid along them a few times a second burns every enemy unit
// near the chain, and one in five particles that meet something leaves a fire spot with the
// flame manager. The weapon class keeps the record in its instance, fills its settings before
// SGM_TASK_CREATE, hands its messages to vnFLAME_HandleMessage and emits on every shot.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"

struct SPW_SPRITE;
struct VNFX_ATTACHNODE;
struct VNUNIT;

// Messages the stream sends its own weapon task.
constexpr int32_t SGM_FLAME_BURST_START = 7187;
constexpr int32_t SGM_FLAME_BURST_END = 7188;

// State bits.
constexpr uint32_t VNFLAME_S_NODE_DUE = 0x1;  // the damage timer asks for a node
constexpr uint32_t VNFLAME_S_FIRING = 0x2;
constexpr uint32_t VNFLAME_S_DRAWN = 0x4;  // the record draws its particles as quads, no sprites

// Particle bits.
constexpr uint32_t VNFLAME_P_HIT = 0x1;  // its line met something before the range
constexpr uint32_t VNFLAME_P_ALIVE = 0x2;

// Node bit: the node continues the stream from the node before it.
constexpr uint32_t VNFLAME_N_CONTINUES = 0x1;

struct VNFLAME;

struct VNFLAME_PARTICLE {
  SGE_DLLNODE link;
  uint32_t dwBits;  // VNFLAME_P_*
  SPW_VECTOR vStart;
  SPW_VECTOR vDir;
  SPW_VECTOR vPos;  // where it is now
  float fRange;
  float fTravelled;
  SPW_SPRITE* pSprite;  // sprite mode
  VNFLAME* pFlame;
  float fSpin;
  int32_t nFrame;  // drawn mode: the cell of the stream texture
};

struct VNFLAME_NODE {
  SGE_DLLNODE link;
  VNFLAME_PARTICLE* pParticle;
  uint32_t dwBits;  // VNFLAME_N_*
};

struct VNFLAME {
  VNUNIT* pOwner;  // the weapon
  uint32_t dwState;  // VNFLAME_S_*
  SGE_DLLNODE nodes;
  SGE_DLLNODE freeNodes;
  SGE_DLLNODE particles;
  SGE_DLLNODE freeParticles;
  SGE_TIMER* pTimer;
  SPW_VECTOR vCentre;  // of the damage nodes, this frame
  float fRadius;
  int32_t nParticleClass;  // the effect class of the sprites
  int32_t nChannel;  // -1: none
  uint32_t dwSpotUnitId;  // the flame manager that takes the fire spots
  int32_t nIdleFrames;
  // Settings, filled by the weapon class.
  int32_t nStartSound;
  int32_t nLoopSound;
  int32_t nEndSound;
  float fScale;  // the weapon's aiming cone
  int32_t nNodesPerSecond;
  float fStreamRadius;
  float fBaseSize;
  float fGrowth;
  int32_t nTexture;  // drawn mode
  VNFX_ATTACHNODE* pAttach;  // drawn mode
};

// What a weapon class sets in the record before SGM_TASK_CREATE.
struct VNFLAME_SETTINGS {
  int32_t nStartSound;
  int32_t nLoopSound;
  int32_t nEndSound;
  float fScale;
  int32_t nNodesPerSecond;
  float fStreamRadius;
  float fBaseSize;
  float fGrowth;
  int32_t nParticleClass;
};
// An empty record of the owner with the settings (no texture: drawn mode sets its own).
void vnFLAME_Setup(VNFLAME* flame, VNUNIT* owner, const VNFLAME_SETTINGS& settings);

// Emits one particle from the position along the unit direction; the line ignores the unit given
// (may be null). 1, or 0 when there is no memory or no sprite.
int32_t vnFLAME_Emit(VNFLAME* flame, const SPW_VECTOR* pos, const SPW_VECTOR* dir,
                     const VNUNIT* ignore);
// A bug weapon's fire at a point: one particle from the point along the direction (any length).
// VNWEAPON_FIRED, or VNWEAPON_CANNOT_FIRE without a point, a direction or a particle.
int32_t vnFLAME_Spray(VNFLAME* flame, const SPW_VECTOR* at, const SPW_VECTOR* along);
// The weapon task's messages (create, destroy, timer, draw, update, sound finished and the two
// burst messages); ends in SGE_DefaultTaskHandler, whose answer it gives back.
SGE_RESULT vnFLAME_HandleMessage(VNFLAME* flame, SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                 SGE_PARAM p1, SGE_PARAM p2);
// A particle sprite's step: it grows, turns and fades with the distance travelled. Always 1:
// the stream ends its sprites itself.
int32_t vnFLAME_SpriteCallback(SPW_SPRITE* sprite, void* user);

// The frame's steps, in the order SGM_UNIT_UPDATE runs them.
// Moves every particle; those at their range leave their spot and go back to the free list.
void vnFLAME_MoveParticles(VNFLAME* flame);
// Drops the nodes of dead particles, and burns the units near the chain through the spatial
// grid when nodes remain.
void vnFLAME_Burn(VNFLAME* flame);
// The centre and radius of the chain; 0 without nodes.
int32_t vnFLAME_UpdateBounds(VNFLAME* flame);
// Burns the unit when it is an enemy, alive, and its aim point lies within the stream radius of
// the stretch between two continuing nodes; 1 when it was burnt.
int32_t vnFLAME_BurnUnit(VNFLAME* flame, VNUNIT* unit);
// Drawn mode: the particles as stretched additive quads through the node's view.
void vnFLAME_DrawParticles(const VNFLAME* flame, const VNFX_ATTACHNODE* node);
// 1 when the point lies within the stream radius of the stretch between a continuing node and
// the node before it.
int32_t vnFLAME_InStream(const VNFLAME* flame, const SPW_VECTOR* point);
