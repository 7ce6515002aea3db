// Soldier orders over the unit's order queue: the words each kind reads, and the queue
// operations the soldier protocol shares.
#include "terran/orders.h"

#include <bit>

#include "engine/memory/lists.h"
#include "terran/terunit.h"

// Every word but the kind stays zero, so the order starts with its flags clear and is not done.
VNORDER vnTERUNIT_MakeOrder(int32_t kind) {
  VNORDER order{};
  order.anWord[VNORDER_WORD_KIND] = kind;
  return order;
}

// Float words hold the float's raw bits, not a converted integer: 1.5f reads back as 1.5f, where a
// cast would have stored 1.
float vnTERUNIT_OrderFloat(const VNORDER* order, int32_t word) {
  return std::bit_cast<float>(order->anWord[word]);
}

void vnTERUNIT_SetOrderFloat(VNORDER* order, int32_t word, float value) {
  order->anWord[word] = std::bit_cast<int32_t>(value);
}

// A point fills three consecutive words: with the default word 4, x is word 4, y word 5 and z word
// 6.
SPW_VECTOR vnTERUNIT_OrderPoint(const VNORDER* order, int32_t word) {
  return {vnTERUNIT_OrderFloat(order, word), vnTERUNIT_OrderFloat(order, word + 1),
          vnTERUNIT_OrderFloat(order, word + 2)};
}

void vnTERUNIT_SetOrderPoint(VNORDER* order, const SPW_VECTOR& point, int32_t word) {
  vnTERUNIT_SetOrderFloat(order, word, point.x);
  vnTERUNIT_SetOrderFloat(order, word + 1, point.y);
  vnTERUNIT_SetOrderFloat(order, word + 2, point.z);
}

// A null order reads as VNTERUNIT_ORDER_NONE, the automatic engagement, so callers need no null
// check of their own.
int32_t vnTERUNIT_OrderKind(const VNORDER* order) {
  return order ? order->anWord[VNORDER_WORD_KIND] : VNTERUNIT_ORDER_NONE;
}

int32_t vnTERUNIT_OrderIsDone(const VNORDER* order) {
  return order && (order->anWord[VNORDER_WORD_FLAGS] & static_cast<int32_t>(VNORDER_DONE)) ? 1 : 0;
}

int32_t vnTERUNIT_RemoveOrders(VNUNIT* unit, int32_t kind) {
  // Removal repeats until the queue reports none of the kind left; two queued waits give 2.
  int32_t removed = 0;
  while (vnORDER_RemoveById(unit, kind)) ++removed;
  return removed;
}

VNORDER_NODE* vnTERUNIT_QueueWait(VNUNIT* unit, int32_t timed, float seconds,
                                  int32_t behindCurrent) {
  VNORDER wait = vnTERUNIT_MakeOrder(VNTERUNIT_ORDER_WAIT);
  wait.anWord[VNTERUNIT_ORDER_WORD_STARTED] = timed;
  vnTERUNIT_SetOrderFloat(&wait, VNTERUNIT_ORDER_WORD_VALUE, seconds);
  if (!behindCurrent || SGE_ListIsEmpty(&unit->orders)) return vnORDER_Append(unit, &wait);
  // Second in line: with one order queued that is the queue's far end, which InsertAt refuses.
  if (SGE_ListCount(&unit->orders) == 1) return vnORDER_Push(unit, &wait);
  // Index 1 is the slot right behind the current order at index 0.
  return vnORDER_InsertAt(unit, &wait, 1);
}

VNORDER_NODE* vnTERUNIT_ReplaceOrders(VNUNIT* unit, const VNORDER* order) {
  // Trimming comes before the push; pushing first would make the new order the one kept and marked
  // done.
  vnORDER_MarkDone(vnORDER_KeepFirst(unit));
  return vnORDER_Push(unit, order);
}

void vnTERUNIT_StartOrder(VNTERUNIT* s, const VNORDER* order) {
  vnTERUNIT_ReplaceOrders(s->unit, order);
  // The fields the old order left behind are cleared, so the new order does not inherit a wander
  // point, a locked body half or a treatment.
  s->wanderPoint = nullptr;
  s->upperLocked = s->lowerLocked = 0;
  s->treating = 0;
}

VNORDER vnTERUNIT_PatientOrder(int32_t kind, int32_t patient) {
  constexpr float kFollowRadius = 5.0f;
  VNORDER order = vnTERUNIT_MakeOrder(kind);
  order.anWord[VNTERUNIT_ORDER_WORD_TARGET] = patient;
  // The radius is stored as float bits in the value word, read back through vnTERUNIT_OrderFloat.
  vnTERUNIT_SetOrderFloat(&order, VNTERUNIT_ORDER_WORD_VALUE, kFollowRadius);
  return order;
}
