// The air-explosion manager task.
#include "effects/services/airexplode.h"

#include <cmath>
#include <cstdio>

#include "effects/services/greymodel.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"

namespace {

// How long a fading drum lasts before it is destroyed.
constexpr float kDrumFadeSeconds = 2.5f;

constexpr float kRingScale = 1.25f;
constexpr float kRingSpeed = 100.0f;
constexpr float kDrumDrop = 0.2f;
constexpr float kDrumScale = 0.5f;
// Alpha is 255 × remaining × 0.4, so it falls from 255 at 2.5 s to 0 at the end.
constexpr float kDrumFadePerSecond = 0.4f;  // 1 / 2.5 s
constexpr uint32_t kSpriteFlags = 0x180888;
constexpr uint32_t kColouredFlags = 0x180a88;
constexpr SPW_UV kFrameStep{0.25f, 0.25f};
constexpr float kSetValue = 16.0f;

// A kept explosion holds its own copy of the request. Frame bursts it again each interval until
// its age passes the duration, then returns the record to the free list.
struct KEPT {
  SGE_DLLNODE link;
  VNAIREXPLODE_REQUEST r;  // scatter doubled, ring scale and speed scaled
  uint32_t adwColours[4];
  float fAge;
  // Seconds since the last repeated burst.
  float fRepeat;
};

// fScale starts at 0 and grows by fGrowth per second. Once it passes fMax, the ring moves to the
// free list.
struct RING {
  SGE_DLLNODE link;
  int32_t nType;
  float fMax;
  float fScale;
  float fGrowth;
  VNFX_GREYMODEL model;
  SPW_VECTOR vCentre;
};

// Only a fading drum counts down and is destroyed in Frame. Any other drum stays until the manager
// is destroyed.
struct DRUM {
  SGE_DLLNODE link;
  int32_t bFading;
  float fRemaining;
  SPW_DOBJECT* pObject;
};

struct MANAGER {
  SGE_TASK* pTask;
  // Kept records and rings are recycled through free lists. Drums have no free list and are freed
  // outright.
  SGE_DLLNODE kept, freeKept, rings, freeRings, drums;
  SPW_SPRITESET* apSets[VNAIREXPLODE_TEXTURES];
  int32_t anRingTypes[2];  // smoke, shock
  int32_t nDrumType;
  // Exists only while rings may be drawn: it is made by a start with a ring flag and released once
  // the ring list is empty.
  VNFX_ATTACHNODE* pAttach;
  SGE_TIMER* pTimer;
};

// Returns the first free record, unlinked and reset to zero, or else a newly allocated zeroed one.
// The result is null when allocation fails.
template <typename T>
T* Take(SGE_DLLNODE* freeList) {
  for (T* t : SGE_ListRecords<T>(freeList)) {
    SGE_ListUnlink(&t->link);
    *t = T{};
    return t;
  }
  return static_cast<T*>(SGE_MemCalloc(SGE_GameMem, sizeof(T)));
}

template <typename T>
void FreeAll(SGE_DLLNODE* list) {
  for (T* t : SGE_ListRecords<T>(list)) {
    SGE_ListUnlink(&t->link);
    SGE_MemFree(t);
  }
}

// A failed load is traced and gives SPW_NO_OBJECT_TYPE, which AddRing then meets as a grey model
// that cannot be made.
int32_t LoadModel(const char* file, float scale) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadObject(file, nullptr, &slot, scale)) {
    PLAT_Trace("AIREXPLODE: model %s not loaded\n", file);
    return SPW_NO_OBJECT_TYPE;
  }
  return slot;
}

void MakeSets(MANAGER* self) {
  for (int32_t i = 0; i < VNAIREXPLODE_TEXTURES; ++i) {
    char file[64];
    // Texture 0 has no number; texture i has number i+1, so i=1 gives AirExplode2.ppm. %1d is only
    // a minimum width, so two-digit numbers still print in full.
    if (i == 0)
      std::snprintf(file, sizeof file, "sprites/effects/AirExplode.ppm");
    else
      std::snprintf(file, sizeof file, "sprites/effects/AirExplode%1d.ppm", i + 1);
    const SPW_UV origin{0.0f, 0.0f}, size{1.0f, 1.0f};
    // Each set spans the whole texture in steps of a quarter, which gives 4 by 4 frames.
    self->apSets[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(file), VNAIREXPLODE_SET_ID,
                                          &origin, &size, &kFrameStep, &kFrameStep, kSetValue);
  }
}

void Create(MANAGER* self, SGE_TASK* task) {
  *self = MANAGER{};
  self->pTask = task;
  for (SGE_DLLNODE* l : {&self->kept, &self->freeKept, &self->rings, &self->freeRings, &self->drums})
    SGE_ListInit(l);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  MakeSets(self);
  // Index 0 is smoke and 1 is shock, the order AddRing picks by.
  self->anRingTypes[0] = LoadModel(VNAIREXPLODE_SMOKE_RING_FILE, 1.0f);
  self->anRingTypes[1] = LoadModel(VNAIREXPLODE_SHOCK_RING_FILE, 1.0f);
  self->nDrumType = LoadModel(VNAIREXPLODE_DRUM_FILE, kDrumScale);
}

void Destroy(MANAGER* self) {
  // The sets share their id with a class of the effect table: they go by pointer only.
  for (SPW_SPRITESET*& set : self->apSets) {
    SPW_FreeSpriteSet(set);
    set = nullptr;
  }
  FreeAll<KEPT>(&self->kept);
  FreeAll<KEPT>(&self->freeKept);
  FreeAll<RING>(&self->rings);
  FreeAll<RING>(&self->freeRings);
  // Each drum's object is destroyed before its record is freed.
  for (DRUM* d : SGE_ListRecords<DRUM>(&self->drums)) {
    SPW_DestroyDynamicObject(d->pObject);
    SGE_ListUnlink(&d->link);
    SGE_MemFree(d);
  }
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
}

void AddRing(MANAGER* self, const VNAIREXPLODE_REQUEST& r, const SPW_VECTOR& at, float fraction) {
  // When both ring flags are set, the smoke ring is chosen.
  const int32_t type =
      self->anRingTypes[(r.dwFlags & VNAIREXPLODE_F_RING_SMOKE) ? 0 : 1];
  VNFX_GREYMODEL model;
  // If the ring type has no grey model, no ring is added and no record is taken.
  if (!vnFX_GreyModelFromType(type, &model)) return;
  RING* ring = Take<RING>(&self->freeRings);
  if (!ring) return;
  ring->nType = type;
  // The main puff passes fraction 1, so its ring grows to the full ring scale (already multiplied
  // by 1.25). A scattered puff with g = 0.4 gets 0.4 of that.
  ring->fMax = fraction * r.fRingScale;
  ring->fGrowth = r.fRingSpeed;
  ring->model = model;
  ring->vCentre = at;
  SGE_ListAddTail(&self->rings, &ring->link);
}

void Puff(MANAGER* self, const VNAIREXPLODE_REQUEST& r, const uint32_t* colours,
          const int32_t* textures, int32_t count, const SPW_VECTOR& at, float size,
          float fraction) {
  // textures holds set indices, so pick indexes apSets directly. With one texture, no random
  // number is drawn.
  const int32_t pick = count == 1 ? textures[0] : textures[PLAT_Rand() % count];
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (scene && self->apSets[pick]) {
    const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
    const bool coloured = r.dwFlags & VNAIREXPLODE_F_COLOURS;
    SPW_CreateSprite(scene, self->apSets[pick], &place, 0.5f * size, 0.5f * size, r.fSpriteValue,
                     coloured ? colours : nullptr, coloured ? kColouredFlags : kSpriteFlags);
  }
  // Every puff, main or scattered, adds its own ring when either ring flag is set.
  if (r.dwFlags & (VNAIREXPLODE_F_RING_SMOKE | VNAIREXPLODE_F_RING_SHOCK))
    AddRing(self, r, at, fraction);
}

void Burst(MANAGER* self, const VNAIREXPLODE_REQUEST& r, const uint32_t* colours) {
  int32_t textures[VNAIREXPLODE_TEXTURES];
  int32_t count = 0;
  // Collects the indices of the mask's set bits: a mask of 0b101 gives {0, 2}. An empty mask draws
  // nothing, not even a ring.
  for (int32_t i = 0; i < VNAIREXPLODE_TEXTURES; ++i)
    if (r.dwTextureMask & (1u << i)) textures[count++] = i;
  if (count == 0) return;
  Puff(self, r, colours, textures, count, r.vPos, r.fSize, 1.0f);
  if (!(r.dwFlags & VNAIREXPLODE_F_PUFFS)) return;
  // The main puff counts as the first, so nPuffs of 4 adds 3 scattered puffs, and 0 or 1 adds
  // none.
  for (int32_t i = 1; i < r.nPuffs; ++i) {
    // g runs from 0.10 to 0.69 in steps of 0.01 and scales both the puff's size and its ring.
    const float g = static_cast<float>(PLAT_Rand() % 60) * 0.01f + 0.1f;
    // t runs from -0.40 to +0.49 times the doubled scatter. The same t is added on all three axes,
    // so puffs lie along the diagonal through the centre.
    const float t = (static_cast<float>(PLAT_Rand() % 90) * 0.01f + 0.1f - 0.5f) * r.fScatter;
    const SPW_VECTOR at{r.vPos.x + t, r.vPos.y + t, r.vPos.z + t};
    Puff(self, r, colours, textures, count, at, g * r.fSize, g);
  }
}

void AddDrum(MANAGER* self, const VNAIREXPLODE_REQUEST& r) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  auto* drum = static_cast<DRUM*>(SGE_MemCalloc(SGE_GameMem, sizeof(DRUM)));
  if (!drum) return;
  // A random heading in whole degrees, turned into a rotation about z from the half-angle's sine
  // and cosine.
  const float heading = static_cast<float>(PLAT_Rand() % 360) * SPW_RADIANS_PER_DEGREE;
  // The drum stands kDrumDrop below vDrumPos, not at the burst position.
  const SPW_TRANSFORM at{{r.vDrumPos.x, r.vDrumPos.y, r.vDrumPos.z - kDrumDrop},
                         {0.0f, 0.0f, std::sin(0.5f * heading), std::cos(0.5f * heading)},
                         kDrumScale};
  // Without a scene or a created object, the record is freed and no drum is kept.
  drum->pObject = scene ? SPW_CreateDynamicObject(scene, self->nDrumType, nullptr, 0, &at, 0) : nullptr;
  if (!drum->pObject) {
    SGE_MemFree(drum);
    return;
  }
  SPW_PlayAnimation(drum->pObject, 0, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
  // Only fading drums get the own-colour flag, and only their alpha is written in Frame.
  if (r.dwFlags & VNAIREXPLODE_F_DRUM_FADES) {
    drum->bFading = 1;
    drum->fRemaining = kDrumFadeSeconds;
    drum->pObject->fFlags |= SPW_DOBJ_OWN_COLOUR;
  }
  SGE_ListAddTail(&self->drums, &drum->link);
}

SGE_RESULT Start(MANAGER* self, const VNAIREXPLODE_REQUEST* request) {
  if (!request) return 0;
  // Without the keep flag the copy lives on the stack for this one burst, and nothing is
  // remembered.
  KEPT temporary{};
  KEPT* k = &temporary;
  if (request->dwFlags & VNAIREXPLODE_F_KEEP) {
    k = Take<KEPT>(&self->freeKept);
    if (!k) {
      PLAT_Trace("AIREXPLODE: no memory for a kept explosion\n");
      return 0;
    }
    SGE_ListAddTail(&self->kept, &k->link);
  }
  k->r = *request;
  // Scaling happens once, on the copy, so repeats reuse the scaled values. The drum below takes
  // the caller's unscaled request.
  k->r.fScatter *= 2.0f;
  k->r.fRingScale *= kRingScale;
  k->r.fRingSpeed *= kRingSpeed;
  // Without the value flag, every sprite uses value 1.
  if (!(request->dwFlags & VNAIREXPLODE_F_VALUE)) k->r.fSpriteValue = 1.0f;
  // Colours are copied only when the flag is set and an array is given. Otherwise all four are
  // white.
  if ((request->dwFlags & VNAIREXPLODE_F_COLOURS) && request->pColours)
    for (int32_t i = 0; i < 4; ++i) k->adwColours[i] = request->pColours[i];
  else
    for (uint32_t& c : k->adwColours) c = SPW_SPRITE_WHITE;
  k->r.pColours = nullptr;  // the copy is kept, not the caller's array
  if ((request->dwFlags & (VNAIREXPLODE_F_RING_SMOKE | VNAIREXPLODE_F_RING_SHOCK)) && !self->pAttach)
    self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), self->pTask, nullptr, 1);
  Burst(self, k->r, k->adwColours);
  // The drum is added once per start, never on repeats.
  if (request->dwFlags & VNAIREXPLODE_F_DRUM) AddDrum(self, *request);
  // Returns 1 even when no sprite, ring or drum could be made.
  return 1;
}

void Frame(MANAGER* self) {
  const float dt = SGE_GetFrameTime();
  for (KEPT* k : SGE_ListRecords<KEPT>(&self->kept)) {
    if (k->r.dwFlags & VNAIREXPLODE_F_REPEAT) {
      k->fRepeat += dt;
      // The test is strictly greater, and the counter is reset to 0, so time past the interval is
      // dropped. With a 0.5 s interval and 0.3 s frames, bursts come every 0.6 s.
      if (k->fRepeat > k->r.fInterval) {
        Burst(self, k->r, k->adwColours);
        k->fRepeat = 0.0f;
      }
    }
    k->fAge += dt;
    // Only the record is retired; rings and drums it started keep running.
    if (k->fAge > k->r.fDuration) {
      SGE_ListUnlink(&k->link);
      SGE_ListAddTail(&self->freeKept, &k->link);
    }
  }
  for (RING* ring : SGE_ListRecords<RING>(&self->rings)) {
    // Growth is the request's ring speed × 100. A speed of 0.01 grows 1 per second, so a ring with
    // fMax 1.25 lasts about 1.25 s.
    ring->fScale += dt * ring->fGrowth;
    if (ring->fScale > ring->fMax) {
      SGE_ListUnlink(&ring->link);
      SGE_ListAddTail(&self->freeRings, &ring->link);
    }
  }
  // Released once no ring remains; the next start with a ring flag makes it again.
  if (!SGE_ListFirst(&self->rings) && self->pAttach) {
    vnFX_AttachNodeRelease(self->pAttach);
    self->pAttach = nullptr;
  }
  for (DRUM* d : SGE_ListRecords<DRUM>(&self->drums)) {
    if (!d->bFading) continue;
    d->fRemaining -= dt;
    if (d->fRemaining < 0.0f) {
      SPW_DestroyDynamicObject(d->pObject);
      SGE_ListUnlink(&d->link);
      SGE_MemFree(d);
      continue;
    }
    // With 1 s remaining, alpha is 255 × 1 × 0.4 = 102.
    d->pObject->colourA.a = 255.0f * d->fRemaining * kDrumFadePerSecond;
  }
}

void Draw(MANAGER* self, const VNFX_ATTACHNODE* node) {
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(node);
  // Each live ring is drawn at its current scale against its maximum, around its centre.
  for (const RING* ring : SGE_ListRecords<RING>(&self->rings))
    vnFX_DrawGreyModel(view, ring->model, ring->fScale, ring->fMax, ring->vCentre);
}

SGE_RESULT Answer(MANAGER* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_AIREXPLODE_START: return Start(self, SGE_ParamPtr<const VNAIREXPLODE_REQUEST>(p1));
    default: return 0;
  }
}

}  // namespace

int32_t vnAIREXPLODE_Register() {
  return vnUNIT_RegisterController<MANAGER, Answer>(VNTT_AIREXPLOSION, SGE_TTF_ZERO_DATA);
}

VNAIREXPLODE_COUNTS vnAIREXPLODE_Counts(SGE_TASK* manager) {
  // A null task, or a task of another type, gives all-zero counts. Free lists are never counted.
  const MANAGER* self = manager && manager->nTypeId == VNTT_AIREXPLOSION
                            ? SGE_TaskData<MANAGER>(manager)
                            : nullptr;
  if (!self) return {};
  return {SGE_ListCount(&self->kept), SGE_ListCount(&self->rings), SGE_ListCount(&self->drums)};
}
