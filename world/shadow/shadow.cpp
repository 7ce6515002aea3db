// The shadow service: its texture slots, the light, the records and the per-frame rebuild.
#include "world/shadow/shadow.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/driver/sppd.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/trace.h"
#include "world/shadow/internal.h"

// The single service state, which every function here reads through S().
VNSHADOW_SERVICE vnShadow_Service{};

namespace {

// Points straight down. Init sets it before calling vnShadow_SetLightDirection, so a null or zero
// direction leaves the light overhead.
constexpr SPW_VECTOR kOverhead = {0.0f, 0.0f, 1.0f};

VNSHADOW_SERVICE& S() { return vnShadow_Service; }

// Nothing can be listed before the first set-up.
bool Ready() { return S().active.pNext != nullptr; }

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < VNSHADOW_NUM_TEXTURES; }

// nSlot == -1 marks an empty slot, and vnShadow_HasTexture tests only that field.
void ClearSlot(VNSHADOW_TEXTURE& t) {
  t.nSlot = -1;
  t.szName[0] = '\0';
  t.nTexture = 0;
}

// The height band and the distance band each divide the fade; an empty band divides by 1 and
// fades as a step instead (see the quad's weights).
float FadeFactor(const VNSHADOW& s) {
  // Worked example: heights 15 to 155 with FADE_HEIGHT give 140, and no FADE_DISTANCE gives 1, so
  // the factor is 1/140. Radii 2 and 4 with FADE_DISTANCE add 16 - 4 = 12, for 1/1680. The
  // distance band works on squared radii.
  const float height = (s.fFlags & VNSHADOW_FADE_HEIGHT) && vnShadow_HasHeightBand(s)
                           ? s.fMaxHeight - s.fMinHeight
                           : 1.0f;
  const float distance = (s.fFlags & VNSHADOW_FADE_DISTANCE) && vnShadow_HasDistanceBand(s)
                             ? s.fOuterRadius * s.fOuterRadius - s.fInnerRadius * s.fInnerRadius
                             : 1.0f;
  return 1.0f / (height * distance);
}

VNSHADOW* TakeRecord() {
  // Records given back by vnShadow_Remove are reused first; new ones come from the block, and when
  // there is no block, as after shutdown, there are none.
  if (VNSHADOW* shadow = SGE_ListRecord<VNSHADOW>(SGE_ListPopHead(&S().free))) return shadow;
  if (!S().pBlock) return nullptr;
  return static_cast<VNSHADOW*>(SGE_MemCalloc(S().pBlock, sizeof(VNSHADOW)));
}

}  // namespace

void vnShadow_Init(SGE_MEMBLOCK* block, SPW_SCENE* scene, SPW_DISPLAY* display,
                   const SPW_VECTOR* lightDirection, float lightHeight, float minHeight,
                   float maxHeight, float innerRadius, float outerRadius) {
  for (VNSHADOW_TEXTURE& t : S().aTextures) ClearSlot(t);
  // These defaults are used by records added with the matching VNSHADOW_DEFAULT_ flags.
  S().fLightHeight = lightHeight;
  S().fMinHeight = minHeight;
  S().fMaxHeight = maxHeight;
  S().fInnerRadius = innerRadius;
  S().fOuterRadius = outerRadius;
  S().vLight = kOverhead;
  vnShadow_SetLightDirection(lightDirection);
  S().pScene = scene;
  S().pDisplay = display;
  S().pBlock = block;
  // The lists are set up last, and Ready() looks at the active one.
  SGE_ListInit(&S().active);
  SGE_ListInit(&S().free);
}

void vnShadow_SetTexture(int32_t slot, const char* fileName) {
  if (!ValidSlot(slot) || !fileName) return;
  VNSHADOW_TEXTURE& t = S().aTextures[slot];
  t.nSlot = slot;
  // snprintf cuts a long name to the size of szName.
  std::snprintf(t.szName, sizeof t.szName, "%s", fileName);
  t.nTexture = 0;
  SPPD_DRIVERTABLE* drv = S().pDisplay ? SPW_GetDisplayDriver(S().pDisplay) : nullptr;
  // A failed look-up leaves the slot marked as set with texture 0, so vnShadow_HasTexture still
  // reports it.
  if (!drv || !drv->SPPD_TextureGetID ||
      drv->SPPD_TextureGetID(S().pDisplay, t.szName, &t.nTexture, 1) != SPPD_OK) {
    PLAT_Trace("vnShadow_SetTexture: no texture for [%s]\n", t.szName);
    t.nTexture = 0;
  }
}

void vnShadow_ClearTexture(int32_t slot) {
  if (ValidSlot(slot)) ClearSlot(S().aTextures[slot]);
}

int32_t vnShadow_HasTexture(int32_t slot) {
  return ValidSlot(slot) && S().aTextures[slot].nSlot != -1 ? 1 : 0;
}

void vnShadow_SetLightDirection(const SPW_VECTOR* direction) {
  if (!direction) return;
  SPW_VECTOR d = *direction;
  // The negated test also rejects a NaN length, and the previous direction stays in place.
  if (!(SPW_VecNormalise(&d) > 0.0f)) {
    PLAT_Trace("vnShadow_SetLightDirection: a zero direction is ignored\n");
    return;
  }
  S().vLight = d;
}

VNSHADOW* vnShadow_Add(int32_t slot, SPW_DOBJECT* object, uint32_t flags, float size,
                       float offset, float minHeight, float maxHeight, float innerRadius,
                       float outerRadius, const VNSHADOW_ROTATION* rotation) {
  if (!Ready()) return nullptr;
  VNSHADOW* s = TakeRecord();
  if (!s) {
    PLAT_Trace("vnShadow_Add: no memory for a shadow\n");
    return nullptr;
  }
  // A recycled record still holds its last values, so it is cleared before it is filled.
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->pObject = object;
  s->nTexture = slot;
  // VNSHADOW_BUILT is stripped so that the first vnShadow_Update builds the quad.
  s->fFlags = flags & ~VNSHADOW_BUILT;
  s->fSize = size;
  s->fOffset = offset;
  s->fMinHeight = (flags & VNSHADOW_DEFAULT_MIN) ? S().fMinHeight : minHeight;
  s->fMaxHeight = (flags & VNSHADOW_DEFAULT_MAX) ? S().fMaxHeight : maxHeight;
  s->fInnerRadius = (flags & VNSHADOW_DEFAULT_INNER) ? S().fInnerRadius : innerRadius;
  s->fOuterRadius = (flags & VNSHADOW_DEFAULT_OUTER) ? S().fOuterRadius : outerRadius;
  // The fade is worked out once, from the record's own bands as they are now.
  s->fFade = FadeFactor(*s);
  s->rotation = rotation ? *rotation : VNSHADOW_NO_ROTATION;
  SGE_ListInit(&s->link);
  SGE_ListAddTail(&S().active, &s->link);
  return s;
}

void vnShadow_Remove(VNSHADOW* shadow) {
  // A record already given back has no object; removing it twice must not list it twice.
  if (!shadow || (!shadow->pObject && shadow->nTexture == -1)) return;
  // The quad is released before the memset, which would lose pTess. Setting nTexture to -1
  // afterwards marks the record as given back, which the check above tests.
  vnShadow_ReleaseQuad(shadow);
  SGE_ListUnlink(&shadow->link);
  std::memset(static_cast<void*>(shadow), 0, sizeof *shadow);
  shadow->nTexture = -1;
  SGE_ListInit(&shadow->link);
  SGE_ListAddTail(&S().free, &shadow->link);
}

VNSHADOW* vnShadow_Find(const SPW_DOBJECT* object) {
  if (!object || !Ready()) return nullptr;
  for (VNSHADOW* s : SGE_ListRecords<VNSHADOW>(&S().active)) {
    if (s->pObject == object) return s;
  }
  return nullptr;
}

void vnShadow_SetFacing(VNSHADOW* shadow, const SPW_VECTOR* direction) {
  if (!shadow || !direction) return;
  float dx = direction->x, dy = direction->y;
  // With z set, x and y are scaled to unit length, and a direction straight up or down is ignored;
  // with z zero they are used as given. For a ground light of (0, 1) and a direction of (1, 0),
  // this gives cos 1 and sin 0.
  if (direction->z != 0.0f) {
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f)) return;
    dx /= length;
    dy /= length;
  }
  const VNSHADOW_GROUNDLIGHT l = vnShadow_GroundLight(S().vLight);
  shadow->rotation.fCos = l.y * dx - l.x * dy;
  shadow->rotation.fSin = -(l.x * dx) - l.y * dy;
}

void vnShadow_Shutdown() {
  // Removing moves each record to the free list, which is dropped just after.
  if (Ready())
    while (VNSHADOW* shadow = SGE_ListFirstRecord<VNSHADOW>(&S().active)) vnShadow_Remove(shadow);
  for (VNSHADOW_TEXTURE& t : S().aTextures) ClearSlot(t);
  // The records lived in the mission's block, which goes next: none is handed out again, and
  // nothing is listed until the next set-up.
  S().free = {};
  S().active = {};
  S().pBlock = nullptr;
}

void vnShadow_Update(const SPW_VECTOR* camera) {
  if (!camera || !Ready()) return;
  const VNSHADOW_GROUNDLIGHT light = vnShadow_GroundLight(S().vLight);
  for (VNSHADOW* s : SGE_ListRecords<VNSHADOW>(&S().active)) {
    // A static shadow is handled once: its first pass sets BUILT, whether or not a quad was made,
    // and later passes skip it.
    if ((s->fFlags & VNSHADOW_STATIC) && (s->fFlags & VNSHADOW_BUILT)) continue;
    // Every other shadow has its quad released and rebuilt on each call, but only while its object
    // is in view or VNSHADOW_ALWAYS is set.
    vnShadow_ReleaseQuad(s);
    const bool shown = s->pObject && ((s->pObject->fFlags & SPW_DOBJ_IN_VIEW) ||
                                      (s->fFlags & VNSHADOW_ALWAYS));
    if (shown) s->pTess = vnShadow_BuildQuad(s, light, *camera);
    s->fFlags |= VNSHADOW_BUILT;
  }
}

int32_t vnShadow_Draw(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  const SPW_VDISPLAY* view = SPW_GetVDisplay(node);
  // Returns -1 without a virtual display; otherwise the shadows are rebuilt on every draw.
  if (!view) return -1;
  // The camera's position is the translation row of its matrix.
  const SPW_VECTOR camera = {view->mCamera.m[3][0], view->mCamera.m[3][1], view->mCamera.m[3][2]};
  vnShadow_Update(&camera);
  return 1;
}
