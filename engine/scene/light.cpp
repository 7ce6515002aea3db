// Light records, the lights that reach an object and the ones the renderer passes for it.
#include <algorithm>
#include <cstring>

#include "engine/memory/memblock.h"
#include "engine/scene/scene.h"
#include "platform/trace.h"

// Each new light copies this value into dwDefault when it is created.
uint32_t SPW_LightDefault = 0;

namespace {

// Byte 0 is the lowest eight bits.
float Channel(uint32_t colour, int byte) { return static_cast<float>((colour >> (8 * byte)) & 0xFFu); }

// A packed colour is 0xAARRGGBB however the light gets it.
SPW_COLOUR Unpack(uint32_t colour) {
  // For example, 0x80FF4000 unpacks to r = 255, g = 64, b = 0, a = 128.
  return {Channel(colour, 2), Channel(colour, 1), Channel(colour, 0), Channel(colour, 3)};
}

}  // namespace

SPW_LIGHT* SPW_CreateLight(SPW_SCENE* scene, const SPW_VECTOR* position, float radius,
                           uint32_t colour, uint32_t value, uint32_t flags) {
  if (!scene || !position) return nullptr;
  // A record from the scene's free list is reused and zeroed first; a new one is allocated only
  // when that list is empty.
  SPW_LIGHT* l = SGE_ListRecord<SPW_LIGHT>(SGE_ListPopHead(&scene->freeLights));
  if (l) {
    std::memset(static_cast<void*>(l), 0, sizeof *l);
  } else {
    l = static_cast<SPW_LIGHT*>(SGE_MemCalloc(SPW_ObjsMem, sizeof(SPW_LIGHT)));
  }
  if (!l) {
    PLAT_Trace("SPW_CreateLight: no memory for a light\n");
    return nullptr;
  }
  // The lists must be initialised after the memset, which zeroes them.
  SGE_ListInit(&l->link);
  SGE_ListInit(&l->terrainLinks);
  l->pScene = scene;
  l->fFlags = flags;
  l->dwDefault = SPW_LightDefault;
  l->vPos = *position;
  SPW_SetLightRadius(l, radius);
  // The glow size starts equal to the radius until SPW_SetLightCallback sets another value.
  l->fGlowSize = radius;
  l->dwValue = value;
  // A new light is always a point light.
  l->dwKind = SPW_LIGHT_POINT;
  l->dwColour = colour;
  l->colour = Unpack(colour);
  SGE_ListAddTail(&scene->lights, &l->link);
  return l;
}

void SPW_SetLightColour(SPW_LIGHT* l, uint32_t colour) {
  if (!l) return;
  l->dwColour = colour;
  l->colour = Unpack(colour);
}

void SPW_SetLightPosition(SPW_LIGHT* l, const SPW_VECTOR* position) {
  if (l && position) l->vPos = *position;
}

void SPW_SetLightRadius(SPW_LIGHT* l, float radius) {
  if (!l) return;
  l->fRadius = radius;
  // The squared and inverse radii are stored with the radius, so any change of radius must go
  // through this function.
  l->fRadiusSq = radius * radius;
  // A light without reach has no inverse: it lights nothing either way.
  l->fInvRadius = radius > 0.0f ? 1.0f / radius : 0.0f;
  l->fInvRadiusSq = l->fInvRadius * l->fInvRadius;
}

void SPW_SetLightCallback(SPW_LIGHT* l, float glowSize, SPW_GLOWFN callback) {
  if (!l) return;
  l->fGlowSize = glowSize;
  l->pfnOcclusion = callback;
}

void SPW_FreeLight(SPW_LIGHT* l) {
  // A light with no scene is left untouched.
  if (!l || !l->pScene) return;
  SGE_ListUnlink(&l->link);
  if (SPW_SceneHooks.pfnFreeLightLinks) SPW_SceneHooks.pfnFreeLightLinks(l);
  // The light is moved to the scene's free list for reuse by SPW_CreateLight, not released to
  // memory.
  for (SGE_DLLNODE* n : SGE_ListNodes(&l->terrainLinks)) SGE_ListUnlink(n);
  SGE_ListAddTail(&l->pScene->freeLights, &l->link);
}

int32_t SPW_CollectSceneLights(SPW_SCENE* scene, const SPW_VECTOR* centre, float radius,
                               SPW_LIGHT** out, int32_t* count) {
  // On entry *count is the capacity of out; on return it holds the number of lights found.
  const int32_t limit = *count;
  *count = 0;
  if (!scene) return 0;
  for (SPW_LIGHT* l : SGE_ListRecords<SPW_LIGHT>(&scene->lights)) {
    // Once out is full, the remaining lights in list order are not considered.
    if (*count >= limit) break;
    // The left side expands to (R + r)^2, so a light counts when its sphere overlaps the object's
    // sphere. For example, R = 3 and r = 1 give 16, so the centres must be less than 4 apart.
    if (l->fRadius * (l->fRadius + 2.0f * radius) + radius * radius > SPW_VecDistSq(&l->vPos, centre))
      out[(*count)++] = l;
  }
  // The function returns 1 even when no light is found.
  return 1;
}

int32_t SPW_SelectObjectLights(SPW_SCENE* scene, const SPW_VECTOR* centre, float radius,
                               uint32_t objectFlags, const SPW_MATRIX* view, SPW_LIGHT** out) {
  // Unlit objects get no lights and a count of 0.
  if (!scene || !(objectFlags & SPW_DOBJ_LIT)) return 0;
  SPW_LIGHT* found[SPW_MAX_OBJECT_LIGHTS];
  int32_t n = SPW_MAX_OBJECT_LIGHTS;
  if (SPW_SceneHooks.pfnCollectLights)
    SPW_SceneHooks.pfnCollectLights(scene, centre, radius, found, &n);
  else
    SPW_CollectSceneLights(scene, centre, radius, found, &n);
  // This clamps whatever count the hook wrote back into the range of found.
  n = std::clamp(n, 0, SPW_MAX_OBJECT_LIGHTS);
  const bool sort = objectFlags & SPW_DOBJ_SORT_LIGHTS;
  for (int32_t i = 0; i < n; ++i) {
    SPW_LIGHT* l = found[i];
    l->vToObject = {centre->x - l->vPos.x, centre->y - l->vPos.y, centre->z - l->vPos.z};
    if (sort) l->fDistSq = SPW_VecDistSq(&l->vPos, centre);
  }
  // Sorting is done only when there are more lights than the driver takes; a stable sort keeps
  // list order among equal distances.
  if (sort && n > SPW_MAX_DRIVER_LIGHTS)
    std::stable_sort(found, found + n, [](const SPW_LIGHT* a, const SPW_LIGHT* b) {
      return a->fDistSq < b->fDistSq;
    });
  int32_t kept = 0;
  for (int32_t i = 0; i < n && kept < SPW_MAX_DRIVER_LIGHTS; ++i) {
    SPW_LIGHT* l = found[i];
    SPW_VECTOR unit = l->vToObject;
    const float e = SPW_VecNormalise(&unit);
    float intensity = 1.0f;
    // Within the object's radius a light has full intensity; beyond it, intensity falls linearly.
    // For example, R = 10, r = 2 and e = 6 give span 8 and intensity 1 - 4 / 8 = 0.5.
    if (e >= radius) {
      // A light no larger than the object would divide by zero or flip the sign.
      const float span = l->fRadius > radius ? l->fRadius - radius : 1.0f;
      intensity = 1.0f - (e - radius) / span;
    }
    if (!(intensity > 0.0f)) continue;
    if (l->dwKind == SPW_LIGHT_CONE) {
      const float dot = l->vDirection.x * unit.x + l->vDirection.y * unit.y + l->vDirection.z * unit.z;
      // A cone light counts only when the object lies inside the cone, and it is weakened towards
      // the cone's edge by (dot - fConeCos) * fConeFactor.
      if (!(dot > l->fConeCos)) continue;
      intensity *= (dot - l->fConeCos) * l->fConeFactor;
    }
    // The direction is rotated into view space when a view matrix is given.
    if (view) SPW_MatRotateVector(view, &unit, &l->vViewDir);
    else l->vViewDir = unit;
    l->fIntensity = intensity;
    out[kept++] = l;
  }
  // At most SPW_MAX_DRIVER_LIGHTS entries are written to out.
  return kept;
}
