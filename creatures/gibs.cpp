// The gib service's task: its lists, the bursts of pieces and the routing of the requests.
#include "creatures/gibs.h"

#include <cmath>
#include <cstddef>

#include "creatures/gibs_internal.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/memory/memblock.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/combat/combat.h"
#include "world/unittype/unittype.h"
#include "world/unitman/unitman.h"

// The damage model's effect record is read as a request.
static_assert(offsetof(VNDAMAGE_EFFECT, vHit) == offsetof(VNGIB_REQUEST, vHit));
// Each of these fields must sit where the request's matching field does, since the record is
// passed as a VNGIB_REQUEST; vDir becomes vDir1, vUp becomes vDir2 and afValues becomes the size.
static_assert(offsetof(VNDAMAGE_EFFECT, vDir) == offsetof(VNGIB_REQUEST, vDir1));
static_assert(offsetof(VNDAMAGE_EFFECT, vUp) == offsetof(VNGIB_REQUEST, vDir2));
static_assert(offsetof(VNDAMAGE_EFFECT, pTarget) == offsetof(VNGIB_REQUEST, pUnit));
static_assert(offsetof(VNDAMAGE_EFFECT, afValues) == offsetof(VNGIB_REQUEST, fSize));
// Both names of each message must share a number, so the handler's cases catch either one.
static_assert(SGM_GIBS_THROW == SGM_BUGGIBS_GIBS && SGM_GIBS_SMOKE == SGM_BUGGIBS_SMOKE &&
              SGM_GIBS_BURN == SGM_BUGGIBS_BURN);

namespace {

void InitLists(VNGIBS* self) {
  for (SGE_DLLNODE* l : {&self->pieces, &self->freePieces, &self->splats, &self->freeSplats,
                         &self->burning, &self->freeBurning})
    SGE_ListInit(l);
}

void FreeLists(VNGIBS* self) {
  for (SGE_DLLNODE* l : {&self->pieces, &self->freePieces, &self->splats, &self->freeSplats,
                         &self->burning, &self->freeBurning})
    SGE_ListFreeAll(l);
}

void Create(VNGIBS* self, SGE_TASK* task) {
  InitLists(self);
  // A repeating frame timer, killed and cleared in Destroy.
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

// Sprites and flames go before their records: the sprite pass and the particle jets would read
// freed ones.
void Destroy(VNGIBS* self) {
  vnGIB_EndSprites(self);
  vnGIB_EndBurning(self);
  FreeLists(self);
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  // Cleared so that a second Destroy skips the kill.
  self->pTimer = nullptr;
}

// Turned by the angle about x, then by the other about y.
SPW_VECTOR TurnXY(const SPW_VECTOR& d, float ax, float ay) {
  const SPW_VECTOR x{d.x, d.y * std::cos(ax) - d.z * std::sin(ax), d.y * std::sin(ax) + d.z * std::cos(ax)};
  return {x.x * std::cos(ay) + x.z * std::sin(ay), x.y, -x.x * std::sin(ay) + x.z * std::cos(ay)};
}

SPW_VECTOR BurstDirection(const VNGIB_REQUEST* r) {
  // The first direction plus twice the second, normalised: (1, 0, 0) and (0, 0, 1) give about
  // (0.447, 0, 0.894).
  SPW_VECTOR d = SPW_VAdd(r->vDir1, SPW_VScale(r->vDir2, 2.0f));
  SPW_VecNormalise(&d);
  // A spread of zero, below zero or NaN keeps that direction; a spread of 0.25 turns it up to π/4
  // either way about x and about y.
  if (!(r->fSpread > 0.0f)) return d;
  const float ax = vnGIB_RandSigned() * r->fSpread * SPW_PI;
  const float ay = vnGIB_RandSigned() * r->fSpread * SPW_PI;
  return TurnXY(d, ax, ay);
}

// rand() % 4 pieces; piece i flies at the speed left after the drops of the ones before it,
// and none is made at 0.1 or slower.
void Throw(VNGIBS* self, const VNGIB_REQUEST* r) {
  if (!r) return;
  const int32_t count = PLAT_Rand() % 4;
  // With no unit the type is -1, which falls to red blood.
  const int32_t kind = vnGIB_BloodKind(r->pUnit ? r->pUnit->nType : -1);
  const SPW_VECTOR dir = BurstDirection(r);
  float speed = r->fSpeed;
  for (int32_t i = 0; i < count && speed > VNGIB_MIN_SPEED; ++i) {
    // Only the first piece can splat, one time in three.
    const bool splats = i == 0 && PLAT_Rand() % 3 == 0;
    // A piece that cannot be made ends the burst.
    if (!vnGIB_MakePiece(self, r, kind, SPW_VScale(dir, speed), splats)) return;
    // The first drop is 0: from speed 5, the pieces fly at 5, 5 and 4.
    speed -= static_cast<float>(i);
  }
}

}  // namespace

int32_t vnGIB_BloodKind(int32_t unitType) {
  switch (unitType) {
    case VN_UNIT_TYPE_BUG_BLISTERBOMBER:
    case VN_UNIT_TYPE_BUG_PLASMA:
    case VN_UNIT_TYPE_WEAPON_BUGEXPLODE: return VNGIB_BLOOD_PALE;
    case VN_UNIT_TYPE_BUG_TANKER: return VNGIB_BLOOD_TANKER;
    default: return VNGIB_BLOOD_RED;
  }
}

void* vnGIB_Take(SGE_DLLNODE* freeList, uint32_t bytes, const char* what) {
  // A popped node is the record itself, since every record's link is its first member.
  if (SGE_DLLNODE* n = SGE_ListPopHead(freeList)) return n;
  void* record = SGE_MemCalloc(SGE_GameMem, bytes);
  if (!record) PLAT_Trace("BUGGIBS: no memory for a %s\n", what);
  return record;
}

void vnGIB_Give(SGE_DLLNODE* freeList, SGE_DLLNODE* link) {
  // Unlinked first, so the record leaves whichever list holds it.
  SGE_ListUnlink(link);
  SGE_ListAddTail(freeList, link);
}

float vnGIB_Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }
float vnGIB_RandSigned() { return 2.0f * vnGIB_Rand01() - 1.0f; }

SGE_RESULT vnGIB_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                         SGE_PARAM p2) {
  // Without instance data, only the default handler runs.
  if (auto* self = SGE_TaskData<VNGIBS>(task)) {
    // p1 is read as a request for every message but is used only by the three request cases, and
    // each of them copes with a null one.
    const auto* request = SGE_ParamPtr<const VNGIB_REQUEST>(p1);
    switch (msg) {
      case SGM_TASK_CREATE: Create(self, task); break;
      case SGM_TASK_DESTROY: Destroy(self); break;
      case SGM_TASK_FRAME: vnGIB_BurnFrame(self); break;
      case SGM_GIBS_THROW: Throw(self, request); break;
      case SGM_GIBS_SMOKE:
        if (request) vnGIB_MakePuff(self, request);
        break;
      case SGM_GIBS_BURN: vnGIB_Burn(self, request, SGE_ParamPtr<const float>(p2)); break;
      default: break;
    }
  }
  // Every message, handled or not, goes on to the default handler.
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnGIB_Register() {
  return SGE_RegisterTaskType(VNTT_BUGGIBS, vnGIB_Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNGIBS)), "BugGibs");
}
