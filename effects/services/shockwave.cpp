// The shockwave pool.
#include "effects/services/shockwave.h"

#include <algorithm>
#include <cmath>

#include "effects/services/airexplode.h"
#include "effects/services/effectclass.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecmath.h"
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"

namespace {

constexpr int32_t kSound = 700;

// GrowSphere divides the scale by this again, so the scorch radius runs from 0 up to fSphereSize;
// a size of 2 ends at scale 140, and scale 70 there gives a radius of 1.
constexpr float kSphereScale = 70.0f;
constexpr float kSphereRate = 6000.0f;
constexpr float kRingScale = 1.25f;
// A ring of size 1 ends at 1.25, reached from 0.01 in about 1.24 / 200 ≈ 0.0062 s.
constexpr float kRingRate = 200.0f;
constexpr float kStartScale = 0.01f;
// Begin falls back to this whenever the request has no smoke, and Finished waits on the duration,
// so such an entry lasts at least one second.
constexpr float kDefaultDuration = 1.0f;

constexpr float kMinPieceSize = 0.1f;
// A piece's upward speed is twice its horizontal speed.
constexpr float kPieceRise = 2.0f;
// Height follows z = z0 + t·(vz − 7.5·t); from z0 = 0 with vz = 25 the piece goes below 0 once t
// passes 25 / 7.5 ≈ 3.33 s.
constexpr float kHalfGravity = 7.5f;
constexpr float kPieceSpareStep = 0.0720375f;
// A flying piece drops one puff per 0.05 s, twenty a second.
constexpr float kPuffPeriod = 0.05f;
// One batch of three smoke puffs per 0.25 s.
constexpr float kSmokePeriod = 0.25f;

// Classes looked up through vnEFFECT_GetClass; when a class is not there MakeSprite returns null
// and that sprite is skipped.
constexpr int32_t kFlashClass = 34;
constexpr int32_t kFireClass = 16;
constexpr int32_t kPuffClass = 20;
constexpr int32_t kSmokeClass = 6;
constexpr uint32_t kSpriteFlags = 0x180a88;
constexpr uint32_t kFireFlags = 0x100ac8;
constexpr uint32_t kWhite = SPW_SPRITE_WHITE;
// Orange puffs take this fixed size instead of the piece's puff size.
constexpr uint32_t kOrange = 0xFFFF9818u;
constexpr float kOrangeWidth = 0.8f, kOrangeHeight = 1.7f;

// Added to each flash's height on top of its offset.
constexpr float kFlashLift = 0.6f;
struct FLASH {
  float size;
  SPW_VECTOR offset;
};
constexpr FLASH kFlashes[] = {{2.0f, {1.0f, 3.0f, 1.0f}},
                              {5.0f, {1.7f, -1.0f, -2.0f}},
                              {3.0f, {-2.0f, 1.0f, 0.2f}}};
constexpr float kFireLift = 2.0f, kFireSize = 2.5f, kFireValue = 0.5f;

// Scorch marks: a ring of small air explosions at the sphere's edge.
constexpr int32_t kScorchMarks = 11;
// Marks fall at start, start+34, … start+340 degrees, leaving a 20-degree gap before the first.
constexpr int32_t kScorchStepDegrees = 34;
// Copied for each Scorch call, which sets only its size and position.
constexpr VNAIREXPLODE_REQUEST kScorch{VNAIREXPLODE_F_RING_SHOCK | VNAIREXPLODE_F_PUFFS,
                                       45, 2, 0.0f, 0.0f, 0.0f, 2.0f, nullptr, 0.0f, 10.0f, 0.5f,
                                       {}, {}};

// A whole number from 0 to 99, as a float.
float Rand100() { return static_cast<float>(PLAT_Rand() % 100); }

// Width and height are halved into the sprite's half extents; null without a scene or a class.
SPW_SPRITE* MakeSprite(int32_t cls, const SPW_VECTOR& at, float width, float height, float value,
                       uint32_t colour, uint32_t flags) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITESET* set = vnEFFECT_GetClass(cls);
  if (!scene || !set) return nullptr;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  return SPW_CreateSprite(scene, set, &place, 0.5f * width, 0.5f * height, value, &colour, flags);
}

// x and y both move by up to 0.04, the same way.
void Jitter(SPW_SPRITE* s) {
  const float r = static_cast<float>(PLAT_Rand() % 5) * 0.01f;
  const float signedR = (PLAT_Rand() & 1) ? r : -r;
  s->place.x += signedR;
  s->place.y += signedR;
}

// Each frame lowers every byte of every corner colour, the top one included, by 15, so a byte at
// 255 reaches 0 after 17 frames. It also turns 0.17, shrinks by 5% and jitters; it returns 1 every
// call.
int32_t DebrisPuff(SPW_SPRITE* s, void*) {
  for (uint32_t& c : s->adwColour) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= static_cast<uint32_t>(static_cast<uint8_t>(((c >> shift) & 0xFF) - 15)) << shift;
    c = out;
  }
  s->place.fRotation += 0.17f;
  s->fHalfWidth *= 0.95f;
  s->fHalfHeight *= 0.95f;
  Jitter(s);
  return 1;
}

void Smoke(SPW_SPRITE* s, bool green) {
  // 15.9375 is 255/16, so c falls from 255 at frame 0 to 0 at frame 16; frame 8 gives 127.
  const uint32_t c = (255u - static_cast<uint32_t>(s->fFrame * 15.9375f)) & 0xFFu;
  // In green smoke only the middle byte follows c, the other two stay at 40; grey puts c in all
  // three.
  const uint32_t colour = green ? (0xFF000000u | 40u << 16 | c << 8 | 40u)
                                : (0xFF000000u | c << 16 | c << 8 | c);
  for (uint32_t& v : s->adwColour) v = colour;
  s->place.fRotation += 0.05f;
  s->fHalfWidth *= 0.998f;
  s->fHalfHeight *= 0.998f;
  Jitter(s);
  // Puffs rise 5 units a second.
  s->place.z += 5.0f * SGE_GetFrameTime();
}
// The comma operator runs Smoke and yields 1.
int32_t GreySmoke(SPW_SPRITE* s, void*) { return Smoke(s, false), 1; }
int32_t GreenSmoke(SPW_SPRITE* s, void*) { return Smoke(s, true), 1; }

// A model that does not load leaves the part empty, so it draws nothing.
int32_t LoadPart(VNSHOCKWAVE_PART* part, const char* file) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadObject(file, nullptr, &slot, 1.0f)) {
    PLAT_Trace("SHOCKWAVE: model %s not loaded\n", file);
    return 0;
  }
  part->nType = slot;
  vnFX_GreyModelFromType(slot, &part->model);
  return 1;
}

// Both parts start done, so Finished, Running and Draw treat them as idle; the ring loads only
// when the sphere did.
void SetUp(VNSHOCKWAVE& e) {
  e = VNSHOCKWAVE{};
  e.sphere.bDone = 1;
  e.ring.bDone = 1;
  e.sphere.nType = e.ring.nType = SPW_NO_OBJECT_TYPE;
  if (LoadPart(&e.sphere, VNSHOCKWAVE_SPHERE_FILE)) LoadPart(&e.ring, VNSHOCKWAVE_RING_FILE);
}

// Shared by Reset and vnShockwave_FreePool; other fields are left as they are.
void Release(VNSHOCKWAVE& e) {
  vnFX_AttachNodeRelease(e.pAttach);
  e.pAttach = nullptr;
  if (e.pPieces) SGE_MemFree(e.pPieces);
  e.pPieces = nullptr;
}

// Puts the entry back to idle so vnShockwave_Start may reuse it.
void Reset(VNSHOCKWAVE& e) {
  e.bActive = 0;
  e.dwPieces = 0;
  e.dwPiecesDone = 0;
  e.bFire = 0;
  e.fDuration = kDefaultDuration;
  Release(e);
}

void StartPieces(VNSHOCKWAVE& e, const VNSHOCKWAVE_REQUEST& r) {
  // Zeroed first so that a request without pieces leaves nothing for MovePieces, even while an old
  // buffer is kept.
  e.dwPieces = 0;
  if (!(r.dwFlags & VNSHOCKWAVE_F_PIECES) || r.dwPieces <= 0) return;
  if (e.pPieces) SGE_MemFree(e.pPieces);
  e.pPieces = static_cast<VNSHOCKWAVE_PIECE*>(SGE_MemCalloc(
      SGE_GameMem, static_cast<uint32_t>(sizeof(VNSHOCKWAVE_PIECE)) * static_cast<uint32_t>(r.dwPieces)));
  if (!e.pPieces) {
    PLAT_Trace("SHOCKWAVE: no memory for %d pieces\n", r.dwPieces);
    return;
  }
  e.dwPieces = r.dwPieces;
  const float size = std::max(r.fPieceSize, kMinPieceSize);
  // Pieces are spread evenly from a random start heading: 8 pieces step 45 degrees apart.
  float theta = static_cast<float>(PLAT_Rand() % 360);
  const float step = 360.0f / static_cast<float>(r.dwPieces);
  for (int32_t i = 0; i < r.dwPieces; ++i, theta += step) {
    VNSHOCKWAVE_PIECE& p = e.pPieces[i];
    // l runs from 0.4 to 0.99 and scales both the puff size and the speed; l 0.5 with speed 25
    // gives a horizontal 12.5 and an upward 25.
    const float l = 0.4f + static_cast<float>(PLAT_Rand() % 60) * 0.01f;
    p.fPuffSize = l * size;
    p.vStart = p.vPos = r.vPos;
    const float speed = l * r.fPieceSpeed;
    const float heading = theta * SPW_RADIANS_PER_DEGREE;
    p.vVelocity = {std::cos(heading) * speed, std::sin(heading) * speed, kPieceRise * speed};
    // Both additions are 0 to 1.98 and never negative.
    p.vVelocity.x += Rand100() * 0.02f;
    p.vVelocity.y += Rand100() * 0.02f;
  }
}

// The flash sprites get no step and the entry keeps no pointer to them; the sound is played only
// here, so VNSHOCKWAVE_F_SOUND needs VNSHOCKWAVE_F_FLASHES.
void StartFlashes(const VNSHOCKWAVE_REQUEST& r) {
  for (const FLASH& f : kFlashes) {
    const SPW_VECTOR at{r.vPos.x + f.offset.x, r.vPos.y + f.offset.y,
                        r.vPos.z + f.offset.z + kFlashLift};
    MakeSprite(kFlashClass, at, f.size, f.size, 1.0f, kWhite, kSpriteFlags);
  }
  if (r.dwFlags & VNSHOCKWAVE_F_SOUND) {
    const float at[3] = {r.vPos.x, r.vPos.y, r.vPos.z};
    vnSOUND_PlayEffect(kSound, at);
  }
}

// The sphere and the ring grow only while the entry has a node to draw from.
void StartPart(VNSHOCKWAVE& e, const VNSHOCKWAVE_REQUEST& r, VNSHOCKWAVE_PART& part, float rate,
               float final) {
  part.fRate = rate;
  part.fScale = kStartScale;
  part.fFinal = final;
  part.bDone = 0;
  e.pOwner = r.pOwner;
  // One node serves both parts: it is made for the first part started with an owner and kept until
  // Release.
  if (!e.pAttach && r.pOwner)
    e.pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), r.pOwner, nullptr, r.dwPass);
}

void Begin(VNSHOCKWAVE& e, const VNSHOCKWAVE_REQUEST& r) {
  e.fTime = 0.0f;
  e.dwFlags = r.dwFlags;
  e.vPos = r.vPos;
  e.fFireTime = r.fFireTime;
  e.dwPiecesDone = 0;
  StartPieces(e, r);
  if (r.dwFlags & VNSHOCKWAVE_F_FLASHES) StartFlashes(r);
  if (r.dwFlags & VNSHOCKWAVE_F_FIRE) {
    const SPW_VECTOR at{r.vPos.x, r.vPos.y, r.vPos.z + kFireLift};
    e.pFire = MakeSprite(kFireClass, at, kFireSize, kFireSize, kFireValue, kWhite, kFireFlags);
    e.bFire = e.pFire ? 1 : 0;
  }
  if (r.dwFlags & VNSHOCKWAVE_F_SPHERE)
    StartPart(e, r, e.sphere,
              (r.dwFlags & VNSHOCKWAVE_F_SPHERE_RATE) ? r.fSphereRate * kSphereRate : kSphereRate,
              r.fSphereSize * kSphereScale);
  if (r.dwFlags & VNSHOCKWAVE_F_RING)
    StartPart(e, r, e.ring,
              (r.dwFlags & VNSHOCKWAVE_F_RING_RATE) ? r.fRingRate * kRingRate : kRingRate,
              r.fRingSize * kRingScale);
  if (r.dwFlags & VNSHOCKWAVE_F_SMOKE) {
    e.fSmokeUnused = r.fSmokeUnused;
    e.fSmokeSize = r.fSmokeSize;
    e.dwSmokeKind = r.dwSmokeKind;
    e.fDuration = r.fDuration;
    e.fSmokeTimer = 0.0f;
  } else {
    e.fDuration = kDefaultDuration;
  }
  e.bActive = 1;
}

// A duration of 0 never counts as passed.
bool DurationPassed(const VNSHOCKWAVE& e) { return e.fDuration > 0.0f && e.fTime > e.fDuration; }

// With no smoke and no pieces, an entry ends on the first update after one second, once its fire
// and parts are done.
bool Finished(const VNSHOCKWAVE& e) {
  return e.dwPiecesDone >= e.dwPieces && !e.bFire && DurationPassed(e) && e.ring.bDone &&
         e.sphere.bDone;
}

void MovePieces(VNSHOCKWAVE& e, float dt) {
  const float t = e.fTime;
  const bool orange = e.dwFlags & VNSHOCKWAVE_F_ORANGE_PUFFS;
  for (int32_t i = 0; i < e.dwPieces; ++i) {
    VNSHOCKWAVE_PIECE& p = e.pPieces[i];
    if (p.fLanded != 0.0f) continue;
    // Position comes from the total time in closed form, not by adding steps, so frame length does
    // not change the arc.
    p.vPos = {p.vStart.x + t * p.vVelocity.x, p.vStart.y + t * p.vVelocity.y,
              p.vStart.z + t * (p.vVelocity.z - kHalfGravity * t)};
    p.fSpare += kPieceSpareStep;
    p.fPuffTimer += dt;
    // Catches up on long frames: a 0.12 s frame drops two puffs and keeps 0.02.
    while (p.fPuffTimer > kPuffPeriod) {
      p.fPuffTimer -= kPuffPeriod;
      SPW_SPRITE* puff =
          orange ? MakeSprite(kPuffClass, p.vPos, kOrangeWidth, kOrangeHeight, 1.0f, kOrange, kSpriteFlags)
                 : MakeSprite(kPuffClass, p.vPos, p.fPuffSize, p.fPuffSize, 1.0f, kWhite, kSpriteFlags);
      if (puff) SPW_SetSpriteUserData(puff, DebrisPuff, nullptr);
    }
    // Landing is judged against height 0, not the start height.
    if (p.vPos.z < 0.0f) {
      p.fLanded = 1.0f;
      ++e.dwPiecesDone;
    }
  }
}

// Eleven small explosions round the centre at the sphere's radius, a random size and start
// angle for all of them.
void Scorch(const VNSHOCKWAVE& e, float r) {
  SGE_TASK* explosions = vnMISSCONT_GetAirExplosionTask();
  if (!explosions) return;
  VNAIREXPLODE_REQUEST q = kScorch;
  // The size is 2.5 to 4.95, the same for all eleven marks.
  q.fSize = 5.0f * (0.5f + Rand100() * 0.01f);
  const int32_t start = PLAT_Rand() % 360;
  for (int32_t k = 0; k < kScorchMarks; ++k) {
    const float a = static_cast<float>(start + k * kScorchStepDegrees) * SPW_RADIANS_PER_DEGREE;
    q.vPos = {e.vPos.x + r * std::cos(a), e.vPos.y + r * std::sin(a), e.vPos.z};
    SGE_Send(explosions, SGM_AIREXPLODE_START, SGE_PtrParam(&q), 0);
  }
}

void GrowSphere(VNSHOCKWAVE& e, float dt) {
  VNSHOCKWAVE_PART& s = e.sphere;
  s.fScale += dt * s.fRate;
  if (s.fScale > s.fFinal) {
    s.bDone = 1;
    return;
  }
  const float r = s.fScale / kSphereScale;
  // Marks are sent on frames whose radius lies in [0,1), [2,3) and so on: a radius of 0.5 sends
  // eleven, 1.5 sends none.
  if ((e.dwFlags & VNSHOCKWAVE_F_SCORCH) && std::fmod(r, 2.0f) < 1.0f) Scorch(e, r);
}

void GrowRing(VNSHOCKWAVE& e, float dt) {
  e.ring.fScale += dt * e.ring.fRate;
  if (e.ring.fScale > e.ring.fFinal) e.ring.bDone = 1;
}

void RaiseSmoke(VNSHOCKWAVE& e, float dt) {
  e.fSmokeTimer += dt;
  // At most one batch per frame, unlike the piece puffs.
  if (e.fSmokeTimer <= kSmokePeriod) return;
  e.fSmokeTimer -= kSmokePeriod;
  // Offsets of 0 to 1.32: one puff sits at the centre, one towards +x −y, one towards −x +y.
  const float a = Rand100() * 0.013333334f, b = Rand100() * 0.013333334f;
  const float c = Rand100() * 0.013333334f, d = Rand100() * 0.013333334f;
  const SPW_VECTOR at[3] = {e.vPos,
                            {e.vPos.x + a, e.vPos.y - b, e.vPos.z},
                            {e.vPos.x - c, e.vPos.y + d, e.vPos.z}};
  const SPW_SPRITEFN callback = e.dwSmokeKind == VNSHOCKWAVE_SMOKE_GREEN ? GreenSmoke : GreySmoke;
  for (const SPW_VECTOR& p : at) {
    const float size = (0.5f + static_cast<float>(PLAT_Rand() % 50) * 0.01f) * e.fSmokeSize;
    if (SPW_SPRITE* puff = MakeSprite(kSmokeClass, p, size, size, 0.15f, kWhite, kSpriteFlags))
      SPW_SetSpriteUserData(puff, callback, nullptr);
  }
}

void Update(VNSHOCKWAVE& e, float dt) {
  // Finished is checked before time advances, so an entry resets on the update after its last part
  // ends.
  if (Finished(e)) {
    Reset(e);
    return;
  }
  e.fTime += dt;
  if (e.dwPieces > 0 && e.pPieces) MovePieces(e, dt);
  // The fire sprite is destroyed once the entry's time passes fFireTime.
  if (e.bFire && e.fTime > e.fFireTime) {
    SPW_DestroySprite(e.pFire);
    e.pFire = nullptr;
    e.bFire = 0;
  }
  if ((e.dwFlags & VNSHOCKWAVE_F_SPHERE) && e.pAttach && !e.sphere.bDone) GrowSphere(e, dt);
  if ((e.dwFlags & VNSHOCKWAVE_F_RING) && e.pAttach && !e.ring.bDone) GrowRing(e, dt);
  if (e.dwFlags & VNSHOCKWAVE_F_SMOKE) RaiseSmoke(e, dt);
}

void Draw(const VNSHOCKWAVE& e) {
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(e.pAttach);
  // A part that did not load has an empty model and draws nothing.
  for (const VNSHOCKWAVE_PART* part : {&e.sphere, &e.ring}) {
    const uint32_t flag = part == &e.sphere ? VNSHOCKWAVE_F_SPHERE : VNSHOCKWAVE_F_RING;
    if ((e.dwFlags & flag) && !part->bDone)
      vnFX_DrawGreyModel(view, part->model, part->fScale, part->fFinal, e.vPos);
  }
}

uint32_t Running(const VNSHOCKWAVE& e, uint32_t mask) {
  // Works from the caller's mask, not the entry's flags: it clears each part that has ended, and
  // other bits, such as the fire, pass through while the entry is active.
  mask &= ~(VNSHOCKWAVE_F_FLASHES | VNSHOCKWAVE_F_SOUND);
  if (e.ring.bDone) mask &= ~VNSHOCKWAVE_F_RING;
  if (e.sphere.bDone) mask &= ~VNSHOCKWAVE_F_SPHERE;
  if (e.dwPiecesDone >= e.dwPieces) mask &= ~VNSHOCKWAVE_F_PIECES;
  if (DurationPassed(e)) mask &= ~VNSHOCKWAVE_F_SMOKE;
  return mask;
}

}  // namespace

int32_t vnShockwave_CreatePool(VNSHOCKWAVE** pool, int32_t count) {
  // An existing pool is never overwritten.
  if (!pool || *pool || count <= 0) return 0;
  auto* entries = static_cast<VNSHOCKWAVE*>(SGE_MemCalloc(
      SGE_GameMem, static_cast<uint32_t>(sizeof(VNSHOCKWAVE)) * static_cast<uint32_t>(count)));
  if (!entries) {
    PLAT_Trace("SHOCKWAVE: no memory for %d entries\n", count);
    return 0;
  }
  // Each entry loads both model files itself.
  for (int32_t i = 0; i < count; ++i) SetUp(entries[i]);
  *pool = entries;
  return 1;
}

int32_t vnShockwave_Start(VNSHOCKWAVE* pool, const VNSHOCKWAVE_REQUEST* request, int32_t count) {
  if (!pool) return 0;
  // A null request and a full pool both return 1 without starting anything.
  if (!request) return 1;
  for (int32_t i = 0; i < count; ++i) {
    if (pool[i].bActive) continue;
    Begin(pool[i], *request);
    break;
  }
  return 1;
}

void vnShockwave_StartWaves(VNSHOCKWAVE* pool, int32_t count, const VNSHOCKWAVE_REQUEST& base,
                            std::span<const VNSHOCKWAVE_WAVE> waves) {
  for (const VNSHOCKWAVE_WAVE& w : waves) {
    VNSHOCKWAVE_REQUEST r = base;
    r.dwPieces = w.dwPieces;
    r.fPieceSize = w.fPieceSize;
    r.fPieceSpeed = w.fPieceSpeed;
    // The wave's flags replace the base flags whole; with VNSHOCKWAVE_BIG_BLAST the first entry
    // starts 1.5 above the centre with 10 pieces at speed 25, the second 2.0 above with 20 pieces
    // at speed 10.
    r.dwFlags = w.dwFlags;
    r.vPos.z += w.fLift;
    vnShockwave_Start(pool, &r, count);
  }
}

int32_t vnShockwave_UpdatePool(VNSHOCKWAVE* pool, int32_t count) {
  if (!pool) return 0;
  // All entries advance by the same frame time.
  const float dt = SGE_GetFrameTime();
  for (int32_t i = 0; i < count; ++i)
    if (pool[i].bActive) Update(pool[i], dt);
  return 1;
}

int32_t vnShockwave_DrawPool(VNSHOCKWAVE* pool, int32_t count) {
  if (!pool) return 0;
  for (int32_t i = 0; i < count; ++i)
    if (pool[i].bActive && pool[i].pAttach) Draw(pool[i]);
  return 1;
}

int32_t vnShockwave_StopPool(VNSHOCKWAVE* pool, int32_t count) {
  if (!pool) return 0;
  for (int32_t i = 0; i < count; ++i)
    if (pool[i].bActive) Reset(pool[i]);
  return 1;
}

int32_t vnShockwave_FreePool(VNSHOCKWAVE** pool, int32_t count) {
  if (!pool || !*pool) return 0;
  // Only nodes and piece buffers are released here.
  for (int32_t i = 0; i < count; ++i) Release((*pool)[i]);
  SGE_MemFree(*pool);
  *pool = nullptr;
  return 1;
}

int32_t vnShockwave_PoolQuery(const VNSHOCKWAVE* pool, int32_t count, uint32_t* mask) {
  // Without a mask nothing is written; without a pool the mask becomes 0 and the result is 0.
  if (!mask) return 0;
  uint32_t running = 0;
  if (pool)
    for (int32_t i = 0; i < count; ++i)
      if (pool[i].bActive) running |= Running(pool[i], *mask);
  *mask = running;
  return pool ? 1 : 0;
}
