// Sprite sets and sprites: creation, lookup, destruction and the per-frame animation step.
#include "engine/sprite/sprite.h"

#include <cmath>

#include "engine/kernel/frametime.h"
#include "engine/memory/memblock.h"
#include "engine/scenepass/scenepass.h"
#include "platform/trace.h"

namespace {

// A static empty ring, the head pointing at itself, so the list is usable before SPW_InitSprites
// runs.
SGE_DLLNODE g_sets = {&g_sets, &g_sets};

// The whole frame index of a frame value, held inside the int range.
int32_t WholeFrame(float f) {
  // The negated test also sends NaN and negatives to 0; 2e9 keeps the cast inside int32_t. 3.7
  // gives 3.
  if (!(f > 0.0f)) return 0;
  return f >= 2.0e9f ? 2000000000 : static_cast<int32_t>(f);
}

// The origin one frame on: along the row, then to the start of the next row, then back to the
// first row.
void StepOrigin(SPW_SPRITE* s) {
  const SPW_SPRITESET* set = s->pSet;
  s->origin.u += set->step.u;
  // With start (0, 0), step and size (0.25, 0.5) and end (1, 1): from (0.75, 0) the origin goes to
  // (0, 0.5); from (0.75, 0.5) it returns to (0, 0).
  if (s->origin.u + set->size.u > set->end.u) {
    s->origin.u = set->start.u;
    s->origin.v += set->step.v;
    if (s->origin.v + set->size.v > set->end.v) s->origin.v = set->start.v;
  }
}

// Steps the sprite's frame; false when it was destroyed.
bool Animate(SPW_SPRITE* s) {
  const float count = s->pSet->fFrames;
  const bool loop = (s->fFlags & SPW_SPRITE_LOOP) != 0;
  // A looping set without frames has nowhere to wrap to: the sprite keeps its frame.
  if (loop && !(count > 0.0f)) return true;
  const float step = (s->fFlags & SPW_SPRITE_REAL_TIME) ? SGE_GetFrameTime() * s->fSpeed * 30.0f
                                                        : s->fSpeed;
  const int32_t old = WholeFrame(s->fFrame);
  s->fFrame += step;
  int32_t n = WholeFrame(s->fFrame);
  // The origin steps once for each whole frame crossed. A non-looping sprite reaching the count
  // stays on it, or is destroyed with SPW_SPRITE_DESTROY_AT_END; a looping one wraps its frame,
  // restarts from the set's start and steps again from frame 1 (i is 0 before ++i). Count 4, frame
  // 3.5, step 2: at i 4 the frame becomes 1.5, and one step follows.
  for (int32_t i = old + 1; i <= n; ++i) {
    if (static_cast<float>(i) >= count) {
      if (!loop) {
        s->fFrame = count;
        if (s->fFlags & SPW_SPRITE_DESTROY_AT_END) {
          SPW_DestroySprite(s);
          return false;
        }
        break;
      }
      s->fFrame = std::fmod(s->fFrame, count);
      s->origin = s->pSet->start;
      n = WholeFrame(s->fFrame);
      i = 0;
      continue;
    }
    StepOrigin(s);
  }
  return true;
}

void SpriteStep(SPW_SPRITE* s) {
  // The callback runs only for a sprite that outlived its animation step.
  if (!Animate(s)) return;
  if (s->pfnCallback && !s->pfnCallback(s, s->pUser)) SPW_DestroySprite(s);
}

template <typename Match>
int32_t DestroySpritesWhere(SPW_SCENE* scene, Match match) {
  int32_t ok = 1;
  for (SPW_SPRITE* sprite : SGE_ListRecords<SPW_SPRITE>(&scene->sprites))
    if (match(sprite->pSet) && !SPW_DestroySprite(sprite)) ok = 0;
  return ok;
}

}  // namespace

void SPW_InitSprites() {
  SGE_ListInit(&g_sets);
  // Scene destruction then removes each scene's sprites.
  SPW_SceneHooks.pfnDestroySprites = SPW_DestroyAllSprites;
}

SPW_SPRITESET* SPW_CreateSpriteSet(int32_t texture, uint32_t id, const SPW_UV* start,
                                   const SPW_UV* end, const SPW_UV* step, const SPW_UV* size,
                                   float frames) {
  auto* set = static_cast<SPW_SPRITESET*>(SGE_MemCalloc(SPW_SpritesMem, sizeof(SPW_SPRITESET)));
  if (!set) {
    PLAT_Trace("SPW_CreateSpriteSet: no room in SPW_SpritesMem for set %u\n", id);
    return nullptr;
  }
  set->nTexture = texture;
  set->dwId = id;
  set->start = start ? *start : SPW_UV{0.0f, 0.0f};
  set->end = end ? *end : SPW_UV{1.0f, 1.0f};
  set->step = step ? *step : SPW_UV{0.0f, 0.0f};
  set->size = size ? *size : SPW_UV{1.0f, 1.0f};
  set->fFrames = frames;
  // Added at the head: with duplicate ids, SPW_FindSpriteSet returns the newest set.
  SGE_ListAddHead(&g_sets, &set->link);
  return set;
}

SPW_SPRITESET* SPW_FindSpriteSet(uint32_t id) {
  for (SPW_SPRITESET* r : SGE_ListRecords<SPW_SPRITESET>(&g_sets))
    if (r->dwId == id) return r;
  return nullptr;
}

int32_t SPW_DestroySpriteSet(uint32_t id) {
  SPW_SPRITESET* set = SPW_FindSpriteSet(id);
  if (!set) return 0;
  // Its sprites go first; the set must not go with the last of them as well.
  set->bReleased = 0;
  // Matches by id, so sprites of other sets sharing the id go too; failures here do not change the
  // result.
  SPW_ForEachScene([id](SPW_SCENE* scene) {
    DestroySpritesWhere(scene, [id](const SPW_SPRITESET* s) { return s->dwId == id; });
  });
  return SGE_ListRemove(&set->link);
}

int32_t SPW_FreeSpriteSet(SPW_SPRITESET* set) {
  if (!set) return 0;
  set->bReleased = 0;
  SPW_ForEachScene([set](SPW_SCENE* scene) {
    DestroySpritesWhere(scene, [set](const SPW_SPRITESET* s) { return s == set; });
  });
  return SGE_ListRemove(&set->link);
}

int32_t SPW_ReleaseSpriteSet(SPW_SPRITESET* set) {
  if (!set) return 0;
  // With sprites left, the set is only marked; SPW_DestroySprite removes it when the count reaches
  // 0.
  if (set->nSprites <= 0) return SGE_ListRemove(&set->link);
  set->bReleased = 1;
  return 1;
}

int32_t SPW_DestroySpritesOfSetId(uint32_t id) {
  int32_t ok = 1;
  SPW_ForEachScene([id, &ok](SPW_SCENE* scene) {
    if (!DestroySpritesWhere(scene, [id](const SPW_SPRITESET* s) { return s->dwId == id; })) ok = 0;
  });
  return ok;
}

int32_t SPW_DestroyAllSpriteSets() {
  // Each round destroys the head set by its id; the lookup finds that same set first, so the head
  // changes every round. A failure leaves the rest in place.
  while (const SPW_SPRITESET* set = SGE_ListFirstRecord<SPW_SPRITESET>(&g_sets))
    if (!SPW_DestroySpriteSet(set->dwId)) return 0;
  return 1;
}

SPW_SPRITE* SPW_CreateSprite(SPW_SCENE* scene, SPW_SPRITESET* set, const SPW_SPRITEPLACE* place,
                             float halfWidth, float halfHeight, float speed,
                             const uint32_t* colours, uint32_t flags) {
  if (!scene || !set) return nullptr;
  auto* s = static_cast<SPW_SPRITE*>(SGE_MemCalloc(SPW_SpritesMem, sizeof(SPW_SPRITE)));
  if (!s) {
    PLAT_Trace("SPW_CreateSprite: no room in SPW_SpritesMem\n");
    return nullptr;
  }
  s->pSet = set;
  // The count lets a released set go with its last sprite.
  ++set->nSprites;
  s->pScene = scene;
  s->fFlags = flags;
  if (place) s->place = *place;
  s->origin = set->start;
  s->fFrame = 0.0f;
  s->fSpeed = speed;
  s->fHalfWidth = halfWidth;
  s->fHalfHeight = halfHeight;
  for (int i = 0; i < 4; ++i)
    s->adwColour[i] = !colours ? SPW_SPRITE_WHITE
                               : colours[(flags & SPW_SPRITE_FOUR_COLOURS) ? i : 0];
  // At the head: the newest sprite is drawn and stepped first.
  SGE_ListAddHead(&scene->sprites, &s->link);
  return s;
}

int32_t SPW_DestroySprite(SPW_SPRITE* sprite) {
  if (!sprite) return 0;
  SPW_SPRITESET* set = sprite->pSet;
  const int32_t ok = SGE_ListRemove(&sprite->link);
  if (set && --set->nSprites <= 0 && set->bReleased) SGE_ListRemove(&set->link);
  return ok;
}

int32_t SPW_DestroyAllSprites(SPW_SCENE* scene) {
  if (!scene) return 0;
  int32_t ok = 1;
  while (SPW_SPRITE* sprite = SGE_ListFirstRecord<SPW_SPRITE>(&scene->sprites))
    if (!SPW_DestroySprite(sprite)) {
      // A sprite that could not be destroyed is unlinked anyway, so the loop moves on instead of
      // taking it again.
      SGE_ListUnlink(&sprite->link);
      ok = 0;
    }
  return ok;
}

bool SPW_SpriteInScene(SPW_SCENE* scene, const SPW_SPRITE* sprite) {
  if (!scene || !sprite) return false;
  for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&scene->sprites))
    if (s == sprite) return true;
  return false;
}

void SPW_SetSpriteFrame(SPW_SPRITE* sprite, int32_t frame) {
  if (!sprite || !sprite->pSet) return;
  const int32_t count = WholeFrame(sprite->pSet->fFrames);
  // Zero or negative frames or count give frame 0. With 6 frames, frame 14 gives 2 and two origin
  // steps from the start.
  const int32_t n = count > 0 && frame > 0 ? frame % count : 0;
  sprite->fFrame = static_cast<float>(n);
  sprite->origin = sprite->pSet->start;
  for (int32_t i = 0; i < n; ++i) StepOrigin(sprite);
}

void SPW_SetSpriteUserData(SPW_SPRITE* sprite, SPW_SPRITEFN callback, void* user) {
  if (!sprite) return;
  sprite->pfnCallback = callback;
  sprite->pUser = user;
}

// Only sprites with SPW_SPRITE_ANIMATED step, and only theirs run callbacks.
void SPW_SpritePass() {
  SPW_ForEachScene([](SPW_SCENE* scene) {
    // A callback may destroy its own sprite: the next one is taken first.
    for (SPW_SPRITE* sprite : SGE_ListRecords<SPW_SPRITE>(&scene->sprites))
      if (sprite->fFlags & SPW_SPRITE_ANIMATED) SpriteStep(sprite);
  });
}
