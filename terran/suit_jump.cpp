// The suit's frame and jump jets: the jump order, the flames drawn while the jets burn, the
// gauge refilling on the ground, and the holds that keep a suit in place.
#include <cmath>
#include <vector>

#include "effects/services/shockwave.h"
#include "engine/dobject/dobject.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/orders.h"
#include "terran/suit_internal.h"
#include "terran/update.h"
#include "world/attach/attach.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/mover/mover.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"

namespace {

// Stored as the value word of every jump order that vnSUIT_Jump pushes.
constexpr float kJumpRadius = 1.0f;
// Model node names for the flame points: kOneJet serves one-flame suits, kTwinJets the left and
// right flames of two-flame suits.
constexpr const char* kOneJet = "t";
constexpr const char* kTwinJets[2] = {"tL", "tR"};

bool Held(const VNTERUNIT* s) { return (s->stateFlags & VNTERUNIT_SF_HELD) != 0; }

// The suit turns to the point before it takes off.
void Face(VNTERUNIT* s, const SPW_VECTOR& point) {
  const SPW_VECTOR at = s->unit->vPos;
  SPW_VECTOR dir{point.x - at.x, point.y - at.y, point.z - at.z};
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  // Written as !(length > 0) so a zero length (the point is the unit's own position) or a NaN
  // length leaves the facing unchanged instead of dividing by it.
  if (!(length > 0.0f)) return;
  dir = {dir.x / length, dir.y / length, dir.z / length};
  // The position is sent back unchanged, so only the direction changes; the model is then placed
  // so it shows the new facing at once.
  vnTERUNIT_SendMover(s, SGM_MOVER_SET_POSITION, SGE_PtrParam(&at), SGE_PtrParam(&dir));
  if (s->model) vnTERUNIT_PlaceModel(s, s->model);
}

}  // namespace

// Gives the flame count vnSUIT_DrawThrusters draws: 2 for a tier-0 suit, 2 or 1 for a tier-1 suit
// by the class's twinFlamesTier1, and 0 for any other type, which draws nothing.
int32_t vnSUIT_Flames(const VNSUIT_CLASS* cls, int32_t type) {
  if (vnTERUNIT_IsTier0Suit(type)) return 2;
  if (vnTERUNIT_IsTier1Suit(type)) return cls->twinFlamesTier1 ? 2 : 1;
  return 0;
}

void vnSUIT_DrawThrusters(VNSUIT* suit, const VNFX_ATTACHNODE* node, int32_t flames) {
  const VNTERUNIT* s = &suit->infantry.soldier;
  // Any count other than 2 uses the single name, read as a one-entry array; the loop's i < 2 keeps
  // a larger count inside kTwinJets.
  const char* const* jets = flames == 2 ? kTwinJets : &kOneJet;
  // Every flame of a draw shows the same cell: each starts from the state the draw found.
  const VNTERUNIT_THRUSTER found = suit->thruster;
  for (int32_t i = 0; i < flames && i < 2; ++i) {
    SPW_VECTOR at;
    // A flame is skipped when there is no model or its node is not found, and then it leaves
    // suit->thruster as it was.
    if (!s->model || !vnTERUNIT_GetNodePoint(s->model, &at, jets[i])) continue;
    VNTERUNIT_THRUSTER state = found;
    vnTERUNIT_DrawThruster(node, s, &at, &state);
    // suit->thruster ends as the state of the last flame drawn.
    suit->thruster = state;
  }
}

void vnSUIT_Jump(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, const SPW_VECTOR* point) {
  VNTERUNIT* s = &suit->infantry.soldier;
  if (vnTERUNIT_IsDying(s)) return;
  // Worked out before the refusals below, but only used after vnTERUNIT_RestoreAnimSpeed, which
  // still runs when the point is refused or null.
  const bool may = vnTERUNIT_CanJumpTo(s->unit->nType, point) != 0;
  if (vnTERUNIT_IsBouncing(s) || s->lowerState == VN_TERUNIT_LOWER_POSSESSED || Held(s)) return;
  vnTERUNIT_RestoreAnimSpeed(s);
  if (!may || !point) return;
  const SPW_VECTOR target = *point;
  // The mover is stopped and the orders cleared so the pushed jump order is the only one.
  vnTERUNIT_SendMover(s, SGM_MOVER_STOP);
  vnORDER_Clear(s->unit);
  VNORDER order = vnTERUNIT_MakeOrder(VNTERUNIT_ORDER_JUMP);
  vnTERUNIT_SetOrderPoint(&order, target);
  vnTERUNIT_SetOrderFloat(&order, VNTERUNIT_ORDER_WORD_VALUE, kJumpRadius);
  vnORDER_Push(s->unit, &order);
  s->lowerState = VN_TERUNIT_LOWER_BOUNCELAUNCH;
  s->upperState = VN_TERUNIT_UPPER_BOUNCELAUNCH;
  s->bounceStart = target;
  // Unlocking both halves lets the launch states take over from any one-shot animation still
  // playing.
  s->upperLocked = s->lowerLocked = 0;
  s->bounceTime = 0.0f;
  s->wanderPoint = nullptr;
  if (cls->microRockets) s->stateFlags &= ~VNTERUNIT_SF_MICRO_ROCKETS;
  // Facing the point comes before vnTERUNIT_PlanBounce, so the flight is planned from the turned
  // pose.
  Face(s, target);
  vnTERUNIT_PlanBounce(s, &target);
  // bounceHalfTime stays at -1 when no flight was planned; the check on thrusterNode keeps a
  // second jump from attaching another draw node.
  if (s->bounceHalfTime >= 0.0f && !suit->thrusterNode)
    suit->thrusterNode =
        vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, VNSUIT_DRAW_THRUSTERS);
  vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, VNSUIT_VOICE_JUMP);
  vnTERUNIT_PlaySteps(s, 0);
}

// 1 only when the suit is neither dying, bouncing nor airborne.
int32_t vnSUIT_MayHold(const VNSUIT* suit) {
  const VNTERUNIT* s = &suit->infantry.soldier;
  return !vnTERUNIT_IsDying(s) && !vnTERUNIT_IsBouncing(s) &&
                 !(s->stateFlags & VNTERUNIT_SF_AIRBORNE)
             ? 1
             : 0;
}

// Holds are counted: two holds and one release leave the suit held, and only the release that
// brings the count back to 0 clears VNTERUNIT_SF_HELD. A release at count 0 and any other value
// are ignored.
void vnSUIT_Hold(VNSUIT* suit, SGE_PARAM what) {
  VNINFANTRY* self = &suit->infantry;
  VNTERUNIT* s = &self->soldier;
  if (what == VNTERUNIT_HOLD) {
    ++self->holdCount;
    s->stateFlags |= VNTERUNIT_SF_HELD;
    vnTERUNIT_SetIdle(s);
    if (vnORDER_KeepFirst(s->unit)) vnORDER_Pop(s->unit);
  } else if (what == VNTERUNIT_RELEASE && self->holdCount > 0) {
    if (--self->holdCount == 0) s->stateFlags &= ~VNTERUNIT_SF_HELD;
  }
}

void vnSUIT_Frame(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  VNINFANTRY* self = &suit->infantry;
  VNTERUNIT* s = &self->soldier;
  if (!vnTERUNIT_IsDying(s)) {
    if (s->scripted)
      vnTERUNIT_ScriptedUpdate(p1, vnUNITMAN_GetHumanPlayer(), task, s);
    else
      vnTERUNIT_Update(p1, p2, task, s);
    const SPW_VECTOR facing = vnINFANTRY_Facing(s);
    vnFX_LightUpdate(&self->helmetLights, vnMISSCONT_GetScene(), s->unit, s->model, &facing);
    vnINFANTRY_TreatmentStep(self);
    if (!vnTERUNIT_IsBouncing(s))
      vnTERUNIT_RechargeJump(&s->jumpEnergy, vnTERUNIT_GetSuitTier(s->unit->nType));
    if (cls->liveFrame) cls->liveFrame(task, suit);
  }
  // The dead-body step and the shockwave update also run while dying, so the explosion's waves
  // keep moving after the live update stops.
  if (s->lowerState == VN_TERUNIT_LOWER_DEAD) vnTERUNIT_DeadBodyStep(task, s->model, s);
  vnShockwave_UpdatePool(s->shockwavePool, VNTERUNIT_SHOCKWAVES);
}
