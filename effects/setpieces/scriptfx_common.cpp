// What the set-piece effects share.
#include "effects/setpieces/scriptfx_internal.h"

#include "effects/services/effectclass.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"

namespace {

constexpr int32_t kPlasmaClass = 29;
constexpr float kPuffValue = 0.7f;
constexpr float kSmallPuff = 0.3f;
constexpr int32_t kSmallPuffs = 4;
constexpr float kSpin = 0.4f;
// A puff stops shrinking once narrower than this many times its rate.
constexpr float kLeastWidthInRates = 8.0f;
constexpr int32_t kPlasmaSound = 784;
constexpr int32_t kPlasmaSounds = 5;

// 0.5 to 4.3 in steps of 0.2.
float Scatter() { return static_cast<float>(PLAT_Rand() % 20) * 0.2f + 0.5f; }

// puffSize is the size the sprite first shows. size and rate go into the sprite's spare slots, so
// vnSCRIPTFX_Shrink can read them each frame without the effect. If no sprite is made, nothing is
// stored.
void Puff(const SPW_VECTOR& at, float puffSize, float size, float rate) {
  SPW_SPRITE* s = vnSCRIPTFX_Sprite(vnEFFECT_GetClass(kPlasmaClass), at, puffSize, kPuffValue,
                                    nullptr, VNSCRIPTFX_FLAGS);
  if (!s) return;
  // The puff keeps its own copy: the effect that made it may end first.
  s->place.fSpare[0] = size;
  s->place.fSpare[1] = rate;
  SPW_SetSpriteUserData(s, vnSCRIPTFX_Shrink, nullptr);
}

}  // namespace

// Each texture is looked up by its file name in the mission's effect textures. A set that cannot
// be made leaves its entry null, and later calls skip it.
void vnSCRIPTFX_MakeSets(const VNSCRIPTFX_SETDEF* defs, int32_t count, SPW_SPRITESET** sets) {
  for (int32_t i = 0; i < count; ++i) {
    const VNSCRIPTFX_SETDEF& d = defs[i];
    sets[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(d.pszTexture), d.dwId, &d.origin,
                                  &d.size, &d.pair1, &d.pair2, d.fValue);
  }
}

void vnSCRIPTFX_FreeSets(SPW_SPRITESET** sets, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (sets[i]) SPW_FreeSpriteSet(sets[i]);
    sets[i] = nullptr;
  }
}

// size is the full width and height, halved here into the half sizes SPW_CreateSprite takes. The
// sprite starts unrotated with scale 1.
SPW_SPRITE* vnSCRIPTFX_Sprite(SPW_SPRITESET* set, const SPW_VECTOR& at, float size, float value,
                              const uint32_t* colour, uint32_t flags) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !set) return nullptr;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  return SPW_CreateSprite(scene, set, &place, 0.5f * size, 0.5f * size, value, colour, flags);
}

void vnSCRIPTFX_PlasmaPuffs(const SPW_VECTOR& at, float size, float rate) {
  Puff(at, size, size, rate);
  for (int32_t i = 0; i < kSmallPuffs; ++i) {
    const float dx = Scatter(), dy = Scatter(), dz = Scatter();
    const SPW_VECTOR p{at.x + dx, at.y + dy, i < kSmallPuffs / 2 ? at.z - dz : at.z + dz};
    Puff(p, kSmallPuff * size, size, rate);
  }
}

// The width is recomputed from the stored size minus the rate times the whole frame count, only
// while the current width is at least 8 times the rate. With size 4 and rate 0.075, frame 10 gives
// 3.25. Frame 46 gives 0.55, which is below the 0.6 threshold, so the puff keeps that width from
// then on.
int32_t vnSCRIPTFX_Shrink(SPW_SPRITE* s, void*) {
  const float size = s->place.fSpare[0], rate = s->place.fSpare[1];
  s->place.fRotation += kSpin;
  if (2.0f * s->fHalfWidth >= kLeastWidthInRates * rate) {
    const float width = size - rate * static_cast<float>(static_cast<int32_t>(s->fFrame));
    s->fHalfWidth = s->fHalfHeight = 0.5f * width;
  }
  return 1;
}

// Picks one of effects 784 to 788.
void vnSCRIPTFX_PlasmaSound(const SPW_VECTOR& at) {
  const float pos[3] = {at.x, at.y, at.z};
  vnSOUND_PlayEffect(kPlasmaSound + PLAT_Rand() % kPlasmaSounds, pos);
}
