// The nova bomb class.
#include "effects/weapons/novabomb.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/terrain/terrain.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/mission/cammsg.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// Radius of the dynamic path node the set bomb adds.
constexpr float kNodeRadius = 4.0f;
constexpr int32_t kSound = 694;
// Asked of the pool once it has played out: the sphere and the ring.
constexpr uint32_t kLastingParts = VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_RING;

constexpr VNCAMERA_SHAKE_REQUEST kShake{{}, 1.0f, 3.0f, 1, 200.0f, 50};
// The bomb bursts in the big blast, as big as one and a half times its range; its pool holds
// an entry for each wave.
constexpr float kBlastScale = 1.5f;
// StartWaves hands both the pool size and this wave table to the pool, so their counts must match.
static_assert(std::size(VNSHOCKWAVE_BIG_BLAST) == VNNOVABOMB_SHOCKWAVES);

void Create(VNNOVABOMB* self, VNUNIT* unit, const VNUNIT_CREATE*) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->nModel = -1;
  if (!unit) return;
  vnShockwave_CreatePool(&self->pPool, VNNOVABOMB_SHOCKWAVES);
  if (!SPW_LoadObject(VNNOVABOMB_MODEL, nullptr, &self->nModel, 1.0f)) self->nModel = -1;
}

// The fuse is killed only if still pending, since Detonate clears it.
void End(VNNOVABOMB* self) {
  if (!self->pUnit) return;
  vnShockwave_FreePool(&self->pPool, VNNOVABOMB_SHOCKWAVES);
  if (self->pFuse) SGE_KillTimer(self->pFuse);
  self->pFuse = nullptr;
  // The node goes with its network when the mission ends first.
  if (self->pNode && self->pNetwork == BSTAR_CurrentNetwork)
    BSTAR_RemoveDynamicNode(self->pNetwork, self->pNode);
  self->pNode = nullptr;
  vnUNIT_DestroyObjects(self->pUnit);
  self->pBomb = nullptr;
}

// Raised once per bomb: at setting when the script takes it over, otherwise at detonation.
void TellController(VNNOVABOMB* self) {
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_TECH_USED, VN_UNIT_TYPE_TECH_NOVABOMB,
                        SGE_PtrParam(&self->vPlaced));
}

// Set once, on the ground under the holder; the mission script may take it over.
int32_t Place(VNNOVABOMB* self, SGE_TASK* task) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  // A second setting or one without a holder answers 0.
  if (self->bPlaced || !holder) return 0;
  self->bPlaced = 1;
  SPW_VECTOR at = holder->vPos;
  // The ground height under the holder, raised by VNNOVABOMB_RAISE, becomes the bomb's fixed
  // position.
  SPW_GetTerrainHeight(vnMISSCONT_GetScene(), &at);
  at.z += VNNOVABOMB_RAISE;
  self->vPlaced = at;
  self->pUnit->vPos = at;
  const SPW_TRANSFORM place{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  if (self->nModel >= 0) self->pBomb = vnUNIT_PlaceObject(self->pUnit, self->nModel, &place);
  if (BSTAR_Network* network = BSTAR_CurrentNetwork) {
    self->pNetwork = network;
    // The node exists only when a network is current; nodes are connected again after each add.
    self->pNode = BSTAR_AddDynamicNode(network, &at, kNodeRadius, VNNOVABOMB_NODE_NAME);
    BSTAR_ConnectDynamicNodes(network);
  }
  SGE_TASK* script = vnMISSCONT_GetMissionTask();
  // A non-zero answer from the script means no fuse is set, so this bomb never goes off by itself.
  if (script && SGE_Send(script, SGM_NOVABOMB_PLACED, 0, 0)) {
    TellController(self);
    return 1;
  }
  self->pFuse = SGE_AddTimer(task, VNNOVABOMB_FUSE_MS, nullptr, 0);
  return 1;
}

// Every unit the bomb reaches, as the unit manager's sighting pass lists them: within its range
// and the unit's radius. Pushed away from the bomb towards a point 2 over the unit.
int32_t Blast(void* data, VNUNIT* unit, void*) {
  auto* self = static_cast<VNNOVABOMB*>(data);
  // The bomb's own unit is skipped.
  if (unit == self->pUnit) return 1;
  const SPW_VECTOR& c = self->vPlaced;
  const SPW_VECTOR off{unit->vPos.x - c.x, unit->vPos.y - c.y, unit->vPos.z - c.z};
  const float reach = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE) + vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS);
  // Reach adds the unit's radius to the bomb's range: range 10 and radius 1 take units closer than
  // 11 (squared 121).
  if (off.x * off.x + off.y * off.y + off.z * off.z >= reach * reach) return 1;
  // The push aims 2 above the unit, so the distance handed to the damage is this raised length: a
  // unit on the bomb gets distance 2 and push (0,0,1).
  SPW_VECTOR push{off.x, off.y, off.z + 2.0f};
  const float distance = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
  if (distance > 0.0f) push = {push.x / distance, push.y / distance, push.z / distance};
  else push = {0.0f, 0.0f, 1.0f};
  vnInflictDamage(self->pUnit, unit, distance, &unit->vPos, &push, nullptr);
  return 1;
}

void StartWaves(VNNOVABOMB* self, SGE_TASK* task) {
  // Range 20 gives a 30-unit sphere and ring.
  const float size = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE) * kBlastScale;
  const VNSHOCKWAVE_REQUEST blast{.pOwner = task,
                                  .dwPass = VNNOVABOMB_NODE_VALUE,
                                  .fSphereSize = size,
                                  .fRingSize = size,
                                  .vPos = self->vPlaced};
  vnShockwave_StartWaves(self->pPool, VNNOVABOMB_SHOCKWAVES, blast, VNSHOCKWAVE_BIG_BLAST);
}

void Detonate(VNNOVABOMB* self, SGE_TASK* task, const SGE_TIMER* timer) {
  // Any other timer is ignored; clearing pFuse keeps End from killing a timer that has already
  // fired.
  if (!timer || timer != self->pFuse) return;
  self->pFuse = nullptr;
  self->bDetonated = 1;
  const float range = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE);
  if (const VNUNITMAN* manager = vnUNITMAN_Get(); manager && manager->pGrid && range > 0.0f)
    vnGrid_QueryRadius(Blast, nullptr, manager->pGrid, self, &self->vPlaced, range,
                       VNUNIT_F_OBSERVABLE, 0);
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  // The sound plays at the holder while there is one, else at the bomb.
  vnSOUND_PlayEffect(kSound, holder ? &holder->vPos.x : &self->vPlaced.x);
  StartWaves(self, task);
  if (SGE_TASK* camera = vnMISSCONT_GetCameraTask()) {
    VNCAMERA_SHAKE_REQUEST shake = kShake;
    shake.vCentre = self->vPlaced;
    SGE_Send(camera, SGM_CAMERA_SHAKE, SGE_PtrParam(&shake), 0);
  }
  // The bomb model goes at the blast; only the waves remain to draw.
  vnUNIT_DestroyObjects(self->pUnit);
  self->pBomb = nullptr;
  TellController(self);
}

void Update(VNNOVABOMB* self) {
  vnShockwave_UpdatePool(self->pPool, VNNOVABOMB_SHOCKWAVES);
  if (!self->bDetonated) return;
  // In and out: asks for the sphere and ring and gets back those still running.
  uint32_t running = kLastingParts;
  vnShockwave_PoolQuery(self->pPool, VNNOVABOMB_SHOCKWAVES, &running);
  self->dwRunning = running;
}

void Draw(VNNOVABOMB* self, const VNFX_ATTACHNODE* node) {
  // Drawn only for attach nodes whose value matches the pass the waves were started with.
  if (node && node->nValue == VNNOVABOMB_NODE_VALUE) vnShockwave_DrawPool(self->pPool, VNNOVABOMB_SHOCKWAVES);
}

SGE_RESULT Answer(VNNOVABOMB* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_TIMER: Detonate(self, task, SGE_ParamPtr<const SGE_TIMER>(p1)); return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: Update(self); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pBomb);
    case SGM_WEAPON_FIRE: return Place(self, task);
    // Alternate fire reports whether the bomb has been set.
    case SGM_WEAPON_FIRE_ALTERNATE: return self->bPlaced;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnNOVABOMB_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNNOVABOMB, Create, End, Answer>(task, data, msg, p1, p2);
}

int32_t vnWEAPON_RegisterNovaBomb() { return vnUNITMAN_RegisterClass(VNNOVABOMB_CLASSROW); }
