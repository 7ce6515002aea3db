// Lightning strikes and their flash of the terrain's ambient light.
#include "effects/setpieces/lightning.h"

#include <cmath>

#include "effects/setpieces/ambient.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecmath.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"

namespace {

constexpr const char* kBoltTextures[VNLIGHTNING_BOLTS] = {
    "sprites/effects/LIGHTING1.ppm", "sprites/effects/LIGHTING2.ppm",
    "sprites/effects/LIGHTING3.ppm"};
// A strike: where it lands, the light it casts there and its bolt above that spot.
constexpr struct STRIKE {
  float distance = 300.0f;  // from the camera, plus up to the spread
  int32_t spread = 50;
  float lightRadius = 30.0f;
  uint32_t lightColour = 0xff647dffu;
  uint32_t lightValue = 1;
  float boltRaise = 25.0f;
  float boltWidth = 15.0f;
  float boltHeight = 50.0f;
  uint32_t boltFlags = 0x100ac8;
} kStrike{};
constexpr uint32_t kOpaque = 0xff000000u;

void SetAmbient(uint32_t grey) {
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  // Grey is packed into red, green and blue with full alpha, so 127 gives 0xff7f7f7f. Nothing
  // happens when the driver lacks the call.
  if (drv && drv->SPPD_SetTerrainAmbientColour)
    drv->SPPD_SetTerrainAmbientColour(kOpaque | grey << 16 | grey << 8 | grey);
}

// The bolt leaves the scene on its next frame.
int32_t EndBolt(SPW_SPRITE* sprite, void*) {
  sprite->fFlags = (sprite->fFlags & ~SPW_SPRITE_LOOP) | SPW_SPRITE_DESTROY_AT_END;
  return 1;
}

// The distance is 300 plus a remainder below 50, so 300 to 349.
float Distance() { return kStrike.distance + static_cast<float>(PLAT_Rand() % kStrike.spread); }

}  // namespace

void vnLIGHTNING_Create(VNLIGHTNING* l) {
  if (!l) return;
  *l = VNLIGHTNING{};
  // Elapsed starts at a quarter turn, where the flash curve peaks; Strike resets it to 0.
  l->fElapsed = SPW_PI / 2.0f;
  const SPW_UV origin{0.0f, 0.0f}, size{1.0f, 1.0f}, frame{1.0f, 1.0f};
  for (int32_t i = 0; i < VNLIGHTNING_BOLTS; ++i)
    l->apSets[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(kBoltTextures[i]),
                                       VNLIGHTNING_SET_ID, &origin, &size, &frame, &frame, 1.0f);
}

SPW_SPRITE* vnLIGHTNING_Strike(VNLIGHTNING* l) {
  if (!l) return nullptr;
  l->fElapsed = 0.0f;
  // One of the three bolt textures is picked at random. The angle scales PLAT_Rand so that a value
  // of 32767 would be a full turn.
  SPW_SPRITESET* set = l->apSets[PLAT_Rand() % VNLIGHTNING_BOLTS];
  const float angle = static_cast<float>(PLAT_Rand()) * 2.0f * SPW_PI / 32767.0f;
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  const SPW_VECTOR from = eye ? eye->t.vPos : SPW_VECTOR{};
  const float dx = std::cos(angle) * Distance();
  const float dy = std::sin(angle) * Distance();
  // The point is taken at height 0 and then dropped onto the surface below it.
  SPW_VECTOR ground{from.x + dx, from.y + dy, 0.0f};
  vnEFFECT_DropPointToSurface(&ground);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // A light left from an earlier strike is freed before the new one replaces it.
  if (l->pLight) SPW_FreeLight(l->pLight);
  l->pLight = SPW_CreateLight(scene, &ground, kStrike.lightRadius, kStrike.lightColour,
                              kStrike.lightValue, 0);
  l->afBoltPos[0] = ground.x;
  l->afBoltPos[1] = ground.y;
  // The bolt stands 25 units above the ground point, 15 wide and 50 tall, built from half-extents
  // of 7.5 and 25.
  l->afBoltPos[2] = ground.z + kStrike.boltRaise;
  l->fBoltWidth = kStrike.boltWidth;
  l->fBoltHeight = kStrike.boltHeight;
  const SPW_SPRITEPLACE place{l->afBoltPos[0], l->afBoltPos[1], l->afBoltPos[2], 0.0f, {0, 0}, 1.0f};
  l->pBolt = scene && set ? SPW_CreateSprite(scene, set, &place, 0.5f * kStrike.boltWidth,
                                             0.5f * kStrike.boltHeight, 1.0f, nullptr,
                                             kStrike.boltFlags)
                          : nullptr;
  // The record is active even when no scene or set gave a bolt, so Update still flashes the
  // ambient light.
  l->bActive = 1;
  return l->pBolt;
}

void vnLIGHTNING_Update(VNLIGHTNING* l) {
  if (!l || !l->bActive) return;
  l->fElapsed += SGE_GetFrameDelta();
  // Elapsed 0 gives sin 0 and grey 127; π/2 s gives 255, and 3π/2 s gives 0. The ambient is
  // written only while the grey exceeds the base, so the flash never dims below it.
  const auto grey = static_cast<uint32_t>((std::sin(l->fElapsed) + 1.0f) / 2.0f * 255.0f);
  if (grey > l->byBaseGrey) SetAmbient(grey);
}

void vnLIGHTNING_Stop(VNLIGHTNING* l) {
  if (!l || !l->bActive) return;
  l->bActive = 0;
  l->fElapsed = 0.0f;
  PLAT_Trace("LIGHTNING: strike stopped at %u ms\n", PLAT_TimeMs());
  if (l->pLight) SPW_FreeLight(l->pLight);
  l->pLight = nullptr;
  // The ambient goes back to the base grey. The bolt is left to end itself through EndBolt, and
  // the record drops its pointer.
  SetAmbient(l->byBaseGrey);
  if (l->pBolt) SPW_SetSpriteUserData(l->pBolt, EndBolt, nullptr);
  l->pBolt = nullptr;
}

void vnLIGHTNING_Free(VNLIGHTNING* l) {
  if (!l) return;
  // Stop returns at once for an inactive record, so only a running strike's light and bolt are
  // handled before the sets are freed.
  vnLIGHTNING_Stop(l);
  for (SPW_SPRITESET*& set : l->apSets) {
    if (set) SPW_FreeSpriteSet(set);
    set = nullptr;
  }
}
