#pragma once
// Small effects a soldier carries: the jump-jet glow and its ring of puffs, the shield dome of
// command suits and psychics, and the puffs that rise from a soldier. Each is a plain record in
// the soldier's class instance; its owner frees it, and with it every sprite it made.
#include <cstdint>

#include "engine/math/vecmath.h"

struct SGE_TASK;
struct SPW_DOBJECT;
struct SPW_LIGHT;
struct SPW_SCENE;
struct SPW_SPRITE;
struct SPW_SPRITESET;
struct SPW_TESS;
struct VNFX_ATTACHNODE;
struct VNUNIT;
struct VNTERUNIT;
struct BSTAR_HELDNODE;

// The jump-jet ground effect: a swinging glow and a ring of puffs that rise around the unit.
constexpr int32_t VNFX_JET_PUFFS = 16;
constexpr float VNFX_JET_SPAWN_TIME = 0.1f;  // seconds between new puffs, one a frame at most
constexpr float VNFX_JET_PUFF_TOP = 3.0f;    // a puff dies above this rise
constexpr int32_t VNFX_JET_SOUND = 403;

struct VNFX_JETPUFF {
  int32_t live;
  SPW_SPRITE* sprite;
  uint8_t colour[4];  // r, g, b, a
  SPW_VECTOR position;
  float angle;  // radians around the unit
  float rise;
};

struct VNFX_JET {
  int32_t active;
  int32_t stopping;  // the puffs finish, no new ones
  uint32_t unitId;
  SPW_SPRITE* glow;
  SPW_SPRITESET* glowSet;
  SPW_SPRITESET* puffSet;
  float glowSize;
  int32_t glowGrowing;
  SPW_VECTOR glowPosition;  // kept up to date by the owner
  int32_t word;             // the owner's, given at start
  float spawnTimer;
  VNFX_JETPUFF* puffs;      // VNFX_JET_PUFFS, made at the first start
};

// Clears the record and finds or makes the two sprite sets; 0 when a set cannot be made.
int32_t vnFX_JetCreate(VNFX_JET* jet);
// Refused (0) while active; else starts over for the unit: glow 1.0 and growing, no puffs.
int32_t vnFX_JetStart(VNFX_JET* jet, uint32_t unitId, int32_t word);
// The frame's step; 1 while active, 0 when it was not (or its unit is gone: every sprite goes).
int32_t vnFX_JetUpdate(VNFX_JET* jet);
// The glow goes at once; the live puffs finish before the record becomes idle.
void vnFX_JetStop(VNFX_JET* jet);
// Destroys the glow and every live puff and frees the puff block.
void vnFX_JetFree(VNFX_JET* jet);
int32_t vnFX_JetIsIdle(const VNFX_JET* jet);

// SGM_TERUNIT_HOLD (578) to a soldier: held (p1 3) or released (p1 4).
constexpr int32_t SGM_TERUNIT_HOLD = 578;
constexpr int32_t VNTERUNIT_HOLD = 3;
constexpr int32_t VNTERUNIT_RELEASE = 4;

// The shield dome of command suits (types 92-95) and psychics (126, 127, 132): a dome unit of
// the computer player that the soldier raises and lowers, holding the friends around it while
// it stands, and a run-time path-network node that keeps walkers off it.
constexpr float VNFX_DOME_RADIUS = 600.0f;
constexpr float VNFX_DOME_REACH = 5.5f;       // friends held within this distance
constexpr float VNFX_DOME_NODE_RADIUS = 6.5f;

// The dome unit, or null.
VNUNIT* vnFX_DomeCreate();
// Raises the dome over the soldier unless it stands already or the soldier's type has no dome;
// *node holds the path-network node it added. 1 when raised now.
int32_t vnFX_DomeRaise(VNUNIT* dome, VNUNIT* soldier, VNTERUNIT* record, BSTAR_HELDNODE* node);
// Lowers it and removes the node: 1 when down (or down already), 0 for a type without a dome.
int32_t vnFX_DomeLower(VNUNIT* dome, VNUNIT* soldier, BSTAR_HELDNODE* node);
// Whether the dome stands (its answer to SGM_DOME_IS_RAISED); 0 without a dome.
int32_t vnFX_DomeState(VNUNIT* dome);

// Helmet lights: engine lights that follow the model's node "e" (2.0 above the unit without it),
// each with a ground pool and, when the owner's draw node comes round, a beam and a ground quad.
// With an odd count the first light is a spot on the anchor; the others stand in pairs left and
// right of it. The owner draws through the effect list's task node of its draw value.
constexpr const char* VNFX_LIGHT_TEXTURE = "sprites/effects/light.ppm";
constexpr const char* VNFX_TORCHLIGHT_TEXTURE = "sprites/effects/torchlight.ppm";
constexpr float VNFX_LIGHT_CONE = 0.61086524f;  // radians across a spot's half cone (35 degrees)
constexpr float VNFX_LIGHT_HEAD = 2.0f;         // the anchor above a unit whose model has no "e"

struct VNFX_LIGHTSETUP {
  int32_t drawValue;  // the value of the owner's draw node: its draw phase
  int32_t count;
  uint32_t colour;    // ARGB
  float radius;
  float intensity;
  float spacing;      // between neighbouring lights
};

struct VNFX_LIGHTENTRY {
  float intensity;
  float radius;
  SPW_VECTOR anchor;
  SPW_LIGHT* light;
  SPW_TESS* pool;     // on the ground under the light, rebuilt every frame
};

struct VNFX_LIGHTS {
  int32_t on;
  int32_t count;
  float spacing;
  uint32_t colour;
  int32_t drawValue;
  SGE_TASK* owner;
  SPW_DOBJECT* model;
  SPW_SCENE* scene;
  SPW_VECTOR anchor;
  SPW_VECTOR direction;
  VNFX_ATTACHNODE* node;  // the owner's draw node while on
  int32_t lightTexture;
  int32_t torchTexture;
  VNFX_LIGHTENTRY* entries;  // count of them
};

// Clears the record, loads the two textures and makes count entries; 0 when memory is short.
int32_t vnFX_LightCreate(VNFX_LIGHTS* lights, SGE_TASK* owner, const VNFX_LIGHTSETUP* setup);
// Switches on (lights placed at the anchor along the direction, the draw node taken) or off
// (every light, pool and the node given back). Switching to the state it is in does nothing.
void vnFX_LightSwitch(VNFX_LIGHTS* lights, int32_t on, const SPW_VECTOR* anchor,
                      const SPW_VECTOR* direction);
// Off, and the entries freed.
void vnFX_LightFree(VNFX_LIGHTS* lights);
// Makes the lights that are missing and stands each where the anchor and direction put it.
void vnFX_LightPlace(VNFX_LIGHTS* lights, const SPW_VECTOR* anchor, const SPW_VECTOR* direction);
// Stands the lights at the anchor and rebuilds their ground pools.
void vnFX_LightFollow(VNFX_LIGHTS* lights, const SPW_VECTOR* anchor, const SPW_VECTOR* direction);
// While on: the anchor is the model's node "e" (else 2.0 above the unit), then it follows.
void vnFX_LightUpdate(VNFX_LIGHTS* lights, SPW_SCENE* scene, const VNUNIT* unit,
                      SPW_DOBJECT* model, const SPW_VECTOR* direction);
// Draws every light's beam and, on the ground under `ground`, its quad into the view the node
// hangs on.
void vnFX_LightBeams(const VNFX_LIGHTS* lights, const VNFX_ATTACHNODE* node,
                     const SPW_VECTOR* ground, const SPW_VECTOR* direction, const SPW_VECTOR* up);
// Where the light of the index stands for the anchor and direction (pairs left and right).
SPW_VECTOR vnFX_LightSpot(const VNFX_LIGHTS* lights, int32_t index, const SPW_VECTOR* anchor,
                          const SPW_VECTOR* direction);

// Sparks: a shower that leaps from an emitter 2.1 above the given point and falls back to the
// ground. Each spark's sprite is moved by the update itself: nothing reads the record after.
constexpr float VNFX_SPARK_LIFT = 2.1f;
constexpr int32_t VNFX_SPARKS_PER_FRAME = 2;
constexpr uint32_t VNFX_SPARK_SMOKE = 0x4;  // each new spark also leaves a puff of smoke

struct VNFX_SPARK {
  int32_t live;
  float age;
  float velocity[2];  // across the ground
  float rise;         // upwards at the start
  uint8_t colour[4];  // r, g, b, a
  SPW_VECTOR position;
  SPW_SPRITE* sprite;
};

struct VNFX_SPARKS {
  int32_t active;
  int32_t stopping;  // the live sparks finish, no new ones
  uint32_t flags;    // VNFX_SPARK_*
  SPW_VECTOR emitter;
  int32_t count;
  float speedScale;
  VNFX_SPARK* sparks;  // count of them
};

void vnFX_SparksReset(VNFX_SPARKS* sparks);
// Refused (0) while active or for no sparks; 1 when started.
int32_t vnFX_SparksStart(VNFX_SPARKS* sparks, int32_t count, uint32_t flags,
                         const SPW_VECTOR* at, float speedScale);
// The frame's step; the emitter moves above the new point when one is given.
void vnFX_SparksUpdate(VNFX_SPARKS* sparks, const SPW_VECTOR* at);
void vnFX_SparksStop(VNFX_SPARKS* sparks);
// Destroys every spark's sprite and frees the block; the record is clear after.
void vnFX_SparksFree(VNFX_SPARKS* sparks);

// Puffs that rise from a soldier. A breath puff comes each time the soldier's breath timer runs
// out (call it every frame while VNTERUNIT_SF_BREATH_PUFFS is set); a state puff drifts to the side
// of the soldier's step. Neither sprite reads the soldier after it is made.
void vnFX_BreathPuff(VNTERUNIT* record);
void vnFX_StatePuff(VNTERUNIT* record);
// Seconds to the next breath: 2 to 4, half that while running.
float vnFX_BreathPause(int32_t running);
