// The Brakkar suit class: the suit that also fires micro rockets at a unit it is told to attack.
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/orders.h"
#include "terran/suit.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

constexpr VNSUIT_CLASS kBrakkar{"Brakkar suit", vnSUIT_BrakkarModel, nullptr, 0.45f, 1, 0,
                                nullptr, nullptr};

// Attacks the unit with the micro rockets: in flight at the landing's target, else as a new
// attack order.
void RocketAttack(VNTERUNIT* s, SGE_PARAM targetId) {
  if (vnTERUNIT_IsDying(s) || s->lowerState == VN_TERUNIT_LOWER_POSSESSED) return;
  if ((s->stateFlags & VNTERUNIT_SF_HELD) || vnTERUNIT_IsSuitTier2(s->unit->nType)) return;
  if (!vnWEAPON_HasMicroRockets(s->unit)) return;
  if (s->engagementMode & VNTERUNIT_ENGAGE_FAST) vnTERUNIT_RestoreAnimSpeed(s);
  if (!targetId) return;
  s->stateFlags |= VNTERUNIT_SF_MICRO_ROCKETS;
  if (vnTERUNIT_IsBouncing(s)) {
    if (VNORDER* jump = vnORDER_Current(s->unit))
      jump->anWord[VNTERUNIT_ORDER_WORD_SECOND] = static_cast<int32_t>(targetId);
    return;
  }
  vnTERUNIT_StopMover(s, 0);
  VNORDER order = vnTERUNIT_MakeOrder(VNTERUNIT_ORDER_ATTACK_UNIT);
  order.anWord[VNTERUNIT_ORDER_WORD_TARGET] = static_cast<int32_t>(targetId);
  vnTERUNIT_ReplaceOrders(s->unit, &order);
  s->wanderPoint = nullptr;
  s->stateFlags &= ~VNTERUNIT_SF_GOAL_BY_FIRE;
}

}  // namespace

SGE_RESULT vnTERUNIT_BrakkarSuitHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                        SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNBRAKKARSUIT>(task);
  if (self && self->suit.infantry.soldier.unit && msg == SGM_SUIT_ROCKET_ATTACK) {
    RocketAttack(&self->suit.infantry.soldier, p1);
    return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
  }
  return vnSUIT_Handler(&kBrakkar, task, data, msg, p1, p2);
}
