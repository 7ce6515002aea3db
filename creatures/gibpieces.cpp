// Gib pieces that fly and fall, the blood splats they leave on the ground and the smoke puffs:
// each a sprite whose per-frame callback is its step.
#include <algorithm>
#include <cmath>

#include "creatures/gibs_internal.h"
#include "effects/services/effectclass.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/tess/tess.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"

namespace {

// Piece flags.
constexpr uint32_t kSplatsFlag = 0x1;  // leaves a splat where its step meets something

// A piece's width is (0.9 to 1.1) × the request's size × this, so 0.198 to 0.242 for size 1.
constexpr float kPieceSize = 0.22f;    // of the request's size
constexpr float kPieceValue = 0.3f;
// For a piece 0.22 wide this gives splats 0.396 to 0.924 wide.
constexpr float kSplatSize = 0.3f;     // of (6 to 14) x the piece's size
constexpr float kSplatFadeRate = 127.5f;  // alpha lost a second after the first
constexpr float kSplatHeightTolerance = 1.0f;
constexpr float kPuffSize = 0.3f;      // of the request's size
constexpr float kPuffValue = 1.0f;
constexpr float kPuffRise = 1.5f;      // a second
// Applied at each step, so after ten frames a puff is about a third of its width.
constexpr float kPuffShrink = 0.9f;    // a frame
constexpr uint32_t kPieceFlags = SPW_SPRITE_ANIMATED;
// The splat's sprite keeps its frame for the decal and is not drawn itself.
constexpr uint32_t kSplatFlags = SPW_SPRITE_ANIMATED | SPW_SPRITE_HIDDEN;
constexpr uint32_t kPuffFlags = SPW_SPRITE_ANIMATED | SPW_SPRITE_COLOURED | SPW_SPRITE_FOUR_COLOURS;
constexpr uint32_t kDecalFlags = SPW_TESS_FADE | SPW_TESS_SCROLL;

int32_t StepPuff(SPW_SPRITE* sprite, void* owner);

// The half-width and half-height are half the size, so SizeOf gives the size back; the scale stays
// at 1.
SPW_SPRITE* MakeSprite(int32_t effectClass, const SPW_VECTOR& at, float rotation, float size,
                       float value, uint32_t flags) {
  SPW_SPRITEPLACE place{};
  place.x = at.x;
  place.y = at.y;
  place.z = at.z;
  place.fRotation = rotation;
  place.fScale = 1.0f;
  return SPW_CreateSprite(vnMISSCONT_GetScene(), vnEFFECT_GetClass(effectClass), &place,
                          0.5f * size, 0.5f * size, value, nullptr, flags);
}

float SizeOf(const SPW_SPRITE* s) { return 2.0f * s->fHalfWidth; }

// The square under the splat's sprite, turned by its rotation, showing its set's first frame;
// the decal's texture offset moves it on to the sprite's frame.
SPW_TESS* LayDecal(const SPW_SPRITE* s) {
  const SPW_SPRITESET* set = s->pSet;
  // Each corner (±1, ±1) × half-width is turned by the rotation. At rotation 0, corner (1, -1)
  // lies at (x + h, y - h) and takes texture u = start.u + size.u, v = start.v.
  const float c = std::cos(s->place.fRotation), n = std::sin(s->place.fRotation);
  const float h = s->fHalfWidth;
  static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  SPPD_VERTEX square[4];
  for (int i = 0; i < 4; ++i) {
    const float dx = kCorner[i][0] * h, dy = kCorner[i][1] * h;
    square[i] = {0, SPW_SPRITE_WHITE, s->place.x + dx * c - dy * n, s->place.y + dx * n + dy * c,
                 s->place.z, set->start.u + (kCorner[i][0] + 1.0f) * 0.5f * set->size.u,
                 set->start.v + (kCorner[i][1] + 1.0f) * 0.5f * set->size.v};
  }
  return SPW_CreateTessellation(s->pScene, square, 4, SPW_TESS_KIND_TRANSLUCENT, set->nTexture,
                                kDecalFlags, 0.0f, 0.0f, nullptr, kSplatHeightTolerance, 0, 0,
                                0.0f, 0.0f);
}

// A splat where the piece's step met the ground or an object; false when none could be made.
bool MakeSplat(VNGIBS* self, const VNGIB_PIECE* piece, float pieceSize, const SPW_VECTOR& at) {
  auto* splat = static_cast<VNGIB_SPLAT*>(vnGIB_Take(&self->freeSplats, sizeof(VNGIB_SPLAT), "splat"));
  if (!splat) return false;
  // A turn anywhere from 0 to 2π.
  const float turn = static_cast<float>(PLAT_Rand()) * 2.0f * SPW_PI / static_cast<float>(PLAT_RAND_MAX);
  const float size = (6.0f + 8.0f * vnGIB_Rand01()) * pieceSize * kSplatSize;
  SPW_SPRITE* sprite = MakeSprite(VNGIB_SPLAT_CLASS + piece->nKind, at, turn, size, 1.0f, kSplatFlags);
  SPW_TESS* decal = sprite ? LayDecal(sprite) : nullptr;
  // With no decal, the sprite is destroyed and the record goes back to the free list, so nothing
  // of the splat is left.
  if (!decal) {
    PLAT_Trace("BUGGIBS: no splat sprite or decal\n");
    if (sprite) SPW_DestroySprite(sprite);
    SGE_ListAddTail(&self->freeSplats, &splat->link);
    return false;
  }
  *splat = VNGIB_SPLAT{};
  splat->pDecal = decal;
  splat->pOwner = self;
  SGE_ListAddTail(&self->splats, &splat->link);
  // From here the sprite pass drives the splat through vnGIB_StepSplat.
  SPW_SetSpriteUserData(sprite, vnGIB_StepSplat, splat);
  return true;
}

void EndPiece(VNGIB_PIECE* piece) { vnGIB_Give(&piece->pOwner->freePieces, &piece->link); }

void EndSplat(VNGIB_SPLAT* splat) {
  if (splat->pDecal) SPW_ReleaseTessellation(splat->pDecal);
  splat->pDecal = nullptr;
  vnGIB_Give(&splat->pOwner->freeSplats, &splat->link);
}

bool Ours(const SPW_SPRITE* s, const VNGIBS* self) {
  // The callback tells what pUser points at: piece and splat records carry their owner, while a
  // puff holds the service itself.
  if (s->pfnCallback == vnGIB_StepPiece) return static_cast<const VNGIB_PIECE*>(s->pUser)->pOwner == self;
  if (s->pfnCallback == vnGIB_StepSplat) return static_cast<const VNGIB_SPLAT*>(s->pUser)->pOwner == self;
  return s->pfnCallback == StepPuff && s->pUser == self;
}

uint32_t Grey(float level) {
  // The level is clamped to 0–255 and fills all four bytes: 128 gives 0x80808080.
  return static_cast<uint32_t>(std::clamp(level, 0.0f, 255.0f)) * 0x01010101u;
}

int32_t StepPuff(SPW_SPRITE* s, void*) {
  const float frames = vnEFFECT_GetClassValue(VNGIB_SMOKE_CLASS);
  // Returning 0 at the class's last frame ends the puff's step.
  if (s->fFrame >= frames - 1.0f) return 0;
  const float dt = SGE_GetFrameTime();
  s->place.x += (vnGIB_Rand01() - 0.5f) * dt;
  s->place.y += (vnGIB_Rand01() - 0.5f) * dt;
  s->place.z += kPuffRise * dt + (vnGIB_Rand01() - 0.5f) * dt;
  s->place.fRotation += 2.0f * SPW_PI * dt;
  s->fHalfWidth *= kPuffShrink;
  s->fHalfHeight *= kPuffShrink;
  // Brightness falls with the frame: with 8 frames, frame 4 gives 127.5, which truncates to 127,
  // or 0x7F7F7F7F on every corner.
  const uint32_t colour = Grey(frames > 0.0f ? 255.0f - 255.0f * s->fFrame / frames : 0.0f);
  for (uint32_t& corner : s->adwColour) corner = colour;
  return 1;
}

}  // namespace

int32_t vnGIB_MakePiece(VNGIBS* self, const VNGIB_REQUEST* r, int32_t kind,
                        const SPW_VECTOR& velocity, bool splats) {
  auto* piece = static_cast<VNGIB_PIECE*>(vnGIB_Take(&self->freePieces, sizeof(VNGIB_PIECE), "piece"));
  if (!piece) return 0;
  const float size = (0.9f + 0.2f * vnGIB_Rand01()) * r->fSize * kPieceSize;
  SPW_SPRITE* sprite = MakeSprite(VNGIB_PIECE_CLASS + kind, r->vHit, 0.0f, size, kPieceValue, kPieceFlags);
  if (!sprite) {
    PLAT_Trace("BUGGIBS: no sprite for a piece of blood kind %d\n", kind);
    SGE_ListAddTail(&self->freePieces, &piece->link);
    return 0;
  }
  *piece = VNGIB_PIECE{};
  piece->dwFlags = splats ? kSplatsFlag : 0;
  piece->vVelocity = velocity;
  piece->pOwner = self;
  piece->nKind = kind;
  SGE_ListAddTail(&self->pieces, &piece->link);
  SPW_SetSpriteUserData(sprite, vnGIB_StepPiece, piece);
  return 1;
}

int32_t vnGIB_StepPiece(SPW_SPRITE* s, void* user) {
  auto* piece = static_cast<VNGIB_PIECE*>(user);
  const float dt = SGE_GetFrameTime();
  piece->fAge += dt;
  // A piece ends after VNGIB_PIECE_LIFE seconds whether or not it has landed; a piece without
  // kSplatsFlag is never traced, so it moves on until then.
  if (piece->fAge > VNGIB_PIECE_LIFE) {
    EndPiece(piece);
    return 0;
  }
  // Gravity acts on the velocity before the step is taken, so this frame's move already includes
  // it.
  piece->vVelocity.z -= VNGIB_GRAVITY * dt;
  const SPW_VECTOR from{s->place.x, s->place.y, s->place.z};
  const SPW_VECTOR step = SPW_VScale(piece->vVelocity, dt);
  if (piece->dwFlags & kSplatsFlag) {
    const float length = SPW_VLength(step);
    SPW_VECTOR hit{}, normal{};
    // A zero step is not traced, which also keeps the direction from a division by zero.
    if (length > 0.0f) {
      const SPW_VECTOR dir = SPW_VScale(step, 1.0f / length);
      if (vnCOMBAT_TraceShot(&from, &dir, length, &hit, &normal, nullptr, 0, nullptr)) {
        // The piece ends at a hit even when no splat could be made.
        MakeSplat(piece->pOwner, piece, SizeOf(s), hit);
        EndPiece(piece);
        return 0;
      }
    }
  }
  s->place.x = from.x + step.x;
  s->place.y = from.y + step.y;
  s->place.z = from.z + step.z;
  return 1;
}

int32_t vnGIB_StepSplat(SPW_SPRITE* s, void* user) {
  auto* splat = static_cast<VNGIB_SPLAT*>(user);
  splat->fAge += SGE_GetFrameTime();
  if (splat->fAge > VNGIB_SPLAT_LIFE) {
    EndSplat(splat);
    return 0;
  }
  // The splat's animation holds at frame 3 because its speed is stopped there.
  if (s->fFrame >= VNGIB_SPLAT_HOLD_FRAME) {
    s->fFrame = VNGIB_SPLAT_HOLD_FRAME;
    s->fSpeed = 0.0f;
  }
  SPW_TESS* decal = splat->pDecal;
  // The decal's vertices show the set's first frame; offsetting its texture by the sprite's frame
  // origin less the set's start shows the sprite's current frame.
  decal->fTexU = s->origin.u - s->pSet->start.u;
  decal->fTexV = s->origin.v - s->pSet->start.v;
  // The fade starts at 1 s and gains 127.5 a second. At 2 s it is 127 after flooring, and it
  // reaches 255 at 3 s, when the splat ends.
  const float fade = std::clamp((splat->fAge - VNGIB_SPLAT_FADE_FROM) * kSplatFadeRate, 0.0f, 255.0f);
  decal->fFade = std::floor(fade) * 16777216.0f;  // in the colour's top byte
  return 1;
}

void vnGIB_MakePuff(VNGIBS* self, const VNGIB_REQUEST* r) {
  SPW_SPRITE* sprite = MakeSprite(VNGIB_SMOKE_CLASS, r->vHit, 0.0f, r->fSize * kPuffSize, kPuffValue, kPuffFlags);
  if (!sprite) {
    PLAT_Trace("BUGGIBS: no smoke sprite\n");
    return;
  }
  // The puff's user data is the service itself, which is what Ours matches.
  SPW_SetSpriteUserData(sprite, StepPuff, self);
}

void vnGIB_EndSprites(VNGIBS* self) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene) return;
  // Only sprites that Ours claims are touched. Pieces and splats give back their records first,
  // puffs have none, and then each sprite is destroyed.
  for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&scene->sprites)) {
    if (!Ours(s, self)) continue;
    if (s->pfnCallback == vnGIB_StepPiece) EndPiece(static_cast<VNGIB_PIECE*>(s->pUser));
    if (s->pfnCallback == vnGIB_StepSplat) EndSplat(static_cast<VNGIB_SPLAT*>(s->pUser));
    SPW_DestroySprite(s);
  }
}
