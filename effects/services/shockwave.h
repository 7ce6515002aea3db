#pragma once
// Shockwave pools: the composite blast of big explosions. An owner keeps a pool of entries,
// starts an entry with a request saying which parts to show and how big, updates the pool each
// frame and draws it when its attachment node (user value dwPass) makes it draw. The parts: a
// grey sphere that swells, a flat ring along the ground, debris pieces flying in arcs and
// trailing smoke, a smoke column, flash and fire sprites, scorch marks and a sound.
#include <cstdint>
#include <span>

#include "effects/services/greymodel.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct SPW_SPRITE;
struct VNFX_ATTACHNODE;

constexpr const char* VNSHOCKWAVE_SPHERE_FILE = "Export/Pows/sphere.pow";
constexpr const char* VNSHOCKWAVE_RING_FILE = "Export/Pows/shockwave.pow";

// Request flags: the parts of a blast.
constexpr uint32_t VNSHOCKWAVE_F_FLASHES = 0x1;      // three flash sprites at the start
constexpr uint32_t VNSHOCKWAVE_F_RING = 0x2;
constexpr uint32_t VNSHOCKWAVE_F_RING_RATE = 0x4;    // the ring grows at fRingRate x 200
constexpr uint32_t VNSHOCKWAVE_F_PIECES = 0x8;       // debris pieces
constexpr uint32_t VNSHOCKWAVE_F_SOUND = 0x10;       // with the flashes: the blast sound
constexpr uint32_t VNSHOCKWAVE_F_FIRE = 0x20;        // the spot fire, kept fFireTime seconds
constexpr uint32_t VNSHOCKWAVE_F_SPHERE = 0x40;
constexpr uint32_t VNSHOCKWAVE_F_SPHERE_RATE = 0x80; // the sphere grows at fSphereRate x 6000
constexpr uint32_t VNSHOCKWAVE_F_SMOKE = 0x100;      // the smoke column, and fDuration
constexpr uint32_t VNSHOCKWAVE_F_ORANGE_PUFFS = 0x400;
constexpr uint32_t VNSHOCKWAVE_F_SCORCH = 0x800;     // scorch marks while the sphere is small

// dwSmokeKind of green smoke; any other kind is grey.
constexpr int32_t VNSHOCKWAVE_SMOKE_GREEN = 3;

// The start record, 19 words in this order. Every field starts at zero, so a request names only
// what it sets.
struct VNSHOCKWAVE_REQUEST {
  SGE_TASK* pOwner{};   // draws the pool on SGM_TASK_DRAW from a node of value dwPass
  int32_t dwPass{};
  float fSphereSize{};  // the sphere ends at fSphereSize x 70
  float fSphereRate{};
  uint32_t dwUnused{};
  float fRingSize{};    // the ring ends at fRingSize x 1.25
  float fRingRate{};
  int32_t dwPieces{};
  float fPieceSize{};   // of the debris puffs, at least 0.1
  float fPieceSpeed{};
  float fFireTime{};
  uint32_t dwFlags{};   // VNSHOCKWAVE_F_*
  float fSmokeUnused{};
  float fSmokeSize{};
  int32_t dwSmokeKind{};
  float fDuration{};    // seconds after which the entry may end (VNSHOCKWAVE_F_SMOKE)
  SPW_VECTOR vPos{};
};

// A debris piece: 13 floats.
struct VNSHOCKWAVE_PIECE {
  float fLanded;
  SPW_VECTOR vVelocity;
  SPW_VECTOR vStart;
  SPW_VECTOR vPos;
  float fSpare;
  float fPuffSize;
  float fPuffTimer;
};
static_assert(sizeof(VNSHOCKWAVE_PIECE) == 13 * 4);

// The sphere or the ring: its model's first level of detail, drawn face by face, scaled about
// the centre.
struct VNSHOCKWAVE_PART {
  int32_t nType;
  float fFinal;
  float fScale;
  float fRate;    // per second
  int32_t bDone;  // 1 when not running
  VNFX_GREYMODEL model;
};

// One entry of a pool.
struct VNSHOCKWAVE {
  int32_t bActive;
  float fTime;
  SPW_VECTOR vPos;
  uint32_t dwFlags;
  int32_t bFire;
  float fFireTime;
  SPW_SPRITE* pFire;
  int32_t dwPieces;
  VNSHOCKWAVE_PIECE* pPieces;
  int32_t dwPiecesDone;
  float fSmokeUnused, fSmokeSize;
  int32_t dwSmokeKind;
  float fDuration;
  float fSmokeTimer;
  SGE_TASK* pOwner;
  VNFX_ATTACHNODE* pAttach;
  VNSHOCKWAVE_PART sphere;
  VNSHOCKWAVE_PART ring;
};

// When *pool is null: count entries with both models loaded; 1, else 0 (already made, no
// memory or no count).
int32_t vnShockwave_CreatePool(VNSHOCKWAVE** pool, int32_t count);
// Starts the request in the first idle entry (none when every entry runs); 0 without a pool.
int32_t vnShockwave_Start(VNSHOCKWAVE* pool, const VNSHOCKWAVE_REQUEST* request, int32_t count);

// One wave of a blast: its debris, its parts and how far above the blast's centre it starts.
struct VNSHOCKWAVE_WAVE {
  int32_t dwPieces;
  float fPieceSize, fPieceSpeed;
  uint32_t dwFlags;
  float fLift;
};
// The big blast: sphere, ring and debris a little above the centre, then more, smaller and
// slower debris.
inline constexpr VNSHOCKWAVE_WAVE VNSHOCKWAVE_BIG_BLAST[] = {
    {10, 2.0f, 25.0f, VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_PIECES | VNSHOCKWAVE_F_RING, 1.5f},
    {20, 1.0f, 10.0f, VNSHOCKWAVE_F_PIECES, 2.0f},
};
// Starts each wave as the base request with the wave's debris and parts, raised by its lift.
void vnShockwave_StartWaves(VNSHOCKWAVE* pool, int32_t count, const VNSHOCKWAVE_REQUEST& base,
                            std::span<const VNSHOCKWAVE_WAVE> waves);
// Advances every active entry by the frame time; 0 without a pool.
int32_t vnShockwave_UpdatePool(VNSHOCKWAVE* pool, int32_t count);
// Draws the sphere and ring of every active entry with a node; 0 without a pool.
int32_t vnShockwave_DrawPool(VNSHOCKWAVE* pool, int32_t count);
// Ends every active entry at once; 0 without a pool.
int32_t vnShockwave_StopPool(VNSHOCKWAVE* pool, int32_t count);
// Releases every entry's node and pieces, frees the pool and nulls the pointer; 0 when it was
// null.
int32_t vnShockwave_FreePool(VNSHOCKWAVE** pool, int32_t count);
// Which of the parts in *mask still run, ORed over the active entries (0 with none or no pool).
// The flashes and the sound count as finished at once; the fire runs while its entry does.
int32_t vnShockwave_PoolQuery(const VNSHOCKWAVE* pool, int32_t count, uint32_t* mask);
