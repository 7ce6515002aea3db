// Sequence vehicles carry their ground shadow along the way they face.
#include "world/shadow/vehicleshadow.h"

#include "engine/dobject/dobject.h"
#include "engine/math/vecmath.h"
#include "world/shadow/shadow.h"

namespace {
// A vehicle model's forward axis.
constexpr SPW_VECTOR kForward = {0.0f, -1.0f, 0.0f};
// What every vehicle shadow shares: it fades with height, turns with the vehicle, slides along the
// light with height and is laid even while the vehicle is out of view.
constexpr uint32_t kShadowFlags = VNSHADOW_FADE_HEIGHT | VNSHADOW_ROTATE | VNSHADOW_SHIFT |
                                  VNSHADOW_ALWAYS;
static_assert(kShadowFlags == 1793);
constexpr float kShadowOffset = 0.1f;
constexpr float kShadowMinHeight = 15.0f;
constexpr float kShadowMaxHeight = 155.0f;

struct KIND {
  int32_t nTexture;
  float fSize;
};
KIND KindOf(int32_t kind) {
  switch (kind) {
    case 1: return {3, 12.0f};
    case 2:
    case 3:
    case 5: return {5, 8.0f};
    case 4: return {3, 8.0f};
    default: return {4, 8.0f};
  }
}
}  // namespace

void vnSS_CreateVehicleShadow(SPW_DOBJECT* object, VNSHADOW** out, int32_t kind) {
  if (!out) return;
  *out = nullptr;
  if (!object) return;
  if ((*out = vnShadow_Find(object))) return;
  const KIND k = KindOf(kind);
  const VNSHADOW_ROTATION turn = VNSHADOW_NO_ROTATION;
  *out = vnShadow_Add(k.nTexture, object, kShadowFlags, k.fSize, kShadowOffset, kShadowMinHeight,
                      kShadowMaxHeight, 0.0f, 0.0f, &turn);
}

void vnSS_UpdateVehicleShadow(SPW_DOBJECT* object, VNSHADOW* shadow) {
  if (!object || !shadow) return;
  SPW_VECTOR facing;
  SPW_QuatRotateVector(&object->t.qRot, &kForward, &facing);
  facing.z = 0.0f;
  if (SPW_VecNormalise(&facing) > 0.0f) vnShadow_SetFacing(shadow, &facing);
}
