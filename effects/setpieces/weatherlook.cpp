// What the weather lays over the view: the sun's lens flare, the grey rain sky and the timed
// flashes. Each is a sprite placed anew in every draw, just beyond the view's near plane.
#include <algorithm>
#include <iterator>
#include <cmath>

#include "effects/setpieces/weather_internal.h"
#include "engine/collide/collide.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/trace.h"
#include "world/mission/misscont.h"

namespace {

struct PIECE {
  float fAlong;  // from the point 10 ahead of the camera, along the sun direction
  float fScale;
  bool bAtSun;   // at the sun itself instead
};

constexpr PIECE kPieces[VNWEATHER_FLARE_PIECES] = {
    {-805.0f, 1.5f, false}, {-243.0f, 0.7f, false}, {-81.0f, 0.7f, false}, {402.5f, 0.5f, false},
    {-96.6f, 1.0f, false},  {80.5f, 1.0f, false},   {567.0f, 0.7f, false}, {729.0f, 0.7f, false},
    {0.0f, 1.5f, true},     {0.0f, 6.0f, true},
};
constexpr int32_t kLines = 9;  // the piece that turns and has its own brightness
constexpr float kAhead = 10.0f;
constexpr float kSunDistance = 1200.0f;
constexpr float kCoverTest = 10000.0f;
constexpr float kPieceHalfPx = 50.0f;   // pieces are 100 x 100 pixels at scale 1
constexpr float kCoverHalf = 50.0f;     // the sky and the flash: 100 x 100 in front of the eye
constexpr float kBrightness = 100.0f, kLinesBrightness = 20.0f;
constexpr float kFadeRate = 10.0f;      // a covered sun's flare is gone in a tenth of a second
constexpr float kLinesTurn = 10.0f * SPW_PI / 180.0f;  // radians per unit of s . f
constexpr float kSkyGrey = 70.0f;
constexpr float kFull = 255.0f;

uint32_t Grey(float value) {
  const auto b = static_cast<uint32_t>(std::clamp(value, 0.0f, kFull));
  return b * 0x01010101u;
}

uint32_t Argb(float grey, float alpha) {
  const auto g = static_cast<uint32_t>(std::clamp(grey, 0.0f, kFull));
  const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, kFull));
  return (a << 24) | (g * 0x010101u);
}

void Paint(SPW_SPRITE* sprite, uint32_t colour) {
  for (uint32_t& corner : sprite->adwColour) corner = colour;
}

SPW_SPRITE* MakeCover(SPW_SPRITESET* set, uint32_t colour, uint32_t blend) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITEPLACE place{};
  place.fScale = 1.0f;
  SPW_SPRITE* sprite = scene && set ? SPW_CreateSprite(scene, set, &place, kCoverHalf, kCoverHalf,
                                                       1.0f, &colour, SPW_SPRITE_COLOURED | blend)
                                    : nullptr;
  if (!sprite) PLAT_Trace("WEATHER: no sprite to cover the view\n");
  return sprite;
}

// The depth at which the covers and the flare stand: just beyond the near plane.
float Depth(const SPW_VDISPLAY* view) { return 2.0f * view->fNear; }

// The sprite on the view axis, facing the eye.
void PlaceAhead(SPW_SPRITE* sprite, const SPW_VDISPLAY* view) {
  const SPW_VECTOR inView{0.0f, 0.0f, -Depth(view)};
  SPW_VECTOR at;
  SPW_MatTransformPoint(&view->mCamera, &inView, &at);
  sprite->place.x = at.x, sprite->place.y = at.y, sprite->place.z = at.z;
}

// The world point's image on the screen, the sprite widened to its pixel size there; hidden
// when the point is behind the eye.
void PlaceOnScreen(SPW_SPRITE* sprite, const SPW_VDISPLAY* view, const SPW_VECTOR& point,
                   float halfPx, float widthPx) {
  SPW_VECTOR v;
  SPW_MatTransformPoint(&view->mView, &point, &v);
  if (v.z >= -view->fNear || !(widthPx > 0.0f)) {
    sprite->fFlags |= SPW_SPRITE_HIDDEN;
    return;
  }
  const float depth = Depth(view);
  const SPW_VECTOR onPlane = SPW_VScale(v, depth / -v.z);
  SPW_VECTOR at;
  SPW_MatTransformPoint(&view->mCamera, &onPlane, &at);
  sprite->place.x = at.x, sprite->place.y = at.y, sprite->place.z = at.z;
  const float pixel = 2.0f * depth * view->fTanHalfX / widthPx;
  sprite->fHalfWidth = sprite->fHalfHeight = halfPx * pixel;
  sprite->fFlags &= ~SPW_SPRITE_HIDDEN;
}

void HideFlare(VNWEATHER_STATE* self) {
  for (SPW_SPRITE* piece : self->apFlare)
    if (piece) piece->fFlags |= SPW_SPRITE_HIDDEN;
}

// Terrain or a scene object between the eye and the sun.
bool SunCovered(const SPW_VECTOR& from, const SPW_VECTOR& toSun) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene) return false;
  SPW_VECTOR hit{};
  float best = kCoverTest * kCoverTest;
  if (SPW_CollideTerrain(scene, &from, &toSun, kCoverTest, &hit, &best)) return true;
  best = kCoverTest * kCoverTest;
  return SPW_CollideQuery(scene, &from, &toSun, kCoverTest, &hit, &best) != nullptr;
}

// Phase values 0..255 of a running flash; false once it is over.
bool FlashValue(VNWEATHER_FLASH& f, float dt, float* value) {
  f.fClock += dt;
  if (f.nPhase == 0) {
    // A fade of no length is over at once rather than divided by.
    if (f.fFadeIn > 0.0f && f.fClock <= f.fFadeIn) {
      *value = f.fClock * kFull / f.fFadeIn;
      return true;
    }
    f.nPhase = 1;
    f.fClock = 0.0f;
    *value = kFull;
    return true;
  }
  if (f.nPhase == 1) {
    if (f.fClock > f.fHold) {
      f.nPhase = 2;
      f.fClock = 0.0f;
    }
    *value = kFull;
    return true;
  }
  if (!(f.fFadeOut > 0.0f) || f.fClock > f.fFadeOut) return false;
  *value = kFull - f.fClock * kFull / f.fFadeOut;
  return true;
}

}  // namespace

void vnWEATHER_FlareOn(VNWEATHER_STATE* self) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  for (int32_t k = 0; k < VNWEATHER_FLARE_PIECES; ++k) {
    SPW_SPRITESET* set = self->apSets[VNWEATHER_SET_FLARE0 + k];
    if (self->apFlare[k] || !scene || !set) continue;
    SPW_SPRITEPLACE place{};
    place.fScale = 1.0f;
    const uint32_t black = 0;
    self->apFlare[k] = SPW_CreateSprite(scene, set, &place, kPieceHalfPx, kPieceHalfPx, 1.0f, &black,
                                        SPW_SPRITE_COLOURED | SPW_SPRITE_ADDITIVE | SPW_SPRITE_HIDDEN);
    if (!self->apFlare[k]) PLAT_Trace("WEATHER: no sprite for flare piece %d\n", k);
  }
  self->fFlareFade = 0.0f;
}

void vnWEATHER_FlareOff(VNWEATHER_STATE* self) {
  for (SPW_SPRITE*& piece : self->apFlare) {
    if (piece) SPW_DestroySprite(piece);
    piece = nullptr;
  }
}

void vnWEATHER_PlaceFlare(VNWEATHER_STATE* self, const SPW_VDISPLAY* view, float widthPx, float dt) {
  if (std::none_of(std::begin(self->apFlare), std::end(self->apFlare), [](SPW_SPRITE* p) { return p; }))
    return;
  VNWEATHER_EYE eye{};
  // The mission's light direction is the way the light travels (the scene's sun and the
  // shadows read it so): the sun stands the other way.
  SPW_VECTOR s{-self->afLightDir[0], -self->afLightDir[1], -self->afLightDir[2]};
  if (!vnWEATHER_Eye(&eye) || !(SPW_VecNormalise(&s) > 0.0f)) {
    HideFlare(self);
    return;
  }
  const float sf = SPW_VDot(s, eye.vForward);
  if (sf <= VNWEATHER_FLARE_COSINE) {
    HideFlare(self);
    return;
  }
  self->fFlareFade = SunCovered(eye.vPos, s) ? self->fFlareFade + kFadeRate * dt : 0.0f;
  const float dim = std::clamp(1.0f - self->fFlareFade, 0.0f, 1.0f);
  const float over = sf - VNWEATHER_FLARE_COSINE;
  const SPW_VECTOR q = SPW_VAdd(eye.vPos, SPW_VScale(eye.vForward, kAhead));
  const SPW_VECTOR sun = SPW_VAdd(eye.vPos, SPW_VScale(s, kSunDistance));
  for (int32_t k = 0; k < VNWEATHER_FLARE_PIECES; ++k) {
    SPW_SPRITE* piece = self->apFlare[k];
    if (!piece) continue;
    const PIECE& d = kPieces[k];
    const SPW_VECTOR at = d.bAtSun ? sun : SPW_VAdd(q, SPW_VScale(s, d.fAlong));
    PlaceOnScreen(piece, view, at, kPieceHalfPx * d.fScale, widthPx);
    Paint(piece, Grey((k == kLines ? kLinesBrightness : kBrightness) * over * dim));
  }
  if (SPW_SPRITE* lines = self->apFlare[kLines]) lines->place.fRotation += kLinesTurn * sf;
}

void vnWEATHER_Darken(VNWEATHER_STATE* self) {
  if (self->pSky) return;
  self->fSkyAlpha = VNWEATHER_SKY_ALPHA;
  self->pSky = MakeCover(self->apSets[VNWEATHER_SET_PLAIN], Argb(kSkyGrey, self->fSkyAlpha),
                         SPW_SPRITE_ALPHA);
}

void vnWEATHER_ColourSky(VNWEATHER_STATE* self, float grey) {
  if (self->pSky) Paint(self->pSky, Argb(grey, self->fSkyAlpha));
}

void vnWEATHER_PlaceSky(VNWEATHER_STATE* self, const SPW_VDISPLAY* view) {
  if (!self->pSky) return;
  if (view) PlaceAhead(self->pSky, view);
  if (self->nState != SGM_WEATHER_RAIN_STOP) vnWEATHER_ColourSky(self, kSkyGrey);
}

void vnWEATHER_StartFlash(VNWEATHER_STATE* self, const VNWEATHER_FLASH* request) {
  if (!request || self->pFlash) return;
  VNWEATHER_FLASH& f = self->flash;
  // Senders fill five words only.
  f.nKind = request->nKind;
  f.fFadeIn = request->fFadeIn;
  f.fHold = request->fHold;
  f.fFadeOut = request->fFadeOut;
  f.nPhase = 0;
  f.fClock = 0.0f;
  if (f.nKind == VNWEATHER_FLASH_HAZE)
    self->pFlash = MakeCover(self->apSets[VNWEATHER_SET_HAZE], 0, SPW_SPRITE_ADDITIVE);
  else if (f.nKind == VNWEATHER_FLASH_PLAIN)
    self->pFlash = MakeCover(self->apSets[VNWEATHER_SET_PLAIN], 0, SPW_SPRITE_ALPHA);
  else
    PLAT_Trace("WEATHER: no flash of kind %d\n", f.nKind);
}

void vnWEATHER_StepFlash(VNWEATHER_STATE* self, const SPW_VDISPLAY* view, float dt) {
  if (!self->pFlash) return;
  float value = 0.0f;
  if (!FlashValue(self->flash, dt, &value)) {
    SPW_DestroySprite(self->pFlash);
    self->pFlash = nullptr;
    return;
  }
  if (view) PlaceAhead(self->pFlash, view);
  Paint(self->pFlash, self->flash.nKind == VNWEATHER_FLASH_HAZE ? Grey(value) & 0x00FFFFFFu
                                                                 : Argb(0.0f, value));
}
