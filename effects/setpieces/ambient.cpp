// Ambient battle sounds around the camera and points dropped onto the surface.
#include "effects/setpieces/ambient.h"

#include <iterator>

#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"

namespace {

constexpr float kNear = 35.0f, kFar = 85.0f;
constexpr int32_t kSpread = 30;
constexpr int32_t kSpreadB = 70;
// Sound A by rand mod 10: the first five near the camera, the rest far.
constexpr int32_t kSoundsA[10] = {709, 707, 708, 695, 710, 789, 790, 791, 792, 793};
constexpr int32_t kNearSoundsA = 5;
// Sound B by rand mod 6: four sounds, then two silent cases.
constexpr int32_t kSoundsB[4] = {804, 805, 806, 807};
constexpr int32_t kCasesB = 6;
constexpr float kProbeRaise = 6.0f;
constexpr float kProbeLength = 1000.0f;

SPW_VECTOR Camera() {
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  return eye ? eye->t.vPos : SPW_VECTOR{};
}

// The camera moved by base + rand mod spread on each axis, each its own draw.
SPW_VECTOR AroundCamera(float base, int32_t spread) {
  const SPW_VECTOR c = Camera();
  const float x = base + static_cast<float>(PLAT_Rand() % spread);
  const float y = base + static_cast<float>(PLAT_Rand() % spread);
  const float z = base + static_cast<float>(PLAT_Rand() % spread);
  return {c.x + x, c.y + y, c.z + z};
}

}  // namespace

void vnEFFECT_PlayRandomAmbientSoundA(VNEFFECT_AMBIENT* owner) {
  const SPW_VECTOR nearPoint = AroundCamera(kNear, kSpread);
  const SPW_VECTOR farPoint = AroundCamera(kFar, kSpread);
  const int32_t pick = PLAT_Rand() % 10;
  const SPW_VECTOR& at = pick < kNearSoundsA ? nearPoint : farPoint;
  const int32_t channel = vnSOUND_PlayEffect(kSoundsA[pick], &at.x);
  if (owner) owner->nChannel = channel;
}

void vnEFFECT_PlayRandomAmbientSoundB(VNEFFECT_AMBIENT* owner) {
  const SPW_VECTOR at = AroundCamera(0.0f, kSpreadB);
  const int32_t pick = PLAT_Rand() % kCasesB;
  if (pick >= static_cast<int32_t>(std::size(kSoundsB))) return;
  const int32_t channel = vnSOUND_PlayEffectAt(kSoundsB[pick], &at.x);
  if (owner) owner->nChannel = channel;
}

void vnEFFECT_DropPointToSurface(SPW_VECTOR* point) {
  if (!point) return;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene) return;
  SPW_GetTerrainHeight(scene, point);
  const SPW_VECTOR start{point->x, point->y, point->z + kProbeRaise};
  const SPW_VECTOR down{0.0f, 0.0f, -1.0f};
  float best = kProbeLength * kProbeLength;
  SPW_VECTOR hit{};
  if (SPW_CollideQuery(scene, &start, &down, kProbeLength, &hit, &best) && hit.z > point->z)
    point->z = hit.z;
}
