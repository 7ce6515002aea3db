// The glow-sprite holder.
#include "effects/setpieces/effectsprite.h"

#include "effects/setpieces/flameset.h"
#include "engine/memory/memblock.h"
#include "engine/sprite/sprite.h"
#include "platform/trace.h"

// The record is zeroed and taken from game memory; if allocation fails, pRecord stays null, and
// Show and Free both tolerate that.
int32_t vnEFFECTSPRITE_Create(VNEFFECTSPRITE* holder) {
  if (!holder) return 0;
  holder->bShown = 0;
  holder->pRecord = static_cast<VNEFFECTSPRITE_RECORD*>(
      SGE_MemCalloc(SGE_GameMem, sizeof(VNEFFECTSPRITE_RECORD)));
  if (!holder->pRecord) {
    PLAT_Trace("EFFECTSPRITE: no memory for a glow\n");
    return 0;
  }
  return 1;
}

void vnEFFECTSPRITE_Show(VNEFFECTSPRITE* holder, const SPW_VECTOR* position, const float* size) {
  if (!holder || !holder->pRecord || !position || !size) return;
  VNEFFECTSPRITE_RECORD& r = *holder->pRecord;
  // Each call makes a fresh sprite and overwrites pSprite, so the older glow is no longer tracked;
  // the burn-out callback set below ends it by itself.
  holder->bShown = 1;
  r.vPos = *position;
  r.fWidth = size[0];
  r.fHeight = size[1];
  r.pSprite = vnEFFECT_ClassSprite(VNEFFECTSPRITE_CLASS, position, r.fWidth, r.fHeight);
  if (r.pSprite) SPW_SetSpriteUserData(r.pSprite, vnEFFECT_BurnOutSprite, nullptr);
}

void vnEFFECTSPRITE_Free(VNEFFECTSPRITE* holder) {
  if (!holder) return;
  // Only the record is released; glows already shown keep burning out on their own.
  SGE_MemFree(holder->pRecord);
  holder->pRecord = nullptr;
  holder->bShown = 0;
}
