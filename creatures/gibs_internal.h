#pragma once
// What the gib service's files share: records from their free lists, the pieces' sprites.
#include "creatures/gibs.h"

// A record from the free list, else a new one of the named block; null after a trace.
void* vnGIB_Take(SGE_DLLNODE* freeList, uint32_t bytes, const char* what);
// Back to its free list.
void vnGIB_Give(SGE_DLLNODE* freeList, SGE_DLLNODE* link);

// A random value in [0, 1] and one in [-1, 1].
float vnGIB_Rand01();
float vnGIB_RandSigned();

// One piece of the burst at the hit; 0 when its record or sprite could not be had (traced).
int32_t vnGIB_MakePiece(VNGIBS* self, const VNGIB_REQUEST* request, int32_t kind,
                        const SPW_VECTOR& velocity, bool splats);
// A smoke puff at the request's hit.
void vnGIB_MakePuff(VNGIBS* self, const VNGIB_REQUEST* request);
// Every sprite of the service's pieces, splats and puffs goes, with the pieces' and splats'
// records and the splats' decals.
void vnGIB_EndSprites(VNGIBS* self);

// Burning.
void vnGIB_Burn(VNGIBS* self, const VNGIB_REQUEST* request, const float* rate);
void vnGIB_BurnFrame(VNGIBS* self);
void vnGIB_EndBurning(VNGIBS* self);
