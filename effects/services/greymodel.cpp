// Blast models drawn by hand.
#include "effects/services/greymodel.h"

#include <algorithm>
#include <cmath>

#include "engine/display/display.h"
#include "engine/dobject/dobject.h"
#include "engine/driver/sppd.h"
#include "engine/object/object.h"
#include "engine/tess/viewstack.h"

namespace {

// Subtracted from every vertex's z after scaling.
constexpr float kGreymodelDrop = 0.4f;  // the model sits this much below the centre

}  // namespace

// Clears out first, so every failure returns 0 with an empty model. Only the first node of the
// first LOD is used.
int32_t vnFX_GreyModelFromType(int32_t slot, VNFX_GREYMODEL* out) {
  *out = VNFX_GREYMODEL{};
  const SPW_DOBJTYPE* type = SPW_GetObjectType(slot);
  if (!type || type->dwNumLods == 0 || !type->pLods || type->pLods[0].dwNumNodes == 0) return 0;
  const SPW_DOBJNODE& node = type->pLods[0].pNodes[0];
  *out = {node.pVertexSet, node.pFaceSet, static_cast<int32_t>(node.dwNumFaces),
          static_cast<int32_t>(node.dwVertsPerFace)};
  return 1;
}

// Colour fades from white to black as scale approaches final. For example, scale 0.5 and final 2
// give trunc(63.75) = 63, so c = 192 and the colour is 0xFFC0C0C0. At scale ≥ final, c is 0.
void vnFX_DrawGreyModel(SPW_DISPLAYNODE* view, const VNFX_GREYMODEL& model, float scale,
                        float final, const SPW_VECTOR& centre) {
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  // final must be positive, so the shade division is defined; a NaN final also fails this test.
  if (!drv || !drv->SPPD_RenderFVFPolygonAdditive || !model.pVertices || !model.pFaces ||
      !(final > 0.0f))
    return;
  const float shade = std::clamp(std::trunc(255.0f * scale / final), 0.0f, 255.0f);
  const uint32_t c = 255u - static_cast<uint32_t>(shade);
  const uint32_t colour = 0xFF000000u | c << 16 | c << 8 | c;
  const SPW_MATRIX* m = SPW_MatStackTop(&SPW_ViewStack);
  // Capped so a face never writes past the fixed vertex array v.
  const int32_t n = std::min(model.nFaceVertices, SPW_MAX_FACE_VERTICES);
  for (int32_t f = 0; f < model.nFaces; ++f) {
    const SPW_DOBJFACE& face = model.pFaces[f];
    SPPD_VERTEX v[SPW_MAX_FACE_VERTICES];
    for (int32_t k = 0; k < n; ++k) {
      const SPW_DOBJVERTEX& mv = model.pVertices[face.adwIndex[k]];
      // Model vertices are scaled about the model's origin, moved to the centre, then lowered by
      // kGreymodelDrop.
      const SPW_VECTOR world{mv.vPos.x * scale + centre.x, mv.vPos.y * scale + centre.y,
                             mv.vPos.z * scale + centre.z - kGreymodelDrop};
      SPW_VECTOR p;
      SPW_MatTransformPoint(m, &world, &p);
      v[k] = {0, colour, p.x, p.y, p.z, mv.fU, mv.fV};
    }
    // Each face is drawn with its own texture and every clip flag set.
    drv->SPPD_RenderFVFPolygonAdditive(display, v, static_cast<uint32_t>(n), 1, face.nTexture, 0,
                                       0xFFFFFFFFu);
  }
}
