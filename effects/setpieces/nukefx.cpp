// The nuke effect: smoke rises from its sequence component until "Explode" starts two
// shockwaves, a sphere and ring with debris and a second spray of debris.
#include <cstdio>
#include <iterator>

#include "effects/setpieces/scriptfx.h"
#include "effects/setpieces/scriptfx_internal.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/sequences/ssbind.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/unitman/unitman.h"

namespace {

// Indexes into kSets and apSets. The order must match the rows of kSets, since vnSCRIPTFX_MakeSets
// fills apSets in that same order.
enum { kSmoke, kAirExplode, kFx01 };
// Each row is handed unchanged to vnSCRIPTFX_MakeSets, which passes the texture, set id, the four
// UV pairs and the last value to SPW_CreateSpriteSet in that order.
constexpr VNSCRIPTFX_SETDEF kSets[VNNUKEFX_SETS] = {
    {"sprites/effects/smoke.ppm", 0x666, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 16},
    {"sprites/effects/airexplode.ppm", 0x667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 16},
    {"sprites/effects/fx_01.ppm", 0x668, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 2},
};

enum { kExplode };
// Create binds this table against the sequence. Named then maps each incoming SENDMESSAGE back to
// kExplode through it. A name the table lacks gives -1 and is ignored.
constexpr VNSS_MSGNAME kNames[] = {{"Explode", kExplode}};
constexpr int32_t kNameCount = static_cast<int32_t>(std::size(kNames));

// Explode stamps this pass into the shockwave request, and Draw draws the pool only when the
// attach node's value equals it.
constexpr int32_t kPass = 3;
// The smoke timer is reset to zero rather than reduced, so any time beyond the period is dropped.
// This gives at most one puff a frame and roughly 20 a second at smooth frame rates.
constexpr float kSmokePeriod = 0.05f;
constexpr float kSmokeSize = 5.0f;
constexpr float kSmokeValue = 1.0f;
constexpr float kSmokeSpin = 0.17f;
constexpr float kSmokeGrowth = 0.125f;  // of width and height, a frame
constexpr uint8_t kSmokeFade = 15;      // off every colour byte, a frame
constexpr float kSphereSize = 800.0f;
constexpr float kRingSize = 40.0f;
constexpr int32_t kBlastSound = 704;

// Runs on each smoke sprite every frame. It adds 0.17 to the rotation and 0.0625 to each half
// size, so the full width grows by 0.125. It takes 15 off each colour byte separately; the cast to
// uint8_t keeps a byte's borrow from reaching the next byte. For example, 0x80 becomes 0x71.
int32_t RisingSmoke(SPW_SPRITE* s, void*) {
  s->place.fRotation += kSmokeSpin;
  s->fHalfWidth += 0.5f * kSmokeGrowth;
  s->fHalfHeight += 0.5f * kSmokeGrowth;
  for (uint32_t& c : s->adwColour) {
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
      out |= static_cast<uint32_t>(static_cast<uint8_t>(((c >> shift) & 0xFFu) - kSmokeFade)) << shift;
    c = out;
  }
  return 1;
}

// The result of vnSCRIPTFX_Bind is not checked. If the task was not made by a sequence, pComponent
// stays null, Frame finds no position and no smoke appears. The shockwave pool of
// VNNUKEFX_SHOCKWAVES waves is made here, so it exists before any "Explode".
void Create(VNNUKEFX* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  *self = VNNUKEFX{};
  vnSCRIPTFX_Bind(p1, p2, &self->pDef, &self->pComponent, kNames, kNameCount);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  self->nPoolSize = VNNUKEFX_SHOCKWAVES;
  vnSCRIPTFX_MakeSets(kSets, VNNUKEFX_SETS, self->apSets);
  vnShockwave_CreatePool(&self->pPool, self->nPoolSize);
}

// The pool goes on 2 as well as on the sequence's end, so a nuke ended early frees it too.
void Destroy(VNNUKEFX* self) {
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  vnShockwave_FreePool(&self->pPool, self->nPoolSize);
  vnSCRIPTFX_FreeSets(self->apSets, VNNUKEFX_SETS);
}

// Once exploded, the smoke stops and each frame only advances the shockwaves.
void Frame(VNNUKEFX* self) {
  if (self->bExploded) {
    vnShockwave_UpdatePool(self->pPool, self->nPoolSize);
    return;
  }
  self->fSmokeTimer += SGE_GetFrameTime();
  SPW_VECTOR at{};
  // The timer keeps accumulating while there is no position, so the first frame that has one emits
  // at once.
  if (self->fSmokeTimer < kSmokePeriod || !vnSCRIPTFX_Where(self->pComponent, 0, &at)) return;
  self->fSmokeTimer = 0.0f;
  SPW_SPRITE* s = vnSCRIPTFX_Sprite(self->apSets[kSmoke], at, kSmokeSize, kSmokeValue, nullptr,
                                    VNSCRIPTFX_FLAGS);
  if (s) SPW_SetSpriteUserData(s, RisingSmoke, nullptr);
}

// "sphere ring", "x y z" or "sphere ring x y z"; any other count keeps the defaults.
void Explode(VNNUKEFX* self, SGE_TASK* task, SGE_PARAM sender, const VNSS_COMMAND* command) {
  // n counts the numbers read. "600 30" gives n=2: sphere 600, ring 40 replaced by 30, centre from
  // the component. "1 2 3" gives n=3: default sizes at (1,2,3). "600 30 1 2 3" sets both. "1 2 3
  // 4" gives n=4 and keeps every default. Empty text makes sscanf return EOF, which also keeps the
  // defaults. If neither the own nor the sender's component is known, the centre stays at the
  // origin.
  const char* text = vnSCRIPTFX_Argument(command);
  float v[5] = {};
  const int32_t n = text ? std::sscanf(text, "%f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4]) : 0;
  float sphere = kSphereSize, ring = kRingSize;
  SPW_VECTOR centre{};
  vnSCRIPTFX_Where(self->pComponent, sender, &centre);
  if (n == 2 || n == 5) sphere = v[0], ring = v[1];
  if (n == 3) centre = {v[0], v[1], v[2]};
  if (n == 5) centre = {v[2], v[3], v[4]};
  const VNSHOCKWAVE_REQUEST blast{
      .pOwner = task, .dwPass = kPass, .fSphereSize = sphere, .fRingSize = ring, .vPos = centre};
  vnShockwave_StartWaves(self->pPool, self->nPoolSize, blast, VNSHOCKWAVE_BIG_BLAST);
  // Setting the flag after the waves start switches Frame from emitting smoke to updating the pool
  // on the next frame.
  self->bExploded = 1;
  const float pos[3] = {centre.x, centre.y, centre.z};
  vnSOUND_PlayEffectAt(kBlastSound, pos);
  PLAT_Trace("[%s]\n", text ? text : "");
}

void Named(VNNUKEFX* self, SGE_TASK* task, SGE_PARAM sender, const VNSS_COMMAND* command) {
  if (vnSCRIPTFX_MessageId(command, kNames, kNameCount) == kExplode) Explode(self, task, sender, command);
}

void Draw(VNNUKEFX* self, const VNFX_ATTACHNODE* node) {
  if (node && node->nValue == kPass) vnShockwave_DrawPool(self->pPool, self->nPoolSize);
}

// On the sequence's end the pool is freed now, but the task is only destroyed when the posted
// SGM_TASK_DESTROY arrives later.
SGE_RESULT Answer(VNNUKEFX* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task, p1, p2); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_SS_MESSAGE: Named(self, task, p1, SGE_ParamPtr<const VNSS_COMMAND>(p2)); return 0;
    case SGM_SS_SEQUENCE_ENDED:
      vnShockwave_FreePool(&self->pPool, self->nPoolSize);
      SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
      return 0;
    default: return 0;
  }
}

}  // namespace

// Registers Answer as the controller for this task type, allocating a VNNUKEFX as the task's data.
int32_t vnNUKEFX_Register() {
  return vnUNIT_RegisterController<VNNUKEFX, Answer>(
      VNTT_NUKEWEAPONEFFECT, SGE_TTF_ALLOC_DATA, "NukeWeaponEffect");
}
