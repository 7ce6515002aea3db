// The engineer's work: the death discharge, laying mines and repairing.
#include <cmath>

#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "engine/dobject/dobject.h"
#include "terran/behave.h"
#include "terran/engineer.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/orders.h"
#include "terran/update.h"
#include "world/mission/context.h"
#include "world/mover/mover.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// The voice event each accepted order ends with: a scripted repair that starts, a mine laid at a
// point, a repair taken on.
constexpr uint32_t kVoiceOrder = 256;
// Goes into the fire-point order's value word when a mine is laid at a point.
constexpr float kMineRadius = 1.0f;
// Goes into the value word of the repair order a scripted repair appends.
constexpr float kRepairRadius = 5.0f;
// The discharge's jet: sparks rising from a metre above the body.
constexpr uint32_t kJetKind =
    VNJET_F_LIFE | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE | VNJET_F_PLAIN;
constexpr int32_t kJetClass = 6;
constexpr float kJetLift = 1.0f;

// The jet starts kJetLift above the unit and points straight up with a narrow spread; a unit at z
// 10 starts it at z 11.
VNJET_REQUEST DischargeJet(const VNUNIT* unit) {
  VNJET_REQUEST jet{};
  jet.dwFlags = kJetKind;
  jet.vPos = {unit->vPos.x, unit->vPos.y, unit->vPos.z + kJetLift};
  jet.vDir = {0.0f, 0.0f, 1.0f};
  jet.fSpread = 0.1f;
  jet.fSpeed = 2.0f, jet.fSpeedVar = 0.4f;
  jet.fSize = 0.5f, jet.fSizeVar = 0.3f;
  jet.pSet = vnEFFECT_GetClass(kJetClass);
  jet.nFrames = 16;
  jet.fRate = 4.0f;
  jet.fLife = 2.6f;
  jet.fWindDrag = 0.4f;
  jet.fSpinMin = -4.0f, jet.fSpinMax = 4.0f;
  jet.fGrowth = 1.1f;
  return jet;
}

// A mine in hand, or a double weapon that holds one.
bool IsMine(const VNUNIT* item) {
  // A plain mine counts at once; any other type counts only as a double weapon whose inner type is
  // the mine.
  if (item->nType == VN_UNIT_TYPE_WEAPON_MINE) return true;
  // A double weapon without a controller can't be asked, so it never counts as a mine.
  return item->nType == VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE && item->pController &&
         SGE_Send(item->pController, SGM_WEAPON_INNER_TYPE, 0, 0) == VN_UNIT_TYPE_WEAPON_MINE;
}

// The first mine in the weapon list wins, so the list's order decides which one is taken; null
// when it holds none.
const VNUNIT* FindMine(const VNUNIT* unit) {
  for (const VNUNIT* item : SGE_ListRecords<VNUNIT>(const_cast<SGE_DLLNODE*>(&unit->aChildren[VNTERUNIT_WEAPON_LIST])))
    if (IsMine(item)) return item;
  return nullptr;
}

// A repair order counts as scripted only with its started word at 1; a null order never does.
bool IsScriptedRepair(const VNORDER* order) {
  return order && vnTERUNIT_OrderKind(order) == VNTERUNIT_ORDER_REPAIR &&
         order->anWord[VNTERUNIT_ORDER_WORD_STARTED] == 1;
}

void StartScriptedRepair(VNTERUNIT* s, const SPW_VECTOR* point) {
  // While a scripted repair is the current order, another scripted repair message changes nothing.
  if (IsScriptedRepair(vnORDER_Current(s->unit))) return;
  s->scripted = 1;
  s->treating = 1;
  VNORDER order = vnTERUNIT_MakeOrder(VNTERUNIT_ORDER_REPAIR);
  order.anWord[VNTERUNIT_ORDER_WORD_STARTED] = 1;
  vnTERUNIT_SetOrderFloat(&order, VNTERUNIT_ORDER_WORD_VALUE, kRepairRadius);
  // The order is appended to the unit's orders rather than replacing them.
  vnORDER_Append(s->unit, &order);
  s->wanderPoint = nullptr;
  s->lowerState = VN_TERUNIT_LOWER_REPAIR;
  s->upperState = VN_TERUNIT_UPPER_REPAIR;
  s->upperLocked = s->lowerLocked = 0;
  // The engineer turns to the point it repairs; without one it keeps its facing.
  SPW_VECTOR facing = vnINFANTRY_Facing(s);
  // The facing is flattened to the ground: a point at (10, 5) seen from (7, 1) gives the facing
  // (3, 4, 0).
  if (point) facing = {point->x - s->unit->vPos.x, point->y - s->unit->vPos.y, 0.0f};
  // The mover stops before the new facing goes to it, so the engineer turns in place.
  vnTERUNIT_StopMover(s, 0);
  vnTERUNIT_SendMover(s, SGM_MOVER_SET_FACING, SGE_PtrParam(&facing));
  vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kVoiceOrder);
}

}  // namespace

void vnTERUNIT_EngineerDischarge(VNENGINEER* self) {
  VNTERUNIT* s = &self->foot.soldier;
  // While a discharge shows, a second call returns here, so the saved colour is not overwritten
  // with the discharge colour.
  if (self->discharge) return;
  const VNJET_REQUEST jet = DischargeJet(s->unit);
  if (SGE_TASK* jets = vnMISSION_Context().pParticleJets)
    self->discharge = SGE_Ask<VNJET>(jets, SGM_EFFECT_ADD, SGE_PtrParam(&jet), 0);
  if (SPW_DOBJECT* model = s->model) {
    // Only red, green and blue are saved; the alpha set below is never given back.
    self->savedColour[0] = model->colourA.r;
    self->savedColour[1] = model->colourA.g;
    self->savedColour[2] = model->colourA.b;
    model->colourA.r = model->colourA.g = model->colourA.b = VNENGINEER_DISCHARGE_COLOUR;
    model->colourA.a = VNENGINEER_DISCHARGE_ALPHA;
  }
  // The blast comes whether or not a jet could be added.
  vnTERUNIT_DeathBlast(s);
}

void vnTERUNIT_EngineerDischargeOff(VNENGINEER* self) {
  VNTERUNIT* s = &self->foot.soldier;
  // Without a discharge the model's colour is left as it is.
  if (!self->discharge) return;
  if (SGE_TASK* jets = vnMISSION_Context().pParticleJets)
    SGE_Send(jets, SGM_EFFECT_REMOVE, SGE_PtrParam(self->discharge), 1);
  // Cleared before the colour goes back, so the next death can start a new discharge.
  self->discharge = nullptr;
  if (SPW_DOBJECT* model = s->model) {
    model->colourA.r = self->savedColour[0];
    model->colourA.g = self->savedColour[1];
    model->colourA.b = self->savedColour[2];
  }
}

void vnENGINEER_LayMine(VNENGINEER* self, const SPW_VECTOR* point) {
  VNTERUNIT* s = &self->foot.soldier;
  if (vnTERUNIT_RefusesOrders(s)) return;
  vnTERUNIT_RestoreAnimSpeed(s);
  const VNUNIT* mine = FindMine(s->unit);
  // Without a mine nothing happens, not even the voice.
  if (!mine) return;
  vnTERUNIT_SendSelf(s, SGM_UNIT_TAKE_WEAPON, static_cast<SGE_PARAM>(mine->dwId));
  // A null point only takes the mine in hand and queues no order.
  if (!point) return;
  // A scripted repair that is current ends first, so the fire-point order does not sit behind it.
  vnTERUNIT_EndScriptedRepair(s);
  vnTERUNIT_SetIdle(s);
  VNORDER order = vnTERUNIT_MakeOrder(VNTERUNIT_ORDER_FIRE_POINT);
  vnTERUNIT_SetOrderPoint(&order, *point);
  vnTERUNIT_SetOrderFloat(&order, VNTERUNIT_ORDER_WORD_VALUE, kMineRadius);
  vnTERUNIT_StartOrder(s, &order);
  vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kVoiceOrder);
}

void vnENGINEER_Repair(VNENGINEER* self, SGE_PARAM count, const int32_t* unitIds) {
  VNTERUNIT* s = &self->foot.soldier;
  if (vnTERUNIT_RefusesOrders(s)) return;
  vnTERUNIT_RestoreAnimSpeed(s);
  bool repairing = false;
  // The answer is the patient's id, 0 when none is taken; `repairing` comes back true when the
  // engineer is already repairing, and then no new order is started.
  const int32_t patient = vnTERUNIT_TakePatients(s, VNTERUNIT_ORDER_REPAIR, static_cast<int32_t>(count),
                                                 unitIds, 0, &repairing);
  if (!patient) return;
  vnTERUNIT_SetIdle(s);
  vnTERUNIT_EndScriptedRepair(s);
  if (!repairing) {
    const VNORDER order = vnTERUNIT_PatientOrder(VNTERUNIT_ORDER_REPAIR, patient);
    vnTERUNIT_StartOrder(s, &order);
  }
  vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kVoiceOrder);
}

void vnENGINEER_Scripted(VNENGINEER* self, const SPW_VECTOR* point, SGE_PARAM mode) {
  VNTERUNIT* s = &self->foot.soldier;
  // Any other mode does nothing here; the lights mode is answered before this is called.
  if (mode == VNENGINEER_SCRIPTED_REPAIR) StartScriptedRepair(s, point);
  if (mode == VNENGINEER_SCRIPTED_END) vnTERUNIT_EndScriptedRepair(s);
}

void vnTERUNIT_EndScriptedRepair(VNTERUNIT* s) {
  VNORDER* order = vnORDER_Current(s->unit);
  // Only a current scripted repair is ended; otherwise `scripted` and `treating` are left
  // untouched.
  if (!IsScriptedRepair(order)) return;
  s->scripted = 0;
  s->treating = 0;
  vnORDER_Pop(s->unit);
}
