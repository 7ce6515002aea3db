// The scout camera's flight: its box and ceiling, the step test against the scene and the
// ground, and the clamp that keeps it inside the box and above the floor.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/terrain/terrain.h"
#include "shell/sound/sound.h"
#include "terran/scoutcam.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"

namespace {

// The box's far edges without terrain, and the two ceilings.
constexpr float kNoTerrainExtent = 1000.0f;
constexpr float kLowCeiling = 40.0f;
constexpr float kHighCeiling = 100.0f;

// The ceiling is low in missions whose border lies between these (a narrow border).
constexpr float kLowBorderMin = 0.5f;
constexpr float kLowBorderMax = 5.0f;
// The floor probe starts above the point and reaches this far down (squared: its limit).
constexpr float kProbeLift = 4.0f;
constexpr float kProbeLength = 10.0f;
constexpr float kProbeLimitSq = 100.0f;

// A ray that meets a scene item within length along the unit direction.
bool HitWithin(SPW_SCENE* scene, const SPW_VECTOR& from, const SPW_VECTOR& dir, float length) {
  SPW_VECTOR hit{};
  float best = length * length;
  return SPW_CollideQuery(scene, &from, &dir, length, &hit, &best) != nullptr;
}

// Lower bound first, then the upper: a box narrower than its border keeps to its upper edge.
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

void vnSCOUTCAM_SetBox(VNSCOUTCAM* self, float border, const SPW_VECTOR* terrainMin,
                       const SPW_VECTOR* terrainMax) {
  const bool terrain = terrainMin && terrainMax;
  const float extentX = terrain ? terrainMax->x - terrainMin->x : kNoTerrainExtent;
  const float extentY = terrain ? terrainMax->y - terrainMin->y : kNoTerrainExtent;
  self->box[0] = self->box[1] = border;
  self->box[2] = extentX - border;
  self->box[3] = extentY - border;
  self->ceiling = border > kLowBorderMin && border < kLowBorderMax ? kLowCeiling : kHighCeiling;
}

int32_t vnSCOUTCAM_TestStep(const VNSCOUTCAM* self, float length, const SPW_VECTOR* d,
                            const SPW_VECTOR* p) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !d || !p) return 0;
  if (HitWithin(scene, *p, *d, length)) return 1;
  SPW_VECTOR flat{d->x, d->y, 0.0f};
  if (SPW_VecNormalise(&flat) > 0.0f && HitWithin(scene, *p, flat, length)) return 1;
  const SPW_VECTOR dest{p->x + length * d->x, p->y + length * d->y, p->z + length * d->z};
  SPW_VECTOR ground = dest;
  if (!SPW_GetTerrainHeight(scene, &ground)) return 0;
  return ground.z >= dest.z && ground.z > self->ceiling ? 1 : 0;
}

void vnSCOUTCAM_ClampPosition(const VNSCOUTCAM* self, SPW_VECTOR* pos) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_VECTOR ground = *pos;
  const bool hasGround = scene && SPW_GetTerrainHeight(scene, &ground);
  pos->x = Clamp(pos->x, self->box[0], self->box[2]);
  pos->y = Clamp(pos->y, self->box[1], self->box[3]);
  pos->z = std::min(pos->z, self->ceiling);
  float floor = hasGround ? ground.z : -std::numeric_limits<float>::infinity();
  if (scene) {
    const SPW_VECTOR from{pos->x, pos->y, pos->z + kProbeLift};
    const SPW_VECTOR down{0.0f, 0.0f, -1.0f};
    SPW_VECTOR hit{};
    float best = kProbeLimitSq;
    if (SPW_CollideQuery(scene, &from, &down, kProbeLength, &hit, &best) && hit.z > floor) floor = hit.z;
  }
  pos->z = std::max(pos->z, floor + VNSCOUTCAM_FLOOR_CLEARANCE);
  // The ceiling wins over the floor.
  pos->z = std::min(pos->z, self->ceiling);
}

void vnSCOUTCAM_Step(VNSCOUTCAM* self, uint32_t bits) {
  SPW_DOBJECT* model = self->model;
  if (!model) return;
  const SPW_VECTOR ahead{0.0f, 0.0f, 1.0f};
  SPW_VECTOR axis{};
  SPW_QuatRotateVector(&model->t.qRot, &ahead, &axis);
  SPW_VECTOR dir{};
  if (bits & VNSCOUTCAM_MOVE_BACK)
    dir = {-axis.x, -axis.y, -axis.z};
  else if (bits & VNSCOUTCAM_MOVE_FORWARD)
    dir = axis;
  const float length = self->unit ? SGE_GetFrameTime() * vnUNIT_AttrFloat(self->unit, VN_ATTR_SPEED) : 0.0f;
  SPW_VECTOR& pos = model->t.vPos;
  // Without a direction nothing moves, and a ray of no direction is not asked.
  const bool still = !(bits & (VNSCOUTCAM_MOVE_BACK | VNSCOUTCAM_MOVE_FORWARD));
  if (!still && !vnSCOUTCAM_TestStep(self, length, &dir, &pos)) {
    pos.x += length * dir.x;
    pos.y += length * dir.y;
    pos.z += length * dir.z;
  }
  vnSCOUTCAM_ClampPosition(self, &pos);
  if (self->soundChannel >= 0) vnSOUND_SetChannelPosition(self->soundChannel, &pos.x);
  self->flags |= VNSCOUTCAM_F_MOVED;
}
