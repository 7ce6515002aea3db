// The two flare task types of scripted sequences.
#include "effects/setpieces/flare.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "effects/services/particlejet.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "platform/trace.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

constexpr char kTexture[] = "sprites/effects/flare01.ppm";
constexpr char kSmokeTexture[] = "sprites/effects/AlphaSmoke2.ppm";
constexpr float kSize = 10.0f, kSmokingSize = 2.0f, kValue = 0.5f;
constexpr uint32_t kFlags = SPW_SPRITE_ADDITIVE | SPW_SPRITE_COLOURED;
constexpr float kSmokeFrames = 16.0f;

constexpr VNSS_MSGNAME kMessages[] = {{"SetSize", VNSS_MESS_SETSIZE}};

// The smoke: a downward puff that spins, grows and fades over a second and a half.
VNJET_REQUEST SmokeRequest(SPW_SPRITESET* set) {
  // Puffs point down (z -1), come at 50 a second and live 1.5 s, spinning between -4 and 4 and
  // growing by 1.4; the caller fills in the position.
  return {.dwFlags = VNJET_F_FADE | VNJET_F_GROWTH | VNJET_F_SPIN | VNJET_F_LIFE,
          .vDir = {0.0f, 0.0f, -1.0f},
          .fSpread = 1.0f,
          .fSpeed = 1.0f,
          .fSpeedVar = 0.4f,
          .fSize = 1.0f,
          .fSizeVar = 0.3f,
          .pSet = set,
          .nFrames = 16,
          .fRate = 50.0f,
          .fLife = 1.5f,
          .fWindDrag = 0.4f,
          .fSpinMin = -4.0f,
          .fSpinMax = 4.0f,
          .fGrowth = 1.4f};
}

SPW_VECTOR Position(const VNFLARE* self) {
  // Without a sequence component, the flare stands at the origin.
  return self->pComponent ? self->pComponent->vPos : SPW_VECTOR{0.0f, 0.0f, 0.0f};
}

// A new sprite of the size at the component, in place of the old one.
void MakeSprite(VNFLARE* self, float size, uint32_t flags) {
  // The old sprite is destroyed first, so SetSize swaps in a new sprite rather than scaling the
  // old one.
  if (self->pSprite) SPW_DestroySprite(self->pSprite);
  self->pSprite = nullptr;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !self->pSet) return;
  const SPW_VECTOR at = Position(self);
  SPW_SPRITEPLACE place{};
  place.x = at.x;
  place.y = at.y;
  place.z = at.z;
  place.fScale = 1.0f;
  const uint32_t white[4] = {SPW_SPRITE_WHITE, SPW_SPRITE_WHITE, SPW_SPRITE_WHITE, SPW_SPRITE_WHITE};
  // Half-extents are half the size: the plain flare's 10 gives 5 by 5, and the smoking one's 2
  // gives 1 by 1. All four corners are white.
  self->pSprite = SPW_CreateSprite(scene, self->pSet, &place, 0.5f * size, 0.5f * size, kValue, white, flags);
}

SPW_SPRITESET* MakeSet(const char* texture, uint32_t id, float cell, float frames) {
  // One start UV is used, and one cell pair is reused for the other three UV arguments. The flare
  // gets a cell of 1 with one frame, the smoke a cell of 0.25 with 16 frames.
  const SPW_UV start{0.0f, 0.0f}, pair{cell, cell};
  return SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(texture), id, &start, &pair, &pair,
                             &pair, frames);
}

void Create(VNFLARE* self, SGE_TASK* task, bool smoke, SGE_PARAM p1, SGE_PARAM p2) {
  *self = VNFLARE{};
  self->pTask = task;
  self->bSmoke = smoke ? 1 : 0;
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  auto* def = SGE_ParamPtr<VNSS_DEF>(p1);
  const auto* info = SGE_ParamPtr<const VNSS_CREATEINFO>(p2);
  // The flare binds to its sequence only when both the definition and the create info are present.
  // Otherwise pDef and pComponent stay null, and only the sprite and sets are made.
  if (def && info) {
    self->pDef = def;
    self->pComponent = info->pComponent;
    vnSS_BindMessageNames(def, kMessages, static_cast<int32_t>(std::size(kMessages)));
  }
  self->pSet = MakeSet(kTexture, VNFLARE_SET_ID, 1.0f, 1.0f);
  if (!smoke) {
    MakeSprite(self, kSize, kFlags);
    return;
  }
  MakeSprite(self, kSmokingSize, kFlags | SPW_SPRITE_FOUR_COLOURS);
  self->pSmokeSet = MakeSet(kSmokeTexture, VNFLARE_SMOKE_SET_ID, 0.25f, kSmokeFrames);
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  // Without the particle-jet task or the smoke set, the smoking flare keeps its sprite but emits
  // no smoke, and pJet stays null.
  if (!jets || !self->pSmokeSet) return;
  VNJET_REQUEST r = SmokeRequest(self->pSmokeSet);
  r.vPos = Position(self);
  // The emitter starts at the component, and the handle the jet task returns is kept for moving
  // and removing it.
  self->pJet = SGE_Ask<VNJET>(jets, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0);
}

void Follow(VNFLARE* self) {
  if (!self->pComponent) return;
  const SPW_VECTOR at = self->pComponent->vPos;
  if (self->pSprite) {
    self->pSprite->place.x = at.x;
    self->pSprite->place.y = at.y;
    self->pSprite->place.z = at.z;
  }
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  // The sprite's place is written directly; the emitter is moved through the jet task, which is
  // given the new position.
  if (self->pJet && jets) SGE_Send(jets, SGM_EFFECT_MOVE, SGE_PtrParam(self->pJet), SGE_PtrParam(&at));
}

void SetSize(VNFLARE* self, const char* argument) {
  float size = 0.0f;
  // Zero is accepted. A missing, non-numeric, infinite, NaN or negative size is traced and leaves
  // the current sprite as it is.
  if (!argument || std::sscanf(argument, "%f", &size) != 1 || !std::isfinite(size) || size < 0.0f) {
    PLAT_Trace("FLARE: SetSize needs a size, not \"%s\"; the flare keeps its own\n",
               argument ? argument : "");
    return;
  }
  MakeSprite(self, size, kFlags);
}

void Message(VNFLARE* self, SGE_PARAM p2) {
  const auto* command = SGE_ParamPtr<const VNSS_COMMAND>(p2);
  // Only send-message commands carry a named sub-message; all others are ignored.
  if (!command || command->nType != SSCOMMAND_SENDMESSAGE) return;
  switch (vnSS_MessageIdFor(command, kMessages, static_cast<int32_t>(std::size(kMessages)))) {
    case VNSS_MESS_SETSIZE: SetSize(self, command->send.pszArgument); return;
    default: return;
  }
}

// The emitter goes at once: its particles are sprites of the smoke set, which goes with the
// flare.
void End(VNFLARE* self) {
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  if (self->pJet && jets) SGE_Send(jets, SGM_EFFECT_REMOVE, SGE_PtrParam(self->pJet), 1);
  self->pJet = nullptr;
  // Unlike SetSize, nothing is recreated here: the sprite and sets are released and their pointers
  // cleared.
  if (self->pSprite) SPW_DestroySprite(self->pSprite);
  self->pSprite = nullptr;
  // By pointer: every flare has sets of the same ids, and the others keep theirs.
  if (self->pSet) SPW_FreeSpriteSet(self->pSet);
  if (self->pSmokeSet) SPW_FreeSpriteSet(self->pSmokeSet);
  self->pSet = self->pSmokeSet = nullptr;
}

template <bool Smoke>
SGE_RESULT Answer(VNFLARE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    // Smoke is fixed per instantiation, so each registered type always makes the same kind of
    // flare. Create answers 1, and the other messages answer 0.
    case SGM_TASK_CREATE: Create(self, task, Smoke, p1, p2); return 1;
    case SGM_TASK_DESTROY: End(self); return 0;
    case SGM_TASK_FRAME: Follow(self); return 0;
    case SGM_SS_MESSAGE: Message(self, p2); return 0;
    // The destroy is posted, so the task goes through End on a later message after the sequence
    // ends.
    case SGM_SS_SEQUENCE_ENDED: SGE_Post(task, SGM_TASK_DESTROY, 0, 0); return 0;
    default: return 0;
  }
}

}  // namespace

int32_t vnFLARE_Register() {
  return vnUNIT_RegisterController<VNFLARE, Answer<false>>(
      VNTT_FLAREEFFECT, SGE_TTF_ZERO_DATA, "FlareEffect");
}

int32_t vnFLARE2_Register() {
  return vnUNIT_RegisterController<VNFLARE, Answer<true>>(
      VNTT_FLAREEFFECT2, SGE_TTF_ZERO_DATA, "FlareEffect2");
}
