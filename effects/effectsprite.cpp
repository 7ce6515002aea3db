// The glow-sprite holder.
#include "effects/effectsprite.h"

#include "effects/effectclass.h"
#include "effects/flameset.h"
#include "engine/memory/memblock.h"
#include "engine/sprite/sprite.h"
#include "missions/control/misscont.h"
#include "platform/trace.h"

namespace {

constexpr uint32_t kGlowFlags = 0x100ac8;

}  // namespace

// On a failed allocation it traces and returns 0 with pRecord null, which makes a later Show do
// nothing.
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
  // A null holder, record, position or size makes the call do nothing; size must point to two
  // floats, width then height.
  if (!holder || !holder->pRecord || !position || !size) return;
  VNEFFECTSPRITE_RECORD& r = *holder->pRecord;
  // bShown is set even when no sprite can be made below.
  holder->bShown = 1;
  r.vPos = *position;
  r.fWidth = size[0];
  r.fHeight = size[1];
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITESET* glow = vnEFFECT_GetClass(VNEFFECTSPRITE_CLASS);
  const SPW_SPRITEPLACE place{position->x, position->y, position->z, 0.0f, {0, 0}, 1.0f};
  // The sprite takes half extents, so a size of {4, 2} gives 2 and 1. Without a scene or a glow
  // class the record's sprite is left null.
  r.pSprite = scene && glow ? SPW_CreateSprite(scene, glow, &place, 0.5f * r.fWidth,
                                               0.5f * r.fHeight, 1.0f, nullptr, kGlowFlags)
                            : nullptr;
  if (r.pSprite) SPW_SetSpriteUserData(r.pSprite, vnEFFECT_BurnOutSprite, nullptr);
}

void vnEFFECTSPRITE_Free(VNEFFECTSPRITE* holder) {
  if (!holder) return;
  // Only the record is freed; pRecord goes null and bShown 0, so a later Show does nothing until
  // Create runs again.
  SGE_MemFree(holder->pRecord);
  holder->pRecord = nullptr;
  holder->bShown = 0;
}
