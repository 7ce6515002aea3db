// Glows of a scene's lights, queued as additive squares in front of the near plane; and the
// fade values kept for the game.
#include "engine/scene/scene.h"
#include "engine/vdisplay/vdisplay.h"

namespace {

// The glow colour is multiplied by a * a * kGlowScale. For example, a facing factor a = 0.5 gives
// 0.0875.
constexpr float kGlowScale = 0.35f;
constexpr uint32_t kGlowClipMask = static_cast<uint32_t>(-4);
constexpr int32_t kGlowVertices = 4;

// In this file these fade values are only stored and handed back by their setters.
float g_fadeDistance = 0.0f;
float g_fadeDistanceSq = 0.0f;
float g_fadeValue = 0.0f;

uint32_t GlowColour(const SPW_COLOUR& c, float s) {
  // Each colour channel is scaled by s, and alpha is fixed at 255.
  const SPW_COLOUR scaled = {c.r * s, c.g * s, c.b * s, 255.0f};
  uint32_t out;
  return SPW_ColourToARGB(&scaled, &out);
}

// The glow texture is looked up by the first glow a frame queues (-1 until then).
void QueueGlow(SPPD_DRIVERTABLE* table, SPW_DISPLAY* display, int32_t* texture,
               const SPW_LIGHT* l, const SPW_VDISPLAY* view, float nearDist, float farDist) {
  const SPW_MATRIX& cam = view->mCamera;
  // Forward is the negated third row of the camera matrix.
  const SPW_VECTOR forward = {-cam.m[2][0], -cam.m[2][1], -cam.m[2][2]};
  const float a = l->vDirection.x * forward.x + l->vDirection.y * forward.y +
                  l->vDirection.z * forward.z;
  // A light glows only while its direction has a positive dot product with the view's forward
  // vector.
  if (!(a > 0.0f)) return;
  SPW_VECTOR v;
  SPW_MatTransformPoint(&view->mView, &l->vPos, &v);
  // View space looks down -z, so a point in front of the camera has a positive depth.
  const float depth = -v.z;
  if (!(depth > nearDist && depth < farDist)) return;
  const float s = a * a * kGlowScale;
  if (l->pfnOcclusion) {
    const SPW_VECTOR eye = {cam.m[3][0], cam.m[3][1], cam.m[3][2]};
    SPW_VECTOR dir = {l->vPos.x - eye.x, l->vPos.y - eye.y, l->vPos.z - eye.z};
    const float distance = SPW_VecNormalise(&dir);
    // A nonzero answer from the occlusion callback hides this glow.
    if (l->pfnOcclusion(&l->vPos, &dir, distance)) return;
  }
  // Size and position are divided by depth, so a glow twice as far away is half as large.
  const float half = l->fGlowSize / depth;
  const float x = v.x / depth, y = v.y / depth;
  const uint32_t colour = GlowColour(l->colour, s);
  static const float kCorner[kGlowVertices][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  SPPD_VERTEX quad[kGlowVertices];
  for (int i = 0; i < kGlowVertices; ++i) {
    quad[i].dwFirst = 0;
    quad[i].dwColour = colour;
    quad[i].x = x + kCorner[i][0] * half;
    quad[i].y = y + kCorner[i][1] * half;
    // All four corners sit at the near distance, in front of the geometry.
    quad[i].z = -nearDist;
    // This maps corner values -1 and 1 to texture coordinates 0 and 1, spanning the whole glow
    // texture.
    quad[i].u = (kCorner[i][0] + 1.0f) * 0.5f;
    quad[i].v = (kCorner[i][1] + 1.0f) * 0.5f;
  }
  // The glow texture id is fetched only once per call to SPW_DrawLightGlows, on the first glow
  // that is queued.
  if (*texture < 0) table->SPPD_TextureGetID(display, SPW_GLOW_TEXTURE, texture, 1);
  table->SPPD_RenderFVFPolygonAdditive(display, quad, kGlowVertices, 1, *texture, 0, kGlowClipMask);
}

}  // namespace

int32_t SPW_DrawLightGlows(SPW_DISPLAYNODE* node) {
  const SPW_VDISPLAY* view = SPW_GetVDisplay(node);
  SPPD_DRIVERTABLE* table = node ? SPW_GetDisplayDriver(node->pDisplay) : nullptr;
  if (!view || !view->pScene || !table || !table->SPPD_GetRenderState ||
      !table->SPPD_TextureGetID || !table->SPPD_RenderFVFPolygonAdditive)
    return 0;
  SPPD_RENDERSTATE rs{};
  if (table->SPPD_GetRenderState(&rs) != SPPD_OK) return 0;
  int32_t texture = -1;
  SGE_DLLNODE* lights = &view->pScene->lights;
  for (const SPW_LIGHT* l : SGE_ListRecords<SPW_LIGHT>(lights)) {
    if (l->fFlags & SPW_LIGHT_GLOW)
      QueueGlow(table, node->pDisplay, &texture, l, view, rs.fNear, rs.fFar);
  }
  // The function returns 1 once the render state is read, even if no light glowed.
  return 1;
}

float SPW_SetFadeDistance(float distance) {
  const float previous = g_fadeDistance;
  g_fadeDistance = distance;
  g_fadeDistanceSq = distance * distance;
  // Each setter returns the value it replaced.
  return previous;
}

float SPW_SetFadeValue(float value) {
  const float previous = g_fadeValue;
  g_fadeValue = value;
  return previous;
}
