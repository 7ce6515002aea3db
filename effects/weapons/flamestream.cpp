// The flame stream: emission, the handler and the particles' flight to their range.
#include "effects/weapons/flamestream.h"

#include <algorithm>
#include <cmath>

#include "effects/services/effectclass.h"
#include "effects/weapons/firespot.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/memory/memblock.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/featunit/featunit.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// The gas bug's weapon, whose cloud never leaves fire spots.
constexpr int32_t kGasWeaponType = 152;
// Frames without an emission that end a burst.
constexpr int32_t kIdleFrames = 5;

// Additive, looping through the class's frames; the two further bits are kept as the sprites
// were always made.
constexpr uint32_t kSpriteFlags =
    SPW_SPRITE_ADDITIVE | SPW_SPRITE_ANIMATED | SPW_SPRITE_LOOP | 0x800u | 0x80u;
// The trace meets the path network's obstacles and passes the ignored unit's scenery item.
constexpr uint32_t kTraceOptions = VNCOMBAT_TRACE_NETWORK | VNCOMBAT_TRACE_IGNORE;
// A sprite particle starts up to this far along, so that a burst does not leave as one blob.
constexpr float kSpriteHeadStart = 2.0f;
constexpr float kSpinSpread = 3.0f;
// One particle in this many that meets something leaves a fire spot.
constexpr int kSpotOdds = 5;
constexpr float kSpotLife = 10.0f;
constexpr float kSpotRiseMin = 1.0f, kSpotRiseSpread = 2.0f;
// The attribute values just before the range: what a spot keeps, halved.
constexpr int32_t kSpotKeep0 = VN_ATTR_RANGE - 1;
constexpr int32_t kSpotKeep1 = VN_ATTR_RANGE - 2;
// Animation cells of the stream texture over a particle's flight.
constexpr float kDrawnCells = 16.0f;

// Divides by PLAT_RAND_MAX, so the result reaches 1 only when PLAT_Rand returns that maximum.
float Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

// The weapon unit's controller task, or null without an owner; callers check for null before
// sending to it.
SGE_TASK* TaskOf(const VNFLAME* flame) { return flame->pOwner ? flame->pOwner->pController : nullptr; }

// Gives the holder's position while the weapon is held, else the weapon's own position, and null
// without an owner; the pointer is to x of an x, y, z triple.
const float* HolderPosition(const VNFLAME* flame) {
  const VNUNIT* holder = vnWEAPON_GetHolder(flame->pOwner);
  if (holder) return &holder->vPos.x;
  return flame->pOwner ? &flame->pOwner->vPos.x : nullptr;
}

// -1 marks "no channel", and vnFLAME_Emit starts the loop sound only while nChannel is -1.
void StopChannel(VNFLAME* flame) {
  if (flame->nChannel >= 0) vnSOUND_StopChannel(flame->nChannel);
  flame->nChannel = -1;
}

// bound picks vnSOUND_PlayEffectAt over vnSOUND_PlayEffect. A failed play leaves nChannel
// negative, so the next emission tries the loop sound again.
void PlayOwned(VNFLAME* flame, int32_t sound, const float* at, bool bound) {
  const int32_t channel = bound ? vnSOUND_PlayEffectAt(sound, at) : vnSOUND_PlayEffect(sound, at);
  flame->nChannel = channel;
  if (channel >= 0) vnSOUND_SetChannelOwner(channel, TaskOf(flame));
}

// A feature unit stands in the scene as its scenery item: that is what the trace can pass.
SPW_FEATUREINST* ItemOf(const VNUNIT* unit) {
  // Only a feature unit yields an item; any other unit, or null, gives null, so the trace then
  // passes nothing.
  SGE_TASK* controller = unit ? unit->pController : nullptr;
  if (!controller || controller->nTypeId != VNTT_FEATURE_UNIT) return nullptr;
  const VNFEATUNIT* f = SGE_TaskData<VNFEATUNIT>(controller);
  return f ? f->pIntact : nullptr;
}

// Reuses a record from the free list when there is one, unlinking it before value-initialising it,
// which also clears its link; otherwise it callocs a zeroed one. Either way the record comes back
// zeroed, and it is null only when the allocation fails.
template <class T>
T* Take(SGE_DLLNODE* freeList) {
  if (T* r = SGE_ListFirstRecord<T>(freeList)) {
    SGE_ListUnlink(&r->link);
    *r = T{};
    return r;
  }
  return static_cast<T*>(SGE_MemCalloc(SGE_GameMem, sizeof(T)));
}

// Frees the node pointer itself; this frees the whole record because both VNFLAME_PARTICLE and
// VNFLAME_NODE begin with their link.
void FreeList(SGE_DLLNODE* head) {
  while (SGE_DLLNODE* n = SGE_ListPopHead(head)) SGE_MemFree(n);
}

// The id is cleared first, so when there is no unit manager task or creation fails, dwSpotUnitId
// stays 0 and LeaveSpot tries again on the next spot.
void CreateSpotManager(VNFLAME* flame) {
  const VNUNIT* owner = flame->pOwner;
  flame->dwSpotUnitId = 0;
  if (!owner || !vnUNITMAN_GetTask()) return;
  VNUNIT_CREATE c{};
  c.nType = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
  c.dwPlayer = owner->dwPlayer;
  c.vPos = owner->vPos;
  c.nBinding = 1;
  c.vDir = {0.0f, 1.0f, 0.0f};
  if (VNUNIT* manager = vnUNITMAN_CreateUnit(&c, nullptr)) flame->dwSpotUnitId = manager->dwId;
}

// The continues bit tells the burn code whether the stretch from the previous node counts. On a
// failed allocation the node is just left out of the chain.
void AddNode(VNFLAME* flame, VNFLAME_PARTICLE* particle, bool continues) {
  auto* node = Take<VNFLAME_NODE>(&flame->freeNodes);
  if (!node) {
    PLAT_Trace("[GENERIC_FLAME] Error allocating memory\n");
    return;
  }
  node->pParticle = particle;
  node->dwBits = continues ? VNFLAME_N_CONTINUES : 0;
  SGE_ListAddTail(&flame->nodes, &node->link);
}

// Clearing VNFLAME_P_ALIVE is how vnFLAME_Burn tells that a node's particle is dead, since nodes
// keep pointing at released particles.
void ReleaseParticle(VNFLAME* flame, VNFLAME_PARTICLE* p) {
  if (p->pSprite) SPW_DestroySprite(p->pSprite);
  p->pSprite = nullptr;
  p->dwBits &= ~VNFLAME_P_ALIVE;
  SGE_ListUnlink(&p->link);
  SGE_ListAddTail(&flame->freeParticles, &p->link);
}

// The sprite's half width and height both start at half the base size. The particle becomes the
// callback's user data, so vnFLAME_SpriteCallback can grow and fade it.
bool MakeSprite(VNFLAME* flame, VNFLAME_PARTICLE* p, const SPW_VECTOR& at) {
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  const float half = 0.5f * flame->fBaseSize;
  p->pSprite = SPW_CreateSprite(vnMISSCONT_GetScene(), vnEFFECT_GetClass(flame->nParticleClass), &place,
                                half, half, 1.0f, nullptr, kSpriteFlags);
  if (!p->pSprite) return false;
  SPW_SetSpriteUserData(p->pSprite, vnFLAME_SpriteCallback, p);
  return true;
}

// The line of the particle ends at the first thing it meets.
void TraceLine(VNFLAME_PARTICLE* p, const VNUNIT* ignore) {
  const VNCOMBAT_SHOT shot{p->vStart, p->vDir, p->fRange};
  SPW_VECTOR hit{};
  float distance = 0.0f;
  if (vnCOMBAT_TraceShotEx(&shot, &hit, nullptr, nullptr, kTraceOptions, ItemOf(ignore), &distance)) {
    p->dwBits |= VNFLAME_P_HIT;
    p->fRange = distance;
  }
}

// A fire spot where the particle's line ended; a flame manager that went is made anew.
void LeaveSpot(VNFLAME* flame, const SPW_VECTOR& end) {
  const VNUNIT* owner = flame->pOwner;
  // rise is between 1 and 3 (for example, Rand01 0.5 gives 2). The spot sits that far above the
  // end point, and its size is that same value.
  const float rise = kSpotRiseMin + Rand01() * kSpotRiseSpread;
  VNFIRESPOT_RECORD spot{};
  spot.vPos[0] = end.x;
  spot.vPos[1] = end.y;
  spot.vPos[2] = end.z + rise;
  spot.fSize = rise;
  spot.fLife = kSpotLife;
  spot.afKeep[0] = 0.5f * vnUNIT_AttrFloat(owner, kSpotKeep0);
  spot.afKeep[1] = 0.5f * vnUNIT_AttrFloat(owner, kSpotKeep1);
  spot.dwKind = VNFIRESPOT_KIND_PLAIN;
  // A manager id that no longer resolves to a unit with a controller is replaced by creating a new
  // manager. If that creation fails too, the spot is dropped.
  VNUNIT* manager = vnUNITMAN_GetUnit(flame->dwSpotUnitId);
  if (!manager || !manager->pController) {
    CreateSpotManager(flame);
    manager = vnUNITMAN_GetUnit(flame->dwSpotUnitId);
  }
  if (manager && manager->pController)
    SGE_Send(manager->pController, SGM_FLAME_ADDSPOT, SGE_PtrParam(&spot), 0);
}

void EndParticle(VNFLAME* flame, VNFLAME_PARTICLE* p) {
  // A spot needs all three: the line must have hit something, the weapon must not be the gas type,
  // and a one in kSpotOdds roll must succeed. The end point is vStart plus vDir times the
  // shortened range.
  if ((p->dwBits & VNFLAME_P_HIT) && flame->pOwner->nType != kGasWeaponType &&
      PLAT_Rand() % kSpotOdds == 0)
    LeaveSpot(flame, SPW_VAdd(p->vStart, SPW_VScale(p->vDir, p->fRange)));
  ReleaseParticle(flame, p);
}

// The timer's period is 1000 / nodes per second in whole milliseconds (6 per second gives 166 ms);
// the max with 1 keeps a zero setting from dividing by zero. Starting nIdleFrames above
// kIdleFrames keeps Update from ending a burst that never began.
void Create(VNFLAME* flame, SGE_TASK* task) {
  SGE_ListInit(&flame->nodes);
  SGE_ListInit(&flame->freeNodes);
  SGE_ListInit(&flame->particles);
  SGE_ListInit(&flame->freeParticles);
  const int32_t perSecond = std::max(flame->nNodesPerSecond, 1);
  flame->pTimer = SGE_AddTimer(task, static_cast<uint32_t>(1000 / perSecond), nullptr, SGE_TIMER_REPEAT);
  CreateSpotManager(flame);
  flame->pAttach = nullptr;
  flame->nChannel = -1;
  flame->nIdleFrames = kIdleFrames + 1;
}

// The sprites are found in the scene: a sprite set that went first took its sprites along.
void DestroySprites(VNFLAME* flame) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene) return;
  // A sprite is destroyed only when it matches both the callback and this flame, so the sprites of
  // other streams stay.
  for (SPW_SPRITE* sprite : SGE_ListRecords<SPW_SPRITE>(&scene->sprites))
    if (sprite->pfnCallback == vnFLAME_SpriteCallback &&
        static_cast<VNFLAME_PARTICLE*>(sprite->pUser)->pFlame == flame)
      SPW_DestroySprite(sprite);
}

// Sprites go before the particle lists are freed, because each sprite's user data points into a
// particle.
void Destroy(VNFLAME* flame) {
  StopChannel(flame);
  DestroySprites(flame);
  FreeList(&flame->particles);
  FreeList(&flame->freeParticles);
  FreeList(&flame->nodes);
  FreeList(&flame->freeNodes);
  if (flame->pTimer) SGE_KillTimer(flame->pTimer);
  flame->pTimer = nullptr;
  vnFX_AttachNodeRelease(flame->pAttach);
  flame->pAttach = nullptr;
}

void Update(VNFLAME* flame, SGE_TASK* task) {
  if (flame->nChannel >= 0) vnSOUND_SetChannelPosition(flame->nChannel, HolderPosition(flame));
  // vnFLAME_Emit resets the count to 0, and each update adds one. On reaching 5, the burst end is
  // sent. After that the count stays at 5 because the test fails, so each burst ends once.
  if (flame->nIdleFrames < kIdleFrames && ++flame->nIdleFrames == kIdleFrames)
    SGE_Send(task, SGM_FLAME_BURST_END, 0, 0);
  vnFLAME_MoveParticles(flame);
  vnFLAME_Burn(flame);
}

// Setting VNFLAME_S_FIRING keeps later emissions from sending another burst start.
void StartBurst(VNFLAME* flame) {
  StopChannel(flame);
  PlayOwned(flame, flame->nStartSound, HolderPosition(flame), false);
  flame->dwState |= VNFLAME_S_FIRING;
}

// The stream's last particle closes the chain, so that the tail of a burst burns too.
void EndBurst(VNFLAME* flame) {
  auto* newest = SGE_ListLastRecord<VNFLAME_PARTICLE>(&flame->particles);
  const auto* last = SGE_ListLastRecord<VNFLAME_NODE>(&flame->nodes);
  // The closing node is added only when the newest particle is not already the last node's
  // particle, so the same particle never gets two nodes in a row.
  if (newest && (!last || last->pParticle != newest)) AddNode(flame, newest, true);
  flame->dwState &= ~VNFLAME_S_FIRING;
  StopChannel(flame);
  PlayOwned(flame, flame->nEndSound, HolderPosition(flame), false);
}

}  // namespace

// The whole record is reset, so the state bits, the lists and nTexture all start at zero.
void vnFLAME_Setup(VNFLAME* flame, VNUNIT* owner, const VNFLAME_SETTINGS& settings) {
  *flame = VNFLAME{};
  flame->pOwner = owner;
  flame->nStartSound = settings.nStartSound;
  flame->nLoopSound = settings.nLoopSound;
  flame->nEndSound = settings.nEndSound;
  flame->fScale = settings.fScale;
  flame->nNodesPerSecond = settings.nNodesPerSecond;
  flame->fStreamRadius = settings.fStreamRadius;
  flame->fBaseSize = settings.fBaseSize;
  flame->fGrowth = settings.fGrowth;
  flame->nParticleClass = settings.nParticleClass;
  flame->nChannel = -1;
}

int32_t vnFLAME_Spray(VNFLAME* flame, const SPW_VECTOR* at, const SPW_VECTOR* along) {
  if (!at || !along) return VNWEAPON_CANNOT_FIRE;
  SPW_VECTOR dir = *along;
  // Written as !(length > 0) so that a zero-length or NaN direction is refused too.
  if (!(SPW_VecNormalise(&dir) > 0.0f)) return VNWEAPON_CANNOT_FIRE;
  return vnFLAME_Emit(flame, at, &dir, nullptr) ? VNWEAPON_FIRED : VNWEAPON_CANNOT_FIRE;
}

int32_t vnFLAME_Emit(VNFLAME* flame, const SPW_VECTOR* pos, const SPW_VECTOR* dir,
                     const VNUNIT* ignore) {
  // An early return here leaves nIdleFrames alone, so a failed call does not keep the burst going.
  if (!flame || !flame->pOwner || !pos || !dir) return 0;
  flame->nIdleFrames = 0;
  const bool starts = !(flame->dwState & VNFLAME_S_FIRING);
  if (starts && TaskOf(flame)) SGE_Send(TaskOf(flame), SGM_FLAME_BURST_START, 0, 0);
  if (flame->nChannel < 0) PlayOwned(flame, flame->nLoopSound, &pos->x, true);
  auto* p = Take<VNFLAME_PARTICLE>(&flame->freeParticles);
  if (!p) {
    PLAT_Trace("[GENERIC_FLAME] Failed to allocate memory\n");
    return 0;
  }
  SGE_ListAddTail(&flame->particles, &p->link);
  p->pFlame = flame;
  p->vPos = *pos;
  const bool drawn = (flame->dwState & VNFLAME_S_DRAWN) != 0;
  // Drawn mode makes no sprite; it attaches the weapon task to the attach display once and draws
  // from SGM_TASK_DRAW. Sprite mode gives up the particle when its sprite cannot be made.
  if (drawn) {
    if (!flame->pAttach)
      flame->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), TaskOf(flame), nullptr, 0);
  } else if (!MakeSprite(flame, p, *pos)) {
    PLAT_Trace("[GENERIC_FLAME] Error, SPW_CreateSprite\n");
    ReleaseParticle(flame, p);
    return 0;
  }
  p->dwBits = VNFLAME_P_ALIVE;
  p->vStart = *pos;
  p->vDir = *dir;
  p->fRange = vnUNIT_AttrFloat(flame->pOwner, VN_ATTR_RANGE);
  p->fTravelled = drawn ? 0.0f : Rand01() * kSpriteHeadStart;
  p->fSpin = Rand01() * kSpinSpread - 0.5f * kSpinSpread;
  TraceLine(p, ignore);
  // The timer only sets VNFLAME_S_NODE_DUE; the node is laid at the next emission. It continues
  // the chain unless this emission starts a burst.
  if (flame->dwState & VNFLAME_S_NODE_DUE) {
    AddNode(flame, p, !starts);
    flame->dwState &= ~VNFLAME_S_NODE_DUE;
  }
  return 1;
}

void vnFLAME_MoveParticles(VNFLAME* flame) {
  // step is the frame time times the owner's speed attribute, so every particle moves the same
  // distance each frame.
  const float step = SGE_GetFrameTime() * vnUNIT_AttrFloat(flame->pOwner, VN_ATTR_SPEED);
  const bool drawn = (flame->dwState & VNFLAME_S_DRAWN) != 0;
  for (VNFLAME_PARTICLE* p : SGE_ListRecords<VNFLAME_PARTICLE>(&flame->particles)) {
    p->fTravelled += step;
    // The cell follows the share of range flown: travelled 5 of range 10 gives 0.5 × 16 = cell 8,
    // and the last cell, 15, is kept at the end.
    if (drawn && p->fRange > 0.0f)
      p->nFrame = std::min(static_cast<int32_t>(p->fTravelled / p->fRange * kDrawnCells),
                           static_cast<int32_t>(kDrawnCells) - 1);
    if (p->fTravelled >= p->fRange) {
      EndParticle(flame, p);
      continue;
    }
    // The position is worked out again from the start each frame rather than added up, so errors
    // do not build up.
    p->vPos = SPW_VAdd(p->vStart, SPW_VScale(p->vDir, p->fTravelled));
    if (p->pSprite) {
      p->pSprite->place.x = p->vPos.x;
      p->pSprite->place.y = p->vPos.y;
      p->pSprite->place.z = p->vPos.z;
    }
  }
}

int32_t vnFLAME_SpriteCallback(SPW_SPRITE* sprite, void* user) {
  const auto* p = static_cast<const VNFLAME_PARTICLE*>(user);
  if (!sprite || !p || !p->pFlame) return 1;
  const VNFLAME* flame = p->pFlame;
  // For example, travelled 4 with growth 0.5 and base 0.5 gives 4 × 0.1 × 0.5 + 0.5 = 0.7, a half
  // size of 0.35.
  const float size = p->fTravelled * 0.1f * flame->fGrowth + flame->fBaseSize;
  sprite->fHalfWidth = sprite->fHalfHeight = 0.5f * size;
  sprite->place.fRotation += SGE_GetFrameTime() * p->fSpin;
  // Fades as 255 divided by the whole units travelled (at least 1): 3.7 gives 3, so 85. The
  // 0x01010101 multiply copies that level into all four bytes of each corner colour.
  const auto whole = std::max(1, static_cast<int32_t>(p->fTravelled));
  const uint32_t level = 255u / static_cast<uint32_t>(whole);
  for (uint32_t& corner : sprite->adwColour) corner = level * 0x01010101u;
  return 1;
}

SGE_RESULT vnFLAME_HandleMessage(VNFLAME* flame, SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                 SGE_PARAM p1, SGE_PARAM p2) {
  // Without an owner, every message goes straight to the default handler, whose result is always
  // what this returns.
  if (flame && flame->pOwner) {
    switch (msg) {
      case SGM_TASK_CREATE: Create(flame, task); break;
      case SGM_TASK_DESTROY: Destroy(flame); break;
      case SGM_TASK_TIMER: flame->dwState |= VNFLAME_S_NODE_DUE; break;
      case SGM_TASK_DRAW:
        if (flame->dwState & VNFLAME_S_DRAWN)
          vnFLAME_DrawParticles(flame, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1));
        break;
      case SGM_UNIT_UPDATE: Update(flame, task); break;
      case SGM_SOUND_FINISHED: flame->nChannel = -1; break;
      case SGM_FLAME_BURST_START: StartBurst(flame); break;
      case SGM_FLAME_BURST_END: EndBurst(flame); break;
      default: break;
    }
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
