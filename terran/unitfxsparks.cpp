// Sparks: the shower of an engineer's repair. The update moves each spark's sprite itself, so no
// sprite callback reads the block, and freeing the block destroys the sprites first.
#include <cmath>
#include <cstring>

#include "effects/services/effectclass.h"
#include "engine/kernel/frametime.h"
#include "engine/memory/memblock.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "terran/unitfx.h"
#include "world/mission/misscont.h"

namespace {

// Effect classes: the spark, and the smoke it may leave (1.0 across).
constexpr int32_t kSparkClass = 41, kSmokeClass = 19;
constexpr float kSmokeSize = 1.0f;
constexpr float kFall = 12.5f;  // the height loses this x age squared
constexpr float kLeap = 2.0f;   // upward speed before the scaling
// Each speed is scaled by 0.4 to 0.99 and nudged by 0 to 1.98; a spark's size varies by half.
constexpr float kScaleBase = 0.4f, kScaleStep = 0.01f, kNudgeStep = 0.02f;
constexpr int32_t kScaleSteps = 60, kNudgeSteps = 100, kSizeSteps = 1000;
// Size = (0.5 + (rand % 1000) × 0.0005) × 0.05, which lies between 0.025 and just under 0.05;
// MakeSprite then halves it for the sprite's extents.
constexpr float kSizeBase = 0.5f, kSizeStep = 0.0005f, kSizeFactor = 0.05f;
constexpr uint8_t kSparkColour[4] = {255, 160, 128, 255};

// Whole degrees from 0 to 359, converted to radians.
float RandomAngle() { return static_cast<float>(PLAT_Rand() % 360) * SPW_RADIANS_PER_DEGREE; }

// A speed component after the spark's random scaling and nudge.
float Scaled(float component, float speedScale) {
  const float scale = kScaleBase + static_cast<float>(PLAT_Rand() % kScaleSteps) * kScaleStep;
  return component * scale * speedScale + static_cast<float>(PLAT_Rand() % kNudgeSteps) * kNudgeStep;
}

uint32_t Argb(const uint8_t c[4]) {
  // Alpha from c[3] goes in the top byte, then c[0], c[1] and c[2]; kSparkColour packs to alpha
  // 255, red 255, green 160, blue 128.
  return (uint32_t{c[3]} << 24) | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

SPW_SPRITE* MakeSprite(int32_t effectClass, const SPW_VECTOR& at, float size, float angle,
                       uint32_t colour, uint32_t flags) {
  // Null when there is no scene or the effect class is missing; callers keep a null sprite and
  // skip updating it.
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITESET* set = vnEFFECT_GetClass(effectClass);
  if (!scene || !set) return nullptr;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, angle, {0.0f, 0.0f}, 1.0f};
  return SPW_CreateSprite(scene, set, &place, 0.5f * size, 0.5f * size, 1.0f, &colour, flags);
}

void Kill(VNFX_SPARK& spark) {
  if (spark.sprite) SPW_DestroySprite(spark.sprite);
  spark = {};
}

// The smoke sprite's handle is not kept, so neither Fly nor Kill ever touch it.
void Launch(VNFX_SPARKS* s, VNFX_SPARK& spark) {
  spark = {};
  spark.live = 1;
  spark.position = s->emitter;
  std::memcpy(spark.colour, kSparkColour, sizeof spark.colour);
  const float angle = RandomAngle();
  spark.velocity[0] = Scaled(std::cos(angle), s->speedScale);
  spark.velocity[1] = Scaled(std::sin(angle), s->speedScale);
  spark.rise = Scaled(kLeap, s->speedScale);
  if (s->flags & VNFX_SPARK_SMOKE)
    MakeSprite(kSmokeClass, s->emitter, kSmokeSize, 0.0f, SPW_SPRITE_WHITE,
               SPW_SPRITE_ANIMATED | SPW_SPRITE_DESTROY_AT_END);
  const float size =
      (kSizeBase + static_cast<float>(PLAT_Rand() % kSizeSteps) * kSizeStep) * kSizeFactor;
  spark.sprite = MakeSprite(kSparkClass, spark.position, size, RandomAngle(),
                            Argb(spark.colour), SPW_SPRITE_COLOURED);
}

// 1 while the spark is above the ground.
bool Fly(const VNFX_SPARKS* s, VNFX_SPARK& spark, float dt) {
  spark.age += dt;
  const float t = spark.age;
  // The position is rebuilt from the current emitter and the age rather than stepped, so sparks
  // follow a moving emitter. With rise 2, the height offset is 0.1 × (2 − 1.25) = 0.075 at t =
  // 0.1, and it is back to 0 at t = 2 / 12.5 = 0.16 s.
  spark.position = {s->emitter.x + spark.velocity[0] * t, s->emitter.y + spark.velocity[1] * t,
                    s->emitter.z + t * (spark.rise - kFall * t)};
  // Returns before the sprite moves; the caller then kills the spark.
  if (spark.position.z < 0.0f) return false;
  if (spark.sprite) {
    spark.sprite->place.x = spark.position.x;
    spark.sprite->place.y = spark.position.y;
    spark.sprite->place.z = spark.position.z;
  }
  return true;
}

void Place(VNFX_SPARKS* s, const SPW_VECTOR* at) {
  // A null point leaves the emitter where it was.
  if (at) s->emitter = {at->x, at->y, at->z + VNFX_SPARK_LIFT};
}

}  // namespace

void vnFX_SparksReset(VNFX_SPARKS* sparks) { *sparks = {}; }

int32_t vnFX_SparksStart(VNFX_SPARKS* s, int32_t count, uint32_t flags, const SPW_VECTOR* at,
                         float speedScale) {
  // The block is allocated before the old one is freed, so a failed allocation leaves the previous
  // sparks untouched. Free zeroes the whole record, which is why the fields are set only after it.
  if (s->active || count <= 0 || !at) return 0;
  auto* block = static_cast<VNFX_SPARK*>(
      SGE_MemCalloc(SGE_GameMem, static_cast<uint32_t>(sizeof(VNFX_SPARK) * count)));
  if (!block) return 0;
  vnFX_SparksFree(s);
  s->sparks = block;
  s->count = count;
  s->flags = flags;
  s->speedScale = speedScale;
  Place(s, at);
  s->active = 1;
  return 1;
}

void vnFX_SparksUpdate(VNFX_SPARKS* s, const SPW_VECTOR* at) {
  if (!s->active || !s->sparks) return;
  Place(s, at);
  const float dt = SGE_GetFrameTime();
  int32_t launched = 0;
  bool anyLive = false;
  for (int32_t i = 0; i < s->count; ++i) {
    VNFX_SPARK& spark = s->sparks[i];
    if (spark.live && !Fly(s, spark, dt)) Kill(spark);
    // A slot emptied by a landing is refilled in the same pass, but no more than
    // VNFX_SPARKS_PER_FRAME slots per frame. After Stop, nothing is launched.
    if (!spark.live && !s->stopping && launched < VNFX_SPARKS_PER_FRAME) {
      Launch(s, spark);
      ++launched;
    }
    anyLive = anyLive || spark.live;
  }
  // Free clears active, so later updates return at once.
  if (s->stopping && !anyLive) vnFX_SparksFree(s);
}

void vnFX_SparksStop(VNFX_SPARKS* s) {
  // The sparks already in flight keep falling; Update frees the block once the last one lands.
  if (s->active) s->stopping = 1;
}

void vnFX_SparksFree(VNFX_SPARKS* s) {
  // Sprites are destroyed before the block holding their handles is released.
  for (int32_t i = 0; s->sparks && i < s->count; ++i) Kill(s->sparks[i]);
  SGE_MemFree(s->sparks);
  *s = {};
}
