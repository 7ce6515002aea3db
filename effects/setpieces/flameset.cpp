// Flame-sprite sets of scenery fires and the burn-out of effect sprites.
#include "effects/setpieces/flameset.h"

#include "effects/services/effectclass.h"
#include "engine/kernel/frametime.h"
#include "engine/memory/memblock.h"
#include "engine/sprite/sprite.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/mission/misscont.h"

namespace {

constexpr float kNoFade = -1.0f;
constexpr uint32_t kEffectFlags = 0x100ac8;  // additive and coloured, a looping animation
constexpr float kShrink = 0.995f;
constexpr uint32_t kGoneAlpha = 2;

// Each byte of the colour, alpha included, drops by one and stays at zero once there: 0x80FF0001
// becomes 0x7FFE0000.
uint32_t LowerBytes(uint32_t colour) {
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t b = (colour >> shift) & 0xFF;
    out |= (b ? b - 1 : 0) << shift;
  }
  return out;
}

}  // namespace

int32_t vnEFFECT_BurnOutSprite(SPW_SPRITE* sprite, void*) {
  if (!sprite) return 0;
  // This runs only while the first corner's alpha is above zero. Each frame every colour entry
  // darkens by one step, and the half-extents and z shrink by 0.5%. So alpha 255 reaches 1 after
  // 254 frames, with the sprite at about 28% of its size.
  if (sprite->adwColour[0] >> 24) {
    for (uint32_t& c : sprite->adwColour) c = LowerBytes(c);
    sprite->fHalfWidth *= kShrink;
    sprite->fHalfHeight *= kShrink;
    sprite->place.z *= kShrink;
  }
  // Clearing the loop flag and setting destroy-at-end makes the sprite leave the scene at its
  // animation's end instead of repeating.
  if ((sprite->adwColour[0] >> 24) < kGoneAlpha)
    sprite->fFlags = (sprite->fFlags & ~SPW_SPRITE_LOOP) | SPW_SPRITE_DESTROY_AT_END;
  return 1;
}

SPW_SPRITE* vnEFFECT_ClassSprite(int32_t effectClass, const SPW_VECTOR* position, float width,
                                 float height) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITESET* set = vnEFFECT_GetClass(effectClass);
  if (!scene || !set || !position) return nullptr;
  // The sprite is centred on the position with scale 1. Width and height are halved because the
  // sprite takes half-extents.
  const SPW_SPRITEPLACE place{position->x, position->y, position->z, 0.0f, {0, 0}, 1.0f};
  return SPW_CreateSprite(scene, set, &place, 0.5f * width, 0.5f * height, 1.0f, nullptr,
                          kEffectFlags);
}

int32_t vnFLAMESET_Create(VNFLAMESET* set, int32_t count) {
  if (!set) return 0;
  *set = VNFLAMESET{};
  // These are set before any failure return, so FadeSound and the burn-out see no channel and no
  // fade even when the entries could not be had.
  set->nChannel = -1;
  set->fFadeTime = kNoFade;
  vnSOUND_LoadEffect(VNFLAMESET_SOUND);
  if (count <= 0) return 0;
  set->pEntries = static_cast<VNFLAMESET_ENTRY*>(
      SGE_MemCalloc(SGE_GameMem, static_cast<uint32_t>(count) * sizeof(VNFLAMESET_ENTRY)));
  if (!set->pEntries) {
    PLAT_Trace("FLAMESET: no memory for %d flames\n", count);
    return 0;
  }
  set->nCount = count;
  return 1;
}

void vnFLAMESET_SetFlame(VNFLAMESET* set, int32_t index, const SPW_VECTOR* position,
                         const float* size, int32_t startFrame) {
  if (!set || !position || !size || !set->pEntries) return;
  if (index < 0 || index >= set->nCount) {
    PLAT_Trace("FLAMESET: flame %d refused, the set holds %d\n", index, set->nCount);
    return;
  }
  // Only the first flame starts the shared sound, at that flame's position. The channel's volume
  // at that moment is the level the fade scales down from, or 0 when there is no channel.
  if (!set->bLit) {
    set->nChannel = vnSOUND_PlayEffectAt(VNFLAMESET_SOUND, &position->x);
    set->nStartVolume = set->nChannel >= 0 ? vnSOUND_GetChannelVolume(set->nChannel) : 0;
    set->bLit = 1;
  }
  VNFLAMESET_ENTRY& e = set->pEntries[index];
  e.vPos = *position;
  e.fWidth = size[0];
  e.fHeight = size[1];
  e.pSprite = vnEFFECT_ClassSprite(VNFLAMESET_CLASS, position, e.fWidth, e.fHeight);
  if (e.pSprite) SPW_SetSpriteFrame(e.pSprite, startFrame);
}

void vnFLAMESET_BurnOut(VNFLAMESET* set) {
  if (!set) return;
  if (set->bLit) {
    // The fade clock starts from this frame's time. Clearing bLit means a second burn-out leaves
    // the running fade alone.
    set->fFadeTime = SGE_GetFrameTime();
    set->bLit = 0;
  }
  // A burning-out sprite ends by itself: the set lets go of it.
  for (int32_t i = 0; set->pEntries && i < set->nCount; ++i) {
    VNFLAMESET_ENTRY& e = set->pEntries[i];
    if (e.pSprite) SPW_SetSpriteUserData(e.pSprite, vnEFFECT_BurnOutSprite, nullptr);
    e.pSprite = nullptr;
  }
}

void vnFLAMESET_FadeSound(VNFLAMESET* set) {
  if (!set || set->fFadeTime < 0.0f) return;
  if (set->fFadeTime > VNFLAMESET_FADE_SECONDS) {
    if (set->nChannel >= 0) vnSOUND_StopChannel(set->nChannel);
    set->nChannel = -1;
    set->fFadeTime = kNoFade;
    return;
  }
  // The fade is linear: with a start volume of 200, 2.5 s in gives share 0.5 and volume 100. Past
  // 5 s the channel is stopped and fFadeTime returns to -1, so the stop happens once.
  const float share = 1.0f - set->fFadeTime / VNFLAMESET_FADE_SECONDS;
  if (set->nChannel >= 0)
    vnSOUND_SetChannelVolume(set->nChannel, static_cast<int32_t>(share * static_cast<float>(set->nStartVolume)));
  set->fFadeTime += SGE_GetFrameTime();
}

void vnFLAMESET_Free(VNFLAMESET* set) {
  if (!set) return;
  SGE_MemFree(set->pEntries);
  set->pEntries = nullptr;
  set->nCount = 0;
}
