#pragma once
// Blast models drawn by hand: the faces of a model's first node, scaled about a centre that sits
// a little above them, in one grey that darkens from white to black as the scale reaches its
// final size, handed to the driver additively.
#include <cstdint>

#include "engine/math/vecmath.h"

struct SPW_DISPLAYNODE;
struct SPW_DOBJVERTEX;
struct SPW_DOBJFACE;

struct VNFX_GREYMODEL {
  const SPW_DOBJVERTEX* pVertices;
  const SPW_DOBJFACE* pFaces;
  int32_t nFaces;
  int32_t nFaceVertices;
};

// The model's first level of detail, first node; 0 and an empty model when the slot holds none.
int32_t vnFX_GreyModelFromType(int32_t slot, VNFX_GREYMODEL* out);
// Draws into the view whose matrices the draw list has pushed; nothing for a final size not
// above 0 or a view without an additive polygon call.
void vnFX_DrawGreyModel(SPW_DISPLAYNODE* view, const VNFX_GREYMODEL& model, float scale,
                        float final, const SPW_VECTOR& centre);
