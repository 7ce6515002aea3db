// The plasma bug's weapon and its bolt.
#include "effects/bugweapons/bugplasma.h"

#include <cstring>

#include "effects/services/effectclass.h"
#include "effects/services/strip.h"
#include "effects/weapons/projectile.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// The draw-list node value under which a bolt draws its streak.
constexpr int32_t kNodeValue = 1;

// The glow left at the launch point; the bolt keeps no hold on it.
constexpr float kGlowRaise = 1.0f;
constexpr VNPROJECTILE_SPRITE kGlow{.fWidth = 25.0f,
                                   .fHeight = 25.0f,
                                   .fValue = 0.4f,
                                   .dwColour = 0xFFFF9818u,
                                   .dwFlags = VNPROJECTILE_SPRITE_COLOURED,
                                   .afPlace = {1.4f, 0.0f, 0.0f, 1.0f}};

// The streak's texture: 3 columns of 5 rows, each cell 85 x 51 of 256 texels less a texel's
// margin so that a neighbour never bleeds in.
constexpr int32_t kColumns = 3;
constexpr float kCellStepU = 85.0f / 256.0f;
constexpr float kCellStepV = 51.0f / 256.0f;
constexpr float kCellU = 0.33203125f;
constexpr float kCellV = 0.19921875f;
// The streak reaches this far behind the bolt and this far to each side; its frame counter runs
// at 10 a second through the 15 cells.
struct STREAK {
  float fTail, fHalfWidth;
  float fFrames, fRate;
};
constexpr STREAK kStreak{25.0f, 5.0f, 15.0f, 10.0f};

// Weapon.

void Launch(const VNBUGPLASMA_WEAPON* self, const SPW_VECTOR* at, const SPW_VECTOR* dir) {
  if (!self->pUnit || !at || !dir) return;
  VNUNIT_CREATE c{};
  c.nType = VN_UNIT_TYPE_PROJECTILE_BUGPLASMA;
  c.dwPlayer = self->pUnit->dwPlayer;
  c.vPos = *at;
  c.pParent = self->pUnit;
  c.nBinding = 1;
  c.vDir = *dir;
  // No free unit record: nothing is launched, and nothing to report.
  vnUNITMAN_CreateUnit(&c, nullptr);
}

// Answers that skip the kernel's default handling.
bool AnswersAtOnce(int32_t msg) {
  switch (msg) {
    case SGM_UNIT_FRAME_POSITION:
    case SGM_UNIT_GET_OBJECT:
    case SGM_WEAPON_GET_HOLD_KIND:
    case SGM_WEAPON_LOAD_ROUND:
    case SGM_WEAPON_GET_ROUND_TYPE:
    case SGM_UNIT_GET_CLASS: return true;
    default: return false;
  }
}

// Bolt.

void CreateBolt(VNBUGPLASMA_BOLT* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* c) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  if (!unit || !c) return;
  unit->vPos = c->vPos;
  self->vDir = c->vDir;
  self->vNext = c->vPos;
  self->pTimer = SGE_AddTimer(task, VNBUGPLASMA_LIFE_MS, nullptr, SGE_TIMER_REPEAT);
  self->dwTexture = vnMISSCONT_GetEffectTextureID(VNBUGPLASMA_TEXTURE);
  const SPW_VECTOR glow{c->vPos.x, c->vPos.y, c->vPos.z + kGlowRaise};
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(VNEFFECT_CLASS_FLASH), glow, kGlow);
  self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, kNodeValue);
}

void EndBolt(VNBUGPLASMA_BOLT* self) {
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  if (self->pAttach) vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
}

// A finished bolt leaves its list and asks for its removal, once.
void Finish(VNBUGPLASMA_BOLT* self) {
  if (self->pAttach) vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  vnPROJECTILE_PostRemoval(self->pUnit, &self->bRemovalPosted);
}

const SPW_VECTOR* Move(VNBUGPLASMA_BOLT* self) {
  const VNUNIT* u = self->pUnit;
  const float step = SGE_GetFrameTime() * vnUNIT_AttrFloat(u, VN_ATTR_SPEED);
  self->vNext = SPW_VAdd(u->vPos, SPW_VScale(self->vDir, step));
  // Measured before this move: the bolt is done the frame after it crossed.
  if (u->vPos.z > VNBUGPLASMA_CEILING) self->bDone = 1;
  return &self->vNext;
}

void DrawStreak(VNBUGPLASMA_BOLT* self, const VNFX_ATTACHNODE* node) {
  const SPW_VECTOR head = self->pUnit->vPos;
  const SPW_VECTOR tail = SPW_VSub(head, SPW_VScale(self->vDir, kStreak.fTail));
  const auto n = static_cast<int32_t>(self->fFrame);
  const float u0 = static_cast<float>(n % kColumns) * kCellStepU;
  const float v0 = static_cast<float>(n / kColumns) * kCellStepV;
  // The cells run across the streak: u to the side, v along it.
  const VNSTRIP streak{tail, head, kStreak.fHalfWidth, self->dwTexture,
                       {{u0, v0}, {u0 + kCellU, v0}, {u0 + kCellU, v0 + kCellV}, {u0, v0 + kCellV}}};
  // Seen end on, the streak has no width this frame; its frames run on all the same.
  if (vnSTRIP_Draw(node, streak) < 0) return;
  self->fFrame += kStreak.fRate * SGE_GetFrameTime();
  if (self->fFrame >= kStreak.fFrames) self->fFrame = 0.0f;
}

void Draw(VNBUGPLASMA_BOLT* self, const VNFX_ATTACHNODE* node) {
  if (!self->pAttach) return;
  if (self->bDone) {
    Finish(self);
    return;
  }
  if (node && node->nValue == kNodeValue) DrawStreak(self, node);
}

SGE_RESULT BoltAnswer(VNBUGPLASMA_BOLT* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1) {
  if (msg == SGM_TASK_CREATE) return 0;
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_DESTROY: EndBolt(self); return 0;
    case SGM_TASK_TIMER: self->bDone = 1; return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    // A bolt that is never drawn (no node on the list) still leaves once done.
    case SGM_UNIT_UPDATE:
      if (!self->bDone) return 0;
      Finish(self);
      return 1;
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(Move(self));
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->pUnit);
    case SGM_WEAPON_GET_ROUND_TYPE: return VNWEAPON_NO_ROUND;
    default: (void)task; return 0;
  }
}

}  // namespace

SGE_RESULT vnBUGPLASMA_WeaponHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                     SGE_PARAM p1, SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNBUGPLASMA_WEAPON>(task);
  SGE_RESULT answer = 0;
  if (self && msg == SGM_TASK_CREATE) {
    self->pUnit = SGE_ParamPtr<VNUNIT>(p1);
  } else if (self && msg == SGM_WEAPON_FIRE_AT_POINT) {
    Launch(self, SGE_ParamPtr<const SPW_VECTOR>(p1), SGE_ParamPtr<const SPW_VECTOR>(p2));
  } else if (self && msg == SGM_UNIT_GET_UNIT) {
    answer = SGE_PtrResult(self->pUnit);
  } else if (msg == SGM_WEAPON_GET_ROUND_TYPE) {
    return VNWEAPON_NO_ROUND;
  }
  if (AnswersAtOnce(msg)) return answer;
  SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  return answer;
}

SGE_RESULT vnBUGPLASMA_BoltHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                   SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNBUGPLASMA_BOLT>(task);
  if (self && msg == SGM_TASK_CREATE)
    CreateBolt(self, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
  const SGE_RESULT answer = self ? BoltAnswer(self, task, msg, p1) : 0;
  if (AnswersAtOnce(msg)) return answer;
  SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  return answer;
}
