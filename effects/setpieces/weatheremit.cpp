// The weather's particles: emitted in a box near the camera each frame, stepped in the draw
// pass, each slot reused once its life is over.
#include <algorithm>
#include <iterator>
#include <cmath>

#include "effects/setpieces/weather_internal.h"
#include "engine/dobject/dobject.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"

namespace {

struct PRESET {
  int32_t nState;
  uint32_t dwKind;
  SPW_VECTOR vVelocity, vBox;
  float fLifeMs, fSize;
  int32_t nCount;
  float fAhead, fRaise;  // the centre: this far along the view axis, then raised
};

constexpr PRESET kPresets[] = {
    {SGM_WEATHER_RAIN, VNWEATHER_RAIN, {0, 0, -25}, {30, 30, 10}, 2000, 0.05f, 500, 5, 5},
    {SGM_WEATHER_SNOW, VNWEATHER_SNOW, {0, 0, -10}, {40, 40, 20}, 2000, 0.05f, 200, 20, 10},
    {SGM_WEATHER_ASH, VNWEATHER_ASH, {5, 0, -5}, {40, 40, 30}, 3000, 0.05f, 50, 20, 15},
};

// The block's centre stands this share of its box ahead of and above the camera.
constexpr float kParamsCentreShare = 0.1f;
// Streaks: the path a drop falls in this many seconds, shorter when looking down.
constexpr float kStreakLong = 0.09f, kStreakShortening = 0.07f;
// Ash drifts sideways by up to this speed.
constexpr float kAshSway = 2.0f;

constexpr uint32_t kRainColour = 0x00323232;  // ARGB (50, 50, 50, 0)
constexpr uint32_t kSnowColour = 0x00646464;
constexpr uint32_t kAshColour = 0x64323232;

SPW_VECTOR Vec(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

void Die(VNWEATHER_PARTICLE& s) {
  if (s.pSprite) SPW_DestroySprite(s.pSprite);
  s.pSprite = nullptr;
  s.dwFlags &= ~(VNWEATHER_P_ALIVE | VNWEATHER_P_NOT_STARTED | VNWEATHER_KINDS);
}

SPW_SPRITE* MakeSprite(VNWEATHER_STATE* self, const VNWEATHER_PARAMS& p, const SPW_VECTOR& at,
                       float size) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITEPLACE place{};
  place.x = at.x;
  place.y = at.y;
  place.z = at.z;
  place.fScale = 1.0f;
  uint32_t colour = kRainColour;
  uint32_t flags = SPW_SPRITE_COLOURED | SPW_SPRITE_ADDITIVE;
  float halfHeight = size;
  SPW_SPRITESET* set = nullptr;
  const char* name = "rain";
  if (p.dwKind == VNWEATHER_RAIN) {
    set = self->apSets[VNWEATHER_SET_RAIN];
    VNWEATHER_EYE eye{};
    const float down = vnWEATHER_Eye(&eye) ? std::fabs(eye.vForward.z) : 0.0f;
    const float speed = SPW_VLength(Vec(p.afVelocity));
    halfHeight = std::max(size, 0.5f * (kStreakLong - kStreakShortening * down) * speed);
  } else if (p.dwKind == VNWEATHER_SNOW) {
    set = self->apSets[VNWEATHER_SET_SNOW], colour = kSnowColour, name = "snow";
  } else {
    set = self->apSets[VNWEATHER_SET_ASH], colour = kAshColour, name = "ash";
    flags = SPW_SPRITE_COLOURED | SPW_SPRITE_ALPHA;
  }
  SPW_SPRITE* sprite = scene && set ? SPW_CreateSprite(scene, set, &place, size, halfHeight, 1.0f,
                                                       &colour, flags)
                                    : nullptr;
  if (!sprite) PLAT_Trace("could create sprite for %s\n", name);
  return sprite;
}

// A slot not yet started only lives out a life without a sprite.
void Fill(VNWEATHER_STATE* self, VNWEATHER_PARTICLE& s, const VNWEATHER_PARAMS& p) {
  if (s.dwFlags & VNWEATHER_P_NOT_STARTED) {
    s.dwFlags |= VNWEATHER_P_ALIVE;
    s.dwSpawnMs = self->dwNowMs;
    s.fLifeMs = (0.5f + 0.5f * vnWEATHER_Random()) * p.fLifeMs;
    return;
  }
  const float* c = p.afCentre;
  const float* box = p.afBox;
  SPW_VECTOR at;
  at.x = c[0] - 0.5f * box[0] + vnWEATHER_Random() * box[0];
  at.y = c[1] - 0.5f * box[1] + vnWEATHER_Random() * box[1];
  at.z = c[2] - vnWEATHER_Random() * box[2];
  const float size = (1.0f + 2.0f * vnWEATHER_Random()) * p.fSize;
  s.pSprite = MakeSprite(self, p, at, size);
  if (!s.pSprite) return;
  s.fLifeMs = (0.5f + 0.5f * vnWEATHER_Random()) * p.fLifeMs;
  std::copy(std::begin(p.afVelocity), std::end(p.afVelocity), s.afVelocity);
  s.dwSpawnMs = self->dwNowMs;
  s.dwFlags = (s.dwFlags & ~VNWEATHER_KINDS) | p.dwKind | VNWEATHER_P_ALIVE;
}

void Sway(VNWEATHER_PARTICLE& s, float dt) {
  s.fSwayClockMs += dt * 1000.0f;
  if (s.fSwayClockMs > s.fSwayPeriodMs) {
    s.fSwayPeriodMs = (1.0f + vnWEATHER_Random()) * 1000.0f;
    s.fSwayClockMs = 0.0f;
    s.dwFlags ^= VNWEATHER_P_SWAY_X | VNWEATHER_P_SWAY_Y;
    const float sx = (s.dwFlags & VNWEATHER_P_SWAY_X) ? 1.0f : -1.0f;
    const float sy = (s.dwFlags & VNWEATHER_P_SWAY_Y) ? 1.0f : -1.0f;
    s.afVelocity[0] = sx * kAshSway * vnWEATHER_Random();
    s.afVelocity[1] = sy * kAshSway * vnWEATHER_Random();
    return;
  }
  const float g = std::sin(SPW_PI * s.fSwayClockMs / s.fSwayPeriodMs);
  SPW_SPRITEPLACE& place = s.pSprite->place;
  place.z -= (1.0f - g * s.afVelocity[2]) * dt;
  place.x += g * s.afVelocity[0] * dt;
  place.y += g * s.afVelocity[1] * dt;
}

// Half the box lies behind the eye or beside the view: those drops are hidden rather than
// handed to the driver to clip away. The view's terms are read once a frame, not per drop.
struct VIEWTEST {
  float m[4][3];  // the view matrix's rotation and translation rows
  float fNear, fTanHalfX, fTanHalfY;
};

VIEWTEST ViewTest(const SPW_VDISPLAY& view) {
  VIEWTEST t{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) t.m[r][c] = view.mView.m[r][c];
  t.fNear = view.fNear, t.fTanHalfX = view.fTanHalfX, t.fTanHalfY = view.fTanHalfY;
  return t;
}

inline void Cull(SPW_SPRITE* sprite, const VIEWTEST& t) {
  const SPW_SPRITEPLACE& p = sprite->place;
  const float(&m)[4][3] = t.m;
  const SPW_VECTOR v{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                     p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                     p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
  // A drop faces the eye unturned: its quad stands at the centre's depth, as wide and as tall
  // as its own halves. One beside the view by more than those, or not beyond the near plane,
  // would only be clipped away whole.
  const float depth = -v.z;
  // Without branches: which drops are seen is as good as random, and a guessed branch per drop
  // costs more than the whole test.
  const bool seen = (depth > t.fNear) &
                    (std::fabs(v.x) - sprite->fHalfWidth < depth * t.fTanHalfX) &
                    (std::fabs(v.y) - sprite->fHalfHeight < depth * t.fTanHalfY);
  sprite->fFlags = (sprite->fFlags & ~SPW_SPRITE_HIDDEN) | (seen ? 0u : SPW_SPRITE_HIDDEN);
}

// Slots ahead of the step whose sprites are fetched early.
constexpr int32_t kPrefetchAhead = 8;

// The sprite's lines that the step reads and writes: its flags and place, and its halves.
void Prefetch(const SPW_SPRITE* sprite) {
  if (!sprite) return;
  __builtin_prefetch(&sprite->fFlags, 1);
  __builtin_prefetch(&sprite->fHalfWidth, 0);
}

}  // namespace

float vnWEATHER_Random() {
  return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX);
}

bool vnWEATHER_Eye(VNWEATHER_EYE* eye) {
  const SPW_DOBJECT* camera = vnMISSCONT_GetCameraDObject();
  if (!camera) return false;
  SPW_MATRIX m;
  SPW_QuatToMatrix(&m, &camera->t.qRot);
  eye->vPos = camera->t.vPos;
  eye->vForward = {-m.m[2][0], -m.m[2][1], -m.m[2][2]};
  eye->vUp = {m.m[1][0], m.m[1][1], m.m[1][2]};
  return true;
}

bool vnWEATHER_Preset(int32_t state, VNWEATHER_PARAMS* out) {
  VNWEATHER_EYE eye{};
  if (!vnWEATHER_Eye(&eye)) return false;
  for (const PRESET& r : kPresets) {
    if (r.nState != state) continue;
    *out = VNWEATHER_PARAMS{};
    out->dwKind = r.dwKind;
    const SPW_VECTOR c = SPW_VAdd(eye.vPos, SPW_VScale(eye.vForward, r.fAhead));
    out->afCentre[0] = c.x, out->afCentre[1] = c.y, out->afCentre[2] = c.z + r.fRaise;
    out->afVelocity[0] = r.vVelocity.x, out->afVelocity[1] = r.vVelocity.y;
    out->afVelocity[2] = r.vVelocity.z;
    out->afBox[0] = r.vBox.x, out->afBox[1] = r.vBox.y, out->afBox[2] = r.vBox.z;
    out->fLifeMs = r.fLifeMs;
    out->fSize = r.fSize;
    out->nCount = r.nCount;
    return true;
  }
  return false;
}

void vnWEATHER_CentreParams(VNWEATHER_PARAMS* p) {
  VNWEATHER_EYE eye{};
  if (!vnWEATHER_Eye(&eye)) return;
  const SPW_VECTOR ahead = SPW_VScale(eye.vForward, kParamsCentreShare * p->afBox[1]);
  const SPW_VECTOR up = SPW_VScale(eye.vUp, kParamsCentreShare * p->afBox[2]);
  const SPW_VECTOR c = SPW_VAdd(eye.vPos, SPW_VAdd(ahead, up));
  p->afCentre[0] = c.x, p->afCentre[1] = c.y, p->afCentre[2] = c.z;
}

void vnWEATHER_Emit(VNWEATHER_STATE* self, const VNWEATHER_PARAMS& p) {
  const int32_t count = std::clamp(p.nCount, 0, VNWEATHER_MAX_PARTICLES);
  self->nCount = std::max(self->nCount, count);
  if (count == 0) return;
  VNWEATHER_PARTICLE* slots = self->aParticles;
  // Slot 0 alone while it is free: the frame it is filled is the emitter's first.
  if (!(slots[0].dwFlags & VNWEATHER_P_ALIVE)) {
    Fill(self, slots[0], p);
    return;
  }
  for (int32_t i = 1; i < count; ++i)
    if (!(slots[i].dwFlags & VNWEATHER_P_ALIVE)) Fill(self, slots[i], p);
}

void vnWEATHER_StepParticles(VNWEATHER_STATE* self, float dt, const SPW_VDISPLAY* view) {
  const VIEWTEST test = view ? ViewTest(*view) : VIEWTEST{};
  bool any = false;
  const int32_t count = self->nCount;
  for (int32_t i = 0; i < count; ++i) {
    // The sprites lie wherever the sprite memory had room when their drops began: the ones a
    // few slots on are asked for now, so that they are at hand when their turn comes.
    if (i + kPrefetchAhead < count) Prefetch(self->aParticles[i + kPrefetchAhead].pSprite);
    VNWEATHER_PARTICLE& s = self->aParticles[i];
    if (!(s.dwFlags & VNWEATHER_P_ALIVE)) continue;
    if (static_cast<float>(self->dwNowMs - s.dwSpawnMs) > s.fLifeMs) {
      Die(s);
      continue;
    }
    any = true;
    if (!s.pSprite) continue;
    if (s.dwFlags & VNWEATHER_ASH) {
      Sway(s, dt);
      if (view) Cull(s.pSprite, test);
      continue;
    }
    SPW_SPRITEPLACE& place = s.pSprite->place;
    place.x += s.afVelocity[0] * dt;
    place.y += s.afVelocity[1] * dt;
    place.z += s.afVelocity[2] * dt;
    if (view) Cull(s.pSprite, test);
  }
  if (!any) self->nCount = 0;
}

void vnWEATHER_ResetSlots(VNWEATHER_STATE* self) {
  for (VNWEATHER_PARTICLE& s : self->aParticles) {
    s = VNWEATHER_PARTICLE{};
    s.dwFlags = VNWEATHER_P_NOT_STARTED;
    s.fSwayPeriodMs = -1.0f;
  }
  self->nCount = 0;
}
