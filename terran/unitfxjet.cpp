// The jump-jet ground effect.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/kernel/frametime.h"
#include "engine/memory/memblock.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "terran/unitfx.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"

namespace {

// The two sets of every jet share one id; each set is made once and found by its id after.
constexpr uint32_t kJetGlowSet = 1638;
constexpr uint32_t kJetPuffSet = 1639;

constexpr const char* kGlowTexture = "sprites/effects/Effects.ppm";
constexpr const char* kPuffTexture = "sprites/effects/fx_01.ppm";
// The frame count passed to SPW_CreateSpriteSet for both sets.
constexpr float kSetFrames = 2.0f;
constexpr SPW_UV kGlowGrid[4] = {{0.75f, 0.25f}, {1.0f, 0.5f}, {0.25f, 0.25f}, {0.25f, 0.25f}};
constexpr SPW_UV kPuffGrid[4] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
constexpr uint32_t kGlowCorners[4] = {0xffff00ffu, 0xff00ffffu, 0xffffffffu, 0xffffff00u};
// Bytes in r, g, b, a order, like VNFX_JETPUFF::colour; Argb reorders them for the sprite.
constexpr uint8_t kPuffColour[4] = {96, 96, 255, 255};
constexpr float kPuffHalfSize = 0.1f;  // 0.2 across
constexpr float kPuffTurn = 2.0f;      // radians a second
// At 5 a second a puff passes VNFX_JET_PUFF_TOP (3.0) after about 0.6 s, turning about 1.2 radians
// on the way.
constexpr float kPuffClimb = 5.0f;     // metres a second
// The glow starts at 1.0 and growing, so its first step flips it to shrinking. It takes 0.4 s to
// reach 0.2, then swings between 0.2 and 0.8 every 0.3 s.
constexpr float kGlowSwing = 2.0f;
constexpr float kGlowLargest = 0.8f;
constexpr float kGlowSmallest = 0.2f;

// The set is looked up first and made only when missing, so the first caller's texture and grid
// fix it for every later caller with the same id.
SPW_SPRITESET* SharedSet(uint32_t id, const char* texture, const SPW_UV* grid) {
  if (SPW_SPRITESET* set = SPW_FindSpriteSet(id)) return set;
  return SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(texture), id, &grid[0], &grid[1],
                             &grid[2], &grid[3], kSetFrames);
}

// Example: {96, 96, 255, 255} packs to 0xff6060ff (alpha, red, green, blue).
uint32_t Argb(const uint8_t c[4]) {
  return (uint32_t{c[3]} << 24) | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

// The user pointer points into the jet's puff block, so that block has to outlive the sprite;
// EmptyPuffs destroys every sprite before it clears the block.
int32_t FollowPuff(SPW_SPRITE* sprite, void* user) {
  const auto* puff = static_cast<const VNFX_JETPUFF*>(user);
  sprite->place.x = puff->position.x;
  sprite->place.y = puff->position.y;
  sprite->place.z = puff->position.z;
  const uint32_t colour = Argb(puff->colour);
  for (uint32_t& corner : sprite->adwColour) corner = colour;
  return 1;
}

// Reads the jet record itself. The half sizes are half of glowSize, so 0.8 gives 0.4 each way.
int32_t FollowGlow(SPW_SPRITE* sprite, void* user) {
  const auto* jet = static_cast<const VNFX_JET*>(user);
  sprite->place.x = jet->glowPosition.x;
  sprite->place.y = jet->glowPosition.y;
  sprite->place.z = jet->glowPosition.z;
  sprite->fHalfWidth = sprite->fHalfHeight = 0.5f * jet->glowSize;
  return 1;
}

// Takes the pointer by reference so the caller's copy is nulled, which later null tests rely on.
void DestroySprite(SPW_SPRITE*& sprite) {
  if (sprite) SPW_DestroySprite(sprite);
  sprite = nullptr;
}

// The sprites go before the memset because each puff sprite's callback points into this block; the
// zeroing also sets every live to 0.
void EmptyPuffs(VNFX_JET* jet) {
  if (!jet->puffs) return;
  for (int32_t i = 0; i < VNFX_JET_PUFFS; ++i) DestroySprite(jet->puffs[i].sprite);
  std::memset(jet->puffs, 0, sizeof(VNFX_JETPUFF) * VNFX_JET_PUFFS);
}

// The puff block stays allocated for the next start; only vnFX_JetFree releases it.
void Quit(VNFX_JET* jet) {
  DestroySprite(jet->glow);
  EmptyPuffs(jet);
  jet->active = 0;
}

// The position is rebuilt from the unit's current position each step, so the puffs circle a moving
// unit at its radius attribute.
void MovePuff(VNFX_JETPUFF& p, const VNUNIT* unit, float dt) {
  p.angle += kPuffTurn * dt;
  p.rise += kPuffClimb * dt;
  const float r = vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS);
  p.position = {unit->vPos.x + std::cos(p.angle) * r, unit->vPos.y + std::sin(p.angle) * r,
                unit->vPos.z + p.rise};
  // A puff that ends here is only marked dead; the update loop destroys its sprite in the same
  // pass.
  if (p.rise > VNFX_JET_PUFF_TOP) p.live = 0;
  // With dt 0.0167, 255 × dt is 4.25, which truncates to 4 per frame. A channel at or below fade
  // stops fading instead of wrapping, and a dt under 1/255 gives a fade of 0.
  const int32_t fade = static_cast<int32_t>(255.0f * dt);
  for (uint8_t& c : p.colour)
    if (c > fade) c = static_cast<uint8_t>(c - fade);
}

void SpawnPuff(VNFX_JET* jet, VNFX_JETPUFF& p, const VNUNIT* unit) {
  p = {};
  p.live = 1;
  // A whole degree from 0 to 359, turned into radians.
  p.angle = static_cast<float>(PLAT_Rand() % 360) * SPW_RADIANS_PER_DEGREE;
  std::memcpy(p.colour, kPuffColour, sizeof p.colour);
  p.position = unit->vPos;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Without a scene or set the puff is still live and still moves; it just has no sprite.
  if (!scene || !jet->puffSet) return;
  const SPW_SPRITEPLACE place{p.position.x, p.position.y, p.position.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  p.sprite = SPW_CreateSprite(scene, jet->puffSet, &place, kPuffHalfSize, kPuffHalfSize, 1.0f,
                              nullptr, SPW_SPRITE_COLOURED);
  if (p.sprite) SPW_SetSpriteUserData(p.sprite, FollowPuff, &p);
}

void SwingGlow(VNFX_JET* jet, float dt) {
  if (jet->glowGrowing) {
    jet->glowSize += kGlowSwing * dt;
    if (jet->glowSize >= kGlowLargest) jet->glowGrowing = 0;
  } else {
    jet->glowSize -= kGlowSwing * dt;
    if (jet->glowSize <= kGlowSmallest) jet->glowGrowing = 1;
  }
}

void ShowGlow(VNFX_JET* jet) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Only one glow exists at a time. After vnFX_JetStop destroys it, stopping keeps the update from
  // calling this again.
  if (jet->glow || !scene || !jet->glowSet) return;
  const SPW_VECTOR& at = jet->glowPosition;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  const float half = 0.5f * jet->glowSize;
  jet->glow = SPW_CreateSprite(scene, jet->glowSet, &place, half, half, 1.0f, kGlowCorners,
                               SPW_SPRITE_COLOURED | SPW_SPRITE_FOUR_COLOURS);
  if (jet->glow) SPW_SetSpriteUserData(jet->glow, FollowGlow, jet);
}

}  // namespace

int32_t vnFX_JetCreate(VNFX_JET* jet) {
  *jet = {};
  jet->glowSize = 1.0f;
  jet->glowGrowing = 1;
  jet->glowSet = SharedSet(kJetGlowSet, kGlowTexture, kGlowGrid);
  jet->puffSet = SharedSet(kJetPuffSet, kPuffTexture, kPuffGrid);
  return jet->glowSet && jet->puffSet ? 1 : 0;
}

int32_t vnFX_JetStart(VNFX_JET* jet, uint32_t unitId, int32_t word) {
  // A running jet is not restarted; a caller must wait for vnFX_JetIsIdle after stopping it.
  if (jet->active) return 0;
  jet->unitId = unitId;
  jet->word = word;
  jet->spawnTimer = 0.0f;
  jet->glowSize = 1.0f;
  jet->glowGrowing = 1;
  jet->stopping = 0;
  // The block is allocated on the first start and reused after that; if allocation fails, the
  // record stays inactive.
  if (!jet->puffs) {
    jet->puffs = static_cast<VNFX_JETPUFF*>(
        SGE_MemCalloc(SGE_GameMem, sizeof(VNFX_JETPUFF) * VNFX_JET_PUFFS));
    if (!jet->puffs) return 0;
  }
  // Clears any puffs left over from an earlier run.
  EmptyPuffs(jet);
  jet->active = 1;
  return 1;
}

int32_t vnFX_JetUpdate(VNFX_JET* jet) {
  // An inactive record is torn down on every call, so updating an idle jet does no harm.
  if (!jet->active) {
    Quit(jet);
    return 0;
  }
  const float dt = SGE_GetFrameTime();
  vnSOUND_PlayEffect(VNFX_JET_SOUND, &jet->glowPosition.x);
  const VNUNIT* unit = vnUNITMAN_GetUnit(jet->unitId);
  // If the unit is gone, the glow and every puff go, and the jet turns inactive.
  if (!unit || !jet->puffs) {
    Quit(jet);
    return 0;
  }
  // The timer keeps growing while no slot is free. With dt 0.03 it reads 0.03, 0.06, 0.09, then
  // 0.12, so a puff comes every fourth frame, in the first dead slot, never more than one a frame.
  jet->spawnTimer += dt;
  bool spawned = false;
  bool anyLive = false;
  for (int32_t i = 0; i < VNFX_JET_PUFFS; ++i) {
    VNFX_JETPUFF& p = jet->puffs[i];
    if (p.live) MovePuff(p, unit, dt);
    if (!p.live) {
      DestroySprite(p.sprite);
      if (!jet->stopping && !spawned && jet->spawnTimer > VNFX_JET_SPAWN_TIME) {
        SpawnPuff(jet, p, unit);
        jet->spawnTimer = 0.0f;
        spawned = true;
      }
    }
    // Read after any spawn, so a puff born this frame counts as live.
    anyLive = anyLive || p.live;
  }
  // While stopping, the record stays active until the last puff dies, and only then does Quit run.
  if (!jet->stopping) {
    ShowGlow(jet);
    SwingGlow(jet, dt);
  } else if (!anyLive) {
    Quit(jet);
  }
  // Returns 1 even on the frame the jet goes inactive.
  return 1;
}

// Leaves active set; the update retires the record once its puffs are gone.
void vnFX_JetStop(VNFX_JET* jet) {
  DestroySprite(jet->glow);
  jet->stopping = 1;
}

void vnFX_JetFree(VNFX_JET* jet) {
  DestroySprite(jet->glow);
  EmptyPuffs(jet);
  SGE_MemFree(jet->puffs);
  jet->puffs = nullptr;
  jet->active = 0;
  jet->glowSize = 1.0f;
  jet->glowGrowing = 1;
}

// A stopping jet is not idle until its last puff has gone.
int32_t vnFX_JetIsIdle(const VNFX_JET* jet) { return jet->active ? 0 : 1; }
