// The consort's sparks: the crackle's start and stop, the shot that binds a target, the draw
// that builds the bolt and the burn of every frame.
#include "effects/bugweapons/bugspark.h"

#include <algorithm>
#include <iterator>

#include "effects/bugweapons/bugweapon.h"
#include "engine/dobject/dobject.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/mission/effecttexture.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// The bolt's node on the effect list draws with this value.
constexpr int32_t kPass = 1;

// Stops the crackle if a channel is held and always marks none with -1, so the destroy path and a
// later Start never stop a channel twice.
void StopSound(VNBUGSPARK* self) {
  if (self->nChannel >= 0) vnSOUND_StopChannel(self->nChannel);
  self->nChannel = -1;
}

// Any crackle still playing is stopped first, so starts in quick succession leave at most one
// channel held; a weapon without a holder stays silent.
void Start(VNBUGSPARK* self, SGE_TASK* task) {
  StopSound(self);
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder) return;
  // One of VNBUGSPARK_SOUNDS effects is picked at random: 649 + rand % 2 gives 649 or 650, played
  // at the holder's position. The channel is handed to this task, and the SGM_SOUND_FINISHED case
  // below resets nChannel to -1.
  self->nChannel = vnSOUND_PlayEffect(VNBUGSPARK_SOUND + PLAT_Rand() % VNBUGSPARK_SOUNDS, &holder->vPos.x);
  if (self->nChannel >= 0) vnSOUND_SetChannelOwner(self->nChannel, task);
}

// Unbinds the target and forgets branches and hits, so Burn damages nothing more and a draw still
// due builds no bolt; pAttach is left alone, and that draw still releases it.
void Clear(VNBUGSPARK* self) {
  self->dwTarget = 0;
  std::fill(std::begin(self->adwBranch), std::end(self->adwBranch), 0u);
  std::fill(std::begin(self->adwHit), std::end(self->adwHit), 0u);
}

void ReleaseNode(VNBUGSPARK* self) {
  if (self->pAttach) vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
}

// A shot binds its target and asks for one draw, which builds the bolt; shots while a draw is
// due change nothing.
SGE_RESULT Bind(VNBUGSPARK* self, SGE_TASK* task, const VNUNIT* target) {
  // A held node means a draw is still due, so the shot is refused until Draw releases it.
  if (self->pAttach) return VNWEAPON_NOT_READY;
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  SPW_DOBJECT* model = vnWEAPON_ObjectOf(holder);
  SPW_MATRIX m{};
  // The shot fails without a target, a holder model, or the model's node named by
  // VNBUGSPARK_MUZZLE.
  if (!target || !model || !SPW_GetNamedNodeTransform(model, VNBUGSPARK_MUZZLE, &m, nullptr))
    return VNWEAPON_CANNOT_FIRE;
  // The node's translation row is kept as the muzzle, so the bolt starts where the node stood at
  // the shot, not at the draw.
  self->vMuzzle = {m.m[3][0], m.m[3][1], m.m[3][2]};
  self->dwTarget = target->dwId;
  // The node is tagged with kPass; Draw acts only on nodes carrying that value.
  self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, kPass);
  return VNWEAPON_FIRED;
}

// The node is released whether or not a bolt was built, which lets the next shot bind again.
void Draw(VNBUGSPARK* self, const VNFX_ATTACHNODE* node) {
  if (!node || node->nValue != kPass) return;
  if (self->dwTarget) {
    VNBUGSPARK_BOLT bolt;
    if (vnBUGSPARK_BuildBolt(self, &bolt)) vnBUGSPARK_DrawBolt(self, &bolt, node);
  }
  ReleaseNode(self);
}

// The units the last bolt reached burn every frame; those gone are passed over.
void Burn(VNBUGSPARK* self) {
  // A zero push direction and a distance of 0 go to each damage call.
  const SPW_VECTOR none{0.0f, 0.0f, 0.0f};
  // Empty slots hold 0 and are skipped; ids that no longer resolve to a unit are passed over too.
  for (uint32_t id : self->adwHit) {
    VNUNIT* unit = id ? vnUNITMAN_GetUnit(id) : nullptr;
    if (!unit) continue;
    SPW_VECTOR hit = unit->vPos;
    // The unit's controller may move the hit point from its position to its locator.
    if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_GET_LOCATOR, SGE_PtrParam(&hit), 0);
    vnInflictDamage(self->pUnit, unit, 0.0f, &hit, &none, nullptr);
  }
}

void Create(VNBUGSPARK* self, VNUNIT* unit) {
  self->pUnit = unit;
  self->pAttach = nullptr;
  // Both textures are looked up once at creation and kept as ids.
  self->nTexture = vnMISSCONT_GetEffectTextureID(VNBUGSPARK_TEXTURE);
  self->nDestTexture = vnMISSCONT_GetEffectTextureID(VNBUGSPARK_DEST_TEXTURE);
  self->nChannel = -1;
  Clear(self);
}

SGE_RESULT Answer(VNBUGSPARK* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (msg == SGM_TASK_CREATE) {
    Create(self, SGE_ParamPtr<VNUNIT>(p1));
    return 0;
  }
  // Without a unit from creation, every message is answered 0.
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_DESTROY:
      StopSound(self);
      ReleaseNode(self);
      return 0;
    case SGM_BUGSPARK_START: Start(self, task); return 1;
    case SGM_SOUND_FINISHED: self->nChannel = -1; return 0;
    case SGM_BUGSPARK_STOP: Clear(self); return 1;
    case SGM_WEAPON_FIRE: return Bind(self, task, SGE_ParamPtr<const VNUNIT>(p1));
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: Burn(self); return 0;
    case SGM_WEAPON_IN_RANGE: {
      const auto* target = SGE_ParamPtr<const VNUNIT>(p1);
      return vnBUGWEAPON_Reach(self->pUnit, target ? &target->vPos : nullptr,
                               vnBUGWEAPON_Range(self->pUnit), nullptr);
    }
    // Messages not handled here fall to the bug weapons' shared answers.
    default: return vnBUGWEAPON_Common(msg);
  }
}

}  // namespace

SGE_RESULT vnBUGSPARK_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNBUGSPARK, Answer>(task, data, msg, p1, p2);
}
