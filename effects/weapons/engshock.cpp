// The shock projector: charge, fire, the arc's effect on its target, and its messages.
#include "effects/weapons/engshock.h"

#include <algorithm>

#include "creatures/bugai.h"
#include "effects/services/effectclass.h"
#include "effects/services/strip.h"
#include "effects/weapons/projectile.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "missions/control/services/striketeam.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// A full charge lasts a second of firing and comes back in four.
constexpr float kRecharge = 0.25f;  // a second
constexpr float kMinRange = 0.5f;
// The weapon attribute of the daze a second it gives (float).
constexpr int32_t kAttrShockRate = 16;
// Past this long on target the holder is credited on every further shot, this much each time.
constexpr float kCreditAfter = 10.0f;
constexpr int32_t kCreditPoints = 25;
constexpr int32_t kSound = 401;
constexpr int32_t kFrames = 8;
constexpr float kFrameV = 16.0f / 128.0f;
constexpr float kUPerMetre = 0.2f;
constexpr float kHalfWidth = 0.3f;
// The draw-list node value under which the arc draws.
constexpr int32_t kNodeValue = 1;

constexpr int32_t kSparkClass = 19;
constexpr VNPROJECTILE_SPRITE kStartSpark{};
constexpr VNPROJECTILE_SPRITE kEndSpark{
    .fWidth = 0.5f, .fHeight = 0.5f, .dwFlags = VNPROJECTILE_SPRITE_COLOURED};
// The arc is never held back by a shot interval.
constexpr float kSinceShot = 1.0f, kInterval = 0.0f;

void Create(VNENGSHOCK* self, VNUNIT* unit, const VNUNIT_CREATE*) {
  *self = VNENGSHOCK{};
  self->pUnit = unit;
  self->dwRoundType = VNWEAPON_NO_ROUND;
  self->nTexture = vnMISSCONT_GetEffectTextureID(VNENGSHOCK_TEXTURE);
  self->fCharge = 1.0f;
  self->nChannel = -1;
}

void Release(VNENGSHOCK* self) {
  if (self->pAttach) vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
}

// The arc's sound must not report to a task that is gone.
void End(VNENGSHOCK* self) {
  Release(self);
  if (self->nChannel < 0) return;
  vnSOUND_SetChannelOwner(self->nChannel, nullptr);
  vnSOUND_StopChannel(self->nChannel);
  self->nChannel = -1;
}

void Recharge(VNENGSHOCK* self) {
  if (self->fCharge < 1.0f)
    self->fCharge = std::min(1.0f, self->fCharge + kRecharge * SGE_GetFrameTime());
}

// Every order drains the charge, whether or not the arc can reach; an order that finds it spent
// leaves it at 0 and says so.
int32_t Drain(VNENGSHOCK* self, int32_t reasons) {
  if (self->fCharge >= 0.0f) {
    self->fCharge -= SGE_GetFrameTime();
    return reasons & ~VNWEAPON_NO_AMMO;
  }
  self->fCharge = 0.0f;
  return reasons | VNWEAPON_NO_AMMO;
}

// A worker bug is hurt by the arc; anything else is dazed, and a long stun earns the holder.
void Strike(VNENGSHOCK* self, VNUNIT* holder, VNUNIT* target, const SPW_VECTOR& aim,
            const SPW_VECTOR& dir) {
  const float t = SGE_GetFrameTime();
  if (target->nType == VN_UNIT_TYPE_BUG_WORKER) {
    const uint32_t id = target->dwId;
    const bool wasAlive = !vnUNIT_IsDead(id);
    vnInflictDamage(self->pUnit, target, self->fLength, &aim, &dir, nullptr);
    const bool killed = wasAlive && vnUNIT_IsDead(id);
    vnWEAPON_CreditKill(self->pUnit, killed ? target : nullptr, self->pUnit->nType,
                        VN_UNIT_TYPE_BUG_WORKER, VNWEAPON_CREDIT_HOLDER);
    return;
  }
  float daze = -(t * vnUNIT_AttrFloat(self->pUnit, kAttrShockRate));
  if (target->pController) SGE_Send(target->pController, SGM_BUG_DAZE, SGE_PtrParam(&daze), 0);
  self->fOnTarget += t;
  if (self->fOnTarget > kCreditAfter) vnMISSCONT_SendCreditKill(holder, kCreditPoints);
}

void Show(VNENGSHOCK* self, SGE_TASK* task) {
  if (!self->pAttach)
    self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, kNodeValue);
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kSparkClass), self->vStart, kStartSpark);
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kSparkClass), self->vEnd, kEndSpark);
  if (self->nChannel >= 0) return;
  self->nChannel = vnSOUND_PlayEffect(kSound, &self->vStart.x);
  if (self->nChannel >= 0) vnSOUND_SetChannelOwner(self->nChannel, task);
}

int32_t Fire(VNENGSHOCK* self, SGE_TASK* task, VNUNIT* target, SGE_PARAM locator) {
  VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder || !holder->pController || !target) return VNWEAPON_CANNOT_FIRE;
  VNENGSHOCK_EMITTER emitter{};
  if (!SGE_Send(holder->pController, SGM_ENGSHOCK_EMITTER, SGE_PtrParam(&emitter), 0))
    return VNWEAPON_CANNOT_FIRE;
  auto node = static_cast<int32_t>(locator);
  SPW_VECTOR aim{};
  vnWEAPON_GetLocator(target, &node, &aim, nullptr);
  SPW_VECTOR dir = SPW_VSub(aim, emitter.vPos);
  const float distance = SPW_VecNormalise(&dir);
  SPW_VECTOR axis = emitter.vAxis;
  if (SPW_VecNormalise(&axis) == 0.0f) axis = dir;
  VNUNIT* round = nullptr;
  SPW_VECTOR block{};
  int32_t reasons = vnWEAPON_CheckFire(distance, &dir, self->pUnit, &self->dwRoundType, &round,
                                       &emitter.vPos, &axis, &block, target, kSinceShot, kInterval,
                                       VNWEAPON_CONE_10_DEGREES, kMinRange,
                                       vnUNIT_AttrFloat(holder, VNWEAPON_ATTR_ACCURACY), holder);
  reasons = Drain(self, reasons);
  if (reasons) return reasons;
  self->vStart = emitter.vPos;
  self->vEnd = aim;
  self->fLength = distance;
  Show(self, task);
  Strike(self, holder, target, aim, dir);
  return VNWEAPON_FIRED;
}

SGE_RESULT Forward(VNENGSHOCK* self, SGE_PARAM p1, SGE_PARAM p2) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  return holder && holder->pController ? SGE_Send(holder->pController, SGM_ENGSHOCK_EMITTER, p1, p2) : 0;
}

// The heads-up display reads the charge through the pointer, or has it written to p1.
SGE_RESULT Charge(VNENGSHOCK* self, SGE_PARAM p1) {
  if (auto* out = SGE_ParamPtr<float>(p1)) *out = self->fCharge;
  return SGE_PtrResult(&self->fCharge);
}

void Draw(VNENGSHOCK* self, const VNFX_ATTACHNODE* node) {
  if (!self->pAttach || !node || node->nValue != kNodeValue) return;
  vnENGSHOCK_DrawArc(self, node);
  Release(self);
}

SGE_RESULT Answer(VNENGSHOCK* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: Recharge(self); return 0;
    case SGM_WEAPON_FIRE: return Fire(self, task, SGE_ParamPtr<VNUNIT>(p1), p2);
    case SGM_WEAPON_IN_RANGE:
    case SGM_WEAPON_HAS_AMMO: return 1;
    case SGM_WEAPON_LOAD_ROUND: return SGE_PtrResult(vnWEAPON_LoadRound(self->pUnit));
    case SGM_WEAPON_GET_ROUND_TYPE: return self->dwRoundType;
    case SGM_SOUND_FINISHED: self->nChannel = -1; return 0;
    case SGM_WEAPON_EMITTER: return Forward(self, p1, p2);
    case SGM_WEAPON_GET_CHARGE: return Charge(self, p1);
    default: return 0;
  }
}

}  // namespace

int32_t vnENGSHOCK_DrawArc(VNENGSHOCK* self, const VNFX_ATTACHNODE* node) {
  const float v0 = static_cast<float>(self->nFrame) * kFrameV;
  self->nFrame = (self->nFrame + 1) % kFrames;
  VNSTRIP strip{self->vStart, self->vEnd, kHalfWidth, self->nTexture, {}};
  vnSTRIP_AlongU(&strip, 0.0f, self->fLength * kUPerMetre, v0, v0 + kFrameV);
  return vnSTRIP_Draw(node, strip);
}

SGE_RESULT vnENGSHOCK_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNENGSHOCK, Create, End, Answer>(task, data, msg, p1, p2);
}

int32_t vnWEAPON_RegisterEngShock() { return vnUNITMAN_RegisterClass(VNENGSHOCK_CLASSROW); }
