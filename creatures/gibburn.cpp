// Burning units: a particle flame that follows each burning unit while its burn time lasts.
#include <algorithm>

#include "creatures/gibs_internal.h"
#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "platform/trace.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

// The flame's particles: they spin, grow and fade over their life, drawn up by a rising force.
constexpr uint32_t kFlameFlags =
    VNJET_F_LIFE | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE | VNJET_F_FORCE_DRAG;
static_assert(kFlameFlags == 8418);
constexpr float kFlameLife = 0.8f;
constexpr float kFlameSpeed = 1.0f;
constexpr float kFlameSpread = 0.2f;
constexpr SPW_VECTOR kFlameRise{0.0f, 0.0f, 3.0f};
constexpr float kFlameDrag = 2.0f;
constexpr float kFlameSpin = 3.0f;
constexpr float kFlameGrowth = 1.5f;

// Particles a second for a burn time: burn time is capped at VNGIB_FLAME_FULL, so 2.5 s gives 15
// and anything from 6 s up gives 36.
float Intensity(float burnTime) {
  return std::min(burnTime, VNGIB_FLAME_FULL) * VNGIB_FLAME_RATE;
}

// A linear search of the burning list by unit id; vnGIB_Burn adds a record only when this finds
// none, so each unit has at most one.
VNGIB_BURNING* Find(VNGIBS* self, uint32_t unitId) {
  for (VNGIB_BURNING* b : SGE_ListRecords<VNGIB_BURNING>(&self->burning))
    if (b->dwUnitId == unitId) return b;
  return nullptr;
}

// The unit's position, which its controller, when it has one, may overwrite through
// SGM_UNIT_GET_LOCATOR.
SPW_VECTOR Locator(VNUNIT* unit) {
  SPW_VECTOR at = unit->vPos;
  if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_GET_LOCATOR, SGE_PtrParam(&at), 0);
  return at;
}

// Null when the jet task or the flame's sprite set is missing. The request starts zeroed, so any
// field not set here is 0; the rate comes from the burn time at the start.
VNJET* StartFlame(const VNGIB_BURNING* b, const SPW_VECTOR& at) {
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  SPW_SPRITESET* set = vnEFFECT_GetClass(VNGIB_FLAME_CLASS);
  if (!jets || !set) return nullptr;
  VNJET_REQUEST r{};
  r.dwFlags = kFlameFlags;
  r.vPos = at;
  r.vDir = {0.0f, 0.0f, 1.0f};
  r.fSpread = kFlameSpread;
  r.fSpeed = kFlameSpeed;
  r.fSize = b->fSize;
  r.pSet = set;
  r.nFrames = static_cast<int32_t>(vnEFFECT_GetClassValue(VNGIB_FLAME_CLASS));
  r.fRate = Intensity(b->fBurnTime);
  r.fLife = kFlameLife;
  r.vForce = kFlameRise;
  r.fForceDrag = kFlameDrag;
  r.fSpinMin = -kFlameSpin;
  r.fSpinMax = kFlameSpin;
  r.fGrowth = kFlameGrowth;
  return SGE_Ask<VNJET>(jets, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0);
}

// The flame stops and goes once its last particle has; a jet task already gone took it along.
void StopFlame(VNGIB_BURNING* b) {
  if (b->pJet && vnMISSCONT_GetParticleJetTask()) b->pJet->req.dwFlags |= VNJET_F_STOPPED;
  b->pJet = nullptr;
}

void End(VNGIBS* self, VNGIB_BURNING* b) {
  StopFlame(b);
  vnGIB_Give(&self->freeBurning, &b->link);
}

}  // namespace

void vnGIB_Burn(VNGIBS* self, const VNGIB_REQUEST* r, const float* rate) {
  VNUNIT* unit = r ? r->pUnit : nullptr;
  // A null request or rate is traced and dropped; when both are missing, the trace names the unit.
  if (!unit || !rate) {
    PLAT_Trace("BUGGIBS: a burn request without %s\n", unit ? "a rate" : "a unit");
    return;
  }
  const float dt = SGE_GetFrameTime();
  // A unit already burning gains rate × frame time and keeps its flame: a rate of 60 over a 0.05 s
  // frame adds 3 s.
  if (VNGIB_BURNING* b = Find(self, unit->dwId)) {
    b->fBurnTime += *rate * dt;
    return;
  }
  auto* b = static_cast<VNGIB_BURNING*>(vnGIB_Take(&self->freeBurning, sizeof(VNGIB_BURNING), "burning unit"));
  if (!b) return;
  *b = VNGIB_BURNING{};
  b->dwUnitId = unit->dwId;
  b->fBurnTime = *rate * dt;
  b->fSize = r->fSize;
  b->vOffset = SPW_VSub(r->vHit, unit->vPos);
  b->pJet = StartFlame(b, Locator(unit));
  // Only records with a flame join the burning list, and vnGIB_BurnFrame relies on that when it
  // writes through pJet; a record without one goes back to the free list.
  if (!b->pJet) {
    PLAT_Trace("BUGGIBS: no flame for unit %u\n", unit->dwId);
    SGE_ListAddTail(&self->freeBurning, &b->link);
    return;
  }
  SGE_ListAddTail(&self->burning, &b->link);
}

void vnGIB_BurnFrame(VNGIBS* self) {
  const float dt = SGE_GetFrameTime();
  for (VNGIB_BURNING* b : SGE_ListRecords<VNGIB_BURNING>(&self->burning)) {
    VNUNIT* unit = vnUNITMAN_GetUnit(b->dwUnitId);
    // Burn time falls 0.5 a second, so a fresh 3 s burn lasts 6 s, its rate falling from 18 to 0.
    b->fBurnTime -= VNGIB_BURN_DECAY * dt;
    // A vanished unit, a spent burn or a missing jet task ends the record before pJet is touched.
    if (!unit || b->fBurnTime <= 0.0f || !vnMISSCONT_GetParticleJetTask()) {
      End(self, b);
      continue;
    }
    b->pJet->req.vPos = Locator(unit);
    b->pJet->req.fRate = Intensity(b->fBurnTime);
  }
}

void vnGIB_EndBurning(VNGIBS* self) {
  for (VNGIB_BURNING* b : SGE_ListRecords<VNGIB_BURNING>(&self->burning)) End(self, b);
}
